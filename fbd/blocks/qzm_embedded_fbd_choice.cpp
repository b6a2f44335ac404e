// Choice blocks: one of several inputs, value and dimension together, copied to "SEL", chosen by
// the number on INP (rounded, halves away from zero) or by the lowest set bit of INP's byte. The
// plain variants report a failed choice on "RES" and keep "SEL"; the variants with reset pass
// "CLR" instead.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include "fbd/model/qzm_fs_entries.h"

#include <cmath>
#include <optional>

namespace {

using namespace zm_fbd_calc;

enum class By
{
    Number,
    Bit
};

// The pin layout and selection rule of one class, shared by its reset and its cycle so that both
// use the same indices.
struct Choice
{
    int choices; // IN0 ... IN(choices - 1) on inputs 2 ...
    By by;
    bool withReset; // CLR follows the choices; no "RES"
};

Choice choiceOf(Zm::uint32_t id)
{
    switch (id) {
    case 601:
        return {2, By::Number, false};
    case 602:
        return {2, By::Number, true};
    case 603:
        return {8, By::Number, false};
    case 604:
        return {8, By::Number, true};
    case 605:
        return {8, By::Bit, false};
    // Stands for 606; a new id without a case of its own would silently behave like it.
    default:
        return {8, By::Bit, true};
    }
}

// The input chosen by the number, or none when it is out of range or chooses nothing.
std::optional<int> byNumber(double inp, int choices)
{
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // Rejects NaN, infinities and numbers outside the signed 64-bit range before rounding.
    if (std::isnan(inp) || inp - 0.5 < -kLimit || inp + 0.5 > kLimit)
        return std::nullopt;
    // Halves move away from zero: 0.5 gives 1, and 1.5 gives 2, which is none for two choices.
    // -0.4 gives zero and still chooses IN0, while -0.5 gives -1 and chooses nothing.
    const double k = inp >= 0 ? std::trunc(inp + 0.5) : std::trunc(inp - 0.5);
    if (k < 0 || k >= choices)
        return std::nullopt;
    return int(k);
}

// Scans from bit 0 up, so the lowest bit wins: 06h gives 1. The result can reach 7, which is why
// choiceOf pairs By::Bit only with eight choices.
std::optional<int> byBit(unsigned char b)
{
    for (int k = 0; k < 8; ++k)
        if ((b >> k) & 1u)
            return k;
    return std::nullopt;
}

void resetChoice(ZMEmbeddedFBDPins& pins, ZMCalcState&, const Choice& c)
{
    IZMFBD& fbd = pins.Host();
    // INP, the choices and perhaps CLR: class 602 has 1 + 2 + 1 = 4 inputs.
    const int n = 1 + c.choices + (c.withReset ? 1 : 0);
    CZMDataDimension largest = dtBIT;
    // INP counts for the dimension too, along with the choices and CLR.
    for (int i = 1; i <= n; ++i)
        largest = Largest({largest, ResetByLink(fbd, i, dtSINT)});
    if (!c.withReset)
        fbd.ResetValueEntryAsBool(tdOUT, 0, false);
    // "SEL" is output 0 when there is no "RES" before it, otherwise output 1. The largest
    // dimension holds only until a cycle passes an input on in its own dimension.
    fbd.ResetEntryAsDataTypeAndDataDimensionWithZeroData(tdOUT, c.withReset ? 0 : 1, zmdtValue,
                                                         largest, 0);
}

// Puts the chosen input on output k in the input's dimension. A 64-bit whole number goes over
// whole, as MOVE passes it: a double holds only 53 bits of it.
void passChosen(ZMEmbeddedFBDPins& pins, int k, int input, double value, CZMDataDimension dimension)
{
    CZMEntry* in = pins.Entry(tdIN, input);
    CZMEntry* out = pins.Entry(tdOUT, k);
    // For example, 9007199254740993 would arrive as 9007199254740992 through a double. Other
    // dimensions, or a missing entry, take the path by value below.
    if ((dimension == dtLINT || dimension == dtULINT) && in && out) {
        CZMData whole;
        in->Update().GetSafeEntryData(whole);
        out->SetData(whole);
        return;
    }
    pins.SetDouble(k, value, dimension);
}

// Finds the choice first, then reads every choice and CLR, and only then writes. An input that
// wasn't chosen can therefore still add its failure code to the returned one.
Zm::uint32_t chooseCycle(IZMFBD& fbd, const Choice& c)
{
    ZMEmbeddedFBDPins pins(fbd);
    std::optional<int> chosen;
    if (c.by == By::Bit) {
        unsigned char b = 0;
        pins.Add(fbd.GetValueFromEntryAsByte(tdIN, 1, b));
        chosen = byBit(b);
    } else {
        double inp = 0;
        pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 1, inp));
        chosen = byNumber(inp, c.choices);
    }
    const int n = c.choices + (c.withReset ? 1 : 0);
    // Nine places: eight choices and CLR.
    double value[9] = {};
    CZMDataDimension dimension[9] = {};
    for (int k = 0; k < n; ++k) {
        pins.Add(fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 2 + k, value[k]));
        dimension[k] = DimensionOf(fbd, tdIN, 2 + k);
    }
    if (c.withReset) {
        // CLR lies directly after the choices, so c.choices is its index: 8 for class 604, which
        // is input 10.
        const int k = chosen ? *chosen : c.choices; // CLR
        passChosen(pins, 0, 2 + k, value[k], dimension[k]);
        return pins.Code();
    }
    // With no choice "SEL" isn't written at all, which is how it keeps its value; "RES" is written
    // in each cycle and turns FALSE again once a choice succeeds.
    if (chosen)
        passChosen(pins, 1, 2 + *chosen, value[*chosen], dimension[*chosen]);
    pins.SetBool(0, !chosen);
    return pins.Code();
}

// The id is a template argument because the row stores plain function pointers, which can't carry
// a Choice with them; the same holds for cycleOf.
template <Zm::uint32_t Id> void resetOf(ZMEmbeddedFBDPins& pins, ZMCalcState& state)
{
    resetChoice(pins, state, choiceOf(Id));
}
template <Zm::uint32_t Id> Zm::uint32_t cycleOf(IZMFBD& fbd, ZMCalcState&, CZMWorkingThreadMode)
{
    return chooseCycle(fbd, choiceOf(Id));
}

// Compute stays null, as the cycle does all the work. The row keeps the default disable test, so a
// disabled block returns before cycleOf and "SEL" is left alone.
template <Zm::uint32_t Id>
ZMCalcTraits choice(const char* caption, std::vector<std::string> inputs,
                    std::vector<std::string> outputs, const char* title, const char* body)
{
    ZMCalcTraits traits =
        Block(Id, caption, std::move(inputs), std::move(outputs), title, body, nullptr);
    traits.resetPins = resetOf<Id>;
    traits.cycle = cycleOf<Id>;
    // Without a reset input, SEL holds what an earlier cycle chose.
    traits.keepsState = !choiceOf(Id).withReset;
    return traits;
}

// Expands to eight separate list elements, whereas ZM_ANY and ZM_RES are literals that join the
// text beside them; a comma before either would split the description.
#define ZM_EIGHT "IN0", "IN1", "IN2", "IN3", "IN4", "IN5", "IN6", "IN7"
#define ZM_ANY "Any data type can be supplied to the inputs of this block.\n"
#define ZM_RES "The output RES is always of BOOL type."

// The input names must follow the order the cycle reads: INP, the choices, then CLR where choiceOf
// gives withReset.
const ZMCalcTraits& choices(Zm::uint32_t id)
{
    static const std::vector<ZMCalcTraits> table = {
        choice<601>("SEL2", {"INP", "IN0", "IN1"}, {"RES", "SEL"}, ("Choice from Two."),
                    ("SEL = INk, where k is INP rounded to the nearest integer (0 or 1).\n"
                     "For any other INP, RES = TRUE and SEL keeps its value.\n" ZM_ANY ZM_RES)),
        choice<602>("RSEL2", {"INP", "IN0", "IN1", "CLR"}, {"SEL"}, ("Choice from Two with Reset."),
                    ("SEL = INk, where k is INP rounded to the nearest integer (0 or 1).\n"
                     "For any other INP, SEL = CLR.\n" ZM_ANY
                     "The output takes the type of the chosen input.")),
        choice<603>("SEL8", {"INP", ZM_EIGHT}, {"RES", "SEL"}, ("Choice from Eight."),
                    ("SEL = INk, where k is INP rounded to the nearest integer, K = 0,1,2\u20267.\n"
                     "For any other INP, RES = TRUE and SEL keeps its value.\n" ZM_ANY ZM_RES)),
        choice<604>("RSEL8", {"INP", ZM_EIGHT, "CLR"}, {"SEL"}, ("Choice from Eight with Reset."),
                    ("SEL = INk, where k is INP rounded to the nearest integer, K = 0,1,2\u20267.\n"
                     "For any other INP, SEL = CLR.\n" ZM_ANY
                     "The output takes the type of the chosen input.")),
        choice<605>("BTSEL", {"INP", ZM_EIGHT}, {"RES", "SEL"}, ("Bit Selection."),
                    ("SEL = INk, where k is the lowest bit set in the byte INP,\n"
                     "for example INP = 02h (00000010b) selects IN1.\n"
                     "With no bit set, RES = TRUE and SEL keeps its value.\n" ZM_RES)),
        choice<606>("RBSEL", {"INP", ZM_EIGHT, "CLR"}, {"SEL"}, ("Bit Selection with Reset."),
                    ("SEL = INk, where k is the lowest bit set in the byte INP,\n"
                     "for example INP = 02h (00000010b) selects IN1.\n"
                     "With no bit set, SEL = CLR.")),
    };
    return Find(table, id);
}

const ZMCalcGroup<&choices, 601, 602, 603, 604, 605, 606> choiceClasses;

} // namespace
