// Channel settings store nothing: a channel's node gains no child from them.

#include "core/settings/zm_channel_settings.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

namespace {

TEST(ChannelSettingsTest, StoreNothingAndReadAnyNode)
{
    ZMChannelSettings settings;
    boost::property_tree::ptree node;
    node.put("property.<xmlattr>.name", "dimension");
    node.put("property.<xmlattr>.value", "4");
    EXPECT_TRUE(settings.Load(node));

    boost::property_tree::ptree saved;
    settings.Save(saved);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(saved.data().empty());
}

} // namespace
