// Kept apart from Qt code: the X headers define macros (None, Bool, Status ...) that clash.
#include "tests/zm_rtm/zm_x_display_test_support.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zm_test {

namespace {

// Holds one Xlib connection for the length of a scope. The functions below each open their own, so
// no X state passes from one call to the next. get() is null when the display could not be opened,
// and callers test that before any other Xlib call.
class Connection
{
public:
    explicit Connection(const QString& display) : m_pDisplay(XOpenDisplay(qPrintable(display))) {}
    ~Connection()
    {
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ::Display* get() const { return m_pDisplay; }

private:
    ::Display* m_pDisplay;
};

// Reads only _NET_WM_NAME stored as UTF8_STRING. A window without it gives an empty title; the
// older WM_NAME is not consulted.
QString titleOf(::Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length 4096 counts 32-bit units, so up to 16384 bytes of title are read. If the property
    // has another type, count comes back 0 and the title stays empty.
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    return title;
}

// Visits the root's direct children only, from the bottom of the stacking order to the top;
// unmapped windows are passed over.
template <typename Visit> void visitViewableTopLevels(::Display* display, const Visit& visit)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            visit(children[i]);
    }
    if (children)
        XFree(children);
}

} // namespace

PrivateXServer::PrivateXServer()
{
    for (int number = 100; number < 200 && m_sDisplay.isEmpty(); ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        // With -noreset the server keeps running when its last client leaves. The probe below is
        // such a client: it disconnects as soon as it has succeeded.
        m_Server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral(":%1").arg(number), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24")});
        // The program itself could not be started, which another display number would not change,
        // so the search ends with an empty display name.
        if (!m_Server.waitForStarted(zm_test::Scaled(3000)))
            return;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        QElapsedTimer clock;
        clock.start();
        // The socket file alone does not prove that the server answers, so a real connection
        // decides. The wait also ends early when the server exits, for example because another
        // process took the number after the lock file check.
        while (clock.elapsed() < 5000 && m_Server.state() == QProcess::Running) {
            if (QFile::exists(socket)) {
                Connection probe(QStringLiteral(":%1").arg(number));
                if (probe.get()) {
                    m_sDisplay = QStringLiteral(":%1").arg(number);
                    break;
                }
            }
            QThread::msleep(50);
        }
        // The process must have ended before the next number is tried, as a QProcess that is still
        // running cannot be started again.
        if (m_sDisplay.isEmpty()) {
            m_Server.kill();
            m_Server.waitForFinished(zm_test::Scaled(2000));
        }
    }
}

PrivateXServer::~PrivateXServer()
{
    if (m_Server.state() != QProcess::NotRunning) {
        // A terminated server can still remove its lock file. One left behind by a kill would make
        // the constructor skip that number later.
        m_Server.terminate();
        if (!m_Server.waitForFinished(zm_test::Scaled(3000))) {
            m_Server.kill();
            m_Server.waitForFinished(zm_test::Scaled(2000));
        }
    }
}

QStringList WindowTitles(const QString& display)
{
    QStringList titles;
    Connection connection(display);
    if (!connection.get())
        return titles;
    // An untitled window adds an empty string, so the list has one entry per viewable window.
    visitViewableTopLevels(connection.get(),
                           [&](Window window) { titles << titleOf(connection.get(), window); });
    return titles;
}

// True means that the request was sent, not that the window has closed: the client handles the
// message in its own time.
bool CloseWindowTitled(const QString& display, const QString& title)
{
    Connection connection(display);
    ::Display* x = connection.get();
    if (!x)
        return false;
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    bool sent = false;
    visitViewableTopLevels(x, [&](Window window) {
        if (titleOf(x, window) != title)
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the X server delivers the event to the client that created the
        // window.
        XSendEvent(x, window, False, NoEventMask, &event);
        sent = true;
    });
    XFlush(x);
    return sent;
}

bool WindowManagerRuns(const QString& display)
{
    Connection connection(display);
    ::Display* x = connection.get();
    if (!x)
        return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // One 32-bit unit is enough for a window id. A missing property, or one of another type, gives
    // a count of 0.
    const bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data)
        XFree(data);
    return found;
}

QRect TopLevelFrame(const QString& display, unsigned long window)
{
    Connection connection(display);
    ::Display* x = connection.get();
    if (!x)
        return QRect();
    const Window root = DefaultRootWindow(x);
    // Up the parents to the child of the root: the frame a window manager reparented it into.
    Window top = window;
    // With a client inside a frame, the first pass moves top to the frame and the second finds the
    // root as its parent and stops. An unframed window stops at the first pass. The parent is 0
    // only when top is the root itself.
    for (int depth = 0; depth < 16; ++depth) {
        Window rootSeen = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, top, &rootSeen, &parent, &children, &count))
            return QRect();
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, top, &attributes))
        return QRect();
    // The border lies outside the window's own rectangle.
    const int border = attributes.border_width;
    // The position already is the border's outer corner, so only the size grows: a width of 800
    // with a border of 2 gives 804.
    return QRect(attributes.x, attributes.y, attributes.width + 2 * border,
                 attributes.height + 2 * border);
}

} // namespace zm_test
