// The trend chart's time window as arithmetic: ranges of every unit (also beyond 24 days),
// the placing over a time, following in whole divisions, the scroll buttons, and settings that
// give no usable division.

#include "chart/zm_chart_time_window.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMinute = 60000;
constexpr qint64 kDay = 86400000;
// 19.12.2026 09:00:00 UTC.
constexpr qint64 kNow = 1797670800000;

TEST(ChartTimeWindow, RangesOfEveryUnitInMilliseconds)
{
    const struct
    {
        int range;
        int units;
        qint64 expected;
    } cases[] = {
        {60, 0, 60000},       {60, 1, 60 * kMinute}, {5, 2, 5 * 3600000}, {30, 3, 30 * kDay},
        {400, 3, 400 * kDay}, {0, 0, 1000},          {-5, 1, kMinute},    {2, 9, 2 * kMinute},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZMChartTimeWindow::RangeMs(c.range, c.units), c.expected)
            << c.range << " in unit " << c.units;
}

TEST(ChartTimeWindow, AWindowStartsAtAMultipleOfHalfItsRange)
{
    const struct
    {
        int range;
        int units;
        qint64 now;
        qint64 start;
    } cases[] = {
        {60, 0, kNow + 29999, kNow},
        {60, 0, kNow + 30000, kNow + 30000},
        {1, 1, kNow + 59999, kNow + 30000},
        {30, 3, kNow, 1797552000000},
        {60, 0, -1, -30000},
    };
    for (const auto& c : cases) {
        const ZMChartTimeWindow window(c.range, c.units, 6, c.now);
        EXPECT_EQ(window.Start(), c.start) << c.now;
        EXPECT_EQ(window.End() - window.Start(), ZMChartTimeWindow::RangeMs(c.range, c.units));
        EXPECT_TRUE(window.Following());
    }
}

TEST(ChartTimeWindow, FollowingMovesTheEndInWholeDivisionsToTheNewestPoint)
{
    const struct
    {
        const char* name;
        qint64 pastEnd;
        qint64 moved;
    } cases[] = {
        {"not past the end", 0, 0},
        {"a millisecond past", 1, 10000},
        {"exactly one division", 10000, 10000},
        {"just over one division", 10001, 20000},
        {"a year past", 365 * kDay, 365 * kDay},
    };
    for (const auto& c : cases) {
        ZMChartTimeWindow window(60, 0, 6, kNow);
        const qint64 end = window.End();
        EXPECT_EQ(window.Follow(end + c.pastEnd), c.moved != 0) << c.name;
        EXPECT_EQ(window.End() - end, c.moved) << c.name;
    }
}

TEST(ChartTimeWindow, ScrollingBackStopsFollowingAndAheadResumesItPastNow)
{
    ZMChartTimeWindow window(60, 0, 6, kNow);
    const qint64 end = window.End();
    window.PageBack();
    EXPECT_EQ(window.End(), end - 60000);
    EXPECT_FALSE(window.Following());
    EXPECT_FALSE(window.Follow(end + 5000));
    EXPECT_EQ(window.End(), end - 60000);
    window.DivisionBack();
    EXPECT_EQ(window.End(), end - 70000);

    const qint64 now = end - 45000;
    window.DivisionAhead(now);
    EXPECT_EQ(window.End(), end - 60000);
    EXPECT_FALSE(window.Following());
    window.PageAhead(now);
    EXPECT_EQ(window.End(), end - 40000);
    EXPECT_TRUE(window.Following());
    // While following the buttons ahead do nothing.
    window.PageAhead(now);
    EXPECT_EQ(window.End(), end - 40000);

    window.BackToBeginning(kNow - kDay);
    EXPECT_FALSE(window.Following());
    EXPECT_EQ(window.Start(), kNow - kDay);
    window.ByTheEnd(kNow + 45000);
    EXPECT_TRUE(window.Following());
    EXPECT_EQ(window.Start(), kNow + 30000);
    // From there following moves on from what is shown.
    EXPECT_TRUE(window.Follow(window.End() + 1));
    EXPECT_EQ(window.Start(), kNow + 40000);
}

// While following, the window is at the end already: "By the end" leaves it where following
// has moved it rather than placing it anew over half ranges.
TEST(ChartTimeWindow, ByTheEndDoesNothingWhileFollowing)
{
    ZMChartTimeWindow window(60, 0, 6, kNow);
    ASSERT_TRUE(window.Follow(window.End() + 1));
    const qint64 end = window.End();
    window.ByTheEnd(end - 1);
    EXPECT_EQ(window.End(), end);
    EXPECT_TRUE(window.Following());
}

// "Page ahead" takes at most as many divisions as the axis has, also where they do not fill the
// range exactly (a second in 300 divisions of 3 ms: 900 ms, not 999).
TEST(ChartTimeWindow, APageAheadIsAsManyDivisionsAsTheSplitting)
{
    ZMChartTimeWindow window(1, 0, 300, kNow);
    ASSERT_EQ(window.Division(), 3);
    window.PageBack();
    window.PageBack();
    const qint64 end = window.End();
    window.PageAhead(kNow + kDay);
    EXPECT_EQ(window.End(), end + 900);
    EXPECT_FALSE(window.Following());
}

TEST(ChartTimeWindow, SettingsWithoutAUsableDivisionStepByWholeRanges)
{
    const struct
    {
        const char* name;
        int range;
        int units;
        int splitting;
        bool pagesAhead; // a page is the splitting's divisions: none without one
    } cases[] = {
        {"no splitting", 60, 0, 0, false},
        {"negative splitting", 60, 0, -3, false},
        {"more divisions than milliseconds", 1, 0, 5000, true},
    };
    for (const auto& c : cases) {
        ZMChartTimeWindow window(c.range, c.units, c.splitting, kNow);
        EXPECT_EQ(window.Division(), window.Range()) << c.name;
        const qint64 end = window.End();
        EXPECT_TRUE(window.Follow(end + 10 * window.Range())) << c.name;
        EXPECT_EQ(window.End(), end + 10 * window.Range()) << c.name;
        window.PageBack();
        const qint64 back = window.End();
        window.PageAhead(kNow - kDay);
        EXPECT_EQ(window.Following(), c.pagesAhead) << c.name;
        EXPECT_EQ(window.End(), c.pagesAhead ? back + window.Range() : back) << c.name;
        window.DivisionAhead(kNow - kDay);
        EXPECT_TRUE(window.Following()) << c.name;
    }
}

} // namespace
