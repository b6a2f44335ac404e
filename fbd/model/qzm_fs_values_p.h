#pragma once

// Scalar helpers the pins and registers share.

#include "zm_common/values/qzm_data.h"
#include "zm_common/process/zm_assert.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zm_fs {

// Bytes of the scalar of a dimension: BIT and the 8-bit kinds 1, the others their width.
inline std::size_t ScalarWidth(CZMDataDimension dimension)
{
    switch (dimension) {
    case dtBIT:
    case dtBOOL:
    case dtSINT:
    case dtUSINT:
        return 1;
    case dtINT:
    case dtUINT:
        return 2;
    case dtDINT:
    case dtUDINT:
    case dtREAL:
        return 4;
    default:
        return 8;
    }
}

// Copies the part of source's scalar that the dimension uses; BIT only bit 0.
inline void CopyScalarBits(CZMData& target, const CZMData& source, CZMDataDimension dimension)
{
    ZM_ASSERT(isNumericDimension(dimension));
    if (dimension == dtBIT) {
        target.data.bytes[0] =
            Zm::uint8_t((target.data.bytes[0] & ~1u) | (source.data.bytes[0] & 1u));
        return;
    }
    std::memcpy(target.data.bytes, source.data.bytes, ScalarWidth(dimension));
}

// Truncation toward zero into an integer type, saturated at its limits; NaN gives 0.
template <class I> I Truncated(double x)
{
    if (std::isnan(x))
        return 0;
    if (x <= double(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    if (x >= double(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return I(x);
}

// Whether a real truncated toward zero lies within the integer type I: false for a NaN, an
// infinity and a number beyond I's range, which I cannot hold as a number of its own.
template <class I> bool HoldsTruncated(double x)
{
    if (!std::isfinite(x))
        return false;
    const double t = std::trunc(x);
    return t >= double(std::numeric_limits<I>::min()) &&
           t < std::ldexp(1.0, std::numeric_limits<I>::digits);
}

// f called with a value of the integer type of an integer dimension (SINT to ULINT); true for any
// other dimension: every number fits BIT, BOOL, REAL and LREAL, whose conversions are the truth of
// the number and the float range's clamp.
template <class F> bool OfIntegerDimension(CZMDataDimension dimension, F f)
{
    switch (dimension) {
    case dtSINT:
        return f(Zm::int8_t{});
    case dtUSINT:
        return f(Zm::uint8_t{});
    case dtINT:
        return f(Zm::int16_t{});
    case dtUINT:
        return f(Zm::uint16_t{});
    case dtDINT:
        return f(Zm::int32_t{});
    case dtUDINT:
        return f(Zm::uint32_t{});
    case dtLINT:
        return f(Zm::int64_t{});
    case dtULINT:
        return f(Zm::uint64_t{});
    default:
        return true;
    }
}

// Whether an integer dimension holds the real truncated toward zero.
inline bool DimensionHoldsReal(CZMDataDimension dimension, double x)
{
    return OfIntegerDimension(dimension, [x](auto i) { return HoldsTruncated<decltype(i)>(x); });
}

// Whether an integer dimension holds the scalar's number: a real as above, an integer within the
// range.
inline bool DimensionHolds(CZMDataDimension dimension, const CZMData& value)
{
    if (value.dimension == dtREAL || value.dimension == dtLREAL)
        return DimensionHoldsReal(dimension, value.to_double());
    if (!isNumericDimension(value.dimension))
        return true;
    return OfIntegerDimension(dimension, [&value](auto i) {
        using I = decltype(i);
        const auto max = Zm::uint64_t(std::numeric_limits<I>::max());
        if (value.dimension == dtULINT)
            return value.to_ulonglong() <= max;
        const Zm::int64_t n = value.to_int64();
        return n >= Zm::int64_t(std::numeric_limits<I>::min()) && (n < 0 || Zm::uint64_t(n) <= max);
    });
}

} // namespace zm_fs
