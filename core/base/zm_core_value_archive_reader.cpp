#include "core/base/zm_core_value_archive_reader.h"

#include "core/base/zm_core_value_archive_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

namespace {

// Through the index on (elem_id, time_tz) the writer makes, a read takes only the rows it returns,
// however large the table. The server hands each time over in milliseconds: parsing its text on
// this side cost more than the read itself.
const char kSelectTag[] =
    "SELECT floor(extract(epoch FROM time_tz) * 1000)::bigint, current_value FROM archive WHERE "
    "elem_id = :id AND time_tz >= :from AND time_tz <= :to ORDER BY time_tz DESC LIMIT :n";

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
    // Not forward-only: the driver then takes each tag's rows (at most the limit) in one result,
    // where forward-only has the client library make a result of every row.
    query.setForwardOnly(false);
    // The values as numbers straight away, not as text to be converted again.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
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
        const QVariant time = query.value(0);
        if (time.isNull())
            continue;
        ZMArchiveSample sample;
        sample.id = id;
        sample.timeMs = time.toLongLong();
        // A NULL value holds nothing: the row counts as a time without data.
        const QVariant value = query.value(1);
        sample.value = value.isNull() ? qQNaN() : value.toDouble();
        rows.rows.push_back(sample);
    }
    std::reverse(rows.rows.begin() + std::ptrdiff_t(first), rows.rows.end());
    return true;
}

// What one read asks.
struct Request
{
    const ZMARMSettings& settings;
    int connectTimeoutSeconds;
    const std::vector<long>& ids;
    qint64 fromMs;
    qint64 toMs;
    int limit;
};

// The settings a session was opened with: a read with other settings needs a session of its own.
QString sessionKey(const Request& request)
{
    const ZMARMSettings& s = request.settings;
    return QStringList{s.ArchiveConnectionString(),
                       s.ArchiveServer(),
                       s.ArchivePort(),
                       s.ArchiveDatabaseName(),
                       s.ArchiveUserName(),
                       s.ArchivePassword(),
                       QString::number(request.connectTimeoutSeconds)}
        .join(QChar(0));
}

QString connectionName()
{
    static std::atomic<unsigned> serial{0};
    return QStringLiteral("arhiveReader%1").arg(++serial);
}

// An open connection with its statement prepared and its watch.
struct Session
{
    QString name = connectionName();
    QSqlDatabase db;
    QSqlQuery query;
    ZMValueArchiveWatch watch;
    bool prepared = false;
};

// The session a thread keeps between its reads: opening a connection cost more than a trend's
// whole read. A Qt connection belongs to the thread that opened it, so each thread keeps its own
// (a pool's thread closes it when the thread ends); one left idle for long is opened afresh, as
// the server or a firewall may have ended it meanwhile.
struct KeptSession
{
    QString key;
    std::unique_ptr<Session> session;
    QString openError;
    bool cut = false;
    QElapsedTimer idle;

    KeptSession() = default;
    KeptSession(const KeptSession&) = delete;
    KeptSession& operator=(const KeptSession&) = delete;
    ~KeptSession() { Close(); }

    bool Usable(const Request& request) const
    {
        return session != nullptr && idle.isValid() && idle.elapsed() < kKeptForMs &&
               key == sessionKey(request);
    }
    void Open(const Request& request)
    {
        Close();
        key = sessionKey(request);
        cut = false;
        openError.clear();
        auto made = std::make_unique<Session>();
        made->db =
            QSqlDatabase::addDatabase(request.settings.ArchiveConnectionString(), made->name);
        ZMValueArchiveReader::Configure(made->db, request.settings, request.connectTimeoutSeconds,
                                        true);
        if (!made->db.open()) {
            openError = textOf(made->db.lastError());
            const QString name = made->name;
            made.reset();
            QSqlDatabase::removeDatabase(name);
            return;
        }
        made->query = QSqlQuery(made->db);
        session = std::move(made);
    }
    void Close()
    {
        if (!session)
            return;
        const QString name = session->name;
        session->query = QSqlQuery();
        session->db.close();
        session.reset();
        QSqlDatabase::removeDatabase(name);
    }

    static constexpr qint64 kKeptForMs = 60000;
};

KeptSession& keptSession()
{
    thread_local KeptSession kept;
    return kept;
}

// The read on the thread's kept session, opened first when there is none for these settings.
ZMArchiveRows readOn(KeptSession& kept, const Request& request)
{
    ZMArchiveRows rows;
    if (!kept.Usable(request)) {
        kept.Open(request);
        if (kept.session == nullptr) {
            rows.error = kept.openError;
            return rows;
        }
    }
    const int bound = request.connectTimeoutSeconds;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(request.fromMs, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(request.toMs, Qt::UTC);
    QSqlDatabase& db = kept.session->db;
    ZMValueArchiveWatch& watch = kept.session->watch;
    watch.Forget();
    // Prepared once per session for all its reads: each prepare is a round trip of its own.
    if (!kept.session->prepared) {
        const BoundedExchange exchange(watch, db, bound);
        kept.session->prepared = prepareRead(kept.session->query, rows);
    }
    for (std::size_t i = 0; kept.session->prepared && i < request.ids.size(); ++i) {
        const BoundedExchange exchange(watch, db, bound);
        if (!readTag(kept.session->query, request.ids[i], from, to, request.limit, rows))
            break;
    }
    kept.cut = watch.Cut();
    if (kept.cut) {
        // The rows of the tags read before are not all the span holds: none are given.
        rows.rows.clear();
        rows.error = QCoreApplication::translate("ZMCoreValueArchive",
                                                 "the server did not answer within %1 s")
                         .arg(bound);
    }
    // A session that failed is not kept: its next read starts afresh. One that answered with a
    // refusal or no table yet still works.
    if (kept.cut || !kept.session->prepared || !rows.error.isEmpty()) {
        if (kept.cut || !db.isOpen() || ZMValueArchiveWatch::SessionLost(db))
            kept.Close();
        else
            kept.session->prepared = false;
    }
    if (kept.session)
        kept.idle.start();
    return rows;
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
    KeptSession& kept = keptSession();
    const Request request{m_Settings, m_iConnectTimeoutSeconds, ids, fromMs, toMs, limit};
    // A kept session may have died since its last read (the server restarted, a connection
    // ended by the server): a read that fails so on it is made once more on a new one.
    const bool reused = kept.Usable(request);
    rows = readOn(kept, request);
    if (reused && kept.session == nullptr && !kept.cut)
        rows = readOn(kept, request);
    return rows;
}
