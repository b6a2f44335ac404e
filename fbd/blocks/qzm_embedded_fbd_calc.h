#pragma once

// The shared shape of the computing block groups (arithmetic, trigonometric and algebraic
// functions, filters, comparisons, selections, extremes, generators, transitions, ports, archive
// and boards). Each class is a row of its group's table (ZMCalcTraits): its frame (caption, pins,
// description), the computation on the inputs read as doubles, how the outputs are written, and
// the departures of the few blocks that need more (their own Init, pin reset or cycle).
//
//   const ZMCalcTraits& arithmetic(Zm::uint32_t id);   // the group's table, by id
//   const ZMCalcGroup<&arithmetic, 201, 202> arithmeticClasses; // registers the classes
//
// The common cycle: disabled blocks return 0 and keep their outputs; all inputs are read (values
// and dimensions) before the computation; a computation that answers a code of its own (15, 16,
// 88) writes nothing and keeps its state; otherwise the outputs are written and the block returns
// the OR of the host calls' codes. State kept between cycles lives in the block object
// (ZMCalcState), zero when made and again at the start of every run, so that a run started
// again in the simulation starts as a newly loaded program does at the station.
//
// Ownership: the tables are function-local constants; a block object holds a reference to its
// row. Thread: as every block, one caller at a time under the block list's lock; the clocks are
// process-wide and set only by tests before blocks run. Errors: codes only.

#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include <deque>
#include <vector>

namespace zm_fbd_calc {

inline constexpr Zm::uint32_t kUndefined = 15;     // no result for the input (zero divisor ...)
inline constexpr Zm::uint32_t kInfinite = 16;      // the result is infinite
inline constexpr Zm::uint32_t kBadParameters = 88; // range, mode or factor out of place
inline constexpr int kMaxInputs = 17;

// What a block keeps between cycles; all zero when the block is made.
struct ZMCalcState
{
    double value[4] = {};
    Zm::int64_t count[4] = {};
    bool flag = false;
    std::deque<Zm::int64_t> times;
};

// A computation's answer: a code of its own (nothing is written), or the outputs' values.
struct ZMCalcOutcome
{
    Zm::uint32_t code = 0;
    double out[2] = {};
};
inline ZMCalcOutcome Fail(Zm::uint32_t code)
{
    return {code, {}};
}
inline ZMCalcOutcome Give(double a, double b = 0)
{
    return {0, {a, b}};
}

// in[1..n] are the data inputs (in[0] is not used); state is a copy, kept when the cycle succeeds.
using ZMCalcCompute = ZMCalcOutcome (*)(const double* in, ZMCalcState& state);

enum class ZMCalcOut
{
    Dimension, // the largest dimension of the counted inputs (reset zero)
    Lreal,     // LREAL (reset 0.0)
    BoolTrue,  // BOOL, reset TRUE
    BoolFalse  // BOOL, reset FALSE
};

struct ZMCalcTraits
{
    Zm::uint32_t classId = 0;
    ZMEmbeddedFBDFrame frame;
    ZMCalcCompute compute = nullptr; // null with no custom cycle: the block computes nothing
    ZMCalcOut out = ZMCalcOut::Dimension;
    CZMDataDimension defaultDimension = dtSINT; // of an unlinked input
    unsigned dimensionInputs = ~0u;             // bit i: input i counts for the output dimension
    unsigned lrealInputs = 0;                   // reset as LREAL 0.0 instead of by link
    unsigned byteInputs = 0;                    // read as a byte, reset as USINT 0 (constants kept)
    unsigned ownDimensionInputs = 0;            // read converted through the pin's dimension
    bool keepStateAlways = false;               // the state changes even when a host call failed
    bool resetExecutes = true;                  // Reset ends with Execute when asked
    bool reserved = false;                      // Reset and Execute do nothing and return 0
    bool keepsState = false; // a run's outputs depend on the runs before (ZMCalcState, a held pin)
    void (*resetState)(ZMCalcState&) = nullptr;
    // Departures from the frame.
    void (*init)(IZMFBD&, const ZMEmbeddedFBDFrame&) = nullptr;
    void (*update)(IZMFBD&) = nullptr;
    void (*resetPins)(ZMEmbeddedFBDPins&, ZMCalcState&) = nullptr;
    Zm::uint32_t (*cycle)(IZMFBD&, ZMCalcState&, CZMWorkingThreadMode) = nullptr; // whole Execute
    bool disableTest = true; // the custom cycle starts with the disable test
};

// Builders for the tables.
ZMCalcTraits Block(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                   std::vector<std::string> outputs, const char* title, const char* body,
                   ZMCalcCompute compute);
// A block with pins and no behaviour (no description).
ZMCalcTraits Reserved(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                      std::vector<std::string> outputs);
const ZMCalcTraits& Find(const std::vector<ZMCalcTraits>& table, Zm::uint32_t id);

// The frame's pin reset and cycle for a row.
void ResetPins(const ZMCalcTraits& traits, ZMEmbeddedFBDPins& pins, ZMCalcState& state);
Zm::uint32_t Compute(const ZMCalcTraits& traits, ZMEmbeddedFBDPins& pins, ZMCalcState& state);

// The largest of the dimensions (never below BIT).
CZMDataDimension Largest(std::initializer_list<CZMDataDimension> dimensions);
// Input i reset by link, and the dimension it then holds.
CZMDataDimension ResetByLink(IZMFBD& fbd, int i, CZMDataDimension fallback);
CZMDataDimension DimensionOf(IZMFBD& fbd, CZMDirection d, int i);
// The comparisons' rounding to millionths, ties up; beyond 2^52 values pass unchanged.
double Millionths(double x);

// The calendar time in whole seconds that the time, date and random blocks read; tests install
// a clock of their own (null puts the system's back). The measuring blocks use the blocks'
// monotonic clock (qzm_embedded_fbd_clock.h).
using ZMCalendarClock = Zm::int64_t (*)();
Zm::int64_t CalendarSeconds();
void SetCalendarClock(ZMCalendarClock clock);

} // namespace zm_fbd_calc

// One class of a group: its row, the frame's operations, and the row's departures.
template <Zm::uint32_t Id, const zm_fbd_calc::ZMCalcTraits& (*Of)(Zm::uint32_t)>
class ZMCalcFBD final : public ZMEmbeddedFBD<ZMCalcFBD<Id, Of>>
{
    using Base = ZMEmbeddedFBD<ZMCalcFBD<Id, Of>>;

public:
    static constexpr Zm::uint32_t kClassId = Id;
    static const ZMEmbeddedFBDFrame& Frame() { return Of(Id).frame; }
    static bool ComputesNothing() { return Of(Id).reserved; }
    static bool KeepsState() { return Of(Id).keepsState; }

    void Init(IZMFBD& fbd) override
    {
        if (m_Traits.init)
            m_Traits.init(fbd, m_Traits.frame);
        else
            Base::Init(fbd);
    }
    void Update(IZMFBD& fbd) override
    {
        if (m_Traits.update)
            m_Traits.update(fbd);
    }
    Zm::uint32_t Start(IZMFBD&) override
    {
        m_State = zm_fbd_calc::ZMCalcState();
        return kFBDDone;
    }
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode mode, bool execute, Zm::uint32_t& flags,
                       QVariant* value) override
    {
        if (m_Traits.reserved)
            return kFBDDone;
        return Base::Reset(fbd, mode, execute && m_Traits.resetExecutes, flags, value);
    }
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode mode, Zm::uint32_t& flags,
                         QVariant* value) override
    {
        if (m_Traits.reserved)
            return kFBDDone;
        if (!m_Traits.cycle)
            return Base::Execute(fbd, mode, flags, value);
        if (m_Traits.disableTest && fbd.GetValueFromDisableEntry(tdIN, 0, true))
            return kFBDDone;
        return m_Traits.cycle(fbd, m_State, mode);
    }
    void ResetPins(ZMEmbeddedFBDPins& pins) { zm_fbd_calc::ResetPins(m_Traits, pins, m_State); }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        return zm_fbd_calc::Compute(m_Traits, pins, m_State);
    }
    const zm_fbd_calc::ZMCalcState& State() const { return m_State; }

private:
    const zm_fbd_calc::ZMCalcTraits& m_Traits = Of(Id);
    zm_fbd_calc::ZMCalcState m_State;
};

// A group's classes, registered while the object lives.
template <const zm_fbd_calc::ZMCalcTraits& (*Of)(Zm::uint32_t), Zm::uint32_t... Ids>
struct ZMCalcGroup
{
    ZMEmbeddedFBDClasses classes{ZMEmbeddedFBDClassOf<ZMCalcFBD<Ids, Of>>()...};
};
