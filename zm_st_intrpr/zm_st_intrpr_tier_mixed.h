#pragma once

// Whole-number steps inside a real expression: `d / (k + 1000)`, `(i MOD 17) * 0.25` and
// `r - i MOD 3` keep the whole part on the operands' whole numbers, 32 bits wrapping as the
// operators compute a signed operation, so that the expression around it stays in real steps.
// A step's operands are slots holding whole numbers (a variable of a signed or small type, a
// literal's low 32 bits laid out at load, the temporary of a whole step before it); its
// temporary holds its whole number too, which a real step reads as a DINT.

#include "zm_st_intrpr/zm_st_intrpr_tier.h"

#include <cmath>

namespace zm_st_interpretator {

namespace code {

// ADD to MOD: the operator codes a whole step computes, in its handlers' order. A whole step is
// never an expression's last (a real takes part above it), so it always ends in its temporary.
inline constexpr int TierRealWholeHandler(Zm::uint8_t code)
{
    return kTierRealWholeFirst + (code - kOpAdd);
}
static_assert(TierRealWholeHandler(kOpMod) == kTierRealWholeLast, "a handler for each whole step");

// A double as a REAL holds it, as ConvertDim gives it: one test for the common case of a value
// within the type's range (and not NaN), the float's rounding then all there is to it.
ZM_ST_INLINE double TierFloat(double value)
{
    if (ZM_ST_RARE(!(std::fabs(value) <= kRealMax)))
        return ConvertedValue(value, static_cast<char>(kTypReal));
    return static_cast<double>(static_cast<float>(value));
}

// The float just below the greatest: a value within it rounds to a float within the type's
// range, which converting again leaves as it is. Beyond it a value may round to the greatest
// float, which lies beyond kRealMax and is clamped by the second conversion.
inline constexpr double kRealOnceMax = 0x1.fffffcp+127;
static_assert(kRealOnceMax < kRealMax, "a value within it is rounded, not clamped");

// A REAL read as a REAL and stored into a REAL: TierFloat once into read, twice into stored,
// with one test for the common case, in which both are the one rounding.
ZM_ST_INLINE double TierFloatTwice(double value, double& read)
{
    if (ZM_ST_RARE(!(std::fabs(value) <= kRealOnceMax))) {
        read = TierFloat(value);
        return TierFloat(read);
    }
    read = static_cast<double>(static_cast<float>(value));
    return read;
}

} // namespace code

} // namespace zm_st_interpretator

// The handlers in TierRealWholeHandler's order, each as F(name, the whole number's
// computation from wx and wy, the operands' low 32 bits). DIV and MOD by 0 fail in the
// operators: the execution form computes the expression again.
#define ZM_ST_WHOLE_DIVIDE(op)                                                                     \
    if (wy == 0) {                                                                                 \
        t = t->restartOp;                                                                          \
        goto handOver;                                                                             \
    }                                                                                              \
    const Zm::int32_t whole =                                                                      \
        ZM_ST_RARE(wx == 0x80000000u && wy == 0xFFFFFFFFu)                                         \
            ? (op == kOpDiv ? INT32_MIN : 0)                                                       \
            : (op == kOpDiv ? static_cast<Zm::int32_t>(wx) / static_cast<Zm::int32_t>(wy)          \
                            : static_cast<Zm::int32_t>(wx) % static_cast<Zm::int32_t>(wy));
#define ZM_ST_TIER_REAL_WHOLE_ALL(F)                                                               \
    F(add, const auto whole = static_cast<Zm::int32_t>(wx + wy);)                                  \
    F(sub, const auto whole = static_cast<Zm::int32_t>(wx - wy);)                                  \
    F(mul, const auto whole = static_cast<Zm::int32_t>(wx * wy);)                                  \
    F(div, ZM_ST_WHOLE_DIVIDE(kOpDiv))                                                             \
    F(mod, ZM_ST_WHOLE_DIVIDE(kOpMod))
#define ZM_ST_TIER_REAL_WHOLE_LABEL(name, compute) &&realWhole_##name,
