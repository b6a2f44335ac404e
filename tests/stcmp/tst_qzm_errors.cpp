// The table of refused programs: each stops with exactly one error line, exit code 1 and no
// code file; the table of programs the build foresees failing, built with a warning at the
// place; and the table of warnings, which never change the exit code.

#include "tests/stcmp/zm_st_cmp_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace zm_st_test;

struct ErrorCase
{
    const char* name;
    QByteArray source;
    std::string error;
};

// The types a declaration takes, as a refusal of another type name lists them.
const std::string kTypes = "BOOL, SINT, USINT, INT, UINT, DINT, UDINT, REAL and LREAL";

// The error line as the compiler prints it: the place, then what is wrong there.
std::string At(int line, int column, const std::string& what)
{
    return "Error: Line " + std::to_string(line) + ", Column " + std::to_string(column) + ": " +
           what;
}

// A warning line: the build goes on.
std::string WarnAt(int line, int column, const std::string& what)
{
    return "Warning: Line " + std::to_string(line) + ", Column " + std::to_string(column) + ": " +
           what;
}

std::string DivisionByZero(int line, int column, const char* op)
{
    return WarnAt(line, column,
                  std::string("Division by zero: the divisor of \"") + op +
                      "\" is the constant 0, so every run that reaches it fails");
}

std::string DivisionByZeroConstant(int line, int column, const char* op, const char* name)
{
    return WarnAt(line, column,
                  std::string("Division by zero: the divisor of \"") + op +
                      "\" is the constant \"" + name +
                      "\", declared 0, so every run that reaches it fails");
}

std::string PastLReal(int line, int column, const char* constant)
{
    return WarnAt(line, column,
                  std::string("The constant ") + constant +
                      " is past the largest \"LREAL\" (1.7976931348623157E308), so it computes "
                      "as an infinity");
}

std::string LongName(int line, int column, const char* head, int bytes)
{
    return WarnAt(line, column,
                  std::string("The name \"") + head + "...\" takes " + std::to_string(bytes) +
                      " bytes of UTF-8 (a Cyrillic letter takes two), and the runtime reads "
                      "names of at most 254, so it refuses the code when it loads it and every "
                      "run that would reach it fails: shorten the name");
}

// The text times times over.
QByteArray Repeated(const char* text, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string ExpressionExpected(int line, int column, const char* found)
{
    return At(line, column, std::string("The expression was expected but '") + found + "' found");
}

// No operand where one must stand: the number the factor falls back on is missing.
std::string NumberExpected(int line, int column, const char* found)
{
    return At(line, column, std::string("Number expected but \"") + found + "\" found");
}

// A statement opened at (openLine, openColumn) whose end did not come: found stands where end
// should, taken for the name a statement starts with, and the place of the open one follows.
std::string NoEnd(int line, int column, const char* end, const char* found, const char* statement,
                  int openLine, int openColumn)
{
    return At(line, column,
              std::string("Identifier expected but \"") + found + "\" found: the " + statement +
                  " of line " + std::to_string(openLine) + ", column " +
                  std::to_string(openColumn) + " has no " + end);
}

std::string CallsItself(int line, int column, const char* unit)
{
    return WarnAt(
        line, column,
        std::string("\"") + unit +
            "\" calls itself whatever its arguments, so its calls never end and every run "
            "that calls it fails: make the call only in a case (IF, CASE) that another "
            "case ends");
}

std::string NeverEnds(int line, int column, const char* loop, const char* constant)
{
    return WarnAt(
        line, column,
        std::string("The ") + loop + " loop never ends: its condition is the constant " + constant +
            " and nothing in it leaves it (BREAK, EXIT or GOTO), so every run that reaches "
            "it is stopped by its budget; the program runs once per cycle, so let each run "
            "do one step");
}

// An OR, XOR or AND whose result type cuts a shifted operand.
std::string BitsCut(int line, int column, const char* op, const char* type, int handed, int width,
                    const char* wide)
{
    return WarnAt(line, column,
                  std::string("\"") + op + "\" gives the type of its wider operand, " + type +
                      ", and cuts the SHL it is handed, of up to " + std::to_string(handed) +
                      " bits, to " + std::to_string(width) + ": convert to " + wide +
                      " first (store the value in a " + wide +
                      " variable and shift that: W := Hi; W := W SHL 8 OR Lo)");
}

QByteArray P(const char* declarations, const char* body = "")
{
    return Program(declarations, body);
}

QByteArray Units(const char* units, const char* declarations, const char* body)
{
    return QByteArray(units) + "\n" + Program(declarations, body);
}

// A function F of the type, with an argument d and a local i, whose body (on line 2) is given,
// called by the program.
QByteArray Recursive(const char* type, const char* body)
{
    return Units((std::string("FUNCTION F : ") + type +
                  " VAR_ARG d : INT; END_VAR VAR i : INT; END_VAR\n" + body + " END_FUNCTION")
                     .c_str(),
                 (std::string("x : ") + type + ";").c_str(), "x := F(1);");
}

const ErrorCase kErrors[] = {
    // Declarations.
    {"InitialValueAboveReal", P("x : REAL := 1.0E39;"),
     "Error: Line 3, Column 13: The initial value is out of the range of \"REAL\""},
    {"RealLiteralForInt", P("x : INT := 2.5;"),
     "Error: Line 3, Column 12: Incompatible types: \"INT\" and \"REAL\""},
    {"NumberForBool", P("b : BOOL := 1;"),
     "Error: Line 3, Column 13: \"TRUE\" or \"FALSE\" expected but \"1\" found"},
    {"ConstantWithoutValue", P("CONSTANT x : INT;"),
     "Error: Line 3, Column 17: \":=\" expected but \";\" found (Hint: A constant must be "
     "initialized)"},
    {"StringType", P("x : STRING;"),
     "Error: Line 3, Column 5: Type STRING is disabled in the current version"},
    {"ArrayType", P("x : ARRAY;"),
     "Error: Line 3, Column 5: Type ARRAY is disabled in the current version"},
    // A refusal of what this dialect does not have says, after its own message, what to write.
    {"UnknownType", P("x : FLOAT;"),
     "Error: Line 3, Column 5: An unrecognized keyword \"FLOAT\": the types are " + kTypes},
    {"SixtyFourBitType", P("x : LINT;"),
     "Error: Line 3, Column 5: An unrecognized keyword \"LINT\": the types are " + kTypes +
         "; there is no 64-bit integer: DINT and UDINT hold 32 bits, LREAL whole numbers up to "
         "2^53 exactly"},
    {"WordType", P("x : word;"),
     "Error: Line 3, Column 5: An unrecognized keyword \"WORD\": the types are " + kTypes +
         "; a word is a UINT"},
    {"StructType", P("x : STRUCT a : INT; END_STRUCT;"),
     "Error: Line 3, Column 5: An unrecognized keyword \"STRUCT\": the types are " + kTypes +
         "; there are no structures: declare each field as a variable of its own"},
    {"ResultTypeOfAUnit", Units("FUNCTION F : TIME RESULT := 1; END_FUNCTION", "", ""),
     "Error: Line 1, Column 14: An unrecognized keyword \"TIME\": the types are " + kTypes +
         "; there are no time types: count milliseconds in a UDINT (TICK is the tick in "
         "milliseconds)"},
    {"TypeDeclaration",
     "TYPE Pt : STRUCT x : INT; END_STRUCT; END_TYPE\n" + P("x : INT;", "x := 1;"),
     "Error: Line 1, Column 1: \"PROGRAM\" expected but \"TYPE\" found: only FUNCTION and "
     "FUNCTION_BLOCK declarations stand before the PROGRAM; there are no TYPE declarations "
     "(STRUCT, enumerations): declare each field as a variable of its own"},
    {"NoProgram", QByteArray("VAR x : INT; END_VAR"),
     "Error: Line 1, Column 1: \"PROGRAM\" expected but \"VAR\" found: only FUNCTION and "
     "FUNCTION_BLOCK declarations stand before the PROGRAM"},
    {"MaxOfTwo", P("x : INT; y : INT := 2;", "x := MAX(y, 3);"),
     "Error: Line 5, Column 6: Undefined Identifier \"MAX\": no function of that name; there is "
     "no MAX: compare with IF (IF A > B THEN M := A; ELSE M := B; END_IF;)"},
    {"MinAsAStatement", P("x : INT;", "min(x, 1);"),
     "Error: Line 5, Column 1: Undefined Identifier \"min\": no function of that name; there is "
     "no min: compare with IF (IF A > B THEN M := A; ELSE M := B; END_IF;)"},
    {"Trunc", P("x : INT; r : REAL := 2.5;", "x := TRUNC(r);"),
     "Error: Line 5, Column 6: Undefined Identifier \"TRUNC\": no function of that name; floor "
     "and ceil round down and up and round to the nearest, each giving a DINT; a store into an "
     "integer variable cuts toward zero (I := R)"},
    {"LenOfAString", P("x : INT;", "x := LEN(x);"),
     "Error: Line 5, Column 6: Undefined Identifier \"LEN\": no function of that name; there are "
     "no strings in this version"},
    {"Conversion", P("x : INT; r : REAL;", "r := INT_TO_REAL(x);"),
     "Error: Line 5, Column 6: Undefined Identifier \"INT_TO_REAL\": no function of that name; a "
     "store converts: assign the value to a variable of the type wanted (R := I)"},
    {"FunctionOfNoName", P("x : INT;", "x := Scale(x);"),
     "Error: Line 5, Column 6: Undefined Identifier \"Scale\": no function of that name; the "
     "built-in functions are cos, sin, tan, acos, asin, atan, ceil, floor, round, exp, fabs, ln, "
     "log10, pow and sqrt, and a FUNCTION of your own is declared before the PROGRAM"},
    {"UndeclaredName", P("x : INT;", "x := zz + 1;"),
     "Error: Line 5, Column 6: Undefined Identifier \"zz\""},
    {"ReservedWordAsName", P("real : INT;"),
     "Error: Line 3, Column 1: Using a reserved word \"real\" here is illegal"},
    {"FunctionNameAsVariable", P("pow : INT;"),
     "Error: Line 3, Column 1: Using a function name \"pow\" here is illegal"},
    {"DuplicateVariableIgnoringCase", P("Speed : INT; SPEED : INT;"),
     "Error: Line 3, Column 14: Duplicate variable name \"SPEED\""},
    {"NoVariableSection", "PROGRAM P\nx := 1;\nEND_PROGRAM\n",
     "Error: Line 2, Column 1: The program must start with a declaration of variables"},
    {"KeywordAsProgramName", "PROGRAM IF VAR END_VAR END_PROGRAM",
     "Error: Line 1, Column 9: The program name was expected but \"IF\" found"},
    {"ArgumentSectionInProgram", "PROGRAM P VAR_ARG x : INT; END_VAR END_PROGRAM",
     "Error: Line 1, Column 11: The \"VAR_ARG\" declaration cannot be used here"},
    // Statements.
    {"IntCondition", P("x : INT := 1;", "IF x THEN x := 1; END_IF;"),
     "Error: Line 5, Column 6: The type of expression must be \"BOOLEAN\""},
    {"BreakOutsideLoop", P("x : INT;", "BREAK;"),
     "Error: Line 5, Column 6: \"BREAK\" outside of loop"},
    {"ContinueOutsideLoop", P("x : INT;", "CONTINUE;"),
     "Error: Line 5, Column 9: \"CONTINUE\" outside of loop"},
    {"BreakInCaseInsideLoop",
     P("x : INT := 1;", "WHILE TRUE DO CASE x OF 1: BREAK; END_CASE; END_WHILE;"),
     "Error: Line 5, Column 33: \"BREAK\" outside of loop"},
    {"AssignConstant", P("CONSTANT x : INT := 1;", "x := 5;"),
     "Error: Line 5, Column 3: Left side cannot be assigned to"},
    // A unit writes its VAR_REF parameter through the caller's address, so a constant passed
    // there would change: refused at the argument, for a call as a statement or in an expression
    // and for a constant of a unit.
    {"ConstantToFunctionBlockReference",
     Units("FUNCTION_BLOCK Bump VAR_REF a : INT; END_VAR a := a + 1; END_FUNCTION_BLOCK",
           "CONSTANT k : INT := 5; y : INT;", "y := 1; Bump(y); Bump(k);"),
     "Error: Line 6, Column 23: The constant \"k\" cannot be passed to the VAR_REF parameter "
     "\"a\" of \"Bump\", which may write it: pass a variable"},
    {"ConstantToFunctionReference",
     Units("FUNCTION Inc : INT VAR_ARG n : INT; END_VAR VAR_REF a : INT; END_VAR\n"
           "a := a + n; RESULT := a; END_FUNCTION",
           "CONSTANT k : INT := 5; y : INT;", "y := 2 * Inc(1, k);"),
     "Error: Line 7, Column 17: The constant \"k\" cannot be passed to the VAR_REF parameter "
     "\"a\" of \"Inc\", which may write it: pass a variable"},
    {"UnitConstantToReference",
     Units("FUNCTION_BLOCK Bump VAR_REF a : INT; END_VAR a := a + 1; END_FUNCTION_BLOCK\n"
           "FUNCTION_BLOCK Outer VAR CONSTANT c : INT := 1; END_VAR Bump(c); END_FUNCTION_BLOCK",
           "y : INT;", "y := 1; Outer();"),
     "Error: Line 2, Column 62: The constant \"c\" cannot be passed to the VAR_REF parameter "
     "\"a\" of \"Bump\", which may write it: pass a variable"},
    {"LabelSetTwice", P("x : INT;", "START: x := 1; START: x := 2;"),
     "Error: Line 5, Column 21: The label is already defined: \"START\""},
    {"LabelNeverSet", P("x : INT;", "GOTO nowhere;"),
     "Error: Line 6, Column 1: The label is referenced but not set: \"NOWHERE\""},
    {"LabelNamedLikeVariable", P("x : INT;", "x: x := 1;"),
     "Error: Line 5, Column 2: Duplicate variable name  \"X\""},
    {"LabelNamedLikeGeneratedLabel", P("x : INT;", "L5: x := 1;"),
     "Error: Line 5, Column 3: Using a reserved word \"L5\" here is illegal"},
    {"GotoOutOfForBackwards", P("i : INT := 0;", "top: FOR i := 1 TO 2 DO GOTO top; END_FOR;"),
     "Error: Line 5, Column 33: GOTO cannot jump into or out of a FOR, a CASE or a unit: \"TOP\""},
    {"GotoIntoFor", P("i : INT := 0;", "GOTO inside; FOR i := 1 TO 2 DO inside: i := 1; END_FOR;"),
     "Error: Line 5, Column 39: GOTO cannot jump into or out of a FOR, a CASE or a unit: "
     "\"INSIDE\""},
    {"GotoOutOfCase", P("i : INT := 0;", "CASE i OF 1: GOTO out; END_CASE; out: i := 1;"),
     "Error: Line 5, Column 37: GOTO cannot jump into or out of a FOR, a CASE or a unit: \"OUT\""},
    {"GotoOutOfUnit",
     Units("FUNCTION_BLOCK FB VAR x : INT; END_VAR GOTO there; x := 1; END_FUNCTION_BLOCK",
           "i : INT;", "there: i := 1; FB();"),
     "Error: Line 6, Column 6: GOTO cannot jump into or out of a FOR, a CASE or a unit: "
     "\"THERE\""},
    {"ResultInProgram", P("x : INT;", "RESULT := 1;"),
     "Error: Line 5, Column 1: Undefined Identifier \"RESULT\""},
    // An undeclared name is named at its own place, not at the token read after it.
    {"UndeclaredTarget", P("x : INT;", "y := 1;"),
     "Error: Line 5, Column 1: Undefined Identifier \"y\""},
    {"UndeclaredOperandBeforeMissingSemicolon", P("v1 : INT;", "  v1 := sq\nv1 := 2;"),
     "Error: Line 5, Column 9: Undefined Identifier \"sq\""},
    {"UndeclaredOperandInsideExpression", P("x : INT;", "x := 1 +\n  (zz * 2);"),
     "Error: Line 6, Column 4: Undefined Identifier \"zz\""},
    {"UndeclaredIndexedTarget", P("x : INT;", "  w[1] := 1;"),
     "Error: Line 5, Column 3: Undefined Identifier \"w\""},
    {"UndeclaredForControl", P("x : INT;", "FOR k := 1 TO 2 DO x := 1; END_FOR;"),
     "Error: Line 5, Column 5: Undefined Identifier \"k\""},
    {"IndexedScalar", P("x : INT;", "x[1] := 1;"), "Error: Line 5, Column 2: Array type required"},
    {"MissingSemicolon", P("x : INT;", "x := 1"),
     "Error: Line 6, Column 1: \";\" expected but \"END_PROGRAM\" found"},
    {"TickFromBool", P("x : INT;", "TICK := TRUE;"),
     "Error: Line 5, Column 9: Incompatible types: \"UDINT\" and \"BOOL\""},
    {"FunctionKeywordAsStatement", P("x : INT;", "FUNCTION;"),
     "Error: Line 5, Column 1: An unrecognized keyword \"FUNCTION\""},
    // Expressions.
    {"ModOfReal", P("x : REAL := 1;", "x := x MOD 2;"),
     "Error: Line 5, Column 8: \"MOD\" illegal, left operand has type REAL"},
    {"ShiftByReal", P("i : INT := 1; r : REAL := 1;", "i := i SHL r;"),
     "Error: Line 5, Column 13: \"SHL\" illegal, right operand has type REAL"},
    {"BoolMinusBool", P("b : BOOL := TRUE;", "b := b - b;"),
     "Error: Line 5, Column 8: Operator \"-\" not applicable to this operand type"},
    {"NotOfReal", P("x : INT;", "x := NOT 1.5;"),
     "Error: Line 5, Column 13: Operator \"NOT\" not applicable to this operand type"},
    {"OrOfReal", P("x : INT; r : REAL := 1;", "x := r OR x;"),
     "Error: Line 5, Column 8: \"OR\" illegal, left operand has type REAL"},
    {"BoolOrInt", P("x : INT := 1; b : BOOL := TRUE;", "x := b OR x;"),
     "Error: Line 5, Column 12: Incompatible types: \"BOOL\" and \"INT\""},
    {"StringComparison", P("x : INT;", "x := 'abc' = 'abc';"),
     "Error: Line 5, Column 12: \"=\" illegal, left operand has type STRING"},
    {"BoolFromNumber", P("b : BOOL;", "b := 1;"),
     "Error: Line 5, Column 7: Incompatible types: \"BOOL\" and \"SINT\""},
    {"FunctionBlockAsValue", P("x : LREAL;", "x := zmSetGV(3, 1.5);"),
     "Error: Line 5, Column 6: Incompatible types: \"LREAL\" and function_block"},
    // Scanner.
    {"UnclosedComment", P("x : INT; (* open"),
     "Error: Line 3, Column 10: An unexpected end of input file"},
    {"HexWithoutDigits", P("x : INT;", "x := 16#;"),
     "Error: Line 5, Column 6: The HEX number was expected but ';' found"},
    {"BadBase", P("x : INT;", "x := 10#5;"), "Error: Line 5, Column 6: Bad suffix on number"},
    {"LiteralTooLarge", P("x : UDINT;", "x := 4294967296;"),
     "Error: Line 5, Column 6: Too much the constants: the largest whole-number constant is "
     "4294967295 (16#FFFFFFFF); write a larger number as a real constant (4294967296.0)"},
    {"HexLiteralTooLarge", P("x : UDINT;", "x := 16#100000000;"),
     "Error: Line 5, Column 6: Too much the constants: the largest whole-number constant is "
     "4294967295 (16#FFFFFFFF); write a larger number as a real constant (4294967296.0)"},
    {"BinaryLiteralTooLong", P("x : UDINT;", "x := 2#111111111111111111111111111111111;"),
     "Error: Line 5, Column 6: Too much the constants: a binary constant has at most 32 digits"},
    // An operand left out: after an operator, after ":=", after TO.
    {"OperandMissingAfterPlus", P("x : INT;", "x := 1 + ;"), NumberExpected(5, 10, ";")},
    {"ValueMissingAfterAssign", P("x : INT;", "x := ;"), NumberExpected(5, 6, ";")},
    {"EndValueMissing", P("x : INT;", "FOR x := 1 TO DO x := 1; END_FOR;"),
     NumberExpected(5, 15, "DO")},
    // A function block is no operand.
    {"FunctionBlockInAnExpression",
     Units("FUNCTION_BLOCK Inc VAR_ARG a : INT; END_VAR a := a + 1; END_FUNCTION_BLOCK", "x : INT;",
           "x := 1 + Inc(x);"),
     NumberExpected(6, 10, "Inc")},
    {"UnterminatedString", P("x : INT;", "x := 'abc"),
     "Error: Line 5, Column 6: Unterminated string"},
    {"EmptySource", "", "Error: Line 0, Column 0: An unexpected end of input file"},
    // Loops and CASE.
    // A statement whose end is missing or misspelt, told at the end that came instead, with
    // the place of the statement that is still open.
    {"IfWithoutEndIf", P("x : INT := 1;", "IF x > 1 THEN\n  x := 1;"),
     NoEnd(7, 1, "END_IF", "END_PROGRAM", "IF", 5, 1)},
    {"ForEndedAsWhile", P("x : INT;", "FOR x := 1 TO 3 DO\n  x := 1; END_WHILE;"),
     NoEnd(6, 11, "END_FOR", "END_WHILE", "FOR", 5, 1)},
    {"WhileInsideIfWithoutEndWhile",
     P("x : INT := 1;", "IF x > 1 THEN\n  WHILE x < 9 DO x := x + 1;\nELSE x := 0; END_IF;"),
     NoEnd(7, 1, "END_WHILE", "ELSE", "WHILE", 6, 3)},
    {"CaseWithoutEndCase", P("x : INT := 1;", "CASE x OF 1: x := 2; END_IF;"),
     NoEnd(5, 22, "END_CASE", "END_IF", "CASE", 5, 1)},
    {"RepeatWithoutUntil", P("x : INT := 1;", "REPEAT x := 1; END_REPEAT;"),
     NoEnd(5, 16, "UNTIL", "END_REPEAT", "REPEAT", 5, 1)},
    {"EndIfWithoutIf", P("x : INT;", "x := 1; END_IF;"),
     "Error: Line 5, Column 9: Identifier expected but \"END_IF\" found"},
    {"FunctionWithoutEndWhile",
     Units("FUNCTION F : INT VAR i : INT; END_VAR WHILE i < 2 DO i := i + 1; END_FUNCTION",
           "x : INT;", "x := F();"),
     NoEnd(1, 66, "END_WHILE", "END_FUNCTION", "WHILE", 1, 39)},
    {"RealControlVariable", P("r : REAL;", "FOR r := 1 TO 10 DO r := 1; END_FOR;"),
     "Error: Line 5, Column 5: For loop control variable must have the ordinal type"},
    {"ForWithBy", P("i : INT;", "FOR i := 1 TO 10 BY 2 DO i := 1; END_FOR;"),
     "Error: Line 5, Column 18: \"DO\" expected but \"BY\" found"},
    {"DuplicateCaseValue", P("x : INT := 1;", "CASE x OF 1: x := 1; 1: x := 2; END_CASE;"),
     "Error: Line 5, Column 23: Duplicate case label"},
    {"ValueInsideEarlierRange", P("x : INT := 1;", "CASE x OF 1..5: x := 1; 3: x := 2; END_CASE;"),
     "Error: Line 5, Column 26: Duplicate case label"},
    {"RangeInsideEarlierRange",
     P("x : INT := 1;", "CASE x OF 1..10: x := 1; 5..6: x := 2; END_CASE;"),
     "Error: Line 5, Column 30: Duplicate case label"},
    {"InvertedRange", P("x : INT := 1;", "CASE x OF 5..1: x := 1; END_CASE;"),
     "Error: Line 5, Column 15: Low bound exceeds high bound"},
    {"EmptyBranch", P("x : INT := 1;", "CASE x OF 1: END_CASE;"),
     ExpressionExpected(5, 14, "END_CASE")},
    {"BoolSelector", P("x : INT;", "CASE TRUE OF 1: x := 1; END_CASE;"),
     "Error: Line 5, Column 6: A ordinal type required"},
    // Calls and units.
    {"TooManyArguments", P("x : LREAL;", "x := sin(1, 2);"),
     "Error: Line 5, Column 15: Too many actual parameters"},
    {"TooFewArguments", P("x : UINT;", "x := zmGetRegUINT(1, 2, 3);"),
     "Error: Line 5, Column 27: Not enough actual parameters"},
    {"BoolArgument", P("x : LREAL;", "x := sqrt(TRUE);"),
     "Error: Line 5, Column 15: Incompatible types: \"LREAL\" and \"BOOL\""},
    {"ReferenceOfOtherType",
     Units("FUNCTION F : INT VAR_REF a : DINT; END_VAR RESULT := a; END_FUNCTION", "i : INT;",
           "F(i);"),
     "Error: Line 6, Column 3: Types of actual and formal parameters must be identical"},
    {"CallStatementBeforeEndIf",
     Units("FUNCTION F : INT RESULT := 1; END_FUNCTION", "x : INT := 1;",
           "IF x > 0 THEN F() END_IF;"),
     "Error: Line 6, Column 19: Identifier expected but \"END_IF\" found"},
    {"UnitNamedLikeBuiltIn", Units("FUNCTION Sqrt : LREAL RESULT := 1; END_FUNCTION", "", ""),
     "Error: Line 1, Column 10: Duplicate function name \"Sqrt\""},
    {"UnitNamedLikeSection", Units("FUNCTION MAIN : INT RESULT := 1; END_FUNCTION", "", ""),
     "Error: Line 1, Column 10: Using a reserved word \"MAIN\" here is illegal"},
    {"SemicolonAfterResultType", Units("FUNCTION F : INT; END_FUNCTION", "", ""),
     "Error: Line 1, Column 17: An unrecognized keyword \";\""},
    {"ArgumentsAfterLocals",
     Units("FUNCTION F : INT VAR x : INT; END_VAR VAR_ARG a : INT; END_VAR RESULT := 1; "
           "END_FUNCTION",
           "", ""),
     "Error: Line 1, Column 39: Arguments must be declared at the top of the variable list "},
    {"InputSectionInUnit",
     Units("FUNCTION F : INT VAR_INPUT a : INT; END_VAR RESULT := 1; END_FUNCTION", "", ""),
     "Error: Line 1, Column 18: The \"VAR_INPUT\" declaration cannot be used here"},
};

class ErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ErrorTest, StopsWithOneErrorAndNoCodeFile)
{
    const CompileResult result = Compile(GetParam().source);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.codeExists);
    const QList<QByteArray> lines = result.console.split('\n');
    QList<QByteArray> errors;
    for (const QByteArray& line : lines) {
        if (line.startsWith("Error"))
            errors << line;
    }
    ASSERT_EQ(errors.size(), 1) << result.console.toStdString();
    EXPECT_EQ(errors.front().toStdString(), GetParam().error);
    // The result file ends with the same line; the error file's last entry is the position the
    // message names ("Error: Line L, Column C: ..." and "e:L,C").
    EXPECT_TRUE(result.res.endsWith(errors.front() + '\n')) << result.res.toStdString();
    const QList<QByteArray> where = errors.front().split(':').value(1).split(',');
    const QByteArray entry = "e:" + where.value(0).trimmed().split(' ').last() + ',' +
                             where.value(1).trimmed().split(' ').last();
    EXPECT_TRUE(result.err.endsWith(entry))
        << result.err.toStdString() << " " << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(St, ErrorTest, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             return std::string(info.param.name);
                         });

// Programs the build foresees failing in every run that reaches a place: built all the same,
// with a warning at that place, the run's own bounds stopping them (or its division failing).
struct ForeseenCase
{
    const char* name;
    QByteArray source;
    std::string warning;
};

const ForeseenCase kForeseenFailures[] = {
    // A divisor written as the constant 0, in each way a literal is written, told at its
    // operator, the place a run that reaches it names for its fault.
    {"DivisionByZero", P("x : INT := 1;", "x := x / 0;"), DivisionByZero(5, 8, "/")},
    {"ModByZero", P("x : DINT := 1;", "x := 1 +\n  x MOD 0 * 3;"), DivisionByZero(6, 5, "MOD")},
    {"DivisionByRealZero", P("x : REAL := 1;", "x := x / 0.0E5;"), DivisionByZero(5, 8, "/")},
    {"DivisionByHexZero", P("x : UDINT := 1;", "IF x > 1 THEN x := x / 16#00; END_IF;"),
     DivisionByZero(5, 22, "/")},
    // ... also in brackets or with a sign, which leave it 0 (-0.0 divides by zero as well).
    {"DivisionByBracketedZero", P("x : INT := 1;", "x := x / ((0));"), DivisionByZero(5, 8, "/")},
    {"DivisionByNegativeRealZero", P("r : REAL := 1;", "r := 1.0 / -0.0;"),
     DivisionByZero(5, 10, "/")},
    {"ModBySignedZeroInBrackets", P("x : INT := 1;", "x := x MOD (+0);"),
     DivisionByZero(5, 8, "MOD")},
    {"DivisionByNegatedBracketedZero", P("x : INT := 1;", "x := x / -(0);"),
     DivisionByZero(5, 8, "/")},
    // ... or a constant declared 0, alone or in brackets and under signs, in the program or in
    // a unit; the constant's name is told as declared.
    {"DivisionByZeroConstant", P("CONSTANT Zero : INT := 0; x : INT := 1;", "x := x / zero;"),
     DivisionByZeroConstant(5, 8, "/", "Zero")},
    {"ModByNegatedZeroConstantInBrackets",
     P("CONSTANT z : DINT := -0; x : DINT := 1;", "x := 1 +\n  x MOD -(z) * 3;"),
     DivisionByZeroConstant(6, 5, "MOD", "z")},
    {"DivisionByRealZeroConstant", P("CONSTANT z : LREAL := 0.0E3; r : LREAL;", "r := 1.0 / +z;"),
     DivisionByZeroConstant(5, 10, "/", "z")},
    {"DivisionByZeroConstantOfAUnit",
     Units("FUNCTION F : INT VAR_ARG d : INT; END_VAR VAR CONSTANT n : INT := 16#0; END_VAR\n"
           "RESULT := d / n; END_FUNCTION",
           "x : INT;", "x := F(1);"),
     DivisionByZeroConstant(2, 13, "/", "n")},
    // A unit that calls itself whatever its arguments: in the whole value, inside an expression,
    // as the left operand of OR (which always runs), a function block as a statement.
    {"FunctionCallsItselfAlways",
     Units("FUNCTION F : INT VAR_ARG d : INT; END_VAR RESULT := F(d + 1); END_FUNCTION", "x : INT;",
           "x := F(1);"),
     CallsItself(1, 53, "F")},
    {"FunctionCallsItselfInAnExpression",
     Units("FUNCTION F : INT VAR_ARG d : INT; END_VAR\nRESULT := 1 + f(d - 1) * 2; END_FUNCTION",
           "x : INT;", "x := F(1);"),
     CallsItself(2, 15, "F")},
    {"FunctionCallsItselfBeforeOr",
     Units("FUNCTION F : BOOL VAR_ARG d : INT; END_VAR RESULT := F(d - 1) OR d <= 0; END_FUNCTION",
           "x : BOOL;", "x := F(1);"),
     CallsItself(1, 54, "F")},
    {"FunctionBlockCallsItselfAlways",
     Units("FUNCTION_BLOCK B VAR n : INT := 0; END_VAR n := n + 1; B(); END_FUNCTION_BLOCK",
           "x : INT;", "B(); x := 1;"),
     CallsItself(1, 56, "B")},
    // ... or in a part of a statement that runs whenever the statement does: the first condition
    // of an IF, a WHILE's condition, a CASE's selector, a FOR's start and end values.
    {"FunctionCallsItselfInItsIfCondition",
     Recursive("BOOL", "IF F(d - 1) THEN RESULT := TRUE; END_IF;"), CallsItself(2, 4, "F")},
    {"FunctionCallsItselfInAWhileCondition",
     Recursive("BOOL", "WHILE d > 0 AND F(d - 1) DO d := d - 1; END_WHILE; RESULT := TRUE;"),
     CallsItself(2, 17, "F")},
    {"FunctionCallsItselfInACaseSelector",
     Recursive("INT", "CASE F(d - 1) OF 0: RESULT := 0; ELSE RESULT := d; END_CASE;"),
     CallsItself(2, 6, "F")},
    {"FunctionCallsItselfInAForEnd",
     Recursive("INT", "FOR i := 1 TO F(d - 1) DO RESULT := i; END_FOR;"), CallsItself(2, 15, "F")},
    {"FunctionCallsItselfInAForStart",
     Recursive("INT", "FOR i := F(d) TO 3 DO END_FOR; RESULT := i;"), CallsItself(2, 10, "F")},
    // A loop kept going by its constant that nothing leaves: also under an IF, with CONTINUE, in
    // a function, and in any letter case.
    {"WhileTrueThatNothingLeaves", P("x : INT;", "WHILE TRUE DO x := x + 1; END_WHILE;"),
     NeverEnds(5, 1, "WHILE", "TRUE")},
    {"WhileTrueUnderAnIfWithContinue",
     P("x : INT := 1;", "IF x > 0 THEN\n  while true do x := x + 1; CONTINUE; END_WHILE;\nEND_IF;"),
     NeverEnds(6, 3, "WHILE", "TRUE")},
    {"RepeatUntilFalseThatNothingLeaves",
     P("x : INT;", "REPEAT x := x + 1; UNTIL FALSE END_REPEAT;"),
     NeverEnds(5, 1, "REPEAT", "FALSE")},
    // The constant in brackets or under NOT is that constant all the same.
    {"WhileBracketedTrue", P("x : INT;", "WHILE ((TRUE)) DO x := x + 1; END_WHILE;"),
     NeverEnds(5, 1, "WHILE", "TRUE")},
    {"WhileNotFalse", P("x : INT;", "WHILE NOT (NOT (NOT FALSE)) DO x := x + 1; END_WHILE;"),
     NeverEnds(5, 1, "WHILE", "TRUE")},
    {"RepeatUntilNotTrue", P("x : INT;", "REPEAT x := x + 1; UNTIL (NOT TRUE) END_REPEAT;"),
     NeverEnds(5, 1, "REPEAT", "FALSE")},
    // A BREAK leaves only its own loop: one in a loop inside leaves the constant's loop going.
    {"WhileTrueLeftOnlyByAnInnerLoopsBreak",
     P("x : INT; i : INT;",
       "WHILE TRUE DO FOR i := 1 TO 3 DO IF i = 2 THEN BREAK; END_IF; END_FOR; END_WHILE;"),
     NeverEnds(5, 1, "WHILE", "TRUE")},
    {"RepeatUntilFalseLeftOnlyByAnInnerLoopsBreak",
     P("x : INT;", "REPEAT WHILE x < 3 DO x := x + 1; BREAK; END_WHILE; UNTIL FALSE END_REPEAT;"),
     NeverEnds(5, 1, "REPEAT", "FALSE")},
    {"WhileTrueInAFunction",
     Units("FUNCTION F : INT VAR_ARG d : INT; END_VAR\nWHILE TRUE DO d := d + 1; END_WHILE; "
           "RESULT := d; END_FUNCTION",
           "x : INT;", "x := F(1);"),
     NeverEnds(2, 1, "WHILE", "TRUE")},
    // Built-ins that the interpreter cannot run: the run fails at the call.
    {"GlobalWriteBuiltIn", P("x : LREAL := 1;", "zmSetGV(3, x);"),
     WarnAt(5, 1,
            "The function \"zmSetGV\" is not supported by the ST interpreter, so every run "
            "that reaches the call fails")},
    {"GlobalReadBuiltIn", P("x : LREAL;", "x := zmGetGV(3);"),
     WarnAt(5, 6,
            "The function \"zmGetGV\" is not supported by the ST interpreter, so every run "
            "that reaches the call fails")},
    {"RegisterReadBuiltIn", P("x : REAL;", "x := ZMGETREGREAL(1, 2, 3, 4);"),
     WarnAt(5, 6,
            "The function \"zmGetRegREAL\" is not supported by the ST interpreter, so "
            "every run that reaches the call fails")},
    {"RegisterWriteBuiltIn", P("x : USINT := 1;", "zmSetRegUSINT(1, 2, 3, 4, x);"),
     WarnAt(5, 1,
            "The function \"zmSetRegUSINT\" is not supported by the ST interpreter, so "
            "every run that reaches the call fails")},
    // A constant FOR end its control variable cannot hold is never reached: the variable wraps
    // round until the run's budget stops the loop.
    {"ForUpPastUSInt", P("q : USINT; n : INT;", "FOR q := 250 TO 300 DO n := n + 1; END_FOR;"),
     WarnAt(5, 21,
            "The FOR end value is out of the range of \"USINT\" (0..255), so the loop "
            "never reaches it and every run that reaches it is stopped by its budget")},
    {"ForDownPastUSInt", P("q : USINT; n : INT;", "FOR q := 5 DOWNTO -1 DO n := n + 1; END_FOR;"),
     WarnAt(5, 22,
            "The FOR end value is out of the range of \"USINT\" (0..255), so the loop "
            "never reaches it and every run that reaches it is stopped by its budget")},
    {"ForUpPastSInt", P("s : SINT; n : INT;", "FOR s := 0 TO 128 DO n := n + 1; END_FOR;"),
     WarnAt(5, 19,
            "The FOR end value is out of the range of \"SINT\" (-128..127), so the loop "
            "never reaches it and every run that reaches it is stopped by its budget")},
    {"ForDownPastSInt", P("s : SINT; n : INT;", "FOR s := 0 DOWNTO -129 DO n := n + 1; END_FOR;"),
     WarnAt(5, 24,
            "The FOR end value is out of the range of \"SINT\" (-128..127), so the loop "
            "never reaches it and every run that reaches it is stopped by its budget")},
    {"ForHexPastDInt", P("d : DINT; n : INT;", "FOR d := 0 TO 16#80000000 DO n := n + 1; END_FOR;"),
     WarnAt(5, 27,
            "The FOR end value is out of the range of \"DINT\" (-2147483648..2147483647), "
            "so the loop never reaches it and every run that reaches it is stopped by its "
            "budget")},
};

class ForeseenFailureTest : public ::testing::TestWithParam<ForeseenCase>
{
};

TEST_P(ForeseenFailureTest, BuildsWithAWarningAtItsPlace)
{
    const CompileResult result = Compile(GetParam().source);
    EXPECT_EQ(result.exitCode, 0) << result.console.toStdString();
    EXPECT_TRUE(result.codeExists);
    EXPECT_FALSE(result.console.contains("Error")) << result.console.toStdString();
    std::vector<std::string> warnings;
    for (const QByteArray& line : result.console.split('\n')) {
        if (line.startsWith("Warning"))
            warnings.push_back(line.toStdString());
    }
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), GetParam().warning), warnings.end())
        << result.console.toStdString();
    // The error file names its place as it does for any warning.
    const std::string& w = GetParam().warning;
    const std::size_t line = w.find("Line ") + 5;
    const std::size_t column = w.find("Column ") + 7;
    const QByteArray entry =
        "e:" + QByteArray::fromStdString(w.substr(line, w.find(',') - line)) + ',' +
        QByteArray::fromStdString(w.substr(column, w.find(':', column) - column));
    EXPECT_TRUE(result.err.contains(entry))
        << result.err.toStdString() << " " << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(St, ForeseenFailureTest, ::testing::ValuesIn(kForeseenFailures),
                         [](const ::testing::TestParamInfo<ForeseenCase>& info) {
                             return std::string(info.param.name);
                         });

struct WarningCase
{
    const char* name;
    QByteArray source;
    std::vector<std::string> warnings;
};

const WarningCase kWarnings[] = {
    // A whole-number initial value its type cannot hold starts the variable at the type's low
    // bits, as a store of the constant does.
    // The ends of each type are no such case.
    {"InitialValuesAtTheEndsOfTheirTypes",
     P("s : SINT := -128; t : SINT := 127; u : USINT := 255; i : INT := -32768; d : DINT := "
       "-2147483648; w : UDINT := 4294967295; k : LREAL;",
       "k := s + t + u + i + d + w;"),
     {}},
    {"InitialValuesPastTheirTypes",
     P("x : SINT := 200; y : SINT := -129; u : USINT := -1; i : INT := 16#FFFF; k : INT := 5;",
       "k := x + y + u + i;"),
     {"Warning: Line 3, Column 13: The constant 200 is out of the range of \"SINT\" (-128..127) "
      "and is stored as -56",
      "Warning: Line 3, Column 31: The constant -129 is out of the range of \"SINT\" (-128..127) "
      "and is stored as 127",
      "Warning: Line 3, Column 50: The constant -1 is out of the range of \"USINT\" (0..255) and "
      "is stored as 255",
      "Warning: Line 3, Column 64: The constant 65535 is out of the range of \"INT\" "
      "(-32768..32767) and is stored as -1"}},
    // OR, XOR and AND give their wider operand's type, and a SHL keeps its left operand's with
    // the bits shifted past it: a byte shifted up and combined with a byte loses them, wherever
    // the result goes (4 for 3 SHL 8 OR 4). Told at the operator, once the value is used.
    {"BitsCutToANarrowerType",
     P("Hi : USINT := 3; Lo : USINT := 4; W : UINT; D : DINT; B : BOOL; n : INT := 2;",
       "W := Hi SHL 8 OR Lo;\nD := (Hi SHL 8) XOR Lo;\nB := (Hi SHL 8 OR Lo) = 772;\n"
       "D := Hi SHL n OR Lo;"),
     {BitsCut(5, 15, "OR", "USINT", 16, 8, "UINT"), BitsCut(6, 17, "XOR", "USINT", 16, 8, "UINT"),
      BitsCut(7, 16, "OR", "USINT", 16, 8, "UINT"), BitsCut(8, 15, "OR", "INT", 32, 16, "UDINT")}},
    // A store into a variable no wider than the result cuts it alike; a sum is a DINT; a mask
    // within the type, a SHR and a count past 31 leave no bit beyond it.
    {"BitsKeptNextToTheCutOnes",
     P("Hi : USINT := 3; Lo : USINT := 4; W : UINT; D : DINT;",
       "W := Hi; W := W SHL 8 OR Lo; Lo := Hi SHL 8 OR Lo;\nD := Hi SHL 8 + Lo;\n"
       "D := W SHL 4 AND 16#FF; D := Hi SHR 1 OR Lo; D := Hi SHL 40 OR Lo;"),
     {}},
    {"UnusedUnitsAndVariables",
     Units("FUNCTION F : INT VAR_ARG a : INT; END_VAR END_FUNCTION\n"
           "FUNCTION_BLOCK FB VAR x : INT; END_VAR x := 1; END_FUNCTION_BLOCK",
           "", ""),
     {"Warning: Line 1, Column 26: The variable \"a\" is declared but never used in \"F\"",
      "Warning: Line 1, Column 43: Return value of function \"F\" might be undefined",
      "Warning: Line 1, Column 10: The function \"F\" is declared but never used",
      "Warning: Line 2, Column 16: The function_block \"FB\" is declared but never used"}},
    {"ReadBeforeAssigned",
     P("x : INT; y : INT;", "y := x;"),
     {"Warning: Line 5, Column 7: The variable \"x\" might not have been initialized",
      "Warning: Line 3, Column 1: The variable \"x\" might not have been initialized in \"P\""}},
    {"NeverUsed",
     P("x : INT; i : INT;", "i := 1;"),
     {"Warning: Line 3, Column 1: The variable \"x\" is declared but never used in \"P\""}},
    {"InputsCountAsInitialized",
     "PROGRAM P VAR_INPUT i : INT; END_VAR VAR o : INT; END_VAR "
     "o := i; END_PROGRAM",
     {}},
    {"TextAfterEndProgram",
     P("x : INT;", "x := 1;") + "junk",
     {"Warning: Line 6, Column 1: An unexpected data after \"END_PROGRAM\""}},
    {"BuiltInsNeverWarn", P("x : INT;", "x := 1;"), {}},
    // Beside the constants the build warns of: a 0 that is no divisor, a divisor near 0, one that
    // is 0 only once computed, a real too small to tell from 0 and the largest LREAL.
    // A whole-number constant stored into a type that cannot hold it: what the variable holds
    // is told (the type's low bits, as the interpreter stores it); one at the type's ends, one
    // computed and one into a real are no such case.
    {"ConstantsPastTheirTypes",
     P("i : INT; d : DINT; u : USINT; s : SINT; r : REAL;",
       "i := 32768; i := -32769;\nd := 16#FFFFFFFF; u := -1; s := 2#11111111;\n"
       "i := -32768; i := 32767; d := -2147483648; i := 32768 - 1; r := 4294967295;\n"
       "u := s; s := u; i := d; d := i; r := r;"),
     {"Warning: Line 5, Column 6: The constant 32768 is out of the range of \"INT\" "
      "(-32768..32767) and is stored as -32768",
      "Warning: Line 5, Column 18: The constant -32769 is out of the range of \"INT\" "
      "(-32768..32767) and is stored as 32767",
      "Warning: Line 6, Column 6: The constant 4294967295 is out of the range of \"DINT\" "
      "(-2147483648..2147483647) and is stored as -1",
      "Warning: Line 6, Column 24: The constant -1 is out of the range of \"USINT\" (0..255) and "
      "is stored as 255",
      "Warning: Line 6, Column 33: The constant 255 is out of the range of \"SINT\" (-128..127) "
      "and is stored as -1"}},
    // A real constant is cut toward zero first: one whose whole part the type cannot hold is
    // told with what the variable holds (one past the 64-bit range holds the least 64-bit
    // value's low bits); a fraction inside the range is no such case.
    {"RealConstantsPastTheirTypes",
     P("i : INT; u : USINT; d : DINT;",
       "i := 70000.0; u := -1.5;\nd := 1.0E30; i := 2.5; i := -32768.9; u := 255.99;"),
     {"Warning: Line 5, Column 6: The constant 70000.0 is out of the range of \"INT\" "
      "(-32768..32767) and is stored as 4464",
      "Warning: Line 5, Column 20: The constant -1.5 is out of the range of \"USINT\" (0..255) "
      "and is stored as 255",
      "Warning: Line 6, Column 6: The constant 1.0E30 is out of the range of \"DINT\" "
      "(-2147483648..2147483647) and is stored as 0"}},
    // A named number constant is told as its value would be, by the name it was declared with,
    // whatever its own type: a REAL one holds the float nearest its value, so 2147483647.0 is
    // 2147483648 in it. One its target holds, negated into range or in a real is no such case.
    {"NamedConstantsPastTheirTypes",
     P("i : INT; u : USINT; d : DINT; w : UINT; ud : UDINT; s : SINT; r0 : REAL;\n"
       "CONSTANT Big : LREAL := 70000.0; CONSTANT r : REAL := -1.5; CONSTANT huge : LREAL := "
       "1.0E30; CONSTANT k : DINT := 70000; CONSTANT m : SINT := -1; CONSTANT top : UDINT := "
       "4294967295; CONSTANT f : REAL := 2147483647.0; CONSTANT h : DINT := 16#FFFF; CONSTANT "
       "half : REAL := 2.5; CONSTANT five : INT := 5;",
       "i := big; u := r; d := huge;\nw := k; ud := m; s := top;\ni := -k; d := f; i := h;\n"
       "i := half; s := five; ud := -m; d := k; r0 := top; r0 := f;"),
     {"Warning: Line 6, Column 6: The constant \"Big\" is out of the range of \"INT\" "
      "(-32768..32767) and is stored as 4464",
      "Warning: Line 6, Column 16: The constant \"r\" is out of the range of \"USINT\" (0..255) "
      "and is stored as 255",
      "Warning: Line 6, Column 24: The constant \"huge\" is out of the range of \"DINT\" "
      "(-2147483648..2147483647) and is stored as 0",
      "Warning: Line 7, Column 6: The constant \"k\" is out of the range of \"UINT\" "
      "(0..65535) and is stored as 4464",
      "Warning: Line 7, Column 15: The constant \"m\" is out of the range of \"UDINT\" "
      "(0..4294967295) and is stored as 4294967295",
      "Warning: Line 7, Column 23: The constant \"top\" is out of the range of \"SINT\" "
      "(-128..127) and is stored as -1",
      "Warning: Line 8, Column 6: The constant -\"k\" is out of the range of \"INT\" "
      "(-32768..32767) and is stored as -4464",
      "Warning: Line 8, Column 15: The constant \"f\" is out of the range of \"DINT\" "
      "(-2147483648..2147483647) and is stored as -2147483648",
      "Warning: Line 8, Column 23: The constant \"h\" is out of the range of \"INT\" "
      "(-32768..32767) and is stored as -1"}},
    // A unit's own constant stored into its result.
    {"NamedConstantPastAUnitsResult",
     Units("FUNCTION F : INT VAR CONSTANT c : LREAL := 1.0E10; END_VAR RESULT := c; END_FUNCTION",
           "i : INT;", "i := F();"),
     {"Warning: Line 1, Column 70: The constant \"c\" is out of the range of \"INT\" "
      "(-32768..32767) and is stored as -7168"}},
    // Units that call themselves only in a case, after an EXIT that may end them first, or in
    // the right operand of OR, which a TRUE left one skips.
    {"UnitsCallingThemselvesInACaseBuild",
     Units("FUNCTION F : INT VAR_ARG d : INT; END_VAR IF d <= 0 THEN RESULT := 0; ELSE RESULT := "
           "F(d - 1) + 1; END_IF; END_FUNCTION\n"
           "FUNCTION G : INT VAR_ARG d : INT; END_VAR IF d <= 0 THEN RESULT := 0; EXIT; END_IF; "
           "RESULT := G(d - 1) + 1; END_FUNCTION\n"
           "FUNCTION H : BOOL VAR_ARG d : INT; END_VAR RESULT := d <= 0 OR H(d - 1); END_FUNCTION",
           "x : INT; b : BOOL;", "x := F(3) + G(3); b := H(3);"),
     {}},
    // Calls in the parts a run of their statement may pass over: an ELSIF's condition, a loop's
    // body, a CASE's branch, REPEAT's body (which a BREAK or CONTINUE may cut short).
    {"UnitsCallingThemselvesInSkippablePartsBuild",
     Units("FUNCTION F : BOOL VAR_ARG d : INT; END_VAR IF d <= 0 THEN RESULT := TRUE; ELSIF "
           "F(d - 1) THEN RESULT := FALSE; END_IF; END_FUNCTION\n"
           "FUNCTION G : INT VAR_ARG d : INT; END_VAR VAR i : INT; END_VAR WHILE d > 0 DO "
           "RESULT := G(d - 1); d := 0; END_WHILE; FOR i := 2 TO d DO RESULT := G(0); END_FOR; "
           "CASE d OF 1: RESULT := G(0); END_CASE; END_FUNCTION\n"
           "FUNCTION H : INT VAR_ARG d : INT; END_VAR REPEAT IF d <= 0 THEN BREAK; END_IF; "
           "RESULT := H(d - 1); d := 0; UNTIL TRUE END_REPEAT; END_FUNCTION",
           "b : BOOL; x : INT;", "b := F(3); x := G(3) + H(3);"),
     {}},
    // Loops whose condition is no constant, or the constant that ends them, or that a BREAK
    // leaves; divisors that are constants other than 0 or no constant at all.
    {"LoopsAndDivisorsNextToTheWarnedOfOnes",
     P("x : INT := 1; r : REAL := 1.0;",
       "WHILE NOT TRUE DO x := 2; END_WHILE; WHILE (TRUE) DO BREAK; END_WHILE;\n"
       "REPEAT x := 3; UNTIL NOT FALSE END_REPEAT; WHILE (x < 0) DO x := 1; END_WHILE;\n"
       "x := x / (1) + x / -(2) + x / (x) + x / NOT 0 + x / (0 + 1); r := r / -0.5;\n"
       "WHILE TRUE DO WHILE x < 3 DO x := x + 1; END_WHILE; BREAK; END_WHILE;\n"
       "WHILE x < 9 DO WHILE TRUE DO BREAK; END_WHILE; x := x + 1; END_WHILE;"),
     {}},
    {"ConstantsNextToTheWarnedOfOnes",
     P("x : LREAL; i : INT := 1;",
       "x := 0 / 7 + 1 / 0.01 + 2 / 0 ** 0 + i / (i - 1) + 1.0E-400 + 1.7976931348623157E308;"),
     {}},
    // Constants that are no divisor of 0: declared otherwise, the dividend, one operand of the
    // divisor; and a variable declared 0, which the program may change.
    {"NamedConstantsNextToTheWarnedOfOnes",
     P("CONSTANT z : INT := 0; CONSTANT k : INT := 2; v : INT := 0; x : INT := 1;",
       "x := x / k + z / x + x / (z + 1) + x MOD (k - z) + x / v; v := 1;"),
     {}},
    // A real constant past the largest LREAL is an LREAL (its size alone decides), which a run
    // computes as an infinity: told at the constant, as an operand and as an initial value.
    {"RealConstantsPastTheLargestLReal",
     P("x : LREAL; y : LREAL := 1.0E999; z : LREAL := -1.0E400;", "x := 1.0 + 2.0E308;\n"
                                                                  "x := -1.0E999 + y + z;"),
     {PastLReal(3, 25, "1.0E999"), PastLReal(3, 48, "-1.0E400"), PastLReal(5, 12, "2.0E308"),
      PastLReal(6, 7, "1.0E999")}},
    // A name longer than the 254 bytes of UTF-8 the runtime's interpreter reads builds (names
    // have no bound of their own), told once at its first place: the runtime refuses the code.
    // The longest name it reads is no such case.
    {"NamesLongerThanTheRuntimeReads",
     Program(QByteArray(255, 'a') + " : INT; " + Repeated("ж", 128) + " : INT; " +
                 QByteArray(254, 'b') + " : INT;",
             QByteArray(255, 'A') + " := 1; " + Repeated("Ж", 128) + " := 2;\n" +
                 QByteArray(254, 'b') + " := " + QByteArray(255, 'a') + ";"),
     {LongName(3, 1, "aaaaaaaaaaaaaaaa", 255), LongName(3, 264, "жжжжжжжжжжжжжжжж", 256)}},
};

class WarningTest : public ::testing::TestWithParam<WarningCase>
{
};

TEST_P(WarningTest, WarnsAndStillBuilds)
{
    const CompileResult result = Compile(GetParam().source);
    EXPECT_EQ(result.exitCode, 0) << result.console.toStdString();
    EXPECT_TRUE(result.codeExists);
    std::vector<std::string> warnings;
    for (const QByteArray& line : result.console.split('\n')) {
        if (line.startsWith("Warning"))
            warnings.push_back(line.toStdString());
    }
    EXPECT_EQ(warnings,
              std::vector<std::string>(GetParam().warnings.begin(), GetParam().warnings.end()));
    // One error-file entry per warning, nothing else.
    EXPECT_EQ(result.err.count("e:"), int(GetParam().warnings.size()));
}

INSTANTIATE_TEST_SUITE_P(St, WarningTest, ::testing::ValuesIn(kWarnings),
                         [](const ::testing::TestParamInfo<WarningCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
