#pragma once

// The settings of two group nodes of the project tree: the table groups of driver tags, Modbus
// registers and signal generators (ZMGeneralGroupSettings), and the workstation's "Diagnostics
// and Service" folder (ZMDiagnosticsAndServiceSettings). A group node holds nothing of its own:
// its element's node stores only what the base element writes and the children. The classes exist
// so that these nodes follow the settings convention of every other element and have a place for
// data should they ever need one.
//
// Ownership: plain values without fields; the tree arguments belong to the caller.
// Thread: the owner's thread; no lock.
// Errors: none. Load always succeeds and reads nothing.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMGeneralGroupSettings
{
public:
    ZMGeneralGroupSettings() { ToDefault(); }
    // Nothing to reset.
    void ToDefault();

    // True whatever node holds.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // An empty table: the class answers the same calls as every settings class and joins the
    // same tests; a field added later is one row.
    static const ZMSettingsFieldTable<ZMGeneralGroupSettings>& Fields();
};

class ZMDiagnosticsAndServiceSettings
{
public:
    // True whatever node holds.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // An empty table: the class answers the same calls as every settings class and joins the
    // same tests; a field added later is one row.
    static const ZMSettingsFieldTable<ZMDiagnosticsAndServiceSettings>& Fields();
};
