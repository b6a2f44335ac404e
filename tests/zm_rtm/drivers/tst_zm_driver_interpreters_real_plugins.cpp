// The interpreters with the real plug-ins of the program directory: the Modbus TCP master
// against two libmodbus slaves on 127.0.0.1 (values reach the tags, a tag's new value reaches
// the device, the status follows the connections, polling moves to the second device, the
// log files appear under the program directory, the limits of registers of every format fire
// without a filter, and a heartbeat written every cycle leaves the reads their pace), the Modbus
// RTU master over a pseudo-terminal pair against a libmodbus RTU slave, the template read/write
// library, and the signal generator computing its value for the stage's time stamp; the
// Modbus TCP master against a device of the tests' own whose answers are cut short; and a
// command given while its Modbus TCP or RTU device is down, given up and never sent later, and
// one the device refuses with an exception, marked refused as soon as the plug-in has that answer.

#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"
#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "tests/drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_fault_server.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"
#include "tests/zm_free_port.h"
#include "tests/zm_machine_sleep.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace zm_test;

namespace {

class RealPluginTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
    }
    void TearDown() override
    {
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    // An RTU driver "Line" (id 1) on the pseudo-terminal's master end, asking unit 4 alone.
    ZMCoreDriverModbusRTUElement* rtuLineDriver(const std::string& master)
    {
        auto* driver = addRoot(new ZMCoreDriverModbusRTUElement(nullptr, ZMElementType::Modbus_RTU,
                                                                1, QStringLiteral("Line")));
        driver->m_hModuleDll = plugins.Open("libzm_modbus_rtu_clnt.so");
        ZMDriverModbusRTUSettings& s = driver->GetSettings();
        s.setDeviceID(4);
        s.setComPort1(QString::fromStdString(master));
        s.setComPort2(QStringLiteral("Not used"));
        return driver;
    }

    // Runs driver cycles until condition holds or five seconds pass.
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor([&] {
            cycle();
            return condition();
        });
    }

    QTemporaryDir programDir;
    ProgramPlugins plugins;
};

class ModbusTCPRealPluginTest : public RealPluginTest
{
protected:
    void SetUp() override
    {
        RealPluginTest::SetUp();
        driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                 slave1.port(), slave2.port()));
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        RealPluginTest::TearDown();
    }

    ZMCoreDriverModbusRegisterElement* addRegister(long id, const QString& type, int address,
                                                   int direction, int format)
    {
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, id, QStringLiteral("R%1").arg(id), direction,
            format);
        reg->GetSettings().setRegisterType(type);
        reg->GetSettings().setRegisterAddress(address);
        return reg;
    }

    ZMModbusTestSlave slave1;
    ZMModbusTestSlave slave2;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
};

TEST_F(ModbusTCPRealPluginTest, ValuesTravelBetweenTagsAndTheDevices)
{
    slave1.setHolding(3, 1234);
    slave2.setHolding(3, 4321);
    slave1.setCoil(2, true);
    slave2.setCoil(2, true);
    auto* level = addRegister(10, QStringLiteral("HOLDING REGISTERS"), 3, 0, 0);
    auto* pump = addRegister(11, QStringLiteral("COILS"), 2, 0, 0);
    auto* setPoint = addRegister(12, QStringLiteral("HOLDING REGISTERS"), 20, 2, 2);
    auto* error =
        addChild(driver, new ZMCoreDriverModbusErrorErrorElement(
                             driver, ZMElementType::Modbus_Error, 13, QStringLiteral("Error")));
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 1234.0 && valueOf(pump) == 1.0; }));
    EXPECT_TRUE(cycleUntil([&] { return valueOf(error) == 0.0; }));

    // A program's value goes out first and then comes back from the device.
    setPoint->setData(CZMData(dtLREAL, zmdtValue, 12.5), true, false, false);
    // The flag goes once the device has answered the write, a few cycles later.
    EXPECT_TRUE(cycleUntil([&] { return !setPoint->dataChanged(); }));
    EXPECT_TRUE(cycleUntil([&] { return valueOf(setPoint) == 12.5; }));
    // 12.5 as a float, high word first.
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave1.holding(20) == 0x4148; }));

    EXPECT_EQ(slave1.holding(21), 0x0000);

    slave1.stop();
    EXPECT_TRUE(cycleUntil([&] { return valueOf(level) == 4321.0; }));
    EXPECT_TRUE(cycleUntil([&] { return valueOf(error) == 2.0; }));
    slave2.stop();
    EXPECT_TRUE(cycleUntil([&] { return valueOf(error) == 7.0; }));

    const QDir logs(programDir.path() + "/LOG/MODBUS_TCP");
    EXPECT_EQ(logs.entryList(QDir::Files),
              (QStringList{QStringLiteral("libzm_modbus_clnt_so_127_0_0_1_(0).log"),
                           QStringLiteral("libzm_modbus_clnt_so_127_0_0_1_(1).log")}));
}

// A register type stored in another letter case (a file edited by hand, an older project) is the
// same kind of register for the plug-in's polling as for the reads: the device's value arrives.
TEST_F(ModbusTCPRealPluginTest, ARegisterTypeInAnyLetterCaseReadsThatKindOfRegister)
{
    // The driver takes the newest answer of either connection: both devices hold the same.
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        slave->setCoil(5, true);
        slave->setDiscrete(6, true);
        slave->setInput(7, 777);
        slave->setHolding(8, 888);
    }
    const struct
    {
        const char* stored;
        int address;
        double value;
    } registers[] = {{"Coils", 5, 1.0},
                     {"discrete inputs", 6, 1.0},
                     {"Input Registers", 7, 777.0},
                     {"holding registers", 8, 888.0}};
    std::vector<ZMCoreDriverModbusRegisterElement*> tags;
    long id = 20;
    for (const auto& r : registers)
        tags.push_back(addRegister(id++, QString::fromLatin1(r.stored), r.address, 0, 0));
    startRun();
    const auto allArrived = [&] {
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (valueOf(tags[i]) != registers[i].value)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(cycleUntil(allArrived));
    for (std::size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(valueOf(tags[i]), registers[i].value) << registers[i].stored;
}

// Working at start, an input/output register sends the default value it was given, as an output
// register does, and not what its output slot held before.
TEST_F(ModbusTCPRealPluginTest, AnInputOutputRegisterWorkingAtStartSendsItsDefaultValue)
{
    for (ZMModbusTestSlave* slave : {&slave1, &slave2})
        slave->setHoldings(30, {0x1111, 0x1111});
    auto* setPoint = addRegister(40, QStringLiteral("HOLDING REGISTERS"), 30, 2, 2);
    setPoint->GetSettings().setWorkAtStart(true);
    setPoint->GetSettings().setDefaultValue(QStringLiteral("12.5"));
    startRun();
    // The cycles begin once the driver has asked its device: a write its device has not taken
    // within the driver's answer bound while the device has not answered is given up, as a first
    // connection slowed by a loaded machine would have it.
    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] { return !slave1.requests().empty() || !slave2.requests().empty(); }));
    // 12.5 as a float, high word first, at the device: both connections reach it, and the one
    // that answered first on a loaded machine may be either.
    const auto sent = [](ZMModbusTestSlave& s) {
        return s.holding(30) == 0x4148 && s.holding(31) == 0;
    };
    EXPECT_TRUE(cycleUntil([&] { return sent(slave1) || sent(slave2); }))
        << slave1.holding(30) << " " << slave1.holding(31) << " / " << slave2.holding(30) << " "
        << slave2.holding(31);
    EXPECT_TRUE(cycleUntil([&] { return valueOf(setPoint) == 12.5; }));
}

// Limits set on a register without a filter fire whatever its format: the float and both integer
// kinds, each told when the device's value enters the high and then the low alarm zone.
TEST_F(ModbusTCPRealPluginTest, LimitsOfRegistersWithoutAFilterFireInEveryFormat)
{
    const struct
    {
        int format;
        int address;
        std::vector<std::uint16_t> high; // 95
        std::vector<std::uint16_t> low;  // 5
    } cases[] = {{0, 3, {95}, {5}},
                 {1, 5, {0, 95}, {0, 5}},
                 {2, 7, {0x42BE, 0x0000}, {0x40A0, 0x0000}}}; // floats, high word first
    std::vector<ZMCoreDriverModbusRegisterElement*> registers;
    // Both connections reach the one device: a read gives the newer copy of the two.
    for (const auto& c : cases) {
        slave1.setHoldings(c.address, c.high);
        slave2.setHoldings(c.address, c.high);
        auto* reg =
            addRegister(10 + c.format, QStringLiteral("HOLDING REGISTERS"), c.address, 0, c.format);
        ZMDriverModbusRegisterSettings& s = reg->GetSettings();
        s.setBordersUsed(true);
        s.setBordersMessageLog(4);
        s.setHyst(1.0);
        s.setLL(0);
        s.setLA(10);
        s.setLW(20);
        s.setHW(80);
        s.setHA(90);
        s.setHL(100);
        registers.push_back(reg);
    }
    const auto allRead = [&](double value) {
        return std::all_of(registers.begin(), registers.end(),
                           [&](auto* reg) { return valueOf(reg) == value; });
    };
    // The zones and values told about one register.
    const auto toldOf = [&](ZMCoreDriverModbusRegisterElement* reg) {
        std::vector<std::pair<double, double>> told;
        for (const BordersMessage& m : borders) {
            EXPECT_EQ(m.id, 4);
            if (m.sender == reg->GetName())
                told.emplace_back(m.zone, m.value);
        }
        return told;
    };
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return allRead(95.0); }));
    for (const auto& c : cases) {
        slave1.setHoldings(c.address, c.low);
        slave2.setHoldings(c.address, c.low);
    }
    ASSERT_TRUE(cycleUntil([&] { return allRead(5.0); }));
    for (auto* reg : registers)
        EXPECT_EQ(toldOf(reg), (std::vector<std::pair<double, double>>{{3.0, 95.0}, {4.0, 5.0}}))
            << reg->GetName().toStdString() << ": high alarm, then low alarm";
}

// A heartbeat a program writes every cycle (the cycle counter and two cycle times, three outputs)
// to a device that takes 20 ms over each answer, so the writes come faster than it takes them,
// while the level is polled: the level follows the device, and once the program stops the device
// holds its newest values within a few requests, not ever later.
TEST_F(ModbusTCPRealPluginTest, AHeartbeatWrittenEveryCycleLeavesTheLevelPolledAndArrivesPromptly)
{
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        slave->setAnswerTime(std::chrono::milliseconds(20));
        slave->setHolding(3, 1);
    }
    auto* level = addRegister(10, QStringLiteral("HOLDING REGISTERS"), 3, 0, 0);
    std::vector<ZMCoreDriverModbusRegisterElement*> beat;
    for (int i = 0; i < 3; ++i)
        beat.push_back(addRegister(20 + i, QStringLiteral("HOLDING REGISTERS"), 100 + i, 1, 0));
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 1.0; }));
    int counter = 0;
    const auto beatingCycle = [&] {
        ++counter;
        for (int i = 0; i < 3; ++i)
            beat[static_cast<std::size_t>(i)]->setData(
                CZMData(dtLREAL, zmdtValue, static_cast<double>(counter * (i + 1))), true, false,
                true);
        cycle();
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] {
        beatingCycle();
        return std::chrono::steady_clock::now() > end;
    }));
    for (ZMModbusTestSlave* slave : {&slave1, &slave2})
        slave->setHolding(3, 2);
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
        beatingCycle();
        return valueOf(level) == 2.0 && !unreliable(10);
    })) << "the level was not read again";
    EXPECT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            cycle();
            return slave1.holding(100) == counter && slave1.holding(102) == 3 * counter;
        },
        std::chrono::milliseconds(3000)))
        << "the device holds " << slave1.holding(100) << " of " << counter;
}

// A gateway whose serial side cuts answers: the first try of each read of the device's 100
// registers gets the header of the whole answer and only its first half, the retry the whole
// answer. As a station meets it, every register's tag is unreliable or holds the device's value,
// never one made of two answers, and the values keep coming.
TEST_F(RealPluginTest, ModbusTcpAnswersCutShortNeverGiveATagAValueTheDeviceNeverHeld)
{
    using Bytes = std::vector<std::uint8_t>;
    constexpr int kRegisters = 100;
    constexpr std::size_t kHalf = 7 + 2 + kRegisters; // header, function, byte count, 50 values
    std::atomic<int> tries{0};
    ZMModbusFaultServer device;
    for (int address = 0; address < kRegisters; ++address)
        device.setRegister(address, static_cast<std::uint16_t>(1000 + address));
    device.setShaper([&](const Bytes&, const Bytes& answer) {
        if (tries++ % 2 == 0)
            return std::vector<ZMModbusFaultServer::Emission>{
                {0, Bytes(answer.begin(), answer.begin() + kHalf)}};
        return std::vector<ZMModbusFaultServer::Emission>{{0, answer}};
    });
    auto* driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                   device.port(), FreeLoopbackPort()));
    driver->GetSettings().setTimeOut(2); // 200 ms
    driver->GetSettings().setNumberOfRetries(1);
    driver->GetSettings().setPollSycle(1); // 0.25 s
    std::vector<ZMCoreDriverModbusRegisterElement*> tags;
    for (int address = 0; address < kRegisters; ++address) {
        auto* tag = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, 100 + address,
            QStringLiteral("R%1").arg(address), 0, 0);
        tag->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        tag->GetSettings().setRegisterAddress(address);
        tags.push_back(tag);
    }
    startRun();
    std::map<int, double> madeUp; // register, a value its tag held marked good
    // Until a few cut reads were answered on their retries and every tag holds a good value.
    const bool flowing = ZMModbusTestSlave::waitFor(
        [&] {
            cycle();
            int good = 0;
            for (int address = 0; address < kRegisters; ++address) {
                if (unreliable(100 + address))
                    continue;
                const double value = valueOf(tags[static_cast<std::size_t>(address)]);
                // 0 is the start value, before the first read.
                if (value != 0.0 && value != 1000.0 + address)
                    madeUp.emplace(address, value);
                good += value == 1000.0 + address;
            }
            return tries >= 10 && good == kRegisters;
        },
        std::chrono::milliseconds(30000));
    EXPECT_TRUE(madeUp.empty()) << "register " << madeUp.begin()->first << " held "
                                << madeUp.begin()->second;
    EXPECT_TRUE(flowing) << "the values stopped coming";
    runStage(ZMStageStop);
}

TEST_F(RealPluginTest, ModbusRtuValuesTravelBetweenTagsAndTheDevice)
{
    zm_rtu_test::PtyPair line(programDir.path().toStdString());
    zm_rtu_test::RtuSlave slave(line.slave(), {4});
    slave.setHolding(4, 3, 1234);
    auto* driver = rtuLineDriver(line.master());
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setSpeed1(QStringLiteral("9600"));
    s.setParityBit1(QStringLiteral("None"));
    s.setCountBitFrame1(8);
    s.setCountStopBit1(1);
    const auto addRegister = [&](long id, const QString& type, int address, int direction) {
        auto* reg =
            addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register, id,
                                                      QStringLiteral("R%1").arg(id), direction, 0);
        reg->GetSettings().setRegisterType(type);
        reg->GetSettings().setRegisterAddress(address);
        return reg;
    };
    auto* level = addRegister(10, QStringLiteral("HOLDING REGISTERS"), 3, 0);
    auto* setPoint = addRegister(11, QStringLiteral("HOLDING REGISTERS"), 8, 2);
    auto* error =
        addChild(driver, new ZMCoreDriverModbusErrorErrorElement(
                             driver, ZMElementType::Modbus_Error, 12, QStringLiteral("Error")));
    std::vector<QString> events;
    zm_rtm::GetDriverServices().showCustomMessage =
        [&](const QString& category, int, const QString& text, const QString& sender) {
            events.push_back(category + "|" + text + "|" + sender);
        };
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 1234.0; }));
    EXPECT_TRUE(cycleUntil([&] { return valueOf(error) == 0.0; })); // port 2 not used: no fault

    // The written value stays pending until the device answered its write.
    setPoint->setData(CZMData(dtLREAL, zmdtValue, 77.0), true, false, false);
    cycle();
    EXPECT_TRUE(setPoint->dataChanged());
    EXPECT_TRUE(cycleUntil([&] { return !setPoint->dataChanged(); }));
    EXPECT_EQ(slave.holding(4, 8), 77);

    // The line is cut: the status and the event log say so, the tag keeps its last value.
    slave.close();
    line.cut();
    EXPECT_TRUE(cycleUntil([&] { return valueOf(error) == 7.0; }));
    EXPECT_EQ(valueOf(level), 1234.0);
    runStage(ZMStageStop);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("malfunction|Port ") +
                                     QString::fromStdString(line.master()) +
                                     QStringLiteral(" is lost (")))
        << events[0].toStdString();
    EXPECT_TRUE(events[0].endsWith(QStringLiteral("|Line"))) << events[0].toStdString();

    const QDir logs(programDir.path() + "/LOG/MODBUS_RTU");
    EXPECT_EQ(logs.entryList(QDir::Files).size(), 1);
}

// A device that takes its time: while the plug-in waits for the next answer it hands the last
// one on, and the tag stays current only as long as the driver's poll cycle and time-outs
// account for (0.1 s + 5 x 10 s in these tests, on the test's steady clock); the next answer
// makes it current. The wall clock (now) is the test's too, so that it can be set by hand.
class AnswerAgeTest : public RealPluginTest
{
protected:
    static constexpr qint64 kBoundMs = 100 + 5 * 10000;

    void SetUp() override
    {
        RealPluginTest::SetUp();
        ZMCoreDateTimeKeeper::SetClock([this] { return now.load(); });
        ZMValuePathDriverInterpetator::SetSteadyClock([this] { return steady.load(); });
    }
    void TearDown() override
    {
        ZMValuePathDriverInterpetator::SetSteadyClock({});
        ZMCoreDateTimeKeeper::SetClock({});
        RealPluginTest::TearDown();
    }

    // In the device's shaper: the answer waits while the gate is shut (shorter than the
    // time-out, so the read in flight is never given up).
    void holdWhileShut()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (shut && std::chrono::steady_clock::now() < giveUp) {
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        holding = false;
    }

    // With the tag current at value, the device's next answer held: the tag stays current up to
    // the bound and turns unreliable 1 ms past it, keeping its value, and is current again once
    // the gate opens.
    void expectCurrentOnlyWithinTheBound(ZMCoreDriverModbusRegisterElement* tag, long id,
                                         double value)
    {
        ASSERT_TRUE(cycleUntil([&] { return valueOf(tag) == value && !unreliable(id); }));
        shut = true;
        ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return holding.load(); }));
        cycle();
        EXPECT_FALSE(unreliable(id));
        const qint64 start = steady;
        steady = start + kBoundMs;
        cycle();
        EXPECT_FALSE(unreliable(id)) << "not current within the bound";
        steady = start + kBoundMs + 1;
        cycle();
        EXPECT_TRUE(unreliable(id)) << "an answer older than the bound is current";
        EXPECT_EQ(valueOf(tag), value) << "the tag keeps its last value";
        shut = false;
        EXPECT_TRUE(cycleUntil([&] { return !unreliable(id); }))
            << "the next answer is not current";
    }

    // The plug-in's slave on 127.0.0.1 holding its answer to the register, a second connection
    // reaching nobody.
    ZMCoreDriverModbusRegisterElement* addHeldRegister(ZMModbusFaultServer& device)
    {
        device.setRegister(3, 1234);
        device.setShaper([&](const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>& a) {
            holdWhileShut();
            return std::vector<ZMModbusFaultServer::Emission>{{0, a}};
        });
        auto* driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                       device.port(), FreeLoopbackPort()));
        driver->GetSettings().setTimeOut(9); // 10000 ms
        driver->GetSettings().setNumberOfRetries(3);
        auto* level = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, 10, QStringLiteral("R10"), 0, 0);
        level->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        level->GetSettings().setRegisterAddress(3);
        return level;
    }

    std::atomic<qint64> now{1'700'000'000'000};
    std::atomic<qint64> steady{5'000'000};
    std::atomic<bool> shut{false};
    std::atomic<bool> holding{false};
};

TEST_F(AnswerAgeTest, ModbusRtuValueOlderThanItsDriverAccountsForIsNotCurrent)
{
    zm_rtu_test::PtyPair line(programDir.path().toStdString());
    zm_rtu_test::RtuSlave slave(line.slave(), {4});
    slave.setHolding(4, 3, 1234);
    slave.setShaper([&](const zm_rtu_test::RtuSlave::Frame&, const std::vector<std::uint8_t>& a) {
        holdWhileShut();
        return std::vector<zm_rtu_test::RtuSlave::Emission>{{0, a}};
    });
    auto* driver = rtuLineDriver(line.master());
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setPollSycle(0); // 0.1 s
    s.setTimeOut(9);   // 10000 ms
    s.setNumberOfRetries(3);
    auto* level = addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register,
                                                            10, QStringLiteral("R10"), 0, 0);
    level->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    level->GetSettings().setRegisterAddress(3);
    startRun();
    expectCurrentOnlyWithinTheBound(level, 10, 1234.0);
    slave.setHolding(4, 3, 1235);
    EXPECT_TRUE(cycleUntil([&] { return valueOf(level) == 1235.0 && !unreliable(10); }));
    runStage(ZMStageStop);
}

// The clock is set back an hour (by hand, or a time server's correction) while the device holds
// its answer: the value is current no longer than the bound from then, not for the hour.
TEST_F(AnswerAgeTest, ModbusTcpValueIsNotKeptCurrentByAClockSetBack)
{
    ZMModbusFaultServer device;
    auto* level = addHeldRegister(device);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 1234.0 && !unreliable(10); }));
    shut = true;
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return holding.load(); }));
    cycle();
    const qint64 start = steady;
    now = now - 3600 * 1000;
    cycle();
    EXPECT_FALSE(unreliable(10));
    steady = start + kBoundMs + 1;
    cycle();
    EXPECT_TRUE(unreliable(10)) << "an answer older than the bound is current after the clock "
                                   "was set back";
    shut = false;
    EXPECT_TRUE(cycleUntil([&] { return !unreliable(10); }));
    runStage(ZMStageStop);
}

// The clock is set forward an hour while the device's answer is on its way: the last answer
// stays current for its bound, not unreliable at the jump; one that stops coming is unreliable
// past the bound all the same, and the next answer makes the value current again.
TEST_F(AnswerAgeTest, ModbusTcpValueIsNotMadeUnreliableByAClockSetForward)
{
    ZMModbusFaultServer device;
    auto* level = addHeldRegister(device);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 1234.0 && !unreliable(10); }));
    shut = true;
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return holding.load(); }));
    cycle();
    const qint64 start = steady;
    now = now + 3600 * 1000;
    cycle();
    EXPECT_FALSE(unreliable(10)) << "a current answer is unreliable after the clock was set "
                                    "forward";
    steady = start + kBoundMs;
    cycle();
    EXPECT_FALSE(unreliable(10)) << "not current within the bound";
    steady = start + kBoundMs + 1;
    cycle();
    EXPECT_TRUE(unreliable(10)) << "an answer older than the bound is current";
    shut = false;
    EXPECT_TRUE(cycleUntil([&] { return !unreliable(10); }));
    runStage(ZMStageStop);
}

// The machine sleeps an hour while the device holds its answer, on the clock the value path
// uses when no test sets its own: on waking the value read before the sleep is an hour old and
// not current, though the monotonic clock did not move, and the device's next answer makes it
// current again.
class SuspendTest : public AnswerAgeTest
{
protected:
    void SetUp() override
    {
        AnswerAgeTest::SetUp();
        ZMValuePathDriverInterpetator::SetSteadyClock({});
    }
    ZMMachineSleep machine;
};

TEST_F(SuspendTest, AValueReadBeforeTheMachineSleptIsNotCurrentAfterIt)
{
    ZMModbusFaultServer device;
    auto* level = addHeldRegister(device);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 1234.0 && !unreliable(10); }));
    shut = true;
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return holding.load(); }));
    cycle();
    EXPECT_FALSE(unreliable(10));
    machine.Sleep(std::chrono::hours(1));
    cycle();
    EXPECT_TRUE(unreliable(10)) << "a value read before an hour's sleep is current after it";
    EXPECT_EQ(valueOf(level), 1234.0) << "the tag keeps its last value";
    shut = false;
    EXPECT_TRUE(cycleUntil([&] { return !unreliable(10); }))
        << "the next answer after the wake is not current";
    runStage(ZMStageStop);
}

// Over TCP the device keeps the connection while it holds its answer; the second connection
// reaches no one, so the first one's answers are all there is.
TEST_F(AnswerAgeTest, ModbusTcpValueOlderThanItsDriverAccountsForIsNotCurrent)
{
    ZMModbusFaultServer device;
    device.setRegister(3, 1234);
    device.setShaper([&](const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>& a) {
        holdWhileShut();
        return std::vector<ZMModbusFaultServer::Emission>{{0, a}};
    });
    auto* driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                   device.port(), FreeLoopbackPort()));
    driver->GetSettings().setTimeOut(9); // 10000 ms
    driver->GetSettings().setNumberOfRetries(3);
    auto* level = addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register,
                                                            10, QStringLiteral("R10"), 0, 0);
    level->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    level->GetSettings().setRegisterAddress(3);
    startRun();
    expectCurrentOnlyWithinTheBound(level, 10, 1234.0);
    device.setRegister(3, 1235);
    EXPECT_TRUE(cycleUntil([&] { return valueOf(level) == 1235.0 && !unreliable(10); }));
    runStage(ZMStageStop);
}

// The value path's steady clock standing still while it lives, so that no answer bound passes.
struct StandingSteadyClock
{
    StandingSteadyClock()
    {
        ZMValuePathDriverInterpetator::SetSteadyClock([] { return qint64(5'000'000); });
    }
    ~StandingSteadyClock() { ZMValuePathDriverInterpetator::SetSteadyClock({}); }
};

// An operator's command given while its device is down: pending within the driver's answer bound
// (0.1 s + 2 x 1 s in these tests), then given up and told in the event log, and never sent when
// the device answers again, while a command given then goes out. The bound runs on the real
// clock: the plug-in's own time-outs do too.
class LateWriteTest : public RealPluginTest
{
protected:
    static constexpr qint64 kBoundMs = 100 + 2 * 1000;

    void SetUp() override
    {
        RealPluginTest::SetUp();
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& text, const QString& sender) {
                std::lock_guard<std::mutex> lock(eventsMutex);
                events.push_back(category + "|" + text + "|" + sender);
            };
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        RealPluginTest::TearDown();
    }

    // Two coils that read back what they write: the one pressed while the device is down (id
    // 11) and the one pressed once it is back (id 12).
    template <class Driver> void addCoils(Driver* driver)
    {
        for (long id : {11L, 12L}) {
            auto* coil = addTag<ZMCoreDriverModbusRegisterElement>(
                driver, ZMElementType::Modbus_Register, id, QStringLiteral("Coil%1").arg(id), 2, 0);
            coil->GetSettings().setRegisterType(QStringLiteral("COILS"));
            coil->GetSettings().setRegisterAddress(static_cast<int>(id) - 6);
            (id == 11 ? pump : marker) = coil;
        }
    }
    // As a latching button does: 1 into the output slot, marked changed.
    static void press(ZMCoreDriverModbusRegisterElement* coil)
    {
        coil->setData(CZMData(dtLREAL, zmdtValue, 1.0), true, false, false);
    }
    // Cycles until condition holds, for as long as a reconnection may take.
    bool cycleFor(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                return condition();
            },
            std::chrono::seconds(30));
    }
    // Until the device is read again.
    bool waitForReads()
    {
        return cycleFor([&] { return !unreliable(11) && !unreliable(12); });
    }
    std::vector<QString> eventsWith(const QString& part)
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        std::vector<QString> found;
        for (const QString& e : events)
            if (e.contains(part))
                found.push_back(e);
        return found;
    }

    // With the device down (the coils unreliable), the press stays pending for the bound and is
    // then given up, with one record naming the tag, the value and why.
    void expectPressGivenUpAfterTheBound(const QString& driverName)
    {
        ASSERT_TRUE(cycleUntil([&] { return unreliable(11); }));
        // On the clock the bound is measured on: the wall clock's milliseconds may fall otherwise.
        const qint64 pressed = ZMValuePathDriverInterpetator::SteadyMs();
        press(pump);
        cycle();
        cycle();
        EXPECT_TRUE(pump->dataChanged());
        ASSERT_TRUE(cycleFor([&] { return !pump->dataChanged(); }));
        EXPECT_GT(ZMValuePathDriverInterpetator::SteadyMs() - pressed, kBoundMs)
            << "given up within it";
        const auto told = eventsWith(QStringLiteral("\"Coil11\" (id 11), value 1, is not written"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("malfunction|"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("does not answer"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].endsWith(QStringLiteral("|") + driverName)) << told[0].toStdString();
    }

    // Both coils pressed while the device answers: the pump's write, which it refuses with an
    // exception, is marked refused at most one stage after the plug-in's record of the refusal
    // (refusal, told once) and stays pending; the marker's, which it takes, is never marked.
    void expectRefusedWithinAStage(const QString& refusal)
    {
        press(pump);
        press(marker);
        bool markerMarked = false;
        const auto markerWatched = [&] {
            markerMarked = markerMarked || marker->writeRefused();
            return true;
        };
        ASSERT_TRUE(cycleFor([&] { return markerWatched() && !eventsWith(refusal).empty(); }))
            << "the device's refusal was not told as " << refusal.toStdString();
        cycle();
        EXPECT_TRUE(pump->writeRefused()) << "not marked within a stage of the exception answer";
        ASSERT_TRUE(cycleFor([&] { return markerWatched() && !marker->dataChanged(); }));
        EXPECT_FALSE(markerMarked) << "a write the device took was marked refused";
        EXPECT_TRUE(pump->writeRefused());
        EXPECT_TRUE(pump->dataChanged()) << "the write of an answering device was given up";
        EXPECT_TRUE(eventsWith(QStringLiteral("is not written")).empty());
        EXPECT_EQ(eventsWith(refusal).size(), 1u);
    }

    // The device answers again: one record ends the notice of the write given up.
    void expectTheNoticeEnded()
    {
        const auto told = eventsWith(QStringLiteral("\"Coil11\" (id 11) answers again"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("normal|"))) << told[0].toStdString();
    }

    std::mutex eventsMutex;
    std::vector<QString> events;
    ZMCoreDriverModbusRegisterElement* pump = nullptr;
    ZMCoreDriverModbusRegisterElement* marker = nullptr;
};

TEST_F(LateWriteTest, ModbusTcpWriteGivenWhileTheDeviceIsDownNeverReachesItLater)
{
    auto device = std::make_unique<ZMModbusTestSlave>();
    const int port = device->port();
    auto* driver = addRoot(
        ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"), port, FreeLoopbackPort()));
    driver->GetSettings().setTimeOut(6); // 1000 ms
    driver->GetSettings().setNumberOfRetries(0);
    addCoils(driver);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(11) && !unreliable(12); }));
    device.reset(); // switched off
    expectPressGivenUpAfterTheBound(QStringLiteral("PLC"));

    device = std::make_unique<ZMModbusTestSlave>(port);
    ASSERT_TRUE(waitForReads());
    press(marker);
    ASSERT_TRUE(cycleFor([&] { return !marker->dataChanged(); }));
    EXPECT_TRUE(device->coil(6));
    EXPECT_FALSE(device->coil(5)) << "the command given up reached the device later";
    for (const auto& request : device->requests())
        EXPECT_FALSE(request.function == 5 && request.address == 5) << "a write to coil 5";
    EXPECT_TRUE(cycleUntil([&] { return valueOf(marker) == 1.0; }));
    EXPECT_EQ(valueOf(pump), 0.0);
    expectTheNoticeEnded();
}

// A device that answers but refuses the write with an exception: the write is marked refused
// within a stage of the plug-in's holding that answer, with the steady clock standing still so
// that the answer bound never passes, and it is still asked for (not given up, nothing told as
// not written); the operator hears the exception's name; the write the device takes is never
// marked; once the device takes the refused one too, the mark is gone.
TEST_F(LateWriteTest, ModbusTcpWriteTheDeviceRefusesIsMarkedRefusedUntilItIsTaken)
{
    constexpr int kWriteCoil = 5;
    constexpr int kWriteCoils = 15;
    const StandingSteadyClock standing;
    auto device = std::make_unique<ZMModbusTestSlave>();
    auto* driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                   device->port(), FreeLoopbackPort()));
    driver->GetSettings().setTimeOut(6); // 1000 ms
    driver->GetSettings().setNumberOfRetries(0);
    addCoils(driver);
    const int address = 5; // the pump's coil
    device->refuse(kWriteCoil, address);
    device->refuse(kWriteCoils, address);
    startRun();
    ASSERT_TRUE(waitForReads());
    expectRefusedWithinAStage(QStringLiteral("malfunction|Modbus TCP device refused the write to "
                                             "coil 5 (function 5) with exception 2 (illegal data "
                                             "address); the value stays pending|PLC"));
    EXPECT_TRUE(device->coil(6));

    device->unrefuse(kWriteCoil, address);
    device->unrefuse(kWriteCoils, address);
    ASSERT_TRUE(cycleFor([&] { return !pump->dataChanged(); }));
    EXPECT_FALSE(pump->writeRefused());
    EXPECT_TRUE(device->coil(address));
}

// The same over an RTU line: a libmodbus RTU slave behind a pseudo-terminal pair.
TEST_F(LateWriteTest, ModbusRtuWriteTheDeviceRefusesIsMarkedRefusedUntilItIsTaken)
{
    constexpr int kWriteCoil = 5;
    constexpr int kWriteCoils = 15;
    const StandingSteadyClock standing;
    zm_rtu_test::PtyPair line(programDir.path().toStdString());
    zm_rtu_test::RtuSlave device(line.slave(), {4});
    auto* driver = rtuLineDriver(line.master());
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setPollSycle(0); // 0.1 s
    s.setTimeOut(6);   // 1000 ms
    s.setNumberOfRetries(0);
    addCoils(driver);
    const int address = 5; // the pump's coil
    device.refuse(4, kWriteCoil, address);
    device.refuse(4, kWriteCoils, address);
    startRun();
    ASSERT_TRUE(waitForReads());
    expectRefusedWithinAStage(
        QStringLiteral("malfunction|Device 4 coil 5: write refused by the "
                       "device with exception 2 (illegal data address)|Line"));
    EXPECT_TRUE(device.coil(4, 6));

    device.stopRefusing(4, kWriteCoil, address);
    device.stopRefusing(4, kWriteCoils, address);
    ASSERT_TRUE(cycleFor([&] { return !pump->dataChanged(); }));
    EXPECT_FALSE(pump->writeRefused());
    EXPECT_TRUE(device.coil(4, address));
}

// The clock is set back an hour while a command waits for its device, which is down: the command
// is given up the bound after the jump, not an hour later, and never reaches the device.
TEST_F(LateWriteTest, AClockSetBackDoesNotKeepACommandWaitingForItsDevice)
{
    std::atomic<qint64> now{1'700'000'000'000};
    ZMCoreDateTimeKeeper::SetClock([&now] { return now.load(); });
    const std::shared_ptr<void> realClockAgain(nullptr,
                                               [](void*) { ZMCoreDateTimeKeeper::SetClock({}); });
    auto device = std::make_unique<ZMModbusTestSlave>();
    const int port = device->port();
    auto* driver = addRoot(
        ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"), port, FreeLoopbackPort()));
    driver->GetSettings().setTimeOut(6); // 1000 ms
    driver->GetSettings().setNumberOfRetries(0);
    addCoils(driver);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(11) && !unreliable(12); }));
    device.reset(); // switched off
    ASSERT_TRUE(cycleUntil([&] { return unreliable(11); }));
    press(pump);
    cycle();
    now = now - 3600 * 1000;
    cycle();
    EXPECT_TRUE(pump->dataChanged()) << "given up at the jump";
    now = now + kBoundMs + 1;
    ASSERT_TRUE(cycleFor([&] { return !pump->dataChanged(); }))
        << "the command still waits after the clock was set back";
    EXPECT_EQ(eventsWith(QStringLiteral("\"Coil11\" (id 11), value 1, is not written")).size(), 1u);
}

// The clock is set forward an hour while a command waits for its device, which is down: the
// command still waits for the bound on the steady clock, not given up at the jump, and is given
// up once that has passed.
TEST_F(LateWriteTest, AClockSetForwardDoesNotGiveUpACommandWaitingForItsDevice)
{
    std::atomic<qint64> now{1'700'000'000'000};
    std::atomic<qint64> steady{5'000'000};
    ZMCoreDateTimeKeeper::SetClock([&now] { return now.load(); });
    ZMValuePathDriverInterpetator::SetSteadyClock([&steady] { return steady.load(); });
    const std::shared_ptr<void> realClocksAgain(nullptr, [](void*) {
        ZMValuePathDriverInterpetator::SetSteadyClock({});
        ZMCoreDateTimeKeeper::SetClock({});
    });
    auto device = std::make_unique<ZMModbusTestSlave>();
    auto* driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                   device->port(), FreeLoopbackPort()));
    driver->GetSettings().setTimeOut(6); // 1000 ms
    driver->GetSettings().setNumberOfRetries(0);
    addCoils(driver);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(11) && !unreliable(12); }));
    device.reset(); // switched off
    ASSERT_TRUE(cycleUntil([&] { return unreliable(11); }));
    press(pump);
    cycle();
    now = now + 3600 * 1000;
    cycle();
    cycle();
    EXPECT_TRUE(pump->dataChanged()) << "given up at the jump";
    EXPECT_TRUE(eventsWith(QStringLiteral("is not written")).empty());
    steady = steady + kBoundMs + 1;
    ASSERT_TRUE(cycleFor([&] { return !pump->dataChanged(); }))
        << "the command still waits past its bound";
    EXPECT_EQ(eventsWith(QStringLiteral("\"Coil11\" (id 11), value 1, is not written")).size(), 1u);
}

TEST_F(LateWriteTest, ModbusRtuWriteGivenWhileTheDeviceIsDownNeverReachesItLater)
{
    zm_rtu_test::PtyPair line(programDir.path().toStdString());
    zm_rtu_test::PymodbusRtuSlave device(line.slave(), {{4, {}}});
    auto* driver = rtuLineDriver(line.master());
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setPollSycle(0); // 0.1 s
    s.setTimeOut(6);   // 1000 ms
    s.setNumberOfRetries(0);
    addCoils(driver);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(11) && !unreliable(12); }));
    device.kill();
    expectPressGivenUpAfterTheBound(QStringLiteral("Line"));

    // A device switched off hears nothing of what went down the line meanwhile, but socat keeps
    // what it could not hand to the closed terminal for the next process: a fresh line.
    line.cut();
    line.lay();
    device.start(); // with both coils off, as it began
    ASSERT_TRUE(waitForReads());
    press(marker);
    ASSERT_TRUE(cycleFor([&] { return !marker->dataChanged(); }));
    // One answer carries both coils: the one taken shows, the one given up is still off.
    EXPECT_TRUE(cycleUntil([&] { return valueOf(marker) == 1.0; }));
    EXPECT_EQ(valueOf(pump), 0.0) << "the command given up reached the device later";
    expectTheNoticeEnded();
}

TEST_F(RealPluginTest, TemplateReadWriteLibraryKeepsValuesAndAcceptsWrites)
{
    auto* driver = addRoot(new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver, 1,
                                                     QStringLiteral("Custom")));
    driver->m_hModuleDll = plugins.Open("libzm_rw.so");
    auto* input = addTag<ZMCoreDriverRWTagElement>(driver, ZMElementType::Read_Write_Driver_Tag, 10,
                                                   QStringLiteral("In"), 0, 2);
    auto* output = addTag<ZMCoreDriverRWTagElement>(driver, ZMElementType::Read_Write_Driver_Tag,
                                                    11, QStringLiteral("Out"), 1, 2);
    input->GetSettings().setDefaultValue(QStringLiteral("6"));
    startRun();
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 6.0);
    output->setData(CZMData(dtLREAL, zmdtValue, 3.0), true, false, false);
    cycle();
    EXPECT_FALSE(output->dataChanged());
    runStage(ZMStageStop);
}

// A saw of 10 s from 0 to 10 (a quarter period ahead) computed for the stage's time stamp: the
// elapsed time since the plug-in started, whatever the time zone does meanwhile.
TEST_F(RealPluginTest, GeneratorValueFollowsTheStageTimeStampAcrossATimeZoneChange)
{
    auto* saw = addRoot(new ZMCoreGeneratorElement_SawSignal(nullptr, ZMElementType::Generator, 1,
                                                             QStringLiteral("Saw")));
    saw->m_hModuleDll = plugins.Open("libzm_generators.so");
    ZMGeneratorSettings& s = saw->GetSettings();
    s.SetPeriodMS(10000);
    s.setAmplitude(10.0);
    s.SetPhase(90);
    s.setFormat(2);
    const char* zone = std::getenv("TZ");
    const std::string savedZone = zone ? zone : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    const qint64 beforeStart = QDateTime::currentMSecsSinceEpoch();
    startRun();
    const qint64 afterStart = QDateTime::currentMSecsSinceEpoch();
    for (const char* next : {"ZMT-3", "UTC0"}) {
        setenv("TZ", next, 1);
        tzset();
        QThread::msleep(120);
        runStage(ZMStageDriversRead);
        const QDateTime stamp = ZMCoreDateTimeKeeper::instance()->Time();
        EXPECT_EQ(stamp.offsetFromUtc(), std::string(next) == "UTC0" ? 0 : 3 * 3600) << next;
        const qint64 at = stamp.toMSecsSinceEpoch() + 2500;
        // Saw values grow by A / P per millisecond (single-precision step).
        const double step = double(10.0f / 10000.0f);
        EXPECT_GE(valueOf(saw), double(at - afterStart) * step - 1e-9) << next;
        EXPECT_LE(valueOf(saw), double(at - beforeStart) * step + 1e-9) << next;
    }
    runStage(ZMStageStop);
    if (zone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace

// The Modbus plug-in's threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
