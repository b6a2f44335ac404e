// The runtime's stage cycle: the worker thread over an opened project, values moving from the
// system cycle counter through two variables cycle after cycle, which lists each stage walks and
// how drivers are numbered, and how a run ends: by stop (stage 11, stopped) or by a failing
// element or a project still held (error and stopped, no stage 11).

#include "tests/core/zm_runtime_cycle_test_support.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "zm_common/plugins/zm_driver_rw_interface.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using T = ZMElementType;

double number(ZMCoreBaseElement* element)
{
    CZMData value;
    dynamic_cast<IZMCoreDatableElement*>(element)->getData(value, true);
    return zm_values::ToNumber(value);
}

// Records what the cycle asks of it into a shared log; optionally stops the run or throws in
// its read stage.
struct StageLog
{
    std::mutex mutex;
    QStringList entries;
    void add(const QString& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries << entry;
    }
};

enum class ProbeAction
{
    None,
    StopOnRead,
    ThrowOnRead
};

template <class Base> class Probe : public Base
{
public:
    using Action = ProbeAction;
    Probe(T type, const char* name, StageLog& log, Action action = Action::None)
        : Base(nullptr, type, ZMIDCountContainer::instance()->GetID(), QString::fromLatin1(name)),
          m_Log(log), m_eAction(action)
    {
    }

protected:
    void OnThreadInit(ZMMainThread*, int count, int index) override { note("init", count, index); }
    void OnThreadStart(ZMMainThread*, int count, int index) override
    {
        note("start", count, index);
    }
    void OnThreadRead(ZMMainThread* thread) override
    {
        note("read", -1, -1);
        if (m_eAction == Action::StopOnRead && thread)
            thread->RequestStop();
        if (m_eAction == Action::ThrowOnRead)
            throw std::logic_error("The probe failed.");
    }
    void OnThreadWrite(ZMMainThread*) override { note("write", -1, -1); }
    void OnThreadStop(ZMMainThread*, int count, int index) override { note("stop", count, index); }

private:
    void note(const char* what, int count, int index)
    {
        QString entry = this->GetName() + QLatin1Char(' ') + QLatin1String(what);
        if (count != -1 || index != -1)
            entry += QStringLiteral(" %1/%2").arg(count).arg(index);
        m_Log.add(entry);
    }

    StageLog& m_Log;
    Action m_eAction;
};

using ProbeElement = Probe<ZMCoreBaseElement>;

// A driver to the stage walk: numbered among the drivers of its type and interpreter kind, with
// no library and no interpreter of its own (its stage handlers are the probe's).
class ProbeDriverBase : public ZMCoreDriverBaseElement
{
public:
    using ZMCoreDriverBaseElement::ZMCoreDriverBaseElement;
    ZMExternalDataSettings* GetExternalSettings() override { return nullptr; }
    QString GetLibraryName() const override { return QString(); }
    const ZMPluginFamily& GetPluginFamily() const override { return kZMRWDriverPlugin; }

protected:
    ZMDriverInterpreterKind OwnInterpreterKind() const override
    {
        return GetType() == T::Modbus_RTU ? ZMDriverInterpreterKind::ModbusRTU
                                          : ZMDriverInterpreterKind::ModbusTCP;
    }
};

QSharedPointer<ZMCoreBaseElement> probe(T type, const char* name, StageLog& log,
                                        ProbeAction action = ProbeAction::None)
{
    return QSharedPointer<ZMCoreBaseElement>(new ProbeElement(type, name, log, action));
}

QSharedPointer<ZMCoreBaseElement> probeDriver(T type, const char* name, StageLog& log)
{
    return QSharedPointer<ZMCoreBaseElement>(new Probe<ProbeDriverBase>(type, name, log));
}

class MainThreadTest : public ::testing::Test
{
protected:
    ZMRuntimeCycleHarness m_Harness;
};

TEST_F(MainThreadTest, BFollowsAWhichFollowsTheCycleCounterCycleAfterCycle)
{
    ZMCoreBaseElement* arm = m_Harness.AddWorkstation(20);
    auto* counter = dynamic_cast<ZMCoreSystemVariableSystemElement*>(
        m_Harness.Add(m_Harness.Add(arm, T::Diagnostics_And_Service), T::Sys_Var_System));
    counter->Parameter() = 2;
    ZMCoreBaseElement* channels = m_Harness.Add(arm, T::Channels);
    auto* a = dynamic_cast<ZMCoreVariableElement*>(m_Harness.Add(channels, T::Channel));
    auto* b = dynamic_cast<ZMCoreVariableElement*>(m_Harness.Add(channels, T::Channel));
    a->SetName(QStringLiteral("A"));
    b->SetName(QStringLiteral("B"));
    for (ZMCoreVariableElement* variable : {a, b})
        variable->GetSettings().setDimension(dtLINT);
    a->AddLink(counter->GetID(), ZMLinkType::property, tdIN, dtLINT, false, QString(), QString(),
               true);
    b->AddLink(a->GetID(), ZMLinkType::property, tdIN, dtLINT, false, QString(), QString(), true);
    ASSERT_TRUE(m_Harness.Open());

    ZMCore& core = m_Harness.Core();
    ZMCoreBaseElement* counterAtRun = core.GetSysVariables()->at(0).data();
    ZMCoreBaseElement* aAtRun = core.GetVariables()->at(0).data();
    ZMCoreBaseElement* bAtRun = core.GetVariables()->at(1).data();
    ASSERT_EQ(aAtRun->GetName(), QStringLiteral("A"));

    // At the end of every stage 10: the counter, A and B as that cycle left them.
    struct Seen
    {
        double counter, a, b;
        Zm::int64_t calculated;
    };
    std::mutex seenMutex;
    std::vector<Seen> seen;
    std::atomic<int> cycles{0};
    const auto observer = [&](ZMMainThreadStage stage, ZMMainThread*) {
        if (stage != ZMStageStatistics)
            return;
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.push_back({number(counterAtRun), number(aAtRun), number(bAtRun),
                        ZMCoreArmSettingsContainer::getInstance()->GetCalculatedDelta()});
        ++cycles;
    };
    const auto outcome = m_Harness.Run([&] { return cycles.load() >= 6; }, observer);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(outcome.stopped, 1);

    std::lock_guard<std::mutex> lock(seenMutex);
    ASSERT_GE(seen.size(), 6u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Stage 3 reads the variables before stage 10 counts the cycle: A carries the count of
        // the cycle before, and B, walked after A, the same number in the same stage.
        EXPECT_EQ(seen[i].counter, double(i + 1)) << i;
        EXPECT_EQ(seen[i].a, double(i)) << i;
        EXPECT_EQ(seen[i].b, seen[i].a) << i;
    }
    // The first cycle pauses the whole period, the next ones the period less the work before
    // (the exact figures on a stepped clock: TheStatisticsTellTheWorkBefore...).
    EXPECT_EQ(seen[0].calculated, 20'000);
    EXPECT_LE(seen[1].calculated, 20'000);
}

// The worker thread's clock, stepped by the test: a pause ends at once with the clock at its
// deadline and a stage's work moves the clock on, so the starts the thread chooses come out
// exact, however loaded the machine.
class SteppedCycleClock
{
public:
    // lateUs(pause), when given: how much later than its deadline the pause of that number
    // (counted from 0) ends, as on a machine that gives the station its processor late.
    explicit SteppedCycleClock(std::function<Zm::int64_t(int pause)> lateUs = {})
    {
        ZMMainThread::SetClock({[this] { return at(m_iNowUs.load()); },
                                [this, lateUs](ZMMainThread::TimePoint deadline) {
                                    const int pause = m_iPauses++;
                                    const Zm::int64_t us = usSinceZero(deadline);
                                    if (us > m_iNowUs.load())
                                        m_iNowUs = us;
                                    if (lateUs)
                                        m_iNowUs += lateUs(pause);
                                }});
    }
    ~SteppedCycleClock() { ZMMainThread::SetClock({}); }
    SteppedCycleClock(const SteppedCycleClock&) = delete;
    SteppedCycleClock& operator=(const SteppedCycleClock&) = delete;

    void Work(int ms) { m_iNowUs += Zm::int64_t(ms) * 1000; }
    Zm::int64_t NowUs() const { return m_iNowUs.load(); }

private:
    static ZMMainThread::TimePoint at(Zm::int64_t us)
    {
        return ZMMainThread::TimePoint(std::chrono::microseconds(us));
    }
    static Zm::int64_t usSinceZero(ZMMainThread::TimePoint point)
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(point - at(0)).count();
    }

    std::atomic<Zm::int64_t> m_iNowUs{0};
    std::atomic<int> m_iPauses{0};
};

// The start of each cycle of a run of a workstation of periodMs, in microseconds of the stepped
// clock, whose stage 2 works for workMs(cycle) milliseconds (cycle counted from 0), until count
// cycles have started.
std::vector<Zm::int64_t> cycleStartsUs(ZMRuntimeCycleHarness& harness, Zm::uint32_t periodMs,
                                       const std::function<int(int)>& workMs, int count)
{
    harness.AddWorkstation(periodMs);
    EXPECT_TRUE(harness.Open());
    SteppedCycleClock clock;
    std::mutex startsMutex;
    std::vector<Zm::int64_t> starts;
    const auto observer = [&](ZMMainThreadStage stage, ZMMainThread*) {
        if (stage != ZMStageDriversRead)
            return;
        std::lock_guard<std::mutex> lock(startsMutex);
        const int cycle = int(starts.size());
        starts.push_back(clock.NowUs());
        clock.Work(workMs(cycle));
    };
    const auto outcome = harness.Run(
        [&] {
            std::lock_guard<std::mutex> lock(startsMutex);
            return int(starts.size()) >= count;
        },
        observer);
    EXPECT_TRUE(outcome.finished);
    std::lock_guard<std::mutex> lock(startsMutex);
    starts.resize(std::min<std::size_t>(starts.size(), std::size_t(count)));
    return starts;
}

// Milliseconds of the stepped clock in its microseconds, with the shortest pause added
// pauses times.
constexpr Zm::int64_t ms(Zm::int64_t milliseconds, int pauses = 0)
{
    return milliseconds * 1000 + pauses * ZMCoreArmSettingsContainer::kMinimumSleep;
}

// How the cycles of a workstation follow each other: the pause after stage 10 is the period less
// the work of the cycle before, the first pause the whole period. Each case gives the work of
// stage 2 cycle by cycle (0 after the list) and the starts it makes, in microseconds.
TEST(MainThreadCyclesTest, EachPauseIsThePeriodLessTheWorkOfTheCycleBefore)
{
    struct Case
    {
        const char* name;
        Zm::uint32_t periodMs;
        std::vector<int> workMs;
        std::vector<Zm::int64_t> starts;
    };
    const std::vector<Case> cases{
        // 50 ms of work in the first and third cycle of 200 ms: 250 and 150 ms apart, then 200
        // again; starts on a grid of the period would be 200 ms apart throughout.
        {"uneven work",
         200,
         {50, 0, 50},
         {ms(0), ms(250), ms(400), ms(650), ms(800), ms(1000), ms(1200)}},
        // A cycle of 250 ms in a 100 ms period: the pause after it is the period less the work
        // before it, the next one the shortest, as the period less 250 ms is negative.
        {"a cycle past the period",
         100,
         {0, 0, 0, 250},
         {ms(0), ms(100), ms(200), ms(300), ms(650), ms(650, 1), ms(750, 1), ms(850, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZMRuntimeCycleHarness harness;
        const auto starts = cycleStartsUs(
            harness, c.periodMs,
            [&](int cycle) { return cycle < int(c.workMs.size()) ? c.workMs[cycle] : 0; },
            int(c.starts.size()));
        EXPECT_EQ(starts, c.starts);
    }
}

// What the system variables show of each cycle, as stage 10 leaves it: the work time of the cycle
// before, the pause computed for the cycle now ending (the period less that work time, before
// the shortest pause replaces a negative one) and the last pause as measured, all in
// microseconds of the thread's own clock. The cycles of a 100 ms period work 10 ms; the pause
// after the second ends 30 ms late (a station given its processor late) and the fifth cycle works
// 250 ms, which the sixth cycle's statistics tell.
TEST_F(MainThreadTest, TheStatisticsTellTheWorkBeforeThePauseComputedAndThePauseMeasured)
{
    m_Harness.AddWorkstation(100);
    ASSERT_TRUE(m_Harness.Open());
    SteppedCycleClock clock([](int pause) { return pause == 1 ? ms(30) : 0; });
    struct Seen
    {
        Zm::int64_t cycle, calculated, real;
    };
    std::mutex seenMutex;
    std::vector<Seen> seen;
    int started = 0;
    const auto observer = [&](ZMMainThreadStage stage, ZMMainThread*) {
        std::lock_guard<std::mutex> lock(seenMutex);
        if (stage == ZMStageDriversRead)
            clock.Work(started++ == 4 ? 250 : 10);
        if (stage != ZMStageStatistics)
            return;
        ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
        seen.push_back({container->GetStatisticCycle(), container->GetCalculatedDelta(),
                        container->GetRealDelta()});
    };
    const auto outcome = m_Harness.Run(
        [&] {
            std::lock_guard<std::mutex> lock(seenMutex);
            return seen.size() >= 8;
        },
        observer);
    ASSERT_TRUE(outcome.finished);
    std::lock_guard<std::mutex> lock(seenMutex);
    ASSERT_GE(seen.size(), 8u);
    seen.resize(8);
    const Zm::int64_t shortest = ZMCoreArmSettingsContainer::kMinimumSleep;
    const std::vector<Seen> expected{{0, ms(100), 0},
                                     {ms(10), ms(90), ms(100)},
                                     {ms(10), ms(90), ms(120)},
                                     {ms(10), ms(90), ms(90)},
                                     {ms(10), ms(90), ms(90)},
                                     {ms(250), -ms(150), ms(90)},
                                     {ms(10), ms(90), shortest},
                                     {ms(10), ms(90), ms(90)}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].cycle, expected[i].cycle) << "cycle " << i;
        EXPECT_EQ(seen[i].calculated, expected[i].calculated) << "cycle " << i;
        EXPECT_EQ(seen[i].real, expected[i].real) << "cycle " << i;
    }
}

// A hand-edited runtime project file with a period of 0 would turn the cycle as fast as the
// worker can, no pause between cycles, the station's processor taken whole: it runs at 1 ms, with
// a warning that names the field. A longer period than the editor offers (a slow
// process's 2 minutes, up to the field's 2^32 - 1 ms) is what the engineer stored and runs as such.
TEST(MainThreadPeriodTest, AStoredPeriodOfZeroRunsAtOneMillisecondAndALongOneAsStored)
{
    struct Case
    {
        Zm::uint32_t storedMs;
        Zm::int64_t usedMs;
        bool warned;
    };
    for (const Case c :
         {Case{0, 1, true}, Case{120000, 120000, false}, Case{4294967295u, 4294967295, false}}) {
        QStringList warnings;
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [&](ZMCoreMessageKind, const QString& text) { warnings << text; });
        ZMRuntimeCycleHarness harness;
        harness.AddWorkstation(c.storedMs);
        ASSERT_TRUE(harness.Open());
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        EXPECT_EQ(ZMCoreArmSettingsContainer::instance()->RecalculationPeriodMs(), c.usedMs);
        EXPECT_EQ(warnings.size(), c.warned ? 1 : 0) << warnings.join('\n').toStdString();
        if (!c.warned)
            continue;
        const QString warning = warnings.value(0);
        EXPECT_TRUE(warning.contains(QLatin1String("\"recalc_period\""))) << warning.toStdString();
        EXPECT_TRUE(warning.contains(QLatin1String("1 to 4294967295"))) << warning.toStdString();
        if (c.usedMs != 1)
            continue;
        // Each pause is the period less the work before: cycles of no work start 1 ms apart, where
        // a period of 0 would start them one right after the other.
        SteppedCycleClock clock;
        std::mutex startsMutex;
        std::vector<Zm::int64_t> starts;
        const auto outcome = harness.Run(
            [&] {
                std::lock_guard<std::mutex> lock(startsMutex);
                return starts.size() >= 4;
            },
            [&](ZMMainThreadStage stage, ZMMainThread*) {
                std::lock_guard<std::mutex> lock(startsMutex);
                if (stage == ZMStageDriversRead)
                    starts.push_back(clock.NowUs());
            });
        ASSERT_TRUE(outcome.finished);
        std::lock_guard<std::mutex> lock(startsMutex);
        starts.resize(std::min<std::size_t>(starts.size(), 4));
        EXPECT_EQ(starts, (std::vector<Zm::int64_t>{0, 1000, 2000, 3000}));
    }
}

TEST_F(MainThreadTest, AStopDuringStageFourSkipsTheRestOfTheCycleAndRunsStageEleven)
{
    m_Harness.AddWorkstation(200);
    ASSERT_TRUE(m_Harness.Open());
    StageLog log;
    m_Harness.Core().GetPrograms()->append(
        probe(T::Program_ST, "program", log, ProbeElement::Action::StopOnRead));
    m_Harness.Core().GetScreens()->append(probe(T::Screen, "screen", log));

    QStringList stages;
    std::mutex stagesMutex;
    const auto outcome = m_Harness.Run([] { return false; },
                                       [&](ZMMainThreadStage stage, ZMMainThread*) {
                                           std::lock_guard<std::mutex> lock(stagesMutex);
                                           stages << QString::number(int(stage));
                                       });
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(stages.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 11"));
    EXPECT_EQ(outcome.stopped, 1);
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(log.entries,
              (QStringList{QStringLiteral("screen init"), QStringLiteral("program init"),
                           QStringLiteral("screen start"), QStringLiteral("program start"),
                           QStringLiteral("program read"), QStringLiteral("screen stop"),
                           QStringLiteral("program stop")}));
}

// The longest period, a minute: longer than the harness waits for the run to end after the stop
// (20 s, then 5 s), so the run finishes only if the stop ended the pause; a stop that waited the
// pause out would also be terminated by the main window, without stage 11.
TEST_F(MainThreadTest, AStopDuringThePauseEndsItAtOnceAndRunsStageEleven)
{
    m_Harness.AddWorkstation(60000);
    ASSERT_TRUE(m_Harness.Open());
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> firstCycleEndMs{-1};
    QStringList stages;
    std::mutex stagesMutex;
    const auto outcome = m_Harness.Run(
        // The stop comes well into the pause after the first cycle.
        [&] { return firstCycleEndMs >= 0 && clock.elapsed() > firstCycleEndMs + 100; },
        [&](ZMMainThreadStage stage, ZMMainThread*) {
            std::lock_guard<std::mutex> lock(stagesMutex);
            stages << QString::number(int(stage));
            if (stage == ZMStageStatistics)
                firstCycleEndMs = clock.elapsed();
        });
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(stages.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 11"));
    EXPECT_EQ(outcome.stopped, 1);
    EXPECT_TRUE(outcome.errors.isEmpty());
}

// The stop comes right after start(), as a quick start and stop does, most often before the
// thread runs: the run goes through stage 11 at once instead of running on until terminated (a
// lost stop leaves the thread running past the harness's wait, and the run unfinished).
TEST_F(MainThreadTest, AStopAskedForRightAfterTheStartIsNotLost)
{
    m_Harness.AddWorkstation(200);
    ASSERT_TRUE(m_Harness.Open());
    QStringList stages;
    std::mutex stagesMutex;
    const auto outcome = m_Harness.Run([] { return true; },
                                       [&](ZMMainThreadStage stage, ZMMainThread*) {
                                           std::lock_guard<std::mutex> lock(stagesMutex);
                                           stages << QString::number(int(stage));
                                       });
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.stopped, 1);
    EXPECT_TRUE(stages.endsWith(QStringLiteral("11"))) << stages.join(' ').toStdString();
}

TEST_F(MainThreadTest, AnElementThatThrowsEndsTheRunWithErrorAndStoppedButNoStageEleven)
{
    m_Harness.AddWorkstation(200);
    ASSERT_TRUE(m_Harness.Open());
    StageLog log;
    m_Harness.Core().GetVariables()->append(
        probe(T::Channel, "variable", log, ProbeElement::Action::ThrowOnRead));

    QStringList stages;
    std::mutex stagesMutex;
    const auto outcome = m_Harness.Run([] { return false; },
                                       [&](ZMMainThreadStage stage, ZMMainThread*) {
                                           std::lock_guard<std::mutex> lock(stagesMutex);
                                           stages << QString::number(int(stage));
                                       });
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(stages.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3"));
    EXPECT_EQ(outcome.errors, QStringList{QStringLiteral(
                                  "The thread ended abnormally. Cancel. The probe failed.")});
    EXPECT_EQ(outcome.stopped, 1);
    // The project mutex went with the exception: the next run may take it.
    std::timed_mutex& mutex = m_Harness.Core().ProjectMutex();
    ASSERT_TRUE(mutex.try_lock());
    mutex.unlock();
}

TEST_F(MainThreadTest, EachStageWalksItsListsAndDriversOfOneKindAreNumbered)
{
    ZMCore& core = m_Harness.Core();
    StageLog log;
    core.GetScreens()->append(probe(T::Screen, "screen", log));
    core.GetVariables()->append(probe(T::Channel, "variable", log));
    core.GetSysVariables()->append(probe(T::Sys_Var_System, "system", log));
    core.GetPrograms()->append(probe(T::Program_ST, "program", log));
    core.GetDrivers()->append(probeDriver(T::Modbus, "tcp1", log));
    core.GetDrivers()->append(probeDriver(T::Modbus_RTU, "rtu", log));
    const auto second = probeDriver(T::Modbus, "tcp2", log);
    second->Add(probe(T::Modbus_Register, "tag", log));
    core.GetDrivers()->append(second);

    const auto stage = [&](ZMMainThreadStage number) {
        log.entries.clear();
        core.ExecuteThread(number, nullptr);
        return log.entries;
    };
    EXPECT_EQ(stage(ZMStageInit),
              (QStringList{"screen init", "variable init", "system init", "program init",
                           "tcp1 init 2/1", "rtu init 1/1", "tcp2 init 2/2", "tag init 2/2"}));
    EXPECT_EQ(stage(ZMStageDriversRead),
              (QStringList{"tcp1 read", "rtu read", "tcp2 read", "tag read"}));
    EXPECT_EQ(stage(ZMStageVariablesRead), QStringList{"variable read"});
    EXPECT_EQ(stage(ZMStageProgramsWrite), QStringList{"program write"});
    EXPECT_EQ(stage(ZMStageScreensRead), QStringList{"screen read"});
    // Stage 10 walks the system variables alone, read then write.
    EXPECT_EQ(stage(ZMStageStatistics), (QStringList{"system read", "system write"}));
    EXPECT_EQ(stage(ZMStageStop).last(), QStringLiteral("tag stop 2/2"));
}

TEST_F(MainThreadTest, AProjectStillHeldByAnEndedRunAbortsTheNextRunInsteadOfHanging)
{
    ZMCore& core = m_Harness.Core();
    // A run that was terminated inside a stage leaves the project mutex taken for ever.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread terminated([&] {
        core.ProjectMutex().lock();
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        core.ProjectMutex().unlock();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    ZMMainThread next;
    core.ExecuteThread(ZMStageInit, &next);
    EXPECT_TRUE(next.AbortRequested());
    release = true;
    terminated.join();
}

} // namespace
