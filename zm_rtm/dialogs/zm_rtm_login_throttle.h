#pragma once

// The failed logins of the station, counted across every login dialog and every restart of the
// runtime, so that closing a dialog and opening the next, or ending the runtime and starting it
// again, does not let a guesser try faster. From the kFreeAttempts-th failure in a row on, each
// further attempt waits: 5 s after the third failure, twice as long after each one after it, at
// most kLongestWait. A verified login ends the row. The count only paces the attempts: how many a
// dialog gives is the dialog's own (ZMRTMLoginDialog).
//
// The count and the time the wait ends are kept in the station's own state folder (StateFile),
// written after each change (mode 0600, through a temporary file that takes the name in one
// rename, so no planted link is followed) and read when the throttle is made. A file that cannot
// be read as a state is ignored with a warning; a stored wait longer than its count allows (the
// clock set back, or a damaged file) is cut to that count's wait.
//
// Ownership: one instance per process (instance()); tests call Reset() and SetClock(), and make
// throttles of their own on a state file to stand for a restart.
// Thread: GUI thread only.
// Errors: a state that cannot be written is told with a warning; the wait still holds in this run.

#include <QString>
#include <QtGlobal>

#include <functional>

class ZMLoginThrottle
{
public:
    // Milliseconds of the system's clock since the epoch: the end of a wait keeps its meaning
    // in the next run.
    using Clock = std::function<qint64()>;

    static constexpr int kFreeAttempts = 3;
    static constexpr qint64 kFirstWaitMs = 5000;
    static constexpr qint64 kLongestWaitMs = 300000;
    // A stored count above this is no count the runtime wrote.
    static constexpr int kMostStoredFailures = 1000000;

    static ZMLoginThrottle& instance();
    // $XDG_STATE_HOME/zm_scada/rtm/login_throttle (~/.local/state/... without the variable).
    static QString StateFile();

    // A throttle that keeps its state in stateFile (empty: nowhere), read now.
    explicit ZMLoginThrottle(QString stateFile, Clock clock = Clock());

    // Failed attempts in a row.
    int Failures() const { return m_iFailures; }
    // Milliseconds before the next attempt may be checked; 0 when it may be now.
    qint64 RemainingWaitMs() const;
    void Failed();
    void Succeeded();

    // The wait that follows the failures-th failure in a row.
    static qint64 WaitAfter(int failures);

    // Forgets the failures and keeps nothing from now on; the system's clock again.
    void Reset();
    void SetClock(Clock clock);

private:
    void load();
    void save() const;

    QString m_sStateFile;
    Clock m_Clock;
    int m_iFailures = 0;
    qint64 m_iNextAttemptAt = 0;
};
