// The rows of typed link fields in the property-sheet description, written and taken back.

#include "core/link_fields/zm_link_fields.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace zm_test;

namespace {

// Sets up a link end with id 10 beside the fixture's own base. Tests whose fields name far id 10
// therefore have a living end there, and the end is destroyed before the base is torn down.
class LinkPropertiesTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        var = std::make_unique<LinkEnd>(nullptr, 10, "Level");
    }
    void TearDown() override
    {
        var.reset();
        LinkTest::TearDown();
    }
    std::unique_ptr<LinkEnd> var;
};

TEST_F(LinkPropertiesTest, ColourRowCarriesItsFixedEditorAndADefaultTitle)
{
    ZMLinkColor field(Qt::black, "Border | Color");
    // The two halves mirror each other: this one runs from self id 2 to far id 10 as tdIN, and the
    // one added to var names id 2 as tdOUT.
    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtCOLOR, false, "Border | Color", "", {},
                  false);
    var->AddLink(2, ZMLinkType::property, tdOUT, dtCOLOR, false, "Border | Color", "", false);

    ptree root;
    ptree& group = root.add_child("group", ptree());
    group.put("<xmlattr>.title", std::string("Border"));
    // The returned reference points at the row inside the group, so an attribute put through it
    // afterwards lands in the tree. That is why editor_options comes last among the row's
    // attributes although the link child was already there.
    ptree& row = field.GetProperties(group, "border_color", "");
    row.put("<xmlattr>.editor_options", std::string("x"));
    // The empty title argument makes the row take the part of the field's name after the bar:
    // "Border | Color" gives "Color". The colour is written with its alpha first, so opaque black
    // is #FF000000, and the link's kind, direction and dimension are written as numbers (1, 0 and
    // 13).
    EXPECT_EQ(body(root), "<group title=\"Border\"><property name=\"border_color\" title=\"Color\" "
                          "editor=\"color\" value=\"#FF000000\" linkable=\"true\" "
                          "field_name=\"Border | Color\" dimension=\"13\" link_guid=\"" +
                              field.GetLinkGUID().toStdString() +
                              "\" editor_options=\"x\"><link self_id=\"2\" external_id=\"10\" "
                              "link_type=\"1\" direction=\"0\" dimension=\"13\" is_event=\"false\" "
                              "subname=\"Border | Color\" params=\"\"/></property></group>");

    ptree titled;
    // A title passed in wins over the one derived from the field's name.
    field.GetProperties(titled, "c", "Fill");
    EXPECT_EQ(titled.get<std::string>("property.<xmlattr>.title"), "Fill");
}

TEST_F(LinkPropertiesTest, OtherRowsCarryTheCallersEditorAndTheirDimension)
{
    struct Row
    {
        std::string value;
        std::string editor;
        std::string dimension;
    };
    // The lambda is generic because the four field types share no common parameter type here. It
    // copies the texts into a Row, since the row reference dies with the local root.
    const auto describe = [](const auto& field, const std::string& editor) {
        ptree root;
        const ptree& row = field.GetProperties(root, "n", "Title", editor);
        EXPECT_TRUE(row.get_child_optional("link") == boost::none);
        // A get without a default throws when the attribute is missing, so each of the three must
        // be present in the row, even if empty.
        return Row{row.get<std::string>("<xmlattr>.value"),
                   row.get<std::string>("<xmlattr>.editor"),
                   row.get<std::string>("<xmlattr>.dimension")};
    };
    const auto expectRow = [](const Row& row, const char* value, const char* editor,
                              const char* dimension) {
        EXPECT_EQ(row.value, value);
        EXPECT_EQ(row.editor, editor);
        EXPECT_EQ(row.dimension, dimension);
    };
    // Each value comes back as text and each type brings its own dimension number: 1 for the bool,
    // 6 for the int, 11 for the double and 12 for the string.
    expectRow(describe(ZMLinkBool(true, "V"), "bool"), "true", "bool", "1");
    expectRow(describe(ZMLinkInt(-5, "T"), "percent"), "-5", "percent", "6");
    // An empty editor is still written as an attribute rather than left out; otherwise the lookup
    // in describe would throw.
    expectRow(describe(ZMLinkDouble(0.5, "A"), ""), "0.5", "", "11");
    expectRow(describe(ZMLinkString("tip", "S"), "text"), "tip", "text", "12");

    ptree root;
    ZMLinkBool(true, "Visibility").GetProperties(root, "visibility", "Visibility", "bool");
    EXPECT_EQ(root.get<std::string>("property.<xmlattr>.linkable"), "true");
    EXPECT_EQ(root.get<std::string>("property.<xmlattr>.field_name"), "Visibility");
}

// An edited description holding rows named "n" at the given places.
ptree edited(const std::string& rows)
{
    // The rows need a wrapper because an XML document has a single top element. Taking the child
    // "root" strips it again, so the rows stand at the top level, where UpdateProperties looks
    // first.
    return fromXml("<root>" + rows + "</root>").get_child("root");
}

TEST_F(LinkPropertiesTest, UpdateFindsRowsAtTheRootAndInGroupsOnly)
{
    struct Case
    {
        const char* name;
        std::string rows;
        bool changed;
        int value;
    };
    // Every case starts from a field holding 1, so an expected value of 1 with no change means the
    // row was not found, not readable or equal. In the last case the value goes from 1 to 3 and
    // back to 1, and the answer is still true: it reports that some row changed the value, not
    // that the end differs from the start.
    const QList<Case> cases = {
        {"at the root", "<property name=\"n\" value=\"5\"/>", true, 5},
        {"inside a group", "<group><property name=\"n\" value=\"6\"/></group>", true, 6},
        {"inside a group inside a group",
         "<group><group><property name=\"n\" value=\"7\"/></group></group>", false, 1},
        {"beside the events", "<events><property name=\"n\" value=\"8\"/></events>", false, 1},
        {"another name", "<property name=\"m\" value=\"9\"/>", false, 1},
        {"same value", "<property name=\"n\" value=\"1\"/>", false, 1},
        {"not a number", "<property name=\"n\" value=\"abc\"/>", false, 1},
        {"two rows, both applied in order",
         "<property name=\"n\" value=\"3\"/><group><property name=\"n\" value=\"1\"/></group>",
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZMLinkInt field(1, "f");
        ptree tree = edited(c.rows);
        // The text taken before the update is compared afterwards to show that UpdateProperties
        // only reads the sheet.
        const std::string before = toTabbedXml(tree);
        EXPECT_EQ(field.UpdateProperties(tree, "n"), c.changed);
        EXPECT_EQ(field.m_Value, c.value);
        EXPECT_EQ(toTabbedXml(tree), before);
    }
}

TEST_F(LinkPropertiesTest, TheRowsLinksReplaceTheFieldsEvenWhenTheValueStays)
{
    ZMLinkDouble field(2.0, "Angle");
    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtLREAL, false, "Angle", "", {}, false);
    ptree sheet;
    field.GetProperties(sheet, "angle", "Angle", "real");

    // The user deletes the link in the sheet: the row comes back without it.
    ptree deleted = sheet;
    // Erasing works on a copy and leaves the value at 2. The update therefore answers false,
    // although the field loses its link: the answer speaks of the value alone, and a caller cannot
    // learn from it that the links were replaced.
    deleted.get_child("property").erase("link");
    EXPECT_FALSE(field.UpdateProperties(deleted, "angle"));
    EXPECT_FALSE(field.IsLinks());

    // A link made in the sheet without a dimension gets the field's.
    ptree added = edited("<property name=\"angle\" value=\"2\">"
                         "<link self_id=\"2\" external_id=\"10\" external_guid=\"{far}\"/>"
                         "</property>");
    // The value "2" equals the field's 2.0, so the answer is false again while the row's link is
    // taken over. Its missing kind and dimension become property and dtLREAL, and the far guid
    // given in the row is not kept.
    EXPECT_FALSE(field.UpdateProperties(added, "angle"));
    ASSERT_EQ(field.GetLinkRecords().size(), 1);
    EXPECT_EQ(field.GetLinkRecords().at(0).dimension, dtLREAL);
    EXPECT_EQ(field.GetLinkRecords().at(0).link_type, ZMLinkType::property);
    EXPECT_TRUE(field.GetLinkRecords().at(0).external_guid.isEmpty());
}

TEST_F(LinkPropertiesTest, ColourAndNumberRowsCompareAsTheirTypes)
{
    ZMLinkColor colour(Qt::black, "c");
    ptree red = edited("<property name=\"n\" value=\"#FFFF0000\"/>");
    EXPECT_TRUE(colour.UpdateProperties(red, "n"));
    EXPECT_EQ(colour.m_Value, QColor(Qt::red));
    // The field already holds red from the call before, so the same row is no longer a change.
    EXPECT_FALSE(colour.UpdateProperties(red, "n"));

    ptree none = edited("<property name=\"n\" value=\"no colour\"/>");
    // Text that names no colour is not ignored, unlike "abc" in an int row: the colour becomes
    // invalid, and that counts as a change.
    EXPECT_TRUE(colour.UpdateProperties(none, "n"));
    EXPECT_FALSE(colour.m_Value.isValid());

    ZMLinkDouble number(std::numeric_limits<double>::quiet_NaN(), "d");
    ptree missing = edited("<property name=\"n\"/>");
    EXPECT_TRUE(number.UpdateProperties(missing, "n")) << "no number equals anything";
    ZMLinkDouble exact(0.1, "d");
    // Both texts round to the same double, so comparing as numbers finds no difference where
    // comparing as text would.
    ptree sameText = edited("<property name=\"n\" value=\"0.10000000000000001\"/>");
    EXPECT_FALSE(exact.UpdateProperties(sameText, "n"));
}

TEST_F(LinkPropertiesTest, NumberRowsThatAreNotFiniteKeepTheValueAndChangeNothing)
{
    // The list mixes spellings of the non-finite words with 1e999, which is written as a number
    // but lies beyond the largest double, about 1.8e308. All of them must leave 2.5 in place.
    for (const char* text :
         {"nan", "-nan", "NaN", "inf", "-inf", "+inf", "infinity", "-Infinity", "1e999"}) {
        SCOPED_TRACE(text);
        ZMLinkDouble field(2.5, "Angle");
        ptree row = edited(std::string("<property name=\"n\" value=\"") + text + "\"/>");
        EXPECT_FALSE(field.UpdateProperties(row, "n"));
        EXPECT_EQ(field.m_Value, 2.5);
    }
    ZMLinkDouble field(2.5, "Angle");
    // This is the counterpart: a huge value that is still finite is accepted, and so are the
    // blanks around it.
    ptree row = edited("<property name=\"n\" value=\" -1e300 \"/>");
    EXPECT_TRUE(field.UpdateProperties(row, "n"));
    EXPECT_EQ(field.m_Value, -1e300);
}

TEST_F(LinkPropertiesTest, RowsNeverCarryFarGuids)
{
    ZMLinkString field("tip", "Tooltip");
    // The record is given a far guid here, so its absence from the row comes from the writing and
    // not from an empty record.
    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtSTRING, false, "Tooltip", "", "{far}",
                  false);
    ptree root;
    const ptree& row = field.GetProperties(root, "tooltip", "Tooltip", "text");
    EXPECT_FALSE(row.get_optional<std::string>("<xmlattr>.guid"));
    EXPECT_FALSE(row.get_optional<std::string>("link.<xmlattr>.external_guid"));
}

} // namespace
