#pragma once

// For tests that start the runtime program on a real X server: a private Xvfb on a free display,
// the titles of the top-level windows shown there, and closing one the way a window manager's
// close button does (WM_DELETE_WINDOW).

#include <QProcess>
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

} // namespace zm_test
