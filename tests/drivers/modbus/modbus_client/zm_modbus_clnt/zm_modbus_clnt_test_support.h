#pragma once

// The Modbus TCP master plug-in as the runtime binds it, the configuration texts the runtime
// writes for it, and its log files read back without their time stamps.

#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"
#include "zm_common/process/zm_trouble_hold.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace zm_modbus_test {

// Width of the time stamp and level column of a log line.
constexpr std::size_t kLogPrefixWidth = 33;

// One "dataUnit" of the configuration.
inline std::string Unit(const std::string& type, int address, int format = 0, int direction = 0)
{
    return "<dataUnit type=\"" + type + "\" address=\"" + std::to_string(address) +
           "\" direction=\"" + std::to_string(direction) + "\" format=\"" + std::to_string(format) +
           "\"/>";
}

// The "Parameters" attributes of two connections to 127.0.0.1, both byte orders left at their
// default; extra is appended as is.
inline std::string Connection(int port1, int port2, const std::string& pollCycle = "0.1",
                              const std::string& extra = "", const std::string& timeout = "1000")
{
    return "device_id=\"1\" timeout=\"" + timeout + "\" poll_cycle=\"" + pollCycle +
           "\" com_port1=\"Not used\" "
           "use_network=\"true\" IPAddress1=\"127.0.0.1\" Port1=\"" +
           std::to_string(port1) + "\" IPAddress2=\"127.0.0.1\" Port2=\"" + std::to_string(port2) +
           "\" rtu_over_tcp=\"false\" " + extra;
}

inline std::string Configuration(const std::string& parameters, const std::string& units)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameters " + parameters +
           "/>\n<ModbusDataUnits>" + units + "</ModbusDataUnits>\n";
}

// The texts of a log file's lines, or nothing when the file does not exist.
inline std::vector<std::string> LogTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        texts.push_back(line.size() > kLogPrefixWidth ? line.substr(kLogPrefixWidth) : line);
    return texts;
}

// The log file of the n-th connection to 127.0.0.1 in the process since the numbering began.
inline std::string LogPath(const std::string& programDir, int number)
{
    return programDir + "/LOG/MODBUS_TCP/libzm_modbus_clnt_so_127_0_0_1_(" +
           std::to_string(number) + ").log";
}

// The host's callback: keeps every text the plug-in hands over (from any of its threads).
class RecordingCallback : public zmmodbusclnt::CallbackData
{
public:
    void onMessage(std::string text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.push_back(std::move(text));
    }
    std::vector<std::string> texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    int count(const std::string& text)
    {
        const std::vector<std::string> all = texts();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
    int countStarting(const std::string& start)
    {
        int n = 0;
        for (const std::string& text : texts())
            n += text.compare(0, start.size(), start) == 0;
        return n;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

// The plug-in with the runtime's ten-second retries and its trouble records' hold, until a test
// shortens them for the driver objects it makes afterwards (setIntervals).
class ModbusClntLibrary
{
public:
    static constexpr int kRuntimeIntervalMs = 10000;
    static constexpr int kRuntimeHoldMs = static_cast<int>(ZMTroubleHold::kHold.count());
    // The hold of a test that shortens the retries: an end is told a fraction of a second after
    // the fault is over.
    static constexpr int kTestHoldMs = 300;

    ModbusClntLibrary() : m_library("libzm_modbus_clnt.so")
    {
        m_create = m_library.symbol<ZMModbusClntCreate*>("Create");
        m_setIntervals = m_library.symbol<SetIntervals*>("SetIntervals");
        if (m_setIntervals)
            m_setIntervals(kRuntimeIntervalMs, kRuntimeIntervalMs, kRuntimeHoldMs);
    }
    ~ModbusClntLibrary()
    {
        if (m_setIntervals)
            m_setIntervals(kRuntimeIntervalMs, kRuntimeIntervalMs, kRuntimeHoldMs);
    }
    bool isLoaded() const { return m_create != nullptr && m_setIntervals != nullptr; }
    zmmodbusclnt::IZMModbusClnt* create(const std::string& programDir) const
    {
        return m_create(programDir);
    }
    // Between failed connection attempts (and the longest time without a valid answer), the
    // rest of a block or write the device refused, and how long a fault must be over before its
    // end is told.
    void setIntervals(int reconnectMs, int refusedRetryMs, int troubleHoldMs = kTestHoldMs) const
    {
        m_setIntervals(reconnectMs, refusedRetryMs, troubleHoldMs);
    }

private:
    using SetIntervals = void(int reconnectMs, int refusedRetryMs, int troubleHoldMs);

    ZMPluginLibrary m_library;
    ZMModbusClntCreate* m_create = nullptr;
    SetIntervals* m_setIntervals = nullptr;
};

} // namespace zm_modbus_test
