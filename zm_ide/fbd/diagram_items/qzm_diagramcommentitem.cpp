/*
 * Paints a comment as a speech bubble and offers its text as the tool tip. The pixmap gives only
 * the size, and one static function makes the outline for both hit testing and painting. The tool
 * tip is set again at each mouse move, so an edited text shows without a new item.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"

#include <QPainter>
#include <QPainterPath>

using namespace zm_fbd_look;

ZMDiagramCommentItem::ZMDiagramCommentItem(const QPixmap& pixmap, IZMDiagramGraphicsView* view,
                                           IDiagramGrid* grid, CZMComment* comment,
                                           const GraphicsItemDrawState& state)
    : ZMDiagramAnnotationItem(view, grid, comment, state), m_Pixmap(pixmap)
{
    // An item that is not on the diagram gets the higher value, so it is drawn above comments that
    // are.
    setZValue(OnDiagram() ? 0.1 : 0.2);
}

QRectF ZMDiagramCommentItem::boundingRect() const
{
    return {0, 0, qreal(m_Pixmap.width()), qreal(m_Pixmap.height())};
}

QPainterPath ZMDiagramCommentItem::Bubble(const QRectF& b)
{
    const QRectF e(b.x(), b.y(), b.width(), b.height() - 6);
    // The path starts at the tail's tip, runs to the ellipse's lowest point and follows the arc
    // for 315 degrees; closing it draws the tail's other side. With b 20 wide and 26 high the
    // ellipse is 20 by 20, the tip is (0, 26) and the arc starts at (10, 20).
    QPainterPath path(QPointF(b.x(), b.y() + b.height()));
    path.lineTo(e.x() + e.width() / 2, e.y() + e.height());
    path.arcTo(e, -90, 315);
    path.closeSubpath();
    return path;
}

QPainterPath ZMDiagramCommentItem::shape() const
{
    return Bubble(boundingRect());
}

void ZMDiagramCommentItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    setOpacity(1.0);
    const QRectF r = boundingRect();
    // The inset is half the pen width of 1.5, which keeps the border inside the bounds.
    const QRectF b(r.x() + 0.75, r.y() + 0.75, r.width() - 1.5, r.height() - 1.5);
    const QRectF e(b.x(), b.y(), b.width(), b.height() - 6);
    const bool highlighted = OnDiagram() && isSelected();
    const QColor border =
        ColourOf(highlighted ? Colour::HighlightedCommentBorder : Colour::CommentBorder);
    QColor fill = ColourOf(highlighted ? Colour::HighlightedComment : Colour::Comment);
    if (!OnDiagram())
        fill = Qt::transparent;
    const QColor line =
        ColourOf(highlighted ? Colour::HighlightedCommentText : Colour::CommentText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(border, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(fill);
    painter->drawPath(Bubble(b));
    QPen dotted(line, 1.5, Qt::CustomDashLine, Qt::SquareCap, Qt::BevelJoin);
    // Dash lengths count in pen widths: 0.5 and 2 at width 1.5 give 0.75 pixels drawn and 3 left
    // free, before the square caps lengthen the dots.
    dotted.setDashPattern({0.5, 2});
    painter->setPen(dotted);
    const double y = e.y() + e.height() / 2;
    painter->drawLine(QPointF(e.x() + 3, y), QPointF(e.x() + e.width() - 3, y));
    painter->restore();
}

void ZMDiagramCommentItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setToolTip(m_pElement ? QString::fromStdString(m_pElement->GetCommentText()) : QString());
    QGraphicsItem::hoverMoveEvent(event);
}
