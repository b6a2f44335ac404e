// The numbers the tables of the drivers, tags and variables read from a project file: a number
// the station cannot bear (a period of 0, a unit id or a register address past what the protocol
// carries, a count of retries past a thousand) loads as the nearer bound it bears, with one
// warning naming the element, the key, the stored value and the one used, and is saved as the
// value used; an index into a fixed list (a time-out, a data type, a direction) that the list does
// not hold loads as the list's safe entry with the same warning, never as whatever entry is at
// its end; every other number (an id, an amplitude, a phase, a format, a word for a library, a
// value whose every use repairs it) loads and saves as stored without a word.

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_database_settings.h"
#include "core/settings/zm_driver_modbus_register_settings.h"
#include "core/settings/zm_driver_modbus_rtu_settings.h"
#include "core/settings/zm_driver_modbus_tcp_settings.h"
#include "core/settings/zm_driver_rw_tag_settings.h"
#include "core/settings/zm_filter_settings.h"
#include "core/settings/zm_generator_settings.h"
#include "core/settings/zm_program_fbd_variable_settings.h"
#include "core/settings/zm_program_st_variable_settings.h"
#include "core/settings/zm_screen_variable_settings.h"
#include "core/settings/zm_system_variable_settings.h"
#include "core/settings/zm_variable_settings.h"
#include "tests/core/zm_workstation_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ptree = boost::property_tree::ptree;
using StoredRangesTest = zm_test::WorkstationTest;

// The element's node as the project file holds it: the header before the element's own
// properties, then the one stored value.
ptree storedNode(const char* key, const char* value)
{
    ptree node;
    zm_ptree::AppendProperty(node, "id", "700");
    zm_ptree::AppendProperty(node, "elementname", "Probe", std::string());
    zm_ptree::AppendProperty(node, key, value);
    return node;
}

std::string valueOf(const ptree& node, const char* key)
{
    for (const auto& child : node) {
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue);
        if (child.first == zm_ptree::kProperty && name && *name == key && value)
            return std::string(*value);
    }
    return "(not saved)";
}

// The value of key as S saves it again after loading node.
template <class S> std::string savedAgain(const ptree& node, const char* key)
{
    S settings;
    settings.Load(node);
    ptree again;
    settings.Save(again);
    return valueOf(again, key);
}

using Reload = std::string (*)(const ptree&, const char*);

TEST_F(StoredRangesTest, ANumberPastWhatTheStationBearsOrAnUnknownEntryLoadsAsTheSafeOne)
{
    const struct
    {
        Reload reload;
        const char* key;
        const char* stored;
        const char* used; // as saved again
    } cases[] = {
        // The Modbus drivers, both kinds, with their external-data part.
        // The tags, with their processing part: an unknown direction is an input.
        {&savedAgain<ZMDriverRWTagSettings>, "direction", "3", "0"},
        // Variables of the project, of screens and of programs: an unknown data type is a new
        // variable's (USINT).
        {&savedAgain<ZMVariableSettings>, "dimension", "14", "3"},
        {&savedAgain<ZMVariableSettings>, "dimension", "-1", "3"},
        {&savedAgain<ZMScreenVariableSettings>, "dimension", "99", "3"},
        {&savedAgain<ZMProgramFBDVariableSettings>, "dimension", "2147483647", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        m_lMessages.clear();
        EXPECT_EQ(c.reload(storedNode(c.key, c.stored), c.key), c.used);
        ASSERT_EQ(m_lMessages.size(), 1);
        EXPECT_EQ(m_lMessages.first().first, ZMCoreMessageKind::Warning);
        const QString& warning = m_lMessages.first().second;
        for (const QString& named :
             {QStringLiteral("\"Probe\" (id 700)"), QStringLiteral("\"%1\"").arg(c.key),
              QStringLiteral("holds %1,").arg(c.stored), QStringLiteral("%1 is used").arg(c.used)})
            EXPECT_TRUE(warning.contains(named))
                << warning.toStdString() << " lacks " << named.toStdString();
    }
}

// A text the row's type cannot hold (a number past the type's own ends, a negative number for an
// unsigned row, NaN, a word, nothing), as a full disk, a bad copy or a hand edit leaves it, loads
// as the value the row had, its default, but never without a word: one warning names the
// element, the key, the stored text and the value used. A text of megabytes is quoted by its
// beginning only.
TEST_F(StoredRangesTest, AStoredTextTheRowsTypeCannotHoldIsToldWithTheValueUsed)
{
    const std::string huge(10 * 1024 * 1024, 'A');
    const QString hugeShown = QString(64, QLatin1Char('A')) + QStringLiteral("...");
    const struct
    {
        Reload reload;
        const char* key;
        std::string stored;
        const char* used; // as saved again
        QString shown;    // the stored text as the warning quotes it
    } cases[] = {
        {&savedAgain<ZMDriverModbusTCPSettings>, "timeout", "99999999999", "6", {}},
        {&savedAgain<ZMDriverModbusTCPSettings>, "cl_p", "-1", "9090", {}},
        {&savedAgain<ZMDriverModbusTCPSettings>, "cl_p", "-99999999999", "9090", {}},
        {&savedAgain<ZMDriverModbusTCPSettings>, "device_id", "NaN", "1", {}},
        {&savedAgain<ZMDriverModbusTCPSettings>, "device_id", "twelve", "1", {}},
        {&savedAgain<ZMDriverModbusTCPSettings>, "device_id", "", "1", {}},
        {&savedAgain<ZMDriverModbusTCPSettings>, "device_id", huge, "1", hugeShown},
        {&savedAgain<ZMGeneratorSettings>, "amplitude", "NaN", "10", {}},
        {&savedAgain<ZMGeneratorSettings>, "amplitude", "inf", "10", {}},
        {&savedAgain<ZMDriverModbusTCPSettings>, "ring_on", "maybe", "false", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored.substr(0, 20));
        m_lMessages.clear();
        EXPECT_EQ(c.reload(storedNode(c.key, c.stored.c_str()), c.key), c.used);
        ASSERT_EQ(m_lMessages.size(), 1);
        EXPECT_EQ(m_lMessages.first().first, ZMCoreMessageKind::Warning);
        const QString& warning = m_lMessages.first().second;
        const QString shown = c.shown.isNull() ? QString::fromStdString(c.stored) : c.shown;
        for (const QString& named :
             {QStringLiteral("\"Probe\" (id 700)"), QStringLiteral("\"%1\"").arg(c.key),
              QStringLiteral("holds \"%1\", which cannot be read").arg(shown),
              QStringLiteral("%1 is used").arg(c.used)})
            EXPECT_TRUE(warning.contains(named))
                << warning.left(400).toStdString() << " lacks " << named.toStdString();
    }
}

TEST_F(StoredRangesTest, AStoredNumberAtOrWithinItsEndsLoadsUnchangedWithoutAWord)
{
    const struct
    {
        Reload reload;
        const char* key;
        const char* stored;
    } cases[] = {
        {&savedAgain<ZMDriverModbusTCPSettings>, "timeout", "11"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "device_id", "0"},
        // A device address and ports past what a frame holds: the plug-in refuses them, naming
        // them, and the file keeps what the page stored.
        {&savedAgain<ZMDriverModbusTCPSettings>, "device_id", "300"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "port1", "70000"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "port2", "0"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "cl_p", "65535"},
        // A retry count and a station's port past what the plug-ins take: they refuse them at
        // the start, naming them.
        {&savedAgain<ZMDriverModbusTCPSettings>, "number_retries", "-3"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "number_retries", "5000"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "cl_p", "70000"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "cl_p", "4294967295"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "count_bit_frame2", "0"},
        {&savedAgain<ZMDriverRWTagSettings>, "w0", "-2147483648"},
        {&savedAgain<ZMDriverRWTagSettings>, "w3", "2147483647"},
        {&savedAgain<ZMDriverRWTagSettings>, "hl", "-1.0000000000000001e-05"},
        {&savedAgain<ZMSQLDatabaseSettings>, "hyst", "-2.5"},
        {&savedAgain<ZMDriverModbusRegisterSettings>, "borders_message_log", "4000000000"},
        {&savedAgain<ZMGeneratorSettings>, "phase", "360"},
        {&savedAgain<ZMGeneratorSettings>, "period_ms", "10000000"},
        {&savedAgain<ZMVariableSettings>, "dimension", "13"},
        {&savedAgain<ZMSystemVariableSettings>, "parameter", "-1"},
        // Past the editors' ranges, but meaning what they say: an adapter's number for the
        // plug-in, ids of elements (none found: none used), an amplitude the plug-in takes.
        {&savedAgain<ZMDriverModbusRTUSettings>, "adapter", "256"},
        {&savedAgain<ZMDriverModbusRegisterSettings>, "borders_message_log", "-2"},
        {&savedAgain<ZMSQLDatabaseSettings>, "message_log_index", "-5"},
        {&savedAgain<ZMSystemMessageVariableSettings>, "filter_index", "-9"},
        {&savedAgain<ZMGeneratorSettings>, "amplitude", "70000"},
        // A generator's period longer than its editor offers, which the plug-in runs as it is,
        // and one of 0 or less (2500 Hz typed is 0 ms), which it refuses at the start, saying why.
        {&savedAgain<ZMGeneratorSettings>, "period_ms", "10000001"},
        {&savedAgain<ZMGeneratorSettings>, "period_ms", "2147483647"},
        {&savedAgain<ZMGeneratorSettings>, "period_ms", "0"},
        {&savedAgain<ZMGeneratorSettings>, "period_ms", "-1"},
        {&savedAgain<ZMGeneratorSettings>, "amplitude", "1000000"},
        // A Modbus driver's time-out and poll cycle outside their lists, which reach the plug-in
        // as 200 ms and 0.1 s, and its byte orders, which the plug-in refuses, saying why, past
        // its own (4 is one for integers).
        {&savedAgain<ZMDriverModbusTCPSettings>, "timeout", "12"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "timeout", "-1"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "poll_cycle", "99"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "poll_cycle", "-1"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "permutation", "4"},
        // A tag's execution outside its list: the station writes at every cycle, as for any code
        // but 0.
        {&savedAgain<ZMDriverRWTagSettings>, "execute", "2"},
        {&savedAgain<ZMDriverModbusRegisterSettings>, "execute", "-1"},
        // A register's address past 16 bits, which the plug-in refuses, naming it, where an end
        // of the range would poll another register.
        {&savedAgain<ZMDriverModbusRegisterSettings>, "address", "65536"},
        {&savedAgain<ZMDriverModbusRegisterSettings>, "address", "-1"},
        // The serial values of a TCP driver, which its plug-in does not use, and a driver's
        // Modbus type, which selects only which of its addresses the export checks.
        {&savedAgain<ZMDriverModbusTCPSettings>, "count_bit_frame1", "10"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "count_stop_bit2", "4"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "count_stop_bit1", "-1"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "modbus_type", "2"},
        {&savedAgain<ZMDriverModbusTCPSettings>, "modbus_type", "-1"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "permutation_float", "-2"},
        // A generator's phase and amplitude past what the plug-in takes: it refuses them when
        // the run starts, saying why; a format past the list's is an analog value (LREAL) for
        // the tag and the generator alike; a system message variable's filter usage, which
        // nothing reads.
        {&savedAgain<ZMGeneratorSettings>, "phase", "361"},
        {&savedAgain<ZMGeneratorSettings>, "phase", "-370"},
        {&savedAgain<ZMGeneratorSettings>, "amplitude", "-0.5"},
        {&savedAgain<ZMGeneratorSettings>, "amplitude", "3.4028234663852886e+38"},
        {&savedAgain<ZMGeneratorSettings>, "format", "7"},
        {&savedAgain<ZMDriverRWTagSettings>, "format", "-1"},
        {&savedAgain<ZMDriverRWTagSettings>, "format", "7"},
        {&savedAgain<ZMSystemMessageVariableSettings>, "filter_usage", "2"},
        {&savedAgain<ZMSystemMessageVariableSettings>, "filter_usage", "-1"},
        // A filter's usage past its two, which works in the message log only, as 1 does (every
        // tag copies it at its save); a variable's direction past its three, of the project and
        // of programs, which neither exchange nor panel takes, as an input/output.
        {&savedAgain<ZMFilterSettings>, "filter_usage", "5"},
        {&savedAgain<ZMFilterSettings>, "filter_usage", "-1"},
        {&savedAgain<ZMVariableSettings>, "direction", "3"},
        {&savedAgain<ZMVariableSettings>, "direction", "-2147483648"},
        {&savedAgain<ZMProgramFBDVariableSettings>, "direction", "3"},
        {&savedAgain<ZMProgramFBDVariableSettings>, "direction", "2147483647"},
        {&savedAgain<ZMProgramSTVariableSettings>, "direction", "-1"},
        {&savedAgain<ZMProgramSTVariableSettings>, "direction", "7"},
        // Kept as stored where their uses repair them: the RTU driver's serial frame runs as 8N1
        // outside what a line takes, a system variable whose index names no parameter and a
        // Modbus status variable whose parameter names neither state deliver no value.
        {&savedAgain<ZMDriverModbusRTUSettings>, "count_bit_frame1", "10"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "count_bit_frame2", "-3"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "count_stop_bit1", "4"},
        {&savedAgain<ZMDriverModbusRTUSettings>, "count_stop_bit2", "10"},
        {&savedAgain<ZMSystemVariableSettings>, "parameter", "7"},
        {&savedAgain<ZMSystemVariableSettings>, "parameter", "9"},
        {&savedAgain<ZMSystemVariableSettings>, "parameter", "2147483647"},
        {&savedAgain<ZMDriverModbusErrorSettings>, "parameter", "5"},
        {&savedAgain<ZMDriverModbusErrorSettings>, "parameter", "2"},
        {&savedAgain<ZMDriverModbusErrorSettings>, "parameter", "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        m_lMessages.clear();
        EXPECT_EQ(c.reload(storedNode(c.key, c.stored), c.key), c.stored);
        EXPECT_TRUE(m_lMessages.isEmpty()) << m_lMessages.first().second.toStdString();
    }
}

// The Modbus plug-ins take the time-out and the poll cycle as texts of their lists: an index the
// list does not hold is kept as stored and reaches them as 200 ms and 0.1 s, without a word.
TEST_F(StoredRangesTest, AnUnknownTimeOutOrPollCycleIndexReachesThePlugInAsItsFallback)
{
    const struct
    {
        const char* key;
        const char* stored;
        const char* handed;
    } cases[] = {
        {"timeout", "12", "200"},
        {"timeout", "-7", "200"},
        {"poll_cycle", "6", "0.1"},
        {"poll_cycle", "-1", "0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        m_lMessages.clear();
        ZMDriverModbusTCPSettings settings;
        settings.Load(storedNode(c.key, c.stored));
        ptree parameters;
        settings.PluginParameters(parameters);
        EXPECT_EQ(parameters.get<std::string>(std::string("<xmlattr>.") + c.key), c.handed);
        EXPECT_TRUE(m_lMessages.isEmpty()) << m_lMessages.first().second.toStdString();
    }
}

} // namespace
