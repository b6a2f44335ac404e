// Deleting diagram elements: the selection (with the links that end at deleted blocks and
// registers, the unselected registers wired to deleted blocks and the breakpoints of deleted
// blocks), all breakpoints and all bookmarks. Each removal tells the host first, which drops the
// element's project-tree element, then takes the element out of its list. A deletion of the
// selection is one step of the undo stack.
//
// The scene is emptied before anything is deleted: a drawn link reads its register when it is
// deleted, and the layout pass that follows draws the diagram anew. Breakpoints are taken off
// their lists and their targets under the breakpoint lock, which the simulation holds while it
// reads them.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include "zm_common/zm_assert.h"

#include <QCoreApplication>

#include <mutex>

namespace {

// The pins of a block, inputs first.
template <class F> void forEachPin(CZMFBD* block, F f)
{
    for (CZMDirection side : {tdIN, tdOUT}) {
        CZMEntriesList* pins = block->GetEntriesList(side);
        for (long i = 0; i < pins->GetCount(); ++i)
            f(pins->GetEntry(i));
    }
}

// The host drops the tree element, then the list deletes the element; an item still drawing it
// leaves the scene and is deleted with it.
template <class List, class Item>
void removeElement(IZMDiagramHost* host, const QString& view, List* list, Item* element,
                   QGraphicsScene* scene = nullptr)
{
    QGraphicsItem* item = element->GetGraphicsItem(view);
    host->RemoveElement(list, element);
    list->DeleteOne(view, element, scene, false);
    if (item && scene)
        delete item;
}

template <class List> void removeSelected(IZMDiagramHost* host, const QString& view, List* list)
{
    ZM_ASSERT(list != nullptr);
    for (long i = list->GetCount() - 1; i >= 0; --i)
        if (auto* element = list->Get(i); element->IsSelected(view))
            removeElement(host, view, list, element);
}

} // namespace

void ZMDiagramWidget::forgetBreakpoints(QObject* target)
{
    // The simulation reads the breakpoints and their targets under this lock.
    std::lock_guard lock(qzm::breakpoint_lock::BreakpointCS);
    std::vector<CZMBreakpoint*> own;
    auto* block = dynamic_cast<CZMFBD*>(target);
    auto* reg = dynamic_cast<CZMRegister*>(target);
    if (block)
        block->GetBreakpoints(own);
    else if (reg)
        own = reg->GetBreakpoints();
    for (CZMBreakpoint* breakpoint : own)
        if (breakpoint->GetBreakpointTarget() == target)
            breakpoint->SetBreakpointTarget(nullptr);
    if (block)
        block->ClearBreakpoints();
    else if (reg)
        reg->ClearBreakpoints();
}

void ZMDiagramWidget::DeleteSelected(bool)
{
    doPressEscape();
    if (m_bRun || m_pScene->SelectedItems(false).isEmpty())
        return;
    RecordDiagramChange(QCoreApplication::translate("ZMDiagramWidget", "Delete"),
                        [this] { return deleteSelectedSteps(); });
}

bool ZMDiagramWidget::deleteSelectedSteps()
{
    ZM_ASSERT(m_pDiagram->GetRegistersList() && m_pDiagram->GetFBDsList());
    // What the scene shows as selected is read before its items go.
    QList<CZMEntry*> linkPins;
    for (ZMDiagramLinkItem* link : m_pScene->SelectedLinks())
        if (CZMEntry* pin = std::get<1>(link->GetParams()); pin && !linkPins.contains(pin))
            linkPins.append(pin);
    QList<CZMRegister*> wired;
    GetRegistersThatHasLinks(wired);
    forgetItems();
    m_pScene->clear();
    // A selected link of a block that goes is cleared with it; the pins are still alive here.
    DeleteSelectedLinks(linkPins);
    DeleteSelectedRegisters();
    DeleteRegistersThatHasLinks(wired);
    DeleteSelectedFBDs();
    DeleteSelectedHeaders();
    DeleteSelectedBookmarks();
    DeleteSelectedBreakpoints();
    DeleteSelectedComments();
    UpdateLinks();
    RecalcDiagram(qzm::rfNone, true);
    UpdateSelectedInfo(m_DiagramGUID, false);
    m_pDiagram->SetModified();
    return true;
}

void ZMDiagramWidget::GetRegistersThatHasLinks(QList<CZMRegister*>& out)
{
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    for (long r = 0; r < registers->GetCount(); ++r) {
        CZMRegister* reg = registers->Get(r);
        if (reg->IsSelected(m_DiagramGUID))
            continue;
        for (long b = 0; b < blocks->GetCount() && !out.contains(reg); ++b) {
            CZMFBD* block = blocks->Get(b);
            ZM_ASSERT(block != nullptr);
            if (!block->IsSelected(m_DiagramGUID))
                continue;
            forEachPin(block, [&](CZMEntry* pin) {
                if (pin->GetLinkToRegister() == reg && !out.contains(reg))
                    out.append(reg);
            });
        }
    }
}

void ZMDiagramWidget::DeleteLinksOnRegister(CZMRegister* reg)
{
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    for (long b = 0; b < blocks->GetCount(); ++b)
        forEachPin(blocks->Get(b), [&](CZMEntry* pin) {
            if (pin->GetLinkToRegister() == reg)
                pin->ClearLink();
        });
}

void ZMDiagramWidget::DeleteLinksOnFBD(CZMFBD* block)
{
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    forEachPin(block, [&](CZMEntry* own) {
        for (long b = 0; b < blocks->GetCount(); ++b) {
            CZMFBD* other = blocks->Get(b);
            if (other == block)
                continue;
            forEachPin(other, [&](CZMEntry* pin) {
                if (pin->GetLinkToEntry() == own)
                    pin->ClearLink();
            });
        }
    });
}

void ZMDiagramWidget::DeleteSelectedRegisters()
{
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    for (long r = registers->GetCount() - 1; r >= 0; --r)
        if (CZMRegister* reg = registers->Get(r); reg->IsSelected(m_DiagramGUID)) {
            DeleteLinksOnRegister(reg);
            forgetBreakpoints(reg);
            removeElement(m_pDiagram, m_DiagramGUID, registers, reg);
        }
}

void ZMDiagramWidget::DeleteRegistersThatHasLinks(QList<CZMRegister*>& registers)
{
    for (CZMRegister* reg : registers) {
        DeleteLinksOnRegister(reg);
        forgetBreakpoints(reg);
        removeElement(m_pDiagram, m_DiagramGUID, m_pDiagram->GetRegistersList(), reg);
    }
}

void ZMDiagramWidget::DeleteSelectedFBDs()
{
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    for (long b = 0; b < blocks->GetCount(); ++b) {
        CZMFBD* block = blocks->Get(b);
        if (!block->IsSelected(m_DiagramGUID))
            continue;
        // A block's breakpoints go with it.
        std::vector<CZMBreakpoint*> own;
        block->GetBreakpoints(own);
        for (CZMBreakpoint* breakpoint : own)
            breakpoint->Select(m_DiagramGUID, true);
    }
    for (long b = blocks->GetCount() - 1; b >= 0; --b) {
        CZMFBD* block = blocks->Get(b);
        if (!block->IsSelected(m_DiagramGUID))
            continue;
        DeleteLinksOnFBD(block);
        forEachPin(block, [](CZMEntry* pin) { pin->ClearLink(); });
        forgetBreakpoints(block);
        removeElement(m_pDiagram, m_DiagramGUID, blocks, block);
    }
}

void ZMDiagramWidget::DeleteSelectedLinks(const QList<CZMEntry*>& pins)
{
    for (CZMEntry* pin : pins) {
        pin->ClearLink();
        auto* block = dynamic_cast<CZMFBD*>(pin->GetParentFBD());
        ZM_ASSERT(block != nullptr && block->GetParentList() != nullptr);
        block->GetParentList()->SetModified();
    }
}

void ZMDiagramWidget::DeleteSelectedHeaders()
{
    removeSelected(m_pDiagram, m_DiagramGUID, m_pDiagram->GetHeadersList());
}

void ZMDiagramWidget::DeleteSelectedBookmarks()
{
    removeSelected(m_pDiagram, m_DiagramGUID, m_pDiagram->GetBookmarksList());
}

void ZMDiagramWidget::DeleteSelectedComments()
{
    removeSelected(m_pDiagram, m_DiagramGUID, m_pDiagram->GetCommentsList());
}

void ZMDiagramWidget::deleteBreakpointLocked(CZMBreakpoint* breakpoint)
{
    auto& stop = qzm::breakpoint_lock::StopByBreakpointSettings;
    {
        std::lock_guard guard(stop.mutex);
        if (stop.breakpoint == breakpoint)
            stop.breakpoint = nullptr;
    }
    // Its target must not list it until the next layout pass binds the targets again.
    QObject* target = breakpoint->GetBreakpointTarget();
    if (auto* block = dynamic_cast<CZMFBD*>(target))
        block->RemoveBreakpoint(breakpoint);
    else if (auto* reg = dynamic_cast<CZMRegister*>(target))
        reg->RemoveBreakpoint(breakpoint);
    removeElement(m_pDiagram, m_DiagramGUID, m_pDiagram->GetBreakpointsList(), breakpoint);
}

void ZMDiagramWidget::DeleteSelectedBreakpoints()
{
    CZMBreakpointsList* list = m_pDiagram->GetBreakpointsList();
    ZM_ASSERT(list != nullptr);
    std::lock_guard lock(qzm::breakpoint_lock::BreakpointCS);
    for (long i = list->GetCount() - 1; i >= 0; --i)
        if (CZMBreakpoint* breakpoint = list->Get(i); breakpoint->IsSelected(m_DiagramGUID))
            deleteBreakpointLocked(breakpoint);
}

void ZMDiagramWidget::DeleteAllBreakpoints()
{
    CZMBreakpointsList* list = m_pDiagram->GetBreakpointsList();
    ZM_ASSERT(list != nullptr);
    if (list->GetCount() == 0)
        return;
    RecordDiagramChange(QCoreApplication::translate("ZMDiagramWidget", "Delete All Breakpoints"),
                        [&] {
                            forgetItems();
                            m_pScene->clear();
                            std::lock_guard lock(qzm::breakpoint_lock::BreakpointCS);
                            for (long i = list->GetCount() - 1; i >= 0; --i)
                                deleteBreakpointLocked(list->Get(i));
                            RecalcDiagram(qzm::rfNone, true);
                            UpdateSelectedInfo(m_DiagramGUID, false);
                            m_pDiagram->SetModified();
                            return true;
                        });
}

void ZMDiagramWidget::DoDeleteAllBookmarks()
{
    CZMBookmarksList* list = m_pDiagram->GetBookmarksList();
    ZM_ASSERT(list != nullptr);
    if (list->GetCount() == 0)
        return;
    RecordDiagramChange(
        QCoreApplication::translate("ZMDiagramWidget", "Delete All Bookmarks"), [&] {
            for (long i = list->GetCount() - 1; i >= 0; --i)
                removeElement(m_pDiagram, m_DiagramGUID, list, list->Get(i), m_pScene);
            m_BookmarksMap.clear();
            std::unique_lock lock(m_DiagramBookmarksLock);
            m_DiagramBookmarksMap.clear();
            return true;
        });
}
