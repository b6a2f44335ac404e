#pragma once

// The runtime main window's central widget: the main screen area. It shows at most one main
// screen, which fills it, and any number of pop-up screens over it, each as a panel
// (ZMMainPopupWidget, a child of the main screen's view that moves and scales with it) or as a
// dialog (ZMMainPopupDialog, a window of its own), as the screen's settings say. Pop-ups of a
// non-zero pop-up group replace each other; a group-0 pop-up already shown is only shown again.
//
//   area->InsertScreen(screen->GetEditor(window, nullptr), core, screen, QString(), true);
//   area->RemoveScreen(screen);   area->RemoveAllPopupScreens(group);   area->Clear();
//
// Showing a main screen starts from an empty area (every pop-up and the old main screen go);
// closing the main screen shown empties it; closing a main screen that is not shown, or a pop-up
// that is not shown, does nothing.
//
// Ownership: the screen widgets belong to their screen elements; the area places them and
// destroys them (Destroy, after which the element schedules the deletion) when a screen leaves.
// The area owns its pop-ups through shared pointers: a pop-up is freed, through the event loop,
// when it leaves its list. A widget that is no runtime screen widget is placed as it is (neither
// built nor destroyed).
// Thread: GUI thread only. The main window serves the cycle's blocking open and close requests
// here, so the worker thread may wait meanwhile; nothing here takes the project mutex, and no
// operation processes pending events while it holds the list lock.
// Errors: a null widget, or an element that is no screen, is a programming error (ZM_ASSERT).

#include "zm_common/values/zm_types.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement;
class ZMMainPopupDialog;
class ZMMainPopupWidget;
class ZMScreenEditorScreenWidget;

class ZMMainWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMMainWidget(QWidget* parent = nullptr);
    ~ZMMainWidget() override;

    // Shows screen in widget (the screen element's widget): as the main screen, or as a pop-up
    // when the screen is a pop-up window; a non-empty title replaces the pop-up's title. isMain
    // is not used: the screen's settings decide.
    void InsertScreen(QWidget* widget, ZMCore* core, ZMCoreBaseElement* screen,
                      const QString& title, bool isMain = false);
    // Closes the screen: a pop-up through the event loop (so a pop-up may close itself from one
    // of its items), the main screen at once, and only when it is the one shown.
    void RemoveScreen(ZMCoreBaseElement* screen);
    void RemoveAllPopupScreens();
    // Those whose screen's pop-up group is group.
    void RemoveAllPopupScreens(int group);
    // Removes every screen (the project closes).
    void Clear();

    // The widget that shows screen: the main screen's, else the first dialog's, else the first
    // panel's; null when none does.
    ZMScreenEditorScreenWidget* GetScreen(ZMCoreScreenElement* screen) const;
    ZMCoreScreenElement* CurrentScreen() const { return m_pMainScreen; }
    bool IsSuchMainScreen(ZMCoreBaseElement* screen) const;

    // Follows the main screen's place and scale with the panels (after every scroll of the main
    // screen and every resize of the area).
    void ScrollContents();

    // The pop-ups shown, in the order they came.
    int PopupPanelCount() const { return m_lPanels.size(); }
    int PopupDialogCount() const { return m_lDialogs.size(); }
    ZMMainPopupWidget* PopupPanel(int index) const { return m_lPanels.value(index).data(); }
    ZMMainPopupDialog* PopupDialog(int index) const { return m_lDialogs.value(index).data(); }
    QRect MainScreenRect() const { return m_MainScreenRect; }
    double XScale() const { return m_dXScale; }
    double YScale() const { return m_dYScale; }

public slots:
    void OnScreenScrollContents(Zm::int32_t dx, Zm::int32_t dy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using PanelPtr = QSharedPointer<ZMMainPopupWidget>;
    using DialogPtr = QSharedPointer<ZMMainPopupDialog>;

    void insertMainScreen(QWidget* widget, ZMCore* core, ZMCoreScreenElement* screen);
    // False when an existing group-0 pop-up of this widget was shown again instead.
    bool insertPopupScreen(QWidget* widget, ZMCore* core, ZMCoreScreenElement* screen,
                           const QString& title);
    void removeGroup(int group, bool allGroups);
    // The main screen's widget in the inner layout, or null.
    QWidget* mainWidget() const;
    // The main screen rectangle in global coordinates, with the main screen's content scaling
    // applied first; the scale factors too while scaling is on.
    void updateMainScreenData();
    QRect mainScreenRectHere() const;
    // Fixes a scaled panel's screen widget to the main screen's scale.
    void scalePanel(ZMMainPopupWidget& panel) const;
    void onPanelDestroyed(ZMMainPopupWidget* panel);
    void onDialogDestroyed(ZMMainPopupDialog* dialog);

    QVBoxLayout* m_pOuterLayout;
    QVBoxLayout* m_pInnerLayout;
    ZMCoreScreenElement* m_pMainScreen = nullptr;
    QList<PanelPtr> m_lPanels;
    QList<DialogPtr> m_lDialogs;
    QRect m_MainScreenRect;
    bool m_bScaleContent = false;
    double m_dXScale = 1.0;
    double m_dYScale = 1.0;
    QMutex m_ListLock;
};
