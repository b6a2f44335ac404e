// The typed link fields stored as "property" nodes: round trips, value rules and link defaults.

#include "core/link_fields/zm_link_fields.h"

#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>

using namespace zm_test;

namespace {

// Takes the colour, int, bool, double and string link fields through Save and Load on property
// trees. A value and its links share one property node, found by its name attribute, and the mode
// text decides about GUIDs: "save guid" writes them, "restore guid" reads them, and an empty mode
// does neither. Load works on a field that already has a value, so many tests start from a known
// one and check whether it was replaced or kept. The fixture registers an item with id 2 and a
// variable with id 10, the ids used in most of the link records.
class TypedLinkFieldTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        item = std::make_unique<ScreenItem>(nullptr, 2, "Item");
        var = std::make_unique<LinkEnd>(nullptr, 10, "Level");
    }
    void TearDown() override
    {
        item.reset();
        var.reset();
        LinkTest::TearDown();
    }

    // A field of the item linked to the variable, then written, read into a fresh field of the
    // same class and written again: the two texts must be the same.
    template <class Field>
    void expectRoundTrip(Field field, const char* writeMode, const char* readMode)
    {
        SCOPED_TRACE(std::string(typeid(Field).name()) + " mode '" + writeMode + "'");
        // The link takes the dimension of the field class, and the params text is not empty, so
        // that its way through the file is checked as well.
        field.AddLink(2, 10, ZMLinkType::property, tdIN, Field::LinkDimension, false,
                      field.getFieldName(), "6;5;0;0;0;0=0", QString(), false);
        var->AddLink(2, ZMLinkType::property, tdOUT, Field::LinkDimension, false,
                     field.getFieldName(), "", false);
        ptree first;
        field.Save(first, "stored", writeMode);
        const std::string xml = toTabbedXml(first);

        Field back;
        EXPECT_TRUE(back.Load(fromXml(xml), "stored", readMode));
        ptree second;
        back.Save(second, "stored", writeMode);
        EXPECT_EQ(toTabbedXml(second), xml);
        EXPECT_EQ(back.GetLinkRecords(), field.GetLinkRecords());
        EXPECT_EQ(back.m_Value, field.m_Value);
        // A fresh field has a GUID of its own, so the two agree only when the mode restores the
        // stored one. Without GUIDs the texts still match, because none is written.
        EXPECT_EQ(back.GetLinkGUID() == field.GetLinkGUID(),
                  std::string(readMode) == "restore guid");
        // The variable is shared by all round trips of a test, so its half must go before the next
        // field is linked.
        var->m_Links.Clear();
    }

    std::unique_ptr<ScreenItem> item;
    std::unique_ptr<LinkEnd> var;
};

TEST_F(TypedLinkFieldTest, WrittenAndReadBackGiveIdenticalXmlWithAndWithoutGuids)
{
    const QList<QPair<const char*, const char*>> modes = {{"save guid", "restore guid"}, {"", ""}};
    for (const auto& m : modes) {
        expectRoundTrip(ZMLinkColor(QColor(0, 128, 255, 64), "Border | Color"), m.first, m.second);
        expectRoundTrip(ZMLinkInt(-42, "Transparency"), m.first, m.second);
        expectRoundTrip(ZMLinkBool(true, "Visibility"), m.first, m.second);
        expectRoundTrip(ZMLinkDouble(0.1, "Rotation | Angle"), m.first, m.second);
        // Quotes, angle brackets and letters outside ASCII must come through the XML escaping and
        // the UTF-8 conversion unchanged.
        expectRoundTrip(ZMLinkString(QString::fromUtf8("Насос \"<1>\""), "Tooltip"), m.first,
                        m.second);
    }
}

TEST_F(TypedLinkFieldTest, SaveWritesNameValueGuidAndLinksInOrder)
{
    ZMLinkColor field(Qt::red, "Border | Color");
    ptree plain;
    field.Save(plain, "border_color", "");
    EXPECT_EQ(body(plain), "<property name=\"border_color\" value=\"#FFFF0000\"/>");

    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtCOLOR, false, "Border | Color", "", {},
                  false);
    var->AddLink(2, ZMLinkType::property, tdOUT, dtCOLOR, false, "Border | Color", "", false);
    ptree withGuid;
    field.Save(withGuid, "border_color", "save guid");
    // The second Save appends another node of the same name instead of replacing the first, hence
    // one + one below.
    field.Save(withGuid, "border_color", "save guid");
    const std::string guid = field.GetLinkGUID().toStdString();
    const std::string farGuid = var->m_Links.GetLinkGUID().toStdString();
    // Link kind, direction and dimension are stored as numbers, here 1, 0 and 13 for property,
    // tdIN and dtCOLOR, so renumbering those enums would change the file format. The far GUID is
    // that of the variable's own field, although AddLink was given an empty one.
    const std::string one = "<property name=\"border_color\" value=\"#FFFF0000\" guid=\"" + guid +
                            "\"><link self_id=\"2\" external_id=\"10\" link_type=\"1\" "
                            "direction=\"0\" dimension=\"13\" is_event=\"false\" "
                            "subname=\"Border | Color\" params=\"\" external_guid=\"" +
                            farGuid + "\"/></property>";
    EXPECT_EQ(body(withGuid), one + one);
}

TEST_F(TypedLinkFieldTest, DefaultFieldsSaveTheirDefaultValues)
{
    const auto saved = [](const auto& field) {
        ptree node;
        field.Save(node, "n", "");
        return node.get<std::string>("property.<xmlattr>.value");
    };
    EXPECT_EQ(saved(ZMLinkColor()), "#FF000000");
    EXPECT_EQ(saved(ZMLinkInt()), "0");
    EXPECT_EQ(saved(ZMLinkBool()), "false");
    EXPECT_EQ(saved(ZMLinkDouble()), "0");
    EXPECT_EQ(saved(ZMLinkString()), "");
    // The default text is empty but not a null QString, which comparing the saved text alone would
    // not show.
    EXPECT_FALSE(ZMLinkString().m_Value.isNull());
    EXPECT_EQ(ZMLinkInt().GetAddLinkMode(), ZMLinkBase::single);
}

// One value text loaded into a field that holds a known previous value.
template <class Field>
typename Field::value_type loaded(typename Field::value_type previous, const char* valueAttr)
{
    Field field(previous, "f");
    // A null argument leaves the attribute out altogether, which is a different case from an empty
    // value. The text goes into the XML unescaped, so it must be valid there.
    const std::string value = valueAttr ? std::string(" value=\"") + valueAttr + "\"" : "";
    field.Load(fromXml("<property name=\"n\"" + value + "/>"), "n", "");
    return field.m_Value;
}

TEST_F(TypedLinkFieldTest, UnreadableValuesKeepThePreviousValue)
{
    EXPECT_EQ(loaded<ZMLinkInt>(7, " 12 "), 12);
    EXPECT_EQ(loaded<ZMLinkInt>(7, "-2147483648"), std::numeric_limits<int>::min());
    // Trailing characters, a fraction, a hex prefix, overflow, an empty text and a missing
    // attribute all leave the 7. The list type is spelled out because string literals and nullptr
    // do not deduce a common element type.
    for (const char* bad :
         std::initializer_list<const char*>{"12abc", "1.5", "0x10", "99999999999", "", nullptr})
        EXPECT_EQ(loaded<ZMLinkInt>(7, bad), 7) << (bad ? bad : "(missing)");

    EXPECT_TRUE(loaded<ZMLinkBool>(false, "1"));
    EXPECT_TRUE(loaded<ZMLinkBool>(false, " true"));
    EXPECT_FALSE(loaded<ZMLinkBool>(true, "0"));
    for (const char* bad : std::initializer_list<const char*>{"TRUE", "yes", "2", nullptr})
        EXPECT_FALSE(loaded<ZMLinkBool>(false, bad)) << (bad ? bad : "(missing)");

    EXPECT_EQ(loaded<ZMLinkDouble>(3.0, "-2.5e3"), -2500.0);
    for (const char* bad : std::initializer_list<const char*>{"1,5", "abc", "1.5x", nullptr})
        EXPECT_EQ(loaded<ZMLinkDouble>(3.0, bad), 3.0) << (bad ? bad : "(missing)");

    EXPECT_EQ(loaded<ZMLinkString>("old", nullptr), "old");
    // For a string an empty attribute is a real value and replaces the old one, unlike for an int.
    EXPECT_EQ(loaded<ZMLinkString>("old", ""), "");
}

// A number property holds only a finite value: texts that std::from_chars would also take as a
// NaN or an infinity leave the previous value, as any other text that is no number does.
TEST_F(TypedLinkFieldTest, NumbersThatAreNotFiniteInAFileKeepThePreviousValue)
{
    ptree file;
    boost::property_tree::read_xml(ZM_TEST_DATA_DIR "/zm_common/link_double_not_finite.xml", file);
    const ptree& element = file.get_child("element");
    for (const auto& child : element) {
        // Attributes appear in a ptree as a child of their own, so children that are not property
        // nodes are passed over.
        if (child.first != "property")
            continue;
        const std::string name = child.second.get<std::string>("<xmlattr>.name");
        SCOPED_TRACE(name);
        ZMLinkDouble field(2.5, "Angle");
        EXPECT_TRUE(field.Load(element, name, ""));
        EXPECT_EQ(field.m_Value, name == "finite" ? -1500.0 : 2.5);
        // A rejected value does not stop the rest of the node from loading.
        EXPECT_EQ(field.GetLinkRecords().size(), 1) << "the links load all the same";
        ptree saved;
        field.Save(saved, "n", "");
        EXPECT_EQ(saved.get<std::string>("property.<xmlattr>.value"),
                  name == "finite" ? "-1500" : "2.5");
    }
}

TEST_F(TypedLinkFieldTest, ColoursAreReadAsColourNames)
{
    struct Case
    {
        const char* text; // null: no value attribute
        QColor previous;
        std::string saved;
        bool valid;
    };
    // Alpha comes first in the text, and six digits mean an opaque colour. Unlike the numbers, an
    // unreadable colour does not keep the previous value: blue becomes an invalid colour, which is
    // saved as opaque black.
    const QList<Case> cases = {
        {"#80ff0000", Qt::black, "#80FF0000", true},
        {"red", Qt::black, "#FFFF0000", true},
        {"#00ff00", Qt::black, "#FF00FF00", true},
        {"no colour", Qt::blue, "#FF000000", false},
        {nullptr, QColor(0, 128, 255, 64), "#400080FF", true},
        {nullptr, QColor(), "#FF000000", true}, // the stored form of an invalid colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        // With no attribute the previous colour passes through its stored form. QColor(0, 128,
        // 255, 64) comes back the same, while an invalid colour turns into valid black, which is
        // why the last case expects true.
        const QColor colour = loaded<ZMLinkColor>(c.previous, c.text);
        EXPECT_EQ(colour.isValid(), c.valid);
        EXPECT_EQ(ColorToString(colour), c.saved);
    }
}

TEST(ColorToStringTest, WritesAlphaRedGreenBlueInUpperCase)
{
    EXPECT_EQ(ColorToString(Qt::red), "#FFFF0000");
    EXPECT_EQ(ColorToString(QColor(0, 0, 255, 128)), "#800000FF");
    EXPECT_EQ(ColorToString(QColor(0, 128, 255, 64)), "#400080FF");
    EXPECT_EQ(ColorToString(QColor::fromHsv(0, 255, 255)), "#FFFF0000");
    EXPECT_EQ(ColorToString(QColor()), "#FF000000");
}

// Numbers do not follow the user's locale, here one with a decimal comma.
TEST_F(TypedLinkFieldTest, NumbersAreWrittenWith17DigitsAndReadBackExactlyInAnyLocale)
{
    CommaLocale comma;
    // 17 significant digits are enough to bring any finite double back exactly, so 0.1 is written
    // as 0.10000000000000001, while 90 gets no trailing zeros.
    const QList<QPair<double, std::string>> numbers = {
        {90.0, "90"},
        {12.5, "12.5"},
        {0.1, "0.10000000000000001"},
        {2.5e-7, "2.4999999999999999e-07"},
        {1e20, "1e+20"},
        {-0.0, "-0"},
        {123456789012345678.0, "1.2345678901234568e+17"},
        {0.0001, "0.0001"},
        {-1.0 / 3.0, "-0.33333333333333331"},
    };
    for (const auto& n : numbers) {
        ZMLinkDouble field(n.first, "f");
        ptree node;
        field.Save(node, "n", "");
        EXPECT_EQ(node.get<std::string>("property.<xmlattr>.value"), n.second);
        // Starts from 42, which is not in the list, so a value that failed to load cannot pass for
        // a good one.
        ZMLinkDouble back(42.0, "f");
        back.Load(node, "n", "");
        EXPECT_EQ(back.m_Value, n.first) << n.second;
        // -0.0 equals 0.0 in a comparison, so the sign needs its own check.
        EXPECT_EQ(std::signbit(back.m_Value), std::signbit(n.first)) << n.second;
    }
    ZMLinkInt big(-123456789, "i");
    ptree node;
    big.Save(node, "n", "");
    EXPECT_EQ(node.get<std::string>("property.<xmlattr>.value"), "-123456789");
}

TEST_F(TypedLinkFieldTest, TheLastMatchingNodeWinsAndOtherNodesAreNotLookedAt)
{
    // Only direct children count, so the 5 inside the group is ignored. Of the two nodes named n
    // the later one supplies both the value 2 and the link to 11; nothing of the first remains.
    const ptree node =
        fromXml("<e><property name=\"n\" value=\"1\"><link self_id=\"2\" external_id=\"10\"/>"
                "</property><group><property name=\"n\" value=\"5\"/></group>"
                "<property name=\"other\" value=\"6\"/>"
                "<property name=\"n\" value=\"2\"><link self_id=\"2\" external_id=\"11\"/>"
                "</property></e>")
            .get_child("e");
    ZMLinkInt field(0, "f");
    EXPECT_TRUE(field.Load(node, "n", ""));
    EXPECT_EQ(field.m_Value, 2);
    ASSERT_EQ(field.GetLinkRecords().size(), 1);
    EXPECT_EQ(field.GetLinkRecords().at(0).external_id, 11);
}

TEST_F(TypedLinkFieldTest, WithoutAMatchingNodeTheFieldKeepsEverything)
{
    ZMLinkInt field(9, "f");
    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtDINT, false, "f", "", {}, false);
    const ZMLinkInt before = field;
    // Names are compared with case, so N does not match n. Load still returns true, which means
    // its result does not tell whether a node was found.
    EXPECT_TRUE(field.Load(fromXml("<property name=\"N\" value=\"1\"/>"), "n", "restore guid"));
    EXPECT_EQ(field.m_Value, 9);
    EXPECT_EQ(field.GetLinkRecords(), before.GetLinkRecords());
    EXPECT_EQ(field.GetLinkGUID(), before.GetLinkGUID());
}

TEST_F(TypedLinkFieldTest, LinksReadIntoAFieldTakeItsKindAndDimensionAndKeepOneLink)
{
    struct Case
    {
        const char* name;
        const char* links;
        QList<long> externalIds;
    };
    // The field holds a single link, so a later link replaces an earlier one whether they differ
    // in far id, self id or subname, and an equal one adds nothing.
    const QList<Case> cases = {
        {"two links to different elements: the second",
         "<link self_id=\"2\" external_id=\"10\"/>"
         "<link self_id=\"2\" external_id=\"11\"/>",
         {11}},
        {"different self ids: the second",
         "<link self_id=\"2\" external_id=\"10\"/>"
         "<link self_id=\"3\" external_id=\"10\"/>",
         {10}},
        {"different subnames: the second",
         "<link self_id=\"2\" external_id=\"10\"/>"
         "<link self_id=\"2\" external_id=\"12\" subname=\"x\"/>",
         {12}},
        {"two equal links: one",
         "<link self_id=\"2\" external_id=\"10\"/>"
         "<link self_id=\"2\" external_id=\"10\"/>",
         {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZMLinkBool field;
        field.Load(fromXml(std::string("<property name=\"n\">") + c.links + "</property>"), "n",
                   "");
        QList<long> ids;
        for (const LinkRecord& r : field.GetLinkRecords())
            ids << r.external_id;
        EXPECT_EQ(ids, c.externalIds);
        EXPECT_EQ(field.GetLinkRecords().last().link_type, ZMLinkType::property);
        EXPECT_EQ(field.GetLinkRecords().last().dimension, dtBOOL);
        // The links above carry no kind, dimension or direction. The first two come from the
        // field, and a missing direction is read as tdOUT.
        EXPECT_EQ(field.GetLinkRecords().last().direction, tdOUT);
    }
    ZMLinkString text;
    text.Load(fromXml("<property name=\"n\"><link self_id=\"2\"/></property>"), "n", "");
    EXPECT_EQ(text.GetLinkRecords().at(0).dimension, dtSTRING);
}

TEST_F(TypedLinkFieldTest, GuidsAreReadOnlyWhenRestoringAndNeverEmpty)
{
    const std::string xml = "<property name=\"n\" value=\"1\" guid=\"{stored}\">"
                            "<link self_id=\"2\" external_id=\"10\" external_guid=\"{far}\"/>"
                            "</property>";
    struct Case
    {
        const char* mode;
        bool ownRestored;
        QString farGuid;
    };
    // "save guid" is a mode for writing; given to Load it restores nothing, just like the empty
    // mode, and the far GUID stays empty too.
    for (const Case& c :
         QList<Case>{{"restore guid", true, "{far}"}, {"save guid", false, ""}, {"", false, ""}}) {
        SCOPED_TRACE(c.mode);
        ZMLinkInt field;
        const QString own = field.GetLinkGUID();
        field.Load(fromXml(xml), "n", c.mode);
        EXPECT_EQ(field.GetLinkGUID(), c.ownRestored ? QString("{stored}") : own);
        EXPECT_EQ(field.GetLinkRecords().at(0).external_guid, c.farGuid);
    }
    ZMLinkInt field;
    const QString own = field.GetLinkGUID();
    // Even when restoring, an empty guid attribute is ignored and the field keeps the GUID it was
    // created with.
    field.Load(fromXml("<property name=\"n\" guid=\"\"/>"), "n", "restore guid");
    EXPECT_EQ(field.GetLinkGUID(), own);
}

} // namespace
