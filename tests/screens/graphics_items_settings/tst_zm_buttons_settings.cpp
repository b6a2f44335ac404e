// The buttons' settings: each class's stored form against the project file the real project core
// writes, the sheet with edits, undo and redo, links by display name in the registry's order,
// and the state pictures in their stored and sheet forms, damaged ones included.

#include "screens/graphics_items_settings/zm_buttons_settings.h"

#include "core/base/zm_core_ide_services.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>

namespace {

using namespace zm_test;

// track_mouse must stay the first row: customizable() drops it with mid(1) and puts its own
// "track_mouse=true" there.
const QStringList kBehaviour{"track_mouse=false", "two_state=false", "down_on_start=false",
                             "up_group=0",        "down=false",      "disable=false"};
// These rows end the stored form of all five button classes.
const QStringList kBlock{"rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
                         "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
                         "rotation_start=false", "rotation_angle=1",  "transparency=0",
                         "visibility=true",      "tooltip=",          "layer=0"};

// Makes the five state rows of one family. A state without a value of its own takes the first one,
// so {black} gives five black rows. The list must not be empty, because values[0] is read on each
// turn even when the state has its own value.
QStringList variants(const QString& family, const QStringList& values)
{
    QStringList rows;
    // This is the stored order of the states; the values passed in are matched to it by position,
    // so the third value belongs to "press".
    const char* const states[] = {"for_everyone", "release", "press", "hover", "disable"};
    for (int i = 0; i < 5; ++i)
        rows << family + QLatin1String(states[i]) + QLatin1Char('=') + values.value(i, values[0]);
    return rows;
}

// The customizable buttons' own rows up to "keep_size".
QStringList customizable(bool is3D)
{
    // The raster and SVG variants differ here in the is_3d row alone. The gray is Qt::gray,
    // A0A0A4, and a pressed button is filled with the darker 808080. The font row takes its family
    // from the running application, so the expectation follows the machine the test runs on.
    const QString black = QStringLiteral("#FF000000");
    const QString gray = QStringLiteral("#FFA0A0A4");
    return QStringList{is3D ? "is_3d=true" : "is_3d=false", "border_thickness=1"} +
           variants("border_color_", {black}) +
           variants("fill_color_", {gray, gray, QStringLiteral("#FF808080"), gray, gray}) +
           QStringList{"fill_gradient=0"} + variants("light_source_color_", {"#FFFFFFFF"}) +
           QStringList{"light_position=30", "radius=0", "is_text=true"} +
           variants("text_", {"<text>"}) +
           QStringList{"text_font=" + QApplication::font().family() + ",12", "text_margin=5",
                       "text_alignment_w=1", "text_alignment_h=1"} +
           variants("text_color_", {black}) +
           QStringList{"is_image=false", "image_location=0",    "separation_boundary=40",
                       "image_margin=5", "image_alignment_w=1", "image_alignment_h=1",
                       "keep_size=true", "track_mouse=true"} +
           kBehaviour.mid(1);
}

// Expected stored rows of the five classes. The table is built on the first call, from inside a
// test, because customizable() asks QApplication for its font; a namespace-scope constant would be
// built before main has made the application.
const std::vector<StoredDefaults>& buttons()
{
    static const std::vector<StoredDefaults> table{
        {"simple button", {300}, QStringList{"text=<text>"} + kBehaviour + kBlock},
        {"button with images", {301}, QStringList{"keep_size=true"} + kBehaviour + kBlock},
        {"button with SVG images", {302}, kBehaviour + kBlock},
        {"customizable button", {303}, customizable(true) + kBlock},
        {"customizable SVG button", {304}, customizable(false) + kBlock},
    };
    return table;
}

// A picture of one colour. The default sides differ, 5 by 3, so a swapped width and height would
// be noticed.
QImage picture(QColor colour, QSize size = QSize(5, 3))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The Base64 text of the picture's PNG bytes. The tests use it both as the input to load and as
// the text expected back in the stored form and the sheet.
QByteArray pngBase64(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

// The warnings the settings report while alive.
class Warnings
{
public:
    // The handler captures this, so the object must stay where it was made while it listens; the
    // message kind is ignored and each text is collected.
    Warnings()
    {
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [this](ZMCoreMessageKind, const QString& text) { m_lTexts << text; });
    }
    // Sets an empty handler and does not bring back an earlier one, so two of these objects must
    // not overlap: the first to go would silence the other.
    ~Warnings() { ZMCoreIDEServices::instance()->SetMessageHandler({}); }
    const QStringList& Texts() const { return m_lTexts; }

private:
    QStringList m_lTexts;
};

class ButtonsSettingsTest : public ItemSettingsTest
{
};

TEST_F(ButtonsSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    expectTableHoldsTheFamily(buttons(), {ZM_BUTTON_KINDS(ZM_TEST_KIND_ID)});
    expectStoredDefaults(buttons(), m_Dir.filePath(QStringLiteral("buttons.zm_scada_prj")));
}

TEST_F(ButtonsSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // Each button id has a settings class of its own, so the ids are paired with their elements
    // directly, without the grouping the building elements need.
    expectBothFactoriesBuild({
        {300, elementOf<ZMPushButtonSettings>()},
        {301, elementOf<ZMImagesButtonSettings>()},
        {302, elementOf<ZMSVGsButtonSettings>()},
        {303, elementOf<ZMPushButtonSettings_CustomizableButton>()},
        {304, elementOf<ZMPushButtonSettings_CustomizableButton_SVG>()},
    });
}

TEST_F(ButtonsSettingsTest, SheetShowsTheButtonGroupAndEditsAreOneUndoStepEach)
{
    // The rows that end the sheet of each button, as "group/key=value". Rows at the root have an
    // empty group name and so begin with a slash.
    const QStringList common{"/track_mouse=false",
                             "/two_state=false",
                             "/down_on_start=false",
                             "/up_group=0",
                             "/down=false",
                             "/disable=false",
                             "Rotation/rotation_type=0",
                             "Rotation/rotation_center=0",
                             "Rotation/direction_of_rotation=0",
                             "Rotation/initial_angle=0",
                             "Rotation/rotation_speed=10",
                             "Rotation/rotation_step=3",
                             "Rotation/rotation_start=false",
                             "Rotation/rotation_angle=1",
                             "/transparency=0",
                             "/visibility=true",
                             "/tooltip=",
                             "/layer=0",
                             "events"};
    const QStringList pictures{"Button/release_image=", "Button/press_image=",
                               "Button/hover_image=", "Button/disable_image="};
    QStringList tracking = common;
    // Row 0 of the common list is track_mouse, the one shared row whose default differs on the
    // customizable buttons.
    tracking[0] = QStringLiteral("/track_mouse=true");
    const QStringList imageGroup{
        "Image/image_for_everyone=", "Image/release_image=", "Image/press_image=",
        "Image/hover_image=", "Image/disable_image="};
    struct Case
    {
        int typeId;
        QStringList rows;
        const char* key;
        const char* value;
    };
    // Id 300 comes twice to edit a row of its own group and then a rotation row with a fraction.
    // The last case edits a state's text to an empty string, which must be undoable like any other
    // value.
    const Case cases[] = {
        {300, QStringList{"Button/text=<text>"} + common, "text", "Start"},
        {301, pictures + QStringList{"Button/keep_size=true"} + common, "keep_size", "false"},
        {302, pictures + common, "up_group", "4"},
        {300, QStringList{"Button/text=<text>"} + common, "rotation_step", "7.5"},
        {303, imageGroup + QStringList{"Image/keep_size=true"} + tracking, "fill_color_hover",
         "#80FF0000"},
        {304, imageGroup + QStringList{"Image/keep_size=true"} + tracking, "text_press", ""},
    };
    ItemProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        ZMScreenBaseGraphicsItemElement* item = project.Add(c.typeId);
        const QStringList rows = sheetRows(item->GetProperties(QFlags<GetPropertiesFlag>()));
        // Compared from the end: the description starts with rows that are not listed here, and
        // for the customizable buttons the comparison begins at the pictures in the Image group.
        EXPECT_EQ(rows.mid(rows.size() - c.rows.size()), c.rows);
        expectEditUndoable(*item, c.key, c.value);
    }
    ZMImagesButtonSettings images;
    ptree sheet;
    images.GetProperties(sheet);
    EXPECT_EQ(sheetRow(sheet, "release_image"), "Button Released:image:");
    EXPECT_EQ(sheetRow(sheet, "disable_image"), "Button Disabled:image:");
    EXPECT_EQ(sheetRow(sheet, "keep_size"), "Keeping Size:bool:");
    // The rows for the pressed state depend on two_state, so they are disabled while the button
    // has a single state; "disable" has no such condition.
    EXPECT_EQ(sheetRow(sheet, "down_on_start"), "Down on Start:bool:disable_if_false:two_state");
    EXPECT_EQ(sheetRow(sheet, "up_group"), "Group:uint:disable_if_false:two_state");
    EXPECT_EQ(sheetRow(sheet, "down"), "Button pressed:bool:disable_if_false:two_state");
    EXPECT_EQ(sheetRow(sheet, "disable"), "Button prohibited:bool:");
    // The picture's key has no row of its own. It travels inside the picture's value, before the
    // "#key#" marker.
    EXPECT_EQ(sheetRow(sheet, "release_image_key"), "<none>");
    ZMSVGsButtonSettings svg;
    ptree svgSheet;
    svg.GetProperties(svgSheet);
    EXPECT_EQ(sheetRow(svgSheet, "hover_image"), "Button Under Cursor:svg_image:");
    // The simple SVG button has no keep_size at all, neither here nor among its stored rows.
    EXPECT_EQ(sheetRow(svgSheet, "keep_size"), "<none>");
    ZMPushButtonSettings push;
    ptree pushSheet;
    push.GetProperties(pushSheet);
    EXPECT_EQ(sheetRow(pushSheet, "text"), "Text:text:");
}

TEST_F(ButtonsSettingsTest, TheCustomizableButtonsSheetHasItsSixGroupsWithTheirConditions)
{
    // The settings come by value as a generic parameter, so the same body serves both classes and
    // the edit at its end changes just the copy. The two sheets may differ only in the editor
    // named for the pictures.
    const auto check = [](auto settings, const char* pictureEditor) {
        ptree sheet;
        settings.GetProperties(sheet);
        // Collects "title:number of rows" for the groups directly under the root. For example,
        // Border has 7 rows: is_3d, the thickness and five state colours. Text has 15: the switch,
        // five texts, font, margin, two alignments and five colours.
        QStringList groups;
        for (const auto& child : sheet)
            if (child.first == "group")
                groups << QString::fromStdString(child.second.get("<xmlattr>.title", "")) + ':' +
                              QString::number(child.second.count("property"));
        EXPECT_EQ(groups, (QStringList{"Border:7", "Filling:5", "Fill Gradient:7", "Rounding:1",
                                       "Text:15", "Image:12", "Rotation:8"}));
        // Two conditions are joined with a semicolon. The hover colour needs a flat border and
        // mouse tracking; the row for the press colour further down has no tracking condition,
        // since a press does not depend on it.
        EXPECT_EQ(
            sheetRow(sheet, "border_color_hover"),
            "Hover color:color:disable_if_true:is_3d;disable_if_false_or_disabled:track_mouse");
        EXPECT_EQ(sheetRow(sheet, "border_thickness"), "Thickness:percent:disable_if_true:is_3d");
        EXPECT_EQ(sheetRow(sheet, "fill_color_hover"),
                  "Hover color:color:disable_if_false:track_mouse");
        EXPECT_EQ(sheetRow(sheet, "fill_color_press"), "Press color:color:");
        EXPECT_EQ(sheetRow(sheet, "light_source_color_hover"),
                  "Hover color:color:disable_if_zero:fill_gradient;"
                  "disable_if_false_or_disabled:track_mouse");
        EXPECT_EQ(sheetRow(sheet, "light_position"),
                  "Light Position:percent:disable_if_zero:fill_gradient");
        EXPECT_EQ(sheetRow(sheet, "radius"), "Rounding (%):percent:");
        EXPECT_EQ(
            sheetRow(sheet, "text_hover"),
            "Hover text:text:disable_if_false:is_text;disable_if_false_or_disabled:track_mouse");
        EXPECT_EQ(sheetRow(sheet, "text_font"), "Font:font:disable_if_false:is_text");
        EXPECT_EQ(sheetRow(sheet, "text_alignment_h"),
                  "Vertical alignment:vert_alignment:disable_if_false:is_text");
        EXPECT_EQ(sheetRow(sheet, "image_location"),
                  "Location:image_location:disable_if_false:is_image");
        EXPECT_EQ(sheetRow(sheet, "image_for_everyone"),
                  "Image for everyone:" + std::string(pictureEditor) +
                      ":disable_if_false:is_image");
        EXPECT_EQ(sheetRow(sheet, "hover_image"),
                  "Button Under Cursor:" + std::string(pictureEditor) +
                      ":disable_if_false:is_image;disable_if_false_or_disabled:track_mouse");
        EXPECT_EQ(sheetRow(sheet, "keep_size"), "Keeping Size:bool:disable_if_false:is_image");
        // Group rows are taken from any group, root rows from the root only.
        ptree edited;
        // The radius is put into the Border group although the sheet shows it under Rounding, and
        // must still be taken. The layer is a root row, so the same group must not pass it on and
        // it stays 0.
        ptree& border = edited.add_child("group", ptree());
        border.put("<xmlattr>.title", "Border");
        for (const auto& [name, value] : {std::pair{"radius", "12"}, std::pair{"layer", "3"}}) {
            ptree& row = border.add_child("property", ptree());
            row.put("<xmlattr>.name", name);
            row.put("<xmlattr>.value", value);
        }
        settings.UpdateProperties(edited);
        EXPECT_EQ(settings.GetRadius(), 12);
        EXPECT_EQ(settings.Layer(), 0);
    };
    check(ZMPushButtonSettings_CustomizableButton(), "image");
    check(ZMPushButtonSettings_CustomizableButton_SVG(), "svg_image");
}

TEST_F(ButtonsSettingsTest, CustomizableColoursKeepTheirAlphaAndVariantsStandAlone)
{
    // A value for each reading rule: a colour with alpha, a colour name, an empty colour, a row
    // without a value, an empty text, a fraction for a whole number, and two numbers that are kept
    // just as given.
    ZMPushButtonSettings_CustomizableButton button;
    button.Load(propertiesNode({{"fill_color_release", "#80FF0000"},
                                {"border_color_press", "red"},
                                {"text_color_hover", ""},
                                {"text_color_disable", std::nullopt},
                                {"text_press", ""},
                                {"text_alignment_w", "1.5"},
                                {"fill_gradient", "7"},
                                {"text_margin", "-4"}}),
                std::string());
    EXPECT_EQ(button.GetFillColorRelease(), QColor(255, 0, 0, 128));
    // An empty text makes the hover colour invalid, while the disabled state's colour, whose row
    // has no value at all, keeps its black.
    EXPECT_FALSE(button.GetTextColorHover().isValid());
    EXPECT_EQ(button.GetTextColorDisable(), QColor(Qt::black));
    EXPECT_EQ(button.GetTextPress(), QString());
    // "1.5" is no whole number, so the alignment stays at its default 1 and is not rounded.
    EXPECT_EQ(button.GetTextAlignmentW(), 1);
    button.SetFillColorForEveryone(QColor(Qt::blue));
    // Setting the colour for everyone leaves the hover colour at its own default gray; the states
    // are stored side by side and do not inherit when set.
    EXPECT_EQ(button.GetFillColorHover(), QColor(Qt::gray));
    ptree node;
    button.Save(node, std::string());
    const Properties stored = properties(node);
    EXPECT_EQ(valueOf(stored, "fill_color_release"), "#80FF0000");
    // The name "red" is read but not kept: colours are written back in the full form with alpha
    // first.
    EXPECT_EQ(valueOf(stored, "border_color_press"), "#FFFF0000");
    EXPECT_EQ(valueOf(stored, "fill_color_for_everyone"), "#FF0000FF");
    EXPECT_EQ(valueOf(stored, "fill_gradient"), "7");
    EXPECT_EQ(valueOf(stored, "text_margin"), "-4"); // below its editor's range: as stored
    // An empty text is a real value here and must be stored as such, not replaced by the default
    // "<text>".
    EXPECT_EQ(valueOf(stored, "text_press"), "");
}

// The customizable buttons store their pictures, the one for every state first, between the
// picture layout and "keep_size".
TEST_F(ButtonsSettingsTest, CustomizablePicturesStandBetweenTheLayoutAndKeepSize)
{
    const QByteArray png = pngBase64(picture(Qt::yellow, QSize(2, 2)));
    // The bytes are stored and returned as they are, whatever their content.
    const QByteArray svg("<svg>no check</svg>");
    ZMPushButtonSettings_CustomizableButton raster;
    // The rows are loaded in another order than they are saved in, and the hover picture has no
    // key, so the saved order and the empty key row below come from the class and not from this
    // input.
    raster.Load(propertiesNode({{"hover_image", png.toStdString()},
                                {"image_key_for_everyone", "all.png"},
                                {"image_for_everyone", png.toStdString()}}),
                std::string());
    ZMPushButtonSettings_CustomizableButton_SVG vector;
    vector.Load(propertiesNode({{"image_for_everyone", svg.toBase64().toStdString()},
                                {"disable_image_key", "off.svg"},
                                {"disable_image", svg.toBase64().toStdString()}}),
                std::string());
    EXPECT_EQ(vector.ImageForEveryone(), svg);
    EXPECT_EQ(vector.ImageKeyForEveryone(), QString());
    // Returns the rows strictly between the last layout row and keep_size. Both ends are found by
    // name, so rows added before the layout do not shift the result.
    const auto around = [](const ptree& node) {
        QStringList rows = storedChildren(node);
        const int at = rows.indexOf(QRegularExpression("^image_alignment_h=.*"));
        const int end = rows.indexOf(QRegularExpression("^keep_size=.*"));
        return rows.mid(at + 1, end - at - 1);
    };
    ptree rasterNode;
    raster.Save(rasterNode, std::string());
    // The picture for everyone comes first, and a picture without a key is still preceded by an
    // empty key row. States without a picture leave no rows.
    EXPECT_EQ(around(rasterNode),
              (QStringList{"image_key_for_everyone=all.png", "image_for_everyone=" + png,
                           "hover_image_key=", "hover_image=" + png}));
    ptree vectorNode;
    vector.Save(vectorNode, std::string());
    EXPECT_EQ(around(vectorNode),
              (QStringList{"image_key_for_everyone=", "image_for_everyone=" + svg.toBase64(),
                           "disable_image_key=off.svg", "disable_image=" + svg.toBase64()}));
    // Loads what was just saved into a new object, so the saved form is shown to be readable by
    // the same class.
    ZMPushButtonSettings_CustomizableButton_SVG reloaded;
    reloaded.Load(vectorNode, std::string());
    EXPECT_EQ(reloaded.DisableImage(), svg);
    EXPECT_EQ(reloaded.DisableImageKey(), QStringLiteral("off.svg"));
    EXPECT_TRUE(reloaded.DefaultImage().contains("<svg"));
    EXPECT_FALSE(reloaded.GetIs3D());
    // The default picture has its own fixed size and is not affected by the 2 by 2 pictures loaded
    // above.
    EXPECT_EQ(raster.DefaultImage().size(), QSize(64, 48));
    raster.ToDefault();
    EXPECT_EQ(raster.ImageKeyForEveryone(), QString());
    // ToDefault has cleared the key but left the picture in place, as its size shows.
    EXPECT_EQ(raster.ImageForEveryone().size(), QSize(2, 2));
}

// Rows taken only at their own level: a group row at the root and a root row in a group change
// nothing.
TEST_F(ButtonsSettingsTest, SheetRowsAtTheOtherLevelAreIgnored)
{
    // track_mouse starts as false and keep_size as true, and each row asks for the opposite, so a
    // row taken from the wrong level would flip its field.
    ZMImagesButtonSettings button;
    ptree tree;
    ptree& group = tree.add_child("group", ptree());
    group.put("<xmlattr>.title", "Any");
    ptree& inGroup = group.add_child("property", ptree());
    inGroup.put("<xmlattr>.name", "track_mouse");
    inGroup.put("<xmlattr>.value", "true");
    ptree& atRoot = tree.add_child("property", ptree());
    atRoot.put("<xmlattr>.name", "keep_size");
    atRoot.put("<xmlattr>.value", "false");
    button.UpdateProperties(tree);
    EXPECT_FALSE(button.TrackMouse());
    EXPECT_TRUE(button.KeepSize());
}

TEST_F(ButtonsSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    // The registry entries all five buttons have in common, as "display name:field type". The keys
    // below are in the same order and must stay so.
    const QStringList shared{"Rotation | Rotation Start:ZMLinkBool",
                             "Rotation | Rotation Angle:ZMLinkDouble",
                             "Button pressed:ZMLinkBool",
                             "Button prohibited:ZMLinkBool",
                             "Transparency:ZMLinkInt",
                             "Visibility:ZMLinkBool",
                             "Tooltip:ZMLinkString"};
    const std::vector<std::string> keys{"rotation_start", "rotation_angle", "down",   "disable",
                                        "transparency",   "visibility",     "tooltip"};
    LinkEnd end(nullptr, 4500, QStringLiteral("V"));
    ItemProject project;
    // The null tag pointer serves only to carry the settings type S into the generic lambda.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        auto* element = expectRegistryLinks<S>(project, typeId, names, registered, end);
        if (element == nullptr)
            return;
        // The link walk follows the registry.
        std::vector<ZMLinkBase*> walk = element->GetSettings().LinkFields();
        // Has to be an ASSERT: the indexes below are counted back from the end and would run
        // before the start of a shorter list.
        ASSERT_EQ(walk.size(), registered.size());
        // Counting from the end skips whatever a class registers first. The push button has 8
        // fields, so 8 - 7 = 1 comes after its text; the others have 7 and start at 0.
        EXPECT_EQ(walk[walk.size() - 7], &element->GetSettings().m_RotationStart);
        EXPECT_EQ(walk[walk.size() - 5], &element->GetSettings().m_Down);
    };
    // The push button is the one class here with an entry of its own, and it comes before the
    // shared ones.
    std::vector<std::string> pushKeys{"text"};
    pushKeys.insert(pushKeys.end(), keys.begin(), keys.end());
    check(static_cast<ZMPushButtonSettings*>(nullptr), 300,
          QStringList{"Button | Text:ZMLinkString"} + shared, pushKeys);
    check(static_cast<ZMImagesButtonSettings*>(nullptr), 301, shared, keys);
    check(static_cast<ZMSVGsButtonSettings*>(nullptr), 302, shared, keys);
    // The customizable buttons register no link for their own texts, colours or pictures, so they
    // are checked with the shared entries alone.
    check(static_cast<ZMPushButtonSettings_CustomizableButton*>(nullptr), 303, shared, keys);
    check(static_cast<ZMPushButtonSettings_CustomizableButton_SVG*>(nullptr), 304, shared, keys);
}

// A state without a picture of its own shows the default picture over the whole button: a square
// one, so that a square button shows it undistorted, a blue rounded square with the white letters
// O and K. Both SVG buttons read the same one.
TEST_F(ButtonsSettingsTest, TheSvgButtonsDefaultPictureIsABlueSquareWithAWhiteOK)
{
    ZMSVGsButtonSettings button;
    // Compares the documents byte for byte, so the drawing checks below hold for both buttons.
    EXPECT_EQ(button.DefaultImage(), ZMPushButtonSettings_CustomizableButton_SVG().DefaultImage());
    QSvgRenderer renderer(button.DefaultImage());
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 36, 36));
    // The image has the size of the view box, so one unit of the drawing is one pixel and the
    // points below can be read as view box coordinates.
    QImage drawn(36, 36, QImage::Format_ARGB32);
    // A new QImage has undefined contents; without this fill the transparent corner could not be
    // checked.
    drawn.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    // The limits are wide on purpose of telling blue from white, not of fixing an exact shade;
    // full alpha is required, so an unpainted pixel does not pass.
    const auto blue = [&](int x, int y) {
        const QColor c = drawn.pixelColor(x, y);
        return c.alpha() == 255 && c.blue() > 150 && c.red() < 100 && c.green() < 150;
    };
    const auto white = [&](int x, int y) {
        const QColor c = drawn.pixelColor(x, y);
        return c.red() > 230 && c.green() > 230 && c.blue() > 230;
    };
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0) << "the corners are rounded";
    // Two points near opposite corners but inside the rounding, one in the hole of the O between
    // its strokes at 6 and 16, and one above the letters.
    for (const QPoint at : {QPoint(3, 3), QPoint(32, 32), QPoint(11, 18), QPoint(18, 4)})
        EXPECT_TRUE(blue(at.x(), at.y())) << at.x() << "," << at.y();
    // The O's left and right strokes, the K's stem and the ends of its arms.
    for (const QPoint at :
         {QPoint(6, 18), QPoint(16, 18), QPoint(21, 18), QPoint(29, 12), QPoint(29, 24)})
        EXPECT_TRUE(white(at.x(), at.y())) << at.x() << "," << at.y();
}

TEST_F(ButtonsSettingsTest, PngPicturesAreStoredWithTheirKeysAndReadBackWithTheDecodedSize)
{
    ZMImagesButtonSettings button;
    // The default picture is there from the start, yet the released state itself has none: the
    // default is not copied into the state.
    EXPECT_EQ(button.DefaultImage().size(), QSize(64, 48));
    EXPECT_TRUE(button.ReleaseImage().isNull());
    const QImage red = picture(Qt::red);
    const QByteArray base64 = pngBase64(red);
    // The stored size is not read; the key and the picture come in any order.
    button.Load(propertiesNode({{"press_image", base64.toStdString()},
                                {"press_image_key", "red.png"},
                                {"hover_image_key", "lonely.png"}}),
                std::string());
    EXPECT_EQ(button.PressImageKey(), QStringLiteral("red.png"));
    EXPECT_EQ(button.PressImage().size(), QSize(5, 3));
    // Looks at a pixel inside the picture, so a picture of the right size with undecoded contents
    // would not pass.
    EXPECT_EQ(button.PressImage().pixelColor(2, 1), QColor(Qt::red));
    ptree node;
    button.Save(node, std::string());
    QStringList stored = storedChildren(node);
    // keep_size follows directly after the pressed state's two rows, so neither the released state
    // nor the hover key without a picture was written.
    EXPECT_EQ(stored.mid(0, 3),
              (QStringList{"press_image_key=red.png", "press_image=" + QString::fromLatin1(base64),
                           "keep_size=true"}));
    EXPECT_EQ(node.front().second.get("<xmlattr>.name", ""), "press_image_key");
    // The second stored row is the picture itself. Its width and height were not given when
    // loading; they are taken from the decoded 5 by 3 image.
    const ptree& image = std::next(node.begin())->second;
    EXPECT_EQ(image.get("<xmlattr>.width", ""), "5");
    EXPECT_EQ(image.get("<xmlattr>.height", ""), "3");
    // A key without a picture is not stored, so a reload loses it.
    ZMImagesButtonSettings reloaded;
    reloaded.Load(node, std::string());
    EXPECT_EQ(reloaded.HoverImageKey(), QString());
    EXPECT_EQ(reloaded.PressImageKey(), QStringLiteral("red.png"));
    ptree sheet;
    reloaded.GetProperties(sheet);
    // Row 1 is the pressed state, after the released one. The sheet joins key and picture in one
    // value: key, "#key#", Base64 text.
    EXPECT_EQ(sheetRows(sheet).at(1), "Button/press_image=red.png#key#" + base64);
    // ToDefault keeps the pictures and drops their keys.
    reloaded.ToDefault();
    EXPECT_EQ(reloaded.PressImage().size(), QSize(5, 3));
    EXPECT_EQ(reloaded.PressImageKey(), QString());
    // An empty stored value changes nothing.
    reloaded.Load(propertiesNode({{"press_image", ""}}), std::string());
    // For a picture, an empty stored text does not mean "no picture"; the one kept through
    // ToDefault is still there.
    EXPECT_FALSE(reloaded.PressImage().isNull());
}

TEST_F(ButtonsSettingsTest, SheetPictureValuesSplitAtTheKeyMarker)
{
    const QByteArray png = pngBase64(picture(Qt::blue));
    const QByteArray svg = QByteArray("<svg/>").toBase64();
    // "@" stands for the picture's Base64 text; a null value for a row without a value.
    struct Case
    {
        const char* name;
        QString value;
        // The key and the presence of a picture expected after the edit; both kinds of button must
        // agree on them.
        QString key;
        bool picture;
    };
    // The value must hold exactly one marker. With none or two, both key and picture are emptied,
    // even if a valid picture follows. The "%1%2" in the first key would be damaged by code that
    // builds the value with QString::arg.
    const Case cases[] = {
        {"key and picture", "k%1%2#key#@", "k%1%2", true},
        {"no key", "#key#@", QString(), true},
        {"ends with the marker", "name#key#", "name", false},
        {"no marker", "name@", QString(), false},
        {"two markers", "a#key#@#key#", QString(), false},
        {"empty", "", QString(), false},
        {"no value", QString(), QString(), false},
    };
    // The value is taken by copy because replace changes it in place. A null string leaves the
    // value attribute out, while an empty one writes it empty. Base64 text contains neither "@"
    // nor "#", so inserting it cannot add a marker.
    const auto edited = [](QString value, const QByteArray& base64) {
        ptree tree;
        ptree& row = tree.add_child("group", ptree()).add_child("property", ptree());
        row.put("<xmlattr>.name", "release_image");
        if (!value.isNull())
            row.put("<xmlattr>.value",
                    value.replace(QLatin1Char('@'), QString::fromLatin1(base64)).toStdString());
        return tree;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZMImagesButtonSettings images;
        // The state starts with an old key and a red picture, so a row that was ignored would be
        // seen at once: the expected result is either the blue picture or none.
        images.Load(propertiesNode({{"release_image_key", "old"},
                                    {"release_image", pngBase64(picture(Qt::red)).toStdString()}}),
                    std::string());
        ptree imageTree = edited(c.value, png);
        images.UpdateProperties(imageTree);
        EXPECT_EQ(images.ReleaseImageKey(), c.key);
        EXPECT_EQ(images.ReleaseImage().isNull(), !c.picture);
        if (c.picture) {
            EXPECT_EQ(images.ReleaseImage().pixelColor(0, 0), QColor(Qt::blue));
        }
        ZMSVGsButtonSettings vector;
        // "AAAA" is valid Base64 for three zero bytes, which is enough as an old picture because
        // the SVG kind keeps any bytes.
        vector.Load(propertiesNode({{"release_image_key", "old"}, {"release_image", "AAAA"}}),
                    std::string());
        ptree svgTree = edited(c.value, svg);
        vector.UpdateProperties(svgTree);
        EXPECT_EQ(vector.ReleaseImageKey(), c.key);
        // A row without a value also empties the picture here, where a colour row without a value
        // leaves its field alone.
        EXPECT_EQ(vector.ReleaseImage(), c.picture ? QByteArray("<svg/>") : QByteArray());
    }
    // The key's "%1" and "%2" stand unchanged in the shown value.
    ZMSVGsButtonSettings shown;
    shown.Load(
        propertiesNode({{"disable_image_key", "%2%1"}, {"disable_image", svg.toStdString()}}),
        std::string());
    ptree sheet;
    shown.GetProperties(sheet);
    EXPECT_EQ(sheetRows(sheet).at(3), "Button/disable_image=%2%1#key#" + svg);
}

TEST_F(ButtonsSettingsTest, SvgPicturesSkipWhatIsNoBase64AndKeepTheDocumentsBytes)
{
    ZMSVGsButtonSettings button;
    EXPECT_TRUE(button.DefaultImage().contains("<svg"));
    const QByteArray document("<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
    // A space and a line break are put into the middle of the encoded text, as if it had been
    // wrapped; decoding must pass over them.
    QByteArray broken = document.toBase64();
    broken.insert(8, " \n");
    button.Load(
        propertiesNode({{"hover_image_key", "ok.svg"}, {"hover_image", broken.toStdString()}}),
        std::string());
    EXPECT_EQ(button.HoverImage(), document);
    ptree node;
    button.Save(node, std::string());
    // The text is encoded again from the decoded bytes, so the inserted space and line break are
    // gone from the stored form.
    EXPECT_EQ(storedChildren(node).mid(0, 3),
              (QStringList{"hover_image_key=ok.svg",
                           "hover_image=" + QString::fromLatin1(document.toBase64()),
                           "track_mouse=false"}));
    // A value without any Base64 character empties the picture: the state is then not stored.
    button.Load(propertiesNode({{"hover_image", "==="}}), std::string());
    // "===" has no character that carries data, so it decodes to nothing. Unlike an empty stored
    // PNG value, which changes nothing, this clears the SVG picture.
    EXPECT_TRUE(button.HoverImage().isEmpty());
    ptree empty;
    button.Save(empty, std::string());
    EXPECT_EQ(storedChildren(empty).front(), "track_mouse=false");
}

// A stored picture that is no PNG leaves the state without a picture, is reported, and goes back
// to the file unchanged, through sheet edits of other rows too, until the state gets a picture:
// shown as an empty picture, the sheet's whole commit would otherwise drop the stored text and
// its key at an edit of the tooltip. Both kinds with PNG state pictures.
TEST_F(ButtonsSettingsTest, ADamagedPngIsReportedAndWrittenBackUnchanged)
{
    // The Base64 itself is valid, so decoding succeeds and it is the PNG reader that must refuse
    // the bytes.
    const std::string damaged = QByteArray("not a png at all").toBase64().toStdString();
    const QString damagedText = QString::fromStdString(damaged);
    const QByteArray green = pngBase64(picture(Qt::green));
    for (const int id : {301, 303}) {
        SCOPED_TRACE(id);
        ItemProject project;
        ZMScreenBaseGraphicsItemElement* element = project.Add(id);
        ptree node;
        // Starts from the item's own saved form, so the load below changes nothing but the two
        // rows added to it.
        element->Save(node, std::string());
        // A new button stores no state picture: the damaged one and its key are added.
        for (const auto& [key, value] :
             {std::pair<const char*, std::string>{"disable_image_key", "broken.png"},
              {"disable_image", damaged}}) {
            ptree& row = node.add_child("property", ptree());
            row.put("<xmlattr>.name", key);
            row.put("<xmlattr>.value", value);
        }
        // Must be made before the load, because the warning is reported during it.
        Warnings warnings;
        element->Load(node, std::string());
        // One warning for one damaged picture; its key row must not cause another.
        EXPECT_EQ(warnings.Texts().size(), 1);
        EXPECT_EQ(storedValue(*element, QStringLiteral("disable_image_key")),
                  QStringLiteral("broken.png"));
        EXPECT_EQ(storedValue(*element, QStringLiteral("disable_image")), damagedText);
        {
            // The edit stands in its own block, so the EditedItem is gone before the stored values
            // are read.
            EditedItem edited(*element);
            edited.Edit("tooltip", "Hint");
        }
        // Shows that the commit did take place; otherwise the unchanged picture below would prove
        // nothing.
        EXPECT_EQ(storedValue(*element, QStringLiteral("tooltip")), QStringLiteral("Hint"));
        EXPECT_EQ(storedValue(*element, QStringLiteral("disable_image_key")),
                  QStringLiteral("broken.png"));
        EXPECT_EQ(storedValue(*element, QStringLiteral("disable_image")), damagedText);
        // A new picture replaces it.
        {
            EditedItem edited(*element);
            // The new value is in the sheet's form, so this edit replaces both the kept text and
            // its key.
            edited.Edit("disable_image", "g.png#key#" + green.toStdString());
        }
        EXPECT_EQ(storedValue(*element, QStringLiteral("disable_image")),
                  QString::fromLatin1(green));
        // The old key must not outlive the damaged text it belonged to.
        EXPECT_EQ(storedValue(*element, QStringLiteral("disable_image_key")),
                  QStringLiteral("g.png"));
    }
    // The image button's state shows no picture.
    ItemProject project;
    // The stored text alone cannot show what the state displays, so the typed element is needed to
    // reach the settings and their image.
    auto* images = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMImagesButtonSettings>*>(
        project.Add(301));
    ASSERT_NE(images, nullptr);
    Warnings warnings;
    // Loads the two rows straight into the settings, without the item's other properties.
    images->GetSettings().Load(
        propertiesNode({{"disable_image_key", "broken.png"}, {"disable_image", damaged}}),
        std::string());
    // The image is null although the damaged text is kept for saving, and the key stays readable
    // with it.
    EXPECT_TRUE(images->GetSettings().DisableImage().isNull());
    EXPECT_EQ(images->GetSettings().DisableImageKey(), QStringLiteral("broken.png"));
}

TEST_F(ButtonsSettingsTest, ToDefaultDropsLinksAndGivesNewGuids)
{
    ZMPushButtonSettings button;
    // The value is switched on before the link is added and off after it, so the next check shows
    // that a plain change of value does not drop a link.
    button.SetDisabled(true);
    button.m_Disable.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("d"),
                             QString(), QString(), false);
    button.SetDisabled(false);
    EXPECT_TRUE(button.m_Disable.IsLinks());
    // Remembered before ToDefault, which must give the field a different one.
    const QString guid = button.m_Disable.GetLinkGUID();
    // A trailing space after a number is accepted, giving 25, but a trailing letter is not: "3x"
    // leaves the group at 0 and is not read as 3.
    button.Load(propertiesNode({{"two_state", "1"},
                                {"rotation_speed", "25 "},
                                {"up_group", "3x"},
                                {"initial_angle", "0.1"}}),
                std::string());
    EXPECT_TRUE(button.GetTwoState());
    EXPECT_EQ(button.GetRotationSpeed(), 25);
    EXPECT_EQ(button.GetUpGroup(), 0);
    ptree node;
    button.Save(node, std::string());
    // Written with 17 significant digits, so the double nearest to 0.1 is read back unchanged.
    EXPECT_EQ(valueOf(properties(node), "initial_angle"), "0.10000000000000001");
    // Resets values, links and link GUIDs together: the two-state switch loaded as "1" goes back
    // to false, and the text is the default again.
    button.ToDefault();
    EXPECT_FALSE(button.m_Disable.IsLinks());
    EXPECT_NE(button.m_Disable.GetLinkGUID(), guid);
    EXPECT_FALSE(button.GetTwoState());
    EXPECT_EQ(button.GetText(), QStringLiteral("<text>"));
}

} // namespace
