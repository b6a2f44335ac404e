// Only a settings store's lock that a killed process left empty and nobody holds is removed; a
// live writer's lock, a lock that names its holder and anything but a plain file stay.

#include "zm_common/files/zm_settings_lock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Each row of the table is played out in a fresh temporary folder: the switch puts a real file,
// folder or link at the store's name plus ".lock", then RemoveAbandoned gets the store's name, not
// the lock's. Both its answer and what remains on disk are compared with the row, so a wrong
// answer and a wrong deletion each fail. The last check runs in an empty folder.
enum class Lock
{
    EmptyFile,
    EmptyHeld,
    NamesHolder,
    Folder,
    LinkToEmptyFile
};

struct Case
{
    const char* what;
    Lock lock;
    bool removed;
};

} // namespace

TEST(SettingsLock, OnlyAnEmptyLockNobodyHoldsIsRemoved)
{
    const Case cases[] = {
        {"empty, left by a killed writer", Lock::EmptyFile, true},
        {"empty, held by a writer that has not written it yet", Lock::EmptyHeld, false},
        {"naming its holder (Qt tells whether the holder is gone)", Lock::NamesHolder, false},
        {"a folder at the name", Lock::Folder, false},
        {"a link to an empty file", Lock::LinkToEmptyFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("zm_rtm.conf"));
        const QString lock = store + QStringLiteral(".lock");
        int held = -1;
        switch (c.lock) {
        case Lock::EmptyFile:
        case Lock::EmptyHeld: {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (c.lock == Lock::EmptyHeld) {
                // flock belongs to the open file description, so this lock conflicts with a flock
                // through any other open of the file, even in this process. It outlives the QFile,
                // which closes at the end of the block.
                held = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
            }
            break;
        }
        case Lock::NamesHolder: {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The bytes reach the disk when the QFile closes at the end of this block, before
            // RemoveAbandoned looks.
            file.write("4711\nzm_rtm\nstation\n");
            break;
        }
        case Lock::Folder:
            ASSERT_TRUE(QDir().mkpath(lock));
            break;
        case Lock::LinkToEmptyFile: {
            QFile target(dir.filePath(QStringLiteral("elsewhere")));
            ASSERT_TRUE(target.open(QIODevice::WriteOnly));
            // The target is empty and held by nobody, so only the link itself tells this case from
            // the removable one.
            ASSERT_TRUE(QFile::link(target.fileName(), lock));
            break;
        }
        }
        EXPECT_EQ(zm_settings_lock::RemoveAbandoned(store), c.removed);
        // exists() follows a link to its target; isSymLink() still sees a link whose target is
        // gone.
        EXPECT_EQ(QFileInfo(lock).exists() || QFileInfo(lock).isSymLink(), !c.removed);
        if (held >= 0)
            ::close(held);
    }
    // Without a lock file there is nothing to remove.
    QTemporaryDir dir;
    EXPECT_FALSE(zm_settings_lock::RemoveAbandoned(dir.filePath(QStringLiteral("zm_rtm.conf"))));
}
