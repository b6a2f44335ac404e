// The runtime's start: the scan of the command line with the hand-over file, and the
// single-instance check with its report (on a lock file of the test's own, so that a runtime on
// the machine is not disturbed), the lock kept in the user's own folder where no other user, a
// real process of "nobody" included, can hold it or plant anything in its way, the temporary
// folder's names included.

#include "zm_rtm/zm_rtm_startup.h"

#include "tests/zm_other_user.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Calls the runtime's start functions directly, inside the test process, and checks what they
// return, which message boxes they ask for and what they leave on disk. ScanArguments turns a
// command line and the hand-over file into a StartArguments, which ReportHandOver then reports on;
// CheckOneApplication takes an InstanceLock or refuses the start with a box. One object serves
// every row, so the temporary folders outlive a row, and init() has to clear them and point the
// environment into them before the next one. Where a lock chooses its own folder, the environment
// must be set before the lock is made, and a MessageBoxRecorder must exist before the call whose
// boxes it counts.
class RuntimeStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void argumentsAreSplitIntoOptionsAndTheHandOverFile_data();
    void argumentsAreSplitIntoOptionsAndTheHandOverFile();
    void aSecondPlainArgumentFindsTheFileGoneAndKeepsTheFirstPath();
    void aLinkedHandOverFileOpensNothing();
    void aRefusedHandOverFileIsToldInABoxWithHowToClearIt_data();
    void aRefusedHandOverFileIsToldInABoxWithHowToClearIt();
    void aSecondInstanceIsRefusedWithTheBox_data();
    void aSecondInstanceIsRefusedWithTheBox();
    void aLockLeftByAnEndedInstanceNoLongerCounts_data();
    void aLockLeftByAnEndedInstanceNoLongerCounts();
    void aLockFileThatIsNoPlainFileRefusesTheStart_data();
    void aLockFileThatIsNoPlainFileRefusesTheStart();
    void theLockFileIsTheUsersAlone();
    void theLockLiesInAFolderOfTheUsersOwn_data();
    void theLockLiesInAFolderOfTheUsersOwn();
    void aNamePlantedForTheUsersFolderRefusesTheStartNamingIt_data();
    void aNamePlantedForTheUsersFolderRefusesTheStartNamingIt();
    void anotherUsersLockInTheTemporaryFolderStopsNoStart_data();
    void anotherUsersLockInTheTemporaryFolderStopsNoStart();
    void cleanup();

private:
    // The same path in each row, so what one row leaves here would be read by the next if init()
    // did not remove it.
    QString handOver() const { return m_Dir.filePath(QStringLiteral("zm_rtm.txt")); }
    QString lockPath() const { return m_Dir.filePath(QStringLiteral("instance.lock")); }
    // The user's own folder in the user's state folder, used without a runtime folder.
    QString ownFolder() const
    {
        // The host name is the last part, so on a host called "station1" this is state/zm_scada/,
        // then the prefix with "station1" joined to it. It has to match the folder the lock picks
        // by itself, since tests compare it with InstanceLock::Path().
        return QDir(stateFolder())
            .filePath(QStringLiteral("zm_scada/") + QLatin1String(zm_rtm::kInstanceFolderPrefix) +
                      QSysInfo::machineHostName());
    }
    // init() points XDG_STATE_HOME here, which keeps the fallback folder of the lock out of the
    // real user's state folder.
    QString stateFolder() const { return m_Dir.filePath(QStringLiteral("state")); }
    // The name the lock's folder had in the shared temporary folder, which anyone may make.
    QString temporaryFolderName() const
    {
        // Ends in the effective user id, so for root it is the prefix followed by 0.
        return QDir(m_Shared.path())
            .filePath(QLatin1String(zm_rtm::kInstanceFolderPrefix) + QString::number(::geteuid()));
    }
    // A runtime folder of the session, as the login makes it.
    QString sessionFolder() const { return m_Dir.filePath(QStringLiteral("run")); }

    // Made once with the test object and shared by all rows. Only the names init() removes are
    // fresh in each row; others, such as planted.txt and victim.txt, stay until a test removes or
    // rewrites them.
    QTemporaryDir m_Dir;
    // A temporary folder every user writes to, as /tmp: straight below /tmp, so "nobody" reaches
    // it.
    QTemporaryDir m_Shared{QStringLiteral("/tmp/zm_rtm_startup_shared.XXXXXX")};
    // Read while the object is constructed, before the first init() changes the environment, so
    // these hold the values the test program was started with.
    const QByteArray m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray m_OldTemporary = qgetenv("TMPDIR");
    const QByteArray m_OldState = qgetenv("XDG_STATE_HOME");
};

// Qt Test runs this before each data row, not just once per test function. It runs after the _data
// function, so files made there must have names that are not cleared here.
void RuntimeStartupTest::init()
{
    // If the name is a symbolic link, this removes the link and leaves the file it leads to.
    QFile::remove(handOver());
    // A row may have left a plain file, a link, a FIFO or a folder under the lock's name. This
    // call removes the first three and fails on a folder, which the next line then clears.
    QFile::remove(lockPath());
    QDir(lockPath()).removeRecursively();
    QDir(sessionFolder()).removeRecursively();
    QDir(stateFolder()).removeRecursively();
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder()));
    QVERIFY(m_Shared.isValid());
    // The System flag is needed to list FIFOs, sockets and broken links, and Hidden to list names
    // with a leading dot. Without them such a leftover would stay for the next row.
    for (const QString& name :
         QDir(m_Shared.path())
             .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = m_Shared.filePath(name);
        // QFile::remove fails on a folder, and that failure is what sends the entry to the
        // recursive removal.
        if (!QFile::remove(path))
            QDir(path).removeRecursively();
    }
    // QTemporaryDir makes its folder for the owner alone. Mode 01777 lets each user create
    // entries, while the sticky bit keeps users from removing or renaming those of others, as in
    // /tmp. chmod is not subject to the umask, so the bits come out exactly so.
    QCOMPARE(::chmod(QFile::encodeName(m_Shared.path()).constData(), 01777), 0);
    qputenv("TMPDIR", QFile::encodeName(m_Shared.path()));
}

// Runs after each row, also after one that failed or was skipped. XDG_RUNTIME_DIR is set or unset
// by single tests and not by init(), so without this a row's value would reach the tests after it.
void RuntimeStartupTest::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
    qputenv("TMPDIR", m_OldTemporary);
    qputenv("XDG_STATE_HOME", m_OldState);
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
    // Must stay equal to the path the test function writes into the hand-over file. A row
    // expecting p therefore says that the project came out of that file.
    const QString p = QStringLiteral("/opt/p/p.rtm");
    // The hand-over file is there but no argument asks for it, so no project is expected and the
    // file must survive the scan.
    QTest::newRow("no arguments") << QStringList{"zm_rtm"} << true << QStringList() << QString()
                                  << QString() << false;
    // The quoted path is not what gets opened: /opt/other.rtm stands on the command line, yet the
    // expected project is p from the hand-over file.
    QTest::newRow("quoted path from the development environment")
        << QStringList{"zm_rtm", "\"/opt/other.rtm\""} << true << QStringList() << p << p << false;
    QTest::newRow("plain argument without a file")
        << QStringList{"zm_rtm", "x"} << false << QStringList() << QString() << QString() << false;
    // The empty argument is dropped and the other three keep their order and case. "/RUN" counts
    // as unattended just as "/run" does in the rows below, and NamedProject() is the argument
    // after "/project".
    QTest::newRow("options kept as given, in order, empty ones skipped")
        << QStringList{"zm_rtm", "/RUN", "", "/project", "/opt/A.rtm"} << true
        << QStringList{"/RUN", "/project", "/opt/A.rtm"} << QString()
        << QStringLiteral("/opt/A.rtm") << true;
    // Read as a plain argument, the named project would give way to whatever the file held.
    const QString relative = QDir::current().absoluteFilePath(QStringLiteral("rel.rtm"));
    // The argument after "/project" is replaced among the options by its absolute path. It does
    // not count as a plain argument, so the hand-over file is not read.
    QTest::newRow("a relative path after /project is the project, from the working folder")
        << QStringList{"zm_rtm", "/project", "rel.rtm", "/run"} << true
        << QStringList{"/project", relative, "/run"} << QString() << relative << true;
    // Here "rel.rtm" comes before "/project" and is no existing file, so it is a plain argument
    // that leads to p. "/project" then takes "/run" as its path, which makes NamedProject()
    // "/run", while the same word still makes the start unattended.
    QTest::newRow("a plain argument elsewhere leads to the file, /project takes the next option")
        << QStringList{"zm_rtm", "rel.rtm", "/project", "/run"} << true
        << QStringList{"/project", "/run"} << p << QStringLiteral("/run") << true;
    // As a shell or a desktop launcher passes a file: the project, not an option, its case kept.
    const QString file = QDir(m_Dir.path()).filePath(QStringLiteral("Pump Station.rtm"));
    // The file has to exist, as that is what sets it apart from the "x" of the rows that lead to
    // the hand-over file. It is made once, before the first row's init(), and its name is not
    // among those cleared there.
    QFile made(file);
    QVERIFY(made.open(QIODevice::WriteOnly));
    QTest::newRow("an existing file named alone is the project to open")
        << QStringList{"zm_rtm", file} << false << QStringList() << file << file << false;
    QTest::newRow("a file after /project stays its path")
        << QStringList{"zm_rtm", "/project", file, "/run"} << true
        << QStringList{"/project", file, "/run"} << QString() << file << true;
    // Two projects meet: "x" brings p out of the hand-over file into projectPath, and "/Project",
    // recognised despite its capital, names /opt/B.rtm. NamedProject() prefers the option's.
    // "/full_screen" alone does not make the start unattended.
    QTest::newRow("the option's project opens after the file's and is the one named")
        << QStringList{"zm_rtm", "x", "/Project", "/opt/B.rtm", "/full_screen"} << true
        << QStringList{"/Project", "/opt/B.rtm", "/full_screen"} << p
        << QStringLiteral("/opt/B.rtm") << false;
}

// The last check derives the file's fate from two columns. With "no arguments" the file was
// written and no project came from it, so it must remain; with the quoted path it yielded p, so it
// must be gone; where none was written, none may appear.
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

// The first quoted argument reads and removes the file. The second finds nothing there, and that
// must not empty the path already taken.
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
    // QFile::link takes the existing file first and the name of the new link second, so the
    // hand-over path becomes the link.
    QVERIFY(QFile::link(planted, handOver()));
    const zm_rtm::StartArguments start = zm_rtm::ScanArguments({"zm_rtm", "\"a\""}, handOver());
    QVERIFY(start.projectPath.isEmpty());
    QVERIFY(QFile::exists(planted));
}

void RuntimeStartupTest::aRefusedHandOverFileIsToldInABoxWithHowToClearIt_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("boxMs");
    QTest::addColumn<QString>("said");
    // The texts hold {path} in several places, and the test function replaces them all with the
    // real hand-over path in one call.
    const QString head = QStringLiteral("The hand-over file \"{path}\" is not taken, so the "
                                        "project it names is not opened");
    const QString removal = QStringLiteral("Remove it (for example: rm {path}), then start the "
                                           "project again from the development environment.");
    // A file of another user gets other advice than the user's own, since a plain rm may be denied
    // to this user; hence the sudo.
    const QString othersRemoval =
        QStringLiteral("The file \"{path}\" belongs to the user \"nobody\", so this user cannot "
                       "replace it. Ask that user or an administrator to remove it (for example: "
                       "sudo rm {path}), then start again.");
    QTest::newRow("a symbolic link, an operator in front of the screen")
        << "link" << 0 << head + QStringLiteral(": a symbolic link.\n") + removal;
    QTest::newRow("a symbolic link, unattended: the box closes itself")
        << "link" << 250 << head + QStringLiteral(": a symbolic link.\n") + removal;
    QTest::newRow("the user's own file others may write")
        << "writable" << 0 << head + QStringLiteral(": writable by other users.\n") + removal;
    QTest::newRow("another user's file")
        << "other user's" << 0
        << head + QStringLiteral(": owned by another user (nobody).\n") + othersRemoval;
    // An empty text marks the opposite outcome for the test function: the project is taken and no
    // box appears.
    QTest::newRow("a file the development environment wrote: no box") << "written" << 0 << "";
}

void RuntimeStartupTest::aRefusedHandOverFileIsToldInABoxWithHowToClearIt()
{
    QFETCH(QString, left);
    QFETCH(int, boxMs);
    QFETCH(QString, said);
    const QString named = QStringLiteral("/home/op/p.rtm");
    // planted.txt may still lie there from an earlier row or test, so the write has to succeed
    // over an existing file.
    if (left == QLatin1String("link")) {
        const QString planted = m_Dir.filePath(QStringLiteral("planted.txt"));
        QVERIFY(zm_hand_over::Write(planted, named));
        QVERIFY(QFile::link(planted, handOver()));
    } else {
        QVERIFY(zm_hand_over::Write(handOver(), named));
    }
    // Done after the write, so that the mode the scan meets is exactly 0666, whatever mode the
    // file was written with.
    if (left == QLatin1String("writable"))
        QCOMPARE(::chmod(QFile::encodeName(handOver()).constData(), 0666), 0);
    if (left == QLatin1String("other user's")) {
        // Giving a file away with chown needs root. QSKIP leaves the function and so ends this row
        // only.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QCOMPARE(
            ::chown(QFile::encodeName(handOver()).constData(), zm_test::kNobody, zm_test::kNobody),
            0);
    }
    const zm_rtm::StartArguments start = zm_rtm::ScanArguments({"zm_rtm", "\"a\""}, handOver());
    zm_test::MessageBoxRecorder boxes;
    // Gets only the scan's result and the closing time, so what was refused, and why, has to
    // travel in start.
    zm_rtm::ReportHandOver(start, boxMs);
    if (said.isEmpty()) {
        QCOMPARE(start.projectPath, named);
        QVERIFY(boxes.Boxes().isEmpty());
        return;
    }
    QVERIFY(start.projectPath.isEmpty());
    // Left where it is, for its owner to see.
    QVERIFY(QFileInfo(handOver()).isSymLink() || QFileInfo::exists(handOver()));
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.Boxes().first().text,
             QString(said).replace(QStringLiteral("{path}"), handOver()));
    QCOMPARE(boxes.Boxes().first().closeAfterMs, boxMs);
}

void RuntimeStartupTest::aSecondInstanceIsRefusedWithTheBox_data()
{
    // The closing time in milliseconds handed to the box: 0 leaves it open until someone answers,
    // 250 closes it after a quarter of a second.
    QTest::addColumn<int>("boxMs");
    QTest::newRow("an operator is there: the box waits") << 0;
    QTest::newRow("unattended: the box closes itself") << 250;
}

// Both locks live in this one process, so the lock must conflict between two objects and not just
// between two processes. A classic POSIX record lock belongs to the process and would let the
// second one through.
void RuntimeStartupTest::aSecondInstanceIsRefusedWithTheBox()
{
    QFETCH(int, boxMs);
    const zm_rtm::StartReport report{QStringLiteral("/opt/p/p.rtm"), boxMs};
    zm_test::MessageBoxRecorder boxes;
    // Held by pointer so that the lock can be let go in the middle of the test while the second
    // object lives on.
    auto first = std::make_unique<zm_rtm::InstanceLock>(lockPath());
    // False means the start may go on; true means it was refused and the box was shown.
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

    // Destroying the first object frees the lock, and the same second object, refused twice
    // before, must now succeed. The box count stays at 2, one for each refusal.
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
    // Carries one byte from the child, which says whether it took the lock and also sets the
    // order: the parent goes on only after the child has tried, so a kill cannot come too early.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // An instance that ends without closing its lock (as after a crash), or is killed
        // holding it; it tells first whether it took the lock.
        auto* held = new zm_rtm::InstanceLock(lockPath());
        QString reason;
        const char took = held->Take(&reason) == zm_rtm::InstanceLock::Result::Taken ? 1 : 0;
        // _exit skips destructors and exit handlers, so the InstanceLock is never closed by its
        // own code and only the kernel's cleanup of the process can free it. It also keeps the
        // child from running on into the parent's test code.
        if (::write(ready[1], &took, 1) != 1 || !killed)
            ::_exit(0);
        // pause() returns after a signal handler has run, so the loop keeps the child alive,
        // holding the lock, until SIGKILL ends it.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char took = 0;
    // The parent has closed its own writing end, so if the child dies without writing, read
    // returns 0 and told is false instead of the test hanging.
    const bool told = ::read(ready[0], &took, 1) == 1;
    ::close(ready[0]);
    // Ended before any comparison, so that a failure leaves no process behind.
    if (killed)
        ::kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone and its descriptors are closed, so the lock taken below does
    // not race with its end.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(told);
    QCOMPARE(took, char(1));
    if (killed)
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    else
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    zm_test::MessageBoxRecorder boxes;
    // The lock file still lies on disk here. The start must go ahead all the same, as only a held
    // lock counts and not the file's presence.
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
    QTest::newRow("another user's file, whose lock that user could hold")
        << QStringLiteral("other's");
}

void RuntimeStartupTest::aLockFileThatIsNoPlainFileRefusesTheStart()
{
    QFETCH(QString, planted);
    const QString victim = m_Dir.filePath(QStringLiteral("victim.txt"));
    // init() does not clear this name. The "link" row leaves the file behind, and the "dangling"
    // row after it needs the target missing.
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
    } else if (planted == QLatin1String("other's")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QFile file(lockPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The file was made by root and is handed over only once it is closed, so the lock meets a
        // plain file whose only flaw is its owner.
        QCOMPARE(
            ::chown(QFile::encodeName(lockPath()).constData(), zm_test::kNobody, zm_test::kNobody),
            0);
    } else {
        QVERIFY(QDir().mkdir(lockPath()));
    }
    zm_test::MessageBoxRecorder boxes;
    zm_rtm::InstanceLock lock(lockPath());
    QVERIFY(zm_rtm::CheckOneApplication(lock, {}));
    QCOMPARE(boxes.Boxes().size(), 1);
    // The box has to name the path in the way, as that tells the operator what to remove.
    QVERIFY2(boxes.Boxes().first().text.contains(lockPath()), qPrintable(boxes.Texts().first()));
    // Nothing was made or changed through the link, nor another user's file.
    if (planted == QLatin1String("other's")) {
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(lockPath()).constData(), &info), 0);
        QCOMPARE(info.st_uid, zm_test::kNobody);
        QVERIFY(!QFileInfo::exists(victim));
    } else if (planted == QLatin1String("link")) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    } else {
        // For the dangling link this shows that opening the lock did not create the target through
        // the link.
        QVERIFY(!QFileInfo::exists(victim));
    }
}

// Covers both ways to a file of mode 0600: made new under an empty umask, where any wider mode
// asked for would show, and an existing 0644 file tightened when the lock is taken.
void RuntimeStartupTest::theLockFileIsTheUsersAlone()
{
    // Another user who could open the file could hold its lock: made 0600 whatever the umask,
    // and a file an older runtime left readable to all loses those bits.
    const mode_t old = ::umask(0);
    {
        // The inner block ends this lock before the second one is taken on the same path;
        // otherwise that one would be told HeldElsewhere.
        zm_rtm::InstanceLock lock(lockPath());
        QString reason;
        QCOMPARE(lock.Take(&reason), zm_rtm::InstanceLock::Result::Taken);
    }
    ::umask(old);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(lockPath()).constData(), &info), 0);
    // st_mode also holds the file type. Masking with 07777 leaves just the permission, set-id and
    // sticky bits to compare.
    QCOMPARE(info.st_mode & 07777, mode_t(0600));

    QCOMPARE(::chmod(QFile::encodeName(lockPath()).constData(), 0644), 0);
    zm_rtm::InstanceLock lock(lockPath());
    QString reason;
    QCOMPARE(lock.Take(&reason), zm_rtm::InstanceLock::Result::Taken);
    QCOMPARE(::stat(QFile::encodeName(lockPath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
}

void RuntimeStartupTest::theLockLiesInAFolderOfTheUsersOwn_data()
{
    // What XDG_RUNTIME_DIR names, and whether that folder keeps the lock (else the user's own
    // folder in the temporary folder does).
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<bool>("used");
    QTest::newRow("the session's runtime folder") << QStringLiteral("session") << true;
    // An empty name makes the test function unset the variable altogether.
    QTest::newRow("no runtime folder") << QString() << false;
    QTest::newRow("a relative name") << QStringLiteral("relative") << false;
    QTest::newRow("a runtime folder others may enter") << QStringLiteral("open") << false;
    QTest::newRow("another user's runtime folder") << QStringLiteral("other's") << false;
}

// Prepares one runtime folder for the row, lets a lock without a path choose its place, and
// compares that place. Where the runtime folder does not qualify, the lock is expected in
// ownFolder(), below the state folder.
void RuntimeStartupTest::theLockLiesInAFolderOfTheUsersOwn()
{
    QFETCH(QString, runtime);
    QFETCH(bool, used);
    QVERIFY(QDir().mkpath(sessionFolder()));
    const QByteArray folder = QFile::encodeName(sessionFolder());
    // mkpath leaves the mode to the umask, so it is set outright. The bits for group and others in
    // 0755 are the only difference between the "open" row and the accepted 0700 one.
    QCOMPARE(::chmod(folder.constData(), runtime == QLatin1String("open") ? 0755 : 0700), 0);
    if (runtime == QLatin1String("other's")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QCOMPARE(::chown(folder.constData(), zm_test::kNobody, zm_test::kNobody), 0);
    }
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR",
                runtime == QLatin1String("relative") ? QByteArray("run") : folder);

    zm_test::MessageBoxRecorder boxes;
    // Made without a path, so it finds its folder from the environment, which has to be complete
    // by this point.
    zm_rtm::InstanceLock lock;
    QVERIFY2(!zm_rtm::CheckOneApplication(lock, {}), qPrintable(boxes.Texts().join('\n')));
    const QString expected = used ? sessionFolder() : ownFolder();
    QCOMPARE(lock.Path(), QDir(expected).filePath(QLatin1String(zm_rtm::kInstanceLockName)));
    struct stat info;
    // lstat does not follow a link, so a link to a folder would fail the S_ISDIR check below.
    QCOMPARE(::lstat(QFile::encodeName(expected).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    // Only the fallback folder is made by the lock itself. The session folder's mode was set by
    // this test, so checking it would prove nothing.
    if (!used) {
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
    }
    // The same user's second start meets the same lock.
    zm_rtm::InstanceLock second;
    QString reason;
    // The first lock is still in scope and held, so this answer shows that both objects, each
    // finding its own path, arrived at the same file.
    QCOMPARE(second.Take(&reason), zm_rtm::InstanceLock::Result::HeldElsewhere);
}

void RuntimeStartupTest::aNamePlantedForTheUsersFolderRefusesTheStartNamingIt_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("another user's folder") << QStringLiteral("other's");
    QTest::newRow("a folder others may enter") << QStringLiteral("open");
    QTest::newRow("a link to a folder of the user's") << QStringLiteral("link");
    QTest::newRow("a file") << QStringLiteral("file");
}

void RuntimeStartupTest::aNamePlantedForTheUsersFolderRefusesTheStartNamingIt()
{
    QFETCH(QString, planted);
    // Without a runtime folder the lock has to turn to ownFolder(), the name this test occupies.
    qunsetenv("XDG_RUNTIME_DIR");
    const QByteArray name = QFile::encodeName(ownFolder());
    // Makes only the parent folders and leaves the last name free for what the row plants.
    QVERIFY(QDir().mkpath(QFileInfo(ownFolder()).path()));
    if (planted == QLatin1String("other's")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
        QCOMPARE(::chown(name.constData(), zm_test::kNobody, zm_test::kNobody), 0);
    } else if (planted == QLatin1String("open")) {
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
        // The mode given to mkdir is cut by the umask: with 022, 0777 would become 0755. chmod
        // sets all the bits.
        QCOMPARE(::chmod(name.constData(), 0777), 0);
    } else if (planted == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(sessionFolder()));
        // The link's target is a folder that would itself pass, owned by the user with mode 0700,
        // so the refusal can only come from the link.
        QCOMPARE(::chmod(QFile::encodeName(sessionFolder()).constData(), 0700), 0);
        QVERIFY(QFile::link(sessionFolder(), ownFolder()));
    } else {
        QFile file(ownFolder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    struct stat before;
    // lstat records the link itself and not its target, so a replaced link would show in the
    // comparison below.
    QCOMPARE(::lstat(name.constData(), &before), 0);

    zm_test::MessageBoxRecorder boxes;
    zm_rtm::InstanceLock lock;
    QVERIFY(zm_rtm::CheckOneApplication(lock, {}));
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY2(boxes.Texts().first().contains(ownFolder()), qPrintable(boxes.Texts().first()));
    // Whatever stands there is left as it was, and nothing was made through the link.
    struct stat after;
    QCOMPARE(::lstat(name.constData(), &after), 0);
    // The same inode shows the entry was not removed and made anew; the same owner and mode show
    // it was not altered in place either.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_mode, before.st_mode);
    QVERIFY(!QFileInfo::exists(
        QDir(sessionFolder()).filePath(QLatin1String(zm_rtm::kInstanceLockName))));
}

void RuntimeStartupTest::anotherUsersLockInTheTemporaryFolderStopsNoStart_data()
{
    // Whether the session has its runtime folder, and what another user made first in the
    // temporary folder: a lock of the lock's name held, or the folder named as this user's.
    QTest::addColumn<bool>("session");
    QTest::addColumn<bool>("folderPlanted");
    QTest::newRow("a lock held, with the session's runtime folder") << true << false;
    QTest::newRow("a lock held, without one") << false << false;
    QTest::newRow("the user's folder name made first, without one") << false << true;
}

void RuntimeStartupTest::anotherUsersLockInTheTemporaryFolderStopsNoStart()
{
    QFETCH(bool, session);
    QFETCH(bool, folderPlanted);
    const QString unavailable = zm_test::OtherUserUnavailable();
    // The helper returns the reason why no other user can be used, or an empty string if one can.
    // It is asked before anything is made.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QVERIFY(QDir().mkpath(sessionFolder()));
    QCOMPARE(::chmod(QFile::encodeName(sessionFolder()).constData(), 0700), 0);
    if (session)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sessionFolder()));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    // "nobody" makes, as anyone may in the temporary folder, the name this user's folder had
    // there, or holds the lock of the lock's name there.
    if (folderPlanted)
        QCOMPARE(zm_test::RunAsOtherUser({QStringLiteral("mkdir"), QStringLiteral("-m"),
                                          QStringLiteral("0700"), temporaryFolderName()}),
                 0);
    // The other user's lock is taken in every row, also in the one where the folder name is
    // planted.
    zm_test::OtherUsersLock held(
        QDir(m_Shared.path()).filePath(QLatin1String(zm_rtm::kInstanceLockName)));
    // Without this check the row could pass merely because nobody held the lock.
    QVERIFY2(held.Held(), qPrintable(held.Output()));

    zm_test::MessageBoxRecorder boxes;
    zm_rtm::InstanceLock lock;
    QVERIFY2(!zm_rtm::CheckOneApplication(lock, {}), qPrintable(boxes.Texts().join('\n')));
    QVERIFY(boxes.Boxes().isEmpty());
    // The expected path depends on the session column alone. Neither folder lies in the shared
    // temporary folder, so what "nobody" made there is not in the way.
    QCOMPARE(lock.Path(), QDir(session ? sessionFolder() : ownFolder())
                              .filePath(QLatin1String(zm_rtm::kInstanceLockName)));
    // The same user's second start meets the same lock.
    zm_rtm::InstanceLock second;
    QString reason;
    QCOMPARE(second.Take(&reason), zm_rtm::InstanceLock::Result::HeldElsewhere);
}

// Creates the application object, then runs the private slots in the order they are declared, each
// once per row of its _data function. The _data functions, init() and cleanup() are not run as
// tests of their own.
QTEST_MAIN(RuntimeStartupTest)
#include "tst_zm_rtm_startup.moc"
