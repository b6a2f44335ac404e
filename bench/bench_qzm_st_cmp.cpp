// Compiling a generated structured-text program of 10,000 lines, with and without the listing,
// result and error files (see docs/performance.md). Every compile must end with exit code 0 and
// write the code anew (the files of the compile before are removed first), and with all files a
// listing and an empty error file, else the benchmark fails.

#include "bench/zm_bench_main.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"

#include <QDir>

#include <string>

namespace {

// Why result is not a clean compile, or an empty text when it is.
std::string compileFailure(const zm_st_test::CompileResult& result, bool allFiles)
{
    if (result.exitCode != 0)
        return "the program did not compile (exit code " + std::to_string(result.exitCode) +
               "): " + result.console.left(300).toStdString();
    if (!result.codeExists || result.code.isEmpty())
        return "the compile wrote no code";
    if (allFiles && result.lst.isEmpty())
        return "the compile wrote no listing";
    if (allFiles && !result.err.isEmpty())
        return "the compile reported: " + result.err.left(300).toStdString();
    return std::string();
}

void CompileLargeProgram(benchmark::State& state, const QStringList& options)
{
    const QByteArray source = zm_st_test::LargeProgram(10000);
    QTemporaryDir folder;
    const bool allFiles = options.contains(QStringLiteral("-e"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        state.ResumeTiming();
        const zm_st_test::CompileResult result =
            zm_st_test::CompileIn(folder.path(), source, options);
        const std::string failed = compileFailure(result, allFiles);
        if (!zm_bench::Check(state, failed.empty(), failed))
            break;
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

ZM_BENCHMARK_MAIN()
