// An operator's shift at a real runtime station against a Modbus TCP device (a libmodbus slave of
// the test's own), looked at and worked through the station's R5 server with the real R5 client
// plug-in, as a second station's operator works it. The station has two Modbus TCP drivers on the
// one device, one with the direct byte and word order and one with the words of its 32-bit values
// the other way round, each with a float and a 32-bit integer register read and written, and a
// 16-bit register read and written, a 16-bit register read only and a variable linked from it,
// and a 16-bit register read with limits told through a border-crossing dictionary.
// What holds through the shift: a value the operator types reaches the device's registers in the
// driver's order exactly and is served back (whole, as the R5 channel carries it); a value a
// register cannot hold is refused, the device keeps what it had and the event log says why; a
// device that goes away takes its values out of what the station serves within the driver's
// bound, the variable fed from it too, and they come back with it; a station killed with a write
// its device never took does not send that write again once it is started anew, and its event
// log keeps what it had, the commands the device took included; an alarm is judged only on what
// the device gives.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/zm_station_process_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using T = ZMElementType;

constexpr long kAliveId = 3000;
constexpr double kAlive = 7.0;
constexpr long kFlowId = 1101;   // "PLC", holding registers 10 and 11, float
constexpr long kCountId = 1102;  // "PLC", holding registers 20 and 21, 32-bit unsigned
constexpr long kLevelId = 1103;  // "PLC", holding register 3, read only
constexpr long kSetId = 1104;    // "PLC", holding register 30, 16-bit, read and written
constexpr long kCopyId = 1105;   // variable linked from "Level"
constexpr long kFlowWId = 1201;  // "PLC words swapped", holding registers 40 and 41, float
constexpr long kCountWId = 1202; // "PLC words swapped", holding registers 50 and 51, 32-bit
constexpr long kTankId = 1106;   // "PLC", holding register 60, read, with limits
constexpr int kTankRegister = 60;
constexpr int kLevelRegister = 3;
constexpr int kSetRegister = 30;
constexpr std::uint16_t kLevel = 42;

struct Register
{
    const char* name;
    long id;
    int address;
    int format;    // 0 16-bit, 1 32-bit unsigned, 2 float
    int direction; // 0 read, 2 read and written
};

struct Driver
{
    const char* name;
    int order; // byte and word order of its 32-bit values: 0 direct, 1 words swapped
    std::vector<Register> registers;
};

const std::vector<Driver>& Drivers()
{
    static const std::vector<Driver> drivers = {
        {"PLC",
         0,
         {{"Flow", kFlowId, 10, 2, 2},
          {"Count", kCountId, 20, 1, 2},
          {"Level", kLevelId, kLevelRegister, 0, 0},
          {"Set", kSetId, kSetRegister, 0, 2},
          {"Tank", kTankId, kTankRegister, 0, 0}}},
        {"PLC words swapped",
         1,
         {{"Flow swapped", kFlowWId, 40, 2, 2}, {"Count swapped", kCountWId, 50, 1, 2}}},
    };
    return drivers;
}

bool WriteShiftProject(const QString& path, quint16 port, int devicePort)
{
    zm_test::RuntimeProjectTree tree{4000};
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Alive"), kAliveId,
                             QString::number(kAlive));
    ZMCoreBaseElement* protocols =
        tree.Add(tree.Add(nullptr, T::Sources_Destinations), T::Net_RS_Protocols);
    ZMCoreBaseElement* dictionaries = tree.Add(workstation.arm, T::Message_Dictionaries);
    tree.Add(dictionaries, T::Message_System_Dictionary, QStringLiteral("System"));
    auto* limits = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(tree.Add(
        dictionaries, T::Message_Dictionary_Border_Crossings, QStringLiteral("Tank limits")));
    auto row = [](int value, const char* category, const char* message) {
        ZMDictionaryMessageItem item;
        item.value = value;
        item.category = QLatin1String(category);
        item.message = QLatin1String(message);
        item.sound = QStringLiteral("none");
        return item;
    };
    limits->GetSettings()->SetMessagesList({row(0, "normal", "Tank ### normal"),
                                            row(1, "warning", "Tank ### high"),
                                            row(3, "alarm", "Tank ### alarm")});
    ZMCoreBaseElement* level = nullptr;
    for (const Driver& d : Drivers()) {
        auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
            tree.Add(protocols, T::Modbus, QString::fromLatin1(d.name)));
        zm_test::PointAtLoopbackSlaves(driver->GetSettings(), devicePort, devicePort);
        driver->GetSettings().setPermutationOfFLOAT(d.order);
        driver->GetSettings().setPermutation(d.order);
        for (const Register& r : d.registers) {
            auto* element = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
                tree.Add(driver, T::Modbus_Register, QString::fromLatin1(r.name), r.id));
            element->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
            element->GetSettings().setRegisterAddress(r.address);
            element->GetSettings().setDirection(r.direction);
            element->GetSettings().setFormat(r.format);
            if (r.id == kLevelId)
                level = element;
            if (r.id == kTankId) {
                ZMDriverModbusRegisterSettings& t = element->GetSettings();
                t.setBordersUsed(true);
                t.setBordersMessageLog(limits->GetID());
                t.setHW(50);
                t.setHA(80);
                t.setHL(1000);
                t.setLW(-1);
                t.setLA(-2);
                t.setLL(-3);
            }
        }
    }
    zm_test::LinkIn(
        zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Level copy"), kCopyId),
        level);
    return tree.Write(path, zm_test::kStationIdCount);
}

std::vector<long> AllIds()
{
    std::vector<long> ids = {kAliveId, kCopyId};
    for (const Driver& d : Drivers())
        for (const Register& r : d.registers)
            ids.push_back(r.id);
    return ids;
}

class OperatorShift : public zm_test::StationProcessTest
{
protected:
    OperatorShift() : StationProcessTest("tst_zm_operator_shift_process") {}

    void SetUp() override
    {
        StationProcessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_Library.Open()) << m_Library.Error();
        m_Port = zm_test::freePort();
        m_DevicePort = zm_test::freePort();
        ASSERT_TRUE(m_Port && m_DevicePort && m_Port != m_DevicePort);
        m_Project = m_Dir.filePath(QStringLiteral("station.rtm"));
        ASSERT_TRUE(WriteShiftProject(m_Project, m_Port, m_DevicePort));
        m_pDevice = std::make_unique<ZMModbusTestSlave>(m_DevicePort);
        m_pDevice->setHolding(kLevelRegister, kLevel);
        m_pDevice->setHolding(kTankRegister, 20);
        StartStation();
    }

    // Starts the station and waits until it serves the device's level and setpoint: a write of
    // the setpoint before its first reading is refused (its device has not answered for it yet).
    void StartStation()
    {
        m_pStation = m_Stations.Start(m_Dir.filePath(QStringLiteral("home")), m_Project);
        m_pObserver = std::make_unique<zm_test::Observer>(m_Library, m_Port, AllIds());
        ASSERT_TRUE(m_pObserver->valid());
        double last = 0.0;
        ASSERT_TRUE(m_pObserver->waitFor(kAliveId, kAlive, &last, zm_test::kR5StartWaitMs))
            << Output();
        ASSERT_TRUE(m_pObserver->waitFor(kLevelId, kLevel, &last)) << Output();
        ASSERT_TRUE(m_pObserver->waitFor(kSetId, m_pDevice->holding(kSetRegister), &last))
            << last << Output();
    }

    std::string Output() const { return m_Stations.Output().right(3000).toStdString(); }

    // The value the device's registers from address on hold as one 32-bit pattern, high word at
    // highFirst's end.
    std::uint32_t Pattern(int address, bool highFirst)
    {
        const std::uint32_t first = m_pDevice->holding(address);
        const std::uint32_t second = m_pDevice->holding(address + 1);
        return highFirst ? (first << 16 | second) : (second << 16 | first);
    }

    zm_test::R5ClientLibrary m_Library;
    quint16 m_Port = 0;
    quint16 m_DevicePort = 0;
    QString m_Project;
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    QProcess* m_pStation = nullptr;
    std::unique_ptr<zm_test::Observer> m_pObserver;
};

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Each value typed for a register of each format and order: the device's registers hold it in
// the driver's order, bit for bit, and the station serves back what the device then holds.
TEST_F(OperatorShift, ATypedValueReachesTheDeviceInItsDriversOrderAndIsServedBack)
{
    struct Case
    {
        long id;
        int address;
        bool floating;
        bool highFirst;
        double value;
    };
    const std::vector<Case> cases = {
        {kFlowId, 10, true, true, 1.25},         {kFlowId, 10, true, true, -0.0},
        {kFlowId, 10, true, true, 1e3},          {kFlowId, 10, true, true, -2.5},
        {kFlowWId, 40, true, false, 1.25},       {kFlowWId, 40, true, false, -0.0},
        {kFlowWId, 40, true, false, 1e3},        {kFlowWId, 40, true, false, -40000.5},
        {kCountId, 20, false, true, 123456.0},   {kCountId, 20, false, true, 4294967295.0},
        {kCountWId, 50, false, false, 123456.0}, {kCountWId, 50, false, false, 65536.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(m_pObserver->write(c.id, c.value)) << Output();
        const std::uint32_t expected = c.floating ? FloatBits(static_cast<float>(c.value))
                                                  : static_cast<std::uint32_t>(c.value);
        while (Pattern(c.address, c.highFirst) != expected && clock.elapsed() < 30000)
            QTest::qWait(20);
        ASSERT_EQ(Pattern(c.address, c.highFirst), expected) << Output();
        // The R5 channel carries whole numbers: a reader is served the whole part.
        double last = 0.5;
        ASSERT_TRUE(m_pObserver->waitFor(c.id, std::trunc(c.value), &last)) << last;
    }
}

// A value the register cannot hold is refused to the operator at once, the device keeps what it
// held and the station's event log says why.
TEST_F(OperatorShift, AValueTheRegisterCannotHoldIsRefusedWithWhy)
{
    ASSERT_TRUE(m_pObserver->writeAnswered(kSetId, 9.0));
    QTRY_COMPARE_WITH_TIMEOUT(m_pDevice->holding(kSetRegister), std::uint16_t(9),
                              zm_test::Scaled(30000));
    struct Case
    {
        long id;
        double value;
        const char* why;
    };
    const std::vector<Case> cases = {
        {kSetId, 65536.0, "65536 is outside the 16-bit unsigned range 0 to 65535"},
        {kSetId, -1.0, "-1 is outside the 16-bit unsigned range 0 to 65535"},
        {kCountId, -5.0, "-5 is outside the 32-bit unsigned range 0 to 4294967295"},
        {kCountWId, 4294967296.0,
         "4294967296 is outside the 32-bit unsigned range 0 to 4294967295"},
        {kFlowId, 1e39, "9.9999999999999994e+38 is outside the float range"},
        {kFlowWId, -1e39, "-9.9999999999999994e+38 is outside the float range"},
    };
    const std::vector<std::uint16_t> before = {m_pDevice->holding(10), m_pDevice->holding(20),
                                               m_pDevice->holding(40), m_pDevice->holding(50)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
        EXPECT_FALSE(m_pObserver->write(c.id, c.value));
        EXPECT_TRUE(zm_test::waitForEventLog(m_Project, QString::fromLatin1(c.why)))
            << zm_test::eventLogRecords(m_Project).right(2000).toStdString();
    }
    QTest::qWait(1000);
    EXPECT_EQ(m_pDevice->holding(kSetRegister), 9);
    EXPECT_EQ((std::vector<std::uint16_t>{m_pDevice->holding(10), m_pDevice->holding(20),
                                          m_pDevice->holding(40), m_pDevice->holding(50)}),
              before);
    // What the screen shows of "Set" is still what the device holds.
    double last = 0.0;
    EXPECT_TRUE(m_pObserver->waitFor(kSetId, 9.0, &last)) << last;
}

// The device goes away mid-shift: every value of it, and the variable fed from it, leaves what
// the station serves within the driver's bound; it comes back with the device.
TEST_F(OperatorShift, ADeviceThatGoesAwayTakesItsValuesAndTheirCopiesWithIt)
{
    ASSERT_TRUE(m_pObserver->write(kFlowId, 6.0));
    double last = 0.0;
    ASSERT_TRUE(m_pObserver->waitFor(kFlowId, 6.0, &last)) << last;
    ASSERT_TRUE(m_pObserver->waitFor(kCopyId, kLevel, &last)) << last;
    QElapsedTimer clock;
    clock.start();
    m_pDevice->stop();
    for (const long id : {kLevelId, kCopyId, kFlowId, kCountWId}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(m_pObserver->waitForRefusal(id)) << Output();
    }
    const qint64 lostAfter = clock.elapsed();
    std::printf("values refused %lld ms after the device went\n",
                static_cast<long long>(lostAfter));
    // Refused within the waits' limits; how soon (the 0.1 s poll, the driver's answer time-out,
    // the server's next answer) is a figure for the benchmarks.
    RecordProperty("refused_after_ms", static_cast<int>(lostAfter));
    // Nothing the station served meanwhile was good.
    for (int i = 0; i < 20; ++i) {
        for (const long id : {kLevelId, kCopyId, kFlowId})
            ASSERT_FALSE(m_pObserver->reads(id)) << id;
        QTest::qWait(50);
    }
    m_pDevice.reset();
    m_pDevice = std::make_unique<ZMModbusTestSlave>(m_DevicePort);
    m_pDevice->setHolding(kLevelRegister, kLevel + 1);
    m_pDevice->setHoldings(10, {0x40E0, 0x0000}); // 7.0
    clock.restart();
    EXPECT_TRUE(m_pObserver->waitFor(kLevelId, kLevel + 1, &last)) << last << Output();
    EXPECT_TRUE(m_pObserver->waitFor(kCopyId, kLevel + 1, &last)) << last;
    EXPECT_TRUE(m_pObserver->waitFor(kFlowId, 7.0, &last)) << last;
    std::printf("values back %lld ms after the device\n", static_cast<long long>(clock.elapsed()));
}

// A write the device never took, pending as the station is killed: the station started anew
// does not send it, and its event log keeps every record it had.
TEST_F(OperatorShift, AWritePendingAtAKillIsNotSentByTheNextRun)
{
    ASSERT_TRUE(m_pObserver->writeAnswered(kSetId, 9.0));
    QTRY_COMPARE_WITH_TIMEOUT(m_pDevice->holding(kSetRegister), std::uint16_t(9),
                              zm_test::Scaled(30000));
    m_pDevice->setSilent(true);
    m_pObserver->write(kSetId, 777.0);
    QTest::qWait(1500);
    ASSERT_EQ(m_pDevice->holding(kSetRegister), 9);
    const QString before = zm_test::eventLogRecords(m_Project);
    m_pStation->kill();
    ASSERT_TRUE(m_pStation->waitForFinished(zm_test::Scaled(10000)));
    m_pDevice->clearRequests();
    m_pDevice->setSilent(false);
    m_pObserver.reset();
    ASSERT_NO_FATAL_FAILURE(StartStation());
    QTest::qWait(3000);
    for (const ZMModbusTestSlave::Request& r : m_pDevice->requests()) {
        const bool writes = r.function == 6 || r.function == 16;
        EXPECT_FALSE(writes && r.address <= kSetRegister && kSetRegister < r.address + r.count)
            << testing::PrintToString(r);
    }
    EXPECT_EQ(m_pDevice->holding(kSetRegister), 9);
    double last = 0.0;
    EXPECT_TRUE(m_pObserver->waitFor(kSetId, 9.0, &last)) << last;
    EXPECT_TRUE(zm_test::eventLogRecords(m_Project).startsWith(before))
        << "before:\n"
        << before.right(1500).toStdString() << "\nafter:\n"
        << zm_test::eventLogRecords(m_Project).right(1500).toStdString();
}

// Commands the device took are in the event log once they are done, not held back for a minute:
// a kill a few seconds after the operator's last command leaves them in the log of the next run.
TEST_F(OperatorShift, CommandsTheDeviceTookAreInTheEventLogAfterAKill)
{
    for (const double value : {3.0, 4.0, 5.0}) {
        // A refusal's reason is in the station's event log.
        ASSERT_TRUE(m_pObserver->writeAnswered(kSetId, value))
            << value << "\n"
            << zm_test::eventLogRecords(m_Project).right(1500).toStdString();
        const auto expected = static_cast<std::uint16_t>(value);
        QTRY_COMPARE_WITH_TIMEOUT(m_pDevice->holding(kSetRegister), expected,
                                  zm_test::Scaled(30000));
    }
    const QString first = QStringLiteral("\"Set\" (id %1) set to 3.").arg(kSetId);
    const QString last = QStringLiteral("\"Set\" (id %1) set 2 more times").arg(kSetId);
    ASSERT_TRUE(zm_test::eventLogRecords(m_Project).contains(first)) << Output();
    // The operator stops for a few seconds, then the station is killed.
    QTest::qWait(5000);
    m_pStation->kill();
    ASSERT_TRUE(m_pStation->waitForFinished(zm_test::Scaled(10000)));
    m_pObserver.reset();
    ASSERT_NO_FATAL_FAILURE(StartStation());
    const QString records = zm_test::eventLogRecords(m_Project);
    EXPECT_TRUE(records.contains(first)) << records.toStdString();
    EXPECT_TRUE(records.contains(last) && records.contains(QStringLiteral("last to 5.")))
        << records.toStdString();
}

// A limit judged only on what the device gives: an alarm raised before the device went is not
// told over (nor told normal) while the device is away or when it comes back in the same band, and
// is told normal once the device gives a normal value.
TEST_F(OperatorShift, AnAlarmIsJudgedOnlyOnWhatTheDeviceGives)
{
    auto records = [this] { return zm_test::eventLogRecords(m_Project); };
    const QString normal = QStringLiteral("normal: Tank 20 normal\n");
    const QString alarm = QStringLiteral("alarm: Tank 85 alarm\n");
    double last = 0.0;
    ASSERT_TRUE(m_pObserver->waitFor(kTankId, 20, &last)) << last;
    m_pDevice->setHolding(kTankRegister, 85);
    ASSERT_TRUE(m_pObserver->waitFor(kTankId, 85, &last)) << last;
    ASSERT_TRUE(zm_test::waitForEventLog(m_Project, QStringLiteral("Tank 85 alarm")))
        << records().toStdString();
    m_pDevice->stop();
    ASSERT_TRUE(m_pObserver->waitForRefusal(kTankId));
    QTest::qWait(3000);
    const QString lost = records();
    EXPECT_EQ(lost.count(alarm), 1) << lost.toStdString();
    EXPECT_EQ(lost.count(normal), 1) << lost.toStdString();
    EXPECT_FALSE(lost.contains(QStringLiteral("Tank 0 "))) << lost.toStdString();

    m_pDevice.reset();
    m_pDevice = std::make_unique<ZMModbusTestSlave>(m_DevicePort);
    m_pDevice->setHolding(kLevelRegister, kLevel);
    m_pDevice->setHolding(kTankRegister, 86);
    ASSERT_TRUE(m_pObserver->waitFor(kTankId, 86, &last)) << last;
    QTest::qWait(1500);
    const QString back = records();
    EXPECT_EQ(back.count(QStringLiteral("Tank ")), 2) << back.toStdString();

    m_pDevice->setHolding(kTankRegister, 20);
    ASSERT_TRUE(m_pObserver->waitFor(kTankId, 20, &last)) << last;
    QElapsedTimer clock;
    clock.start();
    while (records().count(normal) < 2 && clock.elapsed() < zm_test::kR5WaitMs)
        QTest::qWait(50);
    EXPECT_EQ(records().count(normal), 2) << records().toStdString();
}

} // namespace
