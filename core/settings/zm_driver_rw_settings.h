#pragma once

// What a read/write driver keeps: the external-data part (whether the driver takes its values
// from another runtime station over R5 instead of its own library) and the name of the plug-in
// library that serves it in the runtime. The runtime loads program directory + "lib" + Library()
// + ".so".
//
// Stored as the external-data part's "property" children of the driver's element node, nothing
// else: the library name is fixed.
//
// Ownership: a plain value held by the driver element for its whole life; the external-data part
// is a public member that the driver editor changes in place. The tree arguments belong to the
// caller.
// Thread: the owner's thread; no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there.

#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "zm_common/plugins/zm_plugin_export.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMDriverRWSettings
{
public:
    // External data switched off (its own defaults); library "zm_rw".
    ZMDriverRWSettings();

    // The R5 client "zm_r5_clnt" while external data is on, else the driver's own "zm_rw".
    QString Library() const;
    // The plug-in family of that library.
    const ZMPluginFamily& PluginFamily() const;

    // True in every case.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // The stored fields (the external-data part's) and their defaults.
    static const ZMSettingsFieldTable<ZMDriverRWSettings>& Fields();

    ZMExternalDataSettings m_ExternalData;

private:
    QString m_sLibrary;
};
