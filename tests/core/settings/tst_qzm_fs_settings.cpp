// The stored FBD records: their project-file form (keys in order, what the save flags leave out,
// reading back), the value of pins and registers, and the flag words of blocks.

#include "core/settings/qzm_fs_settings.h"

#include "tests/core/settings/zm_program_settings_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace zm_test;
using ptree = boost::property_tree::ptree;

// Builds a block whose stored fields can be told from a fresh record's after loading. It also
// fills the data and valid_id, which have no key, so the round trip can show that they stay
// behind.
Zm::CZMFBDSettings sampleBlock()
{
    Zm::CZMFBDSettings block;
    block.class_id = 12;
    block.lib_name = "Math";
    block.rect.SetRect(0, 10, 20, 0);
    block.flags = 9;
    block.title = "ADD";
    block.special_params = "p=1";
    // The second entry is the UTF-8 form of one non-ASCII letter, so the round trip also covers
    // text that is longer in bytes than in characters.
    block.special_id = QStringList{QStringLiteral("a"), QString::fromUtf8("\xc3\xa9")};
    block.notifier_number = -3;
    block.data = {1.5};
    block.valid_id = true;
    block.index_x = 4;
    block.index_y = 5;
    block.in_count = 2;
    block.out_count = 1;
    return block;
}

TEST(FBDRecords, DefaultBlockAndBreakpoint)
{
    const Zm::CZMFBDSettings block;
    EXPECT_EQ(block.RecordType, CZMRecordType::FBD);
    EXPECT_EQ(block.lib_name, "Embedded");
    // The 5 is two fields side by side: 4 in the left alignment bits and 1 in the right alignment
    // bits. BlockFlagWords changes them one at a time.
    EXPECT_EQ(block.flags, 5u);
    EXPECT_TRUE(block.rect.IsRectNull());
    EXPECT_EQ(block.in_count, 0u);
    EXPECT_TRUE(block.special_id.isEmpty());
    EXPECT_EQ(Zm::CZMBreakpointSettings().TargetType, CZMRecordType::FBD);
}

TEST(FBDRecords, BlockStoresItsKeysInOrderAndReadsBack)
{
    const Zm::CZMFBDSettings source = sampleBlock();
    ptree node;
    source.Save(node, SaveFlags());
    // The expected list pins the order of the keys as well as their text. The special_id entry
    // shows an empty value although the block has two items, because the items are stored as a
    // values list and not in the value attribute.
    EXPECT_EQ(storedProperties(node), (Properties{{"record_type", "5"},
                                                  {"class_id", "12"},
                                                  {"lib_name", "Math"},
                                                  {"dbl_rect_l", "0"},
                                                  {"dbl_rect_t", "10"},
                                                  {"dbl_rect_r", "20"},
                                                  {"dbl_rect_b", "0"},
                                                  {"flags", "9"},
                                                  {"title", "ADD"},
                                                  {"special_params", "p=1"},
                                                  {"notifier_number", "-3"},
                                                  {"special_id", ""},
                                                  {"index_x", "4"},
                                                  {"index_y", "5"},
                                                  {"in_count", "2"},
                                                  {"out_count", "1"}}));

    Zm::CZMFBDSettings loaded;
    // The old entry is there to be replaced. If Load appended to the list, the result would have
    // three items and differ from the source.
    loaded.special_id = QStringList{QStringLiteral("old")};
    loaded.Load(node);
    EXPECT_EQ(loaded.class_id, 12u);
    EXPECT_EQ(loaded.lib_name, "Math");
    EXPECT_EQ(loaded.rect, source.rect);
    EXPECT_EQ(loaded.flags, 9u);
    EXPECT_EQ(loaded.special_params, "p=1");
    EXPECT_EQ(loaded.special_id, source.special_id);
    EXPECT_EQ(loaded.notifier_number, -3);
    EXPECT_EQ(loaded.index_x, 4);
    EXPECT_EQ(loaded.in_count, 2u);
    EXPECT_EQ(loaded.out_count, 1u);
    // Not stored: the block data and the two run-time flags.
    EXPECT_TRUE(loaded.data.isEmpty());
    EXPECT_FALSE(loaded.valid_id);
}

// An empty list is still written as a values child with nothing in it, and the value attribute is
// absent. The reader takes a property without that child as an empty list, so it clears what the
// block held.
TEST(FBDRecords, BlockSpecialIdIsAValuesListEvenWhenEmpty)
{
    Zm::CZMFBDSettings block;
    ptree node;
    block.Save(node, SaveFlags());
    for (const auto& child : node) {
        if (zm_ptree::AttributeText(child.second, "name") != "special_id")
            continue;
        EXPECT_FALSE(zm_ptree::Attribute(child.second, "value"));
        ASSERT_TRUE(child.second.get_child_optional("values"));
        EXPECT_TRUE(child.second.get_child("values").empty());
    }
    block.special_id = QStringList{QStringLiteral("x")};
    block.Load(elementNode("<property name=\"special_id\"/>"));
    EXPECT_TRUE(block.special_id.isEmpty());
}

// Each of the two flags drops its own group of keys, and loading a node without a group leaves the
// block's earlier fields alone. A partial record can therefore be loaded over a block without
// resetting its place.
TEST(FBDRecords, BlockSaveFlagsLeaveOutRectangleAndGridCell)
{
    struct Case
    {
        SaveFlags flags;
        bool rect;
        bool cell;
    };
    // The expected columns say whether the rectangle and the grid cell are still stored. In the
    // last row the three low bits are set and both groups remain, so neither omission may hang on
    // those bits.
    const Case cases[] = {{SaveFlag::NoFBDRect, false, true},
                          {SaveFlag::NoFBDGridCell, true, false},
                          {SaveFlag::NoFBDRect | SaveFlag::NoFBDGridCell, false, false},
                          {SaveFlags(7), true, true}};
    for (const Case& c : cases) {
        ptree node;
        sampleBlock().Save(node, c.flags);
        // One key stands for its group here: dbl_rect_t for the four edges and index_y for the
        // cell. The support code reports an absent key as <missing>, which differs from a key
        // stored with an empty value.
        EXPECT_EQ(storedValue(node, "dbl_rect_t") != "<missing>", c.rect) << int(c.flags);
        EXPECT_EQ(storedValue(node, "index_y") != "<missing>", c.cell) << int(c.flags);
        Zm::CZMFBDSettings loaded;
        // These starting values differ from the sample's, so the source of each result is visible:
        // index_x ends as 4 when it was stored and stays 8 when it was left out.
        loaded.rect.SetRect(1, 2, 3, 4);
        loaded.index_x = 8;
        loaded.Load(node);
        EXPECT_EQ(loaded.rect, c.rect ? sampleBlock().rect : CZMDblRect(1, 2, 3, 4));
        EXPECT_EQ(loaded.index_x, c.cell ? 4 : 8);
    }
}

TEST(FBDRecords, PinValueReadsBackInItsOwnDimension)
{
    Zm::CZMEntrySettings pin("IN1", zmdtValue, tdIN, dtINT, CZMLinkType::Constant, 3, -1, -1,
                             CZMRecordType::Entry);
    // 300 is 0x012C and needs both bytes of a dtINT. If the dimension were lost and the number
    // landed in a single byte, it would read back as 44.
    pin.value.init_from_double(300);
    ptree node;
    pin.Save(node);
    EXPECT_EQ(storedProperties(node), (Properties{{"record_type", "6"},
                                                  {"flags", "3"},
                                                  {"title", "IN1"},
                                                  {"direction", "0"},
                                                  {"data_type", "0"},
                                                  {"data_dimension", "4"},
                                                  {"data_value", "300"},
                                                  {"link_type", "6"},
                                                  {"index_0", "-1"},
                                                  {"index_1", "-1"}}));
    Zm::CZMEntrySettings loaded;
    loaded.Load(node);
    // The text 300 does not tell its own width, so data_dimension has to be in force when
    // data_value is turned into bytes.
    EXPECT_EQ(loaded.value.dimension, dtINT);
    EXPECT_EQ(loaded.value.type, zmdtValue);
    EXPECT_EQ(loaded.value.to_double(), 300.0);
    EXPECT_EQ(loaded.EntryLinkType, CZMLinkType::Constant);
    EXPECT_EQ(loaded.index_0, -1);
    EXPECT_EQ(loaded.title, "IN1");
}

// A plain number goes through text and back unchanged, while a buffer type never takes its
// contents from data_value. Both paths share the register's Load, which has to look at data_type
// before it uses the number.
TEST(FBDRecords, RegisterValueKeepsDoublesExactlyAndBuffersStayConsistent)
{
    Zm::CZMRegisterSettings reg(CZMLinkType::GlobalVariable);
    reg.RegisterConstant = CZMData(dtLREAL, zmdtValue, 0.1);
    reg.W0 = 9; // work words are not stored here
    ptree node;
    reg.Save(node, SaveFlags());
    EXPECT_EQ(storedNames(node),
              (std::vector<std::string>{"record_type", "flags", "title", "index_x", "index_y",
                                        "direction", "data_type", "data_dimension", "data_value",
                                        "link_type"}));
    // Seventeen significant digits are enough for a double to come back bit for bit. A shorter
    // default format would lose the last bits of many values.
    EXPECT_EQ(storedValue(node, "data_value"), "0.10000000000000001");
    Zm::CZMRegisterSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.RegisterConstant.to_double(), 0.1);
    EXPECT_EQ(loaded.RegisterLinkType, CZMLinkType::GlobalVariable);
    EXPECT_EQ(loaded.W0, 0);

    // A stored byte array or text gets an empty buffer: the number never lands in its bytes.
    for (int type : {1, 3}) {
        Zm::CZMRegisterSettings buffer;
        buffer.Load(elementNode("<property name=\"data_type\" value=\"" + std::to_string(type) +
                                "\"/><property name=\"data_value\" value=\"12345\"/>"));
        EXPECT_EQ(buffer.RegisterConstant.type, CZMDataType(type));
        // A zero count and a null pointer belong together: copying or freeing such a value then
        // has no memory to touch.
        EXPECT_EQ(buffer.RegisterConstant.count, 0u);
        EXPECT_EQ(buffer.RegisterConstant.data.array, nullptr);
        const Zm::CZMRegisterSettings copy = buffer; // copies and frees cleanly
        ptree saved;
        copy.Save(saved, SaveFlags());
        EXPECT_EQ(storedValue(saved, "data_value"), "0");
        // Loading a plain type over a buffer has to drop the buffer state as well. With no
        // data_value in the node, the number ends as zero.
        buffer.Load(elementNode("<property name=\"data_type\" value=\"0\"/>"));
        EXPECT_EQ(buffer.RegisterConstant.to_double(), 0.0);
    }
}

TEST(FBDRecords, OtherRecordsStoreTheirKeysInOrder)
{
    Zm::CZMBreakpointSettings breakpoint;
    breakpoint.disabled = true;
    breakpoint.name = "bp";
    breakpoint.main_condition = 1;
    breakpoint.condition = "> 5";
    Zm::CZMCommentSettings comment("note");
    comment.rect.SetRect(0, 2, 12.5, 0);
    // The comment word is set only to show that it is not stored: the expected keys below have no
    // entry for it, and the loaded comment ends with 0.
    comment.comment_word = 7;
    struct Case
    {
        std::function<void(ptree&)> save;
        Properties expected;
    };
    // Each row saves one kind of record into a fresh node. The header is saved with flag bits set
    // and still writes its column and row, so its keys do not shrink as a block's can. The
    // breakpoint and the comment are captured by reference, so they must outlive the table.
    const Case cases[] = {
        {[](ptree& n) { Zm::CZMHeaderSettings("ab", 3, 7).Save(n, SaveFlags(0x18)); },
         {{"record_type", "7"}, {"text", "ab"}, {"index_x", "3"}, {"index_y", "7"}}},
        {[](ptree& n) { Zm::CZMBookmarkSettings(2, 1, -1).Save(n, SaveFlags()); },
         {{"record_type", "8"}, {"number", "2"}, {"index_x", "1"}, {"index_y", "-1"}}},
        {[&](ptree& n) { breakpoint.Save(n, SaveFlags()); },
         {{"record_type", "9"},
          {"disabled", "true"},
          {"name", "bp"},
          {"index", "0"},
          {"target_type", "5"},
          {"main_condition", "1"},
          {"condition", "> 5"},
          {"index_x", "0"},
          {"index_y", "0"}}},
        {[&](ptree& n) { comment.Save(n, SaveFlags()); },
         {{"record_type", "10"},
          {"text", "note"},
          {"rect_l", "0"},
          {"rect_t", "2"},
          {"rect_r", "12.5"},
          {"rect_b", "0"},
          {"index_x", "0"},
          {"index_y", "0"},
          {"offset_x", "0"},
          {"offset_y", "0"}}},
    };
    for (const Case& c : cases) {
        ptree node;
        c.save(node);
        EXPECT_EQ(storedProperties(node), c.expected);
    }

    ptree node;
    breakpoint.Save(node, SaveFlags());
    Zm::CZMBreakpointSettings loadedBreakpoint;
    loadedBreakpoint.Load(node);
    EXPECT_FALSE(loadedBreakpoint != breakpoint);
    // This loads over a filled record. A 0 is accepted as false although Save writes the word true
    // or false, the property without a name is passed over, and 257, which is 0x101, leaves
    // main_condition at 1, its low byte.
    loadedBreakpoint.Load(elementNode("<property name=\"disabled\" value=\"0\"/>"
                                      "<property name=\"main_condition\" value=\"257\"/>"
                                      "<property value=\"9\"/>"));
    EXPECT_FALSE(loadedBreakpoint.disabled);
    EXPECT_EQ(loadedBreakpoint.main_condition, 1);

    ptree commentNode;
    comment.Save(commentNode, SaveFlags());
    Zm::CZMCommentSettings loadedComment;
    loadedComment.Load(commentNode);
    EXPECT_EQ(loadedComment.rect.Right(), 12.5);
    EXPECT_EQ(loadedComment.text, "note");
    EXPECT_EQ(loadedComment.comment_word, 0);
}

// Several small fields share one flag word, so a setter must clear its own bits before it writes
// and leave its neighbours alone. The setters checked here return true only when the word changed,
// which lets a caller skip needless work.
TEST(FBDRecords, BlockFlagWords)
{
    Zm::CZMFBDSettings block;
    EXPECT_TRUE(block.SetInterval(20));
    // The interval sits above the four alignment bits: 20 * 16 = 320, and the 5 that was already
    // there makes 325.
    EXPECT_EQ(block.flags, 325u);
    EXPECT_EQ(block.GetInterval(), 20);
    EXPECT_FALSE(block.SetInterval(20));

    block.flags = 5;
    EXPECT_TRUE(block.SetAlligmentLeft(8));
    // Left alignment owns bits 2 and 3, so 4 is replaced by 8 while the 1 stays: 8 + 1 = 9. Right
    // alignment then swaps that 1 for 2 in bits 0 and 1, which gives 10.
    EXPECT_EQ(block.flags, 9u);
    EXPECT_TRUE(block.SetAlligmentRight(2));
    EXPECT_EQ(block.flags, 10u);

    EXPECT_TRUE(block.SetDrawType(CZMFBDDrawType::RightTriangle));
    EXPECT_TRUE(block.isTriangle());
    // The reserved bit counts as part of the draw type. Going back to a rectangle must clear it
    // too, otherwise the word would not return to 10.
    block.SetFlag(Zm::CZMFBDSettings::FlagDrawTypeReserved);
    EXPECT_TRUE(block.SetDrawType(CZMFBDDrawType::Rectangle));
    EXPECT_EQ(block.flags, 10u);

    EXPECT_TRUE(block.SetOff(true));
    EXPECT_FALSE(block.SetOff(true));
    EXPECT_TRUE(block.isOff());
    EXPECT_TRUE(block.SetOff(false));
    EXPECT_EQ(block.flags, 10u);

    Zm::CZMRegisterSettings reg;
    reg.flags = 0x20;
    // A mask of several bits matches only when all of them are set: 0x21 also asks for bit 0,
    // which 0x20 lacks.
    EXPECT_FALSE(reg.IsFlag(0x21));
    EXPECT_TRUE(reg.IsFlag(0x20));
}

TEST(FBDRecords, RegisterFlagAccessorsTellWhetherTheBitChanged)
{
    Zm::CZMRegisterSettings reg;
    EXPECT_TRUE(reg.SetOff(true));
    EXPECT_FALSE(reg.SetOff(true));
    EXPECT_TRUE(reg.isOff());
    EXPECT_TRUE(reg.SetIsLinks(true));
    EXPECT_FALSE(reg.SetIsLinks(true));
    reg.SetAlwaysRecalc(true);
    reg.SetSaveOnDisk(true);
    reg.SetExternalControl(true);
    // Five setters give five bits: 0x3B is 0x20 + 0x10 + 0x08 + 0x02 + 0x01. Bit 0x04 belongs to
    // none of them and stays clear.
    EXPECT_EQ(reg.flags, 0x3Bu);
    reg.SetSaveOnDisk(false);
    EXPECT_FALSE(reg.isSaveOnDisk());
    // Clearing one bit must not disturb its neighbours, so the other accessors are asked again
    // after the save bit is gone.
    EXPECT_TRUE(reg.GetAlwaysRecalc() && reg.isExternalControl() && reg.isLinks());
}

// Makes a text value out of raw UTF-16 units. The placeholder string is plain ASCII, one unit for
// each byte, so the buffer it creates has room for exactly the units copied over it. The dimension
// is set after InitCZMData because that call chooses its own.
CZMData textValue(CZMDataDimension dimension, std::u16string units)
{
    Zm::CZMEntrySettings pin;
    pin.InitCZMData(std::string(units.size(), 'x'));
    pin.value.dimension = dimension;
    std::copy(units.begin(), units.end(), pin.value.data.text);
    return pin.value;
}

TEST(FBDRecords, RecordEqualityComparesValuesByTheirShape)
{
    Zm::CZMRegisterSettings a, b;
    a.RegisterConstant = textValue(dtINT, u"ab");
    b.RegisterConstant = textValue(dtDINT, u"ab");
    EXPECT_TRUE(a == b); // a text's dimension does not count
    b.RegisterConstant = textValue(dtINT, u"ac");
    EXPECT_TRUE(a != b);

    // For a plain number the dimension does count: both sides read as 0.5, but one is dtREAL and
    // the other dtLREAL, so the records differ.
    a.RegisterConstant = CZMData(dtREAL, zmdtValue, 0.5);
    b.RegisterConstant = CZMData(dtLREAL, zmdtValue, 0.5);
    EXPECT_FALSE(a.IsEqual(&b));
    b.RegisterConstant = CZMData(dtREAL, zmdtValue, 0.5);
    EXPECT_TRUE(a.IsEqual(&b));
    // The work words take part in the comparison although Save leaves them out. Two registers can
    // therefore differ and still store the same keys.
    b.W2 = 1;
    EXPECT_FALSE(a == b);

    Zm::CZMEntrySettings p, q;
    const double bytes[] = {1, 2};
    p.InitCZMData(bytes, 2);
    q.InitCZMData(bytes, 2);
    EXPECT_TRUE(p == q);
    // Both pins were filled separately and compared equal, so it is the bytes that are compared.
    // Changing one byte, with type and count unchanged, must make the pins differ.
    q.value.data.array[1] = 3;
    EXPECT_TRUE(p != q);
    q = p;
    q.index_1 = 4;
    EXPECT_FALSE(p == q);
}

// Each field a record holds tells two records apart, and the copy form carries it: a field
// missed by either would let an edit or a paste pass unnoticed.
template <class R>
void expectEveryFieldCountsAndIsCopied(
    const char* kind, const std::vector<std::pair<const char*, std::function<void(R&)>>>& changes)
{
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(std::string(kind) + ": " + what);
        // The untouched record is the yardstick, so a change has to move its field away from the
        // default. A change that set the default again would fail the first check.
        const R original;
        R changed;
        change(changed);
        EXPECT_TRUE(original != changed);
        std::vector<unsigned char> bytes;
        changed.Write(bytes);
        R pasted;
        pasted.Load(bytes);
        // Load takes the bytes it reads out of the vector. Nothing left over means that Write and
        // Load agree on the length of the record, which matters when several records follow one
        // another.
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(pasted != changed);
    }
}

TEST(FBDRecords, EveryFieldCountsInTheComparisonAndIsCopied)
{
    using Reg = Zm::CZMRegisterSettings;
    // A field added to the record needs a row here, since the helper sees only what the rows
    // change. The four work words each have a row, so swapping or skipping one in the byte form
    // shows up.
    expectEveryFieldCountsAndIsCopied<Reg>(
        "register",
        {{"flags", [](Reg& r) { r.flags = 0x10; }},
         {"title", [](Reg& r) { r.title = "T"; }},
         {"column", [](Reg& r) { r.index_x = 3; }},
         {"row", [](Reg& r) { r.index_y = -3; }},
         {"direction", [](Reg& r) { r.direction = tdOUT; }},
         {"value", [](Reg& r) { r.RegisterConstant = CZMData(dtLREAL, zmdtValue, 2.5); }},
         {"word 0", [](Reg& r) { r.W0 = 1; }},
         {"word 1", [](Reg& r) { r.W1 = 1; }},
         {"word 2", [](Reg& r) { r.W2 = 1; }},
         {"word 3", [](Reg& r) { r.W3 = 1; }},
         {"link type", [](Reg& r) { r.RegisterLinkType = CZMLinkType::RWDriver; }},
         {"driver type", [](Reg& r) { r.driver_type = 2; }}});

    using Pin = Zm::CZMEntrySettings;
    // The value row uses text, so the copy form has to carry a buffer and its count, and not just
    // eight bytes of number.
    expectEveryFieldCountsAndIsCopied<Pin>(
        "pin", {{"flags", [](Pin& p) { p.flags = 2; }},
                {"title", [](Pin& p) { p.title = "IN1"; }},
                {"direction", [](Pin& p) { p.direction = tdOUT; }},
                {"value", [](Pin& p) { p.InitCZMData(std::string("ab")); }},
                {"link type", [](Pin& p) { p.EntryLinkType = CZMLinkType::FBDOut; }},
                {"far element", [](Pin& p) { p.index_0 = 7; }},
                {"far pin", [](Pin& p) { p.index_1 = 8; }}});

    using Stop = Zm::CZMBreakpointSettings;
    expectEveryFieldCountsAndIsCopied<Stop>(
        "breakpoint", {{"disabled", [](Stop& b) { b.disabled = true; }},
                       {"name", [](Stop& b) { b.name = "bp"; }},
                       {"index", [](Stop& b) { b.index = 4; }},
                       {"target", [](Stop& b) { b.TargetType = CZMRecordType::Register; }},
                       {"switch", [](Stop& b) { b.main_condition = 1; }},
                       {"condition", [](Stop& b) { b.condition = "1|2"; }},
                       {"column", [](Stop& b) { b.index_x = 5; }},
                       {"row", [](Stop& b) { b.index_y = 6; }}});
}

// The dimension already set on the pin decides how many bytes InitCZMData writes, and the rest of
// the content must keep what it held. The expected words are read with the lowest byte first in
// memory.
TEST(FBDRecords, PinValueFromANumberKeepsTheDimensionsWidth)
{
    struct Case
    {
        CZMDataDimension dimension;
        double x;
        Zm::uint64_t stored; // the 8 content bytes, starting from all 0xAA
    };
    // The fraction is cut off: 300.7 becomes 300, or 0x012C, which leaves 2C in one byte and 012C
    // in two. A dtBOOL is true for any nonzero number, even 0.25. A dtBIT touches only the lowest
    // bit, so AA stays AA for 0 and becomes AB for 2. The last row's dimension writes nothing.
    const Case cases[] = {
        {dtUSINT, 300.7, 0xAAAAAAAAAAAAAA2CULL},
        {dtINT, 300.7, 0xAAAAAAAAAAAA012CULL},
        {dtUDINT, -1.0, 0xAAAAAAAAFFFFFFFFULL},
        {dtBOOL, 0.25, 0xAAAAAAAAAAAAAA01ULL},
        {dtBIT, 0.0, 0xAAAAAAAAAAAAAAAAULL},
        {dtBIT, 2.0, 0xAAAAAAAAAAAAAAABULL},
        {dtLINT, 1e300, 0x8000000000000000ULL},
        {dtULINT, -2.0, 0xFFFFFFFFFFFFFFFEULL},
        {CZMDataDimension(12), 5, 0xAAAAAAAAAAAAAAAAULL},
    };
    for (const Case& c : cases) {
        Zm::CZMEntrySettings pin;
        pin.value.dimension = c.dimension;
        // The pattern makes untouched bytes visible. With zeros, a write that cleared the upper
        // bytes would look the same as one that left them alone.
        std::memset(pin.value.data.bytes, 0xAA, 8);
        pin.InitCZMData(c.x);
        Zm::uint64_t stored = 0;
        std::memcpy(&stored, pin.value.data.bytes, 8);
        EXPECT_EQ(stored, c.stored) << c.dimension << " " << c.x;
    }
    Zm::CZMEntrySettings pin;
    pin.value.dimension = dtREAL;
    pin.InitCZMData(1.5);
    EXPECT_EQ(pin.value.to_double(), 1.5);
}

TEST(FBDRecords, PinValueFromNumbersOrText)
{
    Zm::CZMEntrySettings pin("p", tdIN, 0);
    pin.value.dimension = dtINT;
    const double numbers[] = {1.9, 256, -1};
    // Numbers in an array become single bytes, whatever dimension the pin had: 1.9 is cut to 1,
    // 256 keeps its low byte 0, and -1 wraps to 255.
    pin.InitCZMData(numbers, 3);
    ASSERT_EQ(pin.value.type, zmdtArray);
    EXPECT_EQ(pin.value.dimension, dtUSINT);
    ASSERT_EQ(pin.value.count, 3u);
    EXPECT_EQ(pin.value.data.array[0], 1);
    EXPECT_EQ(pin.value.data.array[1], 0);
    EXPECT_EQ(pin.value.data.array[2], 255);

    pin.InitCZMData(std::string("ab"));
    EXPECT_EQ(pin.value.type, zmdtString);
    // The array call left dtUSINT behind, so this dtINT was set by the text call itself.
    EXPECT_EQ(pin.value.dimension, dtINT);
    ASSERT_EQ(pin.value.count, 2u);
    // Three units are read for a count of two: the buffer has a closing zero beyond the counted
    // units.
    EXPECT_EQ(std::u16string(pin.value.data.text, 3), std::u16string(u"ab\0", 3));

    pin.InitCZMData(std::string("\xC3\xA9"));
    // The count follows the length in UTF-8 bytes, not in characters: this letter takes two bytes
    // but fills one unit, and the unit left over is zero. Code that walks the text must expect
    // such zeros inside the count.
    ASSERT_EQ(pin.value.count, 2u);
    EXPECT_EQ(std::u16string(pin.value.data.text, 3), std::u16string(u"\u00E9\0\0", 3));

    // A character beyond the first plane becomes its surrogate pair instead of losing bits.
    pin.InitCZMData(std::string("\xF0\x9F\x98\x80"));
    ASSERT_EQ(pin.value.count, 4u);
    // The four bytes encode U+1F600. Less 0x10000 that is 0xF600: its upper ten bits, 0x3D, are
    // added to 0xD800 and its lower ten, 0x200, to 0xDC00. The count stays four and the units
    // after the pair are zero.
    EXPECT_EQ(pin.value.data.text[0], 0xD83D);
    EXPECT_EQ(pin.value.data.text[1], 0xDE00);
    EXPECT_EQ(pin.value.data.text[2], 0);
}

TEST(FBDRecords, DiagramViewSettingsReset)
{
    Zm::CZMDiagramSettings view;
    EXPECT_EQ(view.RecordType, CZMRecordType::Project);
    EXPECT_EQ(view.GetMaxElements(), 0u);
    view.counters[0] = 2;
    view.counters[5] = 0xFFFFFFFFu;
    view.view_options[0] = 1;
    view.SetDiagramTitle("main");
    // The counters are added in 64 bits: 2 + 0xFFFFFFFF = 0x100000001. A 32-bit sum would wrap
    // round to 1.
    EXPECT_EQ(view.GetMaxElements(), 0x100000001ULL);
    EXPECT_TRUE(view.IsFaded());
    EXPECT_EQ(view.GetDiagramTitle(), "main");
    view.reset();
    EXPECT_EQ(view.GetMaxElements(), 0u);
    EXPECT_FALSE(view.IsFaded());
    EXPECT_TRUE(view.GetDiagramTitle().empty());

    // The record must be known to Qt's type system to travel in a QVariant. If the types did not
    // match, value() would return a default record instead of -7.
    const QVariant link = QVariant::fromValue(Zm::CZMLinkSettings(-7));
    EXPECT_EQ(link.value<Zm::CZMLinkSettings>().value, -7);
}

} // namespace

// A 64-bit whole number comes back with every digit, in a register and in a pin; the double form
// that files hold already still reads.
TEST(FBDRecords, WideWholeNumbersKeepEveryDigit)
{
    struct Case
    {
        CZMDataDimension dimension;
        Zm::uint64_t bits;
        const char* stored;
    };
    // The first row is 2^53 + 1, the smallest positive whole number a double cannot hold; through
    // a double it would come back ending in 992. The second is one above the lowest signed value,
    // and the third is 2^64 - 3, which must not be printed as negative.
    const Case cases[] = {
        {dtLINT, 9007199254740993ULL, "9007199254740993"},
        {dtLINT, 0x8000000000000001ULL, "-9223372036854775807"},
        {dtULINT, 18446744073709551613ULL, "18446744073709551613"},
        {dtDINT, 2147483647ULL, "2147483647"},
    };
    for (const Case& c : cases) {
        Zm::CZMRegisterSettings reg(CZMLinkType::Constant);
        reg.RegisterConstant = CZMData(c.dimension, zmdtValue, 0.0);
        // The bits are copied in directly because the constructor takes a double, which would
        // already round the wide numbers before the test began.
        std::memcpy(reg.RegisterConstant.data.bytes, &c.bits, 8);
        Zm::CZMEntrySettings pin("p", tdIN, 0);
        pin.value = reg.RegisterConstant;
        ptree regNode, pinNode;
        reg.Save(regNode, SaveFlags());
        pin.Save(pinNode);
        EXPECT_EQ(storedValue(regNode, "data_value"), c.stored);
        EXPECT_EQ(storedValue(pinNode, "data_value"), c.stored);
        Zm::CZMRegisterSettings loadedReg;
        Zm::CZMEntrySettings loadedPin;
        loadedReg.Load(regNode);
        loadedPin.Load(pinNode);
        for (const CZMData* loaded : {&loadedReg.RegisterConstant, &loadedPin.value}) {
            Zm::uint64_t bits = 0;
            std::memcpy(&bits, loaded->data.bytes, 8);
            // All eight bytes are compared, so the narrower dtDINT row also requires its upper
            // four bytes to be zero after loading.
            EXPECT_EQ(bits, c.bits) << c.stored;
            EXPECT_EQ(loaded->dimension, c.dimension);
        }
    }
    const struct
    {
        const char* dimension;
        const char* value;
        // These texts must still be accepted beside plain digits: 1.5e3 gives the whole number
        // 1500, and 1.8446744073709552e+19 stands for 2^64, one more than fits, so it ends at the
        // largest unsigned value and does not wrap to 0.
        Zm::uint64_t bits;
    } older[] = {{"8", "9007199254740992", 9007199254740992ULL},
                 {"8", "1.5e3", 1500},
                 {"9", "1.8446744073709552e+19", 0xFFFFFFFFFFFFFFFFULL}};
    for (const auto& c : older) {
        Zm::CZMRegisterSettings reg;
        // The type and the dimension stand before the value, the same order Save writes, so the
        // node looks like a stored one.
        reg.Load(elementNode(std::string("<property name=\"data_type\" value=\"0\"/>") +
                             "<property name=\"data_dimension\" value=\"" + c.dimension +
                             "\"/><property name=\"data_value\" value=\"" + c.value + "\"/>"));
        Zm::uint64_t bits = 0;
        std::memcpy(&bits, reg.RegisterConstant.data.bytes, 8);
        EXPECT_EQ(bits, c.bits) << c.value;
    }
}
