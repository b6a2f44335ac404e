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
    : public zm_modbus_detail::DriverSettings<zm_modbus_detail::TCPFlavour>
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

    // The values' accessors are those of zm_modbus_detail::DriverSettings.

    // The stored fields (the external-data part's, then the Modbus values) and their defaults.
    static const ZMSettingsFieldTable<ZMDriverModbusTCPSettings>& Fields();

    ZMExternalDataSettings m_ExternalData;

private:
    QString m_sLibrary;
};
