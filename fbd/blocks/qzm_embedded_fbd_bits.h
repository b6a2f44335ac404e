#pragma once

// Bit and arithmetic primitives of N-bit values (N = 1, 8, 16, 32, 64) that the width-selected
// blocks compute with, and the stepping functions of the generators. Values: unsigned 8-bit for
// N = 1 and 8, unsigned 16- and 32-bit, signed 64-bit (so the 64-bit right shift copies the sign
// bit and the 64-bit sawtooth compares signed). Shift counts and bit numbers are reduced modulo
// 32 (N = 8, 16, 32) or 64 (N = 64); the 8- and 16-bit shifts work on the value widened to 32
// bits, so a reduced count from N to 31 gives 0. Every function returns 0; results come through
// the reference arguments.
//
// Thread: all but the call-period pair touch only their arguments (ZMRandomVariable01 shares
// rand()'s state); the call-period pair keeps one time stamp for one thread.

#include "zm_common/values/zm_types.h"

#define ZM_EMBEDDED_FBD_WIDTHS(X)                                                                  \
    X(1, unsigned char)                                                                            \
    X(8, unsigned char)                                                                            \
    X(16, unsigned short)                                                                          \
    X(32, unsigned)                                                                                \
    X(64, long)

#define ZM_EMBEDDED_FBD_DECLARE(N, T)                                                              \
    Zm::uint32_t ZMInversion##N(T& value);                                                         \
    Zm::uint32_t ZMMultiplying##N(T a, T b, T& result);                                            \
    Zm::uint32_t ZMAdding##N(T a, T b, T& result);                                                 \
    Zm::uint32_t ZMExceptingOr##N(T a, T b, T& result);                                            \
    Zm::uint32_t ZMLeftShift##N(T& value, T count);                                                \
    Zm::uint32_t ZMRightShift##N(T& value, T count);                                               \
    Zm::uint32_t ZMCiclicLeftShift##N(T& value, T count);                                          \
    Zm::uint32_t ZMCiclicRightShift##N(T& value, T count);                                         \
    Zm::uint32_t ZMFloatingUnit##N(T& value);                                                      \
    Zm::uint32_t ZMLenearIncreasingSignal##N(T limit, T& value);

ZM_EMBEDDED_FBD_WIDTHS(ZM_EMBEDDED_FBD_DECLARE)
#undef ZM_EMBEDDED_FBD_DECLARE

// Bit access: the bit number first. The 1-bit forms take a bool and ignore the bit number.
Zm::uint32_t ZMReadBit1(unsigned char bit, bool value, bool& result);
Zm::uint32_t ZMReadBit8(unsigned char bit, unsigned char value, bool& result);
Zm::uint32_t ZMReadBit16(unsigned short bit, unsigned short value, bool& result);
Zm::uint32_t ZMReadBit32(unsigned bit, unsigned value, bool& result);
Zm::uint32_t ZMReadBit64(long bit, long value, bool& result);
Zm::uint32_t ZMResetBit1(unsigned char bit, bool& value);
Zm::uint32_t ZMResetBit8(unsigned char bit, unsigned char& value);
Zm::uint32_t ZMResetBit16(unsigned short bit, unsigned short& value);
Zm::uint32_t ZMResetBit32(unsigned bit, unsigned& value);
Zm::uint32_t ZMResetBit64(long bit, long& value);
Zm::uint32_t ZMSetBit1(unsigned char bit, bool& value);
Zm::uint32_t ZMSetBit8(unsigned char bit, unsigned char& value);
Zm::uint32_t ZMSetBit16(unsigned short bit, unsigned short& value);
Zm::uint32_t ZMSetBit32(unsigned bit, unsigned& value);
Zm::uint32_t ZMSetBit64(long bit, long& value);

// The flag flips.
Zm::uint32_t ZMBitMeander(bool& phase);
// rand() / (2^31 - 1): from 0 to 1, both ends possible. Does not seed.
Zm::uint32_t ZMRandomVariable01(double& value);
// The call period: the stamp of the last call in milliseconds of the blocks' monotonic clock
// (qzm_embedded_fbd_clock.h), and the milliseconds since it, which also restamps.
Zm::uint32_t ZMSetLastTimeCall(unsigned int stamp);
Zm::uint32_t ZMProgramCallUpPeriod(unsigned int& period);
