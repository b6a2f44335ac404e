// The writer of the manual's FBD chapter, run as the build runs it: a chapter the disk cannot take
// whole (full, or a file size limit, met here as EFBIG) fails the build step with the file and the
// reason and leaves no part of it, instead of packing a page cut short into the help collection.

#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ChapterRun
{
    int exitCode = -1;
    QByteArray error;
};

ChapterRun writeChapter(const QString& path, const QString& limit)
{
    QProcess process;
    process.start(QStringLiteral("prlimit"),
                  {QStringLiteral("--fsize=") + limit, QStringLiteral(ZM_MANUAL_FBD_BLOCKS), path});
    process.waitForFinished(zm_test::Scaled(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError()};
}

TEST(ManualFbdChapter, AChapterTheDiskCannotTakeWholeFailsTheStepWithTheReason)
{
    int argc = 1;
    char name[] = "tst_zm_manual_fbd_blocks";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fbd-blocks.html"));

    const ChapterRun whole = writeChapter(path, QStringLiteral("unlimited"));
    ASSERT_EQ(whole.exitCode, 0) << whole.error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray chapter = file.readAll();
    file.close();
    ASSERT_TRUE(chapter.endsWith("</body></html>\n"));

    const ChapterRun cut =
        writeChapter(path, QString::number(chapter.size() / 2) + QStringLiteral(":unlimited"));
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.error.toStdString(), "Cannot write " + path.toStdString() + ": File too large\n");
    // Nothing a later build could take for the chapter.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
