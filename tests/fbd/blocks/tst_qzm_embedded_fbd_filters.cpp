// The filter blocks: one cycle per step, "Q" fed back into "IQ" by the test as a link would, the
// values the spike filter, zero insertion, reaction delay and differentiation keep between
// cycles, and 88 on inconsistent parameters with nothing written.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

const std::vector<ZMCalcCase> kCases = {
    // LRATE: IQ, INP, LIM, REG.
    {1101, {{dtINT, 10}, {dtINT, 15}, {dtINT, 2}, {dtUSINT, 0}}, 0, 12, dtINT},
    {1101, {{dtINT, 10}, {dtINT, 5}, {dtINT, 2}, {dtUSINT, 0}}, 0, 8, dtINT},
    {1101, {{dtINT, 10}, {dtINT, 11}, {dtINT, 2}, {dtUSINT, 0}}, 0, 11, dtINT},
    {1101, {{dtINT, 10}, {dtINT, 15}, {dtINT, 2}, {dtUSINT, 1}}, 0, 15, dtINT},
    {1101, {{dtINT, 10}, {dtINT, 5}, {dtINT, 2}, {dtUSINT, 2}}, 0, 5, dtINT},
    {1101, {{dtINT, 10}, {dtINT, 15}, {dtINT, 2}, {dtUSINT, 2}}, 0, 12, dtINT},
    {1101, {{dtINT, 10}, {dtINT, 15}, {dtINT, 2}, {dtUSINT, 3}}, 88, 0, dtINT},
    {1101, {{dtINT, 10}, {dtLREAL, 15}, {dtINT, -2}, {dtUSINT, 0}}, 0, 8, dtLREAL},
    // APERT: IQ, INP, LIM.
    {1103, {{dtLREAL, 5}, {dtLREAL, 5.5}, {dtLREAL, 1}}, 0, 5, dtLREAL},
    {1103, {{dtLREAL, 5}, {dtLREAL, 6}, {dtLREAL, 1}}, 0, 6, dtLREAL},
    {1103, {{dtLREAL, 5}, {dtLREAL, kNaN}, {dtLREAL, 1}}, 0, kNaN, dtLREAL},
    // DZONE, DZON2: INP, DLT.
    {1104, {{dtLREAL, 0.5}, {dtINT, 1}}, 0, 0, dtLREAL},
    {1104, {{dtLREAL, -1}, {dtINT, 1}}, 0, -1, dtLREAL},
    {1104, {{dtLREAL, 0.5}, {dtINT, -1}}, 0, 0.5, dtLREAL},
    {1105, {{dtINT, 3}, {dtINT, 1}}, 0, 2, dtINT},
    {1105, {{dtINT, -3}, {dtINT, 1}}, 0, -2, dtINT},
    {1105, {{dtINT, 1}, {dtINT, 1}}, 0, 0, dtINT},
    // HSTR: INP, PV, DLT.
    {1106, {{dtLREAL, 12}, {dtINT, 10}, {dtINT, 2}}, 0, 0, dtLREAL},
    {1106, {{dtLREAL, 12.5}, {dtINT, 10}, {dtINT, 2}}, 0, 1, dtLREAL},
    {1106, {{dtLREAL, 7.5}, {dtINT, 10}, {dtINT, 2}}, 0, 1, dtLREAL},
    {1106, {{dtLREAL, 9}, {dtINT, 10}, {dtINT, 2}}, 0, 0, dtLREAL},
    // RDEL: INP, C, PT.
    {1108, {{dtINT, 5}, {dtINT, 10}, {dtINT, -1}}, 88, 0, dtINT},
    // SMTH: IQ, INP, PK.
    {1109, {{dtLREAL, 0}, {dtLREAL, 8}, {dtLREAL, 4}}, 0, 2, dtLREAL},
    {1109, {{dtLREAL, 0}, {dtLREAL, 8}, {dtLREAL, 1}}, 88, 0, dtLREAL},
    {1109, {{dtLREAL, 0}, {dtLREAL, 8}, {dtLREAL, kNaN}}, 0, kNaN, dtLREAL},
    // RDIF: INP, K, T.
    {1110, {{dtLREAL, 2}, {dtLREAL, 1}, {dtLREAL, 0}}, 88, 0, dtLREAL},
    {1110, {{dtLREAL, 2}, {dtLREAL, 1}, {dtLREAL, 1}}, 0, 1, dtLREAL},
    {1110, {{dtLREAL, 2}, {dtLREAL, 1}, {dtLREAL, 1}}, 0, 2, dtLREAL, 1},
};

TEST(FBDFilterBlocks, TableOfCases)
{
    for (const ZMCalcCase& c : kCases)
        ZMCalcRun(c);
}

TEST(FBDFilterBlocks, EveryBlockThePaletteOffersHasARowOfExpectedOutputs)
{
    ZMCalcExpectARowForEveryOfferedId(
        kCases, 1101, 1199,
        {{1102, "SpikeFilterLetsOnlyLastingJumpsThrough"},
         {1107, "ZeroInsertionPassesOnlyRepeatedValuesAndRemembersWhileDisabled"}});
}

// Runs a block over a series of INP values (input `inp`), feeding "Q" back into input 1 when
// asked, and gives the outputs.
std::vector<double> series(ZMEmbeddedFBDTestBench& bench, int inp, std::vector<double> values,
                           bool feedback)
{
    std::vector<double> q;
    for (double v : values) {
        if (feedback)
            bench.In(1, dtLREAL, bench.Out(0));
        bench.In(inp, dtLREAL, v);
        EXPECT_EQ(bench.Step(), 0u);
        q.push_back(bench.Out(0));
    }
    return q;
}

TEST(FBDFilterBlocks, SpikeFilterLetsOnlyLastingJumpsThrough)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(1102), nullptr);
    bench.In(3, dtLREAL, 1);
    // A lasting jump passes on its second cycle; a one-cycle spike from a steady value never.
    EXPECT_EQ(series(bench, 2, {0, 10, 10, 10, 0, 0, 0, 10, 0, 0}, true),
              (std::vector<double>{0, 0, 10, 10, 10, 0, 0, 0, 0, 0}));
    // Right after a reset the previous values are zeros: a first jump keeps IQ.
    bench.Reset();
    bench.In(1, dtLREAL, 3);
    bench.In(2, dtLREAL, 9);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 3);
}

TEST(FBDFilterBlocks, ZeroInsertionPassesOnlyRepeatedValuesAndRemembersWhileDisabled)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(1107), nullptr);
    EXPECT_EQ(series(bench, 1, {0, 0, 5, 5, 5}, false), (std::vector<double>{0, 0, 0, 5, 5}));
    bench.In(0, dtBOOL, 1);
    series(bench, 1, {7}, false);
    bench.In(0, dtBOOL, 0);
    EXPECT_EQ(series(bench, 1, {5}, false), (std::vector<double>{5}));
    bench.Reset(); // the last value of the run stays
    EXPECT_EQ(series(bench, 1, {5}, false), (std::vector<double>{5}));
}

TEST(FBDFilterBlocks, ReactionDelayHoldsForPtCyclesAfterInpTakesC)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(1108), nullptr);
    bench.In(2, dtLREAL, 10);
    bench.In(3, dtLREAL, 2);
    EXPECT_EQ(series(bench, 1, {5, 10, 10, 10, 10, 3, 3, 3}, false),
              (std::vector<double>{5, 5, 5, 5, 5, 5, 5, 3}));
    bench.Reset();
    EXPECT_EQ(series(bench, 1, {10, 10}, false), (std::vector<double>{10, 10}));
    // An enormous hold is a long hold, not an undefined count.
    bench.Reset();
    bench.In(3, dtLREAL, 1e300);
    EXPECT_EQ(series(bench, 1, {5, 10, 10, 10}, false), (std::vector<double>{5, 5, 5, 5}));
}

TEST(FBDFilterBlocks, RealDifferentiationKeepsThePreviousInputAndOutput)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(1110), nullptr);
    bench.In(2, dtLREAL, 1);
    bench.In(3, dtLREAL, 1);
    // Q(i) = Q(i-1) / 2 + (INP(i) - INP(i-1)) / 2
    EXPECT_EQ(series(bench, 1, {2, 2, 6, 6}, false), (std::vector<double>{1, 0.5, 2.25, 1.125}));
    EXPECT_EQ(bench.Out(1), 6);
    bench.Reset();
    EXPECT_EQ(series(bench, 1, {2}, false), (std::vector<double>{1}));
}

TEST(FBDFilterBlocks, SmoothingConvergesWithItsOutputFedBack)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(1109), nullptr);
    bench.In(3, dtLREAL, 2);
    EXPECT_EQ(series(bench, 2, {8, 8, 8}, true), (std::vector<double>{4, 6, 7}));
}

TEST(FBDFilterBlocks, RateModeIsAConstantThatTakesNoLink)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(1101);
    ASSERT_NE(block, nullptr);
    CZMEntry* reg = block->GetEntry(tdIN, 4);
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->IsConstant());
    EXPECT_EQ(reg->GetEntryFlags(), 62u);
    EXPECT_EQ(reg->GetEntryTitle(), "REG");
    for (Zm::uint32_t id : {1111u, 1112u, 1113u, 1114u, 1115u}) {
        ZMEmbeddedFBDTestBench reserved;
        ASSERT_NE(reserved.Place(id), nullptr) << id;
        EXPECT_EQ(reserved.Reset(true), 0u);
        EXPECT_EQ(reserved.Step(), 0u);
        EXPECT_TRUE(CZMFBDsList::GetFBDComment(id).empty());
    }
}

} // namespace
