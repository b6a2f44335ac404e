// Port input and output: a byte, word or double word moved between a pin and the host's port
// given by "ADDR", only in the runtime's working mode (the development environment's simulation
// reads 0 and sends nothing). The other classes of the group only hold pins.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"
#include "fbd/model/qzm_fs_registers.h"

namespace {

using namespace zm_fbd_calc;

// The pin reset of a width: USINT, UINT or UDINT zero.
Zm::uint32_t resetWidth(IZMFBD& fbd, CZMDirection d, int i, CZMDataDimension width)
{
    // Only the byte and the word are named; any other width is reset as a double word, which is
    // what the UDINT blocks rely on.
    switch (width) {
    case dtUSINT:
        return fbd.ResetValueEntryAsByte(d, i, 0);
    case dtUINT:
        return fbd.ResetValueEntryAsWord(d, i, 0);
    default:
        return fbd.ResetValueEntryAsDWord(d, i, 0);
    }
}

// The address goes into the first word of the parameters. That word is signed, so an address above
// 2147483647 is stored as a negative number with the same bits: 4294967295 becomes -1.
ZMDataParams portAt(unsigned address)
{
    ZMDataParams params;
    params.w[0] = static_cast<Zm::int32_t>(address);
    return params;
}

// Matches the pins that readPort uses: ADDR is input 1 and a double word for each width, and only
// output 0 changes its type with Width. Nothing is kept in the state.
template <CZMDataDimension Width> void resetReader(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    pins.Host().ResetValueEntryAsDWord(tdIN, 1, 0);
    resetWidth(pins.Host(), tdOUT, 0, Width);
}

template <CZMDataDimension Width>
Zm::uint32_t readPort(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode mode)
{
    unsigned address = 0;
    Zm::uint32_t code = fbd.GetValueFromEntryAsDWord(tdIN, 1, address);
    // Starts at 0, and outside the runtime mode this 0 is what reaches the output. A double holds
    // each 32-bit integer exactly, so one variable serves all three widths.
    double value = 0;
    if (mode == zmwtmRuntime) {
        const ZMDataParams params = portAt(address);
        // Asks for a single element, since value has room for just one.
        code |= fbd.GetDoubleArrayFromPortByDimension(&params, &value, 1, Width, 0);
    }
    return code | fbd.SetDoubleValueToEntryByDimension(tdOUT, 0, value, Width, false);
}

// The value to send is input 2, after ADDR; these blocks have no output to reset.
template <CZMDataDimension Width> void resetWriter(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    pins.Host().ResetValueEntryAsDWord(tdIN, 1, 0);
    resetWidth(pins.Host(), tdIN, 2, Width);
}

// The value as the width's getter gives it: its low bits.
template <CZMDataDimension Width> Zm::uint32_t readWidth(IZMFBD& fbd, double& value)
{
    // Each getter fills a variable of its own exact type by reference, hence the three branches;
    // the result is then widened to double without loss.
    Zm::uint32_t code = 0;
    if (Width == dtUSINT) {
        unsigned char v = 0;
        code = fbd.GetValueFromEntryAsByte(tdIN, 2, v);
        value = v;
    } else if (Width == dtUINT) {
        unsigned short v = 0;
        code = fbd.GetValueFromEntryAsWord(tdIN, 2, v);
        value = v;
    } else {
        unsigned v = 0;
        code = fbd.GetValueFromEntryAsDWord(tdIN, 2, v);
        value = v;
    }
    return code;
}

template <CZMDataDimension Width>
Zm::uint32_t writePort(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode mode)
{
    unsigned address = 0;
    double value = 0;
    // Both inputs are read in each mode and their codes are joined with OR, so an error in either
    // one shows even in simulation, where nothing is sent.
    Zm::uint32_t code = fbd.GetValueFromEntryAsDWord(tdIN, 1, address);
    code |= readWidth<Width>(fbd, value);
    // A failed read (a value the width or the address cannot hold among them) sends nothing:
    // the port would get a number nobody gave it.
    if (mode != zmwtmRuntime || code != 0)
        return code;
    // Reached only in the runtime mode with both inputs read without error.
    const ZMDataParams params = portAt(address);
    return code | fbd.SetDoubleValueToPortByDimension(&params, value, Width, 0);
}

// Takes the description of a block and fills in its two functions. Both get the same Width, so the
// type set at reset and the type moved in the cycle cannot differ.
template <CZMDataDimension Width> ZMCalcTraits reader(ZMCalcTraits traits)
{
    traits.resetPins = resetReader<Width>;
    traits.cycle = readPort<Width>;
    return traits;
}
// The same for output blocks, with the pair that has the value as input 2.
template <CZMDataDimension Width> ZMCalcTraits writer(ZMCalcTraits traits)
{
    traits.resetPins = resetWriter<Width>;
    traits.cycle = writePort<Width>;
    return traits;
}

// These texts are string literals set side by side, which the compiler joins; the type argument of
// the two macros below must therefore be a literal too.
#define ZM_ADDR                                                                                    \
    "Inputs:\nADDR \u2013 data type UDINT.\nContains the port number (or register address).\n"
#define ZM_READ(type)                                                                              \
    ZM_ADDR "Outputs:\nO \u2013 data type " type ".\nOutputs the value of the port (register) by " \
            "the port number (or register address) ADDR."
#define ZM_WRITE(type)                                                                             \
    ZM_ADDR "I \u2013 data type " type ".\nThe value that will be written to the port number (or " \
            "register address) ADDR."
// The six blocks of this kind differ in their id alone.
#define ZM_MOVE4(id) Reserved(id, "MOVE4", {"A", "B", "C", "D"}, {"A", "B", "C", "D"})

const ZMCalcTraits& ports(Zm::uint32_t id)
{
    // Built once on the first call. It has to be static, because the function hands out a
    // reference and not a copy.
    static const std::vector<ZMCalcTraits> table = {
        Reserved(1001, "INP", {"ADDR"}, {"Q"}),
        Reserved(1002, "INPW", {"ADDR"}, {"Q"}),
        Reserved(1003, "OUTP", {"ADR", "INP"}, {}),
        reader<dtUSINT>(Block(1004, "INB", {"ADDR"}, {"O"}, ("Reading a Byte from the Port."),
                              (ZM_READ("BYTE")), nullptr)),
        reader<dtUINT>(Block(1005, "INW", {"ADDR"}, {"O"}, ("Reading a Word from the Port."),
                             (ZM_READ("UINT")), nullptr)),
        reader<dtUDINT>(Block(1006, "INDW", {"ADDR"}, {"O"},
                              ("Reading a Double Word from the Port."), (ZM_READ("UDINT")),
                              nullptr)),
        ZM_MOVE4(1007),
        ZM_MOVE4(1008),
        ZM_MOVE4(1009),
        ZM_MOVE4(1010),
        ZM_MOVE4(1011),
        ZM_MOVE4(1012),
        writer<dtUSINT>(Block(1013, "OUTB", {"ADDR", "I"}, {}, ("Writing a Byte to the Port."),
                              (ZM_WRITE("BYTE")), nullptr)),
        writer<dtUINT>(Block(1014, "OUTW", {"ADDR", "I"}, {}, ("Writing a Word to the Port."),
                             (ZM_WRITE("UINT")), nullptr)),
        writer<dtUDINT>(Block(1015, "OUTDW", {"ADDR", "I"}, {},
                              ("Writing a Double Word to the Port."), (ZM_WRITE("UDINT")),
                              nullptr)),
    };
    return Find(table, id);
}

// The ids are listed a second time as template arguments and have to agree with the table: a new
// row needs its number here as well, and a number here needs a row for Find to look up.
const ZMCalcGroup<&ports, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
                  1013, 1014, 1015>
    portClasses;

} // namespace
