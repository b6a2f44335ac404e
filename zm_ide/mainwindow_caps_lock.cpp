/*
 * Opens a short-lived X connection for each call and tests bit 0 of the core keyboard's indicator
 * mask.
 */
#include "zm_ide/mainwindow_caps_lock.h"

#include <X11/XKBlib.h>

namespace zm_ide {

bool CapsLockIndicatorOn()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return true;
    unsigned int state = 0;
    XkbGetIndicatorState(display, XkbUseCoreKbd, &state);
    XCloseDisplay(display);
    return (state & 1u) != 0;
}

} // namespace zm_ide
