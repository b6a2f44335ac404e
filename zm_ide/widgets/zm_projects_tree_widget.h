#pragma once

// One project tree view of the project tree panel: a title strip with the "Add panel" and
// "Close panel" buttons over a ZMTreeView that shows the project through a ZMProjectTreeModel.
// Selecting a row shows the element's properties in the property sheet: a row selected by a
// left-button press at the release, so a press that starts a drag leaves the sheet on the element
// the drag may be dropped on (an "Open Screen" row takes a screen dragged from the tree); a
// double click asks for the element's editor. Without a project only "Project not loaded" shows.
//
// The context menu is built anew for every right-click from the clicked element's type
// (zm_projects_tree_widget_menu.cpp): "Add" with the types that may live under it, "Edit",
// "Rename", "Delete", "Create by Template", "Delete connections", expanding and collapsing. Its
// entries carry a MenuInfo (the clicked index and a type) or a DeleteLinkHolder_t. The Delete key
// in the view deletes the current row as the menu's "Delete" does, where the menu offers it; the
// view takes the key before any editor's Delete shortcut of the window.
//
// Drops of links (zm_projects_tree_widget_drops.cpp): a variable, tag or system variable dragged
// out of another tree view of this process is linked to the element it is dropped on, at both
// ends. A drag record is used only when the registry of the open project holds the record's
// element under its id (ZMMimeData::ResolveElement), so a drag from another process or of an
// element that is gone is refused. The value flows from the end that can give it to the end that
// can take it (zm_link_roles), whichever way the drag went; a receiver that holds a value keeps
// one source. A refusal shows the forbidden cursor and says why in the main window's status bar.
//
// A drag takes the element under the press, not the one under the mouse when the move passes
// the drag distance (a fast hand is a row or more further by then).
//
// Ownership: owns its model and delegate while a project is attached; the project belongs to the
// main window.
// Thread: GUI thread only.
// Errors: refusals (a second workstation, a vetoed deletion) are message boxes; a missing model
// where one is required is a programming error.

#include "core/base/zm_core_element_type.h"
#include "core/base/zm_mime_data.h"
#include "zm_common/values/zm_types.h"
#include "zm_ide/widgets/zm_pressed_row_drag.h"

#include <QFrame>
#include <QItemSelection>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointF>

#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class ZMCore;
class ZMCoreBaseElement;
class ZMProjectTreeDelegate;
class ZMProjectTreeModel;
class ZMTreeDeletionHistory;
class ZMTreeView;

using ChildElements_t = QList<ZMCoreBaseElement*>;

// What a menu entry carries: the clicked node, and the type to create ("Add"), the template's
// type ("Create by Template") or Undefined.
struct MenuInfo
{
    QModelIndex index;
    ZMElementType type = ZMElementType::Undefined;
};
Q_DECLARE_METATYPE(MenuInfo)
QVariant make_MenuInfo(const QModelIndex& index, ZMElementType type);

// What an entry of "Delete connections" carries: the element and the position of the link
// record in its list, -1 for all.
struct DeleteLinkHolder_t
{
    ZMCoreBaseElement* element = nullptr;
    int link = -1;
};
Q_DECLARE_METATYPE(DeleteLinkHolder_t)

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
    ZMProjectTreeDelegate* Delegate() const { return m_pDelegate; }

    // The menu builders (public for the panel's tests): the type's entries, then the link menu.
    QMenu* GetProjectsTreeMenu(QMenu* menu, ZMCoreBaseElement* element, ZMElementType type,
                               const QModelIndex& index);
    QMenu* GetProjectsTreeLinksMenu(QMenu* menu, ZMCoreBaseElement* element, ZMElementType type,
                                    const QModelIndex& index);
    // The whole menu of the node at pos (viewport coordinates), not yet shown; null beside the
    // nodes.
    QMenu* BuildContextMenu(const QPoint& pos);
    Zm::bool_t isCheckingDeleteChildren(ZMCoreBaseElement* element);
    // Whether the menu of element's row offers "Delete", and enabled.
    bool OffersDelete(ZMCoreBaseElement* element) const;
    Zm::bool_t EnableDeleteChildren(ZMCoreBaseElement* element, ZMCore* core, QString& reason);

    // The drop tests and the drop, on an event whose position is pos in the view's viewport
    // (the overrides below pass the mouse cursor's).
    bool enableDragEnterEvent(QDropEvent* event, bool read);
    bool enableDragMoveEvent(QDropEvent* event, const QPoint& pos);
    void dropAt(QDropEvent* event, const QPoint& pos);
    // Why the last drag that entered or moved over this view was refused; empty when taken.
    const QString& DropRefusal() const { return m_sDropRefusal; }

    // The history of the deletions made here (zm_projects_tree_widget_undo.cpp): each view has
    // one of its own until the panel gives all its views one to share. Ctrl+Z and Ctrl+Y with the
    // focus in the view take a deletion back and make it again; they reach no other history.
    void SetDeletionHistory(std::shared_ptr<ZMTreeDeletionHistory> history);
    ZMTreeDeletionHistory& DeletionHistory() const { return *m_pDeletions; }

private:
    // The end of a drop that linked: the view repaints, the project is modified, the drop taken.
    void linked(QDropEvent* event);
    // A link of a tree drag between the dragged element and target, the value flowing from the
    // end that gives it; false when nothing was linked.
    bool linkElements(ZMCoreBaseElement* dragged, ZMCoreBaseElement* target);
    // A receiver that holds a value has one source: its other sources go once the user agrees.
    // False when the user keeps them.
    bool replaceSources(ZMCoreBaseElement* receiver, ZMCoreBaseElement* giver);
    // Whether the drag is taken; a refusal's reason goes to the status bar.
    bool refuse(const QString& why);
    bool take();

public slots:
    void OnAboutChanged();
    void OnChanged();
    void OnRepaint(QVariant object);
    void OnRepaint();

    void OnCustomContextMenu(const QPoint& pos);
    void OnAddElementAction();
    void OnEditElementAction();
    void OnEditElementAction(QModelIndex index);
    void OnRenameElementAction();
    void OnDeleteElementAction();
    void OnCreateByTemplateAction();
    void OnDeleteLink();
    void OnDropElementAction(QModelIndex index, Qt::KeyboardModifiers modifiers);
    void OnCollapseSelected();
    void OnExpandSelected();
    void OnCollapseAll();
    void OnExpandAll();
    void OnUndoDeletion();
    void OnRedoDeletion();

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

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
    // The MenuInfo of the action that sent the running slot (asserting it is an action).
    MenuInfo senderInfo();
    // Creates one element of type under parent (appended as its last child).
    ZMCoreBaseElement* addElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype = -1);
    ChildElements_t addElements(ZMCoreBaseElement* parent, ZMElementType type);
    // Expands every child of the node of element, found again after a model reset.
    void expandChildrenOf(ZMCoreBaseElement* element);
    void afterAdding(const ChildElements_t& added);
    // Asks whether to delete the element of index and its subtree, naming their uses, and
    // deletes them (one step of the deletion history) when the user agrees and nothing vetoes.
    void askAndDelete(const QModelIndex& index);
    void deleteElement(ZMCoreBaseElement* element);
    // The Delete key on the view: the current row deleted as the menu's "Delete" does; true when
    // the key is the view's.
    bool followDeleteKey(QEvent* event);
    // Ctrl+V and Ctrl+X on the view: the tree pastes and cuts no elements, so the status bar
    // says so and what makes them; true when the key is the view's.
    bool followClipboardKey(QEvent* event);
    void buildUndoActions();
    // What follows a step of the deletion history: the views and editors refreshed, the project
    // modified, shown (when given) selected, a failure told.
    void afterDeletionStep(ZMCoreBaseElement* shown, const QString& failure);
    QModelIndex indexOf(ZMCoreBaseElement* element);
    void showProperties(const QModelIndex& index);
    // The left button's press and release on the view's viewport, seen before the view.
    void followPress(const QEvent* event);

    QLabel* m_pNotLoaded = nullptr;
    QFrame* m_pSplitFrame = nullptr;
    QToolButton* m_pSplitButton = nullptr;
    QToolButton* m_pCloseButton = nullptr;
    ZMTreeView* m_pTreeView = nullptr;
    ZMCore* m_pCore = nullptr;
    ZMProjectTreeModel* m_pProjectsTreeModel = nullptr;
    ZMProjectTreeDelegate* m_pDelegate = nullptr;
    ZMPressedRowDrag m_Drag;
    // Between a left-button press and its release (or the drag it starts), the row the press
    // selected, shown in the sheet at the release.
    bool m_bLeftHeld = false;
    QPersistentModelIndex m_PendingSheet;
    QString m_sRefusal;
    QString m_sDropRefusal;
    QString m_sDragFormat;
    ZMMimeData m_DragRecord;
    std::shared_ptr<ZMTreeDeletionHistory> m_pDeletions;
};
