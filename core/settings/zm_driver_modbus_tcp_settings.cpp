/*
 * Routes defaults, loading, saving, the property sheet and the plug-in parameters through one
 * static field table shared by all instances. The choice of library and plug-in family bypasses
 * the table and is made afresh from the external-data switch at each call.
 */
#include "core/settings/zm_driver_modbus_tcp_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

using boost::property_tree::ptree;

namespace {

constexpr char kOwnLibrary[] = "zm_modbus_clnt";
// Serves every driver whose values come from another runtime station.
constexpr char kR5ClientLibrary[] = "zm_r5_clnt";

} // namespace

ZMDriverModbusTCPSettings::ZMDriverModbusTCPSettings()
    : m_sLibrary(QString::fromLatin1(kOwnLibrary))
{
    Fields().SetDefaults(*this);
}

ZMDriverModbusTCPSettings::~ZMDriverModbusTCPSettings() = default;

const ZMSettingsFieldTable<ZMDriverModbusTCPSettings>& ZMDriverModbusTCPSettings::Fields()
{
    using S = ZMDriverModbusTCPSettings;
    using Field = ZMSettingsField<S>;
    // Row order is storage order, so moving a row changes the saved layout. The second row spells
    // out its type because m_Values is inherited: &S::m_Values is a pointer to a member of the
    // base class, which converts to one of S only when the template argument is not left to
    // deduction.
    static const ZMSettingsFieldTable<S> table{
        Field::MemberPart(&S::m_ExternalData),
        Field::MemberPart<zm_modbus_detail::DriverValues<zm_modbus_detail::TCPFlavour>>(
            &S::m_Values),
    };
    return table;
}

QString ZMDriverModbusTCPSettings::Library() const
{
    return m_ExternalData.UseExternalData() ? QString::fromLatin1(kR5ClientLibrary) : m_sLibrary;
}

const ZMPluginFamily& ZMDriverModbusTCPSettings::PluginFamily() const
{
    // Must test the same switch as Library(), or the library loaded and the family it is taken for
    // would disagree.
    return m_ExternalData.UseExternalData() ? kZMR5ClientPlugin : kZMModbusTCPClientPlugin;
}

bool ZMDriverModbusTCPSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDriverModbusTCPSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMDriverModbusTCPSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDriverModbusTCPSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

void ZMDriverModbusTCPSettings::PluginParameters(ptree& parameters) const
{
    Fields().PluginParameters(*this, parameters);
}
