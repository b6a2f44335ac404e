// The text elements' settings: each class's stored form against the project file the real
// project core writes, the sheet's groups and row order with edits, undo and redo, links by
// display name, the link walk that visits the body before the heading, and the font defaults.

#include "screens/graphics_items_settings/zm_text_settings.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QFont>

namespace {

using namespace zm_test;

// Reads the application font at each call, so the result follows a font changed during a test. A
// family "Sans" with 16 points gives "Sans,16". The application must exist before the first call.
QString font(int points)
{
    return QApplication::font().family() + QLatin1Char(',') + QString::number(points);
}

const QStringList kRotation{"rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
                            "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
                            "rotation_start=false", "rotation_angle=1"};
const QStringList kCommon{"transparency=0", "visibility=true", "tooltip=", "layer=0"};
// Gradient colour and position are stored even though fill_gradient is 0: the stored form keeps
// rows that the sheet would show as disabled.
const QStringList kFilling{"is_filling=true", "filling_color=#FFA0A0A4",      "filling_style=0",
                           "fill_gradient=0", "light_source_color=#FFFFFFFF", "light_position=50"};

// Stored order is colour, style, thickness, while the sheet shows thickness before style. Only the
// thickness differs between kinds: 0 for the heading and the current user, 1 for the others.
QStringList border(const char* thickness)
{
    return {"border_color=#FFA0A0A4", "border_style=0",
            QStringLiteral("border_thickness=") + thickness};
}

// A function rather than a constant because its font row needs the running application. The
// heading defaults to 12 points, the body below it to 10.
QStringList heading()
{
    return {"is_heading=true",          "heading=<text>",        "heading_color=#FF000000",
            "heading_font=" + font(12), "heading_alignment_w=1", "heading_alignment_h=1"};
}

// Puts the kind's own rows in front of seven shared ones: "text=<text>" alone gives eight rows,
// value and format together give nine. Radius is stored here, at the end of the body, and not
// after the border as in the single-text kinds.
QStringList body(const QStringList& first)
{
    return first + QStringList{"text_color=#FF000000",
                               "text_font=" + font(10),
                               "text_alignment_w=1",
                               "text_alignment_h=1",
                               "radius=0",
                               "heading_location=1",
                               "separation_boundary=60"};
}

std::vector<StoredDefaults> texts()
{
    // Shared by the heading, the current user and the date. The value kind defaults to 14 points
    // and therefore spells its rows out.
    const QStringList style16{"text_color=#FF000000", "text_font=" + font(16), "alignment=1"};
    // The order of the pieces is the stored order being checked. The date and time kind has no
    // radius row at all, and the two kinds with a heading get theirs from body().
    return {
        {"heading",
         {10},
         border("0") + QStringList{"radius=0"} + kFilling + QStringList{"text=<text>"} + style16 +
             kRotation + kCommon},
        {"value",
         {11},
         border("1") + QStringList{"radius=0"} + kFilling +
             QStringList{"value=0", "format=0", "text_color=#FF000000", "text_font=" + font(14),
                         "alignment=1"} +
             kRotation + kCommon},
        {"current user",
         {15},
         border("0") + QStringList{"radius=0"} + kFilling + style16 + kRotation + kCommon},
        {"heading and text",
         {16},
         border("1") + kFilling + heading() + body({"text=<text>"}) + kRotation + kCommon},
        {"date and time",
         {17},
         border("1") + kFilling + QStringList{"date_type=2"} + style16 + kRotation + kCommon},
        {"heading and value",
         {18},
         border("1") + kFilling + heading() + body({"value=0", "format=0"}) + kRotation + kCommon},
    };
}

// An empty subclass that gives the text tests a suite name of their own.
class TextSettingsTest : public ItemSettingsTest
{
};

TEST_F(TextSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    expectTableHoldsTheFamily(texts(), {ZM_TEXT_KINDS(ZM_TEST_KIND_ID)});
    const QString file = m_Dir.filePath(QStringLiteral("texts.zm_scada_prj"));
    const std::vector<StoredDefaults> table = texts();
    expectStoredDefaults(table, file);
}

TEST_F(TextSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // Two more arguments are passed than for the switches, the last a std::any holding a string.
    // The expected element classes depend on the id alone, so that value must not affect which
    // class is built.
    expectBothFactoriesBuild(
        {
            {10, elementOf<ZMTextSettings_Heading1>()},
            {11, elementOf<ZMTextSettings_Heading2>()},
            {15, elementOf<ZMTextSettings_CurrentUser>()},
            {16, elementOf<ZMTextSettings_HeadingAndText>()},
            {17, elementOf<ZMTextSettings_DateAndTime>()},
            {18, elementOf<ZMTextSettings_HeadingAndValue>()},
        },
        QString(), std::any(QStringLiteral("ignored")));
}

// The sheet's rows by group, in order: stored order but for the two places the sheet differs.
TEST_F(TextSettingsTest, SheetShowsTheGroupsInOrderAndEditsAreOneUndoStepEach)
{
    // The settings' rows: from the first "Border" row on, without the events.
    const auto keysOf = [](const ptree& sheet) {
        QStringList keys;
        for (const QString& row : sheetRows(sheet)) {
            // Rows ahead of the first Border row are skipped; once one key has been taken the list
            // is no longer empty, so everything after it is kept. Each row reads "Group/key=value"
            // and only the part before the first equals sign stays.
            if (row.startsWith(QLatin1String("Border/")) || !keys.isEmpty())
                keys << row.section(QLatin1Char('='), 0, 0);
        }
        keys.removeAll(QStringLiteral("events"));
        // Joined into one string so that a failed comparison prints both orders in full.
        return keys.join(QLatin1Char(' ')).toStdString();
    };
    const QStringList rotation{"Rotation/rotation_type",
                               "Rotation/rotation_center",
                               "Rotation/direction_of_rotation",
                               "Rotation/initial_angle",
                               "Rotation/rotation_speed",
                               "Rotation/rotation_step",
                               "Rotation/rotation_start",
                               "Rotation/rotation_angle",
                               "/transparency",
                               "/visibility",
                               "/tooltip",
                               "/layer"};
    // The first of the two places where sheet and file differ: thickness comes before style here,
    // after it in the stored form.
    const QStringList top{"Border/border_color", "Border/border_thickness", "Border/border_style"};
    // One unbroken run of six rows in the file, shown as two groups on the sheet.
    const QStringList filling{"Filling/is_filling",
                              "Filling/filling_color",
                              "Filling/filling_style",
                              "Fill Gradient/fill_gradient",
                              "Fill Gradient/light_source_color",
                              "Fill Gradient/light_position"};
    const QStringList headingGroup{"Heading/is_heading",          "Heading/heading",
                                   "Heading/heading_color",       "Heading/heading_font",
                                   "Heading/heading_alignment_w", "Heading/heading_alignment_h"};
    // These three rows close the stored body, but the sheet gives them a group of their own after
    // the text or value.
    const QStringList view{"View/radius", "View/heading_location", "View/separation_boundary"};
    struct Case
    {
        int typeId;
        QStringList keys;
        const char* key;
        const char* value;
    };
    // The second difference in order is in the Value group of 18: text_color stands between value
    // and format, while the file stores format right after value. The last two entries of each
    // case are the key to edit and its new text.
    const Case cases[] = {
        {10,
         top + QStringList{"Rounding/radius"} + filling +
             QStringList{"Heading/text", "Heading/text_color", "Heading/text_font",
                         "Heading/alignment"} +
             rotation,
         "text", "Pump 1"},
        {17,
         top + filling +
             QStringList{"Date and Time/date_type", "Date and Time/text_color",
                         "Date and Time/text_font", "Date and Time/alignment"} +
             rotation,
         "date_type", "0"},
        {18,
         top + filling + headingGroup +
             QStringList{"Value/value", "Value/text_color", "Value/format", "Value/text_font",
                         "Value/text_alignment_w", "Value/text_alignment_h"} +
             view + rotation,
         "heading_font", "Sans,9,Bold"},
        {16,
         top + filling + headingGroup +
             QStringList{"Text/text", "Text/text_color", "Text/text_font", "Text/text_alignment_w",
                         "Text/text_alignment_h"} +
             view + rotation,
         "separation_boundary", "25"},
    };
    ItemProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        ZMScreenBaseGraphicsItemElement* item = project.Add(c.typeId);
        // The layout is compared before the edit, on an element still in its default state.
        EXPECT_EQ(keysOf(item->GetProperties(QFlags<GetPropertiesFlag>())),
                  c.keys.join(QLatin1Char(' ')).toStdString());
        expectEditUndoable(*item, c.key, c.value);
    }
}

TEST_F(TextSettingsTest, SheetRowsCarryTheirTitlesEditorsAndConditions)
{
    // This class is used because it has border, filling, heading, value and view rows together, so
    // one sheet covers them.
    ZMTextSettings_HeadingAndValue both;
    ptree sheet;
    both.GetProperties(sheet);
    // Title, editor and condition, separated by colons. The heading's text, colour, font and
    // vertical alignment can be edited only while is_heading is true; the is_heading row itself
    // has no condition, or it could not be switched on again.
    const std::pair<const char*, const char*> rows[] = {
        {"border_thickness", "Thickness:uint:"},
        {"light_source_color", "Gradient color:color:disable_if_zero:fill_gradient"},
        {"is_heading", "Heading:bool:"},
        {"heading", "Text:text:disable_if_false:is_heading"},
        {"heading_color", "Color:color:disable_if_false:is_heading"},
        {"heading_font", "Font:font:disable_if_false:is_heading"},
        {"heading_alignment_h", "Vertical alignment:vert_alignment:disable_if_false:is_heading"},
        {"value", "Value:lreal:"},
        {"format", "Format:format:"},
        {"text_alignment_w", "Horizontal alignment:horz_alignment:"},
        {"radius", "Rounding (%):percent:"},
        {"heading_location", "Heading location:image_location:"},
        {"separation_boundary", "Header area:percent:"},
    };
    for (const auto& [key, row] : rows)
        EXPECT_EQ(sheetRow(sheet, key), row) << key;

    ZMTextSettings_DateAndTime date;
    ptree dateSheet;
    date.GetProperties(dateSheet);
    EXPECT_EQ(sheetRow(dateSheet, "date_type"), "Type:date_and_time_type:");
    EXPECT_EQ(sheetRow(dateSheet, "alignment"), "Alignment:horz_alignment:");
    // Agrees with the stored form, where the date and time kind has no radius either.
    EXPECT_EQ(sheetRow(dateSheet, "radius"), "<none>");
}

TEST_F(TextSettingsTest, LinksByDisplayNameAndTheWalkThatVisitsTheBodyFirst)
{
    const QStringList frame{"Border | Color:ZMLinkColor", "Filling | Color:ZMLinkColor"};
    const QStringList common = rotationRegistry() + commonRegistry();
    // Builds the registered key order: frame colours first, the kind's own keys in the middle,
    // then rotation and the common ones. The display names are put together in the same order.
    const auto keys = [](const std::vector<std::string>& middle) {
        return joinedKeys(
            {{"border_color", "filling_color"}, middle, rotationKeys(), commonKeys()});
    };
    // Outlives the project because it is declared first; locals are destroyed in reverse order.
    LinkEnd end(nullptr, 4200, QStringLiteral("V"));
    ItemProject project;
    // The null pointer only names the settings class. The linked element is returned so that the
    // last case can go on working with it.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        return expectRegistryLinks<S>(project, typeId, frame + names + common, registered, end);
    };
    check(static_cast<ZMTextSettings_Heading1*>(nullptr), 10,
          {"Heading | Text:ZMLinkString", "Heading | Color:ZMLinkColor"},
          keys({"text", "text_color"}));
    check(static_cast<ZMTextSettings_Heading2*>(nullptr), 11,
          {"Value | Value:ZMLinkDouble", "Value | Color:ZMLinkColor"},
          keys({"value", "text_color"}));
    // The current user has no link for its text, only for its colour.
    check(static_cast<ZMTextSettings_CurrentUser*>(nullptr), 15, {"Text | Color:ZMLinkColor"},
          keys({"text_color"}));
    check(static_cast<ZMTextSettings_DateAndTime*>(nullptr), 17,
          {"Date and Time | Color:ZMLinkColor"}, keys({"text_color"}));
    check(static_cast<ZMTextSettings_HeadingAndValue*>(nullptr), 18,
          {"Heading | Text:ZMLinkString", "Heading | Color:ZMLinkColor",
           "Value | Value:ZMLinkDouble", "Value | Color:ZMLinkColor"},
          keys({"heading", "heading_color", "value", "text_color"}));
    auto* both = check(static_cast<ZMTextSettings_HeadingAndText*>(nullptr), 16,
                       {"Heading | Text:ZMLinkString", "Heading | Color:ZMLinkColor",
                        "Text | Text:ZMLinkString", "Text | Color:ZMLinkColor"},
                       keys({"heading", "heading_color", "text", "text_color"}));

    // The walk visits the body before the heading: a record on both is found on the text.
    ASSERT_NE(both, nullptr);
    // A reference, not a copy: the checks below compare addresses of fields inside the element's
    // own settings.
    ZMTextSettings_HeadingAndText& s = both->GetSettings();
    const std::vector<ZMLinkBase*> walk = s.LinkFields();
    // Two frame colours, two body fields, two heading fields, two rotation fields and three common
    // ones.
    ASSERT_EQ(walk.size(), 11u);
    EXPECT_EQ(walk[2], &s.m_Text);
    EXPECT_EQ(walk[3], &s.m_TextColor);
    EXPECT_EQ(walk[4], &s.m_Heading);
    EXPECT_EQ(walk[5], &s.m_HeadingColor);
    // The heading gets the record first and the text second, so finding it on the text proves that
    // the walk decides and not the order of adding.
    for (ZMLinkBase* field :
         {static_cast<ZMLinkBase*>(&s.m_Heading), static_cast<ZMLinkBase*>(&s.m_Text)})
        field->AddLink(both->GetID(), 4201, ZMLinkType::property, tdIN, dtDINT, false,
                       QStringLiteral("n"), QString(), QString(), false);
    // Both fields hold a matching record and the first one on the walk is returned. Swapping body
    // and heading in the walk would change which field such a record leads to.
    EXPECT_EQ(both->GetLink(both->GetID(), 4201, QStringLiteral("n")), &s.m_Text);
    // Its own field names are the bare titles, and a reset gives them back.
    s.ToDefault();
    // The field's own name is "Text" where the registry shows "Text | Text", and "Heading" where
    // it shows "Heading | Text".
    EXPECT_EQ(s.m_Text.getFieldName(), QStringLiteral("Text"));
    EXPECT_EQ(s.m_Heading.getFieldName(), QStringLiteral("Heading"));
    EXPECT_FALSE(s.m_Text.IsLinks());
}

TEST_F(TextSettingsTest, FontDefaultsFollowTheApplicationFontWhenDefaultsAreSet)
{
    const QFont before = QApplication::font();
    // The family name contains a comma, the same character that separates the parts of a font
    // text. The expected values use the family the application reports back rather than this
    // literal.
    QFont changed(QStringLiteral("Some, Family"));
    QApplication::setFont(changed);
    // Built while the changed font is in force, so its constructor takes the defaults from that
    // font.
    ZMTextSettings_HeadingAndValue s;
    EXPECT_EQ(s.GetTextFont(), QApplication::font().family() + QStringLiteral(",10"));
    EXPECT_EQ(s.GetHeadingFont(), QApplication::font().family() + QStringLiteral(",12"));
    // The application font is shared by the whole process and must be put back, or later tests
    // would compare against the wrong family. The reset that follows then has to pick up the
    // restored font, not the one seen at construction.
    QApplication::setFont(before);
    s.ToDefault();
    EXPECT_EQ(s.GetTextFont(), font(10));

    // Loading a font text keeps it as it is, an empty one included.
    s.Load(propertiesNode({{"text_font", ""}, {"heading_font", "Serif,30,Bold,Italic"}}),
           std::string());
    EXPECT_EQ(s.GetTextFont(), QString());
    EXPECT_EQ(s.GetHeadingFont(), QStringLiteral("Serif,30,Bold,Italic"));
    s.setValue(2.5);
    EXPECT_EQ(s.Value(), 2.5);
}

} // namespace

namespace {

// A hand-edited project gives a heading a font name of a mebibyte, which the runtime's start and
// every paint would read and match. Opened by the real project core, the font loads cut to the
// length of a text row, with one warning that names the item and the key.
TEST_F(TextSettingsTest, AFontNameOfAMebibyteOpensCutWithOneWarning)
{
    const QString first = m_Dir.filePath(QStringLiteral("first.zm_scada_prj"));
    // Kept outside the block because the element goes away with the project, while its id is
    // needed to find it after reopening.
    long id = 0;
    {
        ItemProject project;
        ZMScreenBaseGraphicsItemElement* item = project.Add(10);
        item->SetName(QStringLiteral("Title"));
        id = item->GetID();
        ASSERT_TRUE(project.Save(first));
    }
    // The project file is XML wrapped in base64, so it has to be decoded before the edit and
    // encoded again afterwards.
    QByteArray xml = QByteArray::fromBase64(readFile(first));
    const QByteArray key = "name=\"text_font\" value=\"";
    // If the key is missing, indexOf gives -1 and the sum is one less than the key's length, 23
    // instead of 24, which the next check catches before anything is replaced.
    const int from = xml.indexOf(key) + key.size();
    ASSERT_GE(from, key.size());
    // Replaces the value up to its closing quote. 1048576 letters and the three characters ",16"
    // make the 1048579 that the warning must name.
    xml.replace(from, xml.indexOf('"', from) - from, QByteArray(1 << 20, 'A') + ",16");
    writeFile(first, xml.toBase64());

    QStringList warnings;
    // The handler sits in a shared service object and refers to a local list, so it must be
    // removed before the test can return. That is why the reset comes right after reopening, ahead
    // of the first ASSERT.
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind kind, const QString& text) {
            if (kind == ZMCoreMessageKind::Warning)
                warnings << text;
        });
    // Held in a variable so that the reopened project stays alive while its element is looked up
    // and read.
    const auto core = reopen(first);
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    auto* item =
        dynamic_cast<ZMScreenBaseGraphicsItemElement*>(ZMCoreIDContainer::instance()->Get(id));
    // Covers both an id that is not registered and an object of another type, as the cast gives
    // null in either case.
    ASSERT_NE(item, nullptr);
    // The first 4096 characters are kept, so the size at the end of the text is cut off with the
    // rest.
    EXPECT_TRUE(settingsRows(*item).contains(QStringLiteral("text_font=") +
                                             QString(4096, QLatin1Char('A'))));
    // Exactly one: a warning repeated by a second read of the same row would fail here.
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    for (const QString& part :
         {QStringLiteral("\"Title\" (id %1)").arg(id), QStringLiteral("\"text_font\""),
          QStringLiteral("1048579 characters, longer than 4096")})
        EXPECT_TRUE(warnings.first().contains(part)) << warnings.first().toStdString();
}

} // namespace
