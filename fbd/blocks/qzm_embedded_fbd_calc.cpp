/*
 * Carries the common behaviour of the table-driven blocks: it builds and looks up their rows,
 * resets pins as a row's bit masks direct, and runs the cycle that reads the inputs, computes and
 * writes the outputs. ZMCalcFBD passes its own row and state to ResetPins and Compute, so nothing
 * about a block is stored here. The only shared variable is the calendar clock, an atomic function
 * pointer.
 */
#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace zm_fbd_calc {

// Fields not passed in keep the defaults of ZMCalcTraits; table code sets its departures on the
// returned row.
ZMCalcTraits Block(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                   std::vector<std::string> outputs, const char* title, const char* body,
                   ZMCalcCompute compute)
{
    ZMCalcTraits traits;
    traits.classId = id;
    traits.frame.caption = caption;
    traits.frame.inputs = std::move(inputs);
    traits.frame.outputs = std::move(outputs);
    traits.frame.title = title;
    traits.frame.body = body;
    traits.compute = compute;
    return traits;
}

ZMCalcTraits Reserved(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                      std::vector<std::string> outputs)
{
    ZMCalcTraits traits =
        Block(id, caption, std::move(inputs), std::move(outputs), "", "", nullptr);
    traits.reserved = true;
    return traits;
}

// Returns a reference into the table, which must therefore outlive its users. With duplicate ids
// the first row wins.
const ZMCalcTraits& Find(const std::vector<ZMCalcTraits>& table, Zm::uint32_t id)
{
    for (const ZMCalcTraits& traits : table)
        if (traits.classId == id)
            return traits;
    throw std::logic_error("no block class " + std::to_string(id) + " in its group's table");
}

// Relies on the enum's values rising with size; an empty list gives dtBIT.
CZMDataDimension Largest(std::initializer_list<CZMDataDimension> dimensions)
{
    CZMDataDimension largest = dtBIT;
    for (CZMDataDimension d : dimensions)
        if (d > largest)
            largest = d;
    return largest;
}

CZMDataDimension DimensionOf(IZMFBD& fbd, CZMDirection d, int i)
{
    // The host's answer is not looked at, so dtBIT stands if the call leaves the variable alone.
    CZMDataDimension dimension = dtBIT;
    fbd.GetValueEntryDataDimension(d, i, dimension);
    return dimension;
}

CZMDataDimension ResetByLink(IZMFBD& fbd, int i, CZMDataDimension fallback)
{
    fbd.ResetEntryAsLinkDimension(tdIN, i, zmdtValue, fallback, 5000);
    return DimensionOf(fbd, tdIN, i);
}

// Returns the count of millionths, not scaled back: 1.5 gives 1500000. Adding a half before floor
// sends ties upward, so a scaled 2.5 becomes 3 and a scaled -2.5 becomes -2.
double Millionths(double x)
{
    const double scaled = x * 1000000.0 + 0.5;
    if (std::fabs(scaled) >= 4503599627370496.0) // 2^52: already integral
        return scaled;
    return std::floor(scaled);
}

namespace {

// i must stay below the bit width of unsigned, as a larger shift is undefined.
bool has(unsigned mask, int i)
{
    return (mask >> i) & 1u;
}

int inputCount(const ZMCalcTraits& traits)
{
    return int(traits.frame.inputs.size());
}

} // namespace

void ResetPins(const ZMCalcTraits& traits, ZMEmbeddedFBDPins& pins, ZMCalcState& state)
{
    if (traits.resetState)
        traits.resetState(state);
    // A row's own pin reset replaces the whole walk below, but the state has already been reset by
    // then.
    if (traits.resetPins) {
        traits.resetPins(pins, state);
        return;
    }
    IZMFBD& fbd = pins.Host();
    CZMDataDimension largest = dtBIT;
    // Inputs go before outputs because the outputs' dimension is the largest found here. Byte and
    // LREAL inputs don't count towards it; if no input counts, it stays dtBIT.
    for (int i = 1; i <= inputCount(traits); ++i) {
        if (has(traits.byteInputs, i))
            continue;
        if (has(traits.lrealInputs, i)) {
            fbd.ResetValueEntryAsDouble(tdIN, i, 0.0);
            continue;
        }
        const CZMDataDimension d = ResetByLink(fbd, i, traits.defaultDimension);
        if (has(traits.dimensionInputs, i) && d > largest)
            largest = d;
    }
    for (int k = 0; k < int(traits.frame.outputs.size()); ++k) {
        switch (traits.out) {
        case ZMCalcOut::Dimension:
            fbd.ResetEntryAsDataTypeAndDataDimensionWithZeroData(tdOUT, k, zmdtValue, largest, 0);
            break;
        case ZMCalcOut::Lreal:
            fbd.ResetValueEntryAsDouble(tdOUT, k, 0.0);
            break;
        case ZMCalcOut::BoolTrue:
        case ZMCalcOut::BoolFalse:
            fbd.ResetValueEntryAsBool(tdOUT, k, traits.out == ZMCalcOut::BoolTrue);
            break;
        }
    }
    for (int i = 1; i <= inputCount(traits); ++i)
        if (has(traits.byteInputs, i))
            fbd.ResetValueEntryAsByte(tdIN, i, 0);
}

Zm::uint32_t Compute(const ZMCalcTraits& traits, ZMEmbeddedFBDPins& pins, ZMCalcState& state)
{
    if (!traits.compute)
        return kFBDDone;
    IZMFBD& fbd = pins.Host();
    const int n = inputCount(traits);
    double in[kMaxInputs] = {};
    CZMDataDimension largest = dtBIT;
    // The second bound keeps the index inside in[], so at most inputs 1 to 16 are read.
    for (int i = 1; i <= n && i < kMaxInputs; ++i) {
        if (has(traits.byteInputs, i)) {
            unsigned char b = 0;
            pins.Add(fbd.GetValueFromEntryAsByte(tdIN, i, b));
            in[i] = b;
            continue;
        }
        if (has(traits.ownDimensionInputs, i))
            pins.Add(fbd.GetValueFromEntryAsDouble(tdIN, i, in[i]));
        else
            pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, i, in[i]));
        // Taken anew in each cycle, so the output follows the dimensions the inputs hold now, not
        // those found at reset.
        if (has(traits.dimensionInputs, i) && !has(traits.lrealInputs, i)) {
            const CZMDataDimension d = DimensionOf(fbd, tdIN, i);
            if (d > largest)
                largest = d;
        }
    }
    // The computation changes a copy, so leaving early below keeps the old state.
    ZMCalcState next = state;
    const ZMCalcOutcome outcome = traits.compute(in, next);
    // The computation's own code is returned alone, without the codes gathered while reading.
    if (outcome.code != kFBDDone)
        return outcome.code;
    // ZMCalcOutcome holds two values, hence the limit of 2.
    for (int k = 0; k < int(traits.frame.outputs.size()) && k < 2; ++k) {
        const double v = outcome.out[k];
        switch (traits.out) {
        case ZMCalcOut::Dimension:
            pins.SetDouble(k, v, largest);
            break;
        case ZMCalcOut::Lreal:
            pins.Add(fbd.SetValueToEntryAsDouble(tdOUT, k, v, false));
            break;
        case ZMCalcOut::BoolTrue:
        case ZMCalcOut::BoolFalse:
            pins.SetBool(k, v != 0.0);
            break;
        }
    }
    // A failed host call doesn't stop the outputs from being written, but it does discard the new
    // state unless the row says otherwise: a count of 4 that would become 5 stays 4 and is tried
    // again in the next cycle.
    if (pins.Code() == kFBDDone || traits.keepStateAlways)
        state = next;
    return pins.Code();
}

namespace {

Zm::int64_t systemCalendarSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::atomic<ZMCalendarClock>& calendarClock()
{
    // Local to the function, so it is ready even when called during static initialization.
    static std::atomic<ZMCalendarClock> clock{systemCalendarSeconds};
    return clock;
}

} // namespace

Zm::int64_t CalendarSeconds()
{
    return calendarClock().load()();
}
void SetCalendarClock(ZMCalendarClock clock)
{
    // Null is replaced here, which lets CalendarSeconds call the pointer without a test.
    calendarClock().store(clock ? clock : systemCalendarSeconds);
}

} // namespace zm_fbd_calc
