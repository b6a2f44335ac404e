// Copy and cut of the selected registers, blocks, headers and comments into the diagram's
// clipboard record, and the start of pasting: the pasting tool's ghosts of the record's elements
// follow the mouse until the drop (qzm_diagramwidget_tool_paste.cpp). A pin's link survives the
// copy only when its far end is copied too; it then names the far end by its place among the copied
// elements.

#include "zm_ide/fbd/main/qzm_diagramwidget_clipboard.h"

#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_paste.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/process/zm_assert.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <stdexcept>

namespace {

// The flag bit cleared in a pin's record when its link is cut, and in every copied register's
// record.
constexpr Zm::uint32_t kLinkedFlag = 0x100;

// Type, indexes and flag change together, so that no record is left half linked. Index 0 is a real
// place in the copied lists, hence -1 for none.
void cutLink(Zm::CZMEntrySettings& r)
{
    r.EntryLinkType = CZMLinkType::NoLink;
    r.index_0 = r.index_1 = -1;
    r.flags &= ~kLinkedFlag;
}

// A pin's link rewritten to name its far end among the copied blocks and registers, or cut.
void rewriteLink(CZMEntry* pin, Zm::CZMEntrySettings& r, const QList<CZMFBD*>& blocks,
                 const QList<CZMRegister*>& registers)
{
    // A constant has no far end that could be missing from the copy, so its record stays as it is.
    // So does the record of a pin linked to neither a pin nor a register.
    if (r.EntryLinkType == CZMLinkType::Constant)
        return;
    if (CZMEntry* far = pin->GetLinkToEntry()) {
        auto* farBlock = dynamic_cast<CZMFBD*>(far->GetParentFBD());
        // The place is -1 both for a block outside the selection and for a far end without a
        // block. With blocks A, B and C copied, a link to a pin of C gets index_0 = 2 and that
        // pin's own index as index_1.
        const int at = farBlock ? blocks.indexOf(farBlock) : -1;
        // The link type must be FBDOut as well; a record of another type is cut even when the far
        // block is copied.
        if (r.EntryLinkType == CZMLinkType::FBDOut && at >= 0) {
            r.index_0 = at;
            r.index_1 = Zm::int32_t(far->GetEntryIndex());
        } else {
            cutLink(r);
        }
        return;
    }
    if (CZMRegister* reg = pin->GetLinkToRegister()) {
        const bool registerLink = r.EntryLinkType == CZMLinkType::RegisterIn ||
                                  r.EntryLinkType == CZMLinkType::RegisterOut ||
                                  r.EntryLinkType == CZMLinkType::RegisterInOut;
        const int at = registers.indexOf(reg);
        if (registerLink && at >= 0) {
            // index_0 is the place among the copied registers, while index_1 is still the place in
            // the register's own list in the diagram, or -1 if it belongs to none.
            r.index_0 = at;
            r.index_1 =
                reg->GetParentList() ? Zm::int32_t(reg->GetParentList()->_IndexOf(reg)) : -1;
        } else {
            cutLink(r);
        }
    }
}

// Selection is kept per view, so the view's GUID decides what counts as selected. A null list
// gives an empty result, and the order of the list is kept.
template <class List> QList<typename List::ItemType*> selectedOf(List* list, const QString& view)
{
    QList<typename List::ItemType*> out;
    for (long i = 0; list && i < list->GetCount(); ++i)
        if (list->Get(i)->IsSelected(view))
            out.append(list->Get(i));
    return out;
}

// Points at elements owned by the diagram's lists. The order matters: rewritten links are places
// in registers and blocks, so recordOf must write both in this same order.
struct Selection
{
    QList<CZMRegister*> registers;
    QList<CZMFBD*> blocks;
    QList<CZMHeader*> headers;
    QList<CZMComment*> comments;
};

// The records of the selection, each with its offsets from the base.
ZMDiagramClipboardRecord recordOf(const Selection& s, const QString& view, QPointF base,
                                  QPoint baseCell)
{
    // Every selected element must have an item in this view. An item at (340,220) with the base at
    // (300,200) gets the offset (40,20).
    const auto offsetOf = [&](auto* element) {
        QGraphicsItem* item = element->GetGraphicsItem(view);
        ZM_ASSERT(item != nullptr);
        return item->pos() - base;
    };
    // Cells are stored relative to the base cell: (7,4) with base cell (5,3) becomes (2,1).
    // Elements left of or above the base get negative values.
    const auto cellOf = [&](const auto& r) { return QPoint(r.index_x, r.index_y) - baseCell; };
    ZMDiagramClipboardRecord out;
    for (CZMRegister* reg : s.registers) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        auto* item = dynamic_cast<ZMDiagramRegisterItem*>(reg->GetGraphicsItem(view));
        ZM_ASSERT(item != nullptr);
        // The width of the left constant is added to x: an offset of 40 with a constant 15 wide is
        // stored as 55.
        const QPointF position = offsetOf(reg) + QPointF(item->GetLeftConstantWidth(), 0);
        // Surviving links are carried by the pins' records alone, so the register's own flag is
        // dropped.
        r.flags &= ~kLinkedFlag;
        out.registers.append({cellOf(r), position, r});
    }
    for (CZMFBD* block : s.blocks) {
        ZMDiagramClipboardRecord::Block b;
        block->GetFBDSettings(b.record);
        b.cell = cellOf(b.record);
        b.offset = offsetOf(block);
        // The counts come from the block's own record, and each index below them must yield a pin.
        for (CZMDirection side : {tdIN, tdOUT}) {
            const Zm::uint32_t count = side == tdIN ? b.record.in_count : b.record.out_count;
            for (Zm::uint32_t i = 0; i < count; ++i) {
                CZMEntry* pin = block->GetEntry(side, long(i));
                ZM_ASSERT(pin != nullptr);
                Zm::CZMEntrySettings p;
                pin->GetEntrySettings(p);
                // Gets the whole selection, not just what has been written so far, so a link to a
                // block later in the list is still found.
                rewriteLink(pin, p, s.blocks, s.registers);
                (side == tdIN ? b.inputs : b.outputs).append(p);
            }
        }
        out.blocks.append(b);
    }
    for (CZMHeader* header : s.headers) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        out.headers.append({cellOf(r), offsetOf(header), r});
    }
    for (CZMComment* comment : s.comments) {
        Zm::CZMCommentSettings r;
        comment->GetCommentSettings(r);
        out.comments.append({cellOf(r), offsetOf(comment), r});
    }
    return out;
}

} // namespace

void ZMDiagramWidget::DoCopy(QPointF base, QPointF second)
{
    DoCutCopy(base, second, false, false);
}

void ZMDiagramWidget::DoCut(QPointF base, QPointF second, bool flag)
{
    // flag plays no part in the copying; it is only handed to DeleteSelected.
    DoCutCopy(base, second, true, flag);
}

bool ZMDiagramWidget::IsPaste() const
{
    if (m_bRun)
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    // Looks at the format only, not at the bytes. A damaged record still gives true here and is
    // refused later by DoPaste.
    return mime && mime->hasFormat(Zm::ZM_CLIPBOARD_DATA_7);
}

void ZMDiagramWidget::DoCutCopy(QPointF base, QPointF second, bool cut, bool flag)
{
    doPressEscape();
    // The diagram a simulation runs is not edited: a cut would take a block out of the step.
    if (refuseWhileRun(cut ? tr("Cut") : tr("Copy")))
        return;
    // isNull holds for exactly (0,0), which therefore means that no base was given, and the
    // selection supplies one. If that is null too, there is nothing to copy.
    if (base.isNull()) {
        base = GetMultipleSelectedElementsBasePoint();
        if (base.isNull())
            return;
    }
    if (base.x() < 0 || base.y() < 0)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    ZM_ASSERT(clipboard != nullptr);
    // The returns above leave the clipboard's old content in place; from here on it is gone.
    clipboard->clear(QClipboard::Clipboard);
    bool inX = false, inY = false;
    ZMDiagramGrid* grid = GetGrid();
    const QPoint baseCell(int(grid->GetIndexX(base.x(), &inX)),
                          int(grid->GetIndexY(base.y(), &inY)));
    // Without a base cell no cell offsets can be formed, so nothing is written and, in a cut,
    // nothing is deleted.
    if (!inX || !inY)
        return;
    const QString& view = m_DiagramGUID;
    const Selection selected{selectedOf(m_pDiagram->GetRegistersList(), view),
                             selectedOf(m_pDiagram->GetFBDsList(), view),
                             selectedOf(m_pDiagram->GetHeadersList(), view),
                             selectedOf(m_pDiagram->GetCommentsList(), view)};
    ZMDiagramClipboardRecord record = recordOf(selected, view, base, baseCell);
    record.base = base;
    record.second = second;
    const std::vector<unsigned char> bytes = record.Write();
    auto* mime = new QMimeData;
    // QByteArray makes its own copy of the bytes, so the vector may go out of scope afterwards.
    mime->setData(Zm::ZM_CLIPBOARD_DATA_7,
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    // The clipboard takes ownership of mime, so it must not be deleted here.
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    // Deleting comes last: recordOf reads the settings, items and links of the selected elements,
    // so they must still exist until the record is written.
    if (cut)
        DeleteSelected(flag);
}

// Returns true only when the pasting tool has started. Nothing is dropped into the diagram yet;
// that waits for the user's click.
bool ZMDiagramWidget::DoPaste()
{
    doPressEscape();
    if (refuseWhileRun(tr("Paste")))
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!mime || !mime->hasFormat(Zm::ZM_CLIPBOARD_DATA_7))
        return false;
    const QByteArray raw = mime->data(Zm::ZM_CLIPBOARD_DATA_7);
    std::vector<unsigned char> data(raw.begin(), raw.end());
    // A damaged record changes nothing: no ghost is made of it.
    ZMDiagramClipboardRecord record;
    bool read = false;
    try {
        // Read can fail by returning false or by throwing while it builds the lists. Both end in
        // the same refusal, before any tool is made.
        read = record.Read(std::move(data));
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        showStatus(DamagedCopyRefusal());
        return false;
    }
    // The ghosts start at the cursor's place in the scene. If no tool comes back, the paste ends
    // without a message.
    auto tool =
        ZMDiagramPasteTool::Begin(*this, ZMDiagramLists::Of(m_pDiagram), record, CursorScenePos());
    if (!tool)
        return false;
    startTool(std::move(tool), true);
    // Nothing else shows that the paste waits for a click.
    showStatus(PasteHint(), 0);
    return true;
}

QString ZMDiagramWidget::DamagedCopyRefusal()
{
    return tr("The copy on the clipboard cannot be read as diagram elements (damaged, or made by "
              "another version): nothing is pasted. Copy the elements again.");
}

QString ZMDiagramWidget::PasteHint()
{
    return tr("Click where the pasted elements are to go; Escape cancels the paste.");
}

void ZMDiagramWidget::doPastingElements(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect)
{
    // A move handed on from here (the paste key's) leaves the mouse ungrabbed.
    m_bFirstMove = false;
    // Passed to whichever tool is current; there is no check here that it is the pasting tool.
    m_Tools.Call([&](IZMDiagramTool& tool) { tool.Move(buttons, mpos, mrect, false); });
}

void ZMDiagramWidget::endPastingElements(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    m_Tools.Call([&](IZMDiagramTool& tool) { tool.Release(button, mpos, mrect, false); });
}

QList<QGraphicsItem*> ZMDiagramWidget::PasteItems() const
{
    // The cast gives null when no tool is active or another one is, and the list is then empty.
    const auto* paste = dynamic_cast<const ZMDiagramPasteTool*>(m_Tools.Current());
    return paste ? paste->Ghosts() : QList<QGraphicsItem*>();
}
