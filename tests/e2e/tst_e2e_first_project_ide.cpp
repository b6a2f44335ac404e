// Mouse events go through the window system's path (QWindow), as a hand's do, so that a drag
// started by them is the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// The first half of the end-to-end test: README's five steps in the development environment's
// real main window, as a newcomer makes them, on an X server of its own and, when run as root, as
// a made-up user with a fresh home (no ~/Documents) who cannot write the program folder
// (zm_e2e_fresh_account.h). Every step goes through the real widgets with mouse events the
// window system carries (press, moves of a few pixels, release) and keys: File > New through the
// File menu and the real dialog with "Empty project" in the folder it proposes; the variable and
// the sine generator through the project tree's right-click menus; the link by dragging the
// variable from one pane of the tree onto the generator in the other, first over the pane it
// came from, which refuses with the forbidden cursor and says why; the start screen opened by a
// double-click, the palette's "Text" > "Value" dragged onto it and the variable dragged from the
// tree onto that element, "Value | Value" chosen in the drop menu; the administrator's page
// opened by a double-click and the password typed into it; F5, whose list is read, with
// "Errors (N)" clicked. The saved project file is read back to see that the value flows from the
// generator through the variable to the element. The runtime project file it writes is the
// second half's input (tst_e2e_first_project_rtm), with the pump station example's; that half
// sees the value move at run time. A screenshot of the window after each step goes to the e2e
// folder.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/dialogs/zm_new_project_dialog.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_register_editor_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QAction>
#include <QDirIterator>
#include <QDockWidget>
#include <QGroupBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using T = ZMElementType;
using zm_e2e::firstOfType;
using zm_e2e::Hand;
using zm_e2e::outputDir;

} // namespace

class FirstProjectIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    ZMCoreBaseElement* m_pVariable = nullptr;
    ZMCoreBaseElement* m_pGenerator = nullptr;
    QString m_sProjectFile;
    QTemporaryDir m_Dir;

private slots:
    void initTestCase()
    {
        // The settings are the fresh home's own.
        QVERIFY(QDir().mkpath(outputDir()));
        QFile::remove(outputDir() + QStringLiteral("/first.rtm"));
        MainWindow::SetRealUserIdForTests(1000);
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(1100, 800);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        screenshot("ide_01_start_page");
    }

    void cleanupTestCase()
    {
        if (m_pWindow && m_pWindow->Core())
            m_pWindow->Core()->SetModified(false);
        if (m_pWindow)
            m_pWindow->DoExit(false);
        m_pWindow.reset();
        MainWindow::SetRealUserIdForTests(-1);
    }

    void theUserHasAFreshHomeAndCannotWriteTheProgramFolder()
    {
        QVERIFY(!QDir(QDir::homePath() + QStringLiteral("/Documents")).exists());
        if (QFileInfo(QStringLiteral(ZM_PROGRAM_DIR)).isWritable() ||
            QFileInfo(QCoreApplication::applicationDirPath()).isWritable())
            QSKIP("the program folder is writable: only a run started as root becomes a user "
                  "who cannot write it");
    }

    // Step 1: File > New, "Empty project", a name typed, the proposed folder as it is.
    void fileNewFromTheEmptyProjectTemplate()
    {
        bool answered = false;
        QTimer::singleShot(50, m_pWindow.get(), [&]() {
            auto* dialog = qobject_cast<ZMNewProjectDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const QList<QListWidgetItem*> found =
                dialog->Templates()->findItems(QStringLiteral("Empty project"), Qt::MatchExactly);
            if (found.isEmpty())
                return dialog->reject();
            QListWidget* list = dialog->Templates();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(found[0]).center());
            dialog->NameEdit()->clear();
            QTest::keyClicks(dialog->NameEdit(), QLatin1String(zm_e2e::kProjectName));
            m_sProjectFile = dialog->LocationEdit()->text();
            QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
            answered = true;
        });
        QMenuBar* bar = m_pWindow->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(m_pWindow->Ui()->menuFile->menuAction()).center());
        QVERIFY(choose({m_pWindow->Ui()->actionNew->text().remove(QLatin1Char('&'))}));
        QTRY_VERIFY(answered);
        QTRY_VERIFY(m_pWindow->Core());
        QVERIFY2(QDir(m_sProjectFile).exists(), qPrintable(m_sProjectFile));
        screenshot("ide_02_new_project");
    }

    // Step 2: a variable and a sine generator through the tree's menus, and the link by a drag
    // from one pane onto the generator in the other, in README's direction.
    void aVariableAndAGeneratorLinkedByADragBetweenThePanes()
    {
        ZMCore& core = *m_pWindow->Core();
        QCOMPARE(panes().size(), 2);
        m_pVariable = addThroughTheMenu(firstOfType(core.GetCoreElements(), T::Channels),
                                        {QStringLiteral("Variable")});
        QVERIFY(m_pVariable);
        rename(m_pVariable, QLatin1String(zm_e2e::kVariable));
        ZMCoreBaseElement* drivers = firstOfType(core.GetCoreElements(), T::Sources_Destinations);
        ZMCoreBaseElement* generators = addThroughTheMenu(drivers, {QStringLiteral("Generators")});
        QVERIFY(generators);
        ZMCoreBaseElement* group = addThroughTheMenu(generators, {QStringLiteral("Group")});
        QVERIFY(group);
        m_pGenerator = addThroughTheMenu(group, {QStringLiteral("Sine")});
        QVERIFY(m_pGenerator);
        QCOMPARE(m_pGenerator->GetType(), T::Generator1);
        screenshot("ide_03_variable_and_generator");

        const QList<ZMProjectsTreeWidget*> trees = panes();
        for (ZMProjectsTreeWidget* tree : trees)
            tree->TreeView()->expandAll();
        QWidget* upper = trees[0]->TreeView()->viewport();
        QWidget* lower = trees[1]->TreeView()->viewport();
        const QPoint onto = inWindow(lower, rowOf(trees[1], m_pGenerator));
        const QPoint from = inWindow(upper, rowOf(trees[0], m_pVariable));
        // Two rows further down in the pane the drag starts in.
        const QPoint besideInUpper =
            from +
            QPoint(20,
                   2 * trees[0]->TreeView()->visualRect(indexOf(trees[0], m_pVariable)).height());
        Qt::CursorShape overOwnPane = Qt::ArrowCursor, overGenerator = Qt::ArrowCursor;
        QString said;
        const auto cursor = [] {
            const QCursor* c = QGuiApplication::overrideCursor();
            return c ? c->shape() : Qt::ArrowCursor;
        };
        Hand hand;
        hand.add([&] { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from); });
        // A few pixels at a time, then over the pane it came from, then down onto the generator.
        for (int i = 1; i <= 6; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), from + QPoint(3 * i, 2 * i)); });
        for (int i = 0; i <= 4; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), besideInUpper + QPoint(i, 0)); });
        hand.add([&] {
            overOwnPane = cursor();
            said = m_pWindow->statusBar()->currentMessage();
        });
        for (int i = 0; i <= 8; ++i)
            hand.add([&, i] {
                QTest::mouseMove(window(), besideInUpper + (onto - besideInUpper) * i / 8);
            });
        for (int i = 0; i <= 3; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), onto + QPoint(i, 0)); });
        hand.add([&] { overGenerator = cursor(); });
        hand.add([&] { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, onto); });
        hand.start();
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), zm_test::Scaled(20000));
        QTest::qWait(100);
        QCOMPARE(overOwnPane, Qt::ForbiddenCursor);
        QVERIFY2(said.contains(QStringLiteral("other pane")), qPrintable(said));
        QCOMPARE(overGenerator, Qt::DragMoveCursor);
        screenshot("ide_04_linked");
        QVERIFY(core.IsModified());
    }

    // Step 3 in README's words: the start screen opened by a double-click on its row, the
    // palette's "Text" > "Value" dragged onto it, then the variable dragged from the tree onto
    // that element and "Value | Value" chosen under "Associate "Level" with".
    void theStartScreenShowsTheVariableInAValueElement()
    {
        ZMCore& core = *m_pWindow->Core();
        QVERIFY(m_pVariable);
        auto* screen =
            dynamic_cast<ZMCoreScreenElement*>(firstOfType(core.GetCoreElements(), T::Screen));
        QVERIFY(screen && screen->GetSettings().getSetAsStart());
        ZMProjectsTreeWidget* tree = panes().first();
        QTest::mouseDClick(tree->TreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           rowOf(tree, screen));
        ZMScreenEditorGraphicsView* view = nullptr;
        QTRY_VERIFY((view = screenView()) != nullptr);
        QDockWidget* dock = m_pWindow->GraphicElementsDock();
        QTRY_VERIFY(dock->isVisible());
        QTreeWidget* palette = dock->findChild<ZMScreenGraphicElementsContainerTreeWidget*>();
        QVERIFY(palette);
        const QPoint entry = paletteRow(palette, QStringLiteral("Text"), QStringLiteral("Value"));
        QVERIFY(!entry.isNull());

        // Dropped in the middle of what the view shows: the release point is its corner.
        screenshot("ide_05_start_screen");
        const QPoint onScreen = view->viewport()->rect().center();
        const QPointF corner = view->mapToScene(onScreen);
        const int before = screen->GetChildren().size();
        drag(inWindow(palette->viewport(), entry), inWindow(view->viewport(), onScreen));
        QTRY_COMPARE(screen->GetChildren().size(), before + 1);
        auto* shown = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_Heading2>*>(
            screen->GetChildren().last().data());
        QVERIFY(shown);
        QVERIFY2(qAbs(shown->GetLeft() - corner.x()) <= 1 &&
                     qAbs(shown->GetTop() - corner.y()) <= 1,
                 qPrintable(QStringLiteral("placed at %1,%2, dropped at %3,%4")
                                .arg(shown->GetLeft())
                                .arg(shown->GetTop())
                                .arg(corner.x())
                                .arg(corner.y())));
        screenshot("ide_06_value_element");

        const QPointF centre(shown->GetLeft() + shown->GetWidth() / 2,
                             shown->GetTop() + shown->GetHeight() / 2);
        drag(inWindow(tree->TreeView()->viewport(), rowOf(tree, m_pVariable)),
             inWindow(view->viewport(), view->mapFromScene(centre)));
        QVERIFY(choose({QStringLiteral("Associate \"%1\" with").arg(zm_e2e::kVariable),
                        QStringLiteral("Value | Value")}));
        QTRY_VERIFY(shown->GetSettings().m_Value.IsLinks());
        const LinkRecord bound = shown->GetSettings().m_Value.GetLinkRecords().first();
        QCOMPARE(bound.external_id, m_pVariable->GetID());
        QCOMPARE(bound.direction, tdIN);
        QVERIFY(core.IsModified());
        screenshot("ide_07_bound");
    }

    // Step 4: F5 refuses the project while the administrator has no password, its list says why
    // (and warns that nobody could log in) and "Errors (N)" shows the errors alone; the password
    // typed on the administrator's page, F5 again exports it.
    void f5RefusesTheProjectUntilTheAdministratorHasAPasswordThenExportsIt()
    {
        auto* admin = dynamic_cast<ZMCoreUserDefaultElement*>(
            firstOfType(m_pWindow->Core()->GetCoreElements(), T::Default_User));
        QVERIFY(admin);
        QVERIFY(!admin->GetSettings()->HasPassword());
        // A modified project is saved first: the question is answered yes.
        auto save = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const ExportSeen refused = pressF5("ide_08_f5_refused");
        QVERIFY(save->shown);
        QVERIFY(!refused.shown.isEmpty());
        QCOMPARE(refused.shown.last(), QString("The export failed with an error - FAIL."));
        const auto nobody = [](const QStringList& lines) {
            return std::any_of(lines.begin(), lines.end(), [](const QString& line) {
                return line.startsWith(
                           QLatin1String("WARNING: Nobody can log in at the runtime")) &&
                       line.contains(QLatin1String("\"Users\""));
            });
        };
        QVERIFY2(nobody(refused.shown), qPrintable(refused.shown.join('\n')));
        QVERIFY2(refused.errorsButton.startsWith(QLatin1String("Errors (")),
                 qPrintable(refused.errorsButton));
        const int errors = refused.errorsButton.mid(8).chopped(1).toInt();
        QVERIFY(errors > 0);
        QCOMPARE(refused.errorsAlone.size(), errors);
        QVERIFY(refused.errorsAlone.size() < refused.shown.size());
        QVERIFY(!nobody(refused.errorsAlone));
        const QString incorrect = QStringLiteral("ERROR: The user \"%1\" has incorrectly filled in "
                                                 "data.")
                                      .arg(admin->GetName());
        QVERIFY2(std::any_of(refused.errorsAlone.begin(), refused.errorsAlone.end(),
                             [&](const QString& line) { return line.startsWith(incorrect); }),
                 qPrintable(refused.errorsAlone.join('\n')));

        setPassword(admin, QLatin1String(zm_e2e::kPassword));
        screenshot("ide_09_password");

        auto saveAgain = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const ExportSeen exported = pressF5("ide_10_f5_exported");
        QVERIFY(saveAgain->shown);
        QVERIFY(!exported.shown.isEmpty());
        QCOMPARE(exported.shown.last(), QString("The export completed successfully - OK."));
        QCOMPARE(exported.errorsButton, QString("Errors (0)"));
        const QString file = m_sProjectFile + QStringLiteral("/first/Workstation/first.rtm");
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(QFile::copy(file, outputDir() + QStringLiteral("/first.rtm")));

        // What the drags made, as the saved project file holds it: the variable takes the
        // generator's value (its half is incoming) and gives it to the element's value.
        QDirIterator files(m_sProjectFile, {QStringLiteral("*.zm_scada_prj")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QVERIFY(files.hasNext());
        const QString xml = QString::fromUtf8(zm_ide_test::projectXml(files.next()));
        const auto half = [&xml](const ZMCoreBaseElement* self, const ZMCoreBaseElement* far,
                                 CZMDirection direction) {
            return xml.contains(QRegularExpression(
                QStringLiteral("<link self_id=\"%1\" external_id=\"%2\" link_type=\"\\d+\" "
                               "direction=\"%3\"")
                    .arg(self->GetID())
                    .arg(far->GetID())
                    .arg(int(direction))));
        };
        QVERIFY(half(m_pVariable, m_pGenerator, tdIN));
        QVERIFY(half(m_pGenerator, m_pVariable, tdOUT));
        ZMCoreBaseElement* shown = firstOfType(m_pWindow->Core()->GetCoreElements(), T::Screen)
                                       ->GetChildren()
                                       .last()
                                       .data();
        QVERIFY(half(shown, m_pVariable, tdIN));
        QVERIFY(half(m_pVariable, shown, tdOUT));
    }

    // The pump station example, opened from a copy as the start page opens it and exported, for
    // the runtime's half to run against its device simulator.
    void thePumpStationExampleExports()
    {
        const QString copy = m_Dir.filePath(QStringLiteral("pump_station.zm_scada_prj"));
        QVERIFY(QFile::copy(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"), copy));
        m_pWindow->Core()->SetModified(false);
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(copy, guard, false));
        bool done = false;
        auto* timer = new QTimer(m_pWindow.get());
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, timer, [timer, &done]() {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->IsRunning())
                return;
            timer->stop();
            timer->deleteLater();
            done = dialog->Lines().last().text ==
                   QLatin1String("The export completed successfully - OK.");
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
        });
        timer->start();
        m_pWindow->Ui()->actionSave_for_RTM->trigger();
        QVERIFY(done);
        const QString exported =
            m_Dir.filePath(QStringLiteral("pump_station/Pump station/pump_station.rtm"));
        QVERIFY2(QFile::exists(exported), qPrintable(exported));
        QFile::remove(outputDir() + QStringLiteral("/pump_station.rtm"));
        QVERIFY(QFile::copy(exported, outputDir() + QStringLiteral("/pump_station.rtm")));
    }

    // The engineer who opens the example's level register, by a double-click on its row, finds
    // on its page the limits that raise the level's warnings and alarms, in "Processing Data".
    void thePumpStationsLevelRegisterShowsTheLimitsOfItsAlarms()
    {
        // The example's first register is the level's.
        ZMCoreBaseElement* level =
            firstOfType(m_pWindow->Core()->GetCoreElements(), T::Modbus_Register);
        QVERIFY(level && level->GetName() == QLatin1String("Level register"));
        openPage(level);
        ZMDriverModbusRegisterEditorWidget* page = nullptr;
        QTRY_VERIFY((page = visible<ZMDriverModbusRegisterEditorWidget>()) != nullptr);
        auto* processing = page->findChild<QGroupBox*>(QStringLiteral("gbProcessing"));
        QVERIFY(processing && processing->title() == QLatin1String("Processing Data"));
        QVERIFY(processing->isChecked());
        auto* form = page->findChild<QWidget*>(QStringLiteral("processingWidget"));
        QTRY_VERIFY2(form && form->isVisible(), "the page shows no limits");
        const struct
        {
            const char* edit;
            const char* text;
        } limits[] = {{"leLA", "5"}, {"leLW", "10"}, {"leHW", "70"}, {"leHA", "90"}};
        for (const auto& limit : limits) {
            auto* edit = form->findChild<QLineEdit*>(QLatin1String(limit.edit));
            QVERIFY2(edit && edit->isVisible(), limit.edit);
            QCOMPARE(edit->text(), QLatin1String(limit.text));
        }
        screenshot("ide_pump_station_level_limits");
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstProjectIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_first_project_ide.moc"
