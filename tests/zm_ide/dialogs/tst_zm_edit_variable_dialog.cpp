// The variable dialogs and the create-by-template dialog: the record and the ST declaration they
// answer with, the value fields set up per type, the type kept for a variable with links, and a
// value that does not fit the chosen type refused on OK instead of replaced, the buttons that
// stay put whatever type is chosen, and an ST variable's name taken exactly when the ST compiler
// reads it as that name, else refused on OK with the character or rule it breaks.

#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"

#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "kit/zm_refusal_note.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

class EditVariableDialogTest : public QObject
{
    Q_OBJECT

private:
    static ZMLineEdit* field(QDialog& d, const char* name)
    {
        return d.findChild<ZMLineEdit*>(QLatin1String(name));
    }
    static QPushButton* button(QDialog& d, const char* name)
    {
        return d.findChild<QPushButton*>(QLatin1String(name));
    }

    zm_ide_test::SettingsStore m_Store;

private slots:
    void theRecordNamesAllFourValues()
    {
        ZMEditVariableDialog dialog(false, "Input_1", dtINT, tdIN, "0", nullptr, nullptr);
        button(dialog, "pbOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ResultText(),
                 QString("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<record name=\"Input_1\" "
                         "dimension=\"4\" direction=\"0\" init_v=\"0\"/>"));
        ZMProgramSTEditVariableDialog st(false, "Input_1", dtINT, tdIN, "0", nullptr);
        button(st, "pbOK")->click();
        QCOMPARE(st.ResultText(), QString("var_input Input_1:INT:=0; end_var"));
    }

    void theStVariantSaysWhichVariablesKeepTheirValue()
    {
        ZMProgramSTEditVariableDialog st(false, "Count", dtINT, tdOUT, "0", nullptr);
        const QString help = ZMProgramSTEditVariableDialog::HelpText();
        QVERIFY(help.contains("var_output") && help.contains("VAR"));
        QCOMPARE(st.whatsThis(), help);
        QCOMPARE(field(st, "leInitialValue")->toolTip(), help);
        QCOMPARE(st.findChild<QComboBox*>("cbAccess")->toolTip(), help);
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&st, &change);
        QCOMPARE(field(st, "leInitialValue")->toolTip(), help);
        // The rule is the ST interpreter's: the other variable dialogs do not state it.
        ZMEditVariableDialog plain(false, "Count", dtINT, tdOUT, "0", nullptr, nullptr);
        QVERIFY(plain.whatsThis().isEmpty());
    }

    void namesAreTrimmedAndBlanksFollowTheFlag()
    {
        ZMEditVariableDialog plain(false, "  pump speed ", dtREAL, tdOUT, "1,5", nullptr, nullptr);
        QCOMPARE(field(plain, "leInitialValue")->text(), QString("1.5"));
        button(plain, "pbOK")->click();
        QVERIFY(plain.ResultText().contains("name=\"pump_speed\""));
        ZMEditVariableDialog kept(false, "  pump speed ", dtREAL, tdOUT, "1.5", nullptr, nullptr);
        kept.SetFlags(VariableDialogFlag::KeepSpacesInName);
        button(kept, "pbOK")->click();
        QVERIFY(kept.ResultText().contains("name=\"pump speed\""));
        ZMEditVariableDialog blank(false, "   ", dtBOOL, tdIN, "TRUE", nullptr, nullptr);
        button(blank, "pbOK")->click();
        QVERIFY(blank.ResultText().contains("name=\"?\""));
        QVERIFY(blank.ResultText().contains("init_v=\"TRUE\""));
    }

    void switchingTypesAdaptsTheValue_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("shown");
        QTest::newRow("INT -42 to UINT") << int(dtINT) << "-42"
                                         << "pbUINT"
                                         << "42";
        QTest::newRow("UINT 42 to INT") << int(dtUINT) << "42"
                                        << "pbINT"
                                        << "42";
        QTest::newRow("REAL to INT") << int(dtREAL) << "2.5"
                                     << "pbINT"
                                     << "0";
        QTest::newRow("INT to REAL") << int(dtINT) << "7"
                                     << "pbREAL"
                                     << "7";
        QTest::newRow("BOOL to DINT") << int(dtBOOL) << "TRUE"
                                      << "pbDINT"
                                      << "0";
    }
    void switchingTypesAdaptsTheValue()
    {
        QFETCH(int, from);
        QFETCH(QString, value);
        QFETCH(QString, to);
        QFETCH(QString, shown);
        ZMEditVariableDialog dialog(false, "v", CZMDataDimension(from), tdIN, value, nullptr,
                                    nullptr);
        button(dialog, to.toLatin1().constData())->click();
        QCOMPARE(field(dialog, "leInitialValue")->text(), shown);
        QCOMPARE(field(dialog, "leType")->text(), to.mid(2));
    }

    // Every type, one after the other, in the shown dialog: the value's editor changes in its
    // place and the buttons, the type buttons and the dialog keep their geometry.
    void theButtonsStayPutWhenTheTypeChanges()
    {
        ZMEditVariableDialog dialog(false, "v", dtREAL, tdIN, "1.5", nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QSize size = dialog.size();
        const QRect ok = button(dialog, "pbOK")->geometry();
        const QRect cancel = button(dialog, "pbCancel")->geometry();
        const QRect access = dialog.findChild<QComboBox*>("cbAccess")->geometry();
        struct Case
        {
            const char* button;
            const char* editor;
        };
        const Case cases[] = {{"pbBOOL", "cbInitialValueBool"}, {"pbINT", "leInitialValue"},
                              {"pbBIT", "sbInitialValueBIT"},   {"pbLREAL", "leInitialValue"},
                              {"pbBOOL", "cbInitialValueBool"}, {"pbULINT", "leInitialValue"}};
        for (const Case& c : cases) {
            button(dialog, c.button)->click();
            QApplication::processEvents();
            QVERIFY2(dialog.findChild<QWidget*>(c.editor)->isVisible(), c.button);
            QCOMPARE(dialog.size(), size);
            QCOMPARE(button(dialog, "pbOK")->geometry(), ok);
            QCOMPARE(button(dialog, "pbCancel")->geometry(), cancel);
            QCOMPARE(dialog.findChild<QComboBox*>("cbAccess")->geometry(), access);
        }
    }

    void initialValuesOfTheLogicalTypes()
    {
        ZMEditVariableDialog boolean(false, "b", dtBOOL, tdIN, "true", nullptr, nullptr);
        QCOMPARE(boolean.findChild<QComboBox*>("cbInitialValueBool")->currentText(),
                 QString("FALSE"));
        ZMEditVariableDialog bit(false, "b", dtBIT, tdIN, "5", nullptr, nullptr);
        QCOMPARE(bit.findChild<ZMSpinBox*>("sbInitialValueBIT")->value(), 0);
        // A type without a button: nothing checked, SINT reported.
        ZMEditVariableDialog text(false, "t", dtSTRING, tdIN, "x", nullptr, nullptr);
        QCOMPARE(field(text, "leType")->text(), QString());
        QCOMPARE(text.GetCurrentDimension(), dtSINT);
    }

    void aVariableWithLinksKeepsItsType()
    {
        ZMEditVariableDialog dialog(true, "v", dtINT, tdIN, "3", nullptr, nullptr);
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        button(dialog, "pbREAL")->click();
        QVERIFY(box->shown);
        QCOMPARE(box->text,
                 QString("You cannot change the dimension of a variable, because it contains "
                         "connections"));
        QCOMPARE(dialog.GetCurrentDimension(), dtINT);
        QCOMPARE(field(dialog, "leInitialValue")->text(), QString("3"));
        // Clicking the chosen type keeps it chosen.
        button(dialog, "pbINT")->click();
        QVERIFY(button(dialog, "pbINT")->isChecked());
    }

    void valuesAreCheckedAgainstTheirType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("SINT 127") << "SINT"
                                  << "127" << true;
        QTest::newRow("SINT 128") << "SINT"
                                  << "128" << false;
        QTest::newRow("USINT -1") << "USINT"
                                  << "-1" << false;
        QTest::newRow("UDINT 4294967295") << "UDINT"
                                          << "4294967295" << true;
        QTest::newRow("UDINT 4294967296") << "UDINT"
                                          << "4294967296" << false;
        QTest::newRow("LINT below DINT") << "LINT"
                                         << "-2147483649" << true;
        QTest::newRow("ULINT max") << "ULINT"
                                   << "18446744073709551615" << true;
        QTest::newRow("INT text") << "INT"
                                  << "12a" << false;
        QTest::newRow("REAL comma") << "REAL"
                                    << "1,5" << true;
        QTest::newRow("REAL beyond float") << "REAL"
                                           << "1e39" << false;
        QTest::newRow("LREAL beyond float") << "LREAL"
                                            << "1e39" << true;
        QTest::newRow("unknown as DINT") << ""
                                         << "2147483648" << false;
    }
    void valuesAreCheckedAgainstTheirType()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(bool, fits);
        QCOMPARE(ZMEditVariableDialog::ValueFits(type, value), fits);
    }

    void aValueThatDoesNotFitIsRefusedNotReplaced()
    {
        ZMEditVariableDialog dialog(false, "v", dtSINT, tdIN, "300", nullptr, nullptr);
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        button(dialog, "pbOK")->click();
        QVERIFY(box->shown);
        QVERIFY(box->text.contains("300"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.ResultText().isEmpty());
        QCOMPARE(field(dialog, "leInitialValue")->text(), QString("300"));
        // An empty value is taken as 0.
        field(dialog, "leInitialValue")->setText("  ");
        button(dialog, "pbOK")->click();
        QVERIFY(dialog.ResultText().contains("init_v=\"0\""));
    }

    // A real typed key by key with an exponent is kept as typed in the record and goes into an
    // ST declaration in the form the ST compiler reads (an exponent after a point).
    void anExponentTypedIntoARealIsKept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("declared");
        QTest::newRow("1e3") << "1e3"
                             << "1.0e3";
        QTest::newRow("2.5E-4") << "2.5E-4"
                                << "2.5E-4";
        QTest::newRow("-1e+2") << "-1e+2"
                               << "-1.0e+2";
    }
    void anExponentTypedIntoARealIsKept()
    {
        QFETCH(QString, typed);
        QFETCH(QString, declared);
        ZMEditVariableDialog plain(false, "v", dtLREAL, tdIN, "0", nullptr, nullptr);
        field(plain, "leInitialValue")->clear();
        QTest::keyClicks(field(plain, "leInitialValue"), typed);
        QCOMPARE(field(plain, "leInitialValue")->text(), typed);
        button(plain, "pbOK")->click();
        QCOMPARE(plain.result(), int(QDialog::Accepted));
        QVERIFY2(plain.ResultText().contains("init_v=\"" + typed + "\""),
                 qPrintable(plain.ResultText()));
        ZMProgramSTEditVariableDialog st(false, "v", dtREAL, tdIN, "0", nullptr);
        field(st, "leInitialValue")->clear();
        QTest::keyClicks(field(st, "leInitialValue"), typed);
        button(st, "pbOK")->click();
        QCOMPARE(st.ResultText(), "var_input v:REAL:=" + declared + "; end_var");
    }

    // A whole number typed key by key with a sign or spaces is stored with its digits, in the
    // record and in an ST declaration, without a sign the runtime's reader refuses: "-0" in a
    // UINT was stored as typed, which the reader of the value refuses.
    void aWholeNumberIsStoredAsTheNumberItReadsAs_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("UINT -0") << int(dtUINT) << "-0"
                                 << "0";
        QTest::newRow("INT +3") << int(dtINT) << "+3"
                                << "3";
        QTest::newRow("DINT spaces") << int(dtDINT) << " 12 "
                                     << "12";
        QTest::newRow("UDINT 65536") << int(dtUDINT) << "65536"
                                     << "65536";
        QTest::newRow("DINT -1") << int(dtDINT) << "-1"
                                 << "-1";
        QTest::newRow("DINT -0") << int(dtDINT) << "-0"
                                 << "-0";
    }
    void aWholeNumberIsStoredAsTheNumberItReadsAs()
    {
        QFETCH(int, dimension);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const auto dim = CZMDataDimension(dimension);
        ZMEditVariableDialog plain(false, "v", dim, tdIN, "0", nullptr, nullptr);
        field(plain, "leInitialValue")->clear();
        QTest::keyClicks(field(plain, "leInitialValue"), typed);
        button(plain, "pbOK")->click();
        QCOMPARE(plain.result(), int(QDialog::Accepted));
        QVERIFY2(plain.ResultText().contains("init_v=\"" + stored + "\""),
                 qPrintable(plain.ResultText()));
        // The runtime reads what is stored as the number typed.
        CZMData read(dim, zmdtValue, 7);
        QVERIFY(read.init_from_string(stored.toStdString(), zmdtValue, dim, zmdcDec));
        QCOMPARE(read.to_double(), typed.trimmed().toDouble());
        ZMProgramSTEditVariableDialog st(false, "v", dim, tdIN, "0", nullptr);
        field(st, "leInitialValue")->clear();
        QTest::keyClicks(field(st, "leInitialValue"), typed);
        button(st, "pbOK")->click();
        QVERIFY2(st.ResultText().contains(":=" + stored + ";"), qPrintable(st.ResultText()));
    }

    // Names in the plant's languages and with the punctuation of a tag list, typed key by key:
    // the dialog takes a name exactly when the real compiler builds a program that declares and
    // uses it, and otherwise says which character (or reserved word) it stops at. A
    // name holding ":" or ";" would otherwise change the declaration line it goes into.
    void anStVariableNameIsTakenExactlyWhenTheCompilerReadsIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told"); // what the refusal names; empty: taken
        QTest::newRow("Latin") << "Pump_2"
                               << "";
        QTest::newRow("Cyrillic") << "Насос_1"
                                  << "";
        QTest::newRow("a blank becomes _") << "Уровень бака"
                                           << "";
        QTest::newRow("underscore first") << "_x"
                                          << "";
        QTest::newRow("the longest Latin") << QString(254, QLatin1Char('a')) << "";
        QTest::newRow("the longest Cyrillic") << QString(127, QChar(0x0436)) << "";
        QTest::newRow("yo") << "Объём"
                            << "";
        QTest::newRow("capital yo first") << "Ёмкость"
                                          << "";
        QTest::newRow("umlaut") << "Größe"
                                << "\"ö\" (character 3)";
        QTest::newRow("CJK") << "泵站"
                             << "begins with \"泵\"";
        QTest::newRow("beyond the first plane") << "x\U0001D11Ey"
                                                << "\"\U0001D11E\" (character 2)";
        QTest::newRow("digit first") << "1st"
                                     << "begins with \"1\"";
        QTest::newRow("colon") << "a:BOOL"
                               << "\":\" (character 2)";
        QTest::newRow("semicolon") << "x;y"
                                   << "\";\" (character 2)";
        QTest::newRow("quote") << "p'q"
                               << "\"'\" (character 2)";
        QTest::newRow("double quote") << "p\"q"
                                      << "\"\"\" (character 2)";
        QTest::newRow("backslash") << "a\\b"
                                   << "\"\\\" (character 2)";
        QTest::newRow("percent") << "v%1"
                                 << "\"%\" (character 2)";
        QTest::newRow("value marker") << "v#w#"
                                      << "\"#\" (character 2)";
        QTest::newRow("hyphen") << "T-101"
                                << "\"-\" (character 2)";
        // Longer than the runtime reads: the build warns of it, and the name is taken as typed.
        QTest::newRow("past the runtime's Latin") << QString(255, QLatin1Char('a')) << "";
        QTest::newRow("past the runtime's Cyrillic") << QString(128, QChar(0x0436)) << "";
        QTest::newRow("keyword") << "If"
                                 << "reserved word";
        QTest::newRow("type name") << "int"
                                   << "reserved word";
    }
    void anStVariableNameIsTakenExactlyWhenTheCompilerReadsIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        const QString name = QString(typed).replace(' ', '_');
        const QByteArray program = "PROGRAM p\nVAR\n  " + name.toUtf8() + " : INT;\nEND_VAR\n" +
                                   name.toUtf8() + " := 1;\nEND_PROGRAM\n";
        const bool compiles = zm_st_test::Compile(program).exitCode == 0;
        QCOMPARE(compiles, told.isEmpty());

        ZMProgramSTEditVariableDialog st(false, "v", dtINT, tdIN, "0", nullptr);
        st.show();
        ZMLineEdit* field = this->field(st, "leName");
        field->clear();
        // Key by key, a character beyond the first plane as one key's text.
        for (int at = 0; at < typed.size();) {
            const int units = typed.at(at).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, typed.mid(at, units),
                                Qt::NoModifier);
            at += units;
        }
        QCOMPARE(field->text(), typed);
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        button(st, "pbOK")->click();
        if (told.isEmpty()) {
            QCOMPARE(st.result(), int(QDialog::Accepted));
            QCOMPARE(st.ResultText(), "var_input " + name + ":INT:=0; end_var");
            QVERIFY(!box->shown);
            return;
        }
        QTRY_VERIFY(box->shown);
        QVERIFY2(
            box->text.startsWith("The name \"" + name + "\" cannot be given to an ST variable"),
            qPrintable(box->text));
        QVERIFY2(box->text.contains(told), qPrintable(box->text));
        QVERIFY(st.isVisible());
        QVERIFY(st.ResultText().isEmpty());
        QCOMPARE(field->text(), typed);
    }

    void createByTemplateRemembersTheNumber()
    {
        m_Store.clear();
        {
            ZMCreateByTemplateDialog first(nullptr, nullptr);
            QCOMPARE(first.GetNumber(), 1);
            first.findChild<ZMSpinBox*>("sbCount")->setValue(12);
            first.findChild<QPushButton*>("pbCancel")->click();
            QCOMPARE(first.result(), int(QDialog::Rejected));
        }
        ZMCreateByTemplateDialog second(nullptr, nullptr);
        QCOMPARE(second.GetNumber(), 12);
        QSettings(ZMDialog::SettingsOrganization(), ZMDialog::SettingsApplication())
            .setValue("ZMCBTDC", 70000);
        ZMCreateByTemplateDialog clamped(nullptr, nullptr);
        QCOMPARE(clamped.GetNumber(), 65535);
    }

    // The BIT value typed is the value stored, or OK says why and the dialog stays open: the spin
    // box keeps every key, while its value stays at the last one it could hold.
    void aBitValueTypedIsStoredOrRefused_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("one") << "1"
                             << "1";
        QTest::newRow("five") << "5" << QString();
        QTest::newRow("a letter") << "x" << QString();
    }

    void aBitValueTypedIsStoredOrRefused()
    {
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        // Starting at 1, so that falling back to the old value is not taken for the typed one.
        ZMEditVariableDialog dialog(false, "b", dtBIT, tdIN, "1", nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<ZMSpinBox*>("sbInitialValueBIT");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, keys);
        const auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QTest::mouseClick(button(dialog, "pbOK"), Qt::LeftButton);
        QTRY_VERIFY(!stored.isEmpty() || seen->shown);
        if (!stored.isEmpty()) {
            QVERIFY2(!seen->shown, qPrintable(seen->text));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY2(dialog.ResultText().contains(QString("init_v=\"%1\"").arg(stored)),
                     qPrintable(dialog.ResultText()));
            return;
        }
        QVERIFY2(seen->text.startsWith("The initial value does not fit the type BIT: ") &&
                     seen->text.contains(keys),
                 qPrintable(seen->text));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ResultText().isEmpty());
    }

    // Zero typed with a minus sign into an unsigned value is the zero OK stores: when the edit
    // ends (Tab) the field shows 0 and says nothing of it being refused.
    void zeroWithAMinusSignIsShownAsTheZeroStored()
    {
        ZMEditVariableDialog dialog(false, "v", dtUINT, tdIN, "5", nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ZMLineEdit* value = field(dialog, "leInitialValue");
        value->setFocus();
        QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(value, "-0");
        QTest::keyClick(value, Qt::Key_Tab);
        QVERIFY(!value->hasFocus());
        QCOMPARE(value->text(), QString("0"));
        QCOMPARE(zm_kit::ShownRefusalNote(), QString());
        button(dialog, "pbOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(dialog.ResultText().contains("init_v=\"0\""), qPrintable(dialog.ResultText()));
    }

    // An edit of the number that ends on one the box cannot hold (Tab moves on) keeps it shown as
    // typed with why beside it, never what its keys left on the way (7000 of 70000, 12 of
    // "12,5"); Cancel remembers the number the box last took, not either.
    void aNumberPastTheBoxIsKeptAsTypedWithWhy_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("why");
        QTest::newRow("past the top") << "70000"
                                      << "70000 is outside the range 1 to 65535";
        QTest::newRow("a comma")
            << "12,5"
            << "12,5 is not a number this field reads: it takes decimal digits";
    }
    void aNumberPastTheBoxIsKeptAsTypedWithWhy()
    {
        QFETCH(QString, keys);
        QFETCH(QString, why);
        m_Store.clear();
        QSettings(ZMDialog::SettingsOrganization(), ZMDialog::SettingsApplication())
            .setValue("ZMCBTDC", 12);
        {
            ZMCreateByTemplateDialog dialog(nullptr, nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto* box = dialog.findChild<ZMSpinBox*>("sbCount");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, keys);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!box->hasFocus());
            QCOMPARE(box->text(), keys);
            QCOMPARE(zm_kit::ShownRefusalNote(), why);
            QTest::mouseClick(dialog.findChild<QPushButton*>("pbCancel"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        ZMCreateByTemplateDialog again(nullptr, nullptr);
        QCOMPARE(again.GetNumber(), 12);
    }

    // The dialog is wide enough for a window frame to show its title whole beside its buttons,
    // where its 226 pixels left "Create ... emplate".
    void theTitleHasRoomToBeShownWhole()
    {
        ZMCreateByTemplateDialog dialog(nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int title = QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle());
        // The frame's title font is larger than the window's, and its icon and three buttons
        // take some 120 pixels of the bar.
        QVERIFY2(dialog.width() >= title * 5 / 4 + 120,
                 qPrintable(QString::number(dialog.width())));
    }

    // The number typed is the number created, or OK says why and the dialog stays open: the box
    // keeps every key, while its value stays at the last number it could hold.
    void theNumberTypedIsTakenOrRefused_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("number"); // 0: refused
        QTest::newRow("in range") << "7" << 7;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("past the top") << "70000" << 0;
        QTest::newRow("a letter after a digit") << "5x" << 0;
    }

    void theNumberTypedIsTakenOrRefused()
    {
        QFETCH(QString, keys);
        QFETCH(int, number);
        m_Store.clear();
        QSettings(ZMDialog::SettingsOrganization(), ZMDialog::SettingsApplication())
            .setValue("ZMCBTDC", 12);
        ZMCreateByTemplateDialog dialog(nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<ZMSpinBox*>("sbCount");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, keys);
        const auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbOK"), Qt::LeftButton);
        QTRY_VERIFY(number != 0 || seen->shown);
        if (number != 0) {
            QVERIFY2(!seen->shown, qPrintable(seen->text));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.GetNumber(), number);
            return;
        }
        QVERIFY2(seen->text.contains(keys), qPrintable(seen->text));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(EditVariableDialogTest)
#include "tst_zm_edit_variable_dialog.moc"
