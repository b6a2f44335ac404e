// Link records written as "link" nodes and read back.

#include "core/link_fields/zm_link_fields.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_loading_file.h"
#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zm_test;

namespace {

// Adds nothing to the base and only gives these tests a suite name of their own.
class LinkStorageTest : public LinkTest
{
};

// Builds a new field with one record on each call, so two calls give separate fields whose records
// have the same contents.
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
    // The enumerations are stored as their numbers: property as 1, tdIN as 0 and dtDINT as 6. With
    // the empty mode no guid attribute appears, and the texts are written as they stand.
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
        // Without records there is nothing to hang a guid on, so the modes that deal with guids
        // must leave the node empty too.
        ZMLinkBase(ZMLinkBase::single).ToPropertyTree(node, mode);
        EXPECT_TRUE(node.empty()) << mode;
    }
}

TEST_F(LinkStorageTest, SaveGuidNamesTheFarFieldOnlyForRegisteredLinkEnds)
{
    LinkEnd variable(nullptr, 40, "Level");
    ScreenItem item(nullptr, 41, "Rect");
    ZMLinkBase field(ZMLinkBase::multiple);
    // The three far ids stand for three situations: 40 is a link end, 41 is an element of another
    // sort, and 42 belongs to nobody. The nodes are written in this order, which lets the guids be
    // checked by index below.
    for (long far : {40L, 41L, 42L})
        field.AddLink(12, far, ZMLinkType::property, tdIN, dtDINT, false, "s", "", {}, false);

    ptree saved;
    field.ToPropertyTree(saved, "save guid");
    ptree plain;
    field.ToPropertyTree(plain, "");

    std::vector<boost::optional<std::string>> guids;
    // The optional keeps a missing attribute apart from an empty one; the checks for 41 and 42
    // demand that it is missing.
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

// Fills a record for comparison. The far guid is not a parameter and keeps the value a new
// LinkRecord has, which is why the reading test checks it separately.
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
    // What a link node without attributes gives in an untyped field: both ids -1, an undefined
    // kind, tdOUT, dtDINT and no event.
    const LinkRecord defaults = record(-1, -1, ZMLinkType::undefined, tdOUT, dtDINT, false, "", "");
    // A number counts only if the whole text is one, apart from blanks around it: "12ab" gives -1
    // and not 12, and "0x1" gives the default dimension and not 1. The ids of nine billion do not
    // fit in 32 bits, so that case relies on long having 64.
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

// The link fields' three readers of a node's "link" children: LoadLink, FromPropertyTree and a
// typed field's Load (its kind and dimension defaults its own).
struct Reader
{
    const char* name;
    // Takes the node whose direct children are the links and returns the records by value, since
    // the field that read them ends with the call.
    std::function<QList<LinkRecord>(const ptree& links)> read;
};

// Each reader starts with a new field, so no record or default carries over from one case to the
// next.
const Reader kReaders[] = {
    {"LoadLink",
     [](const ptree& links) {
         ZMLinkBase field(ZMLinkBase::multiple);
         field.LoadLink(links, "");
         return field.GetLinkRecords();
     }},
    {"FromPropertyTree",
     [](const ptree& links) {
         ZMLinkBase field(ZMLinkBase::multiple);
         field.FromPropertyTree(links);
         return field.GetLinkRecords();
     }},
    {"a colour field's Load",
     [](const ptree& links) {
         ptree element;
         // Load looks for a property by name inside an element, so the links node is copied in as
         // that property and the copy is named "fill". The caller's tree stays as it was.
         ptree& property = element.add_child("property", links);
         property.put("<xmlattr>.name", "fill");
         ZMLinkColor field;
         field.Load(element, "fill", "");
         return field.GetLinkRecords();
     }},
};

// A hand edit or a damaged copy: a kind, direction or dimension that is none of its values (or
// no number) takes the reader's default, as a missing one does, and is told once, as a plain
// row's unreadable value is: the element being loaded (its name, id and file), the link (its
// subname and far id as the file holds them), the key, the text, the value used and how to mend
// it. A value of the list loads without a word.
TEST_F(LinkStorageTest, AKindDirectionOrDimensionOutsideItsValuesIsToldWithTheValueUsed)
{
    // The cases sit on both sides of each range: kind 3 is read and 4 refused, dimension 13 is
    // read and 14 refused. Text that is no number, or one too large for an int, ends up the same
    // way as a number outside the range.
    const struct
    {
        const char* attributes;
        const char* key;
        const char* text; // null: nothing told
        // Zero is a proper value here (tdIN and dtBIT), so the mark for "default" has to be
        // negative.
        int stored;       // the number read; -1: the reader's default
    } cases[] = {
        {"direction=\"0\"", "direction", nullptr, tdIN},
        {"direction=\"1\"", "direction", nullptr, tdOUT},
        {"direction=\"7\"", "direction", "7", -1},
        {"direction=\"2\"", "direction", "2", -1}, // a variable's, never a link's
        {"direction=\"-1\"", "direction", "-1", -1},
        {"direction=\"in\"", "direction", "in", -1},
        {"link_type=\"3\"", "link_type", nullptr, 3},
        {"link_type=\"4\"", "link_type", "4", -1},
        {"link_type=\"99999999999\"", "link_type", "99999999999", -1},
        {"dimension=\"0\"", "dimension", nullptr, dtBIT},
        {"dimension=\"13\"", "dimension", nullptr, dtCOLOR},
        {"dimension=\"14\"", "dimension", "14", -1},
        {"dimension=\"0x1\"", "dimension", "0x1", -1},
    };
    QStringList told;
    // The handler gathers the messages in told, which is cleared before each case, so the
    // comparison below also catches a message too many.
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&told](ZMCoreMessageKind kind, const QString& text) {
            EXPECT_EQ(kind, ZMCoreMessageKind::Warning);
            told << text;
        });
    const ptree element = fromXml("<element><property name=\"id\" value=\"5\"/>"
                                  "<property name=\"elementname\" title=\"Tank\"/></element>")
                              .get_child("element");
    // It is given the element's address, so the element is declared first and outlives it. The
    // readers are not passed either of them, yet the messages name the file, the id 5 and the
    // title "Tank" taken from here.
    const ZMLoadingFile loading(QStringLiteral("/station/p.zm_scada_prj"), &element);
    for (const Reader& reader : kReaders) {
        // What a missing attribute gives this reader.
        const LinkRecord defaults = reader.read(fromXml("<n><link/></n>").get_child("n")).at(0);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.attributes);
            told.clear();
            const QList<LinkRecord> read =
                reader.read(fromXml(std::string("<n><link self_id=\"5\" external_id=\"40\" ") +
                                    c.attributes + " subname=\"Fill | Color\"/></n>")
                                .get_child("n"));
            ASSERT_EQ(read.size(), 1);
            const LinkRecord& r = read.at(0);
            const std::string key = c.key;
            const int value = key == "direction"   ? int(r.direction)
                              : key == "link_type" ? int(r.link_type)
                                                   : int(r.dimension);
            const int fallback = key == "direction"   ? int(defaults.direction)
                                 : key == "link_type" ? int(defaults.link_type)
                                                      : int(defaults.dimension);
            // For direction="0" stored is 0 and 0 is expected. For direction="7" stored is -1, so
            // the reader's own default is expected, which is 1 (tdOUT) for LoadLink.
            EXPECT_EQ(value, c.stored >= 0 ? c.stored : fallback);
            if (!c.text) {
                EXPECT_EQ(told, QStringList());
                continue;
            }
            // The whole list is compared, so exactly one message is allowed. For direction="7"
            // read by LoadLink it says that the link holds "7" as "direction" and that 1 is used.
            EXPECT_EQ(told, QStringList{
                                QStringLiteral("The element \"Tank\" (id 5) in the file "
                                               "\"/station/p.zm_scada_prj\": the link \"Fill | "
                                               "Color\" to id 40 holds \"%1\" as \"%2\", which "
                                               "cannot be read as its value; %3 is used. Save the "
                                               "project to keep the value used, or set it "
                                               "again in the element's properties.")
                                    .arg(QLatin1String(c.text), QLatin1String(c.key))
                                    .arg(fallback)});
        }
    }
    // The handler refers to the local told, which ends with this test, so an empty one takes its
    // place here.
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

// A far id past 2^63 or no number is no id: the record's is -1, and what is told of the link
// names the id as the file holds it (its first 64 characters), whichever reader took it.
TEST_F(LinkStorageTest, AFarIdThatIsNoIdKeepsItsTextForWhatIsTold)
{
    const std::string huge = "99999999999999999999";
    // A hundred digits exceed the 64 characters that are kept, so the expected text is 64 sevens
    // followed by three dots.
    const std::string endless(100, '7');
    const struct
    {
        std::string stored;
        QString text;
    } cases[] = {
        {"40", QString()},
        {"-9000000000", QString()},
        {huge, QString::fromStdString(huge)},
        {"far", QStringLiteral("far")},
        {endless, QString(64, '7') + QStringLiteral("...")},
    };
    for (const Reader& reader : kReaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.stored);
            const QList<LinkRecord> read =
                reader.read(fromXml("<n><link self_id=\"5\" external_id=\"" + c.stored + "\"/></n>")
                                .get_child("n"));
            ASSERT_EQ(read.size(), 1);
            EXPECT_EQ(read.at(0).external_id_text, c.text);
            // Both sides must agree: a readable id such as 40 is stored and leaves the text empty,
            // while "far" gives -1 and keeps its text. The text is thus what tells an unreadable
            // id from a usable one.
            EXPECT_EQ(read.at(0).external_id == -1, !c.text.isEmpty());
        }
    }
}

TEST_F(LinkStorageTest, LoadLinkKeepsDuplicatesAndFromPropertyTreeDropsThem)
{
    // Two equal links stand around a foreign node and a group with a link of its own. Only direct
    // children named "link" should be read, so self id 5 must not turn up in either count.
    const ptree node = fromXml("<n><link self_id=\"1\" external_id=\"2\" subname=\"s\"/>"
                               "<other/><group><link self_id=\"5\"/></group>"
                               "<link self_id=\"1\" external_id=\"2\" subname=\"s\"/></n>")
                           .get_child("n");
    ZMLinkBase loaded(ZMLinkBase::multiple);
    loaded.AddLink(8, 9, ZMLinkType::property, tdIN, dtDINT, false, "old", "", {}, false);
    loaded.LoadLink(node, "");
    // The count of 2 is made up of the two equal links. The record added beforehand is gone,
    // because LoadLink replaces what the field held, and the link in the group was passed over.
    EXPECT_EQ(loaded.GetLinkRecords().size(), 2);

    ZMLinkBase added(ZMLinkBase::multiple);
    added.FromPropertyTree(node);
    // FromPropertyTree refuses a record equal to one already there, so the second of the pair is
    // dropped.
    EXPECT_EQ(added.GetLinkRecords().size(), 1);
}

TEST_F(LinkStorageTest, FarGuidsAreReadOnlyWhenRestoring)
{
    const ptree node =
        fromXml("<n><link self_id=\"1\" external_guid=\"{abc}\"/></n>").get_child("n");
    ZMLinkBase field(ZMLinkBase::multiple);
    field.LoadLink(node, "restore guid");
    EXPECT_EQ(field.GetLinkRecords().at(0).external_guid, "{abc}");
    // Reading the same node again replaces the record, so the guid restored by the call before
    // does not linger when the mode is another one.
    field.LoadLink(node, "save guid");
    EXPECT_TRUE(field.GetLinkRecords().at(0).external_guid.isEmpty());
    field.FromPropertyTree(node);
    EXPECT_TRUE(field.GetLinkRecords().at(0).external_guid.isEmpty());
}

TEST_F(LinkStorageTest, SingleModeReadingReplacesEarlierLinksAndTellsTheirFarEnds)
{
    LinkEnd first(nullptr, 2, "First");
    // The far end gets its half by hand, so that there is something to lose when the field lets go
    // of its link to id 2.
    first.AddLink(1, ZMLinkType::property, tdOUT, dtDINT, false, "s", "", false);
    const ptree node = fromXml("<n><link self_id=\"1\" external_id=\"2\" subname=\"s\"/>"
                               "<link self_id=\"1\" external_id=\"3\" subname=\"s\"/></n>")
                           .get_child("n");
    ZMLinkBase field(ZMLinkBase::single);
    // The links are taken in order: the one to 2 goes in first, then the one to 3 pushes it out,
    // and element 2 is told to drop its half. No element with id 3 exists, which does not keep the
    // link from being stored.
    field.FromPropertyTree(node);
    ASSERT_EQ(field.GetLinkRecords().size(), 1);
    EXPECT_EQ(field.GetLinkRecords().at(0).external_id, 3);
    EXPECT_FALSE(first.m_Links.IsLinks());
}

TEST_F(LinkStorageTest, TextsSurviveAnXmlRoundTripInUtf8)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    // The quotes, angle brackets and ampersand have to be escaped in an attribute, and the
    // Cyrillic letters take more than one byte in UTF-8, so a slip in either step would alter the
    // text.
    const QString subname = QString::fromUtf8("Заливка | Цвет \"<&>\"");
    const QString params = QString::fromUtf8("6;12;3;0;нет;0=ноль,1=один");
    field.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, subname, params, {}, false);
    ptree node;
    field.ToPropertyTree(node, "");

    ZMLinkBase back(ZMLinkBase::multiple);
    // The tabbed form puts white space between the nodes, which must not disturb the reading. The
    // links are at the top level here, so no wrapper has to be taken off.
    back.LoadLink(fromXml(toTabbedXml(node)), "");
    ASSERT_EQ(back.GetLinkRecords().size(), 1);
    EXPECT_EQ(back.GetLinkRecords().at(0), field.GetLinkRecords().at(0));
}

} // namespace
