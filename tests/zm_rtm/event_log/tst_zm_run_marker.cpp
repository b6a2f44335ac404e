// The mark of a run under way: a run that ended without its stop is told by the mark it left,
// however its process ended and whatever took its number since, and a living run's mark is not
// taken for one.

#include "zm_rtm/event_log/zm_run_marker.h"

#include "tests/zm_file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that made its mark at path and was then killed; not collected until collect.
pid_t killedAfterItsMark(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::raise(zm_run_marker::Mark(path).isEmpty() ? SIGKILL : SIGTERM);
        ::_exit(1);
    }
    return child;
}

int collect(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

void writeMark(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(RunMarker, AMarkTellsARunThatDidNotStopOnlyWhenItsOwnProcessIsGone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray living = QByteArray::number(qint64(::getppid()));
    std::vector<pid_t> children;
    const struct
    {
        const char* what;
        std::function<void(const QString&)> make;
        bool left;
    } cases[] = {
        {"this run's own",
         [](const QString& path) { EXPECT_TRUE(zm_run_marker::Mark(path).isEmpty()); }, false},
        {"a killed run its parent collected",
         [](const QString& path) { EXPECT_TRUE(WIFSIGNALED(collect(killedAfterItsMark(path)))); },
         true},
        // The parent of a killed runtime (a shell, a container's first process) may take its time.
        {"a killed run nobody collected yet",
         [&children](const QString& path) {
             const pid_t child = killedAfterItsMark(path);
             children.push_back(child);
             siginfo_t info{};
             EXPECT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
         },
         true},
        {"a run whose number another process took later",
         [&living](const QString& path) { writeMark(path, "pid=" + living + "\nstart=1\n"); },
         true},
        {"an older mark without its start, of a living process",
         [&living](const QString& path) { writeMark(path, "pid=" + living + "\n"); }, false},
        {"none", [](const QString&) {}, false},
    };
    int made = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("%1.run").arg(++made));
        c.make(path);
        EXPECT_EQ(zm_run_marker::LeftByARunThatDidNotStop(path), c.left) << c.what;
    }
    for (const pid_t child : children)
        EXPECT_TRUE(WIFSIGNALED(collect(child)));
}

// A mark the disk cannot take whole (full, or a file size limit, met here as EFBIG) is no mark:
// the run is told why, and the mark a run before left stays as it was.
TEST(RunMarker, AMarkTheDiskCannotTakeIsRefusedWithTheReasonAndLeavesTheEarlierOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plant.run"));
    writeMark(path, "pid=1\n");
    zm_test::FileSizeLimit limit(8);
    ASSERT_TRUE(limit.Set());
    const QString why = zm_run_marker::Mark(path);
    limit.Lift();
    EXPECT_EQ(why.toStdString(), "File too large");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "pid=1\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plant.run"});
}

} // namespace
