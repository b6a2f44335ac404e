// Code of expressions, statements and calls, line by line, and what loops, CASE and boolean
// expressions compute when the code runs.

#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/stcmp/zm_st_il_runner_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace zm_st_test;

// Variables every row may use, all with a value so that no read warns.
const char kDeclarations[] = "X : INT := 1; Y : INT := 2; Z : INT := 3; I : USINT := 0;\n"
                             "A : BOOL := TRUE; B : BOOL := TRUE; S : BOOL := TRUE;\n"
                             "R : REAL := 1.0; D : LREAL := 1.0; U : UDINT := 0;";

// The code of a BOOL variable operand: its value, compared with 1 for the jumps, kept in #A0.
QByteArray Bool(const char* name)
{
    // The value is pushed twice because EQ uses up one copy and leaves its own result in #A0. The
    // last MOV brings the second copy back, so a JMPT or JMPF placed after this text acts on the
    // TST while #A0 still holds the variable's value. Rows append further code directly, hence no
    // space at either end.
    return QByteArray("MOV @") + name +
           " #A0 MOV #A0 $PUSH MOV #A0 $PUSH MOV 1 #A0 EQ $POP #A0 TST #A0 MOV $POP #A0";
}

// One row of the table: the source to compile, split into what stands before the program and what
// goes inside it, and the exact code expected for the body.
struct CodeCase
{
    // Becomes part of the GoogleTest name, so it must be unique in the table, not empty, and made
    // of letters and digits.
    const char* name;
    // Whole functions placed ahead of the program, for rows whose body calls them; empty in rows
    // that call no user function.
    QByteArray units;
    // Statements only. Variables come from kDeclarations, so a row that needs a new one has to add
    // it there, with an initial value.
    QByteArray body;
    // Compared as a whole string, so spacing and label numbers count. Numbers may be skipped: an
    // IF without ELSE shows L2 with no L1, since L1 is the end label that IfElsifElse jumps to.
    QByteArray code;
};

// In two-operand lines the left side is the first operand: X - Y * Z pushes X, and SUB $POP #A0
// takes the product from it; likewise SUB 0 #A0 negates. FOR and CASE keep their end value or
// selector on the stack: each test pops it into #R0 and pushes it back, and MOV $POP #NIL drops it
// at the end. Each way out must drop it exactly once, which is why EXIT inside a FOR has its own
// MOV $POP #NIL before RET, while a false loop test jumps to L2, where the shared one stands.
const CodeCase kCode[] = {
    {"SubtractProduct", "", "X := X - Y * Z;",
     "MOV @X #A0 MOV #A0 $PUSH MOV @Y #A0 MOV #A0 $PUSH MOV @Z #A0 MUL $POP #A0 SUB $POP #A0 "
     "MOV #A0 @X"},
    {"DivisionGroupsLeft", "", "X := 8 / 4 / 2;",
     "MOV 8 #A0 MOV #A0 $PUSH MOV 4 #A0 DIV $POP #A0 MOV #A0 $PUSH MOV 2 #A0 DIV $POP #A0 "
     "MOV #A0 @X"},
    {"NegativeConstant", "", "X := -5;", "MOV 5 #A0 SUB 0 #A0 MOV #A0 @X"},
    {"PrefixPlus", "", "X := +5;", "MOV 5 #A0 MOV #A0 @X"},
    // 2147483648 alone is a UDINT, and 0 minus it stays unsigned: the least DINT is a literal.
    {"LeastDIntConstant", "", "D := -2147483648;", "MOV -2147483648 #A0 MOV #A0 @D"},
    {"LeastDIntInHex", "", "D := -16#80000000;", "MOV -2147483648 #A0 MOV #A0 @D"},
    {"LeastDIntExponent", "", "D := 2 ** -2147483648;",
     "MOV 2 #A0 MOV #A0 $PUSH MOV -2147483648 #A0 POW $POP #A0 MOV #A0 @D"},
    // A power is an LREAL, which is negated (NG) rather than subtracted from 0.
    {"PowerBeforeNegatedLiteral", "", "D := -2147483648 ** 2;",
     "MOV 2147483648 #A0 MOV #A0 $PUSH MOV 2 #A0 POW $POP #A0 NG #A0 MOV #A0 @D"},
    {"PowerBeforeNegation", "", "X := -X ** 2;",
     "MOV @X #A0 MOV #A0 $PUSH MOV 2 #A0 POW $POP #A0 NG #A0 MOV #A0 @X"},
    {"PowerBeforeProduct", "", "X := 2 ** 3 * 4;",
     "MOV 2 #A0 MOV #A0 $PUSH MOV 3 #A0 POW $POP #A0 MOV #A0 $PUSH MOV 4 #A0 MUL $POP #A0 "
     "MOV #A0 @X"},
    {"NegativeExponent", "", "R := 2 ** -1;",
     "MOV 2 #A0 MOV #A0 $PUSH MOV 1 #A0 SUB 0 #A0 POW $POP #A0 MOV #A0 @R"},
    {"ProductBeforeBitAnd", "", "X := X AND 3 * 2;",
     "MOV @X #A0 MOV #A0 $PUSH MOV 3 #A0 MOV #A0 $PUSH MOV 2 #A0 MUL $POP #A0 BAND $POP #A0 "
     "MOV #A0 @X"},
    {"ShiftBeforeProduct", "", "X := X * Y SHL 1;",
     "MOV @X #A0 MOV #A0 $PUSH MOV @Y #A0 MOV #A0 $PUSH MOV 1 #A0 SHL $POP #A0 MUL $POP #A0 "
     "MOV #A0 @X"},
    {"BitwiseOrXorNot", "", "X := NOT X OR Y XOR Z;",
     "MOV @X #A0 BNOT #A0 MOV #A0 $PUSH MOV @Y #A0 MOV #A0 $PUSH MOV @Z #A0 BXOR $POP #A0 "
     "BOR $POP #A0 MOV #A0 @X"},
    {"ComparisonAndBool", "", "B := X > 5 AND A;",
     "MOV @X #A0 MOV #A0 $PUSH MOV 5 #A0 GT $POP #A0 TST #A0 MOV #A0 $PUSH " + Bool("A") +
         " AND $POP #A0 TST #A0 MOV #A0 @B"},
    {"AndBeforeOr", "", "B := A AND B OR S;",
     Bool("A") + " MOV #A0 $PUSH " + Bool("B") + " AND $POP #A0 TST #A0 JMPT L1 " + Bool("S") +
         " L1: MOV #A0 @B"},
    {"AndOnTheRightOfOr", "", "B := A OR B AND S;",
     Bool("A") + " JMPT L1 " + Bool("B") + " MOV #A0 $PUSH " + Bool("S") +
         " AND $POP #A0 TST #A0 L1: MOV #A0 @B"},
    {"AmpersandIsAnd", "", "B := A & B;",
     Bool("A") + " MOV #A0 $PUSH " + Bool("B") + " AND $POP #A0 TST #A0 MOV #A0 @B"},
    {"OrChainSharesLabel", "", "B := A OR B OR S;",
     Bool("A") + " JMPT L1 " + Bool("B") + " JMPT L1 " + Bool("S") + " L1: MOV #A0 @B"},
    {"XorBeforeOr", "", "B := A XOR B OR S;",
     Bool("A") + " MOV #A0 $PUSH " + Bool("B") + " XOR $POP #A0 TST #A0 JMPT L1 " + Bool("S") +
         " L1: MOV #A0 @B"},
    {"NotOfBool", "", "B := NOT A;", Bool("A") + " NOT #A0 TST #A0 MOV #A0 @B"},
    {"NotBindsBeforeAnd", "", "B := NOT A AND B;",
     Bool("A") + " NOT #A0 TST #A0 MOV #A0 $PUSH " + Bool("B") +
         " AND $POP #A0 TST #A0 MOV #A0 @B"},
    {"CompareWithTrue", "", "B := X = TRUE;",
     "MOV @X #A0 MOV #A0 $PUSH MOV 1 #A0 EQ $POP #A0 TST #A0 MOV #A0 @B"},
    {"TrueLiteral", "", "B := TRUE;", "MOV 1 #A0 EQ 1 #A0 TST #A0 MOV #A0 @B"},
    {"ParenthesesWithOr", "", "B := (A OR B) AND S;",
     Bool("A") + " JMPT L1 " + Bool("B") + " L1: MOV #A0 $PUSH " + Bool("S") +
         " AND $POP #A0 TST #A0 MOV #A0 @B"},
    {"StringAndTick", "", "U := TICK; TICK := 1000;",
     "MOV *TICK #A0 MOV #A0 @U MOV 1000 #A0 MOV #A0 *TICK"},
    {"BoolPlusBool", "", "B := A + B;",
     Bool("A") + " MOV #A0 $PUSH " + Bool("B") + " ADD $POP #A0 MOV #A0 @B"},
    // Statements.
    {"IfWithoutElse", "", "IF A THEN X := 1; END_IF;",
     Bool("A") + " JMPF L2 MOV 1 #A0 MOV #A0 @X L2:"},
    {"IfElsifElse", "", "IF A THEN X := 1; ELSIF B THEN X := 2; ELSE X := 3; END_IF;",
     Bool("A") + " JMPF L2 MOV 1 #A0 MOV #A0 @X JMP L1 L2: " + Bool("B") +
         " JMPF L3 MOV 2 #A0 MOV #A0 @X JMP L1 L3: MOV 3 #A0 MOV #A0 @X L1:"},
    {"IfOrEntersDirectly", "", "IF A OR B THEN X := 1; END_IF;",
     Bool("A") + " JMPT L2 " + Bool("B") + " JMPF L3 L2: MOV 1 #A0 MOV #A0 @X L3:"},
    {"GotoAndLabel", "", "Start: X := 1; GOTO start;", "START: MOV 1 #A0 MOV #A0 @X JMP START"},
    {"EmptyStatements", "", ";;", ""},
    {"GotoWithinForAndOutOfWhile", "",
     "FOR I := 1 TO 2 DO GOTO next; next: ; END_FOR; WHILE A DO GOTO w; END_WHILE; w: ;",
     "MOV 1 #A0 MOV #A0 @I MOV 2 #A0 MOV #A0 $PUSH L1: MOV @I #A0 MOV $POP #R0 GE #R0 #A0 "
     "TST #A0 MOV #R0 $PUSH JMPF L2 JMP NEXT NEXT: L3: MOV @I #A0 MOV $POP #R0 LE #R0 #A0 "
     "TST #A0 MOV #R0 $PUSH JMPT L4 MOV @I #A0 ADD 1 #A0 MOV #A0 @I JMP L1 L4: MOV @I #A0 "
     "MOV #A0 $PUSH MOV 255 #A0 NE $POP #A0 TST #A0 JMPF L2 MOV @I #A0 ADD 1 #A0 MOV #A0 @I "
     "L2: MOV $POP #NIL L5: " +
         Bool("A") + " JMPF L6 JMP W JMP L5 L6: W:"},
    {"WhileLoop", "", "WHILE A DO X := 1; CONTINUE; BREAK; END_WHILE;",
     "L1: " + Bool("A") + " JMPF L2 MOV 1 #A0 MOV #A0 @X JMP L1 JMP L2 JMP L1 L2:"},
    {"RepeatExitsOnOr", "", "REPEAT X := 1; UNTIL A OR B END_REPEAT;",
     "L1: MOV 1 #A0 MOV #A0 @X " + Bool("A") + " JMPT L2 " + Bool("B") + " JMPF L1 L2:"},
    // The pass at the end value steps once more unless the variable is at its type's limit.
    {"ForStepsPastTheEndButNotPastItsType", "", "FOR I := 0 TO 255 DO X := 1; END_FOR;",
     "MOV 0 #A0 MOV #A0 @I MOV 255 #A0 MOV #A0 $PUSH L1: MOV @I #A0 MOV $POP #R0 GE #R0 #A0 "
     "TST #A0 MOV #R0 $PUSH JMPF L2 MOV 1 #A0 MOV #A0 @X L3: MOV @I #A0 MOV $POP #R0 LE #R0 #A0 "
     "TST #A0 MOV #R0 $PUSH JMPT L4 MOV @I #A0 ADD 1 #A0 MOV #A0 @I JMP L1 L4: MOV @I #A0 "
     "MOV #A0 $PUSH MOV 255 #A0 NE $POP #A0 TST #A0 JMPF L2 MOV @I #A0 ADD 1 #A0 MOV #A0 @I "
     "L2: MOV $POP #NIL"},
    {"ForDownTo", "", "FOR I := 3 DOWNTO 1 DO END_FOR;",
     "MOV 3 #A0 MOV #A0 @I MOV 1 #A0 MOV #A0 $PUSH L1: MOV @I #A0 MOV $POP #R0 LE #R0 #A0 "
     "TST #A0 MOV #R0 $PUSH JMPF L2 L3: MOV @I #A0 MOV $POP #R0 GE #R0 #A0 TST #A0 "
     "MOV #R0 $PUSH JMPT L4 MOV @I #A0 MOV #A0 #R0 MOV 1 #A0 SUB #R0 #A0 MOV #A0 @I JMP L1 L4: "
     "MOV @I #A0 MOV #A0 $PUSH MOV 0 #A0 NE $POP #A0 TST #A0 JMPF L2 MOV @I #A0 MOV #A0 #R0 "
     "MOV 1 #A0 SUB #R0 #A0 MOV #A0 @I L2: MOV $POP #NIL"},
    {"CaseWithRangeAndElse", "", "CASE X OF 1: A := TRUE; 4..6: A := FALSE; ELSE X := 3; END_CASE;",
     "MOV @X #A0 MOV #A0 $PUSH "
     "MOV 1 #A0 MOV $POP #R0 NE #R0 #A0 TST #A0 MOV #R0 $PUSH JMPF L2 JMP L3 L2: "
     "MOV 1 #A0 EQ 1 #A0 TST #A0 MOV #A0 @A JMP L1 L3: "
     "MOV 4 #A0 MOV $POP #R0 LT #R0 #A0 TST #A0 MOV #R0 $PUSH JMPF L6 JMP L5 L6: "
     "MOV 6 #A0 MOV $POP #R0 GT #R0 #A0 TST #A0 MOV #R0 $PUSH JMPF L4 JMP L5 L4: "
     "MOV 0 #A0 EQ 1 #A0 TST #A0 MOV #A0 @A JMP L1 "
     "L5: MOV 3 #A0 MOV #A0 @X L1: MOV $POP #NIL"},
    {"CaseNegativeValue", "", "CASE X OF -3: X := 1; END_CASE;",
     "MOV @X #A0 MOV #A0 $PUSH MOV 3 #A0 SUB 0 #A0 MOV $POP #R0 NE #R0 #A0 TST #A0 "
     "MOV #R0 $PUSH JMPF L2 JMP L3 L2: MOV 1 #A0 MOV #A0 @X JMP L1 L3: L1: MOV $POP #NIL"},
    {"ExitInsideForInProgram", "", "FOR I := 1 TO 2 DO EXIT; END_FOR;",
     "MOV 1 #A0 MOV #A0 @I MOV 2 #A0 MOV #A0 $PUSH L1: MOV @I #A0 MOV $POP #R0 GE #R0 #A0 "
     "TST #A0 MOV #R0 $PUSH JMPF L2 MOV $POP #NIL RET L3: MOV @I #A0 MOV $POP #R0 LE #R0 #A0 "
     "TST #A0 MOV #R0 $PUSH JMPT L4 MOV @I #A0 ADD 1 #A0 MOV #A0 @I JMP L1 L4: MOV @I #A0 "
     "MOV #A0 $PUSH MOV 255 #A0 NE $POP #A0 TST #A0 JMPF L2 MOV @I #A0 ADD 1 #A0 MOV #A0 @I "
     "L2: MOV $POP #NIL"},
    // Calls.
    {"BuiltInInExpression", "", "D := sin(cos(D));",
     "MOV @D #A0 MOV #A0 $PUSH EXEC cos MOV #A0 $PUSH EXEC sin MOV #A0 @D"},
    {"BuiltInNameAsWritten", "", "D := SQRT(2);", "MOV 2 #A0 MOV #A0 $PUSH EXEC SQRT MOV #A0 @D"},
    {"UserCallByReference",
     "FUNCTION F : INT VAR_ARG a : INT; END_VAR VAR_REF b : INT; END_VAR b := a; RESULT := a; "
     "END_FUNCTION",
     "f(X, Y);", "MOV @X #A0 MOV #A0 $PUSH MOVA @Y #A0 MOV #A0 $PUSH CAL F"},
    {"UserCallWithoutArguments", "FUNCTION G : INT RESULT := 1; END_FUNCTION", "X := g + G();",
     "CAL G MOV #A0 $PUSH CAL G ADD $POP #A0 MOV #A0 @X"},
    // A call statement ends at its argument list; the next statement may follow at once.
    {"CallStatementsNeedNoSemicolon", "FUNCTION G : INT RESULT := 1; END_FUNCTION",
     "G() X := 2; IF A THEN G() G(); END_IF;",
     "CAL G MOV 2 #A0 MOV #A0 @X " + Bool("A") + " JMPF L2 CAL G CAL G L2:"},
};

// Carries no state of its own; it only gives TEST_P a fixture whose parameter is a table row.
class CodeTest : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(CodeTest, WritesTheseLines)
{
    // The units go first, so a function such as F is already declared when the program that calls
    // it is read. With empty units the source merely starts with a blank line.
    const CompileResult result =
        Compile(GetParam().units + "\n" + Program(kDeclarations, GetParam().body));
    // Ends this row when compilation fails, with the compiler's messages as the explanation,
    // instead of adding a confusing code difference.
    ASSERT_EQ(result.exitCode, 0) << result.console.toStdString();
    EXPECT_EQ(BodyCode(result.code).toStdString(), GetParam().code.toStdString());
}

INSTANTIATE_TEST_SUITE_P(St, CodeTest, ::testing::ValuesIn(kCode),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             // The row's name replaces the default index, giving for example
                             // St/CodeTest.WritesTheseLines/SubtractProduct, which can be used in
                             // a test filter.
                             return std::string(info.param.name);
                         });

// Compiles the body, runs it once to the end and hands back the runner, from which the caller
// reads the final values of variables by name.
IlRunner RunBody(const QByteArray& declarations, const QByteArray& body)
{
    const CompileResult result = Compile(Program(declarations, body));
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns one. A failed compilation is recorded and the run still goes ahead
    // with the code that was returned.
    EXPECT_EQ(result.exitCode, 0) << result.console.toStdString();
    IlRunner runner(result.code);
    runner.Run();
    return runner;
}

TEST(LoopRun, ForUpToTheTypesLargestValueEnds)
{
    const IlRunner run =
        RunBody("I : USINT; N : UDINT := 0;", "FOR I := 0 TO 255 DO N := N + 1; END_FOR;");
    // Passes for 0 to 255 inclusive make 256, a count that needs a type wider than USINT.
    EXPECT_EQ(run.Value("N"), 256);
    EXPECT_EQ(run.Value("I"), 255);
}

// The same limit from the other side, with a signed type: 127 down to -128 is 127 + 1 + 128 = 256
// passes, and there is no SINT below -128 to step to.
TEST(LoopRun, ForDownToTheTypesSmallestValueEnds)
{
    const IlRunner run =
        RunBody("I : SINT; N : UDINT := 0;", "FOR I := 127 DOWNTO -128 DO N := N + 1; END_FOR;");
    EXPECT_EQ(run.Value("N"), 256);
}

// The bound is tested before the first pass and the end value is included: 10 TO 1 runs no pass, 1
// TO 1 runs one, and 3 DOWNTO 1 runs three.
TEST(LoopRun, ForCountsAsWritten)
{
    struct
    {
        // The loop header up to DO; the counting statement and END_FOR are added when the program
        // is built.
        const char* loop;
        int passes;
    } const cases[] = {{"FOR I := 10 TO 1 DO", 0},
                       {"FOR I := 1 TO 1 DO", 1},
                       {"FOR I := 3 DOWNTO 1 DO", 3},
                       {"FOR I := 1 TO 10 DO", 10}};
    for (const auto& c : cases) {
        const IlRunner run =
            RunBody("I : INT; N : INT := 0;", QByteArray(c.loop) + " N := N + 1; END_FOR;");
        EXPECT_EQ(run.Value("N"), c.passes) << c.loop;
    }
}

TEST(LoopRun, BreakAndContinueInFor)
{
    const IlRunner run =
        RunBody("I : INT; N : INT := 0;", "FOR I := 1 TO 10 DO IF I = 3 THEN CONTINUE; END_IF; "
                                          "IF I = 6 THEN BREAK; END_IF; N := N + 1; END_FOR;");
    // Passes 1, 2, 4 and 5 count; 3 is skipped by CONTINUE, and 6 leaves the loop before the
    // addition.
    EXPECT_EQ(run.Value("N"), 4);
}

TEST(LoopRun, CaseTakesTheMatchingBranch)
{
    const char* caseStatement =
        "CASE X OF 1: Y := 10; 4..6, 9: Y := 20; 12: Y := 30; ELSE Y := 40; END_CASE;";
    // Covers both ends of the range 4..6, the single value 9 that shares its branch, the gap at 7
    // and a value below all labels; the last two must reach ELSE.
    struct
    {
        int x;
        int y;
    } const cases[] = {{1, 10}, {4, 20}, {6, 20}, {9, 20}, {12, 30}, {7, 40}, {0, 40}};
    for (const auto& c : cases) {
        // The selector is set through the declaration's initial value, so every x needs its own
        // compilation.
        const CompileResult result =
            Compile(Program("X : INT := " + QByteArray::number(c.x) + "; Y : INT;", caseStatement));
        ASSERT_EQ(result.exitCode, 0);
        IlRunner runner(result.code);
        runner.Run();
        EXPECT_EQ(runner.Value("Y"), c.y) << "X = " << c.x;
    }
}

// A branch holds any statements up to the next label, whatever keyword the second one starts
// with; a label is a constant (here a negative one) followed by ":".
TEST(LoopRun, ACaseBranchHoldsStatementsOfEveryKind)
{
    // Each statement adds exactly 1 to N when N starts at 0. The inner CASE matches in every
    // branch, because Y has just been set to 1, 2 or 3.
    const char* const statements[] = {
        "IF TRUE THEN N := N + 1; END_IF;",      "FOR I := 1 TO 1 DO N := N + 1; END_FOR;",
        "WHILE N < 1 DO N := N + 1; END_WHILE;", "REPEAT N := N + 1; UNTIL TRUE END_REPEAT;",
        "CASE Y OF 1..3: N := N + 1; END_CASE;",
    };
    for (const char* statement : statements) {
        // The statement stands second in its branch, after an assignment, and is followed directly
        // by the next label. The parser must therefore see that -2: opens a new branch and does
        // not continue the old one.
        const QByteArray body = QByteArray("CASE X OF 1: Y := 1; ") + statement + " -2: Y := 2; " +
                                statement + " ELSE Y := 3; " + statement + " END_CASE;";
        // Selects the first branch, the negative label and ELSE in turn.
        for (const int x : {1, -2, 7}) {
            const CompileResult result = Compile(Program(
                "X : INT := " + QByteArray::number(x) + "; Y : INT; N : INT := 0; I : INT;", body));
            ASSERT_EQ(result.exitCode, 0) << statement << "\n" << result.console.toStdString();
            IlRunner runner(result.code);
            runner.Run();
            EXPECT_EQ(runner.Value("Y"), x == 1    ? 1
                                         : x == -2 ? 2
                                                   : 3)
                << statement << ", X = " << x;
            // Shows that the chosen branch ran its second statement and that control did not run
            // on: with the IF statement, entering the next branch as well would give 2.
            EXPECT_EQ(runner.Value("N"), 1) << statement << ", X = " << x;
        }
    }
}

TEST(LoopRun, AndBindsTighterThanOr)
{
    // A AND B OR S with A false and S true is true; grouped the other way it would be false.
    const IlRunner run = RunBody("A : BOOL := FALSE; B : BOOL := TRUE; S : BOOL := TRUE; "
                                 "C : BOOL; D : BOOL;",
                                 "C := A AND B OR S; D := S OR A AND B;");
    EXPECT_EQ(run.Value("C"), 1);
    // S is true, so the jump skips A AND B; #A0 must still hold the value of S at that point for D
    // to become 1.
    EXPECT_EQ(run.Value("D"), 1);
}

// A literal as written in the source, the type it is declared with, and the text expected in the
// compiled declaration.
struct LiteralCase
{
    const char* type;
    const char* source;
    const char* delivered;
};

// Number literals as declaration values show the scanner's normalised text.
const LiteralCase kLiterals[] = {
    {"USINT", "16#ff", "16#FF"},  {"UDINT", "16#FFFFFFFF", "16#FFFFFFFF"},
    {"INT", "8#777", "8#777"},    {"USINT", "2#0101", "2#0101"},
    {"REAL", ".5", "0.5"},        {"REAL", "1.", "1.0"},
    {"REAL", "1.e5", "1.E5"},     {"REAL", "1.5e+3", "1.5E3"},
    {"REAL", "1.5E-3", "1.5E-3"}, {"SINT", "007", "007"},
    {"INT", "-25", "-25"},        {"INT", "+5", "5"},
    {"REAL", "2", "2"},           {"LREAL", "1.0E39", "1.0E39"},
};

TEST(Scanner, DeliversNormalisedLiterals)
{
    for (const LiteralCase& c : kLiterals) {
        const CompileResult result = Compile(
            Program(QByteArray("v : ") + c.type + " := " + c.source + "; w : INT;", "w := 1;"));
        ASSERT_EQ(result.exitCode, 0) << c.source << result.console.toStdString();
        // The trailing space closes the literal, so a longer text that merely starts the same way
        // does not match: 1.0 is not found in 1.0E39.
        EXPECT_TRUE(result.code.contains(QByteArray("v V ") + c.type + ' ' + c.delivered + ' '))
            << c.source << ": " << result.code.toStdString();
    }
}

TEST(Scanner, CommentsAreWhiteSpace)
{
    // Comments stand between a name and := and right before a semicolon, and one is empty. The \n
    // is a real line break, which ends the // comment so that := 2 is still read.
    const CompileResult result =
        Compile(Program("x : INT;", "x (* note *) := 1; x // note\n := 2; (**) x := 3 (*a*);"));
    ASSERT_EQ(result.exitCode, 0) << result.console.toStdString();
    EXPECT_EQ(BodyCode(result.code).toStdString(),
              "MOV 1 #A0 MOV #A0 @x MOV 2 #A0 MOV #A0 @x MOV 3 #A0 MOV #A0 @x");
}

TEST(Scanner, KeywordsAndNamesIgnoreLetterCase)
{
    // Written out in full without Program, because the case of the outer keywords is under test
    // too.
    const CompileResult result =
        Compile("program p var Counter : int; end_var counter := 1; if TRUE then COUNTER := 2; "
                "End_If; END_PROGRAM");
    ASSERT_EQ(result.exitCode, 0) << result.console.toStdString();
    // The declaration keeps the spelling it was declared with, and a variable without an initial
    // value gets 0.
    EXPECT_TRUE(result.code.contains("Counter V INT 0 "));
    // Operands keep the spelling of each use, so one variable appears as @counter and @COUNTER;
    // only the lookup ignores case.
    EXPECT_TRUE(result.code.contains("MOV #A0 @counter MOV 1 #A0 EQ 1 #A0 TST #A0 JMPF L2 "
                                     "MOV 2 #A0 MOV #A0 @COUNTER L2: "));
}

TEST(Scanner, CyrillicNames)
{
    // Declared in capitals and used in small letters, so matching must ignore case beyond ASCII as
    // well; each spelling is again written out unchanged.
    const CompileResult result = Compile(Program("ПУСК : BOOL;", "пуск := TRUE;"));
    ASSERT_EQ(result.exitCode, 0) << result.console.toStdString();
    EXPECT_TRUE(result.code.contains("ПУСК V BOOL 0 "));
    EXPECT_TRUE(result.code.contains("MOV #A0 @пуск "));
}

} // namespace
