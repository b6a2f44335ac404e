// The delay timers on an injected monotonic clock: turn-on and turn-off delays in milliseconds
// and seconds, cancellation, T read in every step, delays far beyond the 32-bit millisecond
// range, and the timer classes that only declare their pins.

#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include "tests/fbd/blocks/zm_embedded_fbd_test_bench.h"
#include "zm_common/process/zm_boot_clock.h"

namespace {

Zm::int64_t g_NowUsec = 0;

class EmbeddedFbdTimers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_NowUsec = 5'000'000'000'000; // far beyond 2^32 ms: stamps must not be cut to 32 bits
        zm_embedded_fbd::SetClock([] { return g_NowUsec; });
    }
    void TearDown() override
    {
        zm_embedded_fbd::SetClock(nullptr);
        ZMBootClock::SetReading(nullptr);
    }
};

// One step: advance the clock by ms, set INP and T, run; then OUTP and dT.
struct Tick
{
    Zm::int64_t advanceMs;
    bool inp;
    double t;
    double outp, dt;
};

void run(Zm::uint32_t classId, const std::vector<Tick>& ticks)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(classId), nullptr);
    int n = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE("class " + std::to_string(classId) + " step " + std::to_string(++n));
        g_NowUsec += t.advanceMs * 1000;
        bench.In(1, dtBOOL, t.inp);
        bench.In(2, dtUDINT, t.t);
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_EQ(bench.Out(0), t.outp);
        EXPECT_EQ(bench.Out(1), t.dt);
    }
}

TEST_F(EmbeddedFbdTimers, TurnOnDelayInMilliseconds)
{
    // On for more than T: OUTP goes on and stays while INP stays, off when INP goes.
    run(709, {{0, false, 1000, 0, 0},
              {0, true, 1000, 0, 0},
              {400, true, 1000, 0, 400},
              {600, true, 1000, 0, 1000},
              {1, true, 1000, 1, 0},
              {5000, true, 1000, 1, 0},
              {1, false, 1000, 0, 0}});
    // Off again before T: never on.
    run(709, {{0, true, 1000, 0, 0},
              {600, true, 1000, 0, 600},
              {1, false, 1000, 0, 0},
              {2000, false, 1000, 0, 0}});
    // T = 0 ends at the first step at least 1 ms after the start.
    run(709, {{0, true, 0, 0, 0}, {0, true, 0, 0, 0}, {1, true, 0, 1, 0}});
    // T is read in every step, measured from the start the delay has.
    run(709, {{0, true, 5000, 0, 0}, {300, true, 5000, 0, 300}, {1, true, 200, 1, 0}});
    // The largest T never ends within any run the test can make.
    run(709, {{0, true, 4294967295.0, 0, 0}, {4294967295, true, 4294967295.0, 0, 4294967295.0}});
}

TEST_F(EmbeddedFbdTimers, TurnOffDelayInMilliseconds)
{
    run(710, {{0, false, 500, 0, 0},
              {0, true, 500, 1, 0},
              {10, false, 500, 1, 0},
              {300, false, 500, 1, 300},
              {201, false, 500, 0, 0},
              {1, false, 500, 0, 0}});
    // Back on within T: OUTP stays on and dT returns to 0.
    run(710, {{0, true, 500, 1, 0},
              {0, false, 500, 1, 0},
              {100, false, 500, 1, 100},
              {1, true, 500, 1, 0},
              {1000, true, 500, 1, 0}});
}

TEST_F(EmbeddedFbdTimers, DelaysInSecondsCountWholeSecondsWithoutWrapping)
{
    run(714, {{0, true, 2, 0, 0}, {999, true, 2, 0, 0}, {1001, true, 2, 0, 2}, {1, true, 2, 1, 0}});
    // 5,000,000 s is beyond 2^32 ms: the delay runs its full length instead of a wrapped one.
    run(714, {{0, true, 5000000, 0, 0},
              {705032704, true, 5000000, 0, 705032},
              {4294967295 - 705032704, true, 5000000, 0, 4294967},
              {700000000, true, 5000000, 0, 4994967},
              {5100000, true, 5000000, 1, 0}});
    run(715, {{0, true, 1, 1, 0}, {0, false, 1, 1, 0}, {1500, false, 1, 0, 0}});
}

// With no clock of their own the blocks count on ZMBootClock, which counts the time the machine
// slept: a delay under way when it was suspended has run for the sleep too when it wakes (the
// monotonic clock did not move meanwhile), so an hour's sleep ends a delay of ten seconds at the
// first step after the wake, on and off alike.
TEST_F(EmbeddedFbdTimers, ADelayCountsTheTimeTheMachineSlept)
{
    zm_embedded_fbd::SetClock(nullptr);
    ZMBootClock::SetReading([] { return g_NowUsec * 1000; });
    constexpr Zm::int64_t kSleptMs = 3600 * 1000;
    run(709, {{0, true, 10000, 0, 0}, {400, true, 10000, 0, 400}, {kSleptMs, true, 10000, 1, 0}});
    run(710, {{0, true, 10000, 1, 0}, {0, false, 10000, 1, 0}, {kSleptMs, false, 10000, 0, 0}});
    run(714, {{0, true, 10, 0, 0}, {kSleptMs, true, 10, 1, 0}});
}

TEST_F(EmbeddedFbdTimers, PinsAndCaptions)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(714);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFBDCaption(), "tOn_sec");
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(714).caption, "tOn sec");
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(715).caption, "tOff sec");
    EXPECT_EQ(CZMFBDsList::GetFBDComment(714).rfind("Functional block \"tOn_sec\".\n", 0), 0u);
    EXPECT_EQ(bench.OutDimension(1), dtUDINT);
}

TEST_F(EmbeddedFbdTimers, PinOnlyTimersLeaveTheirPinsAlone)
{
    struct Case
    {
        Zm::uint32_t id;
        const char* caption;
        long inputs, outputs;
    };
    for (const Case& c :
         {Case{711, "TON", 3, 2}, Case{712, "TOF", 3, 2}, Case{713, "nWRK", 5, 3}}) {
        SCOPED_TRACE(c.caption);
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(c.id);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetFBDCaption(), c.caption);
        EXPECT_EQ(block->GetEntryInCount(), c.inputs);
        EXPECT_EQ(block->GetEntryOutCount(), c.outputs);
        EXPECT_EQ(bench.OutDimension(0), dtUINT) << "the dimension the pin was made with";
        bench.In(1, dtLREAL, 3);
        EXPECT_EQ(bench.Reset(true), 0u);
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_EQ(bench.Out(0), 0.0);
        EXPECT_EQ(CZMFBDsList::GetFBDComment(c.id), "");
    }
}

} // namespace

namespace {

// Executions at the given clock steps (ms after the previous one); the outputs after the last.
struct Period
{
    std::string what;
    std::vector<Zm::int64_t> steps;
    double period, perTick, ticksPerSecond;
};

TEST_F(EmbeddedFbdTimers, CallPeriodBlocksAverageTheIntervalsOfTheirLastHundredExecutions)
{
    const std::vector<Period> cases = {
        {"one execution", {0}, 0, 0, 0},
        {"two 100 ms apart", {0, 100}, 100, 100, 10},
        {"two 5 ms apart", {0, 5}, 5, 5, 200},
        {"within one millisecond", {0, 0}, 0, 0, 0},
        {"2.5 ms mean rounds up", {0, 2, 3}, 3, 2.5, 400},
        {"steady 40 ms", std::vector<Zm::int64_t>(150, 40), 40, 40, 25},
        // The oldest stamps leave: only the last 100 (99 intervals of 10 ms) count.
        {"old slow steps forgotten",
         [] {
             std::vector<Zm::int64_t> s(20, 1000);
             s.insert(s.end(), 100, 10);
             return s;
         }(),
         10, 10, 100},
    };
    for (const Period& c : cases) {
        SCOPED_TRACE(c.what);
        ZMEmbeddedFBDTestBench period, ticks;
        ASSERT_NE(period.Place(808), nullptr);
        ASSERT_NE(ticks.Place(809), nullptr);
        for (Zm::int64_t ms : c.steps) {
            g_NowUsec += ms * 1000;
            EXPECT_EQ(period.Step(), 0u);
            EXPECT_EQ(ticks.Step(), 0u);
        }
        EXPECT_EQ(period.Out(0), c.period);
        EXPECT_EQ(period.OutDimension(0), dtUDINT);
        EXPECT_DOUBLE_EQ(ticks.Out(0), c.perTick);
        EXPECT_DOUBLE_EQ(ticks.Out(1), c.ticksPerSecond);
    }
}

TEST_F(EmbeddedFbdTimers, CallPeriodBlocksStartAfreshAfterAResetAndSkipDisabledSteps)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(809);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFBDCaption(), "TperS");
    bench.Step();
    g_NowUsec += 50'000;
    bench.Step();
    EXPECT_EQ(bench.Out(0), 50.0);
    bench.In(0, dtBOOL, 1);
    g_NowUsec += 1000'000;
    bench.Step();
    EXPECT_EQ(bench.Out(0), 50.0) << "a disabled step keeps the outputs";
    bench.In(0, dtBOOL, 0);
    EXPECT_EQ(bench.Reset(true), 0u);
    EXPECT_EQ(bench.Out(0), 0.0) << "the reset does not execute";
    bench.Step();
    EXPECT_EQ(bench.Out(0), 0.0) << "one stamp after the reset";
}

} // namespace
