// Extremum, limit and interval blocks: exact double comparisons (no rounding); the range blocks
// refuse a minimum not below the maximum with 88 and then write nothing. Four classes only hold
// pins.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include <cmath>

namespace {

using namespace zm_fbd_calc;

// MAX and MIN: the winner's value and dimension; on a tie the larger dimension.
Zm::uint32_t extremeCycle(IZMFBD& fbd, bool maximum)
{
    ZMEmbeddedFBDPins pins(fbd);
    double a = 0, b = 0;
    // Each read hands its return code to pins, and the combined code is returned at the end. A
    // code from one read does not stop the cycle.
    pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 1, a));
    const CZMDataDimension da = DimensionOf(fbd, tdIN, 1);
    pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 2, b));
    const CZMDataDimension db = DimensionOf(fbd, tdIN, 2);
    // The tie has its own branch because the value is the same either way and only the dimension
    // is open. Without it a tie would fall to the last branch and take the dimension of IN2.
    if (a == b)
        pins.SetDouble(0, a, Largest({da, db}));
    else if (maximum ? a > b : a < b)
        pins.SetDouble(0, a, da);
    else
        pins.SetDouble(0, b, db);
    return pins.Code();
}

Zm::uint32_t maxCycle(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    return extremeCycle(fbd, true);
}
Zm::uint32_t minCycle(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    return extremeCycle(fbd, false);
}

enum class Where
{
    Inside,
    Above,
    Below
};

Where classify(double inp, double min, double max)
{
    if (inp > max)
        return Where::Above;
    return inp < min ? Where::Below : Where::Inside;
}

// LIMIT, NLIM and CLIM: MAX input 1, INP input 2, MIN input 3.
template <int Kind> Zm::uint32_t rangeCycle(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    ZMEmbeddedFBDPins pins(fbd);
    double max = 0, inp = 0, min = 0;
    pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 1, max));
    pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 2, inp));
    // The dimension comes from INP even when a bound is what gets written, so the output type does
    // not change as INP crosses a limit.
    const CZMDataDimension d = DimensionOf(fbd, tdIN, 2);
    pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 3, min));
    // Equal bounds are refused as well. The return comes before the first Set call, so the output
    // is not written in such a cycle, and the codes collected from the reads give way to this one.
    if (min >= max)
        return kBadParameters;
    const Where where = classify(inp, min, max);
    // With MAX = 10, MIN = 0 and INP = 12, LIMIT writes 10, NLIM writes 1 and CLIM writes FALSE.
    // With INP = 5 they write 5, 0 and TRUE.
    if (Kind == 0) // LIMIT
        pins.SetDouble(0, where == Where::Above ? max : where == Where::Below ? min : inp, d);
    else if (Kind == 1) // NLIM
        pins.SetDouble(0, where == Where::Above ? 1 : where == Where::Below ? 2 : 0, d);
    else // CLIM
        pins.SetBool(0, where == Where::Inside);
    return pins.Code();
}

// "<>F": INP input 1, the bounds on inputs 2 and 3 (612: MAX, MIN; 617: MIN, MAX), then the
// inputs passed below, inside and above the range. 617 accepts an empty range.
template <bool MinFirst> Zm::uint32_t intervalCycle(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    ZMEmbeddedFBDPins pins(fbd);
    double inp = 0, first = 0, second = 0;
    pins.Add(fbd.GetValueFromEntryAsDouble(tdIN, 1, inp));
    pins.Add(fbd.GetValueFromEntryAsDouble(tdIN, 2, first));
    pins.Add(fbd.GetValueFromEntryAsDouble(tdIN, 3, second));
    // The two variants differ in pin order only up to this point; from here on the code works with
    // min and max.
    const double min = MinFirst ? first : second;
    const double max = MinFirst ? second : first;
    // With MIN = MAX = 5 the block 617 goes on: INP = 5 selects pin 5, and other values select pin
    // 4 or 6. Block 612 refuses the same bounds.
    if (MinFirst ? min > max : min >= max)
        return kBadParameters;
    // For a range from 0 to 10, INP = -1 selects pin 4, INP = 10 selects pin 5 and INP = 12
    // selects pin 6.
    const int pin = min > inp ? 4 : inp > max ? 6 : 5;
    double v = 0;
    // Only the selected input is read, so the return code says nothing about the other two. The
    // output takes that pin's dimension and may therefore change type from one cycle to the next.
    pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, pin, v));
    pins.SetDouble(0, v, DimensionOf(fbd, tdIN, pin));
    return pins.Code();
}

// Folds the dimensions returned by ResetByLink into the largest one and gives it to the output
// with zero data. The inputs have to come first, as the output's dimension is known only after the
// loop.
void resetLargest(ZMEmbeddedFBDPins& pins, int inputs)
{
    IZMFBD& fbd = pins.Host();
    CZMDataDimension largest = dtBIT;
    for (int i = 1; i <= inputs; ++i)
        largest = Largest({largest, ResetByLink(fbd, i, dtSINT)});
    fbd.ResetEntryAsDataTypeAndDataDimensionWithZeroData(tdOUT, 0, zmdtValue, largest, 0);
}
// This wrapper and resetThree exist because the traits store a reset function without an input
// count.
void resetTwo(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    resetLargest(pins, 2);
}
void resetThree(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    resetLargest(pins, 3);
}
// CLIM has a fixed BOOL output, so no largest dimension is gathered. The output starts as FALSE,
// unlike the comparison blocks, whose outputs start as TRUE.
void resetTest(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    for (int i = 1; i <= 3; ++i)
        pins.Host().ResetEntryAsLinkDimension(tdIN, i, zmdtValue, dtSINT, 5000);
    pins.Host().ResetValueEntryAsBool(tdOUT, 0, false);
}
// The output starts in the dimension of pin 5, the in-range input. It is read after the loop
// because the loop resets that pin too; intervalCycle later replaces the dimension with that of
// the pin it selects.
void resetInterval(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    IZMFBD& fbd = pins.Host();
    for (int i = 1; i <= 6; ++i)
        fbd.ResetEntryAsLinkDimension(tdIN, i, zmdtValue, dtSINT, 5000);
    fbd.ResetEntryAsDataTypeAndDataDimensionWithZeroData(tdOUT, 0, zmdtValue,
                                                         DimensionOf(fbd, tdIN, 5), 0);
}

// The interval blocks declare their disable input as a BOOL.
void initInterval(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(frame.caption);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", dtBOOL, 0.0, 0);
    for (const std::string& title : frame.inputs)
        fbd.CreateAndAddFBDValueEntry(tdIN, title, 0);
    for (const std::string& title : frame.outputs)
        fbd.CreateAndAddFBDValueEntry(tdOUT, title, 0);
}

// The rows wrapped by this helper pass nullptr to Block as compute function; the cycle function
// set here does the reading and writing of pins itself.
ZMCalcTraits custom(ZMCalcTraits traits, void (*reset)(ZMEmbeddedFBDPins&, ZMCalcState&),
                    Zm::uint32_t (*cycle)(IZMFBD&, ZMCalcState&, CZMWorkingThreadMode))
{
    traits.resetPins = reset;
    traits.cycle = cycle;
    return traits;
}

// Adds the pin creation with the BOOL entry on top of custom. Both interval blocks share one
// reset, since their selected inputs sit on the same pins 4 to 6.
ZMCalcTraits interval(ZMCalcTraits traits,
                      Zm::uint32_t (*cycle)(IZMFBD&, ZMCalcState&, CZMWorkingThreadMode))
{
    traits = custom(std::move(traits), resetInterval, cycle);
    traits.init = initInterval;
    return traits;
}

#define ZM_ANY "Any data type can be supplied to the inputs of this block.\n"

const char* const kIntervalBody =
    ("Depending on the position of INP relative to the range from MIN to MAX,\n"
     "the output Q takes the value of one of three inputs:\n"
     "Q = I<<, if INP < MIN\nQ = <<I, if INP > MAX\nQ = <I<, if MIN <= INP <= MAX\n" ZM_ANY
     "The output type corresponds to the chosen input.");

// The hidden variant with MIN before MAX shares its text with the reserved class 614.
const char* const kIntervalTitle = ("Interval Control.");
const char* const kIntervalByMinBody =
    ("The output Q passes one of three inputs by the position of INP\n"
     "against the range from MIN to MAX (MIN = MAX is allowed):\n"
     "Q = I<<, if INP < MIN\nQ = <<I, if INP > MAX\nQ = <I<, otherwise\n" ZM_ANY
     "The output type corresponds to the chosen input.");

const ZMCalcTraits& extremes(Zm::uint32_t id)
{
    // The order of names in each row is the pin order that the cycle functions read by number, so
    // renaming is harmless to them but reordering is not.
    static const std::vector<ZMCalcTraits> table = {
        custom(Block(607, "MAX", {"IN1", "IN2"}, {"MAX"}, ("Selecting Maximum."),
                     ("MAX = the larger of IN1 and IN2.\n" ZM_ANY
                      "The output type corresponds to the chosen input."),
                     nullptr),
               resetTwo, maxCycle),
        custom(Block(608, "MIN", {"IN1", "IN2"}, {"MIN"}, ("Selecting Minimum."),
                     ("MIN = the smaller of IN1 and IN2.\n" ZM_ANY
                      "The output type corresponds to the chosen input."),
                     nullptr),
               resetTwo, minCycle),
        custom(Block(609, "LIMIT", {"MAX", "INP", "MIN"}, {"Q"}, ("Limiting."),
                     ("This block clips the input signal (INP input) if its value exceeds "
                      "the specified range:\nQ = MAX, if INP > MAX\nQ = MIN, if INP < MIN\n"
                      "Q = INP, if MIN <= INP <= MAX\n" ZM_ANY
                      "The output type corresponds to the INP input."),
                     nullptr),
               resetThree, rangeCycle<0>),
        custom(Block(610, "NLIM", {"MAX", "INP", "MIN"}, {"Q"}, ("Interval Number."),
                     ("The number of the interval in which INP lies:\nQ = 1, if INP > MAX\n"
                      "Q = 2, if INP < MIN\nQ = 0, if MIN <= INP <= MAX\n" ZM_ANY
                      "The output type corresponds to the INP input."),
                     nullptr),
               resetThree, rangeCycle<1>),
        custom(Block(611, "CLIM", {"MAX", "INP", "MIN"}, {"Q"}, ("Interval Test."),
                     ("Q = TRUE, if MIN <= INP <= MAX,\notherwise Q = FALSE.\n" ZM_ANY
                      "The output is always of BOOL type."),
                     nullptr),
               resetTest, rangeCycle<2>),
        interval(Block(612, "<>F", {"INP", "MAX", "MIN", "I<<", "<I<", "<<I"}, {"Q"},
                       kIntervalTitle, kIntervalBody, nullptr),
                 intervalCycle<false>),
        Reserved(613, "PRIOR", {"IN1", "IN2", "IN3", "IN4", "IN5", "IN6", "BLK"}, {"CMD", "SEL"}),
        [] {
            // Reserved takes no title or text, so the lambda fills them in afterwards. It runs
            // once, while the table is built.
            ZMCalcTraits traits =
                Reserved(614, "<>F", {"INP", "MIN", "MAX", "I<<", "<I<", "<<I"}, {"Q"});
            traits.frame.title = kIntervalTitle;
            traits.frame.body = kIntervalByMinBody;
            return traits;
        }(),
        Reserved(615, "VTR", {"IN1", "IN2", "IN3"}, {"Q"}),
        Reserved(616, "SSTP", {"LOG", "PV", "PT", "STP"}, {"STP", "STS", "CPV", "CPT"}),
        interval(Block(617, "<>F", {"INP", "MIN", "MAX", "I<<", "<I<", "<<I"}, {"Q"},
                       kIntervalTitle, kIntervalByMinBody, nullptr),
                 intervalCycle<true>),
    };
    return Find(table, id);
}

// Holds reserved and working classes alike; the ids must match the table rows.
const ZMCalcGroup<&extremes, 607, 608, 609, 610, 611, 612, 613, 614, 615, 616, 617> extremeClasses;

} // namespace
