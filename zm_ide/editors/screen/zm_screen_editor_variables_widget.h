#pragma once

// The screen variables panel beside the screen canvas: one row per variable child of the screen
// (in child order, 34 pixels apart), tool buttons and a context menu to add, edit and delete
// variables, to find the screen item a link leads to and to delete links. The panel checks no
// names and asks nothing itself: it emits its requests and the editor tab, after its checks,
// calls addVariable, editVariable or deleteVariables back. Additions, edits and deletions are one
// undo step each on the screen editor's stack; an edit that changes nothing records nothing, and
// the numbered copies of one "Create by Template" run are one step together.
//
// The variable dialog lives in a library above the editors: the program installs how it is run
// (SetVariableDialog); without one, adding and editing offer nothing.
//
// Ownership: the editor tab owns the panel; the rows belong to the panel's scene; the screen,
// the project and the undo stack are plain pointers.
// Thread: GUI thread only.
// Errors: a variable record without a "record" element is refused (nothing changes).

#include "zm_common/values/qzm_data.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_undo.h"
#include "zm_ide/editor_base/zm_variables_panel_view.h"

#include <QGraphicsScene>
#include <QList>
#include <QMetaType>
#include <QWidget>

#include <functional>

class QContextMenuEvent;
class QGraphicsItem;
class QMenu;
class QMouseEvent;
class QTimer;
class QToolButton;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement;
class ZMCoreScreenElement_Variable;
class ZMScreenEditorVariablesWidgetItem;
class ZMScreenEditorWidgetUndoRedo;

// An entry of "Find on screen": a link record of a variable, by index.
struct FindLinkHolder
{
    ZMCoreScreenElement_Variable* holder = nullptr;
    int index = -1;
    QString caption;
};
Q_DECLARE_METATYPE(FindLinkHolder)

// An entry of "Delete link": the variable and a record index, -1 for all its links.
struct DeleteLinkHolder
{
    ZMCoreScreenElement_Variable* holder = nullptr;
    int index = -1;
};
Q_DECLARE_METATYPE(DeleteLinkHolder)

// The rows' scene, on the panel's background colour of the colour settings as they are when it
// paints (between, beside and below the rows).
class ZMScreenEditorVariablesWidget_Scene : public QGraphicsScene
{
    Q_OBJECT
public:
    using QGraphicsScene::QGraphicsScene;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
};

using ZMScreenEditorVariablesWidget_View = ZMVariablesPanelView;

class ZMScreenEditorVariablesWidget : public QWidget
{
    Q_OBJECT

public:
    // Runs the variable dialog: (parent, has links, name, data type, direction, initial value,
    // window title) -> the dialog's record text, empty when it was cancelled.
    using VariableDialog = std::function<QString(QWidget*, bool, const QString&, CZMDataDimension,
                                                 CZMDirection, const QString&, const QString&)>;
    static void SetVariableDialog(VariableDialog dialog);
    // Runs the dialog of "Create by Template": (parent) -> the number of copies, 0 when it was
    // cancelled.
    using TemplateDialog = std::function<int(QWidget*)>;
    static void SetTemplateDialog(TemplateDialog dialog);
    // The name a variable record text carries; empty for a text without a "record" element.
    static QString RecordName(const QString& text);

    explicit ZMScreenEditorVariablesWidget(QWidget* parent);
    ~ZMScreenEditorVariablesWidget() override;

    void setCore(ZMCore* core) { m_pZMCore = core; }
    void setUndoRedo(ZMScreenEditorWidgetUndoRedo* stack) { m_pUndoRedo = stack; }
    void setElement(ZMCoreScreenElement* screen);
    ZMCoreScreenElement* element() const { return m_pElement; }
    void ReleaseAll();
    void SelectByHolder(ZMCoreScreenElement_Variable* variable);
    void selectVariable(ZMCoreScreenElement_Variable* variable) { SelectByHolder(variable); }
    void SelectAll(bool select);
    void updateVariablesPanel(bool modified);
    void Resize();
    void updateElements();

    // The variable children of the screen in child order, and the selected ones.
    QList<ZMCoreScreenElement_Variable*> variables() const;
    QList<ZMCoreScreenElement_Variable*> selectedVariables() const;
    ZMScreenEditorVariablesWidgetItem* rowOf(ZMCoreScreenElement_Variable* variable) const;
    ZMScreenEditorVariablesWidget_View* view() const { return m_pView; }
    // The name proposed for a new variable ("Variable_N").
    QString proposedName() const;
    // The context menu's actions for the selected rows (built anew each time).
    QList<QAction*> contextActions(QObject* parent);

    // --- Edits carried out for the editor tab.
    void addVariable(const QString& record);
    // A variable made from settings (its variable name, direction, data type and initial
    // value); a copy of "Create by Template" is recorded with the run's one step instead of its
    // own, and the panel is refreshed once at the run's end.
    void addVariable(const ZMScreenVariableSettings& settings, bool templateCopy);
    void editVariable(ZMCoreScreenElement_Variable* variable, const QString& record);
    void deleteVariables(const QList<ZMCoreScreenElement_Variable*>& variables);

    // --- Undo entry points.
    void undoAddVariables(const QList<ZMScreenVariableTuple>& variables);
    void undoDeleteVariables(const QList<int>& indexes);
    // Gives the variable at index among the screen's children these values; nothing when no
    // variable stands there.
    void applyVariableValues(int index, const ZMScreenVariableValues& values);
    static ZMScreenVariableValues valuesOf(ZMCoreScreenElement_Variable* variable);
    // The tuple of a variable as it is now.
    ZMScreenVariableTuple tupleOf(ZMCoreScreenElement_Variable* variable) const;

signals:
    void onAddVariable(QString record);
    // "Create by Template": once before the copies, once per copy (the tab checks the name and
    // calls addVariable(settings, true)), once after the run's undo step was recorded.
    void onBeginAddTemlateVariables();
    void onAddTemlateVariable(const ZMScreenVariableSettings& variableTemplate);
    void onEndAddTemlateVariables();
    void onDeleteVariables(QList<ZMCoreScreenElement_Variable*> variables);
    void onEditVariable(ZMCoreScreenElement_Variable* variable, QString record);
    void onDeleteLink(ZMCoreScreenElement_Variable* variable, int index);
    void onFindLink(QGraphicsItem* item, QString caption);
    void onCtrlDropElement(QWidget* widget, ZMCoreBaseElement* element, CZMDataDimension dimension);

public slots:
    void OnRepaint();
    void OnAdd();
    void OnCreateByTemplate();
    void OnDelete();
    void OnEdit();
    void OnDeleteLink();
    void OnFindLink();
    void OnSelectAll() { SelectAll(true); }
    void OnUnselectAll() { SelectAll(false); }
    void OnUpdateTimer();
    void OnMouseDoubleClickEvent(QMouseEvent*) { OnEdit(); }
    void OnContextMenuEvent(QContextMenuEvent* event);
    void OnCtrlDropElement(QWidget*, ZMCoreBaseElement* element, CZMDataDimension dimension)
    {
        emit onCtrlDropElement(this, element, dimension);
    }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();
    // A new variable child named name, inserted right after the last variable of the screen (at
    // index 0 when there is none).
    ZMCoreScreenElement_Variable* insertNewVariable(const QString& name, CZMDirection direction,
                                                    CZMDataDimension dimension,
                                                    const QString& initialValue);
    // Whether a variable of the screen is called name, as element or in its settings.
    bool nameInUse(const QString& name) const;
    static void setValues(ZMCoreScreenElement_Variable* variable,
                          const ZMScreenVariableValues& values);
    // Makes a variable child from a tuple at its index; its links' far halves come back.
    ZMCoreScreenElement_Variable* restore(const ZMScreenVariableTuple& tuple);
    void addFindLinkActions(QMenu* menu, ZMCoreScreenElement_Variable* variable);

    QToolButton* m_pAdd = nullptr;
    QToolButton* m_pDelete = nullptr;
    QToolButton* m_pEdit = nullptr;
    ZMScreenEditorVariablesWidget_Scene* m_pScene = nullptr;
    ZMScreenEditorVariablesWidget_View* m_pView = nullptr;
    bool m_bReleased = false;
    QTimer* m_pTimer = nullptr;
    ZMCore* m_pZMCore = nullptr;
    ZMCoreScreenElement* m_pElement = nullptr;
    ZMScreenEditorWidgetUndoRedo* m_pUndoRedo = nullptr;
    // While "Create by Template" runs: the project tree is told once, at the end, and the copies
    // made so far are gathered for the run's one undo step.
    bool m_bTemplateMode = false;
    QList<ZMScreenVariableTuple> m_lTemplateCopies;
};
