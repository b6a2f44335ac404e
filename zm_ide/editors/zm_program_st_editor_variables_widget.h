#pragma once

// One of the two variables panels of the ST program tab: the program's variables of one
// direction, a row each, with Add, Edit, Delete, Create by Template and Delete connections. The
// panel changes nothing by itself: it sends a request to the tab, which changes the read-only
// declaration lines and calls the panel back (addVariable, editVariable, deleteVariables) within
// the signal; only then does the panel change the project tree.
//
// Ownership: the tab's form owns the panel; scene, view and rows are its Qt children; the
// program element and the project are borrowed.
// Thread: GUI thread only.
// Errors: none shown here; the tab and the dialogs report theirs.

#include "zm_common/qzm_data.h"
#include "zm_common/zm_link_fields.h"
#include "zm_common/zm_types.h"

#include <QGraphicsView>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>

class QGraphicsScene;
class QTimer;
class QToolButton;
class ZMCore;
class ZMCoreProgramSTElement;
class ZMProgramSTEditorVariablesWidgetItem;
class ZMProgramSTVariableSettings;
template <class Settings> class ZMCoreProgramVariableElement;
using ZMCoreProgramSTElement_Variable = ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;

// The data of a "Delete connections" entry: the variable and a link index (-1: all links).
struct ZMProgramSTDeleteLinkHolder
{
    ZMCoreProgramSTElement_Variable* variable = nullptr;
    Zm::int32_t index = -1;
};
Q_DECLARE_METATYPE(ZMProgramSTDeleteLinkHolder)

class ZMProgramSTEditorVariablesWidget_View : public QGraphicsView
{
    Q_OBJECT

public:
    ZMProgramSTEditorVariablesWidget_View(QGraphicsScene* scene, QWidget* parent);

signals:
    void onMousePressEvent(QMouseEvent* event);
    void onMouseDoubleClickEvent(QMouseEvent* event);
    void onContextMenuEvent(QContextMenuEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class ZMProgramSTEditorVariablesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMProgramSTEditorVariablesWidget(QWidget* parent = nullptr);
    ~ZMProgramSTEditorVariablesWidget() override;

    void setDirection(CZMDirection direction) { m_eDirection = direction; }
    CZMDirection getDirection() const { return m_eDirection; }
    void setCore(ZMCore* core) { m_pZMCore = core; }
    void setElement(ZMCoreProgramSTElement* element);
    void selectVariable(ZMCoreProgramSTElement_Variable* variable);
    Zm::bool_t isVariable(ZMCoreProgramSTElement_Variable* variable) const;
    void ReleaseAll();

    // --- The tab's call-backs.
    void addVariable(QString text, QString name);
    void editVariable(ZMCoreProgramSTElement_Variable* variable, QString text, QString name);
    void deleteVariables(QList<ZMCoreProgramSTElement_Variable*> variables);
    void updateVariablesPanel(Zm::bool_t modified);

    // The rows in scene order and the variables of the selected ones.
    QList<ZMProgramSTEditorVariablesWidgetItem*> Rows() const;
    QList<ZMCoreProgramSTElement_Variable*> SelectedVariables() const;
    QGraphicsScene* Scene() const { return m_pScene; }
    ZMProgramSTEditorVariablesWidget_View* View() const { return m_pView; }

    // The name Add proposes: "<word>_<n>", n one more than the larger of the number of the
    // panel's variables and the largest "_<number>" suffix of their names.
    QString ProposedName() const;
    // The data dimension of a declaration's type keyword (LREAL for an unknown one), and its
    // initial value; false when ":", ":=" or ";" is missing.
    static bool ParseDeclaration(const QString& text, CZMDataDimension& dimension,
                                 QString& initialValue);
    // The names the template copies get: "<name>_<i>", with "_<i>" repeated while taken.
    static QString TemplateCopyName(const QString& name, int i, const QList<QString>& taken);

signals:
    void onAddVariable(QString text);
    void onAddTemlateVariable(ZMProgramSTVariableSettings& settings);
    void onDeleteVariables(QList<ZMCoreProgramSTElement_Variable*> variables);
    void onEditVariable(ZMCoreProgramSTElement_Variable* variable, QString oldText,
                        QString newText);
    void onDeleteLink(ZMCoreProgramSTElement_Variable* variable, Zm::int32_t index);

public slots:
    void OnRepaint();
    void OnAdd();
    void OnCreateByTemplate();
    void OnDelete();
    void OnEdit();
    void OnSelectAll();
    void OnUnselectAll();
    void OnDeleteLink();
    void OnUpdateTimer();
    void OnMousePressEvent(QMouseEvent* event);
    void OnMouseDoubleClickEvent(QMouseEvent* event);
    void OnContextMenuEvent(QContextMenuEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Resize();
    void updateElements();
    void SelectByHolder(ZMCoreProgramSTElement_Variable* variable);
    void ShowProperties();
    void SetTimer();
    void KillTimer();
    void retranslate();
    QList<ZMCoreProgramSTElement_Variable*> ownVariables() const;
    QString directionWord() const;
    void notifyAboutChanged();
    void notifyChanged();

    CZMDirection m_eDirection = tdINOUT;
    QGraphicsScene* m_pScene = nullptr;
    ZMProgramSTEditorVariablesWidget_View* m_pView = nullptr;
    QToolButton* m_ptbAdd = nullptr;
    QToolButton* m_ptbDelete = nullptr;
    QToolButton* m_ptbEdit = nullptr;
    QTimer* m_pTimer = nullptr;
    ZMCore* m_pZMCore = nullptr;
    ZMCoreProgramSTElement* m_pElement = nullptr;
    bool m_bReleased = false;
    bool m_bBatch = false;
};
