// The arithmetic blocks on a real block host: values, the output dimension taken from the
// inputs, and the refusals (15 on a zero divisor or a negative root, 16 on an infinite power)
// that leave the output as it was.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

const std::vector<ZMCalcCase> kCases = {
    // class, inputs, code, output, dimension
    {201, {{dtINT, 2}, {dtINT, 3}}, 0, 5, dtINT},
    {201, {{dtINT, 1}, {dtLREAL, 0.5}}, 0, 1.5, dtLREAL},
    {201, {{dtBOOL, 1}, {dtBIT, 0}}, 0, 1, dtBOOL},
    {201, {}, 0, 0, dtSINT}, // unconnected inputs are SINT zeros
    {202, {{dtDINT, 1}, {dtSINT, 2}, {dtINT, 3}, {dtUSINT, 4}}, 0, 10, dtDINT},
    {203, {{dtLREAL, 5}, {dtINT, 7}}, 0, -2, dtLREAL},
    {204, {{dtREAL, 2.5}, {dtINT, 4}}, 0, 10, dtREAL},
    {205, {{dtINT, 7}, {dtLREAL, 2}}, 0, 3.5, dtLREAL},
    {205, {{dtLREAL, 7}, {dtLREAL, 0}}, 15, 0, dtLREAL},
    {205, {{dtLREAL, 7}, {dtLREAL, -0.0}}, 15, 0, dtLREAL},
    {205, {{dtLREAL, 1}, {dtLREAL, kNaN}}, 0, kNaN, dtLREAL},
    {206, {{dtINT, -7}, {dtINT, 3}}, 0, -1, dtINT},
    {206, {{dtLREAL, 7.5}, {dtLREAL, 2}}, 0, 1.5, dtLREAL},
    {206, {{dtINT, 7}, {dtINT, 0}}, 15, 0, dtINT},
    {207, {{dtLREAL, 2}, {dtLREAL, 1024}}, 16, 0, dtLREAL},
    {207, {{dtLREAL, 0}, {dtLREAL, -1}}, 16, 0, dtLREAL},
    {207, {{dtLREAL, -8}, {dtLREAL, 0.5}}, 0, kNaN, dtLREAL},
    {207, {{dtLREAL, 5}, {dtLREAL, 0}}, 0, 1, dtLREAL},
    {207, {{dtLREAL, 2}, {dtINT, 10}}, 0, 1024, dtLREAL},
    {208, {{dtINT, -3}}, 0, 3, dtINT},
    {209, {{dtLREAL, 2.5}}, 0, -2.5, dtLREAL},
    {210, {{dtLREAL, -2.5}}, 0, -3, dtLREAL},
    {210, {{dtLREAL, 2.5}}, 0, 2, dtLREAL},
    {211, {{dtLREAL, 4}}, 0, 0.25, dtLREAL},
    {211, {{dtINT, 0}}, 15, 0, dtINT},
    {212, {{dtINT, 3}, {dtINT, 4}}, 0, 25, dtINT},
    {213, {{dtLREAL, -3}}, 0, 9, dtLREAL},
    {214, {{dtLREAL, 0}}, 0, 0, dtLREAL},
    {214, {{dtLREAL, 2.25}}, 0, 1.5, dtLREAL},
    {214, {{dtLREAL, -1}}, 15, 0, dtLREAL},
    {215, {{dtINT, 2}, {dtINT, 3}, {dtINT, 1}}, 0, 7, dtINT},
};

TEST(FBDArithmeticBlocks, TableOfCases)
{
    for (const ZMCalcCase& c : kCases)
        ZMCalcRun(c);
}

TEST(FBDArithmeticBlocks, EveryBlockThePaletteOffersHasARowOfExpectedOutputs)
{
    ZMCalcExpectARowForEveryOfferedId(kCases, 201, 299);
}

TEST(FBDArithmeticBlocks, DisabledBlockKeepsItsOutputAndTheResetDimensionFollowsTheInputs)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(205), nullptr);
    EXPECT_EQ(bench.OutDimension(0), dtSINT);
    bench.In(1, dtINT, 9);
    bench.In(2, dtREAL, 2);
    EXPECT_EQ(bench.Reset(true), 0u);
    EXPECT_EQ(bench.Out(0), 4.5);
    EXPECT_EQ(bench.OutDimension(0), dtREAL);

    bench.In(0, dtBOOL, 1);
    bench.In(2, dtREAL, 0); // a zero divisor is not even looked at
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 4.5);
}

TEST(FBDArithmeticBlocks, CaptionsPinsAndDescriptions)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(215);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFBDCaption(), "K*A+C");
    ASSERT_EQ(block->GetEntryInCount(), 4);
    EXPECT_EQ(block->GetEntryTitle(tdIN, 1, nullptr), "K");
    EXPECT_EQ(block->GetEntryTitle(tdOUT, 0, nullptr), "O");
    const fbd_draw_info info = CZMFBDsList::GetFBDDrawInfo(202);
    EXPECT_EQ(info.caption, "+");
    EXPECT_EQ(info.Inputs(), 5u);
    EXPECT_EQ(info.Outputs(), 1u);
    EXPECT_EQ(CZMFBDsList::GetFBDComment(205),
              "Functional block \"A/B\".\nDivision.\nDescription:\n"
              "Division of two elements: O = A / B.\n"
              "Any data type can be supplied to the inputs of this block,\n"
              "the output type is equal to the largest input type,\n"
              "with the output value being converted to match the input type.\n"
              "In case B = 0, an error is generated \xE2\x80\x93 division by zero.");
}

} // namespace

namespace {

// A block stored with fewer pins than it declares: the failing read is reported, also by the
// blocks with a guard of their own, and what was computed is still written.
TEST(FBDArithmeticBlocks, AMissingPinIsReportedEvenByTheGuardedBlocks)
{
    for (Zm::uint32_t id : {201u, 214u}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr);
        bench.In(1, dtLREAL, 4);
        block->DeleteFBDValueEntries(tdIN, id == 201 ? 2 : 1, false);
        EXPECT_EQ(bench.Step(), kFBDNoPin) << id;
        EXPECT_EQ(bench.Out(0), id == 201 ? 4 : 0) << id;
    }
}

} // namespace
