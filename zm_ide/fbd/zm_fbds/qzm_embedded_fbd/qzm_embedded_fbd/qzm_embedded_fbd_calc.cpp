/*
 * Runs calculation blocks from table entries: a ZMCalcSpec names the pins, tells by bit masks how
 * the inputs are read, and points to a plain function working on doubles. ResetPins gives the pins
 * their dimensions and starting values. Compute reads the inputs into an array, calls the function
 * on a copy of the block's state, writes the outputs and then decides whether the copy becomes the
 * state. Apart from the specs, a process-wide, replaceable clock function supplies calendar
 * seconds.
 */
#include "zm_ide/fbd/zm_fbds/qzm_embedded_fbd/qzm_embedded_fbd/qzm_embedded_fbd_calc.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace zm_fbd_calc {

ZMCalcSpec Block(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                 std::vector<std::string> outputs, const char* title, const char* body,
                 ZMCalcCompute compute)
{
    ZMCalcSpec spec;
    spec.classId = id;
    spec.frame.caption = caption;
    spec.frame.inputs = std::move(inputs);
    spec.frame.outputs = std::move(outputs);
    spec.frame.title = title;
    spec.frame.body = body;
    spec.compute = compute;
    return spec;
}

// Passes no compute function, so Compute reports such a block as done without touching its pins.
ZMCalcSpec Reserved(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                    std::vector<std::string> outputs)
{
    ZMCalcSpec spec = Block(id, caption, std::move(inputs), std::move(outputs), "", "", nullptr);
    spec.reserved = true;
    return spec;
}

// A linear search in which the first match wins. The result refers into the table, so the table
// must outlive it; an unknown id throws.
const ZMCalcSpec& Find(const std::vector<ZMCalcSpec>& table, Zm::uint32_t id)
{
    for (const ZMCalcSpec& spec : table)
        if (spec.classId == id)
            return spec;
    throw std::logic_error("no block class " + std::to_string(id) + " in its group's table");
}

// The comparison relies on the order of the enumerators; an empty list gives dtBIT.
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
    CZMDataDimension dimension = dtBIT;
    fbd.GetValueEntryDataDimension(d, i, dimension);
    return dimension;
}

// The dimension is read back from the pin after the reset, because the reset may settle on
// something other than the fallback.
CZMDataDimension ResetByLink(IZMFBD& fbd, int i, CZMDataDimension fallback)
{
    fbd.ResetEntryAsLinkDimension(tdIN, i, zmdtValue, fallback, 5000);
    return DimensionOf(fbd, tdIN, i);
}

double Millionths(double x)
{
    const double scaled = x * 1000000.0 + 0.5;
    if (std::fabs(scaled) >= 4503599627370496.0) // 2^52: already integral
        return scaled;
    return std::floor(scaled);
}

namespace {

// Bit i stands for pin i, so a mask of 6 selects inputs 1 and 2. The loops over inputs start at 1
// and never ask for bit 0.
bool has(unsigned mask, int i)
{
    return (mask >> i) & 1u;
}

int inputCount(const ZMCalcSpec& spec)
{
    return int(spec.frame.inputs.size());
}

} // namespace

void ResetPins(const ZMCalcSpec& spec, ZMEmbeddedFBDPins& pins, ZMCalcState& state)
{
    // State goes first, since a spec's own resetPins receives it and must see the reset values.
    if (spec.resetState)
        spec.resetState(state);
    if (spec.resetPins) {
        spec.resetPins(pins, state);
        return;
    }
    IZMFBD& fbd = pins.Host();
    CZMDataDimension largest = dtBIT;
    for (int i = 1; i <= inputCount(spec); ++i) {
        if (has(spec.byteInputs, i))
            continue;
        if (has(spec.lrealInputs, i)) {
            fbd.ResetValueEntryAsDouble(tdIN, i, 0.0);
            continue;
        }
        const CZMDataDimension d = ResetByLink(fbd, i, spec.defaultDimension);
        if (has(spec.dimensionInputs, i) && d > largest)
            largest = d;
    }
    // Outputs follow the linked inputs because a Dimension output takes the largest dimension
    // found there.
    for (int k = 0; k < int(spec.frame.outputs.size()); ++k) {
        switch (spec.out) {
        case ZMCalcOut::Dimension:
            fbd.ResetEntryAsDataTypeAndDataDimensionWithZeroData(tdOUT, k, zmdtValue, largest, 0);
            break;
        case ZMCalcOut::Lreal:
            fbd.ResetValueEntryAsDouble(tdOUT, k, 0.0);
            break;
        // The two bool kinds differ only in this starting value; Compute writes them alike.
        case ZMCalcOut::BoolTrue:
        case ZMCalcOut::BoolFalse:
            fbd.ResetValueEntryAsBool(tdOUT, k, spec.out == ZMCalcOut::BoolTrue);
            break;
        }
    }
    for (int i = 1; i <= inputCount(spec); ++i)
        if (has(spec.byteInputs, i))
            fbd.ResetValueEntryAsByte(tdIN, i, 0);
}

Zm::uint32_t Compute(const ZMCalcSpec& spec, ZMEmbeddedFBDPins& pins, ZMCalcState& state)
{
    if (!spec.compute)
        return kFBDDone;
    IZMFBD& fbd = pins.Host();
    const int n = inputCount(spec);
    double in[kMaxInputs] = {};
    CZMDataDimension largest = dtBIT;
    // The array is indexed by pin number, so in[0] stays 0 and the function finds input 1 in
    // in[1].
    for (int i = 1; i <= n && i < kMaxInputs; ++i) {
        if (has(spec.byteInputs, i)) {
            unsigned char b = 0;
            pins.Add(fbd.GetValueFromEntryAsByte(tdIN, i, b));
            in[i] = b;
            continue;
        }
        if (has(spec.ownDimensionInputs, i))
            pins.Add(fbd.GetValueFromEntryAsDouble(tdIN, i, in[i]));
        else
            pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, i, in[i]));
        // The largest dimension is worked out again at each call, from the pins' present
        // dimensions; LREAL inputs do not count.
        if (has(spec.dimensionInputs, i) && !has(spec.lrealInputs, i)) {
            const CZMDataDimension d = DimensionOf(fbd, tdIN, i);
            if (d > largest)
                largest = d;
        }
    }
    // Working on a copy means that an outcome other than kFBDDone leaves both the state and the
    // outputs as they were.
    ZMCalcState next = state;
    const ZMCalcOutcome outcome = spec.compute(in, next);
    if (outcome.code != kFBDDone)
        return outcome.code;
    for (int k = 0; k < int(spec.frame.outputs.size()) && k < 2; ++k) {
        const double v = outcome.out[k];
        switch (spec.out) {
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
    // If a pin reported an error, the new state is dropped and the next call starts from the old
    // one, unless the spec asks to keep it regardless.
    if (pins.Code() == kFBDDone || spec.keepStateAlways)
        state = next;
    return pins.Code();
}

namespace {

Zm::int64_t systemCalendarSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A function-local static is ready at its first use, even during another file's static
// initialisation; being atomic, it can be swapped while another thread reads it.
std::atomic<ZMCalendarClock>& calendarClock()
{
    static std::atomic<ZMCalendarClock> clock{systemCalendarSeconds};
    return clock;
}

} // namespace

Zm::int64_t CalendarSeconds()
{
    return calendarClock().load()();
}
// Null brings back the system clock.
void SetCalendarClock(ZMCalendarClock clock)
{
    calendarClock().store(clock ? clock : systemCalendarSeconds);
}

} // namespace zm_fbd_calc
