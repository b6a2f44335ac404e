// The Modbus RTU master plug-in, loaded as the runtime loads it, over socat pseudo-terminal
// pairs against real RTU slaves (libmodbus in the test, pymodbus in a process of its own):
// configuration checks and log lines, the frames on the line (CRC included) and the values they
// carry, reads that answer false without a fresh answer, the status of each driver's own device,
// the operator's messages, a silent device among others, a lost port, writes when a port is
// dead, per-object configuration failures and a response time-out fit for long frames.

#include "tests/drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_test_support.h"
#include "tests/drivers/modbus/zm_counting_register_watch.h"
#include "tests/zm_no_new_threads.h"
#include "tests/zm_time_factor.h"
#include "zm_common/process/zm_file_logger.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <thread>
#include <memory>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <utility>

using namespace zm_rtu_test;

namespace {

TEST_F(ModbusRtuTest, ConfigurationChecksAndTheirLogLines)
{
    PtyPair line(programDir);
    const std::string port = line.master();
    const std::string unit = Unit("HoldingRegisters", 1);
    const std::string failedFloat = "Failed to read config xml with parsing permutation_of_float";
    // A port that is missing now may come (an adapter plugged in later); a file that is no
    // terminal never becomes one.
    const std::string missing = port + "-missing";
    const std::string noTerminal = programDir + "/plain-file";
    std::ofstream(noTerminal) << "not a terminal";
    const std::string noTerminalRefusal =
        "Error checking COM port: " + noTerminal + ". Break. Inappropriate ioctl for device.";
    const struct
    {
        const char* name;
        std::string configuration;
        std::string refusal;          // the reason the host hears; empty: accepted
        std::vector<std::string> log; // of the port
    } cases[] = {
        {"good",
         Configuration(port, "Not used", 3, unit),
         "",
         {"Start session", "Adding device: 3 on COM port: " + port,
          "Checking COM port: " + port + "...", "Checking COM port: " + port + " - 0K."}},
        {"device 0",
         Configuration(port, "Not used", 0, unit),
         "Error device number: 0",
         {"Start session", "Error device number: 0"}},
        // A unit address travels in one byte: 257 would ask device 1.
        {"device 257",
         Configuration(port, "Not used", 257, unit),
         "Error device number: 257",
         {"Start session", "Error device number: 257"}},
        {"no device",
         Configuration(port, "Not used", 1, unit, "device_id=\"x\""),
         "Error device number: 0",
         {"Start session", "Error device number: 0"}},
        {"float order 4",
         Configuration(port, "Not used", 1, unit, "permutation_of_float=\"4\""),
         failedFloat,
         {"Start session", "Adding device: 1 on COM port: " + port, failedFloat}},
        {"integer order 5",
         Configuration(port, "Not used", 1, unit, "permutation=\"5\""),
         "Failed to read config xml with parsing permutation_of_int",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing permutation_of_int"}},
        {"no timeout",
         Configuration(port, "Not used", 1, unit, "timeout=\" \""),
         "Failed to read config xml with parsing timeOUT_ms",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing timeOUT_ms"}},
        // Longer than a timer waits it would wrap into a short or negative wait: the longest
        // is taken, and said.
        {"timeout past the longest wait",
         Configuration(port, "Not used", 1, unit, "timeout=\"99999999999\""),
         "",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "timeout 99999999999 ms is longer than the 2147483647 ms a wait can be: 2147483647 ms "
          "is taken",
          "Checking COM port: " + port + "...", "Checking COM port: " + port + " - 0K."}},
        {"data bits past what the field holds",
         Configuration(port, "Not used", 1, unit, "com_port1_bit_in_frame=\"65544\""),
         "Failed to read config xml with parsing com_port1_bit_in_frame",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing com_port1_bit_in_frame"}},
        {"negative speed",
         Configuration(port, "Not used", 1, unit, "com_port1_speed=\"-1\""),
         "Failed to read config xml with parsing com_port1_speed",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing com_port1_speed"}},
        {"empty parity",
         Configuration(port, "Not used", 1, unit, "com_port1_parity=\"\""),
         "Failed to read config xml with parsing com_port1_parity",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing com_port1_parity"}},
        {"register type in other letters",
         Configuration(port, "Not used", 1, Unit("holdingRegisters", 1)),
         "Failed to read config xml with parsing ModbusDataUnits: Value is "
         "ModbusDataUnit::RegisterType::Invalid",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing ModbusDataUnits: Value is "
          "ModbusDataUnit::RegisterType::Invalid"}},
        {"address beyond 65535",
         Configuration(port, "Not used", 1, Unit("Coils", 65536)),
         "Failed to read config xml with parsing ModbusDataUnits.address",
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing ModbusDataUnits.address"}},
        {"port missing now", Configuration(missing, "Not used", 1, unit), "", {}},
        {"port that is no terminal",
         Configuration(noTerminal, "Not used", 1, unit),
         noTerminalRefusal,
         {}},
        {"not well-formed", "<Parameters device_id=\"1\"", "not well-formed: ", {}},
    };
    for (const auto& c : cases) {
        // The logger forgets the file, so the case's first line begins it anew.
        zm_file_logger::LogFilePool::Clear();
        bool accepted = false;
        MessageRecorder* heard = nullptr;
        make(c.configuration, &accepted, &heard);
        EXPECT_EQ(accepted, c.refusal.empty()) << c.name;
        if (!c.log.empty()) {
            EXPECT_EQ(LogTexts(logPath(port)), c.log) << c.name;
        }
        // A refused configuration says why, once; an accepted one says nothing.
        const auto messages = heard->messages();
        if (c.refusal.empty()) {
            EXPECT_TRUE(messages.empty()) << c.name;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0].category, "malfunction") << c.name;
            EXPECT_THAT(messages[0].text,
                        ::testing::AllOf(
                            ::testing::StartsWith("The configuration is refused (" + c.refusal),
                            ::testing::EndsWith("): its values are unreliable")))
                << c.name;
        }
        clients.back()->destroy();
        clients.pop_back();
    }
    // A long time-out is the configuration's: a device that takes minutes to answer is waited for.
    IZMModbusRTUClnt* patient =
        make(Configuration(port, "Not used", 1, unit, "timeout=\"700000\""));
    ASSERT_TRUE(patient->start());
    EXPECT_TRUE(logHas(port, port + ": response time-out 700000 ms"));
    patient->stop();
    make(Configuration(missing, "Not used", 1, unit));
    EXPECT_TRUE(logHas(missing, "Checking COM port: " + missing +
                                    " - not open now (No such file or directory); polled once it "
                                    "opens."));
    make(Configuration(noTerminal, "Not used", 1, unit));
    EXPECT_TRUE(logHas(noTerminal, noTerminalRefusal));
}

TEST_F(ModbusRtuTest, APortThatDoesNotOpenIsToldAtInfoAWrongAttributeAtError)
{
    // The port check's lines are information in the port's log; what the host hears of the
    // refusal (the event log, standard error) is the same whatever the line's level.
    PtyPair line(programDir);
    const std::string port = line.master();
    const std::string unit = Unit("HoldingRegisters", 1);
    const std::string noTerminal = programDir + "/plain-file";
    std::ofstream(noTerminal) << "not a terminal";
    const struct
    {
        const char* name;
        std::string logOf;
        std::string configuration;
        std::string line;
        std::string level;
    } cases[] = {
        {"port that is no terminal", noTerminal, Configuration(noTerminal, "Not used", 1, unit),
         "Error checking COM port: " + noTerminal + ". Break. Inappropriate ioctl for device.",
         "INFO"},
        {"parity of no name", port,
         Configuration(port, "Not used", 1, unit, "com_port1_parity=\"Bogus\""),
         "Error checking COM port: " + port +
             ". Break. The parity \"Bogus\" is none of None, Even, Odd, Space, Mark.",
         "INFO"},
        {"negative speed", port, Configuration(port, "Not used", 1, unit, "com_port1_speed=\"-1\""),
         "Failed to read config xml with parsing com_port1_speed", "ERROR"},
    };
    for (const auto& c : cases) {
        zm_file_logger::LogFilePool::Clear();
        bool accepted = true;
        make(c.configuration, &accepted);
        EXPECT_FALSE(accepted) << c.name;
        std::ifstream in(logPath(c.logOf));
        std::string level = "no such line";
        for (std::string text; std::getline(in, text);) {
            if (text.size() > kLogPrefixWidth && text.substr(kLogPrefixWidth) == c.line)
                level = text.substr(0, kLogPrefixWidth);
        }
        EXPECT_THAT(level, ::testing::HasSubstr(" " + c.level + ":")) << c.name;
        clients.back()->destroy();
        clients.pop_back();
    }
}

TEST_F(ModbusRtuTest, FramesAndValuesOnTheLine)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {3});
    slave.setHolding(3, 10, 0x3F80); // 1.0 as a float, high word first
    slave.setHolding(3, 11, 0x0000);
    slave.setHolding(3, 20, 0xFFFF);
    slave.setHolding(3, 21, 0xFFFF);
    slave.setInput(3, 5, 1234);
    slave.setCoil(3, 2, true);
    slave.setDiscrete(3, 9, true);
    const std::string units = Unit("HoldingRegisters", 10, 2) + Unit("HoldingRegisters", 11, 2) +
                              Unit("HoldingRegisters", 20, 1) + Unit("HoldingRegisters", 21, 1) +
                              Unit("InputRegisters", 5) + Unit("Coils", 2) +
                              Unit("DiscreteInputs", 9);
    bool accepted = false;
    IZMModbusRTUClnt* client = make(Configuration(line.master(), "Not used", 3, units), &accepted);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(status(client), std::make_pair(1.0, 7.0)); // nothing read yet
    ASSERT_TRUE(client->start());
    const std::string port = line.master();
    // The discrete input is the last request of a round.
    ASSERT_TRUE(waitForValue(client, io(1, 9, 3, port), 1.0));
    EXPECT_EQ(read(client, io(3, 10, 3, port), 2), 1.0);
    EXPECT_EQ(read(client, io(3, 20, 3, port), 1), 4294967295.0);
    EXPECT_EQ(read(client, io(2, 5, 3, port)), 1234.0);
    EXPECT_EQ(read(client, io(0, 2, 3, port)), 1.0);
    EXPECT_EQ(read(client, io(3, 99, 3, port)), kNoValue); // not polled
    EXPECT_TRUE(waitForStatus(client, 0.0, 0.0)); // port 1 read; port 2 not used is no fault

    // The holding registers in two requests (a gap of more than three splits them), each other
    // table one more; every frame carries its CRC.
    const std::vector<std::vector<int>> expected = {
        {3, 10, 2}, {3, 20, 2}, {4, 5, 1}, {1, 2, 1}, {2, 9, 1}};
    std::vector<std::vector<int>> polled;
    for (const RtuSlave::Frame& frame : slave.frames()) {
        EXPECT_TRUE(frame.crcOk);
        EXPECT_EQ(frame.device(), 3);
        EXPECT_EQ(frame.bytes.size(), 8u);
        if (polled.size() < expected.size())
            polled.push_back({frame.function(), frame.address(), frame.count()});
    }
    EXPECT_EQ(polled, expected);

    // Writes: a float, a 32-bit integer, a 16-bit register and a coil. The first ask only queues
    // each; a write counts as done once the device answered it.
    slave.clearFrames();
    EXPECT_FALSE(client->write("", io(3, 30, 3, port), 1.0, 2));
    EXPECT_TRUE(writeTaken(client, io(3, 30, 3, port), 1.0, 2));
    EXPECT_TRUE(writeTaken(client, io(3, 32, 3, port), 4294967295.0, 1));
    EXPECT_TRUE(writeTaken(client, io(3, 40, 3, port), 4464.0, 0));
    EXPECT_TRUE(writeTaken(client, io(0, 7, 3, port), 1.0, 0));
    // A coil holds 0 and 1 alone: 0.5 is refused, never sent as on.
    EXPECT_FALSE(client->write("", io(0, 8, 3, port), 0.5, 0));
    EXPECT_FALSE(client->write("", io(0, 8, 3, port), 0.5, 0));
    EXPECT_TRUE(client->write("", io(1, 7, 3, port), 1.0, 0)); // read-only: dropped
    EXPECT_TRUE(slave.coil(3, 7));
    EXPECT_EQ(slave.holding(3, 30), 0x3F80);
    EXPECT_EQ(slave.holding(3, 31), 0x0000);
    EXPECT_EQ(slave.holding(3, 32), 0xFFFF);
    EXPECT_EQ(slave.holding(3, 33), 0xFFFF);
    EXPECT_EQ(slave.holding(3, 40), 4464);
    const auto writes = slave.countFrames([](const RtuSlave::Frame& f) {
        return f.crcOk && (f.function() == 16 || f.function() == 6 || f.function() == 5);
    });
    EXPECT_EQ(writes, 4u);
    EXPECT_TRUE(logHas(port, port + ": Connected"));
}

// A 32-bit value at the last address has no second register: register 0, a value of its own
// that the device answers fresh, is no half of it, so the value gives nothing rather than a
// number the device never held.
TEST_F(ModbusRtuTest, A32BitValueAtTheLastAddressGivesNoValue)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {3});
    slave.setHolding(3, 0xFFFF, 0x3FC0); // 1.5 as a float's high word
    slave.setHolding(3, 0, 0x0000);
    slave.setHolding(3, 1, 77);
    const std::string units = Unit("HoldingRegisters", 0xFFFF, 2) + Unit("HoldingRegisters", 0) +
                              Unit("HoldingRegisters", 1);
    bool accepted = false;
    IZMModbusRTUClnt* client = make(Configuration(line.master(), "Not used", 3, units), &accepted);
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(client->start());
    const std::string port = line.master();
    ASSERT_TRUE(waitForValue(client, io(3, 1, 3, port), 77.0));
    // A whole round since, the last address's request among it.
    slave.setHolding(3, 1, 78);
    ASSERT_TRUE(waitForValue(client, io(3, 1, 3, port), 78.0));
    EXPECT_TRUE(slave.countFrames([](const RtuSlave::Frame& f) {
        return f.crcOk && f.function() == 3 && f.address() == 0xFFFF;
    }) > 0);
    EXPECT_EQ(read(client, io(3, 0, 3, port)), 0.0);
    EXPECT_EQ(read(client, io(3, 0xFFFF, 3, port), 2), kNoValue);
}

TEST_F(ModbusRtuTest, SilentDeviceIsMarkedFailedWhileTheOthersKeepBeingPolled)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {3, 7});
    slave.setHolding(3, 1, 33);
    slave.setHolding(7, 1, 77);
    const std::string port = line.master();
    // A second of counting frames below holds one retry of the silent device at most.
    library.setIntervals(1200, kReopenMs, kRefusedWriteRetryMs, kTroubleHoldMs);
    // Device 3 has two requests, device 7 one. The shortest time-out (the line's own, 80 ms at
    // 9600 baud): a retry of the silent device holds the line for four of them.
    const std::string timeout = "timeout=\"50\"";
    IZMModbusRTUClnt* three = make(Configuration(
        port, "Not used", 3, Unit("HoldingRegisters", 1) + Unit("HoldingRegisters", 50), timeout));
    IZMModbusRTUClnt* seven =
        make(Configuration(port, "Not used", 7, Unit("HoldingRegisters", 1), timeout));
    ASSERT_TRUE(three->start());
    ASSERT_TRUE(waitForValue(three, io(3, 1, 3, port), 33.0));
    ASSERT_TRUE(waitForValue(seven, io(3, 1, 7, port), 77.0));
    // One round: the requests of device 3 in plan order, then device 7.
    slave.clearFrames();
    ASSERT_TRUE(waitFor([&] { return slave.frames().size() >= 7; }));
    std::vector<std::pair<int, int>> order;
    for (const RtuSlave::Frame& frame : slave.frames())
        order.emplace_back(frame.device(), frame.address());
    const auto start = std::find(order.begin(), order.end(), std::make_pair(3, 1));
    ASSERT_LE(start + 3, order.end());
    using Round = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Round(start, start + 3), (Round{{3, 1}, {3, 50}, {7, 1}}));

    slave.setSilent(3, true);
    EXPECT_TRUE(waitForValue(three, io(3, 1, 3, port), kNoValue));
    EXPECT_TRUE(logHas(port, port + ": Error: device 3 does not answer", milliseconds(2000)));
    // Device 7 goes on being polled: many answers in a second, while device 3 is asked rarely.
    slave.setHolding(7, 1, 78);
    EXPECT_TRUE(waitForValue(seven, io(3, 1, 7, port), 78.0));
    slave.clearFrames();
    std::this_thread::sleep_for(milliseconds(1000));
    const auto toSeven =
        slave.countFrames([](const RtuSlave::Frame& f) { return f.device() == 7; });
    const auto toThree =
        slave.countFrames([](const RtuSlave::Frame& f) { return f.device() == 3; });
    // Each exchange holds the line for its window (about 75 ms here), so the second leaves
    // device 7 at least 600 ms whatever the silent device's retry takes.
    EXPECT_GE(toSeven, 6u);
    EXPECT_LE(toThree, 8u); // one retry a round, with the library's own repeats
    // Each driver's status is its own device's.
    EXPECT_EQ(status(seven), std::make_pair(0.0, 0.0));
    EXPECT_EQ(status(three), std::make_pair(1.0, 7.0));

    slave.setSilent(3, false);
    EXPECT_TRUE(waitForValue(three, io(3, 1, 3, port), 33.0));
    EXPECT_TRUE(logHas(port, port + ": Device 3 answers again", milliseconds(3000)));
}

// A unit that never answers on a line shared with one that does: once it failed a turn, it is
// asked one try at a time with a rest that grows, so the live unit's requests never wait longer
// than one try of it and its quiet, and it is read again as soon as it answers.
TEST_F(ModbusRtuTest, ASilentUnitIsAskedOnceARestSoTheLiveOneKeepsItsPace)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kTimeoutMs = 500;
    constexpr int kRestMs = 200;
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1, 2});
    slave.setHolding(1, 4, 11);
    slave.setHolding(2, 4, 22);
    slave.setSilent(2, true);
    library.setIntervals(kRestMs, kReopenMs, kRefusedWriteRetryMs, kTroubleHoldMs);
    const std::string port = line.master();
    const std::string timeout = "timeout=\"" + std::to_string(kTimeoutMs) + "\"";
    IZMModbusRTUClnt* one =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 4), timeout));
    IZMModbusRTUClnt* two =
        make(Configuration(port, "Not used", 2, Unit("HoldingRegisters", 4), timeout));
    ASSERT_TRUE(one->start());
    ASSERT_TRUE(waitForValue(one, io(3, 4, 1, port), 11.0));
    ASSERT_TRUE(logHas(port, port + ": Error: device 2 does not answer", milliseconds(10000)));
    slave.clearFrames();
    const auto toTwo = [](const RtuSlave::Frame& f) { return f.device() == 2; };
    ASSERT_TRUE(waitFor([&] { return slave.countFrames(toTwo) >= 5; }, milliseconds(60000)));
    const std::vector<RtuSlave::Frame> frames = slave.frames();

    std::vector<Clock::time_point> probes;
    Clock::duration longestWait{};
    Clock::time_point lastToOne{};
    int previousDevice = 0;
    for (const RtuSlave::Frame& frame : frames) {
        if (frame.device() == 2) {
            EXPECT_NE(previousDevice, 2) << "the silent unit asked again before the live one";
            probes.push_back(frame.when);
        } else if (frame.device() == 1) {
            if (lastToOne != Clock::time_point{})
                longestWait = std::max(longestWait, frame.when - lastToOne);
            lastToOne = frame.when;
        }
        previousDevice = frame.device();
    }
    // The silent unit is asked one try at a time, the live unit between any two of them (the
    // order above); how long the live unit waited meanwhile is a figure for the benchmarks, one
    // try and the quiet after it, two time-outs, on an idle machine.
    RecordProperty("longest_wait_of_the_live_unit_ms",
                   static_cast<int>(std::chrono::duration_cast<milliseconds>(longestWait).count()));
    ASSERT_GE(probes.size(), 5u);
    EXPECT_GT(probes[4] - probes[3], probes[1] - probes[0]) << "the rest does not grow";

    slave.setSilent(2, false);
    EXPECT_TRUE(waitForValue(two, io(3, 4, 2, port), 22.0));
    EXPECT_TRUE(waitForValue(one, io(3, 4, 1, port), 11.0));
}

// The answer time-out against the pymodbus slave: a Python process on a machine busy with a
// parallel test run answers a healthy poll within a few hundred milliseconds at worst, and a
// late answer there would be taken for a silent device.
const char kPymodbusTimeout[] = "timeout=\"500\"";

// Every tag kind the fault table reads, with the value its register holds on the pymodbus slave.
struct TagKind
{
    const char* name;
    unsigned type; // the host's code: 0 coils, 1 discrete inputs, 2 input, 3 holding registers
    unsigned address;
    unsigned short format;
    double value;
};
const TagKind kTagKinds[] = {
    {"coil", 0, 1, 0, 1.0},
    {"discrete input", 1, 2, 0, 1.0},
    {"16-bit holding register", 3, 0, 0, 100.0},
    {"16-bit input register", 2, 3, 0, 4321.0},
    {"32-bit integer", 3, 10, 1, 65538.0}, // 0001 0002
    {"float", 3, 20, 2, 1.0},              // 3F80 0000
};

const PymodbusRtuSlave::Devices::mapped_type kSlaveValues = {
    {PymodbusRtuSlave::Coil, 1, 1},         {PymodbusRtuSlave::Discrete, 2, 1},
    {PymodbusRtuSlave::Holding, 0, 100},    {PymodbusRtuSlave::Input, 3, 4321},
    {PymodbusRtuSlave::Holding, 10, 1},     {PymodbusRtuSlave::Holding, 11, 2},
    {PymodbusRtuSlave::Holding, 20, 16256}, {PymodbusRtuSlave::Holding, 21, 0}};

std::string TagKindUnits()
{
    return Unit("Coils", 1) + Unit("DiscreteInputs", 2) + Unit("HoldingRegisters", 0) +
           Unit("InputRegisters", 3) + Unit("HoldingRegisters", 10, 1) +
           Unit("HoldingRegisters", 11, 1) + Unit("HoldingRegisters", 20, 2) +
           Unit("HoldingRegisters", 21, 2);
}

// Two drivers share one line: device 3 uses it as its port 1 (port 2 "Not used"), device 7 as
// its port 2 (port 1 "Not used"). Whatever the fault, each driver reads every tag kind either
// fresh or not at all (false, the host's value untouched: a silent or unplugged device is never
// a zero), and its status and messages speak of its own device alone.
TEST_F(ModbusRtuTest, FaultModesTable)
{
    enum class Fault
    {
        None,          // both devices answer
        SevenSilent,   // the slave serves device 3 only
        NoSlave,       // nothing at the far end of the line from the start
        SlaveKilled,   // the slave process gets SIGKILL after both were read
        LineUnplugged, // the line itself goes (socat ends) after both were read
    };
    const struct
    {
        const char* name;
        Fault fault;
        bool threeHeard;
        bool sevenHeard;
        // A driver not heard is told of the port that went, not of its device.
        bool portGone;
    } cases[] = {
        {"both answer", Fault::None, true, true, false},
        {"device 7 silent", Fault::SevenSilent, true, false, false},
        {"no slave on the line", Fault::NoSlave, false, false, false},
        {"slave killed", Fault::SlaveKilled, false, false, false},
        {"line unplugged", Fault::LineUnplugged, false, false, true},
    };
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line(programDir, "f" + std::to_string(++lineNumber));
        const std::string port = line.master();
        std::unique_ptr<PymodbusRtuSlave> slave;
        if (c.fault != Fault::NoSlave) {
            PymodbusRtuSlave::Devices devices{{3, kSlaveValues}};
            if (c.fault != Fault::SevenSilent)
                devices[7] = kSlaveValues;
            slave = std::make_unique<PymodbusRtuSlave>(line.slave(), devices);
            slave->waitUntilServing(port);
        }
        // With no slave at all there is no slow answer to wait for.
        const std::string shortTimeout =
            c.fault == Fault::NoSlave ? "timeout=\"100\"" : kPymodbusTimeout;
        IZMModbusRTUClnt* three =
            make(Configuration(port, "Not used", 3, TagKindUnits(), shortTimeout));
        IZMModbusRTUClnt* seven =
            make(Configuration("Not used", port, 7, TagKindUnits(), shortTimeout));
        MessageRecorder& heardThree = listen(three);
        MessageRecorder& heardSeven = listen(seven);
        const ZM_IO threeAt = io(0, 0, 3, port, "Not used");
        const ZM_IO sevenAt = io(0, 0, 7, "Not used", port);
        // Nothing is fresh before the first poll.
        EXPECT_EQ(read(three, io(3, 0, 3, port)), kNoValue);
        EXPECT_EQ(status(three), std::make_pair(1.0, 7.0));
        ASSERT_TRUE(three->start());

        if (c.fault == Fault::SlaveKilled || c.fault == Fault::LineUnplugged) {
            ASSERT_TRUE(waitForStatus(three, 0.0, 0.0, milliseconds(8000)));
            ASSERT_TRUE(waitForStatus(seven, 0.0, 0.0));
            ASSERT_TRUE(waitForValue(seven, io(1, 2, 7, "Not used", port), 1.0));
            if (c.fault == Fault::SlaveKilled)
                slave->kill();
            else
                line.cut();
        }
        // Settled: a driver heard delivers everything, one not heard was told so.
        for (const auto& [client, heard, recorder] :
             {std::make_tuple(three, c.threeHeard, &heardThree),
              std::make_tuple(seven, c.sevenHeard, &heardSeven)}) {
            // A silent device is failed after its four tries, each a turn of its own while the
            // other answers: four time-outs and their quiet.
            if (heard)
                ASSERT_TRUE(waitForStatus(client, 0.0, 0.0, milliseconds(8000)));
            else
                ASSERT_TRUE(waitFor([&] { return recorder->count("malfunction") == 1; },
                                    milliseconds(15000)))
                    << recorder->count("malfunction");
        }

        for (const auto& [client, heard, at, device] :
             {std::make_tuple(three, c.threeHeard, threeAt, 3),
              std::make_tuple(seven, c.sevenHeard, sevenAt, 7)}) {
            SCOPED_TRACE("device " + std::to_string(device));
            for (const TagKind& kind : kTagKinds) {
                ZM_IO where = at;
                where.type = static_cast<std::uint16_t>(kind.type);
                where.address = static_cast<std::uint16_t>(kind.address);
                EXPECT_EQ(read(client, where, kind.format), heard ? Reading(kind.value) : kNoValue)
                    << kind.name;
            }
            EXPECT_EQ(status(client), heard ? std::make_pair(0.0, 0.0) : std::make_pair(1.0, 7.0));
        }
        for (const auto& [heard, recorder, device] :
             {std::make_tuple(c.threeHeard, &heardThree, 3),
              std::make_tuple(c.sevenHeard, &heardSeven, 7)}) {
            const auto messages = recorder->messages();
            if (heard) {
                EXPECT_TRUE(messages.empty()) << "device " << device;
                continue;
            }
            ASSERT_THAT(messages, ::testing::SizeIs(1u)) << "device " << device;
            EXPECT_EQ(messages[0].category, "malfunction");
            const std::string begins = c.portGone ? "Port " + port + " is lost ("
                                                  : "Device " + std::to_string(device) +
                                                        " does not answer on " + port +
                                                        ": no reply within ";
            EXPECT_THAT(messages[0].text, ::testing::StartsWith(begins));
        }
        closeAll();
    }
}

// The operator hears once when a device stops answering and once when it is back, however many
// polls fail in between; a lost line is told once as the port's, not as its devices'.
TEST_F(ModbusRtuTest, OperatorHearsOnceWhenTheDeviceStopsAndOnceWhenItAnswersAgain)
{
    PtyPair line(programDir);
    const std::string port = line.master();
    PymodbusRtuSlave slave(line.slave(), {{3, kSlaveValues}, {7, kSlaveValues}});
    slave.waitUntilServing(port);
    IZMModbusRTUClnt* three =
        make(Configuration(port, "Not used", 3, Unit("HoldingRegisters", 0), kPymodbusTimeout));
    IZMModbusRTUClnt* seven =
        make(Configuration(port, "Not used", 7, Unit("HoldingRegisters", 0), kPymodbusTimeout));
    MessageRecorder& heardThree = listen(three);
    MessageRecorder& heardSeven = listen(seven);
    ASSERT_TRUE(three->start());
    ASSERT_TRUE(waitForValue(three, io(3, 0, 3, port), 100.0, 0));
    ASSERT_TRUE(waitForValue(seven, io(3, 0, 7, port), 100.0, 0));
    EXPECT_TRUE(heardThree.messages().empty()); // answering from the start is no news

    slave.kill();
    // The first try of each is a turn of its own while the other still counts as answering.
    ASSERT_TRUE(waitFor([&] { return heardSeven.count("malfunction") == 1; }, milliseconds(15000)));
    // Both devices are asked again (each time four tries of half a second) and keep failing: no
    // second message.
    std::this_thread::sleep_for(milliseconds(2600));
    slave.start();
    ASSERT_TRUE(waitFor([&] { return heardThree.count("normal") == 1; }, milliseconds(8000)));
    ASSERT_TRUE(waitFor([&] { return heardSeven.count("normal") == 1; }));

    line.cut();
    slave.kill(); // its end of the line is gone with it
    ASSERT_TRUE(waitFor([&] { return heardSeven.count("malfunction") == 2; }));
    line.lay();
    slave.start();
    const std::string portBack = "Port " + port + " is open again: ";
    const auto heardBack = [&](const MessageRecorder& recorder) {
        const auto messages = recorder.messages();
        return std::any_of(messages.begin(), messages.end(),
                           [&](const auto& m) { return m.text.rfind(portBack, 0) == 0; });
    };
    ASSERT_TRUE(waitFor([&] { return heardBack(heardThree) && heardBack(heardSeven); },
                        milliseconds(8000)));
    ASSERT_TRUE(waitForValue(three, io(3, 0, 3, port), 100.0, 0));
    ASSERT_TRUE(waitForValue(seven, io(3, 0, 7, port), 100.0, 0));
    // A trouble of the device begun while the slave started again ends once the device has
    // answered for the hold, after its first values are in.
    for (const MessageRecorder* recorder : {&heardThree, &heardSeven})
        ASSERT_TRUE(waitFor([&] {
            return recorder->count("normal") == recorder->count("malfunction");
        })) << ::testing::PrintToString(recorder->records());

    for (const auto& [recorder, device] :
         {std::make_pair(&heardThree, 3), std::make_pair(&heardSeven, 7)}) {
        const std::string subject = "Device " + std::to_string(device);
        // The device's own records come in pairs: the slave, started again, may not yet listen
        // when the port is back. The port's are one when it goes and one when it is back.
        const auto messages = recorder->records();
        // Meanwhile the notices said at once when the device and the port were back.
        EXPECT_TRUE(NoticesFollowTheTruth(recorder->messages(),
                                          subject + " does not answer on " + port,
                                          subject + " answers again on " + port))
            << subject;
        EXPECT_TRUE(NoticesFollowTheTruth(recorder->messages(), "Port " + port + " is lost (",
                                          "Port " + port + " is open again"))
            << subject;
        const auto noReply =
            ::testing::StartsWith(subject + " does not answer on " + port + ": no reply within ");
        // However many polls failed, the end tells their count.
        const auto meanwhile = ::testing::ContainsRegex(": [1-9][0-9]* bad answers? meanwhile$");
        const auto back = ::testing::AllOf(
            ::testing::StartsWith(subject + " answers again on " + port + ": "), meanwhile);
        std::vector<MessageRecorder::Message> ofDevice;
        std::vector<MessageRecorder::Message> ofPort;
        for (const auto& m : messages)
            (m.text.rfind("Port ", 0) == 0 ? ofPort : ofDevice).push_back(m);
        ASSERT_GE(ofDevice.size(), 2u) << subject;
        ASSERT_EQ(ofDevice.size() % 2, 0u) << subject << ::testing::PrintToString(messages);
        for (std::size_t i = 0; i < ofDevice.size(); i += 2) {
            EXPECT_EQ(ofDevice[i].category, "malfunction") << subject;
            EXPECT_THAT(ofDevice[i].text, noReply);
            EXPECT_EQ(ofDevice[i + 1].category, "normal") << subject;
            EXPECT_THAT(ofDevice[i + 1].text, back);
        }
        ASSERT_EQ(ofPort.size(), 2u) << subject;
        EXPECT_EQ(ofPort[0].category, "malfunction");
        EXPECT_THAT(ofPort[0].text, ::testing::StartsWith("Port " + port + " is lost ("));
        EXPECT_EQ(ofPort[1].category, "normal");
        EXPECT_THAT(ofPort[1].text, ::testing::AllOf(::testing::StartsWith(portBack), meanwhile));
        // Before the line went, the device's trouble had begun and ended.
        EXPECT_EQ(messages[0], ofDevice[0]);
        EXPECT_EQ(messages[1], ofDevice[1]);
        EXPECT_EQ(messages[2], ofPort[0]);
    }
}

// A value its register's format cannot hold is refused, never sent wrapped (-1 would reach the
// device as 65535): the write stays pending, the register keeps its value, and the operator
// hears of each refused register once, however often the host asks.
TEST_F(ModbusRtuTest, AValueOutsideItsRegisterFormatIsRefusedNotWrapped)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setHolding(1, 0, 10);
    for (int address = 7; address <= 12; ++address)
        slave.setHolding(1, address, 3);
    const std::string port = line.master();
    IZMModbusRTUClnt* client =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 0)));
    const MessageRecorder& heard = listen(client);
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 0, 1, port), 10.0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(client->write("", io(3, 7, 1, port), -1.0, 0));
        EXPECT_FALSE(client->write("", io(3, 9, 1, port), 4294967296.0, 1));
        EXPECT_FALSE(client->write("", io(3, 11, 1, port), 1e300, 2));
    }
    // A value that fits goes; the refused ones were not sent before it, nor after.
    EXPECT_TRUE(writeTaken(client, io(3, 20, 1, port), 65535.0, 0));
    EXPECT_EQ(slave.holding(1, 20), 65535);
    for (int address = 7; address <= 12; ++address)
        EXPECT_EQ(slave.holding(1, address), 3) << address;
    EXPECT_EQ(slave.countFrames(
                  [](const RtuSlave::Frame& f) { return f.function() == 6 || f.function() == 16; }),
              1u);
    const std::string notSent = "; it is not sent";
    EXPECT_EQ(heard.messages(),
              (std::vector<MessageRecorder::Message>{
                  {"malfunction", "Device 1 register 7: write refused as out of range: -1 is "
                                  "outside the 16-bit unsigned range 0 to 65535" +
                                      notSent},
                  {"malfunction", "Device 1 register 9: write refused as out of range: "
                                  "4294967296 is outside the 32-bit unsigned range 0 to "
                                  "4294967295" +
                                      notSent},
                  {"malfunction", "Device 1 register 11: write refused as out of range: "
                                  "1.0000000000000001e+300 is outside the float range" +
                                      notSent}}));
}

TEST_F(ModbusRtuTest, RefusedRequestsFailAloneAndTheDeviceStaysPolled)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setHolding(1, 0, 10);
    slave.setHolding(1, 50, 50);
    slave.refuse(1, 3, 50);
    slave.refuse(1, 6, 7);
    const std::string port = line.master();
    IZMModbusRTUClnt* client = make(Configuration(
        port, "Not used", 1, Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 50)));
    const MessageRecorder& heard = listen(client);
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 0, 1, port), 10.0));
    EXPECT_TRUE(logHas(port,
                       port + ": Error: HoldingRegisters 50 x 1 of device 1 refused by the device",
                       milliseconds(2000)));
    EXPECT_EQ(read(client, io(3, 50, 1, port)), kNoValue);
    // The device answers part of what it is asked: it delivers, but port 1 not all of it.
    EXPECT_EQ(status(client), std::make_pair(0.0, 2.0));
    // The device answers, so it is not held back: its good request keeps coming.
    slave.setHolding(1, 0, 11);
    EXPECT_TRUE(waitForValue(client, io(3, 0, 1, port), 11.0));
    EXPECT_FALSE(logHas(port, port + ": Error: device 1 does not answer"));

    // A refused write is never done: it stays pending with a line in the log, and the device is
    // not asked again however often the host asks within the retry interval.
    EXPECT_FALSE(writeTaken(client, io(3, 7, 1, port), 5.0, 0, milliseconds(600)));
    EXPECT_TRUE(logHas(port,
                       port + ": Error: write of 1 at 7 of device 1 refused by the device "
                              "with exception 2 (illegal data address)",
                       milliseconds(2000)));
    EXPECT_FALSE(client->write("", io(3, 7, 1, port), 5.0, 0));
    EXPECT_EQ(slave.countFrames([](const RtuSlave::Frame& f) { return f.function() == 6; }), 1u);
    // The operator hears of each once, however often the host asks.
    EXPECT_EQ(
        heard.messages(),
        (std::vector<MessageRecorder::Message>{
            {"malfunction", "Device 1 refused function 3 at address 50 (1 values) on " + port +
                                " with exception 2 (illegal data address); their values are "
                                "unreliable"},
            {"malfunction", "Device 1 register 7: write refused by the device with exception 2 "
                            "(illegal data address)"}}));
}

// While a refused block waits for the hold, the operator's notice turns with it at once: back at
// its first answer, refused at the next refusal; the records stay one beginning and one end. At
// the moment the notice says refused, or says answered again, the block's value is not handed
// yet: it is unreliable before the refusal is told, and read only once its return is.
TEST_F(ModbusRtuTest, ARefusedBlocksNoticeTurnsWithItWhileItsEndWaits)
{
    // Longer than any step below takes, so that no good run ends the trouble before the last.
    constexpr int kHoldMs = 8000;
    library.setIntervals(kDeviceRetryMs, kReopenMs, kRefusedWriteRetryMs, kHoldMs);
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setHolding(1, 50, 50);
    slave.refuse(1, 3, 50);
    const std::string port = line.master();
    IZMModbusRTUClnt* client =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 50)));
    MessageRecorder& heard = listen(client);
    const std::string refused = "Device 1 refused function 3 at address 50 (1 values) on " + port;
    const std::string back = "Device 1 answers function 3 at address 50 on " + port + " again";
    const auto lastSays = [&heard](const std::string& start) {
        const auto all = heard.messages();
        return !all.empty() && all.back().text.rfind(start, 0) == 0;
    };
    // The host's reads, one at a time, from this thread or the plug-in's as it tells.
    std::mutex reading;
    const auto level = [&] {
        std::lock_guard<std::mutex> lock(reading);
        return read(client, io(3, 50, 1, port));
    };
    std::vector<std::string> handedAhead; // the notices told while the value was handed
    heard.onHeard = [&](const MessageRecorder::Message& m) {
        if ((m.text.rfind(refused, 0) == 0 || m.text.rfind(back + " since ", 0) == 0) &&
            level() != kNoValue)
            handedAhead.push_back(m.text);
    };
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitFor([&] { return heard.count("malfunction") == 1; }));
    for (int turn = 0; turn < 2; ++turn) {
        slave.stopRefusing(1, 3, 50);
        ASSERT_TRUE(waitFor([&] { return lastSays(back + " since "); })) << turn;
        // The value is current while the notice says so.
        EXPECT_TRUE(waitFor([&] { return level() == Reading(50.0); })) << turn;
        if (turn == 1)
            break;
        slave.refuse(1, 3, 50);
        ASSERT_TRUE(waitFor([&] { return lastSays(refused); }));
        EXPECT_EQ(level(), kNoValue);
    }
    ASSERT_TRUE(waitFor([&] { return heard.count("normal") == 1; }, milliseconds(kHoldMs + 5000)));
    closeAll(); // no more is told meanwhile
    EXPECT_EQ(handedAhead, std::vector<std::string>());
    EXPECT_TRUE(NoticesFollowTheTruth(heard.messages(), refused, back));
    const auto records = heard.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].category, "malfunction");
    EXPECT_THAT(records[1].text, ::testing::MatchesRegex(back + ": [0-9]+ bad answers meanwhile"));
}

// A write the device refused rests (shortened here) however often the host asks, and goes out
// again at the first ask after its rest; the device takes it this time.
TEST_F(ModbusRtuTest, ARefusedWriteGoesOutAgainOnlyOnceItsRestIsOver)
{
    constexpr int kRestMs = 1500;
    library.setIntervals(kDeviceRetryMs, kReopenMs, kRestMs, kTroubleHoldMs);
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setHolding(1, 0, 10);
    slave.refuse(1, 6, 7);
    const std::string port = line.master();
    IZMModbusRTUClnt* client =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 0)));
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 0, 1, port), 10.0));
    const auto writesSent = [&] {
        return slave.countFrames([](const RtuSlave::Frame& f) { return f.function() == 6; });
    };

    const ZM_IO at = io(3, 7, 1, port);
    EXPECT_FALSE(writeTaken(client, at, 5.0, 0, milliseconds(kRestMs / 3)));
    EXPECT_EQ(writesSent(), 1u);
    slave.stopRefusing(1, 6, 7);
    EXPECT_TRUE(writeTaken(client, at, 5.0, 0, milliseconds(kRestMs * 3)));
    EXPECT_EQ(writesSent(), 2u);
    EXPECT_EQ(slave.holding(1, 7), 5);
}

// A write the device does not answer is never done: the host keeps asking, and the value goes
// out again once the device answers; a newer value asked for meanwhile is the one that counts.
TEST_F(ModbusRtuTest, AWriteIsDoneOnlyOnceTheDeviceTookIt)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setHolding(1, 0, 10);
    const std::string port = line.master();
    IZMModbusRTUClnt* client =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 0), "timeout=\"100\""));
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 0, 1, port), 10.0));

    slave.setSilent(1, true);
    EXPECT_FALSE(writeTaken(client, io(3, 5, 1, port), 7.0, 0, milliseconds(800)));
    EXPECT_FALSE(writeTaken(client, io(3, 5, 1, port), 8.0, 0, milliseconds(400)));
    EXPECT_EQ(slave.holding(1, 5), 0);

    slave.setSilent(1, false);
    EXPECT_TRUE(writeTaken(client, io(3, 5, 1, port), 8.0, 0));
    EXPECT_EQ(slave.holding(1, 5), 8);
}

// A write the device takes but answers too late for the master: it may be taken, so it is told
// unconfirmed once, with what happened, and not sent again however often the host asks, also
// once the device answers again; asked for after that, it is a command of its own.
TEST_F(ModbusRtuTest, AWriteAnsweredTooLateIsToldUnconfirmedAndNeverSentAgainByItself)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setHolding(1, 0, 10);
    const std::string port = line.master();
    IZMModbusRTUClnt* client =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 0), "timeout=\"100\""));
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 0, 1, port), 10.0));
    const auto writesSent = [&] {
        return slave.countFrames([](const RtuSlave::Frame& f) { return f.function() == 6; });
    };
    const ZM_IO at = io(3, 5, 1, port);
    slave.setDelay(milliseconds(600));
    // As the host's write stages ask until the device is back: the device took it meanwhile.
    bool answered = false;
    ASSERT_TRUE(waitFor(
        [&] {
            answered = client->write("", at, 7.0, 0) || answered;
            return slave.holding(1, 5) == 7;
        },
        milliseconds(10000)));
    slave.setDelay(milliseconds(0));
    ASSERT_TRUE(waitForValue(client, io(3, 0, 1, port), 10.0));
    const std::size_t sent = writesSent();
    for (int stage = 0; stage < 10; ++stage) {
        answered = client->write("", at, 7.0, 0) || answered;
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_FALSE(answered) << "answered as taken with no answer";
    EXPECT_EQ(writesSent(), sent) << "sent again by itself";
    std::string why;
    EXPECT_FALSE(client->writeRefused("", at, 7.0, 0));
    EXPECT_FALSE(client->writeUnconfirmed("", at, 8.0, 0, why)) << "another value";
    ASSERT_TRUE(client->writeUnconfirmed("", at, 7.0, 0, why));
    EXPECT_EQ(why.rfind("no answer within ", 0), 0u) << why;
    EXPECT_FALSE(client->writeUnconfirmed("", at, 7.0, 0, why)) << "told twice";
    EXPECT_TRUE(writeTaken(client, at, 7.0, 0));
    EXPECT_EQ(writesSent(), sent + 1);
}

// A program that writes a new value every cycle, faster than the line carries a write, neither
// keeps the reads of the line from going out nor piles its values up: the read registers keep
// following the device, and the last value asked for reaches it within a few exchanges of the
// program stopping.
TEST_F(ModbusRtuTest, WritesEveryCycleNeitherStarveTheReadsNorPileUp)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setHolding(1, 0, 10);
    const std::string port = line.master();
    IZMModbusRTUClnt* client = make(Configuration(
        port, "Not used", 1, Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 5, 0, 1)));
    ASSERT_TRUE(client->start());
    const ZM_IO measured = io(3, 0, 1, port);
    const ZM_IO counter = io(3, 5, 1, port);
    ASSERT_TRUE(waitForValue(client, measured, 10.0));

    // Each look of the wait is one cycle of the program: a new value of the counter.
    int written = 0;
    const auto cycle = [&](std::uint16_t expected) {
        client->write("", counter, ++written, 0);
        return read(client, measured) == Reading(expected);
    };
    for (std::uint16_t value = 11; value <= 13; ++value) {
        slave.setHolding(1, 0, value);
        EXPECT_TRUE(waitFor([&] { return cycle(value); }, milliseconds(5000)))
            << "the read of register 0 did not go out while register 5 was written every cycle";
    }
    ASSERT_GT(written, 20);
    // Each value asked for meanwhile took its turn or gave way to a newer one: the last one is
    // on the device a few exchanges after the program stopped, not after every value before it.
    EXPECT_TRUE(writeTaken(client, counter, written, 0, milliseconds(5000)));
    EXPECT_EQ(slave.holding(1, 5), written);
}

TEST_F(ModbusRtuTest, LostPortMarksValuesFailedAndIsOpenedAgain)
{
    PtyPair line(programDir);
    auto slave = std::make_unique<RtuSlave>(line.slave(), std::initializer_list<int>{1});
    slave->setHolding(1, 4, 44);
    const std::string port = line.master();
    IZMModbusRTUClnt* client =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 4)));
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 4, 1, port), 44.0));
    ASSERT_TRUE(waitForStatus(client, 0.0, 0.0));

    slave->close();
    line.cut();
    EXPECT_TRUE(waitForStatus(client, 1.0, 7.0));
    EXPECT_EQ(read(client, io(3, 4, 1, port)), kNoValue);       // not the zero of a dead line
    EXPECT_FALSE(client->write("", io(3, 4, 1, port), 5.0, 0)); // no port to send it on

    line.lay();
    slave->open();
    slave->setHolding(1, 4, 45);
    EXPECT_TRUE(waitForValue(client, io(3, 4, 1, port), 45.0));
    EXPECT_TRUE(waitForStatus(client, 0.0, 0.0));
    EXPECT_TRUE(logHas(port, port + ": Port lost"));
}

TEST_F(ModbusRtuTest, WritesGoToTheWorkingPortAndFailWithoutOne)
{
    PtyPair line1(programDir, "a");
    PtyPair line2(programDir, "b");
    RtuSlave slave1(line1.slave(), {2});
    RtuSlave slave2(line2.slave(), {2});
    slave1.setHolding(2, 0, 11);
    slave2.setHolding(2, 0, 22);
    const std::string p1 = line1.master();
    const std::string p2 = line2.master();
    IZMModbusRTUClnt* client = make(Configuration(p1, p2, 2, Unit("HoldingRegisters", 0)));
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 0, 2, p1, p2), 11.0));
    EXPECT_TRUE(waitForStatus(client, 0.0, 0.0));
    EXPECT_TRUE(writeTaken(client, io(3, 8, 2, p1, p2), 100.0, 0));
    EXPECT_EQ(slave1.holding(2, 8), 100);
    EXPECT_EQ(slave2.holding(2, 8), 0);

    // The device stops answering on port 1: a write there moves to port 2, or goes there at
    // once when the device was already marked failed.
    slave1.setSilent(2, true);
    EXPECT_TRUE(writeTaken(client, io(3, 9, 2, p1, p2), 150.0, 0));
    EXPECT_EQ(slave2.holding(2, 9), 150);
    EXPECT_EQ(slave1.holding(2, 9), 0);

    // Port 1 dies: values come from port 2, writes go there.
    slave1.close();
    line1.cut();
    EXPECT_TRUE(waitForStatus(client, 0.0, 2.0));
    EXPECT_TRUE(waitForValue(client, io(3, 0, 2, p1, p2), 22.0));
    EXPECT_TRUE(writeTaken(client, io(3, 8, 2, p1, p2), 200.0, 0));
    EXPECT_EQ(slave2.holding(2, 8), 200);

    // The device stops answering on port 2 as well: nothing can take the write.
    slave2.setSilent(2, true);
    EXPECT_TRUE(waitForStatus(client, 1.0, 7.0));
    EXPECT_FALSE(client->write("", io(3, 8, 2, p1, p2), 300.0, 0));
}

TEST_F(ModbusRtuTest, FailedConfigurationOfOneDriverLeavesTheOthersWorking)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {5});
    slave.setHolding(5, 0, 55);
    const std::string port = line.master();
    bool accepted = true;
    IZMModbusRTUClnt* broken =
        make(Configuration(port, "Not used", 0, Unit("HoldingRegisters", 9)), &accepted);
    EXPECT_FALSE(accepted);
    IZMModbusRTUClnt* good =
        make(Configuration(port, "Not used", 5, Unit("HoldingRegisters", 0)), &accepted);
    EXPECT_TRUE(accepted);
    // The host starts through the last driver; the broken one's start is refused alone.
    EXPECT_FALSE(broken->start());
    EXPECT_TRUE(good->start());
    EXPECT_TRUE(waitForValue(good, io(3, 0, 5, port), 55.0));
    // Nothing of the broken configuration is polled.
    EXPECT_EQ(slave.countFrames([](const RtuSlave::Frame& f) { return f.device() != 5; }), 0u);
}

TEST_F(ModbusRtuTest, DriverWithoutPortsReadsNothingAndTakesNoWrite)
{
    bool accepted = false;
    IZMModbusRTUClnt* client =
        make(Configuration("Not used", "Not used", 1, Unit("HoldingRegisters", 1)), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(
        QDir(QString::fromStdString(programDir + "/LOG/MODBUS_RTU")).entryList(QDir::Files).size());
    client->start();
    EXPECT_EQ(read(client, io(3, 1, 1, "Not used")), kNoValue);
    EXPECT_EQ(read(client, io(3, 1, 1, "Not used"), 2), kNoValue);
    EXPECT_FALSE(client->write("", io(3, 1, 1, "Not used"), 5.0, 0)); // nothing carries it
    EXPECT_EQ(status(client), std::make_pair(1.0, 7.0));
}

TEST_F(ModbusRtuTest, LongBlocksAtLowBaudRatesAreWaitedFor)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    // A pseudo-terminal has no baud rate: the slave answers as late as 125 registers at
    // 9600 baud arrive on a real line.
    slave.setDelay(milliseconds(230));
    slave.setHolding(1, 124, 124);
    std::string units;
    for (int address = 0; address < 125; ++address)
        units += Unit("HoldingRegisters", address);
    const std::string port = line.master();
    IZMModbusRTUClnt* client = make(Configuration(port, "Not used", 1, units, "timeout=\"50\""));
    ASSERT_TRUE(client->start());
    EXPECT_TRUE(waitForValue(client, io(3, 124, 1, port), 124.0));
    EXPECT_EQ(status(client), std::make_pair(0.0, 0.0));
}

// A dense map whose floats the device changes whole, between 1.5 and 100.25: one at 124/125,
// where a request of 125 registers would end between its halves, and one at 300/301 inside a
// request. Whatever the moment of the read, a float the driver calls fresh is one of the two.
TEST_F(ModbusRtuTest, A32BitValueIsNeverMadeOfTwoAnswers)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    std::string units;
    for (int address = 0; address <= 130; ++address)
        units += Unit("HoldingRegisters", address, address == 124 || address == 125 ? 2 : 0);
    units += Unit("HoldingRegisters", 300, 2) + Unit("HoldingRegisters", 301, 2);
    const std::vector<std::uint16_t> low = {0x3FC0, 0x0000};  // 1.5
    const std::vector<std::uint16_t> high = {0x42C8, 0x8000}; // 100.25
    slave.setHoldings(1, 124, low);
    slave.setHoldings(1, 300, low);
    const std::string port = line.master();
    IZMModbusRTUClnt* client = make(Configuration(port, "Not used", 1, units, "timeout=\"50\""));
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitForValue(client, io(3, 124, 1, port), 1.5, 2));

    std::atomic<bool> done{false};
    std::thread device([&] {
        // Uneven steps, so that the polls do not keep meeting the device in one phase.
        for (int step = 0; !done; ++step) {
            const bool up = step % 2 == 0;
            slave.setHoldings(1, 124, up ? high : low);
            slave.setHoldings(1, 300, up ? high : low);
            std::this_thread::sleep_for(milliseconds(5 + step % 7 * 3));
        }
    });
    std::map<double, int> seen[2];
    const auto bothSeen = [&seen] {
        for (const auto& values : seen)
            if (values.count(1.5) == 0 || values.count(100.25) == 0)
                return false;
        return true;
    };
    // At least two seconds of reads, longer on a loaded machine until both floats showed both.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < start + milliseconds(2000) ||
           (!bothSeen() && std::chrono::steady_clock::now() < start + milliseconds(15000)))
        for (int i = 0; i < 2; ++i)
            if (const Reading value = read(client, io(3, i == 0 ? 124 : 300, 1, port), 2))
                ++seen[i][*value];
    done = true;
    device.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "float at 124" : "float at 300");
        EXPECT_GT(seen[i][1.5], 0);
        EXPECT_GT(seen[i][100.25], 0);
        seen[i].erase(1.5);
        seen[i].erase(100.25);
        EXPECT_TRUE(seen[i].empty()) << "torn: " << seen[i].begin()->first;
    }
    // Both halves of each float were asked in one request.
    EXPECT_EQ(slave.countFrames([](const RtuSlave::Frame& f) {
        const int last = f.address() + f.count() - 1;
        return f.function() == 3 && (last == 124 || last == 300);
    }),
              0u);
}

// A device that answers every request twice, 5 and 15 ms after it: the second copy arrives in the
// first one's window, is thrown away and told once as a fault of the line, so each register
// keeps its own value and stays fresh. The copy comes early in the window, so that a slave thread
// that wakes late on a loaded machine still sends it before the window closes.
TEST_F(ModbusRtuTest, AnAnswerGivenTwiceIsNeverTakenForTheNextRequest)
{
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1});
    slave.setDelay(milliseconds(5));
    slave.setRepeat(milliseconds(10));
    std::string units;
    for (const int address : {10, 20, 30, 40}) {
        slave.setHolding(1, address, static_cast<std::uint16_t>(address));
        units += Unit("HoldingRegisters", address);
    }
    const std::string port = line.master();
    IZMModbusRTUClnt* client = make(Configuration(port, "Not used", 1, units, "timeout=\"200\""));
    const MessageRecorder& heard = listen(client);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitFor(
        [&] { return read(client, io(3, 10, 1, port)) && read(client, io(3, 40, 1, port)); }));
    // Four requests of about 75 ms each on the line: a figure, the wait catches a client that
    // never reads them.
    RecordProperty("all_read_after_ms",
                   static_cast<int>(std::chrono::duration_cast<milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count()));
    const auto end = std::chrono::steady_clock::now() + milliseconds(1500);
    int fresh = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (const int address : {10, 20, 30, 40}) {
            const Reading value = read(client, io(3, static_cast<unsigned>(address), 1, port));
            ASSERT_TRUE(!value || *value == address) << address << " read " << *value;
            fresh += value ? 1 : 0;
        }
        std::this_thread::sleep_for(milliseconds(2));
    }
    EXPECT_GT(fresh, 0);
    EXPECT_EQ(status(client), std::make_pair(0.0, 0.0));
    const auto messages = heard.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].category, "malfunction");
    EXPECT_THAT(
        messages[0].text,
        ::testing::StartsWith("Answers on " + port + " do not fit their requests: stray input: "));

    // The device mended: a whole round without stray input is told once.
    slave.setRepeat(milliseconds(0));
    EXPECT_TRUE(waitFor([&] { return heard.count("normal") == 1; }));
    EXPECT_EQ(heard.messages().back().category, "normal");
    EXPECT_THAT(heard.messages().back().text,
                ::testing::StartsWith("Answers on " + port + " fit their requests again: "));
}

// A device (or its line) that answers the reads of one register wrongly, while the register
// beside it is answered well: whatever the wrong answer, neither register ever reads a value it
// did not hold, the faulty one is unreliable for as long as its answers are wrong, the fault is
// told once however many answers are wrong (answers past the time-out are the device's fault as
// well, told once too), and the first right answers afterwards make the value good again and are
// told once.
TEST_F(ModbusRtuTest, WrongAnswersTable)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<RtuSlave::Emission>;
    constexpr int kTimeoutMs = 200;
    // What no register of the device ever holds: a read that shows it took a wrong answer.
    constexpr std::uint8_t kPoison[] = {0x10, 0x92};
    const auto poisoned = [&](const Bytes& answer) {
        Bytes body(answer.begin(), answer.end() - 2);
        for (std::size_t i = 3; i + 1 < body.size(); i += 2) {
            body[i] = kPoison[0];
            body[i + 1] = kPoison[1];
        }
        return body;
    };
    enum class Told
    {
        Line,    // the line's answers do not fit, and then fit again
        Refused, // the device refuses the block, and then answers it again
        LateLine // the line's answers do not fit, and the device answers past its time-out
    };
    const struct
    {
        const char* name;
        std::function<Emissions(const Bytes& answer)> shape;
        bool unreliable; // the register is unreliable while its answers are shaped
        Told told;
    } cases[] = {
        {"another slave id",
         [&](const Bytes& answer) {
             Bytes body = poisoned(answer);
             body[0] = 2;
             return Emissions{{0, RtuSlave::WithCrc(body)}};
         },
         true, Told::Line},
        {"another function code",
         [&](const Bytes& answer) {
             Bytes body = poisoned(answer);
             body[1] = 4;
             return Emissions{{0, RtuSlave::WithCrc(body)}};
         },
         true, Told::Line},
        {"a byte count of two registers",
         [&](const Bytes& answer) {
             Bytes body = poisoned(answer);
             body[2] = 4;
             body.insert(body.end(), std::begin(kPoison), std::end(kPoison));
             return Emissions{{0, RtuSlave::WithCrc(body)}};
         },
         true, Told::Line},
        {"a bad CRC",
         [&](const Bytes& answer) {
             Bytes frame = RtuSlave::WithCrc(poisoned(answer));
             frame.back() ^= 0x5A;
             return Emissions{{0, frame}};
         },
         true, Told::Line},
        {"a truncated frame",
         [&](const Bytes& answer) {
             Bytes frame = RtuSlave::WithCrc(poisoned(answer));
             frame.resize(frame.size() - 3);
             return Emissions{{0, frame}};
         },
         true, Told::Line},
        {"an exception answer",
         [&](const Bytes& answer) {
             return Emissions{{0, RtuSlave::WithCrc({answer[0], 0x83, 0x02})}};
         },
         true, Told::Refused},
        // Each answer of the register leaves after the master's time-out: it meets the retry
        // of its own request, or a later request of the other register, whose own answer follows.
        {"late answers followed by right ones",
         [&](const Bytes& answer) {
             return Emissions{{kTimeoutMs * 3 / 2, answer}};
         },
         false, Told::LateLine},
        {"noise before the answer",
         [&](const Bytes& answer) {
             Bytes noisy{0x00, 0xFF, 0x55};
             noisy.insert(noisy.end(), answer.begin(), answer.end());
             return Emissions{{0, noisy}};
         },
         true, Told::Line},
    };
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line(programDir, "w" + std::to_string(++lineNumber));
        const std::string port = line.master();
        RtuSlave slave(line.slave(), {1});
        slave.setHolding(1, 10, 1010);
        slave.setHolding(1, 20, 2020);
        IZMModbusRTUClnt* client = make(Configuration(
            port, "Not used", 1, Unit("HoldingRegisters", 10) + Unit("HoldingRegisters", 20),
            "timeout=\"" + std::to_string(kTimeoutMs) + "\""));
        const MessageRecorder& heard = listen(client);
        const ZM_IO faulty = io(3, 10, 1, port);
        const ZM_IO beside = io(3, 20, 1, port);
        // Every value read is one the register held, or none; the others are kept for the end.
        std::set<std::pair<int, double>> madeUp; // register, value
        const auto readBoth = [&] {
            const Reading ten = read(client, faulty);
            const Reading twenty = read(client, beside);
            if (ten && *ten != 1010.0)
                madeUp.insert({10, *ten});
            if (twenty && *twenty != 2020.0)
                madeUp.insert({20, *twenty});
            return std::make_pair(ten, twenty);
        };
        ASSERT_TRUE(client->start());
        ASSERT_TRUE(waitFor([&] {
            const auto both = readBoth();
            return both.first && both.second;
        }));

        slave.setShaper([&](const RtuSlave::Frame& request, const Bytes& answer) {
            return request.address() == 10 ? c.shape(answer) : Emissions{{0, answer}};
        });
        if (c.unreliable) {
            EXPECT_TRUE(waitFor([&] { return !readBoth().first; }));
        }
        // Long enough for many wrong answers, retries and device retries.
        int freshTen = 0;
        int freshTwenty = 0;
        const auto end = std::chrono::steady_clock::now() + milliseconds(1500);
        while (std::chrono::steady_clock::now() < end) {
            const auto both = readBoth();
            freshTen += both.first ? 1 : 0;
            freshTwenty += both.second ? 1 : 0;
            std::this_thread::sleep_for(milliseconds(5));
        }
        if (c.unreliable) {
            EXPECT_EQ(freshTen, 0) << "register 10 fresh while its answers are wrong";
        }
        // The register beside it is polled on.
        EXPECT_GT(freshTwenty, 0);
        std::vector<std::string> expected;
        if (c.told != Told::Refused)
            expected.push_back("Answers on " + port + " do not fit their requests: ");
        else
            expected.push_back("Device 1 refused function 3 at address 10 (1 values) on " + port);
        if (c.told == Told::LateLine)
            expected.push_back("Device 1 does not answer on " + port +
                               ": no reply within 200 ms; the reply came on a retry or late, ");
        EXPECT_EQ(heard.count("malfunction"), expected.size());
        for (const std::string& fault : expected) {
            const auto faults = heard.records();
            EXPECT_EQ(std::count_if(faults.begin(), faults.end(),
                                    [&](const MessageRecorder::Message& m) {
                                        return m.category == "malfunction" &&
                                               m.text.rfind(fault, 0) == 0;
                                    }),
                      1)
                << fault;
        }

        // Mended: register 10 is read again and the end of each fault is told once.
        slave.setShaper(nullptr);
        EXPECT_TRUE(waitFor([&] { return readBoth().first == Reading(1010.0); }));
        EXPECT_TRUE(waitFor([&] { return heard.count("normal") == expected.size(); }));
        EXPECT_EQ(heard.count("malfunction"), expected.size());
        EXPECT_THAT(madeUp, ::testing::IsEmpty()) << "values read that the registers never held";
        closeAll();
    }
}

// A device behind a loaded gateway answers a read of register 20 only once the master has given
// the request up, retries included, when the next request to the device is already on the line:
// the whole late answer arrives there, or only its tail before the right answer. Register 10
// counts up from 1 and register 20 from 20001, one step per request, so an answer taken for
// another block of the same shape shows as a value out of its register's range, and one taken
// for an older request as a count that goes down. Whatever arrives, no value read comes from an
// answer to another block and none goes back, each trouble is told once when it begins and once
// when it has been over for the hold, and both registers are read again once the device answers
// in time.
TEST_F(ModbusRtuTest, AnAnswerAfterTheMasterGaveUpNeverLendsItsValuesToAnotherBlock)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<RtuSlave::Emission>;
    using Clock = std::chrono::steady_clock;
    constexpr int kTimeoutMs = 100;
    // A request's retries follow each other a time-out apart; the device is asked again a second
    // after it failed. What comes after a longer quiet than this is the next exchange.
    constexpr int kDeviceRetryMs = 1000;
    constexpr auto kNextExchange = milliseconds(500);
    // Longer than any good run the stretch leaves (a round between two failed reads).
    constexpr int kHoldMs = 1500;
    const struct
    {
        const char* name;
        // What arrives of the late answer at the start of the next exchange.
        std::function<Bytes(const Bytes& late)> arriving;
        bool lineFault; // the line is told to carry answers that fit no request
    } cases[] = {
        {"the whole late answer", [](const Bytes& late) { return late; }, false},
        {"the tail of the late answer",
         [](const Bytes& late) { return Bytes(late.end() - 3, late.end()); }, true},
    };
    library.setIntervals(kDeviceRetryMs, kReopenMs, kRefusedWriteRetryMs, kHoldMs);
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line(programDir, "g" + std::to_string(++lineNumber));
        const std::string port = line.master();
        // The shaper's state outlives the slave that calls it.
        std::atomic<bool> late{false};
        std::atomic<int> arrivals{0};
        // On the slave's thread, under its lock.
        Bytes held;
        Clock::time_point lastRequest = Clock::now();
        std::uint16_t counts[2] = {0, 20000};
        RtuSlave slave(line.slave(), {1});
        slave.setShaper([&](const RtuSlave::Frame& request, const Bytes&) {
            const Clock::time_point now = Clock::now();
            const bool nextExchange = now - lastRequest > kNextExchange;
            lastRequest = now;
            Emissions out;
            if (!late)
                held.clear();
            if (nextExchange && !held.empty()) {
                out.push_back({0, c.arriving(std::exchange(held, {}))});
                ++arrivals;
            }
            const bool twenty = request.address() == 20;
            const std::uint16_t value = ++counts[twenty ? 1 : 0];
            const Bytes answer = RtuSlave::WithCrc(
                {1, 3, 2, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
            if (!twenty || !late) {
                out.push_back({0, answer});
                return out;
            }
            // Kept until the master gave up; its retries get nothing.
            if (held.empty())
                held = answer;
            return out;
        });
        IZMModbusRTUClnt* client = make(Configuration(
            port, "Not used", 1, Unit("HoldingRegisters", 10) + Unit("HoldingRegisters", 20),
            "timeout=\"" + std::to_string(kTimeoutMs) + "\""));
        const MessageRecorder& heard = listen(client);
        zm_test::CountingRegisterWatch watch;
        auto& foreign = watch.foreign;
        auto& wentBack = watch.wentBack;
        const auto readBoth = [&] {
            int fresh = 0;
            for (const auto& [address, low, high] :
                 {std::make_tuple(10u, 1.0, 19999.0), std::make_tuple(20u, 20001.0, 39999.0)}) {
                const Reading value = read(client, io(3, address, 1, port));
                if (!value)
                    continue;
                ++fresh;
                watch.Seen(address, *value, low, high);
            }
            return fresh;
        };
        ASSERT_TRUE(client->start());
        ASSERT_TRUE(waitFor([&] { return readBoth() == 2; }));

        late = true;
        ASSERT_TRUE(waitFor(
            [&] {
                readBoth();
                return arrivals >= 3;
            },
            milliseconds(60000)));
        EXPECT_EQ(heard.count("normal"), 0u) << "an end told while the answers come late";

        late = false;
        const std::string gone = "Device 1 does not answer on " + port;
        const std::string misfit = "Answers on " + port + " do not fit their requests";
        using Message = MessageRecorder::Message;
        const auto told = [&](const std::string& category, const std::string& start) {
            const auto all = heard.messages();
            return std::count_if(all.begin(), all.end(), [&](const Message& m) {
                return m.category == category && m.text.compare(0, start.size(), start) == 0;
            });
        };
        ASSERT_TRUE(waitFor(
            [&] {
                return readBoth() == 2 && heard.count("normal") > 0 &&
                       heard.count("normal") == heard.count("malfunction");
            },
            milliseconds(kHoldMs + 30000)));
        EXPECT_EQ(told("malfunction", gone), 1);
        EXPECT_EQ(told("normal", "Device 1 answers again on " + port), 1);
        EXPECT_EQ(told("malfunction", misfit), c.lineFault ? 1 : 0);
        EXPECT_EQ(told("normal", "Answers on " + port + " fit their requests again"),
                  c.lineFault ? 1 : 0);
        EXPECT_THAT(foreign, ::testing::IsEmpty()) << "values of another block";
        EXPECT_THAT(wentBack, ::testing::IsEmpty()) << "values that went back";
        closeAll();
    }
}

// A device that answers every read half a time-out after the master's first time-out, so the
// answer meets the retry: while the read waits for it, its register is not fresh, and the late
// answer makes it fresh again. Its count never goes down, and the operator hears once that it
// does not answer within the time-out, with what it took, and of no end while it stays late.
TEST_F(ModbusRtuTest, AReadWaitingOnItsRetryLeavesItsRegisterUnreliable)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<RtuSlave::Emission>;
    using Clock = std::chrono::steady_clock;
    constexpr int kTimeoutMs = 200;
    PtyPair line(programDir);
    const std::string port = line.master();
    // The shaper's state outlives the slave that calls it.
    std::atomic<int> lateSent{0};
    Clock::time_point answerSent; // on the slave's thread
    std::uint16_t count = 0;      // likewise
    RtuSlave slave(line.slave(), {1});
    slave.setShaper([&](const RtuSlave::Frame&, const Bytes&) {
        // A retry waited in the line while the slave held the late answer back: it gets nothing.
        if (Clock::now() - answerSent < milliseconds(kTimeoutMs / 2))
            return Emissions{};
        ++count;
        const Bytes answer = RtuSlave::WithCrc(
            {1, 3, 2, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)});
        answerSent = Clock::now() + milliseconds(kTimeoutMs * 3 / 2);
        ++lateSent;
        return Emissions{{kTimeoutMs * 3 / 2, answer}};
    });
    IZMModbusRTUClnt* client =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 10),
                           "timeout=\"" + std::to_string(kTimeoutMs) + "\""));
    const MessageRecorder& heard = listen(client);
    ASSERT_TRUE(client->start());
    int fresh = 0;
    int unreliable = 0;
    std::optional<double> last;
    std::set<std::pair<double, double>> wentBack; // from, to
    ASSERT_TRUE(waitFor(
        [&] {
            const Reading value = read(client, io(3, 10, 1, port));
            if (!value) {
                unreliable += last.has_value();
            } else {
                ++fresh;
                if (last && *value < *last)
                    wentBack.insert({*last, *value});
                last = value;
            }
            return lateSent >= 8 && fresh > 0 && unreliable > 0;
        },
        milliseconds(30000)))
        << "fresh " << fresh << ", unreliable " << unreliable << " after late answers";
    EXPECT_THAT(wentBack, ::testing::IsEmpty()) << "counts read that went back";
    const std::vector<MessageRecorder::Message> records = heard.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].category, "malfunction");
    EXPECT_THAT(records[0].text,
                ::testing::StartsWith("Device 1 does not answer on " + port +
                                      ": no reply within 200 ms; the reply came on a retry or "
                                      "late, "));
}

// One device on two lines: the first answers at once, the second (a slow gateway) 150 ms after it
// took the value. The device's register counts up, one step per request on either line. When the
// first line's answers turn wrong, a read falls back on the second line's copy, which was taken
// before the first line's last answer: it is given only once its request went out after that
// answer, so the count read never goes down, and the second line's values flow meanwhile.
TEST_F(ModbusRtuTest, AValueNeverGoesBackWhenTheFirstLineAnswersWrongly)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<RtuSlave::Emission>;
    constexpr int kSlowLineMs = 150;
    const struct
    {
        const char* name;
        std::function<Bytes(Bytes body)> wrong; // the first line's answer, without its CRC
    } cases[] = {
        {"a bad CRC",
         [](Bytes body) {
             Bytes frame = RtuSlave::WithCrc(body);
             frame.back() ^= 0x5A;
             return frame;
         }},
        {"another slave address",
         [](Bytes body) {
             body[0] = 2;
             return RtuSlave::WithCrc(body);
         }},
    };
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair first(programDir, "f" + std::to_string(++lineNumber));
        PtyPair second(programDir, "s" + std::to_string(lineNumber));
        // The shapers' state outlives the slaves that call them.
        std::atomic<bool> wrong{false};
        std::atomic<int> wrongSent{0};
        std::atomic<int> rightSent{0};
        std::atomic<std::uint16_t> count{0};
        const auto body = [&] {
            const std::uint16_t value = ++count;
            return Bytes{1, 3, 2, static_cast<std::uint8_t>(value >> 8),
                         static_cast<std::uint8_t>(value)};
        };
        RtuSlave fast(first.slave(), {1});
        RtuSlave slow(second.slave(), {1});
        fast.setShaper([&](const RtuSlave::Frame&, const Bytes&) {
            if (!wrong) {
                ++rightSent;
                return Emissions{{0, RtuSlave::WithCrc(body())}};
            }
            ++wrongSent;
            return Emissions{{0, c.wrong(body())}};
        });
        slow.setShaper([&](const RtuSlave::Frame&, const Bytes&) {
            return Emissions{{kSlowLineMs, RtuSlave::WithCrc(body())}};
        });
        const std::string p1 = first.master();
        const std::string p2 = second.master();
        IZMModbusRTUClnt* client =
            make(Configuration(p1, p2, 1, Unit("HoldingRegisters", 10), "timeout=\"400\""));
        std::optional<double> last;
        std::set<std::pair<double, double>> wentBack; // from, to
        int fresh = 0;
        const auto readOne = [&] {
            const Reading value = read(client, io(3, 10, 1, p1, p2));
            if (!value)
                return;
            ++fresh;
            if (last && *value < *last)
                wentBack.insert({*last, *value});
            last = value;
        };
        ASSERT_TRUE(client->start());
        ASSERT_TRUE(waitFor([&] {
            readOne();
            return fresh > 0 && slow.frames().size() >= 3;
        }));

        // The first line's answers go wrong and right again, so the fall-back is met many times.
        for (int round = 0; round < 10; ++round) {
            wrong = true;
            const int sent = wrongSent;
            ASSERT_TRUE(waitFor([&] {
                readOne();
                return wrongSent > sent;
            }));
            fresh = 0;
            ASSERT_TRUE(waitFor([&] {
                readOne();
                return fresh > 0;
            })) << "the slow line's values never taken over";
            wrong = false;
            const int right = rightSent;
            ASSERT_TRUE(waitFor([&] {
                readOne();
                return rightSent > right + 1;
            }));
        }
        EXPECT_THAT(wentBack, ::testing::IsEmpty()) << "counts read that went back";
        closeAll();
    }
}

// A noisy line: for a while three exchanges in every ten (at seeded places) go wrong, by a bad
// CRC or by no answer to the request and its retries. Each of them leaves its register
// unreliable, and no value read is one the device did not hold; but the operator hears of the
// trouble once when it begins and once when the line has been good for the hold, with the count
// of the bad answers, not once for each of them.
TEST_F(ModbusRtuTest, ANoisyLineIsToldOnceWhenItBeginsAndOnceWhenItHasBeenGoodForTheHold)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<RtuSlave::Emission>;
    // Longer than any run of good exchanges the pattern leaves (fourteen requests of a few tens of
    // milliseconds each on the line).
    constexpr int kHoldMs = 3000;
    // A request the device does not answer goes out again three times before it fails.
    constexpr int kTries = 4;
    const struct
    {
        const char* name;
        bool silent; // the bad exchanges get no answer at all, else one with a bad CRC
        int badExchanges;
        std::string begins; // the start of the first record, after "<port>"
        std::string ends;   // the second record, after "<port>"
    } cases[] = {
        {"answers with a bad CRC", false, 40, " do not fit their requests: wrong answer",
         " fit their requests again: 40 bad answers meanwhile"},
        // The slave stays silent for a whole exchange's tries; where that meets a device that
        // failed just before, each try is a turn of its own (it is asked once a turn), so the
        // one place of two bad exchanges in a row counts three more.
        {"requests left unanswered", true, 8, ": no reply within 200 ms",
         ": 11 bad answers meanwhile"},
    };
    library.setIntervals(kDeviceRetryMs, kReopenMs, kRefusedWriteRetryMs, kHoldMs);
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line(programDir, "n" + std::to_string(++lineNumber));
        const std::string port = line.master();
        RtuSlave slave(line.slave(), {1});
        slave.setHolding(1, 10, 1010);
        slave.setHolding(1, 20, 2020);
        IZMModbusRTUClnt* client = make(Configuration(
            port, "Not used", 1, Unit("HoldingRegisters", 10) + Unit("HoldingRegisters", 20)));
        const MessageRecorder& heard = listen(client);
        std::set<std::pair<unsigned, double>> madeUp; // register, value
        const auto readBoth = [&] {
            int fresh = 0;
            for (const auto& [address, held] : {std::make_pair(10u, 1010.0), {20u, 2020.0}}) {
                const Reading value = read(client, io(3, address, 1, port));
                if (value && *value != held)
                    madeUp.insert({address, *value});
                fresh += value ? 1 : 0;
            }
            return fresh;
        };
        ASSERT_TRUE(client->start());
        ASSERT_TRUE(waitFor([&] { return readBoth() == 2; }));

        // Three bad places in every ten exchanges, shuffled with a fixed seed.
        std::mt19937 random(105);
        std::vector<bool> bad;
        while (bad.size() < 10u * static_cast<std::size_t>(c.badExchanges)) {
            std::vector<bool> ten(10, false);
            std::fill(ten.begin(), ten.begin() + 3, true);
            std::shuffle(ten.begin(), ten.end(), random);
            bad.insert(bad.end(), ten.begin(), ten.end());
        }
        // Under the slave's lock, as the shaper runs.
        std::size_t exchanges = 0;
        int silentTries = 0;
        std::atomic<int> badSent{0};
        slave.setShaper([&](const RtuSlave::Frame&, const Bytes& answer) {
            if (silentTries > 0) {
                --silentTries;
                return Emissions{};
            }
            if (badSent >= c.badExchanges || !bad[exchanges++])
                return Emissions{{0, answer}};
            ++badSent;
            if (c.silent) {
                silentTries = kTries - 1;
                return Emissions{};
            }
            Bytes body(answer.begin(), answer.end() - 2);
            body[3] = 0x10; // a value the register never holds
            Bytes frame = RtuSlave::WithCrc(body);
            frame.back() ^= 0x5A;
            return Emissions{{0, frame}};
        });
        int freshWhileNoisy = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                freshWhileNoisy += readBoth();
                return badSent == c.badExchanges;
            },
            milliseconds(60000)));
        EXPECT_GT(freshWhileNoisy, 0) << "the good answers between the bad ones were not taken";
        EXPECT_EQ(heard.count("normal"), 0u) << "an end told while the line is noisy";

        ASSERT_TRUE(
            waitFor([&] { return heard.count("normal") > 0; }, milliseconds(kHoldMs + 30000)));
        EXPECT_EQ(readBoth(), 2);
        // Told once each, however many answers were bad.
        using Message = MessageRecorder::Message;
        const std::string subject = c.silent ? "Device 1 does not answer on " : "Answers on ";
        const std::string back = c.silent ? "Device 1 answers again on " : "Answers on ";
        // The notice turned with the line meanwhile: back at each first good answer, lost again
        // at each bad one after it.
        EXPECT_TRUE(NoticesFollowTheTruth(
            heard.messages(), subject + port + (c.silent ? "" : " do not fit"),
            back + port + (c.silent ? "" : " fit their requests again")));
        EXPECT_THAT(
            heard.records(),
            ::testing::ElementsAre(
                ::testing::AllOf(::testing::Field(&Message::category, "malfunction"),
                                 ::testing::Field(&Message::text, ::testing::StartsWith(
                                                                      subject + port + c.begins))),
                Message{"normal", back + port + c.ends}));
        EXPECT_THAT(madeUp, ::testing::IsEmpty()) << "values read that the registers never held";
        closeAll();
    }
}

} // namespace

// A port whose thread the system does not make (an account at its limit of processes) was only
// a warning of Qt's ("QThread::start"), its values standing still unsaid. Every driver object on
// the port hears what it could not start and where to raise the limit.
TEST_F(ModbusRtuTest, APortThatGetsNoThreadIsToldToEachDriverOnIt)
{
    ZM_RUN_AS_OTHER_USER_WHEN_ROOT();
    PtyPair line(programDir);
    const std::string port = line.master();
    IZMModbusRTUClnt* three = make(Configuration(port, "Not used", 3, Unit("HoldingRegisters", 0)));
    IZMModbusRTUClnt* seven = make(Configuration(port, "Not used", 7, Unit("HoldingRegisters", 0)));
    MessageRecorder& heardThree = listen(three);
    MessageRecorder& heardSeven = listen(seven);
    {
        zm_test::NoNewThreads limit;
        ASSERT_TRUE(limit.held()) << std::strerror(errno);
        three->start();
    }
    const MessageRecorder::Message told{
        "malfunction", "Port " + port +
                           " is not polled: no thread could be made for it, so its values are "
                           "unreliable. Raise the station's limit of processes or memory "
                           "(LimitNPROC= or MemoryMax= of its service, ulimit -u or -v in its "
                           "script), then start the project again."};
    for (const MessageRecorder* heard : {&heardThree, &heardSeven})
        EXPECT_THAT(heard->messages(), ::testing::ElementsAre(told));
}

// The plug-in's port threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
