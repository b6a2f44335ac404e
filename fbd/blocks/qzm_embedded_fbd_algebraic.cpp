// Algebraic and percentage blocks, and the reserved blocks of the group that only hold pins.
// Exponent, logarithms and the polynomial refuse an infinite result with 16; the percentage
// conversions refuse an empty range with 15 and an inverted one with 88, and clamp the value into
// the range first.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include <cmath>

namespace {

using namespace zm_fbd_calc;
using S = ZMCalcState;

// Only infinity is refused here: log(0) is minus infinity and fails, while log(-1) is NaN, which
// isinf does not match, so it goes on to Give.
ZMCalcOutcome finite(double x)
{
    return std::isinf(x) ? Fail(kInfinite) : Give(x);
}
// x is indexed by input number, so x[1] is the first titled pin. The state argument stays unnamed
// because the result depends on the inputs alone. INP above about 709.78 overflows a double, and
// finite() then refuses it.
ZMCalcOutcome exponent(const double* x, S&)
{
    return finite(std::exp(x[1]));
}
ZMCalcOutcome naturalLog(const double* x, S&)
{
    return finite(std::log(x[1]));
}
ZMCalcOutcome decimalLog(const double* x, S&)
{
    return finite(std::log10(x[1]));
}
ZMCalcOutcome polynomial(const double* x, S&)
{
    // INP is the fourth title of the table row, after the coefficients. K2 = 2, K1 = 3, ADD = 1
    // and INP = 4 give 16 * 2 + 4 * 3 + 1 = 45.
    const double v = x[4];
    return finite(((v * v) * x[1] + v * x[2]) + x[3]);
}

// Range checks of both conversions: MIN, MAX.
Zm::uint32_t rangeCode(double min, double max)
{
    // Both callers use the result as a condition, so they rely on kFBDDone being zero.
    if (max == min)
        return kUndefined;
    return min > max ? kBadParameters : kFBDDone;
}

ZMCalcOutcome toPercent(const double* x, S&)
{
    const double min = x[1], max = x[3];
    if (const Zm::uint32_t code = rangeCode(min, max))
        return Fail(code);
    // Clamping needs min < max, hence the check above. For the range 20 to 120, an input of 50
    // gives 30 / 100 * 100 = 30, and 130 is cut to 120 and gives 100.
    double v = x[2];
    if (min > v)
        v = min;
    else if (v > max)
        v = max;
    return Give((v - min) / (max - min) * 100.0);
}

ZMCalcOutcome fromPercent(const double* x, S&)
{
    const double min = x[1], max = x[3];
    if (const Zm::uint32_t code = rangeCode(min, max))
        return Fail(code);
    // The clamp keeps the result between MIN and MAX. For the range 20 to 120, 25 % gives 100 * 25
    // / 100 + 20 = 45, and 150 % counts as 100 and gives 120.
    double p = x[2];
    if (p < 0.0)
        p = 0.0;
    else if (p > 100.0)
        p = 100.0;
    return Give((max - min) * p / 100.0 + min);
}

ZMCalcTraits lrealOut(ZMCalcTraits traits)
{
    // A percentage of whole-number inputs is usually a fraction, so the output type is fixed here.
    traits.out = ZMCalcOut::Lreal;
    return traits;
}

ZMCalcTraits percentIn(ZMCalcTraits traits)
{
    // Bit n stands for input n, as in x: bit 2 is IN%, bits 1 and 3 are MIN and MAX. IN% is kept
    // out of the dimension mask so that an LREAL percentage does not widen the output of a smaller
    // range.
    traits.lrealInputs = 1u << 2;
    traits.ownDimensionInputs = 1u << 2;
    traits.dimensionInputs = (1u << 1) | (1u << 3);
    return traits;
}

#define ZM_SAME "The output type is the same as the input type."

const ZMCalcTraits& algebraic(Zm::uint32_t id)
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialized. The order of the input titles fixes the indexes the functions read: moving a
    // title means changing its x[n] too.
    static const std::vector<ZMCalcTraits> table = {
        Block(401, "EXP", {"INP"}, {"Q"}, ("Exponential."),
              ("Exponent: Q = e ** INP.\n" ZM_SAME "\nAn infinite result is an error."), exponent),
        Block(402, "LN", {"INP"}, {"Q"}, ("Natural Logarithm."),
              ("Natural logarithm: Q = ln(INP).\n" ZM_SAME "\nAn infinite result is an error."),
              naturalLog),
        Block(403, "LOG", {"INP"}, {"Q"}, ("Decimal Logarithm."),
              ("Decimal logarithm: Q = log10(INP).\n" ZM_SAME "\nAn infinite result is an error."),
              decimalLog),
        Block(404, "POL", {"K2", "K1", "ADD", "INP"}, {"Q"}, ("Second Degree Polynomial."),
              ("Second degree polynomial: Q = K2 * INP**2 + K1 * INP + ADD.\n"
               "Any data type can be supplied to the inputs of this block,\n"
               "the output type is equal to the largest input type."),
              polynomial),
        Reserved(405, "STAT", {"INP", "CLR"}, {"MIN", "MAX", "AVR", "SUM"}),
        lrealOut(Block(406, "T%", {"MIN", "INP", "MAX"}, {"Q%"}, ("Conversion to Percentage."),
                       ("The block calculates the ratio of the input value (INP)\n"
                        "to the specified range (in percentage):\n"
                        "Q = ((INP - MIN)/(MAX - MIN)) * 100.\n"
                        "Any data type can be supplied to the inputs of this block,\n"
                        "the output type is LREAL."),
                       toPercent)),
        percentIn(Block(407, "F%", {"MIN", "IN%", "MAX"}, {"Q"}, ("Conversion from Percentage."),
                        ("The block converts the percentage IN% of the specified range\n"
                         "to a value: Q = (MAX - MIN) * IN% / 100 + MIN.\n"
                         "IN% is limited to 0...100; the output type is the largest\n"
                         "of the MIN and MAX types."),
                        fromPercent)),
        Reserved(408, "AVR3", {"IN1", "IN2", "IN3"}, {"Q"}),
        Reserved(409, "AVR8", {"IN1", "IN2", "IN3", "IN4", "IN5", "IN6", "IN7", "IN8"}, {"Q"}),
        Reserved(410, "AVRT", {"IN"}, {"Q"}),
        Reserved(411, "INTG", {"INP", "CLR"}, {"INT"}),
        Reserved(412, "DIFF", {"INP"}, {"DF"}),
        Reserved(413, "DF3", {"INP"}, {"DF3"}),
        Reserved(414, "DDF", {"INP"}, {"DDF"}),
        Reserved(415, "/%", {"INP", "BAS"}, {"SCH"}),
        Reserved(416, "NDGT", {"INP", "NDG"}, {"Q"}),
        Reserved(417, "LINTER", {"INP", "SEL"}, {"Q0"}),
    };
    return Find(table, id);
}

// These ids repeat those of the table, reserved blocks included, and the two lists have to be kept
// in step.
const ZMCalcGroup<&algebraic, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414,
                  415, 416, 417>
    algebraicClasses;

} // namespace
