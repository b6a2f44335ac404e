#include "core/settings/zm_driver_modbus_rtu_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

using boost::property_tree::ptree;

namespace {

constexpr char kOwnLibrary[] = "zm_modbus_rtu_clnt";
// Serves every driver whose values come from another runtime station.
constexpr char kR5ClientLibrary[] = "zm_r5_clnt";

constexpr char kOldNoParity[] = "No";
constexpr char kNoParity[] = "None";
constexpr int kDefaultDataBits = 8;
constexpr int kDefaultStopBits = 1;

// The serial lines of older projects and of editors that wrote nothing sensible are read as the
// plug-in's usual 8N1 rather than handed on as they are.
int repairStopBits(int& member)
{
    if (member < 1 || member > 3)
        member = kDefaultStopBits;
    return member;
}

int repairDataBits(int& member)
{
    if (member < 5 || member > 9)
        member = kDefaultDataBits;
    return member;
}

QString repairParity(QString& member)
{
    if (member == QLatin1String(kOldNoParity))
        member = QString::fromLatin1(kNoParity);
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
    static const ZMSettingsFieldTable<S> table{
        Field::MemberPart(&S::m_ExternalData),
        Field::MemberPart(&S::m_Values),
    };
    return table;
}

QString ZMDriverModbusRTUSettings::Library() const
{
    return m_ExternalData.UseExternalData() ? QString::fromLatin1(kR5ClientLibrary) : m_sLibrary;
}

const ZMPluginFamily& ZMDriverModbusRTUSettings::PluginFamily() const
{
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

void ZMDriverModbusRTUSettings::setPort1(int value)
{
    if (zm_modbus_detail::IsValidPort(value))
        m_Values.port1 = value;
}

void ZMDriverModbusRTUSettings::setPort2(int value)
{
    if (zm_modbus_detail::IsValidPort(value))
        m_Values.port2 = value;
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

ZMModbusClientConfig ZMDriverModbusRTUSettings::ClientConfig()
{
    ZMModbusClientConfig c;
    c.deviceId = m_Values.deviceId;
    // Without it a driver would retry by the plug-in's own count, whatever the user chose.
    c.numberOfRetries = m_Values.numberOfRetries;
    c.timeOut = m_Values.timeOut;
    c.pollCycle = m_Values.pollCycle;
    c.permutationFloat = m_Values.permutationFloat;
    c.permutation = m_Values.permutation;
    c.fourBytesRegister = m_Values.fourBytesRegister;
    c.comPort1 = m_Values.comPort1;
    c.comPort2 = m_Values.comPort2;
    c.speed1 = m_Values.speed1;
    c.speed2 = m_Values.speed2;
    c.parityBit1 = ParityBit1();
    c.parityBit2 = ParityBit2();
    c.countBitFrame1 = CountBitFrame1();
    c.countBitFrame2 = CountBitFrame2();
    c.countStopBit1 = CountStopBit1();
    c.countStopBit2 = CountStopBit2();
    return c;
}
