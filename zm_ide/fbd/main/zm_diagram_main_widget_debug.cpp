// The diagram host's part of the local simulation: starting the thread, the stage handler that
// runs start, step and stop on the model lists, and the end of a run.
//
// A run ends cooperatively. The thread stops after the current step once asked; everything it
// waits for (a repaint, a breakpoint mark, the step pause, a hold at a breakpoint) can be cut
// short from here, so waiting for the thread to finish always ends and the thread is never
// terminated in the middle of a step with the lists' locks held.

#include "zm_ide/fbd/main/zm_diagram_main_widget.h"

#include "core/elements/zm_core_program_fbd_element.h"
#include "core/settings/zm_program_fbd_settings.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/zm_fbd_idle_blocks.h"
#include "zm_ide/fbd/simulation/zm_diagram_debug_thread.h"
#include "zm_ide/fbd/simulation/zm_program_fbd_editor_debug_settings.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace sim = zm_fbd_simulation;

// Marks a breakpoint on the diagram for the model lists. A call from the simulation thread is
// carried out on the GUI thread and waited for, so a release that follows the hold always finds
// the mark made.
class ZMDiagramDebugBreakpointView final : public IZMFBDBreakpointView
{
public:
    ZMDiagramDebugBreakpointView(ZMDiagramWidget* widget, ZMDiagramDebugThread* thread)
        : m_pWidget(widget), m_pThread(thread)
    {
    }
    ~ZMDiagramDebugBreakpointView() = default;

    void SetBreakpointTriggered(CZMBreakpoint* breakpoint, bool triggered, bool select,
                                bool center) override
    {
        ZMDiagramWidget* widget = m_pWidget.data();
        if (!widget)
            return;
        m_pThread->RunOnGui(
            widget, [=] { widget->SetBreakpointTriggered(breakpoint, triggered, select, center); });
    }

private:
    QPointer<ZMDiagramWidget> m_pWidget;
    ZMDiagramDebugThread* m_pThread;
};

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("ZMDiagramMainWidget", text);
}

// A stage's failure: the system's text, and what the station says of it, told after that text's
// line on a line of its own.
class StageFailure : public std::logic_error
{
public:
    StageFailure(const QString& text, const QString& help)
        : std::logic_error(text.toStdString()), m_Help(help)
    {
    }
    const QString& Help() const { return m_Help; }

private:
    QString m_Help;
};

void failIf(Zm::uint32_t code, const QString& text, const QString& help = QString())
{
    if (code != 0)
        throw StageFailure(text, help);
}

// "Error: <text>.", and the help of a stage's failure on the next line.
QString failureMessage(const std::exception& e)
{
    QString text = translated("Error: %1.").arg(QString::fromUtf8(e.what()));
    if (auto* failure = dynamic_cast<const StageFailure*>(&e))
        if (!failure->Help().isEmpty())
            text += QLatin1Char('\n') + failure->Help() + QLatin1Char('.');
    return text;
}

// The list's text is read once its call has returned, never before it as an argument beside
// the call could be.
template <class List> void failIf(Zm::uint32_t code, const List* list)
{
    if (code != 0)
        failIf(code, list->GetLastDebugThreadMessageText());
}

} // namespace

void ZMDiagramMainWidget::DoStartDebug(ZMProgramFBDEditorDebugSettings* settings, int speed)
{
    ZM_ASSERT(settings);
    if (!settings)
        return;
    // A run asked to end may not have reported its end yet: it ends now, before the new one.
    if (m_pDebugThread) {
        DoResetDebug();
        finishDebugThread();
    }
    m_pDebugSettings = settings;
    // Read once here: the program's settings belong to the GUI thread.
    m_bDebugOnCall = m_pElement && m_pElement->GetSettings().ExecutionMethod() ==
                                       ZMProgramFBDSettings::ExecuteOnCall;
    m_pDebugThread = new ZMDiagramDebugThread(this, speed);
    m_pDebugBreakpointView = new ZMDiagramDebugBreakpointView(m_pDiagramWidget, m_pDebugThread);
    using Self = ZMDiagramMainWidget;
    connect(m_pDebugThread, &ZMDiagramDebugThread::send, this, &Self::doExecuteDebugThread,
            Qt::DirectConnection);
    // Queued, not blocking: the thread waits for Served, which a stop can cut short.
    connect(m_pDebugThread, &ZMDiagramDebugThread::update, this, &Self::doUpdateDebugThread,
            Qt::QueuedConnection);
    connect(m_pDebugThread, &ZMDiagramDebugThread::stopped, this, &Self::doStopDebug,
            Qt::QueuedConnection);
    connect(m_pDebugThread, &ZMDiagramDebugThread::error, this, &Self::doAbortDebugThread,
            Qt::QueuedConnection);
    connect(m_pDebugThread, &ZMDiagramDebugThread::message, this, &Self::doMessageFromDebugThread,
            Qt::QueuedConnection);
    qzm::breakpoint_lock::ResetForRun();
    if (m_pDiagramWidget)
        m_pDiagramWidget->SetRun(true, true);
    reportIdleBlocks();
    m_pDebugThread->start(QThread::InheritPriority);
}

// Such a block runs without a fault and its outputs stay 0, here as at run time: the log is
// where the run says so.
void ZMDiagramMainWidget::reportIdleBlocks()
{
    for (long i = 0; m_pFBDs && i < m_pFBDs->GetCount(); ++i) {
        Zm::CZMFBDSettings record;
        m_pFBDs->Get(i)->GetFBDSettings(record);
        if (zm_fbd_idle::ComputesNothing(record))
            emit onMessageFromDebugThread(
                translated("Warning: %1")
                    .arg(zm_fbd_idle::Fact(zm_fbd_idle::NameOf(record), record.class_id)),
                zmttmText);
    }
}

void ZMDiagramMainWidget::SetDebugSpeed(int speed)
{
    if (m_pDebugThread)
        m_pDebugThread->setSpeed(speed);
}

void ZMDiagramMainWidget::releaseHeldStep(bool abandon)
{
    CZMBreakpoint* held = sim::ReleaseHeldStep(abandon);
    if (held && m_pDiagramWidget)
        m_pDiagramWidget->SetBreakpointTriggered(held, false, false, false);
}

void ZMDiagramMainWidget::DoResetDebug()
{
    if (!m_pDebugThread)
        return;
    if (m_pDebugSettings->GetRunState() == CZMDebugRunState::HeldAtBreakpoint) {
        releaseHeldStep(true);
        m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
    }
    m_pDebugThread->RequestStop();
    // The rest of the current step may still meet a breakpoint: such a hold is ended too, until
    // the thread reports that it stopped.
    if (!m_pDebugEndTimer) {
        m_pDebugEndTimer = new QTimer(this);
        m_pDebugEndTimer->setInterval(20);
        connect(m_pDebugEndTimer, &QTimer::timeout, this, [this] {
            if (sim::IsStepHeld()) {
                releaseHeldStep(true);
                m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
            }
        });
    }
    m_pDebugEndTimer->start();
}

bool ZMDiagramMainWidget::isStaleDebugSender() const
{
    QObject* from = sender();
    return from && qobject_cast<ZMDiagramDebugThread*>(from) && from != m_pDebugThread;
}

void ZMDiagramMainWidget::doStopDebug()
{
    if (isStaleDebugSender() || !m_pDebugThread)
        return;
    if (m_pDebugSettings->GetRunState() == CZMDebugRunState::HeldAtBreakpoint)
        releaseHeldStep(false);
    if (m_pDiagramWidget)
        m_pDiagramWidget->SetRun(false, true);
    finishDebugThread();
}

void ZMDiagramMainWidget::finishDebugThread()
{
    if (m_pDebugEndTimer)
        m_pDebugEndTimer->stop();
    ZMDiagramDebugThread* thread = m_pDebugThread;
    if (!thread)
        return;
    thread->RequestStop();
    thread->Detach();
    while (!thread->wait(20)) {
        if (sim::IsStepHeld()) {
            releaseHeldStep(true);
            m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
        }
    }
    m_pDebugThread = nullptr;
    // No step runs now: the pins get back what they stored before the run.
    if (m_pFBDs)
        m_pFBDs->EndRun();
    delete m_pDebugBreakpointView;
    m_pDebugBreakpointView = nullptr;
    // Its queued signals are delivered first, and then ignored as stale.
    thread->deleteLater();
}

void ZMDiagramMainWidget::doAbortDebugThread(QString)
{
    if (isStaleDebugSender() || !m_pDebugThread)
        return;
    m_pDebugThread->RequestStop();
    doStopDebug();
    emit onDebugAborted();
}

void ZMDiagramMainWidget::doUpdateDebugThread(ZMDiagramDebugThread* thread)
{
    if (!m_bReleased && m_pDiagramWidget && thread == m_pDebugThread)
        m_pDiagramWidget->UpdateDiagram(false, false);
    thread->Served();
}

void ZMDiagramMainWidget::doMessageFromDebugThread(QString text, int type)
{
    if (!m_bReleased)
        emit onMessageFromDebugThread(text, CZMTaskThreadMessageType(type));
}

void ZMDiagramMainWidget::doExecuteDebugThread(CZMTaskThreadStage stage,
                                               ZMDiagramDebugThread* thread)
{
    if (m_bReleased)
        return;
    try {
        if (!m_pDebugSettings || !m_pElement || !m_pRegisters || !m_pFBDs)
            throw std::logic_error(translated("No program to simulate").toStdString());
        runDebugStage(stage, thread);
    } catch (const std::exception& e) {
        const QString text = failureMessage(e);
        thread->sendMessage(text, zmttmError);
        thread->Abort(text);
    }
}

void ZMDiagramMainWidget::runDebugStage(CZMTaskThreadStage stage, ZMDiagramDebugThread* thread)
{
    switch (stage) {
    case zmttsStart: {
        Zm::uint32_t code = m_pRegisters->Start();
        failIf(code, translated("(%1): Operation \"Start\", Register %2.")
                         .arg(code)
                         .arg(m_pRegisters->GetErrorRegisterIndex() + 1));
        unsigned flags = 0;
        failIf(m_pRegisters->Reset(flags), m_pRegisters);
        // The station's start: no block computes before the first step has read the inputs,
        // and the registers hold their initial values.
        code = m_pRegisters->WithInitialValues([this] { return m_pFBDs->StartRun(); });
        failIf(code,
               translated("(%1): Operation \"Start\", FBD %2.")
                   .arg(code)
                   .arg(m_pFBDs->GetErrorFBDIndex() + 1),
               m_pFBDs->GetLastDebugThreadMessageText());
        break;
    }
    case zmttsStep:
        runDebugStep(thread);
        break;
    case zmttsStop:
        if (m_bDebugOnCall)
            break;
        failIf(m_pRegisters->Stop(), m_pRegisters);
        failIf(m_pFBDs->Stop(), m_pFBDs);
        break;
    }
}

void ZMDiagramMainWidget::runDebugStep(ZMDiagramDebugThread* thread)
{
    if (m_pDebugSettings->GetRunState() == CZMDebugRunState::Stopped)
        return;
    unsigned flags = 0;
    IZMFBDBreakpointView* view = m_pDebugBreakpointView;
    failIf(m_pRegisters->Execute(m_pDebugSettings, tdIN, flags, view, thread), m_pRegisters);
    if (sim::TakeAbandon())
        return;
    Zm::uint32_t blockFlags = 0;
    // A block that failed ends the simulation, told by the list; one that left the step (89)
    // only ends the step's blocks.
    const Zm::uint32_t code = m_pFBDs->Execute(m_pDebugSettings, blockFlags, view, thread);
    if (code != kFBDLeaveStep)
        failIf(code, m_pFBDs);
    if (sim::TakeAbandon())
        return;
    failIf(m_pRegisters->Execute(m_pDebugSettings, tdOUT, flags, view, thread), m_pRegisters);
    if (sim::TakeAbandon())
        return;
    if (m_bDebugOnCall)
        m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
}
