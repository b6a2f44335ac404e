// The lock through which a runtime tells the development environment which runtime project file it
// uses: seen from another process, kept over a replacement of the file, dropped with its holder,
// and never waited for when another user's process holds the folder.

#include "zm_common/files/zm_project_in_use.h"

#include "tests/zm_other_user.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProjectInUseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("plant/Pump station")));
        m_sFile = m_Dir.filePath(QStringLiteral("plant/Pump station/plant.rtm"));
        write(m_sFile, "first");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A process that holds the file's folder until it is killed; it says once it holds it.
    pid_t holdInChild()
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            auto* held = new ZMProjectInUse;
            const char took = held->Hold(m_sFile) ? 1 : 0;
            if (::write(ready[1], &took, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char took = 0;
        const bool told = ::read(ready[0], &took, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(told && took == 1);
        return child;
    }

    QTemporaryDir m_Dir;
    QString m_sFile;
};

TEST_F(ProjectInUseTest, AnotherProcessHoldingTheFolderIsSeenUntilItIsKilled)
{
    EXPECT_FALSE(ZMProjectInUse::IsHeld(m_sFile));
    const pid_t child = holdInChild();
    EXPECT_TRUE(ZMProjectInUse::IsHeld(m_sFile));
    // Looking does not take the lock away.
    EXPECT_TRUE(ZMProjectInUse::IsHeld(m_sFile));
    // An export renames a new file over the one in use: the runtime still uses that place.
    const QString next = m_Dir.filePath(QStringLiteral("plant/Pump station/plant.rtm.new"));
    write(next, "second");
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(m_sFile).constData()),
              0);
    EXPECT_TRUE(ZMProjectInUse::IsHeld(m_sFile));
    // Another workstation's folder of the same project is not in use.
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("plant/Office")));
    EXPECT_FALSE(ZMProjectInUse::IsHeld(m_Dir.filePath(QStringLiteral("plant/Office/plant.rtm"))));

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(ZMProjectInUse::IsHeld(m_sFile));
}

TEST_F(ProjectInUseTest, AHoldEndsWithReleaseAndMovesWithTheNextProject)
{
    ZMProjectInUse lock;
    ASSERT_TRUE(lock.Hold(m_sFile));
    EXPECT_TRUE(ZMProjectInUse::IsHeld(m_sFile));
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("other/Station")));
    const QString other = m_Dir.filePath(QStringLiteral("other/Station/other.rtm"));
    ASSERT_TRUE(lock.Hold(other));
    EXPECT_FALSE(ZMProjectInUse::IsHeld(m_sFile));
    EXPECT_TRUE(ZMProjectInUse::IsHeld(other));
    lock.Release();
    EXPECT_FALSE(ZMProjectInUse::IsHeld(other));
    // A folder that does not exist can be neither held nor in use.
    const QString missing = m_Dir.filePath(QStringLiteral("gone/plant.rtm"));
    EXPECT_FALSE(lock.Hold(missing));
    EXPECT_FALSE(ZMProjectInUse::IsHeld(missing));
}

TEST_F(ProjectInUseTest, AnotherUsersExclusiveLockOnTheFolderIsNotWaitedFor)
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    // A project folder every user may read, straight below /tmp.
    QTemporaryDir shared(QStringLiteral("/tmp/zm_project_in_use.XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString file = shared.filePath(QStringLiteral("plant.rtm"));
    write(file, "project");
    // Held far longer than the bound below; a Hold that waited would take it and come late.
    constexpr int kHeldSeconds = 30;
    zm_test::OtherUsersLock held(shared.path(), kHeldSeconds);
    ASSERT_TRUE(held.Held()) << held.Output().toStdString();

    ZMProjectInUse lock;
    QElapsedTimer clock;
    clock.start();
    QString why;
    // Refused, not taken: a Hold that waited for the other user's lock would have it in the end.
    EXPECT_FALSE(lock.Hold(file, &why));
    RecordProperty("refused_after_ms", static_cast<int>(clock.elapsed()));
    EXPECT_EQ(why.toStdString(), "another process holds the folder's lock: see which with "
                                 "cat /proc/locks and ps, and stop it");
    held.Release();
    EXPECT_TRUE(lock.Hold(file)) << "once the other user lets go, the folder is held";
    EXPECT_TRUE(ZMProjectInUse::IsHeld(file));
}

// A hold that fails in a process of its own, made as that process is (another user, no
// descriptor left): what it says stood in the way.
QString whyHoldFails(const QString& file, const std::function<void()>& made)
{
    int told[2];
    EXPECT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(told[0]);
        made();
        ZMProjectInUse lock;
        QString why;
        const QByteArray text = lock.Hold(file, &why) ? QByteArray("held") : why.toUtf8();
        const bool written = ::write(told[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(told[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t got = 0; (got = ::read(told[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, int(got));
    ::close(told[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return QString::fromUtf8(text);
}

// The station says why its folder is not held and what to mend, since the reasons call for
// different mends; a folder this user may pass through but not read was told as a disk that
// takes no locks.
TEST_F(ProjectInUseTest, AFailedHoldSaysWhatStoodInTheWayAndWhatToMend)
{
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir shared(QStringLiteral("/tmp/zm_project_in_use.XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0711), 0);
    const QString file = shared.filePath(QStringLiteral("plant.rtm"));
    write(file, "project");
    const struct
    {
        const char* name;
        std::function<void()> made;
        QString why;
    } cases[] = {
        {"a folder the user may only pass through",
         [] {
             if (::setgid(zm_test::kNobody) != 0 || ::setuid(zm_test::kNobody) != 0)
                 ::_exit(2);
         },
         QStringLiteral("the folder %1 cannot be opened (Permission denied): let this user read "
                        "it, not only pass through it")
             .arg(shared.path())},
        {"no descriptor left",
         [] {
             while (::dup(STDIN_FILENO) >= 0) {
             }
         },
         QStringLiteral("the folder %1 cannot be opened (Too many open files): raise the limit "
                        "of open files of the station (LimitNOFILE= of its service, ulimit -n in "
                        "its script)")
             .arg(shared.path())},
    };
    for (const auto& each : cases)
        EXPECT_EQ(whyHoldFails(file, each.made).toStdString(), each.why.toStdString()) << each.name;
}

} // namespace
