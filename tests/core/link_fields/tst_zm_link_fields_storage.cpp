// Link records written as "link" nodes and read back.

#include "core/link_fields/zm_link_fields.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zm_test;

namespace {

class LinkStorageTest : public LinkTest
{
};

ZMLinkBase exampleField()
{
    ZMLinkBase field(ZMLinkBase::multiple);
    field.AddLink(12, 40, ZMLinkType::property, tdIN, dtDINT, false, "Border | Color",
                  "6;5;0;0;0;0=0", QString(), false);
    return field;
}

TEST_F(LinkStorageTest, WritesOneLinkNodeWithItsAttributesInOrder)
{
    ptree node;
    exampleField().ToPropertyTree(node, "");
    EXPECT_EQ(body(node), "<link self_id=\"12\" external_id=\"40\" link_type=\"1\" direction=\"0\" "
                          "dimension=\"6\" is_event=\"false\" subname=\"Border | Color\" "
                          "params=\"6;5;0;0;0;0=0\"/>");

    // Appending, never replacing: a second write adds a second set after what is there.
    exampleField().SaveLink(node, "");
    EXPECT_EQ(node.count("link"), 2u);
}

TEST_F(LinkStorageTest, AFieldWithoutRecordsWritesNothingInAnyMode)
{
    for (const char* mode : {"", "save guid", "restore guid"}) {
        ptree node;
        ZMLinkBase(ZMLinkBase::single).ToPropertyTree(node, mode);
        EXPECT_TRUE(node.empty()) << mode;
    }
}

TEST_F(LinkStorageTest, SaveGuidNamesTheFarFieldOnlyForRegisteredLinkEnds)
{
    LinkEnd variable(nullptr, 40, "Level");
    ScreenItem item(nullptr, 41, "Rect");
    ZMLinkBase field(ZMLinkBase::multiple);
    for (long far : {40L, 41L, 42L})
        field.AddLink(12, far, ZMLinkType::property, tdIN, dtDINT, false, "s", "", {}, false);

    ptree saved;
    field.ToPropertyTree(saved, "save guid");
    ptree plain;
    field.ToPropertyTree(plain, "");

    std::vector<boost::optional<std::string>> guids;
    for (const auto& child : saved)
        guids.push_back(child.second.get_optional<std::string>("<xmlattr>.external_guid"));
    ASSERT_EQ(guids.size(), 3u);
    EXPECT_EQ(guids[0], variable.m_Links.GetLinkGUID().toStdString());
    EXPECT_FALSE(guids[1]) << "a screen item is no link end";
    EXPECT_FALSE(guids[2]) << "the far element is gone";
    for (const auto& child : plain)
        EXPECT_FALSE(child.second.get_optional<std::string>("<xmlattr>.external_guid"));
}

struct ReadCase
{
    const char* name;
    const char* xml;
    LinkRecord expected;
};

LinkRecord record(long self, long ext, ZMLinkType type, CZMDirection dir, CZMDataDimension dim,
                  bool event, const QString& subname, const QString& params)
{
    LinkRecord r;
    r.self_id = self;
    r.external_id = ext;
    r.link_type = type;
    r.direction = dir;
    r.dimension = dim;
    r.is_event = event;
    r.subname = subname;
    r.params = params;
    return r;
}

TEST_F(LinkStorageTest, AttributesAreReadWholeAndMissingOrUnreadableOnesTakeDefaults)
{
    const LinkRecord defaults = record(-1, -1, ZMLinkType::undefined, tdOUT, dtDINT, false, "", "");
    const QList<ReadCase> cases = {
        {"no attributes", "<link/>", defaults},
        {"blanks around numbers are allowed",
         "<link self_id=\" 7 \" external_id=\"-3\" link_type=\"2\" direction=\"0\" "
         "dimension=\"11\" is_event=\" true \"/>",
         record(7, -3, ZMLinkType::event_link, tdIN, dtLREAL, true, "", "")},
        {"words and trailing letters are no numbers",
         "<link self_id=\"12ab\" direction=\"in\" dimension=\"0x1\"/>", defaults},
        {"64-bit ids", "<link self_id=\"9000000000\" external_id=\"-9000000000\"/>",
         record(9000000000L, -9000000000L, ZMLinkType::undefined, tdOUT, dtDINT, false, "", "")},
        {"flags are lower case only", "<link is_event=\"TRUE\"/>", defaults},
        {"flag words other than the four", "<link is_event=\"yes\"/>", defaults},
        {"flag digits", "<link is_event=\"1\"/>",
         record(-1, -1, ZMLinkType::undefined, tdOUT, dtDINT, true, "", "")},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZMLinkBase field(ZMLinkBase::multiple);
        field.LoadLink(fromXml(std::string("<n>") + c.xml + "</n>").get_child("n"), "");
        ASSERT_EQ(field.GetLinkRecords().size(), 1);
        EXPECT_EQ(field.GetLinkRecords().at(0), c.expected);
        EXPECT_TRUE(field.GetLinkRecords().at(0).external_guid.isEmpty());
    }
}

TEST_F(LinkStorageTest, LoadLinkKeepsDuplicatesAndFromPropertyTreeDropsThem)
{
    const ptree node = fromXml("<n><link self_id=\"1\" external_id=\"2\" subname=\"s\"/>"
                               "<other/><group><link self_id=\"5\"/></group>"
                               "<link self_id=\"1\" external_id=\"2\" subname=\"s\"/></n>")
                           .get_child("n");
    ZMLinkBase loaded(ZMLinkBase::multiple);
    loaded.AddLink(8, 9, ZMLinkType::property, tdIN, dtDINT, false, "old", "", {}, false);
    loaded.LoadLink(node, "");
    EXPECT_EQ(loaded.GetLinkRecords().size(), 2);

    ZMLinkBase added(ZMLinkBase::multiple);
    added.FromPropertyTree(node);
    EXPECT_EQ(added.GetLinkRecords().size(), 1);
}

TEST_F(LinkStorageTest, FarGuidsAreReadOnlyWhenRestoring)
{
    const ptree node =
        fromXml("<n><link self_id=\"1\" external_guid=\"{abc}\"/></n>").get_child("n");
    ZMLinkBase field(ZMLinkBase::multiple);
    field.LoadLink(node, "restore guid");
    EXPECT_EQ(field.GetLinkRecords().at(0).external_guid, "{abc}");
    field.LoadLink(node, "save guid");
    EXPECT_TRUE(field.GetLinkRecords().at(0).external_guid.isEmpty());
    field.FromPropertyTree(node);
    EXPECT_TRUE(field.GetLinkRecords().at(0).external_guid.isEmpty());
}

TEST_F(LinkStorageTest, SingleModeReadingReplacesEarlierLinksAndTellsTheirFarEnds)
{
    LinkEnd first(nullptr, 2, "First");
    first.AddLink(1, ZMLinkType::property, tdOUT, dtDINT, false, "s", "", false);
    const ptree node = fromXml("<n><link self_id=\"1\" external_id=\"2\" subname=\"s\"/>"
                               "<link self_id=\"1\" external_id=\"3\" subname=\"s\"/></n>")
                           .get_child("n");
    ZMLinkBase field(ZMLinkBase::single);
    field.FromPropertyTree(node);
    ASSERT_EQ(field.GetLinkRecords().size(), 1);
    EXPECT_EQ(field.GetLinkRecords().at(0).external_id, 3);
    EXPECT_FALSE(first.m_Links.IsLinks());
}

TEST_F(LinkStorageTest, TextsSurviveAnXmlRoundTripInUtf8)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    const QString subname = QString::fromUtf8("Заливка | Цвет \"<&>\"");
    const QString params = QString::fromUtf8("6;12;3;0;нет;0=ноль,1=один");
    field.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, subname, params, {}, false);
    ptree node;
    field.ToPropertyTree(node, "");

    ZMLinkBase back(ZMLinkBase::multiple);
    back.LoadLink(fromXml(toTabbedXml(node)), "");
    ASSERT_EQ(back.GetLinkRecords().size(), 1);
    EXPECT_EQ(back.GetLinkRecords().at(0), field.GetLinkRecords().at(0));
}

} // namespace
