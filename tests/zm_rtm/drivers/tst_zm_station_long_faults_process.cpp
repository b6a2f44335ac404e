// What a real runtime station gathers over months of faults, squeezed into rounds: station B reads
// "Level" (id 1001) from a libmodbus Modbus TCP device of the test's own, "RtuLevel" (1010) from
// unit 1 of a libmodbus RTU slave at the far end of a socat pseudo-terminal pair, "Remote" (1020)
// over R5 from station A, and "Tank" (1030) through its SQL driver from a PostgreSQL server of the
// test's own, into which it also archives "Level". Each round puts every source through each of
// its faults in turn (ZM_FAULTS keeps those whose names hold it) and ends it: the TCP device
// stopped, refusing and silent; the RTU line pulled and the RTU device answering with a bad CRC; A
// killed with SIGKILL; the server stopped. A round is over once B serves every value again.
//
// What must hold: once warm-up rounds have filled B's (short) event log, its open descriptors
// (/proc/PID/fd) and threads (/proc/PID/task) come back to what they were then at the end of
// every round, so no fault leaves a socket, a pipe, a timer's descriptor, a terminal or a thread
// behind; what it prints grows by a few lines a fault; its resident memory stays within a bound
// of its size after warm-up (measured where AddressSanitizer does not hold freed memory in its
// quarantine). ZM_SOAK_STEPS sets the rounds after warm-up (two by default). A runtime
// process has no clock a test can step, so every wait is for a condition.

#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_process_holdings.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_soak_day.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using T = ZMElementType;

constexpr long kLevelId = 1001;
constexpr long kRtuLevelId = 1010;
constexpr long kRemoteId = 1020;
constexpr long kTankId = 1030;
constexpr long kAliveId = 3000;
constexpr double kAlive = 7.0;
constexpr int kLevelRegister = 3;
constexpr int kRtuRegister = 4;
constexpr std::uint16_t kLevel = 120;
constexpr std::uint16_t kRtuLevel = 42;
constexpr double kRemote = 5.0;
constexpr double kTank = 17.0;
constexpr int kDefaultRounds = 2;
// What one fault and its end may add to what B prints: the loss and the return of the source,
// of each value read from it, and of the archive.
constexpr int kLinesPerFault = 12;
// B's event log keeps this many records, so that its warm-up fills it; a full log of the
// default 10,000 records holds megabytes, which a shorter one keeps out of the memory bound.
constexpr unsigned kLogRecords = 30;
// B's resident memory may grow this much over its size after warm-up (it stayed within 1 MB over
// a hundred rounds): the archive's queue of samples kept while its server is away, the drivers'
// buffers and malloc's arenas settling move it by a few MB; a leak of a few kB a fault passes
// this in a thousand rounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
constexpr long kRssGrowthKb = 16 * 1024;

class StationLongFaults : public zm_test::ArchivingStationsTest
{
protected:
    StationLongFaults() : ArchivingStationsTest("tst_zm_station_long_faults_process") {}
    void SetUp() override
    {
        ArchivingStationsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_ClientLibrary.Open()) << m_ClientLibrary.Error();
        ASSERT_TRUE(makePlantDatabase(
            m_sPlant, {QStringLiteral("CREATE TABLE tank (v text)"),
                       QStringLiteral("INSERT INTO tank VALUES ('%1')").arg(kTank)}));
    }
    void TearDown() override
    {
        m_Stations.EndAll();
        ArchivingStationsTest::TearDown();
    }
    QString project(const char* station) const
    {
        return m_Dir.filePath(QStringLiteral("%1/station.rtm").arg(QLatin1String(station)));
    }
    bool write(zm_test::RuntimeProjectTree& tree, const char* station)
    {
        QDir().mkpath(QFileInfo(project(station)).path());
        return tree.Write(project(station), zm_test::kStationIdCount);
    }
    bool writeA(quint16 port)
    {
        zm_test::RuntimeProjectTree tree{4000};
        zm_test::AddLintVariable(tree, zm_test::AddStationWorkstation(tree, port).channels,
                                 QStringLiteral("Remote"), kRemoteId, QString::number(kRemote));
        return write(tree, "a");
    }
    bool writeB(quint16 port, quint16 portA, quint16 devicePort, const QString& line)
    {
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
        zm_archive_test::ArchiveInto(workstation.settings, m_Server.Port(), m_sArchive);
        workstation.settings.setMaximumNumberOfRecords(kLogRecords);
        zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Alive"), kAliveId,
                                 QString::number(kAlive));
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0)
            ->GetSettings()
            .setToArchive(true);
        auto* rtu = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
            tree.Add(zm_test::AddRtuUnit(tree, tree.Add(sources, T::Net_RS_Protocols), line, 1),
                     T::Modbus_Register, QStringLiteral("RtuLevel"), kRtuLevelId));
        rtu->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        rtu->GetSettings().setRegisterAddress(kRtuRegister);
        rtu->GetSettings().setDirection(0);
        rtu->GetSettings().setFormat(0);
        zm_test::AddR5Tag(tree, zm_test::AddR5Driver(tree, sources, portA),
                          QStringLiteral("Remote"), kRemoteId, 0);
        addPlantTankQuery(tree, sources, m_sPlant, kTankId);
        return write(tree, "b");
    }
    QProcess* start(const char* station)
    {
        return startStation(m_Dir.filePath(QStringLiteral("home_%1").arg(station)),
                            project(station));
    }
    std::string output() const { return m_Stations.Output().toStdString(); }

    zm_test::R5ClientLibrary m_ClientLibrary;
    const QString m_sPlant = zm_archive_test::FreshDatabaseName();
    const QString m_sArchive = zm_archive_test::FreshDatabaseName();
};

TEST_F(StationLongFaults, EveryFaultOverLeavesNoDescriptorThreadOrMemoryBehind)
{
    // The figures are printed as they come, also into a file of a run that is cut short.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const quint16 portA = zm_test::freePort();
    const quint16 portB = zm_test::freePort();
    const quint16 devicePort = zm_test::freePort();
    ASSERT_TRUE(portA && portB && devicePort && portA != portB && devicePort != portA &&
                devicePort != portB);
    zm_rtu_test::PtyPair line(m_Dir.path().toStdString());
    auto rtuDevice =
        std::make_unique<zm_rtu_test::RtuSlave>(line.slave(), std::initializer_list<int>{1});
    rtuDevice->setHolding(1, kRtuRegister, kRtuLevel);
    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, kLevel);
    ASSERT_TRUE(writeA(portA));
    ASSERT_TRUE(writeB(portB, portA, devicePort, QString::fromStdString(line.master())));
    QProcess* stationA = start("a");
    QProcess* stationB = start("b");
    zm_test::Observer atB(m_ClientLibrary, portB,
                          {kAliveId, kLevelId, kRtuLevelId, kRemoteId, kTankId});
    ASSERT_TRUE(atB.valid());
    const std::pair<long, double> served[] = {{kAliveId, kAlive},
                                              {kLevelId, kLevel},
                                              {kRtuLevelId, kRtuLevel},
                                              {kRemoteId, kRemote},
                                              {kTankId, kTank}};
    // B serves every value of its sources again.
    auto allServed = [&](int waitMs) {
        for (const auto& [id, value] : served) {
            double last = 0.0;
            EXPECT_TRUE(atB.waitFor(id, value, &last, waitMs))
                << "B serves " << last << " for id " << id << ", not " << value << "\n"
                << output();
        }
    };
    allServed(zm_test::kR5StartWaitMs);
    ASSERT_FALSE(HasFailure());

    // The faults of a round, each with the value B loses while it lasts: begin() makes it,
    // end() mends it.
    struct Fault
    {
        const char* name;
        long lost;
        std::function<void()> begin;
        std::function<void()> end;
    };
    const Fault faults[] = {
        {"TCP device stopped", kLevelId, [&] { device.reset(); },
         [&] {
             device = std::make_unique<ZMModbusTestSlave>(devicePort);
             device->setHolding(kLevelRegister, kLevel);
         }},
        {"TCP device refuses", kLevelId, [&] { device->refuse(3, kLevelRegister); },
         [&] { device->unrefuse(3, kLevelRegister); }},
        {"TCP device silent", kLevelId, [&] { device->setSilent(true); },
         [&] { device->setSilent(false); }},
        {"RTU line pulled", kRtuLevelId,
         [&] {
             rtuDevice.reset();
             line.cut();
         },
         [&] {
             line.lay();
             rtuDevice = std::make_unique<zm_rtu_test::RtuSlave>(line.slave(),
                                                                 std::initializer_list<int>{1});
             rtuDevice->setHolding(1, kRtuRegister, kRtuLevel);
         }},
        {"RTU device answers with a bad CRC", kRtuLevelId,
         [&] {
             rtuDevice->setShaper(
                 [](const zm_rtu_test::RtuSlave::Frame&, const std::vector<std::uint8_t>& answer) {
                     std::vector<std::uint8_t> frame = answer;
                     frame.back() ^= 0x5A;
                     return std::vector<zm_rtu_test::RtuSlave::Emission>{{0, frame}};
                 });
         },
         [&] { rtuDevice->setShaper(nullptr); }},
        {"R5 peer killed", kRemoteId,
         [&] {
             stationA->kill();
             EXPECT_TRUE(stationA->waitForFinished(zm_test::Scaled(5000)));
         },
         [&] { stationA = start("a"); }},
        {"PostgreSQL stopped", kTankId, [&] { EXPECT_TRUE(m_Server.Stop(true)); },
         [&] { EXPECT_TRUE(m_Server.Start()); }},
    };
    // ZM_FAULTS, when set, keeps the faults whose names hold it ("TCP", "killed"): a thousand
    // rounds of one fault take minutes where those of all take hours.
    const QString only = qEnvironmentVariable("ZM_FAULTS");
    int faultsInRound = 0;
    for (const Fault& fault : faults)
        faultsInRound += QString::fromLatin1(fault.name).contains(only) ? 1 : 0;
    ASSERT_GT(faultsInRound, 0) << "no fault's name holds ZM_FAULTS=" << only.toStdString();
    auto round = [&](int number) {
        for (const Fault& fault : faults) {
            if (!QString::fromLatin1(fault.name).contains(only))
                continue;
            SCOPED_TRACE(std::string("round ") + std::to_string(number) + ": " + fault.name);
            QElapsedTimer took;
            took.start();
            fault.begin();
            EXPECT_TRUE(atB.waitForRefusal(fault.lost)) << output();
            fault.end();
            allServed(zm_test::kR5StartWaitMs);
            EXPECT_EQ(stationB->state(), QProcess::Running) << output();
            if (HasFailure())
                return;
            if (number == 0)
                std::printf("warm-up: %s and its end took %lld ms\n", fault.name,
                            static_cast<long long>(took.elapsed()));
        }
    };
    const auto pid = stationB->processId();
    // Warm-up: rounds until B's event log holds as many records as it keeps, and one more.
    const auto records = [&] {
        return zm_test::eventLogText(project("b")).count(QStringLiteral("<record "));
    };
    int warmRounds = 0;
    do {
        round(0);
        ASSERT_FALSE(HasFailure());
        ++warmRounds;
    } while (records() < int(kLogRecords) && warmRounds < 20);
    round(0);
    ASSERT_FALSE(HasFailure());
    zm_test::RoundsWatch watch(pid);
    watch.Warm();
    std::printf("%d warm-up rounds; B's descriptors then:\n%s", warmRounds + 1,
                zm_test::DescriptorsGained(watch.WarmHoldings(), zm_test::Holdings()).c_str());
    const auto linesPrinted = [&] {
        return m_Stations.Printed(QStringLiteral("home_b")).count(QLatin1Char('\n'));
    };
    const int warmLines = linesPrinted();
    const long warmKb = watch.WarmHoldings().residentKb;
    const int rounds = zm_test::SoakSteps(kDefaultRounds);
    long highestKb = warmKb;
    for (int number = 1; number <= rounds && !HasFailure(); ++number) {
        round(number);
        if (HasFailure())
            break;
        // Every fault is over: what it took is given back, within the wait of a loaded machine.
        const std::string left = watch.AfterRound(number, zm_test::kR5WaitMs);
        EXPECT_TRUE(left.empty()) << left << output();
        // B tells each fault and its end on standard error as in its event log: a few lines.
        EXPECT_LE(linesPrinted() - warmLines, kLinesPerFault * faultsInRound * number) << output();
        const long kb = watch.LastHoldings().residentKb;
        highestKb = std::max(highestKb, kb);
        if (kMemoryIsMeasurable) {
            EXPECT_LE(kb, warmKb + kRssGrowthKb) << "B's resident memory after round " << number;
        }
    }
    std::printf("highest resident memory after a round: %ld kB\n", highestKb);
}

} // namespace
