#pragma once

// The lock a development environment holds on the project it has open, so that a second one
// opening the same file learns who has it instead of overwriting that engineer's work.
//
// The lock is the file "<project>.lock" beside the project, held with an exclusive flock for as
// long as the project is open and removed when it closes. The kernel drops the flock when its
// holder ends, however it ends, so a lock file left by a killed program never blocks the next
// open. The file names its holder (user, host, process, since when) for the one refused, and
// every user may read it, so that another user's program is told who holds the project and locks
// the same file in its turn; a file another user's program left is replaced by one of this
// program's own where the folder allows, so that its record names the holder of now (where it
// does not, the one refused is told the process the kernel lists as the lock's holder). It is
// opened without following a planted link and refused unless it is a plain file.
//
// Ownership: the commands own the lock of the open project. Thread: any, one at a time.
// Errors: Take() says why in its text; releasing cannot fail.

#include <QString>

class ZMProjectLock
{
public:
    enum class Result
    {
        Taken,
        HeldElsewhere, // text: who holds it
        Unusable,      // text: why the lock cannot be taken (a folder that cannot be written...)
    };

    explicit ZMProjectLock(const QString& project);
    ~ZMProjectLock();
    ZMProjectLock(const ZMProjectLock&) = delete;
    ZMProjectLock& operator=(const ZMProjectLock&) = delete;

    Result Take(QString* text);
    const QString& Path() const { return m_sPath; }

private:
    Result takeOpened(int fd, QString* text);

    QString m_sPath;
    int m_iFd = -1;
};
