#pragma once

// What a filter keeps: a converter parameter text (source and target dimension, processing kind,
// constant, default result and value table, joined with ";") and where the filter applies. Driver
// tags and Modbus registers refer to a filter by its element id and copy both into their own
// records when they are saved.
//
// Stored as "property" children of the filter's element node, in this order: "filter_value" (the
// text, unchecked) and "filter_usage" (0 everywhere, 1 in the message log only).
//
// Ownership: a plain value held by the filter element for its whole life; the tree arguments
// belong to the caller.
// Thread: the owner's thread; no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMFilterSettings
{
public:
    // The direct conversion of DINT to DINT ("6;6;0;0;0;0=0"), applied everywhere.
    ZMFilterSettings();

    QString& filterStr() { return m_sFilterStr; }
    void setFilterStr(const QString& text) { m_sFilterStr = text; }
    int getUsage() const { return m_iUsage; }
    void setUsage(int usage) { m_iUsage = usage; }

    // True in every case.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMFilterSettings>& Fields();

private:
    QString m_sFilterStr;
    int m_iUsage;
};

// The filter text and usage of the filter registered under filterId, for the tags, registers and
// queries that keep a copy of them in their stored form. A stale id (the filter was deleted, or
// the id now names another kind of element) is the same as no filter: an empty text and usage 0,
// so the runtime converts nothing rather than with a text of unknown origin. The registry is only
// asked, never created: outside an open project there is no filter.
void CopyFilterOf(long filterId, QString& params, int& usage);
