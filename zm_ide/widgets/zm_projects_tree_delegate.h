#pragma once

// Draws, right of an element's name in the project tree, one mark for its incoming and one for
// its outgoing links, and tells which mark lies under a point and that mark's tool tip (the
// element's list of links in that direction). Painting and hit testing share one layout: the
// marks start 20 pixels after the icon and the text, the outgoing one 5 pixels after the
// incoming one when both show, both centred on the row. The current row is drawn without a
// focus frame: its selection shows it, and a frame around its name looked like the box a new
// name is typed into (F2 opens that box; a double-click opens the element), so keys typed after
// a click, a drag or a double-click seemed to rename it and renamed nothing.
//
// Ownership: the tree view's delegate for column 0; the model is not owned.
// Thread: GUI thread only.
// Errors: none; a row without links gives no mark and no tool tip.

#include <QStyledItemDelegate>

class QTreeView;
class ZMProjectTreeModel;

class ZMProjectTreeDelegate : public QStyledItemDelegate
{
public:
    ZMProjectTreeDelegate(ZMProjectTreeModel* model, QObject* parent);
    ~ZMProjectTreeDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // point in the view's viewport coordinates.
    QString getLinkToolTip(QTreeView* view, const QModelIndex& index, const QPoint& point);

    struct Marks
    {
        QRect in;  // empty when the element has no incoming links
        QRect out; // empty when the element has no outgoing links
    };
    // The marks of the row index in rectangle row with the font metrics of metrics.
    Marks layout(const QRect& row, const QFontMetrics& metrics, const QModelIndex& index) const;

private:
    ZMProjectTreeModel* m_pModel;
};
