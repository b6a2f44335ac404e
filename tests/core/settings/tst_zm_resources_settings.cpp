// Resource libraries and their items as stored: texts as UTF-8, pictures as PNG, SVG and video
// bytes exactly as given; stored pictures that do not decode are kept as they came.

#include "core/base/zm_core_ide_services.h"
#include "core/settings/zm_resources_item_settings.h"
#include "core/settings/zm_resources_library_settings.h"
#include "core/settings/zm_settings_field_table.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using boost::property_tree::ptree;

// QPixmap needs a GUI application; one for the whole test program.
void ensureGuiApplication()
{
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static rather than locals of the first call.
    static int argc = 1;
    static char name[] = "tst_zm_resources_settings";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app;
    // The platform is picked while the application is constructed, so the variable has to be set
    // before that. A platform already chosen in the environment is left alone; otherwise offscreen
    // lets the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
}

// Gives each attribute as "name=value" in stored order, so a comparison checks the order too.
// get_child throws when the node has no attributes, as with the empty tree that property() returns
// for a missing name.
std::vector<std::string> attributes(const ptree& property)
{
    std::vector<std::string> list;
    for (const auto& a : property.get_child("<xmlattr>"))
        list.push_back(a.first + "=" + a.second.data());
    return list;
}

// Returns the first child with that name as a reference into node, which must outlive it. A
// missing name is reported as a test failure and gives a static empty tree: the reference stays
// valid, but reading a required attribute from it throws.
const ptree& property(const ptree& node, const std::string& name)
{
    for (const auto& child : node) {
        if (child.second.get("<xmlattr>.name", "") == name)
            return child.second;
    }
    static const ptree none;
    ADD_FAILURE() << "no property " << name;
    return none;
}

std::vector<std::string> names(const ptree& node)
{
    std::vector<std::string> list;
    for (const auto& child : node)
        list.push_back(child.second.get("<xmlattr>.name", ""));
    return list;
}

// Appends even where the name is already present, which is how the tests build duplicates.
void addProperty(ptree& node, const std::string& name, const std::string& value)
{
    ptree& p = node.add_child("property", ptree());
    p.put("<xmlattr>.name", name);
    p.put("<xmlattr>.value", value);
}

QByteArray decodedValue(const ptree& node, const std::string& name)
{
    return QByteArray::fromBase64(
        QByteArray::fromStdString(property(node, name).get<std::string>("<xmlattr>.value")));
}

// Three areas of different alpha: an opaque left half, a half-transparent upper right and a
// transparent rest. For 37 x 21 the red takes 37 / 2 = 18 columns and the blue the other 19, 10
// rows high.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(200, 30, 40));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(10, 120, 250, 128));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One body serves the four library types. An ASSERT that fails here leaves this function, not the
// calling test, so the remaining types are still checked.
template <class Settings> void checkLibrarySettings()
{
    Settings fresh;
    ptree node;
    fresh.Save(node);
    ASSERT_EQ(node.size(), 1u);
    EXPECT_EQ(attributes(node.front().second),
              (std::vector<std::string>{"name=last_filename", "value="}));

    Settings saved;
    saved.SetLastFileName(QStringLiteral("/home/инженер/Bilder/ä"));
    ptree stored;
    addProperty(stored, "id", "5");
    stored.add_child("element", ptree()).put("<xmlattr>.type", "resources_library_image");
    addProperty(stored, "last_filename", "/first");
    saved.Save(stored); // appended after: the later duplicate wins
    // Two properties after the good one that must not change it: a name that is merely the
    // beginning of the right one, and the right name without a value.
    addProperty(stored, "last_file", "/other");
    stored.add_child("property", ptree()).put("<xmlattr>.name", "last_filename"); // no value

    Settings loaded;
    EXPECT_TRUE(loaded.Load(stored));
    EXPECT_EQ(loaded.GetLastFileName(), QStringLiteral("/home/инженер/Bilder/ä"));

    // GetProperties must hand back the very tree it was given, compared by address, and add
    // nothing to it.
    ptree tree;
    tree.put("caption.<xmlattr>.title", "x");
    const ptree before = tree;
    EXPECT_EQ(&loaded.GetProperties(tree), &tree);
    EXPECT_EQ(tree, before);
}

TEST(ResourcesLibrarySettings, StoreTheLastFolderAlone)
{
    checkLibrarySettings<ZMResourcesTextsLibrarySettings>();
    checkLibrarySettings<ZMResourcesImagesLibrarySettings>();
    checkLibrarySettings<ZMResourcesSVGsLibrarySettings>();
    checkLibrarySettings<ZMResourcesVideosLibrarySettings>();
}

TEST(ResourcesTextSettings, KeyAndTextRoundTripAsUtf8)
{
    ZMResourcesLibraryTextSettings saved;
    saved.SetKey(QStringLiteral("pump  status"));
    saved.SetText(QStringLiteral("Насос включён — 水泵 \"on\" <ok> &\n2"));
    ptree node;
    saved.Save(node);
    EXPECT_EQ(names(node), (std::vector<std::string>{"key", "text"}));
    // The tree holds plain UTF-8 with "<" and "&" as they are. Escaping is the XML writer's part;
    // doing it in Save as well would escape twice.
    EXPECT_EQ(property(node, "text").get<std::string>("<xmlattr>.value"),
              saved.GetText().toUtf8().toStdString());

    ZMResourcesLibraryTextSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetKey(), saved.GetKey());
    EXPECT_EQ(loaded.GetText(), saved.GetText());
}

// A text of the library stored longer than its editor takes (a file written by another tool, or
// by a version that took more) loads whole and is saved back whole, without a word.
TEST(ResourcesTextSettings, AStoredTextLongerThanTheEditorTakesLoadsAndSavesWhole)
{
    const int longest = ZMResourcesLibraryTextSettings::LongestText();
    // One character that takes two QString units. Repeated longest times and with the tail added
    // it gives 2 * longest + 4 units, so the text is over the limit whether that counts characters
    // or units.
    const QString wide = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString text = QString(wide).repeated(longest) + QStringLiteral("tail");
    ZMResourcesLibraryTextSettings saved;
    saved.SetText(text);
    ptree node;
    saved.Save(node);
    QStringList messages;
    // The handler sits in the shared service and captures a local by reference, so it has to be
    // taken out before this test returns. It is set after Save and removed right after Load, so
    // the list holds what was told during loading.
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&messages](ZMCoreMessageKind, const QString& told) { messages << told; });
    ZMResourcesLibraryTextSettings loaded;
    loaded.Load(node);
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    EXPECT_EQ(loaded.GetText(), text);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ptree again;
    loaded.Save(again);
    EXPECT_EQ(property(again, "text").get<std::string>("<xmlattr>.value"),
              text.toUtf8().toStdString());
}

TEST(ResourcesImageSettings, NewImageSavesAnEmptyPicture)
{
    ZMResourcesLibraryImageSettings fresh;
    ptree node;
    fresh.Save(node);
    EXPECT_EQ(names(node), (std::vector<std::string>{"filename", "image"}));
    EXPECT_EQ(attributes(property(node, "image")),
              (std::vector<std::string>{"name=image", "width=0", "height=0", "value="}));
    // Starts with a picture, so that a null image afterwards proves that loading an empty value
    // clears the old one.
    ZMResourcesLibraryImageSettings loaded;
    loaded.SetImage(picture(4, 4));
    loaded.Load(node);
    EXPECT_TRUE(loaded.GetImage().isNull());
    EXPECT_TRUE(loaded.GetFileName().isEmpty());
}

TEST(ResourcesImageSettings, JpegPictureIsStoredAsPngAndComesBackPixelForPixel)
{
    const QByteArray jpeg = encoded(picture(37, 21), "JPG");
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << "no JPEG writer";
    // JPEG is lossy, so the reference is the decoded JPEG and not the drawn picture. PNG loses
    // nothing, so from here on the pixels have to match exactly.
    const QImage fromJpeg = QImage::fromData(jpeg, "JPG");
    ASSERT_FALSE(fromJpeg.isNull());

    ZMResourcesLibraryImageSettings saved;
    saved.SetFileName(QStringLiteral("photo.jpg"));
    saved.SetImage(fromJpeg);
    ptree node;
    saved.Save(node);
    const QByteArray stored = decodedValue(node, "image");
    EXPECT_TRUE(stored.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(property(node, "image").get<std::string>("<xmlattr>.width"), "37");
    EXPECT_EQ(property(node, "image").get<std::string>("<xmlattr>.height"), "21");

    ZMResourcesLibraryImageSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetFileName(), QStringLiteral("photo.jpg"));
    EXPECT_EQ(loaded.GetImage().size(), QSize(37, 21));
    EXPECT_EQ(loaded.GetImage().convertToFormat(QImage::Format_ARGB32),
              fromJpeg.convertToFormat(QImage::Format_ARGB32));
}

TEST(ResourcesImageSettings, LoadingTrustsThePngNotTheAttributesAndSkipsNoise)
{
    const QByteArray png = encoded(picture(9, 5), "PNG");
    // White space goes inside the Base64 text, the later position first, so that both offsets
    // count in the untouched text.
    QByteArray noisy = png.toBase64();
    noisy.insert(10, " \n\t");
    noisy.insert(3, "\r\n");
    ptree node;
    ptree& image = node.add_child("property", ptree());
    image.put("<xmlattr>.name", "image");
    image.put("<xmlattr>.width", "500");
    image.put("<xmlattr>.height", "1");
    image.put("<xmlattr>.value", noisy.toStdString());
    addProperty(node, "frame", png.toBase64().toStdString()); // no field of the image resource
    ZMResourcesLibraryImageSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetImage().size(), QSize(9, 5));

    // Text that is no picture, a real picture in a format other than PNG, and an empty value. Each
    // settings object starts with a 2 x 2 image, so a null result shows that Load replaced it.
    for (const QByteArray& bad : {QByteArray("not a picture").toBase64(),
                                  encoded(picture(3, 3), "JPG").toBase64(), QByteArray()}) {
        ptree n;
        addProperty(n, "image", bad.toStdString());
        ZMResourcesLibraryImageSettings s;
        s.SetImage(picture(2, 2));
        s.Load(n);
        EXPECT_TRUE(s.GetImage().isNull());
    }
}

// A stored picture this build cannot decode comes back null, but its property is written back
// exactly as it came; a new picture replaces it. Each case for the image and the video's frame.
template <class Settings> void checkUndecodedPictureIsKept(const char* key)
{
    // Base64 of plain text, a JPEG where PNG is expected, and text without a single Base64
    // character, which must still count as a stored picture because the value is not empty.
    const QByteArray texts[] = {QByteArray("not a picture").toBase64(),
                                encoded(picture(3, 3), "JPG").toBase64(), QByteArray("!!!")};
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(key + (": " + text.left(12).toStdString()));
        ptree stored;
        addProperty(stored, "filename", "kept.png");
        ptree& damaged = stored.add_child("property", ptree());
        // The attribute order, with value before height, and the height "x" matter: ptree equality
        // compares children in order, so a property rebuilt from parsed fields would fail the
        // comparison below.
        damaged.put("<xmlattr>.name", key);
        damaged.put("<xmlattr>.width", "640");
        damaged.put("<xmlattr>.value", text.toStdString());
        damaged.put("<xmlattr>.height", "x");
        Settings loaded;
        loaded.Load(stored);
        ASSERT_NE(loaded.UndecodedKey(), nullptr);
        EXPECT_STREQ(loaded.UndecodedKey(), key);

        ptree saved;
        Settings copy = loaded; // editors copy settings; the kept property goes with them
        copy.Save(saved);
        EXPECT_EQ(property(saved, key), damaged);
        // A second round of Load and Save must change nothing, the file name included.
        Settings again;
        again.Load(saved);
        ptree savedAgain;
        again.Save(savedAgain);
        EXPECT_EQ(savedAgain, saved);
    }

    // No stored picture is no picture, not an undecodable one.
    ptree empty;
    addProperty(empty, key, "");
    Settings none;
    none.Load(empty);
    EXPECT_EQ(none.UndecodedKey(), nullptr);
}

TEST(ResourcesImageSettings, APictureThatDoesNotDecodeIsKeptAndSavedBackUnchanged)
{
    checkUndecodedPictureIsKept<ZMResourcesLibraryImageSettings>("image");

    ptree stored;
    addProperty(stored, "image", "bm90IGEgcGljdHVyZQ==");
    ZMResourcesLibraryImageSettings replaced;
    replaced.Load(stored);
    // SetImage drops the kept property, so Save writes the new picture instead of the old text.
    // ToDefault, tried further down after a second Load, has to drop it too.
    replaced.SetImage(picture(4, 2));
    EXPECT_EQ(replaced.UndecodedKey(), nullptr);
    ptree saved;
    replaced.Save(saved);
    EXPECT_TRUE(decodedValue(saved, "image").startsWith("\x89PNG"));
    replaced.Load(stored);
    replaced.ToDefault();
    EXPECT_EQ(replaced.UndecodedKey(), nullptr);
}

TEST(ResourcesVideoSettings, AFrameThatDoesNotDecodeIsKeptAndSavedBackUnchanged)
{
    ensureGuiApplication();
    checkUndecodedPictureIsKept<ZMResourcesLibraryVideoSettings>("frame");

    ptree stored;
    // For a video, "image" holds the clip's bytes and "frame" its still picture; a frame that does
    // not decode must not take the clip with it.
    addProperty(stored, "image", QByteArray("clip").toBase64().toStdString());
    addProperty(stored, "frame", "bm90IGEgcGljdHVyZQ==");
    ZMResourcesLibraryVideoSettings replaced;
    replaced.Load(stored);
    EXPECT_EQ(replaced.GetImage(), QByteArray("clip"));
    replaced.SetFrame(QPixmap::fromImage(picture(4, 2)));
    EXPECT_EQ(replaced.UndecodedKey(), nullptr);
    ptree saved;
    replaced.Save(saved);
    EXPECT_TRUE(decodedValue(saved, "frame").startsWith("\x89PNG"));
}

TEST(ResourcesSVGSettings, BytesComeBackIdenticalWhateverTheirEncoding)
{
    // The byte order mark, the CRLF and the final newline are what a detour through text handling
    // could change.
    const QByteArray utf8Svg =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<svg xmlns=\"http://www.w3.org/2000/svg\">"
        "<text>Zähler ≥ 3</text></svg>\n";
    QByteArray utf16Svg("\xFF\xFE");
    const QString text = QStringLiteral("<svg><text>Насос</text></svg>");
    // QString counts 16-bit units, hence size() * 2 bytes. The ASCII letters bring zero bytes, so
    // code that stops at a zero would cut this sample.
    utf16Svg.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QByteArray& svg : {utf8Svg, utf16Svg}) {
        ZMResourcesLibrarySVGSettings saved;
        saved.SetFileName(QStringLiteral("pump ä.svg"));
        saved.SetImage(svg);
        ptree node;
        saved.Save(node);
        EXPECT_EQ(names(node), (std::vector<std::string>{"filename", "image"}));
        addProperty(node, "key", "ignored");
        ZMResourcesLibrarySVGSettings loaded;
        loaded.Load(node);
        EXPECT_EQ(loaded.GetImage(), svg);
        EXPECT_EQ(loaded.GetFileName(), QStringLiteral("pump ä.svg"));
    }
}

TEST(ResourcesVideoSettings, VideoBytesRoundTripExactlyBesideThePngFrame)
{
    ensureGuiApplication();
    QByteArray video;
    for (int i = 0; i < 300000; ++i)
        video.append(static_cast<char>((i * 7919) & 0xFF));
    ZMResourcesLibraryVideoSettings saved;
    saved.SetFileName(QStringLiteral("line.mp4"));
    saved.SetImage(video);
    saved.SetFrame(QPixmap::fromImage(picture(16, 9)));
    ptree node;
    saved.Save(node);
    EXPECT_EQ(names(node), (std::vector<std::string>{"filename", "image", "frame"}));
    // Base64 turns each started group of three bytes into four characters: 300000 bytes give 4 *
    // 100000 = 400000, with no line breaks added.
    EXPECT_EQ(property(node, "image").get<std::string>("<xmlattr>.value").size(),
              static_cast<size_t>(4 * ((video.size() + 2) / 3)));
    EXPECT_TRUE(decodedValue(node, "frame").startsWith("\x89PNG"));
    EXPECT_EQ(attributes(property(node, "frame")).at(1), "width=16");

    ZMResourcesLibraryVideoSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetImage(), video);
    EXPECT_EQ(loaded.GetFrame().size(), QSize(16, 9));
    EXPECT_EQ(loaded.GetFileName(), QStringLiteral("line.mp4"));
}

// A clip of the size the video editor takes comes back whole at the next open: a clip of more
// than three quarters of the largest file once loaded cut to the first 256 Mi characters of its
// Base64 text, and the next save made the loss permanent.
TEST(ResourcesVideoSettings, AClipAsLargeAsTheEditorTakesLoadsWhole)
{
    ensureGuiApplication();
    // With k for kMediaBytes / 4, the clip has 3k + 3 bytes and its Base64 text 4k + 4 characters,
    // just past kMediaBytes, so a text limit of that size would cut it.
    const int size = int(zm_settings::kMediaBytes / 4 * 3 + 3);
    QByteArray clip(size, '\x5a');
    // A last byte unlike the others shows up an end that was lost or filled in.
    clip[size - 1] = '\x01';
    ptree node;
    {
        ZMResourcesLibraryVideoSettings saved;
        saved.SetImage(clip);
        saved.Save(node);
    }
    ZMResourcesLibraryVideoSettings loaded;
    loaded.Load(node);
    // Frees the large Base64 text; what was loaded must stand without it.
    node.clear();
    EXPECT_EQ(loaded.GetImage().size(), clip.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both clips on a failure.
    EXPECT_TRUE(loaded.GetImage() == clip);
}

TEST(ResourcesVideoSettings, WithoutFrameTheFrameStaysNull)
{
    ensureGuiApplication();
    ptree node;
    addProperty(node, "filename", "a.avi");
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    addProperty(node, "image", QByteArray("\x00\x01\x02", 3).toBase64().toStdString());
    ZMResourcesLibraryVideoSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetImage(), QByteArray("\x00\x01\x02", 3));
    EXPECT_TRUE(loaded.GetFrame().isNull());

    // Settings without a frame still write the property, with zero sizes and an empty value.
    ZMResourcesLibraryVideoSettings empty;
    ptree saved;
    empty.Save(saved);
    EXPECT_EQ(attributes(property(saved, "frame")),
              (std::vector<std::string>{"name=frame", "width=0", "height=0", "value="}));
}

} // namespace
