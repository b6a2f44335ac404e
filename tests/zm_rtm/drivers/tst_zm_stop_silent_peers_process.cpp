// Real runtime stations, each with one source whose peer never answers, ended with SIGTERM while
// the source waits on that peer: a Modbus TCP device and an SQL server that take the connection
// and send nothing, a Modbus RTU line (socat) where no unit answers, and another station over R5
// that takes connections and answers none, the signal coming while the R5 client checks it on a
// connection made again. The stop must not wait out the source's time-outs (10 s for the Modbus
// drivers, 5 s for SQL, 1 s for R5): from the signal to the runtime's last line, and the figure is
// printed for each.

#include "core/elements/zm_core_database_elements.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/zm_rtm/zm_station_process_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using T = ZMElementType;

constexpr long kMarkerId = 1001;
constexpr long kSourceId = 1002;
const QString kLastLine = QStringLiteral("ZM SCADA, RTM Module finished.");
// From the signal to the runtime's last line: an orderly stop of a small project under the
// sanitizers on a loaded machine, well below the Modbus drivers' time-out of these projects.
const qint64 kStopBoundMs = zm_test::Scaled(4000);

// Bytes that come on a descriptor within waitMs.
bool bytesCome(int fd, int waitMs)
{
    pollfd item{fd, POLLIN, 0};
    if (::poll(&item, 1, waitMs) <= 0)
        return false;
    char scratch[512];
    return ::read(fd, scratch, sizeof scratch) > 0;
}

// A peer on 127.0.0.1 that sends nothing. Taking: it takes every connection, which stays open.
// Otherwise its queue of connections is full and never taken, so the system answers no further
// connection attempt (as a host that is gone): a connect waits.
class SilentPeer
{
public:
    explicit SilentPeer(bool taking)
    {
        m_iListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_iListener < 0 ||
            ::bind(m_iListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_iListener, taking ? 16 : 0) != 0 ||
            ::getsockname(m_iListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_iPort = ntohs(address.sin_port);
        while (!taking && m_lConnections.size() < 8) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd item{fd, POLLOUT, 0};
            if (::poll(&item, 1, 300) <= 0) {
                ::close(fd);
                break;
            }
            m_lConnections.push_back(fd);
        }
    }
    ~SilentPeer()
    {
        for (int fd : m_lConnections)
            ::close(fd);
        if (m_iListener >= 0)
            ::close(m_iListener);
    }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;

    quint16 port() const { return m_iPort; }

    // Whether the connection-th connection (from 1) comes and bytes come on it within waitMs:
    // then whoever made it waits for an answer there.
    bool askedOn(int connection, int waitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (static_cast<int>(m_lConnections.size()) < connection) {
            pollfd item{m_iListener, POLLIN, 0};
            const qint64 left = waitMs - clock.elapsed();
            if (left <= 0 || ::poll(&item, 1, static_cast<int>(left)) <= 0)
                return false;
            const int fd = ::accept4(m_iListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                m_lConnections.push_back(fd);
        }
        const qint64 left = waitMs - clock.elapsed();
        return left > 0 && bytesCome(m_lConnections[connection - 1], static_cast<int>(left));
    }

    // Whether within waitMs a connection attempt to the peer waits for the system's answer (a
    // socket in SYN-SENT towards its port, as the system's table of TCP sockets lists it).
    bool connectWaits(int waitMs) const
    {
        const QString remote =
            QStringLiteral(":%1 ").arg(m_iPort, 4, 16, QLatin1Char('0')).toUpper();
        QElapsedTimer clock;
        clock.start();
        do {
            QFile table(QStringLiteral("/proc/net/tcp"));
            if (table.open(QIODevice::ReadOnly)) {
                // "sl local_address rem_address st ...": rem_address is "0100007F:PORT".
                for (const QString& line : QString::fromLatin1(table.readAll()).split('\n')) {
                    const QStringList fields = line.simplified().split(' ');
                    if (fields.size() > 3 && (fields[2] + ' ').endsWith(remote) &&
                        fields[3] == QLatin1String("02"))
                        return true;
                }
            }
            QTest::qWait(20);
        } while (clock.elapsed() < waitMs);
        return false;
    }

private:
    int m_iListener = -1;
    quint16 m_iPort = 0;
    std::vector<int> m_lConnections;
};

// Where the station's source is pointed, and the connection whose request shows it waiting.
struct Peer
{
    quint16 port = 0;
    QString line; // the RTU line's device
};

// One case: the source's name, how the project gets it, and on which connection of the silent
// peer its waiting request comes (0: on the RTU line; kConnecting: none, its connect waits).
constexpr int kConnecting = -1;
using AddSource =
    std::function<void(zm_test::RuntimeProjectTree&, ZMCoreBaseElement*, const Peer&)>;
struct SilentCase
{
    const char* source;
    AddSource add;
    int connection;
};

void addModbusTcp(zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* sources, const Peer& peer)
{
    ZMCoreDriverModbusRegisterElement* reg = zm_test::AddModbusRegister(
        tree, sources, peer.port, QStringLiteral("Level"), kSourceId, 3, 0);
    auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(reg->GetParent());
    driver->GetSettings().setTimeOut(9); // 10000 ms
}

void addSql(zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* sources, const Peer& peer)
{
    auto* database = dynamic_cast<ZMCoreDatabaseElement*>(
        tree.Add(tree.Add(sources, T::Databases), T::Database, QStringLiteral("Plant")));
    ZMDatabaseSettings& connection = database->GetSettings();
    connection.setDNS_Driver(QStringLiteral("QPSQL"));
    connection.setDatabaseName(QStringLiteral("plant"));
    connection.setLogin(QStringLiteral("postgres"));
    connection.setPassword(QStringLiteral("secret"));
    connection.setServer(QStringLiteral("127.0.0.1"));
    connection.setPort(QString::number(peer.port));
    auto* read = dynamic_cast<ZMCoreSQLDatabaseElement*>(
        tree.Add(database, T::SQL_Database, QStringLiteral("Level"), kSourceId));
    read->GetSettings().setSQLText(QStringLiteral("SELECT 1"));
    read->GetSettings().setDirection(0);
    read->GetSettings().setFormat(2);
}

void addR5(zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* sources, const Peer& peer)
{
    zm_test::AddR5Tag(tree, zm_test::AddR5Driver(tree, sources, peer.port), QStringLiteral("Far"),
                      kSourceId, 0);
}

const SilentCase kCases[] = {
    {"Modbus TCP", addModbusTcp, 1},
    {"Modbus TCP connecting", addModbusTcp, kConnecting},
    {"Modbus RTU",
     [](zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* sources, const Peer& peer) {
         ZMCoreDriverModbusRTUElement* unit =
             zm_test::AddRtuUnit(tree, tree.Add(sources, T::Net_RS_Protocols), peer.line, 4);
         unit->GetSettings().setTimeOut(9); // 10000 ms
         auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
             tree.Add(unit, T::Modbus_Register, QStringLiteral("Level"), kSourceId));
         reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
         reg->GetSettings().setRegisterAddress(3);
         reg->GetSettings().setFormat(0);
     },
     0},
    {"SQL", addSql, 1},
    {"SQL connecting", addSql, kConnecting},
    // The cycle's read on the first connection, which waits for its answer on the worker thread;
    // after it runs out of time, the check of the server on the second.
    {"R5 reading", addR5, 1},
    {"R5", addR5, 2},
    {"R5 connecting", addR5, kConnecting},
};

class StopSilentPeers : public zm_test::StationProcessTest,
                        public ::testing::WithParamInterface<SilentCase>
{
protected:
    StopSilentPeers() : StationProcessTest("tst_zm_stop_silent_peers_process") {}

    void SetUp() override
    {
        StationProcessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(library.Open()) << library.Error();
    }

    zm_test::R5ClientLibrary library;
};

TEST_P(StopSilentPeers, AStopWhileASourceWaitsOnASilentPeerEndsAtOnce)
{
    const SilentCase& c = GetParam();
    SilentPeer silent(c.connection != kConnecting);
    ASSERT_NE(silent.port(), 0);
    zm_rtu_test::PtyPair line(m_Dir.path().toStdString());
    const quint16 port = zm_test::freePort();
    const QString project = m_Dir.filePath(QStringLiteral("station.rtm"));
    {
        zm_test::RuntimeProjectTree tree(4000);
        const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
        zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Marker"), kMarkerId,
                                 QStringLiteral("5"));
        c.add(tree, tree.Add(nullptr, T::Sources_Destinations),
              {silent.port(), QString::fromStdString(line.master())});
        ASSERT_TRUE(tree.Write(project, zm_test::kStationIdCount));
    }
    const int device = ::open(line.slave().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(device, 0);
    const std::shared_ptr<void> closeDevice(nullptr, [device](void*) { ::close(device); });

    QProcess* station =
        m_Stations.Start(m_Dir.filePath(QStringLiteral("home")), project, m_Clock.Environment());
    ASSERT_EQ(station->state(), QProcess::Running);
    zm_test::Observer observer(library, port, {kMarkerId});
    ASSERT_TRUE(observer.valid());
    double last = 0.0;
    ASSERT_TRUE(observer.waitFor(kMarkerId, 5.0, &last, zm_test::kR5StartWaitMs))
        << m_Stations.Output().toStdString();
    const bool waiting = c.connection == kConnecting ? silent.connectWaits(zm_test::kR5WaitMs)
                         : c.connection > 0 ? silent.askedOn(c.connection, zm_test::kR5WaitMs)
                                            : bytesCome(device, zm_test::kR5WaitMs);
    ASSERT_TRUE(waiting) << c.source << " never asked its peer\n"
                         << m_Stations.Output().toStdString();

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ASSERT_EQ(::kill(static_cast<pid_t>(station->processId()), SIGTERM), 0);
    while (!m_Stations.Printed(QStringLiteral("home")).contains(kLastLine) &&
           sinceSignal.elapsed() < 60000)
        station->waitForReadyRead(zm_test::Scaled(20));
    const qint64 stoppedAfter = sinceSignal.elapsed();
    std::printf("%s: the last line %lld ms after the signal\n", c.source,
                static_cast<long long>(stoppedAfter));
    EXPECT_LT(stoppedAfter, kStopBoundMs) << c.source << "\n" << m_Stations.Output().toStdString();
    EXPECT_TRUE(station->waitForFinished(zm_test::Scaled(30000)))
        << m_Stations.Output().toStdString();
    EXPECT_EQ(station->exitStatus(), QProcess::NormalExit);
}

INSTANTIATE_TEST_SUITE_P(Sources, StopSilentPeers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SilentCase>& info) {
                             std::string name = info.param.source;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

} // namespace
