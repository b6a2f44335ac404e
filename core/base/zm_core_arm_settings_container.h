#pragma once

// The runtime's holder of the open project's workstation ("arm") settings and the workstation's
// share of the cycle: the pause before the next cycle and the cycle statistics that the system
// variables show. The project core creates it anew from the project's "arm" section each time a
// project is opened; the settings copy never changes while it lives.
//
// Ownership: a process-wide singleton (instance() creates it, releaseInstance() deletes it). It
// does not own the parent widget, which only becomes the parent of its dialogs.
// Thread: created and deleted on the GUI thread while no cycle runs. During a run the worker
// thread calls Init, Recalc and Finish (writers) while any thread may read the settings and the
// statistics (readers), ordered by one readers-writer lock.
// Errors: taking the lock again from the thread that holds it raises std::system_error; nothing
// else fails.
//
// An error of the cycle reaches the operator through onShowErrorMessage (any thread; queued to the
// GUI thread): the thread-error dialog opens only when an error is reported again at least ten
// seconds after the first report, one dialog at a time. The dialog itself lives above the core:
// the program installs how it is made (SetErrorDialogFactory); without a factory nothing shows.
//
// With the archive switched on it owns the value archive (ZMCoreValueArchive) with its writer
// thread and cleaning timer; the archive members below forward to it and do nothing without it.

#include "core/settings/zm_arm_settings.h"
#include "zm_common/process/zm_lazy_singleton.h"
#include "zm_common/values/zm_types.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QDateTime>

#include <functional>
#include <memory>
#include <shared_mutex>

class QWidget;
class ZMBaseDriverInterpetator;
class ZMCoreValueArchive;

// What the pause computation gives for one cycle, in microseconds.
struct ZMCycleTiming
{
    Zm::int64_t sleep;      // the pause to sleep: the computed one, at least 50
    Zm::int64_t cycle;      // the last cycle's work time
    Zm::int64_t calculated; // the computed pause, before the 50-microsecond floor
    Zm::int64_t real;       // the last pause as measured
};

class ZMCoreArmSettingsContainer : public QObject,
                                   public ZMLazySingleton<ZMCoreArmSettingsContainer>
{
    Q_OBJECT

public:
    // The shortest pause between two cycles, so that a cycle that overran its period still
    // leaves the GUI thread room to take the project mutex.
    static constexpr Zm::int64_t kMinimumSleep = 50;

    // instance(settings, parent) makes it from a copy of settings and parent when there is none,
    // else the arguments are ignored (callers that only need it pass none).
    static ZMCoreArmSettingsContainer* getInstance() { return existingInstance(); }

    void GetSettings(ZMARMSettings& out);
    // The R5 server's library, without "lib" and ".so".
    static QString Get_r5_srv_LibraryName() { return QStringLiteral("zm_r5_srv"); }
    // When the workstation serves its values to other stations (UseServer), binds the R5 server
    // library (errors 201, 202, ZMCoreLibraryLoader); otherwise never looks for it. GUI thread,
    // while no cycle runs; the project core calls it when it opens a project.
    void LoadLibraries();
    // Stops and drops the server's interpreter when one is left (a run that was aborted), then
    // closes the R5 server library when it is bound.
    void UnloadLibraries();
    // The R5 server library's handle, or null; for the server's interpreter.
    void* R5ServerLibrary() const { return m_hR5ServerLibrary; }

    // Makes the R5 server's interpreter from the settings copy and the library handle. The
    // interpreters live above the core: the runtime's driver library installs the creator when
    // it is loaded (and puts back the previous one when it goes); without one no server runs.
    using ServerInterpreterCreator =
        std::function<std::shared_ptr<ZMBaseDriverInterpetator>(const ZMARMSettings&, void*)>;
    // Installs creator and gives back the one it replaces.
    static ServerInterpreterCreator SetServerInterpreterCreator(ServerInterpreterCreator creator);
    // Stage 0, with the R5 server library bound: makes the server's interpreter (replacing any
    // earlier one), calls Init and Start. A server that cannot be bound or opened (its Init
    // gives false) is dropped with a warning, so the run goes on without it.
    void InitThread();
    // Stage 11: Stop, then the interpreter goes (and with it the server object).
    void StopThread();
    // The server's interpreter of the present run, or null.
    ZMBaseDriverInterpetator* ServerInterpreter() const { return m_pServerInterpreter.get(); }

    // Before the first cycle of a run: last cycle time, cycle count and computed pause to 0 (the
    // measured pause stays).
    void Init();
    // Before the stop stage: waits until no reader is inside.
    void Finish();
    // Stage 10 of every cycle. workNs is the thread's last work time, realPauseNs its last
    // measured pause (both nanoseconds, 0 in the first cycle); records the statistics and gives
    // the pause the thread sleeps before the next cycle, in microseconds: the period less the work
    // of the cycle before, so the first cycle pauses the whole period.
    Zm::int64_t Recalc(Zm::int64_t workNs, Zm::int64_t realPauseNs);
    // The workstation's recalculation period, which the worker thread's cycles keep; any thread.
    Zm::int64_t RecalculationPeriodMs();
    // The arithmetic of Recalc: the recalculation period periodMs less the work time, truncated
    // to whole microseconds toward zero; a negative pause sleeps kMinimumSleep.
    static ZMCycleTiming ComputeCycleTiming(Zm::int64_t periodMs, Zm::int64_t workNs,
                                            Zm::int64_t realPauseNs);
    // Stores the three values and counts one more cycle (the caller holds the write lock).
    void CalcStatistic(Zm::int64_t& cycle, Zm::int64_t& calculated, Zm::int64_t& real);

    // Makes the thread-error dialog for text with parent as its parent, shown not modal; the
    // dialog calls gone once when it closes by whatever means. GUI thread.
    using ErrorDialogFactory =
        std::function<QObject*(const QString& text, QWidget* parent, std::function<void()> gone)>;
    static void SetErrorDialogFactory(ErrorDialogFactory factory);
    // Milliseconds since the epoch; tests replace the clock (null restores the real one).
    using Clock = std::function<Zm::int64_t()>;
    static void SetClock(Clock clock);
    // Closes the open thread-error dialog (the main window, before it stops a run) and starts
    // the ten seconds afresh.
    void CloseDialogs();
    QObject* ErrorDialog() const { return m_pErrorDialog.data(); }

    // The value archive: queues a changed sample of a tag (its time in milliseconds since the
    // epoch) and returns at once (worker thread).
    void SaveToArchive(long id, const QString& name, double previous, double current,
                       Zm::int64_t timeMs);
    // Creates the archive database of that name when missing; runs on the calling thread.
    void CheckDBExisting(const QString& name);
    // The archive's size limit in thousands of bytes; 0 for none or with the archive off.
    int CheckSize() const;
    // One size-limit export on the calling thread; the file written, or an empty text.
    QString SaveArchiveToFile();
    // The archive, or null with the archive off.
    ZMCoreValueArchive* ValueArchive() const { return m_pArchive.get(); }
    // The project closes: the archive ends its values, writes what it can and stops its threads
    // (SaveToArchive does nothing from then on). GUI thread, while no cycle runs.
    void CloseArchive();

    Zm::int64_t GetStatisticCycle();
    Zm::int64_t GetCycleCount();
    Zm::int64_t GetCalculatedDelta();
    Zm::int64_t GetRealDelta();

signals:
    void onShowErrorMessage(const QString& text);

public slots:
    void OnShowErrorMessage(const QString& text);
    // The cleaning timer's run: starts one cleaning of the archive on a thread of its own.
    void ClearArchiveRows();

private:
    friend class ZMLazySingleton<ZMCoreArmSettingsContainer>;
    explicit ZMCoreArmSettingsContainer(const ZMARMSettings& settings = ZMARMSettings(),
                                        QWidget* parent = nullptr);
    ~ZMCoreArmSettingsContainer() override;
    void errorDialogGone();

    QWidget* m_pParent;
    ZMARMSettings m_Settings;
    std::shared_mutex m_Lock;
    Zm::int64_t m_iStatisticCycle = 0;
    Zm::int64_t m_iCycleCount = 0;
    Zm::int64_t m_iCalculatedDelta = 0;
    Zm::int64_t m_iRealDelta = 0;
    void* m_hR5ServerLibrary = nullptr;
    std::shared_ptr<ZMBaseDriverInterpetator> m_pServerInterpreter;
    QPointer<QObject> m_pErrorDialog;
    Zm::int64_t m_iFirstErrorMs = 0;
    std::unique_ptr<ZMCoreValueArchive> m_pArchive;
};

extern template class ZMLazySingleton<ZMCoreArmSettingsContainer>;
