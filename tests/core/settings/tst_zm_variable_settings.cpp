// Variable settings: the stored keys and their order, the direction kept across saving, what
// missing or unreadable stored values leave, and how the stored links replace the present ones.

#include "core/settings/zm_variable_settings.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <vector>

namespace {

using zm_test::body;
using zm_test::fromXml;
using zm_test::ptree;

// The settings read from a node holding xml.
ZMVariableSettings loaded(const std::string& xml)
{
    ZMVariableSettings settings;
    EXPECT_TRUE(settings.Load(fromXml("<node>" + xml + "</node>").get_child("node")));
    return settings;
}

// The children of a node as "tag" or "tag:name", in order.
QStringList childNames(const ptree& node)
{
    QStringList names;
    for (const auto& child : node) {
        const std::string name = child.second.get("<xmlattr>.name", std::string());
        names << QString::fromStdString(name.empty() ? child.first : child.first + ":" + name);
    }
    return names;
}

void addLink(ZMVariableSettings& settings, long external, const QString& subname,
             CZMDirection direction = tdIN)
{
    settings.AddLink(4, external, ZMLinkType::property, direction, dtREAL, false, subname,
                     QStringLiteral("10;10;0;0;0;0=0"), false);
}

TEST(VariableSettingsTest, NewVariableStoresTypeInitialValueAndDirectionWithoutLinks)
{
    const ZMVariableSettings settings;
    ptree node;
    settings.Save(node);
    EXPECT_EQ(body(node), "<property name=\"dimension\" value=\"3\"/>"
                          "<property name=\"init_v\" value=\"0\"/>"
                          "<property name=\"direction\" value=\"2\"/>");
}

TEST(VariableSettingsTest, LinksFollowTheKeysWithoutFarEndGuids)
{
    ZMVariableSettings settings;
    addLink(settings, 9, QStringLiteral("Value"));
    addLink(settings, 12, QStringLiteral("Other"), tdOUT);
    ptree node;
    node.add("property.<xmlattr>.name", "comment"); // what the element wrote before
    settings.Save(node);
    EXPECT_EQ(childNames(node),
              (QStringList{"property:comment", "property:dimension", "property:init_v",
                           "property:direction", "link", "link"}));
    EXPECT_EQ(body(node).find("external_guid"), std::string::npos);
}

TEST(VariableSettingsTest, TypeDirectionInitialValueAndLinksSurviveSavingAndLoading)
{
    const struct
    {
        CZMDataDimension dimension;
        CZMDirection direction;
        QString initialValue;
    } cases[] = {
        {dtREAL, tdIN, QStringLiteral("12.5")},
        {dtSTRING, tdOUT, QStringLiteral("Насос <1> & \"2\"")},
        {dtBOOL, tdINOUT, QString()},
    };
    for (const auto& c : cases) {
        ZMVariableSettings settings;
        settings.setDimension(c.dimension);
        settings.setDirection(c.direction);
        settings.setInitialValue(c.initialValue);
        addLink(settings, 9, QStringLiteral("Value"));
        addLink(settings, 9, QStringLiteral("Other"), tdOUT);
        ptree node;
        settings.Save(node);

        const ZMVariableSettings back = loaded(body(node));
        EXPECT_EQ(back.Dimension(), c.dimension);
        EXPECT_EQ(back.Direction(), c.direction);
        EXPECT_EQ(back.InitialValue(), c.initialValue);
        EXPECT_EQ(back.GetLinks().GetLinkRecords(), settings.GetLinks().GetLinkRecords());
    }
}

TEST(VariableSettingsTest, MissingOrUnreadableValuesKeepWhatWasThere)
{
    const struct
    {
        const char* xml;
        int dimension;
        const char* initialValue;
        int direction;
    } cases[] = {
        {"", 3, "0", 2},
        // A file written before the direction was stored.
        {R"(<property name="dimension" value="10"/><property name="init_v" value="5"/>)", 10, "5",
         2},
        {R"(<property name="dimension" value="abc"/>)", 3, "0", 2},
        {R"(<property name="dimension" value="1.5"/>)", 3, "0", 2},
        {R"(<property name="dimension" value=""/>)", 3, "0", 2},
        {R"(<property name="dimension"/>)", 3, "0", 2},
        {R"(<property name="dimension" value=" 10 "/>)", 10, "0", 2},
        // A number past the known dimensions loads as a new variable's USINT (with a warning).
        {R"(<property name="dimension" value="99"/>)", 3, "0", 2},
        {R"(<property name="dimension" value="4"/><property name="dimension" value="7"/>)", 7, "0",
         2},
        {R"(<property name="init_v" value=""/>)", 3, "", 2},
        {R"(<property name="init_v"/>)", 3, "0", 2},
        {R"(<property name="direction" value="0"/>)", 3, "0", 0},
        {R"(<property name="direction" value=" 1 "/>)", 3, "0", 1},
        // A direction past the three loads as stored.
        {R"(<property name="direction" value="3"/>)", 3, "0", 3},
        {R"(<property name="direction" value="-1"/>)", 3, "0", -1},
        {R"(<property name="direction" value="out"/>)", 3, "0", 2},
        {R"(<property name="direction"/>)", 3, "0", 2},
        // Names are exact; other tags and the element's own properties are skipped.
        {R"(<property name="Dimension" value="7"/><other name="dimension" value="8"/>)"
         R"(<property name="comment" title="Comment" value="9"/><property value="6"/>)",
         3, "0", 2},
    };
    for (const auto& c : cases) {
        const ZMVariableSettings settings = loaded(c.xml);
        EXPECT_EQ(settings.Dimension(), c.dimension) << c.xml;
        EXPECT_EQ(settings.InitialValue(), QString::fromUtf8(c.initialValue)) << c.xml;
        EXPECT_EQ(settings.Direction(), c.direction) << c.xml;
    }
}

TEST(VariableSettingsTest, StoredLinksReplaceThePresentOnesAndCollapseDuplicates)
{
    const std::string first = R"(<link self_id="4" external_id="9" subname="Value"/>)";
    const std::string second = R"(<link self_id="4" external_id="9" subname="Other"/>)";
    const std::string third = R"(<link self_id="4" external_id="12" subname="Value"/>)";

    ZMVariableSettings settings;
    addLink(settings, 30, QStringLiteral("Before"));
    // Link children anywhere among the keys; three that differ give three, in file order.
    EXPECT_TRUE(settings.Load(fromXml("<n>" + first + R"(<property name="dimension" value="4"/>)" +
                                      second + third + "</n>")
                                  .get_child("n")));
    std::vector<std::pair<long, QString>> got;
    for (const LinkRecord& r : settings.GetLinks().GetLinkRecords())
        got.emplace_back(r.external_id, r.subname);
    EXPECT_EQ(got,
              (std::vector<std::pair<long, QString>>{{9, "Value"}, {9, "Other"}, {12, "Value"}}));
    EXPECT_EQ(settings.Dimension(), dtINT);

    // The same link twice is one link.
    settings.Load(fromXml("<n>" + first + first + "</n>").get_child("n"));
    EXPECT_EQ(settings.GetLinks().GetLinkRecords().size(), 1);

    // A node without links leaves the present ones.
    settings.Load(fromXml(R"(<n><property name="init_v" value="1"/></n>)").get_child("n"));
    EXPECT_EQ(settings.GetLinks().GetLinkRecords().size(), 1);
}

} // namespace
