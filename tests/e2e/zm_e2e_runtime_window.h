#pragma once

// What the runtime's end-to-end tests share: the runtime's real main window over a settings store
// of its own, every message box it shows recorded and answered, the templates and plug-ins of the
// program directory; and the pump station example's device simulator.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_program_files.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>

namespace zm_e2e {

// Logs in as the administrator, with the password, at the login dialog the open shows.
class AdministratorLogin : public QObject
{
public:
    explicit AdministratorLogin(const QString& password)
    {
        connect(&m_Timer, &QTimer::timeout, this, [this, password]() {
            QWidget* modal = QApplication::activeModalWidget();
            auto* login = modal ? modal->findChild<QLineEdit*>(QStringLiteral("leLogin")) : nullptr;
            auto* field =
                modal ? modal->findChild<QLineEdit*>(QStringLiteral("lePassword")) : nullptr;
            if (!login || !field)
                return;
            m_Timer.stop();
            login->setText(QStringLiteral("admin"));
            field->setText(password);
            modal->findChild<QPushButton*>(QStringLiteral("pbDone"))->click();
        });
        m_Timer.start(10);
    }

private:
    QTimer m_Timer;
};

// The base of a test class that runs projects in the window; it adds no test functions.
class RuntimeWindowTest : public QObject
{
protected:
    // Shows the window at width x height.
    void openWindow(int width, int height)
    {
        m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
        m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
        zm_rtm::Settings::releaseInstance();
        m_pWindow = std::make_unique<MainWindow>();
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        // The drivers' and generators' plug-ins are the real ones of the program directory.
        ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(width, height);
        m_pWindow->show();
    }

    // Stops a running project and lets the window, its settings and the recorder go.
    void closeWindow()
    {
        if (m_pWindow && zm_rtm::Settings::instance()->GetLoadState() == zm_rtm::ProjectRunning)
            m_pWindow->DoStartStop();
        m_pWindow.reset();
        zm_rtm::Settings::releaseInstance();
        m_pBoxes.reset();
        m_pStore.reset();
    }

    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
};

// Starts the simulator of the pump station example's folder, serving for seconds on port (the
// example's own 5020 unless given); true once it said so. The example's port is the same for
// every test run on the machine: a test that kills the simulator takes a port of its own, or a
// connection tried again at once may find another run's simulator there.
inline bool startPumpStationSimulator(QProcess& simulator, int seconds, int port = 5020)
{
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/modbus_simulator.py"),
                    {QStringLiteral("--seconds"), QString::number(seconds),
                     QStringLiteral("--port"), QString::number(port)});
    return simulator.waitForReadyRead(10000); // its "on 127.0.0.1:<port>" line
}

} // namespace zm_e2e
