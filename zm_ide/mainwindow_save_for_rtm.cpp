// The main window's two commands that take a project to the runtime: "Save for EM" exports the
// open project into the runtime project file beside it (D/B/W/B.rtm for the project file D/B.ext
// and the workstation W), through the export dialog; "Start EM" hands that file to a newly
// started runtime, through the hand-over file and the runtime's command line.

#include "zm_ide/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/settings/zm_project_settings.h"
#include "zm_common/zm_hand_over_file.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <cerrno>

#include <unistd.h>

namespace {

int s_iUserIdForTests = -1;
QString s_sHandOverFileForTests;

zm_ide::Settings* settings()
{
    return zm_ide::Settings::instance();
}

bool isSuperuser()
{
    return (s_iUserIdForTests >= 0 ? s_iUserIdForTests : int(::getuid())) == 0;
}

QString handOverFile()
{
    return s_sHandOverFileForTests.isEmpty() ? QString::fromLatin1(zm_hand_over::kFilePath)
                                             : s_sHandOverFileForTests;
}

// A folder text ending in "/", with "/" for every backslash.
QString folderForm(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The workstation's name becomes a folder: it must stay one folder below the export folder.
bool isFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

struct RuntimeLocation
{
    QString projectFolder;     // D
    QString exportFolder;      // D + B, no trailing "/"
    QString workstationFolder; // D + B + "/" + W, no trailing "/"
    QString file;              // D + B + "/" + W + "/" + B + ".rtm"
};

RuntimeLocation runtimeLocation(const QString& workstation)
{
    const QFileInfo project(settings()->GetLastProjectFileName());
    const QString base = project.completeBaseName();
    RuntimeLocation location;
    location.projectFolder = folderForm(project.path());
    location.exportFolder = location.projectFolder + base;
    location.workstationFolder = folderForm(location.exportFolder) + workstation;
    location.file = folderForm(location.workstationFolder) + base + QStringLiteral(".rtm");
    return location;
}

bool makeFolder(const QString& folder)
{
    return QDir(folder).exists() || QDir().mkdir(folder);
}

QList<ZMCoreBaseElement*> plain(const ChildElements_sp_t& list)
{
    QList<ZMCoreBaseElement*> result;
    for (const auto& element : list)
        result.append(element.data());
    return result;
}

} // namespace

void MainWindow::SetRealUserIdForTests(int uid)
{
    s_iUserIdForTests = uid;
}

void MainWindow::SetHandOverFileForTests(const QString& path)
{
    s_sHandOverFileForTests = path;
}

void MainWindow::showError(WaitCursor& guard, const QString& text)
{
    showBox(guard, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

void MainWindow::OnProjectSaveForRTM()
{
    WaitCursor guard;
    if (settings()->GetLoadState() != zm_ide::Loaded || !m_pZMCore)
        return;
    if (m_pZMCore->IsModified()) {
        const int answer =
            showBox(guard, QMessageBox::Question,
                    QCoreApplication::translate(
                        "MainWindow", "Project data has been changed. Any changes must be saved "
                                      "to complete this operation. Save changes?"),
                    QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel);
        guard.Else();
        if (answer == QMessageBox::Cancel)
            return;
    }
    m_pZMCore->GetProjectSettings()->m_sDateOfExportToRTM =
        QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss dd-MM-yyyy"));
    if (!DoProjectSave(guard, false))
        return;
    DoProjectSaveForRTM(guard);
}

// The workstation and the runtime project file's place; false after telling the user why not.
bool MainWindow::runtimeTarget(WaitCursor& guard, ZMCoreBaseElement*& workstation, QString& file,
                               bool createFolders)
{
    if (isSuperuser()) {
        showError(guard, QObject::tr("You are working as a superuser! Skip."));
        return false;
    }
    if (!m_pZMCore || !m_pZMCore->IsArmElement()) {
        showError(guard, QCoreApplication::translate(
                             "MainWindow", "The ARM node not found. Export is not possible."));
        return false;
    }
    const ChildElements_sp_t arms = m_pZMCore->GetArmsElementList();
    workstation = arms.first().data();
    const QString name = workstation->GetName();
    if (!isFolderName(name)) {
        showError(guard,
                  QObject::tr("The ARM name \"%1\" cannot be used as a folder name.").arg(name));
        return false;
    }
    const RuntimeLocation location = runtimeLocation(name);
    if (createFolders && !makeFolder(location.exportFolder)) {
        showError(guard, QObject::tr("Cannot create direcory \"%1\"").arg(location.exportFolder));
        return false;
    }
    if (createFolders && !makeFolder(location.workstationFolder)) {
        showError(guard,
                  QObject::tr("Error creating directory \"%1\"!").arg(location.workstationFolder));
        return false;
    }
    file = location.file;
    return true;
}

Zm::bool_t MainWindow::DoProjectSaveForRTM(WaitCursor& guard)
{
    ZMCoreBaseElement* workstation = nullptr;
    QString file;
    if (!runtimeTarget(guard, workstation, file, true))
        return false;
    const RuntimeLocation location = runtimeLocation(workstation->GetName());
    const ZMExportToRTMRequest request{location.projectFolder,
                                       folderForm(location.exportFolder),
                                       folderForm(location.workstationFolder),
                                       file,
                                       *m_pZMCore->GetProjectSettings(),
                                       workstation,
                                       plain(m_pZMCore->GetVariablesElementsList()),
                                       plain(m_pZMCore->GetProgramElementsList()),
                                       plain(m_pZMCore->GetDriverElementsList()),
                                       plain(m_pZMCore->GetDictionaryElementsList()),
                                       plain(m_pZMCore->GetUserElementsList()),
                                       plain(m_pZMCore->GetSysVariablesElementsList())};
    guard.Restore();
    ZMExportToRTMDialog dialog(request, this);
    dialog.exec();
    // A line double-clicked once the export ended: its element's editor and properties.
    if (ZMCoreBaseElement* place = dialog.ChosenPlaceId() >= 0 && ZMCoreIDContainer::isInstance()
                                       ? ZMCoreIDContainer::instance()->Find(dialog.ChosenPlaceId())
                                       : nullptr) {
        m_pMainTabViewWidget->OnWantEditElement(place, nullptr);
        place->ShowProperties({});
    }
    return true;
}

void MainWindow::OnStartRTM()
{
    WaitCursor guard;
    if (settings()->GetLoadState() == zm_ide::Loaded)
        DoStartRTM(guard);
}

Zm::bool_t MainWindow::DoStartRTM(WaitCursor& guard)
{
    ZMCoreBaseElement* workstation = nullptr;
    QString file;
    if (!runtimeTarget(guard, workstation, file, false))
        return false;
    if (!QFileInfo::exists(file)) {
        showError(guard, QObject::tr("File \"%1\" not found!").arg(file));
        return false;
    }
    const QString program = folderForm(settings()->GetProgramDirPath()) + QStringLiteral("zm_rtm");
    if (!QFileInfo::exists(program)) {
        showError(guard, QObject::tr("Program \"%1\" not found!").arg(program));
        return false;
    }
    const QString handOver = handOverFile();
    // A file left over from an earlier start goes first (a planted link is removed itself,
    // never followed); the new one is then created exclusively, readable by this user alone.
    if (::unlink(QFile::encodeName(handOver).constData()) != 0 && errno != ENOENT) {
        // Another user's file in the shared folder cannot be removed here: say whose it is.
        const QString foreign = zm_hand_over::Obstruction(handOver);
        showError(guard, foreign.isEmpty()
                             ? QObject::tr("Error deleting file \"%1\"!").arg(handOver)
                             : foreign);
        return false;
    }
    QString reason;
    if (!zm_hand_over::Write(handOver, file, &reason)) {
        showError(guard,
                  QObject::tr("Error opening file %1!").arg(handOver) + QLatin1Char(' ') + reason);
        return false;
    }
    const QStringList arguments{QLatin1Char('"') + file + QLatin1Char('"')};
    if (!QProcess::startDetached(program, arguments)) {
        showError(guard, QObject::tr("Program \"%1\" could not be started!").arg(program));
        return false;
    }
    return true;
}
