#pragma once

// Which numbers a Modbus item holds, as the masters and every writer before them judge it: the
// masters refuse to send a value the item cannot hold, and whoever takes a write for such an item
// (another station over R5, the operator on a screen or in a fire-alarm panel's window) refuses
// it with the same words instead of answering it as done. Header-only, so that the masters'
// plug-ins take it without linking this layer's libraries.
// Thread: any. Errors: none.

#include <QLocale>
#include <QString>

#include <cfloat>
#include <cmath>

namespace zm_register_format {

// Formats of a holding register's value: one 16-bit register, two for a 32-bit unsigned integer
// or a float (any other format is one register).
constexpr int kUInt16 = 0;
constexpr int kUInt32 = 1;
constexpr int kFloat = 2;

// What becomes of a fraction for a register of whole numbers. The masters cut it toward zero: a
// value the station computed (a link, a program's output) goes out as the register's whole
// part. A number written from outside (another station, the operator) is answered as held: cut,
// 12.7 would reach the device as 12 and -0.9 as 0 while the writer was told it was written, so
// such a number is refused; so is one a float register would hold as 0 (1e-46).
enum class Fraction
{
    Cut,
    Refused
};

// Why value cannot go to the item (a holding register when holding, a coil otherwise), as a
// clause such as "-1 is outside the 16-bit unsigned range 0 to 65535"; empty when it holds it.
// A holding register of format 0 holds the whole numbers 0 to 65535, of format 1 0 to 4294967295
// (a fraction is cut toward zero, or refused: Fraction), of format 2 the finite floats; a coil 0
// and 1 alone: sent as "on when above 0", 2 or 0.5 would reach the device as 1 and -3 as 0,
// answered as written. Not a number fits nothing: sent as it would be wrapped, it would reach the
// device as another value.
inline QString OutOfFormat(bool holding, double value, int format,
                           Fraction fraction = Fraction::Cut)
{
    if (std::isnan(value))
        return QStringLiteral("the value is not a number");
    const QString number = QString::number(value, 'g', 17);
    // A fraction as it was written: 12.7, not 12.699999999999999.
    const QString written = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!holding)
        return value == 0.0 || value == 1.0
                   ? QString()
                   : QStringLiteral("%1 is neither 0 (off) nor 1 (on)").arg(number);
    if (format == kFloat) {
        if (std::fabs(value) > FLT_MAX)
            return QStringLiteral("%1 is outside the float range").arg(number);
        if (fraction == Fraction::Refused && value != 0.0 && static_cast<float>(value) == 0.0f)
            return QStringLiteral("%1 is nearer 0 than any float").arg(written);
        return QString();
    }
    const bool wide = format == kUInt32;
    const double top = wide ? 4294967295.0 : 65535.0;
    const double whole = std::trunc(value);
    if (whole >= 0.0 && whole <= top) {
        if (fraction == Fraction::Refused && whole != value)
            return QStringLiteral("%1 is no whole number of the %2-bit unsigned range 0 to %3")
                .arg(written)
                .arg(wide ? 32 : 16)
                .arg(static_cast<qint64>(top));
        return QString();
    }
    return QStringLiteral("%1 is outside the %2-bit unsigned range 0 to %3")
        .arg(number)
        .arg(wide ? 32 : 16)
        .arg(static_cast<qint64>(top));
}

} // namespace zm_register_format
