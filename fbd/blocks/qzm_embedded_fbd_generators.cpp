// Generator and time blocks: square wave, running one, random value and sawtooth advance their
// phase once per enabled cycle; the time and date blocks read the calendar clock. (The call-period
// and tick-rate blocks of the group have a source of their own.)

#include "fbd/blocks/qzm_embedded_fbd_calc.h"
#include "fbd/blocks/qzm_embedded_fbd_bits.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

using namespace zm_fbd_calc;
using S = ZMCalcState;

// --- 801 square wave: flag is the phase.
void resetMeander(ZMEmbeddedFBDPins& pins, S& s)
{
    pins.Host().ResetValueEntryAsBool(tdOUT, 0, false);
    s.flag = false;
}
Zm::uint32_t meander(IZMFBD& fbd, S& s, CZMWorkingThreadMode)
{
    ZMBitMeander(s.flag);
    return fbd.SetValueToEntryAsBool(tdOUT, 0, s.flag, false);
}

// The four width counters of 802 and 804: 8 (also width 1), 16, 32 and 64 bits.
void clearCounters(S& s)
{
    for (Zm::int64_t& c : s.count)
        c = 0;
}

// --- 802 running one.
void resetRunning(ZMEmbeddedFBDPins& pins, S& s)
{
    pins.Host().ResetValueEntryAsEntriesDimension_01(1, 0);
    clearCounters(s);
}
Zm::uint32_t running(IZMFBD& fbd, S& s, CZMWorkingThreadMode)
{
    unsigned char width = 0;
    // The size is read anew in every cycle, so a change of SZ takes effect at once. Each size goes
    // on from its own counter, except that 1 and 8 share count[0].
    Zm::uint32_t code = fbd.GetValueFromEntryAsByte(tdIN, 1, width);
    switch (width) {
    case 1: {
        // The helper changes its argument in place at exactly this width. The counter is therefore
        // narrowed first and stored back afterwards; without the store the phase would stand
        // still.
        auto c = static_cast<unsigned char>(s.count[0]);
        ZMFloatingUnit1(c);
        s.count[0] = c;
        return code | fbd.SetValueToEntryAsBit(tdOUT, 0, c, false);
    }
    case 16: {
        auto c = static_cast<unsigned short>(s.count[1]);
        ZMFloatingUnit16(c);
        s.count[1] = c;
        return code | fbd.SetValueToEntryAsWord(tdOUT, 0, c, false);
    }
    case 32: {
        auto c = static_cast<unsigned>(s.count[2]);
        ZMFloatingUnit32(c);
        s.count[2] = c;
        return code | fbd.SetValueToEntryAsDWord(tdOUT, 0, c, false);
    }
    case 64: {
        long c = long(s.count[3]);
        ZMFloatingUnit64(c);
        s.count[3] = c;
        return code | fbd.SetValueToEntryAsInt64(tdOUT, 0, c, false);
    }
    // Sizes other than 1, 16, 32 and 64 end up here, 0 included, and run as 8 bits.
    default: {
        auto c = static_cast<unsigned char>(s.count[0]);
        ZMFloatingUnit8(c);
        s.count[0] = c;
        return code | fbd.SetValueToEntryAsByte(tdOUT, 0, c, false);
    }
    }
}

// --- 803 random value: the process-wide generator, seeded by every reset.
void resetRandom(ZMEmbeddedFBDPins& pins, S& s)
{
    pins.Host().ResetValueEntryAsDouble(tdOUT, 0, 0.0);
    s.value[0] = 0;
    std::srand(static_cast<unsigned>(CalendarSeconds()));
}
Zm::uint32_t random(IZMFBD& fbd, S& s, CZMWorkingThreadMode)
{
    // The helper updates value[0] in place, and the updated value is what goes to the output.
    ZMRandomVariable01(s.value[0]);
    return fbd.SetValueToEntryAsDouble(tdOUT, 0, s.value[0], false);
}

// --- 804 sawtooth.
void resetSaw(ZMEmbeddedFBDPins& pins, S& s)
{
    IZMFBD& fbd = pins.Host();
    fbd.ResetValueEntryAsByte(tdIN, 1, 255);
    fbd.ResetValueEntryAsEntriesDimension_01(2, 0);
    fbd.ResetValueEntryAsByte(tdOUT, 0, 0);
    clearCounters(s);
}
Zm::uint32_t saw(IZMFBD& fbd, S& s, CZMWorkingThreadMode)
{
    unsigned char width = 0;
    Zm::uint32_t code = fbd.GetValueFromEntryAsByte(tdIN, 2, width);
    if (width == 16) {
        unsigned short pv = 0;
        // PV is read at the same width as the counter, so the helper compares two numbers of one
        // type. The 32-bit and 64-bit branches follow the same pattern.
        code |= fbd.GetValueFromEntryAsWord(tdIN, 1, pv);
        auto c = static_cast<unsigned short>(s.count[1]);
        ZMLenearIncreasingSignal16(pv, c);
        s.count[1] = c;
        return code | fbd.SetValueToEntryAsWord(tdOUT, 0, c, false);
    }
    if (width == 32) {
        unsigned pv = 0;
        code |= fbd.GetValueFromEntryAsDWord(tdIN, 1, pv);
        auto c = static_cast<unsigned>(s.count[2]);
        ZMLenearIncreasingSignal32(pv, c);
        s.count[2] = c;
        return code | fbd.SetValueToEntryAsDWord(tdOUT, 0, c, false);
    }
    if (width == 64) {
        Zm::int64_t pv = 0;
        code |= fbd.GetValueFromEntryAsInt64(tdIN, 1, pv);
        long c = long(s.count[3]);
        ZMLenearIncreasingSignal64(long(pv), c);
        s.count[3] = c;
        return code | fbd.SetValueToEntryAsInt64(tdOUT, 0, c, false);
    }
    // Reached for size 1, size 8 and sizes the branches above do not handle. All of them read and
    // write a byte and share count[0]; only size 1 has a helper of its own.
    unsigned char pv = 0;
    code |= fbd.GetValueFromEntryAsByte(tdIN, 1, pv);
    auto c = static_cast<unsigned char>(s.count[0]);
    if (width == 1)
        ZMLenearIncreasingSignal1(pv, c);
    else
        ZMLenearIncreasingSignal8(pv, c);
    s.count[0] = c;
    return code | fbd.SetValueToEntryAsByte(tdOUT, 0, c, false);
}

// --- 806 and 807: the calendar clock broken down in local time or UTC.
std::tm brokenDown(bool local)
{
    const std::time_t seconds = static_cast<std::time_t>(CalendarSeconds());
    std::tm parts{};
    if (local)
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    return parts;
}

// Wraps the array because C++ functions cannot return a plain array. The index is the output pin
// number, so timeOf and dateOf must fill it in the order of the row's outputs.
struct Three
{
    unsigned short v[3];
};
Three timeOf(const std::tm& t)
{
    return {{static_cast<unsigned short>(t.tm_sec), static_cast<unsigned short>(t.tm_min),
             static_cast<unsigned short>(t.tm_hour)}};
}
// The C library counts months from 0 and years from 1900: tm_mon = 0 becomes 1 and tm_year = 100
// becomes 2000. The day of the month already starts at 1.
Three dateOf(const std::tm& t)
{
    return {{static_cast<unsigned short>(t.tm_mday), static_cast<unsigned short>(t.tm_mon + 1),
             static_cast<unsigned short>(t.tm_year + 1900)}};
}

template <Three (*Of)(const std::tm&)> void resetClock(ZMEmbeddedFBDPins& pins, S&)
{
    IZMFBD& fbd = pins.Host();
    fbd.ResetValueEntryAsByte(tdIN, 1, 1);
    // The outputs are filled in local time to agree with the 1 given to SYS just above, so the
    // pins show a real time straight after the reset.
    const Three local = Of(brokenDown(true));
    for (int k = 0; k < 3; ++k)
        fbd.ResetValueEntryAsWord(tdOUT, k, local.v[k]);
}
template <Three (*Of)(const std::tm&)> Zm::uint32_t clock(IZMFBD& fbd, S&, CZMWorkingThreadMode)
{
    unsigned char sys = 0;
    Zm::uint32_t code = fbd.GetValueFromEntryAsByte(tdIN, 1, sys);
    // The clock is read once for all three outputs. Separate readings could straddle a change of
    // minute or day and show parts of two different moments. Only SYS = 1 selects local time; 0, 2
    // and other values give UTC.
    const Three now = Of(brokenDown(sys == 1));
    for (int k = 0; k < 3; ++k)
        code |= fbd.SetValueToEntryAsWord(tdOUT, k, now.v[k], false);
    return code;
}

// "SYS" is 1 (local time) on a block placed anew.
void initClock(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(frame.caption);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    // Created by hand rather than from frame.inputs because it needs a type and a starting value.
    // It must stay the second input entry, as clock reads it as input 1.
    fbd.CreateAndAddFBDValueEntry(tdIN, "SYS", dtUSINT, 1.0, 0);
    for (const std::string& title : frame.outputs)
        fbd.CreateAndAddFBDValueEntry(tdOUT, title, 0);
}
// A date block stored before it had "SYS" gets it, meaning UTC.
void updateDate(IZMFBD& fbd)
{
    // A count of 1 means that only the leading entry exists. Once SYS has been added the count is
    // 2, so running this again adds nothing.
    if (fbd.GetEntryInCount() <= 1)
        fbd.CreateAndAddFBDValueEntry(tdIN, "SYS", dtUSINT, 0.0, 0);
}

// phased: the block advances a phase of its own once per enabled cycle.
ZMCalcTraits generator(ZMCalcTraits traits, void (*reset)(ZMEmbeddedFBDPins&, S&),
                       Zm::uint32_t (*cycle)(IZMFBD&, S&, CZMWorkingThreadMode), bool executes,
                       bool phased = false)
{
    // These blocks bring their own reset and cycle functions, which is why their rows pass nullptr
    // to Block as compute function.
    traits.resetPins = reset;
    traits.cycle = cycle;
    traits.resetExecutes = executes;
    traits.keepsState = phased;
    return traits;
}

// Wraps the result of generator and replaces only the pin creation, so TIME and DATE both get SYS
// with its starting value.
ZMCalcTraits clockBlock(ZMCalcTraits traits)
{
    traits.init = initClock;
    return traits;
}

const ZMCalcTraits& generators(Zm::uint32_t id)
{
    // G01, G1 and PILA are marked as phased because each goes on from a stored phase. RND, TIME
    // and DATE are not. The running one and the sawtooth are the two rows that pass false for
    // executes.
    static const std::vector<ZMCalcTraits> table = {
        generator(Block(801, "G01", {}, {"0/1"}, ("Meander."),
                        ("The output 0/1 changes between TRUE and FALSE in every cycle:\n"
                         "a square wave with a period of two cycles."),
                        nullptr),
                  resetMeander, meander, true, true),
        generator(Block(802, "G1", {"SZ"}, {"Q"}, ("Running Unit."),
                        ("A single bit runs through the output Q, one position per cycle:\n"
                         "1, 2, 4 \u2026 and 0 after the top bit.\n"
                         "SZ \u2013 the bit size of the output: 1, 8, 16, 32 or 64."),
                        nullptr),
                  resetRunning, running, false, true),
        generator(Block(803, "RND", {}, {"Q"}, ("Random Value in the Range [0,1]."),
                        ("In every cycle the output Q takes a uniform random value from 0 to 1."
                         "\nThe output type is LREAL."),
                        nullptr),
                  resetRandom, random, true),
        generator(Block(804, "PILA", {"PV", "SZ"}, {"Q"}, ("Sawtooth Signal."),
                        ("The output Q grows by 1 in every cycle up to PV, then starts from 0 "
                         "again.\nSZ \u2013 the bit size of the output: 1, 8, 16, 32 or 64."),
                        nullptr),
                  resetSaw, saw, false, true),
        Reserved(805, "GP01", {"PRB"}, {"0/1"}),
        clockBlock(generator(
            Block(806, "TIME", {"SYS"}, {"S", "M", "H"}, ("Astronomical Time."),
                  ("The outputs S, M and H show the seconds, minutes and hours of the clock,\n"
                   "in local time when SYS = 1, otherwise in UTC.\nThe outputs are of UINT "
                   "type."),
                  nullptr),
            resetClock<timeOf>, clock<timeOf>, true)),
        [] {
            // Built in a lambda because DATE alone needs the update hook for stored blocks, which
            // neither helper sets.
            ZMCalcTraits traits = clockBlock(generator(
                Block(807, "DATE", {"SYS"}, {"DAY", "MON", "YR"}, ("Astronomical Date."),
                      ("The outputs DAY, MON and YR show the day, month and year of the "
                       "clock,\nin local time when SYS = 1, otherwise in UTC.\nThe outputs "
                       "are of UINT type."),
                      nullptr),
                resetClock<dateOf>, clock<dateOf>, true));
            traits.update = updateDate;
            return traits;
        }(),
    };
    return Find(table, id);
}

// The ids must match the table rows, the reserved 805 among them.
const ZMCalcGroup<&generators, 801, 802, 803, 804, 805, 806, 807> generatorClasses;

} // namespace
