// Equality analysis: a value matched against a list of eight after rounding to millionths; and
// the two classes of the group that only hold pins.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

namespace {

using namespace zm_fbd_calc;
using S = ZMCalcState;

// INP is rounded once and then checked against pins 2 to 9, which are I1 to I8. The search stops
// at the first match, so duplicates in the list change nothing. With INP = 3 and I4 = 3 the match
// comes at k = 5.
bool occurs(const double* x)
{
    const double p = Millionths(x[1]);
    for (int k = 2; k <= 9; ++k)
        if (p == Millionths(x[k]))
            return true;
    return false;
}

ZMCalcOutcome found(const double* x, S&)
{
    return Give(occurs(x));
}
// Defined as the negation of the same search, so for equal inputs CMP<> and CMP== give opposite
// answers.
ZMCalcOutcome absent(const double* x, S&)
{
    return Give(!occurs(x));
}

// Takes finished traits and changes only the output kind and default dimension. The two Reserved
// rows do not pass through it and keep what Reserved gave them.
ZMCalcTraits analysis(ZMCalcTraits traits)
{
    traits.out = ZMCalcOut::BoolTrue;
    traits.defaultDimension = dtUSINT;
    return traits;
}

// One pin list for both analysis blocks. Its length is tied to the loop bound in occurs: nine
// names, the last of them on pin 9.
#define ZM_LIST                                                                                    \
    {                                                                                              \
        "INP", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8"                                      \
    }

const ZMCalcTraits& equality(Zm::uint32_t id)
{
    static const std::vector<ZMCalcTraits> table = {
        analysis(Block(510, "CMP==", ZM_LIST, {"O"}, ("Equality Analysis."),
                       ("Any data type can be supplied to the inputs of this block,\n"
                        "the output is always of BOOL type.\n"
                        "O = TRUE, if INP equals one of the inputs I1...I8,\n"
                        "otherwise O = FALSE.\nThe values are compared rounded to millionths."),
                       found)),
        analysis(Block(511, "CMP<>", ZM_LIST, {"O"}, ("Inequality Analysis."),
                       ("Any data type can be supplied to the inputs of this block,\n"
                        "the output is always of BOOL type.\n"
                        "O = TRUE, if INP differs from every input I1...I8,\n"
                        "otherwise O = FALSE.\nThe values are compared rounded to millionths."),
                       absent)),
        Reserved(512, "CMPE", {"INP", "PD", "PT"}, {"QT", "QE"}),
        Reserved(513, "ALARM", {"MON", "DAY", "DOF", "H", "M", "S"}, {"Q0"}),
    };
    return Find(table, id);
}

// Lists the reserved ids too, so all four table rows are covered.
const ZMCalcGroup<&equality, 510, 511, 512, 513> equalityClasses;

} // namespace
