/*
 * Moves and resizes a group of screen items through one frame drawn around them. A press notes
 * which dot is hovered and each holder's geometry; the moves that follow go to moveThis or
 * resizeStep, which shift the items and then the frame by the same step; the release writes the
 * items back and saves a single undo step. The last scene position passes through these calls by
 * reference and advances only when a step is taken. Undo entries collect in global lists shared
 * with the items, so the order of clearing them and closing the items' brackets matters.
 */
#include "screens/base/zm_screen_multi_select_graphics_item.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_select_dot.h"
#include "zm_common/process/zm_assert.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTransform>

namespace {

// One source serves all frames. As a function-local static it is built on first use, so it can be
// installed whatever the order of static initialisation.
ZMScreenMultiselectGraphicsItem::ColorSource& lineColorSource()
{
    static ZMScreenMultiselectGraphicsItem::ColorSource source;
    return source;
}

// Asked again at each paint, so a changed setting shows at the next repaint without rebuilding the
// frame.
QColor lineColor()
{
    const auto& source = lineColorSource();
    return source ? source() : QColor(Qt::blue);
}

// Smallest width and height a resize step may leave the frame with; the items' own limits are
// asked through their enable methods.
constexpr double kMinimumSize = 5;

// The point to hand an item's resize operation so that the dragged edges of direction move by
// the frame's step d along the item's own axes, whatever its angle: every item of the frame then
// changes size alike. The rectangle base takes its edges' new place in its own coordinates; the
// sized bases take a scene point and project its distance from last on their axes, so they get
// the step turned by their angle.
QPointF ownAxesStepPoint(QGraphicsItem* graphicsItem, IZMScreenBaseGraphicsItemInterface* item,
                         int direction, const QPointF& d, const QPointF& last)
{
    using namespace ZMResizeDirection;
    // An axis that is not dragged gets the rectangle's present left or top. With rect (0, 0, 40,
    // 20), direction Right and d (5, 3) the point is (45, 0).
    if (auto* rectItem = dynamic_cast<QGraphicsRectItem*>(graphicsItem)) {
        const QRectF r = rectItem->rect();
        return QPointF(direction & Left    ? r.left() + d.x()
                       : direction & Right ? r.right() + d.x()
                                           : r.x(),
                       direction & Top      ? r.top() + d.y()
                       : direction & Bottom ? r.bottom() + d.y()
                                            : r.y());
    }
    // QTransform takes degrees. At angle 90, d (10, 0) turns into (0, 10), so last (100, 50) gives
    // (100, 60); projected on the turned axes that is again 10 along the item's own width.
    return last + QTransform().rotate(item->getAngle()).map(d);
}

} // namespace

// The item list is copied, so later changes to the caller's list do not reach the frame. The dots
// must exist before setPositionGrabbers and showGrabbers, which use them without a null check.
ZMScreenMultiselectGraphicsItem::ZMScreenMultiselectGraphicsItem(double width, double height,
                                                                 QList<QGraphicsItem*>& items,
                                                                 QGraphicsItem* parent)
    : QObject(nullptr), QGraphicsItem(parent), m_dWidth(width), m_dHeight(height), m_lItems(items)
{
    // Replaces the whole flag set: without ItemIsMovable Qt does not drag the frame itself, and
    // moveThis stays in charge of its position.
    setFlags(ItemSendsGeometryChanges);
    for (ZMScreenSelectDot*& dot : m_Dots) {
        dot = new ZMScreenSelectDot(this, nullptr);
        // Keeps the dots fully visible when the frame's opacity is lowered.
        dot->setFlags(dot->flags() | ItemIgnoresParentOpacity);
    }
    setPositionGrabbers();
    setCursor(Qt::PointingHandCursor);
    showGrabbers();
}

// The dots are child items of the frame; deleting them here takes them off it before the base
// destructor would delete its remaining children.
ZMScreenMultiselectGraphicsItem::~ZMScreenMultiselectGraphicsItem()
{
    for (ZMScreenSelectDot*& dot : m_Dots) {
        delete dot;
        dot = nullptr;
    }
}

void ZMScreenMultiselectGraphicsItem::SetLineColorSource(ColorSource source)
{
    lineColorSource() = std::move(source);
}

// Callers use the result unchecked, so each entry of m_lItems must implement the interface.
IZMScreenBaseGraphicsItemInterface*
ZMScreenMultiselectGraphicsItem::item(QGraphicsItem* graphicsItem) const
{
    auto* i = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphicsItem);
    ZM_ASSERT(i);
    return i;
}

QRectF ZMScreenMultiselectGraphicsItem::boundingRect() const
{
    return QRectF(0, 0, m_dWidth, m_dHeight);
}

// The whole rectangle counts, gaps between the items included, so a press on an empty spot inside
// the frame still drags the group.
QPainterPath ZMScreenMultiselectGraphicsItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void ZMScreenMultiselectGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                            QWidget*)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(lineColor(), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(boundingRect());
    for (QGraphicsItem* i : qAsConst(m_lItems)) {
        // Subtracting the frame's position turns scene into frame coordinates, which holds while
        // the frame has no rotation, scale or offset parent. The half-unit inset keeps the 1-wide
        // line inside the item's bounds: a 40 x 20 item at (100, 50) in a frame at (90, 45) is
        // outlined at (10.5, 5.5), 39 x 19.
        const QRectF s = i->sceneBoundingRect();
        const QRectF r(s.x() - x() + 0.5, s.y() - y() + 0.5, s.width() - 1, s.height() - 1);
        // Solid white below dashed black keeps the outline visible on light and dark backgrounds
        // alike.
        painter->setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawRect(r);
        painter->setPen(QPen(Qt::black, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawRect(r);
    }
    painter->restore();
}

// Must run after each change of m_dWidth or m_dHeight, since the dots do not follow the size by
// themselves. A 100 x 60 frame has its top dot at (50, 0).
void ZMScreenMultiselectGraphicsItem::setPositionGrabbers()
{
    const QRectF b = boundingRect();
    const double cx = b.x() + b.width() / 2;
    const double cy = b.y() + b.height() / 2;
    m_Dots[DotTop]->setPos(cx, b.y());
    m_Dots[DotBottom]->setPos(cx, b.bottom());
    m_Dots[DotLeft]->setPos(b.x(), cy);
    m_Dots[DotRight]->setPos(b.right(), cy);
    m_Dots[DotTopLeft]->setPos(b.topLeft());
    m_Dots[DotTopRight]->setPos(b.topRight());
    m_Dots[DotBottomLeft]->setPos(b.bottomLeft());
    m_Dots[DotBottomRight]->setPos(b.bottomRight());
}

void ZMScreenMultiselectGraphicsItem::showGrabbers()
{
    for (ZMScreenSelectDot* dot : m_Dots)
        dot->setVisible(true);
    m_Dots[DotTopLeft]->setCursor(Qt::SizeFDiagCursor);
    m_Dots[DotBottomRight]->setCursor(Qt::SizeFDiagCursor);
    m_Dots[DotTopRight]->setCursor(Qt::SizeBDiagCursor);
    m_Dots[DotBottomLeft]->setCursor(Qt::SizeBDiagCursor);
    m_Dots[DotTop]->setCursor(Qt::SizeVerCursor);
    m_Dots[DotBottom]->setCursor(Qt::SizeVerCursor);
    m_Dots[DotLeft]->setCursor(Qt::SizeHorCursor);
    m_Dots[DotRight]->setCursor(Qt::SizeHorCursor);
}

void ZMScreenMultiselectGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press on a dot arrives here forwarded by that dot, so the hover state, not the event
    // position, tells which handle was meant; with none hovered the result is Move.
    m_iResizeDirection = ZMPressedDotDirection(m_Dots);
    m_LastScenePosition = event->scenePos();
    m_bDragging = true;
    m_lPressGeometry.clear();
    // Taken before the first step changes any holder. An item without a holder is skipped and has
    // no part in the undo step.
    for (QGraphicsItem* i : qAsConst(m_lItems))
        if (ZMScreenBaseGraphicsItemElement* holder = item(i)->getHolder())
            m_lPressGeometry.append(ZMUndoPositionOf(holder));
}

// After a refused step m_LastScenePosition stays put, so the next move measures from the last
// accepted point and the edges catch up with the pointer.
void ZMScreenMultiselectGraphicsItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_bDragging)
        return;
    const QPointF p = event->scenePos();
    if (m_iResizeDirection == ZMResizeDirection::Move) {
        setCursor(Qt::ClosedHandCursor);
        moveThis(p, m_LastScenePosition);
        return;
    }
    resizeStep(m_iResizeDirection, p, m_LastScenePosition);
}

void ZMScreenMultiselectGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bDragging = false;
    setCursor(Qt::PointingHandCursor);
    m_LastScenePosition = event->scenePos();
    // All brackets open before the first item writes back and close only after the lists are
    // cleared.
    for (QGraphicsItem* i : qAsConst(m_lItems))
        item(i)->beginMultiModified();
    for (QGraphicsItem* i : qAsConst(m_lItems))
        item(i)->setModified(true, true);
    // Whatever the items collected is dropped before their brackets close, so no item records a
    // step of its own (the rectangle base would, the widget base would not); the frame records
    // the one step of the whole drag, from the geometry at the press, holding every moved item.
    g_OldUndoSettingsList.clear();
    g_NewUndoSettingsList.clear();
    for (QGraphicsItem* i : qAsConst(m_lItems))
        item(i)->endMultiModified();
    for (const ZMUndoPositionSettings& before : qAsConst(m_lPressGeometry))
        ZMCollectUndoPosition(before);
    m_lPressGeometry.clear();
    // The first item's screen interface stands for the whole group.
    if (!m_lItems.isEmpty())
        ZMSaveUndoPositionStep(item(m_lItems.first())->getParentScreenInterface(), false);
}

void ZMScreenMultiselectGraphicsItem::moveThis(const QPointF& pos, QPointF& last)
{
    const QPointF d = pos - last;
    if (d == QPointF(0, 0))
        return;
    for (QGraphicsItem* i : qAsConst(m_lItems))
        item(i)->beginMultiModified();
    for (QGraphicsItem* i : qAsConst(m_lItems)) {
        IZMScreenBaseGraphicsItemInterface* it = item(i);
        // Read before setRect and set again after it, so the item ends the move at the angle it
        // had.
        const double a = it->getAngle();
        it->setRect(it->getRect().translated(d));
        it->setAngle(a);
    }
    // Cleared while the brackets are still open, as at the release, so that a move step records no
    // undo of its own.
    g_OldUndoSettingsList.clear();
    g_NewUndoSettingsList.clear();
    for (QGraphicsItem* i : qAsConst(m_lItems))
        item(i)->endMultiModified();
    last = pos;
    setPos(this->pos() + d);
    update();
    setPositionGrabbers();
}

void ZMScreenMultiselectGraphicsItem::resizeStep(int direction, const QPointF& pos, QPointF& last)
{
    using namespace ZMResizeDirection;
    const QPointF d = pos - last;
    const bool top = direction & Top, bottom = direction & Bottom;
    const bool left = direction & Left, right = direction & Right;
    // Refuses the whole step, on both axes, if one would get too small. At width 8, dragging Right
    // by -4 would leave 4 and is refused; -3 leaves 5 and passes.
    if ((left && m_dWidth - d.x() < kMinimumSize) || (right && m_dWidth + d.x() < kMinimumSize) ||
        (top && m_dHeight - d.y() < kMinimumSize) || (bottom && m_dHeight + d.y() < kMinimumSize))
        return;
    using Enable = bool (IZMScreenBaseGraphicsItemInterface::*)(const QPointF&, QPointF&);
    using Resize = void (IZMScreenBaseGraphicsItemInterface::*)(const QPointF&, QPointF&);
    Enable enable = nullptr;
    Resize resize = nullptr;
    using I = IZMScreenBaseGraphicsItemInterface;
    switch (direction) {
    case Top:
        enable = &I::enableResizeTop;
        resize = &I::resizeTop;
        break;
    case Bottom:
        enable = &I::enableResizeBottom;
        resize = &I::resizeBottom;
        break;
    case Left:
        enable = &I::enableResizeLeft;
        resize = &I::resizeLeft;
        break;
    case Right:
        enable = &I::enableResizeRight;
        resize = &I::resizeRight;
        break;
    case TopLeft:
        enable = &I::enableResizeTopLeft;
        resize = &I::resizeTopLeft;
        break;
    case TopRight:
        enable = &I::enableResizeTopRight;
        resize = &I::resizeTopRight;
        break;
    case BottomLeft:
        enable = &I::enableResizeBottomLeft;
        resize = &I::resizeBottomLeft;
        break;
    case BottomRight:
        enable = &I::enableResizeBottomRight;
        resize = &I::resizeBottomRight;
        break;
    // Move and any other code end here, so both method pointers are set below.
    default:
        return;
    }
    // Every item must take the step before any does, so the frame never leaves some items
    // resized and others not.
    for (QGraphicsItem* i : qAsConst(m_lItems)) {
        // The methods take the last position by reference and may change it; a fresh copy lets
        // each item start from the same point.
        QPointF copy = last;
        if (!(item(i)->*enable)(ownAxesStepPoint(i, item(i), direction, d, last), copy))
            return;
    }
    for (QGraphicsItem* i : qAsConst(m_lItems))
        item(i)->beginMultiModified();
    for (QGraphicsItem* i : qAsConst(m_lItems)) {
        QPointF copy = last;
        (item(i)->*resize)(ownAxesStepPoint(i, item(i), direction, d, last), copy);
        // The sized bases keep their holders up to date at every step.
        if (!dynamic_cast<QGraphicsRectItem*>(i))
            item(i)->setModified(false, true);
    }
    // Items that write back at every step collect entries here; the drag's single undo step is
    // made at the release from the geometry at the press, so a step records nothing.
    g_OldUndoSettingsList.clear();
    g_NewUndoSettingsList.clear();
    for (QGraphicsItem* i : qAsConst(m_lItems))
        item(i)->endMultiModified();
    last = pos;
    // Has to come before the size changes, because boundingRect is computed from it and the scene
    // must drop the old bounds first.
    prepareGeometryChange();
    // Dragging left or top moves the origin too, so the opposite edge stays: x 100, width 50 and
    // d.x 10 give x 110, width 40, right edge still 150.
    if (left) {
        setX(x() + d.x());
        m_dWidth -= d.x();
    }
    if (right)
        m_dWidth += d.x();
    if (top) {
        setY(y() + d.y());
        m_dHeight -= d.y();
    }
    if (bottom)
        m_dHeight += d.y();
    update();
    setPositionGrabbers();
}

// This and the seven methods below take one step without a press; l becomes p only if the step is
// accepted.
void ZMScreenMultiselectGraphicsItem::resizeLeft(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::Left, p, l);
}
void ZMScreenMultiselectGraphicsItem::resizeTop(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::Top, p, l);
}
void ZMScreenMultiselectGraphicsItem::resizeRight(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::Right, p, l);
}
void ZMScreenMultiselectGraphicsItem::resizeBottom(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::Bottom, p, l);
}
void ZMScreenMultiselectGraphicsItem::resizeTopLeft(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::TopLeft, p, l);
}
void ZMScreenMultiselectGraphicsItem::resizeTopRight(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::TopRight, p, l);
}
void ZMScreenMultiselectGraphicsItem::resizeBottomRight(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::BottomRight, p, l);
}
void ZMScreenMultiselectGraphicsItem::resizeBottomLeft(const QPointF& p, QPointF& l)
{
    resizeStep(ZMResizeDirection::BottomLeft, p, l);
}
