// The real runtime archiving a Modbus level into a PostgreSQL server of the test's own whose
// processes the test stops (SIGSTOP): a server that holds the connection and never answers. The
// station's event log tells the archive as away, with the reason, within the time-out and a
// margin; the sample read meanwhile reaches the spill file beside the project; the station is
// then killed (SIGKILL) while the server still stands, and once the server goes on, the next
// start of the station stores that sample, once. A station run by a user who may only read the
// project's folder keeps what it could not deliver in the user's own state folder instead, and
// loses none of it to the kill either.

#include "core/base/zm_core_value_archive.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_child_processes.h"
#include "tests/zm_other_user.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;

class ArchiveStandStill : public zm_test::ArchivingStationsTest
{
protected:
    ArchiveStandStill() : ArchivingStationsTest("tst_zm_archive_stand_still_process") {}

    // The station: the level read from the device on devicePort, archived; its event log in
    // logFile when that is given, else beside the project.
    // archivePort: where the station finds its archive's server, when not the server's own.
    bool writeProject(const QString& path, quint16 devicePort, const QString& logFile = QString(),
                      const QString& archivePort = QString())
    {
        zm_test::RuntimeProjectTree tree{4000};
        ZMARMSettings& arm = zm_test::AddStationWorkstation(tree, zm_test::freePort()).settings;
        zm_archive_test::ArchiveInto(arm, archivePort.isEmpty() ? m_Server.Port() : archivePort,
                                     m_sDatabase);
        arm.setProtocolFileName(logFile);
        ZMCoreBaseElement* sources = tree.Add(nullptr, ZMElementType::Sources_Destinations);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0)
            ->GetSettings()
            .setToArchive(true);
        return tree.Write(path, zm_test::kStationIdCount);
    }
    QProcess* startStation(const QProcessEnvironment& more = QProcessEnvironment())
    {
        return ArchivingStationsTest::startStation(home(), m_sProject, more);
    }
    QString home() const { return m_Dir.filePath(QStringLiteral("home")); }
    // The rows of the level holding value; -1 while the table cannot be read.
    qlonglong rowsOf(int value)
    {
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("look"));
        if (!peer.IsOpen() || peer.Number(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                         "tablename = 'archive'")) != 1)
            return -1;
        return peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE elem_id = %1 AND "
                                          "current_value = %2")
                               .arg(kLevelId)
                               .arg(value));
    }

    // Until the station has read the device six times since now (polled every 0.1 s): its cycle
    // has taken the value set from its driver and handed it to the archive.
    static bool setAndRead(ZMModbusTestSlave& device, int level)
    {
        device.clearRequests();
        device.setHolding(kLevelRegister, quint16(level));
        return zm_archive_test::WaitFor([&] { return device.requests().size() >= 6; }, 60000);
    }

    const QString m_sDatabase = zm_archive_test::FreshDatabaseName();
    const QString m_sProject = m_Dir.filePath(QStringLiteral("station/station.rtm"));
};

TEST_F(ArchiveStandStill, TheStationTellsTheArchiveAwayInTimeAndAKillLosesNoSampleOfTheStop)
{
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    QDir().mkpath(QFileInfo(m_sProject).path());
    ASSERT_TRUE(writeProject(m_sProject, devicePort));
    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, 100);
    QProcess* station = startStation();
    ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
    auto output = [this] { return m_Stations.Output().toStdString(); };
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(100) == 1; }, 60000)) << output();

    {
        zm_archive_test::StandingServer standing(m_Server);
        QElapsedTimer stopped;
        stopped.start();
        device->setHolding(kLevelRegister, 200);
        // The station's own time-out is 5 s, told with its reason; the wait's limit leaves room
        // for a loaded machine and the event log's own saving, and how soon is a figure.
        ASSERT_TRUE(zm_test::waitForEventLog(
            m_sProject, QStringLiteral("the server did not answer within 5 s")))
            << output();
        RecordProperty("told_after_ms", static_cast<int>(stopped.elapsed()));
        ASSERT_TRUE(zm_test::waitForEventLog(m_sProject, QStringLiteral("spilling to disk: 1 ")))
            << output();
        station->kill();
        ASSERT_TRUE(station->waitForFinished(zm_test::Scaled(10000)));
    }

    // The device is gone when the station starts again: the level it read before the kill can
    // come only from the spill file.
    device.reset();
    startStation();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(200) >= 1; }, 60000)) << output();
    ASSERT_TRUE(zm_archive_test::WaitFor(
        [&] { return !QFileInfo::exists(ZMCoreValueArchive::SpillFileName(m_sProject)); }, 60000))
        << output();
    EXPECT_EQ(rowsOf(200), 1) << output();
    EXPECT_EQ(rowsOf(100), 1) << output();
}

// The server's process of the one session of database that is not peer's own: the station's.
qint64 stationSession(zm_archive_test::Peer& peer, const QString& database)
{
    const QString others =
        QStringLiteral("FROM pg_stat_activity WHERE datname = '%1' AND backend_type = 'client "
                       "backend' AND pid <> pg_backend_pid()")
            .arg(database);
    if (peer.Number(QStringLiteral("SELECT count(*) ") + others) != 1)
        return -1;
    return peer.Number(QStringLiteral("SELECT pid ") + others);
}

// Whether a connection to 127.0.0.1:port is taken (and closed at once).
bool takesConnections(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return taken;
}

// socat between the stations and the server, each connection a child of its own: stopped
// (SIGSTOP) with its children, it is a network that carries nothing, for connections made
// before and after.
class Proxy
{
public:
    explicit Proxy(const QString& target)
    {
        const quint16 port = zm_test::freePort();
        m_Socat.start(QStringLiteral("socat"),
                      {QStringLiteral("TCP4-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(port),
                       QStringLiteral("TCP4:127.0.0.1:") + target});
        if (m_Socat.waitForStarted(zm_test::Scaled(10000)) &&
            zm_archive_test::WaitFor([&] { return takesConnections(port); }, 10000))
            m_sPort = QString::number(port);
    }
    ~Proxy()
    {
        Go();
        m_Socat.kill();
        m_Socat.waitForFinished(zm_test::Scaled(10000));
    }
    QString Port() const { return m_sPort; }
    bool Stop()
    {
        m_Stopped = zm_test::ChildProcesses(pid_t(m_Socat.processId()));
        m_Stopped.push_back(pid_t(m_Socat.processId()));
        for (pid_t process : m_Stopped)
            ::kill(process, SIGSTOP);
        return m_Stopped.size() > 1;
    }
    void Go()
    {
        for (pid_t process : m_Stopped)
            ::kill(process, SIGCONT);
        m_Stopped.clear();
    }

private:
    QProcess m_Socat;
    QString m_sPort; // empty until socat listens
    std::vector<pid_t> m_Stopped;
};

// How the archive's server stalls, and how it goes on again.
enum class Stall
{
    Session, // the station's session's process stopped (SIGSTOP)
    Server,  // every process of the server stopped
    Table,   // the table locked by another session, as VACUUM FULL locks it
    Commit,  // every commit waits for a standby that is not there, once it is stored
    Network, // the proxy between the stations and the server stopped
};

class ServerStall
{
public:
    ServerStall(Stall stall, zm_archive_test::OwnServer& server, zm_archive_test::Peer& peer,
                qint64 session, Proxy* proxy = nullptr)
        : m_Stall(stall), m_Server(server), m_Peer(peer), m_iSession(session), m_pProxy(proxy)
    {
    }
    bool Begin()
    {
        switch (m_Stall) {
        case Stall::Session:
            return ::kill(pid_t(m_iSession), SIGSTOP) == 0;
        case Stall::Server:
            m_pStanding = std::make_unique<zm_archive_test::StandingServer>(m_Server);
            return m_pStanding->Stopped() > 1;
        case Stall::Table:
            return m_Peer.Run(QStringLiteral("BEGIN")) &&
                   m_Peer.Run(QStringLiteral("LOCK TABLE archive IN ACCESS EXCLUSIVE MODE"));
        case Stall::Commit:
            return m_Peer.Run(QStringLiteral(
                       "ALTER SYSTEM SET synchronous_standby_names = 'zm_no_standby'")) &&
                   m_Peer.Run(QStringLiteral("SELECT pg_reload_conf()"));
        case Stall::Network:
            return m_pProxy && m_pProxy->Stop();
        }
        return false;
    }
    // After the station's kill, at killedAt by the server's clock.
    bool End(const QString& killedAt)
    {
        switch (m_Stall) {
        case Stall::Session:
            return ::kill(pid_t(m_iSession), SIGCONT) == 0;
        case Stall::Server:
            m_pStanding->Resume();
            return true;
        case Stall::Table:
            return m_Peer.Run(QStringLiteral("COMMIT"));
        case Stall::Network:
            m_pProxy->Go();
            return true;
        case Stall::Commit:
            break;
        }
        // Held until the watch's own commit waits too: one that wrote the station's stalled
        // commit again (before the server told whether it took place) would have it twice.
        const QString waits = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                             "wait_event = 'SyncRep' AND backend_start > "
                                             "timestamptz '%1'")
                                  .arg(killedAt);
        const bool waited =
            zm_archive_test::WaitFor([&] { return m_Peer.Number(waits) >= 1; }, 90000);
        return m_Peer.Run(QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names")) &&
               m_Peer.Run(QStringLiteral("SELECT pg_reload_conf()")) && waited;
    }

private:
    const Stall m_Stall;
    zm_archive_test::OwnServer& m_Server;
    zm_archive_test::Peer& m_Peer;
    const qint64 m_iSession;
    Proxy* const m_pProxy;
    std::unique_ptr<zm_archive_test::StandingServer> m_pStanding;
};

// A kill of the station in the first seconds of a stall of its archive's server, before its
// time-out (5 s) names the server away: every level the station read during the stall reaches
// the table once the server goes on, each once (also the one whose commit went out and took
// place after all), followed by the end of the killed run.
TEST_F(ArchiveStandStill, AKillEarlyInAStallOfTheServerLosesNoSampleOfTheStall)
{
    const struct
    {
        const char* what;
        Stall stall;
        int level; // before the stall; level + 1 and level + 2 are read during it
    } cases[] = {{"the station's session stopped", Stall::Session, 40},
                 {"the whole server stopped", Stall::Server, 50},
                 {"the table locked", Stall::Table, 60},
                 {"the commit held", Stall::Commit, 70}};
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    QDir().mkpath(QFileInfo(m_sProject).path());
    ASSERT_TRUE(writeProject(m_sProject, devicePort));
    ZMModbusTestSlave device(devicePort);
    auto output = [this] { return m_Stations.Output().toStdString(); };
    const QString newestIsAnEnd =
        QStringLiteral("SELECT count(*) FROM (SELECT current_value FROM archive WHERE elem_id = "
                       "%1 ORDER BY time_tz DESC, record_time DESC LIMIT 1) n WHERE "
                       "current_value = 'NaN'::float8")
            .arg(kLevelId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device.setHolding(kLevelRegister, quint16(c.level));
        QProcess* station = startStation();
        ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(c.level) == 1; }, 60000))
            << output();
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("stall"));
        const qint64 session = stationSession(peer, m_sDatabase);
        ASSERT_GT(session, 0);
        ServerStall stall(c.stall, m_Server, peer, session);
        const bool stalled = stall.Begin();
        const bool read =
            stalled && setAndRead(device, c.level + 1) && setAndRead(device, c.level + 2);
        station->kill();
        EXPECT_TRUE(station->waitForFinished(60000));
        // The server's clock, which stands still with it: the kill came before this.
        const QString killedAt = c.stall == Stall::Server
                                     ? QString()
                                     : peer.Rows(QStringLiteral("SELECT clock_timestamp()::text"))
                                           .front()
                                           .front()
                                           .toString();
        EXPECT_TRUE(stall.End(killedAt)) << output();
        ASSERT_TRUE(stalled);
        ASSERT_TRUE(read);
        // The run's watch sends them, and ends the level after them.
        EXPECT_TRUE(zm_archive_test::WaitFor(
            [&] { return rowsOf(c.level + 1) >= 1 && rowsOf(c.level + 2) >= 1; }, 90000))
            << output();
        EXPECT_TRUE(
            zm_archive_test::WaitFor([&] { return peer.Number(newestIsAnEnd) == 1; }, 90000))
            << output();
        for (int level : {c.level, c.level + 1, c.level + 2})
            EXPECT_EQ(rowsOf(level), 1) << level << output();
    }
}

// The run watches of the stations started with home as their home folder.
std::vector<pid_t> watchesOf(const QString& home)
{
    std::vector<pid_t> found;
    const QByteArray own = "HOME=" + QFile::encodeName(home);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (entry.toLongLong() <= 0 || !cmdline.open(QIODevice::ReadOnly) ||
            !environ.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        if (arguments.size() >= 2 &&
            arguments.at(1) == QByteArray(ZMCoreValueArchive::kRunWatchArgument) &&
            environ.readAll().split('\0').contains(own))
            found.push_back(pid_t(entry.toLongLong()));
    }
    return found;
}

// Whether the process has the file at path open.
bool holdsOpen(qint64 pid, const QString& path)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
        if (!wanted.isEmpty() && QFileInfo(fds + QLatin1Char('/') + fd).symLinkTarget() == wanted)
            return true;
    return false;
}

// How the station goes during the stall.
enum class Kill
{
    Late,          // SIGKILL once the time-out named the server away and the file took a level
    Stopped,       // SIGTERM to both, then SIGHUP to the station, as a logout sends them
    RestartAtOnce, // SIGKILL, and a new run that opens the spill file before the watch takes it
    WatchFirst,    // the watch killed, a level read after it, then the station killed
    HandOver,      // SIGKILL, and a new run started while the watch sends the spill file
    AgainKilled,   // SIGKILL, a new run that took the spill file over killed too
    Group,         // SIGKILL of the station's process group, as a service manager's stop sends it
    Together,      // SIGKILL to the station and its watch at once (a cgroup's kill, killall -9)
};

// A station killed at any moment of a stall of its archive's server: every level it read
// reaches the table once the server goes on, each once.
TEST_F(ArchiveStandStill, AStationGoneAtAnyMomentOfAStallLosesNoLevelItRead)
{
    const struct
    {
        const char* what;
        Kill kill;
        Stall stall;
        int level; // before the stall; level + 1 to level + 3 are read during it
    } cases[] = {
        {"killed late in the stall", Kill::Late, Stall::Session, 100},
        {"killed late in a stall of the whole server", Kill::Late, Stall::Server, 110},
        {"stopped with its watch as by a logout", Kill::Stopped, Stall::Session, 120},
        {"killed and started again before its watch took the file", Kill::RestartAtOnce,
         Stall::Session, 130},
        {"killed after its watch", Kill::WatchFirst, Stall::Session, 140},
        {"killed after its watch in a stall of the whole server", Kill::WatchFirst, Stall::Server,
         150},
        {"started again while the watch sends", Kill::HandOver, Stall::Table, 160},
        {"killed again after the new run took the file", Kill::AgainKilled, Stall::Table, 170},
        {"killed late in a stall of the network", Kill::Late, Stall::Network, 180},
        {"killed and started again in a stall of the network", Kill::RestartAtOnce, Stall::Network,
         190},
        {"station and watch SIGKILLed at the same moment", Kill::Together, Stall::Session, 210},
        {"station and watch SIGKILLed at the same moment in a stall of the whole server",
         Kill::Together, Stall::Server, 220},
        // Last: its stations, and those after it, start in a session of their own.
        {"its process group killed", Kill::Group, Stall::Server, 200}};
    // The stations reach the server through the proxy.
    Proxy proxy(m_Server.Port());
    ASSERT_FALSE(proxy.Port().isEmpty());
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    QDir().mkpath(QFileInfo(m_sProject).path());
    ASSERT_TRUE(writeProject(m_sProject, devicePort, QString(), proxy.Port()));
    // Beside the project, once its folder is there.
    const QString spillFile = ZMCoreValueArchive::SpillFileName(m_sProject);
    ZMModbusTestSlave device(devicePort);
    auto output = [this] { return m_Stations.Output().toStdString(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device.setHolding(kLevelRegister, quint16(c.level));
        if (c.kill == Kill::Group)
            m_Stations.StartThrough({QStringLiteral("setsid")});
        QProcess* station = startStation();
        ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(c.level) == 1; }, 60000))
            << output();
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return watchesOf(home()).size() == 1; }, 60000));
        const pid_t watch = watchesOf(home()).front();
        const pid_t pid = pid_t(station->processId());
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("stall"));
        const qint64 session = stationSession(peer, m_sDatabase);
        ASSERT_GT(session, 0);
        const QString away = QStringLiteral("the server did not answer within 5 s");
        const int toldBefore = zm_test::countInEventLog(m_sProject, away);
        ServerStall stall(c.stall, m_Server, peer, session, &proxy);
        ASSERT_TRUE(stall.Begin());
        ASSERT_TRUE(setAndRead(device, c.level + 1) && setAndRead(device, c.level + 2));
        QProcess* again = nullptr;
        // A new run reads another level than those of the stall, which its own first sample
        // would give a row again.
        const auto startAgain = [&] {
            device.setHolding(kLevelRegister, quint16(c.level + 5));
            return startStation();
        };
        // The last level of the stall is read before the kill, except where the kill waits for
        // something first.
        if (c.kill != Kill::Late && c.kill != Kill::WatchFirst) {
            ASSERT_TRUE(setAndRead(device, c.level + 3));
        }
        switch (c.kill) {
        case Kill::Late:
            ASSERT_TRUE(zm_archive_test::WaitFor(
                [&] { return zm_test::countInEventLog(m_sProject, away) > toldBefore; }, 60000))
                << output();
            ASSERT_TRUE(setAndRead(device, c.level + 3));
            ::kill(pid, SIGKILL);
            break;
        case Kill::Stopped:
            ::kill(watch, SIGTERM);
            ::kill(pid, SIGTERM);
            ::kill(pid, SIGHUP);
            break;
        case Kill::RestartAtOnce:
            // The watch held back (a loaded machine) until the new run has the lock file open.
            ::kill(watch, SIGSTOP);
            ::kill(pid, SIGKILL);
            EXPECT_TRUE(station->waitForFinished(60000));
            again = startAgain();
            EXPECT_TRUE(zm_archive_test::WaitFor(
                [&] {
                    return holdsOpen(again->processId(),
                                     ZMCoreValueArchive::SpillLockName(spillFile));
                },
                60000));
            ::kill(watch, SIGCONT);
            break;
        case Kill::WatchFirst:
            ::kill(watch, SIGKILL);
            // The station starts a new watch in its place.
            ASSERT_TRUE(zm_archive_test::WaitFor(
                [&] {
                    const std::vector<pid_t> now = watchesOf(home());
                    return now.size() == 1 && now.front() != watch;
                },
                60000))
                << output();
            ASSERT_TRUE(setAndRead(device, c.level + 3));
            ::kill(pid, SIGKILL);
            break;
        case Kill::Together:
            ::kill(watch, SIGKILL);
            ::kill(pid, SIGKILL);
            break;
        case Kill::Group:
            // setsid made the group as it started, before it ran the station in its place.
            ASSERT_EQ(::getpgid(pid), pid);
            ::kill(-pid, SIGKILL);
            break;
        case Kill::HandOver:
        case Kill::AgainKilled:
            // The watch's batch waits for the locked table when the new run asks for the file.
            ::kill(pid, SIGKILL);
            EXPECT_TRUE(station->waitForFinished(60000));
            EXPECT_TRUE(
                zm_archive_test::WaitFor([&] { return holdsOpen(watch, spillFile); }, 60000));
            again = startAgain();
            EXPECT_TRUE(zm_archive_test::WaitFor(
                [&] { return holdsOpen(again->processId(), spillFile); }, 60000));
            if (c.kill == Kill::AgainKilled) {
                again->kill();
                EXPECT_TRUE(again->waitForFinished(60000));
            }
            break;
        }
        EXPECT_TRUE(station->state() == QProcess::NotRunning || station->waitForFinished(60000));
        EXPECT_TRUE(stall.End(QString())) << output();
        // A watch stopped with its station keeps what it holds in the spill file for the next
        // start, and holds no shutdown up waiting for the server; after a kill of both, nobody
        // is left to send what the station took but the next start.
        if (c.kill == Kill::Stopped || c.kill == Kill::Together) {
            EXPECT_TRUE(zm_archive_test::WaitFor([&] { return watchesOf(home()).empty(); }, 60000));
            again = startAgain();
        }
        EXPECT_TRUE(zm_archive_test::WaitFor(
            [&] {
                return rowsOf(c.level + 1) >= 1 && rowsOf(c.level + 2) >= 1 &&
                       rowsOf(c.level + 3) >= 1;
            },
            60000))
            << output();
        if (again && again->state() != QProcess::NotRunning) {
            again->kill();
            EXPECT_TRUE(again->waitForFinished(60000));
        }
        EXPECT_TRUE(zm_archive_test::WaitFor([&] { return watchesOf(home()).empty(); }, 90000));
        for (int level : {c.level, c.level + 1, c.level + 2, c.level + 3})
            EXPECT_EQ(rowsOf(level), 1) << level << output();
        // The last watch added what its station left to the spill file and emptied the journal:
        // a later start adds none of it again.
        QFile journal(ZMCoreValueArchive::JournalName(spillFile));
        const QByteArray kept =
            journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
        EXPECT_FALSE(kept.startsWith("s ") || kept.contains("\ns ")) << kept.toStdString();
    }
}

// Makes each folder and gives it, and the files named, to the other user.
bool giveToOtherUser(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!path.endsWith(QLatin1String(".key")) && !QDir().mkpath(path))
            return false;
        if (::chown(QFile::encodeName(path).constData(), zm_test::kNobody, zm_test::kNobody) != 0)
            return false;
    }
    return true;
}

TEST_F(ArchiveStandStill, AStationThatMayOnlyReadItsProjectsFolderLosesNoSampleOfAnOutageToAKill)
{
    if (const QString why = zm_test::OtherUserUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    // The project is root's, in a folder the station's user may read only; the user's home and
    // the event log's folder are the user's own.
    ASSERT_EQ(::chmod(QFile::encodeName(m_Dir.path()).constData(), 0755), 0);
    const QString projectFolder = QFileInfo(m_sProject).path();
    ASSERT_TRUE(QDir().mkpath(projectFolder));
    const QString log = m_Dir.filePath(QStringLiteral("log/station"));
    ASSERT_TRUE(writeProject(m_sProject, devicePort, log));
    for (const QString& path : {projectFolder, m_sProject})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), path == m_sProject ? 0644 : 0755),
                  0);
    const QStringList project = QDir(projectFolder).entryList(QDir::Files | QDir::Hidden);
    QStringList own{m_Dir.filePath(QStringLiteral("log")), keyPath()};
    for (const char* sub : {"", "/.config", "/tmp", "/run"})
        own << home() + QLatin1String(sub);
    ASSERT_TRUE(giveToOtherUser(own));
    m_Stations.StartThrough(QStringList{QStringLiteral("setpriv")} +
                            zm_test::other_user_detail::asNobody({}));
    QProcessEnvironment state;
    state.insert(QStringLiteral("XDG_STATE_HOME"), home() + QStringLiteral("/.local/state"));
    const QDir spillFolder(home() + QStringLiteral("/.local/state/zm_scada/rtm/value_archive"));
    auto spilled = [&] {
        return spillFolder.entryInfoList({QStringLiteral("station-*.zmspill")}, QDir::Files);
    };
    const QString logAsProject = log + QStringLiteral(".rtm"); // the log's own name, as a project's

    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, 100);
    QProcess* station = startStation(state);
    ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
    auto output = [&] {
        return (m_Stations.Output() + QStringLiteral("--- the event log:\n") +
                zm_test::eventLogRecords(logAsProject))
            .toStdString();
    };
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(100) == 1; }, 60000))
        << station->exitCode() << output();
    {
        zm_archive_test::StandingServer standing(m_Server);
        device->setHolding(kLevelRegister, 200);
        ASSERT_TRUE(zm_test::waitForEventLog(logAsProject, QStringLiteral("spilling to disk: 1 ")))
            << output();
        ASSERT_EQ(spilled().size(), 1) << output();
        // Each level read during the outage reaches the spill file before the next is set.
        for (int level : {201, 202}) {
            const qint64 size = QFileInfo(spilled().first().filePath()).size();
            device->setHolding(kLevelRegister, level);
            ASSERT_TRUE(zm_archive_test::WaitFor(
                [&] { return QFileInfo(spilled().first().filePath()).size() > size; }, 60000))
                << output();
        }
        station->kill();
        ASSERT_TRUE(station->waitForFinished(zm_test::Scaled(10000)));
    }
    // Told once, in the event log and on standard error.
    ASSERT_EQ(spilled().size(), 1) << output();
    const QString place = spilled().first().filePath();
    const QString told =
        QStringLiteral("the samples the database cannot take are kept in \"%1\"").arg(place);
    EXPECT_EQ(zm_test::eventLogRecords(logAsProject).count(told), 1) << output();
    EXPECT_EQ(m_Stations.Output().count(told), 1) << output();

    // The device is gone when the station starts again: what it read during the outage can come
    // only from the spill file in the user's folder.
    device.reset();
    startStation(state);
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(202) >= 1; }, 60000)) << output();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return !QFileInfo::exists(place); }, 60000))
        << output();
    for (int level : {100, 200, 201, 202})
        EXPECT_EQ(rowsOf(level), 1) << level << output();
    EXPECT_EQ(QDir(projectFolder).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(),
              project.join(' ').toStdString());
}

// A project folder the station may write keeps the spill file beside the project; one it may
// not (here: gone) sends it to the user's state folder, under a name of the project's own: two
// projects of one name get a file each.
TEST(ArchiveSpillPlace, BesideAWritableProjectElseInTheUsersFolderUnderANameOfTheProjectsOwn)
{
    const QTemporaryDir dir;
    const QByteArray previous = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
    const QString own = dir.filePath(QStringLiteral("state/zm_scada/rtm/value_archive/"));
    const QString first = dir.filePath(QStringLiteral("gone/one/plant.rtm"));
    const QString second = dir.filePath(QStringLiteral("gone/two/plant.rtm"));
    const QRegularExpression hashed(QStringLiteral("^plant-[0-9a-f]{8}\\.zmspill$"));
    const struct
    {
        QString project;
        QString folder;
        bool hashedName;
    } cases[] = {
        {dir.filePath(QStringLiteral("plant.rtm")), dir.path() + QLatin1Char('/'), false},
        {first, own, true},
        {second, own, true},
    };
    for (const auto& one : cases) {
        const QFileInfo spill(ZMCoreValueArchive::SpillFileName(one.project));
        EXPECT_EQ((spill.path() + QLatin1Char('/')).toStdString(), one.folder.toStdString());
        EXPECT_EQ(hashed.match(spill.fileName()).hasMatch(), one.hashedName)
            << spill.fileName().toStdString();
        if (!one.hashedName) {
            EXPECT_EQ(spill.fileName().toStdString(), "plant.zmspill");
        }
    }
    EXPECT_NE(ZMCoreValueArchive::SpillFileName(first).toStdString(),
              ZMCoreValueArchive::SpillFileName(second).toStdString());
    if (previous.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", previous);
}

} // namespace
