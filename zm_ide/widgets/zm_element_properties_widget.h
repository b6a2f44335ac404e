#pragma once

// The property sheet: the panel in the right-hand dock that shows the selected project element
// (or the project itself): a caption with the element's picture and name over a tab widget with
// the properties tab, the items tab and the events tab. An element shows itself with
// SetProperties (its description) followed by SetIHandler (itself). While no project is open only
// "Project not loaded" shows.
//
// The properties tab shows the description's groups, properties and parameters. A click on a
// value opens its value editor; the edited value goes through the model (companion rows,
// triggers), then the editor options of the whole sheet are evaluated and the tab is committed
// to the element as one tree. The events and items tabs hold the rows of the description's
// "events" and "items" sections; their commits write all rows of the tab back. A change of the
// rows' structure (an action deleted or moved, an item added or deleted) commits twice: the rows
// as they were with "save_undo_redo" first, then the changed rows with "restore_undo_redo" and
// the change's verb, so the element records one undo step. Items are numbered by position, and
// the links of their properties are renamed at both ends when the numbers change. The events tab
// can be copied to the clipboard and pasted into another element (after a warning: the paste
// drops every link of the events); pasted text is parsed with the project file's defences.
//
// Ownership: owns its rows, models and form; keeps the handler as a plain pointer (the handler
// resets the sheet before it goes away; deleting the shown element resets it through OnReset).
// Thread: GUI thread only.
// Errors: none reported.

#include "core/base/izm_element_properties_widget.h"
#include "zm_ide/editor_base/izm_property_sheet_rows.h"
#include "zm_common/values/zm_types.h"

#include <QFrame>
#include <QModelIndex>
#include <QPoint>
#include <QRect>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <string>

class QLabel;
class QTabWidget;
class ZMCore;
class ZMCoreBaseElement;
class ZMElementPropertiesModel;
class ZMElementPropertiesModelItem;
class ZMElementPropertiesTreeView;
class ZMElementTriggerItem;
class ZMElementEventsModelItem;
class ZMElementItemsModelItem;
class ZMElementEventsModel;
class ZMElementItemsModel;
class ZMElementEventsTreeView;
class ZMElementItemsTreeView;
class ZMElementRowsTreeView;
class QAbstractItemModel;
class QAction;
class QDrag;
struct LinkRecord;
enum class ZMModifiedOp : int;

// The clipboard format of a copied events tab.
extern const QString ZM_TAB_EVENTS_CLIPBOARD_DATA;

using ChildElements_t = QList<ZMCoreBaseElement*>;

class ZMElementPropertiesWidget : public QFrame,
                                  public IZMElementPropertiesWidget,
                                  public IZMPropertySheetRows
{
    Q_OBJECT

public:
    explicit ZMElementPropertiesWidget(QWidget* parent = nullptr);
    ~ZMElementPropertiesWidget() override;

    void SetProperties(const boost::property_tree::ptree& description) override;
    void SetIHandler(IZMPropertiesHandler* handler) override;
    void Reset() override;
    void Raise() override;
    // Breaks the links of a row of any tab as the first step of an undo group, which the caller
    // closes with its next step; false for a row without links.
    bool DeletePropertiesLink(IZMElementPropertiesModelItem* row) override;
    bool ShowsDraggedRow(const ZMMimeData& record) const override;
    bool LinkDraggedRow(const ZMMimeData& record, ZMCoreBaseElement* far) override;
    void CommitLinkedRow(RowTab tab) override;
    void Recalculate();
    // Writes the properties tab back into a tree and hands it to the shown element; the flags
    // ask the element how to record the change for undo (no flag raised: its ordinary step).
    // suspend switches a shown screen's own undo recording off for the call (a caller that
    // records the step itself). The editor options are evaluated before and after.
    void CommitProperties(bool useUndo, bool save, bool restore, bool clear, bool suspend);
    // Evaluates the editor options of every row of the sheet.
    void UpdatePropertiesModelItemOptions();
    // Write the events or items tab back to the shown element, with the flags as above and the
    // structural change the element records (ZMModifiedOp).
    void CommitEvents(bool useUndo, bool save, bool restore, bool clear, ZMModifiedOp change);
    void CommitItems(bool useUndo, bool save, bool restore, bool clear, ZMModifiedOp change);
    // Add the tab's tree to tree; false without a handler.
    Zm::bool_t CommitEvents(boost::property_tree::ptree& tree);
    Zm::bool_t CommitItems(boost::property_tree::ptree& tree);
    // The expanded titles of each tab in the program settings ("Count", then "0", "1", ...):
    // loaded when the panel is made, saved when it goes, so they outlive the program.
    void LoadPropertiesExpandedMap();
    void LoadEventsExpandedMap();
    void LoadItemsExpandedMap();
    void SavePropertiesExpandedMap() const;
    void SaveEventsExpandedMap() const;
    void SaveItemsExpandedMap() const;
    const QStringList& EventsExpanded() const { return m_lEventsExpanded; }
    const QStringList& ItemsExpanded() const { return m_lItemsExpanded; }

    // Numbers every item of the tab by position and renames its rows' and links' subnames.
    void UpdateItemsIndexes();
    void UpdateItemsIndexes(ZMElementItemsModelItem* root);
    // A copied item starts with an empty title and an unlinked value.
    void ResetItem(ZMElementItemsModelItem* root);

    // The converter dialog of a link: opened on the link's parameter text, true when the user
    // accepted it, with the edited text in result. The converter editors' dialog by default;
    // tests install their own.
    using ConverterDialog_t = std::function<bool(QWidget* parent, const QString& title,
                                                 const QString& params, QString& result)>;
    static void SetConverterDialog(ConverterDialog_t dialog);

    void SetCore(ZMCore* core);
    void ReleaseAll() {}

    IZMPropertiesHandler* Handler() const { return m_pIHandler; }
    QString CaptionText() const;
    ZMElementPropertiesTreeView* PropertiesView() const { return m_pPropertiesView; }
    ZMElementPropertiesModel* PropertiesModel() const { return m_pPropertiesModel; }
    ZMElementEventsTreeView* EventsView() const { return m_pEventsView; }
    ZMElementEventsModel* EventsModel() const { return m_pEventsModel; }
    ZMElementItemsTreeView* ItemsView() const { return m_pItemsView; }
    ZMElementItemsModel* ItemsModel() const { return m_pItemsModel; }
    QTabWidget* Tabs() const { return m_pTabs; }
    const QList<QSharedPointer<ZMElementPropertiesModelItem>>& Rows() const { return m_lRows; }
    const QStringList& PropertiesExpanded() const { return m_lPropertiesExpanded; }
    const QList<QPair<ZMElementPropertiesModelItem*, std::string>>& Options() const
    {
        return m_lOptions;
    }
    const QList<QSharedPointer<ZMElementEventsModelItem>>& EventsRows() const
    {
        return m_lEventsRows;
    }
    const QList<QSharedPointer<ZMElementItemsModelItem>>& ItemsRows() const { return m_lItemsRows; }
    QAction* CopyAction() const { return m_pCopyAction; }
    QAction* PasteAction() const { return m_pPasteAction; }

signals:
    void onResize();

public slots:
    void OnReset(ChildElements_t removeElements);
    void OnResetName(ZMCoreBaseElement* pElement);
    // The edited row's editor options are evaluated last from now on, so what it decides wins.
    void OnPropertyValueChanged(ZMElementPropertiesModelItem* row);
    void OnPropertiesValuesChanged(bool useUndo = true, bool save = false, bool restore = false,
                                   bool clear = false);
    void OnEventsValuesChanged(bool useUndo = true, bool save = false, bool restore = false,
                               bool clear = false);
    void OnItemsValuesChanged(bool useUndo = true, bool save = false, bool restore = false,
                              bool clear = false);

    void OnEventsConfigChanged(Zm::bool_t useUndoRedo, Zm::bool_t saveUndoRedo,
                               Zm::bool_t restoreUndoRedo);
    void OnAddEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);
    void OnDeleteEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);
    void OnMoveUpEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);
    void OnMoveDownEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);
    // Opens the whole subtree of the row at pos of the events view.
    void OnEventsExpandNode(QModelIndex index, QPoint pos);
    void DoEventsExpandNode(QModelIndex index);

    void OnItemsConfigChanged(Zm::bool_t useUndoRedo, Zm::bool_t saveUndoRedo,
                              Zm::bool_t restoreUndoRedo);
    void OnAddItem(ZMElementItemsModelItem* parent, ZMElementItemsModelItem* item);
    void OnDeleteItem(ZMElementItemsModelItem* parent, int index);
    // "Delete Connection": remove the row's links at both ends (one commit per removed record);
    // on a screen element the change is one undo step of the screen editor, with the group flags
    // given (in a group, begins it, ends it).
    void OnDeletePropertiesLink(ZMElementPropertiesModelItem* row, Zm::bool_t group = false,
                                Zm::bool_t begins = false, Zm::bool_t ends = false);
    void OnDeleteEventsLink(ZMElementEventsModelItem* row, Zm::bool_t group = false,
                            Zm::bool_t begins = false, Zm::bool_t ends = false);
    void OnDeleteItemsLink(ZMElementItemsModelItem* row, Zm::bool_t group = false,
                           Zm::bool_t begins = false, Zm::bool_t ends = false,
                           Zm::bool_t unused = true);

    // A left-button drag away from a linkable row: the row's link travels in a drag record
    // (executed here, returns when the drag ends).
    void OnBeginPropertiesDragLink(ZMElementPropertiesModelItem* row, QString subName);
    void OnBeginEventsDragLink(ZMElementEventsModelItem* row, QString subName);
    void OnBeginItemsDragLink(ZMElementItemsModelItem* row, QString subName);

    // Keep the titles of the expanded nodes of each tab (column 0 only).
    void OnPropertiesExpanded(const QModelIndex& index);
    void OnPropertiesCollapsed(const QModelIndex& index);
    void OnEventsExpanded(const QModelIndex& index);
    void OnEventsCollapsed(const QModelIndex& index);
    void OnItemsExpanded(const QModelIndex& index);
    void OnItemsCollapsed(const QModelIndex& index);

    // A variable or tag dropped on a linkable row: the row's link is replaced by one to the
    // dropped element, which gets the mirror, and on a screen element the change is one undo
    // step of the screen editor. Dropping the element the row is linked to already changes
    // nothing.
    void OnAddPropertiesLink(ZMElementPropertiesModelItem* row, long self, long far,
                             ZMCoreBaseElement* source);
    void OnAddEventsLink(ZMElementEventsModelItem* row, long self, long far,
                         ZMCoreBaseElement* source);
    void OnAddItemsLink(ZMElementItemsModelItem* row, long self, long far,
                        ZMCoreBaseElement* source);

    // "Configure Connection": edits the converter of the row's first link in the converter
    // dialog; an accepted change is one undo step of the element. A property link without
    // parameters gets the defaults first (from its mirror at the far end).
    void OnConfigurePropertiesLink(ZMElementPropertiesModelItem* row, QRect rect);
    void OnConfigureItemsLink(ZMElementItemsModelItem* row, QRect rect);

    void OnTabBarCustomContextMenuRequested(const QPoint& point);
    void OnAboutToShowTabMenu();
    void OnTabCopyMenuAction();
    void OnTabPasteMenuAction();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void setUpEventsAndItems();
    // Resets the three models over the present rows, without keeping the views' state.
    void resetModels();
    void retranslate();
    void readGroup(const boost::property_tree::ptree& group);
    ZMElementPropertiesModelItem* readProperty(const boost::property_tree::ptree& node,
                                               ZMElementPropertiesModelItem* parent,
                                               const char* category);
    void readTopProperties(const boost::property_tree::ptree& description);
    void updateTabs(bool events, bool items, const QString& itemsCaption);
    void readEvents(const boost::property_tree::ptree& events);
    void readItems(const boost::property_tree::ptree& items);
    void commitTab(boost::property_tree::ptree& tree, QVariant verbs, QWidget* view);
    bool confirmPaste();
    struct LinkDrop;
    bool addRowLink(const LinkDrop& drop, const std::function<void()>& commit);
    // The row of the sheet a drag record names (its address compared with the rows held); null
    // when the sheet shows another element or no longer holds the row.
    IZMElementPropertiesModelItem* draggedRow(const ZMMimeData& record) const;
    // Removes the row's link records last to first, each with its mirror and one commit, then
    // records the change; false when the row had none.
    struct LinkDeletion;
    bool deleteRowLinks(const LinkDeletion& deletion);
    bool eventLinkTaken(ZMElementEventsModelItem* row, long self, long far) const;
    struct LinkDrag;
    void beginDrag(const LinkDrag& drag);
    ZMElementRowsTreeView* currentView() const;
    void applyExpanded(ZMElementRowsTreeView* view, QAbstractItemModel* model,
                       const QStringList& titles);
    void renameItemProperty(ZMElementItemsModelItem& row, const QString& before,
                            const QString& after);
    void clearRows();

    QLabel* m_pNotLoaded = nullptr;
    QWidget* m_pLoaded = nullptr;
    QLabel* m_pCaptionPixmap = nullptr;
    QLabel* m_pCaptionText = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QWidget* m_pTabMain = nullptr;
    QWidget* m_pTabItems = nullptr;
    QWidget* m_pTabEvents = nullptr;
    ZMElementPropertiesTreeView* m_pPropertiesView = nullptr;
    ZMElementEventsTreeView* m_pEventsView = nullptr;
    ZMElementItemsTreeView* m_pItemsView = nullptr;

    ZMCore* m_pCore = nullptr;
    ZMElementPropertiesModel* m_pPropertiesModel = nullptr;
    ZMElementEventsModel* m_pEventsModel = nullptr;
    ZMElementItemsModel* m_pItemsModel = nullptr;
    int m_iRememberedTab = 0;
    int m_iLastCurrentTab = 0;
    boost::property_tree::ptree m_Description;
    QList<QSharedPointer<ZMElementPropertiesModelItem>> m_lRows;
    QList<QPair<ZMElementPropertiesModelItem*, std::string>> m_lOptions;
    QList<QSharedPointer<ZMElementTriggerItem>> m_lTriggers;
    QList<QSharedPointer<ZMElementEventsModelItem>> m_lEventsRows;
    QList<QSharedPointer<ZMElementItemsModelItem>> m_lItemsRows;
    // The running number of the items' renumbering.
    Zm::int32_t m_iItemIndex = 0;
    QAction* m_pCopyAction = nullptr;
    QAction* m_pPasteAction = nullptr;
    IZMPropertiesHandler* m_pIHandler = nullptr;
    std::string m_sLastCaption;
    int m_iScrollVertical = 0;
    int m_iScrollHorizontal = 0;
    // Titles of the expanded rows of the properties tab: a group the user opened stays open for
    // every element that has a group of that title.
    QStringList m_lPropertiesExpanded;
    QStringList m_lEventsExpanded;
    QStringList m_lItemsExpanded;
};
