// ST programs through the compiler and the interpreter together: a program the compiler accepts
// runs in each of the interpreter's three forms and computes the values its operators promise;
// one that could not run, or never end, is refused with a message that names the cause.

#include "tests/zm_st_intrpr/zm_st_intrpr_forms_test_support.h"

#include <QDir>

#include <utility>
#include <vector>

using namespace zm_st_intrpr_test;

namespace {

struct ProgramCase
{
    const char* name;
    QByteArray source;
    // Empty: the program compiles and, after one run, its outputs hold these values. Otherwise
    // the build fails with an error message that contains this text.
    QByteArray error;
    std::vector<std::pair<const char*, double>> outputs;
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompiledProgram : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(CompiledProgram, RunsRightOrIsRefused)
{
    const ProgramCase& c = GetParam();
    QTemporaryDir folder;
    const zm_st_test::CompileResult built = zm_st_test::CompileIn(folder.path(), c.source, {"-e"});
    if (!c.error.isEmpty()) {
        EXPECT_EQ(built.exitCode, 1) << built.console.constData();
        EXPECT_TRUE(built.console.contains("Error: Line ")) << built.console.constData();
        EXPECT_TRUE(built.console.contains(c.error)) << built.console.constData();
        // A failed build leaves no code file, nor the code written so far under another name.
        EXPECT_FALSE(built.codeExists);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"st_in", "st_out.err"}));
        return;
    }
    ASSERT_EQ(built.exitCode, 0) << built.console.constData();
    // The code, written under a name of its own, is in its place and nowhere else.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList({"st_in", "st_out", "st_out.err"}));
    const std::vector<RunOutcome> outcomes = RunInEachForm(ExposeVariables(built.code));
    const char* forms[] = {"word by word", "execution form", "register tier"};
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].code, 0u) << forms[i];
        for (const auto& [name, value] : c.outputs)
            EXPECT_EQ(outcomes[i].outputs.value(QString(name).toUpper()).value, value)
                << name << " in the " << forms[i];
    }
}

QByteArray Program(const QByteArray& declarations, const QByteArray& body)
{
    return "PROGRAM P\nVAR\n" + declarations + "\nEND_VAR\n" + body + "\nEND_PROGRAM\n";
}

// UDINT values of 2^31 and above divide, take remainders and compare as the numbers they are;
// so do unsigned operands whose results reach bit 31. A signed operand beside a USINT or UINT
// keeps the signed rules.
const ProgramCase kUnsignedCases[] = {
    {"UDIntAbove2To31",
     Program("u : UDINT := 4000000000; gt : BOOL; q : UDINT; m : UDINT; h : UDINT;",
             "gt := u + 1 > 5; q := u / 1000; m := u MOD 10; h := (u + 1) / 2;"),
     "",
     {{"gt", 1}, {"q", 4000000}, {"m", 0}, {"h", 2000000000}}},
    {"TickTimeoutAfter25Days",
     Program("t : UDINT := 2200000000; start : UDINT := 2100000000; late : BOOL;"
             "seconds : UDINT; elapsed : UDINT;",
             "elapsed := t - start; late := t - start > 50000000; seconds := t / 1000;"),
     "",
     {{"elapsed", 100000000}, {"late", 1}, {"seconds", 2200000}}},
    {"TickDifferenceAcrossTheWrap",
     Program("t : UDINT := 500; start : UDINT := 4294967000; d : UDINT; late : BOOL;",
             "d := t - start; late := t - start > 700;"),
     "",
     {{"d", 796}, {"late", 1}}},
    {"ProductOfUIntsReachingBit31",
     Program("w : UINT := 65535; positive : BOOL; q : UDINT;",
             "positive := w * w > 0; q := w * w / 65535;"),
     "",
     {{"positive", 1}, {"q", 65535}}},
    {"DifferenceOfUSIntsIsNoNegative",
     Program("a : USINT := 3; b : USINT := 5; negative : BOOL; back : USINT;",
             "negative := a - b < 0; back := a - b;"),
     "",
     {{"negative", 0}, {"back", 254}}},
    {"SignedBesideUIntStaysSigned",
     Program("i : INT := -5; w : UINT := 3; s : DINT; negative : BOOL; q : INT;",
             "s := i + w; negative := i + w < 0; q := (i - w) / 2;"),
     "",
     {{"s", -2}, {"negative", 1}, {"q", -4}}},
    {"ForOverTheTopOfUDInt",
     Program("u : UDINT; n : INT;", "FOR u := 4294967290 TO 4294967295 DO n := n + 1; END_FOR;"),
     "",
     {{"n", 6}, {"u", 4294967295.0}}},
};
INSTANTIATE_TEST_SUITE_P(Unsigned, CompiledProgram, ::testing::ValuesIn(kUnsignedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A label or unit name that the interpreter reads as one of its own words is refused, in any
// letter case; other names run.
QByteArray LabelLoop(const QByteArray& label)
{
    return Program("i : INT;", "i := 0;\n" + label + ": i := i + 1;\nIF i < 3 THEN GOTO " + label +
                                   "; END_IF;");
}

QByteArray Unit(const QByteArray& name)
{
    return "FUNCTION " + name + " : INT VAR_ARG a : INT; END_VAR RESULT := a + 1; END_FUNCTION\n" +
           Program("r : INT;", "r := " + name + "(2);");
}

const ProgramCase kNameCases[] = {
    {"LabelRet", LabelLoop("RET"), "Using a reserved word \"RET\" here is illegal", {}},
    {"LabelMov", LabelLoop("MOV"), "\"MOV\"", {}},
    {"LabelAdd", LabelLoop("Add"), "\"ADD\"", {}},
    {"LabelJmp", LabelLoop("JMP"), "\"JMP\"", {}},
    {"LabelTst", LabelLoop("tst"), "\"TST\"", {}},
    {"LabelA0", LabelLoop("A0"), "\"A0\"", {}},
    {"LabelNil", LabelLoop("NIL"), "\"NIL\"", {}},
    {"LabelPush", LabelLoop("PUSH"), "\"PUSH\"", {}},
    {"LabelCal", LabelLoop("Cal"), "\"CAL\"", {}},
    {"LabelKvr", LabelLoop("kvr"), "\"KVR\"", {}},
    {"LabelGenerated", LabelLoop("L1"), "\"L1\"", {}},
    {"LabelOfItsOwn", LabelLoop("Again"), "", {{"i", 3}}},
    {"FunctionAdd", Unit("ADD"), "Using a reserved word \"ADD\" here is illegal", {}},
    {"FunctionMov", Unit("MOV"), "\"MOV\"", {}},
    {"FunctionRet", Unit("RET"), "\"RET\"", {}},
    {"FunctionNil", Unit("NIL"), "\"NIL\"", {}},
    {"FunctionDivInMixedCase", Unit("Div"), "\"Div\"", {}},
    {"FunctionMain", Unit("Main"), "\"Main\"", {}},
    {"FunctionOfItsOwn", Unit("Next"), "", {{"r", 3}}},
    // A variable may have such a name: its declaration is written so that it reads as a name,
    // in the main body and in a function.
    {"VariablesNamedLikeWords",
     Program("MOV : INT; RET : INT; A0 : INT; MAIN : INT; V : DINT; PROG : INT;",
             "MOV := 5; RET := MOV + 1; A0 := RET; MAIN := A0; V := MAIN * 2; PROG := V;"),
     "",
     {{"MOV", 5}, {"RET", 6}, {"A0", 6}, {"MAIN", 6}, {"V", 12}, {"PROG", 12}}},
    {"FunctionVariableNamedBody",
     "FUNCTION Twice : INT VAR_ARG BODY : INT; END_VAR VAR MAIN : INT; END_VAR\n"
     "MAIN := BODY * 2; RESULT := MAIN; END_FUNCTION\n" +
         Program("r : INT;", "r := Twice(21);"),
     "",
     {{"r", 42}}},
};
INSTANTIATE_TEST_SUITE_P(Names, CompiledProgram, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "**" gives an LREAL whatever its operands, as the interpreter computes it; integer-only
// operators on it are refused, an assignment converts it.
const ProgramCase kPowerCases[] = {
    {"ModOfAPower",
     Program("x : INT;", "x := 2 ** 3 MOD 3;"),
     "\"MOD\" illegal, left operand has type LREAL",
     {}},
    {"NotOfAPower",
     Program("x : INT; i : INT := 3;", "x := NOT (i ** 2);"),
     "Operator \"NOT\" not applicable to this operand type",
     {}},
    {"ShiftOfAPower",
     Program("x : INT; i : INT := 3;", "x := (i ** 2) SHL 1;"),
     "\"SHL\" illegal, left operand has type LREAL",
     {}},
    {"PowerIntoAnInteger",
     Program("x : INT; i : INT := 3; h : LREAL;", "x := i ** 2; h := 2 ** -1;"),
     "",
     {{"x", 9}, {"h", 0.5}}},
};
INSTANTIATE_TEST_SUITE_P(Power, CompiledProgram, ::testing::ValuesIn(kPowerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each operator checks its own operands: a REAL further left does not make an integer-only
// operator on integers illegal.
const ProgramCase kOperandCases[] = {
    {"IntegerOperatorsRightOfAReal",
     Program("r : REAL := 1.5; i : INT := 7; a : REAL; b : REAL; c : REAL;",
             "a := r + i MOD 2; b := r - i SHL 2; c := r * NOT i;"),
     "",
     {{"a", 2.5}, {"b", -26.5}, {"c", -12}}},
    {"ModOfAReal",
     Program("r : REAL := 1.5; a : REAL;", "a := r MOD 2;"),
     "\"MOD\" illegal, left operand has type REAL",
     {}},
    {"ModByAReal",
     Program("r : REAL := 1.5; i : INT := 7; a : REAL;", "a := i MOD r;"),
     "\"MOD\" illegal, right operand has type REAL",
     {}},
    {"ShiftByARealRightOfAReal",
     Program("r : REAL := 1.5; i : INT := 7; a : REAL;", "a := r + i SHL r;"),
     "\"SHL\" illegal, right operand has type REAL",
     {}},
};
INSTANTIATE_TEST_SUITE_P(Operands, CompiledProgram, ::testing::ValuesIn(kOperandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shifts bind tighter than "*", "/" and MOD, which bind tighter than "+" and "-".
const ProgramCase kPrecedenceCases[] = {
    {"ShiftsBindTighterThanProducts",
     Program("a : INT := 3; b : INT := 5; p : INT; q : INT; s : INT; d : INT;",
             "p := a * b SHR 1; q := a * b SHL 1; s := a + b SHL 1; d := 16 / 4 SHR 1;"),
     "",
     {{"p", 6}, {"q", 30}, {"s", 13}, {"d", 8}}},
};
INSTANTIATE_TEST_SUITE_P(Precedence, CompiledProgram, ::testing::ValuesIn(kPrecedenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A constant FOR end value outside the control variable's type is never reached: refused with
// the type's range. Ends inside the range, and ends that are no constant, compile and end.
const ProgramCase kForCases[] = {
    {"UpPastUSInt",
     Program("q : USINT; n : INT;", "FOR q := 250 TO 300 DO n := n + 1; END_FOR;"),
     "The FOR end value is out of the range of \"USINT\" (0..255)",
     {}},
    {"DownPastUSInt",
     Program("q : USINT; n : INT;", "FOR q := 5 DOWNTO -1 DO n := n + 1; END_FOR;"),
     "\"USINT\" (0..255)",
     {}},
    {"UpPastSInt",
     Program("s : SINT; n : INT;", "FOR s := 0 TO 128 DO n := n + 1; END_FOR;"),
     "\"SINT\" (-128..127)",
     {}},
    {"DownPastSInt",
     Program("s : SINT; n : INT;", "FOR s := 0 DOWNTO -129 DO n := n + 1; END_FOR;"),
     "\"SINT\" (-128..127)",
     {}},
    {"HexPastDInt",
     Program("d : DINT; n : INT;", "FOR d := 0 TO 16#80000000 DO n := n + 1; END_FOR;"),
     "\"DINT\" (-2147483648..2147483647)",
     {}},
    {"UpToTheTopOfUSInt",
     Program("q : USINT; n : INT;", "FOR q := 250 TO 255 DO n := n + 1; END_FOR;"),
     "",
     {{"n", 6}, {"q", 255}}},
    {"WholeRangeOfSInt",
     Program("s : SINT; n : INT;", "FOR s := -128 TO 127 DO n := n + 1; END_FOR;"),
     "",
     {{"n", 256}}},
    {"EndOfAnExpression",
     Program("q : USINT; n : INT; e : INT := 250;",
             "FOR q := 250 TO e + 5 DO n := n + 1; END_FOR;"),
     "",
     {{"n", 6}}},
};
INSTANTIATE_TEST_SUITE_P(For, CompiledProgram, ::testing::ValuesIn(kForCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nesting is bounded with a message well before the compiler's stack could run out.
QByteArray NestedParentheses(int depth)
{
    return Program("x : INT;",
                   "x := " + QByteArray(depth, '(') + "1 + 1" + QByteArray(depth, ')') + ";");
}

QByteArray NestedIfs(int depth)
{
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += "IF x < 1000000 THEN x := x + 1;\n";
    for (int i = 0; i < depth; ++i)
        body += "END_IF;\n";
    return Program("x : DINT;", body);
}

QByteArray NestedCalls(int depth)
{
    return "FUNCTION Inc : INT VAR_ARG a : INT; END_VAR RESULT := a + 1; END_FUNCTION\n" +
           Program("x : INT;", "x := " + QByteArray("Inc(").repeated(depth) + "0" +
                                   QByteArray(depth, ')') + ";");
}

const ProgramCase kNestingCases[] = {
    {"Parentheses100", NestedParentheses(100), "", {{"x", 2}}},
    {"Parentheses200", NestedParentheses(200), "Nesting deeper than 128 levels", {}},
    {"Parentheses10000", NestedParentheses(10000), "Nesting deeper than 128 levels", {}},
    {"Ifs100", NestedIfs(100), "", {{"x", 100}}},
    {"Ifs100000", NestedIfs(100000), "Nesting deeper than 128 levels", {}},
    {"Calls100", NestedCalls(100), "", {{"x", 100}}},
    {"Calls1000", NestedCalls(1000), "Nesting deeper than 128 levels", {}},
};
INSTANTIATE_TEST_SUITE_P(Nesting, CompiledProgram, ::testing::ValuesIn(kNestingCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
