#pragma once

// Included into zm_st_intrpr_tier_run.cpp before RunTier: the values its handlers read and store,
// as the execution form converts and hands them (a BOOL, a store converted, an operator
// computed, an argument taken, a real operand, an all-UDINT step).

#include "zm_st_intrpr/zm_st_intrpr_tier.h"

namespace zm_st_interpretator {

namespace code {

namespace {

// A BOOL's double as a conversion of its whole number rather than a choice between two
// constants, which the compiler lays out as a branch on the condition: data-dependent tests
// (a CRC's low bit) would mispredict it half the time.
ZM_ST_INLINE double TierBool(bool holds)
{
    return static_cast<double>(static_cast<Zm::int32_t>(holds));
}

// A value stored into a slot of an integer type as the execution form stores it into its
// variable: as it is when it was read from, or computed into, that type, otherwise converted.
ZM_ST_INLINE Zm::int64_t TierConverted(Zm::uint8_t type, double value, char valueType,
                                       bool converted)
{
    if (IsTierReal(type))
        return SlotOfDouble(type == kTypLReal ? value : TierFloat(value));
    if (converted && static_cast<char>(type) == valueType)
        return static_cast<Zm::int64_t>(value);
    return static_cast<Zm::int64_t>(ConvertedValue(value, static_cast<char>(type)));
}

// A two-operand operator as the execution form computes it, the common groups first.
ZM_ST_INLINE Zm::uint32_t TierOperate(Zm::uint8_t code, const TypedValue& a, const TypedValue& b,
                                      TypedValue& result)
{
    if (code >= kOpAdd && code <= kOpMod)
        return operators::Arithmetic(code, a, b, result);
    if (code >= kOpNe && code <= kOpLe)
        return operators::Compare(code, a, b, result);
    return operators::Binary(code, a, b, result);
}

// A whole number of an integer type as the call's argument of the given type takes it: what
// converting the double it would have been pushed as gives.
ZM_ST_INLINE Zm::int64_t TierArgument(Zm::int64_t value, Zm::uint8_t type)
{
    if (type == kTypDInt)
        return static_cast<Zm::int32_t>(value);
    const double converted = ConvertedValue(static_cast<double>(value), static_cast<char>(type));
    return IsTierReal(type) ? SlotOfDouble(converted) : static_cast<Zm::int64_t>(converted);
}

// An operand of a real step as a double, as TierFetch reads it: a slot of the frame, which for
// a temporary or a literal holds its double as an LREAL's does.
ZM_ST_INLINE double TierRealSlot(Zm::uint8_t type, Zm::int64_t slot)
{
    if (type == kTypLReal)
        return DoubleOfSlot(slot);
    if (type == kTypReal)
        return TierFloat(DoubleOfSlot(slot));
    return static_cast<double>(slot);
}

ZM_ST_INLINE double TierRealOperand(const TierSource& source, const Zm::int64_t* base)
{
    return TierRealSlot(source.type, base[source.slot]);
}

// A step of an all-UDINT pair on whole numbers of 0 to 2^32 - 1, a shift's count of 0 to 31:
// what WholeOperation gives on them, without the wraps and count checks they need not.
template <Zm::uint8_t Step> ZM_ST_INLINE Zm::int64_t UnsignedStep(Zm::int64_t a, Zm::int64_t b)
{
    if constexpr (Step == kOpBAnd)
        return a & b;
    else if constexpr (Step == kOpBXor)
        return a ^ b;
    else if constexpr (Step == kOpShl)
        return static_cast<Zm::uint32_t>(static_cast<Zm::uint32_t>(a) << b);
    else if constexpr (Step == kOpShr)
        return a >> b;
    else
        return static_cast<Zm::uint32_t>(a + b);
}

} // namespace

} // namespace code

} // namespace zm_st_interpretator
