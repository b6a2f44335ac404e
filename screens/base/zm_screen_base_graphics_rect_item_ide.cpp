// The rectangle item base in the development environment: grab dots, moving and resizing under
// the mouse, the property sheet and the undo step at the end of a drag.

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "screens/base/zm_screen_base_graphics_widget_item.h"
#include "screens/base/zm_screen_item_cursors.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_select_dot.h"
#include "zm_common/process/zm_assert.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QTimer>

#include <cmath>

namespace {

// The sheet pointer may be null, and then there is nothing to clear.
void resetPropertySheet()
{
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
}

} // namespace

// The dots have to exist before OnHideGrabbers() runs, because setDotsVisible() uses each pointer
// unchecked. No scene is required yet: OnHideGrabbers() tests m_pParentScene itself.
ZMScreenBaseGraphicsRectItem::ZMScreenBaseGraphicsRectItem(ZMCoreBaseElement* parent, int typeId,
                                                           double defaultWidth,
                                                           double defaultHeight,
                                                           QGraphicsItem* parentItem,
                                                           const QString& text)
    : QObject(nullptr), QGraphicsRectItem(parentItem),
      ZMCoreBaseElement(parent, ZMElementType::Screen_Graphics_Item, typeId, text),
      m_DefaultSize(defaultWidth, defaultHeight)
{
    setAcceptHoverEvents(true);
    // Selection drives the editing here: without ItemIsSelectable no ItemSelectedChange would
    // reach itemChange(), and neither the grabbers nor the property sheet would follow a click.
    setFlags(unselectableFlags() | QGraphicsItem::ItemIsSelectable);
    for (ZMScreenSelectDot*& dot : m_Dots) {
        dot = new ZMScreenSelectDot(this, nullptr);
        // Keeps the dots fully visible on an item that is itself faded or transparent.
        dot->setFlags(dot->flags() | QGraphicsItem::ItemIgnoresParentOpacity);
    }
    // The rectangle is still empty at this point, so these places are provisional; selection,
    // Update(), a move and setModified() each place the dots again.
    setPositionGrabbers();
    setCursor(zm_screen_cursors::HandPointing());
    OnHideGrabbers();
}

// The editor runs nothing: no repaint request to take back, every value as it is.
void ZMScreenBaseGraphicsRectItem::ForgetSafeUpdate() {}

// The result is a reference, so it has to point at a string that outlives the call; a static one
// does.
const QString& ZMScreenBaseGraphicsRectItem::ValueTrustToolTip() const
{
    static const QString none;
    return none;
}

zm_unreliable_look::Shown ZMScreenBaseGraphicsRectItem::ValueShown() const
{
    return zm_unreliable_look::Shown::Current;
}

// Places the dots on the corners and edge middles of boundingRect(), in the item's own
// coordinates. With a rectangle at (10, 20), 100 wide and 40 high, cx is 60 and cy is 40, so
// DotTop goes to (60, 20) and DotBottomRight to (110, 60). Call it after each change of the
// rectangle or the angle, or the dots stay behind.
void ZMScreenBaseGraphicsRectItem::setPositionGrabbers()
{
    using zm_screen_cursors::Arrow;
    using zm_screen_cursors::TurnedArrow;
    const QRectF b = boundingRect();
    const double cx = b.x() + b.width() / 2;
    const double cy = b.y() + b.height() / 2;
    struct Placement
    {
        ZMScreenDotIndex dot;
        QPointF pos;
        Arrow arrow;
        double turn;
    };
    const Placement placements[] = {
        {DotTop, {cx, b.y()}, Arrow::Vertical, 0},
        {DotBottom, {cx, b.y() + b.height()}, Arrow::Vertical, 0},
        {DotLeft, {b.x(), cy}, Arrow::Horizontal, 0},
        {DotRight, {b.x() + b.width(), cy}, Arrow::Horizontal, 0},
        {DotTopLeft, {b.x(), b.y()}, Arrow::Diagonal, 0},
        {DotTopRight, {b.x() + b.width(), b.y()}, Arrow::Diagonal, 90},
        {DotBottomLeft, {b.x(), b.y() + b.height()}, Arrow::Diagonal, 90},
        {DotBottomRight, {b.x() + b.width(), b.y() + b.height()}, Arrow::Diagonal, 0},
    };
    for (const Placement& p : placements) {
        ZMScreenSelectDot* dot = m_Dots[p.dot];
        if (!dot)
            continue;
        dot->setPos(p.pos);
        // A cursor does not turn with the item, so the item's angle is added to the arrow's own
        // turn. On an item at 30 degrees the top right arrow is turned by 90 + 30 = 120. Opposite
        // corners share one diagonal.
        dot->setCursor(TurnedArrow(p.arrow, p.turn + m_dAngle));
    }
}

void ZMScreenBaseGraphicsRectItem::setDotsVisible(bool visible)
{
    for (ZMScreenSelectDot* dot : m_Dots)
        dot->setVisible(visible);
}

void ZMScreenBaseGraphicsRectItem::hideGrabbers()
{
    setCursor(zm_screen_cursors::HandPointing());
    setDotsVisible(false);
}

// Shows the dots whatever the selection is; OnShowGrabbers() is the one that first checks for a
// single selected item.
void ZMScreenBaseGraphicsRectItem::showGrabbers()
{
    setCursor(zm_screen_cursors::HandPointing());
    setDotsVisible(true);
}

void ZMScreenBaseGraphicsRectItem::Update()
{
    // The mutex is not recursive: nothing called under this lock may come back into Update().
    std::lock_guard<std::mutex> lock(m_UpdateMutex);
    update();
    setPositionGrabbers();
}

QVariant ZMScreenBaseGraphicsRectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The reactions run on a later turn of the event loop, once the scene has finished changing
    // the whole selection.
    if (change == ItemSelectedChange && m_pParentScene) {
        // The notice comes before the state changes, so isSelected() still gives the old answer
        // and the new one has to be read from the value.
        const bool selected = value.toBool();
        m_pParentScene->ItemSelectionChanged(this, selected);
        if (selected) {
            setPositionGrabbers();
            // With this item as the context of the timer, the call is dropped if the item is
            // destroyed before it is due.
            QTimer::singleShot(0, this, &ZMScreenBaseGraphicsRectItem::OnShowGrabbers);
        } else {
            // A later press that selects the item again does not set the direction, yet its drag
            // may start at once. Without this reset that drag would go on with the last resize
            // instead of moving the item.
            m_iResizeDirection = ZMResizeDirection::Move;
            QTimer::singleShot(0, this, &ZMScreenBaseGraphicsRectItem::OnHideGrabbers);
            setCursor(zm_screen_cursors::HandPointing());
        }
        QTimer::singleShot(0, this, &ZMScreenBaseGraphicsRectItem::OnShowProperties);
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void ZMScreenBaseGraphicsRectItem::OnShowGrabbers()
{
    ZM_ASSERT(m_pParentScene);
    // Counted only now, when the selection is complete: with two or more items selected the dots
    // stay hidden, while the scene is still told to update its multiple selection.
    if (scene() && scene()->selectedItems().size() == 1)
        setDotsVisible(true);
    m_pParentScene->UpdateMultiSelect();
    showProperties();
}

void ZMScreenBaseGraphicsRectItem::OnHideGrabbers()
{
    setCursor(zm_screen_cursors::HandPointing());
    setDotsVisible(false);
    if (m_pParentScene)
        m_pParentScene->UpdateMultiSelect();
}

void ZMScreenBaseGraphicsRectItem::OnShowProperties()
{
    showProperties();
}

// Shows the one selected item, which need not be this one. No scene, an empty or multiple
// selection, or an item of neither kind below clears the sheet instead.
void ZMScreenBaseGraphicsRectItem::showProperties()
{
    const QList<QGraphicsItem*> selected =
        scene() ? scene()->selectedItems() : QList<QGraphicsItem*>();
    if (selected.size() != 1) {
        resetPropertySheet();
        return;
    }
    // When this item leaves a selection of two, the item left keeps its selection and does not
    // show itself: a rectangle or widget item left alone is shown here.
    ZMScreenBaseGraphicsItemElement* holder = nullptr;
    if (auto* item = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(selected.first())) {
        ZM_ASSERT(item->getHolder());
        holder = item->getHolder();
    } else if (auto* widgetItem = dynamic_cast<ZMScreenBaseGraphicsWidgetItem*>(selected.first())) {
        ZM_ASSERT(widgetItem->getHolder());
        holder = widgetItem->getHolder();
    }
    if (holder)
        holder->ShowProperties(holder->PropertiesFlags());
    else
        resetPropertySheet();
}

void ZMScreenBaseGraphicsRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_bJustPressed = true;
    // Recorded before the branch, because even the press that only selects the item can begin a
    // move, and the first step is measured from here.
    m_PreviousPosition = event->pos();
    m_PreviousScenePosition = event->scenePos();
    if (!(grabbersShown() && event->button() == Qt::LeftButton)) {
        QGraphicsRectItem::mousePressEvent(event);
        return;
    }
    // Settles what the whole drag does: mouseMoveEvent() only reads this direction and does not
    // look at the dots again.
    m_iResizeDirection = ZMPressedDotDirection(m_Dots);
    m_holder->ShowProperties(m_holder->PropertiesFlags());
    // Taken here, not passed on, so that the selection stays as it is.
    event->accept();
}

// Tells whether a mouse move is to edit the item. It tests buttons(), the buttons held down, since
// a move event has no button of its own that caused it.
bool ZMScreenBaseGraphicsRectItem::showGrabbersOfThePress(const QGraphicsSceneMouseEvent& event)
{
    // The press that selected the item shows its grabbers a turn of the event loop later; a quick
    // hand's moves and release may all come before that turn, and must move the item all the same.
    if (grabbersShown() || !(event.buttons() & Qt::LeftButton) || !isSelected() || !scene() ||
        scene()->selectedItems().size() != 1)
        return grabbersShown();
    setDotsVisible(true);
    return true;
}

// Changes only the rectangle during a plain move; the holder keeps the geometry from before the
// drag until the release. A resize returns from its case, so the code after the switch serves
// moves alone.
void ZMScreenBaseGraphicsRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!showGrabbersOfThePress(*event)) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    const QPointF p = event->pos();
    switch (m_iResizeDirection) {
    case ZMResizeDirection::Top:
        resizeTop(p, m_PreviousPosition);
        return;
    case ZMResizeDirection::Bottom:
        resizeBottom(p, m_PreviousPosition);
        return;
    case ZMResizeDirection::Left:
        resizeLeft(p, m_PreviousPosition);
        return;
    case ZMResizeDirection::Right:
        resizeRight(p, m_PreviousPosition);
        return;
    case ZMResizeDirection::TopLeft:
        resizeTopLeft(p, m_PreviousPosition);
        return;
    case ZMResizeDirection::TopRight:
        resizeTopRight(p, m_PreviousPosition);
        return;
    case ZMResizeDirection::BottomLeft:
        resizeBottomLeft(p, m_PreviousPosition);
        return;
    case ZMResizeDirection::BottomRight:
        resizeBottomRight(p, m_PreviousPosition);
        return;
    default:
        break;
    }
    setCursor(zm_screen_cursors::HandGrabbing());
    const QPointF d = p - m_PreviousPosition;
    // A press with a trembling hand must not move the item: a move starts only with a step of
    // more than one unit; once started, every step applies.
    const bool big = std::abs(d.x()) > 1.0 || std::abs(d.y()) > 1.0;
    // For example, after a press a step of 0.6 is ignored, a step of 1.5 moves the item by 1.5,
    // and a following step of 0.3 then applies too. A step of exactly 1.0 does not start a move.
    if (big)
        m_bJustPressed = false;
    if (big || !m_bJustPressed) {
        // The rectangle shifts inside the item while the item's pos() stays, so the item
        // coordinates of the mouse remain comparable from one event to the next.
        QGraphicsRectItem::setRect(rect().translated(d));
        setPositionGrabbers();
    }
    // Renewed after ignored steps as well, so they are dropped and not added up into a later one.
    m_PreviousPosition = event->pos();
    m_PreviousScenePosition = event->scenePos();
    emit onMove(this, d.x(), d.y());
}

void ZMScreenBaseGraphicsRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_bJustPressed = false;
    if (!(grabbersShown() && event->button() == Qt::LeftButton)) {
        QGraphicsRectItem::mouseReleaseEvent(event);
        return;
    }
    // The holder still has the values from before the drag, so the whole drag becomes one undo
    // step. A click that left the geometry equal to the holder's adds none. The sheet is refreshed
    // afterwards, to show the written values.
    setModified(false, false);
    m_holder->ShowProperties(m_holder->PropertiesFlags());
    m_PreviousPosition = event->pos();
    m_PreviousScenePosition = event->scenePos();
    setCursor(zm_screen_cursors::HandPointing());
    QTimer::singleShot(0, this, [this] { setCursor(zm_screen_cursors::HandPointing()); });
}

void ZMScreenBaseGraphicsRectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mouseDoubleClickEvent(event);
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Raise();
    if (event->button() == Qt::LeftButton)
        ZMScreenItemServices::SelectInList(this);
}

// Opens a group that endMultiModified() must close: in between, setModified() neither empties the
// lists nor saves, so several changes end up in one undo step. A second begin before the end
// empties the lists again.
void ZMScreenBaseGraphicsRectItem::beginMultiModified()
{
    m_bMultiModified = true;
    g_OldUndoSettingsList.clear();
    g_NewUndoSettingsList.clear();
}

void ZMScreenBaseGraphicsRectItem::endMultiModified()
{
    m_bMultiModified = false;
    saveUndoRedo();
}

// Carries the rectangle and angle into the holder and records the undo step. It returns without
// writing if the holder or m_pZMCore is null, or if nothing differs and force is false.
void ZMScreenBaseGraphicsRectItem::setModified(bool force, bool)
{
    if (!m_bMultiModified) {
        g_OldUndoSettingsList.clear();
        g_NewUndoSettingsList.clear();
    }
    if (!m_holder || !m_pZMCore)
        return;
    QRectF r = rect();
    // A side dragged past its opposite gives a negative size. A rectangle at x 100 with width -30
    // toggles m_bFlipVertically and becomes x 70, width 30; crossing back in a later drag toggles
    // it again. A zero size enters here too but flips nothing.
    if (!(r.width() > 0 && r.height() > 0)) {
        if (r.width() < 0)
            m_bFlipVertically = !m_bFlipVertically;
        if (r.height() < 0)
            m_bFlipHorizontally = !m_bFlipHorizontally;
        QGraphicsRectItem::setRect(r.normalized());
    }
    const QRectF g = getRect();
    // Has to be read before the setters below overwrite the holder, or undo would get the new
    // values as the old ones.
    const ZMUndoPositionSettings before = ZMUndoPositionOf(m_holder);
    if (!force && g.left() == before.left && g.top() == before.top && g.width() == before.width &&
        g.height() == before.height && m_dAngle == before.angle)
        return;
    // The holder receives whole numbers, with halves rounded away from zero: 10.5 becomes 11 and
    // -2.5 becomes -3.
    m_holder->SetLeft(std::round(g.left()));
    m_holder->SetTop(std::round(g.top()));
    m_holder->SetWidth(std::round(g.width()));
    m_holder->SetHeight(std::round(g.height()));
    m_holder->SetFlipHorizontally(m_bFlipHorizontally);
    m_holder->SetFlipVertically(m_bFlipVertically);
    m_holder->SetAngle(m_dAngle);
    ZMCollectUndoPosition(before);
    if (!m_bMultiModified)
        saveUndoRedo();
    update();
    // Reached only past the comparison above, so an unforced call that changes nothing does not
    // mark the project as modified.
    ZMCoreChangeContainer::SetModified(m_pZMCore);
    setPositionGrabbers();
}

void ZMScreenBaseGraphicsRectItem::saveUndoRedo()
{
    ZMSaveUndoPositionStep(getParentScreenInterface(), m_bUndoDisabled);
}

// The editor starts no rotation timers, so there are none to stop here as there are in the
// runtime.
void ZMScreenBaseGraphicsRectItem::ReleaseAll() {}
