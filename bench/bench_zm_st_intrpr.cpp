// The ST interpreter plug-in on a few algorithmic programs (loops, arithmetic, calls), in IL
// instructions per second, beside the same algorithms in Lua 5.4 run in the same session (see
// docs/performance.md). The plug-in is loaded by file name as the runtime loads it; a copy of
// the interpreter built into this program counts the instructions of one run.

#include "tests/zm_st_intrpr/zm_st_intrpr_test_support.h"
#include "zm_st_intrpr/zm_st_intrpr/zm_st_intrpr.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace zm_st_intrpr_test;

struct Algorithm
{
    const char* name;
    const char* st;  // the program; its output r holds the result
    const char* lua; // the same algorithm as a Lua function run() returning the result
};

const Algorithm kAlgorithms[] = {
    {"loop",
     "PROGRAM Loop VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 20000 DO r := r + (i * i) MOD 7; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for i = 1, 20000 do r = r + (i * i) % 7 end return r end"},
    {"collatz",
     "PROGRAM Collatz VAR_OUTPUT r : DINT; END_VAR VAR n : DINT; x : DINT; END_VAR\n"
     "r := 0; FOR n := 1 TO 300 DO x := n;\n"
     "WHILE x <> 1 DO IF x MOD 2 = 0 THEN x := x / 2; ELSE x := 3 * x + 1; END_IF;\n"
     "r := r + 1; END_WHILE; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for n = 1, 300 do local x = n while x ~= 1 do "
     "if x % 2 == 0 then x = x // 2 else x = 3 * x + 1 end r = r + 1 end end return r end"},
    {"calls",
     "FUNCTION Fib : DINT VAR_ARG n : DINT; END_VAR\n"
     "IF n < 2 THEN RESULT := n; ELSE RESULT := Fib(n - 1) + Fib(n - 2); END_IF;\n"
     "END_FUNCTION\n"
     "PROGRAM Calls VAR_OUTPUT r : DINT; END_VAR r := Fib(18); END_PROGRAM\n",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "function run() return fib(18) end"},
    {"gcd",
     "FUNCTION Gcd : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
     "WHILE b <> 0 DO t := a MOD b; a := b; b := t; END_WHILE; RESULT := a; END_FUNCTION\n"
     "PROGRAM Gcds VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; j : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 60 DO FOR j := 1 TO 60 DO r := r + Gcd(i, j); END_FOR; END_FOR;\n"
     "END_PROGRAM\n",
     "local function gcd(a, b) while b ~= 0 do a, b = b, a % b end return a end "
     "function run() local r = 0 for i = 1, 60 do for j = 1, 60 do r = r + gcd(i, j) end end "
     "return r end"},
};

struct Measured
{
    QByteArray code;
    Zm::uint64_t instructions = 0; // per run
    double result = 0.0;
};

Measured Prepare(const Algorithm& algorithm)
{
    Measured measured;
    measured.code = Compile(algorithm.st);
    zm_st_interpretator::CZM_STInterpretator counting;
    TestHost host;
    if (measured.code.isEmpty() || counting.InitInterpretator(measured.code.toStdString()) != 0)
        return measured;
    zm_st_interpretator::executedInstructions = 0;
    if (counting.Execute(&host) == 0) {
        measured.instructions = zm_st_interpretator::executedInstructions;
        measured.result = host.Value("r");
    }
    return measured;
}

void BM_StInterpreter(benchmark::State& state, const Algorithm* algorithm)
{
    const Measured measured = Prepare(*algorithm);
    if (measured.instructions == 0 || !Plugin::Instance().Loaded()) {
        state.SkipWithError("the program did not compile or run");
        return;
    }
    Interpreter interpreter;
    interpreter.Load(measured.code);
    TestHost host;
    for (auto _ : state)
        benchmark::DoNotOptimize(interpreter->Execute(&host));
    if (host.Value("r") != measured.result)
        state.SkipWithError("the plug-in computed another result");
    state.counters["il_instructions_per_run"] = static_cast<double>(measured.instructions);
    state.counters["il_instructions_per_s"] = benchmark::Counter(
        static_cast<double>(measured.instructions), benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the Lua function run() repeatedly in one lua5.4 process and reports its time per run;
// the rate counter gives the ST program's instruction count over Lua's time, so the two rates
// compare directly.
void BM_Lua(benchmark::State& state, const Algorithm* algorithm)
{
    const QString lua = QStandardPaths::findExecutable("lua5.4");
    if (lua.isEmpty()) {
        state.SkipWithError("lua5.4 is not installed (Debian package lua5.4): Lua side skipped");
        return;
    }
    const Measured measured = Prepare(*algorithm);
    const QString script =
        QString::fromLatin1(algorithm->lua) +
        " local reps, result = 0, run() local t0 = os.clock() repeat result = run() reps = reps "
        "+ 1 until os.clock() - t0 > 0.5 print(string.format('%.17g %d', (os.clock() - t0) / "
        "reps, result))";
    for (auto _ : state) {
        QProcess process;
        process.start(lua, {"-e", script});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("lua5.4 failed");
            return;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 2 || fields[1].toDouble() != measured.result) {
            state.SkipWithError("Lua computed another result");
            return;
        }
        state.SetIterationTime(fields[0].toDouble());
    }
    state.counters["il_instructions_per_s"] = benchmark::Counter(
        static_cast<double>(measured.instructions), benchmark::Counter::kIsIterationInvariantRate);
}

const bool kRegistered = [] {
    for (const Algorithm& algorithm : kAlgorithms) {
        benchmark::RegisterBenchmark((std::string("BM_StInterpreter/") + algorithm.name).c_str(),
                                     BM_StInterpreter, &algorithm)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_Lua/") + algorithm.name).c_str(), BM_Lua,
                                     &algorithm)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
