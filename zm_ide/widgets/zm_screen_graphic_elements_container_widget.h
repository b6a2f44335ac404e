#pragma once

// The screen element palette of the "Graphic Elements" dock.
//
// The palette's tabs: "Elements", a tree of categories whose entries are the element kinds this
// build makes (a kind whose family is not built is left out, and a category without any such
// kind with it), followed by one category per resource library group with the group's
// resources (zm_screen_graphic_elements_container_resource_widget.h); "List", the graphic
// elements of the owner screen, topmost first, with position, size and a "Blocked" check box;
// "Layers", the owner screen's twelve layers. A press on a kind or a resource followed by a move
// of the drag distance asks the current screen editor to place the one pressed
// (onBeginItemMove, onResourceBeginItemMove), wherever the quick hand is by then; a double click
// on a list row selects the element there, toggling
// "Blocked" blocks or unblocks it, and a double click on a layer switches it with an undo step
// (zm_screen_graphic_elements_container_widget_lists.cpp).
//
// Ownership: a child of its dock. The kind records belong to their entries until ReleaseAll
// releases them; the owner and project are plain pointers. The main window registers the
// palette with ZMScreenGraphicElementsContainerWidgetContainer (zm_ide/editors/).
// Thread: GUI thread only.
// Errors: a layer that may not be switched off is refused with a message box (items lie on it,
// or its field has links); programming errors are ZM_ASSERTs.

#include "zm_common/values/zm_types.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/widgets/zm_pressed_row_drag.h"
#include "zm_common/plugins/izm_graphic_elements_container_interface.h"

#include <QCheckBox>
#include <QFrame>
#include <QList>
#include <QSize>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QWidget>

class QListView;
class QModelIndex;
class QStandardItemModel;
class QTabWidget;
class QTableWidget;
class QToolButton;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement;
class ZMScreenBaseGraphicsItemElement;
class ZMScreenGraphicElementsContainerResourceWidget;
class ZMScreenGraphicsElementSettings;

// An entry of an element kind: it holds the kind's record (not owned).
class ZMTreeWidgetItem : public QTreeWidgetItem
{
public:
    ZMScreenGraphicsElementSettings* m_pSettings = nullptr;
};

// The tree of element kinds.
class ZMScreenGraphicElementsContainerTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ZMScreenGraphicElementsContainerTreeWidget(QWidget* parent = nullptr);

signals:
    void onBeginItemMove(ZMScreenGraphicsElementSettings* id);
    void onEnterEvent(QEvent* event);
    void onLeaveEvent(QEvent* event);
    void onResizeEvent(QResizeEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZMPressedRowDrag m_Drag;
    QTreeWidgetItem* m_pPressedGroup = nullptr; // the group row the left button went down on
    bool m_bPressedOpen = false;                // whether it was open then
};

// The "Blocked" check box of a list row; it keeps its row.
class ZMBlockedCheckbox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;
    QVariant m_Row;
};

class ZMScreenGraphicElementsContainerWidget : public QFrame,
                                               public IZMScreenGraphicElementsContainerWidget,
                                               public IZMGraphicElementsContainerInterface
{
    Q_OBJECT

public:
    explicit ZMScreenGraphicElementsContainerWidget(QWidget* parent = nullptr);
    ~ZMScreenGraphicElementsContainerWidget() override;

    // Fills the Elements tree anew (plug-in tabs come with withPlugins); shows tab 0.
    void Init(bool withPlugins);
    // Releases the kind records (the project is being closed).
    void ReleaseAll();

    // What graphic-element plug-ins fill their tabs with (tabs from 3 on).
    int ClearTab(const QString& name) override;
    int AddNewTab(const QString& name, const QSize& iconSize) override;
    int AddNewCategory(int tab, const QString& name, const QPixmap& icon) override;
    int AddNewItem(int tab, int category, const QString& name, const QPixmap& icon, int typeId,
                   const QString& library) override;
    // Loads each plug-in of the plug-in table for its own step and lets it fill its tab.
    void InitializePluginsElements();

    ZMCoreBaseElement* GetOwner() const override { return m_pOwner; }
    ZMCoreBaseElement* Owner() const { return m_pOwner; }
    void SetOwner(ZMCoreBaseElement* owner, ZMCore* core) override;
    void UpdateListOfElements() override;
    void UpdateListOfLayers() override;
    void SelectInList(QGraphicsItem* item) override;
    // Whether the layer may be switched off; tells the user why not.
    bool EnableSwitchOffLayer(unsigned layer);

    QTabWidget* Tabs() const { return m_pTabs; }
    ZMScreenGraphicElementsContainerTreeWidget* ElementsTree() const { return m_pTree; }
    QTableWidget* ElementsTable() const { return m_pElementsTable; }
    QListView* LayersView() const { return m_pLayersView; }

signals:
    void onBeginItemMove(ZMScreenGraphicsElementSettings* id);
    void onResourceBeginItemMove(ZMCoreBaseElement* item);
    void onListElementsDoubleClicked(ZMCoreBaseElement* e);
    void onListElementsBlockedClicked(ZMCoreBaseElement* e, Zm::bool_t blocked);

public slots:
    void OnAboutChanged() {}
    void OnChanged();
    void OnBeginItemMove(ZMScreenGraphicsElementSettings* settings);
    void OnResourceBeginItemMove(ZMCoreBaseElement* item);
    void OnEnterEvent(QEvent* event);
    void OnLeaveEvent(QEvent* event);
    void OnResizeEvent(QResizeEvent* event);
    void OnChangeIconsSizeClicked();
    void OnBlocked(bool checked);
    void on_twListElements_doubleClicked(const QModelIndex& index);
    void on_lvListOfLayers_doubleClicked(const QModelIndex& index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void InitializeEmbeddedElements();
    void InitializeResourcesElements();
    // The element tree of tab, or null (out of range, or the list or layers tab).
    ZMScreenGraphicElementsContainerTreeWidget* pluginTree(int tab) const;
    ZMCoreScreenElement* ownerScreen() const;
    // The owner screen's item elements, topmost first.
    QList<ZMScreenBaseGraphicsItemElement*> reversedElements() const;
    void buildListTab();
    void buildLayersTab();

    QTabWidget* m_pTabs = nullptr;
    ZMScreenGraphicElementsContainerTreeWidget* m_pTree = nullptr;
    QTableWidget* m_pElementsTable = nullptr;
    QListView* m_pLayersView = nullptr;
    QStandardItemModel* m_pLayersModel = nullptr;
    QToolButton* m_pSmallIcons = nullptr;
    QToolButton* m_pLargeIcons = nullptr;
    QSize m_IconSize{32, 32};
    ZMCoreBaseElement* m_pOwner = nullptr;
    ZMCore* m_pCore = nullptr;
    QList<ZMScreenGraphicElementsContainerResourceWidget*> m_lResourceWidgets;
};
