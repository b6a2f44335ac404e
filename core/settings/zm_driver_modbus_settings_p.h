#pragma once

// What the Modbus TCP and Modbus RTU driver settings have in common: the 31 stored values, their
// keys and their storage (one field table shape, with the defaults of each flavour), and the
// configuration that the runtime hands to the Modbus plug-ins. Internal to the two settings
// classes; include only from their .cpp files and headers.
//
// Ownership: plain values held by the settings class that embeds them.
// Thread: the owner's thread; no lock.
// Errors: none. Load keeps a value that is missing or does not convert, and a port outside 1 to
// 65535.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>

// The values a Modbus plug-in is configured with when the runtime opens a driver. Filled by the
// driver settings' ClientConfig(); fields a driver kind does not hand on keep these defaults.
struct ZMModbusClientConfig
{
    int deviceId = 1;
    int numberOfRetries = 3;
    int permutationFloat = 0;
    int permutation = 0;
    bool fourBytesRegister = false;
    int adapter = 0;
    int pollCycle = 0;
    int timeOut = 6;
    bool network = true;
    QString comPort1;
    QString comPort2;
    QString speed1;
    QString speed2;
    QString parityBit1;
    QString parityBit2;
    int countBitFrame1 = 0;
    int countBitFrame2 = 0;
    int countStopBit1 = 0;
    int countStopBit2 = 0;
    QString ipAddress1;
    int port1 = 502;
    QString ipAddress2;
    int port2 = 502;
    bool ringOn = false;
    bool fastOn = false;
    bool autoOn = false;
    bool breakOnError = false;
    bool cscOn = false;
    bool idntOff = false;
    bool rtuOverTcp = false;
};

namespace zm_modbus_detail {

// The defaults in which the two driver kinds differ.
struct DriverDefaults
{
    int modbusType;
    const char* parity;
    int countBitFrame;
    int countStopBit;
};

// The flavours, naming their defaults.
struct TCPFlavour
{
    static constexpr DriverDefaults kDefaults{0, "No", 0, 0};
};
struct RTUFlavour
{
    static constexpr DriverDefaults kDefaults{1, "None", 8, 1};
};

// The values of one flavour. Both flavours store the same keys in the same order; only the
// defaults differ, so each has its own table built from one list of rows.
template <class Flavour> struct DriverValues
{
    // Every value its flavour's default.
    DriverValues();

    // Stored in this order: "device_id", "com_port1", "com_port2", "speed1", "speed2",
    // "parity_bit1", "parity_bit2", "count_bit_frame1", "count_bit_frame2", "count_stop_bit1",
    // "count_stop_bit2", "number_retries", "modbus_type", "permutation_float", "permutation",
    // "ip_address1", "port1", "ip_address2", "port2", "four_bytes_register", "ring_on",
    // "fast_on", "auto_on", "break_error", "csc_on", "idnt_off", "rtu_over_tcp", "adapter",
    // "poll_cycle", "timeout", "network". A port is read only when it is 1 to 65535.
    static const ZMSettingsFieldTable<DriverValues>& Fields();

    int deviceId;
    int numberOfRetries;
    int modbusType;
    int permutationFloat;
    int permutation;
    bool fourBytesRegister;
    int adapter;
    int pollCycle;
    int timeOut;
    bool network;
    QString comPort1;
    QString comPort2;
    QString speed1;
    QString speed2;
    QString parityBit1;
    QString parityBit2;
    int countBitFrame1;
    int countBitFrame2;
    int countStopBit1;
    int countStopBit2;
    QString ipAddress1;
    int port1;
    QString ipAddress2;
    int port2;
    bool ringOn;
    bool fastOn;
    bool autoOn;
    bool breakOnError;
    bool cscOn;
    bool idntOff;
    bool rtuOverTcp;
};

extern template struct DriverValues<TCPFlavour>;
extern template struct DriverValues<RTUFlavour>;

// A TCP port a client can connect to.
inline bool IsValidPort(int port)
{
    return port >= 1 && port <= 65535;
}

// Every value but the Modbus type, as stored.
template <class Flavour> ZMModbusClientConfig ClientConfig(const DriverValues<Flavour>& values);

extern template ZMModbusClientConfig ClientConfig(const DriverValues<TCPFlavour>&);
extern template ZMModbusClientConfig ClientConfig(const DriverValues<RTUFlavour>&);

} // namespace zm_modbus_detail
