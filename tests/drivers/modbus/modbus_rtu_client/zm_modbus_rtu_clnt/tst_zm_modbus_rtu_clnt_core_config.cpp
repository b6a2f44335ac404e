// The Modbus RTU plug-in's configuration reader against the "Parameters" a Modbus RTU driver's
// settings hand on: the real plug-in, loaded as the runtime loads it, parses what every row
// handed to it makes of a value apart from its default, its two ports socat pseudo-terminals.

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_core.h"

#include "core/settings/zm_driver_modbus_rtu_settings.h"
#include "tests/drivers/modbus/zm_modbus_handed_parameters_test_support.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace zm_modbus_test;

namespace {

// Every row handed to the plug-in but the ports, by its stored key; timeout is a place in its
// list of choices (10 s), poll_cycle too (2 s).
StoredValues storedValues(const std::string& port1, const std::string& port2)
{
    return {
        {"device_id", "17"},       {"com_port1", port1},
        {"com_port2", port2},      {"speed1", "19200"},
        {"speed2", "38400"},       {"parity_bit1", "Even"},
        {"parity_bit2", "Odd"},    {"count_bit_frame1", "7"},
        {"count_bit_frame2", "6"}, {"count_stop_bit1", "2"},
        {"count_stop_bit2", "2"},  {"permutation_float", "2"},
        {"permutation", "3"},      {"four_bytes_register", "true"},
        {"poll_cycle", "4"},       {"timeout", "9"},
    };
}

const GoneWithout kGoneWithout{
    {"four_bytes_register", "the register formats of the data units give each value's width"},
    {"poll_cycle", "each port's thread asks its devices in turn, one request after the other"},
};

TEST(ModbusRtuClntCoreConfig, EveryAttributeTheSettingsHandOnIsTakenByThePlugInButTheNamedOnes)
{
    ZMPluginLibrary library("libzm_modbus_rtu_clnt.so");
    auto* create = library.symbol<ZMModbusRTUClntCreate*>("Create");
    ASSERT_NE(create, nullptr) << ZMPluginLibrary::lastError();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string lines = folder.path().toStdString();
    zm_rtu_test::PtyPair line1(lines, "a");
    zm_rtu_test::PtyPair line2(lines, "b");
    const boost::property_tree::ptree parameters =
        HandedParameters<ZMDriverModbusRTUSettings>(storedValues(line1.master(), line2.master()));
    auto* object = create(lines);
    const std::string text = ConfigurationText(parameters, "");
    ASSERT_TRUE(object->init(text)) << "the plug-in refuses:\n" << text;
    // The object behind the plug-in's interface, for what it parsed.
    const ZMConnectionParameters& p = ParsedBy(object, &ZMModbusRTUClntCore::connectionParameters);
    ExpectEveryAttributeTakenOrNamed(
        parameters,
        {
            {"device_id", std::to_string(p.deviceId), "17"},
            {"com_port1", p.comPort1, line1.master().c_str()},
            {"com_port2", p.comPort2, line2.master().c_str()},
            {"com_port1_speed", std::to_string(p.comPort1Speed), "19200"},
            {"com_port2_speed", std::to_string(p.comPort2Speed), "38400"},
            {"com_port1_parity", p.comPort1Parity, "Even"},
            {"com_port2_parity", p.comPort2Parity, "Odd"},
            {"com_port1_bit_in_frame", std::to_string(p.comPort1BitInFrame), "7"},
            {"com_port2_bit_in_frame", std::to_string(p.comPort2BitInFrame), "6"},
            {"com_port1_stop_bit", std::to_string(p.comPort1StopBit), "2"},
            {"com_port2_stop_bit", std::to_string(p.comPort2StopBit), "2"},
            {"permutation_of_float", std::to_string(p.permutationOfFloat), "2"},
            {"permutation", std::to_string(p.permutation), "3"},
            {"timeout", std::to_string(p.timeout), "10000"},
        },
        kGoneWithout);
    object->destroy();
}

} // namespace

// The plug-in's objects are QObjects of a program with an application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
