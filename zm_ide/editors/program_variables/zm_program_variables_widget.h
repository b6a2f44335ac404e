#pragma once

// What the variables panels of the ST and the FBD program tabs share: one panel shows the
// program's variables of one direction, a row each (34 pixels apart), under a bar with the Add,
// Delete and Edit buttons by their icons (their tool tips name them), the context menu
// (Delete connections, Add, Create by Template, Edit, Select All, Unselect All, Delete), the layout
// that keeps selection and scroll positions, the 200 ms enabling of the buttons while shown, and
// the property sheet following the one selected row.
//
// The panel changes nothing by itself on a request: the program tab checks it and calls the
// panel back. What a variable is, how a row is made, and how the dialogs of Add, Edit and Create
// by Template run belong to the panel of each program kind: ZMProgramVariablesWidgetOf serves
// one kind of variable settings, the ST and FBD panels derive from it.
//
// Ownership: the tab's form owns the panel; scene, view and rows are its Qt children; the
// program element and the project are borrowed.
// Thread: GUI thread only.
// Errors: none shown here; the tabs and the dialogs report theirs.

#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"
#include "zm_ide/editor_base/zm_variables_panel_view.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGraphicsItem;
class QGraphicsScene;
class QSplitter;
class QTimer;
class QToolButton;
class ZMCore;
class ZMCoreBaseElement;
class ZMScreenDelimeterControlWidget;
template <class Settings> class ZMCoreProgramVariableElement;
template <class Settings> class ZMProgramVariablesWidgetItem;

// The data of a "Delete connections" entry: the variable and a link index (-1: all links).
struct ZMProgramVariableDeleteLinkHolder
{
    ZMCoreBaseElement* variable = nullptr;
    Zm::int32_t index = -1;
};
Q_DECLARE_METATYPE(ZMProgramVariableDeleteLinkHolder)

using ZMProgramVariablesWidget_View = ZMVariablesPanelView;

class ZMProgramVariablesWidget : public QWidget
{
    Q_OBJECT

public:
    ~ZMProgramVariablesWidget() override;

    // The direction also names the panel in its caption ("Input variables", "Output variables").
    void setDirection(CZMDirection direction);
    CZMDirection getDirection() const { return m_eDirection; }
    void setCore(ZMCore* core) { m_pZMCore = core; }
    // A disabled panel (the FBD tab while it debugs or shows the order of recalculation)
    // disables its buttons and its rows' drags and drops.
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return m_bDisabled; }
    void selectVariable(ZMCoreBaseElement* variable) { SelectByHolder(variable); }
    // Whether one of the panel's rows shows the variable.
    Zm::bool_t isVariable(const ZMCoreBaseElement* variable) const;
    // Shows the panel at its place in its tab's splitter (0 for inputs, 2 for outputs) at the
    // width kept, selecting the variable when one is given, or hides it and keeps the width it
    // had; the strip beside it collapses while the panel is hidden.
    void ShowInSplitter(QSplitter* splitter, int place, ZMScreenDelimeterControlWidget* strip,
                        bool show, Zm::uint32_t& width, ZMCoreBaseElement* variable);
    void ReleaseAll();
    void updateVariablesPanel(Zm::bool_t modified);

    QGraphicsScene* Scene() const { return m_pScene; }
    ZMProgramVariablesWidget_View* View() const { return m_pView; }
    QToolButton* AddButton() const { return m_ptbAdd; }

    // The name Add proposes: "<word>_<n>", n one more than the larger of the number of the
    // panel's variables and the largest "_<number>" suffix of their names.
    QString ProposedName() const;
    // The names the template copies get: "<name>_<i>", with "_<i>" repeated while taken in any
    // case.
    static QString TemplateCopyName(const QString& name, int i, const QList<QString>& taken);

public slots:
    void OnRepaint();
    virtual void OnAdd() = 0;
    virtual void OnCreateByTemplate() = 0;
    virtual void OnDelete() = 0;
    virtual void OnEdit() = 0;
    void OnSelectAll();
    void OnUnselectAll();
    void OnDeleteLink();
    void OnUpdateTimer();
    void OnMousePressEvent(QMouseEvent* event);
    void OnMouseDoubleClickEvent(QMouseEvent* event);
    void OnContextMenuEvent(QContextMenuEvent* event);

protected:
    // objectName also names the translation context of the tool tips.
    ZMProgramVariablesWidget(const char* objectName, QWidget* parent);

    // --- What each kind of variable answers.
    // Whether child is a variable of the panel's kind, of any direction.
    virtual bool isKind(ZMCoreBaseElement* child) const = 0;
    virtual CZMDirection variableDirection(ZMCoreBaseElement* variable) const = 0;
    // A row for the variable, its handler, with the project and the panel's disabled state.
    virtual QGraphicsItem* newRow(ZMCoreBaseElement* variable) = 0;
    // The variable a row shows; null for any other item.
    virtual ZMCoreBaseElement* rowVariable(QGraphicsItem* item) const = 0;
    // Frees the variable from the row as its handler (any row when row is null).
    virtual void detachRow(ZMCoreBaseElement* variable, QGraphicsItem* row) = 0;
    virtual void setRowDisabled(QGraphicsItem* row, bool disabled) = 0;
    // The texts of the variable's links, one per record; empty when it has none.
    virtual QStringList linkCaptions(ZMCoreBaseElement* variable) const = 0;
    // The sources the variable's row names after its icons.
    virtual QString sourcesText(ZMCoreBaseElement* variable) const = 0;
    // Emits the panel's delete-link request.
    virtual void requestDeleteLink(ZMCoreBaseElement* variable, Zm::int32_t index) = 0;

    void setProgram(ZMCoreBaseElement* program);
    ZMCoreBaseElement* program() const { return m_pProgram; }
    // The variables of the panel's direction, and of either direction, in child order.
    QList<ZMCoreBaseElement*> panelVariables() const;
    QList<ZMCoreBaseElement*> kindVariables() const;
    QList<QGraphicsItem*> rowItems() const;
    QList<ZMCoreBaseElement*> selectedElements() const;
    void Resize();
    void updateElements();
    void SelectByHolder(ZMCoreBaseElement* variable);
    void ShowProperties();
    QString directionWord() const;
    void notifyAboutChanged();
    void notifyChanged();
    void setBatch(bool batch) { m_bBatch = batch; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    ZMCore* m_pZMCore = nullptr;

private:
    void SetTimer();
    void KillTimer();
    void retranslate();
    CZMDirection m_eDirection = tdINOUT;
    QGraphicsScene* m_pScene = nullptr;
    ZMProgramVariablesWidget_View* m_pView = nullptr;
    QToolButton* m_ptbAdd = nullptr;
    QToolButton* m_ptbDelete = nullptr;
    QToolButton* m_ptbEdit = nullptr;
    QTimer* m_pTimer = nullptr;
    ZMCoreBaseElement* m_pProgram = nullptr;
    bool m_bReleased = false;
    bool m_bBatch = false;
    bool m_bDisabled = false;
};

// The shared panel for the variables of one settings kind (ST or FBD), whose rows are
// ZMProgramVariablesWidgetItem of that kind; built once for each (explicit instantiations).
template <class Settings> class ZMProgramVariablesWidgetOf : public ZMProgramVariablesWidget
{
public:
    using Variable = ZMCoreProgramVariableElement<Settings>;
    using Row = ZMProgramVariablesWidgetItem<Settings>;

    // A panel closed without ReleaseAll must not leave its variables pointing at deleted rows.
    ~ZMProgramVariablesWidgetOf() override;

    // The rows in scene order and the variables of the selected ones.
    QList<Row*> rowsOf() const;
    QList<Variable*> SelectedVariables() const;

protected:
    using ZMProgramVariablesWidget::ZMProgramVariablesWidget;

    // A new row showing name (the panel's direction and row class).
    virtual Row* createRow(const QString& name) = 0;

    bool isKind(ZMCoreBaseElement* child) const override;
    CZMDirection variableDirection(ZMCoreBaseElement* variable) const override;
    QGraphicsItem* newRow(ZMCoreBaseElement* variable) override;
    ZMCoreBaseElement* rowVariable(QGraphicsItem* item) const override;
    void detachRow(ZMCoreBaseElement* variable, QGraphicsItem* row) override;
    void setRowDisabled(QGraphicsItem* row, bool disabled) override;
    QStringList linkCaptions(ZMCoreBaseElement* variable) const override;
    QString sourcesText(ZMCoreBaseElement* variable) const override;
};
