// Boards of discrete signals: the Adam-4055 module, an 8-bit input word and an 8-bit output
// word at the host's port -4 (word 0 the inputs, 1 the outputs). The blocks run in every cycle,
// disabled or not, and report the port's status on "Error" instead of failing.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"
#include "fbd/model/qzm_fs_registers.h"

namespace {

using namespace zm_fbd_calc;

constexpr Zm::int32_t kModulePort = -4;

// Builds the address for a port call: the port goes in w[0], the word in w[1].
ZMDataParams moduleWord(Zm::int32_t word)
{
    ZMDataParams params;
    params.w[0] = kModulePort;
    params.w[1] = word;
    return params;
}

// The order in which the pins are made fixes the indices that resetReader and readModule rely on:
// outputs 0 "Error", 1 "State" and 2 to 9 the eight bits. Adding or moving a pin here means
// changing those numbers too.
void initReader(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame, const char* bits)
{
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(frame.caption);
    fbd.SetFBDEntriesAlignment(tdIN, 0);
    fbd.SetFBDEntriesAlignment(tdOUT, 0);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    fbd.CreateAndAddFBDValueEntry(tdOUT, "Error", dtUDINT, 0.0, 0);
    fbd.CreateAndAddFBDValueEntry(tdOUT, "State", dtUINT, 65535.0, 0);
    fbd.CreateAndAddFBDValuesEntry(tdOUT, bits, dtBOOL, 0.0, 8, 0);
}
void initInputs(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    initReader(fbd, frame, "In");
}
void initOutputs(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    initReader(fbd, frame, "Out");
}
// Data inputs 1 to 8 are the bits to send and output 0 is "Error"; resetControl and controlModule
// address them by these indices.
void initControl(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(frame.caption);
    fbd.SetFBDEntriesAlignment(tdIN, 0);
    fbd.SetFBDEntriesAlignment(tdOUT, 0);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    fbd.CreateAndAddFBDValuesEntry(tdIN, "Out", dtBOOL, 0.0, 8, 0);
    fbd.CreateAndAddFBDValueEntry(tdOUT, "Error", dtUDINT, 0.0, 0);
}

// "Error" holds what the resets answered (the disable input's reset included).
void resetReader(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    IZMFBD& fbd = pins.Host();
    // 65535 is also the default that initReader gives "State".
    pins.Add(fbd.ResetValueEntryAsWord(tdOUT, 1, 65535));
    int index = 2;
    pins.Add(fbd.ResetValueEntriesAsDataDimension(tdOUT, index, 8, dtBOOL, 0.0));
    // Written last, since pins.Code() has to hold the answers of the resets above.
    fbd.ResetValueEntryAsDWord(tdOUT, 0, pins.Code());
}
void resetControl(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    IZMFBD& fbd = pins.Host();
    int index = 1;
    pins.Add(fbd.ResetValueEntriesAsDataDimension(tdIN, index, 8, dtBOOL, 0.0));
    fbd.ResetValueEntryAsDWord(tdOUT, 0, pins.Code());
}

template <Zm::int32_t Word> Zm::uint32_t readModule(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    const ZMDataParams params = moduleWord(Word);
    // Starts at 0, so a port call that leaves it untouched gives a zero "State" and all bits
    // false.
    double read = 0;
    const Zm::uint32_t status = fbd.GetDoubleArrayFromPortByDimension(&params, &read, 1, dtUINT, 0);
    const auto state = static_cast<unsigned short>(read);
    fbd.SetValueToEntryAsWord(tdOUT, 0, static_cast<unsigned short>(status), false);
    fbd.SetValueToEntryAsWord(tdOUT, 1, state, false);
    // Bit i goes to output 2 + i: a state of 5 sets outputs 2 and 4 and clears the other six. Bits
    // 8 to 15 show only in "State".
    for (int i = 0; i < 8; ++i)
        fbd.SetValueToEntryAsWord(tdOUT, 2 + i, (state >> i) & 1u, false);
    return kFBDDone;
}

// Packs inputs 1 to 8 into one byte, input i as bit i - 1, and sends it to word 1, which class
// 1402 reads back. Inputs 1 and 3 on give 1 + 4 = 5.
Zm::uint32_t controlModule(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    unsigned char mask = 0;
    for (int i = 1; i <= 8; ++i) {
        bool on = false;
        // A failed read ends the cycle before the port call, so a half-built mask is never sent;
        // "Error" then keeps its earlier value and the code goes to the caller.
        if (const Zm::uint32_t code = fbd.GetValueFromEntryAsBool(tdIN, i, on))
            return code & 0xFFFFu;
        if (on)
            mask = static_cast<unsigned char>(mask | (1u << (i - 1)));
    }
    const ZMDataParams params = moduleWord(1);
    const Zm::uint32_t status = fbd.SetDoubleValueToPortByDimension(&params, mask, dtUSINT, 0);
    fbd.ResetValueEntryAsDWord(tdOUT, 0, status & 0xFFFFu);
    return kFBDDone;
}

// Makes a row with no compute function, because the cycle does the whole Execute. With disableTest
// off, ZMCalcFBD calls the cycle without looking at the disable input; with resetExecutes off, a
// reset never passes on a request to execute.
ZMCalcTraits board(Zm::uint32_t id, const char* caption, std::vector<std::string> inputs,
                   std::vector<std::string> outputs,
                   void (*init)(IZMFBD&, const ZMEmbeddedFBDFrame&),
                   void (*reset)(ZMEmbeddedFBDPins&, ZMCalcState&),
                   Zm::uint32_t (*cycle)(IZMFBD&, ZMCalcState&, CZMWorkingThreadMode))
{
    ZMCalcTraits traits =
        Block(id, caption, std::move(inputs), std::move(outputs), "", "", nullptr);
    traits.init = init;
    traits.resetPins = reset;
    traits.cycle = cycle;
    traits.disableTest = false;
    traits.resetExecutes = false;
    return traits;
}

// The frames give the draw info's counts; Init makes the module's pins.
const ZMCalcTraits& boards(Zm::uint32_t id)
{
    // Built on the first call and constant afterwards, so the row references that the block
    // objects hold stay valid.
    static const std::vector<ZMCalcTraits> table = {
        board(1401, "Adam4055 I", {}, {"Error", "State", "In"}, initInputs, resetReader,
              readModule<0>),
        board(1402, "Adam4055 O", {}, {"Error", "State", "Out"}, initOutputs, resetReader,
              readModule<1>),
        board(1403, "Adam4055 OC", {"Out1", "Out2"}, {}, initControl, resetControl, controlModule),
    };
    return Find(table, id);
}

// Each id listed here needs a row in the table above, as Find throws for an id it doesn't have.
const ZMCalcGroup<&boards, 1401, 1402, 1403> boardClasses;

} // namespace

namespace dioADAM4055 {
using CZMClass1401 = ZMCalcFBD<1401, &boards>;
using CZMClass1402 = ZMCalcFBD<1402, &boards>;
using CZMClass1403 = ZMCalcFBD<1403, &boards>;
} // namespace dioADAM4055
