// The diagram widget's side of its undo history (qzm_diagramwidget_undo_history.h): the
// records taken from the host's lists, and the live diagram replaced by given records,
// re-creating the elements, their links and their project-tree elements. Nothing is undone
// while a simulation runs, since the simulation executes the live lists.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <mutex>

namespace {

// The host drops each tree element first: a list marked modified makes the host copy the live
// elements into their tree elements.
template <class List> void deleteAll(IZMDiagramHost* host, List* list, const QString& view)
{
    for (long i = list->GetCount() - 1; i >= 0; --i) {
        host->RemoveElement(list, list->Get(i));
        list->DeleteOne(view, list->Get(i), nullptr, false);
    }
}

template <class Element, class List, class Entries>
void createAll(List* list, const QString& view, const Entries& entries)
{
    for (const auto& entry : entries)
        list->Add(view, new Element(list->GetQParent(), list, entry.record), entry.selected, false);
}

// Every element of the diagram goes, its breakpoints first and under the lock the simulation
// holds while it reads them and their targets.
void clearDiagram(IZMDiagramHost* host, const QString& view)
{
    CZMFBDsList* blocks = host->GetFBDsList();
    CZMRegistersList* registers = host->GetRegistersList();
    {
        std::lock_guard lock(qzm::breakpoint_lock::BreakpointCS);
        for (long b = 0; b < blocks->GetCount(); ++b)
            blocks->Get(b)->ClearBreakpoints();
        for (long r = 0; r < registers->GetCount(); ++r)
            registers->Get(r)->ClearBreakpoints();
        {
            std::lock_guard stop(qzm::breakpoint_lock::StopByBreakpointSettings.mutex);
            qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint = nullptr;
        }
        deleteAll(host, host->GetBreakpointsList(), view);
    }
    for (long b = 0; b < blocks->GetCount(); ++b) {
        CZMFBD* block = blocks->Get(b);
        for (CZMDirection side : {tdIN, tdOUT})
            for (long i = 0; i < block->GetEntriesList(side)->GetCount(); ++i)
                block->GetEntriesList(side)->GetEntry(i)->ClearLink();
    }
    deleteAll(host, host->GetBookmarksList(), view);
    deleteAll(host, host->GetCommentsList(), view);
    deleteAll(host, host->GetHeadersList(), view);
    deleteAll(host, blocks, view);
    deleteAll(host, registers, view);
}

void fillDiagram(IZMDiagramHost* host, const QString& view, const ZMDiagramUndoRecords& records)
{
    CZMFBDsList* blocks = host->GetFBDsList();
    CZMRegistersList* registers = host->GetRegistersList();
    createAll<CZMRegister>(registers, view, records.registers);
    for (const ZMDiagramUndoRecords::Block& entry : records.blocks)
        if (CZMFBD* block =
                ZMDiagramMakeBlock(blocks, entry.record, entry.inputs, entry.outputs, true))
            block->Select(view, entry.selected);
    createAll<CZMHeader>(host->GetHeadersList(), view, records.headers);
    createAll<CZMComment>(host->GetCommentsList(), view, records.comments);
    createAll<CZMBookmark>(host->GetBookmarksList(), view, records.bookmarks);
    createAll<CZMBreakpoint>(host->GetBreakpointsList(), view, records.breakpoints);
}

} // namespace

QUndoStack* ZMDiagramWidget::UndoStack()
{
    return m_History.Stack();
}

void ZMDiagramWidget::clearUndoStack()
{
    m_History.Clear();
}

void ZMDiagramWidget::RecordDiagramChange(const QString& action)
{
    m_History.Open(action);
}

bool ZMDiagramWidget::RecordDiagramChange(const QString& text, const std::function<bool()>& change)
{
    return m_History.Record(text, change);
}

bool ZMDiagramWidget::CanUndo() const
{
    return !m_bRun && m_History.CanUndo();
}

bool ZMDiagramWidget::CanRedo() const
{
    return !m_bRun && m_History.CanRedo();
}

void ZMDiagramWidget::DoUndo()
{
    if (!refuseWhileRun(tr("Undo")))
        m_History.Undo();
}

void ZMDiagramWidget::DoRedo()
{
    if (!refuseWhileRun(tr("Redo")))
        m_History.Redo();
}

ZMDiagramUndoRecords ZMDiagramWidget::TakeRecords()
{
    return ZMDiagramUndoRecords::Take(m_pDiagram, m_DiagramGUID);
}

void ZMDiagramWidget::ApplyRecords(const ZMDiagramUndoRecords& records)
{
    doPressEscape();
    const QString& view = m_DiagramGUID;
    // The items go first: a drawn link reads its register when it is deleted.
    forgetItems();
    m_pScene->clear();
    clearDiagram(m_pDiagram, view);
    fillDiagram(m_pDiagram, view, records);
    m_Layout.ForgetBookmarks();
    m_pDiagram->InitLinks(false);
    m_pDiagram->RebuildTreeElements();
    UpdateLinks();
    RecalcDiagram(qzm::rfNone, true);
    UpdateSelectedInfo(m_DiagramGUID, false);
    m_pDiagram->SetModified();
}
