// The fire-alarm graphic-element plug-in: the tab it fills in the real palette when loaded from the
// program directory, and what it hands a recording palette when loaded by hand (entries, icons
// from its compiled-in resources, a new object after each release); a damaged copy in the program
// directory is told to the engineer among the refused plug-ins instead of a tab gone without a
// word.

#include "zm_common/plugins/izm_graphic_elements_container_interface.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/settings_program/zm_plugins_container.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "tests/plugins/dezedo_a/zm_dezedo_a_library_copies.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <vector>

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

const QString kTab = QStringLiteral("Сальтор А");
const QString kLibrary = QStringLiteral("libzm_dezedo_a.so");
const char kPluginPath[] = ZM_PROGRAM_DIR "/libzm_dezedo_a.so";

// The type ids of each category in palette order: the addressable light annunciator (22) stays
// among the devices, the zone (21) has a category of its own.
const std::vector<int> kDeviceIds = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                     12, 13, 14, 15, 16, 17, 18, 19, 20, 22};

struct RecordedEntry
{
    int tab;
    int category;
    QString caption;
    QSize iconSize;
    int typeId;
    QString library;
};

// A palette that keeps what it is told: one tab, categories by name.
class RecordingPalette : public IZMGraphicElementsContainerInterface
{
public:
    int ClearTab(const QString& name) override
    {
        clearedTabs << name;
        return m_bHasTab ? 0 : -1;
    }
    int AddNewTab(const QString& name, const QSize& iconSize) override
    {
        tabName = name;
        tabIconSize = iconSize;
        m_bHasTab = true;
        return 0;
    }
    int AddNewCategory(int tab, const QString& name, const QPixmap& icon) override
    {
        EXPECT_EQ(tab, 0);
        categories << name;
        categoryIconSizes.push_back(icon.size());
        return categories.size() - 1;
    }
    int AddNewItem(int tab, int category, const QString& name, const QPixmap& icon, int typeId,
                   const QString& library) override
    {
        entries.push_back({tab, category, name, icon.size(), typeId, library});
        return 0;
    }

    QStringList clearedTabs;
    QString tabName;
    QSize tabIconSize;
    QStringList categories;
    std::vector<QSize> categoryIconSizes;
    std::vector<RecordedEntry> entries;

private:
    bool m_bHasTab = false;
};

class OpenedPlugin
{
public:
    OpenedPlugin() : m_pHandle(dlopen(kPluginPath, RTLD_NOW | RTLD_LOCAL)) {}
    ~OpenedPlugin()
    {
        if (m_pHandle)
            dlclose(m_pHandle);
    }
    void* handle() const { return m_pHandle; }
    template <class F> F resolve(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(m_pHandle, name));
    }

private:
    void* m_pHandle;
};

using CreateFunction = zm_plugin::IZMPluginInterface* (*)();
using DestroyFunction = void (*)();
using MarkerFunction = bool (*)();

TEST(DezedoAPlugin, FillsOneTabWithThreeCategoriesAndItsIconsFromItsResources)
{
    screenTestApplication();
    OpenedPlugin plugin;
    ASSERT_NE(plugin.handle(), nullptr) << dlerror();
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/Icons/zone.png")));
    auto marker = plugin.resolve<MarkerFunction>("isZMPlugin");
    auto create = plugin.resolve<CreateFunction>("Create");
    auto destroy = plugin.resolve<DestroyFunction>("Destroy");
    ASSERT_TRUE(marker && create && destroy);
    EXPECT_TRUE(marker());

    RecordingPalette palette;
    zm_plugin::IZMPluginInterface* object = create();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(create(), object) << "one object until it is released";
    EXPECT_TRUE(object->HasGraphicsElements());
    object->InitGraphicsElements(&palette);
    destroy();

    EXPECT_EQ(palette.clearedTabs, QStringList{kTab});
    EXPECT_EQ(palette.tabName, kTab);
    EXPECT_EQ(palette.tabIconSize, QSize(48, 48));
    EXPECT_EQ(palette.categories, (QStringList{QStringLiteral("Устройства"), QStringLiteral("Зоны"),
                                               QStringLiteral("Специальные элементы")}));
    // Every category icon decodes, the one written without a slash after the colon too.
    for (const QSize& size : palette.categoryIconSizes)
        EXPECT_EQ(size, QSize(48, 48));

    ASSERT_EQ(palette.entries.size(), 23u);
    std::vector<int> ids[3];
    for (const RecordedEntry& entry : palette.entries) {
        ASSERT_GE(entry.category, 0);
        ASSERT_LT(entry.category, 3);
        ids[entry.category].push_back(entry.typeId);
        EXPECT_EQ(entry.library, kLibrary);
        EXPECT_FALSE(entry.caption.isEmpty());
        EXPECT_FALSE(entry.iconSize.isEmpty()) << entry.typeId;
    }
    EXPECT_EQ(ids[0], kDeviceIds);
    EXPECT_EQ(ids[1], std::vector<int>{21});
    EXPECT_EQ(ids[2], std::vector<int>{23});
    EXPECT_EQ(palette.entries[13].iconSize, QSize(46, 46)) << "KDRN-04's picture";
    EXPECT_EQ(palette.entries[22].caption, QStringLiteral("Настраиваимая кнопка"));
    EXPECT_TRUE(palette.entries[0].caption.startsWith(QStringLiteral("Сальтор 01 (")));

    // A released object is made anew and fills a palette that already has the tab.
    RecordingPalette again;
    again.AddNewTab(kTab, QSize(48, 48));
    object = create();
    ASSERT_NE(object, nullptr);
    object->InitGraphicsElements(&again);
    destroy();
    destroy(); // a second release does nothing
    EXPECT_EQ(again.entries.size(), 23u);
}

TEST(DezedoAPlugin, UnloadingTheLibraryTakesItsResourcesAway)
{
    screenTestApplication();
    {
        OpenedPlugin plugin;
        ASSERT_NE(plugin.handle(), nullptr) << dlerror();
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/Icons/KDRN6_2.png")));
    }
    // Other tests may still hold the library; only a sole holder unloads it.
    if (void* stillThere = dlopen(kPluginPath, RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(stillThere);
        GTEST_SKIP() << "the library is held elsewhere";
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/Icons/KDRN6_2.png")));
}

class DezedoAPaletteTest : public CoreTest
{
protected:
    ZMSingletonReset<ZMIconsViewContainer> m_iconsView;
    static void SetUpTestSuite()
    {
        ZMPluginsContainer::instance(QStringLiteral(ZM_PROGRAM_DIR "/"))->PluginsScan();
    }
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        m_pPalette = std::make_unique<ZMScreenGraphicElementsContainerWidget>();
    }
    void TearDown() override
    {
        m_pPalette->ReleaseAll();
        m_pPalette.reset();
    }
    std::unique_ptr<ZMScreenGraphicElementsContainerWidget> m_pPalette;
};

TEST_F(DezedoAPaletteTest, TheProgramDirectoryPluginGetsItsTabOnceWithEveryElementKind)
{
    EXPECT_TRUE(ZMPluginsContainer::instance(QString())->GetPlugins().contains(kLibrary));
    m_pPalette->Init(false);
    const int builtIn = m_pPalette->Tabs()->count();
    for (int opening = 0; opening < 2; ++opening) {
        m_pPalette->Init(true);
        ASSERT_EQ(m_pPalette->Tabs()->count(), builtIn + 1) << opening;
        EXPECT_EQ(m_pPalette->Tabs()->tabText(builtIn), kTab);
        auto* tree = qobject_cast<QTreeWidget*>(m_pPalette->Tabs()->widget(builtIn));
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        std::vector<int> ids;
        for (int c = 0; c < 3; ++c) {
            QTreeWidgetItem* category = tree->topLevelItem(c);
            for (int i = 0; i < category->childCount(); ++i) {
                auto* entry = dynamic_cast<ZMTreeWidgetItem*>(category->child(i));
                ASSERT_NE(entry, nullptr);
                ASSERT_NE(entry->m_pSettings, nullptr);
                EXPECT_EQ(entry->m_pSettings->m_sLibraryName, kLibrary);
                EXPECT_FALSE(entry->icon(0).isNull());
                ids.push_back(entry->m_pSettings->m_iTypeId);
            }
        }
        std::vector<int> expected = kDeviceIds;
        expected.push_back(21);
        expected.push_back(23);
        EXPECT_EQ(ids, expected) << opening;
    }
}

// The scan of a program directory whose fire-alarm plug-in is damaged: no plug-in is taken from
// it and the file is among the refusals the engineer is shown; a missing one is no refusal.
TEST(DezedoAPlugin, ADamagedCopyInTheProgramDirectoryIsToldAmongTheRefusals)
{
    ZMSingletonReset<ZMPluginsContainer> container;
    const char kFile[] = "libzm_dezedo_a.so";
    const std::vector<zm_dezedo_a_test::LibraryCopy> cases =
        zm_dezedo_a_test::DamagedLibraryCopies(kFile);
    ASSERT_FALSE(cases.empty()) << "the installed plug-in cannot be read";
    for (const zm_dezedo_a_test::LibraryCopy& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = zm_dezedo_a_test::LayOut(c, folder.path(), kFile);
        ASSERT_FALSE(file.isEmpty());
        container.release();
        ZMPluginsContainer::instance(folder.path() + QLatin1Char('/'))->PluginsScan();
        EXPECT_TRUE(ZMPluginsContainer::instance(QString())->GetPlugins().isEmpty());
        const QStringList expected{
            QStringLiteral("The file \"%1\" is no loadable shared library: it is damaged or cut "
                           "short; replace it with the file of the install.")
                .arg(file)};
        EXPECT_EQ(ZMPluginsContainer::instance(QString())->GetRefusals(),
                  c.present ? expected : QStringList());
    }
}

} // namespace
