/*
 * Paints the runtime's polygon, closed curve and arrow, and limits the mouse and hover events of
 * the polygon and the arrow to their outlines. Each paint runs as a callback of paintSettings and
 * returns the opacity used. For the polygon and the arrow it also stores the outline, which
 * inside() reads on later events, so a changed shape takes effect for the mouse only after the
 * next paint. These classes share their names with the editor's items, so a program can link only
 * one of the two sets.
 */
#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_point_geometry.h"

#include <QPainter>
#include <QTransform>

namespace {

using namespace zm_flat_figures_paint;

ZMItemPaintFrame FrameOf(ZMScreenBaseGraphicsRectItem* item)
{
    return {item->boundingRect(), item->getFlipVertically(), item->getFlipHorizontally()};
}

// The stored points stretched to the frame and mirrored as the item is.
QPolygonF ShownPoints(const QPolygonF& stored, const ZMItemPaintFrame& f)
{
    // The stretch comes first because the mirror works against the frame's rectangle and needs
    // points already in its coordinates.
    return zm_point_editing::Mirrored(zm_point_editing::ToDrawn(stored, f.rect), f.rect,
                                      f.flipLeftRight, f.flipTopBottom);
}

// One paint of a point figure: opacity on the painter, then the element's drawing.
template <class S, class Draw> double PaintPoints(QPainter* painter, const S& s, const Draw& draw)
{
    // DrawClosedCurve sets neither opacity nor antialiasing itself, so both are set here; save and
    // restore keep them, and the pens and brushes of the drawing, from reaching whatever is
    // painted next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = PointOpacity(s.Transparency(), s.Visibility());
    painter->setOpacity(opacity);
    draw();
    painter->restore();
    return opacity;
}

} // namespace

ZMPolygonGraphicsItem::ZMPolygonGraphicsItem(int type, QGraphicsItem* parent)
    : ZMOutlinedGraphicsItem(type, parent)
{
}

void ZMPolygonGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame f = FrameOf(this);
    paintSettings([&](const ZMFlatFiguresSettings_Polygon& s) {
        m_drawPolygon = zm_point_editing::ToDrawn(s.m_Polygon, f.rect);
        const QPolygonF shown = ShownPoints(s.m_Polygon, f);
        // Rebuilt before the check for an empty list: when the points are gone the old outline
        // goes too, and inside() answers false instead of testing against a figure no longer
        // drawn.
        m_outlinePath = QPainterPath();
        m_outlinePath.addPolygon(shown);
        m_outlinePath.closeSubpath();
        // A damaged project may hold no points: nothing is drawn then.
        if (shown.isEmpty())
            return PointOpacity(s.Transparency(), s.Visibility());
        return PaintPoints(painter, s, [&] {
            DrawPolygon(painter, s, shown, f.rect, f.flipLeftRight, f.flipTopBottom);
        });
    });
}

bool ZMPolygonGraphicsItem::inside(const QPointF& itemPos, const QPointF&)
{
    // The outline is in item coordinates, so the item position is the one to test. The path keeps
    // Qt's default odd-even rule: where a polygon crosses itself, an area enclosed twice counts as
    // outside.
    return m_outlinePath.contains(itemPos);
}

ZMClosedCurveGraphicsItem::ZMClosedCurveGraphicsItem(int type, QGraphicsItem* parent)
    : ZMScreenClickableGraphicsRectItem(nullptr, type, parent)
{
}

void ZMClosedCurveGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame f = FrameOf(this);
    paintSettings([&](const ZMFlatFiguresSettings_ClosedLine& s) {
        m_drawPolyline = zm_point_editing::ToDrawn(s.m_Polygon, f.rect);
        // Fewer than three points (only a damaged project holds them) draw nothing.
        if (s.m_Polygon.size() < 3)
            return PointOpacity(s.Transparency(), s.Visibility());
        const QPolygonF shown = ShownPoints(s.m_Polygon, f);
        return PaintPoints(painter, s, [&] {
            DrawClosedCurve(painter, s, shown, f.rect, f.flipLeftRight, f.flipTopBottom);
        });
    });
}

ZMArrowGraphicsItem::ZMArrowGraphicsItem(int type, QGraphicsItem* parent)
    : ZMOutlinedGraphicsItem(type, parent)
{
}

void ZMArrowGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame f = FrameOf(this);
    paintSettings([&](const ZMFlatFiguresSettings_Arrow& s) {
        // PaintArrow stores the mirrored outline without rotation; rotatePath adds the turn when
        // it is asked, so a rotation that moves on between paints is still followed.
        return PaintArrow(painter, s, f, &m_arrowPath);
    });
}

QPainterPath ZMArrowGraphicsItem::rotatePath()
{
    const QPointF corner = rect().topLeft();
    // The stored angle and the running turn add up: 30 and 15 turn the outline by 45 degrees. The
    // calls apply from last to first, which makes the corner the fixed point.
    return QTransform()
        .translate(corner.x(), corner.y())
        .rotate(getAngle() + rotationAngle())
        .translate(-corner.x(), -corner.y())
        .map(m_arrowPath);
}

bool ZMArrowGraphicsItem::inside(const QPointF&, const QPointF& scenePos)
{
    // The turned outline is compared with the scene position, not the item position. This takes
    // the coordinates of rect() as scene coordinates before the turn.
    return rotatePath().contains(scenePos);
}

// A template because Qt's mouse and hover events each have their own pos() and scenePos(), with no
// common base that offers them.
template <class S> template <class Event> bool ZMOutlinedGraphicsItem<S>::onOutline(Event* event)
{
    return !this->invisible() && inside(event->pos(), event->scenePos());
}

template <class S> template <class Event> bool ZMOutlinedGraphicsItem<S>::hit(Event* event)
{
    if (onOutline(event))
        return true;
    event->ignore();
    return false;
}

template <class S> void ZMOutlinedGraphicsItem<S>::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (hit(event))
        ZMScreenClickableGraphicsRectItem<S>::mousePressEvent(event);
}

template <class S>
void ZMOutlinedGraphicsItem<S>::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (hit(event))
        ZMScreenClickableGraphicsRectItem<S>::mouseReleaseEvent(event);
}

template <class S>
void ZMOutlinedGraphicsItem<S>::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (hit(event))
        ZMScreenClickableGraphicsRectItem<S>::mouseDoubleClickEvent(event);
}

// The pointer is over the figure while it is inside the outline: it comes over and goes away as
// it crosses the outline, and going out of the rectangle takes it away too.
template <class S> void ZMOutlinedGraphicsItem<S>::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // Entering the rectangle is not yet entering the figure, so the outline is tested here as
    // well.
    hoverOver(event, onOutline(event));
}

template <class S> void ZMOutlinedGraphicsItem<S>::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    hoverOver(event, onOutline(event));
    // Read after hoverOver has updated it: the move that crosses inward is passed on, the one that
    // crosses outward is not.
    if (m_bPointerOver)
        QGraphicsRectItem::hoverMoveEvent(event);
}

template <class S> void ZMOutlinedGraphicsItem<S>::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    // No outline test here: the pointer has left the rectangle, whatever position the event
    // carries.
    hoverOver(event, false);
}

template <class S>
void ZMOutlinedGraphicsItem<S>::hoverOver(QGraphicsSceneHoverEvent* event, bool over)
{
    // Only a change of state reaches the base handlers. Tests giving out, in, in, out produce one
    // enter and one leave. A figure hidden under the pointer gets its leave with the next hover
    // event, as onOutline is then false.
    if (over == m_bPointerOver) {
        if (!over)
            event->ignore();
        return;
    }
    m_bPointerOver = over;
    if (over)
        ZMScreenClickableGraphicsRectItem<S>::hoverEnterEvent(event);
    else
        ZMScreenClickableGraphicsRectItem<S>::hoverLeaveEvent(event);
}

// These stand after the member definitions because an explicit instantiation covers only members
// already defined at that point. A further settings class used with this template needs a line
// here.
template class ZMOutlinedGraphicsItem<ZMFlatFiguresSettings_Polygon>;
template class ZMOutlinedGraphicsItem<ZMFlatFiguresSettings_Arrow>;

namespace {

ZM_FLAT_FIGURE_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
