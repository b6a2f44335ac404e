// The converter cell delegates in a real table view: the editor a cell gets, what a committed
// editor stores, and the commits that are refused (an empty binary number, a key or a result
// its type cannot hold, a real key with more decimals than its editor takes, an output text with
// "=").

#include "zm_ide/converters/color/zm_converters_color_classes.h"
#include "zm_ide/converters/text/zm_converters_text_classes.h"
#include "zm_ide/converters/value/zm_converters_value_classes.h"
#include "zm_ide/converters/zm_converters_base_dialog.h"
#include "zm_ide/converters/zm_converters_classes.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <optional>

namespace {

// A table view on a model and delegate pair of one page, shown.
template <class Model, class Delegate> struct Table
{
    // The model and the delegate work on the caller's params by reference: a committed cell
    // changes that tuple, and the tests read it back from there. So params must outlive the table,
    // and a test may also change it after the table is built.
    explicit Table(paramsTuple_t& params)
        : model(params, false, &view), delegate(params, false, &view)
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(400, 200);
        view.show();
    }
    // Returns the editor the view holds for the cell after edit(), or null when the delegate makes
    // none. Callers check for null, and cellsGetTheEditorOfTheirDimension expects it for a text
    // source.
    QWidget* open(int row, int column)
    {
        const QModelIndex index = model.index(row, column);
        view.setCurrentIndex(index);
        view.edit(index);
        return view.indexWidget(index);
    }
    // Types the text into the open line edit and commits it as Return does.
    void type(int row, int column, CZMDataCoding coding, const QString& text)
    {
        // The model and the delegate are told the coding separately, and both before the cell is
        // opened, so that the editor is created and filled under the coding the text is written
        // in.
        model.UpdateEncoding(coding);
        delegate.UpdateEncoding(coding);
        auto* line = qobject_cast<ZMLineEdit*>(open(row, column));
        // QVERIFY leaves only the function it stands in. When it fails here the test is marked
        // failed, but the calling slot goes on with its next line.
        QVERIFY(line);
        // setText does not run the line edit's validator, so texts that could not be typed, such
        // as an empty binary number, still reach the delegate's own check.
        line->setText(text);
        // The delegate is called directly, without a key event or the view's commit. The tests
        // that must cover the path from the keyboard send Return to the editor themselves.
        delegate.setModelData(line, &model, model.index(row, column));
        // Without this the view would hand out the same editor at the next open() of the cell, one
        // that was made for the earlier coding.
        view.closePersistentEditor(model.index(row, column));
    }
    // The view is declared first because its address goes to the constructors of the other two.
    // Members are destroyed in reverse order, so the delegate and the model are gone before the
    // view.
    QTableView view;
    Model model;
    Delegate delegate;
};

// Positions the tests read later: 3 is the constant a single condition compares with, 4 the result
// of the default row, 5 the table text of "key=result" entries separated by commas. The first two
// start empty here, and a test that needs them sets them with std::get.
paramsTuple_t tuple(CZMDataDimension output, CZMDataDimension input, ZMProcessing kind,
                    const QString& table)
{
    return paramsTuple_t(output, input, kind, QString(), QString(), table);
}

} // namespace

// The commit tests share one pattern: build a tuple, put a Table on it, commit through an editor,
// then compare the tuple's text with what should be stored and m_Told with the refusals that
// should have been told.
class ConvertersDelegatesTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row, so messages of an earlier
    // test do not count in the next. The runner collects the text of a message in m_Told and drops
    // the first argument. The tests wait for messages with the QTRY macros, so one may arrive
    // after the commit has returned.
    void init()
    {
        m_Told.clear();
        ZMConvertersBaseDialog::SetMessageRunner(
            [this](const QString&, const QString& text) { m_Told << text; });
    }

    void sourceNumbersAreTypedInTheCodingAndStoredInDecimal()
    {
        // In hex and binary the digits are the bits of the type: "ff" fills the 8 bits of a SINT
        // and is stored as -1, while "101" is stored as 5. A decimal 200 for the same type is
        // refused, see the next test.
        auto params = tuple(dtCOLOR, dtSINT, ZMProcessing::Values, "0=#FF000000");
        Table<ZMConvertersValuesColorModel, ZMConvertersValuesColorDelegate> table(params);
        table.type(0, 0, zmdcHex, "ff");
        QCOMPARE(std::get<5>(params), QString("-1=#FF000000"));
        table.type(0, 0, zmdcBin, "101");
        QCOMPARE(std::get<5>(params), QString("5=#FF000000"));
    }

    // A key or a result typed with the keys and Return on any page: a number its type cannot
    // hold is refused with the reason, never stored as its low bits or as 0.
    void everyPageRefusesANumberItsTypeCannotHold()
    {
        const QString was = "5=7";
        struct Case
        {
            // A label for the failure text; the page that is built follows from output alone.
            const char* page;
            CZMDataDimension output;
            CZMDataDimension input;
            int row;
            int column;
            const char* typed;
            // The type's name as the refusal message spells it.
            const char* type;
        };
        // The typed numbers lie just outside the type on one side or the other: 200 is above
        // SINT's 127, 300 above USINT's 255, 70000 above UINT's 65535, and a minus sign is beyond
        // any unsigned type. BIT takes 0 and 1. In its key row the typed 5 equals the key already
        // held, so there the message is what shows the refusal.
        const Case cases[] = {
            {"colour key", dtCOLOR, dtSINT, 0, 0, "200", "SINT"},
            {"colour key", dtCOLOR, dtUSINT, 0, 0, "-5", "USINT"},
            {"value key", dtINT, dtUINT, 0, 0, "70000", "UINT"},
            {"value key", dtINT, dtUDINT, 0, 0, "-1", "UDINT"},
            {"value result", dtUSINT, dtINT, 0, 1, "300", "USINT"},
            {"value result", dtSINT, dtINT, 0, 1, "200", "SINT"},
            {"value result", dtUINT, dtINT, 0, 1, "70000", "UINT"},
            {"value result", dtUSINT, dtINT, 0, 1, "-5", "USINT"},
            {"text key", dtSTRING, dtUSINT, 0, 0, "-5", "USINT"},
            {"colour key", dtCOLOR, dtBIT, 0, 0, "5", "BIT"},
            {"value result", dtBIT, dtINT, 0, 1, "2", "BIT"},
        };
        for (const Case& c : cases) {
            m_Told.clear();
            // The result in the starting table has to suit the output type: a colour, a text or a
            // number. The key is 5 in each of them.
            const QString table = c.output == dtCOLOR    ? "5=#FF000000"
                                  : c.output == dtSTRING ? "5=On"
                                                         : was;
            auto params = tuple(c.output, c.input, ZMProcessing::Values, table);
            // A generic lambda, because the three pages are different Table types. Its QVERIFY
            // leaves the lambda only; the checks on the tuple and the message below still run.
            const auto typeWithKeys = [&c](auto& page) {
                auto* line = qobject_cast<ZMLineEdit*>(page.open(c.row, c.column));
                QVERIFY(line);
                // The editor opens with the cell's present number; selecting it makes the typed
                // keys replace it instead of adding to it.
                line->selectAll();
                QTest::keyClicks(line, QString::fromLatin1(c.typed));
                QTest::keyClick(line, Qt::Key_Return);
                // A delegate may queue the commit that Return asks for, so pending events are run
                // before the table text is read and before the page goes out of scope.
                QCoreApplication::processEvents();
            };
            if (c.output == dtCOLOR) {
                Table<ZMConvertersValuesColorModel, ZMConvertersValuesColorDelegate> page(params);
                typeWithKeys(page);
            } else if (c.output == dtSTRING) {
                Table<ZMConvertersValuesTextModel, ZMConvertersValuesTextDelegate> page(params);
                typeWithKeys(page);
            } else {
                Table<ZMConvertersValuesValueModel, ZMConvertersValuesValueDelegate> page(params);
                typeWithKeys(page);
            }
            const QString what = QStringLiteral("%1 %2 as %3").arg(c.page, c.typed, c.type);
            QVERIFY2(std::get<5>(params) == table, qPrintable(what + ": " + std::get<5>(params)));
            // The whole list is compared, so a refusal that is told twice fails as well as one
            // that is not told.
            QTRY_VERIFY2(
                m_Told ==
                    QStringList{QStringLiteral("The value \"%1\" does not fit the data type %2.")
                                    .arg(c.typed, c.type)},
                qPrintable(what + ": " + m_Told.join('|')));
        }
        // The default row's result likewise.
        m_Told.clear();
        auto params = tuple(dtUSINT, dtINT, ZMProcessing::Values, was);
        // The default row's result is kept at position 4 and not in the table text, so it needs
        // its own model and delegate and its own check.
        std::get<4>(params) = "6";
        Table<ZMConvertersValuesValueDefaultModel, ZMConvertersValuesValueDefaultDelegate> row(
            params);
        row.type(0, 0, zmdcDec, "300");
        QCOMPARE(std::get<4>(params), QString("6"));
        QTRY_COMPARE(m_Told, QStringList{"The value \"300\" does not fit the data type USINT."});
    }

    // A key or a result that is no number at all is refused as no number, where it was told as a
    // number that does not fit the type.
    void aTextThatIsNoNumberIsRefusedAsNoNumber()
    {
        auto params = tuple(dtINT, dtINT, ZMProcessing::Values, "5=7");
        Table<ZMConvertersValuesValueModel, ZMConvertersValuesValueDelegate> table(params);
        // The coding is set anew for each text before the cell opens, and the keys go through the
        // editor as a user's would. Column 0 is the key, column 1 the result.
        const auto typeWithKeys = [&table](int column, CZMDataCoding coding, const char* typed) {
            table.model.UpdateEncoding(coding);
            table.delegate.UpdateEncoding(coding);
            auto* line = qobject_cast<ZMLineEdit*>(table.open(0, column));
            QVERIFY(line);
            line->selectAll();
            QTest::keyClicks(line, QString::fromLatin1(typed));
            QTest::keyClick(line, Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        typeWithKeys(0, zmdcDec, "abc");
        typeWithKeys(1, zmdcDec, "nan");
        // "1e3" counts as a number, unlike "abc" and "nan", so it gets the other message. It is
        // still refused for an INT, although 1000 itself would lie in the type's range.
        typeWithKeys(1, zmdcDec, "1e3");
        QCOMPARE(std::get<5>(params), QString("5=7"));
        QTRY_COMPARE(m_Told, (QStringList{"The value \"abc\" is not a number.",
                                          "The value \"nan\" is not a number.",
                                          "The value \"1e3\" does not fit the data type INT."}));
    }

    // Decimal keys of every width are typed with the keys and Return: what the type holds is
    // stored, beyond 32 bits too, and what it cannot hold is refused with the reason, never
    // left silently uncommitted.
    void decimalKeysOfEveryWidthAreStoredOrRefusedWithTheReason()
    {
        struct Case
        {
            CZMDataDimension input;
            const char* typed;
            const char* stored; // the table after the commit; empty: refused
            const char* type;
        };
        // 3000000000 lies between the highest DINT (2147483647) and the highest UDINT
        // (4294967295), so one type stores it and the other refuses it. 4294967296 is the first
        // number past UDINT, and 18446744073709551615 is the highest ULINT, which a signed 64-bit
        // step on the way would spoil.
        const Case cases[] = {
            {dtUDINT, "3000000000", "3000000000=#FF000000", "UDINT"},
            {dtLINT, "-5000000000", "-5000000000=#FF000000", "LINT"},
            {dtULINT, "18446744073709551615", "18446744073709551615=#FF000000", "ULINT"},
            {dtDINT, "3000000000", "", "DINT"},
            {dtUDINT, "4294967296", "", "UDINT"},
        };
        for (const Case& c : cases) {
            m_Told.clear();
            const QString what = QStringLiteral("%1 as %2").arg(c.typed, c.type);
            auto params = tuple(dtCOLOR, c.input, ZMProcessing::Values, "5=#FF000000");
            Table<ZMConvertersValuesColorModel, ZMConvertersValuesColorDelegate> page(params);
            auto* line = qobject_cast<ZMLineEdit*>(page.open(0, 0));
            QVERIFY2(line, qPrintable(what));
            line->selectAll();
            QTest::keyClicks(line, QString::fromLatin1(c.typed));
            QTest::keyClick(line, Qt::Key_Return);
            QCoreApplication::processEvents();
            // Tests the first character: an empty string in the case means that a refusal is
            // expected.
            if (*c.stored) {
                QVERIFY2(std::get<5>(params) == c.stored,
                         qPrintable(what + ": " + std::get<5>(params)));
                // A stored key must also be silent; a message beside a correct table would be a
                // failure too.
                QVERIFY2(m_Told.isEmpty(), qPrintable(what + ": " + m_Told.join('|')));
            } else {
                QVERIFY2(std::get<5>(params) == "5=#FF000000",
                         qPrintable(what + ": " + std::get<5>(params)));
                QTRY_VERIFY2(m_Told ==
                                 QStringList{QStringLiteral(
                                                 "The value \"%1\" does not fit the data type %2.")
                                                 .arg(c.typed, c.type)},
                             qPrintable(what + ": " + m_Told.join('|')));
            }
        }
    }

    void anEmptyBinaryNumberIsNotCommitted()
    {
        auto params = tuple(dtINT, dtINT, ZMProcessing::Values, "3=4");
        Table<ZMConvertersValuesValueModel, ZMConvertersValuesValueDelegate> table(params);
        // Both the key and the result are left empty, as each has its own commit. Reading the
        // empty text as 0 would turn "3=4" into "0=4" or "3=0".
        table.type(0, 0, zmdcBin, "");
        table.type(0, 1, zmdcBin, "");
        QCOMPARE(std::get<5>(params), QString("3=4"));
        Table<ZMConvertersValuesValueDefaultModel, ZMConvertersValuesValueDefaultDelegate> row(
            params);
        // Set after the row's model is built, which works because the model reads the tuple it
        // refers to and keeps no copy of the result from its construction.
        std::get<4>(params) = "6";
        row.type(0, 0, zmdcBin, "");
        QCOMPARE(std::get<4>(params), QString("6"));
        // The same cell still takes a real binary number afterwards: "11" is stored as 3.
        row.type(0, 0, zmdcBin, "11");
        QCOMPARE(std::get<4>(params), QString("3"));
        const QString why = "An empty text is no number; the cell keeps its value.";
        // One message for each of the three empty commits: key, result and default row. The
        // accepted "11" adds none.
        QTRY_COMPARE(m_Told, (QStringList{why, why, why}));
        // A cell that showed nothing and is left empty is no edit: nothing to tell.
        std::get<5>(params) = "=4";
        table.type(0, 0, zmdcBin, "");
        // Gives a message that comes late the chance to arrive before the count is compared; it
        // must still be the three from above.
        QCoreApplication::processEvents();
        QCOMPARE(m_Told.size(), 3);
    }

    void textPagesRefuseNumbersTheirSourceCannotHold()
    {
        auto params = tuple(dtSTRING, dtUSINT, ZMProcessing::Values, "1=On");
        Table<ZMConvertersValuesTextModel, ZMConvertersValuesTextDelegate> table(params);
        // The same limit in three codings: 300 is above 255, and both hex 1FF and nine binary ones
        // are 511, which needs a ninth bit. Hex FF below is exactly 255 and is stored.
        table.type(0, 0, zmdcDec, "300");
        table.type(0, 0, zmdcHex, "1FF");
        table.type(0, 0, zmdcBin, "111111111");
        QCOMPARE(std::get<5>(params), QString("1=On"));
        table.type(0, 0, zmdcHex, "FF");
        QCOMPARE(std::get<5>(params), QString("255=On"));

        auto masks = tuple(dtSTRING, dtSINT, ZMProcessing::ValuesAndMasks, "0-1=x");
        Table<ZMConvertersValuesAndMasksTextModel, ZMConvertersValuesAndMasksTextDelegate> mask(
            masks);
        // Column 0 of this page edits the part behind the dash, so "0-1" opens as 1. A SINT ends
        // at 127 and refuses 128.
        mask.type(0, 0, zmdcDec, "128");
        QCOMPARE(std::get<5>(masks), QString("0-1=x"));
        mask.type(0, 0, zmdcHex, "FF");
        // The first dash separates the two parts and the second is the sign: hex FF in a SINT is
        // -1, so "0-1" becomes "0--1".
        QCOMPARE(std::get<5>(masks), QString("0--1=x"));
        QTRY_COMPARE(m_Told,
                     (QStringList{"The value \"300\" does not fit the data type USINT.",
                                  "The value \"1FF\" does not fit the data type USINT.",
                                  "The value \"111111111\" does not fit the data type USINT.",
                                  "The value \"128\" does not fit the data type SINT."}));
    }

    // A real key typed with the keys and Return: one the editor takes is stored as typed, one
    // with more decimals than the editor takes is refused with the reason and the cell keeps its
    // key (it was stored as the editor's last value).
    // Seven digits stay seven digits: six significant ones would store 1.23457e+06 and read back
    // 1234570, another key or result than the one typed.
    void aRealKeyIsStoredAsTypedOrRefusedWithTheReason()
    {
        const struct
        {
            CZMDataDimension source;
            CZMDataDimension output;
            int column;
            const char* typed;
            // The full table text after the commit. In a refused case it is the starting text,
            // "1.5=On".
            const char* stored;
            // The start of the expected refusal, or null when the number must be accepted without
            // a message.
            const char* told;
        } cases[] = {
            {dtREAL, dtSTRING, 0, "2.25", "2.25=On", nullptr},
            {dtREAL, dtSTRING, 0, "1.2345678", "1.5=On", "1.2345678 has more decimals than the 4"},
            {dtLREAL, dtSTRING, 0, "-0.125", "-0.125=On", nullptr},
            {dtLREAL, dtSTRING, 0, "3.14159", "1.5=On", "3.14159 has more decimals than the 4"},
            {dtREAL, dtSTRING, 0, "1234567", "1234567=On", nullptr},
            {dtLREAL, dtSTRING, 0, "1234567", "1234567=On", nullptr},
            {dtINT, dtREAL, 1, "1234567", "1.5=1234567", nullptr},
            {dtINT, dtLREAL, 1, "1234567", "1.5=1234567", nullptr},
        };
        for (const auto& c : cases) {
            m_Told.clear();
            auto params = tuple(c.output, c.source, ZMProcessing::Values,
                                c.output == dtSTRING ? "1.5=On" : "1.5=2.5");
            // The two pages have different types and a Table cannot be copied or moved, so the one
            // needed is built in place. It must live to the end of the pass, as the editor and its
            // spin box belong to its view.
            std::optional<Table<ZMConvertersValuesTextModel, ZMConvertersValuesTextDelegate>> texts;
            std::optional<Table<ZMConvertersValuesValueModel, ZMConvertersValuesValueDelegate>>
                values;
            QWidget* editor = nullptr;
            if (c.output == dtSTRING)
                editor = texts.emplace(params).open(0, c.column);
            else
                editor = values.emplace(params).open(0, c.column);
            QVERIFY(editor);
            // The real editor is a control around a spin box; the keys have to go to the box
            // itself.
            auto* box = editor->findChild<QDoubleSpinBox*>();
            QVERIFY(box);
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            QTest::keyClick(box, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(std::get<5>(params), QString::fromLatin1(c.stored));
            if (c.told) {
                // Waits for the message first, so that first() below is not called on an empty
                // list.
                QTRY_COMPARE(m_Told.size(), 1);
                QVERIFY2(m_Told.first().startsWith(QString::fromLatin1(c.told)),
                         qPrintable(m_Told.first()));
            } else {
                // One more round of events before the list is taken as empty, since a message can
                // come after the commit.
                QCoreApplication::processEvents();
                QVERIFY2(m_Told.isEmpty(), qPrintable(m_Told.join('|')));
            }
        }
    }

    // A real key the table holds as no number comes near (NaN, an infinity of a double; a
    // single's shows as its highest number, as the station reads it) opens as it is held;
    // Return without a key keeps it (it was stored as the editor's highest number), and a key
    // typed then is stored.
    void aKeyNoNumberComesNearIsKeptWhenItsEditorIsLeft()
    {
        const std::pair<CZMDataDimension, const char*> keys[] = {
            {dtREAL, "nan"}, {dtLREAL, "nan"}, {dtLREAL, "inf"}, {dtLREAL, "-inf"}};
        for (const auto& [source, key] : keys) {
            const QString held = QString::fromLatin1(key) + QStringLiteral("=On");
            auto params = tuple(dtSTRING, source, ZMProcessing::Values, held);
            Table<ZMConvertersValuesTextModel, ZMConvertersValuesTextDelegate> table(params);
            // Gives null both when the cell has no editor and when the editor holds no spin box,
            // so one QVERIFY in the caller covers the two.
            const auto openBox = [&table] {
                QWidget* editor = table.open(0, 0);
                return editor ? editor->findChild<QDoubleSpinBox*>() : nullptr;
            };
            QDoubleSpinBox* box = openBox();
            QVERIFY(box);
            QCOMPARE(box->text(), QString::fromLatin1(key));
            // Return with nothing typed still commits. The held text has to come back unchanged,
            // here "nan=On" or "-inf=On", and not a number put in its place.
            QTest::keyClick(box, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(std::get<5>(params), held);
            // The second half needs a newly made editor, to show that such a key can still be
            // replaced by typing.
            table.view.closePersistentEditor(table.model.index(0, 0));
            box = openBox();
            QVERIFY(box);
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("2.5"));
            QTest::keyClick(box, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(std::get<5>(params), QStringLiteral("2.5=On"));
        }
    }

    void outputTextsAreStoredEscapedAndATextWithEqualsIsRefused()
    {
        auto params = tuple(dtSTRING, dtINT, ZMProcessing::Values, "0=a");
        Table<ZMConvertersValuesTextModel, ZMConvertersValuesTextDelegate> table(params);
        auto* editor = qobject_cast<ZMLongTextEditorControl*>(table.open(0, 1));
        QVERIFY(editor);
        QCOMPARE(editor->GetValue(), QString("a"));
        // The comma, the dash and the semicolon are written as #comma#, #dash# and #semicolon#,
        // since the table text uses a comma between entries and a dash between the parts of a key.
        editor->SetValue("a,b-c;d");
        // Sends the control's own signal by hand in place of a user finishing the edit; the
        // delegate's commit hangs on it.
        emit editor->onCommitAndClose();
        QCOMPARE(std::get<5>(params), QString("0=a#comma#b#dash#c#semicolon#d"));
        // The model undoes the escapes for display, so the user sees the text as it was entered.
        QCOMPARE(table.model.data(table.model.index(0, 1), Qt::DisplayRole).toString(),
                 QString("a,b-c;d"));
        editor = qobject_cast<ZMLongTextEditorControl*>(table.open(0, 1));
        QVERIFY(editor);
        // "=" parts the key from the result and is refused instead of escaped. The entry stored
        // before must stay as it was.
        editor->SetValue("x=y");
        emit editor->onCommitAndClose();
        QCOMPARE(std::get<5>(params), QString("0=a#comma#b#dash#c#semicolon#d"));
        QTRY_COMPARE(m_Told, QStringList{"The text \"x=y\" holds \"=\", which a converter "
                                         "table cannot keep; the cell keeps its text."});
    }

    void openingAFlagCellFlipsItAtOnce()
    {
        auto params = tuple(dtBOOL, dtBOOL, ZMProcessing::ValueEqualsConst, "1=true,0=false");
        // Row 0 of a single-condition page is the constant, kept at position 3; the rows after it
        // are the entries of the table text. So the first open changes "true" at position 3, the
        // second the result of entry "1".
        std::get<3>(params) = "true";
        Table<ZMConvertersValueValueModel, ZMConvertersValueValueDelegate> table(params);
        QVERIFY(qobject_cast<ZMBoolEditorControl*>(table.open(0, 1)));
        // Nothing is clicked or committed here: opening the cell is the edit. The new value may be
        // stored a little later, hence the waiting compare.
        QTRY_COMPARE(std::get<3>(params), QString("false"));
        QVERIFY(qobject_cast<ZMBoolEditorControl*>(table.open(1, 1)));
        QTRY_COMPARE(std::get<5>(params), QString("1=false,0=false"));
    }

    void theTextsOfASingleConditionGetAnEditorThatGrowsWithThem()
    {
        auto params = tuple(dtSTRING, dtINT, ZMProcessing::ValueLessConst, "1=a,0=");
        // Replaces the table text given above: the result for "1" now has six lines and the one
        // for "0" is empty, so rows 1 and 2 show a long and a short text.
        std::get<5>(params) = QStringLiteral("1=1\n2\n3\n4\n5\n6,0=");
        Table<ZMConvertersValueTextModel, ZMConvertersValueTextDelegate> table(params);
        const int line = table.view.fontMetrics().lineSpacing();
        QWidget* editor = table.open(1, 1);
        QVERIFY(qobject_cast<ZMLongTextEditorControl*>(editor));
        // The view places its editor before it fills it; the next placement follows the text.
        table.view.resize(420, 220);
        // Six lines of text give an editor of 8 line heights, while the empty text in row 2 gets
        // 5. Heights are counted in the view's line spacing, so the test does not depend on the
        // font.
        QTRY_COMPARE(editor->height(), 8 * line);
        table.view.closePersistentEditor(table.model.index(1, 1));
        editor = table.open(2, 1);
        QCOMPARE(editor->height(), 5 * line);
    }

    // The check box of a BOOL source cell, painted by the page the dialog makes for the kind: its
    // fill is the theme's for "No" on every text page but the value list, green for "Yes".
    void flagCellsPaintTheBoxOfTheirPage_data()
    {
        // The columns must be fetched under these names, and the add lambda below streams its
        // values in this same order. The kind travels as an int and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("fill"); // "black", "theme" or "green"
        const auto add = [](const char* name, ZMProcessing kind, const char* constant,
                            const char* table, int row, int column, const char* fill) {
            QTest::newRow(name) << static_cast<int>(kind) << constant << table << row << column
                                << fill;
        };
        // The rows cover both key columns of a range, both mask pages and the constant of a single
        // condition, which stands in column 1. The value list is the one page that expects black.
        add("value list", ZMProcessing::Values, "", "0=a", 0, 0, "black");
        add("range minimum", ZMProcessing::ValueInRange, "", "false-false=a", 0, 0, "theme");
        add("range maximum", ZMProcessing::ValueInRange, "", "false-false=a", 0, 1, "theme");
        add("range set", ZMProcessing::ValueInRange, "", "true-true=a", 0, 1, "green");
        add("masks", ZMProcessing::ValuesAndMasks, "", "0-false=a", 0, 0, "theme");
        add("mask equals mask", ZMProcessing::ValuesAndMaskEqualsMask, "", "0-false=a", 0, 0,
            "theme");
        add("single constant", ZMProcessing::ValueEqualsConst, "false", "1=a,0=b", 0, 1, "theme");
    }
    void flagCellsPaintTheBoxOfTheirPage()
    {
        QFETCH(int, kind);
        QFETCH(QString, constant);
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, fill);
        // The light theme, whose fill (the palette's base) differs from black.
        struct LightTheme
        {
            // Declared before the saved theme, which is read through it. The destructor puts the
            // old theme back even when a failing check leaves the function early, so later tests
            // do not run under the light theme.
            zm_ide::ProgramSettings& program = zm_ide::Settings::instance()->m_ProgramSettings;
            const int before = program.GetTmpThemeInTheProgram();
            LightTheme() { program.SetTmpThemeInTheProgram(1); }
            ~LightTheme() { program.SetTmpThemeInTheProgram(before); }
        } light;
        QCOMPARE(ZMResourcesCurrentTheme::GetCheckBoxFillColor(),
                 QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
        // If the theme's fill were black, the "black" and "theme" rows would expect the same
        // colour and could not tell the pages apart.
        QVERIFY(ZMResourcesCurrentTheme::GetCheckBoxFillColor() != QColor(Qt::black));
        paramsTuple_t params(dtSTRING, dtBOOL, static_cast<ZMProcessing>(kind), constant, QString(),
                             table);
        QTableView view;
        // The model and delegate come from the function the dialog uses, so the test also covers
        // which pair a kind gets. A Table with types written out would skip that choice.
        const zm_converters::PageModels page = zm_converters::CreatePageModels(
            dtSTRING, static_cast<ZMProcessing>(kind), params, false, &view);
        view.setModel(page.model);
        view.setItemDelegate(page.delegate);
        // A fixed row height keeps the size of the box, and with it the sampled point, the same
        // whatever the style's default is.
        view.verticalHeader()->setDefaultSectionSize(30);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect cellRect = view.visualRect(page.model->index(row, column));
        const QImage picture = view.viewport()->grab().toImage();
        // Reads one pixel, half the cell's height in from the left edge and as far down from the
        // top, which must lie inside the box and show its fill.
        const QColor painted = picture.pixelColor(cellRect.left() + cellRect.height() / 2,
                                                  cellRect.top() + cellRect.height() / 2);
        const QColor expected = fill == "black"   ? QColor(Qt::black)
                                : fill == "green" ? QColor(4, 185, 127)
                                                  : ZMResourcesCurrentTheme::GetCheckBoxFillColor();
        // Compares red, green and blue without the alpha and the colour format, which can differ
        // between a grabbed picture and a palette colour.
        QCOMPARE(painted.rgb(), expected.rgb());
    }

    void cellsGetTheEditorOfTheirDimension()
    {
        auto params = tuple(dtCOLOR, dtREAL, ZMProcessing::ValuesAndMasks, "0-1=#FF000000");
        Table<ZMConvertersValuesAndMasksColorModel, ZMConvertersValuesAndMasksColorDelegate> any(
            params);
        auto* mask = any.open(0, 0);
        QVERIFY(qobject_cast<ZMRealEditorControl*>(mask));
        // The any-mask page takes masks from 0 up, while the page that compares with the whole
        // mask, below, must let its editor go under 0. The same source type and table text are
        // used for both, so the kind alone makes the difference.
        QCOMPARE(mask->findChild<QDoubleSpinBox*>()->minimum(), 0.0);
        any.view.closePersistentEditor(any.model.index(0, 0));
        QVERIFY(qobject_cast<ZMColorEditorControl*>(any.open(0, 1)));
        auto all = tuple(dtCOLOR, dtREAL, ZMProcessing::ValuesAndMaskEqualsMask, "0-1=#FF000000");
        Table<ZMConvertersValuesAndMaskEqualsMaskColorModel,
              ZMConvertersValuesAndMaskEqualsMaskColorDelegate>
            equal(all);
        QVERIFY(equal.open(0, 0)->findChild<QDoubleSpinBox*>()->minimum() < 0.0);
        // A text or colour source has no editor; its result cells stay editable.
        auto text = tuple(dtINT, dtSTRING, ZMProcessing::Values, "a=1");
        Table<ZMConvertersValuesValueModel, ZMConvertersValuesValueDelegate> strings(text);
        // Opening the key cell of a text source gives null here; the result cell beside it, an
        // INT, still gets a line edit.
        QVERIFY(!strings.open(0, 0));
        QVERIFY(qobject_cast<ZMLineEdit*>(strings.open(0, 1)));
    }

private:
    // The refusals told since the last clear, in order. init() clears it, and so do the loops over
    // cases, before each case.
    QStringList m_Told;
};

// Written out so that the settings store is set up after the application and before the test, and
// stays alive until qExec has returned. Widgets need the QApplication first. The return value is 0
// when no check failed.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zm_ide_test::SettingsStore store;
    ConvertersDelegatesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zm_converters_delegates.moc"
