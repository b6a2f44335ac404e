#include "zm_rtm/mainwindow.h"

#include "chart/zm_screen_widgets.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_main_thread.h"
#include "core/base/zm_thread_end.h"
#include "kit/zm_dialog.h"
#include "kit/zm_help_client.h"
#include "kit/zm_wait_cursor.h"
#include "kit/zm_window_focus.h"
#include "zm_rtm/debug_window/zm_rtm_debug_dialog.h"
#include "zm_rtm/dialogs/zm_rtm_thread_error_dialog.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/protocol_widget/zm_protocol_widget_log.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widgets/zm_fire_alarm_screens_rtm.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_pUi(new Ui::MainWindow)
{
    m_pUi->setupUi(this);
    setContextMenuPolicy(Qt::NoContextMenu);
    // An operator's station may have no window manager to give the window the keyboard.
    new zm_kit::WindowFocusKeeper(this);
    registerEventLogTypes();
    {
        WaitCursor cursor;
        QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        zm_rtm::Settings::instance()->SetProgramDirPath(folder);
        installCoreServices();
        SetLanguage();
        zm_rtm::Settings::instance()->LoadProgramSettings();
        zm_rtm::Settings::instance()->LoadRecentFiles();
        SetProgramStyleSheet();
        SetMainWidget();
        ShowWindowTitle();
        SetMainMenuShortcuts();
        SetMainMenuIcons();
        SetStatusBar();
        SetUpdateTimer();
        InitUI();
    }
}

MainWindow::~MainWindow()
{
    // A window destroyed with a project open (the process ending otherwise than by Exit) still
    // ends the run and closes the project, so no worker thread outlives its project.
    if (m_pMainThread) {
        m_pMainThread->RequestStop();
        if (!zm_threads::WaitForEnd(*m_pMainThread, 5000)) {
            m_pMainThread->terminate();
            m_pMainThread->wait();
        }
        delete m_pMainThread;
        m_pMainThread = nullptr;
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
    }
    if (m_pZMCore) {
        WaitCursor cursor;
        DoProjectClose(cursor);
    }
    ReleaseAll();
    removeArchiveObserver();
    zm_rtm::Settings::instance()->SaveProgramSettings();
    zm_rtm::Settings::instance()->SaveRecentFiles();
    delete m_pUi;
}

void MainWindow::installCoreServices()
{
    // The project core loads plug-ins from the program folder and reports unreadable data files
    // to the operator. The box does not wait: the project opens without the file all the same,
    // and a station started with "/run" that nobody watches must go on to run it (standard error
    // has the text already).
    ZMCoreLibraryLoader::SetProgramDirPath(zm_rtm::Settings::instance()->GetProgramDirPath());
    ZMCoreProgramFiles::SetErrorReporter([](const QString& text) {
        zm_rtm::MessageBoxRequest request;
        request.icon = QMessageBox::Critical;
        // A box without a window is captioned with the program's title.
        request.title = zm_rtm::Settings::instance()->GetProgramTitle();
        request.text = text;
        zm_rtm::ShowMessageBoxWithoutWaiting(request);
    });
    zm_rtm::InstallDictionariesReceiver();
    zm_rtm::InstallUsersReceiver();
    // The shared dialogs keep their rectangles in the runtime's store; help is the runtime's.
    ZMDialog::SetSettingsStore(zm_rtm::Settings::instance()->GetProgramOrganization(),
                               zm_rtm::Settings::instance()->GetProgramApplication());
    ZMHelpClient::Config help = ZMHelpClient::Config::Runtime();
    help.reportError = [](QWidget* parent, const QString& text) {
        zm_rtm::ShowCritical(parent, QObject::tr("Error"), text);
    };
    ZMHelpClient::Configure(help);
    // The drivers' and message variables' records reach the event log.
    zm_rtm::InstallEventLog();
    // A driver's fault stays on the status bar while it lasts, besides its event-log records.
    zm_rtm::InstallConnectionNotices();
    zm_rtm::InstallValueArchive();
    // A detector's register reporting an alarm opens the detector's screen.
    zm_rtm::InstallFireAlarmScreens();
    installArchiveObserver();
    zm_rtm::InstallThreadErrorDialog();
    // The event-log widgets on the screens read the event log through their source.
    zm_rtm::InstallProtocolWidgetLog();
    // A refused acknowledgement is told on the status bar; a window gone by then tells nothing.
    zm_rtm::SetAcknowledgementTeller([window = QPointer<MainWindow>(this)](const QString& text) {
        if (window)
            window->TellOperator(text);
    });
    zm_widgets::LinkScreenWidgets();
    zm_rtm::InstallDebugWindow();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_pUi->retranslateUi(this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_bForcedClose) {
        event->accept();
        return;
    }
    // A running cycle keeps the window open; only the exit command stops it first.
    if (zm_rtm::Settings::instance()->GetLoadState() == zm_rtm::ProjectRunning) {
        TellOperator(closeRefusal());
        event->ignore();
        return;
    }
    if (DoExit(m_bAskOnClose))
        event->accept();
    else
        event->ignore();
}

void MainWindow::OnExit()
{
    close();
}
