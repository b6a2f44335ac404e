#pragma once

// Scalar helpers the pins and registers share.

#include "zm_common/qzm_data.h"
#include "zm_common/zm_assert.h"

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

// The same for an integer dimension (SINT to ULINT); every real fits BIT, BOOL, REAL and LREAL,
// whose conversions are the truth of the number and the float range's clamp.
inline bool DimensionHoldsReal(CZMDataDimension dimension, double x)
{
    switch (dimension) {
    case dtSINT:
        return HoldsTruncated<Zm::int8_t>(x);
    case dtUSINT:
        return HoldsTruncated<Zm::uint8_t>(x);
    case dtINT:
        return HoldsTruncated<Zm::int16_t>(x);
    case dtUINT:
        return HoldsTruncated<Zm::uint16_t>(x);
    case dtDINT:
        return HoldsTruncated<Zm::int32_t>(x);
    case dtUDINT:
        return HoldsTruncated<Zm::uint32_t>(x);
    case dtLINT:
        return HoldsTruncated<Zm::int64_t>(x);
    case dtULINT:
        return HoldsTruncated<Zm::uint64_t>(x);
    default:
        return true;
    }
}

// Whether an integer dimension (SINT to ULINT) holds the scalar's number: a real as above, an
// integer within the range. Every number fits BIT, BOOL, REAL and LREAL.
inline bool DimensionHolds(CZMDataDimension dimension, const CZMData& value)
{
    if (value.dimension == dtREAL || value.dimension == dtLREAL)
        return DimensionHoldsReal(dimension, value.to_double());
    if (!isNumericDimension(value.dimension))
        return true;
    Zm::int64_t lo = 0;
    Zm::uint64_t hi = 0;
    switch (dimension) {
    case dtSINT:
        lo = -128, hi = 127;
        break;
    case dtUSINT:
        hi = 255;
        break;
    case dtINT:
        lo = -32768, hi = 32767;
        break;
    case dtUINT:
        hi = 65535;
        break;
    case dtDINT:
        lo = std::numeric_limits<Zm::int32_t>::min(), hi = std::numeric_limits<Zm::int32_t>::max();
        break;
    case dtUDINT:
        hi = std::numeric_limits<Zm::uint32_t>::max();
        break;
    case dtLINT:
        lo = std::numeric_limits<Zm::int64_t>::min(), hi = std::numeric_limits<Zm::int64_t>::max();
        break;
    case dtULINT:
        hi = std::numeric_limits<Zm::uint64_t>::max();
        break;
    default:
        return true;
    }
    if (value.dimension == dtULINT)
        return value.to_ulonglong() <= hi;
    const Zm::int64_t n = value.to_int64();
    return n >= lo && (n < 0 || Zm::uint64_t(n) <= hi);
}

} // namespace zm_fs
