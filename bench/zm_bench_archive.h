#pragma once

// What the archive benchmarks share: the archive settings for a PostgreSQL server on 127.0.0.1,
// the table laid out as a run asks, and the wait for the writer to catch up with what it was
// handed.

#include "core/base/zm_core_value_archive.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QThread>

#include <cstdlib>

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

// With ZM_BENCH_ARCHIVE_TABLE naming a file of SQL statements, a run has them make the table in
// the archive's database before the archive's first sample, so that it measures a table laid out
// as they make it (the manual's table spread over parts by tag) instead of the one the writer
// makes. The statements, empty when none are asked for; why not in why.
inline QString TableStatementsAsked(QString& why)
{
    const char* path = std::getenv("ZM_BENCH_ARCHIVE_TABLE");
    if (!path || !*path)
        return QString();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        why = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return QString::fromUtf8(file.readAll());
}

// Runs the statements asked for in db (open); empty, or why they failed.
inline QString MakeTableAsAsked(QSqlDatabase& db, const QString& statements)
{
    QSqlQuery query(db);
    if (statements.isEmpty() || query.exec(statements))
        return QString();
    return QStringLiteral("the table asked for could not be made: %1")
        .arg(query.lastError().text());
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
