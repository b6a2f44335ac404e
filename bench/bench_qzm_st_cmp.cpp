// Compiling a generated structured-text program of 10,000 lines, with and without the listing,
// result and error files (see docs/performance.md).

#include "tests/stcmp/zm_st_cmp_test_support.h"

#include <benchmark/benchmark.h>

namespace {

void CompileLargeProgram(benchmark::State& state, const QStringList& options)
{
    const QByteArray source = zm_st_test::LargeProgram(10000);
    QTemporaryDir folder;
    for (auto _ : state) {
        const zm_st_test::CompileResult result =
            zm_st_test::CompileIn(folder.path(), source, options);
        if (result.exitCode != 0)
            state.SkipWithError("the program did not compile");
    }
}

void BM_CompileTenThousandLines(benchmark::State& state)
{
    CompileLargeProgram(state, {});
}

void BM_CompileTenThousandLinesAllFiles(benchmark::State& state)
{
    CompileLargeProgram(state, {"-l", "-m", "-i", "-n", "-r", "-e"});
}

BENCHMARK(BM_CompileTenThousandLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileTenThousandLinesAllFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
