/*
 * Checks the message dictionary table models and their delegates through Qt Test: edits go in
 * through setData(), the bulk edit calls, the right-click path or an editor, and the result is
 * read from the row list the test owns. The models work on that list directly, so a test needs no
 * getter to see a write. Most tests also ask isUndo() or step through onDoUndo() and onDoRedu(),
 * because a write and its undo step are expected to come together. Columns are addressed by
 * number: 0 value, 1 category, 2 message, 3 sound, 4 playback, 5 disabled.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_bit_model.h"
#include "zm_ide/editors/messages/zm_message_dictionary_border_crossing_model.h"
#include "zm_ide/editors/messages/zm_message_dictionary_model.h"

#include "tests/zm_ide/editors/messages/zm_message_dictionary_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include "zm_ide/property_editors/zm_select_file_editor_control.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace zm_dictionary_test;

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot whose name ends in _data is not a test itself but fills the table for the slot of the same
// name without that ending, so the two names must change together.
class MessageDictionaryModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by name before each test function, and for a data-driven one before each
    // row, so every run starts with a new folder object.
    void init() { m_pFolder = std::make_unique<TemplatesFolder>(); }
    // Runs after a failed test too, so the folder is gone before the next init() makes another.
    void cleanup() { m_pFolder.reset(); }

    void valueColumnFollowsTheCoding_data();
    void valueColumnFollowsTheCoding();
    void numberColumnsRefuseTextsThatAreNoNumbers();
    void anEqualValueChangesNothingAndRecordsNothing();
    void disabledFlagTakesOnlyLowerCaseTrue();
    void unknownCategoryShowsAsNormalAndKeepsItsId();
    void fixedRowTablesDifferInTheirFirstColumn();
    void bulkEditStoresSilently();
    void cellEditsUndoAndRedo();
    void addedRowUndoRemovesTheLastRow();
    void nameTemplates_data();
    void nameTemplates();
    void editNamesIsOneUndoStep();
    void columnChoiceWritesOnlyDifferingRows();
    void categoryChoiceTakesTheLastIdOfThatText();
    void progressionFollowsTheSelectionOrder();
    void offsetZeroWritesNothing();
    void rightClickOpensTheColumnsDialog();
    void delegateWritesTheChosenEntry();
    void aModeNoEntryStandsForIsKeptWhenNoneIsChosen();
    void choosingNoSoundStoresTheWordTheStationSkips_data();
    void choosingNoSoundStoresTheWordTheStationSkips();
    void delegateOffersNoEditorForFixedFirstColumns();

private:
    // One instance of the class serves the whole run, so a pointer is used to limit the folder's
    // life to a single test.
    std::unique_ptr<TemplatesFolder> m_pFolder;
};

// The coding is kept as a plain int and cast to CZMDataCoding in the test. The row names tell
// which number goes with which coding: 0 decimal, 1 hex, 2 binary.
void MessageDictionaryModelTest::valueColumnFollowsTheCoding_data()
{
    QTest::addColumn<int>("coding");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // A shown hex value is padded to eight digits, 31 being 1F, while typed text needs no padding:
    // FF is stored as 255.
    QTest::newRow("hex") << 1 << 31 << "0000001F"
                         << "FF" << 255;
    // Binary is shown in 32 digits, here 29 zeros and 101 for 5. The typed 110 is 4 + 2 = 6.
    QTest::newRow("binary") << 2 << 5 << QString(29, '0') + "101"
                            << "110" << 6;
    // Decimal carries a minus sign, unlike hex, where -5 is typed as FFFFFFFB: 4294967291 -
    // 4294967296 = -5.
    QTest::newRow("decimal negative") << 0 << -5 << "-5"
                                      << "-31" << -31;
    // The shown two's complement of a negative value reads back as that value.
    QTest::newRow("hex two's complement") << 1 << 7 << "00000007"
                                          << "FFFFFFFB" << -5;
}

void MessageDictionaryModelTest::valueColumnFollowsTheCoding()
{
    QFETCH(int, coding);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    // The model refers to this list instead of copying it, which is why the checks below can read
    // rows. Declare the list before the model so that it is destroyed after it.
    QList<ZMDictionaryMessageItem> rows{Row(value, "m")};
    ZMMessageDictionaryModel model(rows, nullptr);
    model.setDataCoding(static_cast<CZMDataCoding>(coding));
    const QModelIndex cell = model.index(0, 0);
    QCOMPARE(model.data(cell, Qt::DisplayRole).toString(), shown);
    // True means that the cell took a new value. Each table row types a value other than the
    // stored one, otherwise this check would fail.
    QVERIFY(model.setData(cell, typed, Qt::EditRole));
    QCOMPARE(rows[0].value, stored);
    // The step keeps the decimal value, whatever the coding.
    model.onDoUndo();
    QCOMPARE(rows[0].value, value);
    model.onDoRedu();
    QCOMPARE(rows[0].value, stored);
}

// A refused text must leave three things as they were: the return value is false, the field keeps
// its number and no undo step appears. What counts as a number depends on the coding set at the
// time of the edit.
void MessageDictionaryModelTest::numberColumnsRefuseTextsThatAreNoNumbers()
{
    QList<ZMDictionaryMessageItem> rows{Row(31, "m")};
    rows[0].playback = 1;
    ZMMessageDictionaryModel model(rows, nullptr);
    model.setDataCoding(zmdcHex);
    // G is no hex digit, so the whole text is refused; the valid 1 after it is not picked out.
    QVERIFY(!model.setData(model.index(0, 0), "G1", Qt::EditRole));
    // Playback is stored as a number as well, so it refuses letters whatever the coding of the
    // value column.
    QVERIFY(!model.setData(model.index(0, 4), "x", Qt::EditRole));
    model.setDataCoding(zmdcDec);
    QVERIFY(!model.setData(model.index(0, 0), "", Qt::EditRole));
    QCOMPARE(rows[0].value, 31);
    QCOMPARE(rows[0].playback, 1);
    QVERIFY(!model.isUndo());
}

// Equality is judged on the parsed value: the text "3" meets a stored 3 and counts as no change.
// False from setData() therefore covers both a refused text and an equal one.
void MessageDictionaryModelTest::anEqualValueChangesNothingAndRecordsNothing()
{
    QList<ZMDictionaryMessageItem> rows{Row(3, "same")};
    ZMMessageDictionaryModel model(rows, nullptr);
    // Both spies must exist before the edits, since a spy counts only signals sent after it was
    // made. One watches the model, the other the change container shared through instance().
    QSignalSpy own(&model, &ZMMessageDictionaryModel::dataChanged);
    QSignalSpy changed(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged);
    QVERIFY(!model.setData(model.index(0, 2), "same", Qt::EditRole));
    QVERIFY(!model.setData(model.index(0, 0), "3", Qt::EditRole));
    QCOMPARE(own.count(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!model.isUndo());
    // EditRole yields an invalid variant even for a filled cell, so code that fills an editor
    // cannot take its text from that role.
    QVERIFY(!model.data(model.index(0, 2), Qt::EditRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
}

void MessageDictionaryModelTest::disabledFlagTakesOnlyLowerCaseTrue()
{
    QList<ZMDictionaryMessageItem> rows{Row(0, "m")};
    // Starting from true makes the first edit visible: "True" is accepted as an edit but clears
    // the flag, because only the exact text "true" sets it.
    rows[0].tempDisable = true;
    ZMMessageDictionaryModel model(rows, nullptr);
    QVERIFY(model.setData(model.index(0, 5), "True", Qt::EditRole));
    QVERIFY(!rows[0].tempDisable);
    QVERIFY(model.setData(model.index(0, 5), "true", Qt::EditRole));
    QVERIFY(rows[0].tempDisable);
}

// The id "gone" belongs to no category, and the cell falls back to the text "Normal" without
// touching the id. Writing "normal" still counts as a change, since setData() compares the stored
// ids and not the shown texts.
void MessageDictionaryModelTest::unknownCategoryShowsAsNormalAndKeepsItsId()
{
    QList<ZMDictionaryMessageItem> rows{Row(0, "m", "gone")};
    ZMMessageDictionaryModel model(rows, nullptr);
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString("Normal"));
    QVERIFY(model.setData(model.index(0, 1), "normal", Qt::EditRole));
    QCOMPARE(rows[0].category, QString("normal"));
}

void MessageDictionaryModelTest::fixedRowTablesDifferInTheirFirstColumn()
{
    QList<ZMDictionaryMessageItem> bits{Row(0, "on"), Row(0, "off")};
    // Two numbers share one bit: 7 / 2 and 6 / 2 both give 3, and the odd number is the "On" row,
    // the even one the "Off" row.
    bits[0].number = 7;
    bits[1].number = 6;
    ZMMessageDictionaryBitModel bit(bits, nullptr);
    QCOMPARE(bit.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Bit"));
    QCOMPARE(bit.data(bit.index(0, 0), Qt::DisplayRole).toString(), QString("Bit_3_On"));
    QCOMPARE(bit.data(bit.index(1, 0), Qt::DisplayRole).toString(), QString("Bit_3_Off"));
    // The first column is closed twice, by the missing editable flag and by setData() itself, so a
    // caller that bypasses the view is refused as well.
    QVERIFY(!(bit.flags(bit.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(bit.flags(bit.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!bit.setData(bit.index(0, 0), "1", Qt::EditRole));

    QList<ZMDictionaryMessageItem> borders{Row(255, "b")};
    ZMMessageDictionaryBorderCrossingModel crossing(borders, nullptr);
    crossing.setDataCoding(zmdcHex);
    const QVariant shown = crossing.data(crossing.index(0, 0), Qt::DisplayRole);
    // Hex is set, yet the cell holds the plain integer 255 and not a padded hex text. The type is
    // checked too, because toInt() alone would also accept the text "255".
    QCOMPARE(shown.type(), QVariant::Int);
    QCOMPARE(shown.toInt(), 255);
    QVERIFY(!crossing.setData(crossing.index(0, 0), "1", Qt::EditRole));
    // Both fixed-row tables give the same save name, so whatever is stored under that name is
    // shared between them.
    QCOMPARE(crossing.GetSaveName(), bit.GetSaveName());
}

// Between StopUpdate() and Update(), setData() returns false although the text is stored, and no
// undo step is recorded. A caller in this mode must not read false as a refusal.
void MessageDictionaryModelTest::bulkEditStoresSilently()
{
    QList<ZMDictionaryMessageItem> rows{Row(0, "old")};
    ZMMessageDictionaryModel model(rows, nullptr);
    model.StopUpdate();
    QVERIFY(!model.setData(model.index(0, 2), "new", Qt::EditRole));
    model.Update();
    QCOMPARE(rows[0].message, QString("new"));
    QVERIFY(!model.isUndo());
}

// Steps are undone last in, first out: playback, edited second, goes back first, then the message
// returns to "M1". Only one of the two steps is redone, so that one is left over for the new edit
// to drop.
void MessageDictionaryModelTest::cellEditsUndoAndRedo()
{
    QList<ZMDictionaryMessageItem> rows = Rows(2);
    ZMMessageDictionaryModel model(rows, nullptr);
    QVERIFY(model.setData(model.index(1, 2), "changed", Qt::EditRole));
    QVERIFY(model.setData(model.index(0, 4), "1", Qt::EditRole));
    model.onDoUndo();
    QCOMPARE(rows[0].playback, 0);
    model.onDoUndo();
    QCOMPARE(rows[1].message, QString("M1"));
    QVERIFY(!model.isUndo());
    model.onDoRedu();
    QCOMPARE(rows[1].message, QString("changed"));
    // A new edit drops what could have been redone.
    QVERIFY(model.setData(model.index(0, 2), "x", Qt::EditRole));
    QVERIFY(!model.isRedo());
}

void MessageDictionaryModelTest::addedRowUndoRemovesTheLastRow()
{
    ZMMessageDictionarySettings settings;
    settings.SetMessagesList(Rows(1));
    // This is a list of its own, apart from the one in settings. The row added by AddNewRow() is
    // handed on with updateDataList(), which must come after it.
    QList<ZMDictionaryMessageItem> rows = settings.GetMessagesList();
    ZMMessageDictionaryModel model(rows, nullptr);
    settings.AddNewRow(&model);
    model.updateDataList(settings.GetMessagesList());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].category, QString("normal"));
    // Made after the row was added, so it counts just the undo and the redo, one signal for each.
    QSignalSpy up(&model, &ZMMessageDictionaryModel::UndoRedoUp);
    model.onDoUndo();
    QCOMPARE(rows.size(), 1);
    model.onDoRedu();
    QCOMPARE(rows.size(), 2);
    // Redo has to bring back the default contents of the row and not merely a row, so a field is
    // compared besides the size.
    QCOMPARE(rows[1].sound, ZMMessageDictionarySettings::DefaultRow().sound);
    QCOMPARE(up.count(), 2);
}

// A template is text with an integer conversion followed by a group (start,step). The group is cut
// out of the result, and the nth selected cell gets start + n * step, counting n from 0. Each ?
// keeps the character at its own position in the old text.
void MessageDictionaryModelTest::nameTemplates_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("expected");
    const QStringList three{"a", "b", "c"};
    QTest::newRow("numbered") << "%.3d(0,1)" << three << QStringList{"000", "001", "002"};
    // Five marks keep "Pump1" and "Valve"; the rest of the old text is lost.
    QTest::newRow("keep marks") << "?????_%.1d(0,1)" << QStringList{"Pump1 fault", "Valve open"}
                                << QStringList{"Pump1_0", "Valve_1"};
    // Only the brackets and their contents are removed, so the blank before them stays at the end
    // of the name.
    QTest::newRow("blank before group")
        << "Alarm %d (1,1)" << QStringList{"a", "b"} << QStringList{"Alarm 1 ", "Alarm 2 "};
    // A blank after the comma is accepted: 10, 10 + 5 = 15, 15 + 5 = 20.
    QTest::newRow("blank inside group")
        << "Pump %02d (10, 5)" << three << QStringList{"Pump 10 ", "Pump 15 ", "Pump 20 "};
    // Without a group there is nothing to count with, so the conversion stays in the name as plain
    // text.
    QTest::newRow("no group") << "Valve %d" << QStringList{"a"} << QStringList{"Valve %d"};
    QTest::newRow("two percent") << "50%% (1,1)" << QStringList{"a"} << QStringList{"50%% (1,1)"};
    // "X" has no second character, so the second ? stays as typed, while "P22 ok" gives only its
    // first two characters.
    QTest::newRow("keep beyond end") << "?? fault" << QStringList{"P1 ok", "P22 ok", "X"}
                                     << QStringList{"P1 fault", "P2 fault", "X? fault"};
    // A conversion that would read something other than one int is never applied.
    QTest::newRow("string conversion") << "%s(1,1)" << QStringList{"a"} << QStringList{"%s(1,1)"};
    QTest::newRow("wide conversion") << "%ld(1,1)" << QStringList{"a"} << QStringList{"%ld(1,1)"};
    QTest::newRow("percent inside group") << "Tag(%1,2)" << QStringList{"a"} << QStringList{"Tag"};
}

void MessageDictionaryModelTest::nameTemplates()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, current);
    QFETCH(QStringList, expected);
    QList<ZMDictionaryMessageItem> rows;
    for (const QString& text : current)
        rows.append(Row(0, text));
    ZMMessageDictionaryModel model(rows, nullptr);
    QList<QModelIndex> cells;
    // The order of this list decides the numbering, so the cells are added in row order to match
    // the expected texts.
    for (int r = 0; r < rows.size(); ++r)
        cells.append(model.index(r, 2));
    model.EditNames(pattern, cells, &model);
    QCOMPARE(Messages(rows), expected);
}

// Five cells are written by one call, and a single undo must restore them all. For the last check,
// "M?" turns "M3" into "M3" again, so every row stays equal and the call returns false.
void MessageDictionaryModelTest::editNamesIsOneUndoStep()
{
    QList<ZMDictionaryMessageItem> rows = Rows(5);
    ZMMessageDictionaryModel model(rows, nullptr);
    QList<QModelIndex> cells;
    for (int r = 0; r < 5; ++r)
        cells.append(model.index(r, 2));
    QVERIFY(model.EditNames("N%d(1,1)", cells, &model));
    QCOMPARE(Messages(rows), (QStringList{"N1", "N2", "N3", "N4", "N5"}));
    model.onDoUndo();
    QCOMPARE(Messages(rows), (QStringList{"M0", "M1", "M2", "M3", "M4"}));
    QVERIFY(!model.isUndo());
    // A template that changes nothing records nothing.
    QVERIFY(!model.EditNames("M?", cells, &model));
    QVERIFY(!model.isUndo());
}

// Rows 0 and 2 already hold the chosen value, and only row 1 is written. Undo must then clear row
// 1 alone; a step that reset the whole selection would also clear the flags of the other two.
void MessageDictionaryModelTest::columnChoiceWritesOnlyDifferingRows()
{
    QList<ZMDictionaryMessageItem> rows = Rows(3);
    rows[0].tempDisable = true;
    rows[2].tempDisable = true;
    rows[0].playback = 1;
    rows[2].playback = 1;
    ZMMessageDictionaryModel model(rows, nullptr);
    const QList<QModelIndex> flags{model.index(0, 5), model.index(1, 5), model.index(2, 5)};
    QVERIFY(model.EditRegisterType(flags, QVariant(0), "true", &model));
    QVERIFY(rows[1].tempDisable);
    QVERIFY(!model.EditRegisterType(flags, QVariant(0), "true", &model));
    model.onDoUndo();
    QCOMPARE(rows[0].tempDisable, true);
    QCOMPARE(rows[1].tempDisable, false);
    QCOMPARE(rows[2].tempDisable, true);

    const QList<QModelIndex> playback{model.index(0, 4), model.index(1, 4), model.index(2, 4)};
    QVERIFY(model.EditRegisterType(playback, QVariant(1), "Continuously", &model));
    QCOMPARE(rows[1].playback, 1);
}

// When several categories share the text "Alarm", the last id with it is stored, here "alarm2". A
// text without a category writes nothing and returns false.
void MessageDictionaryModelTest::categoryChoiceTakesTheLastIdOfThatText()
{
    QList<ZMDictionaryMessageItem> rows{Row(0, "a"), Row(1, "b", "gone")};
    ZMMessageDictionaryModel model(rows, nullptr);
    const QList<QModelIndex> cells{model.index(0, 1), model.index(1, 1)};
    QVERIFY(model.EditRegisterType(cells, QVariant(1), "Alarm", &model));
    QCOMPARE(rows[0].category, QString("alarm2"));
    QCOMPARE(rows[1].category, QString("alarm2"));
    QVERIFY(!model.EditRegisterType(cells, QVariant(0), "No such category", &model));
    // A row showing "Normal" through an unknown id keeps that id.
    QList<ZMDictionaryMessageItem> unknown{Row(0, "a", "gone")};
    ZMMessageDictionaryModel other(unknown, nullptr);
    // This differs from setData(), which replaces an unknown id when given "normal": the column
    // choice leaves a row alone if it already shows the chosen text.
    QVERIFY(!other.EditRegisterType({other.index(0, 1)}, QVariant(0), "Normal", &other));
    QCOMPARE(unknown[0].category, QString("gone"));
}

// Values are dealt out in the order of the index list, not by row: row 4 gets 10, row 2 gets 15,
// row 7 gets 20. The hex coding must not matter, as the numbers arrive as integers and 10 stays
// ten.
void MessageDictionaryModelTest::progressionFollowsTheSelectionOrder()
{
    QList<ZMDictionaryMessageItem> rows = Rows(8);
    ZMMessageDictionaryModel model(rows, nullptr);
    model.setDataCoding(zmdcHex);
    ZMMessageDictionaryBaseModel::IntegerResult progression;
    progression.FirstValue = 10;
    progression.Increment = 5;
    const QList<QModelIndex> cells{model.index(4, 0), model.index(2, 0), model.index(7, 0)};
    QVERIFY(model.EditInitialValue(cells, progression, &model));
    QCOMPARE(rows[4].value, 10);
    QCOMPARE(rows[2].value, 15);
    QCOMPARE(rows[7].value, 20);
    model.onDoUndo();
    QCOMPARE(rows[4].value, 40);
    QCOMPARE(rows[2].value, 20);
    model.onDoRedu();
    QCOMPARE(rows[7].value, 20);
}

void MessageDictionaryModelTest::offsetZeroWritesNothing()
{
    QList<ZMDictionaryMessageItem> rows = Rows(3);
    ZMMessageDictionaryModel model(rows, nullptr);
    ZMMessageDictionaryBaseModel::IntegerResult offset;
    // The value mode has to be switched off by hand, since the progression test uses it without
    // setting it.
    offset.UseValue = false;
    offset.UseOffset = true;
    const QList<QModelIndex> cells{model.index(1, 0), model.index(2, 0)};
    QVERIFY(!model.EditInitialValue(cells, offset, &model));
    QVERIFY(!model.isUndo());
    // The offset is added to each row's own value: 10 - 3 = 7 and 20 - 3 = 17.
    offset.Offset = -3;
    QVERIFY(model.EditInitialValue(cells, offset, &model));
    QCOMPARE(rows[1].value, 7);
    QCOMPARE(rows[2].value, 17);
}

namespace {
// Still -2 after a right click means that no dialog was opened. The value -1 would not do, because
// it stands for "no entry" in this file.
int s_iStart = -2;
// Takes the place of the value choice dialog, notes the entry it was to open on, and answers as if
// the first entry, "Yes", had been confirmed.
bool RecordStart(QWidget*, int start, QList<QPair<QString, bool>>&, int* position, QString* text)
{
    s_iStart = start;
    *position = 0;
    *text = QStringLiteral("Yes");
    return true;
}
} // namespace

void MessageDictionaryModelTest::rightClickOpensTheColumnsDialog()
{
    auto& dialogs = zm_message_dictionary::Dialogs();
    // Dialogs() returns a reference to one shared set of functions, so a copy is kept and put back
    // for the tests that follow.
    const auto saved = dialogs;
    dialogs.valueChoice = &RecordStart;
    QList<ZMDictionaryMessageItem> rows = Rows(2);
    rows[0].tempDisable = true;
    ZMMessageDictionaryModel model(rows, nullptr);
    model.onTableRightClick(nullptr, {model.index(0, 5), model.index(1, 5)}, {});
    // The start comes from the first selected row, whose flag is true, hence 1. The confirmed
    // "Yes" then reaches the second row, which was false.
    QCOMPARE(s_iStart, 1);
    QVERIFY(rows[1].tempDisable);
    // A selection over two columns opens nothing.
    s_iStart = -2;
    model.onTableRightClick(nullptr, {model.index(0, 2), model.index(0, 1)}, {});
    QCOMPARE(s_iStart, -2);
    // The bit table starts the category column at the category's place in the fixed order.
    QList<ZMDictionaryMessageItem> bits{Row(0, "a", "alarm1")};
    bits[0].playback = 1;
    ZMMessageDictionaryBitModel bit(bits, nullptr);
    bit.onTableRightClick(nullptr, {bit.index(0, 1)}, {});
    QCOMPARE(s_iStart, 3);
    bit.onTableRightClick(nullptr, {bit.index(0, 4)}, {});
    // Playback 1 opens the dialog at entry 0, so the start is a position in the list and not the
    // stored number.
    QCOMPARE(s_iStart, 0);
    // Its "Disabled" column starts as the message table's does, at the flag of the first row.
    bits[0].tempDisable = true;
    bit.onTableRightClick(nullptr, {bit.index(0, 5)}, {});
    QCOMPARE(s_iStart, 1);
    dialogs = saved;
}

// Calls the delegate directly in the order a view would: createEditor(), setEditorData(),
// setModelData(). No window or event loop is needed for that.
void MessageDictionaryModelTest::delegateWritesTheChosenEntry()
{
    QList<ZMDictionaryMessageItem> rows{Row(12, "m")};
    rows[0].tempDisable = true;
    rows[0].playback = 3;
    ZMMessageDictionaryModel model(rows, nullptr);
    ZMMessageDictionaryDelegate delegate(nullptr);
    QWidget parent;
    QCOMPARE(delegate.PaintedText(model.index(0, 5)), QString("Yes"));
    QCOMPARE(delegate.PaintedText(model.index(0, 4)), QString("Continuously"));

    // The editor is also a child of parent. Being declared later, the pointer deletes it first,
    // and Qt then takes it off the parent's child list, so it is not deleted twice.
    std::unique_ptr<QWidget> flag(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 5)));
    auto* box = qobject_cast<ZMComboBox*>(flag.get());
    QVERIFY(box);
    delegate.setEditorData(box, model.index(0, 5));
    QCOMPARE(box->currentText(), QString("Yes"));
    // The second entry is the opposite of "Yes" and must clear the flag.
    box->setCurrentIndex(1);
    delegate.setModelData(box, &model, model.index(0, 5));
    QVERIFY(!rows[0].tempDisable);

    std::unique_ptr<QWidget> value(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    auto* line = qobject_cast<ZMLineEdit*>(value.get());
    QVERIFY(line);
    // An emptied value keeps the value and says so; an emptied message is written.
    line->clear();
    // The answer has to be arranged beforehand, because the box appears while setModelData() is
    // still running.
    auto told = zm_ide_test::answerNextBox(QMessageBox::Ok);
    delegate.setModelData(line, &model, model.index(0, 0));
    QCOMPARE(rows[0].value, 12);
    QVERIFY(told->shown);
    QCOMPARE(told->text, QString("An empty value is no number, so the value stays 12."));
    std::unique_ptr<QWidget> message(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 2)));
    auto* text = qobject_cast<ZMLineEdit*>(message.get());
    QVERIFY(text);
    text->clear();
    delegate.setModelData(text, &model, model.index(0, 2));
    QCOMPARE(rows[0].message, QString());
}

namespace {
// The value choice dialog confirmed while no entry is current, as it opens on a value that
// none of its entries stands for.
bool ConfirmNoEntry(QWidget*, int, QList<QPair<QString, bool>>&, int* position, QString* text)
{
    *position = -1;
    text->clear();
    return true;
}
} // namespace

// Playback 2 matches no entry of the list. Opening and leaving the editor, or confirming the
// dialog without a choice, must not turn it into one that does. This needs a real view, since the
// view decides when an editor is committed and closed.
void MessageDictionaryModelTest::aModeNoEntryStandsForIsKeptWhenNoneIsChosen()
{
    QList<ZMDictionaryMessageItem> rows = Rows(2);
    rows[0].playback = 2;
    rows[1].tempDisable = true;
    ZMMessageDictionaryModel model(rows, nullptr);
    QWidget window;
    // The layout, the view and the line edit belong to the window and go with it. The model is
    // declared before the window and so outlives the view that uses it.
    auto* layout = new QVBoxLayout(&window);
    auto* view = new QTableView(&window);
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(view);
    layout->addWidget(elsewhere);
    view->setModel(&model);
    view->setItemDelegate(new ZMMessageDictionaryDelegate(view));
    window.resize(800, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The playback editor is opened and left again without a choice.
    const QModelIndex playback = model.index(0, 4);
    view->setCurrentIndex(playback);
    view->edit(playback);
    QTRY_VERIFY(qobject_cast<ZMComboBox*>(QApplication::focusWidget()));
    // Index -1 shows the editor opened with no entry current instead of falling back to the first
    // one.
    QCOMPARE(qobject_cast<ZMComboBox*>(QApplication::focusWidget())->currentIndex(), -1);
    // Moving the focus to another widget makes the view commit and close the editor.
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    elsewhere->setFocus();
    // The view deletes its editor later, from the event loop, so the check waits until it is gone;
    // by then a commit would have reached the row.
    QTRY_VERIFY(view->viewport()->findChildren<ZMComboBox*>().isEmpty());
    QCOMPARE(rows[0].playback, 2);
    QVERIFY(!model.isUndo());
    // The right-click dialog confirmed with no entry chosen changes no cell of the column.
    auto& dialogs = zm_message_dictionary::Dialogs();
    const auto saved = dialogs;
    dialogs.valueChoice = &ConfirmNoEntry;
    model.onTableRightClick(nullptr, {model.index(0, 4), model.index(1, 4)}, {});
    // Row 1 is disabled, so a missing choice taken as "no" would show up as a cleared flag.
    model.onTableRightClick(nullptr, {model.index(1, 5)}, {});
    dialogs = saved;
    QCOMPARE(rows[0].playback, 2);
    QCOMPARE(rows[1].playback, 0);
    QVERIFY(rows[1].tempDisable);
    QVERIFY(!model.isUndo());
}

// Crosses two stored words with two ways of leaving the list. Only a click on "none" over a
// missing file changes the row.
void MessageDictionaryModelTest::choosingNoSoundStoresTheWordTheStationSkips_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("clickNone"); // else Return leaves the list as it opened
    QTest::addColumn<QString>("kept");
    QTest::newRow("none, left") << "none" << false << "none";
    QTest::newRow("none, clicked") << "none" << true << "none";
    // A file the sounds folder lacks opens on "none" but stays the row's until one is chosen.
    QTest::newRow("missing file, left") << "gone.wav" << false << "gone.wav";
    QTest::newRow("missing file, none clicked") << "gone.wav" << true << "none";
}

void MessageDictionaryModelTest::choosingNoSoundStoresTheWordTheStationSkips()
{
    QFETCH(QString, stored);
    QFETCH(bool, clickNone);
    QList<ZMDictionaryMessageItem> rows = Rows(1);
    rows[0].sound = stored;
    ZMMessageDictionaryModel model(rows, nullptr);
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new ZMMessageDictionaryDelegate(&view));
    view.resize(800, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex sound = model.index(0, 3);
    view.setCurrentIndex(sound);
    view.edit(sound);
    // The list is expected to open by itself along with the editor, without a further click.
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* files = view.viewport()->findChild<ZMSelectFileEditorControl*>();
    QVERIFY(files);
    // Holds for "gone.wav" as well, so the text in the box does not tell what the row stores.
    QCOMPARE(files->GetComboBox()->currentText(), QString("none"));
    if (clickNone) {
        // The list ignores a release sooner than this after it opened (the opening click's).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QAbstractItemView* list = files->GetComboBox()->view();
        const QRect first = list->visualRect(list->model()->index(0, 0));
        // Half the width and the middle of the entry's height keep the click inside the first
        // entry, whatever the style's sizes.
        const QPoint inside(list->viewport()->width() / 2, first.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, inside);
    } else {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    }
    // The row is read only once the editor is gone, when its result has been written.
    QTRY_VERIFY(!view.viewport()->findChild<ZMSelectFileEditorControl*>());
    // The runtime plays no sound only for "none"; any other word is looked for as a file.
    QTEST(rows[0].sound, "kept");
    // An undo step is expected exactly when the word changed: clicking "none" on a row that
    // already stores it records nothing.
    QCOMPARE(model.isUndo(), rows[0].sound != stored);
}

// The bit table's delegate returns no editor for column 0, matching the model's missing editable
// flag, while playback still gets its combo box.
void MessageDictionaryModelTest::delegateOffersNoEditorForFixedFirstColumns()
{
    QList<ZMDictionaryMessageItem> rows{Row(0, "m")};
    ZMMessageDictionaryBitModel model(rows, nullptr);
    ZMMessageDictionaryBitDelegate delegate(nullptr);
    QWidget parent;
    QVERIFY(!delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    std::unique_ptr<QWidget> playback(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 4)));
    QVERIFY(qobject_cast<ZMComboBox*>(playback.get()));
}

// Creates the QApplication that the widgets above depend on before any test runs. The moc output
// is included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(MessageDictionaryModelTest)
#include "tst_zm_message_dictionary_model.moc"
