// Resource libraries and items in the project tree: made by the factory, kept whole through a
// real project save and open, and pictures that do not decode kept with a warning.

#include "core/elements/zm_core_resources_elements.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/zm_project_test_support.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace zm_test;

// QPixmap needs a live QGuiApplication, so one is created on first use unless the process already
// has an application object. Qt keeps references to argc and argv for as long as the application
// lives, which is why they and the application itself are static rather than local.
void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_core_resources_elements";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app;
    // The platform plugin is picked while the application is constructed, so the variable has to
    // be set first. A value already in the environment is respected; otherwise offscreen lets the
    // tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
}

// Goes through the factory like new project items do, then hands the element to its parent and
// returns it as the concrete class. A wrong class from the factory is reported as a non-fatal
// failure and gives null, although the element stays in the parent; callers use the result without
// checking it.
template <class Element> Element* add(ZMCoreBaseElement* parent, ZMElementType type)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
    parent->Add(element);
    auto* typed = dynamic_cast<Element*>(element);
    EXPECT_NE(typed, nullptr) << static_cast<int>(type);
    return typed;
}

// The black block covers only the top left corner, so a mirrored or rotated copy no longer
// compares equal. Integer division sets its size: 20 by 10 gives a block of 6 by 5, and 3 by 7
// gives 1 by 3. The painter is a temporary that ends with its statement, before the image is
// returned.
QImage picture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QPainter(&image).fillRect(0, 0, width / 3, height / 2, Qt::black);
    return image;
}

class ResourcesElementsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        // Comes before the base set-up so that GUI types are usable from there on.
        ensureGuiApplication();
        CoreTest::SetUp();
    }
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    QTemporaryDir m_Dir;
};

// The item is created inside a library and the library inside a group, so each gets a parent of
// the kind it has in a real tree. The shared pointer holds the group; the raw pointers are only
// borrowed from it.
TEST_F(ResourcesElementsTest, LibrariesHaveEditorsItemsHaveNone)
{
    QSharedPointer<ZMCoreBaseElement> group(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Group_Resources_Texts, -1, QString()));
    auto* library = add<ZMCoreResourcesTextsLibraryElement>(group.data(),
                                                            ZMElementType::Library_Resources_Texts);
    auto* item = add<ZMCoreResourcesTextElement>(library, ZMElementType::Resources_Library_Text);
    EXPECT_TRUE(library->IsEditable());
    EXPECT_STREQ(library->EditorKey(), "ZMResourcesTextsLibraryEditorWidget");
    EXPECT_FALSE(item->IsEditable());
    EXPECT_EQ(item->GetEditor(nullptr, nullptr), nullptr);
}

TEST_F(ResourcesElementsTest, ContentSurvivesAProjectSaveAndOpen)
{
    // The two high bytes are not valid UTF-8 and the line break is CRLF, so passing the content
    // through a string conversion or newline clean-up would alter it. It has to come back byte for
    // byte, with its own declared encoding untouched.
    const QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<svg>\xC0\xE1</svg>";
    // The pattern contains zero bytes (at 0, 251, 502 and so on) and values above 127, which a
    // null-terminated or text copy would cut short or change. Its period of 251 does not line up
    // with power-of-two blocks: byte 256 holds 5, not 0, so a shifted or repeated block shows up.
    QByteArray video(100001, '\0');
    for (int i = 0; i < video.size(); ++i)
        video[i] = static_cast<char>(i % 251);
    const QImage first = picture(20, 10, QColor(10, 200, 30));
    // Partly transparent, so the alpha channel has to survive as well.
    const QImage second = picture(3, 7, QColor(250, 0, 0, 100));
    {
        // The block destroys the first core before the file is opened again, so nothing checked
        // below can come from the objects that were saved.
        ZMCore core;
        ZMCoreBaseElement* resources = zm_test::addTopLevel(core, ZMElementType::Group_Resources);
        auto* images = add<ZMCoreResourcesImagesLibraryElement>(
            resources, ZMElementType::Library_Resources_Images);
        images->GetSettings()->SetLastFileName(QStringLiteral("/data/картинки"));
        int n = 0;
        for (const QImage& image : {first, second}) {
            auto* item =
                add<ZMCoreResourcesImageElement>(images, ZMElementType::Resources_Library_Image);
            item->GetSettings()->SetImage(image);
            item->GetSettings()->SetFileName(QStringLiteral("p%1.png").arg(++n));
        }
        auto* svgs = add<ZMCoreResourcesSVGsLibraryElement>(resources,
                                                            ZMElementType::Library_Resources_SVGs);
        add<ZMCoreResourcesSVGElement>(svgs, ZMElementType::Resources_Library_SVG)
            ->GetSettings()
            ->SetImage(svg);
        auto* videos = add<ZMCoreResourcesVideosLibraryElement>(
            resources, ZMElementType::Library_Resources_Video);
        auto* clip =
            add<ZMCoreResourcesVideoElement>(videos, ZMElementType::Resources_Library_Video);
        clip->GetSettings()->SetImage(video);
        clip->GetSettings()->SetFrame(QPixmap::fromImage(first));
        auto* texts = add<ZMCoreResourcesTextsLibraryElement>(
            resources, ZMElementType::Library_Resources_Texts);
        auto* text = add<ZMCoreResourcesTextElement>(texts, ZMElementType::Resources_Library_Text);
        text->GetSettings()->SetKey(QStringLiteral("alarm"));
        text->GetSettings()->SetText(QStringLiteral("Авария ⚠"));
        text->SetComment(QStringLiteral("shown on top"));
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));
    }

    // This container is a singleton and outlives the core above. Releasing it lets the second core
    // open the project without the ids registered while the first one was built.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(path("p.zm_scada_prj"), false, nullptr))
        << core.GetLastSError().toStdString();
    ZMCoreBaseElement* resources = core.GetCoreElements().first().data();
    // The children are expected in the order they were added: images, SVGs, videos, texts at
    // indexes 0 to 3.
    ASSERT_EQ(resources->ChildrenCount(), 4);

    auto* images = dynamic_cast<ZMCoreResourcesImagesLibraryElement*>(resources->Get(0));
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetSettings()->GetLastFileName(), QStringLiteral("/data/картинки"));
    ASSERT_EQ(images->ChildrenCount(), 2);
    int n = 0;
    for (const QImage& image : {first, second}) {
        // The index is advanced here, so the name check below sees the one-based number: index 0
        // goes with p1.png.
        auto* item = dynamic_cast<ZMCoreResourcesImageElement*>(images->Get(n++));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetSettings()->GetFileName(), QStringLiteral("p%1.png").arg(n));
        // QImage comparison takes the pixel format into account, and a decoded picture may arrive
        // in another one, so it is converted to the format of the original first.
        EXPECT_EQ(item->GetSettings()->GetImage().convertToFormat(QImage::Format_ARGB32), image);
    }

    auto* svgItem = dynamic_cast<ZMCoreResourcesSVGElement*>(resources->Get(1)->Get(0));
    ASSERT_NE(svgItem, nullptr);
    EXPECT_EQ(svgItem->GetSettings()->GetImage(), svg);

    auto* clip = dynamic_cast<ZMCoreResourcesVideoElement*>(resources->Get(2)->Get(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetSettings()->GetImage(), video);
    EXPECT_EQ(clip->GetSettings()->GetFrame().size(), first.size());

    auto* text = dynamic_cast<ZMCoreResourcesTextElement*>(resources->Get(3)->Get(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetSettings()->GetText(), QStringLiteral("Авария ⚠"));
    EXPECT_EQ(text->GetSettings()->GetKey(), QStringLiteral("alarm"));
    EXPECT_EQ(text->GetComment(), QStringLiteral("shown on top"));
}

// Warnings logged while the current test runs.
QStringList g_lWarnings;
// Qt takes a plain function pointer as message handler, which cannot capture a local list; hence
// the global one. Messages of other types are dropped while it is installed.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_lWarnings << text;
}

TEST_F(ResourcesElementsTest, AnItemWhosePictureDoesNotDecodeKeepsItAndSaysWhich)
{
    // The text is valid base64, so it is the decoded bytes that fail to form a picture.
    const std::string damaged = QByteArray("no PNG at all").toBase64().toStdString();
    const struct
    {
        ZMElementType type;
        const char* key;
    } kinds[] = {{ZMElementType::Resources_Library_Image, "image"},
                 {ZMElementType::Resources_Library_Video, "frame"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.key);
        std::unique_ptr<ZMCoreBaseElement> item(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, kind.type, 41, QStringLiteral("Pump photo"), -1, QString(), false));
        ptree node;
        // A reference into the node, so the attributes put here are what gets loaded, and the same
        // subtree serves as the expected value after saving.
        ptree& stored = node.add_child("property", ptree());
        stored.put("<xmlattr>.name", kind.key);
        stored.put("<xmlattr>.width", "32");
        stored.put("<xmlattr>.height", "16");
        stored.put("<xmlattr>.value", damaged);

        g_lWarnings.clear();
        // The handler is swapped in just for the load and put back before the assertion, which may
        // leave the test early and would otherwise keep it installed.
        const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
        item->Load(node, std::string());
        qInstallMessageHandler(previous);
        ASSERT_EQ(g_lWarnings.size(), 1);
        EXPECT_TRUE(g_lWarnings[0].contains(QStringLiteral("\"Pump photo\" (id 41)")))
            << g_lWarnings[0].toStdString();
        EXPECT_TRUE(g_lWarnings[0].contains(QString::fromLatin1(kind.key)));

        ptree saved;
        item->Save(saved, std::string());
        int found = 0;
        // The saved property has to equal the loaded one in full, size attributes and undecodable
        // value included. Counting the matches catches both a dropped property and one written
        // twice.
        for (const auto& child : saved)
            if (child.second.get("<xmlattr>.name", "") == kind.key) {
                EXPECT_EQ(child.second, stored);
                ++found;
            }
        EXPECT_EQ(found, 1);
    }
}

TEST_F(ResourcesElementsTest, RenamingALibraryInThePropertySheetRenamesIt)
{
    QSharedPointer<ZMCoreBaseElement> group(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Group_Resources_Video, -1, QString()));
    auto* library = add<ZMCoreResourcesVideosLibraryElement>(
        group.data(), ZMElementType::Library_Resources_Video);
    ptree sheet = library->GetProperties({});
    // The qualified call bypasses any override, which shows that the library's sheet has the same
    // content as the base class builds.
    EXPECT_EQ(toXml(sheet), toXml(library->ZMCoreBaseElement::GetProperties({})));
    // Edits the comment row in place, as a user would in the property sheet; the name shown for a
    // library here is its comment.
    for (auto& section : sheet) {
        for (auto& row : section.second) {
            if (row.first == "property" && row.second.get("<xmlattr>.name", "") == "comment")
                row.second.put("<xmlattr>.value", "clips of line 2");
        }
    }
    library->UpdateProperties(sheet, QVariant());
    EXPECT_EQ(library->GetComment(), QStringLiteral("clips of line 2"));
}

} // namespace
