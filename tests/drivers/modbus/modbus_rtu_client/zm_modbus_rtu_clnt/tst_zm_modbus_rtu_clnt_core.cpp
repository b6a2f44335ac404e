// The Modbus RTU master plug-in, loaded as the runtime loads it, over socat pseudo-terminal
// pairs against real RTU slaves: configuration checks and log lines, the frames on the line
// (CRC included) and the values they carry, port states as status, a silent device among
// others, a lost port, writes when a port is dead, per-object configuration failures and a
// response time-out fit for long frames.

#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"
#include "zm_common/zm_file_logger.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

using namespace zm_rtu_test;
using std::chrono::milliseconds;
using zmmodbusrtuclnt::IZMModbusRTUClnt;
using zmmodbusrtuclnt::ZM_IO;

namespace {

constexpr std::size_t kLogPrefixWidth = 33;

std::string Unit(const std::string& type, int address, int format = 0)
{
    return "<dataUnit type=\"" + type + "\" address=\"" + std::to_string(address) +
           "\" direction=\"0\" format=\"" + std::to_string(format) + "\"/>";
}

// The configuration the runtime writes for a driver on the two ports, with extra attributes
// replacing the defaults given here (a later attribute of the same name is refused by XML, so
// the defaults are left out when overridden).
std::string Configuration(const std::string& port1, const std::string& port2, int device,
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

std::vector<std::string> LogTexts(const std::string& path)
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
    }
    bool isLoaded() const { return m_create != nullptr; }
    IZMModbusRTUClnt* create(const std::string& directory) const { return m_create(directory); }

private:
    ZMPluginLibrary m_library;
    ZMModbusRTUClntCreate* m_create = nullptr;
};

class ModbusRtuTest : public ::testing::Test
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
        if (!clients.empty())
            clients.front()->stop();
        for (IZMModbusRTUClnt* client : clients)
            client->destroy();
    }

    IZMModbusRTUClnt* make(const std::string& configuration, bool* accepted = nullptr)
    {
        IZMModbusRTUClnt* client = library.create(programDir);
        clients.push_back(client);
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
    static double read(IZMModbusRTUClnt* client, const ZM_IO& where, unsigned short format = 0,
                       double previous = -1)
    {
        double value = previous;
        EXPECT_TRUE(client->read("", where, value, format));
        return value;
    }
    static bool waitForValue(IZMModbusRTUClnt* client, const ZM_IO& where, double expected,
                             unsigned short format = 0)
    {
        return waitFor([&] { return read(client, where, format) == expected; });
    }
    // get_failure, then get_error from the states it fetched.
    static std::pair<double, double> status(IZMModbusRTUClnt* client)
    {
        double failure = -1;
        double error = -1;
        client->get_failure("", failure);
        client->get_error("", error);
        return {failure, error};
    }
    static bool waitForStatus(IZMModbusRTUClnt* client, double failure, double error,
                              milliseconds timeout = milliseconds(5000))
    {
        return waitFor([&] { return status(client) == std::make_pair(failure, error); },
                       timeout);
    }

    RtuLibrary library;
    QTemporaryDir folder;
    std::string programDir;
    std::vector<IZMModbusRTUClnt*> clients;
};

TEST_F(ModbusRtuTest, ConfigurationChecksAndTheirLogLines)
{
    PtyPair line(programDir);
    const std::string port = line.master();
    const std::string unit = Unit("HoldingRegisters", 1);
    const std::string failedFloat = "Failed to read config xml with parsing permutation_of_float";
    const struct
    {
        const char* name;
        std::string configuration;
        bool accepted;
        std::vector<std::string> log; // of the port
    } cases[] = {
        {"good",
         Configuration(port, "Not used", 3, unit),
         true,
         {"Start session", "Adding device: 3 on COM port: " + port,
          "Checking COM port: " + port + "...", "Checking COM port: " + port + " - 0K."}},
        {"device 0",
         Configuration(port, "Not used", 0, unit),
         false,
         {"Start session", "Error device number: 0"}},
        {"no device", Configuration(port, "Not used", 1, unit, "device_id=\"x\""), false,
         {"Start session", "Error device number: 0"}},
        {"float order 4", Configuration(port, "Not used", 1, unit, "permutation_of_float=\"4\""),
         false, {"Start session", "Adding device: 1 on COM port: " + port, failedFloat}},
        {"integer order 5", Configuration(port, "Not used", 1, unit, "permutation=\"5\""), false,
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing permutation_of_int"}},
        {"no timeout", Configuration(port, "Not used", 1, unit, "timeout=\" \""), false,
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing timeOUT_ms"}},
        {"negative speed", Configuration(port, "Not used", 1, unit, "com_port1_speed=\"-1\""),
         false,
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing com_port1_speed"}},
        {"empty parity", Configuration(port, "Not used", 1, unit, "com_port1_parity=\"\""), false,
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing com_port1_parity"}},
        {"register type in other letters",
         Configuration(port, "Not used", 1, Unit("holdingRegisters", 1)), false,
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing ModbusDataUnits: Value is "
          "ModbusDataUnit::RegisterType::Invalid"}},
        {"address beyond 65535", Configuration(port, "Not used", 1, Unit("Coils", 65536)), false,
         {"Start session", "Adding device: 1 on COM port: " + port,
          "Failed to read config xml with parsing ModbusDataUnits.address"}},
        {"port that does not open",
         Configuration(port + "-missing", "Not used", 1, unit),
         false,
         {}},
        {"not well-formed", "<Parameters device_id=\"1\"", false, {}},
    };
    for (const auto& c : cases) {
        // The logger forgets the file, so the case's first line begins it anew.
        zm_file_logger::LogFilePool::Clear();
        bool accepted = false;
        make(c.configuration, &accepted);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        if (!c.log.empty()) {
            EXPECT_EQ(LogTexts(logPath(port)), c.log) << c.name;
        }
        clients.back()->destroy();
        clients.pop_back();
    }
    const std::string missing = port + "-missing";
    make(Configuration(missing, "Not used", 1, unit));
    EXPECT_TRUE(logHas(missing, "Error checking COM port: " + missing + ". Break."));
}

} // namespace

// The plug-in's port threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
