// The algebraic and percentage blocks: 16 on an infinite result, 15 on an empty range, 88 on an
// inverted one, each leaving the output as it was; and the reserved blocks that compute nothing.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

// Runs the exponential, logarithm, polynomial and percentage blocks through rows of class, inputs,
// expected code, output and output dimension, then checks the reserved classes apart. In a row
// with a nonzero code, the 0 in the output column is the value the block held before the step, not
// a result. The percentage rows take minimum, value and maximum: 50 in 0 to 200 gives 25, and 250
// is clamped to 100. An infinite result is refused with 16, but the NaN from the logarithm of -1
// passes with code 0.
const std::vector<ZMCalcCase> kCases = {
    {401, {{dtLREAL, 1}}, 0, 2.718281828459045, dtLREAL},
    {401, {{dtLREAL, 710}}, 16, 0, dtLREAL},
    {401, {{dtINT, 0}}, 0, 1, dtINT},
    {402, {{dtLREAL, 0}}, 16, 0, dtLREAL},
    {402, {{dtLREAL, -1}}, 0, kNaN, dtLREAL},
    {402, {{dtLREAL, 2.718281828459045}}, 0, 1, dtLREAL},
    {403, {{dtINT, 1000}}, 0, 3, dtINT},
    {403, {{dtLREAL, std::numeric_limits<double>::infinity()}}, 16, 0, dtLREAL}, // +inf in
    {404, {{dtINT, 1}, {dtINT, -3}, {dtINT, 2}, {dtINT, 2}}, 0, 0, dtINT},
    {404, {{dtINT, 1}, {dtINT, 0}, {dtINT, 0}, {dtLREAL, 1.5}}, 0, 2.25, dtLREAL},
    {404, {{dtLREAL, 1}, {dtINT, 0}, {dtINT, 0}, {dtLREAL, 1e200}}, 16, 0, dtLREAL},
    {406, {{dtINT, 0}, {dtINT, 50}, {dtINT, 200}}, 0, 25, dtLREAL},
    {406, {{dtINT, 0}, {dtINT, -10}, {dtINT, 200}}, 0, 0, dtLREAL},
    {406, {{dtINT, 0}, {dtINT, 250}, {dtINT, 200}}, 0, 100, dtLREAL},
    {406, {{dtINT, 5}, {dtINT, 5}, {dtINT, 5}}, 15, 0, dtLREAL},
    {406, {{dtINT, 10}, {dtINT, 5}, {dtINT, 0}}, 88, 0, dtLREAL},
    {407, {{dtINT, 0}, {dtLREAL, 25}, {dtINT, 200}}, 0, 50, dtINT},
    {407, {{dtINT, 0}, {dtLREAL, 150}, {dtINT, 200}}, 0, 200, dtINT},
    {407, {{dtINT, 0}, {dtLREAL, -5}, {dtINT, 200}}, 0, 0, dtINT},
    {407, {{dtINT, 0}, {dtLREAL, 50}, {dtREAL, 1}}, 0, 0.5, dtREAL},
    {407, {{dtINT, 5}, {dtLREAL, 50}, {dtINT, 5}}, 15, 0, dtINT},
    {407, {{dtINT, 9}, {dtLREAL, 50}, {dtINT, 5}}, 88, 0, dtINT},
};

TEST(FBDAlgebraicBlocks, TableOfCases)
{
    for (const ZMCalcCase& c : kCases)
        ZMCalcRun(c);
}

// Fails when a class offered between 401 and 499 has no row in kCases, so a new block there needs
// a row as well.
TEST(FBDAlgebraicBlocks, EveryBlockThePaletteOffersHasARowOfExpectedOutputs)
{
    ZMCalcExpectARowForEveryOfferedId(kCases, 401, 499);
}

TEST(FBDAlgebraicBlocks, ReservedBlocksHoldTheirPinsAndComputeNothing)
{
    for (Zm::uint32_t id : {405u, 408u, 409u, 410u, 411u, 412u, 413u, 414u, 415u, 416u, 417u}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr) << id;
        EXPECT_TRUE(CZMFBDsList::GetFBDComment(id).empty()) << id;
        // The output starts at INT 4, so a block that wrote a zero or changed the dimension would
        // be noticed.
        block->GetEntry(tdOUT, 0)->SetDoubleValueToEntryByDimension(4, dtINT, false);
        // Pin 0 is the disable input; at 0 the block is enabled, so the unchanged output shows
        // that it computes nothing, not that its cycle was skipped.
        bench.In(0, dtBOOL, 0);
        EXPECT_EQ(bench.Reset(true), 0u) << id;
        EXPECT_EQ(bench.Step(), 0u) << id;
        EXPECT_EQ(bench.Out(0), 4) << id;
        EXPECT_EQ(bench.OutDimension(0), dtINT) << id;
    }
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* statistics = bench.Place(405);
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->GetFBDCaption(), "STAT");
    EXPECT_EQ(statistics->GetEntryOutCount(), 4);
    EXPECT_EQ(statistics->GetEntryTitle(tdOUT, 3, nullptr), "SUM");
}

} // namespace
