// Filter settings: the stored keys with their defaults, the round trip, and what missing or
// unreadable stored values leave.

#include "core/settings/zm_filter_settings.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

namespace {

using zm_test::body;
using zm_test::fromXml;
using zm_test::ptree;

TEST(FilterSettingsTest, NewFilterConvertsDintToDintEverywhere)
{
    // Const, because saving must not need to change the settings.
    const ZMFilterSettings settings;
    ptree node;
    settings.Save(node);
    EXPECT_EQ(body(node), "<property name=\"filter_value\" value=\"6;6;0;0;0;0=0\"/>"
                          "<property name=\"filter_usage\" value=\"0\"/>");
}

TEST(FilterSettingsTest, TextAndUsageSurviveSavingAndLoading)
{
    ZMFilterSettings settings;
    // Not a valid parameter text: the settings keep it as it is.
    settings.setFilterStr(QStringLiteral("4;10;1;0,5;1;1=2#tilde#<&>"));
    // Differs from the default 0, so a Load that reads nothing cannot pass.
    settings.setUsage(1);
    ptree node;
    settings.Save(node);

    ZMFilterSettings back;
    EXPECT_TRUE(back.Load(node));
    EXPECT_EQ(back.filterStr(), settings.filterStr());
    EXPECT_EQ(back.getUsage(), 1);
}

TEST(FilterSettingsTest, MissingOrUnreadableValuesKeepWhatWasThere)
{
    // Each row starts from new settings. An empty value replaces the text, while a property
    // without a value attribute keeps the default. "1.0" is not read as a whole number, but " 1 "
    // is. In the last row the unreadable later duplicate does not undo the 1 read before it.
    const struct
    {
        const char* xml;
        const char* text;
        int usage;
    } cases[] = {
        {"", "6;6;0;0;0;0=0", 0},
        {R"(<property name="filter_value"/><property name="filter_usage"/>)", "6;6;0;0;0;0=0", 0},
        {R"(<property name="filter_value" value=""/>)", "", 0},
        {R"(<property name="filter_usage" value="1.0"/>)", "6;6;0;0;0;0=0", 0},
        {R"(<property name="filter_usage" value=" 1 "/>)", "6;6;0;0;0;0=0", 1},
        {R"(<property name="filter_usage" value="1"/><property name="filter_usage" value="x"/>)",
         "6;6;0;0;0;0=0", 1},
    };
    for (const auto& c : cases) {
        ZMFilterSettings settings;
        // The wrapper gives each fragment, the empty one too, a root of its own. Load returns true
        // even where it could not read a value.
        EXPECT_TRUE(settings.Load(fromXml(std::string("<n>") + c.xml + "</n>").get_child("n")));
        EXPECT_EQ(settings.filterStr(), QString::fromUtf8(c.text)) << c.xml;
        EXPECT_EQ(settings.getUsage(), c.usage) << c.xml;
    }
}

} // namespace
