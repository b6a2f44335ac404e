// Transition by condition: a gate passes "IN" to "Out " when its condition holds; when it fails
// the gate marks itself disabled by condition, and every block fed from it (and from those) skips
// the cycle through the host's disable test, so the branch hanging on the gate is not
// recalculated. The remaining classes of the group only hold pins.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

namespace {

using namespace zm_fbd_calc;

enum class Gate
{
    IfTrue,
    IfFalse,
    Equal,
    NotEqual,
    More,
    Less,
    GreaterOrEqual,
    LessOrEqual
};

Gate gateOf(Zm::uint32_t id)
{
    return Gate(id - 901);
}

// Whether the value passes: exact double relations. "==" passes only on equality; the others
// block only on the relation that shuts them and pass in any other case, so a NaN on either
// side, which holds no relation, passes "<>", ">", "<", ">=" and "<=".
bool passes(Gate gate, double x, double v, bool cond)
{
    switch (gate) {
    case Gate::IfTrue:
        return cond;
    case Gate::IfFalse:
        return !cond;
    case Gate::Equal:
        return x == v;
    case Gate::NotEqual:
        return !(x == v);
    case Gate::More:
        return !(x <= v);
    case Gate::Less:
        return !(x >= v);
    case Gate::GreaterOrEqual:
        return !(x < v);
    case Gate::LessOrEqual:
        return !(x > v);
    }
    return true;
}

void initGate(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    fbd.ClearFBDParams();
    fbd.SetFBDDrawType(CZMFBDDrawType::RightTriangle);
    fbd.SetFBDEntriesAlignment(tdOUT, 1);
    fbd.SetFBDCaption(frame.caption);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    for (const std::string& title : frame.inputs)
        fbd.CreateAndAddFBDValueEntry(tdIN, title, 0);
    fbd.CreateAndAddFBDValueEntry(tdOUT, frame.outputs[0], 0);
}

template <Zm::uint32_t Id> void resetGate(ZMEmbeddedFBDPins& pins, ZMCalcState&)
{
    IZMFBD& fbd = pins.Host();
    const CZMDataDimension d = ResetByLink(fbd, 1, dtSINT);
    const Gate gate = gateOf(Id);
    if (gate == Gate::IfTrue || gate == Gate::IfFalse)
        fbd.ResetValueEntryAsBool(tdIN, 2, gate == Gate::IfTrue);
    else
        fbd.ResetEntryAsLinkDimension(tdIN, 2, zmdtValue, dtSINT, 5000);
    fbd.ResetEntryAsDataTypeAndDataDimensionWithZeroData(tdOUT, 0, zmdtValue, d, 0);
}

template <Zm::uint32_t Id> Zm::uint32_t gateCycle(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    const Gate gate = gateOf(Id);
    double x = 0, v = 0;
    bool cond = false;
    Zm::uint32_t code = fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 1, x);
    if (gate == Gate::IfTrue || gate == Gate::IfFalse)
        code |= fbd.GetValueFromEntryAsBool(tdIN, 2, cond);
    else
        code |= fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 2, v);
    if (!passes(gate, x, v, cond)) {
        fbd.DisabledByCondition() = true;
        fbd.GetValueFromDisableEntry(tdIN, 0, true); // refreshes the block's own flags
        return code;
    }
    fbd.DisabledByCondition() = false;
    if (fbd.GetValueFromDisableEntry(tdIN, 0, true))
        return code;
    return code |
           fbd.SetDoubleValueToEntryByDimension(tdOUT, 0, x, DimensionOf(fbd, tdIN, 1), false);
}

#define ZM_IN "Inputs:\nAny data type can be supplied to the IN input of this block.\n"
#define ZM_VAL "Any data type can be supplied to the VAL input of this block.\n"
#define ZM_COND                                                                                    \
    "Any data type can be supplied to the COND input of this block, but it will always be "        \
    "converted to BOOL type.\n"
#define ZM_OUT                                                                                     \
    "Outputs:\nOut \u2013 the size of the output matches the size of the data at the IN input.\n"  \
    "Algorithm:\n"
#define ZM_ALGORITHM(condition)                                                                    \
    "The value supplied to the IN input is transferred to the Out output if the "                  \
    "condition " condition ".\nIf the condition " condition                                        \
    " is not met, the entire chain of blocks "                                                     \
    "connected to the Out output\nis excluded from recalculation in the ZM FBD diagram."

template <Zm::uint32_t Id>
ZMCalcTraits gate(const char* caption, const char* input, const char* title, const char* body)
{
    ZMCalcTraits traits = Block(Id, caption, {"IN", input}, {"Out "}, title, body, nullptr);
    traits.frame.drawType = CZMFBDDrawType::RightTriangle;
    traits.init = initGate;
    traits.resetPins = resetGate<Id>;
    traits.cycle = gateCycle<Id>;
    traits.disableTest = false;
    // Shut, it holds the value it passed last, and the blocks it cuts off hold theirs.
    traits.keepsState = true;
    return traits;
}

// The draw info of two of the reserved classes counts more outputs than the block has.
void initOneOutput(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame)
{
    ZMEmbeddedFBDFrame pins = frame;
    pins.outputs.resize(1);
    zm_embedded_fbd::InitPins(fbd, pins);
}
ZMCalcTraits oneOutput(ZMCalcTraits traits)
{
    traits.init = initOneOutput;
    return traits;
}

const ZMCalcTraits& transitions(Zm::uint32_t id)
{
    static const std::vector<ZMCalcTraits> table = {
        gate<901>("IF TRUE", "COND", ("If TRUE."),
                  (ZM_IN ZM_COND ZM_OUT ZM_ALGORITHM("COND is TRUE"))),
        gate<902>("IF FALSE", "COND", ("If FALSE."),
                  (ZM_IN ZM_COND ZM_OUT ZM_ALGORITHM("COND is FALSE"))),
        gate<903>("IF ==", "VAL", ("If Equal."),
                  (ZM_IN ZM_VAL ZM_OUT ZM_ALGORITHM("IN is equal to VAL"))),
        gate<904>("IF <>", "VAL", ("If Not Equal."),
                  (ZM_IN ZM_VAL ZM_OUT ZM_ALGORITHM("IN is not equal to VAL"))),
        gate<905>("IF >", "VAL", ("If Greater."),
                  (ZM_IN ZM_VAL ZM_OUT ZM_ALGORITHM("IN is greater than VAL"))),
        gate<906>("IF <", "VAL", ("If Less."),
                  (ZM_IN ZM_VAL ZM_OUT ZM_ALGORITHM("IN is less than VAL"))),
        gate<907>("IF >=", "VAL", ("If Greater or Equal."),
                  (ZM_IN ZM_VAL ZM_OUT ZM_ALGORITHM("IN is greater than or equal to VAL"))),
        gate<908>("IF <=", "VAL", ("If Less or Equal."),
                  (ZM_IN ZM_VAL ZM_OUT ZM_ALGORITHM("IN is less than or equal to VAL"))),
        Reserved(909, "KLP", {"CMD", "IOP", "ICL", "PT", "CSC", "CDI"},
                 {"OPN", "CLS", "Q%L", "ALR"}),
        Reserved(910, "SdV", {"IDH", "IDO", "IDC"}, {"QDH", "QDO", "QDC"}),
        oneOutput(Reserved(911, "SMTH2", {"IQ", "INP", "PT"}, {"Q", "", ""})),
        Reserved(912, "PWM", {"INP", "CLR"}, {"QH", "QL"}),
        oneOutput(Reserved(913, "IMP", {"PT1", "PT0"}, {"Q", ""})),
        Reserved(914, "DEL", {"INP", "PT"}, {"Q"}),
        Reserved(915, "MOTOR", {"CMD", "STS", "END", "dT", "ALR", "T", "CHK"},
                 {"STS", "ON", "OFF", "ERR"}),
        Reserved(916, "SBRK", {"S0", "S1", "S2", "S3", "CMD", "IST", "CNT"},
                 {"QS0", "QS1", "QS2", "QS3", "CMD", "ERR"}),
        Reserved(917, "DZONE2", {"INP", "DLT"}, {"Q"}),
        Reserved(918, "RDIF", {"INP", "K", "T"}, {"Q", "IX"}),
        Reserved(919, "IREG", {"INP", "Tmin", "Mode", "TMax", "Gap"}, {"Up", "Dn"}),
    };
    return Find(table, id);
}

const ZMCalcGroup<&transitions, 901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913,
                  914, 915, 916, 917, 918, 919>
    transitionClasses;

} // namespace
