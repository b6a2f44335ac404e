#include "core/settings/zm_driver_rw_settings.h"

#include <boost/property_tree/ptree.hpp>

using boost::property_tree::ptree;

namespace {

constexpr char kOwnLibrary[] = "zm_rw";
// Serves every driver whose values come from another runtime station.
constexpr char kR5ClientLibrary[] = "zm_r5_clnt";

} // namespace

ZMDriverRWSettings::ZMDriverRWSettings() : m_sLibrary(QString::fromLatin1(kOwnLibrary))
{
    m_ExternalData.ToDefault();
}

QString ZMDriverRWSettings::Library() const
{
    return m_ExternalData.UseExternalData() ? QString::fromLatin1(kR5ClientLibrary) : m_sLibrary;
}

bool ZMDriverRWSettings::Load(const ptree& node)
{
    m_ExternalData.Load(node);
    return true;
}

void ZMDriverRWSettings::Save(ptree& node) const
{
    m_ExternalData.Save(node);
}

ptree& ZMDriverRWSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMDriverRWSettings::UpdateProperties(ptree&, QVariant) {}
