#include "core/settings/zm_channel_settings.h"

#include <boost/property_tree/ptree.hpp>

using boost::property_tree::ptree;

bool ZMChannelSettings::Load(const ptree&)
{
    return true;
}

void ZMChannelSettings::Save(ptree&) const {}

ptree& ZMChannelSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMChannelSettings::UpdateProperties(ptree&) {}
