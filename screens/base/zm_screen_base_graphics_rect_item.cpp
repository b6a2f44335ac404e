// The rectangle item base: what both programs' builds share (geometry, edge drags, the holder,
// the plain paint). The editor's dots, mouse editing and undo are in the "_ide" file, the
// runtime's repaint hand-over and rotation in the "_rtm" file.

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_item_editing.h"
#include "zm_common/process/zm_assert.h"

#include <QPainter>
#include <QTransform>

#include <boost/property_tree/ptree.hpp>

QGraphicsItem::GraphicsItemFlags ZMScreenBaseGraphicsRectItem::unselectableFlags()
{
    // Not movable: the item moves only through its own mouse handling, so that a drag changes
    // the rectangle and never the position.
    return QGraphicsItem::ItemSendsGeometryChanges | QGraphicsItem::ItemSendsScenePositionChanges;
}

// Delegates with a default size of 0 by 0, which the body then replaces by the size listed for the
// type id.
ZMScreenBaseGraphicsRectItem::ZMScreenBaseGraphicsRectItem(ZMCoreBaseElement* parent, int typeId,
                                                           QGraphicsItem* parentItem,
                                                           const QString& libraryName)
    : ZMScreenBaseGraphicsRectItem(parent, typeId, 0, 0, parentItem, libraryName)
{
    m_DefaultSize = ZMScreenElementTypeIds::DefaultSize(typeId, libraryName);
}

ZMScreenBaseGraphicsRectItem::~ZMScreenBaseGraphicsRectItem()
{
    // The pending requests hold a plain pointer to this item, so it is taken back before anything
    // is torn down; serving it later would reach a destroyed object.
    ForgetSafeUpdate();
    for (ZMScreenSelectDot*& dot : m_Dots) {
        // A dot that was never made is null, and deleting null does nothing.
        delete dot;
        dot = nullptr;
    }
}

void ZMScreenBaseGraphicsRectItem::Release()
{
    // No lookup finds the item while it goes.
    m_holder = nullptr;
    Unregister();
    // The object lives on until control returns to the event loop, so a handler of this item that
    // is still running can finish.
    deleteLater();
}

void ZMScreenBaseGraphicsRectItem::setHolder(ZMScreenBaseGraphicsItemElement* holder)
{
    // Taking the holder away leaves the flags as they were; a new holder rebuilds them from the
    // base set, so an earlier selectable flag does not linger.
    m_holder = holder;
    if (!holder)
        return;
    // A blocked element stays where it is: it cannot be selected, so it shows no dots.
    setFlags(unselectableFlags() | zm_screen_items::SelectableFlag(holder->GetBlocked()));
}

// Gives the unrotated rectangle that, turned by m_dAngle about its own top-left corner, covers
// what the item covers now. The transform must carry m_dAngle for this to hold.
QRectF ZMScreenBaseGraphicsRectItem::getRect()
{
    const QRectF r = rect();
    // Qt applies the leftmost factor first: the rectangle is turned back about its corner, then
    // put through the current transform, which leaves a pure shift. With rectangle (0, 0, 100, 50)
    // turned by 90 about its centre (50, 25), the corner lands on (75, -25), so the result is (75,
    // -25, 100, 50). Turned about the top-left corner, the shift is zero and the rectangle comes
    // back unchanged.
    const QTransform unrotate = QTransform::fromTranslate(-r.left(), -r.top()) *
                                QTransform().rotate(-m_dAngle) *
                                QTransform::fromTranslate(r.left(), r.top()) * transform();
    return unrotate.mapRect(r);
}

void ZMScreenBaseGraphicsRectItem::setAngle(double angle)
{
    m_dAngle = angle;
    const QRectF r = rect();
    // Moves the top-left corner to the origin, rotates, and moves it back, so that corner stays
    // fixed. The new transform replaces the old one, so angles do not add up.
    setTransform(QTransform::fromTranslate(-r.left(), -r.top()) * QTransform().rotate(angle) *
                 QTransform::fromTranslate(r.left(), r.top()));
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::setAngle(QPointF center, double angle)
{
    m_dAngle = angle;
    // The centre comes in scene coordinates but the transform works in the item's own, so it is
    // converted while the previous transform is still in force.
    const QPointF c = mapFromScene(center);
    setTransform(QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(angle) *
                 QTransform::fromTranslate(c.x(), c.y()));
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::setRect(double x, double y, double width, double height)
{
    // The stored angle stays; a caller that wants the rotation back calls setAngle next.
    setTransform(QTransform());
    // The qualified name reaches Qt's setter; an unqualified call would find this method again and
    // never end.
    QGraphicsRectItem::setRect(x, y, width, height);
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::setRect(const QRectF& r)
{
    // Goes through the virtual overload with four numbers, so a class that overrides that one
    // catches both forms.
    setRect(r.x(), r.y(), r.width(), r.height());
}

void ZMScreenBaseGraphicsRectItem::setOriginRect(double x, double y, double width, double height)
{
    // Unlike setRect, this keeps the transform, which goes on turning about the point it was built
    // for even when the corner moves.
    QGraphicsRectItem::setRect(x, y, width, height);
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::setOriginRect(const QRectF& r)
{
    setOriginRect(r.x(), r.y(), r.width(), r.height());
}

void ZMScreenBaseGraphicsRectItem::setLeft(double value)
{
    prepareGeometryChange();
    QRectF r = rect();
    r.moveLeft(value);
    // Works on the item's own rectangle and goes through setRect, so the rotation transform is
    // cleared here and in the three setters below until setAngle is called.
    setRect(r);
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::setTop(double value)
{
    prepareGeometryChange();
    QRectF r = rect();
    r.moveTop(value);
    setRect(r);
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::setWidth(double value)
{
    prepareGeometryChange();
    QRectF r = rect();
    // The left edge stays and the right edge moves; setHeight likewise keeps the top.
    r.setWidth(value);
    setRect(r);
    update();
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::setHeight(double value)
{
    prepareGeometryChange();
    QRectF r = rect();
    r.setHeight(value);
    setRect(r);
    update();
    setPositionGrabbers();
}

// --- Edge and corner drags. No minimum size: crossing the opposite edge gives a negative width
// or height, which the write-back turns into a flip.

void ZMScreenBaseGraphicsRectItem::resizeLeft(const QPointF& point, QPointF& last)
{
    prepareGeometryChange();
    const QRectF r = rect();
    // The right edge stays put: from x 10 and width 100, a drag to 30 gives width 80 and a drag to
    // 130 gives width -20. The transform still turns about the old corner, which getRect accounts
    // for.
    QGraphicsRectItem::setRect(point.x(), r.y(), r.right() - point.x(), r.height());
    update();
    setPositionGrabbers();
    last = point;
}

void ZMScreenBaseGraphicsRectItem::resizeTop(const QPointF& point, QPointF& last)
{
    prepareGeometryChange();
    const QRectF r = rect();
    QGraphicsRectItem::setRect(r.x(), point.y(), r.width(), r.bottom() - point.y());
    update();
    setPositionGrabbers();
    last = point;
}

void ZMScreenBaseGraphicsRectItem::resizeRight(const QPointF& point, QPointF& last)
{
    prepareGeometryChange();
    const QRectF r = rect();
    // Only the width changes, so the corner at x and y keeps its place; resizeBottom does the same
    // with the height.
    QGraphicsRectItem::setRect(r.x(), r.y(), point.x() - r.x(), r.height());
    update();
    setPositionGrabbers();
    last = point;
}

void ZMScreenBaseGraphicsRectItem::resizeBottom(const QPointF& point, QPointF& last)
{
    prepareGeometryChange();
    const QRectF r = rect();
    QGraphicsRectItem::setRect(r.x(), r.y(), r.width(), point.y() - r.y());
    update();
    setPositionGrabbers();
    last = point;
}

void ZMScreenBaseGraphicsRectItem::resizeTopLeft(const QPointF& point, QPointF& last)
{
    // Each edge step reads the rectangle the step before it left, so the two add up to a corner
    // drag. The other three corners work the same way.
    resizeTop(point, last);
    resizeLeft(point, last);
}

void ZMScreenBaseGraphicsRectItem::resizeTopRight(const QPointF& point, QPointF& last)
{
    resizeTop(point, last);
    resizeRight(point, last);
}

void ZMScreenBaseGraphicsRectItem::resizeBottomRight(const QPointF& point, QPointF& last)
{
    resizeBottom(point, last);
    resizeRight(point, last);
}

void ZMScreenBaseGraphicsRectItem::resizeBottomLeft(const QPointF& point, QPointF& last)
{
    resizeBottom(point, last);
    resizeLeft(point, last);
}

bool ZMScreenBaseGraphicsRectItem::grabbersShown() const
{
    // The top dot stands for all eight; while no dots have been made the answer is false.
    return m_Dots[DotTop] && m_Dots[DotTop]->isVisible();
}

void ZMScreenBaseGraphicsRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                         QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(boundingRect(), Qt::yellow);
}

boost::property_tree::ptree
ZMScreenBaseGraphicsRectItem::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    // The item keeps no property tree of its own, so both property calls need a holder and end the
    // program after Release or setHolder with null.
    ZM_ASSERT(m_holder);
    return m_holder->GetProperties(flags);
}

void ZMScreenBaseGraphicsRectItem::UpdateProperties(boost::property_tree::ptree& tree,
                                                    QVariant value)
{
    ZM_ASSERT(m_holder);
    m_holder->UpdateProperties(tree, value);
}
