#pragma once

// The text of a floating number wherever the engineer reads one back: the general form with the
// fewest significant digits (six at least) that read back as the value, with a point whatever the
// locale, so 0.1 shows as 0.1 and 1e-07 neither as 0.000000 nor with seventeen digits.
//
// Thread: any. Errors: none; NaN and the infinities give Qt's "nan", "inf" and "-inf".

#include <QString>

// value in double or, with single, in single precision: what was typed is what the text holds.
QString FloatingText(double value, bool single = false);
