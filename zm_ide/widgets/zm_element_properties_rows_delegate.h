#pragma once

// The delegates of the value column of the property sheet's events and items tabs. They draw
// each value in a fixed style by the row's editor kind (a plain text, a placeholder for an empty
// text, the word of a coded value, a green box for a flag; in the items tab also a colour swatch
// and a line sample), and edit it through the value editor the editor factory gives for the kind.
// Only the parameter rows of the events tab and the property rows of the items tab are value
// rows; every other cell shows its background alone.
//
// Each tab's delegate is the shared class with its rows; the items tab draws its extra kinds.
// Ownership: owned by its Qt parent (the sheet); keeps no state between calls.
// Thread: GUI thread only. Errors: an index without a row is a programming error (assertion).

#include <QStyledItemDelegate>

#include <string>

class ZMElementRowsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // What a cell shows: the row's editor kind and value, whether it is linkable and whether it is
    // a value row.
    struct Cell
    {
        std::string kind;
        std::string value;
        bool linkable;
        bool valueRow;
    };

    ZMElementRowsDelegate(bool itemsTab, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The text a value row of kind shows for value.
    QString DisplayText(const std::string& kind, const std::string& value) const;

protected:
    virtual Cell cellOf(const QModelIndex& index) const = 0;

private:
    QString own(const char* text) const;

    bool m_bItemsTab;
};

class ZMElementEventsDelegate : public ZMElementRowsDelegate
{
    Q_OBJECT

public:
    explicit ZMElementEventsDelegate(QObject* parent = nullptr);

protected:
    Cell cellOf(const QModelIndex& index) const override;
};

class ZMElementItemsDelegate : public ZMElementRowsDelegate
{
    Q_OBJECT

public:
    explicit ZMElementItemsDelegate(QObject* parent = nullptr);

protected:
    Cell cellOf(const QModelIndex& index) const override;
};
