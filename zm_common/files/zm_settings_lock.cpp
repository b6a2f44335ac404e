#include "zm_common/files/zm_settings_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_settings_lock {

bool RemoveAbandoned(const QString& storeFile)
{
    const QByteArray name = QFile::encodeName(storeFile + QStringLiteral(".lock"));
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // Held while it is removed: a writer that comes meanwhile cannot make its own before.
    const bool abandoned = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0 &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = abandoned && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace zm_settings_lock
