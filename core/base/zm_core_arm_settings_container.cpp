/*
 * Keeps a copy of the open project's settings and, once per cycle, turns the measured work time
 * into the next pause, with the figures shared with reader threads under one readers-writer lock.
 * Beside that it looks after three optional helpers, each null while absent: the value archive,
 * the R5 server's interpreter and the thread-error dialog. The server calls have an order:
 * LoadLibraries binds the handle, InitThread starts the interpreter, StopThread drops it, and
 * UnloadLibraries closes the library last. The dialog factory, the clock and the interpreter
 * creator are process-wide and outlive any one container.
 */
#include "core/base/zm_core_arm_settings_container.h"

#include "core/base/zm_base_driver_interpetator.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_value_archive.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

#include <QDateTime>
#include <QDebug>

#include <mutex>

template class ZMLazySingleton<ZMCoreArmSettingsContainer>;

namespace {

ZMCoreArmSettingsContainer::ErrorDialogFactory& errorDialogFactory()
{
    // Built on first use, so installing a factory during static initialisation cannot meet an
    // object that is not constructed yet.
    static ZMCoreArmSettingsContainer::ErrorDialogFactory factory;
    return factory;
}

ZMCoreArmSettingsContainer::Clock& testClock()
{
    static ZMCoreArmSettingsContainer::Clock clock;
    return clock;
}

Zm::int64_t nowMs()
{
    return testClock() ? testClock()() : QDateTime::currentMSecsSinceEpoch();
}

ZMCoreArmSettingsContainer::ServerInterpreterCreator& serverInterpreterCreator()
{
    static ZMCoreArmSettingsContainer::ServerInterpreterCreator creator;
    return creator;
}

// A repeated report shows the dialog only this long after the first one.
constexpr Zm::int64_t kErrorRepeatMs = 9999;

} // namespace

ZMCoreArmSettingsContainer::ZMCoreArmSettingsContainer(const ZMARMSettings& settings,
                                                       QWidget* parent)
    : m_pParent(parent), m_Settings(settings)
{
    // A null m_pArchive is the only sign that archiving is off; the forwarding members below test
    // it instead of the setting.
    if (m_Settings.UseArchive())
        m_pArchive =
            std::make_unique<ZMCoreValueArchive>(m_Settings, ZMCoreValueArchive::DefaultOptions());
    // Queued, because the signal may come from the worker thread while the slot makes a widget:
    // the slot must run in the event loop of this object's own thread.
    connect(this, &ZMCoreArmSettingsContainer::onShowErrorMessage, this,
            &ZMCoreArmSettingsContainer::OnShowErrorMessage, Qt::QueuedConnection);
}

ZMCoreArmSettingsContainer::~ZMCoreArmSettingsContainer()
{
    m_pServerInterpreter.reset();
    if (m_pErrorDialog)
        m_pErrorDialog->deleteLater();
}

void ZMCoreArmSettingsContainer::CloseArchive()
{
    m_pArchive.reset();
}

void ZMCoreArmSettingsContainer::SaveToArchive(long id, const QString& name, double previous,
                                               double current, Zm::int64_t timeMs)
{
    if (m_pArchive)
        m_pArchive->SaveToArchive(id, name, previous, current, timeMs);
}

void ZMCoreArmSettingsContainer::CheckDBExisting(const QString& name)
{
    if (m_pArchive)
        m_pArchive->CheckDBExisting(name);
}

int ZMCoreArmSettingsContainer::CheckSize() const
{
    return m_pArchive ? m_pArchive->CheckSize() : 0;
}

QString ZMCoreArmSettingsContainer::SaveArchiveToFile()
{
    return m_pArchive ? m_pArchive->SaveArchiveToFile() : QString();
}

void ZMCoreArmSettingsContainer::ClearArchiveRows()
{
    if (m_pArchive)
        m_pArchive->ClearArchiveRows();
}

void ZMCoreArmSettingsContainer::SetErrorDialogFactory(ErrorDialogFactory factory)
{
    errorDialogFactory() = std::move(factory);
}

void ZMCoreArmSettingsContainer::SetClock(Clock clock)
{
    testClock() = std::move(clock);
}

void ZMCoreArmSettingsContainer::OnShowErrorMessage(const QString& text)
{
    if (m_pErrorDialog)
        return;
    // Zero means that no report has been timed yet. With a first report at 1000 ms, one at 10999
    // gives 9999 and is dropped, while one at 11000 gives 10000 and opens the dialog with its own
    // text.
    if (m_iFirstErrorMs == 0) {
        m_iFirstErrorMs = nowMs();
        return;
    }
    if (nowMs() - m_iFirstErrorMs <= kErrorRepeatMs || !errorDialogFactory())
        return;
    // The dialog can outlive this container, since its deletion is deferred; the guarded pointer
    // turns a late callback into a no-op.
    QPointer<ZMCoreArmSettingsContainer> self(this);
    m_pErrorDialog = errorDialogFactory()(text, m_pParent, [self] {
        if (self)
            self->errorDialogGone();
    });
}

void ZMCoreArmSettingsContainer::errorDialogGone()
{
    if (m_pErrorDialog)
        m_pErrorDialog->deleteLater();
    m_pErrorDialog = nullptr;
    // The wait restarts from the closing time, so an error that keeps coming cannot reopen the
    // dialog at once. CloseDialogs sets zero instead, and there the next report only starts the
    // timing.
    m_iFirstErrorMs = nowMs();
}

void ZMCoreArmSettingsContainer::CloseDialogs()
{
    if (QObject* dialog = m_pErrorDialog.data()) {
        // Cleared before the close, so that the callback the close sets off finds no dialog left
        // to handle. The zero written at the end then replaces the time that callback stored.
        m_pErrorDialog = nullptr;
        // close() is the widget's slot; the core does not link the widgets module.
        QMetaObject::invokeMethod(dialog, "close");
        dialog->deleteLater();
    }
    m_iFirstErrorMs = 0;
}

void ZMCoreArmSettingsContainer::GetSettings(ZMARMSettings& out)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    out = m_Settings;
}

void ZMCoreArmSettingsContainer::Init()
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_iStatisticCycle = 0;
    m_iCycleCount = 0;
    m_iCalculatedDelta = 0;
}

void ZMCoreArmSettingsContainer::Finish()
{
    // The empty body is the point: the exclusive lock is granted only once the present readers
    // have left, and it is released on return, so later readers are not shut out.
    std::unique_lock<std::shared_mutex> lock(m_Lock);
}

ZMCycleTiming ZMCoreArmSettingsContainer::ComputeCycleTiming(Zm::int64_t periodMs,
                                                             Zm::int64_t workNs,
                                                             Zm::int64_t realPauseNs)
{
    ZMCycleTiming timing;
    // Milliseconds become nanoseconds before the subtraction. A period of 100 ms with 30000000 ns
    // of work gives 70000 microseconds; 10 ms with 12000000 ns gives -2000, so sleep becomes 50
    // while calculated stays -2000.
    timing.calculated = (periodMs * 1000000 - workNs) / 1000;
    timing.sleep = timing.calculated >= 0 ? timing.calculated : kMinimumSleep;
    timing.cycle = workNs / 1000;
    timing.real = realPauseNs / 1000;
    return timing;
}

Zm::int64_t ZMCoreArmSettingsContainer::Recalc(Zm::int64_t workNs, Zm::int64_t realPauseNs)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    ZMCycleTiming timing =
        ComputeCycleTiming(m_Settings.RecalculationPeriod(), workNs, realPauseNs);
    // Gets the computed pause, not the one slept, so the statistics show by how much a cycle
    // overran. It takes no lock itself: the mutex is not recursive and is already held here.
    CalcStatistic(timing.cycle, timing.calculated, timing.real);
    return timing.sleep;
}

Zm::int64_t ZMCoreArmSettingsContainer::RecalculationPeriodMs()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_Settings.RecalculationPeriod();
}

void ZMCoreArmSettingsContainer::CalcStatistic(Zm::int64_t& cycle, Zm::int64_t& calculated,
                                               Zm::int64_t& real)
{
    m_iStatisticCycle = cycle;
    m_iCalculatedDelta = calculated;
    m_iRealDelta = real;
    ++m_iCycleCount;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetStatisticCycle()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iStatisticCycle;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetCycleCount()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iCycleCount;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetCalculatedDelta()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iCalculatedDelta;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetRealDelta()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iRealDelta;
}

void ZMCoreArmSettingsContainer::LoadLibraries()
{
    if (!m_Settings.UseServer() || m_hR5ServerLibrary)
        return;
    m_hR5ServerLibrary = ZMCoreLibraryLoader::Load(Get_r5_srv_LibraryName(), kZMR5ServerPlugin,
                                                   ZMCoreLibraryLoader::kR5Server);
}

void ZMCoreArmSettingsContainer::UnloadLibraries()
{
    // A run that was aborted never reached stage 11: its server must go while its code is there.
    StopThread();
    ZMCoreLibraryLoader::Unload(m_hR5ServerLibrary);
}

ZMCoreArmSettingsContainer::ServerInterpreterCreator
ZMCoreArmSettingsContainer::SetServerInterpreterCreator(ServerInterpreterCreator creator)
{
    ServerInterpreterCreator previous = std::move(serverInterpreterCreator());
    serverInterpreterCreator() = std::move(creator);
    return previous;
}

void ZMCoreArmSettingsContainer::InitThread()
{
    if (!m_hR5ServerLibrary)
        return;
    // Dropped before anything can fail, so from here on each early return leaves no interpreter
    // from a former run behind.
    m_pServerInterpreter.reset();
    if (!serverInterpreterCreator())
        return;
    std::shared_ptr<ZMBaseDriverInterpetator> interpreter =
        serverInterpreterCreator()(m_Settings, m_hR5ServerLibrary);
    if (!interpreter)
        return;
    if (!interpreter->Init(nullptr, 0, 0)) {
        qWarning().noquote() << "The R5 server does not run:" << interpreter->LastError();
        return;
    }
    interpreter->Start(0, 0);
    // Stored only after Init succeeded and Start was called, so StopThread never stops an
    // interpreter that was not started.
    m_pServerInterpreter = std::move(interpreter);
}

void ZMCoreArmSettingsContainer::StopThread()
{
    // Makes a second call harmless, which UnloadLibraries needs because it calls this also after a
    // run that ended normally.
    if (!m_hR5ServerLibrary || !m_pServerInterpreter)
        return;
    m_pServerInterpreter->Stop(0, 0);
    m_pServerInterpreter.reset();
}
