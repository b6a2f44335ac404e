#pragma once

// Native code for the register tier's loops, made at load: a loop whose operations are all of
// the kinds covered here (integer steps and fused pairs on slots and literals, tested steps,
// BOOL logic of variables, whole comparisons and the value stack's top, jumps, the FOR step,
// calls of leaf functions laid into the loop with their arguments handed and their returns) is
// compiled into x86-64 machine code. The tier enters it at the loop's first operation as one
// operation; it runs until the first operation it does not cover, a failure (a division by
// zero) or the budget's end, with the slots, dirty marks, temporaries, A0 and its type, the
// flag, the value stack and the budget as the tier would leave them there, and tells the tier
// where to go on: that operation's own handler, or a hand-over at it. The slots stay in memory;
// what the code saves is the dispatch and the decoding of each operation's operands, which are
// fixed in the code. A recursive function's body is made a region of its own the same way, from
// its entry: its calls of itself go into it again in the code, each with the frame record the
// tier's call makes, and its returns to those calls come back in the code. So is the body of a
// function called with its arguments handed that loops nowhere, where the code covers every
// operation up to its returns: the tier's call enters it, its return leaves it.
//
// Where the system refuses executable memory (a service under a W^X policy, a hardened
// kernel), or on another processor, no region is made and the tier runs as before.

#include "zm_st_intrpr/zm_st_intrpr_execute.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zm_st_interpretator {

namespace code {

struct Tier;
struct TierOp;
struct TierFrame;

// What the tier hands a region, and what the region hands back: the frame's slots and marks,
// the machine's registers, their types and the flag, the value stack's places, how many are in
// use and made, the budget and the last fused pair's value; at the exit, the operation where
// the run goes on.
struct TierNativeState
{
    Zm::int64_t* base = nullptr;
    Zm::uint8_t* dirty = nullptr;
    double* registers = nullptr;
    char* types = nullptr;
    bool* flag = nullptr;
    ZM_StackValue* stack = nullptr;
    std::size_t stackSize = 0;
    std::size_t stackCapacity = 0;
    Zm::int64_t carried = 0;
    const TierOp* at = nullptr;
    Zm::uint32_t budget = 0;
    // For the copies of leaf functions laid into a loop: the end of the slots where calls may
    // go one deeper (null where they may not), the serial a call's local set takes and the
    // text position; at the exit, base and dirty are the frame's the run goes on in, and
    // inlined the call whose copy it goes on inside.
    const Zm::int64_t* slotsEnd = nullptr;
    Zm::uint64_t* serial = nullptr;
    Zm::int32_t* cursor = nullptr;
    const TierOp* inlined = nullptr;
    // The start of the slots and of their marks, which the places references hold count from:
    // set by RunTierNative at each entry, as the slots may have grown since the last.
    Zm::int64_t* slots = nullptr;
    Zm::uint8_t* written = nullptr;
    // For a function's region, whose calls of the function itself make their frame records as
    // the tier's calls make them: the records' top, handed in and given back at every exit; the
    // first record and the one as deep as calls may go, and the end of the slots (set by
    // RunTierNative).
    TierFrame* top = nullptr;
    const TierFrame* frames = nullptr;
    const TierFrame* deepest = nullptr;
    const Zm::int64_t* roomEnd = nullptr;
};

// A region's code: true where the tier hands the run over at state.at, false where it runs
// state.at's own handler.
using TierNativeEntry = bool (*)(TierNativeState* state);

struct TierNativeRegion
{
    const TierOp* head = nullptr;
    TierNativeEntry entry = nullptr;
};

// The regions of a tier and the memory their code lies in.
struct TierNative
{
    std::vector<TierNativeRegion> regions;
    void* memory = nullptr;
    std::size_t size = 0;
    TierNative() = default;
    TierNative(const TierNative&) = delete;
    TierNative& operator=(const TierNative&) = delete;
    ~TierNative();
};

// Makes the regions of the tier's loops, once its operations are laid out for good.
void BuildTierNative(Tier& tier);

// Runs the region whose head is state.at.
bool RunTierNative(const Tier& tier, TierNativeState& state);

} // namespace code

} // namespace zm_st_interpretator
