// The Modbus RTU master plug-in polling one block of 125 holding registers over a socat
// pseudo-terminal pair, beside mbpoll against the same libmodbus RTU slave, one after the other
// in one run. Figures: transactions (request and answer) per second seen by the slave.
//
// Two lines: the bare pseudo-terminal, which has no baud rate, and the same with every answer
// held back for the wire time of the exchange at 9600 8N1 (8 + 255 bytes and two silences of
// 3.5 characters, about 281 ms), which is what a real line allows.
//
// Each side checks its work: the plug-in started and its host read the slave's value of the
// last register; mbpoll polled until the time was up (timeout's exit code 124) and printed that
// value; and both were seen reading. A side that did not says why, and the program exits 1. A
// run that does not end (seen once as a smoke run on a machine loaded four times over its
// cores, with nothing printed) says in which step it stood before CTest's time-out ends it.

#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using zm_rtu_test::RtuSlave;

constexpr int kWireMs = 281;
// Well within the smoke run's 180 s, which the time factor stretches alike.
constexpr int kWatchSeconds = 150;

// The step the run stands in, for the watch to name.
std::atomic<const char*> g_step{"starting"};

void step(const char* what)
{
    g_step = what;
}

// Ends a run that outlives its bound with the step it stood in, where CTest's time-out would end
// it without a word.
void watch()
{
    const auto bound = zm_test::Scaled(std::chrono::seconds(kWatchSeconds));
    std::thread([bound] {
        std::this_thread::sleep_for(bound);
        std::fprintf(stderr, "FAILED: no end after %lld s, in the step: %s\n",
                     static_cast<long long>(bound.count() / 1000), g_step.load());
        std::fflush(stderr);
        _exit(1);
    }).detach();
}
constexpr int kRegisters = 125;
// What the slave holds at an address, and so what each side must read there.
constexpr std::uint16_t valueAt(int address)
{
    return std::uint16_t(1000 + address);
}

// Transactions per second, or the reason the side did not do its work.
struct Rate
{
    double perSecond = 0;
    std::string failure;
};

std::string configuration(const std::string& port)
{
    std::string units;
    for (int address = 0; address < kRegisters; ++address)
        units += "<dataUnit type=\"HoldingRegisters\" address=\"" + std::to_string(address) +
                 "\" direction=\"0\" format=\"0\"/>";
    return "<Parameters device_id=\"1\" timeout=\"1000\" com_port1=\"" + port +
           "\" com_port2=\"Not used\" com_port1_speed=\"9600\" com_port2_speed=\"9600\" "
           "com_port1_parity=\"None\" com_port2_parity=\"None\" com_port1_bit_in_frame=\"8\" "
           "com_port2_bit_in_frame=\"8\" com_port1_stop_bit=\"1\" com_port2_stop_bit=\"1\">"
           "<ModbusDataUnits>" +
           units + "</ModbusDataUnits></Parameters>";
}

std::size_t reads(RtuSlave& slave)
{
    return slave.countFrames([](const RtuSlave::Frame& f) { return f.function() == 3; });
}

Rate plugin(const std::string& folder, RtuSlave& slave, const std::string& port, int seconds)
{
    Rate rate;
    ZMPluginLibrary library("libzm_modbus_rtu_clnt.so");
    auto* create = library.symbol<ZMModbusRTUClntCreate*>("Create");
    if (!create) {
        rate.failure = "libzm_modbus_rtu_clnt.so has no Create";
        return rate;
    }
    step("the plug-in's start");
    auto* client = create(folder);
    if (!client->init(configuration(port)) || !client->start())
        rate.failure = "the plug-in refused the line or did not start";
    step("the plug-in's polling");
    std::this_thread::sleep_for(milliseconds(500)); // opened and polling
    slave.clearFrames();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::size_t count = reads(slave);
    double last = -1;
    if (rate.failure.empty() &&
        (!client->read("", {kRegisters - 1, 3, 1, 0, 0, port, "Not used"}, last, 0) ||
         last != valueAt(kRegisters - 1)))
        rate.failure = "the plug-in's host read " + std::to_string(last) + " at the last register";
    step("the plug-in's stop");
    client->stop();
    step("the plug-in's destruction");
    client->destroy();
    step("the plug-in library's unload");
    rate.perSecond = static_cast<double>(count) / seconds;
    return rate;
}

// The value mbpoll printed last for the register at address ("[124]: \t1124"); -1 when none.
long printedValue(const std::string& output, int address)
{
    const std::string tag = "[" + std::to_string(address) + "]:";
    long value = -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, tag.size(), tag) == 0)
            value = std::strtol(line.c_str() + tag.size(), nullptr, 10);
    return value;
}

Rate mbpoll(const std::string& folder, RtuSlave& slave, const std::string& port, int seconds)
{
    Rate rate;
    slave.clearFrames();
    const std::string output = folder + "/mbpoll.out";
    const std::string command = "timeout " + std::to_string(seconds) +
                                " mbpoll -m rtu -b 9600 -P none -a 1 -t 4 -0 -r 0 -c " +
                                std::to_string(kRegisters) + " -l 10 -o 1 " + port + " > " +
                                output + " 2>&1";
    step("mbpoll's run");
    const int status = std::system(command.c_str());
    std::ifstream file(output);
    const std::string printed((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    // timeout ends mbpoll, which polls until it is ended: 124 is the one good end.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 124)
        rate.failure =
            "mbpoll ended early (" + std::to_string(status) + "): " + printed.substr(0, 300);
    else if (printedValue(printed, kRegisters - 1) != valueAt(kRegisters - 1))
        rate.failure = "mbpoll printed no value " + std::to_string(valueAt(kRegisters - 1)) +
                       " for the last register";
    rate.perSecond = static_cast<double>(reads(slave)) / seconds;
    return rate;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    watch();
    // Each line as it is known, not lost in a buffer when the run is ended.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir folder;
    const int seconds = 5;
    std::printf("%-34s %12s %12s\n", "line", "plug-in tx/s", "mbpoll tx/s");
    int failed = 0;
    for (const int delay : {0, kWireMs}) {
        step("the line's and the slave's start");
        zm_rtu_test::PtyPair line(folder.path().toStdString());
        RtuSlave slave(line.slave(), {1});
        for (int address = 0; address < kRegisters; ++address)
            slave.setHolding(1, address, valueAt(address));
        slave.setDelay(milliseconds(delay));
        const Rate ours = plugin(folder.path().toStdString(), slave, line.master(), seconds);
        const Rate theirs = mbpoll(folder.path().toStdString(), slave, line.master(), seconds);
        step("the slave's and the line's end");
        std::printf("%-34s %12.1f %12.1f\n",
                    delay ? "pseudo-terminal, 9600 wire time" : "pseudo-terminal, bare",
                    ours.perSecond, theirs.perSecond);
        for (const auto& [side, rate] : {std::pair<const char*, const Rate&>{"plug-in", ours},
                                         std::pair<const char*, const Rate&>{"mbpoll", theirs}}) {
            std::string why = rate.failure;
            if (why.empty() && rate.perSecond <= 0)
                why = "the slave saw no read";
            if (!why.empty()) {
                std::fprintf(stderr, "FAILED: %s: %s\n", side, why.c_str());
                ++failed;
            }
        }
    }
    return failed == 0 ? 0 : 1;
}
