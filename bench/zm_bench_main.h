#pragma once

// What every benchmark program shares about its outcome. A benchmark checks that the work it
// timed succeeded (the result against a reference, the written file, the peer's answers) and
// fails through Fail or Check, which end it with Google Benchmark's error; RunBenchmarks then
// exits 1, so that a failed run fails its smoke test under CTest and is seen when figures are
// taken by hand (Google Benchmark alone reports the error and exits 0).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zm_bench {

// Fails the running benchmark with why (the first reason given is the one reported).
inline void Fail(benchmark::State& state, const std::string& why)
{
    state.SkipWithError(why.c_str());
}

// Fails the running benchmark with why unless ok; returns ok.
inline bool Check(benchmark::State& state, bool ok, const std::string& why)
{
    if (!ok)
        Fail(state, why);
    return ok;
}

// Hands every report on to Google Benchmark's own display reporter and counts the failed runs.
class FailureCountingReporter : public benchmark::BenchmarkReporter
{
public:
    FailureCountingReporter() : m_pShown(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return m_pShown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_Failed += run.error_occurred ? 1 : 0;
        m_pShown->ReportRuns(runs);
    }
    void Finalize() override { m_pShown->Finalize(); }
    int Failed() const { return m_Failed; }

private:
    // Google Benchmark's own, which it keeps for the program's life.
    benchmark::BenchmarkReporter* m_pShown;
    int m_Failed = 0;
};

// Runs the benchmarks the command line chooses: 0 when each did its work, 1 when one failed,
// 2 for an unknown argument.
inline int RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Failed() == 0)
        return 0;
    std::fprintf(stderr, "%s: %d benchmark run(s) failed (ERROR OCCURRED above)\n", argv[0],
                 reporter.Failed());
    return 1;
}

} // namespace zm_bench

// In place of BENCHMARK_MAIN().
#define ZM_BENCHMARK_MAIN()                                                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return zm_bench::RunBenchmarks(argc, argv);                                                \
    }
