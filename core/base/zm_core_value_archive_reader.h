#pragma once

// Reads the value archive's rows back: the history of a few tags over a span of time, for a trend
// that draws what was archived before it started. A plain value holding a copy of the
// workstation's archive settings, so that it may outlive the archive it was taken from. Each thread
// keeps the connection of its last read open, its statement prepared, for its next read with the
// same settings (for at most a minute idle); a read that finds the kept connection gone (the
// server restarted) is made again on a new one, and a connection that failed or was cut off is
// never kept.
//
// Thread: any; a read blocks the calling thread for the connection and each of its queries, each
// bounded by the time-out (a server that stops answering is cut off then). Errors: a read that
// fails (no server, no database, a refused query) gives no rows and the server's own words about
// it, one cut off "the server did not answer within N s"; an archive whose table is not made yet
// (no sample written so far) holds nothing, which is no error.

#include "core/base/zm_core_value_archive_queue.h"
#include "core/settings/zm_arm_settings.h"

#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;

struct ZMArchiveRows
{
    std::vector<ZMArchiveSample> rows; // oldest first; the names are left empty
    QString error;                     // why there are none; empty when the read worked
};

class ZMValueArchiveReader
{
public:
    // station: the station whose rows are read (ZMCoreValueArchive::StationOf); rows that name no
    // station (an earlier version's) are read by every station. Empty: every station's rows.
    ZMValueArchiveReader(const ZMARMSettings& settings, int connectTimeoutSeconds,
                         const QString& station = QString());

    // The rows of the tags ids archived from fromMs to toMs (both included), oldest first; of
    // each tag at most its newest limit rows. On a table without the column "station" (its owner
    // did not let the station add it) every station's rows.
    ZMArchiveRows Read(const std::vector<long>& ids, qint64 fromMs, qint64 toMs, int limit) const;
    // Read on one of the archive's reading threads, done called there with the rows; without a
    // thread (the system made none, the program is ending) done is called at once on this one,
    // the rows' error saying so and where to raise the limit.
    void ReadLater(std::vector<long> ids, qint64 fromMs, qint64 toMs, int limit,
                   std::function<void(ZMArchiveRows)> done) const;

    // Points db at the archive server of settings: at the archive database when asked, else at
    // the server's maintenance database "postgres", which every role may reach, so that a role
    // that may create databases but owns none of its own name can check for and create the
    // archive database. A QPSQL connection waits at most connectTimeoutSeconds for the server,
    // and as long for the server's name to be looked up (the client library's own lookup waits
    // for the name servers without a bound): it is handed the name's addresses. Why db cannot
    // be opened when the name has none within that time (naming it); empty otherwise.
    static QString Configure(QSqlDatabase& db, const ZMARMSettings& settings,
                             int connectTimeoutSeconds, bool withDatabaseName);

private:
    ZMARMSettings m_Settings;
    int m_iConnectTimeoutSeconds;
    QString m_sStation;
};
