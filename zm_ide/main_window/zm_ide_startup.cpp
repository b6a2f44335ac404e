/*
 * Brings the program up in the order its parts depend on: the application object, the number
 * formats, the crash trace, the resources, the splash, then the main window and the event loop.
 * RunIDE keeps the long-lived objects on its stack, so they go in reverse order when the loop
 * ends. The splash is deleted on its own signal, and the command line's project waits for the loop
 * to run.
 */
#include "zm_ide/main_window/zm_ide_startup.h"

#include "zm_ide/main_window/mainwindow.h"
#include "zm_ide/main_window/zm_ide_application.h"
#include "kit/splash/zm_splash_form.h"
#include "kit/zm_crash_trace.h"

#include <QEventLoop>
#include <QIcon>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <stdexcept>

// Outside every namespace, as resource registration requires.
static void registerResources()
{
    Q_INIT_RESOURCE(qzmsplash);
    Q_INIT_RESOURCE(zm_ide);
}

namespace zm_ide {

std::unique_ptr<BackTrace> InstallCrashTrace(const QString& programFolder)
{
    std::string path = programFolder.toStdString();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    try {
        return std::make_unique<BackTrace>(path, nullptr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zm_ide: no crash trace: %s\n", error.what());
        return nullptr;
    }
}

void ShowStartSplash(int minimumMs, int lifetimeMs)
{
    ZMSplashForm::SetPaddedVersion(true);
    auto* splash = new ZMSplashForm(0, kVersionWord, nullptr);
    QObject::connect(
        splash, &ZMSplashForm::Destroy, splash, [splash] { splash->deleteLater(); },
        Qt::DirectConnection);
    splash->show();
    QCoreApplication::processEvents();
    QTimer::singleShot(lifetimeMs, splash, SLOT(close()));
    // Sleeps in the event loop, serving the splash's events meanwhile.
    QEventLoop wait;
    QTimer::singleShot(minimumMs, &wait, &QEventLoop::quit);
    // With the defaults this returns after about 1000 ms; the splash's close at 5000 ms falls due
    // in whichever event loop runs by then.
    wait.exec();
}

void ShowMainWindow(MainWindow& window, const QStringList& arguments)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window.setWindowIcon(QIcon(QStringLiteral("://Icons/iconpr.png")));
    window.setGeometry(available.x() + 5, available.y() + 5, available.width() - 10,
                       available.height() - 10);
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    QTimer::singleShot(0, &window, [&window, arguments] { window.DoCommandLineOpen(arguments); });
}

int RunIDE(int& argc, char** argv)
{
    ZMIDEApplication application(argc, argv);
    // QApplication takes the locale from the environment on Unix, so this must follow it: C
    // functions then read and write 1.5 with a point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::RussianFederation));
    // Declared before the window so that it is destroyed after it and still covers the window's
    // destructor.
    const std::unique_ptr<BackTrace> crashTrace =
        InstallCrashTrace(QCoreApplication::applicationDirPath());
    application.SetCrashFolder(crashTrace ? QString::fromStdString(crashTrace->LogFolder())
                                          : QString());
    StartWatch start("zm_ide");
    registerResources();

    ShowStartSplash();
    MainWindow window(nullptr);
    ShowMainWindow(window, QCoreApplication::arguments());
    start.WatchWindow(&window);
    return application.exec();
}

} // namespace zm_ide
