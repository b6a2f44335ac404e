#pragma once

// What a Modbus RTU driver keeps: the same values, keys and stored order as the Modbus TCP
// driver (ZMDriverModbusTCPSettings); for this driver the two serial ports are the lines the
// plug-in uses. Defaults differ: Modbus type 1, parity "None", 8 data bits, 1 stop bit; the
// plug-in library is "zm_modbus_rtu_clnt".
//
// The serial-line getters repair what they read: stop bits other than 1 to 3 become 1, data bits
// other than 5 to 9 become 8, and the parity "No" (an older name, exact case) becomes "None". The
// repair stays in the object and reaches the file only at the next Save, which writes the members
// as they are.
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

class ZMDriverModbusRTUSettings
    : public zm_modbus_detail::DriverSettings<zm_modbus_detail::RTUFlavour>
{
public:
    // Every value its default; the external-data part switched off.
    ZMDriverModbusRTUSettings();
    ~ZMDriverModbusRTUSettings();

    // The R5 client "zm_r5_clnt" while external data is on, else "zm_modbus_rtu_clnt".
    QString Library() const;
    // The plug-in family of that library.
    const ZMPluginFamily& PluginFamily() const;

    // True in every case.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // Puts what the runtime configures the RTU plug-in with as attributes of its "Parameters"
    // node: device id, time-out, poll cycle, both order codes, four-byte flag and both serial
    // lines, repaired as the getters repair them (the members stay as they are). The network
    // endpoints, the switches and the retries are not the RTU plug-in's.
    void PluginParameters(boost::property_tree::ptree& parameters) const;

    // The values' accessors are those of zm_modbus_detail::DriverSettings but these getters,
    // which repair the value first (see above), so are not const.
    QString ParityBit1();
    QString ParityBit2();
    int CountBitFrame1();
    int CountBitFrame2();
    int CountStopBit1();
    int CountStopBit2();

    // The stored fields (the external-data part's, then the Modbus values) and their defaults.
    static const ZMSettingsFieldTable<ZMDriverModbusRTUSettings>& Fields();

    ZMExternalDataSettings m_ExternalData;

private:
    QString m_sLibrary;
};
