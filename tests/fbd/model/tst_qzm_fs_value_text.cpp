// Text forms of FBD values: the number forms by coding and the whole-value form by data type.

#include "fbd/model/qzm_fs_value_text.h"

#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The address of a temporary for the duration of the full expression.
const CZMData* ptr(const CZMData& value)
{
    // The pointer may only be used inside the call it is passed to; stored in a variable, it would
    // dangle after the statement.
    return &value;
}

struct Case
{
    std::string got;
    std::string expected;
};

TEST(FBDValueText, NumberForms)
{
    // The width follows the type, not the value: -1 gives FF as a char and FFFF as a short, and 5
    // as a 64-bit binary is 61 zeros and 101. The last argument adds the suffix to hex and binary
    // forms, while decimal has none. An unknown coding gives an empty text.
    const Case cases[] = {
        {CharToStr(-1, zmdcHex, true), "FFh"},
        {CharToStr(-1, zmdcDec, true), "-1"},
        {ByteToStr(255, zmdcDec, true), "255"},
        {ByteToStr(10, zmdcBin, true), "00001010b"},
        {ShortToStr(-1, zmdcHex, false), "FFFF"},
        {WordToStr(5, zmdcBin, true), "0000000000000101b"},
        {IntToStr(-2, zmdcHex, false), "FFFFFFFE"},
        {DWordToStr(4294967294u, zmdcDec, false), "4294967294"},
        {Int64ToStr(-1, zmdcHex, true), "FFFFFFFFFFFFFFFFH"},
        {Int64ToStr(5, zmdcBin, false), std::string(61, '0') + "101"},
        {Int64ToStr(-42, zmdcDec, true), "-42"},
        {UInt64ToStr(18446744073709551615ul, zmdcDec, false), "18446744073709551615"},
        {IntToStr(1, CZMDataCoding(7), true), ""},
        {FloatToStr(0.1f), "0.100000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(FBDValueText, FloatingFormIgnoresTheLocale)
{
    // The comma locale must be in force while the calls below run, so the object needs a name; a
    // temporary would be gone before them.
    const zm_test::CommaLocale comma;
    EXPECT_EQ(DoubleToStr(1.5), "1.500000");
    EXPECT_EQ(FloatToStr(0.25f), "0.250000");
    // 1e300 has 301 digits before the point; the point and six decimals add 7.
    EXPECT_EQ(DoubleToStr(1e300).size(), 301u + 7u); // no fixed-size buffer
}

TEST(FBDValueText, ByteArrays)
{
    const unsigned char bytes[] = {0, 1, 2, 3, 4};
    // Binary bytes are written lowest bit first here, so 1 becomes 10000000, whereas ByteToStr
    // puts the highest bit first.
    EXPECT_EQ(ByteArrayToStr(bytes + 1, 2, 3, zmdcBin, false), "10000000,01000000");
    // The 3 is the group size. The short form ends after one group with dots if bytes remain, and
    // the long form breaks the line and goes on.
    EXPECT_EQ(ByteArrayToStr(bytes, 5, 3, zmdcHex, true), "00,01,02...");
    EXPECT_EQ(ByteArrayToStr(bytes, 5, 3, zmdcHex, false), "00,01,02,\n03,04");
    EXPECT_EQ(ByteArrayToStr(bytes, 0, 3, zmdcHex, false), "");
    // An unknown coding writes no bytes, but the mark for the cut remains.
    EXPECT_EQ(ByteArrayToStr(bytes, 5, 3, CZMDataCoding(9), true), "...");
}

TEST(FBDValueText, WholeValues)
{
    // A BIT is written in binary even though hex is asked for, and a BOOL becomes a word.
    EXPECT_EQ(
        DataToStr(ptr(CZMData(dtBIT, zmdtValue, 1)), zmdtValue, dtBIT, 0, zmdcHex, false, true),
        "1b");
    EXPECT_EQ(
        DataToStr(ptr(CZMData(dtBOOL, zmdtValue, 0)), zmdtValue, dtBOOL, 0, zmdcDec, false, false),
        "false");
    EXPECT_EQ(
        DataToStr(ptr(CZMData(dtLINT, zmdtValue, -1)), zmdtValue, dtLINT, 0, zmdcHex, false, true),
        "FFFFFFFFFFFFFFFFH");
    EXPECT_EQ(DataToStr(ptr(CZMData(dtREAL, zmdtDimension, 0)), zmdtDimension, dtREAL, 0, zmdcDec,
                        false, false),
              "");

    CZMData bytes(dtUSINT, zmdtValue, 0);
    // Resize must come first, as it provides the four bytes of array storage that memcpy fills.
    bytes.Resize(4);
    std::memcpy(bytes.data.array, "\x0a\x0b\x0c\x0d", 4);
    EXPECT_EQ(DataToStr(&bytes, zmdtArray, dtUSINT, 99, zmdcHex, true, false), "0A,0B,0C...");
    // A shape that does not match the value is not read through the wrong member.
    EXPECT_EQ(
        DataToStr(ptr(CZMData(dtINT, zmdtValue, 3)), zmdtArray, dtUSINT, 0, zmdcHex, true, false),
        "");
}

TEST(FBDValueText, TextsAsUtf8)
{
    // 0xD83D and 0xDE00 form a surrogate pair for U+1F600, which takes four bytes in UTF-8. The
    // length 4 ends the first call before the unpaired 0xD800.
    const char16_t units[] = {u'A', 0x00E9, 0xD83D, 0xDE00, 0xD800, 0};
    EXPECT_EQ(Zm::conv_unicode_to_utf8(units, 4), "A\xC3\xA9\xF0\x9F\x98\x80");
    // An unpaired surrogate has no UTF-8 form and is replaced by U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(Zm::conv_unicode_to_utf8(units + 4, 1), "\xEF\xBF\xBD"); // lone surrogate
}

} // namespace
