// The development environment's entry: the application that survives a broken invariant in the
// release build (zm_ide/zm_ide_application.h), the numeric locale, the crash trace and the start
// watch (an end before the main window shows is told), the splash shown for at least a second,
// then the main window placed, maximised and shown, the project named on the command line
// opened, and the event loop.

#include "zm_ide/mainwindow.h"
#include "zm_ide/zm_ide_application.h"
#include "kit/zm_crash_trace.h"
#include "kit/splash/zm_splash_form.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr unsigned kVersionWord = 0x010100A0;
constexpr int kSplashMinimumMs = 1000;
constexpr int kSplashLifetimeMs = 5000;

// Without a log folder the program runs on without crash files; it says so on standard error.
std::unique_ptr<BackTrace> installCrashTrace()
{
    std::string path = QCoreApplication::applicationDirPath().toStdString();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    try {
        return std::make_unique<BackTrace>(path, nullptr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zm_ide: no crash trace: %s\n", error.what());
        return nullptr;
    }
}

} // namespace

int main(int argc, char** argv)
{
    ZMIDEApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::RussianFederation));
    const std::unique_ptr<BackTrace> crashTrace = installCrashTrace();
    application.SetCrashFolder(crashTrace ? QString::fromStdString(crashTrace->LogFolder())
                                          : QString());
    StartWatch start("zm_ide");
    Q_INIT_RESOURCE(qzmsplash);
    Q_INIT_RESOURCE(zm_ide);

    ZMSplashForm::SetPaddedVersion(true);
    auto* splash = new ZMSplashForm(0, kVersionWord, nullptr);
    QObject::connect(
        splash, &ZMSplashForm::Destroy, splash, [splash] { splash->deleteLater(); },
        Qt::DirectConnection);
    splash->show();
    QCoreApplication::processEvents();
    QTimer::singleShot(kSplashLifetimeMs, splash, SLOT(close()));
    // Sleeps in the event loop for the second, serving the splash's events meanwhile.
    QEventLoop wait;
    QTimer::singleShot(kSplashMinimumMs, &wait, &QEventLoop::quit);
    wait.exec();

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    MainWindow window(nullptr);
    window.setWindowIcon(QIcon(QStringLiteral("://Icons/iconpr.png")));
    window.setGeometry(5, 5, available.width() - 10, available.height() - 10);
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    start.WatchWindow(&window);
    // "zm_ide project.zm_scada_prj" opens that project once the window stands.
    QTimer::singleShot(0, &window,
                       [&window] { window.DoCommandLineOpen(QCoreApplication::arguments()); });
    return application.exec();
}
