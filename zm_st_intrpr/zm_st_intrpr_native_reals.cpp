// A native region's real steps (zm_st_intrpr_native_region.h): the steps typed at load, a REAL
// copied into a REAL, real chains and the whole steps of real expressions, each with the effects
// of its handler in the run function, on SSE2's scalar doubles. What the handler does in its rare
// cases (a REAL operand or store beyond the type's range or NaN, which ConvertedValue clamps; a
// division by zero, which hands over at the expression's start) is left to the handler itself:
// the code leaves the region at the operation before it has written anything.
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#include "zm_st_intrpr/zm_st_intrpr_tier_mixed.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_reals_chain.h"

#include <algorithm>
#include <cstring>

namespace zm_st_interpretator {

namespace native {

using namespace code;

namespace {

// The links a chain's code is written out for at most.
constexpr int kLinksMost = 32;

bool Real(Zm::uint8_t type)
{
    return type == kTypReal || type == kTypLReal;
}

// The links up to the store, or -1 where there are more than the region writes out.
int LinkCount(const TierOp& op)
{
    if (!op.links)
        return -1;
    for (int i = 0; i <= kLinksMost; ++i)
        if (op.links[i].op == kTierLinkStore)
            return i;
    return -1;
}

// The bits of a double doubled, so that an unsigned comparison of them compares magnitudes (NaN
// above every bound).
std::int64_t MagnitudeBits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<std::int64_t>(bits << 1);
}

// SSE2's operator byte of ADD to DIV.
constexpr std::uint8_t kSseOf[] = {0x58, 0x5C, 0x59, 0x5E};

} // namespace

Decoded DecodeReal(const TierOp& op)
{
    Decoded d;
    const int e = op.entry;
    const bool jumps = op.branch == kBranchIfTrue || op.branch == kBranchIfFalse;
    if (e >= kTierRealTypedCompareFirst && e <= kTierRealTypedLast && jumps) {
        const int i = e - kTierRealTypedCompareFirst;
        d.realCode = static_cast<Zm::uint8_t>(kTierRealNe + i / kTierRealTypedPairs);
        d.xKind = static_cast<Zm::uint8_t>(i % kTierRealTypedPairs / kTierRealKinds);
        d.yKind = static_cast<Zm::uint8_t>(i % kTierRealKinds);
        d.end = End::kBranch;
        d.kind = Kind::kRealTyped;
    } else if (e >= kTierRealTypedFirst && e < kTierRealTypedCompareFirst) {
        const int i = e - kTierRealTypedFirst;
        const int end = i % kTierRealTypedEnds;
        const int pair = i / kTierRealTypedEnds % kTierRealTypedPairs;
        d.realCode = static_cast<Zm::uint8_t>(i / kTierRealTypedEnds / kTierRealTypedPairs);
        d.xKind = static_cast<Zm::uint8_t>(pair / kTierRealKinds);
        d.yKind = static_cast<Zm::uint8_t>(pair % kTierRealKinds);
        d.end = end == kTierRealTypedTemp ? End::kTemp : End::kStore;
        d.toFloat = end == kTierRealTypedStoreReal;
        d.kind = Kind::kRealTyped;
    } else if ((e == kTierCopyFloat || e == kTierCopyFloatQuiet) && op.toType == kTypReal) {
        d.quiet = e == kTierCopyFloatQuiet;
        d.kind = Kind::kCopyFloat;
    } else if (e >= kTierRealChainFirst && e <= kTierRealChainLast && Real(op.toType) &&
               LinkCount(op) >= 0) {
        const int i = e - kTierRealChainFirst;
        d.whole = i >= kTierRealKinds;
        d.xKind = static_cast<Zm::uint8_t>(d.whole ? 0 : i);
        d.first = static_cast<Zm::uint8_t>(d.whole ? kOpAdd + i - kTierRealKinds : 0);
        d.toFloat = op.toType == kTypReal;
        d.kind = Kind::kRealChain;
    } else if (e >= kTierRealPairFirst && e <= kTierRealPairLast) {
        const int i = e - kTierRealPairFirst;
        d.realCode = static_cast<Zm::uint8_t>(i / 2 / kTierRealChains);
        d.second = static_cast<Zm::uint8_t>(i / 2 % kTierRealChains);
        d.xKind = TierRealKindOf(op.x.type);
        d.yKind = TierRealKindOf(op.y.type);
        d.end = i % 2 != 0 ? End::kStore : End::kTemp;
        d.toFloat = op.toType == kTypReal;
        if (d.end == End::kTemp || Real(op.toType))
            d.kind = Kind::kRealPair;
    } else if ((e >= kTierRealA0First && e <= kTierRealA0Last && op.x.reg == 0) ||
               (e >= kTierRefRealFirst && e <= kTierRefRealLast) ||
               (e >= kTierSlotRealFirst && e <= kTierSlotRealLast)) {
        const int first = e <= kTierRealA0Last    ? kTierRealA0First
                          : e <= kTierRefRealLast ? kTierRefRealFirst
                                                  : kTierSlotRealFirst;
        const int i = e - first;
        d.realCode = static_cast<Zm::uint8_t>(i / 2);
        d.ySlot = i % 2 == 0;
        d.xKind = first == kTierRealA0First    ? kRealA0Register
                  : first == kTierRefRealFirst ? kRealA0Reference
                                               : kRealA0Slot;
        d.end = d.realCode >= kTierRealNe ? End::kBranch : End::kStore;
        if (d.end == End::kStore || jumps)
            d.kind = Kind::kRealA0;
    } else if (e == kTierMoveReal && op.reg == 0) {
        d.kind = Kind::kMoveReal;
    } else if (e >= kTierRealWholeFirst && e <= kTierRealWholeLast) {
        d.first = static_cast<Zm::uint8_t>(kOpAdd + e - kTierRealWholeFirst);
        d.kind = Kind::kRealWhole;
    }
    return d;
}

#ifdef ZM_ST_NATIVE_CODE

Emitter::Label RegionCompiler::RareExit(const TierOp& op)
{
    // Inside the copy of a call made in the region only a hand-over makes the frame record; it
    // goes on at the expression's start, as the handler's failure does.
    if (exitInside_.call && Decode(*exitInside_.call).kind == Kind::kCall)
        return Exit(op.restartOp ? op.restartOp : &op, true);
    return Exit(&op, false);
}

namespace {

bool IsRealKind(Kind kind)
{
    return kind == Kind::kRealTyped || kind == Kind::kRealPair || kind == Kind::kCopyFloat ||
           kind == Kind::kRealChain || kind == Kind::kRealWhole;
}

} // namespace

bool RegionCompiler::Forwards(const Place& at, const Place& before) const
{
    if (!learnt_ || function_ || at.copy || before.copy || !before.op || at.op == head_ ||
        !IsRealKind(Decode(*at.op).kind) || !IsRealKind(Decode(*before.op).kind))
        return false;
    const auto found = into_.find(at);
    return found != into_.end() && found->second.size() == 1 && found->second[0] == before;
}

void RegionCompiler::Unforward(Zm::int32_t slot)
{
    forwarded_.erase(std::remove_if(forwarded_.begin(), forwarded_.end(),
                                    [slot](const Forwarded& f) { return f.slot == slot; }),
                     forwarded_.end());
}

// The double in xmm reg, just stored into the slot, copied into the next of xmm10 to xmm15.
void RegionCompiler::Forward(Zm::int32_t slot, int reg, bool rounded)
{
    Unforward(slot);
    if (!learnt_)
        return;
    const int into = 10 + nextForward_++ % 6;
    forwarded_.erase(std::remove_if(forwarded_.begin(), forwarded_.end(),
                                    [into](const Forwarded& f) { return f.reg == into; }),
                     forwarded_.end());
    e_.Movapd(into, reg);
    forwarded_.push_back({slot, into, rounded});
}

const RegionCompiler::Forwarded* RegionCompiler::ForwardedOf(Zm::int32_t slot) const
{
    for (const Forwarded& f : forwarded_)
        if (f.slot == slot)
            return &f;
    return nullptr;
}

// xmm x the operand of the kind in the slot, as the typed steps read it: an LREAL's double, a
// REAL's rounded to a float (beyond the type's range to rare), a whole number's double.
void RegionCompiler::ReadReal(int x, Zm::uint8_t kind, Zm::int32_t slot, Emitter::Label rare)
{
    const Forwarded* f = ForwardedOf(slot);
    if (f && (kind == kTierRealKindDouble || (kind == kTierRealKindFloat && f->rounded))) {
        e_.Movapd(x, f->reg);
        return;
    }
    if (kind == kTierRealKindDouble) {
        e_.LoadDouble(x, kBase, Slot(slot));
    } else if (kind == kTierRealKindWhole) {
        // The conversion writes the low half alone: zeroed first, x waits for nothing before.
        e_.Load64(kRax, kBase, Slot(slot));
        e_.Xorpd(x);
        e_.Cvtsi2sd(x, kRax);
    } else {
        e_.LoadDouble(x, kBase, Slot(slot));
        RoundToFloat(x, x, kRealMax, rare);
    }
}

// xmm to the double in xmm from rounded to a float, where its magnitude is within most; beyond
// it, or NaN, to rare. Uses rax and rcx.
void RegionCompiler::RoundToFloat(int to, int from, double most, Emitter::Label rare)
{
    e_.MovqFromXmm(kRax, from);
    e_.Add(true, kRax, kRax);
    e_.MovImm64(kRcx, MagnitudeBits(most));
    e_.Cmp(true, kRax, kRcx);
    e_.Jcc(kAbove, rare);
    if (to != from)
        e_.Xorpd(to);
    e_.Cvtsd2ss(to, from);
    e_.Cvtss2sd(to, to);
}

// A jump to fail where the double in xmm x is 0 (either sign). Uses rax.
void RegionCompiler::FailOnZero(int x, Emitter::Label fail)
{
    e_.MovqFromXmm(kRax, x);
    e_.Add(true, kRax, kRax);
    e_.Jcc(kEqual, fail);
}

// The value in xmm value as the real steps' stores leave it: A0 with its type, then the variable (a
// REAL's rounded, beyond its range to rare before anything is written) and its mark.
void RegionCompiler::StoreReal(const TierOp& op, int value, bool toFloat, Emitter::Label rare)
{
    int stored = value;
    if (toFloat) {
        RoundToFloat(4, value, kRealMax, rare);
        stored = 4;
    }
    if (Keep(kPartA0))
        e_.Movapd(kA0, value);
    if (Keep(kPartType))
        e_.MovImm64(kA0Type, op.resultType);
    e_.StoreDouble(kBase, Slot(op.to), stored);
    e_.StoreByteImm(kDirty, op.to, 1);
    Forward(op.to, stored, toFloat);
}

// eax the whole step of the code on the slots' low 32 bits, as a real expression's whole steps
// compute it: DIV and MOD by 0 to fail, by -1 the quotient negated (INT32_MIN's its own) and
// the remainder 0. Uses rcx and rdx.
void RegionCompiler::WholeStep(Zm::uint8_t code, Zm::int32_t x, Zm::int32_t y, Emitter::Label fail)
{
    e_.Load32(kRax, kBase, Slot(x));
    e_.Load32(kRcx, kBase, Slot(y));
    if (code == kOpAdd) {
        e_.Add(false, kRax, kRcx);
    } else if (code == kOpSub) {
        e_.Sub(false, kRax, kRcx);
    } else if (code == kOpMul) {
        e_.Imul(false, kRax, kRcx);
    } else {
        const Emitter::Label minusOne = e_.NewLabel();
        const Emitter::Label done = e_.NewLabel();
        e_.Test(false, kRcx, kRcx);
        e_.Jcc(kEqual, fail);
        e_.CmpImm(false, kRcx, -1);
        e_.Jcc(kEqual, minusOne);
        e_.Cdq();
        e_.Idiv(kRcx);
        if (code == kOpMod)
            e_.Mov(false, kRax, kRdx);
        e_.Jmp(done);
        e_.Bind(minusOne);
        if (code == kOpDiv)
            e_.Neg(kRax);
        else
            e_.Xor(false, kRax, kRax);
        e_.Bind(done);
    }
}

void RegionCompiler::EmitRealTyped(const TierOp& op, const Decoded& d)
{
    const Emitter::Label rare = RareExit(op);
    ReadReal(0, d.xKind, op.x.slot, rare);
    ReadReal(1, d.yKind, op.y.slot, rare);
    if (d.end == End::kBranch) {
        CompareDoubles(d.realCode - kTierRealNe);
        e_.Mov(false, kRax, kRcx);
        A0Whole(op.resultType);
        Flag(kRax);
        e_.Test(false, kRax, kRax);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
        return;
    }
    if (d.realCode == kTierRealDiv)
        FailOnZero(1, rare);
    e_.SseArithmetic(kSseOf[d.realCode], 0, 1);
    if (d.end == End::kTemp) {
        e_.StoreDouble(kBase, Slot(op.dst), 0);
        Forward(op.dst, 0, false);
        Goto(&op + 1);
        return;
    }
    StoreReal(op, 0, d.toFloat, rare);
    BranchAlwaysOr(op);
}

void RegionCompiler::EmitRealPair(const TierOp& op, const Decoded& d)
{
    // Every operand read and every divisor tested before anything is written: xmm0 the first
    // step's value, xmm2 the second's other operand, xmm3 the second's value.
    const Emitter::Label rare = RareExit(op);
    const TierSecond& s = op.secondStep;
    ReadReal(0, d.xKind, op.x.slot, rare);
    ReadReal(1, d.yKind, op.y.slot, rare);
    ReadReal(2, TierRealKindOf(s.xType), s.x, rare);
    if (d.realCode == kTierRealDiv)
        FailOnZero(1, rare);
    e_.SseArithmetic(kSseOf[d.realCode], 0, 1);
    // Of each chain: the operator, and whether the first's value is its x.
    static constexpr std::uint8_t kChainOp[] = {0x58, 0x59, 0x5C, 0x5C, 0x5E, 0x5E};
    static constexpr bool kFirstIsX[] = {true, true, true, false, true, false};
    if (d.second == kTierRealChainDivX)
        FailOnZero(2, rare);
    if (d.second == kTierRealChainDivY)
        FailOnZero(0, rare);
    const bool firstIsX = kFirstIsX[d.second];
    e_.Movapd(3, firstIsX ? 0 : 2);
    e_.SseArithmetic(kChainOp[d.second], 3, firstIsX ? 2 : 0);
    if (d.end == End::kTemp) {
        e_.StoreDouble(kBase, Slot(op.dst), 0);
        e_.StoreDouble(kBase, Slot(s.dst), 3);
        Forward(op.dst, 0, false);
        Forward(s.dst, 3, false);
        Goto(&op + 1);
        return;
    }
    StoreReal(op, 3, d.toFloat, rare);
    e_.StoreDouble(kBase, Slot(op.dst), 0);
    Forward(op.dst, 0, false);
    BranchAlwaysOr(op);
}

void RegionCompiler::EmitCopyFloat(const TierOp& op, const Decoded& d)
{
    // Within the float just below the greatest one rounding gives both what is read and what
    // is stored (TierFloatTwice).
    e_.LoadDouble(0, kBase, Slot(op.x.slot));
    RoundToFloat(0, 0, kRealOnceMax, RareExit(op));
    e_.StoreDouble(kBase, Slot(op.to), 0);
    e_.StoreByteImm(kDirty, op.to, 1);
    Forward(op.to, 0, true);
    if (d.quiet) {
        Goto(&op + 1);
        return;
    }
    if (Keep(kPartA0))
        e_.Movapd(kA0, 0);
    if (Keep(kPartType))
        e_.MovImm64(kA0Type, kTypReal);
    BranchAlwaysOr(op);
}

void RegionCompiler::EmitRealChain(const TierOp& op, const Decoded& d)
{
    const Emitter::Label rare = RareExit(op);
    if (d.whole) {
        WholeStep(d.first, op.x.slot, op.y.slot, rare);
        e_.Movsxd(kRax);
        e_.Xorpd(0);
        e_.Cvtsi2sd(0, kRax);
    } else {
        ReadReal(0, d.xKind, op.x.slot, rare);
    }
    // The chain's value in xmm0, each link's operand in xmm1.
    const int links = LinkCount(op);
    for (int i = 0; i < links; ++i) {
        const TierRealLink& link = op.links[i];
        ReadReal(1, link.kind, link.slot, rare);
        switch (link.op) {
        case kTierLinkAdd:
            e_.SseArithmetic(0x58, 0, 1);
            break;
        case kTierLinkSub:
            e_.SseArithmetic(0x5C, 0, 1);
            break;
        case kTierLinkMul:
            e_.SseArithmetic(0x59, 0, 1);
            break;
        case kTierLinkDiv:
            FailOnZero(1, rare);
            e_.SseArithmetic(0x5E, 0, 1);
            break;
        case kTierLinkSubFrom:
        case kTierLinkDivFrom:
            if (link.op == kTierLinkDivFrom)
                FailOnZero(0, rare);
            e_.SseArithmetic(link.op == kTierLinkSubFrom ? 0x5C : 0x5E, 1, 0);
            e_.Movapd(0, 1);
            break;
        default:
            broken = true;
            break;
        }
    }
    StoreReal(op, 0, d.toFloat, rare);
    BranchAlwaysOr(op);
}

// As the tier's handler: the first operand from A0, the variable or the one its reference names
// (naming nothing leaves before anything is written), the other an LREAL's double or the literal;
// a divisor of 0 leaves too.
void RegionCompiler::EmitRealA0(const TierOp& op, const Decoded& d)
{
    // The handler hands over at the operation itself, also inside a call's copy.
    const Emitter::Label rare = Exit(&op, true);
    if (d.xKind == kRealA0Register) {
        e_.Movapd(0, kA0);
    } else if (d.xKind == kRealA0Slot) {
        e_.LoadDouble(0, kBase, Slot(op.x.slot));
    } else {
        ReferencedPlace(op);
        e_.ShiftImm64(Emitter::kShl, kRcx, 3);
        e_.Add(true, kRcx, kRdi);
        e_.LoadDouble(0, kRcx, 0);
    }
    if (d.ySlot) {
        e_.LoadDouble(1, kBase, Slot(op.y.slot));
    } else {
        e_.MovImm64(kRax, SlotOfDouble(op.y.number.value));
        e_.MovqToXmm(1, kRax);
    }
    if (d.end == End::kBranch) {
        CompareDoubles(d.realCode - kTierRealNe);
        e_.Mov(false, kRax, kRcx);
        A0Whole(kTypBool);
        Flag(kRax);
        e_.Test(false, kRax, kRax);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
        return;
    }
    if (d.realCode == kTierRealDiv)
        FailOnZero(1, rare);
    e_.SseArithmetic(kSseOf[d.realCode], 0, 1);
    if (Keep(kPartA0))
        e_.Movapd(kA0, 0);
    if (Keep(kPartType))
        e_.MovImm64(kA0Type, kTypLReal);
    if (op.to >= 0) {
        e_.StoreDouble(kBase, Slot(op.to), 0);
        e_.StoreByteImm(kDirty, op.to, 1);
    }
    Goto(&op + 1);
}

void RegionCompiler::EmitReal(const TierOp& op, const Decoded& d)
{
    switch (d.kind) {
    case Kind::kRealA0:
        EmitRealA0(op, d);
        break;
    case Kind::kMoveReal:
        if (Keep(kPartA0))
            e_.LoadDouble(kA0, kBase, Slot(op.x.slot));
        if (Keep(kPartType))
            e_.MovImm64(kA0Type, kTypLReal);
        Goto(&op + 1);
        break;
    case Kind::kRealTyped:
        EmitRealTyped(op, d);
        break;
    case Kind::kRealPair:
        EmitRealPair(op, d);
        break;
    case Kind::kCopyFloat:
        EmitCopyFloat(op, d);
        break;
    case Kind::kRealChain:
        EmitRealChain(op, d);
        break;
    case Kind::kRealWhole:
        WholeStep(d.first, op.x.slot, op.y.slot, RareExit(op));
        e_.Movsxd(kRax);
        e_.Store64(kBase, Slot(op.dst), kRax);
        Unforward(op.dst);
        Goto(&op + 1);
        break;
    default:
        Goto(&op);
        break;
    }
}

#endif

} // namespace native

} // namespace zm_st_interpretator
