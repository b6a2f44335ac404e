#pragma once

// What a Modbus TCP driver keeps: the device addressed, two network endpoints and two serial-port
// descriptions, time-out and poll cycle, retries, the byte and word orders of multi-register
// values, protocol switches that only the plug-in interprets, and the external-data part (whether
// the driver takes its values from another runtime station instead). The runtime loads program
// directory + "lib" + Library() + ".so".
//
// Stored as "property" children of the driver's element node: first the external-data part's
// keys, then the driver values' keys in the order of their field table
// (zm_driver_modbus_settings_p.cpp), which also says what the plug-in is handed. The library name
// is fixed and not stored.
//
// Values: Modbus type 0 TCP, 1 RTU; order codes 0 direct bytes and words, 1 direct bytes and
// reversed words, 2 both reversed, 3 reversed bytes and direct words; poll cycle an index into
// 100 ms, 250 ms, 500 ms, 1 s, 2 s, 5 s; time-out an index into 50, 100, 200, 400, 600, 800, 1000,
// 2000, 5000, 10000, 30000, 60000 ms; serial ports a port name or "Not used"; speeds baud rates as
// decimal text. Nothing but the TCP ports is range-checked: a port must be 1 to 65535, otherwise
// Load and the setter keep the present one.
//
// Ownership: a plain value held by the driver element for its whole life; the external-data part
// is a public member that the driver editor changes in place. The tree arguments belong to the
// caller.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime it is
// loaded before the worker thread starts, which then only reads it); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there.

#include "core/settings/zm_driver_modbus_settings_p.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "zm_common/plugins/zm_plugin_export.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMDriverModbusTCPSettings
{
public:
    // Every value its default; the external-data part switched off.
    ZMDriverModbusTCPSettings();
    ~ZMDriverModbusTCPSettings();

    // The R5 client "zm_r5_clnt" while external data is on, else "zm_modbus_clnt".
    QString Library() const;
    // The plug-in family of that library.
    const ZMPluginFamily& PluginFamily() const;

    // True in every case.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // Puts what the runtime configures the TCP plug-in with as attributes of its "Parameters"
    // node: every value but the Modbus type (see zm_driver_modbus_settings_p.h).
    void PluginParameters(boost::property_tree::ptree& parameters) const;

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
    int Port1() const { return m_Values.port1; }
    // A port outside 1 to 65535 is refused: the present one stays.
    void setPort1(int value);
    QString IPAddress2() const { return m_Values.ipAddress2; }
    void setIPAddress2(const QString& value) { m_Values.ipAddress2 = value; }
    int Port2() const { return m_Values.port2; }
    // A port outside 1 to 65535 is refused: the present one stays.
    void setPort2(int value);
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

    // The stored fields (the external-data part's, then the Modbus values) and their defaults.
    static const ZMSettingsFieldTable<ZMDriverModbusTCPSettings>& Fields();

    ZMExternalDataSettings m_ExternalData;

private:
    QString m_sLibrary;
    zm_modbus_detail::DriverValues<zm_modbus_detail::TCPFlavour> m_Values;
};
