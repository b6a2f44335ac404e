// The run's watch of a real runtime station archiving a Modbus level into a PostgreSQL server of
// the test's own, at the edges of what it tells other stations: a server that holds the table at
// the kill, a station that hangs (SIGSTOP), a clean stop and kills one after another while the
// server is away, a kill of the station's whole process group. Each time the newest row of the
// level is to say what the station knows: a number while it runs, no number once it does not,
// whether or not it ever starts again. And a program that opens the project and closes it leaves
// no archive running.

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_spill.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;
// How long anything is waited for: a bound on a machine loaded over its cores, never a measure.
constexpr int kBoundMs = 90000;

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

// Whether the process is stopped (SIGSTOP) by the kernel's account; false after kBoundMs.
bool waitUntilStopped(qint64 pid)
{
    return zm_archive_test::WaitFor(
        [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            // "pid (name) state ...": the state follows the name's closing parenthesis.
            const QByteArray text = stat.readAll();
            const int close = text.lastIndexOf(')');
            return close >= 0 && text.mid(close + 2, 1) == "T";
        },
        kBoundMs);
}

class ArchiveRunWatch : public zm_test::ArchivingStationsTest
{
protected:
    ArchiveRunWatch()
        : ArchivingStationsTest("tst_zm_archive_run_watch_process", Clock::Machine,
                                zm_test::Stations::Namespaces::Inherited)
    {
    }

    // The station: the level read from the device on devicePort, archived; with answerWait,
    // the driver's answer time-out set to that choice (an index) and no retries; without
    // connection, the archive on but its connection not set.
    bool writeProject(quint16 devicePort, int answerWait = -1, bool connection = true)
    {
        QDir().mkpath(QFileInfo(m_sProject).path());
        zm_test::RuntimeProjectTree tree{4000};
        ZMARMSettings& arm = zm_test::AddStationWorkstation(tree, zm_test::freePort()).settings;
        zm_archive_test::ArchiveInto(arm, m_Server.Port(), m_sDatabase);
        if (!connection)
            arm.setArchiveConnectionString(QString());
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
    QProcess* startStation() { return ArchivingStationsTest::startStation(m_sHome, m_sProject); }
    // The device on a free port holding level (m_pDevice), the project reading it, and the
    // station started and archiving that level.
    void startArchiving(int level, QProcess*& station, int answerWait = -1)
    {
        const quint16 devicePort = zm_test::freePort();
        ASSERT_NE(devicePort, 0);
        ASSERT_TRUE(writeProject(devicePort, answerWait));
        m_pDevice = std::make_unique<ZMModbusTestSlave>(devicePort);
        m_pDevice->setHolding(kLevelRegister, quint16(level));
        station = startStation();
        ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(level); }, kBoundMs)) << output();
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
    // Whether the level's newest row holds no number.
    bool ended()
    {
        const std::vector<Row> all = rows();
        return !all.empty() && all.back().lost;
    }
    // The run watches of this test's stations (by their home folder).
    std::vector<qint64> watches() const
    {
        std::vector<qint64> found;
        const QByteArray home = "HOME=" + QFile::encodeName(m_sHome);
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            if (entry.toLongLong() <= 0)
                continue;
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            if (!cmdline.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> arguments = cmdline.readAll().split('\0');
            if (arguments.size() < 2 ||
                arguments.at(1) != QByteArray(ZMCoreValueArchive::kRunWatchArgument))
                continue;
            if (environ.readAll().split('\0').contains(home))
                found.push_back(entry.toLongLong());
        }
        return found;
    }
    QString spillFile() const { return ZMCoreValueArchive::SpillFileName(m_sProject); }
    // Whether the spill file holds a sample of the level with value (as its bytes lie there).
    bool spillHolds(int value) const
    {
        QFile file(spillFile());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        const qint64 id = kLevelId;
        const double number = value;
        const QByteArray idBytes(reinterpret_cast<const char*>(&id), sizeof id);
        const QByteArray valueBytes(reinterpret_cast<const char*>(&number), sizeof number);
        for (int at = bytes.indexOf(idBytes); at >= 0; at = bytes.indexOf(idBytes, at + 1))
            if (bytes.mid(at + 16, 8) == valueBytes)
                return true;
        return false;
    }
    std::string output() const { return m_Stations.Output().toStdString(); }

    const QString m_sDatabase = zm_archive_test::FreshDatabaseName();
    const QString m_sProject = m_Dir.filePath(QStringLiteral("station/station.rtm"));
    const QString m_sHome = m_Dir.filePath(QStringLiteral("home"));
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
};

// The table locked by another session when the station is killed: the watch's batch waits,
// is cut off at the connection's time-out and goes again, until the server takes it; the watch
// does not go before its ends are in the table.
TEST_F(ArchiveRunWatch, AKillWhileTheServerHoldsTheTableEndsTheValuesOnceTheServerTakesThem)
{
    QProcess* station = nullptr;
    ASSERT_NO_FATAL_FAILURE(startArchiving(10, station));
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return !watches().empty(); }, kBoundMs));

    zm_archive_test::Peer locker(m_Server.Port(), m_sDatabase, QStringLiteral("locker"));
    ASSERT_TRUE(locker.Run(QStringLiteral("BEGIN")));
    ASSERT_TRUE(locker.Run(QStringLiteral("LOCK TABLE archive IN ACCESS EXCLUSIVE MODE")));
    const auto clock = locker.Rows(QStringLiteral("SELECT clock_timestamp()::text"));
    ASSERT_EQ(clock.size(), 1u);
    const QString killedAt = clock.front().front().toString();
    station->kill();
    ASSERT_TRUE(station->waitForFinished(kBoundMs));
    // The sessions that wait for the table and began after the kill are the watch's: a second
    // one is its try after the first was cut off. A watch that gave up is gone.
    zm_archive_test::Peer waits(m_Server.Port(), m_sDatabase, QStringLiteral("waits"));
    const QString waiting =
        QStringLiteral("SELECT count(DISTINCT pid) FROM pg_stat_activity WHERE wait_event_type = "
                       "'Lock' AND backend_start > timestamptz '%1'")
            .arg(killedAt);
    EXPECT_TRUE(zm_archive_test::WaitFor(
        [&] { return watches().empty() || waits.Number(waiting) >= 2; }, kBoundMs));
    ASSERT_TRUE(locker.Run(QStringLiteral("COMMIT")));
    EXPECT_TRUE(zm_archive_test::WaitFor([&] { return ended(); }, kBoundMs))
        << "the table, freed: " << describe(rows()) << "\n"
        << output();
    EXPECT_TRUE(zm_archive_test::WaitFor([&] { return watches().empty(); }, kBoundMs));
    EXPECT_FALSE(QFile::exists(ZMCoreValueArchive::RunFileName(spillFile())));
}

// A station stopped past its hang bound reads as not running: the watch ends its level while it
// is stopped, after the last level it archived; running again, it archives the level anew,
// unchanged as it is, so that the newest row holds a number again.
TEST_F(ArchiveRunWatch, AStationThatDoesNotRunHasItsValuesEndedAndGoesOnWithThemWhenItRunsAgain)
{
    QProcess* station = nullptr;
    ASSERT_NO_FATAL_FAILURE(startArchiving(10, station));
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return !watches().empty(); }, kBoundMs));

    ASSERT_EQ(::kill(pid_t(station->processId()), SIGSTOP), 0);
    ASSERT_TRUE(waitUntilStopped(station->processId()));
    const bool endedWhileStopped = zm_archive_test::WaitFor([&] { return ended(); }, kBoundMs);
    const std::vector<Row> stopped = rows();
    ASSERT_EQ(::kill(pid_t(station->processId()), SIGCONT), 0);
    EXPECT_TRUE(endedWhileStopped) << "while the station is stopped: " << describe(stopped);
    if (endedWhileStopped) {
        ASSERT_GE(stopped.size(), 2u);
        EXPECT_LE(stopped.at(stopped.size() - 2).ms, stopped.back().ms) << describe(stopped);
    }
    EXPECT_TRUE(zm_archive_test::WaitFor(
        [&] {
            const std::vector<Row> all = rows();
            return all.size() > stopped.size() && !all.back().lost && all.back().value == 10;
        },
        kBoundMs))
        << "running again: " << describe(rows()) << "\n"
        << output();
    EXPECT_FALSE(watches().empty()) << "the watch went with the stop";
}

// A station stopped past its hang bound, until its watch has ended the level, and then run again:
// the stop gets one row without a number (the watch's), and the level one first row after it,
// also where the stop outlasted what the driver lets a value be current for (an answer time-out
// of 600 ms, no retries; the driver's own, 20 s), so that the station finds the level not current
// as it runs again.
TEST_F(ArchiveRunWatch, AStopPastTheHangBoundGivesOneEndAndOneFirstLevelAfterIt)
{
    const struct
    {
        const char* what;
        int answerWait; // the index of the driver's answer time-out; -1: the driver's own
        int level;
        int stopMs; // at least; 0: until the watch has ended the level
    } cases[] = {// An answer time-out of 10 s, no retries: an age bound of 20 s, well past a stop
                 // that lasts until the watch has ended the level (the driver's own, 5.1 s, is
                 // about as long as that stop, so that the level may turn not current a cycle
                 // after the station runs again, before its first answer).
                 {"within the level's age bound", 9, 10, 0},
                 {"past the level's age bound", 4, 20, 0},
                 {"past the driver's own age bound (20 s)", -1, 30, 25000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess* station = nullptr;
        ASSERT_NO_FATAL_FAILURE(startArchiving(c.level, station, c.answerWait));
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return !watches().empty(); }, kBoundMs));
        const std::size_t before = rows().size();

        QElapsedTimer stop;
        stop.start();
        ASSERT_EQ(::kill(pid_t(station->processId()), SIGSTOP), 0);
        ASSERT_TRUE(waitUntilStopped(station->processId()));
        const bool endedWhileStopped = zm_archive_test::WaitFor([&] { return ended(); }, kBoundMs);
        // A stop is a length of time: no clock of the station moves while it is stopped.
        if (stop.elapsed() < c.stopMs)
            QTest::qWait(int(c.stopMs - stop.elapsed()));
        ASSERT_EQ(::kill(pid_t(station->processId()), SIGCONT), 0);
        ASSERT_TRUE(endedWhileStopped) << describe(rows());
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rows().size() > before + 1; }, kBoundMs))
            << describe(rows()) << "\n"
            << output();
        // Twenty polls of the device more: a second end or a second first level would be in.
        m_pDevice->clearRequests();
        ASSERT_TRUE(
            zm_archive_test::WaitFor([&] { return m_pDevice->requests().size() >= 20; }, kBoundMs));
        const std::vector<Row> all = rows();
        const std::vector<Row> after(all.begin() + std::ptrdiff_t(before), all.end());
        ASSERT_EQ(after.size(), 2u) << describe(all) << "\n" << output();
        EXPECT_TRUE(after.front().lost) << describe(all);
        EXPECT_TRUE(!after.back().lost && after.back().value == c.level) << describe(all);
        station->terminate();
        ASSERT_TRUE(station->waitForFinished(kBoundMs));
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return watches().empty(); }, kBoundMs));
    }
}

// A station whose archive is on but names no connection keeps its samples in the spill file.
// Stopped (SIGTERM) or killed, it leaves a watch that has no server to reach either: the watch
// ends at once, the samples left in the spill file, and the next start, its connection set, sends
// them.
TEST_F(ArchiveRunWatch, AWatchWithNoServerToReachEndsAndLeavesTheSamplesToTheNextStart)
{
    const struct
    {
        const char* how;
        int signal;
        int level;
    } ends[] = {{"SIGTERM", SIGTERM, 30}, {"SIGKILL", SIGKILL, 40}};
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    m_pDevice = std::make_unique<ZMModbusTestSlave>(devicePort);
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        ASSERT_TRUE(writeProject(devicePort, -1, false));
        m_pDevice->setHolding(kLevelRegister, quint16(end.level));
        QProcess* station = startStation();
        ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return spillHolds(end.level); }, kBoundMs))
            << output();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return !watches().empty(); }, kBoundMs));
        ASSERT_EQ(::kill(pid_t(station->processId()), end.signal), 0);
        ASSERT_TRUE(station->waitForFinished(kBoundMs));
        EXPECT_TRUE(zm_archive_test::WaitFor([&] { return watches().empty(); }, kBoundMs))
            << "the watch still runs after its station went\n"
            << output();
        EXPECT_TRUE(spillHolds(end.level));

        ASSERT_TRUE(writeProject(devicePort));
        m_pDevice->setHolding(kLevelRegister, quint16(end.level + 1));
        QProcess* again = startStation();
        ASSERT_EQ(again->state(), QProcess::Running) << again->errorString().toStdString();
        EXPECT_TRUE(zm_archive_test::WaitFor(
            [&] { return holds(end.level) && holds(end.level + 1); }, kBoundMs))
            << describe(rows()) << "\n"
            << output();
        again->terminate();
        ASSERT_TRUE(again->waitForFinished(kBoundMs));
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return watches().empty(); }, kBoundMs));
    }
}

// A clean stop while the server is away leaves the level and its end in the spill file; the
// watch sends them once the server is back, the station never started again.
TEST_F(ArchiveRunWatch, ACleanStopWhileTheServerIsAwayHasItsEndsSentOnceTheServerIsBack)
{
    QProcess* station = nullptr;
    ASSERT_NO_FATAL_FAILURE(startArchiving(10, station));

    ASSERT_TRUE(m_Server.Stop());
    m_pDevice->setHolding(kLevelRegister, 11);
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return spillHolds(11); }, kBoundMs)) << output();
    station->terminate();
    ASSERT_TRUE(station->waitForFinished(kBoundMs));
    EXPECT_EQ(station->exitCode(), 0) << output();
    ASSERT_TRUE(m_Server.Start());
    EXPECT_TRUE(zm_archive_test::WaitFor([&] { return holds(11) && ended(); }, kBoundMs))
        << "the server back: " << describe(rows()) << "\n"
        << output();
    EXPECT_TRUE(zm_archive_test::WaitFor([&] { return watches().empty(); }, kBoundMs));
}

// Two runs killed one after the other while the server is away: the first run's level and end,
// and the second's, reach the table once the server is back, in their order, without a start.
TEST_F(ArchiveRunWatch, RunsKilledOneAfterAnotherWhileTheServerIsAwayReachTheTableWithoutAStart)
{
    QProcess* first = nullptr;
    ASSERT_NO_FATAL_FAILURE(startArchiving(20, first));

    ASSERT_TRUE(m_Server.Stop());
    m_pDevice->setHolding(kLevelRegister, 21);
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return spillHolds(21); }, kBoundMs)) << output();
    first->kill();
    ASSERT_TRUE(first->waitForFinished(kBoundMs));
    m_pDevice->setHolding(kLevelRegister, 22);
    QProcess* second = startStation();
    ASSERT_EQ(second->state(), QProcess::Running) << second->errorString().toStdString();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return spillHolds(22); }, kBoundMs)) << output();
    second->kill();
    ASSERT_TRUE(second->waitForFinished(kBoundMs));
    ASSERT_TRUE(m_Server.Start());

    // 20 as the first run began, 21, its end, 22 of the second run, its end.
    const auto history = [&] {
        std::vector<Row> all = rows();
        const auto at = [&](int value) {
            return std::find_if(all.begin(), all.end(),
                                [&](const Row& row) { return !row.lost && row.value == value; });
        };
        const auto second = at(22);
        const auto first = at(21);
        return first != all.end() && second != all.end() && first < second &&
               std::next(first)->lost && std::next(first) < second && all.back().lost &&
               std::none_of(second, all.end(),
                            [](const Row& row) { return !row.lost && row.value != 22; });
    };
    EXPECT_TRUE(zm_archive_test::WaitFor(history, kBoundMs))
        << "the server back: " << describe(rows()) << "\n"
        << output();
}

// A kill of the station's whole process group (a service manager's stop) leaves the watch: the
// level, changing fast, is ended while the station is down, after every level it archived.
TEST_F(ArchiveRunWatch, AKillOfTheStationsProcessGroupHasItsValuesEndedAfterItsLastLevel)
{
    int level = 100;
    // A session of its own, so that its process group is its own and not the test's.
    m_Stations.StartThrough({QStringLiteral("setsid")});
    QProcess* station = nullptr;
    ASSERT_NO_FATAL_FAILURE(startArchiving(level, station));
    const pid_t group = pid_t(station->processId());
    // setsid makes the group as it starts, before it runs the station in its place.
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return ::getpgid(group) == group; }, kBoundMs));
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return !watches().empty(); }, kBoundMs));
    // The level changes every few ten milliseconds until some of its changes are archived.
    const int first = level;
    ASSERT_TRUE(zm_archive_test::WaitFor(
        [&] {
            m_pDevice->setHolding(kLevelRegister, quint16(++level));
            QTest::qWait(20);
            return rows().size() >= 5;
        },
        kBoundMs));
    ASSERT_EQ(::kill(-group, SIGKILL), 0);
    ASSERT_TRUE(station->waitForFinished(kBoundMs));
    EXPECT_TRUE(zm_archive_test::WaitFor([&] { return ended(); }, kBoundMs))
        << "while the station is down: " << describe(rows()) << "\n"
        << watches().size() << " watches\n"
        << output();
    const std::vector<Row> all = rows();
    ASSERT_FALSE(all.empty());
    for (const Row& row : all)
        EXPECT_LE(row.ms, all.back().ms) << describe(all);
    EXPECT_GT(level, first);
}

// A killed station whose level was ended already (its device gone) gets no second end.
TEST_F(ArchiveRunWatch, AKilledRunWhoseLevelWasEndedAlreadyGetsNoSecondEnd)
{
    QProcess* station = nullptr;
    ASSERT_NO_FATAL_FAILURE(startArchiving(10, station));
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return !watches().empty(); }, kBoundMs));
    m_pDevice.reset();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return ended(); }, kBoundMs)) << output();
    const std::vector<Row> before = rows();
    station->kill();
    ASSERT_TRUE(station->waitForFinished(kBoundMs));
    // The watch goes once it is done.
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return watches().empty(); }, kBoundMs));
    EXPECT_EQ(rows().size(), before.size()) << describe(rows());
}

// A run file the station did not leave (one planted by hand, naming tags the project does not
// have, its time years back; one of another station, as a copied project folder brings it) ends
// nothing: the station's rows are only its own levels.
TEST_F(ArchiveRunWatch, ARunFileThatIsNotThisStationsEndsNothing)
{
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    ASSERT_TRUE(writeProject(devicePort));
    m_pDevice = std::make_unique<ZMModbusTestSlave>(devicePort);
    const struct
    {
        const char* what;
        QByteArray contents;
        int level;
    } cases[] = {
        {"planted", "zm_archive_run 1\n777\tForeign\n1001\tLevel\n", 30},
        {"another station's", "zm_archive_run 2\nstation\telsewhere%3A%2Fx\n778\tForeign\n", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString runFile = ZMCoreValueArchive::RunFileName(spillFile());
        {
            QFile file(runFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        const QDateTime yearsBack = QDateTime::currentDateTimeUtc().addYears(-6);
        {
            QFile file(runFile);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(yearsBack, QFileDevice::FileModificationTime));
        }
        m_pDevice->setHolding(kLevelRegister, quint16(c.level));
        QProcess* station = startStation();
        ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(c.level); }, kBoundMs)) << output();
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("foreign"));
        EXPECT_EQ(
            peer.Number(
                QStringLiteral("SELECT count(*) FROM archive WHERE elem_id <> %1").arg(kLevelId)),
            0);
        EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE time_tz < "
                                             "now() - interval '1 year'")),
                  0);
        station->terminate();
        ASSERT_TRUE(station->waitForFinished(kBoundMs));
    }
}

// The ends a next start writes from a killed run's file: only for the project's own archived
// tags (not for an id the station has rows of but the project no longer archives), each after
// the tag's newest row where the file's time lies before it. Also from a run file of the format
// before (no station's line), which an upgrade right after a kill leaves beside the project.
TEST_F(ArchiveRunWatch, ANextStartEndsOnlyTheProjectsOwnTagsAfterTheirNewestRows)
{
    constexpr long kOldId = 1500; // archived by an earlier version of the project
    QProcess* first = nullptr;
    ASSERT_NO_FATAL_FAILURE(startArchiving(20, first));
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(kBoundMs));
    ASSERT_TRUE(ended()) << describe(rows());
    const QString station = ZMCoreValueArchive::StationOf(m_sProject);
    const struct
    {
        const char* what;
        QByteArray header;
        int level;
    } cases[] = {
        {"this station's run file",
         "zm_archive_run 2\nstation\t" + station.toUtf8().toPercentEncoding() + '\n', 30},
        {"a run file of the format before", "zm_archive_run 1\n", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("own"));
        // The killed run's last rows, newer than the file's time.
        for (const long id : {kLevelId, kOldId})
            ASSERT_TRUE(peer.Run(QStringLiteral("INSERT INTO archive VALUES (now(), now(), %1, "
                                                "'x', %2, '%3')")
                                     .arg(id)
                                     .arg(c.level - 1)
                                     .arg(station)));
        const QString runFile = ZMCoreValueArchive::RunFileName(spillFile());
        {
            QFile file(runFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.header + "1001\tLevel\n1500\tOld\n");
        }
        {
            QFile file(runFile);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60),
                                         QFileDevice::FileModificationTime));
        }
        m_pDevice->setHolding(kLevelRegister, quint16(c.level));
        QProcess* station = startStation();
        ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(c.level); }, kBoundMs)) << output();
        EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE elem_id = %1 AND "
                                             "current_value = 'NaN'::float8")
                                  .arg(kOldId)),
                  0)
            << "an end for an id the project does not archive\n"
            << output();
        // The level's rows from the killed run's last on: it, its end, the new run's level.
        const std::vector<Row> all = rows();
        auto last = std::find_if(all.begin(), all.end(),
                                 [&](const Row& row) { return row.value == c.level - 1; });
        ASSERT_NE(last, all.end()) << describe(all);
        ASSERT_LT(std::next(last) - all.begin(), qint64(all.size())) << describe(all);
        EXPECT_TRUE(std::next(last)->lost)
            << "no end after the killed run's last level: " << describe(all) << "\n"
            << output();
        EXPECT_GT(std::next(last)->ms, last->ms) << describe(all);
        station->terminate();
        ASSERT_TRUE(station->waitForFinished(kBoundMs));
    }
}

// A program that opens the project and closes it (as a check of an export does) has the archive
// stopped by the close, not by the end of the program.
TEST_F(ArchiveRunWatch, ClosingTheProjectStopsItsArchive)
{
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    ASSERT_TRUE(writeProject(devicePort));
    ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(m_sProject, false, nullptr)) << core.GetLastSError().toStdString();
    ASSERT_TRUE(ZMCoreArmSettingsContainer::isInstance());
    ASSERT_NE(ZMCoreArmSettingsContainer::getInstance()->ValueArchive(), nullptr);
    EXPECT_TRUE(core.ZMClose()) << core.GetLastSError().toStdString();
    EXPECT_TRUE(!ZMCoreArmSettingsContainer::isInstance() ||
                ZMCoreArmSettingsContainer::getInstance()->ValueArchive() == nullptr);
    ZMCoreArmSettingsContainer::releaseInstance();
}

} // namespace
