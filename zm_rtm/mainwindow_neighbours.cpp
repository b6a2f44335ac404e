// The main window's calls into its neighbours: the users container, the event log, the sound
// system, the main widget and the runtime dialogs. Each call is one small function, so the rest of
// the window reads the same whichever of them a build has.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_screen_element.h"

#include <QLabel>

void MainWindow::registerEventLogTypes() {}

bool MainWindow::currentUserHas(Right) const
{
    return false;
}

QString MainWindow::currentOperatorName() const
{
    return QString();
}

void MainWindow::makeDefaultUserCurrent() {}

void MainWindow::connectUsersContainer() {}

void MainWindow::releaseUsersContainer() {}

void MainWindow::logSystemMessage(int) {}

void MainWindow::tellEventLogRunning(bool) {}

void MainWindow::closeEventLog() {}

void MainWindow::createSoundSystem() {}

void MainWindow::switchSoundsOff() {}

void MainWindow::releaseSoundSystem() {}

QWidget* MainWindow::createMainWidget()
{
    return new QWidget(this);
}

void MainWindow::clearScreens() {}

void MainWindow::insertScreen(ZMCoreScreenElement*, bool) {}

void MainWindow::removeAllPopupScreens() {}

void MainWindow::resetMainScreenButtons() {}

QWidget* MainWindow::createWorkIcon()
{
    return new QLabel(QStringLiteral("..."), this);
}

QWidget* MainWindow::createMenuWindow()
{
    return nullptr;
}

void MainWindow::runLoginDialog(int, const QString&, bool& accepted, bool& rejected)
{
    accepted = false;
    rejected = true;
}
