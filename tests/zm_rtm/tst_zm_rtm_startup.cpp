// The runtime's start: the scan of the command line with the hand-over file, and the
// single-instance check with its report (under keys of the test's own, so that a runtime on the
// machine is not disturbed).

#include "zm_rtm/zm_rtm_startup.h"

#include "tests/zm_rtm/zm_mainwindow_test_support.h"

#include <QApplication>
#include <QFile>
#include <QSharedMemory>
#include <QTest>
#include <QUuid>

#include <csignal>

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
    void aSecondInstanceIsRefusedWithTheBox();
    void aSegmentLeftBehindByAnEndedInstanceNoLongerCounts_data();
    void aSegmentLeftBehindByAnEndedInstanceNoLongerCounts();

private:
    QString handOver() const { return m_Dir.filePath(QStringLiteral("zm_rtm.txt")); }
    static QString uniqueKey() { return QUuid::createUuid().toString(QUuid::Id128); }

    QTemporaryDir m_Dir;
};

void RuntimeStartupTest::init()
{
    QFile::remove(handOver());
}

void RuntimeStartupTest::argumentsAreSplitIntoOptionsAndTheHandOverFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("handOverWritten");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("project");
    const QString p = QStringLiteral("/opt/p/p.rtm");
    QTest::newRow("no arguments") << QStringList{"zm_rtm"} << true << QStringList() << QString();
    QTest::newRow("quoted path from the development environment")
        << QStringList{"zm_rtm", "\"/opt/other.rtm\""} << true << QStringList() << p;
    QTest::newRow("plain argument without a file")
        << QStringList{"zm_rtm", "x"} << false << QStringList() << QString();
    QTest::newRow("options kept as given, in order, empty ones skipped")
        << QStringList{"zm_rtm", "/RUN", "", "/project", "/opt/A.rtm"} << true
        << QStringList{"/RUN", "/project", "/opt/A.rtm"} << QString();
    QTest::newRow("a relative path leads to the file, /project takes the next option")
        << QStringList{"zm_rtm", "/project", "rel.rtm", "/run"} << true
        << QStringList{"/project", "/run"} << p;
}

void RuntimeStartupTest::argumentsAreSplitIntoOptionsAndTheHandOverFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, handOverWritten);
    QFETCH(QStringList, options);
    QFETCH(QString, project);
    if (handOverWritten)
        QVERIFY(zm_hand_over::Write(handOver(), QStringLiteral("/opt/p/p.rtm")));
    const zm_rtm::StartArguments start = zm_rtm::ScanArguments(arguments, handOver());
    QCOMPARE(start.options, options);
    QCOMPARE(start.projectPath, project);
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

void RuntimeStartupTest::aSecondInstanceIsRefusedWithTheBox()
{
    const QString key = uniqueKey();
    const QString semaphore = uniqueKey();
    zm_test::MessageBoxRecorder boxes;
    QSharedMemory first(key);
    QVERIFY(!zm_rtm::CheckOneApplication(first, semaphore));
    QVERIFY(first.isAttached());
    QVERIFY(boxes.Boxes().isEmpty());

    QSharedMemory second(key);
    QVERIFY(zm_rtm::CheckOneApplication(second, semaphore));
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.Boxes().first().title, QStringLiteral("Error!"));
    QCOMPARE(boxes.Boxes().first().text,
             QStringLiteral("The ZM SCADA EM is already running.\n"
                            "You can only run one instance of the application."));
    // The refused check leaves the running instance's segment alone.
    QVERIFY(first.isAttached());

    first.detach();
    QSharedMemory third(key);
    QVERIFY(!zm_rtm::CheckOneApplication(third, semaphore));
}

void RuntimeStartupTest::aSegmentLeftBehindByAnEndedInstanceNoLongerCounts_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("ended without detaching") << false;
    QTest::newRow("killed with SIGKILL") << true;
}

void RuntimeStartupTest::aSegmentLeftBehindByAnEndedInstanceNoLongerCounts()
{
    QFETCH(bool, killed);
    QString key;
    QString semaphore;
    // A key whose segment another process holds (Qt's keys of System V segments come from the
    // low bits of a file's inode, so two keys can meet) is not what is tested: another is taken.
    QSharedMemory::SharedMemoryError made = QSharedMemory::AlreadyExists;
    for (int attempt = 0; attempt < 5 && made == QSharedMemory::AlreadyExists; ++attempt) {
        key = uniqueKey();
        semaphore = uniqueKey();
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // An instance that ends without detaching (as after a crash), or is killed holding
            // it; it tells first how its segment's creation went.
            QSharedMemory left(key);
            const char outcome =
                static_cast<char>(left.create(1) ? QSharedMemory::NoError : left.error());
            if (::write(ready[1], &outcome, 1) != 1 || !killed)
                ::_exit(0);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char outcome = static_cast<char>(QSharedMemory::UnknownError);
        const bool told = ::read(ready[0], &outcome, 1) == 1;
        ::close(ready[0]);
        // Ended before any comparison, so that a failure leaves no process behind.
        if (killed)
            ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(told);
        if (killed)
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        else
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        made = static_cast<QSharedMemory::SharedMemoryError>(outcome);
    }
    QCOMPARE(made, QSharedMemory::NoError);

    zm_test::MessageBoxRecorder boxes;
    QSharedMemory memory(key);
    QVERIFY(!zm_rtm::CheckOneApplication(memory, semaphore));
    QVERIFY(boxes.Boxes().isEmpty());
    QVERIFY(memory.isAttached());
}

QTEST_MAIN(RuntimeStartupTest)
#include "tst_zm_rtm_startup.moc"
