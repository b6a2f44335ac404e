#include "zm_rtm/zm_rtm_startup.h"

#include "core/base/zm_core_value_archive.h"
#include "kit/zm_crash_trace.h"
#include "kit/splash/zm_splash_form.h"
#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/files/zm_writable_folder.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

void writeTo(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void writeLine(const QString& text)
{
    writeTo(stdout, text);
}

void writeError(const QString& text)
{
    writeTo(stderr, text);
}

QString projectName(const StartReport& report)
{
    return report.project.isEmpty() ? QObject::tr("(none named)") : report.project;
}

// Why the hand-over file at path is not taken (reason) and how to clear it; another user's file
// is that user's or an administrator's to remove, which the reason may say already.
QString handOverRefusal(const QString& path, const QString& reason)
{
    const QString head =
        QObject::tr("The hand-over file \"%1\" is not taken, so the project it names is not "
                    "opened")
            .arg(path);
    const QString obstruction = zm_hand_over::Obstruction(path);
    if (!obstruction.isEmpty() && reason == obstruction)
        return head + QStringLiteral(".\n") + obstruction;
    const QString mend =
        !obstruction.isEmpty()
            ? obstruction
            : QObject::tr("Remove it (for example: rm %1), then start the project again from the "
                          "development environment.")
                  .arg(path);
    return head + QStringLiteral(": ") + reason + QStringLiteral(".\n") + mend;
}

// Why a project named relative to the working folder cannot be found: that folder was removed
// after the station's starter went into it (a script's folder cleaned up, a terminal's folder
// deleted); empty when the path is absolute or the folder stands.
QString relativeWithoutFolder(const QString& path)
{
    if (QFileInfo(path).isAbsolute())
        return QString();
    char folder[4096];
    if (::getcwd(folder, sizeof folder) != nullptr)
        return QString();
    return QObject::tr("the project %1 is named relative to the working folder, which cannot be "
                       "found (%2): name the project by its full path, or start the station in "
                       "a folder that stands.")
        .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether path is a folder of this user that no other user may enter (a link there counts as
// none); made so when missing and make is set. Else false, with reason.
bool isPrivateFolder(const QString& path, bool make, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    if (make && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *reason = systemReason(errno);
        return false;
    }
    struct stat info;
    if (::lstat(name.constData(), &info) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode))
        *reason = QObject::tr("it is not a folder");
    else if (info.st_uid != ::geteuid())
        *reason = QObject::tr("it belongs to another user (uid %1)").arg(info.st_uid);
    else if (info.st_mode & 077)
        *reason = QObject::tr("other users may use it (mode %1)")
                      .arg(QString::number(info.st_mode & 07777, 8));
    else
        return true;
    return false;
}

// The lock's folder for a start without the session's runtime folder (a service, a changed
// user): one in the user's own state folder, where no other user can make the name first, as
// anyone can in the temporary folder. One per machine, for a home folder that several machines
// share.
QString stateLockFolder(QString* reason)
{
    const std::string state = zm_folders::UserFolder(zm_folders::FolderUse::Logs);
    if (state.empty()) {
        *reason = QObject::tr("there is no runtime folder (XDG_RUNTIME_DIR) and no home folder "
                              "to keep the lock in (set XDG_RUNTIME_DIR or HOME)");
        return QString();
    }
    const QString own =
        QDir(QString::fromStdString(state))
            .filePath(QLatin1String(kInstanceFolderPrefix) + QSysInfo::machineHostName());
    QString why = QString::fromStdString(zm_folders::MakeWritableFolders(state));
    if (why.isEmpty() && isPrivateFolder(own, true, &why))
        return own;
    *reason = QObject::tr("the lock folder %1 cannot be used: %2 (remove what stands at that "
                          "name, or set XDG_RUNTIME_DIR to a folder of this user's own)")
                  .arg(own, why);
    return QString();
}

} // namespace

QString InstanceLockFolder(QString* reason)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString ignored;
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, false, &ignored))
        return runtime;
    return stateLockFolder(reason);
}

QString InstanceLock::HolderOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    // A holder's line: "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF" (major and
    // minor in hexadecimal); a waiter's carries "->" after the number.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray file = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') +
                            ':' +
                            QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') +
                            ':' + QByteArray::number(qulonglong(info.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5) != file)
            continue;
        bool ok = false;
        const qint64 pid = fields.at(4).toLongLong(&ok);
        if (ok && pid > 0)
            return QObject::tr(" as process %1").arg(pid);
    }
    return QString();
}

InstanceLock::InstanceLock(QString path, unsigned mode) : m_sPath(std::move(path)), m_uMode(mode) {}

InstanceLock::~InstanceLock()
{
    if (m_iFd >= 0)
        ::close(m_iFd);
}

InstanceLock::Result InstanceLock::Take(QString* reason)
{
    if (m_iFd >= 0)
        return Result::Taken;
    if (!m_sPath.isEmpty())
        return takeFile(reason);
    const QString folder = InstanceLockFolder(reason);
    if (folder.isEmpty())
        return Result::Unusable;
    m_sPath = QDir(folder).filePath(QLatin1String(kInstanceLockName));
    const Result result = takeFile(reason);
    if (result != Result::Taken)
        return result;
    // A start of the same user without the session's runtime folder (a service, a timer, a
    // changed user) keeps its lock in the state folder: a start with one holds that lock too, so
    // that the two keep each other out. A state folder that cannot be used refuses nothing here.
    QString ignored;
    const QString state = stateLockFolder(&ignored);
    if (state.isEmpty() || state == folder)
        return result;
    m_pSessionless = std::make_unique<InstanceLock>(
        QDir(state).filePath(QLatin1String(kInstanceLockName)), m_uMode);
    QString why;
    const Result sessionless = m_pSessionless->Take(&why);
    if (sessionless == Result::Taken)
        return result;
    m_pSessionless.reset();
    if (sessionless != Result::HeldElsewhere)
        return result;
    ::close(m_iFd);
    m_iFd = -1;
    *reason = why;
    return sessionless;
}

InstanceLock::Result InstanceLock::takeFile(QString* reason)
{
    // Without following a planted link, without waiting on a planted pipe, and never a file of
    // another user, who could hold its lock.
    std::string why;
    const int fd = zm_guarded_file::OpenOwnForAppending(QFile::encodeName(m_sPath).toStdString(),
                                                        m_uMode, why);
    if (fd < 0) {
        *reason = QObject::tr("the lock file cannot be used: %1 (remove what stands at that name)")
                      .arg(QString::fromStdString(why));
        return Result::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_iFd = fd;
        return Result::Taken;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        *reason = QObject::tr("another runtime runs on this machine (it holds %1)%2: use that one, "
                              "or stop and close it before starting another")
                      .arg(m_sPath, HolderOf(m_sPath));
        return Result::HeldElsewhere;
    }
    *reason =
        QObject::tr("the lock file %1 cannot be locked: %2").arg(m_sPath, systemReason(error));
    return Result::Unusable;
}

int UnattendedBoxMs()
{
    const QString text = qEnvironmentVariable(kUnattendedBoxVariable);
    if (text.isEmpty())
        return kUnattendedBoxMs;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 1 && value <= kUnattendedBoxMs)
        return value;
    qWarning("%s=%s is not a number of milliseconds from 1 to %d: %d is taken",
             kUnattendedBoxVariable, qPrintable(text), kUnattendedBoxMs, kUnattendedBoxMs);
    return kUnattendedBoxMs;
}

void RefuseStart(const StartReport& report, const QString& reason, const QString& title,
                 const QString& text, QWidget* parent)
{
    writeError(QObject::tr("zm_rtm: the start of project %1 is refused: %2")
                   .arg(projectName(report), reason));
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = QMessageBox::Critical;
    request.windowIcon = QIcon(QLatin1String(kWindowIcon));
    request.title = title;
    request.text = text;
    request.closeAfterMs = report.unattendedBoxMs;
    RunMessageBox(request);
}

void ReportStartOption(const QString& text, int unattendedBoxMs, QWidget* parent)
{
    writeError(QObject::tr("zm_rtm: the command line: %1").arg(text));
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = QMessageBox::Information;
    request.title = QObject::tr("Error");
    request.text = text;
    request.closeAfterMs = unattendedBoxMs;
    RunMessageBox(request);
}

bool IsStartOption(const QString& argument)
{
    for (const char* option : kStartOptions)
        if (argument.compare(QLatin1String(option), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

StartArguments ScanArguments(const QStringList& arguments, const QString& handOverPath, bool take)
{
    StartArguments result;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty())
            continue;
        const bool afterProject =
            !result.options.isEmpty() &&
            result.options.last().compare(QLatin1String("/project"), Qt::CaseInsensitive) == 0;
        // An argument that names a project file is that project, as a shell or a desktop
        // launcher passes it (an absolute path begins with "/" like an option); one of the
        // options is never taken for a file of that name in the working folder.
        if (!afterProject && !IsStartOption(argument) && QFileInfo(argument).isFile()) {
            result.projectPath = QFileInfo(argument).absoluteFilePath();
            continue;
        }
        if (argument.startsWith(QLatin1Char('/'))) {
            result.options << argument;
            continue;
        }
        // What follows "/project" is the project the operator named, also when written relative
        // to the working folder: read as a plain argument it would open whatever project the
        // hand-over file last held and take the next option for the path.
        if (afterProject) {
            const QString unreachable = relativeWithoutFolder(argument);
            if (take && !unreachable.isEmpty())
                writeError(QStringLiteral("zm_rtm: ") + unreachable);
            result.options << QFileInfo(argument).absoluteFilePath();
            continue;
        }
        QString reason;
        if (zm_hand_over::Read(handOverPath, result.projectPath, &reason, take) ==
            zm_hand_over::ReadResult::Refused) {
            result.handOverRefusal = handOverRefusal(handOverPath, reason);
            if (take)
                writeError(QStringLiteral("zm_rtm: ") + result.handOverRefusal);
        }
    }
    return result;
}

void ReportHandOver(const StartArguments& start, int unattendedBoxMs, QWidget* parent)
{
    if (start.handOverRefusal.isEmpty())
        return;
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = QMessageBox::Critical;
    request.windowIcon = QIcon(QLatin1String(kWindowIcon));
    request.title = QObject::tr("Error!");
    request.text = start.handOverRefusal;
    request.closeAfterMs = unattendedBoxMs;
    RunMessageBox(request);
}

QString StartArguments::NamedProject() const
{
    for (int i = 0; i + 1 < options.size(); ++i) {
        if (options.at(i).toLower() == QLatin1String("/project"))
            return options.at(i + 1);
    }
    return projectPath;
}

bool StartArguments::Unattended() const
{
    for (const QString& option : options) {
        if (option.toLower() == QLatin1String("/run"))
            return true;
    }
    return false;
}

bool CheckOneApplication(InstanceLock& lock, const StartReport& report)
{
    QString reason;
    switch (lock.Take(&reason)) {
    case InstanceLock::Result::Taken:
        return false;
    case InstanceLock::Result::HeldElsewhere:
        RefuseStart(report, reason, QObject::tr("Error!"),
                    QObject::tr("The ZM SCADA EM is already running.\n"
                                "You can only run one instance of the application."));
        return true;
    case InstanceLock::Result::Unusable:
        break;
    }
    RefuseStart(report, reason, QObject::tr("Error!"),
                QObject::tr("The runtime cannot make sure that it is the only one on this "
                            "machine: %1.")
                    .arg(reason));
    return true;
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
    // Started by the value archive beside a station: no window, no lock, no project of its own.
    if (argc > 1 && std::strcmp(argv[1], ZMCoreValueArchive::kRunWatchArgument) == 0)
        return ZMCoreValueArchive::RunWatch(argc, argv);
    // Qt takes the arguments it knows out of the command line ("-reverse", "-style X",
    // "-session X" ...): a project named like one after "/project" was lost, and the option after
    // it taken for the project. Qt is given every argument but those paths; the scan reads all.
    QStringList arguments;
    std::vector<char*> forQt;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        forQt.push_back(argv[i]);
        if (i > 0 && i + 1 < argc && ::strcasecmp(argv[i], "/project") == 0)
            arguments << QString::fromLocal8Bit(argv[++i]);
    }
    int qtArgc = int(forQt.size());
    forQt.push_back(nullptr);
    auto application = std::make_unique<ZMRuntimeApplication>(qtArgc, forQt.data());
    SetBuildAssertionMode();
    InstallAssertionReporting();
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::RussianFederation));

    // Made before the lock, so the bound on a stop also covers its release.
    ShutdownSignals shutdown(&leaveEventLoops);
    // Looked at first, so that a refusal can name the project the start was about; taken only
    // once this start holds the lock: a start refused for another runtime (F6 pressed twice, the
    // second start the quicker) would take the hand-over file from the start that runs, which
    // would then run no project.
    const StartArguments named =
        ScanArguments(arguments, QLatin1String(zm_hand_over::kFilePath), false);
    StartReport report{named.NamedProject(), named.Unattended() ? UnattendedBoxMs() : 0};
    auto lock = std::make_unique<InstanceLock>();
    if (CheckOneApplication(*lock, report)) {
        lock.reset();
        application.reset();
        return 1;
    }
    const StartArguments start = ScanArguments(arguments);
    report.project = start.NamedProject();
    ReportHandOver(start, report.unattendedBoxMs);
    std::unique_ptr<BackTrace> crashTrace;
    try {
        crashTrace = std::make_unique<BackTrace>(
            QCoreApplication::applicationDirPath().toStdString(), application.get(), "rtm");
    } catch (const std::logic_error& error) {
        // A program folder without a writable log folder still runs, without crash reports.
        qWarning("No crash reports: %s", error.what());
    }

    // A kill of the station has its archived values ended at once by this program as the run's
    // watch, where they read as current until the next start; a program that runs in place of
    // the runtime (a test's) has none.
    if (QFileInfo(QCoreApplication::applicationFilePath()).fileName() == QLatin1String("zm_rtm")) {
        ZMCoreValueArchive::Options options = ZMCoreValueArchive::DefaultOptions();
        options.runWatch = QStringList{QCoreApplication::applicationFilePath(),
                                       QLatin1String(ZMCoreValueArchive::kRunWatchArgument)};
        ZMCoreValueArchive::SetDefaultOptions(options);
    }

    StartWatch watch("zm_rtm");
    watch.OnComplete([&shutdown] { shutdown.Install(); });
    registerSplashResources();
    if (arguments.size() == 1)
        ShowStartSplash();
    writeLine(QStringLiteral("Project: ") + report.project);

    std::unique_ptr<MainWindow> window = showMainWindow(watch);
    window->SetStartOpening(true, report.unattendedBoxMs);
    if (!start.projectPath.isEmpty())
        window->DoProjectOpen(start.projectPath);
    if (!start.options.isEmpty())
        window->DoProjectRun(start.options);
    window->SetStartOpening(false, 0);
    // Unattended, a start without its project has nothing to run: it ends, said so also where
    // no box told why (a login that did not come).
    const bool refused = report.unattendedBoxMs > 0 && !window->Core();
    if (refused)
        writeError(QObject::tr("zm_rtm: the start of project %1 ends: no project is open")
                       .arg(projectName(report)));

    // A signal that came before the event loop ran leaves nothing to wait for.
    const int code = shutdown.Received() ? 0 : refused ? 1 : QApplication::exec();
    if (shutdown.Received())
        stopWithoutOperator(*window, shutdown);
    writeLine(QStringLiteral("ZM SCADA, RTM Module finished."));
    window.reset();
    lock.reset();
    shutdown.Finished();
    return code;
}

} // namespace zm_rtm
