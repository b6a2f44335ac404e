#pragma once

// The processes a process has started that are still there (zombies included), read from
// /proc: a server's sessions, or what a test's own process left running.

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/types.h>

#include <vector>

namespace zm_test {

inline std::vector<pid_t> ChildProcesses(pid_t parent)
{
    std::vector<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the command, which may hold blanks and brackets itself.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == parent)
            found.push_back(pid_t(entry.toInt()));
    }
    return found;
}

} // namespace zm_test
