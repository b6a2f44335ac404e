// Running instructions: operators, moves, jumps, calls, built-ins and the exchange with the host.

#include "tests/zm_st_intrpr/zm_st_intrpr_test_support.h"

#include <QThread>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace zm_st_intrpr_test;

namespace {

// One row of the table: a program built from declarations and body, with the code that its run
// must return.
struct RunCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    QByteArray declarations; // besides the output "r VO LREAL 0"
    QByteArray body;
    // Compared with what Execute returns, not with what Load does. A program with an unknown label
    // still loads with 0 and gives 22 only when it runs.
    Zm::uint32_t code;
    // Rows with a code other than 0 leave it unchecked. The 32-bit results are exact as doubles,
    // so the sign and the wrapping can be read straight from it.
    double r; // the value of r after the run, when it succeeds
};

// Marks a row that expects a NaN result. NaN is unequal even to itself, so the test has to
// recognise it with isnan instead of comparing.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// In a two-operand instruction the first operand is the left one, and the second is both the right
// one and the place of the result: with -2 in #A0, DIV 7 #A0 computes 7 / -2 = -3. For the
// wrapping rows, 65535 * 65535 = 4294836225, less 4294967296, is -131071. Beside a UDINT, -2 is
// read as 4294967294, so 7 divided by it is 0. A divisor of 4294967296 has 32 low bits of zero and
// counts as a division by zero.
const RunCase kRunCases[] = {
    // Arithmetic: integers wrap at 32 bits, a real operand makes the result LREAL.
    {"AddWrapsDInt", "", "MOV 2147483647 #A0 ADD 1 #A0 MOV #A0 @r", 0, -2147483648.0},
    // With a UDINT operand the 32 bits are read as unsigned (UDINT).
    {"AddOfUDInt", "", "MOV 1 #A0 ADD 4000000000 #A0 MOV #A0 @r", 0, 4000000001.0},
    {"DivOfUDInt", "u V UDINT 4000000000", "MOV 1000 #A0 DIV @u #A0 MOV #A0 @r", 0, 4000000},
    {"ModOfUDInt", "u V UDINT 4000000003", "MOV 10 #A0 MOD @u #A0 MOV #A0 @r", 0, 3},
    {"UDIntByANegativeDInt", "u V UDINT 7", "MOV -2 #A0 DIV @u #A0 MOV #A0 @r", 0, 0},
    {"UDIntWrapsUnsigned", "u V UDINT 4294967295", "MOV 2 #A0 ADD @u #A0 MOV #A0 @r", 0, 1},
    // Two USINTs or UINTs compute as DINTs, wrapping at 32 bits.
    {"ProductOfUIntsWrapsAsADInt", "w V UINT 65535", "MOV @w #A0 MUL @w #A0 MOV #A0 @r", 0,
     -131071},
    {"DifferenceOfUSIntsIsNegative", "a V USINT 3 b V USINT 5", "MOV @b #A0 SUB @a #A0 MOV #A0 @r",
     0, -2},
    {"UIntBesideASignedIntIsSigned", "w V UINT 3 i V INT -5", "MOV @i #A0 ADD @w #A0 MOV #A0 @r", 0,
     -2},
    {"UDIntDivByZero", "u V UDINT 4000000000", "MOV 0 #A0 DIV @u #A0", 15, 0},
    {"AddOfRealAndInt", "", "MOV 1.5 #A0 ADD 200 #A0 MOV #A0 @r", 0, 201.5},
    {"SubPopsTheLeftOperand", "", "MOV 10 $PUSH MOV 3 #A0 SUB $POP #A0 MOV #A0 @r", 0, 7},
    {"DivTruncates", "", "MOV -2 #A0 DIV 7 #A0 MOV #A0 @r", 0, -3},
    {"ModHasTheSignOfTheDividend", "", "MOV 2 #A0 MOD -7 #A0 MOV #A0 @r", 0, -1},
    {"DivByZero", "", "MOV 0 #A0 DIV 7 #A0", 15, 0},
    {"DivByWholeMultipleOf2To32", "", "MOV 4294967296 #A0 DIV 7 #A0", 15, 0},
    {"ModOfReal", "", "MOV 2.0 #A0 MOD 7 #A0", 45, 0},
    {"ArithmeticOfNil", "", "ADD 1 #NIL", 27, 0},
    {"ArithmeticIntoANumber", "", "ADD 1 2", 44, 0},
    // Comparisons, boolean and bit operators.
    {"BoolEqualsInt", "b V BOOL 1", "MOV @b #A0 EQ 1 #A0 MOV #A0 @r", 0, 1},
    {"NaNIsNotLess", "", "MOV -1 $PUSH EXEC SQRT MOV #A0 #R0 MOV 1 #A0 LT #R0 #A0 MOV #A0 @r", 0,
     0},
    {"NaNDiffersFromItself", "",
     "MOV -1 $PUSH EXEC SQRT MOV #A0 #R0 MOV #A0 #R1 NE #R1 #R0 MOV #R0 @r", 0, 1},
    {"OrOfALiteral", "b V BOOL 1", "MOV @b #A0 OR 1 #A0", 47, 0},
    {"AndOfBools", "t V BOOL 1 f V BOOL 0", "MOV @f #A0 AND @t #A0 MOV #A0 @r", 0, 0},
    {"BandTakesTheWiderType", "i V INT -1 u V USINT 255", "MOV @u #A0 BAND @i #A0 MOV #A0 @r", 0,
     255},
    {"BorOfBools", "t V BOOL 1", "MOV @t #A0 BOR @t #A0", 50, 0},
    {"BxorOfSInt", "", "MOV 127 #A0 BXOR -1 #A0 MOV #A0 @r", 0, -128},
    {"ShrKeepsTheSign", "d V DINT -8", "MOV 1 #A0 SHR @d #A0 MOV #A0 @r", 0, -4},
    {"ShrOfUDInt", "", "MOV 1 #A0 SHR 4294967288 #A0 MOV #A0 @r", 0, 2147483644},
    {"ShiftBy33LeavesNothing", "", "MOV 33 #A0 SHR 4294967288 #A0 MOV #A0 @r", 0, 0},
    {"ShiftBy32LeavesNothing", "", "MOV 32 #A0 SHL 5 #A0 MOV #A0 @r", 0, 0},
    {"ShrBy32LeavesTheSign", "d V DINT -8", "MOV 32 #A0 SHR @d #A0 MOV #A0 @r", 0, -1},
    {"ShiftByANegativeCountLeavesNothing", "", "MOV -1 #A0 SHL 5 #A0 MOV #A0 @r", 0, 0},
    {"RolOfSIntStaysInItsBits", "s V SINT -128", "MOV 1 #A0 ROL @s #A0 MOV #A0 @r", 0, 1},
    {"ShlIsNotWrappedToTheType", "", "MOV 2 #A0 SHL 100 #A0 MOV #A0 @r", 0, 400},
    {"RolOfUDInt", "", "MOV 1 #A0 ROL 2147483649 #A0 MOV #A0 @r", 0, 3},
    {"RorOfUDInt", "u V UDINT 1", "MOV 1 #A0 ROR @u #A0 MOV #A0 @r", 0, 2147483648.0},
    {"RorOfDInt", "d V DINT -2", "MOV 1 #A0 ROR @d #A0 MOV #A0 @r", 0, 2147483647},
    {"ShiftOfReal", "", "MOV 1 #A0 SHL 1.5 #A0", 55, 0},
    {"Pow", "", "MOV 10 #A0 POW 2 #A0 MOV #A0 @r", 0, 1024},
    // One-operand instructions.
    {"NotOfInt", "", "MOV 1 #A0 NOT #A0", 48, 0},
    {"BnotOfReal", "", "MOV 1.5 #A0 BNOT #A0", 53, 0},
    {"BnotOfSInt", "", "MOV 5 #A0 BNOT #A0 MOV #A0 @r", 0, -6},
    {"BnotOfUSInt", "u V USINT 5", "MOV @u #A0 BNOT #A0 MOV #A0 @r", 0, 250},
    {"NgNegates", "", "MOV 5 #A0 NG #A0 MOV #A0 @r", 0, -5},
    {"TstOfAFraction", "", "MOV 0.5 #A0 TST #A0 JMPT L1 MOV 1 #A0 MOV #A0 @r L1:", 0, 0},
    {"TstOfANumber", "", "TST 1", 59, 0},
    // Moves.
    {"MoveFromNil", "", "MOV #NIL #A0", 27, 0},
    {"MoveToNil", "", "MOV 4 #NIL MOV 3 #A0 MOV #A0 @r", 0, 3},
    {"PopFromEmptyStack", "", "MOV $POP #A0", 11, 0},
    {"MoveToANumber", "", "MOV 1 2", 43, 0},
    {"MoveFromPush", "", "MOV $PUSH #A0", 43, 0},
    {"UnknownVariable", "", "MOV @nothing #A0", 23, 0},
    {"StoreWrapsToTheType", "s V SINT 0", "MOV 300 #A0 MOV #A0 @s MOV @s #A0 MOV #A0 @r", 0, 44},
    {"BoolDeclaredWithFive", "b V BOOL 5", "MOV @b #A0 MOV #A0 @r", 0, 1},
    // Stored clamped, then read as the nearest single-precision number.
    {"RealIsClamped", "f V REAL 0", "MOV 1.0E39 #A0 MOV #A0 @f MOV @f #A0 MOV #A0 @r", 0,
     3.4028234663852886e+38},
    {"FirstTickIsZero", "", "MOV *TICK #A0 MOV #A0 @r", 0, 0},
    // Literals.
    {"HexLiteral", "", "MOV 16#ff #A0 MOV #A0 @r", 0, 255},
    {"NegativeBinaryLiteral", "", "MOV -2#101 #A0 MOV #A0 @r", 0, -5},
    {"SixteenHexF", "", "MOV 16#FFFFFFFFFFFFFFFF #A0 MOV #A0 @r", 0, -1},
    {"ExponentWithPlus", "", "MOV 1.5E+3 #A0 MOV #A0 @r", 0, 1500},
    {"NegativeExponent", "", "MOV 1.5e-3 #A0 MOV #A0 @r", 0, 0.0015},
    {"DanglingExponent", "", "MOV 2.5E #A0 MOV #A0 @r", 0, 2.5},
    {"PointWithoutFraction", "", "MOV 5. #A0 MOV #A0 @r", 0, 5},
    // Jumps and the main body.
    {"BodyInMain", "", "BODY", 14, 0},
    {"NameWhereAnInstructionBelongs", "", "x", 14, 0},
    {"JumpToAMnemonic", "", "JMP MAIN", 60, 0},
    {"CallOfMain", "", "CAL MAIN", 21, 0},
    {"JumpToAnUnknownLabel", "", "JMP nowhere", 22, 0},
    {"LabelsAreCaseSensitive", "", "JMP l1 L1:", 22, 0},
    {"RetInTheMiddle", "", "MOV 1 #A0 MOV #A0 @r RET MOV 2 #A0 MOV #A0 @r", 0, 1},
    // Built-in functions.
    {"SqrtInLowerCase", "", "MOV 16 $PUSH EXEC sqrt MOV #A0 @r", 0, 4},
    {"PowTakesTheBaseFirst", "", "MOV 2 $PUSH MOV 10 $PUSH EXEC POW MOV #A0 @r", 0, 1024},
    {"Ceil", "", "MOV 2.1 $PUSH EXEC CEIL MOV #A0 @r", 0, 3},
    {"Floor", "", "MOV -2.1 $PUSH EXEC FLOOR MOV #A0 @r", 0, -3},
    {"RoundHalfAwayFromZero", "", "MOV -2.5 $PUSH EXEC ROUND MOV #A0 @r", 0, -3},
    {"CeilOutOfRange", "", "MOV 3000000000.0 $PUSH EXEC CEIL MOV #A0 @r", 0, -2147483648.0},
    {"RoundIsNotLimited", "", "MOV 3000000000.0 $PUSH EXEC ROUND MOV #A0 @r", 0, 3e9},
    {"SqrtOfNegative", "", "MOV -1 $PUSH EXEC SQRT MOV #A0 @r", 0, kNaN},
    {"LnOfZero", "", "MOV 0 $PUSH EXEC LN MOV #A0 @r", 0, -INFINITY},
    {"UnknownBuiltIn", "", "MOV 1 $PUSH EXEC nothing", 13, 0},
    {"BuiltInWithoutItsArguments", "", "MOV 1 $PUSH EXEC POW", 11, 0},
};

class RunCode : public testing::TestWithParam<RunCase>
{
};

// Each row gets an interpreter and a host of its own, so neither variables nor outputs pass from
// one case to the next.
TEST_P(RunCode, ReturnsTheRunResult)
{
    // Stops before the first use of the interpreter when the plugin is not there, and shows the
    // dynamic loader's own reason.
    ASSERT_TRUE(Plugin::Instance().Loaded()) << dlerror();
    const RunCase& c = GetParam();
    // Every program has this output, whose type LREAL holds the results of all the narrower types
    // without changing them.
    QByteArray declarations = "r VO LREAL 0";
    if (!c.declarations.isEmpty())
        declarations += ' ' + c.declarations;
    Interpreter interpreter;
    // Also for the rows that expect an error, the load has to succeed: all the codes in the table
    // are reported by the run.
    ASSERT_EQ(interpreter.Load(Program(declarations, c.body)), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), c.code);
    if (c.code == 0) {
        // Both sides must be NaN here, as EXPECT_DOUBLE_EQ fails for two NaN values.
        if (std::isnan(c.r))
            EXPECT_TRUE(std::isnan(host.Value("r")));
        else
            EXPECT_DOUBLE_EQ(host.Value("r"), c.r);
    } else {
        EXPECT_TRUE(host.outputs.isEmpty()) << "a failed run writes no outputs";
    }
}

// Names each test after its row instead of its index, so a failure points at the row and inserting
// rows does not rename the others.
INSTANTIATE_TEST_SUITE_P(St, RunCode, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

// Three small functions cover the three rules, then two programs that load but fail when they run
// show the limits of what a function may see and declare.
TEST(StInterpreterRun, LocalVariablesAndCalls)
{
    // A function starts every call from its declared values, sees only its own variables and
    // returns behind its name; a recursive call has a set of its own.
    const QByteArray functions =
        "Count: c V INT 5 BODY: MOV @c #A0 ADD 1 #A0 MOV #A0 @c MOV @c #A0 RET "
        "Global: BODY: MOV @r #A0 RET "
        "Down: n VA INT 0 BODY: MOV $POP #A0 MOV #A0 @n MOV @n #A0 TST #A0 JMPF Done "
        "MOV 1 #A0 SUB @n #A0 MOV #A0 $PUSH CAL Down ADD @n #A0 RET Done: MOV 0 #A0 RET";
    Interpreter interpreter;
    // Count is called twice to show that its c does not survive: both calls give 5 + 1 = 6, where
    // a kept c would make the second 7. Down takes its argument from the stack into its own n,
    // calls itself with n - 1 and adds n to the result, so each level needs its n unchanged after
    // the inner call.
    ASSERT_EQ(interpreter.Load(Program("a VO INT 0 b VO INT 0 s VO INT 0",
                                       "CAL Count MOV #A0 @a CAL Count MOV #A0 @b "
                                       "MOV 4 #A0 MOV #A0 $PUSH CAL Down MOV #A0 @s",
                                       functions)),
              0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("a"), 6);
    EXPECT_EQ(host.Value("b"), 6);
    // Down(0) jumps to Done and gives 0; the levels above it add 1, 2, 3 and 4 on the way back,
    // which makes 10.
    EXPECT_EQ(host.Value("s"), 4 + 3 + 2 + 1);

    // Global reads r, which the program declares and the function does not. It is refused with 23,
    // the same code as for a name declared nowhere.
    ASSERT_EQ(interpreter.Load(Program("r VO INT 0", "CAL Global", functions)), 0u);
    EXPECT_EQ(interpreter->Execute(&host), 23u);
    // An output declared inside a function passes the load and is refused with 30 when the
    // function is called.
    ASSERT_EQ(interpreter.Load(Program("r VO INT 0", "CAL Bad", "Bad: x VO INT 0 BODY: RET")), 0u);
    EXPECT_EQ(interpreter->Execute(&host), 30u);
}

// Calls as deep as a run may go (4000, the last one Depth(0)) nest in the interpreter's own
// frames, not on the machine stack.
TEST(StInterpreterRun, DeepRecursionDoesNotExhaustTheMachineStack)
{
    // Depth adds 1 at each level above the last. Arguments 3999 down to 0 make 4000 calls, and the
    // result 3999 shows that every one of them returned.
    const QByteArray code =
        Compile("FUNCTION Depth : DINT VAR_ARG n : DINT; END_VAR\n"
                "IF n <= 0 THEN RESULT := 0; ELSE RESULT := Depth(n - 1) + 1; END_IF;\n"
                "END_FUNCTION\n"
                "PROGRAM P VAR_OUTPUT d : DINT; END_VAR d := Depth(3999); END_PROGRAM\n");
    // Without compiled code there would be nothing to load, so a failed compilation ends the test
    // here.
    ASSERT_FALSE(code.isEmpty());
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(code), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("d"), 3999);
}

// The subtraction makes the order visible. A sum would come out the same with the values taken
// back in any order, but here each n * 3 must meet the result of its own inner call.
TEST(StInterpreterRun, ValuesPiledUpByRecursionComeBackInOrder)
{
    // Each level leaves its n on the value stack across the call below it, so the stack grows
    // to thousands of values and is taken down again; the second run reuses its places.
    const QByteArray code =
        Compile("FUNCTION Sum : DINT VAR_ARG n : DINT; END_VAR\n"
                "IF n <= 0 THEN RESULT := 0; ELSE RESULT := n * 3 - Sum(n - 1); END_IF;\n"
                "END_FUNCTION\n"
                "PROGRAM P VAR_OUTPUT s : DINT; END_VAR s := Sum(3999); END_PROGRAM\n");
    ASSERT_FALSE(code.isEmpty());
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(code), 0u);
    // 3 * (3999 - 3998 + 3997 - ... + 1): the order of the values taken back matters.
    for (int run = 0; run < 2; ++run) {
        // A new host for each run, so the second result cannot be one left over from the first.
        // The interpreter is kept on purpose.
        TestHost host;
        EXPECT_EQ(interpreter->Execute(&host), 0u) << run;
        // Small cases show the pattern: Sum(1) = 3, Sum(2) = 6 - 3 = 3, Sum(3) = 9 - 3 = 6. For an
        // odd n it is 3 * (n + 1) / 2, which is 6000 for 3999.
        EXPECT_EQ(host.Value("s"), 3 * 2000) << run;
    }
}

// Reads the counter on two runs of one loaded program with a known pause between them, then again
// after the program itself has written to the counter.
TEST(StInterpreterRun, TickCountsMilliseconds)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(Program("t VO UDINT 0", "MOV *TICK #A0 MOV #A0 @t")), 0u);
    TestHost host;
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.Value("t"), 0);
    // The bounds below are wide on purpose: 90 allows for coarse clocks and 1000 for a slow
    // machine. A counter in another unit would still fall outside, as 100 ms are 100000
    // microseconds.
    QThread::msleep(100);
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_GE(host.Value("t"), 90);
    EXPECT_LE(host.Value("t"), 1000);
    // The program may also write the counter. The value read right after storing 0 must be near 0,
    // with 50 ms of leeway for a busy machine.
    ASSERT_EQ(interpreter.Load(Program("t VO UDINT 0", "MOV 0 *TICK MOV *TICK #A0 MOV #A0 @t")),
              0u);
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_LE(host.Value("t"), 50);
}

// ---- Exchange with the host -----------------------------------------------------------------

TEST(StInterpreterHost, ProgramWithoutEntriesDoesNotCallTheHost)
{
    // x is a plain variable, neither input nor output, so there is nothing to exchange even though
    // the run changes it.
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(Program("x V INT 1", "MOV 2 #A0 MOV #A0 @x")), 0u);
    TestHost host;
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.inputCalls + host.outputCalls, 0);
}

TEST(StInterpreterHost, InputsAreConvertedWhenRead)
{
    Interpreter interpreter;
    // The input is declared as In, read as @in and supplied by the host as IN, so the case of a
    // variable's name does not matter, unlike that of a label.
    ASSERT_EQ(interpreter.Load(Program("In VI INT 0 r VO LREAL 0", "MOV @in #A0 MOV #A0 @r")), 0u);
    TestHost host;
    host.inputs.insert("IN", 3.7);
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    // 3.7 loses its fraction on the way into the INT variable. The output is LREAL, so the cut
    // cannot have happened when the result was stored.
    EXPECT_EQ(host.Value("r"), 3);
}

// Two runs of one program with the same host: the first takes the branch that stores o, the second
// jumps over it. The counts and values in the host therefore build up over both.
TEST(StInterpreterHost, OutputsTellWhetherTheRunWroteThem)
{
    Interpreter interpreter;
    // With go at 0, JMPF leaves for L1 and skips the store of 7. The part for c and k stands
    // before the branch, so it runs both times.
    ASSERT_EQ(interpreter.Load(Program("go VI BOOL 0 o VO INT 0 c V INT 5 k VO INT 0",
                                       "MOV @c #A0 ADD 1 #A0 MOV #A0 @c MOV @c #A0 MOV #A0 @k "
                                       "MOV @go #A0 TST #A0 JMPF L1 MOV 7 #A0 MOV #A0 @o L1:")),
              0u);
    TestHost host;
    host.inputs.insert("GO", 1);
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(host.outputs["O"].value, 7);
    EXPECT_TRUE(host.outputs["O"].written);
    // Only the input changes. The program is not loaded again, since a reload would not show
    // whether an output keeps its value between runs.
    host.inputs.insert("GO", 0);
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    // The output still holds the 7 of the run before; the written flag alone tells the host that
    // this run did not store it.
    EXPECT_EQ(host.outputs["O"].value, 7);
    EXPECT_FALSE(host.outputs["O"].written);
    // The host is called for the output in both runs, also in the one that did not write it.
    EXPECT_EQ(host.outputs["O"].calls, 2);
    // A plain variable starts every run from its declared value.
    EXPECT_EQ(host.Value("k"), 6);
}

// The numbers are what the host is given to tell the types apart, so they are part of the
// interface and must not be renumbered. The body is empty: outputs reach the host with their type
// even when no instruction touches them.
TEST(StInterpreterHost, OutputsCarryTheirDataType)
{
    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(Program("a VO BOOL 0 b VO SINT 0 c VO USINT 0 d VO INT 0 "
                                       "e VO UINT 0 f VO DINT 0 g VO UDINT 0 h VO REAL 0 "
                                       "i VO LREAL 0",
                                       "")),
              0u);
    TestHost host;
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    // The keys are in upper case although the program declares its names in lower case, because
    // that is how the host receives them.
    const std::pair<const char*, int> expected[] = {
        {"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}, {"F", 6}, {"G", 7}, {"H", 10}, {"I", 11}};
    for (const auto& [name, dimension] : expected)
        EXPECT_EQ(host.outputs[name].dimension, dimension) << name;
}

} // namespace

// A whole-number constant stored into a type that cannot hold it: the build's warning says what
// the variable holds, and the run stores exactly that, the type's low bits of the constant. So
// it is of the same constant declared by a name, of a type that holds it, and stored by its name.
TEST(StInterpreterRun, AConstantPastItsTypeHoldsWhatTheBuildSays)
{
    // One constant and the type it is stored into; the loop below builds two programs from each.
    struct Case
    {
        const char* type;
        const char* literal;
        // The whole number that the literal comes to before it is fitted to the type: 511 for
        // 16#1FF, -1 for -1.5.
        std::int64_t value;
        // Used only when the constant is declared by a name. It has to hold the literal itself, so
        // that the store into r is the step that changes the value.
        const char* declaredType;
    };
    const Case cases[] = {
        {"SINT", "128", 128, "INT"},
        {"SINT", "-129", -129, "INT"},
        {"SINT", "16#1FF", 511, "UINT"},
        {"USINT", "256", 256, "INT"},
        {"USINT", "-1", -1, "SINT"},
        {"INT", "32768", 32768, "UINT"},
        {"INT", "-32769", -32769, "DINT"},
        {"INT", "2#11111111111111111", 131071, "UDINT"},
        {"UINT", "65536", 65536, "DINT"},
        {"UINT", "-2", -2, "INT"},
        {"DINT", "2147483648", 2147483648LL, "UDINT"},
        {"DINT", "16#FFFFFFFF", 4294967295LL, "UDINT"},
        {"UDINT", "-1", -1, "SINT"},
        // A real one cut toward zero, one past the 64-bit range as the least 64-bit value.
        {"INT", "70000.0", 70000, "LREAL"},
        {"USINT", "-1.5", -1, "REAL"},
        {"UINT", "65536.75", 65536, "LREAL"},
        {"DINT", "1.0E30", std::numeric_limits<std::int64_t>::min(), "LREAL"},
    };
    // The reference: the constant's low bits, read as the type does.
    auto held = [](const QByteArray& type, std::int64_t value) -> double {
        // The conversion to unsigned keeps the two's complement bits, and each cast below then
        // takes the low ones. For SINT, 511 is 0x1FF with the low byte 0xFF, so -1; for INT, 70000
        // - 65536 = 4464; for USINT, -1 gives 255. The least 64-bit value has 32 low bits of zero,
        // so a DINT holds 0.
        const auto bits = static_cast<std::uint64_t>(value);
        if (type == "SINT")
            return static_cast<std::int8_t>(bits);
        if (type == "USINT")
            return static_cast<std::uint8_t>(bits);
        if (type == "INT")
            return static_cast<std::int16_t>(bits);
        if (type == "UINT")
            return static_cast<std::uint16_t>(bits);
        if (type == "DINT")
            return static_cast<std::int32_t>(bits);
        // What remains is UDINT. A new type in the table needs its own branch above, or it would
        // be read as UDINT without any notice.
        return static_cast<std::uint32_t>(bits);
    };
    for (const Case& c : cases)
        for (const bool named : {false, true}) {
            // Plain, the first case reads "r := 128;" with r a SINT; named, it declares c as an
            // INT of 128 and stores c. Both must end with the same value in r.
            const QByteArray source = QByteArray("PROGRAM P VAR_OUTPUT r : ") + c.type +
                                      "; END_VAR " +
                                      (named ? QByteArray("VAR CONSTANT c : ") + c.declaredType +
                                                   " := " + c.literal + "; END_VAR r := c;"
                                             : QByteArray("r := ") + c.literal + ';') +
                                      " END_PROGRAM\n";
            SCOPED_TRACE(source.toStdString());
            // Each build gets an empty folder, so the result of one case cannot be taken for that
            // of the next.
            QTemporaryDir folder;
            const zm_st_test::CompileResult built =
                zm_st_test::CompileIn(folder.path(), source, {});
            // An out-of-range constant is only warned about; the build must still succeed and
            // produce code to run.
            ASSERT_EQ(built.exitCode, 0) << built.console.constData();
            const double expected = held(c.type, c.value);
            // The message that names the constant is required only where there is a name; for a
            // plain literal the first half of the condition is already true.
            EXPECT_TRUE(!named || built.console.contains("The constant \"c\" is out of the range"))
                << built.console.constData();
            // The format 'f' with no decimals writes -2147483648 in full, where the default would
            // round it to six digits with an exponent. The line end closes the number, so that 12
            // could not pass for 128.
            EXPECT_TRUE(built.console.contains("is stored as " +
                                               QByteArray::number(expected, 'f', 0) + "\n"))
                << built.console.constData();
            Interpreter interpreter;
            ASSERT_EQ(interpreter.Load(built.code), 0u);
            TestHost host;
            ASSERT_EQ(interpreter->Execute(&host), 0u);
            // Both the warning and the run are held against the same expected value, so the
            // compiler and the interpreter cannot drift apart unnoticed.
            EXPECT_EQ(host.Value("r"), expected);
        }
}
