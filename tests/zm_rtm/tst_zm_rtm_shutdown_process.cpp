// The runtime program ended by the system, as a shutdown or `systemctl stop` ends it: started
// with a running project that serves its values over R5, it gets a real signal right after the
// test's own R5 client wrote a value with an event-log record. It must end with status 0 within
// seconds, with that record and the record of the signal in the project's event-log file, its
// single-instance lock let go, and a new start must run. A runtime killed with SIGKILL leaves no
// lock behind either: the next start takes it and runs. Another user's process that holds the
// project's folder does not hold the start up: the runtime runs and says it could not lock it.
// A program that fails in every run, its failure recorded by the interpreter plug-in, does not
// crash the end either: the plug-in is let go before the event log is.
//
// Each runtime gets a runtime folder of its own for its single-instance lock file
// (XDG_RUNTIME_DIR), a temporary folder, home and configuration, so no other runtime on the
// machine is disturbed or counted.

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/zm_other_user.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

constexpr long kMarkerId = 1001;
constexpr double kMarkerStart = 5.0;
// What "a few seconds" is for an orderly stop of a small project: from the signal to the
// runtime's last line.
constexpr int kStopMs = 5000;
// From that line to the end of the process. The sanitizer build scans the whole process for leaks
// as it exits, which takes seconds more on a loaded machine; a stop that overran the runtime's own
// bound would still show, as an end by the signal.
constexpr int kExitMs = 30000;
const QString kLastLine = QStringLiteral("ZM SCADA, RTM Module finished.");

// A workstation with a 50 ms cycle and no password system that serves its values over R5 on
// port, with the variable "Marker" of id kMarkerId.
bool writeProject(const QString& path, quint16 port)
{
    zm_test::RuntimeProjectTree tree;
    ZMCoreBaseElement* channels = zm_test::AddStationWorkstation(tree, port).channels;
    zm_test::AddLintVariable(tree, channels, QStringLiteral("Marker"), kMarkerId,
                             QString::number(kMarkerStart));
    return tree.Write(path, zm_test::kStationIdCount);
}

// The same station with the FBD program "Branch" of the real interpreter library, whose input
// register "w_t" names no variable of the program: every run fails.
bool writeProjectWithFailingProgram(const QString& path, quint16 port)
{
    zm_test::RuntimeProjectTree tree;
    const zm_test::StationWorkstation station = zm_test::AddStationWorkstation(tree, port);
    zm_test::AddLintVariable(tree, station.channels, QStringLiteral("Marker"), kMarkerId,
                             QString::number(kMarkerStart));
    ZMCoreBaseElement* program = tree.Add(tree.Add(station.arm, ZMElementType::Programs),
                                          ZMElementType::Program_FBD, QStringLiteral("Branch"));
    dynamic_cast<ZMCoreProgramFBD_Element_Register*>(tree.Add(program, ZMElementType::Register))
        ->m_Settings = zm_fbd_test::Register("w_t", tdIN);
    return tree.Write(path, zm_test::kStationIdCount);
}

// The processes that hold a lock on file, as the kernel's table of locks lists them; -1 in the
// list when the table or the file cannot be read.
QList<qint64> lockHolders(const QString& file)
{
    struct stat info;
    QFile table(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(file).constData(), &info) != 0 ||
        !table.open(QIODevice::ReadOnly | QIODevice::Text))
        return {-1};
    const QString inode = QLatin1Char(':') + QString::number(info.st_ino);
    QList<qint64> holders;
    // Read whole: a file of /proc tells no size, so atEnd() holds before the first read.
    const QStringList lines = QString::fromLatin1(table.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234567 0 EOF"
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() > 5 && fields.at(5).endsWith(inode))
            holders << fields.at(4).toLongLong();
    }
    return holders;
}

} // namespace

class RuntimeShutdownTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aStopSignalEndsTheRunInOrder_data();
    void aStopSignalEndsTheRunInOrder();
    void aProgramFailingInEveryRunEndsInOrder();
    void aRuntimeKilledWithSigkillDoesNotBlockTheNextStart();
    void aProjectFolderHeldByAnotherUserHoldsNoStart();

private:
    QProcess* start();
    // Until the station just started serves the marker's value; the output of the runtimes when
    // it does not.
    void expectServing(zm_test::Observer& observer, double value);
    // Until runtime, sent a stop signal, has printed its last line (the ended-th of the case's
    // runtimes to do so) within a few seconds and then ended with status 0.
    void expectOrderlyEnd(QProcess* runtime, int ended);
    QString output() const;
    QString lockFile() const;

    // Straight below /tmp, so that another user reaches a project folder in it.
    QTemporaryDir m_Dir{QStringLiteral("/tmp/zm_rtm_shutdown.XXXXXX")};
    QString m_sProject;
    quint16 m_iPort = 0;
    // In the test's IPC namespace: a lock file of each case's own keeps them apart.
    zm_test::Stations m_Runtimes{zm_test::Stations::Namespaces::Inherited};
    zm_test::R5ClientLibrary m_ClientLibrary;
};

void RuntimeShutdownTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    QVERIFY(QFile::exists(QStringLiteral("/proc/locks")));
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
}

void RuntimeShutdownTest::init()
{
    // A folder, project and port of each case's own.
    const QString folder = m_Dir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
    for (const char* sub : {"home/.config", "tmp", "run", "project"})
        QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub)));
    QVERIFY(QFile::setPermissions(folder + QStringLiteral("/run"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_iPort = zm_test::freePort();
    QVERIFY(m_iPort != 0);
    m_sProject = folder + QStringLiteral("/project/station.rtm");
    QVERIFY(writeProject(m_sProject, m_iPort));
}

void RuntimeShutdownTest::cleanup()
{
    m_Runtimes.EndAll();
}

QProcess* RuntimeShutdownTest::start()
{
    const QString folder = QFileInfo(m_sProject).absolutePath() + QStringLiteral("/..");
    QProcessEnvironment keys;
    keys.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
    keys.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/tmp"));
    return m_Runtimes.Start(folder + QStringLiteral("/home"), m_sProject, keys);
}

QString RuntimeShutdownTest::lockFile() const
{
    return QFileInfo(m_sProject).absolutePath() + QStringLiteral("/../run/zm_scada_rtm.lock");
}

QString RuntimeShutdownTest::output() const
{
    return m_Runtimes.Output();
}

void RuntimeShutdownTest::expectServing(zm_test::Observer& observer, double value)
{
    double last = 0.0;
    QVERIFY2(observer.waitFor(kMarkerId, value, &last, zm_test::kR5StartWaitMs),
             qPrintable(output()));
}

void RuntimeShutdownTest::expectOrderlyEnd(QProcess* runtime, int ended)
{
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    while (output().count(kLastLine) < ended && sinceSignal.elapsed() < kStopMs)
        runtime->waitForReadyRead(zm_test::Scaled(100));
    QVERIFY2(output().count(kLastLine) == ended, qPrintable(output()));
    QVERIFY2(runtime->waitForFinished(kExitMs), qPrintable(output()));
    QVERIFY2(runtime->exitStatus() == QProcess::NormalExit && runtime->exitCode() == 0,
             qPrintable(QStringLiteral("status %1: ").arg(runtime->exitCode()) + output()));
}

void RuntimeShutdownTest::aStopSignalEndsTheRunInOrder_data()
{
    QTest::addColumn<int>("signum");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM, from a shutdown") << int(SIGTERM) << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT, from a terminal") << int(SIGINT) << QStringLiteral("SIGINT");
    QTest::newRow("SIGHUP, from a closed session") << int(SIGHUP) << QStringLiteral("SIGHUP");
}

void RuntimeShutdownTest::aStopSignalEndsTheRunInOrder()
{
    QFETCH(int, signum);
    QFETCH(QString, name);
    QProcess* runtime = start();
    const qint64 pid = runtime->processId();
    zm_test::Observer observer(m_ClientLibrary, m_iPort, {kMarkerId});
    QVERIFY(observer.valid());
    expectServing(observer, kMarkerStart);
    QCOMPARE(lockHolders(lockFile()), QList<qint64>{pid});

    // A record made a moment before the signal, well inside the event log's saving period.
    const QString marker = QStringLiteral("Written just before %1").arg(name);
    QVERIFY(observer.write(kMarkerId, 7.0, QStringLiteral("command"), marker));
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    QCOMPARE(::kill(static_cast<pid_t>(pid), signum), 0);
    expectOrderlyEnd(runtime, 1);
    if (QTest::currentTestFailed())
        return;
    qInfo("%s: ended %lld ms after the signal", qPrintable(name), sinceSignal.elapsed());

    QCOMPARE(zm_test::countInEventLog(m_sProject, marker), 1);
    QCOMPARE(zm_test::countInEventLog(m_sProject, QStringLiteral("stopped by signal %1").arg(name)),
             1);
    // The stop and the close ran after the signal's record, as after the exit command.
    for (const char* record : {"The project is stopped", "The project is closed"})
        QCOMPARE(zm_test::countInEventLog(m_sProject, QLatin1String(record)), 1);
    QCOMPARE(lockHolders(lockFile()), QList<qint64>());

    // Nothing of the first run stands in the way of the next one.
    QProcess* next = start();
    expectServing(observer, kMarkerStart);
    QCOMPARE(next->state(), QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(next->processId()), SIGTERM), 0);
    expectOrderlyEnd(next, 2);
}

void RuntimeShutdownTest::aProgramFailingInEveryRunEndsInOrder()
{
    QVERIFY(writeProjectWithFailingProgram(m_sProject, m_iPort));
    const QString failure =
        QStringLiteral("FBD interpreter: program \"Branch\": the program has no variable \"w_t\" "
                       "for its register (code 5).");
    QProcess* runtime = start();
    zm_test::Observer observer(m_ClientLibrary, m_iPort, {kMarkerId});
    QVERIFY(observer.valid());
    expectServing(observer, kMarkerStart);
    // Serving, the station has run its cycle: the failure is told on standard error at once.
    QElapsedTimer told;
    told.start();
    while (!output().contains(failure) && told.elapsed() < zm_test::kR5WaitMs)
        runtime->waitForReadyRead(zm_test::Scaled(100));
    QVERIFY2(output().contains(failure), qPrintable(output()));
    QCOMPARE(::kill(static_cast<pid_t>(runtime->processId()), SIGTERM), 0);
    expectOrderlyEnd(runtime, 1);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!output().contains(QStringLiteral("crash signal")), qPrintable(output()));
    // Told once, as long as the runs go on failing the same way.
    QCOMPARE(zm_test::eventLogRecords(m_sProject).count(QStringLiteral("malfunction: ") + failure),
             1);
    QCOMPARE(zm_test::countInEventLog(m_sProject, QStringLiteral("The project is closed")), 1);
}

void RuntimeShutdownTest::aRuntimeKilledWithSigkillDoesNotBlockTheNextStart()
{
    QProcess* killed = start();
    const qint64 pid = killed->processId();
    zm_test::Observer observer(m_ClientLibrary, m_iPort, {kMarkerId});
    QVERIFY(observer.valid());
    expectServing(observer, kMarkerStart);
    QCOMPARE(lockHolders(lockFile()), QList<qint64>{pid});
    killed->kill();
    QVERIFY(killed->waitForFinished(kStopMs));
    // SIGKILL leaves no chance to let go: the kernel does it, and the file stays for the next.
    QCOMPARE(lockHolders(lockFile()), QList<qint64>());

    QProcess* next = start();
    expectServing(observer, kMarkerStart);
    QCOMPARE(next->state(), QProcess::Running);
    QCOMPARE(lockHolders(lockFile()), QList<qint64>{next->processId()});
}

void RuntimeShutdownTest::aProjectFolderHeldByAnotherUserHoldsNoStart()
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // Anyone who may read the folder may lock it: the other user holds its exclusive lock for
    // as long as the test runs.
    const QString folder = QFileInfo(m_sProject).absolutePath();
    for (const QString& path : {m_Dir.path(), folder + QStringLiteral("/.."), folder})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    zm_test::OtherUsersLock held(folder);
    QVERIFY2(held.Held(), qPrintable(held.Output()));

    QProcess* runtime = start();
    zm_test::Observer observer(m_ClientLibrary, m_iPort, {kMarkerId});
    QVERIFY(observer.valid());
    expectServing(observer, kMarkerStart);
    // Said on standard error before the run began; read as it comes.
    QElapsedTimer told;
    told.start();
    while (!output().contains(QStringLiteral("cannot be locked")) && told.elapsed() < kStopMs)
        runtime->waitForReadyRead(zm_test::Scaled(100));
    QVERIFY2(output().contains(QStringLiteral("cannot be locked")), qPrintable(output()));
    QCOMPARE(::kill(static_cast<pid_t>(runtime->processId()), SIGTERM), 0);
    expectOrderlyEnd(runtime, 1);
}

QTEST_GUILESS_MAIN(RuntimeShutdownTest)
#include "tst_zm_rtm_shutdown_process.moc"
