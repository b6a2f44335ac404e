#pragma once

// The Modbus RTU master plug-in as the runtime binds it, for tests against real RTU slaves over
// socat pseudo-terminal pairs: the configuration texts the runtime writes for it, its log files
// read back without their time stamps, a recorder of its host messages, and a fixture that makes
// driver objects and reads, writes and asks for status as the host's cycle does.

#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zm_rtu_test {

using std::chrono::milliseconds;
using zmmodbusrtuclnt::IZMModbusRTUClnt;
using zmmodbusrtuclnt::ZM_IO;
using Reading = std::optional<double>; // nothing: the read answered false

inline const Reading kNoValue = std::nullopt;

constexpr std::size_t kLogPrefixWidth = 33;

// One "dataUnit" of the configuration (direction 0 read, 1 written only, 2 both).
inline std::string Unit(const std::string& type, int address, int format = 0, int direction = 0)
{
    return "<dataUnit type=\"" + type + "\" address=\"" + std::to_string(address) +
           "\" direction=\"" + std::to_string(direction) + "\" format=\"" + std::to_string(format) +
           "\"/>";
}

// The configuration the runtime writes for a driver on the two ports, with extra attributes
// replacing the defaults given here (a later attribute of the same name is refused by XML, so
// the defaults are left out when overridden).
inline std::string Configuration(const std::string& port1, const std::string& port2, int device,
                                 const std::string& units, const std::string& extra = "")
{
    std::string attributes;
    const auto put = [&](const std::string& key, const std::string& value) {
        if (extra.find(key + "=") == std::string::npos)
            attributes += key + "=\"" + value + "\" ";
    };
    put("device_id", std::to_string(device));
    put("timeout", "200");
    put("poll_cycle", "0.25");
    put("permutation_of_float", "0");
    put("permutation", "0");
    put("com_port1", port1);
    put("com_port2", port2);
    for (const char* port : {"1", "2"}) {
        const std::string p = std::string("com_port") + port;
        put(p + "_speed", "9600");
        put(p + "_parity", "None");
        put(p + "_bit_in_frame", "8");
        put(p + "_stop_bit", "1");
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameters " + attributes + extra +
           "><ModbusDataUnits>" + units + "</ModbusDataUnits></Parameters>";
}

inline std::vector<std::string> LogTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        texts.push_back(line.size() > kLogPrefixWidth ? line.substr(kLogPrefixWidth) : line);
    return texts;
}

class RtuLibrary
{
public:
    RtuLibrary() : m_library("libzm_modbus_rtu_clnt.so")
    {
        m_create = m_library.symbol<ZMModbusRTUClntCreate*>("Create");
        m_setIntervals = m_library.symbol<SetIntervals*>("SetIntervals");
    }
    bool isLoaded() const { return m_create != nullptr && m_setIntervals != nullptr; }
    IZMModbusRTUClnt* create(const std::string& directory) const { return m_create(directory); }
    // The retries of the register store made afterwards: of a device that did not answer, of a
    // port that did not open or was lost, and of a write the device refused; and how long a
    // trouble must be over before its end is told.
    void setIntervals(int deviceRetryMs, int reopenMs, int refusedWriteRetryMs,
                      int troubleHoldMs) const
    {
        m_setIntervals(deviceRetryMs, reopenMs, refusedWriteRetryMs, troubleHoldMs);
    }

private:
    using SetIntervals = void(int deviceRetryMs, int reopenMs, int refusedWriteRetryMs,
                              int troubleHoldMs);

    ZMPluginLibrary m_library;
    ZMModbusRTUClntCreate* m_create = nullptr;
    SetIntervals* m_setIntervals = nullptr;
};

// The retries the tests run with, unless a test sets its own: a device or port that comes back
// is heard within a fraction of a second instead of the runtime's two; a refused write rests as
// long as in the runtime; a trouble's end is told a fraction of a second after it is over.
constexpr int kDeviceRetryMs = 300;
constexpr int kReopenMs = 300;
constexpr int kRefusedWriteRetryMs = 10000;
constexpr int kTroubleHoldMs = 300;

// The host's side of a driver's callback: every message, in order.
class MessageRecorder final : public zmmodbusrtuclnt::CallbackData
{
public:
    struct Message
    {
        std::string category;
        std::string text;
        bool operator==(const Message& other) const
        {
            return category == other.category && text == other.text;
        }
    };

    void onMessage(std::string category, std::string text) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back({category, text});
        }
        if (onHeard)
            onHeard({category, text});
    }
    // Called with each message on the plug-in's thread as it tells it, so that a test sees what
    // the plug-in hands at that moment; set before the plug-in starts.
    std::function<void(const Message&)> onHeard;
    std::vector<Message> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    // The messages but the notices of a lasting trouble: the records.
    std::vector<Message> records() const
    {
        auto all = messages();
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const Message& m) { return m.category == "notice"; }),
                  all.end());
        return all;
    }
    std::size_t count(const std::string& category) const
    {
        const auto all = messages();
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [&](const Message& m) { return m.category == category; }));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

inline void PrintTo(const MessageRecorder::Message& m, std::ostream* out)
{
    *out << m.category << ": " << m.text;
}

// Whether the notices of one source's troubles in messages (those whose text starts with fault or
// back) say what is true meanwhile: after each beginning ("malfunction", fault...) they turn
// between back + " since hh:mm:ss" and fault... again, never twice the same in a row, and the
// last before each end ("normal", back + ": ...") is back's; no notice outside a trouble.
inline ::testing::AssertionResult
NoticesFollowTheTruth(const std::vector<MessageRecorder::Message>& messages,
                      const std::string& fault, const std::string& back)
{
    // back + " since hh:mm:ss", a time of day.
    const auto backSince = [&back](const std::string& text) {
        const std::string prefix = back + " since ";
        if (text.size() != prefix.size() + 8 || text.compare(0, prefix.size(), prefix) != 0)
            return false;
        const char* t = text.c_str() + prefix.size();
        const auto digits = [](const char* d, int most) {
            return std::isdigit(static_cast<unsigned char>(d[0])) &&
                   std::isdigit(static_cast<unsigned char>(d[1])) &&
                   (d[0] - '0') * 10 + (d[1] - '0') <= most;
        };
        return digits(t, 23) && t[2] == ':' && digits(t + 3, 59) && t[5] == ':' &&
               digits(t + 6, 59);
    };
    bool inTrouble = false;
    bool good = false; // what the last word of the trouble said
    std::size_t ends = 0;
    for (const auto& m : messages) {
        const bool isFault = m.text.rfind(fault, 0) == 0;
        const bool isBack = backSince(m.text);
        const bool isEnd = m.category == "normal" && m.text.rfind(back + ": ", 0) == 0;
        const auto fails = [&m](const char* why) {
            return ::testing::AssertionFailure() << why << ": " << m.category << ": " << m.text;
        };
        if (m.category == "malfunction" && isFault) {
            if (inTrouble)
                return fails("a second beginning");
            inTrouble = true;
            good = false;
        } else if (m.category == "notice" && (isFault || isBack)) {
            if (!inTrouble)
                return fails("a notice outside a trouble");
            if (isBack == good)
                return fails("a notice that says nothing new");
            good = isBack;
        } else if (isEnd) {
            if (!inTrouble || !good)
                return fails("an end the notice did not say first");
            inTrouble = false;
            ++ends;
        }
    }
    if (ends == 0)
        return ::testing::AssertionFailure() << "no end of " << fault;
    return ::testing::AssertionSuccess();
}

class ModbusRtuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.isLoaded()) << ZMPluginLibrary::lastError();
        library.setIntervals(kDeviceRetryMs, kReopenMs, kRefusedWriteRetryMs, kTroubleHoldMs);
        ASSERT_TRUE(folder.isValid());
        programDir = folder.path().toStdString();
    }
    void TearDown() override { closeAll(); }

    // Stops the port threads and destroys every driver object, and with the last the store.
    void closeAll()
    {
        if (!clients.empty())
            clients.front()->stop();
        for (IZMModbusRTUClnt* client : clients)
            client->destroy();
        clients.clear();
    }

    // A recorder set as client's callback; it lives as long as the fixture.
    MessageRecorder& listen(IZMModbusRTUClnt* client)
    {
        recorders.emplace_back();
        client->setCallback(&recorders.back());
        return recorders.back();
    }

    // A driver object given configuration; heard, when given, is its callback from before init.
    IZMModbusRTUClnt* make(const std::string& configuration, bool* accepted = nullptr,
                           MessageRecorder** heard = nullptr)
    {
        IZMModbusRTUClnt* client = library.create(programDir);
        clients.push_back(client);
        if (heard)
            *heard = &listen(client);
        const bool ok = client->init(configuration);
        if (accepted)
            *accepted = ok;
        return client;
    }

    std::string logPath(const std::string& port) const
    {
        std::string name = "libzm_modbus_clnt_so" + port;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '.' || c == '/'; }, '_');
        return programDir + "/LOG/MODBUS_RTU/" + name + ".log";
    }
    bool logHas(const std::string& port, const std::string& text,
                milliseconds timeout = milliseconds(0))
    {
        return waitFor(
            [&] {
                const auto texts = LogTexts(logPath(port));
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            },
            timeout);
    }

    static ZM_IO io(unsigned type, unsigned address, unsigned device, const std::string& port1,
                    const std::string& port2 = "Not used", unsigned order = 0)
    {
        return {static_cast<std::uint16_t>(address),
                static_cast<std::uint16_t>(type),
                static_cast<std::uint16_t>(device),
                static_cast<std::uint16_t>(order),
                static_cast<std::uint16_t>(order),
                port1,
                port2};
    }
    // The value a read gives, nothing when it answers false; a false read must leave the
    // host's value as it was.
    static Reading read(IZMModbusRTUClnt* client, const ZM_IO& where, unsigned short format = 0)
    {
        constexpr double kHostValue = -12345.0;
        double value = kHostValue;
        if (client->read("", where, value, format))
            return value;
        EXPECT_EQ(value, kHostValue) << "a read that answers false changed the host's value";
        return kNoValue;
    }
    static bool waitForValue(IZMModbusRTUClnt* client, const ZM_IO& where, Reading expected,
                             unsigned short format = 0)
    {
        return waitFor([&] { return read(client, where, format) == expected; });
    }
    // get_failure, then get_error.
    static std::pair<double, double> status(IZMModbusRTUClnt* client)
    {
        double failure = -1;
        double error = -1;
        client->get_failure("", failure);
        client->get_error("", error);
        return {failure, error};
    }
    // Asks for the write as the host's cycle does (again while it is pending) until the client
    // answers that the device took it.
    static bool writeTaken(IZMModbusRTUClnt* client, const ZM_IO& where, double value,
                           unsigned short format = 0, milliseconds timeout = milliseconds(5000))
    {
        return waitFor([&] { return client->write("", where, value, format); }, timeout);
    }
    static bool waitForStatus(IZMModbusRTUClnt* client, double failure, double error,
                              milliseconds timeout = milliseconds(5000))
    {
        return waitFor([&] { return status(client) == std::make_pair(failure, error); }, timeout);
    }

    RtuLibrary library;
    QTemporaryDir folder;
    std::string programDir;
    std::vector<IZMModbusRTUClnt*> clients;
    std::deque<MessageRecorder> recorders; // outlive the clients that call them
};

} // namespace zm_rtu_test
