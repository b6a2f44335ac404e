// The main window's side of the project commands (zm_ide/project_services/zm_project_commands.h):
// their boxes and dialogs, the panels that take and let go of the project, the layout, title and
// recent list that follow it, and the operations the program's tests call.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_new_project_dialog.h"
#include "zm_ide/main_window/mainwindow_sites_p.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

namespace {

QString trMain(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

Zm::bool_t MainWindow::DoProjectNew()
{
    return m_pProjects->Commands().New();
}

Zm::bool_t MainWindow::DoProjectNew(const QString& source, const QString& target, WaitCursor& guard)
{
    return m_pProjects->Commands().New(source, target, guard);
}

Zm::bool_t MainWindow::DoProjectOpen(QString name, WaitCursor& guard, Zm::bool_t isNew)
{
    return m_pProjects->Commands().Open(name, guard, isNew);
}

Zm::bool_t MainWindow::DoCommandLineOpen(const QStringList& arguments)
{
    return m_pProjects->Commands().OpenFromCommandLine(arguments);
}

Zm::bool_t MainWindow::DoProjectSaveAs(const QString& name, WaitCursor& guard)
{
    return m_pProjects->Commands().SaveAs(name, guard);
}

Zm::bool_t MainWindow::DoProjectClose(WaitCursor& guard, Zm::bool_t ask)
{
    return m_pProjects->Commands().Close(guard, ask);
}

Zm::bool_t MainWindow::DoExit(Zm::bool_t ask)
{
    if (!takeTheEditInProgressBeforeClosing())
        return false;
    return m_pProjects->Commands().Exit(ask);
}

void MainWindow::OnExit()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_pProjects->Opening()) {
        event->ignore();
        return;
    }
    event->setAccepted(DoExit(m_bAskOnExit));
}

// --- The project commands' site.

QMessageBox::StandardButton MainWindow::Projects::Ask(WaitCursor& guard, QMessageBox::Icon icon,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton,
                                                      QMessageBox::StandardButton escapeButton,
                                                      const ButtonTexts& buttonTexts)
{
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.escapeButton = escapeButton;
    request.buttonTexts = buttonTexts;
    return zm_kit::ShowCenteredMessageBox(&m_Window, request, guard);
}

void MainWindow::Projects::Inform(const QString& text)
{
    QMessageBox::information(&m_Window, zm_ide::Settings::instance()->GetProgramTitle(), text,
                             QMessageBox::Ok);
}

void MainWindow::Projects::ReportOpenErrorLater(const QString& text)
{
    stopAnswering();
    MainWindow* window = &m_Window;
    QTimer::singleShot(100, window, [window, text] {
        QMessageBox::critical(window, QObject::tr("Error"), text, QMessageBox::Ok);
    });
}

QString MainWindow::Projects::ChooseFileToOpen(const QString& folder, const QString& filter)
{
    QFileDialog dialog(&m_Window, trMain("Open"), folder, filter);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString MainWindow::Projects::ChooseFileToSaveAs(const QString& folder, const QString& filter)
{
    QFileDialog dialog(&m_Window, trMain("Save as..."), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without the extension gets it, before the dialog asks about replacing a file:
    // a project file without it is listed by no Open dialog, and its export folder (named
    // after the file without its extension) would be the project file itself.
    dialog.setDefaultSuffix(zm_ide::Settings::instance()->GetProjectExtension().mid(1));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

bool MainWindow::Projects::ChooseNewProject(QString& templateFile, QString& projectFile)
{
    ZMNewProjectDialog dialog(&m_Window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    templateFile = dialog.TemplateFilePath();
    projectFile = dialog.ProjectFilePath();
    return true;
}

void MainWindow::Projects::WatchLoading(ZMCore* core)
{
    // Direct: the progress shows while the file loads, inside ZMOpen.
    QObject::connect(core, &ZMCore::signalOnLoading, &m_Window, &MainWindow::OnLoading,
                     Qt::DirectConnection);
    // The reads report about a hundred steps whatever the size: at each the window repaints (the
    // progress shows) and serves its timers, so it answers while a large project opens. The
    // user's input and a close wait until the open has ended (AttachProject or
    // ReportOpenErrorLater stops this).
    stopAnswering();
    m_Answering = QObject::connect(
        core, &ZMCore::signalOnLoading, &m_Window,
        [](Zm::int32_t total, Zm::uint32_t) {
            if (total >= 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        Qt::DirectConnection);
    // The first read of the file, before any element is built, reports every megabyte.
    m_AnsweringWhileReading = QObject::connect(
        core, &ZMCore::signalOnReading, &m_Window,
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
        Qt::DirectConnection);
}

void MainWindow::Projects::stopAnswering()
{
    QObject::disconnect(m_Answering);
    QObject::disconnect(m_AnsweringWhileReading);
    m_Answering = QMetaObject::Connection();
    m_AnsweringWhileReading = QMetaObject::Connection();
}

void MainWindow::Projects::AttachProject(ZMCore* core)
{
    stopAnswering();
    ZM_ASSERT(m_Window.m_pProjectsTreeSplitWidget && "MainWindow: no project tree");
    m_Window.m_pMainTabViewWidget->SetCore(core);
    m_Window.m_pProjectsTreeSplitWidget->SetCore(core);
    m_Window.m_pElementPropertiesWidget->SetCore(core);
    m_Window.m_pScreenGraphicElementsWidget->Init(true);
    m_Window.m_pFBDBlocksWidget->SetCore(core);
}

void MainWindow::Projects::ReleaseProject()
{
    ZM_ASSERT(m_Window.m_pProjectsTreeSplitWidget && "MainWindow: no project tree");
    m_Window.m_pMainTabViewWidget->ReleaseAll();
    m_Window.m_pElementPropertiesWidget->ReleaseAll();
    m_Window.m_pProjectsTreeSplitWidget->ReleaseAll();
    m_Window.m_pScreenGraphicElementsWidget->ReleaseAll();
    m_Window.m_pFBDBlocksWidget->ReleaseAll();
}

void MainWindow::Projects::DetachProject()
{
    m_Window.m_pMainTabViewWidget->SetCore(nullptr);
    m_Window.m_pElementPropertiesWidget->SetCore(nullptr);
    m_Window.m_pScreenGraphicElementsWidget->SetOwner(nullptr, nullptr);
    m_Window.m_pFBDBlocksWidget->SetCore(nullptr);
    m_Window.m_pProjectsTreeSplitWidget->SetCore(nullptr);
}

void MainWindow::Projects::SaveLayout()
{
    m_Window.SaveMainWindow();
}

void MainWindow::Projects::RestoreLayout()
{
    m_Window.LoadMainWindow();
}

void MainWindow::Projects::ShowTitle()
{
    m_Window.showWindowTitle();
}

void MainWindow::Projects::RefreshRecentListLater()
{
    ZMMainTabViewWidget* tabs = m_Window.m_pMainTabViewWidget;
    QTimer::singleShot(200, tabs, [tabs] { tabs->OnUpdateRecentFileList(); });
}

void MainWindow::Projects::StopUpdates()
{
    m_Window.killUpdateTimer();
}
