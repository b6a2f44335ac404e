// The runtime's start: the scan of the command line with the hand-over file, and the
// single-instance check with its report (on a lock file of the test's own, so that a runtime on
// the machine is not disturbed).

#include "zm_rtm/zm_rtm_startup.h"

#include "tests/zm_rtm/zm_mainwindow_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class RuntimeStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void argumentsAreSplitIntoOptionsAndTheHandOverFile_data();
    void argumentsAreSplitIntoOptionsAndTheHandOverFile();
    void aSecondPlainArgumentFindsTheFileGoneAndKeepsTheFirstPath();
    void aLinkedHandOverFileOpensNothing();
    void aSecondInstanceIsRefusedWithTheBox_data();
    void aSecondInstanceIsRefusedWithTheBox();
    void aLockLeftByAnEndedInstanceNoLongerCounts_data();
    void aLockLeftByAnEndedInstanceNoLongerCounts();
    void aLockFileThatIsNoPlainFileRefusesTheStart_data();
    void aLockFileThatIsNoPlainFileRefusesTheStart();
    void theLockFileIsMadeReadableByEveryUser();

private:
    QString handOver() const { return m_Dir.filePath(QStringLiteral("zm_rtm.txt")); }
    QString lockPath() const { return m_Dir.filePath(QStringLiteral("instance.lock")); }

    QTemporaryDir m_Dir;
};

void RuntimeStartupTest::init()
{
    QFile::remove(handOver());
    QFile::remove(lockPath());
    QDir(lockPath()).removeRecursively();
}

void RuntimeStartupTest::argumentsAreSplitIntoOptionsAndTheHandOverFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("handOverWritten");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("project");
    // The project the start's reports name, and whether nobody need be there.
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("unattended");
    const QString p = QStringLiteral("/opt/p/p.rtm");
    QTest::newRow("no arguments") << QStringList{"zm_rtm"} << true << QStringList() << QString()
                                  << QString() << false;
    QTest::newRow("quoted path from the development environment")
        << QStringList{"zm_rtm", "\"/opt/other.rtm\""} << true << QStringList() << p << p << false;
    QTest::newRow("plain argument without a file")
        << QStringList{"zm_rtm", "x"} << false << QStringList() << QString() << QString() << false;
    QTest::newRow("options kept as given, in order, empty ones skipped")
        << QStringList{"zm_rtm", "/RUN", "", "/project", "/opt/A.rtm"} << true
        << QStringList{"/RUN", "/project", "/opt/A.rtm"} << QString()
        << QStringLiteral("/opt/A.rtm") << true;
    QTest::newRow("a relative path leads to the file, /project takes the next option")
        << QStringList{"zm_rtm", "/project", "rel.rtm", "/run"} << true
        << QStringList{"/project", "/run"} << p << QStringLiteral("/run") << true;
    QTest::newRow("the option's project opens after the file's and is the one named")
        << QStringList{"zm_rtm", "x", "/Project", "/opt/B.rtm", "/full_screen"} << true
        << QStringList{"/Project", "/opt/B.rtm", "/full_screen"} << p
        << QStringLiteral("/opt/B.rtm") << false;
}

void RuntimeStartupTest::argumentsAreSplitIntoOptionsAndTheHandOverFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, handOverWritten);
    QFETCH(QStringList, options);
    QFETCH(QString, project);
    QFETCH(QString, named);
    QFETCH(bool, unattended);
    if (handOverWritten)
        QVERIFY(zm_hand_over::Write(handOver(), QStringLiteral("/opt/p/p.rtm")));
    const zm_rtm::StartArguments start = zm_rtm::ScanArguments(arguments, handOver());
    QCOMPARE(start.options, options);
    QCOMPARE(start.projectPath, project);
    QCOMPARE(start.NamedProject(), named);
    QCOMPARE(start.Unattended(), unattended);
    // The file is consumed exactly when a plain argument asked for it.
    QCOMPARE(QFile::exists(handOver()), handOverWritten && project.isEmpty());
}

void RuntimeStartupTest::aSecondPlainArgumentFindsTheFileGoneAndKeepsTheFirstPath()
{
    QVERIFY(zm_hand_over::Write(handOver(), QStringLiteral("/opt/first.rtm")));
    const zm_rtm::StartArguments start =
        zm_rtm::ScanArguments({"zm_rtm", "\"a\"", "\"b\""}, handOver());
    QCOMPARE(start.projectPath, QStringLiteral("/opt/first.rtm"));
    QVERIFY(!QFile::exists(handOver()));
}

void RuntimeStartupTest::aLinkedHandOverFileOpensNothing()
{
    const QString planted = m_Dir.filePath(QStringLiteral("planted.txt"));
    QVERIFY(zm_hand_over::Write(planted, QStringLiteral("/home/victim/p.rtm")));
    QVERIFY(QFile::link(planted, handOver()));
    const zm_rtm::StartArguments start = zm_rtm::ScanArguments({"zm_rtm", "\"a\""}, handOver());
    QVERIFY(start.projectPath.isEmpty());
    QVERIFY(QFile::exists(planted));
}

void RuntimeStartupTest::aSecondInstanceIsRefusedWithTheBox_data()
{
    QTest::addColumn<int>("boxMs");
    QTest::newRow("an operator is there: the box waits") << 0;
    QTest::newRow("unattended: the box closes itself") << 250;
}

void RuntimeStartupTest::aSecondInstanceIsRefusedWithTheBox()
{
    QFETCH(int, boxMs);
    const zm_rtm::StartReport report{QStringLiteral("/opt/p/p.rtm"), boxMs};
    zm_test::MessageBoxRecorder boxes;
    auto first = std::make_unique<zm_rtm::InstanceLock>(lockPath());
    QVERIFY(!zm_rtm::CheckOneApplication(*first, report));
    QVERIFY(boxes.Boxes().isEmpty());

    zm_rtm::InstanceLock second(lockPath());
    QVERIFY(zm_rtm::CheckOneApplication(second, report));
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.Boxes().first().title, QStringLiteral("Error!"));
    QCOMPARE(boxes.Boxes().first().text,
             QStringLiteral("The ZM SCADA EM is already running.\n"
                            "You can only run one instance of the application."));
    QCOMPARE(boxes.Boxes().first().closeAfterMs, boxMs);
    // Refused again while the first holds on: nothing of the refusal took its place.
    QVERIFY(zm_rtm::CheckOneApplication(second, report));

    first.reset();
    QVERIFY(!zm_rtm::CheckOneApplication(second, report));
    QCOMPARE(boxes.Boxes().size(), 2);
}

void RuntimeStartupTest::aLockLeftByAnEndedInstanceNoLongerCounts_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("ended without letting go") << false;
    QTest::newRow("killed with SIGKILL") << true;
}

void RuntimeStartupTest::aLockLeftByAnEndedInstanceNoLongerCounts()
{
    QFETCH(bool, killed);
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // An instance that ends without closing its lock (as after a crash), or is killed
        // holding it; it tells first whether it took the lock.
        auto* held = new zm_rtm::InstanceLock(lockPath());
        QString reason;
        const char took = held->Take(&reason) == zm_rtm::InstanceLock::Result::Taken ? 1 : 0;
        if (::write(ready[1], &took, 1) != 1 || !killed)
            ::_exit(0);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char took = 0;
    const bool told = ::read(ready[0], &took, 1) == 1;
    ::close(ready[0]);
    // Ended before any comparison, so that a failure leaves no process behind.
    if (killed)
        ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(told);
    QCOMPARE(took, char(1));
    if (killed)
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    else
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    zm_test::MessageBoxRecorder boxes;
    zm_rtm::InstanceLock lock(lockPath());
    QVERIFY(!zm_rtm::CheckOneApplication(lock, {}));
    QVERIFY(boxes.Boxes().isEmpty());
}

void RuntimeStartupTest::aLockFileThatIsNoPlainFileRefusesTheStart_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("a link to another's file") << QStringLiteral("link");
    QTest::newRow("a link to a file not there yet") << QStringLiteral("dangling");
    QTest::newRow("a FIFO, whose open would block") << QStringLiteral("fifo");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void RuntimeStartupTest::aLockFileThatIsNoPlainFileRefusesTheStart()
{
    QFETCH(QString, planted);
    const QString victim = m_Dir.filePath(QStringLiteral("victim.txt"));
    QFile::remove(victim);
    if (planted == QLatin1String("link")) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
        file.close();
        QVERIFY(QFile::link(victim, lockPath()));
    } else if (planted == QLatin1String("dangling")) {
        QVERIFY(QFile::link(victim, lockPath()));
    } else if (planted == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(lockPath()).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkdir(lockPath()));
    }
    zm_test::MessageBoxRecorder boxes;
    zm_rtm::InstanceLock lock(lockPath());
    QVERIFY(zm_rtm::CheckOneApplication(lock, {}));
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY2(boxes.Boxes().first().text.contains(lockPath()), qPrintable(boxes.Texts().first()));
    // Nothing was made or changed through the link.
    if (planted == QLatin1String("link")) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    } else {
        QVERIFY(!QFileInfo::exists(victim));
    }
}

void RuntimeStartupTest::theLockFileIsMadeReadableByEveryUser()
{
    // Another user's runtime opens the file for reading to meet the same lock; a strict umask
    // must not keep it out.
    const mode_t old = ::umask(077);
    zm_rtm::InstanceLock lock(lockPath());
    QString reason;
    const zm_rtm::InstanceLock::Result result = lock.Take(&reason);
    ::umask(old);
    QCOMPARE(result, zm_rtm::InstanceLock::Result::Taken);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(lockPath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
}

QTEST_MAIN(RuntimeStartupTest)
#include "tst_zm_rtm_startup.moc"
