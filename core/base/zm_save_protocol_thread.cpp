#include "core/base/zm_save_protocol_thread.h"

#include "zm_common/process/zm_assert.h"

ZMSaveProtocolThread::ZMSaveProtocolThread(QObject* owner) : QThread(nullptr), m_pOwner(owner) {}

ZMSaveProtocolThread::~ZMSaveProtocolThread() = default;

void ZMSaveProtocolThread::RequestStop()
{
    m_bStop.store(true);
    wakeFromPause();
}

void ZMSaveProtocolThread::RequestAbort()
{
    m_bAbort.store(true);
    wakeFromPause();
}

void ZMSaveProtocolThread::wakeFromPause()
{
    // Taking the lock makes sure the thread either saw the flag or already waits to be woken.
    {
        std::lock_guard<std::mutex> lock(m_PauseMutex);
    }
    m_PauseEnd.notify_all();
}

void ZMSaveProtocolThread::pause(std::chrono::microseconds duration)
{
    std::unique_lock<std::mutex> lock(m_PauseMutex);
    m_PauseEnd.wait_for(lock, duration, [this] { return m_bStop.load() || m_bAbort.load(); });
}

void ZMSaveProtocolThread::run()
{
    // The flags are not cleared here: a stop asked for before the thread got to run must still
    // end it (the event log stops the thread it has just started when the runtime stops at once).
    pause(kPeriod);
    const QString text = tr("The thread ended abnormally. Cancel.");

    sendGuarded();
    if (m_bAbort.load())
        return endWithError(text);
    do {
        sendGuarded();
        if (m_bAbort.load())
            return endWithError(text);
        pause(kPeriod);
    } while (!m_bStop.load());
    if (m_bAbort.load())
        return endWithError(text);
    sendGuarded();
    emit stopped();
}

void ZMSaveProtocolThread::sendGuarded()
{
    // A failed assertion in one write (the runtime's Throw mode) costs that write, not the thread.
    try {
        emit send();
    } catch (const Zm::AssertionFailure& failure) {
        Zm::ReportSkippedCall(failure, tr("one write of the event log").toStdString());
    }
}

void ZMSaveProtocolThread::endWithError(const QString& text)
{
    emit error(text);
    emit stopped();
}
