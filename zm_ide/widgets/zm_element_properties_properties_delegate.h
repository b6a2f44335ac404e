#pragma once

// The delegate of the property sheet's value column: it draws every value cell itself (plain
// text, placeholders such as "<enter value>", colour swatches, fill and line previews, the flag's
// check box, resource pictures, stored pictures, the words of enumerated values) and edits a row
// through the value editor the editor factory gives for the row's kind. Disabled rows and rows
// without a known kind offer no editor. The editors of multi-line values open over the rows
// below.
//
// Ownership: owned by its Qt parent (the sheet); keeps no state between calls.
// Thread: GUI thread only. Errors: an index without a row is a programming error (assertion).

#include <QStyledItemDelegate>

class ZMElementPropertiesModelItem;

class ZMElementPropertiesDelegate : public QStyledItemDelegate
{
public:
    explicit ZMElementPropertiesDelegate(QObject* parent = nullptr);
    ~ZMElementPropertiesDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The row behind an index of the properties model, or null.
    static ZMElementPropertiesModelItem* RowOf(const QModelIndex& index);
    // The text a value cell of kind shows for value (the enumerated words, the fixed-point
    // angles, the masked password, the placeholders); empty for kinds drawn as pictures.
    static QString CellText(const std::string& kind, const std::string& value);
};
