// The diagram widget's mouse modes: the view's mouse signals go to the current mouse tool
// (placing, moving, linking, pasting), and every gesture
// ends through doPressEscape, whose last step here cancels the tool and drops the mouse grab and
// cursors. The tools live in qzm_diagramwidget_tool_*.cpp; the widget is their site.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "core/elements/izm_screen_editor.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_link.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_move.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_place.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "zm_ide/fbd/main/zm_fbd_idle_blocks.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QStatusBar>

namespace {

// Both casts pass null through, so a null item, an item that is not a diagram item, or one whose
// element is of another type all give null. Callers can therefore try one element type after
// another on the same item.
template <class Element> Element* elementOf(QGraphicsItem* item)
{
    auto* diagramItem = dynamic_cast<ZMDiagramBaseGraphicsItem*>(item);
    return diagramItem ? dynamic_cast<Element*>(diagramItem->getDiagramElement()) : nullptr;
}

} // namespace

// An open pin pop-up was given its place once, when it opened. After a scroll or zoom it would no
// longer point at its pin, so it is closed.
void ZMDiagramWidget::doMouseWheelEvent(QPointF, QRectF, bool)
{
    m_PinEditors.Close();
}

void ZMDiagramWidget::doMousePressEvent(Qt::MouseButton, QPointF, QRectF, bool)
{
    m_PinEditors.Close();
}

void ZMDiagramWidget::doMouseMoveEvent(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect,
                                       bool Control)
{
    // Without a running tool a plain hover must not grab the mouse or touch the cursors.
    if (m_Tools.Mode() == None)
        return;
    // A tool that did not start from a palette drag takes the mouse only here, on its first move
    // over the view. Until then the override cursor from beginPlacing may still be showing; it has
    // to go so that the viewport's own cursor is seen.
    if (m_bFirstMove) {
        RestoreOverrideCursor();
        m_pView->viewport()->grabMouse();
        m_bFirstMove = false;
    }
    // The move after a wheel step lets the gesture follow the new zoom; no button is held then.
    const Qt::MouseButtons held = m_pView->isReportingWheelStep() ? Qt::NoButton : buttons;
    m_Tools.Call([&](IZMDiagramTool& tool) { tool.Move(held, mpos, mrect, Control); });
}

void ZMDiagramWidget::doMouseReleaseEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect,
                                          bool Control)
{
    // A placing released over the diagram, dropped or refused, gives the keyboard to the diagram;
    // one let go of beyond the view leaves it where it was.
    const bool overDiagram = m_Tools.Mode() == AddingElement && mrect.contains(mpos) &&
                             VisibleSceneRect().contains(mpos);
    // The tool may finish in Release, so the mode was read before this call; afterwards it could
    // no longer tell a placing from no gesture.
    m_Tools.Call([&](IZMDiagramTool& tool) { tool.Release(button, mpos, mrect, Control); });
    if (overDiagram)
        setFocus();
}

// Asks the link tool's own rule, so that a caller checking two types gets the same answer as the
// gesture that draws the link.
int ZMDiagramWidget::GetCreatingLinkError(CZMDataType a, CZMDataType b)
{
    return ZMDiagramLinkTool::DataTypeError(a, b);
}

// Starts drawing a link from one pin. A press outside mrect is ignored before anything changes, so
// a running gesture survives it; any other press ends that gesture first, even when no link
// follows.
void ZMDiagramWidget::doBeginFBDLinkMoveEvent(QGraphicsItem*, Qt::MouseButtons buttons,
                                              QPointF mpos, QRectF mrect, CZMDirection Direction,
                                              long FBDIndex, long EntryIndex)
{
    if (!mrect.contains(mpos))
        return;
    doPressEscape();
    // The whole button set is compared, so left and right held together start nothing. The run
    // check comes second and is reached only for a plain left press.
    if (buttons != Qt::LeftButton || refuseWhileRun(tr("Drawing a link")))
        return;
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    CZMFBD* block = blocks ? blocks->Get(FBDIndex) : nullptr;
    // Begin may return null, for instance it is handed a null block when the diagram has no block
    // list; then no tool starts and the widget stays as the escape left it.
    if (auto tool = ZMDiagramLinkTool::Begin(*this, block, Direction, EntryIndex, mpos))
        startTool(std::move(tool), true);
}

// Placing chosen by a click: the keyboard goes to the diagram at once, and the new element follows
// the mouse from its first move over the view.
void ZMDiagramWidget::AddElement(IZMDiagramElement* list, QVariant value, QVariant)
{
    doPressEscape();
    setFocus();
    if (m_pDiagram->IsOff() || refuseWhileRun(tr("Placing")))
        return;
    beginPlacing(list, value, false);
}

// Placing by a drag from the palette. The keyboard focus is not taken here; doMouseReleaseEvent
// gives it to the diagram if the drop lands over it.
void ZMDiagramWidget::AddDragElement(IZMDiagramElement* list, QVariant value, QVariant)
{
    doPressEscape();
    if (m_pDiagram->IsOff() || refuseWhileRun(tr("Placing")))
        return;
    // Only blocks can be dragged in; a drag of any other list ends as a cancelled gesture.
    if (dynamic_cast<CZMFBDsList*>(list))
        beginPlacing(list, value, true);
    else
        doPressEscape();
}

// Shared end of AddElement and AddDragElement; both have already ended the previous gesture and
// checked that the diagram may be edited.
void ZMDiagramWidget::beginPlacing(IZMDiagramElement* list, const QVariant& value, bool paletteDrag)
{
    auto tool = ZMDiagramPlaceTool::Begin(*this, list, value);
    if (!tool) {
        doPressEscape();
        return;
    }
    // The flag is inverted because a palette drag grabs the mouse right below. Leaving the
    // first-move flag set would make the first move grab again, without the plus cursor.
    startTool(std::move(tool), !paletteDrag);
    if (paletteDrag) {
        m_pView->viewport()->setCursor(zm_diagram_mouse::PlusCursor());
        m_pView->viewport()->grabMouse(zm_diagram_mouse::PlusCursor());
    } else {
        using namespace zm_diagram_mouse;
        const bool breakpoint = dynamic_cast<CZMBreakpointsList*>(list) != nullptr;
        const bool block = dynamic_cast<CZMFBDsList*>(list) != nullptr;
        // The override cursor covers the whole application while the mouse is still on its way to
        // the diagram. The viewport's cursor set next is the one that shows once the first move
        // removes the override.
        SetOverrideCursor(breakpoint ? ForbiddenCentredCursor() : ForbiddenCursor());
        m_pView->viewport()->setCursor(block ? ForbiddenCentredCursor() : ForbiddenCursor());
    }
}

// Moves the pressed element together with the rest of the selection. The sender goes to the tool
// on its own, so it is taken out of the list and would otherwise be moved twice.
void ZMDiagramWidget::doBeginElementMoveEvent(QGraphicsItem* sender, Qt::MouseButtons buttons,
                                              QPointF mpos, QRectF mrect, QPointF offset)
{
    if (!mrect.contains(mpos))
        return;
    doPressEscape();
    // The diagram a simulation runs or holds is not edited, by the mouse as by the menu.
    if (buttons != Qt::LeftButton || !sender || refuseWhileRun(tr("Moving")))
        return;
    // Breakpoints stay with their block or register.
    QList<QGraphicsItem*> rest = m_pScene->SelectedItems(true);
    rest.removeAll(sender);
    // Runs from the end because removeAt shifts the later items down: removing index 2 of 5 leaves
    // 0 and 1, the ones still to be checked, in place.
    for (int i = rest.size() - 1; i >= 0; --i)
        if (!dynamic_cast<ZMDiagramBaseGraphicsItem*>(rest[i]) ||
            dynamic_cast<ZMDiagramBreakpointItem*>(rest[i]))
            rest.removeAt(i);
    if (auto tool = ZMDiagramMoveTool::Begin(*this, sender, rest, offset))
        startTool(std::move(tool), true);
}

// Puts the view into gesture state. A view that is not interactive passes no mouse events to the
// scene's items, so the press, moves and release of a gesture do not also select or drag them.
void ZMDiagramWidget::startTool(std::unique_ptr<IZMDiagramTool> tool, bool firstMoveGrabs)
{
    m_Tools.Start(std::move(tool));
    m_pView->setInteractive(false);
    m_bFirstMove = firstMoveGrabs;
    m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
}

// The state is undone in a fixed order: the mode is read while the tool still exists, then the
// tool ends, then the grabs and cursors go. It also runs when no gesture is active, so each step
// copes with having nothing to undo.
void ZMDiagramWidget::cancelMouseGestures()
{
    // The paste's hint goes with the paste, placed or cancelled.
    auto* main = m_Tools.Mode() == PastingElements ? qobject_cast<QMainWindow*>(window()) : nullptr;
    // The text is compared so that a message somebody else has shown since the paste began is left
    // standing.
    if (main && main->statusBar()->currentMessage() == PasteHint())
        main->statusBar()->clearMessage();
    m_Tools.End();
    // Escape leaves the ordering of recalculation, never a simulation: the program editor ends
    // that, and editing must stay locked while it runs.
    if (m_pDiagram->GetDiagramMode() != zmfdmDebug)
        m_pDiagram->SetDiagramMode(zmfdmEdit);
    // The item that took the press of a gesture never saw its release (the view was not
    // interactive): it would keep the scene's mouse and swallow the next gesture.
    if (QGraphicsItem* grabber = m_pScene->mouseGrabberItem())
        grabber->ungrabMouse();
    QWidget* viewport = m_pView->viewport();
    // Only the viewport's own grabs are released; a grab held by another widget, such as an open
    // menu, is not this gesture's to end.
    if (QWidget::mouseGrabber() == viewport)
        viewport->releaseMouse();
    if (QWidget::keyboardGrabber() == viewport)
        viewport->releaseKeyboard();
    // Needed for a placing cancelled before its first move, when the override cursor is still up.
    // After a first move there is nothing left to restore and the call does nothing.
    RestoreOverrideCursor();
    viewport->setCursor(zm_diagram_mouse::HandCursor());
}

void ZMDiagramWidget::SetOverrideCursor(const QCursor& cursor)
{
    if (m_OverrideCursorCount < 0)
        m_OverrideCursorCount = 0;
    QApplication::setOverrideCursor(cursor);
    ++m_OverrideCursorCount;
}

void ZMDiagramWidget::RestoreOverrideCursor()
{
    // Callers restore without asking whether a cursor was set, so a count of zero must leave the
    // application's cursors alone: they may belong to other code.
    if (m_OverrideCursorCount <= 0)
        return;
    --m_OverrideCursorCount;
    if (m_OverrideCursorCount == 0)
        QApplication::restoreOverrideCursor();
}

void ZMDiagramWidget::ScrollToShow(const QRectF& rect)
{
    m_pView->ensureVisible(rect, 1, 1);
}

// Sets the cursor only when it differs, since tools may ask for the same one on every move. All
// pixmap cursors share the shape Qt::BitmapCursor, so for them the pixmap's cache key decides.
void ZMDiagramWidget::setViewportCursor(const QCursor& cursor)
{
    QWidget* viewport = m_pView->viewport();
    const QCursor current = viewport->cursor();
    if (current.shape() == cursor.shape() &&
        (cursor.shape() != Qt::BitmapCursor ||
         current.pixmap().cacheKey() == cursor.pixmap().cacheKey()))
        return;
    viewport->setCursor(cursor);
}

// The corners are pixels, hence the minus one: a viewport of 800 by 600 maps (0, 0) and (799, 599)
// to the scene.
QRectF ZMDiagramWidget::VisibleSceneRect() const
{
    const QWidget* viewport = m_pView->viewport();
    return QRectF(m_pView->mapToScene(QPoint(0, 0)),
                  m_pView->mapToScene(QPoint(viewport->width() - 1, viewport->height() - 1)));
}

// Reads where the mouse is now, not where the last event saw it, going from screen to viewport to
// scene coordinates.
QPointF ZMDiagramWidget::CursorScenePos() const
{
    return m_pView->mapToScene(m_pView->viewport()->mapFromGlobal(QCursor::pos()));
}

QGraphicsScene* ZMDiagramWidget::ToolScene() const
{
    return m_pScene;
}

IZMDiagramGraphicsView* ZMDiagramWidget::ToolItemView() const
{
    return m_pView;
}

QFont ZMDiagramWidget::ToolBlockFont() const
{
    QFont font(m_pDiagram->GetFBDDataFontFamily());
    // QFont accepts only point sizes above zero, so a stored height of 0 becomes 1.
    font.setPointSize(std::max(1, m_pDiagram->GetFBDFontHeight()));
    return font;
}

// Finds the pin of a block at a scene point. If the block has no item in this diagram, or the
// point lies left of or above it, side and index stay untouched; past that they are written even
// when no pin is found, so only the return value tells whether they count.
bool ZMDiagramWidget::PinUnder(CZMFBD* block, QPointF p, CZMDirection& side, long& index) const
{
    auto* item = dynamic_cast<ZMDiagramFBDItem*>(block->GetGraphicsItem(m_DiagramGUID));
    if (!item || p.x() < item->pos().x() || p.y() < item->pos().y())
        return false;
    // GetEntryAt works from the item's own corner: with the item at (100, 50), the scene point
    // (112, 58) becomes (12, 8).
    const auto [at, onSide, found] = item->GetEntryAt(p - item->pos());
    index = long(at);
    side = onSide;
    return found;
}

// With grabMouse the grab is renewed along with the cursor, because a grab shows the cursor it was
// taken with. An unchanged cursor takes no new grab, so the caller must already hold one, as a
// palette drag does from beginPlacing.
void ZMDiagramWidget::SetToolCursor(const QCursor& cursor, bool grabMouse)
{
    if (!grabMouse) {
        setViewportCursor(cursor);
        return;
    }
    QWidget* viewport = m_pView->viewport();
    if (viewport->cursor().pixmap().cacheKey() != cursor.pixmap().cacheKey()) {
        viewport->setCursor(cursor);
        viewport->grabMouse(cursor);
    }
}

void ZMDiagramWidget::ElementAdded(IZMDiagramElement* list, IZMDiagramElement* element)
{
    m_pDiagram->AddElement(list, element);
    // A block that computes nothing looks like any other: placing or pasting one says so.
    if (auto* block = dynamic_cast<CZMFBD*>(element)) {
        Zm::CZMFBDSettings record;
        block->GetFBDSettings(record);
        if (zm_fbd_idle::ComputesNothing(record))
            showStatus(tr("%1 Use a block that computes instead.")
                           .arg(zm_fbd_idle::Fact(zm_fbd_idle::NameOf(record), record.class_id)));
    }
}

void ZMDiagramWidget::ElementRemoved(IZMDiagramElement* list, IZMDiagramElement* element)
{
    m_pDiagram->RemoveElement(list, element);
}

void ZMDiagramWidget::ToolRefused(const QString& why)
{
    zm_drops::ShowRefusal(this, why);
}

// Removes the breakpoints in the grid cell of a block or register. The item must still have its
// element, since the cell is read from the element's settings; any other item is left alone.
void ZMDiagramWidget::DeleteBreakpointsUnder(QGraphicsItem* item)
{
    Zm::int32_t c = 0, r = 0;
    if (auto* block = elementOf<CZMFBD>(item)) {
        Zm::CZMFBDSettings b;
        block->GetFBDSettings(b);
        c = b.index_x;
        r = b.index_y;
    } else if (auto* reg = elementOf<CZMRegister>(item)) {
        Zm::CZMRegisterSettings g;
        reg->GetRegisterSettings(g);
        c = g.index_x;
        r = g.index_y;
    } else {
        return;
    }
    CZMBreakpointsList* list = m_pDiagram->GetBreakpointsList();
    // TakeBreakpoints hands over a list of its own, so the loop can delete from the breakpoints
    // list while it walks this one.
    const QList<IZMDiagramElement*> here = m_Layout.TakeBreakpoints(c, r);
    for (IZMDiagramElement* element : here) {
        auto* breakpoint = dynamic_cast<CZMBreakpoint*>(element);
        if (!breakpoint || list->_IndexOf(breakpoint) < 0)
            continue;
        // The stop settings are shared beyond this widget and would keep pointing at a deleted
        // breakpoint.
        if (qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint == breakpoint)
            qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint = nullptr;
        if (auto* block = elementOf<CZMFBD>(item))
            block->RemoveBreakpoint(breakpoint);
        if (auto* reg = elementOf<CZMRegister>(item))
            reg->RemoveBreakpoint(breakpoint);
        {
            // The lock covers the item map alone and is released before the calls into the diagram
            // and the scene below.
            std::unique_lock lock(m_Lock);
            m_BreakpointItems.remove(breakpoint);
        }
        // The drawn item is asked for while the breakpoint is still in its list; after DeleteOne
        // the breakpoint is not touched again.
        QGraphicsItem* drawn = breakpoint->GetGraphicsItem(m_DiagramGUID);
        // The project tree loses the breakpoint's element as well, so that the two agree.
        m_pDiagram->RemoveElement(list, breakpoint);
        list->DeleteOne(m_DiagramGUID, breakpoint, m_pScene, true);
        delete drawn;
    }
}
