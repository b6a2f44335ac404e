// The runtime program as an operator or the development environment starts it, on a private X
// server: a second instance is refused with its box and exit code 1, the hand-over file is
// consumed, its project opened, then started by the options, a start refused for another runtime
// leaves the hand-over file to the next, SIGTERM ends the program with status 0 even while a box
// waits for an answer, a pipe planted at the project's name is told without holding the start,
// and no OpenGL driver is loaded, which the program never uses.
//
// The program uses fixed names on the machine ("/tmp/zm_rtm.txt", and the user's single-instance
// lock file for a start without folders of its own), so these tests take a lock file that
// serialises them with every other run of them.

#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_x_display_test_support.h"
#include "tests/zm_planted_names.h"
#include "tests/zm_time_factor.h"
#include "zm_common/files/zm_hand_over_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kProgram[] = ZM_PROGRAM_DIR "/zm_rtm";
// How long a runtime just started may take to show a window: under the sanitizers, on a machine
// busy with other tests, it takes many seconds to start.
const int kWaitMs = zm_test::Scaled(90000);

// Held for the life of the test program.
class MachineLock
{
public:
    MachineLock() : m_Fd(::open("/tmp/zm_rtm_process_tests.lock", O_RDWR | O_CREAT, 0666))
    {
        if (m_Fd >= 0)
            ::flock(m_Fd, LOCK_EX);
    }
    ~MachineLock()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }

private:
    int m_Fd;
};

} // namespace

class RuntimeProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void aSecondInstanceShowsTheBoxAndEndsWithCodeOne();
    void theHandOverFileIsConsumedAndTheOptionsStartTheProject();
    void aProjectFileNamedAloneOpensWithNoReport();
    void aStartRefusedForAnotherRuntimeLeavesTheHandOverFile();
    void aStopSignalEndsAnOpenBoxAndTheProgramWithStatusZero();
    void aPipeAtTheProjectsNameIsToldWithoutHoldingTheStart();
    void theProgramOnAnXDisplayLoadsNoOpenGLDriver();

private:
    // Started processes are ended by cleanup(). A tmpDir of their own (0700, their runtime and
    // temporary folder) gives them a single-instance lock file of their own. Unless glChosen, the
    // environment tells X's GL integration to stay unloaded; with it, the program chooses.
    QProcess* start(const QStringList& arguments, const QString& tmpDir = QString(),
                    bool glChosen = false);
    // Spins until a window titled title is shown; false after kWaitMs.
    bool waitForWindow(const QString& title);
    static void end(QProcess& process);

    MachineLock m_Lock;
    zm_test::PrivateXServer m_Server;
    QTemporaryDir m_Config;
    QTemporaryDir m_Dir;
    std::vector<std::unique_ptr<QProcess>> m_lStarted;
    zm_test::RuntimeProjectBuilder m_Builder;
};

void RuntimeProcessTest::initTestCase()
{
    if (m_Server.Display().isEmpty())
        QSKIP("Xvfb could not be started");
    QVERIFY(QFile::exists(QLatin1String(kProgram)));
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void RuntimeProcessTest::cleanup()
{
    for (const std::unique_ptr<QProcess>& process : m_lStarted)
        end(*process);
    m_lStarted.clear();
    QFile::remove(QLatin1String(zm_hand_over::kFilePath));
}

QProcess* RuntimeProcessTest::start(const QStringList& arguments, const QString& tmpDir,
                                    bool glChosen)
{
    m_lStarted.push_back(std::make_unique<QProcess>());
    QProcess* process = m_lStarted.back().get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_Server.Display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_Config.path());
    // The user's lock of a start without a runtime folder of its own lies in the state folder.
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       m_Config.filePath(QStringLiteral("state")));
    // Neither X's GL integration nor a session bus is needed, and both keep memory of their own
    // to the end of the process, which the sanitizer build would count against the runtime.
    if (glChosen)
        environment.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    else
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent"));
    if (!tmpDir.isEmpty()) {
        environment.insert(QStringLiteral("TMPDIR"), tmpDir);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmpDir);
    }
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QLatin1String(kProgram), arguments);
    process->waitForStarted(zm_test::Scaled(5000));
    return process;
}

bool RuntimeProcessTest::waitForWindow(const QString& title)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWaitMs) {
        if (zm_test::WindowTitles(m_Server.Display()).contains(title))
            return true;
        QTest::qWait(50);
    }
    qWarning() << "shown on" << m_Server.Display() << ":"
               << zm_test::WindowTitles(m_Server.Display());
    for (const std::unique_ptr<QProcess>& process : m_lStarted)
        qWarning() << process->readAllStandardError();
    return false;
}

void RuntimeProcessTest::end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(zm_test::Scaled(5000))) {
        process.kill();
        process.waitForFinished(zm_test::Scaled(5000));
    }
}

void RuntimeProcessTest::aSecondInstanceShowsTheBoxAndEndsWithCodeOne()
{
    // A lock of their own: a runtime of another test on this machine, with the machine's lock,
    // must not stand in for the first instance, nor take its place.
    const QTemporaryDir keys;
    QProcess* first = start({}, keys.path());
    QVERIFY(waitForWindow(QStringLiteral("ZM SCADA")));

    QProcess* second = start({}, keys.path());
    QVERIFY(waitForWindow(QStringLiteral("Error!")));
    QVERIFY(second->state() == QProcess::Running);
    QVERIFY(zm_test::CloseWindowTitled(m_Server.Display(), QStringLiteral("Error!")));
    QVERIFY(second->waitForFinished(kWaitMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 1);
    // Refused before anything else: no banner, no window.
    QVERIFY(!second->readAllStandardOutput().contains("Project: "));
    QCOMPARE(first->state(), QProcess::Running);
}

void RuntimeProcessTest::theHandOverFileIsConsumedAndTheOptionsStartTheProject()
{
    const QString handed = m_Builder.Write(m_Dir, QStringLiteral("handed.rtm"), {});
    const QString started = m_Builder.Write(m_Dir, QStringLiteral("started.rtm"), {});
    QVERIFY(!handed.isEmpty() && !started.isEmpty());

    // As the development environment starts it: the quoted path, the path in the file.
    QVERIFY(zm_hand_over::Write(QLatin1String(zm_hand_over::kFilePath), handed));
    QProcess* runtime = start({QLatin1Char('"') + handed + QLatin1Char('"')});
    QVERIFY(waitForWindow(QStringLiteral("ZM SCADA - ") + handed));
    QVERIFY(!QFile::exists(QLatin1String(zm_hand_over::kFilePath)));
    end(*runtime);

    // The hand-over file's project, then the options' one, started.
    QVERIFY(zm_hand_over::Write(QLatin1String(zm_hand_over::kFilePath), handed));
    runtime = start({QStringLiteral("\"x\""), QStringLiteral("/project"), started,
                     QStringLiteral("/full_screen"), QStringLiteral("/run"),
                     QStringLiteral("/hide_menu")});
    QVERIFY(waitForWindow(QStringLiteral("ZM SCADA - ") + started + QStringLiteral(" - Started")));
    QVERIFY(!QFile::exists(QLatin1String(zm_hand_over::kFilePath)));
    QSettings store(m_Config.filePath(QStringLiteral("Virelo/zm_rtm.conf")), QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Recent/Recent_1")).toString(), started);
    QCOMPARE(store.value(QStringLiteral("Recent/Recent_2")).toString(), handed);
}

// As a shell user or a desktop launcher starts it: the project file's absolute path alone, its
// folder and name with capitals and a blank, opens that project and tells nothing of the
// options, which nothing needed; so does "/project" with it, and the path keeps its case.
void RuntimeProcessTest::aProjectFileNamedAloneOpensWithNoReport()
{
    const QString path = m_Builder.Write(m_Dir, QStringLiteral("Pump Station.rtm"), {});
    QVERIFY(!path.isEmpty());
    for (const QStringList& arguments : {QStringList{path}, QStringList{"/project", path}}) {
        QFile::remove(QLatin1String(zm_hand_over::kFilePath));
        QProcess* runtime = start(arguments);
        QVERIFY(waitForWindow(QStringLiteral("ZM SCADA - ") + path));
        QVERIFY(!zm_test::WindowTitles(m_Server.Display()).contains(QStringLiteral("Error")));
        end(*runtime);
        const QByteArray error = runtime->readAllStandardError();
        QVERIFY2(!error.contains("the command line"), error.constData());
    }
}

// F6 pressed again while a runtime starts or runs: the second start, refused for the first,
// leaves the hand-over file alone (a second start quicker than the first took it, and the runtime
// that ran opened no project), yet names the project it was about; the next start that may run
// takes the file and opens its project.
void RuntimeProcessTest::aStartRefusedForAnotherRuntimeLeavesTheHandOverFile()
{
    const QString handed = m_Builder.Write(m_Dir, QStringLiteral("handed.rtm"), {});
    QVERIFY(!handed.isEmpty());
    const QString quoted = QLatin1Char('"') + handed + QLatin1Char('"');
    const QTemporaryDir keys;
    QProcess* first = start({}, keys.path());
    QVERIFY(waitForWindow(QStringLiteral("ZM SCADA")));

    QVERIFY(zm_hand_over::Write(QLatin1String(zm_hand_over::kFilePath), handed));
    QProcess* second = start({quoted}, keys.path());
    QVERIFY(waitForWindow(QStringLiteral("Error!")));
    QVERIFY(zm_test::CloseWindowTitled(m_Server.Display(), QStringLiteral("Error!")));
    QVERIFY(second->waitForFinished(kWaitMs));
    QCOMPARE(second->exitCode(), 1);
    const QByteArray error = second->readAllStandardError();
    QVERIFY2(error.contains("zm_rtm: the start of project " + QFile::encodeName(handed) +
                            " is refused: another runtime runs on this machine"),
             error.constData());
    QVERIFY(QFile::exists(QLatin1String(zm_hand_over::kFilePath)));
    QCOMPARE(first->state(), QProcess::Running);

    end(*first);
    QProcess* next = start({quoted}, keys.path());
    QVERIFY(waitForWindow(QStringLiteral("ZM SCADA - ") + handed));
    QVERIFY(!QFile::exists(QLatin1String(zm_hand_over::kFilePath)));
    end(*next);
}

void RuntimeProcessTest::aStopSignalEndsAnOpenBoxAndTheProgramWithStatusZero()
{
    const QTemporaryDir keys;
    // A project that cannot be opened leaves its box waiting for an operator who is not there.
    QProcess* runtime = start(
        {QStringLiteral("/project"), m_Dir.filePath(QStringLiteral("gone.rtm"))}, keys.path());
    QVERIFY(waitForWindow(QStringLiteral("Error")));
    // The start is complete once the main window's first expose is handled, in the box's loop a
    // moment after the box is mapped; a signal before that ends the start as it always did.
    QTest::qWait(500);
    runtime->terminate(); // SIGTERM
    QVERIFY(runtime->waitForFinished(zm_test::Scaled(5000)));
    QCOMPARE(runtime->exitStatus(), QProcess::NormalExit);
    QVERIFY2(runtime->exitCode() == 0, runtime->readAllStandardError().constData());
    QVERIFY(runtime->readAllStandardOutput().contains("ZM SCADA, RTM Module finished."));
    // Its single-instance lock went with it: the next start is not refused.
    start({}, keys.path());
    QVERIFY(waitForWindow(QStringLiteral("ZM SCADA")));
}

void RuntimeProcessTest::aPipeAtTheProjectsNameIsToldWithoutHoldingTheStart()
{
    const QTemporaryDir keys;
    const QString path = m_Dir.filePath(QStringLiteral("planted.rtm"));
    zm_planted::Planted planted(zm_planted::Kind::Pipe, path.toStdString(),
                                m_Dir.path().toStdString());
    QVERIFY(planted.Made());
    QProcess* runtime = start({QStringLiteral("/project"), path}, keys.path());
    const bool told = waitForWindow(QStringLiteral("Error"));
    // A runtime that waits on the pipe is let go, so that it can be ended.
    planted.Release();
    QVERIFY(told);
    end(*runtime);
    const QByteArray errors = runtime->readAllStandardError();
    QVERIFY2(errors.contains("The project file \"" + QFile::encodeName(path) +
                             "\" is not run: it is not a regular file"),
             errors.constData());
}

void RuntimeProcessTest::theProgramOnAnXDisplayLoadsNoOpenGLDriver()
{
    // Qt's X platform would load one with the first window to learn the display's surfaces (a
    // software driver is some 50 MB a process). Qt's own libGL and libGLX, the vendor-neutral
    // dispatch it links, are no driver. The window shown, what the process has mapped:
    const QTemporaryDir keys;
    QProcess* runtime = start({}, keys.path(), true);
    QVERIFY(waitForWindow(QStringLiteral("ZM SCADA")));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(runtime->processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QList<QByteArray> mapped = maps.readAll().split('\n');
    QVERIFY(mapped.size() > 10);
    for (const QByteArray& line : mapped) {
        QVERIFY2(!line.contains("/xcbglintegrations/") && !line.contains("/libGLX_") &&
                     !line.contains("_dri.so"),
                 line.constData());
    }
}

QTEST_MAIN(RuntimeProcessTest)
#include "tst_zm_rtm_process.moc"
