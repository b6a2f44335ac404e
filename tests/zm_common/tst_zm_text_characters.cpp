// Cuts in characters: a pair beyond the first plane counts once and is kept whole or left out,
// a lone half of a pair counts as a character of its own.

#include "zm_common/values/zm_text_characters.h"

#include <gtest/gtest.h>

namespace {

const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E, two QChars
const QChar kLoneHigh(0xD834);
const QChar kLoneLow(0xDD1E);

TEST(TextCharacters, CutsKeepEveryPairWhole)
{
    struct Case
    {
        const char* what;
        QString text;
        int maxChars;
        QString left;
    };
    const Case cases[] = {
        {"shorter than the cut", "abc", 5, "abc"},
        {"exactly the cut", "abc", 3, "abc"},
        {"longer than the cut", "abcdef", 4, "abcd"},
        {"nothing kept", "abc", 0, ""},
        {"a negative count keeps nothing", "abc", -1, ""},
        {"a pair just inside the cut", "ab" + kClef + "c", 3, "ab" + kClef},
        {"a pair just outside the cut", "abc" + kClef, 3, "abc"},
        {"pairs only", kClef + kClef + kClef, 2, kClef + kClef},
        // Four QChars hold two characters: the short path must not end the cut in a pair.
        {"more QChars than the cut, fewer characters", kClef + kClef, 3, kClef + kClef},
        {"a lone high half counts alone", QString("a") + kLoneHigh + "bc", 2,
         QString("a") + kLoneHigh},
        {"a lone low half counts alone", QString(kLoneLow) + "bc", 1, QString(kLoneLow)},
        {"a high half at the very end", QString("ab") + kLoneHigh, 3, QString("ab") + kLoneHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Zm::LeftCharacters(c.text, c.maxChars), c.left);
        EXPECT_EQ(Zm::QCharsOfCharacters(c.text, c.maxChars), c.left.size());
    }
}

TEST(TextCharacters, CountsAPairOnce)
{
    EXPECT_EQ(Zm::CharacterCount(QString()), 0);
    EXPECT_EQ(Zm::CharacterCount("abc"), 3);
    EXPECT_EQ(Zm::CharacterCount("a" + kClef + "b" + kClef), 4);
    EXPECT_EQ(Zm::CharacterCount(QString(kLoneLow) + kLoneHigh), 2);
    EXPECT_EQ(Zm::CharacterCount(QString(kLoneHigh) + kLoneHigh + kLoneLow), 2);
}

} // namespace
