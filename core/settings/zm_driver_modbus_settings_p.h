#pragma once

// What the Modbus TCP and Modbus RTU driver settings have in common: the 31 stored values, their
// keys and their storage, and the configuration that the runtime hands to the Modbus plug-ins.
// Internal to the two settings classes; include only from their .cpp files and headers.
//
// Ownership: plain values held by the settings class that embeds them.
// Thread: the owner's thread; no lock.
// Errors: none. Load keeps a value that is missing or does not convert, and a port outside 1 to
// 65535.

#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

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

struct DriverValues
{
    explicit DriverValues(const DriverDefaults& defaults);

    int deviceId = 1;
    int numberOfRetries = 3;
    int modbusType = 0;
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

// A TCP port a client can connect to.
inline bool IsValidPort(int port)
{
    return port >= 1 && port <= 65535;
}

// Reads the 31 keys from the "property" children of node; the later of two equal keys wins.
void Load(DriverValues& values, const boost::property_tree::ptree& node);
// Appends the 31 keys in their fixed order.
void Save(const DriverValues& values, boost::property_tree::ptree& node);
// Every value but the Modbus type, as stored.
ZMModbusClientConfig ClientConfig(const DriverValues& values);

} // namespace zm_modbus_detail
