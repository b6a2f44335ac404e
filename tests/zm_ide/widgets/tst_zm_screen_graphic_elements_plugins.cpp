// The palette's tabs of graphic-element plug-ins: the plug-in table of a directory with a test
// plug-in, a text file, a library without the marker and a stale copy of the plug-in (refused,
// and told to the engineer once), and the tab the plug-in fills each time a project is opened
// (anew, never twice).

#include "zm_ide/settings_program/zm_plugins_container.h"
#include "zm_common/plugin_loading/zm_elf_exports.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <QFile>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

// The fixture joins two lifetimes. The plug-in container is filled once for the whole suite and
// shared by its tests, while each test gets a new palette built in SetUp and released in TearDown.
// Tests about the scan read the shared container's table and refusal list; tests about tabs drive
// the palette through Init and its Add and Clear calls.
class PluginTabsTest : public CoreTest
{
protected:
    // As a member it is constructed before SetUp and destroyed after TearDown, so it brackets the
    // palette's whole life in each test.
    ZMSingletonReset<ZMIconsViewContainer> m_iconsView;
    // Runs before the first SetUp of the suite. The later instance(QString()) calls read the table
    // this scan filled, so their empty path does not select another directory.
    static void SetUpTestSuite()
    {
        ZMPluginsContainer::instance(QStringLiteral(ZM_GRAPHICS_TEST_PLUGIN_DIR "/"))
            ->PluginsScan();
    }
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        m_pPalette = std::make_unique<ZMScreenGraphicElementsContainerWidget>();
    }
    void TearDown() override
    {
        // ReleaseAll needs a living palette, so it comes before the reset.
        m_pPalette->ReleaseAll();
        m_pPalette.reset();
    }
    std::unique_ptr<ZMScreenGraphicElementsContainerWidget> m_pPalette;
};

TEST_F(PluginTabsTest, TheScanListsOnlyLibrariesWithTheMarker)
{
    const ZMPluginsContainer::Plugins& plugins =
        ZMPluginsContainer::instance(QString())->GetPlugins();
    ASSERT_EQ(plugins.size(), 1);
    // The key is the bare file name, while the value holds a pointer, still null after the scan,
    // and the full path.
    EXPECT_EQ(plugins.firstKey(), QStringLiteral("libzm_test_graphics_plugin.so"));
    EXPECT_EQ(plugins.first().first, nullptr);
    EXPECT_EQ(plugins.first().second,
              QStringLiteral(ZM_GRAPHICS_TEST_PLUGIN_DIR "/libzm_test_graphics_plugin.so"));
}

TEST_F(PluginTabsTest, AStaleCopyIsLeftOutAndToldToTheEngineerOnce)
{
    const QStringList& refusals = ZMPluginsContainer::instance(QString())->GetRefusals();
    ASSERT_EQ(refusals.size(), 1) << refusals.join('\n').toStdString();
    const QString stale =
        QStringLiteral(ZM_GRAPHICS_TEST_PLUGIN_DIR "/libzm_test_graphics_plugin_stale.so");
    // Both numbers derive from the plug-in's version constant, so raising it from 3 to 4 would
    // make the expected text name 3 as found and 4 as expected.
    EXPECT_EQ(refusals[0],
              QStringLiteral("The plug-in \"%1\" is refused: it is a \"graphic elements\" plug-in "
                             "of interface version %2 (build 0.0+older-install); a \"graphic "
                             "elements\" plug-in of interface version %3 is expected.")
                  .arg(stale)
                  .arg(kZMGraphicElementsPlugin.version - 1)
                  .arg(kZMGraphicElementsPlugin.version));

    QWidget window;
    // The lambda searches again at each call. It finds boxes only below this window, so
    // ReportRefusals has to parent them there and return while the box is still open.
    auto boxes = [&] { return window.findChildren<QMessageBox*>(); };
    ZMPluginsContainer::instance(QString())->ReportRefusals(&window, refusals);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0]->icon(), QMessageBox::Warning);
    EXPECT_TRUE(boxes()[0]->informativeText().contains(refusals[0]));
    // The palette's next rescan reports the same library: no second box.
    ZMPluginsContainer::instance(QString())->ReportRefusals(&window, refusals);
    EXPECT_EQ(boxes().size(), 1);
    // An empty list opens no box either, so the count stays at one.
    ZMPluginsContainer::instance(QString())->ReportRefusals(&window, {});
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(PluginTabsTest, TheScanLoadsNoLibraryWithoutTheMarker)
{
    // The scan ran in SetUpTestSuite over a folder holding the unmarked library.
    EXPECT_TRUE(QFile::exists(
        QStringLiteral(ZM_GRAPHICS_TEST_PLUGIN_DIR "/libzm_test_unmarked_library.so")));
    // The variable is the trace looked for in this process's environment. The file check before it
    // keeps the test from passing merely because the library is absent.
    EXPECT_EQ(std::getenv("ZM_TEST_UNMARKED_LIBRARY_LOADED"), nullptr);
}

TEST(ElfExports, TheMarkerIsReadFromTheFileAndDamagedFilesExportNothing)
{
    const QString dir = QStringLiteral(ZM_GRAPHICS_TEST_PLUGIN_DIR "/");
    EXPECT_TRUE(zm_elf::ExportsSymbol(dir + "libzm_test_graphics_plugin.so", "isZMPlugin"));
    // One letter short of the marker: a name has to match in full, not as a prefix.
    EXPECT_FALSE(zm_elf::ExportsSymbol(dir + "libzm_test_graphics_plugin.so", "isZMPlugi"));
    EXPECT_FALSE(zm_elf::ExportsSymbol(dir + "libzm_test_unmarked_library.so", "isZMPlugin"));
    // The same file does export this other name, so the refusal above comes from the absent marker
    // and not from an unreadable library.
    EXPECT_TRUE(
        zm_elf::ExportsSymbol(dir + "libzm_test_unmarked_library.so", "zmTestUnmarkedLibrary"));
    EXPECT_FALSE(zm_elf::ExportsSymbol(dir + "notes.so.txt", "isZMPlugin"));
    EXPECT_FALSE(zm_elf::ExportsSymbol(dir + "missing.so", "isZMPlugin"));

    // Cut short at every few hundred bytes, the plug-in exports nothing and reading stays inside
    // the file.
    QFile plugin(dir + "libzm_test_graphics_plugin.so");
    ASSERT_TRUE(plugin.open(QIODevice::ReadOnly));
    const QByteArray whole = plugin.readAll();
    QTemporaryDir temp;
    const QString cut = temp.filePath("libcut.so");
    // For a plug-in of 10000 bytes the cuts are 16, 64, 700, 5000 and 9936 bytes. The braced list
    // needs elements of one type, so size() has to yield an int here.
    for (int length : {16, 64, 700, whole.size() / 2, whole.size() - 64}) {
        QFile out(cut);
        // Every round reuses one path; truncating leaves no bytes of the previous cut behind.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(length));
        // Closing flushes the buffered bytes, so the reader sees the full cut length.
        out.close();
        EXPECT_FALSE(zm_elf::ExportsSymbol(cut, "isZMPlugin")) << length;
    }
}

TEST_F(PluginTabsTest, APluginGetsItsTabAfterOpeningAndOnlyOnce)
{
    m_pPalette->Init(false);
    // Tab indexes start at 0, so the built-in count is also the index of the next tab: with 3
    // built-in tabs the plug-in's is number 3 and the count becomes 4.
    const int builtIn = m_pPalette->Tabs()->count();
    m_pPalette->Init(true);
    ASSERT_EQ(m_pPalette->Tabs()->count(), builtIn + 1);
    auto* tree = qobject_cast<QTreeWidget*>(m_pPalette->Tabs()->widget(builtIn));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(m_pPalette->Tabs()->tabText(builtIn), QStringLiteral("Test elements"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* category = tree->topLevelItem(0);
    EXPECT_EQ(category->text(0), QStringLiteral("Alarms"));
    ASSERT_EQ(category->childCount(), 2);
    // Tree items are not QObjects, so qobject_cast cannot be used here.
    auto* detector = dynamic_cast<ZMTreeWidgetItem*>(category->child(0));
    ASSERT_NE(detector, nullptr);
    ASSERT_NE(detector->m_pSettings, nullptr);
    EXPECT_EQ(detector->m_pSettings->m_iTypeId, 1);
    EXPECT_EQ(detector->m_pSettings->m_sLibraryName, QStringLiteral("libzm_test_graphics_plugin"));

    // The next opening clears the tab and fills it again.
    m_pPalette->Init(true);
    EXPECT_EQ(m_pPalette->Tabs()->count(), builtIn + 1);
    // The tree pointer is still used after the second opening, so Init has to keep the tab's
    // widget. The category is fetched anew, since the earlier item pointers date from before the
    // clearing.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
}

TEST_F(PluginTabsTest, OperationsRefuseTabsAndCategoriesThatAreNoElementTrees)
{
    m_pPalette->Init(false);
    EXPECT_EQ(m_pPalette->ClearTab(QStringLiteral("No such tab")), -1);
    EXPECT_EQ(m_pPalette->ClearTab(m_pPalette->Tabs()->tabText(1)), -1) << "the List tab";
    // Index 1 exists but is no element tree, and 99 is past the last tab; both give -1.
    EXPECT_EQ(m_pPalette->AddNewCategory(1, QStringLiteral("C"), QPixmap()), -1);
    EXPECT_EQ(m_pPalette->AddNewCategory(99, QStringLiteral("C"), QPixmap()), -1);
    const int tab = m_pPalette->AddNewTab(QStringLiteral("Mine"), QSize(24, 24));
    // A repeated name returns the existing tab's index, even with another icon size.
    EXPECT_EQ(m_pPalette->AddNewTab(QStringLiteral("Mine"), QSize(48, 48)), tab);
    EXPECT_EQ(m_pPalette->AddNewCategory(tab, QStringLiteral("C"), QPixmap()), 0);
    EXPECT_EQ(m_pPalette->AddNewCategory(tab, QStringLiteral("C"), QPixmap()), 0);
    // Both category calls above returned index 0, so the tab has a single category and index 1 is
    // refused.
    EXPECT_EQ(m_pPalette->AddNewItem(tab, 1, QStringLiteral("K"), QPixmap(), 5, "lib"), -1);
    EXPECT_EQ(m_pPalette->AddNewItem(tab, 0, QStringLiteral("K"), QPixmap(), 5, "lib"), 0);
    EXPECT_EQ(m_pPalette->AddNewItem(tab, 0, QStringLiteral("K"), QPixmap(), 6, "lib"), 0);
}

} // namespace
