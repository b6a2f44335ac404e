/*
 * Keeps no driver values beyond the external-data part, so the one-row field table carries
 * defaults, storage and property sheet alike. The same part's switch decides which library and
 * which plug-in family are reported, so a change to it shows at the next call.
 */
#include "core/settings/zm_driver_rw_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "zm_common/plugins/zm_driver_rw_interface.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

using boost::property_tree::ptree;

namespace {

constexpr char kOwnLibrary[] = "zm_rw";
// Serves every driver whose values come from another runtime station.
constexpr char kR5ClientLibrary[] = "zm_r5_clnt";

} // namespace

const ZMSettingsFieldTable<ZMDriverRWSettings>& ZMDriverRWSettings::Fields()
{
    using S = ZMDriverRWSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::MemberPart(&S::m_ExternalData),
    };
    return table;
}

ZMDriverRWSettings::ZMDriverRWSettings() : m_sLibrary(QString::fromLatin1(kOwnLibrary))
{
    // Covers the external-data part only; the library name has no row in the table and is set in
    // the initialiser list.
    Fields().SetDefaults(*this);
}

QString ZMDriverRWSettings::Library() const
{
    return m_ExternalData.UseExternalData() ? QString::fromLatin1(kR5ClientLibrary) : m_sLibrary;
}

const ZMPluginFamily& ZMDriverRWSettings::PluginFamily() const
{
    // Paired with Library(): with the switch on they give "zm_r5_clnt" and kZMR5ClientPlugin, with
    // it off "zm_rw" and kZMRWDriverPlugin. Change both together.
    return m_ExternalData.UseExternalData() ? kZMR5ClientPlugin : kZMRWDriverPlugin;
}

bool ZMDriverRWSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDriverRWSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMDriverRWSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDriverRWSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}
