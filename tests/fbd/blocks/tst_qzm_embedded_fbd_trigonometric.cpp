// The trigonometric blocks: LREAL outputs whatever the inputs' dimensions, radians, NaN outside a
// function's domain, infinities passed through, and the pin order of the two-input blocks.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

// Feeds each row of kCases to ZMCalcRun, which places the block, steps it once and compares one
// output's value and dimension. The same table then has to cover the ids the palette offers from
// 301 to 399, and a last test looks at the pins before any step and at an output that holds a
// constant.
constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();

// For 309 input 1 is x and input 2 is y: -1 and 0 give pi, 0 and 1 give pi / 2. 310 turns radius 2
// and angle pi / 2 into x on output 0 and y on output 1, the row's last number choosing the
// output.
const std::vector<ZMCalcCase> kCases = {
    {301, {{dtLREAL, kPi / 2}}, 0, 1, dtLREAL},
    {301, {{dtINT, 0}}, 0, 0, dtLREAL},
    {302, {{dtLREAL, kPi / 2}}, 0, 6.123233995736766e-17, dtLREAL},
    {303, {{dtLREAL, kPi / 4}}, 0, 1, dtLREAL},
    {304, {{dtLREAL, 2}}, 0, kNaN, dtLREAL},
    {304, {{dtLREAL, 1}}, 0, kPi / 2, dtLREAL},
    {305, {{dtLREAL, -1}}, 0, kPi, dtLREAL},
    {306, {{dtLREAL, 1}}, 0, kPi / 4, dtLREAL},
    {307, {{dtINT, 180}}, 0, kPi, dtLREAL},
    // An infinite angle stays infinite: the conversions give no code.
    {307, {{dtLREAL, kInf}}, 0, kInf, dtLREAL},
    {308, {{dtLREAL, kPi}}, 0, 180, dtLREAL},
    {309, {{dtLREAL, -1}, {dtLREAL, 0}}, 0, kPi, dtLREAL},
    {309, {{dtLREAL, 0}, {dtLREAL, 0}}, 0, 0, dtLREAL},
    {309, {{dtLREAL, 0}, {dtINT, 1}}, 0, kPi / 2, dtLREAL},
    {310, {{dtLREAL, 2}, {dtLREAL, kPi / 2}}, 0, 1.2246467991473532e-16, dtLREAL, 0},
    {310, {{dtLREAL, 2}, {dtLREAL, kPi / 2}}, 0, 2, dtLREAL, 1},
};

TEST(FBDTrigonometricBlocks, TableOfCases)
{
    for (const ZMCalcCase& c : kCases)
        ZMCalcRun(c);
}

TEST(FBDTrigonometricBlocks, EveryBlockThePaletteOffersHasARowOfExpectedOutputs)
{
    ZMCalcExpectARowForEveryOfferedId(kCases, 301, 399);
}

TEST(FBDTrigonometricBlocks, PinsAreLrealFromTheStartAndAConstantOutputStays)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(307);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(bench.InDimension(1), dtLREAL);
    EXPECT_EQ(bench.OutDimension(0), dtLREAL);
    EXPECT_EQ(block->GetEntryTitle(tdIN, 1, nullptr), "GD");
    // Without this constant the step would write about 1.57 for 90 degrees.
    block->GetEntry(tdOUT, 0)->SetConstant(CZMData(dtLREAL, zmdtValue, 5), true);
    bench.In(1, dtLREAL, 90);
    EXPECT_EQ(bench.Step(), 0u);
    CZMData kept;
    ASSERT_TRUE(block->GetEntry(tdOUT, 0)->GetConstant(kept));
    EXPECT_EQ(kept.to_double(), 5);
}

} // namespace
