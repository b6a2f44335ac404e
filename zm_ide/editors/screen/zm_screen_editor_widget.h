#pragma once

// The editor tab of one screen: a tool bar (clipboard, undo and redo, deletion, the eight
// alignments, the stacking order, the zoom slider and "Scale 100%") over the screen canvas,
// with a side panel beside it behind a splitter (the screen's variables; hidden until the strip
// left of it is clicked, Shift+V or Shift+A, which selects all variables, is pressed on the
// canvas, or a variable is to be shown). The tab owns the screen's undo history and hands it to
// the canvas; it keeps the actions' enabled state with the editors' 200 ms update timer, and
// routes the screen element's requests (placing, selecting, blocking) to the canvas.
//
// Actions are enabled while the project tree is idle (g_progectTreeUpdateCount 0): paste with
// screen data on the clipboard, copy, cut and delete with a selection, undo and redo with
// history, the alignments with two or more selected items, the stacking-order commands with one
// selected item that can move that way. A command disables all of them until the next tick.
//
// Ownership: made by the screen element through the registered creator; the main tab view owns
// the widget. The undo stack is owned and deleted with the tab; the screen and the project are
// plain pointers.
// Thread: GUI thread only.
// Errors: an element that is not a screen, a null project and requests for elements that are no
// screen items are programming errors (ZM_ASSERT).

#include "core/elements/izm_screen_editor.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <functional>

class QAction;
class QGraphicsItem;
class QMenu;
class QSplitter;
class QToolBar;
class ZMCoreScreenElement;
class ZMScaleSlider;
class ZMScreenDelimeterControlWidget;
class ZMScreenEditorScreenWidget;
class ZMScreenEditorVariablesWidget;
class ZMScreenEditorWidgetUndoRedo;
class ZMCoreScreenElement_Variable;
class ZMScreenVariableSettings;

class ZMScreenEditorWidget : public ZMAbstractEditor, public IZMScreenEditor
{
    Q_OBJECT

public:
    // Where the one selected element stands among the screen's children.
    struct SelectedInfo_t
    {
        int currentIndex = 0;
        int lastIndex = 0;
        int firstIndex = 0;
        bool isValid = false;
    };

    ZMScreenEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
    ~ZMScreenEditorWidget() override;

    bool IsScreen() const override { return true; }
    void SetCore(ZMCore* core) override;
    ZMCoreBaseElement* GetEditorElement() const override;
    void ReleaseAll() override;
    void UpdateProperties() override;
    void Repaint() override;
    void Init(const QVariant& value) override;
    void Update(const QVariant& value) override;
    void ClearUndoRedo() override;

    void DoBeginGEItemCreate(ZMScreenGraphicsElementSettings* settings) override;
    void DoBeginResourceItemCreate(ZMCoreBaseElement* resource) override;
    void DoSelectGraphicsItem(ZMCoreBaseElement* element) override;
    void DoBlockElement(ZMCoreBaseElement* element, bool block) override;

    ZMScreenEditorScreenWidget* Canvas() const { return m_pCanvas; }
    ZMScreenEditorVariablesWidget* VariablesPanel() const { return m_pVariablesPanel; }
    // Shows the variables panel at the screen's stored width (selecting variable when given), or
    // hides it and keeps its width.
    void DoSetVisibleVariablesPanel(bool visible, ZMCoreScreenElement_Variable* variable = nullptr);
    ZMScreenEditorWidgetUndoRedo* UndoRedo() const { return m_pUndoRedo; }
    ZMScaleSlider* ScaleSlider() const { return m_pScaleSlider; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    // The 18 editing actions: paste, copy, cut, undo, redo, delete, the eight alignments, the
    // four stacking-order commands.
    const QList<QAction*>& EditActions() const { return m_lActions; }
    SelectedInfo_t GetSelectedInfo() const;
    // One tick of the update timer.
    void UpdateActions() { OnUpdateTimer(); }
    // The canvas's context menu for item (null: the empty canvas), not yet shown; null when the
    // item belongs to no element. The menu is a child of the tab.
    QMenu* BuildContextMenu(QGraphicsItem* item);
    // Runs the converter dialog of a link: (parent, title, parameter text, edited text) -> true
    // when accepted. The program installs the converter editors' dialog; without one
    // "Configure Connections" changes nothing.
    using ConverterDialog = std::function<bool(QWidget*, const QString&, const QString&, QString*)>;
    static void SetConverterDialog(ConverterDialog dialog);

public slots:
    void OnTopZ();
    void OnBottomZ();
    void OnBeforeNearestZ();
    void OnAfterNearestZ();
    void OnScaleSliderValueChanged(int value);
    void DoScale100();
    void OnUndo();
    void OnRedo();
    void OnDeleteSelected(const QString& message = QString());
    void OnCopy();
    void OnCut();
    void OnPaste();
    // Selecting all on the canvas (Ctrl+A) or in the variables panel (Shift+A on the canvas,
    // which shows the panel) leaves nothing selected on the other side.
    void OnSelectAll();
    void OnSelectAllInVariablesPanel();
    void OnUnselectAll();
    void OnSplitterMoved(int pos, int index);
    // The variables panel's requests, checked here and carried out by the panel.
    void OnAddVariable(const QString& variableText);
    void OnAddTemlateVariable(const ZMScreenVariableSettings& variableTemplate);
    void OnEditVariable(ZMCoreScreenElement_Variable* variable, const QString& variableText);
    void OnDeleteVariables(const QList<ZMCoreScreenElement_Variable*>& variables);
    void OnDeleteLink(ZMCoreScreenElement_Variable* variable, int index);
    void OnFindLink(QGraphicsItem* item, const QString& caption);
    void OnCtrlDropVariableElement(QWidget* sender, ZMCoreBaseElement* v, int dimension);
    // The canvas's context menu, shown at screenPos without blocking, and its own entries.
    void OnWantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF scenePos);
    void OnConfigureMenuAction();
    void OnFindInListAction();
    void OnTriggerEditNodeMode();

protected:
    void OnUpdateTimer() override;

private:
    QAction* addAction(const QString& text, const char* icon, const QKeySequence& keys);
    void buildToolBar();
    void ProcessActions();
    // Moves the selected element from its index to target (one stacking-order step).
    void moveSelected(int target);
    void updateZActions(const QList<QGraphicsItem*>& selected, bool idle);
    void connectVariablesPanel();
    // Whether a variable of the screen other than except is called name (letter case aside);
    // tells the user when one is.
    bool variableNameTaken(const QString& name, ZMCoreScreenElement_Variable* except);

    ZMCoreScreenElement* m_pElement = nullptr;
    ZMScreenEditorWidgetUndoRedo* m_pUndoRedo = nullptr;
    ZMScreenEditorScreenWidget* m_pCanvas = nullptr;
    ZMScreenEditorVariablesWidget* m_pVariablesPanel = nullptr;
    QSplitter* m_pSplitter = nullptr;
    ZMScreenDelimeterControlWidget* m_pPanelStrip = nullptr;
    QToolBar* m_pToolBar = nullptr;
    ZMScaleSlider* m_pScaleSlider = nullptr;
    QAction* m_pScale100 = nullptr;
    QList<QAction*> m_lActions;
    // The node-editing entries of the last context menu; only these take effect.
    QPointer<QAction> m_pEditNodesAction;
    QPointer<QAction> m_pCancelEditNodesAction;
    bool m_bReleased = false;
};

namespace zm_ide {

// Registers the screen editor for the screens' editor key.
void RegisterScreenEditors();

} // namespace zm_ide
