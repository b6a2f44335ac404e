#include "kit/zm_caps_lock.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>

namespace zm_kit {

namespace {

// One connection to the display for the process, made again when it broke or DISPLAY names
// another display. Opening and closing one at each look (five a second in each main window)
// cost the X server and the GUI thread more than the rest of the window's refresh. xcb reports
// a broken connection where Xlib would end the process.
struct IndicatorConnection
{
    xcb_connection_t* connection = nullptr;
    QByteArray display;
    ~IndicatorConnection() { Drop(); }
    void Drop()
    {
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
    }
};

} // namespace

bool CapsLockIndicatorOn()
{
    static IndicatorConnection held;
    const QByteArray display = qgetenv("DISPLAY");
    if (held.connection && (xcb_connection_has_error(held.connection) || display != held.display))
        held.Drop();
    if (!held.connection) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return true;
        }
        held.connection = connection;
        held.display = display;
    }
    // The core keyboard's first LED, which the X keyboard maps give to Caps Lock.
    xcb_get_keyboard_control_reply_t* reply = xcb_get_keyboard_control_reply(
        held.connection, xcb_get_keyboard_control(held.connection), nullptr);
    if (!reply)
        return true;
    const bool on = (reply->led_mask & 1u) != 0;
    std::free(reply);
    return on;
}

QString CapsLockText()
{
    return CapsLockIndicatorOn() ? QStringLiteral("CAPS") : QStringLiteral("    ");
}

} // namespace zm_kit
