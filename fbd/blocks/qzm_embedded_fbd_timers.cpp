// Turn-on and turn-off delays in milliseconds and seconds, timed on the blocks' monotonic 64-bit
// clock, and three timer classes that only declare their pins.

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/blocks/qzm_embedded_fbd_clock.h"

// INP, T in; OUTP, dT out. A delay starts when INP changes to the starting value (true for a
// turn-on delay, false for a turn-off delay), holds OUTP at the other value while it runs, and
// ends in the first step more than T after its start, when OUTP follows INP again. Leaving the
// starting value cancels it. T and dT are in milliseconds, or whole seconds with Seconds; the
// time is measured in 64-bit milliseconds, so neither the length of a run nor a large T wraps.
template <class Block, bool TurnOn, bool Seconds>
class ZMEmbeddedDelayBlock : public ZMEmbeddedFBD<Block>
{
public:
    // The outputs depend on when the delay started and on the INP of the step before, so the same
    // INP and T can give different outputs in two steps.
    static bool KeepsState() { return true; }
    // The untitled input takes index 0, so INP is input 1 and T is input 2, while OUTP and dT are
    // outputs 0 and 1. ResetPins, Compute and write address the pins by these numbers, so the
    // order of creation has to stay in step with them.
    void Init(IZMFBD& fbd) override
    {
        const ZMEmbeddedFBDFrame& frame = Block::Frame();
        fbd.ClearFBDParams();
        fbd.SetFBDCaption(frame.caption);
        fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
        if (Seconds) {
            fbd.CreateAndAddFBDValueEntry(tdIN, "INP", dtBOOL, 0, 0);
            fbd.CreateAndAddFBDValueEntry(tdIN, "T", dtUDINT, 0, 0);
        } else {
            fbd.CreateAndAddFBDValueEntry(tdIN, "INP", 0);
            fbd.CreateAndAddFBDValueEntry(tdIN, "T", 0);
        }
        fbd.CreateAndAddFBDValueEntry(tdOUT, "OUTP", 0);
        fbd.CreateAndAddFBDValueEntry(tdOUT, "dT", 0);
        m_bTiming = m_bLastInput = false;
    }
    // INP and OUTP get the idle value, !TurnOn, but m_bLastInput becomes false for both kinds of
    // delay. The first step therefore differs: a turn-on delay that finds INP true starts timing,
    // while a turn-off delay that finds INP false sees no change and lets OUTP go false at once.
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        pins.ResetBool(1, !TurnOn, tdIN);
        pins.ResetDWord(2, 0, tdIN);
        pins.ResetBool(0, !TurnOn);
        pins.ResetDWord(1, 0);
        m_bTiming = m_bLastInput = false;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const bool in = pins.Bool(1);
        // The cast comes before the multiplication, so the product is formed in 64 bits. T is read
        // again in each step, so a new T also applies to a delay that is already running.
        const Zm::int64_t t = Zm::int64_t(pins.DWord(2)) * (Seconds ? 1000 : 1);
        const Zm::uint32_t code = pins.Code();
        const bool hold = !TurnOn;
        if (!m_bTiming) {
            // Without a change OUTP simply follows INP. This covers both the idle block and the
            // steps after a delay has ended.
            if (in == m_bLastInput) {
                write(pins, in, 0);
            } else {
                m_bLastInput = in;
                // One write serves both directions of change. At a start, hold is the opposite of
                // INP; on a change away from the starting value, hold and INP are already equal.
                write(pins, hold, 0);
                if (in == TurnOn) {
                    m_bTiming = true;
                    m_StartMsec = zm_embedded_fbd::MonotonicMsec();
                }
            }
            return code;
        }
        const Zm::int64_t elapsed = zm_embedded_fbd::MonotonicMsec() - m_StartMsec;
        // Stored on each timed step, whichever branch follows. If a cancelled delay left the old
        // value here, INP returning to the starting value in the next step would look unchanged,
        // and OUTP would follow it without any delay.
        m_bLastInput = in;
        // The comparison is strict. With T = 3 in seconds, t is 3000: at 2999 ms dT shows 2, at
        // 3000 ms the delay still holds and dT shows 3, and at 3001 ms OUTP follows INP and dT
        // drops to 0. With T = 0 the starting step still holds, and the delay ends once at least 1
        // ms has passed.
        if (elapsed > t) {
            write(pins, in, 0);
            m_bTiming = false;
        } else if (in == TurnOn) {
            // The narrowing loses nothing: elapsed is at most t here, so the value written never
            // exceeds T, which is itself a 32-bit number.
            write(pins, hold, Zm::uint32_t(Seconds ? elapsed / 1000 : elapsed));
        } else {
            // INP has left the starting value, so hold equals INP. The time already run is
            // dropped, and the next start waits the full T again.
            write(pins, hold, 0);
            m_bTiming = false;
        }
        return code;
    }

private:
    // The write codes do not count: the block's own pins exist once it is reset.
    static void write(ZMEmbeddedFBDPins& pins, bool out, Zm::uint32_t dt)
    {
        pins.Host().SetValueToEntryAsBool(tdOUT, 0, out, false);
        pins.Host().SetValueToEntryAsDWord(tdOUT, 1, dt, false);
    }

    bool m_bTiming = false;
    bool m_bLastInput = false;
    // Meaningful only while m_bTiming is true. Init and ResetPins leave it alone because Compute
    // sets it at each start before reading it.
    Zm::int64_t m_StartMsec = 0;
};

// Each class supplies only its id and its frame; the template arguments choose the behaviour. The
// frame is a local static, built on the first call of Frame() and shared by all blocks of the
// class.
#define ZM_EMBEDDED_FBD_DELAY_CLASS(Class, Id, TurnOn, Seconds, Caption, InfoCaption, Title, Body) \
    class Class : public ZMEmbeddedDelayBlock<Class, TurnOn, Seconds>                              \
    {                                                                                              \
    public:                                                                                        \
        static constexpr Zm::uint32_t kClassId = Id;                                               \
        static const ZMEmbeddedFBDFrame& Frame()                                                   \
        {                                                                                          \
            static const ZMEmbeddedFBDFrame frame{                                                 \
                Caption,    {"INP", "T"}, {"OUTP", "dT"}, Title, Body, CZMFBDDrawType::Rectangle,  \
                InfoCaption};                                                                      \
            return frame;                                                                          \
        }                                                                                          \
    };

ZM_EMBEDDED_FBD_DELAY_CLASS(FBDTurnOnDelay_msec, 709, true, false, "tOn", "", "Turn-On Delay.",
                            "When the INP input changes from 0 to any non-zero value,\n"
                            "the OUTP output takes the value 1 after a delay of T milliseconds,\n"
                            "and the dT output indicates the number of milliseconds that have "
                            "passed since the INP change.\n"
                            "To reset the OUTP and dT outputs, set the INP input to 0.")
ZM_EMBEDDED_FBD_DELAY_CLASS(FBDTurnOffDelay_msec, 710, false, false, "tOff", "", "Turn-Off Delay.",
                            "When the INP input changes to any non-zero value, the OUTP output "
                            "takes the value 1.\n"
                            "When INP changes to 0, OUTP takes the value 0 after a delay of T "
                            "milliseconds,\n"
                            "and the dT output indicates the number of milliseconds that have "
                            "passed since the INP change.")
ZM_EMBEDDED_FBD_DELAY_CLASS(FBDTurnOnDelay_sec, 714, true, true, "tOn_sec", "tOn sec",
                            "Turn-On Delay (seconds).",
                            "When the INP input changes from 0 to any non-zero value,\n"
                            "the OUTP output takes the value 1 after a delay of T seconds,\n"
                            "and the dT output indicates the number of whole seconds that have "
                            "passed since the INP change.\n"
                            "To reset the OUTP and dT outputs, set the INP input to 0.")
ZM_EMBEDDED_FBD_DELAY_CLASS(FBDTurnOffDelay_sec, 715, false, true, "tOff_sec", "tOff sec",
                            "Turn-Off Delay (seconds).",
                            "When the INP input changes to any non-zero value, the OUTP output "
                            "takes the value 1.\n"
                            "When INP changes to 0, OUTP takes the value 0 after a delay of T "
                            "seconds,\n"
                            "and the dT output indicates the number of whole seconds that have "
                            "passed since the INP change.")

#undef ZM_EMBEDDED_FBD_DELAY_CLASS

// Declares its pins and computes nothing: Reset and Execute leave every pin as it is.
template <class Block> class ZMEmbeddedPinsOnlyBlock : public ZMEmbeddedFBD<Block>
{
public:
    static bool ComputesNothing() { return true; }
    // The execute flag is ignored as well, so a reset with execution requested still touches no
    // pin.
    Zm::uint32_t Reset(IZMFBD&, CZMWorkingThreadMode, bool, Zm::uint32_t&, QVariant*) override
    {
        return kFBDDone;
    }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return kFBDDone;
    }
    void ResetPins(ZMEmbeddedFBDPins&) {}
    Zm::uint32_t Compute(ZMEmbeddedFBDPins&) { return kFBDDone; }
};

#define ZM_EMBEDDED_FBD_PINS_CLASS(Class, Id, Caption, Inputs, Outputs)                            \
    class Class : public ZMEmbeddedPinsOnlyBlock<Class>                                            \
    {                                                                                              \
    public:                                                                                        \
        static constexpr Zm::uint32_t kClassId = Id;                                               \
        static const ZMEmbeddedFBDFrame& Frame()                                                   \
        {                                                                                          \
            static const ZMEmbeddedFBDFrame frame{Caption, Inputs, Outputs};                       \
            return frame;                                                                          \
        }                                                                                          \
    };

using ZMEmbeddedTitles = std::vector<std::string>;
// The parentheses around each title list are needed: the preprocessor does not treat braces as
// grouping, so the comma in {"INP", "PT"} would otherwise split the list into two macro arguments.
ZM_EMBEDDED_FBD_PINS_CLASS(CZMClass711, 711, "TON", (ZMEmbeddedTitles{"INP", "PT"}),
                           (ZMEmbeddedTitles{"QI", "QT"}))
ZM_EMBEDDED_FBD_PINS_CLASS(CZMClass712, 712, "TOF", (ZMEmbeddedTitles{"INP", "PT"}),
                           (ZMEmbeddedTitles{"QI", "QT"}))
ZM_EMBEDDED_FBD_PINS_CLASS(CZMClass713, 713, "nWRK", (ZMEmbeddedTitles{"STS", "MAX", "MIN", "RST"}),
                           (ZMEmbeddedTitles{"TF", "TW", "STP"}))

#undef ZM_EMBEDDED_FBD_PINS_CLASS

namespace {

// Holds the classes defined above in the order of their ids, 709 to 715. It is built during static
// initialization, and a class added above is not covered until it is listed here too.
const ZMEmbeddedFBDClasses timerClasses{
    ZMEmbeddedFBDClassOf<FBDTurnOnDelay_msec>(), ZMEmbeddedFBDClassOf<FBDTurnOffDelay_msec>(),
    ZMEmbeddedFBDClassOf<CZMClass711>(),         ZMEmbeddedFBDClassOf<CZMClass712>(),
    ZMEmbeddedFBDClassOf<CZMClass713>(),         ZMEmbeddedFBDClassOf<FBDTurnOnDelay_sec>(),
    ZMEmbeddedFBDClassOf<FBDTurnOffDelay_sec>(),
};

} // namespace
