// The workstation settings container of the runtime: the pause before the next cycle and the
// cycle statistics, and the settings copy that stays the project's.

#include "core/base/zm_core_arm_settings_container.h"

#include <gtest/gtest.h>

namespace {

class ArmSettingsContainerTest : public ::testing::Test
{
protected:
    void SetUp() override { ZMCoreArmSettingsContainer::releaseInstance(); }
    void TearDown() override { ZMCoreArmSettingsContainer::releaseInstance(); }
    static ZMCoreArmSettingsContainer* withPeriod(Zm::uint32_t periodMs)
    {
        ZMARMSettings settings;
        settings.setRecalculationPeriod(periodMs);
        return ZMCoreArmSettingsContainer::instance(settings, nullptr);
    }
};

TEST_F(ArmSettingsContainerTest, ThePauseIsThePeriodLessTheLastWorkTime)
{
    struct Case
    {
        Zm::int64_t periodMs, workNs, realNs;
        ZMCycleTiming expected; // sleep, cycle, calculated, real (microseconds)
    };
    const Case cases[] = {
        {200, 150000000, 0, {50000, 150000, 50000, 0}},
        // An overrun is recorded as it is, but the thread still pauses 50 microseconds.
        {200, 250000000, 0, {50, 250000, -50000, 0}},
        // The first cycle of a run pauses the whole period.
        {200, 0, 0, {200000, 0, 200000, 0}},
        // Whole microseconds, truncated toward zero, the measured pause too.
        {1, 1999, 49999, {998, 1, 998, 49}},
        // An overrun of less than a microsecond truncates to a pause of 0, which is not negative.
        {1, 1000001, 0, {0, 1000, 0, 0}},
        {0, 1500, 0, {50, 1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workNs);
        const ZMCycleTiming timing =
            ZMCoreArmSettingsContainer::ComputeCycleTiming(c.periodMs, c.workNs, c.realNs);
        EXPECT_EQ(timing.sleep, c.expected.sleep);
        EXPECT_EQ(timing.cycle, c.expected.cycle);
        EXPECT_EQ(timing.calculated, c.expected.calculated);
        EXPECT_EQ(timing.real, c.expected.real);
    }
}

TEST_F(ArmSettingsContainerTest, RecalcRecordsTheStatisticsAndInitStartsTheCountAgain)
{
    ZMCoreArmSettingsContainer* container = withPeriod(200);
    EXPECT_EQ(container->Recalc(0, 0), 200000);
    EXPECT_EQ(container->Recalc(250000000, 199990000), 50);
    EXPECT_EQ(container->GetCycleCount(), 2);
    EXPECT_EQ(container->GetStatisticCycle(), 250000);
    EXPECT_EQ(container->GetCalculatedDelta(), -50000);
    EXPECT_EQ(container->GetRealDelta(), 199990);

    container->Init();
    EXPECT_EQ(container->GetCycleCount(), 0);
    EXPECT_EQ(container->GetStatisticCycle(), 0);
    EXPECT_EQ(container->GetCalculatedDelta(), 0);
    EXPECT_EQ(container->GetRealDelta(), 199990); // the measured pause stays
    container->Recalc(150000000, 0);
    EXPECT_EQ(container->GetCycleCount(), 1);
    container->Finish();
}

TEST_F(ArmSettingsContainerTest, LaterCallersGetTheProjectsSettingsNotTheirDefaults)
{
    withPeriod(75);
    ZMARMSettings seen;
    ZMCoreArmSettingsContainer::instance(ZMARMSettings(), nullptr)->GetSettings(seen);
    EXPECT_EQ(seen.RecalculationPeriod(), 75u);
    EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance()->Recalc(25000000, 0), 50000);
    ZMCoreArmSettingsContainer::releaseInstance();
    EXPECT_FALSE(ZMCoreArmSettingsContainer::isInstance());
    EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance(), nullptr);
}

} // namespace
