#include "core/settings/zm_driver_modbus_settings_p.h"

#include "core/settings/zm_settings_field_table.h"

namespace zm_modbus_detail {
namespace {

constexpr char kNotUsed[] = "Not used";
constexpr char kDefaultSpeed[] = "9600";
constexpr char kLocalHost[] = "127.0.0.1";
constexpr int kModbusPort = 502;

// A port is taken only when a client could connect to it; anything else keeps the present one.
bool readPort(const std::string& text, int& port)
{
    int value = 0;
    if (!zm_ptree::ReadInt32(text, value) || !IsValidPort(value))
        return false;
    port = value;
    return true;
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
    const DriverDefaults& d = Flavour::kDefaults;
    static const ZMSettingsFieldTable<V> table{
        Field::Int("device_id", &V::deviceId, 1),
        Field::Text("com_port1", &V::comPort1, QString::fromLatin1(kNotUsed)),
        Field::Text("com_port2", &V::comPort2, QString::fromLatin1(kNotUsed)),
        Field::Text("speed1", &V::speed1, QString::fromLatin1(kDefaultSpeed)),
        Field::Text("speed2", &V::speed2, QString::fromLatin1(kDefaultSpeed)),
        Field::Text("parity_bit1", &V::parityBit1, QString::fromLatin1(d.parity)),
        Field::Text("parity_bit2", &V::parityBit2, QString::fromLatin1(d.parity)),
        Field::Int("count_bit_frame1", &V::countBitFrame1, d.countBitFrame),
        Field::Int("count_bit_frame2", &V::countBitFrame2, d.countBitFrame),
        Field::Int("count_stop_bit1", &V::countStopBit1, d.countStopBit),
        Field::Int("count_stop_bit2", &V::countStopBit2, d.countStopBit),
        Field::Int("number_retries", &V::numberOfRetries, 3),
        Field::Int("modbus_type", &V::modbusType, d.modbusType),
        Field::Int("permutation_float", &V::permutationFloat, 0),
        Field::Int("permutation", &V::permutation, 0),
        Field::Text("ip_address1", &V::ipAddress1, QString::fromLatin1(kLocalHost)),
        Field::Custom("port1", &V::port1, kModbusPort, &readPort, &portText),
        Field::Text("ip_address2", &V::ipAddress2, QString::fromLatin1(kLocalHost)),
        Field::Custom("port2", &V::port2, kModbusPort, &readPort, &portText),
        Field::Bool("four_bytes_register", &V::fourBytesRegister, false),
        Field::Bool("ring_on", &V::ringOn, false),
        Field::Bool("fast_on", &V::fastOn, false),
        Field::Bool("auto_on", &V::autoOn, false),
        Field::Bool("break_error", &V::breakOnError, false),
        Field::Bool("csc_on", &V::cscOn, false),
        Field::Bool("idnt_off", &V::idntOff, false),
        Field::Bool("rtu_over_tcp", &V::rtuOverTcp, false),
        Field::Int("adapter", &V::adapter, 0),
        Field::Int("poll_cycle", &V::pollCycle, 0), // 100 ms
        Field::Int("timeout", &V::timeOut, 6),      // 1000 ms
        Field::Bool("network", &V::network, true),
    };
    return table;
}

template <class Flavour> DriverValues<Flavour>::DriverValues()
{
    Fields().SetDefaults(*this);
}

template <class Flavour> ZMModbusClientConfig ClientConfig(const DriverValues<Flavour>& v)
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

template struct DriverValues<TCPFlavour>;
template struct DriverValues<RTUFlavour>;
template ZMModbusClientConfig ClientConfig(const DriverValues<TCPFlavour>&);
template ZMModbusClientConfig ClientConfig(const DriverValues<RTUFlavour>&);

} // namespace zm_modbus_detail
