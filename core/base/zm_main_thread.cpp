#include "core/base/zm_main_thread.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_thread_end.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>

namespace {

// The workstation container's start and end of the cycles run outside the stages: a failed
// assertion there skips that part, reported once per place, and the run goes on.
template <class Part> void runGuarded(const char* what, Part&& part)
{
    try {
        part();
    } catch (const Zm::AssertionFailure& failure) {
        Zm::ReportSkippedCall(failure, what);
    }
}

ZMMainThread::Clock& testClock()
{
    static ZMMainThread::Clock clock;
    return clock;
}

} // namespace

ZMMainThread::ZMMainThread(QObject* owner) : QThread(nullptr), m_pOwner(owner) {}

ZMMainThread::~ZMMainThread() = default;

void ZMMainThread::RequestStop()
{
    m_bStop.store(true);
    // A plug-in's call that waits on a peer on this thread (the R5 client's start waiting for
    // its first connection) looks at this and ends its wait, so the stage ends soon.
    requestInterruption();
    wakeFromPause();
}

void ZMMainThread::RequestAbort(const QString& reason)
{
    {
        std::lock_guard<std::mutex> lock(m_ErrorMutex);
        if (m_sAbortReason.isEmpty())
            m_sAbortReason = reason;
    }
    m_bAbort.store(true);
    requestInterruption();
    wakeFromPause();
}

void ZMMainThread::wakeFromPause()
{
    // Taking the lock makes sure the worker either saw the flag or already waits to be woken.
    {
        std::lock_guard<std::mutex> lock(m_PauseMutex);
    }
    m_PauseEnd.notify_all();
}

void ZMMainThread::SetClock(Clock clock)
{
    testClock() = std::move(clock);
}

ZMMainThread::TimePoint ZMMainThread::now()
{
    return testClock().now ? testClock().now() : std::chrono::steady_clock::now();
}

void ZMMainThread::sleepUntil(TimePoint deadline)
{
    if (testClock().sleepUntil)
        return testClock().sleepUntil(deadline);
    std::unique_lock<std::mutex> lock(m_PauseMutex);
    m_PauseEnd.wait_until(lock, deadline, [this] { return m_bStop.load() || m_bAbort.load(); });
}

bool ZMMainThread::StopAndWait(int timeoutMs)
{
    RequestStop();
    return zm_threads::WaitForEnd(*this, timeoutMs, [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

QString ZMMainThread::LastError() const
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    return m_sLastError;
}

void ZMMainThread::run()
{
    // The flags are not cleared here: a stop asked for between start() and this point is kept
    // (one thread object per run).
    m_eStage = ZMStageInit;
    emit send(ZMStageInit, this);
    QCoreApplication::processEvents();
    if (m_bAbort.load())
        return endWithError();
    m_eStage = ZMStageStart;
    emit send(ZMStageStart, this);
    QCoreApplication::processEvents();

    m_eStage = ZMStageDriversRead;
    if (ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance())
        runGuarded("the start of the cycles", [container] { container->Init(); });
    m_CycleStart = now();
    ++m_iCyclesBegun;
    for (;;) {
        if (m_bAbort.load())
            return endWithError();
        emit send(m_eStage.load(), this);
        if (m_bAbort.load())
            return endWithError();
        nextStage();
        if (!m_bStop.load())
            continue;
        if (m_bAbort.load())
            return endWithError();
        if (ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance())
            runGuarded("the end of the cycles", [container] { container->Finish(); });
        m_eStage = ZMStageStop;
        emit send(ZMStageStop, this);
        emit stopped();
        return;
    }
}

void ZMMainThread::nextStage()
{
    const ZMMainThreadStage stage = m_eStage.load();
    if (stage != ZMStageStatistics) {
        m_eStage = ZMMainThreadStage(stage + 1);
        return;
    }
    const TimePoint workEnded = now();
    m_iCycle =
        std::chrono::duration_cast<std::chrono::nanoseconds>(workEnded - m_CycleStart).count();
    pause();
    m_CycleStart = now();
    m_iRealDelta =
        std::chrono::duration_cast<std::chrono::nanoseconds>(m_CycleStart - workEnded).count();
    m_eStage = ZMStageDriversRead;
    ++m_iCyclesBegun;
}

void ZMMainThread::pause()
{
    if (m_iSleep > 0)
        sleepUntil(now() + std::chrono::microseconds(m_iSleep));
}

void ZMMainThread::endWithError()
{
    QString text = tr("The thread ended abnormally. Cancel.");
    {
        std::lock_guard<std::mutex> lock(m_ErrorMutex);
        if (!m_sAbortReason.isEmpty())
            text += QLatin1Char(' ') + m_sAbortReason;
        m_sLastError = text;
    }
    emit error(text);
    emit stopped();
}
