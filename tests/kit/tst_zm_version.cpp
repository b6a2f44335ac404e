// The version text of a version word, plain and padded.

#include "kit/zm_version.h"

#include <gtest/gtest.h>

namespace {

// The top byte, the next byte and the low 16 bits become the three decimal numbers: 0x0A0B0C0D
// gives 10, 11 and 0x0C0D = 3085. Padding sets minimum widths of 2, 2 and 4, so 65535 keeps five
// digits.
TEST(VersionTextTest, PlainAndPaddedForms)
{
    const struct
    {
        unsigned int word;
        const char* plain;
        const char* padded;
    } cases[] = {
        {0x010100A0u, "1.1.160", "01.01.0160"},
        {0x00000000u, "0.0.0", "00.00.0000"},
        {0xFFFFFFFFu, "255.255.65535", "255.255.65535"},
        {0x0A0B0C0Du, "10.11.3085", "10.11.3085"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetZMVersionStr(c.word), QString::fromLatin1(c.plain)) << c.word;
        EXPECT_EQ(GetZMVersionStrPadded(c.word), QString::fromLatin1(c.padded)) << c.word;
    }
}

} // namespace
