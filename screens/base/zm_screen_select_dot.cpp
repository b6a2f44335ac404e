#include "screens/base/zm_screen_select_dot.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {

ZMScreenSelectDot::ColorSource& colorSource()
{
    static ZMScreenSelectDot::ColorSource source;
    return source;
}

// Delivers a mouse event to item as the scene would deliver it there: positions in item's
// coordinates, everything else as it came. The result is left in the event's accepted flag.
// Nothing for no item or an item outside a scene.
void sendMouseEventTo(QGraphicsItem* item, QGraphicsSceneMouseEvent* event)
{
    if (!item || !item->scene())
        return;
    QGraphicsSceneMouseEvent forwarded(event->type());
    forwarded.setWidget(event->widget());
    forwarded.setScenePos(event->scenePos());
    forwarded.setScreenPos(event->screenPos());
    forwarded.setLastScenePos(event->lastScenePos());
    forwarded.setLastScreenPos(event->lastScreenPos());
    forwarded.setPos(item->mapFromScene(event->scenePos()));
    forwarded.setLastPos(item->mapFromScene(event->lastScenePos()));
    for (const Qt::MouseButton button :
         {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
        forwarded.setButtonDownScenePos(button, event->buttonDownScenePos(button));
        forwarded.setButtonDownScreenPos(button, event->buttonDownScreenPos(button));
        forwarded.setButtonDownPos(button, item->mapFromScene(event->buttonDownScenePos(button)));
    }
    forwarded.setButtons(event->buttons());
    forwarded.setButton(event->button());
    forwarded.setModifiers(event->modifiers());
    forwarded.setSource(event->source());
    forwarded.setFlags(event->flags());
    forwarded.accept();
    item->scene()->sendEvent(item, &forwarded);
    event->setAccepted(forwarded.isAccepted());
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

// Without the drag flag the dot is a part of its owner: it hands every mouse event on to the
// owner, which reads the hover state of its dots to know which handle was meant. Half a dot or
// more lies outside its owner, where no part of the owner is under the pointer to take the press,
// so the dot keeps the press itself (and with it the moves and the release that follow) rather
// than letting it fall through to whatever lies below: the owner a second time, or the empty
// canvas, which would end the selection.
void ZMScreenSelectDot::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A double click comes here too, as Qt's default handling makes it, and goes on as one.
    if (!(m_uFlags & DragsItself)) {
        sendMouseEventTo(parentItem(), event);
        event->accept();
        return;
    }
    event->accept();
    setPreviousPosition(event->scenePos());
}

void ZMScreenSelectDot::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!(m_uFlags & DragsItself)) {
        sendMouseEventTo(parentItem(), event);
        return;
    }
    const QPointF d = event->scenePos() - previousPosition();
    setPos(pos() + d);
    setPreviousPosition(event->scenePos());
    emit onMove(this, d.x(), d.y());
}

void ZMScreenSelectDot::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_uFlags & DragsItself)
        emit onMouseRelease();
    else
        sendMouseEventTo(parentItem(), event);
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
