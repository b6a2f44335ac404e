// The fire-alarm symbols' and the resource elements' settings (bitmap, vector image, video clip,
// text, image from file): each class's stored form against the project file the real project
// core writes, the property sheet's groups and edits with undo and redo, links by display name
// through each class's own registry, and how each class reads its irregular values (the state
// colours, pictures, clips, alignments and paths).

#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_detector_settings.h"
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"

#include "core/base/zm_core_ide_services.h"
#include "core/settings/zm_resources_item_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "screens/base/zm_triple.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_peak_memory.h"
#include "tests/zm_png_test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>

#include <chrono>
#include <functional>

namespace {

using namespace zm_test;

// The resource elements are made from a resource's content by their named ids, not from a list.
constexpr char kResourceElement[] = "a resource element, made by its named id";

// The last twelve rows of each entry in the table below, for symbols and resource elements alike.
// They stay in one list so that the entries differ only in the keys of their own class.
const QStringList kRotationAndCommon{
    "rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
    "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
    "rotation_start=false", "rotation_angle=1",  "transparency=0",
    "visibility=true",      "tooltip=",          "layer=0"};

// The first digit of a key is the state, 0 to 7, and the second the colour of its pair, 1 or 2.
// "state52" is therefore the second colour of state 5, and eight states give sixteen rows.
const QStringList kDetectorColours{
    "state01=#FF000000", "state02=#FFFFFFFF", "state11=#FFCCCCCC", "state12=#FF000000",
    "state21=#FF005500", "state22=#FF00FF00", "state31=#FF0000FF", "state32=#FF00FFFF",
    "state41=#FF0000FF", "state42=#FFFF0000", "state51=#FF550000", "state52=#FFFFFF81",
    "state61=#FFFF0001", "state62=#FFFFCC00", "state71=#FFFFCC00", "state72=#FFFF0001"};

// Builds the stored text of the default font: family and point size, then Bold, Italic and
// Underline where they apply, as in "Serif,12,Bold". It is worked out from the running application
// because the default font differs from one machine to another.
QString applicationFont()
{
    const QFont font = QApplication::font();
    QString text = font.family() + "," + QString::number(font.pointSize());
    if (font.weight() > 57)
        text += ",Bold";
    if (font.style() != QFont::StyleNormal)
        text += ",Italic";
    if (font.underline())
        text += ",Underline";
    return text;
}

// Returns a new table on each call. The text entry depends on the application's font, so it can be
// built only once the QApplication exists, not as a constant of the namespace.
std::vector<StoredDefaults> resources()
{
    // All seventeen symbols, 2500 to 2516, share one settings class and so one entry with one set
    // of rows.
    std::vector<int> detectors;
    for (int id = 2500; id <= 2516; ++id)
        detectors.push_back(id);
    const QStringList clipping{"clipping_enable=false", "clipping_percent=100"};
    return {
        {"fire-alarm symbols", detectors,
         kDetectorColours + QStringList{"detector_state=0"} + kRotationAndCommon},
        {"bitmap image", {3000}, QStringList{"image="} + clipping + kRotationAndCommon},
        {"vector image", {3001}, QStringList{"image="} + clipping + kRotationAndCommon},
        {"video clip",
         {3002},
         QStringList{"image=", "frame=", "file=", "volume=50", "play=false"} + kRotationAndCommon},
        {"text",
         {3003},
         QStringList{"text=", "text_color=#FF0000FF", "text_font=" + applicationFont(),
                     "text_vert=0", "text_horz=1"} +
             kRotationAndCommon},
        {"image from file", {2900}, QStringList{"image_name="} + kRotationAndCommon},
    };
}

// Encodes the picture in memory. The format has to be named because a buffer has no file name
// whose extension could tell it.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The attribute names of the stored property key, in order.
QStringList attributesOf(const ptree& node, const std::string& key)
{
    QStringList names;
    // Asking for the attribute node is safe from an exception only after the name has matched,
    // since a property without attributes yields an empty name and is skipped. Attributes of a
    // repeated key would be added to the same list.
    for (const auto& child : node)
        if (child.first == "property" && child.second.get("<xmlattr>.name", "") == key)
            for (const auto& attribute : child.second.get_child("<xmlattr>"))
                names << QString::fromStdString(attribute.first);
    return names;
}

std::string storedOf(const ptree& node, const std::string& key)
{
    for (const auto& child : node)
        if (child.first == "property" && child.second.get("<xmlattr>.name", "") == key)
            return child.second.get("<xmlattr>.value", "<none>");
    return "<missing>";
}

class ResourcesSettingsTest : public ItemSettingsTest
{
};

TEST_F(ResourcesSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // Ids 3000 to 3003 are in the table but not in the two lists of kinds, so each is passed with
    // the reason for its absence.
    expectTableHoldsTheFamily(
        resources(),
        {ZM_FIRE_ALARM_SYMBOL_KINDS(ZM_TEST_KIND_ID) ZM_IMAGE_FROM_FILE_KIND(ZM_TEST_KIND_ID)},
        {{3000, kResourceElement},
         {3001, kResourceElement},
         {3002, kResourceElement},
         {3003, kResourceElement}});
    expectStoredDefaults(resources(), m_Dir.filePath(QStringLiteral("resources.zm_scada_prj")));
}

TEST_F(ResourcesSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // Each entry pairs a list of ids with one element type, which lets the whole range 2500 to
    // 2516 be checked against a single settings class.
    expectBothFactoriesBuild(sharedKinds({
        {idRange(2500, 2516), elementOf<ZMDetectorSettings>()},
        {{2900}, elementOf<ZMResourcesFromFile_Image>()},
        {{3000}, elementOf<ZMResourcesImageSettings>()},
        {{3001}, elementOf<ZMResourcesSVGSettings>()},
        {{3002}, elementOf<ZMResourcesVideoSettings>()},
        {{3003}, elementOf<ZMResourcesTextSettings>()},
    }));
}

TEST_F(ResourcesSettingsTest, ResourceElementsTakeTheirLibraryEntryAndRefuseAnyOther)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    // The picture travels as a std::any, so the factory's caller must put in exactly the type that
    // the id's settings class takes out: a QImage for 3000.
    std::unique_ptr<ZMScreenBaseGraphicsItemElement> image(
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            nullptr, ZMElementType::Screen_Graphics_Item, 950, QStringLiteral("P"), 3000, QString(),
            std::any(picture), false, nullptr));
    // The cast pointer only borrows the element, which the unique pointer above keeps alive until
    // the test ends.
    auto* bitmap =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMResourcesImageSettings>*>(image.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetSettings().GetImage(), picture);
    ptree node;
    bitmap->GetSettings().Save(node, std::string());
    EXPECT_EQ(attributesOf(node, "image"), QStringList({"name", "width", "height", "value"}));
    // The path without an index leads to the first property of the node, which is the image row
    // because it comes first in the stored form. The width is the picture's own 40 pixels.
    EXPECT_EQ(node.get_child("property.<xmlattr>.width").data(), "40");
    QImage back;
    // The value is the base64 text of a PNG. PNG loses no pixels, but the decoder may choose
    // another pixel format, so the picture is brought back to ARGB32 before it is compared.
    ASSERT_TRUE(back.loadFromData(QByteArray::fromBase64(storedOf(node, "image").c_str()), "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), picture);

    ZMResourcesTextSettings text;
    // The second member of the library entry is the text. It holds Cyrillic letters, an ampersand,
    // quotes and a line break so that any escaping or trimming on the way would show.
    text.InitFromAny(triple<QString, QString, QString>{"key", "Пожар & \"1\"\n2", ""});
    EXPECT_EQ(text.GetText(), QStringLiteral("Пожар & \"1\"\n2"));
    // A bare string is not accepted in place of the triple. The exception must come before
    // anything is changed, which the unchanged text on the next line proves.
    EXPECT_THROW(text.InitFromAny(QString("alone")), std::bad_any_cast);
    EXPECT_EQ(text.GetText(), QStringLiteral("Пожар & \"1\"\n2"));
    ZMResourcesTextSettings copy;
    ptree stored;
    text.Save(stored, std::string());
    copy.Load(stored, std::string());
    EXPECT_EQ(copy.GetText(), text.GetText());

    ZMResourcesVideoSettings video;
    QPixmap frame(8, 6);
    frame.fill(Qt::red);
    // The entry holds the clip's bytes, its frame and its file name, in that order. It brings no
    // volume, so the default of 50 must remain.
    video.InitFromAny(triple<QByteArray, QPixmap, QString>{"clipbytes", frame, "clip.mp4"});
    EXPECT_EQ(video.GetImage(), QByteArray("clipbytes"));
    EXPECT_EQ(video.GetFrame().size(), QSize(8, 6));
    EXPECT_EQ(video.GetFileName(), QStringLiteral("clip.mp4"));
    EXPECT_EQ(video.GetVolume(), 50);
    // Bytes alone are refused although they are the first member of the expected triple, and the
    // clip loaded before stays in place.
    EXPECT_THROW(video.InitFromAny(QByteArray("x")), std::bad_any_cast);
    EXPECT_EQ(video.GetImage(), QByteArray("clipbytes"));
    EXPECT_THROW(ZMResourcesSVGSettings().InitFromAny(QImage()), std::bad_any_cast);
    // The factory lets the exception from the settings class through to its caller and returns no
    // half-built element when the content has the wrong type for the id.
    EXPECT_THROW(ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                     nullptr, ZMElementType::Screen_Graphics_Item, 951, QStringLiteral("P"), 3001,
                     QString(), std::any(QString("no svg")), false, nullptr),
                 std::bad_any_cast);
}

TEST_F(ResourcesSettingsTest, DetectorColoursLoadBySixteenKeysAndEditByStateGroup)
{
    // This form has no leading # and no alpha: ff, cc and 00 become 255, 204 and 0, and the colour
    // is opaque.
    EXPECT_EQ(SVGStringToColor("ffcc00"), QColor(255, 204, 0, 255));
    ZMDetectorSettings detector;
    // Three keys here name no colour: "state81" has a state past 7, "state03" a colour past 2, and
    // "state1" lacks its second digit. They must be passed over without touching a neighbour,
    // which the default colours of states 0 and 1 confirm below.
    detector.Load(propertiesNode({{"state41", "#80FF0000"},
                                  {"state32", "none"},
                                  {"state81", "#FF111111"},
                                  {"state03", "#FF111111"},
                                  {"state1", "#FF111111"},
                                  {"detector_state", "9"},
                                  {"initial_angle", "12.5"}}),
                  std::string());
    EXPECT_EQ(detector.Colors()[4].color1, QColor(255, 0, 0, 128));
    // "none" is read as an invalid colour. It does not fall back to the default #FF00FFFF of this
    // key.
    EXPECT_FALSE(detector.Colors()[3].color2.isValid());
    EXPECT_EQ(detector.Colors()[0].color1, QColor(0, 0, 0));
    EXPECT_EQ(detector.Colors()[1].color1, QColor(0xcc, 0xcc, 0xcc));
    EXPECT_EQ(detector.Colors().size(), 8);
    // The state number is kept as given, even though only 0 to 7 have colours, and it is saved
    // again as 9.
    EXPECT_EQ(detector.DetectorState(), 9);
    // A state without a pair of its own uses the pair of state 0. This is a fallback and not a
    // wrap-around: 9 modulo 8 would give pair 1, whose default colours are different.
    EXPECT_EQ(detector.PairOf(9), detector.Colors()[0]);
    EXPECT_EQ(detector.GetInitialAngle(), 12.5);
    ptree stored;
    detector.Save(stored, std::string());
    EXPECT_EQ(storedOf(stored, "state41"), "#80FF0000");
    EXPECT_EQ(storedOf(stored, "detector_state"), "9");

    const ptree sheet = described(ZMDetectorSettings());
    // In this layout a group is written as its title with the number of its rows, and a row at the
    // root as a slash and its name. Eight groups of two colours come first, then the state and the
    // common rows.
    QStringList layout;
    for (int state = 0; state < 8; ++state)
        layout << QStringLiteral("State %1(2)").arg(state);
    layout << QStringList{"/detector_state", "Rotation(8)", "/transparency", "/visibility",
                          "/tooltip",        "/layer",      "events"};
    EXPECT_EQ(layoutOf(sheet), layout);
    EXPECT_EQ(sheetRow(sheet, "detector_state"), "State:detector_state:");

    // "color2" of the group "State 5" sets that colour only; in another group it is passed over.
    ptree edited = sheet;
    // Rows named "color2" occur in all eight state groups, so the name alone does not identify a
    // colour. The title of the enclosing group has to be compared too.
    for (auto& group : edited) {
        const std::string title = group.second.get("<xmlattr>.title", "");
        for (auto& row : group.second)
            if (row.first == "property" && row.second.get("<xmlattr>.name", "") == "color2" &&
                title == "State 5")
                row.second.put("<xmlattr>.value", "#FF123456");
    }
    // This group has no title, so its "color2" belongs to no state. Its colour differs from the
    // one set above, and if it were applied anywhere the full comparison below would fail.
    addSheetRow(edited.add_child("group", ptree()), "color2", "#FF654321");
    ZMDetectorSettings changed;
    changed.UpdateProperties(edited);
    const auto differences =
        ZMDetectorSettings::Fields().Differences(ZMDetectorSettings(), changed);
    EXPECT_FALSE(differences.empty());
    EXPECT_EQ(changed.Colors()[5].color2, QColor(0x12, 0x34, 0x56));
    // Starting from a default list with one colour changed checks two things at once: state 5 took
    // its second colour, and the other fifteen stayed as they were.
    QList<ZMDetectorSettings::ColorPair> expected = ZMDetectorSettings().Colors();
    expected[5].color2 = QColor(0x12, 0x34, 0x56);
    EXPECT_EQ(changed.Colors(), expected);
}

TEST_F(ResourcesSettingsTest, PicturesAndClipsReadBackAsStoredAndDamagedOnesAreKept)
{
    QImage picture(5, 4, QImage::Format_ARGB32);
    picture.fill(QColor(1, 2, 3));
    ZMResourcesImageSettings bitmap;
    // The element holds a picture before the load, so the next checks can tell a picture that was
    // kept from one that was never there.
    bitmap.SetImage(picture);
    // Text that is no picture keeps the picture that was there; an empty one too.
    bitmap.Load(propertiesNode({{"image", "bm90IGEgcGljdHVyZQ=="}}), std::string());
    EXPECT_EQ(bitmap.GetImage(), picture);
    bitmap.Load(propertiesNode({{"image", ""}}), std::string());
    EXPECT_EQ(bitmap.GetImage(), picture);
    // A fresh element given a damaged picture writes the stored text back unchanged.
    ZMResourcesImageSettings damaged;
    damaged.Load(propertiesNode({{"image", "bm90IGEgcGljdHVyZQ=="}}), std::string());
    EXPECT_TRUE(damaged.GetImage().isNull());
    ptree stored;
    damaged.Save(stored, std::string());
    EXPECT_EQ(storedOf(stored, "image"), "bm90IGEgcGljdHVyZQ==");
    // A reset has to drop the kept damaged text as well as the picture. Otherwise the next save
    // would bring the old text back into an element that was set to its defaults.
    damaged.ToDefault();
    ptree reset;
    damaged.Save(reset, std::string());
    EXPECT_EQ(storedOf(reset, "image"), "");
    EXPECT_EQ(reset.get_child("property.<xmlattr>.width").data(), "0");
    // A valid one replaces it, whatever the size attributes say.
    ZMResourcesImageSettings loaded;
    loaded.Load(propertiesNode({{"image", pngOf(picture).toBase64().toStdString()}}),
                std::string());
    EXPECT_EQ(loaded.GetImage().convertToFormat(QImage::Format_ARGB32), picture);

    // The SVG document and the clip are bytes, kept whatever they hold; an empty value empties.
    ZMResourcesSVGSettings svg;
    // The length is given because the literal starts with a zero byte, at which a plain C string
    // would end. Counting that byte, the bytes add up to 8.
    svg.SetImage(QByteArray("\0\1no svg", 8));
    ptree svgNode;
    svg.Save(svgNode, std::string());
    // A vector image is stored without width and height, unlike a bitmap, because its content is
    // kept as bytes and not as decoded pixels.
    EXPECT_EQ(attributesOf(svgNode, "image"), QStringList({"name", "value"}));
    ZMResourcesSVGSettings svgBack;
    svgBack.Load(svgNode, std::string());
    EXPECT_EQ(svgBack.GetImage(), QByteArray("\0\1no svg", 8));
    // An empty value clears the SVG document, whereas the bitmap above keeps its picture in the
    // same case.
    svgBack.Load(propertiesNode({{"image", ""}}), std::string());
    EXPECT_TRUE(svgBack.GetImage().isEmpty());

    ZMResourcesVideoSettings video;
    QPixmap frame(3, 2);
    frame.fill(Qt::blue);
    video.InitFromAny(triple<QByteArray, QPixmap, QString>{QByteArray("\x1a\x45\xdf\xa3 webm"),
                                                           frame, QStringLiteral("клип.webm")});
    // A volume above 100 is stored and read back as it is. Neither the setter nor the load brings
    // 130 into a percent range.
    video.SetVolume(130);
    video.SetPlay(true);
    ptree videoNode;
    video.Save(videoNode, std::string());
    EXPECT_EQ(attributesOf(videoNode, "frame"), QStringList({"name", "width", "height", "value"}));
    QStringList keys;
    // A child without a name attribute is listed by its tag, so an unexpected node between the
    // first five properties would break the comparison.
    for (const auto& child : videoNode)
        keys << QString::fromStdString(child.second.get("<xmlattr>.name", child.first));
    EXPECT_EQ(keys.mid(0, 5), QStringList({"image", "frame", "file", "volume", "play"}));
    ZMResourcesVideoSettings videoBack;
    videoBack.Load(videoNode, std::string());
    EXPECT_TRUE(ZMResourcesVideoSettings::Fields().Differences(video, videoBack).empty());
    // The frames are compared as images because QPixmap has no equality operator of its own.
    EXPECT_EQ(videoBack.GetFrame().toImage(), frame.toImage());
    EXPECT_EQ(videoBack.GetVolume(), 130);
    // No value: the clip empties, the file name stays; a frame that is no PNG is null.
    ptree noValues;
    // Properties with a name and no value attribute. The two keys react differently: the clip is
    // emptied, while the file name keeps what it had.
    noValues.add_child("property", ptree()).put("<xmlattr>.name", "image");
    noValues.add_child("property", ptree()).put("<xmlattr>.name", "file");
    addSheetRow(noValues, "frame", "AAAA");
    videoBack.Load(noValues, std::string());
    EXPECT_TRUE(videoBack.GetImage().isEmpty());
    EXPECT_EQ(videoBack.GetFileName(), QStringLiteral("клип.webm"));
    EXPECT_TRUE(videoBack.GetFrame().isNull());
}

TEST_F(ResourcesSettingsTest, MediaSignaturesAndTheVideoSheet)
{
    struct Case
    {
        // Only the first bytes of a file are needed here, since the kind is found from the
        // signature alone. A kind of -1 means that no known picture begins this way.
        QByteArray bytes;
        int kind;
    };
    const Case cases[] = {
        {"GIF87a", 0},
        {"GIF89a....", 1},
        {QByteArray::fromHex("89504E470D0A1A0A"), 2},
        {"BM", 3},
        {QByteArray::fromHex("FFD8FFE0"), 4},
        {QByteArray::fromHex("0000000C6A502020"), 5},
        {QByteArray::fromHex("49492A00"), 8},
        {QByteArray::fromHex("4D4D002A"), 9},
        {QByteArray::fromHex("4D4D002B"), 10},
        {QByteArray::fromHex("000002000000000000000000"), 12},
        {QByteArray::fromHex("1A45DFA3"), -1},
        {QByteArray(), -1},
    };
    for (const Case& c : cases) {
        // The checked function takes a pointer without a length, so it always gets a full block of
        // 18 bytes. Shorter samples are padded with zeros: "BM" fills two bytes and is still
        // recognised, while the empty sample becomes all zeros and gives -1.
        unsigned char head[18] = {};
        // At most 18 bytes are copied, which keeps a longer sample from running past the block.
        std::memcpy(head, c.bytes.constData(), std::min<std::size_t>(18, c.bytes.size()));
        EXPECT_EQ(ValidImage(head), c.kind) << c.bytes.toHex().toStdString();
    }

    // The end of the sheet is the same for each resource element, so the layouts below state only
    // the groups that come before it.
    const QStringList tail{"Rotation(8)", "/transparency", "/visibility",
                           "/tooltip",    "/layer",        "events"};
    ZMResourcesVideoSettings video;
    const ptree sheet = described(video);
    EXPECT_EQ(layoutOf(sheet), QStringList{"Video Clip(2)"} + tail);
    // The sheet shows play before volume, while the stored form has volume before play. The two
    // orders are independent, and changing one must not change the other.
    EXPECT_EQ(sheetRows(sheet).mid(0, 2),
              QStringList({"Video Clip/play=false", "Video Clip/volume=50"}));
    EXPECT_EQ(sheetRow(sheet, "volume"), "Sound Volume:percent:");
    const auto fieldName = [&](const char* key) {
        for (const auto& group : sheet)
            for (const auto& row : group.second)
                if (row.second.get("<xmlattr>.name", "") == key)
                    return row.second.get("<xmlattr>.field_name", std::string("?"));
        return std::string("<none>");
    };
    EXPECT_EQ(QString::fromStdString(fieldName("play")), QStringLiteral("Play"));
    EXPECT_EQ(QString::fromStdString(fieldName("volume")), QStringLiteral("Video Clip | Volume"));

    // Bytes that begin like a GIF take one row away from the clip's group, so its count falls from
    // two to one.
    video.SetImage("GIF89a and the rest");
    video.SetVolume(20);
    ptree gif = described(video);
    EXPECT_EQ(layoutOf(gif), QStringList{"Video Clip(1)"} + tail);
    // Reading this shorter sheet back must not reset anything that it does not show: the volume
    // stays at the 20 set above, not at the default 50.
    video.UpdateProperties(gif);
    EXPECT_EQ(video.GetVolume(), 20);

    EXPECT_EQ(layoutOf(described(ZMResourcesImageSettings())), QStringList{"Clipping(2)"} + tail);
    // The percentage can be edited only while clipping is enabled, which the row says by naming
    // the key it depends on.
    EXPECT_EQ(sheetRow(described(ZMResourcesSVGSettings()), "clipping_percent"),
              "Percent:percent:disable_if_false:clipping_enable");
    EXPECT_EQ(layoutOf(described(ZMResourcesTextSettings())),
              QStringList({"Text(2)", "Alignment(2)"}) + tail);
    EXPECT_EQ(layoutOf(described(ZMResourcesFromFile_Image())), QStringList{"Image(1)"} + tail);
    EXPECT_EQ(sheetRow(described(ZMResourcesFromFile_Image()), "image_name"),
              "File location:image_path:");
}

TEST_F(ResourcesSettingsTest, TextAlignmentsAndPathsReadByTheirOwnNames)
{
    ZMResourcesTextSettings text;
    // The word "top" is not a number, so the vertical alignment keeps its default. The number 5 is
    // taken and saved again as it is, although it lies beyond AlignEnd, which is 2.
    text.Load(propertiesNode({{"text_vert", "top"}, {"text_horz", "5"}}), std::string());
    EXPECT_EQ(text.GetVertAlignment(), ZMResourcesTextSettings::AlignStart);
    EXPECT_EQ(int(text.GetHorzAlignment()), 5);
    // The name "text_vert_alignment" belongs to the sheet only. In a stored node it is passed
    // over, and the save below does not write it either.
    text.Load(propertiesNode({{"text_vert_alignment", "2"}, {"text_color", "#80FF0000"}}),
              std::string());
    EXPECT_EQ(text.GetVertAlignment(), ZMResourcesTextSettings::AlignStart);
    EXPECT_EQ(text.GetTextColor(), QColor(255, 0, 0, 128));
    ptree stored;
    text.Save(stored, std::string());
    EXPECT_EQ(storedOf(stored, "text_horz"), "5");
    EXPECT_EQ(storedOf(stored, "text_vert_alignment"), "<missing>");

    ptree sheet;
    ptree& group = sheet.add_child("group", ptree());
    group.put("<xmlattr>.title", "Anything");
    // The reverse of the stored case: "text_vert" is the stored name, and the sheet passes over
    // it. The text itself is not read from a sheet either, while the colour uses one name in both
    // places.
    addSheetRow(group, "text_vert", "2");
    addSheetRow(group, "text_color", "#FF00FF00");
    addSheetRow(group, "text", "ignored");
    ZMResourcesTextSettings edited;
    edited.UpdateProperties(sheet);
    EXPECT_EQ(edited.GetVertAlignment(), ZMResourcesTextSettings::AlignStart);
    EXPECT_EQ(edited.GetTextColor(), QColor(0, 255, 0));
    EXPECT_TRUE(edited.GetText().isEmpty());
    // The same sheet is read again, now with the sheet's own name for the alignment, and the value
    // 2 becomes AlignEnd.
    addSheetRow(group, "text_vert_alignment", "2");
    edited.UpdateProperties(sheet);
    EXPECT_EQ(edited.GetVertAlignment(), ZMResourcesTextSettings::AlignEnd);

    // Paths come back exactly as given; at the root of a sheet the row is not the sheet's.
    for (const char* path : {"./pics/щит.png", "..\\..\\a b.PNG", "/abs/x.webp", ""}) {
        ZMResourcesFromFile_Image file;
        file.Load(propertiesNode({{"image_name", path}}), std::string());
        EXPECT_EQ(file.GetImageFileName(), QString::fromUtf8(path));
        ZMResourcesFromFile_Image viaSheet;
        // The path goes through a described sheet into a second object, so backslashes, spaces and
        // non-Latin letters have to survive both the writing and the reading of the row.
        ptree rows = described(file);
        viaSheet.UpdateProperties(rows);
        EXPECT_EQ(viaSheet.GetImageFileName(), QString::fromUtf8(path));
    }
    ZMResourcesFromFile_Image file;
    ptree root;
    addSheetRow(root, "image_name", "x.png");
    file.UpdateProperties(root);
    EXPECT_TRUE(file.GetImageFileName().isEmpty());
}

TEST_F(ResourcesSettingsTest, SheetEditsAreOneUndoStepEach)
{
    ItemProject project;
    // Each entry gives the element's id, the key of the sheet's row and the new value. The rows
    // cover groups as well as the root, where the state and the layer are.
    expectEditsUndoable(project, {
                                     {2503, "detector_state", "7"},
                                     {3000, "clipping_enable", "true"},
                                     {3001, "clipping_percent", "40"},
                                     {3002, "play", "true"},
                                     {3002, "volume", "80"},
                                     {3003, "text_color", "#FF112233"},
                                     {3003, "text_font", "Serif,12,Bold"},
                                     {2900, "image_name", "./щит.png"},
                                     {2516, "layer", "2"},
                                 });
    // The alignment row of the sheet changes the stored key of its own name.
    ZMScreenBaseGraphicsItemElement* text = project.Add(3003);
    EditedItem edited(*text);
    // The edit uses the sheet's name of the row, and the checks use the stored key "text_horz". A
    // single undo must bring back the default 1.
    edited.Edit("text_horz_alignment", "2");
    EXPECT_EQ(storedValue(*text, "text_horz"), QStringLiteral("2"));
    ASSERT_TRUE(edited.Stack().undo());
    EXPECT_EQ(storedValue(*text, "text_horz"), QStringLiteral("1"));
}

TEST_F(ResourcesSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    const QStringList common = rotationRegistry() + commonRegistry();
    // Puts the class's own keys first, then those of rotation and the common ones, the same order
    // in which the expected names are joined below.
    const auto keys = [](const std::vector<std::string>& first) {
        return joinedKeys({first, rotationKeys(), commonKeys()});
    };
    LinkEnd end(nullptr, 4600, QStringLiteral("V"));
    ItemProject project;
    // As the tag is a null pointer used for its type alone, each call can name its settings class
    // without building an object of it.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names + common, registered, end);
    };
    check(static_cast<ZMDetectorSettings*>(nullptr), 2500, {"State:ZMLinkInt"},
          keys({"detector_state"}));
    // A second symbol of the same class is checked because two ids sharing one settings class must
    // offer the same links.
    check(static_cast<ZMDetectorSettings*>(nullptr), 2512, {"State:ZMLinkInt"},
          keys({"detector_state"}));
    const QStringList clipping{"Clipping | Percent:ZMLinkInt"};
    check(static_cast<ZMResourcesImageSettings*>(nullptr), 3000, clipping,
          keys({"clipping_percent"}));
    check(static_cast<ZMResourcesSVGSettings*>(nullptr), 3001, clipping,
          keys({"clipping_percent"}));
    check(static_cast<ZMResourcesVideoSettings*>(nullptr), 3002,
          {"Video Clip | Play:ZMLinkBool", "Video Clip | Volume:ZMLinkInt"},
          keys({"play", "volume"}));
    // The text and the image from file have no linkable fields of their own, so only the rotation
    // and common names are expected for them.
    check(static_cast<ZMResourcesTextSettings*>(nullptr), 3003, {}, keys({}));
    check(static_cast<ZMResourcesFromFile_Image*>(nullptr), 2900, {}, keys({}));
}

TEST_F(ResourcesSettingsTest, APicturePastTheLargestScreensPixelsIsNeitherDecodedNorLost)
{
    QStringList messages;
    // The handler writes into a local list that it holds by reference, so it must not stay
    // installed once the test has returned.
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&messages](ZMCoreMessageKind, const QString& text) { messages << text; });
    // Whether the carrier's picture or frame came out of key's stored text; saved, into stored.
    using Load = std::function<bool(const ptree& node, ptree& saved)>;
    // Each carrier wraps its own class behind one signature, because the library settings load and
    // save without the second argument that the element settings take.
    const struct
    {
        const char* carrier;
        const char* key;
        bool told; // the carrier's loading warns
        Load load;
    } carriers[] = {
        {"bitmap element", "image", true,
         [](const ptree& node, ptree& saved) {
             ZMResourcesImageSettings s;
             s.Load(node, std::string());
             s.Save(saved, std::string());
             return !s.GetImage().isNull();
         }},
        {"video element's frame", "frame", true,
         [](const ptree& node, ptree& saved) {
             ZMResourcesVideoSettings s;
             s.Load(node, std::string());
             s.Save(saved, std::string());
             return !s.GetFrame().isNull();
         }},
        {"button's picture", "press_image", true,
         [](const ptree& node, ptree& saved) {
             ZMImagesButtonSettings s;
             s.Load(node, std::string());
             s.Save(saved, std::string());
             return !s.PressImage().isNull();
         }},
        {"library picture", "image", false,
         [](const ptree& node, ptree& saved) {
             ZMResourcesLibraryImageSettings s;
             s.Load(node);
             s.Save(saved);
             return !s.GetImage().isNull();
         }},
        {"library clip's frame", "frame", false,
         [](const ptree& node, ptree& saved) {
             ZMResourcesLibraryVideoSettings s;
             s.Load(node);
             s.Save(saved);
             return !s.GetFrame().isNull();
         }},
    };
    // At four bytes a pixel, 40000 square would need 6.4 GB, far over the memory bound below. 8193
    // square needs about 256 MiB and would pass that bound, so there the refusal shows only in the
    // missing picture. 300 square proves that ordinary pictures still load.
    const struct
    {
        quint32 side;
        bool decoded;
    } pictures[] = {{40000, false}, {8193, false}, {300, true}};
    for (const auto& picture : pictures) {
        // The text is made once for each size, before the memory is measured, so encoding the
        // picture does not count towards the carrier's peak.
        const std::string text = zm_test::BlackPng(picture.side).toBase64().toStdString();
        for (const auto& c : carriers) {
            SCOPED_TRACE(testing::Message()
                         << c.carrier << ", " << picture.side << " pixels square");
            // Messages of the carrier before would otherwise be counted here, and the check for
            // exactly one warning would fail.
            messages.clear();
            // The peak only ever grows until it is reset, so it must be reset before the starting
            // figure is read. Without that, an earlier large peak would hide what this load takes.
            resetPeakResident();
            const long before = peakResidentKiB();
            const auto start = std::chrono::steady_clock::now();
            ptree saved;
            EXPECT_EQ(c.load(propertiesNode({{c.key, text}}), saved), picture.decoded);
            // The memory below is what holds; the time a figure for the benchmarks.
            RecordProperty("load_ms_" + std::to_string(picture.side) + "_" + c.carrier,
                           static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count()));
            // Both figures are in KiB, so the bound is 512 MiB on top of what the process held
            // before. It covers the save as well, since the carrier does both.
            EXPECT_LT(peakResidentKiB() - before, 512 * 1024);
            if (picture.decoded) {
                EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
                continue;
            }
            // Kept as stored, so that a save loses nothing.
            EXPECT_TRUE(storedOf(saved, c.key) == text) << "the stored text is not saved back";
            // The library's settings keep the text silently. Only the three carriers marked as
            // telling go on to the check of the warning.
            if (!c.told)
                continue;
            // This has to stop the test when it fails, since taking the first message of an empty
            // list is not allowed.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.front().contains(
                QStringLiteral("a picture of %1 x %1 pixels").arg(picture.side)))
                << messages.front().toStdString();
        }
    }
    // Setting an empty handler removes the lambda before its list goes out of scope, so later
    // messages cannot reach it.
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

} // namespace
