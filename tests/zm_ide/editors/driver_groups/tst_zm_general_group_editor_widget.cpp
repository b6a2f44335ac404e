// The group editor tab over a real register group: counting and hiding rows, the coding actions,
// moving rows with undo, the right-click on one column, the history emptied when the group
// changes elsewhere, and the header layout kept per kind of group.

#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"

#include "tests/zm_ide/editors/driver_groups/zm_driver_group_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "kit/zm_refusal_note.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace zm_group_test;

namespace {

// The children's names in the group's own order, so comparing with a literal list checks which
// elements are there and where they stand, independent of what the table shows.
QStringList names(ZMCoreGeneralGroupElement* g)
{
    QStringList out;
    for (const auto& child : g->GetChildren())
        out << child->GetName();
    return out;
}

// Clears the selection, then adds whole rows one at a time. The Select flag adds to what is
// already selected, and Rows widens the index in column 0 to its full row. The rows go in as the
// caller lists them, so {3, 1} selects row 3 first; the tests of moving and removing pass
// different orders on purpose.
void selectRows(ZMGeneralGroupEditorWidget& editor, QList<int> rows)
{
    QItemSelectionModel* selection = editor.Table()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(editor.Table()->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// QtTest runs each private slot as a test, apart from init() and the slots ending in _data, which
// supply rows to the test of the same name. The tests declare the Project before the editor that
// looks at its groups, so the editor is destroyed first. Where the editor catches up with a change
// on a later event, the check is a QTRY_ macro, which keeps the event loop running until the
// condition holds or the wait times out.
class GeneralGroupEditorWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before every data row. Header layouts
    // are written to the settings when an editor is released, so a width stored by one test would
    // otherwise show up in the next.
    void init() { m_Settings.clear(); }

    void showingCountsRowsAndHidesSubGroups()
    {
        Project p;
        // The registers take rows 0 to 2, so the sub-group added next is row 3: present in the
        // model, hidden in the table and left out of the count of 3.
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 3);
        p.add(p.modbus, T::Group_Modbus, QStringLiteral("Sub"));
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.CountLabel()->text(), QStringLiteral("3"));
        QVERIFY(editor.Table()->isRowHidden(3));
        QCOMPARE(editor.CodingActions().size(), 3);
        QVERIFY(editor.CodingActions()[0]->isChecked());
        // The coding is held in two places, the group's model and the table's delegate, and the
        // action has to reach both. Checking one would not show that cells are painted and edited
        // in the same coding as the model reports.
        editor.CodingActions()[1]->trigger();
        QCOMPARE(Project::model(p.modbus)->DataCoding(), zmdcHex);
        QCOMPARE(dynamic_cast<IZMDataCoding*>(editor.Table()->itemDelegate())->DataCoding(),
                 zmdcHex);
        // This editor is never shown, and need not be: QAction::isVisible() is the action's own
        // flag, not whether it is on screen.
        ZMGeneralGroupEditorWidget generators(p.generators);
        for (QAction* action : generators.CodingActions())
            QVERIFY(!action->isVisible());
    }

    // The table's columns are as wide as what their cells show, also for rows that come after
    // the table opened (a register added in the tree), and where a column is narrower than its
    // text anyway (the engineer narrowed it) the text ends in an ellipsis, never cut off.
    void theColumnsHoldTheirCellsWhole()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.resize(1600, 600);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // This row arrives after the table has been laid out for "R1", with a longer name and a
        // longer register type, so widths measured at opening would be too small for it.
        p.add(p.modbus, T::Modbus_Register, QStringLiteral("MODBUS Register 1"));
        ZMDriverModbusRegisterSettings& added =
            static_cast<ZMCoreDriverModbusRegisterElement*>(p.modbus->Get(1))->GetSettings();
        // The settings are written straight to the element and not through the model's setData(),
        // which is why Refresh() follows once both are set.
        added.setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        added.setFormat(1);
        Project::model(p.modbus)->Refresh(p.modbus);
        QTableView* table = editor.Table();
        QHeaderView* header = table->horizontalHeader();
        // What a cell needs: its delegate's width and the grid's line.
        const auto needs = [table](int column) {
            // The option takes font, style and palette from the viewport, so the delegate measures
            // with what the table draws with.
            QStyleOptionViewItem option;
            option.initFrom(table->viewport());
            option.widget = table;
            // The widest hint among the visible rows decides; hidden rows take no part, as nobody
            // sees them cut. With a widest hint of 120 and the grid on, the column needs 121.
            int most = 0;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                if (!table->isRowHidden(row))
                    most = qMax(most, table->itemDelegate()
                                          ->sizeHint(option, table->model()->index(row, column))
                                          .width());
            return most + (table->showGrid() ? 1 : 0);
        };
        // Returns one line for each column that is too narrow, such as "Name: 80 of 121", so that
        // a failure tells which column and by how much. The last column is left out by the c + 1
        // bound.
        const auto cut = [table, header, needs] {
            QStringList found;
            for (int c = 0; c + 1 < table->model()->columnCount(); ++c)
                if (header->sectionSize(c) < needs(c))
                    found << QStringLiteral("%1: %2 of %3")
                                 .arg(table->model()->headerData(c, Qt::Horizontal).toString())
                                 .arg(header->sectionSize(c))
                                 .arg(needs(c));
            return found;
        };
        // cut() measures afresh at each attempt, so widths that the table adjusts on a later event
        // still pass.
        QTRY_VERIFY2(cut().isEmpty(), qPrintable(cut().join(QLatin1Char('\n'))));
        QCOMPARE(table->textElideMode(), Qt::ElideRight);
    }

    void movingRowsIsOneUndoStepEach()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 4);
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Rows 2 and 3 are R3 and R4. R4 is the last row, so Down is off, while R2 above leaves
        // room for Up. The buttons are read without waiting, so they have to follow the selection
        // at once.
        selectRows(editor, {2, 3});
        QVERIFY(editor.UpButton()->isEnabled());
        QVERIFY(!editor.DownButton()->isEnabled());
        // Both rows pass R2 together, giving R1, R3, R4, R2, and both stay selected, so a second
        // press would move the same pair again.
        editor.on_tbUp_clicked();
        QCOMPARE(names(p.modbus), (QStringList{"R1", "R3", "R4", "R2"}));
        QCOMPARE(editor.Table()->selectionModel()->selectedRows(0).size(), 2);
        // A single undo brings back the full order although two rows moved: the move of a block is
        // one step, not one for each row.
        editor.OnDoUndoAction();
        QCOMPARE(names(p.modbus), (QStringList{"R1", "R2", "R3", "R4"}));
        editor.OnDoRedoAction();
        QCOMPARE(names(p.modbus), (QStringList{"R1", "R3", "R4", "R2"}));
        // A single cell is no row: nothing can be moved or removed.
        editor.Table()->selectionModel()->select(editor.Table()->model()->index(0, 2),
                                                 QItemSelectionModel::ClearAndSelect);
        QVERIFY(!editor.UpButton()->isEnabled());
        QVERIFY(!editor.RemoveAction()->isEnabled());
    }

    // Rows chosen one by one, in any order: Up and
    // Down keep the chosen rows' order among themselves, and one at the table's end holds the
    // others behind it.
    void movingRowsChosenInAnyOrderKeepsTheirOrder_data()
    {
        // "clicked" holds zero-based rows in the order of selection, "up" picks the button, and
        // "after" is the group's order following one press, starting from R1 to R4.
        QTest::addColumn<QList<int>>("clicked");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("after");
        // Row 0 cannot go higher, and row 1 directly behind it is held as well. If row 1 moved
        // alone, R2 would overtake R1 and the chosen rows would change their order.
        QTest::newRow("second, then first, Up")
            << QList<int>{1, 0} << true << QStringList{"R1", "R2", "R3", "R4"};
        QTest::newRow("last, then the one above, Down")
            << QList<int>{3, 2} << false << QStringList{"R1", "R2", "R3", "R4"};
        // The rows are apart, so each moves one place: R2 passes R1 and R4 passes R3, giving R2,
        // R1, R4, R3.
        QTest::newRow("fourth, then second, Up")
            << QList<int>{3, 1} << true << QStringList{"R2", "R1", "R4", "R3"};
        // Here R3 passes R4 and R1 passes R2, which ends in the same order as the case above.
        QTest::newRow("third, then first, Down")
            << QList<int>{2, 0} << false << QStringList{"R2", "R1", "R4", "R3"};
    }
    void movingRowsChosenInAnyOrderKeepsTheirOrder()
    {
        QFETCH(QList<int>, clicked);
        QFETCH(bool, up);
        QFETCH(QStringList, after);
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 4);
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.resize(600, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The selection keeps the order of the clicks, as Ctrl+clicks on the row headers make it.
        selectRows(editor, clicked);
        // Makes sure that all the chosen rows are selected before the press; otherwise an
        // unchanged order in the held cases would prove nothing.
        QCOMPARE(editor.Table()->selectionModel()->selectedRows(0).size(), clicked.size());
        QToolButton* button = up ? editor.UpButton() : editor.DownButton();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(names(p.modbus), after);
    }

    // Each kind of the table's steps, undone and redone with the tool bar's buttons after a save,
    // leaves the project to be saved again.
    void everyUndoAndRedoMarksTheProjectModified()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 3);
        // The change container is a singleton, and this test hands it a core of its own so that
        // IsModified() can be read. The core is declared before the editor and therefore outlives
        // it.
        ZMCore core;
        ZMCoreChangeContainer::instance()->m_pZMCore = &core;
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        ZMDriverTableGroupModel* m = Project::model(p.modbus);
        // Finds the visible tool button that carries the action, so that the test presses what the
        // engineer presses instead of triggering the action. The cast on the last return is needed
        // because both returns of a lambda must have the same type, and a bare nullptr has its
        // own.
        const auto buttonOf = [&editor](QAction* action) {
            for (QToolButton* button : editor.findChildren<QToolButton*>())
                if (button->defaultAction() == action && button->isVisible())
                    return button;
            return static_cast<QToolButton*>(nullptr);
        };
        // Each entry makes one undoable step and names it for the failure messages. A QVERIFY
        // inside one of these lambdas returns from the lambda, not from the test function.
        const struct
        {
            const char* kind;
            std::function<void()> edit;
        } kinds[] = {
            {"a cell", [&] { QVERIFY(m->setData(m->index(0, 6), QStringLiteral("true"))); }},
            {"rows moved",
             [&] {
                 selectRows(editor, {2});
                 QTest::mouseClick(editor.UpButton(), Qt::LeftButton);
             }},
        };
        for (const auto& k : kinds) {
            k.edit();
            // Undo comes first because it is what makes Redo available. Each kind ends redone, so
            // the next one starts its edit with the earlier step still applied.
            for (QAction* action : {editor.UndoAction(), editor.RedoAction()}) {
                QTRY_VERIFY2(action->isEnabled(), k.kind);
                // Stands for the save. With the flag cleared just before the click, a modified
                // project afterwards comes from this undo or redo and not from the edit that
                // preceded it.
                core.SetModified(false);
                QToolButton* button = buttonOf(action);
                QVERIFY2(button, k.kind);
                QTest::mouseClick(button, Qt::LeftButton);
                QVERIFY2(core.IsModified(),
                         qPrintable(QString::fromLatin1(k.kind) + " " + action->text()));
            }
        }
        // The core is local to this test while the container lives on, so the pointer is taken
        // back before the core goes out of scope.
        ZMCoreChangeContainer::instance()->m_pZMCore = nullptr;
    }

    void aChangeOfTheGroupElsewhereEmptiesTheHistory()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 2);
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        ZMDriverTableGroupModel* m = Project::model(p.modbus);
        // Column 6 is the flag that ToArchive() reads. Changing it through the model records an
        // undo step, which gives the history something to lose.
        QVERIFY(m->setData(m->index(0, 6), QStringLiteral("true")));
        QTRY_VERIFY(editor.UndoAction()->isEnabled());
        // The register goes into the group directly, not through the editor. The count reaching 3
        // is the sign that the editor has noticed, and the history is checked after that.
        p.add(p.modbus, T::Modbus_Register, QStringLiteral("R3"));
        QTRY_COMPARE(editor.CountLabel()->text(), QStringLiteral("3"));
        QVERIFY(!m->isUndo());
        QTRY_VERIFY(!editor.UndoAction()->isEnabled());
        // Rows removed elsewhere between two ticks: the editor's own steps still run.
        p.modbus->Remove(p.modbus->Get(2));
        // Removed from the end backwards, so that index 1 still means R2 once R3 is gone.
        p.modbus->Remove(p.modbus->Get(1));
        // No events are processed between the removals and these two calls, so they meet a group
        // of one register before the editor has caught up. The count then has to settle at 1.
        editor.OnDoUndoAction();
        editor.hideColumns({QStringLiteral("Value")});
        QTRY_COMPARE(editor.CountLabel()->text(), QStringLiteral("1"));
    }

    void aRightClickOnFlagsInvertsThemAndAMixedOneDoesNothing()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 3);
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QAbstractItemModel* m = editor.Table()->model();
        auto& first =
            static_cast<ZMCoreDriverModbusRegisterElement*>(p.modbus->Get(0))->GetSettings();
        first.setToArchive(true);
        // One cell from column 6 and one from column 3: with two columns in the list the click has
        // no single kind of value to act on, and the flag stays true.
        editor.onTableRightClick({m->index(0, 6), m->index(1, 3)});
        QVERIFY(first.ToArchive());
        // All three cells are in column 6 now. The first was set to true above, so inverting shows
        // as false.
        editor.onTableRightClick({m->index(0, 6), m->index(1, 6), m->index(2, 6)});
        QVERIFY(!first.ToArchive());
        QVERIFY(Project::model(p.modbus)->isUndo());
    }

    void aRightClickOnNamesOrWordsOpensTheColumnsDialog()
    {
        Project p;
        p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 3);
        ZMGeneralGroupEditorWidget editor(p.rw);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QAbstractItemModel* m = editor.Table()->model();
        QString title;
        // Fills the dialog that opens (its first line edit) and confirms it.
        auto answer = [&title](const QString& text) {
            // The dialog is modal and keeps onTableRightClick() from returning, so the answer has
            // to be scheduled before the call; it runs inside the dialog's own event loop. An
            // empty text means the value dialog, filled with 100 and an increment of 10; any other
            // text goes to the template dialog.
            QTimer::singleShot(50, [&title, text]() {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                title = dialog->windowTitle();
                dialog
                    ->findChild<QLineEdit*>(
                        QString::fromLatin1(text.isEmpty() ? "leFirstValue" : "leText"))
                    ->setText(text.isEmpty() ? QStringLiteral("100") : text);
                if (text.isEmpty())
                    dialog->findChild<QLineEdit*>(QStringLiteral("leIncrement"))
                        ->setText(QStringLiteral("10"));
                dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
            });
        };
        // The number counts the cells handed over, not the table's rows: row 0 becomes Pump_1 and
        // row 2 Pump_2, while row 1 is not in the list and keeps T2.
        answer(QStringLiteral("Pump_%d(1,1)"));
        editor.onTableRightClick({m->index(0, 0), m->index(2, 0)});
        QCOMPARE(title, QStringLiteral("Template"));
        QCOMPARE(names(p.rw), (QStringList{"Pump_1", "T2", "Pump_2"}));
        answer(QString());
        // The values follow the order of the list, not the order in the table. Row 2 comes first
        // and gets 100, and row 1 gets 100 + 10 = 110.
        editor.onTableRightClick({m->index(2, 3), m->index(1, 3)});
        QCOMPARE(title, QStringLiteral("Set the value"));
        QCOMPARE(m->index(2, 3).data().toString(), QStringLiteral("100"));
        QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("110"));
        editor.OnDoUndoAction();
        QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("0"));
    }

    // "Set the value" on one cell takes no increment: a number left in the greyed increment
    // field by an earlier edit of several cells neither blocks it nor is named by it.
    void aSingleCellsValueIsNotBlockedByTheGreyedIncrement()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 3);
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTableView* table = editor.Table();
        // The column is looked up by its header text, so the test does not depend on the column
        // order; -1 means that no header matched.
        int column = -1;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString() == "Register Address")
                column = c;
        QVERIFY(column >= 0);
        // The cell's centre in viewport coordinates, which is why the mouse events below are sent
        // to the viewport and not to the table.
        const auto at = [&](int row) {
            return table->visualRect(table->model()->index(row, column)).center();
        };
        // Works the dialog that the right-click opens, then gives it back to the click.
        const auto onDialog = [](std::function<void(QDialog*)> work) {
            // Polls every 5 ms until a modal dialog is visible. The timer is stopped before work()
            // runs, because work() may bring up a message box whose event loop would fire the
            // timer again. deleteLater() keeps the timer, and the lambda connected to it, alive
            // until the call has returned.
            auto* timer = new QTimer(qApp);
            timer->setInterval(5);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, work]() {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                timer->stop();
                timer->deleteLater();
                work(dialog);
            });
            timer->start();
        };
        const auto typeInto = [](QDialog* dialog, const char* field, const QString& text) {
            auto* line = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
            QTest::mouseClick(line, Qt::LeftButton);
            // The field may already hold a number, so its text is selected and the typing replaces
            // it.
            line->selectAll();
            QTest::keyClicks(line, text);
        };
        const auto press = [](QDialog* dialog, const char* button) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
        };
        // Three cells: an increment too large for the registers' UINT is refused, and the
        // dialog is cancelled with it still typed.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at(0));
        // Shift extends the selection from row 0 to row 2, and the right-click below lands on row
        // 1, inside it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(2));
        std::shared_ptr<zm_ide_test::BoxSeen> refused;
        onDialog([&](QDialog* dialog) {
            typeInto(dialog, "leIncrement", QStringLiteral("70000"));
            // Armed before OK is pressed, because the press is what brings up the box. The dialog
            // stays open after the refusal, so Cancel can follow.
            refused = zm_ide_test::answerNextBox(QMessageBox::Ok);
            press(dialog, "pbOK");
            press(dialog, "pbCancel");
        });
        QTest::mousePress(table->viewport(), Qt::RightButton, Qt::NoModifier, at(1));
        QTest::mouseRelease(table->viewport(), Qt::RightButton, Qt::NoModifier, at(1));
        // The pointer is set inside the dialog's work, so a null one means that no dialog came up;
        // it is tested before it is read.
        QVERIFY(refused && refused->shown);
        QVERIFY2(refused->text.contains(QStringLiteral("\"Increment:\" does not fit UINT: it "
                                                       "must lie from 0 to 65535.")),
                 qPrintable(refused->text));
        // One cell: its first value is taken, whatever the greyed field holds.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at(1));
        std::shared_ptr<zm_ide_test::BoxSeen> blocked;
        bool greyed = false;
        onDialog([&](QDialog* dialog) {
            greyed = !dialog->findChild<QLineEdit*>(QStringLiteral("leIncrement"))->isEnabled();
            typeInto(dialog, "leFirstValue", QStringLiteral("5"));
            blocked = zm_ide_test::answerNextBox(QMessageBox::Ok);
            press(dialog, "pbOK");
            // If OK did not close the dialog, Cancel does, so that the test goes on to its checks
            // and reports the box's text.
            if (dialog->isVisible())
                press(dialog, "pbCancel");
        });
        QTest::mousePress(table->viewport(), Qt::RightButton, Qt::NoModifier, at(1));
        QTest::mouseRelease(table->viewport(), Qt::RightButton, Qt::NoModifier, at(1));
        QVERIFY(greyed);
        QVERIFY2(!blocked->shown, qPrintable(blocked->text));
        const auto address = [&p](int row) {
            return static_cast<ZMCoreDriverModbusRegisterElement*>(p.modbus->Get(row))
                ->GetSettings()
                .RegisterAddress();
        };
        // Row 1 has the typed 5. Rows 0 and 2 still hold 0, so the cancelled edit of three cells
        // left nothing behind.
        QCOMPARE(address(1), 5);
        QCOMPARE(address(0), 0);
        QCOMPARE(address(2), 0);
    }

    // A generator's period and phase set by value or by offset are stored as given, past what
    // the cell's editor offers too (a period of 0, one past 10000000 ms, a phase past 16777215):
    // the plug-in refuses what it cannot run, saying why. The table refused them with a message.
    void aGeneratorsPeriodOrPhaseSetByValueIsStoredAsGiven_data()
    {
        // With byOffset false the typed number replaces the one before: 0 in place of 1000. With
        // byOffset true it is added: 10000000 + 5 = 10000005, and 16777215 + 1 = 16777216.
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("byOffset");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("period of 0") << "Period" << 1000 << false << "0" << 0;
        QTest::newRow("period past 10000000 ms") << "Period" << 10000000 << true << "5" << 10000005;
        QTest::newRow("phase past 16777215") << "Phase" << 16777215 << true << "1" << 16777216;
    }
    void aGeneratorsPeriodOrPhaseSetByValueIsStoredAsGiven()
    {
        QFETCH(QString, header);
        QFETCH(int, before);
        QFETCH(bool, byOffset);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        Project p;
        p.fill(p.generators, T::Generator1, QStringLiteral("G"), 1);
        auto& settings = static_cast<ZMCoreGeneratorElement*>(p.generators->Get(0))->GetSettings();
        const bool period = header == QLatin1String("Period");
        if (period)
            settings.SetPeriodMS(before);
        else
            settings.SetPhase(before);
        ZMGeneralGroupEditorWidget editor(p.generators);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTableView* table = editor.Table();
        int column = -1;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString() == header)
                column = c;
        QVERIFY(column >= 0);
        const QPoint at = table->visualRect(table->model()->index(0, column)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Armed although no box is expected: one that came up would be answered with Ok, and its
        // text would appear in the failure message.
        std::shared_ptr<zm_ide_test::BoxSeen> refused = zm_ide_test::answerNextBox(QMessageBox::Ok);
        bool answered = false;
        // Counts the ticks spent waiting for the field to be enabled. At 5 ms each, 10000 of them
        // come to at least 50 seconds.
        int waited = 0;
        auto* timer = new QTimer(&editor);
        timer->setInterval(5);
        // Takes several ticks to do its work. The first one that sees the dialog ticks the option;
        // the handler then returns to the event loop until the field is enabled, and a later tick
        // types and confirms. The option is clicked only while unchecked, since another click
        // would turn it off again.
        connect(timer, &QTimer::timeout, timer, [&, timer]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || answered)
                return;
            auto* option = dialog->findChild<QCheckBox*>(
                QString::fromLatin1(byOffset ? "cbUseOffset" : "cbUseValueAndIncrement"));
            auto* line = dialog->findChild<QLineEdit*>(
                QString::fromLatin1(byOffset ? "leOffset" : "leFirstValue"));
            // The dialog enables the chosen option's field on its next update.
            if (!option->isChecked())
                option->click();
            if (!line->isEnabled()) {
                // A dialog that never enables it is given up, and the test fails below.
                if (++waited > 10000)
                    dialog->reject();
                return;
            }
            // Set, and the timer stopped, before the mouse and key events, so that no further tick
            // can type a second time.
            answered = true;
            timer->stop();
            QTest::mouseClick(line, Qt::LeftButton);
            line->selectAll();
            QTest::keyClicks(line, typed);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbOK")),
                              Qt::LeftButton);
        });
        timer->start();
        QTest::mousePress(table->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(table->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QVERIFY(answered);
        QVERIFY2(!refused->shown, qPrintable(refused->text));
        QCOMPARE(period ? settings.PeriodMS() : settings.Phase(), stored);
    }

    // The table in a window of its own, with no status bar: a number the Register Address cell
    // cannot take keeps the address, and the refusal is said beside the table after its cell's
    // editor has closed.
    void aRefusedCellNumberIsToldInAWindowOfItsOwn_data()
    {
        // "why" is the middle part of the note; the column name in front and the kept value behind
        // are the same for all rows.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        QTest::newRow("past the range") << "70000"
                                        << "70000 is outside the range 0 to 65535";
        // 1e3 would be 1000 and 0x1F would be 31, both within 0 to 65535, so these two are refused
        // for how they are written and not for their size.
        QTest::newRow("an exponent")
            << "1e3"
            << "1e3 is not a number this field reads: it takes decimal digits";
        QTest::newRow("hexadecimal")
            << "0x1F"
            << "0x1F is not a number this field reads: it takes decimal digits";
    }
    void aRefusedCellNumberIsToldInAWindowOfItsOwn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, why);
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 2);
        ZMGeneralGroupEditorWidget editor(p.modbus);
        editor.resize(900, 300);
        editor.show();
        // The test finds the cell's editor through QApplication::focusWidget(), and a widget has
        // keyboard focus only in an active window, so being exposed is not enough here.
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTableView* table = editor.Table();
        int column = -1;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString() == "Register Address")
                column = c;
        QVERIFY(column >= 0);
        const QModelIndex cell = table->model()->index(0, column);
        // The window is 900 wide and the column may lie outside it; a click must land on a visible
        // part of the viewport.
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(cell).center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                           table->visualRect(cell).center());
        // The double click should have opened an editor inside the table and given it the focus.
        // If the focus stayed on the table, the keys below would not reach a cell editor.
        QWidget* field = QApplication::focusWidget();
        QVERIFY(field && field != table && table->isAncestorOf(field));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // Waits for the cell's editor to lose the focus, whether it goes to the table itself or
        // away from it, before the address and the note are read.
        QTRY_VERIFY(!table->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == table);
        QCOMPARE(static_cast<ZMCoreDriverModbusRegisterElement*>(p.modbus->Get(0))
                     ->GetSettings()
                     .RegisterAddress(),
                 0);
        // For the first row the whole note reads: "Register Address": 70000 is outside the range 0
        // to 65535; the value stays 0.
        QCOMPARE(zm_kit::ShownRefusalNote(),
                 QString("\"Register Address\": %1; the value stays 0.").arg(why));
    }

    void removingAsksFirstAndTakesExactlyTheSelectedRows()
    {
        // Rows 2 and 5 are R3 and R6, selected in either order. Taking out row 2 first shifts R6
        // from 5 to 4, so a removal that followed the clicks with the old numbers would miss it;
        // both orders must leave R1, R2, R4 and R5.
        for (const QList<int>& order : {QList<int>{2, 5}, QList<int>{5, 2}}) {
            Project p;
            p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 6);
            ZMGeneralGroupEditorWidget editor(p.modbus);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            selectRows(editor, order);
            auto cancel = zm_ide_test::answerNextBox(QMessageBox::Cancel);
            editor.OnRemoveRow();
            QVERIFY(cancel->shown);
            QCOMPARE(p.modbus->ChildrenCount(), 6);
            auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
            // The rows are not selected again, so the selection has to survive the cancelled
            // attempt.
            editor.OnRemoveRow();
            QVERIFY(yes->text.contains(QStringLiteral("remove the selected items")));
            QCOMPARE(names(p.modbus), (QStringList{"R1", "R2", "R4", "R5"}));
            QCOMPARE(editor.CountLabel()->text(), QStringLiteral("4"));
            // A removal leaves no step to undo, which is one reason for asking first.
            QVERIFY(!Project::model(p.modbus)->isUndo());
        }
    }

    void theHeaderLayoutIsKeptPerKindWithEveryColumnShownOnClosing()
    {
        Project p;
        p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 2);
        {
            ZMGeneralGroupEditorWidget editor(p.rw);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            // A width set by hand, so that finding 177 again in the second editor shows that the
            // stored layout was applied.
            editor.Table()->horizontalHeader()->resizeSection(0, 177);
            editor.hideColumns({QStringLiteral("W1")});
            QVERIFY(editor.Table()->isColumnHidden(2));
            // The layout has to be stored by the time this block ends, because the settings are
            // read right after it. Column 2, "W1", is still hidden at this point, yet it must be
            // visible in the next editor.
            editor.ReleaseAll();
        }
        // Opened with the program's own organization and application names, so this reads the same
        // store as the editor writes.
        QSettings settings(zm_ide::Settings::instance()->GetProgramOrganization(),
                           zm_ide::Settings::instance()->GetProgramApplication());
        QVERIFY(settings.contains(QStringLiteral("RWGroupModel_1")));
        ZMGeneralGroupEditorWidget again(p.rw);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.Table()->horizontalHeader()->sectionSize(0), 177);
        QVERIFY(!again.Table()->isColumnHidden(2));
    }

private:
    // One store serves the whole run, as QtTest uses a single object of this class for all tests;
    // init() empties it between them.
    zm_ide_test::SettingsStore m_Settings;
};

// Makes a main() that creates the application object and runs the slots. The .moc file has to be
// included below the class, because a class with Q_OBJECT defined in a .cpp file has no header
// from which its meta-object code could be built.
QTEST_MAIN(GeneralGroupEditorWidgetTest)
#include "tst_zm_general_group_editor_widget.moc"
