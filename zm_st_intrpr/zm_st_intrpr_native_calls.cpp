// A native region's calls (zm_st_intrpr_native_region.h): those of leaf functions laid into the
// loop by the tier, and quiet calls made in the region into a copy of the callee's body of their
// own, with the references handed to them, read and swapped through, and the bodies' returns.
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#ifdef ZM_ST_NATIVE_CODE

namespace zm_st_interpretator {

namespace native {

using namespace code;

// The call's effects as its handler has them: a call as deep as calls may go, or without room
// for the callee's frame, runs as its own handler (the call it stands for); with no pass left
// the run is handed over at it; then the local set's serial, the locals' initial values, and
// the frame's slots and marks at the callee's. The frame record is left to a hand-over inside
// the body, which makes it from the call (the state's inlined) as the call would have.
void RegionCompiler::EmitInlineCall(const TierOp& op, const TierOp* target, const TierOp* copy,
                                    bool quiet, bool real)
{
    // In a function's region the depth changes as it runs: the slots' end handed in says
    // nothing of it.
    if (function_) {
        e_.Load64(kRax, kState, offsetof(TierNativeState, top));
        e_.CmpMem(kRax, kState, offsetof(TierNativeState, deepest));
        e_.Jcc(kAboveEqual, Exit(&op, false));
    }
    e_.Lea(kRax, kBase, Slot(op.frameAt + op.reach));
    e_.CmpMem(kRax, kState, offsetof(TierNativeState, slotsEnd));
    e_.Jcc(kAbove, Exit(&op, false));
    e_.Test(false, kBudget, kBudget);
    e_.Jcc(kEqual, Exit(&op, true));
    e_.Dec(kBudget);
    if (!quiet && real) {
        if (Keep(kPartA0))
            e_.LoadDouble(kA0, kBase, Slot(op.pendingSlots[0]));
        if (Keep(kPartType))
            e_.MovImm64(kA0Type, op.pendingTypes[0]);
    } else if (!quiet) {
        e_.Load64(kRax, kBase, Slot(op.pendingSlots[0]));
        A0Whole(op.pendingTypes[0]);
    }
    e_.Load64(kRcx, kState, offsetof(TierNativeState, serial));
    e_.AddMemImm(kRcx, 0, 1);
    for (const TierLocal* local = op.locals; local != op.localsEnd; ++local)
        StoreWhole(Slot(op.frameAt + local->slot), local->initial);
    e_.AddImm(true, kBase, Slot(op.frameAt));
    e_.AddImm(true, kDirty, op.frameAt);
    exitInside_ = {false, &op};
    e_.Jmp(LabelOf(target, copy));
}

// The return of a whole variable into A0 or R1 (or of none), then back to the call site's way
// on with the text position behind the call and the caller's slots and marks.
void RegionCompiler::EmitInlineReturn(const TierOp* variable, int reg, const TierOp& site,
                                      Inside caller, bool real)
{
    if (variable && real) {
        if (reg == 0) {
            if (Keep(kPartA0))
                e_.LoadDouble(kA0, kBase, Slot(variable->x.slot));
            if (Keep(kPartType))
                e_.MovImm64(kA0Type, kTypLReal);
        } else {
            e_.LoadDouble(kR1, kBase, Slot(variable->x.slot));
            e_.MovImm64(kR1Type, kTypLReal);
        }
    } else if (variable) {
        e_.Load64(kRax, kBase, Slot(variable->x.slot));
        if (reg == 0) {
            A0Whole(variable->x.type);
        } else {
            e_.Cvtsi2sd(kR1, kRax);
            e_.MovImm64(kR1Type, variable->x.type);
        }
    }
    e_.Load64(kRcx, kState, offsetof(TierNativeState, cursor));
    e_.StoreImm(false, kRcx, 0, site.after);
    e_.AddImm(true, kBase, -Slot(site.frameAt));
    e_.AddImm(true, kDirty, -site.frameAt);
    exitInside_ = caller;
    e_.Jmp(LabelOf(site.returnOp, nullptr));
}

// The place of the variable, from the slots' start, into the callee's slot of the reference.
void RegionCompiler::EmitAddressHand(const TierOp& op)
{
    e_.Mov(true, kRax, kBase);
    e_.Load64(kRcx, kState, offsetof(TierNativeState, slots));
    e_.Sub(true, kRax, kRcx);
    e_.ShiftImm64(Emitter::kShr, kRax, 3);
    e_.MovImm64(kRcx, op.x.slot);
    e_.Add(true, kRax, kRcx);
    e_.Store64(kBase, Slot(op.argumentTo), kRax);
    Goto(&op + 1);
}

void RegionCompiler::ReferenceAt(const TierOp& op, Zm::int32_t slot, Reg r)
{
    e_.Load64(r, kBase, Slot(slot));
    e_.MovImm64(kRdx, kTierNoReference);
    e_.Cmp(true, r, kRdx);
    e_.Jcc(kEqual, Exit(&op, true));
}

// The two variables the references name compared as whole numbers, which their doubles are
// exactly: A0 and the flag the comparison's BOOL, then its jump.
void RegionCompiler::EmitRefCompare(const TierOp& op, const Decoded& d)
{
    ReferenceAt(op, op.x.slot, kRax);
    ReferenceAt(op, op.y.slot, kRcx);
    e_.Load64(kRdi, kState, offsetof(TierNativeState, slots));
    e_.ShiftImm64(Emitter::kShl, kRax, 3);
    e_.Add(true, kRax, kRdi);
    e_.Load64(kRax, kRax, 0);
    e_.ShiftImm64(Emitter::kShl, kRcx, 3);
    e_.Add(true, kRcx, kRdi);
    e_.Load64(kRcx, kRcx, 0);
    static constexpr Cond kHolds[] = {kNotEqual,     kEqual, kGreater,
                                      kGreaterEqual, kLess,  kLessEqual};
    e_.Cmp(true, kRax, kRcx);
    e_.Setcc(kHolds[d.compare], kRax);
    A0Bool();
    e_.Test(false, kRax, kRax);
    Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
}

// The swap's six operations in their order: t the value a refers to, a's variable b's value
// (marked written through), b's variable t's value read back from t's slot, A0 that value.
void RegionCompiler::EmitRefSwap(const TierOp& op)
{
    ReferenceAt(op, op.x.slot, kRax);
    ReferenceAt(op, op.y.slot, kRcx);
    e_.Load64(kRdi, kState, offsetof(TierNativeState, slots));
    e_.Mov(true, kRdx, kRax);
    e_.ShiftImm64(Emitter::kShl, kRdx, 3);
    e_.Add(true, kRdi, kRdx);
    e_.Load64(kRdx, kRdi, 0);
    e_.Store64(kBase, Slot(op.to), kRdx);
    e_.StoreByteImm(kDirty, op.to, 1);
    e_.Load64(kRsi, kState, offsetof(TierNativeState, slots));
    e_.Mov(true, kRdx, kRcx);
    e_.ShiftImm64(Emitter::kShl, kRdx, 3);
    e_.Add(true, kRsi, kRdx);
    e_.Load64(kRdx, kRsi, 0);
    e_.Store64(kRdi, 0, kRdx);
    // written[at] |= kTierWrittenThrough, then the same of bt.
    e_.MovImm64(kRdi, kTierWrittenThrough);
    e_.Load64(kRdx, kState, offsetof(TierNativeState, written));
    e_.Add(true, kRdx, kRax);
    e_.LoadByte(kRax, kRdx, 0);
    e_.Or(false, kRax, kRdi);
    e_.StoreByte(kRdx, 0, kRax);
    e_.Load64(kRax, kBase, Slot(op.to));
    e_.Store64(kRsi, 0, kRax);
    e_.Load64(kRdx, kState, offsetof(TierNativeState, written));
    e_.Add(true, kRdx, kRcx);
    e_.LoadByte(kRcx, kRdx, 0);
    e_.Or(false, kRcx, kRdi);
    e_.StoreByte(kRdx, 0, kRcx);
    A0Whole(op.toType);
    Goto(&op + kTierSwapLength);
}

void RegionCompiler::ReferencedPlace(const TierOp& op)
{
    ReferenceAt(op, op.x.slot, kRcx);
    e_.Load64(kRdi, kState, offsetof(TierNativeState, slots));
}

// A0 the whole number of the variable the reference names, of the reference's type; pushed
// where the push is behind it.
void RegionCompiler::EmitRefLoad(const TierOp& op)
{
    ReferencedPlace(op);
    e_.ShiftImm64(Emitter::kShl, kRcx, 3);
    e_.Add(true, kRcx, kRdi);
    if (op.x.type == kTypLReal) {
        // The variable's double as it is, which an LREAL's conversion keeps.
        e_.LoadDouble(0, kRcx, 0);
        if (op.entry == kTierRefLoadPush)
            PushDouble(op, 0, kTypLReal);
        if (Keep(kPartA0))
            e_.Movapd(kA0, 0);
        if (Keep(kPartType))
            e_.MovImm64(kA0Type, kTypLReal);
        Goto(&op + 1);
        return;
    }
    e_.Load64(kRax, kRcx, 0);
    A0Whole(op.x.type);
    if (op.entry == kTierRefLoadPush)
        PushWhole(op, op.x.type);
    Goto(&op + 1);
}

// A0 converted into the reference's type, as a store converts it (a BOOL 1 for all but 0, NaN
// too; a DINT the low half of its truncation; an LREAL A0's double as it is), into the variable
// it names, marked written through.
void RegionCompiler::EmitRefStore(const TierOp& op)
{
    if (op.x.type == kTypLReal) {
        e_.MovqFromXmm(kRax, kA0);
    } else if (op.x.type == kTypBool) {
        e_.Xor(false, kRax, kRax);
        e_.Cvtsi2sd(1, kRax);
        e_.Ucomisd(kA0, 1);
        e_.Setcc(kNotEqual, kRax);
        e_.Setcc(kParity, kRcx);
        e_.Or(false, kRax, kRcx);
        e_.Movzx8(kRax);
    } else {
        e_.Cvttsd2si(kRax, kA0);
        e_.Movsxd(kRax);
    }
    e_.Mov(true, kRsi, kRax);
    ReferencedPlace(op);
    e_.Mov(true, kRax, kRcx);
    e_.ShiftImm64(Emitter::kShl, kRax, 3);
    e_.Add(true, kRax, kRdi);
    e_.Store64(kRax, 0, kRsi);
    e_.Load64(kRdx, kState, offsetof(TierNativeState, written));
    e_.Add(true, kRdx, kRcx);
    e_.LoadByte(kRax, kRdx, 0);
    e_.MovImm64(kRdi, kTierWrittenThrough);
    e_.Or(false, kRax, kRdi);
    e_.StoreByte(kRdx, 0, kRax);
    Goto(&op + 1);
}

// The operator of the variable the reference names and the literal, as the integer steps
// compute it, into A0 (a division by zero hands over before any effect).
void RegionCompiler::EmitRefWhole(const TierOp& op, const Decoded& d)
{
    ReferencedPlace(op);
    e_.ShiftImm64(Emitter::kShl, kRcx, 3);
    e_.Add(true, kRcx, kRdi);
    e_.Load64(kRax, kRcx, 0);
    Load(kRcx, Operand::kLiteral, 0, op.y.integer);
    Operation(d.first, true, op.y.integer, op.x.type, op.resultType, Exit(&op, true));
    A0Whole(WholeStepTypeOf(d.first, op.resultType));
    Goto(&op + 1);
}

// The stack's top, value and type, into A0; an empty stack hands over.
void RegionCompiler::EmitPopMove(const TierOp& op)
{
    constexpr auto kTop = -static_cast<std::int32_t>(sizeof(ZM_StackValue));
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.Test(true, kRdx, kRdx);
    e_.Jcc(kEqual, Exit(&op, true));
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
    e_.ShiftImm64(Emitter::kShl, kRdx, 4);
    e_.Add(true, kRdi, kRdx);
    if (Keep(kPartA0))
        e_.LoadDouble(kA0, kRdi, kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, value)));
    if (Keep(kPartType))
        e_.LoadByte(kA0Type, kRdi, kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, type)));
    Pop();
    Goto(&op + 1);
}

void RegionCompiler::EmitCompareA0(const TierOp& op, const Decoded& d)
{
    if (d.kind == Kind::kComparePop) {
        constexpr auto kTop = -static_cast<std::int32_t>(sizeof(ZM_StackValue));
        e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
        e_.Test(true, kRdx, kRdx);
        e_.Jcc(kEqual, Exit(&op, true));
        e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
        e_.ShiftImm64(Emitter::kShl, kRdx, 4);
        e_.Add(true, kRdi, kRdx);
        e_.LoadDouble(0, kRdi, kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, value)));
        CompareDoubles(d.compare, 0, kA0);
        e_.Mov(false, kRax, kRcx);
        Pop();
    } else {
        e_.Load64(kRax, kBase, Slot(op.y.slot));
        e_.Cvtsi2sd(1, kRax);
        CompareDoubles(d.compare, kA0, 1);
        e_.Mov(false, kRax, kRcx);
    }
    A0Bool();
    e_.Test(false, kRax, kRax);
    Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
}

} // namespace native

} // namespace zm_st_interpretator

#endif
