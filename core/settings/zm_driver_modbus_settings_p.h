#pragma once

// What the Modbus TCP and Modbus RTU driver settings have in common: the 31 stored values, their
// keys and their storage, and which of them the runtime hands to the Modbus plug-ins under which
// name (one field table shape, with the defaults and plug-in names of each flavour). Internal to
// the two settings classes; include only from their .cpp files and headers, and their tests.
//
// Ownership: plain values held by the settings class that embeds them.
// Thread: the owner's thread; no lock.
// Errors: none. Load keeps a value that is missing or does not convert, and a port outside 1 to
// 65535.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>

#include <string>

namespace zm_modbus_detail {

// The flavours: tags naming the defaults in which the two driver kinds differ (Modbus type,
// parity, data and stop bits) and what their plug-ins are handed (zm_driver_modbus_settings_p.cpp).
struct TCPFlavour
{
};
struct RTUFlavour
{
};

// The values of one flavour. Both flavours store the same keys in the same order; only the
// defaults differ, so each has its own table built from one list of rows.
template <class Flavour> struct DriverValues
{
    // Every value its flavour's default.
    DriverValues();

    // The stored keys in their order, the defaults and the plug-in parameters: a port is read
    // only when it is 1 to 65535. Both flavours hand on everything but the Modbus type, the
    // time-out and the poll cycle as milliseconds and seconds; only the TCP client takes the
    // network endpoints, the switches, the adapter and the retries, and it numbers a serial
    // line's settings at the end ("com_port_speed1"), the RTU client after the port
    // ("com_port1_speed"), which gets the serial lines repaired (RepairedParity,
    // RepairedDataBits, RepairedStopBits).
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

// The serial-line repairs of the RTU driver: a parity "No" (an older name, exact case) becomes
// "None", data bits other than 5 to 9 become 8, stop bits other than 1 to 3 become 1.
QString RepairedParity(const QString& parity);
int RepairedDataBits(int bits);
int RepairedStopBits(int bits);

// The time-out index as milliseconds: 0 "50", 1 "100", 3 "400", 4 "600", 5 "800", 6 "1000",
// 7 "2000", 8 "5000", 9 "10000", 10 "30000", 11 "60000", anything else "200".
std::string TimeoutText(int index);
// The poll cycle index as seconds: 1 "0.25", 2 "0.5", 3 "1", 4 "2", 5 "5", anything else "0.1".
std::string PollCycleText(int index);

} // namespace zm_modbus_detail
