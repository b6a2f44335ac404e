// The value text validators, the theme colours and the list of plain-number data types.

#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/editor_base/zm_value_validators.h"

#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The settings store is a member, so it exists before the first test function runs and outlives
// every use of the shared settings below.
class ValueValidatorsTest : public QObject
{
    Q_OBJECT

    zm_ide_test::SettingsStore m_Store;

private slots:
    // Each row runs the test of the same name once, with the kind choosing the validator. The
    // state is held as an int, so the enum needs no registration as a meta type.
    void eachValidatorKeepsItsRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        // A text against the rule is never acceptable, and never Invalid either: its keys stay.
        const int ok = QValidator::Acceptable, mid = QValidator::Intermediate,
                  bad = QValidator::Intermediate;
        QTest::newRow("bin empty") << "bin"
                                   << "" << ok;
        QTest::newRow("bin run") << "bin"
                                 << "0110" << ok;
        QTest::newRow("bin two") << "bin"
                                 << "0120" << bad;
        QTest::newRow("bit one") << "bit"
                                 << "1" << ok;
        QTest::newRow("bit two") << "bit"
                                 << "2" << bad;
        // Both characters are binary digits, yet a bit takes only one of them.
        QTest::newRow("bit second char") << "bit"
                                         << "10" << bad;
        // For this validator a number becomes acceptable through a fraction or an exponent: "-12"
        // has neither and "3." still lacks its digits, while "-3.25" and "1e3" pass.
        QTest::newRow("double integer") << "double"
                                        << "-12" << mid;
        QTest::newRow("double point") << "double"
                                      << "3." << mid;
        QTest::newRow("double fraction") << "double"
                                         << "-3.25" << ok;
        QTest::newRow("double exponent") << "double"
                                         << "1.0e5" << ok;
        QTest::newRow("double exponent alone") << "double"
                                               << "1e3" << ok;
        // A beginning of a text such as "1.5e-3", so it has to stay possible to type.
        QTest::newRow("double exponent growing") << "double"
                                                 << "1.5e-" << mid;
        QTest::newRow("double two exponents") << "double"
                                              << "1e3e2" << bad;
        QTest::newRow("double exponent point") << "double"
                                               << "1e3.5" << bad;
        QTest::newRow("double plus") << "double"
                                     << "+1.0" << bad;
        QTest::newRow("uint minus") << "uint"
                                    << "-1" << bad;
        QTest::newRow("uint digits") << "uint"
                                     << "123" << ok;
        // The two ends of the signed 32-bit range are themselves accepted; the first value above
        // it is tested separately below.
        QTest::newRow("int min") << "int"
                                 << "-2147483648" << ok;
        QTest::newRow("int max") << "int"
                                 << "2147483647" << ok;
        QTest::newRow("hex mixed") << "hex"
                                   << "aF09" << ok;
        QTest::newRow("hex prefix") << "hex"
                                    << "0x1F" << bad;
    }
    // Asks the validator directly, without a widget. The last branch takes every kind not named
    // before it, so a misspelled kind in a row would be checked as hex.
    void eachValidatorKeepsItsRule()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, state);
        std::unique_ptr<QValidator> v;
        if (kind == "bin")
            v = std::make_unique<ZMBinValidator>();
        else if (kind == "bit")
            v = std::make_unique<ZMBitValidator>();
        else if (kind == "double")
            v = std::make_unique<ZMDoubleValidator>();
        else if (kind == "uint")
            v = std::make_unique<ZMUIntValidator>();
        else if (kind == "int")
            v = std::make_unique<ZMIntValidator>();
        else
            v = std::make_unique<ZMHexValidator>();
        // validate() takes the text and the position by non-const reference, so both must be
        // variables.
        int pos = 0;
        QCOMPARE(int(v->validate(text, pos)), state);
    }

    // Keys typed into a field of the main window: none is dropped, the text against the rule is
    // not taken at Return, and the status bar says what the field takes.
    void aTextAgainstTheRuleIsKeptAsTypedAndRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        // The ending of the status bar message, which differs by validator; the test puts it into
        // the sentence around it.
        QTest::addColumn<QString>("takes");
        QTest::newRow("int exponent") << "int"
                                      << "1e3"
                                      << "a whole number from -2147483648 to 2147483647 in "
                                         "decimal digits";
        QTest::newRow("uint prefix") << "uint"
                                     << "0x1F"
                                     << "decimal digits without a sign";
        QTest::newRow("hex prefix") << "hex"
                                    << "0x1F"
                                    << "hexadecimal digits without a prefix";
        QTest::newRow("bin digit") << "bin"
                                   << "1021"
                                   << "zeros and ones";
        QTest::newRow("double plus") << "double"
                                     << "+1.5"
                                     << "a number such as -12.5, 1e3 or 2.5E-4";
    }
    // Follows one text through typing, Return and the message. The field is the central widget of
    // a main window because the refusal is read from that window's status bar.
    void aTextAgainstTheRuleIsKeptAsTypedAndRefusedWithTheReason()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, takes);
        QMainWindow window;
        auto* line = new QLineEdit(&window);
        window.setCentralWidget(line);
        if (kind == "int")
            line->setValidator(new ZMIntValidator(line));
        else if (kind == "uint")
            line->setValidator(new ZMUIntValidator(line));
        else if (kind == "hex")
            line->setValidator(new ZMHexValidator(line));
        else if (kind == "bin")
            line->setValidator(new ZMBinValidator(line));
        else
            line->setValidator(new ZMDoubleValidator(line));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy returned(line, &QLineEdit::returnPressed);
        QTest::keyClicks(line, typed);
        // QLineEdit drops a key whose result is Invalid, so this holds only while the validator
        // answers Intermediate. With Invalid, "1021" would lose its 2 and end as "101".
        QCOMPARE(line->text(), typed);
        QTest::keyClick(line, Qt::Key_Return);
        // QLineEdit emits returnPressed only for acceptable input, so a count of zero means the
        // text was not taken.
        QCOMPARE(returned.count(), 0);
        QCOMPARE(line->text(), typed);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("\"%1\" is not taken: the field takes %2.").arg(typed, takes));
    }

    // A whole number is a real every reader of a real field takes (the pin's constant, the
    // variable's initial value): the edit that ends on it is not told as refused. The status bar
    // once said ""5" is not taken" over a constant then stored as 5.
    void aWholeNumberInARealFieldIsNotToldAsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("positive") << "5";
        QTest::newRow("negative") << "-12";
    }
    // "-12" is only Intermediate in the table above, yet no message may follow it. Whether a text
    // is told as refused therefore cannot rest on the validator's state alone.
    void aWholeNumberInARealFieldIsNotToldAsRefused()
    {
        QFETCH(QString, typed);
        QMainWindow window;
        auto* line = new QLineEdit(&window);
        window.setCentralWidget(line);
        line->setValidator(new ZMDoubleValidator(line));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(line, typed);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(line->text(), typed);
        QCOMPARE(window.statusBar()->currentMessage(), QString());
    }

    // 2147483648 is one more than the largest 32-bit value. The check asks only that it is not
    // acceptable and leaves open which of the other two states is returned.
    void anIntegerOutsideThirtyTwoBitsIsNeverAcceptable()
    {
        ZMIntValidator v;
        int pos = 0;
        QString text = "2147483648";
        QVERIFY(v.validate(text, pos) != QValidator::Acceptable);
    }

    // Switches the running theme and reads the colours again after each switch, so values kept
    // from the first theme would fail. Theme 1 stays set when the test ends.
    void themeColoursFollowTheTheme()
    {
        // Taken by reference so that the theme is set in the shared settings and not in a copy.
        auto& program = zm_ide::Settings::instance()->m_ProgramSettings;
        program.SetTmpThemeInTheProgram(0);
        QCOMPARE(ZMResourcesCurrentTheme::GetTextColor(), QColor(Qt::white));
        QCOMPARE(ZMResourcesCurrentTheme::GetScreenColor(), QColor(128, 128, 134));
        // Only the size is compared, here and for theme 1 below: 133 against 147 shows that the
        // two themes give different results, not what they contain.
        QCOMPARE(ZMResourcesCurrentTheme::GetResourcesTextsColor().size(), 133);
        program.SetTmpThemeInTheProgram(1);
        QCOMPARE(ZMResourcesCurrentTheme::GetBackground(),
                 QString(":/Backgrounds/diagram_background_w.png"));
        QCOMPARE(ZMResourcesCurrentTheme::GetResourcesTextsColor().size(), 147);
        // In this theme the check box text follows the application's palette, so the expected
        // value is read from the palette instead of being written as a fixed colour.
        QCOMPARE(ZMResourcesCurrentTheme::GetCheckBoxTextColor(),
                 QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText));
    }

    // Refilling a list that is already in use must not look like a choice by the user: whatever
    // listens to the index would otherwise react to it.
    void theDimensionListReplacesItemsSilently()
    {
        QComboBox box;
        box.addItems({"a", "b", "c"});
        // Moves off the first item, so that ending at index 0 is a real change that would be
        // signalled if signals were not held back.
        box.setCurrentIndex(2);
        // Created after the index was set above, so that this change is not counted. qOverload
        // picks the signal that carries the index.
        QSignalSpy changed(&box, qOverload<int>(&QComboBox::currentIndexChanged));
        ZMDataDimensionToComboBox_ValueOnly(box);
        // Twelve and not fifteen: the three earlier items are gone, not added to.
        QCOMPARE(box.count(), 12);
        QCOMPARE(box.itemText(11), QString("LREAL"));
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(changed.count(), 0);
    }
};

// The widgets above need the application object that this main creates before it runs the tests.
QTEST_MAIN(ValueValidatorsTest)
#include "tst_zm_value_validators.moc"
