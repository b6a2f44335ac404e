// The comparison and equality-analysis blocks: values of any dimension compared after rounding
// to millionths (ties up), NaN never equal, and outputs that read TRUE after a reset.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

// In doubles this sum is slightly above 0.3, so an exact comparison would call the two different.
constexpr double kSum = 0.1 + 0.2;

// Ids 501 to 506 test =, <>, >, >=, < and <=. Values are compared as counts of millionths:
// 1.0000004 becomes 1000000 and equals 1, 1.0000005 becomes 1000001 and does not. Ties go up for
// negatives too, so -0.0000005 becomes 0 while 0.0000005 becomes 1. Block 509 reports positive on
// output 0 and negative on output 1. Block 510 is TRUE if some Ik equals INP, 511 if none does.
// The last row fills I2 to I8 with ones, since an unconnected zero there would match INP 0.
const std::vector<ZMCalcCase> kCases = {
    {501, {{dtLREAL, kSum}, {dtLREAL, 0.3}}, 0, 1, dtBOOL},
    {502, {{dtLREAL, kSum}, {dtLREAL, 0.3}}, 0, 0, dtBOOL},
    {503, {{dtLREAL, kSum}, {dtLREAL, 0.3}}, 0, 0, dtBOOL},
    {504, {{dtLREAL, kSum}, {dtLREAL, 0.3}}, 0, 1, dtBOOL},
    {505, {{dtLREAL, kSum}, {dtLREAL, 0.3}}, 0, 0, dtBOOL},
    {506, {{dtLREAL, kSum}, {dtLREAL, 0.3}}, 0, 1, dtBOOL},
    {501, {{dtLREAL, 1.0000004}, {dtLREAL, 1}}, 0, 1, dtBOOL},
    {501, {{dtLREAL, 1.0000005}, {dtLREAL, 1}}, 0, 0, dtBOOL},
    {503, {{dtLREAL, 1.0000005}, {dtLREAL, 1}}, 0, 1, dtBOOL},
    {505, {{dtINT, -2}, {dtLREAL, -1}}, 0, 1, dtBOOL},
    {501, {{dtBOOL, 1}, {dtINT, 1}}, 0, 1, dtBOOL},
    {501, {{dtREAL, 2.5}, {dtLREAL, 2.4999996}}, 0, 1, dtBOOL},
    {507, {{dtLREAL, -0.0000005}}, 0, 1, dtBOOL},
    {507, {{dtLREAL, 0.0000005}}, 0, 0, dtBOOL},
    {508, {{dtLREAL, 0.0000005}}, 0, 1, dtBOOL},
    {509, {{dtLREAL, 0.0000005}}, 0, 1, dtBOOL, 0},
    {509, {{dtLREAL, 0.0000005}}, 0, 0, dtBOOL, 1},
    {509, {{dtLREAL, -0.0000005}}, 0, 0, dtBOOL, 0},
    {509, {{dtLREAL, -0.0000005}}, 0, 0, dtBOOL, 1},
    {509, {{dtLREAL, -0.0000005001}}, 0, 1, dtBOOL, 1},
    {509, {{dtLREAL, -3}}, 0, 0, dtBOOL, 0},
    // A NaN is unordered: only the "not equal" tests hold.
    {501, {{dtLREAL, kNaN}, {dtLREAL, 1}}, 0, 0, dtBOOL},
    {502, {{dtLREAL, kNaN}, {dtLREAL, 1}}, 0, 1, dtBOOL},
    {503, {{dtLREAL, kNaN}, {dtLREAL, 1}}, 0, 0, dtBOOL},
    {504, {{dtLREAL, 1}, {dtLREAL, kNaN}}, 0, 0, dtBOOL},
    {505, {{dtLREAL, kNaN}, {dtLREAL, 1}}, 0, 0, dtBOOL},
    {506, {{dtLREAL, kNaN}, {dtLREAL, kNaN}}, 0, 0, dtBOOL},
    {507, {{dtLREAL, kNaN}}, 0, 0, dtBOOL},
    {508, {{dtLREAL, kNaN}}, 0, 1, dtBOOL},
    {509, {{dtLREAL, kNaN}}, 0, 0, dtBOOL, 0},
    {509, {{dtLREAL, kNaN}}, 0, 0, dtBOOL, 1},
    // INP against I1 ... I8.
    {510, {{dtINT, 5}, {dtINT, 1}, {dtINT, 2}, {dtLREAL, 5.0000004}}, 0, 1, dtBOOL},
    {511, {{dtINT, 5}, {dtINT, 1}, {dtINT, 2}, {dtLREAL, 5.0000004}}, 0, 0, dtBOOL},
    {510, {{dtINT, 1}}, 0, 0, dtBOOL}, // every Ik an unconnected zero
    {511, {{dtINT, 1}}, 0, 1, dtBOOL},
    {510, {{dtLREAL, kNaN}}, 0, 0, dtBOOL},
    {511, {{dtLREAL, kNaN}}, 0, 1, dtBOOL},
    {510,
     {{dtINT, 0},
      {dtLREAL, kNaN},
      {dtINT, 1},
      {dtINT, 1},
      {dtINT, 1},
      {dtINT, 1},
      {dtINT, 1},
      {dtINT, 1},
      {dtINT, 1}},
     0,
     0,
     dtBOOL},
};

TEST(FBDComparisonBlocks, TableOfCases)
{
    for (const ZMCalcCase& c : kCases)
        ZMCalcRun(c);
}

TEST(FBDComparisonBlocks, EveryBlockThePaletteOffersHasARowOfExpectedOutputs)
{
    // The upper bound lies well past the last row, 511, so blocks offered later in this family are
    // covered too. Classes 512 and 513 have no rows here; they are tested below by their stored
    // outputs.
    ZMCalcExpectARowForEveryOfferedId(kCases, 501, 599);
}

// The reset value is not a computed result. Block 509 shows it best: both of its outputs read 1,
// positive and negative at once, which no run can give.
TEST(FBDComparisonBlocks, OutputsReadTrueAfterAResetUntilTheFirstRun)
{
    for (Zm::uint32_t id : {501u, 505u, 507u, 509u, 510u, 511u}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr) << id;
        for (int k = 0; k < block->GetEntryOutCount(); ++k) {
            EXPECT_EQ(bench.Out(k), 1) << id;
            EXPECT_EQ(bench.OutDimension(k), dtBOOL) << id;
        }
        EXPECT_EQ(bench.InDimension(1), dtUSINT) << id;
    }
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(505), nullptr);
    // A reset with execution runs the block once, so the computed 0 replaces the TRUE left by the
    // reset. For 507 the result of 0 = 0 is again 1, so 505 and 511 are the cases that tell the
    // run from the plain reset.
    EXPECT_EQ(bench.Reset(true), 0u); // 0 < 0
    EXPECT_EQ(bench.Out(0), 0);
    ASSERT_NE(bench.Place(507), nullptr);
    EXPECT_EQ(bench.Reset(true), 0u);
    EXPECT_EQ(bench.Out(0), 1);
    ASSERT_NE(bench.Place(511), nullptr);
    EXPECT_EQ(bench.Reset(true), 0u); // INP and every Ik are zeros
    EXPECT_EQ(bench.Out(0), 0);
}

// The first step computes 1 > 0 against an unconnected second input and stores 1. With pin 0 TRUE,
// INP -1 would give 0 if the block still ran, so the remaining 1 proves that it was skipped.
TEST(FBDComparisonBlocks, ADisabledBlockKeepsItsOutput)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(503), nullptr);
    bench.In(1, dtINT, 1);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 1);
    bench.In(0, dtBOOL, 1);
    bench.In(1, dtINT, -1);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 1);
}

TEST(FBDComparisonBlocks, TheHiddenClassesKeepTheirStoredOutputs)
{
    for (Zm::uint32_t id : {512u, 513u}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr) << id;
        // The value 3 is written straight to the output and cannot come from a comparison, whose
        // results are 0 or 1. It must survive both a reset with execution and a step, so these
        // classes neither compute nor clear the pin.
        block->GetEntry(tdOUT, 0)->SetDoubleValueToEntryByDimension(3, dtUINT, false);
        EXPECT_EQ(bench.Reset(true), 0u);
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_EQ(bench.Out(0), 3) << id;
    }
    int error = 0;
    // Declared before the list, which is built on its address, so it is also destroyed after it.
    ZMEmbeddedFBDTestBench::Diagram diagram;
    CZMFBDsList list(&diagram);
    Zm::CZMFBDSettings r;
    r.class_id = 514; // listed in the catalogue, no class
    r.lib_name = "Embedded";
    // The error starts at 0, so the 1 read afterwards was set by this call. Callers have to expect
    // a null block together with it.
    EXPECT_EQ(list.CreateFBD(r, false, true, error), nullptr);
    EXPECT_EQ(error, 1);
}

} // namespace
