/*
 * Takes elements of one view out of the model lists, clearing what points at an element before the
 * element itself goes. Each deletion ends in remove(), which reports the element and then has its
 * list delete it. DeleteSelection() depends on its order: deleting blocks selects their
 * breakpoints, and the breakpoint pass after it collects them. WiredRegisters() reads the blocks'
 * selection, so its result has to be taken before DeleteSelection() runs.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_eraser.h"

#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include "zm_common/process/zm_assert.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <mutex>
#include <utility>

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

} // namespace

ZMDiagramEraser::ZMDiagramEraser(const ZMDiagramLists& lists, const QString& view, Removal removal)
    : m_Lists(lists), m_View(view), m_Removal(std::move(removal))
{
}

// The item pointer is fetched first because the element is not touched again after DeleteOne().
// Only a call with a scene deletes the item here. m_Removal must hold a callable: an empty
// std::function throws, before the list has changed.
template <class List, class Element>
void ZMDiagramEraser::remove(List* list, Element* element, QGraphicsScene* scene)
{
    QGraphicsItem* item = element->GetGraphicsItem(m_View);
    m_Removal(list, element);
    list->DeleteOne(m_View, element, scene, false);
    if (item && scene)
        delete item;
}

template <class List> void ZMDiagramEraser::removeSelected(List* list)
{
    ZM_ASSERT(list != nullptr);
    // Runs from the end so that a removal moves only elements already visited: taking out index 2
    // of 4 brings index 3 down to 2, and the walk goes on with 1.
    for (long i = list->GetCount() - 1; i >= 0; --i)
        if (auto* element = list->Get(i); element->IsSelected(m_View))
            remove(list, element);
}

// Gives each register at most once, in the order of the register list. Selected registers are left
// out because DeleteSelection() deletes those in its own loop.
QList<CZMRegister*> ZMDiagramEraser::WiredRegisters() const
{
    QList<CZMRegister*> out;
    CZMRegistersList* registers = m_Lists.registers;
    CZMFBDsList* blocks = m_Lists.blocks;
    for (long r = 0; r < registers->GetCount(); ++r) {
        CZMRegister* reg = registers->Get(r);
        if (reg->IsSelected(m_View))
            continue;
        // The test in the loop condition ends the block search once the register is found. The one
        // in the lambda is still needed for a second pin of the same block, as forEachPin() cannot
        // be left early.
        for (long b = 0; b < blocks->GetCount() && !out.contains(reg); ++b) {
            CZMFBD* block = blocks->Get(b);
            ZM_ASSERT(block != nullptr);
            if (!block->IsSelected(m_View))
                continue;
            forEachPin(block, [&](CZMEntry* pin) {
                if (pin->GetLinkToRegister() == reg && !out.contains(reg))
                    out.append(reg);
            });
        }
    }
    return out;
}

// No register in wired may be selected: the selected ones are deleted first, and the pointer would
// then be used a second time.
void ZMDiagramEraser::DeleteSelection(const QList<CZMEntry*>& linkPins,
                                      const QList<CZMRegister*>& wired)
{
    ZM_ASSERT(m_Lists.registers && m_Lists.blocks);
    // A selected link of a block that goes is cleared with it; the pins are still alive here.
    for (CZMEntry* pin : linkPins) {
        pin->ClearLink();
        auto* block = dynamic_cast<CZMFBD*>(pin->GetParentFBD());
        ZM_ASSERT(block != nullptr && block->GetParentList() != nullptr);
        // Clearing a link takes nothing off a list, so the block's list is marked as modified
        // explicitly.
        block->GetParentList()->SetModified();
    }
    CZMRegistersList* registers = m_Lists.registers;
    for (long r = registers->GetCount() - 1; r >= 0; --r)
        if (CZMRegister* reg = registers->Get(r); reg->IsSelected(m_View))
            deleteRegister(reg);
    DeleteRegisters(wired);
    // Has to come before the breakpoint pass, which finds the breakpoints of deleted blocks by the
    // selection set here.
    deleteSelectedBlocks();
    removeSelected(m_Lists.headers);
    removeSelected(m_Lists.bookmarks);
    {
        CZMBreakpointsList* list = m_Lists.breakpoints;
        ZM_ASSERT(list != nullptr);
        // Held for the whole walk, as deleteBreakpointLocked() expects. forgetBreakpoints() takes
        // the same lock itself, so the register and block deletions stay outside this scope.
        std::lock_guard lock(qzm::breakpoint_lock::BreakpointCS);
        for (long i = list->GetCount() - 1; i >= 0; --i)
            if (CZMBreakpoint* breakpoint = list->Get(i); breakpoint->IsSelected(m_View))
                deleteBreakpointLocked(breakpoint);
    }
    removeSelected(m_Lists.comments);
}

void ZMDiagramEraser::DeleteRegisters(const QList<CZMRegister*>& registers)
{
    for (CZMRegister* reg : registers)
        deleteRegister(reg);
}

void ZMDiagramEraser::DeleteAllBreakpoints()
{
    CZMBreakpointsList* list = m_Lists.breakpoints;
    ZM_ASSERT(list != nullptr);
    std::lock_guard lock(qzm::breakpoint_lock::BreakpointCS);
    for (long i = list->GetCount() - 1; i >= 0; --i)
        deleteBreakpointLocked(list->Get(i));
}

void ZMDiagramEraser::DeleteAllBookmarks(QGraphicsScene* scene)
{
    CZMBookmarksList* list = m_Lists.bookmarks;
    ZM_ASSERT(list != nullptr);
    // Passing the scene makes remove() delete the bookmark's item as well.
    for (long i = list->GetCount() - 1; i >= 0; --i)
        remove(list, list->Get(i), scene);
}

// Links and breakpoint targets are found by comparing with reg, so both are cleared while it is
// still in its list.
void ZMDiagramEraser::deleteRegister(CZMRegister* reg)
{
    clearLinksTo(reg);
    forgetBreakpoints(reg);
    remove(m_Lists.registers, reg);
}

void ZMDiagramEraser::deleteSelectedBlocks()
{
    CZMFBDsList* blocks = m_Lists.blocks;
    // A separate pass, because forgetBreakpoints() empties the block's own breakpoint list below
    // and they could no longer be reached through the block.
    for (long b = 0; b < blocks->GetCount(); ++b) {
        CZMFBD* block = blocks->Get(b);
        if (!block->IsSelected(m_View))
            continue;
        // A block's breakpoints go with it.
        std::vector<CZMBreakpoint*> own;
        block->GetBreakpoints(own);
        for (CZMBreakpoint* breakpoint : own)
            breakpoint->Select(m_View, true);
    }
    for (long b = blocks->GetCount() - 1; b >= 0; --b) {
        CZMFBD* block = blocks->Get(b);
        if (!block->IsSelected(m_View))
            continue;
        clearLinksTo(block);
        // clearLinksTo() skips the block itself, so its own pins are cleared here, including a
        // link from one of its outputs back to one of its inputs.
        forEachPin(block, [](CZMEntry* pin) { pin->ClearLink(); });
        forgetBreakpoints(block);
        remove(blocks, block);
    }
}

void ZMDiagramEraser::clearLinksTo(CZMRegister* reg)
{
    CZMFBDsList* blocks = m_Lists.blocks;
    for (long b = 0; b < blocks->GetCount(); ++b)
        forEachPin(blocks->Get(b), [&](CZMEntry* pin) {
            if (pin->GetLinkToRegister() == reg)
                pin->ClearLink();
        });
}

void ZMDiagramEraser::clearLinksTo(CZMFBD* block)
{
    CZMFBDsList* blocks = m_Lists.blocks;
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

void ZMDiagramEraser::forgetBreakpoints(QObject* target)
{
    // The simulation reads the breakpoints and their targets under this lock.
    std::lock_guard lock(qzm::breakpoint_lock::BreakpointCS);
    // A local list, so that clearing the target's breakpoints below does not disturb the loop. A
    // target that is neither block nor register leaves it empty and nothing happens.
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

void ZMDiagramEraser::deleteBreakpointLocked(CZMBreakpoint* breakpoint)
{
    auto& stop = qzm::breakpoint_lock::StopByBreakpointSettings;
    {
        // Taken while the breakpoint lock is held. Code that needs both must take them in this
        // order, or two threads can block each other.
        std::lock_guard guard(stop.mutex);
        if (stop.breakpoint == breakpoint)
            stop.breakpoint = nullptr;
    }
    // Its target must not list it until the next layout pass binds the targets again.
    QObject* target = breakpoint->GetBreakpointTarget();
    // A breakpoint whose target forgetBreakpoints() has reset fails both casts, so a deleted block
    // or register is not reached through it.
    if (auto* block = dynamic_cast<CZMFBD*>(target))
        block->RemoveBreakpoint(breakpoint);
    else if (auto* reg = dynamic_cast<CZMRegister*>(target))
        reg->RemoveBreakpoint(breakpoint);
    remove(m_Lists.breakpoints, breakpoint);
}
