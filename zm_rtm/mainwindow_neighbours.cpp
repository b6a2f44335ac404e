// The main window's calls into its neighbours: the users container, the event log, the sound
// system, the main widget and the runtime dialogs. Each call is one small function, so the rest of
// the window reads the same whichever of them a build has.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_screen_element.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widgets/zm_main_widget.h"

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
    m_pMainWidget = new ZMMainWidget(this);
    return m_pMainWidget;
}

void MainWindow::clearScreens()
{
    if (m_pMainWidget)
        m_pMainWidget->Clear();
}

void MainWindow::insertScreen(ZMCoreScreenElement* screen, bool isMain)
{
    if (!m_pMainWidget || !screen)
        return;
    // The screen element makes its widget on first use; without the screen library it has none.
    if (QWidget* widget = screen->GetEditor(this, nullptr))
        m_pMainWidget->InsertScreen(widget, m_pZMCore, screen, QString(), isMain);
}

void MainWindow::removeAllPopupScreens()
{
    if (m_pMainWidget)
        m_pMainWidget->RemoveAllPopupScreens();
}

void MainWindow::resetMainScreenButtons()
{
    if (m_pMainWidget && m_pMainWidget->CurrentScreen())
        m_pMainWidget->CurrentScreen()->SetDefaultButtonsPressState();
}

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
