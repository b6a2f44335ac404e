#include "kit/zm_caps_lock.h"

#include <X11/XKBlib.h>

namespace zm_kit {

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

QString CapsLockText()
{
    return CapsLockIndicatorOn() ? QStringLiteral("CAPS") : QStringLiteral("    ");
}

} // namespace zm_kit
