#pragma once

// Keeps the keyboard with a program's windows on a display without a window manager, as a
// station that starts its program straight from the X session has it. There nothing gives a new
// window the keyboard, and when a dialog that had it closes, the X server hands it to the root
// window: the main window's shortcuts and its fields answer nothing until the user clicks into
// it. The keeper asks for the keyboard where a window manager would give it: for the main window
// when it is first shown, and, when the dialog that has the keyboard closes, for the dialog still
// open under it, else the window it belongs to, else the main window. Under a window manager the
// requests ask for what the window manager gives anyway.
//
// Ownership: the keeper is a child of the main window and ends with it.
// Thread: GUI thread only.

#include <QObject>
#include <QPointer>

#include <QWidget>

namespace zm_kit {

class WindowFocusKeeper : public QObject
{
public:
    // Watches the application's windows for mainWindow, whose child the keeper becomes.
    explicit WindowFocusKeeper(QWidget* mainWindow);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pMainWindow;
    bool m_bShown = false;
    // The window of the program activated last: the one that had the keyboard.
    QPointer<QWidget> m_pLastActive;
};

} // namespace zm_kit
