// Mouse events go through the window system's path (QWindow), as a hand's do.
#define QTEST_QPA_MOUSE_HANDLING

// A key typed in one place acts there alone, in the real main window on an X server of its own,
// over a copy of the pump station example with a resource library or an FBD program added through
// the project tree's menu and its tab open: "O", Insert, Ctrl+A and Delete typed in the project
// tree act on the tree, never on the open tab; typed in the tab they act on the tab.

#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/elements/zm_resources_images_editor_widget.h"
#include "zm_ide/editors/elements/zm_resources_library_editor.h"
#include "zm_ide/editors/elements/zm_resources_texts_editor_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"

#include <QDockWidget>
#include <QGraphicsView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using T = ZMElementType;

// A window step is bounded far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);

} // namespace

class MainWindowTabKeysTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;
    // How often a file choice was asked for since init.
    int m_iChosen = 0;

    ZMCore* core() const { return m_pWindow->Core(); }

    // The editor of element's tab, opened by a double-click on its row.
    template <class W> W* openTab(ZMCoreBaseElement* element)
    {
        if (!element)
            return nullptr;
        openPage(element);
        W* editor = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(element);
                editor = holder ? holder->findChild<W*>() : nullptr;
                return editor && editor->isVisible();
            },
            kBoundMs);
        return shown ? editor : nullptr;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        QTest::keyClick(window(), key, modifiers);
        QApplication::processEvents();
    }

    // The library added through the menu of the resources' group of its kind, the group added
    // first where the project has none (the example's resources hold no group).
    ZMCoreBaseElement* libraryAdded(T group, const QString& groupEntry, const QString& entry)
    {
        ZMCoreBaseElement* folder = zm_e2e::firstOfType(core()->GetCoreElements(), group);
        if (!folder) {
            ZMCoreBaseElement* resources =
                zm_e2e::firstOfType(core()->GetCoreElements(), T::Resources);
            folder = resources ? addThroughTheMenu(resources, {groupEntry}) : nullptr;
        }
        return folder ? addThroughTheMenu(folder, {entry}) : nullptr;
    }

    // A click on element's row of the upper pane: the tree has the focus and the row is its only
    // selected one.
    void clickRow(const ZMCoreBaseElement* element)
    {
        ZMProjectsTreeWidget* pane = panes().first();
        activate();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          inWindow(pane->TreeView()->viewport(), rowOf(pane, element)));
        QTRY_VERIFY_WITH_TIMEOUT(pane->TreeView()->hasFocus(), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(pane->TreeView()->selectionModel()->selectedRows().size(), 1,
                                  kBoundMs);
    }

    // "O", Insert, Ctrl+A and Delete typed in the tree on the programs' folder, which deletes
    // nothing, and any box asked answered Yes: no box is asked and no file chosen. tick stands
    // for the tab's refresh of its commands after Ctrl+A (every 200 ms; a Delete typed later
    // finds them refreshed). Then Delete on a variable deletes it, as the tree's own key.
    void typeTheKeysInTheTree(const std::function<void()>& tick = {})
    {
        clickRow(zm_e2e::firstOfType(core()->GetCoreElements(), T::Programs));
        auto asked = zm_ide_test::answerNextBox(QMessageBox::Yes);
        for (const Qt::Key key : {Qt::Key_O, Qt::Key_Insert})
            press(key);
        press(Qt::Key_A, Qt::ControlModifier);
        if (tick)
            tick();
        press(Qt::Key_Delete);
        QVERIFY2(!asked->shown, qPrintable(asked->text));
        QCOMPARE(m_iChosen, 0);
        asked.reset();
        clickRow(named(QStringLiteral("PumpRunning")));
        auto deleting = zm_ide_test::answerNextBox(QMessageBox::Yes);
        press(Qt::Key_Delete);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("PumpRunning")), kBoundMs);
    }

    // The first block of the FBD palette dragged onto the tab's diagram; false when it did not
    // come.
    bool blockPlaced(ZMProgramFBDEditorWidget* tab)
    {
        QTreeWidget* palette = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    QDockWidget* dock = m_pWindow->FBDContainerDock();
                    palette = dock->isVisible()
                                  ? dock->findChild<ZMProgramFBDBlocksContainerTreeWidget*>()
                                  : nullptr;
                    return palette != nullptr;
                },
                kBoundMs))
            return false;
        QTreeWidgetItem* group = palette->topLevelItem(0);
        if (!group || !group->childCount())
            return false;
        const QPoint from = paletteRow(palette, group->text(0), group->child(0)->text(0));
        QGraphicsView* view = nullptr;
        for (QGraphicsView* shown : tab->Diagram()->findChildren<QGraphicsView*>())
            view = !view && shown->isVisible() ? shown : view;
        if (from.isNull() || !view)
            return false;
        const QPoint target = view->viewport()->rect().center();
        zm_e2e::Hand hand;
        hand.add([&] {
            QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier,
                              inWindow(palette->viewport(), from));
        });
        for (int i = 1; i <= 4; ++i)
            hand.add([&, i] {
                QTest::mouseMove(window(),
                                 inWindow(palette->viewport(), from + QPoint(4 * i, 3 * i)));
            });
        hand.add([&] { QTest::mouseMove(window(), inWindow(view->viewport(), target)); });
        hand.add(
            [&] { QTest::mouseMove(window(), inWindow(view->viewport(), target + QPoint(2, 1))); });
        hand.add([&] {
            QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier,
                                inWindow(view->viewport(), target + QPoint(2, 1)));
        });
        hand.start();
        return QTest::qWaitFor([&] { return hand.done(); }, kBoundMs) &&
               QTest::qWaitFor([&] { return tab->Diagram()->GetFBDsList()->GetCount() == 1; },
                               kBoundMs);
    }

private slots:
    void init()
    {
        m_Store.clear();
        m_iChosen = 0;
        zm_resources_editors::SetFileChooser(
            [this](QWidget*, const QString&, const QString&, const QString&, bool) {
                ++m_iChosen;
                return QStringList();
            });
        openPumpStationCopy(m_Dir.path());
    }

    void cleanup()
    {
        zm_resources_editors::SetFileChooser({});
        closePumpStationCopy();
    }

    // The texts library's tab holds two texts, one selected. Before, its "O", Insert, Ctrl+A and
    // Delete belonged to the whole window while the tab showed: typed in the tree, "O" asked for a
    // file, Insert added a text, Ctrl+A selected every text and Delete deleted them all.
    void keysTypedInTheTreeLeaveTheTextsLibrary()
    {
        auto* library = libraryAdded(T::Group_Resources_Texts, QStringLiteral("Texts"),
                                     QStringLiteral("Texts Library"));
        QVERIFY2(library, "no texts library was added");
        auto* editor = openTab<ZMResourcesTextsLibraryEditorWidget>(library);
        QVERIFY2(editor, "the library's tab did not open");
        QTableWidget* table = editor->Table();
        // In the tab the keys are its own.
        activate();
        table->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(table->hasFocus(), kBoundMs);
        press(Qt::Key_Insert);
        press(Qt::Key_Insert);
        QTRY_COMPARE_WITH_TIMEOUT(library->ChildrenCount(), 2, kBoundMs);
        press(Qt::Key_O);
        QCOMPARE(m_iChosen, 1);
        m_iChosen = 0;
        table->selectRow(0);

        typeTheKeysInTheTree();
        QCOMPARE(library->ChildrenCount(), 2);
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    }

    // The same in an images library's tab: Insert typed in the tree asked for a file.
    void keysTypedInTheTreeLeaveTheImagesLibrary()
    {
        auto* library = libraryAdded(T::Group_Resources_Images, QStringLiteral("Images"),
                                     QStringLiteral("Images Library"));
        QVERIFY2(library, "no images library was added");
        auto* editor = openTab<ZMResourcesImagesLibraryEditorWidget>(library);
        QVERIFY2(editor, "the library's tab did not open");
        activate();
        editor->View()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(editor->View()->hasFocus(), kBoundMs);
        press(Qt::Key_Insert);
        QCOMPARE(m_iChosen, 1);
        m_iChosen = 0;
        typeTheKeysInTheTree();
    }

    // And in an FBD program's tab with a block placed: before, Ctrl+A and Delete typed in the
    // tree selected the block and deleted it.
    void keysTypedInTheTreeLeaveTheDiagram()
    {
        auto* program =
            addThroughTheMenu(zm_e2e::firstOfType(core()->GetCoreElements(), T::Programs),
                              {QStringLiteral("Program FBD")});
        QVERIFY2(program, "no FBD program was added");
        auto* editor = openTab<ZMProgramFBDEditorWidget>(program);
        QVERIFY2(editor, "the program's tab did not open");
        QVERIFY2(blockPlaced(editor), "no block was placed");
        typeTheKeysInTheTree([editor] { editor->UpdateActions(); });
        QCOMPARE(editor->Diagram()->GetFBDsList()->GetCount(), 1);
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindowTabKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_zm_ide_mainwindow_tab_keys.moc"
