#pragma once

// The records the Modbus RTU driver objects, the register store and the port threads share.

#include "zm_common/process/zm_trouble_hold.h"

#include <QDateTime>
#include <QMap>
#include <QModbusDataUnit>

#include <chrono>
#include <cstdint>
#include <string>

// One configured register as parsed from the configuration.
struct ZMDataRegister
{
    int address = 0;
    int registerType = QModbusDataUnit::Invalid;
    quint16 value = 0;
    QDateTime timestamp;
    int format = 0;    // 1 or 2 as configured, otherwise 0
    int direction = 0; // 1 or 2 as configured, otherwise 0
    int status = 0;
};

// The pace of the retries, in milliseconds.
struct ZMModbusRTUIntervals
{
    // How long a device that gave no (valid) answer waits before it is asked again.
    int deviceRetry = 2000;
    // Between attempts to open a port that does not open or was lost.
    int reopen = 2000;
    // How long a write the device refused waits before it is sent again, however often the host
    // asks meanwhile.
    int refusedWriteRetry = 10000;
    // How long a device, line or block in trouble must be good again before its end is told.
    int troubleHold = static_cast<int>(ZMTroubleHold::kHold.count());

    // What the register store made from now on takes (it is made with the first driver object).
    // Only tests change it (through the plug-in's entry point SetIntervals), so that they step
    // through the retries without waiting seconds.
    static ZMModbusRTUIntervals Current();
    static void SetCurrent(const ZMModbusRTUIntervals& intervals);
};

// The parsed configuration of one driver. An empty port name: that port is not used.
struct ZMConnectionParameters
{
    std::string comPort1;
    std::string comPort2;
    quint16 deviceId = 1;
    quint32 comPort1Speed = 9600;
    quint32 comPort2Speed = 9600;
    quint16 comPort1BitInFrame = 8;
    quint16 comPort2BitInFrame = 8;
    quint16 comPort1StopBit = 1;
    quint16 comPort2StopBit = 1;
    std::string comPort1Parity = "None";
    std::string comPort2Parity = "None";
    quint8 permutationOfFloat = 0;
    quint8 permutation = 0;
    int timeout = 0; // configured response time-out, ms
    QMap<int, ZMDataRegister> holdingRegisters;
    QMap<int, ZMDataRegister> inputRegisters;
    QMap<int, ZMDataRegister> coils;
    QMap<int, ZMDataRegister> discreteInputs;
};

// The line settings of one serial port.
struct ZMSerialConfig
{
    int portNumber = 0; // 1 or 2: the driver's port that named it first
    std::string name = "/dev/ttyUSB0";
    int baudRate = 9600;
    int dataBits = 8;
    int stopBits = 1;
    std::string parity = "None";
    int timeout = 50; // configured response time-out, ms; the thread never waits less than
                      // the longest frame of its port needs on the wire
};

// The last known state of one register on one port.
enum ZMRegisterStatus : int
{
    NotRead = 0,
    ReadFailed = 1,
    Read = 2
};

struct RegValue
{
    quint16 value = 0;
    QDateTime timestamp; // when value or status last changed
    int status = NotRead;
    // The number of the port's answer that delivered value: the two halves of a 32-bit value are
    // joined only when they carry the same.
    quint32 answer = 0;
    // When that answer's request went out and when the answer came in, on one clock for every
    // port: the device took the value in between.
    std::chrono::steady_clock::time_point asked{};
    std::chrono::steady_clock::time_point answered{};
};

// A register on a port: bits 48 to 63 the data unit's register type, 32 to 47 the device,
// 0 to 31 the address.
inline quint64 RegisterKey(int registerType, quint16 device, quint32 address)
{
    return (static_cast<quint64>(registerType & 0xFFFF) << 48) |
           (static_cast<quint64>(device) << 32) | address;
}

inline quint16 KeyDevice(quint64 key)
{
    return static_cast<quint16>((key >> 32) & 0xFFFF);
}

// A queued write. otherPort is the driver's other port, where the write goes when it cannot be
// delivered here; empty when there is none left to try. owner names the driver's two ports, under
// which the store follows the write until the device took it.
struct ZMWriteCommand
{
    QModbusDataUnit unit;
    quint16 deviceId = 0;
    quint64 key = 0;
    std::string otherPort;
    std::string owner;
};

// Where a write the host asked for stands.
enum class ZMWriteOutcome
{
    Taken,        // the device confirmed these values
    InFlight,     // queued or on the line
    NotDelivered, // no port could take it before it went out
    Refused,      // the device answered it with an exception; asked again after a while
    Unconfirmed   // it went out and got no answer: it may be taken; never sent again by itself
};
