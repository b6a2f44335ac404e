#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"

#include "zm_common/files/zm_writable_folder.h"
#include "zm_common/files/zm_write_all.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "<failures> <ms since the epoch when the wait ends>\n": far less than this.
constexpr qint64 kMostStateBytes = 64;

qint64 SystemMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The file's bytes, at most kMostStateBytes + 1 of them; without following a link, and only
// from a plain file. False when there is no such file.
bool readState(const QString& path, QByteArray& bytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bytes.resize(kMostStateBytes + 1);
    const ssize_t got = plain ? ::read(fd, bytes.data(), std::size_t(bytes.size())) : -1;
    ::close(fd);
    bytes.resize(got > 0 ? int(got) : 0);
    return plain && got >= 0;
}

// Writes a temporary file of the owner's alone beside path, made anew (O_EXCL, so nothing planted
// is opened), then renames it over path: a link planted at path is replaced, not followed. Empty
// when written, else the system's reason.
QString writeState(const QString& path, const QByteArray& text)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temporary = name + ".new";
    ::unlink(temporary.constData());
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // On disk before the rename, so a power cut leaves the old count or the new one, never an
    // empty file that would forget the failed logins.
    // A short write sets no errno of its own: the rest is written again, which meets it.
    int failure = Zm::WriteAll(fd, text.constData(), std::size_t(text.size()));
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        return QString::fromLocal8Bit(std::strerror(failure));
    }
    if (::rename(temporary.constData(), name.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return QString();
}

} // namespace

ZMLoginThrottle::ZMLoginThrottle(QString stateFile, Clock clock)
    : m_sStateFile(std::move(stateFile)), m_Clock(clock ? std::move(clock) : Clock(SystemMs))
{
    load();
}

ZMLoginThrottle& ZMLoginThrottle::instance()
{
    static ZMLoginThrottle throttle(StateFile());
    return throttle;
}

QString ZMLoginThrottle::StateFile()
{
    const std::string folder = zm_folders::UserFolder(zm_folders::FolderUse::Logs);
    if (folder.empty())
        return QString();
    return QString::fromStdString(folder) + QStringLiteral("rtm/login_throttle");
}

qint64 ZMLoginThrottle::WaitAfter(int failures)
{
    if (failures < kFreeAttempts)
        return 0;
    // Doubling stops at the longest wait long before the shift could overflow.
    const int doublings = std::min(failures - kFreeAttempts, 16);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

qint64 ZMLoginThrottle::RemainingWaitMs() const
{
    // A clock set back does not make the wait longer than the failures ask for. An end before
    // now is no wait, tested first: a stored end far in the past does not fit a difference.
    const qint64 now = m_Clock();
    if (m_iNextAttemptAt <= now)
        return 0;
    return std::min<qint64>(m_iNextAttemptAt - now, WaitAfter(m_iFailures));
}

void ZMLoginThrottle::Failed()
{
    if (m_iFailures < kMostStoredFailures)
        ++m_iFailures;
    m_iNextAttemptAt = m_Clock() + WaitAfter(m_iFailures);
    save();
}

void ZMLoginThrottle::Succeeded()
{
    m_iFailures = 0;
    m_iNextAttemptAt = 0;
    save();
}

void ZMLoginThrottle::Reset()
{
    m_sStateFile.clear();
    Succeeded();
    m_Clock = SystemMs;
}

void ZMLoginThrottle::SetClock(Clock clock)
{
    m_Clock = clock ? std::move(clock) : Clock(SystemMs);
}

void ZMLoginThrottle::load()
{
    QByteArray bytes;
    if (m_sStateFile.isEmpty() || !readState(m_sStateFile, bytes))
        return;
    const QStringList fields =
        QString::fromLatin1(bytes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool countRead = false;
    bool endRead = false;
    const int failures = fields.value(0).toInt(&countRead);
    const qint64 endsAt = fields.value(1).trimmed().toLongLong(&endRead);
    if (bytes.size() > kMostStateBytes || fields.size() != 2 || !countRead || !endRead ||
        failures < 0 || failures > kMostStoredFailures) {
        qWarning("The login throttle's state %s is damaged and is not taken: failed logins "
                 "count from 0",
                 qPrintable(m_sStateFile));
        return;
    }
    m_iFailures = failures;
    const qint64 now = m_Clock();
    const qint64 longest = WaitAfter(failures);
    // Compared with now + longest, which fits, rather than through a difference to a stored
    // end that may lie at either end of the range.
    if (endsAt > now + longest) {
        qWarning("The login throttle's state %s holds a wait of %lld ms, longer than %d failed "
                 "logins allow: %lld ms is kept",
                 qPrintable(m_sStateFile), static_cast<long long>(endsAt - now), failures,
                 static_cast<long long>(longest));
        m_iNextAttemptAt = now + longest;
        return;
    }
    m_iNextAttemptAt = endsAt;
}

void ZMLoginThrottle::save() const
{
    if (m_sStateFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_sStateFile).absolutePath());
    const QByteArray text =
        QByteArray::number(m_iFailures) + ' ' + QByteArray::number(m_iNextAttemptAt) + '\n';
    const QString why = writeState(m_sStateFile, text);
    if (!why.isEmpty())
        qWarning(
            "The login throttle's state cannot be written to %s (%s): a restart would "
            "forget the failed logins. Make \"%s\" writable with free space, or raise the file "
            "size limit.",
            qPrintable(m_sStateFile), qPrintable(why),
            qPrintable(QFileInfo(m_sStateFile).absolutePath()));
}
