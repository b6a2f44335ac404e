#pragma once

// The main window's central tab view, as a stand-in round its first tab, the start page
// (zm_start_widget.h), whose requests it relays. The element editors' tabs and the screen and FBD
// editor requests come with the full tab view; its signals and slots are declared here already so
// the main window is wired once.
//
// ZMMainTabViewWidgetContainer holds the one tab view for code without a main window.
//
// Ownership: a child of the main window; it keeps the project as a plain pointer.
// Thread: GUI thread only.
// Errors: none.

#include "zm_common/zm_types.h"

#include <QVariant>
#include <QWidget>

class ZMCore;
class ZMCoreBaseElement;
class ZMScreenGraphicsElementSettings;
class ZMStartWidget;

using ChildElements_t = QList<ZMCoreBaseElement*>;

class ZMMainTabViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMMainTabViewWidget(QWidget* parent = nullptr);

    void SetCore(ZMCore* core);
    void ReleaseAll() {}
    ZMStartWidget* StartWidget() const { return m_pStart; }
    // The element whose editor was asked for last (the editors themselves come later).
    ZMCoreBaseElement* LastEditRequest() const { return m_pLastEditRequest; }

signals:
    void onNewFileClicked();
    void onOpenFileClicked();
    void onRecentFileClicked(const QString& name);
    void onWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void onWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void onWantExecuteCommand(QVariant command);
    void onSetFBDRecalcIndexesMode(Zm::bool_t on);
    void onSetFBDDebugMode(Zm::bool_t on);

public slots:
    void OnUpdateRecentFileList();
    void OnCloseTab(ZMCoreBaseElement*) {}
    void OnBeforeDeleteElements(ChildElements_t) {}
    void OnAfterDeleteElements() {}
    void OnDeleteLink(ZMCoreBaseElement*, Zm::int32_t) {}
    void OnElementNameChanged(ZMCoreBaseElement*) {}
    void OnWantEditElement(ZMCoreBaseElement* element, ZMCoreBaseElement*)
    {
        m_pLastEditRequest = element;
    }

private:
    ZMStartWidget* m_pStart = nullptr;
    ZMCore* m_pCore = nullptr;
    ZMCoreBaseElement* m_pLastEditRequest = nullptr;
};

class ZMMainTabViewWidgetContainer
{
public:
    static ZMMainTabViewWidgetContainer* instance();
    static void releaseInstance();
    static bool isInstance();
    ZMMainTabViewWidget* m_pWidget = nullptr;

private:
    static ZMMainTabViewWidgetContainer* s_pInstance;
};
