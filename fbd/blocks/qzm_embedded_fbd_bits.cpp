/*
 * Small templates hold the width-dependent arithmetic, and two macros wrap them into exported
 * functions, one set for each width. AND, OR and XOR are generated for all five widths; the other
 * operations are generated for 8 to 64 bits and written by hand for 1 bit, because a 1-bit value
 * lives in an unsigned char that the templates would treat as eight bits wide. Results go out
 * through references and the return code is a constant 0. The call-period pair at the end is the
 * only code here that keeps state of its own between calls.
 */
#include "fbd/blocks/qzm_embedded_fbd_bits.h"

#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include <cstdlib>
#include <type_traits>

namespace {

// The unsigned form of the value type, for the shifts that must not depend on the sign.
template <class T> using Bits = std::make_unsigned_t<T>;

// This is the width of the storage type, not the N in a function's name: unsigned char gives 8 for
// the 1-bit forms too.
template <class T> constexpr unsigned widthOf()
{
    return sizeof(T) * 8;
}

// The reduced count: modulo 32 below 64 bits, the low six bits at 64.
template <class T> unsigned reduced(T count)
{
    // The count goes through its unsigned form before masking, so a negative 64-bit count is well
    // defined: -1 becomes 63. For the narrower widths 40 becomes 8 and 33 becomes 1.
    return widthOf<T>() == 64 ? unsigned(Bits<T>(count) & 63u) : unsigned(Bits<T>(count) & 31u);
}

// Because the reduced count stays below the width of the type actually shifted (32 or 64), the
// shift is defined for any count. For 8 bits, 0xF0 shifted by 4 is 0xF00 in 32 bits, and the cast
// back leaves 0.
template <class T> void shiftLeft(T& value, T count)
{
    const unsigned n = reduced(count);
    // The 64-bit value is shifted in unsigned form, so a set sign bit or an overflow into it does
    // no harm; narrower values need the 32-bit form to take counts up to 31.
    if constexpr (widthOf<T>() == 64)
        value = static_cast<T>(Bits<T>(value) << n);
    else
        value = static_cast<T>(Zm::uint32_t(value) << n);
}

// Narrow values fill with zeros: 0x80 by 7 gives 1 for 8 bits. The 64-bit form shifts the signed
// value itself, so -8 by 1 gives -4 and by 63 gives -1. Casting to Bits here would lose that.
template <class T> void shiftRight(T& value, T count)
{
    const unsigned n = reduced(count);
    if constexpr (widthOf<T>() == 64)
        value = value >> n; // arithmetic: the sign bit is copied in
    else
        value = static_cast<T>(Zm::uint32_t(value) >> n);
}

// Unlike the shifts, a rotation takes its count modulo the real width, so an 8-bit rotation by 9
// is a rotation by 1. The callers' mask of 63 cannot change the result, since each width divides
// 64; it only turns a negative count into a usable one, so -1 to the left equals 1 to the right.
template <class T> T rotated(T value, unsigned n, bool left)
{
    constexpr unsigned w = widthOf<T>();
    n %= w;
    const Bits<T> v = Bits<T>(value);
    // With n at 0 the other half of the rotation would shift by the full width, which is undefined
    // for 32 and 64 bits.
    if (n == 0)
        return value;
    // Narrow values are promoted to int, so the outer cast has to drop the bits above the width.
    // For 8 bits, 0x81 rotated left by 1 is 0x102 | 0x01 = 0x103, cut to 0x03.
    return T(left ? Bits<T>(v << n | v >> (w - n)) : Bits<T>(v >> n | v << (w - n)));
}

// The bit named by k, or none (false) when the reduced k lies beyond the value.
template <class T> bool bitOf(T k, unsigned& bit)
{
    bit = reduced(k);
    // Only the 8- and 16-bit forms can fail here: for 8 bits, k = 9 stays 9 and is refused, while
    // k = 33 becomes 1 and is accepted. On a refusal the read gives false and set and reset leave
    // the value alone.
    return bit < widthOf<T>();
}

// Moves a single set bit up one place per call: 0, 1, 2, 4 and so on to the top bit, then 0 again.
// With several bits set, only the lowest counts: 0x0C becomes 0x08.
template <class T> void floatingUnit(T& value)
{
    constexpr unsigned w = widthOf<T>();
    const Bits<T> v = Bits<T>(value);
    // Zero has to leave early, since the search below ends only on a set bit.
    if (v == 0) {
        value = 1;
        return;
    }
    unsigned i = 0;
    while (!((v >> i) & 1u))
        ++i;
    // The top bit leads to 0 explicitly, which avoids a shift by the full width. For 8 bits, 0x04
    // has i = 2 and gives 0x08; 0x80 has i = 7 and gives 0.
    value = i < w - 1 ? T(Bits<T>(Bits<T>(1) << (i + 1))) : T(0);
}

// Counts 0 to limit inclusive, so the cycle is limit + 1 calls long: limit 3 gives 0, 1, 2, 3, 0.
// A value already above the limit restarts at 0.
template <class T> void sawtooth(T limit, T& value)
{
    // Adding in unsigned form avoids signed overflow at 64 bits. For 8 bits with limit 255, the
    // cast turns 256 into 0, so the wrap comes without the comparison.
    value = static_cast<T>(Bits<T>(value) + 1u);
    if (value > limit)
        value = 0;
}

} // namespace

#define ZM_EMBEDDED_FBD_DEFINE(N, T)                                                               \
    Zm::uint32_t ZMMultiplying##N(T a, T b, T& result)                                             \
    {                                                                                              \
        result = static_cast<T>(a & b);                                                            \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMAdding##N(T a, T b, T& result)                                                  \
    {                                                                                              \
        result = static_cast<T>(a | b);                                                            \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMExceptingOr##N(T a, T b, T& result)                                             \
    {                                                                                              \
        result = static_cast<T>(a ^ b);                                                            \
        return 0;                                                                                  \
    }

// This list includes N = 1, so the 1-bit AND, OR and XOR come from here; inputs of 0 and 1 give 0
// or 1. The macro name is then reused for the operations that need a separate 1-bit form.
ZM_EMBEDDED_FBD_WIDTHS(ZM_EMBEDDED_FBD_DEFINE)
#undef ZM_EMBEDDED_FBD_DEFINE

#define ZM_EMBEDDED_FBD_DEFINE(N, T)                                                               \
    Zm::uint32_t ZMInversion##N(T& value)                                                          \
    {                                                                                              \
        value = static_cast<T>(~value);                                                            \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMLeftShift##N(T& value, T count)                                                 \
    {                                                                                              \
        shiftLeft(value, count);                                                                   \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMRightShift##N(T& value, T count)                                                \
    {                                                                                              \
        shiftRight(value, count);                                                                  \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMCiclicLeftShift##N(T& value, T count)                                           \
    {                                                                                              \
        value = rotated(value, unsigned(Bits<T>(count) & 63u), true);                              \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMCiclicRightShift##N(T& value, T count)                                          \
    {                                                                                              \
        value = rotated(value, unsigned(Bits<T>(count) & 63u), false);                             \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMFloatingUnit##N(T& value)                                                       \
    {                                                                                              \
        floatingUnit(value);                                                                       \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMLenearIncreasingSignal##N(T limit, T& value)                                    \
    {                                                                                              \
        sawtooth(limit, value);                                                                    \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMReadBit##N(T k, T value, bool& result)                                          \
    {                                                                                              \
        unsigned bit = 0;                                                                          \
        result = bitOf(k, bit) && ((Bits<T>(value) >> bit) & 1u);                                  \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMResetBit##N(T k, T& value)                                                      \
    {                                                                                              \
        unsigned bit = 0;                                                                          \
        if (bitOf(k, bit))                                                                         \
            value = static_cast<T>(Bits<T>(value) & ~(Bits<T>(1) << bit));                         \
        return 0;                                                                                  \
    }                                                                                              \
    Zm::uint32_t ZMSetBit##N(T k, T& value)                                                        \
    {                                                                                              \
        unsigned bit = 0;                                                                          \
        if (bitOf(k, bit))                                                                         \
            value = static_cast<T>(Bits<T>(value) | (Bits<T>(1) << bit));                          \
        return 0;                                                                                  \
    }

ZM_EMBEDDED_FBD_DEFINE(8, unsigned char)
ZM_EMBEDDED_FBD_DEFINE(16, unsigned short)
ZM_EMBEDDED_FBD_DEFINE(32, unsigned)
ZM_EMBEDDED_FBD_DEFINE(64, long)
#undef ZM_EMBEDDED_FBD_DEFINE

// --- The 1-bit forms.

Zm::uint32_t ZMInversion1(unsigned char& value)
{
    // Flips bit 0 only; a full complement would turn 1 into 0xFE.
    value ^= 1u;
    return 0;
}

Zm::uint32_t ZMLeftShift1(unsigned char& value, unsigned char)
{
    // The count is not looked at, so any call leaves 0.
    value = 0;
    return 0;
}

Zm::uint32_t ZMRightShift1(unsigned char& value, unsigned char)
{
    value = 0;
    return 0;
}

Zm::uint32_t ZMCiclicLeftShift1(unsigned char&, unsigned char)
{
    // Rotating a single bit gives the same bit, so the value stays untouched.
    return 0;
}
Zm::uint32_t ZMCiclicRightShift1(unsigned char&, unsigned char)
{
    return 0;
}

Zm::uint32_t ZMFloatingUnit1(unsigned char& value)
{
    // With one bit the cycle is just 0, 1, 0. The mask also clears the upper seven bits, which
    // ZMInversion1 keeps.
    value = (~value) & 1u;
    return 0;
}

Zm::uint32_t ZMLenearIncreasingSignal1(unsigned char limit, unsigned char& value)
{
    // The shared sawtooth counts in eight bits and would go on to 2 under a limit of 2 or more, so
    // 1 is sent back to 0 first. Limit 0 holds the value at 0.
    if (value == 1) {
        value = 0;
        return 0;
    }
    sawtooth(limit, value);
    return 0;
}

Zm::uint32_t ZMReadBit1(unsigned char, bool value, bool& result)
{
    result = value;
    return 0;
}

Zm::uint32_t ZMResetBit1(unsigned char, bool& value)
{
    value = false;
    return 0;
}

Zm::uint32_t ZMSetBit1(unsigned char, bool& value)
{
    value = true;
    return 0;
}

// --- Single functions.

Zm::uint32_t ZMBitMeander(bool& phase)
{
    phase = !phase;
    return 0;
}

Zm::uint32_t ZMRandomVariable01(double& value)
{
    // The double divisor forces floating-point division; an integer one would truncate nearly
    // every result to 0.
    value = std::rand() / 2147483647.0;
    return 0;
}

namespace {
// One stamp serves all callers, so each period reading restarts the interval for the others. Until
// something sets it, the first period is the clock reading itself, cut to 32 bits.
unsigned int lastTimeCall = 0;
}

Zm::uint32_t ZMSetLastTimeCall(unsigned int stamp)
{
    lastTimeCall = stamp;
    return 0;
}

// Measured on the monotonic clock: a clock set back cannot shorten or invert the period, and
// the difference of the 32-bit stamps stays right across their wrap.
Zm::uint32_t ZMProgramCallUpPeriod(unsigned int& period)
{
    const unsigned int now = unsigned(zm_embedded_fbd::MonotonicMsec());
    // Unsigned subtraction handles the wrap: from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms. It must
    // precede the restamp, or the period would be 0.
    period = now - lastTimeCall;
    lastTimeCall = now;
    return 0;
}
