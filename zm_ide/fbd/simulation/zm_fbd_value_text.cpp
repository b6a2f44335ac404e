#include "zm_ide/fbd/simulation/zm_fbd_value_text.h"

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
    return width >= 64 ? std::numeric_limits<std::uint64_t>::max()
                       : (std::uint64_t(1) << width) - 1;
}

// Whether an integer text of the coding fits the width (hexadecimal and binary texts are bit
// patterns of the width, decimal texts numbers of the range).
bool integerFits(const QString& t, const IntegerRange& r, CZMDataCoding coding)
{
    bool ok = false;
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
    if (r.width >= 64)
        return true;
    const qlonglong limit = qlonglong(1) << (r.width - 1);
    return v >= -limit && v < limit;
}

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
        return ok && std::isfinite(x) && (dimension == dtLREAL || std::fabs(x) <= FLT_MAX);
    }
    default:
        break;
    }
    IntegerRange range{};
    return integerRange(dimension, range) && integerFits(t, range, coding);
}

} // namespace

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
    CZMData draft = value;
    if (!draft.init_from_string(text.trimmed().toUpper().toStdString(), zmdtValue, dimension,
                                coding))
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
    const double whole = std::trunc(number);
    if (!r.isSigned)
        return whole >= 0 && whole <= std::ldexp(1.0, r.width) - 1;
    const double limit = std::ldexp(1.0, r.width - 1);
    return whole >= -limit && whole <= limit - 1;
}

} // namespace zm_fbd_simulation
