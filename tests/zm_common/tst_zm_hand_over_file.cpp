// The hand-over file between the development environment and the runtime: what the reader takes,
// what it refuses (and leaves in place), and the writer's exclusive creation.

#include "zm_common/files/zm_hand_over_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using zm_hand_over::ReadResult;

// Each test gets its own temporary folder, so path() starts out naming nothing, and whatever a
// refusal leaves behind goes away with m_Dir.
class HandOverFileTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on to build paths in a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(m_Dir.isValid()); }
    QString path(const char* name = "zm_rtm.txt") const
    {
        return m_Dir.filePath(QLatin1String(name));
    }
    // Makes the file without going through Write, so a test can give it contents and modes that
    // the writer would not produce. An ASSERT that fails in here leaves this helper alone; the
    // calling test carries on.
    static void writeRaw(const QString& file, const QByteArray& bytes, mode_t mode = 0600)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        // The mode is set by chmod because the mode given at creation is cut by the umask: under
        // 022 a wanted 0666 would become 0644, and the tests of group and other write access would
        // check nothing.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
    }
    // Uses lstat, not stat, so a symbolic link is reported as itself and not as its target; the
    // S_ISLNK and S_ISREG checks rest on that. EXPECT is used because gtest's ASSERT macros need a
    // function that returns void.
    static mode_t modeOf(const QString& file)
    {
        struct stat info;
        EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &info), 0);
        return info.st_mode;
    }

    QTemporaryDir m_Dir;
};

TEST_F(HandOverFileTest, TheWrittenPathIsReadOnceAndTheFileIsGone)
{
    // Letters outside Latin-1 and a space in the path show that the text survives the trip through
    // the file's bytes and that a space does not end it.
    const QString project = QStringLiteral("/opt/проект/a b.rtm");
    QString error;
    ASSERT_TRUE(zm_hand_over::Write(path(), project, &error)) << error.toStdString();
    // The mask 07777 drops the file type bits and keeps the permissions together with the setuid,
    // setgid and sticky bits, so none of those may be set either.
    EXPECT_EQ(modeOf(path()) & 07777, mode_t(0600));
    EXPECT_TRUE(S_ISREG(modeOf(path())));

    QString read;
    EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Taken);
    EXPECT_EQ(read, project);
    EXPECT_FALSE(QFileInfo::exists(path()));
    // Filled beforehand to prove that an Absent result leaves the caller's string as it was.
    QString again = QStringLiteral("kept");
    EXPECT_EQ(zm_hand_over::Read(path(), again), ReadResult::Absent);
    EXPECT_EQ(again, QStringLiteral("kept"));
}

TEST_F(HandOverFileTest, OnlyTheFirstLineIsTheProjectPath)
{
    // The first line ends in CR LF, so the expected path also shows that the carriage return is
    // dropped with the line end.
    writeRaw(path(), "/p/first.rtm\r\n/p/second.rtm\n");
    QString read;
    EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Taken);
    EXPECT_EQ(read, QStringLiteral("/p/first.rtm"));
}

TEST_F(HandOverFileTest, AnEmptyFileIsRemovedAndLeavesThePathAlone)
{
    writeRaw(path(), QByteArray());
    QString read = QStringLiteral("/earlier.rtm");
    // Empty differs from Refused in what happens to the file: it is removed, as a taken one is,
    // while the caller's path stays unchanged.
    EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Empty);
    EXPECT_EQ(read, QStringLiteral("/earlier.rtm"));
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(HandOverFileTest, ASymbolicLinkIsRefusedAndNeitherItNorItsTargetIsTouched)
{
    const QString target = path("target.txt");
    // The target would pass as a hand-over file by its owner, mode and contents, which leaves the
    // link as the one ground for refusal.
    writeRaw(target, "/p/planted.rtm\n");
    ASSERT_TRUE(QFile::link(target, path()));
    QString read;
    EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Refused);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_TRUE(S_ISLNK(modeOf(path())));
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(HandOverFileTest, AFileOthersMayWriteIsRefused)
{
    // 0620 lets the group write, 0602 lets others write, and 0666 both, so a check that looked at
    // just one of the two bits would fail a round.
    for (const mode_t mode : {mode_t(0620), mode_t(0602), mode_t(0666)}) {
        writeRaw(path(), "/p/changed.rtm\n", mode);
        QString read;
        EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Refused) << std::oct << mode;
        EXPECT_TRUE(read.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(path()));
    }
}

TEST_F(HandOverFileTest, AnotherUsersFileIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    writeRaw(path(), "/p/foreign.rtm\n");
    // Contents and mode are those of an acceptable file, so the owner alone decides. Root can open
    // it regardless of its mode, which means the refusal cannot come from a failed open.
    ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    QString read;
    EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Refused);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path()));
}

TEST_F(HandOverFileTest, AnotherUsersFileInTheWayIsNamedWithItsOwnerAndTheRemedy)
{
    EXPECT_TRUE(zm_hand_over::Obstruction(path()).isEmpty()); // nothing there
    writeRaw(path(), "/p/own.rtm\n");
    EXPECT_TRUE(zm_hand_over::Obstruction(path()).isEmpty()); // this user's own: replaced
    // The skip stands after the two checks that need no special rights, so those still run for an
    // ordinary user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    const QString text = zm_hand_over::Obstruction(path());
    EXPECT_TRUE(text.contains(path())) << text.toStdString();
    // The owner is expected by name, so the system's user database has to list id 65534 as nobody.
    EXPECT_TRUE(text.contains(QStringLiteral("\"nobody\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("rm ") + path())) << text.toStdString();
    QString read;
    QString reason;
    EXPECT_EQ(zm_hand_over::Read(path(), read, &reason), ReadResult::Refused);
    EXPECT_TRUE(reason.contains(QStringLiteral("nobody"))) << reason.toStdString();
}

// Another user's file that this user may not even open (made readable by its owner alone, as
// the writer makes it) is in the way, not absent: refused, with its owner and the remedy, and
// left for its owner. The reader runs as nobody in a child process; the file is root's.
TEST_F(HandOverFileTest, AnotherUsersUnreadableFileIsRefusedWithItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "reading as another user needs root";
    // QTemporaryDir makes its folder for the owner alone. Without this chmod the child could not
    // even reach the name, and the test would not be about the file's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(m_Dir.path()).constData(), 01777), 0);
    writeRaw(path(), "/p/root.rtm\n");
    // Dropping root cannot be undone within a process, so it is done in a child and the later
    // tests keep their rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because once the user id is dropped the process may no longer
        // change its group. Setting the real, effective and saved ids together leaves no way back
        // to root.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(10);
        QString read;
        QString reason;
        // Failed expectations in the child would be lost to the parent, so the exit status carries
        // the verdict: 10 for ids not dropped, 20 plus the result for a wrong result, 30 for a
        // wrong reason or a filled path, 0 for success. _exit runs no destructors, so the child's
        // copy of m_Dir does not delete the folder.
        const ReadResult result = zm_hand_over::Read(path(), read, &reason);
        if (result != ReadResult::Refused)
            ::_exit(20 + int(result));
        ::_exit(reason.contains(QStringLiteral("\"root\"")) &&
                        reason.contains(QStringLiteral("rm ") + path()) && read.isEmpty()
                    ? 0
                    : 30);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before the exit status is read, since a child killed by a signal has none.
    ASSERT_TRUE(WIFEXITED(status));
    // 22: taken as absent, so the runtime opened no project and told nothing.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(QFileInfo::exists(path()));
}

// A project path is one line: a file past 64 KiB is not taken cut to its first part, whatever
// its first line says, and stays for whoever made it.
TEST_F(HandOverFileTest, AnOversizeFileIsNotAHandOverFile)
{
    struct Case
    {
        int size;
        ReadResult expected;
    };
    // The limit is inclusive: 65536 bytes are taken and 65537 are refused.
    for (const Case& c :
         {Case{64 * 1024, ReadResult::Taken}, Case{64 * 1024 + 1, ReadResult::Refused},
          Case{2 * 1024 * 1024, ReadResult::Refused}}) {
        QByteArray bytes("/p/first.rtm\n");
        // Padding follows a complete first line of 13 bytes, for example 65523 bytes of x for the
        // 64 KiB case, so the size is the one thing that differs between the rounds.
        bytes.append(QByteArray(c.size - bytes.size(), 'x'));
        writeRaw(path(), bytes);
        QString read;
        QString reason;
        EXPECT_EQ(zm_hand_over::Read(path(), read, &reason), c.expected) << c.size;
        EXPECT_EQ(QFileInfo::exists(path()), c.expected == ReadResult::Refused) << c.size;
        if (c.expected == ReadResult::Refused) {
            EXPECT_TRUE(read.isEmpty());
            EXPECT_TRUE(reason.contains(QStringLiteral("not a hand-over file")));
        } else {
            EXPECT_EQ(read, QStringLiteral("/p/first.rtm"));
        }
        QFile::remove(path());
    }
}

TEST_F(HandOverFileTest, APipeIsRefusedWithoutWaitingForAWriter)
{
    // Opening a pipe for reading normally blocks until someone opens it for writing. A reader that
    // did so would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    QString read;
    EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Refused);
}

TEST_F(HandOverFileTest, TheWriterReplacesALeftOverFileAndNeverWritesThroughALink)
{
    // The left-over file has mode 0644, so finding 0600 afterwards shows that its old mode was not
    // carried over.
    writeRaw(path(), "/p/old.rtm\n", 0644);
    ASSERT_TRUE(zm_hand_over::Write(path(), QStringLiteral("/p/new.rtm")));
    EXPECT_EQ(modeOf(path()) & 07777, mode_t(0600));
    {
        // The path alone, without a line end.
        QFile written(path());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("/p/new.rtm"));
    }

    const QString target = path("target.txt");
    writeRaw(target, "untouched\n");
    // The name must be free first, as a link cannot be made over an existing file.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::link(target, path()));
    ASSERT_TRUE(zm_hand_over::Write(path(), QStringLiteral("/p/new.rtm")));
    // The link itself has given way to a regular file; the unchanged target below shows that
    // nothing was written through it.
    EXPECT_TRUE(S_ISREG(modeOf(path())));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("untouched\n"));
    QString read;
    EXPECT_EQ(zm_hand_over::Read(path(), read), ReadResult::Taken);
    EXPECT_EQ(read, QStringLiteral("/p/new.rtm"));
}

TEST_F(HandOverFileTest, TheWrittenModeDoesNotDependOnTheUmask)
{
    const mode_t previous = ::umask(0);
    // The umask belongs to the whole process, so the result is stored and the old mask put back
    // before any assertion can leave the test.
    const bool written = zm_hand_over::Write(path(), QStringLiteral("/p/a.rtm"));
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(path()) & 07777, mode_t(0600));
}

TEST_F(HandOverFileTest, AFolderThatCannotBeWrittenIsAnError)
{
    QString error;
    // A missing folder fails for root too, whereas a folder without write permission would not
    // stop root. It also shows that Write does not create folders.
    EXPECT_FALSE(
        zm_hand_over::Write(path("missing/zm_rtm.txt"), QStringLiteral("/p/a.rtm"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
