// The FBD diagram's clipboard record written and read as plain values, no diagram at hand: a
// copy of every kind of element comes back as it went, and damaged bytes are refused.

#include "zm_ide/fbd/main/qzm_diagramwidget_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using Record = ZMDiagramClipboardRecord;

Zm::CZMEntrySettings Pin(const char* title, CZMDirection side, CZMLinkType link, int far, int pin)
{
    Zm::CZMEntrySettings p(title, side, 0);
    p.EntryLinkType = link;
    p.index_0 = far;
    p.index_1 = pin;
    return p;
}

// Two registers, two blocks linked to each other and to a register, and one of every other kind.
Record Sample()
{
    Record r;
    r.base = {120.5, 64.25};
    r.second = {300, 200};
    Zm::CZMRegisterSettings in(CZMLinkType::GlobalVariable);
    in.title = "Насос_1";
    in.index_x = 0;
    in.index_y = 2;
    Zm::CZMRegisterSettings out(CZMLinkType::Constant);
    out.title = "limit";
    out.direction = tdOUT;
    out.RegisterConstant = CZMData(dtREAL, zmdtValue, 12.5);
    r.registers = {{{0, 2}, {-20.5, 3}, in}, {{4, 1}, {40, -8.75}, out}};

    Record::Block a;
    a.cell = {1, 0};
    a.offset = {10, 0};
    a.record.title = "AND";
    a.record.class_id = 7;
    a.record.in_count = 9; // the written counts follow the pin lists
    a.record.special_params = "mode=2;Ступень=1";
    a.record.special_id = QStringList({"pump", "", "Насос"});
    a.record.notifier_number = 5;
    a.inputs = {Pin("IN1", tdIN, CZMLinkType::RegisterIn, 0, 0), Pin("IN2", tdIN, {}, -1, -1)};
    a.outputs = {Pin("OUT", tdOUT, {}, -1, -1)};
    Record::Block b;
    b.cell = {3, 0};
    b.offset = {70, 0.5};
    b.record.title = "NOT";
    b.inputs = {Pin("IN", tdIN, CZMLinkType::FBDOut, 0, 0)};
    b.outputs = {Pin("OUT", tdOUT, {}, -1, -1), Pin("Q", tdOUT, {}, -1, -1)};
    r.blocks = {a, b};

    r.headers = {{{0, -1}, {0, -30}, Zm::CZMHeaderSettings("Зона A", 0, 0)}};
    r.bookmarks = {{{2, 2}, {5, 5}, Zm::CZMBookmarkSettings(3, 2, 2)}};
    Zm::CZMCommentSettings note("checked on site");
    note.rect = CZMDblRect(1, 2, 3, 4);
    r.comments = {{{1, 3}, {-1, -1}, note}};
    Zm::CZMBreakpointSettings stop;
    stop.name = "stop";
    stop.condition = "x > 1";
    r.breakpoints = {{{3, 1}, {0, 0}, stop}};
    return r;
}

std::vector<unsigned char> HeaderOnly(Zm::uint32_t type, const std::array<Zm::int32_t, 6>& counts)
{
    ZMDiagramClipboardHeader header;
    header.type = type;
    header.counts = counts;
    std::vector<unsigned char> bytes;
    header.Write(bytes);
    return bytes;
}

} // namespace

TEST(DiagramClipboardRecord, EveryKindComesBackWithItsOffsetsPinsAndLinks)
{
    const Record sent = Sample();
    const std::vector<unsigned char> bytes = sent.Write();
    Record got;
    ASSERT_TRUE(got.Read(bytes));
    EXPECT_EQ(got.Write(), bytes);

    EXPECT_EQ(got.base, sent.base);
    EXPECT_EQ(got.second, sent.second);
    ASSERT_EQ(got.registers.size(), 2);
    EXPECT_EQ(got.registers[0].record, sent.registers[0].record);
    EXPECT_EQ(got.registers[1].record, sent.registers[1].record);
    EXPECT_EQ(got.registers[1].cell, QPoint(4, 1));
    EXPECT_EQ(got.registers[1].offset, QPointF(40, -8.75));
    EXPECT_EQ(got.registers[0].record.title, "Насос_1");

    ASSERT_EQ(got.blocks.size(), 2);
    const Record::Block& a = got.blocks[0];
    EXPECT_EQ(a.record.title, "AND");
    EXPECT_EQ(a.record.class_id, 7u);
    EXPECT_EQ(a.record.in_count, 2u);
    EXPECT_EQ(a.record.out_count, 1u);
    ASSERT_EQ(a.inputs.size(), 2);
    ASSERT_EQ(a.outputs.size(), 1);
    EXPECT_EQ(a.inputs[0], sent.blocks[0].inputs[0]);
    EXPECT_EQ(a.inputs[1].title, "IN2");
    const Record::Block& b = got.blocks[1];
    EXPECT_EQ(b.cell, QPoint(3, 0));
    EXPECT_EQ(b.offset, QPointF(70, 0.5));
    ASSERT_EQ(b.inputs.size(), 1);
    ASSERT_EQ(b.outputs.size(), 2);
    EXPECT_EQ(b.inputs[0].EntryLinkType, CZMLinkType::FBDOut);
    EXPECT_EQ(b.inputs[0].index_0, 0);
    EXPECT_EQ(b.outputs[1].title, "Q");

    ASSERT_EQ(got.headers.size(), 1);
    EXPECT_EQ(got.headers[0].record.text, "Зона A");
    EXPECT_EQ(got.headers[0].offset, QPointF(0, -30));
    ASSERT_EQ(got.bookmarks.size(), 1);
    EXPECT_EQ(got.bookmarks[0].record.number, 3);
    ASSERT_EQ(got.comments.size(), 1);
    EXPECT_EQ(got.comments[0].record.text, "checked on site");
    EXPECT_EQ(got.comments[0].record.rect.bottom, 4);
    ASSERT_EQ(got.breakpoints.size(), 1);
    EXPECT_FALSE(got.breakpoints[0].record != sent.breakpoints[0].record);
    EXPECT_EQ(got.breakpoints[0].cell, QPoint(3, 1));
}

TEST(DiagramClipboardRecord, TheHeaderCountsAndSizesWhatFollows)
{
    const std::vector<unsigned char> bytes = Sample().Write();
    std::vector<unsigned char> rest = bytes;
    ZMDiagramClipboardHeader header;
    ASSERT_TRUE(header.Read(rest));
    EXPECT_EQ(header.type, ZMDiagramClipboardHeader::kType);
    EXPECT_EQ(header.version, ZMDiagramClipboardHeader::kVersionWithSetups);
    // The payload is the records; the blocks' setups follow it, for readers of the older version
    // to leave alone.
    std::vector<unsigned char> setups;
    for (const auto& block : Sample().blocks) {
        WriteString(block.record.special_params, setups);
        setups.insert(setups.end(), {Zm::uint8_t(block.record.special_id.size()), 0, 0, 0});
        for (const QString& id : block.record.special_id)
            WriteString(id.toStdString(), setups);
        setups.insert(setups.end(), {Zm::uint8_t(block.record.notifier_number), 0, 0, 0});
    }
    EXPECT_EQ(header.payload + setups.size(), rest.size());
    EXPECT_TRUE(std::equal(setups.rbegin(), setups.rend(), rest.rbegin()));
    const std::array<Zm::int32_t, 6> counts{2, 2, 1, 1, 1, 1};
    EXPECT_EQ(header.counts, counts);
    EXPECT_EQ(header.baseX, 120.5);
    EXPECT_EQ(header.secondY, 200);

    // An empty copy is a header alone.
    EXPECT_EQ(Record().Write().size(), ZMDiagramClipboardHeader::kSize);
    Record none;
    EXPECT_TRUE(none.Read(Record().Write()));
}

TEST(DiagramClipboardRecord, DamagedBytesAreRefused)
{
    const std::vector<unsigned char> good = Sample().Write();
    // The last element, a breakpoint with its offsets, is this many bytes of the record.
    Record last;
    last.breakpoints = Sample().breakpoints;
    const std::size_t lastSize = last.Write().size() - ZMDiagramClipboardHeader::kSize;

    std::vector<unsigned char> wrongType = good;
    wrongType[0] = 2;
    std::vector<unsigned char> manyPins = good;
    // The first block's pin count, overwritten where two block records differing in it differ.
    std::vector<unsigned char> one, two;
    Zm::CZMFBDSettings r1 = Sample().blocks[0].record, r2 = r1;
    r1.in_count = 1;
    r2.in_count = 2;
    r1.Write(one);
    r2.Write(two);
    const auto at = std::mismatch(one.begin(), one.end(), two.begin()).first - one.begin();
    std::vector<unsigned char> plain;
    for (const auto& reg : Sample().registers) {
        plain.resize(plain.size() + 24);
        reg.record.Write(plain);
    }
    const std::size_t firstBlock = ZMDiagramClipboardHeader::kSize + plain.size() + 24;
    const Zm::uint32_t huge = std::numeric_limits<Zm::uint32_t>::max();
    std::memcpy(manyPins.data() + firstBlock + at, &huge, 4);

    const int maxInt = std::numeric_limits<Zm::int32_t>::max();
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"nothing", {}},
        {"a short header", {good.begin(), good.begin() + ZMDiagramClipboardHeader::kSize - 1}},
        {"another kind of record", wrongType},
        {"more registers than bytes", HeaderOnly(1, {1000000, 0, 0, 0, 0, 0})},
        {"more blocks than bytes", HeaderOnly(1, {0, maxInt, 0, 0, 0, 0})},
        {"counts that overflow when added", HeaderOnly(1, {maxInt, maxInt, maxInt, 0, 0, 0})},
        {"more pins than bytes", manyPins},
        {"the last element missing", {good.begin(), good.end() - std::ptrdiff_t(lastSize)}},
    };
    for (const auto& c : cases) {
        Record record;
        EXPECT_FALSE(record.Read(c.bytes)) << c.what;
    }
    // Negative counts read as none.
    Record record;
    EXPECT_TRUE(record.Read(HeaderOnly(1, {-5, -1, 0, 0, 0, -7})));
    EXPECT_TRUE(record.registers.isEmpty());
    EXPECT_TRUE(record.blocks.isEmpty());
}

// Every prefix of a record is refused, read without reading past its bytes, and none gives
// more than the whole record holds: a cut inside the last element must not paste it with
// default fields.
TEST(DiagramClipboardRecord, EveryCutOfARecordIsRefusedAndReadSafely)
{
    const std::vector<unsigned char> good = Sample().Write();
    for (std::size_t n = 0; n < good.size(); ++n) {
        Record record;
        const bool read = record.Read({good.begin(), good.begin() + std::ptrdiff_t(n)});
        EXPECT_FALSE(read) << n;
        EXPECT_LE(record.registers.size(), 2) << n;
        EXPECT_LE(record.blocks.size(), 2) << n;
        EXPECT_LE(record.breakpoints.size(), 1) << n;
    }
}

// A block's setup (its parameter text, identifiers and notifier) comes back with it; a copy from
// a program that wrote none (the older version, records only) still pastes, without setups.
TEST(DiagramClipboardRecord, ABlocksSetupComesBackAndOlderCopiesStillRead)
{
    const Record sent = Sample();
    Record got;
    ASSERT_TRUE(got.Read(sent.Write()));
    ASSERT_EQ(got.blocks.size(), 2);
    EXPECT_EQ(got.blocks[0].record.special_params, "mode=2;Ступень=1");
    EXPECT_EQ(got.blocks[0].record.special_id, QStringList({"pump", "", "Насос"}));
    EXPECT_EQ(got.blocks[0].record.notifier_number, 5);
    EXPECT_TRUE(got.blocks[1].record.special_params.empty());
    EXPECT_TRUE(got.blocks[1].record.special_id.isEmpty());

    std::vector<unsigned char> older = sent.Write();
    ZMDiagramClipboardHeader header;
    std::vector<unsigned char> front = older;
    ASSERT_TRUE(header.Read(front));
    header.version = ZMDiagramClipboardHeader::kVersion;
    older.resize(ZMDiagramClipboardHeader::kSize + header.payload);
    std::vector<unsigned char> head;
    header.Write(head);
    std::copy(head.begin(), head.end(), older.begin());
    Record old;
    ASSERT_TRUE(old.Read(older));
    ASSERT_EQ(old.blocks.size(), 2);
    EXPECT_EQ(old.blocks[0].record.title, "AND");
    EXPECT_TRUE(old.blocks[0].record.special_params.empty());
}
