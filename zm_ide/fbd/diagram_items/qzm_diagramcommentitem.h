#pragma once

// The item of a comment of an FBD diagram: a speech bubble with a dotted line standing for the
// text, which shows as the tool tip while the mouse moves over the bubble.

#include "zm_ide/fbd/diagram_items/qzm_diagram_annotationitem.h"
#include "fbd/model/qzm_fs_comments.h"

#include <QPixmap>

class ZMDiagramCommentItem : public ZMDiagramAnnotationItem<CZMComment, true>
{
public:
    ZMDiagramCommentItem(const QPixmap& pixmap, IZMDiagramGraphicsView* view, IDiagramGrid* grid,
                         CZMComment* comment, const GraphicsItemDrawState& state);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // An ellipse over the top of b with a tail to its bottom left corner.
    static QPainterPath Bubble(const QRectF& b);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QPixmap m_Pixmap;
};
