/*
 * Pins down how CZMData stores, reads, converts, copies and compares process values, one test
 * group per concern. Helpers build the inputs: scalars from a double, scalars from exact bits,
 * byte arrays and UTF-16 texts. Table tests then run each row through the same checks and name the
 * failing row by a trace. Integer results come from the stored bits or, for floating sources, from
 * a saturated integer, so many rows sit just at or beyond a type's limit. The buffer tests compare
 * pointers as well as contents, because a copied array or text must have memory of its own.
 */
#include "zm_common/values/qzm_data.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The number goes through the constructor's conversion into the dimension, so what is stored may
// differ from x: 300 as USINT becomes 44. A double holds integers exactly only up to 2^53 in
// general; larger odd ones need raw().
CZMData value(CZMDataDimension dimension, double x)
{
    return CZMData(dimension, zmdtValue, x);
}

// A scalar holding exactly these bits, bypassing init_from_double (for 64-bit values beyond
// double precision and for odd BOOL bytes).
template <typename T> CZMData raw(CZMDataDimension dimension, T bits)
{
    // Starting from 0.0 leaves the storage zeroed, so bytes that a narrow T does not reach read as
    // zero.
    CZMData v(dimension, zmdtValue, 0.0);
    // The size of T decides how much is written, not the dimension: a 64-bit T on an INT also
    // fills the six bytes beyond the INT's own two.
    std::memcpy(v.data.bytes, &bits, sizeof(T));
    return v;
}

// Resize on a default value turns it into a USINT array of that length, and the loop then
// overwrites its zeroed bytes in order.
CZMData bytes(std::initializer_list<Zm::uint8_t> content)
{
    CZMData v;
    v.Resize(content.size());
    std::size_t i = 0;
    for (Zm::uint8_t b : content)
        v.data.array[i++] = b;
    return v;
}

// Sets up a text by hand, field by field. The CZMData returned holds the only pointer to the new
// buffer. The count leaves out the terminator, so the buffer is one unit longer than count says: a
// six-letter word has count 6 and its zero at index 6.
CZMData text(const std::u16string& units)
{
    CZMData v;
    v.Resize(0);
    v.type = zmdtString;
    v.data.text = new char16_t[units.size() + 1];
    // memcpy counts bytes, so the units are multiplied by their size; the terminator is not part
    // of this copy and is set on its own.
    std::memcpy(v.data.text, units.data(), units.size() * sizeof(char16_t));
    v.data.text[units.size()] = 0;
    v.count = static_cast<Zm::uint32_t>(units.size());
    return v;
}

// One row: a source value and what every accessor must give for it.
struct AccessorRow
{
    // The rows are filled by position, so the order of these fields has to match the order of the
    // values in the table.
    const char* name;
    CZMData source;
    Zm::int8_t c;
    Zm::uint8_t b;
    Zm::int16_t s;
    Zm::uint16_t w;
    Zm::uint32_t dw;
    Zm::int32_t i32;
    // Expected from both to_int64 and to_longlong, which must agree.
    Zm::int64_t i64;
    Zm::uint64_t u64;
    float f;
    double d;
};

} // namespace

TEST(CZMDataConstruction, DefaultIsUsintZero)
{
    CZMData v;
    EXPECT_EQ(v.dimension, dtUSINT);
    EXPECT_EQ(v.type, zmdtValue);
    // Looks at the whole inline storage, not just the one byte a USINT uses.
    for (Zm::uint8_t b : v.data.bytes)
        EXPECT_EQ(b, 0);
}

// An array or text cannot be made from a number: each such construction must end the process with
// a message containing "qzm_data", which the death test observes in a child process. A dimension
// slot does accept a number and reads it back like a scalar.
TEST(CZMDataConstruction, OnlyScalarShapesFromNumber)
{
    EXPECT_DEATH(CZMData(dtINT, zmdtArray, 1.0), "qzm_data");
    EXPECT_DEATH(CZMData(dtINT, zmdtString, 1.0), "qzm_data");
    CZMData slot(dtDINT, zmdtDimension, 7.0);
    EXPECT_EQ(slot.to_int32(), 7);
}

TEST(CZMDataConstruction, IsAQtMetaTypeCopiedByValue)
{
    EXPECT_EQ(QMetaType::type("CZMData"), qMetaTypeId<CZMData>());
    CZMData original = text(u"abc");
    QVariant carried = QVariant::fromValue(original);
    CZMData back = carried.value<CZMData>();
    ASSERT_EQ(back.type, zmdtString);
    // Equal contents at different addresses show that the trip through QVariant duplicated the
    // text buffer instead of sharing the pointer.
    EXPECT_NE(back.data.text, original.data.text);
    EXPECT_TRUE(back.isEqualByValue(original));
}

// Every accessor for every source dimension, including the narrowing and sign rules and the
// saturation of floating values (NaN reads 0; values beyond the intermediate integer saturate).
TEST(CZMDataAccessors, TableOfSourcesByAccessor)
{
    // 2^64, which a double holds exactly. The largest ULINT, 2^64 - 1, has no exact double and
    // rounds up to this.
    const double two64 = 18446744073709551616.0;
    // Integer sources are cut to the low bits, so UDINT max reads as int32 -1, while a floating
    // source saturates there. For 3e9, which is 0xB2D05E00, the low byte is 0, the low word 0x5E00
    // and the dword exact, but to_int32 stops at 2147483647. At 1e39 the signed 64-bit limit is
    // reached first, and its low bits give 255 and 65535 in the narrow unsigned accessors; at
    // -1e39 the low bits of the minimum are all zero.
    const AccessorRow rows[] = {
        {"BIT set", value(dtBIT, 1), 1, 1, 1, 1, 1, 1, 1, 1, 1.0f, 1.0},
        {"BIT with other bits in the byte", raw<Zm::uint8_t>(dtBIT, 0xFE), 0, 0, 0, 0, 0, 0, 0, 0,
         0.0f, 0.0},
        {"BOOL byte 2 reads as 2", raw<Zm::uint8_t>(dtBOOL, 2), 2, 2, 2, 2, 2, 2, 2, 2, 2.0f, 2.0},
        {"SINT -1 sign-extends", value(dtSINT, -1), -1, 255, -1, 65535, 4294967295u, -1, -1,
         std::numeric_limits<Zm::uint64_t>::max(), -1.0f, -1.0},
        {"USINT 200 zero-extends", value(dtUSINT, 200), -56, 200, 200, 200, 200, 200, 200, 200,
         200.0f, 200.0},
        {"INT 0x1234 narrows to low bits", value(dtINT, 0x1234), 0x34, 0x34, 0x1234, 0x1234, 0x1234,
         0x1234, 0x1234, 0x1234, 4660.0f, 4660.0},
        {"UINT 65535", value(dtUINT, 65535), -1, 255, -1, 65535, 65535, 65535, 65535, 65535,
         65535.0f, 65535.0},
        {"DINT -2", value(dtDINT, -2), -2, 254, -2, 65534, 4294967294u, -2, -2,
         std::numeric_limits<Zm::uint64_t>::max() - 1, -2.0f, -2.0},
        {"UDINT max", value(dtUDINT, 4294967295.0), -1, 255, -1, 65535, 4294967295u, -1,
         4294967295LL, 4294967295ULL, 4294967296.0f, 4294967295.0},
        {"LINT beyond 2^53 stays exact", raw<Zm::int64_t>(dtLINT, (1LL << 53) + 1), 1, 1, 1, 1, 1,
         1, (1LL << 53) + 1, (1ULL << 53) + 1, 9007199254740992.0f, 9007199254740992.0},
        {"ULINT max", raw<Zm::uint64_t>(dtULINT, std::numeric_limits<Zm::uint64_t>::max()), -1, 255,
         -1, 65535, 4294967295u, -1, -1, std::numeric_limits<Zm::uint64_t>::max(), 1.8446744e19f,
         two64},
        {"REAL 2.9 truncates", value(dtREAL, 2.9), 2, 2, 2, 2, 2, 2, 2, 2, 2.9f,
         static_cast<double>(2.9f)},
        {"REAL -2.9 truncates toward zero", value(dtREAL, -2.9), -2, 254, -2, 65534, 4294967294u,
         -2, -2, std::numeric_limits<Zm::uint64_t>::max() - 1, -2.9f, static_cast<double>(-2.9f)},
        {"REAL 300.7 keeps low bits", value(dtREAL, 300.7), 44, 44, 300, 300, 300, 300, 300, 300,
         300.7f, static_cast<double>(300.7f)},
        {"LREAL 123456789 is read from the double", value(dtLREAL, 123456789.0), 21, 21, -13035,
         52501, 123456789, 123456789, 123456789, 123456789, 123456792.0f, 123456789.0},
        {"LREAL 16777217 exact", value(dtLREAL, 16777217.0), 1, 1, 1, 1, 16777217, 16777217,
         16777217, 16777217, 16777216.0f, 16777217.0},
        {"LREAL 3e9 saturates in 32 bits", value(dtLREAL, 3e9), 0, 0, 0x5E00, 0x5E00, 3000000000u,
         2147483647, 3000000000LL, 3000000000ULL, 3e9f, 3e9},
        {"LREAL 1e39 above every limit", value(dtLREAL, 1e39), -1, 255, -1, 65535, 4294967295u,
         2147483647, std::numeric_limits<Zm::int64_t>::max(),
         std::numeric_limits<Zm::uint64_t>::max(), FLT_MAX, 1e39},
        {"LREAL -1e39 below every limit", value(dtLREAL, -1e39), 0, 0, 0, 0, 0,
         std::numeric_limits<Zm::int32_t>::min(), std::numeric_limits<Zm::int64_t>::min(), 0,
         -FLT_MAX, -1e39},
        {"LREAL -1 wraps in unsigned 64 bits", value(dtLREAL, -1.0), -1, 255, -1, 65535,
         4294967295u, -1, -1, std::numeric_limits<Zm::uint64_t>::max(), -1.0f, -1.0},
        {"LREAL 2^63 converts as unsigned", value(dtLREAL, 9223372036854775808.0), -1, 255, -1,
         65535, 4294967295u, 2147483647, std::numeric_limits<Zm::int64_t>::max(), 1ULL << 63,
         9.223372e18f, 9223372036854775808.0},
        {"STRING dimension has no numeric form", value(static_cast<CZMDataDimension>(12), 5), 0, 0,
         0, 0, 0, 0, 0, 0, 0.0f, 0.0},
    };
    for (const AccessorRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.source.to_char(), r.c);
        EXPECT_EQ(r.source.to_byte(), r.b);
        EXPECT_EQ(r.source.to_short(), r.s);
        EXPECT_EQ(r.source.to_word(), r.w);
        EXPECT_EQ(r.source.to_dword(), r.dw);
        EXPECT_EQ(r.source.to_int32(), r.i32);
        EXPECT_EQ(r.source.to_int64(), r.i64);
        EXPECT_EQ(r.source.to_longlong(), r.i64);
        EXPECT_EQ(r.source.to_ulonglong(), r.u64);
        // The floating comparisons allow a few units in the last place, so the shortened literals
        // in the table are close enough.
        EXPECT_FLOAT_EQ(r.source.to_float(), r.f);
        EXPECT_DOUBLE_EQ(r.source.to_double(), r.d);
    }
}

// The integer accessors give 0, but the floating ones must pass NaN on. That is checked with isnan
// because NaN compares unequal even to itself.
TEST(CZMDataAccessors, NaNReadsAsZeroInEveryInteger)
{
    for (CZMDataDimension dim : {dtREAL, dtLREAL}) {
        SCOPED_TRACE(dim);
        const CZMData v = value(dim, kNaN);
        EXPECT_EQ(v.to_char(), 0);
        EXPECT_EQ(v.to_byte(), 0);
        EXPECT_EQ(v.to_short(), 0);
        EXPECT_EQ(v.to_word(), 0);
        EXPECT_EQ(v.to_dword(), 0u);
        EXPECT_EQ(v.to_int32(), 0);
        EXPECT_EQ(v.to_int64(), 0);
        EXPECT_EQ(v.to_ulonglong(), 0u);
        EXPECT_TRUE(std::isnan(v.to_float()));
        EXPECT_TRUE(std::isnan(v.to_double()));
    }
}

// A REAL is limited when it is stored, and the integer read then saturates from FLT_MAX. For an
// LREAL the limit shows on reading: minus infinity gives the smallest int64, and -FLT_MAX as a
// float.
TEST(CZMDataAccessors, InfinitySaturates)
{
    const CZMData up = value(dtREAL, kInf); // stored as FLT_MAX
    EXPECT_FLOAT_EQ(up.to_float(), FLT_MAX);
    EXPECT_EQ(up.to_int32(), std::numeric_limits<Zm::int32_t>::max());
    const CZMData down = value(dtLREAL, -kInf);
    EXPECT_EQ(down.to_int64(), std::numeric_limits<Zm::int64_t>::min());
    EXPECT_FLOAT_EQ(down.to_float(), -FLT_MAX);
}

struct StoreRow
{
    const char* name;
    CZMDataDimension dimension;
    double x;
    // Compared against eight bytes, so for a narrow dimension the upper bytes must be zero: INT -2
    // is 0xFFFE, without sign extension.
    Zm::uint64_t bits; // the stored bytes of the dimension's width
};

TEST(CZMDataInitFromDouble, StoresInTheDimensionWidth)
{
    float fltMax = FLT_MAX;
    Zm::uint32_t fltMaxBits;
    // Copies the bit pattern of FLT_MAX; assigning the float to an integer would convert its value
    // instead.
    std::memcpy(&fltMaxBits, &fltMax, 4);
    // BIT and BOOL judge the number differently. BIT looks at the low 8 bits of the integer part,
    // so 2 sets it while 0.5 and 256 clear it. BOOL asks whether the double differs from zero, so
    // 0.1 and NaN are both true.
    const StoreRow rows[] = {
        {"BIT 1 sets", dtBIT, 1.0, 1},
        {"BIT -1 sets", dtBIT, -1.0, 1},
        {"BIT 2 sets", dtBIT, 2.0, 1},
        {"BIT 0.5 clears", dtBIT, 0.5, 0},
        {"BIT 256 clears (low 8 bits zero)", dtBIT, 256.0, 0},
        {"BOOL 0.1 is true", dtBOOL, 0.1, 1},
        {"BOOL NaN is true", dtBOOL, kNaN, 1},
        {"BOOL 0 is false", dtBOOL, 0.0, 0},
        {"SINT -1", dtSINT, -1.0, 0xFF},
        {"USINT 300 keeps low bits", dtUSINT, 300.0, 44},
        {"INT -2", dtINT, -2.0, 0xFFFE},
        {"UINT 70000", dtUINT, 70000.0, 70000 & 0xFFFF},
        {"UDINT 4e9", dtUDINT, 4e9, 4000000000ULL},
        {"UDINT -1", dtUDINT, -1.0, 4294967295ULL},
        {"DINT NaN stores 0", dtDINT, kNaN, 0},
        {"LINT 1e30 saturates", dtLINT, 1e30, 0x7FFFFFFFFFFFFFFFULL},
        {"LINT -1e30 saturates", dtLINT, -1e30, 0x8000000000000000ULL},
        {"ULINT -1 wraps", dtULINT, -1.0, 0xFFFFFFFFFFFFFFFFULL},
        {"ULINT 2^63 as unsigned", dtULINT, 9223372036854775808.0, 0x8000000000000000ULL},
        {"ULINT 1e30 saturates", dtULINT, 1e30, 0xFFFFFFFFFFFFFFFFULL},
        {"REAL 1e40 limited to FLT_MAX", dtREAL, 1e40, fltMaxBits},
    };
    for (const StoreRow& r : rows) {
        SCOPED_TRACE(r.name);
        CZMData v(r.dimension, zmdtValue, 0.0);
        ASSERT_TRUE(v.init_from_double(r.x));
        Zm::uint64_t stored = 0;
        // Reading eight bytes as one integer puts the dimension's own bytes in the low part, which
        // holds on a little-endian machine.
        std::memcpy(&stored, v.data.bytes, 8);
        EXPECT_EQ(stored, r.bits);
    }
}

// Starts with every byte filled, so a write that is too wide shows up: storing 1 as INT may change
// 0x1122 to 0x0001 and nothing above it.
TEST(CZMDataInitFromDouble, WritesOnlyTheDimensionWidth)
{
    CZMData v = raw<Zm::uint64_t>(dtINT, 0xAABBCCDDEEFF1122ULL);
    ASSERT_TRUE(v.init_from_double(1.0));
    Zm::uint64_t stored;
    std::memcpy(&stored, v.data.bytes, 8);
    EXPECT_EQ(stored, 0xAABBCCDDEEFF0001ULL);

    CZMData bit = raw<Zm::uint8_t>(dtBIT, 0xF0);
    ASSERT_TRUE(bit.init_from_double(1.0));
    EXPECT_EQ(bit.data.bytes[0], 0xF1); // the other 7 bits keep their content
}

TEST(CZMDataInitFromDouble, NonNumericDimensionRefusesAndKeepsValue)
{
    CZMData v = raw<Zm::uint64_t>(dtCOLOR, 0x1234);
    EXPECT_FALSE(v.init_from_double(5.0));
    Zm::uint64_t stored;
    std::memcpy(&stored, v.data.bytes, 8);
    EXPECT_EQ(stored, 0x1234u);
    // A dimension number with no numeric conversion can still be constructed; the 3.0 is not taken
    // and the value reads as 0.
    CZMData odd(static_cast<CZMDataDimension>(40), zmdtValue, 3.0);
    EXPECT_EQ(odd.to_double(), 0.0);
}

TEST(CZMDataBuffers, CopiesOwnTheirBuffers)
{
    CZMData a = bytes({1, 2, 3});
    CZMData b(a);
    ASSERT_NE(a.data.array, b.data.array);
    b.data.array[0] = 9;
    EXPECT_EQ(a.data.array[0], 1);

    CZMData t = text(u"Привет");
    // The target begins as a scalar, so the assignment has to take over the type and the count as
    // well as the text.
    CZMData u;
    u = t;
    ASSERT_NE(u.data.text, t.data.text);
    EXPECT_EQ(u.count, 6u);
    EXPECT_EQ(u.data.text[6], 0);
    EXPECT_EQ(std::u16string(u.data.text), u"Привет");

    u = u; // self-assignment keeps the value
    EXPECT_EQ(std::u16string(u.data.text), u"Привет");

    CZMData moved(std::move(u));
    EXPECT_EQ(std::u16string(moved.data.text), u"Привет");
    // The moved-from object must be a plain value again, so that it no longer refers to the buffer
    // that moved now holds.
    EXPECT_EQ(u.type, zmdtValue);
}

TEST(CZMDataBuffers, AssigningScalarOverBufferReleasesIt)
{
    CZMData v = bytes({1, 2, 3});
    // Type and contents must change together: a scalar's bytes take the place of the buffer
    // pointer, so a type still saying array would have them read as an address.
    v = value(dtINT, 5);
    EXPECT_EQ(v.type, zmdtValue);
    EXPECT_EQ(v.to_short(), 5);
}

TEST(CZMDataBuffers, ResizeKeepsLeadingBytes)
{
    CZMData six = bytes({1, 2, 3, 4, 5, 6});
    // Each case works on its own copy, so six still has its six bytes for the next one.
    CZMData shrunk = six;
    shrunk.Resize(4);
    ASSERT_EQ(shrunk.count, 4u);
    EXPECT_EQ(std::memcmp(shrunk.data.array, "\1\2\3\4", 4), 0);

    CZMData grown = six;
    grown.Resize(8);
    ASSERT_EQ(grown.count, 8u);
    // The two bytes added by growing from 6 to 8 must be zero.
    EXPECT_EQ(std::memcmp(grown.data.array, "\1\2\3\4\5\6\0\0", 8), 0);

    // A scalar's value is not carried into the array: 77 is dropped, the dimension changes from
    // DINT to USINT, and three zero bytes remain.
    CZMData scalar = value(dtDINT, 77);
    scalar.Resize(3);
    EXPECT_EQ(scalar.dimension, dtUSINT);
    EXPECT_EQ(scalar.type, zmdtArray);
    ASSERT_EQ(scalar.count, 3u);
    EXPECT_EQ(std::memcmp(scalar.data.array, "\0\0\0", 3), 0);

    // A text buffer keeps as many bytes as it had units.
    CZMData t = text(u"AB");
    // In memory "AB" is the bytes 'A', 0, 'B', 0. Its count of 2 keeps the first two, and the zero
    // fill to 4 leaves 'B' out.
    t.Resize(4);
    ASSERT_EQ(t.count, 4u);
    EXPECT_EQ(std::memcmp(t.data.array, "A\0\0\0", 4), 0);

    CZMData empty = six;
    empty.Resize(0);
    EXPECT_EQ(empty.count, 0u);
}

TEST(CZMDataBuffers, CopyArrayTakesBufferOfSameShape)
{
    CZMData target;
    target.type = zmdtArray;
    target.dimension = dtUSINT;
    // Type and pointer are set by hand so that the target is an array with no buffer yet when
    // copy_array runs.
    target.data.array = nullptr;
    target.copy_array(bytes({7, 8}));
    ASSERT_EQ(target.count, 2u);
    EXPECT_EQ(target.data.array[1], 8);

    CZMData textTarget;
    textTarget.type = zmdtString;
    textTarget.data.text = nullptr;
    textTarget.copy_array(text(u"xy"));
    ASSERT_EQ(textTarget.count, 2u);
    EXPECT_EQ(std::u16string(textTarget.data.text), u"xy");

    // From a scalar there is nothing to copy: the buffer stays empty rather than reading the
    // scalar's bytes as a pointer.
    CZMData fromScalar;
    fromScalar.type = zmdtArray;
    fromScalar.data.array = nullptr;
    fromScalar.copy_array(value(dtLINT, 1e6));
    EXPECT_EQ(fromScalar.count, 0u);

    CZMData scalarTarget = value(dtINT, 3);
    scalarTarget.copy_array(bytes({1}));
    EXPECT_EQ(scalarTarget.to_short(), 0); // cleared, no buffer taken
}

// The bits are compared over the target's width only, as the test masks off the rest.
struct ConvertRow
{
    const char* name;
    CZMDataDimension target;
    CZMData source;
    Zm::uint64_t bits;
};

TEST(CZMDataConvert, IntoTheTargetDimension)
{
    // Integers do not pass through a double, so (1 << 62) + 1 keeps its last bit. LINT 2^40 is
    // true as BOOL although its low byte is zero, while 256 clears a BIT. 1e30 first saturates to
    // the largest int64, whose low 32 bits are all ones, so the DINT ends up as -1.
    const ConvertRow rows[] = {
        {"LINT to LINT is exact beyond 2^53", dtLINT, raw<Zm::int64_t>(dtLINT, (1LL << 62) + 1),
         (1ULL << 62) + 1},
        {"ULINT max to ULINT is exact", dtULINT, raw<Zm::uint64_t>(dtULINT, 0xFFFFFFFFFFFFFFFFULL),
         0xFFFFFFFFFFFFFFFFULL},
        {"ULINT max to LINT keeps the bits", dtLINT,
         raw<Zm::uint64_t>(dtULINT, 0xFFFFFFFFFFFFFFFFULL), 0xFFFFFFFFFFFFFFFFULL},
        {"LINT to USINT keeps the low byte", dtUSINT, raw<Zm::int64_t>(dtLINT, (1LL << 60) + 0x1FF),
         0xFF},
        {"LINT 256 to BIT clears", dtBIT, raw<Zm::int64_t>(dtLINT, 256), 0},
        {"LINT 2^40 to BOOL is true", dtBOOL, raw<Zm::int64_t>(dtLINT, 1LL << 40), 1},
        {"SINT -1 to UDINT", dtUDINT, value(dtSINT, -1), 0xFFFFFFFFULL},
        {"REAL 5.7 to INT truncates", dtINT, value(dtREAL, 5.7), 5},
        {"LREAL 1e30 to DINT saturates then narrows", dtDINT, value(dtLREAL, 1e30), 0xFFFFFFFFULL},
        {"INT -3 to LREAL", dtLREAL, value(dtINT, -3), 0xC008000000000000ULL},
    };
    for (const ConvertRow& r : rows) {
        SCOPED_TRACE(r.name);
        CZMData v(r.target, zmdtValue, 0.0);
        v.convert(r.source);
        EXPECT_EQ(v.dimension, r.target);
        EXPECT_EQ(v.type, zmdtValue);
        Zm::uint64_t stored = 0;
        std::memcpy(&stored, v.data.bytes, 8);
        // The width follows from the numeric order of the dimension constants, so inserting or
        // moving one in that enumeration would change what is compared here.
        const int width = r.target == dtBIT || r.target == dtBOOL || r.target <= dtUSINT ? 1
                          : r.target <= dtUINT                                           ? 2
                          : r.target <= dtUDINT                                          ? 4
                                                                                         : 8;
        // Shifting a 64-bit value by 64 is undefined, so the full width skips the mask. For width
        // 1 the mask is 0xFF.
        if (width < 8)
            stored &= (1ULL << (width * 8)) - 1;
        EXPECT_EQ(stored, r.bits);
    }
}

// For arrays, texts and dimension slots the type comes from the source while the target keeps its
// own dimension, here still INT after taking a byte array. The same object is converted
// repeatedly, so each step also replaces what the one before left.
TEST(CZMDataConvert, TakesTypeAndBufferUnchanged)
{
    CZMData v(dtINT, zmdtValue, 1.0);
    v.convert(bytes({200, 100}));
    EXPECT_EQ(v.dimension, dtINT);
    EXPECT_EQ(v.type, zmdtArray);
    ASSERT_EQ(v.count, 2u);
    EXPECT_EQ(v.data.array[0], 200);

    v.convert(text(u"ok"));
    EXPECT_EQ(v.type, zmdtString);
    EXPECT_EQ(std::u16string(v.data.text), u"ok");

    v.convert(CZMData(dtREAL, zmdtDimension, 2.0));
    EXPECT_EQ(v.type, zmdtDimension);
    EXPECT_EQ(v.to_short(), 2);

    v.convert(v); // converting a value into itself keeps it intact
    EXPECT_EQ(v.to_short(), 2);
    // With a text the risk is greater than with a scalar: a buffer released before it was copied
    // would be lost.
    CZMData t = text(u"self");
    t.convert(t);
    EXPECT_EQ(std::u16string(t.data.text), u"self");
}

// The other value is brought into the dimension of the object asked, so the result depends on the
// side: 5.7 becomes 5 for an INT, but 5 stays 5.0 for a REAL. Likewise UINT 300 becomes 44 for a
// USINT.
TEST(CZMDataEquality, ByValueInThisDimension)
{
    struct Row
    {
        const char* name;
        CZMData mine;
        CZMData other;
        bool equal;
    };
    // Arrays and texts need the same length and content, and an array never matches a scalar, even
    // one with the same byte. Two dimension slots count as equal despite different numbers and
    // dimensions, as 1 and 9 show.
    const Row rows[] = {
        {"INT 5 equals REAL 5.7 (truncated)", value(dtINT, 5), value(dtREAL, 5.7), true},
        {"REAL 5.7 does not equal INT 5", value(dtREAL, 5.7), value(dtINT, 5), false},
        {"USINT 44 equals UINT 300", value(dtUSINT, 44), value(dtUINT, 300), true},
        {"LINT 2^53+1 differs from 2^53", raw<Zm::int64_t>(dtLINT, (1LL << 53) + 1),
         raw<Zm::int64_t>(dtLINT, 1LL << 53), false},
        {"ULINT max equals LINT -1", raw<Zm::uint64_t>(dtULINT, 0xFFFFFFFFFFFFFFFFULL),
         value(dtLINT, -1), true},
        {"NaN equals nothing", value(dtLREAL, kNaN), value(dtLREAL, kNaN), false},
        {"zero equals negative zero", value(dtLREAL, 0.0), value(dtLREAL, -0.0), true},
        {"array against scalar", bytes({1}), value(dtUSINT, 1), false},
        {"scalar against array", value(dtUSINT, 1), bytes({1}), false},
        {"equal arrays", bytes({1, 2}), bytes({1, 2}), true},
        {"arrays of other length", bytes({1, 2}), bytes({1, 2, 3}), false},
        {"equal texts", text(u"abc"), text(u"abc"), true},
        {"texts that differ", text(u"abc"), text(u"abd"), false},
        {"typed slots of any value", CZMData(dtINT, zmdtDimension, 1),
         CZMData(dtREAL, zmdtDimension, 9), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Asked in one direction only, because swapping the sides can change the answer; a pair
        // that matters both ways has two rows.
        EXPECT_EQ(r.mine.isEqualByValue(r.other), r.equal);
    }
}
