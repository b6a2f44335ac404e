// A native region's integer steps, fused pairs, tested steps and choices
// (zm_st_intrpr_native_region.h).
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#ifdef ZM_ST_NATIVE_CODE

namespace zm_st_interpretator {

namespace native {

using namespace code;

void RegionCompiler::Load(Reg r, Operand kind, Zm::int32_t slot, Zm::int64_t literal)
{
    switch (kind) {
    case Operand::kSlot:
        e_.Load64(r, kBase, Slot(slot));
        break;
    case Operand::kLiteral:
        e_.MovImm64(r, literal);
        break;
    case Operand::kFirst:
        e_.Mov(true, r, kRsi);
        break;
    case Operand::kCarried:
        e_.Load64(r, kState, offsetof(TierNativeState, carried));
        break;
    }
}

// WrapWhole of r into type.
void RegionCompiler::Wrap(Reg r, Zm::uint8_t type)
{
    switch (static_cast<Zm::uint8_t>(type - kTypSInt)) {
    case 0:
        e_.Movsx8(r);
        break;
    case 1:
        e_.Movzx8(r);
        break;
    case 2:
        e_.Movsx16(r);
        break;
    case 3:
        e_.Movzx16(r);
        break;
    case 4:
        e_.Movsxd(r);
        break;
    default:
        e_.Mov(false, r, r);
        break;
    }
}

// WholeOfType of rax into type.
void RegionCompiler::OfType(Zm::uint8_t type)
{
    if (type == kTypBool) {
        e_.Test(true, kRax, kRax);
        e_.Setcc(kNotEqual, kRax);
        e_.Movzx8(kRax);
    } else if (type == kTypDInt) {
        e_.Movsxd(kRax);
    } else {
        Wrap(kRax, type);
    }
}

// WholeOperation of step on rax and rcx into rax, as the integer steps compute it (a's type
// aType, the value's type type); a division by zero jumps to fail. Uses rdx and rdi.
void RegionCompiler::Operation(Zm::uint8_t step, bool literalY, Zm::int64_t literal,
                               Zm::uint8_t aType, Zm::uint8_t type, Emitter::Label fail,
                               bool shifts)
{
    const auto code = static_cast<Zm::uint8_t>(step & ~kWholeUnsigned);
    const bool asUnsigned = (step & kWholeUnsigned) != 0;
    if (code >= kOpAdd && code <= kOpMod) {
        if (code == kOpAdd)
            e_.Add(false, kRax, kRcx);
        else if (code == kOpSub)
            e_.Sub(false, kRax, kRcx);
        else if (code == kOpMul)
            e_.Imul(false, kRax, kRcx);
        else
            Divide(code == kOpDiv, asUnsigned, literalY, literal, fail, shifts);
        if (asUnsigned)
            e_.Mov(false, kRax, kRax);
        else
            e_.Movsxd(kRax);
    } else if (code >= kOpNe && code <= kOpLe) {
        static constexpr Cond kHolds[] = {kNotEqual,     kEqual, kGreater,
                                          kGreaterEqual, kLess,  kLessEqual};
        e_.Cmp(true, kRax, kRcx);
        e_.Setcc(kHolds[code - kOpNe], kRax);
        e_.Movzx8(kRax);
    } else if (code >= kOpOr && code <= kOpAnd) {
        e_.Test(true, kRax, kRax);
        e_.Setcc(kNotEqual, kRax);
        e_.Test(true, kRcx, kRcx);
        e_.Setcc(kNotEqual, kRcx);
        if (code == kOpOr)
            e_.Or(false, kRax, kRcx);
        else if (code == kOpXor)
            e_.Xor(false, kRax, kRcx);
        else
            e_.And(false, kRax, kRcx);
        e_.Movzx8(kRax);
    } else if (code >= kOpBOr && code <= kOpBAnd) {
        if (code == kOpBOr)
            e_.Or(true, kRax, kRcx);
        else if (code == kOpBXor)
            e_.Xor(true, kRax, kRcx);
        else
            e_.And(true, kRax, kRcx);
        Wrap(kRax, type);
    } else {
        // SHL or SHR of a wrapped into its type, on 32 bits, as ShiftWhole gives it: a literal
        // count outside 0 to 31 moves every bit out (SAR by 31 leaves the sign in each); such a
        // count in a variable hands the step over, as the processor would take it modulo 32.
        Wrap(kRax, aType);
        const int kind = code == kOpShl       ? Emitter::kShl
                         : aType == kTypUDInt ? Emitter::kShr
                                              : Emitter::kSar;
        if (literalY && literal >= 0 && literal <= 31) {
            e_.ShiftImm(kind, kRax, static_cast<std::uint8_t>(literal));
        } else if (literalY) {
            if (kind == Emitter::kSar)
                e_.ShiftImm(kind, kRax, 31);
            else
                e_.Xor(false, kRax, kRax);
        } else {
            e_.CmpImm(true, kRcx, 31);
            e_.Jcc(kAbove, fail);
            e_.ShiftCl(kind, kRax);
        }
        if (aType == kTypUDInt)
            e_.Mov(false, kRax, kRax);
        else
            e_.Movsxd(kRax);
    }
}

void RegionCompiler::Divide(bool quotient, bool asUnsigned, bool literalY, Zm::int64_t literal,
                            Emitter::Label fail, bool shifts)
{
    const auto y = static_cast<Zm::int32_t>(literal);
    if (shifts && literalY && !asUnsigned && y > 1 && (y & (y - 1)) == 0) {
        DivideByPowerOfTwo(quotient, y);
        return;
    }
    const Emitter::Label done = e_.NewLabel();
    if (!literalY || y == 0) {
        e_.Test(false, kRcx, kRcx);
        e_.Jcc(kEqual, fail);
    }
    if (asUnsigned) {
        e_.Xor(false, kRdx, kRdx);
        e_.Div(kRcx);
    } else {
        if (!literalY || y == -1) {
            // x / -1 is -x wrapping (INT32_MIN for INT32_MIN), x MOD -1 is 0.
            const Emitter::Label other = e_.NewLabel();
            e_.MovImm64(kRdx, -1);
            e_.Cmp(false, kRcx, kRdx);
            e_.Jcc(kNotEqual, other);
            if (quotient)
                e_.Neg(kRax);
            else
                e_.Xor(false, kRax, kRax);
            e_.Jmp(done);
            e_.Bind(other);
        }
        e_.Cdq();
        e_.Idiv(kRcx);
    }
    if (!quotient)
        e_.Mov(false, kRax, kRdx);
    e_.Bind(done);
}

// The signed 32-bit quotient or remainder of eax by y, a power of two from 2 on, as idiv gives
// them: with x biased by y - 1 where it is negative, the quotient rounded toward zero is the
// biased x shifted right arithmetically, the remainder x less the biased x's multiple of y.
// Uses rdx.
void RegionCompiler::DivideByPowerOfTwo(bool quotient, Zm::int32_t y)
{
    std::uint8_t bits = 0;
    while ((Zm::int64_t{1} << bits) < y)
        ++bits;
    e_.Movsxd(kRax);
    e_.Mov(true, kRdx, kRax);
    e_.ShiftImm64(Emitter::kSar, kRdx, 63);
    e_.ShiftImm64(Emitter::kShr, kRdx, static_cast<std::uint8_t>(64 - bits));
    e_.Add(true, kRdx, kRax);
    if (quotient) {
        e_.ShiftImm64(Emitter::kSar, kRdx, bits);
        e_.Mov(false, kRax, kRdx);
    } else {
        e_.ShiftImm64(Emitter::kShr, kRdx, bits);
        e_.ShiftImm64(Emitter::kShl, kRdx, bits);
        e_.Sub(false, kRax, kRdx);
    }
}

// A0 the double of r with the type.
// Each part left unwritten where nothing reads it before it is written again (Learn).
void RegionCompiler::A0Whole(Zm::uint8_t type, Reg r)
{
    if (Keep(kPartA0))
        e_.Cvtsi2sd(kA0, r);
    if (Keep(kPartType))
        e_.MovImm64(kA0Type, type);
}

// A0 the BOOL in al (0 or 1), and the flag with it; rax the BOOL.
void RegionCompiler::A0Bool()
{
    e_.Movzx8(kRax);
    A0Whole(kTypBool);
    if (Keep(kPartFlag))
        e_.Mov(false, kFlagValue, kRax);
}

// The flag the BOOL in r's low byte; r the BOOL.
void RegionCompiler::Flag(Reg r)
{
    e_.Movzx8(r);
    if (Keep(kPartFlag))
        e_.Mov(false, kFlagValue, r);
}

// The store of rax into the operation's variable, as WholeOfType gives it, and its mark.
void RegionCompiler::StoreTo(const TierOp& op, Zm::uint8_t held)
{
    // A value of the variable's type, or a BOOL's 0 or 1, is its type's as it is.
    if (held != op.toType && held != kTypBool)
        OfType(op.toType);
    e_.Store64(kBase, Slot(op.to), kRax);
    e_.StoreByteImm(kDirty, op.to, 1);
}

void RegionCompiler::StoreCopied(const TierOp& op)
{
    e_.Load64(kRax, kBase, Slot(op.x.slot));
    e_.Store64(kBase, Slot(op.to), kRax);
    e_.StoreByteImm(kDirty, op.to, 1);
}

// The type whose values Operation leaves of the step; 0 where none is known.
Zm::uint8_t RegionCompiler::Held(Zm::uint8_t step)
{
    const auto code = static_cast<Zm::uint8_t>(step & ~kWholeUnsigned);
    if (code >= kOpAdd && code <= kOpMod)
        return (step & kWholeUnsigned) != 0 ? kTypUDInt : kTypDInt;
    if ((code >= kOpNe && code <= kOpLe) || (code >= kOpOr && code <= kOpAnd))
        return kTypBool;
    return 0;
}

Zm::uint8_t RegionCompiler::StepType(Zm::uint8_t step, Zm::uint8_t stored)
{
    return WholeStepTypeOf(step, stored);
}

void RegionCompiler::EmitInteger(const TierOp& op, const Decoded& d)
{
    Load(kRax, d.xSlot ? Operand::kSlot : Operand::kLiteral, op.x.slot, op.x.integer);
    Load(kRcx, d.ySlot ? Operand::kSlot : Operand::kLiteral, op.y.slot, op.y.integer);
    // A CASE's selector stays divided by idiv: by shifts, a CASE of i MOD 8 ran 3 % slower
    // (measured, not explained).
    Operation(d.first, !d.ySlot, op.y.integer, op.x.type, op.resultType, Exit(&op, true),
              d.end != End::kCase);
    const Zm::uint8_t type = StepType(d.first, op.resultType);
    switch (d.end) {
    case End::kTemp:
        e_.Store64(kBase, Slot(op.dst), kRax);
        Goto(&op + 1);
        break;
    case End::kCall:
        e_.Store64(kBase, Slot(op.argumentTo), kRax);
        Goto(&op + 1);
        break;
    case End::kStore:
    case End::kQuiet:
        if (d.end == End::kStore)
            A0Whole(type);
        StoreTo(op, Held(d.first));
        BranchAlwaysOr(op);
        break;
    case End::kBranch:
        A0Whole(type);
        e_.Test(true, kRax, kRax);
        e_.Setcc(kNotEqual, kRcx);
        Flag(kRcx);
        e_.Test(true, kRax, kRax);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
        break;
    case End::kRotate:
        // t := value; a := b; b := t, marked; A0 the stored value as t's type has it.
        StoreTo(op);
        e_.Load64(kRcx, kBase, Slot(op.rotateFrom));
        e_.Store64(kBase, Slot(op.rotateTo), kRcx);
        e_.Store64(kBase, Slot(op.rotateFrom), kRax);
        e_.StoreByteImm(kDirty, op.rotateTo, 1);
        e_.StoreByteImm(kDirty, op.rotateFrom, 1);
        A0Whole(op.toType);
        ToTarget(op, op.rotateNextOp);
        break;
    case End::kOn:
    case End::kPush:
        break; // ends of comparisons only
    case End::kCase:
        // Pushed as the selector and in R1, then looked up from the table's low end.
        PushSelector(op, type);
        e_.MovImm64(kRcx, static_cast<Zm::int64_t>(op.caseLow));
        e_.Sub(true, kRax, kRcx);
        Lookup(op.caseSize, [&](int i) { CaseWay(op.cases[i]); });
        break;
    case End::kAny:
        A0Whole(type);
        if (op.test || (op.branch != kNoBranch && op.branch != kBranchAlways)) {
            e_.Test(true, kRax, kRax);
            e_.Setcc(kNotEqual, kRcx);
            Flag(kRcx);
        }
        e_.Mov(true, kRsi, kRax);
        if (op.to >= 0)
            StoreTo(op, Held(d.first));
        if (op.branch == kNoBranch) {
            Goto(op.nextOp);
        } else if (op.branch == kBranchAlways) {
            ToTarget(op, op.targetOp);
        } else {
            e_.Test(true, kRsi, kRsi);
            Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
        }
        break;
    }
}

void RegionCompiler::EmitPair(const TierOp& op, const Decoded& d)
{
    const TierSecond& s = op.secondStep;
    Load(kRax, Operand::kSlot, op.x.slot, 0);
    Load(kRcx, d.firstYSlot ? Operand::kSlot : Operand::kLiteral, op.y.slot, op.y.integer);
    Operation(d.first, !d.firstYSlot, op.y.integer, op.x.type, op.resultType, Exit(&op, true));
    e_.Store64(kBase, Slot(op.dst), kRax);
    e_.Mov(true, kRsi, kRax);
    Load(kRax, d.secondX, s.x, 0);
    const bool yLiteral = d.secondY == Operand::kSlot && !d.ySlot;
    Load(kRcx, yLiteral ? Operand::kLiteral : d.secondY, s.y, s.literal);
    Operation(d.second, yLiteral, s.literal, s.xType, s.resultType, Exit(op.secondOp, true));
    switch (d.end) {
    case End::kTemp:
        e_.Store64(kBase, Slot(s.dst), kRax);
        e_.Store64(kState, offsetof(TierNativeState, carried), kRax);
        Goto(&op + 1);
        break;
    default:
        if (d.end == End::kStore)
            A0Whole(StepType(d.second, s.resultType));
        StoreTo(op, Held(d.second));
        BranchAlwaysOr(op);
        break;
    }
}

// The step's value (rax, from least to most) in the range of whole numbers for which the
// comparison holds, from low to low + span (or outside it): x - low <= span unsigned, or one
// comparison with an end where the other lies beyond the values.
void RegionCompiler::Holds(const TierOp& op, Zm::int64_t least, Zm::int64_t most)
{
    const TierSecond& s = op.secondStep;
    const bool outside = s.resultType != 0;
    const Zm::int64_t low = s.literal;
    const Zm::int64_t high = low + op.x.integer;
    const auto fits = [](Zm::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (low <= least && high >= most) {
        e_.MovImm64(kRax, outside ? 0 : 1);
    } else if (low == high && fits(low)) {
        if (low == 0)
            e_.Test(true, kRax, kRax);
        else
            e_.CmpImm(true, kRax, static_cast<std::int32_t>(low));
        e_.Setcc(outside ? kNotEqual : kEqual, kRax);
    } else if (low <= least && fits(high)) {
        e_.CmpImm(true, kRax, static_cast<std::int32_t>(high));
        e_.Setcc(outside ? kGreater : kLessEqual, kRax);
    } else if (high >= most && fits(low)) {
        e_.CmpImm(true, kRax, static_cast<std::int32_t>(low));
        e_.Setcc(outside ? kLess : kGreaterEqual, kRax);
    } else {
        e_.MovImm64(kRcx, low);
        e_.Sub(true, kRax, kRcx);
        e_.MovImm64(kRcx, op.x.integer);
        e_.Cmp(true, kRax, kRcx);
        e_.Setcc(outside ? kAbove : kBelowEqual, kRax);
    }
}

void RegionCompiler::EmitTested(const TierOp& op, const Decoded& d)
{
    Load(kRax, Operand::kSlot, op.x.slot, 0);
    Load(kRcx, Operand::kLiteral, 0, op.y.integer);
    Operation(d.first, true, op.y.integer, op.x.type, op.resultType, Exit(&op, true));
    e_.Store64(kBase, Slot(op.dst), kRax);
    Holds(op, INT32_MIN, UINT32_MAX);
    A0Bool();
    e_.Test(false, kRax, kRax);
    Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
}

// The bit test into its temporary and the flag, then the way it leads to: the single step
// stored, or the pair (its first into the pair's temporary) stored; both go on at
// rotateNextOp. The pair's second is never a division, so neither way fails.
void RegionCompiler::EmitChoice(const TierOp& op, const Decoded& d)
{
    const TierOp& w = *op.restartOp;
    const TierOp& p = *op.secondOp;
    const TierSecond& s = p.secondStep;
    const Emitter::Label fail = Exit(&op, true);
    Load(kRax, Operand::kSlot, op.x.slot, 0);
    Load(kRcx, Operand::kLiteral, 0, op.y.integer);
    Operation(kOpBAnd, true, op.y.integer, op.x.type, op.resultType, fail);
    e_.Store64(kBase, Slot(op.dst), kRax);
    Holds(op, INT32_MIN, UINT32_MAX);
    e_.Movzx8(kRax);
    e_.Mov(true, kRsi, kRax);
    Flag(kRax);
    // The pair's way where the test's outcome leads to it.
    const bool pairedHolds = (op.branch == kBranchIfTrue) == op.pushReturn;
    const Emitter::Label paired = e_.NewLabel();
    e_.Test(false, kRsi, kRsi);
    e_.Jcc(pairedHolds ? kNotEqual : kEqual, paired);
    for (bool pair : {false, true}) {
        if (pair)
            e_.Bind(paired);
        Load(kRax, Operand::kSlot, w.x.slot, 0);
        Load(kRcx, Operand::kLiteral, 0, w.y.integer);
        Operation(d.first, true, w.y.integer, w.x.type, w.resultType, fail);
        Zm::uint8_t type = StepType(d.first, w.resultType);
        if (pair) {
            e_.Store64(kBase, Slot(p.dst), kRax);
            Load(kRcx, d.ySlot ? Operand::kSlot : Operand::kLiteral, s.y, s.literal);
            Operation(d.second, !d.ySlot, s.literal, s.xType, s.resultType, fail);
            type = StepType(d.second, s.resultType);
        }
        A0Whole(type);
        StoreTo(op);
        Goto(op.rotateNextOp);
    }
}

} // namespace native

} // namespace zm_st_interpretator

#endif
