// The project lifecycle of the main window: opening with the operator's login, closing, the
// start and stop of the cycle, leaving the program, the title and the command-line options.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/settings/zm_arm_settings.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/files/zm_chooser_folder.h"
#include "zm_common/files/zm_project_in_use.h"
#include "kit/zm_wait_cursor.h"
#include "zm_rtm/commands/zm_main_window_commands.h"
#include "zm_rtm/debug_window/zm_rtm_debug_container.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/event_log/zm_protocol_file.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"
#include "zm_rtm/widgets/zm_fire_alarm_screens_rtm.h"
#include "zm_rtm/zm_rtm_message_box.h"
#include "zm_rtm/zm_rtm_project_trust.h"
#include "zm_rtm/zm_rtm_startup.h"

#include <QPointer>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a stop waits for the worker thread before it terminates it.
constexpr unsigned long kStopWaitMs = 5000;
// The event-log category of the runtime's own records.
constexpr char kSystemCategory[] = "system";
// The start pop-ups appear once the main screen is in place.
constexpr int kPopupDelayMs = 10;

zm_rtm::Settings* settings()
{
    return zm_rtm::Settings::instance();
}

// Tells the development environment which runtime project file this runtime uses, from its open
// to its close, so that an export asks before it replaces that file.
ZMProjectInUse& projectInUse()
{
    static ZMProjectInUse lock;
    return lock;
}

// This runtime's hold on a lock file (a hidden sibling ".<name>.lock" of what it holds): its own
// lock file, or another user's one beside it (a folder several accounts share), which is not this
// runtime's to write but is held through a descriptor opened to read, so that a runtime of that
// user and this one keep each other out too.
struct LockFileHold
{
    std::unique_ptr<zm_rtm::InstanceLock> own;
    int othersFd = -1;

    void Release()
    {
        own.reset();
        if (othersFd >= 0)
            ::close(othersFd);
        othersFd = -1;
    }
};

// One runtime per project file, also when several runtimes run on the machine (another user's,
// or one with a runtime folder of its own), since two would poll and write the same devices and
// replace each other's event log.
LockFileHold& projectLock()
{
    static LockFileHold hold;
    return hold;
}

// One runtime per event log file: two projects may name the same one (a bare name beside exports
// put in one folder, or one path for several stations), and each runtime writes its log whole,
// so each would write its own records over the other's.
LockFileHold& eventLogLock()
{
    static LockFileHold hold;
    return hold;
}

QString heldElsewhereText(const QString& project, const QString& lockPath)
{
    return MainWindow::tr("The project %1 is already open in another runtime on this machine "
                          "(it holds %2)%3: stop and close it there first, or open another "
                          "station's project.")
        .arg(project, lockPath, zm_rtm::InstanceLock::HolderOf(lockPath));
}

QString eventLogHeldText(const QString& project, const QString& log, const QString& lockPath)
{
    return MainWindow::tr("The event log %1 of project %2 is written by another runtime on this "
                          "machine (it holds %3)%4: stop and close that runtime's project first, "
                          "or give this workstation an event log file of its own in the "
                          "development environment.")
        .arg(log, project, lockPath, zm_rtm::InstanceLock::HolderOf(lockPath));
}

// This runtime's hold on the project file itself, through a descriptor opened to read; -1 when
// none.
int& projectFileFd()
{
    static int fd = -1;
    return fd;
}

void releaseProject()
{
    projectLock().Release();
    eventLogLock().Release();
    if (projectFileFd() >= 0)
        ::close(projectFileFd());
    projectFileFd() = -1;
}

// The exclusive lock of the regular file at path through a descriptor opened to read, kept in
// heldFd; a lock needs no write right. True when it is held, or when there is nothing to hold
// (no such file, or a file of this user when othersOnly); false when another runtime holds it.
bool holdForReading(const QString& path, bool othersOnly, int& heldFd)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        (othersOnly && info.st_uid == ::geteuid())) {
        ::close(fd);
        return true;
    }
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    heldFd = fd;
    return true;
}

// Takes the lock file of the file at path into hold; false, with the lock file's path in
// heldBy, when another runtime holds it. A folder that takes no lock file (read-only) holds
// nothing and refuses nothing.
bool holdLockFile(const QString& path, LockFileHold& hold, QString& heldBy)
{
    const QFileInfo file(path);
    const QString lockPath =
        file.dir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".lock"));
    auto lock = std::make_unique<zm_rtm::InstanceLock>(lockPath, 0644);
    QString reason;
    const zm_rtm::InstanceLock::Result result = lock->Take(&reason);
    if (result == zm_rtm::InstanceLock::Result::HeldElsewhere) {
        heldBy = lock->Path();
        return false;
    }
    if (result == zm_rtm::InstanceLock::Result::Taken) {
        hold.own = std::move(lock);
        return true;
    }
    if (holdForReading(lockPath, true, hold.othersFd))
        return true;
    heldBy = lockPath;
    return false;
}

// Takes the project file's lock; false, with why, when another runtime holds it.
bool holdProject(const QString& path, QString* why)
{
    QString heldBy;
    if (!holdLockFile(path, projectLock(), heldBy)) {
        *why = heldElsewhereText(path, heldBy);
        return false;
    }
    // A folder no account of the runtime may write (a project put in a read-only place) takes no
    // lock file at all: the project file itself is locked as well, so that two accounts' runtimes
    // keep each other out there too.
    if (holdForReading(path, false, projectFileFd()))
        return true;
    *why = heldElsewhereText(path, path);
    releaseProject();
    return false;
}

ZMARMSettings workstationSettings()
{
    ZMARMSettings copy;
    ZMCoreArmSettingsContainer::instance()->GetSettings(copy);
    return copy;
}

// Takes the lock of the event log the open project names; false, with why, when another
// runtime holds it.
bool holdEventLog(const QString& project, QString* why)
{
    const QString log =
        zm_protocol_file::FileName(project, workstationSettings().ProtocolFileName());
    if (log.isEmpty())
        return true;
    QString heldBy;
    if (holdLockFile(log, eventLogLock(), heldBy))
        return true;
    *why = eventLogHeldText(project, log, heldBy);
    return false;
}

QString loginCaption()
{
    return MainWindow::tr("Enter the login and password");
}

} // namespace

// --- Opening and closing

void MainWindow::DoProjectOpen(const QString& path)
{
    WaitCursor cursor;
    DoProjectOpen(path, cursor);
}

void MainWindow::DoProjectOpen(const QString& path, WaitCursor& cursor)
{
    if (path == settings()->GetCurrentProjectFileName()) {
        cursor.Restore();
        zm_rtm::ShowInformation(this, settings()->GetProgramTitle(),
                                tr("Project \"%1\" is already open.").arg(path));
        cursor.Else();
        return;
    }
    // Asked before the open project closes, so a refused one leaves that running.
    const QString untrusted = zm_rtm::UntrustedProjectFile(path);
    if (!untrusted.isEmpty()) {
        refuseOpen(path, untrusted, cursor);
        return;
    }
    // Closing stops a running cycle first; a stop the operator refused keeps the old project.
    if (!DoProjectClose(cursor))
        return;

    QString held;
    if (!holdProject(path, &held)) {
        refuseOpen(path, held, cursor);
        return;
    }
    prepareArchiveFor(path);
    m_pZMCore = new ZMCore();
    connect(m_pZMCore, &ZMCore::signalOnLoading, this, &MainWindow::OnLoading,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    if (!m_pZMCore->ZMOpen(path, false, this)) {
        refuseOpen(path, m_pZMCore->GetLastSError(), cursor);
        DoProjectClose(cursor);
        return;
    }
    // Known once the workstation's settings are read, and held before the log is first written.
    if (!holdEventLog(path, &held)) {
        refuseOpen(path, held, cursor);
        DoProjectClose(cursor);
        return;
    }
    settings()->SetLastProjectFileName(path);
    settings()->SetCurrentProjectFileName(path);
    QString unheld;
    if (!projectInUse().Hold(path, &unheld))
        qWarning().noquote() << tr("The folder of %1 cannot be locked, so an export of the "
                                   "development environment may replace the file without asking: "
                                   "%2.")
                                    .arg(path, unheld);
    settings()->AddRecentFile(path);
    settings()->SaveRecentFiles();
    settings()->SetLoadState(zm_rtm::ProjectLoaded);
    // Each project has a users container of its own.
    connectUsersContainer();

    const bool login = !workstationSettings().DisablePasswordSystem();
    if (!login) {
        makeDefaultUserCurrent();
    } else {
        cursor.Restore();
        tellWhenNobodyCanLogIn(path);
        // A station nobody watches would wait here without a word: "/run" cannot pass a login.
        if (m_bStartOpening && m_iStartBoxMs > 0)
            qWarning().noquote()
                << tr("zm_rtm: project %1 waits for a login at this station's screen: its "
                      "password system is on, so \"/run\" starts it only once a user whose "
                      "group has the right \"Start EM\" has logged in. A station that must start "
                      "by itself needs \"Disable the password system\" ticked in the "
                      "workstation's editor of the development environment.")
                       .arg(path);
        const bool accepted = ShowLoginDialog(1, loginCaption());
        // No login, no project: a cancelled dialog has closed it already; three failed
        // attempts ask for the close again through the users container, which finds none.
        if (!accepted || !m_pZMCore) {
            if (m_pZMCore)
                DoProjectClose(cursor);
            return;
        }
        cursor.Else();
    }
    ZMCoreCategoriesContainer::instance();
    grabMouse();
    createSoundSystem();
    releaseMouse();
    ShowWindowTitle();
    InitMainScreen();
    InitPopupScreens();
    logSystemMessage(0);
    if (login)
        logSystemMessage(7);
    logPendingArchiveNotices();
}

void MainWindow::refuseOpen(const QString& path, const QString& why, WaitCursor& cursor)
{
    cursor.Restore();
    if (m_bStartOpening)
        zm_rtm::RefuseStart({path, m_iStartBoxMs}, why, tr("Error"), why, this);
    else
        zm_rtm::ShowCritical(this, tr("Error"), why);
    cursor.Else();
}

bool MainWindow::DoProjectClose(WaitCursor& cursor)
{
    if (!m_pZMCore)
        return true;
    if (settings()->GetLoadState() == zm_rtm::ProjectRunning) {
        if (!stopAllowed(cursor))
            return false;
        stopCycle();
    }
    clearScreens();
    ZMRTMDebugContainer::releaseInstance();
    ZMCoreIDContainer::releaseInstance();
    if (!m_pZMCore->ZMClose()) {
        const QString error = m_pZMCore->GetLastSError();
        cursor.Restore();
        zm_rtm::ShowCritical(this, tr("Error"), error);
        cursor.Else();
    }
    m_pZMCore->Clear();
    delete m_pZMCore;
    m_pZMCore = nullptr;
    settings()->SaveRecentFiles();
    settings()->SetLoadState(zm_rtm::NoProject);
    closeEventLog();
    settings()->SetCurrentProjectFileName(QString());
    projectInUse().Release();
    releaseProject();
    releaseSoundSystem();
    ZMDictionariesContainer::releaseInstance();
    releaseUsersContainer();
    ZMCoreCategoriesContainer::releaseInstance();
    ZMCoreArmSettingsContainer::releaseInstance();
    ShowWindowTitle();
    return true;
}

void MainWindow::OnProjectOpen()
{
    WaitCursor cursor;
    const QString last = settings()->GetLastProjectFileName();
    const QString folder =
        zm_common::ChooserFolder(last.isEmpty() ? QString() : QFileInfo(last).absolutePath());
    QFileDialog dialog(this, tr("Open"), folder, settings()->GetProgramFilterFiles());
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setFileMode(QFileDialog::ExistingFile);
    cursor.Restore();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    cursor.Else();
    if (!accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().first();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    DoProjectOpen(path, cursor);
}

void MainWindow::OnProjectClose()
{
    WaitCursor cursor;
    DoProjectClose(cursor);
}

void MainWindow::DoExitProgect()
{
    WaitCursor cursor;
    DoProjectClose(cursor);
}

// --- Screens of a newly opened project

void MainWindow::InitMainScreen()
{
    if (!m_pZMCore || !m_pMainWidget)
        return;
    if (auto* screen = dynamic_cast<ZMCoreScreenElement*>(m_pZMCore->GetMainScreen()))
        insertScreen(screen, true);
}

void MainWindow::InitPopupScreens()
{
    if (!m_pZMCore)
        return;
    for (const QSharedPointer<ZMCoreBaseElement>& element : *m_pZMCore->GetScreens()) {
        QSharedPointer<ZMCoreScreenElement> screen = element.dynamicCast<ZMCoreScreenElement>();
        if (!screen || !screen->GetSettings().getPopupWindow() ||
            !screen->GetSettings().getPopupShowOnStart())
            continue;
        // The shared reference keeps the element alive should the project close meanwhile; a
        // project opened meanwhile shows its own screens only.
        QTimer::singleShot(kPopupDelayMs, this, [this, screen] {
            if (m_pZMCore && m_pZMCore->GetScreens()->contains(screen))
                insertScreen(screen.data(), false);
        });
    }
}

void MainWindow::InitButtonsOnScreen()
{
    resetMainScreenButtons();
}

// --- Start and stop

void MainWindow::OnStartStop()
{
    DoStartStop();
}

void MainWindow::DoStartStop()
{
    WaitCursor cursor;
    const zm_rtm::LoadState state = settings()->GetLoadState();
    if (state == zm_rtm::ProjectLoaded) {
        // The right is checked here and not only by greying the menu out, so that "/run" and
        // the commands of screens cannot pass it by.
        if (!passwordSystemDisabled() && !currentUserHas(Right::Start))
            return;
        startCycle();
    } else if (state == zm_rtm::ProjectRunning) {
        if (!stopAllowed(cursor))
            return;
        stopCycle();
    } else {
        return;
    }
    ShowWindowTitle();
    OnUpdateTimer();
}

void MainWindow::startCycle()
{
    ZM_ASSERT(!m_pMainThread);
    m_pMainThread = new ZMMainThread(this);
    connect(m_pMainThread, &ZMMainThread::send, this, &MainWindow::OnExecuteMainThread,
            Qt::DirectConnection);
    // A run that an element aborted ends without our stop; the window must not go on showing
    // it as running. Queued: the signal comes from the worker thread. The thread object is the
    // context, so a call still queued when a stop deletes it is dropped with it: the next run's
    // thread may be made at the same address and must not be taken for one that ended. The
    // thread object outlives a window destroyed just after a stop (it is deleted later), so the
    // call asks whether the window is still there.
    ZMMainThread* thread = m_pMainThread;
    const QPointer<MainWindow> window(this);
    connect(
        m_pMainThread, &ZMMainThread::stopped, thread,
        [window, thread] {
            if (window)
                window->onMainThreadStopped(thread);
        },
        Qt::QueuedConnection);
    // A run begins without a detector's state of the run before.
    zm_rtm::ForgetDetectorStates(*m_pZMCore->GetScreens());
    settings()->SetLoadState(zm_rtm::ProjectRunning);
    ZMCoreRTMCommandContainer::instance()->OpenWorkerRequests();
    // Before stage 0, where a driver that cannot connect tells it for the first time.
    zm_rtm::WatchDriverConnections(zm_rtm::DriverNames(*m_pZMCore->GetDrivers()));
    // The event log says the project started, and saves, before the first stage can write to it.
    logSystemMessage(1);
    tellEventLogRunning(true);
    m_pMainThread->start(QThread::InheritPriority);
    // No thread could be made for the cycle (the account's limit of processes or of memory):
    // nothing would run it, and the project would be shown running with its values standing
    // still. The run ends as one an element aborted; a cycle that already ended is told by its
    // own signal.
    if (!m_pMainThread->isRunning() && !m_pMainThread->isFinished()) {
        const QString text =
            tr("The project cannot run: no thread could be made for its cycle. Raise the "
               "station's limit of processes or memory (LimitNPROC= or MemoryMax= of its "
               "service, ulimit -u or -v in its script), then start it again.");
        qWarning().noquote() << QStringLiteral("zm_rtm: ") + text;
        onMainThreadStopped(m_pMainThread);
        TellOperator(text);
    }
}

bool MainWindow::stopAllowed(WaitCursor& cursor)
{
    // Reached by a screen's exit command too, where no greyed menu says why. While the password
    // system is off, the default user's group has the rights the menu follows.
    const bool disabled = passwordSystemDisabled();
    const auto refuse = [this, disabled] {
        TellOperator(disabled ? tr("The project was not stopped: the default user's group has no "
                                   "right \"%1\" (set it in the project's users and export it "
                                   "again).")
                                    .arg(rightName(Right::Stop))
                              : tr("The project was not stopped: the user logged in, \"%1\", has "
                                   "no right \"%2\"; Actions > Change user logs in a user who "
                                   "has it.")
                                    .arg(currentOperatorName(), rightName(Right::Stop)));
        return false;
    };
    if (!currentUserHas(Right::Stop))
        return refuse();
    if (disabled || !workstationSettings().AuthorizationOnExit())
        return true;
    cursor.Restore();
    const bool confirmed = ShowLoginDialog(2, loginCaption());
    cursor.Else();
    if (!confirmed)
        return false;
    // The dialog served events while it waited: a change of user the cycle asked for may have
    // logged in another user, who then confirmed. The stop is that user's, and needs the right.
    return currentUserHas(Right::Stop) || refuse();
}

void MainWindow::stopCycle()
{
    CloseRuntimeDialogs();
    // The wait below serves the window's events, so a close or another stop may come in while
    // it waits (a command, a screen's exit): that call waits for the same run to end, does the
    // stop's steps and takes the project away, and this one then only lets the run's thread go.
    ZMMainThread* own = m_pMainThread;
    if (own) {
        m_pMainThread = nullptr;
        m_pStoppingThread = own;
        m_bStopStepsDone = false;
    }
    if (ZMMainThread* thread = own ? own : m_pStoppingThread) {
        // Serves the GUI's pending events meanwhile: the worker may be waiting for a screen to
        // open or close, and leaves at the next stage boundary once it is served.
        if (!thread->StopAndWait(kStopWaitMs)) {
            // A worker waiting for a screen request cannot be ended: it is served first.
            ZMCoreRTMCommandContainer::instance()->EndWorkerRequests(kStopWaitMs);
            // Ended by force, the run may leave a driver or a file half done, or take the
            // station down: it is said first, where an unwatched station's log keeps it.
            qWarning().noquote()
                << QStringLiteral("zm_rtm: ") +
                       tr("The cycle did not stop within %1 s of the stop and is ended by force; "
                          "a driver or program that does not return (see the debug window's "
                          "stage times) holds it.")
                           .arg(kStopWaitMs / 1000);
            thread->terminate();
            thread->wait();
        }
    }
    if (own) {
        m_pStoppingThread = nullptr;
        if (m_pCommands)
            m_pCommands->RunEnded(own->CyclesBegun());
        own->deleteLater();
    }
    if ((own || m_pStoppingThread) && m_bStopStepsDone)
        return;
    m_bStopStepsDone = true;
    removeAllPopupScreens();
    settings()->SetLoadState(zm_rtm::ProjectLoaded);
    endArchivedValues();
    // A stopped project has no driver that is not well now.
    zm_rtm::WatchDriverConnections({});
    logSystemMessage(2);
    switchSoundsOff();
    tellEventLogRunning(false);
    InitPopupScreens();
    InitButtonsOnScreen();
}

void MainWindow::onMainThreadStopped(ZMMainThread* thread)
{
    // Only a run that ended by itself is still ours here; a stop has already forgotten it.
    if (thread != m_pMainThread)
        return;
    m_pMainThread = nullptr;
    thread->wait();
    if (m_pCommands)
        m_pCommands->RunEnded(thread->CyclesBegun());
    thread->deleteLater();
    CloseRuntimeDialogs();
    removeAllPopupScreens();
    settings()->SetLoadState(zm_rtm::ProjectLoaded);
    endArchivedValues();
    // A stopped project has no driver that is not well now.
    zm_rtm::WatchDriverConnections({});
    logSystemMessage(2);
    switchSoundsOff();
    tellEventLogRunning(false);
    InitPopupScreens();
    InitButtonsOnScreen();
    ShowWindowTitle();
    OnUpdateTimer();
}

void MainWindow::CloseRuntimeDialogs()
{
    if (ZMRTMDebugContainer::isInstance())
        ZMRTMDebugContainer::instance()->CloseDebugWindow();
    if (ZMCoreArmSettingsContainer::isInstance())
        ZMCoreArmSettingsContainer::instance()->CloseDialogs();
}

void MainWindow::OnExecuteMainThread(ZMMainThreadStage stage, ZMMainThread* thread)
{
    if (m_pZMCore)
        m_pZMCore->ExecuteThread(stage, thread);
}

// --- Leaving

bool MainWindow::DoExit(bool ask)
{
    WaitCursor cursor;
    if (ask) {
        cursor.Restore();
        const bool yes =
            zm_rtm::AskYesCancel(this, settings()->GetProgramTitle(), tr("Close the program?"));
        cursor.Else();
        if (!yes)
            return false;
    }
    const bool closed = DoProjectClose(cursor);
    if (closed)
        KillUpdateTimer();
    return closed;
}

void MainWindow::StopForShutdown(const QString& signalName)
{
    // The system stops the runtime: nobody is there to confirm or to log in, so the stop and
    // the close go without asking, and the event log says why before it is closed.
    zm_rtm::GetDriverServices().showCustomMessage(
        QLatin1String(kSystemCategory), 0,
        tr("The runtime was stopped by signal %1.").arg(signalName), tr("System"));
    CloseRuntimeDialogs();
    if (settings()->GetLoadState() == zm_rtm::ProjectRunning)
        stopCycle();
    WaitCursor cursor;
    DoProjectClose(cursor);
    KillUpdateTimer();
    m_bForcedClose = true;
    close();
}

// --- Login, title, debug window

bool MainWindow::ShowLoginDialog(int mode, const QString& caption)
{
    bool accepted = false;
    bool rejected = false;
    runLoginDialog(mode, caption, accepted, rejected);
    // Only the dialog's own verdict counts: however else it ended, no user was accepted.
    if (rejected && !accepted && mode == 1)
        OnProjectClose();
    // A new user (mode 3) without the right does not take over the debug window of the one
    // before, nor the manual controls set in it.
    if (accepted && mode == 3 && !currentUserHas(Right::Debug) && ZMRTMDebugContainer::isInstance())
        ZMRTMDebugContainer::instance()->CloseDebugWindow();
    // The commands are the new user's at once, not at the next refresh: a key pressed right
    // after the login must not reach a command the user before was given.
    if (accepted && mode == 3)
        OnUpdateTimer();
    return accepted;
}

void MainWindow::ShowWindowTitle()
{
    ShowWindowTitle(settings()->GetLastProjectFileName());
}

void MainWindow::ShowWindowTitle(const QString& path)
{
    const zm_rtm::LoadState state = settings()->GetLoadState();
    QString title = settings()->GetMainProgramTitle();
    if (state != zm_rtm::NoProject && !path.isEmpty())
        title += QStringLiteral(" - ") + path;
    if (state == zm_rtm::ProjectRunning)
        title += QStringLiteral(" - ") + tr("Started");
    if (windowTitle() != title)
        setWindowTitle(title);
}

void MainWindow::OnDebug()
{
    // Asked here and not only by greying the command out, however the command is reached.
    if (!currentUserHas(Right::Debug))
        return;
    WaitCursor cursor;
    if (m_pZMCore)
        ZMRTMDebugContainer::instance()->ShowDebugWindow(this, m_pZMCore, cursor);
}

bool MainWindow::passwordSystemDisabled() const
{
    if (!ZMCoreArmSettingsContainer::isInstance())
        return true;
    return workstationSettings().DisablePasswordSystem();
}

// --- Command-line options

void MainWindow::SetStartOpening(bool starting, int unattendedBoxMs)
{
    m_bStartOpening = starting;
    m_iStartBoxMs = unattendedBoxMs;
}

void MainWindow::DoProjectRun(const QStringList& options)
{
    if (options.isEmpty())
        return;
    const char* const* kKnown = zm_rtm::kStartOptions; // "/project", "/full_screen", "/run", ...
    const auto report = [this](const QString& text) {
        zm_rtm::ReportStartOption(text, m_iStartBoxMs, this);
    };
    QSet<QString> seen;
    // A repeated option is reported and passed over; true when it was new.
    const auto firstTime = [&](const QString& option) {
        if (seen.contains(option)) {
            report(
                tr("The option %1 is given more than once; it is carried out once.").arg(option));
            return false;
        }
        seen.insert(option);
        return true;
    };
    for (int i = 0; i < options.size(); ++i) {
        const QString option = options.at(i).toLower();
        if (option == QLatin1String(kKnown[0])) {
            if (!firstTime(option))
                continue;
            if (i + 1 >= options.size()) {
                report(tr("Nothing follows the option /project: give the project file after "
                          "it."));
                break;
            }
            DoProjectOpen(options.at(++i));
        } else if (option == QLatin1String(kKnown[1])) {
            if (firstTime(option))
                QTimer::singleShot(0, this, &MainWindow::OnFullScreen);
        } else if (option == QLatin1String(kKnown[2])) {
            if (firstTime(option))
                OnStartStop();
        } else if (option == QLatin1String(kKnown[3])) {
            if (firstTime(option)) {
                // At start the menu window comes only with the full screen switched to once the
                // event loop runs; it is hidden then, or the option would do nothing.
                if (!m_pMenuWindow)
                    m_bMenuWindowHidden = true;
                else
                    OnShowSmallWindow();
            }
        } else {
            // Told as given: a path's case is the path's.
            report(tr("The option %1 is not known, and what follows it is not carried out: the "
                      "runtime takes a project file, /project followed by one, /full_screen, "
                      "/run and /hide_menu.")
                       .arg(options.at(i)));
            break;
        }
    }
    // Without the switch to full screen among the options no menu window of theirs comes.
    if (!seen.contains(QLatin1String(kKnown[1])))
        m_bMenuWindowHidden = false;
    // An option left out is no fault where nothing needs it; only a run needs a project.
    if (seen.contains(QLatin1String(kKnown[2])) && !seen.contains(QLatin1String(kKnown[0])) &&
        !m_pZMCore)
        report(tr("The option /run has no project to start: give the project file, or /project "
                  "followed by it."));
}
