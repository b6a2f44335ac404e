#pragma once

// The export of the open project for the runtime: the modal dialog ZMExportToRTMDialog, which
// starts exporting as soon as it is built and lists every step, warning and error in a message
// list with three filters (errors, warnings, messages: a click on one hides its lines, a second
// click shows them again), and its pacing thread ZMExportThread. A line about an element
// leads there: a double-click on it once the export has ended closes the dialog, and the caller
// opens that element (ChosenPlaceId).
//
// The export runs in thirteen stages (0 to 12): start, the document's root, the project settings,
// the workstation, the users, dictionaries, screens, variables, system variables, programs and
// drivers (each with its checks, zm_export_checks.h), writing the file, end. The stages run one
// after another in the worker, which looks at the abort request between stages; the window stays
// answering meanwhile, its progress bar counting the elements written, and each line the worker
// finds is handed to the dialog in the order found. A stage that found an error keeps the file
// from being written, but the later stages still run, so one export lists every problem. The file
// is written as the stages go, into a temporary file beside the old one that replaces it only once
// complete, so a failed or aborted export leaves the last good file.
//
// Abort ("Abort", closing the window, Escape) ends the export after the running stage; the
// dialog closes once the worker has ended. The worker is never terminated.
//
// Ownership: the dialog owns its worker and its message model; the request's elements belong to
// the project and are only read (their save flags are set and reset while they save). The
// dialog is modal, so nothing edits the project while the worker reads it.
// Thread: the dialog in the GUI thread; the stages, the writer and the checks in the worker.
// Errors: shown in the message list; nothing is thrown.

#include "core/settings/zm_project_settings.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "kit/zm_dialog.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>

class QHBoxLayout;
class QListView;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTimer;
class QToolButton;
class ZMCoreBaseElement;
class ZMExportThread;
struct ZMExportDocument;

using ZMElementPointerList = QList<ZMCoreBaseElement*>;

// The export request: project folder, export folder, workstation folder (each ending in "/"),
// runtime project file, a copy of the project settings, the workstation, and the variables,
// programs, drivers, message dictionaries, users and system variables of the project.
using ZMExportToRTMRequest =
    std::tuple<QString, QString, QString, QString, ZMProjectSettings, ZMCoreBaseElement*,
               ZMElementPointerList, ZMElementPointerList, ZMElementPointerList,
               ZMElementPointerList, ZMElementPointerList, ZMElementPointerList>;

enum class ZMExportThreadStage : int
{
    Start = 0,
    Root = 1,
    ProjectSettings = 2,
    Arm = 3,
    Users = 4,
    Dictionaries = 5,
    Screens = 6,
    Variables = 7,
    SysVariables = 8,
    Programs = 9,
    Drivers = 10,
    Save = 11,
    End = 12,
};
Q_DECLARE_METATYPE(ZMExportThreadStage)

class ZMExportThread : public QThread
{
    Q_OBJECT

public:
    using StageRunner = std::function<void(ZMExportThreadStage)>;
    explicit ZMExportThread(StageRunner runStage) : m_fRunStage(std::move(runStage)) {}

    // For the program's tests: called in the worker before each stage, before the abort request
    // is looked at, so that a test can hold the worker there. Empty: none.
    static void SetStageGateForTests(StageRunner gate);

    void RequestAbort() { m_bAbort = true; }
    void SetDone() { m_bDone = true; }
    QString LastError() const { return m_sLastError; }

signals:
    void stopped();
    void error(QString text);

protected:
    void run() override;

private:
    static StageRunner s_fStageGateForTests;
    StageRunner m_fRunStage;
    int m_iStage = 0;
    std::atomic_bool m_bAbort{false};
    std::atomic_bool m_bDone{false};
    QString m_sLastError;
};

class ZMExportToRTMDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    ZMExportToRTMDialog(const ZMExportToRTMRequest& request, QWidget* parent,
                        QWidget* caption = nullptr);
    ~ZMExportToRTMDialog() override;

    // For the program's tests: every line added so far, and whether the export has ended.
    const QList<ZMExportFilterItem>& Lines() const { return m_lLines; }
    // The element whose line the engineer double-clicked once the export had ended (which closed
    // the dialog): the caller opens it. -1 when none was.
    long ChosenPlaceId() const { return m_iChosenPlaceId; }
    bool IsRunning() const { return m_pThread != nullptr; }

public slots:
    void reject() override;

private slots:
    void on_pbOK_clicked();
    void on_tbErrors_toggled(bool);
    void on_tbWarnings_toggled(bool);
    void on_tbMessages_toggled(bool);
    void OnStopThread();
    void OnAbortThread(QString text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm(QWidget* caption);
    QHBoxLayout* buildFilters();
    void retranslate();
    void Start();
    void AddRecord(ZMExportMessageCategory category, const QString& text, bool store,
                   long placeId = -1);
    void openPlace(const QModelIndex& index);
    void UpdateButtonsTitles();
    void refill();
    // Grows the dialog until every line of the list is seen whole, within the screen it is on.
    void fitToLines();
    // In the worker: one stage, its lines handed to the dialog.
    void runStage(ZMExportThreadStage stage);
    // One of the stages 2 to 10: its first line, its section with its checks, its "- OK." line.
    void sectionStage(ZMExportThreadStage stage);
    void SaveStep();
    // From the worker: a line for the list and its store, or anything else the dialog shows, run
    // in the GUI thread in the order handed over.
    void record(ZMExportMessageCategory category, const QString& text, long placeId = -1);
    void inDialog(std::function<void()> change);
    void showProgress();
    // Asks the worker to end after the running stage; true when there is none left to wait for.
    bool abortAndFinish();

    ZMExportToRTMRequest m_Request;
    std::unique_ptr<ZMExportDocument> m_pDocument;
    std::unique_ptr<ZMExportChecks> m_pChecks;
    ZMExportThread* m_pThread = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    QList<ZMExportFilterItem> m_lLines;
    // Touched by the worker only while it runs.
    bool m_bStageError = false;
    bool m_bExportFailed = false;
    // The elements written so far, counted by the worker, and how many there are.
    std::atomic_int m_iWritten{0};
    int m_iToWrite = 0;
    bool m_bCloseWhenStopped = false;
    long m_iChosenPlaceId = -1;

    QToolButton* m_pErrors = nullptr;
    QToolButton* m_pWarnings = nullptr;
    QToolButton* m_pMessages = nullptr;
    QListView* m_pList = nullptr;
    QPushButton* m_pOK = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;
};
