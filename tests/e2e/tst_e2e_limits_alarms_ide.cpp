// Mouse events go through the window system's path (QWindow), so that a drag started by them is
// the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// The manual's chapter "Limits and alarms" in the development environment's real main window,
// step by step as the chapter gives them, on an X server of its own as a made-up user
// (zm_e2e_fresh_account.h): a project from "Empty project" whose administrator has a password;
// a read/write driver with a group and a tag added through the tree's menus, the tag renamed; a
// border-crossings dictionary added under "Message Dictionaries" and renamed; on the tag's page
// the format "Analog" chosen, "Processing Data" and "Borders" ticked, the dictionary chosen and
// the six limits typed; the palette's "Message Log" dragged onto the start screen and widened by
// its lower right corner; F5. The saved project file is read back for the tag's limits and
// dictionary and the dictionary's rows; the runtime project file F5 writes is the runtime half's
// input (tst_e2e_limits_alarms_rtm).

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "kit/zm_wait_cursor.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/e2e/zm_e2e_limits_alarms.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editors/drivers/zm_driver_rw_tag_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_border_crossing_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_table_view.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

using T = ZMElementType;
using zm_e2e::firstOfType;
using zm_e2e::outputDir;
namespace names = zm_e2e::limits_alarms;

// The limits as the chapter types them: the edit, the text typed, the stored field.
struct TypedLimit
{
    const char* edit;
    const char* text;
    const char* key;
};
const TypedLimit kLimits[] = {
    {"leHL", "100", "hl"}, {"leHA", "90", "ha"}, {"leHW", "80", "hw"},
    {"leLW", "20", "lw"},  {"leLA", "10", "la"}, {"leLL", "0", "ll"},
};

} // namespace

class LimitsAlarmsIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    ZMCore& core() const { return *m_pWindow->Core(); }

    // Scrolls the page so that widget is in view, as a hand scrolls to it.
    static void scrollTo(QWidget* widget)
    {
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(widget, 10, 10);
                break;
            }
        }
        QApplication::processEvents();
    }

    // Clicks the check box in a checkable group's title.
    static void tick(QGroupBox* group)
    {
        scrollTo(group);
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.subControls =
            QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = group->alignment();
        const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxCheckBox, group);
        QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, box.center());
    }

    // Opens combo's list with a click and clicks its entry text; false when the list has none.
    static bool pick(QComboBox* combo, const QString& text)
    {
        // A box in a group just ticked is enabled and laid out after the tick's store.
        if (!QTest::qWaitFor([combo] { return combo->isVisible() && combo->isEnabled(); },
                             zm_test::Scaled(5000)))
            return false;
        scrollTo(combo);
        // The hide of the list picked from before reaches the window system late on a loaded
        // machine, and a list opened before it is closed with it. A hand clicks after it.
        if (!QTest::qWaitFor(
                [] {
                    const QWindow* focus = QGuiApplication::focusWindow();
                    return !focus || focus->isVisible();
                },
                zm_test::Scaled(5000)))
            return false;
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        if (!QTest::qWaitFor([list] { return list->isVisible(); }, zm_test::Scaled(5000)))
            return false;
        const int row = combo->findText(text);
        if (row < 0) {
            qWarning() << "no entry" << text << "in" << combo->objectName();
            return false;
        }
        const QModelIndex index = combo->model()->index(row, combo->modelColumn());
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(index).center());
        return QTest::qWaitFor([combo, row] { return combo->currentIndex() == row; },
                               zm_test::Scaled(5000));
    }

    // Selects what edit holds, types text over it and presses Enter.
    static void typeOver(QLineEdit* edit, const QString& text)
    {
        scrollTo(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir m_Dir;
    QString m_sProjectFile;
    ZMCoreDriverRWTagElement* m_pTag = nullptr;
    ZMCoreBaseElement* m_pDictionary = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(outputDir()));
        QFile::remove(outputDir() + QLatin1Char('/') + names::kRuntimeFile);
        m_sProjectFile = m_Dir.filePath(QStringLiteral("plant.zm_scada_prj"));
        openEmptyProject(m_sProjectFile, 1100, 900);
    }

    void cleanupTestCase() { exitWithoutSaving(); }

    // Before the chapter: the administrator has a password, as the first project's chapter
    // leaves it.
    void theAdministratorHasAPassword()
    {
        auto* admin = dynamic_cast<ZMCoreUserDefaultElement*>(
            firstOfType(core().GetCoreElements(), T::Default_User));
        QVERIFY(admin);
        openPage(admin);
        QVERIFY(typeIntoField(QStringLiteral("lePassword"),
                              QLatin1String(names::kAdministratorPassword)));
        QTRY_VERIFY(admin->GetSettings()->HasPassword());
    }

    // Step 1: "Sources/Destinations" > Add > Custom Drivers, then Read/Write Driver, Group and
    // Read/Write Tag, each on the row the one before made, the tag renamed.
    void aReadWriteTagAddedThroughTheMenus()
    {
        ZMCoreBaseElement* parent = firstOfType(core().GetCoreElements(), T::Sources_Destinations);
        QVERIFY(parent);
        // The chapter calls each new row by the name the tree gives it.
        QFile chapter(QStringLiteral(ZM_SOURCE_DIR "/docs/manual/html/limits-alarms.html"));
        QVERIFY(chapter.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(chapter.readAll());
        for (const char* entry : {"Custom Drivers", "Read/Write Driver", "Group"}) {
            parent = addThroughTheMenu(parent, {QLatin1String(entry)});
            QVERIFY2(parent, entry);
            QVERIFY2(text.contains(QStringLiteral("<b>%1</b>").arg(parent->GetName())),
                     qPrintable(parent->GetName()));
            panes().first()->TreeView()->expandAll();
        }
        m_pTag = dynamic_cast<ZMCoreDriverRWTagElement*>(
            addThroughTheMenu(parent, {QStringLiteral("Read/Write Tag")}));
        QVERIFY(m_pTag);
        rename(m_pTag, QLatin1String(names::kTag));
    }

    // Step 2: "Message Dictionaries" > Add > Message Dictionary (Border Crossings), renamed.
    void aBorderCrossingsDictionaryWithItsSevenRows()
    {
        ZMCoreBaseElement* folder = firstOfType(core().GetCoreElements(), T::Message_Dictionaries);
        QVERIFY(folder);
        m_pDictionary =
            addThroughTheMenu(folder, {QStringLiteral("Message Dictionary (Border Crossings)")});
        QVERIFY(m_pDictionary);
        QCOMPARE(m_pDictionary->GetType(), T::Message_Dictionary_Border_Crossings);
        rename(m_pDictionary, QLatin1String(names::kDictionary));
        openPage(m_pDictionary);
        ZMMessageDictionaryBorderCrossingEditorWidget* page = nullptr;
        QTRY_VERIFY((page = visible<ZMMessageDictionaryBorderCrossingEditorWidget>()) != nullptr);
        // The rows as the chapter's table gives them: category shown, message.
        const QStringList rows = {"Normal|###",
                                  "Warning limit|More warning border: ###",
                                  "Warning limit|Less warning border: ###",
                                  "Alarm limit|More emergency border: ###",
                                  "Alarm limit|Less emergency border: ###",
                                  "Malfunction|More than the limit border: ###",
                                  "Malfunction|Less than the limit border: ###"};
        const QAbstractItemModel* table = page->Table()->model();
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row)
            shown << table->index(row, 1).data().toString() + QLatin1Char('|') +
                         table->index(row, 2).data().toString();
        QCOMPARE(shown, rows);
        screenshot("limits_01_dictionary");
    }

    // Step 3: on the tag's page the format "Analog", "Processing Data" and "Borders" ticked, the
    // dictionary chosen and the limits typed.
    void theTagsLimitsAndTheirDictionaryOnItsPage()
    {
        QVERIFY(m_pTag && m_pDictionary);
        openPage(m_pTag);
        ZMDriverRWTagEditorWidget* page = nullptr;
        QTRY_VERIFY((page = visible<ZMDriverRWTagEditorWidget>()) != nullptr);
        auto* format = page->findChild<QComboBox*>(QStringLiteral("cbFormat"));
        QVERIFY(format);
        QVERIFY(pick(format, QStringLiteral("Analog")));
        QTRY_COMPARE(m_pTag->GetSettings().Format(), 2);

        auto* processing = page->findChild<QGroupBox*>(QStringLiteral("gbProcessing"));
        QVERIFY(processing && processing->title() == QLatin1String("Processing Data"));
        tick(processing);
        QTRY_VERIFY(m_pTag->GetSettings().IsProcessingUsed());
        auto* form = page->findChild<QWidget*>(QStringLiteral("processingWidget"));
        QTRY_VERIFY(form->isVisible());
        auto* borders = form->findChild<QGroupBox*>(QStringLiteral("gbBorders"));
        QVERIFY(borders && borders->title() == QLatin1String("Borders"));
        tick(borders);
        QTRY_VERIFY(m_pTag->GetSettings().IsBordersUsed());

        auto* dictionary = form->findChild<QComboBox*>(QStringLiteral("cbMessageLog"));
        QVERIFY(dictionary);
        QVERIFY(pick(dictionary, QLatin1String(names::kDictionary)));
        QTRY_COMPARE(m_pTag->GetSettings().GetBordersMessageLog(), long(m_pDictionary->GetID()));

        for (const TypedLimit& limit : kLimits) {
            auto* edit = form->findChild<QLineEdit*>(QLatin1String(limit.edit));
            QVERIFY2(edit, limit.edit);
            typeOver(edit, QLatin1String(limit.text));
        }
        const ZMProcessingDataSettings& set = m_pTag->GetSettings();
        QTRY_COMPARE(set.GetHL(), 100.0);
        QCOMPARE(set.GetHA(), 90.0);
        QCOMPARE(set.GetHW(), 80.0);
        QCOMPARE(set.GetLW(), 20.0);
        QCOMPARE(set.GetLA(), 10.0);
        QCOMPARE(set.GetLL(), 0.0);
        scrollTo(borders);
        screenshot("limits_02_tag");
    }

    // Step 4: the palette's "Message Log" dragged onto the start screen, widened by its corner.
    void anEventLogOnTheStartScreen()
    {
        auto* screen =
            dynamic_cast<ZMCoreScreenElement*>(firstOfType(core().GetCoreElements(), T::Screen));
        QVERIFY(screen);
        openPage(screen);
        ZMScreenEditorGraphicsView* view = nullptr;
        QTRY_VERIFY((view = screenView()) != nullptr);
        QDockWidget* dock = m_pWindow->GraphicElementsDock();
        QTRY_VERIFY(dock->isVisible());
        QTreeWidget* palette = dock->findChild<ZMScreenGraphicElementsContainerTreeWidget*>();
        QVERIFY(palette);
        const QPoint entry =
            paletteRow(palette, QStringLiteral("Message Log"), QStringLiteral("Message Log"));
        QVERIFY(palette->viewport()->rect().contains(entry));
        const int before = screen->GetChildren().size();
        drag(inWindow(palette->viewport(), entry), inWindow(view->viewport(), QPoint(60, 60)));
        QTRY_COMPARE(screen->GetChildren().size(), before + 1);
        auto* log =
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(screen->GetChildren().last().data());
        QVERIFY(log);
        QCOMPARE(log->GetWidth(), 455.0);
        // Widened by its lower right corner, so that the messages' column shows.
        const QPointF corner(log->GetLeft() + log->GetWidth() - 1,
                             log->GetTop() + log->GetHeight() - 1);
        drag(inWindow(view->viewport(), view->mapFromScene(corner)),
             inWindow(view->viewport(), view->mapFromScene(corner + QPointF(450, 120))));
        QTRY_VERIFY2(log->GetWidth() > 800, qPrintable(QString::number(log->GetWidth())));
        screenshot("limits_03_event_log");
    }

    // Step 5: F5 saves (answered yes) and exports; the saved file holds the tag's limits with
    // their dictionary and the dictionary's rows.
    void f5ExportsTheProjectWithTheLimits()
    {
        QVERIFY(m_pTag && m_pDictionary);
        auto save = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const ExportSeen exported = pressF5("limits_04_f5");
        QVERIFY(save->shown);
        QVERIFY(!exported.shown.isEmpty());
        QVERIFY2(exported.shown.last() == QLatin1String("The export completed successfully - OK."),
                 qPrintable(exported.shown.join('\n')));
        const QString file = m_Dir.filePath(QStringLiteral("plant/Workstation/plant.rtm"));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(QFile::copy(file, outputDir() + QLatin1Char('/') + names::kRuntimeFile));

        const QString xml = QString::fromUtf8(zm_ide_test::projectXml(m_sProjectFile));
        const int at = xml.indexOf(QLatin1String("title=\"Level\""));
        QVERIFY2(at >= 0, qPrintable(xml.left(3000)));
        const QString tag = xml.mid(at, 3000);
        for (const TypedLimit& limit : kLimits) {
            const QString row = QStringLiteral("<property name=\"%1\" value=\"%2\"/>")
                                    .arg(QLatin1String(limit.key), QLatin1String(limit.text));
            QVERIFY2(tag.contains(row), qPrintable(row + QLatin1Char('\n') + tag));
        }
        for (const QString& row :
             {QStringLiteral("<property name=\"processing_used\" value=\"true\"/>"),
              QStringLiteral("<property name=\"borders_used\" value=\"true\"/>"),
              QStringLiteral("<property name=\"borders_message_log\" value=\"%1\"/>")
                  .arg(m_pDictionary->GetID()),
              QStringLiteral("<property name=\"format\" value=\"2\"/>")})
            QVERIFY2(tag.contains(row), qPrintable(row + QLatin1Char('\n') + tag));
        const int dictionary = xml.indexOf(QLatin1String("title=\"Level alarms\""));
        QVERIFY2(dictionary >= 0, qPrintable(xml.left(3000)));
        QVERIFY2(xml.mid(dictionary, 4000).contains(QLatin1String("More emergency border: ###")),
                 qPrintable(xml.mid(dictionary, 4000)));
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    LimitsAlarmsIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_limits_alarms_ide.moc"
