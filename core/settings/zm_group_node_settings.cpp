/*
 * Gives two group nodes without data the same calls as the settings classes that have fields. Each
 * method passes the object to an empty table, so loading, saving and the property calls find no
 * row to work on. ZMGeneralGroupSettings also applies its table's defaults when constructed,
 * through ToDefault.
 */
#include "core/settings/zm_group_node_settings.h"

#include "core/settings/zm_settings_field_table.h"

using boost::property_tree::ptree;

// --- ZMGeneralGroupSettings

const ZMSettingsFieldTable<ZMGeneralGroupSettings>& ZMGeneralGroupSettings::Fields()
{
    static const ZMSettingsFieldTable<ZMGeneralGroupSettings> table{};
    return table;
}

void ZMGeneralGroupSettings::ToDefault()
{
    Fields().SetDefaults(*this);
}

bool ZMGeneralGroupSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMGeneralGroupSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMGeneralGroupSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMGeneralGroupSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

// --- ZMDiagnosticsAndServiceSettings

const ZMSettingsFieldTable<ZMDiagnosticsAndServiceSettings>&
ZMDiagnosticsAndServiceSettings::Fields()
{
    // This class has no constructor that applies the table's defaults, so a row added here would
    // not by itself give a new object its value.
    static const ZMSettingsFieldTable<ZMDiagnosticsAndServiceSettings> table{};
    return table;
}

bool ZMDiagnosticsAndServiceSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDiagnosticsAndServiceSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMDiagnosticsAndServiceSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDiagnosticsAndServiceSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}
