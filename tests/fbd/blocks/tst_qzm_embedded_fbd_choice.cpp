// The choice blocks: the number on INP rounded half away from zero, or the lowest set bit of
// INP's byte, picks an input whose value and dimension reach "SEL"; a failed choice sets "RES"
// and keeps "SEL", or passes "CLR" in the variants with reset.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// These two indexes hold for 601, 603 and 605, which have both outputs. The variants with reset,
// 602, 604 and 606, have no "RES", so their "SEL" is output 0 and their rows name no index.
constexpr int kRes = 0;
constexpr int kSel = 1;

// SEL2/RSEL2: IN0 INT 10, IN1 LREAL 20 (RSEL2: CLR REAL 30).
std::vector<ZMCalcIn> two(CZMDataDimension d, double inp)
{
    // Entry k of the list belongs to pin k + 1, after the enable pin. Each input has its own value
    // and dimension, so a row shows which input was passed and that its type came with it.
    return {{d, inp}, {dtINT, 10}, {dtLREAL, 20}, {dtREAL, 30}};
}
// SEL8 ... RBSEL: INk = k + 100 as DINT, IN7 as LREAL; CLR REAL 30.
std::vector<ZMCalcIn> eight(CZMDataDimension d, double inp)
{
    // INP is pin 1, IN0 to IN7 are pins 2 to 9 and CLR is pin 10. The offset of 100 keeps a passed
    // value from being mistaken for the index that chose it: choosing IN4 must give 104, not 4.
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
    // The bounds are the first and last class id of this family, so a newly offered block within
    // them needs a row in the table.
    ZMCalcExpectARowForEveryOfferedId(kCases, 601, 606);
}

// Reset gives "SEL" the larger of the two input dimensions, LREAL over BOOL, before anything is
// chosen. Each successful step then re-types it to the chosen input.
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
    // INP 2 is beyond IN1, so the step still returns 0 and reports the failure through "RES"
    // alone. "SEL" keeps both the value 7 and the dimension of the step before.
    bench.In(1, dtINT, 2);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(kRes), 1);
    EXPECT_EQ(bench.Out(kSel), 7);
    EXPECT_EQ(bench.OutDimension(kSel), dtLREAL);
}

// An unconnected INP is zero, which means opposite things to the two blocks: 601 takes it as the
// index of IN0 and succeeds, while 605 finds no set bit in it and raises "RES".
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

// A 64-bit whole number a double cannot hold (2^53 + 1, and the largest ULINT) reaches "SEL"
// whole, whether chosen by INP, by bit or as CLR.
TEST(FBDChoiceBlocks, A64BitWholeNumberIsPassedWhole)
{
    struct Row
    {
        Zm::uint32_t classId;
        double inp;
        int chosenPin;
        int sel;
    };
    // The chosen pin is the index plus 2, past the enable pin and INP: INP 5 on 603 is pin 7, and
    // 0x04 on 605 is bit 2, pin 4. Rows with a failing INP on a variant with reset name the CLR
    // pin, 4 for 602 and 10 for 604 and 606.
    const Row rows[] = {{601, 1, 3, kSel}, {602, 0, 2, 0},   {602, 5, 4, 0},
                        {603, 5, 7, kSel}, {604, -1, 10, 0}, {605, 0x04, 4, kSel},
                        {606, 0, 10, 0},   {606, 0x80, 9, 0}};
    // Kept as text because a double would already spoil them: 9007199254740993 rounds to ...992,
    // and the largest ULINT rounds up to 2^64, which does not fit its type.
    const std::pair<CZMDataDimension, const char*> wholes[] = {{dtLINT, "9007199254740993"},
                                                               {dtLINT, "-9007199254740993"},
                                                               {dtULINT, "18446744073709551615"}};
    for (const Row& row : rows)
        for (const auto& [dimension, text] : wholes) {
            SCOPED_TRACE(testing::Message() << row.classId << " " << text);
            ZMEmbeddedFBDTestBench bench;
            ASSERT_NE(bench.Place(row.classId), nullptr);
            // Gives the index of the last input: 3 for 601, 4 for 602 with its CLR, 9 for 603 and
            // 605, and 10 for 604 and 606.
            const int inputs =
                row.classId <= 602 ? 3 + (row.classId == 602) : 9 + (row.classId % 2 == 0);
            // The other inputs are zeros of the same dimension, so a wrong choice shows up as "0"
            // and not as a type mismatch.
            for (int i = 2; i <= inputs; ++i)
                bench.In(i, dimension, 0);
            CZMData whole(dimension, zmdtValue, 0);
            ASSERT_TRUE(whole.init_from_string(text, zmdtValue, dimension, zmdcDec));
            // The constant is set on the pin directly, because the bench's In takes the value as a
            // double and would round it.
            bench.Block()->GetEntry(tdIN, row.chosenPin)->SetConstant(whole, true);
            bench.In(1, row.classId >= 605 ? dtUSINT : dtLREAL, row.inp);
            bench.Reset();
            EXPECT_EQ(bench.Step(), 0u);
            EXPECT_EQ(bench.OutDimension(row.sel), dimension);
            const CZMData* sel = bench.Block()->GetEntry(tdOUT, row.sel)->Data();
            // Compared as decimal text for the same reason: reading the output as a double would
            // make neighbouring whole numbers look equal.
            EXPECT_EQ(sel->toDec(), text);
        }
}

} // namespace
