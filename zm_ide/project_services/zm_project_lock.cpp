#include "zm_ide/project_services/zm_project_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr char kLockSuffix[] = ".lock";
// A holder's record is a few short lines; more is not read.
constexpr int kMaxRecordBytes = 1024;
constexpr int kMaxFieldLength = 64;
// A lock file removed by its holder between our open and our flock is opened again.
constexpr int kAttempts = 3;

QString trLock(const char* text)
{
    return QCoreApplication::translate("ZMProjectLock", text);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString userName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString userName()
{
    return userName(::geteuid());
}

QByteArray holderRecord()
{
    return QStringLiteral("user=%1\nhost=%2\npid=%3\nsince=%4\n")
        .arg(userName(), QSysInfo::machineHostName(), QString::number(::getpid()),
             QDateTime::currentDateTime().toString(Qt::ISODate))
        .toUtf8();
}

// A field of another program's record: printable and short, whatever the file holds.
QString field(const QList<QByteArray>& lines, const char* key)
{
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        QString value = QString::fromUtf8(line.mid(prefix.size())).left(kMaxFieldLength);
        for (QChar& c : value) {
            if (!c.isPrint())
                c = QLatin1Char('?');
        }
        return value.isEmpty() ? QStringLiteral("?") : value;
    }
    return QStringLiteral("?");
}

// The process of this machine that holds the exclusive flock of fd's file, as the kernel lists
// it; 0 when none is listed (a holder on another machine).
qint64 flockHolder(int fd)
{
    struct stat info;
    QFile locks(QStringLiteral("/proc/locks"));
    if (::fstat(fd, &info) != 0 || !locks.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray file = QStringLiteral("%1:%2:%3")
                                .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(quint64(info.st_ino))
                                .toLatin1();
    // "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"; a waiter's has "->".
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(3) == "WRITE" &&
            fields.at(5) == file)
            return fields.at(4).toLongLong();
    }
    return 0;
}

// The user a process of this machine runs as (its effective user); "?" when it cannot be read.
QString processUser(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3 && fields.at(0) == "Uid:")
            return userName(uid_t(fields.at(2).toULong()));
    }
    return QStringLiteral("?");
}

QString describeHolder(int fd)
{
    QByteArray record(kMaxRecordBytes, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, record.data(), record.size(), 0);
    record.truncate(got > 0 ? int(got) : 0);
    const QList<QByteArray> lines = record.split('\n');
    // A holder that could neither write its record nor replace the file (another user's, left
    // in a folder where every user may add files) leaves the record of an earlier holder of this
    // machine: the kernel names the process that holds the lock.
    const qint64 holder = field(lines, "host") == QSysInfo::machineHostName() ? flockHolder(fd) : 0;
    if (holder > 0 && QString::number(holder) != field(lines, "pid"))
        return trLock("user %1 on %2, process %3")
            .arg(processUser(holder), QSysInfo::machineHostName(), QString::number(holder));
    return trLock("user %1 on %2, process %3, since %4")
        .arg(field(lines, "user"), field(lines, "host"), field(lines, "pid"),
             field(lines, "since"));
}

// Read-write, made if missing; read-only where another user's lock file may only be read (a
// read-only descriptor locks as well). Neither follows a link nor blocks on a planted FIFO.
int openLockFile(const QByteArray& name, int* error)
{
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0644);
    *error = errno;
    if (fd < 0 && *error == EACCES) {
        fd = ::open(name.constData(), O_RDONLY | kFlags);
        // No lock file to share: the folder's refusal to make one is the reason.
        if (fd < 0 && errno != ENOENT)
            *error = errno;
    }
    return fd;
}

// Why the lock file at name cannot be opened (error): another user's file that others may not
// read may still be held by that user's program, which nobody else can tell.
QString cannotOpen(const QString& path, int error)
{
    struct stat info;
    if (error == EACCES && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid != ::geteuid())
        return trLock("the lock file %1 belongs to the user %2 and no one else may read it, so "
                      "whether a development environment of that user has the project open "
                      "cannot be told (that user or an administrator may remove the file once "
                      "it has not)")
            .arg(path, userName(info.st_uid));
    return trLock("the lock file %1 cannot be made in the folder %2: %3")
        .arg(path, QFileInfo(path).absolutePath(), systemReason(error));
}

// Writes this program's record into the lock file fd: false when fd may not be written.
bool writeRecord(int fd)
{
    const QByteArray record = holderRecord();
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, record.constData(), record.size(), 0) != record.size())
        return false;
    // Whatever the user's file mode mask: other users' programs read who holds the project, and
    // lock the file in their turn once this one has let go.
    ::fchmod(fd, 0644);
    return true;
}

// A lock file of this program's own, locked and holding its record, renamed over name: its
// descriptor, or -1 when the folder refuses (a folder where every user may add files keeps
// another user's file in place).
int replaceWithOwn(const QByteArray& name)
{
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeRecord(fd) ||
        ::rename(temporary.constData(), name.constData()) != 0) {
        ::unlink(temporary.constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sameFile(int fd, const QByteArray& name)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

ZMProjectLock::ZMProjectLock(const QString& project) : m_sPath(project + QLatin1String(kLockSuffix))
{
}

ZMProjectLock::~ZMProjectLock()
{
    if (m_iFd < 0)
        return;
    // Removed while still held: whoever opened it meanwhile finds it gone and opens it anew.
    ::unlink(QFile::encodeName(m_sPath).constData());
    ::close(m_iFd);
}

ZMProjectLock::Result ZMProjectLock::Take(QString* text)
{
    if (m_iFd >= 0)
        return Result::Taken;
    const QByteArray name = QFile::encodeName(m_sPath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int error = 0;
        const int fd = openLockFile(name, &error);
        if (fd < 0) {
            *text = cannotOpen(m_sPath, error);
            return Result::Unusable;
        }
        const Result result = takeOpened(fd, text);
        if (result != Result::Taken || m_iFd >= 0)
            return result;
    }
    *text = trLock("the lock file %1 keeps being replaced").arg(m_sPath);
    return Result::Unusable;
}

// Taken with m_iFd set; Taken with m_iFd unset: the file was replaced meanwhile, try again.
ZMProjectLock::Result ZMProjectLock::takeOpened(int fd, QString* text)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *text = trLock("the lock file %1 is not a plain file (remove what stands at that name)")
                    .arg(m_sPath);
        return Result::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            *text = describeHolder(fd);
        else
            *text =
                trLock("the lock file %1 cannot be locked: %2").arg(m_sPath, systemReason(error));
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unusable;
    }
    if (!sameFile(fd, QFile::encodeName(m_sPath))) {
        ::close(fd);
        return Result::Taken;
    }
    m_iFd = fd;
    // The record only tells the one refused who holds the project; the flock alone decides.
    if (writeRecord(fd))
        return Result::Taken;
    // Another user's file, left by a program that ended holding it: its record names that user.
    // A file of this program's own takes its place, locked before it does, so the next one
    // refused learns who holds the project now; whoever locks the old file meanwhile finds it
    // replaced and opens the name again. Where the folder keeps the old file, so does the lock.
    const int own = replaceWithOwn(QFile::encodeName(m_sPath));
    if (own >= 0) {
        ::close(fd);
        m_iFd = own;
    }
    return Result::Taken;
}
