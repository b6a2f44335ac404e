#pragma once

// The one top-level window of the development environment: the form with its menus and actions,
// the central tab view, the four docks (project tree, property sheet, screen element palette, FBD
// block palette) and the wiring between them. What needs no widget lives in the project services
// (zm_ide/project_services/), each reaching the window through an interface the window's
// sites implement: the project commands (ZMProjectCommands, which own the open project), the
// memory of the layout per load state (ZMWindowLayout), the preferences' apply flow
// (ZMPreferencesFlow), the runtime target and start (ZMRuntimeTarget) and the project tree's drag
// data. The sources are split by concern: mainwindow.cpp (construction, docks and the layout's
// site), mainwindow_userinterface.cpp (the set-up steps, the update timer and the recent menus),
// mainwindow_project.cpp (the project commands' site), mainwindow_save_for_rtm.cpp (export for
// the runtime and its start), mainwindow_preferences.cpp and mainwindow_links.cpp (drags, the
// Ctrl-drag that places a value, and link deletion from the tree).
//
// Ownership: owns the form, its widgets and the services; the open project is the project
// commands'.
// Thread: GUI thread only.
// Errors: the commands ask and report through centred message boxes with fixed texts; the Do*
// operations return false when the caller must not go on.

#include "zm_common/values/zm_types.h"

#include <QMainWindow>
#include <QVariant>

#include <memory>

class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class Ui_MainWindow;
class WaitCursor;
class ZMCore;
class ZMCoreBaseElement;
class ZMElementPropertiesWidget;
class ZMMainTabViewWidget;
class ZMMenuToolButton;
class ZMProgramFBDBlocksContainerWidget;
class ZMProjectsTreeSplitWidget;
class ZMScreenGraphicElementsContainerWidget;
namespace zm_drops {
class RefusalWatch;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- Layout of the load state in force.
    void SaveMainWindow();
    void LoadMainWindow();

    // --- Project commands; true means the caller may go on.
    // File > New: the new-project dialog, then the template copied and opened.
    Zm::bool_t DoProjectNew();
    // New project from a template file copied to target, opened as newly created.
    Zm::bool_t DoProjectNew(const QString& source, const QString& target, WaitCursor& guard);
    Zm::bool_t DoProjectOpen(QString name, WaitCursor& guard, Zm::bool_t isNew);
    // The program's command line (QCoreApplication::arguments()): the first argument after the
    // program's own name that is no option names a project file, opened as File > Open would
    // (a relative name from the working folder); false when there is none or it did not open.
    Zm::bool_t DoCommandLineOpen(const QStringList& arguments);
    // Save as under a chosen name: the steps after the file dialog.
    Zm::bool_t DoProjectSaveAs(const QString& name, WaitCursor& guard);
    Zm::bool_t DoProjectClose(WaitCursor& guard, Zm::bool_t ask);
    Zm::bool_t DoExit(Zm::bool_t ask);
    // Export for the runtime and start of the runtime (mainwindow_save_for_rtm.cpp): true when
    // the export dialog ran, or when the runtime was started. A start on a runtime file older
    // than the project asks first: export and start, start the old file, or cancel.
    Zm::bool_t DoProjectSaveForRTM(WaitCursor& guard);
    Zm::bool_t DoStartRTM(WaitCursor& guard);
    // Seams of the program's tests: the real user id the commands see (-1: the process's own)
    // and the hand-over file's path (empty: the fixed one).
    static void SetRealUserIdForTests(int uid);
    static void SetHandOverFileForTests(const QString& path);

    // --- For the program's own tests and tools.
    ZMCore* Core() const;
    Ui_MainWindow* Ui() const { return m_pUi; }
    ZMProjectsTreeSplitWidget* ProjectsTree() const { return m_pProjectsTreeSplitWidget; }
    ZMElementPropertiesWidget* Properties() const { return m_pElementPropertiesWidget; }
    ZMMainTabViewWidget* TabView() const { return m_pMainTabViewWidget; }
    QDockWidget* ProjectsTreeDock() const { return m_pProjectsTreeDock; }
    QDockWidget* PropertiesDock() const { return m_pPropertiesDock; }
    QDockWidget* GraphicElementsDock() const { return m_pGraphicElementsDock; }
    QDockWidget* FBDContainerDock() const { return m_pFBDContainerDock; }
    QLabel* ModifiedIndicator() const { return m_pModifiedLabel; }
    QLabel* CapsLockIndicator() const { return m_pCapsLabel; }
    void SetAskOnExit(bool ask) { m_bAskOnExit = ask; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Refreshes the commands' states before a key is matched against their shortcuts.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnUpdateTimer();
    void OnExit();
    void OnProjectSaveForRTM();
    void OnStartRTM();
    void OnNeedUpdateRecentList();
    void OnProjectProperties();
    void OnWantExecuteEditorCommand(QVariant command);
    void OnDockResize();
    void OnShowPreferencesDialog();
    void OnProgramPreferencesApply();
    void OnHelp();
    void OnAboutProgram();
    void OnLoading(Zm::int32_t total, Zm::uint32_t step);
    void OnWantDropElement(QWidget* sender, ZMCoreBaseElement* element,
                           Qt::KeyboardModifiers modifiers);
    void OnWantDeleteLink(ZMCoreBaseElement* element, Zm::int32_t index);

private:
    // The sites through which the services reach the window (mainwindow_sites_p.h).
    class Projects;
    class Layout;
    class Preferences;

    // --- Set-up steps (mainwindow_userinterface.cpp), each called once by the constructor.
    void setMainTabView();
    void loadProgramParams();
    void showWindowTitle();
    // The theme's style sheet, the font and the data files' texts, program-wide.
    void setProgramAppearance();
    // The menu commands' keys and icons.
    void setMainMenu();
    void setMainToolBars();
    void setStatusBar();
    void setMainDockPanels();
    void setUpdateTimer();
    void killUpdateTimer();
    // The side panels start hidden; the menu commands are connected.
    void connectCommands();
    // The recent-project entries and "Clear all" of a recent menu, filled again.
    void fillRecentMenu(QMenu* menu);
    // The standard error box: critical, one OK button.
    void showError(WaitCursor& guard, const QString& text);
    // Saves the project (asking first when ask and it is modified) and exports it; false when
    // the save or the export was refused.
    bool saveForRTM(WaitCursor& guard, bool ask);
    // Has the field with the focus hand over an edit it takes only when it is left, before a
    // command writes or leaves the project (kit/zm_edit_in_progress.h).
    void takeTheEditInProgress();
    // The same before a command that closes the editors (close, exit, another project): false,
    // after a box saying why, when the field refused the edit; the command then stops, so the
    // engineer reads the refusal beside the field that keeps the value.
    bool takeTheEditInProgressBeforeClosing();
    // A menu that opens takes the focus from the field that has it, which ends the edit there
    // before any of the menu's commands runs: what the field refused meanwhile counts for
    // takeTheEditInProgressBeforeClosing as if the command had taken the edit.
    void watchRefusalsWhileOpen(QMenu* menu);
    // Starts placing a "Value" element bound to element on the screen of the current tab
    // (mainwindow_links.cpp).
    void placeValueOf(ZMCoreBaseElement* element);

    Ui_MainWindow* m_pUi;
    QTimer* m_pUpdateTimer = nullptr;
    bool m_bAskOnExit = true;
    ZMMenuToolButton* m_pOpenButton = nullptr;
    QLabel* m_pModifiedLabel = nullptr;
    QProgressBar* m_pLoadingBar = nullptr;
    QLabel* m_pCapsLabel = nullptr;
    ZMMainTabViewWidget* m_pMainTabViewWidget = nullptr;
    QDockWidget* m_pProjectsTreeDock = nullptr;
    ZMProjectsTreeSplitWidget* m_pProjectsTreeSplitWidget = nullptr;
    QDockWidget* m_pPropertiesDock = nullptr;
    ZMElementPropertiesWidget* m_pElementPropertiesWidget = nullptr;
    QDockWidget* m_pGraphicElementsDock = nullptr;
    ZMScreenGraphicElementsContainerWidget* m_pScreenGraphicElementsWidget = nullptr;
    QDockWidget* m_pFBDContainerDock = nullptr;
    ZMProgramFBDBlocksContainerWidget* m_pFBDBlocksWidget = nullptr;
    std::unique_ptr<Projects> m_pProjects;
    std::unique_ptr<Layout> m_pLayout;
    std::unique_ptr<Preferences> m_pPreferences;
    // Alive while a watched menu is open and until the command it chose has begun.
    std::shared_ptr<zm_drops::RefusalWatch> m_pMenuRefusals;
};
