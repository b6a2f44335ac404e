// A failed assertion the runtime survives (the release build's Throw mode, set here by hand so
// that any build runs it): in a worker stage and in a GUI event handler or timer slot the one
// call is skipped, the failure goes once per place to the event log and to the crash folder, and
// the next cycle or event runs. In Abort mode the same failure still ends the process.

#include "zm_rtm/zm_rtm_application.h"

#include "core/base/zm_core_categories_container.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "zm_common/process/zm_assert.h"
#include "kit/zm_crash_trace.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

const QEvent::Type kProbeEvent = QEvent::Type(QEvent::User + 7);

QApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_rtm_application";
    static char* argv[] = {name, nullptr};
    static auto* instance = new ZMRuntimeApplication(argc, argv);
    return *instance;
}

// An element of the cycle whose read stage breaks an invariant when it is broken; everything
// after the assertion counts as done.
class StageProbe : public ZMCoreBaseElement
{
public:
    StageProbe(const char* name, bool broken)
        : ZMCoreBaseElement(nullptr, ZMElementType::Channel,
                            ZMIDCountContainer::instance()->GetID(), QString::fromLatin1(name)),
          m_bBroken(broken)
    {
    }
    std::atomic<int> readsBegun{0};
    std::atomic<int> readsDone{0};
    std::atomic<int> writes{0};

protected:
    void OnThreadRead(ZMMainThread*) override
    {
        ++readsBegun;
        ZM_ASSERT(!m_bBroken);
        ++readsDone;
    }
    void OnThreadWrite(ZMMainThread*) override { ++writes; }

private:
    const bool m_bBroken;
};

// Its first probe event breaks an invariant, the others do not.
class EventProbe : public QObject
{
public:
    int begun = 0;
    int done = 0;
    bool event(QEvent* event) override
    {
        if (event->type() != kProbeEvent)
            return QObject::event(event);
        ++begun;
        ZM_ASSERT(begun != 1);
        ++done;
        return true;
    }
};

class SurvivedAssertionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        Zm::ForgetAssertionPlaces();
        Zm::SetAssertionMode(Zm::AssertionMode::Throw);
        zm_rtm::InstallAssertionReporting();
        m_pTrace = std::make_unique<BackTrace>(m_ProgramDir.path().toStdString(), nullptr, "rtm");
    }
    void TearDown() override
    {
        m_pTrace.reset();
        ZMCoreProgramFiles::Reset();
        Zm::SetAssertionMode(Zm::AssertionMode::Abort);
        Zm::SetAssertionReporter({});
        Zm::ForgetAssertionPlaces();
    }

    // The event log of a project in the program folder, as the main window opens it; the
    // workstation container is the open project's or arm.
    void openEventLog()
    {
        if (!ZMCoreArmSettingsContainer::getInstance())
            ZMCoreArmSettingsContainer::instance(m_Arm);
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        zm_rtm::Settings::instance()->SetCurrentProjectFileName(
            m_ProgramDir.filePath(QStringLiteral("plant.rtm")));
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
        ZMCoreCategoriesContainer::instance();
        zm_rtm::InstallEventLog();
        ZMProtocolSystem::instance();
    }
    static void closeEventLog()
    {
        ZMProtocolSystem::releaseInstance();
        ZMCoreCategoriesContainer::releaseInstance();
        zm_rtm::Settings::releaseInstance();
        zm_rtm::ResetDriverServices();
    }
    // "category|message" of the event-log records about assertions.
    static QStringList assertionRecords()
    {
        QStringList found;
        for (const auto& record : ZMProtocolSystem::instance()->GetListSnapshot().records)
            if (record.getMessage().startsWith(QStringLiteral("ASSERT failure")))
                found << record.getCategory() + QLatin1Char('|') + record.getMessage();
        return found;
    }
    // The first lines of the reports in the crash folder's assertion files.
    QStringList crashFolderReports() const
    {
        QStringList firstLines;
        const QDir folder(m_ProgramDir.filePath(QStringLiteral("LOG")));
        for (const QString& name : folder.entryList({QStringLiteral("*_assert_*.log")})) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
                if (line.startsWith(QStringLiteral("ASSERT failure")))
                    firstLines << line;
        }
        return firstLines;
    }

    QTemporaryDir m_ProgramDir;
    ZMARMSettings m_Arm;
    std::unique_ptr<BackTrace> m_pTrace;
};

TEST_F(SurvivedAssertionTest, AWorkerStageThatFailsIsSkippedForThatElementAndTheCycleGoesOn)
{
    ZMRuntimeCycleHarness harness;
    harness.AddWorkstation(10);
    ASSERT_TRUE(harness.Open());
    openEventLog();
    const auto closeLog = qScopeGuard([] { closeEventLog(); });
    auto* first = new StageProbe("Broken1", true);
    auto* second = new StageProbe("Broken2", true);
    auto* healthy = new StageProbe("Healthy", false);
    for (StageProbe* probe : {first, second, healthy})
        harness.Core().GetVariables()->append(QSharedPointer<ZMCoreBaseElement>(probe));

    const auto outcome = harness.Run([&] { return healthy->readsDone.load() >= 5; });
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join(' ').toStdString();
    EXPECT_EQ(outcome.stopped, 1);
    // The broken reads were entered every cycle and left at the assertion; the write stage of
    // the same elements and the next element's read ran in every cycle.
    EXPECT_GE(healthy->readsDone.load(), 5);
    for (StageProbe* broken : {first, second}) {
        EXPECT_GE(broken->readsBegun.load(), 5);
        EXPECT_EQ(broken->readsDone.load(), 0);
        EXPECT_GE(broken->writes.load(), 4);
    }
    // Both elements failed at one place: one record, naming the first that met it.
    const QStringList records = assertionRecords();
    ASSERT_EQ(records.size(), 1) << records.join('\n').toStdString();
    EXPECT_TRUE(
        records[0].startsWith(QStringLiteral("system|ASSERT failure: \"!m_bBroken\" in file ")))
        << records[0].toStdString();
    EXPECT_TRUE(records[0].endsWith(QStringLiteral(". Skipped: stage 3 of \"Broken1\".")))
        << records[0].toStdString();
    const QStringList reports = crashFolderReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(records[0].contains(reports[0])) << reports[0].toStdString();
}

TEST_F(SurvivedAssertionTest, AnEventHandlerOrTimerSlotThatFailsLosesThatCallAndTheNextOneRuns)
{
    openEventLog();
    const auto closeLog = qScopeGuard([] { closeEventLog(); });
    EventProbe probe;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&probe, new QEvent(kProbeEvent));
    QCoreApplication::sendPostedEvents(&probe, kProbeEvent);
    EXPECT_EQ(probe.begun, 3);
    EXPECT_EQ(probe.done, 2);

    // A timer's slot goes through the same dispatch: its first timeout fails, the next come.
    QTimer timer;
    int timeouts = 0;
    int slotsDone = 0;
    QObject::connect(&timer, &QTimer::timeout, &probe, [&] {
        ++timeouts;
        ZM_ASSERT(timeouts > 1);
        ++slotsDone;
    });
    timer.start(1);
    QElapsedTimer clock;
    clock.start();
    while (slotsDone < 3 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(slotsDone, 3);
    EXPECT_EQ(timeouts, 4);

    const QStringList records = assertionRecords();
    ASSERT_EQ(records.size(), 2) << records.join('\n').toStdString();
    EXPECT_TRUE(records[0].contains(QStringLiteral("\"begun != 1\"")));
    EXPECT_TRUE(
        records[0].endsWith(QStringLiteral(" Skipped: event %1 to QObject.").arg(int(kProbeEvent))))
        << records[0].toStdString();
    EXPECT_TRUE(records[1].contains(QStringLiteral("\"timeouts > 1\"")));
    EXPECT_TRUE(records[1].endsWith(
        QStringLiteral(" Skipped: event %1 to QTimer.").arg(int(QEvent::Timer))))
        << records[1].toStdString();
    EXPECT_EQ(crashFolderReports().size(), 2);
}

TEST(SurvivedAssertionDeathTest, InAbortModeAFailedAssertionInAnEventHandlerStillAborts)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            application();
            Zm::SetAssertionMode(Zm::AssertionMode::Abort);
            EventProbe probe;
            QCoreApplication::postEvent(&probe, new QEvent(kProbeEvent));
            QCoreApplication::sendPostedEvents(&probe, kProbeEvent);
        },
        "ASSERT failure: \"begun != 1\"");
}

} // namespace
