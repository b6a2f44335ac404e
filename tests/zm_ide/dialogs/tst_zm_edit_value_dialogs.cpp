// The value-entry dialogs of the table editors: the integer dialog's reading of its fields and
// its refusal of numbers the dimension cannot hold, what it remembers, the name template's
// proposal, the choice list and the visible columns' order.

#include "zm_ide/dialogs/zm_edit_integer_value_dialog.h"
#include "zm_ide/dialogs/zm_edit_value_dialogs.h"
#include "zm_ide/dialogs/zm_select_visible_columns_dialog.h"

#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QtTest>

namespace {

// Looks at any depth for a widget with this object name and type. Both must match the dialog's
// form, or the result is null.
template <class W> W* child(QObject* dialog, const char* name)
{
    return dialog->findChild<W*>(QString::fromLatin1(name));
}

// The row order is kept, because the column test compares order as well as content.
QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class EditValueDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. The dialogs prefill their
    // fields from remembered values, so a number left by one test would otherwise show up in the
    // next.
    void init() { m_Settings.clear(); }

    void fitting_data()
    {
        // Dimension and coding travel as plain ints and are cast back in the test. The rows use
        // coding 0 for decimal, 1 for hexadecimal and 2 for binary digits.
        QTest::addColumn<int>("dimension");
        QTest::addColumn<int>("coding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("uint max") << int(dtUINT) << 0 << "65535" << true;
        QTest::newRow("uint over") << int(dtUINT) << 0 << "70000" << false;
        QTest::newRow("sint over") << int(dtSINT) << 0 << "300" << false;
        QTest::newRow("sint min") << int(dtSINT) << 0 << "-128" << true;
        // A field of blanks counts as fitting, so it is not refused as a number out of range.
        QTest::newRow("blank") << int(dtUINT) << 0 << "  " << true;
        // The value counts, not the number of digits: 00FFFF has six digits but is 65535, while
        // 1FFFF is 131071 and needs a 17th bit.
        QTest::newRow("hex 16 bits") << int(dtUINT) << 1 << "00FFFF" << true;
        QTest::newRow("hex 17 bits") << int(dtUINT) << 1 << "1FFFF" << false;
        // Nine binary digits make 256, one more than the 255 a USINT holds.
        QTest::newRow("bin") << int(dtUSINT) << 2 << "100000000" << false;
        // This is 2^64 - 1. A double rounds it to 2^64, the value of the next row, so the two rows
        // can differ only if the text is read as an integer.
        QTest::newRow("ulint") << int(dtULINT) << 0 << "18446744073709551615" << true;
        QTest::newRow("ulint over") << int(dtULINT) << 0 << "18446744073709551616" << false;
        // A 32-bit float ends near 3.4e38, so 1e39 is beyond it although a double holds it.
        QTest::newRow("real") << int(dtREAL) << 0 << "1e39" << false;
    }
    void fitting()
    {
        QFETCH(int, dimension);
        QFETCH(int, coding);
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QCOMPARE(ZMEditIntegerValueDialog::FitsDimension(text, CZMDataDimension(dimension),
                                                         CZMDataCoding(coding)),
                 fits);
    }

    void aNumberBeyondTheDimensionIsRefusedNotCut()
    {
        ZMEditIntegerValueDialog dialog(QStringLiteral("Set the value"), dtUINT, zmdcDec, false);
        child<ZMLineEdit>(&dialog, "leFirstValue")->setText(QStringLiteral("70000"));
        // The answer has to be armed before the click that brings up the box, or nobody would
        // close it.
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        // exec() blocks in its own event loop, so the clicks are queued beforehand and run once
        // that loop has started. With the dialog as context, a timer still pending when the dialog
        // is destroyed does not fire.
        QTimer::singleShot(0, &dialog, [&dialog]() {
            child<QPushButton>(&dialog, "pbOK")->click();
            // Refused: still open; a fitting value is taken.
            QTimer::singleShot(200, &dialog, [&dialog]() {
                // 4464 is what 70000 leaves when cut to 16 bits (70000 - 65536). Here it is typed
                // on purpose, and the box checked below shows that 70000 itself was refused first.
                child<ZMLineEdit>(&dialog, "leFirstValue")->setText(QStringLiteral("4464"));
                child<ZMLineEdit>(&dialog, "leIncrement")->setText(QStringLiteral("2"));
                child<QPushButton>(&dialog, "pbOK")->click();
            });
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(box->shown);
        QVERIFY(box->text.contains(QStringLiteral("70000")));
        QVERIFY(box->text.contains(QStringLiteral("0 to 65535")));
        QCOMPARE(dialog.m_Result.FirstValue, 4464.0);
        QCOMPARE(dialog.m_Result.Increment, 2.0);
        QVERIFY(dialog.m_Result.UseValue);
        QVERIFY(!dialog.m_Result.UseOffset);
    }

    void theOptionsActLikeRadioButtonsAndAreRemembered()
    {
        {
            ZMEditIntegerValueDialog dialog(QStringLiteral("t"), dtUINT, zmdcDec, true);
            QVERIFY(!child<ZMLineEdit>(&dialog, "leIncrement")->isEnabled());
            child<QCheckBox>(&dialog, "cbUseOffset")->setChecked(true);
            // The test calls the timer's slot itself instead of waiting for a tick, so the checks
            // that follow see the dialog brought up to date.
            dialog.OnUpdateTimer();
            QVERIFY(!child<QCheckBox>(&dialog, "cbUseValueAndIncrement")->isChecked());
            child<ZMLineEdit>(&dialog, "leIncrement")->setText(QString());
            dialog.OnUpdateTimer();
            QVERIFY(!child<QPushButton>(&dialog, "pbOK")->isEnabled());
            child<ZMLineEdit>(&dialog, "leFirstValue")->setText(QStringLiteral("12"));
            // Leaving by Cancel still remembers the fields: the next dialog shows the 12 typed
            // here, and the emptied increment comes back as 0.
            child<QPushButton>(&dialog, "pbCancel")->click();
        }
        ZMEditIntegerValueDialog next(QStringLiteral("t"), dtUINT, zmdcDec, false);
        QCOMPARE(child<ZMLineEdit>(&next, "leFirstValue")->text(), QStringLiteral("12"));
        QCOMPARE(child<ZMLineEdit>(&next, "leIncrement")->text(), QStringLiteral("0"));
        QVERIFY(child<QCheckBox>(&next, "cbUseOffset")->isChecked());
    }

    void aRememberedNumberTheDimensionCannotHoldIsKeptForRefusal()
    {
        {
            // A DINT holds 70000 but a UINT ends at 65535, so the remembered number is too large
            // for the next dialog.
            ZMEditIntegerValueDialog wide(QStringLiteral("t"), dtDINT, zmdcDec, false);
            child<ZMLineEdit>(&wide, "leFirstValue")->setText(QStringLiteral("70000"));
            child<QPushButton>(&wide, "pbCancel")->click();
        }
        ZMEditIntegerValueDialog narrow(QStringLiteral("t"), dtUINT, zmdcDec, false);
        // The text comes back whole, neither cut to 4464 nor lowered to 65535, so the user sees
        // the number that does not fit.
        QCOMPARE(child<ZMLineEdit>(&narrow, "leFirstValue")->text(), QStringLiteral("70000"));
        ZMEditIntegerValueDialog hex(QStringLiteral("t"), dtUINT, zmdcHex, false);
        // In hexadecimal the zero is padded to the width of the type: 16 bits give four digits.
        QCOMPARE(child<ZMLineEdit>(&hex, "leIncrement")->text(), QStringLiteral("0000"));
    }

    void theNameTemplateIsProposedFromTheFirstName()
    {
        QStringListModel names({QStringLiteral("A_B_7"), QStringLiteral("Pump"), QString()});
        // The digits at the end of the name give way to the number pattern: A_B_7 keeps A_B_, Pump
        // has none and stays whole, and an empty name leaves the pattern alone.
        const QPair<int, QString> cases[] = {
            {0, "A_B_%.3d(0,1)"}, {1, "Pump%.3d(0,1)"}, {2, "%.3d(0,1)"}};
        for (const auto& c : cases) {
            ZMEditTextValueDialog dialog({names.index(c.first)}, &names, QStringLiteral("k"),
                                         QStringLiteral("Template"), QStringLiteral("Enter text"));
            QCOMPARE(child<ZMLineEdit>(&dialog, "leText")->text(), c.second);
        }
        ZMEditTextValueDialog dialog({names.index(0)}, &names, QStringLiteral("k"),
                                     QStringLiteral("Template"), QStringLiteral("Enter text"));
        child<QPushButton>(&dialog, "pbReset")->click();
        // Reset does not bring back the proposal made from A_B_7; it puts in a general template
        // that holds nothing of the name.
        QCOMPARE(child<ZMLineEdit>(&dialog, "leText")->text(), QStringLiteral("?????_%.1d(0,1)"));
    }

    void aDisabledChoiceCannotBeChosen()
    {
        QList<QPair<QString, bool>> items = {{"Input", true}, {"Output", false}, {"Both", true}};
        // The dialog starts on index 2, behind the disabled entry. If Output were left out of the
        // list instead of disabled, Both would move to index 1 and the checks below would fail.
        ZMEditValueDialog dialog(QStringLiteral("Set the value"), QStringLiteral("Value"), 2,
                                 items);
        auto* box = child<QComboBox>(&dialog, "cbValues");
        auto* model = qobject_cast<QStandardItemModel*>(box->model());
        // A combo box keeps the enabled state in its model's items, so the flag is read there.
        QVERIFY(!(model->item(1)->flags() & Qt::ItemIsEnabled));
        QTimer::singleShot(0, &dialog,
                           [&dialog]() { child<QPushButton>(&dialog, "pbOK")->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetValue(), 2);
        QCOMPARE(dialog.GetValueString(), QStringLiteral("Both"));
    }

    void aPositionTheBlocksCannotTakeIsRefusedNotMoved_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("index"); // -1: refused, the dialog stays open
        QTest::addColumn<QString>("why");
        // The user counts from 1 and the index from 0, so a typed 3 gives 2, and with five blocks
        // the last position, 5, gives 4.
        QTest::newRow("inside") << "3" << qint64(2) << QString();
        QTest::newRow("last") << "5" << qint64(4) << QString();
        QTest::newRow("beyond the count") << "9" << qint64(-1) << "9 is outside the range 1 to 5";
        QTest::newRow("before the first") << "0" << qint64(-1) << "0 is outside the range 1 to 5";
        QTest::newRow("a fraction") << "2.5" << qint64(-1) << "2.5 is not a whole number";
    }

    void aPositionTheBlocksCannotTakeIsRefusedNotMoved()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, index);
        QFETCH(QString, why);
        ZMEnterIndexDialog dialog(1, 5);
        auto* box = child<QSpinBox>(&dialog, "sbEnterIndex");
        // These are declared outside the lambda because it fills them while exec() runs, and they
        // are checked after exec() has returned.
        std::shared_ptr<zm_ide_test::BoxSeen> seen;
        bool stayed = false;
        QString shown;
        QTimer::singleShot(0, &dialog, [&]() {
            box->setFocus();
            // Selecting everything first makes the typed keys replace the number in the box
            // instead of adding to it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, typed);
            seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
            QTest::keyClick(box, Qt::Key_Return);
            // Visibility and text are read here, while the dialog may still be open; after exec()
            // it is closed in either case.
            stayed = dialog.isVisible();
            shown = box->text();
            // A refused dialog stays open, so without this Cancel exec() would not return and the
            // test would hang.
            if (stayed)
                child<QPushButton>(&dialog, "pbCancel")->click();
        });
        const int result = dialog.exec();
        if (index >= 0) {
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(qint64(dialog.m_Index), index);
            QVERIFY(!seen->shown);
            return;
        }
        QVERIFY2(stayed, "OK took the position the box fell back to");
        QVERIFY(seen->shown);
        QVERIFY2(seen->text.contains(why), qPrintable(seen->text));
        // The refused text stays in the box as typed, so the user can correct it.
        QCOMPARE(shown, typed);
        QCOMPARE(result, int(QDialog::Rejected));
    }

    void visibleColumnsKeepTheTablesOrder()
    {
        const QStringList all = {"Name", "Type", "Address", "Comment"};
        // The braces matter: with parentheses this line would declare a function taking two
        // functions instead of creating a dialog.
        ZMSelectVisibleColumsEditorControlDialog dialog{QString(), QString()};
        // The second list is out of the table's order on purpose. It is shown as given at first,
        // and the first move sorts it: Address joins Comment and Type, and the result is Type,
        // Address, Comment.
        dialog.setElement({"Name", "Address"}, {"Comment", "Type"}, all);
        auto* hidden = child<QListWidget>(&dialog, "listView");
        auto* visible = child<QListWidget>(&dialog, "listView_2");
        QCOMPARE(texts(hidden), (QStringList{"Comment", "Type"}));
        visible->item(1)->setSelected(true);
        dialog.on_pBOneLeft_clicked();
        QCOMPARE(texts(hidden), (QStringList{"Type", "Address", "Comment"}));
        QCOMPARE(texts(visible), QStringList{"Name"});
        dialog.on_pBAllLeft_clicked();
        dialog.on_pBApply_4_clicked();
        // The names reached the left list in another sequence, yet the answer has all four in the
        // table's order.
        QCOMPARE(dialog.GetValue(), all);
    }

private:
    // One store serves all the test functions of this object, which is why init() has to empty it.
    zm_ide_test::SettingsStore m_Settings;
};

QTEST_MAIN(EditValueDialogsTest)
#include "tst_zm_edit_value_dialogs.moc"
