// A settings store whose write fails names what stands in its way, so that the mend it gives is
// the one that helps: a folder at the file's own name is not mended by making its folder
// writable.

#include "zm_common/files/zm_settings_store.h"

#include "tests/zm_file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

enum class Obstacle
{
    FolderAtTheFilesName,
    FileAtTheFoldersName
};

struct Case
{
    const char* what;
    Obstacle obstacle;
    const char* why;
    const char* mend;
};

// Sets up the obstacle under root and gives the store's file name.
QString placeObstacle(const QString& root, Obstacle obstacle)
{
    const QString folder = root + QStringLiteral("/Virelo");
    const QString file = folder + QStringLiteral("/zm_ide.conf");
    switch (obstacle) {
    case Obstacle::FolderAtTheFilesName:
        QDir().mkpath(file);
        break;
    case Obstacle::FileAtTheFoldersName: {
        QFile plain(folder);
        plain.open(QIODevice::WriteOnly);
        break;
    }
    }
    return file;
}

} // namespace

TEST(SettingsStore, AFailedWriteNamesWhatStandsInItsWayAndItsMend)
{
    const Case cases[] = {
        {"a folder made at the file's name", Obstacle::FolderAtTheFilesName,
         "zm_ide.conf\" is a folder or another thing that is no file",
         "Move it out of the way; the program then makes the file anew."},
        {"a plain file where the folder should be", Obstacle::FileAtTheFoldersName,
         "Virelo\" cannot be made",
         "Make that folder writable, or set XDG_CONFIG_HOME to a folder that is."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir root;
        const QString name = placeObstacle(root.path(), c.obstacle);
        QSettings store(name, QSettings::IniFormat);
        store.setValue(QStringLiteral("Recent/Recent_1"), QStringLiteral("/plant.zm_scada_prj"));
        ASSERT_FALSE(zm_settings_store::Written(store));
        const std::string text = zm_settings_store::Refusal(store).toStdString();
        EXPECT_NE(text.find("The settings cannot be written to \"" + name.toStdString() + "\""),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_NE(text.find(c.mend), std::string::npos) << text;
    }
}

// A store the disk cannot take whole (full, or a file size limit, met here as EFBIG): Qt puts the
// part that fit in place of the file and tells no error. The file is found cut, the settings
// that stood before are put back, and the write is refused with what to do. The cut falls inside
// a line or between two.
TEST(SettingsStore, AStoreTheDiskCannotTakeWholeIsRefusedAndTheEarlierFileStays)
{
    for (const int valueBytes : {39, 40}) {
        SCOPED_TRACE(valueBytes);
        const QTemporaryDir root;
        const QString name = root.filePath(QStringLiteral("zm_ide.conf"));
        {
            QSettings store(name, QSettings::IniFormat);
            store.setValue(QStringLiteral("Recent/Recent_1"),
                           QStringLiteral("/plant.zm_scada_prj"));
            ASSERT_TRUE(zm_settings_store::Written(store));
        }
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray earlier = file.readAll();
        file.close();

        // Written inside a group, as a caller may.
        QSettings store(name, QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Recent"));
        for (int i = 2; i <= 40; ++i)
            store.setValue(QStringLiteral("Recent_%1").arg(i),
                           QString(valueBytes, QLatin1Char('p')));
        // Past the earlier file, short of the new one.
        zm_test::FileSizeLimit limit(rlim_t(earlier.size()) + 200);
        ASSERT_TRUE(limit.Set());
        const bool written = zm_settings_store::Written(store);
        limit.Lift();

        EXPECT_FALSE(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), earlier.toStdString());
        file.close();
        const std::string text = zm_settings_store::Refusal(store).toStdString();
        EXPECT_NE(text.find("(the system refused the write: a full disk or a file size limit)"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Free space on the disk or raise the limit (ulimit -f)."),
                  std::string::npos)
            << text;
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"zm_ide.conf"});
    }
}
