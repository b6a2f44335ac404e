#pragma once

// The pacing thread of the event log's saving: it emits send twice at once when it starts, then
// about every 100 ms, and once more after a stop request; the event log connects send directly
// to its saving handler, so the saving runs on this thread. The event log owns it: it creates it
// with itself as owner (only stored), starts it, and on stop sets the stop flag and waits.
//
// How a run ends: stop requested: a last send, then stopped(); abort: error(text), stopped(),
// no last send ("The thread ended abnormally. Cancel.").
//
// A thread object runs once: a stop or abort requested stays requested.
//
// Ownership: no Qt parent; the owner object is only stored.
// Thread: the flags are atomic and set from any thread.
// Errors: none thrown; see error().

#include <QString>
#include <QThread>

#include <atomic>

class ZMSaveProtocolThread : public QThread
{
    Q_OBJECT

public:
    // The pause between two sends while running.
    static constexpr unsigned long kPeriodMicroseconds = 100'000;

    explicit ZMSaveProtocolThread(QObject* owner = nullptr);
    ~ZMSaveProtocolThread() override;

    QObject* Owner() const { return m_pOwner; }
    void RequestStop() { m_bStop.store(true); }
    void RequestAbort() { m_bAbort.store(true); }

signals:
    void send();
    void error(const QString& text);
    void stopped();

protected:
    void run() override;

private:
    void sendGuarded();
    void endWithError(const QString& text);

    QObject* m_pOwner;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bAbort{false};
};
