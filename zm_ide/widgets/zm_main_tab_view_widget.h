#pragma once

// The main window's central tab view. Its first tab is the start page (zm_start_widget.h), whose
// requests it relays; every further tab shows the editor of one project element in a
// ZMEditorHolderWidget, with a close button on the tab. There is at most one tab per element.
// A request to edit a variable opens the variable dialog instead of a tab
// (zm_main_tab_view_widget_variable.cpp).
//
// The view drives the editors (zm_ide/editor_base/zm_abstract_editor.h): a new tab gets SetCore
// and SetOwner, becomes current (the editor's show step and Update with an invalid value), then
// SetTabView and Init with the sub-element; an open tab asked again becomes current and gets
// Update with the sub-element. Every change of the current tab updates every editor. Closing a
// tab (its button, the change notifier, the deletion of its element, closing the project) runs
// ReleaseAll and DestroyEditor and deletes the holder with its editor at once, since the element
// (or the whole project) mostly goes right after.
//
// The forwarders pass palette and menu commands on to the element of the current tab when it is
// of the fitting kind (a screen, an FBD or ST program), which hands them to its open editor.
//
// ZMMainTabViewWidgetContainer holds the current tab view for code without a main window.
//
// Ownership: a child of the main window; it keeps the project as a plain pointer. Holders and
// editors belong to the tab widget.
// Thread: GUI thread only.
// Errors: the variable dialog's refusals are message boxes; an element whose editor cannot be
// made, or a close request from anything but a tab's close button, is a programming error.

#include "core/elements/izm_program_fbd_editor.h"
#include "zm_common/values/zm_types.h"
#include "zm_ide/editor_base/izm_main_tab_view_widget.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class CZMBreakpointsList;
class CZMCommentsList;
class IZMGraphicsElement;
class QTabWidget;
class ZMAbstractEditor;
class ZMCore;
class ZMCoreBaseElement;
class ZMEditorHolderWidget;
class ZMScreenGraphicsElementSettings;
class ZMStartWidget;

using ChildElements_t = QList<ZMCoreBaseElement*>;

class ZMMainTabViewWidget : public QWidget, public IZMMainTabViewWidget
{
    Q_OBJECT

public:
    explicit ZMMainTabViewWidget(QWidget* parent = nullptr);
    ~ZMMainTabViewWidget() override;

    void SetCore(ZMCore* core);
    // Closes every editor tab and deletes the editors (the project is being closed).
    void ReleaseAll();
    QTabWidget* TabWidget() const { return m_pTabs; }
    // The holder of element's tab, or null.
    ZMEditorHolderWidget* HolderOf(ZMCoreBaseElement* element) const;

    void DoOpenEditorOfElement(ZMCoreBaseElement* pElement, ZMCoreBaseElement* pChildElement);
    void DoOpenVariableDialog(ZMCoreBaseElement* pElement);

    void ChangeTabName(ZMCoreBaseElement* element) override;
    void UpdateTabsNames() override;

    void ProgramFBD_DoBeginAddComment(QString text);
    void ProgramFBD_DoBeginAddBookmark(int number);
    void ProgramFBD_DoBeginAddHeader(QString text);
    void ProgramFBD_DoBeginAddBreakpoint();
    void ProgramFBD_DoSelectAll();
    void ProgramFBD_DeleteAllBreakpointsOnDiagram();
    void ProgramFBD_UpdateDiagram();
    void ProgramFBD_DoPressEscape();
    void ProgramFBD_DoDeleteSelected();
    QString ProgramFBD_GetDiagramGUID();
    CZMCommentsList* ProgramFBD_GetCommentsList();
    CZMBreakpointsList* ProgramFBD_GetBreakpointsList();
    void ProgramFBD_SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element);
    void ProgramFBD_DoDeleteAllBookmarks();
    QList<int> ProgramFBD_GetAvailableBookmarkNumbers();
    void ProgramST_DoGoTo(int line, int column, unsigned short flags);
    QString ProgramST_DoGetSelectedText();
    void ProgramST_DoSearch(const QString& text, unsigned short flags);
    void ProgramST_DoSearchAndBookmark(const QString& text, unsigned short flags);
    void ProgramST_DoReplace(const QString& text, const QString& replacement, unsigned short flags);
    void ProgramST_DoReplaceAll(const QString& text, const QString& replacement,
                                unsigned short flags);
    void ProgramST_DoReplaceAndFindNext(const QString& text, const QString& replacement,
                                        unsigned short flags);
    void ProgramST_DoReplaceReadOnly(const QString& text, const QString& replacement,
                                     unsigned short flags);

signals:
    void onNewFileClicked();
    void onOpenFileClicked();
    void onRecentFileClicked(const QString& name);
    void onWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void onWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void onWantExecuteCommand(QVariant command);
    void onSetFBDRecalcIndexesMode(Zm::bool_t on);
    void onSetFBDDebugMode(Zm::bool_t on);
    // An element renamed here (a variable in its dialog), not through the project tree.
    void onElementNameChanged(ZMCoreBaseElement* element);

public slots:
    void OnNewFileClicked();
    void OnOpenFileClicked();
    void OnRecentFileClicked(const QString& file);
    void OnCloseTabClicked();
    void OnWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void OnWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void OnWantExecuteEditorCommand(QVariant command);
    void OnSetFBDRecalcIndexesMode(Zm::bool_t on);
    void OnSetFBDDebugMode(Zm::bool_t on);
    void OnCurrentTabChanged(int index);
    void OnCloseTab(ZMCoreBaseElement* pElement);
    void OnUpdateRecentFileList();
    void OnElementNameChanged(ZMCoreBaseElement* pElement);
    void OnBeforeDeleteElements(ChildElements_t elements);
    void OnAfterDeleteElements();
    void OnDeleteLink(ZMCoreBaseElement* pElement, Zm::int32_t index);
    void OnWantEditElement(ZMCoreBaseElement* pElement, ZMCoreBaseElement* pChildElement);
    void OnScreenEditor_DoBeginGEItemCreate(ZMScreenGraphicsElementSettings* settings);
    void OnScreenEditor_DoBeginResourceItemCreate(ZMCoreBaseElement* item);
    void OnScreenEditor_SelectElement(ZMCoreBaseElement* element);
    void OnScreenEditor_BlockElement(ZMCoreBaseElement* item, Zm::bool_t blocked);
    void OnProgramFBD_BeginFBDDrag(ZMBlockConfigTupleID ID, size_t ClassID, QString LibName);

private:
    ZMEditorHolderWidget* holderAt(int index) const;
    static ZMAbstractEditor* editorOf(ZMEditorHolderWidget* holder);
    // Releases the editor and deletes it with its holder before returning.
    void closeTab(ZMEditorHolderWidget* holder);
    // Every open editor, from the last tab to the first, repainted; clearUndo also empties the
    // undo history of screen editors.
    void repaintEditors(bool clearUndo);
    // The element of the current tab as Element, or null.
    template <class Element> Element* current() const;

    QTabWidget* m_pTabs = nullptr;
    ZMStartWidget* m_pStart = nullptr;
    ZMCore* m_pCore = nullptr;
};

class ZMMainTabViewWidgetContainer : public ZMLazySingleton<ZMMainTabViewWidgetContainer>
{
public:
    // Every tab of the registered tab view shows its element's name (one must be registered).
    void UpdateTabsNames();
    ZMMainTabViewWidget* m_pWidget = nullptr;
};

extern template class ZMLazySingleton<ZMMainTabViewWidgetContainer>;
