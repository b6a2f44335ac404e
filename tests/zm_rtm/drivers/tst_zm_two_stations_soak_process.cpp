// A working day of two real runtime stations, squeezed: station A reads "Level" (id 1001) from
// holding register 3 of a Modbus TCP device run by the test and serves it over R5; station B
// reads it from A ("Level", archived to a PostgreSQL server of the test's own), links it to
// "Derived" (1002), computes "Computed" (1003) = "Derived" + 1 in an ST program and writes that to
// holding register 10 of the same device through the output register "Out" (1004). A sequence
// of faults drawn from a seed (ZM_SOAK_SEED, printed with every failure; ZM_SOAK_STEPS steps, a
// short day by default) stops and restarts the device, has it answer with exceptions or not at
// all, kills station A with SIGKILL and starts it again and stops the archive's server. After
// each step: B never serves a derived value as good while its source is lost, and nothing is
// written to the device then; every write holds a level the device held plus one; the event
// logs grow by a few records per fault, not a flood; the archive's samples of "Level" never go
// back in time; both stations run, and B's memory stays bounded. At the day's end every trouble
// B told has its end told, and every level B computed from is in the archive. A runtime process
// has no clock a test can step, so the day runs in real time and every wait is for a condition.

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_common/passwords/zm_protected_password.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <set>

namespace {

using T = ZMElementType;

constexpr long kLevelId = 1001;
constexpr long kDerivedId = 1002;
constexpr long kComputedId = 1003;
constexpr long kOutId = 1004;
constexpr long kAliveId = 3000;
constexpr double kAlive = 7.0;
constexpr int kLevelRegister = 3;
constexpr int kOutRegister = 10;
constexpr int kDefaultSteps = 6;
// What one fault and its recovery may add to a station's event log: the loss and the return of
// the device or station, of each value read from it, and of the archive.
constexpr int kRecordsPerStep = 12;
// B's resident memory may grow this much over its size after the first step. Under
// AddressSanitizer the stations hold freed memory in its quarantine (up to 256 MB) and their
// shadow grows with it, so the bound says nothing there; its leak check stands in.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
constexpr long kRssGrowthKb = 64 * 1024;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_two_stations_soak_process";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

unsigned EnvironmentNumber(const char* name, unsigned fallback, unsigned highest)
{
    bool ok = false;
    const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? std::min(value, highest) : fallback;
}

// The resident set of a process in kB from /proc; -1 when it cannot be read.
long ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

int RecordCount(const QString& project)
{
    return zm_test::eventLogText(project).count(QStringLiteral("<record "));
}

// One station's runtime project.
class StationProject
{
public:
    explicit StationProject(quint16 ownPort)
    {
        const zm_test::StationWorkstation workstation =
            zm_test::AddStationWorkstation(m_Tree, ownPort);
        m_pArm = workstation.arm;
        m_pSettings = &workstation.settings;
        m_pChannels = workstation.channels;
        m_pSources = m_Tree.Add(nullptr, T::Sources_Destinations);
        zm_test::AddLintVariable(m_Tree, m_pChannels, QStringLiteral("Alive"), kAliveId,
                                 QString::number(kAlive));
    }
    ZMARMSettings& settings() { return *m_pSettings; }
    ZMCoreVariableElement* variable(const QString& name, long id)
    {
        return zm_test::AddLintVariable(m_Tree, m_pChannels, name, id, QStringLiteral("0"));
    }
    ZMCoreDriverRWTagElement* r5Input(quint16 port, const QString& name, long id)
    {
        return zm_test::AddR5Tag(m_Tree, zm_test::AddR5Driver(m_Tree, m_pSources, port), name, id,
                                 0);
    }
    // A holding register of the device on port, read (direction 0) or written (1).
    ZMCoreDriverModbusRegisterElement* modbus(int port, const QString& name, long id, int address,
                                              int direction)
    {
        return zm_test::AddModbusRegister(m_Tree, m_pSources, port, name, id, address, direction);
    }
    // "Computed" of id, which the ST program "PlusOne" computes as input + 1.
    ZMCoreVariableElement* plusOne(ZMCoreBaseElement* input, long id, const QByteArray& code)
    {
        ZMCoreVariableElement* computed = variable(QStringLiteral("Computed"), id);
        zm_test::AddPlusOneProgram(m_Tree, m_pArm, input, computed, code);
        return computed;
    }
    bool write(const QString& path) { return m_Tree.Write(path, zm_test::kStationIdCount); }

private:
    zm_test::RuntimeProjectTree m_Tree{4000};
    ZMCoreBaseElement* m_pArm = nullptr;
    ZMARMSettings* m_pSettings = nullptr;
    ZMCoreBaseElement* m_pChannels = nullptr;
    ZMCoreBaseElement* m_pSources = nullptr;
};

enum class Fault
{
    DeviceStopped,  // listener and connections closed, then a new device on the port
    DeviceRefuses,  // the level's register answered with "illegal data address"
    DeviceSilent,   // requests received, never answered
    StationAKilled, // SIGKILL, then started again
    ArchiveStopped, // the archive's server stopped, then started again
};
constexpr Fault kFaults[] = {Fault::DeviceStopped, Fault::DeviceRefuses, Fault::DeviceSilent,
                             Fault::StationAKilled, Fault::ArchiveStopped};

const char* Name(Fault fault)
{
    switch (fault) {
    case Fault::DeviceStopped:
        return "device stopped";
    case Fault::DeviceRefuses:
        return "device refuses";
    case Fault::DeviceSilent:
        return "device silent";
    case Fault::StationAKilled:
        return "station A killed";
    case Fault::ArchiveStopped:
        return "archive stopped";
    }
    return "?";
}

class TwoStationsSoak : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
        if (!m_Stations.Usable())
            GTEST_SKIP() << "no IPC namespace can be made here (unshare refused)";
        ASSERT_TRUE(m_Server.Started()) << "the PostgreSQL fixture script did not start a server";
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        ASSERT_TRUE(m_ClientLibrary.Open()) << m_ClientLibrary.Error();
        // The archive's password is stored under a key of the test's own, which B is given.
        ZMProtectedPassword::SetKeyFilePath(keyPath());
    }
    void TearDown() override { ZMProtectedPassword::SetKeyFilePath(QString()); }
    QString keyPath() const { return m_Dir.filePath(QStringLiteral("password.key")); }

    QByteArray PlusOneCode()
    {
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
            folder.path(),
            "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
            "c := a + 1; END_PROGRAM\n",
            {});
        EXPECT_EQ(compiled.exitCode, 0) << compiled.console.constData();
        return compiled.code;
    }

    QTemporaryDir m_Dir;
    zm_archive_test::OwnServer m_Server;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

TEST_F(TwoStationsSoak, FaultsOfADayLeaveNoBadValueWrittenNoFloodAndNoTimeGoingBack)
{
    const unsigned seed = EnvironmentNumber(
        "ZM_SOAK_SEED", static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()), UINT_MAX);
    const unsigned steps = EnvironmentNumber("ZM_SOAK_STEPS", kDefaultSteps, 10000);
    SCOPED_TRACE("ZM_SOAK_SEED=" + std::to_string(seed) + " (set it to repeat this sequence)");
    std::mt19937 draw(seed);

    const quint16 portA = zm_test::freePort();
    const quint16 portB = zm_test::freePort();
    const quint16 devicePort = zm_test::freePort();
    ASSERT_TRUE(portA && portB && devicePort && portA != portB && devicePort != portA &&
                devicePort != portB);
    const QString database = zm_archive_test::FreshDatabaseName();
    const QString projectA = m_Dir.filePath(QStringLiteral("a/station.rtm"));
    const QString projectB = m_Dir.filePath(QStringLiteral("b/station.rtm"));
    QDir().mkpath(m_Dir.filePath(QStringLiteral("a")));
    QDir().mkpath(m_Dir.filePath(QStringLiteral("b")));
    {
        StationProject a(portA);
        a.modbus(devicePort, QStringLiteral("Level"), kLevelId, kLevelRegister, 0);
        ASSERT_TRUE(a.write(projectA));
        StationProject b(portB);
        zm_archive_test::ArchiveInto(b.settings(), m_Server.Port(), database);
        ZMCoreDriverRWTagElement* level = b.r5Input(portA, QStringLiteral("Level"), kLevelId);
        level->GetSettings().setToArchive(true);
        ZMCoreVariableElement* derived = b.variable(QStringLiteral("Derived"), kDerivedId);
        zm_test::LinkIn(derived, level);
        ZMCoreVariableElement* computed = b.plusOne(derived, kComputedId, PlusOneCode());
        zm_test::LinkIn(b.modbus(devicePort, QStringLiteral("Out"), kOutId, kOutRegister, 1),
                        computed);
        ASSERT_TRUE(b.write(projectB));
    }

    // The device, and every level it has held: a write to it holds one of them plus one.
    std::uint16_t level = 100;
    std::set<int> allowedWrites{level + 1};
    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, level);
    QProcess* stationA = m_Stations.Start(m_Dir.filePath(QStringLiteral("homeA")), projectA);
    QProcessEnvironment key;
    key.insert(QStringLiteral("ZM_SCADA_PASSWORD_KEY"), keyPath());
    QProcess* stationB = m_Stations.Start(m_Dir.filePath(QStringLiteral("homeB")), projectB, key);
    auto output = [this] { return m_Stations.Output().toStdString(); };
    zm_test::Observer atB(m_ClientLibrary, portB, {kLevelId, kDerivedId, kComputedId, kAliveId});
    ASSERT_TRUE(atB.valid());
    double last = 0.0;
    ASSERT_TRUE(atB.waitFor(kAliveId, kAlive, &last, zm_test::kR5StartWaitMs)) << output();

    // What must hold once a step is over: the chain computes from the device's level again.
    auto chainGood = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(atB.waitFor(kComputedId, level + 1.0, &last, zm_test::kR5StartWaitMs))
            << "B serves " << last << ", not " << level + 1 << "\n"
            << output();
        EXPECT_TRUE(
            ZMModbusTestSlave::waitFor([&] { return device->holding(kOutRegister) == level + 1; },
                                       std::chrono::milliseconds(zm_test::kR5WaitMs)))
            << "the device's output register holds " << device->holding(kOutRegister) << "\n"
            << output();
    };
    // Every write the device received holds a level it held plus one.
    auto writesAllowed = [&] {
        for (const ZMModbusTestSlave::Request& request : device->requests()) {
            if (request.function != 6 && request.function != 16)
                continue;
            for (std::uint16_t value : request.values) {
                EXPECT_TRUE(allowedWrites.count(value))
                    << "B wrote " << value << " to register " << request.address
                    << ", which no level the device held gives\n"
                    << output();
            }
        }
    };
    // While B's source is lost: B serves none of the chain's values as good and writes nothing.
    auto lostThroughout = [&](int ms) {
        if (device)
            device->clearRequests();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            for (long id : {kLevelId, kDerivedId, kComputedId}) {
                EXPECT_FALSE(atB.reads(id)) << "B serves id " << id << " as good while A's device "
                                            << "is lost\n"
                                            << output();
            }
            QTest::qWait(50);
        }
        if (!device)
            return; // nothing to write to
        for (const ZMModbusTestSlave::Request& request : device->requests()) {
            EXPECT_FALSE(request.function == 6 || request.function == 16)
                << "B wrote to register " << request.address << " from a lost value\n"
                << output();
        }
    };
    // The archive's samples of the level in the order they were written, by the time each value
    // was taken (time_tz; record_time is the insert's): never back in time, the samples kept
    // while the server was away included.
    auto archiveInOrder = [&] {
        zm_archive_test::Peer peer(m_Server.Port(), database, QStringLiteral("soak"));
        if (!peer.IsOpen())
            return;
        const auto rows =
            peer.Rows(QStringLiteral("SELECT time_tz FROM archive WHERE elem_id = %1 ORDER BY ctid")
                          .arg(kLevelId));
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(rows[i - 1][0].toDateTime(), rows[i][0].toDateTime())
                << "sample " << i << " of the level is stamped before the one written before it";
    };

    chainGood("at the start");
    ASSERT_FALSE(HasFailure());
    const long warmRss = ResidentKb(stationB->processId());
    const int recordsA = RecordCount(projectA);
    const int recordsB = RecordCount(projectB);
    for (unsigned step = 0; step < steps && !HasFailure(); ++step) {
        const Fault fault = kFaults[draw() % std::size(kFaults)];
        SCOPED_TRACE(std::string("step ") + std::to_string(step) + ": " + Name(fault));
        std::printf("step %u: %s\n", step, Name(fault));
        switch (fault) {
        case Fault::DeviceStopped:
            device.reset();
            EXPECT_TRUE(atB.waitForRefusal(kComputedId)) << output();
            lostThroughout(1000);
            device = std::make_unique<ZMModbusTestSlave>(devicePort);
            break;
        case Fault::DeviceRefuses:
            device->refuse(3, kLevelRegister);
            EXPECT_TRUE(atB.waitForRefusal(kComputedId)) << output();
            lostThroughout(1000);
            device->unrefuse(3, kLevelRegister);
            break;
        case Fault::DeviceSilent:
            device->setSilent(true);
            EXPECT_TRUE(atB.waitForRefusal(kComputedId)) << output();
            lostThroughout(1000);
            device->setSilent(false);
            break;
        case Fault::StationAKilled:
            stationA->kill();
            EXPECT_TRUE(stationA->waitForFinished(zm_test::Scaled(5000)));
            EXPECT_TRUE(atB.waitForRefusal(kComputedId)) << output();
            lostThroughout(1000);
            stationA = m_Stations.Start(m_Dir.filePath(QStringLiteral("homeA")), projectA);
            break;
        case Fault::ArchiveStopped:
            EXPECT_TRUE(m_Server.Stop());
            break;
        }
        // A new level from the device, so that the recovery is seen and archived.
        level = static_cast<std::uint16_t>(100 + draw() % 900);
        allowedWrites.insert(level + 1);
        device->setHolding(kLevelRegister, level);
        chainGood("after the recovery");
        if (fault == Fault::ArchiveStopped) {
            EXPECT_TRUE(m_Server.Start());
        }
        writesAllowed();
        EXPECT_EQ(stationA->state(), QProcess::Running) << output();
        EXPECT_EQ(stationB->state(), QProcess::Running) << output();
        // Counted over the day so far: a flood the log writes after this look shows at the next.
        EXPECT_LE(RecordCount(projectA) - recordsA, kRecordsPerStep * (step + 1)) << output();
        EXPECT_LE(RecordCount(projectB) - recordsB, kRecordsPerStep * (step + 1)) << output();
        archiveInOrder();
    }
    const long rss = ResidentKb(stationB->processId());
    std::printf("station B's resident memory: %ld kB after warm-up, %ld kB after %u steps\n",
                warmRss, rss, steps);
    EXPECT_GT(warmRss, 0);
    if (kMemoryIsMeasurable) {
        EXPECT_LE(rss, warmRss + kRssGrowthKb);
    }
    // The day over and every source back: each trouble B told has its end told too (B is never
    // killed, so none of its troubles ends unheard), and its operator's notices are gone.
    const QString deviceAt = QStringLiteral("127.0.0.1:%1)").arg(devicePort);
    const QString fromA = QStringLiteral("R5 station 127.0.0.1:%1 ").arg(portA);
    const std::pair<QString, QString> troubles[] = {
        {QStringLiteral("connection 1 (") + deviceAt + QStringLiteral(" has no data"),
         QStringLiteral("connection 1 (") + deviceAt + QStringLiteral(" delivers data again")},
        {QStringLiteral("connection 2 (") + deviceAt + QStringLiteral(" has no data"),
         QStringLiteral("connection 2 (") + deviceAt + QStringLiteral(" delivers data again")},
        {fromA + QStringLiteral("not reachable"), fromA + QStringLiteral("reachable again")},
        {fromA + QStringLiteral("refused the value of"),
         QStringLiteral("reads from ") + fromA + QStringLiteral("again")},
    };
    for (const auto& [began, ended] : troubles) {
        EXPECT_TRUE(ZMModbusTestSlave::waitFor(
            [&] {
                return zm_test::countInEventLog(projectB, began) ==
                       zm_test::countInEventLog(projectB, ended);
            },
            std::chrono::milliseconds(zm_test::kR5WaitMs)))
            << "B told \"" << began.toStdString() << "\" "
            << zm_test::countInEventLog(projectB, began) << " times and its end "
            << zm_test::countInEventLog(projectB, ended) << " times\n"
            << output();
    }
    // The archive holds every level of the day B computed from, those read while its server was
    // away too: the last one once the writer has caught up, the others before it.
    zm_archive_test::Peer peer(m_Server.Port(), database, QStringLiteral("end"));
    auto archived = [&](int value) {
        return peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE elem_id = %1 AND "
                                          "current_value = %2")
                               .arg(kLevelId)
                               .arg(value)) >= 1;
    };
    EXPECT_TRUE(zm_archive_test::WaitFor([&] { return archived(level); }, zm_test::kR5WaitMs))
        << "the last level " << level << " never reached the archive\n"
        << output();
    for (int written : allowedWrites) {
        EXPECT_TRUE(archived(written - 1))
            << "the level " << written - 1 << " B computed from is missing from the archive";
    }
}

} // namespace
