#pragma once

// Real steps typed at load: each operand's kind (the double of an LREAL, a temporary or a literal;
// a REAL's value, rounded as a REAL reads; a whole number) and the type stored into are known
// once the tier is laid out, so that a step of the common ends reads and stores without asking
// its operands' and its store's types at every pass. Each handler is one entry of the tables
// below: a computation (ADD to DIV into the temporary or stored into an LREAL or a REAL, a
// comparison with the conditional jump) for each kind of x and each kind of y.

#include "zm_st_intrpr/zm_st_intrpr_tier.h"

namespace zm_st_interpretator {

namespace code {

// How a real step's operand slot is read, in the handlers' order (TierRealSlot's cases).
enum TierRealKind
{
    kTierRealKindDouble,
    kTierRealKindFloat,
    kTierRealKindWhole,
    kTierRealKinds
};

inline constexpr TierRealKind TierRealKindOf(Zm::uint8_t type)
{
    return type == kTypLReal  ? kTierRealKindDouble
           : type == kTypReal ? kTierRealKindFloat
                              : kTierRealKindWhole;
}

// The typed ends of an arithmetic step, in its handlers' order.
enum TierRealTypedEnd
{
    kTierRealTypedTemp,
    kTierRealTypedStoreLReal,
    kTierRealTypedStoreReal,
    kTierRealTypedEnds
};

inline constexpr int kTierRealTypedPairs = kTierRealKinds * kTierRealKinds;
// The comparisons' handlers (with their conditional jump) follow the arithmetic ones.
inline constexpr int kTierRealTypedCompareFirst =
    kTierRealTypedFirst + (kTierRealDiv + 1) * kTierRealTypedPairs * kTierRealTypedEnds;
static_assert(kTierRealTypedCompareFirst + (kTierRealLe - kTierRealNe + 1) * kTierRealTypedPairs -
                      1 ==
                  kTierRealTypedLast,
              "a typed handler for each code, operands' kinds and end");

inline constexpr int TierRealTypedHandler(TierRealCode code, TierRealKind x, TierRealKind y,
                                          TierRealTypedEnd end)
{
    const int pair = x * kTierRealKinds + y;
    return code <= kTierRealDiv
               ? kTierRealTypedFirst + (code * kTierRealTypedPairs + pair) * kTierRealTypedEnds +
                     end
               : kTierRealTypedCompareFirst + (code - kTierRealNe) * kTierRealTypedPairs + pair;
}

} // namespace code

} // namespace zm_st_interpretator

// An operand's value from its slot s, by its kind's letter: D, F or W.
#define ZM_ST_TIER_READ_D(s) DoubleOfSlot(s)
#define ZM_ST_TIER_READ_F(s) TierFloat(DoubleOfSlot(s))
#define ZM_ST_TIER_READ_W(s) static_cast<double>(s)

// The operands' kinds in TierRealTypedHandler's order, each as EACH(..., x's letter, y's
// letter).
#define ZM_ST_TIER_REAL_KIND_PAIRS(EACH, ...)                                                      \
    EACH(__VA_ARGS__, D, D)                                                                        \
    EACH(__VA_ARGS__, D, F)                                                                        \
    EACH(__VA_ARGS__, D, W)                                                                        \
    EACH(__VA_ARGS__, F, D)                                                                        \
    EACH(__VA_ARGS__, F, F)                                                                        \
    EACH(__VA_ARGS__, F, W)                                                                        \
    EACH(__VA_ARGS__, W, D)                                                                        \
    EACH(__VA_ARGS__, W, F)                                                                        \
    EACH(__VA_ARGS__, W, W)
// ADD to DIV as F(name, operator, divides), then NE to LE as G(name, operator).
#define ZM_ST_TIER_REAL_TYPED_ARITHMETIC(F)                                                        \
    ZM_ST_TIER_REAL_KIND_PAIRS(F, add, +, false)                                                   \
    ZM_ST_TIER_REAL_KIND_PAIRS(F, sub, -, false)                                                   \
    ZM_ST_TIER_REAL_KIND_PAIRS(F, mul, *, false)                                                   \
    ZM_ST_TIER_REAL_KIND_PAIRS(F, div, /, true)
#define ZM_ST_TIER_REAL_TYPED_COMPARISONS(G)                                                       \
    ZM_ST_TIER_REAL_KIND_PAIRS(G, ne, !=)                                                          \
    ZM_ST_TIER_REAL_KIND_PAIRS(G, eq, ==)                                                          \
    ZM_ST_TIER_REAL_KIND_PAIRS(G, gt, >)                                                           \
    ZM_ST_TIER_REAL_KIND_PAIRS(G, ge, >=)                                                          \
    ZM_ST_TIER_REAL_KIND_PAIRS(G, lt, <)                                                           \
    ZM_ST_TIER_REAL_KIND_PAIRS(G, le, <=)
#define ZM_ST_TIER_REAL_TYPED_ARITHMETIC_LABEL(name, op, divides, xk, yk)                          \
    &&realTyped_##name##_##xk##yk##_temp, &&realTyped_##name##_##xk##yk##_storeL,                  \
        &&realTyped_##name##_##xk##yk##_storeF,
#define ZM_ST_TIER_REAL_TYPED_COMPARE_LABEL(name, op, xk, yk)                                      \
    &&realTyped_##name##_##xk##yk##_branch,
#define ZM_ST_TIER_REAL_TYPED_LABELS                                                               \
    ZM_ST_TIER_REAL_TYPED_ARITHMETIC(ZM_ST_TIER_REAL_TYPED_ARITHMETIC_LABEL)                       \
    ZM_ST_TIER_REAL_TYPED_COMPARISONS(ZM_ST_TIER_REAL_TYPED_COMPARE_LABEL)
