#pragma once

// The debugging panel of the FBD program tab, shown under the diagram while the program is
// simulated: what to watch (the program's registers, or the pins of one block) in an inputs and
// an outputs table (one row per variable of the registers) whose values can be set by hand, Start
// and Pause of the simulation with its speed, the run state in the first tab's title, the release
// of hand-set values, and the log of the simulation's messages in the second tab. A 200 ms tick
// refreshes values, buttons and the title while the panel is shown; the splitter, column widths and
// speed persist in the settings store (group "DebugWindowSplitter").
//
// Ownership: the FBD tab owns the panel; models and delegates are its children; the program
// element, the diagram and the debug settings are borrowed.
// Thread: GUI thread; the simulation's messages arrive through queued signals.
// Errors: none; missing stored positions leave the defaults.

#include "zm_ide/fbd/simulation/zm_diagram_debug_thread.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

#include <mutex>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class ZMCoreProgramFBDElement;
class ZMDiagramWidget;
class ZMProgramFBDEditorDebugDelegate;
class ZMProgramFBDEditorDebugModel;
class ZMProgramFBDEditorDebugSettings;
class ZMToolButton;

class ZMProgramFBDEditorDebugWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMProgramFBDEditorDebugWidget(QWidget* parent = nullptr);
    ~ZMProgramFBDEditorDebugWidget() override;

    void SetCore(ZMDiagramWidget* diagram, ZMProgramFBDEditorDebugSettings* settings);
    void SetElement(ZMCoreProgramFBDElement* element);
    int GetSpeedValue() const;
    int GetObjectType() const;
    void SetMessageFromDebugThread(const QString& text, CZMTaskThreadMessageType type);
    // A run that failed offers neither Start nor Pause: nothing would run them.
    void SetRunEnded(bool ended);
    void SaveLog(const QString& text, CZMTaskThreadMessageType type);
    void ClearMessageLog();
    void SetTimer();
    void KillTimer();
    void LoadPositions();
    void SavePositions();
    void ReleaseAll();

    ZMProgramFBDEditorDebugModel* InputsModel() const { return m_inputsModel; }
    ZMProgramFBDEditorDebugModel* OutputsModel() const { return m_outputsModel; }

public slots:
    void OnUpdate();
    void OnUpgateEntriesTables();
    void OnUpdateTimer();
    void on_cbCategory_currentIndexChanged(int index);
    void on_cbObjects_currentIndexChanged(int index);
    void on_inputsTableWidget_clicked(const QModelIndex& index);
    void on_outputsTableWidget_clicked(const QModelIndex& index);
    void on_tbStartDebug_clicked();
    void on_tbPauseDebug_clicked();
    void on_tbResetSelected_clicked();
    void on_tbResetAll_clicked();
    void on_slSpeed_valueChanged(int value);

signals:
    void onSpeedChanged(int speed);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    QWidget* buildControlRow();
    QTableView* buildTable(const QString& name, ZMProgramFBDEditorDebugModel* model,
                           ZMProgramFBDEditorDebugDelegate* delegate);
    // Releases a step held at a breakpoint (to go on, or to end it) and sets the run state.
    void setRunning(bool running);
    // The single selected row's object of the inputs table, else of the outputs table.
    QVariant selectedObject() const;
    // Category 0: one row per variable of the program's registers.
    void appendVariableRows();
    void refreshTable(QTableView* table, ZMProgramFBDEditorDebugModel* model);
    void showState();

    ZMProgramFBDEditorDebugModel* m_inputsModel = nullptr;
    ZMProgramFBDEditorDebugModel* m_outputsModel = nullptr;
    ZMProgramFBDEditorDebugDelegate* m_inputsDelegate = nullptr;
    ZMProgramFBDEditorDebugDelegate* m_outputsDelegate = nullptr;
    QList<QVariant> m_inputsRows;
    QList<QVariant> m_outputsRows;
    ZMCoreProgramFBDElement* m_element = nullptr;
    ZMProgramFBDEditorDebugSettings* m_debugSettings = nullptr;
    ZMDiagramWidget* m_diagramWidget = nullptr;
    QList<int> m_splitterSizes{500, 500};
    QTimer* m_timer = nullptr;
    QList<QPair<QString, CZMTaskThreadMessageType>> m_messages;
    std::mutex m_messagesMutex;
    bool m_released = false;
    bool m_loadingPositions = false;
    bool m_runEnded = false;

    QTabWidget* m_tabs = nullptr;
    QComboBox* m_category = nullptr;
    QLabel* m_objectsLabel = nullptr;
    QComboBox* m_objects = nullptr;
    ZMToolButton* m_start = nullptr;
    QToolButton* m_pause = nullptr;
    QSlider* m_speed = nullptr;
    QToolButton* m_resetSelected = nullptr;
    QToolButton* m_resetAll = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_inputsTable = nullptr;
    QTableView* m_outputsTable = nullptr;
    QPlainTextEdit* m_log = nullptr;
};
