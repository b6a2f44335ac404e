// The generator and time blocks: square wave, running one, sawtooth and random value step once
// per enabled cycle; the time and date blocks on an installed calendar clock.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"
#include "fbd/blocks/qzm_embedded_fbd_calc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The clock callback captures nothing, so the time it returns has to live outside the fixture. The
// value carries over from test to test, and a test that depends on it sets it before placing its
// block.
Zm::int64_t g_Seconds = 0;

// GoogleTest builds a new fixture for each test, so every test has its own bench. Blocks are
// placed in the test bodies, after SetUp, and so their first reset already reads the test clock.
class FBDGeneratorBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zm_fbd_calc::SetCalendarClock([] { return g_Seconds; });
    }
    // The clock is shared by the whole process, so it has to be taken out again before tests of
    // other fixtures run.
    void TearDown() override { zm_fbd_calc::SetCalendarClock(nullptr); }

    // The first output over n enabled cycles.
    std::vector<double> run(int n)
    {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(bench.Step(), 0u);
            out.push_back(bench.Out(0));
        }
        return out;
    }

    ZMEmbeddedFBDTestBench bench;
};

// The two disabled cycles repeat the last output, 1. The next enabled cycle gives 0, which shows
// that the phase did not advance meanwhile. A reset does restart it: the output drops to 0 and the
// first cycle gives 1.
TEST_F(FBDGeneratorBlocks, SquareWaveAlternatesAndADisabledOneHoldsItsPhase)
{
    ASSERT_NE(bench.Place(801), nullptr);
    EXPECT_EQ(run(3), (std::vector<double>{1, 0, 1}));
    bench.In(0, dtBOOL, 1);
    EXPECT_EQ(run(2), (std::vector<double>{1, 1}));
    bench.In(0, dtBOOL, 0);
    EXPECT_EQ(run(1), (std::vector<double>{0}));
    bench.Reset();
    EXPECT_EQ(bench.Out(0), 0);
    EXPECT_EQ(run(1), (std::vector<double>{1}));
}

TEST_F(FBDGeneratorBlocks, RunningOneByWidth)
{
    struct Case
    {
        double width;
        std::vector<double> out;
        CZMDataDimension dimension;
    };
    // A byte has nine states, not eight: after 128 comes one cycle of 0 before the 1 returns. The
    // 1-bit width likewise alternates between 1 and 0. Width 5 is not supported and works as a
    // byte.
    const std::vector<Case> cases = {
        {8, {1, 2, 4, 8, 16, 32, 64, 128, 0, 1}, dtUSINT},
        {5, {1, 2, 4, 8, 16, 32, 64, 128, 0, 1}, dtUSINT},
        {1, {1, 0, 1}, dtBIT},
        {16, {1, 2, 4}, dtUINT},
        {32, {1, 2, 4}, dtUDINT},
        {64, {1, 2, 4}, dtLINT},
    };
    for (const Case& c : cases) {
        ASSERT_NE(bench.Place(802), nullptr);
        bench.In(1, dtUSINT, c.width);
        // The output's dimension is chosen from the width at reset, so the constant has to be set
        // first.
        bench.Reset();
        EXPECT_EQ(bench.OutDimension(0), c.dimension) << c.width;
        EXPECT_EQ(run(int(c.out.size())), c.out) << c.width;
    }
    // The 1-bit and the 8-bit widths share one counter.
    ASSERT_NE(bench.Place(802), nullptr);
    bench.In(1, dtUSINT, 1);
    run(1);
    // With no reset in between, the byte continues where the 1-bit run stopped: the first cycle
    // gave 1, so the next two give 2 and 4.
    bench.In(1, dtUSINT, 8);
    EXPECT_EQ(run(2), (std::vector<double>{2, 4}));
}

// The output counts up to the limit inclusive and then returns to 0, a period of limit + 1 cycles:
// limit 3 gives 1, 2, 3, 0, 1. A limit of 0 holds the output at 0, and so does -1, because the
// 64-bit width is signed.
TEST_F(FBDGeneratorBlocks, SawtoothByLimitAndWidth)
{
    struct Case
    {
        double limit;
        CZMDataDimension limitDimension;
        double width;
        std::vector<double> out;
    };
    const std::vector<Case> cases = {
        {3, dtUSINT, 8, {1, 2, 3, 0, 1}}, {0, dtUSINT, 8, {0, 0}},    {1, dtUSINT, 1, {1, 0, 1}},
        {0, dtUSINT, 1, {0, 0}},          {2, dtUINT, 16, {1, 2, 0}}, {-1, dtLINT, 64, {0, 0}},
        {2, dtUDINT, 32, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(bench.Place(804), nullptr);
        bench.In(1, c.limitDimension, c.limit);
        bench.In(2, dtUSINT, c.width);
        bench.Reset();
        EXPECT_EQ(bench.OutDimension(0), dtUSINT) << c.width; // until the first cycle
        EXPECT_EQ(run(int(c.out.size())), c.out) << c.limit << " " << c.width;
    }
    ASSERT_NE(bench.Place(804), nullptr);
    EXPECT_EQ(bench.InDimension(1), dtUSINT);
    EXPECT_EQ(run(256).back(), 0); // 1 ... 255, 0 with the default limit 255
    // Unlike the running one, this block takes a new width without a reset: one cycle later the
    // output is a UINT.
    bench.In(2, dtUSINT, 16);
    run(1);
    EXPECT_EQ(bench.OutDimension(0), dtUINT);
}

TEST_F(FBDGeneratorBlocks, RandomValuesStayInTheUnitRangeAndAResetReseeds)
{
    // The clock is fixed before the block is placed and does not move afterwards, so the later
    // reset seeds the generator the same way and the first three values repeat.
    g_Seconds = 1000;
    ASSERT_NE(bench.Place(803), nullptr);
    const std::vector<double> first = run(50);
    for (double v : first) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
    bench.Reset();
    EXPECT_EQ(bench.Out(0), 0);
    EXPECT_EQ(run(3), std::vector<double>(first.begin(), first.begin() + 3));
}

TEST_F(FBDGeneratorBlocks, TimeAndDateInLocalTimeOrUtc)
{
    const char* saved = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer itself serves just to tell whether the variable was set at all.
    const std::string previous = saved ? saved : "";
    setenv("TZ", "XYZ-3", 1); // three hours east of Greenwich
    // Makes the C library take up the changed zone before the block asks for local time.
    tzset();
    g_Seconds = 1704067205; // 2024-01-01 00:00:05 UTC
    ASSERT_NE(bench.Place(806), nullptr);
    EXPECT_EQ(bench.Out(2), 3); // reset to the local time
    // SYS 0 selects UTC and 1 local time. At 00:00:05 UTC the outputs second, minute and hour read
    // 5, 0, 0, and local time changes the hour to 3.
    bench.In(1, dtUSINT, 0);
    run(1);
    EXPECT_EQ(bench.Out(0), 5);
    EXPECT_EQ(bench.Out(1), 0);
    EXPECT_EQ(bench.Out(2), 0);
    bench.In(1, dtUSINT, 1);
    run(1);
    EXPECT_EQ(bench.Out(2), 3);
    EXPECT_EQ(bench.OutDimension(2), dtUINT);

    // One hour earlier, the two zones lie on different days, months and years, so each of the
    // three date outputs tells local time from UTC.
    g_Seconds = 1704067205 - 3600; // 2023-12-31 23:00:05 UTC, 02:00 local on 1 January
    ASSERT_NE(bench.Place(807), nullptr);
    run(1);
    EXPECT_EQ(bench.Out(0), 1);
    EXPECT_EQ(bench.Out(1), 1);
    EXPECT_EQ(bench.Out(2), 2024);
    bench.In(1, dtUSINT, 0);
    run(1);
    EXPECT_EQ(bench.Out(0), 31);
    EXPECT_EQ(bench.Out(1), 12);
    EXPECT_EQ(bench.Out(2), 2023);
    // An unset variable and an empty one are different states, so an unset one is removed again
    // instead of being set to "".
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(FBDGeneratorBlocks, DateBlockStoredWithoutSysGetsItAsUtc)
{
    ASSERT_NE(bench.Place(807), nullptr);
    CZMFBD* block = bench.Block();
    CZMData sys;
    block->GetEntry(tdIN, 1)->GetSafeEntryData(sys);
    EXPECT_EQ(sys.to_double(), 1);
    // Removing the pin imitates a stored block that lacks SYS. Update then adds it with 0, UTC,
    // whereas a newly placed block starts with 1, local time, so the stored block does not shift
    // by the zone.
    block->DeleteFBDValueEntries(tdIN, 1, false);
    block->Update(*block);
    ASSERT_EQ(block->GetEntryInCount(), 2);
    EXPECT_EQ(block->GetEntryTitle(tdIN, 1, nullptr), "SYS");
    block->GetEntry(tdIN, 1)->GetSafeEntryData(sys);
    EXPECT_EQ(sys.to_double(), 0);
    // Update must be repeatable: once the pin exists, another call adds nothing.
    block->Update(*block);
    EXPECT_EQ(block->GetEntryInCount(), 2);

    // Two hours past midnight on 1 January locally is still 31 December 2023 in UTC.
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    setenv("TZ", "XYZ-3", 1);
    tzset();
    g_Seconds = 1704067205 - 3600;
    run(1);
    EXPECT_EQ(bench.Out(0), 31);
    EXPECT_EQ(bench.Out(2), 2023);
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The block can be placed and stepped without an error, but its UINT output stays 0.
TEST_F(FBDGeneratorBlocks, TheUnitOfSetProbabilityComputesNothing)
{
    CZMFBD* block = bench.Place(805);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFBDCaption(), "GP01");
    EXPECT_EQ(run(2), (std::vector<double>{0, 0}));
    EXPECT_EQ(bench.OutDimension(0), dtUINT);
}

} // namespace
