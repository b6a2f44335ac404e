// The program settings dialog and its pages over the program's real options record: the page
// each category shows, the common page's Tab order, "Ready" and "Apply" following the working
// copy's fields (not the bytes a field leaves unused), pages that write nothing
// while they are built, the ST editor page's fields and "By default", and the code templates
// dialog it opens.

#include "zm_ide/dialogs/zm_settings_dialog.h"

#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"
#include "zm_ide/dialogs/zm_settings_dialog_pages.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <limits>

namespace {

zm_ide::ProgramSettings& program()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

} // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT

private:
    zm_ide_test::SettingsStore m_Store;

private slots:
    void init()
    {
        m_Store.clear();
        program() = zm_ide::ProgramSettings();
        program().SetDefault();
        program().SetEditorFBDScheme(2);
    }

    // Tab on the common page, as the engineer presses it: the font size leads to the backup
    // switch, and the theme comes after the page's own scroll area.
    void theCommonPageTabsFromTheFontSizeToTheBackup()
    {
        ZMSettingsDialog dialog(nullptr, "COMMON", nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        dialog.CurrentPage()->findChild<QWidget*>("cbSelectTextOnSetFocus")->setFocus();
        QStringList reached;
        for (int i = 0; i < 5; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            reached << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(reached,
                 (QStringList{"cbSelectTextOnSetFocus", "sbFontSize",
                              "cbSaveTheCurrentProjectAsABackup", "scrollArea", "cbThemProgram"}));
    }

    // A number typed into a page's field that it cannot take keeps the value the field had and
    // is told below the page, and the click on "Ready" that ended the edit leaves the dialog open
    // (the plain boxes once dropped keys and kept what was left: "1e3" as 13, "0x1F" as 1, "-5"
    // as 5); the next click closes it. A number the field takes is what "Ready" keeps.
    void aNumberTypedIsTakenAsItReadsOrRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        const char* const fontSize = "sbFontSize";
        const char* const gridSize = "sbMinumumGridSize";
        const char* const backup = "cbSaveTheCurrentProjectAsABackup";
        const char* const whitespace = "cbShowWhitespaceCharacters";
        const char* const tips = "cbShowToolTipsForRegisters";
        const char* const notRead = "%1 is not a number this field reads: it takes decimal digits";
        struct Row
        {
            const char* category;
            const char* field;
            const char* other;
            const char* typed;
            QString why;
        };
        const Row rows[] = {
            {"COMMON", fontSize, backup, "1e3", QString(notRead).arg("1e3")},
            {"COMMON", fontSize, backup, "70", "70 is outside the range 8 to 14"},
            {"COMMON", fontSize, backup, "12,5", QString(notRead).arg("12,5")},
            {"COMMON", fontSize, backup, "12", ""},
            {"EDITORST", fontSize, whitespace, "0x1F", QString(notRead).arg("0x1F")},
            {"EDITORST", fontSize, whitespace, "-5", "-5 is outside the range 8 to 32"},
            {"EDITORST", fontSize, whitespace, "20", ""},
            {"EDITORFBD", gridSize, tips, "70000", "70000 is outside the range 50 to 200"},
            {"EDITORFBD", gridSize, tips, "1e3", QString(notRead).arg("1e3")},
            {"EDITORFBD", gridSize, tips, "120", ""},
        };
        for (const Row& r : rows)
            QTest::addRow("%s %s", r.category, r.typed)
                << r.category << r.field << r.other << r.typed << r.why;
    }
    void aNumberTypedIsTakenAsItReadsOrRefusedWithTheReason()
    {
        QFETCH(QString, category);
        QFETCH(QString, field);
        QFETCH(QString, other);
        QFETCH(QString, typed);
        QFETCH(QString, why);
        const auto stored = [&category] {
            if (category == "COMMON")
                return int(program().GetProgramFontSize());
            if (category == "EDITORST")
                return int(program().GetEditorSTFontSize());
            return int(program().GetFBDMinimumCellSize());
        };
        const int before = stored();
        ZMSettingsDialog dialog(nullptr, category, nullptr);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Another field changed first, so that "Ready" is offered whatever the number does.
        auto* change = dialog.CurrentPage()->findChild<QCheckBox*>(other);
        QTest::mouseClick(change, Qt::LeftButton, Qt::NoModifier, QPoint(8, change->height() / 2));
        QTRY_VERIFY(dialog.ReadyButton()->isEnabled());
        auto* box = dialog.CurrentPage()->findChild<QSpinBox*>(field);
        // Its comma separates thousands, whatever the machine's locale.
        box->setLocale(QLocale::c());
        auto* edit = box->findChild<QLineEdit*>();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
        QTest::mouseClick(dialog.ReadyButton(), Qt::LeftButton);
        auto* refusal = dialog.findChild<QLabel*>("lbRefusal");
        QVERIFY(refusal);
        if (why.isEmpty()) {
            QVERIFY(!dialog.isVisible());
            QVERIFY(!refusal->isVisibleTo(&dialog));
            QCOMPARE(stored(), typed.toInt());
            return;
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(refusal->text(),
                 QString("Not taken: %1; the field keeps %2.").arg(why).arg(before));
        QCOMPARE(box->value(), before);
        QTest::mouseClick(dialog.ReadyButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored(), before);
    }

    void eachCategoryShowsItsPage_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("page");
        QTest::newRow("mouse") << "MOUSE"
                               << "ZMSettingsDialog_Mouse";
        QTest::newRow("st") << "EDITORST"
                            << "ZMSettingsDialog_EditorST";
        QTest::newRow("screen") << "EDITORSCREEN"
                                << "ZMSettingsDialog_Screen";
        QTest::newRow("unknown") << "NONE"
                                 << "ZMSettingsDialog_Common";
        QTest::newRow("empty") << ""
                               << "ZMSettingsDialog_Common";
    }
    void eachCategoryShowsItsPage()
    {
        QFETCH(QString, category);
        QFETCH(QString, page);
        const QByteArray before = program().Image();
        ZMSettingsDialog dialog(nullptr, category, nullptr);
        QCOMPARE(dialog.CurrentPage()->objectName(), page);
        // Building a page writes nothing.
        QCOMPARE(dialog.WorkingCopy().Image(), before);
        QVERIFY(!dialog.ReadyButton()->isEnabled());
        QVERIFY(!dialog.ApplyButton()->isEnabled());
    }

    // A stored wheel step past the slider's 1 to 10 is shown at the slider's end and kept until
    // the engineer moves it.
    void aWheelStepPastTheSliderIsShownAtItsEndAndKept()
    {
        program().SetEditorSTVerticalWheelCount(0);
        program().SetEditorSTHorizontalWheelCount(std::numeric_limits<int>::max());
        const QByteArray before = program().Image();
        ZMSettingsDialog dialog(nullptr, "EDITORST", nullptr);
        auto* page = qobject_cast<ZMSettingsDialog_EditorST*>(dialog.CurrentPage());
        QVERIFY(page);
        QCOMPARE(page->m_phsVerticalMouseWheelCount->value(), 1);
        QCOMPARE(page->m_phsHorizontalMouseWheelCount->value(), 10);
        QCOMPARE(dialog.WorkingCopy().Image(), before);
        page->m_phsVerticalMouseWheelCount->setValue(2);
        QCOMPARE(dialog.WorkingCopy().GetEditorSTVerticalWheelCount(), 2);
        QCOMPARE(dialog.WorkingCopy().GetEditorSTHorizontalWheelCount(),
                 std::numeric_limits<int>::max());
    }

    void stPageEditsTheWorkingCopyOnly()
    {
        ZMSettingsDialog dialog(nullptr, "EDITORST", nullptr);
        auto* page = qobject_cast<ZMSettingsDialog_EditorST*>(dialog.CurrentPage());
        QVERIFY(page);
        page->m_psbFontSize->setValue(20);
        page->m_pcbShowArea[4]->setChecked(true);
        page->m_phsVerticalMouseWheelCount->setValue(7);
        QCOMPARE(dialog.WorkingCopy().GetEditorSTFontSize(), 20.0);
        QVERIFY(dialog.WorkingCopy().GetEditorSTShowArea(4));
        QCOMPARE(dialog.WorkingCopy().GetEditorSTVerticalWheelCount(), 7);
        QCOMPARE(program().GetEditorSTFontSize(), 10.0);
        QTRY_VERIFY(dialog.ApplyButton()->isEnabled());

        // Another category and back: a new page shows the changed copy.
        dialog.CategoryTree()->setCurrentItem(dialog.CategoryTree()->topLevelItem(4));
        dialog.CategoryTree()->setCurrentItem(dialog.CategoryTree()->topLevelItem(2));
        page = qobject_cast<ZMSettingsDialog_EditorST*>(dialog.CurrentPage());
        QCOMPARE(page->m_psbFontSize->value(), 20);

        QSignalSpy applied(&dialog, &ZMSettingsDialog::onSettingsApply);
        dialog.ApplyButton()->click();
        QCOMPARE(applied.count(), 1);
        QCOMPARE(program().GetEditorSTFontSize(), 20.0);
        page->m_psbFontSize->setValue(12);
        dialog.findChild<QPushButton*>("pbCancel")->click();
        QCOMPARE(program().GetEditorSTFontSize(), 20.0);
    }

    // A font chosen and then the one the program has again: no field differs, so neither
    // "Ready" nor "Apply" is offered, whatever the longer name left behind its ending zero.
    void aFontChosenBackOffersNothingToApply()
    {
        program().SetEditorSTFontFamily("DejaVu Sans");
        ZMSettingsDialog dialog(nullptr, "EDITORST", nullptr);
        auto* page = qobject_cast<ZMSettingsDialog_EditorST*>(dialog.CurrentPage());
        QVERIFY(page);
        page->m_pcbFont->setCurrentFont(QFont("DejaVu Sans Mono", 10));
        QCOMPARE(dialog.WorkingCopy().GetEditorSTFontFamily(), QString("DejaVu Sans Mono"));
        QTRY_VERIFY(dialog.ApplyButton()->isEnabled());
        page->m_pcbFont->setCurrentFont(QFont("DejaVu Sans", 10));
        QCOMPARE(dialog.WorkingCopy().GetEditorSTFontFamily(), QString("DejaVu Sans"));
        QTRY_VERIFY(!dialog.ApplyButton()->isEnabled());
        QVERIFY(!dialog.ReadyButton()->isEnabled());
    }

    // An options image stored by an older program holds anything in the unused tail of a colour
    // slot: committing the colour it already has offers nothing, and a new colour is stored with
    // that tail 0.
    void aColourSlotsUnusedTailNeitherCountsNorStays()
    {
        constexpr int kGrabbersTail = 14 + 14;
        QByteArray image = program().Image();
        image[kGrabbersTail] = char(0xAB);
        image[kGrabbersTail + 1] = char(0xCD);
        QSettings("Virelo", "zm_ide").setValue("ProgramSettings129", image);
        zm_ide::Settings::instance()->LoadProgramSettings();
        const QColor stored = program().GetScreenGrabbersColor();

        ZMSettingsDialog dialog(nullptr, "EDITORSCREEN", nullptr);
        auto* page = qobject_cast<ZMSettingsDialog_Screen*>(dialog.CurrentPage());
        QVERIFY(page);
        page->m_pGrabbersColorWidget->SetValue(stored.name(QColor::HexArgb), false);
        emit page->m_pGrabbersColorWidget->onCommitAndClose();
        QCOMPARE(dialog.WorkingCopy().GetScreenGrabbersColor(), stored);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "OnUpdateTimer"));
        QVERIFY(!dialog.ReadyButton()->isEnabled());

        page->m_pGrabbersColorWidget->SetValue("#FF00FF00", false);
        emit page->m_pGrabbersColorWidget->onCommitAndClose();
        QTRY_VERIFY(dialog.ReadyButton()->isEnabled());
        dialog.ReadyButton()->click();
        zm_ide::Settings::instance()->SaveProgramSettings();
        const QByteArray saved =
            QSettings("Virelo", "zm_ide").value("ProgramSettings129").toByteArray();
        QCOMPARE(saved.mid(kGrabbersTail, 2), QByteArray(2, '\0'));
        zm_ide::Settings::instance()->LoadProgramSettings();
        QCOMPARE(program().GetScreenGrabbersColor(), QColor(0, 255, 0));
    }

    void byDefaultKeepsTheSchemesOfTheTheme_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("scheme");
        QTest::newRow("dark") << 0 << 2;
        QTest::newRow("light") << 1 << 0;
    }
    void byDefaultKeepsTheSchemesOfTheTheme()
    {
        QFETCH(int, theme);
        QFETCH(int, scheme);
        zm_ide::ProgramSettings settings = program();
        settings.SetCurrentThemeInTheProgram(theme);
        settings.SetEditorSTScheme(1);
        settings.SetEditorSTVerticalWheelCount(9);
        ZMSettingsDialog_EditorST page(settings);
        page.Init();
        page.on_pbByDefault_clicked();
        QCOMPARE(settings.GetEditorSTScheme(), scheme);
        QCOMPARE(settings.GetEditorSTVerticalWheelCount(), 3);
        QCOMPARE(settings.GetEditorSTHorizontalWheelCount(), 4);
        QVERIFY(settings.GetEditorSTShowArea(3));
        QVERIFY(!settings.GetEditorSTShowArea(4));
        QCOMPARE(page.m_pcbColorScheme->currentData().toInt(), scheme);
    }

    void repairsAndColours()
    {
        zm_ide::ProgramSettings settings = program();
        settings.SetMouseKeysScheme(5);
        ZMSettingsDialog_Mouse mouse(settings);
        QCOMPARE(settings.GetMouseKeysScheme(), 0);
        QCOMPARE(mouse.m_pcbMouseKeysScheme->currentText(), QString("Desktop"));

        ZMSettingsDialog_Screen screen(settings);
        screen.m_pGrabbersColorWidget->SetValue("#80FF0000", false);
        screen.OnGrabbersColorCommitAndClose();
        QCOMPARE(settings.GetScreenGrabbersColor(), QColor(255, 0, 0, 128));
    }

    void editCodeTemplatesOpensItsDialog()
    {
        zm_ide::ProgramSettings settings = program();
        ZMSettingsDialog_EditorST page(settings);
        bool seen = false;
        QTimer::singleShot(50, [&] {
            auto* dialog =
                qobject_cast<ZMEditCodeTemplatesDialog*>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (QWidget* modal = QApplication::activeModalWidget())
                static_cast<QDialog*>(modal)->reject();
        });
        page.m_ppbEditCodeTemplates->click();
        QVERIFY(seen);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "tst_zm_settings_dialog.moc"
