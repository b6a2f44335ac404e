#include "core/base/zm_core_value_fit.h"

#include <QLocale>

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace zm_value_fit {

namespace {

// The lowest and highest whole number of an integer dimension, as doubles (the top of the 64-bit
// kinds is the first number beyond them).
struct WholeRange
{
    double lowest;
    double beyond;
};
WholeRange wholeRange(CZMDataDimension dimension)
{
    const double span = std::ldexp(1.0, IntegerDimensionWidth(dimension));
    return IsSignedIntegerDimension(dimension) ? WholeRange{-span / 2, span / 2}
                                               : WholeRange{0.0, span};
}

// Whether a whole number lies within the range of an integer dimension, exactly.
bool wholeFits(const zm_values::Number& number, CZMDataDimension dimension)
{
    const int width = IntegerDimensionWidth(dimension);
    if (IsSignedIntegerDimension(dimension)) {
        if (number.negative())
            return width == 64 || std::int64_t(number.bits) >= -(std::int64_t(1) << (width - 1));
        return number.bits <= (std::uint64_t(1) << (width - 1)) - 1;
    }
    return !number.negative() && (width == 64 || number.bits <= (std::uint64_t(1) << width) - 1);
}

} // namespace

QString Refusal(const CZMData& own, double value, Taker taker)
{
    return Refusal(own, zm_values::Number::Of(value), taker);
}

QString Refusal(const CZMData& own, const zm_values::Number& number, Taker taker)
{
    const double value = number.real;
    // Named only in a refusal: a variable's links ask in every cycle.
    const auto type = [&own] {
        return QString::fromStdString(GetDimensionStr(own.type, own.dimension));
    };
    const bool holdsNonFinite = taker == Taker::LinkedVariable && own.type == zmdtValue &&
                                (own.dimension == dtREAL || own.dimension == dtLREAL);
    if (holdsNonFinite && !std::isfinite(value))
        return QString();
    if (!std::isfinite(value))
        return QStringLiteral("the value is no finite number");
    if (!isNumericDimension(own.dimension) || own.type == zmdtArray || own.type == zmdtString)
        return QStringLiteral("its type %1 holds no number").arg(type());
    // A truth value written holds 0 and 1 alone: stored, any other number became TRUE (a bit
    // takes the low byte's, so 256 became FALSE), and no fraction is cut, since 0.5 stores TRUE.
    // A variable's link takes a number as its truth, as the conversion between types does.
    if (own.dimension == dtBOOL || own.dimension == dtBIT) {
        if (taker == Taker::LinkedVariable || value == 0.0 || value == 1.0)
            return QString();
        return QStringLiteral("%1 is neither 0 nor 1, the values of its type %2")
            .arg(number.text(15), type());
    }
    // A whole number written into a floating type would go out as the nearest one it holds:
    // 2^53 + 1 from a LINT reached an LREAL tag's device as 2^53, answered as written. A variable
    // takes the nearest, as every conversion of a whole number to a real one does.
    const bool floating = own.dimension == dtREAL || own.dimension == dtLREAL;
    if (taker != Taker::LinkedVariable && floating && number.whole()) {
        const double held = own.dimension == dtREAL ? double(float(value)) : value;
        if (!zm_values::SameNumber(zm_values::Number::Of(held), number))
            return QStringLiteral("%1 has no exact value in its type %2, which holds whole "
                                  "numbers exactly only up to 2^%3")
                .arg(number.text(15), type(), QString::number(own.dimension == dtREAL ? 24 : 53));
    }
    bool outside = false;
    if (IntegerDimensionWidth(own.dimension) > 0 && number.whole()) {
        outside = !wholeFits(number, own.dimension);
    } else if (IntegerDimensionWidth(own.dimension) > 0) {
        const WholeRange range = wholeRange(own.dimension);
        const double whole = std::trunc(value);
        outside = whole < range.lowest || whole >= range.beyond;
    } else if (own.dimension == dtREAL) {
        outside = std::fabs(value) > FLT_MAX;
    }
    if (outside)
        return QStringLiteral("%1 is outside the range of its type %2")
            .arg(number.text(15), type());
    if (taker != Taker::Outside || number.whole())
        return QString();
    // Shortest, as it was written: 12.7, not 12.699999999999999.
    const QString written = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (IntegerDimensionWidth(own.dimension) > 0 && std::trunc(value) != value)
        return QStringLiteral("%1 is not a whole number, and its type %2 holds whole numbers only")
            .arg(written, type());
    if (own.dimension == dtREAL && value != 0.0 && static_cast<float>(value) == 0.0f)
        return QStringLiteral("%1 is too small for its type %2, which would hold it as 0")
            .arg(written, type());
    return QString();
}

QString NoNumberRefusal(const CZMData& far)
{
    if (far.type != zmdtArray && far.type != zmdtString && isNumericDimension(far.dimension))
        return QString();
    return QStringLiteral("the value is no number (a %1)")
        .arg(QString::fromStdString(GetDimensionStr(far.type, far.dimension)));
}

} // namespace zm_value_fit
