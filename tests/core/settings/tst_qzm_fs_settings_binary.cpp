// The FBD records' binary form on the editor's clipboard: exact bytes, round trips, short data
// and damaged data that is refused without reading past its end.

#include "core/settings/qzm_fs_settings.h"

#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

using Bytes = std::vector<unsigned char>;

// A text is stored as a 4-byte count, low byte first, followed by that many 16-bit UTF-16 units
// without an ending zero. ReadString takes what it reads off the front of the vector, so the bytes
// left over show how far it went.
TEST(FBDBinaryText, BytesOfATextAndShortData)
{
    Bytes out;
    WriteString("", out);
    EXPECT_EQ(out, (Bytes{0, 0, 0, 0}));
    out.clear();
    WriteString("ab", out);
    EXPECT_EQ(out, (Bytes{2, 0, 0, 0, 0x61, 0, 0x62, 0}));

    // Fewer than 4 bytes cannot hold a count. That is short data rather than damage, so the call
    // succeeds, the old text is cleared and the three bytes stay where they are.
    std::string text = "old";
    Bytes three{1, 0, 0};
    EXPECT_TRUE(ReadString(text, three));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(three.size(), 3u);

    // A count of 0 is a whole text: its 4 bytes are taken and the 9 behind them is left for the
    // next field.
    Bytes empty{0, 0, 0, 0, 9};
    EXPECT_TRUE(ReadString(text, empty));
    EXPECT_EQ(empty, Bytes{9});

    // Units after a 0 unit are taken but not used.
    Bytes zero{3, 0, 0, 0, 'a', 0, 0, 0, 'b', 0, 7};
    // The count of 3 decides what is removed, 4 + 3 * 2 = 10 bytes, even though the text ends at
    // the 0 unit. If only the used units were taken, the next field would begin inside this one.
    EXPECT_TRUE(ReadString(text, zero));
    EXPECT_EQ(text, "a");
    EXPECT_EQ(zero, Bytes{7});
}

TEST(FBDBinaryText, ACountBeyondTheDataIsRefused)
{
    // The count says 3 units, the data holds 2: nothing is read, nothing removed.
    Bytes in{3, 0, 0, 0, 'a', 0, 'b', 0};
    std::string text = "old";
    EXPECT_FALSE(ReadString(text, in));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(in.size(), 8u);

    // With 32-bit arithmetic 4 + 2 * 0xFFFFFFFF wraps round to 2, which would seem to fit into
    // these 6 bytes. The count has to be checked against the data in a way that cannot wrap.
    Bytes huge{0xFF, 0xFF, 0xFF, 0xFF, 'a', 0};
    EXPECT_FALSE(ReadString(text, huge));
    EXPECT_EQ(huge.size(), 6u);
}

// The narrow strings are UTF-8 and the stored units UTF-16, so the count is neither bytes nor
// characters. The last text has 6 bytes and 3 characters but is stored as 4 units, since the
// character beyond the first plane takes a surrogate pair.
TEST(FBDBinaryText, CharactersBeyondTheFirstPlaneRoundTrip)
{
    const std::string texts[] = {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", "a\xF0\x9F\x98\x80z"};
    for (const std::string& source : texts) {
        Bytes bytes;
        WriteString(source, bytes);
        std::string back;
        EXPECT_TRUE(ReadString(back, bytes));
        EXPECT_EQ(back, source);
        EXPECT_TRUE(bytes.empty());
    }
    // A surrogate pair in foreign data is one character; a lone half is replaced.
    Bytes pair{3, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x3D, 0xD8};
    std::string text;
    // The units are D83D DE00 D83D. The first two join into U+1F600, four bytes in UTF-8; the
    // third has no partner and becomes U+FFFD, the three bytes EF BF BD.
    EXPECT_TRUE(ReadString(text, pair));
    EXPECT_EQ(text, "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(FBDBinaryRecords, CaptionRowBytes)
{
    Bytes out;
    Zm::CZMHeaderSettings("ab", 3, 7).Write(out);
    // The first 7 is the record's kind and the last one is index_y. Between them stand the counted
    // text and index_x, 20 bytes in all; this record has no flags field.
    EXPECT_EQ(out, (Bytes{7, 0, 0, 0, 2, 0, 0, 0, 0x61, 0, 0x62, 0, 3, 0, 0, 0, 7, 0, 0, 0}));
    Zm::CZMHeaderSettings back;
    back.Load(out);
    EXPECT_EQ(back.text, "ab");
    EXPECT_EQ(back.index_x, 3);
    EXPECT_EQ(back.index_y, 7);
    EXPECT_TRUE(out.empty());
}

// The part of a pin around its value has a fixed size for the same title, so the size of a value
// can be told from the whole record. A value begins with two 4-byte fields, element type and
// shape; a scalar adds 12 bytes, an array a 4-byte count and one byte per element here, a text a
// 4-byte count and two bytes per unit.
TEST(FBDBinaryRecords, ValueSizesByShape)
{
    struct Case
    {
        const char* name;
        Zm::CZMEntrySettings pin;
        std::size_t valueBytes;
    };
    Zm::CZMEntrySettings scalar, array, text;
    scalar.value = CZMData(dtDINT, zmdtValue, -5);
    const double numbers[] = {1, 2, 3};
    array.InitCZMData(numbers, 3);
    text.InitCZMData(std::string("ab"));
    text.value.count = 2;
    const Case cases[] = {{"scalar", scalar, 4 + 4 + 12},
                          {"array", array, 4 + 4 + 4 + 3},
                          {"text", text, 4 + 4 + 4 + 4}};
    Bytes empty;
    Zm::CZMEntrySettings().Write(empty);
    // A default pin holds a scalar, which takes 4 + 4 + 12 = 20 bytes. What remains is the size of
    // the other fields.
    const std::size_t withoutValue = empty.size() - 20;
    for (const Case& c : cases) {
        Bytes out;
        c.pin.Write(out);
        EXPECT_EQ(out.size(), withoutValue + c.valueBytes) << c.name;
        Zm::CZMEntrySettings back;
        back.Load(out);
        EXPECT_TRUE(back == c.pin) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

Zm::CZMRegisterSettings sampleRegister()
{
    Zm::CZMRegisterSettings reg(CZMLinkType::RWDriver);
    reg.flags = 0x3B;
    // The literal is split because a hexadecimal escape runs on over every hex digit after it:
    // joined, the 1 would become part of \x96. The title has seven UTF-16 units, a number the
    // short data test relies on.
    reg.title = "Pump \xE2\x84\x96"
                "1";
    reg.index_x = -2;
    reg.index_y = 9;
    reg.direction = CZMDirection(2);
    reg.RegisterConstant = CZMData(dtLREAL, zmdtValue, 0.1);
    reg.W0 = 1;
    reg.W1 = -2;
    reg.W2 = 3;
    reg.W3 = 0x7FFFFFFF;
    reg.driver_type = 4;
    return reg;
}

// The records are written one after another into a single vector and loaded in the same order.
// Each Load must take exactly its own bytes, otherwise the next one meets a wrong kind and throws;
// the empty vector at the end shows that nothing was left.
TEST(FBDBinaryRecords, EveryRecordRoundTrips)
{
    Bytes out;
    const Zm::CZMRegisterSettings reg = sampleRegister();
    reg.Write(out);

    Zm::CZMFBDSettings block;
    block.class_id = 77;
    block.lib_name = "libzm_dezedo_a_fbd";
    // Values that show a loss of precision or sign: 0.1 and 1/3 have no exact binary form, and
    // -0.0 equals 0.0 in a comparison, which is why the result is compared by its bytes.
    block.rect.SetRect(0.1, 1.0 / 3.0, -0.0, 1e300);
    block.flags = 0x4335;
    block.title = "T";
    block.special_params = "lost";
    block.index_x = 1;
    block.index_y = 2;
    block.in_count = 1;
    block.out_count = 0;
    block.Write(out);
    Zm::CZMEntrySettings pin("in", CZMDataType::zmdtValue, tdIN, dtBOOL, CZMLinkType::FBDOut, 0x11,
                             3, 4, CZMRecordType::Entry);
    // The pin is a record of its own. The block stores in_count as a plain number, and loading the
    // block leaves the pin's bytes in place.
    pin.Write(out);

    Zm::CZMBookmarkSettings bookmark(5, 6, 7);
    bookmark.Write(out);
    Zm::CZMCommentSettings comment("note");
    comment.comment_word = -9;
    comment.rect.SetRect(1, 2, 3, 4);
    comment.offset_x = 0.5;
    comment.offset_y = -0.25;
    comment.Write(out);
    Zm::CZMBreakpointSettings breakpoint;
    breakpoint.disabled = true;
    breakpoint.name = "bp";
    breakpoint.index = 3;
    breakpoint.TargetType = CZMRecordType::Register;
    breakpoint.main_condition = 1;
    breakpoint.condition = "2|1.5";
    breakpoint.index_x = 8;
    breakpoint.index_y = 9;
    breakpoint.Write(out);

    Zm::CZMRegisterSettings regBack;
    regBack.Load(out);
    EXPECT_TRUE(regBack == reg);
    Zm::CZMFBDSettings blockBack;
    blockBack.Load(out);
    EXPECT_EQ(std::memcmp(&blockBack.rect, &block.rect, sizeof(ZMDBLRECT)), 0); // bit for bit
    EXPECT_EQ(blockBack.class_id, 77u);
    EXPECT_EQ(blockBack.lib_name, block.lib_name);
    EXPECT_EQ(blockBack.flags, block.flags);
    EXPECT_EQ(blockBack.in_count, 1u);
    // special_params is not part of the binary form, so the text set above does not come back.
    EXPECT_TRUE(blockBack.special_params.empty());
    Zm::CZMEntrySettings pinBack;
    pinBack.Load(out);
    EXPECT_TRUE(pinBack == pin);
    Zm::CZMBookmarkSettings bookmarkBack;
    bookmarkBack.Load(out);
    EXPECT_EQ(bookmarkBack.number, 5);
    EXPECT_EQ(bookmarkBack.index_y, 7);
    Zm::CZMCommentSettings commentBack;
    commentBack.Load(out);
    EXPECT_EQ(commentBack.comment_word, -9);
    EXPECT_EQ(commentBack.rect, comment.rect);
    EXPECT_EQ(commentBack.offset_y, -0.25);
    EXPECT_EQ(commentBack.text, "note");
    Zm::CZMBreakpointSettings breakpointBack;
    breakpointBack.Load(out);
    EXPECT_FALSE(breakpointBack != breakpoint);
    EXPECT_TRUE(out.empty());
}

// Every record kind with every field away from its default; fields the copy form leaves out
// are set too, so that copying one by mistake changes the bytes.
struct CopiedRecord
{
    const char* kind;
    std::function<Bytes()> write;
    // Loads bytes into a fresh record and writes it again.
    std::function<Bytes(Bytes)> reload;
};

// Hides the record's type behind two functions, so that unlike records fit into one list. The
// record is captured by value and outlives the caller's local variable.
template <class R> CopiedRecord copied(const char* kind, R record)
{
    return {kind,
            [record] {
                Bytes out;
                record.Write(out);
                return out;
            },
            [](Bytes in) {
                R back;
                back.Load(in);
                Bytes out;
                back.Write(out);
                return out;
            }};
}

// The kind given to each record is also its key in the fixture file, so a new entry here needs a
// line there.
std::vector<CopiedRecord> copiedRecords()
{
    Zm::CZMBreakpointSettings breakpoint;
    breakpoint.disabled = true;
    breakpoint.name = "bp";
    breakpoint.index = 3;
    breakpoint.TargetType = CZMRecordType::Register;
    breakpoint.main_condition = 1;
    breakpoint.condition = "2|1.5";
    breakpoint.index_x = 8;
    breakpoint.index_y = 9;
    Zm::CZMCommentSettings comment("note \xC3\xA9");
    comment.comment_word = -9;
    comment.rect.SetRect(1, 2.5, 3, -4);
    comment.index_x = 5;
    comment.index_y = 6;
    comment.offset_x = 0.5;
    comment.offset_y = -0.25;
    Zm::CZMEntrySettings pin("in", CZMDataType::zmdtValue, tdOUT, dtDINT, CZMLinkType::FBDOut, 0x11,
                             3, 4, CZMRecordType::Entry);
    pin.value = CZMData(dtDINT, zmdtValue, -7);
    Zm::CZMEntrySettings textPin;
    textPin.InitCZMData(std::string("ab"));
    Zm::CZMEntrySettings arrayPin;
    // 300 does not fit into one byte, so the stored copy also pins what the record makes of such a
    // number.
    const double numbers[] = {1, 2, 300};
    arrayPin.InitCZMData(numbers, 3);
    Zm::CZMFBDSettings block;
    block.class_id = 77;
    block.lib_name = "libzm_dezedo_a_fbd";
    block.rect.SetRect(0.1, 1.0 / 3.0, -0.0, 1e300);
    block.flags = 0x4335;
    block.title = "T";
    block.special_params = "p=1";
    block.special_id = QStringList{QStringLiteral("a")};
    block.notifier_number = -3;
    block.index_x = 1;
    block.index_y = 2;
    block.in_count = 5;
    block.out_count = 6;
    return {copied("caption", Zm::CZMHeaderSettings("ab", 3, 7)),
            copied("bookmark", Zm::CZMBookmarkSettings(5, 6, 7)),
            copied("breakpoint", breakpoint),
            copied("comment", comment),
            copied("register", sampleRegister()),
            copied("pin", pin),
            copied("text pin", textPin),
            copied("array pin", arrayPin),
            copied("block", block)};
}

// The fixture's lines: a kind, a colon, the bytes in hexadecimal.
std::map<std::string, Bytes> storedCopies()
{
    std::map<std::string, Bytes> copies;
    const QStringList lines =
        QString::fromLatin1(zm_test::fixture("fbd_copy_form.txt")).split('\n');
    for (const QString& line : lines) {
        const int colon = line.indexOf(':');
        if (line.startsWith('#') || colon < 0)
            continue;
        // Trimming drops a carriage return at the end of a line, and fromHex skips characters that
        // are not hex digits. If a kind stands in the file twice, the later line replaces the
        // earlier.
        const QByteArray bytes = QByteArray::fromHex(line.mid(colon + 1).trimmed().toLatin1());
        copies[line.left(colon).toStdString()] = Bytes(bytes.begin(), bytes.end());
    }
    return copies;
}

// Compares as text so that a failure prints readable bytes.
std::string hex(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()))
        .toHex()
        .toStdString();
}

TEST(FBDBinaryRecords, TheCopyFormIsTheOneTheEditorAlwaysWrote)
{
    const std::map<std::string, Bytes> stored = storedCopies();
    for (const CopiedRecord& record : copiedRecords()) {
        SCOPED_TRACE(record.kind);
        const auto found = stored.find(record.kind);
        if (found == stored.end()) {
            ADD_FAILURE() << "no stored copy";
            continue;
        }
        EXPECT_EQ(hex(record.write()), hex(found->second));
        // Writing alone would not show a field that Load drops. Here the stored bytes go through a
        // fresh record, and any field that was written but not read back would change them.
        EXPECT_EQ(hex(record.reload(found->second)), hex(found->second));
    }
}

TEST(FBDBinaryRecords, ShortDataKeepsTheFieldsItDoesNotReach)
{
    const Zm::CZMRegisterSettings source = sampleRegister();
    Bytes full;
    source.Write(full);
    // Up to and with the title only.
    const std::size_t titleEnd = 4 + 4 + 4 + 2 * 7; // kind, flags, count, seven units
    Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(titleEnd));

    Zm::CZMRegisterSettings target;
    target.index_x = 11;
    target.direction = tdOUT;
    target.RegisterConstant = CZMData(dtINT, zmdtValue, 5);
    target.W1 = 42;
    target.Load(cut);
    EXPECT_EQ(target.title, source.title);
    EXPECT_EQ(target.flags, source.flags);
    EXPECT_EQ(target.index_x, 11);
    EXPECT_EQ(target.direction, tdOUT);
    // The constant is the exception to keeping what was there: the INT 5 set above is replaced by
    // a USINT value of 0, while index_x, direction and W1 stay.
    EXPECT_EQ(target.RegisterConstant.dimension, dtUSINT);
    EXPECT_EQ(target.RegisterConstant.type, zmdtValue);
    EXPECT_EQ(target.RegisterConstant.to_double(), 0);
    EXPECT_EQ(target.W1, 42);
    EXPECT_TRUE(cut.empty());
}

TEST(FBDBinaryRecords, DamagedRecordsAreRefused)
{
    // Another kind's record.
    Bytes bookmark;
    Zm::CZMBookmarkSettings(1, 2, 3).Write(bookmark);
    Zm::CZMHeaderSettings header;
    // The kind is checked before anything is removed, so the 16 bytes are still there after the
    // refusal.
    EXPECT_THROW(header.Load(bookmark), std::logic_error);
    EXPECT_EQ(bookmark.size(), 16u);

    // A byte array that announces more than the data holds.
    Zm::CZMEntrySettings pin;
    const double numbers[] = {1, 2, 3, 4};
    pin.InitCZMData(numbers, 4);
    Bytes bytes;
    pin.Write(bytes);
    // Behind the array stand 12 more bytes of the pin. Dropping them and two more leaves a count
    // of 4 with only two elements.
    Bytes cut(bytes.begin(), bytes.end() - 12 - 2); // two bytes of the array gone
    Zm::CZMEntrySettings back;
    EXPECT_THROW(back.Load(cut), std::logic_error);

    // Kind, flags, empty title, direction; then a USINT array of 0x7FFFFFFF bytes.
    Bytes announced{6, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0, 0,
                    0, 3, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    Bytes text = announced;
    // Byte 20 is the low byte of the shape, after kind, flags, title count, direction and element
    // type at 4 bytes each: 1 is an array, 3 a text. As a text the size is 2 * 0x7FFFFFFF bytes,
    // which would be -2 in a signed 32-bit number.
    text[20] = 3; // a text of 0x7FFFFFFF units
    EXPECT_THROW(back.Load(announced), std::logic_error);
    EXPECT_THROW(back.Load(text), std::logic_error);

    // A title whose count runs past the end.
    Bytes title{4, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 'a', 0};
    Zm::CZMRegisterSettings reg;
    // The count says 9 units and one is there. ReadString answers such a count with false; the
    // record's Load turns it into an exception.
    EXPECT_THROW(reg.Load(title), std::logic_error);
}

} // namespace
