// The Modbus TCP master plug-in, loaded as the runtime loads it, against real Modbus TCP slaves
// on 127.0.0.1: the configuration and its log messages, the requests on the wire, values and
// byte orders, failover between the two connections (a value never going back in time), the
// status codes, writes and their fate when a connection goes away, registers only written,
// device refusals and the configured number of retries.

#include "tests/drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_test_support.h"
#include "tests/drivers/modbus/modbus_client/zm_modbus_clnt/zm_tcp_cut_proxy.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_free_port.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

using namespace zm_modbus_test;
using Request = ZMModbusTestSlave::Request;
using std::chrono::milliseconds;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

const char kConnected[] = "127.0.0.1: QModbusDevice::ConnectedState";
// The retries of the tests that wait for them, shortened from the runtime's ten seconds; still
// well apart from the poll cycle and the answer time-out.
constexpr int kReconnectMs = 2500;
constexpr int kRefusedRestMs = 3000;
constexpr int kSupervisionMs = 3000;

class ModbusClntTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.isLoaded()) << ZMPluginLibrary::lastError();
        ASSERT_TRUE(folder.isValid());
        programDir = folder.path().toStdString();
    }
    void TearDown() override
    {
        if (client) {
            client->stop();
            client->destroy();
        }
    }

    zmmodbusclnt::IZMModbusClnt* make(const std::string& configuration)
    {
        client = library.create(programDir);
        client->setCallback(&callback);
        configured = client->addConnection(configuration);
        return client;
    }

    // Configured for the two slaves and started; waits until both connections are up.
    void startWith(const std::string& units, const std::string& pollCycle = "0.1",
                   const std::string& extra = "")
    {
        make(Configuration(Connection(slave1.port(), slave2.port(), pollCycle, extra), units));
        ASSERT_TRUE(configured);
        ASSERT_TRUE(client->start());
        double status = -1;
        client->get_error("", status);
        EXPECT_EQ(status, 7.0); // the first question counts both as down
        ASSERT_TRUE(waitForStatus(0.0));
    }

    bool waitForStatus(double expected, milliseconds timeout = milliseconds(5000))
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                double status = -1;
                client->get_error("", status);
                return status == expected;
            },
            timeout);
    }

    // value read with the host's previous value, and whether the plug-in gave one.
    std::pair<bool, double> read(unsigned type, unsigned address, int format, double previous = -1)
    {
        double value = previous;
        const bool given = client->read("", {address, type}, value, format);
        return {given, value};
    }

    bool waitForValue(unsigned type, unsigned address, int format, double expected)
    {
        return ZMModbusTestSlave::waitFor(
            [&] { return read(type, address, format).second == expected; });
    }

    bool waitForLog(int number, const std::string& text, milliseconds timeout = milliseconds(5000))
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                const auto texts = LogTexts(LogPath(programDir, number));
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            },
            timeout);
    }

    // Makes the slave silent and waits for the read it leaves unanswered: writes queued now wait
    // behind it (for the answer time-out of a second) as long as the connection stays.
    static void holdBehindAnUnansweredRead(ZMModbusTestSlave& slave)
    {
        slave.setSilent(true);
        slave.clearRequests();
        ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return !slave.requests().empty(); }));
    }

    static std::vector<Request> writesOf(ZMModbusTestSlave& slave)
    {
        std::vector<Request> writes;
        for (const Request& r : slave.requests())
            if (r.function == 5 || r.function == 6 || r.function == 15 || r.function == 16)
                writes.push_back(r);
        return writes;
    }

    ModbusClntLibrary library;
    QTemporaryDir folder;
    std::string programDir;
    ZMModbusTestSlave slave1;
    ZMModbusTestSlave slave2;
    RecordingCallback callback;
    zmmodbusclnt::IZMModbusClnt* client = nullptr;
    bool configured = false;
};

TEST_F(ModbusClntTest, ConfigurationFailuresAndTheirLogLines)
{
    const std::string good = "IPAddress1=\"127.0.0.1\" IPAddress2=\"127.0.0.1\" Port1=\"502\" "
                             "Port2=\"503\" timeout=\"1000\" poll_cycle=\"1\" ";
    const std::string unit = Unit("HoldingRegisters", 1);
    const struct
    {
        const char* name;
        std::string configuration;
        bool accepted;
        std::vector<std::string> log; // of the first connection; empty: no file
    } cases[] = {
        {"good", Configuration(good, unit), true, {"Start session"}},
        {"second address missing",
         Configuration("IPAddress1=\"127.0.0.1\" timeout=\"1\" poll_cycle=\"1\"", unit),
         false,
         {}},
        {"address not IPv4",
         Configuration("IPAddress1=\"127.0.0.1\" IPAddress2=\"host.lan\" timeout=\"1\" "
                       "poll_cycle=\"1\"",
                       unit),
         false,
         {}},
        {"not well-formed", "<Parameters IPAddress1=\"127.0.0.1\"", false, {}},
        {"no parameters", "<ModbusDataUnits/>", false, {}},
        {"negative device id",
         Configuration(good + "device_id=\"-2\"", unit),
         false,
         {"Start session"}},
        {"negative port",
         Configuration("IPAddress1=\"127.0.0.1\" IPAddress2=\"127.0.0.1\" Port2=\"-1\" "
                       "timeout=\"1\" poll_cycle=\"1\"",
                       unit),
         false,
         {"Start session"}},
        {"float order 4",
         Configuration(good + "permutation_of_float=\"4\"", unit),
         false,
         {"Start session", "Failed to read config xml with parsing permutation_of_float"}},
        {"integer order 4",
         Configuration(good + "permutation=\"4\"", unit),
         true,
         {"Start session"}},
        {"integer order 5",
         Configuration(good + "permutation=\"5\"", unit),
         false,
         {"Start session", "Failed to read config xml with parsing permutation_of_int"}},
        {"no timeout",
         Configuration("IPAddress1=\"127.0.0.1\" IPAddress2=\"127.0.0.1\" poll_cycle=\"1\"", unit),
         false,
         {"Start session", "Failed to read config xml with parsing timeOUT_ms"}},
        // Its low 16 bits are taken, with nothing to tell.
        {"timeout past 16 bits",
         Configuration("IPAddress1=\"127.0.0.1\" IPAddress2=\"127.0.0.1\" Port1=\"502\" "
                       "Port2=\"503\" timeout=\"65536\" poll_cycle=\"1\"",
                       unit),
         true,
         {"Start session"}},
        {"poll cycle of letters",
         Configuration("IPAddress1=\"127.0.0.1\" IPAddress2=\"127.0.0.1\" timeout=\"50\" "
                       "poll_cycle=\"fast\"",
                       unit),
         false,
         {"Start session", "Failed to read config xml with parsing pollTimer_ms"}},
        {"negative poll cycle",
         Configuration("IPAddress1=\"127.0.0.1\" IPAddress2=\"127.0.0.1\" timeout=\"50\" "
                       "poll_cycle=\" -1 \"",
                       unit),
         false,
         {"Start session", "Failed to read config xml with parsing pollTimer_ms"}},
        {"negative retries",
         Configuration(good + "number_retries=\"-1\"", unit),
         false,
         {"Start session", "Failed to read config xml with parsing number_retries"}},
        // A count the driver's field cannot hold is not taken wrapped (4294967296 as 0).
        {"retries past 32 bits",
         Configuration(good + "number_retries=\"4294967296\"", unit),
         false,
         {"Start session", "Failed to read config xml with parsing number_retries"}},
        {"register type in lower case",
         Configuration(good, Unit("holdingregisters", 1)),
         false,
         {"Start session", "Failed to read config xml with parsing ModbusDataUnits: Value is "
                           "ModbusDataUnit::RegisterType::Invalid"}},
        {"register without address",
         Configuration(good, unit + "<dataUnit type=\"x\" format=\"-1\"/>"),
         false,
         {"Start session", "Failed to read config xml with parsing ModbusDataUnits.address"}},
        {"register address beyond 65535",
         Configuration(good, Unit("Coils", 65536)),
         false,
         {"Start session", "Failed to read config xml with parsing ModbusDataUnits.address"}},
        {"negative format",
         Configuration(good, Unit("Coils", 1, -1)),
         false,
         {"Start session", "Failed to read config xml with parsing ModbusDataUnits.format"}},
        {"negative direction",
         Configuration(good, Unit("Coils", 1, 0, -1)),
         false,
         {"Start session", "Failed to read config xml with parsing ModbusDataUnits.direction"}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto* object = library.create(dir.path().toStdString());
        EXPECT_EQ(object->addConnection(c.configuration), c.accepted);
        // Only a configuration that planned requests can start.
        EXPECT_EQ(object->start(), c.accepted);
        object->stop();
        object->destroy();
        // Every destruction starts the numbering again. A started one goes on logging.
        std::vector<std::string> log = LogTexts(LogPath(dir.path().toStdString(), number));
        if (c.accepted)
            log.resize(std::min(log.size(), c.log.size()));
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(ModbusClntTest, WithoutAProgramDirectoryNothingIsConfiguredOrLogged)
{
    client = library.create("");
    EXPECT_FALSE(client->addConnection(Configuration(Connection(502, 503), Unit("Coils", 0))));
    EXPECT_FALSE(client->start());
    double value = 5;
    EXPECT_FALSE(client->read("", {0, 0}, value, 0));
    EXPECT_EQ(value, 5.0);
    // Without a planned request nothing can be sent.
    EXPECT_FALSE(client->write("", {0, 0}, 1.0, 0));
    client->get_error("", value);
    EXPECT_EQ(value, 0.0);
}

TEST_F(ModbusClntTest, LogFilesAreNumberedPerAddressUntilAnObjectIsDestroyed)
{
    const std::string configuration =
        Configuration(Connection(slave1.port(), slave2.port()), Unit("Coils", 0));
    auto* first = library.create(programDir);
    auto* second = library.create(programDir);
    ASSERT_TRUE(first->addConnection(configuration));
    ASSERT_TRUE(second->addConnection(configuration));
    for (int number = 0; number < 4; ++number)
        EXPECT_EQ(LogTexts(LogPath(programDir, number)), std::vector<std::string>{"Start session"})
            << number;
    first->destroy();
    second->destroy();
    make(configuration);
    // The numbering began again: the first file has a second session.
    EXPECT_EQ(LogTexts(LogPath(programDir, 0)),
              (std::vector<std::string>{"Start session", "Start session"}));
    EXPECT_EQ(LogTexts(LogPath(programDir, 4)), std::vector<std::string>{});
}

TEST_F(ModbusClntTest, PlannedBlocksAreTheRequestsOnTheWireOnBothConnections)
{
    startWith(Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 1) +
              Unit("HoldingRegisters", 5) + Unit("HoldingRegisters", 10) +
              Unit("HoldingRegisters", 20, 2) + Unit("InputRegisters", 125) +
              Unit("InputRegisters", 0) + Unit("Coils", 7) + Unit("Coils", 3) +
              Unit("DiscreteInputs", 9, 1) + Unit("Coils", 3));
    const std::vector<Request> cycle = {{3, 0, 6, {}}, {3, 10, 1, {}},  {3, 20, 2, {}},
                                        {4, 0, 1, {}}, {4, 125, 1, {}}, {1, 3, 5, {}},
                                        {2, 9, 2, {}}};
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave->requests().size() >= 14; }));
        const std::vector<Request> seen = slave->requests();
        for (std::size_t i = 0; i < 14; ++i)
            EXPECT_EQ(seen[i], cycle[i % cycle.size()]) << i;
    }
}

TEST_F(ModbusClntTest, ValuesReachTheHostInEachFormatAndOrder)
{
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        slave->setHolding(0, 54321);
        slave->setHolding(2, 0x1170); // low word first: 70000
        slave->setHolding(3, 0x0001);
        slave->setHolding(4, 0x0000); // low word first: 1.5
        slave->setHolding(5, 0x3FC0);
        slave->setInput(7, 0xFFFF); // the second register of an integer is 0xFFFF
        slave->setInput(8, 0xFFFF);
        slave->setCoil(1, true);
        slave->setDiscrete(2, true);
        slave->setHolding(0xFFFF, 0x3FC0);
    }
    startWith(Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 2, 1) +
                  Unit("HoldingRegisters", 4, 2) + Unit("InputRegisters", 7, 1) + Unit("Coils", 1) +
                  Unit("Coils", 6) + Unit("DiscreteInputs", 2) +
                  Unit("HoldingRegisters", 0xFFFF, 2),
              "0.1", "permutation=\"1\" permutation_of_float=\"1\"");
    ASSERT_TRUE(waitForValue(0, 1, 0, 1.0));
    ASSERT_TRUE(waitForValue(1, 2, 0, 1.0));
    EXPECT_EQ(read(3, 0, 0), (std::pair<bool, double>{true, 54321.0}));
    EXPECT_EQ(read(3, 2, 1), (std::pair<bool, double>{true, 70000.0}));
    EXPECT_EQ(read(3, 4, 2), (std::pair<bool, double>{true, 1.5}));
    EXPECT_EQ(read(2, 7, 1), (std::pair<bool, double>{true, 4294967295.0}));
    EXPECT_EQ(read(0, 6, 0), (std::pair<bool, double>{true, 0.0}));
    // The address's low 16 bits select the register.
    EXPECT_EQ(read(3, 0x10000, 0), (std::pair<bool, double>{true, 54321.0}));
    // An address that is not configured leaves a 16-bit value as it was.
    EXPECT_EQ(read(3, 100, 0, 8.0), (std::pair<bool, double>{false, 8.0}));
    // A float at the last address has no second register: register 0, a value of its own that
    // the device answers fresh, is no half of it, so it gives no value.
    EXPECT_EQ(read(3, 0xFFFF, 2, 8.0), (std::pair<bool, double>{false, 8.0}));
    // An unknown type reads nothing.
    EXPECT_EQ(read(9, 0, 0, 8.0), (std::pair<bool, double>{false, 8.0}));
    // Only changes cross: a new value arrives by itself.
    slave1.setHolding(0, 7);
    slave2.setHolding(0, 7);
    EXPECT_TRUE(waitForValue(3, 0, 0, 7.0));
}

TEST_F(ModbusClntTest, PollingMovesToTheSecondConnectionAndStatusFollowsTheConnections)
{
    slave1.setHolding(0, 111);
    slave2.setHolding(0, 222);
    slave1.setHolding(1, 0x3FC0); // 1.5
    slave2.setHolding(1, 0x4000); // 2.0
    startWith(Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 1, 2));
    // Connection 2 holds other values; while both deliver, the newer copy of the two is given.
    ASSERT_TRUE(waitForValue(3, 0, 0, 111.0));
    ASSERT_TRUE(waitForValue(3, 0, 0, 222.0));
    double failure = -1;
    client->get_failure("", failure);
    EXPECT_EQ(failure, 0.0);

    slave1.stop();
    // Connection 1's copy of a block may still be the newer one until connection 2's next poll.
    EXPECT_TRUE(waitForValue(3, 0, 0, 222.0));
    EXPECT_TRUE(waitForValue(3, 1, 2, 2.0));
    EXPECT_TRUE(waitForStatus(2.0));
    client->get_failure("", failure);
    EXPECT_EQ(failure, 0.0);

    slave2.stop();
    EXPECT_TRUE(waitForStatus(7.0));
    client->get_failure("", failure);
    EXPECT_EQ(failure, 1.0);
    // Both lost: every value stays as the host has it.
    EXPECT_EQ(read(3, 0, 0, 222.0), (std::pair<bool, double>{false, 222.0}));
    EXPECT_EQ(read(3, 1, 2, 2.0), (std::pair<bool, double>{false, 2.0}));

    // The lost connection is tried again at once.
    ASSERT_TRUE(waitForLog(0, "127.0.0.1: Try connect"));
    std::vector<std::string> log = LogTexts(LogPath(programDir, 0));
    log.resize(std::min<std::size_t>(log.size(), 5));
    EXPECT_THAT(log, ElementsAre("Start session", "127.0.0.1: QModbusDevice::ConnectingState",
                                 kConnected, "127.0.0.1: QModbusDevice::UnconnectedState",
                                 "127.0.0.1: Try connect"));
    EXPECT_THAT(LogTexts(LogPath(programDir, 1)),
                Contains("127.0.0.1: QModbusDevice::UnconnectedState"));
}

TEST_F(ModbusClntTest, WritesSendTheValueInTheRegisterFormat)
{
    startWith(Unit("HoldingRegisters", 0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        unsigned type;
        unsigned address;
        int format;
        double value;
        bool fits; // the register's format holds the value: sent; otherwise refused, never sent
    } writes[] = {{3, 40, 0, 65535.0, true},
                  {3, 41, 0, 2.7, true},
                  {3, 42, 1, 70000.0, true},
                  {3, 44, 1, 4294967295.0, true},
                  {3, 46, 2, 1.5, true},
                  {0, 3, 0, 1.0, true},
                  {0, 4, 0, 0.0, true},
                  {7, 6, 0, 1.0, true},
                  {3, 50, 0, 70000.0, false},
                  {3, 51, 0, -2.7, false},
                  {3, 52, 1, -1.0, false},
                  {3, 54, 1, 4294967296.0, false},
                  {3, 56, 2, 1e300, false},
                  {3, 58, 0, nan, false},
                  {0, 5, 0, nan, false},
                  // A coil holds 0 and 1 alone: these are no on or off.
                  {0, 7, 0, 0.5, false},
                  {0, 8, 0, -3.0, false}};
    // Queued, not yet answered, or refused: the host is to ask again.
    for (const auto& w : writes)
        EXPECT_FALSE(client->write("", {w.address, w.type}, w.value, w.format)) << w.address;
    // Read-only tables: accepted, nothing sent.
    EXPECT_TRUE(client->write("", {9, 1}, 1.0, 0));
    EXPECT_TRUE(client->write("", {9, 2}, 1.0, 0));
    const std::vector<Request> expected = {{6, 40, 1, {0xFFFF}},
                                           {6, 41, 1, {2}},
                                           {16, 42, 2, {0x0001, 0x1170}},
                                           {16, 44, 2, {0xFFFF, 0xFFFF}},
                                           {16, 46, 2, {0x3FC0, 0x0000}},
                                           {5, 3, 1, {1}},
                                           {5, 4, 1, {0}},
                                           {5, 6, 1, {1}}};
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return writesOf(slave1).size() >= 8; }));
    EXPECT_EQ(writesOf(slave1), expected);
    EXPECT_TRUE(writesOf(slave2).empty());
    EXPECT_EQ(slave1.holding(42), 0x0001);
    EXPECT_TRUE(slave1.coil(3));
    // Asked again once the device answered: done, and nothing more is sent; a refused value is
    // never done and never sent.
    for (const auto& w : writes) {
        if (w.fits)
            EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
                return client->write("", {w.address, w.type}, w.value, w.format);
            })) << w.address;
        else
            EXPECT_FALSE(client->write("", {w.address, w.type}, w.value, w.format)) << w.address;
    }
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(writesOf(slave1), expected);
}

TEST_F(ModbusClntTest, WriteWithoutALiveConnectionIsRefusedSoTheHostTriesAgain)
{
    make(Configuration(Connection(slave1.port(), slave2.port()), Unit("HoldingRegisters", 0)));
    EXPECT_FALSE(client->write("", {0, 3}, 1.0, 0)); // not started
    slave1.stop();
    slave2.stop();
    ASSERT_TRUE(client->start());
    EXPECT_TRUE(waitForStatus(7.0));
    EXPECT_FALSE(client->write("", {0, 3}, 1.0, 0));
    EXPECT_FALSE(client->write("", {3, 0}, 1.0, 0));
    client->stop();
    EXPECT_FALSE(client->write("", {0, 3}, 1.0, 0));
}

TEST_F(ModbusClntTest, QueuedWritesOfALostConnectionGoThroughTheOtherOne)
{
    startWith(Unit("HoldingRegisters", 0), "2");
    // The writes queue behind a read the first device leaves unanswered, until it goes away.
    holdBehindAnUnansweredRead(slave1);
    for (unsigned address = 10; address < 13; ++address)
        ASSERT_FALSE(client->write("", {address, 3}, address * 100.0, 0));
    slave1.stop();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return writesOf(slave2).size() >= 3; },
                                           milliseconds(8000)));
    EXPECT_EQ(writesOf(slave2),
              (std::vector<Request>{{6, 10, 1, {1000}}, {6, 11, 1, {1100}}, {6, 12, 1, {1200}}}));
    EXPECT_TRUE(writesOf(slave1).empty());
    // The second device's answers reach the host.
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return client->write("", {12, 3}, 1200.0, 0); }));
}

TEST_F(ModbusClntTest, WritesLostWithBothConnectionsGoOutOnlyWhenTheHostAsksAgain)
{
    startWith(Unit("HoldingRegisters", 0), "2");
    const int port = slave1.port();
    slave2.stop();
    ASSERT_TRUE(waitForStatus(4.0));
    holdBehindAnUnansweredRead(slave1);
    ASSERT_FALSE(client->write("", {30, 3}, 5.0, 0));
    ASSERT_FALSE(client->write("", {31, 3}, 6.0, 0));
    slave1.stop();
    ASSERT_TRUE(waitForStatus(7.0));
    EXPECT_FALSE(client->write("", {30, 3}, 5.0, 0));
    // A newer value of a register replaces the one left behind.
    EXPECT_FALSE(client->write("", {31, 3}, 7.0, 0));
    ZMModbusTestSlave again(port);
    // Reconnect mode tries every ten seconds; then polling resumes at the poll cycle.
    ASSERT_TRUE(waitForLog(0, "127.0.0.1: Try connect", milliseconds(15000)));
    ASSERT_TRUE(waitForLog(0, kConnected));
    EXPECT_TRUE(waitForStatus(4.0));
    // Only the value the host still asks for goes out; register 30 was given up.
    EXPECT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            return client->write("", {31, 3}, 7.0, 0);
        },
        milliseconds(20000)));
    std::this_thread::sleep_for(milliseconds(2500));
    EXPECT_EQ(writesOf(again), (std::vector<Request>{{6, 31, 1, {7}}}));
}

TEST_F(ModbusClntTest, WritesAfterTheDevicesStopMidRunFailUntilTheyAreBack)
{
    auto first = std::make_unique<ZMModbusTestSlave>();
    auto second = std::make_unique<ZMModbusTestSlave>();
    const int port1 = first->port();
    const int port2 = second->port();
    library.setIntervals(kReconnectMs, kRefusedRestMs);
    make(Configuration(Connection(port1, port2), Unit("HoldingRegisters", 0)));
    ASSERT_TRUE(client->start());
    // Each return takes up to two reconnect intervals: a reconnection is tried one interval after
    // the loss, and polling resumes one interval after that.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Up: the host's write is answered by a device.
        const auto value = static_cast<double>(round + 1);
        ASSERT_TRUE(ZMModbusTestSlave::waitFor(
            [&] {
                return client->write("", {60, 3}, value, 0);
            },
            milliseconds(25000)));
        EXPECT_TRUE(first->holding(60) == value || second->holding(60) == value);
        ASSERT_TRUE(waitForStatus(0.0));

        // Both devices go away while the driver runs: no write is answered, and the status
        // stays down with nothing listening.
        first->stop();
        second->stop();
        const double lost = 100.0 + round;
        bool answered = false;
        ZMModbusTestSlave::waitFor(
            [&] {
                return answered = client->write("", {60, 3}, lost, 0);
            },
            milliseconds(1500));
        EXPECT_FALSE(answered);
        EXPECT_TRUE(waitForStatus(7.0));
        for (int i = 0; i < 20; ++i) {
            double status = -1;
            client->get_error("", status);
            ASSERT_EQ(status, 7.0);
            ASSERT_FALSE(client->write("", {60, 3}, lost, 0));
            std::this_thread::sleep_for(milliseconds(25));
        }

        // Back on the same ports: the given-up value never reaches them.
        first = std::make_unique<ZMModbusTestSlave>(port1);
        second = std::make_unique<ZMModbusTestSlave>(port2);
    }
    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            return client->write("", {60, 3}, 9.0, 0);
        },
        milliseconds(25000)));
    for (ZMModbusTestSlave* slave : {first.get(), second.get()})
        for (const Request& request : writesOf(*slave))
            EXPECT_EQ(request.values, std::vector<std::uint16_t>{9});
}

TEST_F(ModbusClntTest, WriteRefusedByTheDeviceStaysPendingIsToldOnceAndKeepsTheLink)
{
    slave1.refuse(6, 20);
    startWith(Unit("HoldingRegisters", 0));
    slave1.setHolding(0, 5);
    slave2.setHolding(0, 5);
    ASSERT_FALSE(client->write("", {20, 3}, 9.0, 0));
    ASSERT_TRUE(
        waitForLog(0, "127.0.0.1: Error: write of HoldingRegisters at 20 refused by the device"));
    // The device kept its old value: the host is to keep the write pending.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(client->write("", {20, 3}, 9.0, 0));
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_EQ(
        callback.count("malfunction: Modbus TCP device refused the write to holding "
                       "register 20 (function 6) with exception 2 (illegal data address); the "
                       "value stays pending"),
        1);
    // The link stays and goes on polling; the refusal is not sent again at once.
    slave1.setHolding(0, 6);
    slave2.setHolding(0, 6);
    EXPECT_TRUE(waitForValue(3, 0, 0, 6.0));
    EXPECT_EQ(slave1.connectionCount(), 1);
    EXPECT_EQ(writesOf(slave1).size(), 1u);
    EXPECT_TRUE(writesOf(slave2).empty());
    double status = -1;
    client->get_error("", status);
    EXPECT_EQ(status, 0.0);
    const std::vector<std::string> log = LogTexts(LogPath(programDir, 0));
    EXPECT_EQ(std::count(log.begin(), log.end(), "127.0.0.1: Error: QModbusDevice::Timeout"), 0);
}

TEST_F(ModbusClntTest, ReadRefusedForOneBlockLeavesTheOtherBlocksPolledAndTheLinkUp)
{
    // Three blocks; the device refuses the middle one on connection 1 only.
    slave1.refuse(3, 10);
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        slave->setHolding(0, 1);
        slave->setHolding(10, 2);
        slave->setHolding(20, 3);
    }
    slave2.setHolding(10, 22);
    startWith(Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 10) +
              Unit("HoldingRegisters", 20));
    ASSERT_TRUE(waitForLog(0, "127.0.0.1: Error: QModbusDevice::ProtocolError"));
    // The refused block comes from connection 2; the others still from connection 1.
    EXPECT_TRUE(waitForValue(3, 10, 0, 22.0));
    slave1.setHolding(20, 33);
    slave2.setHolding(20, 33);
    EXPECT_TRUE(waitForValue(3, 20, 0, 33.0));
    slave1.clearRequests();
    std::this_thread::sleep_for(milliseconds(1500));
    const std::vector<Request> seen = slave1.requests();
    // A request per tick for the good blocks, none for the resting refused one.
    EXPECT_GE(std::count(seen.begin(), seen.end(), Request{3, 20, 1, {}}), 4);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Request{3, 10, 1, {}}), 0);
    double status = -1;
    client->get_error("", status);
    EXPECT_EQ(status, 0.0); // an exception answer proves the link
    EXPECT_EQ(slave1.connectionCount(), 1);
    const std::vector<std::string> log = LogTexts(LogPath(programDir, 0));
    EXPECT_EQ(std::count(log.begin(), log.end(), "127.0.0.1: Error: QModbusDevice::ProtocolError"),
              1);
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "127.0.0.1: Error: function 3 at 10 refused with exception 2"),
              1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "127.0.0.1: Error: QModbusDevice::Timeout"), 0);
    EXPECT_EQ(callback.count("malfunction: Modbus TCP device refused function 3 at address 10 (1 "
                             "values) with exception 2 (illegal data address); their values "
                             "are unreliable"),
              1);
    // With connection 2 gone as well, nothing fresh is left for the refused block.
    slave2.stop();
    EXPECT_TRUE(waitForStatus(4.0));
    EXPECT_EQ(read(3, 10, 0, 22.0), (std::pair<bool, double>{false, 22.0}));
    EXPECT_EQ(read(3, 20, 0).second, 33.0);
}

TEST_F(ModbusClntTest, RefusedBlockIsAskedAgainAfterItsRestAndToldBackOnce)
{
    slave1.refuse(3, 0);
    slave2.refuse(3, 0);
    slave1.setHolding(0, 7);
    slave2.setHolding(0, 7);
    library.setIntervals(ModbusClntLibrary::kRuntimeIntervalMs, kRefusedRestMs);
    startWith(Unit("HoldingRegisters", 0) + Unit("Coils", 5));
    ASSERT_TRUE(waitForLog(0, "127.0.0.1: Error: QModbusDevice::ProtocolError"));
    EXPECT_EQ(read(3, 0, 0, -1.0), (std::pair<bool, double>{false, -1.0}));
    slave1.unrefuse(3, 0);
    slave2.unrefuse(3, 0);
    // Asked again once its rest is over, not before.
    const auto refused = std::chrono::steady_clock::now();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0).second == 7.0; },
                                           milliseconds(kRefusedRestMs + 2000)));
    const auto rest = std::chrono::steady_clock::now() - refused;
    EXPECT_GT(rest, milliseconds(kRefusedRestMs - 1000));
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
        return callback.count("normal: Modbus TCP device answers function 3 at address 0 again: 1 "
                              "bad answer meanwhile") == 1;
    }));
    EXPECT_EQ(callback.countStarting("malfunction: Modbus TCP device refused function 3"), 1);
}

TEST_F(ModbusClntTest, ACounterNeverGoesBackWhileOneConnectionIsCutAgainAndAgain)
{
    // Both connections reach one device whose register counts up with every answer; connection 1
    // goes through a proxy that drops it. The two poll apart, so when connection 1 goes, the copy
    // connection 2 holds is often older than the value connection 1 gave last.
    slave1.countUp(0);
    ZMTcpCutProxy proxy(slave1.port());
    make(
        Configuration(Connection(proxy.port(), slave1.port(), "0.1"), Unit("HoldingRegisters", 0)));
    ASSERT_TRUE(configured);
    ASSERT_TRUE(client->start());
    double last = 0;
    std::vector<std::pair<double, double>> wentBack; // the value given, then the older one
    // One read as the host makes it each cycle; no answer leaves the host's value unreliable.
    const auto readCounter = [&] {
        const auto [given, value] = read(3, 0, 0);
        if (!given)
            return;
        if (value < last)
            wentBack.emplace_back(last, value);
        last = value;
    };
    // Until connection 1 delivers on its next connection and the value rose twice since.
    const auto readUntilDelivering = [&](int connections) {
        const double before = last;
        return ZMModbusTestSlave::waitFor(
            [&] {
                readCounter();
                double status = -1;
                client->get_error("", status);
                return proxy.connections() == connections && status == 0.0 && last >= before + 2;
            },
            milliseconds(20000));
    };
    constexpr int kCuts = 25;
    for (int cut = 0; cut < kCuts; ++cut) {
        ASSERT_TRUE(readUntilDelivering(cut + 1)) << "before cut " << cut;
        proxy.cut();
    }
    ASSERT_TRUE(readUntilDelivering(kCuts + 1)) << "after the last cut";
    EXPECT_EQ(wentBack, (std::vector<std::pair<double, double>>{}))
        << "a read gave a copy older than the value it gave before (getFresh)";
}

// A heartbeat as a plant writes it: the cycle counter and two cycle times, three outputs with a
// new value every host cycle (here every 10 ms, ten times the poll cycle), while two input blocks
// are polled from a device that takes 20 ms over each answer, so the writes come faster than it
// takes them. The inputs keep their poll rate and a change of the device reaches the host; the
// device gets each output's values in the order written and the newest one promptly, not ever
// later behind a queue of old ones.
TEST_F(ModbusClntTest, OutputsWrittenEveryCycleLeaveTheInputsTheirPollRateAndArrivePromptly)
{
    constexpr int kPollMs = 100;
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        slave->setInput(0, 1);
        slave->setInput(20, 2);
        slave->setAnswerTime(milliseconds(20));
    }
    startWith(Unit("InputRegisters", 0) + Unit("InputRegisters", 20) +
                  Unit("HoldingRegisters", 100, 0, 1) + Unit("HoldingRegisters", 101, 0, 1) +
                  Unit("HoldingRegisters", 102, 0, 1),
              "0.1");
    ASSERT_TRUE(waitForValue(2, 20, 0, 2.0));
    std::uint16_t counter = 0;
    const auto heartbeat = [&] {
        ++counter;
        for (unsigned i = 0; i < 3; ++i)
            client->write("", {100 + i, 3}, static_cast<std::uint16_t>(counter * (i + 1)), 0);
    };
    const auto beatFor = [&](milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        return ZMModbusTestSlave::waitFor([&] {
            heartbeat();
            return std::chrono::steady_clock::now() > end;
        });
    };
    const auto readsOf = [](ZMModbusTestSlave& slave) {
        const std::vector<Request> seen = slave.requests();
        return std::count_if(seen.begin(), seen.end(),
                             [](const Request& r) { return r.function == 4; });
    };
    ASSERT_TRUE(beatFor(milliseconds(1000)));

    // A change of an input reaches the host while the writes go on.
    for (ZMModbusTestSlave* slave : {&slave1, &slave2})
        slave->setInput(0, 4321);
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
        heartbeat();
        return read(2, 0, 0).second == 4321.0;
    })) << "the inputs were not read again";
    const auto before = readsOf(slave1);
    const auto from = std::chrono::steady_clock::now();
    ASSERT_TRUE(beatFor(milliseconds(2000)));
    const auto ticks = (std::chrono::steady_clock::now() - from) / milliseconds(kPollMs);
    // One read per tick on the writing connection; a third of them on a loaded machine.
    EXPECT_GE((readsOf(slave1) - before) * 3, ticks) << "reads starved by the writes";

    // The newest values reach the device within a few requests, and the host learns it.
    const std::uint16_t last = counter;
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto value = static_cast<std::uint16_t>(last * (i + 1));
        EXPECT_TRUE(ZMModbusTestSlave::waitFor(
            [&] { return slave1.holding(static_cast<int>(100 + i)) == value; }, milliseconds(2000)))
            << "the device holds " << slave1.holding(static_cast<int>(100 + i));
        EXPECT_TRUE(ZMModbusTestSlave::waitFor(
            [&] {
                return client->write("", {100 + i, 3}, value, 0);
            },
            milliseconds(2000)));
    }
    // Each output's values went out in the order written: the counter never went back.
    std::map<int, std::uint16_t> lastWritten;
    for (const Request& w : writesOf(slave1)) {
        ASSERT_EQ(w.values.size(), 1u);
        const std::uint16_t previous = lastWritten[w.address];
        EXPECT_GE(w.values[0] / (w.address - 99), previous / (w.address - 99)) << w.address;
        lastWritten[w.address] = w.values[0];
    }
}

// Both connections reach one device; connection 1 goes through a path that holds its bytes for
// a while, its answer time-out longer than that. Its copy stays reliable but old: a read gives
// connection 2's newer copy.
TEST_F(ModbusClntTest, AReadGivesTheNewerCopyOfEitherConnection)
{
    slave1.setHolding(0, 1);
    ZMTcpCutProxy slowPath(slave1.port());
    make(Configuration(Connection(slowPath.port(), slave1.port(), "0.1", "", "30000"),
                       Unit("HoldingRegisters", 0)));
    ASSERT_TRUE(configured);
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForStatus(0.0));
    ASSERT_TRUE(waitForValue(3, 0, 0, 1.0));
    slowPath.hold();
    slave1.setHolding(0, 2);
    // Well within the supervision's ten seconds, so connection 1 still delivers meanwhile.
    EXPECT_TRUE(waitForValue(3, 0, 0, 2.0)) << "connection 1's old copy was given";
    double status = -1;
    client->get_error("", status);
    EXPECT_EQ(status, 0.0);
    slave1.setHolding(0, 3);
    ASSERT_TRUE(waitForValue(3, 0, 0, 3.0));
    slowPath.release();
    client->get_error("", status);
    EXPECT_EQ(status, 0.0);
}

// A write taken by connection 2 while connection 1 was down waits there behind a read its slow
// device takes seconds over; meanwhile connection 1 comes up and takes a newer value of the
// register. The older value never goes out after the newer one.
TEST_F(ModbusClntTest, AnOlderValueQueuedOnTheOtherConnectionNeverFollowsTheNewerOne)
{
    constexpr int kAnswerMs = 5000;
    // Connection 1 tries every second; the supervision (that second and the poll cycle) outlasts
    // the slow answers.
    library.setIntervals(1000, kRefusedRestMs);
    slave2.setAnswerTime(milliseconds(kAnswerMs));
    // Nothing listens there until connection 1's device comes.
    const int port1 = zm_test::FreeLoopbackPort();
    make(Configuration(Connection(port1, slave2.port(), "6", "", "10000"),
                       Unit("HoldingRegisters", 0)));
    ASSERT_TRUE(configured);
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForStatus(2.0, milliseconds(3 * kAnswerMs)));
    // A read is in flight on connection 2: the write queues behind it.
    const std::size_t asked = slave2.requests().size();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave2.requests().size() > asked; },
                                           milliseconds(10000)));
    const std::size_t inFlight = slave2.requests().size();
    ASSERT_FALSE(client->write("", {40, 3}, 1.0, 0));
    ZMModbusTestSlave device1(port1);
    // Connection 1 is up and delivers, connection 2 still waits for its answer: connection 1
    // takes the newer value, and its device answers it.
    ASSERT_TRUE(waitForStatus(0.0, milliseconds(kAnswerMs / 2)));
    EXPECT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            return client->write("", {40, 3}, 2.0, 0);
        },
        milliseconds(kAnswerMs / 2)));
    EXPECT_EQ(writesOf(device1), (std::vector<Request>{{6, 40, 1, {2}}}));
    // Connection 2's read is answered; what it sends next is no write of the older value.
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave2.requests().size() > inFlight; },
                                           milliseconds(3 * kAnswerMs)));
    EXPECT_EQ(writesOf(slave2), std::vector<Request>{});
}

TEST_F(ModbusClntTest, RegistersOnlyWrittenAreNeverPolledAndTheirWritesArrive)
{
    // Outputs the device refuses to read, as a PLC may, but takes writes at.
    const struct
    {
        unsigned type;
        unsigned address;
        int format;
        double value;
        int readFunction;
        Request write;
    } outputs[] = {{3, 10, 0, 1234.0, 3, {6, 10, 1, {1234}}},
                   {3, 20, 1, 70000.0, 3, {16, 20, 2, {0x0001, 0x1170}}},
                   {0, 4, 0, 1.0, 1, {5, 4, 1, {1}}}};
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        for (const auto& output : outputs)
            for (int i = 0; i < (output.format == 1 ? 2 : 1); ++i)
                slave->refuse(output.readFunction, static_cast<int>(output.address) + i);
        slave->setHolding(8, 8);
        slave->setHolding(12, 12);
        slave->setCoil(5, true);
    }
    // Register 12 is read and written, so it is polled; 10 alone would be read along beside 8.
    startWith(Unit("HoldingRegisters", 8) + Unit("HoldingRegisters", 10, 0, 1) +
              Unit("HoldingRegisters", 12, 0, 2) + Unit("HoldingRegisters", 20, 1, 1) +
              Unit("Coils", 4, 0, 1) + Unit("Coils", 5));
    EXPECT_TRUE(waitForValue(3, 8, 0, 8.0));
    EXPECT_TRUE(waitForValue(3, 12, 0, 12.0));
    EXPECT_TRUE(waitForValue(0, 5, 0, 1.0));
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.address);
        EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
            return client->write("", {output.address, output.type}, output.value, output.format);
        }));
        EXPECT_THAT(writesOf(slave1), Contains(output.write));
    }
    // Two full poll rounds on each connection after the writes, from wherever the round stood:
    // still only the polled blocks.
    const std::vector<Request> cycle = {{3, 8, 1, {}}, {3, 12, 1, {}}, {1, 5, 1, {}}};
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        slave->clearRequests();
        ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave->requests().size() >= 6; }));
        const std::vector<Request> seen = slave->requests();
        const auto phase = std::find(cycle.begin(), cycle.end(), seen[0]) - cycle.begin();
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(seen[i], cycle[(static_cast<std::size_t>(phase) + i) % cycle.size()]) << i;
    }
    EXPECT_EQ(callback.countStarting("malfunction: "), 0);
    double status = -1;
    client->get_error("", status);
    EXPECT_EQ(status, 0.0);
}

TEST_F(ModbusClntTest, ADriverThatOnlyWritesRunsShowsItsConnectionsUpAndReadsNothing)
{
    slave1.refuse(3, 30);
    slave2.refuse(3, 30);
    startWith(Unit("HoldingRegisters", 30, 0, 1));
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return client->write("", {30, 3}, 5.0, 0); }));
    EXPECT_EQ(slave1.requests(), (std::vector<Request>{{6, 30, 1, {5}}}));
    EXPECT_TRUE(slave2.requests().empty());
    EXPECT_EQ(callback.countStarting("malfunction: "), 0);
}

TEST_F(ModbusClntTest, ConfiguredNumberOfRetriesRepeatsAnUnansweredRequest)
{
    for (int retries : {0, 2}) {
        SCOPED_TRACE(retries);
        ZMModbusTestSlave silent;
        silent.setSilent(true);
        QTemporaryDir dir;
        auto* object = library.create(dir.path().toStdString());
        ASSERT_TRUE(object->addConnection(
            Configuration(Connection(silent.port(), slave2.port(), "1",
                                     "number_retries=\"" + std::to_string(retries) + "\"", "150"),
                          Unit("HoldingRegisters", 0))));
        ASSERT_TRUE(object->start());
        const std::string log = LogPath(dir.path().toStdString(), 0);
        EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
            const auto texts = LogTexts(log);
            return std::find(texts.begin(), texts.end(),
                             "127.0.0.1: Error: QModbusDevice::TimeoutError") != texts.end();
        }));
        object->stop();
        object->destroy();
        // The same request, sent once and then once per retry.
        const std::vector<Request> seen = silent.requests();
        EXPECT_EQ(seen, std::vector<Request>(static_cast<std::size_t>(retries) + 1,
                                             Request{3, 0, 1, {}}));
    }
}

TEST_F(ModbusClntTest, AManyRetriesLongTimeOutDriverReadsItsValues)
{
    // However many retries the driver is set to, its device's answers are its values: the longest
    // wait of a request, its time-out for every try, passes what 32 bits hold well before the
    // count does. (A silent device is still dropped by the supervision, not waited for.)
    const struct
    {
        const char* retries;
        const char* timeout;
    } cases[] = {{"1001", "1000"}, {"100000", "60000"}, {"2147483647", "60000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        slave1.setHolding(4, 1234);
        slave2.setHolding(4, 1234);
        make(Configuration(Connection(slave1.port(), slave2.port(), "0.1",
                                      std::string("number_retries=\"") + c.retries + "\"",
                                      c.timeout),
                           Unit("HoldingRegisters", 4)));
        ASSERT_TRUE(configured);
        ASSERT_TRUE(client->start());
        EXPECT_TRUE(waitForValue(3, 4, 0, 1234.0));
        client->stop();
        client->destroy();
        client = nullptr;
    }
}

TEST_F(ModbusClntTest, SlowDeviceIsWaitedForAndDroppedAfterTheReconnectIntervalWithoutAnswer)
{
    slave1.setSilent(true);
    // The client's own time-out never comes; the supervision (the reconnect interval) does.
    library.setIntervals(kSupervisionMs, kRefusedRestMs);
    make(Configuration(Connection(slave1.port(), slave2.port(), "0.05", "", "60000"),
                       Unit("HoldingRegisters", 4)));
    ASSERT_TRUE(client->start());
    double status = -1;
    client->get_error("", status); // the first question counts both as down anyway
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return !slave1.requests().empty(); }));
    std::this_thread::sleep_for(milliseconds(1000));
    // Twenty ticks, one request: the next waits for the answer.
    EXPECT_EQ(slave1.requests(), std::vector<Request>{Request({3, 4, 1, {}})});
    client->get_error("", status);
    EXPECT_EQ(status, 2.0); // connected, but no data
    ASSERT_TRUE(waitForLog(0, "127.0.0.1: Error: QModbusDevice::Timeout",
                           milliseconds(kSupervisionMs + 2000)));
    EXPECT_TRUE(waitForLog(0, "127.0.0.1: QModbusDevice::UnconnectedState"));
    EXPECT_EQ(slave1.requests().size(), 1u);
    const std::vector<std::string> log = LogTexts(LogPath(programDir, 0));
    EXPECT_EQ(std::count(log.begin(), log.end(), "127.0.0.1: Error: QModbusDevice::TimeoutError"),
              0);
}

// A device that takes longer over each answer than the poll cycle, but answers within the answer
// time-out, is waited for: its values come and follow it, and its connection stays. Asked again at
// every tick, each answer would be thrown away unread and the device never give a value.
TEST_F(ModbusClntTest, ADeviceSlowerThanThePollCycleGivesItsValues)
{
    for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
        slave->setHolding(4, 1234);
        slave->setAnswerTime(milliseconds(400));
    }
    make(Configuration(Connection(slave1.port(), slave2.port(), "0.05", "", "5000"),
                       Unit("HoldingRegisters", 4)));
    ASSERT_TRUE(configured);
    ASSERT_TRUE(client->start());
    EXPECT_TRUE(waitForValue(3, 4, 0, 1234.0));
    slave1.setHolding(4, 4321);
    slave2.setHolding(4, 4321);
    EXPECT_TRUE(waitForValue(3, 4, 0, 4321.0));
    EXPECT_TRUE(waitForStatus(0.0));
    for (int number : {0, 1}) {
        const std::vector<std::string> log = LogTexts(LogPath(programDir, number));
        EXPECT_EQ(std::count(log.begin(), log.end(), "127.0.0.1: Error: QModbusDevice::Timeout"), 0)
            << number;
    }
}

TEST_F(ModbusClntTest, APollCycleLongerThanTheSupervisionKeepsAHealthyConnection)
{
    // The quiet between two polls is the client's, not the device's: a device that answers
    // every poll of a slow cycle is never dropped for it.
    constexpr int kShortSupervisionMs = 400;
    library.setIntervals(kShortSupervisionMs, kRefusedRestMs);
    make(Configuration(Connection(slave1.port(), slave2.port(), "0.7"),
                       Unit("HoldingRegisters", 4)));
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave1.requests().size() >= 4; },
                                           milliseconds(6000)));
    const std::vector<std::string> log = LogTexts(LogPath(programDir, 0));
    EXPECT_EQ(std::count(log.begin(), log.end(), "127.0.0.1: Error: QModbusDevice::Timeout"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "127.0.0.1: QModbusDevice::UnconnectedState"), 0);
}

TEST_F(ModbusClntTest, StartStopAndStatusBeforeAndAfter)
{
    make(Configuration(Connection(slave1.port(), slave2.port()), Unit("Coils", 0)));
    double value = -1;
    client->get_failure("", value);
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(client->start());
    EXPECT_FALSE(client->start());
    client->get_error("", value);
    EXPECT_EQ(value, 7.0);
    client->get_failure("", value);
    EXPECT_EQ(value, 1.0);
    EXPECT_TRUE(waitForStatus(0.0));
    client->stop();
    client->stop();
    client->get_error("", value);
    EXPECT_EQ(value, 0.0);
    EXPECT_FALSE(client->start());
}

} // namespace

// The plug-in's threads run event loops, which need the application object the runtime has.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
