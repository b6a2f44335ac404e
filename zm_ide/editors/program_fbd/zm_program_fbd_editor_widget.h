#pragma once

// The editor tab of an FBD program: the tool bar over the program's diagram (ZMDiagramMainWidget).
//
// The tab decides what the tool bar enables (a 200 ms timer while shown), what the zoom slider
// means (the factor 2 to the power (value - 100) / 50), the program-wide number coding in which
// the diagram draws values, and when the order-of-recalculation mode ends: as soon as the
// selection holds anything but blocks. Commands that need a dialog or the project tree are asked
// of the main window by name through onWantExecuteCommand ("program_fbd_..."); the main window
// calls back the forwarding operations of IZMProgramFBDEditor, which go unchanged to the diagram.
// The add-bookmark, add-comment and add-breakpoint buttons ask for their adding command when
// clicked; their menus hold the go-to actions of the bookmarks in use (handled here) and the
// commands on comments and breakpoints, enabled from the lists' selection of this view.
//
// Ownership: the main tab view owns the tab; the tool bar, its actions and the diagram host are
// Qt children of the tab; element and project are borrowed.
// Thread: GUI thread only.
// Errors: none; commands that find nothing do nothing.

#include "core/elements/izm_program_fbd_editor.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/qzm_data.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QList>
#include <QString>

#include <tuple>

class QAction;
class QToolBar;
class QToolButton;
class QWidgetAction;
class ZMCoreProgramFBDElement;
class ZMDiagramMainWidget;
class ZMScaleSlider;
// --- Debugging.
class QSplitter;
class ZMProgramFBDEditorDebugSettings;
class ZMProgramFBDEditorDebugWidget;
enum CZMTaskThreadMessageType : int;
// --- Variables panels.
class WaitCursor;
class ZMProgramFBDEditorVariablesWidget;
class ZMProgramFBDVariableSettings;
class ZMScreenDelimeterControlWidget;
template <class Settings> class ZMCoreProgramVariableElement;
using ZMCoreProgramFBDElement_Variable = ZMCoreProgramVariableElement<ZMProgramFBDVariableSettings>;

class ZMProgramFBDEditorWidget : public ZMAbstractEditor, public IZMProgramFBDEditor
{
    Q_OBJECT

public:
    ZMProgramFBDEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
    ~ZMProgramFBDEditorWidget() override;

    bool IsProgramFBD() const override { return true; }
    void SetCore(ZMCore* core) override;
    ZMCoreBaseElement* GetEditorElement() const override;
    void ReleaseAll() override;

    // --- Forwarded to the diagram (IZMProgramFBDEditor).
    QString GetDiagramGUID() override;
    CZMCommentsList* GetCommentsList() override;
    CZMBreakpointsList* GetBreakpointsList() override;
    void SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element) override;
    void DoBeginFBDDrag(ZMBlockConfigTupleID id, unsigned long classId, QString libName) override;
    void DoBeginAddComment(QString text) override;
    void DoBeginAddBookmark(int number) override;
    void DoBeginAddHeader(QString text) override;
    void DoBeginAddBreakpoint() override;
    void DoPressEscape() override;
    void DoDeleteSelected() override;
    void DoSelectAll() override;
    void DoDeleteAllBreakpointsOnDiagram() override;
    void DoDeleteAllBookmarks() override;
    void DoUpdateDiagram() override;
    QList<int> GetAvailableBookmarkNumbers() override;

    ZMDiagramMainWidget* Diagram() const { return m_pDiagram; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    ZMScaleSlider* ScaleSlider() const { return m_pScaleSlider; }
    // The tab's action with this caption (tool bar or one of its button menus), or null.
    QAction* Action(const QString& caption) const;
    // The add-bookmark, add-comment and add-breakpoint buttons (0, 1, 2).
    QToolButton* AddButton(int which) const { return m_lAddButtons.value(which); }
    // Runs the enabling pass at once (the timer's step).
    void UpdateActions() { OnUpdateTimer(); }

public slots:
    void OnOrderOfRecalculation(bool on);
    void OnSetEncoding();
    void OnScaleSliderValueChanged(int value);
    void DoScale100();
    void OnDeleteSelected();
    void OnSelectAll();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void OnUpdateTimer() override;

private:
    void buildToolBar();
    QAction* addAction(const QString& caption, const char* icon);
    // A button that asks for its adding command, with a menu of further commands.
    struct MenuEntry
    {
        const char* caption;
        const char* icon;
        const char* command; // null: handled by the tab
    };
    QToolButton* addMenuButton(const QString& toolTip, const char* icon, const char* command,
                               const QString& title, std::initializer_list<MenuEntry> entries);
    void emitCommand(const char* command);
    void enableAnnotations(bool editing);
    void initEncodingButtons();
    // The diagram's blocks-only selection: not empty, and blocks alone.
    bool blocksOnlySelected() const;

    ZMCoreProgramFBDElement* m_pElement = nullptr;
    ZMDiagramMainWidget* m_pDiagram = nullptr;
    QToolBar* m_pToolBar = nullptr;
    ZMScaleSlider* m_pScaleSlider = nullptr;
    QList<QAction*> m_lEncoding;
    QList<QAction*> m_lBookmarks;
    QAction* m_pOrder = nullptr;
    QList<QToolButton*> m_lAddButtons;
    QList<QWidgetAction*> m_lAddButtonActions;
    bool m_bOrder = false;

    // --- Debugging (zm_program_fbd_editor_widget_debug.cpp): the debugging mode runs the local
    // simulation with the debugging panel under the diagram.
public:
    void SetDebugMode();
    void ResetDebugMode();
    bool IsDebugging() const { return m_bDebugging; }
    ZMProgramFBDEditorDebugWidget* DebugPanel() const { return m_pDebugPanel; }
    ZMProgramFBDEditorDebugSettings* DebugSettings() const { return m_pDebugSettings; }
public slots:
    void OnDebug(bool checked);
    void OnDebugSpeedChanged(int speed);
    void OnMessageFromDebugThread(QString text, CZMTaskThreadMessageType type);
    void OnDebugAborted();

private:
    void buildDebugging();
    void setCoreDebugging();
    void updateDebugActions();
    void ShowDebugWindow();
    void HideDebugWindow();
    void LoadDebugWindowSplitters();
    void SaveDebugWindowSplitters();

    ZMProgramFBDEditorDebugWidget* m_pDebugPanel = nullptr;
    QSplitter* m_pDebugSplitter = nullptr;
    QAction* m_pDebugAction = nullptr;
    // Held by a Qt child made after the diagram, so it outlives a run the diagram ends.
    ZMProgramFBDEditorDebugSettings* m_pDebugSettings = nullptr;
    QList<int> m_lDebugWindowSizes{600, 400};
    bool m_bDebugging = false;

    // --- The input and output variables panels beside the diagram and the requests they send
    // (zm_program_fbd_editor_widget_variables.cpp): names checked against all variables of the
    // program, deletions confirmed and their registers removed, links removed at both ends.
public:
    void Init(const QVariant& arg) override;
    void Update(const QVariant& arg) override;
    ZMProgramFBDEditorVariablesWidget* InputPanel() const { return m_pInputPanel; }
    ZMProgramFBDEditorVariablesWidget* OutputPanel() const { return m_pOutputPanel; }
    ZMScreenDelimeterControlWidget* InputStrip() const { return m_pInputStrip; }
    ZMScreenDelimeterControlWidget* OutputStrip() const { return m_pOutputStrip; }
public slots:
    void OnSetVisibleVariablesPanel(Zm::bool_t show, ZMCoreProgramFBDElement_Variable* variable);
    void OnSetVisibleInputVariablesPanel(Zm::bool_t show,
                                         ZMCoreProgramFBDElement_Variable* variable = nullptr);
    void OnSetVisibleOutputVariablesPanel(Zm::bool_t show,
                                          ZMCoreProgramFBDElement_Variable* variable = nullptr);
    void OnAddVariable(QString record);
    void OnInputAddTemlateVariable(ZMProgramFBDVariableSettings& settings);
    void OnOutputAddTemlateVariable(ZMProgramFBDVariableSettings& settings);
    void OnDeleteVariables(QList<ZMCoreProgramFBDElement_Variable*> variables);
    void OnEditVariable(ZMCoreProgramFBDElement_Variable* variable, QString record);
    void OnVariableNameChanged(QString oldName, QString newName);
    void OnVariableParamsChanged(QString name,
                                 std::tuple<CZMDataDimension, CZMDirection, QString> params);
    void OnInputDeleteLink(ZMCoreProgramFBDElement_Variable* variable, Zm::int32_t index);
    void OnOutputDeleteLink(ZMCoreProgramFBDElement_Variable* variable, Zm::int32_t index);

private:
    void buildVariablesPanels();
    void setCoreVariables();
    void releaseVariables();
    void setVariablesPanelsDisabled(bool disabled);
    void connectPanel(ZMProgramFBDEditorVariablesWidget* panel, bool input);
    void setPanelVisible(bool input, bool show, ZMCoreProgramFBDElement_Variable* variable);
    // The panel that sent the request being served.
    ZMProgramFBDEditorVariablesWidget* requestingPanel() const;
    // Whether a variable of the program other than except bears name (letter case aside); tells
    // so when it does.
    bool refuseTakenName(const QString& name, const ZMCoreBaseElement* except, WaitCursor& cursor);

    QSplitter* m_pVariablesSplitter = nullptr;
    ZMProgramFBDEditorVariablesWidget* m_pInputPanel = nullptr;
    ZMProgramFBDEditorVariablesWidget* m_pOutputPanel = nullptr;
    ZMScreenDelimeterControlWidget* m_pInputStrip = nullptr;
    ZMScreenDelimeterControlWidget* m_pOutputStrip = nullptr;
};
