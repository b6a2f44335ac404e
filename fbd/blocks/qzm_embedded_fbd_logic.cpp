// The logic blocks: passing a value on, Boolean inversion, AND and OR of two or four values, and
// leaving the program for the rest of the step. A value is true when it is not 0 (NaN is true),
// whatever its dimension.

#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include "fbd/model/qzm_fs_entries.h"

#include <algorithm>

namespace {

// The three blocks that build their help text at run time put this in front of their own rule, so
// it ends with a line break and the rule starts on a new line.
const char* const kAnyInputs = "Any data type can be supplied to the inputs of this block,\n"
                               "the output is always of BOOL type.\n";

} // namespace

// Blocks whose data inputs follow their links (SINT when unlinked) and whose outputs are BOOL.
template <class Block> class ZMEmbeddedLogicBlock : public ZMEmbeddedFBD<Block>
{
public:
    // Pin counts come from the frame of the derived block, so a block that adds a title gets its
    // pin reset without further code here. Data inputs are numbered from 1, because input 0 is the
    // unnamed disable input; outputs are numbered from 0. For "&&" that means inputs 1 and 2 and
    // output 0.
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        const ZMEmbeddedFBDFrame& frame = Block::Frame();
        for (size_t i = 1; i <= frame.inputs.size(); ++i)
            pins.ResetLinked(int(i), dtSINT);
        // EXIT has no outputs, so for it this loop does nothing.
        for (size_t k = 0; k < frame.outputs.size(); ++k)
            pins.ResetBool(int(k));
    }

protected:
    // The truths of the data inputs, all read before anything is written.
    static std::vector<bool> truths(ZMEmbeddedFBDPins& pins)
    {
        // There is no short cut: each input is read even when an earlier one has already decided
        // the result. Element 0 of the list belongs to input pin 1, so with X = 0 and Y = 7 the
        // list is {false, true}.
        std::vector<bool> t;
        for (size_t i = 1; i <= Block::Frame().inputs.size(); ++i)
            t.push_back(pins.Truth(int(i)));
        return t;
    }
};

// Works on whole pin values, so any type passes, arrays and texts included.
class FBDMove : public ZMEmbeddedFBD<FBDMove>
{
public:
    // The number is separate from the caption and from the place in the class list at the end; it
    // has to stay unique among the blocks.
    static constexpr Zm::uint32_t kClassId = 1;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{"MOVE",
                                              {"X"},
                                              {"X"},
                                              "Transition.",
                                              "X(output) = X(input).\n"
                                              "The output type is the same as the input type."};
        return frame;
    }
    // Keeps the alignment and spacing the block has: the host removed the pins already.
    void Init(IZMFBD& fbd) override
    {
        // The unnamed BOOL input is made first, so that X is input 1, the number under which Reset
        // and Compute look it up. The output X is number 0 on its own side.
        fbd.SetFBDCaption(Frame().caption);
        fbd.CreateAndAddFBDValueEntry(tdIN, "", dtBOOL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdIN, "X", dtSINT, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdOUT, "X", dtSINT, 0, 0);
    }
    // Replaces the general reset, because these pins take whatever type passes through them: after
    // a run with a text or an array, the stored values have to become plain zeros again. With
    // execute set, the block runs at once on the fresh pins and the code of that run is returned.
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode mode, bool execute, Zm::uint32_t& flags,
                       QVariant* value) override
    {
        ZMEmbeddedFBDPins pins(fbd);
        // Each pin is paired with the type of its zero, the same types that Init gives.
        const std::pair<CZMEntry*, CZMDataDimension> current[] = {{pins.Entry(tdIN, 0), dtBOOL},
                                                                  {pins.Entry(tdIN, 1), dtSINT},
                                                                  {pins.Entry(tdOUT, 0), dtSINT}};
        // A pin that is not there is skipped and the others are still reset; the missing one is
        // reported later by Compute.
        for (const auto& [pin, dimension] : current)
            if (pin)
                *pin->Data() = CZMData(dimension, zmdtValue, 0);
        return execute ? Execute(fbd, mode, flags, value) : kFBDDone;
    }
    // Empty because Reset above already sets the pins itself.
    void ResetPins(ZMEmbeddedFBDPins&) {}
    // Copies the value as a whole instead of going through the typed getters and setters, so the
    // output takes over the type along with the content and no conversion can lose anything.
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        CZMEntry* in = pins.Entry(tdIN, 1);
        CZMEntry* out = pins.Entry(tdOUT, 0);
        // Both pins are checked before the input is updated, so a missing pin leaves the output as
        // it was.
        if (!in || !out)
            return kFBDNoPin;
        CZMData value;
        // The update has to come before the copy, or the block would pass on the value the pin
        // held before this step.
        in->Update().GetSafeEntryData(value);
        out->SetData(value);
        return kFBDDone;
    }
};

// Gives the negated truth of one input of any type: X = 0 gives TRUE, X = 0.5 gives FALSE, and
// NaN, which counts as true, gives FALSE as well. The pin reset comes from the base.
class FBDInversion : public ZMEmbeddedLogicBlock<FBDInversion>
{
public:
    static constexpr Zm::uint32_t kClassId = 2;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "!X",
            {"X"},
            {"!X"},
            "Inversion.",
            "Any data type can be supplied to the input of this block,\n"
            "the output is always of BOOL type.\n"
            "!X = TRUE, if X = 0,\n"
            "in all other cases !X = FALSE."};
        return frame;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // Input pin 1 is X and output pin 0 is !X. The code is fetched after both calls, so it can
        // cover the read and the write.
        pins.SetBool(0, !pins.Truth(1));
        return pins.Code();
    }
};

// Each input is read and its output written before the next pair.
class FBDInversion4 : public ZMEmbeddedLogicBlock<FBDInversion4>
{
public:
    static constexpr Zm::uint32_t kClassId = 3;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "!X(4)",
            {"A", "B", "C", "D"},
            {"!A", "!B", "!C", "!D"},
            "Inversion of 4 elements.",
            "Any data type can be supplied to the inputs of this block,\n"
            "the outputs are always of BOOL type.\n"
            "Each output is TRUE, if its input is 0,\n"
            "in all other cases it is FALSE."};
        return frame;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // Output k belongs to input k + 1, because input 0 is the disable input: k = 2 reads C
        // from pin 3 and writes !C to output 2. The bound 4 has to match the number of titles in
        // the frame.
        for (int k = 0; k < 4; ++k)
            pins.SetBool(k, !pins.Truth(k + 1));
        return pins.Code();
    }
};

// Joins truths and not bits: X = 1 and Y = 2 give TRUE, although a bitwise AND of the two numbers
// would be 0.
class FBDLogicalMultiplication : public ZMEmbeddedLogicBlock<FBDLogicalMultiplication>
{
public:
    static constexpr Zm::uint32_t kClassId = 4;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{"&&",
                                              {"X", "Y"},
                                              {"O"},
                                              "Logical AND.",
                                              "Any data type can be supplied to the inputs of this "
                                              "block,\n"
                                              "the output is always of BOOL type.\n"
                                              "O = TRUE, if both X and Y are non-zero,\n"
                                              "in all other cases O = FALSE."};
        return frame;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const std::vector<bool> t = truths(pins);
        // For an empty list all_of gives true, but the frame names two inputs, so the list holds
        // two elements here.
        pins.SetBool(0, std::all_of(t.begin(), t.end(), [](bool b) { return b; }));
        return pins.Code();
    }
};

// Same rule as the block with two inputs; the four titles in the frame are what makes truths()
// read four pins. A = 1, B = 1, C = 0, D = 1 gives FALSE.
class FBDFBDLogicalMultiplication4 : public ZMEmbeddedLogicBlock<FBDFBDLogicalMultiplication4>
{
public:
    static constexpr Zm::uint32_t kClassId = 5;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        // Static and declared before the frame, so that the text given by c_str() exists for as
        // long as the frame does: local statics are destroyed in reverse order.
        static const std::string body = std::string(kAnyInputs) +
                                        "O = TRUE, if all of A, B, C and D are non-zero,\n"
                                        "in all other cases O = FALSE.";
        static const ZMEmbeddedFBDFrame frame{
            "&&(4)", {"A", "B", "C", "D"}, {"O"}, "Logical AND of 4 elements.", body.c_str()};
        return frame;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const std::vector<bool> t = truths(pins);
        pins.SetBool(0, std::all_of(t.begin(), t.end(), [](bool b) { return b; }));
        return pins.Code();
    }
};

// TRUE as soon as one input is non-zero: X = 0 and Y = -3 give TRUE, and only two zeros give
// FALSE.
class FBDLogicalAddition : public ZMEmbeddedLogicBlock<FBDLogicalAddition>
{
public:
    static constexpr Zm::uint32_t kClassId = 6;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const std::string body = std::string(kAnyInputs) +
                                        "O = TRUE, if X or Y is non-zero,\n"
                                        "in all other cases O = FALSE.";
        static const ZMEmbeddedFBDFrame frame{"||", {"X", "Y"}, {"O"}, "Logical OR.", body.c_str()};
        return frame;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const std::vector<bool> t = truths(pins);
        // Works on the complete list, so Y has been read even when X alone settles the answer.
        pins.SetBool(0, std::any_of(t.begin(), t.end(), [](bool b) { return b; }));
        return pins.Code();
    }
};

// The OR over four inputs: A = B = C = 0 and D = 0.1 give TRUE. It differs from the block with two
// inputs just in its id and frame.
class FBDLogicalAddition4 : public ZMEmbeddedLogicBlock<FBDLogicalAddition4>
{
public:
    static constexpr Zm::uint32_t kClassId = 7;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const std::string body = std::string(kAnyInputs) +
                                        "O = TRUE, if any of A, B, C and D is non-zero,\n"
                                        "in all other cases O = FALSE.";
        static const ZMEmbeddedFBDFrame frame{
            "||(4)", {"A", "B", "C", "D"}, {"O"}, "Logical OR of 4 elements.", body.c_str()};
        return frame;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const std::vector<bool> t = truths(pins);
        pins.SetBool(0, std::any_of(t.begin(), t.end(), [](bool b) { return b; }));
        return pins.Code();
    }
};

// 89 tells the block list to run no further block in this step.
class FBDExit : public ZMEmbeddedLogicBlock<FBDExit>
{
public:
    static constexpr Zm::uint32_t kClassId = 8;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        // The empty output list is deliberate for the base class: the result of this block is its
        // return code and not a pin.
        static const ZMEmbeddedFBDFrame frame{
            "EXIT",
            {"INP"},
            {},
            "Exit from the block recalculation program.",
            "Any data type can be supplied to the input of this block.\n"
            "When INP is non-zero, the blocks that follow this one\n"
            "are not recalculated in this cycle of the program."};
        return frame;
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // The input has to be read before the code is asked for, since the check below is about
        // this read.
        const bool leave = pins.Truth(1);
        // An error goes before the wish to leave: if a code is set, it is returned in place of the
        // leave code, whatever truth was read.
        if (pins.Code())
            return pins.Code();
        return leave ? kFBDLeaveStep : kFBDDone;
    }
};

namespace {

// A new logic block needs an entry here besides its class; ids 1 to 8 are taken by these. The list
// is built during static initialization, which is why each Frame() keeps its data in local
// statics: they are made on first use, however early that comes.
const ZMEmbeddedFBDClasses logicClasses{
    ZMEmbeddedFBDClassOf<FBDMove>(),
    ZMEmbeddedFBDClassOf<FBDInversion>(),
    ZMEmbeddedFBDClassOf<FBDInversion4>(),
    ZMEmbeddedFBDClassOf<FBDLogicalMultiplication>(),
    ZMEmbeddedFBDClassOf<FBDFBDLogicalMultiplication4>(),
    ZMEmbeddedFBDClassOf<FBDLogicalAddition>(),
    ZMEmbeddedFBDClassOf<FBDLogicalAddition4>(),
    ZMEmbeddedFBDClassOf<FBDExit>(),
};

} // namespace
