// The Modbus TCP master plug-in polling 10,000 holding registers (80 read requests of 125) and
// sending a burst of writes, beside a libmodbus client that sends the same requests at the same
// pace, one after the other against the same local libmodbus slave in one run. Both read one
// block per tick; the plug-in sends its queued writes as soon as its link is free, the libmodbus
// client one per tick in place of a read.
//
// Figures per poll cycle: read requests completed per second by each client and their ratio,
// the time until all 10,000 values reached the host's reads (plug-in) or the client's buffer
// (libmodbus), and the time for the burst of writes to reach the slave.
//
// Recovery: the slave goes away (listener and connection closed) and comes back on its port
// after a down time; figures are the seconds from its return until the plug-in is connected
// again and until the new value reaches the host's reads, beside a libmodbus client's connect
// and first read on a slave that has just started, as the yardstick.
//
// Each run checks its work, else the benchmark fails: the plug-in's host read the slave's value
// of the last register and every write reached the slave within a minute; every libmodbus call
// succeeded and each block read holds the slave's values; after the return the plug-in connected
// and read the new value within half a minute.

#include "tests/drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"

#include "bench/zm_bench_main.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;
using std::chrono::milliseconds;

constexpr int kRegisters = 10000;
constexpr int kBlock = 125;
constexpr int kBlocks = kRegisters / kBlock;
constexpr int kWrites = 50;

int readsSeen(ZMModbusTestSlave& slave)
{
    int reads = 0;
    for (const auto& request : slave.requests())
        reads += request.function == 3;
    return reads;
}

int writesSeen(ZMModbusTestSlave& slave)
{
    int writes = 0;
    for (const auto& request : slave.requests())
        writes += request.function == 6;
    return writes;
}

double seconds(Clock::time_point since)
{
    return duration<double>(Clock::now() - since).count();
}

struct Figures
{
    double readsPerSecond = 0;
    double sweepSeconds = 0;
    double writeBurstSeconds = 0;
    std::string failure; // empty when the run did its work
};

// The plug-in's first connection polls the slave; its second one polls a slave of its own that
// holds the same values, as the one device both connections reach, so only the first one's
// requests are counted and a read of either one's newer copy gives the device's value.
Figures pluginRun(ZMModbusTestSlave& slave, int pollMs)
{
    ZMModbusTestSlave other;
    for (int address = 0; address < kRegisters; ++address)
        other.setHolding(address, static_cast<std::uint16_t>(address));
    zm_modbus_test::ModbusClntLibrary library;
    QTemporaryDir folder;
    std::string units;
    for (int address = 0; address < kRegisters; ++address)
        units += zm_modbus_test::Unit("HoldingRegisters", address, 0, 2);
    zmmodbusclnt::IZMModbusClnt* client = library.create(folder.path().toStdString());
    client->addConnection(zm_modbus_test::Configuration(
        zm_modbus_test::Connection(slave.port(), other.port(), std::to_string(pollMs / 1000.0)),
        units));
    Figures figures;
    slave.clearRequests();
    const Clock::time_point start = Clock::now();
    client->start();
    // Every value at the host, the last register's value being its address.
    if (!ZMModbusTestSlave::waitFor(
            [&] {
                double value = -1;
                client->read("", {kRegisters - 1, 3}, value, 0);
                return value == kRegisters - 1;
            },
            milliseconds(60000)))
        figures.failure = "the plug-in's host never read the last register's value";
    figures.sweepSeconds = seconds(start);

    const int readsBefore = readsSeen(slave);
    const Clock::time_point window = Clock::now();
    std::this_thread::sleep_for(milliseconds(pollMs * kBlocks));
    figures.readsPerSecond = (readsSeen(slave) - readsBefore) / seconds(window);

    const int writesBefore = writesSeen(slave);
    const Clock::time_point burst = Clock::now();
    for (unsigned i = 0; i < kWrites; ++i)
        client->write("", {i, 3}, i, 0);
    if (!ZMModbusTestSlave::waitFor([&] { return writesSeen(slave) - writesBefore >= kWrites; },
                                    milliseconds(60000)) &&
        figures.failure.empty())
        figures.failure = "the plug-in's writes did not all reach the slave";
    figures.writeBurstSeconds = seconds(burst);
    client->stop();
    client->destroy();
    return figures;
}

// The same requests from a libmodbus client, one per tick of a steady clock.
Figures libmodbusRun(ZMModbusTestSlave& slave, int pollMs)
{
    Figures figures;
    modbus_t* context = modbus_new_tcp("127.0.0.1", slave.port());
    if (modbus_connect(context) != 0)
        figures.failure = "libmodbus did not connect";
    std::vector<std::uint16_t> values(kBlock);
    int block = 0;
    int pendingWrites = 0;
    const milliseconds tick(pollMs);
    Clock::time_point next = Clock::now() + tick;
    int reads = 0;
    const auto oneTick = [&] {
        std::this_thread::sleep_until(next);
        next += tick;
        if (pendingWrites > 0) {
            if (modbus_write_register(context, kWrites - pendingWrites, 1) != 1 &&
                figures.failure.empty())
                figures.failure = "a libmodbus write failed";
            --pendingWrites;
            return;
        }
        // The slave holds each register's address.
        if ((modbus_read_registers(context, block * kBlock, kBlock, values.data()) != kBlock ||
             values.back() != block * kBlock + kBlock - 1) &&
            figures.failure.empty())
            figures.failure = "a libmodbus read failed or got other values";
        block = (block + 1) % kBlocks;
        ++reads;
    };
    const Clock::time_point start = Clock::now();
    while (reads < kBlocks)
        oneTick();
    figures.sweepSeconds = seconds(start);
    const Clock::time_point window = Clock::now();
    const int readsBefore = reads;
    while (reads - readsBefore < kBlocks)
        oneTick();
    figures.readsPerSecond = (reads - readsBefore) / seconds(window);
    const Clock::time_point burst = Clock::now();
    pendingWrites = kWrites;
    while (pendingWrites > 0)
        oneTick();
    figures.writeBurstSeconds = seconds(burst);
    modbus_close(context);
    modbus_free(context);
    return figures;
}

void BM_PollingAndWritesBesideLibmodbus(benchmark::State& state)
{
    const int pollMs = static_cast<int>(state.range(0));
    ZMModbusTestSlave slave;
    for (int address = 0; address < kRegisters; ++address)
        slave.setHolding(address, static_cast<std::uint16_t>(address));
    Figures plugin;
    Figures reference;
    for (auto _ : state) {
        plugin = pluginRun(slave, pollMs);
        reference = libmodbusRun(slave, pollMs);
        state.SetIterationTime(plugin.sweepSeconds + reference.sweepSeconds);
        if (!zm_bench::Check(state, plugin.failure.empty(), plugin.failure) ||
            !zm_bench::Check(state, reference.failure.empty(), reference.failure))
            break;
    }
    state.counters["plugin_reads_per_s"] = plugin.readsPerSecond;
    state.counters["libmodbus_reads_per_s"] = reference.readsPerSecond;
    state.counters["read_ratio"] = plugin.readsPerSecond / reference.readsPerSecond;
    state.counters["plugin_sweep_s"] = plugin.sweepSeconds;
    state.counters["libmodbus_sweep_s"] = reference.sweepSeconds;
    state.counters["plugin_writes_s"] = plugin.writeBurstSeconds;
    state.counters["libmodbus_writes_s"] = reference.writeBurstSeconds;
    state.counters["write_ratio"] = reference.writeBurstSeconds / plugin.writeBurstSeconds;
}

BENCHMARK(BM_PollingAndWritesBesideLibmodbus)
    ->Arg(100) // the shortest poll cycle the runtime configures
    ->Arg(10)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Seconds from the slave's return until the plug-in's connection and its first new value.
struct Recovery
{
    double connectSeconds = 0;
    double valueSeconds = 0;
    std::string failure; // empty when the plug-in recovered
};

Recovery recoveryRun(int downMs, int pollMs)
{
    auto slave = std::make_unique<ZMModbusTestSlave>();
    const int port = slave->port();
    int nobody = 0;
    {
        ZMModbusTestSlave gone; // connection 2 points where nothing listens any more
        nobody = gone.port();
    }
    zm_modbus_test::ModbusClntLibrary library;
    QTemporaryDir folder;
    zmmodbusclnt::IZMModbusClnt* client = library.create(folder.path().toStdString());
    client->addConnection(zm_modbus_test::Configuration(
        zm_modbus_test::Connection(port, nobody, std::to_string(pollMs / 1000.0), "", "200"),
        zm_modbus_test::Unit("HoldingRegisters", 0)));
    const auto valueIs = [client](double expected) {
        double value = -1;
        return client->read("", {0, 3}, value, 0) && value == expected;
    };
    slave->setHolding(0, 1);
    client->start();
    Recovery recovery;
    if (!ZMModbusTestSlave::waitFor([&] { return valueIs(1); }, milliseconds(10000)))
        recovery.failure = "the plug-in never read the first value";
    slave->stop();
    std::this_thread::sleep_for(milliseconds(downMs));
    slave = std::make_unique<ZMModbusTestSlave>(port);
    slave->setHolding(0, 2);
    const Clock::time_point back = Clock::now();
    if (!ZMModbusTestSlave::waitFor([&] { return slave->connectionCount() > 0; },
                                    milliseconds(30000)) &&
        recovery.failure.empty())
        recovery.failure = "the plug-in did not connect again";
    recovery.connectSeconds = seconds(back);
    if (!ZMModbusTestSlave::waitFor([&] { return valueIs(2); }, milliseconds(30000)) &&
        recovery.failure.empty())
        recovery.failure = "the plug-in did not read the new value";
    recovery.valueSeconds = seconds(back);
    client->stop();
    client->destroy();
    return recovery;
}

// A libmodbus client's connect and first read of one register on a slave just started; 0 when
// either failed.
double libmodbusConnectAndReadSeconds()
{
    ZMModbusTestSlave slave;
    const Clock::time_point start = Clock::now();
    modbus_t* context = modbus_new_tcp("127.0.0.1", slave.port());
    std::uint16_t value = 0;
    const bool read =
        modbus_connect(context) == 0 && modbus_read_registers(context, 0, 1, &value) == 1;
    const double elapsed = seconds(start);
    modbus_close(context);
    modbus_free(context);
    return read ? elapsed : 0;
}

void BM_RecoveryAfterTheSlaveReturns(benchmark::State& state)
{
    const int downMs = static_cast<int>(state.range(0));
    constexpr int kPollMs = 100;
    Recovery recovery;
    double yardstick = 0;
    for (auto _ : state) {
        recovery = recoveryRun(downMs, kPollMs);
        yardstick = libmodbusConnectAndReadSeconds();
        state.SetIterationTime(recovery.valueSeconds);
        if (!zm_bench::Check(state, recovery.failure.empty(), recovery.failure) ||
            !zm_bench::Check(state, yardstick > 0, "libmodbus did not connect and read"))
            break;
    }
    state.counters["plugin_connected_s"] = recovery.connectSeconds;
    state.counters["plugin_values_s"] = recovery.valueSeconds;
    state.counters["values_after_connect_s"] = recovery.valueSeconds - recovery.connectSeconds;
    state.counters["libmodbus_connect_read_s"] = yardstick;
}

BENCHMARK(BM_RecoveryAfterTheSlaveReturns)
    ->Arg(0)    // back at once: the attempt right after the loss finds it
    ->Arg(3000) // back after that attempt failed: the next one is a reconnect interval later
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

// The plug-in's threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return zm_bench::RunBenchmarks(argc, argv);
}
