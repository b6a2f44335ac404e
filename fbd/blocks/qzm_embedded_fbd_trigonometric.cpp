// Trigonometric blocks: every data pin is an LREAL; inputs of any dimension are read as doubles,
// angles are in radians but for the degree side of the conversions; a value outside a function's
// domain gives a NaN, never a code.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include <cmath>

namespace {

using namespace zm_fbd_calc;
using S = ZMCalcState;

// Each compute function here reads its pins from x[1] on; x[0] belongs to the untitled first entry
// and no function uses it. The state argument stays unnamed because each result depends on the
// present inputs alone.
ZMCalcOutcome sine(const double* x, S&)
{
    return Give(std::sin(x[1]));
}
ZMCalcOutcome cosine(const double* x, S&)
{
    return Give(std::cos(x[1]));
}
// No double equals PI/2 exactly, so an input as near to it as possible gives a huge finite number
// (about 1.6e16) and not an infinity.
ZMCalcOutcome tangent(const double* x, S&)
{
    return Give(std::tan(x[1]));
}
// The domain is -1 to 1: an input of 1 gives about 1.5708, an input of 1.5 gives NaN.
ZMCalcOutcome arcsine(const double* x, S&)
{
    return Give(std::asin(x[1]));
}
ZMCalcOutcome arccosine(const double* x, S&)
{
    return Give(std::acos(x[1]));
}
ZMCalcOutcome arctangent(const double* x, S&)
{
    return Give(std::atan(x[1]));
}
// The factor is PI/180, so 180 becomes about 3.14159. toDegrees uses the rounded inverse, so a
// round trip may differ in the last digits.
ZMCalcOutcome toRadians(const double* x, S&)
{
    return Give(x[1] * 0.017453292519943295);
}
ZMCalcOutcome toDegrees(const double* x, S&)
{
    return Give(x[1] * 57.29577951308232);
}
// atan2 takes Y first, hence x[2] before x[1]. It needs no quotient, so X = 0 is allowed: (0, 1)
// gives PI/2, and (-1, 0) gives PI where a plain arctangent of Y/X would give 0.
ZMCalcOutcome pointAngle(const double* x, S&)
{
    return Give(std::atan2(x[2], x[1]));
}
// The two results stand in the order of the output titles, X then Y: L = 2 and A = 0 give 2 and 0.
ZMCalcOutcome polar(const double* x, S&)
{
    return Give(x[1] * std::cos(x[2]), x[1] * std::sin(x[2]));
}

// The one-argument functions declare their pins as LREAL from the start.
void initLreal(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(frame.caption);
    // This entry must come first: it takes position 0, so that the titled input lands at x[1],
    // where the compute functions look for it.
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    for (const std::string& title : frame.inputs)
        fbd.CreateAndAddFBDValueEntry(tdIN, title, dtLREAL, 0.0, 0);
    for (const std::string& title : frame.outputs)
        fbd.CreateAndAddFBDValueEntry(tdOUT, title, dtLREAL, 0.0, 0);
}

// Builds a block of one input and one output, then replaces what Block set for the pin setup and
// the LREAL typing.
ZMCalcTraits angle(Zm::uint32_t id, const char* caption, const char* in, const char* out,
                   const char* title, const char* body, ZMCalcCompute compute)
{
    ZMCalcTraits traits = Block(id, caption, {in}, {out}, title, body, compute);
    traits.init = initLreal;
    traits.out = ZMCalcOut::Lreal;
    // All bits are set, so no input is left out, however many the block has.
    traits.lrealInputs = ~0u;
    return traits;
}

// Gives the two-input blocks the same LREAL marks as angle but keeps the init that Block chose. It
// works on its own by-value copy.
ZMCalcTraits plane(ZMCalcTraits traits)
{
    traits.out = ZMCalcOut::Lreal;
    traits.lrealInputs = ~0u;
    return traits;
}

const ZMCalcTraits& trigonometric(Zm::uint32_t id)
{
    // Built on the first call, so even a call during static initialisation finds it filled; being
    // static, it outlives the returned reference.
    static const std::vector<ZMCalcTraits> table = {
        angle(301, "SIN", "A", "SIN", ("Sine."),
              ("Sine of the angle A in radians: SIN = sin(A).\n"
               "The input A and output SIN types are LREAL."),
              sine),
        angle(302, "COS", "A", "COS", ("Cosine."),
              ("Cosine of the angle A in radians: COS = cos(A).\n"
               "The input A and output COS types are LREAL."),
              cosine),
        angle(303, "TAN", "A", "TAN", ("Tangent."),
              ("Tangent of the angle A in radians: TAN = tan(A).\n"
               "The input A and output TAN types are LREAL."),
              tangent),
        angle(304, "ASIN", "SIN", "A", ("Arcsine."),
              ("The angle A in radians whose sine is SIN, from -PI/2 to PI/2.\n"
               "The input SIN and output A types are LREAL."),
              arcsine),
        angle(305, "ACOS", "COS", "A", ("Arccosine."),
              ("The angle A in radians whose cosine is COS, from 0 to PI.\n"
               "The input COS and output A types are LREAL."),
              arccosine),
        angle(306, "ATAN", "TAN", "A", ("Arctangent."),
              ("The angle A in radians whose tangent is TAN, from -PI/2 to PI/2.\n"
               "The input TAN and output A types are LREAL."),
              arctangent),
        angle(307, "DGtoRD", "GD", "RD", ("Degrees to Radians."),
              ("Converts degrees to radians.\nThe input GD and output RD types are LREAL."),
              toRadians),
        angle(308, "RDtoDG", "RD", "DG", ("Radians to Degrees."),
              ("Converts radians to degrees.\nThe input RD and output DG types are LREAL."),
              toDegrees),
        plane(Block(309, "Pt.Ang", {"X", "Y"}, {"ANGL"}, ("Point Angle."),
                    ("The angle of the point (X, Y) from the X axis, from -PI to PI:\n"
                     "ANGL = atan2(Y, X).\nThe input X, Y and output ANGL types are LREAL."),
                    pointAngle)),
        plane(Block(310, "PtoDT", {"L", "A"}, {"X", "Y"}, ("Polar to Cartesian."),
                    ("Converts the polar coordinates L (length) and A (angle in radians)\n"
                     "to Cartesian ones: X = L * cos(A), Y = L * sin(A).\n"
                     "The input L, A and output X, Y types are LREAL."),
                    polar)),
    };
    return Find(table, id);
}

// The ids repeat those of the table, so a new row there needs its id here too.
const ZMCalcGroup<&trigonometric, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310>
    trigonometricClasses;

} // namespace
