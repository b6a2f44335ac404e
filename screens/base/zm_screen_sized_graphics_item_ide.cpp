// The sized item base's editing by the mouse in the development environment: a press on a shown
// dot starts a resize along the item's axes, elsewhere a move; the release writes the geometry
// back; a double click marks the element in the list. Hover events stay with the item. The
// runtime's build declares none of these, so its items take their Qt item's own handling.

#include "screens/base/zm_screen_sized_graphics_item.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_item_cursors.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_select_dot.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!grabbersShown()) {
        setPreviousPosition(event->scenePos());
    } else if (event->button() == Qt::LeftButton) {
        m_iResizeDirection = ZMPressedDotDirection(m_grabbers);
        setPreviousPosition(event->scenePos());
        if (m_holder)
            m_holder->ShowProperties(QFlags<GetPropertiesFlag>());
    }
    QGraphicsItem::mousePressEvent(event);
}

template <class QtItem>
bool ZMScreenSizedGraphicsItem<QtItem>::showGrabbersOfThePress(
    const QGraphicsSceneMouseEvent& event)
{
    // The press that selected the item shows its grabbers a turn of the event loop later; a quick
    // hand's moves and release may all come before that turn, and must move the item all the same.
    if (grabbersShown() || !(event.buttons() & Qt::LeftButton) || !this->isSelected() ||
        !this->scene() || this->scene()->selectedItems().size() != 1)
        return grabbersShown();
    for (ZMScreenSelectDot* dot : m_grabbers)
        dot->setVisible(true);
    return true;
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (showGrabbersOfThePress(*event)) {
        const QPointF m = event->scenePos();
        QPointF previous = m_previousPosition;
        switch (m_iResizeDirection) {
        case 1:
            resizeTop(m, previous);
            break;
        case 2:
            resizeBottom(m, previous);
            break;
        case 4:
            resizeLeft(m, previous);
            break;
        case 8:
            resizeRight(m, previous);
            break;
        case 5:
            resizeTopLeft(m, previous);
            break;
        case 9:
            resizeTopRight(m, previous);
            break;
        case 6:
            resizeBottomLeft(m, previous);
            break;
        case 10:
            resizeBottomRight(m, previous);
            break;
        default: {
            this->setCursor(zm_screen_cursors::HandGrabbing());
            const double dx = m.x() - m_previousPosition.x();
            const double dy = m.y() - m_previousPosition.y();
            this->setPos(this->pos() + QPointF(dx, dy));
            previous = m;
            setPreviousPosition(m);
            notifyMove(dx, dy);
        }
        }
        setPreviousPosition(previous);
        if (writesBackAtEveryStep())
            setModified(false, false);
    }
    // The item is not movable, so the plain handling adds no move of its own.
    QGraphicsItem::mouseMoveEvent(event);
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (grabbersShown() && event->button() == Qt::LeftButton) {
        this->setCursor(zm_screen_cursors::HandPointing());
        setModified(false, false);
        if (m_holder)
            m_holder->ShowProperties(QFlags<GetPropertiesFlag>());
    }
    QGraphicsItem::mouseReleaseEvent(event);
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    OnShowGrabbers();
    QGraphicsItem::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        ZMScreenItemServices::SelectInList(this);
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverEnterEvent(event);
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverMoveEvent(event);
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverLeaveEvent(event);
}

// The class is instantiated in zm_screen_sized_graphics_item.cpp; these members are defined here.
#define ZM_SIZED_EDITING(QT)                                                                       \
    template void ZMScreenSizedGraphicsItem<QT>::mousePressEvent(QGraphicsSceneMouseEvent*);       \
    template void ZMScreenSizedGraphicsItem<QT>::mouseMoveEvent(QGraphicsSceneMouseEvent*);        \
    template bool ZMScreenSizedGraphicsItem<QT>::showGrabbersOfThePress(                           \
        const QGraphicsSceneMouseEvent&);                                                          \
    template void ZMScreenSizedGraphicsItem<QT>::mouseReleaseEvent(QGraphicsSceneMouseEvent*);     \
    template void ZMScreenSizedGraphicsItem<QT>::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*); \
    template void ZMScreenSizedGraphicsItem<QT>::hoverEnterEvent(QGraphicsSceneHoverEvent*);       \
    template void ZMScreenSizedGraphicsItem<QT>::hoverMoveEvent(QGraphicsSceneHoverEvent*);        \
    template void ZMScreenSizedGraphicsItem<QT>::hoverLeaveEvent(QGraphicsSceneHoverEvent*);

ZM_SIZED_EDITING(QGraphicsSvgItem)
ZM_SIZED_EDITING(QGraphicsProxyWidget)

#undef ZM_SIZED_EDITING
