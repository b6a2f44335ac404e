// The converter table models over a parameter tuple: rows from the table text, cells in the
// coding, edits written back at once, the row operations with the selection, the defaults of a
// kind chosen for the first time, and damaged table texts.

#include "zm_ide/converters/color/zm_converters_color_classes.h"
#include "zm_ide/converters/text/zm_converters_text_classes.h"
#include "zm_ide/converters/value/zm_converters_value_classes.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include <QItemSelectionModel>
#include <QtTest>

Q_DECLARE_METATYPE(CZMDataDimension)

namespace {

paramsTuple_t tuple(CZMDataDimension output, CZMDataDimension input, ZMProcessing kind,
                    const QString& constant, const QString& defaultResult, const QString& table)
{
    return paramsTuple_t(output, input, kind, constant, defaultResult, table);
}

QString cell(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

bool edit(QAbstractItemModel& model, int row, int column, const QString& text)
{
    return model.setData(model.index(row, column), text, Qt::EditRole);
}

// A list model with a selection model, as its page gives it.
template <class Model> struct Selected
{
    explicit Selected(paramsTuple_t& params) : model(params, false, nullptr), selection(&model)
    {
        model.SetSelectionModel(&selection);
        model.rowCount();
    }
    void select(std::initializer_list<int> rows)
    {
        selection.clearSelection();
        for (const int row : rows)
            selection.select(model.index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : selection.selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    Model model;
    QItemSelectionModel selection;
};

} // namespace

class ConvertersModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void aValueListAddsRowsWithTheDefaultResultAndDropsBlankEntries()
    {
        auto params = tuple(dtCOLOR, dtINT, ZMProcessing::Values, "", "#FF00FF00", "5=#FFFF0000,,");
        ZMConvertersValuesColorModel model(params, false, nullptr);
        QCOMPARE(model.rowCount(), 1);
        model.Add();
        QCOMPARE(std::get<5>(params), QString("5=#FFFF0000,0=#FF00FF00"));
        QCOMPARE(cell(model, 1, 0), QString("0"));
        QVERIFY(!edit(model, 0, 0, "5"));
        QVERIFY(edit(model, 0, 0, "7"));
        QVERIFY(edit(model, 1, 1, "#FF0000FF"));
        QCOMPARE(std::get<5>(params), QString("7=#FFFF0000,0=#FF0000FF"));
    }

    void rangeBoundsThatCrossCollapseTheRange_data()
    {
        QTest::addColumn<CZMDataDimension>("source");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("table");
        QTest::newRow("maximum below minimum") << dtINT << "0-10" << 1 << "-5"
                                               << "-5--5=#FF00FF00";
        QTest::newRow("minimum up to maximum") << dtINT << "0-10" << 0 << "10"
                                               << "10-10=#FF00FF00";
        QTest::newRow("minimum inside") << dtINT << "0-10" << 0 << "3"
                                        << "3-10=#FF00FF00";
        // Neighbours at the ends of the 64-bit types are told apart.
        QTest::newRow("ULINT maximum one above")
            << dtULINT << "18446744073709551614-18446744073709551614" << 1 << "18446744073709551615"
            << "18446744073709551614-18446744073709551615=#FF00FF00";
        QTest::newRow("LINT minimum one below")
            << dtLINT << "9007199254740993-9007199254740993" << 0 << "9007199254740992"
            << "9007199254740992-9007199254740993=#FF00FF00";
        QTest::newRow("LINT negative minimum below a large maximum")
            << dtLINT << "0-9223372036854775807" << 0 << "-9223372036854775807"
            << "-9223372036854775807-9223372036854775807=#FF00FF00";
        QTest::newRow("REAL maximum below minimum") << dtREAL << "1.5-2.5" << 1 << "1.25"
                                                    << "1.25-1.25=#FF00FF00";
    }
    void rangeBoundsThatCrossCollapseTheRange()
    {
        QFETCH(CZMDataDimension, source);
        QFETCH(QString, start);
        QFETCH(int, column);
        QFETCH(QString, bound);
        QFETCH(QString, table);
        auto params = tuple(dtCOLOR, source, ZMProcessing::ValueInRange, "", "",
                            start + QStringLiteral("=#FF00FF00"));
        ZMConvertersValuesInRangeColorModel model(params, false, nullptr);
        QVERIFY(edit(model, 0, column, bound));
        QCOMPARE(std::get<5>(params), table);
    }

    void selectedRowsMoveAsABlockAndStaySelected()
    {
        auto params = tuple(dtSTRING, dtINT, ZMProcessing::Values, "", "", "1=a,2=b,3=c,4=d,5=e");
        Selected<ZMConvertersValuesTextModel> list(params);
        list.select({2, 3});
        list.model.Up();
        QCOMPARE(std::get<5>(params), QString("1=a,3=c,4=d,2=b,5=e"));
        QCOMPARE(list.selectedRows(), (QList<int>{1, 2}));
        std::get<5>(params) = "1=a,2=b,3=c,4=d,5=e";
        list.select({2, 3});
        list.model.Down();
        QCOMPARE(std::get<5>(params), QString("1=a,2=b,5=e,3=c,4=d"));
        QCOMPARE(list.selectedRows(), (QList<int>{3, 4}));
        // Up with the first row selected and Down with the last change nothing.
        list.select({0});
        list.model.Up();
        list.select({4});
        list.model.Down();
        QCOMPARE(std::get<5>(params), QString("1=a,2=b,5=e,3=c,4=d"));
        const ConvertersSelectionInfo info = list.model.GetSelectionInfo();
        QVERIFY(info.selected && !info.firstSelected && info.lastSelected);
        list.select({0, 1, 2, 3, 4});
        list.model.Delete();
        QCOMPARE(std::get<5>(params), QString());
        QVERIFY(!list.model.GetSelectionInfo().selected);
    }

    void aKindChosenFirstStartsFromItsDefaults()
    {
        auto colour = tuple(dtCOLOR, dtINT, ZMProcessing::ValueMoreConst, "9", "#FF00FF00", "x");
        ZMConvertersValueColorModel colourModel(colour, true, nullptr);
        QCOMPARE(std::get<3>(colour), QString("0"));
        QCOMPARE(std::get<5>(colour), QString("1=#FF00FF00,0=#FFFF0000"));
        auto value = tuple(dtINT, dtINT, ZMProcessing::ValueEqualsConst, "9", "7", "x");
        ZMConvertersValueValueModel valueModel(value, true, nullptr);
        QCOMPARE(std::get<5>(value), QString("1=7,0=0"));
        QCOMPARE(cell(valueModel, 0, 0), QString("Const"));
        QCOMPARE(cell(valueModel, 1, 1), QString("7"));
        auto list = tuple(dtSTRING, dtINT, ZMProcessing::Values, "c", "Off", "0=On");
        ZMConvertersValuesTextModel listModel(list, true, nullptr);
        QCOMPARE(listModel.rowCount(), 0);
        QCOMPARE(std::get<3>(list), QString("c"));
        QCOMPARE(std::get<4>(list), QString("Off"));
    }

    void valueResultsShowInTheCodingButStayDecimal()
    {
        auto params = tuple(dtUSINT, dtINT, ZMProcessing::ValueInRange, "", "", "-7--3=200");
        ZMConvertersValuesInRangeValueModel model(params, false, nullptr);
        QCOMPARE(cell(model, 0, 0), QString("-7"));
        QCOMPARE(cell(model, 0, 1), QString("-3"));
        QCOMPARE(cell(model, 0, 2), QString("200"));
        model.UpdateEncoding(zmdcHex);
        QCOMPARE(cell(model, 0, 0), QString("FFF9"));
        QCOMPARE(cell(model, 0, 2), QString("C8"));
        model.UpdateEncoding(zmdcBin);
        QCOMPARE(cell(model, 0, 2), QString("11001000"));
        QCOMPARE(std::get<5>(params), QString("-7--3=200"));
    }

    void maskRowsAddTheDefaultMaskAndKeepTheirValuePart()
    {
        auto params = tuple(dtINT, dtUSINT, ZMProcessing::ValuesAndMasks, "", "7", "");
        ZMConvertersValuesAndMasksValueModel model(params, false, nullptr);
        model.Add();
        QCOMPARE(std::get<5>(params), QString("0-255=7"));
        std::get<5>(params) = "-5--1=Low";
        auto text = tuple(dtSTRING, dtSINT, ZMProcessing::ValuesAndMasks, "", "", "-5--1=Low");
        ZMConvertersValuesAndMasksTextModel textModel(text, false, nullptr);
        QCOMPARE(cell(textModel, 0, 0), QString("-1"));
        QVERIFY(edit(textModel, 0, 0, "3"));
        QCOMPARE(std::get<5>(text), QString("-5-3=Low"));
        QVERIFY(edit(textModel, 0, 1, "Very low"));
        QCOMPARE(std::get<5>(text), QString("-5-3=Very low"));
        // No bit pattern for a floating source: nothing is added.
        auto real = tuple(dtINT, dtREAL, ZMProcessing::ValuesAndMaskEqualsMask, "", "7", "");
        ZMConvertersValuesAndMaskEqualsMaskValueModel realModel(real, false, nullptr);
        realModel.Add();
        QCOMPARE(std::get<5>(real), QString());
    }

    void theColourMaskKindsDifferInFlagsAndDefaultMasks()
    {
        auto any = tuple(dtCOLOR, dtSINT, ZMProcessing::ValuesAndMasks, "", "#FF000000",
                         "0-TRUE=#FF00FF00");
        ZMConvertersValuesAndMasksColorModel anyBit(any, false, nullptr);
        QCOMPARE(cell(anyBit, 0, 0), QString("TRUE"));
        auto all = tuple(dtCOLOR, dtSINT, ZMProcessing::ValuesAndMaskEqualsMask, "", "#FF000000",
                         "0-TRUE=#FF00FF00");
        ZMConvertersValuesAndMaskEqualsMaskColorModel allBits(all, false, nullptr);
        QCOMPARE(cell(allBits, 0, 0), QString("1"));
        std::get<5>(all).clear();
        allBits.Add();
        QCOMPARE(std::get<5>(all), QString("0-255=#FF000000"));
        QCOMPARE(cell(allBits, 0, 0), QString("-1"));
    }

    void damagedTableTextShowsEmptyCellsAndRefusesTheirEdits()
    {
        auto params = tuple(dtINT, dtINT, ZMProcessing::ValuesAndMasks, "", "", "1-2-3=4,5");
        ZMConvertersValuesAndMasksValueModel model(params, false, nullptr);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(cell(model, 0, 0), QString());
        QCOMPARE(cell(model, 0, 1), QString("4"));
        QVERIFY(!edit(model, 0, 0, "9"));
        QVERIFY(edit(model, 0, 1, "9"));
        QCOMPARE(std::get<5>(params), QString("1-2-3=9,5"));
        QVERIFY(!model.data(model.index(1, 1), Qt::DisplayRole).isValid());
        QVERIFY(!edit(model, 1, 1, "9"));

        auto single = tuple(dtINT, dtINT, ZMProcessing::ValueLessConst, "2", "", "1=5,0");
        ZMConvertersValueValueModel singleModel(single, false, nullptr);
        QCOMPARE(cell(singleModel, 1, 1), QString("5"));
        QCOMPARE(cell(singleModel, 2, 1), QString());
        QVERIFY(edit(singleModel, 2, 1, "3"));
        QCOMPARE(std::get<5>(single), QString("1=5,0=3"));
        std::get<5>(single) = "1=5";
        QVERIFY(!edit(singleModel, 1, 1, "6"));
        QVERIFY(edit(singleModel, 0, 1, "4"));
        QCOMPARE(std::get<3>(single), QString("4"));

        // The converter ends a result at a further "=", so the cell shows what it gives.
        auto text = tuple(dtSTRING, dtINT, ZMProcessing::ValueEqualsConst, "0", "", "1=x=y,0=a");
        ZMConvertersValueTextModel textModel(text, false, nullptr);
        QCOMPARE(cell(textModel, 1, 1), QString("x"));
        QCOMPARE(cell(textModel, 2, 1), QString("a"));
    }

    void theDefaultRowsEditTheDefaultResult()
    {
        auto value = tuple(dtINT, dtINT, ZMProcessing::Values, "", "true", "");
        ZMConvertersValuesValueDefaultModel valueRow(value, false, nullptr);
        QCOMPARE(cell(valueRow, 0, 0), QString("1"));
        std::get<4>(value) = "255";
        valueRow.UpdateEncoding(zmdcHex);
        QCOMPARE(cell(valueRow, 0, 0), QString("00FF"));
        QVERIFY(!edit(valueRow, 0, 0, "255"));
        QVERIFY(!valueRow.setData(valueRow.index(0, 0), "3", Qt::DisplayRole));
        auto text = tuple(dtSTRING, dtINT, ZMProcessing::Values, "", "a#dash#b", "");
        ZMConvertersValuesTextDefaultModel textRow(text, false, nullptr);
        QCOMPARE(cell(textRow, 0, 0), QString("a-b"));
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zm_ide_test::SettingsStore store;
    ConvertersModelsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zm_converters_models.moc"
