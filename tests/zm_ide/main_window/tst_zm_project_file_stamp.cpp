// The stamp of a project file over real files: an untouched file is no change, and a pipe put in
// the file's place meanwhile is one, told without waiting on the pipe.

#include "zm_ide/main_window/zm_project_file_stamp.h"
#include "tests/zm_planted_names.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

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

} // namespace
