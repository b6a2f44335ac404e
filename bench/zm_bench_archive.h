#pragma once

// What the archive benchmarks share: the archive settings for a PostgreSQL server on 127.0.0.1
// and the wait for the writer to catch up with what it was handed.

#include "core/base/zm_core_value_archive.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>

namespace zm_bench {

// An archive on 127.0.0.1 that never cleans (a maximum duration of one day the runs never reach).
inline ZMARMSettings ArchiveSettings(const QString& port, const QString& database,
                                     const QString& password = {})
{
    ZMARMSettings settings;
    settings.setUseArchive(true);
    settings.setArchiveConnectionString(QStringLiteral("QPSQL"));
    settings.setArchiveDatabaseName(database);
    settings.setArchiveUserName(QStringLiteral("postgres"));
    settings.setArchivePassword(password);
    settings.setArchiveServer(QStringLiteral("127.0.0.1"));
    settings.setArchivePort(port);
    settings.setMaximumArchiveDuration(1);
    return settings;
}

// False when `count` samples were not written within a minute of `since`.
inline bool WaitWritten(ZMCoreValueArchive& archive, Zm::uint64_t count, const QElapsedTimer& since)
{
    while (archive.WrittenSamples() < count) {
        if (since.elapsed() > 60000)
            return false;
        QThread::usleep(200);
    }
    return true;
}

} // namespace zm_bench
