#pragma once

// The settings of one variable of an FBD program: its name, direction, data type, initial value
// (as text) and link field. The FBD editor's variables panels set them when a variable is added
// or edited; the variable has no property-sheet rows.
//
// Follows the settings convention of ZMProjectSettings.
//
// Ownership: a plain value held by its FBD variable element; the trees belong to the caller.
// Thread: the GUI thread.
// Errors: none thrown; setters store without checks; unreadable stored numbers keep the present
// value, Load returns true.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_link_field.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

// The link operations come from the link field base (ZMSettingsLinkField).
class ZMProgramFBDVariableSettings : public ZMSettingsLinkField
{
public:
    // Empty name, direction input/output, USINT, initial value "0", no links.
    ZMProgramFBDVariableSettings();

    const QString& VariableName() const { return m_sVariableName; }
    void setVariableName(const QString& name) { m_sVariableName = name; }
    CZMDirection Direction() const { return m_eDirection; }
    void setDirection(CZMDirection direction) { m_eDirection = direction; }
    CZMDataDimension Dimension() const { return m_eDimension; }
    void setDimension(CZMDataDimension dimension) { m_eDimension = dimension; }
    QString InitialValue() const { return m_sInitialValue; }
    void setInitialValue(const QString& value) { m_sInitialValue = value; }

    // --- Storage and property sheet.
    // Reads "direction", "variable_name", "dimension", "init_v"; the link field is rebuilt only
    // when the node has "link" children. Always true.
    bool Load(const boost::property_tree::ptree& node);
    // Appends "direction", "variable_name", "dimension", "init_v", then the link records without
    // far-end GUIDs.
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const
    {
        return tree;
    }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    // The stored rows, then the link end; no sheet rows.
    static const ZMSettingsFieldTable<ZMProgramFBDVariableSettings>& Fields();

private:
    QString m_sVariableName;
    CZMDirection m_eDirection;
    CZMDataDimension m_eDimension;
    QString m_sInitialValue;
};
