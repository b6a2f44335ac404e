// A native region's dispatch of its operations, its pushes, CASEs and FOR step
// (zm_st_intrpr_native_region.h).
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#ifdef ZM_ST_NATIVE_CODE

namespace zm_st_interpretator {

namespace native {

using namespace code;

void RegionCompiler::EmitOp(const TierOp& op, const Decoded& d)
{
    switch (d.kind) {
    case Kind::kEdge:
        e_.Test(false, kBudget, kBudget);
        e_.Jcc(kEqual, Exit(&op, true));
        e_.Dec(kBudget);
        Goto(&op + 1);
        break;
    case Kind::kJump:
        if (op.branch == kBranchAlways) {
            ToTarget(op, op.targetOp);
        } else {
            e_.Test(false, kFlagValue, kFlagValue);
            Branch(op, op.branch == kBranchIfFalse ? kEqual : kNotEqual);
        }
        break;
    case Kind::kTst:
        if (op.reg == 2)
            e_.LoadDouble(0, kRegisters, 16);
        e_.Xor(false, kRax, kRax);
        e_.Cvtsi2sd(1, kRax);
        e_.Ucomisd(op.reg == 0 ? kA0 : op.reg == 1 ? kR1 : 0, 1);
        e_.Setcc(kNotEqual, kRax);
        e_.Setcc(kParity, kRcx);
        e_.Or(false, kRax, kRcx);
        Flag(kRax);
        Goto(&op + 1);
        break;
    case Kind::kCopySlot:
        e_.Load64(kRax, kBase, Slot(op.x.slot));
        e_.Store64(kBase, Slot(op.to), kRax);
        e_.StoreByteImm(kDirty, op.to, 1);
        A0Whole(op.x.type);
        BranchAlwaysOr(op);
        break;
    case Kind::kStoreLiteral:
        StoreWhole(Slot(op.to), op.x.integer);
        e_.StoreByteImm(kDirty, op.to, 1);
        e_.MovImm64(kRax, SlotOfDouble(op.x.number.value));
        e_.MovqToXmm(kA0, kRax);
        e_.MovImm64(kA0Type, static_cast<Zm::uint8_t>(op.x.number.type));
        BranchAlwaysOr(op);
        break;
    case Kind::kInteger:
        EmitInteger(op, d);
        break;
    case Kind::kPair:
        EmitPair(op, d);
        break;
    case Kind::kTested:
        EmitTested(op, d);
        break;
    case Kind::kChoice:
        EmitChoice(op, d);
        break;
    case Kind::kCaseSlot:
        // The variable pushed as the selector and in R1, then its entry.
        e_.Load64(kRax, kBase, Slot(op.x.slot));
        PushSelector(op, op.x.type);
        e_.MovImm64(kRcx, op.y.integer);
        e_.Sub(true, kRax, kRcx);
        Lookup(op.caseSize, [&](int i) { CaseWay(op.cases[i]); });
        break;
    case Kind::kCaseSum:
        EmitCaseSum(op);
        break;
    case Kind::kDrop:
        e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
        e_.Test(true, kRdx, kRdx);
        e_.Jcc(kEqual, Exit(&op, true));
        e_.MovImm64(kRcx, 1);
        e_.Sub(true, kRdx, kRcx);
        e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
        Goto(op.entry == kTierDrop ? &op + 1 : op.nextOp);
        break;
    case Kind::kVarLogic:
        EmitVarLogic(op, d);
        break;
    case Kind::kBoolTest:
        EmitBoolTest(op, d);
        break;
    case Kind::kWholeCompare:
    case Kind::kWholeLogic:
        EmitWholeCompare(op, d);
        break;
    case Kind::kLogic:
        EmitLogic(op, d);
        break;
    case Kind::kCompareTest:
        EmitCompareTest(op, d);
        break;
    case Kind::kNotTest:
        EmitNotTest(op, d);
        break;
    case Kind::kStoreBool:
        // A0 as a BOOL converts it, whatever its type: 1 for all but 0 (NaN too).
        e_.Xor(false, kRax, kRax);
        e_.Cvtsi2sd(1, kRax);
        e_.Ucomisd(kA0, 1);
        e_.Setcc(kNotEqual, kRax);
        e_.Setcc(kParity, kRcx);
        e_.Or(false, kRax, kRcx);
        e_.Movzx8(kRax);
        e_.Store64(kBase, Slot(op.to), kRax);
        e_.StoreByteImm(kDirty, op.to, 1);
        Goto(&op + 1);
        break;
    case Kind::kForStepUpOne:
        EmitForStep(op, d);
        break;
    case Kind::kInlineCall:
        EmitInlineCall(op, op.targetOp, copy_, d.quiet, d.real);
        break;
    case Kind::kCall:
        EmitInlineCall(op, op.calleeEntryOp, &op, true, false);
        break;
    case Kind::kAddressHand:
        EmitAddressHand(op);
        break;
    case Kind::kRefCompare:
        EmitRefCompare(op, d);
        break;
    case Kind::kRefSwap:
        EmitRefSwap(op);
        break;
    case Kind::kRefLoad:
        EmitRefLoad(op);
        break;
    case Kind::kRefStore:
        EmitRefStore(op);
        break;
    case Kind::kRefWhole:
        EmitRefWhole(op, d);
        break;
    case Kind::kLiteralMove:
        e_.MovImm64(kRax, SlotOfDouble(op.x.number.value));
        if (Keep(kPartA0))
            e_.MovqToXmm(kA0, kRax);
        if (Keep(kPartType))
            e_.MovImm64(kA0Type, static_cast<Zm::uint8_t>(op.x.number.type));
        Goto(&op + 1);
        break;
    case Kind::kPopMove:
        EmitPopMove(op);
        break;
    case Kind::kComparePop:
    case Kind::kCompareSlot:
        EmitCompareA0(op, d);
        break;
    case Kind::kHand:
        if (op.entry == kTierLoadSlotCall || op.entry == kTierLoadRealCall) {
            e_.Load64(kRax, kBase, Slot(op.x.slot));
            e_.Store64(kBase, Slot(op.argumentTo), kRax);
        } else {
            StoreWhole(Slot(op.argumentTo), op.x.integer);
        }
        Goto(&op + 1);
        break;
    case Kind::kInlineReturn:
        if (d.copied)
            StoreCopied(op);
        EmitInlineReturn(d.quiet ? nullptr : &op, op.reg, op, {false, nullptr}, d.real);
        break;
    case Kind::kReturn:
        if (!copy_) {
            EmitOwnReturn(op, d);
            break;
        }
        EmitInlineReturn(op.entry == kTierRet ? nullptr : &op, op.reg, *copy_,
                         inside_[Place{copy_, nullptr}]);
        break;
    case Kind::kPopArithmetic:
        EmitPopArithmetic(op);
        break;
    case Kind::kRealTyped:
    case Kind::kRealPair:
    case Kind::kCopyFloat:
    case Kind::kRealChain:
    case Kind::kRealWhole:
    case Kind::kRealA0:
    case Kind::kMoveReal:
        EmitReal(op, d);
        break;
    case Kind::kLoadReal:
        EmitLoadReal(op);
        break;
    case Kind::kOperationReal:
        EmitOperationReal(op);
        break;
    case Kind::kWholeSlot:
        EmitWholeSlot(op);
        break;
    case Kind::kRealInto:
        EmitRealInto(op);
        break;
    case Kind::kLoadSlot:
        EmitLoadSlot(op);
        break;
    case Kind::kLiteralPush:
        e_.MovImm64(kRax, SlotOfDouble(op.x.number.value));
        e_.MovqToXmm(0, kRax);
        PushDouble(op, 0, static_cast<Zm::uint8_t>(op.x.number.type));
        e_.Movapd(kA0, 0);
        e_.MovImm64(kA0Type, static_cast<Zm::uint8_t>(op.x.number.type));
        Goto(&op + 1);
        break;
    case Kind::kForCheck:
        EmitForCheck(op, d);
        break;
    case Kind::kAddressOnHand:
        ReferenceAt(op, op.x.slot, kRax);
        e_.Store64(kBase, Slot(op.argumentTo), kRax);
        Goto(&op + 1);
        break;
    case Kind::kRealPush:
        EmitRealPush(op, d);
        break;
    case Kind::kStoreReturned:
        e_.Load64(kRax, kBase, Slot(op.y.slot));
        e_.Store64(kBase, Slot(op.to), kRax);
        e_.StoreByteImm(kDirty, op.to, 1);
        Goto(&op + 1);
        break;
    default:
        Goto(&op);
        break;
    }
}

// A whole number fixed at load into the frame's slot at, as one store where it fits 32 bits.
void RegionCompiler::StoreWhole(std::int32_t at, Zm::int64_t value)
{
    if (value == static_cast<std::int32_t>(value)) {
        e_.StoreImm(true, kBase, at, static_cast<std::int32_t>(value));
    } else {
        e_.MovImm64(kRax, value);
        e_.Store64(kBase, at, kRax);
    }
}

// The whole number in rax pushed as a value of the type; a stack with no place left hands over
// at op before the push, where only A0 and the flag may have been written, which op writes
// again. Keeps rax.
void RegionCompiler::PushWhole(const TierOp& op, Zm::uint8_t type)
{
    static_assert(sizeof(ZM_StackValue) == 16, "a stack place of 16 bytes");
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stackCapacity));
    e_.Cmp(true, kRdx, kRdi);
    e_.Jcc(kAboveEqual, Exit(&op, true));
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
    e_.Mov(true, kRcx, kRdx);
    e_.ShiftImm64(Emitter::kShl, kRcx, 4);
    e_.Add(true, kRdi, kRcx);
    e_.Cvtsi2sd(0, kRax);
    e_.StoreDouble(kRdi, offsetof(ZM_StackValue, value), 0);
    e_.StoreByteImm(kRdi, offsetof(ZM_StackValue, type), type);
    e_.MovImm64(kRcx, 1);
    e_.Add(true, kRdx, kRcx);
    e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
}

// The whole number in rax pushed as a CASE's selector of the type and copied into R1. Keeps
// rax.
void RegionCompiler::PushSelector(const TierOp& op, Zm::uint8_t type)
{
    PushWhole(op, type);
    e_.Cvtsi2sd(kR1, kRax);
    e_.MovImm64(kR1Type, type);
}

// The way of a table's entry for rax, the selector's distance from its low end: the first
// for it and all below, the last for it and all above.
void RegionCompiler::Lookup(int size, const std::function<void(int)>& way)
{
    std::vector<Emitter::Label> ways;
    for (int i = 0; i < size; ++i)
        ways.push_back(e_.NewLabel());
    const int last = size - 1;
    for (int i = 1; i < last; ++i) {
        e_.MovImm64(kRcx, i);
        e_.Cmp(true, kRax, kRcx);
        e_.Jcc(kEqual, ways[i]);
    }
    if (last > 0) {
        e_.Test(true, kRax, kRax);
        e_.Jcc(kLessEqual, ways[0]);
    }
    e_.Jmp(ways[last]);
    for (int i = 0; i < size; ++i) {
        e_.Bind(ways[i]);
        way(i);
    }
}

// What a CASE's tests leave for the entry, A0 and the flag their last comparison's
// outcome, and the way on.
void RegionCompiler::CaseWay(const TierCaseEntry& entry)
{
    e_.MovImm64(kRcx, SlotOfDouble(entry.holds ? 1.0 : 0.0));
    e_.MovqToXmm(kA0, kRcx);
    e_.MovImm64(kA0Type, kTypBool);
    e_.MovImm64(kRcx, entry.holds ? 1 : 0);
    Flag(kRcx);
    Goto(entry.toOp);
}

// The entry's literal added to the variable, as its way would, R1 the selector as the
// tests take it, A0 the sum and the flag the last test's outcome.
void RegionCompiler::EmitCaseSum(const TierOp& op)
{
    e_.Load64(kRax, kBase, Slot(op.x.slot));
    e_.Cvtsi2sd(kR1, kRax);
    e_.MovImm64(kR1Type, op.valueType);
    e_.MovImm64(kRcx, op.y.integer);
    e_.Sub(true, kRax, kRcx);
    Lookup(op.caseSize, [&](int i) {
        e_.Load64(kRax, kBase, Slot(op.to));
        e_.MovImm64(kRcx, op.pendingSlots[i]);
        e_.Add(false, kRax, kRcx);
        e_.Movsxd(kRax);
        e_.Store64(kBase, Slot(op.to), kRax);
        e_.StoreByteImm(kDirty, op.to, 1);
        A0Whole(kTypDInt);
        e_.MovImm64(kRcx, (op.referencesHanded >> i) & 1);
        Flag(kRcx);
        Goto(&op + 1);
    });
}

void RegionCompiler::EmitForStep(const TierOp& op, const Decoded& d)
{
    // The bound: R1 where the loop keeps it, otherwise the stack's top copied into R1.
    if (d.kept) {
        e_.Mov(false, kRdx, kR1Type);
    } else {
        e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
        e_.Test(true, kRdx, kRdx);
        e_.Jcc(kEqual, Exit(&op, true));
        e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
        e_.ShiftImm64(Emitter::kShl, kRdx, 4);
        e_.Add(true, kRdi, kRdx);
        constexpr auto kTop = -static_cast<std::int32_t>(sizeof(ZM_StackValue));
        e_.LoadDouble(kR1, kRdi, kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, value)));
        e_.LoadByte(kRdx, kRdi, kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, type)));
        e_.Mov(false, kR1Type, kRdx);
    }
    e_.Load64(kRax, kBase, Slot(op.x.slot));
    if (!d.quiet)
        e_.MovImm64(kA0Type, kTypBool);
    // bound <= counter: the loop is done.
    e_.Cvtsi2sd(0, kRax);
    e_.Ucomisd(0, kR1);
    const Emitter::Label step = e_.NewLabel();
    e_.Jcc(kBelow, step); // counter < bound, or either NaN
    if (d.quiet)
        e_.MovImm64(kA0Type, kTypBool);
    e_.MovImm64(kRcx, SlotOfDouble(1.0));
    e_.MovqToXmm(kA0, kRcx);
    e_.MovImm64(kFlagValue, 1);
    ToTarget(op, op.targetOp);
    e_.Bind(step);
    e_.Test(false, kBudget, kBudget);
    e_.Jcc(kEqual, Exit(&op, true, d.quiet));
    e_.Dec(kBudget);
    e_.AddImm(false, kRax, 1);
    e_.Movsxd(kRax);
    e_.Store64(kBase, Slot(op.x.slot), kRax);
    e_.StoreByteImm(kDirty, op.x.slot, 1);
    // The flag: an integral bound holds it, otherwise bound >= stepped.
    const Emitter::Label holds = e_.NewLabel();
    e_.AddImm(false, kRdx, -static_cast<std::int32_t>(kTypBool));
    e_.Movzx8(kRdx);
    e_.CmpImm(false, kRdx, kTypUDInt - kTypBool);
    e_.Jcc(kBelowEqual, holds);
    e_.Cvtsi2sd(0, kRax);
    e_.Ucomisd(kR1, 0);
    e_.Jcc(kAboveEqual, holds);
    // Not held: the loop ends.
    e_.MovImm64(kRcx, 0);
    Flag(kRcx);
    if (d.quiet)
        e_.MovImm64(kA0Type, kTypBool);
    e_.MovqToXmm(kA0, kRcx);
    Goto(op.startTargetOp);
    e_.Bind(holds);
    e_.MovImm64(kFlagValue, 1);
    if (!d.quiet) {
        e_.MovImm64(kRcx, SlotOfDouble(1.0));
        e_.MovqToXmm(kA0, kRcx);
    }
    Goto(op.startNextOp);
}

} // namespace native

} // namespace zm_st_interpretator

#endif
