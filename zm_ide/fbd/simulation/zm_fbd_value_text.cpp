/*
 * Checks typed text and numbers against the range of a data dimension before a value is stored.
 * ValueTextFits normalises the text and passes it to textFits, which sends integers on to
 * integerFits; ParseValueText converts only what passed that check. ValueTextRefusal starts from
 * the same check, then tells text that is no number from a number out of range, whose limits come
 * from rangeEnds. The widths in integerRange serve the text checks, the shown limits and
 * NumberFits alike.
 */
#include "zm_ide/fbd/simulation/zm_fbd_value_text.h"

#include <QObject>
#include <QPair>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zm_fbd_simulation {

namespace {

struct IntegerRange
{
    int width;
    bool isSigned;
};

// BIT, BOOL, REAL and LREAL have no entry: for them the answer is false and out stays as it was,
// so callers must deal with those dimensions themselves.
bool integerRange(CZMDataDimension dimension, IntegerRange& out)
{
    switch (dimension) {
    case dtSINT:
        out = {8, true};
        return true;
    case dtUSINT:
        out = {8, false};
        return true;
    case dtINT:
        out = {16, true};
        return true;
    case dtUINT:
        out = {16, false};
        return true;
    case dtDINT:
        out = {32, true};
        return true;
    case dtUDINT:
        out = {32, false};
        return true;
    case dtLINT:
        out = {64, true};
        return true;
    case dtULINT:
        out = {64, false};
        return true;
    default:
        return false;
    }
}

std::uint64_t mask(int width)
{
    // Shifting a 64-bit value by 64 is undefined, so the full width is answered apart; width 8
    // gives 256 - 1 = 255.
    return width >= 64 ? std::numeric_limits<std::uint64_t>::max()
                       : (std::uint64_t(1) << width) - 1;
}

// Zero typed with a minus sign ("-0", "-00"): the zero every integer dimension holds, where an
// unsigned one refused it as a number outside its range.
bool signedZero(const QString& t)
{
    if (t.size() < 2 || t.at(0) != QLatin1Char('-'))
        return false;
    for (int i = 1; i < t.size(); ++i)
        if (t.at(i) != QLatin1Char('0'))
            return false;
    return true;
}

// Whether an integer text of the coding fits the width (hexadecimal and binary texts are bit
// patterns of the width, decimal texts numbers of the range).
bool integerFits(const QString& t, const IntegerRange& r, CZMDataCoding coding)
{
    if (signedZero(t))
        return true;
    bool ok = false;
    // For SINT in hexadecimal, FF is 255, which just fills the 8 bits and fits, while 100 is 256
    // and is refused. A signed text is refused too, except the zero let through above.
    if (coding != zmdcDec) {
        const std::uint64_t bits = t.toULongLong(&ok, coding == zmdcHex ? 16 : 2);
        return ok && !t.startsWith('-') && !t.startsWith('+') && bits <= mask(r.width);
    }
    if (!r.isSigned) {
        const std::uint64_t v = t.toULongLong(&ok, 10);
        return ok && !t.startsWith('-') && v <= mask(r.width);
    }
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok)
        return false;
    // toLongLong has already held the number to 64 bits, and the shift below would overflow a
    // signed value at this width.
    if (r.width >= 64)
        return true;
    // INT gives a limit of 32768, so -32768 fits and 32768 does not.
    const qlonglong limit = qlonglong(1) << (r.width - 1);
    return v >= -limit && v < limit;
}

// Expects text already trimmed and in upper case, as ValueTextFits hands it over; a lower-case
// "true" would not match here.
bool textFits(const QString& t, CZMDataDimension dimension, CZMDataCoding coding)
{
    if (t == QLatin1String("TRUE") || t == QLatin1String("FALSE"))
        return isNumericDimension(dimension);
    switch (dimension) {
    case dtBIT:
    case dtBOOL:
        return t == QLatin1String("0") || t == QLatin1String("1");
    case dtREAL:
    case dtLREAL: {
        bool ok = false;
        const double x = t.toDouble(&ok);
        // 1E39 is finite as a double but above FLT_MAX, so LREAL takes it and REAL does not; INF
        // and NAN fail isfinite.
        return ok && std::isfinite(x) && (dimension == dtLREAL || std::fabs(x) <= FLT_MAX);
    }
    default:
        break;
    }
    IntegerRange range{};
    return integerRange(dimension, range) && integerFits(t, range, coding);
}

// The lowest and highest text of the dimension in the coding (hexadecimal and binary ends are the
// bit patterns of the width).
QPair<QString, QString> rangeEnds(CZMDataDimension dimension, CZMDataCoding coding)
{
    const auto real = [](double end) { return QString::number(end, 'g', 6); };
    if (dimension == dtREAL)
        return {real(-FLT_MAX), real(FLT_MAX)};
    if (dimension == dtLREAL)
        return {real(-DBL_MAX), real(DBL_MAX)};
    IntegerRange r{};
    if (!integerRange(dimension, r))
        return {QStringLiteral("0"), QStringLiteral("1")};
    if (coding != zmdcDec)
        return {QStringLiteral("0"),
                QString::number(mask(r.width), coding == zmdcHex ? 16 : 2).toUpper()};
    if (!r.isSigned)
        return {QStringLiteral("0"), QString::number(mask(r.width))};
    // For SINT the highest is mask(7) = 127 and the lowest is a minus sign before 128. Joining the
    // sign to unsigned text also works for LINT, where 9223372036854775808 has no positive signed
    // form.
    const std::uint64_t highest = mask(r.width - 1);
    return {QStringLiteral("-") + QString::number(highest + 1), QString::number(highest)};
}

// Whether the text reads as a number at all (of any size), in the coding of the dimension.
bool looksNumeric(const QString& t, CZMDataDimension dimension, CZMDataCoding coding)
{
    if (dimension == dtREAL || dimension == dtLREAL) {
        bool ok = false;
        const double x = t.toDouble(&ok);
        // "NAN" and "INF" read as doubles but are no number; digits beyond a double are one.
        return ok ? std::isfinite(x) : std::isinf(x);
    }
    const bool integer = dimension != dtBIT && dimension != dtBOOL;
    // The patterns allow a sign and any length, so digits too many for 64 bits, or -5 in
    // hexadecimal, are reported as out of range and not as "not a number".
    const char* digits = !integer || coding == zmdcDec ? "^[+-]?[0-9]+$"
                         : coding == zmdcHex           ? "^[+-]?[0-9A-F]+$"
                                                       : "^[+-]?[01]+$";
    return QRegularExpression(QString::fromLatin1(digits)).match(t).hasMatch();
}

} // namespace

QString ValueTextRefusal(const QString& text, CZMDataDimension dimension, CZMDataCoding coding)
{
    if (ValueTextFits(text, dimension, coding))
        return {};
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QObject::tr("no value was typed");
    // Only the test uses upper case; the messages quote the text in the case it was typed.
    if (!looksNumeric(typed.toUpper(), dimension, coding)) {
        const bool integer = dimension != dtREAL && dimension != dtLREAL;
        if (integer && coding == zmdcHex)
            return QObject::tr("%1 is not a hexadecimal number").arg(typed);
        if (integer && coding == zmdcBin)
            return QObject::tr("%1 is not a binary number").arg(typed);
        return QObject::tr("%1 is not a number").arg(typed);
    }
    const QPair<QString, QString> ends = rangeEnds(dimension, coding);
    return QObject::tr("%1 is outside the range %2 to %3").arg(typed, ends.first, ends.second);
}

bool ValueTextFits(const QString& text, CZMDataDimension dimension, CZMDataCoding coding)
{
    const QString t = text.trimmed().toUpper();
    return !t.isEmpty() && textFits(t, dimension, coding);
}

bool ParseValueText(const QString& text, CZMDataDimension dimension, CZMDataCoding coding,
                    CZMData& value)
{
    if (!ValueTextFits(text, dimension, coding))
        return false;
    const QString typed = text.trimmed().toUpper();
    const bool integer = dimension != dtREAL && dimension != dtLREAL;
    // Converting a copy keeps the caller's value intact if init_from_string fails halfway.
    CZMData draft = value;
    // An integer "-0" or "-00" has passed the check and is handed on as a plain 0.
    if (!draft.init_from_string(
            (integer && signedZero(typed) ? QStringLiteral("0") : typed).toStdString(), zmdtValue,
            dimension, coding))
        return false;
    value = draft;
    return true;
}

bool NumberFits(double number, CZMDataDimension dimension)
{
    if (!std::isfinite(number))
        return false;
    switch (dimension) {
    case dtBIT:
    case dtBOOL:
        // Nothing is truncated here: 0.5 is refused, not read as 0.
        return number == 0 || number == 1;
    case dtREAL:
        return std::fabs(number) <= FLT_MAX;
    case dtLREAL:
        return true;
    default:
        break;
    }
    IntegerRange r{};
    if (!integerRange(dimension, r))
        return false;
    // Truncation comes before the comparison: for SINT, 127.9 becomes 127 and fits while 128 does
    // not; for USINT, -0.5 becomes zero and fits while -1 does not.
    const double whole = std::trunc(number);
    if (!r.isSigned)
        return whole >= 0 && whole <= std::ldexp(1.0, r.width) - 1;
    const double limit = std::ldexp(1.0, r.width - 1);
    return whole >= -limit && whole <= limit - 1;
}

} // namespace zm_fbd_simulation
