// Modbus TCP driver settings: defaults and the exact stored order, what Load takes and what it
// refuses, the library choice, the port range and the index tables the plug-in is handed.

#include "core/settings/zm_driver_modbus_tcp_settings.h"

#include "core/settings/zm_driver_modbus_settings_p.h"
#include "core/settings/zm_settings_field_table.h"
#include "tests/core/settings/zm_plugin_rows_test_support.h"
#include "tests/core/settings/zm_processing_data_test_support.h"

#include <gtest/gtest.h>

namespace {

using zm_test::propertiesNode;
using zm_test::ptree;
using zm_test::storedChildren;

// The stored keys of a node's "property" children, in their order.
QStringList storedKeys(const ptree& node)
{
    // Only the part before the first equals sign is kept, so a value that contains one itself does
    // no harm.
    QStringList keys;
    for (const QString& child : storedChildren(node))
        keys << child.section(QLatin1Char('='), 0, 0);
    return keys;
}

TEST(ModbusTCPSettings, FreshObjectSavesExternalDataThenTheKeysInOrderWithDefaults)
{
    using Values = zm_modbus_detail::DriverValues<zm_modbus_detail::TCPFlavour>;
    // The expected keys are built from the field table, so a new row there needs no change here.
    // What this checks is that Save writes each row, in the table's order, and puts the external
    // data first.
    ZMDriverModbusTCPSettings settings;
    ptree node;
    settings.Save(node);
    // Every value is stored, in its table's order, after the external-data part.
    QStringList keys;
    for (const QString& external : zm_test::kDefaultExternalData)
        keys << external.section(QLatin1Char('='), 0, 0);
    for (const auto& row : Values::Fields().Rows())
        keys << QString::fromLatin1(row.Key());
    EXPECT_EQ(storedKeys(node), keys);
    // The defaults a new TCP driver starts from; its serial lines have no sensible default.
    const QStringList stored = storedChildren(node);
    // The comparison above covers keys only, so the default values are checked here one by one,
    // without regard to their place.
    for (const char* expected :
         {"use_extd=false",     "cl_p=9090",           "device_id=1",
          "com_port1=Not used", "speed2=9600",         "parity_bit1=No",
          "count_bit_frame2=0", "count_stop_bit1=0",   "number_retries=3",
          "modbus_type=0",      "permutation_float=0", "ip_address1=127.0.0.1",
          "port1=502",          "port2=502",           "four_bytes_register=false",
          "rtu_over_tcp=false", "adapter=0",           "poll_cycle=0",
          "timeout=6",          "network=true"})
        EXPECT_TRUE(stored.contains(QLatin1String(expected))) << expected;
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_modbus_clnt"));
}

TEST(ModbusTCPSettings, EveryValueSurvivesSaveAndLoad)
{
    // The values are picked to differ from the defaults where a default would hide a loss, such as
    // false for network, which starts as true, and 11 for the time-out, which starts as 6.
    ZMDriverModbusTCPSettings a;
    a.m_ExternalData.setClientPort(9091);
    a.setDeviceID(17);
    a.setNumberOfRetries(1000);
    a.setModbusType(1);
    a.setPermutationOfFLOAT(2);
    a.setPermutation(3);
    a.setFourBytesRegister(true);
    a.setAdapter(4);
    a.setPollSycle(5);
    a.setTimeOut(11);
    a.setNetwork(false);
    a.setComPort1(QStringLiteral("/dev/ttyS0"));
    // A null string is stored as empty text and must load as empty; it must not fall back to the
    // default "Not used".
    a.setComPort2(QString());
    a.setSpeed1(QStringLiteral("19200"));
    a.setSpeed2(QStringLiteral("115200"));
    a.setParityBit1(QStringLiteral("Even"));
    // Text outside Latin-1 shows that the value passes through the node without loss of
    // characters.
    a.setParityBit2(QStringLiteral("Нет"));
    a.setCountBitFrame1(7);
    a.setCountBitFrame2(8);
    a.setCountStopBit1(2);
    a.setCountStopBit2(1);
    a.setIPAddress1(QStringLiteral("10.0.0.1"));
    a.setPort1(1);
    a.setIPAddress2(QStringLiteral("10.0.0.2"));
    a.setPort2(65535);
    a.setRING_ON(true);
    a.setFAST_ON(true);
    a.setAUTO_ON(true);
    a.setBreakOnError(true);
    a.setCSC_ON(true);
    a.setIDNT_OFF(true);
    a.setRTU_OVER_TCP(true);
    ptree node;
    a.Save(node);

    ZMDriverModbusTCPSettings b;
    EXPECT_TRUE(b.Load(node));
    ptree again;
    b.Save(again);
    // Comparing the text of both nodes covers all stored keys and their order at once. The getters
    // after it make sure that the loaded values also reach the object's own interface.
    EXPECT_EQ(zm_test::body(again), zm_test::body(node));
    EXPECT_TRUE(b.CSC_ON());
    EXPECT_EQ(b.ParityBit2(), QStringLiteral("Нет"));
    EXPECT_TRUE(b.ComPort2().isEmpty());
    EXPECT_EQ(b.m_ExternalData.ClientPort(), 9091u);
}

TEST(ModbusTCPSettings, LoadTakesOnlyValuesThatConvertCompletely)
{
    // Each row loads one key into a new object, so a refused value shows as its default: "abc" and
    // "6.5" leave the time-out at 6, and 99999999999, too large for a 32-bit integer, leaves port2
    // at 502. Boolean words are case-sensitive: "TRUE" leaves ring_on at false. "yes" is refused
    // as well, and network is true afterwards only because that is its default.
    const struct
    {
        const char* key;
        const char* value;
        const char* expected; // the key's stored value afterwards
    } cases[] = {
        {"timeout", "abc", "timeout=6"},
        {"timeout", "6.5", "timeout=6"},
        {"timeout", " 7 ", "timeout=7"},
        {"timeout", "99999999999", "timeout=6"},
        {"network", "1", "network=true"},
        {"network", "false", "network=false"},
        {"network", "0", "network=false"},
        {"network", "yes", "network=true"},
        {"ring_on", "TRUE", "ring_on=false"},
        {"ring_on", "true", "ring_on=true"},
        {"com_port1", "", "com_port1="},
        // A device address and ports no client connects with load as stored: the plug-in
        // refuses them, naming them.
        {"device_id", "-5", "device_id=-5"},
        {"device_id", "300", "device_id=300"},
        {"port1", "70000", "port1=70000"},
        {"port1", "0", "port1=0"},
        {"port2", "-1", "port2=-1"},
        {"port2", "65536", "port2=65536"},
        {"port2", "99999999999", "port2=502"},
        {"port1", "65535", "port1=65535"},
        {"port2", "1", "port2=1"},
    };
    for (const auto& c : cases) {
        ZMDriverModbusTCPSettings settings;
        settings.Load(propertiesNode({{c.key, c.value}}));
        ptree node;
        settings.Save(node);
        EXPECT_TRUE(storedChildren(node).contains(QString::fromUtf8(c.expected)))
            << c.key << "=" << c.value;
    }
}

TEST(ModbusTCPSettings, LoadSkipsWhatItDoesNotKnowAndTheLaterDuplicateWins)
{
    // The properties are applied in their order, so 3 is overwritten by 4. "library" is no stored
    // key: the library follows from the settings and cannot be set from a node.
    ptree node = propertiesNode({{"timeout", "3"}, {"library", "evil"}, {"timeout", "4"}});
    node.add_child("property", ptree()).put("<xmlattr>.value", "1");        // no name
    // A missing value differs from an empty one: without the attribute the port stays "Not used",
    // whereas value="" would be taken and empty it.
    node.add_child("property", ptree()).put("<xmlattr>.name", "com_port1"); // no value
    node.add_child("other", ptree()).put("<xmlattr>.name", "device_id");
    // back() is the child added just before, so nothing may be inserted between these two lines.
    // Its name and value are both valid; it is skipped only because the child is not called
    // "property", and device_id stays 1.
    node.back().second.put("<xmlattr>.value", "9");
    ZMDriverModbusTCPSettings settings;
    settings.Load(node);
    EXPECT_EQ(settings.TimeOut(), 4);
    EXPECT_EQ(settings.ComPort1(), QStringLiteral("Not used"));
    EXPECT_EQ(settings.DeviceID(), 1);
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_modbus_clnt"));
}

TEST(ModbusTCPSettings, ExternalDataSwitchesTheLibraryToTheR5Client)
{
    // The switch is set and then cleared on one object to show that the choice is made anew at
    // each call and that nothing of the first answer is kept.
    ZMDriverModbusTCPSettings settings;
    settings.m_ExternalData.setUseExternalData(true);
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_r5_clnt"));
    settings.m_ExternalData.setUseExternalData(false);
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_modbus_clnt"));
}

// The page stores a port as typed and the file keeps it; the plug-in refuses one it cannot
// connect to, naming it.
TEST(ModbusTCPSettings, PortSettersStoreThePortAsGiven)
{
    ZMDriverModbusTCPSettings settings;
    // The values lie on and beyond both ends of the valid range, and port2 gets the next number
    // each time: 0 gives 1, -1 gives 0 and 65536 gives 65537. Two different numbers also show that
    // the setters do not write to each other's port.
    for (const int port : {0, -1, 65536, 70000, 1502}) {
        settings.setPort1(port);
        settings.setPort2(port + 1);
        EXPECT_EQ(settings.Port1(), port);
        EXPECT_EQ(settings.Port2(), port + 1);
    }
}

// The plug-ins take the time-out and the poll cycle as milliseconds and seconds, not as indexes.
TEST(ModbusTCPSettings, IndexTablesOfTheTimeOutAndThePollCycle)
{
    // An index outside the table, on either side, gives a fixed fallback and not the nearest
    // entry: 12, -1 and 99 all give 200 ms, although the last entry is 60000. The default index 6
    // of a new driver means 1000 ms.
    const std::pair<int, const char*> timeouts[] = {
        {0, "50"},     {1, "100"},    {2, "200"},  {3, "400"},  {4, "600"},
        {5, "800"},    {6, "1000"},   {7, "2000"}, {8, "5000"}, {9, "10000"},
        {10, "30000"}, {11, "60000"}, {12, "200"}, {-1, "200"}, {99, "200"}};
    for (const auto& [index, text] : timeouts)
        EXPECT_EQ(zm_modbus_detail::TimeoutText(index), text) << index;
    // The fallback here is 0.1 s, the same text as for index 0, which is also the default of a new
    // driver. The results are text because fractions of a second are handed on as written.
    const std::pair<int, const char*> polls[] = {{0, "0.1"}, {1, "0.25"}, {2, "0.5"}, {3, "1"},
                                                 {4, "2"},   {5, "5"},    {6, "0.1"}, {-3, "0.1"}};
    for (const auto& [index, text] : polls)
        EXPECT_EQ(zm_modbus_detail::PollCycleText(index), text) << index;
}

TEST(ModbusTCPSettings, HasNoPropertySheetRows)
{
    ZMDriverModbusTCPSettings settings;
    ptree tree = zm_test::fromXml("<options><group title=\"g\"/></options>");
    const std::string before = zm_test::body(tree);
    // Compares addresses, so the given tree itself must come back. The update with a value must
    // likewise leave the tree's text as it was.
    EXPECT_EQ(&settings.GetProperties(tree), &tree);
    settings.UpdateProperties(tree, QVariant(5));
    EXPECT_EQ(zm_test::body(tree), before);
}

// Each value the project stores for a Modbus TCP driver reaches the client plug-in, but for these.
TEST(ModbusTCPSettings, EveryStoredValueReachesThePlugInButTheNamedOnes)
{
    // Shorter than the RTU driver's list because this client does use the network values. Apart
    // from the external data, only the kind is held back, so a new stored value has to be handed
    // over or be named here with its reason.
    zm_settings_test::ExpectOnlyNamedRowsKeptFromPlugIn(
        ZMDriverModbusTCPSettings::Fields(),
        {
            {"use_extd", "the external sources are the runtime's own server, not the plug-in's"},
            {"b_ip", "the external sources are the runtime's own server, not the plug-in's"},
            {"cl_ip", "the external sources are the runtime's own server, not the plug-in's"},
            {"cl_p", "the external sources are the runtime's own server, not the plug-in's"},
            {"modbus_type", "the driver's kind, which the element's type already is"},
        });
}

} // namespace
