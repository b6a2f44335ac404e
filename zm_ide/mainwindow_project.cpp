// The main window's commands on the project as a whole: new from a template, open (file dialog,
// start tab, recent menu), save, save as, close and exit. Each command runs under one busy-cursor
// guard that the operations take away around their dialogs.

#include "zm_ide/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/dialogs/zm_new_project_dialog.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <exception>

namespace {

// The free functions here have no tr() of the class, so the context is named by hand; it must stay
// "MainWindow" for these texts to share the translations of the class.
QString trMain(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString fileNotExists(const QString& name)
{
    return trMain("File opening error: \"%1\". File not exists.").arg(name);
}

zm_ide::Settings* settings()
{
    return zm_ide::Settings::instance();
}

// Both Save and Save as write through here, so the backup option is read afresh at each save and
// applies to both. On false the reason is in the core's GetLastSError().
bool saveCore(ZMCore* core, const QString& name)
{
    return core->ZMSave(ZMCore::kIDEVersion, name,
                        settings()->m_ProgramSettings.GetSaveCurrentProjectAsBackup());
}

// A failed step of File > New: what failed, the system's reason and what to do.
QString newProjectError(const QString& what, const QString& why, const QString& target)
{
    // arg() binds to the last text only, so a "%1" inside a file name or system message in the
    // first two parts stays as it is. For a target /p/a.x the folder named is /p.
    return what + QLatin1Char('\n') + why + QLatin1Char('\n') +
           trMain("Choose another folder in File > New, or make \"%1\" writable.")
               .arg(QFileInfo(target).absolutePath());
}

QString saveError(const QString& name, const QString& error)
{
    // Both values go in with one arg() call: a file name that itself contains "%2" is not filled
    // with the error text, as it would be with two chained calls.
    return QObject::tr("Error save the file \"%1\".\n%2").arg(name, error);
}

} // namespace

void MainWindow::showOpenErrorLater(const QString& text)
{
    // The text is captured by copy because the caller's string is gone when the timer fires. With
    // this window as the timer's context, the box is dropped if the window is destroyed first.
    QTimer::singleShot(100, this, [this, text] {
        QMessageBox::critical(this, QObject::tr("Error"), text, QMessageBox::Ok);
    });
}

void MainWindow::OnExit()
{
    // Goes through closeEvent, so leaving by the menu and by the window frame ask the same
    // questions in DoExit.
    close();
}

void MainWindow::OnProjectNew()
{
    DoProjectNew();
}

void MainWindow::OnProjectOpen()
{
    DoProjectOpen();
}

void MainWindow::OnRecentProjectOpen(const QString& name)
{
    DoRecentProjectOpen(name);
}

void MainWindow::OnProjectSave()
{
    WaitCursor guard;
    DoProjectSave(guard, false);
}

void MainWindow::OnProjectSaveAs()
{
    WaitCursor guard;
    DoProjectSaveAs(guard);
}

void MainWindow::OnProjectClose()
{
    WaitCursor guard;
    DoProjectClose(guard, true);
}

void MainWindow::OnPressRecentItem()
{
    // sender() is set only while a signal is being delivered; called directly, this slot does
    // nothing. The action's text is taken as the file name, so it must be the complete path.
    if (auto* action = qobject_cast<QAction*>(sender()))
        OnPressRecentItem(action->text());
}

void MainWindow::OnPressRecentItem(const QString& name)
{
    WaitCursor guard;
    // Checked before DoProjectOpen, which closes the current project before it looks for the new
    // file: a recent file that has vanished thus leaves the open project alone.
    if (QFileInfo::exists(name)) {
        guard.Restore();
        DoProjectOpen(name, guard, false);
        return;
    }
    showBox(guard, QMessageBox::Critical, fileNotExists(name), QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

Zm::bool_t MainWindow::DoProjectSave(WaitCursor& guard, Zm::bool_t ask)
{
    // Nothing to save counts as success, so false is left for two cases: the user cancelled or the
    // write failed. Callers stop on false, which keeps unsaved data in memory.
    if (settings()->GetLoadState() != zm_ide::Loaded || !m_pZMCore || !m_pZMCore->IsModified())
        return true;
    if (ask) {
        const int answer = showBox(guard, QMessageBox::Question,
                                   trMain("Project data has been changed. Save changes?"),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                   QMessageBox::Yes, QMessageBox::Cancel);
        guard.Else();
        if (answer == QMessageBox::Cancel)
            return false;
        // Declining returns true without writing: the caller may go on, and the core stays
        // modified.
        if (answer == QMessageBox::No)
            return true;
    }
    // DoProjectOpen sets the last and the current name together, so while a project is loaded the
    // last name is the file it came from.
    const QString name = settings()->GetLastProjectFileName();
    if (saveCore(m_pZMCore, name))
        return true;
    showBox(guard, QMessageBox::Critical, saveError(name, m_pZMCore->GetLastSError()),
            QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
    return false;
}

Zm::bool_t MainWindow::DoProjectClose(WaitCursor& guard, Zm::bool_t ask)
{
    ZM_ASSERT(m_pProjectsTreeSplitWidget && "MainWindow::DoProjectClose: no project tree");
    if (!m_pZMCore)
        return true;
    if (ask) {
        guard.Restore();
        // The only point where closing can be refused. With ask false there is no question and no
        // save, so the caller must have saved already.
        if (!DoProjectSave(guard, true))
            return false;
        guard.Else();
    }
    // The ID container and all panels let go of the project before the core is deleted further
    // down, so that none of them is left with pointers to freed elements.
    ZMCoreIDContainer::releaseInstance();
    m_pMainTabViewWidget->ReleaseAll();
    m_pElementPropertiesWidget->ReleaseAll();
    m_pProjectsTreeSplitWidget->ReleaseAll();
    m_pScreenGraphicElementsWidget->ReleaseAll();
    m_pFBDBlocksWidget->ReleaseAll();
    // A failed ZMClose is reported but does not stop the closing, since the panels are already
    // emptied. The error text must be read before the core is deleted.
    if (!m_pZMCore->ZMClose())
        showBox(guard, QMessageBox::Critical, m_pZMCore->GetLastSError(), QMessageBox::Ok,
                QMessageBox::Ok, QMessageBox::Ok);
    m_pZMCore->Clear();
    delete m_pZMCore;
    m_pZMCore = nullptr;
    ZMCoreChangeContainer::instance()->m_pZMCore = nullptr;
    ZMCoreConfigContainer::releaseInstance();

    m_pMainTabViewWidget->SetCore(nullptr);
    m_pElementPropertiesWidget->SetCore(nullptr);
    m_pScreenGraphicElementsWidget->SetOwner(nullptr, nullptr);
    m_pFBDBlocksWidget->SetCore(nullptr);
    m_pProjectsTreeSplitWidget->SetCore(nullptr);
    // Layouts are kept per load state, so this stores the project layout while the state is still
    // Loaded. Only after SetLoadState does LoadMainWindow bring back the layout for no project;
    // swapping these steps would mix the two.
    SaveMainWindow();
    settings()->SaveRecentFiles();
    settings()->SetLoadState(zm_ide::NotLoaded);
    // Only the current name is emptied. The last name stays and still gives the file dialogs their
    // starting folder.
    settings()->SetCurrentProjectFileName(QString());
    ZMCoreConfigContainer::instance()->InitConfig(nullptr);
    LoadMainWindow();
    ShowWindowTitle();
    return true;
}

Zm::bool_t MainWindow::DoProjectOpen(QString name, WaitCursor& guard, Zm::bool_t isNew)
{
    ZM_ASSERT(m_pProjectsTreeSplitWidget && "MainWindow::DoProjectOpen: no project tree");
    try {
        // The names are compared as text, which is why callers turn backslashes into slashes or
        // make the path absolute first. After a close the current name is empty, so the same file
        // can be opened again.
        if (!isNew && name == settings()->GetCurrentProjectFileName()) {
            guard.Restore();
            QMessageBox::information(this, settings()->GetProgramTitle(),
                                     QObject::tr("Project \"%1\" is already open.").arg(name),
                                     QMessageBox::Ok);
            return false;
        }
        if (!DoProjectClose(guard, true))
            return false;
        // The state is not Loaded here, so this keeps the no-project layout before LoadMainWindow
        // switches to the project's one below.
        SaveMainWindow();
        if (!QFileInfo::exists(name)) {
            guard.Restore();
            showOpenErrorLater(fileNotExists(name));
            return false;
        }
        m_pZMCore = new ZMCore;
        // Direct: the progress shows while the file loads, inside ZMOpen.
        connect(m_pZMCore, &ZMCore::signalOnLoading, this, &MainWindow::OnLoading,
                Qt::DirectConnection);
        if (!m_pZMCore->ZMOpen(name, isNew, nullptr)) {
            // The message is copied out first because the core that holds it is deleted next. The
            // panels have not seen this core yet, so a failed load has nothing to undo in them.
            const QString error = m_pZMCore->GetLastSError();
            m_pZMCore->Clear();
            delete m_pZMCore;
            m_pZMCore = nullptr;
            guard.Restore();
            showOpenErrorLater(error);
            return false;
        }
        m_pMainTabViewWidget->SetCore(m_pZMCore);
        m_pProjectsTreeSplitWidget->SetCore(m_pZMCore);
        m_pElementPropertiesWidget->SetCore(m_pZMCore);
        m_pScreenGraphicElementsWidget->Init(true);
        m_pFBDBlocksWidget->SetCore(m_pZMCore);
        ZMCoreChangeContainer::instance()->m_pZMCore = m_pZMCore;
        ZMCoreConfigContainer::instance()->m_pZMCore = m_pZMCore;

        // Names and load state are set before the layout and the title are refreshed, as
        // LoadMainWindow picks the layout by the load state.
        settings()->SetLastProjectFileName(name);
        settings()->SetCurrentProjectFileName(name);
        settings()->AddRecentFile(name);
        settings()->SaveRecentFiles();
        settings()->SetLoadState(zm_ide::Loaded);
        ZMCoreConfigContainer::instance()->InitConfig(nullptr);
        QTimer::singleShot(200, this, &MainWindow::OnUpdateStartTabRecentList);
        LoadMainWindow();
        ShowWindowTitle();
        OnProjectProperties();
        return true;
    } catch (const std::exception& error) {
        qDebug() << "ERROR! " << error.what();
    } catch (...) {
        qDebug() << "Unknown error detected!";
    }
    return false;
}

Zm::bool_t MainWindow::DoProjectOpen()
{
    WaitCursor guard;
    const QString filter = settings()->GetProgramFilterFiles();
    const QString last = settings()->GetLastProjectFileName();
    QString folder;
    if (!last.isEmpty())
        folder = QFileInfo(last).absolutePath();
    // The last project's folder may have been deleted or unmounted since; the dialog then starts
    // in the documents folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, trMain("Open"), folder, filter);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    guard.Restore();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    guard.Else();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    QString file = files.first();
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return DoProjectOpen(file, guard, false);
}

Zm::bool_t MainWindow::DoRecentProjectOpen(const QString& name)
{
    WaitCursor guard;
    QString copy = name;
    copy.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return DoProjectOpen(copy, guard, false);
}

Zm::bool_t MainWindow::DoCommandLineOpen(const QStringList& arguments)
{
    // Starts at 1 to pass over the program's name. From /work, the arguments "ide", "-x", "demo.x"
    // skip the option and open /work/demo.x. Only the first file name is tried, whether it opens
    // or not.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].isEmpty() || arguments[i].startsWith(QLatin1Char('-')))
            continue;
        WaitCursor guard;
        return DoProjectOpen(QFileInfo(arguments[i]).absoluteFilePath(), guard, false);
    }
    return false;
}

Zm::bool_t MainWindow::DoProjectNew()
{
    WaitCursor guard;
    guard.Restore();
    ZMNewProjectDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    guard.Else();
    // The dialog only asked whether an existing file may be replaced: it is replaced once the
    // template has been copied.
    return DoProjectNew(dialog.TemplateFilePath(), dialog.ProjectFilePath(), guard);
}

Zm::bool_t MainWindow::DoProjectNew(const QString& source, const QString& target, WaitCursor& guard)
{
    if (!QFileInfo::exists(source))
        return false;
    // Common end of the failed steps: removes the partial copy, shows the reason and gives false.
    // The reason is passed in as text, so it is fetched before the clean-up runs.
    const auto refuse = [&](const QString& what, const QString& why) {
        QFile::remove(target + QStringLiteral(".partial"));
        showBox(guard, QMessageBox::Critical, newProjectError(what, why, target), QMessageBox::Ok,
                QMessageBox::Ok, QMessageBox::Ok);
        return false;
    };
    const QString copyFailed = trMain("Error on copy \"%1\" to \"%2\"!").arg(source, target);
    // The copy is made beside the target first, so a failed copy leaves an existing target as
    // it was.
    const QString partial = target + QStringLiteral(".partial");
    // QFile::copy does not overwrite, so a partial file left by an earlier run would make the copy
    // below fail.
    QFile::remove(partial);
    QFile copy(source);
    // Opened first: the copy itself names only the side that failed, without the reason.
    if (!copy.open(QIODevice::ReadOnly))
        return refuse(copyFailed, copy.errorString());
    copy.close();
    if (!copy.copy(partial))
        return refuse(copyFailed, copy.errorString());
    QFile old(target);
    // QFile::rename does not replace an existing file either, so the old target has to go before
    // the partial copy can take its name.
    if (old.exists() && !old.remove())
        return refuse(
            trMain("An error occurred while deleting a file \"%1\". Something went wrong!")
                .arg(target),
            old.errorString());
    QFile made(partial);
    if (!made.rename(target))
        return refuse(copyFailed, made.errorString());
    return DoProjectOpen(target, guard, true);
}

Zm::bool_t MainWindow::DoProjectSaveAs(WaitCursor& guard)
{
    if (settings()->GetLoadState() != zm_ide::Loaded || !m_pZMCore)
        return false;
    // Asked about the old file first. Yes writes the changes there too; No leaves it untouched,
    // and the changes, still in memory, go only into the new file. Cancel ends the command.
    if (!DoProjectSave(guard, true))
        return false;
    const QString last = settings()->GetLastProjectFileName();
    const QString folder = last.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(last).absolutePath();
    guard.Restore();
    const QString name = QFileDialog::getSaveFileName(this, trMain("Save as..."), folder,
                                                      settings()->GetProgramFilterFiles());
    if (name.isEmpty())
        return false;
    guard.Else();
    return DoProjectSaveAs(name, guard);
}

Zm::bool_t MainWindow::DoProjectSaveAs(const QString& name, WaitCursor& guard)
{
    if (settings()->GetLoadState() != zm_ide::Loaded || !m_pZMCore)
        return false;
    // Writing to the project's own file is the job of Save, so choosing the same name does nothing
    // and returns false.
    if (name == settings()->GetLastProjectFileName())
        return false;
    // An existing file of the new name is not removed first: the project is written beside it
    // and replaces it only once complete, so a failed save keeps that file, and every failure
    // (a file that cannot be replaced among them) is reported.
    if (!saveCore(m_pZMCore, name)) {
        showBox(guard, QMessageBox::Critical, saveError(name, m_pZMCore->GetLastSError()),
                QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // No question here, since the data has just been written under the new name. Closing and
    // opening again is what moves the panels, the title, the recent list and the stored names over
    // to the new file.
    if (!DoProjectClose(guard, false))
        return false;
    DoProjectOpen(name, guard, true);
    return true;
}

Zm::bool_t MainWindow::DoExit(Zm::bool_t ask)
{
    WaitCursor guard;
    if (ask) {
        if (showBox(guard, QMessageBox::Question, trMain("Close the program?"),
                    QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes,
                    QMessageBox::Cancel) == QMessageBox::Cancel)
            return false;
        guard.Else();
    }
    // Asks about unsaved changes whatever the value of ask, which only governs the "Close the
    // program?" question.
    const bool closed = DoProjectClose(guard, true);
    if (closed) {
        // Done only once the close is certain: after a cancel the window lives on and still needs
        // its update timer.
        KillUpdateTimer();
        // When a project was open, DoProjectClose has stored its layout and switched to the
        // no-project one; when none was open, it returned early and stored nothing. In both cases
        // this call saves the layout now on screen.
        SaveMainWindow();
    }
    return closed;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // An event that is not accepted keeps the window open, so Cancel in either question, or a
    // failed save, stops the exit.
    event->setAccepted(DoExit(m_bAskOnExit));
}
