#pragma once

// The widget that shows one screen at run time, as the screen element sees it. The runtime's
// screen widget (zm_rtm/widgets/) implements it; the project model sits below the runtime's
// widgets, so the screen element makes its widget through the creator the widgets library
// installs (ZMCoreScreenElement::SetWidgetCreator) and reaches it only through this interface.
//
// Ownership: the screen element owns its widget from creation until the widget announces that it
// is destroyed (the destroy handler); the element then schedules its deletion (deleteLater) and
// forgets it. The widget keeps a plain pointer to its element, which outlives it.
// Thread: GUI thread, except SafeRepaint, which any thread may call (it only posts a request to
// the GUI thread).
// Errors: none reported.

#include <functional>

class QObject;
class QWidget;

class IZMRuntimeScreenWidget
{
public:
    virtual QWidget* ScreenWidget() = 0;
    virtual QObject* ScreenObject() = 0;
    // Asks the GUI thread to repaint the widget; never touches widget state itself.
    virtual void SafeRepaint() = 0;
    // Rebuilds the picture from the element (items on hidden layers left out).
    virtual void OnRepaint() = 0;
    // Returns every button item of the screen to its released state.
    virtual void SetDefaultButtonsPressState() = 0;
    // handler runs once, directly, when the widget is destroyed (Destroy), before its deletion.
    virtual void SetDestroyHandler(std::function<void()> handler) = 0;
    // The element goes while its widget lives: the widget lets go of the element and its items
    // and schedules its own deletion.
    virtual void DetachScreen() = 0;

protected:
    ~IZMRuntimeScreenWidget() = default;
};
