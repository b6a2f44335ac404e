// The compiler given damaged copies of real ST sources, and sources nested far deeper than any
// program is: every compile ends soon, with code or with its errors in the error file, and never
// ends the process.

#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_fuzz_mutations.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

using namespace zm_st_test;
using namespace zm_test;

QByteArray seedSource(const char* name)
{
    return ReadAll(QStringLiteral(ZM_TEST_DATA_DIR "/st/") + QString::fromLatin1(name) + "/st_in");
}

// Either code, or a refusal that says why.
void expectCodeOrErrors(const CompileResult& result, const std::string& trace)
{
    if (result.exitCode == 0)
        EXPECT_TRUE(result.codeExists) << trace;
    else
        EXPECT_FALSE(result.err.isEmpty() && result.console.isEmpty()) << trace;
}

TEST(MutatedSources, EveryDamagedSourceCompilesOrIsRefusedWithItsErrors)
{
    const QByteArray seeds[] = {seedSource("functions"), seedSource("if_elsif")};
    ASSERT_FALSE(seeds[0].isEmpty() || seeds[1].isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const quint32 seed = fuzzSeed();
    ZMFileMutator mutator(seed);
    const int cases = fuzzCases(300);
    ZMSlowestCase slowest;
    for (int i = 0; i < cases; ++i) {
        std::string what;
        const QByteArray source = mutator.Mutate(seeds[i % 2], what);
        const std::string trace = fuzzTrace(seed, i, what);
        QElapsedTimer timer;
        timer.start();
        const CompileResult result = CompileIn(folder.path(), source, {"-r", "-e"});
        slowest.Note(timer.elapsed(), trace);
        expectCodeOrErrors(result, trace);
        if (testing::Test::HasFailure())
            break;
    }
}

// Nesting of every kind the grammar descends into, far past what a program holds.
TEST(MutatedSources, NestingTenThousandDeepIsRefusedWithoutEndingTheProcess)
{
    const int depth = 10000;
    const struct
    {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"parentheses",
         "X := " + QByteArray("(").repeated(depth) + "1" + QByteArray(")").repeated(depth) + ";"},
        {"unary minus", "X := " + QByteArray("-").repeated(depth) + "1;"},
        {"NOT", "A := " + QByteArray("NOT ").repeated(depth) + "A;"},
        {"IF", QByteArray("IF A THEN ").repeated(depth) + QByteArray("END_IF; ").repeated(depth)},
        {"calls", "X := " + QByteArray("ABS(").repeated(depth) + "1" +
                      QByteArray(")").repeated(depth) + ";"},
    };
    for (const auto& c : cases) {
        const CompileResult result = Compile(Program("X : INT; A : BOOL;", c.body));
        expectCodeOrErrors(result, c.name);
    }
}

} // namespace
