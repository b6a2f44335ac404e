// Mouse events go through the window system's path (QWindow), as a hand's do, so that a drag
// started by them is the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// Undo and redo in every editor that has them, in the real main window on an X server of its own,
// over a copy of the pump station example: one edit made by the mouse or the keys, the project
// saved, Ctrl+Z pressed where the edit was made; the window shows the project modified and
// closing it asks to save. Saved again, Ctrl+Y likewise. With a table's tab open beside a deletion
// in the project tree, Ctrl+Z takes back the step of the place that has the focus; a screen whose
// steps that deletion dropped offers no Undo.

#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_base_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_table_view.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QAction>
#include <QDockWidget>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QTableView>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using zm_e2e::Hand;
using T = ZMElementType;

// A window step is bounded far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);

ZMCoreBaseElement* firstNamed(const ChildElements_sp_t& list, const QString& name)
{
    for (const auto& element : list) {
        if (element->GetName() == name)
            return element.data();
        if (ZMCoreBaseElement* found = firstNamed(element->GetChildren(), name))
            return found;
    }
    return nullptr;
}

// A project's XML without the time stamp that every save writes.
QByteArray withoutStamp(const QByteArray& xml)
{
    QList<QByteArray> lines = xml.split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QByteArray& line) {
                                   return line.contains("date_of_last_modification");
                               }),
                lines.end());
    return lines.join('\n');
}

// The column of table whose header says title; -1 when there is none.
int columnTitled(QTableView* table, const QString& title)
{
    QAbstractItemModel* model = table->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == title)
            return column;
    }
    return -1;
}

// The value cell of the sheet's row called name, wherever it is; invalid when there is none.
QModelIndex sheetCell(ZMElementPropertiesWidget* sheet, const std::string& name)
{
    ZMElementPropertiesModel* model = sheet->PropertiesModel();
    QModelIndex found;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        if (model->canFetchMore(parent))
            model->fetchMore(parent);
        for (int row = 0; row < model->rowCount(parent) && !found.isValid(); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->Row(index)->GetName() == name)
                found = model->index(row, 1, parent);
            walk(index);
        }
    };
    walk(QModelIndex());
    return found;
}

// Whether the sheet shows item's element. A click selects the item at once, but the sheet turns
// to it on a later turn of the event loop: until then it still shows the element before, which
// may well have a "left" row of its own.
bool sheetShows(ZMElementPropertiesWidget* sheet, QGraphicsItem* item)
{
    auto* shown = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(item);
    auto* element = shown ? dynamic_cast<IZMPropertiesHandler*>(shown->getHolder()) : nullptr;
    return element && sheet->Handler() == element;
}

} // namespace

class MainWindowUndoTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;
    QString m_sFile;
    // The screen item the latest click selected.
    QGraphicsItem* m_pChosen = nullptr;

    using Edit = QWidget* (MainWindowUndoTest::*)();

    ZMCore* core() const { return m_pWindow->Core(); }
    ZMCoreBaseElement* named(const QString& name) const
    {
        return firstNamed(core()->GetCoreElements(), name);
    }

    // The window in front, so that keys reach its focus.
    void activate()
    {
        if (QApplication::activeWindow() == m_pWindow.get())
            return;
        m_pWindow->activateWindow();
        if (!QTest::qWaitForWindowActive(m_pWindow.get()))
            qWarning("the main window is not the active one: keys may not reach it");
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        QTest::keyClick(window(), key, modifiers);
        QApplication::processEvents();
    }

    void click(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(window(), Qt::LeftButton, modifiers, inWindow(widget, at));
    }

    // The editor of element's tab, opened by a double-click on its row; null when none opens.
    template <class W> W* openTab(ZMCoreBaseElement* element)
    {
        if (!element)
            return nullptr;
        openPage(element);
        W* editor = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(element);
                editor = nullptr;
                for (W* found : holder ? holder->findChildren<W*>() : QList<W*>()) {
                    if (!editor && found->isVisible())
                        editor = found;
                }
                return editor != nullptr;
            },
            kBoundMs);
        return shown ? editor : nullptr;
    }

    // The shown view of the tab's canvas: the one whose scene holds items.
    QGraphicsView* canvasOf(ZMCoreBaseElement* element)
    {
        QGraphicsView* view = nullptr;
        ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(element);
        for (QGraphicsView* shown :
             holder ? holder->findChildren<QGraphicsView*>() : QList<QGraphicsView*>()) {
            if (shown->isVisible() && shown->scene())
                view = view ? view : shown;
        }
        return view;
    }

    // A click on the first item of the open screen that can be selected: it is selected.
    QGraphicsView* screenItemClicked()
    {
        ZMCoreBaseElement* screen = named(QStringLiteral("Start screen"));
        if (!openTab<QGraphicsView>(screen))
            return nullptr;
        QGraphicsView* view = canvasOf(screen);
        QGraphicsItem* chosen = nullptr;
        for (QGraphicsItem* item : view->scene()->items()) {
            const QPoint at = view->mapFromScene(item->sceneBoundingRect().center());
            if ((item->flags() & QGraphicsItem::ItemIsSelectable) &&
                view->viewport()->rect().contains(at) && view->itemAt(at) == item)
                chosen = item;
        }
        if (!chosen)
            return nullptr;
        m_pChosen = chosen;
        click(view->viewport(), view->mapFromScene(chosen->sceneBoundingRect().center()));
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        if (!QTest::qWaitFor(
                [&] {
                    return !view->scene()->selectedItems().isEmpty() && sheetShows(sheet, chosen);
                },
                kBoundMs))
            return nullptr;
        return view;
    }

    // A table cell typed into as a hand does: a click, F2, the text, Enter.
    bool typeIntoCell(QTableView* table, int row, int column, const QString& text)
    {
        const QModelIndex cell = table->model()->index(row, column);
        if (!cell.isValid())
            return false;
        table->scrollTo(cell);
        const QPoint at = table->visualRect(cell).center();
        activate();
        click(table->viewport(), at);
        press(Qt::Key_F2);
        QWidget* editor = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    editor = QApplication::focusWidget();
                    return editor && editor != table && table->isAncestorOf(editor);
                },
                kBoundMs))
            return false;
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        press(Qt::Key_Return);
        return table->model()->index(row, column).data().toString() == text;
    }

    // --- The edits, one per kind of undo step; each returns the widget that takes the keys.

    QWidget* screenItemMovedByAKey()
    {
        QGraphicsView* view = screenItemClicked();
        if (!view)
            return nullptr;
        press(Qt::Key_Right);
        return view;
    }

    QWidget* screenItemDeleted()
    {
        QGraphicsView* view = screenItemClicked();
        if (!view)
            return nullptr;
        const int before = named(QStringLiteral("Start screen"))->ChildrenCount();
        auto asked = zm_ide_test::answerNextBox(QMessageBox::Yes);
        press(Qt::Key_Delete);
        if (!QTest::qWaitFor(
                [&] { return named(QStringLiteral("Start screen"))->ChildrenCount() < before; },
                kBoundMs))
            return nullptr;
        return view;
    }

    // The selected screen item dragged by the mouse a little down and to the right.
    QWidget* screenItemDragged()
    {
        QGraphicsView* view = screenItemClicked();
        if (!view)
            return nullptr;
        const QRectF was = m_pChosen->sceneBoundingRect();
        const QPoint from = view->mapFromScene(was.center());
        drag(inWindow(view->viewport(), from), inWindow(view->viewport(), from + QPoint(40, 30)));
        if (!QTest::qWaitFor([&] { return m_pChosen->sceneBoundingRect() != was; }, kBoundMs))
            return nullptr;
        return view;
    }

    // The selected screen item's left edge typed into its row of the property sheet.
    QWidget* screenItemLeftTypedInTheSheet()
    {
        QGraphicsView* view = screenItemClicked();
        if (!view)
            return nullptr;
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        QModelIndex left;
        if (!QTest::qWaitFor([&] { return (left = sheetCell(sheet, "left")).isValid(); }, kBoundMs))
            return nullptr;
        const QString was = left.data().toString();
        const QString typed = QString::number(was.toInt() + 17);
        ZMElementPropertiesTreeView* rows = sheet->PropertiesView();
        rows->scrollTo(left);
        // The editor takes the focus only in the active window.
        activate();
        click(rows->viewport(), rows->visualRect(left).center());
        QWidget* editor = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    editor = QApplication::focusWidget();
                    return editor && editor != rows && rows->isAncestorOf(editor);
                },
                kBoundMs))
            return nullptr;
        press(Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed)
            QTest::keyClick(window(), c.toLatin1());
        press(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return sheetCell(sheet, "left").data().toString() == typed; },
                             kBoundMs))
            return nullptr;
        return view;
    }

    // A rectangle dragged from the palette onto the screen.
    QWidget* screenItemAddedFromThePalette()
    {
        ZMCoreBaseElement* screen = named(QStringLiteral("Start screen"));
        if (!openTab<QGraphicsView>(screen))
            return nullptr;
        QGraphicsView* view = canvasOf(screen);
        QTreeWidget* palette = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    QDockWidget* dock = m_pWindow->GraphicElementsDock();
                    palette = dock->isVisible()
                                  ? dock->findChild<ZMScreenGraphicElementsContainerTreeWidget*>()
                                  : nullptr;
                    return palette != nullptr;
                },
                kBoundMs))
            return nullptr;
        const QList<QTreeWidgetItem*> found =
            palette->findItems(QStringLiteral("Rectangle"), Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty() || !found.first()->parent())
            return nullptr;
        const QPoint from =
            paletteRow(palette, found.first()->parent()->text(0), QStringLiteral("Rectangle"));
        if (from.isNull())
            return nullptr;
        const int before = screen->ChildrenCount();
        drag(inWindow(palette->viewport(), from),
             inWindow(view->viewport(), view->viewport()->rect().center()));
        if (!QTest::qWaitFor([&] { return screen->ChildrenCount() == before + 1; }, kBoundMs))
            return nullptr;
        return view;
    }

    // The selected screen item copied and pasted with the keys.
    QWidget* screenItemPasted()
    {
        QGraphicsView* view = screenItemClicked();
        if (!view)
            return nullptr;
        ZMCoreBaseElement* screen = named(QStringLiteral("Start screen"));
        const int before = screen->ChildrenCount();
        press(Qt::Key_C, Qt::ControlModifier);
        press(Qt::Key_V, Qt::ControlModifier);
        if (!QTest::qWaitFor([&] { return screen->ChildrenCount() > before; }, kBoundMs))
            return nullptr;
        return view;
    }

    // A screen flag flipped by a click in the property sheet, the screen's tab open.
    QWidget* screenFlagClickedInTheSheet()
    {
        ZMCoreBaseElement* screen = named(QStringLiteral("Start screen"));
        if (!openTab<QGraphicsView>(screen))
            return nullptr;
        QGraphicsView* view = canvasOf(screen);
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        if (!QTest::qWaitFor([&] { return sheet->Handler() == screen; }, kBoundMs))
            return nullptr;
        const QModelIndex popup = sheetCell(sheet, "popup_window");
        if (!popup.isValid())
            return nullptr;
        ZMElementPropertiesTreeView* rows = sheet->PropertiesView();
        rows->scrollTo(popup);
        click(rows->viewport(), rows->visualRect(popup).center());
        if (!QTest::qWaitFor(
                [&] {
                    return sheet->PropertiesModel()
                               ->Row(sheetCell(sheet, "popup_window"))
                               ->GetValue() == "true";
                },
                kBoundMs))
            return nullptr;
        return view;
    }

    // An FBD block dragged from the palette onto a new program's diagram.
    QWidget* fbdBlockPlaced()
    {
        ZMCoreBaseElement* program =
            addThroughTheMenu(zm_e2e::firstOfType(core()->GetCoreElements(), T::Programs),
                              {QStringLiteral("Program FBD")});
        if (!program || !openTab<QGraphicsView>(program))
            return nullptr;
        QGraphicsView* view = canvasOf(program);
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
            return nullptr;
        QTreeWidgetItem* group = palette->topLevelItem(0);
        if (!group || !group->childCount())
            return nullptr;
        const QPoint from = paletteRow(palette, group->text(0), group->child(0)->text(0));
        if (from.isNull())
            return nullptr;
        save();
        const QPoint target = view->viewport()->rect().center();
        Hand hand;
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
        if (!QTest::qWaitFor([&] { return hand.done(); }, kBoundMs))
            return nullptr;
        if (!core()->IsModified())
            return nullptr;
        view->setFocus(Qt::MouseFocusReason);
        return view;
    }

    // Text typed into a new ST program's body.
    QWidget* stTextTyped()
    {
        ZMCoreBaseElement* program =
            addThroughTheMenu(zm_e2e::firstOfType(core()->GetCoreElements(), T::Programs),
                              {QStringLiteral("Program ST")});
        auto* editor = openTab<ZMProgramSTEditorWidget>(program);
        if (!editor)
            return nullptr;
        QProgramSTEditorCtrl* text = editor->SourceEditor()->GetEditor();
        activate();
        click(text, text->rect().center());
        if (!QTest::qWaitFor([&] { return text->hasFocus(); }, kBoundMs))
            return nullptr;
        press(Qt::Key_End, Qt::ControlModifier);
        press(Qt::Key_Up);
        press(Qt::Key_Home);
        const QString before = text->GetText();
        QTest::keyClicks(text, QStringLiteral("x"));
        // The tab takes the text from the control's change signal, which comes queued.
        QApplication::processEvents();
        return text->GetText() != before ? text : nullptr;
    }

    // A register's address typed into the driver's register table.
    QWidget* registerCellTyped()
    {
        auto* editor = openTab<ZMGeneralGroupEditorWidget>(named(QStringLiteral("Registers")));
        if (!editor)
            return nullptr;
        QTableView* table = editor->Table();
        const int column = columnTitled(table, QStringLiteral("Register Address"));
        if (column < 0 || !typeIntoCell(table, 0, column, QStringLiteral("17")))
            return nullptr;
        return table;
    }

    // A message typed into the "Pump" dictionary's table.
    QWidget* dictionaryMessageTyped()
    {
        auto* editor = openTab<ZMMessageDictionaryBaseEditorWidget>(
            zm_e2e::firstOfType(core()->GetCoreElements(), T::Message_Dictionary));
        if (!editor)
            return nullptr;
        QTableView* table = editor->Table();
        const int column = columnTitled(table, QStringLiteral("Message"));
        if (column < 0 || !typeIntoCell(table, 0, column, QStringLiteral("Pump halted")))
            return nullptr;
        return table;
    }

    // A variable deleted with the Delete key in the project tree.
    QWidget* treeVariableDeleted()
    {
        ZMProjectsTreeWidget* pane = panes().first();
        click(pane->TreeView()->viewport(), rowOf(pane, named(QStringLiteral("PumpRunning"))));
        auto asked = zm_ide_test::answerNextBox(QMessageBox::Yes);
        press(Qt::Key_Delete);
        if (!QTest::qWaitFor([&] { return !named(QStringLiteral("PumpRunning")); }, kBoundMs))
            return nullptr;
        return pane->TreeView();
    }

    // The window says the project is modified, and closing it asks to save (cancelled).
    void expectModifiedAndAsked(const QString& what)
    {
        QVERIFY2(core()->IsModified(), qPrintable(what));
        QVERIFY(QMetaObject::invokeMethod(m_pWindow.get(), "OnUpdateTimer"));
        QVERIFY2(m_pWindow->Ui()->actionSave->isEnabled(), qPrintable(what));
        // The indicator yields its place to a message the status bar shows meanwhile.
        QVERIFY2(m_pWindow->ModifiedIndicator()->isVisible() ||
                     !m_pWindow->statusBar()->currentMessage().isEmpty(),
                 qPrintable(what));
        auto asked = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        WaitCursor guard;
        QVERIFY2(!m_pWindow->DoProjectClose(guard, true), qPrintable(what));
        QVERIFY2(asked->shown, qPrintable(what));
        QCOMPARE(asked->text, QStringLiteral("Project data has been changed. Save changes?"));
    }

    void save()
    {
        activate();
        m_pWindow->Ui()->actionSave->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!core()->IsModified(), kBoundMs);
    }

private slots:
    void init()
    {
        m_Store.clear();
        MainWindow::SetRealUserIdForTests(int(::getuid()));
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(1500, 950);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        m_sFile = m_Dir.filePath(QStringLiteral("pump_station.zm_scada_prj"));
        QFile::remove(m_sFile);
        QVERIFY(QFile::copy(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"),
            m_sFile));
        QFile::setPermissions(m_sFile, QFile::ReadOwner | QFile::WriteOwner);
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(m_sFile, guard, false));
    }

    void cleanup()
    {
        if (m_pWindow && core())
            core()->SetModified(false);
        if (m_pWindow) {
            m_pWindow->SetAskOnExit(false);
            m_pWindow->DoExit(false);
        }
        m_pWindow.reset();
        MainWindow::SetRealUserIdForTests(-1);
        zm_ide::Settings::releaseInstance();
    }

    void everyUndoAndRedoLeavesTheProjectToBeSaved_data()
    {
        QTest::addColumn<int>("edit");
        for (int i = 0; i < int(edits().size()); ++i)
            QTest::newRow(edits()[i].name) << i;
    }

    void everyUndoAndRedoLeavesTheProjectToBeSaved()
    {
        QFETCH(int, edit);
        QWidget* keys = (this->*edits()[edit].make)();
        QVERIFY2(keys, "the edit was not made");
        QVERIFY(core()->IsModified());
        for (const auto& [step, key] :
             {std::pair{"undo", Qt::Key_Z}, std::pair{"redo", Qt::Key_Y}}) {
            save();
            const QByteArray saved = zm_ide_test::projectXml(m_sFile);
            activate();
            keys->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(keys->hasFocus(), kBoundMs);
            press(key, Qt::ControlModifier);
            expectModifiedAndAsked(QString::fromLatin1(step));
            // What was taken back (or done again) is what the next save writes.
            save();
            QVERIFY2(zm_ide_test::projectXml(m_sFile) != saved, step);
        }
    }

    // Undo back to the diagram as saved leaves nothing to save: closing asks nothing. A redo
    // makes it to be saved again; once someone else changed the project meanwhile, the undo
    // back to the saved diagram leaves it to be saved.
    void anUndoBackToTheSavedDiagramLeavesNothingToSave()
    {
        QWidget* keys = fbdBlockPlaced();
        QVERIFY2(keys, "the block was not placed");
        QVERIFY(core()->IsModified());
        const auto undoKey = [&](Qt::Key key) {
            activate();
            keys->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(keys->hasFocus(), kBoundMs);
            press(key, Qt::ControlModifier);
        };
        undoKey(Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(!core()->IsModified(), kBoundMs);
        QVERIFY(QMetaObject::invokeMethod(m_pWindow.get(), "OnUpdateTimer"));
        QVERIFY(!m_pWindow->ModifiedIndicator()->isVisible());
        auto asked = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        {
            WaitCursor guard;
            QVERIFY(m_pWindow->DoProjectClose(guard, true));
        }
        QVERIFY(!asked->shown);
    }

    void anUndoAfterAnotherChangeLeavesTheProjectToBeSaved()
    {
        QWidget* keys = fbdBlockPlaced();
        QVERIFY2(keys, "the block was not placed");
        const auto undoKey = [&](Qt::Key key) {
            activate();
            keys->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(keys->hasFocus(), kBoundMs);
            press(key, Qt::ControlModifier);
        };
        undoKey(Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(!core()->IsModified(), kBoundMs);
        undoKey(Qt::Key_Y);
        expectModifiedAndAsked(QStringLiteral("redo"));
        // A variable deleted in the tree meanwhile: the block's placing taken back, the project
        // is still to be saved.
        QVERIFY(treeVariableDeleted());
        undoKey(Qt::Key_Z);
        expectModifiedAndAsked(QStringLiteral("undo after another change"));
    }

    // The same in the driver and dictionary tables and the project tree: Ctrl+Z back to the project
    // as saved leaves nothing to save, Ctrl+Y leaves it to be saved again; once another change has
    // been made meanwhile, Ctrl+Z leaves the project to be saved.
    void anUndoBackToTheSavedStateLeavesNothingToSave_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("other");
        const int table = editNamed("driver table: a register's cell typed");
        const int tree = editNamed("project tree: a variable deleted");
        QTest::newRow("driver table") << table << tree;
        QTest::newRow("message dictionary")
            << editNamed("message dictionary: a message typed") << tree;
        QTest::newRow("project tree") << tree << table;
        for (const char* screen :
             {"screen: an item dragged", "screen: an item's left typed in the sheet",
              "screen: an item added from the palette", "screen: an item deleted",
              "screen: an item pasted", "screen: an item moved by a key",
              "property sheet: a screen's flag clicked"})
            QTest::newRow(screen) << editNamed(screen) << tree;
    }

    void anUndoBackToTheSavedStateLeavesNothingToSave()
    {
        QFETCH(int, edit);
        QFETCH(int, other);
        save();
        QWidget* keys = (this->*edits()[edit].make)();
        QVERIFY2(keys, "the edit was not made");
        QVERIFY(core()->IsModified());
        pressIn(keys, Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(!core()->IsModified(), kBoundMs);
        QVERIFY(QMetaObject::invokeMethod(m_pWindow.get(), "OnUpdateTimer"));
        QVERIFY(!m_pWindow->ModifiedIndicator()->isVisible());
        QVERIFY(!m_pWindow->Ui()->actionSave->isEnabled());
        pressIn(keys, Qt::Key_Y);
        expectModifiedAndAsked(QStringLiteral("redo"));
        QVERIFY2((this->*edits()[other].make)(), "the other change was not made");
        pressIn(keys, Qt::Key_Z);
        expectModifiedAndAsked(QStringLiteral("undo after another change"));
    }

    // A table's edit and a deletion in the project tree, then Ctrl+Z in each with its focus there,
    // in either order: each takes back its own step, and the project saved is the one saved
    // before, the variable deleted back with the screen item's link to it. Before, the table's
    // Ctrl+Z belonged to the whole window while its tab was open, so the tree's was ambiguous
    // with it: nothing came back, and only Qt's warning said so.
    void ctrlZTakesBackTheStepWhereTheFocusIs_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("tableFirst");
        for (const char* table :
             {"driver table: a register's cell typed", "message dictionary: a message typed"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, its undo first").arg(table)))
                << editNamed(table) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, the tree's undo first").arg(table)))
                << editNamed(table) << false;
        }
    }
    void ctrlZTakesBackTheStepWhereTheFocusIs()
    {
        QFETCH(int, edit);
        QFETCH(bool, tableFirst);
        core()->SetModified(true);
        save();
        const QByteArray saved = withoutStamp(zm_ide_test::projectXml(m_sFile));
        QWidget* table = (this->*edits()[edit].make)();
        QVERIFY2(table, "the table's edit was not made");
        QWidget* tree = treeVariableDeleted();
        QVERIFY2(tree, "the variable was not deleted");
        QTabWidget* tabs = m_pWindow->TabView()->TabWidget();
        QVERIFY(tabs->currentWidget()->isAncestorOf(table));
        for (QWidget* keys :
             tableFirst ? QList<QWidget*>{table, tree} : QList<QWidget*>{tree, table})
            pressIn(keys, Qt::Key_Z);
        QVERIFY(named(QStringLiteral("PumpRunning")));
        core()->SetModified(true);
        save();
        QCOMPARE(withoutStamp(zm_ide_test::projectXml(m_sFile)), saved);
    }

    // A deletion in the project tree drops the steps of the open screens, which name the items
    // and links it changed: the screen's Undo is off then, and Ctrl+Z on the screen changes
    // nothing, saying nothing, the item staying where the key moved it. A screen with no step
    // ever made offers no Undo either.
    void aScreenWhoseStepsWereDroppedOffersNoUndo_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("a step, then a deletion in the tree") << true;
        QTest::newRow("no step made") << false;
    }
    void aScreenWhoseStepsWereDroppedOffersNoUndo()
    {
        QFETCH(bool, dropped);
        QWidget* screen = screenItemClicked();
        QVERIFY2(screen, "no item of the screen was selected");
        if (dropped) {
            QVERIFY2(screenItemMovedByAKey(), "the item was not moved");
            QVERIFY2(treeVariableDeleted(), "the variable was not deleted");
        }
        core()->SetModified(true);
        save();
        const QByteArray before = withoutStamp(zm_ide_test::projectXml(m_sFile));
        ZMScreenEditorWidget* editor = nullptr;
        for (QWidget* at = screen; at && !editor; at = at->parentWidget())
            editor = qobject_cast<ZMScreenEditorWidget*>(at);
        QVERIFY(editor);
        editor->UpdateActions();
        QVERIFY(!editor->EditActions().at(3)->isEnabled());
        m_pWindow->statusBar()->clearMessage();
        pressIn(screen, Qt::Key_Z);
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), QString());
        core()->SetModified(true);
        save();
        QCOMPARE(withoutStamp(zm_ide_test::projectXml(m_sFile)), before);
    }

    // A screen edit followed by another one: undoing the second leaves the project to be saved,
    // undoing the first too leaves nothing to save.
    void anUndoShortOfTheSavedScreenLeavesItToBeSaved_data()
    {
        QTest::addColumn<int>("edit");
        for (const char* screen :
             {"screen: an item dragged", "screen: an item's left typed in the sheet",
              "screen: an item added from the palette", "screen: an item deleted",
              "screen: an item pasted"})
            QTest::newRow(screen) << editNamed(screen);
    }

    void anUndoShortOfTheSavedScreenLeavesItToBeSaved()
    {
        QFETCH(int, edit);
        save();
        QWidget* keys = (this->*edits()[edit].make)();
        QVERIFY2(keys, "the edit was not made");
        QVERIFY2(screenItemMovedByAKey(), "the second edit was not made");
        pressIn(keys, Qt::Key_Z);
        expectModifiedAndAsked(QStringLiteral("one undo of two"));
        pressIn(keys, Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(!core()->IsModified(), kBoundMs);
        QVERIFY(QMetaObject::invokeMethod(m_pWindow.get(), "OnUpdateTimer"));
        QVERIFY(!m_pWindow->ModifiedIndicator()->isVisible());
        QVERIFY(!m_pWindow->Ui()->actionSave->isEnabled());
    }

    // A value typed into the sheet's editor and not yet left belongs to the element shown: a
    // click that shows another element (another item on the screen, a row of the project tree)
    // stores it there first, as one undo step, and nothing into the other element. After Enter
    // it is stored once, not a second time by the click.
    void aValueTypedInTheSheetIsStoredBeforeAnotherElementIsShown_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("treeRow");
        QTest::newRow("another item on the screen") << false << false;
        QTest::newRow("a row of the project tree") << false << true;
        QTest::newRow("Enter, then another item") << true << false;
        QTest::newRow("Enter, then a row of the project tree") << true << true;
    }

    void aValueTypedInTheSheetIsStoredBeforeAnotherElementIsShown()
    {
        QFETCH(bool, enter);
        QFETCH(bool, treeRow);
        ZMCoreBaseElement* screen = named(QStringLiteral("Start screen"));
        QVERIFY(openTab<QGraphicsView>(screen));
        QGraphicsView* view = canvasOf(screen);
        const QList<QGraphicsItem*> items = selectableItems(view);
        QVERIFY2(items.size() >= 2, "the screen has two items to click");
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        const QString otherWas = leftOf(view, items[1]);
        const QString was = leftOf(view, items[0]);
        QVERIFY(!otherWas.isEmpty() && !was.isEmpty());
        save();
        IZMPropertiesHandler* first = sheet->Handler();
        const QString typed = QString::number(was.toInt() + 17);
        QModelIndex left = sheetCell(sheet, "left");
        ZMElementPropertiesTreeView* rows = sheet->PropertiesView();
        rows->scrollTo(left);
        activate();
        click(rows->viewport(), rows->visualRect(left).center());
        QWidget* editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = QApplication::focusWidget()) && editor != rows &&
                                     rows->isAncestorOf(editor),
                                 kBoundMs);
        press(Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed)
            QTest::keyClick(window(), c.toLatin1());
        if (enter)
            press(Qt::Key_Return);

        if (treeRow) {
            ZMProjectsTreeWidget* pane = panes().first();
            ZMCoreBaseElement* variable = named(QStringLiteral("PumpRunning"));
            click(pane->TreeView()->viewport(), rowOf(pane, variable));
            QTRY_VERIFY_WITH_TIMEOUT(
                sheet->Handler() == dynamic_cast<IZMPropertiesHandler*>(variable), kBoundMs);
        } else {
            QCOMPARE(leftOf(view, items[1]), otherWas);
        }
        QVERIFY(sheet->Handler() != first);
        QVERIFY2(core()->IsModified(), "the typed value was not stored");
        QCOMPARE(leftOf(view, items[0]), typed);
        QCOMPARE(leftOf(view, items[1]), otherWas);
        // One step takes it back to the screen as saved.
        pressIn(view, Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(!core()->IsModified(), kBoundMs);
        // The undo makes the screen's items anew.
        const QList<QGraphicsItem*> after = selectableItems(view);
        QVERIFY(after.size() >= 2);
        QStringList lefts = {leftOf(view, after[0]), leftOf(view, after[1])};
        QStringList wanted = {was, otherWas};
        lefts.sort();
        wanted.sort();
        QCOMPARE(lefts, wanted);
    }

private:
    // The items of the shown screen that a click selects, in the order of the scene.
    QList<QGraphicsItem*> selectableItems(QGraphicsView* view) const
    {
        QList<QGraphicsItem*> found;
        for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder)) {
            const QPoint at = view->mapFromScene(item->sceneBoundingRect().center());
            if ((item->flags() & QGraphicsItem::ItemIsSelectable) &&
                view->viewport()->rect().contains(at) && view->itemAt(at) == item)
                found.append(item);
        }
        return found;
    }

    // The left edge the sheet shows for item once a click on the canvas has selected it alone;
    // empty when the sheet does not come to show it.
    QString leftOf(QGraphicsView* view, QGraphicsItem* item)
    {
        activate();
        click(view->viewport(), view->mapFromScene(item->sceneBoundingRect().center()));
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        if (!QTest::qWaitFor(
                [&] {
                    const QList<QGraphicsItem*> selected = view->scene()->selectedItems();
                    return selected.size() == 1 && selected.first() == item &&
                           sheetShows(sheet, item) && sheetCell(sheet, "left").isValid();
                },
                kBoundMs))
            return QString();
        return sheetCell(sheet, "left").data().toString();
    }

    // Ctrl+key with the focus in keys.
    void pressIn(QWidget* keys, Qt::Key key)
    {
        activate();
        keys->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(keys->hasFocus(), kBoundMs);
        press(key, Qt::ControlModifier);
    }

    static int editNamed(const char* name)
    {
        for (int i = 0; i < int(edits().size()); ++i)
            if (QByteArray(edits()[i].name) == name)
                return i;
        return -1;
    }

    struct EditKind
    {
        const char* name;
        Edit make;
    };
    static const std::vector<EditKind>& edits();
};

const std::vector<MainWindowUndoTest::EditKind>& MainWindowUndoTest::edits()
{
    static const std::vector<EditKind> kinds = {
        {"screen: an item moved by a key", &MainWindowUndoTest::screenItemMovedByAKey},
        {"screen: an item deleted", &MainWindowUndoTest::screenItemDeleted},
        {"screen: an item dragged", &MainWindowUndoTest::screenItemDragged},
        {"screen: an item's left typed in the sheet",
         &MainWindowUndoTest::screenItemLeftTypedInTheSheet},
        {"screen: an item added from the palette",
         &MainWindowUndoTest::screenItemAddedFromThePalette},
        {"screen: an item pasted", &MainWindowUndoTest::screenItemPasted},
        {"property sheet: a screen's flag clicked",
         &MainWindowUndoTest::screenFlagClickedInTheSheet},
        {"FBD: a block placed from the palette", &MainWindowUndoTest::fbdBlockPlaced},
        {"ST: text typed", &MainWindowUndoTest::stTextTyped},
        {"driver table: a register's cell typed", &MainWindowUndoTest::registerCellTyped},
        {"message dictionary: a message typed", &MainWindowUndoTest::dictionaryMessageTyped},
        {"project tree: a variable deleted", &MainWindowUndoTest::treeVariableDeleted},
    };
    return kinds;
}

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindowUndoTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_zm_ide_mainwindow_undo.moc"
