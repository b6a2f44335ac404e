#include "core/base/zm_core_value_archive_reader.h"

#include "core/base/zm_core_value_archive_watch.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_common/sql/zm_server_lookup.h"
#include "zm_common/process/zm_thread_limit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <libpq-fe.h>

namespace {

// Through the index on (elem_id, time_tz) the writer makes, a read takes only the rows it returns,
// however large the table. The server hands each time over in milliseconds: parsing its text on
// this side cost more than the read itself.
const char kSelectTag[] =
    "SELECT floor(extract(epoch FROM time_tz) * 1000)::bigint, current_value FROM archive WHERE "
    "elem_id = $1 AND time_tz >= $2 AND time_tz <= $3 ORDER BY time_tz DESC LIMIT $4";
// The same of one station: its own rows and those of an earlier version, which name none.
const char kSelectTagOfStation[] =
    "SELECT floor(extract(epoch FROM time_tz) * 1000)::bigint, current_value FROM archive WHERE "
    "elem_id = $1 AND time_tz >= $2 AND time_tz <= $3 AND (station = $5 OR station IS NULL) "
    "ORDER BY time_tz DESC LIMIT $4";
// The statement's name in the session that prepared it.
const char kStatement[] = "zm_archive_read";
// The server's code of a missing table: the writer makes the table with the first sample.
const char kNoTable[] = "42P01";
// The server's code of a missing column: a table without "station".
const char kNoColumn[] = "42703";

// The client library's session under Qt's driver: the reads go through it straight, as the
// driver would send each as the text of an EXECUTE and hand each value over as a variant.
PGconn* sessionOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// Why a result failed, in the server's words (the client library's for a lost connection); empty
// for a missing table, which is no error.
QString failureOf(PGconn* session, const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && qstrcmp(state, kNoTable) == 0)
        return QString();
    const QString text = QString::fromUtf8(PQerrorMessage(session)).simplified();
    return text.isEmpty() ? QStringLiteral("the server refused the read") : text;
}

QString textOf(const QSqlError& error)
{
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()).simplified();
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

// Prepares the read of one tag, of one station while byStation; a table without the column
// "station" is read whole and byStation is cleared. False when the read ends here (rows.error
// says why, and is empty when there is simply no table yet).
bool prepareRead(PGconn* session, bool& byStation, ZMArchiveRows& rows)
{
    PGresult* result = nullptr;
    if (byStation) {
        result = PQprepare(session, kStatement, kSelectTagOfStation, 5, nullptr);
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        if (PQresultStatus(result) != PGRES_COMMAND_OK && state && qstrcmp(state, kNoColumn) == 0) {
            PQclear(result);
            result = nullptr;
            byStation = false;
        }
    }
    if (!result)
        result = PQprepare(session, kStatement, kSelectTag, 4, nullptr);
    const bool prepared = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!prepared)
        rows.error = failureOf(session, result);
    PQclear(result);
    return prepared;
}

// The server's text for a time in milliseconds since the epoch, in UTC, taken within the years 1
// to 9999 that the text can write: a trend's window reaching before the year 1 (a window of
// thousands of years) gave an empty text, which the server refused, and the trend drew none of
// the rows within it.
QByteArray timeText(qint64 ms)
{
    static const qint64 earliest =
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    static const qint64 latest =
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(qBound(earliest, ms, latest), Qt::UTC)
        .toString(Qt::ISODateWithMs)
        .toLatin1();
}

// The newest limit rows of id in [from, to], oldest first, appended to rows by the prepared
// statement; false when the read ends here (rows.error says why, and is empty when there is simply
// no table yet).
// station: the fifth value of a statement of one station; null for the other.
bool readTag(PGconn* session, long id, const QByteArray& from, const QByteArray& to, int limit,
             const QByteArray& station, ZMArchiveRows& rows)
{
    const QByteArray tag = QByteArray::number(qlonglong(id));
    const QByteArray most = QByteArray::number(limit);
    const char* values[] = {tag.constData(), from.constData(), to.constData(), most.constData(),
                            station.constData()};
    PGresult* result =
        PQexecPrepared(session, kStatement, station.isNull() ? 4 : 5, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        rows.error = failureOf(session, result);
        PQclear(result);
        return false;
    }
    const std::size_t first = rows.rows.size();
    for (int row = 0, taken = PQntuples(result); row < taken && row < limit; ++row) {
        if (PQgetisnull(result, row, 0))
            continue;
        ZMArchiveSample sample;
        sample.id = id;
        sample.timeMs = std::strtoll(PQgetvalue(result, row, 0), nullptr, 10);
        // A NULL value holds nothing: the row counts as a time without data. The server writes
        // NaN and the infinities as strtod reads them.
        sample.value = PQgetisnull(result, row, 1)
                           ? qQNaN()
                           : std::strtod(PQgetvalue(result, row, 1), nullptr);
        rows.rows.push_back(sample);
    }
    PQclear(result);
    std::reverse(rows.rows.begin() + std::ptrdiff_t(first), rows.rows.end());
    return true;
}

// What one read asks.
struct Request
{
    const ZMARMSettings& settings;
    int connectTimeoutSeconds;
    const QString& station;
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
                       QString::number(request.connectTimeoutSeconds),
                       request.station}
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
    PGconn* pg = nullptr; // the driver's, while db is open
    ZMValueArchiveWatch watch;
    bool prepared = false;
    bool byStation = false; // the statement reads the rows of one station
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
        if (!made->watch.Running()) {
            // Unbounded, a server that stops answering would hold the read without end.
            openError = QCoreApplication::translate(
                            "ZMCoreValueArchive",
                            "no thread could be made for the bound on the server's answers (%1), "
                            "so the archive is not read. %2")
                            .arg(QString::fromLocal8Bit(made->watch.Refusal().c_str()),
                                 zm_thread_limit::Mend());
            return;
        }
        made->db =
            QSqlDatabase::addDatabase(request.settings.ArchiveConnectionString(), made->name);
        const QString unresolved = ZMValueArchiveReader::Configure(
            made->db, request.settings, request.connectTimeoutSeconds, true);
        if (!unresolved.isEmpty() || !made->db.open()) {
            openError = unresolved.isEmpty() ? textOf(made->db.lastError()) : unresolved;
            const QString name = made->name;
            made.reset();
            QSqlDatabase::removeDatabase(name);
            return;
        }
        made->pg = sessionOf(made->db);
        if (made->pg == nullptr) {
            openError = QStringLiteral("the archive's connection is no PostgreSQL session");
            const QString name = made->name;
            made->db.close();
            made.reset();
            QSqlDatabase::removeDatabase(name);
            return;
        }
        session = std::move(made);
    }
    void Close()
    {
        if (!session)
            return;
        const QString name = session->name;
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
    const QByteArray from = timeText(request.fromMs);
    const QByteArray to = timeText(request.toMs);
    Session& session = *kept.session;
    session.watch.Forget();
    // Prepared once per session for all its reads: each prepare is a round trip of its own.
    if (!session.prepared) {
        const BoundedExchange exchange(session.watch, session.db, bound);
        session.byStation = !request.station.isEmpty();
        session.prepared = prepareRead(session.pg, session.byStation, rows);
    }
    const QByteArray station = session.byStation ? request.station.toUtf8() : QByteArray();
    bool whole = session.prepared;
    for (std::size_t i = 0; whole && i < request.ids.size(); ++i) {
        const BoundedExchange exchange(session.watch, session.db, bound);
        whole = readTag(session.pg, request.ids[i], from, to, request.limit, station, rows);
    }
    kept.cut = session.watch.Cut();
    if (kept.cut) {
        // The rows of the tags read before are not all the span holds: none are given.
        rows.rows.clear();
        rows.error = QCoreApplication::translate("ZMCoreValueArchive",
                                                 "the server did not answer within %1 s")
                         .arg(bound);
    }
    // Only a session whose read went through whole is kept: after a failure, a refusal or a table
    // not made yet the next read starts afresh.
    if (kept.cut || !whole)
        kept.Close();
    if (kept.session)
        kept.idle.start();
    return rows;
}

// The threads the reads asked by ReadLater run on: made as reads come, up to one per core, and
// kept with their sessions. They end as the application object goes, each after the read it
// is busy with (within its bound), while the database connections may still be closed; a read
// asked after that has no thread. Never destroyed: a thread may be left where there was no
// application object.
class ReadThreads
{
public:
    static ReadThreads& Instance()
    {
        static ReadThreads* const threads = new ReadThreads;
        return *threads;
    }

    // Runs job on one of the threads; false with the system's reason when none is there and none
    // could be made.
    bool Run(std::function<void()> job, QString& refusal)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_bEnded) {
            refusal = QStringLiteral("the program is ending");
            return false;
        }
        m_Jobs.push_back(std::move(job));
        if (m_iIdle < m_Jobs.size() && m_Threads.size() < kMaxThreads) {
            try {
                if (!m_bEndsWithApplication && QCoreApplication::instance()) {
                    qAddPostRoutine(&ReadThreads::EndAll);
                    m_bEndsWithApplication = true;
                }
                m_Threads.emplace_back([this] { work(); });
            } catch (const std::system_error& refused) {
                // The threads there are take the read in turn.
                if (m_Threads.empty()) {
                    m_Jobs.pop_back();
                    refusal = QString::fromLocal8Bit(refused.code().message().c_str());
                    return false;
                }
            }
        }
        m_Wake.notify_one();
        return true;
    }

private:
    static void EndAll() { Instance().end(); }
    void end()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bEnded = true;
            threads.swap(m_Threads);
        }
        m_Wake.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }
    void work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            ++m_iIdle;
            m_Wake.wait(lock, [this] { return m_bEnded || !m_Jobs.empty(); });
            --m_iIdle;
            if (m_Jobs.empty())
                return;
            std::function<void()> job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    static inline const std::size_t kMaxThreads = std::max(2U, std::thread::hardware_concurrency());
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::thread> m_Threads;
    std::size_t m_iIdle = 0;
    bool m_bEnded = false;
    bool m_bEndsWithApplication = false;
};

} // namespace

ZMValueArchiveReader::ZMValueArchiveReader(const ZMARMSettings& settings, int connectTimeoutSeconds,
                                           const QString& station)
    : m_Settings(settings), m_iConnectTimeoutSeconds(connectTimeoutSeconds), m_sStation(station)
{
}

QString ZMValueArchiveReader::Configure(QSqlDatabase& db, const ZMARMSettings& settings,
                                        int connectTimeoutSeconds, bool withDatabaseName)
{
    // Without a name the server would take the role's own name, a database such a role lacks.
    db.setDatabaseName(withDatabaseName ? settings.ArchiveDatabaseName()
                                        : QStringLiteral("postgres"));
    db.setUserName(settings.ArchiveUserName());
    db.setPassword(settings.ArchivePassword());
    // The server's address as the workstation page shows it.
    const QString host = Zm::ConnectionHostText(settings.ArchiveServer());
    db.setHostName(host);
    bool ok = false;
    const int port = settings.ArchivePort().toInt(&ok, 10);
    if (ok)
        db.setPort(port);
    if (db.driverName() != QLatin1String("QPSQL"))
        return QString();
    // Without a time-out the client library waits on a silent server as long as TCP does.
    QString options = QStringLiteral("connect_timeout=%1;application_name=zm_rtm_archive")
                          .arg(connectTimeoutSeconds);
    QString unresolved;
    if (Zm::ServerLookup::Needed(host.toStdString())) {
        static const std::atomic<bool> kNeverStopped{false};
        Zm::ServerLookup lookup;
        std::vector<std::string> addresses;
        std::string why;
        if (lookup.resolve(host.toStdString(), std::chrono::seconds(connectTimeoutSeconds),
                           kNeverStopped, addresses, why)) {
            std::string hosts;
            std::string hostAddresses;
            Zm::ServerLookup::LoginHosts(host.toStdString(), addresses, hosts, hostAddresses);
            db.setHostName(QString::fromStdString(hosts));
            options += QStringLiteral(";hostaddr=") + QString::fromStdString(hostAddresses);
        } else {
            unresolved = QString::fromStdString(why);
        }
    }
    db.setConnectOptions(options);
    return unresolved;
}

ZMArchiveRows ZMValueArchiveReader::Read(const std::vector<long>& ids, qint64 fromMs, qint64 toMs,
                                         int limit) const
{
    ZMArchiveRows rows;
    if (ids.empty() || limit <= 0 || toMs < fromMs)
        return rows;
    KeptSession& kept = keptSession();
    const Request request{m_Settings, m_iConnectTimeoutSeconds, m_sStation, ids, fromMs, toMs,
                          limit};
    // A kept session may have died since its last read (the server restarted, a connection
    // ended by the server): a read that fails so on it is made once more on a new one.
    const bool reused = kept.Usable(request);
    rows = readOn(kept, request);
    if (reused && kept.session == nullptr && !kept.cut)
        rows = readOn(kept, request);
    return rows;
}

void ZMValueArchiveReader::ReadLater(std::vector<long> ids, qint64 fromMs, qint64 toMs, int limit,
                                     std::function<void(ZMArchiveRows)> done) const
{
    QString refusal;
    const ZMValueArchiveReader reader = *this;
    const auto read = [reader, ids = std::move(ids), fromMs, toMs, limit, done] {
        done(reader.Read(ids, fromMs, toMs, limit));
    };
    if (ReadThreads::Instance().Run(read, refusal))
        return;
    ZMArchiveRows rows;
    rows.error = QCoreApplication::translate("ZMCoreValueArchive",
                                             "no thread could be made to read the archive (%1). %2")
                     .arg(refusal, zm_thread_limit::Mend());
    done(std::move(rows));
}
