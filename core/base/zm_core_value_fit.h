#pragma once

// Whether a number can be stored into a value of a given type as that number, for whoever hands
// a number on from elsewhere: another station's write over R5, a link that feeds a driver's tag or
// a variable, a device's reading. Stored by the number-to-value rule (zm_values::StoreNumber), a
// number the type cannot hold would become another one (70000 into a UINT as 4464, -1 as 65535,
// no number as 0) that looks current and reaches screens, programs and devices as if it were it.
// Thread: any. Errors: none.

#include "zm_common/qzm_data.h"

#include <QString>

namespace zm_value_fit {

// Why value cannot be stored into a value of own's type (a scalar of its dimension) as it is,
// such as "70000 is outside the range of its type UINT"; empty when it can. A fraction is cut
// toward zero for an integer kind, as an operator's entry is; a REAL holds the finite floats;
// not a number and the infinities fit no type, unless floats is HoldNonFinite and own is a REAL
// or an LREAL (a variable's float holds them as they are; a device's register may not); a type
// without numbers (a text) holds none.
enum class Floats
{
    RefuseNonFinite,
    HoldNonFinite
};
QString Refusal(const CZMData& own, double value, Floats floats = Floats::RefuseNonFinite);

// Why a value that holds no number (a text, a byte buffer: CZMData's buffer kinds) is no number
// for a numeric type; empty when it holds one.
QString NoNumberRefusal(const CZMData& far);

} // namespace zm_value_fit
