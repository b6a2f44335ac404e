/*
 * Each settings call hands the object to one shared constant table, so a new row reaches all of
 * them without edits here.
 */
#include "core/settings/zm_channel_settings.h"

#include "core/settings/zm_settings_field_table.h"

using boost::property_tree::ptree;

const ZMSettingsFieldTable<ZMChannelSettings>& ZMChannelSettings::Fields()
{
    // Built on first use, so even a static object, whose constructor runs ToDefault, finds the
    // table ready.
    static const ZMSettingsFieldTable<ZMChannelSettings> table{};
    return table;
}

void ZMChannelSettings::ToDefault()
{
    Fields().SetDefaults(*this);
}

bool ZMChannelSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMChannelSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMChannelSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMChannelSettings::UpdateProperties(ptree& tree)
{
    Fields().UpdateProperties(*this, tree);
}
