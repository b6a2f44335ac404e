// The main window's part of the command bus: the handlers (ZMMainWindowCommands) get what only
// the window knows, and the Actions menu's user, password and name commands reach them.

#include "zm_rtm/mainwindow.h"

#include "kit/zm_wait_cursor.h"
#include "zm_rtm/commands/zm_main_window_commands.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QPointer>

void MainWindow::InitCommands()
{
    CommandServices services;
    services.core = [this] { return m_pZMCore; };
    services.mainWidget = [this] { return m_pMainWidget; };
    services.mainThread = [this] { return m_pMainThread; };
    services.showLoginDialog = [this](int mode, const QString& caption) {
        return ShowLoginDialog(mode, caption);
    };
    services.changePasswordEnabled = [this] { return m_pUi->actionChange_Password->isEnabled(); };
    services.changeUserEnabled = [this] { return m_pUi->actionChange_user->isEnabled(); };
    services.startStop = [this] { DoStartStop(); };
    services.closeProject = [this] {
        WaitCursor cursor;
        return DoProjectClose(cursor);
    };
    services.leaveProgram = [this] {
        KillUpdateTimer();
        m_bForcedClose = true;
        close();
    };
    services.confirm = [](QWidget* parent, const QString& caption, const QString& text) {
        return zm_rtm::AskYesCancel(parent, caption, text);
    };
    services.tellOperator = [this](const QString& text) { TellOperator(text); };
    // A driver tells of a change another station refused from the worker thread; a window gone
    // by then tells nothing.
    zm_rtm::GetDriverServices().tellOperator =
        [window = QPointer<MainWindow>(this)](const QString& text) {
            QMetaObject::invokeMethod(
                qApp,
                [window, text] {
                    if (window)
                        window->TellOperator(text);
                },
                Qt::QueuedConnection);
        };
    m_pCommands = new ZMMainWindowCommands(this, std::move(services));
    m_pCommands->ConnectBus();

    connect(m_pUi->actionChange_user, &QAction::triggered, m_pCommands,
            qOverload<>(&ZMMainWindowCommands::OnChangeUser));
    connect(m_pUi->actionChange_Password, &QAction::triggered, m_pCommands,
            qOverload<>(&ZMMainWindowCommands::OnChangePassword));
    connect(m_pUi->actionChange_Name, &QAction::triggered, m_pCommands,
            &ZMMainWindowCommands::OnChangeFIO);
}
