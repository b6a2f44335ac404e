// Filter blocks, one recalculation cycle per step: rate limit, spike filter, aperture, dead zones,
// band detector, zero insertion, reaction delay, exponential smoothing and real differentiation,
// and the reserved regulator blocks that only hold pins. Several filters expect "Q" linked back
// into "IQ". Inconsistent parameters answer 88 and change nothing.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include <cmath>

namespace {

using namespace zm_fbd_calc;
using S = ZMCalcState;

// LRATE: IQ 1, INP 2, LIM 3, REG 4 (0 both ways limited, 1 increases free, 2 decreases free).
ZMCalcOutcome speedLimit(const double* x, S&)
{
    const double iq = x[1], inp = x[2], lim = x[3], reg = x[4];
    if (reg > 2)
        return Fail(kBadParameters);
    const double d = inp - iq;
    // The free direction skips the limit entirely. An unchanged input matches neither test and
    // falls through to the general formula.
    if ((d < 0 && reg == 2) || (d > 0 && reg == 1))
        return Give(inp);
    const double s = d < 0 ? -1.0 : d > 0 ? 1.0 : 0.0;
    return Give(std::fabs(d) > lim ? iq + s * lim : inp);
}

// PEACK: the first cycle of a jump beyond LIM keeps IQ; value[0] previous IQ, value[1] previous
// INP.
ZMCalcOutcome peaks(const double* x, S& s)
{
    const double iq = x[1], inp = x[2], lim = x[3];
    double q = inp;
    // The first test is written as a negated <=, so a difference that is not a number counts as a
    // jump.
    if (!(std::fabs(inp - iq) <= lim) && std::fabs(s.value[1] - s.value[0]) <= lim)
        q = iq;
    // Stored on both paths and only after the test, which needs the values of the cycle before.
    s.value[0] = iq;
    s.value[1] = inp;
    return Give(q);
}

// The comparison is strict, so a change of exactly LIM passes. With IQ = 10 and LIM = 0.5, an INP
// of 10.4 keeps 10 and an INP of 10.5 gives 10.5.
ZMCalcOutcome aperture(const double* x, S&)
{
    return Give(std::fabs(x[2] - x[1]) < x[3] ? x[1] : x[2]);
}

// Outside the zone INP passes unchanged, so the output jumps at the edge: with DLT = 5, an input
// of 4.9 gives 0 and an input of 5 gives 5.
ZMCalcOutcome deadZone(const double* x, S&)
{
    return Give(x[2] > std::fabs(x[1]) ? 0.0 : x[1]);
}

// Unlike deadZone it subtracts the zone, which leaves no jump at the edge. With DLT = 2, the
// inputs 5, 2 and -5 give 3, 0 and -3.
ZMCalcOutcome deadZone2(const double* x, S&)
{
    const double inp = x[1], dlt = x[2];
    if (inp > dlt)
        return Give(inp - dlt);
    return Give(inp < -dlt ? inp + dlt : 0.0);
}

// Depends on the current inputs alone and keeps no memory of the last result. The edges belong to
// the band: with PV = 10 and DLT = 2, both 8 and 12 give 0, while 12.1 gives 1.
ZMCalcOutcome hysteresis(const double* x, S&)
{
    const double inp = x[1], pv = x[2], dlt = x[3];
    return Give(inp > pv + dlt || inp < pv - dlt ? 1.0 : 0.0);
}

// INS0: value[0] the previous INP.
ZMCalcOutcome zeroInsertion(const double* x, S& s)
{
    // The comparison is exact, without rounding. A steady input therefore shows 0 in the cycle
    // where it changes and its own value from the next one on.
    const double q = x[1] == s.value[0] ? x[1] : 0.0;
    s.value[0] = x[1];
    return Give(q);
}

// RDEL: INP 1, C 2, PT 3; count[0] the hold counter, value[0] the held value, flag started.
ZMCalcOutcome reactionDelay(const double* x, S& s)
{
    const double inp = x[1], c = x[2], pt = x[3];
    // Checked before the state is touched, so a refused cycle neither starts the block nor uses up
    // a hold.
    if (pt < 0)
        return Fail(kBadParameters);
    // The first cycle after a reset has no earlier value to hold, so it adopts INP and passes it
    // through, even if INP equals C.
    if (!s.flag) {
        s.flag = true;
        s.value[0] = inp;
        return Give(inp);
    }
    // While a hold runs, INP is not examined and the held value goes out. A counter of 2 covers
    // two such cycles.
    if (s.count[0] != 0) {
        --s.count[0];
        return Give(s.value[0]);
    }
    if (!(inp == s.value[0]) && inp == c && pt > 0) {
        // A hold longer than a 32-bit count is clamped rather than left undefined.
        s.count[0] = pt >= 2147483647.0 ? 2147483647 : Zm::int64_t(std::trunc(pt));
        return Give(s.value[0]);
    }
    s.value[0] = inp;
    return Give(inp);
}

ZMCalcOutcome smoothing(const double* x, S&)
{
    const double iq = x[1], inp = x[2], pk = x[3];
    if (pk <= 1)
        return Fail(kBadParameters);
    return Give((1 - 1 / pk) * iq + inp / pk);
}

// RDIF: INP 1, K 2, T 3; value[0] the previous INP, value[1] the previous Q.
ZMCalcOutcome differentiation(const double* x, S& s)
{
    const double inp = x[1], k = x[2], t = x[3];
    // Rejects T = 0 before 1 / t is formed, and leaves both remembered values as they were.
    if (t <= 0)
        return Fail(kBadParameters);
    // The first term reacts to the change of INP and the second lets the old output fade. With K =
    // 2, T = 1 and a step from 0 to 10, the first cycle gives 10 / 2 * 2 = 10. With INP staying at
    // 10, the following cycles give 5 and then 2.5.
    const double q = ((inp - s.value[0]) / (1 / t + 1)) * k + s.value[1] / (t + 1);
    s.value[0] = inp;
    s.value[1] = q;
    // The second result is the IX output, which repeats INP so that it belongs to the same cycle
    // as Q.
    return Give(q, inp);
}

void clearAll(S& s)
{
    s = S();
}
// The held value can stay, because clearing the flag makes the next valid cycle of reactionDelay
// overwrite it before it is used.
void clearDelay(S& s)
{
    s.count[0] = 0;
    s.flag = false;
}

// LRATE's mode is a constant pin that takes no link.
void initSpeedLimit(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(frame.caption);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    // Stops after the first three names because REG, the fourth, is created separately below as a
    // constant entry. Its place after them gives it input number 4, which speedLimit reads as
    // x[4].
    for (int i = 0; i < 3; ++i)
        fbd.CreateAndAddFBDValueEntry(tdIN, frame.inputs[std::size_t(i)], 0);
    fbd.CreateAndAddFBDValueConstantEntry(tdIN, "REG", dtUSINT, 0.0, 62);
    fbd.CreateAndAddFBDValueEntry(tdOUT, frame.outputs[0], 0);
}

// A filter that remembers earlier cycles in its state.
ZMCalcTraits with(ZMCalcTraits traits, void (*reset)(S&), bool keepAlways = false)
{
    // May be nullptr: INS0 supplies no reset function for its remembered INP. RDEL is the one row
    // that passes true for keepAlways.
    traits.resetState = reset;
    traits.keepStateAlways = keepAlways;
    traits.keepsState = true;
    return traits;
}

const ZMCalcTraits& filters(Zm::uint32_t id)
{
    // The order of the input names is the index order in the compute functions: for SMTH, IQ is
    // x[1], INP is x[2] and PK is x[3]. Changing one without the other would swap values silently.
    static const std::vector<ZMCalcTraits> table = {
        [] {
            ZMCalcTraits traits = Block(
                1101, "LRATE", {"IQ", "INP", "LIM", "REG"}, {"Q"}, ("Speed Limitation."),
                ("This block, with connected output Q and input IQ, limits the rate of change "
                 "of INP\nto LIM per cycle. REG = 0 limits both ways, REG = 1 lets increases "
                 "through,\nREG = 2 lets decreases through.\nInputs:\n"
                 "Any data type can be supplied to the IQ, INP, LIM inputs of this block.\n"
                 "REG \u2013 data type USINT, a constant.\nOutputs:\n"
                 "The output type Q is equal to the largest type of the IQ, INP, or LIM "
                 "inputs."),
                speedLimit);
            // The bit position is the input number of REG, which is 4.
            traits.byteInputs = 1u << 4;
            traits.init = initSpeedLimit;
            return traits;
        }(),
        with(Block(1102, "PEACK", {"IQ", "INP", "LIM"}, {"Q"}, ("Peak Filtering."),
                   ("This block, with connected output Q and input IQ, filters single-cycle "
                    "peaks of INP:\na jump larger than LIM is let through only when it "
                    "lasts a second cycle.\nInputs:\n"
                    "Any data type can be supplied to the IQ, INP, LIM inputs of this block.\n"
                    "Outputs:\nThe output type Q is equal to the largest type of the IQ, INP, "
                    "or LIM inputs."),
                   peaks),
             clearAll),
        Block(1103, "APERT", {"IQ", "INP", "LIM"}, {"Q"}, ("Aperture."),
              ("This block, with connected output Q and input IQ, filters small changes "
               "(e.g., sampling noise) of the signal supplied to the INP input.\n"
               "The threshold value is set by the LIM input.\n"
               "The output value is formed as follows:\nIF |INP-IQ| < LIM THEN Q := IQ\n"
               "ELSE Q := INP\nInputs:\n"
               "Any data type can be supplied to the IQ, INP, LIM inputs of this block.\n"
               "Outputs:\n"
               "The output type Q is equal to the largest type of the IQ, INP, or LIM inputs."),
              aperture),
        Block(1104, "DZONE", {"INP", "DLT"}, {"Q"}, ("Dead Zone."),
              ("IF DLT > |INP| THEN Q := 0\nELSE Q := INP\nInputs:\n"
               "Any data type can be supplied to the INP, DLT inputs of this block.\n"
               "Outputs:\nThe output type Q is equal to the largest type of the INP, or DLT "
               "inputs."),
              deadZone),
        Block(1105, "DZON2", {"INP", "DLT"}, {"Q"}, ("Dead Zone 2."),
              ("IF INP > DLT THEN Q := INP - DLT\nELSE IF INP < -DLT THEN Q := INP + DLT\n"
               "ELSE Q := 0\nInputs:\n"
               "Any data type can be supplied to the INP, DLT inputs of this block.\n"
               "Outputs:\nThe output type Q is equal to the largest type of the INP, or DLT "
               "inputs."),
              deadZone2),
        Block(1106, "HSTR", {"INP", "PV", "DLT"}, {"Q"}, ("Hysteresis."),
              ("Q := 1, if INP lies outside the band from PV - DLT to PV + DLT,\n"
               "otherwise Q := 0.\nInputs:\n"
               "Any data type can be supplied to the INP, PV, DLT inputs of this block.\n"
               "Outputs:\nThe output type Q is equal to the largest type of the INP, PV, or "
               "DLT inputs."),
              hysteresis),
        with(Block(1107, "INS0", {"INP"}, {"Q"}, ("Zero Insertion."),
                   ("Q := INP, if INP is equal to INP(i-1), otherwise Q := 0.\nInputs:\n"
                    "Any data type can be supplied to the INP input of this block.\n"
                    "Outputs:\nThe output type Q is the type of the INP input."),
                   zeroInsertion),
             nullptr),
        with(Block(1108, "RDEL", {"INP", "C", "PT"}, {"Q"}, ("Reaction Delay."),
                   ("When INP takes the value C, the output Q keeps its previous value\n"
                    "for PT more cycles.\nInputs:\n"
                    "Any data type can be supplied to the INP, C, PT inputs of this block.\n"
                    "Outputs:\nThe output type Q is equal to the largest type of the INP, C, "
                    "or PT inputs."),
                   reactionDelay),
             clearDelay, true),
        Block(1109, "SMTH", {"IQ", "INP", "PK"}, {"Q"}, ("Exponential Smoothing."),
              ("This block, with connected output Q and input IQ, smooths INP:\n"
               "Q := (1 - 1/PK) * IQ + INP / PK, PK > 1.\nInputs:\n"
               "Any data type can be supplied to the IQ, INP, PK inputs of this block.\n"
               "Outputs:\nThe output type Q is equal to the largest type of the IQ, INP, or "
               "PK inputs."),
              smoothing),
        with(Block(1110, "RDIF", {"INP", "K", "T"}, {"Q", "IX"}, ("Real Differentiation."),
                   ("Qi := Q(i-1) / (1 + T) + K * ((INPi - INP(i-1)) / (1 + 1/T))\n"
                    "IXi := INPi\nInputs:\n"
                    "Any data type can be supplied to the INP, K, T inputs of this block, T > "
                    "0.\nOutputs:\nThe output types Q and IX are equal to the largest type of "
                    "the inputs."),
                   differentiation),
             clearAll),
        Reserved(1111, "APDD", {"REG", "SDN", "INP", "KP", "KI", "KD", "AMP"},
                 {"Q", "KP", "KD", "KDD", "STS"}),
        Reserved(1112, "IDNT", {"REG", "AMP", "MAX", "INP"}, {"Q", "Km", "Tm", "Hm", "Kt", "STS"}),
        Reserved(1113, "MREG", {"PV", "Km", "Tm", "Hm", "KT", "INP"}, {"Q"}),
        Reserved(1114, "CALC", {"Km", "Tm", "Hm", "REG"}, {"Kp", "Ki", "Kd", "STS"}),
        Reserved(1115, "RJMP", {"PV", "QOB", "IOB", "N", "DLT", "SEL"},
                 {"Kp", "Ki", "Kd", "STS", "FLG"}),
    };
    return Find(table, id);
}

// The ids run through the filters and the reserved regulator blocks; each has its row in the table
// above.
const ZMCalcGroup<&filters, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112,
                  1113, 1114, 1115>
    filterClasses;

} // namespace
