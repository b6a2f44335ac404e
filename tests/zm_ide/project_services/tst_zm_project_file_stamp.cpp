// The stamp of a project file over real files: an untouched file is no change, and a pipe put in
// the file's place meanwhile is one, told without waiting on the pipe.

#include "zm_ide/project_services/zm_project_file_stamp.h"
#include "tests/zm_planted_names.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

TEST(ProjectFileStamp, APipePutInThePlaceOfTheProjectIsAChangeToldWithoutWaitingOnIt)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zm_scada_prj"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("project");
    }
    const ZMProjectFileStamp stamp = ZMProjectFileStamp::Take(path);
    EXPECT_FALSE(stamp.ChangedOnDisk(path));
    zm_planted::Planted planted(zm_planted::Kind::Pipe, path.toStdString(),
                                dir.path().toStdString());
    ASSERT_TRUE(planted.Made());
    std::future<bool> changed =
        std::async(std::launch::async, [&stamp, path] { return stamp.ChangedOnDisk(path); });
    // The answer comes at once; the bound only ends a read that waits on the pipe.
    const bool waited = changed.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
    planted.Release();
    EXPECT_FALSE(waited) << "the stamp waited on the pipe";
    EXPECT_TRUE(changed.get());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Written an hour ago, so that any write from now on gives the file a time of its own.
void writeOldFile(const QString& path, const QByteArray& bytes)
{
    writeFile(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
}

// The stamp taken while the project is read: untouched, or only touched, the file is no change;
// written meanwhile, even with what it held before, it is one, whatever the hash saw.
TEST(ProjectFileStamp, TakenBesideTheReadTellsAWriteDuringTheReadAndNothingElse)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zm_scada_prj"));
    const QByteArray content(64 << 10, 'p'); // hashed on its own thread while read runs
    writeOldFile(path, content);
    bool read = false;
    const ZMProjectFileStamp untouched =
        ZMProjectFileStamp::TakeBeside(path, [&read] { read = true; });
    EXPECT_TRUE(read);
    EXPECT_FALSE(untouched.ChangedOnDisk(path));
    writeFile(path, content); // written back unchanged: new time, same bytes
    EXPECT_FALSE(untouched.ChangedOnDisk(path));

    writeOldFile(path, content);
    // Back as it was before the read ends, and the hash has long seen that.
    const ZMProjectFileStamp writtenDuring = ZMProjectFileStamp::TakeBeside(path, [&] {
        writeFile(path, content + "x");
        writeFile(path, content);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    EXPECT_TRUE(writtenDuring.ChangedOnDisk(path));
    writeOldFile(path, content);
    const ZMProjectFileStamp changedDuring =
        ZMProjectFileStamp::TakeBeside(path, [&] { writeFile(path, "someone else's"); });
    EXPECT_TRUE(changedDuring.ChangedOnDisk(path));

    const QString missing = dir.filePath(QStringLiteral("none.zm_scada_prj"));
    read = false;
    EXPECT_FALSE(
        ZMProjectFileStamp::TakeBeside(missing, [&read] { read = true; }).ChangedOnDisk(missing));
    EXPECT_TRUE(read);
}

} // namespace
