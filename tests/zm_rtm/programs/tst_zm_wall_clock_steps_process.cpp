// Real runtime stations whose wall clock alone is stepped as NTP steps it, by a minute or an hour
// either way (zm_stepped_wall_clock_test_support.h), or that are suspended for a while. What a
// station times must follow the time that passed, not the wall clock: the millisecond count an ST
// program reads (TICK), the event log's retries of a file it cannot write, the supervision of a
// Modbus TCP device and what the R5 server vouches for.

#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/zm_station_process_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <cmath>

namespace {

using T = ZMElementType;

constexpr long kTicksId = 1001;
constexpr long kLevelId = 1002;
constexpr int kRegister = 3;

class WallClockSteps : public zm_test::StationProcessTest
{
protected:
    WallClockSteps() : StationProcessTest("tst_zm_wall_clock_steps_process", Clock::Stepped) {}

    void SetUp() override
    {
        StationProcessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(library.Open()) << library.Error();
    }

    QProcess* Start(const QString& project)
    {
        return m_Stations.Start(m_Dir.filePath(QStringLiteral("home")), project,
                                m_Clock.Environment());
    }

    zm_test::R5ClientLibrary library;
};

// The station: its workstation serving "Ticks", which its ST program sets to TICK every cycle.
bool WriteTicksProject(const QString& path, quint16 port)
{
    QTemporaryDir folder;
    const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
        folder.path(), "PROGRAM P VAR_OUTPUT t : DINT; END_VAR t := TICK; END_PROGRAM\n", {});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.console.constData();
    zm_test::RuntimeProjectTree tree(4000);
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    ZMCoreVariableElement* ticks = zm_test::AddLintVariable(
        tree, workstation.channels, QStringLiteral("Ticks"), kTicksId, QStringLiteral("0"));
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
        tree.Add(tree.Add(workstation.arm, T::Programs), T::Program_ST, QStringLiteral("Ticks")));
    program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(compiled.code));
    auto* output = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
        tree.Add(program, T::Program_ST_Variable, QStringLiteral("t")));
    output->GetSettings().setVariableName(QStringLiteral("t"));
    output->GetSettings().setVariableText(QStringLiteral("t : DINT;"));
    output->GetSettings().setDirection(tdOUT);
    zm_test::LinkIn(ticks, output);
    return tree.Write(path, zm_test::kStationIdCount);
}

// A program that times with TICK (a pause, a pulse, a watchdog) counts the milliseconds that
// passed: a wall clock stepped forward neither makes them jump by the step, firing every such
// timer at once, nor one stepped back stops them for as long as the step.
TEST_F(WallClockSteps, AProgramsTickCountsTheTimeThatPassedWhenTheWallClockIsStepped)
{
    const quint16 port = zm_test::freePort();
    const QString project = m_Dir.filePath(QStringLiteral("station.rtm"));
    ASSERT_TRUE(WriteTicksProject(project, port));
    QProcess* station = Start(project);
    ASSERT_EQ(station->state(), QProcess::Running);
    zm_test::Observer observer(library, port, {kTicksId});
    ASSERT_TRUE(observer.valid());

    // The station's tick and the test's steady clock, read together: the first count the
    // station serves once it runs.
    QElapsedTimer steady;
    steady.start();
    const auto read = [&](double& ticks, qint64& at) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < zm_test::kR5StartWaitMs) {
            if (observer.readValue(kTicksId, &ticks) && ticks > 0.0) {
                at = steady.elapsed();
                return true;
            }
            QTest::qWait(20);
        }
        return false;
    };
    double before = 0.0;
    qint64 beforeAt = 0;
    struct Step
    {
        const char* what;
        long offsetSeconds; // from the machine's clock
    };
    const Step steps[] = {{"a minute forward", 60}, {"an hour forward", 3660},
                          {"an hour back", 60},     {"a minute back", 0},
                          {"an hour back", -3600},  {"an hour forward", 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(read(before, beforeAt)) << m_Stations.Output().toStdString();
        ASSERT_TRUE(m_Clock.Set(step.offsetSeconds));
        QTest::qWait(1500);
        double after = 0.0;
        qint64 afterAt = 0;
        ASSERT_TRUE(read(after, afterAt)) << m_Stations.Output().toStdString();
        // What the program counted between the two reads, beside what the test's steady clock
        // saw pass: a few of the station's cycles and the reads' round trips apart, on a loaded
        // machine more; a count that followed the wall clock's step would be a minute or an
        // hour apart, and half the smallest step tells the two.
        const double counted = after - before;
        const double passed = static_cast<double>(afterAt - beforeAt);
        EXPECT_LT(std::abs(counted - passed), 30000.0)
            << "counted " << counted << " ms of " << passed;
        RecordProperty(std::string("count_off_by_ms_") + std::to_string(&step - steps),
                       static_cast<int>(counted - passed));
    }
    EXPECT_EQ(station->state(), QProcess::Running) << m_Stations.Output().toStdString();
    m_Stations.EndAll();
}

// A station whose event log cannot be written tries the file again every second; a wall clock
// stepped back an hour meanwhile does not stop the tries for that hour: the records reach the
// file soon after it can take them.
TEST_F(WallClockSteps, AnEventLogThatFailsIsTriedAgainSoonAfterTheWallClockIsSteppedBack)
{
    const quint16 port = zm_test::freePort();
    const QString project = m_Dir.filePath(QStringLiteral("station.rtm"));
    const QString folder = m_Dir.filePath(QStringLiteral("later"));
    {
        zm_test::RuntimeProjectTree tree(4000);
        const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
        workstation.settings.setProtocolFileName(folder + QStringLiteral("/events"));
        zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Value"), kTicksId,
                                 QStringLiteral("1"));
        ASSERT_TRUE(tree.Write(project, zm_test::kStationIdCount));
    }
    QProcess* station = Start(project);
    ASSERT_EQ(station->state(), QProcess::Running);
    const QString failing = QStringLiteral("The event log cannot be written to");
    QElapsedTimer waited;
    waited.start();
    while (!m_Stations.Printed(QStringLiteral("home")).contains(failing) &&
           waited.elapsed() < zm_test::kR5StartWaitMs && station->state() == QProcess::Running)
        QTest::qWait(100);
    ASSERT_TRUE(m_Stations.Printed(QStringLiteral("home")).contains(failing))
        << m_Stations.Output().toStdString();

    ASSERT_TRUE(m_Clock.Set(-3600));
    // A try or two fall after the step, while the folder is still missing.
    QTest::qWait(2500);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/events.zmptk");
    waited.restart();
    while (!QFile::exists(file) && waited.elapsed() < 20000)
        QTest::qWait(100);
    EXPECT_TRUE(QFile::exists(file)) << m_Stations.Output().toStdString();
    EXPECT_EQ(station->state(), QProcess::Running);
    m_Stations.EndAll();
}

// A station suspended for a while (the machine asleep, the process stopped) did not ask its
// Modbus TCP device meanwhile: once it runs again it reads the device at once, with no record that
// the device gave no answer, and serves the new value within a few polls. Until then the value
// read before the pause is served as unreliable, never as current.
TEST_F(WallClockSteps, AStationSuspendedReadsItsDeviceAgainAtOnceWhenItRunsAgain)
{
    const quint16 port = zm_test::freePort();
    ZMModbusTestSlave device(0);
    device.setHolding(kRegister, 42);
    const QString project = m_Dir.filePath(QStringLiteral("station.rtm"));
    {
        zm_test::RuntimeProjectTree tree(4000);
        zm_test::AddStationWorkstation(tree, port);
        zm_test::AddModbusRegister(tree, tree.Add(nullptr, T::Sources_Destinations), device.port(),
                                   QStringLiteral("Level"), kLevelId, kRegister, 0);
        ASSERT_TRUE(tree.Write(project, zm_test::kStationIdCount));
    }
    QProcess* station = Start(project);
    ASSERT_EQ(station->state(), QProcess::Running);
    zm_test::Observer observer(library, port, {kLevelId});
    ASSERT_TRUE(observer.valid());
    double last = 0.0;
    ASSERT_TRUE(observer.waitFor(kLevelId, 42.0, &last, zm_test::kR5StartWaitMs))
        << last << "\n"
        << m_Stations.Output().toStdString();

    // Longer than the driver gives a device to answer before it drops the connection.
    ASSERT_EQ(::kill(static_cast<pid_t>(station->processId()), SIGSTOP), 0);
    device.setHolding(kRegister, 43);
    QTest::qWait(15000);
    ASSERT_EQ(::kill(static_cast<pid_t>(station->processId()), SIGCONT), 0);
    QElapsedTimer sinceResumed;
    sinceResumed.start();
    bool oldServedAsCurrent = false;
    bool newServed = false;
    while (sinceResumed.elapsed() < zm_test::Scaled(20000)) {
        double value = 0.0;
        const bool served = observer.readValue(kLevelId, &value);
        newServed = served && value == 43.0;
        if (newServed)
            break;
        oldServedAsCurrent = oldServedAsCurrent || (served && value == 42.0);
        QTest::qWait(20);
    }
    const qint64 newValueAfter = sinceResumed.elapsed();
    std::printf("the new value was served %lld ms after the station ran again\n",
                static_cast<long long>(newValueAfter));
    // The read the observer had under way when the station ran again was answered before the
    // station's first cycle: a value read 15 s before, never current.
    EXPECT_FALSE(oldServedAsCurrent);
    // The poll of 0.1 s, the value path's cycle of 50 ms and the observer's reads on an idle
    // machine: a figure for the benchmarks.
    EXPECT_TRUE(newServed) << m_Stations.Output().toStdString();
    RecordProperty("new_value_after_ms", static_cast<int>(newValueAfter));
    QTest::qWait(1000);
    EXPECT_EQ(zm_test::eventLogRecords(project).count(QStringLiteral("has no data")), 0)
        << m_Stations.Output().toStdString();
    m_Stations.EndAll();
}

} // namespace
