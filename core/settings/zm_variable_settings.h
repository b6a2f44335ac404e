#pragma once

// What a project variable keeps beyond its element's own properties: its direction, data type,
// initial value and the link field through which screens, tags and programs are bound to it.
//
// Stored as "property" children of the variable's element node, in this order: "dimension" (the
// data type's number), "init_v" (the initial value text), "direction" (0 input, 1 output, 2 input
// and output), then one "link" child per link record, without far-end GUIDs. Files written before
// the direction was stored lack "direction" and read as 2.
//
// Ownership: a plain value held by its element (ZMCoreVariableElement) for the element's whole
// life; GetLinks hands out a reference valid while the settings live. The tree arguments belong
// to the caller.
// Thread: the owner's thread (the GUI thread in the development environment, the runtime's worker
// thread in the runtime); no lock.
// Errors: none. Load always succeeds: a missing or unreadable value keeps what was there.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "core/settings/zm_settings_link_field.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

class ZMVariableSettings : public ZMSettingsLinkField
{
public:
    // Direction 2, dimension 3 (USINT), initial value "0", no links, a fresh link GUID.
    ZMVariableSettings();

    // The name last given through the variable dialog; kept in memory only.
    QString& VariableName() { return m_sVariableName; }
    void setVariableName(const QString& name) { m_sVariableName = name; }
    QString InitialValue() const { return m_sInitialValue; }
    void setInitialValue(const QString& value) { m_sInitialValue = value; }
    CZMDataDimension Dimension() const { return m_eDimension; }
    void setDimension(CZMDataDimension dimension) { m_eDimension = dimension; }
    CZMDirection Direction() const { return m_eDirection; }
    void setDirection(CZMDirection direction) { m_eDirection = direction; }

    // --- Storage into the element's own node.
    // Reads the keys and, when the node has "link" children, replaces the links by them
    // (duplicates by self id, external id and subname collapse). A dimension is taken when the
    // value is one whole decimal number (blanks around allowed), whatever its number; a direction
    // only when it is 0, 1 or 2. True in every case.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // The variable has no rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);
    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMVariableSettings>& Fields();

private:
    QString m_sVariableName;
    CZMDirection m_eDirection;
    CZMDataDimension m_eDimension;
    QString m_sInitialValue;
};
