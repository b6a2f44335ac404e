/*
 * Snapshots of a diagram are copied out of the host's live lists as plain values, compared field
 * by field through their binary form, and turned back into blocks one at a time. Take refreshes
 * the links first and then walks the lists, with blocks handled apart because each carries two
 * nested pin lists. The comparison decides whether a change is worth an undo step, so whatever
 * Take stores also counts as a difference.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include <vector>

namespace {

// One loop serves the five flat lists: get is the member function that fills a record of the
// element's type. A null list adds no entries, as the loop condition tests it.
template <class Record, class List, class Get>
void takeAll(List* list, const QString& view, QList<ZMDiagramUndoRecords::Entry<Record>>& out,
             Get get)
{
    for (long i = 0; list && i < list->GetCount(); ++i) {
        auto* element = list->Get(i);
        ZMDiagramUndoRecords::Entry<Record> entry;
        (element->*get)(entry.record);
        entry.selected = element->IsSelected(view);
        out.append(entry);
    }
}

// Records compare by their binary form, which holds every stored field.
template <class Record> std::vector<unsigned char> bytes(const Record& record)
{
    std::vector<unsigned char> out;
    record.Write(out);
    return out;
}

// Entries are matched by position, so the same elements in another order are unequal, and so are
// equal records with a different selection.
template <class Record>
bool sameEntries(const QList<ZMDiagramUndoRecords::Entry<Record>>& a,
                 const QList<ZMDiagramUndoRecords::Entry<Record>>& b)
{
    if (a.size() != b.size())
        return false;
    // The equal sizes checked above keep the index valid in both lists.
    for (int i = 0; i < a.size(); ++i)
        if (a[i].selected != b[i].selected || bytes(a[i].record) != bytes(b[i].record))
            return false;
    return true;
}

// Pins carry no selection of their own here, so only their records and their order count.
bool samePins(const QList<Zm::CZMEntrySettings>& a, const QList<Zm::CZMEntrySettings>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (bytes(a[i]) != bytes(b[i]))
            return false;
    return true;
}

} // namespace

ZMDiagramUndoRecords ZMDiagramUndoRecords::Take(IZMDiagramHost* host, const QString& view)
{
    ZMDiagramUndoRecords out;
    // The pins' records must name their far ends by the lists' present positions.
    host->UpdateLinks();
    takeAll(host->GetRegistersList(), view, out.registers, &CZMRegister::GetRegisterSettings);
    takeAll(host->GetHeadersList(), view, out.headers, &CZMHeader::GetHeaderSettings);
    takeAll(host->GetBookmarksList(), view, out.bookmarks, &CZMBookmark::GetBookmarkSettings);
    takeAll(host->GetCommentsList(), view, out.comments, &CZMComment::GetCommentSettings);
    takeAll(host->GetBreakpointsList(), view, out.breakpoints,
            &CZMBreakpoint::GetBreakpointSettings);
    CZMFBDsList* blocks = host->GetFBDsList();
    for (long b = 0; blocks && b < blocks->GetCount(); ++b) {
        CZMFBD* block = blocks->Get(b);
        Block entry;
        block->GetFBDSettings(entry.record);
        entry.selected = block->IsSelected(view);
        for (CZMDirection side : {tdIN, tdOUT}) {
            // Only the outer lists may be null; a block must have a pin list for either side.
            CZMEntriesList* pins = block->GetEntriesList(side);
            for (long i = 0; i < pins->GetCount(); ++i) {
                Zm::CZMEntrySettings pin;
                pins->GetEntry(i)->GetEntrySettings(pin);
                (side == tdIN ? entry.inputs : entry.outputs).append(pin);
            }
        }
        out.blocks.append(entry);
    }
    return out;
}

bool ZMDiagramUndoRecords::operator==(const ZMDiagramUndoRecords& other) const
{
    if (blocks.size() != other.blocks.size())
        return false;
    for (int i = 0; i < blocks.size(); ++i) {
        const Block &a = blocks[i], &b = other.blocks[i];
        // The selection is compared first because it is cheap, while each bytes() call writes a
        // whole record into a new vector.
        if (a.selected != b.selected || bytes(a.record) != bytes(b.record) ||
            !samePins(a.inputs, b.inputs) || !samePins(a.outputs, b.outputs))
            return false;
    }
    return sameEntries(registers, other.registers) && sameEntries(headers, other.headers) &&
           sameEntries(bookmarks, other.bookmarks) && sameEntries(comments, other.comments) &&
           sameEntries(breakpoints, other.breakpoints);
}

// The record comes by value, so its pin counts can be zeroed without touching the snapshot it was
// copied from.
CZMFBD* ZMDiagramMakeBlock(CZMFBDsList* list, Zm::CZMFBDSettings record,
                           const QList<Zm::CZMEntrySettings>& inputs,
                           const QList<Zm::CZMEntrySettings>& outputs, bool append)
{
    // The pins come from their records alone, in their order; the counts follow them.
    record.in_count = record.out_count = 0;
    int error = 0;
    CZMFBD* block = list->CreateFBD(record, false, append, error);
    if (!block)
        return nullptr;
    // Any pins the block was created with would otherwise stay beside the recorded ones and shift
    // their positions.
    block->RemoveAllEntries();
    // Inputs are added before outputs. AddEntry is given no side, only the pin's record.
    for (const auto* side : {&inputs, &outputs})
        for (const Zm::CZMEntrySettings& pin : *side)
            block->AddEntry(pin, error);
    return block;
}
