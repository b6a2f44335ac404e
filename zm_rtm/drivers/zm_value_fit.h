#pragma once

// Whether a number can be stored into a value of a given type as that number, for whoever hands
// a number on to a device from outside the tag's own reads: another station's write over R5, a
// link that feeds a driver's tag. Stored by the number-to-value rule, a number the type cannot
// hold would become another one (70000 into a UINT as 4464, -1 as 65535, no number as 0) that
// reaches the device as if it had been asked for.
// Thread: any. Errors: none.

#include "zm_common/qzm_data.h"

#include <QString>

namespace zm_value_fit {

// Why value cannot be stored into a value of own's type (a scalar of its dimension) as it is,
// such as "70000 is outside the range of its type UINT"; empty when it can. A fraction is cut
// toward zero for an integer kind, as an operator's entry is; a BOOL or a BIT holds exactly 0
// and 1; a REAL holds the finite floats; not a number and the infinities fit no type; a type
// without numbers (a text) holds none.
QString Refusal(const CZMData& own, double value);

} // namespace zm_value_fit
