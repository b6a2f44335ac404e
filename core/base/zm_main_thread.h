#pragma once

// The runtime's worker thread: while a project runs, every stage of the cycle runs here. The
// thread does not know the project; it announces the numbered stages with send, and the owner
// connects send directly to ZMCore::ExecuteThread, so the stages run on this thread:
//   stage 0 and 1 once (the thread's pending events are processed after each), then stages 2 to 10
//   again and again, with a pause after stage 10, and stage 11 once when the stop flag ends the
//   run. The pause is the length stage 10 gave (setSleep): the workstation settings container
//   reckons it as the period less the work of the cycle before (the whole period after the first
//   cycle), so uneven work makes uneven starts while the starts keep the period on the whole.
//   The work time and the pauses are reckoned on one clock, so what the cycle statistics tell
//   (getCycle, getRealDelta) is what the cycles did.
// The stop flag is looked at after every stage, so a stop takes effect after the stage in
// progress and the rest of that cycle is skipped; a stop or an abort asked for during the pause
// ends the pause at once, so a stop never waits out a long recalculation period. Both also ask
// the thread for an interruption (QThread::requestInterruption), which a plug-in's call that
// waits on a peer looks at, so a stage does not wait out that peer's time-out.
//
// How a run ends, and what the owner (the main window) learns of it:
//   stop requested   ZMCoreArmSettingsContainer::Finish, stage 11, stopped();
//   abort            error(text), stopped(), and no stage 11. Set by RequestAbort: by the owner,
//                    or by the project core when an element's stage failed (text: "The thread
//                    ended abnormally. Cancel." and the reason).
// The owner connects error and stopped, so that a run that failed is not shown as still running.
//
//   auto* thread = new ZMMainThread(window);
//   QObject::connect(thread, &ZMMainThread::send, core, &ZMCore::ExecuteThread,
//                    Qt::DirectConnection);
//   thread->start();  ...  if (!thread->StopAndWait(5000)) { thread->terminate(); ... }
//
// Ownership: no Qt parent; the owner object is only stored. One thread object per run.
// Thread: the flags are atomic and set from any thread; the pause and the timings are written
// and read on the worker thread only.
// Errors: none thrown; see error().

#include "core/base/zm_main_thread_stage.h"
#include "zm_common/values/zm_types.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class ZMMainThread : public QThread
{
    Q_OBJECT

public:
    explicit ZMMainThread(QObject* owner = nullptr);
    ~ZMMainThread() override;

    QObject* Owner() const { return m_pOwner; }
    ZMMainThreadStage Stage() const { return m_eStage.load(); }

    // Ends the run after the stage in progress, with stage 11.
    void RequestStop();
    // RequestStop, then waits up to timeoutMs for the thread to end while the calling (GUI)
    // thread goes on serving its posted events except operator input: the worker may be waiting
    // for the GUI thread to open or close a screen, and leaves at the next stage boundary once
    // served. True when the thread ended; the owner terminates it only when this fails.
    bool StopAndWait(int timeoutMs);
    bool StopRequested() const { return m_bStop.load(); }
    // Ends the run after the stage in progress, without stage 11; reason (when given) is added
    // to the error text. The first reason of a run is kept.
    void RequestAbort(const QString& reason = QString());
    bool AbortRequested() const { return m_bAbort.load(); }

    // The pause after the next stage 10, in microseconds (0 at construction: none).
    void setSleep(Zm::int64_t microseconds) { m_iSleep = microseconds; }
    // The last cycle's work time (stages 2 to 10, from the end of the pause before), nanoseconds.
    Zm::int64_t getCycle() const { return m_iCycle; }
    // The last pause as measured, nanoseconds.
    Zm::int64_t getRealDelta() const { return m_iRealDelta; }
    // How many cycles (stages 2 to 10) have begun in this run: a value stored from outside while
    // this reads n has been through every stage of a whole cycle once it reads n + 2. Any thread.
    Zm::uint64_t CyclesBegun() const { return m_iCyclesBegun.load(); }
    // The error text of a run that ended by abort; empty otherwise.
    QString LastError() const;

    // The clock the work time and the pauses are reckoned in and slept by. Tests step one of their
    // own, so that the starts the thread chooses show whatever the machine's load; an empty
    // clock restores the steady clock. Set while no run is in progress.
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Clock
    {
        std::function<TimePoint()> now;
        // Returns at the deadline at the latest.
        std::function<void(TimePoint deadline)> sleepUntil;
    };
    static void SetClock(Clock clock);

signals:
    void send(ZMMainThreadStage stage, ZMMainThread* thread);
    void error(const QString& text);
    void stopped();

protected:
    void run() override;

private:
    void nextStage();
    void pause();
    static TimePoint now();
    // Sleeps until deadline, or until a stop or an abort is asked for.
    void sleepUntil(TimePoint deadline);
    void wakeFromPause();
    void endWithError();

    QObject* m_pOwner;
    std::atomic<ZMMainThreadStage> m_eStage{ZMStageInit};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bAbort{false};
    std::atomic<Zm::uint64_t> m_iCyclesBegun{0};
    std::mutex m_PauseMutex; // orders a stop or abort with the pause's look at the flags
    std::condition_variable m_PauseEnd;
    TimePoint m_CycleStart; // the end of the pause before the cycle in progress
    Zm::int64_t m_iSleep = 0;
    Zm::int64_t m_iCycle = 0;
    Zm::int64_t m_iRealDelta = 0;
    mutable std::mutex m_ErrorMutex;
    QString m_sAbortReason;
    QString m_sLastError;
};
