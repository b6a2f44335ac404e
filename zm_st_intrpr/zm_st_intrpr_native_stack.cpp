// A native region's operations of real values on the value stack and into calls
// (zm_st_intrpr_native_region.h): an LREAL loaded into A0 and pushed, the stack's top and A0 added,
// subtracted or multiplied where a real takes part, a DINT variable's step with a literal into A0,
// A0 handed into a call's LREAL argument or stored into an LREAL, each with the effects of its
// handler in the run function. What the handler leaves to the general operation (neither operand
// a real, a store the step does not cover) goes to the handler itself before anything is written.
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#ifdef ZM_ST_NATIVE_CODE

namespace zm_st_interpretator {

namespace native {

using namespace code;

namespace {

constexpr auto kTop = -static_cast<std::int32_t>(sizeof(ZM_StackValue));

std::int32_t TopField(std::size_t offset)
{
    return kTop + static_cast<std::int32_t>(offset);
}

// SSE2's operator byte of ADD, SUB and MUL.
std::uint8_t SseOf(Zm::uint8_t code)
{
    return code == kOpAdd ? 0x58 : code == kOpSub ? 0x5C : 0x59;
}

} // namespace

// The double in xmm x pushed as a value of the type; a stack with no place left hands over at op
// before the push. Uses rcx, rdx and rdi.
void RegionCompiler::PushDouble(const TierOp& op, int x, Zm::uint8_t type)
{
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stackCapacity));
    e_.Cmp(true, kRdx, kRdi);
    e_.Jcc(kAboveEqual, Exit(&op, true));
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
    e_.Mov(true, kRcx, kRdx);
    e_.ShiftImm64(Emitter::kShl, kRcx, 4);
    e_.Add(true, kRdi, kRcx);
    e_.StoreDouble(kRdi, offsetof(ZM_StackValue, value), x);
    e_.StoreByteImm(kRdi, offsetof(ZM_StackValue, type), type);
    e_.AddImm(true, kRdx, 1);
    e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
}

// On where the type in rax or A0's is a real, else to own.
void RegionCompiler::RealTypesOrLeave(Emitter::Label own)
{
    const Emitter::Label real = e_.NewLabel();
    for (Reg type : {kRax, kA0Type}) {
        e_.CmpImm(false, type, kTypReal);
        e_.Jcc(kEqual, real);
        e_.CmpImm(false, type, kTypLReal);
        e_.Jcc(kEqual, real);
    }
    e_.Jmp(own);
    e_.Bind(real);
}

// rdi the stack's top place's end where the top or A0 is a real; an empty stack, or neither a
// real, to own. Uses rax and rdx.
void RegionCompiler::RealTopOrLeave(Emitter::Label own)
{
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.Test(true, kRdx, kRdx);
    e_.Jcc(kEqual, own);
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
    e_.ShiftImm64(Emitter::kShl, kRdx, 4);
    e_.Add(true, kRdi, kRdx);
    e_.LoadByte(kRax, kRdi, TopField(offsetof(ZM_StackValue, type)));
    RealTypesOrLeave(own);
}

// As loadReal: A0 the LREAL's double, pushed where the push is behind it, stored into an LREAL.
void RegionCompiler::EmitLoadReal(const TierOp& op)
{
    e_.LoadDouble(0, kBase, Slot(op.x.slot));
    if (op.push)
        PushDouble(op, 0, kTypLReal);
    if (Keep(kPartA0))
        e_.Movapd(kA0, 0);
    if (Keep(kPartType))
        e_.MovImm64(kA0Type, kTypLReal);
    if (op.to >= 0) {
        e_.StoreDouble(kBase, Slot(op.to), 0);
        e_.StoreByteImm(kDirty, op.to, 1);
    }
    if (op.branch == kBranchAlways)
        ToTarget(op, op.targetOp);
    else
        Goto(op.nextOp);
}

// As operationReal: the stack's top and A0 on the doubles into A0 as an LREAL, the top dropped.
void RegionCompiler::EmitOperationReal(const TierOp& op)
{
    RealTopOrLeave(Exit(&op, false));
    e_.LoadDouble(0, kRdi, TopField(offsetof(ZM_StackValue, value)));
    e_.SseArithmetic(SseOf(op.code), 0, kA0);
    e_.Movapd(kA0, 0);
    e_.MovImm64(kA0Type, kTypLReal);
    Pop();
    Goto(&op + 1);
}

// The real way of binaryPopAdd, rdi the stack's top place's end and rax its type: where the top
// or A0 is a real, the two on the doubles into A0 as an LREAL, stored into an LREAL (a store
// into another type is left to the handler); otherwise to own.
void RegionCompiler::EmitPopArithmeticReal(const TierOp& op, Emitter::Label own)
{
    if (op.to >= 0 && op.toType != kTypLReal) {
        e_.Jmp(own);
        return;
    }
    RealTypesOrLeave(own);
    e_.LoadDouble(0, kRdi, TopField(offsetof(ZM_StackValue, value)));
    e_.SseArithmetic(SseOf(op.code), 0, kA0);
    e_.Movapd(kA0, 0);
    e_.MovImm64(kA0Type, kTypLReal);
    Pop();
    if (op.to >= 0) {
        e_.StoreDouble(kBase, Slot(op.to), 0);
        e_.StoreByteImm(kDirty, op.to, 1);
    }
    if (op.branch == kBranchAlways)
        ToTarget(op, op.targetOp);
    else
        Goto(op.nextOp);
}

// As wholeSlot: a DINT variable and the literal on 32 bits, wrapping, into A0 as a DINT; the
// literal divisor is neither 0 nor -1.
void RegionCompiler::EmitWholeSlot(const TierOp& op)
{
    static constexpr Zm::uint8_t kCodes[] = {kOpAdd, kOpSub, kOpMul, kOpDiv, kOpMod};
    const Zm::uint8_t code = kCodes[op.entry - kTierWholeSlotFirst];
    e_.Load32(kRax, kBase, Slot(op.x.slot));
    e_.MovImm64(kRcx, static_cast<std::int32_t>(op.y.integer));
    if (code == kOpAdd) {
        e_.Add(false, kRax, kRcx);
    } else if (code == kOpSub) {
        e_.Sub(false, kRax, kRcx);
    } else if (code == kOpMul) {
        e_.Imul(false, kRax, kRcx);
    } else {
        e_.Cdq();
        e_.Idiv(kRcx);
        if (code == kOpMod)
            e_.Mov(false, kRax, kRdx);
    }
    e_.Movsxd(kRax);
    A0Whole(kTypDInt);
    Goto(&op + 1);
}

// A0's double into the callee's slot of its LREAL argument, or stored into an LREAL variable
// from A0 or R1.
void RegionCompiler::EmitRealInto(const TierOp& op)
{
    if (op.entry == kTierPushRealCall) {
        e_.StoreDouble(kBase, Slot(op.argumentTo), kA0);
    } else {
        e_.StoreDouble(kBase, Slot(op.to), op.x.reg == 0 ? kA0 : kR1);
        e_.StoreByteImm(kDirty, op.to, 1);
    }
    Goto(&op + 1);
}

// As loadSlot: A0 the whole variable's double, pushed where the push is behind it, stored into a
// variable of its type.
void RegionCompiler::EmitLoadSlot(const TierOp& op)
{
    e_.Load64(kRax, kBase, Slot(op.x.slot));
    if (op.push)
        PushWhole(op, op.x.type);
    A0Whole(op.x.type);
    if (op.to >= 0) {
        e_.Store64(kBase, Slot(op.to), kRax);
        e_.StoreByteImm(kDirty, op.to, 1);
    }
    if (op.branch == kBranchAlways)
        ToTarget(op, op.targetOp);
    else
        Goto(op.nextOp);
}

// As forCheck of a whole variable: R1 the bound on the stack's top (left there), A0 and the flag
// the comparison of the bound with the variable on the doubles, then its jump.
void RegionCompiler::EmitForCheck(const TierOp& op, const Decoded& d)
{
    e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
    e_.Test(true, kRdx, kRdx);
    e_.Jcc(kEqual, Exit(&op, true));
    e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
    e_.ShiftImm64(Emitter::kShl, kRdx, 4);
    e_.Add(true, kRdi, kRdx);
    e_.LoadDouble(kR1, kRdi, TopField(offsetof(ZM_StackValue, value)));
    e_.LoadByte(kR1Type, kRdi, TopField(offsetof(ZM_StackValue, type)));
    e_.Load64(kRax, kBase, Slot(op.x.slot));
    e_.Xorpd(1);
    e_.Cvtsi2sd(1, kRax);
    CompareDoubles(d.compare, kR1, 1);
    e_.Mov(false, kRax, kRcx);
    A0Bool();
    e_.Test(false, kRax, kRax);
    Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
}

// As a real step's general end of two LREAL variables: the value into A0 with the step's type,
// and pushed.
void RegionCompiler::EmitRealPush(const TierOp& op, const Decoded& d)
{
    e_.LoadDouble(0, kBase, Slot(op.x.slot));
    e_.LoadDouble(1, kBase, Slot(op.y.slot));
    e_.SseArithmetic(SseOf(d.first), 0, 1);
    PushDouble(op, 0, op.resultType);
    e_.Movapd(kA0, 0);
    e_.MovImm64(kA0Type, op.resultType);
    Goto(op.nextOp);
}

} // namespace native

} // namespace zm_st_interpretator

#endif
