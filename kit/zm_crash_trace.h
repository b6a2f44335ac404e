#pragma once

// The crash trace: on SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL the process writes the signal
// number and the symbolised call stack of the crashing thread to standard error and to a crash
// file in the log folder, then ends with exit status 3. Installing it
// also ignores SIGPIPE, so that a write to a closed pipe or socket fails with EPIPE where it is
// made instead of ending the program without a word.
//
// BackTrace is created once, on the stack of main, with the program directory: it makes sure the
// log folder exists and installs the handler (QCrashTrace) with the crash path. The log folder is
// "LOG" in the program directory when that can be written, else the user's own
// "$XDG_STATE_HOME/zm_scada/LOG/" (zm_common/files/zm_writable_folder.h), which is then said once
// on standard error. The crash file is
// "<dd-mm-yy hh_mm_ss.zzz>_crash_<stem>.log" in that folder; BackTrace leaves the stem empty.
//
// BackTrace also makes the crash trace the recorder of failed assertions that the program survives
// (Zm::AssertionMode::Throw, zm_common/process/zm_assert.h): the failure's text and the symbolised
// stack of the failing thread go to standard error and to "<stamp>_assert_<stem>.log" in the same
// folder, once per place of failure; the recorder is removed when BackTrace goes.
//
// The handler makes only async-signal-safe calls: it works in memory set aside when it is
// installed, takes the symbol strings through a memory file (backtrace_symbols_fd), writes with
// write(2), takes the local time from the clock and the UTC offset of the installation, and ends
// with _exit(3). So a broken heap or a lock held by the crashing thread does not stop the report.
// Names are therefore not demangled in the report ("name()+offset"; c++filt reads them). A second
// fault inside the handler ends the report with the closing line and the process at once.
//
// Thread: the handler runs on the thread that received the signal and ends the whole process.
// Errors: BackTrace throws std::logic_error, naming both places and why, when neither log folder
// can be made.

#include <QObject>

#include <functional>
#include <string>

class QWidget;

class QCrashTrace : public QObject
{
    Q_OBJECT

public:
    // The one handler object; the first call installs the signal handlers.
    static QCrashTrace* getInstance();

    // Folder with its trailing "/" followed by the file stem; empty: standard error only.
    void SetLogPathFile(const std::string& path);

    // One line of the report for a symbol string "module(function+offset) [address]": the module,
    // " : " and the demangled function with its offset, or the whole string when it has no such
    // parts. Two blanks in front, no newline.
    static std::string FormatFrame(const std::string& symbol);

    // The crash file's time stamp ("05-03-21 14_07_09.042") of a moment (seconds since the epoch
    // and milliseconds) in a zone utcOffset seconds east of UTC, as the handler makes it.
    static std::string CrashStamp(long long seconds, long milliseconds, long utcOffset);
    // The file name of a crash at the given local time stamp ("05-03-21 14_07_09.042").
    static std::string CrashFileName(const std::string& crashPath, const std::string& stamp);

    // The file name of a recorded assertion failure at the given local time stamp.
    static std::string AssertionFileName(const std::string& crashPath, const std::string& stamp);
    // Writes the text and the stack of the calling thread to standard error and to the
    // assertion file of the crash path (standard error only without one). Not for signal
    // handlers: it allocates and demangles.
    static void RecordAssertion(const std::string& text);

signals:
    // Declared for connections by signature; the handler does not emit it, since a signal runs
    // other code inside a crashed process.
    void OnCrashed(std::string back_trace);

public:
    // The signal handler; it does not return.
    static void posix_death_signal(int signum);

private:
    QCrashTrace();
};

class BackTrace : public QObject
{
    Q_OBJECT

public:
    // path: the program directory without a trailing separator. programName ("ide", "rtm") names
    // the program in the crash log that LogCrashed writes.
    BackTrace(const std::string& path, QObject* parent, const std::string& programName = "ide");
    ~BackTrace() override;

    // Path parts; separators are "/" and the backslash.
    static std::string GetPath(const std::string& path);      // up to the last separator
    static std::string GetName(const std::string& path);      // file name without extension
    static std::string GetExtension(const std::string& path); // from the last "."

    // The log folder with its trailing "/".
    std::string LogFolder() const;

public slots:
    // Writes a report into "<stamp>_<program>_crash.log" of the log folder and to standard
    // output. Nothing connects it to the handler: the handler's own file already holds the report.
    void LogCrashed(std::string back_trace);

private:
    std::string m_sBasePath;
    std::string m_sProgramName;
    std::string m_sLogFolder;
};

// The start watch: until the program's main window is first shown on the screen, the end of the
// process is never silent. A terminating signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT), exit() called
// from anywhere, or main returning write one line, "<program> (pid N): the start ended before
// the main window was shown: <why>", to standard error and to "<stamp>_start_<stem>.log" in the
// crash path's folder (standard error only without a crash path). The signal then ends the
// process as it would have without the watch, and exit() keeps its status. Once the start is
// complete the signals have their default action again and nothing more is written; a program
// that handles them itself from then on takes over in the hand-over (OnComplete).
//
// One watch per process, made on the stack of main after BackTrace; it is not thread-safe to make
// or complete, but its handlers may run on any thread.
class StartWatch : public QObject
{
public:
    explicit StartWatch(const std::string& program);
    // Before the start completed: reports "main returned".
    ~StartWatch() override;

    // The start completes when the window (shown already, or about to be) is first exposed.
    void WatchWindow(QWidget* window);
    void Complete();
    bool Completed() const;
    // Called once, on the thread that completes the start, right after the default actions are
    // back; at once when the start is complete already. Not called when the process ends first.
    void OnComplete(std::function<void()> handOver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_HandOver;
};
