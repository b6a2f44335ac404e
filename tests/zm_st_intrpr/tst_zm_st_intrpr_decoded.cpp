// The execution form decoded at load, with and without the register tier, against the
// word-by-word executor: the same programs, run side by side, end every run with the same
// result, the same exchange with the host and the same machine state (registers, flag, value
// stack, calls). The programs cover the sequences that are fused, the ways each of them leaves
// its common path and the places where the tier hands a run over.

#include "tests/zm_st_intrpr/zm_st_intrpr_forms_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#if defined(__linux__) && defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#define ZM_TEST_SECCOMP 1
#endif

using namespace zm_st_intrpr_test;

namespace {

bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void ExpectSameMachine(const std::vector<double>& decoded, const std::vector<double>& reference,
                       const QByteArray& program, int run)
{
    ASSERT_EQ(decoded.size(), reference.size()) << program.constData() << " run " << run;
    for (std::size_t i = 0; i < decoded.size(); ++i)
        EXPECT_TRUE(Same(decoded[i], reference[i]))
            << program.constData() << " run " << run << " machine word " << i << ": " << decoded[i]
            << " against " << reference[i];
}

void ExpectSameHost(const TestHost& decoded, const TestHost& reference, const QByteArray& program)
{
    EXPECT_EQ(decoded.inputCalls, reference.inputCalls) << program.constData();
    EXPECT_EQ(decoded.outputCalls, reference.outputCalls) << program.constData();
    ASSERT_EQ(decoded.outputs.keys(), reference.outputs.keys()) << program.constData();
    for (auto it = reference.outputs.constBegin(); it != reference.outputs.constEnd(); ++it) {
        const Output& out = decoded.outputs[it.key()];
        EXPECT_TRUE(Same(out.value, it->value))
            << program.constData() << " " << it.key().toStdString() << ": " << out.value
            << " against " << it->value;
        EXPECT_EQ(out.dimension, it->dimension) << it.key().toStdString();
        EXPECT_EQ(out.written, it->written) << it.key().toStdString();
        EXPECT_EQ(out.calls, it->calls) << it.key().toStdString();
    }
}

// Loads the program into one interpreter of each form, then runs them a few times with
// changing inputs.
void ExpectAlike(const QByteArray& program, const QMap<QString, double>& inputs = {})
{
    Observed reference(Form::kWordByWord);
    Observed decoded(Form::kDecoded);
    Observed tier(Form::kTier);
    Observed alone(Form::kTierAlone);
    Observed* const forms[] = {&decoded, &tier, &alone};
    const Zm::uint32_t loaded = reference.InitInterpretator(program.toStdString());
    for (Observed* form : forms)
        EXPECT_EQ(form->InitInterpretator(program.toStdString()), loaded) << program.constData();
    TestHost referenceHost;
    TestHost hosts[3];
    for (int run = 0; run < 3; ++run) {
        for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it) {
            referenceHost.inputs[it.key()] = *it + run;
            for (TestHost& host : hosts)
                host.inputs[it.key()] = *it + run;
        }
        const Zm::uint32_t code = reference.Execute(&referenceHost);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(forms[i]->Execute(&hosts[i]), code)
                << program.constData() << " run " << run << " (" << FormName(kEachForm[i + 1])
                << ")";
            ExpectSameMachine(forms[i]->Machine(), reference.Machine(), program, run);
        }
    }
    for (const TestHost& host : hosts)
        ExpectSameHost(host, referenceHost, program);
}

QByteArray CompiledOrFail(const QByteArray& source)
{
    const QByteArray code = Compile(source);
    EXPECT_FALSE(code.isEmpty()) << source.constData();
    return ExposeVariables(code);
}

// Also where the source divides by "(0)", as code of an earlier build does.
QByteArray OldCompiledOrFail(const QByteArray& source)
{
    const QByteArray code = zm_st_test::CompiledWithZeroDivisors(source);
    EXPECT_FALSE(code.isEmpty()) << source.constData();
    return ExposeVariables(code);
}

// The source compiled, then run alike with each of the inputs as its input n.
void ExpectCompiledAlike(const QByteArray& source, std::initializer_list<double> inputs)
{
    const QByteArray code = CompiledOrFail(source);
    for (double input : inputs)
        ExpectAlike(code, {{"N", input}});
}

TEST(StInterpreterDecoded, GoldenProgramsRunAlike)
{
    const char* folders[] = {"assignments", "builtins",       "case",      "empty_program",
                             "for_loops",   "function_block", "functions", "goto",
                             "if_elsif",    "text_after_end", "warnings",  "while_repeat"};
    for (const char* folder : folders) {
        const QByteArray source =
            zm_st_test::ReadAll(QString(ZM_TEST_DATA_DIR "/st/") + folder + "/st_in");
        ASSERT_FALSE(source.isEmpty()) << folder;
        // The tick counter is the clock's: both read a constant instead.
        ExpectAlike(CompiledOrFail(source).replace("*TICK", "1234"), {{"START", 0}});
    }
}

// Loops, arithmetic and calls of every integer and real type, with inputs the program did not
// convert itself (a fraction into a DINT, values beyond a type's range, NaN).
TEST(StInterpreterDecoded, CompiledAlgorithmsRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "r := 0; FOR i := 1 TO n + 200 DO r := r + (i * i) MOD 7; END_FOR; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : INT; END_VAR VAR_OUTPUT r : INT; s : USINT; END_VAR\n"
        "VAR i : SINT; u : UINT; END_VAR\n"
        "FOR i := 120 TO 127 DO r := r * 3 + i; s := s + i; END_FOR;\n"
        "FOR u := 65530 TO 65535 DO r := r - u / n; END_FOR; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT x : REAL; END_VAR VAR_OUTPUT r : LREAL; q : REAL; k : UDINT; END_VAR\n"
        "VAR f : REAL; i : INT; END_VAR\n"
        "f := 0.5; WHILE f < x AND f < 40.0 DO r := r + f * x; q := q / 3.0 + f; f := f + 0.25; "
        "END_WHILE;\n"
        "FOR i := -3 TO 20 DO r := r - i * 0.1; IF i > x THEN EXIT; END_IF; END_FOR;\n"
        "k := 4294967295; k := k + 2; FOR k := 10 DOWNTO 1 DO q := q - k; END_FOR;\n"
        "END_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT r : DINT; END_VAR VAR n : DINT; x : DINT; END_VAR\n"
        "r := 0; FOR n := 1 TO 30 DO x := n;\n"
        "WHILE x <> 1 DO IF x MOD 2 = 0 THEN x := x / 2; ELSE x := 3 * x + 1; END_IF;\n"
        "r := r + 1; IF r > 500 THEN EXIT; END_IF; END_WHILE; END_FOR; END_PROGRAM\n",
        "FUNCTION Fib : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n < 2 THEN RESULT := n; ELSE RESULT := Fib(n - 1) + Fib(n - 2); END_IF;\n"
        "END_FUNCTION\n"
        "FUNCTION Gcd : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "WHILE b <> 0 DO t := a MOD b; a := b; b := t; END_WHILE; RESULT := a; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; g : DINT; END_VAR\n"
        "VAR i : DINT; j : DINT; END_VAR\n"
        "r := Fib(n + 8); FOR i := 1 TO 12 DO FOR j := 1 TO 12 DO g := g + Gcd(i, j); END_FOR;\n"
        "END_FOR; END_PROGRAM\n",
        "FUNCTION Tenth : INT VAR_ARG d : INT; END_VAR RESULT := 10 / d; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : INT; END_VAR VAR_OUTPUT r : INT; END_VAR\n"
        "r := Tenth(n - 1) + Tenth(n - 2); END_PROGRAM\n",
        // A DINT counter by 1 up to bounds of other integer types and one from the inputs.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; s : SINT; u : UDINT; w : UINT; END_VAR\n"
        "s := n; FOR i := 0 TO s DO r := r * 3 + i; END_FOR; u := n; w := n;\n"
        "FOR i := 5 TO u DO r := r + 2; IF i > 40 THEN EXIT; END_IF; END_FOR;\n"
        "FOR i := -1 TO w DO r := r + 5; IF i > 40 THEN EXIT; END_IF; END_FOR;\n"
        "FOR i := n TO n + 3 DO r := r - i; END_FOR; END_PROGRAM\n",
    };
    const double inputs[] = {
        0.0, 1.0, 2.7, -3.5, 1e12, -1e300, std::numeric_limits<double>::quiet_NaN()};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}, {"X", input}});
    }
    // Code the compiler does not write: a DINT counter by 1 up to an LREAL bound (a fraction,
    // a whole number, NaN), which the checks at the loop's end and start each decide.
    const QByteArray realBound =
        Program("r VO DINT 0 i V DINT 0 b VI LREAL 0",
                "MOV 1 #A0 MOV #A0 @i MOV @b #A0 MOV #A0 $PUSH L1: MOV @i #A0 MOV $POP #R0 "
                "GE #R0 #A0 TST #A0 MOV #R0 $PUSH JMPF L2 MOV @r #A0 MOV #A0 $PUSH MOV @i #A0 "
                "ADD $POP #A0 MOV #A0 @r L3: MOV @i #A0 MOV $POP #R0 LE #R0 #A0 TST #A0 "
                "MOV #R0 $PUSH JMPT L2 MOV @i #A0 ADD 1 #A0 MOV #A0 @i JMP L1 L2: MOV $POP #NIL");
    for (double bound : {2.5, 3.0, 0.5, -1.5, std::numeric_limits<double>::quiet_NaN()})
        ExpectAlike(realBound, {{"B", bound}});
}

// A function's value stored into the variable it then returns, which the tier makes one
// operation with the return: copied from a variable of its type or stored from A0, directly or
// through the jump at the end of an IF, into results of other types (wrapped, a BOOL's value, a
// real's value truncated), with the caller taking the value on into a DINT, which would keep a
// value the result's own type had not wrapped.
TEST(StInterpreterDecoded, ValuesStoredAndReturnedRunAlike)
{
    const QByteArray sources[] = {
        "FUNCTION Twice : DINT VAR_ARG v : DINT; END_VAR RESULT := v * 2; END_FUNCTION\n"
        "FUNCTION Pick : DINT VAR_ARG a : DINT; b : DINT; END_VAR\n"
        "IF a > b THEN RESULT := a; ELSE RESULT := Twice(b); END_IF; END_FUNCTION\n"
        "FUNCTION Narrow : INT VAR_ARG v : DINT; END_VAR RESULT := Twice(v); END_FUNCTION\n"
        "FUNCTION IsBig : BOOL VAR_ARG v : DINT; END_VAR RESULT := v > 4; END_FUNCTION\n"
        "FUNCTION Truth : BOOL VAR_ARG v : DINT; END_VAR RESULT := IsBig(v); END_FUNCTION\n"
        "FUNCTION Half : REAL VAR_ARG v : DINT; END_VAR RESULT := v / 2.0; END_FUNCTION\n"
        "FUNCTION Whole : DINT VAR_ARG v : DINT; END_VAR RESULT := Half(v); END_FUNCTION\n"
        "FUNCTION Same : USINT VAR_ARG v : USINT; END_VAR VAR w : USINT; END_VAR\n"
        "w := v + 250; RESULT := w; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; i : DINT; b : BOOL; w : DINT; u : DINT; s : DINT; END_VAR\n"
        "r := Pick(n, 3) + Pick(3, n); i := Narrow(n * 7000); b := Truth(n); w := Whole(n);\n"
        "u := Same(n); s := Twice(n); r := r + Pick(Pick(n, 1), Twice(n)); END_PROGRAM\n",
    };
    const double inputs[] = {0.0, 1.0, -3.0, 5.0, 7.0, 40000.0, -2147483647.0};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}});
    }
}

// Hand-written code: each fused sequence where it fails, where it is entered in its middle,
// and what the compiler never writes but the executor accepts.
TEST(StInterpreterDecoded, CraftedCodeRunsAlike)
{
    const QByteArray declarations = "a VO DINT 5 b VO INT 0 c VO BOOL 1 f VO LREAL 2.5 n VI DINT 0";
    const QByteArray bodies[] = {
        // Operators of the fused forms that fail: division by zero, MOD of reals, AND of numbers.
        "MOV @a #A0 MOV #A0 $PUSH MOV @b #A0 DIV $POP #A0 MOV #A0 @a",
        "MOV @a #A0 MOV #A0 $PUSH MOV @n #A0 MOD $POP #A0 MOV #A0 @a",
        "MOV @f #A0 MOV #A0 $PUSH MOV 2 #A0 MOD $POP #A0",
        "MOV 1 #A0 MOV #A0 $PUSH MOV @a #A0 AND $POP #A0",
        "MOV @c #A0 MOV #A0 $PUSH MOV @c #A0 XOR $POP #A0 TST #A0 JMPT L1 MOV 7 #A0 L1: MOV #A0 @a",
        // Expressions of three operators and more, as chains of fused steps: one that divides
        // by zero at its last operator, one reading a missing variable, one over A0 as it was
        // and a value pushed and used again, one ending in a test, and a jump into the middle.
        "MOV @a #A0 MOV #A0 $PUSH MOV @a #A0 MUL $POP #A0 MOV #A0 $PUSH MOV 3 #A0 ADD $POP #A0 "
        "MOV #A0 $PUSH MOV @b #A0 DIV $POP #A0 MOV #A0 @a",
        "MOV @a #A0 MOV #A0 $PUSH MOV @f #A0 SUB $POP #A0 MOV #A0 $PUSH MOV @zz #A0 "
        "MUL $POP #A0 MOV #A0 $PUSH MOV 2 #A0 ADD $POP #A0 MOV #A0 @f",
        "MOV 6 #A0 MOV #A0 $PUSH ADD $POP #A0 MOV #A0 $PUSH MUL $POP #A0 SUB @a #A0 "
        "MOV #A0 @b",
        "MOV @f #A0 MOV #A0 $PUSH MOV 4 #A0 MUL $POP #A0 MOV #A0 $PUSH MOV @a #A0 GT $POP #A0 "
        "MOV #A0 $PUSH MOV @c #A0 AND $POP #A0 TST #A0 JMPF L1 MOV 9 #A0 MOV #A0 @a L1: "
        "MOV #A0 @c",
        "MOV 5 #A0 MOV #A0 $PUSH JMP L1 MOV @a #A0 MOV #A0 $PUSH MOV @a #A0 MUL $POP #A0 "
        "MOV #A0 $PUSH L1: MOV 7 #A0 MOD $POP #A0 ADD $POP #A0 MOV #A0 @a",
        // A FOR check with nothing on the stack, and one with a missing variable.
        "MOV @a #A0 MOV $POP #R0 GE #R0 #A0 TST #A0 MOV #R0 $PUSH JMPF L1 L1: MOV 1 #A0",
        "MOV 3 #A0 MOV #A0 $PUSH L1: MOV @zz #A0 MOV $POP #R0 GE #R0 #A0 TST #A0 MOV #R0 $PUSH "
        "JMPF L2 JMP L1 L2: MOV $POP #NIL",
        // A FOR loop whose variable wraps (SINT from 120 by 1 up to 127 never ends before 500).
        "MOV 127 #A0 MOV #A0 $PUSH MOV 120 #A0 MOV #A0 @b L1: MOV @b #A0 MOV $POP #R0 LE #R0 #A0 "
        "TST #A0 MOV #R0 $PUSH JMPT L2 MOV @b #A0 ADD 1 #A0 MOV #A0 @b JMP L1 L2: MOV $POP #NIL",
        // Jumps into the middle of fused sequences, with a value pushed before.
        "MOV 9 #A0 MOV #A0 $PUSH JMP L1 MOV @a #A0 MOV #A0 $PUSH L1: MOV 2 #A0 ADD $POP #A0 "
        "MOV #A0 @a",
        "MOV 4 #A0 MOV #A0 $PUSH MOV @a #A0 JMP L1 MOV #A0 $PUSH MOV 3 #A0 L1: SUB $POP #A0 "
        "MOV #A0 @b TST #A0 JMPF L2 MOV 1 #A0 L2: MOV #A0 @c",
        // Jumps that land on jumps: on a conditional one, which decides by the flag as it is
        // there, and on a chain of unconditional ones.
        "MOV @n #A0 TST #A0 JMPT L1 MOV 1 #A0 MOV #A0 @a JMP L1 L1: JMPF L2 MOV 2 #A0 MOV #A0 @a "
        "JMP L3 L2: MOV 3 #A0 MOV #A0 @b L3: JMP L4 L4: JMP L5 L5: MOV @a #A0",
        // A store to a variable that does not exist, after the value is computed and popped.
        "MOV 1 #A0 MOV #A0 $PUSH MOV 2 #A0 ADD $POP #A0 MOV #A0 @nope",
        "MOV $POP #A0 MOV #A0 @nope",
        // Operands and registers the decoded form leaves to the word executor.
        "MOV 1 #NIL ADD 1 #NIL",
        "MOV @a #R1 MUL #R1 #R1 MOV #R1 @a SHL 2 #R1 MOV #R1 @b NG #R1 MOV #R1 @f",
        "MOVA @a #A0 MOV #A0 @f MOV ^a #A0",
        "MOV @c #A0 NOT #A0 MOV #A0 @c BNOT #A0",
        "JMPF NOWHERE MOV 1 #A0 TST #A0 JMPF NOWHERE JMPT NOWHERE",
        "JMP MAIN",
        "MOV 2 #A0 MOV #A0 $PUSH EXEC SQRT MOV #A0 @f EXEC SQRT",
        "MOV 1 #A0 MOV #A0 $PUSH EXEC NOSUCH",
        "BODY: MOV 1 #A0",
        "CAL NOWHERE",
    };
    for (const QByteArray& body : bodies)
        ExpectAlike(Program(declarations, body), {{"N", 0}});
}

TEST(StInterpreterDecoded, StoresBetweenTypesRunAlike)
{
    // Declared values outside their types' ranges and forms, moved between variables of the
    // same and of other types, plain and as an operator's result.
    const QByteArray declarations =
        "d VO DINT 1000.5 e VO DINT 0 s VO SINT 300 t VO SINT 0 u VO UDINT -1 w VO UDINT 0 "
        "c VO BOOL 2 k VO BOOL 0 f VO REAL 1.0E40 g VO REAL 0 l VO LREAL 0.1 n VI DINT 0";
    const QByteArray bodies[] = {
        "MOV @d #A0 MOV #A0 @e MOV @s #A0 MOV #A0 @t MOV @u #A0 MOV #A0 @w",
        "MOV @c #A0 MOV #A0 @k MOV @f #A0 MOV #A0 @g MOV @l #A0 MOV #A0 @g",
        "MOV @d #A0 MOV #A0 @t MOV @s #A0 MOV #A0 @w MOV @f #A0 MOV #A0 @e MOV @u #A0 MOV #A0 @k",
        "MOV @u #A0 MOV #A0 @e MOV @l #A0 MOV #A0 @f MOV @d #A0 MOV #A0 @c",
        "MOV @d @e MOV @s @t MOV @f @g MOV @l @d MOV @c @k",
        "MOV @s #A0 MOV #A0 $PUSH MOV @s #A0 ADD $POP #A0 MOV #A0 @t",
        "MOV @u #A0 MOV #A0 $PUSH MOV @u #A0 MUL $POP #A0 MOV #A0 @w",
        "MOV @f #A0 MOV #A0 $PUSH MOV @l #A0 ADD $POP #A0 MOV #A0 @g",
        "MOV @d #A0 MOV #A0 $PUSH MOV @c #A0 GT $POP #A0 MOV #A0 @k",
        "MOV @u #A0 MOV #A0 $PUSH MOV @s #A0 SHL $POP #A0 MOV #A0 @w",
        "MOV 3 #A0 MOV #A0 $PUSH MOV @s #A0 ROL $POP #A0 MOV #A0 @t",
    };
    for (const QByteArray& body : bodies) {
        Observed loads(Form::kTier);
        EXPECT_EQ(loads.InitInterpretator(Program(declarations, body).toStdString()), 0u)
            << body.constData();
        ExpectAlike(Program(declarations, body), {{"N", 0}});
    }
}

TEST(StInterpreterDecoded, CraftedCallsRunAlike)
{
    const QByteArray declarations = "a VO DINT 5 r VO DINT 0";
    struct Case
    {
        QByteArray functions;
        QByteArray body;
    };
    const Case cases[] = {
        // A function reading and writing its locals and the caller's variable by reference.
        {"F: x VA DINT 0 p VR DINT 0 t V DINT 3 BODY: MOV $POP #A0 MOVA #A0 @p MOV $POP #A0 "
         "MOV #A0 @x MOV @x #A0 MOV #A0 $PUSH MOV @t #A0 MUL $POP #A0 MOV #A0 ^p MOV @x #A0 RET",
         "MOV 7 #A0 MOV #A0 $PUSH MOVA @a #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
        // A function that names a global it does not have, and one that never returns.
        {"F: x V DINT 0 BODY: MOV @a #A0 RET", "CAL F MOV #A0 @r"},
        {"F: x V DINT 0 BODY: MOV 1 #A0", "CAL F MOV #A0 @r"},
        // Broken declarations: the call fails as the word executor fails it.
        {"F: x Q DINT 0 BODY: RET", "CAL F"},
        {"F: x V WORD 0 BODY: RET", "CAL F"},
        {"F: x V DINT @a BODY: RET", "CAL F"},
        // The main body's RET while a call is open; a RET back into a function's label.
        {"F: BODY: MOV 1 #A0 JMP L9", "CAL F L9: MOV #A0 @r"},
        {"F: x V DINT 2 BODY: MOV @x #A0 RET", "CAL F L1: MOV #A0 @r CAL F"},
        // Arguments taken straight into the callee's set: each converted into its variable's
        // type, A0 left with the last one; too few values on the stack for them all; a value
        // returned by the MOV before RET, and a main body ending in such a pair.
        {"F: b VA BOOL 0 s VA SINT 0 f VA REAL 0 BODY: MOV $POP #A0 MOV #A0 @f MOV $POP #A0 "
         "MOV #A0 @s MOV $POP #A0 MOV #A0 @b ADD @s #A0 ADD @f #A0 ADD @b #A0 RET",
         "MOV 2.5 #A0 MOV #A0 $PUSH MOV 300 #A0 MOV #A0 $PUSH MOV 1234567.875 #A0 MOV #A0 $PUSH "
         "CAL F MOV #A0 @r"},
        {"F: x VA DINT 0 y VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @y MOV $POP #A0 MOV #A0 @x "
         "MOV @x #A0 RET",
         "MOV 4 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
        {"F: x VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @x MOV @x #A0 RET",
         "MOV @a #A0 RET MOV 1 #A0 MOV #A0 @r"},
        // A function's code reached from another function, whose set holds a variable of that
        // name at another place and of another type, and from the main body, which has none.
        {"F: x V DINT 1 BODY: L1: MOV @x #A0 MOV #A0 $PUSH MOV 3 #A0 MUL $POP #A0 MOV #A0 @x "
         "MOV @x #A0 MOV #A0 $PUSH MOV 1 #A0 ADD $POP #A0 RET "
         "G: y V DINT 0 x V INT 30000 BODY: JMP L1",
         "CAL G MOV #A0 @r CAL F ADD @r #A0 MOV #A0 @r"},
        // Deep recursion down to a counter.
        {"F: n VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @n MOV @n #A0 MOV #A0 $PUSH MOV 0 #A0 "
         "GT $POP #A0 TST #A0 JMPF L1 MOV @n #A0 MOV #A0 $PUSH MOV 1 #A0 SUB $POP #A0 "
         "MOV #A0 $PUSH CAL F ADD 1 #A0 L1: RET",
         "MOV 3000 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
    };
    for (const Case& c : cases)
        ExpectAlike(Program(declarations, c.body, c.functions));
}

// Expressions computed on whole numbers where every operand is of an integer type: the values
// at the edges of each type, operands of mixed signedness and width, results stored into types
// that wrap them or into reals, and the ways such an expression leaves that path.
TEST(StInterpreterDecoded, IntegerExpressionsRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; m : INT; END_VAR\n"
        "VAR_OUTPUT a : DINT; b : DINT; c : BOOL; d : BOOL; e : BOOL; g : BOOL; k : UDINT;\n"
        "s : SINT; u : USINT; w : UINT; v : UINT; i : INT; j : INT; f : LREAL; q : REAL; END_VAR\n"
        "k := 4294967295; a := -1; c := k > a; b := k + a * 2; i := k - 1;\n"
        "a := -2147483647 - 1; b := a / (n - n - 1); j := a MOD (n - n - 1); d := a < b;\n"
        "s := 100; s := s * 3 + 7; u := s - 300; w := u * u * u - 2; v := m * 3 - 1;\n"
        "e := n > 5; g := m * 2 < m + n; i := w * 4 + s + m;\n"
        "f := a * 1000000 + 7; q := k * 3 - n; a := 2147483647; a := a + 1 + n * 65536;\n"
        "b := (a MOD 17 + n) / (7 - n * 0); k := s; s := w; j := u; v := i;\n"
        "END_PROGRAM\n",
        // A division by zero at the first and at the last operator of an expression, once the
        // input makes the divisor zero.
        "PROGRAM P VAR_INPUT n : INT; END_VAR VAR_OUTPUT r : DINT; t : DINT; END_VAR\n"
        "r := 100 / (n - 1) + 3; t := (r + 5) * 2 MOD (n - 2); END_PROGRAM\n",
        // Conditions of integer expressions, and a loop over the whole range of a SINT.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : SINT; END_VAR\n"
        "FOR i := -128 TO 126 DO IF (i * 3 + n) MOD 5 = 1 AND i <> 0 THEN r := r + i * i; END_IF;\n"
        "WHILE r > 100000 DO r := r / 3 - i; END_WHILE; END_FOR; END_PROGRAM\n",
    };
    const double inputs[] = {
        0.0, 1.0, 2.0, 2.7, -3.5, 1e12, std::numeric_limits<double>::quiet_NaN()};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}, {"M", input}});
    }
    // Code the compiler does not write: an operand that is no integer where the load expected
    // one (a function's REAL of the same name as a global DINT, reached by a jump from the main
    // body), an operand that is a reference, arithmetic on BOOL and a FOR loop on a BOOL.
    struct Case
    {
        QByteArray declarations;
        QByteArray functions;
        QByteArray body;
    };
    const Case cases[] = {
        {"x VO DINT 3 r VO DINT 0",
         "F: x V REAL 0.5 BODY: L1: MOV @x #A0 MOV #A0 $PUSH MOV 2 #A0 MUL $POP #A0 MOV #A0 @x "
         "MOV @x #A0 RET",
         "CAL F MOV #A0 @r JMP L1"},
        {"a VO DINT 5 r VO DINT 0",
         "F: p VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV @p #A0 MOV #A0 $PUSH MOV 1 #A0 "
         "ADD $POP #A0 MOV #A0 $PUSH MOV 3 #A0 MUL $POP #A0 MOV #A0 ^p RET",
         "MOVA @a #A0 MOV #A0 $PUSH CAL F MOV @a #A0 MOV #A0 @r"},
        {"c VO BOOL 1 r VO DINT 0", "",
         "MOV @c #A0 MOV #A0 $PUSH MOV 5 #A0 MUL $POP #A0 MOV #A0 $PUSH MOV @c #A0 ADD $POP #A0 "
         "MOV #A0 $PUSH MOV @c #A0 EQ $POP #A0 MOV #A0 @c MOV @c #A0 SUB 0 #A0 MOV #A0 @r"},
        // Integer variables given values outside their types: through a reference of another
        // type, a reference itself moved in, each read back by an integer expression.
        {"a VO DINT 5 s VO SINT 0 r VO DINT 0 p VR REAL 0", "",
         "MOVA @a #A0 MOVA #A0 @p MOV 2.75 #A0 MOV #A0 ^p MOVA @s #A0 MOVA #A0 @p "
         "MOV 1000.5 #A0 MOV #A0 ^p MOV @a #A0 MOV #A0 $PUSH MOV @s #A0 ADD $POP #A0 MOV #A0 @r"},
        {"a VO DINT 5 r VO DINT 0", "",
         "MOVA @r #A0 MOVA #A0 @a MOV @a #A0 MOV #A0 $PUSH MOV 3 #A0 MUL $POP #A0 MOV #A0 @r"},
        {"c VO BOOL 0 r VO DINT 0", "",
         "MOV 1 #A0 MOV #A0 $PUSH MOV 0 #A0 MOV #A0 @c L1: MOV @c #A0 MOV $POP #R0 GE #R0 #A0 "
         "TST #A0 MOV #R0 $PUSH JMPF L2 MOV @r #A0 ADD 1 #A0 MOV #A0 @r MOV @c #A0 MOV $POP #R0 "
         "LE #R0 #A0 TST #A0 MOV #R0 $PUSH JMPT L2 MOV @c #A0 ADD 1 #A0 MOV #A0 @c JMP L1 L2: "
         "MOV $POP #NIL"},
    };
    for (const Case& c : cases)
        ExpectAlike(Program(c.declarations, c.body, c.functions));
}

// CASE statements whose dense labels get a jump table: selectors below, within and above the
// labels, tables small enough for each entry to have a jump of its own, one just past that and
// a large one, a selector computed into the stack or read from a variable, and inputs the
// program did not convert (a fraction or NaN in a DINT).
TEST(StInterpreterDecoded, CaseTablesRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := -3 TO 60 DO\n"
        "CASE i MOD 8 OF 0: r := r + 1; 1: r := r + 3; 2: r := r - 2; 3, 4: r := r + i MOD 5;\n"
        "5..6: r := r * 2; ELSE r := r + 7; END_CASE;\n"
        "CASE i OF 1..13: r := r + i; 14: r := r - 1; END_CASE;\n"
        "CASE i - 20 OF 0: r := r + 1; 1: r := r + 2; 2: r := r + 3; 3: r := r + 4; 4: r := r + "
        "5;\n"
        "5: r := r + 6; 6: r := r + 7; 7: r := r + 8; 8: r := r + 9; 9: r := r + 10;\n"
        "10: r := r + 11; 11: r := r + 12; 12: r := r + 13; 13: r := r + 14; 14: r := r + 15;\n"
        "ELSE r := r * 2 MOD 1000; END_CASE;\n"
        "CASE i - n OF 0: r := r + 100; 2..4: r := r - 50; 6, 9: r := r * 3; 12..15: r := r + 9;\n"
        "ELSE r := r - 1; END_CASE;\n"
        "CASE i * 2 OF 0..40: r := r + 2; 41..70: r := r + 5; 71..90: r := r - 3; END_CASE;\n"
        "END_FOR;\n"
        "CASE n OF 1: r := r + 1000; 2: r := r + 2000; 3..5: r := r + 3000; END_CASE;\n"
        "END_PROGRAM\n",
    };
    const double inputs[] = {
        0.0, 1.0, 2.7, -3.5, 14.0, 300.0, std::numeric_limits<double>::quiet_NaN()};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}});
    }
}

// A CASE whose selector an integer step computes, looked up as the step computes it: each
// operator of a variable of each width with a literal, another variable and the loop counter,
// the values wrapping into the width, far below and above the labels, a divisor of 0 that hands
// the run over at the selector, a CASE inside the branch of another inside a FOR loop.
TEST(StInterpreterDecoded, CaseSelectorsComputedRunAlike)
{
    for (const char* type : {"SINT", "USINT", "INT", "UINT", "DINT", "UDINT"})
        for (const char* selector : {"x + 3", "x - i", "x * i", "x / d", "x MOD d", "x SHR 2"}) {
            const QByteArray code = CompiledOrFail(
                QByteArray("PROGRAM P VAR_INPUT u : ") + type + "; d : DINT; END_VAR\n" +
                "VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; x : " + type + "; END_VAR\n" +
                "FOR i := -4 TO 20 DO x := u + i; CASE " + selector + " OF 0: r := r + 1;\n" +
                "1, 2: r := r + 3; 3..5: CASE i MOD 3 OF 0: r := r - 2; 1: r := r + 7; "
                "END_CASE;\n" +
                "6: r := r * 2 MOD 1000; ELSE r := r - 1; END_CASE; END_FOR; END_PROGRAM\n");
            for (double u : {0.0, 120.0, -3.0, 65534.0, 4294967290.0})
                for (double d : {0.0, -1.0, 3.0})
                    ExpectAlike(code, {{"U", u}, {"D", d}});
        }
}

// A CASE of a computed selector whose every way adds a literal to one DINT variable, which the
// tier runs as one sum looked up by the selector: the selector's step of each width, below,
// within and above the labels (ranges, lists, ELSE or none), the sums wrapping at DINT's ends,
// in a CASE's branch, as a FOR loop's last statement, in a function, and as the program's last
// statement, where the run ends with R0, A0 and the flag as the CASE left them; and CASEs that
// are no such sums (a way that stores another variable, a product, an empty way, a UDINT sum,
// more entries than the step takes), and a selector dividing by a zero input, which hands over.
TEST(StInterpreterDecoded, CasesOfSumsRunAlike)
{
    struct Case
    {
        const char* what;
        const char* declarations;
        const char* body;
    };
    const Case cases[] = {
        {"nested", "x : DINT;",
         "FOR i := 1 TO 60 DO CASE (i + u) MOD 4 OF\n"
         "0: CASE i MOD 3 OF 0: r := r + 1; 1: r := r + 2; ELSE r := r - 1; END_CASE;\n"
         "1: r := r + 3;\n"
         "2: CASE (i + u) MOD 5 OF 0..1: r := r + 4; 2: r := r - 3; ELSE r := r - 2; END_CASE;\n"
         "ELSE r := r + 1; END_CASE; END_FOR;"},
        {"wrapping", "x : DINT;",
         "r := 2147483600 + u; FOR i := -6 TO 6 DO CASE i + u OF -2..0: r := r + 2147483647;\n"
         "1, 3: r := r - 2147483647; 2: r := r - -2147483647; ELSE r := r + 40; END_CASE;\n"
         "x := x + 1; END_FOR;"},
        {"last in the loop", "x : DINT;",
         "FOR i := 1 TO 30 DO CASE i * u OF 0: r := r + 1; 1..3: r := r - 5; END_CASE; END_FOR;"},
        {"widths", "s : SINT; w : UINT;",
         "FOR i := 1 TO 40 DO s := u + i * 9; w := u * 3 + i; CASE s + 1 OF -128: r := r + 5;\n"
         "127: r := r - 7; 0..2: r := r + 1; END_CASE; CASE w SHR 1 OF 0, 2: r := r + 2;\n"
         "1: r := r + 3; END_CASE; r := r + 0; END_FOR;"},
        {"not sums", "x : DINT; ud : UDINT;",
         "FOR i := 1 TO 30 DO CASE i MOD 3 OF 0: r := r + 1; 1: x := x + 1; ELSE r := r - 1;\n"
         "END_CASE; CASE i MOD 4 OF 0: r := r * 3; 1: r := r + 1; END_CASE;\n"
         "CASE i MOD 2 OF 0: ; 1: r := r + 1; END_CASE; CASE i MOD 3 OF 0: ud := ud + 1;\n"
         "1: ud := ud - 1; END_CASE; CASE i MOD 12 OF 0: r := r + 1; 1: r := r + 2;\n"
         "2: r := r + 3; 3: r := r + 4; 4: r := r + 5; 5: r := r + 6; 6: r := r + 7;\n"
         "7: r := r + 8; 8: r := r + 9; 9: r := r + 10; 10: r := r + 11; END_CASE;\n"
         "r := r + ud; END_FOR;"},
        {"divided by zero", "x : DINT;",
         "FOR i := 1 TO 20 DO CASE i MOD d OF 0: r := r + 1; 1: r := r + 4; END_CASE;\n"
         "x := x + 1; END_FOR;"},
        {"last in the program", "x : DINT;",
         "r := u; CASE u - 2 OF 0: r := r + 11; 1: r := r - 7; 2: r := r + 6; ELSE r := r + 1;\n"
         "END_CASE;"},
    };
    const QByteArray function =
        "FUNCTION Step : DINT VAR_ARG a : DINT; k : DINT; END_VAR\n"
        "CASE k MOD 3 OF 0: a := a + 10; 1: a := a - 20; ELSE a := a + 30; END_CASE;\n"
        "RESULT := a; END_FUNCTION\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray code = CompiledOrFail(
            function + "PROGRAM P VAR_INPUT u : DINT; d : DINT; END_VAR VAR_OUTPUT r : DINT;\n" +
            "q : DINT; END_VAR VAR i : DINT; " + c.declarations + " END_VAR\n" +
            "FOR i := 1 TO 5 DO q := Step(q, i + u); END_FOR;\n" + c.body + "\nEND_PROGRAM\n");
        for (double u : {0.0, 1.0, 2.0, -3.0, 47.0})
            for (double d : {0.0, 3.0})
                ExpectAlike(code, {{"U", u}, {"D", d}});
    }
}

// A step of a variable and a literal whose value an IF compares with a literal, and bits taken
// apart and put together by two steps as one: each first operator on a variable of each width,
// its value compared by each comparison with literals below, at and above what it gives (the
// 32-bit ends among them), both ways of each IF taken; the shift, AND and OR of pairs whose second
// takes the first's value as x or y, or a variable, stored or carried into the step behind. The
// values wrap into the width and go beyond the literals' ranges.
TEST(StInterpreterDecoded, BitStepsComparedAndPairedRunAlike)
{
    const char* const tests[] = {"<> 0",         "= 2",           "> 1",           ">= -1",
                                 "< 3",          "<= 4",          "<> -7",         "= 255",
                                 "> 2147483647", "< -2147483648", ">= 4294967295", "<= 65535"};
    for (const char* type : {"SINT", "USINT", "INT", "UINT", "DINT", "UDINT"})
        for (const char* first :
             {"x + 3", "x - 5", "x * 3", "x / 4", "x MOD 5", "x AND 6", "x SHL 2", "x SHR 1"}) {
            QByteArray body;
            for (const char* test : tests)
                body += QByteArray("IF (") + first + ") " + test +
                        " THEN r := r + 1; ELSE r := r * 3 "
                        "MOD 1000; END_IF;\n";
            body += QByteArray("w := (") + first + ") AND 255; w := w + ((" + first +
                    ") OR y); v := y AND (" + first + "); v := v + ((" + first +
                    ") AND y) + ((x SHL 8) OR y);\n";
            const QByteArray code = CompiledOrFail(
                QByteArray("PROGRAM P VAR_INPUT u : ") + type + "; y : " + type + "; END_VAR\n" +
                "VAR_OUTPUT r : DINT; w : " + type + "; v : DINT; END_VAR\n" +
                "VAR i : DINT; x : " + type + "; END_VAR\n" +
                "FOR i := -4 TO 12 DO x := u + i * 37;\n" + body + "END_FOR; END_PROGRAM\n");
            for (double u : {0.0, 120.0, -3.0, 65534.0, 4294967290.0})
                ExpectAlike(code, {{"U", u}, {"Y", u / 2 + 9}});
        }
}

// Where a CASE's branches end and what comes behind it, which the tier runs in fewer steps: a
// selector read from a variable of each width (looked up as the whole number it holds, beyond
// DINT for a UDINT), branches ending in an IF whose ends jump on to the CASE's end, empty
// branches, with and without ELSE, a CASE as the last statement of a FOR loop (its selector
// dropped on the way into the loop's step) and inside a FOR loop inside another CASE's branch,
// and branches left by EXIT in the main body and in a function.
TEST(StInterpreterDecoded, CaseEndsRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : DINT; END_VAR\n"
        "VAR i : DINT; END_VAR s := n; FOR i := 1 TO 40 DO\n"
        "CASE s OF\n"
        "0: r := r + 1; IF r MOD 3 = 0 THEN s := 1; END_IF;\n"
        "1: IF i MOD 2 = 0 THEN s := 2; ELSIF i MOD 3 = 0 THEN s := 3; ELSE s := 0; END_IF;\n"
        "2: ;\n"
        "3: r := r - 2; IF r < 0 THEN IF i > 20 THEN s := 4; END_IF; ELSE s := 2; END_IF;\n"
        "4: IF r > 10 THEN r := r - 10; END_IF; s := 0;\n"
        "ELSE s := (s + 1) MOD 5; r := r + 100;\n"
        "END_CASE; END_FOR; END_PROGRAM\n",
        // Without ELSE, selectors of SINT and UDINT, one CASE behind the other's end.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; k : SINT; u : UDINT; END_VAR k := n; u := n;\n"
        "FOR i := 1 TO 30 DO\n"
        "CASE k OF -2: k := 1; 1: k := 3; r := r + 1; 3: IF i MOD 4 = 0 THEN k := 5; END_IF;\n"
        "5: ; 6: k := -2; END_CASE;\n"
        "k := k + 1;\n"
        "CASE u OF 0..2: u := u + 1; 3: u := 4000000000; 7: u := 0; END_CASE;\n"
        "IF u > 3999999999 THEN u := u + 1; r := r + 10; END_IF; IF u = 4000000005 THEN u := 7;\n"
        "END_IF; END_FOR; END_PROGRAM\n",
        // A CASE inside a FOR loop inside a CASE's branch, the inner one ending the loop's body.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; j : DINT; s : DINT; k : DINT; END_VAR\n"
        "FOR j := 1 TO 6 DO\n"
        "CASE s OF\n"
        "0: FOR i := 1 TO n DO CASE k OF 0: k := 1; 1: k := 2; r := r + i; 2: k := 0;\n"
        "ELSE k := 0; END_CASE; END_FOR; s := 1;\n"
        "1: FOR i := 1 TO 3 DO FOR k := 1 TO i DO r := r + k; END_FOR; END_FOR; k := j; s := 2;\n"
        "2: CASE k OF 1, 3, 5: s := 0; END_CASE; IF s = 2 THEN s := 0; k := 7; END_IF;\n"
        "END_CASE; END_FOR; END_PROGRAM\n",
        // Branches left by EXIT, which drops what the loops and CASEs around it keep on the
        // stack, in a function (its value stored first) and in the main body.
        "FUNCTION F : DINT VAR_ARG x : DINT; END_VAR VAR i : DINT; a : DINT; END_VAR a := 0;\n"
        "FOR i := 1 TO 10 DO CASE x OF 0: a := a + i; 1: a := -1; RESULT := a; EXIT;\n"
        "2: IF i > 3 THEN RESULT := a * 2; EXIT; END_IF; a := a + 2; END_CASE; END_FOR;\n"
        "RESULT := a + 1000; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : DINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 20 DO CASE i MOD 4 OF 0: r := r + F(n); 1: r := r + F(i MOD 3);\n"
        "2: IF i > n THEN r := r + 7; END_IF; 3: s := s + 1; IF s > n THEN EXIT; END_IF;\n"
        "END_CASE; r := r + 1; END_FOR;\n"
        "CASE n OF 0: r := r + 1; 2: FOR i := 1 TO 3 DO CASE i OF 2: EXIT; END_CASE; END_FOR;\n"
        "END_CASE; s := s + 100; END_PROGRAM\n",
    };
    const double inputs[] = {0.0,  1.0, 2.0,   2.7,
                             -3.0, 6.0, 300.0, std::numeric_limits<double>::quiet_NaN()};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}});
    }
}

// Divisions and remainders by literals, which the tier computes without testing the divisor:
// alone, as the first and as the second of a fused pair, signed and unsigned, by 1, by a
// literal whose low 32 bits are -1, by the extremes and by 0 (which fails as in the execution
// form; the code of an earlier build, which took "(0)"), with the dividends at the extremes.
TEST(StInterpreterDecoded, DivisionsByLiteralsRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT a : DINT; b : DINT; c : DINT; d : DINT; e : DINT; f : DINT; g : DINT;\n"
        "h : DINT; u : UDINT; v : UDINT; END_VAR VAR w : UDINT; END_VAR\n"
        "a := n / 16#FFFFFFFF; b := n MOD 16#FFFFFFFF; c := n / -1 + n MOD (-1);\n"
        "d := (n * 3 + 1) / 4294967295; e := (n + 5) MOD 4294967295 - n / 7;\n"
        "f := n / 1 + n MOD 1 - n / -2 + n MOD 7;\n"
        "g := n / 2147483647 + n MOD 2147483647 + (n - 1) / 16 * 3 + n / 2147483648;\n"
        "h := a - (n MOD 11) / 3 + (b * 7 + 3) / 5 - n MOD 11;\n"
        "w := n; u := w / 4294967295 + w MOD 4294967295 + w / 3; v := w MOD 1 + (w + 7) / 2;\n"
        "END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT a : DINT; b : DINT; END_VAR\n"
        "a := n / 3; b := n MOD (0); a := a + 1; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT a : DINT; b : DINT; END_VAR\n"
        "a := (n + 1) / (0); b := 1; END_PROGRAM\n",
    };
    const double inputs[] = {0.0, 1.0, -1.0, 7.0, -7.0, 123456789.0, 2147483647.0, -2147483648.0};
    for (const QByteArray& source : sources) {
        const QByteArray code = OldCompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}});
    }
    // A signed literal -1, which the compiler writes as a subtraction but a code file can hold.
    const QByteArray negativeOne =
        "PROG: P VAR: n VI DINT 0 a VO DINT 0 b VO DINT 0 MAIN: MOV @n #A0 MOV #A0 $PUSH "
        "MOV -1 #A0 DIV $POP #A0 MOV #A0 @a MOV @n #A0 MOV #A0 $PUSH MOV -1 #A0 MOD $POP #A0 "
        "MOV #A0 @b RET ";
    for (double input : inputs)
        ExpectAlike(negativeOne, {{"N", input}});
}

// Expressions where a REAL or LREAL takes part, computed on doubles in the tier: REAL stores
// rounded and clamped, reads of REAL variables, whole-number operands beside reals, built-ins
// of reals and of whole numbers (whose value keeps the argument's type), comparisons as
// conditions and as stored values, a real expression as a call's argument, and a division by
// zero at the first, an inner and the last operator once the input makes the divisor zero.
TEST(StInterpreterDecoded, RealExpressionsRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : LREAL; END_VAR\n"
        "VAR_OUTPUT r : LREAL; q : REAL; d : DINT; u : USINT; b : BOOL; c : BOOL; END_VAR\n"
        "VAR i : DINT; x : REAL; END_VAR\n"
        "x := n * 0.1; q := x * 3.0 + 1.0E38 * n; r := x / 7.0 - q * q;\n"
        "FOR i := -3 TO 12 DO r := r + SQRT(r * r + i) * SIN(i * 0.5) - i / (1.0 + r * r);\n"
        "q := q * 1.5 - ATAN(q) + COS(x) * i; END_FOR;\n"
        "d := r * 1000.0; u := r - 0.5; b := r > q; c := SQRT(i) * 2.0 <= n AND x <> 0.0;\n"
        "d := d + CEIL(r * n) + FLOOR(q - 0.5) * 2 + ROUND(n * 2.5);\n"
        "r := r + FABS(n - 9.5) + SIN(i) * 0.5 + EXP(x) / LN(n + 2.0) - TAN(q / 4.0);\n"
        "IF n * 1.5 > 3.0 THEN d := d + 1; ELSIF x < -0.1 THEN d := d - 1; END_IF;\n"
        "i := 0; WHILE r > 10.0 AND i < 100 DO r := r / 3.0 - 0.5; i := i + 1; END_WHILE;\n"
        "END_PROGRAM\n",
        "FUNCTION Scale : REAL VAR_ARG a : REAL; k : LREAL; END_VAR VAR t : REAL; END_VAR\n"
        "t := a * k + 0.1; RESULT := t / (k - 2.0) + a; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : LREAL; END_VAR VAR_OUTPUT r : LREAL; s : REAL; END_VAR\n"
        "r := Scale(n * 0.5 + 1.0, n) + Scale(2.5, n + 1.0); s := 1.0 / (n - 1.0) + 2.0;\n"
        "s := (s + 1.0) / (n * 2.0 - 4.0) * 3.0; r := r + (s - 1.0) * 2.0 / (n - 3.0);\n"
        "s := SQRT(s); END_PROGRAM\n",
        // Each comparison at and beside equality, for the inputs 2 and 3.
        "PROGRAM P VAR_INPUT n : LREAL; END_VAR\n"
        "VAR_OUTPUT a : BOOL; b : BOOL; c : BOOL; d : BOOL; e : BOOL; f : BOOL; END_VAR\n"
        "a := n < 2.0; b := n <= 2.0; c := n = 2.0; d := n <> 3.0; e := n >= 3.0; f := n > 3.0;\n"
        "END_PROGRAM\n",
    };
    const double inputs[] = {
        0.0, 1.0, 2.0, 2.7, 3.0, -3.5, 1e12, 1e300, std::numeric_limits<double>::quiet_NaN()};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}});
    }
    // Code the compiler does not write: a jump into the middle of a real expression, and a
    // function's LREAL of the same name as a global DINT, reached by a jump from the main body.
    struct Case
    {
        QByteArray declarations;
        QByteArray functions;
        QByteArray body;
    };
    const Case cases[] = {
        {"x VO LREAL 2.5 r VO LREAL 0", "",
         "MOV @x #A0 MOV #A0 $PUSH MOV 3 #A0 JMP L1 L2: MOV #A0 @r RET L1: MOV 0.5 #A0 "
         "MUL $POP #A0 MOV #A0 $PUSH MOV @x #A0 ADD $POP #A0 JMP L2"},
        {"x VO DINT 3 r VO LREAL 0",
         "F: x V LREAL 0.5 BODY: L1: MOV @x #A0 MOV #A0 $PUSH MOV 2.5 #A0 MUL $POP #A0 "
         "MOV #A0 @x MOV @x #A0 RET",
         "CAL F MOV #A0 @r MOV @x #A0 MOV #A0 $PUSH MOV 0.5 #A0 MUL $POP #A0 MOV #A0 @r JMP L1"},
    };
    for (const Case& c : cases)
        ExpectAlike(Program(c.declarations, c.body, c.functions));
}

// Two steps of a real expression that the tier runs as one, the first's value handed on to
// the second: each first operator with each second, the first's value as the second's left
// and as its right operand, the other operand an LREAL, a REAL (read through its rounding) or a
// DINT, stored into an LREAL, a REAL and a DINT or going on into the expression's next steps;
// in a function, and as the last statement of a loop. The inputs make the first's and the
// second's divisor zero in turn, and overflow into infinities and NaN.
TEST(StInterpreterDecoded, RealPairsRunAlike)
{
    const char* const operators[] = {"+", "-", "*", "/"};
    // @ stands for the first operator, # for the second.
    const char* const shapes[] = {
        "a := (n @ m) # x;", // the first's value on the left, the other a REAL
        "b := m # (n @ i);", // on the right, the first with a DINT operand
        "q := (x @ n) # m;", // stored into a REAL
        "d := i # (m @ n);", // stored into a DINT
        "c := ((n @ m) # 3.0) @ (m # (x @ n)) + 0.25;",  // into temporaries, then further steps
        "FOR i := 1 TO 3 DO e := (e @ n) # m; END_FOR;", // a loop's last statement
        "a := a + G(n, x);",
    };
    const auto fill = [](const char* text, const char* first, const char* second) {
        return QByteArray(text).replace('@', first).replace('#', second) + "\n";
    };
    for (const char* first : operators) {
        for (const char* second : operators) {
            QByteArray source = "FUNCTION G : LREAL VAR_ARG u : LREAL; v : REAL; END_VAR\n" +
                                fill("RESULT := (u @ v) # u; END_FUNCTION", first, second) +
                                "PROGRAM P VAR_INPUT n : LREAL; m : LREAL; END_VAR\n"
                                "VAR_OUTPUT a : LREAL; b : LREAL; c : LREAL; e : LREAL; q : REAL;\n"
                                "d : DINT; END_VAR VAR i : DINT; x : REAL; END_VAR\n"
                                "x := m * 0.1; i := m; e := 1.5;\n";
            for (const char* shape : shapes)
                source += fill(shape, first, second);
            const QByteArray code = CompiledOrFail(source + "END_PROGRAM\n");
            for (double input : {0.0, 1.0, -2.5, 1e300, std::numeric_limits<double>::quiet_NaN()})
                for (double other : {0.0, 2.0, -0.5, 3.0e38})
                    ExpectAlike(code, {{"N", input}, {"M", other}});
        }
    }
}

// Two integer steps that the tier runs as one: a variable and a literal into a temporary, then
// the operator that takes it, each first and second operator on signed, unsigned and narrow
// types that wrap (SINT, USINT, UINT, UDINT), shifts by the type's width and beyond, and a
// division by zero in the first (a literal divisor) and in the second (a variable one) once the
// input makes it zero; the pairs in a function, in a loop whose last statement is a pair; a
// stored pair behind one into a temporary.
TEST(StInterpreterDecoded, FusedPairsRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; m : DINT; END_VAR\n"
        "VAR_OUTPUT a : DINT; b : DINT; c : DINT; d : DINT; e : DINT; f : DINT; END_VAR\n"
        "a := (n + 7) * m; b := (n - 3) / m; c := (n * 2147483647) + m; d := (n / 2) - m;\n"
        "e := (n MOD 5) * 3; f := m / (n + 1); a := a + (n * 7 + 3) / 5 - n MOD 11;\n"
        "b := b - (n MOD (0) + 1); END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; m : DINT; END_VAR\n"
        "VAR_OUTPUT s : SINT; u : USINT; w : UINT; k : UDINT; r : UDINT; END_VAR\n"
        "VAR x : UDINT; y : USINT; z : UINT; q : SINT; END_VAR\n"
        "x := 2463534242; y := 200; z := 65000; q := -100;\n"
        "s := (q - 100) * 3; u := (y + 100) * 2; w := (z * 3) + 1000; k := (x + 5) + x;\n"
        "x := x XOR (x SHL 13); x := x XOR (x SHR 17); x := x XOR (x SHL 5);\n"
        "r := r + ((x AND 255) XOR (r SHR 3)); u := (y SHL 9) XOR y; w := (z SHR 16) + z;\n"
        "k := k + ((x SHR 32) XOR x); s := (q SHL 7) / 3; u := (y AND 15) * m;\n"
        "k := (x AND 65535) / m; s := s + (q SHR 40) - (q SHL 33); r := (x SHL 31) SHR m;\n"
        "w := (z * 2) / (m - 1); k := (q * 1000) SHR 4; w := (y + 300) SHR m; END_PROGRAM\n",
        "FUNCTION F : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "t := (a * 3) / b; RESULT := (t + 1) * (a - 2); END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; m : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "r := F(n, m) + F(n + 1, 2); i := 0; WHILE i < 50 DO i := (i + 3) * 2; END_WHILE;\n"
        "r := r + i; REPEAT r := (r MOD 1000) * 3; UNTIL r > 1000 OR r <= 0 END_REPEAT;\n"
        "END_PROGRAM\n",
        // A stored pair behind a pair into a temporary: its x that temporary (taken as the pair
        // before computed it), a variable, and its own first's temporary of the same place.
        "PROGRAM P VAR_INPUT n : DINT; m : DINT; END_VAR\n"
        "VAR_OUTPUT f : DINT; g : DINT; h : SINT; END_VAR\n"
        "f := f - ((n * 7 + 3) MOD 5); g := (n + 3) * 2 + 1 - m; h := (n * 7 + 3) / 5 - m MOD 11;\n"
        "f := f + (m * 7 + 3) / 5 - n MOD 11; END_PROGRAM\n",
    };
    const double inputs[] = {0.0, 1.0, 2.0, -1.0, -7.0, 300.0, 2147483647.0};
    for (const QByteArray& source : sources) {
        const QByteArray code = OldCompiledOrFail(source);
        for (double input : inputs)
            for (double other : {0.0, 1.0, 3.0, -5.0})
                ExpectAlike(code, {{"N", input}, {"M", other}});
    }
}

// A literal before a variable under an operator that commutes, which the tier takes with the
// variable first: each such operator on each width, alone, as the first of a pair stored
// (`3 * x + 1`), compared in an IF and inside a loop; literals at each type's ends, inputs that
// wrap, and beside them the operators that do not commute (SUB, DIV, MOD, the comparisons of
// order and the shifts), whose literal stays first.
TEST(StInterpreterDecoded, LiteralsBeforeVariablesRunAlike)
{
    struct Width
    {
        const char* type;
        const char* literal; // one near the type's end
    };
    const Width widths[] = {{"SINT", "-128"},  {"USINT", "255"},       {"INT", "-32768"},
                            {"UINT", "65535"}, {"DINT", "2147483647"}, {"UDINT", "4294967295"}};
    const char* const operators[] = {"+", "*", "AND", "OR", "XOR", "=",  "<>",
                                     "-", "/", "MOD", "<",  ">=",  "SHL"};
    for (const Width& w : widths) {
        for (const char* op : operators) {
            const QByteArray o = op;
            const QByteArray t = w.type;
            const bool compares = o == "=" || o == "<>" || o == "<" || o == ">=";
            const QByteArray into = compares ? "BOOL" : t;
            QByteArray source = "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
                                "VAR_OUTPUT a : " +
                                into + "; b : " + into + "; c : DINT; d : DINT; e : " + into +
                                "; END_VAR VAR x : " + t + "; i : DINT; END_VAR\n";
            source +=
                "x := n; a := 3 " + o + " x; b := " + QByteArray(w.literal) + " " + o + " x;\n";
            if (!compares)
                source += "e := (3 " + o + " x) + 1; c := (7 " + o + " x) * 2;\n";
            source += "IF (5 " + o + " x) = (x " + o + " 5) THEN d := 1; ELSE d := 2; END_IF;\n";
            source += compares
                          ? "FOR i := 1 TO 4 DO x := x + 1; IF 2 " + o +
                                " x THEN c := c + i;\n"
                                "END_IF; END_FOR;\n"
                          : "FOR i := 1 TO 4 DO x := x + 1; c := c + (2 " + o + " x); END_FOR;\n";
            source += "END_PROGRAM\n";
            const QByteArray code = CompiledOrFail(source);
            for (double input : {0.0, 1.0, 5.0, -1.0, -129.0, 300.0, 70000.0, 4294967295.0})
                ExpectAlike(code, {{"N", input}});
        }
    }
}

// Ways onto a jump back: the end of an IF (or of an ELSIF's branch, or of a tested step's false
// way) as the last statement of a WHILE, REPEAT or FOR loop, and a nested FOR loop's way out as
// the last statement of a WHILE; each jumps back itself, with its loop's pass.
TEST(StInterpreterDecoded, WaysOntoAJumpBackRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; k : DINT; f : BOOL; END_VAR\n"
        "WHILE NOT f AND k < 1000 DO k := k + 1; IF (k * k + n) MOD 97 = 0 THEN f := TRUE;\n"
        "END_IF; END_WHILE; r := k; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; x : DINT; END_VAR\n"
        "WHILE i < 40 DO i := i + 1; x := (i + n) MOD 10;\n"
        "IF x < 3 THEN r := r + x; ELSIF x < 6 THEN r := r - 1; ELSIF x = 7 THEN r := r + 2 * x;\n"
        "ELSE r := r + 1; END_IF; END_WHILE; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; j : DINT; END_VAR\n"
        "WHILE i < 10 DO i := i + 1; FOR j := 1 TO n DO r := r + j; END_FOR; END_WHILE;\n"
        "REPEAT i := i - 1; IF i MOD 3 = 0 THEN r := r * 2; END_IF; UNTIL i <= n END_REPEAT;\n"
        "END_PROGRAM\n",
        "FUNCTION F : DINT VAR_ARG n : DINT; END_VAR VAR x : DINT; c : DINT; END_VAR x := n;\n"
        "WHILE x <> 1 DO IF x MOD 2 = 0 THEN x := x / 2; ELSE x := 3 * x + 1; END_IF;\n"
        "c := c + 1; IF c > 500 THEN x := 1; END_IF; END_WHILE; RESULT := c; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 30 DO r := r + F(i + n); END_FOR; END_PROGRAM\n",
    };
    for (const QByteArray& source : sources)
        ExpectCompiledAlike(source, {0.0, 1.0, 2.0, 5.0, -3.0, 12.0});
}

// Pairs whose first step is ADD, SUB or MUL of two variables and whose second takes its value
// as x: each first with each second of a pair, the second's y a variable or a literal, into a
// temporary (compared behind it) and stored, on each width with values that wrap, a division by
// a variable of 0 in the second, and beside them the shapes that keep two steps (the first's
// value as the second's y, a first of two literals).
TEST(StInterpreterDecoded, PairsOfTwoVariablesRunAlike)
{
    const char* const firsts[] = {"+", "-", "*"};
    const char* const seconds[] = {"+", "-", "*", "/", "XOR", "SHR", "AND", "OR"};
    const char* const types[] = {"SINT", "UINT", "DINT", "UDINT"};
    for (const char* type : types) {
        for (const char* first : firsts) {
            QByteArray source = "PROGRAM P VAR_INPUT n : DINT; m : DINT; END_VAR\n"
                                "VAR_OUTPUT a : DINT; b : DINT; c : DINT; w : " +
                                QByteArray(type) + "; END_VAR VAR x : " + type + "; y : " + type +
                                "; z : " + type + "; END_VAR x := n; y := m; z := m - n;\n";
            const QByteArray f = first;
            for (const char* second : seconds) {
                const QByteArray s = second;
                source += "a := (x " + f + " y) " + s + " z; w := (x " + f + " y) " + s + " 3;\n";
                source += "IF ((y " + f + " x) " + s + " z) > 5 THEN b := b + 1; END_IF;\n";
                source += "c := z " + s + " (x " + f + " y) + (3 " + f + " 4) " + s + " x;\n";
            }
            source += "END_PROGRAM\n";
            const QByteArray code = CompiledOrFail(source);
            for (double input : {0.0, 1.0, -1.0, 7.0, 200.0, 70000.0, 2147483647.0})
                for (double other : {0.0, 2.0, -3.0, 65535.0})
                    ExpectAlike(code, {{"N", input}, {"M", other}});
        }
    }
}

// Pairs whose operands are all UDINT run on handlers of their own: each operator of theirs
// first with each second, the first's y a literal at the edges (a mask of all ones, a shift by
// 0 and by 31) or a variable, the second's a variable or a literal, into a temporary and
// stored; beside them the shapes that must not take them (a store into a DINT, a shift by 32 or
// by a variable, a signed operand), a division by zero that hands over in the middle, and the
// pairs in a function and as the last statement of a loop. Inputs of 2^31 and above and ones
// that wrap the sums.
TEST(StInterpreterDecoded, UnsignedPairsRunAlike)
{
    struct Operator
    {
        const char* text;
        const char* literal; // a first y at an edge
        const char* second;  // a second y literal
    };
    const Operator operators[] = {{"AND", "4294967295", "65535"},
                                  {"XOR", "4294967295", "2147483648"},
                                  {"SHL", "31", "1"},
                                  {"SHR", "0", "31"},
                                  {"+", "4294967295", "3"}};
    const auto isShift = [](const Operator& o) { return o.text[0] == 'S'; };
    QByteArray pairs;
    for (const Operator& first : operators) {
        for (const Operator& second : operators) {
            const QByteArray f = first.text;
            const QByteArray s = second.text;
            const QByteArray firstY = isShift(first) ? "7" : "m";
            const QByteArray secondY = isShift(second) ? second.second : "n";
            pairs += "a := (n " + f + " " + first.literal + ") " + s + " " + secondY + ";\n";
            pairs += "b := ((m " + f + " " + firstY + ") " + s + " " + second.second + ") XOR a;\n";
            pairs += "c := c + ((a " + f + " " + first.literal + ") " + s + " b);\n";
            pairs += "d := (b " + f + " " + firstY + ") " + s + " " + secondY + ";\n";
        }
    }
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : UDINT; m : UDINT; END_VAR\n"
        "VAR_OUTPUT a : UDINT; b : UDINT; c : UDINT; d : DINT; END_VAR\n" +
            pairs + "END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : UDINT; m : UDINT; END_VAR\n"
        "VAR_OUTPUT a : UDINT; b : UDINT; c : UDINT; d : DINT; k : DINT; END_VAR\n"
        "a := (n SHL 32) XOR m; b := (n SHR 33) + m; c := (n SHL m) XOR a; k := -5;\n"
        "a := a + ((n AND k) XOR b); b := (n XOR k) + m; d := (n AND 255) XOR (m SHR 3);\n"
        "c := (c XOR 2147483648) + a;\n"
        "a := (n XOR (n SHL 13)) + 1; b := b + ((a AND 255) XOR (b SHR 3));\n"
        "d := 7 / (m MOD 3); a := (a SHR 5) XOR b; c := c + ((a AND 15) XOR (b SHR 1));\n"
        "END_PROGRAM\n",
        "FUNCTION Mix : UDINT VAR_ARG x : UDINT; r : UDINT; END_VAR\n"
        "x := x XOR (x SHL 13); x := x XOR (x SHR 17); x := x XOR (x SHL 5);\n"
        "RESULT := r + ((x AND 255) XOR (r SHR 3)); END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : UDINT; m : UDINT; END_VAR\n"
        "VAR_OUTPUT r : UDINT; x : UDINT; END_VAR VAR i : DINT; END_VAR\n"
        "x := n + 2463534242; FOR i := 1 TO 40 DO x := x XOR (x SHL 13);\n"
        "x := x XOR (x SHR 17); x := x XOR (x SHL 5); r := r + ((x AND 255) XOR (r SHR 3));\n"
        "END_FOR; r := r + Mix(x, m); i := 0;\n"
        "WHILE i < 9 DO i := i + 1; x := (x SHR 1) XOR (x SHL 31); END_WHILE;\n"
        "REPEAT r := (r AND 65535) + (x SHR 16); x := x + 1; UNTIL (x AND 3) = 0 END_REPEAT;\n"
        "END_PROGRAM\n",
    };
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : {0.0, 1.0, 300.0, 2147483647.0, 2147483648.0, 4294967295.0})
            for (double other : {0.0, 1.0, 3.0, 4294967294.0})
                ExpectAlike(code, {{"N", input}, {"M", other}});
    }
}

// Where the register tier hands a run over to the execution form: in the middle of a function
// with its locals and the frames of a recursion live, at a division by zero in a function
// called from a FOR loop, at a REAL variable; integer variables that wrap at their width inside
// the tier; inputs and outputs crossing with the host, an output written in some runs only.
TEST(StInterpreterDecoded, TierEdgesRunAlike)
{
    const QByteArray sources[] = {
        "FUNCTION Deep : DINT VAR_ARG n : DINT; END_VAR VAR t : DINT; u : INT; x : REAL; END_VAR\n"
        "t := n * 7; u := t * 5000 + 30000;\n"
        "IF n > 0 THEN t := t + Deep(n - 1); ELSE x := 2.5; t := t + 1; END_IF;\n"
        "RESULT := t + u; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "r := Deep(n + 3) + 1; r := r * 2; END_PROGRAM\n",
        "FUNCTION Quotient : INT VAR_ARG a : INT; b : INT; END_VAR VAR s : SINT; END_VAR\n"
        "s := a * 50; RESULT := a / b + s; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : INT; END_VAR VAR_OUTPUT r : INT; q : SINT; k : UDINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "k := 4294967290; FOR i := 1 TO 5 DO q := q + 100; k := k + 3;\n"
        "r := r + Quotient(i + 100, n - 1 + i - i); END_FOR; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; f : REAL; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 10 DO r := r + i * n; END_FOR; f := r / 3.0; r := r + 1; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; m : USINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; w : USINT; b : BOOL; END_VAR\n"
        "r := n * 2 + m; IF n > 1 THEN w := m + 250; END_IF; b := n > m; END_PROGRAM\n",
        // Whole numbers handed to a call as its last argument: into arguments of narrower and
        // REAL types, from an expression and from a variable, with a nested call in an argument.
        "FUNCTION Narrow : DINT VAR_ARG b : BOOL; v : USINT; END_VAR\n"
        "RESULT := v; IF b THEN RESULT := v + 1000; END_IF; END_FUNCTION\n"
        "FUNCTION Half : LREAL VAR_ARG x : REAL; END_VAR RESULT := x / 2.0; END_FUNCTION\n"
        "FUNCTION Sum : INT VAR_ARG a : INT; b : INT; END_VAR VAR t : INT; END_VAR\n"
        "t := a + b; RESULT := t; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; f : REAL; s : INT; END_VAR\n"
        "VAR u : UDINT; k : USINT; END_VAR\n"
        "u := 4294967295; k := 200;\n"
        "r := Narrow(n > 1, n) + Narrow(n > 2, n * 100) + Narrow(n < 0, k) + Narrow(TRUE, u);\n"
        "s := Sum(n, Sum(n - 1, 32767)); r := r + Half(n * 3);\n"
        "f := Half(n + 1); r := r + Narrow(n < 0, Sum(n, 2) + 1); END_PROGRAM\n",
        // A built-in on a call's value, and a division by zero right after a call returned.
        "FUNCTION Inc : INT VAR_ARG a : INT; END_VAR RESULT := a + 1; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : INT; f : REAL; END_VAR\n"
        "r := Inc(n * 2); f := SQRT(Inc(r + 3)); s := Inc(n - 1) / (n - 1); r := r + s;\n"
        "END_PROGRAM\n",
        // `t := a op b; a := b; b := t`: in a function, in the main body on INT variables that
        // wrap, with a division by zero in the step for some inputs, and shapes close to it that
        // are no such rotation (t copied onto itself, the copies in the other order).
        "FUNCTION Gcd : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "WHILE b <> 0 DO t := a MOD b; a := b; b := t; END_WHILE; RESULT := a; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : INT; w : INT; END_VAR\n"
        "VAR i : DINT; x : INT; y : INT; z : INT; END_VAR\n"
        "FOR i := 1 TO 12 DO r := r + Gcd(i * n, 36) + Gcd(0, i - n); END_FOR;\n"
        "x := 1; y := n + 2; FOR i := 1 TO 20 DO z := x * y + n; x := y; y := z; END_FOR;\n"
        "s := y; w := x; x := 7; y := n; i := 0;\n"
        "WHILE x <> 0 AND i < 40 DO i := i + 1; z := x MOD (y - 1); x := y; y := z; END_WHILE;\n"
        "r := r + x * 1000 + y; z := x - y; z := y; y := z; w := w + z;\n"
        "z := x + y; y := z; x := y; s := s + x; END_PROGRAM\n",
        // Call values added, subtracted and multiplied on the stack: whole numbers that wrap,
        // a REAL among them, a SINT, a narrower result type.
        "FUNCTION Big : DINT VAR_ARG n : DINT; END_VAR RESULT := n * 1000000; END_FUNCTION\n"
        "FUNCTION Frac : REAL VAR_ARG n : DINT; END_VAR RESULT := n / 4.0; END_FUNCTION\n"
        "FUNCTION Small : SINT VAR_ARG n : DINT; END_VAR RESULT := n * 50; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; f : LREAL; s : INT; END_VAR\n"
        "r := Big(n + 2100) + Big(n); r := Big(n) * Big(n + 3) - Big(n - 2000);\n"
        "f := Frac(n) * Big(n) + Frac(n + 1); s := Big(n) - Small(n) * Big(2);\n"
        "r := r + Small(n) + Small(n - 1) * 3; END_PROGRAM\n",
        // Calls of several arguments, each an integer expression or a variable handed to the
        // call as a whole number: into narrower, unsigned and REAL arguments, a division by zero
        // in the first, the last and a middle argument, a recursion whose inner calls' values
        // are pushed by their returns.
        "FUNCTION Mix : DINT VAR_ARG a : DINT; b : SINT; c : UDINT; d : REAL; END_VAR\n"
        "RESULT := a * 3 + b - c + d; END_FUNCTION\n"
        "FUNCTION Tak : DINT VAR_ARG x : DINT; y : DINT; z : DINT; END_VAR\n"
        "IF y < x THEN RESULT := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y));\n"
        "ELSE RESULT := z; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : DINT; END_VAR\n"
        "VAR i : DINT; k : INT; END_VAR\n"
        "r := Tak(n + 6, n + 3, n); k := n * 120; i := n - 7;\n"
        "s := Mix(n * 1000, n + 200, n - 5, n / 2); s := s + Mix(i, k * 300, 100 / n, n);\n"
        "s := s + Mix((n + 1) * 2 / (n - 1), k, i, 2) + Mix(k, i, n, 10 / (n - 2));\n"
        "s := s + Mix(Tak(n, 1, 2), Mix(i, k, n, i), Tak(k, i, n) * 2, n); END_PROGRAM\n",
    };
    const double inputs[] = {0.0, 1.0, 2.7, -3.5, 300.0};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : inputs)
            ExpectAlike(code, {{"N", input}, {"M", input}});
    }
    // A reference to a variable the tier has written: a global and a function's local, each
    // written through the reference and read again.
    struct Case
    {
        QByteArray functions;
        QByteArray body;
    };
    const Case cases[] = {
        {"F: p VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV ^p #A0 ADD 4 #A0 MOV #A0 ^p RET",
         "MOV 5 #A0 MOV #A0 @a MOVA @a #A0 MOV #A0 $PUSH CAL F MOV @a #A0 ADD 1 #A0 MOV #A0 @r"},
        {"F: t V DINT 0 p VR DINT 0 BODY: MOV 5 #A0 MOV #A0 @t MOVA @t #A0 MOVA #A0 @p "
         "MOV 9 #A0 MOV #A0 ^p MOV @t #A0 ADD 1 #A0 RET",
         "CAL F MOV #A0 @r MOV @a #A0 ADD @r #A0 MOV #A0 @a"},
        // Handed over at a built-in with a local declared with a fraction that was never
        // written, then read raw through a REAL reference.
        {"F: t V DINT 2.5 u V DINT 3 p VR REAL 0 BODY: MOV @u #A0 ADD 1 #A0 MOV #A0 @u "
         "MOV 4 #A0 MOV #A0 $PUSH EXEC SQRT MOVA @t #A0 MOVA #A0 @p MOV ^p #A0 ADD @u #A0 RET",
         "CAL F MOV #A0 @r"},
        // A whole number pushed for a call of two arguments with nothing else on the stack: the
        // body's second argument store finds the stack empty.
        {"F: a VA DINT 0 b VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @b MOV $POP #A0 MOV #A0 @a "
         "MOV @a #A0 ADD @b #A0 RET",
         "MOV @a #A0 MOV #A0 $PUSH MOV 1 #A0 ADD $POP #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
        {"F: a VA DINT 0 b VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @b MOV $POP #A0 MOV #A0 @a "
         "MOV @a #A0 ADD @b #A0 RET",
         "MOV @a #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
        // Both arguments handed over as whole numbers: the argument stores leave A0 with the
        // first, which the body reads.
        {"F: a VA DINT 0 b VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @b MOV $POP #A0 MOV #A0 @a "
         "ADD 0 #A0 RET",
         "MOV 5 #A0 MOV #A0 @a MOV 7 #A0 MOV #A0 @r MOV @a #A0 MOV #A0 $PUSH MOV @r #A0 "
         "MOV #A0 $PUSH CAL F MOV #A0 @r"},
        // A rotation's second copy reached by a jump of its own, in a function whose local
        // starts with a fraction (so that only the slots written go back at the hand-over of
        // the built-in, after which the execution form reads them).
        {"F: a V DINT 48 b V DINT 0 t V DINT 30.5 BODY: JMP L2 L1: MOV @a #A0 MOV #A0 $PUSH "
         "MOV @b #A0 MOD $POP #A0 MOV #A0 @t MOV @b #A0 MOV #A0 @a L2: MOV @t #A0 MOV #A0 @b "
         "MOV @b #A0 MOV #A0 $PUSH MOV 0 #A0 NE $POP #A0 TST #A0 JMPT L1 MOV 4 #A0 "
         "MOV #A0 $PUSH EXEC SQRT MOV @a #A0 ADD @t #A0 RET",
         "CAL F MOV #A0 @r"},
        // A rotation whose step wraps at its type's width, A0 left with the wrapped value.
        {"F: x V INT 300 y V INT 200 t V INT 0 BODY: MOV @x #A0 MOV #A0 $PUSH MOV @y #A0 "
         "MUL $POP #A0 MOV #A0 @t MOV @y #A0 MOV #A0 @x MOV @t #A0 MOV #A0 @y RET",
         "CAL F MOV #A0 @r"},
    };
    for (const Case& c : cases)
        ExpectAlike(Program("a VO DINT 0 r VO DINT 0", c.body, c.functions));
}

// What a call's frame holds besides its variables: the numbers handed to a call wait in the
// slots of the frame it is about to start, above the caller's, also while the frames outgrow
// their first room (a recursion hundreds deep, each call handed three numbers, one of them a
// UDINT into a DINT); the literals of real expressions have slots of their own behind the
// variables, in a function's frames (also of one without arguments, called again after a call
// deeper down has returned) and in the main body's, read again after calls.
TEST(StInterpreterDecoded, FramesWithHandedNumbersAndLiteralsRunAlike)
{
    const QByteArray sources[] = {
        "FUNCTION Down : DINT VAR_ARG d : DINT; a : DINT; b : DINT; END_VAR\n"
        "IF d > 0 THEN RESULT := Down(d - 1, a + d, b) + a MOD 7; ELSE RESULT := b + a MOD 3;\n"
        "END_IF; END_FUNCTION\n"
        "FUNCTION Keep : DINT VAR_ARG v : DINT; END_VAR RESULT := v; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; f : LREAL; END_VAR\n"
        "VAR u : UDINT; END_VAR\n"
        "u := 4294967295; r := Down(n * 150 + 400, n, u); f := Keep(u); END_PROGRAM\n",
        "FUNCTION Decay : LREAL VAR_ARG d : DINT; x : LREAL; END_VAR VAR t : LREAL; u : LREAL;\n"
        "END_VAR t := x * 0.25 + 1.5;\n"
        "IF d > 0 THEN u := Decay(d - 1, t * 3.0 - 0.5); ELSE u := x - 0.125; END_IF;\n"
        "RESULT := u * 0.5 + t - 2.0 / (t + 4.0); END_FUNCTION\n"
        "FUNCTION Level : LREAL VAR k : LREAL; END_VAR k := 2.5 * 4.0 - 0.75; RESULT := k;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
        "r := Level() * 0.5; r := r + Decay(n + 4, n * 0.5) * 1.25 - 3.5;\n"
        "r := r + Level() + n * 0.75 - 1.0 / (r + 8.0); END_PROGRAM\n",
    };
    for (const QByteArray& source : sources)
        ExpectCompiledAlike(source, {0.0, 1.0, 3.0, 40.0, 2.5});
}

// Calls of functions of DINT arguments in their common shapes: every argument handed over as a
// whole number, or every one taken off the value stack (the values of calls before it, of other
// types and beyond DINT's range, converted in the order of the argument stores), into functions
// whose first operation writes A0 itself and into ones that divide by an argument first and
// fail there, leaving A0 with the first argument; a recursion thousands of calls deep on values
// from the stack, whose frames and their records outgrow their first room several times.
TEST(StInterpreterDecoded, CommonCallsRunAlike)
{
    const QByteArray sources[] = {
        "FUNCTION Q : DINT VAR_ARG a : DINT; b : DINT; END_VAR RESULT := a / b + 1; END_FUNCTION\n"
        "FUNCTION Id : DINT VAR_ARG v : DINT; END_VAR RESULT := v; END_FUNCTION\n"
        "FUNCTION Big : LREAL VAR_ARG v : DINT; END_VAR RESULT := v * 1.0E9 + 0.75; END_FUNCTION\n"
        "FUNCTION Frac : REAL VAR_ARG v : DINT; END_VAR RESULT := v / 4.0; END_FUNCTION\n"
        "FUNCTION W : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR\n"
        "IF a > b THEN RESULT := a * 3 - b + c * 7; ELSE RESULT := b - a * 5 - c; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : DINT; END_VAR\n"
        "r := W(Big(n), Frac(n), Id(n - 2)) + W(Frac(n - 9), Id(n), Big(-n));\n"
        "s := W(n, n + 1, n * 2) + Q(n + 5, n + 2); r := r + Q(Id(n + 7), Id(n + 1));\n"
        "s := s + Q(n * 3, n - 1); r := r + Q(Id(n), Id(n - 2)); END_PROGRAM\n",
        "FUNCTION Id : DINT VAR_ARG v : DINT; END_VAR RESULT := v; END_FUNCTION\n"
        "FUNCTION Down : DINT VAR_ARG d : DINT; k : DINT; END_VAR\n"
        "IF d > 0 THEN RESULT := Down(Id(d - 1), Id(k + 3)) + 1; ELSE RESULT := k; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "r := Down(n * 700 + 3000, n); END_PROGRAM\n",
        // Reals handed over as they are: variables and literals of the arguments' own types, and
        // beside them ones that a conversion changes (a REAL into an LREAL, an LREAL into a REAL,
        // 0.1 into a REAL), whole numbers into reals, a DINT argument between, a call inside a
        // loop and one in a recursion.
        "FUNCTION Mix3 : LREAL VAR_ARG a : LREAL; b : LREAL; c : LREAL; END_VAR\n"
        "RESULT := a * b + c; END_FUNCTION\n"
        "FUNCTION Mix2 : REAL VAR_ARG a : REAL; k : INT; b : REAL; END_VAR\n"
        "RESULT := a * k - b; END_FUNCTION\n"
        "FUNCTION Sum : LREAL VAR_ARG x : LREAL; d : DINT; END_VAR\n"
        "IF d > 0 THEN RESULT := Sum(x * 0.5, d - 1) + x; ELSE RESULT := x; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; f : REAL; END_VAR\n"
        "VAR l : LREAL := 1.0E-3; g : REAL := 2.5; i : DINT; END_VAR\n"
        "l := l + n; g := g * n; FOR i := 1 TO 5 DO r := Mix3(r, 0.5, 1.25) + Mix3(l, g, 0.1); "
        "END_FOR;\n"
        "f := Mix2(g, n, 0.1) + Mix2(0.5, i, g) + Mix2(l, 3, 1.5E9); r := r + Mix3(n, i, f) + "
        "Sum(l, n);\n"
        "END_PROGRAM\n",
    };
    for (const QByteArray& source : sources)
        ExpectCompiledAlike(source, {0.0, 1.0, 2.0, 2.7, -3.5, 300.0});
    // Written by hand: a function whose body reads A0 first, called with numbers handed over,
    // with literals on the stack (a fraction, one beyond DINT, NaN's neighbour infinity), and
    // with one value too few on the stack.
    const QByteArray function = "F: a VA DINT 0 b VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @b "
                                "MOV $POP #A0 MOV #A0 @a ADD @b #A0 MUL 3 #A0 RET";
    const QByteArray bodies[] = {
        "MOV @n #A0 MOV #A0 $PUSH MOV @r #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV 7 #A0 MOV #A0 $PUSH MOV -3 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV 2.75 #A0 MOV #A0 $PUSH MOV 1.0E10 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV -5.5 #A0 MOV #A0 $PUSH MOV 1.0E400 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV 5 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
    };
    for (const QByteArray& body : bodies)
        ExpectAlike(Program("n VI DINT 0 r VO DINT 4", body, function), {{"N", 6}});
    // Reals handed over into a function whose body reads A0 first, and with one too few: A0 holds
    // the first argument as pushed, the values on the stack are the reals pushed; a REAL input
    // that the host wrote with more digits than a REAL holds.
    const QByteArray reals = "F: a VA LREAL 0 b VA REAL 0 BODY: MOV $POP #A0 MOV #A0 @b "
                             "MOV $POP #A0 MOV #A0 @a ADD @b #A0 MUL 3 #A0 RET";
    const QByteArray realBodies[] = {
        "MOV @l #A0 MOV #A0 $PUSH MOV @g #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV 0.25 #A0 MOV #A0 $PUSH MOV -1.5 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV @g #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
    };
    for (const QByteArray& body : realBodies)
        ExpectAlike(Program("l VO LREAL 0.1 g VI REAL 2.5 r VO LREAL 4", body, reals),
                    {{"G", 0.1}});
}

// Whole literals handed straight into the arguments of a call: at the ends of the arguments'
// types and beyond them (each argument converting the literal as its store would), negative ones,
// into whole, BOOL and real arguments, beside variables and integer expressions, in a loop; and a
// hand-over after literals were handed (the last argument's division by a zero input), which
// pushes them as the execution form would have.
TEST(StInterpreterDecoded, WholeLiteralsHandedToCallsRunAlike)
{
    const QByteArray functions =
        "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR\n"
        "RESULT := a * b + c; END_FUNCTION\n"
        "FUNCTION Narrow : DINT VAR_ARG s : SINT; u : USINT; i : INT; w : UINT; END_VAR\n"
        "RESULT := s * 1000000 + u * 10000 + i * 10 + w; END_FUNCTION\n"
        "FUNCTION Wide : LREAL VAR_ARG d : UDINT; x : REAL; y : LREAL; b : BOOL; END_VAR\n"
        "IF b THEN RESULT := d + x + y; ELSE RESULT := x - y - d; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; z : DINT; END_VAR VAR_OUTPUT r : DINT; f : LREAL; END_VAR\n"
        "VAR i : DINT; END_VAR\n";
    const QByteArray bodies[] = {
        "r := 0; FOR i := 1 TO 40 DO r := Mix(r, -1, 3) + Mix(i, 7, r); END_FOR;",
        "r := Mix(2147483647, 2, -2147483648) + Mix(n, 0, 1) + Mix(-1, n + 1, 65535);",
        "r := Narrow(-128, 255, -32768, 65535) + Narrow(127, 0, 32767, 0);",
        "r := Narrow(300, -1, 70000, -1) + Narrow(n, 256, n, 65536);",
        "f := Wide(4294967295, 16777217, 2147483647, TRUE) + Wide(0, -1, 1, FALSE);",
        "f := Wide(4294967294, -16777217, -2147483648, TRUE) + Wide(n, 3, n, FALSE);",
        "r := Mix(3, -1, n / z) + Mix(5, 6, 7); f := Wide(1, 2, 3, TRUE) + n / z;",
    };
    for (const QByteArray& body : bodies) {
        const QByteArray code = CompiledOrFail(functions + body + "\nEND_PROGRAM\n");
        for (double input : {0.0, 1.0, -3.0, 2147483646.0})
            ExpectAlike(code, {{"N", input}, {"Z", 0.0}});
    }
    // Written by hand: literals beyond DINT and of BOOL, handed into a function whose body reads
    // A0 first.
    const QByteArray function = "F: a VA DINT 0 b VA SINT 0 BODY: MOV $POP #A0 MOV #A0 @b "
                                "MOV $POP #A0 MOV #A0 @a ADD @b #A0 MUL 3 #A0 RET";
    const QByteArray handBodies[] = {
        "MOV 4294967295 #A0 MOV #A0 $PUSH MOV -129 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV TRUE #A0 MOV #A0 $PUSH MOV 2147483648 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV @n #A0 MOV #A0 $PUSH MOV 0 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
    };
    for (const QByteArray& body : handBodies)
        ExpectAlike(Program("n VI DINT 0 r VO DINT 4", body, function), {{"N", 6}});
}

// Shifts handed to a call's argument of a narrow type: a shift moves its operand's bits on 32
// bits, so that its value can lie outside the type it is pushed with (`18 SHL 5` is 576, pushed
// as a SINT), and the argument's store wraps it. Into a function laid into its caller, in a loop
// (as machine code) and beside a reference; a wrap to 0 that a later division by it then stops
// the run on; a signed x's shift into a UDINT argument, whose value lies below 0.
TEST(StInterpreterDecoded, ShiftsHandedToCallsRunAlike)
{
    const char* const sources[] = {
        "FUNCTION F : UDINT VAR_ARG a : SINT; END_VAR RESULT := 4117495116 OR a; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT v : UDINT; END_VAR VAR k : DINT; END_VAR\n"
        "FOR k := 8 TO 9 DO v := F(18 ROL 5); END_FOR; END_PROGRAM\n",
        "FUNCTION F : UDINT VAR_ARG a : SINT; END_VAR RESULT := 4117495116 OR a; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT v : UDINT; END_VAR VAR k : DINT; END_VAR\n"
        "FOR k := 8 TO 9 DO v := F(18 SHL 5); END_FOR; END_PROGRAM\n",
        "FUNCTION F : UINT VAR_ARG a : UINT; END_VAR RESULT := a; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT v : UINT; d : UDINT := 291; END_VAR VAR w : UINT := 65535; END_VAR\n"
        "v := F(3172 ROR w); d := d MOD v; END_PROGRAM\n",
        "FUNCTION F : DINT VAR_ARG a : USINT; END_VAR VAR_REF x : DINT; END_VAR\n"
        "x := x + a; RESULT := a; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT v : DINT := 1; r : DINT; END_VAR VAR s : USINT := 200; END_VAR\n"
        "r := F(s SHL 1, v) + F(s ROL 3, v); END_PROGRAM\n",
        // A signed x's shift by a UDINT count, a UDINT below 0, into a UDINT argument.
        "FUNCTION F : LREAL VAR_ARG x : UDINT; END_VAR RESULT := x; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT v : LREAL; END_VAR VAR a : DINT := -16; u : UDINT; END_VAR\n"
        "v := F(a ROR u) + F(a SHL u); END_PROGRAM\n",
        // A shift into a SINT argument beside a REAL one: the divisor wraps to 0.
        "FUNCTION F0 : DINT VAR_ARG d : DINT; a1 : SINT; a2 : REAL; END_VAR RESULT := d / a1; "
        "END_FUNCTION\n"
        "PROGRAM P VAR v : DINT; r : REAL := 50.50; END_VAR v := F0(1, 11 ROL 10, r); "
        "END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectAlike(CompiledOrFail(source));
    // Each shift of an input into each narrow type, handed alone and beside a reference.
    for (const char* type : {"SINT", "USINT", "INT", "UINT"}) {
        for (const char* shift : {"SHL", "SHR", "ROL", "ROR"}) {
            const QByteArray t(type);
            const QByteArray op(shift);
            const QByteArray program = CompiledOrFail(
                "FUNCTION F : DINT VAR_ARG a : " + t + "; END_VAR RESULT := a; END_FUNCTION\n" +
                "FUNCTION G : DINT VAR_ARG a : " + t + "; END_VAR VAR_REF x : DINT; END_VAR\n" +
                "x := x + a; RESULT := a; END_FUNCTION\n" +
                "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n" +
                "VAR i : DINT; s : " + t + "; END_VAR s := n;\n" +
                "FOR i := 0 TO 33 DO r := r + F(s " + op + " i) + G(s " + op + " 9, q);\n" +
                "END_FOR; END_PROGRAM\n");
            for (double n : {1.0, 100.0, -77.0, 255.0, 65535.0})
                ExpectAlike(program, {{"N", n}});
        }
    }
}

// A shift of a signed x by a UDINT count is a UDINT whose value may lie below 0 (`a ROR u` of
// a DINT a of -16 is -16), which the pairs of UDINT steps after it must not take as one of 0 to
// 2^32 - 1: each shift of each signed type by a UDINT, then each UDINT pair's first (BAND and
// BXOR of a literal and of a variable, SHL, SHR, an ADD) and an SHR or BXOR behind it.
TEST(StInterpreterDecoded, ShiftsBelowZeroBeforeUnsignedPairsRunAlike)
{
    ExpectAlike(CompiledOrFail("PROGRAM P VAR_OUTPUT v : UDINT := 244; END_VAR VAR u : UDINT; "
                               "END_VAR\nv := (16 XOR (-16) ROR (3 AND u)) SHR 2; END_PROGRAM\n"));
    for (const char* type : {"SINT", "INT", "DINT"}) {
        for (const char* shift : {"SHL", "SHR", "ROL", "ROR"}) {
            const QByteArray t(type);
            const QByteArray op(shift);
            const QByteArray program = CompiledOrFail(
                "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : UDINT; q : UDINT; END_VAR\n"
                "VAR a : " +
                t + "; u : UDINT; c : UDINT := 16; END_VAR a := n; u := n MOD 3;\n" + "r := ((a " +
                op + " u) XOR 16) SHR 2; q := ((a " + op + " u) AND c) SHR 1;\n" + "r := r + ((a " +
                op + " u) XOR c) SHR 3; q := q XOR ((a " + op + " u) SHR 1) " +
                "XOR 7;\nr := r + ((a " + op + " u) SHL 2) XOR c; q := q + ((a " + op +
                " u) + 5) SHR 1;\nEND_PROGRAM\n");
            for (double n : {-16.0, -1.0, 0.0, 5.0, -128.0, -32768.0})
                ExpectAlike(program, {{"N", n}});
        }
    }
}

// Negative real literals as the compiler writes them (the literal, then NG of A0), which the
// tier loads negated and hands to calls as it hands any literal: into LREAL, REAL, whole and BOOL
// arguments (one a REAL does not hold exactly, one of -0.0 that a division turns into an
// infinity's sign), in a loop into a function laid into its caller, and in a sum. Written by
// hand: NG twice, NG of another register (also behind a literal's load into A0), a jump into the
// NG past the literal's load, a negated whole literal stored and pushed, and a hand-over behind
// a negated literal (a division by a zero input) that pushes it as the execution form would.
TEST(StInterpreterDecoded, NegatedLiteralsRunAlike)
{
    const QByteArray functions =
        "FUNCTION Scale : LREAL VAR_ARG raw : INT; lo : LREAL; hi : LREAL; END_VAR\n"
        "RESULT := lo + (hi - lo) * raw / 27648.0; END_FUNCTION\n"
        "FUNCTION Clamp : LREAL VAR_ARG v : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
        "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
        "END_FUNCTION\n"
        "FUNCTION Mixed : LREAL VAR_ARG x : REAL; d : DINT; u : UDINT; b : BOOL; y : LREAL;\n"
        "END_VAR IF b THEN RESULT := x + d + u + 1.0 / y; ELSE RESULT := x - d - u - y; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; z : DINT; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
        "VAR i : DINT; k : INT; END_VAR\n";
    const QByteArray bodies[] = {
        "r := 0.0; FOR i := 1 TO 40 DO k := (i * 7 + n) MOD 27649;\n"
        "r := r + Scale(k, -10.0, 50.0) + Clamp(i * 0.25 - 5.0, -2.5, -0.5); END_FOR;",
        "r := Scale(n, -1.5E300, -2.0) + Clamp(n, -0.0, 0.0) - -4.0;",
        "r := Mixed(-0.1, n, 7, TRUE, -0.0) + Mixed(-2.5, -n, n, FALSE, -1.0E-310);",
        "r := Clamp(-3.0, -2.0, n / z) + Scale(-5, -7.25, 3.0);",
    };
    for (const QByteArray& body : bodies) {
        const QByteArray code = CompiledOrFail(functions + body + "\nEND_PROGRAM\n");
        for (double input : {0.0, 1.0, -3.0, 27648.0})
            ExpectAlike(code, {{"N", input}, {"Z", 0.0}});
    }
    const QByteArray function = "F: a VA LREAL 0 b VA DINT 0 BODY: MOV $POP #A0 MOV #A0 @b "
                                "MOV $POP #A0 MOV #A0 @a MOV @a #A0 MUL 3.0 #A0 SUB @b #A0 RET";
    const QByteArray handBodies[] = {
        "MOV 2.5 #A0 NG #A0 MOV #A0 $PUSH MOV 4 #A0 NG #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV 2.5 #A0 NG #A0 NG #A0 MOV #A0 $PUSH MOV 1 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV 2.5 #R0 NG #R0 MOV #R0 $PUSH MOV 1 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
        "MOV 3 #R0 MOV 2.5 #A0 NG #R0 MOV #A0 $PUSH MOV #R0 $PUSH CAL F MOV #A0 @r",
        "MOV @n #A0 TST #A0 JMPT L1 MOV 2.5 #A0 L1: NG #A0 MOV #A0 $PUSH MOV 1 #A0 MOV #A0 $PUSH "
        "CAL F MOV #A0 @r",
        "MOV 7 #A0 NG #A0 MOV #A0 @d MOV 7 #A0 NG #A0 MOV #A0 $PUSH MOV $POP #A0 MOV #A0 @r",
        "MOV 0.5 #A0 NG #A0 MOV #A0 $PUSH MOV @n #A0 MOV #A0 $PUSH MOV @z #A0 DIV $POP #A0 "
        "MOV #A0 $PUSH CAL F MOV #A0 @r",
    };
    for (const QByteArray& body : handBodies)
        ExpectAlike(Program("n VI DINT 0 z VI DINT 0 d VO DINT 0 r VO LREAL 4", body, function),
                    {{"N", 6}, {"Z", 0}});
}

// A call's value stored into a variable of the function's type, which the store reads from the
// callee's slot its returns read it from: carried from call to call through values that wrap, of
// each whole type and BOOL, from RESULT set on both ways of an IF, into a function's own
// variable in a recursion, and beside stores into a variable of another type. Written by hand:
// functions whose returns read their value from different places (two variables, A0 as an
// operator left it, an early return), whose stores must keep the value that return gave.
TEST(StInterpreterDecoded, ValuesOfCallsStoredRunAlike)
{
    const QByteArray sources[] = {
        "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR\n"
        "RESULT := a * b + c; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "r := n; FOR i := 1 TO 30 DO r := Mix(r, -3, i * 2147483); END_FOR; END_PROGRAM\n",
        "FUNCTION ToS : SINT VAR_ARG a : DINT; END_VAR\n"
        "IF a > 0 THEN RESULT := a * 7; ELSE RESULT := a - 100; END_IF; END_FUNCTION\n"
        "FUNCTION ToU : UDINT VAR_ARG a : UDINT; END_VAR RESULT := a * 3 + 1; END_FUNCTION\n"
        "FUNCTION ToW : UINT VAR_ARG a : DINT; END_VAR\n"
        "IF a MOD 2 = 0 THEN RESULT := a; ELSE RESULT := a * 1000; END_IF; END_FUNCTION\n"
        "FUNCTION ToB : BOOL VAR_ARG a : DINT; END_VAR RESULT := a > 3; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT s : SINT; u : UDINT; w : UINT; b : BOOL; d : DINT; k : INT; END_VAR\n"
        "VAR i : DINT; END_VAR u := n; FOR i := 1 TO 20 DO s := ToS(n + i); u := ToU(u);\n"
        "w := ToW(n * i); b := ToB(n - i); d := ToS(n * i); k := ToW(n + i); END_FOR; "
        "END_PROGRAM\n",
        "FUNCTION Fib : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n < 2 THEN RESULT := n; ELSE RESULT := Fib(n - 1) + Fib(n - 2); END_IF;\n"
        "END_FUNCTION\n"
        "FUNCTION Down : INT VAR_ARG d : DINT; END_VAR VAR k : INT; END_VAR\n"
        "IF d > 0 THEN k := Down(d - 1); RESULT := k + 1; ELSE RESULT := 32767; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; k : INT; END_VAR\n"
        "r := Fib(n MOD 12); k := Down(n MOD 5); END_PROGRAM\n",
    };
    for (const QByteArray& source : sources)
        ExpectCompiledAlike(source, {0.0, 1.0, 7.0, -5.0, 300.0, 2147483000.0});
    const QByteArray arguments = "BODY: MOV $POP #A0 MOV #A0 @b MOV $POP #A0 MOV #A0 @a ";
    const QByteArray functions[] = {
        "F: a VA DINT 0 b VA DINT 0 " + arguments +
            "MOV @a #A0 GT @b #A0 TST #A0 JMPF L1 MOV @b #A0 RET L1: MOV @a #A0 RET",
        "F: a VA DINT 0 b VA DINT 0 " + arguments +
            "MOV @a #A0 GT @b #A0 TST #A0 JMPF L1 MOV @a #A0 RET L1: MOV @a #A0 ADD @b #A0 RET",
        "F: a VA DINT 0 b VA DINT 0 " + arguments + "MOV @a #A0 RET",
    };
    const QByteArray body =
        "MOV @n #A0 MOV #A0 $PUSH MOV 5 #A0 MOV #A0 $PUSH CAL F MOV #A0 @r MOV @r #A0 "
        "MOV #A0 $PUSH MOV @n #A0 MOV #A0 $PUSH CAL F MOV #A0 @s";
    for (const QByteArray& function : functions)
        for (double input : {0.0, 4.0, 6.0, 300.0, -200.0})
            ExpectAlike(Program("n VI DINT 0 r VO DINT 0 s VO SINT 0", body, function),
                        {{"N", input}});
}

// Values of calls pushed for the operator behind them, which the return pushes on its way back:
// of calls with numbers handed over and with references, in a recursion deep enough to grow the
// frames' room and in one past the calls' depth bound, beside calls whose value is stored, and a
// hand-over inside a callee (a division by a zero input) while pushed values wait below it.
TEST(StInterpreterDecoded, ValuesOfCallsPushedRunAlike)
{
    const QByteArray sources[] = {
        "FUNCTION Sum : DINT VAR_ARG d : DINT; k : DINT; END_VAR\n"
        "IF d > 0 THEN RESULT := Sum(d - 1, k) * 3 - Sum(d - 2, k + 1) + 100 / k;\n"
        "ELSE RESULT := d + k; END_IF; END_FUNCTION\n"
        "FUNCTION Deep : DINT VAR_ARG d : DINT; END_VAR\n"
        "IF d > 0 THEN RESULT := Deep(d - 1) + d MOD 7; ELSE RESULT := 1; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : DINT; END_VAR\n"
        "r := Sum(n MOD 9, n - 7) - Sum(3, 2) * Deep(n * 11); s := Deep(n MOD 5);\n"
        "r := r + Deep(2) * (s - Deep(3)); END_PROGRAM\n",
        "FUNCTION Ord : DINT VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "IF a > b THEN t := a; a := b; b := t; RESULT := Ord(a, b) + 1; ELSE RESULT := b - a;\n"
        "END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; x : DINT; y : DINT; END_VAR\n"
        "VAR i : DINT; END_VAR x := n; y := 5; FOR i := 1 TO 4 DO\n"
        "r := r + Ord(x, y) * 10 - Ord(y, x); x := x * 3 - i; END_FOR; END_PROGRAM\n",
    };
    for (const QByteArray& source : sources)
        ExpectCompiledAlike(source, {0.0, 1.0, 7.0, -5.0, 300.0, 380.0});
}

// FOR loops whose step finds the bound in R0, where nothing in the body changes R0 or the value
// stack and nothing but the check at the loop's start leads into it, beside loops whose body does
// change them (a CASE's selector, an inner loop's bound, a call into a function with a loop of its
// own, a MOV into R0, a value pushed and dropped) or that are entered past their start check; and
// bodies that read A0 before writing it or may fail before, where the step's A0 must stand.
TEST(StInterpreterDecoded, LoopsKeepingTheirBoundRunAlike)
{
    const QByteArray sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; x : DINT; END_VAR\n"
        "VAR i : DINT; j : DINT; END_VAR\n"
        "FOR i := 1 TO n + 10 DO r := r + (i * 7 + 3) / 5 - i MOD 11; END_FOR;\n"
        "FOR i := 1 TO n + 10 DO\n"
        "CASE i MOD 4 OF 0: r := r + 1; 1: r := r + 2; 2, 3: r := r * 3; ELSE r := r - 1;\n"
        "END_CASE; END_FOR;\n"
        "FOR i := 1 TO n + 5 DO FOR j := 1 TO 3 DO x := x + i * j; END_FOR; END_FOR;\n"
        "FOR i := 1 TO 6 DO x := 60 / (n - i); r := r + x; END_FOR; END_PROGRAM\n",
        "FUNCTION Total : DINT VAR_ARG m : DINT; END_VAR VAR j : DINT; t : DINT; END_VAR\n"
        "FOR j := 1 TO m DO t := t + j; END_FOR; RESULT := t; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO n + 8 DO r := r + Total(2); END_FOR;\n"
        "FOR i := 1 TO n + 4 DO r := r + i; IF r > 20 THEN r := r - 7; END_IF; END_FOR;\n"
        "END_PROGRAM\n",
    };
    for (const QByteArray& source : sources)
        ExpectCompiledAlike(source, {0.0, 2.0, 3.0, -3.5});
    // The compiler's FOR loop of a DINT counter by 1, written out around bodies of its own; where
    // entered, a jump past the check at its start leads into the body when c holds.
    const auto loop = [](const QByteArray& bound, const QByteArray& body, bool entered) {
        return "MOV " + bound + " #A0 MOV #A0 $PUSH MOV 1 #A0 MOV #A0 @i " +
               (entered ? "MOV @c #A0 TST #A0 JMPT L4 " : "") +
               "L1: MOV @i #A0 MOV $POP #R0 GE #R0 #A0 TST #A0 MOV #R0 $PUSH JMPF L2 L4: " + body +
               " L3: MOV @i #A0 MOV $POP #R0 LE #R0 #A0 TST #A0 MOV #R0 $PUSH JMPT L2 MOV @i #A0 "
               "ADD 1 #A0 MOV #A0 @i JMP L1 L2: MOV $POP #NIL";
    };
    const QByteArray bodies[] = {
        "MOV @x #A0 ADD 1 #A0 MOV #A0 @x",
        "MOV 3 #R0 MOV @x #A0 ADD 1 #A0 MOV #A0 @x",
        "MOV 1 #A0 MOV #A0 $PUSH MOV $POP #NIL MOV @x #A0 ADD 1 #A0 MOV #A0 @x",
        "ADD 1 #A0 MOV #A0 @x",
        // A0 tested first, then left at 0 for the next pass to test.
        "TST #A0 JMPF L5 MOV @x #A0 ADD 1 #A0 MOV #A0 @x L5: MOV @n #A0 MOV #A0 @y",
        // A body the tier hands over in at its seventh pass (a variable's address).
        "MOV @x #A0 ADD 1 #A0 MOV #A0 @x MOV @i #A0 MOV #A0 $PUSH MOV 7 #A0 EQ $POP #A0 TST #A0 "
        "JMPF L5 MOVA @x #A0 L5:",
        // x := x / n, failing at n = 0 in the loop's first pass or a later one.
        "MOV @x #A0 MOV #A0 $PUSH MOV @n #A0 DIV $POP #A0 MOV #A0 @x",
        "MOV @x #A0 MOV #A0 $PUSH MOV @y #A0 DIV $POP #A0 MOV #A0 @x MOV @n #A0 MOV #A0 @y",
    };
    for (const QByteArray& body : bodies)
        for (bool entered : {false, true})
            for (const QByteArray bound : {"10", "7.5"})
                ExpectAlike(Program("c VI BOOL 0 n VI DINT 0 i VO DINT 0 x VO DINT 0 y VO DINT 1",
                                    loop(bound, body, entered)),
                            {{"C", 1}, {"N", 0}});
}

// Random calls, the word-by-word executor their reference: functions of arguments of every
// number type, called with variables, literals, integer and real expressions, divisions that
// fail for some inputs and calls nested in the arguments, from a loop and from each other.
TEST(StInterpreterDecoded, RandomCallsRunAlike)
{
    const char* const types[] = {"SINT", "USINT", "INT", "UINT", "DINT", "UDINT", "REAL", "LREAL"};
    const char* const arguments[] = {
        "i", "k",  "n",   "i + 1",   "k * i",      "n - i * 3", "100 / (i + 1)",
        "7", "-3", "2.5", "k * 0.5", "F(i, k, n)", "G(k, i)",   "F(G(i, n), 2, k)"};
    std::mt19937 random(20261228);
    const auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    };
    for (int n = 0; n < 60; ++n) {
        const QByteArray source =
            QByteArray("FUNCTION F : ") + pick(types) + " VAR_ARG a : " + pick(types) +
            "; b : " + pick(types) + "; c : " + pick(types) + "; END_VAR VAR t : " + pick(types) +
            "; END_VAR\nt := a * 2 + b; IF c > t THEN RESULT := t - c; ELSE RESULT := a + b * c;"
            " END_IF; END_FUNCTION\nFUNCTION G : " +
            pick(types) + " VAR_ARG x : " + pick(types) + "; y : " + pick(types) +
            "; END_VAR RESULT := x / y + F(x, y, x - y); END_FUNCTION\n"
            "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : " +
            pick(types) + "; END_VAR VAR i : DINT; k : " + pick(types) +
            "; END_VAR\nk := n * 3; FOR i := -2 TO 3 DO r := r + F(" + pick(arguments) + ", " +
            pick(arguments) + ", " + pick(arguments) + "); s := G(" + pick(arguments) + ", " +
            pick(arguments) + "); END_FOR; END_PROGRAM\n";
        const QByteArray code = CompiledOrFail(source);
        for (double input : {0.0, 1.0, 2.7, -3.5})
            ExpectAlike(code, {{"N", input}});
    }
}

// Runs stopped by their budget: every form ends with the budget's code after the same loop
// passes and calls, with the same machine and the same variables, in the main body and inside a
// function, at a FOR loop's step, at a plain jump back and at a call. Each budget from 0 up to a
// few passes past the program's start stops it at a different instruction.
// Each run of the program in each form at the budget: the decoded form and the tier end as the
// word-by-word run does, and with expected where it is given.
void ExpectRunsAlikeAt(const QByteArray& program, Zm::uint32_t budget,
                       std::optional<Zm::uint32_t> expected,
                       const QMap<QString, double>& inputs = {})
{
    Observed reference(Form::kWordByWord);
    Observed decoded(Form::kDecoded);
    Observed tier(Form::kTier);
    Observed alone(Form::kTierAlone);
    Observed* const forms[] = {&reference, &decoded, &tier, &alone};
    for (Observed* form : forms) {
        ASSERT_EQ(form->InitInterpretator(program.toStdString()), 0u) << program.constData();
        form->SetRunBudget(budget);
    }
    TestHost hosts[4];
    for (TestHost& host : hosts)
        host.inputs = inputs;
    for (int run = 0; run < 2; ++run) {
        const Zm::uint32_t code = reference.Execute(&hosts[0]);
        EXPECT_EQ(code, expected.value_or(code))
            << program.constData() << " budget " << budget << " form 0";
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(forms[i]->Execute(&hosts[i]), code)
                << program.constData() << " budget " << budget << " form " << i;
        for (int i = 1; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "budget " << budget << " form " << i);
            ExpectSameMachine(forms[i]->Machine(), reference.Machine(), program, run);
            ExpectSameMachine(forms[i]->Variables(), reference.Variables(), program, run);
            ExpectSameHost(hosts[i], hosts[0], program);
        }
    }
}

void ExpectStoppedAlike(const QByteArray& program, Zm::uint32_t budget, Zm::uint32_t expected)
{
    ExpectRunsAlikeAt(program, budget, expected);
}

// Helpers that update their caller's variables through references, which the tier runs itself:
// swaps, a reference written and read in one call, two references to one variable, references
// passed on to the next call, calls in loops, references of each type, and outputs written
// through a reference only (an assignment too) beside ones also assigned.
TEST(StInterpreterDecoded, ReferencesRunAlike)
{
    const QByteArray order =
        "FUNCTION Order : BOOL VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "IF a > b THEN t := a; a := b; b := t; END_IF; RESULT := a = b; END_FUNCTION\n";
    const QByteArray sources[] = {
        order + "PROGRAM P VAR v0 : DINT := 9; v1 : DINT := -4; v2 : DINT := 7; v3 : DINT := 0;\n"
                "same : BOOL; END_VAR\n"
                "Order(v0, v1); Order(v2, v3); Order(v0, v2); Order(v1, v3); Order(v1, v2);\n"
                "same := Order(v3, v3); END_PROGRAM\n",
        // Written and read in one call, the same variable twice, and its value read before.
        "FUNCTION Twice : DINT VAR_ARG d : DINT; END_VAR VAR_REF p : DINT; q : DINT; END_VAR\n"
        "p := p + d; q := q * 3; RESULT := p - q; p := p - 1; END_FUNCTION\n"
        "PROGRAM P VAR a : DINT := 5; b : DINT := 2; r : DINT; s : DINT; END_VAR\n"
        "r := Twice(1, a, a); s := b + Twice(b, b, a) * 10; END_PROGRAM\n",
        // Passed on through two calls, one of them in a loop, into the main body's variables
        // and into a function's own.
        "FUNCTION Inc : BOOL VAR_REF v : INT; END_VAR v := v + 1; END_FUNCTION\n"
        "FUNCTION Many : INT VAR_ARG n : INT; END_VAR VAR_REF w : INT; c : INT; END_VAR\n"
        "VAR i : INT; END_VAR FOR i := 1 TO n DO Inc(w); Inc(c); END_FOR; Inc(c);\n"
        "RESULT := w * 100 + c; END_FUNCTION\n"
        "FUNCTION Outer : INT VAR m : INT := 7; k : INT; END_VAR\n"
        "RESULT := Many(3, m, k) + m * 10 + k; END_FUNCTION\n"
        "PROGRAM P VAR x : INT := 3; y : INT; r : INT; END_VAR\n"
        "r := Many(4, x, y); r := r + Many(2, y, y); r := r + Outer(); END_PROGRAM\n",
        // References of the other types: stores into each converted as an assignment is.
        "FUNCTION Mix : LREAL VAR_ARG f : LREAL; END_VAR\n"
        "VAR_REF l : LREAL; s : REAL; u : UDINT; b : BOOL; k : SINT; END_VAR\n"
        "l := l * f + s; s := l / 3.0; u := u - 1; b := NOT b; k := k + 100;\n"
        "RESULT := l + s; END_FUNCTION\n"
        "PROGRAM P VAR l : LREAL := 0.1; s : REAL := 1.5; u : UDINT; b : BOOL; k : SINT := 30;\n"
        "r : LREAL; i : DINT; END_VAR\n"
        "FOR i := 1 TO 3 DO r := r + Mix(1.000001, l, s, u, b, k); END_FOR; END_PROGRAM\n",
    };
    for (const QByteArray& source : sources)
        ExpectAlike(CompiledOrFail(source));
    // Outputs as the host sees them: x only written through a reference, y assigned as well.
    ExpectAlike(Compile(order + "PROGRAM P VAR_OUTPUT x : DINT; y : DINT; END_VAR\n"
                                "VAR_INPUT i : DINT; END_VAR\n"
                                "y := i; Order(x, y); END_PROGRAM\n"),
                {{"I", -2}});
    // Hand-written: a reference read before it refers to anything, one made of a number, a
    // global's reference made in a function (into the function's own set), and a variable of
    // another type read between, which each leave the run to the execution form.
    const QByteArray declarations = "a VO DINT 5 r VO DINT 0";
    const QByteArray functions[] = {
        "F: p VR DINT 0 BODY: MOV ^p #A0 RET",
        "F: p VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV ^p #A0 RET",
        "F: x V DINT 7 p VR DINT 0 BODY: MOV $POP #A0 MOVA @a #A0 MOVA #A0 @p MOV ^p #A0 RET",
        "F: s V STRING 0 p VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV 4 #A0 MOV #A0 ^p "
        "MOV @s #A0 MOV ^p #A0 ADD 1 #A0 MOV #A0 ^p RET",
        "F: p VR DINT 0 BODY: MOV ^p #A0 MOV #A0 $PUSH MOV 3 #A0 MUL $POP #A0 RET",
    };
    for (const QByteArray& f : functions) {
        const QByteArray program =
            Program(declarations, "MOVA @a #A0 MOV #A0 $PUSH MOV 3 #A0 CAL F MOV #A0 @r", f);
        Observed reference(Form::kWordByWord);
        ASSERT_EQ(reference.InitInterpretator(program.toStdString()), 0u) << program.constData();
        TestHost host;
        ExpectStoppedAlike(program, 1000, reference.Execute(&host));
    }
    // Hand-written calls whose references go straight into the callee's slots: the first
    // argument's reference left in A0 by the bindings, returned as it is and read before anything
    // writes A0; a reference of LREAL bound to a DINT.
    const struct
    {
        const char* functions;
        const char* body;
    } handed[] = {
        {"F: p VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @p RET",
         "MOVA @a #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
        {"F: p VR DINT 0 q VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @q MOV $POP #A0 MOVA #A0 @p "
         "MOV #A0 $PUSH MOV ^q #A0 ADD $POP #A0 RET",
         "MOVA @a #A0 MOV #A0 $PUSH MOVA @r #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
        {"F: p VR LREAL 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV ^p #A0 ADD 0.5 #A0 MOV #A0 ^p RET",
         "MOVA @a #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
        {"F: p VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV ^p #A0 MOV #A0 $PUSH MOV 3 #A0 "
         "MUL $POP #A0 MOV #A0 $PUSH MOV 5 #A0 SUB $POP #A0 MOV #A0 ^p RET",
         "MOVA @a #A0 MOV #A0 $PUSH CAL F MOV #A0 @r"},
    };
    for (const auto& c : handed) {
        const QByteArray program = Program(declarations, c.body, c.functions);
        Observed reference(Form::kWordByWord);
        ASSERT_EQ(reference.InitInterpretator(program.toStdString()), 0u) << program.constData();
        TestHost host;
        ExpectStoppedAlike(program, 1000, reference.Execute(&host));
    }
}

// Two references compared in an IF, as `Order` of a sorting network compares them: each
// comparison on each type a reference holds, with values below, at and above each other, the
// same variable twice and reals that round; written by hand, comparisons through a
// reference that names nothing, first or second, which the execution form then reports.
TEST(StInterpreterDecoded, ReferencesComparedRunAlike)
{
    const char* const comparisons[] = {"<>", "=", ">", ">=", "<", "<="};
    const char* const types[] = {"DINT", "INT", "UDINT", "SINT", "LREAL", "REAL", "BOOL"};
    for (const char* type : types) {
        for (const char* comparison : comparisons) {
            const QByteArray source =
                QByteArray("FUNCTION Order : DINT VAR_REF a : ") + type + "; b : " + type +
                "; END_VAR VAR t : " + type + "; END_VAR\nIF a " + comparison +
                " b THEN t := a; a := b; b := t; RESULT := 1; ELSE RESULT := 2; END_IF;\n"
                "END_FUNCTION\nPROGRAM P VAR_INPUT n : DINT; END_VAR\n"
                "VAR_OUTPUT r : DINT; x : " +
                type + "; y : " + type + "; z : " + type + "; END_VAR VAR q : LREAL; END_VAR\n" +
                (QByteArray(type) == "BOOL" ? "x := n > 0; y := n > 1; z := n > 2;\n"
                 : QByteArray(type).endsWith("REAL")
                     ? "x := n; y := 1.0 / 3.0 * n; z := SQRT(n + 0.5) * 0.3;\n"
                     : "x := n; y := 2 - n; z := n * 7 / 3;\n") +
                "r := Order(x, y) * 100 + Order(y, z) * 10 + Order(x, x) + Order(z, x) * 1000;\n"
                "END_PROGRAM\n";
            ExpectCompiledAlike(source, {-1.0, 0.0, 1.0, 2.0, 300.0});
        }
    }
    const QByteArray compared =
        "MOV ^p #A0 MOV #A0 $PUSH MOV ^q #A0 GT $POP #A0 TST #A0 JMPF L1 MOV 1 #A0 RET "
        "L1: MOV 2 #A0 RET";
    const QByteArray functions[] = {
        "F: p VR DINT 0 q VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @q MOV $POP #A0 MOVA #A0 @p " +
            compared,
        "F: p VR DINT 0 q VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @p MOV $POP #A0 " + compared,
        "F: p VR DINT 0 q VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @q MOV $POP #A0 " + compared,
    };
    const QByteArray body = "MOVA @a #A0 MOV #A0 $PUSH MOVA @b #A0 MOV #A0 $PUSH CAL F "
                            "MOV #A0 @r";
    for (const QByteArray& function : functions)
        for (double input : {-1.0, 0.0, 4.0})
            ExpectAlike(Program("a VI DINT 0 b V DINT 0 r VO DINT 0", body, function),
                        {{"A", input}});
}

// Two variables swapped through references by a third, which the tier runs as one operation
// where all three share a whole type: each whole type with values at its ends, the same
// variable twice, a third of another type or a real pair (which run as they are), the swap's
// value left in A0 and read behind it, a swap behind a label that a jump lands on; written by
// hand, a reference naming nothing, first or second, which hands the run over at the swap.
TEST(StInterpreterDecoded, SwapsThroughReferencesRunAlike)
{
    const struct
    {
        const char* type;
        const char* held;
        const char* values; // x, y, z set from the input n
    } swaps[] = {
        {"DINT", "DINT", "x := n * 1000000000; y := 2 - n; z := -2147483647 - n;"},
        {"INT", "INT", "x := n * 16000; y := -32768 + n; z := 7;"},
        {"UDINT", "UDINT", "x := 4294967295 - n; y := n; z := 2147483648;"},
        {"SINT", "SINT", "x := n * 60; y := -128 + n; z := 127 - n;"},
        {"BOOL", "BOOL", "x := n > 0; y := n > 1; z := n > 2;"},
        {"DINT", "INT", "x := n * 100000; y := 2 - n; z := 40000;"},
        {"REAL", "REAL", "x := n / 3.0; y := SQRT(n + 0.5); z := -0.1;"},
        {"INT", "DINT", "x := n * 1000; y := -n; z := 3;"},
    };
    for (const auto& c : swaps) {
        const QByteArray type = c.type;
        const QByteArray source =
            "FUNCTION Swap : DINT VAR_REF a : " + type + "; b : " + type +
            "; END_VAR VAR t : " + c.held +
            "; END_VAR\nt := a; a := b; b := t; RESULT := 1; END_FUNCTION\n" +
            "FUNCTION Order : DINT VAR_REF a : " + type + "; b : " + type +
            "; END_VAR VAR t : " + c.held + "; END_VAR\nIF a > b THEN t := a; a := b; b := t;\n" +
            "END_IF; RESULT := 2; END_FUNCTION\n" +
            "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; x : " + type +
            "; y : " + type + "; z : " + type + "; END_VAR\n" + c.values +
            "\nr := Swap(x, y) + Swap(y, y) + Order(y, z) + Order(x, z) + Swap(z, x);\n"
            "END_PROGRAM\n";
        ExpectCompiledAlike(source, {-1.0, 0.0, 1.0, 2.0, 3.0});
    }
    const QByteArray declarations = "a VI DINT 0 b V DINT 0 r VO DINT 0";
    const QByteArray bindP = "MOV $POP #A0 MOVA #A0 @p ";
    const QByteArray bindQ = "MOV $POP #A0 MOVA #A0 @q ";
    const QByteArray drop = "MOV $POP #A0 ";
    const QByteArray swap = "MOV ^p #A0 MOV #A0 @t MOV ^q #A0 MOV #A0 ^p MOV @t #A0 MOV #A0 ^q ";
    const QByteArray head = "F: p VR DINT 0 q VR DINT 0 t V DINT 0 BODY: ";
    const QByteArray functions[] = {
        // Both bound; the swap's A0 (t's value) returned and stored into r.
        head + bindQ + bindP + swap + "RET",
        // t read again and added behind the swap.
        head + bindQ + bindP + swap + "ADD @t #A0 RET",
        // Into the swap by a jump onto it, and past its first half by a jump onto its middle.
        head + bindQ + bindP + "MOV ^p #A0 TST #A0 JMPF L1 " + swap + "L1: RET",
        head + bindQ + bindP +
            "MOV ^p #A0 MOV #A0 @t MOV ^q #A0 TST #A0 JMPF L1 L2: MOV ^q #A0 "
            "MOV #A0 ^p MOV @t #A0 MOV #A0 ^q RET L1: MOV 9 #A0 MOV #A0 @t JMP L2",
        // q or p naming nothing.
        head + drop + bindP + swap + "RET",
        head + bindQ + drop + swap + "RET",
    };
    const QByteArray body = "MOVA @a #A0 MOV #A0 $PUSH MOVA @b #A0 MOV #A0 $PUSH CAL F "
                            "MOV #A0 @r MOV @b #A0 MUL 1000 #A0 ADD @a #A0 ADD @r #A0 MOV #A0 @r";
    for (const QByteArray& function : functions)
        for (double input : {-7.0, 0.0, 4.0})
            ExpectAlike(Program(declarations, body, function), {{"A", input}});
}

TEST(StInterpreterDecoded, OperatorsOfReferencesAndLiteralsRunAlike)
{
    // A variable read through a reference and taken on by operators with literals, one after
    // the other on A0: references of the integer types, values that wrap in DINT and UDINT and
    // in the narrow types they are stored back into, literals at the ends of the range, chains
    // into a store through the reference, into a variable, into a comparison, pushed, and taken
    // by a division whose signedness follows the type of the chain's value; real literals
    // between, whose values no whole number holds.
    const char* const types[] = {"DINT", "SINT", "INT", "UINT", "UDINT", "USINT"};
    const char* const bodies[] = {
        "x := (x * 3 + 1) AND 65535; RESULT := x;",
        "x := (x - 7) * 2147483647 XOR 4294967295; RESULT := x OR 6;",
        "RESULT := (x + 2147483647) * 2 OR 1 AND 255;",
        "x := x * 1000003 - 5; RESULT := x - 4294967295;",
        "IF x * 3 + 1 > 20 THEN x := 0; END_IF; RESULT := x XOR 4294967295 AND 7;",
        "RESULT := Add2(x + 1, x * 2);",
        "RESULT := (x - 10) / y + (x * 3 - 1) / y;",
        "x := x * 1.5 + 1 - 3; RESULT := x + 0.5 * 3;",
        "x := (x + 100) * 65537 OR 1; RESULT := x;",
        "x := (x - 1) * 3 - 2147483647; x := x + 5 XOR 4294967295; RESULT := x;",
        "x := x * 7 + 4294967295 AND 4294967295; RESULT := x / y;",
    };
    for (const char* type : types) {
        for (const char* body : bodies) {
            const QByteArray source =
                QByteArray("FUNCTION Add2 : DINT VAR_ARG a : DINT; b : DINT; END_VAR\n"
                           "RESULT := a + b; END_FUNCTION\n"
                           "FUNCTION Bump : DINT VAR_REF x : ") +
                type + "; END_VAR VAR y : UINT := 3; END_VAR\n" + body +
                " END_FUNCTION\n"
                "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT v : " +
                type +
                "; r : DINT; END_VAR VAR i : DINT; END_VAR\n"
                "v := n; r := 0; FOR i := 1 TO 4 DO r := r + Bump(v) * 10; END_FOR; END_PROGRAM\n";
            const QByteArray code = CompiledOrFail(source);
            for (double input : {-3.0, 0.0, 200.0, 2147483000.0})
                ExpectAlike(code, {{"N", input}});
        }
    }
    // Operators on A0 of a variable read through a bound reference, stored through one that
    // names nothing.
    const QByteArray program =
        Program("a VO DINT 5 r VO DINT 0", "MOVA @a #A0 MOV #A0 $PUSH CAL F MOV #A0 @r",
                "F: p VR DINT 0 q VR DINT 0 BODY: MOV $POP #A0 MOVA #A0 @q MOV ^q #A0 "
                "MOV #A0 $PUSH MOV 3 #A0 MUL $POP #A0 MOV #A0 $PUSH MOV 5 #A0 ADD $POP #A0 "
                "MOV #A0 ^p RET");
    Observed reference(Form::kWordByWord);
    ASSERT_EQ(reference.InitInterpretator(program.toStdString()), 0u) << program.constData();
    TestHost host;
    ExpectStoppedAlike(program, 1000, reference.Execute(&host));
}

// Helpers of LREAL values and references, whose loads, copies, stores and returns of LREAL
// variables, comparisons and arithmetic of A0 with a real, and arguments the tier moves as the
// slots' bits: a clamp of a reference between bounds handed over (variables and literals, one
// negative) or pushed (an expression, a REAL bound), the clamp as a value function of an
// expression's value (pushed from A0 into the argument, also from a whole expression), a
// reference folded by one IF on a real, divisions by an LREAL that the input makes zero, an
// LREAL stored into a DINT, an INT and a REAL, inputs of NaN and infinities; and in
// hand-written code the stack's top and A0 added as whole numbers and as reals.
TEST(StInterpreterDecoded, RealHelpersRunAlike)
{
    const char* const programs[] = {
        "FUNCTION Clamp : BOOL VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF x : LREAL; END_VAR\n"
        "IF x < lo THEN x := lo; ELSIF x > hi THEN x := hi; END_IF; END_FUNCTION\n"
        "FUNCTION Narrow : BOOL VAR_ARG lo : LREAL; hi : REAL; END_VAR VAR_REF x : LREAL; END_VAR\n"
        "IF lo > x THEN x := lo; END_IF; IF x >= hi THEN x := hi - 0.5; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT r : LREAL; x : LREAL; y : LREAL;\n"
        "d : DINT; END_VAR VAR i : DINT; lo : LREAL; END_VAR lo := -2.5; r := 0.0;\n"
        "FOR i := 1 TO 40 DO x := (i MOD 9) * 0.75 - 3.0 + u; y := x;\n"
        "Clamp(lo, 2.25, x); Clamp(-1.0, u, y); Narrow(lo * 2.0, 1.1, y); Clamp(u, u, x);\n"
        "r := r + x * 3.0 + y; END_FOR; d := r; END_PROGRAM\n",
        "FUNCTION Clamp : LREAL VAR_ARG v : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
        "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT r : LREAL; x : LREAL; n : INT;\n"
        "q : REAL; END_VAR VAR i : DINT; lo : LREAL; hi : LREAL; END_VAR\n"
        "lo := -3.0; hi := 7.5; x := u; FOR i := 1 TO 30 DO\n"
        "x := Clamp(x + (i MOD 7) * 0.5 - 1.4, lo, hi); r := r + Clamp(i * 2 - 30, lo, x);\n"
        "q := Clamp(x * u, -1.0, hi); n := Clamp(x / u, lo, hi); END_FOR; END_PROGRAM\n",
        "FUNCTION Fold : BOOL VAR_REF x : LREAL; END_VAR\n"
        "IF x > 1.0 THEN x := x - 1.0; ELSIF x <= -1.0 THEN x := x * 0.5 + 3.0; END_IF;\n"
        "END_FUNCTION\n"
        "FUNCTION Ratio : LREAL VAR_ARG a : LREAL; b : LREAL; END_VAR VAR c : LREAL; END_VAR\n"
        "c := b; IF a <> c THEN RESULT := a / c; ELSE RESULT := a / 4.0; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT r : LREAL; x : LREAL; k : DINT;\n"
        "END_VAR VAR i : DINT; END_VAR x := u;\n"
        "FOR i := 1 TO 25 DO x := x + 0.375; Fold(x); r := r + x + Ratio(x, u); k := x;\n"
        "END_FOR; END_PROGRAM\n",
        // Whole parts of real expressions: a DINT and a literal that wrap, divide and take a
        // remainder of negative numbers, and negative literals.
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
        "VAR i : DINT; j : DINT; END_VAR j := -2147483647; FOR i := -20 TO 20 DO\n"
        "r := r * -0.5 + (i MOD 7) * 0.5 + (i / -3) * u + (j * 3) * 0.25 + (j - 5) * 1.0\n"
        "+ (i + 2147483647) * 0.5 - (i MOD -6) * u; END_FOR; END_PROGRAM\n",
    };
    for (const char* source : programs) {
        const QByteArray code = CompiledOrFail(source);
        for (double u : {0.0, 1.5, -4.25, 1e300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()})
            ExpectAlike(code, {{"U", u}});
    }
    const QByteArray declarations = "a VO DINT 0 b VO LREAL 0 c VO REAL 0";
    ExpectAlike(Program(declarations, "MOV 2 #A0 MOV #A0 $PUSH MOV 3 #A0 ADD $POP #A0 MOV #A0 @a "
                                      "MOV 2.5 #A0 MOV #A0 $PUSH MOV @a #A0 SUB $POP #A0 "
                                      "MOV #A0 @b MOV @b #A0 MOV #A0 @c MOV #A0 $PUSH MOV @b #A0 "
                                      "MUL $POP #A0 MOV #A0 @a"));
    // An empty stack where the operation would take its operand.
    ExpectAlike(Program(declarations, "MOV 2.5 #A0 ADD $POP #A0 MOV #A0 @b"));
}

// Operators of an LREAL variable and a real, and calls handed values computed into A0 and
// negative literals: inside expressions, stored into other types, dividing by a variable that
// may be 0, with inputs of 0, NaN and infinity.
TEST(StInterpreterDecoded, RealOperandsAndHandedValuesRunAlike)
{
    const char* const programs[] = {
        "FUNCTION Clamp : LREAL VAR_ARG v : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
        "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT s : LREAL; n : DINT; q : REAL;\n"
        "END_VAR VAR i : DINT; x : LREAL; END_VAR s := 0.0; FOR i := 1 TO 30 DO\n"
        "x := (i MOD 9) * 0.5 - 2.0 + u; s := s + Clamp(x * 3.0, -2.0, 2.0) * 0.5;\n"
        "n := Clamp(x - 1.5, -3.5, x / 2.0) * 4.0; q := Clamp(-1.25, x + 0.5, 8.0);\n"
        "s := s + Clamp(x, x * -1.0, -0.5) - Clamp(x / u, -1.0, x * x); END_FOR; END_PROGRAM\n",
        // Comparisons and arithmetic of variables with literals and variables, a whole literal
        // among them, and a division by a variable.
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT r : LREAL; k : DINT; b : BOOL;\n"
        "END_VAR VAR i : DINT; x : LREAL; y : LREAL; END_VAR y := u; FOR i := -5 TO 5 DO\n"
        "x := i * 0.75; IF x < 1.5 THEN r := r + x * 2.0; ELSIF x >= y THEN r := r - x / y;\n"
        "END_IF; IF x <> y THEN k := k + 1; END_IF; r := r + (x + 2) + (x - y) * (y + 0.5);\n"
        "b := x > 0.0; END_FOR; END_PROGRAM\n",
        // A FUNCTION_BLOCK of LREAL values and LREAL and DINT references, its values computed
        // into A0, literals, negative ones and variables.
        "FUNCTION_BLOCK Lag VAR_ARG w : LREAL; k : LREAL; END_VAR VAR_REF y : LREAL; n : DINT;\n"
        "END_VAR y := y + (w - y) * k; n := n + 1; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT r : LREAL; y : LREAL; n : DINT;\n"
        "END_VAR VAR i : DINT; z : LREAL; END_VAR FOR i := 1 TO 20 DO\n"
        "Lag((i MOD 10) * 0.5, 0.125, y, n); Lag(y * u, -0.5, z, n); Lag(u, z - 1.0, y, n);\n"
        "r := r + y + z; END_FOR; END_PROGRAM\n",
    };
    for (const char* source : programs) {
        const QByteArray code = CompiledOrFail(source);
        for (double u : {0.0, 1.5, -4.25, 1e300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()})
            ExpectAlike(code, {{"U", u}});
    }
}

// NOT, BNOT and NG run in the tier on the register they name: BOOL logic over comparisons and
// variables in a loop (an edge detector with on and off counters), and each operator of each
// register over values of every kind, those the word executor refuses among them (NOT of a
// number, BNOT of a BOOL or a real), at the start of a run and after a loop.
TEST(StInterpreterDecoded, OneOperandOperatorsRunAlike)
{
    const QByteArray edges = CompiledOrFail(
        "PROGRAM P VAR_INPUT u : DINT; END_VAR VAR_OUTPUT r : DINT; q : BOOL; rise : BOOL;\n"
        "END_VAR VAR i : DINT; in : BOOL; last : BOOL; on : DINT; off : DINT; END_VAR\n"
        "FOR i := 1 TO 60 DO in := (i + u) MOD 13 < 7 AND NOT (i MOD 29 = 0);\n"
        "rise := in AND NOT last; last := in;\n"
        "IF in THEN on := on + 1; off := 0; ELSE off := off + 1; on := 0; END_IF;\n"
        "IF NOT q AND on >= 4 THEN q := TRUE; ELSIF q AND NOT (off < 3) THEN q := FALSE; END_IF;\n"
        "IF rise OR (q AND NOT (i MOD 5 <> 0)) THEN r := r + 1; END_IF; END_FOR; END_PROGRAM\n");
    for (double u : {0.0, 5.0, -7.0})
        ExpectAlike(edges, {{"U", u}});
    const QByteArray declarations = "c VO BOOL 1 z VO BOOL 0 s VO SINT -128 w VO UDINT 4000000000 "
                                    "d VO DINT 7 f VO LREAL -2.5 g VO REAL 0.1 o VO DINT 0";
    const char* const values[] = {"@c", "@z", "@s", "@w", "@d", "@f", "@g", "0"};
    for (const char* value : values)
        for (const char* op : {"NOT", "BNOT", "NG"})
            for (const char* reg : {"#A0", "#R0", "#R1"}) {
                const QByteArray load = QByteArray("MOV ") + value + " " + reg + " ";
                const QByteArray unary = QByteArray(op) + " " + reg + " MOV " + reg + " @o ";
                ExpectAlike(Program(declarations, load + unary + "TST " + reg + " JMPF L1 " + load +
                                                      unary + "L1: " + unary));
                // Behind a loop, so that the operator runs once the tier is well under way.
                ExpectAlike(Program(
                    declarations, "MOV 3 #A0 MOV #A0 $PUSH MOV 1 #A0 MOV #A0 @d L1: MOV @d #A0 "
                                  "MOV $POP #R0 LE #R0 #A0 TST #A0 MOV #R0 $PUSH JMPT L2 " +
                                      load + unary +
                                      "MOV @d #A0 ADD 1 #A0 MOV #A0 @d JMP L1 L2: MOV $POP #NIL " +
                                      load + unary));
            }
}

// BOOL logic as the compiler writes it: tests of BOOL variables (locals, outputs, inputs fed
// with 0 to 3, so that a BOOL holding 2 is tested too; a function's arguments and locals), NOT,
// AND, OR and XOR of variables, literals and comparisons, stored, tested by IFs and loops, and
// comparisons of whole variables and expressions with literals at their types' extremes; then
// hand-written sequences of the same forms over operands that are no BOOL (which the execution
// form reports) and an empty stack.
TEST(StInterpreterDecoded, BoolLogicRunsAlike)
{
    const QByteArray logic = CompiledOrFail(
        "FUNCTION Gate : BOOL VAR_ARG a : BOOL; n : DINT; END_VAR VAR t : BOOL; END_VAR\n"
        "t := a AND n > 3; IF t OR NOT a THEN RESULT := n MOD 2 = 0; ELSE RESULT := a XOR t;\n"
        "END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT u : DINT; b : BOOL; END_VAR\n"
        "VAR_OUTPUT r : DINT; q : BOOL; e : BOOL; x : BOOL; END_VAR\n"
        "VAR i : DINT; in : BOOL; last : BOOL; s : SINT; w : UDINT; k : BOOL; END_VAR\n"
        "FOR i := 1 TO 40 DO in := ((i + u) MOD 13 < 7 AND NOT (i MOD 29 = 0)) OR b;\n"
        "x := in XOR last; e := b AND NOT in; last := in; k := TRUE AND b OR FALSE;\n"
        "IF b THEN r := r + 1; END_IF; IF NOT b OR q THEN r := r + 2; END_IF;\n"
        "IF in THEN r := r + 4; ELSIF x THEN r := r - 1; END_IF;\n"
        "IF k XOR (u >= 2147483647 OR u <= -2147483648) THEN r := r + 8; END_IF;\n"
        "s := s + 100; w := w - 1; IF (s < 0) XOR (w > 4294967290) THEN r := r + 16; END_IF;\n"
        "IF NOT (s = -128) AND (w >= 2147483648) AND (i MOD 4 <> 1) THEN r := r + 32; END_IF;\n"
        "q := (NOT q AND (i MOD 3 = 0)) OR e;\n"
        "IF in AND NOT (i > 20) OR k AND NOT (w <= 4294967280) THEN r := r + 256; END_IF;\n"
        "IF q OR NOT (i >= 30) AND NOT (i < 10) OR NOT (i MOD 7 <> 3) THEN r := r + 512;\n"
        "END_IF;\n"
        "IF Gate(b, i + u) AND NOT q THEN r := r + 64; q := Gate(NOT b, i); END_IF;\n"
        "REPEAT r := r + 128; k := NOT k; UNTIL k OR b END_REPEAT;\n"
        "WHILE NOT e AND q DO e := TRUE; END_WHILE; END_FOR; END_PROGRAM\n");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double u : {0.0, 5.0, 2147483646.0, -2147483649.0, nan})
        for (double b : {0.0, 1.0, -1.0, nan})
            ExpectAlike(logic, {{"U", u}, {"B", b}});
    const QByteArray declarations =
        "t VO BOOL 2 z VO BOOL 0 c VO BOOL 1 d VO DINT 7 f VO LREAL -2.5 o VO DINT 0 p VO BOOL 0";
    const QByteArray test = " #A0 MOV #A0 $PUSH MOV #A0 $PUSH MOV 1 #A0 EQ $POP #A0 TST #A0 "
                            "MOV $POP #A0 ";
    const char* const values[] = {"@t", "@z", "@c", "@d", "@f", "2"};
    for (const char* x : values)
        for (const char* y : values) {
            const QByteArray loadX = QByteArray("MOV ") + x + test;
            const QByteArray loadY = QByteArray("MOV ") + y + test;
            // The test with its jump; pushed, NOT, AND, OR, XOR and stored; a comparison's BOOL.
            ExpectAlike(Program(declarations, loadX + "JMPF L1 MOV 1 #A0 MOV #A0 @o L1: " + loadX +
                                                  "MOV #A0 $PUSH " + loadY +
                                                  "NOT #A0 TST #A0 AND $POP #A0 TST #A0 "
                                                  "MOV #A0 @p " +
                                                  loadX + "MOV #A0 $PUSH " + loadY +
                                                  "OR $POP #A0 TST #A0 JMPT L2 MOV 2 #A0 "
                                                  "MOV #A0 @o L2: " +
                                                  loadX + "MOV #A0 @z"));
            ExpectAlike(Program(declarations,
                                loadX + "MOV #A0 $PUSH MOV " + y +
                                    " #A0 MOV #A0 $PUSH MOV 0 #A0 GT $POP #A0 TST #A0 XOR $POP "
                                    "#A0 TST #A0 JMPF L1 MOV 3 #A0 MOV #A0 @o L1: MOV " +
                                    y +
                                    " #A0 MOV #A0 $PUSH MOV 7 #A0 LE $POP #A0 TST #A0 NOT #A0 "
                                    "TST #A0 MOV #A0 @p"));
        }
    // AND with nothing on the stack, and a NOT of a DINT, each after the tier's own steps.
    ExpectAlike(Program(declarations, QByteArray("MOV @c") + test +
                                          "MOV @z #A0 AND $POP #A0 TST #A0 MOV #A0 @p"));
    ExpectAlike(Program(declarations, QByteArray("MOV @c") + test + "MOV @d" + test +
                                          "NOT #A0 TST #A0 MOV #A0 @p"));
}

// AND, OR and XOR of a BOOL variable (or its negation) with a whole variable's comparison with a
// literal or another BOOL variable (or its negation), stored and in IFs: each first operand
// with each second and operator, for locals and inputs, the comparisons at DINT's ends.
TEST(StInterpreterDecoded, LogicOfVariablesRunsAlike)
{
    const char* const firsts[] = {"c", "NOT c", "a", "NOT a"};
    const char* const seconds[] = {
        "n <> 3",      "i = 4",       "i > 6", "n >= 2147483647", "i < 5", "n <= -2147483648",
        "NOT (i < 9)", "NOT (n = 2)", "b",     "NOT b",           "c",     "NOT d"};
    const char* const operators[] = {"AND", "OR", "XOR"};
    QByteArray body;
    int weight = 1;
    for (const char* first : firsts)
        for (const char* second : seconds)
            for (const char* op : operators) {
                const QByteArray both = QByteArray(first) + " " + op + " " + second;
                body += "d := " + both + "; IF d THEN r := r + " + QByteArray::number(weight) +
                        "; END_IF; IF " + both + " THEN r := r - " +
                        QByteArray::number(2 * weight + 1) + "; END_IF;\n";
                ++weight;
            }
    const QByteArray logic =
        CompiledOrFail("PROGRAM P VAR_INPUT a : BOOL; b : BOOL; n : DINT; END_VAR\n"
                       "VAR_OUTPUT r : DINT; d : BOOL; END_VAR VAR i : DINT; c : BOOL; END_VAR\n"
                       "FOR i := 1 TO 12 DO c := NOT c;\n" +
                       body + "END_FOR; END_PROGRAM\n");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double n : {0.0, 2147483646.0, -2147483649.0, nan})
        for (double a : {0.0, 1.0})
            for (double b : {0.0, 1.0, nan})
                ExpectAlike(logic, {{"A", a}, {"B", b}, {"N", n}});
}

// REAL variables copied into REAL variables: a window of four shifted in a loop and averaged,
// fed with inputs a REAL cannot hold as they are (0.1, beyond its range, NaN, infinity), and
// declared values beyond its range copied with a jump behind the copy.
TEST(StInterpreterDecoded, RealCopiesRunAlike)
{
    const QByteArray window = CompiledOrFail(
        "PROGRAM P VAR_INPUT u : LREAL; END_VAR VAR_OUTPUT r : LREAL; x3 : REAL; END_VAR\n"
        "VAR i : DINT; x0 : REAL; x1 : REAL; x2 : REAL; avg : REAL; END_VAR\n"
        "FOR i := 1 TO 12 DO x3 := x2; x2 := x1; x1 := x0; x0 := u * i;\n"
        "avg := (x0 + x1 + x2 + x3) * 0.25; IF avg > 3.0 THEN r := r + avg; x1 := x3;\n"
        "ELSE x2 := x0; END_IF; END_FOR; END_PROGRAM\n");
    for (double u : {0.1, -2.5, 1e300, -1e39, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        ExpectAlike(window, {{"U", u}});
    const QByteArray declarations = "a VO REAL 1e300 b VO REAL 0 c VO REAL -0.1 d VO LREAL 0";
    ExpectAlike(Program(declarations, "MOV @a #A0 MOV #A0 @b JMP L1 MOV 1 #A0 L1: MOV @c #A0 "
                                      "MOV #A0 @a MOV @b #A0 MOV #A0 @d MOV @a #A0 MOV #A0 @c"));
    // A REAL input given at the type's end, copied on: a value beyond the float just below the
    // greatest may round to the greatest float, which lies beyond the range and is clamped
    // when it is stored again; one within it is rounded once.
    const QByteArray copies = CompiledOrFail(
        "PROGRAM P VAR_INPUT v : REAL; END_VAR VAR_OUTPUT a : REAL; b : REAL; c : REAL; END_VAR\n"
        "VAR i : DINT; END_VAR FOR i := 1 TO 3 DO c := b; b := a; a := v; END_FOR; END_PROGRAM\n");
    for (double v : {3.4028234e38, -3.4028234e38, 3.402823466e38, 3.4028234663852886e38,
                     0x1.fffffcp+127, 3.4028233e38, -3.4028233e38, 1e39, 0.1, -1.5e-45,
                     std::numeric_limits<double>::quiet_NaN()})
        ExpectAlike(copies, {{"V", v}});
    // Copies through locals with what follows each: another copy, a literal's store, a real
    // step, a store or an addition reading A0, a division by a zero input handing the run over,
    // the program's end (A0 is what the run leaves).
    const QByteArray locals = CompiledOrFail(
        "PROGRAM P VAR_INPUT v : REAL; z : DINT; w : REAL; END_VAR\n"
        "VAR_OUTPUT r : LREAL; k : DINT; y : REAL; o : REAL; END_VAR\n"
        "VAR i : DINT; a : REAL; b : REAL; c : REAL; END_VAR FOR i := 1 TO 4 DO\n"
        "c := b; b := a; a := v; y := (i MOD 3) * 0.5; o := c; c := a; k := i / z; b := c;\n"
        "y := 1.5; a := b; y := a / w; c := a; r := r + c; END_FOR; c := b; END_PROGRAM\n");
    for (double v : {0.1, 1e39, -3.4028234e38, std::numeric_limits<double>::quiet_NaN()})
        for (const auto& zw : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{2.0, 3.0}})
            ExpectAlike(locals, {{"V", v}, {"Z", zw.first}, {"W", zw.second}});
    // A copy right before a real expression whose first step divides whole numbers: by 1, -1 or
    // the least DINT the expression cannot hand the run over, and the least DINT divided by -1
    // gives a number; by 0 (the literal of an earlier build's code) or a variable holding 0 it
    // hands the run over, which takes the expression again from its start. DINT's ends through
    // each divisor.
    for (const char* op : {"/", "MOD"})
        for (const char* divisor : {"(0)", "1", "-1", "z", "-2147483648"}) {
            const QByteArray divided = OldCompiledOrFail(
                "PROGRAM P VAR_INPUT v : REAL; d : DINT; z : DINT; END_VAR\n"
                "VAR_OUTPUT y : REAL; a : REAL; END_VAR VAR i : DINT; b : REAL; c : REAL; END_VAR\n"
                "FOR i := 1 TO 2 DO b := v; y := 1.5; c := b; y := (d " +
                QByteArray(op) + " " + divisor + ") * 0.5; a := c; END_FOR; END_PROGRAM\n");
            // Each input goes up by 1 a run: the least DINT meets a divisor of -1 and of 0 in
            // the runs after the first too.
            for (double d : {-2147483649.0, -2147483648.0, 2147483645.0, -7.0})
                for (double z : {0.0, -1.0, -2.0})
                    ExpectAlike(divided, {{"V", 0.1}, {"D", d}, {"Z", z}});
        }
    const QByteArray reals = "a VO REAL 1e39 b VO REAL 0 c VO REAL -0.1 d VO LREAL 0";
    for (const char* body :
         {"MOV @a #A0 MOV #A0 @b MOV #A0 @d", "MOV @c #A0 MOV #A0 @b ADD 1 #A0 MOV #A0 @d",
          "MOV @c #A0 MOV #A0 @b MOV @a #A0 MOV #A0 @c MOV #A0 @d",
          "MOV @c #A0 MOV #A0 @b MOV @b #A0 MOV #A0 @a"})
        ExpectAlike(Program(reals, body));
}

// The general operations left after the fused ones, each in the typed form its operands take:
// a debounce block comparing a BOOL and a whole number read through references with each
// comparison against a value argument of each whole type, fed below, at and beyond the count;
// literals of each type moved into each register, loaded and pushed; the stack's top popped into
// each register and into variables of every type the tier holds (a value beyond the type's range
// and a fraction converted as the store converts them), and popped from an empty stack.
TEST(StInterpreterDecoded, GeneralOperationsRunAlikeInTheirTypedForms)
{
    for (const char* type : {"DINT", "INT", "USINT", "UDINT"})
        for (const char* compare : {"=", "<>", "<", "<=", ">", ">="}) {
            const QByteArray program = CompiledOrFail(
                QByteArray("FUNCTION_BLOCK Deb VAR_ARG in : BOOL; limit : ") + type +
                "; END_VAR\nVAR_REF state : BOOL; count : DINT; END_VAR\n"
                "IF in <> state THEN count := count + 1; IF count " +
                compare +
                " limit THEN state := in; count := 0; END_IF; ELSE count := 0; END_IF;\n"
                "END_FUNCTION_BLOCK\nPROGRAM P VAR_INPUT u : DINT; lim : DINT; END_VAR\n"
                "VAR_OUTPUT r : DINT; s : BOOL; c : DINT; END_VAR VAR i : DINT; END_VAR\n"
                "FOR i := 1 TO 30 DO Deb(i MOD 7 < u, lim, s, c); IF s THEN r := r + c + 1;\n"
                "END_IF; END_FOR; END_PROGRAM\n");
            for (double limit : {2.0, 0.0, -1.0, 3.0, 70000.0})
                ExpectAlike(program, {{"U", 4}, {"LIM", limit}});
        }
    const QByteArray declarations = "a VO USINT 0 b VO SINT 0 c VO INT 0 d VO DINT 0 e VO UDINT 0 "
                                    "f VO BOOL 0 g VO REAL 0 h VO LREAL 0";
    for (const char* literal : {"300", "-1", "2.75", "-2.5", "1e10", "0.1", "1"}) {
        const QByteArray l(literal);
        QByteArray body = "MOV " + l + " #R0 MOV " + l + " #R1 MOV " + l + " #A0 ";
        for (const char* variable : {"a", "b", "c", "d", "e", "f", "g", "h"})
            body += "MOV " + l + " #A0 MOV #A0 $PUSH MOV $POP #A0 MOV #A0 @" + variable + " ";
        body += "MOV #R0 $PUSH MOV @d #A0 MOV #A0 $PUSH MOV " + l + " #A0 MOV #A0 $PUSH ";
        ExpectAlike(Program(declarations, body + "MOV $POP #R1 MOV $POP #A0 MOV $POP #R0"));
    }
    // A scaling function of a whole argument and two LREALs called with a variable of each
    // whole type, at the ends of its range, and with an integer step's value of that type, its
    // value added, subtracted and multiplied; whole arguments of the same type and of narrower
    // and wider ones.
    for (const char* type : {"SINT", "USINT", "INT", "UINT", "DINT", "UDINT"}) {
        const QByteArray t(type);
        const QByteArray program = CompiledOrFail(
            "FUNCTION Scale : LREAL VAR_ARG raw : " + t + "; lo : LREAL; hi : LREAL; END_VAR\n" +
            "RESULT := lo + (hi - lo) * raw / 27648.0; END_FUNCTION\n" +
            "FUNCTION Twice : DINT VAR_ARG a : " + t + "; b : " + t + "; END_VAR\n" +
            "RESULT := a + b * 2; END_FUNCTION\n" +
            "FUNCTION Narrow : DINT VAR_ARG a : USINT; b : INT; c : UDINT; END_VAR\n" +
            "RESULT := a + b + c MOD 1000; END_FUNCTION\n" + "PROGRAM P VAR_INPUT u : " + t +
            "; END_VAR\n" + "VAR_OUTPUT r : LREAL; q : LREAL; s : DINT; END_VAR\n" +
            "VAR i : DINT; k : " + t + "; END_VAR q := 1.0; FOR i := 1 TO 5 DO k := u + i;\n" +
            "r := r + Scale(k, -10.0, 50.0); q := q * Scale(k, 1.0, 2.5) - 0.5;\n" +
            "r := r - Scale(u, 0.5, 8.0); s := s + Twice(k, u) + Twice(u, k) + 1;\n" +
            "s := s + Narrow(k, k, k) + Narrow(u, u, u); END_FOR; END_PROGRAM\n");
        for (double u : {0.0, 1.0, -128.0, 127.0, 255.0, 32767.0, -32768.0, 65535.0, 2147483647.0,
                         4294967295.0})
            ExpectAlike(program, {{"U", u}});
    }
    for (const char* body : {"MOV $POP #A0", "MOV $POP #R1", "MOV $POP #A0 MOV #A0 @d",
                             "MOV 1 #A0 MOV #A0 $PUSH MOV $POP #R0 MOV $POP #A0"})
        ExpectAlike(Program(declarations, body));
}

// Value arguments pushed just before references (a debounce block's input and limit) go straight
// into the callee's slots: literals, variables, integer steps and whole comparisons, into each
// whole type, of its own type and of narrower and wider ones (which the argument converts: 300
// into a USINT, 4294967295 into a DINT, -1 into a UDINT), with both ways of the block's IF; a
// block passing its own references on, and a comparison dividing by zero among the values; whole
// literals into REAL and LREAL arguments beside a reference, which their slots hold as doubles.
TEST(StInterpreterDecoded, ValueArgumentsBesideReferencesRunAlike)
{
    for (const char* type : {"REAL", "LREAL"}) {
        const QByteArray t(type);
        const QByteArray program = CompiledOrFail(
            "FUNCTION Less : DINT VAR_ARG d : " + t + "; END_VAR VAR_REF x : " + t + "; END_VAR\n" +
            "x := x - d; RESULT := 1; END_FUNCTION\n" +
            "PROGRAM P VAR_INPUT u : DINT; END_VAR VAR_OUTPUT v : " + t +
            " := 57.25; r : DINT; END_VAR\n" +
            "r := Less(11, v); r := r + Less(-3, v) + Less(u, v) + Less(2.5, v); END_PROGRAM\n");
        for (double u : {0.0, 4.0})
            ExpectAlike(program, {{"U", u}});
    }
    for (const char* type : {"SINT", "USINT", "INT", "UINT", "DINT", "UDINT"}) {
        const QByteArray t(type);
        const QByteArray program = CompiledOrFail(
            "FUNCTION_BLOCK Hold VAR_ARG a : " + t + "; b : BOOL; END_VAR\n" +
            "VAR_REF x : DINT; y : BOOL; END_VAR\n" +
            "IF b <> y THEN x := x + a; y := b; ELSE x := x - a MOD 1000; END_IF;\n" +
            "END_FUNCTION_BLOCK\n" + "FUNCTION_BLOCK Pass VAR_ARG n : " + t +
            "; END_VAR VAR_REF z : DINT; g : BOOL; END_VAR\n" +
            "Hold(n, n MOD 2 = 1, z, g); Hold(7, g, z, g); END_FUNCTION_BLOCK\n" +
            "PROGRAM P VAR_INPUT u : DINT; END_VAR VAR_OUTPUT r : DINT; f : BOOL; q : DINT;\n" +
            "END_VAR VAR i : DINT; d : DINT; k : " + t +
            "; s : SINT; w : UDINT; e : BOOL; END_VAR\n" +
            "s := u; w := u; d := u - 3; FOR i := 1 TO 12 DO k := u + i;\n" +
            "Hold(k, i MOD 3 < 2, r, f); Hold(u + i * 7, f, r, f); Hold(300, i MOD 5 = u, r, "
            "f);\n" +
            "Hold(-1, i > u, q, e); Hold(4294967295, e, q, f); Hold(s, TRUE, r, f);\n" +
            "Hold(w, FALSE, q, e); Hold(i, u MOD d = 1, q, f); Pass(k, r, e); Pass(w, q, f);\n" +
            "END_FOR; END_PROGRAM\n");
        for (double u : {0.0, 1.0, 3.0, -1.0, -128.0, 127.0, 255.0, 65535.0, -32768.0, 2147483647.0,
                         4294967295.0})
            ExpectAlike(program, {{"U", u}});
    }
    // A recursion of such calls, stopped by the depth bound with its arguments handed over.
    const QByteArray deep = CompiledOrFail(
        "FUNCTION_BLOCK Deep VAR_ARG n : DINT; b : BOOL; END_VAR VAR_REF x : DINT; c : BOOL;\n"
        "END_VAR x := x + 1; c := b; IF n > 0 THEN Deep(n - 1, n MOD 3 = 0, x, c); END_IF;\n"
        "END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_INPUT u : DINT; END_VAR VAR_OUTPUT r : DINT; f : BOOL; END_VAR\n"
        "Deep(u, TRUE, r, f); END_PROGRAM\n");
    for (double u : {10.0, 3998.0, 3999.0, 4000.0, 5000.0})
        ExpectAlike(deep, {{"U", u}});
}

// A bit test whose two ways store one variable, one a pair of steps and the other the pair's
// first step alone (a CRC's `IF (crc AND 1) <> 0 THEN crc := (crc SHR 1) XOR 40961; ELSE crc :=
// crc SHR 1; END_IF`), run as a choice: each first operator of a pair with each second, its y a
// literal or a variable, the pair on the jump's way and on the way on, on each width from SINT
// to UDINT with values that wrap, both ways taken; beside ways of other shapes.
TEST(StInterpreterDecoded, ConditionalStoresOfOneVariableRunAlike)
{
    const char* const firsts[] = {"+ 3", "- 5", "* 7", "/ 2", "MOD 9", "AND 254", "SHL 1", "SHR 1"};
    const char* const seconds[] = {"+ 100", "- k", "* 3",     "/ 3",  "XOR 97",
                                   "SHR 2", "+ k", "AND 126", "OR 65"};
    for (const char* type : {"SINT", "USINT", "INT", "UINT", "DINT", "UDINT"})
        for (const char* first : firsts) {
            const QByteArray f = QByteArray("v ") + first;
            QByteArray body;
            int bit = 1;
            for (const char* second : seconds) {
                const QByteArray b = QByteArray::number(bit);
                const QByteArray pair = "(" + f + ") " + second;
                body += "IF (v AND " + b + ") <> 0 THEN v := " + pair + "; ELSE v := " + f +
                        "; END_IF;\nIF (v AND " + b + ") = 0 THEN v := " + f +
                        "; ELSE v := " + pair + "; END_IF; r := r + v;\n";
                bit = bit == 64 ? 1 : bit * 2;
            }
            const QByteArray program = CompiledOrFail(
                QByteArray("PROGRAM P VAR_INPUT u : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n") +
                "VAR i : DINT; v : " + type + "; k : " + type + "; END_VAR\n" +
                "v := u; k := u MOD 5 + 1; FOR i := 1 TO 9 DO v := v XOR i;\n" + body +
                "IF (v AND 1) <> 0 THEN v := (v SHR 1) XOR 97; ELSE k := v SHR 1; END_IF;\n" +
                "IF (v AND 2) <> 0 THEN v := v SHR 1; ELSE v := (k SHR 1) XOR 97; END_IF;\n" +
                "r := r + v + k; END_FOR; END_PROGRAM\n");
            // The choice last, so that the run ends with A0 as the way taken left it.
            const QByteArray last =
                CompiledOrFail(QByteArray("PROGRAM P VAR_INPUT u : DINT; END_VAR VAR v : ") + type +
                               "; END_VAR\nv := u; IF (v AND 1) <> 0 THEN v := (" + f +
                               ") + 100; ELSE v := " + f + "; END_IF; END_PROGRAM\n");
            for (double u : {0.0, 1.0, -1.0, 126.0, -128.0, 255.0, 40961.0, 65535.0, -32768.0,
                             2147483647.0, -2147483648.0, 4294967295.0}) {
                ExpectAlike(program, {{"U", u}});
                ExpectAlike(last, {{"U", u}});
            }
        }
}

// An integer step tested against a literal whose two ways each store a literal (a state
// machine's `IF r MOD 2 = 0 THEN state := 2; ELSE state := 3; END_IF`): each first operator of
// a tested step with comparisons that hold inside and outside a range, the ways into one
// variable and into two (an output the other way leaves unassigned), literals of BOOL, of other
// types and beyond the variable's range, an ELSIF chain whose ELSE is itself such a test, and
// such an IF last, so that the run ends with A0 and the flag as the way taken left them; each on
// values that take both ways.
TEST(StInterpreterDecoded, TestedLiteralStoresRunAlike)
{
    const char* const tested[] = {"v + 3",   "v - 5",   "v * 7",   "v / 2",
                                  "v MOD 9", "v AND 6", "v SHL 1", "v SHR 1"};
    const char* const comparisons[] = {"= 0", "<> 4", "> 4", "< -2", ">= 8", "<= 1"};
    for (const char* type : {"INT", "DINT", "UINT"})
        for (const char* test : tested) {
            QByteArray body;
            for (const char* comparison : comparisons) {
                const QByteArray condition = QByteArray("(") + test + ") " + comparison;
                const QByteArray head = "IF " + condition + " THEN ";
                body += head + "s := 2; ELSE s := 3; END_IF; r := r + s;\n";
                body += head + "a := 70000; ELSE o := TRUE; END_IF;\n";
                body += head + "s := 1; ELSIF (" + test + ") MOD 3 = 1 THEN s := -7;\n";
                body += "ELSE s := 5; END_IF; r := r * 3 + s + a;\n";
                body += "IF NOT (" + condition + ") THEN b := FALSE; ELSE b := TRUE; END_IF;\n";
                body += "IF b THEN r := r + 1; END_IF; a := 0;\n";
            }
            const QByteArray declarations =
                QByteArray(
                    "PROGRAM P VAR_INPUT u : DINT; END_VAR VAR_OUTPUT r : DINT; o : BOOL;\n") +
                "a : " + type + "; END_VAR VAR i : DINT; v : " + type + "; s : DINT; b : BOOL;\n" +
                "END_VAR ";
            const QByteArray program =
                CompiledOrFail(declarations + "v := u; FOR i := 1 TO 11 DO v := v + i;\n" + body +
                               "END_FOR; END_PROGRAM\n");
            const QByteArray last =
                CompiledOrFail(declarations + "v := u; IF (" + test +
                               ") > 4 THEN a := 2.5; ELSE s := -1; END_IF; END_PROGRAM\n");
            for (double u : {0.0, 1.0, -1.0, 5.0, -6.0, 32767.0, -32768.0, 65535.0}) {
                ExpectAlike(program, {{"U", u}});
                ExpectAlike(last, {{"U", u}});
            }
        }
}

// Literals stored into variables of each type the tier holds, as the variable's type takes
// them: within and beyond its range, whole and real, negative, with a jump behind the store
// (a CASE's branch and an IF's), inside loops whose step keeps its bound.
TEST(StInterpreterDecoded, LiteralsStoredRunAlike)
{
    ExpectAlike(
        CompiledOrFail(
            "PROGRAM P VAR_INPUT u : DINT; END_VAR VAR_OUTPUT r : DINT; s : DINT; f : LREAL;\n"
            "g : REAL; b : BOOL; w : UDINT; END_VAR VAR i : DINT; END_VAR FOR i := 1 TO 12 DO\n"
            "CASE s OF 0: s := 1; f := -2.5; 1: s := 2; g := 1.1; b := TRUE; 2: s := 0; w := 7;\n"
            "ELSE s := -3; END_CASE; IF i MOD 3 = u THEN r := r + 5; s := 4; ELSE b := FALSE;\n"
            "END_IF; r := r + s; END_FOR; END_PROGRAM\n"),
        {{"U", 1}});
    const QByteArray declarations = "a VO USINT 0 b VO SINT 0 c VO INT 0 d VO DINT 0 e VO UDINT 0 "
                                    "f VO BOOL 0 g VO REAL 0 h VO LREAL 0";
    const char* const literals[] = {"300", "-1", "2.75", "-2.5", "1e10", "-1e10", "0.1", "1"};
    for (const char* literal : literals) {
        QByteArray body;
        for (const char* variable : {"a", "b", "c", "d", "e", "f", "g", "h"})
            body += QByteArray("MOV ") + literal + " #A0 MOV #A0 @" + variable + " ";
        ExpectAlike(Program(declarations, body + "MOV @a #A0"));
    }
}

// Whole numbers compared with literals as engineers write them (`i MOD 13 < 7`, `a + b > c`):
// each operator of signed whole numbers, of two variables and of a variable and a literal, with
// each comparison, stored, in IFs and inside AND and OR, fed with inputs at DINT's ends (sums and
// products that wrap, the smallest DINT divided by -1, divisors of 0) and NaN; then the
// comparisons' literals beyond DINT's range, between whole numbers and infinite.
TEST(StInterpreterDecoded, WholeComparisonsRunAlike)
{
    const char* const values[] = {"a + b",   "a - b",   "a * b",     "a / b",    "a MOD b",
                                  "a + 7",   "a - 3",   "a * 65536", "a / 3",    "a MOD 13",
                                  "s MOD 5", "i MOD 3", "u + b",     "a MOD -1", "w + 1"};
    const char* const comparisons[] = {"< 7", "<= -2147483648", "> 2147483646", ">= 0",
                                       "= 0", "<> 4",           "= -1",         "> -3"};
    QByteArray body;
    int weight = 1;
    for (const char* value : values)
        for (const char* comparison : comparisons) {
            const QByteArray both = QByteArray(value) + " " + comparison;
            const QByteArray w = QByteArray::number(weight++);
            // Each value stored is read back at once: the next statements store again.
            body += "d := " + both + "; IF " + both + " THEN r := r + " + w +
                    "; END_IF; IF c AND " + both + " THEN r := r - " + w +
                    "; END_IF; e := " + both + " AND NOT (" + both + "); IF e THEN r := r + 7 * " +
                    w + "; END_IF; IF " + both + " AND c OR (d AND " + both +
                    ") THEN r := r + 3 * " + w + "; END_IF; d := NOT c AND " + both +
                    "; IF d THEN r := r - 9 * " + w + "; END_IF; IF NOT c AND " + both +
                    " OR NOT (a - 1 = " + w + ") THEN r := r - 5 * " + w +
                    "; END_IF; IF a + i < 100 AND NOT (" + value + " = 1) THEN r := r + 11 * " + w +
                    "; END_IF;\n";
        }
    const QByteArray program = CompiledOrFail(
        "PROGRAM P VAR_INPUT a : DINT; b : DINT; s : SINT; u : UINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; d : BOOL; e : BOOL; END_VAR\n"
        "VAR i : DINT; c : BOOL; w : INT; END_VAR FOR i := -2 TO 4 DO c := NOT c; w := w - 1;\n" +
        body + "END_FOR; END_PROGRAM\n");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double a : {0.0, 6.0, -7.0, 2147483646.0, -2147483648.0, nan})
        for (double b : {0.0, 1.0, -1.0, 65536.0})
            ExpectAlike(program, {{"A", a}, {"B", b}, {"S", -128.0}, {"U", 65534.0}});
    // The literal of each comparison as it stands in the code, beyond what DINT holds, between
    // whole numbers and infinite, the comparison's BOOL pushed for AND.
    const char* const literals[] = {
        "2147483647", "2147483648", "-2147483648", "-2147483649", "0",        "2",         "2.5",
        "-2.5",       "1.0e300",    "-1.0e300",    "1.0e400",     "-1.0e400", "4294967296"};
    const char* const codes[] = {"NE", "EQ", "GT", "GE", "LT", "LE"};
    for (const char* literal : literals) {
        // Each comparison's BOOL stored into an output of its own.
        QByteArray code;
        QByteArray outputs;
        int output = 0;
        for (const char* compare : codes)
            for (const char* y : {"@b", "1"}) {
                const QByteArray p = "p" + QByteArray::number(output++);
                outputs += " " + p + " VO BOOL 0";
                code += "MOV @a #A0 MOV #A0 $PUSH MOV " + QByteArray(y) + " #A0 ADD $POP #A0 " +
                        "MOV #A0 $PUSH MOV " + literal + " #A0 " + compare +
                        " $POP #A0 TST #A0 MOV #A0 $PUSH MOV @c #A0 NOT #A0 TST #A0 AND $POP #A0 "
                        "TST #A0 MOV #A0 @" +
                        p + " ";
            }
        for (const char* a : {"2147483647", "2147483646", "-2147483648", "1", "-3", "-1"})
            for (const char* b : {"1", "0", "-1"})
                ExpectAlike(Program(QByteArray("a VO DINT ") + a + " b VO DINT " + b +
                                        " c VO BOOL 0" + outputs,
                                    code + "MOV @p0 #A0"));
    }
}

// Two whole comparisons of a variable and a literal each taken by AND, as an edge detector's
// `in := i MOD 13 < 7 AND NOT (i MOD 29 = 0)` writes them: each operator of the first with each
// of the second, comparisons that hold inside and outside a range, stored into a BOOL output
// and in an IF's test, the second negated or not, the last statement such a store so that the
// run ends with A0 and the flag as it left them; on inputs whose sums and products wrap at
// DINT's ends.
TEST(StInterpreterDecoded, WholeComparisonPairsRunAlike)
{
    const char* const values[] = {"a + 7", "a - 3", "a * 65536", "a / 3", "a MOD 13"};
    const char* const seconds[] = {"i + 2", "i - 5", "i * 3", "i / 2", "i MOD 29"};
    for (const char* x : values) {
        QByteArray body;
        for (const char* y : seconds) {
            const QByteArray left = QByteArray("(") + x + ") ";
            const QByteArray right = QByteArray("(") + y + ") ";
            body += "q := " + left + "< 7 AND NOT (" + right + "= 0); IF q THEN r := r + 1;\n";
            body += "END_IF; IF " + left + ">= -2 AND " + right + "<> 1 THEN r := r * 3;\n";
            body += "END_IF; IF " + left + "= 4 AND " + right + "> 0 THEN r := r - 7; END_IF;\n";
            body += "p := " + left + "<= 2147483646 AND " + right + "< 2; r := r + i;\n";
        }
        const QByteArray declarations =
            "PROGRAM P VAR_INPUT a : DINT; END_VAR VAR_OUTPUT r : DINT; p : BOOL; q : BOOL;\n"
            "END_VAR VAR i : DINT; END_VAR ";
        const QByteArray program = CompiledOrFail(declarations + "FOR i := -3 TO 9 DO\n" + body +
                                                  "a := a + 1; END_FOR; END_PROGRAM\n");
        const QByteArray last = CompiledOrFail(declarations + "i := a * 2; q := (" + x +
                                               ") > 1 AND NOT ((i MOD 29) = 0); END_PROGRAM\n");
        for (double a : {0.0, 6.0, -7.0, 29.0, 2147483640.0, -2147483648.0}) {
            ExpectAlike(program, {{"A", a}});
            ExpectAlike(last, {{"A", a}});
        }
    }
}

// Whole-number parts inside real expressions, as a plant's code mixes INT, DINT, SINT, USINT
// and UINT with REAL and LREAL: sums, products and remainders that wrap at 32 bits (and those
// the operators compute as unsigned, which stay theirs), divisions by a whole part that is 0
// or -1 under the smallest DINT, in conditions, comparisons and a function called inside an
// expression, stored into each type the tier holds; the inputs at the types' extremes, NaN and
// infinities.
TEST(StInterpreterDecoded, WholePartsOfRealExpressionsRunAlike)
{
    const QByteArray sources[] = {
        // No division first, so that each statement runs in the tier before any hand-over.
        "PROGRAM P VAR_INPUT u : DINT; v : INT; x : LREAL; END_VAR\n"
        "VAR_OUTPUT r : LREAL; f : REAL; k : INT; s : SINT; n : DINT; c : USINT; b : BOOL;\n"
        "g : REAL; m : LREAL; END_VAR VAR i : DINT; w : UINT; t : SINT; END_VAR\n"
        "w := 65535; t := -128; FOR i := -3 TO 9 DO\n"
        "m := (u * u) * 0.5 - (v + 1000) * 0.125 + (u - 2000000000) * 0.5; g := (w * w) * 0.25;\n"
        "k := (u * 65536 + v) * 0.5; n := (u + u) * 0.5 + (t + i) * 1.0; c := (i - w) * 1.0;\n"
        "f := v * 0.5 + (i - u) * 0.25; r := r + f / (v + 1000) - i MOD 3;\n"
        "s := (i * t) MOD 5 + 0.5;\n"
        "IF (u - i) MOD 3 * 1.5 > 1.0 THEN r := r + 1.0; ELSE g := g - (u * 3) * x; END_IF;\n"
        "b := (u + i) * 0.5 > f AND x * (i + v) < 100.0; END_FOR; END_PROGRAM\n",
        // In a function called inside an expression, with its own whole literals.
        "FUNCTION Mix : LREAL VAR_ARG a : INT; b : DINT; END_VAR\n"
        "RESULT := (a * b + 7) * 0.5 + b / (a - 3000) * 0.25; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT u : DINT; v : INT; x : LREAL; END_VAR VAR_OUTPUT g : REAL; END_VAR\n"
        "VAR i : DINT; END_VAR FOR i := -3 TO 9 DO g := g + Mix(v, u + i) * x; END_FOR;\n"
        "END_PROGRAM\n",
        // Divisions by a whole part, which hand the run over where it is 0.
        "PROGRAM P VAR_INPUT u : DINT; v : INT; x : LREAL; END_VAR\n"
        "VAR_OUTPUT n : DINT; m : LREAL; q : REAL; END_VAR\n"
        "n := (u / (0 - 1)) * 1.0 + (u MOD (0 - 1)) * x;\n"
        "m := u / (v - 7) * 0.5 - (u - 1) / 16 * x; q := (v MOD (u + 1)) * 2.5 + x / (v MOD 4 - "
        "3);\n"
        "m := m + u / (v MOD 4) * 1.5;\n"
        "END_PROGRAM\n",
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Inputs
    {
        double u;
        double v;
        double x;
    };
    const Inputs inputs[] = {{0, 0, 0},
                             {7, -3, 2.5},
                             {2147483645, 32765, 1e300},
                             {-2147483648.0, -32768, nan},
                             {-1, 4, -infinity},
                             {65536, 5, infinity}};
    for (const QByteArray& source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (const Inputs& in : inputs)
            ExpectAlike(code, {{"U", in.u}, {"V", in.v}, {"X", in.x}});
    }
}

// Real steps of every operand kind: an LREAL, a REAL, a literal, a DINT, a UDINT and a BOOL,
// and a whole part's temporary, each as x and as y of each operator, stored into an LREAL, a REAL
// and a DINT, into a temporary read by a comparison or a built-in, and compared with the jump;
// fed with values at the REAL's and DINT's ends and beyond them, NaN and infinities, and a zero
// divisor, which hands the run over.
TEST(StInterpreterDecoded, RealStepsOfEachOperandKindRunAlike)
{
    const char* const operands[] = {"l", "g", "h", "0.75", "d", "u", "n", "(d MOD 7)"};
    const char* const arithmetic[] = {"+", "-", "*", "/"};
    const char* const comparisons[] = {"<>", "=", ">", ">=", "<", "<="};
    const QByteArray declarations =
        "PROGRAM P VAR_INPUT l : LREAL; g : REAL; d : DINT; u : UDINT; n : INT; END_VAR\n"
        "VAR_OUTPUT r : LREAL; f : REAL; k : DINT; END_VAR VAR h : REAL; END_VAR h := g * l;\n";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QMap<QString, double> inputs[] = {
        {{"L", 2.5}, {"G", 0.1}, {"D", 3}, {"U", 4294967290.0}, {"N", 32767}},
        {{"L", 1e300}, {"G", 3.4028234e38}, {"D", 2147483645}, {"U", 0}, {"N", -32768}},
        {{"L", -inf}, {"G", 1e39}, {"D", -2147483648.0}, {"U", 1}, {"N", 0}},
        {{"L", nan}, {"G", -3.4028235e38}, {"D", 0}, {"U", 7}, {"N", -1}},
        {{"L", inf}, {"G", nan}, {"D", -7}, {"U", 4294967295.0}, {"N", 3}},
        {{"L", 0}, {"G", 0}, {"D", -1}, {"U", 2}, {"N", 0}},
    };
    for (const char* op : arithmetic) {
        QByteArray body;
        for (const char* x : operands)
            for (const char* y : operands) {
                const QByteArray both = QByteArray(x) + " " + op + " " + y;
                body += "r := " + both + "; f := " + both + "; k := " + both + ";\n" + "IF " +
                        both + " > g THEN r := r + 1.0; END_IF; f := SQRT(" + both + ");\n";
            }
        const QByteArray code = CompiledOrFail(declarations + body + "END_PROGRAM\n");
        for (const QMap<QString, double>& input : inputs)
            ExpectAlike(code, input);
    }
    QByteArray body;
    int weight = 1;
    for (const char* op : comparisons)
        for (const char* x : operands)
            for (const char* y : operands) {
                body += "IF " + QByteArray(x) + " " + op + " " + y + " THEN r := r + " +
                        QByteArray::number(weight++) + "; END_IF;\n";
            }
    const QByteArray code = CompiledOrFail(declarations + "r := 0.0;\n" + body + "END_PROGRAM\n");
    for (const QMap<QString, double>& input : inputs)
        ExpectAlike(code, input);
}

// Real expressions of three to five steps, each taking the value before as one operand and a
// variable or a literal as the other, run as one operation: every operand kind (an LREAL, a REAL
// input and a REAL local, a literal, a DINT, a UDINT, an INT) at each place, each operator with the
// value on either side, a whole step first, stored into an LREAL and a REAL, behind an IF's
// branch and as a WHILE loop's last statement, A0 read right behind one. Fed with values at the
// REAL's and DINT's ends and beyond them, NaN, infinities, sums that overflow the REAL's range and
// zero divisors at the first step and inside a chain, which hand the run over; and a hand-over
// right behind a chain.
TEST(StInterpreterDecoded, RealChainsRunAlike)
{
    const char* const operands[] = {"l", "g", "h", "0.75", "d", "u", "n"};
    const char* const operators[] = {"+", "-", "*", "/"};
    // Each statement stores into an output of its own, which the run then shows.
    QByteArray outputs;
    QByteArray body;
    int at = 0;
    const auto store = [&](const char* type, const QByteArray& value) {
        const QByteArray name = "o" + QByteArray::number(at++);
        outputs += name + " : " + type + "; ";
        body += name + " := " + value + ";\n";
    };
    for (const char* op : operators)
        for (int i = 0; i < 7; ++i) {
            const char* const x = operands[i];
            const char* const y = operands[(i + 1) % 7];
            const char* const z = operands[(i + 3) % 7];
            const char* const w = operands[(i + 5) % 7];
            const char* const next = operators[(i + 1) % 4];
            // The value as x of every operator, then as y of the last.
            const QByteArray chain =
                QByteArray(x) + " " + op + " " + y + " " + next + " " + z + " " + op + " " + w;
            store("LREAL", chain);
            store("REAL", chain + " " + next + " 0.5");
            store("REAL", QByteArray(w) + " " + op + " (" + chain + ")");
        }
    for (const char* value :
         {"(d MOD 7) * 0.25", "(d / -1) * 0.5 - g", "(d MOD -1) * 0.5 + l", "(d / 1) * 0.25",
          "(u MOD 1) * l", "(d / -2147483648) * 0.5", "(d - n) * g + l - h", "(d / n) * 0.5 + g",
          "(n * d) / l + g * 0.5", "g + g + g + g", "g * 3.0 - l + g"})
        store("REAL", value);
    const QByteArray code = CompiledOrFail(
        "PROGRAM P VAR_INPUT l : LREAL; g : REAL; d : DINT; u : UDINT; n : INT; END_VAR\n"
        "VAR_OUTPUT r : LREAL; f : REAL; k : DINT; " +
        outputs + "END_VAR VAR h : REAL; i : DINT; END_VAR\nh := g * l;\n" + body +
        "IF l > g THEN r := g + h + l * 0.5; ELSE f := l - g - h - 2.5; END_IF;\n"
        "i := 0; WHILE i < 3 DO i := i + 1; r := r + g + h * 2.0; END_WHILE;\n"
        "f := (g + h + l) / d; r := r + f; f := g / (l + l + 0.5 - 0.5); k := k / (n - n);\n"
        "END_PROGRAM\n");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QMap<QString, double> inputs[] = {
        {{"L", 2.5}, {"G", 0.1}, {"D", 3}, {"U", 4294967290.0}, {"N", 32767}},
        {{"L", 1e300}, {"G", 3.4028234e38}, {"D", 2147483645}, {"U", 0}, {"N", -32768}},
        {{"L", -inf}, {"G", 1e39}, {"D", -2147483648.0}, {"U", 1}, {"N", 0}},
        {{"L", nan}, {"G", -3.4028235e38}, {"D", 0}, {"U", 7}, {"N", -1}},
        {{"L", inf}, {"G", nan}, {"D", -7}, {"U", 4294967295.0}, {"N", 3}},
        {{"L", 0}, {"G", 0}, {"D", -1}, {"U", 2}, {"N", 0}},
        {{"L", -0.5}, {"G", 3e38}, {"D", 1}, {"U", 3}, {"N", 1}},
    };
    for (const QMap<QString, double>& input : inputs)
        ExpectAlike(code, input);
    // A chain at the program's end leaves A0 as the run ends; one with a store of A0 behind.
    const QByteArray ends = CompiledOrFail(
        "PROGRAM P VAR_INPUT g : REAL; l : LREAL; END_VAR VAR_OUTPUT f : REAL; END_VAR\n"
        "f := g * 3.0 - l + g; f := (g + l + 1.0) * g; END_PROGRAM\n");
    for (double g : {0.1, 3.4028234e38, 1e39, nan})
        ExpectAlike(ends, {{"G", g}, {"L", 1.5}});
    // The value as y of a subtraction and a whole operand of each sign, with nothing before that
    // could hand the run over.
    const QByteArray sides = CompiledOrFail(
        "PROGRAM P VAR_INPUT g : REAL; l : LREAL; d : DINT; END_VAR\n"
        "VAR_OUTPUT a : REAL; b : LREAL; c : LREAL; END_VAR\n"
        "a := 2.5 - (g + l + d); b := d - (l * g - 1.5 + d); c := g - l - d - 0.5; END_PROGRAM\n");
    for (double d : {-7.0, -2147483648.0, 5.0})
        ExpectAlike(sides, {{"G", 0.1}, {"L", 2.5}, {"D", d}});
}

TEST(StInterpreterDecoded, RunsStopAlikeWhenTheirBudgetIsSpent)
{
    using zm_st_interpretator::kResultRunBudgetSpent;
    const QByteArray endless[] = {
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR WHILE x = x DO x := x + 1; END_WHILE;\n"
        "END_PROGRAM\n",
        // A FOR loop whose end is never reached, with an integer and with a real counter's body.
        "PROGRAM P VAR_OUTPUT x : DINT; f : REAL; END_VAR VAR i : INT; END_VAR\n"
        "FOR i := 1 TO 10 DO x := x + i; f := f + 0.5; i := 2; END_FOR; END_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "REPEAT x := x + 2; UNTIL x < 0 AND x > 0 END_REPEAT; END_PROGRAM\n",
        // Inside a function, without recursion; and a call on every pass.
        "FUNCTION Spin : DINT VAR_ARG n : DINT; END_VAR VAR k : DINT; END_VAR\n"
        "WHILE n > 0 DO k := k + n; END_WHILE; RESULT := k; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR x := 5; x := Spin(x - 2); END_PROGRAM\n",
        "FUNCTION Inc : DINT VAR_ARG n : DINT; END_VAR RESULT := n + 1; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 3 DO x := Inc(x) + Inc(i); i := 1; END_FOR; END_PROGRAM\n",
        // Calls whose arguments are all handed over as whole numbers, nested in a recursion
        // whose call values are pushed by the returns.
        "FUNCTION Tak : DINT VAR_ARG x : DINT; y : DINT; z : DINT; END_VAR\n"
        "IF y < x THEN RESULT := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y));\n"
        "ELSE RESULT := z; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR x := Tak(18, 12, 6); END_PROGRAM\n",
        // A recursion whose functions end in their value stored and returned at once.
        "FUNCTION Down : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n > 0 THEN RESULT := Down(n - 1); ELSE RESULT := n; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR WHILE x = x DO x := x + Down(3); END_WHILE;\n"
        "END_PROGRAM\n",
        // Loops whose last statement is a pair of UDINT steps, which jumps back itself.
        "PROGRAM P VAR_OUTPUT x : UDINT; r : UDINT; END_VAR x := 2463534242;\n"
        "WHILE r = r DO x := x XOR (x SHL 13); r := r + ((x AND 255) XOR (r SHR 3)); END_WHILE;\n"
        "END_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT x : UDINT; END_VAR x := 5;\n"
        "REPEAT x := x XOR (x SHR 1); UNTIL x = 1 AND x = 2 END_REPEAT; END_PROGRAM\n",
        // A DINT counter by 1 up to a UDINT bound beyond it, which wraps and goes on.
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR VAR i : DINT; u : UDINT; END_VAR\n"
        "u := 2147483648; FOR i := 2147483645 TO u DO x := x + 1; END_FOR; END_PROGRAM\n",
        // A FOR loop whose step finds its bound in R0 and leaves A0 to the body.
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 10 DO x := x + i * 3; i := i - 1; END_FOR; END_PROGRAM\n",
        // A loop whose last statement is a pair of real steps, which jumps back itself.
        "PROGRAM P VAR_OUTPUT x : LREAL; v : LREAL; END_VAR x := 1.0;\n"
        "WHILE 1 = 1 DO v := v + x * 0.001; x := x - v * 0.5; END_WHILE; END_PROGRAM\n",
        // Loops through references: in a function whose reference is passed on to it, stopped
        // with both calls open; and a call of two references on every pass of the main body.
        "FUNCTION Up : BOOL VAR_REF x : DINT; END_VAR VAR k : DINT; END_VAR\n"
        "WHILE x > 0 DO x := x + 1; k := k + 1; END_WHILE; END_FUNCTION\n"
        "FUNCTION On : BOOL VAR_REF y : DINT; END_VAR VAR j : LREAL; END_VAR j := 2.5; Up(y);\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR x := 1; On(x); END_PROGRAM\n",
        // The same into a function's own variable, stopped with three calls open.
        "FUNCTION Up : BOOL VAR_REF x : DINT; END_VAR VAR k : DINT; END_VAR\n"
        "WHILE x > 0 DO x := x + 1; k := k + 1; END_WHILE; END_FUNCTION\n"
        "FUNCTION On : BOOL VAR_REF y : DINT; END_VAR VAR j : LREAL; END_VAR j := 2.5; Up(y);\n"
        "END_FUNCTION\n"
        "FUNCTION Own : DINT VAR n : DINT; END_VAR n := 1; On(n); RESULT := n; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; END_VAR x := Own(); END_PROGRAM\n",
        "FUNCTION Order : BOOL VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "IF a > b THEN t := a; a := b; b := t; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; y : DINT; END_VAR\n"
        "WHILE 1 = 1 DO x := x + 3; Order(x, y); END_WHILE; END_PROGRAM\n",
        // Calls of a real reference and real values handed over together, and of an
        // expression's value pushed from A0, on every pass.
        "FUNCTION Clamp : BOOL VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF x : LREAL; END_VAR\n"
        "IF x < lo THEN x := lo; ELSIF x > hi THEN x := hi; END_IF; END_FUNCTION\n"
        "FUNCTION Mid : LREAL VAR_ARG v : LREAL; END_VAR RESULT := v * 0.5; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : LREAL; y : LREAL; END_VAR y := 1.0;\n"
        "WHILE 1 = 1 DO x := x + 1.5; Clamp(y, 4.0, x); y := Mid(x * 0.25 + 1.0); END_WHILE;\n"
        "END_PROGRAM\n",
        // Calls of values computed into A0 and of negative literals, inside an expression, and
        // a FUNCTION_BLOCK of such values and references, on every pass.
        "FUNCTION Clamp : LREAL VAR_ARG v : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
        "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
        "END_FUNCTION\n"
        "FUNCTION_BLOCK Lag VAR_ARG w : LREAL; k : LREAL; END_VAR VAR_REF y : LREAL; n : DINT;\n"
        "END_VAR y := y + (w - y) * k; n := n + 1; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_OUTPUT s : LREAL; y : LREAL; n : DINT; END_VAR VAR x : LREAL; END_VAR\n"
        "WHILE 1 = 1 DO x := x + 0.75; s := s + Clamp(x * 3.0, -2.0, 2.0) * 0.5;\n"
        "Lag(x * 0.5, -0.25, y, n); END_WHILE; END_PROGRAM\n",
        // A state machine whose CASE ends a FOR loop's body that never ends, left by its
        // branches straight and through the ends of their IFs.
        "PROGRAM P VAR_OUTPUT x : DINT; s : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 10 DO CASE s OF 0: x := x + 1; IF x MOD 2 = 0 THEN s := 1; END_IF;\n"
        "1: IF x > 5 THEN s := 2; ELSE s := 0; END_IF; 2: i := 1; s := 0; END_CASE; END_FOR;\n"
        "END_PROGRAM\n",
        // Loops ended by BOOL logic that never holds: UNTIL a variable's test jumping back, and
        // a WHILE of AND and NOT.
        "PROGRAM P VAR_OUTPUT x : DINT; q : BOOL; b : BOOL; END_VAR\n"
        "REPEAT x := x + 1; b := NOT b AND x > 0; UNTIL q END_REPEAT; END_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT x : DINT; q : BOOL; END_VAR\n"
        "WHILE NOT q AND x >= 0 DO x := x + 1; q := x < 0; END_WHILE; END_PROGRAM\n",
        // A block of whole values and references, all handed over, called on every pass.
        "FUNCTION_BLOCK Deb VAR_ARG in : BOOL; limit : DINT; END_VAR\n"
        "VAR_REF state : BOOL; count : DINT; END_VAR IF in <> state THEN count := count + 1;\n"
        "IF count >= limit THEN state := in; count := 0; END_IF; ELSE count := 0; END_IF;\n"
        "END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_OUTPUT x : DINT; s : BOOL; c : DINT; END_VAR\n"
        "WHILE 1 = 1 DO x := x + 1; Deb(x MOD 7 < 4, 2, s, c); END_WHILE; END_PROGRAM\n",
        // A call of reals handed over on every pass.
        "FUNCTION Half : LREAL VAR_ARG x : LREAL; y : REAL; END_VAR RESULT := x * 0.5 + y;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : LREAL; END_VAR WHILE 1 = 1 DO x := Half(x, 1.5) + 1.0; "
        "END_WHILE;\n"
        "END_PROGRAM\n",
        // Loops whose last statement is an IF, its ways jumping back through its end: a tested
        // step's false way and a store's, an ELSIF chain's branches, and a nested FOR loop's
        // way out.
        "PROGRAM P VAR_OUTPUT k : DINT; f : BOOL; END_VAR\n"
        "WHILE NOT f DO k := k + 1; IF (k * k + 3) MOD 5 = 0 THEN k := k + 2; END_IF; END_WHILE;\n"
        "END_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT r : DINT; i : DINT; END_VAR VAR x : DINT; END_VAR\n"
        "WHILE i >= 0 DO i := i + 1; x := i MOD 4; IF x < 1 THEN r := r + x; ELSIF x < 2 THEN\n"
        "r := r - 1; ELSIF x = 2 THEN r := r + 2 * x; END_IF; END_WHILE; END_PROGRAM\n",
        "PROGRAM P VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; j : DINT; END_VAR\n"
        "WHILE i >= 0 DO i := i + 1; FOR j := 1 TO 2 DO r := r + j; END_FOR; END_WHILE;\n"
        "END_PROGRAM\n",
        // A loop whose last statement is a pair of a first step of two variables.
        "PROGRAM P VAR_OUTPUT x : DINT; y : DINT; END_VAR y := 3;\n"
        "WHILE 1 = 1 DO x := (x * y + 1) MOD 1000; y := x * y - x; END_WHILE; END_PROGRAM\n",
    };
    for (const QByteArray& source : endless) {

        const QByteArray code = CompiledOrFail(source);
        for (Zm::uint32_t budget : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 20u, 501u})
            ExpectStoppedAlike(code, budget, kResultRunBudgetSpent);
    }
    // An INT counter that wraps past its bound, stopped well after the wrap (the end is a
    // variable: a constant end beyond the type is refused by the compiler).
    ExpectStoppedAlike(
        CompiledOrFail("PROGRAM P VAR_OUTPUT x : DINT; END_VAR VAR i : INT; e : DINT := 40000; "
                       "END_VAR\nFOR i := 1 TO e DO x := x + i; END_FOR; END_PROGRAM\n"),
        70001, kResultRunBudgetSpent);
    // Hand-written: a label inside a fused sequence (the jump back lands in its middle), a jump
    // to itself, and jumps forward only, which take nothing of the budget.
    const QByteArray declarations = "a VO DINT 0 c VO BOOL 1";
    ExpectStoppedAlike(
        Program(declarations, "MOV @a #A0 L1: ADD 1 #A0 MOV #A0 @a MOV @c #A0 TST #A0 JMPT L1"), 9,
        kResultRunBudgetSpent);
    ExpectStoppedAlike(Program(declarations, "MOV 3 #A0 L1: JMP L1"), 4, kResultRunBudgetSpent);
    ExpectStoppedAlike(Program(declarations, "MOV @c #A0 TST #A0 JMPT L1 MOV 1 #A0 MOV #A0 @a "
                                             "L1: JMP L2 MOV 2 #A0 MOV #A0 @a L2: MOV 3 #A0"),
                       0, 0);
}

// Functions that call none, laid into their callers by the tier: values wrapping through them,
// values stored straight from the copy's return, arguments handed from the caller's variables
// (and written in the body, also as a FOR loop's variable), several returns, locals that start
// again at every call, references to one variable twice, a block's state kept through
// references, a loop and a division inside the body (a hand-over there finds the call it is in),
// EXIT inside one, calls from a function and pushed into an expression, reals, and a leaf called
// at the depth bound. Each also stopped by its budget on the way through the bodies.
TEST(StInterpreterDecoded, LeafCallsLaidIntoTheirCallersRunAlike)
{
    struct Case
    {
        const char* what;
        QByteArray source;
        std::initializer_list<double> inputs;
    };
    const double bound = static_cast<double>(zm_st_interpretator::kCallDepthBound);
    const Case cases[] = {
        {"values",
         "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR RESULT := a * b + c;\n"
         "END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
         "VAR i : DINT; k : INT := 7; END_VAR\n"
         "r := n; FOR i := 1 TO 40 DO r := Mix(r, -3, k) + Mix(i, i, 2147483000); END_FOR;\n"
         "END_PROGRAM\n",
         {0, 5, -2}},
        {"values stored",
         "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR RESULT := a * b + c;\n"
         "END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n"
         "VAR i : DINT; END_VAR\n"
         "r := n; FOR i := 1 TO 40 DO r := Mix(r, -1, 3); q := Mix(q, 2, r); END_FOR;\n"
         "r := Mix(r, q, 1); END_PROGRAM\n",
         {0, 5, -2}},
        {"arguments handed from variables",
         "FUNCTION Bump : DINT VAR_ARG a : DINT; b : DINT; END_VAR a := a * 2; RESULT := a + b;\n"
         "END_FUNCTION\n"
         "FUNCTION Twice : DINT VAR_ARG a : DINT; END_VAR RESULT := a * a + a; END_FUNCTION\n"
         "FUNCTION Upto : DINT VAR_ARG a : DINT; END_VAR VAR s : DINT; END_VAR\n"
         "FOR a := a TO 5 DO s := s + a; END_FOR; RESULT := s; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n"
         "VAR i : DINT; k : INT := -3; END_VAR\n"
         "r := n; FOR i := 1 TO 12 DO r := Bump(r, q) MOD 1000; q := Twice(k) - Twice(q MOD 50);\n"
         "k := k + 1; r := r + Upto(r MOD 7) + Upto(k); END_FOR; END_PROGRAM\n",
         {0, 5, -2}},
        {"returns and locals",
         "FUNCTION Pick : SINT VAR_ARG a : DINT; END_VAR VAR t : DINT := 5; END_VAR\n"
         "t := t + a; IF a > 10 THEN RESULT := t; ELSIF a < 0 THEN RESULT := a; ELSE\n"
         "RESULT := t * 2; END_IF; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; "
         "END_VAR\n"
         "FOR i := -3 TO 20 DO r := r + Pick(i + n) * 3; END_FOR; END_PROGRAM\n",
         {0, 100, -50}},
        {"references",
         "FUNCTION Swap : BOOL VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
         "t := a; a := b; b := t + 1; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT x : DINT; y : DINT; END_VAR\n"
         "x := n; y := 2; Swap(x, y); Swap(x, x); END_PROGRAM\n",
         {0, 9}},
        {"block",
         "FUNCTION_BLOCK Count VAR_ARG in : BOOL; END_VAR VAR_REF state : BOOL; c : DINT; END_VAR\n"
         "IF in AND NOT state THEN c := c + 1; END_IF; state := in; END_FUNCTION_BLOCK\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT c : DINT; END_VAR\n"
         "VAR s : BOOL; i : DINT; END_VAR\n"
         "FOR i := 1 TO 30 DO Count((i + n) MOD 3 = 0, s, c); END_FOR; END_PROGRAM\n",
         {0, 1}},
        {"loop and division",
         "FUNCTION Sum : DINT VAR_ARG a : DINT; d : DINT; END_VAR VAR j : DINT; s : DINT; END_VAR\n"
         "FOR j := 1 TO a DO s := s + 100 / d; END_FOR; RESULT := s; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
         "r := Sum(5, n); r := r + Sum(3, n - 1); END_PROGRAM\n",
         {-1, 0, 1}},
        {"EXIT",
         "FUNCTION Stop : DINT VAR_ARG a : DINT; END_VAR IF a < 0 THEN EXIT; END_IF;\n"
         "RESULT := a * 2; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
         "r := Stop(n); r := r + Stop(n - 1); END_PROGRAM\n",
         {-1, 0, 1}},
        {"from a function, pushed, reals",
         "FUNCTION Half : LREAL VAR_ARG x : LREAL; END_VAR RESULT := x * 0.5; END_FUNCTION\n"
         "FUNCTION Outer : LREAL VAR_ARG v : DINT; END_VAR VAR w : LREAL; END_VAR\n"
         "w := v; RESULT := Half(w) + Half(w + 1.0) * 3.0; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
         "r := Outer(n) + Half(3.0); END_PROGRAM\n",
         {0, 7}},
        {"at the depth bound",
         "FUNCTION Leaf : DINT VAR_ARG a : DINT; END_VAR RESULT := a + 1; END_FUNCTION\n"
         "FUNCTION Down : DINT VAR_ARG n : DINT; END_VAR\n"
         "IF n > 0 THEN RESULT := Down(n - 1) + 1; ELSE RESULT := Leaf(n); END_IF; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR r := Down(n);\n"
         "END_PROGRAM\n",
         {bound - 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray code = CompiledOrFail(c.source);
        for (double input : c.inputs)
            ExpectAlike(code, {{"N", input}});
    }
    // Stopped on the way: at a call, inside a body's loop, between calls.
    const QByteArray endless = CompiledOrFail(
        "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR j : DINT; k : DINT := 3;\n"
        "END_VAR FOR j := 1 TO b DO k := k * a + j; END_FOR; RESULT := k; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT r : DINT; END_VAR WHILE 1 = 1 DO r := Mix(r, 3) - Mix(2, r MOD 4);\n"
        "END_WHILE; END_PROGRAM\n");
    // And a value stored straight from the copy's return, handed over behind the store.
    const QByteArray stored = CompiledOrFail(
        "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; END_VAR RESULT := a * b + 1;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT r : DINT; q : DINT; END_VAR WHILE 1 = 1 DO r := Mix(r, 3);\n"
        "q := Mix(q, r MOD 4); END_WHILE; END_PROGRAM\n");
    for (Zm::uint32_t budget : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 20u, 501u}) {
        ExpectStoppedAlike(endless, budget, zm_st_interpretator::kResultRunBudgetSpent);
        ExpectStoppedAlike(stored, budget, zm_st_interpretator::kResultRunBudgetSpent);
    }
}

} // namespace

namespace {

// Whether word is an instruction's name rather than an operand (before is the word ahead of it).
bool IsInstructionName(const QByteArray& word, const QByteArray& before)
{
    if (word.isEmpty() || before == "JMP" || before == "JMPF" || before == "JMPT" ||
        before == "CAL" || before == "EXEC")
        return false;
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The code with a jump over one to three instructions into each of its main body's instructions
// but the first, on the flag as it stands, either way, run in each form alike.
void ExpectJumpsInAlike(const QByteArray& code)
{
    const int mainAt = code.indexOf("MAIN: ");
    ASSERT_GT(mainAt, 0) << code.constData();
    const QList<QByteArray> words = code.mid(mainAt + 6).simplified().split(' ');
    std::vector<int> instructions;
    for (int i = 0; i < words.size(); ++i)
        if (IsInstructionName(words[i], i > 0 ? words[i - 1] : QByteArray()))
            instructions.push_back(i);
    for (std::size_t to = 1; to < instructions.size(); ++to)
        for (std::size_t over = 1; over <= 3 && over <= to; ++over)
            for (const char* jump : {"JMPT JUMPED", "JMPF JUMPED"}) {
                QList<QByteArray> changed = words;
                changed.insert(instructions[to], "JUMPED:");
                changed.insert(instructions[to - over], jump);
                ExpectRunsAlikeAt(code.left(mainAt + 6) + changed.join(' '), 400, std::nullopt);
            }
}

} // namespace

// Calls whose arguments the tier hands straight into the callee's slots, each with a way in
// that jumps over one to three instructions before each of the main body's instructions (on the
// flag as it stands there, both ways): the pushes, the references and the call then run from
// where the jump lands, with values missing or left on the stack, as code that is not the
// compiler's may do. Each form must run them alike, failures included.
TEST(StInterpreterDecoded, WaysIntoCallsArgumentsRunAlike)
{
    const char* const sources[] = {
        // A block of two values and two references, a comparison's BOOL among the values.
        "FUNCTION_BLOCK Db VAR_ARG in : BOOL; limit : DINT; END_VAR\n"
        "VAR_REF state : BOOL; count : DINT; END_VAR\n"
        "IF in <> state THEN count := count + 1; IF count >= limit THEN state := in; count := 0;\n"
        "END_IF; ELSE count := 0; END_IF; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; s : BOOL; c : DINT; END_VAR\n"
        "FOR i := 1 TO 6 DO Db(i MOD 7 < 4, 2, s, c); Db(i > 3, i, s, c);\n"
        "IF s THEN r := r + c + 1; END_IF; END_FOR; END_PROGRAM\n",
        // Whole values handed, one of them an integer step's value.
        "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR\n"
        "RESULT := a * b + c; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "r := 1; FOR i := 1 TO 4 DO r := Mix(r, i - 1, 3) MOD 1000; END_FOR; END_PROGRAM\n",
        // Real values before two references.
        "FUNCTION_BLOCK Lag VAR_ARG u : LREAL; k : LREAL; END_VAR VAR_REF y : LREAL; n : DINT;\n"
        "END_VAR y := y + (u - y) * k; n := n + 1; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; y : LREAL; n : DINT; END_VAR\n"
        "FOR i := 1 TO 4 DO Lag((i MOD 10) * 0.5, 0.125, y, n); r := r + y; END_FOR;\n"
        "END_PROGRAM\n",
        // References alone.
        "FUNCTION Order : BOOL VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "IF a > b THEN t := a; a := b; b := t; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT x : DINT; y : DINT; z : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "x := 9; y := 4; z := 7; FOR i := 1 TO 2 DO Order(x, y); Order(y, z); Order(x, y);\n"
        "x := x + 5; END_FOR; END_PROGRAM\n",
        // Values of narrower types beside a reference, some converted by their stores.
        "FUNCTION_BLOCK Cnt VAR_ARG d : DINT; u : UINT; s : SINT; END_VAR VAR_REF total : DINT;\n"
        "END_VAR total := total + d + u + s; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_OUTPUT t : DINT; END_VAR VAR i : DINT; u : UINT; END_VAR\n"
        "u := 7; FOR i := 1 TO 3 DO Cnt(i * 2, u, -3, t); Cnt(5, 300, i, t); END_FOR;\n"
        "END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectJumpsInAlike(CompiledOrFail(source));
}

// Integer steps and pairs stored one behind another, which the tier stores without writing A0
// where the one behind writes it first: behind them a division by a variable that the input
// makes zero (the hand-over finds A0 as the last store left it), the end of the program, a FOR
// step, an IF, a function's return, a call's argument, whole comparisons and the jumps out of
// branches; narrow types that wrap among them. Then with a way in before each instruction, and
// stopped by its budget between them.
TEST(StInterpreterDecoded, StoresLeavingA0RunAlike)
{
    const char* const sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; lo : UINT; hi : UINT; w : UINT; s : SINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 40 DO lo := (i + n) AND 255; hi := ((i + n) SHR 3) AND 255;\n"
        "w := (hi SHL 8) OR lo; s := (w SHR 1) + 100; r := r + (w SHR 4) + (w AND 15); END_FOR;\n"
        "lo := n AND 255; hi := (n SHR 2) AND 255; r := r + 1000 / n; w := (hi SHL 9) OR lo;\n"
        "END_PROGRAM\n",
        // The same bytes held in USINTs: their OR is a USINT, which keeps the low byte alone.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; lo : USINT; hi : USINT; w : UINT; s : SINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 40 DO lo := (i + n) AND 255; hi := ((i + n) SHR 3) AND 255;\n"
        "w := (hi SHL 8) OR lo; s := (w SHR 1) + 100; r := r + (w SHR 4) + (w AND 15); END_FOR;\n"
        "lo := n AND 255; hi := (n SHR 2) AND 255; r := r + 1000 / n; w := (hi SHL 9) XOR lo;\n"
        "END_PROGRAM\n",
        "FUNCTION F : DINT VAR_ARG a : DINT; END_VAR VAR t : USINT; END_VAR\n"
        "t := (a SHL 3) OR 7; RESULT := (a SHR 1) XOR t; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; k : INT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "i := 0; WHILE i < 30 DO i := i + 1; k := (i * n) AND 32767; r := r + F(k + i);\n"
        "IF (k SHL 1) > 40 THEN r := r - k; END_IF; k := (k SHR 2) XOR 21845; END_WHILE;\n"
        "END_PROGRAM\n",
        // Behind the stores: whole comparisons (one dividing by the input), a comparison of a
        // variable, and the jumps out of a CASE's and an IF's branches to what comes behind.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; k : DINT; s : DINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 60 DO k := k + 1; IF (k * k + n) MOD 97 = 0 THEN r := r + 3; END_IF;\n"
        "CASE s OF 0: k := k + 2; IF k >= 9 THEN s := 1; k := 0; END_IF;\n"
        "1: r := r + i MOD 7; IF r MOD 2 = 0 THEN s := 2; ELSE s := 3; END_IF;\n"
        "2: r := r - 1; IF i MOD n = 0 THEN s := 4; ELSIF r < 0 THEN s := 0; END_IF;\n"
        "3: r := r + 2; s := 4; 4: r := r MOD 1000; s := 0; END_CASE;\n"
        "IF r > 50 THEN k := k * 3; ELSE k := k - 1; END_IF; r := r + k MOD 5; END_FOR;\n"
        "END_PROGRAM\n",
        // Pairs of each stored form (the second's y the first's value, its value carried on, a
        // first of two variables, the plain pair) before a step that writes A0, before the
        // loop's jump back and last, where A0 stays as they leave it.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; k : DINT; a : DINT; b : DINT; c : INT; END_VAR VAR i : DINT; "
        "END_VAR\n"
        "FOR i := 1 TO 30 DO r := r + i MOD 7; k := n - (i AND 7); a := (i MOD 5) + (k AND 3);\n"
        "b := (k * i) - n; c := ((i SHL 2) + n) * 3 - (a AND 15); r := r - (b SHR 2) + a;\n"
        "IF r MOD 3 = 0 THEN k := k * k + n; END_IF; a := (b SHR 1) XOR (i * 3); END_FOR;\n"
        "r := r + n MOD 7; k := k * i - n / 3; b := b - (a MOD 9); END_PROGRAM\n",
    };
    for (const char* source : sources) {
        const QByteArray code = CompiledOrFail(source);
        for (double input : {0.0, 1.0, -3.0, 70000.0})
            ExpectAlike(code, {{"N", input}});
    }
    const QByteArray code = CompiledOrFail(
        "PROGRAM P VAR_OUTPUT r : DINT; lo : UINT; hi : UINT; w : UINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 3 DO lo := i AND 255; hi := (i SHR 3) AND 255; w := (hi SHL 8) OR lo;\n"
        "r := r + (w SHR 4) + (w AND 15); END_FOR; END_PROGRAM\n");
    ExpectJumpsInAlike(code);
    ExpectJumpsInAlike(CompiledOrFail(
        "PROGRAM P VAR_OUTPUT r : DINT; k : DINT; b : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 3 DO r := r + i MOD 7; b := (k * i) - 2; k := k * k + i; END_FOR;\n"
        "r := r - (i AND 7); END_PROGRAM\n"));
    // A store with the jump back of a loop: the run stopped at the loop's edge finds A0 as the
    // store left it.
    const QByteArray loops =
        CompiledOrFail("PROGRAM P VAR_OUTPUT r : DINT; x : UINT; END_VAR VAR i : DINT; END_VAR\n"
                       "WHILE 1 = 1 DO x := (i SHL 2) OR 3; i := i + 1; END_WHILE; END_PROGRAM\n");
    const QByteArray pairLoops = CompiledOrFail(
        "PROGRAM P VAR_OUTPUT r : DINT; k : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "WHILE 1 = 1 DO i := i + 1; k := k * i - r; r := r + i MOD 7; END_WHILE; END_PROGRAM\n");
    for (Zm::uint32_t budget : {0u, 1u, 2u, 3u, 5u, 8u}) {
        ExpectRunsAlikeAt(code, budget, std::nullopt);
        ExpectStoppedAlike(loops, budget, zm_st_interpretator::kResultRunBudgetSpent);
        ExpectStoppedAlike(pairLoops, budget, zm_st_interpretator::kResultRunBudgetSpent);
    }
}

// Stores of a BAND with a literal into variables of every integer type: where the literal is
// within the variable's type (and the BAND's), every value stands as the whole number it is;
// where it is not (a SINT or INT over its largest, a negative mask, a UDINT's), the store wraps
// it into the variable's type. Of an integer step, of fused pairs (plain, chained, carried, A0
// left alone), each read back into a sum.
TEST(StInterpreterDecoded, StoresOfMaskedValuesRunAlike)
{
    const QByteArray code = CompiledOrFail(
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; w : UINT; us : USINT; b : SINT; d : INT; m : UINT; s : SINT;\n"
        "u : UINT; k : INT; ud : UDINT; k2 : INT; q : USINT; END_VAR\n"
        "VAR i : DINT; x : DINT; sv : SINT; END_VAR\n"
        "FOR i := 0 TO 40 DO x := n + i * 977; w := x AND 255; us := x AND 255;\n"
        "b := (x SHR 3) AND 127; d := (x * 3) AND 1023; m := (x + 5) AND 4095; s := x AND 200;\n"
        "u := x AND -16; k := x AND 65535; ud := x AND 4000000000; sv := x; k2 := sv AND 200;\n"
        "q := (x - 7) AND 300; r := r + w + us + b + d + m + s + u + k + k2 + q;\n"
        "END_FOR; r := r + ud; END_PROGRAM\n");
    // A literal mask the compiler writes as a negation, here a negative literal as it is.
    const QByteArray crafted =
        Program("n VI DINT 0 u VO UINT 0 s VO SINT 0 k VO INT 0",
                "MOV @n #A0 MOV #A0 $PUSH MOV -16 #A0 BAND $POP #A0 MOV #A0 @u "
                "MOV @n #A0 MOV #A0 $PUSH MOV 32767 #A0 BAND $POP #A0 MOV #A0 @k "
                "MOV @n #A0 MOV #A0 $PUSH MOV -1 #A0 BAND $POP #A0 MOV #A0 @s");
    for (double input :
         {0.0, 1.0, 200.0, -5.0, 40000.0, -70000.0, 123456789.0, 2147483000.0, -2147483000.0}) {
        ExpectAlike(code, {{"N", input}});
        ExpectAlike(crafted, {{"N", input}});
    }
}

// Stores of bit operators, SHR and a choice's two ways whose every value the variable's type
// holds (a UINT's OR, a masked value's OR with a literal, an INT's SHR, a CRC step of a UINT and
// of a USINT), beside stores of the same operators whose values it does not (a UINT's XOR into
// a USINT, a mask of 255 into a SINT, a UINT shifted into a USINT, a USINT shifted and combined
// with a USINT, whose result is a USINT): the first stand as they are, the others wrap into the
// variable's or the operator's type. Integer steps, chained pairs and choices.
TEST(StInterpreterDecoded, StoresOfBoundedValuesRunAlike)
{
    const QByteArray code = CompiledOrFail(
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; w : UINT; u8 : USINT; s8 : SINT; k : INT; c : UINT; c8 : USINT;\n"
        "q : USINT; g : SINT; ks : INT; v : UINT; END_VAR\n"
        "VAR i : DINT; x : DINT; a : UINT; b : UINT; ki : INT; a8 : USINT; b8 : USINT; END_VAR\n"
        "c := n; c8 := n; ks := n; FOR i := 0 TO 40 DO x := n + i * 4099; a := x; b := x SHR 5;\n"
        "ki := x; w := a OR b; u8 := a XOR b; v := (a SHL 8) OR b; q := (a AND 15) OR 32;\n"
        "a8 := a; b8 := b; w := w + ((a8 SHL 8) OR b8) + (a8 SHL 4 AND b8);\n"
        "g := (ki AND 127) XOR 64; s8 := (ki AND 255) XOR 1; k := ki SHR 3; u8 := u8 + (a SHR 4);\n"
        "IF (c AND 1) <> 0 THEN c := (c SHR 1) XOR 40961; ELSE c := c SHR 1; END_IF;\n"
        "IF (c8 AND 1) <> 0 THEN c8 := (c8 SHR 1) XOR 184; ELSE c8 := c8 SHR 1; END_IF;\n"
        "IF (ks AND 1) <> 0 THEN ks := (ks SHR 1) XOR 21845; ELSE ks := ks SHR 1; END_IF;\n"
        "r := r + w + u8 + s8 + k + c + c8 + q + g + ks + v; END_FOR; END_PROGRAM\n");
    for (double input : {0.0, 1.0, 255.0, -5.0, 65535.0, 70000.0, -70000.0, 2147483000.0})
        ExpectAlike(code, {{"N", input}});
}

// The program run in every form with each input, and stopped at every budget up to past its
// end, where A0, its type, the flag, the value stack and every variable must be as the tier
// alone leaves them; the tier makes machine code of its loops.
void ExpectNativeLoopAlike(const char* source, std::initializer_list<double> inputs)
{
    const QByteArray code = CompiledOrFail(source);
    Observed tier(Form::kTier);
    ASSERT_EQ(tier.InitInterpretator(code.toStdString()), 0u);
    // The machine code is made here (a system that refuses it makes none).
    EXPECT_GT(tier.NativeRegions(), 0u) << source;
    for (double n : inputs)
        ExpectAlike(code, {{"N", n}});
    for (Zm::uint32_t budget = 0; budget < 120; ++budget)
        ExpectRunsAlikeAt(code, budget, std::nullopt, {{"N", *(inputs.begin() + 1)}});
}

// Loops the tier makes into machine code at load, each left at every kind of hand-over: the
// budget running out at a jump back or a FOR step, a division by zero (of a single step and of
// a pair's second), an operation the machine code does not cover (REAL steps, a general
// comparison), stores wrapping into SINT, USINT, INT and UINT, shifts and bit operators of the
// narrow types, UDINT arithmetic, divisions by -1 of the smallest DINT, blocks' calls laid into
// the loop with their references read, stepped and stored through and BOOL variables handed. Each
// runs in every form with inputs that reach the failures, and stopped at every budget up to past
// its end, where A0, its type, the flag, the value stack and every variable must be as the tier
// alone leaves them.
TEST(StInterpreterDecoded, NativeLoopsHandOverAlike)
{
    const char* const sources[] = {
        // Integer steps, a tested step and a FOR step whose bound is on the stack.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; x : DINT; END_VAR\n"
        "FOR i := 1 TO n + 12 DO x := i * 3 + n; IF x MOD 4 = 1 THEN r := r + x; ELSE\n"
        "r := r - i; END_IF; END_FOR; END_PROGRAM\n",
        // A WHILE of BOOL logic, a pair of two slots and a tested MOD, as a search runs.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; k : DINT; found : BOOL; "
        "END_VAR\n"
        "VAR m : DINT; END_VAR\n"
        "FOR m := 1 TO 6 DO k := 0; found := FALSE;\n"
        "WHILE NOT found AND k < 40 DO k := k + 1; IF (k * k + m) MOD (7 + n) = 0 THEN\n"
        "found := TRUE; END_IF; END_WHILE; r := r + k; END_FOR; END_PROGRAM\n",
        // Divisions by a variable that reaches 0 (a single step, then a pair's second) and -1.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n"
        "VAR i : DINT; d : DINT; big : DINT; END_VAR\n"
        "big := -2147483647 - 1; FOR i := 1 TO 12 DO d := n - i; r := r + 1000 / d;\n"
        "q := q + (i * 5) / d + big / (d + 2) + (i * 3) MOD d; END_FOR; END_PROGRAM\n",
        // Quotients and remainders by literals, positive and negative, powers of two and others,
        // small and at DINT's ends, of values spread over DINT's range and of its smallest.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n"
        "VAR i : DINT; x : DINT; END_VAR\n"
        "x := n * 477218589; FOR i := 1 TO 40 DO x := x * 1103515245 + 12345;\n"
        "IF i = 20 THEN x := -2147483647 - 1; END_IF; IF i = 21 THEN x := 2147483647; END_IF;\n"
        "q := q + x / 3 + x MOD 7 - x / -5 + x MOD -6 + x / 2 + x MOD 2 + x / -2;\n"
        "r := r + x / 97 - x MOD 1000 + x / 2147483647 + x MOD -2147483647 + x / 65536;\n"
        "r := r + (x MOD 10) / 3 + x / -2147483647 + x MOD 641 + x / 6700417 + x MOD 1024;\n"
        "q := q + x / 1073741824 + x MOD 1073741824 - x / 16 + x MOD 4; END_FOR;\n"
        "END_PROGRAM\n",
        // Stores wrapping into the narrow types, their shifts and bit operators, UDINT sums.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT s : SINT; u : USINT; v : INT; w : UINT; k : UDINT; h : UINT; r : DINT; "
        "END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 30 DO s := s + 7 * i; u := u * 3 + i; v := v * 13 - n; w := w * 251 + i;\n"
        "h := (w SHL 3) OR (i AND 255); s := s SHR 1; k := k * 3 + 4000000000; r := r + k MOD 97;\n"
        "u := u XOR (i SHL 2); END_FOR; END_PROGRAM\n",
        // REAL steps on some passes, which the machine code leaves to the tier.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; x : LREAL; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 25 DO r := r + n; IF i MOD 4 = 0 THEN x := x * 0.5 + i; END_IF;\n"
        "IF i MOD 3 = 0 THEN IF x > 5.0 THEN r := r - 1; END_IF; END_IF; r := r + 2; END_FOR;\n"
        "END_PROGRAM\n",
        // Bit tests whose two ways store one variable (a choice), the pair on either way.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; c : UINT; c8 : USINT; ks : INT; END_VAR VAR i : DINT; b : DINT; "
        "END_VAR\n"
        "c := 65535 - n; c8 := n; ks := n; FOR i := 1 TO 20 DO c := c XOR (i AND 255);\n"
        "FOR b := 1 TO 8 DO IF (c AND 1) <> 0 THEN c := (c SHR 1) XOR 40961; ELSE\n"
        "c := c SHR 1; END_IF; IF (c8 AND 1) = 0 THEN c8 := c8 SHR 1; ELSE\n"
        "c8 := (c8 SHR 1) XOR 184; END_IF; IF (ks AND 1) <> 0 THEN ks := (ks SHR 1) XOR 21845;\n"
        "ELSE ks := ks SHR 1; END_IF; END_FOR; r := r + (c AND 15) + c8 + ks; END_FOR;\n"
        "END_PROGRAM\n",
        // CASEs: of a variable (its selector pushed and dropped around the ways), of an integer
        // step with CASEs of sums inside, selectors below and above the tables.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; state : DINT; END_VAR\n"
        "VAR i : DINT; m : DINT; END_VAR\n"
        "state := n; FOR i := 1 TO 60 DO CASE state OF\n"
        "0: m := m + 1; IF m >= 3 THEN state := 1; m := 0; END_IF;\n"
        "1: r := r + i MOD 7; IF r MOD 2 = 0 THEN state := 2; ELSE state := 3; END_IF;\n"
        "2: r := r - 1; IF i MOD 5 = 0 THEN state := 4; ELSIF r < 0 THEN state := -1 - i MOD 2;\n"
        "END_IF;\n"
        "3: r := r + 2; state := 9; 4: state := 0;\n"
        "ELSE r := r + 100; state := state + 1; IF state > 20 THEN state := 0; END_IF;\n"
        "END_CASE; END_FOR; END_PROGRAM\n",
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := n - 4 TO 40 DO CASE i MOD 4 OF\n"
        "0: CASE i MOD 3 OF 0: r := r + 1; 1: r := r + 2; ELSE r := r - 1; END_CASE;\n"
        "1: r := r + 3;\n"
        "2: CASE i MOD 5 OF 0..1: r := r + 4; 2: r := r - 3; ELSE r := r - 2; END_CASE;\n"
        "ELSE r := r + 1; END_CASE; END_FOR; END_PROGRAM\n",
        // Selectors of a USINT variable and of a UINT's bits, a loop inside a way (where the
        // budget's end leaves the selector on the stack).
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; c : USINT; w : UINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "c := n; FOR i := 1 TO 50 DO CASE c OF 1: r := r + 1; c := 3; 3: r := r * 2; c := 250;\n"
        "ELSE c := c + 1; END_CASE; w := w + 7; CASE w AND 7 OF 0: r := r - 1; 2, 3: r := r + 5;\n"
        "WHILE r > 10 DO r := r - 3; END_WHILE; ELSE r := r + 1; END_CASE; END_FOR; END_PROGRAM\n",
        // BOOL logic as an edge detector writes it: whole comparisons into a temporary and
        // taken by AND with it, stored and with their jumps, a BOOL variable's logic stored,
        // variables tested and copied; a remainder by a variable that reaches 0 on some inputs.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; q : BOOL; rise : BOOL; last : BOOL; END_VAR\n"
        "VAR i : DINT; d : DINT; in : BOOL; on : DINT; off : DINT; END_VAR\n"
        "FOR i := 1 TO 40 DO d := n + 30 - i; in := i MOD 13 < 7 AND NOT (i MOD d = 0);\n"
        "rise := in AND NOT last; last := in; IF in THEN on := on + 1; off := 0; ELSE\n"
        "off := off + 1; on := 0; END_IF; IF NOT q AND on >= 4 THEN q := TRUE; ELSIF q AND\n"
        "off >= 3 THEN q := FALSE; END_IF; IF rise OR (q AND i MOD 5 = 0) THEN r := r + 1;\n"
        "END_IF; END_FOR; END_PROGRAM\n",
        // BOOL logic through the value stack: comparisons pushed for OR and XOR, variables
        // tested and pushed, stored BOOLs read back into the next statements' logic.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; a : BOOL; b : BOOL; c : BOOL; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 30 DO a := (i MOD 3 = 0) OR (i MOD 4 = n); b := a XOR (i MOD 5 < 2);\n"
        "c := a OR b AND NOT c; IF a OR c THEN r := r + 1; END_IF; IF (i + n > 10) XOR b THEN\n"
        "r := r + 2; END_IF; IF NOT a AND (i > 20) OR c AND b THEN r := r - 3; END_IF;\n"
        "END_FOR; END_PROGRAM\n",
        // Comparisons of variables with literals stored and negated, NOT of a logic step's
        // value, a BOOL's test of a DINT.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; a : BOOL; b : BOOL; c : BOOL; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := n TO 30 DO a := i > 12; b := NOT (a AND c); c := (i < 20) OR NOT b;\n"
        "IF NOT (b OR c) THEN r := r + 1; END_IF; a := NOT (i <= 7) XOR c; b := NOT a;\n"
        "IF a THEN r := r + 5; END_IF; END_FOR; END_PROGRAM\n",
        // A loop of calls laid into it, arguments handed from a variable, a negated literal
        // and a step, a local starting again at every call, the value stored from the copy's
        // return; a division by zero inside the copy on some passes.
        "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR\n"
        "VAR k : DINT := 3; END_VAR k := k + a; RESULT := k * b + 1000 / c; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 30 DO r := Mix(r MOD 1000, -1, i - n); END_FOR; END_PROGRAM\n",
        // Euclid's loop in a function laid into the loop calling it: the step stored into t with
        // `a := b; b := t` behind it as one, the copy's RESULT := a with its return.
        "FUNCTION Gcd : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "WHILE b <> 0 DO t := a MOD b; a := b; b := t; END_WHILE; RESULT := a; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; j : DINT; END_VAR\n"
        "FOR i := 1 TO 12 DO FOR j := n - 2 TO 9 DO r := r + Gcd(i * 7 - n, j); END_FOR;\n"
        "END_FOR; END_PROGRAM\n",
        // Such steps of INT variables that wrap, one as a WHILE's last, and a remainder by a
        // variable reaching 0.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; a : INT := 300;\n"
        "b : INT := 7; t : INT; END_VAR VAR i : DINT; c : INT; END_VAR\n"
        "FOR i := 1 TO 30 DO c := n + 10 - i; t := a * b; a := b; b := t;\n"
        "r := r + t; t := a MOD c; a := b; b := t; r := r + b; WHILE c > 7 DO c := c - 3;\n"
        "t := a + c * 5000; a := b; b := t; END_WHILE; END_FOR; END_PROGRAM\n",
        // Calls made in the loop's code of a function called from too many places to be laid
        // into it: references handed, compared and swapped through, the local t marked; the
        // last call's return leaving A0 to the jump back, where the budget's end stops.
        "FUNCTION Order : BOOL VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "IF a > b THEN t := a; a := b; b := t; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "VAR i : DINT; a : DINT; b : DINT; c : DINT; END_VAR\n"
        "WHILE i < 20 DO i := i + 1; a := (i * 37 + n) MOD 11; b := (i * 53) MOD 11;\n"
        "c := (i * 71 - n) MOD 11; Order(a, b); Order(b, c); Order(a, b); Order(a, c);\n"
        "Order(b, c); Order(c, a); r := r + a * 100 + b * 10 + c; Order(a, b); END_WHILE;\n"
        "END_PROGRAM\n",
        // Variables written only through the references of such calls, whose marks alone
        // take them back at the run's end; a loop inside the body behind the swap, where the
        // budget's end hands over with the callee's local t read afterwards.
        "FUNCTION Swap : DINT VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; k : DINT; END_VAR\n"
        "IF a > b THEN t := a; a := b; b := t; END_IF; WHILE k < 3 DO k := k + 1; END_WHILE;\n"
        "RESULT := t + k; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; a : DINT := 9; b : DINT := 2; c : DINT := 5; d : DINT := 1; END_VAR\n"
        "VAR i : DINT; x : DINT; END_VAR\n"
        "FOR i := 1 TO 4 DO x := Swap(a, b); r := r + x; x := Swap(c, d); r := r + x;\n"
        "x := Swap(b, c); r := r + x; x := Swap(a, d); r := r + x; END_FOR; END_PROGRAM\n",
        // Such calls of handed numbers, a local starting again at each, the value stored from
        // the return; a division by zero inside the body on some passes, where the frame the
        // call would have made must be there for the hand-over.
        "FUNCTION Cut : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR k : DINT := 3; END_VAR\n"
        "k := k + a; RESULT := k * 2 + 1000 / b; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n"
        "VAR i : DINT; x : DINT; y : DINT; END_VAR\n"
        "FOR i := 1 TO 20 DO r := Cut(i, i - n); x := Cut(r MOD 7, 3); y := Cut(x, n + 20);\n"
        "q := Cut(y, 9); x := Cut(q, 7); y := Cut(x MOD 100, 11); q := Cut(y, 13);\n"
        "q := q MOD 1000; r := r MOD 1000; END_FOR; END_PROGRAM\n",
        // The calls of a loop at the bottom of a recursion: for one input first one short of
        // as deep as calls may go, then as deep, where they run as their own handlers.
        "FUNCTION Order : BOOL VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "IF a > b THEN t := a; a := b; b := t; END_IF; END_FUNCTION\n"
        "FUNCTION Deep : DINT VAR_ARG d : DINT; END_VAR\n"
        "VAR i : DINT; a : DINT; b : DINT; s : DINT; END_VAR\n"
        "IF d > 0 THEN RESULT := Deep(d - 1) + 1; ELSE FOR i := 1 TO 4 DO a := i; b := 5 - i;\n"
        "Order(a, b); Order(b, a); Order(a, b); Order(b, a); Order(a, b); s := s + a;\n"
        "END_FOR; RESULT := s; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "r := Deep(n * 800 - 2); r := r + Deep(n * 800 - 1); END_PROGRAM\n",
        // A block's call laid into the loop calling it, a BOOL (a whole comparison's) and a
        // DINT handed by value, a BOOL and a DINT by reference: the BOOLs compared through the
        // value stack, the references read, stepped (wrapping at DINT's end), compared with a
        // variable and stored through, literals moved into A0 and stored.
        "FUNCTION_BLOCK Deb VAR_ARG in : BOOL; limit : DINT; END_VAR\n"
        "VAR_REF state : BOOL; count : DINT; END_VAR\n"
        "IF in <> state THEN count := count + 1; IF count >= limit THEN state := in; count := 0;\n"
        "END_IF; ELSE count := count - 2; END_IF; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : BOOL; c : DINT; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "c := 2147483645 + n; FOR i := 1 TO 30 DO Deb(i MOD 7 < 4, n - 2, s, c);\n"
        "IF s THEN r := r + c + 1; END_IF; END_FOR; END_PROGRAM\n",
        // Such a block of a DINT handed first, called twice a pass with references to other
        // variables: a comparison's BOOL stored through a reference, a product wrapping.
        "FUNCTION_BLOCK Edge VAR_ARG x : DINT; END_VAR VAR_REF last : BOOL; hits : DINT; END_VAR\n"
        "IF (x > 3) <> last THEN hits := hits * 3 + 1; END_IF; last := x > 3;\n"
        "END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; a : BOOL; b : BOOL; h : DINT; k : DINT; END_VAR VAR i : DINT; "
        "END_VAR\n"
        "FOR i := 1 TO 25 DO Edge(i MOD 9 + n, a, h); Edge(i MOD 4, b, k); r := r + h - k;\n"
        "END_FOR; END_PROGRAM\n",
        // Such a block handed a BOOL variable by value, tested as the compiler pushes it (the
        // flag its test's up to the call, whose budget may run out there, where the FOR step's
        // was before), a count through a reference wrapping at DINT's end.
        "FUNCTION_BLOCK Acc VAR_ARG on : BOOL; k : DINT; END_VAR VAR_REF hit : BOOL; sum : DINT;\n"
        "END_VAR IF on <> hit THEN sum := sum + 1; IF sum >= k THEN hit := on; sum := 0; END_IF;\n"
        "ELSE sum := sum - 3; END_IF; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; h : BOOL; s : DINT; END_VAR\n"
        "VAR i : DINT; b : BOOL; END_VAR\n"
        "s := 2147483640 + n; FOR i := 1 TO 30 DO Acc(b, n - 2, h, s); IF h THEN r := r + s + 1;\n"
        "END_IF; b := (i + n) MOD 5 < 3; END_FOR; END_PROGRAM\n",
        // A WHILE whose variable steps past a bound the input gives, and a REPEAT.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; x : DINT; END_VAR\n"
        "x := n + 27; WHILE x <> 1 DO IF x MOD 2 = 0 THEN x := x / 2; ELSE x := 3 * x + 1;\n"
        "END_IF; r := r + 1; END_WHILE; REPEAT x := x + 3; r := r - 1; UNTIL x > 40 END_REPEAT;\n"
        "END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectNativeLoopAlike(source, {0.0, 5.0, 7.0, 13.0, -3.0});
}

// Recursive functions the tier makes into machine code of their own, which calls itself with
// the frame records its calls make: every program here has no loop, so its region is the
// function's. Each runs in every form and is stopped at every budget up to past its end (deep
// inside the recursion, at a call or in a body), where A0, its type, the flag, the value stack
// and every variable must be as the tier alone leaves them; sums wrapping at DINT's ends, a
// division by zero at the bottom, a local starting again at every call, the function called
// from another one and from itself with its value pushed or not, calls of calls' values, and a
// recursion without end, which stops as deep as calls may go. A leaf laid into such a body at
// the bottom of a recursion as deep as calls may go is LeafCallsLaidIntoTheirCallersRunAlike's.
TEST(StInterpreterDecoded, NativeRecursionHandsOverAlike)
{
    const char* const sources[] = {
        "FUNCTION Fib : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n < 2 THEN RESULT := n; ELSE RESULT := Fib(n - 1) + Fib(n - 2); END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "r := Fib(n + 3); END_PROGRAM\n",
        // Sums, differences and products of calls' values beyond DINT's ends.
        "FUNCTION S : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n < 1 THEN RESULT := 2147483000 + n; ELSE RESULT := S(n - 1) + S(n - 2) * 3;\n"
        "END_IF; END_FUNCTION\n"
        "FUNCTION M : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n < 1 THEN RESULT := -2147483000 - n; ELSE RESULT := M(n - 1) * M(n - 2) - M(n - 3);\n"
        "END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n"
        "r := S(n + 2); q := M(n + 1) - S(n); END_PROGRAM\n",
        // A local starting again at each call; two arguments, the divisor reaching 0 at the
        // bottom for some inputs.
        "FUNCTION Dig : DINT VAR_ARG n : DINT; d : DINT; END_VAR VAR k : DINT := 5; END_VAR\n"
        "k := k + n; IF n <= 0 THEN RESULT := 1000 / d; ELSE RESULT := Dig(n - 1, d - 1) + k;\n"
        "END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "r := Dig(4, n); END_PROGRAM\n",
        // Called from another function and from itself, its value stored or pushed.
        "FUNCTION Fib : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n < 2 THEN RESULT := n; ELSE RESULT := Fib(n - 1) + Fib(n - 2); END_IF;\n"
        "END_FUNCTION\n"
        "FUNCTION Twice : DINT VAR_ARG n : DINT; END_VAR RESULT := Fib(n) + Fib(n + 1);\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; q : DINT; END_VAR\n"
        "q := Fib(n); r := Twice(n + 1) - q; END_PROGRAM\n",
        // Calls of the values of calls, their arguments on the value stack, A0 the first.
        "FUNCTION Tak : DINT VAR_ARG x : DINT; y : DINT; z : DINT; END_VAR\n"
        "IF y < x THEN RESULT := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y));\n"
        "ELSE RESULT := z; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "r := Tak(n MOD 3 + 5, 2, n MOD 2); END_PROGRAM\n",
        // No end but the bound of the calls' depth.
        "FUNCTION Endless : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n >= -100 THEN RESULT := Endless(n + 1) + 1; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR\n"
        "r := Endless(n); END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectNativeLoopAlike(source, {0.0, 5.0, 7.0, 3.0, -3.0});
}

// Loops of real steps the tier makes into machine code: typed steps of each operand kind (an
// LREAL, a REAL rounded as it is read, a whole number) into a temporary or stored into an LREAL
// or a REAL, comparisons with their jumps, REAL copies, chains with a whole step first and the
// value on either side of a subtraction or division, and whole steps of real expressions. Fed
// values that reach the rare cases, which go on in the tier: NaN and infinities compared,
// divisors of 0 (of a real step, a link and a whole step), REAL stores beyond the type's range,
// MOD by -1 and the smallest DINT divided by -1; each stopped at every budget up to past its end.
TEST(StInterpreterDecoded, NativeLoopsOfRealsRunAlike)
{
    const char* const sources[] = {
        // Typed steps and comparisons, NaN and infinities among the values compared.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; f : REAL; k : DINT; END_VAR\n"
        "VAR i : DINT; l : LREAL; g : REAL; h : REAL; d : DINT; z : LREAL; w : LREAL; q : LREAL;\n"
        "END_VAR\n"
        "w := 1.0E300; w := w * 1.0E10; q := w - w;\n"
        "FOR i := 1 TO 24 DO d := i - 8 - n; l := d * 0.37;\n"
        "IF i = 20 THEN l := l + w; END_IF; IF i = 21 THEN l := l + q; END_IF;\n"
        "IF i = 22 THEN l := l - w; END_IF; z := l / d; IF l = z THEN k := k + 64; END_IF;\n"
        "IF l <> z THEN k := k + 128; END_IF; IF z < l THEN k := k + 256; END_IF;\n"
        "IF l >= d THEN k := k + 512; END_IF; g := l * 1.1; h := g / d; r := r + z;\n"
        "IF g > l THEN k := k + 1; END_IF; IF l = h THEN k := k + 2; END_IF;\n"
        "IF h <= d THEN k := k + 4; END_IF; IF l <> z THEN k := k + 8; END_IF;\n"
        "IF h < g THEN k := k + 16; END_IF; IF g >= d THEN k := k + 32; END_IF;\n"
        "f := f + h; f := g - z; r := r + f * l; END_FOR; END_PROGRAM\n",
        // REAL copies down a window and a chain over it, at and beyond the REAL's range.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; a : REAL; END_VAR\n"
        "VAR i : DINT; x0 : REAL; x1 : REAL; x2 : REAL; x3 : REAL; avg : REAL; big : LREAL;\n"
        "END_VAR FOR i := 1 TO 30 DO x3 := x2; x2 := x1; x1 := x0; x0 := (i MOD (7 + n)) * 0.1;\n"
        "IF i = 11 THEN x0 := 3.4028234E38; END_IF; IF i = 12 THEN big := 1.0E39; x0 := big;\n"
        "END_IF; IF i = 13 THEN x0 := 0.1 + n; END_IF; avg := (x0 + x1 + x2 + x3) * 0.25;\n"
        "IF avg > 3.0 THEN r := r + avg; ELSE r := r - 0.5; END_IF; a := avg - x3 / 3.0;\n"
        "END_FOR; END_PROGRAM\n",
        // Chains with a whole step first, the value as y of a subtraction and a division.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; f : REAL; e : REAL; END_VAR\n"
        "VAR i : DINT; l : LREAL; g : REAL; u : UDINT; m : INT; b : DINT; c : DINT; END_VAR\n"
        "u := 4294967290; m := 32760; b := -2147483647 - 1;\n"
        "FOR i := 1 TO 30 DO l := i * 0.5 - n; g := l * 0.3; IF 3.0 / (l * g) > 1.0 THEN\n"
        "r := r + 1.0; END_IF; r := r + 3.0 / (l * g);\n"
        "f := 2.5 - (g + l + i);\n"
        "r := r + (i / (n - 3)) * 0.5 + g; e := 10.0 / (l + g + i - 0.5);\n"
        "r := r + (b / (n - 4)) * 0.5 - u + m; r := r + (i MOD (n - 5)) * g - l;\n"
        "e := e + (i * 3 - n) * 0.25 / g; u := u + 1; m := m + 1; c := n - 4;\n"
        "f := (i / c) * 0.5 + g; e := (i MOD c) * 0.25 - l; e := e + (b / c) * 0.5;\n"
        "f := f + (b MOD c) * 0.25; f := f + (i - c) * 0.5; f := f + (i + c) * 0.5 + l;\n"
        "f := f + (i * c) * 0.5 - g; r := r + i * 0.5 + g - l; r := r - (l * g) / (i - n - 40);\n"
        "END_FOR; END_PROGRAM\n",
        // Whole steps inside real expressions, their values read as DINTs.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; f : REAL; END_VAR\n"
        "VAR i : DINT; g : REAL; END_VAR\n"
        "FOR i := 1 TO 30 DO g := i * 0.75; r := r + g * (i MOD (n + 9)) - (i * n) * 0.5;\n"
        "f := g / (i - n) + (i + n) * g - (i / (n - 6)) * 1.5; END_FOR; END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectNativeLoopAlike(source, {20.0, 1.0, 0.0, -7.0, -8.0, 3.0, 4.0, 5.0, 6.0, -9.0});
    // A REAL input the host wrote as a double that no float holds, read in the loop's steps,
    // pairs and chains as a REAL reads it.
    const QByteArray code = CompiledOrFail(
        "PROGRAM P VAR_INPUT n : DINT; g : REAL; END_VAR VAR_OUTPUT r : LREAL; f : REAL; END_VAR\n"
        "VAR i : DINT; l : LREAL; END_VAR FOR i := 1 TO 20 DO l := i * 0.5; r := r + g * l;\n"
        "r := r + (g + l) * (l - g); f := g * 3.0 + l - g; IF g > 0.1 THEN r := r + 1.0;\n"
        "END_IF; END_FOR; END_PROGRAM\n");
    for (double g : {0.1, 1e-46, 3.4028234e38, 1e39})
        ExpectAlike(code, {{"N", 1}, {"G", g}});
}

// Functions of LREAL references laid into loops, as clamps and folds are written: reads through
// the reference compared with a literal and with a variable (NaN and infinities among the values,
// so that only NE holds of NaN), stepped and divided by a variable that reaches 0, A0's double
// taken on, an LREAL variable moved into A0 and stored through the reference, LREAL variables
// handed as arguments. Each runs in every form, also stopped at every budget up to past its end.
TEST(StInterpreterDecoded, NativeLoopsThroughRealReferencesRunAlike)
{
    const char* const sources[] = {
        // A fold through the reference by a literal, compared with a literal.
        "FUNCTION Fold : BOOL VAR_REF x : LREAL; END_VAR IF x > 1.0 THEN x := x - 1.0; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
        "VAR i : DINT; x : LREAL; END_VAR\n"
        "FOR i := 1 TO 30 DO x := x + 0.375 * n; Fold(x); r := r + x; END_FOR; END_PROGRAM\n",
        // Clamps between variable bounds, NaN and infinities among the values clamped.
        "FUNCTION Clamp : BOOL VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF x : LREAL; END_VAR\n"
        "IF x < lo THEN x := lo; ELSIF x > hi THEN x := hi; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; k : DINT; END_VAR\n"
        "VAR i : DINT; x : LREAL; w : LREAL; q : LREAL; END_VAR\n"
        "w := 1.0E300; w := w * 1.0E10; q := w - w;\n"
        "FOR i := 1 TO 30 DO x := (i MOD 11) * 0.75 - 4.0 + n; IF i = 7 THEN x := w; END_IF;\n"
        "IF i = 8 THEN x := q; END_IF; IF i = 9 THEN x := 0.0 - w; END_IF;\n"
        "Clamp(-2.5, 2.5, x); IF x <> x THEN k := k + 1; END_IF; r := r + x; END_FOR;\n"
        "END_PROGRAM\n",
        // Every operator through the reference, with a variable and with a literal, into A0, the
        // divisor reaching 0; comparisons of every kind with their jumps.
        "FUNCTION Mix : BOOL VAR_ARG d : LREAL; END_VAR VAR_REF x : LREAL; k : DINT; END_VAR\n"
        "VAR y : LREAL; END_VAR\n"
        "IF x >= d THEN k := k + 1; END_IF; IF x <= 2.0 THEN k := k + 2; END_IF;\n"
        "IF x = d THEN k := k + 4; END_IF; IF x <> 0.5 THEN k := k + 8; END_IF;\n"
        "IF x < d THEN k := k + 16; END_IF;\n"
        "x := x * 0.5; x := x + d; x := x - 0.25; x := x / d; x := x * d;\n"
        "y := k * 0.5; x := x + y; y := k / d; x := x - y; IF k > 0.5 THEN k := k - 3; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; k : DINT; END_VAR\n"
        "VAR i : DINT; x : LREAL; END_VAR\n"
        "FOR i := 1 TO 30 DO x := i * 0.5 - n; IF i = 24 + n THEN Mix(0.0, x, k);\n"
        "ELSIF i MOD 3 = 0 THEN Mix(-0.5, x, k); ELSE Mix(1.5, x, k); END_IF; r := r + x;\n"
        "END_FOR;\n"
        "END_PROGRAM\n",
        // LREAL variables handed to the clamp's bounds, a bound turned below the other.
        "FUNCTION Clamp : BOOL VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF v : LREAL; END_VAR\n"
        "IF v < lo THEN v := lo; END_IF; IF v > hi THEN v := hi; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
        "VAR i : DINT; x : LREAL; lo : LREAL; hi : LREAL; END_VAR lo := -3.0 + n; hi := 7.5;\n"
        "FOR i := 1 TO 30 DO x := x + (i MOD 7) * 0.5 - 1.4;\n"
        "IF i = 12 THEN hi := lo - hi; END_IF; Clamp(lo, hi, x); r := r + x; END_FOR;\n"
        "END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectNativeLoopAlike(source, {1.0, 2.0, 0.0, -1.0, 3.0});
}

// Value functions of LREALs laid into loops, as clamps and scalings are written: an LREAL pushed,
// a DINT variable's step with a literal (MOD, DIV, ADD wrapping past DINT's end, SUB, MUL
// wrapping), the stack's top and A0 added, subtracted and multiplied, A0 handed as the first LREAL
// argument, the copy's returns of an LREAL variable, a call's value stored into an LREAL and added
// to one on the stack, a DINT value added to an LREAL; the bounds NaN, infinite or turned for some
// inputs. A block's LREAL reference read and pushed, stepped by the stack's top and stored back.
TEST(StInterpreterDecoded, NativeLoopsOfRealCallsRunAlike)
{
    const char* const sources[] = {
        "FUNCTION Clamp : LREAL VAR_ARG v : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
        "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
        "END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; s : LREAL; END_VAR\n"
        "VAR i : DINT; x : LREAL; y : LREAL; lo : LREAL; hi : LREAL; w : LREAL; END_VAR\n"
        "lo := -3.0; hi := 7.5; w := 1.0E300; w := w * 1.0E10;\n"
        "IF n = 2 THEN hi := w - w; END_IF; IF n = 3 THEN lo := w; END_IF;\n"
        "IF n = 4 THEN lo := 0.0 - w; hi := lo; END_IF;\n"
        "FOR i := 1 TO 30 DO\n"
        "x := Clamp(x + (i MOD 7) * 0.5 - 1.4, lo, hi); r := r + x;\n"
        "y := Clamp(y - (i / 4) * 0.25 + 0.5, lo, hi); r := r - y;\n"
        "x := Clamp(x * (i - 15) * 0.125 - 0.75, lo, hi); s := s + x;\n"
        "y := Clamp(y + (i * 1000000000) * 0.001 - 0.5, lo, hi); s := s - y;\n"
        "x := Clamp(x + (i + 2147483630) * 0.5 - 1.0E9, lo, hi);\n"
        "s := s + Clamp(x * 3.0, -2.0, hi) * 0.5;\n"
        "END_FOR; END_PROGRAM\n",
        "FUNCTION Scale : LREAL VAR_ARG raw : INT; lo : LREAL; hi : LREAL; END_VAR\n"
        "RESULT := lo + (hi - lo) * raw / 27648.0; END_FUNCTION\n"
        "FUNCTION Twice : DINT VAR_ARG a : DINT; END_VAR RESULT := a + a; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; s : LREAL; END_VAR\n"
        "VAR i : DINT; m : INT; hi : LREAL; END_VAR hi := 50.0 + n;\n"
        "FOR i := 1 TO 30 DO m := (i * 7 + n) MOD 27649;\n"
        "r := r + Scale(m, -10.0, hi); s := s - Twice(i + 2147483000);\n"
        "s := s * Scale(m, 0.5, -0.5);\n"
        "r := r - Scale(m, hi, hi) * 2.0;\n"
        "END_FOR; END_PROGRAM\n",
        // The block's DINT reference read into A0 beside its LREAL one pushed.
        "FUNCTION_BLOCK Lag VAR_ARG u : LREAL; k : LREAL; END_VAR VAR_REF y : LREAL; n : DINT;\n"
        "END_VAR y := y + (u - y) * k; n := n + 1; y := y + n; y := y - n; END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
        "VAR i : DINT; y : LREAL; c : DINT; kk : LREAL; END_VAR\n"
        "kk := 0.125 * n; FOR i := 1 TO 30 DO Lag((i MOD 10) * 0.5 - 2.0, kk, y, c);\n"
        "r := r + y * 0.5 + (r - y) * 0.25; END_FOR; r := r + c; END_PROGRAM\n",
        // Nested FOR loops whose bounds are pushed literals, a DINT pushed before a call's value:
        // added into an LREAL as a whole sum wrapping past DINT's end, and taken from an LREAL.
        "FUNCTION Gcd : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
        "WHILE b <> 0 DO t := a MOD b; a := b; b := t; END_WHILE; RESULT := a; END_FUNCTION\n"
        "FUNCTION Twice : DINT VAR_ARG a : DINT; END_VAR RESULT := a + a; END_FUNCTION\n"
        "FUNCTION Scale : LREAL VAR_ARG raw : INT; lo : LREAL; hi : LREAL; END_VAR\n"
        "RESULT := lo + (hi - lo) * raw / 27648.0; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; s : LREAL; q : LREAL; END_VAR\n"
        "VAR i : DINT; j : DINT; m : INT; END_VAR\n"
        "FOR i := 1 TO 12 DO FOR j := i - n TO 9 DO r := r + Gcd(i, j); m := j * 1000 + n;\n"
        "s := i + Twice(j + 2147483630); q := i - Scale(m, -10.0, 50.0); END_FOR; END_FOR;\n"
        "END_PROGRAM\n",
        // A block calling another with its references passed on, its body a region of its own
        // as it loops nowhere: general real steps pushed, the gain NaN or infinite for some inputs.
        "FUNCTION_BLOCK Limit VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF v : LREAL; END_VAR\n"
        "IF v < lo THEN v := lo; ELSIF v > hi THEN v := hi; END_IF; END_FUNCTION_BLOCK\n"
        "FUNCTION_BLOCK PI VAR_ARG sp : LREAL; pv : LREAL; kp : LREAL; ki : LREAL; END_VAR\n"
        "VAR_REF integ : LREAL; out : LREAL; END_VAR VAR e : LREAL; END_VAR\n"
        "e := sp - pv; integ := integ + ki * e; Limit(-20.0, 20.0, integ); out := kp * e - integ;\n"
        "Limit(0.0, 100.0, out); out := (kp - ki) + out; out := (sp - e) * out + ki;\n"
        "END_FUNCTION_BLOCK\n"
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : LREAL; END_VAR\n"
        "VAR i : DINT; pv : LREAL; integ : LREAL; u : LREAL; kp : LREAL; w : LREAL; END_VAR\n"
        "kp := 0.8; w := 1.0E300; w := w * 1.0E10; IF n = 2 THEN kp := w - w; END_IF;\n"
        "IF n = 3 THEN kp := w; END_IF;\n"
        "FOR i := 1 TO 30 DO PI(50.0, pv, kp, 0.1, integ, u); pv := pv + (u - pv) * 0.05;\n"
        "r := r + pv; END_FOR;\n"
        "END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectNativeLoopAlike(source, {0.0, 1.0, 2.0, 3.0, 4.0, -5.0});
}

// Whole variables compared with literals in the machine code of BOOL logic, the literals whole
// numbers within 32 bits (compared as whole numbers) and beyond them, against variables at
// DINT's and UDINT's ends and on either side of each literal: the comparisons stored, taken by
// AND, OR and XOR with BOOLs, negated, with their jumps and tested by IF.
TEST(StInterpreterDecoded, NativeLoopsCompareWholesWithLiteralsAlike)
{
    const char* const sources[] = {
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; a : BOOL; b : BOOL; c : BOOL; END_VAR\n"
        "VAR i : DINT; x : DINT; u : UDINT; END_VAR\n"
        "u := n; FOR i := 0 TO 24 DO x := (i - 12) * 178956970 + n; u := u + 178956970;\n"
        "IF i = 0 THEN x := -2147483647 - 1; END_IF; IF i = 24 THEN x := 2147483647;\n"
        "u := 4294967295; END_IF; IF i = 12 THEN x := 3; END_IF; IF i = 13 THEN x := 2; END_IF;\n"
        "a := x > 2; b := x <= 2147483646; c := u >= 4294967295; IF a AND x < 7 THEN\n"
        "r := r + 1; END_IF; IF b OR c THEN r := r + 2; END_IF; IF x >= 3 AND NOT a THEN\n"
        "r := r + 4; END_IF; a := u > 4000000000; IF x = 1 THEN r := r + 8; END_IF;\n"
        "IF a THEN r := r + 16; END_IF; b := NOT (x <> 3) AND (u <= 2147483648);\n"
        "IF b XOR (x < 0) THEN r := r + 32; END_IF; c := x = 2 OR (u > 4294967294);\n"
        "IF NOT c AND (x >= 2147483647) THEN r := r - 1; END_IF; c := x = 2147483647;\n"
        "IF c OR (u < 178956970) THEN r := r + 64; END_IF; IF NOT c AND (x > 7) THEN\n"
        "r := r + 128; END_IF; IF a AND (x <> 3) THEN r := r + 256; END_IF; IF NOT b AND\n"
        "(x <= 5) THEN r := r + 512; END_IF; IF a AND (u = 4294967295) THEN r := r + 1024;\n"
        "END_IF; IF c XOR (u > 2147483647) THEN r := r - 2; END_IF; END_FOR; END_PROGRAM\n",
        // Comparisons and logic whose A0 and flag the steps behind them leave as they are, up
        // to the FOR step's hand-over at the budget's end and REAL steps left to the tier.
        "PROGRAM P VAR_INPUT n : DINT; END_VAR\n"
        "VAR_OUTPUT r : DINT; k : DINT; a : BOOL; b : BOOL; x : LREAL; END_VAR\n"
        "VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 25 DO b := i MOD 3 = 1; k := k + 2; IF b THEN x := x + 0.5; END_IF;\n"
        "a := a AND (k > 40); k := k * 3 MOD 1000; r := r + 1; IF a THEN x := x * 0.5; END_IF;\n"
        "r := r - k MOD 7; a := i > 5; k := k + 1; END_FOR; END_PROGRAM\n",
    };
    for (const char* source : sources)
        ExpectNativeLoopAlike(source, {0.0, 3.0, -3.0, 1.0, 2147483647.0, -2147483647.0});
}

#ifdef ZM_TEST_SECCOMP
// The program's r from one run in the form, and how many loops it made into machine code.
double RunCounted(const QByteArray& code, Form form, std::size_t& regions)
{
    Observed interpreter(form);
    EXPECT_EQ(interpreter.InitInterpretator(code.toStdString()), 0u);
    regions = interpreter.NativeRegions();
    TestHost host;
    host.inputs.insert("N", 2);
    EXPECT_EQ(interpreter.Execute(&host), 0u);
    return host.Value("r");
}

// In a child of the death test: mprotect with PROT_EXEC answered EPERM, as systemd's
// MemoryDenyWriteExecute answers it, then the program run in the tier; exits 0 where it made no
// machine code and r came out as expected.
[[noreturn]] void RunWhereExecutableMemoryIsRefused(const QByteArray& code, double expected)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mprotect, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 2 * 8),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, PROT_EXEC, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        std::_Exit(2);
    std::size_t regions = 1;
    const double got = RunCounted(code, Form::kTier, regions);
    std::_Exit(regions == 0 && got == expected && !testing::Test::HasFailure() ? 0 : 1);
}

// Where the system refuses to make memory executable, the tier makes no machine code, says so
// once on standard error and runs the loops itself to the same values.
TEST(StInterpreterDecodedDeathTest, LoopsRunWithoutMachineCodeWhereExecutableMemoryIsRefused)
{
    const QByteArray code = CompiledOrFail(
        "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
        "FOR i := 1 TO 500 DO r := r + (i * i) MOD (7 + n); END_FOR; END_PROGRAM\n");
    std::size_t regions = 0;
    const double expected = RunCounted(code, Form::kTierAlone, regions);
    EXPECT_EQ(regions, 0u);
    EXPECT_EQ(RunCounted(code, Form::kTier, regions), expected);
    EXPECT_GT(regions, 0u);
    EXPECT_EXIT(RunWhereExecutableMemoryIsRefused(code, expected), testing::ExitedWithCode(0),
                "loops run without native code: mprotect of executable memory refused");
}
#endif
