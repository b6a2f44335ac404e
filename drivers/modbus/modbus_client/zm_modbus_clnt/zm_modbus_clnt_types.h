#pragma once

// The records the Modbus TCP master's object and its two connection threads share.

#include "zm_common/process/zm_trouble_hold.h"

#include <QDateTime>
#include <QModbusDataUnit>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>

// The pace of a connection's retries, in milliseconds.
struct ZMModbusClntIntervals
{
    // Between failed connection attempts, and the longest time without a valid answer.
    int reconnect = 10000;
    // How long a block or a write the device refused rests before it is asked again.
    int refusedRetry = 10000;
    // How long a connection or block in trouble must be good again before its end is told.
    int troubleHold = static_cast<int>(ZMTroubleHold::kHold.count());

    // What the driver objects made from now on take. Only tests change it (through the plug-in's
    // entry point SetIntervals), so that they step through the retries without waiting seconds.
    static ZMModbusClntIntervals Current();
    static void SetCurrent(const ZMModbusClntIntervals& intervals);
};

// The parsed configuration; read only once the threads run.
struct ZMConnectionParameters
{
    QString ipAddress1;
    QString ipAddress2;
    quint16 port1 = 0;
    quint16 port2 = 0;
    quint16 deviceId = 1;
    quint16 timeout = 1000;   // response time-out of the Modbus client, ms
    quint16 pollCycle = 1000; // timer interval, ms
    quint8 permutationOfFloat = 0;
    quint8 permutation = 0;
    int numberOfRetries = -1; // -1: the Modbus client's own default
    quint16 maxRequestLength = 125;
    quint16 maxSkipEmpty = 3;
    ZMModbusClntIntervals intervals = ZMModbusClntIntervals::Current();

    const QString& ipAddress(int threadIndex) const
    {
        return threadIndex == 0 ? ipAddress1 : ipAddress2;
    }
    quint16 port(int threadIndex) const { return threadIndex == 0 ? port1 : port2; }
};

// When an answer's request went out and when the answer came in, on one clock for both
// connections: the device took the values in between. An answer whose request went out after
// another answer came in holds values at least as new as that one's.
struct ZMAnswerTimes
{
    std::chrono::steady_clock::time_point asked;
    std::chrono::steady_clock::time_point answered;
};

enum ZMRegisterQuality : std::int32_t
{
    NoValue = 0,    // nothing delivered yet
    Unreliable = 1, // its connection was lost since the last delivery
    Reliable = 2    // delivered by a live connection
};

struct ZMDataRegister
{
    int address = 0;
    int registerType = QModbusDataUnit::Invalid;
    quint16 value = 0;
    QDateTime timestamp;
    int format = 0;    // 0 16-bit, 1 32-bit integer, 2 float
    int direction = 0; // 0 read, 1 written only (never polled: zmmodbus::IsPolled), 2 both
    ZMRegisterQuality status = NoValue;
    // The number of the connection's answer that delivered value: the two halves of a 32-bit
    // value are joined only when they carry the same.
    quint32 answer = 0;
    ZMAnswerTimes times; // of that answer
};

// One connection's copy of one Modbus table, by address.
using ZMRegisterTable = std::map<quint16, ZMDataRegister>;
