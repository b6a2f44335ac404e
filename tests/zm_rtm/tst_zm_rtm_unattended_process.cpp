// The runtime program started with "/run", as a station starts it with nobody in front of the
// screen (offscreen): a start that cannot go on, because another runtime holds the machine's lock
// or because the project does not open, ends by itself once its box has closed itself, with exit
// code 1 and the project's path and the reason on standard error.
//
// Each case gives its runtimes a temporary folder (the lock file's place), home and configuration
// of their own, and makes the box's wait short through the runtime's variable for it.

#include "tests/zm_other_user.h"
#include "tests/zm_rtm/zm_stepped_wall_clock_test_support.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/event_log/zm_protocol_document.h"
#include "zm_rtm/zm_rtm_startup.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kProgram[] = ZM_PROGRAM_DIR "/zm_rtm";
// How long a runtime may take to start or to end: many seconds on a machine busy with other tests.
const int kWaitMs = zm_test::Scaled(90000);
constexpr char kBoxMs[] = "200";

QStringList unattended(const QString& project)
{
    return {QStringLiteral("/project"), project, QStringLiteral("/full_screen"),
            QStringLiteral("/run"), QStringLiteral("/hide_menu")};
}

} // namespace

class RuntimeUnattendedStartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aSecondRuntimeEndsByItselfWithTheReason();
    void aProjectThatDoesNotOpenEndsTheStartWithTheReason();
    void aProjectThisUserMayNotReachIsToldWithTheMend_data();
    void aProjectThisUserMayNotReachIsToldWithTheMend();
    void aStartThatWaitsForALoginSaysSoOnStandardError();
    void aProjectCutShortSaysSoAndWhereToMendIt();
    void aReportOnTheOptionsDoesNotWaitForAnOperator_data();
    void aReportOnTheOptionsDoesNotWaitForAnOperator();
    void aSettingsFolderThatCannotBeWrittenIsNamedOnceOnStandardError();
    void aRuntimeUnderAFileSizeLimitRunsOnAndWritesItsLogOnceThereIsRoom();
    void anotherUsersEventLogIsNeitherSetAsideNorWrittenOver();
    void aSecondStationNamingTheSameEventLogIsRefusedUntilTheFirstIsGone();
    void aStartWithoutTheSessionsRuntimeFolderAndOneWithItKeepEachOtherOut_data();
    void aStartWithoutTheSessionsRuntimeFolderAndOneWithItKeepEachOtherOut();
    void aProjectAnotherUsersRuntimeHoldsIsRefusedAndHeldInTurn();
    void aProjectInAFolderNoRuntimeMayWriteIsHeldThroughItsFile();
    void aKilledRunIsToldOnceAtTheNextStartAndAStoppedOneIsNot_data();
    void aKilledRunIsToldOnceAtTheNextStartAndAStoppedOneIsNot();
    void aLogReadsAsTheMomentsItsRecordsHappenedWhateverZoneTheStationRunsIn_data();
    void aLogReadsAsTheMomentsItsRecordsHappenedWhateverZoneTheStationRunsIn();
    void aProjectAnotherUserCouldHavePutThereIsNotRun_data();
    void aProjectAnotherUserCouldHavePutThereIsNotRun();

private:
    // Started in the case's folder (the runtime, or program that starts it), with its runtime
    // folder (where the user's lock lies), home and configuration, changed by adjust when given;
    // ended by cleanup().
    QProcess* start(const QStringList& arguments,
                    const std::function<void(QProcessEnvironment&)>& adjust = nullptr,
                    const QString& program = QLatin1String(kProgram));
    // Reads the process's standard output until it holds text; false after kWaitMs.
    static bool waitForOutput(QProcess& process, const QByteArray& text, QByteArray& output);
    // Waits for the process to end by itself and gives its standard error.
    static QByteArray endedByItself(QProcess& process);
    // Starts the runtime on project as the other user (uid), with a home of its own in home
    // (made here) and standard error as the read channel; ended by cleanup().
    QProcess* startAsOtherUser(const QString& project, const QTemporaryDir& home,
                               uid_t uid = zm_test::kNobody);
    // Waits until the kernel's list of locks shows the exclusive flock of process on the file at
    // path; false after kWaitMs or when the process ended. Read there, since a probe taking the
    // lock could itself refuse the runtime.
    static bool waitForLockOf(QProcess& process, const QString& path);
    // The records of the event log file; empty while it cannot be read whole.
    static QList<ZMProtocolMessageItem> records(const QString& log);
    // Waits until the log holds a run's start made after since; false after kWaitMs.
    static bool waitForStartAfter(QProcess& runtime, const QString& log, const QDateTime& since);

    QTemporaryDir m_Dir;
    QString m_sFolder;
    std::vector<std::unique_ptr<QProcess>> m_lStarted;
    zm_test::RuntimeProjectBuilder m_Builder;
    QString m_sConfigFolder; // the runtimes' XDG_CONFIG_HOME
};

void RuntimeUnattendedStartTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(kProgram)));
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void RuntimeUnattendedStartTest::init()
{
    m_sFolder = m_Dir.filePath(QLatin1String(QTest::currentTestFunction()));
    m_sConfigFolder = m_sFolder + QStringLiteral("/home/.config");
    for (const char* sub : {"home/.config", "home/.local/state", "tmp", "run"})
        QVERIFY(QDir().mkpath(m_sFolder + QLatin1Char('/') + QLatin1String(sub)));
    QVERIFY(QFile::setPermissions(m_sFolder + QStringLiteral("/run"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void RuntimeUnattendedStartTest::cleanup()
{
    for (const std::unique_ptr<QProcess>& process : m_lStarted) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        process->waitForFinished(kWaitMs);
    }
    m_lStarted.clear();
}

QProcess* RuntimeUnattendedStartTest::start(const QStringList& arguments,
                                            const std::function<void(QProcessEnvironment&)>& adjust,
                                            const QString& program)
{
    m_lStarted.push_back(std::make_unique<QProcess>());
    QProcess* process = m_lStarted.back().get();
    const QString home = m_sFolder + QStringLiteral("/home");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_sConfigFolder);
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_sFolder + QStringLiteral("/run"));
    environment.insert(QStringLiteral("TMPDIR"), m_sFolder + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("ZM_RTM_UNATTENDED_BOX_MS"), QLatin1String(kBoxMs));
    if (adjust)
        adjust(environment);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, arguments);
    process->waitForStarted(kWaitMs);
    return process;
}

bool RuntimeUnattendedStartTest::waitForOutput(QProcess& process, const QByteArray& text,
                                               QByteArray& output)
{
    QElapsedTimer clock;
    clock.start();
    while (!output.contains(text) && clock.elapsed() < kWaitMs &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(zm_test::Scaled(1000));
        output += process.readAllStandardOutput();
    }
    return output.contains(text);
}

QByteArray RuntimeUnattendedStartTest::endedByItself(QProcess& process)
{
    if (!process.waitForFinished(kWaitMs))
        return QByteArrayLiteral("(still running)");
    return process.readAllStandardError();
}

void RuntimeUnattendedStartTest::aSecondRuntimeEndsByItselfWithTheReason()
{
    const QTemporaryDir projects;
    const QString running = m_Builder.Write(projects, QStringLiteral("running.rtm"), {});
    const QString other = m_Builder.Write(projects, QStringLiteral("other.rtm"), {});
    QVERIFY(!running.isEmpty() && !other.isEmpty());
    // The first runtime has taken the lock once it names its project.
    QProcess* first = start({QStringLiteral("/project"), running});
    QByteArray firstOutput;
    QVERIFY2(waitForOutput(*first, "Project: " + running.toLocal8Bit(), firstOutput),
             firstOutput.constData());

    for (const QString& project : {running, other}) {
        QProcess* second = start(unattended(project));
        const QByteArray error = endedByItself(*second);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QVERIFY2(second->exitCode() == 1, error.constData());
        const QByteArray expected = "zm_rtm: the start of project " + project.toLocal8Bit() +
                                    " is refused: another runtime runs on this machine";
        QVERIFY2(error.contains(expected), error.constData());
        // And which process that is, and what to do.
        QVERIFY2(error.contains(" as process " + QByteArray::number(first->processId()) +
                                ": use that one, or stop and close it before starting another"),
                 error.constData());
        QCOMPARE(first->state(), QProcess::Running);
    }
}

void RuntimeUnattendedStartTest::aProjectThatDoesNotOpenEndsTheStartWithTheReason()
{
    const QString gone = m_sFolder + QStringLiteral("/gone.rtm");
    QProcess* runtime = start(unattended(gone));
    const QByteArray error = endedByItself(*runtime);
    QCOMPARE(runtime->exitStatus(), QProcess::NormalExit);
    QVERIFY2(runtime->exitCode() == 1, error.constData());
    const QByteArray expected =
        "zm_rtm: the start of project " + gone.toLocal8Bit() + " is refused: ";
    QVERIFY2(error.contains(expected), error.constData());
    // The reason follows: the core's own words about the file.
    const QByteArray reason = error.mid(error.indexOf(expected) + expected.size());
    QVERIFY2(reason.trimmed().size() > 0, error.constData());
    const QByteArray output = runtime->readAllStandardOutput();
    QVERIFY2(output.contains("Project: " + gone.toLocal8Bit() + '\n'), output.constData());
}

// An export the station's user may not read, or kept below a folder that user may not enter:
// the refusal names what to mend where the file stands.
void RuntimeUnattendedStartTest::aProjectThisUserMayNotReachIsToldWithTheMend_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QString>("mend");
    QTest::newRow("a file it may not read")
        << 0755 << 0600
        << QStringLiteral(": Permission denied: let this user read it (its owner or permissions), "
                          "or open a copy it may read.");
    QTest::newRow("a folder it may not enter")
        << 0700 << 0644
        << QStringLiteral(" cannot be reached (Permission denied): mend the folders on the way to "
                          "it, or name the file where it can be reached.");
}

void RuntimeUnattendedStartTest::aProjectThisUserMayNotReachIsToldWithTheMend()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(QString, mend);
    const QTemporaryDir projects;
    const QString project = m_Builder.Write(projects, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    QCOMPARE(::chmod(QFile::encodeName(projects.path()).constData(), mode_t(folderMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(project).constData(), mode_t(fileMode)), 0);
    const QTemporaryDir home;
    QProcess& runtime = *startAsOtherUser(project, home);
    const QByteArray error = endedByItself(runtime);
    QVERIFY2(runtime.exitCode() == 1, error.constData());
    const QByteArray expected =
        "zm_rtm: the start of project " + project.toLocal8Bit() + " is refused: Error: ";
    QVERIFY2(error.contains(expected), error.constData());
    const QByteArray reason = error.mid(error.indexOf(expected) + expected.size());
    QVERIFY2(reason.left(reason.indexOf('\n')).endsWith(project.toLocal8Bit() + mend.toLocal8Bit()),
             error.constData());
}

// With the password system on, "/run" cannot start the project before somebody logs in at the
// screen: the station waits at the login, and standard error, all a station nobody watches
// leaves, says what it waits for and what a station that must start by itself needs.
void RuntimeUnattendedStartTest::aStartThatWaitsForALoginSaysSoOnStandardError()
{
    const QTemporaryDir projects;
    zm_test::TestProject shape;
    shape.passwordSystem = true;
    shape.users.push_back({QStringLiteral("ann"), QStringLiteral("pw-1"), true, true, true, false,
                           QStringLiteral("Abc"), QStringLiteral("Def")});
    const QString path = m_Builder.Write(projects, QStringLiteral("login.rtm"), shape);
    QVERIFY(!path.isEmpty());
    QProcess* runtime = start(unattended(path));
    const QByteArray expected =
        "zm_rtm: project " + path.toLocal8Bit() + " waits for a login at this station's screen";
    QByteArray error;
    QElapsedTimer waited;
    waited.start();
    while (!error.contains(expected) && runtime->state() == QProcess::Running &&
           waited.elapsed() < kWaitMs) {
        runtime->waitForReadyRead(zm_test::Scaled(1000));
        error += runtime->readAllStandardError();
    }
    QVERIFY2(error.contains(expected), error.constData());
    QVERIFY2(error.contains("\"Disable the password system\""), error.constData());
    // It waits, as it should: nobody has logged in.
    QCOMPARE(runtime->state(), QProcess::Running);
}

// An exported project cut short (a copy that broke off, a full disk): standard error, which is
// all a station nobody watches leaves, says that the file is broken and how to get a whole one,
// not only the parser's line and token.
void RuntimeUnattendedStartTest::aProjectCutShortSaysSoAndWhereToMendIt()
{
    const QTemporaryDir projects;
    const QString cut = m_Builder.Write(projects, QStringLiteral("cut.rtm"), {});
    QVERIFY(!cut.isEmpty());
    QFile file(cut);
    QVERIFY(file.resize(file.size() / 2));
    QProcess* runtime = start(unattended(cut));
    const QByteArray error = endedByItself(*runtime);
    QVERIFY2(runtime->exitCode() == 1, error.constData());
    const QByteArray expected = "zm_rtm: the start of project " + cut.toLocal8Bit() +
                                " is refused: Error: The file \"" + cut.toLocal8Bit() +
                                "\" is damaged or cut short (line ";
    QVERIFY2(error.contains(expected), error.constData());
    QVERIFY2(error.contains("Export the project again in the development environment (F5) and "
                            "open the new file."),
             error.constData());
}

void RuntimeUnattendedStartTest::aReportOnTheOptionsDoesNotWaitForAnOperator_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("report");
    const QString gone = QStringLiteral("/nonexistent/gone.rtm");
    // A start script gives the options it needs; one left out that nothing needs is no fault.
    QTest::newRow("a run without a project")
        << QStringList{"/run"} << QByteArray("The option /run has no project to start");
    QTest::newRow("an option given twice")
        << QStringList{"/project", gone, "/full_screen", "/run", "/hide_menu", "/run"}
        << QByteArray("The option /run is given more than once");
    QTest::newRow("an unknown option") << QStringList{"/project", gone, "/run", "/fullscreen"}
                                       << QByteArray("The option /fullscreen is not known");
}

// Under "/run" an unattended station that cannot open its project ends by itself; a box about the
// options on the way must not keep it waiting for a click nobody makes.
void RuntimeUnattendedStartTest::aReportOnTheOptionsDoesNotWaitForAnOperator()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, report);
    QProcess* runtime = start(options);
    const QByteArray error = endedByItself(*runtime);
    QCOMPARE(runtime->exitStatus(), QProcess::NormalExit);
    QVERIFY2(runtime->exitCode() == 1, error.constData());
    QVERIFY2(error.contains("zm_rtm: the command line: " + report), error.constData());
}

// A station's account whose home cannot be written (here: the configuration folder lies below a
// plain file, which stops the superuser too): the runtime runs its project, and standard error
// names the settings file it cannot keep and where to mend it, once.
void RuntimeUnattendedStartTest::aSettingsFolderThatCannotBeWrittenIsNamedOnceOnStandardError()
{
    QFile plain(m_sFolder + QStringLiteral("/home/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_sConfigFolder = plain.fileName() + QStringLiteral("/.config");
    const QTemporaryDir projects;
    const QString project = m_Builder.Write(projects, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    QProcess* runtime = start(unattended(project));
    // Opening the project records it among the recent projects.
    const QByteArray expected =
        "The settings cannot be written to \"" + m_sConfigFolder.toLocal8Bit() + "/";
    QByteArray error;
    runtime->setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    while (!error.contains(expected) && clock.elapsed() < kWaitMs &&
           runtime->state() == QProcess::Running) {
        runtime->waitForReadyRead(zm_test::Scaled(1000));
        error += runtime->readAllStandardError();
    }
    QVERIFY2(error.contains(expected), error.constData());
    QCOMPARE(runtime->state(), QProcess::Running);
    // The project runs on; what it writes to the store later is not told again.
    runtime->kill();
    runtime->waitForFinished(kWaitMs);
    error += runtime->readAllStandardError();
    QVERIFY2(error.contains("Make that folder writable, or set XDG_CONFIG_HOME"),
             error.constData());
    QCOMPARE(error.count("The settings cannot be written"), 1);
}

// A runtime whose files the disk cannot take (a file size limit set on the station's service,
// met as a full disk is): it runs on and says on standard error which files and what to do; the
// settings store it could not write is left as it stood, not cut to what fit; once the limit is
// raised, the records it kept in memory reach the event log, without the one that tells of the
// time it could not.
void RuntimeUnattendedStartTest::aRuntimeUnderAFileSizeLimitRunsOnAndWritesItsLogOnceThereIsRoom()
{
    const QTemporaryDir projects;
    const QString project = m_Builder.Write(projects, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    const QString log = projects.filePath(QStringLiteral("station.zmptk"));
    const QString store = m_sConfigFolder + QStringLiteral("/Virelo/zm_rtm.conf");
    // Longer than the limit below, as the store with the runtime's project added would be.
    QByteArray earlier = "[Recent]\n";
    for (int i = 1; i <= 6; ++i)
        earlier += "Recent_" + QByteArray::number(i) + "=/plant/earlier/station" +
                   QByteArray::number(i) + ".rtm\n";
    QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
    {
        QFile file(store);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    // Room for the small files of a start (its locks and marks), none for the log or the store.
    QProcess* runtime =
        start(QStringList{QStringLiteral("--fsize=160:unlimited"), QLatin1String(kProgram)} +
                  unattended(project),
              nullptr, QStringLiteral("prlimit"));
    runtime->setReadChannel(QProcess::StandardError);
    QByteArray error;
    const QByteArray settings = "The settings cannot be written to \"" + store.toLocal8Bit() +
                                "\" (the system refused the write: a full disk or a file size "
                                "limit)";
    const QByteArray events = "The event log cannot be written to \"" + log.toLocal8Bit() +
                              "\" (File too large); it is tried again. Free space in \"" +
                              projects.path().toLocal8Bit() + "\"";
    QElapsedTimer clock;
    clock.start();
    while (!(error.contains(settings) && error.contains(events)) && clock.elapsed() < kWaitMs &&
           runtime->state() == QProcess::Running) {
        runtime->waitForReadyRead(zm_test::Scaled(1000));
        error += runtime->readAllStandardError();
    }
    QVERIFY2(error.contains(settings) && error.contains(events), error.constData());
    QCOMPARE(runtime->state(), QProcess::Running);
    QFile file(store);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    file.close();
    QVERIFY(records(log).isEmpty());

    QCOMPARE(QProcess::execute(QStringLiteral("prlimit"),
                               {QStringLiteral("--pid"), QString::number(runtime->processId()),
                                QStringLiteral("--fsize=unlimited:unlimited")}),
             0);
    const auto recovered = [&] {
        const QList<ZMProtocolMessageItem> written = records(log);
        const auto started = std::count_if(written.begin(), written.end(), [](const auto& r) {
            return r.getMessage() == QLatin1String("The project is started");
        });
        const auto told = std::count_if(written.begin(), written.end(), [&](const auto& r) {
            return r.getMessage().startsWith(QStringLiteral("The event log could not be written "
                                                            "to \"%1\" from ")
                                                 .arg(log)) &&
                   r.getMessage().contains(QLatin1String("(File too large)"));
        });
        return started == 1 && told == 1;
    };
    clock.restart();
    while (!recovered() && clock.elapsed() < kWaitMs && runtime->state() == QProcess::Running)
        runtime->waitForFinished(zm_test::Scaled(100));
    QVERIFY2(recovered(), qPrintable(QString::number(records(log).size())));
    QCOMPARE(runtime->state(), QProcess::Running);
}

// Two accounts run one project from a (sticky) folder both may write: the second runtime finds the
// event log of the first, which it may not read. That log is not damaged and not its own: it
// stays where it is, byte for byte, under its owner, and the second runtime says why on standard
// error; its own records wait and are kept beside the project when it stops.
QProcess* RuntimeUnattendedStartTest::startAsOtherUser(const QString& project,
                                                       const QTemporaryDir& home, uid_t uid)
{
    QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777));
    for (const char* sub : {"/.config", "/.local", "/.local/state", "/run"}) {
        const QByteArray folder = QFile::encodeName(home.path() + QLatin1String(sub));
        if (::mkdir(folder.constData(), 0700) != 0 || ::chown(folder.constData(), uid, uid) != 0)
            qWarning("%s cannot be made for uid %u", folder.constData(), unsigned(uid));
    }
    m_lStarted.push_back(std::make_unique<QProcess>());
    QProcess* runtime = m_lStarted.back().get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/.config");
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + "/.local/state");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + "/run");
    environment.insert(QStringLiteral("ZM_RTM_UNATTENDED_BOX_MS"), QLatin1String(kBoxMs));
    runtime->setProcessEnvironment(environment);
    runtime->setReadChannel(QProcess::StandardError);
    const QStringList asOther{QStringLiteral("--reuid=%1").arg(uid),
                              QStringLiteral("--regid=%1").arg(uid),
                              QStringLiteral("--clear-groups"), QLatin1String(kProgram)};
    runtime->start(QStringLiteral("setpriv"), asOther + unattended(project));
    return runtime;
}

void RuntimeUnattendedStartTest::anotherUsersEventLogIsNeitherSetAsideNorWrittenOver()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // Sticky, as a folder both may write must be for a runtime to run a project from it.
    const QTemporaryDir shared;
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    zm_test::TestProject station;
    station.workstation = [](ZMARMSettings& settings) { settings.setLoadProtocolOnStart(true); };
    const QString project = m_Builder.Write(shared, QStringLiteral("station.rtm"), station);
    QVERIFY(!project.isEmpty());
    QVERIFY(QFile::setPermissions(project, QFile::ReadOwner | QFile::ReadOther));
    // The first account's log: only its owner reads it.
    const QString log = shared.filePath(QStringLiteral("station.zmptk"));
    const QByteArray first = ZMProtocolDocument::Encode(ZMProtocolDocument::Copy());
    {
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(first), qint64(first.size()));
    }
    QVERIFY(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner));
    // The second account: nobody, with a home of its own.
    const QTemporaryDir home;
    QProcess& runtime = *startAsOtherUser(project, home);
    QVERIFY(runtime.waitForStarted(kWaitMs));
    const QByteArray expected = "The event log \"" + log.toLocal8Bit() + "\" cannot be read (";
    // The first record of the run ("The project is loaded") is refused the log's place too.
    const QByteArray refused = "The event log cannot be written to \"" + log.toLocal8Bit();
    QByteArray error;
    QElapsedTimer clock;
    clock.start();
    const auto told = [&] {
        return (error.contains(expected) && error.contains(refused)) ||
               error.contains("The damaged event log");
    };
    while (!told() && clock.elapsed() < kWaitMs && runtime.state() == QProcess::Running) {
        runtime.waitForReadyRead(zm_test::Scaled(1000));
        error += runtime.readAllStandardError();
    }
    QVERIFY2(error.contains(expected) && error.contains(refused), error.constData());
    runtime.terminate();
    QVERIFY(runtime.waitForFinished(kWaitMs));
    error += runtime.readAllStandardError();
    QFile kept(log);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), first);
    QCOMPARE(QFileInfo(log).ownerId(), ::geteuid());
    const QStringList beside = QDir(shared.path()).entryList(QDir::Files);
    QVERIFY2(beside.filter(QStringLiteral(".damaged-")).isEmpty(), qPrintable(beside.join(' ')));
    // What the second runtime wrote is kept in a file of its own.
    QVERIFY2(beside.filter(QStringLiteral("station.zmptk.unsaved-")).size() == 1,
             qPrintable(beside.join(' ') + '\n' + QString::fromLocal8Bit(error)));
}

// Two stations' exports put in one folder, whose workstations both name the event log "events":
// a runtime beside the first (one with a runtime folder and home of its own, as another user's
// is) would write its own records over the first one's, each writing the log
// whole. The second is refused, naming the log and its lock, and writes nothing into it; once the
// first is killed, the second starts and keeps the first one's records.
void RuntimeUnattendedStartTest::aSecondStationNamingTheSameEventLogIsRefusedUntilTheFirstIsGone()
{
    const QTemporaryDir folder;
    zm_test::TestProject station;
    station.workstation = [](ZMARMSettings& settings) {
        settings.setProtocolFileName(QStringLiteral("events"));
        settings.setLoadProtocolOnStart(true);
    };
    const QString first = m_Builder.Write(folder, QStringLiteral("first.rtm"), station);
    const QString second = m_Builder.Write(folder, QStringLiteral("second.rtm"), station);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const QString log = folder.filePath(QStringLiteral("events.zmptk"));
    const QString lock = folder.filePath(QStringLiteral(".events.zmptk.lock"));
    // The second runtime: another user's, with a runtime folder and home of its own.
    const QString otherHome = m_sFolder + QStringLiteral("/home-2");
    QVERIFY(QDir().mkpath(otherHome + QStringLiteral("/run")));
    QVERIFY(QFile::setPermissions(otherHome + QStringLiteral("/run"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto otherSession = [&otherHome](QProcessEnvironment& environment) {
        environment.insert(QStringLiteral("HOME"), otherHome);
        environment.insert(QStringLiteral("XDG_STATE_HOME"), otherHome + QStringLiteral("/state"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherHome + QStringLiteral("/run"));
    };

    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    QProcess& running = *start(unattended(first));
    QVERIFY2(waitForStartAfter(running, log, since), running.readAllStandardError().constData());
    const QList<ZMProtocolMessageItem> before = records(log);

    QProcess& refused = *start(unattended(second), otherSession);
    const QByteArray error = endedByItself(refused);
    QVERIFY2(refused.exitCode() == 1, error.constData());
    const QByteArray expected =
        "zm_rtm: the start of project " + QFile::encodeName(second) +
        " is refused: The event log " + QFile::encodeName(log) + " of project " +
        QFile::encodeName(second) + " is written by another runtime on this machine (it holds " +
        QFile::encodeName(lock) + ") as process " + QByteArray::number(running.processId()) + ": ";
    QVERIFY2(error.contains(expected), error.constData());
    QCOMPARE(running.state(), QProcess::Running);
    // Nothing of the refused start reached the log: it holds the first station's records alone.
    QList<ZMProtocolMessageItem> after = records(log);
    QVERIFY(after.size() >= before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).getTime(), before.at(i).getTime());
    after = after.mid(before.size());
    QVERIFY2(std::none_of(after.cbegin(), after.cend(),
                          [](const ZMProtocolMessageItem& record) {
                              return record.getMessage() == QLatin1String("The project is loaded");
                          }),
             qPrintable(after.isEmpty() ? QString() : after.first().getMessage()));

    // A killed runtime leaves its lock to nobody: the second station starts, and its log keeps
    // what the first wrote.
    running.kill();
    QVERIFY(running.waitForFinished(kWaitMs));
    const QList<ZMProtocolMessageItem> left = records(log);
    QVERIFY(!left.isEmpty());
    QProcess& next = *start(unattended(second), otherSession);
    QVERIFY2(waitForStartAfter(next, log, left.last().getTime()),
             next.readAllStandardError().constData());
    const QList<ZMProtocolMessageItem> joined = records(log);
    QVERIFY(joined.size() > left.size());
    for (int i = 0; i < left.size(); ++i)
        QCOMPARE(joined.at(i).getMessage(), left.at(i).getMessage());
}

// A runtime started by a service or a timer, which has no session's runtime folder, and one
// started in the user's session: one of them runs, the other is refused, naming the lock in the
// user's state folder and the process that holds it, whichever came first.
void RuntimeUnattendedStartTest::
    aStartWithoutTheSessionsRuntimeFolderAndOneWithItKeepEachOtherOut_data()
{
    QTest::addColumn<bool>("sessionFirst");
    QTest::newRow("the session's start first") << true;
    QTest::newRow("the service's start first") << false;
}

void RuntimeUnattendedStartTest::aStartWithoutTheSessionsRuntimeFolderAndOneWithItKeepEachOtherOut()
{
    QFETCH(bool, sessionFirst);
    const QTemporaryDir projects;
    const QString running = m_Builder.Write(projects, QStringLiteral("running.rtm"), {});
    const QString other = m_Builder.Write(projects, QStringLiteral("other.rtm"), {});
    QVERIFY(!running.isEmpty() && !other.isEmpty());
    const std::function<void(QProcessEnvironment&)> service = [](QProcessEnvironment& environment) {
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    };
    const std::function<void(QProcessEnvironment&)> session;
    QProcess* first =
        start({QStringLiteral("/project"), running}, sessionFirst ? session : service);
    QByteArray firstOutput;
    QVERIFY2(waitForOutput(*first, "Project: " + running.toLocal8Bit(), firstOutput),
             firstOutput.constData());

    QProcess* second = start(unattended(other), sessionFirst ? service : session);
    const QByteArray error = endedByItself(*second);
    QVERIFY2(second->exitCode() == 1, error.constData());
    const QByteArray lock = QFile::encodeName(
        m_sFolder + QStringLiteral("/home/.local/state/zm_scada/") +
        QLatin1String(zm_rtm::kInstanceFolderPrefix) + QSysInfo::machineHostName() + '/' +
        QLatin1String(zm_rtm::kInstanceLockName));
    QVERIFY2(error.contains("is refused: another runtime runs on this machine (it holds " + lock +
                            ") as process " + QByteArray::number(first->processId())),
             error.constData());
    QCOMPARE(first->state(), QProcess::Running);
}

// A project in a folder several accounts share: a runtime of one account holds the lock beside
// the project, so another account's runtime of it is refused with the reason (else both would
// poll and write the same devices); once the first has let go, the other account's runtime holds
// that same lock file, though it may not write it.
void RuntimeUnattendedStartTest::aProjectAnotherUsersRuntimeHoldsIsRefusedAndHeldInTurn()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const QTemporaryDir shared;
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString project = m_Builder.Write(shared, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    QVERIFY(QFile::setPermissions(project, QFile::ReadOwner | QFile::ReadOther));
    // This account's runtime stands in the lock file it made, readable to all, and holds it.
    const QByteArray lockPath = QFile::encodeName(shared.filePath(".station.rtm.lock"));
    const auto lockOnce = [&lockPath] {
        const int fd = ::open(lockPath.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    };
    const int held = lockOnce();
    QVERIFY(held >= 0);

    const QTemporaryDir home;
    QProcess& refused = *startAsOtherUser(project, home);
    const QByteArray error = endedByItself(refused);
    ::close(held);
    QVERIFY2(refused.exitCode() == 1, error.constData());
    QVERIFY2(error.contains("is already open in another runtime on this machine (it holds " +
                            lockPath + ")"),
             error.constData());

    // Let go: the other account's runtime starts and holds the lock in its turn.
    QProcess& second = *startAsOtherUser(project, home);
    QVERIFY(second.waitForStarted(kWaitMs));
    const bool holds = waitForLockOf(second, QFile::decodeName(lockPath));
    const QByteArray told = second.readAllStandardError();
    QVERIFY2(holds, told.constData());
    QCOMPARE(second.state(), QProcess::Running);
}

bool RuntimeUnattendedStartTest::waitForLockOf(QProcess& process, const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // A line of the list: "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF".
    const QByteArray holder =
        "FLOCK  ADVISORY  WRITE " + QByteArray::number(process.processId()) + ' ';
    const QByteArray file = ':' + QByteArray::number(qulonglong(info.st_ino)) + ' ';
    const auto holds = [&] {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : locks.readAll().split('\n'))
            if (line.contains(holder) && line.contains(file))
                return true;
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    while (!holds() && clock.elapsed() < kWaitMs && process.state() == QProcess::Running)
        process.waitForReadyRead(zm_test::Scaled(200));
    return holds();
}

// Two accounts, neither of which may write the project's folder (put there by an administrator),
// run the same project: no lock file can be made beside it, and the project file itself keeps the
// second runtime out, with the reason, so that two runtimes never poll the same devices.
void RuntimeUnattendedStartTest::aProjectInAFolderNoRuntimeMayWriteIsHeldThroughItsFile()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const QTemporaryDir installed;
    const QString project = m_Builder.Write(installed, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    QVERIFY(QFile::setPermissions(project, QFile::ReadOwner | QFile::ReadOther));
    QCOMPARE(::chmod(QFile::encodeName(installed.path()).constData(), 0755), 0);

    const QTemporaryDir firstHome;
    QProcess& first = *startAsOtherUser(project, firstHome);
    QVERIFY(first.waitForStarted(kWaitMs));
    const bool holds = waitForLockOf(first, project);
    QVERIFY2(holds, first.readAllStandardError().constData());

    // The second account: a uid of no account's name, which may not write the folder either.
    const QTemporaryDir secondHome;
    QProcess& second = *startAsOtherUser(project, secondHome, zm_test::kNobody - 1);
    const QByteArray error = endedByItself(second);
    QVERIFY2(second.exitCode() == 1, error.constData());
    QVERIFY2(error.contains("is already open in another runtime on this machine (it holds " +
                            QFile::encodeName(project) + ")"),
             error.constData());
    QVERIFY(!QFileInfo::exists(installed.filePath(QStringLiteral(".station.rtm.lock"))));
    QCOMPARE(first.state(), QProcess::Running);
}

QList<ZMProtocolMessageItem> RuntimeUnattendedStartTest::records(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ZMProtocolDocument document;
    if (document.Load(file.readAll()).status != zm_protocol_file::DecodeResult::Loaded)
        return {};
    return document.Records();
}

bool RuntimeUnattendedStartTest::waitForStartAfter(QProcess& runtime, const QString& log,
                                                   const QDateTime& since)
{
    const auto started = [&] {
        for (const ZMProtocolMessageItem& record : records(log)) {
            if (record.getMessage() == QLatin1String("The project is started") &&
                record.getTime() > since)
                return true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    while (!started() && clock.elapsed() < kWaitMs && runtime.state() == QProcess::Running)
        runtime.waitForFinished(zm_test::Scaled(100));
    return started();
}

// A run killed with SIGKILL (as a power loss ends it) is told by one system record at the next
// start, right after the killed run's records, with the time of its last one (of the log's last
// write when the history is not loaded); a run ended by a stop leaves none.
void RuntimeUnattendedStartTest::aKilledRunIsToldOnceAtTheNextStartAndAStoppedOneIsNot_data()
{
    QTest::addColumn<bool>("loadHistory");
    QTest::newRow("history loaded") << true;
    QTest::newRow("history not loaded") << false;
}

void RuntimeUnattendedStartTest::aKilledRunIsToldOnceAtTheNextStartAndAStoppedOneIsNot()
{
    QFETCH(bool, loadHistory);
    const QTemporaryDir folder;
    zm_test::TestProject station;
    station.workstation = [loadHistory](ZMARMSettings& settings) {
        settings.setLoadProtocolOnStart(loadHistory);
    };
    const QString project = m_Builder.Write(folder, QStringLiteral("station.rtm"), station);
    QVERIFY(!project.isEmpty());
    const QString log = folder.filePath(QStringLiteral("station.zmptk"));
    const QString told = QStringLiteral("The previous run ended without a stop (killed or power "
                                        "lost) at about ");
    const auto toldAt = [&] {
        QList<int> at;
        const QList<ZMProtocolMessageItem> all = records(log);
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i).getMessage().startsWith(told))
                at << i;
        }
        return at;
    };
    const auto runAndStop = [&](const QDateTime& since) {
        QProcess& runtime = *start(unattended(project));
        const bool started = waitForStartAfter(runtime, log, since);
        runtime.terminate(); // an orderly stop
        return started && runtime.waitForFinished(kWaitMs);
    };

    const QDateTime first = QDateTime::currentDateTime().addSecs(-1);
    QProcess& killed = *start(unattended(project));
    QVERIFY2(waitForStartAfter(killed, log, first), killed.readAllStandardError().constData());
    killed.kill();
    QVERIFY(killed.waitForFinished(kWaitMs));
    const QList<ZMProtocolMessageItem> before = records(log);
    QVERIFY(!before.isEmpty());
    QVERIFY(toldAt().isEmpty());
    const QDateTime lastWrite = QFileInfo(log).lastModified();

    QVERIFY(runAndStop(before.last().getTime()));
    const QList<int> at = toldAt();
    QCOMPARE(at, QList<int>{loadHistory ? before.size() : 0});
    const ZMProtocolMessageItem record = records(log).at(at.first());
    const QDateTime last = loadHistory ? before.last().getTime() : lastWrite;
    QCOMPARE(record.getMessage(), told + last.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QCOMPARE(record.getCategory(), QStringLiteral("system"));

    QVERIFY(runAndStop(records(log).last().getTime()));
    QCOMPARE(toldAt(), loadHistory ? at : QList<int>{});
}

namespace {

// The wall time of ms in zone as a station shows it ("": TZ unset, as for a service, so the
// machine's /etc/localtime).
QString wallText(qint64 ms, const QByteArray& zone, const QString& format)
{
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    const QString text = QDateTime::fromMSecsSinceEpoch(ms).toString(format);
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
    return text;
}

} // namespace

// A station killed in one time zone and started again in another (a service's TZ unset against
// a desktop's, the machine's zone changed), killed in the hour that comes twice in autumn, or run
// across midnight of the new year, reads its log back as the moments its records happened: the
// records of both runs follow each other in time, each lies within the run that wrote it, and
// the record telling of the kill says the last one's time in the zone the station runs in now,
// as its screens' clocks do.
void RuntimeUnattendedStartTest::
    aLogReadsAsTheMomentsItsRecordsHappenedWhateverZoneTheStationRunsIn_data()
{
    QTest::addColumn<QByteArray>("firstZone");
    QTest::addColumn<QByteArray>("secondZone");
    QTest::addColumn<QString>("wallClock"); // UTC; empty: the machine's clock
    QTest::newRow("Moscow, then New York")
        << QByteArray("Europe/Moscow") << QByteArray("America/New_York") << QString();
    QTest::newRow("TZ unset, then Moscow")
        << QByteArray() << QByteArray("Europe/Moscow") << QString();
    QTest::newRow("New York in the second pass of the autumn hour, then TZ unset")
        << QByteArray("America/New_York") << QByteArray() << QStringLiteral("2026-11-01T06:10:00Z");
    QTest::newRow("Moscow across midnight of the new year")
        << QByteArray("Europe/Moscow") << QByteArray("Europe/Moscow")
        << QStringLiteral("2026-12-31T20:59:59Z");
    QTest::newRow("New York in the second pass of the autumn hour, twice")
        << QByteArray("America/New_York") << QByteArray("America/New_York")
        << QStringLiteral("2026-11-01T06:20:00Z");
}

void RuntimeUnattendedStartTest::
    aLogReadsAsTheMomentsItsRecordsHappenedWhateverZoneTheStationRunsIn()
{
    QFETCH(QByteArray, firstZone);
    QFETCH(QByteArray, secondZone);
    QFETCH(QString, wallClock);
    const QTemporaryDir folder;
    zm_test::TestProject station;
    station.workstation = [](ZMARMSettings& settings) { settings.setLoadProtocolOnStart(true); };
    const QString project = m_Builder.Write(folder, QStringLiteral("station.rtm"), station);
    QVERIFY(!project.isEmpty());
    const QString log = folder.filePath(QStringLiteral("station.zmptk"));

    const zm_test::SteppedWallClock clock(m_sFolder + QStringLiteral("/offset"));
    qint64 offsetMs = 0;
    if (!wallClock.isEmpty()) {
        QVERIFY2(zm_test::SteppedWallClock::Usable(), "scripts/setup installs libfaketime");
        const qint64 at = QDateTime::fromString(wallClock, Qt::ISODate).toMSecsSinceEpoch();
        offsetMs = (at - QDateTime::currentMSecsSinceEpoch()) / 1000 * 1000;
        QVERIFY(clock.Set(long(offsetMs / 1000)));
    }
    // The stations' wall clock, with a second's room for the offset's whole seconds.
    const auto stationNow = [&] { return QDateTime::currentMSecsSinceEpoch() + offsetMs; };
    const auto in = [&](const QByteArray& zone) {
        return [&, zone](QProcessEnvironment& environment) {
            if (zone.isEmpty())
                environment.remove(QStringLiteral("TZ"));
            else
                environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
            if (offsetMs != 0)
                environment.insert(clock.Environment());
        };
    };
    const auto starts = [&] {
        const QList<ZMProtocolMessageItem> all = records(log);
        return std::count_if(all.begin(), all.end(), [](const ZMProtocolMessageItem& record) {
            return record.getMessage() == QLatin1String("The project is started");
        });
    };
    const auto waitForStarts = [&](QProcess& runtime, long count) {
        QElapsedTimer waited;
        waited.start();
        while (starts() < count && waited.elapsed() < kWaitMs &&
               runtime.state() == QProcess::Running)
            runtime.waitForFinished(zm_test::Scaled(100));
        return starts() >= count;
    };

    const qint64 firstFrom = stationNow() - 1000;
    QProcess& killed = *start(unattended(project), in(firstZone));
    QVERIFY2(waitForStarts(killed, 1), killed.readAllStandardError().constData());
    killed.kill();
    QVERIFY(killed.waitForFinished(kWaitMs));
    const qint64 firstTo = stationNow() + 1000;
    const QList<ZMProtocolMessageItem> first = records(log);
    QVERIFY(!first.isEmpty());

    QProcess& next = *start(unattended(project), in(secondZone));
    QVERIFY2(waitForStarts(next, 2), next.readAllStandardError().constData());
    next.terminate();
    QVERIFY(next.waitForFinished(kWaitMs));
    const qint64 secondTo = stationNow() + 1000;

    const QList<ZMProtocolMessageItem> all = records(log);
    QVERIFY(all.size() > first.size());
    const QString format = QString::fromLatin1(ZMProtocolMessageItem::kTimeFormat);
    qint64 previous = firstFrom;
    for (int i = 0; i < all.size(); ++i) {
        const qint64 ms = all.at(i).getTime().toMSecsSinceEpoch();
        const QString what = QStringLiteral("record %1 \"%2\" at %3, the first run %4 to %5")
                                 .arg(i)
                                 .arg(all.at(i).getMessage(), all.at(i).getTime().toString(format),
                                      wallText(firstFrom, QByteArray("UTC"), format),
                                      wallText(firstTo, QByteArray("UTC"), format));
        QVERIFY2(all.at(i).getTime().isValid() && ms >= previous, qPrintable(what));
        QVERIFY2(ms <= (i < first.size() ? firstTo : secondTo), qPrintable(what));
        previous = ms;
    }
    const QString told = QStringLiteral("The previous run ended without a stop (killed or power "
                                        "lost) at about ") +
                         wallText(first.last().getTime().toMSecsSinceEpoch(), secondZone,
                                  QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QCOMPARE(all.at(first.size()).getMessage(), told);
}

namespace {

// What stands at the station's project name, put there by the test (root) for the case.
enum class Placed
{
    InFolderOthersWrite,
    FileOthersWrite,
    OtherUsersLink,
    OwnLinkIntoFolderOthersWrite,
    Pipe,
    OtherUsersFileInStickyFolder,
    EngineersReadOnlyExport,
    // The engineer's (a uid without an account) for another account's runtime, nobody's.
    ExportAnOperatorAccountMayOnlyRead,
};

constexpr uid_t kEngineer = zm_test::kNobody - 1;

bool own(const QString& path, uid_t uid, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chmod(name.constData(), mode) == 0 && ::chown(name.constData(), uid, uid) == 0;
}

bool makeFolder(const QString& path, uid_t uid, mode_t mode)
{
    return QDir().mkpath(path) && own(path, uid, mode);
}

bool linkAs(const QString& target, const QString& path, uid_t uid)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) ==
               0 &&
           ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// Places the exported project written at source as case placed asks under base; the project's
// name, and in folder and entry what the refusal names.
QString place(Placed placed, const QString& source, const QString& base, QString& folder,
              QString& entry)
{
    const uid_t other = zm_test::kNobody;
    const QString name = QStringLiteral("/station.rtm");
    const auto copyTo = [&](const QString& into, uid_t uid, mode_t mode) {
        return QFile::copy(source, into + name) && own(into + name, uid, mode);
    };
    switch (placed) {
    case Placed::InFolderOthersWrite:
        folder = base + QStringLiteral("/open");
        return makeFolder(folder, 0, 0777) && copyTo(folder, 0, 0644) ? folder + name : QString();
    case Placed::FileOthersWrite:
        folder = base + QStringLiteral("/own");
        return makeFolder(folder, 0, 0755) && copyTo(folder, 0, 0666) ? folder + name : QString();
    case Placed::OtherUsersLink:
    case Placed::OwnLinkIntoFolderOthersWrite: {
        const bool others = placed == Placed::OtherUsersLink;
        const QString elsewhere = base + QStringLiteral("/elsewhere");
        folder = others ? base + QStringLiteral("/own") : elsewhere;
        entry = base + QStringLiteral("/own") + name;
        return makeFolder(base + QStringLiteral("/own"), 0, 0755) &&
                       makeFolder(elsewhere, 0, others ? 0755 : 0777) &&
                       copyTo(elsewhere, 0, 0644) &&
                       linkAs(elsewhere + name, entry, others ? other : 0)
                   ? entry
                   : QString();
    }
    case Placed::Pipe:
        folder = base + QStringLiteral("/own");
        return makeFolder(folder, 0, 0755) &&
                       ::mkfifo(QFile::encodeName(folder + name).constData(), 0644) == 0
                   ? folder + name
                   : QString();
    case Placed::OtherUsersFileInStickyFolder:
        folder = base + QStringLiteral("/shared");
        entry = folder + name;
        return makeFolder(folder, 0, 01777) && copyTo(folder, other, 0644) ? entry : QString();
    case Placed::EngineersReadOnlyExport:
    case Placed::ExportAnOperatorAccountMayOnlyRead: {
        const uid_t engineer = placed == Placed::EngineersReadOnlyExport ? other : kEngineer;
        folder = base + QStringLiteral("/engineer/Station");
        return makeFolder(base + QStringLiteral("/engineer"), engineer, 0755) &&
                       makeFolder(folder, engineer, 0755) && copyTo(folder, engineer, 0644)
                   ? folder + name
                   : QString();
    }
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Placed)

// A station started by hand or by a script runs the project it is named with the rights of its
// account: a file that another local user could have put at that name, or could change, is not
// run. The refusal names the file or the folder and how to mend it, on standard error and in the
// box, and the start ends by itself. Another user's export that this account may only read runs.
void RuntimeUnattendedStartTest::aProjectAnotherUserCouldHavePutThereIsNotRun_data()
{
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<QString>("why"); // {folder} and {entry} as place() gives them; empty: runs
    QTest::addColumn<QString>("mend");
    const QString rights = QStringLiteral(
        "Have the other users' right to write it taken away (chmod go-w), or export the project "
        "into a folder of your own.");
    const QString removal =
        QStringLiteral("Have it removed, and export the project into a folder of your own.");
    QTest::newRow("in a folder others may write, not sticky")
        << Placed::InFolderOthersWrite
        << QStringLiteral("its folder \"{folder}\" is writable by other users") << rights;
    QTest::newRow("a file others may write")
        << Placed::FileOthersWrite << QStringLiteral("it is writable by other users") << rights;
    QTest::newRow("another user's link at its name")
        << Placed::OtherUsersLink
        << QStringLiteral("a symbolic link of another user (nobody) stands at \"{entry}\"")
        << removal;
    QTest::newRow("this user's link to a file in a folder others may write")
        << Placed::OwnLinkIntoFolderOthersWrite
        << QStringLiteral("its folder \"{folder}\" is writable by other users") << rights;
    QTest::newRow("a pipe at its name")
        << Placed::Pipe << QStringLiteral("it is not a regular file") << removal;
    QTest::newRow("another user's file in a folder every user may add to")
        << Placed::OtherUsersFileInStickyFolder
        << QStringLiteral("\"{entry}\" lies in \"{folder}\", where every user may make files, "
                          "and another user (nobody) made it")
        << removal;
    QTest::newRow("the engineer's export the operator may only read")
        << Placed::EngineersReadOnlyExport << QString() << QString();
    QTest::newRow("the engineer's export an operator's account may only read")
        << Placed::ExportAnOperatorAccountMayOnlyRead << QString() << QString();
}

void RuntimeUnattendedStartTest::aProjectAnotherUserCouldHavePutThereIsNotRun()
{
    QFETCH(Placed, placed);
    QFETCH(QString, why);
    QFETCH(QString, mend);
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    const QTemporaryDir written;
    const QString source = m_Builder.Write(written, QStringLiteral("station.rtm"), {});
    QVERIFY(!source.isEmpty());
    // The operator's account (nobody) reaches what lies below this folder.
    const QTemporaryDir reachable;
    QCOMPARE(::chmod(QFile::encodeName(reachable.path()).constData(), 0755), 0);
    const bool asOperator = placed == Placed::ExportAnOperatorAccountMayOnlyRead;
    const QString base =
        asOperator ? reachable.path() : m_sFolder + QStringLiteral("/case%1").arg(int(placed));
    QString folder;
    QString entry;
    const QString project = place(placed, source, base, folder, entry);
    QVERIFY(!project.isEmpty());
    if (asOperator) {
        // It runs, and its event log, which that account may not write beside the project, is
        // written in the account's own state folder as the run goes: a kill loses none of it, and
        // the next start of the same project writes the same file. The log the engineer's runs
        // left beside the project is the history the operator sees first, once at every start,
        // and stays as it was.
        const QString besideProject = folder + QStringLiteral("/station.zmptk");
        const QDateTime earlierRun = QDateTime::currentDateTime().addDays(-1);
        const QList<ZMProtocolMessageItem> earlier{
            {0, QStringLiteral("system"), QStringLiteral("The engineer's run starts"),
             QStringLiteral("engineer"), earlierRun, QStringLiteral("System"), QString()},
            {1, QStringLiteral("alarm"), QStringLiteral("Pump 1 fault"), QString(),
             earlierRun.addSecs(60), QStringLiteral("Pump1"), QString()},
            {0, QStringLiteral("system"), QStringLiteral("The engineer's run stops"),
             QStringLiteral("engineer"), earlierRun.addSecs(120), QStringLiteral("System"),
             QString()}};
        ZMProtocolDocument document;
        for (const ZMProtocolMessageItem& record : earlier)
            document.Append(record);
        QByteArray earlierLog;
        const auto writeEarlierLog = [&] {
            earlierLog = ZMProtocolDocument::Encode(document.TakeCopy());
            QFile file(besideProject);
            return file.open(QIODevice::WriteOnly) && file.write(earlierLog) == earlierLog.size() &&
                   (file.close(), own(besideProject, kEngineer, 0644));
        };
        QVERIFY(writeEarlierLog());
        // Between the two runs the engineer runs the project once more, beside it.
        const QString later = QStringLiteral("The engineer's later run");
        const QString killedAt = QStringLiteral(
            "The previous run ended without a stop (killed or power lost) at about ");
        const QTemporaryDir home;
        const QString logs = home.path() + QStringLiteral("/.local/state/zm_scada/rtm/event_log/");
        const QByteArray moved = "The event log cannot be written to \"" +
                                 QFile::encodeName(folder) +
                                 "/station.zmptk\" (Permission denied): it is kept in \"" +
                                 QFile::encodeName(logs) + "station-";
        QString kept;
        QString killedText;
        // The second run's start is told after the last record of the first.
        QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        // Before the third run the engineer closes the log beside the project to other users:
        // the history the user's own log took stays, and why the rest is not shown is told.
        const QByteArray notShown =
            "The history beside the project is not shown: The event log \"" +
            QFile::encodeName(besideProject) + "\" cannot be read (";
        for (int run = 0; run < 3; ++run) {
            QProcess& runtime = *startAsOtherUser(project, home);
            QVERIFY(runtime.waitForStarted(kWaitMs));
            QByteArray error;
            QElapsedTimer clock;
            clock.start();
            while (!error.contains(moved) && clock.elapsed() < kWaitMs &&
                   runtime.state() == QProcess::Running) {
                runtime.waitForReadyRead(zm_test::Scaled(1000));
                error += runtime.readAllStandardError();
            }
            QVERIFY2(error.contains(moved), error.constData());
            const int from = error.indexOf(moved) + moved.size() - int(qstrlen("station-"));
            const QString named =
                logs + QFile::decodeName(error.mid(from, error.indexOf('"', from) - from));
            QVERIFY2(named.endsWith(QLatin1String(".zmptk")), qPrintable(named));
            QVERIFY(run == 0 || named == kept);
            kept = named;
            QVERIFY2(waitForStartAfter(runtime, kept, since), error.constData());
            runtime.kill();
            runtime.waitForFinished(kWaitMs);
            error += runtime.readAllStandardError();
            QVERIFY2(error.contains(notShown) == (run == 2), error.constData());
            const QList<ZMProtocolMessageItem> shown = records(kept);
            QVERIFY(shown.size() > earlier.size());
            for (int i = 0; i < earlier.size(); ++i) {
                QCOMPARE(shown.at(i).getMessage(), earlier.at(i).getMessage());
                QCOMPARE(shown.at(i).getTime(), earlier.at(i).getTime());
                const QString message = earlier.at(i).getMessage();
                QCOMPARE(std::count_if(shown.cbegin(), shown.cend(),
                                       [&](const ZMProtocolMessageItem& record) {
                                           return record.getMessage() == message;
                                       }),
                         std::ptrdiff_t(1));
            }
            QFile left(besideProject);
            QVERIFY(left.open(QIODevice::ReadOnly));
            QCOMPARE(left.readAll(), earlierLog);
            QCOMPARE(QFileInfo(besideProject).ownerId(), kEngineer);
            if (run == 0) {
                // Two seconds after the killed run's last record, which is what the next start
                // tells as the kill's time, not the engineer's newer record.
                const QDateTime lastOfRun = shown.last().getTime();
                document.Append({0, QStringLiteral("system"), later, QStringLiteral("engineer"),
                                 lastOfRun.addSecs(2), QStringLiteral("System"), QString()});
                QVERIFY(writeEarlierLog());
                killedText = killedAt + lastOfRun.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            } else {
                QCOMPARE(std::count_if(shown.cbegin(), shown.cend(),
                                       [&](const ZMProtocolMessageItem& record) {
                                           return record.getMessage() == later;
                                       }),
                         std::ptrdiff_t(1));
                QVERIFY2(std::any_of(shown.cbegin(), shown.cend(),
                                     [&](const ZMProtocolMessageItem& record) {
                                         return record.getMessage() == killedText;
                                     }),
                         qPrintable(killedText));
            }
            if (run == 1)
                QVERIFY(own(besideProject, kEngineer, 0600));
            since = shown.last().getTime();
        }
        return;
    }
    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    QProcess& runtime = *start(unattended(project));
    if (why.isEmpty()) {
        const QString log = folder + QStringLiteral("/station.zmptk");
        QVERIFY2(waitForStartAfter(runtime, log, since),
                 runtime.readAllStandardError().constData());
        return;
    }
    const QByteArray error = endedByItself(runtime);
    QCOMPARE(runtime.exitStatus(), QProcess::NormalExit);
    QVERIFY2(runtime.exitCode() == 1, error.constData());
    why.replace(QLatin1String("{folder}"), folder).replace(QLatin1String("{entry}"), entry);
    const QString text = QStringLiteral("The project file \"%1\" is not run: %2, so another user "
                                        "could have put there what this station runs. %3")
                             .arg(project, why, mend);
    const QByteArray expected = "zm_rtm: the start of project " + project.toLocal8Bit() +
                                " is refused: " + text.toLocal8Bit() + '\n';
    QVERIFY2(error.contains(expected), error.constData());
    // Nothing of the project was taken: no lock beside it.
    const QFileInfo name(project);
    QVERIFY(!name.dir().exists(QLatin1Char('.') + name.fileName() + QStringLiteral(".lock")));
}

QTEST_MAIN(RuntimeUnattendedStartTest)
#include "tst_zm_rtm_unattended_process.moc"
