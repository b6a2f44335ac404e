#pragma once

// The one top-level window of the development environment: the form with its menus and actions,
// the central tab view, the four docks (project tree, property sheet, screen element palette, FBD
// block palette), the open project and the memory of its own layout, one per load state (no
// project, a project open). The sources are split by concern: mainwindow.cpp (construction,
// layout, docks), mainwindow_userinterface.cpp (the set-up steps, the update timer and the recent
// menus), mainwindow_project.cpp (the project commands) and mainwindow_save_for_rtm.cpp (export
// for the runtime and start of the runtime).
//
// Ownership: owns the form, its widgets and the open project (m_pZMCore), which only the project
// commands create and delete.
// Thread: GUI thread only.
// Errors: the project commands ask and report through centred message boxes with fixed texts;
// the Do* operations return false when the caller must not go on.

#include "zm_common/zm_types.h"

#include <QMainWindow>
#include <QVariant>

class QDockWidget;
class QLabel;
class QMimeData;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;
class Ui_MainWindow;
class WaitCursor;
class ZMCore;
class ZMCoreBaseElement;
class ZMElementPropertiesWidget;
class ZMMainTabViewWidget;
class ZMProgramFBDBlocksContainerWidget;
class ZMProjectsTreeSplitWidget;
class ZMScreenGraphicElementsContainerWidget;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- Layout, per load state.
    void SetMainTabView();
    void SaveMainWindow();
    void LoadMainWindow();

    // --- Project commands; true means the caller may go on.
    Zm::bool_t DoProjectNew();
    // New project from a template file copied to target, opened as newly created.
    Zm::bool_t DoProjectNew(const QString& source, const QString& target, WaitCursor& guard);
    Zm::bool_t DoProjectOpen();
    Zm::bool_t DoProjectOpen(QString name, WaitCursor& guard, Zm::bool_t isNew);
    Zm::bool_t DoRecentProjectOpen(const QString& name);
    // The program's command line (QCoreApplication::arguments()): the first argument after the
    // program's own name that is no option names a project file, opened as File > Open would
    // (a relative name from the working folder); false when there is none or it did not open.
    Zm::bool_t DoCommandLineOpen(const QStringList& arguments);
    Zm::bool_t DoProjectSave(WaitCursor& guard, Zm::bool_t ask);
    Zm::bool_t DoProjectSaveAs(WaitCursor& guard);
    // Save as under a chosen name: the steps after the file dialog.
    Zm::bool_t DoProjectSaveAs(const QString& name, WaitCursor& guard);
    Zm::bool_t DoProjectClose(WaitCursor& guard, Zm::bool_t ask);
    Zm::bool_t DoExit(Zm::bool_t ask);
    // Export for the runtime and start of the runtime (mainwindow_save_for_rtm.cpp): true when
    // the export dialog ran, or when the runtime was started.
    Zm::bool_t DoProjectSaveForRTM(WaitCursor& guard);
    Zm::bool_t DoStartRTM(WaitCursor& guard);
    // Seams of the program's tests: the real user id the commands see (-1: the process's own)
    // and the hand-over file's path (empty: the fixed one).
    static void SetRealUserIdForTests(int uid);
    static void SetHandOverFileForTests(const QString& path);

    // --- Set-up steps (mainwindow_userinterface.cpp), each called once by the constructor.
    void SetLanguage();
    void LoadProgramParams();
    void SaveProgramParams();
    void ShowWindowTitle(const QString& fileName);
    void ShowWindowTitle();
    void SetProgramStyleSheet();
    void SetProgramFont();
    void UpdateGeneralTRs();
    void SetMainMenuShortcuts();
    void SetMainMenuIcons();
    void SetMainToolBars();
    void SetStatusBar();
    void SetMainDockPanels();
    void SetUpdateTimer();
    void KillUpdateTimer();
    void InitUI();

    // --- For the program's own tests and tools.
    ZMCore* Core() const { return m_pZMCore; }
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

private slots:
    void OnUpdateTimer();
    void OnExit();
    void OnProjectNew();
    void OnProjectOpen();
    void OnRecentProjectOpen(const QString& name);
    void OnProjectSave();
    void OnProjectSaveAs();
    void OnProjectClose();
    void OnProjectSaveForRTM();
    void OnStartRTM();
    void OnNeedUpdateRecentList();
    void OnNeedUpdateRecentButton();
    void OnPressRecentItem();
    void OnPressRecentItem(const QString& name);
    void OnPressRecentClearAllItem();
    void OnUpdateStartTabRecentList();
    void OnProjectProperties();
    void OnWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void OnWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void OnSetFBDRecalcIndexesMode(Zm::bool_t on);
    void OnSetFBDDebugMode(Zm::bool_t on);
    void OnWantExecuteEditorCommand(QVariant command);
    void OnDockResize();
    void OnShowPreferencesDialog();
    void OnProgramPreferencesApply();
    // Tells the panels and the open editors of the new preferences; a new font size or theme
    // takes effect only at the next start, so it asks whether to leave the program now.
    void ApplyProgramPreferences();
    void OnHelp();
    void OnAboutProgram();
    void OnLoading(Zm::int32_t total, Zm::uint32_t step);
    void OnWantDropElement(QWidget* sender, ZMCoreBaseElement* element,
                           Qt::KeyboardModifiers modifiers);
    void OnDropElement(QWidget* sender, ZMCoreBaseElement* element);
    void OnCtrlDropElement(QWidget* sender, ZMCoreBaseElement* element);
    void OnWantDeleteLink(ZMCoreBaseElement* element, Zm::int32_t index);

public:
    // The drag data of a tree element: its 608-byte record under the format of its kind; null
    // for kinds that are not dragged. The caller owns the result.
    static QMimeData* DragDataOf(QWidget* source, ZMCoreBaseElement* element);

private:
    // The recent-project entries and "Clear all" of both recent menus.
    void fillRecentMenu(QMenu* menu);
    // A palette dock's height is kept while it is hidden, in the group named.
    void storeDockHeight(QDockWidget* dock, const char* group);
    // The centred box of the commands: program title, translated buttons.
    int showBox(WaitCursor& guard, int icon, const QString& text, int buttons, int defaultButton,
                int escapeButton);
    // The standard error box: critical, one OK button.
    void showError(WaitCursor& guard, const QString& text);
    // The workstation and its runtime project file, the export folders made when asked; false
    // after the error box that says why not.
    bool runtimeTarget(WaitCursor& guard, ZMCoreBaseElement*& workstation, QString& file,
                       bool createFolders);
    // Failures of opening are shown a little later, from the event loop, captioned "Error".
    void showOpenErrorLater(const QString& text);

    Ui_MainWindow* m_pUi;
    QRect m_rectNormalGeometry;
    QTimer* m_pUpdateTimer = nullptr;
    bool m_bAskOnExit = true;
    // The font size and theme in effect when the preferences dialog was last opened.
    int m_iTmpFontSizeInTheProgram = 0;
    int m_iTmpThemeInTheProgram = 0;
    QToolBar* m_pProjectsToolBar = nullptr;
    QToolButton* m_pOpenButton = nullptr;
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
    ZMCore* m_pZMCore = nullptr;
    QSize m_sizeLastWindow{-1, -1};
    QRect m_rectProjectsTree;
    QRect m_rectProperties;
};
