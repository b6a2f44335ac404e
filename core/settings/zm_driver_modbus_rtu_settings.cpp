/*
 * Keeps a Modbus RTU driver's settings as two parts, external data and Modbus values, joined in
 * one field table that serves defaults, loading, saving and the plug-in's parameters. The
 * external-data switch decides at each call which plug-in library and family are named. The
 * serial-line getters correct the member they read, so a read can change what the next Save
 * writes.
 */
#include "core/settings/zm_driver_modbus_rtu_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

using boost::property_tree::ptree;

namespace {

constexpr char kOwnLibrary[] = "zm_modbus_rtu_clnt";
// Serves every driver whose values come from another runtime station.
constexpr char kR5ClientLibrary[] = "zm_r5_clnt";

// The serial lines of older projects and of editors that wrote nothing sensible are read as the
// plug-in's usual 8N1 rather than handed on as they are.
int repairStopBits(int& member)
{
    // 0 and 4 become 1, while 2 stays 2.
    member = zm_modbus_detail::RepairedStopBits(member);
    return member;
}

int repairDataBits(int& member)
{
    // 4 and 10 become 8, while 7 stays 7.
    member = zm_modbus_detail::RepairedDataBits(member);
    return member;
}

QString repairParity(QString& member)
{
    // Only the exact text "No" changes; "no" passes through as it is.
    member = zm_modbus_detail::RepairedParity(member);
    return member;
}

} // namespace

ZMDriverModbusRTUSettings::ZMDriverModbusRTUSettings()
    : m_sLibrary(QString::fromLatin1(kOwnLibrary))
{
    Fields().SetDefaults(*this);
}

ZMDriverModbusRTUSettings::~ZMDriverModbusRTUSettings() = default;

const ZMSettingsFieldTable<ZMDriverModbusRTUSettings>& ZMDriverModbusRTUSettings::Fields()
{
    using S = ZMDriverModbusRTUSettings;
    using Field = ZMSettingsField<S>;
    // The order of the two parts is the order of their keys in the file.
    static const ZMSettingsFieldTable<S> table{
        Field::MemberPart(&S::m_ExternalData),
        Field::MemberPart<zm_modbus_detail::DriverValues<zm_modbus_detail::RTUFlavour>>(
            &S::m_Values),
    };
    return table;
}

QString ZMDriverModbusRTUSettings::Library() const
{
    return m_ExternalData.UseExternalData() ? QString::fromLatin1(kR5ClientLibrary) : m_sLibrary;
}

const ZMPluginFamily& ZMDriverModbusRTUSettings::PluginFamily() const
{
    // Tests the same switch as Library(); the two must agree, or a library would be paired with
    // the other family.
    return m_ExternalData.UseExternalData() ? kZMR5ClientPlugin : kZMModbusRTUClientPlugin;
}

bool ZMDriverModbusRTUSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDriverModbusRTUSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMDriverModbusRTUSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDriverModbusRTUSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

int ZMDriverModbusRTUSettings::CountStopBit1()
{
    return repairStopBits(m_Values.countStopBit1);
}

int ZMDriverModbusRTUSettings::CountStopBit2()
{
    return repairStopBits(m_Values.countStopBit2);
}

int ZMDriverModbusRTUSettings::CountBitFrame1()
{
    return repairDataBits(m_Values.countBitFrame1);
}

int ZMDriverModbusRTUSettings::CountBitFrame2()
{
    return repairDataBits(m_Values.countBitFrame2);
}

QString ZMDriverModbusRTUSettings::ParityBit1()
{
    return repairParity(m_Values.parityBit1);
}

QString ZMDriverModbusRTUSettings::ParityBit2()
{
    return repairParity(m_Values.parityBit2);
}

void ZMDriverModbusRTUSettings::PluginParameters(ptree& parameters) const
{
    // The table repairs the serial values as text on their way out, not in the members, so this
    // can be const where the getters cannot.
    Fields().PluginParameters(*this, parameters);
}
