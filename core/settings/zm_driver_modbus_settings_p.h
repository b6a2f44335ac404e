#pragma once

// What the Modbus TCP and Modbus RTU driver settings have in common: the stored values, their
// keys and their storage, and which of them the runtime hands to the Modbus plug-ins under which
// name (one field table shape, with the defaults and plug-in names of each flavour), and the
// accessors both settings classes take from DriverSettings. Internal to the two settings classes;
// include only from their .cpp files and headers, and their tests.
//
// Ownership: plain values held by the settings class that embeds them.
// Thread: the owner's thread; no lock.
// Errors: none. Load keeps the value a row had where the stored one is missing or does not
// convert; every number that converts loads as stored.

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

    // The stored keys in their order, the defaults and the plug-in parameters. Both flavours hand
    // on everything but the Modbus type, the time-out and the poll cycle as milliseconds and
    // seconds; only the TCP client takes the network endpoints, the switches, the adapter and the
    // retries, and it numbers a serial line's settings at the end ("com_port_speed1"), the RTU
    // client after the port ("com_port1_speed"), which gets the serial lines repaired
    // (RepairedParity, RepairedDataBits, RepairedStopBits).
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

// What the settings classes of both flavours offer over their values: one accessor pair per
// value. A flavour that reads a value otherwise (the RTU driver's repairing serial-line getters)
// hides the getter with its own. Accessors of new values are named GetX / SetX.
template <class Flavour> class DriverSettings
{
public:
    int DeviceID() const { return m_Values.deviceId; }
    void setDeviceID(int value) { m_Values.deviceId = value; }
    int NumberOfRetries() const { return m_Values.numberOfRetries; }
    void setNumberOfRetries(int value) { m_Values.numberOfRetries = value; }
    int ModbusType() const { return m_Values.modbusType; }
    void setModbusType(int value) { m_Values.modbusType = value; }
    int PermutationOfFLOAT() const { return m_Values.permutationFloat; }
    void setPermutationOfFLOAT(int value) { m_Values.permutationFloat = value; }
    int Permutation() const { return m_Values.permutation; }
    void setPermutation(int value) { m_Values.permutation = value; }
    bool FourBytesRegister() const { return m_Values.fourBytesRegister; }
    void setFourBytesRegister(bool value) { m_Values.fourBytesRegister = value; }
    int Adapter() const { return m_Values.adapter; }
    void setAdapter(int value) { m_Values.adapter = value; }
    int PollSycle() const { return m_Values.pollCycle; }
    void setPollSycle(int value) { m_Values.pollCycle = value; }
    int TimeOut() const { return m_Values.timeOut; }
    void setTimeOut(int value) { m_Values.timeOut = value; }
    bool Network() const { return m_Values.network; }
    void setNetwork(bool value) { m_Values.network = value; }
    QString ComPort1() const { return m_Values.comPort1; }
    void setComPort1(const QString& value) { m_Values.comPort1 = value; }
    QString ComPort2() const { return m_Values.comPort2; }
    void setComPort2(const QString& value) { m_Values.comPort2 = value; }
    QString Speed1() const { return m_Values.speed1; }
    void setSpeed1(const QString& value) { m_Values.speed1 = value; }
    QString Speed2() const { return m_Values.speed2; }
    void setSpeed2(const QString& value) { m_Values.speed2 = value; }
    QString ParityBit1() const { return m_Values.parityBit1; }
    void setParityBit1(const QString& value) { m_Values.parityBit1 = value; }
    QString ParityBit2() const { return m_Values.parityBit2; }
    void setParityBit2(const QString& value) { m_Values.parityBit2 = value; }
    int CountBitFrame1() const { return m_Values.countBitFrame1; }
    void setCountBitFrame1(int value) { m_Values.countBitFrame1 = value; }
    int CountBitFrame2() const { return m_Values.countBitFrame2; }
    void setCountBitFrame2(int value) { m_Values.countBitFrame2 = value; }
    int CountStopBit1() const { return m_Values.countStopBit1; }
    void setCountStopBit1(int value) { m_Values.countStopBit1 = value; }
    int CountStopBit2() const { return m_Values.countStopBit2; }
    void setCountStopBit2(int value) { m_Values.countStopBit2 = value; }
    QString IPAddress1() const { return m_Values.ipAddress1; }
    void setIPAddress1(const QString& value) { m_Values.ipAddress1 = value; }
    // A port as given, also one no client connects to: the plug-in refuses it, naming it.
    int Port1() const { return m_Values.port1; }
    void setPort1(int value) { m_Values.port1 = value; }
    QString IPAddress2() const { return m_Values.ipAddress2; }
    void setIPAddress2(const QString& value) { m_Values.ipAddress2 = value; }
    int Port2() const { return m_Values.port2; }
    void setPort2(int value) { m_Values.port2 = value; }
    bool RING_ON() const { return m_Values.ringOn; }
    void setRING_ON(bool value) { m_Values.ringOn = value; }
    bool FAST_ON() const { return m_Values.fastOn; }
    void setFAST_ON(bool value) { m_Values.fastOn = value; }
    bool AUTO_ON() const { return m_Values.autoOn; }
    void setAUTO_ON(bool value) { m_Values.autoOn = value; }
    bool BreakOnError() const { return m_Values.breakOnError; }
    void setBreakOnError(bool value) { m_Values.breakOnError = value; }
    bool CSC_ON() const { return m_Values.cscOn; }
    void setCSC_ON(bool value) { m_Values.cscOn = value; }
    bool IDNT_OFF() const { return m_Values.idntOff; }
    void setIDNT_OFF(bool value) { m_Values.idntOff = value; }
    bool RTU_OVER_TCP() const { return m_Values.rtuOverTcp; }
    void setRTU_OVER_TCP(bool value) { m_Values.rtuOverTcp = value; }

protected:
    DriverValues<Flavour> m_Values;
};

// The serial-line repairs of the RTU driver: a parity "No" (an older name, exact case) becomes
// "None", data bits other than 5 to 9 become 8, stop bits other than 1 to 3 become 1.
QString RepairedParity(const QString& parity);
int RepairedDataBits(int bits);
int RepairedStopBits(int bits);

// The time-out index as milliseconds: 0 "50", 1 "100", 3 "400", 4 "600", 5 "800", 6 "1000",
// 7 "2000", 8 "5000", 9 "10000", 10 "30000", 11 "60000", anything else "200". A stored index
// outside the list is kept as stored.
inline constexpr int kTimeoutChoices = 12;
std::string TimeoutText(int index);
// The poll cycle index as seconds: 1 "0.25", 2 "0.5", 3 "1", 4 "2", 5 "5", anything else "0.1";
// a stored index outside the list is kept as the time-out's is.
inline constexpr int kPollCycleChoices = 6;
std::string PollCycleText(int index);
// How old an answer of the device may be and its value still current, in ms, for the stored
// poll cycle and time-out places and the number of retries: the poll cycle, then every try of one
// request and the quiet after the last (retries + 2 time-outs), which is the longest a register's
// next answer waits when a request before it goes unanswered.
long long AnswerAgeBoundMs(int pollCycle, int timeOut, int retries);

} // namespace zm_modbus_detail
