// How often the program runs, as a block sees it: the mean period between its last executions
// (up to 100 stamps of the blocks' monotonic clock), in milliseconds and as executions per
// second. A disabled execution adds no stamp.

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include <QList>

#include <cmath>

template <class Block> class ZMEmbeddedCallPeriodBlock : public ZMEmbeddedFBD<Block>
{
public:
    static constexpr int kHistory = 100;
    // The stamps of the enabled executions before.
    static bool KeepsState() { return true; }

    // Resets the pins and forgets the history; never runs the cycle.
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode, bool, Zm::uint32_t&, QVariant*) override
    {
        ZMEmbeddedFBDPins pins(fbd);
        pins.ResetBool(0, false, tdIN);
        Block::ResetOutputs(pins);
        m_History.clear();
        return kFBDDone;
    }
    void ResetPins(ZMEmbeddedFBDPins&) {}

protected:
    // Stamps this execution; the mean time between the stamps kept, in milliseconds (0 until
    // there are two). The mean is over the intervals, so a steady period P reads P.
    double stamp()
    {
        m_History.append(zm_embedded_fbd::MonotonicMsec());
        if (m_History.size() > kHistory)
            m_History.removeFirst();
        const int intervals = m_History.size() - 1;
        return intervals > 0 ? double(m_History.last() - m_History.first()) / intervals : 0.0;
    }

private:
    QList<long long> m_History;
};

class FBDProgramCallPeriod_msec : public ZMEmbeddedCallPeriodBlock<FBDProgramCallPeriod_msec>
{
public:
    static constexpr Zm::uint32_t kClassId = 808;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "TSTEP",
            {},
            {"IIM"},
            "Program Call Period.",
            "The output IIM is of UDINT type.\n"
            "IIM := the mean time between the last executions of the block\n"
            "(up to 100 of them), in whole milliseconds."};
        return frame;
    }
    static void ResetOutputs(ZMEmbeddedFBDPins& pins) { pins.ResetDWord(0, 0); }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const double mean = stamp();
        pins.SetDWord(0, mean > 0 ? Zm::uint32_t(std::llround(mean)) : 0u);
        return pins.Code();
    }
};

class FBDTicksPerSecond : public ZMEmbeddedCallPeriodBlock<FBDTicksPerSecond>
{
public:
    static constexpr Zm::uint32_t kClassId = 809;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "TperS",
            {},
            {"1T", "TS"},
            "Ticks per Second.",
            "The outputs 1T and TS are of LREAL type.\n"
            "1T := the mean time between the last executions of the block\n"
            "(up to 100 of them), in milliseconds; TS := 1000 / 1T, executions per second."};
        return frame;
    }
    static void ResetOutputs(ZMEmbeddedFBDPins& pins)
    {
        pins.ResetDouble(0, 0.0);
        pins.ResetDouble(1, 0.0);
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const double mean = stamp();
        pins.Add(pins.Host().SetValueToEntryAsDouble(tdOUT, 0, mean > 0 ? mean : 0.0, false));
        pins.Add(
            pins.Host().SetValueToEntryAsDouble(tdOUT, 1, mean > 0 ? 1000.0 / mean : 0.0, false));
        return pins.Code();
    }
};

namespace {

const ZMEmbeddedFBDClasses callPeriodClasses{ZMEmbeddedFBDClassOf<FBDProgramCallPeriod_msec>(),
                                             ZMEmbeddedFBDClassOf<FBDTicksPerSecond>()};

} // namespace
