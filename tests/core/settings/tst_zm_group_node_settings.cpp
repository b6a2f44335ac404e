// The settings of the table groups and of the diagnostics folder hold nothing: whatever node they
// are given, they read nothing, write nothing and add no rows to a description.

#include "core/settings/zm_group_node_settings.h"

#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace zm_test;

template <class Settings> class GroupNodeSettingsTest : public ::testing::Test
{
};
using Classes = ::testing::Types<ZMGeneralGroupSettings, ZMDiagnosticsAndServiceSettings>;
TYPED_TEST_SUITE(GroupNodeSettingsTest, Classes);

TYPED_TEST(GroupNodeSettingsTest, StoreNothingReadAnythingAndAddNoRows)
{
    TypeParam settings;
    ptree node = nodeFromXml("<element><property name=\"id\" title=\"ID\" value=\"4\"/>"
                             "<property name=\"w0\" value=\"x\"/><link/><element/></element>");
    const ptree before = node;
    EXPECT_TRUE(settings.Load(node));
    EXPECT_TRUE(settings.Load(ptree()));
    settings.Save(node);
    EXPECT_EQ(node, before);

    ptree& same = settings.GetProperties(node);
    EXPECT_EQ(&same, &node);
    settings.UpdateProperties(node, QVariant(QStringLiteral("x")));
    EXPECT_EQ(node, before);
}

} // namespace
