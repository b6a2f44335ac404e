// Modbus RTU driver settings: their own defaults in the shared stored order, the repairing
// serial-line getters and the plug-in's values, nodes written for a TCP driver, and the library.

#include "core/settings/zm_driver_modbus_rtu_settings.h"

#include "core/settings/zm_driver_modbus_tcp_settings.h"
#include "tests/core/settings/zm_plugin_rows_test_support.h"
#include "tests/core/settings/zm_processing_data_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using zm_test::propertiesNode;
using zm_test::ptree;
using zm_test::storedChildren;

TEST(ModbusRTUSettings, FreshObjectSavesTheSharedOrderWithItsOwnDefaults)
{
    // The TCP settings serve as the reference for the order, so a key added to one driver's
    // storage alone makes the comparison of the keys fail.
    ZMDriverModbusRTUSettings settings;
    ZMDriverModbusTCPSettings tcp;
    ptree node;
    settings.Save(node);
    ptree tcpNode;
    tcp.Save(tcpNode);
    // The same keys in the same order as the TCP driver's.
    const auto keys = [](const ptree& n) {
        // Each entry reads "key=value" and is cut at the first equals sign, so "device_id=1" gives
        // "device_id". The values have to go, because the two drivers differ in some of them.
        QStringList list;
        for (const QString& child : storedChildren(n))
            list << child.section(QLatin1Char('='), 0, 0);
        return list;
    };
    EXPECT_EQ(keys(node), keys(tcpNode));
    // Its own defaults where the flavours differ, the shared ones elsewhere.
    const QStringList stored = storedChildren(node);
    // The serial defaults are where the two drivers part: a fresh TCP object stores
    // parity_bit1=No, count_bit_frame2=0 and count_stop_bit1=0, while this one stores None, 8 and
    // 1. modbus_type is 1 here and 0 there.
    for (const char* expected :
         {"use_extd=false", "device_id=1", "com_port1=Not used", "com_port2=Not used",
          "speed1=9600", "parity_bit1=None", "parity_bit2=None", "count_bit_frame1=8",
          "count_bit_frame2=8", "count_stop_bit1=1", "count_stop_bit2=1", "modbus_type=1",
          "port1=502", "poll_cycle=0", "timeout=6", "network=true"})
        EXPECT_TRUE(stored.contains(QLatin1String(expected))) << expected;
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_modbus_rtu_clnt"));
    // The library name is worked out from this switch when it is asked for, so the change shows
    // without a Save or Load in between.
    settings.m_ExternalData.setUseExternalData(true);
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_r5_clnt"));
}

TEST(ModbusRTUSettings, SerialGettersRepairWhatTheyRead)
{
    // The rows sit on both sides of each limit: 5 and 9 data bits are kept while 4 and 10 become
    // 8, and 3 stop bits are kept while 0, 4 and 10 become 1. Only the exact text "No" turns into
    // "None"; "no" in lower case stays as it is.
    const struct
    {
        const char* key;
        const char* value;
        // The settings are passed as non-const because a getter writes the repaired value back
        // into the object. The numeric getters are turned into text so that one expected column
        // serves all rows.
        std::function<QString(ZMDriverModbusRTUSettings&)> get;
        const char* expected;
    } cases[] = {
        {"count_stop_bit1", "0", [](auto& s) { return QString::number(s.CountStopBit1()); }, "1"},
        {"count_stop_bit2", "3", [](auto& s) { return QString::number(s.CountStopBit2()); }, "3"},
        // Beyond what a line takes, the frame every device speaks: 8 data bits, 1 stop bit.
        {"count_stop_bit2", "4", [](auto& s) { return QString::number(s.CountStopBit2()); }, "1"},
        {"count_stop_bit1", "10", [](auto& s) { return QString::number(s.CountStopBit1()); }, "1"},
        {"count_bit_frame2", "9", [](auto& s) { return QString::number(s.CountBitFrame2()); }, "9"},
        {"count_bit_frame2", "4", [](auto& s) { return QString::number(s.CountBitFrame2()); }, "8"},
        {"count_bit_frame1", "10", [](auto& s) { return QString::number(s.CountBitFrame1()); },
         "8"},
        {"count_bit_frame1", "5", [](auto& s) { return QString::number(s.CountBitFrame1()); }, "5"},
        {"parity_bit1", "No", [](auto& s) { return s.ParityBit1(); }, "None"},
        {"parity_bit2", "No", [](auto& s) { return s.ParityBit2(); }, "None"},
        {"parity_bit1", "no", [](auto& s) { return s.ParityBit1(); }, "no"},
        {"parity_bit2", "Odd", [](auto& s) { return s.ParityBit2(); }, "Odd"},
    };
    for (const auto& c : cases) {
        ZMDriverModbusRTUSettings settings;
        settings.Load(propertiesNode({{c.key, c.value}}));
        EXPECT_EQ(c.get(settings), QString::fromLatin1(c.expected)) << c.key << "=" << c.value;
    }
}

TEST(ModbusRTUSettings, ARepairReachesTheFileOnlyThroughALaterSave)
{
    // The order of calls is the point here. The first Save runs before any getter and stores 0 and
    // "No" as loaded; the getters then repair the object, and only the second Save stores 1 and
    // "None". A getter called earlier would already change the first result.
    ZMDriverModbusRTUSettings settings;
    settings.Load(propertiesNode({{"count_stop_bit1", "0"}, {"parity_bit2", "No"}}));
    ptree before;
    settings.Save(before);
    EXPECT_TRUE(storedChildren(before).contains(QStringLiteral("count_stop_bit1=0")));
    EXPECT_TRUE(storedChildren(before).contains(QStringLiteral("parity_bit2=No")));

    EXPECT_EQ(settings.CountStopBit1(), 1);
    EXPECT_EQ(settings.ParityBit2(), QStringLiteral("None"));
    ptree after;
    settings.Save(after);
    EXPECT_TRUE(storedChildren(after).contains(QStringLiteral("count_stop_bit1=1")));
    EXPECT_TRUE(storedChildren(after).contains(QStringLiteral("parity_bit2=None")));
}

// A stored frame beyond what a line takes is kept in the file and reaches the plug-in as 8N1, as
// the getters give it; not as the nearest value a line takes.
TEST(ModbusRTUSettings, AFrameBeyondALineReachesThePlugInAsEightDataBitsAndOneStopBit)
{
    // The plug-in knows the values under other names than the project file, hence two key columns.
    // The last row is the counterpart: 2 stop bits are within the range and pass through
    // unchanged.
    const struct
    {
        const char* key;
        const char* stored;
        const char* handedKey;
        const char* handed;
    } cases[] = {
        {"count_bit_frame1", "10", "com_port1_bit_in_frame", "8"},
        {"count_bit_frame2", "2147483647", "com_port2_bit_in_frame", "8"},
        {"count_stop_bit1", "4", "com_port1_stop_bit", "1"},
        {"count_stop_bit2", "10", "com_port2_stop_bit", "1"},
        {"count_stop_bit2", "2", "com_port2_stop_bit", "2"},
    };
    for (const auto& c : cases) {
        ZMDriverModbusRTUSettings settings;
        settings.Load(propertiesNode({{c.key, c.stored}}));
        ptree parameters;
        settings.PluginParameters(parameters);
        // The parameters are attributes of the node itself, not property children. A missing
        // attribute makes get throw, so a value that is not handed over fails the test as well.
        EXPECT_EQ(parameters.get<std::string>(std::string("<xmlattr>.") + c.handedKey), c.handed)
            << c.key << "=" << c.stored;
        ptree saved;
        // Saved after PluginParameters on purpose: the plug-in gets the repaired value, yet the
        // object must still hold the stored one. A repair written back on the way, as the getters
        // do it, would fail here.
        settings.Save(saved);
        EXPECT_TRUE(storedChildren(saved).contains(
            QStringLiteral("%1=%2").arg(QLatin1String(c.key), QLatin1String(c.stored))))
            << c.key << "=" << c.stored;
    }
}

TEST(ModbusRTUSettings, ANodeOfATCPDriverLoadsAndMissingKeysKeepTheseDefaults)
{
    ZMDriverModbusTCPSettings tcp;
    // Chosen to be told apart from the defaults of both drivers, "Not used" and 502. 70000 is
    // beyond the port range and must still be taken over as it stands.
    tcp.setComPort1(QStringLiteral("/dev/ttyUSB0"));
    tcp.setPort1(70000);
    ptree node;
    tcp.Save(node);
    ZMDriverModbusRTUSettings fromTCP;
    fromTCP.Load(node);
    EXPECT_EQ(fromTCP.ComPort1(), QStringLiteral("/dev/ttyUSB0"));
    // The stored TCP kind 0 replaces this driver's default of 1, as Load does not look at which
    // driver wrote the node.
    EXPECT_EQ(fromTCP.ModbusType(), 0);
    EXPECT_EQ(fromTCP.Port1(), 70000);

    // Keys that the node lacks keep the RTU defaults, such as kind 1 and 8 data bits. A stored 0
    // is a value and not a missing key, so port2 becomes 0 and does not stay at 502.
    ZMDriverModbusRTUSettings partial;
    partial.Load(propertiesNode({{"device_id", "12"}, {"port2", "0"}}));
    EXPECT_EQ(partial.DeviceID(), 12);
    EXPECT_EQ(partial.ModbusType(), 1);
    EXPECT_EQ(partial.Port2(), 0);
    EXPECT_EQ(partial.CountBitFrame1(), 8);
}

// Each value the project stores for a Modbus RTU driver reaches the RTU client plug-in, but for
// these.
TEST(ModbusRTUSettings, EveryStoredValueReachesThePlugInButTheNamedOnes)
{
    const char* const network =
        "the TCP client's network value, stored by both flavours; the RTU client has no network";
    // Each entry pairs a stored key with the reason why the plug-in does not get it. A newly
    // stored value must either be handed to the plug-in or be entered here with its reason. The
    // entries that share the network reason are missing from the TCP driver's list, since its
    // client does receive them.
    zm_settings_test::ExpectOnlyNamedRowsKeptFromPlugIn(
        ZMDriverModbusRTUSettings::Fields(),
        {
            {"use_extd", "the external sources are the runtime's own server, not the plug-in's"},
            {"b_ip", "the external sources are the runtime's own server, not the plug-in's"},
            {"cl_ip", "the external sources are the runtime's own server, not the plug-in's"},
            {"cl_p", "the external sources are the runtime's own server, not the plug-in's"},
            {"modbus_type", "the driver's kind, which the element's type already is"},
            {"number_retries", network},
            {"ip_address1", network},
            {"port1", network},
            {"ip_address2", network},
            {"port2", network},
            {"ring_on", network},
            {"fast_on", network},
            {"auto_on", network},
            {"break_error", network},
            {"csc_on", network},
            {"idnt_off", network},
            {"rtu_over_tcp", network},
            {"adapter", network},
            {"network", network},
        });
}

} // namespace
