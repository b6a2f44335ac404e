// The Modbus TCP plug-in's configuration reader against the "Parameters" a Modbus TCP driver's
// settings hand on: the real plug-in, loaded as the runtime loads it, parses what every row
// handed to it makes of a value apart from its default.

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_core.h"

#include "core/settings/zm_driver_modbus_tcp_settings.h"
#include "tests/drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_test_support.h"
#include "tests/drivers/modbus/zm_modbus_handed_parameters_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace zm_modbus_test;

namespace {

// Every row handed to the plug-in, by its stored key; poll_cycle and timeout are places in
// their lists of choices (2 s and 10 s).
const StoredValues kStored{
    {"device_id", "17"},
    {"com_port1", "/dev/ttyS3"},
    {"com_port2", "/dev/ttyS4"},
    {"speed1", "19200"},
    {"speed2", "38400"},
    {"parity_bit1", "Even"},
    {"parity_bit2", "Odd"},
    {"count_bit_frame1", "7"},
    {"count_bit_frame2", "8"},
    {"count_stop_bit1", "2"},
    {"count_stop_bit2", "1"},
    {"number_retries", "5"},
    {"permutation_float", "2"},
    {"permutation", "3"},
    {"ip_address1", "10.0.0.5"},
    {"port1", "1502"},
    {"ip_address2", "10.0.0.6"},
    {"port2", "1503"},
    {"four_bytes_register", "true"},
    {"ring_on", "true"},
    {"fast_on", "true"},
    {"auto_on", "true"},
    {"break_error", "true"},
    {"csc_on", "true"},
    {"idnt_off", "true"},
    {"rtu_over_tcp", "true"},
    {"adapter", "4"},
    {"poll_cycle", "4"},
    {"timeout", "9"},
    {"network", "false"},
};

constexpr char kNoSerialLine[] = "the TCP client has no serial line";
constexpr char kNoSwitch[] = "the TCP client offers no such mode";

const GoneWithout kGoneWithout{
    {"com_port1", kNoSerialLine},
    {"com_port2", kNoSerialLine},
    {"com_port_speed1", kNoSerialLine},
    {"com_port_speed2", kNoSerialLine},
    {"com_port_parity1", kNoSerialLine},
    {"com_port_parity2", kNoSerialLine},
    {"com_port_bit_in_frame1", kNoSerialLine},
    {"com_port_bit_in_frame2", kNoSerialLine},
    {"com_port_stop_bit1", kNoSerialLine},
    {"com_port_stop_bit2", kNoSerialLine},
    {"four_bytes_register", "the register formats of the data units give each value's width"},
    {"ring_on", kNoSwitch},
    {"fast_on", kNoSwitch},
    {"auto_on", kNoSwitch},
    {"break_error", kNoSwitch},
    {"csc_on", kNoSwitch},
    {"idnt_off", kNoSwitch},
    {"rtu_over_tcp", kNoSwitch},
    {"adapter_on", "the system's routing chooses the network adapter"},
    {"use_network", "the TCP client always goes through the network"},
};

TEST(ModbusClntCoreConfig, EveryAttributeTheSettingsHandOnIsTakenByThePlugInButTheNamedOnes)
{
    ModbusClntLibrary library;
    ASSERT_TRUE(library.isLoaded()) << ZMPluginLibrary::lastError();
    const boost::property_tree::ptree parameters =
        HandedParameters<ZMDriverModbusTCPSettings>(kStored);
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    auto* object = library.create(programDir.path().toStdString());
    const std::string text = ConfigurationText(parameters, "<ModbusDataUnits/>\n");
    ASSERT_TRUE(object->addConnection(text)) << "the plug-in refuses:\n" << text;
    // The object behind the plug-in's interface, for what it parsed.
    const ZMConnectionParameters& p = ParsedBy(object, &ZMModbusClntCore::ConnectionParameters);
    ExpectEveryAttributeTakenOrNamed(
        parameters,
        {
            {"device_id", std::to_string(p.deviceId), "17"},
            {"number_retries", std::to_string(p.numberOfRetries), "5"},
            {"permutation_of_float", std::to_string(p.permutationOfFloat), "2"},
            {"permutation", std::to_string(p.permutation), "3"},
            {"IPAddress1", p.ipAddress1.toStdString(), "10.0.0.5"},
            {"Port1", std::to_string(p.port1), "1502"},
            {"IPAddress2", p.ipAddress2.toStdString(), "10.0.0.6"},
            {"Port2", std::to_string(p.port2), "1503"},
            {"poll_cycle", std::to_string(p.pollCycle), "2000"},
            {"timeout", std::to_string(p.timeout), "10000"},
        },
        kGoneWithout);
    object->destroy();
}

// A time-out is taken as its low 16 bits, as the poll cycle is: 70000 ms waits 4464 ms.
TEST(ModbusClntCoreConfig, ATimeoutIsTakenAsItsLowSixteenBits)
{
    ModbusClntLibrary library;
    ASSERT_TRUE(library.isLoaded()) << ZMPluginLibrary::lastError();
    const struct
    {
        const char* timeout;
        int takenMs;
    } cases[] = {{"0", 0}, {"60000", 60000}, {"65535", 65535}, {"65536", 0}, {"70000", 4464}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeout);
        QTemporaryDir programDir;
        ASSERT_TRUE(programDir.isValid());
        auto* object = library.create(programDir.path().toStdString());
        ASSERT_TRUE(object->addConnection(Configuration(
            "IPAddress1=\"127.0.0.1\" IPAddress2=\"127.0.0.1\" Port1=\"502\" Port2=\"503\" "
            "poll_cycle=\"1\" timeout=\"" +
                std::string(c.timeout) + "\"",
            "")));
        const ZMConnectionParameters& p = ParsedBy(object, &ZMModbusClntCore::ConnectionParameters);
        EXPECT_EQ(p.timeout, c.takenMs);
        object->destroy();
    }
}

} // namespace

// The plug-in's objects are QObjects of a program with an application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
