/*
 * Marks a project as in use through a shared flock on the folder that holds its file, and tests
 * for that mark by trying an exclusive lock on the same folder. Hold keeps the locked descriptor
 * in m_iFd; closing it, in Release or the destructor, gives the lock up.
 */
#include "zm_common/zm_project_in_use.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int openFolderOf(const QString& projectFile)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(projectFile).absolutePath());
    return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A signal may interrupt a waiting flock; that is no answer, so the call is repeated.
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

bool ZMProjectInUse::Hold(const QString& projectFile)
{
    Release();
    const int fd = openFolderOf(projectFile);
    if (fd < 0)
        return false;
    // Blocking: a check of IsHeld keeps its exclusive lock only for the moment it looks.
    if (lockRetried(fd, LOCK_SH) != 0) {
        ::close(fd);
        return false;
    }
    m_iFd = fd;
    return true;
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
    // The lock belongs to this newly opened descriptor, so a Hold in the same process counts as
    // well. Errors other than EWOULDBLOCK answer false.
    const bool held = lockRetried(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
