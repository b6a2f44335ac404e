#pragma once

// The failed logins of one run of the runtime, counted across every login dialog, so that closing
// a dialog and opening the next does not give a guesser three fresh attempts. From the
// kFreeAttempts-th failure in a row on, each further attempt waits: 5 s after the third failure,
// twice as long after each one after it, at most kLongestWait. A verified login ends the row.
//
// Ownership: one instance per process (instance()); tests call Reset() and SetClock().
// Thread: GUI thread only.
// Errors: none.

#include <QtGlobal>

#include <functional>

class ZMLoginThrottle
{
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    static constexpr int kFreeAttempts = 3;
    static constexpr qint64 kFirstWaitMs = 5000;
    static constexpr qint64 kLongestWaitMs = 300000;

    static ZMLoginThrottle& instance();

    // Failed attempts in a row in this run.
    int Failures() const { return m_iFailures; }
    // Milliseconds before the next attempt may be checked; 0 when it may be now.
    qint64 RemainingWaitMs() const;
    void Failed();
    void Succeeded();

    // The wait that follows the failures-th failure in a row.
    static qint64 WaitAfter(int failures);

    void Reset();
    void SetClock(Clock clock);

private:
    ZMLoginThrottle();

    Clock m_Clock;
    int m_iFailures = 0;
    qint64 m_iNextAttemptAt = 0;
};
