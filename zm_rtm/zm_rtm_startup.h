#pragma once

// The start of the runtime program: the single-instance check, the scan of the command line
// (options and the hand-over file), the splash, and RunRuntime, which main calls and which goes
// through the start-up steps in order and runs the event loop.
//
// Thread: GUI thread, before and around the event loop.
// Errors: a start that cannot go on (another runtime holds the user's lock, or under "/run" the
// project does not open) is told on standard error with the project's path and the reason, and in
// a message box (zm_rtm::RunMessageBox); under "/run" nobody may be there to answer it, so the box
// closes itself after kUnattendedBoxMs, and the program ends with exit code 1. A hand-over file
// that is not taken is told the same two ways, and the runtime starts without its project. After
// a stop signal (zm_rtm_shutdown_signals.h) nobody answers a box: its text goes to standard error.

#include "zm_common/files/zm_hand_over_file.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace zm_rtm {

inline constexpr unsigned int kVersionWord = 0x010100A0;
// The file in the user's own runtime folder whose lock the running runtime holds.
inline constexpr char kInstanceLockName[] = "zm_scada_rtm.lock";
// Without a runtime folder of the session, the lock's folder in the user's own state folder
// (zm_folders::UserFolder) is this followed by the machine's host name.
inline constexpr char kInstanceFolderPrefix[] = "zm_scada_rtm-";
// How long a box of a refused start waits under "/run" before it closes itself.
inline constexpr int kUnattendedBoxMs = 30000;
// Tests make that wait short through this variable (milliseconds, 1 to kUnattendedBoxMs).
inline constexpr char kUnattendedBoxVariable[] = "ZM_RTM_UNATTENDED_BOX_MS";

struct StartArguments
{
    // The arguments that begin with "/", in command-line order, unchanged.
    QStringList options;
    // The project an argument or the hand-over file named; empty when none.
    QString projectPath;
    // A hand-over file that was there but not taken: why, and how to clear it (ReportHandOver
    // tells it); empty when none was refused.
    QString handOverRefusal;

    // The project this start is about, for its reports: the one after "/project" (it opens
    // last), else the hand-over file's; empty when none is named.
    QString NamedProject() const;
    // True with "/run" among the options: nobody need be in front of the screen.
    bool Unattended() const;
};

// The folder that keeps the single-instance lock, one that no other user may enter, so that no
// other user can hold, replace or block the lock: $XDG_RUNTIME_DIR when it is such a folder of
// this user, else kInstanceFolderPrefix and the host name in the user's own state folder, which
// no other user can make first (as anyone can a name in the temporary folder), made with mode
// 0700 when missing. Empty, with reason naming that folder, when something else stands there (a
// link, a file, another user's folder, a folder others may enter) or there is no home folder.
QString InstanceLockFolder(QString* reason);

// One runtime per user on the machine: the process that holds an exclusive lock (flock) on the
// file kInstanceLockName in InstanceLockFolder() runs, every other start of that user is refused;
// a start in the session's runtime folder holds the state folder's lock file as well, the one a
// start without that folder (a service, a timer) takes.
// The kernel drops the lock when its holder ends, however it ends, so a runtime killed with
// SIGKILL leaves nothing that stops the next start. The file (mode 0600) is opened without
// following a planted link or waiting on a pipe and is left in place; a file of another user
// there is refused, never locked.
class InstanceLock
{
public:
    enum class Result
    {
        Taken,
        HeldElsewhere,
        Unusable, // the file cannot be opened or locked: reason says why
    };

    // path: the lock file; empty means kInstanceLockName in InstanceLockFolder(), found by Take.
    // mode: the rights of a file it makes (a lock beside a shared project is made readable to
    // all, so that other users' runtimes can hold it too).
    explicit InstanceLock(QString path = QString(), unsigned mode = 0600);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result Take(QString* reason);
    const QString& Path() const { return m_sPath; }
    // What names the holder of the lock file at path after "(it holds <path>)": " as process
    // <pid>" from the kernel's list of locks, empty when that list does not show it.
    static QString HolderOf(const QString& path);

private:
    // Takes the lock of the file at m_sPath.
    Result takeFile(QString* reason);

    QString m_sPath;
    unsigned m_uMode = 0600;
    int m_iFd = -1;
    // The user's lock taken in the session's runtime folder also holds the one a start without
    // that folder takes in the user's state folder.
    std::unique_ptr<InstanceLock> m_pSessionless;
};

// How the start tells what stops it. unattendedBoxMs > 0: the box closes itself after that long.
struct StartReport
{
    QString project;
    int unattendedBoxMs = 0;
};

// The bound on an unattended start's box: kUnattendedBoxMs, or the variable's value in range.
int UnattendedBoxMs();

// Tells that the start cannot go on: "zm_rtm: the start of project <project> is refused: <reason>"
// on standard error, and a critical box titled title with text.
void RefuseStart(const StartReport& report, const QString& reason, const QString& title,
                 const QString& text, QWidget* parent = nullptr);

// Tells what is wrong with the command line's options: "zm_rtm: the command line: <text>" on
// standard error, and a box with text that closes itself after unattendedBoxMs when that is above
// 0, so a station started with "/run" and nobody in front of it goes on (or ends) by itself.
void ReportStartOption(const QString& text, int unattendedBoxMs, QWidget* parent);

// The options of the command line, compared without regard to case.
inline constexpr const char* kStartOptions[] = {"/project", "/full_screen", "/run", "/hide_menu"};
bool IsStartOption(const QString& argument);
// arguments[0] is the program's own path and is passed over. An argument that names an existing
// file (absolute, or relative to the working folder), is no option and does not follow
// "/project" is the project to open (projectPath, made absolute, its case kept). Every other
// argument that does not begin with "/" makes the runtime read (and, when take, remove) the
// hand-over file at handOverPath; its text is not used. A file refused there is kept in
// handOverRefusal for the box and, when take, told on standard error at once, as is a project named
// relative to a working folder that no longer stands.
StartArguments ScanArguments(const QStringList& arguments,
                             const QString& handOverPath = QLatin1String(zm_hand_over::kFilePath),
                             bool take = true);

// Tells the operator in a box that the hand-over file was refused (start.handOverRefusal), which
// closes itself after unattendedBoxMs when that is above 0; nothing when none was.
void ReportHandOver(const StartArguments& start, int unattendedBoxMs, QWidget* parent = nullptr);

// True when the start is refused (another runtime holds lock, or lock cannot be used), after
// telling it (RefuseStart); false when this process now holds lock.
bool CheckOneApplication(InstanceLock& lock, const StartReport& report);

// The splash window of a start without arguments: shown at least 1000 ms, closing itself after
// 5000 ms.
void ShowStartSplash();

// The whole program: returns 1 when the start is refused, 0 after a stop signal, else the event
// loop's exit code.
int RunRuntime(int& argc, char** argv);

} // namespace zm_rtm
