#pragma once

// The settings of a channel node of the project tree. A channel keeps nothing beyond what its
// element stores, so these settings store nothing; they exist so that the channel element follows
// the same Load, Save and property-sheet calls as every other settings holder.
//
// Ownership: a plain value held by the channel element; the tree arguments belong to the caller.
// Thread: the owner's thread; no lock.
// Errors: none; Load always succeeds.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <boost/property_tree/ptree_fwd.hpp>

class ZMChannelSettings
{
public:
    ZMChannelSettings() { ToDefault(); }

    // There is nothing to reset.
    void ToDefault();
    // Reads nothing; true.
    bool Load(const boost::property_tree::ptree& node);
    // Writes nothing.
    void Save(boost::property_tree::ptree& node) const;
    // No rows in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree);

    // An empty table: the class answers the same calls as every settings class and joins the
    // same tests; a field added later is one row.
    static const ZMSettingsFieldTable<ZMChannelSettings>& Fields();
};
