#pragma once

// Reading a value that the engineer types for the simulation (a hand-set value of the debug
// table, the compared value of a breakpoint condition) into a data dimension. A text that is no
// number of the coding, or a number outside the dimension's range, is refused rather than cut to
// the dimension's width: decimal integers must lie in the dimension's range, hexadecimal and
// binary texts must fit its width as bit patterns, REAL values the float range; TRUE and FALSE
// read as 1 and 0, BIT and BOOL take only 0 and 1 besides. REAL and LREAL texts are decimal in
// every coding.
//
// Thread: any. Errors: a refused text answers false; ValueTextRefusal says why.

#include "zm_common/values/qzm_data.h"

#include <QString>

namespace zm_fbd_simulation {

// Whether the text (trimmed, any case) is a value of the dimension in the coding.
bool ValueTextFits(const QString& text, CZMDataDimension dimension, CZMDataCoding coding);
// Reads the text into value (which takes the dimension); false, with value unchanged, when the
// text does not fit.
bool ParseValueText(const QString& text, CZMDataDimension dimension, CZMDataCoding coding,
                    CZMData& value);
// Why the text is not a value of the dimension in the coding, as shown to the engineer ("200 is
// outside the range -128 to 127", "12abc is not a number"); empty when it is one.
QString ValueTextRefusal(const QString& text, CZMDataDimension dimension, CZMDataCoding coding);
// Whether a number fits the dimension's range (integers: after truncation toward zero).
bool NumberFits(double number, CZMDataDimension dimension);

} // namespace zm_fbd_simulation
