#include "core/settings/zm_driver_modbus_settings_p.h"

#include "core/base/zm_core_property_tree.h"

using namespace zm_ptree;

namespace zm_modbus_detail {
namespace {

constexpr char kDeviceId[] = "device_id";
constexpr char kNumberRetries[] = "number_retries";
constexpr char kModbusType[] = "modbus_type";
constexpr char kPermutationFloat[] = "permutation_float";
constexpr char kPermutation[] = "permutation";
constexpr char kFourBytesRegister[] = "four_bytes_register";
constexpr char kAdapter[] = "adapter";
constexpr char kPollCycle[] = "poll_cycle";
constexpr char kTimeout[] = "timeout";
constexpr char kNetwork[] = "network";
constexpr char kComPort1[] = "com_port1";
constexpr char kComPort2[] = "com_port2";
constexpr char kSpeed1[] = "speed1";
constexpr char kSpeed2[] = "speed2";
constexpr char kParityBit1[] = "parity_bit1";
constexpr char kParityBit2[] = "parity_bit2";
constexpr char kCountBitFrame1[] = "count_bit_frame1";
constexpr char kCountBitFrame2[] = "count_bit_frame2";
constexpr char kCountStopBit1[] = "count_stop_bit1";
constexpr char kCountStopBit2[] = "count_stop_bit2";
constexpr char kIpAddress1[] = "ip_address1";
constexpr char kPort1[] = "port1";
constexpr char kIpAddress2[] = "ip_address2";
constexpr char kPort2[] = "port2";
constexpr char kRingOn[] = "ring_on";
constexpr char kFastOn[] = "fast_on";
constexpr char kAutoOn[] = "auto_on";
constexpr char kBreakError[] = "break_error";
constexpr char kCscOn[] = "csc_on";
constexpr char kIdntOff[] = "idnt_off";
constexpr char kRtuOverTcp[] = "rtu_over_tcp";

constexpr char kNotUsed[] = "Not used";
constexpr char kDefaultSpeed[] = "9600";
constexpr char kLocalHost[] = "127.0.0.1";

// A port is taken only when a client could connect to it; anything else keeps the present one.
void ReadPort(const ptree& property, int& port)
{
    int value = 0;
    if (ReadValue(property, value) && IsValidPort(value))
        port = value;
}

} // namespace

DriverValues::DriverValues(const DriverDefaults& defaults)
    : modbusType(defaults.modbusType), comPort1(QString::fromLatin1(kNotUsed)),
      comPort2(QString::fromLatin1(kNotUsed)), speed1(QString::fromLatin1(kDefaultSpeed)),
      speed2(QString::fromLatin1(kDefaultSpeed)), parityBit1(QString::fromLatin1(defaults.parity)),
      parityBit2(QString::fromLatin1(defaults.parity)), countBitFrame1(defaults.countBitFrame),
      countBitFrame2(defaults.countBitFrame), countStopBit1(defaults.countStopBit),
      countStopBit2(defaults.countStopBit), ipAddress1(QString::fromLatin1(kLocalHost)),
      ipAddress2(QString::fromLatin1(kLocalHost))
{
}

void Load(DriverValues& v, const ptree& node)
{
    const struct
    {
        const char* key;
        int* target;
    } ints[] = {{kDeviceId, &v.deviceId},
                {kNumberRetries, &v.numberOfRetries},
                {kModbusType, &v.modbusType},
                {kPermutationFloat, &v.permutationFloat},
                {kPermutation, &v.permutation},
                {kAdapter, &v.adapter},
                {kPollCycle, &v.pollCycle},
                {kTimeout, &v.timeOut},
                {kCountBitFrame1, &v.countBitFrame1},
                {kCountBitFrame2, &v.countBitFrame2},
                {kCountStopBit1, &v.countStopBit1},
                {kCountStopBit2, &v.countStopBit2}};
    const struct
    {
        const char* key;
        bool* target;
    } flags[] = {{kFourBytesRegister, &v.fourBytesRegister},
                 {kNetwork, &v.network},
                 {kRingOn, &v.ringOn},
                 {kFastOn, &v.fastOn},
                 {kAutoOn, &v.autoOn},
                 {kBreakError, &v.breakOnError},
                 {kCscOn, &v.cscOn},
                 {kIdntOff, &v.idntOff},
                 {kRtuOverTcp, &v.rtuOverTcp}};
    const struct
    {
        const char* key;
        QString* target;
    } texts[] = {{kComPort1, &v.comPort1},     {kComPort2, &v.comPort2},
                 {kSpeed1, &v.speed1},         {kSpeed2, &v.speed2},
                 {kParityBit1, &v.parityBit1}, {kParityBit2, &v.parityBit2},
                 {kIpAddress1, &v.ipAddress1}, {kIpAddress2, &v.ipAddress2}};

    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        if (name == kPort1)
            return ReadPort(property, v.port1);
        if (name == kPort2)
            return ReadPort(property, v.port2);
        for (const auto& i : ints) {
            if (name == i.key) {
                ReadValue(property, *i.target);
                return;
            }
        }
        for (const auto& f : flags) {
            if (name == f.key) {
                ReadValue(property, *f.target);
                return;
            }
        }
        for (const auto& t : texts) {
            if (name == t.key) {
                ReadValue(property, *t.target);
                return;
            }
        }
    });
}

void Save(const DriverValues& v, ptree& node)
{
    AppendProperty(node, kDeviceId, NumberText(v.deviceId));
    AppendProperty(node, kComPort1, Text(v.comPort1));
    AppendProperty(node, kComPort2, Text(v.comPort2));
    AppendProperty(node, kSpeed1, Text(v.speed1));
    AppendProperty(node, kSpeed2, Text(v.speed2));
    AppendProperty(node, kParityBit1, Text(v.parityBit1));
    AppendProperty(node, kParityBit2, Text(v.parityBit2));
    AppendProperty(node, kCountBitFrame1, NumberText(v.countBitFrame1));
    AppendProperty(node, kCountBitFrame2, NumberText(v.countBitFrame2));
    AppendProperty(node, kCountStopBit1, NumberText(v.countStopBit1));
    AppendProperty(node, kCountStopBit2, NumberText(v.countStopBit2));
    AppendProperty(node, kNumberRetries, NumberText(v.numberOfRetries));
    AppendProperty(node, kModbusType, NumberText(v.modbusType));
    AppendProperty(node, kPermutationFloat, NumberText(v.permutationFloat));
    AppendProperty(node, kPermutation, NumberText(v.permutation));
    AppendProperty(node, kIpAddress1, Text(v.ipAddress1));
    AppendProperty(node, kPort1, NumberText(v.port1));
    AppendProperty(node, kIpAddress2, Text(v.ipAddress2));
    AppendProperty(node, kPort2, NumberText(v.port2));
    AppendProperty(node, kFourBytesRegister, FlagText(v.fourBytesRegister));
    AppendProperty(node, kRingOn, FlagText(v.ringOn));
    AppendProperty(node, kFastOn, FlagText(v.fastOn));
    AppendProperty(node, kAutoOn, FlagText(v.autoOn));
    AppendProperty(node, kBreakError, FlagText(v.breakOnError));
    AppendProperty(node, kCscOn, FlagText(v.cscOn));
    AppendProperty(node, kIdntOff, FlagText(v.idntOff));
    AppendProperty(node, kRtuOverTcp, FlagText(v.rtuOverTcp));
    AppendProperty(node, kAdapter, NumberText(v.adapter));
    AppendProperty(node, kPollCycle, NumberText(v.pollCycle));
    AppendProperty(node, kTimeout, NumberText(v.timeOut));
    AppendProperty(node, kNetwork, FlagText(v.network));
}

ZMModbusClientConfig ClientConfig(const DriverValues& v)
{
    ZMModbusClientConfig c;
    c.deviceId = v.deviceId;
    // Without it a driver would give up after the plug-in's own count, whatever the user chose.
    c.numberOfRetries = v.numberOfRetries;
    c.permutationFloat = v.permutationFloat;
    c.permutation = v.permutation;
    c.fourBytesRegister = v.fourBytesRegister;
    c.adapter = v.adapter;
    c.pollCycle = v.pollCycle;
    c.timeOut = v.timeOut;
    c.network = v.network;
    c.comPort1 = v.comPort1;
    c.comPort2 = v.comPort2;
    c.speed1 = v.speed1;
    c.speed2 = v.speed2;
    c.parityBit1 = v.parityBit1;
    c.parityBit2 = v.parityBit2;
    c.countBitFrame1 = v.countBitFrame1;
    c.countBitFrame2 = v.countBitFrame2;
    c.countStopBit1 = v.countStopBit1;
    c.countStopBit2 = v.countStopBit2;
    c.ipAddress1 = v.ipAddress1;
    c.port1 = v.port1;
    c.ipAddress2 = v.ipAddress2;
    c.port2 = v.port2;
    c.ringOn = v.ringOn;
    c.fastOn = v.fastOn;
    c.autoOn = v.autoOn;
    c.breakOnError = v.breakOnError;
    c.cscOn = v.cscOn;
    c.idntOff = v.idntOff;
    c.rtuOverTcp = v.rtuOverTcp;
    return c;
}

} // namespace zm_modbus_detail
