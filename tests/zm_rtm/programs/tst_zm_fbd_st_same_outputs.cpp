// The same logic drawn as an FBD program and written as an ST program, each run each cycle by its
// real interpreter plug-in (the ST program built from source by the real compiler), with the same
// typed inputs: the outputs agree cycle by cycle, in value and in type, at the ends of each
// type's range too, and across a stop and start of the station.

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace zm_test;

namespace {

using LT = CZMLinkType;
using Pin = Zm::CZMEntrySettings;

// A variable both programs have, with its type in each language.
struct Io
{
    // Serves as the element name, the variable name in both programs, the register name in the
    // diagram and the identifier in the ST source, so it has to be spelled as Case::st spells it.
    const char* name;
    // Types the FBD variable, its register and the values given to both programs; the test also
    // expects both outputs to come back with it.
    CZMDataDimension dimension;
    // The same type as ST text, pasted into the source and into the variable's declaration.
    // Nothing derives it from dimension, so the two have to be kept in step by hand.
    const char* stType;
};

// One block of a diagram. Its place in Case::blocks is the number by which from() finds it, so
// inserting or moving a block means renumbering the from() calls that point past it.
struct Drawn
{
    // Goes into the block's settings beside classId; two blocks of one case may share a title, as
    // the two MOVE blocks do.
    const char* title;
    Zm::uint32_t classId;
    std::vector<Pin> inputs; // the disable input first
    // In the order of the block's own outputs. One that is not used still takes its place as
    // unlinked(): SEL2 lists unlinked() first so that to(3) lands on its second output.
    std::vector<Pin> outputs;
};

// The diagram's registers are the inputs' in order, then the outputs'.
Pin reg(long index)
{
    // With inputs a and b and output y, reg(0) is a and reg(1) is b.
    return zm_fbd_test::Pin(tdIN, LT::RegisterIn, index);
}
// Output indices go on after the inputs, so with two inputs the first output is to(2). Adding an
// input to a case shifts all its to() indices by one.
Pin to(long index)
{
    return zm_fbd_test::Pin(tdOUT, LT::RegisterOut, index);
}
// Both numbers count from 0: block is the position in Case::blocks, output the position in that
// block's outputs. A block may name itself: in the last case from(0, 0) feeds the sum back, so
// inputs 5 and then -3 give 5 and then 2.
Pin from(long block, long output)
{
    return zm_fbd_test::Pin(tdIN, LT::FBDOut, block, output);
}
// The type matters as much as the value, since it takes part in the block's arithmetic as an
// input's type does; 3 as dtDINT and 3 as dtLREAL are different operands.
Pin constant(double value, CZMDataDimension dimension)
{
    return zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, value, dimension);
}
// For an output that goes to no register. Other blocks can still read it through from(), as the
// chain case does with its first sum.
Pin unlinked()
{
    return zm_fbd_test::Pin(tdOUT, LT::NoLink);
}
// Fills the disable input that heads each block's input list: a constant BOOL of 0 leaves the
// block running. It has to stay above kCases, which copies it while being initialised; within one
// source file such objects are initialised in the order they are written.
const Pin enabled = zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 0, dtBOOL);

// One logic in both languages with the values to run through it. build() turns the first part into
// two programs, and the test then plays the cycles on both in step.
struct Case
{
    // Also becomes the test's name once all but letters and digits are dropped, so two cases must
    // still differ after that.
    const char* name;
    // Their order fixes the register indices and pairs the variables of the two programs;
    // outputs[0] is the one that first describes.
    std::vector<Io> inputs, outputs;
    // Traced through the chain case with a = b = 10 and g on: the sum is 20, K*A+C gives 3 * 20 -
    // 1 = 59, which is above 50, so big is on and y is 59; with g off, y is 0 while big stays on.
    std::vector<Drawn> blocks;
    const char* st;                          // the body and any VAR_GLOBAL of the ST program
    // A row needs at least one value per input, since the test indexes it without a check. Values
    // beyond that are ignored, like the 0 in the rows of the REAL to INT move, which has one
    // input.
    std::vector<std::vector<double>> cycles; // the inputs of each cycle
    // The cycles (counted from 0) before which the station is stopped and started again, and
    // what the first output must hold after each cycle (empty: the two programs agreeing is
    // enough).
    std::vector<std::size_t> restarts = {};
    // Needs one entry per cycle when it is not empty. It guards against both programs being wrong
    // alike: 100 + 100 in SINT has to be 200 - 256 = -56, and the byte 0x81 shifted left by 1 has
    // to be 2, not 0x102.
    std::vector<double> first = {};
    // The cycles (counted from 0) whose run fails: every output then keeps its value and is
    // unreliable in both programs.
    std::vector<std::size_t> failing = {};
};

// Compares unequal to itself, so wherever it may turn up as an expected or actual value the test
// asks std::isnan on both sides.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Members left out at the end of a case keep their defaults; a case that gives first but has no
// restarts writes {} in the place of restarts. All values are doubles, which hold the integers of
// up to 32 bits exactly, 4294967295 included. The rows aim at the ends of the types, where
// wrapping, truncation and promotion could differ between the languages: 32767 + 1 in INT, -7 / 2
// in DINT, 0 - 1 in UINT.
const Case kCases[] = {
    {"an INT sum wraps into INT at either end",
     {{"a", dtINT, "INT"}, {"b", dtINT, "INT"}},
     {{"y", dtINT, "INT"}},
     {{"A+B", 201, {enabled, reg(0), reg(1)}, {to(2)}}},
     "y := a + b;",
     {{1, 2}, {32767, 1}, {-32768, -1}, {32767, 32767}, {-300, 299}}},
    {"DINT product, quotient and remainder, truncated toward zero",
     {{"a", dtDINT, "DINT"}, {"b", dtDINT, "DINT"}},
     {{"p", dtDINT, "DINT"}, {"q", dtDINT, "DINT"}, {"r", dtDINT, "DINT"}},
     {{"A*B", 204, {enabled, reg(0), reg(1)}, {to(2)}},
      {"A/B", 205, {enabled, reg(0), reg(1)}, {to(3)}},
      {"A%B", 206, {enabled, reg(0), reg(1)}, {to(4)}}},
     "p := a * b; q := a / b; r := a MOD b;",
     {{7, 2},
      {-7, 2},
      {7, -2},
      {65536, 65536},
      {2147483647, 1},
      {-2147483647, 3},
      {-2147483648.0, -1},
      {-2147483648.0, 1}}},
    {"a UINT difference below 0 wraps into UINT",
     {{"a", dtUINT, "UINT"}, {"b", dtUINT, "UINT"}},
     {{"d", dtUINT, "UINT"}},
     {{"A-B", 203, {enabled, reg(0), reg(1)}, {to(2)}}},
     "d := a - b;",
     {{5, 3}, {0, 1}, {65535, 0}, {3, 65535}}},
    {"REAL arithmetic stays fractional and in float precision",
     {{"a", dtREAL, "REAL"}, {"b", dtREAL, "REAL"}},
     {{"s", dtREAL, "REAL"}, {"q", dtREAL, "REAL"}},
     {{"A+B", 201, {enabled, reg(0), reg(1)}, {to(2)}},
      {"A/B", 205, {enabled, reg(0), reg(1)}, {to(3)}}},
     "s := a + b; q := a / b;",
     {{0.1, 0.2}, {7, 2}, {-1.5, 4}, {1e38, 1e38}, {3.4e38, -1e-3}}},
    {"LREAL scaling",
     {{"k", dtLREAL, "LREAL"}, {"a", dtLREAL, "LREAL"}, {"c", dtLREAL, "LREAL"}},
     {{"y", dtLREAL, "LREAL"}},
     {{"K*A+C", 215, {enabled, reg(0), reg(1), reg(2)}, {to(3)}}},
     "y := k * a + c;",
     {{2, 3, 1}, {0.1, 0.2, 0.3}, {-1e300, 1e10, 5}, {1.5, -2.25, 0.125}}},
    {"an INT and an LREAL sum is an LREAL",
     {{"a", dtINT, "INT"}, {"x", dtLREAL, "LREAL"}},
     {{"y", dtLREAL, "LREAL"}},
     {{"A+B", 201, {enabled, reg(0), reg(1)}, {to(2)}}},
     "y := a + x;",
     {{1, 0.5}, {32767, 0.25}, {-32768, -0.75}}},
    {"logic of BOOL values",
     {{"a", dtBOOL, "BOOL"}, {"b", dtBOOL, "BOOL"}},
     {{"both", dtBOOL, "BOOL"}, {"either", dtBOOL, "BOOL"}, {"nota", dtBOOL, "BOOL"}},
     {{"&&", 4, {enabled, reg(0), reg(1)}, {to(2)}},
      {"||", 6, {enabled, reg(0), reg(1)}, {to(3)}},
      {"!X", 2, {enabled, reg(0)}, {to(4)}}},
     "both := a AND b; either := a OR b; nota := NOT a;",
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    {"comparisons of a REAL with an INT",
     {{"x", dtREAL, "REAL"}, {"n", dtINT, "INT"}},
     {{"gt", dtBOOL, "BOOL"}, {"eq", dtBOOL, "BOOL"}, {"le", dtBOOL, "BOOL"}},
     {{">", 503, {enabled, reg(0), reg(1)}, {to(2)}},
      {"==", 501, {enabled, reg(0), reg(1)}, {to(3)}},
      {"<=", 506, {enabled, reg(0), reg(1)}, {to(4)}}},
     "gt := x > n; eq := x = n; le := x <= n;",
     {{2.5, 2}, {2, 2}, {-0.5, 0}, {-32768, -32768}, {kNaN, 0}}},
    {"the larger of two and a value limited to a range",
     {{"a", dtDINT, "DINT"}, {"b", dtDINT, "DINT"}},
     {{"m", dtDINT, "DINT"}, {"l", dtDINT, "DINT"}},
     {{"MAX", 607, {enabled, reg(0), reg(1)}, {to(2)}},
      {"LIMIT", 609, {enabled, constant(100, dtDINT), reg(0), constant(-100, dtDINT)}, {to(3)}}},
     "IF a > b THEN m := a; ELSE m := b; END_IF;\n"
     "IF a > 100 THEN l := 100; ELSIF a < -100 THEN l := -100; ELSE l := a; END_IF;",
     {{1, 2}, {5, -3}, {150, 0}, {-150, -200}, {-2147483647, 2147483647}}},
    {"a chain of blocks: the scaled sum compared and gated",
     {{"a", dtINT, "INT"}, {"b", dtINT, "INT"}, {"g", dtBOOL, "BOOL"}},
     {{"y", dtDINT, "DINT"}, {"big", dtBOOL, "BOOL"}},
     {{"A+B", 201, {enabled, reg(0), reg(1)}, {unlinked()}},
      {"K*A+C",
       215,
       {enabled, constant(3, dtDINT), from(0, 0), constant(-1, dtDINT)},
       {unlinked()}},
      {">", 503, {enabled, from(1, 0), constant(50, dtDINT)}, {to(4)}},
      {"&&", 4, {enabled, from(2, 0), reg(2)}, {unlinked()}},
      {"SEL2", 601, {enabled, from(3, 0), constant(0, dtDINT), from(1, 0)}, {unlinked(), to(3)}}},
     "IF (3 * (a + b) - 1 > 50) AND g THEN y := 3 * (a + b) - 1; ELSE y := 0; END_IF;\n"
     "big := 3 * (a + b) - 1 > 50;",
     {{1, 2, 1}, {10, 10, 1}, {10, 10, 0}, {-5, 30, 1}}},
    {"INT and UDINT products and sums past the range wrap into their type",
     {{"a", dtINT, "INT"}, {"b", dtINT, "INT"}, {"u", dtUDINT, "UDINT"}, {"v", dtUDINT, "UDINT"}},
     {{"p", dtINT, "INT"}, {"s", dtUDINT, "UDINT"}, {"d", dtUDINT, "UDINT"}},
     {{"A*B", 204, {enabled, reg(0), reg(1)}, {to(4)}},
      {"A+B", 201, {enabled, reg(2), reg(3)}, {to(5)}},
      {"A-B", 203, {enabled, reg(2), reg(3)}, {to(6)}}},
     "p := a * b; s := u + v; d := u - v;",
     {{300, 300, 4000000000, 1},
      {-181, 181, 4294967295, 1},
      {-32768, -1, 0, 1},
      {255, 257, 2147483648, 2147483648}}},
    {"a REAL moved into an INT is truncated toward zero",
     {{"x", dtREAL, "REAL"}},
     {{"n", dtINT, "INT"}, {"f", dtLREAL, "LREAL"}},
     {{"MOVE", 1, {enabled, reg(0)}, {to(1)}}, {"MOVE", 1, {enabled, reg(0)}, {to(2)}}},
     "n := x; f := x;",
     {{2.7, 0}, {-2.7, 0}, {0.5, 0}, {32767.9, 0}, {-32768.9, 0}}},
    {"bitwise AND, OR, XOR and inversion of 16-bit words",
     {{"a", dtUINT, "UINT"}, {"b", dtUINT, "UINT"}},
     {{"both", dtUINT, "UINT"},
      {"either", dtUINT, "UINT"},
      {"one", dtUINT, "UINT"},
      {"inverted", dtUINT, "UINT"}},
     {{"A&B", 102, {enabled, reg(0), reg(1), constant(16, dtUSINT)}, {to(2)}},
      {"A|B", 103, {enabled, reg(0), reg(1), constant(16, dtUSINT)}, {to(3)}},
      {"A^B", 104, {enabled, reg(0), reg(1), constant(16, dtUSINT)}, {to(4)}},
      {"~A", 101, {enabled, reg(0), constant(16, dtUSINT)}, {to(5)}}},
     "both := a AND b; either := a OR b; one := a XOR b; inverted := NOT a;",
     {{0xF0F0, 0xFF00}, {0, 0}, {65535, 1}, {0x1234, 0x4321}}},
    {"sign change, absolute value and whole part at the ends of INT and of REAL",
     {{"n", dtINT, "INT"}, {"x", dtREAL, "REAL"}},
     {{"neg", dtINT, "INT"}, {"mag", dtINT, "INT"}, {"whole", dtREAL, "REAL"}},
     {{"-A", 209, {enabled, reg(0)}, {to(2)}},
      {"abs", 208, {enabled, reg(0)}, {to(3)}},
      {"floor", 210, {enabled, reg(1)}, {to(4)}}},
     "neg := -n; IF n < 0 THEN mag := -n; ELSE mag := n; END_IF; whole := floor(x);",
     {{5, 2.5}, {-5, -2.5}, {-32768, -0.5}, {32767, 1e6}, {0, -1e-3}}},
    {"a leading edge and a set-priority flip-flop keep their state from cycle to cycle",
     {{"s", dtBOOL, "BOOL"}, {"r", dtBOOL, "BOOL"}},
     {{"q", dtBOOL, "BOOL"}, {"edge", dtBOOL, "BOOL"}},
     {{"SR", 716, {enabled, reg(0), reg(1)}, {to(2), unlinked()}},
      {"rIMP", 718, {enabled, reg(0)}, {to(3), unlinked()}}},
     "VAR_GLOBAL held : BOOL; last : BOOL; END_VAR\n"
     "IF s THEN held := TRUE; ELSIF r THEN held := FALSE; END_IF; q := held;\n"
     "edge := s AND NOT last; last := s;",
     {{0, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    // Each start makes both programs anew: the flip-flop set before a stop is reset after it,
    // and an input on across the restart is a new edge.
    {"a station started again starts the flip-flop and the edge afresh",
     {{"s", dtBOOL, "BOOL"}, {"r", dtBOOL, "BOOL"}},
     {{"q", dtBOOL, "BOOL"}, {"edge", dtBOOL, "BOOL"}},
     {{"SR", 716, {enabled, reg(0), reg(1)}, {to(2), unlinked()}},
      {"rIMP", 718, {enabled, reg(0)}, {to(3), unlinked()}}},
     "VAR_GLOBAL held : BOOL; last : BOOL; END_VAR\n"
     "IF s THEN held := TRUE; ELSIF r THEN held := FALSE; END_IF; q := held;\n"
     "edge := s AND NOT last; last := s;",
     {{1, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}},
     {2, 4},
     {1, 1, 0, 1, 1, 1}},
    {"SINT, USINT, DINT and UDINT sums past either end wrap into their type",
     {{"a", dtSINT, "SINT"},
      {"b", dtSINT, "SINT"},
      {"c", dtUSINT, "USINT"},
      {"d", dtUSINT, "USINT"},
      {"e", dtDINT, "DINT"},
      {"f", dtDINT, "DINT"},
      {"g", dtUDINT, "UDINT"},
      {"h", dtUDINT, "UDINT"}},
     {{"s", dtSINT, "SINT"},
      {"t", dtUSINT, "USINT"},
      {"u", dtDINT, "DINT"},
      {"v", dtUDINT, "UDINT"}},
     {{"A+B", 201, {enabled, reg(0), reg(1)}, {to(8)}},
      {"A+B", 201, {enabled, reg(2), reg(3)}, {to(9)}},
      {"A+B", 201, {enabled, reg(4), reg(5)}, {to(10)}},
      {"A+B", 201, {enabled, reg(6), reg(7)}, {to(11)}}},
     "s := a + b; t := c + d; u := e + f; v := g + h;",
     {{127, 1, 255, 1, 2147483647, 1, 4294967295, 1},
      {-128, -1, 0, 0, -2147483647, -2, 0, 0},
      {100, 100, 200, 100, 2000000000, 2000000000, 3000000000, 3000000000}},
     {},
     {-128, 127, -56}},
    // Counts up to 31: from 32 on ST shifts every bit out, where the blocks take the count modulo
    // 32.
    {"shifts of a byte and a word by their width and past it, below 32",
     {{"a", dtUSINT, "USINT"},
      {"n", dtUSINT, "USINT"},
      {"w", dtUINT, "UINT"},
      {"m", dtUINT, "UINT"}},
     {{"y", dtUSINT, "USINT"}, {"z", dtUINT, "UINT"}},
     {{"A<<B", 105, {enabled, reg(0), reg(1), constant(8, dtUSINT)}, {to(4)}},
      {"A>>B", 106, {enabled, reg(2), reg(3), constant(16, dtUSINT)}, {to(5)}}},
     "y := a SHL n; z := w SHR m;",
     {{0x81, 1, 0x8000, 15}, {0x81, 8, 0x8000, 16}, {0x81, 7, 0x8000, 17}, {0x81, 31, 0x8000, 31}},
     {},
     {2, 0, 0x80, 0}},
    {"a DINT quotient by 0 fails the run: the output keeps its value, unreliable",
     {{"a", dtDINT, "DINT"}, {"b", dtDINT, "DINT"}},
     {{"q", dtDINT, "DINT"}},
     {{"A/B", 205, {enabled, reg(0), reg(1)}, {to(2)}}},
     "q := a / b;",
     {{7, 2}, {9, 0}, {-9, 2}, {1, 0}},
     {},
     {3, 3, -4, -4},
     {1, 3}},
    {"a REAL quotient by 0 or -0 fails the run, one by NaN is NaN",
     {{"a", dtREAL, "REAL"}, {"b", dtREAL, "REAL"}},
     {{"q", dtREAL, "REAL"}},
     {{"A/B", 205, {enabled, reg(0), reg(1)}, {to(2)}}},
     "q := a / b;",
     {{1, 4}, {1, 0}, {1, -0.0}, {2, kNaN}, {3, 0}},
     {},
     {0.25, 0.25, 0.25, kNaN, kNaN},
     {1, 2, 4}},
    {"sums and products of inputs of two integer types take the larger type",
     {{"a", dtSINT, "SINT"}, {"b", dtUINT, "UINT"}, {"c", dtUSINT, "USINT"}, {"d", dtINT, "INT"}},
     {{"s", dtUINT, "UINT"}, {"p", dtINT, "INT"}},
     {{"A+B", 201, {enabled, reg(0), reg(1)}, {to(4)}},
      {"A*B", 204, {enabled, reg(2), reg(3)}, {to(5)}}},
     "s := a + b; p := c * d;",
     {{-1, 0, 255, 128}, {-128, 65535, 200, -200}, {127, 1, 0, -32768}, {5, 7, 2, 3}}},
    {"the natural logarithm of a negative number is not a number",
     {{"x", dtLREAL, "LREAL"}},
     {{"y", dtLREAL, "LREAL"}},
     {{"LN", 402, {enabled, reg(0)}, {to(1)}}},
     "y := LN(x);",
     {{1}, {-1}, {1000}}},
    // Within INT: past its end the sum the block reads back is a real, which the INT variable
    // refuses where ST wraps it.
    {"an INT sum fed back into itself counts as a kept ST sum does",
     {{"a", dtINT, "INT"}},
     {{"y", dtINT, "INT"}},
     {{"A+B", 201, {enabled, from(0, 0), reg(0)}, {to(1)}}},
     "VAR_GLOBAL c : INT; END_VAR\nc := c + a; y := c;",
     {{5}, {-3}, {1000}, {-32000}},
     {},
     {5, 2, 1002, -30998}},
};

// Holds one FBD and one ST program built from the same case. Each parameter gets a fresh fixture
// object, so no state passes from one case to the next.
class FbdAndStSameOutputs : public DriverTest, public ::testing::WithParamInterface<Case>
{
protected:
    // Also runs when build() gave up halfway; stage() walks whatever programs holds by then, be it
    // the FBD program alone.
    void TearDown() override
    {
        // The programs are stopped while their elements and the interpreter plug-ins are still
        // there to handle the stage.
        stage(ZMStageStop);
        // Lets go of the elements before the plug-ins are closed, since both programs hold handles
        // from plugins. From here on fbd, st and the variable vectors must not be used.
        programs.clear();
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    // Makes the two programs side by side, so that element i of each FBD vector and element i of
    // the matching ST vector stand for the same Io. A failed ASSERT returns from this method
    // alone, so the caller has to look at HasFailure() before going on.
    void build(const Case& c)
    {
        // Incremented before each use, so the elements of both programs share one run of distinct
        // ids, from 1001 up.
        long id = 1000;
        fbd = new ZMCoreProgramFBDElement(nullptr, ZMElementType::Program_FBD, ++id,
                                          QStringLiteral("Drawn"));
        // The shared pointer takes ownership; fbd stays as a plain pointer for convenience.
        programs.append(QSharedPointer<ZMCoreBaseElement>(fbd));
        fbd->m_hModuleDll = plugins.Open("libzm_fbd_intrpr.so");
        fbd->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteInThread);
        // For the first case the finished source reads: PROGRAM P, VAR_INPUT a : INT; b : INT;
        // END_VAR, VAR_OUTPUT y : INT; END_VAR, y := a + b; and END_PROGRAM.
        QByteArray source = "PROGRAM P\n";
        // The lists are passed by pointer to avoid copying them. std::pair deduces const char* for
        // both keywords in spite of their different lengths, which gives the two pairs the one
        // type that the braced list needs.
        for (const auto& [list, keyword] :
             {std::pair{&c.inputs, "VAR_INPUT"}, std::pair{&c.outputs, "VAR_OUTPUT"}}) {
            source += keyword;
            for (const Io& io : *list)
                source += QByteArray(" ") + io.name + " : " + io.stType + ";";
            source += " END_VAR\n";
        }
        // The case's text follows the input and output declarations, so a VAR_GLOBAL at its start
        // still comes before the statements.
        source += QByteArray(c.st) + "\nEND_PROGRAM\n";
        // Removed when build() returns; what is needed later is taken from compiled, not from the
        // folder.
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(folder.path(), source, {});
        // Without code there is nothing to compare, so a case whose ST text does not compile ends
        // here and shows the compiler's console output.
        ASSERT_EQ(compiled.exitCode, 0) << compiled.console.toStdString();
        st = new ZMCoreProgramSTElement(nullptr, ZMElementType::Program_ST, ++id,
                                        QStringLiteral("Written"));
        // Appended after the FBD program, so in each stage the FBD program is walked first.
        programs.append(QSharedPointer<ZMCoreBaseElement>(st));
        st->GetSettings().SetCompiledCode(QString::fromLocal8Bit(compiled.code));
        st->m_hModuleDll = plugins.Open("libzm_st_intrpr.so");

        // Inputs come before outputs here and in the register loop below, and within each list the
        // case's own order is kept.
        for (const auto& [list, direction] :
             {std::pair{&c.inputs, tdIN}, std::pair{&c.outputs, tdOUT}}) {
            for (const Io& io : *list) {
                const QString name = QString::fromLatin1(io.name);
                // Two elements per Io, one under each program, are given the same name and
                // direction so that the test can treat them as a pair.
                auto* f = addChild(fbd, new ZMCoreProgramFBDElement_Variable(
                                            fbd, ZMElementType::Program_FBD_Variable, ++id, name));
                f->GetSettings().setVariableName(name);
                f->GetSettings().setDirection(direction);
                f->GetSettings().setDimension(io.dimension);
                auto* s = addChild(st, new ZMCoreProgramSTElement_Variable(
                                           st, ZMElementType::Program_ST_Variable, ++id, name));
                s->GetSettings().setVariableName(name);
                // The ST variable gets its type as declaration text, for example "a : INT;", where
                // the FBD variable takes a CZMDataDimension.
                s->GetSettings().setVariableText(QStringLiteral("%1 : %2;").arg(name, io.stType));
                s->GetSettings().setDirection(direction);
                (direction == tdIN ? fbdInputs : fbdOutputs).push_back(f);
                (direction == tdIN ? stInputs : stOutputs).push_back(s);
            }
        }
        // The order of adding is what makes the indices in reg() and to() right: in the DINT case
        // a and b become registers 0 and 1, and p, q and r become 2, 3 and 4. Each register
        // repeats the name, direction and type of its FBD variable.
        for (const auto& [list, direction] :
             {std::pair{&c.inputs, tdIN}, std::pair{&c.outputs, tdOUT}})
            for (const Io& io : *list)
                addChild(fbd, new ZMCoreProgramFBD_Element_Register(fbd, ZMElementType::Register,
                                                                    ++id, QString()))
                    ->m_Settings = zm_fbd_test::Register(io.name, direction, io.dimension);
        // Blocks are added in the case's order, on which the block numbers in from() rest.
        for (const Drawn& drawn : c.blocks) {
            auto* block = addChild(
                fbd, new ZMCoreProgramFBD_Element_FBD(fbd, ZMElementType::FBD, ++id, QString()));
            // The pin counts come from the lists themselves, so a block whose number of inputs
            // varies, such as ~A with three and A&B with four, needs no count in the table.
            block->SetFBDSettings(zm_fbd_test::Block(drawn.title, drawn.classId,
                                                     unsigned(drawn.inputs.size()),
                                                     unsigned(drawn.outputs.size()), "Embedded"));
            // Pins are entered one after another in list order, which is why the disable input has
            // to head the list and an unused output cannot be left out.
            for (const Pin& pin : drawn.inputs)
                block->SetEntryInSettings(pin);
            for (const Pin& pin : drawn.outputs)
                block->SetEntryOutSettings(pin);
        }
    }

    // Runs the stage on an element before its children, depth first, so a program is reached
    // before its variables, registers and blocks.
    static void walk(ZMCoreBaseElement& element, ZMMainThreadStage stage)
    {
        element.ExecuteThread(stage, nullptr, -1, -1);
        for (const auto& child : std::as_const(element).GetChildren())
            walk(*child, stage);
    }
    // For Init, Start and Stop: both programs go first, then the base fixture's own part of the
    // stage. Cycles go through fullCycle() instead, which leaves runStage() out.
    void stage(ZMMainThreadStage stage)
    {
        for (const auto& program : programs)
            walk(*program, stage);
        runStage(stage);
    }
    // The stage is the outer loop, so both programs finish the read stage before either begins the
    // write stage. Outputs are looked at after both stages are done.
    void fullCycle()
    {
        for (ZMMainThreadStage stage : {ZMStageProgramsRead, ZMStageProgramsWrite})
            for (const auto& program : programs)
                walk(*program, stage);
    }
    // A template because the variables of the two languages are different classes that offer the
    // same setData call.
    template <class Variable>
    static void give(Variable* variable, CZMDataDimension dimension, double value)
    {
        // The double is wrapped in the input's declared type, so both programs start from
        // identical typed data and a later difference comes from the programs themselves.
        variable->setData(CZMData(dimension, zmdtValue, value), true, true, true);
    }
    // Returns the whole CZMData rather than a number, because the test checks the type as well as
    // the value.
    static CZMData dataOf(IZMCoreDatableElement* element)
    {
        CZMData data;
        element->getData(data, true);
        return data;
    }

    // Declared ahead of programs: members are destroyed in reverse order, so the elements would go
    // before the plug-ins even if TearDown() had not cleared them.
    ProgramPlugins plugins;
    // Owns both programs, the FBD one first; the pointers below only refer into it.
    ChildElements_sp_t programs;
    ZMCoreProgramFBDElement* fbd = nullptr;
    ZMCoreProgramSTElement* st = nullptr;
    // Indexed like Case::inputs and Case::outputs, as are the ST vectors below.
    std::vector<ZMCoreProgramFBDElement_Variable*> fbdInputs, fbdOutputs;
    std::vector<ZMCoreProgramSTElement_Variable*> stInputs, stOutputs;
};

// Seventeen significant digits tell any two different doubles apart, so a failed comparison does
// not print two equal-looking numbers; 0.1 appears as 0.10000000000000001.
std::string shown(double value)
{
    return std::isnan(value) ? "NaN" : QString::number(value, 'g', 17).toStdString();
}

TEST_P(FbdAndStSameOutputs, CycleByCycle)
{
    const Case& c = GetParam();
    build(c);
    // Stops here if build() failed, since st may still be null and the vectors empty.
    ASSERT_FALSE(HasFailure());
    stage(ZMStageInit);
    stage(ZMStageStart);
    for (std::size_t cycle = 0; cycle < c.cycles.size(); ++cycle) {
        // The restart comes before the inputs of its cycle are given, so these reach the newly
        // started programs. With restarts {2, 4}, the flip-flop set in cycle 0 and held in cycle 1
        // reads 0 in cycle 2.
        if (std::find(c.restarts.begin(), c.restarts.end(), cycle) != c.restarts.end()) {
            // The same elements go through Stop, Init and Start again without a new build(), so
            // what is forgotten is the state of the run, not the programs or their links.
            stage(ZMStageStop);
            stage(ZMStageInit);
            stage(ZMStageStart);
        }
        std::string inputs;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            give(fbdInputs[i], c.inputs[i].dimension, c.cycles[cycle][i]);
            give(stInputs[i], c.inputs[i].dimension, c.cycles[cycle][i]);
            inputs += std::string(" ") + c.inputs[i].name + "=" + shown(c.cycles[cycle][i]);
        }
        // Heads any failure in the rest of this pass with text such as "cycle 1: a=1 b=2". The
        // number here counts from 1, while restarts and failing count from 0.
        SCOPED_TRACE("cycle " + std::to_string(cycle + 1) + ":" + inputs);
        fullCycle();
        for (std::size_t o = 0; o < c.outputs.size(); ++o) {
            const CZMData drawn = dataOf(fbdOutputs[o]);
            const CZMData written = dataOf(stOutputs[o]);
            const double d = drawn.to_double(), w = written.to_double();
            // Exact equality without a tolerance, so a result worked out in double precision on
            // one side and float on the other shows up. 0 and -0 count as equal.
            EXPECT_TRUE(d == w || (std::isnan(d) && std::isnan(w)))
                << c.outputs[o].name << ": FBD " << shown(d) << ", ST " << shown(w);
            // Checked apart from the value, because to_double() drops the type: an INT 3 and a
            // DINT 3 give the same double.
            EXPECT_EQ(drawn.dimension, c.outputs[o].dimension) << c.outputs[o].name;
            EXPECT_EQ(written.dimension, c.outputs[o].dimension) << c.outputs[o].name;
            // Tested in both directions: outputs have to be unreliable in the listed cycles and
            // reliable in the others. In the DINT quotient case, 9 / 0 leaves 3 marked unreliable
            // and the next run, -9 / 2, has to clear the mark and give -4.
            const bool fails =
                std::find(c.failing.begin(), c.failing.end(), cycle) != c.failing.end();
            EXPECT_EQ(fbdOutputs[o]->valueUnreliable(), fails) << c.outputs[o].name;
            EXPECT_EQ(stOutputs[o]->valueUnreliable(), fails) << c.outputs[o].name;
        }
        // Looking at the FBD output is enough, since the comparison above already holds the ST
        // output to the same value.
        if (!c.first.empty()) {
            const double d = dataOf(fbdOutputs[0]).to_double();
            EXPECT_TRUE(d == c.first[cycle] || (std::isnan(d) && std::isnan(c.first[cycle])))
                << c.outputs[0].name << ": " << shown(d) << ", not " << shown(c.first[cycle]);
        }
    }
}

// GoogleTest allows no spaces or punctuation in a parameter's name and wants the names unique, so
// the case's text is reduced to its letters and digits: "LREAL scaling" becomes "LREALscaling".
INSTANTIATE_TEST_SUITE_P(Cases, FbdAndStSameOutputs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             // The cast to unsigned char is needed because std::isalnum is
                             // undefined for negative values, which a plain char may hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace
