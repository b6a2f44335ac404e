// The Modbus RTU interpreter against a test plug-in of libzm_modbus_rtu_clnt's file name: the
// exact configuration text, the shared engine's one start and one stop per run, the address
// record, the limit check of path A, a false read that keeps the tag's value and the plug-in's
// messages in the event log and on the status bar.

#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"

#include "core/base/zm_core_group_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace zm_test;

namespace {

const char kPlugin[] = "libzm_modbus_rtu_clnt.so";

class ModbusRTUTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        record = &plugin(kPlugin, &handle);
    }

    ZMCoreDriverModbusRTUElement* addDriver(long id, bool external = false)
    {
        auto* driver = addRoot(new ZMCoreDriverModbusRTUElement(
            nullptr, ZMElementType::Modbus_RTU, id, QStringLiteral("RTU%1").arg(id)));
        // A driver that takes external data is bound to the R5 client, as the runtime loads it.
        if (external && !clientHandle)
            plugin("libzm_r5_clnt.so", &clientHandle);
        driver->m_hModuleDll = external ? clientHandle : handle;
        driver->GetSettings().m_ExternalData.setUseExternalData(external);
        return driver;
    }

    ZMCoreDriverModbusRegisterElement* addRegister(ZMCoreBaseElement* driver, long id,
                                                   const QString& name, int direction, int format)
    {
        return addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register, id,
                                                         name, direction, format);
    }

    long count(const std::string& call) const
    {
        return std::count(record->calls.begin(), record->calls.end(), call);
    }

    void* handle = nullptr;
    void* clientHandle = nullptr;
    ZMTestPluginRecord* record = nullptr;
};

TEST_F(ModbusRTUTest, ConfigurationIsExactXmlWithUnitsInsideParameters)
{
    auto* driver = addDriver(1);
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setDeviceID(3);
    s.setTimeOut(2);
    s.setPollSycle(1);
    s.setPermutationOfFLOAT(1);
    s.setPermutation(0);
    s.setComPort1(QStringLiteral("/dev/ttyUSB0"));
    s.setComPort2(QStringLiteral("/dev/ttyUSB1"));
    s.setSpeed1(QStringLiteral("115200"));
    s.setSpeed2(QStringLiteral("9600"));
    s.setParityBit1(QStringLiteral("Odd"));
    s.setParityBit2(QStringLiteral("None"));
    s.setCountBitFrame1(8);
    s.setCountBitFrame2(8);
    s.setCountStopBit1(1);
    s.setCountStopBit2(2);
    s.setFourBytesRegister(false);
    auto* level = addRegister(driver, 10, QStringLiteral("Level"), 0, 2);
    level->GetSettings().setRegisterAddress(10);
    level->GetSettings().setRegisterType(QStringLiteral("INPUT REGISTERS"));
    auto* count16 = addRegister(driver, 11, QStringLiteral("Count"), 1, 0);
    count16->GetSettings().setRegisterAddress(20);

    startRun();

    ASSERT_EQ(record->configurations.size(), 1u);
    EXPECT_EQ(record->configurations[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Parameters device_id=\"3\" com_port1=\"/dev/ttyUSB0\" "
              "com_port2=\"/dev/ttyUSB1\" com_port1_speed=\"115200\" com_port2_speed=\"9600\" "
              "com_port1_parity=\"Odd\" com_port2_parity=\"None\" com_port1_bit_in_frame=\"8\" "
              "com_port2_bit_in_frame=\"8\" com_port1_stop_bit=\"1\" com_port2_stop_bit=\"2\" "
              "permutation_of_float=\"1\" permutation=\"0\" four_bytes_register=\"false\" "
              "poll_cycle=\"0.25\" timeout=\"200\">"
              "<ModbusDataUnits>"
              "<dataUnit type=\"InputRegisters\" address=\"10\" direction=\"0\" format=\"2\"/>"
              "<dataUnit type=\"InputRegisters\" address=\"11\" direction=\"0\" format=\"2\"/>"
              "<dataUnit type=\"HoldingRegisters\" address=\"20\" direction=\"1\" format=\"0\"/>"
              "</ModbusDataUnits></Parameters>");
    EXPECT_EQ(record->calls.front(), "create:/opt/zm");

    // The address record carries the driver's device, byte orders and ports.
    record->values["Level"] = 1.5;
    runStage(ZMStageDriversRead);
    EXPECT_THAT(record->reads,
                ::testing::ElementsAre("Level|10,2,3,0,1,/dev/ttyUSB0,/dev/ttyUSB1|2"));
}

// Serial lines an older project stored out of range reach the plug-in as 8N1, the older parity
// name as "None"; the values only the TCP client takes are not handed on at all.
TEST_F(ModbusRTUTest, ConfigurationHandsOnRepairedSerialLinesAndNoNetworkValues)
{
    auto* driver = addDriver(1);
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setParityBit1(QStringLiteral("No"));
    s.setParityBit2(QStringLiteral("Even"));
    s.setCountBitFrame1(12);
    s.setCountBitFrame2(4);
    s.setCountStopBit1(0);
    s.setCountStopBit2(3);
    s.setNumberOfRetries(7);
    s.setIPAddress1(QStringLiteral("10.0.0.5"));
    s.setRING_ON(true);
    s.setAdapter(2);
    s.setNetwork(false);

    startRun();

    ASSERT_EQ(record->configurations.size(), 1u);
    EXPECT_EQ(record->configurations[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Parameters device_id=\"1\" com_port1=\"Not used\" com_port2=\"Not used\" "
              "com_port1_speed=\"9600\" com_port2_speed=\"9600\" com_port1_parity=\"None\" "
              "com_port2_parity=\"Even\" com_port1_bit_in_frame=\"8\" "
              "com_port2_bit_in_frame=\"8\" com_port1_stop_bit=\"1\" com_port2_stop_bit=\"3\" "
              "permutation_of_float=\"0\" permutation=\"0\" four_bytes_register=\"false\" "
              "poll_cycle=\"0.1\" timeout=\"1000\"><ModbusDataUnits/></Parameters>");
}

TEST_F(ModbusRTUTest, DriverWithoutRegistersHasAnEmptyUnitsNodeInsideParameters)
{
    addDriver(1);
    startRun();
    ASSERT_EQ(record->configurations.size(), 1u);
    EXPECT_NE(record->configurations[0].find("\"><ModbusDataUnits/></Parameters>"),
              std::string::npos)
        << record->configurations[0];
}

TEST_F(ModbusRTUTest, EngineStartsOnceAfterEveryDriverAndStopsOnce)
{
    // Drivers that take external data never reach the engine; they must not count, wherever
    // they stand in the list.
    addDriver(1, true);
    addDriver(2);
    addDriver(3);
    addDriver(4);
    addDriver(5, true);
    startRun();
    EXPECT_EQ(record->configurations.size(), 3u);
    EXPECT_EQ(count("start"), 1);
    EXPECT_EQ(record->calls.back(), "start") << "started after the last configuration";
    runStage(ZMStageStop);
    EXPECT_EQ(count("stop"), 1);
    EXPECT_EQ(count("destroy"), 3);
    EXPECT_EQ(record->liveObjects, 0);
    // A new run starts and stops the engine again.
    startRun();
    runStage(ZMStageStop);
    EXPECT_EQ(count("start"), 2);
    EXPECT_EQ(count("stop"), 2);
}

TEST_F(ModbusRTUTest, StageNumbersCountOnlyDriversOfOneKind)
{
    addDriver(1, true);
    addDriver(2);
    addRoot(
        new ZMCoreGroupElement(nullptr, ZMElementType::Group_Modbus, 9, QStringLiteral("Folder")));
    addDriver(3);
    const auto numbers = ZMCoreDriverBaseElement::StageNumbers(roots);
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[0], std::make_pair(1, 1));
    EXPECT_EQ(numbers[1], std::make_pair(2, 1));
    EXPECT_EQ(numbers[2], std::make_pair(-1, -1));
    EXPECT_EQ(numbers[3], std::make_pair(2, 2));
}

TEST_F(ModbusRTUTest, PathAChecksLimitsOfTheDeviceValue)
{
    auto* driver = addDriver(1);
    auto* reg = addRegister(driver, 10, QStringLiteral("P"), 0, 2);
    ZMDriverModbusRegisterSettings& s = reg->GetSettings();
    s.setBordersUsed(true);
    s.setBordersMessageLog(2);
    s.setHyst(0.5);
    s.setLL(0);
    s.setLA(1);
    s.setLW(2);
    s.setHW(8);
    s.setHA(9);
    s.setHL(10);
    startRun();
    record->values["P"] = 9.5;
    cycle();
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_DOUBLE_EQ(borders[0].zone, 3.0);
    CZMData value;
    reg->getData(value, true);
    EXPECT_DOUBLE_EQ(value.to_double(), 9.5);
}

TEST_F(ModbusRTUTest, ReadWithoutFreshValueKeepsTheLastOne)
{
    auto* driver = addDriver(1);
    auto* reg = addRegister(driver, 10, QStringLiteral("Level"), 0, 2);
    reg->GetSettings().setToArchive(true);
    startRun();
    record->values["Level"] = 100.0;
    cycle();
    ASSERT_DOUBLE_EQ(valueOf(reg), 100.0);
    EXPECT_FALSE(unreliable(10));
    const std::size_t archived = archive.size();
    ASSERT_GT(archived, 0u);
    // The device goes silent: the plug-in has no value and says so.
    record->values["Level"] = 0.0;
    record->readResults["Level"] = false;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 100.0);
    // One row marks the loss; it holds no number, never a made-up value.
    ASSERT_EQ(archive.size(), archived + 1);
    EXPECT_TRUE(std::isnan(archive.back().current)) << "no made-up sample in the archive";
    cycle();
    EXPECT_EQ(archive.size(), archived + 1) << "the loss is marked once";
    EXPECT_TRUE(unreliable(10)) << "the last value is not served on as good";
}

TEST_F(ModbusRTUTest, PluginMessagesGoToTheEventLogWithTheDriversName)
{
    struct Record
    {
        QString category;
        QString text;
        QString sender;
    };
    std::vector<Record> log;
    zm_rtm::GetDriverServices().showCustomMessage =
        [&](const QString& category, int, const QString& text, const QString& sender) {
            log.push_back({category, text, sender});
        };
    auto* driver = addDriver(1);
    driver->GetSettings().setDeviceID(3);
    startRun();
    // The callback is set at Init, before the engine starts, so no message of a run is lost.
    const auto at = [&](const std::string& call) {
        return std::find(record->calls.begin(), record->calls.end(), call);
    };
    EXPECT_LT(at("setCallback"), at("start"));
    using Send = void(const std::string&, const std::string&);
    auto* send = reinterpret_cast<Send*>(dlsym(handle, "TestMessage"));
    ASSERT_NE(send, nullptr);
    send("malfunction", "Device 3 does not answer on /dev/ttyUSB0: port lost");
    send("normal", "Device 3 answers again on /dev/ttyUSB0");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].category, QStringLiteral("malfunction"));
    EXPECT_EQ(log[0].text, QStringLiteral("Device 3 does not answer on /dev/ttyUSB0: port lost"));
    EXPECT_EQ(log[0].sender, QStringLiteral("RTU1"));
    EXPECT_EQ(log[1].category, QStringLiteral("normal"));
    EXPECT_EQ(log[1].sender, QStringLiteral("RTU1"));
}

// The status bar keeps a notice for each port that is not open, for each port the driver's device
// is not answering on and for each line whose answers do not fit, and for each block and each
// write the device refuses, each cleared by its own return.
TEST_F(ModbusRTUTest, EachPortAndLineOfTheDeviceHasItsOwnNotice)
{
    addDriver(1)->GetSettings().setDeviceID(3);
    const WatchedNotices notices({QStringLiteral("RTU1")});
    startRun();
    using Send = void(const std::string&, const std::string&);
    auto* send = reinterpret_cast<Send*>(dlsym(handle, "TestMessage"));
    ASSERT_NE(send, nullptr);
    const QString port0 = QStringLiteral("RTU1, port /dev/ttyUSB0");
    const QString port1 = QStringLiteral("RTU1, port /dev/ttyUSB1");
    const QString line1 = QStringLiteral("RTU1, line /dev/ttyUSB1");
    const QString serial1 = QStringLiteral("RTU1, serial port /dev/ttyUSB1");
    const QString write20 = QStringLiteral("RTU1, device 3, write to register 20");
    const QString block10 = QStringLiteral("RTU1, device 3, function 3 at address 10");
    const QString block50 = QStringLiteral("RTU1, device 3, function 3 at address 50");
    const struct
    {
        const char* category;
        const char* text;
        QStringList parts; // sorted
    } steps[] = {
        {"malfunction",
         "Device 3 does not answer on /dev/ttyUSB0: no reply within 200 ms",
         {port0}},
        {"malfunction",
         "Device 3 does not answer on /dev/ttyUSB1: no reply within 200 ms",
         {port0, port1}},
        {"malfunction",
         "Port /dev/ttyUSB1 is lost (Input/output error): polled once it opens; its values are "
         "unreliable meanwhile",
         {port0, port1, serial1}},
        {"malfunction",
         "Answers on /dev/ttyUSB1 do not fit their requests: stray input: 3 bytes outside any "
         "request",
         {line1, port0, port1, serial1}},
        {"malfunction",
         "Device 3 register 20: write refused by the device",
         {write20, line1, port0, port1, serial1}},
        // Two refused blocks: the one answered again leaves the other's notice.
        {"malfunction",
         "Device 3 refused function 3 at address 10 (2 values) on /dev/ttyUSB0 with exception 2; "
         "their values are unreliable",
         {block10, write20, line1, port0, port1, serial1}},
        {"malfunction",
         "Device 3 refused function 3 at address 50 (1 values) on /dev/ttyUSB0 with exception 2; "
         "their values are unreliable",
         {block10, block50, write20, line1, port0, port1, serial1}},
        {"normal",
         "Device 3 answers function 3 at address 10 on /dev/ttyUSB0 again: 3 bad answers "
         "meanwhile",
         {block50, write20, line1, port0, port1, serial1}},
        // The port is back while the device still does not answer there.
        {"normal",
         "Port /dev/ttyUSB1 is open again: 6 bad answers meanwhile",
         {block50, write20, line1, port0, port1}},
        {"normal",
         "Device 3 answers again on /dev/ttyUSB1: 4 bad answers meanwhile",
         {block50, write20, line1, port0}},
        {"normal",
         "Answers on /dev/ttyUSB1 fit their requests again: 12 bad answers meanwhile",
         {block50, write20, port0}},
        {"normal", "Device 3 register 20: write taken again", {block50, port0}},
        {"normal",
         "Device 3 answers function 3 at address 50 on /dev/ttyUSB0 again: 1 bad answer "
         "meanwhile",
         {port0}},
        {"normal", "Device 3 answers again on /dev/ttyUSB0: 1 bad answer meanwhile", {}},
    };
    for (const auto& step : steps) {
        send(step.category, step.text);
        EXPECT_EQ(notices.parts(), step.parts) << step.text;
    }
}

} // namespace
