/*
 * Opens, saves, closes and creates projects, holding at most one loaded project together with its
 * lock, its file stamp and the reason it is read-only, if it is. Opening closes the current
 * project, takes the lock, loads the file and only then hands the core to the window, the shared
 * containers and the settings; closing takes these back once Save has agreed. New and SaveAs write
 * the target file first and then go through the same Open. Questions, file choosers and layout go
 * through the site, and a false result mostly means that the user cancelled or a step failed.
 */
#include "zm_ide/project_services/zm_project_commands.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/project_services/zm_project_lock.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/files/zm_chooser_folder.h"
#include "zm_common/files/zm_save_file.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <exception>

namespace {

// Looks the text up in the context "MainWindow", so a translation has to be filed under that
// context; without one Qt returns the source text.
QString trMain(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString fileNotExists(const QString& name)
{
    // A link that leads nowhere or a folder barred on the way is named after the text, with its
    // mend.
    const QString text = trMain("File opening error: \"%1\". File not exists.").arg(name);
    const std::string why = zm_guarded_file::WhyNotReached(QFile::encodeName(name).toStdString());
    if (why.empty())
        return text;
    return text + QLatin1Char(' ') + QFile::decodeName(why.c_str()) + QLatin1Char('.');
}

zm_ide::Settings* settings()
{
    return zm_ide::Settings::instance();
}

bool saveCore(ZMCore* core, const QString& name)
{
    return core->ZMSave(ZMCore::kIDEVersion, name,
                        settings()->m_ProgramSettings.GetSaveCurrentProjectAsBackup());
}

// A failed step of File > New: what failed, the system's reason and what to do.
QString newProjectError(const QString& what, const QString& why, const QString& target)
{
    return what + QLatin1Char('\n') + why + QLatin1Char('\n') +
           trMain("Choose another folder in File > New, or make \"%1\" writable.")
               .arg(QFileInfo(target).absolutePath());
}

QString missingTemplateError(const QString& source)
{
    return trMain("The template \"%1\" does not exist.").arg(source) + QLatin1Char('\n') +
           trMain("Choose another template in File > New, or put the file back into \"%1\".")
               .arg(QFileInfo(source).absolutePath());
}

QString saveError(const QString& name, const QString& error)
{
    const QString hint = zm_save_file::RoomHint(error, name);
    return QObject::tr("Error save the file \"%1\".\n%2").arg(name, error) +
           (hint.isEmpty() ? QString() : QLatin1Char('\n') + hint);
}

// Turns "D\a.x" into "D/a.x". Open compares names as plain text, so the same file spelled with
// backslashes would not be recognised as the open project.
QString withSlashes(QString name)
{
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Copies a template to target, leaving a target that stood as it was on any failure. A project
// holds the users' password verifiers, so only its owner may read it, whatever the template's
// mode. False with the reason when it cannot.
bool copyTemplate(const QString& source, const QString& target, QString* why)
{
    return zm_save_file::Copy(source, target, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                              why);
}

} // namespace

ZMProjectCommands::ZMProjectCommands(IZMProjectCommandsSite& site) : m_Site(site) {}

ZMProjectCommands::~ZMProjectCommands()
{
    Discard();
}

void ZMProjectCommands::report(WaitCursor& guard, const QString& text)
{
    m_Site.Ask(guard, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok,
               QMessageBox::Ok, {});
}

// Needs a core: m_pCore is used without a test. Close returns early without one, and Open calls
// this only after creating it. The pointer is cleared because the other methods take null to mean
// that no project is open.
void ZMProjectCommands::deleteCore()
{
    m_pCore->Clear();
    delete m_pCore;
    m_pCore = nullptr;
}

// The lock and the read-only reason belong to the same project and go together. A reason left
// behind would make Save treat the next project as read-only.
void ZMProjectCommands::releaseLock()
{
    m_pLock.reset();
    m_sReadOnlyReason.clear();
}

// The teardown for the destructor: unlike Close it saves nothing, asks nothing and makes no call
// to the site. Without a core it does nothing, so it may follow a Close. The lock is given up only
// after the core is gone.
void ZMProjectCommands::Discard()
{
    if (!m_pCore)
        return;
    delete m_pCore;
    m_pCore = nullptr;
    releaseLock();
    ZMCoreChangeContainer::instance()->m_pZMCore = nullptr;
    ZMCoreIDContainer::releaseInstance();
    ZMCoreConfigContainer::releaseInstance();
}

// Returns the first entries up to the configured maximum: 12 stored with a maximum of 10 give 10,
// and a maximum of 0 gives none. The test for count > 0 also covers a negative maximum, because
// mid() with a length of -1 would return the whole list.
QStringList ZMProjectCommands::RecentEntries()
{
    const QStringList& recent = settings()->GetRecentFilesList();
    const int count = qMin(recent.size(), int(settings()->GetMaxRecentFiles()));
    return count > 0 ? recent.mid(0, count) : QStringList();
}

// The file is looked for here, before Open, because Open closes the current project before it
// makes the same test. A vanished entry thus costs the user only a message, not the project at
// hand.
void ZMProjectCommands::OpenRecentEntry(const QString& name)
{
    WaitCursor guard;
    if (QFileInfo::exists(name)) {
        guard.Restore();
        Open(name, guard, false);
        return;
    }
    report(guard, fileNotExists(name));
}

void ZMProjectCommands::ClearRecent()
{
    WaitCursor guard;
    if (m_Site.Ask(guard, QMessageBox::Question, trMain("Clear all?"),
                   QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel,
                   {}) == QMessageBox::Cancel)
        return;
    guard.Else();
    settings()->ClearRecentFiles();
    settings()->SaveRecentFiles();
    m_Site.RefreshRecentListLater();
}

// Answers for Save when the project is read-only; nothing is written on either path. With ask,
// true means that the user gives up the changes and the caller may go on, for example to close.
// Without ask there is no such choice, so the refusal is reported and the result is false.
bool ZMProjectCommands::saveReadOnly(WaitCursor& guard, bool ask)
{
    const QString name = settings()->GetLastProjectFileName();
    if (!ask) {
        report(guard, trMain("The project \"%1\" is open read-only: %2.\nIt is not saved under "
                             "its name; File > Save as keeps the changes under another name.")
                          .arg(name, m_sReadOnlyReason));
        return false;
    }
    const QMessageBox::StandardButton answer = m_Site.Ask(
        guard, QMessageBox::Question,
        trMain("The project \"%1\" is open read-only: %2.\nIts changes cannot be saved under "
               "its name. Go on without them?")
            .arg(name, m_sReadOnlyReason),
        QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel, {});
    guard.Else();
    return answer == QMessageBox::Discard;
}

// True means that the caller may go on, not that the file was written: it is also the result when
// there was nothing to save or the user answered "No". False means a cancelled question, a
// read-only project whose changes are not given up, or a failed write. Close relies on this to
// decide whether the project may be dropped.
Zm::bool_t ZMProjectCommands::Save(WaitCursor& guard, Zm::bool_t ask)
{
    // Tested before the read-only case, so an unchanged read-only project closes without a
    // question.
    if (settings()->GetLoadState() != zm_ide::Loaded || !m_pCore || !m_pCore->IsModified())
        return true;
    if (!m_sReadOnlyReason.isEmpty())
        return saveReadOnly(guard, ask);
    if (ask) {
        const QMessageBox::StandardButton answer = m_Site.Ask(
            guard, QMessageBox::Question, trMain("Project data has been changed. Save changes?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
            QMessageBox::Cancel, {});
        guard.Else();
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::No)
            return true;
    }
    const QString name = settings()->GetLastProjectFileName();
    // The stamp dates from the opening or the last save here. A mismatch means that someone else
    // wrote the file, and saving would replace their work, so only an explicit "Overwrite" goes
    // on.
    if (m_Stamp.ChangedOnDisk(name)) {
        const QMessageBox::StandardButton answer = m_Site.Ask(
            guard, QMessageBox::Warning,
            trMain("The project file \"%1\" was changed on disk since it was opened or last "
                   "saved here (another program or development environment wrote it).\n"
                   "Overwrite it with the project as it is here?")
                .arg(name),
            QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel,
            {{QMessageBox::Save, trMain("Overwrite")}});
        guard.Else();
        if (answer != QMessageBox::Save)
            return false;
    }
    if (saveCore(m_pCore, name)) {
        // Our own write has changed the file too. Without a new stamp the next save would take it
        // for a foreign change and ask about overwriting.
        m_Stamp = ZMProjectFileStamp::Take(name);
        return true;
    }
    report(guard, saveError(name, m_pCore->GetLastSError()));
    return false;
}

// Closes the project and puts the window back into its state without one; true also when none was
// open. With ask false the changes are not offered for saving, which suits SaveAs, as it has just
// written them elsewhere.
Zm::bool_t ZMProjectCommands::Close(WaitCursor& guard, Zm::bool_t ask)
{
    if (!m_pCore)
        return true;
    // The question comes before any teardown, so a cancelled or failed save leaves the project
    // open and untouched.
    if (ask) {
        guard.Restore();
        if (!Save(guard, true))
            return false;
        guard.Else();
    }
    ZMCoreIDContainer::releaseInstance();
    m_Site.ReleaseProject();
    // A failed close is reported but does not stop the teardown. The error text has to be read
    // before deleteCore, which deletes the core that supplies it.
    if (!m_pCore->ZMClose())
        report(guard, m_pCore->GetLastSError());
    deleteCore();
    // Released only after the core is closed and deleted, so another development environment
    // cannot take the project while this one still works on it.
    releaseLock();
    ZMCoreChangeContainer::instance()->m_pZMCore = nullptr;
    ZMCoreConfigContainer::releaseInstance();

    m_Site.DetachProject();
    m_Site.SaveLayout();
    settings()->SaveRecentFiles();
    settings()->SetLoadState(zm_ide::NotLoaded);
    // With the current name empty, Open no longer takes the same file for an open one. The last
    // name stays, and the file choosers still start in its folder.
    settings()->SetCurrentProjectFileName(QString());
    ZMCoreConfigContainer::instance()->InitConfig(nullptr);
    m_Site.RestoreLayout();
    m_Site.ShowTitle();
    return true;
}

// Loads a project in place of the current one. Once Close has succeeded, a missing file, a
// declined lock question or a failed load returns false with no project open; the earlier project
// is not brought back.
Zm::bool_t ZMProjectCommands::Open(QString name, WaitCursor& guard, Zm::bool_t isNew)
{
    try {
        if (!isNew && name == settings()->GetCurrentProjectFileName()) {
            guard.Restore();
            m_Site.Inform(QObject::tr("Project \"%1\" is already open.").arg(name));
            return false;
        }
        if (!Close(guard, true))
            return false;
        m_Site.SaveLayout();
        if (!QFileInfo::exists(name)) {
            guard.Restore();
            m_Site.ReportOpenErrorLater(fileNotExists(name));
            return false;
        }
        // The lock is settled before the file is read, so the project is loaded either under our
        // lock or as read-only by the user's choice.
        if (!lockProject(name, guard))
            return false;
        m_pCore = new ZMCore;
        // Has to precede ZMOpen below, since the whole loading happens inside that call.
        m_Site.WatchLoading(m_pCore);
        // Taken as the file is read: a write by someone else meanwhile or after it is asked
        // about at the save.
        bool opened = false;
        m_Stamp = ZMProjectFileStamp::TakeBeside(
            name, [&] { opened = m_pCore->ZMOpen(name, isNew, nullptr); });
        if (!opened) {
            // The error text is copied before deleteCore deletes its source. The lock is released
            // as well, or the file would stay locked here with no project open.
            const QString error = m_pCore->GetLastSError();
            deleteCore();
            releaseLock();
            guard.Restore();
            m_Site.ReportOpenErrorLater(error);
            return false;
        }
        // Window, containers and settings learn of the core only after a successful load, so the
        // failure path above has nothing to take back from them.
        m_Site.AttachProject(m_pCore);
        ZMCoreChangeContainer::instance()->m_pZMCore = m_pCore;
        ZMCoreConfigContainer::instance()->m_pZMCore = m_pCore;

        settings()->SetLastProjectFileName(name);
        settings()->SetCurrentProjectFileName(name);
        settings()->AddRecentFile(name);
        settings()->SaveRecentFiles();
        // Set after the names, because Save and SaveAs act only in this state and then rely on the
        // last project name.
        settings()->SetLoadState(zm_ide::Loaded);
        ZMCoreConfigContainer::instance()->InitConfig(nullptr);
        m_Site.RefreshRecentListLater();
        m_Site.RestoreLayout();
        m_Site.ShowTitle();
        m_pCore->ShowProperties(QFlags<GetPropertiesFlag>());
        return true;
    } catch (const std::exception& error) {
        qDebug() << "ERROR! " << error.what();
    } catch (...) {
        qDebug() << "Unknown error detected!";
    }
    return false;
}

// Ends in one of three ways: the lock is taken and kept in m_pLock; the user accepts read-only,
// which leaves m_pLock empty and sets the reason; or the user cancels, which gives false. A lock
// that cannot be made is treated like one held elsewhere, except for the wording.
bool ZMProjectCommands::lockProject(const QString& name, WaitCursor& guard)
{
    releaseLock();
    auto lock = std::make_unique<ZMProjectLock>(name);
    QString detail;
    const ZMProjectLock::Result result = lock->Take(&detail);
    if (result == ZMProjectLock::Result::Taken) {
        m_pLock = std::move(lock);
        return true;
    }
    const bool held = result == ZMProjectLock::Result::HeldElsewhere;
    const QString reason =
        held ? trMain("another development environment has it open (%1)").arg(detail)
             : trMain("it cannot be locked against a second development environment (%1)")
                   .arg(detail);
    const QMessageBox::StandardButton answer = m_Site.Ask(
        guard, QMessageBox::Warning,
        trMain("The project \"%1\" is not opened for editing: %2.\nOpen it read-only (it cannot "
               "be saved under its name), or cancel?")
            .arg(name, reason),
        QMessageBox::Open | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel,
        {{QMessageBox::Open, trMain("Open read-only")}});
    guard.Else();
    if (answer != QMessageBox::Open)
        return false;
    // The text serves both as part of later messages and as the read-only flag: Save and SaveAs
    // test whether it is empty.
    m_sReadOnlyReason = reason;
    return true;
}

// Guards New and SaveAs against writing over a project that another development environment has
// open; true means refused and already reported.
bool ZMProjectCommands::refuseHeldByOther(const QString& name, WaitCursor& guard)
{
    // The open project's own lock is not another's.
    if (name == settings()->GetCurrentProjectFileName())
        return false;
    // The probe is a local object and does not become the project's lock; Open takes that one
    // later. Only a lock held elsewhere refuses here. If locking fails for another reason the
    // write goes ahead, and lockProject puts the question when the file is opened.
    ZMProjectLock probe(name);
    QString holder;
    if (probe.Take(&holder) != ZMProjectLock::Result::HeldElsewhere)
        return false;
    report(guard, trMain("The project \"%1\" is open in another development environment (%2) "
                         "and is not written over.\nChoose another name, or close it there first.")
                      .arg(name, holder));
    return true;
}

Zm::bool_t ZMProjectCommands::Open()
{
    WaitCursor guard;
    const QString last = settings()->GetLastProjectFileName();
    const QString folder =
        zm_common::ChooserFolder(last.isEmpty() ? QString() : QFileInfo(last).absolutePath());
    guard.Restore();
    const QString file = m_Site.ChooseFileToOpen(folder, settings()->GetProgramFilterFiles());
    if (file.isEmpty())
        return false;
    guard.Else();
    return Open(withSlashes(file), guard, false);
}

Zm::bool_t ZMProjectCommands::OpenRecent(const QString& name)
{
    WaitCursor guard;
    return Open(withSlashes(name), guard, false);
}

// Opens the first argument that is neither empty nor an option, starting at 1 to skip the
// program's own name. For {"ide", "-x", "a.x", "b.x"} it opens a.x, made absolute from the working
// folder; b.x is not tried, even if a.x fails.
Zm::bool_t ZMProjectCommands::OpenFromCommandLine(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].isEmpty() || arguments[i].startsWith(QLatin1Char('-')))
            continue;
        WaitCursor guard;
        return Open(QFileInfo(arguments[i]).absoluteFilePath(), guard, false);
    }
    return false;
}

Zm::bool_t ZMProjectCommands::New()
{
    WaitCursor guard;
    guard.Restore();
    QString source;
    QString target;
    if (!m_Site.ChooseNewProject(source, target))
        return false;
    guard.Else();
    // The dialog only asked whether an existing file may be replaced: it is replaced once the
    // template has been copied.
    return New(source, target, guard);
}

// Checks the template, another environment's lock and the kind of target, in that order, before it
// copies anything. The current project is closed only in the final Open, so a refusal or a failed
// copy leaves it open.
Zm::bool_t ZMProjectCommands::New(const QString& source, const QString& target, WaitCursor& guard)
{
    if (!QFileInfo::exists(source)) {
        // The list of templates was read when the dialog opened; the file has gone since.
        report(guard, missingTemplateError(source));
        return false;
    }
    if (refuseHeldByOther(target, guard))
        return false;
    const auto refuse = [&](const QString& what, const QString& why) {
        report(guard, newProjectError(what, why, target));
        return false;
    };
    // Anything but a file at the name is not replaced.
    const QFileInfo old(target);
    // Refuses a folder, a device and the like. QFileInfo follows links, so a link to a regular
    // file passes. A folder is reported with the system's text for EISDIR, anything else with that
    // for EEXIST.
    if (old.exists() && !old.isFile())
        return refuse(
            trMain("An error occurred while deleting a file \"%1\". Something went wrong!")
                .arg(target),
            QString::fromLocal8Bit(std::strerror(old.isDir() ? EISDIR : EEXIST)));
    QString why;
    if (!copyTemplate(source, target, &why))
        return refuse(trMain("Error on copy \"%1\" to \"%2\"!").arg(source, target), why);
    return Open(target, guard, true);
}

// Offers to save under the old name first. "No" leaves the old file as it is, yet the new file
// still receives the changes, since it is written from the core in memory. Cancelling either the
// question or the chooser ends the command.
Zm::bool_t ZMProjectCommands::SaveAs(WaitCursor& guard)
{
    if (settings()->GetLoadState() != zm_ide::Loaded || !m_pCore)
        return false;
    // A read-only project's changes go under the new name.
    if (m_sReadOnlyReason.isEmpty() && !Save(guard, true))
        return false;
    const QString last = settings()->GetLastProjectFileName();
    const QString folder =
        zm_common::ChooserFolder(last.isEmpty() ? QString() : QFileInfo(last).absolutePath());
    guard.Restore();
    const QString name = m_Site.ChooseFileToSaveAs(folder, settings()->GetProgramFilterFiles());
    if (name.isEmpty())
        return false;
    guard.Else();
    return SaveAs(name, guard);
}

// Writes the project in memory to the new name, closes it and opens the new file, which thereby
// gets its own lock and stamp and becomes the current project. Until the write has succeeded, the
// old project stays open.
Zm::bool_t ZMProjectCommands::SaveAs(const QString& name, WaitCursor& guard)
{
    if (settings()->GetLoadState() != zm_ide::Loaded || !m_pCore)
        return false;
    if (name == settings()->GetLastProjectFileName()) {
        // Saved under that name already, unless it is open read-only: then its changes would be
        // left unsaved without a word.
        if (!m_sReadOnlyReason.isEmpty())
            report(guard, trMain("The project \"%1\" is open read-only: %2.\nIt is not saved "
                                 "under its name: choose another name.")
                              .arg(name, m_sReadOnlyReason));
        return false;
    }
    if (refuseHeldByOther(name, guard))
        return false;
    // An existing file of the new name is not removed first, so a failed save keeps that file,
    // and every failure (a file that cannot be replaced among them) is reported.
    if (!saveCore(m_pCore, name)) {
        report(guard, saveError(name, m_pCore->GetLastSError()));
        return false;
    }
    // No question here: the changes are already in the new file, and asking would offer to save
    // them under the old name.
    if (!Close(guard, false))
        return false;
    // The result reports that the new file was written; whether it could also be opened again does
    // not change it.
    Open(name, guard, true);
    return true;
}

// True tells the caller that the program may end. Declining the first question or cancelling the
// save keeps it running.
Zm::bool_t ZMProjectCommands::Exit(Zm::bool_t ask)
{
    WaitCursor guard;
    if (ask) {
        if (m_Site.Ask(guard, QMessageBox::Question, trMain("Close the program?"),
                       QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes,
                       QMessageBox::Cancel, {}) == QMessageBox::Cancel)
            return false;
        guard.Else();
    }
    const bool closed = Close(guard, true);
    // Updates are stopped only once nothing can cancel the exit any more. The layout is stored
    // here too, because Close returns before its own SaveLayout when no project was open.
    if (closed) {
        m_Site.StopUpdates();
        m_Site.SaveLayout();
    }
    return closed;
}
