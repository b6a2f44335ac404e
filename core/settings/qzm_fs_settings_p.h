#pragma once

// Value helpers the FBD records' sources share: buffers made to a count, and the records' value
// equality.

#include "zm_common/qzm_data.h"

namespace Zm::fs_detail {

// A text value of the dimension with count + 1 zero units.
CZMData MakeText(CZMDataDimension dimension, Zm::uint32_t count);
// A USINT byte array of count zero bytes.
CZMData MakeArray(Zm::uint32_t count);
// Equality of a register's or pin's value: scalars by dimension and number, arrays by dimension
// and bytes, typed slots by dimension, texts by their units alone.
bool ValuesEqual(const CZMData& a, const CZMData& b);

} // namespace Zm::fs_detail
