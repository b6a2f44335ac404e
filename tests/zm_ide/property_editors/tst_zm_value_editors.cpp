// The value editors other than the colour editor: the flag that flips when it is opened, the
// spin boxes' text forms, the enumerated lists with their indexes and commits, the file list,
// the long text and the password, and the combo box that ends an edit from anywhere.

#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_enumerated_editor_controls.h"
#include "zm_ide/property_editors/zm_menu_tool_button.h"
#include "zm_ide/property_editors/zm_select_file_editor_control.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

#include <memory>

class ValueEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void aLineEditClickedIntoSelectsAllItsText()
    {
        QWidget host;
        auto* field = new ZMLineEdit(&host);
        field->SetText("some text");
        QVERIFY(!field->m_Data.isValid());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        QTRY_COMPARE(field->selectedText(), QString("some text"));
    }

    // Keys typed in the same turn as the click that gave the focus (a quick hand, a busy
    // machine) find the text selected, as a slower hand's do: a character replaces it, End goes
    // past it, and the next key follows. The selection made after the first key had the second
    // replace what it typed.
    void aKeyTypedAtOnceAfterTheClickFindsTheTextSelected_data()
    {
        QTest::addColumn<bool>("end");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("a character") << false << "a"
                                     << "ab";
        QTest::newRow("End, then a character") << true << "some texta"
                                               << "some textab";
    }
    void aKeyTypedAtOnceAfterTheClickFindsTheTextSelected()
    {
        QFETCH(bool, end);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QWidget host;
        auto* field = new ZMLineEdit(&host);
        field->SetText("some text");
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        if (end)
            QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, "a");
        QCOMPARE(field->text(), first);
        QApplication::processEvents();
        QTest::keyClicks(field, "b");
        QCOMPARE(field->text(), then);
    }

    // The menu button is drawn on the dark theme's own background in the dark theme and in the
    // platform's look in the light one; in both a click on its arrow opens its menu.
    void theMenuButtonIsDressedForTheTheme()
    {
        zm_ide_test::SettingsStore store;
        auto& program = zm_ide::Settings::instance()->m_ProgramSettings;
        const QColor dark(0x1e, 0x1d, 0x23);
        for (const int theme : {0, 1}) {
            program.SetTmpThemeInTheProgram(theme);
            QWidget host;
            auto* button = new ZMMenuToolButton(&host);
            button->setText("Open");
            button->setPopupMode(QToolButton::MenuButtonPopup);
            auto* menu = new QMenu(button);
            menu->addAction("recent");
            button->setMenu(menu);
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
            const QImage drawn = button->grab().toImage();
            const QColor corner = drawn.pixelColor(1, drawn.height() / 2);
            QCOMPARE(corner == dark, theme == 0);
            QCOMPARE(button->styleSheet().isEmpty(), theme == 1);
            // The menu runs its own loop: the watch closes it once it is up.
            bool opened = false;
            QTimer watch;
            connect(&watch, &QTimer::timeout, menu, [&] {
                if (menu->isVisible()) {
                    opened = true;
                    menu->close();
                }
            });
            watch.start(10);
            QTest::mouseClick(button, Qt::LeftButton, {},
                              QPoint(button->width() - 4, button->height() / 2));
            QTRY_VERIFY(opened);
        }
    }

    void aComboBoxSaysWhenItsListIsAboutToOpen()
    {
        QWidget host;
        auto* box = new ZMComboBox1(&host);
        host.show();
        int entries = -1;
        connect(box, &ZMComboBox1::onAboutToShowPopup, box, [&] {
            entries = box->count();
            box->addItem("fresh");
        });
        box->showPopup();
        QCOMPARE(entries, 0);
        QCOMPARE(box->count(), 1);
    }

    void theSettingsSliderDrawsOneTickPerValue_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("ticks");
        QTest::newRow("1 to 10, 317 wide") << 1 << 317 << true;
        QTest::newRow("from 0") << 0 << 317 << false;
    }
    void theSettingsSliderDrawsOneTickPerValue()
    {
        QFETCH(int, minimum);
        QFETCH(int, width);
        QFETCH(bool, ticks);
        // Drawn beside a plain slider of the same settings: the difference is the own ticks.
        ZMSettingsSlider slider(Qt::Horizontal, nullptr);
        QSlider plain(Qt::Horizontal, nullptr);
        QList<int> changed;
        QImage images[2];
        QSlider* sliders[] = {&slider, &plain};
        for (int i = 0; i < 2; ++i) {
            sliders[i]->setRange(minimum, 10);
            sliders[i]->setTickPosition(QSlider::TicksBelow);
            sliders[i]->setTickInterval(1);
            sliders[i]->resize(width, 30);
            images[i] = sliders[i]->grab().toImage();
        }
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < 30; ++y) {
                if (images[0].pixel(x, y) != images[1].pixel(x, y)) {
                    changed << x;
                    break;
                }
            }
        }
        QCOMPARE(!changed.isEmpty(), ticks);
        if (ticks) {
            // Ten ticks 33.3 pixels apart from x = 8 to x = 308 (antialiased over two columns).
            QVERIFY(changed.first() >= 7 && changed.first() <= 8);
            QVERIFY(changed.last() >= 308 && changed.last() <= 309);
            QVERIFY(changed.contains(141) || changed.contains(142));
            QVERIFY(!changed.contains(25));
        }
    }

    void aFlagEditorCommitsTheOppositeOnceAndIsNeverSeen_data()
    {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("committed");
        QTest::newRow("Yes") << false << "Yes"
                             << "No";
        QTest::newRow("No") << false << "No"
                            << "Yes";
        QTest::newRow("lower-case yes is not Yes") << false << "yes"
                                                   << "Yes";
        QTest::newRow("true is not Yes") << false << "true"
                                         << "Yes";
        QTest::newRow("native true") << true << "true"
                                     << "false";
        QTest::newRow("native TRUE is not true") << true << "TRUE"
                                                 << "true";
    }
    void aFlagEditorCommitsTheOppositeOnceAndIsNeverSeen()
    {
        QFETCH(bool, native);
        QFETCH(QString, given);
        QFETCH(QString, committed);
        QWidget host;
        host.show();
        auto* editor = new ZMBoolEditorControl(&host);
        QSignalSpy commits(editor, &ZMBoolEditorControl::onCommitAndClose);
        native ? editor->SetNativeValue(given) : editor->SetValue(given);
        QCOMPARE(commits.count(), 0);
        QTRY_COMPARE(commits.count(), 1);
        QCOMPARE(native ? editor->GetNativeValue() : editor->GetValue(), committed);
        QVERIFY(!editor->isVisible());
        QTest::qWait(20);
        QCOMPARE(commits.count(), 1);
    }

    void integersAreReadAndWrittenInDecimalWhateverTheDisplay()
    {
        ZMIntEditorControl hex(nullptr, zmdcHex);
        hex.SetValue("255");
        auto* box = hex.findChild<QSpinBox*>("spinBox");
        QCOMPARE(box->text(), QString("ff"));
        QCOMPARE(hex.GetValue(), QString("255"));
        hex.SetValue("ff");
        QCOMPARE(hex.GetValue(), QString("0"));

        // Text that reads as no unsigned number is 0, and a number beyond the bounds, also one
        // beyond the signed range, is at the nearest bound.
        ZMUintEditorControl unsignedEditor(5, 100, nullptr);
        const QList<QPair<QString, QString>> given{
            {"-3", "5"}, {"abc", "5"}, {"3000000000", "100"}, {"4294967295", "100"}, {"42", "42"}};
        for (const auto& [text, shown] : given) {
            unsignedEditor.SetValue(text);
            QCOMPARE(unsignedEditor.GetValue(), shown);
        }
    }

    // Every unsigned 32-bit number a row's range admits shows as stored, and one beyond it at
    // its nearest bound; what the field shows is what the edit commits.
    void aStoredUnsignedNumberShowsAsStoredOrAtItsNearestBound_data()
    {
        QTest::addColumn<uint>("highest");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("largest within") << 4294967295u << "4294967295"
                                        << "4294967295";
        QTest::newRow("above the signed range") << 4294967295u << "3000000000"
                                                << "3000000000";
        QTest::newRow("largest beyond 65535") << 65535u << "4294967295"
                                              << "65535";
        QTest::newRow("within 65535") << 65535u << "70"
                                      << "70";
    }
    void aStoredUnsignedNumberShowsAsStoredOrAtItsNearestBound()
    {
        QFETCH(uint, highest);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QWidget host;
        auto* editor = new ZMUintEditorControl(0, highest, &host);
        editor->SetValue(stored);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* line = host.findChild<QLineEdit*>();
        QTRY_VERIFY(line->hasSelectedText());
        QCOMPARE(line->text(), shown);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(editor->GetValue(), shown);
        QCOMPARE(editor->Refusal(), QString());
    }

    void theSpinBoxTextIsFocusedAndSelectedAndEndsTheEdit()
    {
        QWidget host;
        auto* editor = new ZMIntEditorControl(&host, zmdcDec);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy commits(editor, &ZMIntEditorControl::onCommitAndClose);
        editor->SetValue("1234");
        auto* line = editor->findChild<QLineEdit*>();
        QTRY_VERIFY(line->hasSelectedText());
        QCOMPARE(line->selectedText(), QString("1234"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(commits.count(), 1);
    }

    // A sheet gives the focus to the number editor it opens, and the keys typed at once (a quick
    // hand, a busy machine) come before the editor's own deferred focusing of its field: they
    // replace the value shown as the later ones do, and the deferred step selects nothing they
    // typed. Before, the first keys went to the editor's frame and were lost, and a key typed
    // before the deferred step had the next one replace it.
    void keysTypedAsTheNumberEditorOpensAreKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("int") << "int";
        QTest::newRow("unsigned") << "uint";
        QTest::newRow("floating") << "lreal";
    }
    void keysTypedAsTheNumberEditorOpensAreKept()
    {
        QFETCH(QString, kind);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(new QPushButton("before", &host));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        QWidget* editor = nullptr;
        std::function<QString()> value;
        if (kind == "int") {
            auto* control = new ZMIntEditorControl(0L, 500L, &host, zmdcDec);
            control->SetValue("30");
            value = [control] { return control->GetValue(); };
            editor = control;
        } else if (kind == "uint") {
            auto* control = new ZMUintEditorControl(0, 500, &host);
            control->SetValue("30");
            value = [control] { return control->GetValue(); };
            editor = control;
        } else {
            auto* control = new ZMLrealEditorControl(0.0, 500.0, 2, &host);
            control->SetValue("30");
            value = [control] { return control->GetValue(); };
            editor = control;
        }
        // Started after the editor's deferred step, so it fires after it.
        bool deferredPassed = false;
        QTimer::singleShot(50, &host, [&] { deferredPassed = true; });
        layout->addWidget(editor);
        editor->show();
        editor->setFocus();
        QTest::keyClick(host.windowHandle(), Qt::Key_4);
        QTRY_VERIFY(deferredPassed);
        QTest::keyClick(host.windowHandle(), Qt::Key_2);
        auto* line = editor->findChild<QLineEdit*>();
        QCOMPARE(line->text(), QString("42"));
        QTest::keyClick(host.windowHandle(), Qt::Key_Return);
        QCOMPARE(value(), QString("42"));
    }

    // Over the value selected at the start, a number the editor cannot hold (outside its range,
    // finer than it takes) shows as typed (no keystroke is dropped); the edit ends, by Return, by
    // the focus leaving (another window) or by its host taking it while the focus stays (the
    // sheet as the window closes), on the last value it holds, and the editor names the number
    // and why until the next key.
    void aNumberTypedOutsideTheRangeShowsAsTypedAndIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("ending");
        struct Case
        {
            const char* name;
            const char* kind;
            const char* typed;
            const char* kept;
            const char* refusal;
        };
        const Case cases[] = {
            {"int above", "int", "80", "8", "80 is outside the range 0 to 50"},
            {"int within", "int", "42", "42", ""},
            {"unsigned below", "uint", "-5", "30", "-5 is outside the range 0 to 50"},
            {"unsigned above", "uint", "500", "50", "500 is outside the range 0 to 50"},
            {"floating above", "lreal", "50.5", "50", "50.5 is outside the range 0 to 50"},
            {"unsigned with a fraction", "uint", "2.5", "2", "2.5 is not a whole number"},
            {"int with a fraction", "int", "1.5", "1", "1.5 is not a whole number"},
            {"floating with a third decimal", "lreal", "12.345", "12.34",
             "12.345 has more decimals than the 2 this field takes"},
            {"floating with two decimals", "lreal", "12.35", "12.35", ""},
        };
        for (const char* ending : {"Return", "the focus leaving", "its host"}) {
            for (const Case& c : cases) {
                QTest::addRow("%s, %s", c.name, ending)
                    << c.kind << c.typed << c.kept << c.refusal << QString(ending);
            }
        }
    }
    void aNumberTypedOutsideTheRangeShowsAsTypedAndIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, refusal);
        QFETCH(QString, ending);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        std::function<QString()> value;
        std::function<QString()> refused;
        if (kind == "int") {
            auto* editor = new ZMIntEditorControl(0L, 50L, &host, zmdcDec);
            editor->SetValue("30");
            layout->addWidget(editor);
            value = [editor] { return editor->GetValue(); };
            refused = [editor] { return editor->Refusal(); };
        } else if (kind == "uint") {
            auto* editor = new ZMUintEditorControl(0, 50, &host);
            editor->SetValue("30");
            layout->addWidget(editor);
            value = [editor] { return editor->GetValue(); };
            refused = [editor] { return editor->Refusal(); };
        } else {
            auto* editor = new ZMLrealEditorControl(0.0, 50.0, 2, &host);
            editor->SetValue("30");
            layout->addWidget(editor);
            value = [editor] { return editor->GetValue(); };
            refused = [editor] { return editor->Refusal(); };
        }
        auto* elsewhere = new QPushButton("elsewhere", &host);
        layout->addWidget(elsewhere);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        auto* line = host.findChild<QLineEdit*>();
        QTRY_VERIFY(line->hasSelectedText());
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), typed);
        if (ending == "the focus leaving") {
            elsewhere->setFocus(Qt::ActiveWindowFocusReason);
            QTRY_VERIFY(elsewhere->hasFocus());
        } else if (ending == "Return") {
            QTest::keyClick(line, Qt::Key_Return);
        }
        QCOMPARE(value(), kept);
        QCOMPARE(refused(), refusal);
        if (ending == "its host")
            return;
        // The next key begins another edit: one that leaves a number the editor holds.
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_5);
        QCOMPARE(refused(), QString());
    }

    void floatingNumbersUseTheShortestGeneralForm()
    {
        ZMRealEditorControl real(2, nullptr);
        real.SetValue("0.1234");
        QCOMPARE(real.GetValue(), QString("0.12"));
        ZMLrealEditorControl lreal(2, nullptr);
        lreal.SetValue("1234567.891");
        QCOMPARE(lreal.findChild<QDoubleSpinBox*>()->value(), 1234567.89);
        QCOMPARE(lreal.GetValue(), QString("1234567.89"));
        lreal.SetValue("not a number");
        QCOMPARE(lreal.GetValue(), QString("0"));
    }

    void anEnumeratedEditorStoresTheIndexOfTheChosenEntry()
    {
        ZMBorderStyleEditorControl style(1, nullptr);
        QCOMPARE(style.GetComboBox()->count(), 5);
        style.SetValue("3");
        QCOMPARE(style.GetValue(), QString("3"));
        style.SetValue("");
        QCOMPARE(style.GetValue(), QString("0"));

        ZMStatusIndicator1EditorControl indicator;
        QCOMPARE(indicator.GetComboBox()->itemText(0), QString("No"));
        QCOMPARE(indicator.GetComboBox()->count(), 5);
        ZMDateAndTimeFormatEditorControl format;
        format.SetValue("2");
        QCOMPARE(format.GetComboBox()->currentText(), QString("yyyy:MM:dd"));
        QCOMPARE(format.GetValue(), QString("2"));
        // The picture lists show their pictures; the second actuator list starts at picture 16.
        ZMActuatorType2EditorControl valves;
        QCOMPARE(valves.GetComboBox()->count(), 11);
        for (int i = 0; i < 11; ++i)
            QVERIFY(!valves.GetComboBox()->itemIcon(i).isNull());
        ZMFillingStyleEditorControl filling(0, nullptr);
        QCOMPARE(filling.GetComboBox()->count(), 14);
        // The dark theme draws white on black.
        const QImage sample = filling.GetComboBox()->itemIcon(0).pixmap(QSize(248, 31)).toImage();
        QCOMPARE(sample.pixelColor(10, 10), QColor(Qt::white));
    }

    // A stored value the list has no entry for (a pass type only the events tab knows) survives
    // an edit that ends without a choice, instead of becoming -1.
    void aValueWithoutAnEntryIsKeptUntilTheUserChooses()
    {
        ZMPassTypeEditorControl pass;
        QCOMPARE(pass.GetComboBox()->count(), 2);
        pass.SetValue("3");
        QCOMPARE(pass.GetComboBox()->currentIndex(), -1);
        QCOMPARE(pass.GetValue(), QString("3"));
        pass.GetComboBox()->setCurrentIndex(1);
        QCOMPARE(pass.GetValue(), QString("1"));
        ZMOpeningStyleEditorControl opening;
        opening.SetValue("7");
        QCOMPARE(opening.GetValue(), QString("7"));
    }

    void aChoiceEndsTheEditOnceHoweverOftenTheValueWasGiven()
    {
        ZMTimeUnitsEditorControl units;
        QSignalSpy commits(&units, &ZMTimeUnitsEditorControl::onCommitAndClose);
        emit units.GetComboBox()->activated(1);
        QCOMPARE(commits.count(), 0); // not armed before a value was given
        units.SetValue("0");
        units.SetValue("2");
        units.GetComboBox()->setCurrentIndex(1);
        emit units.GetComboBox()->activated(1);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(units.GetValue(), QString("1"));
    }

    void theListOpensByItselfUnlessTheEditorIsGone()
    {
        QWidget host;
        host.show();
        auto* units = new ZMTimeUnitsEditorControl(&host);
        units->show();
        units->SetValue("1");
        QTRY_VERIFY(units->GetComboBox()->view()->isVisible());
        units->GetComboBox()->hidePopup();
        auto* gone = new ZMTimeUnitsEditorControl(&host);
        gone->SetValue("1");
        delete gone; // its timers go with it
        QTest::qWait(350);
    }

    void textFunctionsNameEveryEntryAndTheUnknownOne()
    {
        QCOMPARE(ZMDetectorStateEditorControl::GetText(7), QString("(7) Fire, alarm"));
        QCOMPARE(ZMDetectorStateEditorControl::GetText(8), QString("(-1) Error"));
        QCOMPARE(ZMDetectorStateEditorControl::GetText(-1), QString("(-1) Error"));
        QCOMPARE(ZMAlignmentHorzEditorControl::GetText(1), QString("Center"));
        QCOMPARE(ZMAlignmentHorzEditorControl::GetText(3), QString("Error"));
        QCOMPARE(ZMAlignmentVertEditorControl::GetText(2), QString("Bottom"));
        QCOMPARE(ZMPassTypeEditorControl::GetText(5), QString("Multiply"));
        QCOMPARE(ZMPassTypeEditorControl::GetText(6), QString("Error"));
        ZMDetectorStateEditorControl detector;
        QCOMPARE(detector.GetComboBox()->count(), 8);
        QCOMPARE(detector.GetComboBox()->itemText(2), QString("(2) On guard (Taken)"));
    }

    void theComboBoxEndsTheEditFromAnyWindow()
    {
        QWidget other;
        other.resize(400, 400);
        other.show();
        ZMComboBox box;
        box.addItems({"a", "b"});
        QSignalSpy commits(&box, &ZMComboBox::onCommitAndClose);
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(box.currentIndex(), 0);
        const QSize list = box.view()->size();
        QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(list.width() / 2, list.height() / 2));
        QCOMPARE(commits.count(), 1);
        QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(list.width() + 5, 5));
        QCOMPARE(commits.count(), 2);
    }

    void theFileListHoldsTheMatchingFilesWithoutRegardToCase()
    {
        QTemporaryDir dir;
        for (const char* name : {"b.wav", "A.WAV", "c.txt"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ZMSelectFileEditorControl files;
        files.setFilters({"*.wav"});
        files.setSearchDir(dir.path());
        QStringList entries;
        for (int i = 0; i < files.GetComboBox()->count(); ++i)
            entries << files.GetComboBox()->itemText(i);
        QCOMPARE(entries, QStringList({"none", "A.WAV", "b.wav"}));
        files.SetValue("b.wav");
        QCOMPARE(files.GetValue(), QString("b.wav"));

        ZMSelectFileEditorControl removed;
        removed.setFilters({"*.wav"});
        removed.setSearchDir(dir.path());
        // A stored name the folder no longer holds survives opening the editor and ending the
        // edit without a choice; choosing an entry, "none" too, replaces it.
        removed.SetValue("gone.wav");
        QCOMPARE(removed.GetValue(), QString("gone.wav"));
        QVERIFY(removed.GetComboBox()->toolTip().contains("gone.wav"));
        QTest::keyClick(removed.GetComboBox(), Qt::Key_Escape);
        QCOMPARE(removed.GetValue(), QString("gone.wav"));
        removed.GetComboBox()->activated(0);
        QCOMPARE(removed.GetValue(), QString("None"));
        removed.SetValue("gone.wav");
        QTest::keyClick(removed.GetComboBox(), Qt::Key_Down);
        QCOMPARE(removed.GetValue(), QString("A.WAV"));
        // Filters take effect at the next search.
        removed.setFilters({"*.txt"});
        QCOMPARE(removed.GetComboBox()->count(), 3);
    }

    // A stored sound the sounds folder does not hold (a project from another workstation, a file
    // renamed there) survives an edit that ends without a choice, however it ends: the host
    // stores what the editor gives at its commit, so "None" there would erase the engineer's
    // choice by a mere click on the row.
    void aSoundTheFolderLacksSurvivesAnEditEndedWithoutAChoice_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void aSoundTheFolderLacksSurvivesAnEditEndedWithoutAChoice()
    {
        QFETCH(int, key);
        QTemporaryDir dir;
        QFile file(dir.filePath("horn.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        ZMSelectFileEditorControl editor;
        editor.setFilters({"*.wav"});
        editor.setSearchDir(dir.path());
        editor.SetValue("siren.wav");
        QStringList committed;
        connect(&editor, &ZMSelectFileEditorControl::onCommitAndClose, &editor,
                [&] { committed << editor.GetValue(); });
        QTest::keyClick(editor.GetComboBox(), Qt::Key(key));
        QVERIFY(!committed.isEmpty());
        QCOMPARE(committed.last(), QString("siren.wav"));
    }

    void theLongTextKeepsItsLineBreaks()
    {
        ZMLongTextEditorControl text;
        auto* remove = text.findChild<QToolButton*>("tbDeleteText");
        text.SetValue(QString());
        QVERIFY(remove->isHidden());
        text.SetValue("one\ntwo\n<three>");
        QVERIFY(!remove->isHidden());
        QCOMPARE(text.GetValue(), QString("one\ntwo\n<three>"));
        remove->click();
        QCOMPARE(text.GetValue(), QString());
        QVERIFY(remove->isHidden());
        QVERIFY(!text.DialogOpened());
    }

    // The dialog behind "...": accepting takes its text and ends the edit once, cancelling
    // changes nothing, and an editor the host closes while the dialog runs takes the dialog
    // with it.
    void theLongTextDialogTakesItsTextOnlyWhenAccepted_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("commits");
        QTest::addColumn<QString>("value");
        QTest::newRow("apply") << "pBApply" << 1 << "new\ntext";
        QTest::newRow("cancel") << "pBCancel" << 0 << "old";
        QTest::newRow("editor closed meanwhile") << "" << 0 << "";
    }
    void theLongTextDialogTakesItsTextOnlyWhenAccepted()
    {
        QFETCH(QString, button);
        QFETCH(int, commits);
        QFETCH(QString, value);
        QWidget host;
        QPointer<ZMLongTextEditorControl> editor = new ZMLongTextEditorControl(&host);
        host.show();
        editor->SetValue("old");
        QSignalSpy committed(editor.data(), &ZMLongTextEditorControl::onCommitAndClose);
        bool sawOpen = false;
        QTimer::singleShot(50, &host, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            sawOpen = editor->DialogOpened();
            if (button.isEmpty()) {
                editor->deleteLater();
                return;
            }
            dialog->findChild<QTextEdit*>("textEdit")->setPlainText("new\ntext");
            dialog->findChild<QPushButton*>(button)->click();
        });
        editor->findChild<QToolButton*>("tbOpenDialog")->click();
        QVERIFY(sawOpen);
        if (button.isEmpty()) {
            QTRY_VERIFY(!editor);
            return;
        }
        QCOMPARE(committed.count(), commits);
        QCOMPARE(editor->GetValue(), value);
        QVERIFY(!editor->DialogOpened());
    }

    // The same for the long text: a key typed as the editor opens reaches its field and finds the
    // text placed as the deferred steps leave it (selected with the highlight option, else the
    // cursor at its end), and the steps select nothing it typed.
    void keysTypedAsTheLongTextEditorOpensAreKept_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("typed");
        QTest::newRow("highlight option on") << true << "xy";
        QTest::newRow("highlight option off") << false << "oldxy";
    }
    void keysTypedAsTheLongTextEditorOpensAreKept()
    {
        QFETCH(bool, option);
        QFETCH(QString, typed);
        auto& settings = zm_ide::Settings::instance()->m_ProgramSettings;
        const bool before = settings.GetHighlightFocusedText();
        settings.SetHighlightFocusedText(option);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(new QPushButton("before", &host));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        auto* editor = new ZMLongTextEditorControl(&host);
        editor->SetValue("old");
        // Started after the editor's deferred steps, so it fires after them.
        bool deferredPassed = false;
        QTimer::singleShot(50, &host, [&] { deferredPassed = true; });
        layout->addWidget(editor);
        editor->show();
        editor->setFocus();
        QTest::keyClick(host.windowHandle(), Qt::Key_X);
        QTRY_VERIFY(deferredPassed);
        QTest::keyClick(host.windowHandle(), Qt::Key_Y);
        settings.SetHighlightFocusedText(before);
        QCOMPARE(editor->GetValue(), typed);
    }

    // The program option "Highlight text when receiving focus" selects the whole long text shortly
    // after the editor opens or the dialog is given its text; without it, and always in the
    // picture-path editor, the cursor waits at the end of the text.
    void theHighlightOptionSelectsOnlyALongText_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("selected");
        QTest::newRow("long text, option on") << "editor" << true << true;
        QTest::newRow("long text, option off") << "editor" << false << false;
        QTest::newRow("picture path, option on") << "path" << true << false;
        QTest::newRow("long-text dialog, option on") << "dialog" << true << true;
        QTest::newRow("long-text dialog, option off") << "dialog" << false << false;
    }
    void theHighlightOptionSelectsOnlyALongText()
    {
        QFETCH(QString, place);
        QFETCH(bool, option);
        QFETCH(bool, selected);
        auto& settings = zm_ide::Settings::instance()->m_ProgramSettings;
        const bool before = settings.GetHighlightFocusedText();
        settings.SetHighlightFocusedText(option);
        const QString text = QStringLiteral("./pictures/pump.png");
        QWidget host;
        std::unique_ptr<QWidget> owner;
        if (place == "dialog") {
            auto* dialog = new ZMLongTextEditorControlDialog("Property", nullptr);
            owner.reset(dialog);
            dialog->SetValue(text);
        } else {
            auto* editor = place == "path" ? new ZMImagePathEditorControl(&host)
                                           : new ZMLongTextEditorControl(&host);
            editor->SetValue(text);
        }
        // Started after the widget's own 10 ms step, so it fires after that step has run.
        bool stepped = false;
        QTimer::singleShot(10, &host, [&stepped] { stepped = true; });
        QWidget* shown = owner ? owner.get() : &host;
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTRY_VERIFY(stepped);
        QCoreApplication::processEvents();
        settings.SetHighlightFocusedText(before);
        QTextCursor cursor = owner ? owner->findChild<QTextEdit*>("textEdit")->textCursor()
                                   : host.findChild<QPlainTextEdit*>("teChangeText")->textCursor();
        QCOMPARE(cursor.selectedText(), selected ? text : QString());
        if (!owner)
            QCOMPARE(cursor.position(), text.size());
    }

    void thePasswordIsShownMaskedUntilRevealed()
    {
        ZMPasswordEditorControl password;
        auto* field = password.findChild<QLineEdit*>("leChangeText");
        auto* reveal = password.findChild<QToolButton*>("tbDeleteText");
        password.SetValue("secret12");
        QCOMPARE(field->text(), QString("********"));
        reveal->click();
        QCOMPARE(field->text(), QString("secret12"));
        reveal->click();
        QCOMPARE(field->text(), QString("********"));
        QCOMPARE(password.GetValue(), QString("secret12"));
        password.SetValue(QString());
        QCOMPARE(field->text(), QString());
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zm_ide_test::SettingsStore store;
    ValueEditorsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zm_value_editors.moc"
