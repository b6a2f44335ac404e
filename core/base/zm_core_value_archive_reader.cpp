#include "core/base/zm_core_value_archive_reader.h"

#include "core/base/zm_core_value_archive_watch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// Through the index on (elem_id, time_tz) the writer makes, a read takes only the rows it returns,
// however large the table. The server hands each time over in milliseconds: parsing its text on
// this side cost more than the read itself.
const char kSelectTag[] =
    "SELECT floor(extract(epoch FROM time_tz) * 1000)::bigint, current_value FROM archive WHERE "
    "elem_id = :id AND time_tz >= :from AND time_tz <= :to ORDER BY time_tz DESC LIMIT :n";

QString connectionName()
{
    static std::atomic<unsigned> serial{0};
    return QStringLiteral("arhiveReader%1").arg(++serial);
}

QString textOf(const QSqlError& error)
{
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()).simplified();
}

// The server's code of a missing table: the writer makes the table with the first sample.
bool noTableYet(const QSqlError& error)
{
    return error.nativeErrorCode() == QLatin1String("42P01");
}

// One exchange of a read with the server: cut off when it has not ended within the bound, so
// that a trend does not wait for ever on a server that holds the connection and never answers.
class BoundedExchange
{
public:
    BoundedExchange(ZMValueArchiveWatch& watch, const QSqlDatabase& db, int boundSeconds)
        : m_Watch(watch)
    {
        m_Watch.Begin(ZMValueArchiveWatch::SocketOf(db), std::chrono::seconds(boundSeconds));
    }
    ~BoundedExchange() { m_Watch.End(); }
    BoundedExchange(const BoundedExchange&) = delete;
    BoundedExchange& operator=(const BoundedExchange&) = delete;

private:
    ZMValueArchiveWatch& m_Watch;
};

// Prepares the read of one tag; false when the read ends here (rows.error says why, and is empty
// when there is simply no table yet).
bool prepareRead(QSqlQuery& query, ZMArchiveRows& rows)
{
    query.setForwardOnly(true);
    // A statement the server refused to prepare would run as a nameless EXECUTE, whose error
    // hides the real cause.
    if (query.prepare(QString::fromLatin1(kSelectTag)))
        return true;
    if (!noTableYet(query.lastError()))
        rows.error = textOf(query.lastError());
    return false;
}

// The newest limit rows of id in [from, to], oldest first, appended to rows by the prepared
// query; false when the read ends here (rows.error says why, and is empty when there is simply no
// table yet).
bool readTag(QSqlQuery& query, long id, const QDateTime& from, const QDateTime& to, int limit,
             ZMArchiveRows& rows)
{
    query.bindValue(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(id));
    query.bindValue(QStringLiteral(":from"), from);
    query.bindValue(QStringLiteral(":to"), to);
    query.bindValue(QStringLiteral(":n"), limit);
    if (!query.exec()) {
        if (!noTableYet(query.lastError()))
            rows.error = textOf(query.lastError());
        return false;
    }
    const std::size_t first = rows.rows.size();
    while (query.next() && int(rows.rows.size() - first) < limit) {
        if (query.value(0).isNull())
            continue;
        ZMArchiveSample sample;
        sample.id = id;
        sample.timeMs = query.value(0).toLongLong();
        // A NULL value holds nothing: the row counts as a time without data.
        sample.value = query.value(1).isNull() ? qQNaN() : query.value(1).toDouble();
        rows.rows.push_back(sample);
    }
    std::reverse(rows.rows.begin() + std::ptrdiff_t(first), rows.rows.end());
    return true;
}

} // namespace

ZMValueArchiveReader::ZMValueArchiveReader(const ZMARMSettings& settings, int connectTimeoutSeconds)
    : m_Settings(settings), m_iConnectTimeoutSeconds(connectTimeoutSeconds)
{
}

void ZMValueArchiveReader::Configure(QSqlDatabase& db, const ZMARMSettings& settings,
                                     int connectTimeoutSeconds, bool withDatabaseName)
{
    // Without a name the server would take the role's own name, a database such a role lacks.
    db.setDatabaseName(withDatabaseName ? settings.ArchiveDatabaseName()
                                        : QStringLiteral("postgres"));
    db.setUserName(settings.ArchiveUserName());
    db.setPassword(settings.ArchivePassword());
    db.setHostName(settings.ArchiveServer());
    bool ok = false;
    const int port = settings.ArchivePort().toInt(&ok, 10);
    if (ok)
        db.setPort(port);
    // Without a time-out the client library waits on a silent server as long as TCP does.
    if (db.driverName() == QLatin1String("QPSQL"))
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=zm_rtm_archive")
                                 .arg(connectTimeoutSeconds));
}

ZMArchiveRows ZMValueArchiveReader::Read(const std::vector<long>& ids, qint64 fromMs, qint64 toMs,
                                         int limit) const
{
    ZMArchiveRows rows;
    if (ids.empty() || limit <= 0 || toMs < fromMs)
        return rows;
    const QString name = connectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString(), name);
        Configure(db, m_Settings, m_iConnectTimeoutSeconds, true);
        if (!db.open()) {
            rows.error = textOf(db.lastError());
        } else {
            const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs, Qt::UTC);
            const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs, Qt::UTC);
            ZMValueArchiveWatch watch;
            // Prepared once for all the tags: each prepare is a round trip of its own.
            QSqlQuery query(db);
            bool prepared = false;
            {
                const BoundedExchange exchange(watch, db, m_iConnectTimeoutSeconds);
                prepared = prepareRead(query, rows);
            }
            for (std::size_t i = 0; prepared && i < ids.size(); ++i) {
                const BoundedExchange exchange(watch, db, m_iConnectTimeoutSeconds);
                if (!readTag(query, ids[i], from, to, limit, rows))
                    break;
            }
            if (watch.Cut()) {
                // The rows of the tags read before are not all the span holds: none are given.
                rows.rows.clear();
                rows.error = QCoreApplication::translate("ZMCoreValueArchive",
                                                         "the server did not answer within %1 s")
                                 .arg(m_iConnectTimeoutSeconds);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
