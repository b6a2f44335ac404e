// ST programs through the compiler and the interpreter together: a program the compiler accepts
// runs in each of the interpreter's three forms, and in the plug-in as the runtime loads it, and
// computes the values its operators promise;
// one that could not run, or never end, is refused with a message that names the cause.

#include "stcmp/qzm_types.h"
#include "tests/zm_st_intrpr/zm_st_intrpr_forms_test_support.h"
#include "zm_st_intrpr/zm_st_intrpr_scanner.h"

#include <QDir>

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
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
    // Not 0: the run stops with this code, in every form and in the plug-in alike.
    Zm::uint32_t stops = 0;
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompiledProgram : public ::testing::TestWithParam<ProgramCase>
{
};

// The value as computed, a zero with its sign: -0.0 and 0.0 compare equal, but they divide and
// raise to negative powers into opposite infinities and show as "-0" and "0".
::testing::AssertionResult SameValue(double got, double want)
{
    if (got == want && std::signbit(got) == std::signbit(want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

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
    // The code, written under a name of its own, is in its place and nowhere else, its places
    // beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList({"st_in", "st_out", "st_out.err", "st_out.lines"}));
    const QByteArray code = ExposeVariables(built.code);
    const std::vector<RunOutcome> outcomes = RunInEachForm(code);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].code, c.stops) << FormName(kEachForm[i]);
        for (const auto& [name, value] : c.outputs)
            EXPECT_TRUE(SameValue(outcomes[i].outputs.value(QString(name).toUpper()).value, value))
                << name << " in the " << FormName(kEachForm[i]);
    }
    // And the plug-in itself, loaded by its file name as the runtime loads it.
    Interpreter plugin;
    ASSERT_EQ(plugin.Load(code), 0u);
    TestHost host;
    EXPECT_EQ(plugin->Execute(&host), c.stops) << "the plug-in";
    for (const auto& [name, value] : c.outputs)
        EXPECT_TRUE(SameValue(host.Value(name), value)) << name << " in the plug-in";
}

QByteArray Program(const QByteArray& declarations, const QByteArray& body)
{
    return "PROGRAM P\nVAR\n" + declarations + "\nEND_VAR\n" + body + "\nEND_PROGRAM\n";
}

// Beside a UDINT, values of 2^31 and above divide, take remainders and compare as the numbers
// they are (unsigned, a UDINT result). Two USINTs or UINTs compute as DINTs: a smaller one minus
// a larger one is negative, and a product beyond the DINT range wraps as a DINT's. A signed
// operand beside a USINT or UINT keeps the signed rules.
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
    {"UDIntBesideAUIntStaysUnsigned",
     Program("u : UDINT := 5; w : UINT := 10; d : UDINT; below : BOOL; x : LREAL;",
             "d := u - w; below := u - w < 0; x := u - w;"),
     "",
     {{"d", 4294967291.0}, {"below", 0}, {"x", 4294967291.0}}},
    {"SetpointErrorOfUInts",
     Program("sp : UINT := 100; pv : UINT := 250; err : REAL; below : BOOL; d : DINT;",
             "err := sp - pv; below := sp - pv < 0; d := sp - pv;"),
     "",
     {{"err", -150}, {"below", 1}, {"d", -150}}},
    {"DifferenceOfUSIntsIsNegative",
     Program("a : USINT := 3; b : USINT := 5; x : USINT := 5; y : USINT := 10; negative : BOOL;"
             "back : USINT; d : DINT; r : REAL;",
             "negative := a - b < 0; back := a - b; d := a - b; r := x - y;"),
     "",
     {{"negative", 1}, {"back", 254}, {"d", -2}, {"r", -5}}},
    {"SumsOfUSIntsAndUIntsDoNotWrapAtTheirWidth",
     Program("a : USINT := 200; b : USINT := 100; w : UINT := 60000; s : DINT; t : DINT;",
             "s := a + b; t := w + w + a;"),
     "",
     {{"s", 300}, {"t", 120200}}},
    {"ProductOfUIntsIsADInt",
     Program("w : UINT := 65535; h : UINT := 300; p : DINT; positive : BOOL; q : DINT;",
             "p := w * w; positive := w * w > 0; q := h * h;"),
     "",
     {{"p", -131071}, {"positive", 0}, {"q", 90000}}},
    {"QuotientsAndRemaindersOfUnsigned",
     Program("a : USINT := 3; b : USINT := 5; n : UINT := 250; k : USINT := 7; q : DINT;"
             "m : DINT; nq : DINT; nm : DINT;",
             "q := (a - b) / 2; m := (a - b) MOD 3; nq := n / k; nm := n MOD k;"),
     "",
     {{"q", -1}, {"m", -2}, {"nq", 35}, {"nm", 5}}},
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

QByteArray Repeated(const char* text, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The longest names the build takes: 254 bytes of UTF-8.
const std::string kLongestLatin(254, 'a');
const std::string kLongestCyrillic = Repeated("ж", 127).toStdString();
static_assert(qzm::kMaxNameBytes == int(zm_st_interpretator::kMaxTokenLength),
              "the build takes no name longer than the interpreter reads");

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
    // The reader finds a unit by its label exactly as written: a call spelled in another letter
    // case than the declaration still reaches the unit, as names compare without case.
    {"UnitCalledInOtherLetterCases",
     "FUNCTION Twice : INT VAR_ARG a : INT; END_VAR RESULT := a * 2; END_FUNCTION\n"
     "FUNCTION_BLOCK Bump VAR_REF v : INT; END_VAR v := v + 1; END_FUNCTION_BLOCK\n" +
         Program("r : INT; q : INT;", "r := TWICE(2) + twice(3); q := 1; bump(q); BUMP(q);"),
     "",
     {{"r", 10}, {"q", 3}}},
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
    // Cyrillic names, which the compiler reads as letters and finds without regard to case,
    // are found so at run time too, and reach the host as written: the run failed at the first
    // use in another letter case ("no such variable"), and the host was handed each Cyrillic
    // name as Latin-1, so no element variable matched it.
    {"CyrillicNamesInAnyLetterCase",
     Program("давление : INT; Выход : INT;",
             "давление := 7; Выход := ДАВЛЕНИЕ * 2; выход := выход + 1;"),
     "",
     {{"давление", 7}, {"Выход", 15}}},
    // A name is written into the code as it stands, and the interpreter reads words of at most
    // kMaxNameBytes bytes: the longest name it reads runs (NamesPastWhatTheRuntimeReads below
    // for one byte more).
    {"LongestLatinName",
     Program(QByteArray(kLongestLatin.c_str()) + " : INT;", QByteArray(254, 'A') + " := 3;"),
     "",
     {{kLongestLatin.c_str(), 3}}},
    {"LongestCyrillicName",
     Program(QByteArray(kLongestCyrillic.c_str()) + " : INT;", Repeated("Ж", 127) + " := 3;"),
     "",
     {{kLongestCyrillic.c_str(), 3}}},
    // Ё and ё are letters of the names like the other Cyrillic ones, found without regard to
    // case by the build and at run time: the build stopped at the first of them with ":"
    // expected but "ё" found.
    {"NamesWithYo",
     Program("Счёт : INT; Объём : REAL; Ёмкость : DINT; ещё : INT;",
             "Счёт := 2; Объём := 1.5; Ёмкость := СЧЁТ * 10; счёт := счЁт + 1; ЕЩЁ := 0;\n"
             "Приём: ещё := Ещё + 1; IF ещё < 3 THEN GOTO приЁм; END_IF;"),
     "",
     {{"Счёт", 3}, {"Объём", 1.5}, {"Ёмкость", 20}, {"ещё", 3}}},
    {"FunctionAndArgumentWithYo",
     "FUNCTION Учёт : INT VAR_ARG ёж : INT; END_VAR RESULT := ЁЖ + 1; END_FUNCTION\n" +
         Program("r : INT;", "r := учЁт(4);"),
     "",
     {{"r", 5}}},
};
INSTANTIATE_TEST_SUITE_P(Names, CompiledProgram, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name one byte past what the interpreter reads, as a variable, a function and its argument:
// the build takes it (a name has no bound of its own) and warns at its place, and the plug-in
// refuses the code at load, with the code its host tells the operator as a name too long, rather
// than run a program whose words it would cut.
TEST(CompiledProgramNames, ANameLongerThanTheInterpreterReadsBuildsWithAWarningAndIsRefusedAtLoad)
{
    const QByteArray latin(255, 'a');
    const QByteArray cyrillic = Repeated("ж", 128);
    const QByteArray sources[] = {
        Program(latin + " : INT;", latin + " := 3;"),
        Program(cyrillic + " : INT;", cyrillic + " := 3;"),
        "FUNCTION " + latin + " : INT VAR_ARG d : INT; END_VAR RESULT := d; END_FUNCTION\n" +
            Program("r : INT;", "r := " + latin + "(2);"),
        "FUNCTION F : INT VAR_ARG " + cyrillic + " : INT; END_VAR RESULT := " + cyrillic +
            "; END_FUNCTION\n" + Program("r : INT;", "r := F(2);"),
    };
    for (const QByteArray& source : sources) {
        SCOPED_TRACE(source.toStdString());
        QTemporaryDir folder;
        const zm_st_test::CompileResult built =
            zm_st_test::CompileIn(folder.path(), source, {"-e"});
        ASSERT_EQ(built.exitCode, 0) << built.console.constData();
        EXPECT_TRUE(built.console.contains("Warning: Line ")) << built.console.constData();
        EXPECT_TRUE(built.console.contains("so it refuses the code when it loads it"))
            << built.console.constData();
        Interpreter plugin;
        EXPECT_EQ(plugin.Load(built.code), zm_st_interpretator::kResultTokenTooLong);
    }
}

// The code holds no mark of a constant: a constant and a variable of the same value compile to
// the same declaration, so a unit that writes its VAR_REF parameter would change a constant
// passed there as it changes the variable (5 read as 6 after one call). The build refuses the
// constant at that argument.
TEST(CompiledProgramConstants, AConstantPassedByReferenceIsRefusedAsItsCallWouldChangeIt)
{
    const QByteArray bump =
        "FUNCTION_BLOCK Bump VAR_REF v : INT; END_VAR v := v + 1; END_FUNCTION_BLOCK\n";
    const auto build = [](const QByteArray& source) {
        QTemporaryDir folder;
        return zm_st_test::CompileIn(folder.path(), source, {"-e"});
    };
    const zm_st_test::CompileResult constant =
        build(Program("CONSTANT k : INT := 5; y : INT;", "y := k;"));
    const zm_st_test::CompileResult variable = build(Program("k : INT := 5; y : INT;", "y := k;"));
    ASSERT_EQ(constant.exitCode, 0) << constant.console.constData();
    ASSERT_EQ(variable.exitCode, 0) << variable.console.constData();
    EXPECT_EQ(constant.code, variable.code);

    const zm_st_test::CompileResult passed =
        build(bump + Program("k : INT := 5; y : INT;", "Bump(k); y := k;"));
    ASSERT_EQ(passed.exitCode, 0) << passed.console.constData();
    const std::vector<RunOutcome> outcomes = RunInEachForm(ExposeVariables(passed.code));
    ASSERT_FALSE(outcomes.empty());
    for (const RunOutcome& outcome : outcomes)
        EXPECT_TRUE(SameValue(outcome.outputs.value(QStringLiteral("Y")).value, 6));

    const zm_st_test::CompileResult refused =
        build(bump + Program("CONSTANT k : INT := 5; y : INT;", "Bump(k); y := k;"));
    EXPECT_EQ(refused.exitCode, 1) << refused.console.constData();
    EXPECT_TRUE(refused.console.contains(
        "The constant \"k\" cannot be passed to the VAR_REF parameter \"v\" of \"Bump\""))
        << refused.console.constData();
}

// A real constant past the largest LREAL builds (with a warning) and computes as the infinity the
// decimal conversion rounds it to, as an operand and as an initial value; one too small for an
// LREAL is 0. The interpreter read such a constant as 0.
const ProgramCase kRealCases[] = {
    {"RealConstantsPastTheLargestLReal",
     Program("h : LREAL; n : LREAL; k : LREAL := 1.0E999; m : LREAL := -1.0E400; t : LREAL;",
             "h := 2.0E308 * 0.5; n := -1.0E999; t := 1.0E-400 * 1.0E300;"),
     "",
     {{"h", HUGE_VAL}, {"n", -HUGE_VAL}, {"k", HUGE_VAL}, {"m", -HUGE_VAL}, {"t", 0.0}}},
};
INSTANTIATE_TEST_SUITE_P(Reals, CompiledProgram, ::testing::ValuesIn(kRealCases),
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

// OR, XOR and AND of integers take the wider operand's type and cut their result to it: the 768
// of a USINT 3 SHL 8 loses its high byte to an OR or XOR with another USINT, wherever the result
// is stored, while a sum keeps it (a DINT) and so does the OR of a UINT. The manual's example.
const ProgramCase kPackingCases[] = {
    {"BytesOfUSInts",
     Program("Hi : USINT := 3; Lo : USINT := 4; W : UINT; D : DINT; X : UINT; S : UINT; V : UINT;",
             "W := Hi SHL 8 OR Lo; D := (Hi SHL 8) OR Lo; X := Hi SHL 8 XOR Lo;\n"
             "S := Hi SHL 8 + Lo; V := Hi; V := V SHL 8 OR Lo;"),
     "",
     {{"W", 4}, {"D", 4}, {"X", 4}, {"S", 772}, {"V", 772}}},
};
INSTANTIATE_TEST_SUITE_P(Packing, CompiledProgram, ::testing::ValuesIn(kPackingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What this dialect does not have is refused with its message and then what to write: the
// types there are, the built-in function for the same need, the largest constant, and no code is
// left to run; what is written instead builds and runs.
const ProgramCase kInsteadCases[] = {
    {"SixtyFourBitType",
     Program("x : LINT;", "x := 1;"),
     "An unrecognized keyword \"LINT\": the types are BOOL, SINT, USINT, INT, UINT, DINT, UDINT, "
     "REAL and LREAL; there is no 64-bit integer",
     {}},
    {"Max",
     Program("x : INT; y : INT := 2;", "x := MAX(y, 3);"),
     "Undefined Identifier \"MAX\": no function of that name; there is no MAX: compare with IF",
     {}},
    {"Trunc",
     Program("x : INT; r : REAL := 2.5;", "x := TRUNC(r);"),
     "Undefined Identifier \"TRUNC\": no function of that name; floor and ceil",
     {}},
    {"ConstantPastUDInt",
     Program("x : LREAL;", "x := 4294967296;"),
     "Too much the constants: the largest whole-number constant is 4294967295",
     {}},
    {"TypeDeclaration",
     "TYPE Pt : STRUCT a : INT; END_STRUCT; END_TYPE\n" + Program("x : INT;", "x := 1;"),
     "\"PROGRAM\" expected but \"TYPE\" found: only FUNCTION and FUNCTION_BLOCK declarations",
     {}},
    {"WrittenInstead",
     Program("x : INT; y : INT := 2; r : REAL := -2.5; l : LREAL; c : DINT; t : INT;",
             "IF y > 3 THEN x := y; ELSE x := 3; END_IF; c := ceil(r); t := r;\n"
             "l := 4294967296.0;"),
     "",
     {{"x", 3}, {"c", -2}, {"t", -2}, {"l", 4294967296.0}}},
};
INSTANTIATE_TEST_SUITE_P(Instead, CompiledProgram, ::testing::ValuesIn(kInsteadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// CONTINUE starts the loop's next pass: in REPEAT that is the UNTIL test, which ends the loop
// once it holds, as WHILE tests its condition again; before, it jumped back to the top of the
// body past UNTIL, and such a loop never ended. The loops around and inside keep their own.
const ProgramCase kContinueCases[] = {
    {"RepeatTestsUntil",
     Program("i : INT; n : INT;", "REPEAT i := i + 1; IF i > 0 THEN CONTINUE; END_IF; n := n + 1;\n"
                                  "UNTIL i >= 3 END_REPEAT;"),
     "",
     {{"i", 3}, {"n", 0}}},
    {"RepeatEndsAtAContinuedPass",
     Program("i : INT; n : INT;",
             "REPEAT i := i + 1; IF i MOD 2 = 1 THEN CONTINUE; END_IF; n := n + 1;\n"
             "UNTIL i >= 5 END_REPEAT;"),
     "",
     {{"i", 5}, {"n", 2}}},
    {"WhileWrittenAlikeEndsAlike",
     Program("i : INT; n : INT;",
             "WHILE i < 5 DO i := i + 1; IF i MOD 2 = 1 THEN CONTINUE; END_IF; n := n + 1;\n"
             "END_WHILE;"),
     "",
     {{"i", 5}, {"n", 2}}},
    {"RepeatUntilAnOr",
     Program("i : INT; n : INT; done : BOOL;",
             "REPEAT i := i + 1; done := i >= 2; CONTINUE; n := n + 1;\n"
             "UNTIL done OR i > 100 END_REPEAT;"),
     "",
     {{"i", 2}, {"n", 0}}},
    {"RepeatInsideWhile",
     Program("i : INT; j : INT; n : INT; m : INT;",
             "WHILE j < 2 DO j := j + 1; i := 0;\n"
             "REPEAT i := i + 1; IF i = 2 THEN CONTINUE; END_IF; n := n + 1; UNTIL i >= 2\n"
             "END_REPEAT; IF j = 1 THEN CONTINUE; END_IF; m := m + 1; END_WHILE;"),
     "",
     {{"i", 2}, {"j", 2}, {"n", 2}, {"m", 1}}},
    {"RepeatAroundRepeat",
     Program("i : INT; j : INT; n : INT; m : INT;",
             "REPEAT j := j + 1; i := 0;\n"
             "REPEAT i := i + 1; IF i = 2 THEN CONTINUE; END_IF; n := n + 1; UNTIL i >= 2\n"
             "END_REPEAT; IF j = 2 THEN CONTINUE; END_IF; m := m + 1; UNTIL j >= 2 END_REPEAT;"),
     "",
     {{"i", 2}, {"j", 2}, {"n", 2}, {"m", 1}}},
    {"ForInsideRepeat",
     Program("i : INT; j : INT; n : INT;",
             "REPEAT j := j + 1; FOR i := 1 TO 3 DO IF i = 2 THEN CONTINUE; END_IF;\n"
             "n := n + 1; END_FOR; IF j = 2 THEN CONTINUE; END_IF; UNTIL j >= 2 END_REPEAT;"),
     "",
     {{"i", 4}, {"j", 2}, {"n", 4}}},
    {"RepeatInAFunction",
     "FUNCTION Count : INT VAR_ARG e : INT; END_VAR VAR i : INT; END_VAR\n"
     "REPEAT i := i + 1; IF i = e THEN CONTINUE; END_IF; RESULT := i * 10; UNTIL i >= e\n"
     "END_REPEAT; END_FUNCTION\n" +
         Program("r : INT;", "r := Count(4);"),
     "",
     {{"r", 30}}},
    // Inside a loop that runs long enough to become machine code.
    {"RepeatInAHotLoop",
     Program("i : INT; k : INT; n : DINT;",
             "FOR k := 1 TO 200 DO i := 0;\n"
             "REPEAT i := i + 1; IF i MOD 3 = 0 THEN CONTINUE; END_IF; n := n + 1;\n"
             "UNTIL i >= 9 END_REPEAT; END_FOR;"),
     "",
     {{"i", 9}, {"n", 1200}}},
};
INSTANTIATE_TEST_SUITE_P(Continue, CompiledProgram, ::testing::ValuesIn(kContinueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// SHL and SHR compute on 32 bits (a value of a narrower type is not wrapped to it): a count of 32
// or more, or below 0, shifts out every bit, leaving 0, or -1 for SHR of a negative signed value,
// whose sign it copies. ROL and ROR rotate the bits of the value's own type by the count modulo
// its width (so -1 rotates by one the other way), the result read as that type. Before, every
// count was taken modulo 32 and rotations of narrow and signed values brought in bits from
// outside the type. The shift by a literal and by a variable, once and in a loop that becomes
// machine code, and stored into the value's own type.
struct ShiftRow
{
    const char* type;
    double x;
    const char* op;
    double count;
    double want;
};

const ShiftRow kShiftRows[] = {
    {"UDINT", 2147483649.0, "SHL", 1, 2},
    {"UDINT", 2147483649.0, "SHL", 31, 2147483648.0},
    {"UDINT", 2147483649.0, "SHL", 32, 0},
    {"UDINT", 2147483649.0, "SHL", 33, 0},
    {"UDINT", 2147483649.0, "SHL", -1, 0},
    {"UDINT", 2147483649.0, "SHL", 4294967295.0, 0},
    {"UDINT", 2147483649.0, "SHR", 31, 1},
    {"UDINT", 2147483649.0, "SHR", 32, 0},
    {"UDINT", 2147483649.0, "SHR", 33, 0},
    {"UDINT", 2147483649.0, "SHR", -1, 0},
    {"UDINT", 2147483649.0, "ROL", 1, 3},
    {"UDINT", 2147483649.0, "ROL", 32, 2147483649.0},
    {"UDINT", 2147483649.0, "ROL", 33, 3},
    {"UDINT", 2147483649.0, "ROR", 1, 3221225472.0},
    {"UDINT", 2147483649.0, "ROR", -1, 3},
    {"UDINT", 2147483649.0, "ROL", 4294967295.0, 3221225472.0},
    {"USINT", 129, "SHL", 7, 16512},
    {"USINT", 129, "SHL", 8, 33024},
    {"USINT", 129, "SHL", 31, -2147483648.0},
    {"USINT", 129, "SHL", 32, 0},
    {"USINT", 129, "SHR", 7, 1},
    {"USINT", 129, "SHR", 8, 0},
    {"USINT", 129, "ROL", 1, 3},
    {"USINT", 129, "ROL", 8, 129},
    {"USINT", 129, "ROL", 9, 3},
    {"USINT", 129, "ROR", 1, 192},
    {"USINT", 129, "ROR", 16, 129},
    {"USINT", 129, "ROL", -1, 192},
    {"USINT", 129, "ROR", -9, 3},
    {"SINT", -128, "SHL", 1, -256},
    {"SINT", -128, "SHL", 32, 0},
    {"SINT", -128, "SHR", 7, -1},
    {"SINT", -128, "SHR", 32, -1},
    {"SINT", -128, "SHR", -1, -1},
    {"SINT", -128, "ROL", 1, 1},
    {"SINT", -128, "ROR", 1, 64},
    {"SINT", -128, "ROL", 8, -128},
    {"SINT", -128, "ROR", 9, 64},
    {"SINT", 64, "ROL", 1, -128},
    {"SINT", 64, "SHR", 40, 0},
    {"INT", -2, "ROR", 1, 32767},
    {"INT", -2, "ROL", 17, -3},
    {"INT", -2, "SHR", 100, -1},
    {"UINT", 1, "ROR", 1, 32768},
    {"UINT", 1, "ROL", 16, 1},
    {"UINT", 1, "ROL", -1, 32768},
    {"UINT", 1, "SHL", 16, 65536},
    {"UINT", 1, "SHL", 32, 0},
    {"DINT", -8, "SHR", 1, -4},
    {"DINT", -8, "SHR", 31, -1},
    {"DINT", -8, "SHR", 32, -1},
    {"DINT", -8, "SHL", 28, -2147483648.0},
    {"DINT", -8, "SHL", 32, 0},
    {"DINT", -8, "SHL", -3, 0},
    {"DINT", -2, "ROR", 1, 2147483647},
    {"DINT", -2, "ROL", 1, -3},
    {"DINT", -2, "ROL", -1, 2147483647},
    {"DINT", -2, "ROL", 32, -2},
    {"DINT", 1, "ROR", 33, -2147483648.0},
};

// The value as a variable of the type holds it.
double Wrapped(double value, const char* type)
{
    const auto whole = static_cast<std::int64_t>(value);
    const std::string t(type);
    if (t == "SINT")
        return static_cast<std::int8_t>(whole);
    if (t == "USINT")
        return static_cast<std::uint8_t>(whole);
    if (t == "INT")
        return static_cast<std::int16_t>(whole);
    if (t == "UINT")
        return static_cast<std::uint16_t>(whole);
    if (t == "DINT")
        return static_cast<std::int32_t>(whole);
    return static_cast<std::uint32_t>(whole);
}

void PrintTo(const ShiftRow& row, std::ostream* os)
{
    *os << row.type << ' ' << row.x << ' ' << row.op << ' ' << row.count;
}

// The test's name: the type, the operator, the count and the value, "m" for a minus.
std::string ShiftName(const ShiftRow& row)
{
    auto number = [](double v) {
        return (v < 0 ? "m" : "") + std::to_string(static_cast<long long>(std::fabs(v)));
    };
    return std::string(row.type) + "_" + number(row.x) + "_" + row.op + "_" + number(row.count);
}

class ShiftCount : public ::testing::TestWithParam<ShiftRow>
{
};

TEST_P(ShiftCount, GivesTheSameInEveryForm)
{
    const ShiftRow& row = GetParam();
    const QByteArray type(row.type);
    const QByteArray op(row.op);
    const QByteArray count = QByteArray::number(static_cast<qint64>(row.count));
    // UDINT values of 2^31 and above, and every value of the others, as they are.
    const QByteArray result = type == "UDINT" ? "UDINT" : "DINT";
    const QByteArray countType = row.count > 2147483647.0 ? "UDINT" : "DINT";
    const QByteArray source =
        "PROGRAM P\nVAR_OUTPUT lit : " + result + "; byn : " + result + "; litloop : " + result +
        "; bynloop : " + result + "; own : " + type + "; END_VAR\nVAR x : " + type +
        " := " + QByteArray::number(static_cast<qint64>(row.x)) + "; n : " + countType +
        " := " + count + "; i : DINT; END_VAR\n" + "lit := x " + op + " " + count + "; byn := x " +
        op + " n;\nFOR i := 1 TO 200 DO litloop := x " + op + " " + count + "; bynloop := x " + op +
        " n; END_FOR;\nown := x " + op + " n;\nEND_PROGRAM\n";
    QTemporaryDir folder;
    const zm_st_test::CompileResult built = zm_st_test::CompileIn(folder.path(), source, {"-e"});
    ASSERT_EQ(built.exitCode, 0) << built.console.constData();
    const std::pair<const char*, double> outputs[] = {{"lit", row.want},
                                                      {"byn", row.want},
                                                      {"litloop", row.want},
                                                      {"bynloop", row.want},
                                                      {"own", Wrapped(row.want, row.type)}};
    const std::vector<RunOutcome> outcomes = RunInEachForm(built.code);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].code, 0u) << FormName(kEachForm[i]);
        for (const auto& [name, value] : outputs)
            EXPECT_TRUE(SameValue(outcomes[i].outputs.value(QString(name).toUpper()).value, value))
                << name << " in the " << FormName(kEachForm[i]);
    }
    Interpreter plugin;
    ASSERT_EQ(plugin.Load(built.code), 0u);
    TestHost host;
    EXPECT_EQ(plugin->Execute(&host), 0u) << "the plug-in";
    for (const auto& [name, value] : outputs)
        EXPECT_TRUE(SameValue(host.Value(name), value)) << name << " in the plug-in";
    // The loop of a shift runs as machine code, so that the values it computes are among those
    // checked; the rotations stay in the register tier.
    if (op == "SHL" || op == "SHR") {
        Observed tier(Form::kTier);
        ASSERT_EQ(tier.InitInterpretator(built.code.toStdString()), 0u);
        EXPECT_GT(tier.NativeRegions(), 0u);
    }
}
INSTANTIATE_TEST_SUITE_P(Rows, ShiftCount, ::testing::ValuesIn(kShiftRows),
                         [](const auto& info) { return ShiftName(info.param); });

// Constant FOR ends inside the control variable's range, and ends that are no constant, compile
// and end. (A constant end outside that range is never reached: the build warns of it.)
const ProgramCase kForCases[] = {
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

// A whole-number initial value outside its variable's type starts the variable at the type's low
// bits in every form, as a store of that constant would leave it (the build warns of it).
const ProgramCase kInitialValueCases[] = {
    {"PastTheirTypes",
     Program("x : SINT := 200; y : SINT := -129; u : USINT := -1; i : INT := 16#FFFF;"
             "w : UDINT := 4294967295; sx : DINT; sy : DINT; su : DINT; si : DINT; sw : LREAL;",
             "sx := x; sy := y; su := u; si := i; sw := w;"),
     "",
     {{"sx", -56},
      {"sy", 127},
      {"su", 255},
      {"si", -1},
      {"sw", 4294967295.0},
      {"x", -56},
      {"y", 127},
      {"u", 255},
      {"i", -1}}},
    // An output the program does not store leaves with the value it holds, the one the build's
    // warning names: it left as the number written (200, 300, 70000) in every run.
    {"OutputsLeaveAsHeld",
     "PROGRAM P\nVAR_OUTPUT s : SINT := 200; u : USINT := 300; w : UINT := 70000;\n"
     "b : INT := -40000; seen : DINT; END_VAR\nseen := s + u;\nEND_PROGRAM\n",
     "",
     {{"s", -56}, {"u", 44}, {"w", 4464}, {"b", 25536}, {"seen", -12}}},
    {"AtTheEndsOfTheirTypes",
     Program("x : SINT := -128; y : SINT := 127; i : INT := -32768; d : DINT := -2147483648;"
             "sx : DINT; sy : DINT; si : DINT; sd : LREAL;",
             "sx := x; sy := y; si := i; sd := d;"),
     "",
     {{"sx", -128}, {"sy", 127}, {"si", -32768}, {"sd", -2147483648.0}}},
};
INSTANTIATE_TEST_SUITE_P(InitialValue, CompiledProgram, ::testing::ValuesIn(kInitialValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A FOR loop that ends leaves its control variable one step past the end value (TO one more,
// DOWNTO one less), also when it ran no pass (the start then stays) or its body moved the
// variable on; BREAK, and EXIT, at the last value leave it at that value. At the limit of its
// type the variable stays, as stepping would wrap it into the range again and never end.
QByteArray Counted(const QByteArray& type, const QByteArray& loop)
{
    return Program("i : " + type + "; j : INT; n : INT; e : DINT := 3;", loop);
}

QByteArray Functions(const QByteArray& main)
{
    return "FUNCTION Past : INT VAR_ARG e : INT; END_VAR VAR i : INT; END_VAR\n"
           "FOR i := 1 TO e DO RESULT := i; END_FOR; RESULT := i; END_FUNCTION\n"
           "FUNCTION Left : INT VAR_ARG e : INT; END_VAR VAR i : INT; END_VAR\n"
           "FOR i := 1 TO e DO RESULT := i; IF i = e THEN EXIT; END_IF; END_FOR;\n"
           "RESULT := 100 + i; END_FUNCTION\n"
           "FUNCTION_BLOCK CountDown VAR_REF k : USINT; END_VAR\n"
           "FOR k := 2 DOWNTO 0 DO END_FOR; END_FUNCTION_BLOCK\n" +
           Program("p : INT; l : INT; k : USINT; q : USINT := 7;", main);
}

const ProgramCase kForEndCases[] = {
    {"UpEndsPastTheEnd",
     Counted("INT", "FOR i := 1 TO 3 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 4}, {"n", 3}}},
    {"DownEndsPastTheEnd",
     Counted("INT", "FOR i := 3 DOWNTO 1 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 0}, {"n", 3}}},
    {"OnePass",
     Counted("INT", "FOR i := 1 TO 1 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 2}, {"n", 1}}},
    {"NoPassUp",
     Counted("INT", "FOR i := 10 TO 1 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 10}, {"n", 0}}},
    {"NoPassDown",
     Counted("INT", "FOR i := 1 DOWNTO 3 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 1}, {"n", 0}}},
    {"EndOfAVariable",
     Counted("DINT", "FOR i := 1 TO e DO n := n + 1; END_FOR;"),
     "",
     {{"i", 4}, {"n", 3}}},
    {"BreakAtTheLastValue",
     Counted("INT", "FOR i := 1 TO 3 DO n := n + 1; IF i = 3 THEN BREAK; END_IF; END_FOR;"),
     "",
     {{"i", 3}, {"n", 3}}},
    {"ContinueAtTheLastValue",
     Counted("INT", "FOR i := 1 TO 3 DO IF i = 3 THEN CONTINUE; END_IF; n := n + 1; END_FOR;"),
     "",
     {{"i", 4}, {"n", 2}}},
    {"ExitAtTheLastValueLeavesTheProgram",
     Counted("INT", "FOR i := 1 TO 3 DO IF i = 3 THEN EXIT; END_IF; END_FOR; n := 99;"),
     "",
     {{"i", 3}, {"n", 0}}},
    {"BodyMovesTheVariablePastTheEnd",
     Counted("INT", "FOR i := 1 TO 5 DO n := n + 1; i := 10; END_FOR;"),
     "",
     {{"i", 11}, {"n", 1}}},
    {"Nested",
     Counted("INT", "FOR i := 1 TO 3 DO FOR j := 1 TO 2 DO n := n + 1; END_FOR; END_FOR;"),
     "",
     {{"i", 4}, {"j", 3}, {"n", 6}}},
    // A search left with BREAK is told from one that ran to its end by the variable alone.
    {"SearchLeftOrEnded",
     Program("i : INT; w : INT := 7; found : BOOL; v : INT := 9; again : BOOL;",
             "FOR i := 1 TO 10 DO IF i * i = w THEN BREAK; END_IF; END_FOR; found := i <= 10;\n"
             "FOR i := 1 TO 10 DO IF i * i = v THEN BREAK; END_IF; END_FOR; again := i <= 10;"),
     "",
     {{"found", 0}, {"again", 1}, {"i", 3}}},
    {"InFunctionsAndThroughAReference",
     Functions("p := Past(3); l := Left(3); CountDown(k); CountDown(q);"),
     "",
     {{"p", 4}, {"l", 3}, {"k", 0}, {"q", 0}}},
    {"UpToTheTopOfSInt",
     Counted("SINT", "FOR i := 125 TO 127 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 127}, {"n", 3}}},
    {"DownToTheBottomOfSInt",
     Counted("SINT", "FOR i := 127 DOWNTO -128 DO n := n + 1; END_FOR;"),
     "",
     {{"i", -128}, {"n", 256}}},
    {"DownToTheBottomOfUSInt",
     Counted("USINT", "FOR i := 5 DOWNTO 0 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 0}, {"n", 6}}},
    {"UpToBelowTheTopOfUSInt",
     Counted("USINT", "FOR i := 250 TO 254 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 255}, {"n", 5}}},
    {"UpToTheTopOfInt",
     Counted("INT", "FOR i := 32765 TO 32767 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 32767}, {"n", 3}}},
    {"DownToTheBottomOfInt",
     Counted("INT", "FOR i := -32766 DOWNTO -32768 DO n := n + 1; END_FOR;"),
     "",
     {{"i", -32768}, {"n", 3}}},
    {"DownToTheBottomOfUInt",
     Counted("UINT", "FOR i := 3 DOWNTO 0 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 0}, {"n", 4}}},
    {"UpToTheTopOfDInt",
     Counted("DINT", "FOR i := 2147483645 TO 2147483647 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 2147483647}, {"n", 3}}},
    {"DownToTheBottomOfDInt",
     Counted("DINT", "e := -2147483647 - 1; FOR i := -2147483646 DOWNTO e DO n := n + 1; END_FOR;"),
     "",
     {{"i", -2147483648.0}, {"n", 3}}},
    {"DownToTheLeastDIntLiteral",
     Counted("DINT", "FOR i := -2147483646 DOWNTO -2147483648 DO n := n + 1; END_FOR;"),
     "",
     {{"i", -2147483648.0}, {"n", 3}}},
    {"DownFromZeroTowardTheLeastDInt",
     Counted("DINT", "FOR i := 2 DOWNTO -2147483648 DO n := n + 1; IF n = 5 THEN BREAK; END_IF;"
                     " END_FOR;"),
     "",
     {{"i", -2}, {"n", 5}}},
    {"DownToTheBottomOfUDInt",
     Counted("UDINT", "FOR i := 3 DOWNTO 0 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 0}, {"n", 4}}},
    {"UpToTheTopOfUDInt",
     Counted("UDINT", "FOR i := 4294967294 TO 4294967295 DO n := n + 1; END_FOR;"),
     "",
     {{"i", 4294967295.0}, {"n", 2}}},
};
INSTANTIATE_TEST_SUITE_P(ForEnd, CompiledProgram, ::testing::ValuesIn(kForEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A minus before an integer literal makes the literal of the negative value: -2147483648 is the
// least DINT, which compares, divides and ends a loop as the negative number it is (2147483648
// alone is a UDINT). "**" still binds tighter than the sign, and a negative literal below the
// least DINT, which no integer type holds, is refused.
const ProgramCase kNegativeLiteralCases[] = {
    {"LeastDIntCompares",
     Program("d : DINT := -2147483648; eq : BOOL; ne : BOOL; below : BOOL; hex : BOOL;"
             "lt : BOOL;",
             "eq := d = -2147483648; ne := d <> -2147483648; below := -2147483648 < 0;"
             "hex := d = -16#80000000; lt := -2147483647 < -5;"),
     "",
     {{"eq", 1}, {"ne", 0}, {"below", 1}, {"hex", 1}, {"lt", 1}}},
    {"LeastDIntComputes",
     Program("q : DINT; m : DINT; r : LREAL; s : DINT; w : DINT; a : DINT; b : DINT; c : DINT;",
             "q := -2147483648 / 2; m := -2147483648 MOD 10; r := -2147483648;"
             "s := -2147483648 + 5; w := -5 - -2147483648; a := -5 / 2; b := -128 - 1;"
             "c := -32768 / 16;"),
     "",
     {{"q", -1073741824},
      {"m", -8},
      {"r", -2147483648.0},
      {"s", -2147483643},
      {"w", 2147483643},
      {"a", -2},
      {"b", -129},
      {"c", -2048}}},
    {"PowersAndTheSign",
     Program("p : LREAL; q : LREAL; w : LREAL; x : LREAL;",
             "p := 2 ** -2147483648; q := -2 ** 2; w := -2147483648 ** 1; x := -2147483649.0;"),
     "",
     {{"p", 0}, {"q", -4}, {"w", -2147483648.0}, {"x", -2147483649.0}}},
    {"BelowTheLeastDInt",
     Program("r : LREAL;", "r := -2147483649;"),
     "The negative integer constant lies below the least DINT (-2147483648)",
     {}},
    {"FarBelowTheLeastDInt",
     Program("r : LREAL;", "r := 1 + -4294967295;"),
     "below the least DINT",
     {}},
    {"BelowTheLeastDIntInHex",
     Program("r : LREAL;", "r := -16#80000001;"),
     "below the least DINT",
     {}},
    {"ExponentBelowTheLeastDInt",
     Program("r : LREAL;", "r := 2 ** -2147483649;"),
     "below the least DINT",
     {}},
    {"ForEndBelowTheLeastDInt",
     Program("d : DINT; n : INT;", "FOR d := 0 DOWNTO -2147483649 DO n := n + 1; END_FOR;"),
     "below the least DINT",
     {}},
};
INSTANTIATE_TEST_SUITE_P(NegativeLiteral, CompiledProgram,
                         ::testing::ValuesIn(kNegativeLiteralCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A minus negates: the negative of a REAL or LREAL zero is the negative zero, which raises to a
// negative power into -inf, also through a declared value, a literal and an exponent; a
// difference from zero stays the positive zero. A whole number keeps its wrapping: the negative of
// the least INT is 32768 as a DINT and the least INT again in an INT, that of the least DINT is
// itself, a USINT's or UINT's is a negative DINT and a UDINT's wraps as a UDINT.
const ProgramCase kNegationCases[] = {
    {"NegativeZeroOfReals",
     Program("z : REAL; l : LREAL; d : REAL := -0.0; nz : REAL; nl : LREAL; c : LREAL;"
             "back : REAL; diff : REAL; pz : LREAL; pl : LREAL; pd : LREAL; pe : LREAL;",
             "nz := -z; nl := -l; c := -0.0; back := -(-z); diff := 0.0 - z;"
             "pz := nz ** -1; pl := nl ** -1; pd := d ** -1; pe := 2.0 ** -(-l) * -1.0;"),
     "",
     {{"nz", -0.0},
      {"nl", -0.0},
      {"d", -0.0},
      {"c", -0.0},
      {"back", 0.0},
      {"diff", 0.0},
      {"pz", -INFINITY},
      {"pl", -INFINITY},
      {"pd", -INFINITY},
      {"pe", -1.0}}},
    {"NegativeOfRealsAsBefore",
     Program("r : REAL := 1.5; l : LREAL := -2.25; a : REAL; b : LREAL; c : LREAL; e : LREAL;",
             "a := -r; b := -l; c := -(r + l) * 2.0; e := r ** -r;"),
     "",
     {{"a", -1.5}, {"b", 2.25}, {"c", 1.5}, {"e", std::pow(1.5, -1.5)}}},
    {"NegativeOfWholeNumbersWraps",
     Program("i : INT := -32768; m : DINT := -2147483648; s : SINT := -128; w : UINT := 5;"
             "q : USINT := 200; u : UDINT := 5; j : INT; k : DINT; n : DINT; t : SINT;"
             "ki : DINT; dw : DINT; dq : DINT; du : UDINT; big : BOOL;",
             "j := -i; k := -i; n := -m; t := -s; ki := -s; dw := -w; dq := -q; du := -u;"
             "big := -m > 0;"),
     "",
     {{"j", -32768},
      {"k", 32768},
      {"n", -2147483648.0},
      {"t", -128},
      {"ki", 128},
      {"dw", -5},
      {"dq", -200},
      {"du", 4294967291.0},
      {"big", 0}}},
};
INSTANTIATE_TEST_SUITE_P(Negation, CompiledProgram, ::testing::ValuesIn(kNegationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A real divisor equal to 0.0 stops the run with a division by zero, whichever sign the zero
// has (-0.0 equals 0.0) and however the division is reached: a variable, its negative, a step
// fused with the operators around it, a function's parameter, a literal zero of either sign
// (which the build warns of). A negative zero divided keeps its sign.
constexpr Zm::uint32_t kDivisionByZero = 15;
const char* const kZeros[] = {"0.0", "-0.0"};

QByteArray ZeroDivisor(const char* zero, const QByteArray& declarations, const QByteArray& body)
{
    return "FUNCTION Quotient : LREAL VAR_ARG x : LREAL; y : LREAL; END_VAR RESULT := x / y;"
           " END_FUNCTION\n" +
           Program("a : REAL := 1.0; l : LREAL := 3.0; z : REAL := " + QByteArray(zero) +
                       "; zl : LREAL := " + QByteArray(zero) + "; r : REAL; rl : LREAL; d : DINT;" +
                       declarations,
                   body);
}

std::vector<ProgramCase> ZeroDivisorCases()
{
    static std::deque<std::string> names; // the cases point to their names
    auto named = [](const std::string& name) { return names.emplace_back(name).c_str(); };
    struct Row
    {
        const char* name;
        const char* body;
    } rows[] = {
        {"RealByVariable", "r := a / z;"},
        {"LRealByVariable", "rl := l / zl;"},
        {"ByNegatedVariable", "rl := l / -zl;"},
        {"ByBracketedNegative", "r := a / (-(z));"},
        {"ByZeroOfAProduct", "rl := l / (zl * 2.0);"},
        {"FusedWithTheOperatorsAround", "rl := (l + 1.0) * 2.0 / zl - 4.0;"},
        {"FirstOfAChain", "r := a / z + a;"},
        {"OfAWholeNumber", "d := 7; rl := d / z;"},
        {"InAFunction", "rl := Quotient(l, zl);"},
        {"InAFunctionOfLiterals", "rl := Quotient(1.0, z);"},
    };
    std::vector<ProgramCase> cases;
    for (const char* zero : kZeros) {
        const std::string sign = zero[0] == '-' ? "Negative" : "Positive";
        for (const Row& row : rows)
            cases.push_back(
                {named(row.name + sign), ZeroDivisor(zero, "", row.body), "", {}, kDivisionByZero});
        // The literal builds, with the build's warning, and stops the run as any other zero.
        cases.push_back({named("Literal" + sign),
                         ZeroDivisor(zero, "", "r := a / " + QByteArray(zero) + ";"),
                         "",
                         {},
                         kDivisionByZero});
    }
    cases.push_back({"NegativeZeroDividedKeepsItsSign",
                     ZeroDivisor("-0.0", "q : REAL; ql : LREAL; m : LREAL;",
                                 "q := z / 2.0; ql := zl / l; m := zl * -1.0 / -l;"),
                     "",
                     {{"q", -0.0}, {"ql", -0.0}, {"m", -0.0}}});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(ZeroDivisor, CompiledProgram, ::testing::ValuesIn(ZeroDivisorCases()),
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
