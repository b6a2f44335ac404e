// Settings of the system variables and of the system message variable: the stored keys in their
// order with their defaults, the round trip with links, and what missing or unreadable stored
// values leave; the message variable saves its filter copy as loaded even when the filter exists.

#include "core/settings/zm_system_variable_settings.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_filter_settings.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>

namespace {

using zm_test::body;
using zm_test::fromXml;
using zm_test::ptree;

// Parses a fragment that may hold several siblings or nothing at all, which needs the single <n>
// root to be a document. The result is returned by value, so the child is copied out before the
// temporary parsed tree is destroyed.
ptree node(const std::string& xml)
{
    return fromXml("<n>" + xml + "</n>").get_child("n");
}

// The stored form of two links from 5, to 9 and to 12, with the same ids and subnames as
// addTwoLinks uses. It is kept as one text so that a test can join it to itself and get each link
// twice.
const char kTwoLinks[] =
    R"(<link self_id="5" external_id="9" link_type="1" subname="Value" params="" is_event="false")"
    R"( direction="0" dimension="8"/>)"
    R"(<link self_id="5" external_id="12" link_type="1" subname="Other" params="" is_event="false")"
    R"( direction="1" dimension="8"/>)";

// A template because both settings classes offer the same AddLink call. The expectations make a
// refused link fail the test here, rather than later as a puzzling difference between record
// lists.
template <class Settings> void addTwoLinks(Settings& settings)
{
    EXPECT_TRUE(settings.AddLink(5, 9, ZMLinkType::property, tdIN, dtLINT, false,
                                 QStringLiteral("Value"), QString(), false));
    EXPECT_TRUE(settings.AddLink(5, 12, ZMLinkType::property, tdOUT, dtLINT, false,
                                 QStringLiteral("Other"), QString(), false));
}

// --- ZMSystemVariableSettings

TEST(SystemVariableSettingsTest, NewSettingsChooseNothingAndStoreOnlyTheIndex)
{
    ZMSystemVariableSettings settings;
    EXPECT_EQ(settings.Parameter(), -1);
    EXPECT_TRUE(settings.ParametersList().isEmpty());
    EXPECT_FALSE(settings.IsLinks());

    // The captions belong to the element's kind: they are never written.
    settings.ParametersList() << QStringLiteral("The cycle counter");
    // Save runs with a caption in the list, so the exact comparison below would show any extra
    // key.
    ptree saved;
    settings.Save(saved);
    EXPECT_EQ(body(saved), R"(<property name="parameter" value="-1"/>)");
}

TEST(SystemVariableSettingsTest, IndexAndLinksSurviveSavingAndLoading)
{
    // 0 is a real choice and -1 means none, so both must come back unchanged. Each index gets
    // fresh objects, so nothing can carry over from the previous round.
    for (const int index : {0, 6, 5, -1}) {
        ZMSystemVariableSettings settings;
        settings.Parameter() = index;
        addTwoLinks(settings);
        ptree saved;
        settings.Save(saved);
        EXPECT_EQ(body(saved).find("external_guid"), std::string::npos);

        ZMSystemVariableSettings back;
        EXPECT_TRUE(back.Load(saved));
        EXPECT_EQ(back.Parameter(), index);
        EXPECT_EQ(back.GetLinks().GetLinkRecords(), settings.GetLinks().GetLinkRecords());
        // Only the records travel through the tree. The GUID stays that of the object holding the
        // links, so two objects with equal records still differ in it.
        EXPECT_NE(back.GetLinks().GetLinkGUID(), settings.GetLinks().GetLinkGUID());
    }
}

TEST(SystemVariableSettingsTest, MissingOrUnreadableIndexKeepsWhatWasThere)
{
    // Each row starts from 2, so an expected 2 means the stored text was refused. 2147483648 is
    // one more than a 32-bit int holds and is dropped, not wrapped; spaces around 4 are accepted.
    // Of two readable duplicates the later one stays, 5 after 3. The property's name is matched
    // with its case, and an element with another tag is not read as a property.
    const struct
    {
        const char* xml;
        int parameter;
    } cases[] = {
        {"", 2},
        {R"(<property name="parameter"/>)", 2},
        {R"(<property name="parameter" value=""/>)", 2},
        {R"(<property name="parameter" value="x"/>)", 2},
        {R"(<property name="parameter" value="1.5"/>)", 2},
        {R"(<property name="parameter" value="2147483648"/>)", 2},
        {R"(<property name="parameter" value=" 4 "/>)", 4},
        {R"(<property name="parameter" value="-1"/>)", -1},
        {R"(<property name="parameter" value="3"/><property name="parameter" value="5"/>)", 5},
        {R"(<property name="Parameter" value="3"/><other name="parameter" value="4"/>)", 2},
    };
    for (const auto& c : cases) {
        ZMSystemVariableSettings settings;
        settings.Parameter() = 2;
        // Load answers true even when it refuses the value, so its result can't be used to tell
        // whether an index was read.
        EXPECT_TRUE(settings.Load(node(c.xml)));
        EXPECT_EQ(settings.Parameter(), c.parameter) << c.xml;
    }
}

TEST(SystemVariableSettingsTest, LinkChildrenReplaceTheLinksAndTheirAbsenceKeepsThem)
{
    ZMSystemVariableSettings settings;
    addTwoLinks(settings);
    const QList<LinkRecord> before = settings.GetLinks().GetLinkRecords();

    // A node with no link children says nothing about links, so the two added above have to stay.
    settings.Load(node(R"(<property name="parameter" value="1"/>)"));
    EXPECT_EQ(settings.GetLinks().GetLinkRecords(), before);

    // The same link twice is one record.
    settings.Load(node(std::string(kTwoLinks) + kTwoLinks));
    // Four link elements went in, 5 to 9 and 5 to 12 twice each, and two records remain.
    EXPECT_EQ(settings.GetLinks().GetLinkRecords().size(), 2);
    // One link child is enough to drop both earlier records. The attributes left out here, such as
    // direction and dimension, do not stop the link from being read.
    settings.Load(node(R"(<link self_id="5" external_id="30" link_type="1" subname="X"/>)"));
    // Stops the test on a wrong size, because at(0) on an empty list is not allowed.
    ASSERT_EQ(settings.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(settings.GetLinks().GetLinkRecords().at(0).external_id, 30);
}

// --- ZMSystemMessageVariableSettings

TEST(SystemMessageVariableSettingsTest, NewSettingsStoreTheFourKeysInOrderThenTheLinks)
{
    ZMSystemMessageVariableSettings settings;
    ptree saved;
    settings.Save(saved);
    // The whole text is compared, so the order of the keys counts as much as their defaults. The
    // empty filter text is still written, as an empty value.
    EXPECT_EQ(body(saved), R"(<property name="filter_index" value="-1"/>)"
                           R"(<property name="message_log_index" value="-1"/>)"
                           R"(<property name="filter_params" value=""/>)"
                           R"(<property name="filter_usage" value="0"/>)");

    addTwoLinks(settings);
    ptree linked;
    settings.Save(linked);
    QStringList tags;
    // A property tree keeps its children in the order they were added, so the tags show that the
    // links follow all four properties.
    for (const auto& child : linked)
        tags << QString::fromStdString(child.first);
    EXPECT_EQ(tags, (QStringList{"property", "property", "property", "property", "link", "link"}));
}

TEST(SystemMessageVariableSettingsTest, AllFieldsAndLinksSurviveSavingAndLoading)
{
    ZMSystemMessageVariableSettings settings;
    settings.setFilterIndex(904);
    settings.setMessageLogIndex(7);
    // Puts separators, markup characters, quotes and a non-ASCII letter into one text. The tree
    // goes straight to Load without being written as XML, so this checks the conversion between
    // QString and the tree's strings.
    settings.setFilterParams(QStringLiteral("6;10;1;0,5;0;0=0 <&> \"ü\""));
    settings.setFilterUsage(1);
    addTwoLinks(settings);
    ptree saved;
    settings.Save(saved);

    ZMSystemMessageVariableSettings back;
    EXPECT_TRUE(back.Load(saved));
    EXPECT_EQ(back.FilterIndex(), 904);
    EXPECT_EQ(back.MessageLogIndex(), 7);
    EXPECT_EQ(back.FilterParams(), settings.FilterParams());
    EXPECT_EQ(back.FilterUsage(), 1);
    EXPECT_EQ(back.GetLinks().GetLinkRecords(), settings.GetLinks().GetLinkRecords());
}

TEST(SystemMessageVariableSettingsTest, MissingOrUnreadableValuesKeepWhatWasThere)
{
    // Every row is read into a new object, so a refused or missing value shows as the default: -1,
    // -1, empty text and 0. " 41 " is read as 41 but "41x" is refused as a whole, not cut to 41. A
    // filter_params without a value keeps the "a;b" read just before it, while a second readable
    // message_log_index replaces the first, 6 after 5.
    const struct
    {
        const char* xml;
        int filterIndex;
        int messageLog;
        const char* params;
        int usage;
    } cases[] = {
        {"", -1, -1, "", 0},
        {R"(<property name="filter_index" value="3"/><property name="filter_usage" value="1"/>)", 3,
         -1, "", 1},
        {R"(<property name="message_log_index" value=" 41 "/>)", -1, 41, "", 0},
        {R"(<property name="message_log_index" value="41x"/>)", -1, -1, "", 0},
        {R"(<property name="message_log_index" value="4294967295"/>)", -1, -1, "", 0},
        {R"(<property name="message_log_index"/>)", -1, -1, "", 0},
        {R"(<property name="filter_params" value="a;b"/><property name="filter_params"/>)", -1, -1,
         "a;b", 0},
        {R"(<property name="filter_usage" value="true"/>)", -1, -1, "", 0},
        {R"(<property name="message_log_index" value="5"/>)"
         R"(<property name="message_log_index" value="6"/>)",
         -1, 6, "", 0},
    };
    for (const auto& c : cases) {
        ZMSystemMessageVariableSettings settings;
        EXPECT_TRUE(settings.Load(node(c.xml)));
        EXPECT_EQ(settings.FilterIndex(), c.filterIndex) << c.xml;
        EXPECT_EQ(settings.MessageLogIndex(), c.messageLog) << c.xml;
        EXPECT_EQ(settings.FilterParams(), QString::fromUtf8(c.params)) << c.xml;
        EXPECT_EQ(settings.FilterUsage(), c.usage) << c.xml;
    }
}

// Unlike the driver tags, the message variable takes no copy from the filter its index names: it
// never counts as that filter's user, and what was loaded is what is saved.
class SystemMessageVariableWithFilterTest : public zm_test::CoreTest
{
};

TEST_F(SystemMessageVariableWithFilterTest, AnExistingFilterDoesNotReplaceTheStoredCopy)
{
    constexpr long kFilterId = 300;
    // The element is owned here and has to outlive the Save below: CopyFilterOf finds it by its id
    // alone, and the test is about saving while that filter exists.
    std::unique_ptr<ZMCoreBaseElement> filter(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Filter, -1, QString(), kFilterId));
    ZMFilterSettings filterSettings;
    // Text and usage differ from what the message variable will hold, so a copy taken by mistake
    // would change the saved result in both keys.
    filterSettings.setFilterStr(QStringLiteral("4;10;1;0,5;1;1=2"));
    filterSettings.setUsage(1);
    ptree storedFilter;
    filterSettings.Save(storedFilter);
    filter->Load(storedFilter, std::string());
    // The filter is there to be copied, as a driver tag would.
    QString params;
    int usage = 0;
    CopyFilterOf(kFilterId, params, usage);
    // Must hold before going on. If the filter could not be found by its id, the final comparison
    // would succeed without proving anything.
    ASSERT_EQ(params, filterSettings.filterStr());

    ZMSystemMessageVariableSettings settings;
    // The index names the filter created above. The usage is left at its default 0, while the
    // filter's own is 1.
    settings.setFilterIndex(static_cast<int>(kFilterId));
    settings.setFilterParams(QStringLiteral("as loaded"));
    ptree saved;
    settings.Save(saved);
    // filter_params and filter_usage must be the variable's own values. Had the filter been
    // copied, they would be "4;10;1;0,5;1;1=2" and 1.
    EXPECT_EQ(body(saved), R"(<property name="filter_index" value="300"/>)"
                           R"(<property name="message_log_index" value="-1"/>)"
                           R"(<property name="filter_params" value="as loaded"/>)"
                           R"(<property name="filter_usage" value="0"/>)");
}

} // namespace
