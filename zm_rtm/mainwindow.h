#pragma once

// The runtime's one top-level window. It owns the open project (ZMCore) and, while the cycle
// runs, the worker thread; it opens and closes projects with the operator's login, starts and
// stops the cycle, keeps the title and the enabled commands in step with the load state and the
// current user's rights (refreshed every 200 ms, a command greyed by a right naming that right
// in its tooltip), and switches full-screen mode with its floating menu window and the strip that
// stands in for the hidden status bar.
//
// Sources, by concern: mainwindow.cpp (building, destruction, window events),
// mainwindow_start_stop.cpp (project lifecycle, start and stop, login, title, command-line
// options), mainwindow_userinterface.cpp (menus, status bar, refresh, full screen, styles,
// translations, recent projects, help), mainwindow_neighbours.cpp (the calls into the users
// container, the event log, the sound system, the main widget and the dialogs) and
// mainwindow_commands.cpp (the command bus's handlers, ZMMainWindowCommands, given what only the
// window knows) and mainwindow_archive.cpp (the value archive's spill file, its notices in the
// event log and its state on the status bar).
//
// Ownership: the window owns the core, the worker thread, the update timer and the floating menu
// window; the process-wide containers of a project (users, event log, sound, dictionaries,
// categories, workstation settings) are released when the project closes.
// Thread: GUI thread, except OnExecuteMainThread, which the worker thread calls directly for
// every stage and which touches nothing of the window.
// Errors: failures are reported to the operator in message boxes (zm_rtm::RunMessageBox).

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_main_thread_stage.h"
#include "zm_common/values/zm_types.h"

class QAction;
class QLabel;
class QStatusBar;
class QTimer;
class WaitCursor;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement;
class ZMMainThread;
class ZMMainWidget;
class ZMWorkIcon;
class ZMMainWindowCommands;
class ZMOperatorStrip;
class ZMStatusNotices;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- Project lifecycle (mainwindow_start_stop.cpp).
    void DoProjectOpen(const QString& path, WaitCursor& cursor);
    void DoProjectOpen(const QString& path);
    // Stops a running cycle first; false when that stop was refused (the project stays open).
    bool DoProjectClose(WaitCursor& cursor);
    void InitMainScreen();
    void InitPopupScreens();
    void InitButtonsOnScreen();
    void DoStartStop();
    // Asks "Close the program?" when ask is true; closes the project. True when it closed.
    bool DoExit(bool ask);
    // The exit command's steps when the system ends the runtime by the signal named: the record
    // of the signal in the event log, the stop and the close without any question, the window
    // closed. Outside the event loop: no modal loop of an earlier step may still be running.
    void StopForShutdown(const QString& signalName);
    // Runs the login dialog; true only when the dialog accepted a user.
    bool ShowLoginDialog(int mode, const QString& caption);
    void ShowWindowTitle(const QString& path);
    void ShowWindowTitle();
    // Carries out the command-line options, in order (each at most once).
    void DoProjectRun(const QStringList& options);
    // While the start opens its projects, one that does not open is a refused start
    // (zm_rtm::RefuseStart), whose box closes itself after unattendedBoxMs when that is above 0.
    void SetStartOpening(bool starting, int unattendedBoxMs);

    // --- Layout and refresh (mainwindow_userinterface.cpp).
    void SetMainMenuShortcuts();
    void SetMainMenuIcons();
    void SetStatusBar();
    // The key of command, while the command is greyed, tells why on the status bar.
    void addRefusalKey(QAction* command);
    // The Actions menu's "Sound Off" and its button on the status bar.
    void SetSoundOff(QStatusBar* bar);
    void SetUpdateTimer();
    void KillUpdateTimer();
    void SetProgramStyleSheet();
    void SetLanguage();
    void ReleaseAll();

    // For tests and the command handlers: the project, the worker thread, the central widget.
    ZMCore* Core() const { return m_pZMCore; }
    ZMMainThread* MainThread() const { return m_pMainThread; }
    ZMMainWidget* MainWidget() const { return m_pMainWidget; }
    // The floating menu window of full-screen mode, null outside it.
    QWidget* MenuWindow() const { return m_pMenuWindow; }
    // What stands in for the status bar in full screen.
    ZMOperatorStrip* OperatorStrip() const { return m_pStrip; }
    // Tells the operator why something asked for was refused: on the status bar, in full screen
    // on the strip, until another message comes or for kOperatorMessageMs.
    void TellOperator(const QString& text);
    static constexpr int kOperatorMessageMs = 15000;

public slots:
    void OnProjectOpen();
    void OnProjectClose();
    void DoExitProgect();
    void OnStartStop();
    void OnExecuteMainThread(ZMMainThreadStage stage, ZMMainThread* thread);
    void OnExit();
    void OnDebug();
    void OnLoading(Zm::int32_t, Zm::uint32_t) {}
    void SetProgramPathFileName(const QString&) {}

    void OnUpdateTimer();
    void OnFullScreen();
    void OnShowSmallWindow();
    void OnNeedUpdateRecentList();
    void OnPressRecentItem(const QString& path);
    void OnPressRecentClearAllItem();
    void OnHelp();
    void OnAbout();
    // Shows the runtime's own faults (ZMRuntimeHealth) on the status bar, or hides their label.
    void OnHealthChanged();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitUI();
    // The command bus's handlers and the Actions menu (mainwindow_commands.cpp).
    void InitCommands();
    void SetMainWidget();
    void installCoreServices();
    // Whether the current user may stop the running cycle: the right and, where the workstation
    // wants it, the login confirmed.
    bool stopAllowed(WaitCursor& cursor);
    // The stop half of DoStartStop, once allowed.
    void stopCycle();
    void startCycle();
    // A run that ended without our stop (aborted by a failing element): the stop's bookkeeping.
    void onMainThreadStopped(ZMMainThread* thread);
    void CloseRuntimeDialogs();
    // Whether the password system of the open project is off (true without a project).
    bool passwordSystemDisabled() const;

    // --- The neighbours (mainwindow_neighbours.cpp): one function per call into the users
    // container, the event log, the sound system, the main widget and the dialogs.
    enum class Right
    {
        Start,
        Stop,
        Debug,
        ResetPassword
    };
    void registerEventLogTypes();
    bool currentUserHas(Right right) const;
    // The right's name as the project's users editor shows it.
    static QString rightName(Right right);
    // Why the window's close button does nothing while the project runs.
    QString closeRefusal() const;
    QString currentOperatorName() const;
    void makeDefaultUserCurrent();
    // With the password system on: tells the event log and standard error when no user of the
    // project could log in, which the export only warns of.
    void tellWhenNobodyCanLogIn(const QString& path);
    void connectUsersContainer();
    void releaseUsersContainer();
    void logSystemMessage(int code);
    void tellEventLogRunning(bool running);
    // When the event log exists: system message 3, then the event log goes.
    void closeEventLog();
    void createSoundSystem();
    void switchSoundsOff();
    // Whether a sound holds the sound system now.
    bool soundHeld() const;
    void releaseSoundSystem();
    QWidget* createMainWidget();
    void clearScreens();
    void insertScreen(ZMCoreScreenElement* screen, bool isMain);
    void removeAllPopupScreens();
    void resetMainScreenButtons();
    ZMWorkIcon* createWorkIcon();
    QWidget* createMenuWindow();
    // Runs the login dialog modal; accepted is its accepted flag, rejected whether it ended
    // with Rejected.
    void runLoginDialog(int mode, const QString& caption, bool& accepted, bool& rejected);
    // Tells why the project at path does not open: in a box, and during the start also on
    // standard error (zm_rtm::RefuseStart), where a station nobody watches leaves its reasons.
    void refuseOpen(const QString& path, const QString& why, WaitCursor& cursor);

    // --- The value archive (mainwindow_archive.cpp).
    void installArchiveObserver();
    void removeArchiveObserver();
    // The spill file of the project about to open, told on standard error when it cannot go
    // beside the project; GUI thread, no project open.
    void prepareArchiveFor(const QString& projectFile);
    // A notice of the archive, on the GUI thread: into the event log (kept until it exists).
    void onArchiveNotice(const ZMValueArchiveNotice& notice);
    void logPendingArchiveNotices();
    void logArchiveNotice(const ZMValueArchiveNotice& notice);
    // The archive's state on the status bar; hidden without an archive.
    void showArchiveStatus();
    // The cycle stopped: no archived value is current any more (ZMCoreValueArchive::EndValues).
    void endArchivedValues();

    Ui::MainWindow* m_pUi;
    ZMMainWidget* m_pMainWidget = nullptr;
    ZMMainThread* m_pMainThread = nullptr;
    // The run a stop is waiting for, and whether a call that came in meanwhile has done the
    // stop's steps already (stopCycle).
    ZMMainThread* m_pStoppingThread = nullptr;
    bool m_bStopStepsDone = false;
    ZMWorkIcon* m_pWorkIcon = nullptr;
    QLabel* m_pOperatorLabel = nullptr;
    QLabel* m_pHealthLabel = nullptr;
    QLabel* m_pStartedLabel = nullptr;
    QLabel* m_pCapsLabel = nullptr;
    QLabel* m_pArchiveLabel = nullptr;
    QLabel* m_pMessageLabel = nullptr;
    ZMStatusNotices* m_pNotices = nullptr; // holds the message and health labels
    QAction* m_pSoundOff = nullptr;
    QWidget* m_pSoundOffButton = nullptr;
    QTimer* m_pMessageTimer = nullptr;
    ZMOperatorStrip* m_pStrip = nullptr;
    QList<ZMValueArchiveNotice> m_lPendingArchiveNotices;
    // Why the spill file of the project opening is not beside it, for its event log; empty else.
    QString m_sSpillPlaceNote;
    QTimer* m_pUpdateTimer = nullptr;
    bool m_bForcedClose = false;
    bool m_bStartOpening = false;
    int m_iStartBoxMs = 0;
    const bool m_bAskOnClose = true;
    ZMCore* m_pZMCore = nullptr;
    bool m_bWasMaximized = false;
    // The window's rectangle before full screen, given back when it ends.
    QRect m_rectBeforeFullScreen;
    // The display a full screen follows when it takes another size.
    QMetaObject::Connection m_FollowedDisplay;
    QPointer<QWidget> m_pMenuWindow;
    // "/hide_menu" given before the options' switch to full screen made the menu window: it is
    // made hidden then.
    bool m_bMenuWindowHidden = false;
    ZMMainWindowCommands* m_pCommands = nullptr;
};
