// Modbus status variable and register settings: defaults and the exact stored order, Load of
// the typed values and of link children, the default-value repair, and the filter copy that Save
// refreshes from the filter element, also when the id is stale.

#include "core/settings/zm_driver_modbus_register_settings.h"

#include "core/elements/zm_core_filter_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/settings/zm_processing_data_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zm_test::propertiesNode;
using zm_test::ptree;
using zm_test::storedChildren;

// Every link that addLink makes carries this same text, so two link records in these tests differ
// in their far id alone.
const QString kParams = QStringLiteral("11;11;0;0;0;0=0");

// Compared as a whole list, so both the order and the spelling of each default count. A key added
// to the register's storage has to be entered here at the position where Save writes it, after the
// processing keys that come from kDefaultProcessingTexts.
const QStringList kDefaultRegister = {"register_type=HOLDING REGISTERS",
                                      "address=0",
                                      "direction=0",
                                      "format=0",
                                      "execute=0",
                                      "work_at_start=false",
                                      "default_value=0",
                                      "filter_index=-1",
                                      "message_log_index=-1",
                                      "filter_params=",
                                      "filter_usage=0"};

// The filter tests create core elements and let the settings find them by id, so the cases share
// the CoreTest fixture instead of being plain tests.
class ModbusRegisterSettingsTest : public zm_test::CoreTest
{
protected:
    // Takes the settings by non-const reference because Save also changes the object: it refreshes
    // the filter copy and replaces a blank default value. Several tests therefore call this first
    // and read the getters afterwards. Each call fills a new node, so nothing of an earlier Save
    // shows in the result.
    static QStringList saved(ZMDriverModbusRegisterSettings& settings, SaveFlags flags = {})
    {
        ptree node;
        settings.Save(node, flags);
        return storedChildren(node);
    }
    // Only the far id varies between calls. The expectation sits in here so that a refused link
    // fails the test at once and does not show up later as a missing record.
    static void addLink(ZMSettingsLinkField& field, long far)
    {
        EXPECT_TRUE(field.AddLink(5, far, ZMLinkType::property, tdIN, dtLREAL, false,
                                  QStringLiteral("Value"), kParams, false));
    }
};

// --- Status variable

TEST_F(ModbusRegisterSettingsTest, StatusVariableStoresParameterDictionaryAndLinks)
{
    ZMDriverModbusErrorSettings status;
    // The direction can be read but is not among the stored keys: the fresh object below saves the
    // parameter and the message log index, and no link child while it has no links.
    EXPECT_EQ(status.Parameter(), -1);
    EXPECT_EQ(status.Direction(), 0);
    ptree fresh;
    status.Save(fresh);
    EXPECT_EQ(storedChildren(fresh), (QStringList{"parameter=-1", "message_log_index=-1"}));

    status.Parameter() = 1;
    status.setMessageLogIndex(33);
    addLink(status, 20);
    ptree node;
    status.Save(node);
    EXPECT_EQ(storedChildren(node), (QStringList{"parameter=1", "message_log_index=33", "link"}));

    ZMDriverModbusErrorSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.Parameter(), 1);
    EXPECT_EQ(loaded.MessageLogIndex(), 33);
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords().size(), 1);

    // A value that is no integer keeps the present one; a parameter that names neither state
    // loads and is saved back as stored.
    loaded.Load(propertiesNode({{"parameter", "x"}, {"message_log_index", "1e3"}}));
    EXPECT_EQ(loaded.Parameter(), 1);
    EXPECT_EQ(loaded.MessageLogIndex(), 33);
    for (const char* stored : {"5", "7", "-4", "2147483647"}) {
        // The same object is loaded again and again, and each node holds only the parameter, so
        // the other values stay as they were. 2147483647 is the largest 32-bit integer and must
        // still convert.
        loaded.Load(propertiesNode({{"parameter", stored}}));
        EXPECT_EQ(loaded.Parameter(), QByteArray(stored).toInt()) << stored;
        ptree again;
        loaded.Save(again);
        EXPECT_TRUE(storedChildren(again).contains(QStringLiteral("parameter=") + stored))
            << stored;
    }
}

// --- Register

TEST_F(ModbusRegisterSettingsTest, FreshRegisterSavesProcessingKeysThenItsOwnInOrder)
{
    // The whole list is compared here, which pins the order too; most later tests only ask whether
    // one entry is present. 0x1f sets the five lowest flag bits together.
    ZMDriverModbusRegisterSettings settings;
    EXPECT_EQ(saved(settings), zm_test::kDefaultProcessingTexts + kDefaultRegister);
    // The save flags change nothing.
    EXPECT_EQ(saved(settings, SaveFlags(QFlag(0x1f))),
              zm_test::kDefaultProcessingTexts + kDefaultRegister);
}

TEST_F(ModbusRegisterSettingsTest, EveryValueSurvivesSaveAndLoad)
{
    // The register's own values set here differ from the defaults in kDefaultRegister, for example
    // address 40001 against 0 and log index 8 against -1, so a key that Save or Load missed would
    // show up as its default in b.
    ZMDriverModbusRegisterSettings a;
    a.setHL(12.5);
    a.setRegisterType(QStringLiteral("COILS"));
    a.setRegisterAddress(40001);
    a.setDirection(2);
    a.setFormat(1);
    a.setExecute(1);
    a.setWorkAtStart(true);
    // The spaces belong to the test: only a wholly blank default value is replaced on saving, so
    // padded text has to come back with its padding.
    a.setDefaultValue(QStringLiteral(" 3.5 "));
    a.setMessageLogIndex(8);
    addLink(a, 20);
    addLink(a, 21);
    ptree node;
    a.Save(node);

    ZMDriverModbusRegisterSettings b;
    EXPECT_TRUE(b.Load(node));
    EXPECT_EQ(b.GetHL(), 12.5);
    EXPECT_EQ(b.RegisterType(), QStringLiteral("COILS"));
    EXPECT_EQ(b.RegisterAddress(), 40001);
    EXPECT_EQ(b.Direction(), 2);
    EXPECT_EQ(b.Format(), 1);
    EXPECT_EQ(b.Execute(), 1);
    EXPECT_TRUE(b.WorkAtStart());
    EXPECT_EQ(b.DefaultValue(), QStringLiteral(" 3.5 "));
    EXPECT_EQ(b.MessageLogIndex(), 8);
    EXPECT_EQ(b.GetLinks().GetLinkRecords(), a.GetLinks().GetLinkRecords());
}

TEST_F(ModbusRegisterSettingsTest, LoadTakesOnlyValuesThatConvert)
{
    // Each row is loaded into a new object, so a value that is refused shows as the default.
    // "12ab" leaves address at 0 and is not read as 12, while " 12 " converts because surrounding
    // spaces are ignored. An empty register type is valid text and replaces HOLDING REGISTERS.
    const struct
    {
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"work_at_start", "1", "work_at_start=true"},
        {"work_at_start", "yes", "work_at_start=false"},
        {"address", "12ab", "address=0"},
        {"address", " 12 ", "address=12"},
        {"format", "-3", "format=-3"}, // past the list: kept, an analog value
        {"register_type", "", "register_type="},
    };
    for (const auto& c : cases) {
        ZMDriverModbusRegisterSettings settings;
        settings.Load(propertiesNode({{c.key, c.value}}));
        EXPECT_TRUE(saved(settings).contains(QString::fromUtf8(c.expected)))
            << c.key << "=" << c.value;
    }
}

TEST_F(ModbusRegisterSettingsTest, LinkChildrenAroundAPropertyLoadExactlyOnce)
{
    ZMDriverModbusRegisterSettings source;
    addLink(source, 20);
    addLink(source, 21);
    ptree node;
    source.Save(node);
    // Move a property between the two link children.
    ptree reordered;
    // Points into node, so node must stay unchanged until the second loop has copied the child. It
    // is set in any case, because Save writes the address key even at its default.
    const ptree* address = nullptr;
    for (const auto& child : node) {
        if (child.second.get("<xmlattr>.name", std::string()) == "address")
            address = &child.second;
    }
    int links = 0;
    for (const auto& child : node) {
        if (child.first != "link")
            continue;
        // Copies the link child, then puts the address property behind the first one only, which
        // gives the order link, property, link. Other properties are left out.
        reordered.push_back(child);
        if (++links == 1)
            reordered.add_child("property", *address);
    }
    ASSERT_EQ(links, 2);
    ZMDriverModbusRegisterSettings loaded;
    // This link must be gone after Load, because link children in a node replace the present
    // links. The old links may be dropped only once, though: clearing them again at the second
    // link child would lose the link to 20 and leave just 21.
    addLink(loaded, 99);
    loaded.Load(reordered);
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords(), source.GetLinks().GetLinkRecords());
    // A node without link children leaves the links alone.
    loaded.Load(propertiesNode({{"address", "4"}}));
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords().size(), 2);
}

TEST_F(ModbusRegisterSettingsTest, BlankDefaultValueBecomesZeroInTheObjectToo)
{
    for (const char* blank : {"", "   ", "\t"}) {
        // The stored text has to be made first, since it is Save that writes the zero back into
        // the object; the getter is checked after it for that reason.
        ZMDriverModbusRegisterSettings settings;
        settings.setDefaultValue(QString::fromLatin1(blank));
        EXPECT_TRUE(saved(settings).contains(QStringLiteral("default_value=0")));
        EXPECT_EQ(settings.DefaultValue(), QStringLiteral("0"));
    }
    ZMDriverModbusRegisterSettings padded;
    padded.setDefaultValue(QStringLiteral(" 5 "));
    EXPECT_TRUE(saved(padded).contains(QStringLiteral("default_value= 5 ")));
}

TEST_F(ModbusRegisterSettingsTest, SaveCopiesTheCurrentFilterOfTheFilterElement)
{
    // The settings hold nothing but the id 40, so this element has to exist while saved() runs for
    // the lookup to find it.
    ZMCoreFilterElement filter(nullptr, ZMElementType::Filter, 40, QStringLiteral("F"));
    filter.GetSettings().filterStr() = QStringLiteral("11;11;1;2;0;0=0");
    filter.Load(propertiesNode({{"filter_usage", "1"}}), std::string());
    ZMDriverModbusRegisterSettings settings;
    settings.setFilterIndex(40);
    // Both values differ from those of the filter element, so the expectations pass only if Save
    // overwrites the copy, in the stored node as well as in the object.
    settings.setFilterParams(QStringLiteral("old"));
    settings.setFilterUsage(5);
    const QStringList stored = saved(settings);
    EXPECT_TRUE(stored.contains(QStringLiteral("filter_params=11;11;1;2;0;0=0")));
    EXPECT_TRUE(stored.contains(QStringLiteral("filter_usage=1")));
    EXPECT_EQ(settings.FilterParams(), QStringLiteral("11;11;1;2;0;0=0"));
    EXPECT_EQ(settings.FilterUsage(), 1);
}

// A filter id that names no element, or an element that is no filter, saves as no filter and
// keeps the id; so does a negative id with a left-over copy.
TEST_F(ModbusRegisterSettingsTest, StaleOrNegativeFilterIdSavesAsNoFilter)
{
    // Has a valid id but is a channel, so finding an element under the id is not enough: Save must
    // also check that it is a filter.
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 41, QStringLiteral("V"));
    // The three ids take different ways to the same result: -1 is no id at all, 9999 names no
    // element, and 41 finds the variable above.
    for (const int id : {-1, 9999, 41}) {
        ZMDriverModbusRegisterSettings settings;
        settings.setFilterIndex(id);
        settings.setFilterParams(QStringLiteral("old"));
        settings.setFilterUsage(1);
        const QStringList stored = saved(settings);
        EXPECT_TRUE(stored.contains(QStringLiteral("filter_index=%1").arg(id))) << id;
        // The list is searched for a whole entry, so this matches an empty value only;
        // "filter_params=old" would not count.
        EXPECT_TRUE(stored.contains(QStringLiteral("filter_params="))) << id;
        EXPECT_TRUE(stored.contains(QStringLiteral("filter_usage=0"))) << id;
        EXPECT_TRUE(settings.FilterParams().isEmpty());
        EXPECT_EQ(settings.FilterUsage(), 0);
    }
    // Without any registry (saving outside an open project) a positive id finds nothing either.
    ZMCoreIDContainer::releaseInstance();
    // The id is positive so that Save really attempts the lookup, and it has to cope with the
    // container being gone.
    ZMDriverModbusRegisterSettings alone;
    alone.setFilterIndex(3);
    alone.setFilterParams(QStringLiteral("old"));
    EXPECT_TRUE(saved(alone).contains(QStringLiteral("filter_params=")));
}

TEST_F(ModbusRegisterSettingsTest, LoadKeepsTheStoredFilterCopy)
{
    // Id 9999 names no element, so a Save would clear this copy. Load does no lookup and leaves
    // the copy as read, which is why the getters are checked without saving first.
    ZMDriverModbusRegisterSettings settings;
    settings.Load(propertiesNode(
        {{"filter_index", "9999"}, {"filter_params", "kept"}, {"filter_usage", "1"}}));
    EXPECT_EQ(settings.FilterParams(), QStringLiteral("kept"));
    EXPECT_EQ(settings.FilterUsage(), 1);
}

TEST_F(ModbusRegisterSettingsTest, HaveNoPropertySheetRows)
{
    ZMDriverModbusRegisterSettings reg;
    ZMDriverModbusErrorSettings status;
    ptree tree = zm_test::fromXml("<options><group title=\"g\"/></options>");
    const std::string before = zm_test::body(tree);
    // The addresses are compared, so the call must hand back the very tree it was given and not an
    // equal copy. The text comparison at the end then shows that neither call added a row to it.
    EXPECT_EQ(&reg.GetProperties(tree), &tree);
    EXPECT_EQ(&status.GetProperties(tree), &tree);
    reg.UpdateProperties(tree, QVariant(1));
    status.UpdateProperties(tree, QVariant(1));
    EXPECT_EQ(zm_test::body(tree), before);
}

} // namespace
