// The bitwise blocks: NOT, AND, OR, XOR, shifts and rotations of a width chosen on the pin "SZ"
// (1, 8, 16, 32 or 64 bits; any other value one bit), computed by the N-bit primitives.

#include "fbd/blocks/qzm_embedded_fbd_bits.h"
#include "fbd/blocks/qzm_embedded_fbd_widths.h"

#include <string>

namespace {

// Common ending of the help text of every block below, appended by body().
const char* const kWidthLines =
    "The bit size of the SZ input determines the bit size of the output.\n"
    "Possible values: 1, 8, 16, 32.";

// Returns a new string by value, so a caller that passes on its c_str() must keep the string
// alive; Frame() does so with a static.
std::string body(const char* lines)
{
    return std::string(lines) + "\n" + kWidthLines;
}

} // namespace

// A, (B,) SZ in, O out: the width picks the pins' dimensions at reset and the arithmetic of each
// step. Block::Op<W>(a, b) computes O in width W.
template <class Block, int Operands> class ZMEmbeddedWidthBlock : public ZMEmbeddedFBD<Block>
{
public:
    // Pin 0 is the output and the inputs follow from 1, so SZ comes right after the operands: pin
    // 2 for the one-operand block, pin 3 for the others. The names given to Frame must keep this
    // order, with SZ last.
    static constexpr int kWidthPin = Operands + 1;
    // The pin numbers are the ones Compute uses: the width pin first, then the operand pins, then
    // output 0. Changing the pin layout means changing both methods together.
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        // Operands is a template constant, but this is a plain if, so both calls must compile for
        // every block even though one of them runs.
        if (Operands == 1)
            pins.Add(pins.Host().ResetValueEntryAsEntriesDimension_11(kWidthPin, 1, 0));
        else
            pins.Add(pins.Host().ResetValueEntryAsEntriesDimension_21(kWidthPin, 1, 2, 0));
    }
    // The width is read again on each step, so a changed SZ takes effect in the arithmetic at the
    // next call. The result is whatever code the pins object holds after the reads and the write.
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        // Turns the run-time width into a compile-time one: the lambda is instantiated for each
        // width type, and W then supplies the value type, the pin access and the matching
        // primitives. The argument itself is used only for its type.
        zm_embedded_fbd::ByWidth(pins.Byte(kWidthPin), [&](auto width) {
            using W = decltype(width);
            // Both operands are read as local values before the output is written. Pin 2 is read
            // as B only with two operands; in the one-operand block that pin is SZ, so b is a
            // plain 0 there.
            const typename W::T a = W::Get(pins, 1);
            const typename W::T b = Operands == 2 ? W::Get(pins, 2) : typename W::T(0);
            W::Set(pins, 0, Block::template Op<W>(a, b));
        });
        return pins.Code();
    }
};

// Generates one block class; Expr becomes the body of Op and must return the result. Since a and b
// are by-value copies, the in-place primitives can change a and return it without touching the
// pins. In Frame, text must be static and stand before frame, because frame is given a pointer
// into it. The cast of b to void quiets the unused-parameter warning in the one-operand block.
#define ZM_EMBEDDED_FBD_WIDTH_CLASS(Class, Id, Operands, Caption, Pins, Title, Lines, Expr)        \
    class Class : public ZMEmbeddedWidthBlock<Class, Operands>                                     \
    {                                                                                              \
    public:                                                                                        \
        static constexpr Zm::uint32_t kClassId = Id;                                               \
        static const ZMEmbeddedFBDFrame& Frame()                                                   \
        {                                                                                          \
            static const std::string text = body(Lines);                                           \
            static const ZMEmbeddedFBDFrame frame{Caption, Pins, {"O"}, Title, text.c_str()};      \
            return frame;                                                                          \
        }                                                                                          \
        template <class W> static typename W::T Op(typename W::T a, typename W::T b)               \
        {                                                                                          \
            (void)b;                                                                               \
            Expr;                                                                                  \
        }                                                                                          \
    };

// Braces do not shield commas from the preprocessor, so a list written directly as a macro
// argument would split into several. This name passes as one argument and expands afterwards; the
// inversion block wraps its list in parentheses for the same reason.
#define ZM_AB_SZ                                                                                   \
    std::vector<std::string>                                                                       \
    {                                                                                              \
        "A", "B", "SZ"                                                                             \
    }

// The only block with one operand, so its pins are A and SZ. The result depends strongly on the
// width: A = 1 gives 16#FE at 8 bits, 16#FFFE at 16 and 0 at 1 bit.
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDBitwiseInversion, 101, 1, "~A",
                            (std::vector<std::string>{"A", "SZ"}), "Bitwise NOT.",
                            "The block performs a bitwise NOT operation.\n"
                            "For example, O=16#FE when A=1.",
                            W::Inversion(a);
                            return a)
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDBitwiseLogicalMultiplication, 102, 2, "A&B", ZM_AB_SZ,
                            "Bitwise AND.",
                            "The block performs a bitwise AND operation of A and B.\n"
                            "For example, O=16#30 when A=16#F0 and B=16#3C.",
                            typename W::T o = 0;
                            W::Multiplying(a, b, o); return o)
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDBitwiseLogicalAddition, 103, 2, "A|B", ZM_AB_SZ, "Bitwise OR.",
                            "The block performs a bitwise OR operation of A and B.\n"
                            "For example, O=16#FC when A=16#F0 and B=16#3C.",
                            typename W::T o = 0;
                            W::Adding(a, b, o); return o)
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDBitwiseExclusiveOR, 104, 2, "A^B", ZM_AB_SZ, "Bitwise XOR.",
                            "The block performs a bitwise exclusive OR operation of A and B.\n"
                            "For example, O=16#CC when A=16#F0 and B=16#3C.",
                            typename W::T o = 0;
                            W::ExceptingOr(a, b, o); return o)
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDLeftShift, 105, 2, "A<<B", ZM_AB_SZ, "Left Shift.",
                            "The block shifts A left by B bits, filling with zeros.\n"
                            "B is taken modulo 32 (modulo 64 for 64 bits).",
                            W::LeftShift(a, b);
                            return a)
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDRightShift, 106, 2, "A>>B", ZM_AB_SZ, "Right Shift.",
                            "The block shifts A right by B bits, filling with zeros\n"
                            "(with copies of the sign bit for 64 bits).\n"
                            "B is taken modulo 32 (modulo 64 for 64 bits).",
                            W::RightShift(a, b);
                            return a)
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDCyclicLeftShift, 107, 2, "ROL", ZM_AB_SZ, "Cyclic Left Shift.",
                            "The block rotates A left by B bits:\n"
                            "the bits leaving the top enter at the bottom.",
                            W::CiclicLeftShift(a, b);
                            return a)
ZM_EMBEDDED_FBD_WIDTH_CLASS(FBDCyclicRightShift, 108, 2, "ROR", ZM_AB_SZ, "Cyclic Right Shift.",
                            "The block rotates A right by B bits:\n"
                            "the bits leaving the bottom enter at the top.",
                            W::CiclicRightShift(a, b);
                            return a)

#undef ZM_AB_SZ
#undef ZM_EMBEDDED_FBD_WIDTH_CLASS

namespace {

// A new block class needs its own entry here as well as its macro call above. The list is built
// during static initialization; the statics inside each Frame() are made on first use, so they are
// ready even if a frame is asked for that early.
const ZMEmbeddedFBDClasses bitwiseClasses{
    ZMEmbeddedFBDClassOf<FBDBitwiseInversion>(),
    ZMEmbeddedFBDClassOf<FBDBitwiseLogicalMultiplication>(),
    ZMEmbeddedFBDClassOf<FBDBitwiseLogicalAddition>(),
    ZMEmbeddedFBDClassOf<FBDBitwiseExclusiveOR>(),
    ZMEmbeddedFBDClassOf<FBDLeftShift>(),
    ZMEmbeddedFBDClassOf<FBDRightShift>(),
    ZMEmbeddedFBDClassOf<FBDCyclicLeftShift>(),
    ZMEmbeddedFBDClassOf<FBDCyclicRightShift>(),
};

} // namespace
