// Kept apart: the X headers define macros (None, Bool, Status ...) that clash with Qt's names.
#include "zm_rtm/zm_rtm_caps_lock.h"

#include <X11/XKBlib.h>

bool zm_rtm::CapsLockOn()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return true;
    unsigned int state = 0;
    XkbGetIndicatorState(display, XkbUseCoreKbd, &state);
    XCloseDisplay(display);
    return (state & 1u) != 0;
}
