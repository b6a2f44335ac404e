#include "core/settings/zm_driver_modbus_tcp_settings.h"

#include <boost/property_tree/ptree.hpp>

using boost::property_tree::ptree;

namespace {

constexpr char kOwnLibrary[] = "zm_modbus_clnt";
// Serves every driver whose values come from another runtime station.
constexpr char kR5ClientLibrary[] = "zm_r5_clnt";

} // namespace

ZMDriverModbusTCPSettings::ZMDriverModbusTCPSettings()
    : m_sLibrary(QString::fromLatin1(kOwnLibrary)),
      m_Values(zm_modbus_detail::DriverDefaults{0, "No", 0, 0})
{
    m_ExternalData.ToDefault();
}

ZMDriverModbusTCPSettings::~ZMDriverModbusTCPSettings() = default;

QString ZMDriverModbusTCPSettings::Library() const
{
    return m_ExternalData.UseExternalData() ? QString::fromLatin1(kR5ClientLibrary) : m_sLibrary;
}

bool ZMDriverModbusTCPSettings::Load(const ptree& node)
{
    m_ExternalData.Load(node);
    zm_modbus_detail::Load(m_Values, node);
    return true;
}

void ZMDriverModbusTCPSettings::Save(ptree& node) const
{
    m_ExternalData.Save(node);
    zm_modbus_detail::Save(m_Values, node);
}

ptree& ZMDriverModbusTCPSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMDriverModbusTCPSettings::UpdateProperties(ptree&, QVariant) {}

void ZMDriverModbusTCPSettings::setPort1(int value)
{
    if (zm_modbus_detail::IsValidPort(value))
        m_Values.port1 = value;
}

void ZMDriverModbusTCPSettings::setPort2(int value)
{
    if (zm_modbus_detail::IsValidPort(value))
        m_Values.port2 = value;
}

ZMModbusClientConfig ZMDriverModbusTCPSettings::ClientConfig() const
{
    return zm_modbus_detail::ClientConfig(m_Values);
}
