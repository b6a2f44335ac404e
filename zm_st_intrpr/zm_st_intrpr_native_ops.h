#pragma once

// The operations a native region covers (zm_st_intrpr_native.h), decoded from their handlers'
// numbers into what each computes, its operands' kinds and its end.

#include "zm_st_intrpr/zm_st_intrpr_tier.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zm_st_interpretator {

namespace native {

using code::TierOp;

// What an operation of a region does, decoded from its handler once.
enum class Kind
{
    kNone, // not covered: the region ends before it
    kLabel,
    kEdge,
    kJump,
    kTst,
    kCopySlot,
    kStoreLiteral,
    kInteger,  // an integer step with one of its ends (kCase: pushed as a CASE's selector)
    kPair,     // two steps as one (the fused forms)
    kTested,   // an integer step compared with its jump
    kChoice,   // a bit test whose two ways store one variable, taken as a choice
    kCaseSlot, // a variable pushed as a CASE's selector and looked up in its table
    kCaseSum,  // a CASE whose every way adds a literal to one variable
    kDrop,     // a CASE's selector dropped, on to the next operation or the FOR step
    kVarLogic, // a BOOL variable's logic with a comparison or another BOOL, stored or with its jump
    kBoolTest, // a variable tested against a literal: on, with its jump, or loaded (kAny)
    kWholeCompare,  // an integer step's value compared: into A0 (on, pushed) or its temporary
    kWholeLogic,    // a whole comparison taken by AND with a BOOL slot, stored or with its jump
    kLogic,         // AND, OR or XOR of the stack's top and A0: on, stored or with its jump
    kCompareTest,   // a comparison of a whole variable with a literal, pushed or not
    kNotTest,       // NOT of A0, or of a variable's test (first kOpNot: its value pushed or not)
    kStoreBool,     // A0 stored into a BOOL variable
    kForStepUpOne,  // the FOR step of a DINT counter by 1
    kInlineCall,    // a quiet call into a copy of its leaf function's body
    kInlineReturn,  // the copy's return of a whole variable into A0 or R1, back to the call's way
    kStoreReturned, // a call's whole value stored from the callee's slot
    kHand,          // a variable or a literal into the callee's slot of its argument
    // A quiet call of a function whose body the region covers, made in the region: its frame
    // as the call's handler sets it up, the body copied in for this call, its frame record
    // made by the hand-over of an exit inside it; a return of such a body; the place of a
    // variable into the callee's slot of its reference; two references compared with the
    // jump; two variables swapped through references.
    kCall,
    kReturn,
    kAddressHand,
    kRefCompare,
    kRefSwap,
    // A read through a reference into A0 (pushed or not), a store of A0 through one, and an
    // operator of a read through one and a literal into A0; a literal into A0; the stack's top
    // taken into A0; the stack's top, or A0, compared with A0 or a variable, with the jump.
    kRefLoad,
    kRefStore,
    kRefWhole,
    kLiteralMove,
    kPopMove,
    kComparePop,
    kCompareSlot,
    // The stack's top and A0 added, subtracted or multiplied into A0, stored or not, then on
    // or a jump (both DINTs at run time; otherwise left to the tier).
    kPopArithmetic,
    // Real steps typed at load (ADD to DIV into the temporary or stored into an LREAL or a
    // REAL, NE to LE with the conditional jump), two real steps as one, a REAL copied into a REAL,
    // a real chain with its store, and a whole step of a real expression into its temporary
    // (zm_st_intrpr_native_reals.cpp).
    kRealTyped,
    kRealPair,
    kCopyFloat,
    kRealChain,
    kRealWhole,
    // An operator of ADD to LE of A0, an LREAL variable or an LREAL read through a reference
    // (xKind: kRealA0Register, kRealA0Slot, kRealA0Reference) and an LREAL variable or a real
    // literal (ySlot), on the doubles: into A0 as an LREAL (and stored into an LREAL), or
    // compared with the conditional jump behind; an LREAL variable into A0.
    kRealA0,
    kMoveReal,
    // An LREAL variable into A0, pushed or stored into an LREAL, then on or a jump; ADD, SUB or
    // MUL of the stack's top and A0 where a real takes part; a DINT variable's step of ADD to MOD
    // with a literal into A0; A0 into a call's LREAL argument, or an LREAL stored from A0 or R1
    // (zm_st_intrpr_native_stack.cpp).
    kLoadReal,
    kOperationReal,
    kWholeSlot,
    kRealInto,
    // A whole variable into A0, pushed or stored into one of its type, then on or a jump; a
    // literal into A0 and pushed; a FOR loop's check of a whole variable against the bound on
    // the stack's top, with its jump.
    kLoadSlot,
    kLiteralPush,
    kForCheck,
    // A reference passed on into the callee's slot of its reference; ADD, SUB or MUL of two LREAL
    // variables into A0 and pushed, the end of a general real step.
    kAddressOnHand,
    kRealPush
};

// Where a kRealA0 step reads its first operand.
inline constexpr Zm::uint8_t kRealA0Register = 0;
inline constexpr Zm::uint8_t kRealA0Slot = 1;
inline constexpr Zm::uint8_t kRealA0Reference = 2;

// How a step's operand is read.
enum class Operand
{
    kSlot,    // base[slot]
    kLiteral, // a whole number fixed at load
    kFirst,   // the first step's value of a pair (in rsi)
    kCarried  // the value of the last pair into its temporary
};

enum class End
{
    kTemp,  // into its temporary
    kStore, // A0, the store and the jump behind it
    kQuiet, // the store and the jump, A0 left alone
    kBranch,
    kAny,    // integerEnd: A0, the test, the store and the way on as the operation says
    kCase,   // pushed as the selector of the CASE behind it, looked up in its table
    kRotate, // stored into t with `a := b; b := t` behind it, done with it, then on
    kOn,     // A0 and the flag, then on
    kPush,   // A0 and the flag, pushed, then on
    kCall    // into the callee's slot of its argument, then on to the call (A0 and the flag too)
};

struct Decoded
{
    Kind kind = Kind::kNone;
    Zm::uint8_t first = 0; // an integer step's or a pair's first operator
    Zm::uint8_t second = 0;
    bool xSlot = true;
    bool ySlot = true;
    bool firstYSlot = false; // of a pair: the first's y a slot (else a literal)
    Operand secondX = Operand::kSlot;
    Operand secondY = Operand::kSlot; // kSlot: a slot or the literal, as ySlot says
    End end = End::kTemp;
    bool kept = false;     // of the FOR step: its bound kept in R0
    bool quiet = false;    // and A0 left to the body; of a copy's call, A0 left alone; of a
                           // copy's return, none of a value
    bool copied = false;   // of a copy's return: its variable copied first into the returned one
    Zm::uint8_t logic = 0; // of logic steps: kOpOr to kOpAnd
    int compare = 0; // of a var logic step or a comparison's test: NE to LE - kOpNe, or 6 for a
                     // BOOL variable
    // Of a real step: its code (TierRealCode), its operands' kinds (TierRealKind), whether its
    // store rounds to a REAL; of a pair, its chain (TierRealChain) in second; of a chain, the first
    // operand's kind or (whole) its whole step's operator in first.
    Zm::uint8_t realCode = 0;
    Zm::uint8_t xKind = 0;
    Zm::uint8_t yKind = 0;
    bool toFloat = false;
    bool whole = false;
    // Of a copy's call, its first number handed a real; of a copy's return, an LREAL returned.
    bool real = false;
    // Of a function's own return: A0, a DINT, stored first into the variable it returns.
    bool fromA0 = false;
};

// The real kinds of an operation, or kNone (zm_st_intrpr_native_reals.cpp).
Decoded DecodeReal(const TierOp& op);

// The entries of a CASE's table at most that a region looks its selector up in.
inline constexpr int kCasesMost = 32;

Decoded Decode(const TierOp& op);

// The parts of the machine's state that the regions hold in registers and write back at their
// exits, as far as an operation's code may leave them unwritten where nothing reads them: A0's
// value, its type, the flag.
enum Part : std::uint8_t
{
    kPartA0 = 1,
    kPartType = 2,
    kPartFlag = 4,
    kPartsAll = 7
};

// The parts an operation reads before it writes them, and those it writes on every way on.
struct Effects
{
    std::uint8_t reads = kPartsAll;
    std::uint8_t writes = 0;
};

Effects EffectsOf(const TierOp& op, const Decoded& d);

// An operation where a region lays it: in the loop's own code, or in the copy of the body of
// the call made in the region (kCall) that reached it, which every call of that function made
// in the region has of its own.
struct Place
{
    const TierOp* op = nullptr;
    const TierOp* copy = nullptr;
    bool operator==(const Place& o) const { return op == o.op && copy == o.copy; }
};
struct PlaceHash
{
    std::size_t operator()(const Place& p) const
    {
        return std::hash<const void*>()(p.op) * 31 + std::hash<const void*>()(p.copy);
    }
};

// The parts each of a region's places must leave written for what follows it: read on some
// way on before written, or the run leaving the region before they are written. leaving: the
// places that leave the region somewhere in their code (every part as the tier leaves it
// there); ways: the region's places that each goes on to.
std::unordered_map<Place, std::uint8_t, PlaceHash>
LiveParts(const std::vector<Place>& places,
          const std::unordered_map<Place, std::vector<Place>, PlaceHash>& ways,
          const std::unordered_set<Place, PlaceHash>& leaving);

// The operation the tier runs for op: past the labels that lead on to another.
const TierOp* Resolved(const TierOp* op);

} // namespace native

} // namespace zm_st_interpretator
