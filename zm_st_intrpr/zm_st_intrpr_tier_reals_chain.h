#pragma once

// Real chains: a real expression whose steps each take the value of the step before as one
// operand and a variable or literal as the other, `(x0 + x1 + x2 + x3) * 0.25` or `(i MOD 17) *
// 0.25`, stored into an LREAL or a REAL, runs as one operation. Its first step reads its operands
// by their kinds (or is a whole step of two whole operands), and each step behind it is a link:
// the operator, the side the value stands on, the other operand's kind and slot. The handler
// walks the links in a loop of its own with the value in a register, no dispatch between them,
// and the last link stores as the expression's last step would. Each step computes on the
// doubles and reads each operand as the typed real steps read it, so that the value is the one
// the steps would have given, with the store's rounding at the end.

#include "zm_st_intrpr/zm_st_intrpr_tier_reals_typed.h"

namespace zm_st_interpretator {

namespace code {

// How a link takes the chain's value v and its operand o: v + o, v - o, o - v, v * o, v / o,
// o / v; the last link stores v (kTierLinkStore).
enum TierRealLinkOp
{
    kTierLinkAdd,
    kTierLinkSub,
    kTierLinkSubFrom,
    kTierLinkMul,
    kTierLinkDiv,
    kTierLinkDivFrom,
    kTierLinkStore
};

// A link's operator and its operand's kind as the one number its walk jumps on; the store's is
// the last.
inline constexpr Zm::uint8_t TierRealLinkStep(int op, int kind)
{
    return static_cast<Zm::uint8_t>(op * kTierRealKinds + kind);
}

// The chain's handler: its first step's operand x of the kind, or the whole step of the code.
inline constexpr int TierRealChainHandler(TierRealKind kind)
{
    return kTierRealChainFirst + kind;
}
inline constexpr int TierRealChainWholeHandler(Zm::uint8_t code)
{
    return kTierRealChainFirst + kTierRealKinds + (code - kOpAdd);
}
static_assert(TierRealChainWholeHandler(kOpMod) == kTierRealChainLast,
              "a chain's handler for each first operand's kind and whole step");

} // namespace code

} // namespace zm_st_interpretator

#define ZM_ST_TIER_CHAIN_WHOLE_LABEL(name, compute) &&chainWhole_##name,
#define ZM_ST_TIER_REAL_CHAIN_LABELS                                                               \
    &&chainFirst_D, &&chainFirst_F, &&chainFirst_W,                                                \
        ZM_ST_TIER_REAL_WHOLE_ALL(ZM_ST_TIER_CHAIN_WHOLE_LABEL)
