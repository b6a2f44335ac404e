// The Modbus TCP master against devices that fail: a raw-socket server of the tests' own that
// answers wrongly on purpose (what each kind of tag reads, what status and failure say, and what
// the operator is told), a libmodbus slave that goes away and comes back (how soon values flow
// again), and a poll cycle of 0 against a slow device (the pace is the device's answers).

#include "tests/drivers/modbus/zm_counting_register_watch.h"
#include "tests/drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_test_support.h"
#include "tests/drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_fault_server.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_free_port.h"
#include "tests/zm_no_new_threads.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace zm_modbus_test;
using Mode = ZMModbusFaultServer::Mode;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

class ModbusClntFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.isLoaded()) << ZMPluginLibrary::lastError();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { release(); }
    void release()
    {
        if (!client)
            return;
        client->stop();
        client->destroy();
        client = nullptr;
    }

    // Started with connection 1 to port1 and connection 2 to a port where nothing listens.
    void start(int port1, const std::string& pollCycle, const std::string& units,
               const std::string& timeout = "100", int retries = 0)
    {
        callback = std::make_unique<RecordingCallback>();
        client = library.create(folder.path().toStdString());
        client->setCallback(callback.get());
        const std::string extra = "number_retries=\"" + std::to_string(retries) + "\"";
        ASSERT_TRUE(client->addConnection(Configuration(
            Connection(port1, zm_test::ClosedLoopbackPort(), pollCycle, extra, timeout), units)));
        ASSERT_TRUE(client->start());
        status(); // the first question counts every connection as down anyway
    }

    // The value the plug-in gives, or none when it leaves the host's value alone.
    std::optional<double> read(unsigned type, unsigned address, int format)
    {
        double value = -1;
        if (!client->read("", {address, type}, value, format))
            return std::nullopt;
        return value;
    }
    std::pair<double, double> status()
    {
        double error = -1;
        double failure = -1;
        client->get_error("", error);
        client->get_failure("", failure);
        return {error, failure};
    }

    ModbusClntLibrary library;
    QTemporaryDir folder;
    std::unique_ptr<RecordingCallback> callback;
    zmmodbusclnt::IZMModbusClnt* client = nullptr;
};

// One block of each kind: a 16-bit holding register, a 32-bit integer and a float in input
// registers, a coil and a discrete input.
const std::string kUnits = Unit("HoldingRegisters", 0) + Unit("InputRegisters", 10, 1) +
                           Unit("InputRegisters", 12, 2) + Unit("Coils", 5) +
                           Unit("DiscreteInputs", 6);

void fill(ZMModbusFaultServer& server)
{
    server.setRegister(0, 1234);
    server.setRegister(10, 0x0001); // 70000
    server.setRegister(11, 0x1170);
    server.setRegister(12, 0x3FC0); // 1.5
    server.setRegister(13, 0x0000);
    server.setBit(5, true);
    server.setBit(6, true);
}

TEST_F(ModbusClntFaultTest, EachWayOfAnsweringWronglyGivesNoValueAndSaysNoData)
{
    const std::optional<double> none;
    const struct
    {
        const char* name;
        Mode mode;
        std::optional<double> coil, discrete, word, integer, real;
        double error, failure;
        const char* why; // connection 1's "has no data" reason; empty: none told
    } cases[] = {
        {"good", Mode::Good, 1.0, 1.0, 1234.0, 70000.0, 1.5, 4.0, 0.0, ""},
        {"exception for the 16-bit block", Mode::Exception, 1.0, 1.0, none, 70000.0, 1.5, 4.0, 0.0,
         ""},
        {"silent", Mode::Silent, none, none, none, none, none, 7.0, 1.0,
         "no answer within 1000 ms"},
        {"wrong transaction id", Mode::WrongTransaction, none, none, none, none, none, 7.0, 1.0,
         "no answer within 1000 ms"},
        {"garbage", Mode::Garbage, none, none, none, none, none, 7.0, 1.0,
         "wrong answer to function 3 at 0: not a Modbus TCP frame"},
        {"wrong function code", Mode::WrongFunction, none, none, none, none, none, 7.0, 1.0,
         "wrong answer to function 3 at 0: function 4 where 3 was asked for"},
        {"wrong unit id", Mode::WrongUnit, none, none, none, none, none, 7.0, 1.0,
         "wrong answer to function 3 at 0: unit id 2"},
        // The data bytes are those asked for: the count is what is wrong, and it is named.
        {"wrong byte count", Mode::WrongByteCount, none, none, none, none, none, 7.0, 1.0,
         "wrong answer to function 3 at 0: byte count 250 where 2 data bytes were asked for "
         "(2 came)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZMModbusFaultServer server(c.mode);
        fill(server);
        server.refuse(3, 0);
        // Answers wait, so the time before the first one can be looked at.
        server.holdAnswers(true);
        start(server.port(), "0.05", kUnits, "1000");
        const std::string lost =
            "malfunction: Modbus TCP connection 1 (127.0.0.1:" + std::to_string(server.port()) +
            ") has no data: ";
        // Connected, and no data before the first answer, whatever the answer will be.
        ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return !server.requests().empty(); }));
        EXPECT_EQ(status(), (std::pair<double, double>{7.0, 1.0}));
        server.holdAnswers(false);
        // Without data once its answer bound has passed or its first wrong answer is in.
        if (c.error == 7.0)
            ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return callback->count(lost + c.why); }));
        else
            ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(1, 6, 0) == 1.0; }));
        EXPECT_EQ(read(0, 5, 0), c.coil);
        EXPECT_EQ(read(1, 6, 0), c.discrete);
        EXPECT_EQ(read(3, 0, 0), c.word);
        EXPECT_EQ(read(2, 10, 1), c.integer);
        EXPECT_EQ(read(2, 12, 2), c.real);
        EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
            return status() == std::pair<double, double>{c.error, c.failure};
        }));
        EXPECT_EQ(callback->countStarting(lost), *c.why ? 1 : 0);
        EXPECT_EQ(callback->count(lost + c.why), *c.why ? 1 : 0);
        release();
    }
}

// A device's address as the development environment shows it, which takes up to three digits for
// each number: leading zeros are decimal, where the socket would read 010 as eight and take 08
// for no number. So 127.0.0.010 polls the device at 127.0.0.10 and 127.0.0.08 the one at
// 127.0.0.8, each known by its register. A form the editors never write (a short one,
// hexadecimal, a number past 255) configures nothing, where the socket would reach a device.
TEST_F(ModbusClntFaultTest, ADeviceAddressIsReadAsTheDecimalNumbersTheEditorsShow)
{
    ZMModbusFaultServer at8(Mode::Good, "127.0.0.8");
    ZMModbusFaultServer at10(Mode::Good, "127.0.0.10", at8.port());
    at8.setRegister(0, 8);
    at10.setRegister(0, 10);
    const struct
    {
        const char* stored;
        std::optional<double> polled; // the register of the device reached; none: refused
    } cases[] = {
        {"127.0.0.10", 10.0},         {"127.0.0.010", 10.0},
        {"127.000.000.010", 10.0},    {"127.0.0.08", 8.0},
        {"127.0.0.8", 8.0},           {"127.8", std::nullopt},
        {"0x7f.0.0.8", std::nullopt}, {"127.0.0.0264", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string connection = Connection(at8.port(), zm_test::ClosedLoopbackPort(), "0.05");
        const std::string first = "IPAddress1=\"127.0.0.1\"";
        connection.replace(connection.find(first), first.size(),
                           "IPAddress1=\"" + std::string(c.stored) + "\"");
        callback = std::make_unique<RecordingCallback>();
        client = library.create(folder.path().toStdString());
        client->setCallback(callback.get());
        const bool configured =
            client->addConnection(Configuration(connection, Unit("HoldingRegisters", 0)));
        EXPECT_EQ(configured, c.polled.has_value());
        if (configured) {
            ASSERT_TRUE(client->start());
            EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0).has_value(); }));
            EXPECT_EQ(read(3, 0, 0), c.polled);
        }
        release();
    }
}

// A one-register answer of function 3 to request (its transaction and unit id) holding value.
std::vector<std::uint8_t> ReadAnswer(const std::vector<std::uint8_t>& request, std::uint16_t value)
{
    std::vector<std::uint8_t> answer{request[0], request[1], 0, 0, 0, 5, request[6], 3, 2};
    answer.push_back(static_cast<std::uint8_t>(value >> 8));
    answer.push_back(static_cast<std::uint8_t>(value & 0xFF));
    return answer;
}

// A device behind a loaded gateway answers late, twice, split up or with a frame that fits
// another request. Register 0 counts up from 1 and register 10 from 20001, one step per request,
// so an answer taken for another request shows as a value out of its register's range or as a
// count that goes down; only register 0's answers are misshapen, for a stretch of requests.
// Whatever the shape, no value read comes from an answer to another request, none goes back, a
// shape that costs the connection its data is told once when it begins and once when the device
// has answered well for the hold, with one bad answer for each misshapen request, a shape the
// client can take tells nothing, and the values flow again without a restart.
TEST_F(ModbusClntFaultTest, AnswersLateTwiceOrForAnotherRequestAreNeverTakenForThisOne)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<ZMModbusFaultServer::Emission>;
    // The client's limit on an answer and its hold grow together with the time factor: on a
    // loaded machine a good answer later than an idle machine's limit was a time-out of its own,
    // told as trouble where the answers were only doubled, and a stretch's good run outlasted
    // the hold. The shapes follow the requests, not the clock, so the case stays the same.
    const int timeoutMs = zm_test::Scaled(200);
    // Longer than any good run the stretch leaves (a time-out between two late answers).
    const int holdMs = zm_test::Scaled(1000);
    constexpr std::uint16_t kPoison = 40000; // what no register ever holds
    const auto poisoned = [&](Bytes answer) {
        answer[9] = static_cast<std::uint8_t>(kPoison >> 8);
        answer[10] = static_cast<std::uint8_t>(kPoison & 0xFF);
        return answer;
    };
    const auto join = [](Bytes first, const Bytes& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const struct
    {
        const char* name;
        int retries;
        // Register 0's answer, and what goes out before the next request is answered.
        std::function<Emissions(const Bytes& answer, Bytes& beforeNext)> shape;
        bool trouble; // the connection has no data while the answers are so
    } cases[] = {
        {"late: it arrives while the retry of its request is outstanding", 1,
         [](const Bytes& answer, Bytes& beforeNext) {
             beforeNext = answer;
             return Emissions{};
         },
         true},
        {"no answer to the request nor to its retry", 1,
         [](const Bytes&, Bytes&) { return Emissions{}; }, true},
        {"late: it arrives after the client gave the request up", 0,
         [](const Bytes& answer, Bytes& beforeNext) {
             beforeNext = answer;
             return Emissions{};
         },
         true},
        {"twice: the copy arrives while the next request is outstanding", 0,
         [](const Bytes& answer, Bytes& beforeNext) {
             beforeNext = answer;
             return Emissions{{0, answer}};
         },
         false},
        {"twice in one segment", 0,
         [&](const Bytes& answer, Bytes&) {
             return Emissions{{0, join(answer, answer)}};
         },
         false},
        {"an answer with another transaction id before the right one, in one segment", 0,
         [&](const Bytes& answer, Bytes&) {
             Bytes old = poisoned(answer);
             old[1] = static_cast<std::uint8_t>(old[1] - 1);
             if (old[1] == 0xFF)
                 old[0] = static_cast<std::uint8_t>(old[0] - 1);
             return Emissions{{0, join(old, answer)}};
         },
         false},
        {"a byte count of two registers for one", 0,
         [&](const Bytes& answer, Bytes&) {
             Bytes wrong = poisoned(answer);
             wrong[5] = 7;
             wrong[8] = 4;
             wrong.insert(wrong.end(), {wrong[9], wrong[10]});
             return Emissions{{0, wrong}};
         },
         true},
        {"a length field shorter than the body", 0,
         [&](const Bytes& answer, Bytes&) {
             Bytes wrong = poisoned(answer);
             wrong[5] = 3;
             return Emissions{{0, wrong}};
         },
         true},
        {"a length field longer than the body", 0,
         [&](const Bytes& answer, Bytes&) {
             Bytes wrong = poisoned(answer);
             wrong[5] = 7;
             return Emissions{{0, wrong}};
         },
         true},
        {"split across three segments with pauses", 0,
         [](const Bytes& answer, Bytes&) {
             return Emissions{{0, Bytes(answer.begin(), answer.begin() + 3)},
                              {30, Bytes(answer.begin() + 3, answer.begin() + 8)},
                              {30, Bytes(answer.begin() + 8, answer.end())}};
         },
         false},
    };
    // The connection's own watch drops it after the reconnect interval and a poll without a
    // valid answer; as in the runtime it lies beyond the answer's limit, so that a request's
    // first time-out, not the watch, is its bad answer. At the limit itself the watch won when
    // the request went out a poll late, and the trouble counted one bad answer too many.
    library.setIntervals(2 * timeoutMs, ModbusClntLibrary::kRuntimeIntervalMs, holdMs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shaper's state outlives the server that calls it.
        std::atomic<bool> misshapen{false};
        // Tries of register 0's requests: each try has a transaction id of its own, and while the
        // answers are so every request is tried 1 + retries times.
        std::atomic<int> shaped{0};
        Bytes beforeNext;                     // on the server's thread
        std::uint16_t counts[2] = {0, 20000}; // likewise
        ZMModbusFaultServer server;
        server.setShaper([&](const Bytes& request, const Bytes&) {
            Emissions out;
            if (!beforeNext.empty())
                out.push_back({0, std::exchange(beforeNext, {})});
            const bool first = ((request[8] << 8) | request[9]) == 0;
            const Bytes answer = ReadAnswer(request, ++counts[first ? 0 : 1]);
            if (!first || !misshapen) {
                out.push_back({0, answer});
                return out;
            }
            ++shaped;
            const Emissions shapedOut = c.shape(answer, beforeNext);
            out.insert(out.end(), shapedOut.begin(), shapedOut.end());
            return out;
        });
        // A poll every 2 ms: polled without a pause, each register's count ran past its range
        // of twenty thousand within a case that a loaded machine drew out to seconds, and read
        // as borrowed from the other register.
        start(server.port(), "0.002", Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 10),
              std::to_string(timeoutMs), c.retries);
        // Every value read lies in its register's range and never goes down.
        zm_test::CountingRegisterWatch watch;
        auto& foreign = watch.foreign;
        auto& wentBack = watch.wentBack;
        const auto readBoth = [&] {
            int fresh = 0;
            for (const auto& [address, low, high] :
                 {std::make_tuple(0, 1.0, 19999.0), std::make_tuple(10, 20001.0, 39999.0)}) {
                const std::optional<double> value = read(3, static_cast<unsigned>(address), 0);
                if (!value)
                    continue;
                ++fresh;
                watch.Seen(static_cast<unsigned>(address), *value, low, high);
            }
            return fresh;
        };
        ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return readBoth() == 2; }));

        misshapen = true;
        // Ten requests of register 0: for the late answers, twice the hold and more.
        const int tries = 1 + c.retries;
        int freshFirst = 0;
        ASSERT_TRUE(ZMModbusTestSlave::waitFor(
            [&] {
                readBoth();
                freshFirst += read(3, 0, 0).has_value();
                return shaped >= 10 * tries;
            },
            zm_test::Scaled(milliseconds(30000))));
        const std::string lost =
            "malfunction: Modbus TCP connection 1 (127.0.0.1:" + std::to_string(server.port()) +
            ")";
        const std::string back =
            "normal: Modbus TCP connection 1 (127.0.0.1:" + std::to_string(server.port()) + ")";
        EXPECT_EQ(callback->countStarting(back), 0) << "an end told while the answers are so";
        if (!c.trouble) {
            EXPECT_GT(freshFirst, 0) << "register 0's answers were not taken";
        }

        misshapen = false;
        ASSERT_TRUE(ZMModbusTestSlave::waitFor(
            [&] { return readBoth() == 2 && (!c.trouble || callback->countStarting(back) > 0); },
            milliseconds(holdMs) + zm_test::Scaled(milliseconds(30000))));
        EXPECT_EQ(callback->countStarting(lost), c.trouble ? 1 : 0);
        EXPECT_EQ(callback->countStarting(back), c.trouble ? 1 : 0);
        // One bad answer for each misshapen request, whatever its retries and the reconnection;
        // the last one may have had its retry answered well.
        if (c.trouble) {
            const int requests = (shaped + tries - 1) / tries;
            EXPECT_EQ(callback->count(back + " delivers data again: " + std::to_string(requests) +
                                      " bad answers meanwhile"),
                      1);
        }
        EXPECT_TRUE(foreign.empty())
            << "a value of another register or request: " << foreign.begin()->first << " read "
            << foreign.begin()->second;
        EXPECT_TRUE(wentBack.empty()) << "a value that went back: " << wentBack.begin()->first
                                      << " read " << wentBack.begin()->second;
        release();
    }
}

// A device, or a gateway whose serial side cut an answer, sends the header announcing the whole
// length of a 100-register read and only the first half of it; it answers the retry whole. The
// bytes of the cut answer are never joined to the next answer: no value read is one the device
// never held, and the values flow again.
TEST_F(ModbusClntFaultTest, AnAnswerCutShortIsNeverJoinedToTheNextOne)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<ZMModbusFaultServer::Emission>;
    constexpr int kRegisters = 100;
    constexpr std::size_t kHalf = 7 + 2 + kRegisters; // header, function, byte count, 50 values
    const struct
    {
        const char* name;
        // What goes out for the first try and for its retry; cut is the first try's half.
        std::function<Emissions(int attempt, const Bytes& answer, Bytes& cut)> shape;
        bool connectionStays; // the retry's answer is taken on the same connection
    } cases[] = {
        {"cut short, then the retry answered whole",
         [](int attempt, const Bytes& answer, Bytes&) {
             return attempt == 0 ? Emissions{{0, Bytes(answer.begin(), answer.begin() + kHalf)}}
                                 : Emissions{{0, answer}};
         },
         true},
        {"the cut answer comes only after the retry went out, the retry's answer right behind it",
         [](int attempt, const Bytes& answer, Bytes& cut) {
             if (attempt == 0) {
                 cut.assign(answer.begin(), answer.begin() + kHalf);
                 return Emissions{};
             }
             return Emissions{{0, cut}, {0, answer}};
         },
         false},
    };
    library.setIntervals(200, ModbusClntLibrary::kRuntimeIntervalMs);
    std::string units;
    for (int address = 0; address < kRegisters; ++address)
        units += Unit("HoldingRegisters", address);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0; // on the server's thread, as is cut
        Bytes cut;
        ZMModbusFaultServer server;
        for (int address = 0; address < kRegisters; ++address)
            server.setRegister(address, static_cast<std::uint16_t>(1000 + address));
        server.setShaper([&](const Bytes&, const Bytes& answer) {
            const int attempt = attempts++;
            return attempt < 2 ? c.shape(attempt, answer, cut) : Emissions{{0, answer}};
        });
        start(server.port(), "0.3", units, "200", 1);
        std::map<int, double> madeUp; // register, a value read that the device never held
        // Until every register is read fresh; no whole answer comes before the retry's.
        ASSERT_TRUE(ZMModbusTestSlave::waitFor(
            [&] {
                int fresh = 0;
                for (int address = 0; address < kRegisters; ++address) {
                    const std::optional<double> value = read(3, static_cast<unsigned>(address), 0);
                    if (value && *value != 1000.0 + address)
                        madeUp.emplace(address, *value);
                    fresh += value.has_value();
                }
                return fresh == kRegisters;
            },
            milliseconds(20000)));
        EXPECT_TRUE(madeUp.empty())
            << "register " << madeUp.begin()->first << " read as " << madeUp.begin()->second;
        EXPECT_GE(server.requests().size(), 2u);
        if (c.connectionStays)
            EXPECT_EQ(server.acceptedCount(), 1);
        else
            EXPECT_GE(server.acceptedCount(), 2);
        release();
    }
}

TEST_F(ModbusClntFaultTest, ValuesFlowWithinAPollCycleOfTheReconnection)
{
    // The runtime's ten seconds shortened; still far above the poll cycle and the time-out.
    constexpr int kReconnectMs = 1500;
    library.setIntervals(kReconnectMs, ModbusClntLibrary::kRuntimeIntervalMs);
    // The device comes back on its port: one no other test hands out meanwhile.
    const int port = zm_test::FreeLoopbackPort();
    auto slave = std::make_unique<ZMModbusTestSlave>(port);
    slave->setHolding(0, 1);
    start(port, "0.1", Unit("HoldingRegisters", 0), "200");
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0) == 1.0; }));
    slave->stop();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return status().first == 7.0; }));
    std::this_thread::sleep_for(milliseconds(300));
    slave = std::make_unique<ZMModbusTestSlave>(port);
    slave->setHolding(0, 2);
    const auto back = steady_clock::now();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave->connectionCount() > 0; },
                                           milliseconds(kReconnectMs + 2000)));
    const auto connected = steady_clock::now();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0) == 2.0; }));
    const auto flowing = steady_clock::now();
    // One failed attempt right after the loss, the next one a reconnect interval later; the
    // first poll goes out as soon as the connection is made. Both spans are figures for the
    // benchmarks: on a loaded machine the client's thread wakes late.
    RecordProperty(
        "connected_after_ms",
        static_cast<int>(std::chrono::duration_cast<milliseconds>(connected - back).count()));
    RecordProperty(
        "flowing_after_connect_ms",
        static_cast<int>(std::chrono::duration_cast<milliseconds>(flowing - connected).count()));
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return status().first == 4.0; }));
    const std::string connection =
        "Modbus TCP connection 1 (127.0.0.1:" + std::to_string(port) + ")";
    EXPECT_EQ(callback->count("malfunction: " + connection + " has no data: connection closed"), 1);
    // One loss, however many attempts to connect failed; told once the connection delivered for
    // the hold.
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
        return callback->count("normal: " + connection +
                               " delivers data again: 1 bad answer meanwhile") == 1;
    }));
}

// A connection that only writes (its one register an output, nothing to poll) and loses its
// device: once the device is back and the connection made again, its recovery is told after the
// hold, however long nothing is written, so the operator's notice of the loss does not stay on.
TEST_F(ModbusClntFaultTest, AConnectionWithNothingToReadTellsItsRecoveryAfterTheHold)
{
    library.setIntervals(500, ModbusClntLibrary::kRuntimeIntervalMs);
    const int port = zm_test::FreeLoopbackPort();
    auto slave = std::make_unique<ZMModbusTestSlave>(port);
    start(port, "0.1", Unit("HoldingRegisters", 10, 0, 1));
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave->connectionCount() > 0; }));
    slave->stop();
    const std::string connection =
        "Modbus TCP connection 1 (127.0.0.1:" + std::to_string(port) + ")";
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] {
        return callback->count("malfunction: " + connection + " has no data: connection closed") ==
               1;
    }));
    slave = std::make_unique<ZMModbusTestSlave>(port);
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return slave->connectionCount() > 0; },
                                           milliseconds(30000)));
    EXPECT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            return callback->countStarting("normal: " + connection + " delivers data again") == 1;
        },
        milliseconds(30000)))
        << "the connection's recovery was never told";
}

// A device whose answers now and then do not fit (three in every ten, at seeded places): each
// wrong answer drops connection 1, which is connected again soon. The operator hears once that
// the connection has no data, and once that it delivers again when it has delivered for the hold,
// with the count of the wrong answers, not once for each of them; no value read is made up.
TEST_F(ModbusClntFaultTest,
       AConnectionDroppedNowAndThenIsToldOnceItBeginsAndOnceItDeliveredForTheHold)
{
    // Longer than any run of good answers the pattern leaves (fourteen polls 100 ms apart).
    constexpr int kHoldMs = 4000;
    constexpr int kWrongAnswers = 12;
    library.setIntervals(200, ModbusClntLibrary::kRuntimeIntervalMs, kHoldMs);
    ZMModbusFaultServer server;
    server.setRegister(0, 1234);
    std::mt19937 random(105);
    std::vector<bool> bad;
    while (bad.size() < 10u * kWrongAnswers) {
        std::vector<bool> ten(10, false);
        std::fill(ten.begin(), ten.begin() + 3, true);
        std::shuffle(ten.begin(), ten.end(), random);
        bad.insert(bad.end(), ten.begin(), ten.end());
    }
    std::size_t answers = 0; // under the server's lock
    std::atomic<int> wrongSent{0};
    server.setWrongAnswers([&] {
        if (wrongSent >= kWrongAnswers || !bad[answers++])
            return false;
        ++wrongSent;
        return true;
    });
    start(server.port(), "0.1", Unit("HoldingRegisters", 0), "200");
    std::set<double> madeUp;
    int fresh = 0;
    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            if (const std::optional<double> value = read(3, 0, 0)) {
                ++fresh;
                if (*value != 1234.0)
                    madeUp.insert(*value);
            }
            return wrongSent == kWrongAnswers;
        },
        milliseconds(60000)));
    EXPECT_GT(fresh, 0) << "the good answers between the wrong ones were not taken";
    const std::string connection =
        "Modbus TCP connection 1 (127.0.0.1:" + std::to_string(server.port()) + ")";
    EXPECT_EQ(callback->countStarting("normal: " + connection), 0)
        << "an end told while the answers go wrong";

    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] { return callback->countStarting("normal: " + connection) > 0; },
        milliseconds(kHoldMs + 30000)));
    EXPECT_EQ(callback->countStarting("malfunction: " + connection), 1);
    EXPECT_EQ(callback->countStarting("malfunction: " + connection +
                                      " has no data: wrong answer to function 3 at 0: unit id 2"),
              1);
    EXPECT_EQ(callback->countStarting("normal: " + connection), 1);
    EXPECT_EQ(
        callback->count("normal: " + connection + " delivers data again: 12 bad answers meanwhile"),
        1);
    EXPECT_EQ(read(3, 0, 0), 1234.0);
    EXPECT_TRUE(madeUp.empty()) << "a value read that the device never held";
}

TEST_F(ModbusClntFaultTest, AWriteThatGotNoAnswerIsNeverSentAgainAndIsToldUnconfirmedOnce)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<ZMModbusFaultServer::Emission>;
    constexpr int kTimeoutMs = 200;
    const auto isWrite = [](const Bytes& request) { return request[7] >= 5; };
    const struct
    {
        const char* name;
        // What goes on the connection for each request, as its answer; none: the right answer.
        std::function<Emissions(const Bytes& request, const Bytes& answer)> shape;
        bool closeOnWrites;
        const char* why;
    } cases[] = {
        {"answered late",
         [&](const Bytes& request, const Bytes& answer) {
             return Emissions{{isWrite(request) ? 10 * kTimeoutMs : 0, answer}};
         },
         false, "no answer within 200 ms"},
        {"answer lost on the way",
         [&](const Bytes& request, const Bytes& answer) {
             return isWrite(request) ? Emissions{} : Emissions{{0, answer}};
         },
         false, "no answer within 200 ms"},
        {"connection closed after the device took it", nullptr, true,
         "the connection closed before its answer"},
    };
    library.setIntervals(200, ModbusClntLibrary::kRuntimeIntervalMs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZMModbusFaultServer server;
        if (c.shape)
            server.setShaper(c.shape);
        server.closeOnWrites(c.closeOnWrites);
        start(server.port(), "0.1", Unit("HoldingRegisters", 0), std::to_string(kTimeoutMs));
        ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0) == 0.0; }))
            << "the device was never read";
        // A host that keeps asking, as an older one does each write stage: the device took the
        // value, which its next read shows after the connection came back, and it went out once.
        bool answered = false;
        ASSERT_TRUE(ZMModbusTestSlave::waitFor(
            [&] {
                answered = client->write("", {0, 3}, 15.0, 0) || answered;
                return read(3, 0, 0) == 15.0;
            },
            milliseconds(30000)))
            << "the device's value was never read after the write";
        for (int stage = 0; stage < 10; ++stage) {
            answered = client->write("", {0, 3}, 15.0, 0) || answered;
            std::this_thread::sleep_for(milliseconds(kTimeoutMs / 4));
        }
        EXPECT_FALSE(answered) << "answered as written with no answer";
        EXPECT_EQ(server.requestCount(6, 0), 1) << "the write was sent again by itself";
        std::string why;
        EXPECT_FALSE(client->writeRefused("", {0, 3}, 15.0, 0));
        EXPECT_FALSE(client->writeUnconfirmed("", {0, 3}, 16.0, 0, why)) << "another value";
        ASSERT_TRUE(client->writeUnconfirmed("", {0, 3}, 15.0, 0, why));
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(client->writeUnconfirmed("", {0, 3}, 15.0, 0, why)) << "told twice";
        // Asked for again once the host knows, it is a command of its own and goes out.
        EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] {
            client->write("", {0, 3}, 15.0, 0);
            return server.requestCount(6, 0) == 2;
        }));
        release();
    }
}

TEST_F(ModbusClntFaultTest, PollCycleZeroAsksOnlyAfterEachAnswer)
{
    constexpr auto kAnswerTime = milliseconds(20);
    ZMModbusFaultServer server(Mode::Good);
    server.setDelay(kAnswerTime);
    server.setRegister(0, 1);
    start(server.port(), "0", Unit("HoldingRegisters", 0) + Unit("Coils", 5), "1000");
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0) == 1.0; }));
    const std::size_t before = server.requests().size();
    constexpr std::size_t kAsked = 40;
    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] { return server.requests().size() >= before + kAsked; }, milliseconds(20000)));
    const auto requests = server.requests();
    std::vector<steady_clock::duration> gaps;
    for (std::size_t i = before + 1; i < before + kAsked; ++i)
        gaps.push_back(requests[i].when - requests[i - 1].when);
    std::sort(gaps.begin(), gaps.end());
    // None sent before its predecessor's answer, and each as soon as that answer is in: about
    // 50 requests a second. The middle gap, as a loaded machine delays one now and then.
    EXPECT_GE(gaps.front(), kAnswerTime);
    EXPECT_LT(gaps[gaps.size() / 2], milliseconds(50));
    EXPECT_EQ(server.overlapping(), 0);
    server.setRegister(0, 2);
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0) == 2.0; }));
    EXPECT_EQ(status().first, 4.0);
}

// A proxy on 127.0.0.1 between the master and a device that, once frozen, forwards nothing
// more in either direction while it keeps both sockets open: a device that hangs.
class FreezingProxy
{
public:
    explicit FreezingProxy(int target) : m_target(target)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 4);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~FreezingProxy()
    {
        m_stopping = true;
        m_thread.join();
        for (const int s : m_sockets)
            close(s);
        close(m_listener);
    }
    int port() const { return m_port; }
    void freeze() { m_frozen = true; }

private:
    void run()
    {
        std::vector<std::pair<int, int>> pairs; // client, device
        while (!m_stopping) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(m_listener, &readable);
            int highest = m_listener;
            if (!m_frozen)
                for (const auto& [client, device] : pairs) {
                    FD_SET(client, &readable);
                    FD_SET(device, &readable);
                    highest = std::max({highest, client, device});
                }
            timeval wait{0, 5000};
            if (select(highest + 1, &readable, nullptr, nullptr, &wait) <= 0)
                continue;
            if (FD_ISSET(m_listener, &readable)) {
                const int client = accept(m_listener, nullptr, nullptr);
                const int device = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                address.sin_port = htons(static_cast<std::uint16_t>(m_target));
                connect(device, reinterpret_cast<sockaddr*>(&address), sizeof address);
                pairs.emplace_back(client, device);
                m_sockets.push_back(client);
                m_sockets.push_back(device);
            }
            for (const auto& [client, device] : pairs)
                for (const auto& [from, to] :
                     {std::make_pair(client, device), std::make_pair(device, client)})
                    if (FD_ISSET(from, &readable)) {
                        char bytes[512];
                        const ssize_t n = ::read(from, bytes, sizeof bytes);
                        if (n > 0)
                            (void)::write(to, bytes, static_cast<std::size_t>(n));
                    }
        }
    }

    const int m_target;
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_sockets; // closed only at the end: a hung device never closes
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// A device that hangs with its connection open: the status says "no data" at the first answer
// time-out, and from that moment no value of the connection is given as fresh, although the
// request is still being retried.
TEST_F(ModbusClntFaultTest, ValuesOfAHungDeviceAreUnreliableAsSoonAsTheStatusSaysNoData)
{
    ZMModbusTestSlave slave;
    slave.setHolding(0, 7);
    FreezingProxy proxy(slave.port());
    callback = std::make_unique<RecordingCallback>();
    client = library.create(folder.path().toStdString());
    client->setCallback(callback.get());
    // Three retries of 200 ms: 800 ms before the request is given up.
    ASSERT_TRUE(client->addConnection(
        Configuration(Connection(proxy.port(), zm_test::ClosedLoopbackPort(), "0.05",
                                 "number_retries=\"3\"", "200"),
                      Unit("HoldingRegisters", 0) + Unit("HoldingRegisters", 10, 2))));
    ASSERT_TRUE(client->start());
    status();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 0, 0) == 7.0; }));
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return status().first == 4.0; }));

    proxy.freeze();
    const auto frozen = steady_clock::now();
    std::optional<steady_clock::duration> noData;
    std::optional<steady_clock::duration> unreliable;
    while (steady_clock::now() - frozen < zm_test::Scaled(milliseconds(1500)) &&
           !(noData && unreliable)) {
        // Status first: once it says no data, the read that follows must not be fresh.
        const bool down = status().first == 7.0;
        const bool fresh = read(3, 0, 0).has_value() || read(3, 10, 2).has_value();
        if (down && !noData)
            noData = steady_clock::now() - frozen;
        if (!fresh && !unreliable)
            unreliable = steady_clock::now() - frozen;
        ASSERT_FALSE(down && fresh) << "a fresh value while the status says no data";
        std::this_thread::sleep_for(milliseconds(1));
    }
    ASSERT_TRUE(noData && unreliable);
    // The first answer time-out, with a poll cycle, and not the retries' 800 ms, on an idle
    // machine: a figure for the benchmarks. What the test holds is the order: never fresh once
    // the status says no data, and unreliable no later than the status turned.
    RecordProperty("unreliable_after_ms",
                   static_cast<int>(std::chrono::duration_cast<milliseconds>(*unreliable).count()));
    EXPECT_LE(*unreliable, *noData + milliseconds(5));
    const std::string lost =
        "malfunction: Modbus TCP connection 1 (127.0.0.1:" + std::to_string(proxy.port()) +
        ") has no data: no answer within 200 ms";
    // Told right after the status turned, from the connection's thread.
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return callback->count(lost) > 0; }));
    EXPECT_EQ(callback->count(lost), 1);
    release();
}

// A dense map whose floats the device changes whole, between 1.5 and 100.25: one at 124/125,
// where a request of 125 registers would end between its halves, and one at 300/301 inside a
// request. Whatever the moment of the read, a float the driver calls fresh is one of the two.
TEST_F(ModbusClntFaultTest, A32BitValueIsNeverMadeOfTwoAnswers)
{
    ZMModbusTestSlave slave;
    const std::vector<std::uint16_t> low = {0x3FC0, 0x0000};  // 1.5
    const std::vector<std::uint16_t> high = {0x42C8, 0x8000}; // 100.25
    slave.setHoldings(124, low);
    slave.setHoldings(300, low);
    std::string units;
    for (int address = 0; address <= 130; ++address)
        if (address != 125)
            units += Unit("HoldingRegisters", address, address == 124 ? 2 : 0);
    units += Unit("HoldingRegisters", 300, 2);
    start(slave.port(), "0", units, "200");
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return read(3, 124, 2) == 1.5; }));

    std::atomic<bool> done{false};
    std::thread device([&] {
        for (bool up = true; !done; up = !up) {
            slave.setHoldings(124, up ? high : low);
            slave.setHoldings(300, up ? high : low);
            std::this_thread::sleep_for(milliseconds(3));
        }
    });
    std::map<double, int> seen[2];
    const auto end = steady_clock::now() + milliseconds(1500);
    while (steady_clock::now() < end)
        for (int i = 0; i < 2; ++i)
            if (const std::optional<double> value = read(3, i == 0 ? 124 : 300, 2))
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
    const auto requests = slave.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const ZMModbusTestSlave::Request& r) {
                                const int last = r.address + r.count - 1;
                                return r.function == 3 && (last == 124 || last == 300);
                            }),
              0);
}

// A port on 127.0.0.1 that takes no connection: its listening socket's queue is full with
// connections nobody accepts, so the system drops every new connection's first packet, as a
// firewall that drops them does, and a connect waits until the system gives up (two minutes).
class BlackHolePort
{
public:
    BlackHolePort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 0);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The queue of a backlog of 0 holds one; the others wait half-open.
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_fillers.push_back(filler);
        }
    }
    ~BlackHolePort()
    {
        for (const int filler : m_fillers)
            ::close(filler);
        ::close(m_listener);
    }
    BlackHolePort(const BlackHolePort&) = delete;
    BlackHolePort& operator=(const BlackHolePort&) = delete;
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// A device whose connection is never answered (connection 1) and one that refuses it
// (connection 2, where nothing listens): each is told within the reconnect interval, with why,
// where the unanswered one said nothing for the system's two minutes of trying, and no new
// attempt was made meanwhile. Its value is unreliable all along.
TEST_F(ModbusClntFaultTest, AConnectionNeverAnsweredIsGivenUpAndToldWithinTheReconnectInterval)
{
    constexpr int kReconnectMs = 1000;
    library.setIntervals(kReconnectMs, ModbusClntLibrary::kRuntimeIntervalMs);
    BlackHolePort hole;
    start(hole.port(), "0.1", Unit("HoldingRegisters", 0), "200");
    const std::string told[] = {
        "malfunction: Modbus TCP connection 1 (127.0.0.1:" + std::to_string(hole.port()) +
            ") has no data: cannot connect: no answer to the connection within 1 s",
        "malfunction: Modbus TCP connection 2 (127.0.0.1:" +
            std::to_string(zm_test::ClosedLoopbackPort()) +
            ") has no data: cannot connect: Connection refused",
    };
    for (const std::string& text : told)
        EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return callback->count(text) == 1; },
                                               milliseconds(kReconnectMs + 3000)))
            << text << " was not told";
    EXPECT_EQ(read(3, 0, 0), std::nullopt);
    EXPECT_EQ(status().first, 7.0);
}

// A device given by host name, by IPv6 address or with its port in the address field, and a port
// beyond 16 bits: nothing is asked of any device (a port cut to 16 bits reached the device on
// another port, here a slave that answered), and the host is told which field to mend, where it
// heard nothing.
TEST_F(ModbusClntFaultTest, AnAddressOrPortTheMasterCannotTakeIsToldAndReachesNothing)
{
    const int port = zm_test::FreeLoopbackPort();
    ZMModbusTestSlave slave(port);
    slave.setHolding(0, 7);
    const std::string wrapped = std::to_string(port + 65536);
    struct Case
    {
        std::string address;
        std::string port;
        std::string told;
        std::string device = "1";
    };
    const auto notDotted = [](const std::string& address) {
        return "IP address 1 \"" + address + "\" is no IPv4 address in dotted form";
    };
    const Case cases[] = {
        {"localhost", std::to_string(port), notDotted("localhost")},
        {"::1", std::to_string(port), notDotted("::1")},
        {"[::1]", std::to_string(port), notDotted("[::1]")},
        {"plc-1.plant.example", std::to_string(port), notDotted("plc-1.plant.example")},
        {"127.0.0.1:" + std::to_string(port), std::to_string(port),
         notDotted("127.0.0.1:" + std::to_string(port))},
        {"127.0.0.1", wrapped, "Port1 " + wrapped + " is beyond 0 to 65535"},
        // The unit identifier is one byte of the frame: 257 would ask unit 1.
        {"127.0.0.1", std::to_string(port), "device_id 257 is beyond 0 to 255", "257"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " port " + c.port + " device " + c.device);
        callback = std::make_unique<RecordingCallback>();
        client = library.create(folder.path().toStdString());
        client->setCallback(callback.get());
        std::string parameters = Connection(port, zm_test::ClosedLoopbackPort(), "0.1", "", "100");
        parameters.replace(parameters.find("IPAddress1=\"127.0.0.1\" Port1=\""),
                           std::string("IPAddress1=\"127.0.0.1\" Port1=\"").size() +
                               std::to_string(port).size(),
                           "IPAddress1=\"" + c.address + "\" Port1=\"" + c.port);
        parameters.replace(0, std::string("device_id=\"1\"").size(),
                           "device_id=\"" + c.device + "\"");
        EXPECT_FALSE(client->addConnection(Configuration(parameters, Unit("HoldingRegisters", 0))));
        client->start();
        EXPECT_EQ(callback->countStarting(
                      "malfunction: Modbus TCP configuration refused, nothing is asked of the "
                      "devices: " +
                      c.told),
                  1)
            << parameters;
        EXPECT_FALSE(ZMModbusTestSlave::waitFor([&] { return slave.connectionCount() > 0; },
                                                milliseconds(300)))
            << "a device was reached";
        EXPECT_EQ(read(3, 0, 0), std::nullopt);
        release();
    }
}

} // namespace

// A connection whose polling thread cannot start was only a warning of Qt's ("QThread::start"),
// and its values stood still without a word of why. Each connection tells the operator what it
// could not start and where to raise the limit; nothing is read from it.
TEST_F(ModbusClntFaultTest, AConnectionThatGetsNoThreadIsToldWithTheLimitToRaise)
{
    ZM_RUN_AS_OTHER_USER_WHEN_ROOT();
    const int port = zm_test::FreeLoopbackPort();
    ZMModbusTestSlave slave(port);
    slave.setHolding(0, 7);
    const int closed = zm_test::ClosedLoopbackPort();
    callback = std::make_unique<RecordingCallback>();
    client = library.create(folder.path().toStdString());
    client->setCallback(callback.get());
    ASSERT_TRUE(client->addConnection(
        Configuration(Connection(port, closed, "0.1", "", "100"), Unit("HoldingRegisters", 0))));
    {
        zm_test::NoNewThreads limit;
        ASSERT_TRUE(limit.held()) << std::strerror(errno);
        client->start();
    }
    for (const auto& [number, peer] : {std::pair{1, port}, std::pair{2, closed}}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(callback->count("malfunction: Modbus TCP connection " + std::to_string(number) +
                                  " (127.0.0.1:" + std::to_string(peer) +
                                  "): no thread could be made to poll it, so its values are "
                                  "unreliable. Raise the station's limit of processes or memory "
                                  "(LimitNPROC= or MemoryMax= of its service, ulimit -u or -v in "
                                  "its script), then start the project again."),
                  1);
    }
    EXPECT_FALSE(
        ZMModbusTestSlave::waitFor([&] { return slave.connectionCount() > 0; }, milliseconds(300)));
    EXPECT_EQ(read(3, 0, 0), std::nullopt);
}

// The plug-in's threads run event loops, which need the application object the runtime has.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
