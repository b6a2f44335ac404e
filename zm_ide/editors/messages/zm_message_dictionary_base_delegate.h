#pragma once

// The item delegate shared by the three message dictionary tables. By column it makes the cell
// editor (0 a line edit, only where the table's first column is editable; 1 the category list;
// 2 a line edit; 3 the sound files of the sounds folder; 4 "Once"/"Continuously"; 5 "Yes"/"No"),
// fills it from the cell's display text and writes the choice through the model's setData. The
// list editors commit and close as soon as an entry is chosen. Selected cells are filled with the
// highlight colour, cells under the mouse with "#808000", no focus frame is drawn, and a text too
// wide for its cell is shown as a tooltip.
//
// Ownership: a child of the dictionary editor; the view owns the editors it makes.
// Thread: GUI thread only.
// Errors: none.

#include <QStyledItemDelegate>

class ZMMessageDictionaryBaseDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // valueEditable: column 0 gets an editor. context: translation context of "Once" and
    // "Continuously".
    ZMMessageDictionaryBaseDelegate(bool valueEditable, const char* context, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The text the delegate draws in place of the display value of columns 1, 4 and 5.
    QString PaintedText(const QModelIndex& index) const;

private:
    QString playbackText(int mode) const;
    void commitAndClose(QWidget* editor) const;

    bool m_bValueEditable;
    const char* m_pContext;
    int m_iTipColumn = -1;
    int m_iTipRow = -1;
};
