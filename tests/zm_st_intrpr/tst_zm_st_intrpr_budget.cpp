// The run budget through the plug-in as the runtime loads it: programs that never end stop with
// the budget's code within it and run again at the next call, the budget counts each jump back
// taken and each call and nothing else, the default lets long programs finish, and a stopped
// run leaves the variables as every failed run leaves them. The depth of calls, in the plug-in
// and in each of the interpreter's three forms: a call beyond the bound ends its run at once with
// a code of its own, the same call in every form, the calls before it kept, and the frames given
// back.

#include "tests/zm_st_intrpr/zm_st_intrpr_forms_test_support.h"

#include <QElapsedTimer>

using namespace zm_st_intrpr_test;
using zm_st_interpretator::kCallDepthBound;
using zm_st_interpretator::kResultCallsTooDeep;
using zm_st_interpretator::kResultRunBudgetSpent;

namespace {

QByteArray CompiledOrFail(const QByteArray& source)
{
    const QByteArray code = Compile(source);
    EXPECT_FALSE(code.isEmpty()) << source.constData();
    return code;
}

TEST(StInterpreterBudget, TheExportIsThere)
{
    ASSERT_TRUE(Plugin::Instance().Loaded());
    EXPECT_NE(Plugin::Instance().ExportedSetRunBudget(), nullptr);
}

// A small budget (past the INT counter's wrap), so that each stop takes milliseconds.
TEST(StInterpreterBudget, EndlessProgramsStopWithTheBudgetsCodeAndRunAgain)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT x : DINT; END_VAR\n"
        "WHILE n = n DO x := x + n; END_WHILE; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT x : DINT; END_VAR VAR i : INT; END_VAR\n"
        "FOR i := 1 TO 10 DO x := x + n; i := 1; END_FOR; END_PROGRAM\n",
        // An INT counter wraps at 32767 and never reaches its end (a variable end: a constant
        // one beyond the type is refused by the compiler).
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT x : DINT; END_VAR VAR i : INT; "
        "e : DINT := 40000; END_VAR\n"
        "FOR i := 1 TO e DO x := x + n; END_FOR; END_PROGRAM\n",
        "FUNCTION Spin : DINT VAR_ARG n : DINT; END_VAR VAR k : DINT; END_VAR\n"
        "REPEAT k := k + n; UNTIL n <> n END_REPEAT; RESULT := k; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT x : DINT; END_VAR\n"
        "x := Spin(n); END_PROGRAM\n",
    };
    for (const QByteArray& source : sources) {
        Interpreter interpreter;
        ASSERT_EQ(interpreter.Load(CompiledOrFail(source)), 0u) << source.constData();
        interpreter.SetRunBudget(100000);
        TestHost host;
        host.inputs.insert("N", 1);
        QElapsedTimer clock;
        clock.start();
        for (int run = 1; run <= 3; ++run) {
            EXPECT_EQ(interpreter->Execute(&host), kResultRunBudgetSpent) << source.constData();
            EXPECT_EQ(host.inputCalls, run) << "each run starts again";
        }
        EXPECT_EQ(host.outputCalls, 0);
        // The budget's result above is what holds; its time a figure.
        RecordProperty("three_spent_runs_ms", static_cast<int>(clock.elapsed()));
    }
}

// What a run needs of the budget, found by the budgets just enough and one too few.
TEST(StInterpreterBudget, EachJumpBackTakenAndEachCallTakesOnePass)
{
    struct Case
    {
        const char* what;
        QByteArray source;
        Zm::uint32_t needed;
    };
    const Case cases[] = {
        // Ten turns jump back nine times: the tenth leaves at the end check.
        {"FOR", "FOR i := 1 TO 10 DO r := r + i; END_FOR;", 9},
        {"WHILE", "WHILE r < 10 DO r := r + 1; END_WHILE;", 10},
        {"REPEAT", "REPEAT r := r + 1; UNTIL r >= 10 END_REPEAT;", 9},
        {"nested FOR", "FOR i := 1 TO 4 DO FOR j := 1 TO 5 DO r := r + 1; END_FOR; END_FOR;",
         3 + 4 * 4},
        // Jumps forward (IF, CASE, EXIT) take nothing.
        {"IF and CASE",
         "IF r = 0 THEN r := 1; ELSIF r = 1 THEN r := 2; ELSE r := 3; END_IF;\n"
         "CASE r OF 1: r := 5; 2: r := 6; ELSE r := 7; END_CASE;",
         0},
        {"EXIT", "WHILE TRUE DO r := r + 1; IF r > 4 THEN EXIT; END_IF; END_WHILE;", 4},
        // A loop kept going by its constant builds when something in it leaves it.
        {"BREAK", "WHILE TRUE DO r := r + 1; IF r > 4 THEN BREAK; END_IF; END_WHILE;", 4},
        {"GOTO",
         "REPEAT r := r + 1; IF r > 4 THEN GOTO Out; END_IF; UNTIL FALSE END_REPEAT; Out:", 4},
        {"calls", "r := Inc(Inc(1)) + Inc(r);", 3},
        {"calls in a loop", "FOR i := 1 TO 5 DO r := Inc(r); END_FOR;", 4 + 5},
        // A loop whose last statement is two integer steps run as one, which jumps back itself.
        {"WHILE of a fused pair", "WHILE r < 100 DO r := (r + 3) * 2; END_WHILE;", 5},
        {"REPEAT of a fused pair", "REPEAT r := (r + 3) * 2; UNTIL r >= 100 END_REPEAT;", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray code = CompiledOrFail(
            "FUNCTION Inc : DINT VAR_ARG n : DINT; END_VAR RESULT := n + 1; END_FUNCTION\n"
            "PROGRAM P VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; j : DINT; END_VAR r := 0; " +
            c.source + " END_PROGRAM\n");
        Interpreter interpreter;
        ASSERT_EQ(interpreter.Load(code), 0u);
        TestHost host;
        interpreter.SetRunBudget(c.needed);
        EXPECT_EQ(interpreter->Execute(&host), 0u);
        if (c.needed > 0) {
            interpreter.SetRunBudget(c.needed - 1);
            EXPECT_EQ(interpreter->Execute(&host), kResultRunBudgetSpent);
        }
    }
}

// Without a budget of its own an interpreter has the default: three million turns of a loop
// finish, a loop that never ends stops within seconds.
TEST(StInterpreterBudget, TheDefaultLetsLongProgramsFinishAndStopsEndlessOnes)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(CompiledOrFail(
                  "PROGRAM P VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; j : DINT; END_VAR\n"
                  "FOR i := 1 TO 3000 DO FOR j := 1 TO 1000 DO r := r + 1; END_FOR; END_FOR;\n"
                  "END_PROGRAM\n")),
              0u);
    TestHost host;
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("r"), 3000000);

    Interpreter endless;
    ASSERT_EQ(endless.Load(CompiledOrFail("PROGRAM P VAR_OUTPUT x : DINT; END_VAR\n"
                                          "WHILE x = x DO x := x + 1; END_WHILE; END_PROGRAM\n")),
              0u);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(endless->Execute(&host), kResultRunBudgetSpent);
    RecordProperty("endless_run_stopped_after_ms", static_cast<int>(clock.elapsed()));
}

// A stopped run is a failed run: the host receives none of its outputs, the program's own
// variables start the next run from their declarations, and an output keeps what the stopped
// run wrote into it, as after a division by zero.
TEST(StInterpreterBudget, AStoppedRunLeavesTheVariablesAsEveryFailedRun)
{
    const QByteArray body = "k := k + 1; v := v + 1; r := v; IF n = 1 THEN WHILE k = k DO "
                            "k := k + 1; END_WHILE; ELSIF n = 2 THEN k := 10 / (n - 2); END_IF;";
    const QByteArray code = CompiledOrFail(
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT k : DINT; r : DINT; END_VAR\n"
        "VAR v : DINT; END_VAR " +
        body + " END_PROGRAM\n");
    for (const double failing : {1.0, 2.0}) {
        SCOPED_TRACE(failing == 1.0 ? "budget" : "division by zero");
        Interpreter interpreter;
        ASSERT_EQ(interpreter.Load(code), 0u);
        interpreter.SetRunBudget(100);
        TestHost host;
        host.inputs.insert("N", 0);
        ASSERT_EQ(interpreter->Execute(&host), 0u);
        EXPECT_EQ(host.Value("k"), 1);
        host.inputs.insert("N", failing);
        EXPECT_NE(interpreter->Execute(&host), 0u);
        EXPECT_EQ(host.outputs["K"].calls, 1);
        EXPECT_EQ(host.Value("k"), 1);
        host.inputs.insert("N", 0);
        ASSERT_EQ(interpreter->Execute(&host), 0u);
        EXPECT_EQ(host.Value("r"), 1); // v began again at 0
        // The stopped run's body took k from 2 to 103: 100 passes back and the one stopped.
        EXPECT_EQ(host.Value("k"), failing == 1.0 ? 104 : 3);
    }
}

// A function that calls itself without end (in a case that always holds, as the build warns of
// a call of itself outside any), in an expression (its pending operand on the value stack) and as
// the whole value, and one that takes the program's own variable by reference down the calls, as
// deep as an input asks: the bound, given by the plug-in's interface, holds.
const QByteArray kEndless =
    "FUNCTION Deep : DINT VAR_ARG n : DINT; END_VAR\n"
    "IF n >= 0 THEN RESULT := 1 + Deep(n + 1); END_IF; END_FUNCTION\n"
    "FUNCTION Deeper : DINT VAR_ARG n : DINT; END_VAR\n"
    "IF n >= 0 THEN RESULT := Deeper(n + 1); END_IF; END_FUNCTION\n"
    "PROGRAM P VAR_INPUT w : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
    "IF w = 0 THEN r := Deep(0); ELSE r := Deeper(0); END_IF; END_PROGRAM\n";
const QByteArray kCounted =
    "FUNCTION Down : DINT VAR_ARG n : DINT; END_VAR VAR_REF c : DINT; END_VAR\n"
    "c := c + 1; IF n > 0 THEN RESULT := Down(n - 1, c) + 1; ELSE RESULT := 0; END_IF;\n"
    "END_FUNCTION\n"
    "PROGRAM P VAR_INPUT e : DINT; END_VAR VAR_OUTPUT c : DINT; r : DINT; END_VAR\n"
    "r := Down(e, c); END_PROGRAM\n";
// Far more calls than the bound, far fewer than the default budget: a form that missed the
// bound stops at this budget, within a few hundred megabytes, instead of at the default's.
constexpr Zm::uint32_t kDepthTestBudget = 100000;

TEST(StInterpreterDepth, AnEndlessRecursionEndsAtTheBoundInEveryRun)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(CompiledOrFail(kEndless)), 0u);
    interpreter.SetRunBudget(kDepthTestBudget);
    TestHost host;
    QElapsedTimer clock;
    clock.start();
    for (int run = 1; run <= 6; ++run) {
        host.inputs.insert("W", run % 2);
        EXPECT_EQ(interpreter->Execute(&host), kResultCallsTooDeep) << "run " << run;
    }
    EXPECT_EQ(host.outputCalls, 0);
    RecordProperty("six_recursions_ms", static_cast<int>(clock.elapsed()));
}

// The runs in order, each with its depth (the input e asks for e + 1 nested calls), its result
// and the counter the calls leave (kept from run to run as an output, also from a failed one).
TEST(StInterpreterDepth, CallsUpToTheBoundRunAndTheOneBeyondStopsAlikeInEachForm)
{
    struct Step
    {
        double e;
        Zm::uint32_t code;
        double r;
        double c;
    };
    const double bound = static_cast<double>(kCallDepthBound);
    const Step steps[] = {
        {99, 0, 99, 100},
        {bound - 1, 0, bound - 1, 100 + bound},
        // The call beyond the bound stops the run; the calls before it counted.
        {bound, kResultCallsTooDeep, 0, 0},
        {-1, 0, 0, 100 + 2 * bound + 1},
    };
    const QByteArray code = CompiledOrFail(kCounted);
    Interpreter plugin;
    ASSERT_EQ(plugin.Load(code), 0u);
    plugin.SetRunBudget(kDepthTestBudget);
    TestHost pluginHost;
    std::vector<std::unique_ptr<Observed>> forms;
    std::vector<TestHost> hosts(std::size(kEachForm));
    for (Form form : kEachForm) {
        forms.push_back(std::make_unique<Observed>(form));
        ASSERT_EQ(forms.back()->InitInterpretator(code.toStdString()), 0u);
        forms.back()->SetRunBudget(kDepthTestBudget);
    }
    for (const Step& step : steps) {
        SCOPED_TRACE(step.e);
        pluginHost.inputs.insert("E", step.e);
        ASSERT_EQ(plugin->Execute(&pluginHost), step.code) << "the plug-in";
        if (step.code == 0) {
            EXPECT_EQ(pluginHost.Value("r"), step.r);
            EXPECT_EQ(pluginHost.Value("c"), step.c);
        }
        for (std::size_t f = 0; f < forms.size(); ++f) {
            hosts[f].inputs.insert("E", step.e);
            ASSERT_EQ(forms[f]->Execute(&hosts[f]), step.code) << FormName(kEachForm[f]);
            if (step.code == 0) {
                EXPECT_EQ(hosts[f].Value("r"), step.r) << FormName(kEachForm[f]);
                EXPECT_EQ(hosts[f].Value("c"), step.c) << FormName(kEachForm[f]);
            }
            // The deep calls' frames are given back once the run returns.
            EXPECT_LE(forms[f]->KeptLocalSets(), 256u) << FormName(kEachForm[f]);
            EXPECT_LE(forms[f]->KeptReturnPlaces(), 256u) << FormName(kEachForm[f]);
        }
    }
}

} // namespace
