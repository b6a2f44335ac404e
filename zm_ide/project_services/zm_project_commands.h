#pragma once

// The commands on the project as a whole, as the engineer meets them in the File menu, the start
// tab and the recent lists: new from a template, open (file dialog, recent entry, command line),
// save, save as, close and exit, and clearing the recent list. They decide which question comes
// when, what each answer does and how each failure is told; the window shows the boxes and
// dialogs and hands the project to its panels through IZMProjectCommandsSite. The window owns the
// commands and is their site; the tests drive them over a stand-in site with real project files.
//
// Every command runs under one busy-cursor guard (WaitCursor) that the commands take away around
// each box and dialog and put back when they go on. The recent list and the current, last and
// load state of the project are those of zm_ide::Settings.
//
// Ownership: the commands own the open project (Core()), which only they create and delete; the
// model's containers (ZMCoreIDContainer, ZMCoreConfigContainer, ZMCoreChangeContainer) follow it.
// Thread: GUI thread only.
// Errors: asked and told through the site's boxes with fixed texts; an open that fails is told a
// little later, from the event loop. A command returns false when its caller must not go on.
//
// Two development environments never overwrite each other's work unasked: the open project is
// locked (zm_project_lock.h), a second open says who has it and offers it read-only, and a save
// first asks when the file was written by someone else since it was opened or last saved. A
// project open read-only is never written under its name; Save as may keep its changes elsewhere.

#include "zm_common/values/zm_types.h"
#include "zm_ide/project_services/zm_project_file_stamp.h"

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class WaitCursor;
class ZMCore;
class ZMProjectLock;

// What the project commands need from the window that shows them.
class IZMProjectCommandsSite
{
public:
    virtual ~IZMProjectCommandsSite() = default;

    using ButtonTexts = QList<QPair<QMessageBox::StandardButton, QString>>;

    // The centred box of the commands (program title, translated buttons, texts that say more
    // than a standard caption where given): the button chosen.
    virtual QMessageBox::StandardButton
    Ask(WaitCursor& guard, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
        QMessageBox::StandardButton escapeButton, const ButtonTexts& buttonTexts) = 0;
    // A plain information box with the program title and one OK button.
    virtual void Inform(const QString& text) = 0;
    // A critical box captioned "Error", shown from the event loop a little later.
    virtual void ReportOpenErrorLater(const QString& text) = 0;

    // The file dialogs: the file chosen, or an empty text when none was.
    virtual QString ChooseFileToOpen(const QString& folder, const QString& filter) = 0;
    virtual QString ChooseFileToSaveAs(const QString& folder, const QString& filter) = 0;
    // The new-project dialog: false when it was cancelled.
    virtual bool ChooseNewProject(QString& templateFile, QString& projectFile) = 0;

    // A project made and about to read its file (its loading progress may be shown).
    virtual void WatchLoading(ZMCore* core) = 0;
    // The panels and editors take an opened project.
    virtual void AttachProject(ZMCore* core) = 0;
    // The panels and editors let go of everything of the project before it closes, and forget
    // it once it is gone.
    virtual void ReleaseProject() = 0;
    virtual void DetachProject() = 0;

    // The window's layout of the load state now in force, stored and restored.
    virtual void SaveLayout() = 0;
    virtual void RestoreLayout() = 0;
    virtual void ShowTitle() = 0;
    // The start tab's recent list is filled again a little later.
    virtual void RefreshRecentListLater() = 0;
    // The window is about to close: its update timer stops.
    virtual void StopUpdates() = 0;
};

class ZMProjectCommands
{
public:
    explicit ZMProjectCommands(IZMProjectCommandsSite& site);
    ~ZMProjectCommands();
    ZMProjectCommands(const ZMProjectCommands&) = delete;
    ZMProjectCommands& operator=(const ZMProjectCommands&) = delete;

    ZMCore* Core() const { return m_pCore; }
    // The open project may not be written under its name: why, else empty.
    const QString& ReadOnlyReason() const { return m_sReadOnlyReason; }

    // File > New: the dialog, then the template copied to the target and opened as new.
    Zm::bool_t New();
    // New project from a template file copied to target, opened as newly created. The copy is
    // made beside the target first and replaces it in one rename, so a failure or a kill leaves
    // an existing target as it was.
    Zm::bool_t New(const QString& source, const QString& target, WaitCursor& guard);
    // File > Open: the file dialog in the last project's folder (the documents folder without
    // one), then the file chosen.
    Zm::bool_t Open();
    // Closes the open project (asking to save it) and opens name, whose properties the sheet
    // shows first; opening the project already open only says so.
    Zm::bool_t Open(QString name, WaitCursor& guard, Zm::bool_t isNew);
    // A name from the start tab's recent list.
    Zm::bool_t OpenRecent(const QString& name);
    // An entry of a recent menu: a file that is gone is told at once and the project stays.
    void OpenRecentEntry(const QString& name);
    // The program's command line (QCoreApplication::arguments()): the first argument after the
    // program's own name that is no option names a project file, opened as File > Open would
    // (a relative name from the working folder); false when there is none or it did not open.
    Zm::bool_t OpenFromCommandLine(const QStringList& arguments);
    // Saves a modified project under its name; with ask, asks first (No goes on unsaved). A file
    // changed on disk is asked about (Overwrite or Cancel); a project open read-only is refused
    // with its reason, and with ask the question is whether to go on without its changes.
    Zm::bool_t Save(WaitCursor& guard, Zm::bool_t ask);
    // File > Save as: the modified project asked about, then the file dialog.
    Zm::bool_t SaveAs(WaitCursor& guard);
    // Save as under a chosen name: the steps after the file dialog. The project is written beside
    // an existing file of that name and replaces it only once complete.
    Zm::bool_t SaveAs(const QString& name, WaitCursor& guard);
    // Closes the project; with ask, a modified project is asked about first.
    Zm::bool_t Close(WaitCursor& guard, Zm::bool_t ask);
    // Closing the window: with ask, "Close the program?" first; then the project is closed.
    Zm::bool_t Exit(Zm::bool_t ask);
    // "Clear all" of a recent menu, after a question.
    void ClearRecent();
    // The entries a recent menu shows, most recent first.
    static QStringList RecentEntries();

    // Frees a project still open without asking or telling anything (a window destroyed with
    // it): its elements do not outlive the window and keep their ids registered.
    void Discard();

private:
    void report(WaitCursor& guard, const QString& text);
    void deleteCore();
    void releaseLock();
    // Locks name before it opens, or asks whether to open it read-only: false to go no further.
    bool lockProject(const QString& name, WaitCursor& guard);
    // A file another development environment holds is told, and not written.
    bool refuseHeldByOther(const QString& name, WaitCursor& guard);
    bool saveReadOnly(WaitCursor& guard, bool ask);

    IZMProjectCommandsSite& m_Site;
    ZMCore* m_pCore = nullptr;
    std::unique_ptr<ZMProjectLock> m_pLock;
    QString m_sReadOnlyReason;
    // The project file as last read or written here.
    ZMProjectFileStamp m_Stamp;
};
