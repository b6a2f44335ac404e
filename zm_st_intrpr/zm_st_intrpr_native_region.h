#pragma once

// The compiler of one native region (zm_st_intrpr_native.h): the finder of the operations it
// covers from a loop's head, and the emitters of their machine code, each with the effects of
// its handler in the run function. Its parts lie in zm_st_intrpr_native.cpp (the finder, the
// ways on and the exits), zm_st_intrpr_native_steps.cpp (integer steps, pairs, tested steps and
// choices), zm_st_intrpr_native_flow.cpp (the operations' dispatch, pushes, CASEs and the FOR
// step), zm_st_intrpr_native_bools.cpp (BOOL logic and whole comparisons) and
// zm_st_intrpr_native_calls.cpp (calls laid in or made in the region, and references),
// zm_st_intrpr_native_recursion.cpp (a recursive function's own region, its calls of itself and
// its returns), zm_st_intrpr_native_reals.cpp (real steps, copies and chains),
// zm_st_intrpr_native_stack.cpp (real values on the value stack and into calls); each
// operation's reads and writes of A0, its type and the flag are stated in
// zm_st_intrpr_native_ops.cpp.

#include "zm_st_intrpr/zm_st_intrpr_native_emit.h"
#include "zm_st_intrpr/zm_st_intrpr_native_ops.h"
#include "zm_st_intrpr/zm_st_intrpr_tier.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__x86_64__) && defined(__linux__)
#define ZM_ST_NATIVE_CODE 1
#endif

namespace zm_st_interpretator {

namespace native {

using code::TierCaseEntry;

// Registers: the frame's slots, the marks, A0 to R1, their types, the state, the budget.
constexpr Reg kBase = kRbx;
constexpr Reg kDirty = kRbp;
constexpr Reg kRegisters = kR13;
constexpr Reg kTypes = kR14;
constexpr Reg kState = kR15;
constexpr Reg kBudget = kR12;
// The flag's address, in a register: read from the state at every write, the load waited behind
// stores to the slots whose addresses it shared the low bits with.
constexpr Reg kFlag = kR8;
// A0, its type, R1, its type and the flag, held in registers while the region runs and written
// back at its exits: stored at every operation, the stores of the machine's state waited for by
// loads of the slots that their addresses happened to alias.
constexpr int kA0 = 8; // xmm8
constexpr int kR1 = 9; // xmm9
constexpr Reg kA0Type = kR9;
constexpr Reg kFlagValue = kR10;
constexpr Reg kR1Type = kR11;

constexpr std::int32_t Slot(Zm::int32_t slot)
{
    return slot * static_cast<std::int32_t>(sizeof(Zm::int64_t));
}

class RegionCompiler
{
public:
    // function: the head is a function's entry, and the region its body, which calls itself
    // there (zm_st_intrpr_native_recursion.cpp).
    RegionCompiler(Emitter& e, const TierOp* head, bool function = false)
        : e_(e), head_(head), function_(function)
    {
    }

    // Finds the operations the region covers from its head; false when it is no loop.
    bool Find();

    void Emit();
    // Takes from a trial emission of the same region where its operations go on to and which
    // leave it: an operation then leaves A0, its type and the flag unwritten where nothing
    // reads them before they are written again.
    void Learn(const RegionCompiler& trial);

    Emitter::Label epilogue = 0;
    // A way that leads nowhere was met: the region is not entered.
    bool broken = false;
    Emitter::Label HeadLabel() { return labels_[Place{head_, nullptr}]; }

private:
    // Where the run stands as to the copies of leaf functions: as it entered the region, out
    // of any copy, or inside the copy of one call.
    struct Inside
    {
        bool asEntered = true;
        const TierOp* call = nullptr;
        bool operator!=(const Inside& o) const
        {
            return asEntered != o.asEntered || call != o.call;
        }
    };
    struct ExitStub
    {
        Emitter::Label label;
        const TierOp* op;
        bool handOver;
        bool boolType;
        Inside inside;
        Place from; // the place whose code leaves here
    };
    Emitter& e_;
    const TierOp* head_;
    const bool function_;
    // Of a function's region, the calls of the function made in it, whose returns go back
    // to them in the region.
    std::vector<const TierOp*> selfCalls_;
    // A call a function's region makes of the function itself: of its arguments handed over.
    bool SelfCall(const TierOp& op) const;
    // The call's frame record, frame and A0 as its handler makes them, then the body again.
    void EmitSelfCall(const TierOp& op);
    // A return of the function's own body: back to the call of it made in the region that the
    // top record names, and any other left to the return's handler.
    void EmitOwnReturn(const TierOp& op, const Decoded& d);
    // The stack's top and A0, both DINTs, added, subtracted or multiplied on 32 bits; where
    // either is a real, on the doubles (zm_st_intrpr_native_stack.cpp).
    void EmitPopArithmetic(const TierOp& op);
    void EmitPopArithmeticReal(const TierOp& op, Emitter::Label own);
    // Real values on the value stack and into calls (zm_st_intrpr_native_stack.cpp).
    void PushDouble(const TierOp& op, int x, Zm::uint8_t type);
    void RealTypesOrLeave(Emitter::Label own);
    void RealTopOrLeave(Emitter::Label own);
    void EmitLoadReal(const TierOp& op);
    void EmitOperationReal(const TierOp& op);
    void EmitWholeSlot(const TierOp& op);
    void EmitRealInto(const TierOp& op);
    void EmitLoadSlot(const TierOp& op);
    void EmitForCheck(const TierOp& op, const Decoded& d);
    void EmitRealPush(const TierOp& op, const Decoded& d);
    std::unordered_map<Place, Emitter::Label, PlaceHash> labels_;
    std::vector<Place> order_;
    std::vector<ExitStub> exits_;
    std::unordered_map<Place, Inside, PlaceHash> inside_;
    const TierOp* copy_ = nullptr; // the call whose copy the operation being emitted lies in
    Inside exitInside_;            // of the exits the operation being emitted makes
    Inside entered_;               // where the head stands, once a way to it tells
    bool copies_ = false;          // calls laid into the loop or their returns are covered
    // The place being emitted, the region's places each goes on to, those that leave the
    // region; of each, the parts of the state it must write (Learn), and the place's.
    Place emitting_;
    std::unordered_map<Place, std::vector<Place>, PlaceHash> ways_;
    std::unordered_set<Place, PlaceHash> leaving_;
    std::unordered_map<Place, std::uint8_t, PlaceHash> live_;
    bool learnt_ = false;
    std::uint8_t liveHere_ = kPartsAll;
    bool Keep(Part part) const { return (liveHere_ & part) != 0; }
    bool Alike(Inside a, Inside b);
    // Where the run stands after the ways of the operation at a place, from where it stood there.
    Inside InsideAfter(const Place& at, const Decoded& d, Inside inside);
    // The places the ways of the operation at a place lead to.
    static std::vector<Place> WaysOf(const Place& at, const Decoded& d);
    // Whether the region lays the operation at a place reached from where the run stands.
    bool Lays(const Place& next, const Decoded& d, Inside after) const;
    // A body the region may copy for a call made in it: every operation its ways reach up to
    // its returns covered, none of them a call.
    static bool CopiedBody(const TierOp& call);
    // The call's frame set up, then on into its body at target, laid in the copy of copy; A0
    // the first number handed unless quiet (real: a real's bits).
    void EmitInlineCall(const TierOp& op, const TierOp* target, const TierOp* copy, bool quiet,
                        bool real);
    // The return of a variable (or of none: no variable) into A0 or R1, then back to the way on
    // of the call site, whose frame the copy ran in, where the run stands as caller says (real:
    // an LREAL's double).
    void EmitInlineReturn(const TierOp* variable, int reg, const TierOp& site, Inside caller,
                          bool real = false);
    // The copy's variable copied into the variable its function returns, and its mark.
    void StoreCopied(const TierOp& op);
    void EmitAddressHand(const TierOp& op);
    // rcx the slot the reference in slot of the frame refers to, from the slots' start; a
    // reference naming nothing hands over at op.
    void ReferenceAt(const TierOp& op, Zm::int32_t slot, Reg r);
    void EmitRefCompare(const TierOp& op, const Decoded& d);
    void EmitRefSwap(const TierOp& op);
    // rcx the place the reference in the operation's x names, from the slots' start; rdi the
    // slots' start.
    void ReferencedPlace(const TierOp& op);
    void EmitRefLoad(const TierOp& op);
    void EmitRefStore(const TierOp& op);
    void EmitRefWhole(const TierOp& op, const Decoded& d);
    void EmitPopMove(const TierOp& op);
    // The stack's top, or A0, compared with A0 or a variable: A0 and the flag the BOOL, the jump.
    void EmitCompareA0(const TierOp& op, const Decoded& d);

    // The operations an operation's ways lead to, as its handler goes on.
    static std::vector<const TierOp*> Ways(const TierOp& op);

    static std::vector<const TierOp*> CaseWays(const TierOp& op);

    Emitter::Label Exit(const TierOp* op, bool handOver, bool boolType = false);
    Emitter::Label LabelOf(const TierOp* op) { return LabelOf(op, copy_); }
    Emitter::Label LabelOf(const TierOp* op, const TierOp* copy);
    void Goto(const TierOp* op) { e_.Jmp(LabelOf(op)); }
    // The jump to op's target: one going back takes a pass, and with none left hands the run
    // over at the loop's edge.
    void ToTarget(const TierOp& op, const TierOp* target);
    // ZM_ST_BRANCH on the condition held by the flags of cond: taken to the target.
    void Branch(const TierOp& op, Cond taken);
    void BranchAlwaysOr(const TierOp& op);
    void Load(Reg r, Operand kind, Zm::int32_t slot, Zm::int64_t literal);
    // WrapWhole of r into type.
    void Wrap(Reg r, Zm::uint8_t type);
    // WholeOfType of rax into type.
    void OfType(Zm::uint8_t type);
    // WholeOperation of step on rax and rcx into rax, as the integer steps compute it (a's type
    // aType, the value's type type); a division by zero jumps to fail, a signed one by a power
    // of two is made of shifts where shifts says. Uses rdx and rdi.
    void Operation(Zm::uint8_t step, bool literalY, Zm::int64_t literal, Zm::uint8_t aType,
                   Zm::uint8_t type, Emitter::Label fail, bool shifts = true);
    void Divide(bool quotient, bool asUnsigned, bool literalY, Zm::int64_t literal,
                Emitter::Label fail, bool shifts);
    void DivideByPowerOfTwo(bool quotient, Zm::int32_t y);
    // A0 the double of r with the type.
    void A0Whole(Zm::uint8_t type, Reg r = kRax);
    // A0 the BOOL in al (0 or 1), and the flag with it.
    void A0Bool();
    void Flag(Reg r);
    // The store of rax into the operation's variable, as WholeOfType gives it, and its mark.
    // held: a type whose values rax holds (0 for none known).
    void StoreTo(const TierOp& op, Zm::uint8_t held = 0);
    static Zm::uint8_t Held(Zm::uint8_t step);
    Zm::uint8_t StepType(Zm::uint8_t step, Zm::uint8_t stored);

    void EmitOp(const TierOp& op, const Decoded& d);

    void EmitInteger(const TierOp& op, const Decoded& d);

    void EmitPair(const TierOp& op, const Decoded& d);

    void StoreWhole(std::int32_t at, Zm::int64_t value);
    void PushWhole(const TierOp& op, Zm::uint8_t type);
    // The whole number in rax pushed as a CASE's selector of the type and copied into R1; a
    // stack with no place left hands over at op before any of it. Keeps rax.
    void PushSelector(const TierOp& op, Zm::uint8_t type);
    // The way of a table's entry for rax, the selector's distance from its low end: the first
    // for it and all below, the last for it and all above.
    void Lookup(int size, const std::function<void(int)>& way);
    // What a CASE's tests leave for the entry, A0 and the flag their last comparison's
    // outcome, and the way on.
    void CaseWay(const TierCaseEntry& entry);
    // The entry's literal added to the variable, as its way would, R1 the selector as the
    // tests take it, A0 the sum and the flag the last test's outcome.
    void EmitCaseSum(const TierOp& op);

    // The step's value (rax, from least to most) in the range of whole numbers for which the
    // comparison holds.
    void Holds(const TierOp& op, Zm::int64_t least, Zm::int64_t most);

    void EmitTested(const TierOp& op, const Decoded& d);

    // The bit test into its temporary and the flag, then the way it leads to: the single step
    // stored, or the pair (its first into the pair's temporary) stored; both go on at
    // rotateNextOp. The pair's second is never a division, so neither way fails.
    void EmitChoice(const TierOp& op, const Decoded& d);

    void EmitVarLogic(const TierOp& op, const Decoded& d);
    void EmitBoolTest(const TierOp& op, const Decoded& d);
    void EmitWholeCompare(const TierOp& op, const Decoded& d);
    void LogicEnd(const TierOp& op, const Decoded& d);
    void EmitLogic(const TierOp& op, const Decoded& d);
    void EmitCompareTest(const TierOp& op, const Decoded& d);
    void EmitNotTest(const TierOp& op, const Decoded& d);
    void TopOfStack(const TierOp& op);
    void Pop();
    // NE to LE of the double of the whole number in x with the literal's, into rcx (0 or 1).
    void CompareWhole(Reg x, double literal, int compare);
    // NE to LE of xmm registers x and y (xmm0 and xmm1) into rcx, 0 or 1, as the comparisons
    // of doubles give them.
    void CompareDoubles(int compare, int x = 0, int y = 1);

    void EmitForStep(const TierOp& op, const Decoded& d);

    // Real steps (zm_st_intrpr_native_reals.cpp).
    void EmitReal(const TierOp& op, const Decoded& d);
    void EmitRealTyped(const TierOp& op, const Decoded& d);
    void EmitRealA0(const TierOp& op, const Decoded& d);
    void EmitRealPair(const TierOp& op, const Decoded& d);
    void EmitCopyFloat(const TierOp& op, const Decoded& d);
    void EmitRealChain(const TierOp& op, const Decoded& d);
    // The exit where a real step's rare case goes: its own handler, before it wrote anything.
    Emitter::Label RareExit(const TierOp& op);
    void ReadReal(int x, Zm::uint8_t kind, Zm::int32_t slot, Emitter::Label rare);
    void RoundToFloat(int to, int from, double most, Emitter::Label rare);
    void FailOnZero(int x, Emitter::Label fail);
    void StoreReal(const TierOp& op, int value, bool toFloat, Emitter::Label rare);
    void WholeStep(Zm::uint8_t code, Zm::int32_t x, Zm::int32_t y, Emitter::Label fail);
    // Of real operations laid one behind the other, the one behind entered from the one before
    // alone: the doubles the ones before stored, still in xmm10 to xmm15, read from there rather
    // than from the slots, whose store the read would wait for. rounded: stored as a REAL, which
    // a REAL's read leaves as it is.
    struct Forwarded
    {
        Zm::int32_t slot;
        int reg;
        bool rounded;
    };
    std::vector<Forwarded> forwarded_;
    int nextForward_ = 0;
    // Of each place, the places whose ways lead into it (Learn).
    std::unordered_map<Place, std::vector<Place>, PlaceHash> into_;
    // Whether what was stored before at keeps being forwarded into at, laid behind before.
    bool Forwards(const Place& at, const Place& before) const;
    void Forward(Zm::int32_t slot, int reg, bool rounded);
    void Unforward(Zm::int32_t slot);
    const Forwarded* ForwardedOf(Zm::int32_t slot) const;
};

} // namespace native

} // namespace zm_st_interpretator
