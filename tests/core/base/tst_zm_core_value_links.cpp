// How the runtime's variables turn values into numbers and back: the truncation, the low bits,
// the BIT and BOOL rules, the limits of REAL and ULINT, and the initial-value texts.

#include "core/base/zm_core_value_links.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

CZMData stored(CZMDataDimension dimension, double number, Zm::uint8_t fill = 0)
{
    CZMData value;
    value.dimension = dimension;
    std::memset(value.data.bytes, fill, sizeof(value.data.bytes));
    zm_values::StoreNumber(value, number);
    return value;
}

struct NumberCase
{
    CZMDataDimension dimension;
    double number;
    double expected;
};

TEST(ValueNumbersTest, NumbersAreStoredByTheRulesOfTheTargetDimension)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const NumberCase cases[] = {
        {dtBIT, 0.5, 0}, // truncated to 0
        {dtBIT, 256, 0}, // the low 8 bits are 0
        {dtBIT, 3, 1},   // the lowest bit only
        {dtBOOL, 256, 1},
        {dtBOOL, 0, 0},
        {dtBOOL, nan, 1},
        {dtINT, 2.5, 2},
        {dtINT, -2.7, -2},
        {dtUSINT, -1, 255},
        {dtSINT, 200, -56},
        {dtUINT, 65537, 1},
        {dtDINT, 1e10, 1410065408},
        {dtUDINT, -1, 4294967295.0},
        {dtLINT, nan, -9223372036854775808.0},  // NaN gives the most negative number
        {dtLINT, 1e30, -9223372036854775808.0}, // so do numbers beyond 64 bits
        {dtULINT, 18446744073709549568.0, 18446744073709549568.0}, // above 2^63, not lost
        {dtREAL, 1e300, 3.4028234663852886e38},
        {dtREAL, -1e300, -3.4028234663852886e38},
        {dtREAL, 0.1, double(0.1f)},
        {dtLREAL, 0.1, 0.1},
    };
    for (const NumberCase& c : cases) {
        const CZMData value = stored(c.dimension, c.number);
        EXPECT_EQ(value.type, zmdtValue);
        EXPECT_EQ(zm_values::ToNumber(value), c.expected)
            << "dimension " << c.dimension << " number " << c.number;
    }
}

TEST(ValueNumbersTest, ABitKeepsTheOtherBitsOfItsByte)
{
    const CZMData set = stored(dtBIT, 1, 0xF0);
    EXPECT_EQ(set.data.bytes[0], 0xF1);
    const CZMData cleared = stored(dtBIT, 0, 0xFF);
    EXPECT_EQ(cleared.data.bytes[0], 0xFE);
    EXPECT_EQ(zm_values::ToNumber(cleared), 0);
}

TEST(ValueNumbersTest, TextsAndDimensionsWithoutNumbersReadAsZeroAndAreLeftAlone)
{
    CZMData text;
    text.init_from_string("12", zmdtString, dtSTRING, zmdcDec);
    EXPECT_EQ(zm_values::ToNumber(text), 0);
    zm_values::StoreNumber(text, 5);
    EXPECT_EQ(text.type, zmdtString);
    EXPECT_EQ(text.count, 2u);

    CZMData bytes;
    bytes.Resize(4); // a USINT byte buffer: its pointer is no number
    EXPECT_EQ(zm_values::ToNumber(bytes), 0);

    CZMData colour(dtCOLOR, zmdtValue, 0);
    zm_values::StoreNumber(colour, 7);
    EXPECT_EQ(zm_values::ToNumber(colour), 0);
}

TEST(ValueNumbersTest, InitialValueTexts)
{
    EXPECT_EQ(zm_values::ToNumber(zm_values::InitialValue(QStringLiteral("TRUE"), dtINT)), 1);
    EXPECT_EQ(zm_values::ToNumber(zm_values::InitialValue(QStringLiteral("True"), dtINT)), 1);
    EXPECT_EQ(zm_values::ToNumber(zm_values::InitialValue(QStringLiteral("false"), dtINT)), 0);
    EXPECT_EQ(zm_values::ToNumber(zm_values::InitialValue(QStringLiteral("2.5"), dtINT)), 2);
    EXPECT_EQ(zm_values::ToNumber(zm_values::InitialValue(QStringLiteral("-1"), dtUSINT)), 255);
    EXPECT_EQ(zm_values::ToNumber(zm_values::InitialValue(QStringLiteral("1e10"), dtDINT)),
              1410065408);
    // Neither a flag nor a number: 0, and the cycle goes on.
    const CZMData odd = zm_values::InitialValue(QStringLiteral("high"), dtLREAL);
    EXPECT_EQ(odd.dimension, dtLREAL);
    EXPECT_EQ(zm_values::ToNumber(odd), 0);
    // "," is no decimal point, whatever the user's locale.
    EXPECT_EQ(zm_values::ToNumber(zm_values::InitialValue(QStringLiteral("2,5"), dtLREAL)), 0);

    // Digits go into the 64-bit types whole, where a double held none beyond 2^53.
    const struct
    {
        const char* text;
        CZMDataDimension dimension;
        const char* held;
    } whole[] = {
        {"9007199254740993", dtLINT, "9007199254740993"},
        {" -9007199254740993 ", dtLINT, "-9007199254740993"},
        {"9223372036854775807", dtLINT, "9223372036854775807"},
        {"-9223372036854775808", dtLINT, "-9223372036854775808"},
        {"18446744073709551615", dtULINT, "18446744073709551615"},
        {"9223372036854775809", dtULINT, "9223372036854775809"},
        {"-1", dtULINT, "18446744073709551615"},
        {"4294967297", dtUDINT, "1"},
    };
    for (const auto& c : whole) {
        const CZMData value = zm_values::InitialValue(QString::fromLatin1(c.text), c.dimension);
        EXPECT_EQ(value.dimension, c.dimension) << c.text;
        EXPECT_EQ(zm_values::NumberOf(value).text(17).toStdString(), c.held) << c.text;
    }
}

} // namespace
