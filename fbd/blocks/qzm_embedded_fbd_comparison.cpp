// Comparison blocks: numbers of any dimension compared after rounding to millionths, BOOL
// outputs that read TRUE after a reset until the block first runs.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

namespace {

using namespace zm_fbd_calc;
using S = ZMCalcState;

// Compute functions index x by pin number, so x[1] is the first named input; index 0 is not read
// here. Rounding puts values on a grid of millionths: 2.0000001 and 2.0 become the same number,
// 2.00001 and 2.0 do not. This is not a tolerance, because two inputs closer than a millionth can
// still land on different grid points.
double r1(const double* x)
{
    return Millionths(x[1]);
}
double r2(const double* x)
{
    return Millionths(x[2]);
}

// Exact == on doubles works here because both sides went through the same rounding. The result
// depends on the current inputs alone, but the unnamed state parameter must stay for the function
// to fit ZMCalcCompute.
ZMCalcOutcome eq(const double* x, S&)
{
    return Give(r1(x) == r2(x));
}
ZMCalcOutcome ne(const double* x, S&)
{
    return Give(r1(x) != r2(x));
}
ZMCalcOutcome gt(const double* x, S&)
{
    return Give(r1(x) > r2(x));
}
ZMCalcOutcome ge(const double* x, S&)
{
    return Give(r1(x) >= r2(x));
}
ZMCalcOutcome lt(const double* x, S&)
{
    return Give(r1(x) < r2(x));
}
ZMCalcOutcome le(const double* x, S&)
{
    return Give(r1(x) <= r2(x));
}
// The rounding decides what counts as zero: 0.0000001 gives TRUE, and so does negative zero, which
// compares equal to 0.0.
ZMCalcOutcome zero(const double* x, S&)
{
    return Give(r1(x) == 0.0);
}
ZMCalcOutcome nonZero(const double* x, S&)
{
    return Give(r1(x) != 0.0);
}
// The two results follow the order of the row's outputs, SN+ then SN-. An input of 3 gives TRUE
// and FALSE, -3 gives FALSE and TRUE, and -0.0000001 rounds to zero and gives FALSE twice.
ZMCalcOutcome sign(const double* x, S&)
{
    return Give(r1(x) > 0.0, r1(x) < 0.0);
}

ZMCalcTraits test(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                  std::vector<std::string> outputs, const char* title, const char* body,
                  ZMCalcCompute compute)
{
    ZMCalcTraits traits =
        Block(id, caption, std::move(inputs), std::move(outputs), title, body, compute);
    // Assigned after Block has built the traits, so these two values stand whatever Block chose.
    traits.out = ZMCalcOut::BoolTrue;
    traits.defaultDimension = dtUSINT;
    return traits;
}

#define ZM_BOOL                                                                                    \
    "Any data type can be supplied to the inputs of this block,\nthe output is always of BOOL "    \
    "type.\n"
// Begins with a line break because the texts it is appended to end without one. Both macros must
// remain plain string literals, since the rows join them to their neighbours by literal
// concatenation.
#define ZM_ROUNDED "\nThe values are compared rounded to millionths."

const ZMCalcTraits& comparison(Zm::uint32_t id)
{
    // Built on the first call and kept until the process ends, so references to its rows stay
    // valid.
    static const std::vector<ZMCalcTraits> table = {
        test(501, "==", {"IN1", "IN2"}, {"EQ"}, ("Equality Test."),
             ("Equality check.\n" ZM_BOOL "If IN1 = IN2, then EQ = TRUE,\notherwise EQ = "
              "FALSE." ZM_ROUNDED),
             eq),
        test(502, "<>", {"IN1", "IN2"}, {"NE"}, ("Inequality Test."),
             ("Inequality check.\n" ZM_BOOL "If IN1 <> IN2, then NE = TRUE,\notherwise NE = "
              "FALSE." ZM_ROUNDED),
             ne),
        test(503, ">", {"IN1", "IN2"}, {"GT"}, ("Greater Than Test."),
             ("Greater than check.\n" ZM_BOOL "If IN1 > IN2, then GT = TRUE,\notherwise GT = "
              "FALSE."),
             gt),
        test(504, ">=", {"IN1", "IN2"}, {"GE"}, ("Greater or Equal Test."),
             ("Greater or equal check.\n" ZM_BOOL "If IN1 >= IN2, then GE = TRUE,\notherwise "
              "GE = FALSE." ZM_ROUNDED),
             ge),
        test(505, "<", {"IN1", "IN2"}, {"LT"}, ("Less Than Test."),
             ("Less than check.\n" ZM_BOOL "If IN1 < IN2, then LT = TRUE,\notherwise LT = "
              "FALSE." ZM_ROUNDED),
             lt),
        test(506, "<=", {"IN1", "IN2"}, {"LE"}, ("Less or Equal Test."),
             ("Less or equal check.\n" ZM_BOOL "If IN1 <= IN2, then LE = TRUE,\notherwise LE "
              "= FALSE." ZM_ROUNDED),
             le),
        test(507, "==0", {"INP"}, {"==0"}, ("Zero Equality Test."),
             ("Check for zero.\n" ZM_BOOL "If INP = 0, then ==0 = TRUE,\notherwise ==0 = "
              "FALSE." ZM_ROUNDED),
             zero),
        test(508, "<>0", {"INP"}, {"<>0"}, ("Zero Inequality Test."),
             ("Check for a non-zero value.\n" ZM_BOOL "If INP <> 0, then <>0 = TRUE,\n"
              "otherwise <>0 = FALSE." ZM_ROUNDED),
             nonZero),
        test(509, "SIGN", {"INP"}, {"SN+", "SN-"}, ("Sign Function."),
             ("Sign of the input.\n" ZM_BOOL "SN+ = TRUE, if INP > 0,\nSN- = TRUE, if INP < 0,"
              "\nboth are FALSE when INP = 0." ZM_ROUNDED),
             sign),
    };
    return Find(table, id);
}

// The ids repeat those of the table rows. A block added to the table needs its id here as well.
const ZMCalcGroup<&comparison, 501, 502, 503, 504, 505, 506, 507, 508, 509> comparisonClasses;

} // namespace
