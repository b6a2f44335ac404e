#pragma once

// The frame every built-in FBD block class is built on. A block class derives from
// ZMEmbeddedFBD<itself> (which derives from CZMExecuteFBDBase) and gives:
//   - kClassId, its fixed class id;
//   - a static Frame(): caption, the titles of its data inputs (after the disable input 0) and of
//     its outputs, and the title and body of its description;
//   - ResetPins(ZMEmbeddedFBDPins&): the pins' data types (input 0 is already a BOOL false);
//   - Compute(ZMEmbeddedFBDPins&): one cycle, called only when the block is not disabled; it
//     returns pins.Code() (the OR of the host calls' codes) or a code of its own.
// From these the frame makes the static Info() and GetCommentText(unsigned), Init (clear, caption,
// disable input, inputs, outputs), the empty Update, Reset (disable input, ResetPins, then Execute
// when asked) and Execute (disable check, Compute). A class that departs from the frame overrides
// the operation itself; one whose description is another class's defines its own static
// GetCommentText(unsigned) returning that class's. The group's source then registers its classes
// by id:
//
//   class FBDInversion : public ZMEmbeddedFBD<FBDInversion>
//   {
//   public:
//       static constexpr Zm::uint32_t kClassId = 2;
//       static const ZMEmbeddedFBDFrame& Frame()
//       {
//           static const ZMEmbeddedFBDFrame frame{
//               "!X", {"X"}, {"!X"}, "Inversion.", "X = 0 gives TRUE..."};
//           return frame;
//       }
//       void ResetPins(ZMEmbeddedFBDPins& pins) { pins.ResetLinked(1, dtSINT); pins.ResetBool(0); }
//       Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
//       {
//           pins.SetBool(0, !pins.Truth(1));
//           return pins.Code();
//       }
//   };
//   const ZMEmbeddedFBDClasses logicClasses{ZMEmbeddedFBDClassOf<FBDInversion>(), ...};
//
// Ownership: the block list's host owns the block object (released through Destroy). Thread: a
// block is called by one thread at a time, under its block list's lock. Errors: codes only.

#include "fbd/model/qzm_fs_fbd_interfaces.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CZMEntry;
class ZMFBDEmbeddedRegistration;

// What a block class shows and says of itself. The description is formed from the caption, the
// title and the body and translated as a whole in the context "QObject" when asked for; an empty
// title means the class has no description.
struct ZMEmbeddedFBDFrame
{
    std::string caption;
    std::vector<std::string> inputs; // after the disable input
    std::vector<std::string> outputs;
    const char* title = "";
    const char* body = "";
    CZMFBDDrawType drawType = CZMFBDDrawType::Rectangle;
    // The caption of the draw info, where it is not the caption the block shows.
    std::string infoCaption = {};
};

namespace zm_embedded_fbd {

// The description: "Functional block "<caption>".", the title, "Description:", the body, one
// line each (the body may hold several), translated; empty without a title. UTF-8.
std::string DescriptionText(const ZMEmbeddedFBDFrame& frame);
// Caption, pin counts (the disable input counted) and draw type of the frame.
fbd_draw_info DrawInfo(const ZMEmbeddedFBDFrame& frame);
// Clears the block and declares caption, the disable input and the frame's pins.
void InitPins(IZMFBD& fbd, const ZMEmbeddedFBDFrame& frame);
// The class ids of the built-in classes linked into the process, ascending. Calling it also
// keeps this library linked into a program that names no block class itself.
std::vector<Zm::uint32_t> ClassIds();
// Whether the built-in class is one a stored diagram may hold that computes nothing: its Reset
// and Execute leave every pin as it is and report success. False for a class not linked in.
bool ComputesNothing(Zm::uint32_t classId);
// Whether a block of the built-in class keeps something from one run into the next (a timer, a
// flip-flop, an edge pulse, a filter's last input, an output it holds), so that what it gives
// in a run depends on the inputs of the runs before. False for a class not linked in.
bool KeepsState(Zm::uint32_t classId);
// The inputs (1: the one after the disable input) a block of the built-in class takes as whole
// numbers of one type (USINT, UINT or UDINT), as bit counts, bit numbers, words and times: a
// REAL or LREAL value there that the type cannot hold once cut toward zero (a negative one, one
// past the type's largest) fails the block. None for a class that takes none so.
struct ZMWholeInput
{
    int input;
    CZMDataDimension type;
};
std::vector<ZMWholeInput> WholeInputs(Zm::uint32_t classId);

} // namespace zm_embedded_fbd

// A block's view of its host's pins for one call: reads from the input side, writes to the
// output side, resets on either, each call's code ORed into Code(). Values read through a
// failing call are the getter's zero.
class ZMEmbeddedFBDPins
{
public:
    explicit ZMEmbeddedFBDPins(IZMFBD& fbd) : m_Fbd(fbd) {}
    IZMFBD& Host() { return m_Fbd; }
    Zm::uint32_t Code() const { return m_Code; }
    // ORs a host call's code in and passes it on.
    Zm::uint32_t Add(Zm::uint32_t code)
    {
        m_Code |= code;
        return code;
    }

    double Double(int i);
    // True when the value is not 0 (NaN is true), whatever the pin's dimension.
    bool Truth(int i) { return Double(i) != 0.0; }
    bool Bool(int i);
    unsigned char Bit(int i);
    unsigned char Byte(int i);
    unsigned short Word(int i);
    unsigned DWord(int i);
    Zm::int64_t Int64(int i);
    CZMDataDimension Dimension(CZMDirection d, int i);
    // The pin itself, for blocks that move whole values; null when the side has no such pin.
    CZMEntry* Entry(CZMDirection d, int i);
    // The typed reads by value type: unsigned char (a byte), unsigned short, unsigned, int64.
    template <class T> T Get(int i);

    void SetBool(int k, bool v) { Add(m_Fbd.SetValueToEntryAsBool(tdOUT, k, v, false)); }
    void SetBit(int k, unsigned char v) { Add(m_Fbd.SetValueToEntryAsBit(tdOUT, k, v, false)); }
    void SetByte(int k, unsigned char v) { Add(m_Fbd.SetValueToEntryAsByte(tdOUT, k, v, false)); }
    void SetWord(int k, unsigned short v) { Add(m_Fbd.SetValueToEntryAsWord(tdOUT, k, v, false)); }
    void SetDWord(int k, unsigned v) { Add(m_Fbd.SetValueToEntryAsDWord(tdOUT, k, v, false)); }
    void SetInt64(int k, Zm::int64_t v) { Add(m_Fbd.SetValueToEntryAsInt64(tdOUT, k, v, false)); }
    void SetDouble(int k, double v, CZMDataDimension dimension)
    {
        Add(m_Fbd.SetDoubleValueToEntryByDimension(tdOUT, k, v, dimension, false));
    }
    template <class T> void Set(int k, T v);

    // Resets; direction OUT unless told.
    void ResetBool(int k, bool v = false, CZMDirection d = tdOUT)
    {
        Add(m_Fbd.ResetValueEntryAsBool(d, k, v));
    }
    void ResetBit(int k, unsigned char v = 0, CZMDirection d = tdOUT)
    {
        Add(m_Fbd.ResetValueEntryAsBit(d, k, v));
    }
    void ResetByte(int k, unsigned char v = 0, CZMDirection d = tdOUT)
    {
        Add(m_Fbd.ResetValueEntryAsByte(d, k, v));
    }
    void ResetWord(int k, unsigned short v = 0, CZMDirection d = tdOUT)
    {
        Add(m_Fbd.ResetValueEntryAsWord(d, k, v));
    }
    void ResetDWord(int k, unsigned v = 0, CZMDirection d = tdOUT)
    {
        Add(m_Fbd.ResetValueEntryAsDWord(d, k, v));
    }
    void ResetDouble(int k, double v = 0.0, CZMDirection d = tdOUT)
    {
        Add(m_Fbd.ResetValueEntryAsDouble(d, k, v));
    }
    // Input i takes the type and dimension of its link source (the default dimension when
    // unlinked), value zero; a constant stays.
    void ResetLinked(int i, CZMDataDimension dimension)
    {
        Add(m_Fbd.ResetEntryAsLinkDimension(tdIN, i, zmdtValue, dimension, 5000));
    }
    // A zero value of the dimension.
    void ResetZero(CZMDirection d, int i, CZMDataDimension dimension)
    {
        Add(m_Fbd.ResetEntryAsDataTypeAndDataDimensionWithZeroData(d, i, zmdtValue, dimension, 0));
    }

private:
    IZMFBD& m_Fbd;
    Zm::uint32_t m_Code = 0;
};

template <class Block> class ZMEmbeddedFBD : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return zm_embedded_fbd::DrawInfo(Block::Frame()); }
    // A class that keeps its pins and computes nothing says so (ComputesNothing).
    static bool ComputesNothing() { return false; }
    // A class whose outputs depend on the runs before says so (KeepsState).
    static bool KeepsState() { return false; }
    // The class's own description, whatever the id.
    static std::string GetCommentText(unsigned)
    {
        return zm_embedded_fbd::DescriptionText(Block::Frame());
    }

    std::string GetCommentText(IZMFBD& fbd) override
    {
        return Block::GetCommentText(fbd.GetFBDClassID());
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Block::Info(); }
    void Init(IZMFBD& fbd) override { zm_embedded_fbd::InitPins(fbd, Block::Frame()); }
    void Update(IZMFBD&) override {}
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode mode, bool execute, Zm::uint32_t& flags,
                       QVariant* value) override
    {
        ZMEmbeddedFBDPins pins(fbd);
        pins.ResetBool(0, false, tdIN);
        static_cast<Block*>(this)->ResetPins(pins);
        return execute ? this->Execute(fbd, mode, flags, value) : kFBDDone;
    }
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        if (fbd.GetValueFromDisableEntry(tdIN, 0, true))
            return kFBDDone;
        ZMEmbeddedFBDPins pins(fbd);
        return static_cast<Block*>(this)->Compute(pins);
    }
};

// One built-in class as the catalogue knows it.
struct ZMEmbeddedFBDClass
{
    Zm::uint32_t classId;
    IZMExecuteFBD* (*maker)();
    fbd_draw_info (*info)();
    std::string (*comment)(unsigned classId);
    bool (*computesNothing)();
    bool (*keepsState)();
};

template <class Block> ZMEmbeddedFBDClass ZMEmbeddedFBDClassOf()
{
    return {Block::kClassId,
            [] { return static_cast<IZMExecuteFBD*>(new Block); },
            &Block::Info,
            static_cast<std::string (*)(unsigned)>(&Block::GetCommentText),
            &Block::ComputesNothing,
            &Block::KeepsState};
}

// A group's classes, registered in the built-in catalogue while the object lives (a constant of
// the group's source).
class ZMEmbeddedFBDClasses
{
public:
    ZMEmbeddedFBDClasses(std::initializer_list<ZMEmbeddedFBDClass> classes);
    ~ZMEmbeddedFBDClasses();
    ZMEmbeddedFBDClasses(const ZMEmbeddedFBDClasses&) = delete;
    ZMEmbeddedFBDClasses& operator=(const ZMEmbeddedFBDClasses&) = delete;

private:
    std::vector<Zm::uint32_t> m_ClassIds;
    std::vector<std::unique_ptr<ZMFBDEmbeddedRegistration>> m_Registrations;
};

template <> inline unsigned char ZMEmbeddedFBDPins::Get<unsigned char>(int i)
{
    return Byte(i);
}
template <> inline unsigned short ZMEmbeddedFBDPins::Get<unsigned short>(int i)
{
    return Word(i);
}
template <> inline unsigned ZMEmbeddedFBDPins::Get<unsigned>(int i)
{
    return DWord(i);
}
template <> inline Zm::int64_t ZMEmbeddedFBDPins::Get<Zm::int64_t>(int i)
{
    return Int64(i);
}
template <> inline void ZMEmbeddedFBDPins::Set<unsigned char>(int k, unsigned char v)
{
    SetByte(k, v);
}
template <> inline void ZMEmbeddedFBDPins::Set<unsigned short>(int k, unsigned short v)
{
    SetWord(k, v);
}
template <> inline void ZMEmbeddedFBDPins::Set<unsigned>(int k, unsigned v)
{
    SetDWord(k, v);
}
template <> inline void ZMEmbeddedFBDPins::Set<Zm::int64_t>(int k, Zm::int64_t v)
{
    SetInt64(k, v);
}
