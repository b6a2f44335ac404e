// Loading code texts: result codes, what a load keeps, and the plug-in's entry points.

#include "tests/zm_st_intrpr/zm_st_intrpr_test_support.h"

using namespace zm_st_intrpr_test;

namespace {

// One code text and the result its load must give, where 0 means it loaded. The text is a
// QByteArray rather than a literal because some cases are joined together from the long names
// below.
struct LoadCase
{
    const char* name;
    QByteArray text;
    Zm::uint32_t code;
};

// The two lengths on either side of the limit: a name of 254 characters loads, one of 255 is
// refused with 64. Both must stay above kLoadCases, since objects of one source file are
// constructed in the order they are defined and the table reads them while it is built.
const QByteArray kLong255(255, 'a');
const QByteArray kLong254(254, 'a');

// A result of 0 says only that the text was accepted. The operand @1x shows how the place matters:
// in the main body it gives 39, while in function F the same word is passed over and the load
// gives 0. The length limit has no such exception and gives 64 inside a function too.
const LoadCase kLoadCases[] = {
    {"Empty", "", 19},
    {"SpacesOnly", "    ", 6},
    {"NoProgramHeader", "MAIN: RET ", 6},
    {"HeaderOnly", "PROG: T VAR: MAIN: RET ", 0},
    {"MainWithoutVar", "PROG: T MAIN: RET ", 0},
    {"FinalRetWithoutSpace", "PROG: T VAR: MAIN: RET", 0},
    {"EndsInsideHeader", "PROG:", 6},
    {"NeitherVarNorMain", "PROG: T X RET ", 20},
    {"ArgumentKindInHeader", "PROG: T VAR: a VA INT 0 MAIN: RET ", 30},
    {"StringType", "PROG: T VAR: a V STRING 0 MAIN: RET ", 31},
    {"NameForValue", "PROG: T VAR: a V INT b MAIN: RET ", 32},
    {"RegisterWithThreeNumbers", "PROG: T VAR: a KVR INT 1 2 3 MAIN: RET ", 32},
    {"RegisterWithFourNumbers", "PROG: T VAR: a KVR INT 1 2 3 -4 MAIN: RET ", 0},
    {"NotEndingWithRet", "PROG: T VAR: MAIN: MOV 1 #A0 ", 6},
    {"RefusedFirstCharacter", "! PROG: T VAR: MAIN: RET ", 9},
    {"FunctionBodyErrorsAreSkipped", "F: MOV @1x #A0 RET PROG: T VAR: MAIN: RET ", 0},
    // Words of the main body that the scanner refuses.
    {"UnknownHashWord", "PROG: T VAR: MAIN: MOV #Q #A0 RET ", 41},
    {"UnknownDollarWord", "PROG: T VAR: MAIN: MOV $TOP #A0 RET ", 42},
    {"UnknownStarWord", "PROG: T VAR: MAIN: MOV *TOCK #A0 RET ", 63},
    {"SignWithoutDigit", "PROG: T VAR: MAIN: MOV - 1 #A0 RET ", 33},
    {"BaseTen", "PROG: T VAR: MAIN: MOV 10#5 #A0 RET ", 33},
    {"BadHexDigit", "PROG: T VAR: MAIN: MOV 16#G #A0 RET ", 34},
    {"BadOctalDigit", "PROG: T VAR: MAIN: MOV 8#8 #A0 RET ", 35},
    {"BadBinaryDigit", "PROG: T VAR: MAIN: MOV 2#2 #A0 RET ", 36},
    {"VariableStartingWithADigit", "PROG: T VAR: MAIN: MOV @1x #A0 RET ", 39},
    // Words longer than the scanner keeps are refused wherever they stand.
    {"LongestName", "PROG: T VAR: " + kLong254 + " V INT 0 MAIN: RET ", 0},
    {"OverlongName", "PROG: T VAR: " + kLong255 + " V INT 0 MAIN: RET ", 64},
    {"OverlongVariableOperand", "PROG: T VAR: MAIN: MOV @" + kLong255 + " #A0 RET ", 64},
    {"OverlongWordInFunction", "F: JMP " + kLong255 + " RET PROG: T VAR: MAIN: RET ", 64},
    {"OverlongNumber", "PROG: T VAR: a V INT " + QByteArray(300, '1') + " MAIN: RET ", 64},
};

class LoadCode : public testing::TestWithParam<LoadCase>
{
};

TEST_P(LoadCode, ReturnsTheLoadResult)
{
    ASSERT_TRUE(Plugin::Instance().Loaded()) << dlerror();
    Interpreter interpreter;
    EXPECT_EQ(interpreter.Load(GetParam().text), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(St, LoadCode, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, so a new case must keep to that.
                             return std::string(info.param.name);
                         });

TEST(StInterpreterLoad, UnloadedObjectFailsWithoutCallingTheHost)
{
    Interpreter interpreter;
    TestHost host;
    // The object exists but has been given no code, so the run ends with 21 before any input or
    // output is exchanged.
    EXPECT_EQ(interpreter->Execute(&host), 21u);
    EXPECT_EQ(host.inputCalls + host.outputCalls, 0);
}

TEST(StInterpreterLoad, SecondLoadReplacesLabelsAndVariables)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load("F: BODY: RET PROG: T VAR: a VO INT 3 MAIN: CAL F RET "), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("a"), 3);
    // The new text calls F without defining it. The load still gives 0, as the label is looked up
    // during the run, which then ends with 22; a label surviving from the first load would let the
    // call succeed.
    ASSERT_EQ(interpreter.Load("PROG: T VAR: b VO INT 4 MAIN: CAL F RET "), 0u);
    // Without this, the "A" written by the first program would still be there and fail the check
    // below.
    host.outputs.clear();
    EXPECT_EQ(interpreter->Execute(&host), 22u);
    ASSERT_EQ(interpreter.Load("PROG: T VAR: b VO INT 4 MAIN: RET "), 0u);
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_FALSE(host.outputs.contains("A"));
    EXPECT_EQ(host.Value("b"), 4);
}

TEST(StInterpreterLoad, NamesDifferingInCaseAreOneVariable)
{
    Interpreter interpreter;
    // The first declaration wins with both its kind and its value: 7 + 1 gives 8, where the second
    // would have given 9 + 1 = 10.
    ASSERT_EQ(interpreter.Load(Program("Out VO INT 7 OUT V INT 9", "MOV @out #A0 ADD 1 #A0 "
                                                                   "MOV #A0 @OUT")),
              0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("Out"), 8);
    EXPECT_EQ(host.outputs.size(), 1);
}

TEST(StInterpreterLoad, LabelsOfAMainWithoutVarAreKnownOnlyOnceReached)
{
    Interpreter forward;
    // L1 stands after the jump, so the run has not met it when JMP needs it: the load gives 0, the
    // run 22.
    ASSERT_EQ(forward.Load("PROG: T MAIN: JMP L1 L1: RET "), 0u);
    EXPECT_EQ(forward->Execute(nullptr), 22u);

    Interpreter backward;
    // Here the run passes L1 before it comes to JMPT, so the label is known by then.
    ASSERT_EQ(backward.Load("PROG: T MAIN: MOV 0 #R0 L1: ADD 1 #R0 MOV #R0 #A0 GT 3 #A0 TST #A0 "
                            "JMPT L1 RET "),
              0u);
    EXPECT_EQ(backward->Execute(nullptr), 0u);
}

TEST(StInterpreterLoad, ObjectsAreIndependentAndTheExportedDestroyDoesNothing)
{
    Interpreter first;
    Interpreter second;
    ASSERT_EQ(first.Load(Program("a VO INT 1", "")), 0u);
    TestHost host;
    // The code loaded into the first object does not reach the second, which still reports 21.
    EXPECT_EQ(second->Execute(&host), 21u);
    // Called twice between the load and the run of a live object, which must keep its code and
    // still deliver its output.
    Plugin::Instance().ExportedDestroy()();
    Plugin::Instance().ExportedDestroy()();
    EXPECT_EQ(first->Execute(&host), 0u);
    EXPECT_EQ(host.Value("a"), 1);
}

} // namespace
