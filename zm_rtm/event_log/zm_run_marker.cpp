#include "zm_rtm/event_log/zm_run_marker.h"

#include "zm_common/files/zm_save_file.h"
#include "zm_common/files/zm_writable_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <signal.h>
#include <unistd.h>

namespace zm_run_marker {

namespace {

// A mark is a few short lines; more is no mark of ours.
constexpr qint64 kLongestMark = 4096;

QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(64).trimmed();
}

QByteArray field(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1).trimmed();
    }
    return QByteArray();
}

bool processLives(qint64 process)
{
    if (process <= 0 || process != pid_t(process))
        return false;
    if (process == ::getpid())
        return true;
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
}

// What the system tells of a process: its state letter and the time it started (in clock ticks
// since the boot), both empty when it tells nothing.
struct ProcessStat
{
    QByteArray state;
    QByteArray start;
};

ProcessStat statOf(qint64 process)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(process));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(kLongestMark);
    // The name in parentheses may hold blanks and parentheses itself: the fields follow the last.
    const int nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
    // From the state, the third field of the line, to the start time, the twenty-second.
    constexpr int kState = 0;
    constexpr int kStart = 22 - 3;
    if (fields.size() <= kStart)
        return {};
    return {fields.at(kState), fields.at(kStart)};
}

} // namespace

QString MarkFor(const QString& logFile)
{
    const std::string folder = zm_folders::UserFolder(zm_folders::FolderUse::Logs);
    if (folder.empty())
        return QString();
    const QByteArray digest =
        QCryptographicHash::hash(QFileInfo(logFile).absoluteFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex();
    return QString::fromStdString(folder) + QStringLiteral("rtm/runs/") +
           QString::fromLatin1(digest) + QStringLiteral(".run");
}

QString Mark(const QString& markFile)
{
    if (markFile.isEmpty())
        return QStringLiteral("the user has no state folder");
    const std::string made =
        zm_folders::MakeWritableFolders(QFileInfo(markFile).path().toStdString());
    if (!made.empty())
        return QString::fromStdString(made);
    QSaveFile file(markFile);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QString why;
    zm_save_file::WriteAndCommit(file,
                                 "pid=" + QByteArray::number(qint64(::getpid())) + "\nboot=" +
                                     bootId() + "\nstart=" + statOf(::getpid()).start + '\n',
                                 &why);
    return why;
}

void Unmark(const QString& markFile)
{
    if (!markFile.isEmpty())
        QFile::remove(markFile);
}

bool LeftByARunThatDidNotStop(const QString& markFile)
{
    QFile file(markFile);
    if (markFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(kLongestMark);
    const QByteArray boot = field(text, "boot");
    // Another boot: whatever process the number names now is not the one that ran.
    if (!boot.isEmpty() && boot != bootId())
        return true;
    bool number = false;
    const qint64 process = field(text, "pid").toLongLong(&number);
    if (!number || !processLives(process))
        return true;
    // A killed run its parent has not collected yet is gone all the same, and a process that
    // started at another time took the number over; a mark without its start is judged as
    // before.
    const ProcessStat stat = statOf(process);
    const QByteArray start = field(text, "start");
    return stat.state == "Z" || stat.state == "X" ||
           (!start.isEmpty() && !stat.start.isEmpty() && start != stat.start);
}

} // namespace zm_run_marker
