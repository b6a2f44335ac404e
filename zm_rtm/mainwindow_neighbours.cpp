// The main window's calls into its neighbours: the users container, the event log, the sound
// system, the main widget and the runtime dialogs. Each call is one small function, so the rest of
// the window reads the same whichever of them a build has.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_screen_element.h"
#include "zm_rtm/dialogs/zm_dialog_services.h"
#include "zm_rtm/dialogs/zm_main_window_menu_dialog.h"
#include "zm_rtm/dialogs/zm_rtm_login_dialog.h"
#include "zm_rtm/sound_system/zm_sound_system.h"
#include "protocol/zm_protocol_message_item.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widget_controls/zm_work_icon.h"
#include "zm_rtm/widgets/zm_main_widget.h"

#include <QDebug>

void MainWindow::registerEventLogTypes()
{
    qRegisterMetaType<ZMProtocolMessageItem>("ZMProtocolMessageItem");
}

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

QString MainWindow::rightName(Right right)
{
    switch (right) {
    case Right::Start:
        return QStringLiteral("Start EM");
    case Right::Stop:
        return QStringLiteral("Stop RTM");
    case Right::Debug:
        return QStringLiteral("Debug");
    case Right::ResetPassword:
        return QStringLiteral("Change Password");
    }
    return QString();
}

QString MainWindow::currentOperatorName() const
{
    return ZMUsersContainer::instance()->GetCurrentFIO();
}

void MainWindow::makeDefaultUserCurrent()
{
    ZMUsersContainer::instance()->SetCurrentDefaultUser();
}

void MainWindow::tellWhenNobodyCanLogIn(const QString& path)
{
    if (ZMUsersContainer::instance()->AnyoneCanLogIn())
        return;
    const QString text =
        tr("Nobody can log in to the project %1: its password system is on and no user has a "
           "login and a password. Set a user's login and password, or tick \"Disable the "
           "password system\", in the development environment and export the project again.")
            .arg(path);
    qWarning().noquote() << text;
    // Where the login dialog's own refusals go.
    zm_rtm::ShowCustomMessage(QStringLiteral("warning"), 0, text, tr("System"));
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

void MainWindow::logSystemMessage(int code)
{
    ZMProtocolSystem::instance()->ShowSystemMessage(code, tr("System"));
}

void MainWindow::tellEventLogRunning(bool running)
{
    if (running)
        ZMProtocolSystem::instance()->OnStart();
    else
        ZMProtocolSystem::instance()->OnStop();
}

void MainWindow::closeEventLog()
{
    if (!ZMProtocolSystem::isInstance())
        return;
    ZMProtocolSystem::instance()->ShowSystemMessage(3, tr("System"));
    ZMProtocolSystem::releaseInstance();
}

void MainWindow::createSoundSystem()
{
    // An alarm that cannot be heard is told where the operator looks: the sound system's notice
    // on the status bar, and one system record when sound is lost and when it works again, and
    // when a sound file cannot be read.
    const auto record = [this](const QString& text) {
        if (ZMProtocolSystem::isInstance())
            ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("system"), 0, text,
                                                            tr("System"));
    };
    connect(ZMSoundSystem::instance(), &ZMSoundSystem::onOutputChanged, this,
            [record](bool, const QString& text) { record(text); });
    connect(ZMSoundSystem::instance(), &ZMSoundSystem::onFileUnreadable, this, record);
}

void MainWindow::switchSoundsOff()
{
    if (ZMSoundSystem::isInstance())
        ZMSoundSystem::instance()->OnSoundOff();
}

bool MainWindow::soundHeld() const
{
    return ZMSoundSystem::isInstance() && ZMSoundSystem::instance()->IsHeld();
}

void MainWindow::releaseSoundSystem()
{
    ZMSoundSystem::releaseInstance();
}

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

ZMWorkIcon* MainWindow::createWorkIcon()
{
    auto* icon = new ZMWorkIcon(QStringLiteral("..."), this);
    icon->setFrameStyle(QFrame::NoFrame);
    return icon;
}

QWidget* MainWindow::createMenuWindow()
{
    auto* menu = new ZMMainWindowMenuDialog(this, this);
    connect(menu, &ZMMainWindowMenuDialog::onCancelFullScreen, this, &MainWindow::OnFullScreen);
    return menu;
}

void MainWindow::runLoginDialog(int mode, const QString& caption, bool& accepted, bool& rejected)
{
    ZMRTMLoginDialog dialog(mode, caption, this);
    rejected = dialog.exec() == QDialog::Rejected;
    accepted = dialog.IsAccepted();
}
