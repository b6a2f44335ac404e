/*
 * Paces a simulation run and lets its thread wait for work done on the GUI thread. Each request
 * takes a number from ask, serve counts each finished one, and waitFor blocks until the count
 * reaches the number. The stop and detached flags live under the same mutex, so one condition
 * variable can wake both these waits and the step pause.
 */
#include "zm_ide/fbd/simulation/zm_diagram_debug_thread.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>

struct ZMDiagramDebugThread::Sync
{
    std::mutex mutex;
    std::condition_variable condition;
    std::uint64_t asked = 0;
    std::uint64_t served = 0;
    bool detached = false;
    bool stop = false;

    void serve()
    {
        {
            std::lock_guard guard(mutex);
            ++served;
        }
        condition.notify_all();
    }
    // Waits until the call numbered ticket was served or the owner detached.
    void waitFor(std::uint64_t ticket)
    {
        std::unique_lock lock(mutex);
        condition.wait(lock, [&] { return detached || served >= ticket; });
    }
    std::uint64_t ask()
    {
        std::lock_guard guard(mutex);
        return ++asked;
    }
};

ZMDiagramDebugThread::ZMDiagramDebugThread(QObject* owner, int speed)
    : QThread(nullptr), m_pOwner(owner), m_Speed(speed), m_pSync(std::make_shared<Sync>())
{
    // The signals carry these types to receivers that may live on another thread, and a queued
    // delivery needs its argument types registered.
    qRegisterMetaType<ZMDiagramDebugThread*>("ZMDiagramDebugThread*");
    qRegisterMetaType<CZMTaskThreadStage>("CZMTaskThreadStage");
    qRegisterMetaType<CZMTaskThreadMessageType>("CZMTaskThreadMessageType");
}

ZMDiagramDebugThread::~ZMDiagramDebugThread()
{
    // The owner waits for the run to end before it deletes the thread; this only keeps a
    // forgotten thread from being destroyed while running.
    RequestStop();
    // Without the detach, a run waiting in repaint could block wait() forever if this is the
    // thread that should answer it.
    Detach();
    wait();
}

void ZMDiagramDebugThread::setSpeed(int speed)
{
    std::unique_lock lock(m_SpeedLock);
    m_Speed = speed;
}

int ZMDiagramDebugThread::getSpeed() const
{
    std::shared_lock lock(m_SpeedLock);
    return m_Speed;
}

// Speed 75 gives 1000 - 750 = 250 ms; speeds outside 0 to 100 are clamped, so the pause stays
// between 0 and 1000 ms.
int ZMDiagramDebugThread::StepPause(int speed)
{
    const double s = std::clamp(speed, 0, 100);
    return int(1000.0 - s / 100.0 * 1000.0);
}

void ZMDiagramDebugThread::sendMessage(const QString& text, int type)
{
    emit message(text, type);
}

void ZMDiagramDebugThread::Abort(const QString& text)
{
    {
        std::lock_guard guard(m_pSync->mutex);
        m_ErrorText = text;
    }
    // Raised last, so that a run which sees the flag finds the text already stored.
    m_bAbort = true;
}

QString ZMDiagramDebugThread::ErrorText() const
{
    std::lock_guard guard(m_pSync->mutex);
    return m_ErrorText;
}

void ZMDiagramDebugThread::RequestStop()
{
    m_bStop = true;
    {
        std::lock_guard guard(m_pSync->mutex);
        m_pSync->stop = true;
    }
    m_pSync->condition.notify_all();
}

void ZMDiagramDebugThread::Detach()
{
    {
        std::lock_guard guard(m_pSync->mutex);
        m_pSync->detached = true;
    }
    m_pSync->condition.notify_all();
}

void ZMDiagramDebugThread::Served()
{
    m_pSync->serve();
}

void ZMDiagramDebugThread::RunOnGui(QObject* context, std::function<void()> call)
{
    // On the context's own thread a queued call could not run while this one waits for it, so it
    // is made directly.
    if (!context || QThread::currentThread() == context->thread()) {
        call();
        return;
    }
    const std::shared_ptr<Sync> sync = m_pSync;
    const std::uint64_t ticket = sync->ask();
    QMetaObject::invokeMethod(
        context,
        [sync, call] {
            call();
            sync->serve();
        },
        Qt::QueuedConnection);
    sync->waitFor(ticket);
}

void ZMDiagramDebugThread::repaint()
{
    // The number is taken before the signal goes out, so an answer that arrives before the wait
    // begins still counts.
    const std::uint64_t ticket = m_pSync->ask();
    emit update(this);
    m_pSync->waitFor(ticket);
}

void ZMDiagramDebugThread::pause(int ms)
{
    if (ms <= 0)
        return;
    std::unique_lock lock(m_pSync->mutex);
    m_pSync->condition.wait_for(lock, std::chrono::microseconds(std::int64_t(ms) * 1000),
                                [&] { return m_pSync->stop || m_pSync->detached; });
}

void ZMDiagramDebugThread::run()
{
    m_bAbort = false;
    QThread::msleep(10);
    emit send(zmttsStart, this);
    if (!m_bAbort)
        repaint();
    while (!m_bAbort) {
        pause(StepPause(getSpeed()));
        emit send(zmttsStep, this);
        if (m_bAbort)
            break;
        repaint();
        if (m_bAbort)
            break;
        // Looked at only after a step, so a stop that cuts the pause short still lets one more
        // step run before the stop stage.
        if (m_bStop) {
            emit send(zmttsStop, this);
            repaint();
            emit stopped();
            return;
        }
    }
    emit error(ErrorText());
}
