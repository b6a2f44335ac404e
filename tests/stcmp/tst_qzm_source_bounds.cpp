// Sources no person writes, from a damaged or hostile file: a NUL byte, a name, a comment or a line
// of any length, a number literal past what a program holds. One that stops the build stops it
// with its own message at its line and column, and the others build; in the compiler library as
// the tests run it and in the real qzmstcmp process as the development environment runs it.

#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <ostream>
#include <vector>

namespace {

using namespace zm_st_test;

// The longest name the runtime reads; a line and a comment of the lengths a bound once stopped.
constexpr int kIdentifierBytes = 254;
constexpr int kLine = 65536;
constexpr int kComment = 1024 * 1024;

QByteArray body(const QByteArray& statements)
{
    return Program("x : INT;", statements);
}

// A declaration and an assignment of a name of count letters (Cyrillic ones take two bytes).
QByteArray named(int count, const char* letter = "a")
{
    QByteArray name;
    for (int i = 0; i < count; ++i)
        name += letter;
    return Program(name + " : INT;", name + " := 1;");
}

// "x := 1;" and blanks up to length characters on the body's line.
QByteArray lineOf(int length)
{
    return body("x := 1;" + QByteArray(length - 7, ' '));
}

// A block comment of length characters, "(*" and "*)" included, in lines of 1,000.
QByteArray commentOf(int length)
{
    QByteArray inner;
    const int innerLength = length - 4;
    inner.reserve(innerLength);
    while (inner.size() < innerLength)
        inner += (inner.size() % 1000 == 999) ? '\n' : 'c';
    return body("(*" + inner + "*) x := 1;");
}

struct OddSource
{
    const char* name;
    QByteArray source;
    // The one error line, or empty when the source builds.
    QByteArray error;
};

// A failure names the case, not the bytes of a 100 MB source.
void PrintTo(const OddSource& odd, std::ostream* out)
{
    *out << odd.name;
}

std::vector<OddSource> oddSources()
{
    const QByteArray good = body("x := 1;");
    const QByteArray nul("\0", 1);
    return {
        // A NUL byte is a character like any other: where a token stands the build stops at it
        // with the message any such character gets, naming it; in a comment, or after the end of
        // the program, it is passed over as any character is.
        {"NulAtTheStart", nul + good,
         "Error: Line 1, Column 1: \"PROGRAM\" expected but \"" + nul +
             "\" found: only FUNCTION and FUNCTION_BLOCK declarations stand before the PROGRAM"},
        {"NulInTheMiddle", body("x := 1;" + nul),
         "Error: Line 5, Column 8: Identifier expected but \"" + nul + "\" found"},
        {"NulAtTheEnd", good + nul, {}},
        {"NulInAComment", body("(* a" + nul + " *) x := 1;"), {}},
        // A name has no bound: one of fifty thousand letters builds (with a warning, as the
        // runtime reads names of at most 254 bytes).
        {"IdentifierPastWhatTheRuntimeReads", named(kIdentifierBytes + 1), {}},
        {"CyrillicIdentifierPastWhatTheRuntimeReads", named(kIdentifierBytes / 2 + 1, "ж"), {}},
        {"IdentifierOfFiftyThousandLetters", named(50000), {}},
        // Nor has a line or a block comment: such a source builds in a time and memory that grow
        // with its length (a 100 MB one in about 3 s and 0.7 GB).
        {"LineOfSixtyFiveThousandCharacters", lineOf(kLine + 1), {}},
        {"SixteenMegabyteLine", lineOf(16 * 1024 * 1024), {}},
        {"CommentOfAMegabyte", commentOf(kComment + 1), {}},
        {"LiteralOfTenThousandDigits", body("x := " + QByteArray(10000, '7') + ";"),
         "Error: Line 5, Column 6: Too much the constants: a constant is written in at most 254 "
         "characters"},
    };
}

// The "Error" lines of the compiler's console output.
QList<QByteArray> errorLines(const QByteArray& console)
{
    QList<QByteArray> errors;
    for (const QByteArray& line : console.split('\n')) {
        if (line.startsWith("Error"))
            errors << line;
    }
    return errors;
}

// The error file's entry for the place the error line names ("e:L,C").
QByteArray errorEntry(const QByteArray& error)
{
    const QList<QByteArray> where = error.split(':').value(1).split(',');
    return "e:" + where.value(0).trimmed().split(' ').last() + ',' +
           where.value(1).trimmed().split(' ').last();
}

class SourceBoundsTest : public ::testing::TestWithParam<OddSource>
{
};

TEST_P(SourceBoundsTest, TheCompilerLibraryRefusesItWithItsPlace)
{
    const OddSource& odd = GetParam();
    QElapsedTimer timer;
    timer.start();
    const CompileResult result = Compile(odd.source);
    RecordProperty("compile_ms", static_cast<int>(timer.elapsed()));
    if (odd.error.isEmpty()) {
        EXPECT_EQ(result.exitCode, 0) << result.console.toStdString();
        EXPECT_TRUE(result.codeExists);
        return;
    }
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.codeExists);
    EXPECT_EQ(errorLines(result.console), QList<QByteArray>{odd.error})
        << result.console.left(2000).toStdString();
    EXPECT_TRUE(result.res.endsWith(odd.error + '\n')) << result.res.left(2000).toStdString();
    EXPECT_TRUE(result.err.endsWith(errorEntry(odd.error))) << result.err.toStdString();
}

TEST_P(SourceBoundsTest, TheCompilerProcessRefusesItWithItsPlace)
{
    const OddSource& odd = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString in = folder.filePath(QStringLiteral("st_in"));
    const QString out = folder.filePath(QStringLiteral("st_out"));
    ASSERT_TRUE(WriteAll(in, odd.source));
    QProcess process;
    process.start(QStringLiteral(ZM_PROGRAM_DIR "/qzmstcmp"), {in, out, "-r", "-e"});
    ASSERT_TRUE(process.waitForFinished(zm_test::Scaled(30000)));
    const QByteArray console = process.readAllStandardOutput();
    if (odd.error.isEmpty()) {
        EXPECT_EQ(process.exitCode(), 0) << console.toStdString();
        EXPECT_TRUE(QFile::exists(out));
        return;
    }
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(errorLines(console), QList<QByteArray>{odd.error})
        << console.left(2000).toStdString();
    EXPECT_TRUE(ReadAll(out + ".err").endsWith(errorEntry(odd.error)));
}

INSTANTIATE_TEST_SUITE_P(St, SourceBoundsTest, ::testing::ValuesIn(oddSources()),
                         [](const ::testing::TestParamInfo<OddSource>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
