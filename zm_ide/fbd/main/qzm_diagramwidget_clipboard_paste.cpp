// The pasting mode: the ghosts of the clipboard's elements follow the mouse as a group, the
// cursor tells whether they may land, and the left-button release makes the elements in the cells
// under the cursor, the links among the pasted blocks and registers kept. Every target cell must
// lie inside the grid: a drop that would put an element outside it is refused and changes
// nothing. A paste is one step of the undo stack.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/zm_assert.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// The cast doubles as the test of kind: the result is null when the item is no diagram item or its
// element is of another class.
template <class Element> Element* elementOf(QGraphicsItem* item)
{
    auto* ghost = dynamic_cast<ZMDiagramBaseGraphicsItem*>(item);
    return ghost ? dynamic_cast<Element*>(ghost->getDiagramElement()) : nullptr;
}

// Valid cells run from 0 to MAX_CELLS - 1 on both axes. The sums of cursor cell and ghost offset
// can be negative, so they are tested as long before pasteTargetsFree narrows them to a cell key.
bool insideGrid(long x, long y)
{
    return x >= 0 && y >= 0 && x < long(MAX_CELLS) && y < long(MAX_CELLS);
}

void setCursorOf(QWidget* viewport, bool forbidden)
{
    // A pixmap cursor has a shape other than ArrowCursor, so the arrow is set again after the
    // forbidden cursor but not on every mouse move.
    if (forbidden)
        viewport->setCursor(QCursor(QPixmap(QStringLiteral(":/Cursors/disable_cursor.png")), 8, 6));
    else if (viewport->cursor().shape() != Qt::ArrowCursor)
        viewport->setCursor(Qt::ArrowCursor);
}

// A copy of a header or comment ghost appended to its list, standing in the cell.
template <class Element, class List, class Record>
Element* copyInto(Element* ghost, List* list, const QString& view, QPoint cell,
                  void (Element::*get)(Record&) const, void (Element::*set)(const Record&))
{
    // The list gets a clone because createPasted releases the ghost's element right afterwards.
    // Starting from the clone's own record and replacing just the two indexes keeps its other
    // settings.
    Element* copy = ghost->Clone(list->GetQParent(), list);
    ZM_ASSERT(copy != nullptr);
    Record record;
    (copy->*get)(record);
    record.index_x = cell.x();
    record.index_y = cell.y();
    (copy->*set)(record);
    list->Add(view, copy, true, true);
    return copy;
}

// The pins' link indexes counted the copied set; the copies come after n blocks and r
// registers.
void shiftLinks(CZMFBD* block, long n, long r)
{
    for (CZMDirection side : {tdIN, tdOUT}) {
        CZMEntriesList* pins = block->GetEntriesList(side);
        for (long i = 0; i < pins->GetCount(); ++i) {
            Zm::CZMEntrySettings p;
            pins->GetEntry(i)->GetEntrySettings(p);
            // index_0 counts blocks for FBDOut and registers for the three register kinds. With n
            // = 5 and r = 2, a pin linked to block 1 of the copied set ends at 6, and one linked
            // to register 0 ends at 2. Other link kinds keep their index.
            if (p.EntryLinkType == CZMLinkType::FBDOut)
                p.index_0 += Zm::int32_t(n);
            else if (p.EntryLinkType == CZMLinkType::RegisterIn ||
                     p.EntryLinkType == CZMLinkType::RegisterOut ||
                     p.EntryLinkType == CZMLinkType::RegisterInOut)
                p.index_0 += Zm::int32_t(r);
            // The shift was made in a local record and reaches the pin only through this call.
            pins->GetEntry(i)->SetEntrySettings(p);
        }
    }
}

// The element made of one ghost in the cell, with its list; none for bookmarks and breakpoints.
std::pair<IZMDiagramElement*, IZMDiagramElement*> pasteOne(IZMDiagramHost* host,
                                                           const QString& view,
                                                           IZMDiagramElement* ghost, QPoint cell,
                                                           long n, long r)
{
    if (auto* reg = dynamic_cast<CZMRegister*>(ghost)) {
        CZMRegistersList* list = host->GetRegistersList();
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        record.index_x = cell.x();
        record.index_y = cell.y();
        CZMRegister* copy = reg->Clone(list->GetQParent(), list, record);
        list->Add(view, copy, true, true);
        return {list, copy};
    }
    if (auto* block = dynamic_cast<CZMFBD*>(ghost)) {
        CZMFBDsList* list = host->GetFBDsList();
        CZMFBD* copy = block->Clone(list->GetQParent(), list);
        ZM_ASSERT(copy != nullptr);
        Zm::CZMFBDSettings record;
        copy->GetFBDSettings(record);
        record.index_x = cell.x();
        record.index_y = cell.y();
        copy->SetFBDSettings(record);
        // The shift must run exactly once for each copy: a second one would move the links another
        // n blocks or r registers on.
        shiftLinks(copy, n, r);
        list->Add(view, copy, true, true);
        return {list, copy};
    }
    if (auto* header = dynamic_cast<CZMHeader*>(ghost))
        return {host->GetHeadersList(),
                copyInto(header, host->GetHeadersList(), view, cell, &CZMHeader::GetHeaderSettings,
                         &CZMHeader::SetHeaderSettings)};
    if (auto* comment = dynamic_cast<CZMComment*>(ghost))
        return {host->GetCommentsList(),
                copyInto(comment, host->GetCommentsList(), view, cell,
                         &CZMComment::GetCommentSettings, &CZMComment::SetCommentSettings)};
    return {nullptr, nullptr};
}

} // namespace

// Tests the whole group with the cursor in cell (x, y); one refused ghost refuses the paste. With
// the cursor in (4, 3), a ghost with the offset (-1, 2) is tested at (3, 5). Comments and
// breakpoints have no occupancy test.
bool ZMDiagramWidget::pasteTargetsFree(long x, long y, bool drop) const
{
    QSet<unsigned long> headers, bookmarks, blocks;
    for (const pasteSettings::pasteItem& entry : m_PasteSettings.items) {
        const long tx = x + entry.cellOffset.x(), ty = y + entry.cellOffset.y();
        const bool bookmark = elementOf<CZMBookmark>(entry.item) != nullptr;
        // Bookmarks and breakpoints are not made; every element that is must land in the grid.
        if (!insideGrid(tx, ty)) {
            if (bookmark || elementOf<CZMBreakpoint>(entry.item))
                continue;
            return false;
        }
        const unsigned long key = ZMCellKey(Zm::int32_t(tx), Zm::int32_t(ty));
        // The maps hold what the diagram already has, while the local sets hold the cells claimed
        // by earlier ghosts of the group, so that two headers of one paste cannot land together
        // either.
        if (dynamic_cast<ZMDiagramHeaderItem*>(entry.item)) {
            if (m_HeadersMap.contains(key) || headers.contains(key))
                return false;
            headers.insert(key);
        } else if (bookmark) {
            if (m_BookmarksMap.contains(key) || bookmarks.contains(key))
                return false;
            bookmarks.insert(key);
        } else if (dynamic_cast<ZMDiagramFBDItem*>(entry.item)) {
            // A register already in the cell refuses a block only with drop set: while the mouse
            // moves, the cursor does not forbid such a cell, but the release there cancels the
            // paste.
            if (m_FBDsMap.contains(key) || blocks.contains(key) ||
                (drop && m_RegistersMap.contains(key)))
                return false;
            blocks.insert(key);
        } else if (dynamic_cast<ZMDiagramRegisterItem*>(entry.item)) {
            // Registers are not tested against other registers, so several may share a cell; only
            // a block keeps them out.
            if (m_FBDsMap.contains(key) || blocks.contains(key))
                return false;
        }
    }
    return true;
}

// Handles a mouse move of the pasting mode. A move with any button held cancels the paste.
void ZMDiagramWidget::doPastingElements(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect)
{
    if (buttons != Qt::NoButton) {
        doPressEscape();
        return;
    }
    // While this flag is set the view does not scroll after the mouse. It is cleared once the
    // mouse is at least 32 units inside the visible part: with 0 to 800 visible, between 32 and
    // 768.
    if (m_PasteSettings.outside) {
        QWidget* viewport = m_pView->viewport();
        const QRectF visible(m_pView->mapToScene(QPoint(0, 0)),
                             m_pView->mapToScene(QPoint(viewport->width(), viewport->height())));
        if (visible.adjusted(32, 32, -32, -32).contains(mpos))
            m_PasteSettings.outside = false;
    }
    for (const pasteSettings::pasteItem& entry : m_PasteSettings.items)
        entry.item->setPos(mpos + entry.itemOffset);
    m_bFirstMove = false;
    if (!m_PasteSettings.outside)
        m_pView->ensureVisible(QRectF(mpos.x() - 16, mpos.y() - 16, 32, 32), 1, 1);
    QWidget* viewport = m_pView->viewport();
    // One test point outside mrect is enough for the forbidden cursor, and endPastingElements
    // cancels on the same condition.
    for (const pasteSettings::pasteItem& entry : m_PasteSettings.items)
        if (!mrect.contains(entry.item->pos() + entry.testOffset)) {
            setCursorOf(viewport, true);
            return;
        }
    bool inside = false;
    const QPoint cell = GetGrid()->GetIndexXY(&mpos, &inside);
    if (!inside) {
        // Off the cells the arrow is shown, not the forbidden cursor, because a release there does
        // not end the paste.
        setCursorOf(viewport, false);
        return;
    }
    setCursorOf(viewport, !pasteTargetsFree(cell.x(), cell.y(), false));
}

// Ends in one of three ways: the paste is cancelled, it goes on because the mouse is over no cell,
// or createPasted runs as a recorded change.
void ZMDiagramWidget::endPastingElements(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    bool inRect = button == Qt::LeftButton && mrect.contains(mpos);
    // The ghosts still stand where the last mouse move put them; they are moved to the release
    // point only after all tests have passed.
    for (const pasteSettings::pasteItem& entry : m_PasteSettings.items)
        inRect = inRect && mrect.contains(entry.item->pos() + entry.testOffset);
    if (!inRect) {
        doPressEscape();
        return;
    }
    bool inside = false;
    const QPoint cell = GetGrid()->GetIndexXY(&mpos, &inside);
    if (!inside)
        return; // the paste goes on
    if (!pasteTargetsFree(cell.x(), cell.y(), true)) {
        doPressEscape();
        return;
    }
    for (const pasteSettings::pasteItem& entry : m_PasteSettings.items)
        entry.item->setPos(mpos + entry.itemOffset);
    const bool made = RecordDiagramChange(QCoreApplication::translate("ZMDiagramWidget", "Paste"),
                                          [&] { return createPasted(cell.x(), cell.y()); });
    // createPasted leaves the mode itself when it succeeds, so only the failed case has to be
    // ended here.
    if (!made)
        doPressEscape();
}

bool ZMDiagramWidget::createPasted(long x, long y)
{
    ZM_ASSERT(m_pDiagram->GetRegistersList() && m_pDiagram->GetFBDsList() &&
              m_pDiagram->GetHeadersList() && m_pDiagram->GetCommentsList());
    const QString& view = m_DiagramGUID;
    // Both counts are taken before the first copy is added. Read inside the loop they would grow
    // with each copy and shift the links of later blocks too far.
    const long n = m_pDiagram->GetFBDsList()->GetCount();
    const long r = m_pDiagram->GetRegistersList()->GetCount();
    QList<IZMDiagramElement*> created;
    const QList<pasteSettings::pasteItem> entries = m_PasteSettings.items;
    // The loop deletes the ghost items, so the member list is emptied first and keeps no pointers
    // to them when doPressEscape runs below.
    m_PasteSettings.items.clear();
    for (const pasteSettings::pasteItem& entry : entries) {
        auto* ghost = dynamic_cast<ZMDiagramBaseGraphicsItem*>(entry.item);
        ZM_ASSERT(ghost != nullptr && ghost->getDiagramElement() != nullptr);
        // The element is fetched while its item exists, cloned by pasteOne, and released only
        // after the item that refers to it is gone.
        IZMDiagramElement* element = ghost->getDiagramElement();
        const QPoint cell(int(x + entry.cellOffset.x()), int(y + entry.cellOffset.y()));
        const auto [list, copy] = pasteOne(m_pDiagram, view, element, cell, n, r);
        delete entry.item;
        element->Release();
        if (copy) {
            m_pDiagram->AddElement(list, copy);
            created.append(copy);
        }
    }
    // A group of bookmarks and breakpoints alone makes nothing; its ghosts are gone by now, and
    // the caller ends the mode.
    if (created.isEmpty())
        return false;
    UnselectAll(false);
    // Links are set up after the loop because a pin may refer to a block or register that was
    // added later than its own block.
    InitLinks();
    for (IZMDiagramElement* element : created)
        if (auto* selectable = dynamic_cast<IZMSelectInterface*>(element))
            selectable->Select(view, true);
    doPressEscape();
    RecalcDiagram(qzm::rfNone, true);
    UpdateSelectedInfo(view, false);
    return true;
}
