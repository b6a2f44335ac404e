#pragma once

// The table view of the converter pages. It closes an open cell editor when the engineer clicks
// elsewhere: a press inside the view commits and closes the editor 10 ms later, whatever its
// kind; a press, release or double click anywhere else in the program commits and closes an open
// long-text editor, unless that editor's own dialog is running.
//
// Ownership: a child of its page; it filters the application's events while it exists.
// Thread: GUI thread only.

#include <QTableView>

class ZMConvertersTableView : public QTableView
{
    Q_OBJECT

public:
    explicit ZMConvertersTableView(QWidget* parent = nullptr);

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void commitAndCloseEditor(QWidget* editor);
};
