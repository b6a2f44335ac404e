#pragma once

// What the system variables keep beyond their elements' own properties.
//
// ZMSystemVariableSettings (system and date-and-time variables): the index of the parameter the
// runtime delivers (-1 none), the captions of the parameters the element offers (filled by the
// element at every construction, never stored) and the link field. Stored as "property" children
// of the element's node: "parameter", then one "link" child per link record.
//
// ZMSystemMessageVariableSettings (the system message variable): the id of the message dictionary
// the variable follows (-1 none), three filter fields kept as loaded and saved back unchanged
// (filter index -1, filter parameters empty, filter usage 0), and the link field. Stored as
// "filter_index", "message_log_index", "filter_params", "filter_usage", then the "link" children.
// Unlike the driver tags, it does not refresh its filter copy at saving: it never counts as a
// filter's user (a filter can be deleted under it), so a copy taken from the filter id would empty
// values that were loaded, which the stored form keeps as they came.
//
// Neither checks an index or an id against the project: what is loaded is saved back. Both take
// their link operations from the link field base (ZMSettingsLinkField).
//
// Ownership: plain values held by their elements for the elements' whole lives; GetLinks hands
// out a reference valid while the settings live. The tree arguments belong to the caller.
// Thread: the owner's thread (the GUI thread in the development environment, the runtime's worker
// thread in the runtime); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_link_field.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QList>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

class ZMSystemVariableSettings : public ZMSettingsLinkField
{
public:
    // The most parameters a kind of system variable offers (the date-and-time variable's).
    static constexpr int kMostParameters = 7;

    // Parameter -1, no captions, no links, a fresh link GUID.
    ZMSystemVariableSettings();

    // For reading and writing; the element fills the list, the editor page sets the index.
    QList<QString>& ParametersList() { return m_lParameters; }
    const QList<QString>& ParametersList() const { return m_lParameters; }
    int& Parameter() { return m_iParameter; }
    int Parameter() const { return m_iParameter; }

    // --- Storage into the element's own node.
    // Reads "parameter" when it is one whole decimal 32-bit integer and, when the node has
    // "link" children, replaces the links by them. True in every case.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of their own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree);

    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMSystemVariableSettings>& Fields();

private:
    int m_iParameter;
    QList<QString> m_lParameters;
};

class ZMSystemMessageVariableSettings : public ZMSettingsLinkField
{
public:
    // Filter index -1, message dictionary -1, empty filter parameters, usage 0, no links, a fresh
    // link GUID.
    ZMSystemMessageVariableSettings();

    int FilterIndex() const { return m_iFilterIndex; }
    void setFilterIndex(int id) { m_iFilterIndex = id; }
    // The element id of the message dictionary; -1 none.
    int MessageLogIndex() const { return m_iMessageLogIndex; }
    void setMessageLogIndex(int id) { m_iMessageLogIndex = id; }
    QString& FilterParams() { return m_sFilterParams; }
    void setFilterParams(const QString& params) { m_sFilterParams = params; }
    int FilterUsage() const { return m_iFilterUsage; }
    void setFilterUsage(int usage) { m_iFilterUsage = usage; }

    // --- Storage into the element's own node.
    // The integers only when one whole decimal 32-bit integer, "filter_params" as any text; when
    // the node has "link" children, the links are replaced by them. True in every case.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of their own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree);

    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMSystemMessageVariableSettings>& Fields();

private:
    int m_iFilterIndex;
    int m_iMessageLogIndex;
    QString m_sFilterParams;
    int m_iFilterUsage;
};
