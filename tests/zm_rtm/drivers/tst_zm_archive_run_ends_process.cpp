// The real runtime archiving a Modbus level into a PostgreSQL server of the test's own, ended by
// the system (SIGTERM) or killed (SIGKILL), then started again after the device's level changed.
// The table read back holds, between the last level of the first run and the first of the next,
// a row without a number: stamped at the end by the stopping run itself, or, after a kill, by
// the run's watch while the station is down (else by the next start), at the last moment the
// killed run is known to have run. A trend that holds a row until the next one so draws nothing
// through the time the station was down, nor through a time it did not run (stopped, as a frozen
// virtual machine or a machine asleep stops it).

#include "core/base/zm_core_value_archive.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <iterator>
#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;
const int kBoundMs = zm_test::Scaled(60000);

// One row of the level: its time (ms since the epoch) and its value, or none.
struct Row
{
    qint64 ms = 0;
    bool lost = false;
    int value = 0;
};

std::string describe(const std::vector<Row>& rows)
{
    std::string text;
    for (const Row& row : rows)
        text +=
            std::to_string(row.ms) + (row.lost ? " none" : " " + std::to_string(row.value)) + "; ";
    return text;
}

// The stations share the test's IPC namespace: each run is the one before started again.
class ArchiveRunEnds : public zm_test::ArchivingStationsTest
{
protected:
    ArchiveRunEnds()
        : ArchivingStationsTest("tst_zm_archive_run_ends_process", Clock::Stepped,
                                zm_test::Stations::Namespaces::Inherited)
    {
    }

    // The station: the level read from the device on devicePort, archived; with answerWait,
    // the driver's answer time-out set to that choice (an index) and no retries.
    bool writeProject(quint16 devicePort, int answerWait = -1)
    {
        QDir().mkpath(QFileInfo(m_sProject).path());
        zm_test::RuntimeProjectTree tree{4000};
        zm_archive_test::ArchiveInto(
            zm_test::AddStationWorkstation(tree, zm_test::freePort()).settings, m_Server.Port(),
            m_sDatabase);
        ZMCoreBaseElement* sources = tree.Add(nullptr, ZMElementType::Sources_Destinations);
        ZMCoreDriverModbusRegisterElement* level = zm_test::AddModbusRegister(
            tree, sources, devicePort, QStringLiteral("Level"), kLevelId, kLevelRegister, 0);
        level->GetSettings().setToArchive(true);
        if (answerWait >= 0) {
            ZMDriverModbusTCPSettings& driver =
                dynamic_cast<ZMCoreDriverModbusTCPElement*>(level->GetParent())->GetSettings();
            driver.setTimeOut(answerWait);
            driver.setNumberOfRetries(0);
        }
        return tree.Write(m_sProject, zm_test::kStationIdCount);
    }
    QProcess* startStation(const QProcessEnvironment& more = QProcessEnvironment())
    {
        return ArchivingStationsTest::startStation(m_Dir.filePath(QStringLiteral("home")),
                                                   m_sProject, more);
    }
    // The level's rows, oldest first; empty while the table cannot be read.
    std::vector<Row> rows()
    {
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("look"));
        std::vector<Row> found;
        if (!peer.IsOpen() || peer.Number(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                         "tablename = 'archive'")) != 1)
            return found;
        for (const std::vector<QVariant>& row : peer.Rows(
                 QStringLiteral("SELECT floor(extract(epoch FROM time_tz) * 1000)::bigint, "
                                "current_value = 'NaN'::float8, coalesce(nullif(current_value, "
                                "'NaN'::float8), -1)::int FROM archive WHERE elem_id = %1 ORDER "
                                "BY time_tz, record_time")
                     .arg(kLevelId)))
            found.push_back({row.at(0).toLongLong(), row.at(1).toBool(), row.at(2).toInt()});
        return found;
    }
    bool holds(int value)
    {
        for (const Row& row : rows())
            if (!row.lost && row.value == value)
                return true;
        return false;
    }
    std::string output() const { return m_Stations.Output().toStdString(); }

    const QString m_sDatabase = zm_archive_test::FreshDatabaseName();
    const QString m_sProject = m_Dir.filePath(QStringLiteral("station/station.rtm"));
};

// The stops the system asks for end as orderly under a clock-faking library preloaded into the
// station (as a test of a time server's steps runs it): its timed waits for a thread's end
// ended at once there, so the event log's saving thread was terminated in its last write and the
// station aborted now and then.
TEST_F(ArchiveRunEnds, AStationEndedOrKilledLeavesARowWithoutANumberWhereItsValuesEnded)
{
    const struct
    {
        const char* how;
        int signal;
        bool fakedClock;
        int level; // before the end; after it, 17 more
    } ends[] = {{"SIGTERM", SIGTERM, false, 20},
                {"SIGKILL", SIGKILL, false, 50},
                {"SIGTERM, the clock faked", SIGTERM, true, 80},
                {"SIGINT, the clock faked", SIGINT, true, 110}};
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    ASSERT_TRUE(writeProject(devicePort));
    ZMModbusTestSlave device(devicePort);
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        const bool kill = end.signal == SIGKILL;
        const int level = end.level;
        device.setHolding(kLevelRegister, quint16(level));
        QProcess* station =
            startStation(end.fakedClock ? m_Clock.Environment() : QProcessEnvironment());
        ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(level); }, kBoundMs)) << output();
        const std::size_t before = rows().size();
        const QString stopped = QStringLiteral("The runtime was stopped by signal %1.")
                                    .arg(end.signal == SIGINT ? "SIGINT" : "SIGTERM");
        const int stopsTold = zm_test::countInEventLog(m_sProject, stopped);
        const qint64 endedFrom = QDateTime::currentMSecsSinceEpoch();
        ASSERT_EQ(::kill(static_cast<pid_t>(station->processId()), end.signal), 0);
        ASSERT_TRUE(station->waitForFinished(kBoundMs));
        qint64 endedBy = QDateTime::currentMSecsSinceEpoch();
        // A stop the system asks for ends the values itself; a kill has them ended by the run's
        // watch while the station is down, not first by the next start: another station reading
        // the newest row would take the last level for a current one until then.
        if (kill) {
            EXPECT_TRUE(
                zm_archive_test::WaitFor([&] { return rows().size() == before + 1; }, kBoundMs))
                << "while the killed station is down: " << describe(rows()) << "\n"
                << output();
            // The watch stamps a kill when it finds the station gone, which may come a moment
            // after this process saw it end: the end stands before the row is seen.
            endedBy = QDateTime::currentMSecsSinceEpoch();
            // Removed once the ends are in the table, so the next start writes none again.
            const QString runFile =
                ZMCoreValueArchive::RunFileName(ZMCoreValueArchive::SpillFileName(m_sProject));
            EXPECT_TRUE(zm_archive_test::WaitFor([&] { return !QFile::exists(runFile); }, kBoundMs))
                << "the run file of the killed run is left after its ends were written";
        } else {
            EXPECT_EQ(rows().size(), before + 1) << describe(rows());
        }
        if (!rows().empty()) {
            EXPECT_TRUE(rows().back().lost) << describe(rows());
        }
        if (!kill) {
            // Orderly: its status 0, the signal in the event log's file, no thread cut short.
            const std::string printed = output();
            EXPECT_EQ(station->exitStatus(), QProcess::NormalExit) << printed;
            EXPECT_EQ(station->exitCode(), 0) << printed;
            EXPECT_EQ(zm_test::countInEventLog(m_sProject, stopped), stopsTold + 1) << printed;
            EXPECT_EQ(printed.find("did not end within"), std::string::npos) << printed;
        }

        // The station is down while the level changes.
        device.setHolding(kLevelRegister, quint16(level + 17));
        QProcess* again = startStation();
        ASSERT_EQ(again->state(), QProcess::Running) << again->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(level + 17); }, kBoundMs))
            << output();
        const std::vector<Row> all = rows();
        ASSERT_GE(all.size(), 3u) << describe(all);
        // The last level of the run, its end, the next run's first level.
        const Row& last = all.at(all.size() - 3);
        const Row& lost = all.at(all.size() - 2);
        const Row& next = all.back();
        EXPECT_TRUE(!last.lost && last.value == level) << describe(all);
        EXPECT_TRUE(lost.lost) << describe(all);
        EXPECT_TRUE(!next.lost && next.value == level + 17) << describe(all);
        EXPECT_LE(last.ms, lost.ms) << describe(all);
        EXPECT_LE(lost.ms, endedBy) << describe(all);
        EXPECT_LT(lost.ms, next.ms) << describe(all);
        // A kill is known to within the run file's seconds' touch, on a loaded machine. A stop
        // ends the values at the stop, or, where the stop held the level's reads past the time a
        // value stays current (a loaded machine), just after the last read before it.
        EXPECT_GE(lost.ms, endedFrom - 5000) << describe(all);
        if (!kill) {
            EXPECT_LT(last.ms, lost.ms) << describe(all);
        }
        again->terminate();
        ASSERT_TRUE(again->waitForFinished(kBoundMs));
    }
}

// A station whose wall clock was stepped back an hour, then killed: the row without a number
// that the next start writes stands where the station's clock was when it died, after the last
// level it archived, so the time it was down is drawn as a gap, not as that level held on (nor
// does the row stand an hour later, among the rows from before the step).
TEST_F(ArchiveRunEnds, AKillAfterTheWallClockWasSteppedBackEndsTheValuesWhereTheStationDied)
{
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    ASSERT_TRUE(writeProject(devicePort));
    ZMModbusTestSlave device(devicePort);
    device.setHolding(kLevelRegister, 10);
    QProcess* station = startStation(m_Clock.Environment());
    ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(10); }, kBoundMs)) << output();
    ASSERT_TRUE(m_Clock.Set(-3600));
    device.setHolding(kLevelRegister, 11);
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(11); }, kBoundMs)) << output();
    // The run file's touch of a second has come since.
    QTest::qWait(2500);
    station->kill();
    ASSERT_TRUE(station->waitForFinished(kBoundMs));

    device.setHolding(kLevelRegister, 12);
    QProcess* again = startStation(m_Clock.Environment());
    ASSERT_EQ(again->state(), QProcess::Running) << again->errorString().toStdString();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(12); }, kBoundMs)) << output();
    // In time order: the last level before the kill, its end, the next run's first level, then
    // the first run's rows from before the step.
    // The end is judged on the stations' own stepped clock alone: the watch stamps the kill where
    // it saw its station go (on a loaded machine well after this test saw it), and this process's
    // clock minus the hour was once seen half a second behind the stations' stamps, so the next
    // run's first level is the bound.
    const std::vector<Row> all = rows();
    const auto at = [&](int value) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!all[i].lost && all[i].value == value)
                return i;
        return all.size();
    };
    const std::size_t last = at(11);
    ASSERT_LT(last + 2, all.size()) << describe(all);
    EXPECT_TRUE(all.at(last + 1).lost) << describe(all);
    EXPECT_EQ(at(12), last + 2) << describe(all);
    EXPECT_LT(all.at(last + 1).ms, all.at(last + 2).ms) << describe(all);
    EXPECT_LT(at(12), at(10)) << describe(all);
    again->terminate();
    ASSERT_TRUE(again->waitForFinished(kBoundMs));
}

// Whether the process is stopped (SIGSTOP) by the kernel's account; false after kBoundMs.
bool waitUntilStopped(qint64 pid)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kBoundMs) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            // "pid (name) state ...": the state follows the name's closing parenthesis.
            const QByteArray text = stat.readAll();
            const int close = text.lastIndexOf(')');
            if (close >= 0 && text.mid(close + 2, 1) == "T")
                return true;
        }
        QTest::qWait(10);
    }
    return false;
}

// A station that did not run for a while (stopped, as a frozen virtual machine or a machine asleep
// stops it) finds its level unread only when it runs again: the row without a number stands
// where it stopped, just after the last level it read, so that while is drawn as a gap, not as
// that level held on until it ran again. The stop lasts past what the driver's poll and answer
// time-out (600 ms, no retries) let a value be current for.
TEST_F(ArchiveRunEnds, AStationThatDidNotRunForAWhileEndsItsLevelWhereItStopped)
{
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    ASSERT_TRUE(writeProject(devicePort, 4));
    ZMModbusTestSlave device(devicePort);
    device.setHolding(kLevelRegister, 10);
    QProcess* station = startStation();
    ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(10); }, kBoundMs)) << output();

    ASSERT_EQ(::kill(pid_t(station->processId()), SIGSTOP), 0);
    ASSERT_TRUE(waitUntilStopped(station->processId()));
    const qint64 stoppedBy = QDateTime::currentMSecsSinceEpoch();
    device.setHolding(kLevelRegister, 11);
    // A stop is a length of time: no clock of the station moves while it is stopped.
    QTest::qWait(4000);
    const qint64 ranAgainFrom = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(::kill(pid_t(station->processId()), SIGCONT), 0);
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(11); }, kBoundMs)) << output();

    // The last row before the stop ends the level; the first after it is the level read then.
    const std::vector<Row> all = rows();
    const auto after =
        std::find_if(all.begin(), all.end(), [&](const Row& row) { return row.ms > stoppedBy; });
    ASSERT_NE(after, all.begin()) << describe(all);
    ASSERT_NE(after, all.end()) << describe(all);
    EXPECT_TRUE(std::prev(after)->lost) << describe(all) << " stopped by " << stoppedBy;
    EXPECT_FALSE(after->lost) << describe(all) << " stopped by " << stoppedBy;
    EXPECT_EQ(after->value, 11) << describe(all);
    EXPECT_GE(after->ms, ranAgainFrom) << describe(all);
    station->terminate();
    ASSERT_TRUE(station->waitForFinished(kBoundMs));
}

} // namespace
