#include "zm_common/files/zm_project_in_use.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kHoldAttempts = 5;
constexpr std::chrono::milliseconds kHoldRetryPause(10);

int openFolderOf(const QString& projectFile)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(projectFile).absolutePath());
    return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString openRefusal(const QString& projectFile, int error)
{
    const QString folder = QFileInfo(projectFile).absolutePath();
    switch (error) {
    case EACCES:
        return QObject::tr("the folder %1 cannot be opened (%2): let this user read it, not only "
                           "pass through it")
            .arg(folder, systemText(error));
    case EMFILE:
    case ENFILE:
        return QObject::tr("the folder %1 cannot be opened (%2): raise the limit of open files "
                           "of the station (LimitNOFILE= of its service, ulimit -n in its script)")
            .arg(folder, systemText(error));
    default:
        return QObject::tr("the folder %1 cannot be opened (%2)").arg(folder, systemText(error));
    }
}

QString lockRefusal(int error)
{
    if (error == EWOULDBLOCK)
        return QObject::tr("another process holds the folder's lock: see which with "
                           "cat /proc/locks and ps, and stop it");
    return QObject::tr("the folder's lock is refused (%1): keep runtime projects on a local disk "
                       "that allows locks")
        .arg(systemText(error));
}

int lockRetried(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

ZMProjectInUse::~ZMProjectInUse()
{
    Release();
}

bool ZMProjectInUse::Hold(const QString& projectFile, QString* why)
{
    Release();
    const int fd = openFolderOf(projectFile);
    if (fd < 0) {
        if (why)
            *why = openRefusal(projectFile, errno);
        return false;
    }
    // Never waiting on whoever holds the folder: anyone who may read it (another user's process
    // too) could hold its exclusive lock for as long as it likes, and the caller is the GUI
    // thread. A check of IsHeld keeps its exclusive lock only for the moment it looks, so a few
    // tries a moment apart pass one that came in between.
    for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kHoldRetryPause);
        if (lockRetried(fd, LOCK_SH | LOCK_NB) == 0) {
            m_iFd = fd;
            return true;
        }
        if (errno != EWOULDBLOCK)
            break;
    }
    const int error = errno;
    ::close(fd);
    if (why)
        *why = lockRefusal(error);
    return false;
}

void ZMProjectInUse::Release()
{
    if (m_iFd < 0)
        return;
    ::close(m_iFd);
    m_iFd = -1;
}

bool ZMProjectInUse::IsHeld(const QString& projectFile)
{
    const int fd = openFolderOf(projectFile);
    if (fd < 0)
        return false;
    const bool held = lockRetried(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
