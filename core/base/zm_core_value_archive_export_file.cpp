/*
 * Writes one export into a locked companion file and renames it once the rows are synced. Open()
 * finds a free name and takes the lock, Write() appends through the same descriptor, and Finish()
 * syncs, renames and closes, so they have to be called in that order. A failed write, sync or
 * rename goes through fail(), which keeps the reason and removes the companion. An m_iFd of -1
 * means that no file is held, and Abandon() then does nothing.
 */
#include "core/base/zm_core_value_archive_export_file.h"

#include "zm_common/files/zm_write_all.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kPartSuffix = QStringLiteral(".part");
constexpr int kNameAttempts = 100;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

ZMValueArchiveExportFile::~ZMValueArchiveExportFile()
{
    if (m_iFd >= 0)
        Abandon();
}

QString ZMValueArchiveExportFile::partName() const
{
    return m_sName + kPartSuffix;
}

// The number is a copy of errno, so the unlink and close in Abandon() cannot change the reason
// kept. The result is false in every case, for callers to return directly.
bool ZMValueArchiveExportFile::fail(int number)
{
    m_sError = QString::fromLocal8Bit(std::strerror(number));
    Abandon();
    return false;
}

void ZMValueArchiveExportFile::close()
{
    if (m_iFd >= 0)
        ::close(m_iFd);
    m_iFd = -1;
}

bool ZMValueArchiveExportFile::Open(const QString& folder, const QString& baseName)
{
    if (!QDir().mkpath(folder)) {
        m_sError = QStringLiteral("the folder cannot be made");
        return false;
    }
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
    const QString base = QDir(folder).filePath(baseName + QLatin1Char('_') + stamp);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        m_sName = attempt == 1 ? base + QStringLiteral(".csv")
                               : QStringLiteral("%1_%2.csv").arg(base, QString::number(attempt));
        // exists() follows links and is false for a dangling one, hence the second question.
        if (QFileInfo::exists(m_sName) || QFileInfo(m_sName).isSymLink())
            continue;
        // O_EXCL makes the creation the claim on the name: of two exports that chose the same one,
        // the second gets EEXIST and goes on from x.csv to x_2.csv, at most to x_100.csv.
        m_iFd = ::open(encoded(partName()).constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (m_iFd < 0 && errno == EEXIST)
            continue;
        // Without a descriptor Abandon() returns early, so a companion of another export is not
        // unlinked here.
        if (m_iFd < 0)
            return fail(errno);
        // Held until the file is whole or given up: the mark of an export on its way.
        if (::flock(m_iFd, LOCK_EX | LOCK_NB) != 0)
            return fail(errno);
        return true;
    }
    m_sError = QStringLiteral("no free file name");
    return false;
}

bool ZMValueArchiveExportFile::Write(const QByteArray& bytes)
{
    const int failure =
        Zm::WriteAll(m_iFd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return failure == 0 || fail(failure);
}

bool ZMValueArchiveExportFile::Finish()
{
    if (::fsync(m_iFd) != 0)
        return fail(errno);
    // Renamed only after the sync, and before the close, so that after a failed rename Abandon()
    // still has a descriptor and removes the companion.
    if (!giveName())
        return fail(errno);
    const int closed = ::close(m_iFd);
    m_iFd = -1;
    if (closed != 0) {
        m_sError = QString::fromLocal8Bit(std::strerror(errno));
        // The rename has used up the companion's name, so it is the export's own name that has to
        // go.
        QFile::remove(m_sName);
        return false;
    }
    return true;
}

bool ZMValueArchiveExportFile::giveName() const
{
    const QByteArray from = encoded(partName());
    const QByteArray to = encoded(m_sName);
    // The name is never taken from a file that took it meanwhile, which is kept as it is.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename without replacing: a second name, then the first goes.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    // Another file holds the name, and the rename() below would replace it.
    if (errno == EEXIST)
        return false;
    // Nor make a second name (a FAT memory stick): the name was free when the export began.
    if (QFileInfo::exists(m_sName) || QFileInfo(m_sName).isSymLink()) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

void ZMValueArchiveExportFile::Abandon()
{
    if (m_iFd < 0)
        return;
    ::unlink(encoded(partName()).constData());
    // Closed last, as the lock goes with the descriptor: by then the name is gone.
    close();
}

QStringList ZMValueArchiveExportFile::RemoveCutOff(const QString& folder, const QString& baseName)
{
    QStringList removed;
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(baseName) + QStringLiteral("_.*\\.csv") +
        QRegularExpression::escape(kPartSuffix)));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        if (!form.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        // This open has a lock of its own, so the flock below also fails for an export that the
        // same process is writing.
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock that is taken at once: no export holds the file any more.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(encoded(path).constData()) == 0)
            removed << path;
        ::close(fd);
    }
    return removed;
}
