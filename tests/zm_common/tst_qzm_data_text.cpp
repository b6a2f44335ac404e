/*
 * Checks how a CZMData is turned into text by toDec, toHex, toBin, toString and arrayToSring, and
 * how init_from_string turns text back into a value. Small builders make scalars from raw bits,
 * texts and byte arrays. Tables of inputs and expected results are then run through the calls. A
 * Snapshot taken before a read proves that a refused read changes nothing, and the reads start
 * from several shapes so that replacing a buffer is exercised too. Round trips join the two
 * directions, and death tests cover calls made on the wrong shape.
 */
#include "zm_common/values/qzm_data.h"

#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The three codings that have a digit form, for tests that must hold in each of them.
const CZMDataCoding kCodings[] = {zmdcDec, zmdcHex, zmdcBin};
// Stands for no coding at all. Integer reads refuse it and a scalar toString gives "error", while
// BIT, REAL and the true/false keywords are read without regard to it.
const CZMDataCoding kBadCoding = static_cast<CZMDataCoding>(5);

// Places the bits directly, because the constructor used below takes the number as a double, which
// cannot hold every 64-bit integer: 9223372036854775809 would lose its last 1. T sets how many low
// bytes are overwritten and need not match the dimension, so a BIT can be given 0xFE. T must not
// be wider than the eight data bytes.
template <typename T> CZMData scalarOf(CZMDataDimension dimension, T bits)
{
    CZMData v(dimension, zmdtValue, 0.0);
    std::memcpy(v.data.bytes, &bits, sizeof(T));
    return v;
}

// Builds a text without going through the UTF-8 reader, so the writer can be given units that no
// valid UTF-8 produces, such as lone surrogates. The value is left holding the new[] buffer.
CZMData textOf(const std::u16string& units)
{
    CZMData v;
    v.data.text = new char16_t[units.size() + 1];
    // c_str() ends in a zero unit, so copying size() + 1 units brings the terminator along.
    std::memcpy(v.data.text, units.c_str(), (units.size() + 1) * sizeof(char16_t));
    v.type = zmdtString;
    v.dimension = dtSTRING;
    // The count leaves out the terminator but includes zero units inside the text: u"ab\0cd" built
    // with length 5 gives a count of 5.
    v.count = static_cast<Zm::uint32_t>(units.size());
    return v;
}

CZMData arrayOf(const std::vector<Zm::uint8_t>& bytes)
{
    CZMData v;
    v.Resize(bytes.size());
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(v.data.array, bytes.data(), bytes.size());
    return v;
}

// Gives 1, 2, ... n, so each element shows its own position in the expected text; counting(3) is
// 1, 2, 3. An n of zero gives an empty vector, and n must stay at or below 255 for the values not
// to wrap.
std::vector<Zm::uint8_t> counting(int n)
{
    std::vector<Zm::uint8_t> bytes;
    for (int i = 1; i <= n; ++i)
        bytes.push_back(static_cast<Zm::uint8_t>(i));
    return bytes;
}

// Takes the length from count and not from the terminator, so a wrong count shows up as a wrong
// string.
std::u16string unitsOf(const CZMData& v)
{
    return std::u16string(v.data.text, v.count);
}

// Everything a failed read must leave as it was, the buffer pointer and contents included.
struct Snapshot
{
    CZMDataDimension dimension;
    CZMDataType type;
    Zm::uint32_t count;
    // Raw storage of the value. For a text or an array it holds the buffer pointer, so swapping
    // the buffer for another one with equal contents is noticed as well.
    std::array<Zm::uint8_t, 8> bytes;
    // A copy of the bytes, so the comparison still works if the read has released the original
    // buffer.
    std::vector<Zm::uint8_t> contents;

    bool operator==(const Snapshot& o) const
    {
        return dimension == o.dimension && type == o.type && count == o.count && bytes == o.bytes &&
               contents == o.contents;
    }
};

// Call it before the read and again after it, then compare. A scalar, or a buffer shape with a
// null pointer, leaves contents empty.
Snapshot snapshot(const CZMData& v)
{
    Snapshot s{v.dimension, v.type, v.count, {}, {}};
    std::memcpy(s.bytes.data(), v.data.bytes, 8);
    if (v.type == zmdtArray && v.data.array)
        s.contents.assign(v.data.array, v.data.array + v.count);
    if (v.type == zmdtString && v.data.text) {
        const auto* p = reinterpret_cast<const Zm::uint8_t*>(v.data.text);
        // The terminator is included, so damage to it counts as a change: "old" is stored as (3 +
        // 1) * 2 = 8 bytes.
        s.contents.assign(p, p + (v.count + 1) * sizeof(char16_t));
    }
    return s;
}

// The states a value may be in before a read, each of which a refused read must keep.
std::vector<CZMData> startingValues()
{
    // Covers a typed slot, a scalar, a text and an array, so a refused read is tried both with and
    // without a buffer at stake.
    std::vector<CZMData> values;
    values.push_back(CZMData(dtLREAL, zmdtDimension, 7.25));
    // All eight bytes differ and none is zero, so a stray write of zeros to any one of them is
    // visible.
    values.push_back(scalarOf<Zm::uint64_t>(dtULINT, 0x1122334455667788u));
    values.push_back(textOf(u"old"));
    values.push_back(arrayOf({9, 8, 7}));
    return values;
}

// ---------------------------------------------------------------------------------------------

TEST(CZMDataDimensionNames, NamesEveryDimensionForEveryShape)
{
    // Indexed by the enumerator itself, so the order must follow the enum from dtBIT, which has to
    // be 0, up to dtLREAL.
    const char* const numeric[] = {"BIT",  "BOOL",  "SINT", "USINT", "INT",  "UINT",
                                   "DINT", "UDINT", "LINT", "ULINT", "REAL", "LREAL"};
    for (int d = dtBIT; d <= dtLREAL; ++d) {
        const auto dim = static_cast<CZMDataDimension>(d);
        EXPECT_EQ(GetDimensionStr(zmdtValue, dim), numeric[d]);
        EXPECT_EQ(GetDimensionStr(zmdtDimension, dim), numeric[d]);
        EXPECT_EQ(GetDimensionStr(zmdtArray, dim), std::string("A:") + numeric[d]);
        // A text is named by its shape alone, so the numeric dimension has no say.
        EXPECT_EQ(GetDimensionStr(zmdtString, dim), "STRING");
    }
    struct Case
    {
        CZMDataType type;
        // Kept as an int so that rows can hold numbers outside the enum, such as 20 and -1; the
        // cast is made at the call.
        int dimension;
        const char* name;
    } const cases[] = {
        {zmdtValue, dtSTRING, "STRING"},
        {zmdtValue, dtCOLOR, "COLOR"},
        {zmdtValue, 20, "UNKNOWN"},
        {zmdtValue, -1, "UNKNOWN"},
        {zmdtDimension, dtCOLOR, "COLOR"},
        {zmdtDimension, 20, "UNKNOWN"},
        {zmdtArray, dtSTRING, "STRING"},
        {zmdtArray, dtCOLOR, "COLOR"},
        {zmdtArray, 20, "UNKNOWN"},
        {zmdtString, 20, "STRING"},
        {static_cast<CZMDataType>(7), dtINT, "UNKNOWN"},
    };
    // The array prefix "A:" belongs to the numeric names only: STRING and COLOR stay bare in an
    // array. An unknown shape gives UNKNOWN even for a known dimension such as dtINT.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " dimension " << c.dimension);
        EXPECT_EQ(GetDimensionStr(c.type, static_cast<CZMDataDimension>(c.dimension)), c.name);
    }
}

// ---------------------------------------------------------------------------------------------

struct WriteCase
{
    CZMData value;
    // The three texts carry no suffix. BOOL, REAL and LREAL read the same in all of them.
    std::string dec;
    std::string hex;
    std::string bin;
};

// Integer hex and binary show the two's complement bits, padded to the full width of the
// dimension: USINT 10 is 0A and 00001010, and INT -2 is FFFE. Dimensions without a number still
// give fixed texts: "0", an empty hex text and eight binary zeros, whatever byte is stored.
TEST(CZMDataWriters, EachCodingPerDimension)
{
    const std::string ones64(64, '1');
    // The bits of -2^63: the sign bit followed by 63 zeros.
    const std::string minLint = "1" + std::string(63, '0');
    const WriteCase cases[] = {
        {CZMData(dtBIT, zmdtValue, 1), "1", "1", "1"},
        {CZMData(dtBIT, zmdtValue, 0), "0", "0", "0"},
        {scalarOf<Zm::uint8_t>(dtBIT, 0xFE), "0", "0", "0"}, // only bit 0 counts
        {CZMData(dtBOOL, zmdtValue, 1), "true", "true", "true"},
        {scalarOf<Zm::uint8_t>(dtBOOL, 2), "true", "true", "true"},
        {CZMData(dtBOOL, zmdtValue, 0), "false", "false", "false"},
        {CZMData(dtSINT, zmdtValue, -1), "-1", "FF", "11111111"},
        {CZMData(dtSINT, zmdtValue, -128), "-128", "80", "10000000"},
        {CZMData(dtUSINT, zmdtValue, 10), "10", "0A", "00001010"},
        {CZMData(dtUSINT, zmdtValue, 255), "255", "FF", "11111111"},
        {CZMData(dtINT, zmdtValue, -2), "-2", "FFFE", "1111111111111110"},
        {CZMData(dtINT, zmdtValue, 0x1234), "4660", "1234", "0001001000110100"},
        {CZMData(dtUINT, zmdtValue, 65535), "65535", "FFFF", "1111111111111111"},
        {CZMData(dtDINT, zmdtValue, -2147483648.0), "-2147483648", "80000000",
         "1" + std::string(31, '0')},
        {CZMData(dtUDINT, zmdtValue, 4294967295.0), "4294967295", "FFFFFFFF", std::string(32, '1')},
        {scalarOf<Zm::int64_t>(dtLINT, std::numeric_limits<Zm::int64_t>::min()),
         "-9223372036854775808", "8000000000000000", minLint},
        {scalarOf<Zm::int64_t>(dtLINT, -1), "-1", "FFFFFFFFFFFFFFFF", ones64},
        {scalarOf<Zm::int64_t>(dtLINT, 0x0123456789ABCDEF), "81985529216486895", "0123456789ABCDEF",
         "0000000100100011010001010110011110001001101010111100110111101111"},
        {scalarOf<Zm::uint64_t>(dtULINT, std::numeric_limits<Zm::uint64_t>::max()),
         "18446744073709551615", "FFFFFFFFFFFFFFFF", ones64},
        // Beyond 2^53: written from the bits, not through a double.
        {scalarOf<Zm::uint64_t>(dtULINT, 9223372036854775809u), "9223372036854775809",
         "8000000000000001", "1" + std::string(62, '0') + "1"},
        {CZMData(dtREAL, zmdtValue, 0.1), "0.100000", "0.100000", "0.100000"},
        {CZMData(dtREAL, zmdtValue, 3.14), "3.140000", "3.140000", "3.140000"},
        {CZMData(dtREAL, zmdtValue, 2.5), "2.500000", "2.500000", "2.500000"},
        {CZMData(dtLREAL, zmdtValue, -0.5), "-0.500000", "-0.500000", "-0.500000"},
        {CZMData(dtLREAL, zmdtValue, 1e20), "100000000000000000000.000000",
         "100000000000000000000.000000", "100000000000000000000.000000"},
        // 2^-20, rounded to six decimals.
        {CZMData(dtLREAL, zmdtValue, 0.00000095367431640625), "0.000001", "0.000001", "0.000001"},
        {scalarOf<Zm::uint8_t>(dtSTRING, 0x55), "0", "", "00000000"},
        {scalarOf<Zm::uint8_t>(static_cast<CZMDataDimension>(20), 0x55), "0", "", "00000000"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << GetDimensionStr(zmdtValue, c.value.dimension) << " " << c.dec);
        EXPECT_EQ(c.value.toDec(), c.dec);
        EXPECT_EQ(c.value.toHex(false), c.hex);
        EXPECT_EQ(c.value.toBin(false), c.bin);
        // toString must agree with the direct writers. The binary call below also sets the short
        // form flag, which has no effect on a scalar.
        EXPECT_EQ(c.value.toString(zmdcDec, false, false), c.dec);
        EXPECT_EQ(c.value.toString(zmdcHex, false, false), c.hex);
        EXPECT_EQ(c.value.toString(zmdcBin, true, false), c.bin);
    }
}

// Hex digits end in h and binary digits in b. BIT, BOOL and REAL get neither, as their text is the
// same in every coding. COLOR has an empty hex text that stays empty, yet its binary zeros do take
// the b.
TEST(CZMDataWriters, SuffixMarksOnlyIntegerDigits)
{
    struct Case
    {
        CZMData value;
        const char* hex;
        const char* bin;
    } const cases[] = {
        {CZMData(dtUDINT, zmdtValue, 255), "000000FFh", "00000000000000000000000011111111b"},
        {CZMData(dtUSINT, zmdtValue, 10), "0Ah", "00001010b"},
        {CZMData(dtBIT, zmdtValue, 1), "1", "1"},
        {CZMData(dtBOOL, zmdtValue, 0), "false", "false"},
        {CZMData(dtREAL, zmdtValue, 2.5), "2.500000", "2.500000"},
        {scalarOf<Zm::uint8_t>(dtCOLOR, 1), "", "00000000b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.value.toHex(true), c.hex);
        EXPECT_EQ(c.value.toBin(true), c.bin);
        EXPECT_EQ(c.value.toString(zmdcHex, false, true), c.hex);
        EXPECT_EQ(c.value.toString(zmdcBin, false, true), c.bin);
        // Decimal has no suffix, so asking for one must change nothing.
        EXPECT_EQ(c.value.toString(zmdcDec, false, true), c.value.toDec());
    }
}

TEST(CZMDataWriters, DecimalPointIsADotUnderACommaLocale)
{
    // Must be a named object: a temporary would be gone before the checks below, which have to run
    // while it is alive.
    const zm_test::CommaLocale comma;
    EXPECT_EQ(CZMData(dtREAL, zmdtValue, 2.5).toString(zmdcDec, false, false), "2.500000");
    CZMData back;
    // A reader that followed the locale would stop at the dot and give -1. The value -1.25 is
    // exact in binary, so it can be compared with ==.
    EXPECT_TRUE(back.init_from_string("-1.25", zmdtValue, dtLREAL, zmdcDec));
    EXPECT_EQ(back.to_double(), -1.25);
}

TEST(CZMDataToString, ShapesAndCodingsWithoutADigitForm)
{
    // A typed slot carries a dimension but no value to show, so its text is empty. An unknown
    // shape gives the same, while an unknown coding on a real value gives "error".
    EXPECT_EQ(CZMData(dtINT, zmdtDimension, 5).toString(zmdcDec, false, false), "");
    EXPECT_EQ(CZMData(dtINT, zmdtValue, 5).toString(kBadCoding, false, false), "error");
    CZMData oddShape(dtINT, zmdtValue, 5);
    oddShape.type = static_cast<CZMDataType>(7);
    EXPECT_EQ(oddShape.toString(zmdcDec, false, false), "");
    // A text is written as it is, whatever the coding.
    for (const CZMDataCoding coding : kCodings)
        EXPECT_EQ(textOf(u"ab").toString(coding, true, true), "ab");
}

// ---------------------------------------------------------------------------------------------

TEST(CZMDataArrayForm, BytesSeparatedAndCutInShortForm)
{
    struct Case
    {
        std::vector<Zm::uint8_t> bytes;
        CZMDataCoding coding;
        bool shortForm;
        std::size_t limit;
        // In short form the limit cuts the list, but the dots depend on the array's length: 10
        // bytes cut to 3 give "1,2,3", while 11 bytes under a limit of 20 are all listed and still
        // end in "...". Without short form the limit is ignored. Hex digits are lower case here,
        // unlike those of scalars. An unknown coding leaves the elements empty but keeps the
        // commas, so three bytes give ",,".
        const char* viaArrayToString; // with `limit`
        const char* viaToString;      // always limit 3
    } const cases[] = {
        {counting(5), zmdcDec, false, 3, "1,2,3,4,5", "1,2,3,4,5"},
        {counting(5), zmdcDec, true, 3, "1,2,3", "1,2,3"},
        {counting(5), zmdcDec, true, 5, "1,2,3,4,5", "1,2,3"},
        {{10, 255}, zmdcHex, false, 3, "0a,ff", "0a,ff"},
        {{0, 5, 200},
         zmdcBin,
         false,
         3,
         "00000000,00000101,11001000",
         "00000000,00000101,11001000"},
        {{0, 100, 255}, zmdcDec, false, 3, "0,100,255", "0,100,255"},
        {counting(10), zmdcDec, true, 3, "1,2,3", "1,2,3"},
        {counting(11), zmdcDec, true, 20, "1,2,3,4,5,6,7,8,9,10,11...", "1,2,3..."},
        {counting(12), zmdcDec, true, 0, "...", "1,2,3..."},
        {counting(12), zmdcHex, false, 3, "01,02,03,04,05,06,07,08,09,0a,0b,0c",
         "01,02,03,04,05,06,07,08,09,0a,0b,0c"},
        {{}, zmdcDec, true, 3, "", ""},
        {{1, 2, 3}, kBadCoding, false, 3, ",,", ",,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viaArrayToString);
        const CZMData v = arrayOf(c.bytes);
        EXPECT_EQ(v.arrayToSring(c.coding, c.shortForm, c.limit), c.viaArrayToString);
        // The suffix is asked for here, yet the expected texts have none: array elements never
        // take h or b in these rows.
        EXPECT_EQ(v.toString(c.coding, c.shortForm, true), c.viaToString);
    }
}

TEST(CZMDataArrayForm, ElementsAreBytesWhateverTheDimension)
{
    CZMData v = arrayOf({0x34, 0x12});
    // Read as one INT these two bytes would be 1234 on a little-endian machine. The expected
    // "34,12" shows that each byte remains its own element.
    v.dimension = dtINT;
    EXPECT_EQ(v.toString(zmdcHex, false, false), "34,12");
}

// ---------------------------------------------------------------------------------------------

struct ReadCase
{
    CZMDataDimension dimension;
    CZMDataCoding coding;
    std::string text;
    const char* dec; // the value read, as toDec writes it; null when the text is refused
};

// Tries every row from each starting shape, so that accepting a text must replace whatever was
// there and refusing it must leave it untouched. The expected value is compared through toDec, so
// these tests also rely on the decimal writer.
void checkReads(const std::vector<ReadCase>& cases)
{
    for (const ReadCase& c : cases) {
        // Each v is a fresh copy, so one read cannot affect the next.
        for (CZMData v : startingValues()) {
            SCOPED_TRACE(testing::Message()
                         << GetDimensionStr(zmdtValue, c.dimension) << " coding " << c.coding
                         << " \"" << c.text << "\" from shape " << v.type);
            const Snapshot before = snapshot(v);
            const bool ok = v.init_from_string(c.text, zmdtValue, c.dimension, c.coding);
            if (c.dec) {
                // A failure here leaves only this function, skipping the rows that remain.
                ASSERT_TRUE(ok);
                EXPECT_EQ(v.type, zmdtValue);
                EXPECT_EQ(v.dimension, c.dimension);
                EXPECT_EQ(v.toDec(), c.dec);
            } else {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(snapshot(v) == before);
            }
        }
    }
}

// Kinds of up to 32 bits keep the low bits of a larger number: USINT 300 gives 300 - 256 = 44 and
// SINT -129 gives -129 + 256 = 127. The 64-bit kinds refuse what does not fit. Unsigned kinds
// refuse a minus sign, but BOOL takes one, as any nonzero number is true. Blanks around the number
// are allowed, and anything else after it makes the whole text refused.
TEST(CZMDataReadScalar, Decimal)
{
    checkReads({
        {dtUSINT, zmdcDec, "300", "44"},
        {dtUSINT, zmdcDec, " 12 ", "12"},
        {dtUSINT, zmdcDec, "+7", "7"},
        {dtUSINT, zmdcDec, "-1", nullptr},
        {dtUSINT, zmdcDec, "abc", nullptr},
        {dtUSINT, zmdcDec, "1 2", nullptr},
        {dtUSINT, zmdcDec, "12abc", nullptr},
        {dtUSINT, zmdcDec, "", nullptr},
        {dtUSINT, zmdcDec, " ", nullptr},
        {dtSINT, zmdcDec, "-5", "-5"},
        {dtSINT, zmdcDec, "200", "-56"},
        {dtSINT, zmdcDec, "-129", "127"},
        {dtINT, zmdcDec, "-32768", "-32768"},
        {dtINT, zmdcDec, "1.5", nullptr},
        {dtUINT, zmdcDec, "65536", "0"},
        {dtDINT, zmdcDec, "-2147483648", "-2147483648"},
        {dtUDINT, zmdcDec, "4294967295", "4294967295"},
        {dtUDINT, zmdcDec, "0x10", nullptr},
        {dtLINT, zmdcDec, "-9223372036854775808", "-9223372036854775808"},
        {dtLINT, zmdcDec, "9223372036854775808", nullptr},
        {dtULINT, zmdcDec, "18446744073709551615", "18446744073709551615"},
        {dtULINT, zmdcDec, "9223372036854775809", "9223372036854775809"},
        {dtULINT, zmdcDec, "18446744073709551616", nullptr},
        {dtULINT, zmdcDec, "-1", nullptr},
        {dtBOOL, zmdcDec, "1", "true"},
        {dtBOOL, zmdcDec, "0", "false"},
        {dtBOOL, zmdcDec, "-3", "true"},
        {dtBOOL, zmdcDec, "18446744073709551615", "true"},
        {dtBOOL, zmdcDec, "yes", nullptr},
    });
}

// Digits are taken as a bit pattern, so FFFF in an INT is -1. The 8-bit kinds are read as 16 bits
// and then cut: 1FF gives FF, or 255, while 10000 needs 17 bits and is refused. Wider kinds refuse
// numbers beyond their own width. A leading 0x is accepted but a trailing h is not, so text
// written with the suffix does not read back.
TEST(CZMDataReadScalar, Hexadecimal)
{
    checkReads({
        {dtINT, zmdcHex, "FFFF", "-1"},
        {dtINT, zmdcHex, "ffff", "-1"},
        {dtINT, zmdcHex, "0x7fff", "32767"},
        {dtINT, zmdcHex, "10000", nullptr},
        {dtUINT, zmdcHex, " 1A ", "26"},
        {dtUINT, zmdcHex, "G", nullptr},
        {dtUINT, zmdcHex, "-1", nullptr},
        {dtUINT, zmdcHex, "12 34", nullptr},
        {dtUSINT, zmdcHex, "0Ah", nullptr},
        {dtSINT, zmdcHex, "FF", "-1"},
        {dtSINT, zmdcHex, "80", "-128"},
        {dtUSINT, zmdcHex, "1FF", "255"}, // low byte of a 16-bit reading
        {dtUSINT, zmdcHex, "10000", nullptr},
        {dtDINT, zmdcHex, "FFFFFFFF", "-1"},
        {dtDINT, zmdcHex, "100000000", nullptr},
        {dtUDINT, zmdcHex, "DEADBEEF", "3735928559"},
        {dtLINT, zmdcHex, "8000000000000000", "-9223372036854775808"},
        {dtLINT, zmdcHex, "FFFFFFFFFFFFFFFF", "-1"},
        {dtULINT, zmdcHex, "FFFFFFFFFFFFFFFF", "18446744073709551615"},
        {dtULINT, zmdcHex, "10000000000000000", nullptr},
        {dtBOOL, zmdcHex, "1", "true"},
        {dtBOOL, zmdcHex, "0", "false"},
        {dtBOOL, zmdcHex, "100", "true"},
        {dtBOOL, zmdcHex, "Z", nullptr},
    });
}

// The limit is 64 significant digits for every kind, even when the low bits would fit; leading
// zeros do not count, so ten zeros before 64 ones still pass. Below the limit a narrow kind is
// cut: 100001010 is 266, and 266 - 256 = 10. BOOL looks at the whole number, so 100000000 is true
// although its low byte is zero. Blanks are refused, unlike in decimal and hex.
TEST(CZMDataReadScalar, BinaryUpToSixtyFourBits)
{
    const std::string ones64(64, '1');
    checkReads({
        {dtUSINT, zmdcBin, "00001010", "10"},
        {dtUSINT, zmdcBin, "1", "1"},
        {dtUSINT, zmdcBin, "100001010", "10"}, // narrower kinds keep their low bits
        {dtSINT, zmdcBin, "11111111", "-1"},
        {dtINT, zmdcBin, "10000000000000001", "1"},
        {dtDINT, zmdcBin, std::string(32, '1'), "-1"},
        {dtUDINT, zmdcBin, "1" + std::string(32, '0'), "0"},
        {dtULINT, zmdcBin, "1" + std::string(32, '0'), "4294967296"},
        {dtULINT, zmdcBin, ones64, "18446744073709551615"},
        {dtULINT, zmdcBin, std::string(10, '0') + ones64, "18446744073709551615"},
        {dtLINT, zmdcBin, "1" + std::string(63, '0'), "-9223372036854775808"},
        {dtULINT, zmdcBin, "1" + std::string(64, '0'), nullptr},
        {dtULINT, zmdcBin, std::string(33, '1') + std::string(32, '0'), nullptr},
        {dtUSINT, zmdcBin, "1" + std::string(64, '0'), nullptr},
        {dtBOOL, zmdcBin, "1", "true"},
        {dtBOOL, zmdcBin, "0", "false"},
        {dtBOOL, zmdcBin, "100000000", "true"},
        {dtUSINT, zmdcBin, "1010b", nullptr},
        {dtUSINT, zmdcBin, "10 1", nullptr},
        {dtUSINT, zmdcBin, " 101", nullptr},
        {dtUSINT, zmdcBin, "2", nullptr},
    });
}

// The text is compared as a whole and not parsed: "00", a single blank and "abc" all set the bit.
// Only an empty text is refused.
TEST(CZMDataReadScalar, BitIsClearOnlyForTheTextZero)
{
    checkReads({
        {dtBIT, zmdcDec, "0", "0"},
        {dtBIT, zmdcHex, "0", "0"},
        {dtBIT, zmdcBin, "0", "0"},
        {dtBIT, zmdcDec, "00", "1"},
        {dtBIT, zmdcDec, "2", "1"},
        {dtBIT, zmdcDec, " ", "1"},
        {dtBIT, zmdcHex, "abc", "1"},
        {dtBIT, kBadCoding, "0", "0"},
        {dtBIT, zmdcDec, "", nullptr},
    });
}

// The words are found anywhere in the text and in any letter case. They come before the rules of
// each kind: a BIT would otherwise be set by "not false", since that text is not "0".
TEST(CZMDataReadScalar, KeywordsWinOverNumbersInEveryCoding)
{
    for (int d = dtBIT; d <= dtLREAL; ++d) {
        const auto dim = static_cast<CZMDataDimension>(d);
        for (const CZMDataCoding coding : {zmdcDec, zmdcHex, zmdcBin, kBadCoding}) {
            SCOPED_TRACE(testing::Message() << GetDimensionStr(zmdtValue, dim) << " " << coding);
            // One value serves all four reads. The expected results alternate 1, 0, 1, 0 from a
            // start of 0, so a read that changed nothing would be caught.
            CZMData v(dim, zmdtValue, 0);
            EXPECT_TRUE(v.init_from_string("TrUe", zmdtValue, dim, coding));
            EXPECT_EQ(v.to_double(), 1.0);
            EXPECT_TRUE(v.init_from_string("not false", zmdtValue, dim, coding));
            EXPECT_EQ(v.to_double(), 0.0);
            EXPECT_TRUE(v.init_from_string("12 true", zmdtValue, dim, coding));
            EXPECT_EQ(v.to_double(), 1.0);
            EXPECT_TRUE(v.init_from_string("true, then false", zmdtValue, dim, coding));
            EXPECT_EQ(v.to_double(), 0.0);
        }
    }
}

// Reading stops at the first character that cannot belong to the number, so "2,5" gives 2.0 where
// an integer kind would refuse trailing text. A number too large for a float is held at the
// largest finite one: 1e40 becomes FLT_MAX. An infinity is kept for LREAL. With no number at the
// start the read fails.
TEST(CZMDataReadScalar, RealTakesTheNumberAtTheStart)
{
    struct Case
    {
        CZMDataDimension dimension;
        CZMDataCoding coding;
        const char* text;
        bool ok;
        double value;
    } const cases[] = {
        {dtREAL, zmdcDec, "2.5abc", true, 2.5},
        {dtREAL, zmdcDec, "2,5", true, 2.0},
        {dtREAL, zmdcDec, " -0.125", true, -0.125},
        {dtREAL, zmdcDec, "1e40", true, FLT_MAX},
        {dtREAL, zmdcDec, "-1e40", true, -FLT_MAX},
        {dtREAL, zmdcHex, "2.5", true, 2.5}, // REAL reads decimal in every coding
        {dtREAL, zmdcBin, "2.5", true, 2.5},
        {dtREAL, kBadCoding, "2.5", true, 2.5},
        {dtLREAL, zmdcDec, "1e300", true, 1e300},
        {dtLREAL, zmdcDec, "0.1", true, 0.1},
        {dtLREAL, zmdcDec, "-INF", true, -HUGE_VAL},
        {dtREAL, zmdcDec, "abc", false, 0},
        {dtREAL, zmdcDec, ",5", false, 0},
        {dtLREAL, zmdcDec, " ", false, 0},
        {dtLREAL, zmdcDec, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CZMData v = CZMData(dtINT, zmdtValue, 42);
        const Snapshot before = snapshot(v);
        ASSERT_EQ(v.init_from_string(c.text, zmdtValue, c.dimension, c.coding), c.ok);
        if (c.ok) {
            EXPECT_EQ(v.dimension, c.dimension);
            // A REAL keeps float precision only, so the expected double is narrowed first; a row
            // with 0.1 would not compare equal without it.
            EXPECT_EQ(v.to_double(), c.dimension == dtREAL ? static_cast<float>(c.value) : c.value);
        } else {
            EXPECT_TRUE(snapshot(v) == before);
        }
    }
}

// The dimension outranks the keywords: "TRUE" for a STRING and "false" for an unknown dimension
// are refused, although both would be accepted for a numeric kind.
TEST(CZMDataReadScalar, RefusedForUnknownCodingAndDimensionsWithoutNumbers)
{
    checkReads({
        {dtUSINT, kBadCoding, "5", nullptr},
        {dtSTRING, zmdcDec, "5", nullptr},
        {dtSTRING, zmdcDec, "TRUE", nullptr},
        {dtCOLOR, zmdcHex, "FF", nullptr},
        {static_cast<CZMDataDimension>(20), zmdcDec, "false", nullptr},
    });
}

TEST(CZMDataReadScalar, BufferGivesWayToTheScalar)
{
    for (CZMData v : {textOf(u"old"), arrayOf({1, 2, 3})}) {
        ASSERT_TRUE(v.init_from_string("-7", zmdtValue, dtDINT, zmdcDec));
        EXPECT_EQ(v.type, zmdtValue);
        EXPECT_EQ(v.to_int32(), -7);
        CZMData copy(v); // copies as a scalar, so no stale buffer pointer is followed
        EXPECT_TRUE(copy.isEqualByValue(v));
    }
    // A scalar read writes only the bytes of its width.
    CZMData v = scalarOf<Zm::uint64_t>(dtULINT, 0x1122334455667788u);
    // A USINT is one byte wide, so 0x88 in byte 0 becomes 0 while 0x77 and 0x11 stay. Code that
    // looks at the raw bytes must therefore not expect zeros above the width. The byte positions
    // assume little-endian storage.
    ASSERT_TRUE(v.init_from_string("0", zmdtValue, dtUSINT, zmdcDec));
    EXPECT_EQ(v.data.bytes[0], 0);
    EXPECT_EQ(v.data.bytes[1], 0x77);
    EXPECT_EQ(v.data.bytes[7], 0x11);
}

// ---------------------------------------------------------------------------------------------

TEST(CZMDataReadDimension, TakesTheNumericNamesInAnyCase)
{
    struct Case
    {
        const char* text;
        CZMDataDimension dimension;
    } const cases[] = {
        {"bit", dtBIT},   {"Bool", dtBOOL},   {"SINT", dtSINT}, {"usint", dtUSINT},
        {"INT", dtINT},   {"uint", dtUINT},   {"DINT", dtDINT}, {"udint", dtUDINT},
        {"LINT", dtLINT}, {"ulint", dtULINT}, {"Real", dtREAL}, {"LREAL", dtLREAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const CZMDataType shape : {zmdtDimension, zmdtValue}) {
            // All bits start set, so the zero expected below can only come from the read clearing
            // the value.
            CZMData v = scalarOf<Zm::uint64_t>(dtULINT, ~Zm::uint64_t{0});
            v.type = shape;
            // The new dimension comes from the text. The dtINT and the coding passed here must not
            // influence it.
            ASSERT_TRUE(v.init_from_string(c.text, zmdtDimension, dtINT, zmdcHex));
            EXPECT_EQ(v.dimension, c.dimension);
            EXPECT_EQ(v.type, shape); // a scalar keeps its shape
            EXPECT_EQ(v.to_double(), 0.0);
        }
    }
}

TEST(CZMDataReadDimension, ClearsOnlyBitZeroOfABit)
{
    // Starts from 0xFF so the untouched bits can be seen: clearing bit 0 leaves 0xFE.
    CZMData v = scalarOf<Zm::uint8_t>(dtUSINT, 0xFF);
    ASSERT_TRUE(v.init_from_string("BIT", zmdtDimension, dtBIT, zmdcDec));
    EXPECT_EQ(v.data.bytes[0], 0xFE);
}

TEST(CZMDataReadDimension, ABufferBecomesATypedSlot)
{
    for (CZMData v : {textOf(u"old"), arrayOf({1, 2, 3})}) {
        ASSERT_TRUE(v.init_from_string("LREAL", zmdtDimension, dtINT, zmdcDec));
        // Unlike a scalar, a buffer cannot keep its shape, because the old pointer no longer
        // stands for anything; the value turns into an empty slot of the named type.
        EXPECT_EQ(v.type, zmdtDimension);
        EXPECT_EQ(v.dimension, dtLREAL);
        EXPECT_EQ(v.to_double(), 0.0);
        // Copying must treat the value as a slot; a type still saying text or array would make the
        // copy follow the old pointer.
        const CZMData copy(v);
        EXPECT_EQ(copy.type, zmdtDimension);
    }
}

TEST(CZMDataReadDimension, OtherNamesAreRefused)
{
    // The name must match exactly apart from letter case: blanks are not trimmed, longer words do
    // not match, and the "A:INT" that GetDimensionStr gives for an array is not accepted.
    for (const char* text : {"STRING", "COLOR", "A:INT", " INT", "INT ", "INTEGER", "", "3"}) {
        for (CZMData v : startingValues()) {
            SCOPED_TRACE(testing::Message() << "\"" << text << "\" from shape " << v.type);
            const Snapshot before = snapshot(v);
            EXPECT_FALSE(v.init_from_string(text, zmdtDimension, dtINT, zmdcDec));
            EXPECT_TRUE(snapshot(v) == before);
        }
    }
}

TEST(CZMDataReadOtherShapes, BuffersAndUnknownShapesAreNotReadFromText)
{
    for (const CZMDataType shape : {zmdtArray, static_cast<CZMDataType>(7)}) {
        for (CZMData v : startingValues()) {
            // One snapshot covers both reads, since neither is allowed to change the value.
            const Snapshot before = snapshot(v);
            EXPECT_FALSE(v.init_from_string("1,2", shape, dtUSINT, zmdcDec));
            EXPECT_FALSE(v.init_from_string("", shape, dtUSINT, zmdcDec));
            EXPECT_TRUE(snapshot(v) == before);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(CZMDataUtf8, ReadsWellFormedTextIntoUnits)
{
    struct Case
    {
        // A std::string and not a char pointer, so rows can hold a zero byte and text after it.
        // Reading ends at that zero byte.
        std::string utf8;
        // Code points above U+FFFF take two units: U+1F600 is stored as D83D DE00, so with the "!"
        // after it the count is 3.
        std::u16string units;
    } const cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
        {"\xE2\x82\xAC \xEF\xBF\xBF", u"\u20AC \uFFFF"},
        {"\xEE\x80\x80", u"\uE000"}, // just past the surrogates
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xF0\x90\x80\x80", u"\U00010000"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {std::string("ab\0cd", 5), u"ab"},
        {std::string("\0\xFF", 2), u""}, // nothing after the zero byte is looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        CZMData v = textOf(u"previous");
        // A text keeps the dimension it is given, here dtINT, and the coding plays no part.
        ASSERT_TRUE(v.init_from_string(c.utf8, zmdtString, dtINT, zmdcBin));
        EXPECT_EQ(v.type, zmdtString);
        EXPECT_EQ(v.dimension, dtINT);
        EXPECT_EQ(unitsOf(v), c.units);
        // Even an empty text must get a buffer holding the terminator, so that readers of
        // data.text find a zero unit at index count.
        ASSERT_NE(v.data.text, nullptr);
        EXPECT_EQ(v.data.text[v.count], u'\0');
    }
}

TEST(CZMDataUtf8, RefusesMalformedText)
{
    const char euro[] = "\xE2\x82\xAC";
    // Overlong forms are refused although they would decode: C0 AF would give 2F, the plain "/".
    // F4 90 80 80 would give U+110000, one past the last code point. The literal with BF is split
    // in two because a hex escape would otherwise take the following "b" as another digit.
    const std::string cases[] = {
        "\x80", // stray continuation byte
        "a\xBF"
        "b",                              // stray continuation byte inside
        "\xC3\x28",                       // missing continuation byte
        "\xE2\x28\xA1",                   // missing second of three
        "\xC0\xAF",                       // overlong two-byte form
        "\xC1\xBF",                       // overlong two-byte form
        "\xE0\x80\xAF",                   // overlong three-byte form
        "\xF0\x80\x80\xAF",               // overlong four-byte form
        "\xED\xA0\x80",                   // encoded high surrogate
        "\xED\xBF\xBF",                   // encoded low surrogate
        "\xF4\x90\x80\x80",               // above U+10FFFF
        "\xF5\x80\x80\x80",               // lead byte beyond the range
        "\xF8\x88\x80\x80\x80",           // five-byte form
        "\xFF",                           // never a lead byte
        "\xC3",                           // truncated at the end
        "ok\xF0\x9F\x98",                 // truncated at the end
        std::string(euro, 2),             // truncated, valid byte beyond the end of the string
        std::string("\xE2\x82\0\xAC", 4), // cut by a zero byte
    };
    for (const std::string& utf8 : cases) {
        // PrintToString escapes the malformed bytes, which would be unreadable if written raw into
        // the message.
        SCOPED_TRACE(testing::PrintToString(utf8));
        for (CZMData v : startingValues()) {
            const Snapshot before = snapshot(v);
            EXPECT_FALSE(v.init_from_string(utf8, zmdtString, dtSTRING, zmdcDec));
            EXPECT_TRUE(snapshot(v) == before);
        }
    }
}

TEST(CZMDataUtf8, WritesUnitsAsUtf8)
{
    struct Case
    {
        // Surrogate pairs are joined before writing: D83D DE00 gives 10000 + (3D << 10) + 200 =
        // 1F600 in hex. A high surrogate without its partner must not swallow the next unit: in
        // D83D D83D DE00 the first becomes U+FFFD and the other two still form a pair. Writing
        // stops at a zero unit even when count goes further.
        std::u16string units;
        std::string utf8;
    } const cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u041F\u0440\u0438", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {u"\u0080\u07FF\u0800\uFFFF", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {std::u16string(u"ab\0cd", 5), "ab"},
        // Lone surrogates become U+FFFD.
        {std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xDE00)) + u"x", "\xEF\xBF\xBDx"},
        {std::u16string(1, char16_t(0xD83D)) + u"A", "\xEF\xBF\xBD"
                                                     "A"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(textOf(c.units).toString(zmdcDec, false, false), c.utf8);
    }
    // The fields are set by hand because textOf always allocates a buffer.
    CZMData empty;
    empty.type = zmdtString; // no buffer at all
    empty.data.text = nullptr;
    EXPECT_EQ(empty.toString(zmdcDec, false, false), "");
}

TEST(CZMDataUtf8, RoundTripKeepsTheText)
{
    // The literals are split after some escapes so that the "3" and the "C" that follow are not
    // read as further hex digits.
    for (const std::string utf8 : {"Tank \xE2\x84\x96"
                                   "3: 42 \xC2\xB0"
                                   "C",
                                   "\xF0\x9F\x94\xA5 \xD0\xBF\xD0\xB5\xD1\x87\xD1\x8C",
                                   "\xE4\xB8\xAD\xF0\xA0\x80\x80\xE6\x96\x87"}) {
        CZMData v;
        ASSERT_TRUE(v.init_from_string(utf8, zmdtString, dtSTRING, zmdcDec));
        // Short form and suffix are both switched on to show that neither alters a text.
        EXPECT_EQ(v.toString(zmdcDec, true, true), utf8);
    }
}

// ---------------------------------------------------------------------------------------------

std::vector<CZMData> roundTripSamples()
{
    // The limits of each integer kind, plus REAL and LREAL values that survive being written with
    // six decimals. A sample such as 2^-20 would be written as 0.000001 and read back as a
    // different number, so it cannot be added here.
    return {
        CZMData(dtBIT, zmdtValue, 0),
        CZMData(dtBIT, zmdtValue, 1),
        CZMData(dtBOOL, zmdtValue, 0),
        CZMData(dtBOOL, zmdtValue, 1),
        CZMData(dtSINT, zmdtValue, -128),
        CZMData(dtSINT, zmdtValue, -1),
        CZMData(dtSINT, zmdtValue, 127),
        CZMData(dtUSINT, zmdtValue, 0),
        CZMData(dtUSINT, zmdtValue, 255),
        CZMData(dtINT, zmdtValue, -32768),
        CZMData(dtINT, zmdtValue, 32767),
        CZMData(dtUINT, zmdtValue, 65535),
        CZMData(dtUINT, zmdtValue, 4660),
        CZMData(dtDINT, zmdtValue, -2147483648.0),
        CZMData(dtDINT, zmdtValue, 2147483647),
        CZMData(dtUDINT, zmdtValue, 4294967295.0),
        scalarOf<Zm::int64_t>(dtLINT, std::numeric_limits<Zm::int64_t>::min()),
        scalarOf<Zm::int64_t>(dtLINT, std::numeric_limits<Zm::int64_t>::max()),
        scalarOf<Zm::int64_t>(dtLINT, -1),
        scalarOf<Zm::uint64_t>(dtULINT, std::numeric_limits<Zm::uint64_t>::max()),
        scalarOf<Zm::uint64_t>(dtULINT, 9223372036854775809u),
        CZMData(dtREAL, zmdtValue, 2.5),
        CZMData(dtREAL, zmdtValue, -0.125),
        CZMData(dtREAL, zmdtValue, 0.1),
        CZMData(dtREAL, zmdtValue, 16777216),
        CZMData(dtLREAL, zmdtValue, 0.1),
        CZMData(dtLREAL, zmdtValue, -1000000000000000.5),
        CZMData(dtLREAL, zmdtValue, 0),
    };
}

TEST(CZMDataRoundTrip, WrittenTextReadsBackInEveryCoding)
{
    for (const CZMData& v : roundTripSamples()) {
        for (const CZMDataCoding coding : kCodings) {
            // Written without the suffix, because the readers refuse a trailing h or b.
            const std::string text = v.toString(coding, false, false);
            SCOPED_TRACE(testing::Message() << GetDimensionStr(zmdtValue, v.dimension) << " coding "
                                            << coding << " \"" << text << "\"");
            // Starts with a different shape and value, so a match can only come from the read.
            CZMData back(dtLREAL, zmdtDimension, 99);
            ASSERT_TRUE(back.init_from_string(text, zmdtValue, v.dimension, coding));
            EXPECT_EQ(back.dimension, v.dimension);
            EXPECT_TRUE(v.isEqualByValue(back));
            EXPECT_EQ(back.toString(coding, false, false), text);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(CZMDataTextDeathTest, DigitWritersNeedAScalar)
{
    const CZMData buffer = arrayOf({1, 2});
    const CZMData text = textOf(u"a");
    const CZMData slot(dtINT, zmdtDimension, 1);
    // Covers the three known shapes that are not a plain value. EXPECT_DEATH runs each call in a
    // child process, so the objects here remain usable for the next check. Pointers avoid copying
    // the values into the list.
    for (const CZMData* v : {&buffer, &text, &slot}) {
        EXPECT_DEATH(v->toDec(), "ASSERT failure");
        EXPECT_DEATH(v->toHex(true), "ASSERT failure");
        EXPECT_DEATH(v->toBin(false), "ASSERT failure");
    }
}

TEST(CZMDataTextDeathTest, ArrayFormNeedsAByteBuffer)
{
    const CZMData scalar(dtUSINT, zmdtValue, 1);
    const CZMData text = textOf(u"a");
    // A single USINT is also one byte, but its shape is a value, so it is refused. A text is
    // refused as well, although it too has a buffer.
    EXPECT_DEATH(scalar.arrayToSring(zmdcDec, false, 3), "ASSERT failure");
    EXPECT_DEATH(text.arrayToSring(zmdcHex, true, 3), "ASSERT failure");
}

} // namespace
