/*
 * Sets or clears the Caps Lock modifier of the core keyboard over an X connection opened and
 * closed within the one call.
 */
#include "tests/zm_ide/main_window/zm_x_keyboard_test_support.h"

#include <X11/XKBlib.h>

namespace zm_ide_test {

bool SetCapsLock(const char* display, bool locked)
{
    Display* connection = XOpenDisplay(display);
    if (!connection)
        return false;
    const bool done =
        XkbLockModifiers(connection, XkbUseCoreKbd, LockMask, locked ? LockMask : 0) == True;
    // Sends the request and waits until the server has handled it, before the connection closes.
    XSync(connection, False);
    XCloseDisplay(connection);
    return done;
}

} // namespace zm_ide_test
