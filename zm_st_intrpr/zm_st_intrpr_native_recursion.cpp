// A function's own region (zm_st_intrpr_native_region.h): a recursive function's body laid
// once from its entry, whose calls of the function itself are made in the code with the frame
// records the tier's calls make, and whose returns go back to those calls in the code. Every
// record is there as the tier would have it, so that an exit anywhere in the body, however deep,
// leaves the run where the tier takes it up; a return to a call made outside the region, and a
// call the tier would not make at once (as deep as calls may go, no room for the frame, no pass
// left), are left to their own handlers. The stack's top and A0 added as whole numbers are here
// too, as the value of two calls is summed.
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#ifdef ZM_ST_NATIVE_CODE

namespace zm_st_interpretator {

namespace native {

using namespace code;

namespace {

constexpr auto kRecord = static_cast<std::int32_t>(sizeof(TierFrame));

std::int32_t Field(std::size_t offset)
{
    return static_cast<std::int32_t>(offset);
}

} // namespace

bool RegionCompiler::SelfCall(const TierOp& op) const
{
    if (!function_ || !op.function || Resolved(op.calleeEntryOp) != head_)
        return false;
    if (op.entry == kTierCallHandedQuiet)
        return true;
    // Of the arguments on the value stack, none handed.
    if (op.entry == kTierCallStacked || op.entry == kTierCallStackedQuiet)
        return op.pendingBefore == 0 && op.argumentCount > 0 && op.argumentSlots;
    // A0 the first number handed, as a whole number's double.
    return op.entry == kTierCallHanded && op.pendingBefore > 0 && op.pendingTypes[0] >= kTypBool &&
           op.pendingTypes[0] <= kTypUDInt;
}

// As the handler of a call of handed numbers or of numbers on the stack: as deep as calls may
// go, without room for the callee's frame, with no pass left or fewer numbers stacked than it
// takes, the handler runs it (and hands over, makes room or takes them as the general call);
// then a pass taken, the record of the call, the callee's locals, the stacked numbers into
// their slots as DINTs from the top down, A0 the first number unless quiet, and the frame's
// slots and marks at the callee's.
void RegionCompiler::EmitSelfCall(const TierOp& op)
{
    const Emitter::Label own = Exit(&op, false);
    e_.Load64(kRax, kState, offsetof(TierNativeState, top));
    e_.CmpMem(kRax, kState, offsetof(TierNativeState, deepest));
    e_.Jcc(kAboveEqual, own);
    e_.Lea(kRcx, kBase, Slot(op.frameAt + op.reach));
    e_.CmpMem(kRcx, kState, offsetof(TierNativeState, roomEnd));
    e_.Jcc(kAbove, own);
    e_.Test(false, kBudget, kBudget);
    e_.Jcc(kEqual, own);
    const bool stacked = op.entry == kTierCallStacked || op.entry == kTierCallStackedQuiet;
    if (stacked) {
        e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
        e_.CmpImm(true, kRdx, op.argumentCount);
        e_.Jcc(kBelow, own);
    }
    e_.Dec(kBudget);
    e_.MovImm64(kRcx, reinterpret_cast<std::int64_t>(&op));
    e_.Store64(kRax, Field(offsetof(TierFrame, call)), kRcx);
    e_.MovImm64(kRcx, reinterpret_cast<std::int64_t>(op.returnOp));
    e_.Store64(kRax, Field(offsetof(TierFrame, returnOp)), kRcx);
    e_.Store64(kRax, Field(offsetof(TierFrame, callerBase)), kBase);
    e_.Store64(kRax, Field(offsetof(TierFrame, callerDirty)), kDirty);
    e_.Load64(kRcx, kState, offsetof(TierNativeState, serial));
    e_.Load64(kRdx, kRcx, 0);
    e_.Store64(kRax, Field(offsetof(TierFrame, serial)), kRdx);
    e_.AddMemImm(kRcx, 0, 1);
    e_.AddImm(true, kRax, kRecord);
    e_.Store64(kState, offsetof(TierNativeState, top), kRax);
    for (const TierLocal* local = op.locals; local != op.localsEnd; ++local)
        StoreWhole(Slot(op.frameAt + local->slot), local->initial);
    if (stacked) {
        constexpr auto kPlace = static_cast<std::int32_t>(sizeof(ZM_StackValue));
        const std::int32_t count = op.argumentCount;
        e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
        e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
        e_.Mov(true, kRcx, kRdx);
        e_.ShiftImm64(Emitter::kShl, kRcx, 4);
        e_.Add(true, kRdi, kRcx);
        for (std::int32_t i = 0; i < count; ++i) {
            e_.LoadDouble(0, kRdi, -kPlace * (i + 1) + Field(offsetof(ZM_StackValue, value)));
            e_.Cvttsd2si(kRax, 0);
            e_.Movsxd(kRax);
            e_.Store64(kBase, Slot(op.frameAt + op.argumentSlots[i]), kRax);
        }
        if (op.entry == kTierCallStacked) {
            e_.LoadDouble(kA0, kRdi, -kPlace * count + Field(offsetof(ZM_StackValue, value)));
            e_.LoadByte(kA0Type, kRdi, -kPlace * count + Field(offsetof(ZM_StackValue, type)));
        }
        e_.AddImm(true, kRdx, -count);
        e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
    } else if (op.entry == kTierCallHanded) {
        e_.Load64(kRax, kBase, Slot(op.pendingSlots[0]));
        A0Whole(op.pendingTypes[0]);
    }
    e_.AddImm(true, kBase, Slot(op.frameAt));
    e_.AddImm(true, kDirty, op.frameAt);
    e_.Jmp(LabelOf(head_, nullptr));
}

// The return's value (RESULT := v first where it copies, RESULT := A0 where it stores), then as
// the tier's return: the top record taken off, the caller's frame, the text position behind the
// call, A0 pushed where the call pushes its value, and on behind the call. Before any of it, a
// record of a call the region does not make, a push with no place left or A0 of another type
// than DINT to store leaves the return to its handler.
void RegionCompiler::EmitOwnReturn(const TierOp& op, const Decoded& d)
{
    const Emitter::Label own = Exit(&op, false);
    // A0 stored as the handler stores it where it is a DINT; of another type, to the handler.
    if (d.fromA0) {
        e_.CmpImm(false, kA0Type, kTypDInt);
        e_.Jcc(kNotEqual, own);
    }
    e_.Load64(kRax, kState, offsetof(TierNativeState, top));
    e_.CmpMem(kRax, kState, offsetof(TierNativeState, frames));
    e_.Jcc(kEqual, own);
    e_.Load64(kRcx, kRax, Field(offsetof(TierFrame, call)) - kRecord);
    std::vector<Emitter::Label> sites;
    for (const TierOp* site : selfCalls_) {
        sites.push_back(e_.NewLabel());
        e_.MovImm64(kRdx, reinterpret_cast<std::int64_t>(site));
        e_.Cmp(true, kRcx, kRdx);
        e_.Jcc(kEqual, sites.back());
    }
    e_.Jmp(own);
    for (std::size_t i = 0; i < selfCalls_.size(); ++i) {
        const TierOp& site = *selfCalls_[i];
        e_.Bind(sites[i]);
        if (site.pushReturn) {
            e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
            e_.CmpMem(kRdx, kState, offsetof(TierNativeState, stackCapacity));
            e_.Jcc(kAboveEqual, own);
        }
        if (d.fromA0) {
            e_.Cvttsd2si(kRax, kA0);
            e_.Movsxd(kRax);
            e_.Store64(kBase, Slot(op.to), kRax);
            e_.StoreByteImm(kDirty, op.to, 1);
            A0Whole(kTypDInt);
        } else if (d.copied) {
            StoreCopied(op);
            A0Whole(op.x.type);
        } else if (op.entry != kTierRet) {
            e_.Load64(kRax, kBase, Slot(op.x.slot));
            if (op.reg == 0) {
                A0Whole(op.x.type);
            } else {
                e_.Cvtsi2sd(kR1, kRax);
                e_.MovImm64(kR1Type, op.x.type);
            }
        }
        e_.Load64(kRax, kState, offsetof(TierNativeState, top));
        e_.AddImm(true, kRax, -kRecord);
        e_.Store64(kState, offsetof(TierNativeState, top), kRax);
        e_.Load64(kRcx, kState, offsetof(TierNativeState, cursor));
        e_.StoreImm(false, kRcx, 0, site.after);
        e_.AddImm(true, kBase, -Slot(site.frameAt));
        e_.AddImm(true, kDirty, -site.frameAt);
        if (site.pushReturn) {
            e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
            e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
            e_.Mov(true, kRcx, kRdx);
            e_.ShiftImm64(Emitter::kShl, kRcx, 4);
            e_.Add(true, kRdi, kRcx);
            e_.StoreDouble(kRdi, offsetof(ZM_StackValue, value), kA0);
            e_.StoreByte(kRdi, offsetof(ZM_StackValue, type), kA0Type);
            e_.AddImm(true, kRdx, 1);
            e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
        }
        e_.Jmp(LabelOf(site.returnOp, nullptr));
    }
}

// As binaryPopAdd of two DINTs: their low 32 bits added, subtracted or multiplied, the value a
// DINT in A0, stored where the operation stores; where either is a real, on the doubles; an empty
// stack or other types are left to it.
void RegionCompiler::EmitPopArithmetic(const TierOp& op)
{
    constexpr auto kTop = -static_cast<std::int32_t>(sizeof(ZM_StackValue));
    const Emitter::Label own = Exit(&op, false);
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.Test(true, kRdx, kRdx);
    e_.Jcc(kEqual, own);
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
    e_.ShiftImm64(Emitter::kShl, kRdx, 4);
    e_.Add(true, kRdi, kRdx);
    e_.LoadByte(kRax, kRdi, kTop + Field(offsetof(ZM_StackValue, type)));
    const Emitter::Label other = e_.NewLabel();
    e_.CmpImm(false, kRax, kTypDInt);
    e_.Jcc(kNotEqual, other);
    e_.CmpImm(false, kA0Type, kTypDInt);
    e_.Jcc(kNotEqual, other);
    e_.LoadDouble(0, kRdi, kTop + Field(offsetof(ZM_StackValue, value)));
    e_.Cvttsd2si(kRax, 0);
    e_.Cvttsd2si(kRcx, kA0);
    if (op.code == kOpAdd)
        e_.Add(false, kRax, kRcx);
    else if (op.code == kOpSub)
        e_.Sub(false, kRax, kRcx);
    else
        e_.Imul(false, kRax, kRcx);
    e_.Movsxd(kRax);
    Pop();
    A0Whole(kTypDInt);
    if (op.to >= 0) {
        // Into an LREAL as the double of the sum, into a DINT as it is.
        if (op.toType == kTypLReal) {
            e_.Cvtsi2sd(0, kRax);
            e_.StoreDouble(kBase, Slot(op.to), 0);
        } else {
            e_.Store64(kBase, Slot(op.to), kRax);
        }
        e_.StoreByteImm(kDirty, op.to, 1);
    }
    if (op.branch == kBranchAlways)
        ToTarget(op, op.targetOp);
    else
        Goto(op.nextOp);
    e_.Bind(other);
    EmitPopArithmeticReal(op, own);
}

} // namespace native

} // namespace zm_st_interpretator

#endif
