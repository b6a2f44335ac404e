#include "core/settings/zm_driver_modbus_settings_p.h"

#include "core/settings/zm_settings_field_table.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>

namespace zm_modbus_detail {
namespace {

constexpr char kNotUsed[] = "Not used";
constexpr char kDefaultSpeed[] = "9600";
constexpr char kLocalHost[] = "127.0.0.1";
constexpr int kModbusPort = 502;
constexpr char kOldNoParity[] = "No";
constexpr char kNoParity[] = "None";
constexpr int kDefaultDataBits = 8;
constexpr int kDefaultStopBits = 1;
// The serial-line values the editors offer: what a line takes, 0 standing for unset. A stored
// value outside is kept: the TCP plug-in does not use them, and every use of the RTU driver's goes
// through its repair (RepairedDataBits, RepairedStopBits) to the frame every device speaks, where
// a nearer end would run 10 data bits as 9.
constexpr zm_settings::Bounds kDataBits{0, 9};
constexpr zm_settings::Bounds kStopBits{0, 3};
constexpr zm_settings::Bounds kRepairedOnUse{std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()};
constexpr zm_settings::Bounds kByteOrders{0, 3};

using PluginText = std::string (*)(const std::string&);

// What the two driver kinds differ in: some defaults, and how their plug-ins are handed the
// values (the names of the serial lines' settings, which values at all, which repaired).
struct FlavourRules
{
    int modbusType;
    const char* parity;
    int countBitFrame;
    int countStopBit;
    // What Load takes of the data bits and the stop bits.
    zm_settings::Bounds dataBits;
    zm_settings::Bounds stopBits;
    // The plug-in names of line 1 and line 2's speed, parity, data bits and stop bits.
    const char* speed[2];
    const char* parityName[2];
    const char* bitInFrame[2];
    const char* stopBit[2];
    // Whether the network endpoints, the switches, the adapter and the retries are handed on.
    bool handsNetwork;
    // The serial-line values as the plug-in gets them (null: as stored).
    PluginText parityText;
    PluginText dataBitsText;
    PluginText stopBitsText;
};

int storedInt(const std::string& text)
{
    int value = 0;
    zm_ptree::ReadInt32(text, value);
    return value;
}

std::string repairedParityText(const std::string& stored)
{
    return zm_ptree::Text(RepairedParity(zm_ptree::FromText(stored)));
}

std::string repairedDataBitsText(const std::string& stored)
{
    return zm_ptree::NumberText(RepairedDataBits(storedInt(stored)));
}

std::string repairedStopBitsText(const std::string& stored)
{
    return zm_ptree::NumberText(RepairedStopBits(storedInt(stored)));
}

std::string timeoutText(const std::string& stored)
{
    return TimeoutText(storedInt(stored));
}

std::string pollCycleText(const std::string& stored)
{
    return PollCycleText(storedInt(stored));
}

template <class Flavour> const FlavourRules& rules()
{
    if constexpr (std::is_same_v<Flavour, TCPFlavour>) {
        static constexpr FlavourRules tcp{
            0,
            "No",
            0,
            0,
            kDataBits,
            kStopBits,
            {"com_port_speed1", "com_port_speed2"},
            {"com_port_parity1", "com_port_parity2"},
            {"com_port_bit_in_frame1", "com_port_bit_in_frame2"},
            {"com_port_stop_bit1", "com_port_stop_bit2"},
            true,
            nullptr,
            nullptr,
            nullptr,
        };
        return tcp;
    } else {
        static constexpr FlavourRules rtu{
            1,
            "None",
            8,
            1,
            kRepairedOnUse,
            kRepairedOnUse,
            {"com_port1_speed", "com_port2_speed"},
            {"com_port1_parity", "com_port2_parity"},
            {"com_port1_bit_in_frame", "com_port2_bit_in_frame"},
            {"com_port1_stop_bit", "com_port2_stop_bit"},
            false,
            &repairedParityText,
            &repairedDataBitsText,
            &repairedStopBitsText,
        };
        return rtu;
    }
}

// A port loads as stored: the plug-in refuses one it cannot connect to, naming it, and the
// export checks the ports it judges.
bool readPort(const std::string& text, int& port)
{
    return zm_ptree::ReadInt32(text, port);
}

std::string portText(const int& port)
{
    return zm_ptree::NumberText(port);
}

} // namespace

template <class Flavour>
const ZMSettingsFieldTable<DriverValues<Flavour>>& DriverValues<Flavour>::Fields()
{
    using V = DriverValues;
    using Field = ZMSettingsField<V>;
    using K = zm_settings::ControlKind;
    const FlavourRules& f = rules<Flavour>();
    // The names of the values only the TCP client takes, and of those only the RTU client takes.
    const auto network = [&f](const char* name) { return f.handsNetwork ? name : nullptr; };
    [[maybe_unused]] const auto serial = [&f](const char* name) {
        return f.handsNetwork ? nullptr : name;
    };
    static const ZMSettingsFieldTable<V> table{
        // The page takes any whole number of decimal digits and the file keeps it: the client
        // sends the unit identifier in one byte, so the plug-in refuses a wider one, naming it.
        Field::Int("device_id", &V::deviceId, 1)
            .Range(0, std::numeric_limits<int>::max())
            .Control(K::NumberLine, "leDeviceID", "lbDeviceID",
                     QT_TRANSLATE_NOOP("QObject", "Device ID:"))
            .PluginParameter("device_id"),
        Field::Text("com_port1", &V::comPort1, QString::fromLatin1(kNotUsed))
            .Control(K::Combo, "cbComPort1", "laComPort1",
                     QT_TRANSLATE_NOOP("QObject", "COM Port 1:"))
            .PluginParameter("com_port1"),
        Field::Text("com_port2", &V::comPort2, QString::fromLatin1(kNotUsed))
            .Control(K::Combo, "cbComPort2", "laComPort2",
                     QT_TRANSLATE_NOOP("QObject", "COM Port 2:"))
            .PluginParameter("com_port2"),
        Field::Text("speed1", &V::speed1, QString::fromLatin1(kDefaultSpeed))
            .Control(K::Combo, "cbSpeed1", "laSpeed1", QT_TRANSLATE_NOOP("QObject", "Speed"))
            .PluginParameter(f.speed[0]),
        Field::Text("speed2", &V::speed2, QString::fromLatin1(kDefaultSpeed))
            .Control(K::Combo, "cbSpeed2", "laSpeed2", QT_TRANSLATE_NOOP("QObject", "Speed"))
            .PluginParameter(f.speed[1]),
        Field::Text("parity_bit1", &V::parityBit1, QString::fromLatin1(f.parity))
            .Control(K::Combo, "cbParityBit1", "lbParityBit1",
                     QT_TRANSLATE_NOOP("QObject", "Parity"))
            .PluginParameter(f.parityName[0], f.parityText),
        Field::Text("parity_bit2", &V::parityBit2, QString::fromLatin1(f.parity))
            .Control(K::Combo, "cbParityBit2", "lbParityBit2",
                     QT_TRANSLATE_NOOP("QObject", "Parity"))
            .PluginParameter(f.parityName[1], f.parityText),
        // The TCP driver's up to the most a serial line takes, 0 (its default) and the others
        // below 5 standing for "unset"; the RTU driver's repaired where they are used.
        Field::Int("count_bit_frame1", &V::countBitFrame1, f.countBitFrame)
            .IndexKept(f.dataBits.lowest, f.dataBits.highest)
            .Control(K::Combo, "cbCountBitFrame1", "laCountBitFrame1",
                     QT_TRANSLATE_NOOP("QObject", "Count Bit"))
            .PluginParameter(f.bitInFrame[0], f.dataBitsText),
        Field::Int("count_bit_frame2", &V::countBitFrame2, f.countBitFrame)
            .IndexKept(f.dataBits.lowest, f.dataBits.highest)
            .Control(K::Combo, "cbCountBitFrame2", "laCountBitFrame2",
                     QT_TRANSLATE_NOOP("QObject", "Count Bit"))
            .PluginParameter(f.bitInFrame[1], f.dataBitsText),
        Field::Int("count_stop_bit1", &V::countStopBit1, f.countStopBit)
            .IndexKept(f.stopBits.lowest, f.stopBits.highest)
            .Control(K::Combo, "cbCountStopBit1", "laCountStopBit1",
                     QT_TRANSLATE_NOOP("QObject", "Count stop-bit"))
            .PluginParameter(f.stopBit[0], f.stopBitsText),
        Field::Int("count_stop_bit2", &V::countStopBit2, f.countStopBit)
            .IndexKept(f.stopBits.lowest, f.stopBits.highest)
            .Control(K::Combo, "cbCountStopBit2", "laCountStopBit2",
                     QT_TRANSLATE_NOOP("QObject", "Count stop-bit"))
            .PluginParameter(f.stopBit[1], f.stopBitsText),
        // The client repeats an unanswered request this many times; a count below 0 or past its
        // 1000 is kept as stored, and the plug-in refuses it at the start, naming it.
        Field::Int("number_retries", &V::numberOfRetries, 3)
            .Range(0, 1000)
            .PluginParameter(network("number_retries")),
        // 0 Modbus TCP, 1 Modbus RTU: which addresses the export checks; another is kept.
        Field::Int("modbus_type", &V::modbusType, f.modbusType).IndexKept(0, 1),
        // The four byte and word orders the editor offers; another is kept for the plug-in, which
        // refuses what it does not know, saying why.
        Field::Int("permutation_float", &V::permutationFloat, 0)
            .IndexKept(kByteOrders.lowest, kByteOrders.highest)
            .Control(K::IndexCombo, "cbPermutationOfFLOAT", "lbPermutationOfFLOAT",
                     QT_TRANSLATE_NOOP("QObject", "Permutation of FLOAT:"))
            .PluginParameter("permutation_of_float"),
        Field::Int("permutation", &V::permutation, 0)
            .IndexKept(kByteOrders.lowest, kByteOrders.highest)
            .Control(K::IndexCombo, "cbPermutation", "lbPermutation",
                     QT_TRANSLATE_NOOP("QObject", "Permutation:"))
            .PluginParameter("permutation"),
        Field::Text("ip_address1", &V::ipAddress1, QString::fromLatin1(kLocalHost))
            .Control(K::Line, "leIPAddress1", "lbIPAddress1",
                     QT_TRANSLATE_NOOP("QObject", "IP-address 1:"))
            .PluginParameter(network("IPAddress1")),
        Field::Custom("port1", &V::port1, kModbusPort, &readPort, &portText)
            .Range(0, std::numeric_limits<int>::max())
            .Control(K::NumberLine, "lePort1", "lbPort1", QT_TRANSLATE_NOOP("QObject", "Port 1:"))
            .PluginParameter(network("Port1")),
        Field::Text("ip_address2", &V::ipAddress2, QString::fromLatin1(kLocalHost))
            .Control(K::Line, "leIPAddress2", "lbIPAddress2",
                     QT_TRANSLATE_NOOP("QObject", "IP-address 2:"))
            .PluginParameter(network("IPAddress2")),
        Field::Custom("port2", &V::port2, kModbusPort, &readPort, &portText)
            .Range(0, std::numeric_limits<int>::max())
            .Control(K::NumberLine, "lePort2", "lbPort2", QT_TRANSLATE_NOOP("QObject", "Port 2:"))
            .PluginParameter(network("Port2")),
        Field::Bool("four_bytes_register", &V::fourBytesRegister, false)
            .PluginParameter("four_bytes_register"),
        Field::Bool("ring_on", &V::ringOn, false).PluginParameter(network("ring_on")),
        Field::Bool("fast_on", &V::fastOn, false).PluginParameter(network("fast_on")),
        Field::Bool("auto_on", &V::autoOn, false).PluginParameter(network("auto_on")),
        Field::Bool("break_error", &V::breakOnError, false).PluginParameter(network("break_error")),
        Field::Bool("csc_on", &V::cscOn, false).PluginParameter(network("csc_on")),
        Field::Bool("idnt_off", &V::idntOff, false).PluginParameter(network("idnt_off")),
        Field::Bool("rtu_over_tcp", &V::rtuOverTcp, false).PluginParameter(network("rtu_over_tcp")),
        // The number of a network adapter, kept for the plug-in.
        Field::Int("adapter", &V::adapter, 0).Range(0, 255).PluginParameter(network("adapter_on")),
        // Places in the lists of poll cycles and time-outs, kept as stored: one outside its list
        // reaches the plug-in as 0.1 s or 200 ms (PollCycleText, TimeoutText).
        Field::Int("poll_cycle", &V::pollCycle, 0)
            .IndexKept(0, kPollCycleChoices - 1)
            .Control(K::IndexCombo, "cbPollCycle", "lbPollCycle",
                     QT_TRANSLATE_NOOP("QObject", "Poll Cycle:"))
            .PluginParameter("poll_cycle", &pollCycleText),
        Field::Int("timeout", &V::timeOut, 6)
            .IndexKept(0, kTimeoutChoices - 1)
            .Control(K::IndexCombo, "cbTimeout", "lbTimeout",
                     QT_TRANSLATE_NOOP("QObject", "Timeout:"))
            .PluginParameter("timeout", &timeoutText),
        Field::Bool("network", &V::network, true).PluginParameter(network("use_network")),
    };
    return table;
}

template <class Flavour> DriverValues<Flavour>::DriverValues()
{
    Fields().SetDefaults(*this);
}

QString RepairedParity(const QString& parity)
{
    return parity == QLatin1String(kOldNoParity) ? QString::fromLatin1(kNoParity) : parity;
}

int RepairedDataBits(int bits)
{
    return bits < 5 || bits > 9 ? kDefaultDataBits : bits;
}

int RepairedStopBits(int bits)
{
    return bits < 1 || bits > 3 ? kDefaultStopBits : bits;
}

std::string TimeoutText(int index)
{
    static const char* const texts[] = {"50",   "100",  "200",  "400",   "600",   "800",
                                        "1000", "2000", "5000", "10000", "30000", "60000"};
    static_assert(std::size(texts) == kTimeoutChoices, "the stored range spans the list");
    if (index < 0 || index >= static_cast<int>(std::size(texts)))
        return "200";
    return texts[index];
}

std::string PollCycleText(int index)
{
    static const char* const texts[] = {"0.1", "0.25", "0.5", "1", "2", "5"};
    static_assert(std::size(texts) == kPollCycleChoices, "the stored range spans the list");
    if (index < 0 || index >= static_cast<int>(std::size(texts)))
        return "0.1";
    return texts[index];
}

long long AnswerAgeBoundMs(int pollCycle, int timeOut, int retries)
{
    // The texts are C numbers whatever the locale.
    const long long pollMs =
        std::llround(QString::fromStdString(PollCycleText(pollCycle)).toDouble() * 1000.0);
    const long long timeoutMs = QString::fromStdString(TimeoutText(timeOut)).toLongLong();
    return pollMs + (std::clamp(retries, 0, 1000) + 2LL) * timeoutMs;
}

template struct DriverValues<TCPFlavour>;
template struct DriverValues<RTUFlavour>;

} // namespace zm_modbus_detail
