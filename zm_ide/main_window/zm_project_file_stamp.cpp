/*
 * Tells whether a file's content has changed since a stamp of it was taken. Take stores size,
 * modification time, device and inode together with a SHA-256 hash; ChangedOnDisk compares the
 * cheap values first and reads the whole file only when they differ or the stamp has no hash.
 */
#include "zm_ide/main_window/zm_project_file_stamp.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace {

// Empty means the read failed: a file of zero bytes still has a 32-byte hash.
QByteArray contentHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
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

bool ZMProjectFileStamp::sameShape(const ZMProjectFileStamp& other) const
{
    return m_iSize == other.m_iSize && m_iModifiedSeconds == other.m_iModifiedSeconds &&
           m_iModifiedNanoseconds == other.m_iModifiedNanoseconds && m_uDevice == other.m_uDevice &&
           m_uInode == other.m_uInode;
}

bool ZMProjectFileStamp::ChangedOnDisk(const QString& path) const
{
    ZMProjectFileStamp now;
    // A path that stat refuses, such as a removed file, counts as unchanged.
    if (!now.readShape(path))
        return false;
    if (m_bExists && !m_Hash.isEmpty() && sameShape(now))
        return false;
    const QByteArray hash = contentHash(path);
    // The same bytes rewritten count as unchanged; a file that was missing at the stamp, or cannot
    // be read now, counts as changed.
    return hash.isEmpty() || hash != m_Hash;
}
