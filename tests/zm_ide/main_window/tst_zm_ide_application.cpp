// A broken invariant in the development environment as its release build meets it (Throw mode,
// set here by hand so that any build runs it), in the real main window: the command from the
// project tree's menu that met it is not completed, the engineer is told once in a box that the
// project is still open, the failure and its stack are in the crash folder, and the program goes
// on: the same command works once the fault is gone, and the project saves the work done before
// the fault.

#include "zm_ide/main_window/zm_ide_application.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_screen_element.h"
#include "kit/zm_crash_trace.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/main_window/mainwindow.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The contents of the crash folder's assertion reports.
QStringList assertionReports(const QString& folder)
{
    QStringList reports;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*_assert_*.log")})) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            reports << QString::fromUtf8(file.readAll());
    }
    return reports;
}

} // namespace

class IDEApplicationTest : public QObject
{
    Q_OBJECT

private:
    // Right-clicks the element's row in the tree and clicks the entry of its menu with the mouse,
    // so that the command runs inside the event dispatch as the engineer's click does.
    void clickMenuEntry(ZMProjectsTreeWidget* tree, const QModelIndex& index, const QString& entry)
    {
        tree->TreeView()->scrollTo(index);
        std::unique_ptr<QMenu> menu(
            tree->BuildContextMenu(tree->TreeView()->visualRect(index).center()));
        QVERIFY(menu);
        QAction* action = nullptr;
        for (QAction* candidate : menu->actions())
            if (candidate->text() == entry)
                action = candidate;
        QVERIFY(action);
        menu->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseClick(menu.get(), Qt::LeftButton, Qt::NoModifier, at);
    }

    zm_ide_test::SettingsStore m_Store;

private slots:
    void cleanup()
    {
        zm_ide::RegisterScreenEditors();
        Zm::SetAssertionMode(Zm::AssertionMode::Abort);
        Zm::ForgetAssertionPlaces();
        zm_ide::Settings::releaseInstance();
    }

    void aCommandThatBreaksAnInvariantIsDroppedAndTheProjectStillSaves()
    {
        QTemporaryDir folder;
        const QString project = zm_ide_test::fixtureCopy(folder.path(), "pump_station");
        BackTrace trace(folder.path().toStdString(), nullptr, "ide");
        const QString crashFolder = QString::fromStdString(trace.LogFolder());
        auto* application = qobject_cast<ZMIDEApplication*>(qApp);
        QVERIFY(application);
        application->SetCrashFolder(crashFolder);
        Zm::ForgetAssertionPlaces();
        Zm::SetAssertionMode(Zm::AssertionMode::Throw);

        MainWindow window(nullptr);
        window.SetAskOnExit(false);
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            WaitCursor guard;
            QVERIFY(window.DoProjectOpen(project, guard, false));
        }
        ZMProjectsTreeWidget* tree = window.ProjectsTree()->TreeWidgets().value(0);
        QVERIFY(tree);
        QAbstractItemModel* model = tree->TreeView()->model();
        const QModelIndex screen =
            zm_ide_test::rowAt(model, {"Objects", "Pump station", "Screens"});
        const QModelIndex overview = zm_ide_test::childRow(model, screen, "Overview");
        QVERIFY(overview.isValid());
        // Work not yet saved when the fault comes.
        ZMCoreBaseElement* element = tree->Model()->Get(overview);
        element->SetComment(QStringLiteral("entered before the fault"));
        window.Core()->SetModified(true);

        // The screen's editor breaks an invariant as it is made.
        ZMCoreIDEServices::instance()->RegisterEditor(
            QString::fromLatin1(kScreenEditorKey),
            [](ZMCoreBaseElement* edited, QWidget*) -> IZMElementEditor* {
                ZM_ASSERT(edited->GetChildren().isEmpty());
                return nullptr;
            });
        QTabWidget* tabs = window.TabView()->TabWidget();
        const int tabsBefore = tabs->count();
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        clickMenuEntry(tree, overview, "Edit");
        QTRY_VERIFY_WITH_TIMEOUT(box->shown, zm_test::Scaled(5000));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY2(box->text.startsWith("An internal error stopped the last command before it was "
                                      "completed.\n\nThe project is still open. Save it now "
                                      "(\"File\" > \"Save\")"),
                 qPrintable(box->text));
        QVERIFY2(box->text.contains(crashFolder), qPrintable(box->text));
        QVERIFY2(box->text.contains("ASSERT failure: \"edited->GetChildren().isEmpty()\""),
                 qPrintable(box->text));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), zm_test::Scaled(2000));
        // Not completed: no editor tab; the project and its unsaved work are as they were.
        QCOMPARE(tabs->count(), tabsBefore);
        QVERIFY(window.Core()->IsModified());
        QCOMPARE(element->GetComment(), QString("entered before the fault"));
        // Written once with its stack: the text, then the frames below it.
        QStringList reports = assertionReports(crashFolder);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains("ASSERT failure: \"edited->GetChildren().isEmpty()\""),
                 qPrintable(reports[0]));
        QVERIFY2(reports[0].contains("tst_zm_ide_application"), qPrintable(reports[0]));

        // The same fault again is dropped as well, without a second box or report.
        clickMenuEntry(tree, overview, "Edit");
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(tabs->count(), tabsBefore);
        QCOMPARE(assertionReports(crashFolder).size(), 1);

        // The program goes on: without the fault the command works, and the project saves.
        zm_ide::RegisterScreenEditors();
        clickMenuEntry(tree, overview, "Edit");
        QTRY_COMPARE_WITH_TIMEOUT(tabs->count(), tabsBefore + 1, zm_test::Scaled(2000));
        window.Ui()->actionSave->trigger();
        QVERIFY(!window.Core()->IsModified());
        QVERIFY(zm_ide_test::projectXml(project).contains("entered before the fault"));
        QVERIFY(window.DoExit(false));
    }
};

int main(int argc, char** argv)
{
    ZMIDEApplication application(argc, argv);
    IDEApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_ide_application.moc"
