#pragma once

// What a read/write driver tag keeps: four integer words that travel with the tag to the driver's
// library, then what every driver tag keeps (ZMDriverTagSettings: direction, format and write
// mode, start write, default value, filter and dictionary with the filter copy, the
// value-processing part and the link field).
//
// Stored as "property" children of the tag's element node: first the value-processing part's
// keys, then "w0", "w1", "w2", "w3", then the shared keys "direction", "format", "execute",
// "work_at_start", "default_value", "filter_index", "message_log_index", "filter_params",
// "filter_usage", then one "link" child per link record, without far-end GUIDs.
//
// Ownership: a plain value held by its tag element for the element's whole life; GetLinks hands
// out a reference valid while the settings live. The tree arguments belong to the caller. Never
// destroyed through a ZMProcessingDataSettings or ZMDriverTagSettings pointer.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime it is
// loaded before the worker thread starts, which then only reads it); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there. Save
// has no error path: a filter id that names no filter element is taken as no filter.

#include "core/base/zm_core_base_element.h"
#include "core/settings/zm_driver_tag_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

class ZMDriverRWTagSettings final : public ZMDriverTagSettings
{
public:
    // The processing part's defaults; all words, direction, format and write mode 0, no start
    // write, default value "0", no filter and no dictionary, no links, a fresh link GUID.
    ZMDriverRWTagSettings();

    int W0() const { return m_iW0; }
    void setW0(int value) { m_iW0 = value; }
    int W1() const { return m_iW1; }
    void setW1(int value) { m_iW1 = value; }
    int W2() const { return m_iW2; }
    void setW2(int value) { m_iW2 = value; }
    int W3() const { return m_iW3; }
    void setW3(int value) { m_iW3 = value; }

    // --- Storage into the element's own node.
    // The processing part's keys, then the own keys; when the node has "link" children, the links
    // are replaced by them. True.
    bool Load(const boost::property_tree::ptree& node);
    // Refreshes the filter copy and a blank default value first (ZMDriverTagSettings). The save
    // flags are not used: a tag stores the same for the project file and the runtime.
    void Save(boost::property_tree::ptree& node, SaveFlags flags = SaveFlags());
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);
    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMDriverRWTagSettings>& Fields();

private:
    int m_iW0;
    int m_iW1;
    int m_iW2;
    int m_iW3;
};
