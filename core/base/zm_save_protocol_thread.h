#pragma once

// The pacing thread of the event log's saving: it emits send twice at once when it starts, then
// about every 100 ms, and once more after a stop request; the event log connects send directly
// to its saving handler, so the saving runs on this thread. The event log owns it: it creates it
// with itself as owner (only stored), starts it, and on stop sets the stop flag and waits.
//
// How a run ends: stop requested: a last send, then stopped(); abort: error(text), stopped(),
// no last send ("The thread ended abnormally. Cancel.").
//
// A thread object runs once: a stop or abort requested stays requested. Either ends the pause in
// progress at once, so the runtime's stop does not wait for the pacing.
//
// Ownership: no Qt parent; the owner object is only stored.
// Thread: the flags are atomic and set from any thread.
// Errors: none thrown; see error().

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class ZMSaveProtocolThread : public QThread
{
    Q_OBJECT

public:
    // The pause between two sends while running.
    static constexpr std::chrono::microseconds kPeriod{100'000};

    explicit ZMSaveProtocolThread(QObject* owner = nullptr);
    ~ZMSaveProtocolThread() override;

    QObject* Owner() const { return m_pOwner; }
    void RequestStop();
    void RequestAbort();

signals:
    void send();
    void error(const QString& text);
    void stopped();

protected:
    void run() override;

private:
    void sendGuarded();
    void endWithError(const QString& text);
    // Sleeps for duration, or until a stop or an abort is asked for.
    void pause(std::chrono::microseconds duration);
    void wakeFromPause();

    QObject* m_pOwner;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bAbort{false};
    std::mutex m_PauseMutex; // orders a stop or abort with the pause's look at the flags
    std::condition_variable m_PauseEnd;
};
