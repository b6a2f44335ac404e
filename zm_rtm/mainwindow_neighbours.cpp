// The main window's calls into its neighbours: the users container, the event log, the sound
// system, the main widget and the runtime dialogs. Each call is one small function, so the rest of
// the window reads the same whichever of them a build has.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_screen_element.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

#include <QLabel>

void MainWindow::registerEventLogTypes() {}

bool MainWindow::currentUserHas(Right right) const
{
    const ZMUsersContainer* users = ZMUsersContainer::instance();
    switch (right) {
    case Right::Start:
        return users->GetStartRTMRoot();
    case Right::Stop:
        return users->GetStopRTMRoot();
    case Right::Debug:
        return users->GetDebugRoot();
    case Right::ResetPassword:
        return users->GetResetPasRoot();
    }
    return false;
}

QString MainWindow::currentOperatorName() const
{
    return ZMUsersContainer::instance()->GetCurrentFIO();
}

void MainWindow::makeDefaultUserCurrent()
{
    ZMUsersContainer::instance()->SetCurrentDefaultUser();
}

void MainWindow::connectUsersContainer()
{
    // Queued: the container emits from inside the login dialog, and closing the project
    // releases the container; the project is closed once the dialog's handler has returned.
    connect(ZMUsersContainer::instance(), &ZMUsersContainer::onFaultLogin, this,
            &MainWindow::OnProjectClose,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void MainWindow::releaseUsersContainer()
{
    ZMUsersContainer::releaseInstance();
}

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
