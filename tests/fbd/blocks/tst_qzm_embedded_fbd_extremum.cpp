// The extremum, limit and interval blocks: exact double comparisons, the winner's dimension, 88
// on a range whose minimum is not below its maximum (an empty range is allowed by the hidden
// "<>F" variant), and the classes that only hold pins.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

// "<>F": INP, the bounds in the block's order, then I<< INT 100, <I< REAL 200, <<I LREAL 300.
std::vector<ZMCalcIn> interval(double inp, double first, double second)
{
    // The bounds have no fixed names here because their order depends on the block: 612 takes the
    // maximum first, 617 the minimum. The three results differ in value and dimension, so each row
    // identifies the branch taken.
    return {{dtLREAL, inp}, {dtLREAL, first}, {dtLREAL, second},
            {dtINT, 100},   {dtREAL, 200},    {dtLREAL, 300}};
}
// LIMIT, NLIM, CLIM: MAX, INP (REAL), MIN.
std::vector<ZMCalcIn> range(double max, double inp, double min)
{
    // INP is a REAL between INT bounds, so the REAL expected from LIMIT shows that the output
    // follows INP even when a bound is returned.
    return {{dtINT, max}, {dtREAL, inp}, {dtINT, min}};
}

// The NaN rows follow from plain comparisons. For 607 the first input wins only if it is greater,
// so a NaN in either place passes the second input, as does a tie: INT 5 and REAL 5 give a REAL.
// Block 610 gives 1 above the range, 2 below it and 0 inside. Bounds belong to the range, and NaN
// is neither above nor below, so 611 reports it as inside and 612 takes the middle input. Error 88
// leaves the output at 0.
const std::vector<ZMCalcCase> kCases = {
    {607, {{dtINT, 5}, {dtREAL, 5}}, 0, 5, dtREAL},
    {607, {{dtSINT, 7}, {dtLREAL, 3}}, 0, 7, dtSINT},
    {607, {{dtLREAL, kNaN}, {dtINT, 2}}, 0, 2, dtINT},
    {607, {{dtINT, 2}, {dtLREAL, kNaN}}, 0, kNaN, dtLREAL},
    {607, {{dtLREAL, 1.0000001}, {dtLREAL, 1}}, 0, 1.0000001, dtLREAL},
    {608, {{dtSINT, 7}, {dtLREAL, 3}}, 0, 3, dtLREAL},
    {608, {{dtLREAL, kNaN}, {dtINT, 2}}, 0, 2, dtINT},
    {608, {{dtINT, -4}, {dtINT, 2}}, 0, -4, dtINT},
    {609, range(10, 12, 0), 0, 10, dtREAL},
    {609, range(10, -3, 0), 0, 0, dtREAL},
    {609, range(10, 10, 0), 0, 10, dtREAL},
    {609, range(10, 5, 0), 0, 5, dtREAL},
    {609, range(5, 5, 5), 88, 0, dtREAL},
    {610, range(10, 12, 0), 0, 1, dtREAL},
    {610, range(10, -3, 0), 0, 2, dtREAL},
    {610, range(10, 5, 0), 0, 0, dtREAL},
    {610, range(5, 1, 6), 88, 0, dtREAL},
    {611, range(10, 0, 0), 0, 1, dtBOOL},
    {611, range(10, 10, 0), 0, 1, dtBOOL},
    {611, range(10, kNaN, 0), 0, 1, dtBOOL},
    {611, range(10, 12, 0), 0, 0, dtBOOL},
    {611, range(5, 5, 5), 88, 0, dtBOOL},
    {612, interval(2, 9, 5), 0, 100, dtINT},
    {612, interval(10, 9, 5), 0, 300, dtLREAL},
    {612, interval(5, 9, 5), 0, 200, dtREAL},
    {612, interval(9, 9, 5), 0, 200, dtREAL},
    {612, interval(kNaN, 9, 5), 0, 200, dtREAL},
    {612, interval(5, 5, 5), 88, 0, dtREAL},
    {617, interval(5, 5, 5), 0, 200, dtREAL},
    {617, interval(6, 5, 5), 0, 300, dtLREAL},
    {617, interval(2, 5, 9), 0, 100, dtINT},
    {617, interval(5, 6, 5), 88, 0, dtREAL},
};

TEST(FBDExtremumBlocks, TableOfCases)
{
    for (const ZMCalcCase& c : kCases)
        ZMCalcRun(c);
}

TEST(FBDExtremumBlocks, EveryBlockThePaletteOffersHasARowOfExpectedOutputs)
{
    // Classes 613 to 616 lie inside these bounds without rows; their test is the last one below.
    ZMCalcExpectARowForEveryOfferedId(kCases, 607, 699);
}

// The middle input is pin 5, a USINT between an INT and an LREAL. Getting USINT shows that reset
// does not take the largest of the three dimensions, unlike the choice blocks.
TEST(FBDExtremumBlocks, IntervalOutputTakesTheMiddleInputsDimensionAtReset)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(612), nullptr);
    for (const auto& [i, v] : std::vector<std::pair<int, ZMCalcIn>>{
             {4, {dtINT, 1}}, {5, {dtUSINT, 2}}, {6, {dtLREAL, 3}}})
        bench.In(i, v.dimension, v.value);
    bench.Reset();
    EXPECT_EQ(bench.OutDimension(0), dtUSINT);
    EXPECT_EQ(bench.InDimension(0), dtBOOL);
    EXPECT_EQ(CZMFBDsList::GetFBDComment(617), CZMFBDsList::GetFBDComment(614));
    // Without this check the equality above would also hold for two empty comments.
    EXPECT_FALSE(CZMFBDsList::GetFBDComment(614).empty());
    EXPECT_NE(CZMFBDsList::GetFBDComment(612), CZMFBDsList::GetFBDComment(614));
}

TEST(FBDExtremumBlocks, TheHiddenClassesKeepTheirPins)
{
    for (Zm::uint32_t id : {613u, 614u, 615u, 616u}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr) << id;
        // The 6 is stored before a reset with execution and a step, and both return 0. A class
        // that computed or cleared its output would lose it.
        block->GetEntry(tdOUT, 0)->SetDoubleValueToEntryByDimension(6, dtINT, false);
        EXPECT_EQ(bench.Reset(true), 0u);
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_EQ(bench.Out(0), 6) << id;
    }
}

} // namespace
