#include "zm_rtm/zm_rtm_startup.h"

#include "kit/zm_crash_trace.h"
#include "kit/splash/zm_splash_form.h"
#include "zm_rtm/mainwindow.h"
#include "zm_rtm/zm_rtm_application.h"
#include "zm_rtm/zm_rtm_message_box.h"
#include "zm_rtm/zm_rtm_shutdown_signals.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <stdexcept>

// Outside every namespace, as resource registration requires.
static void registerSplashResources()
{
    Q_INIT_RESOURCE(qzmsplash);
}

namespace zm_rtm {

namespace {

constexpr int kSplashMinimumMs = 1000;
constexpr int kSplashCloseMs = 5000;
constexpr char kWindowIcon[] = ":/Icons/iconpr.png";

void writeLine(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Every modal dialog that is open ends rejected, so the stop does not wait behind it.
void rejectModalDialogs()
{
    // Guarded: a dialog that ends may take others with it.
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialogs.append(dialog);
    }
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
}

// Leaves every event loop, the modal ones included; the stop itself runs once they are all left
// (RunRuntime), where no step of theirs is still under way.
void leaveEventLoops(int)
{
    rejectModalDialogs();
    QCoreApplication::exit(0);
}

// The system's stop with nobody in front of the screen: a box that would wait for an answer
// goes to standard error and takes its escape button.
void stopWithoutOperator(MainWindow& window, ShutdownSignals& shutdown)
{
    SetMessageBoxRunner([](const MessageBoxRequest& request) {
        qWarning("%s: %s", qPrintable(request.title), qPrintable(request.text));
        return request.escapeButton;
    });
    window.StopForShutdown(ShutdownSignals::SignalName(shutdown.Received()));
}

// Maximised on the primary screen; the start completes once it is exposed.
std::unique_ptr<MainWindow> showMainWindow(StartWatch& watch)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    auto window = std::make_unique<MainWindow>(nullptr);
    window->setWindowIcon(QIcon(QLatin1String(kWindowIcon)));
    window->setGeometry(5, 5, available.width() - 10, available.height() - 10);
    window->setWindowState(Qt::WindowMaximized);
    window->show();
    watch.WatchWindow(window.get());
    return window;
}

void reportSecondInstance()
{
    MessageBoxRequest request;
    request.icon = QMessageBox::Critical;
    request.windowIcon = QIcon(QLatin1String(kWindowIcon));
    request.title = QObject::tr("Error!");
    request.text = QObject::tr("The ZM SCADA EM is already running.\n"
                               "You can only run one instance of the application.");
    RunMessageBox(request);
}

} // namespace

StartArguments ScanArguments(const QStringList& arguments, const QString& handOverPath)
{
    StartArguments result;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty())
            continue;
        if (argument.startsWith(QLatin1Char('/'))) {
            result.options << argument;
            continue;
        }
        QString reason;
        if (zm_hand_over::Read(handOverPath, result.projectPath, &reason) ==
            zm_hand_over::ReadResult::Refused)
            qWarning("The hand-over file %s is not taken: %s", qPrintable(handOverPath),
                     qPrintable(reason));
    }
    return result;
}

bool CheckOneApplication(QSharedMemory& memory, const QString& semaphoreKey)
{
    QSystemSemaphore semaphore(semaphoreKey, 1);
    semaphore.acquire();
    {
        // A segment an instance left behind without detaching counts no more once it has been
        // attached and detached here: the last detach removes it.
        QSharedMemory leftOver(memory.key());
        if (leftOver.attach(QSharedMemory::ReadWrite))
            leftOver.detach();
    }
    if (memory.attach(QSharedMemory::ReadWrite)) {
        semaphore.release();
        memory.detach();
        reportSecondInstance();
        return true;
    }
    memory.create(1, QSharedMemory::ReadWrite);
    semaphore.release();
    return false;
}

void ShowStartSplash()
{
    auto* splash = new ZMSplashForm(0, 0, kVersionWord, nullptr);
    QObject::connect(splash, &ZMSplashForm::Destroy, splash, &QObject::deleteLater,
                     Qt::DirectConnection);
    QElapsedTimer shown;
    shown.start();
    splash->show();
    QCoreApplication::processEvents();
    QTimer::singleShot(kSplashCloseMs, splash, &QWidget::close);
    // Sleeps in the event loop for the rest of the second, serving the splash's events meanwhile.
    QEventLoop wait;
    QTimer::singleShot(std::max<qint64>(0, kSplashMinimumMs - shown.elapsed()), &wait,
                       &QEventLoop::quit);
    wait.exec();
}

int RunRuntime(int& argc, char** argv)
{
    auto application = std::make_unique<ZMRuntimeApplication>(argc, argv);
    SetBuildAssertionMode();
    InstallAssertionReporting();
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::RussianFederation));

    // Made before the segment, so the bound on a stop also covers its release.
    ShutdownSignals shutdown(&leaveEventLoops);
    auto memory = std::make_unique<QSharedMemory>(QLatin1String(kInstanceMemoryKey));
    if (CheckOneApplication(*memory)) {
        memory.reset();
        application.reset();
        return 1;
    }
    std::unique_ptr<BackTrace> crashTrace;
    try {
        crashTrace = std::make_unique<BackTrace>(
            QCoreApplication::applicationDirPath().toStdString(), application.get(), "rtm");
    } catch (const std::logic_error& error) {
        // A program folder without a writable log folder still runs, without crash reports.
        qWarning("No crash reports: %s", error.what());
    }

    StartWatch watch("zm_rtm");
    watch.OnComplete([&shutdown] { shutdown.Install(); });
    registerSplashResources();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 1)
        ShowStartSplash();
    const StartArguments start = ScanArguments(arguments);
    writeLine(QStringLiteral("Project: ") + arguments.value(0));

    std::unique_ptr<MainWindow> window = showMainWindow(watch);
    if (!start.projectPath.isEmpty())
        window->DoProjectOpen(start.projectPath);
    if (!start.options.isEmpty())
        window->DoProjectRun(start.options);

    // A signal that came before the event loop ran leaves nothing to wait for.
    const int code = shutdown.Received() ? 0 : QApplication::exec();
    if (shutdown.Received())
        stopWithoutOperator(*window, shutdown);
    writeLine(QStringLiteral("ZM SCADA, RTM Module finished."));
    window.reset();
    memory.reset();
    shutdown.Finished();
    return code;
}

} // namespace zm_rtm
