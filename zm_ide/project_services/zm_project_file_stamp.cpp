/*
 * Remembers a project file as its stat data plus a SHA-256 of its content, and later compares the
 * file on disk with that. Take and TakeBeside fill a stamp; ChangedOnDisk reads the stat data
 * afresh and hashes the file again only when they differ or the stamp holds no hash. An empty hash
 * means the content is unknown, which makes an existing file count as changed.
 */
#include "zm_ide/project_services/zm_project_file_stamp.h"

#include "zm_common/files/zm_guarded_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtDebug>

#include <future>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentHash(const QString& path)
{
    // The project the user chose may be a link; a pipe put in its place is not waited on.
    std::string why;
    const int fd = zm_guarded_file::OpenForReading(QFile::encodeName(path).toStdString(),
                                                   std::numeric_limits<long long>::max(), why,
                                                   zm_guarded_file::Links::Follow);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // QFile closes the descriptor only once its open has succeeded; until then it must be
        // closed here.
        if (fd >= 0)
            ::close(fd);
        qWarning().noquote() << QString::fromStdString(why);
        return QByteArray();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

} // namespace

bool ZMProjectFileStamp::readShape(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    m_bExists = true;
    m_iSize = info.st_size;
    m_iModifiedSeconds = info.st_mtim.tv_sec;
    m_iModifiedNanoseconds = info.st_mtim.tv_nsec;
    m_uDevice = info.st_dev;
    m_uInode = info.st_ino;
    return true;
}

ZMProjectFileStamp ZMProjectFileStamp::Take(const QString& path)
{
    ZMProjectFileStamp stamp;
    if (stamp.readShape(path))
        stamp.m_Hash = contentHash(path);
    return stamp;
}

ZMProjectFileStamp ZMProjectFileStamp::TakeBeside(const QString& path,
                                                  const std::function<void()>& read)
{
    ZMProjectFileStamp stamp;
    // Taken before read starts, so that a write during the read shows as a difference from the
    // shape taken afterwards.
    if (!stamp.readShape(path)) {
        read();
        return stamp;
    }
    // The future's end waits for the hash, should read throw.
    std::future<QByteArray> hash = std::async(std::launch::async, contentHash, path);
    read();
    stamp.m_Hash = hash.get();
    ZMProjectFileStamp after;
    if (!after.readShape(path) || !stamp.sameShape(after))
        stamp.m_Hash.clear();
    return stamp;
}

// Leaves m_bExists out, so both callers make sure first that readShape filled the two stamps.
bool ZMProjectFileStamp::sameShape(const ZMProjectFileStamp& other) const
{
    return m_iSize == other.m_iSize && m_iModifiedSeconds == other.m_iModifiedSeconds &&
           m_iModifiedNanoseconds == other.m_iModifiedNanoseconds && m_uDevice == other.m_uDevice &&
           m_uInode == other.m_uInode;
}

bool ZMProjectFileStamp::ChangedOnDisk(const QString& path) const
{
    ZMProjectFileStamp now;
    if (!now.readShape(path))
        return false;
    if (m_bExists && !m_Hash.isEmpty() && sameShape(now))
        return false;
    const QByteArray hash = contentHash(path);
    // A stamp taken while the file was missing has no hash, so a file that has appeared there
    // since differs from it.
    return hash.isEmpty() || hash != m_Hash;
}
