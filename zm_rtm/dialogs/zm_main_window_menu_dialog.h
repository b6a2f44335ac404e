#pragma once

// The small floating window that carries the main window's menus while the main window is full
// screen: File, View, Actions and Help hold the main window's own actions (found by object name,
// shared, not copied), above the menu strip with the run state and the operator. It is 400
// pixels wide and cannot be resized. Ctrl+F in it asks to leave full screen (onCancelFullScreen);
// "Hide menu panel" (Ctrl+T) hides it.
//
// Ownership: created by the main window when it goes full screen and deleted when it leaves;
// the actions stay the main window's.
// Thread: GUI thread only.
// Errors: none; an action the main window does not have is left out of its menu.

#include <QMainWindow>

class QAction;
class ZMMainMenuWidget;

class ZMMainWindowMenuDialog : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kWidth = 400;

    ZMMainWindowMenuDialog(QMainWindow* mainWindow, QWidget* parent = nullptr);

    // The base hint with the width replaced by kWidth.
    QSize minimumSizeHint() const override;

    QAction* HideMenuAction() const { return m_pHideMenu; }
    QAction* FullScreenAction() const { return m_pFullScreen; }

signals:
    void onCancelFullScreen();

public slots:
    void OnFullScreenTriggered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus(QMainWindow* mainWindow);

    ZMMainMenuWidget* m_pMenuWidget = nullptr;
    QAction* m_pHideMenu = nullptr;
    QAction* m_pFullScreen = nullptr;
};
