#pragma once

// What a read/write driver tag keeps: four integer words that travel with the tag to the driver's
// library, its direction, format and write mode, whether an output is written at start, its
// default (initial) value, the message dictionary and the filter it uses (with a copy of that
// filter's converter text and usage, so the runtime needs no filter element), the
// value-processing part it derives from, and the link field through which variables, programs
// and screen items are bound to it.
//
// Stored as "property" children of the tag's element node: first the value-processing part's
// keys, then "w0", "w1", "w2", "w3", "direction", "format", "execute", "work_at_start",
// "default_value", "filter_index", "message_log_index", "filter_params", "filter_usage", then
// one "link" child per link record, without far-end GUIDs.
//
// Values: direction 0 input, 1 output, 2 input and output; format 0 discrete 16-bit, 1 discrete
// 32-bit, 2 analog; write mode 0 on change, 1 in every write stage. Filter and dictionary ids are
// element ids (32-bit signed), -1 for none; they are compared with 64-bit element ids after sign
// extension.
//
// Ownership: a plain value held by its tag element for the element's whole life; GetLinks hands
// out a reference valid while the settings live. The tree arguments belong to the caller. Never
// destroyed through a ZMProcessingDataSettings pointer.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime it is
// loaded before the worker thread starts, which then only reads it); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there. Save
// has no error path: a filter id that names no filter element is taken as no filter.

#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "core/settings/zm_settings_link_field.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

class ZMDriverRWTagSettings final : public ZMProcessingDataSettings, public ZMSettingsLinkField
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
    int Direction() const override { return m_iDirection; }
    void setDirection(int direction) { m_iDirection = direction; }
    int Format() const override { return m_iFormat; }
    void setFormat(int format) { m_iFormat = format; }
    int Execute() const override { return m_iExecute; }
    void setExecute(int mode) { m_iExecute = mode; }
    // For an output: the runtime marks the initial value changed at start, so it is written once.
    bool WorkAtStart() const { return m_bWorkAtStart; }
    void setWorkAtStart(bool work) { m_bWorkAtStart = work; }
    // Decimal text; the runtime takes text that is no number as 0.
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

    // --- Storage into the element's own node.
    // The processing part's keys, then the own keys; when the node has "link" children, the links
    // are replaced by them. True.
    bool Load(const boost::property_tree::ptree& node);
    // Refreshes the filter copy first: from the filter element registered under the filter id
    // (ZMCoreIDContainer), or empty text and usage 0 when the id is negative, names no registered
    // element or names an element that is no filter. A default value of blanks only becomes "0".
    // The save flags are not used: a tag stores the same for the project file and the runtime.
    void Save(boost::property_tree::ptree& node, SaveFlags flags = SaveFlags());
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // --- The link field (ZMSettingsLinkField); the processing part asks for it too.
    ZMLinkBase& GetLinks() override { return ZMSettingsLinkField::GetLinks(); }
    const ZMLinkBase& GetLinks() const { return ZMSettingsLinkField::GetLinks(); }
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMDriverRWTagSettings>& Fields();

private:
    void refreshFilterCopy();

    int m_iW0;
    int m_iW1;
    int m_iW2;
    int m_iW3;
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
