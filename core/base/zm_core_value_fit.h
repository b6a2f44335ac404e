#pragma once

// Whether a number can be stored into a value of a given type as that number, for whoever hands
// a number on from elsewhere: another station's write over R5, a link that feeds a driver's tag or
// a variable, a device's reading. Stored by the number-to-value rule (zm_values::StoreNumber), a
// number the type cannot hold would become another one (70000 into a UINT as 4464, -1 as 65535,
// no number as 0) that looks current and reaches screens, programs and devices as if it were it.
// Thread: any. Errors: none.

#include "core/base/zm_core_value_number.h"
#include "zm_common/values/qzm_data.h"

#include <QString>

namespace zm_value_fit {

// Who takes the number: a value written as it is given (a device's register, a driver's tag fed
// by a link), a number written from outside the cycle (another station's write over R5, the
// operator's), or a variable fed by a link, whose REAL or LREAL holds NaN and the infinities as
// they are and whose BOOL or BIT takes any number as its truth.
enum class Taker
{
    Written,
    // As Written, and answered as held: a fraction is refused for an integer kind (cut, 12.7
    // became 12 and -0.9 became 0, answered as written), and a REAL, which takes the nearest
    // float, refuses a nonzero number it would hold as 0 (1e-46).
    Outside,
    LinkedVariable
};

// Why value cannot be stored into a value of own's type (a scalar of its dimension) as it is,
// such as "70000 is outside the range of its type UINT"; empty when it can. A fraction is cut
// toward zero for an integer kind, but for a number written from outside; a written BOOL or BIT
// holds exactly 0 and 1; a REAL holds the finite floats; not a number and the infinities fit no
// type, unless a linked variable's REAL or LREAL takes them; a type without numbers (a text) holds
// none.
QString Refusal(const CZMData& own, double value, Taker taker = Taker::Written);
// The same for a number as a value holds it: a whole one fits an integer kind exactly by its
// ends (the highest LINT 2^63 - 1 fits LINT, 2^63 fits only ULINT) and is written out in all its
// digits; written, it fits a REAL or LREAL only where that holds it exactly (2^53 + 1 fits no
// LREAL), while a linked variable's REAL or LREAL takes the nearest.
QString Refusal(const CZMData& own, const zm_values::Number& value, Taker taker = Taker::Written);

// Why a value that holds no number (a text, a byte buffer: CZMData's buffer kinds) is no number
// for a numeric type; empty when it holds one.
QString NoNumberRefusal(const CZMData& far);

} // namespace zm_value_fit
