// Where a run failed, in the ST source: programs compiled by the compiler, each failing at a
// place marked in its source, tell that line and column through the plug-in's export, given the
// table of places the compiler wrote beside the code, and in each of the interpreter's three
// forms; a run that ends well tells none. Code of an older compiler, with the table at its head,
// tells the same place; code without any table loads and runs alike and tells its fault without
// a place.

#include "tests/zm_st_intrpr/zm_st_intrpr_forms_test_support.h"
#include "zm_common/plugins/zm_st_code_places.h"

using namespace zm_st_intrpr_test;
using zm_st_interpretator::kResultCallsTooDeep;
using zm_st_interpretator::kResultDivisionByZero;
using zm_st_interpretator::kResultRunBudgetSpent;

namespace {

constexpr Zm::uint32_t kBudget = 100000;

// A program whose run with input D = 0 fails at the token after the mark "`" and whose run with
// D = 1 ends well. A loop that spends the budget is told where it starts again: a WHILE and a FOR
// at their keyword (the test of the condition), a REPEAT at the first statement of its body.
struct FaultCase
{
    const char* name;
    const char* source;
    Zm::uint32_t code;
};

const FaultCase kCases[] = {
    {"DivisionByAVariable",
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : INT; END_VAR\n"
     "r := 1;\n"
     "r := r + 10 `/ d;\n"
     "END_PROGRAM\n",
     kResultDivisionByZero},
    {"ModuloInACondition",
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : INT; END_VAR\n"
     "IF d >= 0 THEN\n"
     "    IF 7 `MOD d = 0 THEN r := 2; END_IF;\n"
     "END_IF;\n"
     "END_PROGRAM\n",
     kResultDivisionByZero},
    {"BudgetSpentInAWhileLoop",
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
     "r := 0;\n"
     "  `WHILE d = 0 DO r := r + 1; END_WHILE;\n"
     "END_PROGRAM\n",
     kResultRunBudgetSpent},
    {"BudgetSpentInANestedForLoop",
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : INT; END_VAR\n"
     "FOR i := 1 TO 3 DO r := r + i; END_FOR;\n"
     "IF d = 0 THEN\n"
     "   `FOR i := 1 TO 10 DO r := r + 1; i := 1; END_FOR;\n"
     "END_IF;\n"
     "END_PROGRAM\n",
     kResultRunBudgetSpent},
    {"BudgetSpentInAFunctionsLoop",
     "FUNCTION Spin : DINT VAR_ARG d : INT; END_VAR VAR k : DINT; END_VAR\n"
     "  REPEAT `k := k + 1; UNTIL d <> 0 END_REPEAT;\n"
     "  RESULT := k;\n"
     "END_FUNCTION\n"
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
     "r := Spin(d);\n"
     "END_PROGRAM\n",
     kResultRunBudgetSpent},
    {"RecursionTooDeep",
     "FUNCTION Deep : DINT VAR_ARG n : DINT; d : INT; END_VAR\n"
     "IF d = 0 THEN RESULT := `Deep(n + 1, d); ELSE RESULT := n; END_IF;\n"
     "END_FUNCTION\n"
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
     "r := Deep(0, d);\n"
     "END_PROGRAM\n",
     kResultCallsTooDeep},
    {"DivisionInACalledFunction",
     "FUNCTION Tenth : INT\n"
     "VAR_ARG v : INT; END_VAR\n"
     "  RESULT := 10 `/ v;\n"
     "END_FUNCTION\n"
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : INT; END_VAR\n"
     "r := Tenth(d);\n"
     "END_PROGRAM\n",
     kResultDivisionByZero},
    {"DivisionInACalledFunctionBlock",
     "FUNCTION_BLOCK Share\n"
     "VAR_REF total : INT; END_VAR VAR_ARG parts : INT; END_VAR\n"
     "  total := total `MOD parts;\n"
     "END_FUNCTION_BLOCK\n"
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : INT; END_VAR\n"
     "r := 9;\n"
     "Share(r, d);\n"
     "END_PROGRAM\n",
     kResultDivisionByZero},
    {"DivisionAfterACallReturned",
     "FUNCTION Ten : INT VAR_ARG v : INT; END_VAR RESULT := v * 10; END_FUNCTION\n"
     "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT r : INT; END_VAR\n"
     "r := Ten(2) `/ d;\n"
     "END_PROGRAM\n",
     kResultDivisionByZero},
};

struct Place
{
    Zm::uint32_t line = 0;
    Zm::uint32_t column = 0;
};

// The source without its mark, and the mark's place (1-based).
QByteArray Unmarked(const char* marked, Place& place)
{
    QByteArray source(marked);
    const int mark = source.indexOf('`');
    EXPECT_GE(mark, 0) << marked;
    const QByteArray before = source.left(mark);
    place.line = Zm::uint32_t(before.count('\n') + 1);
    place.column = Zm::uint32_t(mark - (before.lastIndexOf('\n') + 1) + 1);
    return source.remove(mark, 1);
}

std::string Told(bool told, const Place& place)
{
    return told ? "line " + std::to_string(place.line) + ", column " + std::to_string(place.column)
                : "no place";
}

class FaultPlaces : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(FaultPlaces, ThePlugInTellsTheLineAndColumnOfTheFault)
{
    ASSERT_NE(Plugin::Instance().ExportedFaultPlace(), nullptr);
    ASSERT_NE(Plugin::Instance().ExportedSetCodePlaces(), nullptr);
    Place marked;
    QByteArray places;
    const QByteArray code = Compile(Unmarked(GetParam().source, marked), &places);
    ASSERT_FALSE(code.isEmpty());
    ASSERT_FALSE(code.startsWith(zm_st_places::kTableWord)) << code.constData();
    ASSERT_TRUE(places.startsWith(zm_st_places::kTableWord)) << places.constData();
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(code), 0u);
    interpreter.SetCodePlaces(places);
    interpreter.SetRunBudget(kBudget);
    TestHost host;
    const auto told = [&] {
        Place place;
        const bool found = Plugin::Instance().ExportedFaultPlace()(interpreter.operator->(),
                                                                   &place.line, &place.column);
        return Told(found, place);
    };
    EXPECT_EQ(told(), "no place") << "before any run";
    host.inputs.insert("D", 0);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(interpreter->Execute(&host), GetParam().code);
        EXPECT_EQ(told(), Told(true, marked)) << "run " << run;
    }
    host.inputs.insert("D", 1);
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(told(), "no place") << "after a run that ended well";
}

TEST_P(FaultPlaces, EachFormOfTheInterpreterTellsTheSamePlace)
{
    Place marked;
    QByteArray places;
    const QByteArray code = Compile(Unmarked(GetParam().source, marked), &places);
    ASSERT_FALSE(code.isEmpty());
    for (Form form : kEachForm) {
        SCOPED_TRACE(int(form));
        Observed interpreter(form);
        ASSERT_EQ(interpreter.InitInterpretator(code.toStdString()), 0u);
        interpreter.SetCodePlaces(places.toStdString());
        interpreter.SetRunBudget(kBudget);
        TestHost host;
        host.inputs.insert("D", 0);
        EXPECT_EQ(interpreter.Execute(&host), GetParam().code);
        Place place;
        EXPECT_EQ(Told(interpreter.FaultPlace(place.line, place.column), place),
                  Told(true, marked));
    }
}

// The same program as an older compiler wrote it, with the table at the code's head, and
// without any table: loaded, run and failed alike, their outputs alike after a good run; the
// first tells the same place, the second none.
TEST_P(FaultPlaces, CodeWithItsTableAtItsHeadOrWithoutOneRunsAlike)
{
    Place marked;
    QByteArray places;
    const QByteArray code = Compile(Unmarked(GetParam().source, marked), &places);
    ASSERT_FALSE(code.isEmpty());
    Interpreter given;
    Interpreter older;
    Interpreter without;
    ASSERT_EQ(given.Load(code), 0u);
    given.SetCodePlaces(places);
    ASSERT_EQ(older.Load(places + code), 0u);
    ASSERT_EQ(without.Load(code), 0u);
    for (Interpreter* interpreter : {&given, &older, &without})
        interpreter->SetRunBudget(kBudget);
    const auto told = [](const Interpreter& interpreter) {
        Place place;
        const bool found = Plugin::Instance().ExportedFaultPlace()(interpreter.operator->(),
                                                                   &place.line, &place.column);
        return Told(found, place);
    };
    for (double d : {0.0, 1.0, 0.0}) {
        TestHost first;
        TestHost second;
        TestHost third;
        first.inputs.insert("D", d);
        second.inputs.insert("D", d);
        third.inputs.insert("D", d);
        const Zm::uint32_t result = given->Execute(&first);
        EXPECT_EQ(older->Execute(&second), result) << "d " << d;
        EXPECT_EQ(without->Execute(&third), result) << "d " << d;
        EXPECT_EQ(result, d == 0.0 ? GetParam().code : 0u);
        EXPECT_EQ(second.Value("r"), first.Value("r")) << "d " << d;
        EXPECT_EQ(third.Value("r"), first.Value("r")) << "d " << d;
        EXPECT_EQ(told(given), Told(d == 0.0, marked)) << "d " << d;
        EXPECT_EQ(told(older), Told(d == 0.0, marked)) << "d " << d;
        EXPECT_EQ(told(without), "no place") << "d " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(St, FaultPlaces, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// A divisor the build knows to be 0 is warned of at the place the run's fault names: the
// operator, also where the zero stands further on, in brackets, under a sign or as a constant.
// The warning named the zero, two columns past the "/" the run told.
TEST(FaultPlacesOfZeroDivisors, TheWarningAndTheRunNameOnePlace)
{
    const char* const sources[] = {
        "PROGRAM P VAR_OUTPUT r : INT; END_VAR\nr := 1;\nr := r `/ 0;\nEND_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT r : DINT; END_VAR\nr := 1 +\n   r `MOD  -( (0) ) * 3;\n"
        "END_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT r : REAL; END_VAR VAR CONSTANT z : REAL := 0.0; END_VAR\n"
        "r := 2.0;\n  r := r `/\n z;\nEND_PROGRAM\n",
    };
    for (const char* marked : sources) {
        SCOPED_TRACE(marked);
        Place place;
        const QByteArray source = Unmarked(marked, place);
        QTemporaryDir folder;
        const zm_st_test::CompileResult built = zm_st_test::CompileIn(folder.path(), source, {});
        ASSERT_EQ(built.exitCode, 0) << built.console.constData();
        const QByteArray warned = "Warning: Line " + QByteArray::number(place.line) + ", Column " +
                                  QByteArray::number(place.column) + ": Division by zero";
        EXPECT_TRUE(built.console.contains(warned)) << built.console.constData();
        Interpreter interpreter;
        ASSERT_EQ(interpreter.Load(built.code), 0u);
        interpreter.SetCodePlaces(built.places);
        TestHost host;
        EXPECT_EQ(interpreter->Execute(&host), kResultDivisionByZero);
        Place told;
        EXPECT_TRUE(Plugin::Instance().ExportedFaultPlace()(interpreter.operator->(), &told.line,
                                                            &told.column));
        EXPECT_EQ(Told(true, told), Told(true, place));
    }
}

// A table that is cut short or malformed is no table: the code still loads and runs, and its
// faults are told without a place rather than at a wrong one.
TEST(FaultPlacesTable, AMalformedTableGivesNoPlace)
{
    const QByteArray code =
        "PROG: P VAR: d VI INT 0 r VO INT 0 MAIN: MOV 10 #A0 MOV #A0 $PUSH MOV @d #A0 "
        "DIV $POP #A0 MOV #A0 @r RET ";
    const QByteArray tables[] = {"LINES 1 P0.3.5,4.3 ", "LINES 2 P0.3.5 ", "LINES x P0.3.5 ",
                                 "LINES 1 Q0.3.5 ", "LINES 1 P0.3.5;4.3.7 "};
    // At the code's head (an older compiler's code) and given beside it alike.
    for (const bool atHead : {true, false}) {
        for (const QByteArray& table : tables) {
            SCOPED_TRACE(table.constData());
            Interpreter interpreter;
            ASSERT_EQ(interpreter.Load(atHead ? table + code : code), 0u);
            if (!atHead)
                interpreter.SetCodePlaces(table);
            TestHost host;
            EXPECT_EQ(interpreter->Execute(&host), kResultDivisionByZero);
            Place place;
            EXPECT_FALSE(Plugin::Instance().ExportedFaultPlace()(interpreter.operator->(),
                                                                 &place.line, &place.column))
                << Told(true, place);
        }
        // The well-formed table of the same code tells the division's place.
        const QByteArray table = "LINES 1 P0.0.0,21.3.7,4.0.0 ";
        Interpreter interpreter;
        ASSERT_EQ(interpreter.Load(atHead ? table + code : code), 0u);
        if (!atHead)
            interpreter.SetCodePlaces(table);
        TestHost host;
        EXPECT_EQ(interpreter->Execute(&host), kResultDivisionByZero);
        Place place;
        EXPECT_TRUE(Plugin::Instance().ExportedFaultPlace()(interpreter.operator->(), &place.line,
                                                            &place.column));
        EXPECT_EQ(Told(true, place), "line 3, column 7");
    }
}

// The places given with one code are not those of the next: a load forgets them.
TEST(FaultPlacesTable, ALoadForgetsThePlacesOfTheCodeBefore)
{
    const QByteArray code =
        "PROG: P VAR: d VI INT 0 r VO INT 0 MAIN: MOV 10 #A0 MOV #A0 $PUSH MOV @d #A0 "
        "DIV $POP #A0 MOV #A0 @r RET ";
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(code), 0u);
    interpreter.SetCodePlaces("LINES 1 P0.0.0,21.3.7,4.0.0 ");
    ASSERT_EQ(interpreter.Load(code), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), kResultDivisionByZero);
    Place place;
    EXPECT_FALSE(Plugin::Instance().ExportedFaultPlace()(interpreter.operator->(), &place.line,
                                                         &place.column))
        << Told(true, place);
}

} // namespace
