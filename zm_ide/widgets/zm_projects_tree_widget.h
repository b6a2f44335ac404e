#pragma once

// One project tree view of the project tree panel: a title strip with the "Add panel" and
// "Close panel" buttons over a ZMTreeView that shows the project through a ZMProjectTreeModel.
// Selecting a row shows the element's properties in the property sheet; a double click asks for
// the element's editor. Without a project only "Project not loaded" shows. The context menu, the
// element actions and the drops of links join this class later; the signals they emit are
// declared here already, so the panel and the main window are wired once.
//
// Ownership: owns its model while a project is attached; the project belongs to the main window.
// Thread: GUI thread only.
// Errors: none reported here; a missing model where one is required is a programming error.

#include "zm_common/zm_types.h"

#include <QFrame>
#include <QItemSelection>
#include <QPointF>

class QLabel;
class QToolButton;
class ZMCore;
class ZMCoreBaseElement;
class ZMProjectTreeModel;
class ZMTreeView;

using ChildElements_t = QList<ZMCoreBaseElement*>;

class ZMProjectsTreeWidget : public QFrame
{
    Q_OBJECT

public:
    explicit ZMProjectsTreeWidget(QWidget* parent = nullptr);
    ~ZMProjectsTreeWidget() override;

    void SetCore(ZMCore* core);
    void ReleaseAll() {}
    void UpdateIcons(int count);
    void SaveState();
    void UpdateModel();
    void DoubleClickOnFirstScreen();

    ZMTreeView* TreeView() const { return m_pTreeView; }
    ZMProjectTreeModel* Model() const { return m_pProjectsTreeModel; }

public slots:
    void OnAboutChanged();
    void OnChanged();
    void OnRepaint(QVariant object);
    void OnRepaint();

signals:
    void onNewElements(ChildElements_t elements);
    void onElementNameChanged(ZMCoreBaseElement* pElement);
    void onBeforeDeleteElements(ChildElements_t elements);
    void onAfterDeleteElements();
    void onDeleteLink(ZMCoreBaseElement* pElement, Zm::int32_t index);
    void onWantEditElement(ZMCoreBaseElement* pElement, ZMCoreBaseElement* childElement);
    void onWantDropElement(QWidget* sender, ZMCoreBaseElement* pElement,
                           Qt::KeyboardModifiers modifiers);
    void onSaveStateAll(ZMProjectsTreeWidget* sender);
    void onUpdateAll(ZMProjectsTreeWidget* sender);
    void onUpdate(ZMProjectsTreeWidget* sender);
    void onResize();
    void onWantSplit();
    void onWantClose();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void OnMouseDoubleClickEvent(QMouseEvent* event);
    void OnMousePressEvent(QMouseEvent* event);
    void OnMouseMoveEvent(QMouseEvent* event);
    void OnDoubleClickOnFirstScreen(QModelIndex index);
    void OnModelElementNameChanged(ZMCoreBaseElement* pElement);

private:
    void buildForm();
    void retranslate();
    // Opening an element's editor: the element itself, or the parent's editor for a variable of a
    // screen or a program, which that editor shows in its own panel.
    void editElement(const QModelIndex& index);

    QLabel* m_pNotLoaded = nullptr;
    QFrame* m_pSplitFrame = nullptr;
    QToolButton* m_pSplitButton = nullptr;
    QToolButton* m_pCloseButton = nullptr;
    ZMTreeView* m_pTreeView = nullptr;
    ZMCore* m_pCore = nullptr;
    ZMProjectTreeModel* m_pProjectsTreeModel = nullptr;
    QPointF m_DragStart;
};
