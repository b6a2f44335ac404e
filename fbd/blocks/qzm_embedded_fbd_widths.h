/*
 * Turns a width known only at run time into a type, so that one generic callable can serve all the
 * widths. ByWidth picks a struct by the code and passes an empty object of it to the callable,
 * which takes the value type, the pin access and the primitives from that object's type. The
 * structs hold no data: their members are static, and the macro fills in the part that differs
 * only by the number.
 */
#pragma once

// The widths of the width-selected blocks as types: W::T the value type, W::Get and W::Set the
// pin access of that width, and the N-bit primitives of the width under their family's name.
// ByWidth(w, f) calls f with the width of the code w (8, 16, 32, 64; any other code one bit).

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/blocks/qzm_embedded_fbd_bits.h"

namespace zm_embedded_fbd {

// Pastes N onto each family name, so with N = 16 Adding stands for ZMAdding16. A family lacking
// one of the widths stops the build. The type is deduced per width, so signatures may differ
// between the structs.
#define ZM_EMBEDDED_FBD_FAMILIES(N)                                                                \
    static constexpr unsigned kBits = N;                                                           \
    static constexpr auto Inversion = ZMInversion##N;                                              \
    static constexpr auto Multiplying = ZMMultiplying##N;                                          \
    static constexpr auto Adding = ZMAdding##N;                                                    \
    static constexpr auto ExceptingOr = ZMExceptingOr##N;                                          \
    static constexpr auto LeftShift = ZMLeftShift##N;                                              \
    static constexpr auto RightShift = ZMRightShift##N;                                            \
    static constexpr auto CiclicLeftShift = ZMCiclicLeftShift##N;                                  \
    static constexpr auto CiclicRightShift = ZMCiclicRightShift##N;                                \
    static constexpr auto FloatingUnit = ZMFloatingUnit##N;                                        \
    static constexpr auto LenearIncreasingSignal = ZMLenearIncreasingSignal##N;

// T is the same type as in Width8, so generic code must tell the two apart by kBits or by the
// struct, not by T.
struct Width1
{
    using T = unsigned char;
    ZM_EMBEDDED_FBD_FAMILIES(1)
    static T Get(ZMEmbeddedFBDPins& pins, int i) { return pins.Bit(i); }
    static void Set(ZMEmbeddedFBDPins& pins, int k, T v) { pins.SetBit(k, v); }
};

struct Width8
{
    using T = unsigned char;
    ZM_EMBEDDED_FBD_FAMILIES(8)
    static T Get(ZMEmbeddedFBDPins& pins, int i) { return pins.Byte(i); }
    static void Set(ZMEmbeddedFBDPins& pins, int k, T v) { pins.SetByte(k, v); }
};

// Arithmetic on this T is done in int: 65535 + 1 is 65536 until it is converted back to T, which
// gives 0.
struct Width16
{
    using T = unsigned short;
    ZM_EMBEDDED_FBD_FAMILIES(16)
    static T Get(ZMEmbeddedFBDPins& pins, int i) { return pins.Word(i); }
    static void Set(ZMEmbeddedFBDPins& pins, int k, T v) { pins.SetWord(k, v); }
};

struct Width32
{
    using T = unsigned;
    ZM_EMBEDDED_FBD_FAMILIES(32)
    static T Get(ZMEmbeddedFBDPins& pins, int i) { return pins.DWord(i); }
    static void Set(ZMEmbeddedFBDPins& pins, int k, T v) { pins.SetDWord(k, v); }
};

// T is signed here, unlike in the other widths, so comparisons and right shifts of negative values
// behave differently in shared code.
struct Width64
{
    using T = long;
    ZM_EMBEDDED_FBD_FAMILIES(64)
    static T Get(ZMEmbeddedFBDPins& pins, int i) { return pins.Int64(i); }
    static void Set(ZMEmbeddedFBDPins& pins, int k, T v) { pins.SetInt64(k, v); }
};

#undef ZM_EMBEDDED_FBD_FAMILIES

// The body of f is compiled for all five structs though one runs, so it must be valid for each;
// its return value is dropped.
template <class F> void ByWidth(unsigned code, F f)
{
    switch (code) {
    case 8:
        f(Width8{});
        break;
    case 16:
        f(Width16{});
        break;
    case 32:
        f(Width32{});
        break;
    case 64:
        f(Width64{});
        break;
    default:
        f(Width1{});
        break;
    }
}

} // namespace zm_embedded_fbd
