// Copy and cut of the selected registers, blocks, headers and comments into the diagram's
// clipboard record, and the start of pasting: ghosts of the record's elements follow the mouse
// until the drop (qzm_diagramwidget_clipboard_paste.cpp). A pin's link survives the copy only when
// its far end is copied too; it then names the far end by its place among the copied elements.

#include "zm_ide/fbd/main/qzm_diagramwidget_clipboard.h"

#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/zm_assert.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr Zm::uint32_t kLinkedFlag = 0x100;

template <class T> void put(std::vector<unsigned char>& out, T value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

template <class T> T take(const unsigned char*& p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

void putOffsets(std::vector<unsigned char>& out, QPoint cell, QPointF position)
{
    put(out, Zm::int32_t(cell.x()));
    put(out, Zm::int32_t(cell.y()));
    put(out, position.x());
    put(out, position.y());
}

// The offsets in front of a record; a field that is cut off reads as zero and takes nothing.
void takeOffsets(std::vector<unsigned char>& in, QPoint& cell, QPointF& position)
{
    cell = {};
    position = {};
    if (in.size() >= 8) {
        const unsigned char* p = in.data();
        const Zm::int32_t dx = take<Zm::int32_t>(p);
        const Zm::int32_t dy = take<Zm::int32_t>(p);
        cell = QPoint(dx, dy);
        in.erase(in.begin(), in.begin() + 8);
    }
    if (in.size() >= 16) {
        const unsigned char* p = in.data();
        const double dx = take<double>(p);
        const double dy = take<double>(p);
        position = QPointF(dx, dy);
        in.erase(in.begin(), in.begin() + 16);
    }
}

// A record read off the front; no bytes left means a record the header promised is missing.
template <class Record> Record takeRecord(std::vector<unsigned char>& in)
{
    if (in.empty())
        throw std::length_error("clipboard record cut short");
    Record record;
    record.Load(in);
    return record;
}

template <class Record> std::size_t writtenSize()
{
    std::vector<unsigned char> out;
    Record().Write(out);
    return out.size();
}

// The fewest bytes any element record takes: bounds the header's counts by the bytes present.
std::size_t smallestRecord()
{
    static const std::size_t size = std::max<std::size_t>(
        1, std::min({writtenSize<Zm::CZMRegisterSettings>(), writtenSize<Zm::CZMFBDSettings>(),
                     writtenSize<Zm::CZMHeaderSettings>(), writtenSize<Zm::CZMBookmarkSettings>(),
                     writtenSize<Zm::CZMCommentSettings>(),
                     writtenSize<Zm::CZMBreakpointSettings>()}));
    return size;
}

std::size_t smallestPin()
{
    static const std::size_t size = std::max<std::size_t>(1, writtenSize<Zm::CZMEntrySettings>());
    return size;
}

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
    if (r.EntryLinkType == CZMLinkType::Constant)
        return;
    if (CZMEntry* far = pin->GetLinkToEntry()) {
        auto* farBlock = dynamic_cast<CZMFBD*>(far->GetParentFBD());
        const int at = farBlock ? blocks.indexOf(farBlock) : -1;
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
            r.index_0 = at;
            r.index_1 =
                reg->GetParentList() ? Zm::int32_t(reg->GetParentList()->_IndexOf(reg)) : -1;
        } else {
            cutLink(r);
        }
    }
}

template <class List> QList<typename List::ItemType*> selectedOf(List* list, const QString& view)
{
    QList<typename List::ItemType*> out;
    for (long i = 0; list && i < list->GetCount(); ++i)
        if (list->Get(i)->IsSelected(view))
            out.append(list->Get(i));
    return out;
}

// A free-standing block of a block record and the pin records after it; null when the pins
// promised exceed the bytes or the class is not installed here.
CZMFBD* takeBlock(std::vector<unsigned char>& data, CZMFBDsList* list)
{
    const auto record = takeRecord<Zm::CZMFBDSettings>(data);
    const std::size_t pins = std::size_t(record.in_count) + record.out_count;
    if (pins > data.size() / smallestPin())
        return nullptr;
    QList<Zm::CZMEntrySettings> inputs, outputs;
    for (std::size_t p = 0; p < pins; ++p)
        (p < record.in_count ? inputs : outputs).append(takeRecord<Zm::CZMEntrySettings>(data));
    return ZMDiagramMakeBlock(list, record, inputs, outputs, false);
}

struct Selection
{
    QList<CZMRegister*> registers;
    QList<CZMFBD*> blocks;
    QList<CZMHeader*> headers;
    QList<CZMComment*> comments;
};

// The records of the selection, kind by kind, each after its offsets from the base.
std::vector<unsigned char> writeRecords(const Selection& s, const QString& view, QPointF base,
                                        QPoint baseCell)
{
    const auto offsetOf = [&](auto* element) {
        QGraphicsItem* item = element->GetGraphicsItem(view);
        ZM_ASSERT(item != nullptr);
        return item->pos() - base;
    };
    std::vector<unsigned char> records;
    for (CZMRegister* reg : s.registers) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        auto* item = dynamic_cast<ZMDiagramRegisterItem*>(reg->GetGraphicsItem(view));
        ZM_ASSERT(item != nullptr);
        const QPointF position = offsetOf(reg) + QPointF(item->GetLeftConstantWidth(), 0);
        putOffsets(records, QPoint(r.index_x, r.index_y) - baseCell, position);
        r.flags &= ~kLinkedFlag;
        r.Write(records);
    }
    for (CZMFBD* block : s.blocks) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        putOffsets(records, QPoint(r.index_x, r.index_y) - baseCell, offsetOf(block));
        r.Write(records);
        for (CZMDirection side : {tdIN, tdOUT}) {
            const Zm::uint32_t count = side == tdIN ? r.in_count : r.out_count;
            for (Zm::uint32_t i = 0; i < count; ++i) {
                CZMEntry* pin = block->GetEntry(side, long(i));
                ZM_ASSERT(pin != nullptr);
                Zm::CZMEntrySettings p;
                pin->GetEntrySettings(p);
                rewriteLink(pin, p, s.blocks, s.registers);
                p.Write(records);
            }
        }
    }
    for (CZMHeader* header : s.headers) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        putOffsets(records, QPoint(r.index_x, r.index_y) - baseCell, offsetOf(header));
        r.Write(records);
    }
    for (CZMComment* comment : s.comments) {
        Zm::CZMCommentSettings r;
        comment->GetCommentSettings(r);
        putOffsets(records, QPoint(r.index_x, r.index_y) - baseCell, offsetOf(comment));
        r.Write(records);
    }
    return records;
}

} // namespace

void ZMDiagramClipboardHeader::Write(std::vector<unsigned char>& out) const
{
    put(out, type);
    put(out, version);
    for (double v : {baseX, baseY, secondX, secondY})
        put(out, v);
    for (Zm::int32_t n : counts)
        put(out, n);
    put(out, payload);
}

bool ZMDiagramClipboardHeader::Read(std::vector<unsigned char>& bytes)
{
    if (bytes.size() < kSize)
        return false;
    const unsigned char* p = bytes.data();
    type = take<Zm::uint32_t>(p);
    version = take<Zm::uint32_t>(p);
    for (double* v : {&baseX, &baseY, &secondX, &secondY})
        *v = take<double>(p);
    for (Zm::int32_t& n : counts)
        n = take<Zm::int32_t>(p);
    payload = take<Zm::uint64_t>(p);
    bytes.erase(bytes.begin(), bytes.begin() + kSize);
    return true;
}

void ZMDiagramWidget::DoCopy(QPointF base, QPointF second)
{
    DoCutCopy(base, second, false, false);
}

void ZMDiagramWidget::DoCut(QPointF base, QPointF second, bool flag)
{
    DoCutCopy(base, second, true, flag);
}

bool ZMDiagramWidget::IsPaste() const
{
    if (m_bRun)
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return mime && mime->hasFormat(Zm::ZM_CLIPBOARD_DATA_7);
}

void ZMDiagramWidget::DoCutCopy(QPointF base, QPointF second, bool cut, bool flag)
{
    doPressEscape();
    // The diagram a simulation runs is not edited: a cut would take a block out of the step.
    if (m_bRun)
        return;
    if (base.isNull()) {
        base = GetMultipleSelectedElementsBasePoint();
        if (base.isNull())
            return;
    }
    if (base.x() < 0 || base.y() < 0)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    ZM_ASSERT(clipboard != nullptr);
    clipboard->clear(QClipboard::Clipboard);
    bool inX = false, inY = false;
    ZMDiagramGrid* grid = GetGrid();
    const QPoint baseCell(int(grid->GetIndexX(base.x(), &inX)),
                          int(grid->GetIndexY(base.y(), &inY)));
    if (!inX || !inY)
        return;
    const QString& view = m_DiagramGUID;
    const Selection selected{selectedOf(m_pDiagram->GetRegistersList(), view),
                             selectedOf(m_pDiagram->GetFBDsList(), view),
                             selectedOf(m_pDiagram->GetHeadersList(), view),
                             selectedOf(m_pDiagram->GetCommentsList(), view)};
    const std::vector<unsigned char> records = writeRecords(selected, view, base, baseCell);
    ZMDiagramClipboardHeader header;
    header.baseX = base.x();
    header.baseY = base.y();
    header.secondX = second.x();
    header.secondY = second.y();
    header.counts = {Zm::int32_t(selected.registers.size()), Zm::int32_t(selected.blocks.size()),
                     Zm::int32_t(selected.headers.size()),   0,
                     Zm::int32_t(selected.comments.size()),  0};
    header.payload = records.size();
    std::vector<unsigned char> bytes;
    header.Write(bytes);
    bytes.insert(bytes.end(), records.begin(), records.end());
    auto* mime = new QMimeData;
    mime->setData(Zm::ZM_CLIPBOARD_DATA_7,
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    if (cut)
        DeleteSelected(flag);
}

bool ZMDiagramWidget::DoPaste()
{
    doPressEscape();
    if (m_bRun)
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!mime || !mime->hasFormat(Zm::ZM_CLIPBOARD_DATA_7))
        return false;
    const QByteArray raw = mime->data(Zm::ZM_CLIPBOARD_DATA_7);
    std::vector<unsigned char> data(raw.begin(), raw.end());
    const QPointF mouse = m_pView->mapToScene(m_pView->viewport()->mapFromGlobal(QCursor::pos()));
    bool read = false;
    try {
        read = readClipboard(data, mouse);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        // A damaged record changes nothing: its ghosts go at once.
        m_PasteSettings.clear();
        return false;
    }
    m_pView->setInteractive(false);
    m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    m_bFirstMove = true;
    m_EditMode = 4;
    return true;
}

bool ZMDiagramWidget::readClipboard(std::vector<unsigned char>& data, QPointF mouse)
{
    ZMDiagramClipboardHeader header;
    if (!header.Read(data) || header.type != ZMDiagramClipboardHeader::kType)
        return false;
    // Every promised record takes bytes: counts beyond what is there are damage, not work.
    std::size_t promised = 0;
    for (Zm::int32_t n : header.counts)
        promised += std::size_t(std::max<Zm::int32_t>(0, n));
    if (promised > data.size() / smallestRecord())
        return false;
    ZMDiagramGrid* grid = GetGrid();
    const auto add = [&](QGraphicsItem* item, QPoint cell, QPointF offset) {
        m_pScene->addItem(item);
        m_PasteSettings.items.append({item, cell, offset, QPointF()});
    };
    const auto count = [&](int kind) { return std::max<Zm::int32_t>(0, header.counts[kind]); };
    QPoint cell;
    QPointF offset;
    for (Zm::int32_t i = 0; i < count(ZMDiagramClipboardHeader::Registers); ++i) {
        takeOffsets(data, cell, offset);
        auto* reg = new CZMRegister(nullptr, nullptr, takeRecord<Zm::CZMRegisterSettings>(data));
        const QSizeF size = CalcRegisterSize(reg);
        const QRectF group = grid->GetGroupBoundingRect(size.width(), size.height());
        add(new ZMDiagramRegisterItem(m_pView, grid, reg, 0, 0, group.width(), group.height(),
                                      size.width(), size.height(), {kItemMoving}),
            cell, offset);
    }
    QFont font(m_pDiagram->GetFBDDataFontFamily());
    font.setPointSize(std::max(1, m_pDiagram->GetFBDFontHeight()));
    const QFontMetrics metrics(font);
    for (Zm::int32_t i = 0; i < count(ZMDiagramClipboardHeader::Blocks); ++i) {
        takeOffsets(data, cell, offset);
        CZMFBD* block = takeBlock(data, m_pDiagram->GetFBDsList());
        if (!block)
            return false;
        block->RecalcFBDSize(metrics);
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        const QRectF bounds = grid->GetFBDBoundingRect(double(w), double(h));
        add(new ZMDiagramFBDItem(m_pView, grid, block, bounds.width(), bounds.height(), double(w),
                                 double(h), 0, {kItemMoving}),
            cell, offset);
    }
    for (Zm::int32_t i = 0; i < count(ZMDiagramClipboardHeader::Headers); ++i) {
        takeOffsets(data, cell, offset);
        auto* element = new CZMHeader(nullptr, nullptr, takeRecord<Zm::CZMHeaderSettings>(data));
        auto* item = new ZMDiagramHeaderItem(m_pView, grid, element, {kItemMoving});
        add(item, cell, offset);
        item->setPos(mouse + offset);
    }
    const auto annotations = [&](int kind, auto make) {
        for (Zm::int32_t i = 0; i < count(kind); ++i) {
            takeOffsets(data, cell, offset);
            add(make(), cell, offset);
        }
    };
    annotations(ZMDiagramClipboardHeader::Bookmarks, [&] {
        auto* e = new CZMBookmark(nullptr, nullptr, takeRecord<Zm::CZMBookmarkSettings>(data));
        return new ZMDiagramBookmarkItem(QPixmap(QStringLiteral(":/FBDEditor/bookmark.png")),
                                         m_pView, grid, e, {kItemMoving});
    });
    annotations(ZMDiagramClipboardHeader::Comments, [&] {
        auto* e = new CZMComment(nullptr, nullptr, takeRecord<Zm::CZMCommentSettings>(data));
        return new ZMDiagramCommentItem(QPixmap(QStringLiteral(":/FBDEditor/comment.png")), m_pView,
                                        grid, e, {kItemMoving});
    });
    annotations(ZMDiagramClipboardHeader::Breakpoints, [&] {
        auto* e = new CZMBreakpoint(nullptr, nullptr, takeRecord<Zm::CZMBreakpointSettings>(data));
        return new ZMDiagramBreakpointItem(QPixmap(QStringLiteral(":/FBDEditor/breakpoint.png")),
                                           m_pView, grid, e, {kItemMoving});
    });
    return true;
}

void ZMDiagramWidget::pasteSettings::clear()
{
    for (const pasteItem& entry : items) {
        auto* item = dynamic_cast<ZMDiagramBaseGraphicsItem*>(entry.item);
        ZM_ASSERT(item != nullptr);
        IZMDiagramElement* element = item->getDiagramElement();
        ZM_ASSERT(element != nullptr);
        delete entry.item;
        element->Release();
    }
    items.clear();
    outside = true;
}

QList<QGraphicsItem*> ZMDiagramWidget::PasteItems() const
{
    QList<QGraphicsItem*> out;
    for (const pasteSettings::pasteItem& entry : m_PasteSettings.items)
        out.append(entry.item);
    return out;
}
