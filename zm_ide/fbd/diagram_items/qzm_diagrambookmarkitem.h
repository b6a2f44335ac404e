#pragma once

// The item of a bookmark of an FBD diagram: a numbered ribbon in the icon area of its cell.

#include "zm_ide/fbd/diagram_items/qzm_diagram_annotationitem.h"
#include "fbd/model/qzm_fs_bookmarks.h"

#include <QPixmap>

class ZMDiagramBookmarkItem : public ZMDiagramAnnotationItem<CZMBookmark, true>
{
public:
    ZMDiagramBookmarkItem(const QPixmap& pixmap, IZMDiagramGraphicsView* view, IDiagramGrid* grid,
                          CZMBookmark* bookmark, const GraphicsItemDrawState& state);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QPainterPath ribbon() const;

    QPixmap m_Pixmap;
};
