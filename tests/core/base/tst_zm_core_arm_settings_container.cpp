// The workstation settings container of the runtime: the pause before the next cycle and the
// cycle statistics, the settings copy that stays the project's, and the thread-error dialog.

#include "core/base/zm_core_arm_settings_container.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <thread>

namespace {

// Base fixture of the container and dialog tests. withPeriod has to be a test's first call of
// instance: the settings given when the container is made are the ones it keeps, so a later call
// with another period would change nothing.
class ArmSettingsContainerTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreArmSettingsContainer> m_singletons;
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
        // Units differ on purpose: the period is in milliseconds, the work and the measured pause
        // in nanoseconds, the expected results in microseconds.
        Zm::int64_t periodMs, workNs, realNs;
        ZMCycleTiming expected; // sleep, cycle, calculated, real (microseconds)
    };
    // The difference is taken in nanoseconds and only then cut to microseconds. For a period of 1
    // ms and 1999 ns of work, 1000000 - 1999 = 998001 ns gives 998; cutting the work to 1
    // microsecond first would give 999. With 1000001 ns the difference is -1 ns, which cuts to 0
    // and so misses the 50 microsecond floor, while a period of 0 with 1500 ns gives -1 and gets
    // it.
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
        // The work time differs in each row, so it is enough to name the failing one.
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
    // The 200 ms period less 250 ms of work is -50000 microseconds: the return value is the floor
    // of 50, while the calculated delta keeps the negative number. The getters below hold the
    // latest cycle's values, not sums.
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
    // The returned pointer is not needed; the call is made to create the container with 75 ms.
    withPeriod(75);
    ZMARMSettings seen;
    ZMCoreArmSettingsContainer::instance(ZMARMSettings(), nullptr)->GetSettings(seen);
    EXPECT_EQ(seen.RecalculationPeriod(), 75u);
    // 75 ms less 25 ms of work leaves 50000 microseconds, so the pause too is reckoned from the
    // kept period. After the release getInstance returns null and does not make a new container.
    EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance()->Recalc(25000000, 0), 50000);
    ZMCoreArmSettingsContainer::releaseInstance();
    EXPECT_FALSE(ZMCoreArmSettingsContainer::isInstance());
    EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance(), nullptr);
}

// --- The thread-error dialog: shown for an error reported again ten seconds after the first.

class FakeErrorDialog : public QObject
{
    Q_OBJECT

public:
    explicit FakeErrorDialog(std::function<void()> gone) : m_fGone(std::move(gone)) {}
    QString text;

public slots:
    // Tells the owner through the callback but does not delete the object, so a test can still
    // read closes afterwards.
    void close()
    {
        ++closes;
        m_fGone();
    }

public:
    int closes = 0;

private:
    std::function<void()> m_fGone;
};

class ThreadErrorDialogTest : public ArmSettingsContainerTest
{
protected:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so they must outlive it. It is made
        // once and shared by the later tests of the process.
        static int argc = 1;
        static char name[] = "tst_zm_core_arm_settings_container";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        ArmSettingsContainerTest::SetUp();
        // The clock and the factory capture this fixture, so TearDown has to take both away before
        // the fixture is destroyed. The clock reads m_iNow at each call, which lets a test move
        // time by assignment.
        ZMCoreArmSettingsContainer::SetClock([this] { return m_iNow; });
        ZMCoreArmSettingsContainer::SetErrorDialogFactory(
            [this](const QString& text, QWidget*, std::function<void()> gone) {
                auto* dialog = new FakeErrorDialog(std::move(gone));
                dialog->text = text;
                m_lShown << text;
                return dialog;
            });
    }
    void TearDown() override
    {
        ZMCoreArmSettingsContainer::SetClock({});
        ZMCoreArmSettingsContainer::SetErrorDialogFactory({});
        ArmSettingsContainerTest::TearDown();
        // No event loop runs here, so deletions put off with deleteLater happen only when their
        // events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Calls the slot directly in the test's thread, so its effect can be checked on the next line.
    // The time is set first because the slot reads the clock.
    void reportAt(Zm::int64_t ms, const QString& text)
    {
        m_iNow = ms;
        ZMCoreArmSettingsContainer::instance()->OnShowErrorMessage(text);
    }

    Zm::int64_t m_iNow = 1'000'000;
    QStringList m_lShown;
};

TEST_F(ThreadErrorDialogTest, OnlyAnErrorRepeatedTenSecondsLaterOpensOneDialog)
{
    reportAt(1'000'000, "first");
    reportAt(1'003'000, "three seconds later");
    EXPECT_TRUE(m_lShown.isEmpty());
    // Only 8 s after the second report but 11 s after the first: a report in between does not
    // restart the count.
    reportAt(1'011'000, "eleven seconds later");
    EXPECT_EQ(m_lShown, QStringList{"eleven seconds later"});
    reportAt(1'030'000, "while it is open");
    EXPECT_EQ(m_lShown.size(), 1);

    // Closed by the operator: the ten seconds count from its going.
    auto* dialog =
        qobject_cast<FakeErrorDialog*>(ZMCoreArmSettingsContainer::instance()->ErrorDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->close();
    EXPECT_EQ(ZMCoreArmSettingsContainer::instance()->ErrorDialog(), nullptr);
    // The dialog was closed with the clock at 1'030'000, so this is 5 s on and 1'041'000 is 11 s
    // on. The latter opens a dialog though only 6 s have passed since the report before it.
    reportAt(1'035'000, "five seconds after it went");
    EXPECT_EQ(m_lShown.size(), 1);
    reportAt(1'041'000, "eleven seconds after it went");
    EXPECT_EQ(m_lShown.size(), 2);
}

TEST_F(ThreadErrorDialogTest, CloseDialogsClosesTheOpenOneAndStartsAfresh)
{
    reportAt(1'000'000, "first");
    reportAt(1'020'000, "again");
    // A QPointer turns null when its object is deleted, which is what the check after the deferred
    // deletion relies on.
    QPointer<FakeErrorDialog> dialog =
        qobject_cast<FakeErrorDialog*>(ZMCoreArmSettingsContainer::instance()->ErrorDialog());
    ASSERT_NE(dialog, nullptr);
    ZMCoreArmSettingsContainer::instance()->CloseDialogs();
    EXPECT_EQ(dialog->closes, 1);
    EXPECT_EQ(ZMCoreArmSettingsContainer::instance()->ErrorDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "scheduled for deletion";

    // Already 20 s after CloseDialogs, yet nothing opens: unlike the operator's closing,
    // CloseDialogs forgets the earlier reports, so this one only starts a new count.
    reportAt(1'040'000, "a first report again");
    reportAt(1'045'000, "five seconds later");
    EXPECT_EQ(m_lShown.size(), 1);
}

TEST_F(ThreadErrorDialogTest, TheSignalReachesTheGuiThreadQueued)
{
    reportAt(1'000'000, "first");
    // Set directly, not through reportAt, which would run the slot in this thread. It is written
    // before the worker starts, so the two threads do not race for it.
    m_iNow = 1'020'000;
    std::thread worker(
        [] { emit ZMCoreArmSettingsContainer::instance()->onShowErrorMessage("from the cycle"); });
    worker.join();
    EXPECT_TRUE(m_lShown.isEmpty()) << "not before the GUI thread serves it";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_lShown, QStringList{"from the cycle"});
}

TEST_F(ThreadErrorDialogTest, WithoutAFactoryNothingShows)
{
    // Takes away the factory SetUp has set. Calling an empty std::function throws, so the
    // container must test it before use.
    ZMCoreArmSettingsContainer::SetErrorDialogFactory({});
    reportAt(1'000'000, "first");
    reportAt(1'020'000, "again");
    EXPECT_EQ(ZMCoreArmSettingsContainer::instance()->ErrorDialog(), nullptr);
}

} // namespace

#include "tst_zm_core_arm_settings_container.moc"
