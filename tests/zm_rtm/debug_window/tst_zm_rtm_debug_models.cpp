// The debug window's tree models over a runtime project core: which children get rows, lazy
// fetching, the header, dimension names, the value and address cells in each coding, and the
// cells of SQL queries and generators.

#include "zm_rtm/debug_window/zm_rtm_debug_models.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_type.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"

#include <QTest>

namespace {

using T = ZMElementType;

// Adds nothing to the base element but a public constructor, so whatever the models show for a
// Node follows from the type, id and name passed in. That lets a tree hold any element type
// without building the full element behind it.
class Node : public ZMCoreBaseElement
{
public:
    Node(ZMCoreBaseElement* parent, T type, long id, const QString& name)
        : ZMCoreBaseElement(parent, type, id, name)
    {
    }
};

// Makes a top-level element: it has no parent, and the caller's shared pointer keeps it alive
// beside the copy appended to a core list.
QSharedPointer<ZMCoreBaseElement> node(T type, long id, const char* name)
{
    return QSharedPointer<Node>::create(nullptr, type, id, QString::fromLatin1(name));
}

// Hangs a child under an existing element. The parent goes in twice, to the constructor and
// through Add, and the raw pointer is left with the parent: the tests neither keep nor delete it.
void addChild(const QSharedPointer<ZMCoreBaseElement>& parent, T type, long id, const char* name)
{
    parent->Add(new Node(parent.data(), type, id, QString::fromLatin1(name)));
}

} // namespace

// Each slot that needs a model fills a list of its own local ZMCore, then hands the model the
// core's address. The core is declared before the model, so the model is destroyed first and never
// outlives what it points to. Qt Test runs a slot once for each row made by the slot of the same
// name ending in _data.
class DebugModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void dimensionNames()
    {
        QCOMPARE(ZMDataDimensionToStr(dtBIT), QStringLiteral("BIT"));
        QCOMPARE(ZMDataDimensionToStr(dtULINT), QStringLiteral("ULINT"));
        QCOMPARE(ZMDataDimensionToStr(dtSTRING), QStringLiteral("STRING"));
        QCOMPARE(ZMDataDimensionToStr(dtCOLOR), QStringLiteral("COLOR"));
        // Numbers without a dimension, here 14 and a negative one, must give an empty name and not
        // read outside the known names.
        QCOMPARE(ZMDataDimensionToStr(static_cast<CZMDataDimension>(14)), QString());
        QCOMPARE(ZMDataDimensionToStr(static_cast<CZMDataDimension>(-1)), QString());
    }

    void screensHideTheirGraphicsItemsAndRowsAreFetchedOnce()
    {
        ZMCore core;
        // Its one child is of the hidden kind, so the row must claim no children; otherwise a view
        // would offer an expander that opens on nothing.
        auto withItems = node(T::Screen, 1, "Only items");
        addChild(withItems, T::Screen_Graphics_Item, 2, "Button");
        auto mixed = node(T::Screen, 3, "Mixed");
        addChild(mixed, T::Screen_Graphics_Item, 4, "Text");
        // The variable is the second child but is expected at row 0 below: hidden siblings take up
        // no row numbers.
        addChild(mixed, T::Screen_Variable, 5, "Var");
        core.GetScreens()->append({withItems, mixed});

        ZMRTMDebugScreensWidgetModel model(nullptr);
        model.SetCore(&core);
        // Top-level rows are there straight after SetCore; only the levels below wait for
        // fetchMore.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 5);
        const QModelIndex first = model.index(0, 0);
        const QModelIndex second = model.index(1, 0);
        QVERIFY(!model.hasChildren(first));
        QVERIFY(model.hasChildren(second));
        QVERIFY(model.canFetchMore(second));
        model.fetchMore(second);
        QVERIFY(!model.canFetchMore(second));
        // Two children are stored and one is hidden, so one row is fetched.
        QCOMPARE(model.rowCount(second), 1);
        const QModelIndex var = model.index(0, 0, second);
        QCOMPARE(model.data(var, Qt::DisplayRole).toString(), QStringLiteral("Var"));
        QCOMPARE(model.data(model.index(0, 1, second), Qt::DisplayRole).toString(),
                 QStringLiteral("Screen Variable"));
        // Indexes are equal only if row, column, internal data and model all agree, so parent()
        // has to rebuild exactly the column 0 index that index() gave.
        QCOMPARE(model.parent(var), second);
        model.fetchMore(second); // already fetched: nothing more
        QCOMPARE(model.rowCount(second), 1);

        // The five columns are 0 to 4, so section 5 is the first past the end; it gets a
        // placeholder text, while a vertical header gets no value at all.
        QCOMPARE(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Undefined"));
        QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        // Get gives no element for column 1, although the same row's column 0 gives one.
        QCOMPARE(model.Get(model.index(1, 1)), nullptr);
        QCOMPARE(model.Get(second), mixed.data());
        QVERIFY(!model.setData(second, QStringLiteral("x"), Qt::EditRole));
        // Drops the core's references while the core is still whole; the elements then live on
        // only through the local pointers.
        core.GetScreens()->clear();
    }

    void anFbdProgramShowsOnlyItsVariables()
    {
        ZMCore core;
        auto fbd = node(T::Program_FBD, 1, "FBD");
        addChild(fbd, T::FBD, 2, "Block");
        auto st = node(T::Program_ST, 3, "ST");
        addChild(st, T::Program_ST_Variable, 4, "x");
        core.GetPrograms()->append({fbd, st});
        ZMRTMDebugProgramsWidgetModel model(nullptr);
        model.SetCore(&core);
        QCOMPARE(model.columnCount(), 6);
        // The FBD program does hold a child, but a block is not a variable, so the row counts as
        // childless.
        QVERIFY(!model.hasChildren(model.index(0, 0)));
        QVERIFY(model.hasChildren(model.index(1, 0)));
        QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(),
                 QStringLiteral("Program FBD"));
        QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
        core.GetPrograms()->clear();
    }

    void tagCellsFollowTheCoding()
    {
        ZMCore core;
        auto tag = QSharedPointer<ZMCoreDriverRWTagElement>::create(
            nullptr, T::Read_Write_Driver_Tag, 9, QStringLiteral("Tag"));
        tag->GetSettings().setW0(1);
        tag->GetSettings().setW1(2);
        tag->GetSettings().setW2(3);
        // 255 shows the difference between the codings: decimal prints it unpadded, hex as
        // 000000FF, eight digits for each W.
        tag->GetSettings().setW3(255);
        tag->setData(CZMData(dtUINT, zmdtValue, 10), false, true, true);
        core.GetDrivers()->append(tag);
        ZMRTMDebugDriversWidgetModel model(nullptr);
        model.SetCore(&core);
        QCOMPARE(model.columnCount(), 7);
        auto cell = [&](int column) {
            return model.data(model.index(0, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(cell(2), QStringLiteral("UINT"));
        QCOMPARE(cell(3), QStringLiteral("10"));
        QCOMPARE(cell(4), QStringLiteral("W0:1,W1:2,W2:3,W3:255"));
        // The same model and tag are read again: the new coding must show in the next call of
        // data(), without setting the core anew.
        model.SetDataCoding(zmdcHex);
        // A UINT has 16 bits, hence four hex digits: 10 becomes 000A.
        QCOMPARE(cell(3), QStringLiteral("000A"));
        QCOMPARE(cell(4), QStringLiteral("W0:00000001,W1:00000002,W2:00000003,W3:000000FF"));
        // No direction was set on this tag, so Input is what an untouched one shows.
        QCOMPARE(cell(1), QStringLiteral("Input"));
        // Unlike Get, this finds the element from a column other than the first; an invalid index
        // gives null.
        QCOMPARE(model.getSelectedElement(model.index(0, 3)), tag.data());
        QCOMPARE(model.getSelectedElement(QModelIndex()), nullptr);
        core.GetDrivers()->clear();
    }

    // The first cell of a driver tag tells the engineer whether its value is the device's.
    void aTagsFirstCellShowsWhetherItsLastReadSucceeded_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("unreliable");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("tip");
        const QString byHand =
            QStringLiteral("Manual control: the device is neither read nor written");
        QTest::newRow("read well")
            << false << false << false << QStringLiteral("The last read succeeded");
        QTest::newRow("last read failed")
            << false << true << true
            << QStringLiteral("No value from the device: the last read failed or there was none "
                              "yet; the value shown is not the device's");
        QTest::newRow("manual control") << true << false << true << byHand;
        // With both flags set the manual tip wins over the failed read.
        QTest::newRow("manual control over a failed read") << true << true << true << byHand;
    }

    void aTagsFirstCellShowsWhetherItsLastReadSucceeded()
    {
        QFETCH(bool, manual);
        QFETCH(bool, unreliable);
        QFETCH(bool, picture);
        QFETCH(QString, tip);
        ZMCore core;
        // The folder comes first, so the tag under test is row 1 and the folder row 0.
        auto folder = node(T::Net_RS_Protocols, 1, "Drivers");
        auto tag = QSharedPointer<ZMCoreDriverRWTagElement>::create(
            nullptr, T::Read_Write_Driver_Tag, 9, QStringLiteral("Tag"));
        tag->setData(CZMData(dtUINT, zmdtValue, 10), false, true, true);
        // Both flags are set after the value, so nothing setData does can override the state under
        // test.
        tag->setManualControl(manual);
        tag->setValueUnreliable(unreliable);
        core.GetDrivers()->append({folder, tag});
        ZMRTMDebugDriversWidgetModel model(nullptr);
        model.SetCore(&core);
        const QModelIndex first = model.index(1, 0);
        QCOMPARE(model.data(first, Qt::DecorationRole).isValid(), picture);
        QCOMPARE(model.data(first, Qt::ToolTipRole).toString(), tip);
        // The state is the first cell's alone; the value cell stays the value.
        QVERIFY(!model.data(model.index(1, 3), Qt::ToolTipRole).isValid());
        QCOMPARE(model.data(model.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("10"));
        // A folder has no state.
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
        QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
        core.GetDrivers()->clear();
    }

    // An SQL query shows its direction, dimension and value as a register does, and a query or a
    // generator without a current value says so in its first cell.
    void queriesAndGeneratorsShowTheirValueAndWhetherItIsCurrent_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<bool>("unreliable");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("tip");
        const QString current = QStringLiteral("The last read succeeded");
        const QString stale =
            QStringLiteral("No value from the device: the last read failed or there was none "
                           "yet; the value shown is not the device's");
        // Qt Test turns the plain literal into the QString its column declares.
        QTest::newRow("query read") << true << false << "Output" << current;
        QTest::newRow("query not read") << true << true << "Output" << stale;
        QTest::newRow("generator") << false << false << "Input" << current;
        QTest::newRow("refused generator") << false << true << "Input" << stale;
    }
    void queriesAndGeneratorsShowTheirValueAndWhetherItIsCurrent()
    {
        QFETCH(bool, query);
        QFETCH(bool, unreliable);
        QFETCH(QString, direction);
        QFETCH(QString, tip);
        ZMCore core;
        QSharedPointer<ZMCoreBaseElement> element;
        IZMCoreDatableElement* datable = nullptr;
        if (query) {
            auto sql = QSharedPointer<ZMCoreSQLDatabaseElement>::create(nullptr, T::SQL_Database, 9,
                                                                        QStringLiteral("Level"));
            // Direction 1 is expected to show as Output; the generator branch sets none and is
            // expected to show Input.
            sql->GetSettings().setDirection(1);
            sql->GetSettings().setFormat(2);
            sql->setData(CZMData(dtLREAL, zmdtValue, 12.5), false, true, true);
            element = sql;
        } else {
            auto sine = QSharedPointer<ZMCoreGeneratorElement_Sine>::create(
                nullptr, T::Generator1, 9, QStringLiteral("Sine"));
            sine->GetSettings().setFormat(2);
            sine->setData(CZMData(dtLREAL, zmdtValue, 12.5), true, false, true);
            element = sine;
        }
        // From here both kinds are handled through one interface. The pointer owns nothing:
        // element keeps the object alive.
        datable = element->AsDatable();
        QVERIFY(datable);
        datable->setValueUnreliable(unreliable);
        core.GetDrivers()->append(element);
        ZMRTMDebugDriversWidgetModel model(nullptr);
        model.SetCore(&core);
        auto cell = [&](int column) {
            return model.data(model.index(0, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(cell(1), direction);
        QCOMPARE(cell(2), QStringLiteral("LREAL"));
        // An LREAL is shown with six decimals, so 12.5 reads 12.500000.
        QCOMPARE(cell(3), QStringLiteral("12.500000"));
        // Manual control is not used here, so the picture depends on the unreliable flag alone.
        QCOMPARE(model.data(model.index(0, 0), Qt::DecorationRole).isValid(), unreliable);
        QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), tip);
        core.GetDrivers()->clear();
    }
};

QTEST_MAIN(DebugModelsTest)
#include "tst_zm_rtm_debug_models.moc"
