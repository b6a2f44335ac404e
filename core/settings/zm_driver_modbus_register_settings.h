#pragma once

// The settings of the two kinds of children of a Modbus driver that carry values.
//
// ZMDriverModbusErrorSettings: a status variable of a driver, showing its Modbus master's failure
// flag (parameter 0) or error code (parameter 1); -1 means none chosen, other values are stored
// unchanged and ignored by the runtime. It keeps a message dictionary through which the runtime
// logs changes and a link field. Stored as "property" children "parameter" and
// "message_log_index", then one "link" child per link record. The direction is always 0 and not
// stored.
//
// ZMDriverModbusRegisterSettings: one Modbus data item: its table ("COILS", "DISCRETE INPUTS",
// "INPUT REGISTERS", "HOLDING REGISTERS"; any other text counts as holding registers in the
// runtime) and address, then what every driver tag keeps (ZMDriverTagSettings: direction,
// format and write mode, start write, default value, filter and dictionary with the filter copy,
// the value-processing part and the link field). Stored as the value-processing part's keys,
// then "register_type", "address", then the shared keys "direction", "format", "execute",
// "work_at_start", "default_value", "filter_index", "message_log_index", "filter_params",
// "filter_usage", then one "link" child per link record.
//
// Ownership: plain values held by their element for the element's whole life; GetLinks hands out
// a reference valid while the settings live. The tree arguments belong to the caller. The register
// settings are never destroyed through a ZMProcessingDataSettings or ZMDriverTagSettings pointer.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime they
// are loaded before the worker thread starts, which then only reads them); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there. The
// register's Save has no error path: a filter id that names no filter element is taken as no
// filter.

#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_driver_tag_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "core/settings/zm_settings_link_field.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

class ZMDriverModbusErrorSettings : public ZMSettingsLinkField
{
public:
    // Parameter -1, no dictionary, direction 0, no links, a fresh link GUID.
    ZMDriverModbusErrorSettings();

    // Which status the variable shows; the element kinds set it through this reference.
    int& Parameter() { return m_iParameter; }
    int Direction() const { return m_iDirection; }
    int MessageLogIndex() const { return m_iMessageLogIndex; }
    void setMessageLogIndex(int id) { m_iMessageLogIndex = id; }

    // True.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);
    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMDriverModbusErrorSettings>& Fields();

private:
    int m_iParameter;
    int m_iDirection = 0; // never set nor stored: a status variable is always read
    int m_iMessageLogIndex;
};

class ZMDriverModbusRegisterSettings final : public ZMDriverTagSettings
{
public:
    // The processing part's defaults; "HOLDING REGISTERS" at address 0, direction, format and
    // write mode 0, no start write, default value "0", no filter and no dictionary, no links.
    ZMDriverModbusRegisterSettings();

    QString RegisterType() const { return m_sRegisterType; }
    void setRegisterType(const QString& type) { m_sRegisterType = type; }
    int RegisterAddress() const { return m_iRegisterAddress; }
    void setRegisterAddress(int address) { m_iRegisterAddress = address; }

    // The processing part's keys, then the own keys and the links. True. Does not refresh the
    // filter copy: the stored one stands until the next Save.
    bool Load(const boost::property_tree::ptree& node);
    // Refreshes the filter copy and a blank default value first, in the object too
    // (ZMDriverTagSettings). The save flags are not used.
    void Save(boost::property_tree::ptree& node, SaveFlags flags = SaveFlags());
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);
    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMDriverModbusRegisterSettings>& Fields();

private:
    QString m_sRegisterType;
    int m_iRegisterAddress;
};
