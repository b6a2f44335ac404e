#pragma once

// The small floating window that carries the main window's menus while the main window is full
// screen: File, View, Actions and Help hold the main window's own actions (found by object name,
// shared, not copied), above the menu strip with the run state and the operator. It is 400
// pixels wide and cannot be resized. Ctrl+F in it asks to leave full screen (onCancelFullScreen);
// "Hide menu panel" (Ctrl+T) hides it.
//
// Where it stands: out of the way of the screens, in the top right corner of the screen the main
// window shows on (the operator strip runs along the bottom), its frame included once the window
// manager has framed it. Where the operator moves it, it stays: hidden and shown again, and in
// the next full screen and the next run, as the runtime's dialogs keep their places (the settings
// store of ZMDialog holds its place within the screen, brought back inside a smaller one).
//
// Ownership: created by the main window when it goes full screen and deleted when it leaves;
// the actions stay the main window's.
// Thread: GUI thread only.
// Errors: none; an action the main window does not have is left out of its menu.

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

class QAction;
class ZMMainMenuWidget;

class ZMMainWindowMenuDialog : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kWidth = 400;

    ZMMainWindowMenuDialog(QMainWindow* mainWindow, QWidget* parent = nullptr);
    ~ZMMainWindowMenuDialog() override;

    // The base hint with the width replaced by kWidth.
    QSize minimumSizeHint() const override;

    // Where a frame of this size stands in area when the operator has not moved it: the top right
    // corner.
    static QPoint CornerPlace(const QRect& area, const QSize& frame);
    // The operator's place, at offset from area's top left, moved the least so that the frame
    // lies inside area (its top left where it is larger).
    static QPoint KeptPlace(const QPoint& offset, const QSize& frame, const QRect& area);
    // The settings key of the operator's place.
    static QString PlaceKey();

    QAction* HideMenuAction() const { return m_pHideMenu; }
    QAction* FullScreenAction() const { return m_pFullScreen; }

signals:
    void onCancelFullScreen();

public slots:
    void OnFullScreenTriggered();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus(QMainWindow* mainWindow);
    // The screen area of the main window's screen.
    QRect screenArea() const;
    // Where a frame of this size goes: the corner, or the operator's place.
    QPoint wantedPlace(const QSize& frame) const;
    // Moves the frame to at, noted as this window's own move.
    void putAt(const QPoint& at);
    // While it stands where this window put it, it follows the frame the window manager adds (or
    // a client position taken for the frame's); a move to anywhere else is the operator's.
    void followFrame();
    // At a hide: the operator's place kept in the settings store, or forgotten in the corner.
    void rememberPlace();

    QPointer<QMainWindow> m_pMainWindow;
    ZMMainMenuWidget* m_pMenuWidget = nullptr;
    // Whether the kept place has been read (at the first show).
    bool m_bPlaced = false;
    // Whether it goes to the corner; else to m_Offset from the screen area's top left.
    bool m_bInCorner = true;
    QPoint m_Offset;
    // From a show until the operator moves it: this window puts it where it goes.
    bool m_bFollowing = false;
    // The positions this window moved itself to since it was shown.
    QList<QPoint> m_lOwnPlaces;
    // A frame put around it moves no client position, so no move event tells it: it is looked
    // for a few times after a show.
    QTimer m_FrameWatch;
    int m_iFrameLooks = 0;
    QAction* m_pHideMenu = nullptr;
    QAction* m_pFullScreen = nullptr;
};
