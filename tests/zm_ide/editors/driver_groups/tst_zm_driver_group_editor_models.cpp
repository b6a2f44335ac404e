// The driver group tables over real register, tag and generator elements: cells in each data
// coding, single-cell edits with their undo steps, the bulk edits (flags, names by template,
// values by progression and offset, choices), their one summary of refused cells, and undo that
// applies a step whole or not at all.

#include "tests/zm_ide/editors/driver_groups/zm_driver_group_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>

using namespace zm_group_test;

namespace {

// The cast is unchecked, so the row must hold a Modbus register; a sub-group there would be read
// as the wrong type. The reference reaches the element's own settings, so a value set through it
// goes past the model: no undo step is recorded, and a test can prepare a row and still expect
// isUndo() to be false.
ZMDriverModbusRegisterSettings& reg(ZMCoreGeneralGroupElement* g, int row)
{
    return static_cast<ZMCoreDriverModbusRegisterElement*>(g->Get(row))->GetSettings();
}

// The same direct access for the read/write group: each row asked for must hold a tag, since the
// cast is not checked.
ZMDriverRWTagSettings& tag(ZMCoreGeneralGroupElement* g, int row)
{
    return static_cast<ZMCoreDriverRWTagElement*>(g->Get(row))->GetSettings();
}

// The same direct access for the generator group: each row asked for must hold a generator, since
// the cast is not checked.
ZMGeneratorSettings& gen(ZMCoreGeneralGroupElement* g, int row)
{
    return static_cast<ZMCoreGeneratorElement*>(g->Get(row))->GetSettings();
}

// Child names in the group's own order, read from the elements and not from the model, so that a
// comparison covers both what was renamed and where each row stands.
QStringList names(ZMCoreGeneralGroupElement* g)
{
    QStringList out;
    for (const auto& child : g->GetChildren())
        out << child->GetName();
    return out;
}

// The indexes keep the order of rows, not the table's order. The bulk edits work through their
// cells in the order given, so {3, 2, 0} makes row 3 the first to be numbered.
QList<QModelIndex> cells(QAbstractItemModel* model, QList<int> rows, int column)
{
    QList<QModelIndex> out;
    for (int row : rows)
        out << model->index(row, column);
    return out;
}

} // namespace

// Each test builds its own Project, edits through the group's model and then reads the elements
// directly, so that what was stored is checked apart from what a cell displays.
// ZMCoreChangeContainer is one instance shared by all the tests, so a signal spy on it counts just
// from the point where it is created.
class DriverGroupModelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each row of a data-driven one, so
    // settings written by one case do not reach the next.
    void init() { m_Settings.clear(); }

    void anUnboundModelHasNoRowsNorColumns();
    void codedColumnsFollowTheDataCoding();
    void generatorPeriodAndFrequencyAreOneValue();
    void aFrequencyThatKeepsThePeriodChangesNothing_data();
    void aFrequencyThatKeepsThePeriodChangesNothing();
    void aCellEditRecordsOneStepThatUndoesAndRedoes();
    void anEqualValueRecordsNothing();
    void numbersAFieldCannotHoldAreRefused();
    void generatorCellsStoreAnyWholeNumberAsGiven();
    void renamingByTemplate_data();
    void renamingByTemplate();
    void aBulkRenameReportsClashesInOneSummary();
    void flagsAreInvertedOneByOneInOneStep();
    void progressionSkipsHiddenRowsAndOffsetReadsTheStoredNumber();
    void choicesWriteCodesAndDictionaries();
    void anUndoThatNoLongerFitsChangesNothing();
    void aMoveUndoneAfterItsViewWentMovesTheRowsBack();

private:
    zm_ide_test::SettingsStore m_Settings;
};

void DriverGroupModelsTest::anUnboundModelHasNoRowsNorColumns()
{
    Project p;
    // The model is taken before fill() has put any rows in the group, the state in which it must
    // answer with no rows, no columns and an invalid value.
    auto* fresh = static_cast<ZMDriverTableGroupModel*>(p.modbus->GetModel());
    QCOMPARE(fresh->rowCount(), 0);
    QCOMPARE(fresh->columnCount(), 0);
    QVERIFY(!fresh->data(fresh->index(0, 0)).isValid());
    p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
    p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 1);
    p.fill(p.generators, T::Generator1, QStringLiteral("G"), 1);
    QCOMPARE(Project::model(p.modbus)->columnCount(), 13);
    QCOMPARE(Project::model(p.rw)->columnCount(), 12);
    QCOMPARE(Project::model(p.generators)->columnCount(), 10);
    QCOMPARE(Project::model(p.rw)->headerData(11, Qt::Horizontal).toString(),
             QStringLiteral("Message Dictionary (Border Crossings)"));
    // Thirteen columns are numbered 0 to 12, so section 13 is the first one past the end and must
    // give an invalid header.
    QVERIFY(!Project::model(p.modbus)->headerData(13, Qt::Horizontal).isValid());
    // The model offers nothing under EditRole even for a cell that exists; code that needs a
    // cell's value has to ask for the display role.
    QVERIFY(!Project::model(p.modbus)
                 ->data(Project::model(p.modbus)->index(0, 0), Qt::EditRole)
                 .isValid());
    QCOMPARE(Project::model(p.modbus)->GetSaveName(), QStringLiteral("ModbusGroupModel_1"));
}

void DriverGroupModelsTest::codedColumnsFollowTheDataCoding()
{
    Project p;
    p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
    p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 1);
    p.fill(p.generators, T::Generator1, QStringLiteral("G"), 1);
    reg(p.modbus, 0).setRegisterAddress(40001);
    tag(p.rw, 0).setW2(-1);
    // 10.7 tells cutting from rounding: the coded cell shows the whole part, 10 or hexadecimal A,
    // where rounding would show 11.
    gen(p.generators, 0).setAmplitude(10.7);
    struct Case
    {
        CZMDataCoding coding;
        QString address;
        QString word;
        QString amplitude;
    };
    // Hexadecimal is padded to 8 digits and binary to 32, the width of a 32-bit number: 40001 is
    // 9C41 with four zeros before it. A negative word is shown by its bit pattern, so -1 becomes
    // eight F digits or 32 ones, while decimal keeps the sign.
    const Case cases[] = {
        {zmdcDec, "40001", "-1", "10"},
        {zmdcHex, "00009C41", "FFFFFFFF", "0000000A"},
        {zmdcBin, "00000000000000001001110001000001", QString(32, '1'),
         "00000000000000000000000000001010"},
    };
    for (const Case& c : cases) {
        // The coding belongs to each model, so it has to be set on all three.
        for (auto* g : {p.modbus, p.rw, p.generators})
            Project::model(g)->setDataCoding(c.coding);
        QCOMPARE(Project::model(p.modbus)->index(0, 2).data().toString(), c.address);
        QCOMPARE(Project::model(p.rw)->index(0, 3).data().toString(), c.word);
        QCOMPARE(Project::model(p.generators)->index(0, 1).data().toString(), c.amplitude);
    }
}

void DriverGroupModelsTest::generatorPeriodAndFrequencyAreOneValue()
{
    Project p;
    p.fill(p.generators, T::Generator1, QStringLiteral("G"), 1);
    ZMDriverTableGroupModel* m = Project::model(p.generators);
    gen(p.generators, 0).SetPeriodMS(300);
    // Column 3 is computed from the period in column 2: 1000 / 300 ms, rounded to four decimals,
    // is 3.3333 Hz. Writing 3 Hz goes the other way, 1000 / 3 = 333.33, and is kept as 333 ms.
    QCOMPARE(m->index(0, 3).data().toFloat(), 3.3333f);
    QVERIFY(m->setData(m->index(0, 3), QStringLiteral("3")));
    QCOMPARE(m->index(0, 2).data().toInt(), 333);
    // A comma is accepted as the decimal separator. The result is read from the settings because
    // the cell itself shows just the whole part of an amplitude.
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("2,5")));
    QCOMPARE(gen(p.generators, 0).Amplitude(), 2.5);
}

// The frequency is kept as a whole period: typing back the frequency the cell shows (rounded to
// four decimals), or any frequency that gives the stored period, stores nothing, records no step
// and leaves the project unmarked, and the period stays as it was.
void DriverGroupModelsTest::aFrequencyThatKeepsThePeriodChangesNothing_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the shown frequency") << 300 << "3.3333" << 300 << false;
    // 1000 / 9999999 is shown as 0.0001, but 1000 / 0.0001 is 10000000. Converting the shown text
    // back would therefore lengthen the period by 1 ms, so text equal to the shown frequency has
    // to leave the period alone.
    QTest::newRow("shown, the longest periods") << 9999999 << "0.0001" << 9999999 << false;
    // 1000 / 3.3334 is 299.99, which must come out as 300; cutting off the fraction would give 299
    // and record a change.
    QTest::newRow("another frequency of that period") << 300 << "3,3334" << 300 << false;
    QTest::newRow("a whole frequency") << 333 << "3" << 333 << false;
    // The one row that does change something: 1000 / 3 gives 333 ms in place of 300, so the edit
    // must return true, record a step and announce itself once.
    QTest::newRow("a frequency of another period") << 300 << "3" << 333 << false;
    // Too large for a single-precision number: refused with its reason, not taken as the
    // shortest period that is stored.
    QTest::newRow("too large, the shortest period") << 1 << "1e39" << 1 << true;
}

void DriverGroupModelsTest::aFrequencyThatKeepsThePeriodChangesNothing()
{
    QFETCH(int, period);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(bool, refused);
    Project p;
    p.fill(p.generators, T::Generator1, QStringLiteral("G"), 1);
    ZMDriverTableGroupModel* m = Project::model(p.generators);
    gen(p.generators, 0).SetPeriodMS(period);
    // Created after SetPeriodMS, so that the signal count covers the cell edit alone.
    QSignalSpy changed(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged);
    std::shared_ptr<zm_ide_test::BoxSeen> box;
    // The answer is arranged before the edit, because a modal box opened inside setData would
    // otherwise wait for a click that never comes. For the other rows box stays null, so it may be
    // used just where refused is set.
    if (refused)
        box = zm_ide_test::answerNextBox(QMessageBox::Ok);
    // stored != period stands for "something changed" and decides three results together: the
    // return value, whether there is a step to undo and the number of announcements.
    QCOMPARE(m->setData(m->index(0, 3), typed), stored != period);
    if (refused)
        QTRY_VERIFY(box->shown);
    QCOMPARE(gen(p.generators, 0).PeriodMS(), stored);
    QCOMPARE(m->isUndo(), stored != period);
    QCOMPARE(changed.count(), stored != period ? 1 : 0);
}

void DriverGroupModelsTest::aCellEditRecordsOneStepThatUndoesAndRedoes()
{
    Project p;
    p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 3);
    ZMDriverTableGroupModel* m = Project::model(p.modbus);
    QSignalSpy changed(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged);
    QVERIFY(m->setData(m->index(1, 0), QStringLiteral("Pump")));
    // The flag is given as text, and "true" has to be stored as a set flag.
    QVERIFY(m->setData(m->index(1, 6), QStringLiteral("true")));
    QCOMPARE(changed.count(), 2);
    QVERIFY(m->isUndo());
    // Steps are undone newest first: this one clears the flag and leaves the new name, and the
    // next one restores "R2". Redo then applies them again in the order in which they were made.
    m->onDoUndo();
    QVERIFY(!reg(p.modbus, 1).ToArchive());
    QCOMPARE(names(p.modbus)[1], QStringLiteral("Pump"));
    m->onDoUndo();
    QCOMPARE(names(p.modbus)[1], QStringLiteral("R2"));
    QVERIFY(!m->isUndo());
    m->onDoRedu();
    m->onDoRedu();
    QCOMPARE(names(p.modbus)[1], QStringLiteral("Pump"));
    QVERIFY(reg(p.modbus, 1).ToArchive());
    QVERIFY(!m->isRedo());
}

void DriverGroupModelsTest::anEqualValueRecordsNothing()
{
    Project p;
    p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 2);
    ZMDriverTableGroupModel* m = Project::model(p.rw);
    // A new tag's direction is already 0, so writing 0 is no change: setData returns false and
    // there is nothing to undo.
    QVERIFY(!m->setData(m->index(0, 5), 0));
    QVERIFY(!m->isUndo());
    // While the bulk-edit flag is set a value is stored without an announcement or a step.
    m->StopUpdate();
    // False here does not mean that the value was turned down, as the direction is 2 afterwards. A
    // caller that edits between StopUpdate() and Update() cannot use the return value to learn
    // whether a value was stored.
    QVERIFY(!m->setData(m->index(0, 5), 2));
    m->Update();
    QCOMPARE(tag(p.rw, 0).Direction(), 2);
    QVERIFY(!m->isUndo());
}

void DriverGroupModelsTest::numbersAFieldCannotHoldAreRefused()
{
    Project p;
    p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 1);
    p.fill(p.generators, T::Generator1, QStringLiteral("G"), 1);
    ZMDriverTableGroupModel* rw = Project::model(p.rw);
    ZMDriverTableGroupModel* g = Project::model(p.generators);
    tag(p.rw, 0).setW0(7);
    // Three ways not to fit a 32-bit whole number: 3e9 is above 2147483647, "x" is no number at
    // all, and 1.5 has a fraction, which is refused and not rounded.
    const QVariant refused[] = {QVariant(3e9), QVariant(QStringLiteral("x")), QVariant(1.5)};
    for (const QVariant& value : refused) {
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(!rw->setData(rw->index(0, 1), value));
        QTRY_VERIFY(box->shown);
        QCOMPARE(tag(p.rw, 0).W0(), 7);
    }
    // A frequency of 0 gives no period.
    auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
    QVERIFY(!g->setData(g->index(0, 3), QStringLiteral("0")));
    QTRY_VERIFY(box->shown);
    // 1000 ms is the period a new generator starts with, so the refused frequency has left it
    // untouched.
    QCOMPARE(gen(p.generators, 0).PeriodMS(), 1000);
    QVERIFY(!rw->isUndo());
    QVERIFY(!g->isUndo());
}

// The phase and the period cells store any whole number as given, past what the generator's
// page offers too: the plug-in refuses what it cannot run, saying why.
void DriverGroupModelsTest::generatorCellsStoreAnyWholeNumberAsGiven()
{
    Project p;
    p.fill(p.generators, T::Generator1, QStringLiteral("G"), 1);
    ZMDriverTableGroupModel* g = Project::model(p.generators);
    // Column 4 is the phase and column 2 the period. Each value differs from the one stored just
    // before it, which matters because setData returns false for an equal value and the check
    // below expects true. The spin boxes of the table stop at 100000 and 10000000, so values such
    // as 10000001 can be given to the model but not dialled.
    const struct
    {
        int column;
        int value;
    } cases[] = {{4, 16777216}, {4, -1}, {4, 16777215}, {2, 10000001}, {2, 0}, {2, 10000000}};
    for (const auto& c : cases) {
        QVERIFY(g->setData(g->index(0, c.column), c.value));
        QCOMPARE(c.column == 4 ? gen(p.generators, 0).Phase() : gen(p.generators, 0).PeriodMS(),
                 c.value);
    }
}

void DriverGroupModelsTest::renamingByTemplate_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // The group in brackets holds the first number and the step. It is taken out of the name, and
    // the printf-style conversion is filled in for each row: 0, 1, 2 with %.3d give 000, 001, 002.
    QTest::newRow("numbered") << "Pump_%.3d(0,1)" << QStringList{"X1", "X2", "X3"}
                              << QStringList{"Pump_000", "Pump_001", "Pump_002"};
    QTest::newRow("keep marks") << "?????_%.1d(0,1)" << QStringList{"Motor_a", "Valve12", "X"}
                                << QStringList{"Motor_0", "Valve_1", "X????_2"};
    QTest::newRow("negative step")
        << "R%d(10,-2)" << QStringList{"X1", "X2", "X3"} << QStringList{"R10", "R8", "R6"};
    QTest::newRow("blanks") << "T%d( 1 , 5 )" << QStringList{"X1", "X2"} << QStringList{"T1", "T6"};
    // The group may stand anywhere in the pattern, not just at its end.
    QTest::newRow("group first") << "(1,1)Tag%02d" << QStringList{"X1", "X2"}
                                 << QStringList{"Tag01", "Tag02"};
    // Without a group nothing is counted and the pattern is the name as it stands. Both registers
    // take the same name here, so in this table the bulk rename does not refuse a repeated name,
    // as it does for read/write tags.
    QTest::newRow("no group") << "Reg%d" << QStringList{"X1", "X2"}
                              << QStringList{"Reg%d", "Reg%d"};
    // A semicolon does not make a group, so the brackets stay in the name as plain text.
    QTest::newRow("no comma") << "Reg%d(1;2)" << QStringList{"X1"} << QStringList{"Reg%d(1;2)"};
    // The % lies inside the brackets and goes away with them; what is left has no conversion, so
    // each row is named "Reg".
    QTest::newRow("percent inside")
        << "Reg(%d,1)" << QStringList{"X1", "X2"} << QStringList{"Reg", "Reg"};
    // With two conversions the pattern is not formatted at all and is stored whole, group
    // included: there is one number for each row, and the second conversion would have no
    // argument.
    QTest::newRow("two percents") << "A%d%d(1,1)" << QStringList{"X1"} << QStringList{"A%d%d(1,1)"};
    // %s would read the row's number as a pointer to text, so just integer conversions are filled
    // in and this pattern is stored as plain text.
    QTest::newRow("not an integer conversion")
        << "A%s(1,1)" << QStringList{"X1"} << QStringList{"A%s(1,1)"};
    // The number is formatted to 300 digits, 299 zeros and a 1, and the name is cut to its first
    // 253 characters, which leaves zeros alone.
    QTest::newRow("cut") << "%0300d(1,1)" << QStringList{"X1"} << QStringList{QString(253, '0')};
}

void DriverGroupModelsTest::renamingByTemplate()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Project p;
    for (const QString& name : before)
        p.add(p.modbus, T::Modbus_Register, name);
    ZMDriverTableGroupModel* m = Project::model(p.modbus);
    // The elements were added straight to the group, so the model has to read it again before its
    // rows can be addressed.
    m->Refresh(p.modbus);
    QList<int> rows;
    for (int i = 0; i < before.size(); ++i)
        rows << i;
    // All the rows are renamed in one call and recorded as one step, which is why a single
    // onDoUndo() below must bring back the whole list of old names.
    QCOMPARE(m->EditNames(pattern, cells(m, rows, 0), m), before != after);
    QCOMPARE(names(p.modbus), after);
    if (before != after) {
        m->onDoUndo();
        QCOMPARE(names(p.modbus), before);
    }
}

void DriverGroupModelsTest::aBulkRenameReportsClashesInOneSummary()
{
    Project p;
    p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 4);
    ZMDriverTableGroupModel* m = Project::model(p.rw);
    int boxes = 0;
    QString text;
    QTimer watcher;
    // A modal box runs its own event loop inside EditNames, and the timer keeps firing there. The
    // text has to be copied before accept() closes the box; counting the boxes shows that clashes
    // are gathered and not reported one at a time.
    connect(&watcher, &QTimer::timeout, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            text = box->text();
            box->accept();
        }
    });
    watcher.start(5);
    // "Tank" for four rows: the first takes it, the other three are refused in one message.
    QVERIFY(m->EditNames(QStringLiteral("Tank"), cells(m, {0, 1, 2, 3}, 0), m));
    QCOMPARE(boxes, 1);
    QCOMPARE(text.count(QStringLiteral("already exists")), 3);
    QCOMPARE(names(p.rw), (QStringList{"Tank", "T2", "T3", "T4"}));
    // A rename whose only name is refused still counts as one: it records a step, whose undo
    // leaves the names as they are, and the views read the table again.
    QSignalSpy layout(m, &QAbstractItemModel::layoutChanged);
    QVERIFY(m->EditNames(QStringLiteral("Tank"), cells(m, {1}, 0), m));
    // The counter runs on from the first rename, so 2 means one more box.
    QCOMPARE(boxes, 2);
    QCOMPARE(layout.count(), 1);
    m->onDoUndo();
    QCOMPARE(names(p.rw), (QStringList{"Tank", "T2", "T3", "T4"}));
    // The first undo used up the step of the refused rename; the step that gave row 0 its name
    // "Tank" is still there to be undone.
    QVERIFY(m->isUndo());
    m->onDoUndo();
    QCOMPARE(names(p.rw), (QStringList{"T1", "T2", "T3", "T4"}));
    QVERIFY(!m->isUndo());
}

void DriverGroupModelsTest::flagsAreInvertedOneByOneInOneStep()
{
    Project p;
    p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 3);
    // The sub-group becomes row 3 of the model. It is hidden because it is no register, and bulk
    // edits must pass over it even when its cell is among those selected.
    p.add(p.modbus, T::Group_Modbus, QStringLiteral("Sub"));
    ZMDriverTableGroupModel* m = Project::model(p.modbus);
    m->Refresh(p.modbus);
    reg(p.modbus, 0).setToArchive(true);
    reg(p.modbus, 2).setToArchive(true);
    // Watching starts before the refused edit of the hidden row, so a count of 1 after both edits
    // also shows that the refused one did not make the views read the table again.
    QSignalSpy layout(m, &QAbstractItemModel::layoutChanged);
    QVERIFY(m->IsHiddenRow(3));
    QVERIFY(!m->EditBool(cells(m, {3}, 6), m));
    // Each row is inverted from its own value and not set to a common one: set, clear, set becomes
    // clear, set, clear. One undo returns all three.
    QVERIFY(m->EditBool(cells(m, {0, 1, 3, 2}, 6), m));
    QCOMPARE(layout.count(), 1);
    QVERIFY(!reg(p.modbus, 0).ToArchive());
    QVERIFY(reg(p.modbus, 1).ToArchive());
    QVERIFY(!reg(p.modbus, 2).ToArchive());
    m->onDoUndo();
    QVERIFY(reg(p.modbus, 0).ToArchive());
    QVERIFY(!reg(p.modbus, 1).ToArchive());
    QVERIFY(reg(p.modbus, 2).ToArchive());
    // An empty selection is no edit and returns false.
    QVERIFY(!m->EditBool({}, m));
}

void DriverGroupModelsTest::progressionSkipsHiddenRowsAndOffsetReadsTheStoredNumber()
{
    Project p;
    p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 2);
    p.add(p.modbus, T::Group_Modbus, QStringLiteral("Sub"));
    p.add(p.modbus, T::Modbus_Register, QStringLiteral("R4"));
    ZMDriverTableGroupModel* m = Project::model(p.modbus);
    m->Refresh(p.modbus);
    ZMEditIntegerValueDialog::Params progression;
    progression.FirstValue = 10;
    progression.Increment = 5;
    // The numbers follow the order of the cells, not of the rows: row 3 comes first and gets 10.
    // Hidden row 2 is passed over without using up a number, so row 0 gets 15 and not 20.
    QVERIFY(m->EditInitialValue(cells(m, {3, 2, 0}, 2), progression, m));
    QCOMPARE(reg(p.modbus, 3).RegisterAddress(), 10);
    QCOMPARE(reg(p.modbus, 0).RegisterAddress(), 15);
    // In hexadecimal coding the offset is added to the stored number, not to the text's digits.
    m->setDataCoding(zmdcHex);
    ZMEditIntegerValueDialog::Params offset;
    // An offset works from each row's own number in place of a common progression: 10 + 16 = 26
    // and 15 + 16 = 31.
    offset.UseValue = false;
    offset.UseOffset = true;
    offset.Offset = 16;
    QVERIFY(m->EditInitialValue(cells(m, {3, 0}, 2), offset, m));
    QCOMPARE(reg(p.modbus, 3).RegisterAddress(), 26);
    QCOMPARE(reg(p.modbus, 0).RegisterAddress(), 31);
    offset.Offset = 0;
    // An offset of 0 changes no row and so records no step; if it did, the two undos below would
    // stop short of the addresses the rows began with.
    QVERIFY(!m->EditInitialValue(cells(m, {3, 0}, 2), offset, m));
    m->onDoUndo();
    m->onDoUndo();
    QCOMPARE(reg(p.modbus, 3).RegisterAddress(), 0);
    QCOMPARE(reg(p.modbus, 0).RegisterAddress(), 0);
}

void DriverGroupModelsTest::choicesWriteCodesAndDictionaries()
{
    Project p;
    p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 3);
    ZMDriverTableGroupModel* m = Project::model(p.modbus);
    // Supplies the dictionaries that the paths chosen in column 5 are looked up in.
    p.context(p.modbus);
    reg(p.modbus, 1).setDirection(1);
    // Row 1 already has this direction, but the edit counts as done as long as some row changes.
    // Repeated below, when all three rows hold 1, it returns false.
    QVERIFY(m->EditRegisterType(cells(m, {0, 1, 2}, 3), 1, QStringLiteral("Output"), m));
    for (int row : {0, 1, 2})
        QCOMPARE(reg(p.modbus, row).Direction(), 1);
    QVERIFY(!m->EditRegisterType(cells(m, {0, 1, 2}, 3), 1, QStringLiteral("Output"), m));
    // For a dictionary column the path decides, and the id of the dictionary found is stored, not
    // the position 2 it has in the list. Row 1 is not among the cells and keeps -1, which stands
    // for no dictionary.
    QVERIFY(m->EditRegisterType(cells(m, {0, 2}, 5), 2, QStringLiteral("Plant.Valves"), m));
    QCOMPARE(reg(p.modbus, 0).MessageLogIndex(), int(p.valves->GetID()));
    QCOMPARE(reg(p.modbus, 1).MessageLogIndex(), -1);
    // A row whose dictionary id equals the chosen position keeps nothing of the position.
    reg(p.modbus, 1).setMessageLogIndex(1);
    // Comparing the stored id 1 with the chosen position 1 would take the row for unchanged; the
    // comparison has to be made with the id of "Plant.Pumps".
    QVERIFY(m->EditRegisterType(cells(m, {1}, 5), 1, QStringLiteral("Plant.Pumps"), m));
    QCOMPARE(reg(p.modbus, 1).MessageLogIndex(), int(p.pumps->GetID()));
    // Position 1 exists, but no dictionary has this path, so nothing is written.
    QVERIFY(!m->EditRegisterType(cells(m, {0}, 5), 1, QStringLiteral("Nowhere"), m));
    QVERIFY(m->EditRegisterType(cells(m, {0, 1}, 5), 0, QStringLiteral("None"), m));
    QCOMPARE(reg(p.modbus, 0).MessageLogIndex(), -1);
    // The register type is kept as its text, so here the name itself is stored and the position 2
    // is not.
    QVERIFY(m->EditRegisterType(cells(m, {2}, 1), 2, QStringLiteral("INPUT REGISTERS"), m));
    QCOMPARE(reg(p.modbus, 2).RegisterType(), QStringLiteral("INPUT REGISTERS"));
}

void DriverGroupModelsTest::anUndoThatNoLongerFitsChangesNothing()
{
    Project p;
    p.fill(p.generators, T::Generator1, QStringLiteral("G"), 3);
    ZMDriverTableGroupModel* m = Project::model(p.generators);
    QVERIFY(m->EditComments(QStringLiteral("new"), cells(m, {0, 1, 2}, 9), m));
    // The last row is replaced by a sub-group behind the table's back: the step no longer fits.
    p.generators->Remove(p.generators->Get(2));
    // The row count is the same as when the step was recorded, so comparing counts would not
    // notice the change; row 2 is now of another kind.
    p.add(p.generators, T::Group_Generators, QStringLiteral("Sub"));
    m->Refresh(p.generators);
    auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
    m->onDoUndo();
    QTRY_VERIFY(box->shown);
    QVERIFY(box->text.contains(QStringLiteral("nothing was changed")));
    // Rows 0 and 1 could still have taken their old comments back. They keep "new" because the
    // whole step is checked before any row is written; a half-applied undo would leave a table
    // that never existed.
    QCOMPARE(p.generators->Get(0)->GetComment(), QStringLiteral("new"));
    QCOMPARE(p.generators->Get(1)->GetComment(), QStringLiteral("new"));
    // The step that did not fit is dropped from both lists, so it can be neither tried again nor
    // redone.
    QVERIFY(!m->isUndo());
    QVERIFY(!m->isRedo());
}

void DriverGroupModelsTest::aMoveUndoneAfterItsViewWentMovesTheRowsBack()
{
    Project p;
    p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 4);
    ZMDriverTableGroupModel* m = Project::model(p.rw);
    // The model is the parent of the selection model and would delete it at its own end; deleting
    // it by hand below imitates a view that closes while its step is still recorded.
    auto* selection = new QItemSelectionModel(m);
    // T1 T2 T3 T4 becomes T2 T1 T3 T4 and then T2 T3 T1 T4. The rows are moved here by hand
    // because AddUndo just records a move that has already been made.
    p.rw->GetChildren().move(1, 0);
    p.rw->GetChildren().move(2, 1);
    ZMDriverUndo record;
    // m_lstRows holds where the rows came from and m_lstMovedRows where they went, pair by pair: 1
    // to 0 and 2 to 1.
    record.m_lstRows = cells(m, {1, 2}, 0);
    record.m_lstMovedRows = cells(m, {0, 1}, 0);
    record.m_pSelectionModel = selection;
    m->AddUndo(record, record);
    QCOMPARE(names(p.rw), (QStringList{"T2", "T3", "T1", "T4"}));
    delete selection;
    // The step still refers to the deleted selection model, so the undo must move the rows without
    // it. The pairs have to be taken back last first: 1 to 2, then 0 to 1. In the recorded order
    // the result would be T3 T1 T2 T4.
    m->onDoUndo();
    QCOMPARE(names(p.rw), (QStringList{"T1", "T2", "T3", "T4"}));
    m->onDoRedu();
    QCOMPARE(names(p.rw), (QStringList{"T2", "T3", "T1", "T4"}));
}

// Supplies main() with the application object that the message boxes need. The moc output is
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(DriverGroupModelsTest)
#include "tst_zm_driver_group_editor_models.moc"
