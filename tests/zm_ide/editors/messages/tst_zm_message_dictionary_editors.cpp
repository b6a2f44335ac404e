/*
 * Runs the message dictionary editors against real elements: a test drives a widget or its model,
 * then mostly compares the rows held by the element's settings, because an edit, undo or redo has
 * to arrive there and not just in the table. Each test starts from a folder with two sibling
 * dictionaries that init() builds and cleanup() takes down. The clipboard, the table of dialogs
 * and the error reporter are shared by the whole process, so a test that needs them sets them
 * itself. Modal dialogs and message boxes block the call that opens them, so their answer is armed
 * before that call.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_bit_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_border_crossing_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_system_dictionary_editor_widget.h"

#include "core/base/zm_core_element_type.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "tests/zm_ide/editors/messages/zm_message_dictionary_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "core/base/zm_core_ide_services.h"
#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"
#include "zm_ide/editors/messages/zm_message_dictionary_editors_registration.h"
#include "zm_ide/editors/messages/zm_message_dictionary_table_view.h"
#include "zm_ide/property_editors/zm_layer_category_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace zm_dictionary_test;
using T = ZMElementType;

class MessageDictionaryEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editsReachTheSettings();
    void movingRowsUpKeepsRowZeroInPlace();
    void aBlockMovesUpAndBackDown();
    void partialRowSelectionDisablesRowCommands();
    void removedRowsComeBackOnUndo();
    void copyAndPasteFitTheTableToTheCopy();
    void typedTextsSurviveCopyPasteAndUndo();
    void pasteOfZeroRowsEmptiesAndUndoRestores();
    void pasteOfAnOversizedCountStaysWithinTheText();
    void fixedRowTablesShareTheirClipboard();
    void hiddenColumnsStayHiddenAcrossShowing();
    void visibleColumnsOpenTheTablesOwnDialog();
    void renamingToASiblingsNameIsRefused();
    void aCategoryTheListLacksIsShownAndKeptWhenLeftWithEscape();
    void rightClickGroupEditsTheSelection();
    void rightClickOpensTheDialogsOfTheDriverTables();
    void numberDisplayFollowsTheEncodingActions();
    // Qt Test pairs this slot with the next one by the _data suffix: it fills the table, and the
    // test then runs once per row, with init() and cleanup() around each run.
    void aTypedValueThatIsNoNumberIsRefusedWithTheReason_data();
    void aTypedValueThatIsNoNumberIsRefusedWithTheReason();
    void everyDictionaryKindOpensItsEditor();
    void systemDictionaryShowsEveryMessage();
    void damagedSystemDictionaryIsReported();

private:
    void select(QTableView* table, const QList<int>& rows);

    std::unique_ptr<TemplatesFolder> m_pFolder;
    zm_ide_test::SettingsStore m_Store;
    // m_pPlain points into this folder's children, so it is usable only between init() and
    // cleanup(); resetting the folder ends its use.
    std::unique_ptr<ZMCoreBaseElement> m_pFolderElement;
    ZMCoreMessageDictionaryElement* m_pPlain = nullptr;
};

// Builds the state that the tests count on: the templates folder first, then an empty settings
// store, then the elements. cleanup() goes the other way round, so the templates folder is there
// for as long as the elements are.
void MessageDictionaryEditorsTest::init()
{
    m_pFolder = std::make_unique<TemplatesFolder>();
    m_Store.clear();
    m_pFolderElement = std::make_unique<ZMCoreBaseElement>(
        nullptr, T::Message_Dictionaries, 1, QStringLiteral("Dictionaries"), -1, QString());
    m_pPlain = new ZMCoreMessageDictionaryElement(m_pFolderElement.get(), T::Message_Dictionary, 2,
                                                  QStringLiteral("Pumps"), -1, QString());
    m_pFolderElement->Add(m_pPlain);
    // The sibling matters only for its name: the rename test types "Valves" into the editor of
    // "Pumps" and expects a refusal.
    m_pFolderElement->Add(new ZMCoreMessageDictionaryElement(
        m_pFolderElement.get(), T::Message_Dictionary, 3, QStringLiteral("Valves"), -1, QString()));
    // The six rows carry the messages "M0" to "M5", so an expected order can be read off the
    // texts. Row 3 has the value 30, which the number display and typed value tests rely on;
    // changing what the rows hold breaks those expectations.
    m_pPlain->GetSettings()->SetMessagesList(Rows(6));
}

void MessageDictionaryEditorsTest::cleanup()
{
    m_pFolderElement.reset();
    m_pFolder.reset();
}

// Selects whole rows through the selection model, in the order given. The Rows flag widens each
// index in column 0 to its full row, which the row commands require, and Select without Clear adds
// to the rows already chosen. The clearing at the start keeps an earlier selection from joining
// in.
void MessageDictionaryEditorsTest::select(QTableView* table, const QList<int>& rows)
{
    table->selectionModel()->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Takes a cell edit and an added row through the same editor, each followed by one undo. The cell
// goes back to "M1" and the row count goes from 7 back to 6, so each edit forms a single undo step
// of its own.
void MessageDictionaryEditorsTest::editsReachTheSettings()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    ZMMessageDictionaryBaseModel* model = editor.Model();
    QVERIFY(model->setData(model->index(1, 2), "Pump stopped", Qt::EditRole));
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[1].message, QString("Pump stopped"));
    editor.OnDoUndoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[1].message, QString("M1"));
    editor.OnAddRow();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList().size(), 7);
    editor.OnDoUndoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList().size(), 6);
}

// Row 0 has nowhere to go, so it stays and only row 2 changes places with row 1, giving M0, M2,
// M1. The rows are selected as 2 and then 0, so the result must not depend on the order of
// selection.
void MessageDictionaryEditorsTest::movingRowsUpKeepsRowZeroInPlace()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    select(editor.Table(), {2, 0});
    editor.on_tbUp_clicked();
    QCOMPARE(Messages(editor.Rows()), (QStringList{"M0", "M2", "M1", "M3", "M4", "M5"}));
    // After the move just one row is selected, at index 1: the selection follows the moved row
    // from 2 to 1, and the row that could not move drops out of it.
    QCOMPARE(editor.Table()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(editor.Table()->selectionModel()->selectedRows().first().row(), 1);
    editor.OnDoUndoAction();
    QCOMPARE(Messages(m_pPlain->GetSettings()->GetMessagesList()),
             (QStringList{"M0", "M1", "M2", "M3", "M4", "M5"}));
    editor.OnDoRedoAction();
    QCOMPARE(Messages(m_pPlain->GetSettings()->GetMessagesList()),
             (QStringList{"M0", "M2", "M1", "M3", "M4", "M5"}));
}

// The block of rows 3 to 5 moves as a unit: M2, which stood above it, lands below it at index 5.
// Nothing is selected again before the move down, so the second command works only if the
// selection went along to rows 2 to 4.
void MessageDictionaryEditorsTest::aBlockMovesUpAndBackDown()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    select(editor.Table(), {3, 4, 5});
    editor.on_tbUp_clicked();
    QCOMPARE(Messages(editor.Rows()), (QStringList{"M0", "M1", "M3", "M4", "M5", "M2"}));
    editor.on_tbDown_clicked();
    QCOMPARE(Messages(editor.Rows()), (QStringList{"M0", "M1", "M2", "M3", "M4", "M5"}));
    // The move up and the move down are two undo steps. Undoing both returns to the starting order
    // by way of the moved one, and the single redo then reapplies the move up alone, which leaves
    // M2 last again.
    editor.OnDoUndoAction();
    editor.OnDoUndoAction();
    QCOMPARE(Messages(editor.Rows()), (QStringList{"M0", "M1", "M2", "M3", "M4", "M5"}));
    editor.OnDoRedoAction();
    QCOMPARE(Messages(editor.Rows()), (QStringList{"M0", "M1", "M3", "M4", "M5", "M2"}));
}

void MessageDictionaryEditorsTest::partialRowSelectionDisablesRowCommands()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    auto* up = editor.findChild<QToolButton*>(QStringLiteral("tbUp"));
    auto* down = editor.findChild<QToolButton*>(QStringLiteral("tbDown"));
    QAction* remove = editor.Action(QStringLiteral("actionRemoveRow"));
    select(editor.Table(), {2});
    QVERIFY(up->isEnabled() && down->isEnabled() && remove->isEnabled());
    // Adds one cell of row 3 to the fully selected row 2. The selection now touches a row it does
    // not cover completely, so the move and remove commands all switch off, even though row 2 by
    // itself would allow them.
    editor.Table()->selectionModel()->select(editor.Model()->index(3, 1),
                                             QItemSelectionModel::Select);
    QVERIFY(!up->isEnabled() && !down->isEnabled() && !remove->isEnabled());
    // With the last row selected there is nothing below to change places with, so only the move up
    // stays enabled.
    select(editor.Table(), {5});
    QVERIFY(up->isEnabled() && !down->isEnabled());
}

// Removes two rows that are not neighbours, named in descending order, so that taking one out must
// not shift which row the other index means. The rows carry a disabled flag, a playback mode and a
// category, and the undo is compared with the full items: a restore that brought back only the
// message texts would fail.
void MessageDictionaryEditorsTest::removedRowsComeBackOnUndo()
{
    QList<ZMDictionaryMessageItem> rows = Rows(6);
    rows[2].tempDisable = true;
    rows[5].playback = 1;
    rows[5].category = QStringLiteral("alarm");
    m_pPlain->GetSettings()->SetMessagesList(rows);
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    select(editor.Table(), {5, 2});
    editor.RemoveSelectedRows();
    QCOMPARE(Messages(m_pPlain->GetSettings()->GetMessagesList()),
             (QStringList{"M0", "M1", "M3", "M4"}));
    editor.OnDoUndoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), rows);
    editor.OnDoRedoAction();
    QCOMPARE(Messages(m_pPlain->GetSettings()->GetMessagesList()),
             (QStringList{"M0", "M1", "M3", "M4"}));
}

void MessageDictionaryEditorsTest::copyAndPasteFitTheTableToTheCopy()
{
    auto* small = new ZMCoreMessageDictionaryElement(m_pFolderElement.get(), T::Message_Dictionary,
                                                     4, QStringLiteral("Small"), -1, QString());
    m_pFolderElement->Add(small);
    QList<ZMDictionaryMessageItem> two{Row(7, "Seven", "warning"), Row(8, "Eight")};
    two[1].tempDisable = true;
    small->GetSettings()->SetMessagesList(two);
    ZMMessageDictionaryEditorWidget source(small, nullptr);
    source.Copy();
    const QString text = QString::fromUtf8(QApplication::clipboard()->mimeData()->data(
        ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARYS));
    // The clipboard text starts with the row count, followed by six fields for each row: 1 + 2 * 6
    // = 13 parts when split at the commas. The count of parts holds because none of these texts
    // contains a comma.
    QVERIFY(text.startsWith("2,"));
    QCOMPARE(text.split(',').size(), 13);

    ZMMessageDictionaryEditorWidget target(m_pPlain, nullptr);
    QVERIFY(target.CanPaste());
    // The paste replaces the whole table instead of inserting into it: six rows shrink to the two
    // copied ones, with their category and disabled flag. One undo has to bring back all six, and
    // one redo the two.
    target.Paste();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), two);
    target.OnDoUndoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), Rows(6));
    target.OnDoRedoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), two);

    // Pasting what the table already holds records nothing more.
    target.OnDoUndoAction();
    target.OnDoRedoAction();
    target.Paste();
    // This single undo is the proof. Had the second paste recorded a step of its own, the undo
    // would take back only that step and leave the two pasted rows, not the original six.
    target.OnDoUndoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), Rows(6));
}

// Commas used to split a message at Paste and at the paste's undo, giving the rest of the text
// to the next cell.
void MessageDictionaryEditorsTest::typedTextsSurviveCopyPasteAndUndo()
{
    auto* typed = new ZMCoreMessageDictionaryElement(m_pFolderElement.get(), T::Message_Dictionary,
                                                     4, QStringLiteral("Typed"), -1, QString());
    m_pFolderElement->Add(typed);
    // Each text is a trial for the clipboard's comma-separated form. A text of two commas alone
    // would read as three empty fields if it were split and would push every later cell along; the
    // ones with # and the words between them must come back as typed, not changed into something
    // else; the empty text has to keep its place as a field.
    const char* texts[] = {"Pump 1, stage 2",
                           "\"quoted\", 'single'",
                           "two\nlines,\r\nthree",
                           ",,",
                           "#comma# and #hash# as typed",
                           "#",
                           "a#,#b",
                           ""};
    QList<ZMDictionaryMessageItem> rows;
    // The values run from 1 to 8 along with the texts, so a cell that slipped by one field would
    // also show up in the value column.
    for (const char* text : texts)
        rows.append(Row(rows.size() + 1, text));
    // A sound file name can hold a comma as well, so the message column is not the only one that
    // needs protecting.
    rows[0].sound = QStringLiteral("pump, stage.wav");
    typed->GetSettings()->SetMessagesList(rows);
    ZMMessageDictionaryEditorWidget source(typed, nullptr);
    source.Copy();

    QList<ZMDictionaryMessageItem> before = Rows(6);
    // The rows about to be replaced also contain a comma. This tests the undo separately from the
    // paste, since undoing has to bring back the old rows whole, whatever the pasted text looked
    // like.
    before[1].message = QStringLiteral("was, here");
    m_pPlain->GetSettings()->SetMessagesList(before);
    ZMMessageDictionaryEditorWidget target(m_pPlain, nullptr);
    target.Paste();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), rows);
    target.OnDoUndoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), before);
    target.OnDoRedoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), rows);
}

// A count of 0 is a valid copy of an empty table, so pasting it removes all six rows and is undone
// in one step. It must not be treated as text that cannot be read.
void MessageDictionaryEditorsTest::pasteOfZeroRowsEmptiesAndUndoRestores()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    auto* data = new QMimeData;
    data->setData(ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARYS, "0");
    QApplication::clipboard()->setMimeData(data);
    editor.Paste();
    QVERIFY(m_pPlain->GetSettings()->GetMessagesList().isEmpty());
    editor.OnDoUndoAction();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(), Rows(6));

    // Into an empty table and back.
    editor.OnDoRedoAction();
    // The clipboard took ownership of the first QMimeData in setMimeData(), so a second paste
    // needs a new object; the old one may be gone once the clipboard's content is replaced.
    data = new QMimeData;
    // After the count come value, category, message, sound, playback and disabled flag. The
    // category is written as its title, "Warning", and the paste turns it back into the id
    // "warning" that the settings keep.
    data->setData(ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARYS,
                  "1,4,Warning,Four,none,0,false");
    QApplication::clipboard()->setMimeData(data);
    editor.Paste();
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList(),
             (QList<ZMDictionaryMessageItem>{Row(4, "Four", "warning")}));
    editor.OnDoUndoAction();
    QVERIFY(m_pPlain->GetSettings()->GetMessagesList().isEmpty());
}

// The count claims two billion rows, but the text has only seven fields after it: six make up the
// first row and the seventh begins a second. The paste is bounded by the text that is there,
// giving two rows, and must not reserve or create rows on the strength of the count.
void MessageDictionaryEditorsTest::pasteOfAnOversizedCountStaysWithinTheText()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    auto* data = new QMimeData;
    data->setData(ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARYS,
                  "2000000000,5,Normal,Only,none,0,false,x");
    QApplication::clipboard()->setMimeData(data);
    editor.Paste();
    const QList<ZMDictionaryMessageItem> rows = m_pPlain->GetSettings()->GetMessagesList();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value, 5);
    QCOMPARE(rows[0].message, QString("Only"));
    // "x" is no number for the second row's value, which keeps the default.
    QCOMPARE(rows[1].value, 0);
}

void MessageDictionaryEditorsTest::fixedRowTablesShareTheirClipboard()
{
    auto* bits =
        new ZMCoreMessageDictionaryBitElement(m_pFolderElement.get(), T::Message_Dictionary_Bit8, 5,
                                              QStringLiteral("Bits"), 8, true, -1, QString());
    auto* borders = new ZMCoreMessageDictionaryBorderCrossingElement(
        m_pFolderElement.get(), T::Message_Dictionary_Border_Crossings, 6,
        QStringLiteral("Borders"), true, -1, QString());
    m_pFolderElement->Add(bits);
    m_pFolderElement->Add(borders);
    ZMMessageDictionaryBitEditorWidget bitEditor(bits, nullptr);
    ZMMessageDictionaryBorderCrossingEditorWidget borderEditor(borders, nullptr);
    ZMMessageDictionaryEditorWidget plain(m_pPlain, nullptr);
    // The two checks differ on purpose. The bit table has no action for adding a row at all, since
    // its rows are fixed, while the hexadecimal action exists and is merely hidden.
    QVERIFY(!bitEditor.Action(QStringLiteral("actionAddRow")));
    QVERIFY(!bitEditor.Action(QStringLiteral("actionHEX"))->isVisible());

    QList<ZMDictionaryMessageItem> rows = bits->GetSettings()->GetMessagesList();
    rows[0].message = QStringLiteral("Valve closed");
    bits->GetSettings()->SetMessagesList(rows);
    // This widget is created after the settings were changed, so it starts from the row with
    // "Valve closed". bitEditor was opened before that change, so it is not the one to copy from.
    ZMMessageDictionaryBitEditorWidget source(bits, nullptr);
    source.Copy();
    // A copy from a fixed-row table is offered only to tables of that sort: the border crossing
    // editor accepts it, the plain one does not. The end of the test checks the other direction,
    // where a copy from the plain table is refused by the bit editor.
    QVERIFY(!plain.CanPaste());
    QVERIFY(borderEditor.CanPaste());
    const QList<ZMDictionaryMessageItem> before = borders->GetSettings()->GetMessagesList();
    borderEditor.Paste();
    const QList<ZMDictionaryMessageItem> after = borders->GetSettings()->GetMessagesList();
    // A paste into fixed rows takes over the texts but leaves the rows themselves alone: the
    // number of rows stays that of the target although the source may have another, and the value
    // of row 0 is still the target's own.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after[0].message, QString("Valve closed"));
    QCOMPARE(after[0].value, before[0].value);
    borderEditor.OnDoUndoAction();
    QCOMPARE(borders->GetSettings()->GetMessagesList(), before);

    plain.Copy();
    QVERIFY(!bitEditor.CanPaste());
}

void MessageDictionaryEditorsTest::hiddenColumnsStayHiddenAcrossShowing()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    editor.show();
    // Columns are hidden by their title. "Sound file" is column 3, which is the index checked
    // below.
    editor.hideCollumn({QStringLiteral("Sound file")});
    QVERIFY(editor.Table()->isColumnHidden(3));
    editor.hide();
    editor.show();
    QVERIFY(editor.Table()->isColumnHidden(3));
    // ReleaseAll() brings the hidden column back, which shows that hideCollumn() is a temporary
    // state of this editor rather than a change of the user's column layout.
    editor.ReleaseAll();
    QVERIFY(!editor.Table()->isColumnHidden(3));
    // The stored layout has every column shown, and the other kinds use it.
    ZMMessageDictionaryBorderCrossingEditorWidget other(
        new ZMCoreMessageDictionaryBorderCrossingElement(m_pFolderElement.get(),
                                                         T::Message_Dictionary_Border_Crossings, 7,
                                                         QStringLiteral("B"), true, -1, QString()),
        nullptr);
    // The folder takes over the element here, after the widget was built on it. The widget is a
    // local that ends with the function, while the element lives until cleanup(), so the editor
    // never outlasts what it edits.
    m_pFolderElement->Add(other.GetEditorElement());
    other.show();
    QVERIFY(!other.Table()->isColumnHidden(3));
}

namespace {
// Accepts a null list and returns no texts for it, as the list comes from a findChild() that may
// find nothing.
QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; list && row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}
} // namespace

// The toolbar button opens the dialog the driver group tables use, with its ">" and "<" buttons
// and the hidden names on the left, put back into the table's column order.
void MessageDictionaryEditorsTest::visibleColumnsOpenTheTablesOwnDialog()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    editor.resize(900, 500);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* action = editor.findChild<QAction*>(QStringLiteral("actionSelectVisibleColumns"));
    QVERIFY(action);
    QToolButton* button = nullptr;
    // An action is associated with its toolbar as well as with the button the toolbar made for it.
    // The cast drops whatever is not a QToolButton, and the first button found is kept.
    for (QWidget* widget : action->associatedWidgets())
        button = button ? button : qobject_cast<QToolButton*>(widget);
    QVERIFY(button);
    QString dialogClass;
    QStringList hiddenAtStart, hiddenAfterMoves, visibleAfterMoves;
    // The click further down does not return while the dialog is open, so the dialog is worked
    // from a zero timer that fires inside the dialog's own event loop. The results go into locals
    // captured by reference, which are still alive because the click is still running. If no
    // dialog is up, they stay empty and the comparisons fail.
    QTimer::singleShot(0, &editor, [&]() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        auto* hidden = dialog->findChild<QListWidget*>(QStringLiteral("listView"));
        auto* visible = dialog->findChild<QListWidget*>(QStringLiteral("listView_2"));
        auto* left = dialog->findChild<QPushButton*>(QStringLiteral("pBOneLeft"));
        auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("pBApply_4"));
        // If a control is missing, the dialog is closed before returning; otherwise it would stay
        // open and the click that opened it would never come back.
        if (!hidden || !visible || !left || !apply) {
            dialog->close();
            return;
        }
        hiddenAtStart = Texts(hidden);
        // A click on one name and a Ctrl+click on another, as the engineer picks two.
        const auto click = [visible](const char* title, Qt::KeyboardModifiers modifiers) {
            for (QListWidgetItem* item : visible->findItems(title, Qt::MatchExactly))
                QTest::mouseClick(visible->viewport(), Qt::LeftButton, modifiers,
                                  visible->visualItemRect(item).center());
        };
        click("Sound file", Qt::NoModifier);
        click("Message", Qt::ControlModifier);
        QTest::mouseClick(left, Qt::LeftButton);
        hiddenAfterMoves = Texts(hidden);
        visibleAfterMoves = Texts(visible);
        QTest::mouseClick(apply, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialogClass, QString("ZMSelectVisibleColumsEditorControlDialog"));
    QCOMPARE(hiddenAtStart, QStringList());
    // "Sound file" was picked first and "Message" second, yet the hidden list shows "Message"
    // first, because it follows the column order and not the order of the clicks.
    QCOMPARE(hiddenAfterMoves, (QStringList{"Message", "Sound file"}));
    QCOMPARE(visibleAfterMoves, (QStringList{"Value", "Category", "Playback", "Disabled"}));
    // Applying the dialog hides columns 2 and 3, "Message" and "Sound file". Column 1 was not
    // picked and serves as the counter-check.
    QVERIFY(editor.Table()->isColumnHidden(2));
    QVERIFY(editor.Table()->isColumnHidden(3));
    QVERIFY(!editor.Table()->isColumnHidden(1));
}

void MessageDictionaryEditorsTest::renamingToASiblingsNameIsRefused()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    editor.UpdateProperties();
    editor.NameEdit()->setText(QStringLiteral("Valves"));
    // The answer must be armed first, as the refusal box is modal and the slot called next returns
    // only once the box is closed. After it, both the element and the line edit have to show
    // "Pumps" again, so no refused name is left standing in the field.
    auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
    editor.on_leName_editingFinished();
    QVERIFY(box->shown);
    QVERIFY(box->text.contains("Valves"));
    QCOMPARE(m_pPlain->GetName(), QString("Pumps"));
    QCOMPARE(editor.NameEdit()->text(), QString("Pumps"));
}

namespace {
// The two replacement dialogs are installed as plain functions that carry no state, so what they
// saw is kept in these file statics. The counter is not reset anywhere; a second test installing
// CountInteger would have to set it to zero itself.
int s_iIntegerDialogs = 0;
QList<QPair<QString, bool>> s_lChoices;
// Answers as if 100 and an increment of 1 had been entered and confirmed, so two cells receive 100
// and 101.
bool CountInteger(QWidget*, bool, ZMMessageDictionaryBaseModel::IntegerResult* result)
{
    ++s_iIntegerDialogs;
    result->FirstValue = 100;
    result->Increment = 1;
    return true;
}
// Records the entries offered and picks the second one, by position and by text. value(1) yields
// an empty pair when there are fewer than two entries, so a short list does not read out of range.
bool TakeChoices(QWidget*, int, QList<QPair<QString, bool>>& choices, int* position, QString* text)
{
    s_lChoices = choices;
    *position = 1;
    *text = choices.value(1).first;
    return true;
}
} // namespace

// A dictionary from another site may name a category this site's file lacks: its cell's editor
// lists that id as the current entry, and Escape leaves the row as it was.
void MessageDictionaryEditorsTest::aCategoryTheListLacksIsShownAndKeptWhenLeftWithEscape()
{
    QList<ZMDictionaryMessageItem> rows = Rows(3);
    rows[1].category = QStringLiteral("from_other_site");
    m_pPlain->GetSettings()->SetMessagesList(rows);
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.activateWindow();
    QTableView* table = editor.Table();
    const QModelIndex cell = table->model()->index(1, 1);
    const QPoint at = table->visualRect(cell).center();
    // The first click makes the cell current, and the double click opens its editor. The editor is
    // then awaited with QTRY_VERIFY, since it need not be there as soon as the click returns.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ZMCategoryEditorControl* control = nullptr;
    QTRY_VERIFY((control = qobject_cast<ZMCategoryEditorControl*>(table->indexWidget(cell))));
    QCOMPARE(control->GetComboBox()->currentText(), QStringLiteral("from_other_site"));
    QCOMPARE(control->GetValue(), QStringLiteral("from_other_site"));
    // The list opens by itself; Escape closes it, a second Escape the cell's editor.
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The second Escape is sent only while the cell still has its editor, in case closing the list
    // has already ended the editing. Either way the editor has to be gone afterwards.
    if (QWidget* focus = QApplication::focusWidget(); focus && table->indexWidget(cell))
        QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!table->indexWidget(cell));
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[1].category,
             QStringLiteral("from_other_site"));
    // Leaving with Escape must not count as an edit: the category stays as it was and there is
    // nothing to undo.
    QVERIFY(!editor.Model()->isUndo());
}

void MessageDictionaryEditorsTest::rightClickGroupEditsTheSelection()
{
    auto& dialogs = zm_message_dictionary::Dialogs();
    // The dialog table is a reference to shared state, so a copy is kept and written back at the
    // end; later tests would otherwise get the replacement dialogs.
    const auto saved = dialogs;
    dialogs.integerValue = &CountInteger;
    dialogs.valueChoice = &TakeChoices;
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    ZMMessageDictionaryBaseModel* model = editor.Model();
    // The two cells are filled in the order given: row 1 receives the first value, 100, and row 3
    // the next one, 101, although row 2 lies between them. The dialog opens once for the whole
    // group.
    editor.onTableRightClick({model->index(1, 0), model->index(3, 0)});
    QCOMPARE(s_iIntegerDialogs, 1);
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[1].value, 100);
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[3].value, 101);
    // The playback column's entries come from its cell editor.
    editor.onTableRightClick({model->index(0, 4), model->index(2, 4)});
    QCOMPARE(s_lChoices.size(), 2);
    QCOMPARE(s_lChoices.at(1).first, QString("Continuously"));
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[2].playback, 1);
    // The category column offers every category.
    editor.onTableRightClick({model->index(0, 1)});
    QCOMPARE(s_lChoices.size(), 5);
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[0].category, QString("alarm2"));

    // Cells without an editor (the fixed first column) are dropped: nothing opens.
    auto* bits =
        new ZMCoreMessageDictionaryBitElement(m_pFolderElement.get(), T::Message_Dictionary_Bit8, 9,
                                              QStringLiteral("Bits"), 8, true, -1, QString());
    m_pFolderElement->Add(bits);
    ZMMessageDictionaryBitEditorWidget bitEditor(bits, nullptr);
    // Emptying the record first makes the check below meaningful: any entry in it would have to
    // come from a dialog opened by this right-click.
    s_lChoices.clear();
    bitEditor.onTableRightClick({bitEditor.Model()->index(0, 0)});
    QVERIFY(s_lChoices.isEmpty());
    QVERIFY(!bitEditor.Model()->isUndo());
    dialogs = saved;
}

// The engineer's right-click on cells of one column, with the dialogs the editors' library
// installs: each column opens the dialog the driver group tables open for that kind of edit,
// worked here by keys and clicks as the engineer would.
void MessageDictionaryEditorsTest::rightClickOpensTheDialogsOfTheDriverTables()
{
    zm_ide::RegisterMessageDictionaryEditors();
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    editor.resize(900, 500);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTableView* table = editor.Table();
    // Replaces a field's content by real key presses, with selectAll() so the first key overwrites
    // the old text. It returns false for a missing field, which lets the caller stop before
    // pressing OK.
    const auto type = [](QWidget* dialog, const char* field, const QString& text) {
        auto* line = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        if (!line)
            return false;
        line->selectAll();
        QTest::keyClicks(line, text);
        return true;
    };
    // Closes the dialog when the button is not found, because the mouse press that opened it is
    // still waiting for it to end.
    const auto press = [](QWidget* dialog, const char* button) {
        if (auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button)))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            dialog->close();
    };
    // Selects cells of one column, arms the work on the dialog, then right-clicks the first of the
    // rows. The press or the release blocks until the dialog ends, so the timer closes whatever
    // the work left open. The class name is returned so that each call also checks which dialog
    // came up; it is empty when none did.
    const auto rightClick = [&](int column, const QList<int>& rows,
                                std::function<void(QWidget*)> work) {
        table->selectionModel()->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, column),
                                            QItemSelectionModel::Select);
        QString dialogClass;
        QTimer::singleShot(0, &editor, [&]() {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            dialogClass = QString::fromLatin1(dialog->metaObject()->className());
            work(dialog);
            if (dialog->isVisible())
                dialog->close();
        });
        const QPoint at = table->visualRect(table->model()->index(rows.first(), column)).center();
        QTest::mousePress(table->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(table->viewport(), Qt::RightButton, Qt::NoModifier, at);
        return dialogClass;
    };
    const auto rows = [this]() { return m_pPlain->GetSettings()->GetMessagesList(); };

    // "Value": a first value beyond the dialog's 16-bit range is refused with a reason and the
    // dialog stays open; the numbers then typed fill the cells with their increment.
    std::shared_ptr<zm_ide_test::BoxSeen> refusal;
    bool openAfterRefusal = false;
    QCOMPARE(rightClick(0, {1, 3},
                        [&](QWidget* dialog) {
                            if (!type(dialog, "leFirstValue", "70000"))
                                return;
                            refusal = zm_ide_test::answerNextBox(QMessageBox::Ok);
                            press(dialog, "pbOK");
                            // Noted at this point because the second OK closes the dialog; after
                            // rightClick() returns, it could no longer be seen that the refusal
                            // left it open.
                            openAfterRefusal = dialog->isVisible();
                            type(dialog, "leFirstValue", "7");
                            type(dialog, "leIncrement", "2");
                            press(dialog, "pbOK");
                        }),
             QString("ZMEditIntegerValueDialog"));
    QVERIFY(refusal && refusal->shown);
    QVERIFY(refusal->text.contains("70000"));
    QVERIFY(openAfterRefusal);
    // First value 7 with increment 2 gives 7 in row 1 and 7 + 2 = 9 in row 3: the increment counts
    // selected cells, not table rows.
    QCOMPARE(rows()[1].value, 7);
    QCOMPARE(rows()[3].value, 9);

    // "Message": the name template dialog proposes the first cell's text with the default
    // numbering; the typed template numbers the cells in the order selected.
    QString proposal;
    QCOMPARE(rightClick(2, {0, 2},
                        [&](QWidget* dialog) {
                            if (auto* line = dialog->findChild<QLineEdit*>("leText"))
                                proposal = line->text();
                            if (type(dialog, "leText", "Alarm %d(1,1)"))
                                press(dialog, "pbOK");
                        }),
             QString("ZMEditTextValueDialog"));
    // The proposal is the text of the first selected cell, "M0", followed by a numbering pattern.
    // The template typed instead, "Alarm %d(1,1)", starts at 1 and goes up by 1, so rows 0 and 2
    // become "Alarm 1" and "Alarm 2".
    QCOMPARE(proposal, QString("M0%.3d(0,1)"));
    QCOMPARE(rows()[0].message, QString("Alarm 1"));
    QCOMPARE(rows()[2].message, QString("Alarm 2"));

    // "Playback": the value choice dialog offers the cell editor's entries.
    QCOMPARE(rightClick(4, {0, 5},
                        [&](QWidget* dialog) {
                            auto* box = dialog->findChild<QComboBox*>("cbValues");
                            if (!box)
                                return;
                            box->setFocus();
                            // One press of Down moves from the first entry to the second, which is
                            // stored as playback 1 in both selected rows.
                            QTest::keyClick(box, Qt::Key_Down);
                            press(dialog, "pbOK");
                        }),
             QString("ZMEditValueDialog"));
    QCOMPARE(rows()[0].playback, 1);
    QCOMPARE(rows()[5].playback, 1);
}

void MessageDictionaryEditorsTest::numberDisplayFollowsTheEncodingActions()
{
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    // Row 3 holds 30, which is 1E in hexadecimal; the display pads it to eight digits, as for a
    // 32-bit number. Switching back to decimal shows "30" without padding, and only one of the
    // encoding actions is checked at a time.
    const QModelIndex cell = editor.Model()->index(3, 0);
    editor.Action(QStringLiteral("actionHEX"))->trigger();
    QCOMPARE(cell.data().toString(), QString("0000001E"));
    QVERIFY(editor.Action(QStringLiteral("actionHEX"))->isChecked());
    QVERIFY(!editor.Action(QStringLiteral("actionDEC"))->isChecked());
    editor.Action(QStringLiteral("actionDEC"))->trigger();
    QCOMPARE(cell.data().toString(), QString("30"));
}

void MessageDictionaryEditorsTest::aTypedValueThatIsNoNumberIsRefusedWithTheReason_data()
{
    QTest::addColumn<QString>("coding");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // The number expected in the settings afterwards. For a refused text it is 30, the value row 3
    // had before, so those rows check that nothing was stored.
    QTest::addColumn<int>("stored");
    // The same digits mean something else under each coding: "FF" is 255 in hexadecimal and "110"
    // is 6 in binary, while "G1" and "12" hold a digit that their coding does not have.
    QTest::newRow("hexadecimal digits") << "actionHEX"
                                        << "FF" << false << 255;
    QTest::newRow("no hexadecimal digit") << "actionHEX"
                                          << "G1" << true << 30;
    QTest::newRow("binary digits") << "actionBIN"
                                   << "110" << false << 6;
    QTest::newRow("no binary digit") << "actionBIN"
                                     << "12" << true << 30;
    QTest::newRow("decimal") << "actionDEC"
                             << "-7" << false << -7;
    QTest::newRow("letters after digits") << "actionDEC"
                                          << "12x" << true << 30;
    // 4294967296 is 2 to the power of 32, one more than the largest number that fits 32 bits, so
    // it is refused instead of wrapping round to 0.
    QTest::newRow("beyond 32 bits") << "actionDEC"
                                    << "4294967296" << true << 30;
    // The numbers an engineer types, each stored as the number it reads as or refused with why.
    struct Typed
    {
        const char* text;
        bool refused;
        int stored;
    };
    // Only whole decimal numbers pass. "1e3" is not read as 1000 and "0x1F" not as 31, while a
    // sign and surrounding spaces are accepted: " 12 " gives 12 and "-0" gives 0. 70000 is stored
    // here, although the dialog for a group of cells refuses it as a first value.
    for (const Typed& t : {Typed{"1e3", true, 30}, Typed{"70000", false, 70000},
                           Typed{"65536", false, 65536}, Typed{"-1", false, -1},
                           Typed{"0x1F", true, 30}, Typed{"1,5", true, 30}, Typed{"1.5", true, 30},
                           Typed{" 12 ", false, 12}, Typed{"", true, 30}, Typed{"+3", false, 3},
                           Typed{"nan", true, 30}, Typed{"inf", true, 30}, Typed{"-0", false, 0}})
        QTest::newRow(qPrintable(QStringLiteral("typed \"%1\"").arg(t.text)))
            << "actionDEC" << QString::fromLatin1(t.text) << t.refused << t.stored;
}

// The engineer types into a "Value" cell and presses Return: a text the table's coding cannot
// read keeps the old value, and a message names the text and says why; so does a cell emptied,
// which kept its value without a word.
void MessageDictionaryEditorsTest::aTypedValueThatIsNoNumberIsRefusedWithTheReason()
{
    QFETCH(QString, coding);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(int, stored);
    ZMMessageDictionaryEditorWidget editor(m_pPlain, nullptr);
    editor.resize(900, 500);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.Action(coding)->trigger();
    QTableView* table = editor.Table();
    const QModelIndex cell = editor.Model()->index(3, 0);
    const QPoint at = table->visualRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QLineEdit* line = nullptr;
    QTRY_VERIFY((line = table->viewport()->findChild<QLineEdit*>()) != nullptr);
    line->selectAll();
    // keyClicks() sends nothing for an empty text, so the selected content is deleted with
    // Backspace; without it, Return would confirm the old number and no refusal would come.
    if (typed.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, typed);
    std::shared_ptr<zm_ide_test::BoxSeen> box;
    // Armed before Return is pressed, since the message box opens while the key is being handled.
    // For accepted texts no answer is prepared and box stays null, so it may be read only when
    // refused is set.
    if (refused)
        box = zm_ide_test::answerNextBox(QMessageBox::Ok);
    QTest::keyClick(line, Qt::Key_Return);
    if (refused) {
        QTRY_VERIFY(box->shown);
        // The message quotes the text that was typed; an emptied cell has nothing to quote, so
        // there the word "empty" is expected.
        QVERIFY2(box->text.contains(typed.isEmpty() ? QStringLiteral("empty")
                                                    : QStringLiteral("\"%1\"").arg(typed)),
                 qPrintable(box->text));
        QVERIFY2(box->text.contains(QLatin1String("so the value stays ")), qPrintable(box->text));
        QCOMPARE(box->icon, QMessageBox::Critical);
    }
    // The cell's editor closes after a refusal too, so the engineer is back in the table with the
    // old value and not held in the field.
    QTRY_VERIFY(!table->viewport()->findChild<QLineEdit*>());
    QCOMPARE(m_pPlain->GetSettings()->GetMessagesList()[3].value, stored);
}

void MessageDictionaryEditorsTest::everyDictionaryKindOpensItsEditor()
{
    zm_ide::RegisterMessageDictionaryEditors();
    QWidget tabs;
    // This element lives on the stack and is not added to the folder, which would otherwise come
    // to hold an object it must not delete. It is declared after tabs, so it goes first at the end
    // of the function.
    ZMCoreMessageSystemDictionaryElement system(m_pFolderElement.get(),
                                                T::Message_System_Dictionary, 10,
                                                QStringLiteral("System"), -1, QString());
    auto* bits =
        new ZMCoreMessageDictionaryBitElement(m_pFolderElement.get(), T::Message_Dictionary_Bit16,
                                              11, QStringLiteral("Bits"), 16, true, -1, QString());
    m_pFolderElement->Add(bits);
    auto* systemEditor =
        qobject_cast<ZMMessageSystemDictionaryEditorWidget*>(system.GetEditor(&tabs, nullptr));
    auto* plainEditor =
        qobject_cast<ZMMessageDictionaryEditorWidget*>(m_pPlain->GetEditor(&tabs, nullptr));
    auto* bitEditor =
        qobject_cast<ZMMessageDictionaryBitEditorWidget*>(bits->GetEditor(&tabs, nullptr));
    // Each cast gives null when the element opened another kind of editor, so this one check
    // covers both that an editor was created and that it is the right one.
    QVERIFY(systemEditor && plainEditor && bitEditor);
    // 16 bits make 32 rows here, two for each bit.
    QCOMPARE(bitEditor->Model()->rowCount(), 32);
    // The editors are taken down through DestroyEditor() while the parent widget and all three
    // elements still exist.
    for (ZMAbstractEditor* editor :
         std::initializer_list<ZMAbstractEditor*>{systemEditor, plainEditor, bitEditor})
        editor->DestroyEditor();
    ZMCoreIDEServices::releaseInstance();
}

void MessageDictionaryEditorsTest::systemDictionaryShowsEveryMessage()
{
    // Three messages with different gaps: the first is complete; the second sits inside a group,
    // names an unknown category and has a playback that is no number; the third repeats the value
    // 1 and leaves out category and playback. Each must get its own row, so neither the nesting
    // nor the repeated value may drop one.
    m_pFolder->writeSystemMessages(
        "<?xml version=\"1.0\"?><root><message value=\"0\" text=\"Opened\" category=\"alarm\" "
        "sound=\"None\" playback=\"2\"/><group><message value=\"1\" category=\"gone\" "
        "playback=\"x\"/></group><message value=\"1\" text=\"Again\" sound=\"bell.wav\"/></root>");
    ZMCoreMessageSystemDictionaryElement element(nullptr, T::Message_System_Dictionary, 8,
                                                 QStringLiteral("System"), -1, QString());
    ZMMessageSystemDictionaryEditorWidget editor(&element, nullptr);
    QVERIFY(editor.ReadMessages());
    QTableWidget* table = editor.Table();
    QCOMPARE(table->rowCount(), 3);
    const auto cell = [table](int row, int column) { return table->item(row, column)->text(); };
    QCOMPARE(cell(0, 1), QString("Alarm"));
    QCOMPARE(cell(0, 2), QString("Opened"));
    QCOMPARE(cell(0, 3), QString("none"));
    // The file's playback "2" is shown as "Continuously". That differs from an ordinary
    // dictionary's settings, where the same entry is stored as 1, so the two numberings must not
    // be mixed.
    QCOMPARE(cell(0, 4), QString("Continuously"));
    QCOMPARE(cell(1, 1), QString("Not found"));
    // An unreadable playback, the "x" here, and a missing one, as in the last row, both fall back
    // to "Once", while the unknown category is shown as "Not found" instead of hiding the row.
    QCOMPARE(cell(1, 4), QString("Once"));
    QCOMPARE(cell(2, 0), QString("1"));
    QCOMPARE(cell(2, 3), QString("bell.wav"));
    QCOMPARE(cell(2, 4), QString("Once"));
}

void MessageDictionaryEditorsTest::damagedSystemDictionaryIsReported()
{
    // The text breaks off inside the third message. The two complete ones before it are still
    // shown, but ReadMessages() returns false and the damage is reported once, with the file's
    // name.
    m_pFolder->writeSystemMessages(
        "<root><message value=\"0\" text=\"Opened\"/><message value=\"1\" text=\"Started\"/>"
        "<message value=\"2\" text=");
    QStringList reported;
    ZMCoreProgramFiles::SetErrorReporter([&reported](const QString& text) { reported << text; });
    ZMCoreMessageSystemDictionaryElement element(nullptr, T::Message_System_Dictionary, 8,
                                                 QStringLiteral("System"), -1, QString());
    ZMMessageSystemDictionaryEditorWidget editor(&element, nullptr);
    QVERIFY(!editor.ReadMessages());
    QCOMPARE(editor.Table()->rowCount(), 2);
    QCOMPARE(reported.size(), 1);
    QVERIFY(reported.first().contains("system.zmdic"));

    QFile::remove(QDir(m_pFolder->path()).filePath("system.zmdic"));
    // Cleared so that the count below covers only the missing file. This time nothing can be read,
    // so the two rows of the earlier attempt must disappear as well and not stay as if they were
    // current.
    reported.clear();
    QVERIFY(!editor.ReadMessages());
    QCOMPARE(editor.Table()->rowCount(), 0);
    QCOMPARE(reported.size(), 1);
    // The reporter holds a reference to the local list, so it has to be removed before the
    // function ends; a later report would otherwise write to a list that no longer exists.
    ZMCoreProgramFiles::SetErrorReporter(nullptr);
}

// Creates the application object that widgets and the clipboard need, then runs the slots. The
// class with Q_OBJECT is defined in this source file, so the moc output has to be included after
// it; without that include its meta-object code would be missing at link time.
QTEST_MAIN(MessageDictionaryEditorsTest)
#include "tst_zm_message_dictionary_editors.moc"
