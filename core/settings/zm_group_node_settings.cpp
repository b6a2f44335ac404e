#include "core/settings/zm_group_node_settings.h"

#include <boost/property_tree/ptree.hpp>

using boost::property_tree::ptree;

bool ZMGeneralGroupSettings::Load(const ptree&)
{
    return true;
}

void ZMGeneralGroupSettings::Save(ptree&) const {}

ptree& ZMGeneralGroupSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMGeneralGroupSettings::UpdateProperties(ptree&, QVariant) {}

bool ZMDiagnosticsAndServiceSettings::Load(const ptree&)
{
    return true;
}

void ZMDiagnosticsAndServiceSettings::Save(ptree&) const {}

ptree& ZMDiagnosticsAndServiceSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMDiagnosticsAndServiceSettings::UpdateProperties(ptree&, QVariant) {}
