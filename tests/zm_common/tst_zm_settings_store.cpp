// A settings store whose write fails names what stands in its way, so that the mend it gives is
// the one that helps: a folder at the file's own name is not mended by making its folder
// writable.

#include "zm_common/zm_settings_store.h"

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
