// The choice blocks: the number on INP rounded half away from zero, or the lowest set bit of
// INP's byte, picks an input whose value and dimension reach "SEL"; a failed choice sets "RES"
// and keeps "SEL", or passes "CLR" in the variants with reset.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kRes = 0;
constexpr int kSel = 1;

// SEL2/RSEL2: IN0 INT 10, IN1 LREAL 20 (RSEL2: CLR REAL 30).
std::vector<ZMCalcIn> two(CZMDataDimension d, double inp)
{
    return {{d, inp}, {dtINT, 10}, {dtLREAL, 20}, {dtREAL, 30}};
}
// SEL8 ... RBSEL: INk = k + 100 as DINT, IN7 as LREAL; CLR REAL 30.
std::vector<ZMCalcIn> eight(CZMDataDimension d, double inp)
{
    std::vector<ZMCalcIn> in = {{d, inp}};
    for (int k = 0; k < 8; ++k)
        in.push_back({k == 7 ? dtLREAL : dtDINT, 100.0 + k});
    in.push_back({dtREAL, 30});
    return in;
}

const std::vector<ZMCalcCase> kCases = {
    {601, two(dtLREAL, 0.49), 0, 10, dtINT, kSel},
    {601, two(dtLREAL, 0.49), 0, 0, dtBOOL, kRes},
    {601, two(dtLREAL, 0.5), 0, 20, dtLREAL, kSel},
    {601, two(dtLREAL, 1.49), 0, 20, dtLREAL, kSel},
    {601, two(dtLREAL, -0.49), 0, 10, dtINT, kSel},
    {601, two(dtLREAL, -0.5), 0, 1, dtBOOL, kRes},
    {601, two(dtLREAL, -0.5), 0, 0, dtBOOL, kSel, true},
    {601, two(dtINT, 2), 0, 1, dtBOOL, kRes},
    {601, two(dtINT, 2), 0, 0, dtBOOL, kSel, true},
    {601, two(dtLREAL, kNaN), 0, 1, dtBOOL, kRes},
    {602, two(dtLREAL, 1), 0, 20, dtLREAL},
    {602, two(dtLREAL, 1e300), 0, 30, dtREAL},
    {602, two(dtLREAL, kInf), 0, 30, dtREAL},
    {602, two(dtLREAL, kNaN), 0, 30, dtREAL},
    {603, eight(dtLREAL, 7.4), 0, 107, dtLREAL, kSel},
    {603, eight(dtLREAL, 3), 0, 103, dtDINT, kSel},
    {603, eight(dtLREAL, 7.5), 0, 1, dtBOOL, kRes},
    {603, eight(dtLREAL, 7.5), 0, 0, dtBOOL, kSel, true},
    {604, eight(dtINT, -1), 0, 30, dtREAL},
    {604, eight(dtINT, 0), 0, 100, dtDINT},
    {605, eight(dtUSINT, 0x02), 0, 101, dtDINT, kSel},
    {605, eight(dtUSINT, 0xF0), 0, 104, dtDINT, kSel},
    {605, eight(dtUSINT, 0), 0, 1, dtBOOL, kRes},
    {605, eight(dtUSINT, 0), 0, 0, dtBOOL, kSel, true},
    {605, eight(dtREAL, 3.7), 0, 100, dtDINT, kSel}, // truncated to 3: bit 0
    {605, eight(dtSINT, -1), 0, 100, dtDINT, kSel},
    {606, eight(dtUSINT, 0), 0, 30, dtREAL},
    {606, eight(dtINT, 256), 0, 30, dtREAL}, // its low byte is 0
    {606, eight(dtUSINT, 0x80), 0, 107, dtLREAL},
};

TEST(FBDChoiceBlocks, TableOfCases)
{
    for (const ZMCalcCase& c : kCases)
        ZMCalcRun(c);
}

TEST(FBDChoiceBlocks, EveryBlockThePaletteOffersHasARowOfExpectedOutputs)
{
    ZMCalcExpectARowForEveryOfferedId(kCases, 601, 606);
}

TEST(FBDChoiceBlocks, SelKeepsTheLastChoiceAndResetTakesTheLargestDimension)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(601), nullptr);
    bench.In(2, dtBOOL, 1);
    bench.In(3, dtLREAL, 7);
    bench.Reset();
    EXPECT_EQ(bench.OutDimension(kSel), dtLREAL);
    EXPECT_EQ(bench.Out(kRes), 0);
    bench.In(1, dtINT, 0);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.OutDimension(kSel), dtBOOL);
    bench.In(1, dtINT, 1);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(kSel), 7);
    bench.In(1, dtINT, 2);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(kRes), 1);
    EXPECT_EQ(bench.Out(kSel), 7);
    EXPECT_EQ(bench.OutDimension(kSel), dtLREAL);
}

TEST(FBDChoiceBlocks, UnconnectedBlocksAfterAResetWithExecution)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(601), nullptr);
    EXPECT_EQ(bench.Reset(true), 0u);
    EXPECT_EQ(bench.Out(kRes), 0);
    EXPECT_EQ(bench.OutDimension(kSel), dtSINT);
    ASSERT_NE(bench.Place(605), nullptr);
    EXPECT_EQ(bench.Reset(true), 0u);
    EXPECT_EQ(bench.Out(kRes), 1);
}

} // namespace
