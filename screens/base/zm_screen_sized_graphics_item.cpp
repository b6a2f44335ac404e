/*
 * Holds the working geometry of a screen item, keeps its eight grab dots on the edges of that
 * geometry and turns pointer steps into resizes. Position lives in the Qt item, size and angle in
 * fields here; writeGeometryToHolder() copies them to the holder. A selection change enters
 * through itemChange(), which informs the parent scene and queues the showing or hiding of the
 * dots for a later turn of the event loop. A resize enters through one of the eight functions
 * generated at the end, which ask accepts() and then run resizeStep(), both measuring with
 * axisStep().
 */
#include "screens/base/zm_screen_sized_graphics_item.h"

#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_item_cursors.h"
#include "screens/base/zm_screen_select_dot.h"
#include "zm_common/process/zm_assert.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QTimer>

#include <boost/property_tree/ptree.hpp>

#include <utility>

namespace {

// The runtime's screen registers its items once they are whole: the worker looks ids up
// meanwhile.
#if defined(ZM_RTM)
constexpr ZMCoreBaseElement::Registration kItemRegistration =
    ZMCoreBaseElement::Registration::Later;
#else
constexpr ZMCoreBaseElement::Registration kItemRegistration =
    ZMCoreBaseElement::Registration::AtOnce;
#endif

} // namespace

// QtItem must be a QObject as well as a graphics item, because deleteLater() and the timers'
// context rely on it. The size fields are set before the body runs, which setPositionGrabbers()
// needs, as it reads them through boundingRect().
template <class QtItem>
ZMScreenSizedGraphicsItem<QtItem>::ZMScreenSizedGraphicsItem(ZMCoreBaseElement* parent, int typeId,
                                                             double width, double height,
                                                             QGraphicsItem* parentItem)
    : QtItem(parentItem), ZMCoreBaseElement(parent, ZMElementType::Screen_Graphics_Item, typeId,
                                            QString(), kItemRegistration),
      m_dWidth(width), m_dHeight(height)
{
    this->setAcceptHoverEvents(true);
    for (ZMScreenSelectDot*& dot : m_grabbers) {
        dot = new ZMScreenSelectDot(this, nullptr);
        // Keeps the dots fully opaque when the item itself is drawn faded.
        dot->setFlags(dot->flags() | QGraphicsItem::ItemIgnoresParentOpacity);
    }
    setPositionGrabbers();
    this->setCursor(zm_screen_cursors::HandPointing());
    OnHideGrabbers();
}

template <class QtItem> ZMScreenSizedGraphicsItem<QtItem>::~ZMScreenSizedGraphicsItem()
{
    // Deleting a dot also takes it off the item's child list, so the Qt base destructor, which
    // deletes the remaining children, does not meet it again.
    for (ZMScreenSelectDot*& dot : m_grabbers) {
        delete dot;
        dot = nullptr;
    }
}

// --- Geometry

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setLeft(double value)
{
    this->prepareGeometryChange();
    this->setPos(value, this->pos().y());
    this->update();
    setPositionGrabbers();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setTop(double value)
{
    this->prepareGeometryChange();
    this->setPos(this->pos().x(), value);
    this->update();
    setPositionGrabbers();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setWidth(double value)
{
    // Must come before the field changes: boundingRect() is computed from it, and the scene has to
    // learn of the old rectangle while it is still the current one. setHeight() keeps the same
    // order.
    this->prepareGeometryChange();
    m_dWidth = value;
    this->update();
    setPositionGrabbers();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setHeight(double value)
{
    this->prepareGeometryChange();
    m_dHeight = value;
    this->update();
    setPositionGrabbers();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setAngle(double angle)
{
    if (angle == m_dAngle)
        return;
    m_dAngle = angle;
    // Replaces the whole transform, so angles are absolute and do not add up: 30 followed by 45
    // leaves the item at 45 degrees.
    this->setTransform(QTransform().rotate(angle));
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::setRect(double x, double y, double width, double height)
{
    setRect(QRectF(x, y, width, height));
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setRect(const QRectF& rect)
{
    // Size and position are both in place before sizeChanged() runs, so an override sees the
    // complete new rectangle.
    m_dWidth = rect.width();
    m_dHeight = rect.height();
    this->setPos(rect.topLeft());
    sizeChanged();
}

template <class QtItem> QRectF ZMScreenSizedGraphicsItem<QtItem>::getRect()
{
    // The unrotated rectangle in the parent's coordinates. A 100 x 50 item at (10, 20) turned by
    // 90 degrees still gives (10, 20, 100, 50), not the area it covers.
    return QRectF(this->pos().x(), this->pos().y(), m_dWidth, m_dHeight);
}

template <class QtItem> bool ZMScreenSizedGraphicsItem<QtItem>::holderMatchesItem() const
{
    // Compares exactly, without a tolerance, so even a rounding difference counts as a mismatch.
    // The holder is not tested here or in writeGeometryToHolder(); callers must make sure there is
    // one, and Release() clears it.
    return m_holder->GetLeft() == this->pos().x() && m_holder->GetTop() == this->pos().y() &&
           m_holder->GetWidth() == m_dWidth && m_holder->GetHeight() == m_dHeight &&
           m_holder->GetAngle() == m_dAngle;
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::writeGeometryToHolder()
{
    m_holder->SetLeft(this->pos().x());
    m_holder->SetTop(this->pos().y());
    m_holder->SetWidth(m_dWidth);
    m_holder->SetHeight(m_dHeight);
    m_holder->SetAngle(m_dAngle);
}

// --- Dots and selection

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setPositionGrabbers()
{
    using zm_screen_cursors::Arrow;
    using zm_screen_cursors::TurnedArrow;
    // Dot positions are in the item's own coordinates, so its rotation carries the dots along and
    // the angle plays no part here. For a 100 x 40 item the top dot is at (50, 0) and the bottom
    // right one at (100, 40).
    const QRectF b = this->boundingRect();
    const double cx = b.x() + b.width() / 2, cy = b.y() + b.height() / 2;
    m_grabbers[DotTop]->setPos(cx, b.y());
    m_grabbers[DotBottom]->setPos(cx, b.bottom());
    m_grabbers[DotLeft]->setPos(b.x(), cy);
    m_grabbers[DotRight]->setPos(b.right(), cy);
    m_grabbers[DotTopLeft]->setPos(b.topLeft());
    m_grabbers[DotTopRight]->setPos(b.topRight());
    m_grabbers[DotBottomLeft]->setPos(b.bottomLeft());
    m_grabbers[DotBottomRight]->setPos(b.bottomRight());
    // Cursors, unlike child items, do not turn with the item, so the angle has to be given to each
    // of them.
    m_grabbers[DotTop]->setCursor(TurnedArrow(Arrow::Vertical, m_dAngle));
    m_grabbers[DotBottom]->setCursor(TurnedArrow(Arrow::Vertical, m_dAngle));
    m_grabbers[DotLeft]->setCursor(TurnedArrow(Arrow::Horizontal, m_dAngle));
    m_grabbers[DotRight]->setCursor(TurnedArrow(Arrow::Horizontal, m_dAngle));
    m_grabbers[DotTopLeft]->setCursor(TurnedArrow(Arrow::Diagonal, m_dAngle));
    m_grabbers[DotBottomRight]->setCursor(TurnedArrow(Arrow::Diagonal, m_dAngle));
    // These two corners lie on the other diagonal, which is the same arrow a quarter turn further:
    // at an angle of 30 they use 120, while the top left and bottom right dots use 30.
    m_grabbers[DotTopRight]->setCursor(TurnedArrow(Arrow::Diagonal, 90 + m_dAngle));
    m_grabbers[DotBottomLeft]->setCursor(TurnedArrow(Arrow::Diagonal, 90 + m_dAngle));
}

template <class QtItem> bool ZMScreenSizedGraphicsItem<QtItem>::grabbersShown() const
{
    // One dot answers for all eight, since they are shown and hidden together. The mouse handlers
    // use this as their condition for moving and resizing. It is also false while the item itself
    // is hidden, because Qt hides children with their parent.
    return m_grabbers[DotTop] && m_grabbers[DotTop]->isVisible();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::hideGrabbers()
{
    this->setCursor(zm_screen_cursors::HandPointing());
    for (ZMScreenSelectDot* dot : m_grabbers)
        dot->setVisible(false);
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::showGrabbers()
{
    // Shows the dots whatever the selection is; OnShowGrabbers() is the variant that first checks
    // that a single item is selected.
    this->setCursor(zm_screen_cursors::HandPointing());
    for (ZMScreenSelectDot* dot : m_grabbers)
        dot->setVisible(true);
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::Update()
{
    this->update();
    // Also brings the dots up to date after setRect(), which does not move them itself.
    setPositionGrabbers();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::Release()
{
    // Cut first, so that a write-back arriving before the deferred deletion does nothing, and no
    // lookup finds the item while it goes.
    m_holder = nullptr;
    this->Unregister();
    // The object lives on until the event loop carries out the deletion, so an event handler of
    // this item that led here can still finish.
    this->deleteLater();
}

template <class QtItem>
QVariant ZMScreenSizedGraphicsItem<QtItem>::itemChange(QGraphicsItem::GraphicsItemChange change,
                                                       const QVariant& value)
{
    // Qt sends this notice before the selection state changes, so value holds the new state while
    // isSelected() and the scene's selectedItems() still give the old one. That is why the steps
    // that count selected items are queued with a zero timer. With this as the timer's context, a
    // queued call is dropped if the item is deleted first.
    if (change == QGraphicsItem::ItemSelectedChange &&
        (m_pParentScene || requiresSceneForSelection())) {
        ZM_ASSERT(m_pParentScene);
        const bool selected = value.toBool();
        m_pParentScene->ItemSelectionChanged(this, selected);
        if (selected) {
            setPositionGrabbers();
            QTimer::singleShot(0, this, [this] { OnShowGrabbers(); });
        } else {
            // A press while the dots are hidden records only the position, not a direction.
            // Without this reset, selecting the item again and dragging it in one go would repeat
            // the last resize instead of moving it.
            m_iResizeDirection = 0;
            QTimer::singleShot(0, this, [this] { OnHideGrabbers(); });
            this->setCursor(zm_screen_cursors::HandPointing());
        }
    }
    return QtItem::itemChange(change, value);
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::OnShowGrabbers()
{
    ZM_ASSERT(m_pParentScene);
    // With several items selected no item's own dots are shown here; UpdateMultiSelect() below
    // lets the scene deal with the group.
    if (this->scene() && this->scene()->selectedItems().size() == 1)
        for (ZMScreenSelectDot* dot : m_grabbers)
            dot->setVisible(true);
    m_pParentScene->UpdateMultiSelect();
    showProperties();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::OnHideGrabbers()
{
    hideGrabbers();
    // The constructor gets here before setParentScene() can have been called, so the scene may be
    // null.
    if (m_pParentScene)
        m_pParentScene->UpdateMultiSelect();
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::showProperties()
{
    // The sheet describes one element at a time: with none or several selected, or without a
    // holder, it is emptied instead.
    if (this->scene() && this->scene()->selectedItems().size() == 1 && m_holder) {
        m_holder->ShowProperties(propertiesFlags());
        return;
    }
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
}

template <class QtItem>
boost::property_tree::ptree
ZMScreenSizedGraphicsItem<QtItem>::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ZM_ASSERT(m_holder);
    return m_holder->GetProperties(flags);
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::UpdateProperties(boost::property_tree::ptree& tree,
                                                         QVariant value)
{
    ZM_ASSERT(m_holder);
    m_holder->UpdateProperties(tree, value);
}

template <class QtItem> void ZMScreenSizedGraphicsItem<QtItem>::setPreviousPosition(QPointF p)
{
    // An unchanged position notifies nobody. The move handler works on a copy and stores it
    // through here, so a refused resize step, which leaves the copy alone, raises no signal.
    if (p == m_previousPosition)
        return;
    m_previousPosition = p;
    notifyPreviousPositionChanged();
}

// --- Resizing. A rotated item's edges move along its own axes: the pointer step is projected on
// them, so the size follows the pointer whatever the angle (dividing by the angle's cosine or
// sine instead grows without bound near a quarter turn).

template <class QtItem>
QPointF ZMScreenSizedGraphicsItem<QtItem>::axisStep(const QPointF& m, const QPointF& previous) const
{
    // Turning the scene step back by the item's angle gives its parts along the width and height.
    // At 90 degrees a pointer step of (0, 10) becomes (10, 0), a change of width only.
    return QTransform().rotate(-m_dAngle).map(m - previous);
}

template <class QtItem>
bool ZMScreenSizedGraphicsItem<QtItem>::accepts(int horizontal, int vertical, const QPointF& m,
                                                const QPointF& previous) const
{
    // A corner step is refused as a whole if either side would become too small, and a side that
    // does not take part is not tested. With a width of 30 and a minimum of 20, moving the left
    // edge by 10 is accepted and by 12 refused.
    const QPointF d = axisStep(m, previous);
    const QSizeF minimum = minimumResizeSize();
    return (horizontal == 0 || m_dWidth + horizontal * d.x() >= minimum.width()) &&
           (vertical == 0 || m_dHeight + vertical * d.y() >= minimum.height());
}

template <class QtItem>
void ZMScreenSizedGraphicsItem<QtItem>::resizeStep(int horizontal, int vertical, const QPointF& m,
                                                   QPointF& previous)
{
    // Has to be taken before previous is overwritten below, or the step would be zero. The minimum
    // size is not checked here; the callers do that through accepts().
    const QPointF d = axisStep(m, previous);
    this->prepareGeometryChange();
    previous = m;
    if (horizontal < 0 || vertical < 0) {
        // The moved edges take the origin with them along the item's own axes.
        const QPointF shift(horizontal < 0 ? d.x() : 0, vertical < 0 ? d.y() : 0);
        // The shift is turned back into scene directions, and then into the parent's coordinates,
        // which setPos() expects. Unrotated, dragging the left edge of a 100 wide item at x = 50
        // by 10 gives x = 60 and width 90, so the right edge stays at 150.
        const QPointF scene = this->scenePos() + QTransform().rotate(m_dAngle).map(shift);
        this->setPos(this->parentItem() ? this->parentItem()->mapFromScene(scene) : scene);
    }
    m_dWidth += horizontal * d.x();
    m_dHeight += vertical * d.y();
    setPositionGrabbers();
    this->update();
    sizeChanged();
}

// Each resize function repeats the check itself, so it may be called without asking first. A
// refused step leaves previous untouched, so the next one is measured from the last accepted point
// and the edge meets the pointer again when it returns.
#define ZM_SIZED_RESIZE(NAME, H, V)                                                                \
    template <class QtItem>                                                                        \
    bool ZMScreenSizedGraphicsItem<QtItem>::enableResize##NAME(const QPointF& m,                   \
                                                               QPointF& previous)                  \
    {                                                                                              \
        return accepts(H, V, m, previous);                                                         \
    }                                                                                              \
    template <class QtItem>                                                                        \
    void ZMScreenSizedGraphicsItem<QtItem>::resize##NAME(const QPointF& m, QPointF& previous)      \
    {                                                                                              \
        if (enableResize##NAME(m, previous))                                                       \
            resizeStep(H, V, m, previous);                                                         \
    }

ZM_SIZED_RESIZE(Left, -1, 0)
ZM_SIZED_RESIZE(Top, 0, -1)
ZM_SIZED_RESIZE(Right, 1, 0)
ZM_SIZED_RESIZE(Bottom, 0, 1)
ZM_SIZED_RESIZE(TopLeft, -1, -1)
ZM_SIZED_RESIZE(TopRight, 1, -1)
ZM_SIZED_RESIZE(BottomRight, 1, 1)
ZM_SIZED_RESIZE(BottomLeft, -1, 1)

#undef ZM_SIZED_RESIZE

template class ZMScreenSizedGraphicsItem<QGraphicsSvgItem>;
// The member bodies are not in the header, so a base built on another Qt item needs its own line
// here, and one in the editing file for the mouse and hover handlers.
template class ZMScreenSizedGraphicsItem<QGraphicsProxyWidget>;
