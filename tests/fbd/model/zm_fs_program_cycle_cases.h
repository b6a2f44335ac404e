#pragma once

// Programs whose every cycle the runtime's interpreter and the development environment's
// simulation must agree on, with the values the station gives: each runner builds the diagram
// from these rows (its inputs constants or links to earlier blocks' outputs, one output linked to
// the output register "q") and compares "q" after every cycle. The blocks' clock advances by
// kCycleUsec before every cycle and stands still at the start.

#include "core/settings/qzm_fs_settings.h"

#include <vector>

namespace zm_fs_cycle_test {

inline constexpr long kCycleUsec = 5000;

struct CyclePin
{
    CZMLinkType link = CZMLinkType::Constant;
    double value = 0; // of a constant
    long block = -1;  // the block and output an FBDOut link reads
    long output = -1;
};

inline CyclePin Const(double value)
{
    return {CZMLinkType::Constant, value, -1, -1};
}
inline CyclePin From(long block, long output)
{
    return {CZMLinkType::FBDOut, 0, block, output};
}
inline CyclePin Open()
{
    return {CZMLinkType::NoLink, 0, -1, -1};
}

struct CycleBlock
{
    const char* title;
    Zm::uint32_t classId;
    std::vector<CyclePin> inputs; // the disable input first
    unsigned outputs;
};

struct CycleCase
{
    const char* what;
    std::vector<CycleBlock> blocks;
    long block; // whose output goes to "q"
    long output;
    std::vector<double> cycles; // "q" after each cycle
    const char* fault;          // the blocks' fault of every cycle, or null
};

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
         "block \"A/B\" failed with code 15"},
        {"an exit whose input is true from the start, after a sawtooth",
         {{"PILA", 804, {Const(0), Const(255), Const(8)}, 1}, {"EXIT", 8, {Const(0), Const(1)}, 0}},
         0,
         0,
         {1, 2, 3},
         nullptr},
    };
    return cases;
}

} // namespace zm_fs_cycle_test
