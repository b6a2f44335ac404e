/*
 * Tries growing precisions and keeps the first text that parses back to the same number.
 */
#include "zm_common/values/zm_floating_text.h"

#include <limits>

// Six digits would make 1234567.89 into 1234570.
QString FloatingText(double value, bool single)
{
    const auto width = [single](double number) { return single ? double(float(number)) : number; };
    const double wanted = width(value);
    QString text;
    // NaN equals nothing, itself included, so it runs through all precisions and still yields
    // "nan".
    for (int digits = 6; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
        text = QString::number(wanted, 'g', digits);
        if (width(text.toDouble()) == wanted)
            break;
    }
    return text;
}
