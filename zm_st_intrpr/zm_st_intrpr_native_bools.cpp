// A native region's BOOL logic (zm_st_intrpr_native_region.h): variables tested, the logic of a
// BOOL variable and a comparison, whole comparisons into A0, the stack or a temporary and their
// logic with a BOOL, each with the effects of its handler in the run function.
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#ifdef ZM_ST_NATIVE_CODE

#include <cmath>

namespace zm_st_interpretator {

namespace native {

using namespace code;

// The BOOL in rax (0 or 1) as a logic step's end: stored into its variable of an integer type,
// which holds it as it is, and on; or its conditional jump.
void RegionCompiler::LogicEnd(const TierOp& op, const Decoded& d)
{
    if (d.end == End::kOn) {
        Goto(&op + 1);
    } else if (d.end == End::kStore) {
        StoreTo(op, kTypBool);
        Goto(&op + 1);
    } else {
        e_.Test(false, kRax, kRax);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
    }
}

// A variable's test: A0 its value as its type has it, the flag whether that equals the literal;
// then on, the conditional jump on the flag, or its value pushed, stored and the way on that a
// fused operation's tail takes.
void RegionCompiler::EmitBoolTest(const TierOp& op, const Decoded& d)
{
    e_.Load64(kRsi, kBase, Slot(op.x.slot));
    A0Whole(op.x.type, kRsi);
    CompareWhole(kRsi, op.y.number.value, kOpEq - kOpNe);
    Flag(kRcx);
    if (d.end == End::kOn || d.end == End::kCall) {
        if (d.end == End::kCall)
            e_.Store64(kBase, Slot(op.argumentTo), kRsi);
        Goto(&op + 1);
        return;
    }
    if (d.end == End::kBranch) {
        e_.Test(false, kRcx, kRcx);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
        return;
    }
    e_.Mov(true, kRax, kRsi);
    if (op.push)
        PushWhole(op, op.x.type);
    if (op.to >= 0) {
        e_.Mov(true, kRax, kRsi);
        StoreTo(op);
    }
    if (op.branch == kNoBranch) {
        Goto(op.nextOp);
    } else if (op.branch == kBranchAlways) {
        ToTarget(op, op.targetOp);
    } else {
        // The flag A0's, not 0.
        e_.Test(true, kRsi, kRsi);
        e_.Setcc(kNotEqual, kRcx);
        Flag(kRcx);
        e_.Test(true, kRsi, kRsi);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
    }
}

// An integer step of ADD to MOD (a division by zero hands over before any effect), its value
// compared as the range of whole numbers the comparison holds for: into the temporary alone, or
// A0 and the flag (pushed, or on); or taken by AND with the BOOL of a slot (negated where
// secondStep.xType says) into A0 and the flag, stored or with its jump.
void RegionCompiler::EmitWholeCompare(const TierOp& op, const Decoded& d)
{
    Load(kRax, Operand::kSlot, op.x.slot, 0);
    Load(kRcx, d.ySlot ? Operand::kSlot : Operand::kLiteral, op.y.slot, op.y.integer);
    Operation(d.first, !d.ySlot, op.y.integer, op.x.type, op.resultType, Exit(&op, true));
    Holds(op, INT32_MIN, INT32_MAX);
    e_.Movzx8(kRax);
    if (d.kind == Kind::kWholeLogic) {
        e_.Load64(kRcx, kBase, Slot(op.secondStep.x));
        e_.Test(true, kRcx, kRcx);
        e_.Setcc(op.secondStep.xType != 0 ? kEqual : kNotEqual, kRcx);
        e_.And(false, kRax, kRcx);
        A0Bool();
        LogicEnd(op, d);
        return;
    }
    if (d.end == End::kTemp) {
        e_.Store64(kBase, Slot(op.dst), kRax);
    } else {
        A0Bool();
        if (d.end == End::kPush)
            PushWhole(op, kTypBool);
        if (d.end == End::kCall)
            e_.Store64(kBase, Slot(op.argumentTo), kRax);
    }
    Goto(&op + 1);
}

// The value stack's top place into rdi, its value into xmm0; an empty stack, or a top that is no
// BOOL, hands over at op before any of its effects. Keeps rsi.
void RegionCompiler::TopOfStack(const TierOp& op)
{
    constexpr auto kTop = -static_cast<std::int32_t>(sizeof(ZM_StackValue));
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.Test(true, kRdx, kRdx);
    e_.Jcc(kEqual, Exit(&op, true));
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
    e_.ShiftImm64(Emitter::kShl, kRdx, 4);
    e_.Add(true, kRdi, kRdx);
    e_.LoadByte(kRcx, kRdi, kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, type)));
    e_.MovImm64(kRax, kTypBool);
    e_.Cmp(false, kRcx, kRax);
    e_.Jcc(kNotEqual, Exit(&op, true));
    e_.LoadDouble(0, kRdi, kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, value)));
}

// The value stack's top dropped, after TopOfStack.
void RegionCompiler::Pop()
{
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.MovImm64(kRcx, 1);
    e_.Sub(true, kRdx, kRcx);
    e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
}

// AND, OR or XOR of the stack's top and A0, both BOOLs (otherwise handed over, where the
// execution form reports the operands): each true where not 0 (NaN too), the top dropped, A0 and
// the flag the value.
void RegionCompiler::EmitLogic(const TierOp& op, const Decoded& d)
{
    e_.MovImm64(kRax, kTypBool);
    e_.Cmp(false, kA0Type, kRax);
    e_.Jcc(kNotEqual, Exit(&op, true));
    TopOfStack(op);
    e_.Xor(false, kRax, kRax);
    e_.Cvtsi2sd(1, kRax);
    e_.Ucomisd(0, 1);
    e_.Setcc(kNotEqual, kRsi);
    e_.Setcc(kParity, kRax);
    e_.Or(false, kRsi, kRax);
    e_.Ucomisd(kA0, 1);
    e_.Setcc(kNotEqual, kRcx);
    e_.Setcc(kParity, kRax);
    e_.Or(false, kRcx, kRax);
    if (d.logic == kOpOr)
        e_.Or(false, kRsi, kRcx);
    else if (d.logic == kOpXor)
        e_.Xor(false, kRsi, kRcx);
    else
        e_.And(false, kRsi, kRcx);
    Pop();
    e_.Mov(false, kRax, kRsi);
    A0Bool();
    LogicEnd(op, d);
}

// A comparison (NE to LE) of a whole variable's double with the literal: A0 and the flag its
// BOOL, pushed where the push of A0 is behind it.
void RegionCompiler::EmitCompareTest(const TierOp& op, const Decoded& d)
{
    if (d.xSlot) {
        e_.Load64(kRsi, kBase, Slot(op.x.slot));
        CompareWhole(kRsi, op.y.number.value, d.compare);
    } else {
        e_.MovImm64(kRax, SlotOfDouble(op.y.number.value));
        e_.MovqToXmm(1, kRax);
        CompareDoubles(d.compare, kA0, 1);
    }
    e_.Mov(false, kRax, kRcx);
    A0Bool();
    if (d.end == End::kPush)
        PushWhole(op, kTypBool);
    Goto(&op + 1);
}

// NOT of A0, a BOOL (otherwise handed over): A0 1 where it was 0, else 0, the flag with it; or a
// variable's test for 0: A0 and the flag its BOOL, pushed where the push is behind it.
void RegionCompiler::EmitNotTest(const TierOp& op, const Decoded& d)
{
    if (d.first == kOpNot) {
        e_.Load64(kRax, kBase, Slot(op.x.slot));
        e_.Test(true, kRax, kRax);
        e_.Setcc(kEqual, kRax);
    } else {
        e_.MovImm64(kRax, kTypBool);
        e_.Cmp(false, kA0Type, kRax);
        e_.Jcc(kNotEqual, Exit(&op, true));
        e_.Xor(false, kRax, kRax);
        e_.Cvtsi2sd(1, kRax);
        e_.Ucomisd(kA0, 1);
        e_.Setcc(kEqual, kRax);
        e_.Setcc(kNoParity, kRcx);
        e_.And(false, kRax, kRcx);
    }
    A0Bool();
    if (d.end == End::kPush)
        PushWhole(op, kTypBool);
    Goto(&op + 1);
}

// A BOOL variable (negated where x.reg says) with a whole variable's comparison with a literal
// or another BOOL variable: A0 and the flag the logic's BOOL, stored or with its jump.
void RegionCompiler::EmitVarLogic(const TierOp& op, const Decoded& d)
{
    // The first: a BOOL variable, negated where x.reg says.
    e_.Load64(kRax, kBase, Slot(op.x.slot));
    e_.Test(true, kRax, kRax);
    e_.Setcc(op.x.reg != 0 ? kEqual : kNotEqual, kRdx);
    e_.Movzx8(kRdx);
    if (d.compare == kTierVarLogicSeconds - 1) {
        e_.Load64(kRax, kBase, Slot(op.y.slot));
        e_.Test(true, kRax, kRax);
        e_.Setcc(op.y.reg != 0 ? kEqual : kNotEqual, kRcx);
        e_.Movzx8(kRcx);
    } else {
        e_.Load64(kRsi, kBase, Slot(op.y.slot));
        CompareWhole(kRsi, op.y.number.value, d.compare);
    }
    if (d.logic == kOpOr)
        e_.Or(false, kRdx, kRcx);
    else if (d.logic == kOpXor)
        e_.Xor(false, kRdx, kRcx);
    else
        e_.And(false, kRdx, kRcx);
    e_.Mov(false, kRax, kRdx);
    A0Bool();
    LogicEnd(op, d);
}

// NE to LE of the double of the whole number in x with the literal's, into rcx (0 or 1). A
// literal that is a whole number within 32 bits compares as that number does with x, whose
// double orders alike with it; any other (NaN among them, which holds only NE) as the doubles
// compare. Uses rax and xmm0 to xmm1, keeps x.
void RegionCompiler::CompareWhole(Reg x, double literal, int compare)
{
    if (literal == std::floor(literal) && literal >= INT32_MIN && literal <= INT32_MAX) {
        static constexpr Cond kHolds[] = {kNotEqual,     kEqual, kGreater,
                                          kGreaterEqual, kLess,  kLessEqual};
        e_.CmpImm(true, x, static_cast<std::int32_t>(literal));
        e_.Setcc(kHolds[compare], kRcx);
        e_.Movzx8(kRcx);
        return;
    }
    e_.Cvtsi2sd(0, x);
    e_.MovImm64(kRax, SlotOfDouble(literal));
    e_.MovqToXmm(1, kRax);
    CompareDoubles(compare);
}

// NE to LE of xmm0 and xmm1 into rcx, 0 or 1, as the comparisons of doubles give them.
void RegionCompiler::CompareDoubles(int compare, int x, int y)
{
    const bool swapped = compare == kOpLt - kOpNe || compare == kOpLe - kOpNe;
    e_.Ucomisd(swapped ? y : x, swapped ? x : y);
    if (compare == 0 || compare == 1) {
        e_.Setcc(compare == 0 ? kNotEqual : kEqual, kRcx);
        e_.Setcc(compare == 0 ? kParity : kNoParity, kRax);
        if (compare == 0)
            e_.Or(false, kRcx, kRax);
        else
            e_.And(false, kRcx, kRax);
    } else {
        const bool strict = compare == kOpGt - kOpNe || compare == kOpLt - kOpNe;
        e_.Setcc(strict ? kAbove : kAboveEqual, kRcx);
    }
    e_.Movzx8(kRcx);
}

} // namespace native

} // namespace zm_st_interpretator

#endif
