// Read/write driver and tag settings: the stored keys in their order with their defaults, the
// library a driver names, the filter copy refreshed on saving (also from a stale filter id), the
// blank default value, what unreadable stored values leave, and how stored links replace the
// present ones.

#include "core/settings/zm_driver_rw_settings.h"
#include "core/settings/zm_driver_rw_tag_settings.h"

#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>

namespace {

using zm_test::body;
using zm_test::fromXml;
using zm_test::ptree;

// Every test starts and ends without the process-wide registries and services.
class TagSettingsTest : public zm_test::CoreTest
{
};

// The wrapping element turns a run of sibling properties, or no text at all, into one well-formed
// document. The copy returned holds them as direct children, the level at which Load looks for
// them.
ptree node(const std::string& xml)
{
    return fromXml("<node>" + xml + "</node>").get_child("node");
}

// Serves both as input for Load and as the expected text of Save, where the order of the
// attributes counts. The value is pasted in unescaped, so a caller may pass only text that is
// legal between double quotes in XML.
std::string property(const char* name, const std::string& value)
{
    return std::string("<property name=\"") + name + "\" value=\"" + value + "\"/>";
}

// The children of a node as "tag" or "tag:name", in order.
QStringList childNames(const ptree& stored)
{
    QStringList names;
    for (const auto& child : stored) {
        // A child without a name, such as a link, gives its tag alone, and an empty name counts as
        // none.
        const std::string name = child.second.get("<xmlattr>.name", std::string());
        names << QString::fromStdString(name.empty() ? child.first : child.first + ":" + name);
    }
    return names;
}

// Takes the first property of that name. A property that is absent and one without a value
// attribute both give "<missing>", so a test that expects "" also proves that the property was
// written.
std::string storedValue(const ptree& stored, const std::string& name)
{
    for (const auto& child : stored) {
        if (child.first == "property" && child.second.get("<xmlattr>.name", "") == name)
            return child.second.get("<xmlattr>.value", "<missing>");
    }
    return "<missing>";
}

// The stored form of a value-processing part with its defaults.
std::string defaultProcessing()
{
    // The qualified call runs the base part's Save alone, past the tag's own, so the expected text
    // follows that part's defaults instead of repeating them here.
    ptree stored;
    ZMDriverRWTagSettings().ZMProcessingDataSettings::Save(stored);
    return body(stored);
}

// A real filter element, registered under id, with its stored text and usage.
std::unique_ptr<ZMCoreBaseElement> makeFilter(long id, const std::string& text, int usage)
{
    // The caller holds the returned element for as long as tags are to find it under its id.
    std::unique_ptr<ZMCoreBaseElement> filter(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Filter, id, QStringLiteral("F"), -1, QString(), false));
    filter->Load(
        node(property("filter_value", text) + property("filter_usage", std::to_string(usage))),
        std::string());
    return filter;
}

// --- The driver

TEST_F(TagSettingsTest, DriverStoresOnlyTheExternalDataAndNamesItsLibrary)
{
    // The library name follows the external-data switch: zm_rw while it is off, as it is in a new
    // driver, and zm_r5_clnt once it is on.
    ZMDriverRWSettings driver;
    EXPECT_EQ(driver.Library(), QStringLiteral("zm_rw"));
    ptree stored;
    driver.Save(stored);
    // The driver's text must equal that of default external data saved on its own, which leaves no
    // room for a further key, not even for the library name.
    ptree external;
    ZMExternalDataSettings().Save(external);
    EXPECT_EQ(body(stored), body(external));

    driver.m_ExternalData.setUseExternalData(true);
    driver.m_ExternalData.setClientPort(9100);
    EXPECT_EQ(driver.Library(), QStringLiteral("zm_r5_clnt"));
    ptree switched;
    driver.Save(switched);
    // The library itself is not stored, so the loaded driver can name zm_r5_clnt only because it
    // read the switch back.
    ZMDriverRWSettings back;
    EXPECT_TRUE(back.Load(switched));
    EXPECT_EQ(back.Library(), QStringLiteral("zm_r5_clnt"));
    EXPECT_EQ(back.m_ExternalData.ClientPort(), 9100u);

    ptree sheet;
    sheet.put("options.<xmlattr>.name", "x");
    // The text is taken before the call: if GetProperties returns the tree it was given, a later
    // comparison would set that tree against itself.
    const std::string before = body(sheet);
    EXPECT_EQ(body(driver.GetProperties(sheet)), before);
}

// --- The tag

TEST_F(TagSettingsTest, NewTagStoresItsDefaultsAfterTheProcessingPart)
{
    ZMDriverRWTagSettings tag;
    ptree stored;
    tag.Save(stored);
    // The whole text is compared, so it fixes the order as well as the defaults: the processing
    // part first, then thirteen properties of the tag's own. A new key, or one that moves, must be
    // changed here too.
    EXPECT_EQ(body(stored), defaultProcessing() + property("w0", "0") + property("w1", "0") +
                                property("w2", "0") + property("w3", "0") +
                                property("direction", "0") + property("format", "0") +
                                property("execute", "0") + property("work_at_start", "false") +
                                property("default_value", "0") + property("filter_index", "-1") +
                                property("message_log_index", "-1") +
                                property("filter_params", "") + property("filter_usage", "0"));

    // The save flags change nothing.
    ptree flagged;
    tag.Save(flagged, SaveFlag::NoSTText | SaveFlag::NoFBDRect);
    EXPECT_EQ(body(flagged), body(stored));
}

TEST_F(TagSettingsTest, AllFieldsAndLinksSurviveSavingAndLoading)
{
    ZMDriverRWTagSettings tag;
    tag.setW0(-7);
    tag.setW1(2147483647);
    // W1 and W2 take the two ends of a 32-bit int. The lower end is written as a subtraction
    // because 2147483648 does not fit an int, and negating it would give a wider type.
    tag.setW2(-2147483647 - 1);
    tag.setW3(40001);
    tag.setDirection(1);
    tag.setFormat(2);
    tag.setExecute(1);
    tag.setWorkAtStart(true);
    // Markup characters, quotes and a non-ASCII sign must come back unchanged. The tree goes
    // straight to Load, so this covers the conversion of the text, not the escaping in an XML
    // file.
    tag.setDefaultValue(QStringLiteral("12.5 <°C> & \"x\""));
    tag.setMessageLogIndex(31);
    // 0.1 has no exact binary form, and the comparison below is exact, so the stored text must
    // carry enough digits to give back the same double.
    tag.setHA(0.1);
    tag.setToArchive(true);
    // Both links share the numbers 4 and 9 and differ in direction and name, so a pair of equal
    // numbers must not merge them into one.
    tag.AddLink(4, 9, ZMLinkType::property, tdIN, dtLREAL, false, QStringLiteral("Value"),
                QStringLiteral("11;11;0;0;0;0=0"), false);
    tag.AddLink(4, 9, ZMLinkType::property, tdOUT, dtLREAL, false, QStringLiteral("Other"),
                QStringLiteral("11;11;0;0;0;0=0"), false);
    ptree stored;
    tag.Save(stored);
    // Skips the fourteen processing properties and the tag's thirteen, 27 in all. What remains
    // must be exactly the two links, so they come last and nothing follows them.
    EXPECT_EQ(childNames(stored).mid(27), (QStringList{"link", "link"}));
    EXPECT_EQ(body(stored).find("external_guid"), std::string::npos);

    ZMDriverRWTagSettings back;
    EXPECT_TRUE(back.Load(stored));
    EXPECT_EQ(back.W0(), -7);
    EXPECT_EQ(back.W1(), 2147483647);
    EXPECT_EQ(back.W2(), -2147483647 - 1);
    EXPECT_EQ(back.W3(), 40001);
    EXPECT_EQ(back.Direction(), 1);
    EXPECT_EQ(back.Format(), 2);
    EXPECT_EQ(back.Execute(), 1);
    EXPECT_TRUE(back.WorkAtStart());
    EXPECT_EQ(back.DefaultValue(), tag.DefaultValue());
    EXPECT_EQ(back.MessageLogIndex(), 31);
    EXPECT_EQ(back.GetHA(), 0.1);
    EXPECT_TRUE(back.ToArchive());
    // Whole records are compared, in order, so a link that lost a single field or changed places
    // fails here.
    EXPECT_EQ(back.GetLinks().GetLinkRecords(), tag.GetLinks().GetLinkRecords());
}

TEST_F(TagSettingsTest, BlankDefaultValueIsStoredAndKeptAsZero)
{
    // Only a text made up of blanks turns into "0". " 5 " keeps its spaces and "abc" is stored
    // although it is no number, so the blanks are looked at but not trimmed away.
    const struct
    {
        const char* value;
        const char* stored;
    } cases[] = {
        {"", "0"}, {"   ", "0"}, {"\t \n", "0"}, {" 5 ", " 5 "}, {"abc", "abc"},
    };
    for (const auto& c : cases) {
        ZMDriverRWTagSettings tag;
        tag.setDefaultValue(QString::fromLatin1(c.value));
        ptree stored;
        tag.Save(stored);
        EXPECT_EQ(storedValue(stored, "default_value"), c.stored) << '"' << c.value << '"';
        // Save changes the tag as well as the tree: after it the getter returns the replaced text
        // too.
        EXPECT_EQ(tag.DefaultValue(), QString::fromLatin1(c.stored));
    }
}

// The filter copy after saving, for each kind of filter reference.
TEST_F(TagSettingsTest, SavingRefreshesTheFilterCopyAndTakesAStaleIdAsNoFilter)
{
    const auto filter = makeFilter(40, "6;10;1;2.5;0;0=0", 1);
    // An element that exists under id 41 but is not a filter. It separates a reference of the
    // wrong kind from id 77, which finds nothing.
    zm_test::Node variable(nullptr, 41, QStringLiteral("V"), ZMElementType::Channel);

    const struct
    {
        const char* what;
        int filterIndex;
        const char* params;
        int usage;
    } cases[] = {
        {"no filter", -1, "", 0},
        {"a filter", 40, "6;10;1;2.5;0;0=0", 1},
        {"an id that names no element", 77, "", 0},
        {"an id that names no filter", 41, "", 0},
    };
    for (const auto& c : cases) {
        ZMDriverRWTagSettings tag;
        tag.setFilterIndex(c.filterIndex);
        // The old text and the usage 5 match none of the expected results, so a Save that left the
        // copy alone would fail in each case.
        tag.setFilterParams(QStringLiteral("old text"));
        tag.setFilterUsage(5);
        ptree stored;
        tag.Save(stored);
        EXPECT_EQ(storedValue(stored, "filter_params"), c.params) << c.what;
        EXPECT_EQ(storedValue(stored, "filter_usage"), std::to_string(c.usage)) << c.what;
        // The reference itself stays as it is.
        EXPECT_EQ(storedValue(stored, "filter_index"), std::to_string(c.filterIndex)) << c.what;
        // The refreshed copy is written back into the tag, so its getters agree with what was
        // stored.
        EXPECT_EQ(tag.FilterParams(), QString::fromLatin1(c.params)) << c.what;
        EXPECT_EQ(tag.FilterUsage(), c.usage) << c.what;
    }

    // Saving without an open project (no registry) neither fails nor creates one.
    ZMCoreIDContainer::releaseInstance();
    // The filter with id 40 is still alive here, but the registry that would find it is gone, so
    // the tag must end up as with no filter.
    ZMDriverRWTagSettings tag;
    tag.setFilterIndex(40);
    tag.setFilterParams(QStringLiteral("old text"));
    ptree stored;
    tag.Save(stored);
    EXPECT_EQ(storedValue(stored, "filter_params"), "");
    EXPECT_FALSE(ZMCoreIDContainer::isInstance());
}

TEST_F(TagSettingsTest, UnreadableValuesKeepWhatWasThere)
{
    // Each row starts from a new tag, so "kept" shows as the default. Whole numbers may have a
    // sign and blanks around them; 2147483648 is one above the largest int and is refused, not
    // clamped. A flag takes "1" and "true" but not "2" or "yes". With two filter_index properties,
    // 12 and then 13, the later one stays.
    const struct
    {
        // Holds the text itself, since the rows are built from temporary strings that a plain
        // pointer would outlive.
        std::string xml;
        int w0;
        bool workAtStart;
        const char* defaultValue;
        int filterIndex;
    } cases[] = {
        {"", 0, false, "0", -1},
        {property("w0", " 12 "), 12, false, "0", -1},
        {property("w0", "-3"), -3, false, "0", -1},
        {property("w0", "2147483648"), 0, false, "0", -1},
        {property("w0", "1.5"), 0, false, "0", -1},
        {property("w0", "0x10"), 0, false, "0", -1},
        {property("w0", ""), 0, false, "0", -1},
        {"<property name=\"w0\"/>", 0, false, "0", -1},
        {property("work_at_start", "1"), 0, true, "0", -1},
        {property("work_at_start", "true"), 0, true, "0", -1},
        {property("work_at_start", "yes"), 0, false, "0", -1},
        {property("work_at_start", "2"), 0, false, "0", -1},
        {property("default_value", ""), 0, false, "", -1},
        {property("default_value", " 7 "), 0, false, " 7 ", -1},
        {"<property name=\"default_value\"/>", 0, false, "0", -1},
        {property("filter_index", "12"), 0, false, "0", 12},
        {property("filter_index", "12") + property("filter_index", "13"), 0, false, "0", 13},
        // Names are exact; other tags and the element's own properties are skipped.
        {property("W0", "5") + "<other name=\"w0\" value=\"6\"/>" +
             "<property name=\"comment\" title=\"Comment\" value=\"8\"/><property value=\"9\"/>",
         0, false, "0", -1},
    };
    for (const auto& c : cases) {
        ZMDriverRWTagSettings tag;
        // An unreadable value is no failure of the load: the call returns true for every row.
        EXPECT_TRUE(tag.Load(node(c.xml)));
        EXPECT_EQ(tag.W0(), c.w0) << c.xml;
        EXPECT_EQ(tag.WorkAtStart(), c.workAtStart) << c.xml;
        // An empty value is taken as it is and gives "", while a property without a value
        // attribute leaves "0". Loading does not turn blank into zero; saving does.
        EXPECT_EQ(tag.DefaultValue(), QString::fromLatin1(c.defaultValue)) << c.xml;
        EXPECT_EQ(tag.FilterIndex(), c.filterIndex) << c.xml;
    }
}

TEST_F(TagSettingsTest, ProcessingKeysReachOnlyTheProcessingPart)
{
    ZMDriverRWTagSettings tag;
    // The 8 goes under borders_message_log, a name close to the tag's own message_log_index, which
    // must not pick it up.
    tag.Load(node(property("hl", "100") + property("dimension", "kPa") +
                  property("borders_message_log", "8") + property("processing_used", "true")));
    EXPECT_EQ(tag.GetHL(), 100.0);
    EXPECT_EQ(tag.getDimension(), QStringLiteral("kPa"));
    EXPECT_EQ(tag.GetBordersMessageLog(), 8);
    EXPECT_TRUE(tag.IsProcessingUsed());
    ptree stored;
    tag.Save(stored);
    ptree fresh;
    ZMDriverRWTagSettings().Save(fresh);
    // Everything after the fourteen processing properties is as for a new tag.
    EXPECT_EQ(childNames(stored), childNames(fresh));
    // Joins the values from the fifteenth child on: indexes 0 to 13 are the processing part and
    // index 14 is w0. Cutting by position is sound only because the names of both trees were
    // compared just before.
    const auto own = [](const ptree& tree) {
        std::string text;
        int index = 0;
        for (const auto& child : tree) {
            if (index++ >= 14)
                text += child.second.get("<xmlattr>.value", "") + ";";
        }
        return text;
    };
    EXPECT_EQ(own(stored), own(fresh));
}

TEST_F(TagSettingsTest, StoredLinksReplaceThePresentOnesOnlyWhenThereAreAny)
{
    ZMDriverRWTagSettings source;
    for (long external : {7L, 8L, 9L})
        source.AddLink(4, external, ZMLinkType::property, tdIN, dtUINT, false,
                       QStringLiteral("Value"), QStringLiteral("5;5;0;0;0;0=0"), false);
    ptree stored;
    source.Save(stored);

    ZMDriverRWTagSettings tag;
    // This link must be gone after loading. If the stored links were appended, there would be four
    // records instead of three.
    tag.AddLink(4, 20, ZMLinkType::property, tdOUT, dtUINT, false, QStringLiteral("Old"), QString(),
                false);
    tag.Load(stored);
    EXPECT_EQ(tag.GetLinks().GetLinkRecords(), source.GetLinks().GetLinkRecords());

    // A node without links leaves the three present ones; it does not mean "no links".
    tag.Load(node(property("w0", "1")));
    EXPECT_EQ(tag.GetLinks().GetLinkRecords().size(), 3);
}

} // namespace
