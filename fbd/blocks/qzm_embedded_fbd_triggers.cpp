// Gated copy blocks of 8, 16, 32 and 64 channels (with and without a mask), the flip-flops with
// set or reset priority, and the edge pulses. The gated copies keep no state; the flip-flops and
// edge pulses remember the inputs of their last step.

#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include "fbd/model/qzm_fs_entries.h"

#include <string>

namespace {

// How a head input (gate or mask) is reset.
enum class Head
{
    // The Linked values go through ResetLinked with the type they name, the other three through a
    // reset of one fixed type. A mask has to use one of the fixed ones, because readMask takes
    // anything but Byte and Word as a double word.
    LinkedSint,
    LinkedUint,
    LinkedUdint,
    Byte,
    Word,
    DWord
};

// The class macro fills this as an aggregate from its trailing arguments, so the order of the
// fields is the order of those arguments. For the mask trigger of 8 channels they are 8, the heads
// INP and MSK, 1 mask, dtSINT and true.
struct TriggerKind
{
    int channels;
    std::vector<std::pair<std::string, Head>> heads; // gates, then masks
    // Compute takes the first heads.size() - masks heads as gates and the rest as masks, so a
    // wrong count would read a mask as a gate or the reverse.
    int masks;                                       // how many of the heads are masks
    // The type handed to ResetLinked for each data input. The outputs do not use it directly; they
    // take the type found on the matching input.
    CZMDataDimension dataDefault;
    bool dimensionAfterReset; // the output dimension is read after the data input's reset
};

// Heads come first, then the channels. ResetPins and Compute rely on this order when they find
// channel k at input h + k.
std::vector<std::string> triggerInputs(const TriggerKind& kind)
{
    std::vector<std::string> titles;
    for (const auto& head : kind.heads)
        titles.push_back(head.first);
    for (int k = 0; k < kind.channels; ++k)
        titles.push_back("I" + std::to_string(k));
    return titles;
}

std::vector<std::string> triggerOutputs(const TriggerKind& kind)
{
    std::vector<std::string> titles;
    for (int k = 0; k < kind.channels; ++k)
        titles.push_back("O" + std::to_string(k));
    return titles;
}

// Reads and resets are separate choices: a gate reset as Word or DWord is still read as a double
// in Compute.
void resetHead(ZMEmbeddedFBDPins& pins, int i, Head head)
{
    switch (head) {
    case Head::LinkedSint:
        return pins.ResetLinked(i, dtSINT);
    case Head::LinkedUint:
        return pins.ResetLinked(i, dtUINT);
    case Head::LinkedUdint:
        return pins.ResetLinked(i, dtUDINT);
    case Head::Byte:
        return pins.ResetByte(i, 0, tdIN);
    case Head::Word:
        return pins.ResetWord(i, 0, tdIN);
    case Head::DWord:
        return pins.ResetDWord(i, 0, tdIN);
    }
}

// A dimension asked only to be passed on: its code does not count.
CZMDataDimension dimensionOf(IZMFBD& fbd, CZMDirection d, int i)
{
    // The starting value is the fallback: if the query leaves the variable untouched, the caller
    // gets dtSINT.
    CZMDataDimension dimension = dtSINT;
    fbd.GetValueEntryDataDimension(d, i, dimension);
    return dimension;
}

// The gate works as a level in the code. Passes tests the value of INP in each step and no earlier
// value is kept, so Ok goes on following Ik for as long as INP is non-zero.
const char* const kTriggerLines =
    "When the value of the INP input changes from 0 (FALSE) to any non-zero value (TRUE),\n"
    "the value of the corresponding input Ik is transferred to the output Ok.\n"
    "If the value of INP = 0 (FALSE), all outputs Ok are set to 0 (FALSE).";
const char* const kMaskLines =
    "The value of input Ik is transferred to output Ok if the corresponding bit of the MSKk input "
    "is 1,\n"
    "otherwise, 0 is transferred to output Ok.";

} // namespace

// Block::Kind() gives the pins and resets; Block::Passes(heads, k) whether channel k passes, from
// the head inputs read this step (gates as doubles, masks as unsigned words).
template <class Block> class ZMEmbeddedTriggerBlock : public ZMEmbeddedFBD<Block>
{
public:
    // Resets the heads, then the data inputs, and the outputs last, because each output is zeroed
    // in a type taken from its input. That type is collected in d during the pass over the inputs.
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        const TriggerKind& kind = Block::Kind();
        // The first data input, as input 0 comes before the heads. With one head I0 is input 2;
        // the 64-channel mask trigger has four heads, so h is 5 and I63 is input 68.
        const int h = int(kind.heads.size()) + 1;
        for (int i = 1; i < h; ++i)
            resetHead(pins, i, kind.heads[size_t(i - 1)].second);
        std::vector<CZMDataDimension> d(size_t(kind.channels), dtSINT);
        for (int k = 0; k < kind.channels; ++k) {
            // The reset can change the type of the input, so the moment of asking matters. Asked
            // before, the output keeps the type the input had until now; asked after, it gets the
            // type the reset has left.
            if (!kind.dimensionAfterReset)
                d[size_t(k)] = dimensionOf(pins.Host(), tdIN, h + k);
            pins.ResetLinked(h + k, kind.dataDefault);
            if (kind.dimensionAfterReset)
                d[size_t(k)] = dimensionOf(pins.Host(), tdIN, h + k);
        }
        for (int k = 0; k < kind.channels; ++k)
            pins.ResetZero(tdOUT, k, d[size_t(k)]);
    }
    // Works in two passes: all heads and data inputs are read first, and only then are the outputs
    // written. No output written in this step can therefore alter an input that the same step
    // still has to read.
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const TriggerKind& kind = Block::Kind();
        const int gates = int(kind.heads.size()) - kind.masks;
        std::vector<double> heads;
        // Gates are read as doubles and compared with 0, so a fraction such as 0.5 opens the gate,
        // which a conversion to an integer would lose.
        for (int i = 1; i <= gates; ++i)
            heads.push_back(pins.Double(i));
        // Masks are appended after the gates, so their place in the vector is their place in
        // kind.heads. In the 64-channel mask trigger heads[0] and heads[1] are the gates, heads[2]
        // and heads[3] the masks.
        for (int i = gates + 1; i <= int(kind.heads.size()); ++i)
            heads.push_back(readMask(pins, i, kind.heads[size_t(i - 1)].second));
        const int h = int(kind.heads.size()) + 1;
        std::vector<double> x(size_t(kind.channels));
        std::vector<CZMDataDimension> d(size_t(kind.channels));
        for (int k = 0; k < kind.channels; ++k) {
            x[size_t(k)] = pins.Double(h + k);
            d[size_t(k)] = dimensionOf(pins.Host(), tdIN, h + k);
        }
        // A closed channel is written as 0 rather than skipped, so it does not hold its last
        // value. The type is that of the input in this step, whether the channel is open or
        // closed.
        for (int k = 0; k < kind.channels; ++k)
            pins.SetDouble(k, Block::Passes(heads, k) ? x[size_t(k)] : 0.0, d[size_t(k)]);
        return pins.Code();
    }

private:
    // The mask travels as a double to share one vector with the gates. A double represents each
    // 32-bit unsigned value exactly, so no mask bit is lost on the way to bit().
    static double readMask(ZMEmbeddedFBDPins& pins, int i, Head head)
    {
        if (head == Head::Byte)
            return pins.Byte(i);
        if (head == Head::Word)
            return pins.Word(i);
        return pins.DWord(i);
    }

protected:
    // k has to be 0 to 31, as shifting a 32-bit value by 32 or more is undefined; the upper half
    // of a 64-channel block subtracts 32 first. With mask 5, channels 0 and 2 pass and channel 1
    // does not.
    static bool bit(double mask, int k) { return (Zm::uint32_t(mask) >> k) & 1u; }
};

// Pass is an expression pasted into Passes, where it can use heads, k and the inherited bit(). The
// variadic tail carries the TriggerKind values, since their braced lists contain commas that would
// split a named argument. Kind() is built on its first call, and Frame() derives the pin titles
// from it, so titles and pin indexes come from the same data.
#define ZM_EMBEDDED_FBD_TRIGGER_CLASS(Class, Id, Caption, Title, Lines, Pass, ...)                 \
    class Class : public ZMEmbeddedTriggerBlock<Class>                                             \
    {                                                                                              \
    public:                                                                                        \
        static constexpr Zm::uint32_t kClassId = Id;                                               \
        static const TriggerKind& Kind()                                                           \
        {                                                                                          \
            static const TriggerKind kind{__VA_ARGS__};                                            \
            return kind;                                                                           \
        }                                                                                          \
        static const ZMEmbeddedFBDFrame& Frame()                                                   \
        {                                                                                          \
            static const ZMEmbeddedFBDFrame frame{Caption, triggerInputs(Kind()),                  \
                                                  triggerOutputs(Kind()), Title, Lines};           \
            return frame;                                                                          \
        }                                                                                          \
        static bool Passes(const std::vector<double>& heads, int k)                                \
        {                                                                                          \
            (void)k;                                                                               \
            return Pass;                                                                           \
        }                                                                                          \
    };

namespace {

// The channels' type rule, K running over the block's bits.
std::string channelsLine(int bits)
{
    // Channels count from 0, so 16 bits end the list at 15.
    return "The output Ok always takes the type of the corresponding input Ik, where K = 0,1,2…" +
           std::to_string(bits - 1) + ".\n";
}

// The 8-bit trigger states the inputs' rule as a sentence of its own; the wider ones go on with
// the type the inputs are converted to.
std::string triggerText(int bits, const char* type)
{
    const std::string inputs = bits == 8
                                   ? std::string("Any data type can be supplied to the inputs of "
                                                 "this block.\nThey will be converted to ")
                                   : std::string("Any data type can be supplied to the inputs of "
                                                 "this block,\nthey will be converted to ");
    return inputs + type + " type.\n" + channelsLine(bits) + kTriggerLines;
}

// The mask argument is the pin title together with its type, such as "MSK (UINT)", and is set into
// the sentence as it stands.
std::string maskText(int bits, const char* mask)
{
    return std::string("Any data type can be supplied to the inputs of this block,\n"
                       "the mask ") +
           mask + " selects the channels.\n" + channelsLine(bits) + kMaskLines;
}

// These strings are built at run time, and the frames are given pointers into them. They have to
// exist before a Frame() that uses them first runs; standing above triggerClasses, they are
// initialized before it.
const std::string kText8 = triggerText(8, "SINT");
const std::string kText16 = triggerText(16, "UINT");
const std::string kText32 = triggerText(32, "UDINT");
// The 64-bit blocks have two gates, one per half, in place of INP.
const std::string kText64 =
    "The data inputs Ik take any data type and are converted to UDINT type.\n" + channelsLine(64) +
    "IPL – the gate of the lower half: while IPL is non-zero, the inputs I0 to I31\n"
    "are transferred to the outputs O0 to O31, otherwise these outputs are 0 (FALSE).\n"
    "IPH – the gate of the upper half, likewise for I32 to I63 and O32 to O63.";
const std::string kMask8 = maskText(8, "MSK (USINT)");
const std::string kMask16 = maskText(16, "MSK (UINT)");
const std::string kMask32 = maskText(32, "MSK (UDINT)");
// Unlike the 64-channel trigger without a mask, the gates here are not tied to halves: either one
// opens all 64 channels, and the masks alone tell the halves apart.
const std::string kMask64 =
    "The data inputs Ik take any data type and are converted to UDINT type.\n" + channelsLine(64) +
    "IPL, IPH – the gates: the channels pass while either of them is non-zero.\n"
    "MKL – the mask of the outputs O0 to O31, MKH – the mask of O32 to O63:\n"
    "the value of input Ik is transferred to output Ok if its bit of the mask is 1,\n"
    "otherwise, 0 is transferred to output Ok.";

} // namespace

// The mask variants need both an open gate and a set mask bit. In the 64-channel mask trigger,
// channel 40 passes when IPL or IPH is non-zero and bit 8 of MKH is 1. Only the mask trigger of 8
// channels reads its output types after the reset of the inputs.
ZM_EMBEDDED_FBD_TRIGGER_CLASS(FBDTrigger8, 701, "sTR(8)", "Trigger.", kText8.c_str(), heads[0] != 0,
                              8, {{"INP", Head::LinkedSint}}, 0, dtSINT, false)
ZM_EMBEDDED_FBD_TRIGGER_CLASS(FBDMaskTrigger8, 702, "mTR(8)", "Mask Trigger.", kMask8.c_str(),
                              heads[0] != 0 && bit(heads[1], k), 8,
                              {{"INP", Head::LinkedSint}, {"MSK", Head::Byte}}, 1, dtSINT, true)
ZM_EMBEDDED_FBD_TRIGGER_CLASS(FBDTrigger16, 703, "sTR(16)", "Trigger (word).", kText16.c_str(),
                              heads[0] != 0, 16, {{"INP", Head::Word}}, 0, dtINT, false)
ZM_EMBEDDED_FBD_TRIGGER_CLASS(FBDMaskTrigger16, 704, "mTR(16)", "Mask Trigger (word).",
                              kMask16.c_str(), heads[0] != 0 && bit(heads[1], k), 16,
                              {{"INP", Head::LinkedUint}, {"MSK", Head::Word}}, 1, dtINT, false)
ZM_EMBEDDED_FBD_TRIGGER_CLASS(FBDTrigger32, 705, "sTR(32)", "Trigger (double word).",
                              kText32.c_str(), heads[0] != 0, 32, {{"INP", Head::DWord}}, 0, dtDINT,
                              false)
ZM_EMBEDDED_FBD_TRIGGER_CLASS(FBDMaskTrigger32, 706, "mTR(32)", "Mask Trigger (double word).",
                              kMask32.c_str(), heads[0] != 0 && bit(heads[1], k), 32,
                              {{"INP", Head::LinkedUdint}, {"MSK", Head::DWord}}, 1, dtDINT, false)
ZM_EMBEDDED_FBD_TRIGGER_CLASS(FBDTrigger64, 707, "sTR(64)", "Trigger (64 bits).", kText64.c_str(),
                              heads[k < 32 ? 0 : 1] != 0, 64,
                              {{"IPL", Head::DWord}, {"IPH", Head::DWord}}, 0, dtDINT, false)
ZM_EMBEDDED_FBD_TRIGGER_CLASS(
    FBDMaskTrigger64, 708, "mTR(64)", "Mask Trigger (64 bits).", kMask64.c_str(),
    (heads[0] != 0 || heads[1] != 0) && (k < 32 ? bit(heads[2], k) : bit(heads[3], k - 32)), 64,
    {{"IPL", Head::DWord}, {"IPH", Head::DWord}, {"MKL", Head::DWord}, {"MKH", Head::DWord}}, 2,
    dtDINT, false)

#undef ZM_EMBEDDED_FBD_TRIGGER_CLASS

// --- Flip-flops: they work on the pins themselves, so a user's constant on a pin survives both
// Init (which Update runs again, adding pins a stored block lacks) and Reset.

template <class Block> class ZMEmbeddedFlipFlop : public ZMEmbeddedFBD<Block>
{
public:
    // Between changes of the inputs the outputs are only held, so they cannot be worked out from
    // the present INS and INR alone.
    static bool KeepsState() { return true; }
    // Does not clear the pins first: store creates a missing pin and otherwise renews the value of
    // one that is not a constant. Both outputs start at 0 here, while Reset gives "I" the value 1.
    void Init(IZMFBD& fbd) override
    {
        fbd.SetFBDCaption(Block::Frame().caption);
        ZMEmbeddedFBDPins pins(fbd);
        store(pins, tdIN, 0, "", dtBOOL, 0);
        store(pins, tdIN, 1, "INS", dtINT, 0);
        store(pins, tdIN, 2, "INR", dtINT, 0);
        store(pins, tdOUT, 0, "0", dtBIT, 0);
        store(pins, tdOUT, 1, "I", dtBIT, 0);
        // With 0 as the remembered inputs, a positive INS or INR found in the first step counts as
        // a rise from 0.
        m_dLastSet = m_dLastReset = 0;
    }
    void Update(IZMFBD& fbd) override { Init(fbd); }
    // Does the pin reset itself, which is why ResetPins below is empty. Missing pins are skipped,
    // not created; only Init and Update add them. The remembered inputs are cleared before the
    // optional Execute, so that step already compares with 0.
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode mode, bool execute, Zm::uint32_t& flags,
                       QVariant* value) override
    {
        ZMEmbeddedFBDPins pins(fbd);
        storeIfThere(pins, tdIN, 0, dtBOOL, 0);
        storeIfThere(pins, tdIN, 1, dtUSINT, 0);
        storeIfThere(pins, tdIN, 2, dtUSINT, 0);
        storeIfThere(pins, tdOUT, 0, dtUSINT, 0);
        storeIfThere(pins, tdOUT, 1, dtBIT, 1);
        m_dLastSet = m_dLastReset = 0;
        return execute ? this->Execute(fbd, mode, flags, value) : kFBDDone;
    }
    void ResetPins(ZMEmbeddedFBDPins&) {}
    // Acts only when INS or INR differs from the last step; otherwise the outputs are left
    // untouched. Each path returns kFBDDone, so a missing or non-numeric input shows up only as
    // the value 0, not in the code.
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const double s = read(pins, 1);
        const double r = read(pins, 2);
        if (s == m_dLastSet && r == m_dLastReset)
            return kFBDDone;
        // Decide compares the new inputs with m_dLastSet and m_dLastReset, so both have to keep
        // the old values until it returns. They are then updated even when the answer is -1, or
        // the same change would be judged again in the next step.
        const int state = static_cast<Block*>(this)->Decide(s, r);
        if (state >= 0) {
            write(pins, 0, state);
            write(pins, 1, !state);
        }
        m_dLastSet = s;
        m_dLastReset = r;
        return kFBDDone;
    }

protected:
    // Protected because Decide in the derived classes reads them; only this template writes them.
    double m_dLastSet = 0;
    double m_dLastReset = 0;

private:
    static void store(ZMEmbeddedFBDPins& pins, CZMDirection d, int i, const char* title,
                      CZMDataDimension dimension, double value)
    {
        if (!pins.Entry(d, i)) {
            pins.Host().CreateAndAddFBDValueEntry(d, title, dimension, value, 0);
            return;
        }
        storeIfThere(pins, d, i, dimension, value);
    }
    // The IsConstant test is what preserves a constant set on the pin. The null test lets Reset
    // run on a block that lacks some of the pins.
    static void storeIfThere(ZMEmbeddedFBDPins& pins, CZMDirection d, int i,
                             CZMDataDimension dimension, double value)
    {
        CZMEntry* pin = pins.Entry(d, i);
        if (pin && !pin->IsConstant())
            pin->SetConstant(CZMData(dimension, zmdtValue, value), false);
    }
    // Brings the pin up to date before taking its data. A missing pin and a value of a non-numeric
    // type both count as 0, so text on INS can never set the block.
    static double read(ZMEmbeddedFBDPins& pins, int i)
    {
        CZMEntry* pin = pins.Entry(tdIN, i);
        if (!pin)
            return 0;
        CZMData v;
        pin->Update().GetSafeEntryData(v);
        return isNumericDimension(v.dimension) ? v.to_double() : 0.0;
    }
    // Writes the value as BIT whatever type Init or Reset gave the output, and skips an output
    // that does not exist.
    static void write(ZMEmbeddedFBDPins& pins, int k, bool v)
    {
        if (CZMEntry* pin = pins.Entry(tdOUT, k))
            pin->SetData(CZMData(dtBIT, zmdtValue, v ? 1 : 0));
    }
};

class SR : public ZMEmbeddedFlipFlop<SR>
{
public:
    static constexpr Zm::uint32_t kClassId = 716;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "SR",
            {"INS", "INR"},
            {"0", "I"},
            "Set-Reset Trigger (SR).",
            "INS, INR – inputs of any data type; the outputs are always of BIT type.\n"
            "A rise of INS from 0 sets the trigger (0 := 1, I := 0) unless INR is negative;\n"
            "while INS is 0, a positive INR resets it (0 := 0, I := 1).\n"
            "Setting has priority over resetting."};
        return frame;
    }
    // 1 set, 0 reset, -1 nothing.
    int Decide(double s, double r) const
    {
        // Only a step from exactly 0 to a positive INS counts as a rise, so 2 to 3 does nothing.
        // On a rise the sign of INR decides: with INR = 1 the answer is 1, with INR = -1 it is 0.
        if (m_dLastSet == 0 && s > 0)
            return r >= 0 ? 1 : 0;
        // While INS stays at 1, a rise of INR is ignored. If INR is still positive when INS
        // returns to 0, that change of INS brings Compute here and the block is reset then.
        if (s == 0 && r > 0)
            return 0;
        return -1;
    }
};

class RS : public ZMEmbeddedFlipFlop<RS>
{
public:
    static constexpr Zm::uint32_t kClassId = 717;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "RS",
            {"INS", "INR"},
            {"0", "I"},
            "Reset-Set Trigger (RS).",
            "INS, INR – inputs of any data type; the outputs are always of BIT type.\n"
            "A rise of INR from 0 resets the trigger (0 := 0, I := 1);\n"
            "a positive INS sets it (0 := 1, I := 0) while INR is 0.\n"
            "Resetting has priority over setting."};
        return frame;
    }
    // Follows each input's own change. If INS and INR both go from 0 to 1 in one step, the first
    // test fails on INR and the second gives 0. When INR then returns to 0 with INS still 1, the
    // block is set without a new rise of INS.
    int Decide(double s, double r) const
    {
        int state = -1;
        // Any change to a positive INS is enough here, 2 to 3 included, but INR has to be exactly
        // 0; a negative INR blocks setting too.
        if (s != m_dLastSet && r == 0 && s > 0)
            state = 1;
        if (r != m_dLastReset) {
            // The two cases cannot clash with the test above, as it needs INR to be 0 and this one
            // needs it positive. A change of INR between two positive values leaves the state
            // alone.
            if (m_dLastReset == 0 && r > 0)
                state = 0;
            else if (r == 0 && s > 0)
                state = 1;
        }
        return state;
    }
};

// --- Edge pulses: R is 1 for one step on a qualifying change of INP, I its inverse.

template <class Block> class ZMEmbeddedEdgeBlock : public ZMEmbeddedFBD<Block>
{
public:
    // The pulse comes from comparing INP with its value in the step before, which has to outlive
    // the step.
    static bool KeepsState() { return true; }
    void Init(IZMFBD& fbd) override
    {
        ZMEmbeddedFBD<Block>::Init(fbd);
        m_dLastInput = 0;
    }
    // Puts the outputs at rest, R = 0 and I = 1. As the remembered input becomes 0, a non-zero INP
    // in the first step counts as a change and can pulse at once.
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        pins.ResetLinked(1, dtBIT);
        pins.ResetBit(0, 0);
        pins.ResetBit(1, 1);
        m_dLastInput = 0;
    }
    // Both outputs are written in each step, which is what ends a pulse: the next step with an
    // unchanged INP writes R = 0 and I = 1 again. If INP changes in successive steps and each
    // change qualifies, R stays at 1 without a gap.
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const double x = pins.Double(1);
        bool pulse = false;
        if (x != m_dLastInput) {
            pulse = Block::Pulse(m_dLastInput, x);
            // Updated on each change, whether or not it gave a pulse, and after Pulse has seen the
            // old value.
            m_dLastInput = x;
        }
        pins.SetBit(0, pulse ? 1 : 0);
        pins.SetBit(1, pulse ? 0 : 1);
        return pins.Code();
    }

private:
    double m_dLastInput = 0;
};

namespace {
// The text ends in a comma on purpose: the When argument of each class goes on with the same
// sentence.
const char* const kPulseLines =
    "Any data type can be supplied to the inputs of this block. The outputs are always of BIT "
    "type.\n"
    "This block generates a positive rectangular pulse at output R and a negative pulse at output "
    "I,\n";
std::string pulseText(const char* when)
{
    return std::string(kPulseLines) + when;
}
} // namespace

// In Frame() the text has to stand before the frame, which takes a pointer into it. Being static,
// it is built first and destroyed last. Expr is pasted into Pulse, which Compute calls only when
// last and x differ.
#define ZM_EMBEDDED_FBD_EDGE_CLASS(Class, Id, Caption, Title, When, Expr)                          \
    class Class : public ZMEmbeddedEdgeBlock<Class>                                                \
    {                                                                                              \
    public:                                                                                        \
        static constexpr Zm::uint32_t kClassId = Id;                                               \
        static const ZMEmbeddedFBDFrame& Frame()                                                   \
        {                                                                                          \
            static const std::string text = pulseText(When);                                       \
            static const ZMEmbeddedFBDFrame frame{                                                 \
                Caption, {"INP"}, {"R", "I"}, Title, text.c_str()};                                \
            return frame;                                                                          \
        }                                                                                          \
        static bool Pulse(double last, double x)                                                   \
        {                                                                                          \
            (void)last;                                                                            \
            (void)x;                                                                               \
            return Expr;                                                                           \
        }                                                                                          \
    };

// After a reset, the INP values 0, 5, 5, 7, 0 in successive steps give R = 0, 1, 0, 0, 0 for the
// leading edge, 0, 0, 0, 0, 1 for the trailing edge and 0, 1, 0, 1, 1 for any change. The last
// class can use plain true because an unchanged INP never reaches Pulse. Steps between 0 and a
// negative value pulse only there.
ZM_EMBEDDED_FBD_EDGE_CLASS(FBDLeadingEdgeImpulse, 718, "rIMP", "Leading Edge Impulse.",
                           "one cycle long, when INP rises from 0 to a positive value.",
                           last == 0 && x > 0)
ZM_EMBEDDED_FBD_EDGE_CLASS(FBDTrailingEdgeImpulse, 719, "fIMP", "Trailing Edge Impulse.",
                           "one cycle long, when INP falls from a positive value to 0.",
                           last > 0 && x == 0)
ZM_EMBEDDED_FBD_EDGE_CLASS(FBDImpulseToChangeFront, 720, "cIMP", "Impulse on Front Change.",
                           "one cycle long, whenever INP changes.", true)

#undef ZM_EMBEDDED_FBD_EDGE_CLASS

namespace {

// Lists the classes by id, 701 to 708 and 716 to 720. It has to stay below the text strings, since
// objects in one source file are initialized in the order of their definitions.
const ZMEmbeddedFBDClasses triggerClasses{
    ZMEmbeddedFBDClassOf<FBDTrigger8>(),
    ZMEmbeddedFBDClassOf<FBDMaskTrigger8>(),
    ZMEmbeddedFBDClassOf<FBDTrigger16>(),
    ZMEmbeddedFBDClassOf<FBDMaskTrigger16>(),
    ZMEmbeddedFBDClassOf<FBDTrigger32>(),
    ZMEmbeddedFBDClassOf<FBDMaskTrigger32>(),
    ZMEmbeddedFBDClassOf<FBDTrigger64>(),
    ZMEmbeddedFBDClassOf<FBDMaskTrigger64>(),
    ZMEmbeddedFBDClassOf<SR>(),
    ZMEmbeddedFBDClassOf<RS>(),
    ZMEmbeddedFBDClassOf<FBDLeadingEdgeImpulse>(),
    ZMEmbeddedFBDClassOf<FBDTrailingEdgeImpulse>(),
    ZMEmbeddedFBDClassOf<FBDImpulseToChangeFront>(),
};

} // namespace
