#pragma once

// For tests that start the runtime program on a real X server: a private Xvfb on a free display,
// the titles of the top-level windows shown there, and closing one the way a window manager's
// close button does (WM_DELETE_WINDOW); and, for tests under a window manager, whether one runs
// and the frame it put around a window.

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace zm_test {

class PrivateXServer
{
public:
    // Starts Xvfb on the first free display from :100 on; Display() is empty when none started.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    QString Display() const { return m_sDisplay; }

private:
    QProcess m_Server;
    QString m_sDisplay;
};

// The titles of the viewable top-level windows on display.
QStringList WindowTitles(const QString& display);
// Sends WM_DELETE_WINDOW to every viewable top-level window titled title; false when none is.
bool CloseWindowTitled(const QString& display, const QString& title);
// Whether a window manager that follows the freedesktop hints runs on display.
bool WindowManagerRuns(const QString& display);
// The rectangle, in the root window's coordinates, of the top-level window that holds window
// (its frame under a window manager, the window itself without one); a null rectangle when the
// window cannot be reached.
QRect TopLevelFrame(const QString& display, unsigned long window);

} // namespace zm_test
