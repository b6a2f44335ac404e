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
// runtime), address, direction (0 input, 1 output, 2 both), format (0 discrete 16-bit, 1 discrete
// 32-bit, 2 analog), write mode (0 on change, 1 always), start write, default value, the filter
// and message dictionary it uses (with a copy of the filter's converter text and usage, so the
// runtime needs no filter element), the value-processing part it derives from and a link field.
// Stored as the value-processing part's keys, then "register_type", "address", "direction",
// "format", "execute", "work_at_start", "default_value", "filter_index", "message_log_index",
// "filter_params", "filter_usage", then one "link" child per link record. Filter and dictionary
// ids are element ids (32-bit signed), -1 for none, compared with 64-bit ids after sign extension.
//
// Ownership: plain values held by their element for the element's whole life; GetLinks hands out
// a reference valid while the settings live. The tree arguments belong to the caller. The register
// settings are never destroyed through a ZMProcessingDataSettings pointer.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime they
// are loaded before the worker thread starts, which then only reads them); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there. The
// register's Save has no error path: a filter id that names no filter element is taken as no
// filter.

#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_processing_data_settings.h"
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

class ZMDriverModbusRegisterSettings final : public ZMProcessingDataSettings,
                                             public ZMSettingsLinkField
{
public:
    // The processing part's defaults; "HOLDING REGISTERS" at address 0, direction, format and
    // write mode 0, no start write, default value "0", no filter and no dictionary, no links.
    ZMDriverModbusRegisterSettings();

    int Direction() const override { return m_iDirection; }
    int Format() const override { return m_iFormat; }
    int Execute() const override { return m_iExecute; }
    ZMLinkBase& GetLinks() override { return ZMSettingsLinkField::GetLinks(); }
    const ZMLinkBase& GetLinks() const { return ZMSettingsLinkField::GetLinks(); }

    QString RegisterType() const { return m_sRegisterType; }
    void setRegisterType(const QString& type) { m_sRegisterType = type; }
    int RegisterAddress() const { return m_iRegisterAddress; }
    void setRegisterAddress(int address) { m_iRegisterAddress = address; }
    void setDirection(int direction) { m_iDirection = direction; }
    void setFormat(int format) { m_iFormat = format; }
    void setExecute(int mode) { m_iExecute = mode; }
    // For an output: the runtime writes the default value to the device when the project starts.
    bool WorkAtStart() const { return m_bWorkAtStart; }
    void setWorkAtStart(bool work) { m_bWorkAtStart = work; }
    // Number text; the runtime takes text that is no number as 0.
    QString DefaultValue() const { return m_sDefaultValue; }
    void setDefaultValue(const QString& value) { m_sDefaultValue = value; }
    int FilterIndex() const { return m_iFilterIndex; }
    void setFilterIndex(int id) { m_iFilterIndex = id; }
    int MessageLogIndex() const { return m_iMessageLogIndex; }
    void setMessageLogIndex(int id) { m_iMessageLogIndex = id; }
    // The copy of the filter's converter text and usage; refreshed by every Save.
    const QString& FilterParams() const { return m_sFilterParams; }
    void setFilterParams(const QString& params) { m_sFilterParams = params; }
    int FilterUsage() const { return m_iFilterUsage; }
    void setFilterUsage(int usage) { m_iFilterUsage = usage; }

    // The processing part's keys, then the own keys and the links. True. Does not refresh the
    // filter copy: the stored one stands until the next Save.
    bool Load(const boost::property_tree::ptree& node);
    // Refreshes the filter copy first: from the filter element registered under the filter id
    // (ZMCoreIDContainer), or empty text and usage 0 when the id is negative, names no registered
    // element or names an element that is no filter. A default value of blanks only becomes "0"
    // (in the object too). The save flags are not used.
    void Save(boost::property_tree::ptree& node, SaveFlags flags = SaveFlags());
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);
    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMDriverModbusRegisterSettings>& Fields();

private:
    void refreshFilterCopy();

    QString m_sRegisterType;
    int m_iRegisterAddress;
    int m_iDirection;
    int m_iFormat;
    int m_iExecute;
    bool m_bWorkAtStart;
    QString m_sDefaultValue;
    int m_iFilterIndex;
    int m_iMessageLogIndex;
    QString m_sFilterParams;
    int m_iFilterUsage;
};
