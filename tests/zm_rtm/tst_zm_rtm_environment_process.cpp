// The runtime program started as a service manager, an autostart or a script starts it, with
// nobody in front of the screen (offscreen, "/run"): with standard streams closed, with standard
// error a pipe whose reader has gone (a journal restarted, `zm_rtm 2>&1 | head -1`), with a file
// mode mask that lets every account write.
//
// Each case gives its runtime a home, configuration, state and runtime folder of its own.

#include "tests/zm_other_user.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_time_factor.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kProgram[] = ZM_PROGRAM_DIR "/zm_rtm";
// How long a runtime may take to start or to end on a machine busy with other tests.
const int kWaitMs = zm_test::Scaled(90000);

QStringList unattended(const QString& project)
{
    return {QStringLiteral("/project"), project, QStringLiteral("/full_screen"),
            QStringLiteral("/run"), QStringLiteral("/hide_menu")};
}

} // namespace

class RuntimeEnvironmentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aClosedStandardStreamIsNoFileOfTheStation_data();
    void aClosedStandardStreamIsNoFileOfTheStation();
    void aStationWhoseStandardErrorNobodyReadsRunsOn();
    void aMaskLettingEveryAccountWriteIsNarrowedAndSaid();
    void aStationThatMayStartNoThreadSaysSoAndRunsOn();
    void aProjectWhoseArchiveMayStartNoThreadIsRefusedWithTheMend();
    void aLowSoftLimitOfOpenFilesIsRaised();
    void aRelativeProjectWhoseWorkingFolderIsGoneIsToldWithTheMend();
    void aProjectNamedLikeAnOptionOfQtIsRun_data();
    void aProjectNamedLikeAnOptionOfQtIsRun();

private:
    // Starts program (and its arguments, "$@") through the sh script, which execs it, so that it
    // keeps the shell's process; with the case's folders as home, configuration, state and
    // runtime folder; a home given instead leaves the state folder unset. Ended by cleanup().
    QProcess* start(const QString& script, const QStringList& program,
                    const QString& home = QString());
    // Writes station.rtm into projects and makes that folder and the case's runtime and
    // configuration folders the other user's, as a service account's own are; the project's
    // path, empty when it could not be written.
    QString projectOfTheOtherUser(const QTemporaryDir& projects,
                                  const zm_test::TestProject& station = {});
    // The command that runs the runtime program as the other user, through between.
    static QStringList asTheOtherUser(const QStringList& between = {});
    // Waits until the event log of project holds the start of its run; false after kWaitMs or
    // when the process ended.
    static bool waitForRun(QProcess& runtime, const QString& project);
    // The standard error of runtime until told holds for it, the process ended or kWaitMs passed.
    static QByteArray errorUntil(QProcess& runtime,
                                 const std::function<bool(const QByteArray&)>& told);

    QTemporaryDir m_Dir;
    QString m_sFolder;
    std::vector<std::unique_ptr<QProcess>> m_lStarted;
    zm_test::RuntimeProjectBuilder m_Builder;
};

void RuntimeEnvironmentTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(kProgram)));
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void RuntimeEnvironmentTest::init()
{
    m_sFolder = m_Dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                               QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    for (const char* sub : {"home/.config", "home/.local/state", "run"})
        QVERIFY(QDir().mkpath(m_sFolder + QLatin1Char('/') + QLatin1String(sub)));
    QVERIFY(QFile::setPermissions(m_sFolder + QStringLiteral("/run"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void RuntimeEnvironmentTest::cleanup()
{
    for (const std::unique_ptr<QProcess>& process : m_lStarted) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        process->waitForFinished(kWaitMs);
    }
    m_lStarted.clear();
}

QProcess* RuntimeEnvironmentTest::start(const QString& script, const QStringList& program,
                                        const QString& home)
{
    m_lStarted.push_back(std::make_unique<QProcess>());
    QProcess* process = m_lStarted.back().get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"),
                       home.isEmpty() ? m_sFolder + QStringLiteral("/home") : home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_sFolder + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       m_sFolder + QStringLiteral("/home/.local/state"));
    if (!home.isEmpty())
        environment.remove(QStringLiteral("XDG_STATE_HOME"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_sFolder + QStringLiteral("/run"));
    environment.insert(QStringLiteral("TMPDIR"), m_sFolder + QStringLiteral("/run"));
    environment.insert(QStringLiteral("ZM_RTM_UNATTENDED_BOX_MS"), QStringLiteral("200"));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral("sh"),
                   QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + program);
    process->waitForStarted(kWaitMs);
    return process;
}

QString RuntimeEnvironmentTest::projectOfTheOtherUser(const QTemporaryDir& projects,
                                                      const zm_test::TestProject& station)
{
    const QString project = m_Builder.Write(projects, QStringLiteral("station.rtm"), station);
    if (project.isEmpty() || ::chmod(QFile::encodeName(project).constData(), 0644) != 0 ||
        ::chmod(QFile::encodeName(m_Dir.path()).constData(), 0755) != 0)
        return QString();
    for (const QString& folder : {projects.path(), m_sFolder + QStringLiteral("/run"),
                                  m_sFolder + QStringLiteral("/home/.config")}) {
        if (::chown(QFile::encodeName(folder).constData(), zm_test::kNobody, zm_test::kNobody) != 0)
            return QString();
    }
    return project;
}

QStringList RuntimeEnvironmentTest::asTheOtherUser(const QStringList& between)
{
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--reuid=%1").arg(zm_test::kNobody),
                       QStringLiteral("--regid=%1").arg(zm_test::kNobody),
                       QStringLiteral("--clear-groups")} +
           between + QStringList{QLatin1String(kProgram)};
}

QByteArray RuntimeEnvironmentTest::errorUntil(QProcess& runtime,
                                              const std::function<bool(const QByteArray&)>& told)
{
    QByteArray error;
    QElapsedTimer clock;
    clock.start();
    while (!told(error) && runtime.state() == QProcess::Running && clock.elapsed() < kWaitMs) {
        runtime.waitForReadyRead(zm_test::Scaled(1000));
        error += runtime.readAllStandardError();
    }
    return error + runtime.readAllStandardError();
}

bool RuntimeEnvironmentTest::waitForRun(QProcess& runtime, const QString& project)
{
    const QString started = QStringLiteral("The project is started");
    QElapsedTimer clock;
    clock.start();
    while (zm_test::countInEventLog(project, started) == 0 && clock.elapsed() < kWaitMs &&
           runtime.state() == QProcess::Running)
        runtime.waitForFinished(zm_test::Scaled(100));
    return zm_test::countInEventLog(project, started) > 0 && runtime.state() == QProcess::Running;
}

// The kernel gives a file opened the lowest number free: with a stream closed, the event
// dispatcher's descriptor or the single-instance lock took its number, and every message meant
// for standard error was written into that file.
void RuntimeEnvironmentTest::aClosedStandardStreamIsNoFileOfTheStation_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("closed");
    QTest::newRow("standard input") << QStringLiteral("exec \"$@\" <&-") << QList<int>{0};
    QTest::newRow("standard output") << QStringLiteral("exec \"$@\" >&-") << QList<int>{1};
    QTest::newRow("standard error") << QStringLiteral("exec \"$@\" 2>&-") << QList<int>{2};
    QTest::newRow("all three") << QStringLiteral("exec \"$@\" <&- >&- 2>&-") << QList<int>{0, 1, 2};
}

void RuntimeEnvironmentTest::aClosedStandardStreamIsNoFileOfTheStation()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, closed);
    const QTemporaryDir projects;
    const QString project = m_Builder.Write(projects, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    QProcess& runtime = *start(script, QStringList{QLatin1String(kProgram)} + unattended(project));
    QVERIFY2(waitForRun(runtime, project), runtime.readAllStandardError().constData());
    for (const int stream : closed) {
        const QString fd = QStringLiteral("/proc/%1/fd/%2").arg(runtime.processId()).arg(stream);
        QCOMPARE(QFile::symLinkTarget(fd), QStringLiteral("/dev/null"));
    }
    runtime.kill();
    QVERIFY(runtime.waitForFinished(kWaitMs));
    // Messages to standard error were written into the single-instance lock.
    QCOMPARE(QFileInfo(m_sFolder + QStringLiteral("/run/zm_scada_rtm.lock")).size(), qint64(0));
}

// A station run by an account without a home of its own (HOME names a folder that is not there,
// the program folder is not its to write) keeps no crash reports and says so on standard error;
// with nobody reading that pipe, the message ended the station with SIGPIPE before it ran.
void RuntimeEnvironmentTest::aStationWhoseStandardErrorNobodyReadsRunsOn()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const QTemporaryDir projects;
    const QString project = projectOfTheOtherUser(projects);
    QVERIFY(!project.isEmpty());
    int pipe[2];
    QCOMPARE(::pipe(pipe), 0);
    ::close(pipe[0]);
    QProcess& runtime =
        *start(QStringLiteral("exec \"$@\" 2>&%1 %1>&-").arg(pipe[1]),
               asTheOtherUser() + unattended(project), m_sFolder + QStringLiteral("/gone"));
    ::close(pipe[1]);
    QVERIFY2(waitForRun(runtime, project),
             qPrintable(QStringLiteral("%1 (exit status %2, code %3)")
                            .arg(QString::fromLocal8Bit(runtime.readAllStandardOutput()))
                            .arg(runtime.exitStatus())
                            .arg(runtime.exitCode())));
}

// Started with umask 000 (a service's UMask=0000, a script's umask), the station made its
// settings file and folder writable by every account, which could then change the projects it
// offers and the options it runs with. Write for others is taken out of the mask; the group's
// rights are left, and standard error says what was changed and where to set it.
void RuntimeEnvironmentTest::aMaskLettingEveryAccountWriteIsNarrowedAndSaid()
{
    const QTemporaryDir projects;
    const QString project = m_Builder.Write(projects, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    QProcess& runtime = *start(QStringLiteral("umask 000; exec \"$@\""),
                               QStringList{QLatin1String(kProgram)} + unattended(project));
    const bool ran = waitForRun(runtime, project);
    QByteArray error = runtime.readAllStandardError();
    QVERIFY2(ran, error.constData());
    // Opening the project recorded it among the recent projects.
    const QString settings = m_sFolder + QStringLiteral("/home/.config/Virelo/zm_rtm.conf");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settings), kWaitMs);
    runtime.kill();
    QVERIFY(runtime.waitForFinished(kWaitMs));
    // Everything it made in its folders and beside the project.
    for (const QString& folder : {m_sFolder, projects.path()}) {
        QDirIterator made(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (made.hasNext()) {
            const QString path = made.next();
            struct stat info;
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
            QVERIFY2(
                S_ISLNK(info.st_mode) || (info.st_mode & S_IWOTH) == 0,
                qPrintable(QStringLiteral("%1 has mode %2").arg(path).arg(info.st_mode, 0, 8)));
        }
    }
    error += runtime.readAllStandardError();
    QVERIFY2(error.contains("zm_rtm: the file mode mask 0000 lets every account write the files "
                            "this program makes; 0002 is used."),
             error.constData());
    QCOMPARE(QFileInfo(settings).permissions() & QFile::WriteGroup, QFile::WriteGroup);
}

// An account at its limit of processes (LimitNPROC= of a service, many stations under one
// account), or of memory, may start no thread. The bound on a stop could not have its own, and
// the exception ended the station as its main window came up; the cycle had none either, and
// the project was shown running with nothing to run it; the event log's periodic save had none,
// unsaid. Each says what it lacks and where to raise it; the run ends, and the station runs on
// without the bound.
void RuntimeEnvironmentTest::aStationThatMayStartNoThreadSaysSoAndRunsOn()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const QTemporaryDir projects;
    const QString project = projectOfTheOtherUser(projects);
    QVERIFY(!project.isEmpty());
    QProcess& runtime =
        *start(QStringLiteral("exec \"$@\""),
               asTheOtherUser({QStringLiteral("prlimit"), QStringLiteral("--nproc=0")}) +
                   unattended(project));
    const QByteArray told[] = {
        "zm_rtm: no thread for the bound on a stop (Resource temporarily unavailable); the stop "
        "signals end the program at once. Raise the station's limit of processes or memory",
        "zm_rtm: The project cannot run: no thread could be made for its cycle. Raise the "
        "station's limit of processes or memory",
        "zm_rtm: the event log is not saved while the project runs: no thread could be made for "
        "it, so its records reach the file only when the project stops. Raise the station's "
        "limit of processes or memory"};
    const auto allTold = [&](const QByteArray& error) {
        return std::all_of(std::begin(told), std::end(told),
                           [&](const QByteArray& text) { return error.contains(text); });
    };
    const QByteArray error = errorUntil(runtime, allTold);
    QVERIFY2(allTold(error), error.constData());
    QCOMPARE(runtime.state(), QProcess::Running);
    // The run it could not carry on is not left as running.
    QTRY_VERIFY_WITH_TIMEOUT(
        zm_test::countInEventLog(project, QStringLiteral("The project is stopped")) > 0, kWaitMs);
}

// The value archive writes from a thread of its own. A project that keeps one, opened where no
// thread may start, was refused with the bare reason of the system ("Resource temporarily
// unavailable"), naming neither the archive nor the limit to raise.
void RuntimeEnvironmentTest::aProjectWhoseArchiveMayStartNoThreadIsRefusedWithTheMend()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const QTemporaryDir projects;
    zm_test::TestProject station;
    station.workstation = [](ZMARMSettings& settings) { settings.setUseArchive(true); };
    const QString project = projectOfTheOtherUser(projects, station);
    QVERIFY(!project.isEmpty());
    QProcess& runtime =
        *start(QStringLiteral("exec \"$@\""),
               asTheOtherUser({QStringLiteral("prlimit"), QStringLiteral("--nproc=0")}) +
                   unattended(project));
    const QByteArray told =
        "The value archive cannot be kept: no thread could be made for its writer (Resource "
        "temporarily unavailable). Raise the station's limit of processes or memory (LimitNPROC= "
        "or MemoryMax= of its service, ulimit -u or -v in its script), then open the project "
        "again.";
    const QByteArray error =
        errorUntil(runtime, [&](const QByteArray& text) { return text.contains(told); });
    QVERIFY2(error.contains(told), error.constData());
    // Refused, not run without its archive: no run began.
    QCOMPARE(zm_test::countInEventLog(project, QStringLiteral("The project is started")), 0);
}

// A soft limit of open files set low (ulimit -Sn, a service manager's default) left the station
// no descriptor for a thread's event loop, which ended it. The soft limit is raised towards the
// hard one, up to what select() can wait on.
void RuntimeEnvironmentTest::aLowSoftLimitOfOpenFilesIsRaised()
{
    rlimit files{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_max <= 16)
        QSKIP("the hard limit of open files is too low to raise a soft one");
    const QTemporaryDir projects;
    const QString project = m_Builder.Write(projects, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    QProcess& runtime = *start(QStringLiteral("ulimit -Sn 16 && exec \"$@\""),
                               QStringList{QLatin1String(kProgram)} + unattended(project));
    const bool ran = waitForRun(runtime, project);
    const QByteArray error = runtime.readAllStandardError();
    QVERIFY2(ran, error.constData());
    QFile limits(QStringLiteral("/proc/%1/limits").arg(runtime.processId()));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    QByteArray line;
    for (const QByteArray& each : limits.readAll().split('\n')) {
        if (each.startsWith("Max open files"))
            line = each;
    }
    const QList<QByteArray> words = line.simplified().split(' ');
    QVERIFY2(words.size() > 4, line.constData());
    QCOMPARE(words.at(3).toULongLong(), qulonglong(std::min<rlim_t>(files.rlim_max, 1024)));
}

// Started by a script from a folder it removed before the station came up, with the project
// named relative to it: only "the file does not exist" was said, naming no folder.
void RuntimeEnvironmentTest::aRelativeProjectWhoseWorkingFolderIsGoneIsToldWithTheMend()
{
    const QString gone = m_sFolder + QStringLiteral("/gone");
    QVERIFY(QDir().mkpath(gone));
    QProcess& runtime =
        *start(QStringLiteral("cd '%1' && rmdir '%1' && exec \"$@\"").arg(gone),
               QStringList{QLatin1String(kProgram)} + unattended(QStringLiteral("station.rtm")));
    QVERIFY(runtime.waitForFinished(kWaitMs));
    const QByteArray error = runtime.readAllStandardError();
    QVERIFY2(runtime.exitCode() == 1, error.constData());
    QVERIFY2(error.contains("zm_rtm: the project station.rtm is named relative to the working "
                            "folder, which cannot be found (No such file or directory): name the "
                            "project by its full path, or start the station in a folder that "
                            "stands."),
             error.constData());
}

// Qt takes the options it knows out of the command line: a project so named, written relative to
// the folder the station starts in, was lost, and the option after it taken for the project.
void RuntimeEnvironmentTest::aProjectNamedLikeAnOptionOfQtIsRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a style") << QStringLiteral("-style=plant.rtm");
    QTest::newRow("right to left") << QStringLiteral("-reverse");
}

void RuntimeEnvironmentTest::aProjectNamedLikeAnOptionOfQtIsRun()
{
    QFETCH(QString, name);
    const QTemporaryDir projects;
    const QString project = m_Builder.Write(projects, name, {});
    QVERIFY(!project.isEmpty());
    QProcess& runtime = *start(QStringLiteral("cd '%1' && exec \"$@\"").arg(projects.path()),
                               QStringList{QLatin1String(kProgram)} + unattended(name));
    const bool ran = waitForRun(runtime, project);
    const QByteArray error = runtime.readAllStandardError();
    QVERIFY2(ran, error.constData());
    QVERIFY(runtime.readAllStandardOutput().contains("Project: " + project.toLocal8Bit() + '\n'));
}

QTEST_MAIN(RuntimeEnvironmentTest)
#include "tst_zm_rtm_environment_process.moc"
