// Stores whose value the variable's type already holds as it is, by the range of the operator
// that gives it (WidenTierBoundedStores).

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <algorithm>
#include <cstdint>

namespace zm_st_interpretator {

namespace code {

namespace {

// The whole numbers from low to high; none where empty is set.
struct WholeSpan
{
    Zm::int64_t low = 0;
    Zm::int64_t high = 0;
    bool known = false;
};

constexpr WholeSpan kNoSpan{};
constexpr WholeSpan kTruthSpan{0, 1, true};
constexpr WholeSpan kDIntSpan{INT32_MIN, INT32_MAX, true};
constexpr WholeSpan kUDIntSpan{0, UINT32_MAX, true};

// What WrapWhole leaves of any value for type: the type's own numbers for SINT to DINT, the
// low 32 bits read unsigned for any other.
WholeSpan WrappedSpan(Zm::uint8_t type)
{
    switch (type) {
    case kTypSInt:
        return {INT8_MIN, INT8_MAX, true};
    case kTypUSInt:
        return {0, UINT8_MAX, true};
    case kTypInt:
        return {INT16_MIN, INT16_MAX, true};
    case kTypUInt:
        return {0, UINT16_MAX, true};
    case kTypDInt:
        return kDIntSpan;
    default:
        return kUDIntSpan;
    }
}

// The values that a variable of type holds as they are (WholeOfType gives them back), for BOOL
// and SINT to UDINT.
WholeSpan HeldSpan(Zm::uint8_t type)
{
    if (type == kTypBool)
        return kTruthSpan;
    if (type == kTypUDInt)
        return kUDIntSpan;
    if (type < kTypSInt || type > kTypDInt)
        return kNoSpan;
    return WrappedSpan(type);
}

// The values an operator of IsWholeCode can give, as WholeOperation computes it on a of aType
// into type: the comparisons and the boolean operators 0 or 1, the bit operators what their
// wrap into type leaves, SHR no more than its wrapped x; none known for the others.
WholeSpan OperatorSpan(Zm::uint8_t code, Zm::uint8_t aType, Zm::uint8_t type)
{
    if ((code >= kOpNe && code <= kOpLe) || (code >= kOpOr && code <= kOpAnd))
        return kTruthSpan;
    if (code >= kOpBOr && code <= kOpBAnd)
        return WrappedSpan(type);
    if (code == kOpShr)
        return aType == kTypUDInt || (aType >= kTypSInt && aType <= kTypDInt) ? WrappedSpan(aType)
                                                                              : kDIntSpan;
    return kNoSpan;
}

// The operator of a WholeCodeIndex.
Zm::uint8_t WholeCodeOfIndex(int index)
{
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<Zm::uint8_t>(code);
        if (IsWholeCode(c) && WholeCodeIndex(c) == index)
            return c;
    }
    return 0;
}

bool Within(const WholeSpan& inner, const WholeSpan& outer)
{
    return inner.known && outer.known && inner.low >= outer.low && inner.high <= outer.high;
}

// A bit operator's value from what is known of its operands: for BAND no more than an operand
// known to be from 0 up, for BOR and BXOR below the power of two above the larger where both
// are; what the wrap into type leaves where that wrap could change it.
WholeSpan BitsSpan(Zm::uint8_t code, const WholeSpan& x, const WholeSpan& y, Zm::uint8_t type)
{
    const WholeSpan wrapped = WrappedSpan(type);
    const bool xUp = Within(x, kUDIntSpan);
    const bool yUp = Within(y, kUDIntSpan);
    Zm::int64_t high = 0;
    if (code == kOpBAnd && (xUp || yUp)) {
        high = std::min(xUp ? x.high : y.high, yUp ? y.high : x.high);
    } else if (code != kOpBAnd && xUp && yUp) {
        while (high < std::max(x.high, y.high))
            high = high * 2 + 1;
    } else {
        return wrapped;
    }
    const WholeSpan bits{0, high, true};
    return Within(bits, wrapped) ? bits : wrapped;
}

// A pair's second step (the pair's index among kTierFusedFirstCodes by kTierFusedSecondCodes)
// on x and y, each known or not.
WholeSpan SecondSpan(int pair, const TierSecond& s, const WholeSpan& x, const WholeSpan& y)
{
    const Zm::uint8_t code = kTierFusedSecondCodes[pair % kTierFusedSecondCount];
    if (code >= kOpBOr && code <= kOpBAnd)
        return BitsSpan(code, x, y, s.resultType);
    return OperatorSpan(code, s.xType, s.resultType);
}

// A pair's first step, of a slot and a literal, as an integer step of its operator computes it.
WholeSpan FirstSpan(int pair, const TierOp& t)
{
    const Zm::uint8_t code = kTierFusedFirstCodes[pair / kTierFusedSecondCount];
    const WholeSpan literal{t.y.integer, t.y.integer, true};
    if (code == kOpBAnd)
        return BitsSpan(code, kNoSpan, literal, t.resultType);
    return OperatorSpan(code, t.x.type, t.resultType);
}

// The values a stored integer step, fused pair or choice can store; none known for any other
// operation or end (a rotation, whose A0 takes the variable's type, among them). A pair's x
// is known where it is the first's value, its y where it is a literal.
WholeSpan StoredSpan(const TierOp& t)
{
    const TierSecond& s = t.secondStep;
    const WholeSpan literal{s.literal, s.literal, true};
    const int e = t.entry;
    if (e >= kTierIntegerFirst && e <= kTierIntegerLast) {
        const int at = e - kTierIntegerFirst;
        if (at % kTierIntegerEnds != kTierEndStore)
            return kNoSpan;
        return OperatorSpan(WholeCodeOfIndex(at / kTierIntegerEnds / 4), t.x.type, t.resultType);
    }
    if (e >= kTierIntegerQuietFirst && e <= kTierIntegerQuietLast)
        return OperatorSpan(WholeCodeOfIndex((e - kTierIntegerQuietFirst) / 4), t.x.type,
                            t.resultType);
    // The stores of the plain and chained pairs, each with its second's y a slot or a literal
    // (then of the quiet ones of the chained x): their forms as the pair and that y.
    int form = -1;
    bool chainedX = false;
    if (IsTierFusedStore(e) && e < kTierChainedYFirst) {
        chainedX = e >= kTierChainedXFirst;
        form = (e - (chainedX ? kTierChainedXFirst : kTierFusedFirst)) / 2;
    } else if (e >= kTierChainedXQuietFirst && e <= kTierChainedXQuietLast) {
        chainedX = true;
        form = e - kTierChainedXQuietFirst;
    } else if (e >= kTierCarriedFirst && e <= kTierCarriedLast) {
        form = e - kTierCarriedFirst;
    }
    if (form >= 0) {
        const bool ySlot = form % 2 == 0;
        return SecondSpan(form / 2, s, chainedX ? FirstSpan(form / 2, t) : kNoSpan,
                          ySlot ? kNoSpan : literal);
    }
    if (IsTierFusedStore(e))
        return SecondSpan((e - kTierChainedYFirst) / 2, s, kNoSpan, kNoSpan);
    if (e >= kTierCarriedYFirst && e <= kTierCarriedYLast)
        return SecondSpan(e - kTierCarriedYFirst, s, kNoSpan, kNoSpan);
    if (e >= kTierSlotsPairFirst && e <= kTierSlotsPairLast && (e - kTierSlotsPairFirst) % 2 == 1) {
        const bool ySlot = (e - kTierSlotsPairFirst) / 2 % 2 == 0;
        return SecondSpan((e - kTierSlotsPairFirst) / 4, s, kNoSpan, ySlot ? kNoSpan : literal);
    }
    // A choice stores the value of its pair (of the second's x the first's value) or of the
    // pair's first step alone.
    if (e >= kTierChoiceFirst && e <= kTierChoiceLast && t.secondOp && t.restartOp) {
        const int form = e - kTierChoiceFirst;
        const TierSecond& ps = t.secondOp->secondStep;
        const WholeSpan single = FirstSpan(form / 2, *t.restartOp);
        const WholeSpan y = form % 2 == 0 ? kNoSpan : WholeSpan{ps.literal, ps.literal, true};
        const WholeSpan paired = SecondSpan(form / 2, ps, single, y);
        if (!single.known || !paired.known)
            return kNoSpan;
        return {std::min(single.low, paired.low), std::max(single.high, paired.high), true};
    }
    return kNoSpan;
}

} // namespace

void WidenTierBoundedStores(Tier& tier)
{
    for (TierOp& t : tier.ops) {
        if (t.to < 0 || t.toType == kTypDInt)
            continue;
        // The variable's type gives back each value as it is, and so does a DINT's store.
        const WholeSpan stored = StoredSpan(t);
        if (Within(stored, HeldSpan(t.toType)) && Within(stored, kDIntSpan))
            t.toType = kTypDInt;
    }
}

void WidenTierStores(Tier& tier)
{
    WidenTierMaskedStores(tier);
    WidenTierBoundedStores(tier);
}

} // namespace code

} // namespace zm_st_interpretator
