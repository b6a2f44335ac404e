// Packing and unpacking of bits, bytes and words, reading, clearing and setting one bit of an
// integer of a chosen width, and overwriting the bits of a byte that a mask selects.

#include "fbd/blocks/qzm_embedded_fbd_widths.h"

#include "fbd/model/qzm_fs_entries.h"

#include <string>
#include <type_traits>

namespace {

// Shared by the bit read, reset and set blocks, which append it as the last part of their text;
// hence no line break at its end.
const char* const kWidthLines =
    "The bit size of the SZ input determines the bit size of the output.\n"
    "Possible values: 1, 8, 16, 32.";

// Numbers start at 1 as on the block's face: numbered("B", 8) gives B1 to B8. A count of 0 gives
// an empty list.
std::vector<std::string> numbered(const char* stem, int count)
{
    std::vector<std::string> titles;
    for (int k = 1; k <= count; ++k)
        titles.push_back(stem + std::to_string(k));
    return titles;
}

// A zero of the unsigned type's dimension: USINT, UINT or UDINT.
template <class T> void resetUnsigned(ZMEmbeddedFBDPins& pins, int i, CZMDirection d)
{
    // The choice is made by size at compile time, so the join and split templates can name a type
    // and get the matching reset call. The index comes with its direction, because inputs and
    // outputs are numbered separately.
    if constexpr (sizeof(T) == 1)
        pins.ResetByte(i, 0, d);
    else if constexpr (sizeof(T) == 2)
        pins.ResetWord(i, 0, d);
    else
        pins.ResetDWord(i, 0, d);
}

} // namespace

// Its pins hold whole values of any type, tested for being non-zero; it keeps the alignment and
// spacing of the record it was made from.
class FBDPackBits : public ZMEmbeddedFBD<FBDPackBits>
{
public:
    // Ids run from 109 to 118 in this group, one for each class.
    static constexpr Zm::uint32_t kClassId = 109;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "PB",
            numbered("B", 8),
            {"OB"},
            "Pack Bits.",
            "The inputs B1…B8 take any data type,\n"
            "the output OB is always of USINT type.\n"
            "Bit k-1 of OB is 1 when the input Bk is non-zero, where k = 1,2…8."};
        return frame;
    }
    // Its pins are default pins (unlinked, link indexes 0) whose stored value becomes a zero of
    // the pin's type: BOOL for the disable input, USINT for the bits and the packed byte.
    void Init(IZMFBD& fbd) override
    {
        fbd.SetFBDCaption(Frame().caption);
        // One way to make all ten pins: create the entry, then replace its stored constant by a
        // typed zero. If no entry comes back, that pin is left out and the rest are still made.
        const auto pin = [&fbd](CZMDirection side, const std::string& title,
                                CZMDataDimension dimension) {
            if (IEntry* entry = fbd.CreateEntry(side, title))
                *entry->Constant() = CZMData(dimension, zmdtValue, 0);
        };
        // The order of creation matters: the unnamed input comes first so that B1 to B8 are inputs
        // 1 to 8, the numbers used in Reset and Compute.
        pin(tdIN, "", dtBOOL);
        for (const std::string& title : Frame().inputs)
            pin(tdIN, title, dtUSINT);
        pin(tdOUT, "OB", dtUSINT);
    }
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode mode, bool execute, Zm::uint32_t& flags,
                       QVariant* value) override
    {
        ZMEmbeddedFBDPins pins(fbd);
        // Nine inputs are covered, the disable input at 0 and the bits at 1 to 8. The whole stored
        // value is replaced, so a type left by an earlier run does not stay.
        for (int i = 0; i <= 8; ++i)
            if (CZMEntry* pin = pins.Entry(tdIN, i))
                *pin->Data() = CZMData(i == 0 ? dtBOOL : dtUSINT, zmdtValue, 0);
        if (CZMEntry* pin = pins.Entry(tdOUT, 0))
            *pin->Data() = CZMData(dtUSINT, zmdtValue, 0);
        // Without execute the pins are left at their zeros and OB keeps 0 until the next run.
        return execute ? Execute(fbd, mode, flags, value) : kFBDDone;
    }
    // Empty because Reset above sets the pins without it.
    void ResetPins(ZMEmbeddedFBDPins&) {}
    // Builds the byte from the truths of eight inputs. B1 = 3, B2 = 0, B3 = -1.5 and zeros after
    // that set bits 0 and 2, so OB = 1 + 4 = 5.
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        CZMEntry* out = pins.Entry(tdOUT, 0);
        // The pins are all looked up before the first one is updated. One missing pin therefore
        // ends the step with OB unchanged, never with a byte packed from part of the inputs.
        CZMEntry* in[8] = {};
        for (int k = 0; k < 8; ++k)
            if (!(in[k] = pins.Entry(tdIN, k + 1)))
                return kFBDNoPin;
        if (!out)
            return kFBDNoPin;
        unsigned packed = 0;
        for (int k = 0; k < 8; ++k) {
            CZMData v;
            // Each input is updated just before it is copied, so the bit reflects this step.
            in[k]->Update().GetSafeEntryData(v);
            // The type is tested first: a value that is not numeric leaves its bit at 0 without
            // being converted. NaN differs from 0.0 and so sets the bit.
            if (isNumericDimension(v.dimension) && v.to_double() != 0.0)
                packed |= 1u << k;
        }
        // At most bits 0 to 7 are set, so the number is no larger than 255 and fits USINT.
        out->SetData(CZMData(dtUSINT, zmdtValue, packed));
        return kFBDDone;
    }
};

// The reverse of the packing block, but with typed pins: INB = 5 gives O1 = 1 and O3 = 1, and the
// other six outputs 0.
class FBDUnpackBits : public ZMEmbeddedFBD<FBDUnpackBits>
{
public:
    static constexpr Zm::uint32_t kClassId = 110;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{"UPB",
                                              {"INB"},
                                              numbered("O", 8),
                                              "Unpack Bits.",
                                              "The input INB is of USINT type,\n"
                                              "the outputs are always of BIT type.\n"
                                              "The output Ok takes bit k-1 of INB, where k = "
                                              "1,2…8."};
        return frame;
    }
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        // INB is input 1, after the disable input, while O1 to O8 are outputs 0 to 7.
        pins.ResetByte(1, 0, tdIN);
        for (int k = 0; k < 8; ++k)
            pins.ResetBit(k);
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // The byte is read once before the loop, so the eight outputs come from the same value.
        const unsigned char b = pins.Byte(1);
        for (int k = 0; k < 8; ++k)
            pins.SetBit(k, (b >> k) & 1u);
        return pins.Code();
    }
};

// Two narrow values joined into one, or one split into two: Low + High × 2^Bits.
template <class Block, class Narrow, class Wide, int Bits>
class ZMEmbeddedJoinBlock : public ZMEmbeddedFBD<Block>
{
public:
    // The two narrow inputs are pins 1 (low) and 2 (high), the wide output is pin 0; Compute
    // relies on the same numbers and types.
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        resetUnsigned<Narrow>(pins, 1, tdIN);
        resetUnsigned<Narrow>(pins, 2, tdIN);
        resetUnsigned<Wide>(pins, 0, tdOUT);
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // Both parts are read in the narrow type and only then widened, so neither can reach into
        // the bits of the other.
        const Wide low = pins.Get<Narrow>(1);
        const Wide high = pins.Get<Narrow>(2);
        // LB = 52 and HB = 18 give 52 + 18 × 256 = 4660. The sum cannot overflow as long as Bits
        // is the width of Narrow: two bytes give at most 255 + 65280 = 65535.
        pins.Set<Wide>(0, Wide(low + (high << Bits)));
        return pins.Code();
    }
};

// Undoes the join with the same template arguments: the low part goes to output 0 and the high
// part to output 1.
template <class Block, class Narrow, class Wide, int Bits>
class ZMEmbeddedSplitBlock : public ZMEmbeddedFBD<Block>
{
public:
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        resetUnsigned<Wide>(pins, 1, tdIN);
        resetUnsigned<Narrow>(pins, 0, tdOUT);
        resetUnsigned<Narrow>(pins, 1, tdOUT);
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // Read into a local before either output is written, so both halves belong to one value.
        const Wide v = pins.Get<Wide>(1);
        // The conversion drops the bits above the narrow width: 4660 becomes 52, and 4660 >> 8 on
        // the next line becomes 18.
        pins.Set<Narrow>(0, Narrow(v));
        pins.Set<Narrow>(1, Narrow(v >> Bits));
        return pins.Code();
    }
};

// Writes a class that adds only an id and a frame to a join or split template. The base has commas
// in its template arguments, so it is passed in parentheses to count as one macro argument and
// ZM_UNPAREN takes them off again. The closing semicolon is part of the macro, so its uses have
// none.
#define ZM_EMBEDDED_FBD_JOIN_CLASS(Class, Base, Id, Caption, Inputs, Outputs, Title, Body)         \
    class Class : public ZM_UNPAREN Base                                                           \
    {                                                                                              \
    public:                                                                                        \
        static constexpr Zm::uint32_t kClassId = Id;                                               \
        static const ZMEmbeddedFBDFrame& Frame()                                                   \
        {                                                                                          \
            static const ZMEmbeddedFBDFrame frame{Caption, Inputs, Outputs, Title, Body};          \
            return frame;                                                                          \
        }                                                                                          \
    };

// May stand below the macro that names it, because macros are expanded where they are used. Placed
// before a parenthesised argument, it gives back the argument without the parentheses.
#define ZM_UNPAREN(...) __VA_ARGS__
// The comma between the titles is inside the call's parentheses; a bare {A, B} would be split into
// two arguments.
#define ZM_PAIR(A, B) (std::vector<std::string>{A, B})
#define ZM_ONE(A) (std::vector<std::string>{A})

// In each of the four uses the last template argument has to be the bit width of the narrow type:
// 8 for bytes, 16 for words. For the words, LW = 1 and HW = 2 give D = 1 + 131072 = 131073, and
// the unpacking class turns that back into 1 and 2.
ZM_EMBEDDED_FBD_JOIN_CLASS(FBDPackBytes,
                           (ZMEmbeddedJoinBlock<FBDPackBytes, unsigned char, unsigned short, 8>),
                           111, "WHL", ZM_PAIR("LB", "HB"), ZM_ONE("W"), "Pack Bytes.",
                           "The inputs LB and HB are of USINT type, the output W of UINT type.\n"
                           "W := LB + 256 * HB.")
ZM_EMBEDDED_FBD_JOIN_CLASS(FBDUnpackBytes,
                           (ZMEmbeddedSplitBlock<FBDUnpackBytes, unsigned char, unsigned short, 8>),
                           112, "HLW", ZM_ONE("INW"), ZM_PAIR("LB", "HB"), "Unpack Bytes.",
                           "The input INW is of UINT type, the outputs LB and HB of USINT type.\n"
                           "LB := the low byte of INW, HB := the high byte of INW.")
ZM_EMBEDDED_FBD_JOIN_CLASS(FBDPackWords,
                           (ZMEmbeddedJoinBlock<FBDPackWords, unsigned short, unsigned, 16>), 113,
                           "DHL", ZM_PAIR("LW", "HW"), ZM_ONE("D"), "Pack Words.",
                           "The inputs LW and HW are of UINT type, the output D of UDINT type.\n"
                           "D := LW + 65536 * HW.")
ZM_EMBEDDED_FBD_JOIN_CLASS(FBDUnpackWords,
                           (ZMEmbeddedSplitBlock<FBDUnpackWords, unsigned short, unsigned, 16>),
                           114, "HLD", ZM_ONE("IND"), ZM_PAIR("LW", "HW"), "Unpack Words.",
                           "The input IND is of UDINT type, the outputs LW and HW of UINT type.\n"
                           "LW := the low word of IND, HW := the high word of IND.")

#undef ZM_EMBEDDED_FBD_JOIN_CLASS
#undef ZM_PAIR
#undef ZM_ONE
#undef ZM_UNPAREN

// IN, NB, SZ in, one output: the width pin sets the dimensions at reset; each step dispatches on
// its own table (1, 16, 32, 64, any other code a byte), and a bit number beyond the width writes
// nothing. Block::Change<W>(bit, value, result&) gives false to leave the output alone.
template <class Block> class ZMEmbeddedBitAccessBlock : public ZMEmbeddedFBD<Block>
{
public:
    // Pin 3 is the width, 1 the value and 2 the bit number, as Compute reads them. The code of the
    // host's reset is handed to pins.Add, and the output is reset last by the derived block, which
    // alone knows its type.
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        pins.Add(pins.Host().ResetValueEntryAsEntriesDimension_21(3, 1, 2, 0));
        Block::ResetOutput(pins);
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // SZ is read in each step, so a width that changes while the program runs takes effect
        // without a reset. Width 1 has its own function because the derived blocks treat a single
        // bit without a bit number.
        switch (pins.Byte(3)) {
        case 1:
            Block::OneBit(pins);
            break;
        case 16:
            run<zm_embedded_fbd::Width16>(pins);
            break;
        case 32:
            run<zm_embedded_fbd::Width32>(pins);
            break;
        case 64:
            run<zm_embedded_fbd::Width64>(pins);
            break;
        default:
            run<zm_embedded_fbd::Width8>(pins);
            break;
        }
        return pins.Code();
    }

private:
    // Reads value and bit number for one width and leaves the rest to the derived block. IN is
    // read before the number is judged, so it is read even when the number turns out to be too
    // large.
    template <class W> static void run(ZMEmbeddedFBDPins& pins)
    {
        const typename W::T value = W::Get(pins, 1);
        const unsigned char n = pins.Byte(2);
        // The word template is required here: Block is a template parameter, and without it the <
        // would be taken as a comparison.
        Block::template Access<W>(pins, n, value);
    }
};

// With IN = 10, which is 1010 in binary, NB = 1 gives TRUE and NB = 2 gives FALSE.
class FBDReadBit : public ZMEmbeddedBitAccessBlock<FBDReadBit>
{
public:
    static constexpr Zm::uint32_t kClassId = 115;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const std::string body = std::string("ONB := bit NB of IN, NB counted from 0\n"
                                                    "(NB = 0 reads the least significant bit).\n"
                                                    "The output ONB is always of BOOL type.\n") +
                                        kWidthLines;
        static const ZMEmbeddedFBDFrame frame{
            "TEST", {"IN", "NB", "SZ"}, {"ONB"}, "Bit Read.", body.c_str()};
        return frame;
    }
    static void ResetOutput(ZMEmbeddedFBDPins& pins) { pins.ResetBool(0); }
    // A one-bit value has just one bit to read, so NB is not looked at.
    static void OneBit(ZMEmbeddedFBDPins& pins) { pins.SetBool(0, pins.Bit(1) & 1u); }
    template <class W> static void Access(ZMEmbeddedFBDPins& pins, unsigned char n, typename W::T v)
    {
        // The check also guards the shift, since shifting by the full width of a type or more is
        // undefined in C++. The value is shifted as unsigned, so a negative IN is treated as a
        // plain bit pattern: -128 as a byte has bit 7 set.
        if (n < W::kBits)
            pins.SetBool(0, (std::make_unsigned_t<typename W::T>(v) >> n) & 1u);
    }
};

// NB counts from 1 here: NB = 1 is the least significant bit, NB = 0 changes nothing.
template <class Block, bool Set>
class ZMEmbeddedBitChangeBlock : public ZMEmbeddedBitAccessBlock<Block>
{
public:
    // A bit number beyond the width leaves O as an earlier step set it.
    static bool KeepsState() { return true; }
    static void ResetOutput(ZMEmbeddedFBDPins& pins) { pins.ResetByte(0); }
    // With width 1 the result is the constant that Set stands for; IN and NB are not read.
    static void OneBit(ZMEmbeddedFBDPins& pins) { pins.SetBit(0, Set ? 1 : 0); }
    template <class W> static void Access(ZMEmbeddedFBDPins& pins, unsigned char n, typename W::T v)
    {
        using U = std::make_unsigned_t<typename W::T>;
        // For NB = 0 the subtraction wraps round to 255, which is beyond every width here, so the
        // single test below refuses both 0 and numbers that are too large. For a byte, NB = 8
        // gives 7 and passes, NB = 9 gives 8 and is refused.
        const unsigned char h = static_cast<unsigned char>(n - 1);
        if (h >= W::kBits)
            return;
        // The 1 is given the value's own type before the shift: a plain int could not be shifted
        // by 40 for a 64-bit value.
        const U bit = U(U(1) << h);
        // Narrow types are widened to int by | and ~, so each result is cut back to U. Setting NB
        // = 2 in 9 gives 9 | 2 = 11; clearing NB = 3 in 13 gives 13 without 4 = 9.
        W::Set(pins, 0, typename W::T(Set ? U(U(v) | bit) : U(U(v) & U(~bit))));
    }
};

// Only the id and the texts are here; the false in the base selects clearing, and the steps come
// from the two templates above.
class FBDResetBit : public ZMEmbeddedBitChangeBlock<FBDResetBit, false>
{
public:
    static constexpr Zm::uint32_t kClassId = 116;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const std::string body =
            std::string("O := IN with bit NB cleared, NB counted from 1\n"
                        "(NB = 1 clears the least significant bit).\n") +
            kWidthLines;
        static const ZMEmbeddedFBDFrame frame{
            "RB", {"IN", "NB", "SZ"}, {"O"}, "Bit Reset.", body.c_str()};
        return frame;
    }
};

// The counterpart with true: the base sets the bit. Setting a bit that is already 1 writes the
// value of IN unchanged to O.
class FBDSetBit : public ZMEmbeddedBitChangeBlock<FBDSetBit, true>
{
public:
    static constexpr Zm::uint32_t kClassId = 117;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const std::string body = std::string("O := IN with bit NB set, NB counted from 1\n"
                                                    "(NB = 1 sets the least significant bit).\n") +
                                        kWidthLines;
        static const ZMEmbeddedFBDFrame frame{
            "SB", {"IN", "NB", "SZ"}, {"O"}, "Bit Set.", body.c_str()};
        return frame;
    }
};

// Mixes two sources bit by bit. IN = 240, MASK = 15, B1 = B3 = 1 and the other bits 0 give Q = 240
// + 1 + 4 = 245: the upper half comes from IN, the lower half from the B inputs.
class FBDBitwiseControl : public ZMEmbeddedFBD<FBDBitwiseControl>
{
public:
    static constexpr Zm::uint32_t kClassId = 118;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "SB8",
            titles(),
            {"Q"},
            "Bitwise Control.",
            "The inputs IN and MASK and the output Q are of USINT type,\n"
            "the inputs B1…B8 of BIT type.\n"
            "Where bit k-1 of MASK is 1, bit k-1 of Q is Bk; elsewhere it is the bit of IN."};
        return frame;
    }
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        pins.ResetByte(1, 0, tdIN);
        pins.ResetByte(2, 0, tdIN);
        // B1 to B8 follow IN and MASK and so are inputs 3 to 10.
        for (int i = 3; i <= 10; ++i)
            pins.ResetBit(i, 0, tdIN);
        pins.ResetByte(0);
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        const unsigned in = pins.Byte(1);
        const unsigned mask = pins.Byte(2);
        unsigned q = 0;
        for (int j = 0; j < 8; ++j) {
            // Each B input is read even where the mask does not select it, so the set of pins read
            // does not depend on MASK.
            const bool b = pins.Bit(3 + j) != 0;
            // The & binds more tightly than the ?, so the mask bit is the condition that chooses
            // between Bk and the bit of IN.
            const bool bit = (mask >> j) & 1u ? b : ((in >> j) & 1u);
            q |= unsigned(bit) << j;
        }
        pins.SetByte(0, static_cast<unsigned char>(q));
        return pins.Code();
    }

private:
    // The order of the titles fixes the pin numbers that ResetPins and Compute use: IN is 1, MASK
    // is 2 and B1 is 3.
    static std::vector<std::string> titles()
    {
        std::vector<std::string> t{"IN", "MASK"};
        for (const std::string& b : numbered("B", 8))
            t.push_back(b);
        return t;
    }
};

namespace {

// Holds an entry for each of the ten classes, those made by the macro included; a class left out
// here would not be part of the group.
const ZMEmbeddedFBDClasses packingClasses{
    ZMEmbeddedFBDClassOf<FBDPackBits>(),  ZMEmbeddedFBDClassOf<FBDUnpackBits>(),
    ZMEmbeddedFBDClassOf<FBDPackBytes>(), ZMEmbeddedFBDClassOf<FBDUnpackBytes>(),
    ZMEmbeddedFBDClassOf<FBDPackWords>(), ZMEmbeddedFBDClassOf<FBDUnpackWords>(),
    ZMEmbeddedFBDClassOf<FBDReadBit>(),   ZMEmbeddedFBDClassOf<FBDResetBit>(),
    ZMEmbeddedFBDClassOf<FBDSetBit>(),    ZMEmbeddedFBDClassOf<FBDBitwiseControl>(),
};

} // namespace
