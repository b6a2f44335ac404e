// The benchmark's programs in plain C++, built at -O2: the yardstick a compiled program sets.
// The loop bounds come in as arguments, so that the compiler cannot work the results out.

#include "bench/bench_zm_st_intrpr_c.h"

#include <cmath>
#include <cstdint>

namespace zm_st_bench_c {

// Callers must keep n at or below 46340, the largest i whose square still fits in 32 bits.
double Loop(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        r += (i * i) % 7;
    return r;
}

double Collatz(int n)
{
    std::int32_t r = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        std::int32_t x = k;
        // Counts the steps until x reaches 1, so k = 1 adds nothing and k = 3 adds seven: 3, 10,
        // 5, 16, 8, 4, 2, 1.
        while (x != 1) {
            x = x % 2 == 0 ? x / 2 : 3 * x + 1;
            ++r;
        }
    }
    return r;
}

static std::int32_t Fib(std::int32_t n)
{
    return n < 2 ? n : Fib(n - 1) + Fib(n - 2);
}

// The result fits in 32 bits up to n = 46. The work grows as fast as the result, since Fib keeps
// no earlier values.
double Calls(int n)
{
    return Fib(n);
}

static std::int32_t Gcd(std::int32_t a, std::int32_t b)
{
    // When a is smaller than b, the first pass merely swaps them. Gcd(4, 6) goes to (6, 4), (4,
    // 2), (2, 0) and returns 2.
    while (b != 0) {
        const std::int32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

double Gcds(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            r += Gcd(i, j);
    return r;
}

double Integer(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        r = r + (i * 7 + 3) / 5 - i % 11;
    return r;
}

double Branches(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        switch (i % 8) {
        case 0:
            r = r + 1;
            break;
        case 1:
            r = r + 3;
            break;
        case 2:
            r = r - 2;
            break;
        case 3:
        case 4:
            r = r + i % 5;
            break;
        case 5:
        case 6:
            r = r * 2;
            break;
        default:
            r = r + 7;
        }
        // This fold keeps the doubling in cases 5 and 6 from growing r past 32 bits in a long run.
        if (r > 100000)
            r = r - 99999;
        else if (r < 0 || (r > 500 && i % 3 == 0))
            r = r + 11;
    }
    return r;
}

// The three inner calls rotate the arguments, and all of them finish before the outer call starts.
// Only comparisons steer the recursion, so adding one constant to x, y and z shifts the result but
// leaves the call tree unchanged.
static std::int32_t Tak(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (y < x)
        return Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y));
    return z;
}

// The gaps between the arguments stay at 5, so n moves the result but not the number of calls. To
// change the amount of work, change the gaps.
double Recursion(int n)
{
    return Tak(n, n - 5, n - 10);
}

double Reals(int n)
{
    double r = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = i * 0.25;
        // The divisor is at least 1 whatever the sign of r, so the division needs no guard.
        r = r + std::sqrt(x) * std::sin(x) - x / (1.0 + r * r);
    }
    return r;
}

double Bits(int n)
{
    // The start value must not be zero: the shifts and XORs below would then leave x at zero for
    // good. Unsigned types make the overflow of the shifts and of the sum wrap in a defined way.
    std::uint32_t x = 2463534242u;
    std::uint32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        x = x ^ (x << 13);
        x = x ^ (x >> 17);
        x = x ^ (x << 5);
        r = r + ((x & 255u) ^ (r >> 3));
    }
    return r;
}

// Same recursion as Recursion, but with gaps of 6, which makes a larger call tree.
double Takeuchi(int n)
{
    return Tak(n, n - 6, n - 12);
}

double LReals(int n)
{
    double r = 0.0;
    double x = 1.0;
    double v = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double a = 0.5 - 4.0 * x - 0.1 * v;
        // The new v feeds the x update on the next line, so swapping the two lines changes the
        // results. The first round gives a = -3.5, v = -0.0035 and x = 0.9999965.
        v = v + a * 0.001;
        x = x + v * 0.001;
        r = r + x * x / (1.0 + v * v);
    }
    return r;
}

static void Order(std::int32_t& a, std::int32_t& b)
{
    if (a > b) {
        const std::int32_t t = a;
        a = b;
        b = t;
    }
}

double Sort8(int n)
{
    // Each pair is a compare-and-swap that leaves the smaller value at the first index. The 19
    // pairs sort any eight values, but only in this order, as later pairs rely on what earlier
    // ones settled.
    static const int kNetwork[][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6},
                                      {3, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {2, 4}, {3, 5},
                                      {1, 4}, {3, 6}, {1, 2}, {3, 4}, {5, 6}};
    static const std::int32_t kFactors[] = {37, 53, 71, 13, 89, 29, 61, 43};
    std::int32_t r = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        std::int32_t v[8];
        for (int j = 0; j < 8; ++j)
            v[j] = (k * kFactors[j]) % 101;
        for (const auto& pair : kNetwork)
            Order(v[pair[0]], v[pair[1]]);
        // The weights make the sum depend on the sorted positions. For k = 1 the values sort to
        // 13, 29, 37, 43, 53, 61, 71, 89, which adds 13 + 129 + 623 - 53 = 712.
        r = r + v[0] + v[3] * 3 + v[7] * 7 - v[4];
    }
    return r;
}

static void Bump(std::int32_t& x)
{
    // The mask holds x within 0 to 65535, so the next multiplication by 3 cannot overflow. From 0
    // the values run 1, 4, 13.
    x = (x * 3 + 1) & 65535;
}

double Bumps(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        Bump(r);
    return r;
}

static double Mix(double a, double b, double c)
{
    return a * b + c;
}

// Each round halves r and adds 1.25, so r climbs towards 2.5: 1.25, 1.875, 2.1875.
double LMixes(int n)
{
    double r = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        r = Mix(r, 0.5, 1.25);
    return r;
}

// An overload of the double version; the argument types pick between them, so DMixes must pass
// integers to stay in integer arithmetic.
static std::int32_t Mix(std::int32_t a, std::int32_t b, std::int32_t c)
{
    return a * b + c;
}

// Each round replaces r by 3 - r, so the result is 3 for odd n and 0 for even n.
double DMixes(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        r = Mix(r, -1, 3);
    return r;
}

static void LClamp(double lo, double hi, double& x)
{
    if (x < lo)
        x = lo;
    else if (x > hi)
        x = hi;
}

double LClamps(int n)
{
    double r = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // x sweeps from -12.5 to 12.375, so both limits and the untouched middle range get used.
        double x = (i % 200) * 0.125 - 12.5;
        LClamp(-5.0, 5.0, x);
        r = r + x;
    }
    return r;
}

// Unlike LClamp, this tests the upper limit even after raising v to lo. The two differ only if lo
// is above hi.
static void ClampRef(double lo, double hi, double& v)
{
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
}

double ClampRefs(int n)
{
    double r = 0.0, x = 0.0, lo = -3.0, hi = 7.5;
    for (std::int32_t i = 1; i <= n; ++i) {
        x = x + (i % 7) * 0.5 - 1.4;
        // The clamped x carries over into the next round, so a limit hit here changes all later
        // values, not just this term.
        ClampRef(lo, hi, x);
        r = r + x;
    }
    return r;
}

// All three arguments must have the same type, or T cannot be deduced; the callers declare x, lo
// and hi alike for this reason.
template <typename T> static T Clamp(T v, T lo, T hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

double ClampVals(int n)
{
    double r = 0.0, x = 0.0, lo = -3.0, hi = 7.5;
    for (std::int32_t i = 1; i <= n; ++i) {
        x = Clamp(x + (i % 7) * 0.5 - 1.4, lo, hi);
        r = r + x;
    }
    return r;
}

// ClampVals with steps and limits ten times as large, which makes them whole numbers: the first
// two x are -9 and -13 instead of -0.9 and -1.3.
double DClamps(int n)
{
    std::int32_t r = 0, x = 0, lo = -30, hi = 75;
    for (std::int32_t i = 1; i <= n; ++i) {
        x = Clamp(x + (i % 7) * 5 - 14, lo, hi);
        r = r + x;
    }
    return r;
}

static void Fold(double& x)
{
    // One subtraction is enough because x grows by only 0.375 a round. Exactly 1.0 is kept, so x
    // repeats after eight rounds: 0.375, 0.75, 0.125, 0.5, 0.875, 0.25, 0.625, 1.0.
    if (x > 1.0)
        x = x - 1.0;
}

double Folds(int n)
{
    double r = 0.0, x = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        x = x + 0.375;
        Fold(x);
        r = r + x;
    }
    return r;
}

double States(int n)
{
    std::int32_t r = 0, state = 0, count = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // One transition at most per round. Rounds 1 to 3 wait in state 0, round 4 makes r = 4 and
        // picks state 2, round 5 makes r = 3 and picks state 4, and round 6 returns to state 0.
        switch (state) {
        case 0:
            if (++count >= 3) {
                state = 1;
                count = 0;
            }
            break;
        case 1:
            r += i % 7;
            state = r % 2 == 0 ? 2 : 3;
            break;
        case 2:
            r -= 1;
            if (i % 5 == 0)
                state = 4;
            else if (r < 0)
                state = 0;
            break;
        case 3:
            r += 2;
            state = 4;
            break;
        default:
            if (r > 1000)
                r -= 1000;
            state = 0;
        }
    }
    return r;
}

static void Lag(double u, double k, double& y, std::int32_t& count)
{
    // Moves y by the fraction k of its distance to u; with u = 0.5 and k = 0.125 the first y is
    // 0.0625.
    y = y + (u - y) * k;
    count = count + 1;
}

double Lags(int n)
{
    double r = 0.0, y = 0.0;
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        Lag((i % 10) * 0.5, 0.125, y, count);
        r = r + y;
    }
    return r + count;
}

double ClampExprs(int n)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = (i % 40) * 0.05 - 1.0;
        s = s + Clamp(x * 3.0, -2.0, 2.0) * 0.5;
    }
    return s;
}

// Ten consecutive rounds add 17 in all: 3 from x below 3, -3 from 3 to 5, 14 from 7, and 3 from 6,
// 8 and 9.
double WhileIfs(int n)
{
    std::int32_t r = 0, i = 0;
    while (i < n) {
        ++i;
        const std::int32_t x = i % 10;
        if (x < 3)
            r += x;
        else if (x < 6)
            r -= 1;
        else if (x == 7)
            r += 2 * x;
        else
            r += 1;
    }
    return r;
}

double Repeats(int n)
{
    double r = 0.0, t = 20.0;
    std::int32_t i = 0;
    // The body runs once even for n = 0, which then returns about 19.9.
    do {
        ++i;
        if (t < 18.0)
            t = t + 0.7;
        else if (t > 22.0)
            t = t - 0.9;
        else
            t = t + 0.05 * (i % 7) - 0.15;
        r = r + t;
    } while (i < n);
    return r;
}

double Edges(int n)
{
    std::int32_t r = 0, on = 0, off = 0;
    bool last = false, q = false;
    for (std::int32_t i = 1; i <= n; ++i) {
        const bool in = i % 13 < 7 && !(i % 29 == 0);
        // Must read last before the next line overwrites it, or no rise would ever be seen.
        const bool rise = in && !last;
        last = in;
        on = in ? on + 1 : 0;
        off = in ? 0 : off + 1;
        // q turns on after four rounds in a row with in true and off after three with it false.
        // From the start, it is set at i = 4 and cleared at i = 9.
        if (!q && on >= 4)
            q = true;
        else if (q && off >= 3)
            q = false;
        if (rise || (q && i % 5 == 0))
            ++r;
    }
    return r;
}

double Windows(int n)
{
    float x0 = 0.0f, x1 = 0.0f, x2 = 0.0f, x3 = 0.0f;
    double r = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // Shift from the oldest value down; the reverse order would copy x0 into all four. The
        // first three averages still include starting zeros.
        x3 = x2;
        x2 = x1;
        x1 = x0;
        x0 = static_cast<float>((i % 17) * 0.25);
        const float average = static_cast<float>((x0 + x1 + x2 + x3) * 0.25);
        if (average > 3.0f)
            r = r + average;
        else
            r = r - 0.5;
    }
    return r;
}

double Words(int n)
{
    std::int32_t r = 0;
    std::uint16_t w = 4660;
    for (std::int32_t i = 1; i <= n; ++i) {
        // d runs from 1 to 9, so neither the division nor the remainder meets a zero.
        const std::int32_t d = i % 9 + 1;
        r += (i * 3) / d - i % d;
        // Rotates w left by three bits; the cast drops what the promotion to int let past bit 15.
        // In round one 4660 becomes 37280, the XOR gives 13317, and its low byte adds 5.
        const std::uint16_t m = static_cast<std::uint16_t>((w << 3) | (w >> 13));
        w = static_cast<std::uint16_t>(m ^ 42405);
        r += w & 255;
    }
    return r;
}

static void Limit(double lo, double hi, double& v)
{
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}

static void Pi(double sp, double pv, double kp, double ki, double& integral, double& out)
{
    const double e = sp - pv;
    integral = integral + ki * e;
    // Limiting the stored integral, not just the output, stops it from piling up while the error
    // persists. It must come before out is computed.
    Limit(-20.0, 20.0, integral);
    out = kp * e + integral;
    Limit(0.0, 100.0, out);
}

double PiLoops(int n)
{
    double r = 0.0, pv = 0.0, integral = 0.0, u = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // Pi sees pv from the previous round. Round one has an error of 50, an integral of 5 and u
        // = 45, which moves pv to 2.25. With the integral held at 20, pv settles near 33.3 and not
        // at 50.
        Pi(50.0, pv, 0.8, 0.1, integral, u);
        pv = pv + (u - pv) * 0.05;
        r = r + pv;
    }
    return r;
}

double Breaks(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= 100; ++j) {
            // Leaves the inner loop only. As 37 is prime, this happens at j = 37 after adding 1 to
            // 36, or 666, unless i is a multiple of 37: then j = 1 stops it with nothing added.
            if ((i * j) % 37 == 0)
                break;
            r += j;
        }
    return r;
}

double Labels(int n)
{
    std::int32_t r = 100;
    for (std::int32_t i = 1; i <= n; ++i) {
        // 7 and 16 share no factor, so sixteen consecutive rounds hit each remainder once.
        switch ((i * 7) % 16) {
        case 1:
        case 3:
        case 4:
        case 5:
            r += 1;
            break;
        case 0:
        case 6:
            r += 2;
            break;
        case 7:
        case 8:
        case 9:
        case 12:
            r -= 1;
            break;
        case 10:
            r = (r * 2) % 1000;
            break;
        default:
            r += 3;
        }
    }
    return r;
}

double Converts(int n)
{
    double r = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int16_t k = static_cast<std::int16_t>(i % 1000 - 500);
        const float f = static_cast<float>(k * 0.5);
        const double d = f + i * 0.125;
        // k lies between -500 and 499, so the divisor stays between 500 and 1499.
        r = r + d / (k + 1000) - i % 3;
    }
    return r;
}

// state follows in only after limit calls in a row that disagree with it; one agreeing call resets
// count. The caller owns both and must keep them between calls.
static void Debounce(bool in, std::int32_t limit, bool& state, std::int32_t& count)
{
    if (in != state) {
        count = count + 1;
        if (count >= limit) {
            state = in;
            count = 0;
        }
    } else {
        count = 0;
    }
}

double Debounces(int n)
{
    std::int32_t r = 0, c = 0;
    bool s = false;
    for (std::int32_t i = 1; i <= n; ++i) {
        // s turns true at i = 2 and holds through i = 4, where a pending change makes c = 1 and
        // adds 2; at i = 5 it turns false.
        Debounce(i % 7 < 4, 2, s, c);
        if (s)
            r += c + 1;
    }
    return r;
}

double Crc16s(int n)
{
    std::int32_t r = 0;
    std::uint16_t crc = 65535;
    for (std::int32_t i = 1; i <= n; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (i & 255));
        // Handles one bit per pass: the low bit, tested before the shift drops it, decides whether
        // the XOR applies.
        for (std::int32_t b = 1; b <= 8; ++b)
            crc = static_cast<std::uint16_t>((crc & 1) != 0 ? (crc >> 1) ^ 40961 : crc >> 1);
        r += crc & 15;
    }
    return r + crc;
}

double Packs(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::uint16_t lo = static_cast<std::uint16_t>(i & 255);
        const std::uint16_t hi = static_cast<std::uint16_t>((i >> 3) & 255);
        const std::uint16_t w = static_cast<std::uint16_t>((hi << 8) | lo);
        // For i = 300, lo is 44 and hi is 37, so w is 9516 and the round adds 594 + 12 = 606.
        r += (w >> 4) + (w & 15);
    }
    return r;
}

double Searches(int n)
{
    std::int32_t r = 0;
    for (std::int32_t m = 1; m <= n; ++m) {
        std::int32_t k = 0;
        bool found = false;
        // The limit of 1000 ends the search for an m with no solution, such as m = 5, which then
        // adds 1000. For m = 1 it stops at k = 22, as 485 is 5 * 97.
        while (!found && k < 1000) {
            k = k + 1;
            if ((k * k + m) % 97 == 0)
                found = true;
        }
        r += k;
    }
    return r;
}

double NestedCases(int n)
{
    std::int32_t r = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        switch (i % 4) {
        case 0:
            r += i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : -1;
            break;
        case 1:
            r += 3;
            break;
        // The braces give m its own scope; without them the jump to default would skip its
        // initialisation, which does not compile.
        case 2: {
            const std::int32_t m = i % 5;
            r += m <= 1 ? 4 : m == 2 ? -3 : -2;
            break;
        }
        default:
            r += 1;
        }
    }
    return r;
}

static double Scale(std::int16_t raw, double lo, double hi)
{
    // Maps 0 to lo and 27648 to hi; with limits -10 and 50, a raw value of 13824 gives 20. lo and
    // hi being double keeps the division from truncating.
    return lo + (hi - lo) * raw / 27648.0;
}

double Scales(int n)
{
    double r = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        r = r + Scale(static_cast<std::int16_t>((i * 7) % 27649), -10.0, 50.0);
    return r;
}

// Computes the same result as Debounces; only the input goes through a named variable first.
double DebouncedInputs(int n)
{
    std::int32_t r = 0, c = 0;
    bool s = false;
    for (std::int32_t i = 1; i <= n; ++i) {
        const bool x = i % 7 < 4;
        Debounce(x, 2, s, c);
        if (s)
            r += c + 1;
    }
    return r;
}

} // namespace zm_st_bench_c
