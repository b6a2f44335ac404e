// Faults of a program run that must not spread to later runs or outside the program's storage.

#include "tests/zm_st_intrpr/zm_st_intrpr_test_support.h"

#include <cmath>

using namespace zm_st_intrpr_test;
using zm_st_interpretator::ZMStFailureReport;

namespace {

// A run that fails inside a function must not leave the call behind: the next run would look
// for the program's variables in the dead function's set.
TEST(StInterpreterFaults, FailureInsideAFunctionDoesNotBreakLaterRuns)
{
    const QByteArray code =
        Compile("FUNCTION Tenth : INT VAR_ARG d : INT; END_VAR RESULT := 10 / d; END_FUNCTION\n"
                "PROGRAM P VAR_INPUT i : INT; END_VAR VAR_OUTPUT r : INT; END_VAR\n"
                "r := Tenth(i); END_PROGRAM\n");
    ASSERT_FALSE(code.isEmpty());
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(code), 0u);
    TestHost host;
    host.inputs.insert("I", 0);
    EXPECT_EQ(interpreter->Execute(&host), 15u);
    EXPECT_EQ(interpreter->Execute(&host), 15u);
    host.inputs.insert("I", 2);
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("r"), 5);
}

// What a failed run pushed (arguments of a call that failed, half an expression) is dropped, so
// a program that fails every cycle does not fill the value stack.
TEST(StInterpreterFaults, FailedRunLeavesNothingOnTheValueStack)
{
    const QByteArray failing[] = {
        Program("r VO LREAL 0", "MOV 3 #A0 MOV #A0 $PUSH EXEC zmGetGV MOV #A0 @r"),
        Program("r VO LREAL 0", "MOV 1 #A0 MOV #A0 $PUSH EXEC POW"),
        Program("r VO LREAL 0", "MOV 1 #A0 MOV #A0 $PUSH MOV #A0 $PUSH MOV 0 #A0 DIV 1 #A0"),
    };
    for (const QByteArray& program : failing) {
        Interpreter interpreter;
        ASSERT_EQ(interpreter.Load(program), 0u);
        TestHost host;
        const Zm::uint32_t code = interpreter->Execute(&host);
        EXPECT_NE(code, 0u) << program.constData();
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(interpreter->Execute(&host), code);
        ASSERT_EQ(interpreter.Load(Program("", "MOV 0 #A0 MOV $POP #A0")), 0u);
        EXPECT_EQ(interpreter->Execute(&host), 11u) << program.constData();
    }
}

TEST(StInterpreterFaults, SuccessfulRunKeepsWhatItLeftOnTheStack)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(Program("", "MOV 5 $PUSH")), 0u);
    EXPECT_EQ(interpreter->Execute(nullptr), 0u);
    ASSERT_EQ(interpreter.Load(Program("r VO INT 0", "MOV $POP #A0 MOV #A0 @r")), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("r"), 5);
}

// References are checked against the program's own variables; a number that is none, a
// variable that holds none and a reference into a finished call all fail the run.
struct ReferenceCase
{
    const char* name;
    QByteArray code;
};

const ReferenceCase kReferenceCases[] = {
    {"ThroughAPlainVariable", Program("x V INT 0", "MOV ^x #A0")},
    {"StoreThroughAPlainVariable", Program("x V LREAL 0", "MOV 1 #A0 MOV #A0 ^x")},
    {"NeverGivenAReference", Program("", "CAL F", "F: p VR INT 0 BODY: MOV ^p #A0 RET")},
    {"CraftedNumber",
     Program("", "MOV 123456789 #A0 MOV #A0 $PUSH CAL F",
             "F: p VR INT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV 1 #A0 MOV #A0 ^p RET")},
    {"CraftedFraction", Program("", "MOV 0.5 #A0 MOV #A0 $PUSH CAL F",
                                "F: p VR INT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV ^p #A0 RET")},
    {"IntoAFinishedCall", Program("", "CAL G MOV #A0 $PUSH CAL F",
                                  "G: l V INT 5 BODY: MOVA @l #A0 RET "
                                  "F: p VR INT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV ^p #A0 RET")},
    {"IntoAnEarlierLoad", Program("", "MOV 2097153 #A0 MOV #A0 $PUSH CAL F",
                                  "F: p VR INT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV ^p #A0 RET")},
};

class BadReference : public testing::TestWithParam<ReferenceCase>
{
};

TEST_P(BadReference, FailsTheRun)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(GetParam().code), 0u);
    EXPECT_EQ(interpreter->Execute(nullptr), zm_st_interpretator::kResultBadReference);
}

INSTANTIATE_TEST_SUITE_P(St, BadReference, testing::ValuesIn(kReferenceCases),
                         [](const testing::TestParamInfo<ReferenceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StInterpreterFaults, ReferencesToGlobalsAndCallersWork)
{
    const QByteArray code =
        Compile("FUNCTION_BLOCK Inc VAR_REF v : INT; END_VAR v := v + 1; END_FUNCTION_BLOCK\n"
                "FUNCTION_BLOCK Twice VAR_REF w : INT; END_VAR VAR k : INT; END_VAR\n"
                "Inc(w); Inc(w); k := 0; Inc(k); END_FUNCTION_BLOCK\n"
                "PROGRAM P VAR_OUTPUT n : INT; END_VAR Twice(n); Inc(n); END_PROGRAM\n");
    ASSERT_FALSE(code.isEmpty());
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(code), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("n"), 3);
    EXPECT_TRUE(host.outputs["N"].written) << "a store through a reference is an assignment";
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("n"), 6);
}

// Every mathematical built-in runs; the ones the interpreter lacks compile (with the build's
// warning) and fail the run at their call, leaving the outputs as they were.
TEST(StInterpreterFaults, EveryAcceptedBuiltInRuns)
{
    const QByteArray code =
        Compile("PROGRAM P VAR_OUTPUT x : LREAL; n : DINT; END_VAR\n"
                "x := cos(0.5) + sin(0.5) + tan(0.5) + acos(0.5) + asin(0.5) + atan(0.5) + exp(0.5)"
                " + fabs(-0.5) + ln(0.5) + log10(0.5) + pow(0.5, 2) + sqrt(0.5);\n"
                "n := ceil(0.5) + floor(0.5) + round(0.5);\nEND_PROGRAM\n");
    ASSERT_FALSE(code.isEmpty());
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(code), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("n"), 2);
    EXPECT_NEAR(host.Value("x"),
                std::cos(0.5) + std::sin(0.5) + std::tan(0.5) + std::acos(0.5) + std::asin(0.5) +
                    std::atan(0.5) + std::exp(0.5) + 0.5 + std::log(0.5) + std::log10(0.5) + 0.25 +
                    std::sqrt(0.5),
                1e-12);

    for (const char* call : {"zmSetGV(1, 2.0);", "x := zmGetGV(1);",
                             "x := zmGetRegLREAL(1, 2, 3, 4);", "zmSetRegUINT(1, 2, 3, 4, 5);"}) {
        SCOPED_TRACE(call);
        const QByteArray lacking = Compile(
            QByteArray("PROGRAM P VAR_OUTPUT x : LREAL := 7; END_VAR ") + call + " END_PROGRAM");
        ASSERT_FALSE(lacking.isEmpty());
        Interpreter fails;
        ASSERT_EQ(fails.Load(lacking), 0u);
        TestHost failing;
        EXPECT_EQ(fails->Execute(&failing), 13u);
        EXPECT_FALSE(failing.outputs["X"].written);
    }
}

// An entry the host does not have is reported by the run's result; the program still runs and
// the host still receives the other outputs.
TEST(StInterpreterFaults, MissingHostEntriesAreReported)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(Program("a VI INT 4 b VI INT 0 o VO INT 0 p VO INT 0",
                                       "MOV @a #A0 ADD @b #A0 MOV #A0 @o MOV #A0 @p")),
              0u);
    TestHost host;
    host.inputs.insert("B", 1);
    EXPECT_EQ(interpreter->Execute(&host), zm_st_interpretator::kResultHostEntryMissing);
    EXPECT_EQ(host.Value("o"), 5) << "the missing input keeps its declared value";
    EXPECT_EQ(host.Value("p"), 5);

    host.inputs.insert("A", 1);
    host.refusedOutputs << "O";
    EXPECT_EQ(interpreter->Execute(&host), zm_st_interpretator::kResultHostEntryMissing);
    EXPECT_EQ(host.Value("p"), 2);
    host.refusedOutputs.clear();
    EXPECT_EQ(interpreter->Execute(&host), 0u);
}

// A host reports each kind of failure of a program once, not at every cycle.
TEST(StInterpreterFaults, FailureReportNamesEachKindOnce)
{
    struct Step
    {
        ZMStFailureReport::Stage stage;
        Zm::uint32_t code;
        bool report;
    };
    const Step steps[] = {
        {ZMStFailureReport::Load, 32, true}, {ZMStFailureReport::Run, 15, true},
        {ZMStFailureReport::Run, 15, false}, {ZMStFailureReport::Run, 23, true},
        {ZMStFailureReport::Run, 15, false}, {ZMStFailureReport::Run, 0, false},
        {ZMStFailureReport::Run, 15, true},  {ZMStFailureReport::Load, 32, false},
    };
    ZMStFailureReport report;
    int i = 0;
    for (const Step& step : steps)
        EXPECT_EQ(report.ShouldReport(step.stage, step.code), step.report) << "step " << i++;
}

} // namespace
