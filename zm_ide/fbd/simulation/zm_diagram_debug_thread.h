#pragma once

// The thread that paces one local simulation of an FBD program. It runs the start stage, then
// a step after every pause of 1000 - 10 x speed milliseconds, and after a stop request the stop
// stage; each stage is carried out by its owner (the diagram host) through the direct signal
// send, on this thread, and each is followed by a repaint of the diagram on the GUI thread.
//
// The thread is never terminated: it ends on its own once asked to stop, because every wait it
// makes is one that the GUI thread can cut short. A repaint or breakpoint mark it asks of the GUI
// thread is waited for only until the owner detaches (it then no longer serves such calls and is
// about to wait for the thread); the step pause ends early on a stop or a detach.
//
// Ownership: the owner creates and deletes the thread (it has no Qt parent).
// Thread: run and the stage handler on this thread; setSpeed, RequestStop, Detach and Served on
// the GUI thread; speed under a readers-writer lock, the flags atomic.
// Errors: a failed stage calls Abort; the run then ends with error(text), without a stop stage.

#include "fbd/model/qzm_fs_debug_host.h"

#include <QMetaType>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>

enum CZMTaskThreadStage : int
{
    zmttsStart = 0,
    zmttsStep = 1,
    zmttsStop = 2
};

enum CZMTaskThreadMessageType : int
{
    zmttmText = 0,
    zmttmBreakpoint = kDebugMessageBreakpoint,
    zmttmError = kDebugMessageError
};

class ZMDiagramDebugThread : public QThread, public IZMFBDDebugMessenger
{
    Q_OBJECT

public:
    ZMDiagramDebugThread(QObject* owner, int speed);
    ~ZMDiagramDebugThread() override;

    QObject* GetOwner() const { return m_pOwner; }
    void setSpeed(int speed);
    int getSpeed() const;
    // The pause before a step at this speed (0 to 100), in milliseconds.
    static int StepPause(int speed);

    void sendMessage(const QString& text, int type) override;
    void sendMessage(const QString& text, CZMTaskThreadMessageType type)
    {
        sendMessage(text, int(type));
    }

    // The stage handler's report of a failed stage.
    void Abort(const QString& text);
    QString ErrorText() const;
    // Ends the run after the current step (with its stop stage).
    void RequestStop();
    // The GUI thread no longer serves repaints and marks: waits for them end at once.
    void Detach();
    // The GUI thread's answer to update(): the repaint is done.
    void Served();
    // Runs call on the thread of context and waits until it has run or the owner detached.
    void RunOnGui(QObject* context, std::function<void()> call);

signals:
    void send(CZMTaskThreadStage stage, ZMDiagramDebugThread* thread);
    void update(ZMDiagramDebugThread* thread);
    void stopped();
    void error(QString text);
    void message(QString text, int type);

protected:
    void run() override;

private:
    struct Sync;
    // Emits update and waits for Served (or a detach).
    void repaint();
    // Sleeps ms milliseconds, less when a stop or a detach comes.
    void pause(int ms);

    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bStop{false};
    QString m_ErrorText;
    QObject* m_pOwner;
    int m_Speed;
    mutable std::shared_mutex m_SpeedLock;
    // Shared with the calls posted to the GUI thread, which may run after the thread ended.
    std::shared_ptr<Sync> m_pSync;
};

Q_DECLARE_METATYPE(CZMTaskThreadStage)
Q_DECLARE_METATYPE(CZMTaskThreadMessageType)
