// The Modbus RTU master plug-in polling one block of 125 holding registers over a socat
// pseudo-terminal pair, beside mbpoll against the same libmodbus RTU slave, one after the other
// in one run. Figures: transactions (request and answer) per second seen by the slave.
//
// Two lines: the bare pseudo-terminal, which has no baud rate, and the same with every answer
// held back for the wire time of the exchange at 9600 8N1 (8 + 255 bytes and two silences of
// 3.5 characters, about 281 ms), which is what a real line allows.

#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using std::chrono::milliseconds;
using zm_rtu_test::RtuSlave;

constexpr int kWireMs = 281;

std::string configuration(const std::string& port)
{
    std::string units;
    for (int address = 0; address < 125; ++address)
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

double plugin(const std::string& folder, RtuSlave& slave, const std::string& port, int seconds)
{
    ZMPluginLibrary library("libzm_modbus_rtu_clnt.so");
    auto* create = library.symbol<ZMModbusRTUClntCreate*>("Create");
    if (!create)
        return 0;
    auto* client = create(folder);
    client->init(configuration(port));
    client->start();
    std::this_thread::sleep_for(milliseconds(500)); // opened and polling
    slave.clearFrames();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::size_t count = reads(slave);
    client->stop();
    client->destroy();
    return static_cast<double>(count) / seconds;
}

double mbpoll(RtuSlave& slave, const std::string& port, int seconds)
{
    slave.clearFrames();
    const std::string command = "timeout " + std::to_string(seconds) +
                                " mbpoll -m rtu -b 9600 -P none -a 1 -t 4 -0 -r 0 -c 125 -l 10 "
                                "-o 1 " +
                                port + " > /dev/null 2>&1";
    if (std::system(command.c_str()) == -1)
        return 0;
    return static_cast<double>(reads(slave)) / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const int seconds = 5;
    std::printf("%-34s %12s %12s\n", "line", "plug-in tx/s", "mbpoll tx/s");
    for (const int delay : {0, kWireMs}) {
        zm_rtu_test::PtyPair line(folder.path().toStdString());
        RtuSlave slave(line.slave(), {1});
        slave.setDelay(milliseconds(delay));
        const double ours = plugin(folder.path().toStdString(), slave, line.master(), seconds);
        const double theirs = mbpoll(slave, line.master(), seconds);
        std::printf("%-34s %12.1f %12.1f\n",
                    delay ? "pseudo-terminal, 9600 wire time" : "pseudo-terminal, bare", ours,
                    theirs);
    }
    return 0;
}
