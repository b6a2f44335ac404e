// Arithmetic blocks: inputs read as doubles, computed in double precision, written in the largest
// dimension of the inputs; a zero divisor or a negative square root answers 15, an infinite power
// 16, and then nothing is written.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include <cmath>

namespace {

using namespace zm_fbd_calc;
using S = ZMCalcState;

// The operands are already doubles, so whole numbers beyond 2**53 may have been rounded before the
// sum: 2**53 + 1 arrives as 2**53.
ZMCalcOutcome add(const double* x, S&)
{
    return Give(x[1] + x[2]);
}
ZMCalcOutcome add4(const double* x, S&)
{
    // The grouping matters, since rounding happens after each addition: 1e16, 1, 1 and -1e16 give
    // 0 in this order, but would give 2 if the two ones were added first.
    return Give(((x[1] + x[2]) + x[3]) + x[4]);
}
ZMCalcOutcome subtract(const double* x, S&)
{
    return Give(x[1] - x[2]);
}
ZMCalcOutcome multiply(const double* x, S&)
{
    return Give(x[1] * x[2]);
}
ZMCalcOutcome divide(const double* x, S&)
{
    // The comparison also catches a negative zero. Without it the division would yield an infinity
    // or NaN and hand that on as a value.
    return x[2] == 0.0 ? Fail(kUndefined) : Give(x[1] / x[2]);
}
ZMCalcOutcome remainder(const double* x, S&)
{
    // fmod works on fractions as well and keeps the sign of the dividend: 7.5 and 2 give 1.5, -7
    // and 3 give -1.
    return x[2] == 0.0 ? Fail(kUndefined) : Give(std::fmod(x[1], x[2]));
}
ZMCalcOutcome power(const double* x, S&)
{
    // Infinity comes from overflow, as in 10 ** 400, or from zero raised to a negative power, as
    // in 0 ** -1. A negative base with a fractional exponent gives NaN instead, which the test
    // below lets through.
    const double p = std::pow(x[1], x[2]);
    return std::isinf(p) ? Fail(kInfinite) : Give(p);
}
ZMCalcOutcome absolute(const double* x, S&)
{
    return Give(std::fabs(x[1]));
}
ZMCalcOutcome negate(const double* x, S&)
{
    return Give(-x[1]);
}
ZMCalcOutcome floorOf(const double* x, S&)
{
    // Rounds toward minus infinity rather than cutting the fraction off: 2.5 gives 2, but -2.5
    // gives -3.
    return Give(std::floor(x[1]));
}
ZMCalcOutcome inverse(const double* x, S&)
{
    // Zero is tested on the operand, before dividing, so the block answers kUndefined as divide
    // does and not the code for an infinite result.
    return x[1] == 0.0 ? Fail(kUndefined) : Give(1.0 / x[1]);
}
ZMCalcOutcome sumOfSquares(const double* x, S&)
{
    // No root is taken: 3 and 4 give 25, not 5.
    return Give(x[1] * x[1] + x[2] * x[2]);
}
ZMCalcOutcome square(const double* x, S&)
{
    return Give(x[1] * x[1]);
}
ZMCalcOutcome root(const double* x, S&)
{
    // Zero is accepted and gives zero; only values below it are refused, before sqrt could turn
    // them into NaN.
    return x[1] < 0.0 ? Fail(kUndefined) : Give(std::sqrt(x[1]));
}
ZMCalcOutcome scale(const double* x, S&)
{
    // The order follows the titles K, A, C: 2, 10 and 5 give 2 * 10 + 5 = 25.
    return Give(x[1] * x[2] + x[3]);
}

// These are macros because the compiler joins neighbouring string literals, which would not work
// with constants. This one ends with a line break and the output type sentences do not, so a row
// that adds text after them starts it with its own.
#define ZM_ANY "Any data type can be supplied to the inputs of this block,\n"
#define ZM_LARGEST "the output type is equal to the largest input type."
#define ZM_CONVERTED                                                                               \
    "the output type is equal to the largest input type,\nwith the output value being converted "  \
    "to match the input type."
#define ZM_CORRESPONDING                                                                           \
    "the output type is equal to the largest input type with the corresponding\nconversion of "    \
    "the output value."
#define ZM_SAME "The output type is the same as the input type."

const ZMCalcTraits& arithmetic(Zm::uint32_t id)
{
    // A local static is filled on the first call and then kept, so later calls only search it.
    // Each row ties an id to its titles and its function; the titles' order has to match the x[n]
    // that function reads, which matters most where operands cannot be swapped, as in A-B or A/B.
    static const std::vector<ZMCalcTraits> table = {
        Block(201, "A+B", {"A", "B"}, {"O"}, ("Addition."),
              ("Addition of two elements: O = A + B.\n" ZM_ANY ZM_LARGEST), add),
        Block(202, "+", {"A", "B", "C", "D"}, {"O"}, ("Addition of four elements."),
              ("Addition of four elements: O = A + B + C + D.\n" ZM_ANY ZM_LARGEST), add4),
        Block(203, "A-B", {"A", "B"}, {"O"}, ("Subtraction."),
              ("Subtraction of two elements: O = A - B.\n" ZM_ANY ZM_CONVERTED), subtract),
        Block(204, "A*B", {"A", "B"}, {"O"}, ("Multiplication."),
              ("Multiplication of two elements: O = A * B.\n" ZM_ANY ZM_CONVERTED), multiply),
        Block(205, "A/B", {"A", "B"}, {"O"}, ("Division."),
              ("Division of two elements: O = A / B.\n" ZM_ANY ZM_CONVERTED
               "\nIn case B = 0, an error is generated \u2013 division "
               "by zero."),
              divide),
        Block(206, "A%B", {"A", "B"}, {"O"}, ("Modulus."),
              ("Remainder of the division of two elements: O = A % B,\n"
               "the remainder has the sign of A.\n" ZM_ANY ZM_CONVERTED
               "\nIn case B = 0, an error is generated \u2013 division by zero."),
              remainder),
        Block(207, "A**B", {"A", "B"}, {"O"}, ("Exponentiation."),
              ("Raising to a power: O = A ** B.\n" ZM_ANY ZM_CONVERTED
               "\nAn infinite result is an error."),
              power),
        Block(208, "abs", {"A"}, {"O"}, ("Absolute Value."), ("Absolute value: O = |A|.\n" ZM_SAME),
              absolute),
        Block(209, "-A", {"A"}, {"O"}, ("Sign Change."), ("Sign change: O = -A.\n" ZM_SAME),
              negate),
        Block(210, "floor", {"A"}, {"O"}, ("Floor Value."),
              ("The largest integral value not greater than A.\n" ZM_SAME), floorOf),
        Block(211, "1/A", {"A"}, {"O"}, ("Inverse Value."),
              ("Inverse value: O = 1 / A.\n" ZM_ANY ZM_CORRESPONDING
               "\nIn case A = 0, an error is generated \u2013 division "
               "by zero."),
              inverse),
        Block(212, "HYPOT", {"A", "B"}, {"O"}, ("Sum of Squares."),
              ("Sum of squares: O = A**2 + B**2.\n" ZM_ANY ZM_CORRESPONDING), sumOfSquares),
        Block(213, "A**2", {"A"}, {"O"}, ("Squaring."), ("Square: O = A * A.\n" ZM_SAME), square),
        Block(214, "sqrt(A)", {"A"}, {"O"}, ("Square Root."),
              ("Square root: O = sqrt(A).\n" ZM_SAME "\nIn case A < 0, an error is generated."),
              root),
        Block(215, "K*A+C", {"K", "A", "C"}, {"O"}, ("Scaling."),
              ("Scaling: O = K * A + C.\n" ZM_ANY ZM_CORRESPONDING), scale),
    };
    return Find(table, id);
}

// The ids have to match the table's rows: adding or removing a block means changing both places.
const ZMCalcGroup<&arithmetic, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214,
                  215>
    arithmeticClasses;

} // namespace
