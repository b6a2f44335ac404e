// The pass-value dialog: the value field's range and decimals, OK taking the value and the
// message-log choice, and the window rectangle saved on OK, Cancel and close and restored by the
// next dialog, centred on the screen under the mouse cursor the first time.

#include "zm_rtm/dialogs/zm_pass_value_dialog.h"

#include "tests/zm_rtm/dialogs/zm_dialogs_test_support.h"

#include <QCheckBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

namespace {

QDoubleSpinBox* valueField(ZMPassValueDialog& dialog)
{
    // The object name is the only link to the field; were it renamed in the dialog, this would
    // return null and the callers would crash.
    return dialog.findChild<QDoubleSpinBox*>(QStringLiteral("cbValue"));
}

void forgetRectangle()
{
    // The key is removed under the organization and application names the settings instance gives,
    // so the next dialog finds no rectangle left by an earlier test.
    const zm_rtm::Settings* settings = zm_rtm::Settings::instance();
    QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication())
        .remove(QString::fromLatin1(ZMPassValueDialog::kRectangleKey));
}

} // namespace

class PassValueDialogTest : public QObject
{
    Q_OBJECT

private:
    // The directory is removed with this object, so as a member it outlasts every test that uses
    // it.
    QTemporaryDir m_SettingsDir;

private slots:
    void initTestCase() { zm_test::SetUpDialogTests(m_SettingsDir); }
    // Runs before each test function and each data row, but after initTestCase() has set up the
    // settings.
    void init() { forgetRectangle(); }

    void valueFieldTakesThe32BitRangeWithTwoDecimals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        // The limits are -2^31 and 2^31 - 1, which a double holds exactly; the rows "below" and
        // "above" lie one beyond them.
        QTest::newRow("lowest") << "-2147483648" << true;
        QTest::newRow("highest") << "2147483647" << true;
        QTest::newRow("two decimals") << "-12.25" << true;
        QTest::newRow("below") << "-2147483649" << false;
        QTest::newRow("above") << "2147483648" << false;
        QTest::newRow("three decimals") << "1.125" << false;
    }
    void valueFieldTakesThe32BitRangeWithTwoDecimals()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        ZMPassValueDialog dialog;
        QDoubleSpinBox* field = valueField(dialog);
        // The rows are written with a decimal point, which a machine's locale with a decimal comma
        // would not read as one.
        field->setLocale(QLocale::c());
        QCOMPARE(field->value(), 0.0);
        QCOMPARE(field->decimals(), 2);
        QCOMPARE(field->singleStep(), 1.0);
        int position = 0;
        // Intermediate counts as not taken just as Invalid does: only Acceptable text is a number
        // the field holds.
        QCOMPARE(field->validate(typed, position) == QValidator::Acceptable, taken);
        if (taken) {
            field->findChild<QLineEdit*>()->setText(typed);
            // Makes the field read its text now instead of at Return or when the focus leaves.
            field->interpretText();
            QCOMPARE(field->value(), typed.toDouble());
        }
    }

    void valuesBeyondTheRangeAreClamped()
    {
        ZMPassValueDialog dialog;
        QDoubleSpinBox* field = valueField(dialog);
        field->setValue(1e12);
        QCOMPARE(field->value(), 2147483647.0);
        field->setValue(-1e12);
        QCOMPARE(field->value(), -2147483648.0);
        // A number set by code is rounded to the two decimals, 0.126 to 0.13, while a typed third
        // decimal is refused.
        field->setValue(0.126);
        QCOMPARE(field->value(), 0.13);
    }

    // The operator's keys in the shown dialog, then Return: a number the field holds is passed;
    // one it cannot hold shows as typed, is passed as no other number, and the dialog says why and
    // stays open.
    void aNumberTypedIsPassedAsTypedOrNotAtAll_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why"); // empty: passed
        QTest::newRow("two decimals") << "-12.25"
                                      << "";
        // On the way the keys make 300000000, which is in range; a field keeping its last good
        // number would pass that one.
        QTest::newRow("past the highest")
            << "3000000000"
            << "Not passed: 3000000000 is outside the range -2147483648 to "
               "2147483647.";
        QTest::newRow("a third decimal")
            << "12.345"
            << "Not passed: 12.345 has more decimals than the 2 this field takes.";
    }
    void aNumberTypedIsPassedAsTypedOrNotAtAll()
    {
        QFETCH(QString, typed);
        QFETCH(QString, why);
        ZMPassValueDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QDoubleSpinBox* field = valueField(dialog);
        field->setLocale(QLocale::c());
        auto* line = field->findChild<QLineEdit*>();
        line->setFocus();
        // The first key then replaces the number already in the field instead of being added to
        // it.
        line->selectAll();
        QTest::keyClicks(line, typed);
        // Even a number out of range must stay in the field as typed, so its keys may not be
        // swallowed.
        QCOMPARE(line->text(), typed);
        QTest::keyClick(line, Qt::Key_Return);
        auto* refusal = dialog.findChild<QLabel*>(QStringLiteral("lbRefusal"));
        QVERIFY(refusal);
        if (why.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.GetValue(), typed.toDouble());
            QVERIFY(!refusal->isVisible());
            return;
        }
        // Rejected is also the result a dialog has before it ends, so only its still being visible
        // tells a refusal from a cancel.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.GetValue(), 0.0);
        QVERIFY(refusal->isVisible());
        QCOMPARE(refusal->text(), why);
        // The field shows what was typed, not a number its keys made on the way, so a second
        // Return passes nothing either.
        QCOMPARE(line->text(), typed);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.GetValue(), 0.0);
        QCOMPARE(refusal->text(), why);
    }

    void okTakesTheValueAndTheLogChoice()
    {
        ZMPassValueDialog dialog;
        QVERIFY(!dialog.AddToJournal());
        valueField(dialog)->setValue(42.5);
        // The number in the field is not the dialog's value until OK takes it.
        QCOMPARE(dialog.GetValue(), 0.0);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbAddToProtocol"))->setChecked(true);
        dialog.on_pbOK_clicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetValue(), 42.5);
        QVERIFY(dialog.AddToJournal());

        ZMPassValueDialog cancelled;
        valueField(cancelled)->setValue(7);
        cancelled.on_pbCancel_clicked();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QCOMPARE(cancelled.GetValue(), 0.0);
    }

    void rectangleIsSavedHoweverTheDialogEnds_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("OK") << 0;
        QTest::newRow("Cancel") << 1;
        QTest::newRow("window closed") << 2;
        QTest::newRow("Escape") << 3;
    }
    void rectangleIsSavedHoweverTheDialogEnds()
    {
        QFETCH(int, way);
        // The left edge differs by way, 31 to 34, so a rectangle saved by another row cannot pass
        // for this one.
        const QRect rectangle(31 + way, 47, 230, 170);
        {
            // This dialog is gone before the next is made, so the rectangle can only come through
            // the settings. For Escape the test calls reject(), which is what QDialog does on that
            // key.
            ZMPassValueDialog dialog;
            dialog.setGeometry(rectangle);
            if (way == 0)
                dialog.on_pbOK_clicked();
            else if (way == 1)
                dialog.on_pbCancel_clicked();
            else if (way == 2)
                dialog.close();
            else
                dialog.reject();
        }
        ZMPassValueDialog next;
        QCOMPARE(next.geometry(), rectangle);
    }

    void firstRunOpensCentredUnderTheCursor()
    {
        ZMPassValueDialog dialog;
        // There is no screen at the cursor when it lies outside all of them; the primary screen is
        // then expected.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect geometry = dialog.geometry();
        const QPoint centre = screen->geometry().center();
        // Whole-number division, as in the dialog: on a screen of 1920 by 1080 at 0, 0 the centre
        // is 959, 539, so a dialog of 230 by 170 opens at 844, 454.
        QCOMPARE(geometry.topLeft(),
                 QPoint(centre.x() - geometry.width() / 2, centre.y() - geometry.height() / 2));
    }
};

QTEST_MAIN(PassValueDialogTest)
#include "tst_zm_pass_value_dialog.moc"
