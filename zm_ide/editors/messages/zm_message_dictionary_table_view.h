#pragma once

// The table view and header of the dictionary tables, which report a right click on the selected
// cells (rightClick with every selected cell, in the selection model's order) so the editor can
// open the group edit of the selection. The table view reports only a press on a selected cell;
// the header reports any right press while cells are selected, and a left press on a section
// selects that whole column.
//
// Ownership: children of their editor. Thread: GUI thread only. Errors: none.

#include <QHeaderView>
#include <QList>
#include <QModelIndex>
#include <QTableView>

class MessageDictionaryTableView : public QTableView
{
    Q_OBJECT

public:
    explicit MessageDictionaryTableView(QWidget* parent = nullptr) : QTableView(parent) {}

signals:
    void rightClick(QList<QModelIndex> cells);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class ZMHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    ZMHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

signals:
    void rightClick(QList<QModelIndex> cells);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
