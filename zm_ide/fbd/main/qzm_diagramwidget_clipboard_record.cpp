// Writing and reading the FBD diagram's clipboard record, with no diagram at hand.

#include "zm_ide/fbd/main/qzm_diagramwidget_clipboard.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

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

template <class Record>
void writeAll(std::vector<unsigned char>& out,
              const QList<ZMDiagramClipboardRecord::Placed<Record>>& placed)
{
    for (const auto& p : placed) {
        putOffsets(out, p.cell, p.offset);
        p.record.Write(out);
    }
}

template <class Record>
void readAll(std::vector<unsigned char>& in, Zm::int32_t count,
             QList<ZMDiagramClipboardRecord::Placed<Record>>& placed)
{
    for (Zm::int32_t i = 0; i < count; ++i) {
        ZMDiagramClipboardRecord::Placed<Record> p;
        takeOffsets(in, p.cell, p.offset);
        p.record = takeRecord<Record>(in);
        placed.append(p);
    }
}

// A block record and the pin records after it; false when the pins promised exceed the bytes.
bool readBlock(std::vector<unsigned char>& in, ZMDiagramClipboardRecord::Block& block)
{
    takeOffsets(in, block.cell, block.offset);
    block.record = takeRecord<Zm::CZMFBDSettings>(in);
    const std::size_t pins = std::size_t(block.record.in_count) + block.record.out_count;
    if (pins > in.size() / smallestPin())
        return false;
    for (std::size_t p = 0; p < pins; ++p)
        (p < block.record.in_count ? block.inputs : block.outputs)
            .append(takeRecord<Zm::CZMEntrySettings>(in));
    return true;
}

// What a block's binary record leaves out (its setup texts, identifiers and notifier), block by
// block after all records, past the header's payload: a reader that knows no such part stops at
// the payload and pastes as before; a copy from such a reader says the older version.
void writeBlockSetups(std::vector<unsigned char>& out,
                      const QList<ZMDiagramClipboardRecord::Block>& blocks)
{
    for (const auto& block : blocks) {
        WriteString(block.record.special_params, out);
        put(out, Zm::uint32_t(block.record.special_id.size()));
        for (const QString& id : block.record.special_id)
            WriteString(id.toStdString(), out);
        put(out, Zm::int32_t(block.record.notifier_number));
    }
}

template <class T> bool takeValue(std::vector<unsigned char>& in, T& out)
{
    if (in.size() < sizeof(T))
        return false;
    const unsigned char* p = in.data();
    out = take<T>(p);
    in.erase(in.begin(), in.begin() + sizeof(T));
    return true;
}

// The setups after the payload; false when one is cut off (a damaged copy).
bool readBlockSetups(std::vector<unsigned char>& in, QList<ZMDiagramClipboardRecord::Block>& blocks)
{
    for (auto& block : blocks) {
        Zm::uint32_t ids = 0;
        if (in.size() < 4 || !ReadString(block.record.special_params, in) || !takeValue(in, ids) ||
            ids > in.size() / 4)
            return false;
        block.record.special_id.clear();
        for (Zm::uint32_t i = 0; i < ids; ++i) {
            std::string id;
            if (in.size() < 4 || !ReadString(id, in))
                return false;
            block.record.special_id.append(QString::fromStdString(id));
        }
        if (!takeValue(in, block.record.notifier_number))
            return false;
    }
    return true;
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

std::vector<unsigned char> ZMDiagramClipboardRecord::Write() const
{
    std::vector<unsigned char> records;
    writeAll(records, registers);
    for (const Block& block : blocks) {
        Zm::CZMFBDSettings r = block.record;
        r.in_count = Zm::uint32_t(block.inputs.size());
        r.out_count = Zm::uint32_t(block.outputs.size());
        putOffsets(records, block.cell, block.offset);
        r.Write(records);
        for (const auto* side : {&block.inputs, &block.outputs})
            for (const Zm::CZMEntrySettings& pin : *side)
                pin.Write(records);
    }
    writeAll(records, headers);
    writeAll(records, bookmarks);
    writeAll(records, comments);
    writeAll(records, breakpoints);

    ZMDiagramClipboardHeader header;
    header.baseX = base.x();
    header.baseY = base.y();
    header.secondX = second.x();
    header.secondY = second.y();
    header.counts = {Zm::int32_t(registers.size()), Zm::int32_t(blocks.size()),
                     Zm::int32_t(headers.size()),   Zm::int32_t(bookmarks.size()),
                     Zm::int32_t(comments.size()),  Zm::int32_t(breakpoints.size())};
    header.payload = records.size();
    std::vector<unsigned char> bytes;
    header.Write(bytes);
    bytes.insert(bytes.end(), records.begin(), records.end());
    writeBlockSetups(bytes, blocks);
    return bytes;
}

bool ZMDiagramClipboardRecord::Read(std::vector<unsigned char> data)
{
    ZMDiagramClipboardHeader header;
    if (!header.Read(data) || header.type != ZMDiagramClipboardHeader::kType)
        return false;
    // The record loaders give defaults for fields cut off, so a record shorter than the header
    // says would paste its last elements half made up.
    if (data.size() < header.payload)
        return false;
    base = QPointF(header.baseX, header.baseY);
    second = QPointF(header.secondX, header.secondY);
    // Every promised record takes bytes: counts beyond what is there are damage, not work.
    std::size_t promised = 0;
    for (Zm::int32_t n : header.counts)
        promised += std::size_t(std::max<Zm::int32_t>(0, n));
    if (promised > data.size() / smallestRecord())
        return false;
    const auto count = [&](int kind) { return std::max<Zm::int32_t>(0, header.counts[kind]); };
    try {
        readAll(data, count(ZMDiagramClipboardHeader::Registers), registers);
        for (Zm::int32_t i = 0; i < count(ZMDiagramClipboardHeader::Blocks); ++i) {
            Block block;
            if (!readBlock(data, block))
                return false;
            blocks.append(block);
        }
        readAll(data, count(ZMDiagramClipboardHeader::Headers), headers);
        readAll(data, count(ZMDiagramClipboardHeader::Bookmarks), bookmarks);
        readAll(data, count(ZMDiagramClipboardHeader::Comments), comments);
        readAll(data, count(ZMDiagramClipboardHeader::Breakpoints), breakpoints);
        if (header.version == ZMDiagramClipboardHeader::kVersionWithSetups)
            return readBlockSetups(data, blocks);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
