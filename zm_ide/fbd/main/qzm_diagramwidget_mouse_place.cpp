// Placing new elements on the diagram with the mouse: a header, bookmark, comment, breakpoint or
// block is made detached from its list with a ghost that follows the cursor, the cursor tells
// whether the cell under it takes the element, and the release drops a clone of it into the
// cell one unit right of and below the cursor. A refused drop changes nothing; a fire-alarm
// block is dropped only once its device dialog is accepted. Binding a pin to
// a variable places the variable's register beside the block (AddRegister).

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "core/elements/izm_screen_editor.h"
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QFontMetrics>

#include <mutex>

using namespace zm_diagram_mouse;

namespace {

// The last steps of every drop: the placing ends, the clone joins its list selected, the host
// adds its tree element and the diagram is drawn anew.
template <class List, class Element>
void appendDropped(ZMDiagramWidget* widget, List* list, Element* clone)
{
    // The clone must be finished before this call: the placing that held the original ends here.
    // The gesture and the old selection are cleared before the clone is added, so it ends up as
    // the selected element.
    widget->doPressEscape();
    widget->UnselectAll(false);
    list->Add(widget->GetDiagramGUID(), clone, true, false);
    widget->GetDiagram()->AddElement(list, clone);
    clone->SetModified();
    widget->RecalcDiagram(qzm::rfNone, true);
}

// The font the diagram draws block data with. BeginAddFBD measures the new block with it, so the
// ghost gets the size that font requires.
QFont blockFont(IZMDiagramHost* host)
{
    QFont font(host->GetFBDDataFontFamily());
    font.setPointSize(std::max(1, host->GetFBDFontHeight()));
    return font;
}

} // namespace

// Starts a placing; the element joins the list only at the release. The type of the list decides
// what is made and how value is read: text for a header or comment, a number for a bookmark, block
// settings for a block, and nothing for a breakpoint.
void ZMDiagramWidget::AddElement(IZMDiagramElement* list, QVariant value, QVariant)
{
    doPressEscape();
    setFocus();
    // An earlier gesture has been ended by now, even when nothing new is started.
    if (m_pDiagram->IsOff())
        return;
    if (dynamic_cast<CZMHeadersList*>(list))
        BeginAddHeader(list, value.toString());
    else if (dynamic_cast<CZMBookmarksList*>(list))
        BeginAddBookmark(list, value.toInt());
    else if (dynamic_cast<CZMCommentsList*>(list))
        BeginAddComment(list, value.toString());
    else if (dynamic_cast<CZMBreakpointsList*>(list))
        BeginAddBreakpoint(list);
    else if (dynamic_cast<CZMFBDsList*>(list))
        BeginAddFBD(list, value, false);
    else
        doPressEscape();
}

// The palette variant: only blocks can be dragged in. Unlike AddElement it does not move the
// keyboard focus when it starts; EndAddElement sets it once a drop has been handled.
void ZMDiagramWidget::AddDragElement(IZMDiagramElement* list, QVariant value, QVariant)
{
    doPressEscape();
    if (m_pDiagram->IsOff())
        return;
    if (dynamic_cast<CZMFBDsList*>(list))
        BeginAddFBD(list, value, true);
    else
        doPressEscape();
}

// The common start of every placing. The offset is the distance from the ghost's position to the
// cursor, and the margins tell how far inside the view the cursor must come before scrolling
// begins. The target, the detached element and the ghost stay in m_AddSettings for doAddingElement
// and the Add methods, and AddingElement is set last, when all of them are there.
bool ZMDiagramWidget::beginPlacing(IZMDiagramElement* list, IZMDiagramElement* element,
                                   QGraphicsItem* ghost, QSizeF margins, QPointF offset,
                                   bool paletteDrag)
{
    ghost->setPos(cursorScenePos() - offset);
    m_pScene->addItem(ghost);
    m_AddSettings.target = list;
    m_AddSettings.element = element;
    m_AddSettings.graphicsItem = ghost;
    m_AddSettings.marginX = margins.width();
    m_AddSettings.marginY = margins.height();
    m_AddSettings.offsetX = offset.x();
    m_AddSettings.offsetY = offset.y();
    m_AddSettings.outside = true;
    // A view that is not interactive passes no mouse events to its items, so the elements under
    // the cursor do not react while the widget steers the ghost.
    m_pView->setInteractive(false);
    m_bFirstMove = !paletteDrag;
    m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // The grab sends the moves and the release of a palette drag to this viewport wherever the
    // cursor is. Without a palette drag, the cursor is overridden instead and starts as forbidden.
    if (paletteDrag) {
        m_pView->viewport()->setCursor(PlusCursor());
        m_pView->viewport()->grabMouse(PlusCursor());
    } else {
        SetOverrideCursor(ForbiddenCursor());
        m_pView->viewport()->setCursor(ForbiddenCursor());
    }
    m_EditMode = AddingElement;
    return true;
}

// The list must be a headers list; the cast is not tested here because AddElement has already
// chosen by type. The header starts in cell 0, 0 and gets its real cell in AddHeader.
void ZMDiagramWidget::BeginAddHeader(IZMDiagramElement* list, QString text)
{
    auto* headers = dynamic_cast<CZMHeadersList*>(list);
    auto* header = new CZMHeader(headers->GetQParent(), nullptr,
                                 Zm::CZMHeaderSettings(text.toStdString(), 0, 0));
    auto* ghost = new ZMDiagramHeaderItem(m_pView, GetGrid(), header, {kItemAdding});
    header->SetGraphicsItem(m_DiagramGUID, ghost);
    const QRectF r = ghost->boundingRect();
    beginPlacing(list, header, ghost, {r.width() / 2 + 1, r.height() / 2 + 1}, {0, 0}, false);
}

void ZMDiagramWidget::BeginAddBookmark(IZMDiagramElement* list, int number)
{
    auto* bookmarks = dynamic_cast<CZMBookmarksList*>(list);
    auto* bookmark =
        new CZMBookmark(bookmarks->GetQParent(), nullptr, Zm::CZMBookmarkSettings(number, 0, 0));
    const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
    auto* ghost = new ZMDiagramBookmarkItem(icon, m_pView, GetGrid(), bookmark, {kItemAdding});
    bookmark->SetGraphicsItem(m_DiagramGUID, ghost);
    // Keeps the cursor 14 units right of and 16 below the picture's corner: with the cursor at
    // 100, 100 the ghost stands at 86, 84.
    beginPlacing(list, bookmark, ghost, icon.size(), {14, 16}, false);
}

void ZMDiagramWidget::BeginAddComment(IZMDiagramElement* list, QString text)
{
    auto* comments = dynamic_cast<CZMCommentsList*>(list);
    auto* comment =
        new CZMComment(comments->GetQParent(), nullptr, Zm::CZMCommentSettings(text.toStdString()));
    const QPixmap icon(QStringLiteral(":/FBDEditor/comment.png"));
    auto* ghost = new ZMDiagramCommentItem(icon, m_pView, GetGrid(), comment, {kItemAdding});
    comment->SetGraphicsItem(m_DiagramGUID, ghost);
    // An offset of the full picture height puts the bottom left corner at the cursor, the point
    // from which AddComment works out the stored offsets.
    beginPlacing(list, comment, ghost, icon.size(), {0, double(icon.height())}, false);
}

void ZMDiagramWidget::BeginAddBreakpoint(IZMDiagramElement* list)
{
    auto* breakpoints = dynamic_cast<CZMBreakpointsList*>(list);
    auto* breakpoint =
        new CZMBreakpoint(breakpoints->GetQParent(), nullptr, Zm::CZMBreakpointSettings());
    const QPixmap icon(QStringLiteral(":/FBDEditor/breakpoint.png"));
    auto* ghost = new ZMDiagramBreakpointItem(icon, m_pView, GetGrid(), breakpoint, {kItemAdding});
    breakpoint->SetGraphicsItem(m_DiagramGUID, ghost);
    // Starts at 24, the distance for a refused cell; doAddingElement changes it as soon as the
    // cursor finds a cell that fits.
    beginPlacing(list, breakpoint, ghost, icon.size(), {24, 24}, false);
}

// A value that does not hold block settings leaves the default ones in place. If the list cannot
// create a block from them, the method returns before any ghost or gesture exists.
void ZMDiagramWidget::BeginAddFBD(IZMDiagramElement* list, QVariant& value, bool paletteDrag)
{
    auto* blocks = dynamic_cast<CZMFBDsList*>(list);
    Zm::CZMFBDSettings settings;
    if (value.canConvert<Zm::CZMFBDSettings>())
        settings = value.value<Zm::CZMFBDSettings>();
    int error = 0;
    CZMFBD* block = blocks->CreateFBD(settings, false, false, error);
    if (!block)
        return;
    // The entries are rebuilt before the size is calculated, and the size is read only after that;
    // the ghost and its offset both depend on it.
    block->RemoveAllEntries();
    block->Init(*block);
    block->RecalcFBDSize(QFontMetrics(blockFont(m_pDiagram)));
    long w = 0, h = 0;
    block->GetFBDSize(w, h);
    const QRectF bounds = GetGrid()->GetFBDBoundingRect(double(w), double(h));
    auto* ghost = new ZMDiagramFBDItem(m_pView, GetGrid(), block, bounds.width(), bounds.height(),
                                       double(w), double(h), 0, {kItemAdding});
    block->SetGraphicsItem(m_DiagramGUID, ghost);
    // Half of the width the bounds have beyond the block goes to the left of the cursor: bounds of
    // 120 around a block of 100 give an offset of 10.
    beginPlacing(list, block, ghost, {32, 32}, {(bounds.width() - double(w)) / 2, 0}, paletteDrag);
}

// A breakpoint needs a block or a register in the cell and fewer than three breakpoints there
// already. The hover and the drop both ask here.
bool ZMDiagramWidget::breakpointFits(Zm::int32_t column, Zm::int32_t row) const
{
    const unsigned long key = ZMCellKey(column, row);
    IZMDiagramElement* block = m_FBDsMap.value(key, nullptr);
    auto* reg = dynamic_cast<CZMRegister*>(m_RegistersMap.value(key, nullptr));
    if (!block && !reg)
        return false;
    if (m_BreakpointsMap.value(key).size() >= 3)
        return false;
    // The data type matters only when a register is in the cell; a block on its own passes.
    return !reg || reg->GetRegisterDataType() == zmdtValue;
}

// Answers each mouse move with cursor, ghost and scrolling. The verdict is only a hint: it is
// taken at the cursor itself, while the drop looks one unit further right and down, so the Add
// methods check the cell again.
void ZMDiagramWidget::doAddingElement(Qt::MouseButtons, QPointF mpos, QRectF mrect)
{
    IZMDiagramElement* target = m_AddSettings.target;
    bool accepted = false;
    if (mrect.contains(mpos) && visibleSceneRect().contains(mpos)) {
        Zm::int32_t c = 0, r = 0;
        // A comment needs no free cell and is accepted before any cell is looked up; AddComment
        // still wants the point to lie in the grid.
        if (dynamic_cast<CZMCommentsList*>(target))
            accepted = true;
        else if (!CellAt(GetGrid(), mpos, c, r))
            accepted = false;
        else if (dynamic_cast<CZMHeadersList*>(target))
            accepted = !HeaderAt(c, r);
        else if (dynamic_cast<CZMBookmarksList*>(target))
            accepted = m_BookmarksMap.value(ZMCellKey(c, r)).isEmpty();
        else if (dynamic_cast<CZMFBDsList*>(target))
            accepted = !FBDAt(c, r) && !RegisterAt(c, r);
        else if (dynamic_cast<CZMBreakpointsList*>(target)) {
            accepted = breakpointFits(c, r);
            // The ghost moves closer to the cursor over a cell that fits. This must come before
            // setPos below, which uses the new offset in the same move.
            m_AddSettings.offsetX = m_AddSettings.offsetY = accepted ? 16 : 24;
        }
    }
    const QCursor& cursor = accepted ? PlusCursor() : ForbiddenCursor();
    // The cursors are made once, so their pixmap keys tell the pictures apart. Comparing them
    // limits the new grab to the moves where the verdict changes; the grab is repeated because it
    // carries a cursor of its own.
    if (m_pView->viewport()->cursor().pixmap().cacheKey() != cursor.pixmap().cacheKey()) {
        m_pView->viewport()->setCursor(cursor);
        m_pView->viewport()->grabMouse(cursor);
    }
    // Scrolling is held back until the cursor has been inside the margins once, since a placing
    // may begin outside the view. Margins of 32 in a visible area of 640 by 480 leave 32 to 608
    // across and 32 to 448 down.
    if (m_AddSettings.outside) {
        const QRectF inner =
            visibleSceneRect().adjusted(m_AddSettings.marginX, m_AddSettings.marginY,
                                        -m_AddSettings.marginX, -m_AddSettings.marginY);
        if (inner.contains(mpos))
            m_AddSettings.outside = false;
    }
    if (m_AddSettings.graphicsItem)
        m_AddSettings.graphicsItem->setPos(mpos -
                                           QPointF(m_AddSettings.offsetX, m_AddSettings.offsetY));
    if (!m_AddSettings.outside)
        EnsureVisible(QRectF(mpos - QPointF(16, 16), QSizeF(32, 32)), 1, 1);
}

// Hands the drop to the method for the target list. Those methods report nothing back: a refusal
// is simply an early return.
void ZMDiagramWidget::EndAddElement(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    IZMDiagramElement* target = m_AddSettings.target;
    if (!target || !mrect.contains(mpos) || !visibleSceneRect().contains(mpos)) {
        doPressEscape();
        return;
    }
    if (dynamic_cast<CZMHeadersList*>(target))
        AddHeader(button, mpos, mrect);
    else if (dynamic_cast<CZMBookmarksList*>(target))
        AddBookmark(button, mpos, mrect);
    else if (dynamic_cast<CZMCommentsList*>(target))
        AddComment(button, mpos, mrect);
    else if (dynamic_cast<CZMBreakpointsList*>(target))
        AddBreakpoint(button, mpos, mrect);
    else if (dynamic_cast<CZMFBDsList*>(target))
        AddFBD(button, mpos, mrect);
    // Ends the gesture for the drops that were refused. After an accepted one it runs a second
    // time, so doPressEscape has to cope with nothing being placed.
    doPressEscape();
    setFocus();
}

void ZMDiagramWidget::AddHeader(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMHeadersList*>(m_AddSettings.target);
    auto* placed = dynamic_cast<CZMHeader*>(m_AddSettings.element);
    // The order of the tests counts: CellAt fills c and r before HeaderAt reads them. All of them
    // come before the change is recorded, so a refused drop leaves no step behind.
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(GetGrid(), mpos + QPointF(1, 1), c, r) || HeaderAt(c, r))
        return;
    RecordDiagramChange(tr("Add header"));
    CZMHeader* clone = placed->Clone(list->GetQParent(), list);
    // The settings are read back from the clone, given the cell and written again, so the text
    // survives.
    Zm::CZMHeaderSettings settings;
    clone->GetHeaderSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    clone->SetHeaderSettings(settings);
    appendDropped(this, list, clone);
}

void ZMDiagramWidget::AddBookmark(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMBookmarksList*>(m_AddSettings.target);
    auto* placed = dynamic_cast<CZMBookmark*>(m_AddSettings.element);
    // Only another bookmark blocks the cell; a header, block or register with the same indexes
    // does not matter.
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(GetGrid(), mpos + QPointF(1, 1), c, r) ||
        !m_BookmarksMap.value(ZMCellKey(c, r)).isEmpty())
        return;
    RecordDiagramChange(tr("Add bookmark"));
    CZMBookmark* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMBookmarkSettings settings;
    clone->GetBookmarkSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    clone->SetBookmarkSettings(settings);
    // Bookmark numbers are unique in a diagram: one placed again leaves its former cell.
    for (long i = 0; i < list->GetCount(); ++i) {
        // The clone joins the list only in appendDropped, so a match found here is the earlier
        // bookmark and not the new one.
        CZMBookmark* old = list->Get(i);
        Zm::CZMBookmarkSettings o;
        old->GetBookmarkSettings(o);
        if (o.number != settings.number)
            continue;
        // The list takes the item out of the scene; the item is the widget's to delete.
        QGraphicsItem* drawn = old->GetGraphicsItem(m_DiagramGUID);
        // The tree entry is removed while the bookmark still exists; the list deletes it
        // afterwards.
        m_pDiagram->RemoveElement(list, old);
        list->DeleteOne(m_DiagramGUID, old, m_pScene, true);
        delete drawn;
        // One match is all there can be, and the count has just changed, so the loop must not go
        // on.
        break;
    }
    appendDropped(this, list, clone);
}

void ZMDiagramWidget::AddComment(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMCommentsList*>(m_AddSettings.target);
    auto* placed = dynamic_cast<CZMComment*>(m_AddSettings.element);
    ZMDiagramGrid* grid = GetGrid();
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(grid, mpos + QPointF(1, 1), c, r))
        return;
    RecordDiagramChange(tr("Add comment"));
    CZMComment* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMCommentSettings settings;
    clone->GetCommentSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    const auto x = std::size_t(c), y = std::size_t(r);
    // Offsets in thousandths of the cell, measured from the cursor. In a cell from x 200, 100
    // wide, a drop at 250 stores 500. The cell is taken one unit further right, so a drop at 199.5
    // falls into that same cell and stores -5.
    settings.offset_x = (mpos.x() - grid->GetX(x)) / grid->GetWidthX(x) * 1000;
    // Down is negative: a drop at y 130 in a cell that starts at 100 and is 60 high stores -500.
    settings.offset_y = -((mpos.y() - grid->GetY(y)) / grid->GetWidthY(y) * 1000);
    clone->SetCommentSettings(settings);
    appendDropped(this, list, clone);
}

// Follows the steps of appendDropped but writes them out, because the list may only grow under
// BreakpointCS. The lock covers just the Add; ending the gesture, the tree entry and the
// recalculation stay outside it.
void ZMDiagramWidget::AddBreakpoint(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMBreakpointsList*>(m_AddSettings.target);
    auto* placed = dynamic_cast<CZMBreakpoint*>(m_AddSettings.element);
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(GetGrid(), mpos + QPointF(1, 1), c, r) || !breakpointFits(c, r))
        return;
    RecordDiagramChange(tr("Add breakpoint"));
    CZMBreakpoint* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMBreakpointSettings settings;
    clone->GetBreakpointSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    clone->SetBreakpointSettings(settings);
    // The simulation reads the breakpoint list while it holds this lock.
    doPressEscape();
    UnselectAll(false);
    {
        std::lock_guard guard(qzm::breakpoint_lock::BreakpointCS);
        list->Add(m_DiagramGUID, clone, true, false);
    }
    m_pDiagram->AddElement(list, clone);
    clone->SetModified();
    RecalcDiagram(qzm::rfNone, true);
}

// The cell is checked before the device dialog opens, so nobody fills in a dialog for a place that
// cannot take the block.
void ZMDiagramWidget::AddFBD(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMFBDsList*>(m_AddSettings.target);
    auto* placed = dynamic_cast<CZMFBD*>(m_AddSettings.element);
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(GetGrid(), mpos + QPointF(1, 1), c, r) || FBDAt(c, r) || RegisterAt(c, r))
        return;
    // A fire-alarm block is bound to its device first; a cancelled dialog places nothing.
    zm_ide::FireAlarmBlockData device;
    const bool fireAlarm =
        zm_ide::IsFireAlarmBlockTag(QString::fromStdString(placed->GetSpecialParams()));
    // The gesture may end while the dialog is open. The stored element is therefore compared with
    // placed before placed is used again, as it may no longer exist; the address is compared, not
    // followed.
    if (fireAlarm && (!runFireAlarmDialog(placed, device) || m_AddSettings.element != placed))
        return;
    // Only the added member is moved out; the ids and the notifier number are still read from
    // device below.
    recordFireAlarmChange(tr("Add block"), std::move(device.added));
    CZMFBD* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMFBDSettings settings;
    clone->GetFBDSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    // Other blocks keep the special ids and the notifier number that came with their settings.
    if (fireAlarm) {
        settings.special_id = device.ids;
        settings.notifier_number = device.notifierNumber;
    }
    clone->SetFBDSettings(settings);
    list->SetModified();
    appendDropped(this, list, clone);
}

// A pin already linked to a register has that register renamed; otherwise a new register is placed
// in the neighbouring column and linked to the pin. Nothing is recorded or changed when the pin is
// missing, the column lies outside the grid or the column is full.
void ZMDiagramWidget::AddRegister(CZMDirection dir, CZMDataDimension dim,
                                  const QString& initialValue, long FBDIndex, long EntryIndex,
                                  QString name)
{
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    CZMFBD* block = blocks ? blocks->Get(FBDIndex) : nullptr;
    CZMEntry* pin = block ? block->GetEntry(dir, EntryIndex) : nullptr;
    if (!pin || !registers)
        return;
    const CZMLinkType link = pin->GetEntryLinkType();
    // Both the link type and the pointer must name a register. The register is then changed in
    // place, keeping its cell and link; dim and initialValue play no part.
    if ((link == CZMLinkType::RegisterIn || link == CZMLinkType::RegisterOut) &&
        pin->GetLinkToRegister()) {
        RecordDiagramChange(tr("Rename variable"));
        CZMRegister* reg = pin->GetLinkToRegister();
        Zm::CZMRegisterSettings settings;
        reg->GetRegisterSettings(settings);
        settings.title = name.toStdString();
        reg->SetRegisterSettings(settings);
        reg->SetModified();
        RecalcDiagram(qzm::rfNone, true);
        return;
    }
    Zm::CZMFBDSettings b;
    block->GetFBDSettings(b);
    // An input takes the column on the left, an output the one on the right. Columns run from 0 to
    // 199, so an input of a block in column 0 gives -1 and nothing is placed.
    const Zm::int32_t column = dir == tdIN ? b.index_x - 1 : b.index_x + 1;
    if (column < 0 || column > 199)
        return;
    Zm::int32_t row = -1;
    const auto freeCell = [&](Zm::int32_t y) {
        return !FBDAt(column, y) && !RegisterAt(column, y);
    };
    // The block's own row is tried first, then the rows below it down to 199, then those above it
    // up to 0. With the block in row 5 and the cells of rows 5 and 6 taken, row 7 is chosen even
    // if row 4 is free. The test for row < 0 ends both loops at the first hit.
    if (freeCell(b.index_y))
        row = b.index_y;
    for (Zm::int32_t y = b.index_y + 1; row < 0 && y <= 199; ++y)
        if (freeCell(y))
            row = y;
    for (Zm::int32_t y = b.index_y - 1; row < 0 && y >= 0; --y)
        if (freeCell(y))
            row = y;
    if (row < 0)
        return;
    RecordDiagramChange(tr("Bind variable"));
    Zm::CZMRegisterSettings settings(CZMLinkType::RWDriver);
    settings.title = name.toStdString();
    settings.index_x = column;
    settings.index_y = row;
    settings.direction = dir;
    settings.RegisterConstant = CZMData(dim, zmdtValue, initialValue.toDouble());
    UnselectAll(false);
    auto* reg = new CZMRegister(registers->GetQParent(), registers, settings);
    *reg->Data() = CZMData(dim, zmdtValue, 0);
    reg->SetRegisterDirection(dir);
    registers->Add(m_DiagramGUID, reg, true, true);
    m_pDiagram->AddElement(registers, reg);
    // The link names the register by its index in the list, so the register has to be added before
    // this call; _IndexOf could not find it earlier.
    pin->SetLink(reg, dir == tdIN ? CZMLinkType::RegisterIn : CZMLinkType::RegisterOut,
                 int(registers->_IndexOf(reg)), 0);
    reg->SetModified();
    RecalcDiagram(qzm::rfNone, true);
}
