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

} // namespace zm_fs
