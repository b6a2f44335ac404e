#include "screens/base/zm_screen_select_dot.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"

#include <QBrush>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {

ZMScreenSelectDot::ColorSource& colorSource()
{
    static ZMScreenSelectDot::ColorSource source;
    return source;
}

} // namespace

ZMScreenSelectDot::ZMScreenSelectDot(QGraphicsItem* parentItem, QObject* parent) : QObject(parent)
{
    init(parentItem);
    m_uFlags = 0;
}

ZMScreenSelectDot::ZMScreenSelectDot(QPointF pos, QGraphicsItem* parentItem, QObject* parent)
    : QObject(parent)
{
    init(parentItem);
    setPos(pos);
    setPreviousPosition(pos);
    m_uFlags = 0;
}

void ZMScreenSelectDot::init(QGraphicsItem* parentItem)
{
    setParentItem(parentItem);
    setAcceptHoverEvents(true);
    setBrush(QBrush(GrabberColor()));
    setRect(-10, -10, 20, 20);
}

void ZMScreenSelectDot::SetColorSource(ColorSource source)
{
    colorSource() = std::move(source);
}

QColor ZMScreenSelectDot::GrabberColor()
{
    const ColorSource& source = colorSource();
    return source ? source() : QColor(Qt::blue);
}

void ZMScreenSelectDot::setPreviousPosition(QPointF pos)
{
    if (pos == m_PreviousPosition)
        return;
    m_PreviousPosition = pos;
    emit onPreviousPositionChanged();
}

void ZMScreenSelectDot::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // No outline: the dot is an 8 x 8 square in the middle of its 20 x 20 pointer area.
    painter->save();
    painter->fillRect(rect().adjusted(6, 6, -6, -6), brush());
    painter->restore();
}

void ZMScreenSelectDot::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    setBrush(QBrush(Qt::red));
    m_bMouseIn = true;
    update();
}

void ZMScreenSelectDot::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setBrush(QBrush(GrabberColor()));
    m_bMouseIn = false;
    update();
}

void ZMScreenSelectDot::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Without the drag flag the press is refused, so it reaches the owner below, which reads the
    // hover state of its dots to know which handle was meant.
    if (!(m_uFlags & DragsItself)) {
        QGraphicsRectItem::mousePressEvent(event);
        return;
    }
    event->accept();
    setPreviousPosition(event->scenePos());
}

void ZMScreenSelectDot::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!(m_uFlags & DragsItself)) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    const QPointF d = event->scenePos() - previousPosition();
    setPos(pos() + d);
    setPreviousPosition(event->scenePos());
    emit onMove(this, d.x(), d.y());
}

void ZMScreenSelectDot::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    emit onMouseRelease();
    QGraphicsRectItem::mouseReleaseEvent(event);
}

int ZMPressedDotDirection(const std::array<ZMScreenSelectDot*, DotCount>& dots)
{
    static constexpr std::pair<ZMScreenDotIndex, int> order[] = {
        {DotTopLeft, ZMResizeDirection::TopLeft},
        {DotTopRight, ZMResizeDirection::TopRight},
        {DotBottomRight, ZMResizeDirection::BottomRight},
        {DotBottomLeft, ZMResizeDirection::BottomLeft},
        {DotLeft, ZMResizeDirection::Left},
        {DotTop, ZMResizeDirection::Top},
        {DotRight, ZMResizeDirection::Right},
        {DotBottom, ZMResizeDirection::Bottom},
    };
    for (const auto& [dot, direction] : order) {
        if (dots[dot] && dots[dot]->isMouseInDot())
            return direction;
    }
    return ZMResizeDirection::Move;
}
