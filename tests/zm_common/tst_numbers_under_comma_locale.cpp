// Both programs write and read numbers with "." whatever the user's locale: project files,
// converter parameter texts and value texts must mean the same on every workstation. These round
// trips run under a locale whose decimal separator is a comma, in the C library and in Qt alike.

#include "tests/zm_common/zm_comma_locale_test_support.h"
#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_converters_helper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CommaLocale : public ::testing::Test
{
private:
    zm_test::CommaLocale m_Locale;
};

} // namespace

TEST_F(CommaLocale, ProcessValueTextsRoundTripInEveryDimensionAndCoding)
{
    const double samples[] = {0.0, 1.0, -1.0, 2.5, -0.125, 100.75, 65535.0, 1e10};
    for (int d = dtBIT; d <= dtLREAL; ++d) {
        const auto dimension = static_cast<CZMDataDimension>(d);
        for (CZMDataCoding coding : {zmdcDec, zmdcHex, zmdcBin}) {
            for (double x : samples) {
                SCOPED_TRACE(GetDimensionStr(zmdtValue, dimension) + " coding " +
                             std::to_string(coding) + " value " + std::to_string(x));
                const CZMData original(dimension, zmdtValue, x);
                const std::string text = original.toString(coding, false, false);
                EXPECT_EQ(text.find(','), std::string::npos) << text;
                CZMData back;
                ASSERT_TRUE(back.init_from_string(text, zmdtValue, dimension, coding)) << text;
                EXPECT_TRUE(back.isEqualByValue(original)) << text;
            }
        }
    }
}

TEST_F(CommaLocale, FractionsAreWrittenWithADot)
{
    EXPECT_EQ(CZMData(dtLREAL, zmdtValue, -0.125).toDec(), "-0.125000");
    CZMData v;
    ASSERT_TRUE(v.init_from_string("3.75", zmdtValue, dtLREAL, zmdcDec));
    EXPECT_EQ(v.to_double(), 3.75);
    // A comma ends the number, as it would in the C locale.
    ASSERT_TRUE(v.init_from_string("3,75", zmdtValue, dtLREAL, zmdcDec));
    EXPECT_EQ(v.to_double(), 3.0);
}

TEST_F(CommaLocale, ConverterTextsReadFractionsWithADot)
{
    CZMData source(dtLREAL, zmdtValue, 1.0);
    QString ranges = "11;11;2;0;-1.5;0.5-1.5=2.25";
    Zm::double_t present = 0.0;
    EXPECT_EQ(ZMConvertersHelper::GetDouble(dtLREAL, source, ranges, present), 2.25);

    CZMData half(dtREAL, zmdtValue, 0.5);
    QString above = "10;1;5;0.25;0;1=true,0=false";
    Zm::bool_t flag = false;
    EXPECT_TRUE(ZMConvertersHelper::GetBool(dtREAL, half, above, flag));
    QString commaConstant = "10;1;5;0,25;0;1=true,0=false";
    EXPECT_FALSE(ZMConvertersHelper::GetBool(dtREAL, half, commaConstant, flag));

    CZMData key(dtLREAL, zmdtValue, 0.1);
    QString table = "11;11;1;0;9.5;0.1=7.25";
    EXPECT_EQ(ZMConvertersHelper::GetDouble(dtLREAL, key, table, present), 7.25);
    QString none = "11;11;1;0;9.5;0.2=7.25";
    EXPECT_EQ(ZMConvertersHelper::GetDouble(dtLREAL, key, none, present), 9.5);
}
