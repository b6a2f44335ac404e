// The rule that combines the type so far with a new operand's type, row by row.

#include "stcmp/qzm_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qzm;

// One row per type so far (0 to 11), one column per new type (0 to 11): the combined type's
// code, or "-" for a refusal.
const char* const kTable[12][12] = {
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
    {"-", "1", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    {"2", "-", "2", "3", "4", "5", "6", "7", "8", "9", "-", "-"},
    {"3", "-", "3", "3", "4", "5", "6", "7", "8", "9", "-", "-"},
    {"4", "-", "4", "4", "4", "5", "6", "7", "8", "9", "-", "-"},
    {"5", "-", "5", "5", "5", "5", "6", "7", "8", "9", "-", "-"},
    {"6", "-", "6", "6", "6", "6", "6", "7", "8", "9", "-", "-"},
    {"7", "-", "7", "7", "7", "7", "7", "7", "8", "9", "-", "-"},
    {"8", "8", "8", "8", "8", "8", "8", "8", "8", "9", "-", "-"},
    {"9", "-", "9", "9", "9", "9", "9", "9", "9", "9", "-", "-"},
    {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "10", "-"},
    {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
};

// Spells a result the way a kTable cell does, the code in decimal or "-" for a refusal, so both
// outcomes compare as text. On a refusal the content of result is ignored.
std::string Combined(TypeCode soFar, TypeCode next, bool integerOnly)
{
    TypeCode result = 0;
    return CombineTypes(soFar, next, integerOnly, result) ? std::to_string(result) : "-";
}

TEST(ConvertTyp, FollowsTheTable)
{
    // Order matters, so both directions of a pair are checked: row 8 with column 1 gives "8",
    // while row 1 with column 8 is refused.
    for (TypeCode soFar = 0; soFar < 12; ++soFar) {
        for (TypeCode next = 0; next < 12; ++next)
            EXPECT_EQ(Combined(soFar, next, false), kTable[soFar][next])
                << "(" << soFar << ", " << next << ")";
    }
}

TEST(ConvertTyp, IntegerOnlyRefusesFloatsInIntegerRows)
{
    // Counting from kTypSInt to kTypUDInt relies on the integer types having consecutive codes.
    for (TypeCode soFar = kTypSInt; soFar <= kTypUDInt; ++soFar) {
        EXPECT_EQ(Combined(soFar, kTypReal, true), "-");
        EXPECT_EQ(Combined(soFar, kTypLReal, true), "-");
        // The flag must not disturb integer pairs; the expected value is the flag-off result,
        // which the table test pins down.
        EXPECT_EQ(Combined(soFar, kTypInt, true), Combined(soFar, kTypInt, false));
    }
    // The flag looks at the type so far: once that is a real, integer and real operands still
    // combine.
    EXPECT_EQ(Combined(kTypReal, kTypSInt, true), "8");
    EXPECT_EQ(Combined(kTypLReal, kTypReal, true), "9");
}

TEST(ConvertTyp, RefusalNamesTheRowsTypeFirst)
{
    EXPECT_EQ(IncompatibleTypesMessage(kTypBool, kTypSInt).toStdString(),
              "Incompatible types: \"BOOL\" and \"SINT\"");
    // kTypNone has an empty name, so its quotes stay in the message with nothing between them.
    EXPECT_EQ(IncompatibleTypesMessage(kTypBool, kTypNone).toStdString(),
              "Incompatible types: \"BOOL\" and \"\"");
    // 12 is one past the last table row; such a code yields empty text.
    EXPECT_EQ(TypToStr(12).toStdString(), "");
    EXPECT_EQ(TypToShortStr(kTypUDInt).toStdString(), "UD");
}

} // namespace
