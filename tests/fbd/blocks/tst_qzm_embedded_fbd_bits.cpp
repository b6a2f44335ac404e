// The N-bit primitives bit for bit: logic, shifts with their count reduction, rotations, bit
// access beyond the width, the running one, the sawtooth, the random value and the call period.

#include "fbd/blocks/qzm_embedded_fbd_bits.h"
#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Calls the bit primitives directly, without blocks, and compares what they leave in their
// reference arguments with expected numbers. Small templates give the differing signatures one
// form: each checks for return code 0 and widens the result to long long, so a single table holds
// all widths. The sequence tests instead feed a value back into the same primitive. The call
// period also depends on a stamp kept between calls, so its test sets the clock and the stamp
// itself and must keep its order of calls.
constexpr long kMin64 = LONG_MIN;

// The call is stored and made only in the loop, where a mismatch is reported under the row's name.
// Unsigned results widen without a sign, so bit 31 of a 32-bit value is expected as 0x80000000u,
// while 64-bit results are signed and bit 63 alone is kMin64.
struct Case
{
    std::string what;
    std::function<long long()> run;
    long long expected;
};

// The primitive changes value in place, so the result is read from the parameter after the call.
// Callers name T explicitly, because a plain literal would otherwise be deduced as int.
template <class T, class F> long long unary(F f, T value)
{
    EXPECT_EQ(f(value), 0u);
    return (long long)value;
}

// The count has the type of the value, so an 8-bit shift can be given counts such as 31, 32 and
// 33, well beyond its width.
template <class T, class F> long long shifted(F f, T value, T count)
{
    EXPECT_EQ(f(value, count), 0u);
    return (long long)value;
}

template <class T, class F> long long binary(F f, T a, T b)
{
    T result = 0;
    EXPECT_EQ(f(a, b, result), 0u);
    return (long long)result;
}

template <class T, class F> long long readBit(F f, T bit, T value)
{
    bool result = false;
    EXPECT_EQ(f(bit, value, result), 0u);
    return result;
}

// Here the operand comes first and the changed value second, the reverse of shifted. The sawtooth
// rows use it too, with the limit in the place of bit.
template <class T, class F> long long changedBit(F f, T bit, T value)
{
    EXPECT_EQ(f(bit, value), 0u);
    return (long long)value;
}

using u8 = unsigned char;
using u16 = unsigned short;

TEST(EmbeddedFbdBits, EachFormComputesItsTable)
{
    // Shift counts of 8 to 32 bits are reduced modulo 32, not the width: 0x81 shifted left by 8
    // gives 0, by 32 stays 0x81, and by 33 moves one place to 0x02. Rotations go by the width, so
    // 9 acts as 1 on 8 bits. Bit numbers reduce like shifts: setting bit 33 of a byte sets bit 1,
    // while bit 8 changes nothing. The running one keeps the lowest set bit and moves it up, so 6
    // becomes 4.
    const std::vector<Case> cases = {
        {"AND8", [] { return binary<u8>(ZMMultiplying8, 0xF0, 0x3C); }, 0x30},
        {"OR8", [] { return binary<u8>(ZMAdding8, 0xF0, 0x3C); }, 0xFC},
        {"XOR8", [] { return binary<u8>(ZMExceptingOr8, 0xF0, 0x3C); }, 0xCC},
        {"AND1 keeps all bits", [] { return binary<u8>(ZMMultiplying1, 3, 2); }, 2},
        {"NOT1 of 0", [] { return unary<u8>(ZMInversion1, 0); }, 1},
        {"NOT1 of 1", [] { return unary<u8>(ZMInversion1, 1); }, 0},
        {"NOT1 of 2", [] { return unary<u8>(ZMInversion1, 2); }, 3},
        {"NOT8", [] { return unary<u8>(ZMInversion8, 0x0F); }, 0xF0},
        {"NOT64", [] { return unary<long>(ZMInversion64, 0); }, -1},
        {"SHL1 by 0", [] { return shifted<u8>(ZMLeftShift1, 1, 0); }, 0},
        {"SHR1 by 0", [] { return shifted<u8>(ZMRightShift1, 1, 0); }, 0},
        {"SHL8 by 1", [] { return shifted<u8>(ZMLeftShift8, 0x81, 1); }, 0x02},
        {"SHL8 by 8", [] { return shifted<u8>(ZMLeftShift8, 0x81, 8); }, 0},
        {"SHL8 by 31", [] { return shifted<u8>(ZMLeftShift8, 0x81, 31); }, 0},
        {"SHL8 by 32", [] { return shifted<u8>(ZMLeftShift8, 0x81, 32); }, 0x81},
        {"SHL8 by 33", [] { return shifted<u8>(ZMLeftShift8, 0x81, 33); }, 0x02},
        {"SHR8 by 7", [] { return shifted<u8>(ZMRightShift8, 0x80, 7); }, 0x01},
        {"SHR8 by 32", [] { return shifted<u8>(ZMRightShift8, 0x80, 32); }, 0x80},
        {"SHR16 by 16", [] { return shifted<u16>(ZMRightShift16, 0x8000, 16); }, 0},
        {"SHL32 by 32", [] { return shifted<unsigned>(ZMLeftShift32, 5, 32); }, 5},
        {"SHL64 by 64", [] { return shifted<long>(ZMLeftShift64, 5, 64); }, 5},
        {"SHL64 by -1", [] { return shifted<long>(ZMLeftShift64, 1, -1); }, kMin64},
        {"SHR32 of 2^31", [] { return shifted<unsigned>(ZMRightShift32, 0x80000000u, 31); }, 1},
        {"SHR64 of -8", [] { return shifted<long>(ZMRightShift64, -8, 1); }, -4},
        {"SHR64 of -1 by 63", [] { return shifted<long>(ZMRightShift64, -1, 63); }, -1},
        {"ROL8 by 1", [] { return shifted<u8>(ZMCiclicLeftShift8, 0x81, 1); }, 0x03},
        {"ROL8 by 9", [] { return shifted<u8>(ZMCiclicLeftShift8, 0x81, 9); }, 0x03},
        {"ROR16 by 1", [] { return shifted<u16>(ZMCiclicRightShift16, 1, 1); }, 0x8000},
        {"ROR32 by 33", [] { return shifted<unsigned>(ZMCiclicRightShift32, 1, 33); }, 0x80000000u},
        {"ROL64 by 1", [] { return shifted<long>(ZMCiclicLeftShift64, kMin64, 1); }, 1},
        {"ROL1 keeps", [] { return shifted<u8>(ZMCiclicLeftShift1, 1, 5); }, 1},
        {"READ8 bit 8", [] { return readBit<u8>(ZMReadBit8, 8, 0xFF); }, 0},
        {"READ8 bit 32", [] { return readBit<u8>(ZMReadBit8, 32, 0x01); }, 1},
        {"READ64 bit 63", [] { return readBit<long>(ZMReadBit64, 63, -1); }, 1},
        {"SET8 bit 8", [] { return changedBit<u8>(ZMSetBit8, 8, 0x10); }, 0x10},
        {"SET8 bit 33", [] { return changedBit<u8>(ZMSetBit8, 33, 0); }, 0x02},
        {"RESET16 bit 15", [] { return changedBit<u16>(ZMResetBit16, 15, 0xFFFF); }, 0x7FFF},
        {"RESET64 bit 63", [] { return changedBit<long>(ZMResetBit64, 63, -1); }, LONG_MAX},
        {"RUN8 of 0", [] { return unary<u8>(ZMFloatingUnit8, 0); }, 1},
        {"RUN8 of 1", [] { return unary<u8>(ZMFloatingUnit8, 1); }, 2},
        {"RUN8 of 6", [] { return unary<u8>(ZMFloatingUnit8, 0x06); }, 0x04},
        {"RUN8 of FF", [] { return unary<u8>(ZMFloatingUnit8, 0xFF); }, 0x02},
        {"RUN8 of 80", [] { return unary<u8>(ZMFloatingUnit8, 0x80); }, 0},
        {"RUN64 of 2^62", [] { return unary<long>(ZMFloatingUnit64, 1L << 62); }, kMin64},
        {"RUN64 of min", [] { return unary<long>(ZMFloatingUnit64, kMin64); }, 0},
        {"RUN1 of 0", [] { return unary<u8>(ZMFloatingUnit1, 0); }, 1},
        {"RUN1 of 3", [] { return unary<u8>(ZMFloatingUnit1, 3); }, 0},
        {"SAW8 255 wraps", [] { return changedBit<u8>(ZMLenearIncreasingSignal8, 255, 255); }, 0},
        {"SAW8 above limit", [] { return changedBit<u8>(ZMLenearIncreasingSignal8, 3, 10); }, 0},
        {"SAW64 max wraps",
         [] { return changedBit<long>(ZMLenearIncreasingSignal64, 5, LONG_MAX); }, kMin64},
        {"SAW64 negative limit", [] { return changedBit<long>(ZMLenearIncreasingSignal64, -1, 0); },
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST(EmbeddedFbdBits, SawtoothRunsThroughItsPeriod)
{
    struct Run
    {
        std::string what;
        std::function<Zm::uint32_t(unsigned char, unsigned char&)> step;
        unsigned char limit;
        std::vector<int> values;
    };
    // The limit itself is reached before the return to 0, so limit 3 has a period of four calls
    // and limit 0 never leaves 0.
    const std::vector<Run> runs = {
        {"8-bit, limit 3", ZMLenearIncreasingSignal8, 3, {1, 2, 3, 0, 1}},
        {"1-bit, limit 0", ZMLenearIncreasingSignal1, 0, {0, 0, 0}},
        {"1-bit, limit 1", ZMLenearIncreasingSignal1, 1, {1, 0, 1, 0}},
    };
    for (const Run& r : runs) {
        unsigned char v = 0;
        std::vector<int> got;
        for (size_t i = 0; i < r.values.size(); ++i) {
            // v carries over from call to call, so each expected value depends on the one before
            // it.
            r.step(r.limit, v);
            got.push_back(v);
        }
        EXPECT_EQ(got, r.values) << r.what;
    }
}

TEST(EmbeddedFbdBits, RunningOneCyclesThroughAllBitsAndZero)
{
    unsigned short v = 0;
    std::vector<unsigned> seen;
    // Sixteen calls visit the bits, the next pushes the one out and leaves 0, and the eighteenth
    // starts again at bit 0.
    for (int i = 0; i < 18; ++i) {
        ZMFloatingUnit16(v);
        seen.push_back(v);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(seen[i], 1u << i);
    EXPECT_EQ(seen[16], 0u);
    EXPECT_EQ(seen[17], 1u);
}

TEST(EmbeddedFbdBits, RandomValueStaysInTheUnitRange)
{
    for (int i = 0; i < 2000; ++i) {
        // Starting outside the range makes a call that writes nothing fail the check. Both ends, 0
        // and 1, are accepted.
        double v = -1;
        ZMRandomVariable01(v);
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

// The time in microseconds that the test's clock returns; it stands still until the test moves it.
Zm::int64_t g_Now = 0;

TEST(EmbeddedFbdBits, CallPeriodMeasuresOnTheMonotonicClockAcrossTheStampWrap)
{
    zm_embedded_fbd::SetClock([] { return g_Now; });
    // Just below 2^32 milliseconds: the 32-bit stamps wrap between the two calls.
    g_Now = (Zm::int64_t(0xFFFFFFFFu) - 100) * 1000;
    unsigned period = 0;
    // This call only leaves its stamp for the next one, so its period is not checked.
    ZMProgramCallUpPeriod(period);
    g_Now += 250 * 1000;
    ZMProgramCallUpPeriod(period);
    // The stamps are 4294967195 and, after the wrap, 149; their unsigned 32-bit difference is
    // still 250.
    EXPECT_EQ(period, 250u);
    // Puts the stamp at 109 while the clock stands at 149 in 32 bits, so the next period is 40
    // without moving the clock.
    ZMSetLastTimeCall(unsigned(g_Now / 1000) - 40);
    ZMProgramCallUpPeriod(period);
    EXPECT_EQ(period, 40u);
    // Takes the test's clock away again, so that tests run later in the same process do not read
    // the frozen g_Now.
    zm_embedded_fbd::SetClock(nullptr);
}

} // namespace
