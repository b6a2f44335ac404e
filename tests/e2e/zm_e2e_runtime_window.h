#pragma once

// What the runtime's end-to-end tests share: the runtime's real main window over a settings store
// of its own, every message box it shows recorded and answered, the templates and plug-ins of the
// program directory; the login dialogs answered as an operator answers them; and the pump
// station example's device simulator.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_program_files.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <memory>

namespace zm_e2e {

// The base of a test class that runs projects in the window; it adds no test functions.
class RuntimeWindowTest : public QObject
{
protected:
    // Shows the window at width x height, in state (maximised as the runtime starts it, at the
    // screen's corner less five pixels as it places it).
    void openWindow(int width, int height, Qt::WindowStates state = Qt::WindowNoState)
    {
        m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
        m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
        zm_rtm::Settings::releaseInstance();
        m_pWindow = std::make_unique<MainWindow>();
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        // The drivers' and generators' plug-ins are the real ones of the program directory.
        ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(width, height);
        if (state & Qt::WindowMaximized)
            m_pWindow->move(5, 5);
        m_pWindow->setWindowState(state);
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

// Answers the login dialogs the runtime shows next, one after the other, with the logins and
// passwords given: each typed into the dialog's fields and "Done" clicked.
class LoginAnswers : public QObject
{
public:
    explicit LoginAnswers(QList<QPair<QString, QString>> answers) : m_lAnswers(std::move(answers))
    {
        connect(&m_Timer, &QTimer::timeout, this, [this]() {
            QWidget* modal = QApplication::activeModalWidget();
            auto* login = modal ? modal->findChild<QLineEdit*>(QStringLiteral("leLogin")) : nullptr;
            auto* password =
                modal ? modal->findChild<QLineEdit*>(QStringLiteral("lePassword")) : nullptr;
            if (!login || !password || modal == m_pAnswered || m_lAnswers.isEmpty())
                return;
            m_pAnswered = modal;
            const QPair<QString, QString> answer = m_lAnswers.takeFirst();
            login->setText(answer.first);
            password->setText(answer.second);
            modal->findChild<QPushButton*>(QStringLiteral("pbDone"))->click();
            if (m_lAnswers.isEmpty())
                m_Timer.stop();
        });
        m_Timer.start(10);
    }
    // The answers not given yet.
    int left() const { return m_lAnswers.size(); }

private:
    QList<QPair<QString, QString>> m_lAnswers;
    // The dialog answered last: a dialog that stays open after Done is not answered twice.
    QPointer<QWidget> m_pAnswered;
    QTimer m_Timer;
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
    return simulator.waitForReadyRead(zm_test::Scaled(10000)); // its "on 127.0.0.1:<port>" line
}

} // namespace zm_e2e
