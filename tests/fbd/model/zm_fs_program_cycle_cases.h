#pragma once

// Programs whose every cycle the runtime's interpreter and the development environment's
// simulation must agree on: each runner builds the diagram from these rows and reads the watched
// outputs after every cycle. A block's inputs are constants, links to any block's outputs (an
// earlier one, a later one or its own) or links to the input registers "x0", "x1" ..., which take
// the case's values of each cycle; each watched output is linked to an output register of its
// own ("q" for the first, then "q1", "q2" ...), and further outputs may write registers of their
// own also named "q". Registers are numbered inputs first, then the watched ones. A case may make
// the output registers variables of both directions: the outputs write them through links of
// both directions, and a block reads, through such a link too, what the variable holds (the cycle
// before's value, or this cycle's once an earlier block wrote it). The blocks' clock advances by
// kCycleUsec before every cycle and stands still at the start.
//
// Cases() holds programs with the values the station gives; RandomCase draws programs of gates,
// timers, filters, arithmetic, logic, comparisons, choices and feedback from a seed, with constants
// and input registers of every numeric type and inputs at the ends of the types' ranges, beyond
// them, infinite and not a number, output variables of every numeric type read back by blocks,
// whose cycles the two runners compare with each other.

#include "core/settings/qzm_fs_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zm_fs_cycle_test {

inline constexpr long kCycleUsec = 5000;

struct CyclePin
{
    CZMLinkType link = CZMLinkType::Constant;
    double value = 0; // of a constant
    long block = -1;  // the block and output an FBDOut link reads, the register of a RegisterIn
    long output = -1;
    CZMDataDimension type = dtLREAL; // of a constant
};

inline CyclePin Const(double value, CZMDataDimension type = dtLREAL)
{
    return {CZMLinkType::Constant, value, -1, -1, type};
}
inline CyclePin From(long block, long output)
{
    return {CZMLinkType::FBDOut, 0, block, output};
}
inline CyclePin Open()
{
    return {CZMLinkType::NoLink, 0, -1, -1};
}
inline CyclePin Input(long reg)
{
    return {CZMLinkType::RegisterIn, 0, reg, 0};
}
// A read of register reg through a link of both directions, as of a variable a block also writes.
inline CyclePin Both(long reg)
{
    return {CZMLinkType::RegisterInOut, 0, reg, 0};
}

struct CycleBlock
{
    std::string title;
    Zm::uint32_t classId;
    std::vector<CyclePin> inputs; // the disable input first
    unsigned outputs;
    // The block library by its name in the records; a library other than the built-in blocks is
    // found in the program folder.
    std::string library = "Embedded";
    CZMDataDimension outputType = dtLREAL;
};

struct CycleOutput
{
    long block;
    long output;
};

struct CycleCase
{
    std::string what;
    std::vector<CycleBlock> blocks;
    long block; // the first watched output
    long output;
    std::vector<double> cycles; // its value after each cycle
    const char* fault;          // the blocks' fault of every cycle, or null
    std::vector<CycleOutput> alsoWatched = {};
    std::vector<std::vector<double>> inputs = {}; // per input register, its value in each cycle
    int cycleCount = 0;                           // 0: as many as cycles
    // Outputs linked to registers of their own that are also named "q": one variable two
    // branches write.
    std::vector<CycleOutput> intoFirst = {};
    std::vector<CZMDataDimension> inputTypes = {};   // per input register; LREAL where none
    std::vector<CZMDataDimension> watchedTypes = {}; // per watched output's register, likewise
    // The output registers are of both directions, linked to their outputs so too.
    bool inOut = false;
    // The program is stopped after this many cycles and started again, as the engineer resets
    // and starts the simulation and the station stops and starts; 0: never. The clock goes on.
    int restartAfter = 0;
};

// The case with its program stopped and started again after cycle count cycles.
inline CycleCase RestartedAfter(CycleCase c, int count)
{
    c.restartAfter = count;
    return c;
}

// The type of register number reg; those into "q" are of the type of the first watched one's, as
// the registers of one variable are.
inline CZMDataDimension RegisterType(const CycleCase& c, std::size_t reg)
{
    if (reg < c.inputs.size())
        return reg < c.inputTypes.size() ? c.inputTypes[reg] : dtLREAL;
    reg -= c.inputs.size();
    if (reg >= c.alsoWatched.size() + 1)
        reg = 0;
    return reg < c.watchedTypes.size() ? c.watchedTypes[reg] : dtLREAL;
}

// The direction of register number reg: the inputs' in, the outputs' out or both.
inline CZMDirection RegisterDirection(const CycleCase& c, std::size_t reg)
{
    return reg < c.inputs.size() ? tdIN : c.inOut ? tdINOUT : tdOUT;
}

// How an output pin is linked to its register.
inline CZMLinkType OutputLink(const CycleCase& c)
{
    return c.inOut ? CZMLinkType::RegisterInOut : CZMLinkType::RegisterOut;
}

inline int CyclesOf(const CycleCase& c)
{
    return c.cycleCount ? c.cycleCount : int(c.cycles.size());
}

inline std::vector<CycleOutput> Watched(const CycleCase& c)
{
    std::vector<CycleOutput> all{{c.block, c.output}};
    all.insert(all.end(), c.alsoWatched.begin(), c.alsoWatched.end());
    return all;
}

inline std::string OutputRegister(std::size_t watched)
{
    return watched == 0 ? std::string("q") : "q" + std::to_string(watched);
}
inline std::string InputRegister(std::size_t reg)
{
    return "x" + std::to_string(reg);
}

inline std::size_t RegisterCount(const CycleCase& c)
{
    return c.inputs.size() + Watched(c).size() + c.intoFirst.size();
}

// The title of register number reg: inputs, then the watched outputs, then those into "q".
inline std::string RegisterTitle(const CycleCase& c, std::size_t reg)
{
    const std::size_t watched = Watched(c).size();
    if (reg < c.inputs.size())
        return InputRegister(reg);
    return reg < c.inputs.size() + watched ? OutputRegister(reg - c.inputs.size())
                                           : OutputRegister(0);
}

// The output register an output of a block is linked to, or -1.
inline long OutputRegisterOf(const CycleCase& c, long block, long output)
{
    std::vector<CycleOutput> all = Watched(c);
    all.insert(all.end(), c.intoFirst.begin(), c.intoFirst.end());
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k].block == block && all[k].output == output)
            return long(c.inputs.size() + k);
    return -1;
}

inline const std::vector<CycleCase>& Cases()
{
    static const std::vector<CycleCase> cases = {
        {"a sawtooth plus a meander",
         {{"G01", 801, {Const(0)}, 1},
          {"PILA", 804, {Const(0), Const(255), Const(8)}, 1},
          {"A+B", 201, {Const(0), From(0, 0), From(1, 0)}, 1}},
         2,
         0,
         {2, 2, 4, 4, 6},
         nullptr},
        {"a meander", {{"G01", 801, {Const(0)}, 1}}, 0, 0, {1, 0, 1, 0}, nullptr},
        {"a rising edge on an input true from the start",
         {{"rIMP", 718, {Const(0), Const(1)}, 2}},
         0,
         0,
         {1, 0, 0},
         nullptr},
        {"a zero insertion on a constant",
         {{"INS0", 1107, {Const(0), Const(5)}, 1}},
         0,
         0,
         {0, 5, 5},
         nullptr},
        {"the time of a turn-on delay on an input true from the start",
         {{"tOn", 709, {Const(0), Const(1), Const(10)}, 2}},
         0,
         1,
         {0, 5, 10, 0, 0},
         nullptr},
        {"a division by an unlinked divisor beside a sawtooth",
         {{"A/B", 205, {Const(0), Const(7), Open()}, 1},
          {"PILA", 804, {Const(0), Const(255), Const(8)}, 1}},
         1,
         0,
         {1, 2, 3},
         "block 1 \"A/B\" failed with code 15"},
        {"an exit whose input is true from the start, after a sawtooth",
         {{"PILA", 804, {Const(0), Const(255), Const(8)}, 1}, {"EXIT", 8, {Const(0), Const(1)}, 0}},
         0,
         0,
         {1, 2, 3},
         nullptr},
        // Q := (1 - 1/4) * IQ + INP / 4, IQ being Q of the cycle before.
        {"a smoothing of a sawtooth whose IQ reads its own Q",
         {{"PILA", 804, {Const(0), Const(255), Const(8)}, 1},
          {"SMTH", 1109, {Const(0), From(1, 0), From(0, 0), Const(4)}, 1}},
         1,
         0,
         {0.25, 0.6875, 1.265625},
         nullptr},
        // The gate passes the sawtooth while the meander is 1; while it is 0 neither sum is
        // recalculated, though the sawtooth they add goes on.
        {"two sums behind an IF TRUE on a meander",
         {{"G01", 801, {Const(0)}, 1},
          {"PILA", 804, {Const(0), Const(255), Const(8)}, 1},
          {"IF TRUE", 901, {Const(0), From(1, 0), From(0, 0)}, 1},
          {"A+B", 201, {Const(0), From(2, 0), From(1, 0)}, 1},
          {"A+B", 201, {Const(0), From(3, 0), From(1, 0)}, 1}},
         4,
         0,
         {3, 3, 9, 9, 15},
         nullptr},
        // The sawtooth runs 1 to 5 and 0 again; the gate is shut below 3, from the first cycle
        // on, so the sum keeps the zero it starts with until the gate first opens.
        {"a sum behind an IF >= 3 on a sawtooth",
         {{"G01", 801, {Const(0)}, 1},
          {"PILA", 804, {Const(0), Const(5), Const(8)}, 1},
          {"IF >=", 907, {Const(0), From(1, 0), Const(3)}, 1},
          {"A+B", 201, {Const(0), From(2, 0), From(0, 0)}, 1}},
         3,
         0,
         {0, 0, 4, 4, 6, 6, 6, 6, 4},
         nullptr},
        // A NaN passes an ordering gate, which blocks only on its relation: the block behind it
        // runs and finds the NaN unequal to itself.
        {"an equality behind an IF > 0 on an input that is NaN in the second cycle",
         {{"IF >", 905, {Const(0), Input(0), Const(0)}, 1},
          {"==", 501, {Const(0), From(0, 0), From(0, 0)}, 1}},
         1,
         0,
         {1, 0, 1, 0},
         nullptr,
         {},
         {{1, std::numeric_limits<double>::quiet_NaN(), 2,
           -std::numeric_limits<double>::quiet_NaN()}}},
        // A block cut off assigns nothing: its register keeps its start value, not the TRUE the
        // delay's output is reset to.
        {"a turn-off delay behind a shut IF TRUE",
         {{"IF TRUE", 901, {Const(0), Const(1), Const(0)}, 1},
          {"tOff", 710, {Const(0), From(0, 0), Const(10)}, 2}},
         1,
         0,
         {0, 0, 0},
         nullptr},
        // The gate is open in every other cycle; the counter adds its own output to the gate's
        // 1. While the gate is shut it stands still, and it goes on when the gate opens again.
        {"a counter of its own output behind an IF TRUE on a meander",
         {{"G01", 801, {Const(0)}, 1},
          {"IF TRUE", 901, {Const(0), Const(1), From(0, 0)}, 1},
          {"A+B", 201, {Const(0), From(1, 0), From(2, 0)}, 1}},
         2,
         0,
         {1, 1, 2, 2, 3, 3, 4},
         nullptr},
        // The same with a loop of two sums: the first adds the second's output of the cycle
        // before, the second copies the first.
        {"a loop of two sums behind an IF TRUE on a meander",
         {{"G01", 801, {Const(0)}, 1},
          {"IF TRUE", 901, {Const(0), Const(1), From(0, 0)}, 1},
          {"A+B", 201, {Const(0), From(1, 0), From(3, 0)}, 1},
          {"A+B", 201, {Const(0), From(2, 0), Const(0)}, 1}},
         2,
         0,
         {1, 1, 2, 2, 3, 3, 4},
         nullptr,
         {{3, 0}}},
        // "q" takes the sawtooth while the meander is 1 and the sawtooth plus 100 while it is 0:
        // the value of the branch that ran, never the other one's.
        {"an IF TRUE and an IF FALSE on a meander into one variable",
         {{"G01", 801, {Const(0)}, 1},
          {"PILA", 804, {Const(0), Const(255), Const(8)}, 1},
          {"IF TRUE", 901, {Const(0), From(1, 0), From(0, 0)}, 1},
          {"A+B", 201, {Const(0), From(1, 0), Const(100)}, 1},
          {"IF FALSE", 902, {Const(0), From(3, 0), From(0, 0)}, 1}},
         2,
         0,
         {1, 102, 3, 104, 5},
         nullptr,
         {},
         {},
         0,
         {{4, 0}}},
        // The second branch never runs; while the first is shut too "q" keeps its value.
        {"two IF TRUE into one variable, one always shut",
         {{"G01", 801, {Const(0)}, 1},
          {"PILA", 804, {Const(0), Const(255), Const(8)}, 1},
          {"IF TRUE", 901, {Const(0), From(1, 0), From(0, 0)}, 1},
          {"IF TRUE", 901, {Const(0), Const(7), Const(0)}, 1}},
         2,
         0,
         {1, 1, 3, 3, 5},
         nullptr,
         {},
         {},
         0,
         {{3, 0}}},
        // The gate copies the delay's output, which is reset TRUE and then follows its FALSE
        // input; the delay's disable input is set in the last cycle, which must not keep the
        // gate from reading it when the program starts again.
        {"a copy of a turn-off delay switched off in the last cycle",
         {{"IF TRUE", 901, {Const(0), From(1, 0), Const(1)}, 1},
          {"tOff", 710, {Input(0), Const(0), Const(10)}, 2}},
         0,
         0,
         {1, 0},
         nullptr,
         {},
         {{0, 1}}},
        // The gate copies the flip-flop's state of the cycle before; the flip-flop is set in the
        // second cycle, and a program started again starts with it reset.
        {"a copy of a flip-flop set in the second cycle",
         {{"IF TRUE", 901, {Const(0), From(1, 0), Const(1)}, 1},
          {"SR", 716, {Const(0), Input(0), Const(0)}, 2}},
         0,
         0,
         {0, 0, 1},
         nullptr,
         {},
         {{0, 1, 1}}},
        // The variable "q1" is an LREAL: the comparison's BOOL 1 written into it reads back as
        // the LREAL 1, and the division of an LREAL by a UDINT is an LREAL division.
        {"a division of a BOOL written into an LREAL variable by a UDINT",
         {{"A/B", 205, {Const(0), Input(1), Const(4, dtUDINT)}, 1},
          {"==", 501, {Const(0), Const(1), Const(1)}, 1}},
         0,
         0,
         {0, 0.25, 0.25},
         nullptr,
         {{1, 0}}},
        // A block that fails writes nothing: the variable keeps what the other branch gave it.
        {"a sum and a failing division into one variable",
         {{"A+B", 201, {Const(0), Const(5), Const(0)}, 1},
          {"A/B", 205, {Const(0), Const(1), Const(0)}, 1}},
         0,
         0,
         {5, 5, 5},
         "block 2 \"A/B\" failed with code 15",
         {},
         {},
         0,
         {{1, 0}}},
        // A flip-flop writes its outputs only when it is set or reset: in the other cycles the
        // variable takes the sum, not the flip-flop's state again.
        {"a sum and a flip-flop into one variable, the flip-flop set in the second cycle",
         {{"A+B", 201, {Const(0), Input(0), Const(0)}, 1},
          {"RS", 717, {Const(0), Input(1), Const(0)}, 2}},
         0,
         0,
         {3, 1, 5, 6},
         nullptr,
         {},
         {{3, 4, 5, 6}, {0, 1, 1, 1}},
         0,
         {{1, 0}}},
        // The inversion of four writes each output before it reads the next input: "B" reads
        // through the variable "q1" the "!A" of the same cycle.
        {"an inversion of four reading back the output it wrote before",
         {{"!X(4)", 3, {Const(0), Input(0), Input(2), Const(0), Const(0)}, 4}},
         0,
         1,
         {0, 1, 0, 1},
         nullptr,
         {{0, 0}},
         {{0, 1, 0, 1}}},
        // The sum reads, through a link of both directions, the variable it writes: what the
        // cycle before left in it.
        {"a counter of its own variable of both directions",
         {{"A+B", 201, {Const(0), Both(0), Const(1)}, 1}},
         0,
         0,
         {1, 2, 3, 4},
         nullptr,
         {},
         {},
         0,
         {},
         {},
         {},
         true},
        // "q1" takes the input; the first sum reads it before that (the cycle before's value),
        // the last one after it (this cycle's).
        {"a variable of both directions read before and after the block that writes it",
         {{"A+B", 201, {Const(0), Both(2), Const(0)}, 1},
          {"A+B", 201, {Const(0), Input(0), Const(0)}, 1},
          {"A+B", 201, {Const(0), Both(2), Const(100)}, 1}},
         0,
         0,
         {0, 5, 6},
         nullptr,
         {{1, 0}, {2, 0}},
         {{5, 6, 7}},
         0,
         {},
         {},
         {},
         true},
        // The counter adds 1 to its own output while its disable input "x0" is 0 and stands
        // still while it is 1; stopped and started again while disabled, "q" holds its initial 0
        // (the counter assigns nothing), and the counter starts from 0 once enabled again.
        RestartedAfter(
            {"a counter of its own output behind its disable input, restarted while disabled",
             {{"A+B", 201, {Input(0), From(0, 0), Const(1)}, 1}},
             0,
             0,
             {1, 2, 2, 2, 3, 4, 4, 4, 0, 1},
             nullptr,
             {},
             {{0, 0, 1, 1, 0, 0, 1, 1, 1, 0}}},
            8),
        // A latch made of logic, Q := S || (Q && !R), the OR behind a gate on "x1": "x0" sets it,
        // "x2" resets it. While the gate is shut Q holds and a reset is missed; the AND, which
        // reads Q of the cycle before, is never cut off. Started again while shut, Q is 0.
        RestartedAfter({"a latch of an OR and an AND behind an IF TRUE, restarted while shut",
                        {{"IF TRUE", 901, {Const(0), Input(0), Input(1)}, 1},
                         {"!X", 2, {Const(0), Input(2)}, 1},
                         {"&&", 4, {Const(0), From(3, 0), From(1, 0)}, 1},
                         {"||", 6, {Const(0), From(0, 0), From(2, 0)}, 1}},
                        3,
                        0,
                        {1, 1, 1, 1, 0, 0, 0, 0, 1},
                        nullptr,
                        {{2, 0}, {0, 0}},
                        {{1, 0, 0, 0, 0, 1, 1, 0, 1},
                         {1, 1, 0, 1, 1, 0, 0, 1, 1},
                         {0, 0, 1, 0, 1, 0, 0, 0, 0}}},
                       6),
        // An integrator of "x0" behind a gate on "x1": y := y + x while the gate is open, held
        // while it is shut; stopped and started again while open, it starts again from 0.
        RestartedAfter({"an integrator behind an IF TRUE, restarted while open",
                        {{"IF TRUE", 901, {Const(0), Input(0), Input(1)}, 1},
                         {"A+B", 201, {Const(0), From(1, 0), From(0, 0)}, 1}},
                        1,
                        0,
                        {1, 1, 1, 5, 10, 10, 7, 15},
                        nullptr,
                        {},
                        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 0, 0, 1, 1, 0, 1, 1}}},
                       6),
        // The same integrator into "q", and an IF FALSE on the gate giving "q" 100 while the
        // gate is shut: the sum holds behind the shut gate whatever the other branch writes.
        {"an integrator behind an IF TRUE and an IF FALSE on its gate into one variable",
         {{"IF TRUE", 901, {Const(0), Input(0), Input(1)}, 1},
          {"A+B", 201, {Const(0), From(1, 0), From(0, 0)}, 1},
          {"IF FALSE", 902, {Const(0), Const(100), Input(1)}, 1}},
         1,
         0,
         {100, 100, 5, 100, 100, 15},
         nullptr,
         {},
         {{5, 5, 5, 5, 5, 10}, {0, 0, 1, 0, 0, 1}},
         0,
         {{2, 0}}},
        // A counter that adds the gate's 1 to what its variable of both directions holds; stopped
        // and started again while the gate is shut, the variable holds its initial 0 and the
        // counter goes on from it once the gate opens.
        RestartedAfter({"a counter of its variable of both directions behind an IF TRUE, "
                        "restarted while shut",
                        {{"IF TRUE", 901, {Const(0), Const(1), Input(0)}, 1},
                         {"A+B", 201, {Const(0), From(0, 0), Both(1)}, 1}},
                        1,
                        0,
                        {1, 1, 2, 3, 0, 0, 1},
                        nullptr,
                        {},
                        {{1, 0, 1, 1, 0, 0, 1}},
                        0,
                        {},
                        {},
                        {},
                        true},
                       4),
        // Two gates on "x0" and "x1" pass "x2" and "x3" into "q": both open, the later in the
        // order wins; one open, its value; none, "q" keeps its value; the two switching in one
        // cycle, the one now open.
        {"two IF TRUE on two inputs into one variable",
         {{"IF TRUE", 901, {Const(0), Input(2), Input(0)}, 1},
          {"IF TRUE", 901, {Const(0), Input(3), Input(1)}, 1}},
         0,
         0,
         {20, 11, 22, 22, 14, 25, 25, 17},
         nullptr,
         {},
         {{1, 1, 0, 0, 1, 0, 0, 1},
          {1, 0, 1, 0, 0, 1, 0, 0},
          {10, 11, 12, 13, 14, 15, 16, 17},
          {20, 21, 22, 23, 24, 25, 26, 27}},
         0,
         {{1, 0}}},
        // The same in the other order: both open, the gate on "x0" is the later one and wins.
        // Stopped and started again while none is open, "q" holds its initial 0.
        RestartedAfter({"two IF TRUE on two inputs into one variable, in the other order",
                        {{"IF TRUE", 901, {Const(0), Input(3), Input(1)}, 1},
                         {"IF TRUE", 901, {Const(0), Input(2), Input(0)}, 1}},
                        0,
                        0,
                        {10, 11, 22, 22, 14, 25, 0, 17},
                        nullptr,
                        {},
                        {{1, 1, 0, 0, 1, 0, 0, 1},
                         {1, 0, 1, 0, 0, 1, 0, 0},
                         {10, 11, 12, 13, 14, 15, 16, 17},
                         {20, 21, 22, 23, 24, 25, 26, 27}},
                        0,
                        {{1, 0}}},
                       6),
    };
    return cases;
}

// The program in one line a block each, as a report of a disagreement shows it.
inline std::string Describe(const CycleCase& c)
{
    std::string text;
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
        const CycleBlock& block = c.blocks[b];
        text += std::to_string(b) + ": " + block.title + " (" + std::to_string(block.classId) + ")";
        for (const CyclePin& p : block.inputs) {
            if (p.link == CZMLinkType::Constant)
                text += " " + std::to_string(p.value) + "/" + std::to_string(int(p.type));
            else if (p.link == CZMLinkType::FBDOut)
                text += " <" + std::to_string(p.block) + "." + std::to_string(p.output);
            else if (IsRegisterLinkType(p.link))
                text += std::string(p.link == CZMLinkType::RegisterInOut ? " <>" : " ") +
                        RegisterTitle(c, std::size_t(p.block));
            else
                text += " -";
        }
        text += "\n";
    }
    text += c.inOut ? "the output registers are of both directions; " : "";
    text += "types of the registers:";
    for (std::size_t r = 0; r < RegisterCount(c); ++r)
        text += " " + RegisterTitle(c, r) + "/" + std::to_string(int(RegisterType(c, r)));
    for (const CycleOutput& o : c.intoFirst)
        text += "; output " + std::to_string(o.output) + " of block " + std::to_string(o.block) +
                " writes q too";
    return text + "\n";
}

// The case as text and back, so that a program the development environment stored reaches the
// runtime's process as it is: numbers as hexadecimal floating point, so that no digit is lost.
inline std::string CaseText(const CycleCase& c)
{
    std::ostringstream out;
    const auto number = [&](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", v);
        out << ' ' << text;
    };
    const auto outputs = [&](const std::vector<CycleOutput>& list) {
        out << ' ' << list.size();
        for (const CycleOutput& o : list)
            out << ' ' << o.block << ' ' << o.output;
    };
    out << std::quoted(c.what) << ' ' << CyclesOf(c) << ' ' << c.restartAfter << ' ' << c.inOut
        << ' ' << c.inputs.size();
    for (std::size_t r = 0; r < c.inputs.size(); ++r) {
        out << ' ' << int(RegisterType(c, r)) << ' ' << c.inputs[r].size();
        for (double v : c.inputs[r])
            number(v);
    }
    out << ' ' << c.watchedTypes.size();
    for (CZMDataDimension type : c.watchedTypes)
        out << ' ' << int(type);
    out << ' ' << c.blocks.size();
    for (const CycleBlock& b : c.blocks) {
        out << ' ' << std::quoted(b.title) << ' ' << b.classId << ' ' << std::quoted(b.library)
            << ' ' << int(b.outputType) << ' ' << b.outputs << ' ' << b.inputs.size();
        for (const CyclePin& p : b.inputs) {
            out << ' ' << int(p.link);
            number(p.value);
            out << ' ' << p.block << ' ' << p.output << ' ' << int(p.type);
        }
    }
    out << ' ' << c.block << ' ' << c.output;
    outputs(c.alsoWatched);
    outputs(c.intoFirst);
    return out.str();
}

inline CycleCase CaseOfText(const std::string& text)
{
    std::istringstream in(text);
    const auto number = [&] {
        std::string word;
        in >> word;
        return std::strtod(word.c_str(), nullptr);
    };
    const auto count = [&] {
        std::size_t n = 0;
        in >> n;
        return n;
    };
    const auto dimension = [&] {
        int type = 0;
        in >> type;
        return CZMDataDimension(type);
    };
    const auto outputs = [&] {
        std::vector<CycleOutput> list(count());
        for (CycleOutput& o : list)
            in >> o.block >> o.output;
        return list;
    };
    CycleCase c{{}, {}, -1, -1, {}, nullptr};
    in >> std::quoted(c.what) >> c.cycleCount >> c.restartAfter >> c.inOut;
    c.inputs.resize(count());
    for (std::vector<double>& values : c.inputs) {
        c.inputTypes.push_back(dimension());
        values.resize(count());
        for (double& v : values)
            v = number();
    }
    c.watchedTypes.resize(count());
    for (CZMDataDimension& type : c.watchedTypes)
        type = dimension();
    c.blocks.resize(count());
    for (CycleBlock& b : c.blocks) {
        in >> std::quoted(b.title) >> b.classId >> std::quoted(b.library);
        b.outputType = dimension();
        in >> b.outputs;
        b.inputs.resize(count());
        for (CyclePin& p : b.inputs) {
            int link = 0;
            in >> link;
            p.link = CZMLinkType(link);
            p.value = number();
            in >> p.block >> p.output;
            p.type = dimension();
        }
    }
    in >> c.block >> c.output;
    c.alsoWatched = outputs();
    c.intoFirst = outputs();
    return c;
}

// --- Programs drawn from a seed.

// A block class the drawing picks from, with its pins (the disable input counted).
struct CycleClass
{
    const char* title;
    Zm::uint32_t classId;
    unsigned inputs;
    unsigned outputs;
    int weight;
};

inline const std::vector<CycleClass>& RandomClasses()
{
    static const std::vector<CycleClass> classes = {
        {"IF TRUE", 901, 3, 1, 3}, {"IF FALSE", 902, 3, 1, 2}, {"IF ==", 903, 3, 1, 2},
        {"IF <>", 904, 3, 1, 2},   {"IF >", 905, 3, 1, 2},     {"IF <", 906, 3, 1, 2},
        {"IF >=", 907, 3, 1, 2},   {"IF <=", 908, 3, 1, 2},    {"tOn", 709, 3, 2, 3},
        {"tOff", 710, 3, 2, 3},    {"RDEL", 1108, 4, 1, 3},    {"SMTH", 1109, 4, 1, 2},
        {"APERT", 1103, 4, 1, 2},  {"HSTR", 1106, 4, 1, 1},    {"INS0", 1107, 2, 1, 1},
        {"A+B", 201, 3, 1, 3},     {"A-B", 203, 3, 1, 2},      {"A*B", 204, 3, 1, 1},
        {"MAX", 607, 3, 1, 1},     {"LIMIT", 609, 4, 1, 1},    {"&&", 4, 3, 1, 1},
        {"SR", 716, 3, 2, 1},      {"rIMP", 718, 2, 2, 1},     {"G01", 801, 1, 1, 2},
        {"PILA", 804, 3, 1, 2},    {"EXIT", 8, 2, 0, 1},       {"MOVE", 1, 2, 1, 1},
        {"!X", 2, 2, 1, 1},        {"||", 6, 3, 1, 1},         {"+", 202, 5, 1, 1},
        {"A/B", 205, 3, 1, 1},     {"A%B", 206, 3, 1, 1},      {"A**B", 207, 3, 1, 1},
        {"abs", 208, 2, 1, 1},     {"-A", 209, 2, 1, 1},       {"floor", 210, 2, 1, 1},
        {"1/A", 211, 2, 1, 1},     {"sqrt(A)", 214, 2, 1, 1},  {"K*A+C", 215, 4, 1, 1},
        {"EXP", 401, 2, 1, 1},     {"LN", 402, 2, 1, 1},       {"==", 501, 3, 1, 1},
        {">", 503, 3, 1, 1},       {"<", 505, 3, 1, 1},        {"SIGN", 509, 2, 2, 1},
        {"SEL2", 601, 4, 2, 1},    {"MIN", 608, 3, 1, 1},      {"NLIM", 610, 4, 1, 1},
        {"fIMP", 719, 2, 2, 1},    {"DZONE", 1104, 3, 1, 1},   {"RDIF", 1110, 4, 2, 1},
        {"~A", 101, 3, 1, 1},      {"A&B", 102, 4, 1, 1},      {"A|B", 103, 4, 1, 1},
        {"A^B", 104, 4, 1, 1},     {"A<<B", 105, 4, 1, 1},     {"A>>B", 106, 4, 1, 1},
        {"A**2", 213, 2, 1, 1},    {"HYPOT", 212, 3, 1, 1},    {"LOG", 403, 2, 1, 1},
        {"POL", 404, 5, 1, 1},     {"T%", 406, 4, 1, 1},       {"F%", 407, 4, 1, 1},
        {"TAN", 303, 2, 1, 1},     {"ASIN", 304, 2, 1, 1},     {"ATAN", 306, 2, 1, 1},
        {"Pt.Ang", 309, 3, 1, 1},  {"PtoDT", 310, 3, 2, 1},    {"<>", 502, 3, 1, 1},
        {">=", 504, 3, 1, 1},      {"<=", 506, 3, 1, 1},       {"==0", 507, 2, 1, 1},
        {"<>0", 508, 2, 1, 1},     {"RSEL2", 602, 5, 1, 1},    {"SEL8", 603, 10, 2, 1},
        {"BTSEL", 605, 10, 2, 1},  {"CLIM", 611, 4, 1, 1},     {"<>F", 612, 7, 1, 1},
        {"sTR(8)", 701, 10, 8, 1}, {"RS", 717, 3, 2, 1},       {"cIMP", 720, 2, 2, 1},
        {"TON", 711, 3, 2, 1},     {"TOF", 712, 3, 2, 1},      {"PEACK", 1102, 4, 1, 1},
        {"DZON2", 1105, 3, 1, 1},  {"G1", 802, 2, 1, 1},       {"!X(4)", 3, 5, 4, 1},
        {"&&(4)", 5, 5, 1, 1},     {"||(4)", 7, 5, 1, 1},      {"CMP==", 510, 10, 1, 1},
    };
    return classes;
}

namespace detail {

// The numbers of a drawing, from the generator's raw output, so that both runners draw alike.
struct Draw
{
    std::mt19937 random;
    std::uint32_t below(std::uint32_t n) { return std::uint32_t(random() % n); }
};

// count classes by their weights; a meander first when none has an output to watch.
inline std::vector<const CycleClass*> DrawClasses(Draw& draw, std::uint32_t count)
{
    const std::vector<CycleClass>& classes = RandomClasses();
    int total = 0;
    for (const CycleClass& k : classes)
        total += k.weight;
    std::vector<const CycleClass*> drawn;
    bool watches = false;
    for (std::uint32_t b = 0; b < count; ++b) {
        int pick = int(draw.below(std::uint32_t(total)));
        const CycleClass* k = &classes.front();
        for (const CycleClass& candidate : classes) {
            k = &candidate;
            if ((pick -= candidate.weight) < 0)
                break;
        }
        drawn.push_back(k);
        watches = watches || k->outputs > 0;
    }
    for (const CycleClass& k : classes)
        if (!watches && k.classId == 801)
            drawn.front() = &k;
    return drawn;
}

// The type of a constant or an input register: mostly LREAL, else any numeric type.
inline CZMDataDimension DrawType(Draw& draw)
{
    static const CZMDataDimension types[] = {dtLREAL, dtLREAL, dtLREAL, dtLREAL, dtREAL,
                                             dtBIT,   dtBOOL,  dtSINT,  dtUSINT, dtINT,
                                             dtUINT,  dtDINT,  dtUDINT, dtLINT,  dtULINT};
    return types[draw.below(std::uint32_t(std::size(types)))];
}

// A value input: a constant, one of the two input registers, one of the output registers (each
// block output's, numbered after the inputs') or any block's output.
inline CyclePin DrawInput(Draw& draw, const std::vector<CycleOutput>& outputs)
{
    static const double constants[] = {0,
                                       1,
                                       2,
                                       3,
                                       4,
                                       5,
                                       0.5,
                                       10,
                                       20,
                                       -1,
                                       -0.0,
                                       1e300,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};
    const std::uint32_t kind = draw.below(20);
    if (kind < 5) {
        const double value = constants[draw.below(std::uint32_t(std::size(constants)))];
        return Const(value, DrawType(draw));
    }
    if (kind < 11)
        return Input(long(draw.below(2)));
    // An output variable read back: what the program last wrote into it.
    if (kind < 12)
        return Input(2 + long(draw.below(std::uint32_t(outputs.size()))));
    const CycleOutput& o = outputs[draw.below(std::uint32_t(outputs.size()))];
    return From(o.block, o.output);
}

} // namespace detail

// Draws the program numbered number of the seed: 3 to 10 blocks, two input registers taking one
// of a few values in each cycle; an input is a constant, an input or output register or an output
// of any block (feedback included, a block's own output too), a disable input mostly 0; every
// output is watched; now and then the program is stopped and started again after some cycle.
inline CycleCase RandomCase(std::uint32_t seed, std::uint32_t number, int cycles = 40)
{
    std::seed_seq sequence{seed, number};
    detail::Draw draw{std::mt19937(sequence)};
    CycleCase c{"seed " + std::to_string(seed) + ", program " + std::to_string(number),
                {},
                0,
                0,
                {},
                nullptr};
    c.cycleCount = cycles;
    const std::vector<const CycleClass*> drawn = detail::DrawClasses(draw, 3 + draw.below(8));
    std::vector<CycleOutput> outputs;
    for (std::size_t b = 0; b < drawn.size(); ++b)
        for (unsigned o = 0; o < drawn[b]->outputs; ++o)
            outputs.push_back({long(b), long(o)});
    for (const CycleClass* k : drawn) {
        CycleBlock block{k->title, k->classId, {}, k->outputs};
        block.inputs.push_back(draw.below(16) == 0 ? detail::DrawInput(draw, outputs) : Const(0));
        for (unsigned i = 1; i < k->inputs; ++i)
            block.inputs.push_back(detail::DrawInput(draw, outputs));
        c.blocks.push_back(std::move(block));
    }
    c.block = outputs.front().block;
    c.output = outputs.front().output;
    c.alsoWatched.assign(outputs.begin() + 1, outputs.end());
    // Mostly small numbers, now and then the ends of the types' ranges, beyond them, and what is
    // not a number.
    static const double inputValues[] = {0,
                                         1,
                                         2,
                                         3,
                                         0.5,
                                         4,
                                         0,
                                         1,
                                         2,
                                         3,
                                         0.5,
                                         4,
                                         -2.5,
                                         -0.0,
                                         255,
                                         -129,
                                         65536,
                                         4294967295.0,
                                         9223372036854775807.0,
                                         -9223372036854775808.0,
                                         18446744073709551615.0,
                                         3.4028234663852886e38,
                                         1e39,
                                         1e300,
                                         -1e300,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()};
    c.inputs.resize(2);
    c.inputTypes = {detail::DrawType(draw), detail::DrawType(draw)};
    for (std::size_t w = 0; w < outputs.size(); ++w)
        c.watchedTypes.push_back(detail::DrawType(draw));
    // Now and then a second branch into the first variable: an output that writes "q" too.
    if (outputs.size() > 1 && draw.below(4) == 0) {
        const std::uint32_t k = 1 + draw.below(std::uint32_t(outputs.size() - 1));
        c.intoFirst.push_back(outputs[k]);
        c.alsoWatched.erase(c.alsoWatched.begin() + (k - 1));
    }
    for (std::vector<double>& values : c.inputs)
        for (int k = 0; k < cycles; ++k)
            values.push_back(inputValues[draw.below(std::uint32_t(std::size(inputValues)))]);
    // Now and then the outputs' variables are of both directions, and the blocks that read one
    // back read it through a link of both directions.
    c.inOut = draw.below(3) == 0;
    for (CycleBlock& block : c.blocks)
        for (CyclePin& p : block.inputs)
            if (c.inOut && p.link == CZMLinkType::RegisterIn && p.block >= long(c.inputs.size()))
                p.link = CZMLinkType::RegisterInOut;
    // Now and then the program is stopped and started again part way, its gates as they are.
    if (draw.below(3) == 0)
        c.restartAfter = 1 + int(draw.below(std::uint32_t(cycles - 1)));
    // Now and then a block's outputs are stored as of another type, as an edit leaves them: the
    // blocks' start reads it where an input is linked to the output. Drawn last, so that the
    // rest of each program is what it was.
    for (CycleBlock& block : c.blocks)
        if (draw.below(4) == 0)
            block.outputType = detail::DrawType(draw);
    return c;
}

} // namespace zm_fs_cycle_test
