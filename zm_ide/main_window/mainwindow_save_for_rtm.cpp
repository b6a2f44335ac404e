// The main window's two commands that take a project to the runtime: "Save for EM" exports the
// open project into the runtime project file beside it
// (zm_ide/project_services/zm_runtime_target.h), through the export dialog; "Start EM" hands that
// file to a newly started runtime, and first offers the export when the project was changed after
// the file was written. A project open read-only (another development environment holds it) is
// not exported: its runtime file is the holder's.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/settings/zm_project_settings.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/project_services/zm_detached_start.h"
#include "zm_ide/project_services/zm_runtime_target.h"
#include "zm_ide/main_window/mainwindow_sites_p.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QCoreApplication>
#include <QStatusBar>

namespace {

zm_ide::Settings* settings()
{
    return zm_ide::Settings::instance();
}

QList<ZMCoreBaseElement*> plain(const ChildElements_sp_t& list)
{
    QList<ZMCoreBaseElement*> result;
    for (const auto& element : list)
        result.append(element.data());
    return result;
}

// Why the open project's runtime file is not written: a project opened read-only because another
// development environment holds it shares its runtime file with that one, and an export from the
// copy read here would replace the one the holder writes. Empty when it may be written.
QString readOnlyExportRefusal(const ZMProjectCommands& commands)
{
    if (commands.ReadOnlyReason().isEmpty())
        return QString();
    return QCoreApplication::translate(
               "MainWindow",
               "The project \"%1\" is open read-only: %2.\nIts runtime file is not written: it "
               "would replace the one exported where the project is open for editing. File > Save "
               "as keeps the project under another name, which has a runtime file of its own.")
        .arg(settings()->GetLastProjectFileName(), commands.ReadOnlyReason());
}

} // namespace

void MainWindow::SetRealUserIdForTests(int uid)
{
    ZMRuntimeTarget::SetRealUserIdForTests(uid);
}

void MainWindow::SetHandOverFileForTests(const QString& path)
{
    ZMRuntimeTarget::SetHandOverFileForTests(path);
}

void MainWindow::showError(WaitCursor& guard, const QString& text)
{
    m_pProjects->Ask(guard, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok,
                     QMessageBox::Ok, {});
}

void MainWindow::OnProjectSaveForRTM()
{
    takeTheEditInProgress();
    WaitCursor guard;
    if (settings()->GetLoadState() == zm_ide::Loaded && Core())
        saveForRTM(guard, true);
}

bool MainWindow::saveForRTM(WaitCursor& guard, bool ask)
{
    if (const QString refusal = readOnlyExportRefusal(m_pProjects->Commands());
        !refusal.isEmpty()) {
        showError(guard, refusal);
        return false;
    }
    ZMCore* core = Core();
    if (ask && core->IsModified()) {
        const QMessageBox::StandardButton answer = m_pProjects->Ask(
            guard, QMessageBox::Question,
            QCoreApplication::translate("MainWindow",
                                        "Project data has been changed. Any changes must be saved "
                                        "to complete this operation. Save changes?"),
            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel, {});
        guard.Else();
        if (answer == QMessageBox::Cancel)
            return false;
    }
    core->GetProjectSettings()->m_sDateOfExportToRTM = ZMProjectSettings::CurrentDateText();
    if (!m_pProjects->Commands().Save(guard, false))
        return false;
    return DoProjectSaveForRTM(guard);
}

Zm::bool_t MainWindow::DoProjectSaveForRTM(WaitCursor& guard)
{
    if (const QString refusal = readOnlyExportRefusal(m_pProjects->Commands());
        !refusal.isEmpty()) {
        showError(guard, refusal);
        return false;
    }
    ZMCore* core = Core();
    ZMRuntimeTarget target;
    if (!target.Find(core, settings()->GetLastProjectFileName(), true)) {
        showError(guard, target.Error());
        return false;
    }
    const ZMRuntimeLocation& location = target.Location();
    const ZMExportToRTMRequest request{location.projectFolder,
                                       ZMRuntimeTarget::FolderForm(location.exportFolder),
                                       ZMRuntimeTarget::FolderForm(location.workstationFolder),
                                       location.file,
                                       *core->GetProjectSettings(),
                                       target.Workstation(),
                                       plain(core->GetVariablesElementsList()),
                                       plain(core->GetProgramElementsList()),
                                       plain(core->GetDriverElementsList()),
                                       plain(core->GetDictionaryElementsList()),
                                       plain(core->GetUserElementsList()),
                                       plain(core->GetSysVariablesElementsList())};
    guard.Restore();
    ZMExportToRTMDialog dialog(request, this);
    dialog.exec();
    // A line double-clicked once the export ended: its element's editor and properties.
    if (ZMCoreBaseElement* place = dialog.ChosenPlaceId() >= 0 && ZMCoreIDContainer::isInstance()
                                       ? ZMCoreIDContainer::instance()->Find(dialog.ChosenPlaceId())
                                       : nullptr) {
        m_pMainTabViewWidget->OnWantEditElement(place, nullptr);
        place->ShowProperties({});
        // The line says what to do there next (build a program with Ctrl+F5, type a field):
        // the keys go to the page it opened, not back to where F5 was pressed.
        if (ZMEditorHolderWidget* holder = m_pMainTabViewWidget->HolderOf(place))
            if (QWidget* editor = holder->GetEditor())
                editor->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void MainWindow::OnStartRTM()
{
    takeTheEditInProgress();
    WaitCursor guard;
    if (settings()->GetLoadState() == zm_ide::Loaded)
        DoStartRTM(guard);
}

Zm::bool_t MainWindow::DoStartRTM(WaitCursor& guard)
{
    ZMRuntimeTarget target;
    const QString project = settings()->GetLastProjectFileName();
    if (!target.Find(Core(), project, false)) {
        showError(guard, target.Error());
        return false;
    }
    // Before the first export there is no file to be older than the project: say it is missing.
    if (const QString missing = target.Missing(); !missing.isEmpty()) {
        showError(guard, missing);
        return false;
    }
    // A change made after the last export is not in the runtime file: starting it as it is would
    // run the project as it was then.
    const auto behind = [&] { return Core()->IsModified() || target.IsBehind(project); };
    if (behind()) {
        const QMessageBox::StandardButton answer = m_pProjects->Ask(
            guard, QMessageBox::Question,
            tr("The runtime file \"%1\" is older than the project: the changes made since the "
               "last Save for EM (F5) are not in it.\nSave for EM first, then start the new "
               "file?")
                .arg(target.Location().file),
            QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel, QMessageBox::Save,
            QMessageBox::Cancel,
            {{QMessageBox::Save, tr("Save for EM, then start")},
             {QMessageBox::Ignore, tr("Start the old file")}});
        guard.Else();
        if (answer == QMessageBox::Cancel)
            return false;
        // The export's own dialog tells why it wrote no new file.
        if (answer == QMessageBox::Save && (!saveForRTM(guard, false) || behind())) {
            statusBar()->showMessage(tr("The runtime was not started: no new runtime file was "
                                        "written."));
            return false;
        }
    }
    if (!target.Start(settings()->GetProgramDirPath(), &zm_ide::StartDetached)) {
        showError(guard, target.Error());
        return false;
    }
    return true;
}
