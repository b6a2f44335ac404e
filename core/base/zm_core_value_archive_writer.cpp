// The value archive's writer thread: the connection, the batches, the spill file and the state
// that the operator is told.

#include "core/base/zm_core_value_archive.h"

#include "core/base/zm_core_value_archive_spill.h"
#include "core/base/zm_core_value_archive_watch.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QElapsedTimer>
#include <QtDebug>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>

namespace {

using State = ZMValueArchiveStatus::State;
using Clock = std::chrono::steady_clock;

const QString kWriterConnection = QStringLiteral("arhive");
const QString kConfigurationKind = QStringLiteral("configuration");

const char kCreateTable[] = "CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, "
                            "elem_id INT, elem_name VARCHAR(100), current_value double precision, "
                            "station TEXT)";
// The stations of a plant may write one table with the same tag ids (a station's project made as
// a copy of another's keeps every id): each row names its station, so that each station's trend
// reads its own rows. A table of an earlier version gets the column; its rows name no station.
const char kFindStationColumn[] =
    "SELECT count(*) FROM information_schema.columns WHERE table_schema = 'public' AND "
    "table_name = 'archive' AND column_name = 'station'";
const char kAddStationColumn[] = "ALTER TABLE archive ADD COLUMN IF NOT EXISTS station TEXT";
// A trend reads the newest rows of one tag in a span of time: without this index each read scans
// the whole table, however few rows it takes.
const char kIndexName[] = "archive_elem_id_time_tz";
const char kCreateIndex[] = "CREATE INDEX IF NOT EXISTS archive_elem_id_time_tz ON archive "
                            "(elem_id, time_tz)";
// Any valid index that leads with the tag and the time serves, whatever its name.
const char kFindIndex[] =
    "SELECT count(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
    "a.attnum = i.indkey[0] JOIN pg_attribute b ON b.attrelid = i.indrelid AND b.attnum = "
    "i.indkey[1] WHERE i.indrelid = to_regclass('public.archive') AND i.indisvalid AND "
    "a.attname = 'elem_id' AND b.attname = 'time_tz'";

// A full queue is logged at most this often, so that a long outage writes a line now and then.
constexpr Zm::int64_t kDropReportIntervalMs = 10000;
// How long an idle writer sleeps before it looks at the queue again without being woken.
constexpr std::chrono::milliseconds kIdleWait(1000);
// Making the index on a large table of an earlier version takes as long as the table is large:
// its bound only ends a wait on a server that stopped answering.
constexpr std::chrono::minutes kIndexBound(30);

// The server's session under Qt's driver: the batches go through it as COPY, which the driver
// cannot send. Null when the connection is not a PostgreSQL one.
PGconn* sessionOf(QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// The watch and the time within which one exchange with the server must end.
struct Bound
{
    ZMValueArchiveWatch& watch;
    std::chrono::milliseconds time;
};

// One exchange with the server while it lives: cut off when it does not end within the bound.
class Exchange
{
public:
    Exchange(const Bound& bound, PGconn* session) : m_Watch(bound.watch)
    {
        m_Watch.Begin(session ? PQsocket(session) : -1, bound.time);
    }
    Exchange(const Bound& bound, QSqlDatabase& db) : Exchange(bound, sessionOf(db)) {}
    ~Exchange() { m_Watch.End(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

private:
    ZMValueArchiveWatch& m_Watch;
};

// True when the table has an index a trend's read can use; false also when the look failed.
bool hasTagTimeIndex(QSqlDatabase& db, const Bound& bound)
{
    const Exchange exchange(bound, db);
    QSqlQuery find(db);
    return find.exec(QString::fromLatin1(kFindIndex)) && find.next() && find.value(0).toInt() > 0;
}

bool answers(QSqlDatabase& db, const Bound& bound)
{
    // A session that was cut off is dead: the server may answer a new one.
    if (bound.watch.Cut())
        return false;
    const Exchange exchange(bound, db);
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("SELECT 1"));
}

// The server's own words on one line (the client library breaks its messages).
QString oneLine(const QSqlError& error)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    text = text.simplified();
    // The driver appends the SQLSTATE in brackets, empty when the server sent none.
    if (text.endsWith(QLatin1String("()")))
        text.chop(2);
    return text.trimmed();
}

// A data exception or an integrity constraint: the row's content is refused, not the table.
bool refusesContent(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23"));
}

// What one kind of refusal is known by: the SQLSTATE, or the text without one.
QString kindOf(const QSqlError& error)
{
    return error.nativeErrorCode().isEmpty() ? oneLine(error) : error.nativeErrorCode();
}

// --- A batch in COPY's binary format: every field goes as its length and its bytes, so no
// character of a name (a tab, a line end, a backslash, "\.") can shift a column or end the data,
// and a number goes as its bits, NaN and the infinities included.

const char kCopyRows[] = "COPY archive (record_time, time_tz, elem_id, elem_name, current_value) "
                         "FROM STDIN (FORMAT binary)";
const char kCopyRowsOfStation[] = "COPY archive (record_time, time_tz, elem_id, elem_name, "
                                  "current_value, station) FROM STDIN (FORMAT binary)";
constexpr char kCopySignature[] = "PGCOPY\n\377\r\n";
constexpr Zm::int16_t kCopyFields = 5;
// The server counts a time stamp in microseconds from 2000-01-01 00:00 UTC.
constexpr Zm::int64_t kServerEpochMs = 946684800000;

template <typename Integer> void putBigEndian(QByteArray& out, Integer value)
{
    using Unsigned = std::make_unsigned_t<Integer>;
    const Unsigned bits = Unsigned(value);
    for (int shift = int(sizeof(Integer) * 8) - 8; shift >= 0; shift -= 8)
        out.append(char((bits >> shift) & 0xFF));
}

// A time too far off for the count is sent as one the server refuses for its content, never
// wrapped round into another time: the one-by-one try sets its row aside with the server's reason.
// (The outermost counts are the server's infinities, which it would take.)
Zm::int64_t serverMicroseconds(Zm::int64_t msSinceEpoch)
{
    constexpr Zm::int64_t kMost = std::numeric_limits<Zm::int64_t>::max();
    constexpr Zm::int64_t kLimitMs = kMost / 1000 - kServerEpochMs;
    if (msSinceEpoch > kLimitMs)
        return kMost - 1;
    if (msSinceEpoch < -kLimitMs)
        return -kMost;
    return (msSinceEpoch - kServerEpochMs) * 1000;
}

void putTime(QByteArray& out, Zm::int64_t msSinceEpoch)
{
    putBigEndian<Zm::int32_t>(out, 8);
    putBigEndian<Zm::int64_t>(out, serverMicroseconds(msSinceEpoch));
}

void putId(QByteArray& out, long id)
{
    // An id the column cannot hold goes as eight bytes: the server refuses the row for its
    // content ("incorrect binary data format"), and the one-by-one try sets that row aside.
    if (id < std::numeric_limits<Zm::int32_t>::min() ||
        id > std::numeric_limits<Zm::int32_t>::max()) {
        putBigEndian<Zm::int32_t>(out, 8);
        putBigEndian<Zm::int64_t>(out, Zm::int64_t(id));
        return;
    }
    putBigEndian<Zm::int32_t>(out, 4);
    putBigEndian<Zm::int32_t>(out, Zm::int32_t(id));
}

void putText(QByteArray& out, const QByteArray& utf8)
{
    putBigEndian<Zm::int32_t>(out, Zm::int32_t(utf8.size()));
    out.append(utf8);
}

void putName(QByteArray& out, const QString& name)
{
    // A name without text is stored as NULL, as the statements stored it.
    if (name.isNull())
        return putBigEndian<Zm::int32_t>(out, -1);
    putText(out, name.toUtf8());
}

void putValue(QByteArray& out, double value)
{
    // Every NaN as the one the server writes itself: a row without a number.
    if (std::isnan(value))
        value = std::numeric_limits<double>::quiet_NaN();
    Zm::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a double is 64 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    putBigEndian<Zm::int32_t>(out, 8);
    putBigEndian<Zm::uint64_t>(out, bits);
}

// station: the rows' station in UTF-8; null: the rows go without the column.
QByteArray copyData(const std::vector<ZMArchiveSample>& batch, const QByteArray& station)
{
    QByteArray out;
    out.reserve(int(batch.size()) * 64 + 32);
    out.append(kCopySignature, int(sizeof(kCopySignature))); // the signature ends in a zero byte
    putBigEndian<Zm::int32_t>(out, 0);                       // flags
    putBigEndian<Zm::int32_t>(out, 0);                       // no header extension
    const Zm::int64_t recordedMs = QDateTime::currentMSecsSinceEpoch();
    for (const ZMArchiveSample& sample : batch) {
        putBigEndian<Zm::int16_t>(out, Zm::int16_t(kCopyFields + (station.isNull() ? 0 : 1)));
        putTime(out, recordedMs);
        putTime(out, sample.timeMs);
        putId(out, sample.id);
        putName(out, ZMCoreValueArchive::CutElementName(sample.name));
        putValue(out, sample.value);
        if (!station.isNull())
            putText(out, station);
    }
    putBigEndian<Zm::int16_t>(out, -1); // the end of the data
    return out;
}

// The error of a result as the driver reports one: the server's words and its SQLSTATE, or the
// client library's words for a connection that broke.
QSqlError errorOf(PGconn* session, const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* text = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString message = QString::fromUtf8(text ? text : PQerrorMessage(session)).trimmed();
    return QSqlError(QStringLiteral("the samples could not be copied"), message,
                     QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

// Takes the COPY's results until none is left; false with the first failure, the server's
// reason kept over the client library's. sent: the rows and their end were handed over.
bool finishCopy(PGconn* session, bool sent, QSqlError& error)
{
    bool copied = sent;
    bool ended = sent;
    bool serverSaid = false;
    while (PGresult* result = PQgetResult(session)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COPY_IN && status != PGRES_COMMAND_OK && !serverSaid) {
            copied = false;
            serverSaid = true;
            error = errorOf(session, result);
        }
        PQclear(result);
        if (status != PGRES_COPY_IN)
            continue;
        // The server still waits for rows: it is told to give the COPY up, once.
        if (ended || PQputCopyEnd(session, "the client could not send the rows") != 1) {
            if (copied)
                error = errorOf(session, nullptr);
            copied = false;
            break;
        }
        ended = true;
    }
    return copied;
}

// One COPY of the batch inside the transaction that is open: all of its rows or none.
bool copyBatch(PGconn* session, const std::vector<ZMArchiveSample>& batch,
               const QByteArray& station, const Bound& bound, QSqlError& error)
{
    PGresult* started = nullptr;
    {
        const Exchange exchange(bound, session);
        started = PQexec(session, station.isNull() ? kCopyRows : kCopyRowsOfStation);
    }
    if (PQresultStatus(started) != PGRES_COPY_IN) {
        // A command that did not start leaves nothing to finish.
        error = errorOf(session, started);
        PQclear(started);
        return false;
    }
    PQclear(started);
    const QByteArray data = copyData(batch, station);
    const Exchange exchange(bound, session);
    const bool sent = PQputCopyData(session, data.constData(), data.size()) == 1 &&
                      PQputCopyEnd(session, nullptr) == 1;
    if (!sent)
        error = errorOf(session, nullptr);
    return finishCopy(session, sent, error);
}

bool hasSession(QSqlDatabase& db, PGconn*& session, QSqlError& error)
{
    session = sessionOf(db);
    if (!session)
        error = QSqlError(QStringLiteral("the archive's connection is not a PostgreSQL session"),
                          QString(), QSqlError::ConnectionError);
    return session != nullptr;
}

// One statement of the session within the bound; its result.
PGresult* exchanged(PGconn* session, const char* statement, const Bound& bound)
{
    const Exchange exchange(bound, session);
    return PQexec(session, statement);
}

// Begins a transaction and learns its number, in one round trip.
bool begin(PGconn* session, const Bound& bound, QString& transaction, QSqlError& error)
{
    PGresult* begun = exchanged(session, "BEGIN; SELECT txid_current()", bound);
    const bool ok = PQresultStatus(begun) == PGRES_TUPLES_OK && PQntuples(begun) == 1;
    if (ok)
        transaction = QString::fromLatin1(PQgetvalue(begun, 0, 0));
    else
        error = errorOf(session, begun);
    PQclear(begun);
    return ok;
}

// A transaction whose COMMIT went out but was never answered (cut off, or the connection lost):
// the server may have committed it or not. Empty while there is no doubt.
struct Doubt
{
    QString transaction; // the server's number of it
    int session = 0;     // the server's process of the session that sent it
};

bool commit(PGconn* session, const Bound& bound, const QString& transaction, Doubt& doubt,
            QSqlError& error)
{
    const int process = PQbackendPID(session);
    PGresult* committed = exchanged(session, "COMMIT", bound);
    const bool ok = PQresultStatus(committed) == PGRES_COMMAND_OK;
    if (!ok) {
        error = errorOf(session, committed);
        if (PQstatus(session) == CONNECTION_BAD)
            doubt = {transaction, process};
    }
    PQclear(committed);
    return ok;
}

// Told of the transaction and the server's process of its session before its commit goes out.
using Committing = std::function<void(const QString& transaction, int process)>;

// The batch in one transaction: a batch that fails, however far it got, leaves no row behind,
// so that it is written again whole without a row twice; one whose commit went unanswered is in
// doubt.
bool insertAll(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch,
               const QByteArray& station, const Bound& bound, const Committing& committing,
               Doubt& doubt, QSqlError& error)
{
    PGconn* session = nullptr;
    QString transaction;
    if (!hasSession(db, session, error))
        return false;
    const bool copied = begin(session, bound, transaction, error) &&
                        copyBatch(session, batch, station, bound, error);
    if (copied)
        committing(transaction, PQbackendPID(session));
    if (copied && commit(session, bound, transaction, doubt, error))
        return true;
    // A session that is gone ends the transaction on the server's side by itself.
    if (PQstatus(session) == CONNECTION_OK)
        PQclear(exchanged(session, "ROLLBACK", bound));
    return false;
}

// One sample as a transaction of its own: what the server says of its row alone. A row goes the
// same way as in its batch, so that a name the server cannot hold (a zero character) is refused
// for its content, as in the batch, and set aside.
bool copyOne(QSqlDatabase& db, const ZMArchiveSample& sample, const QByteArray& station,
             const Bound& bound, const Committing& committing, Doubt& doubt, QSqlError& error)
{
    return insertAll(db, {sample}, station, bound, committing, doubt, error);
}

// Which of samples (at most a batch) the table holds already as rows of station, by its index:
// the ordinals (from 1) of those found, in order, or false when the server did not tell. A row
// with the sample's tag, time and value counts.
const char kStoredOfStation[] =
    "SELECT s.n FROM unnest($1::int[], $2::bigint[], $3::float8[]) WITH ORDINALITY AS s(id, ms, "
    "v, n) WHERE EXISTS (SELECT 1 FROM archive a WHERE a.elem_id = s.id AND a.time_tz = "
    "timestamptz 'epoch' + s.ms * interval '1 millisecond' AND a.current_value IS NOT DISTINCT "
    "FROM s.v AND a.station = $4) ORDER BY s.n";

bool storedOf(PGconn* session, const std::vector<ZMArchiveSample>& samples,
              const QByteArray& station, const Bound& bound, std::vector<long long>& found,
              QSqlError& error)
{
    QByteArray ids("{");
    QByteArray times("{");
    QByteArray values("{");
    for (const ZMArchiveSample& sample : samples) {
        const char* comma = ids.size() > 1 ? "," : "";
        ids += comma + QByteArray::number(qlonglong(sample.id));
        times += comma + QByteArray::number(qlonglong(sample.timeMs));
        values += comma + (std::isnan(sample.value) ? QByteArray("NaN")
                           : std::isinf(sample.value)
                               ? QByteArray(sample.value > 0 ? "Infinity" : "-Infinity")
                               : QByteArray::number(sample.value, 'g', 17));
    }
    ids += '}';
    times += '}';
    values += '}';
    const char* texts[] = {ids.constData(), times.constData(), values.constData(),
                           station.constData()};
    PGresult* result = nullptr;
    {
        const Exchange exchange(bound, session);
        result = PQexecParams(session, kStoredOfStation, 4, nullptr, texts, nullptr, nullptr, 0);
    }
    const bool told = PQresultStatus(result) == PGRES_TUPLES_OK;
    if (told) {
        for (int row = 0; row < PQntuples(result); ++row)
            found.push_back(std::strtoll(PQgetvalue(result, row, 0), nullptr, 10));
    } else {
        error = errorOf(session, result);
    }
    PQclear(result);
    return told;
}

// The same sample: the spill file gives back what went in.
bool sameSample(const ZMArchiveSample& a, const ZMArchiveSample& b)
{
    return a.id == b.id && a.timeMs == b.timeMs &&
           std::memcmp(&a.value, &b.value, sizeof(a.value)) == 0;
}

} // namespace

// What became of a batch: its first done samples are written or set aside, the rest waits.
struct ZMCoreValueArchive::Outcome
{
    std::size_t done = 0;
    std::size_t written = 0;
    Link link = Link::Up;
    QSqlError error;
    // The samples from done on whose commit went out unanswered (the whole transaction), and the
    // server's number of that transaction.
    std::size_t inDoubt = 0;
    Doubt doubt;
};

// --- The loop.

void ZMCoreValueArchive::writerLoop()
{
    const QString problem = configurationProblem();
    if (!m_pWatch)
        m_pWatch = std::make_unique<ZMValueArchiveWatch>();
    {
        QSqlDatabase db;
        if (problem.isEmpty()) {
            // Pointed at the server, its database checked for, by each attempt to connect
            // (connectWriter), which looks the server's name up anew.
            db = QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString().trimmed(),
                                           kWriterConnection);
        }
        // A watch that sends the spill file of a station that is gone gives it up first.
        if (m_Options.endKilledRunOnly || takeSpill()) {
            openSpill();
            replayJournal();
        }
        if (!problem.isEmpty())
            setLink(Link::Refused, problem, kConfigurationKind);
        while (!m_Queue.Stopped()) {
            queueKilledRunEnds();
            keepRunAlive();
            noteQueueDrops();
            compactJournal();
            const auto now = Clock::now();
            if (m_Queue.Size() >= m_Queue.HighWater() || timedSpillDue(now))
                spillQueue();
            if (!problem.isEmpty() || now < m_NextAttempt) {
                waitFor(problem.isEmpty() ? m_NextAttempt : Clock::time_point::max(), false);
                continue;
            }
            if (!db.isOpen() && !connectWriter(db)) {
                m_NextAttempt = now + std::chrono::milliseconds(m_Options.reconnectDelayMs);
                continue;
            }
            if (!m_sInDoubtTransaction.isEmpty() && !settleDoubt(db)) {
                m_NextAttempt =
                    Clock::now() + std::chrono::milliseconds(m_Options.reconnectDelayMs);
                continue;
            }
            if (backlog() == 0) {
                // A watch's work is done once the server took the last of it.
                if (m_Options.endKilledRunOnly && !m_bKilledRunEndsDue && !m_bRunEndsStored) {
                    closeRun();
                    m_bRunEndsStored = true;
                }
                caughtUp();
                if (now >= m_NextIdleCheck && !idleSessionAnswers(db))
                    continue;
                waitFor(std::min(now + kIdleWait, m_NextIdleCheck), true);
                continue;
            }
            writeNext(db);
        }
        finishWriting(db);
        closeRun();
        db.close();
    }
    if (problem.isEmpty())
        QSqlDatabase::removeDatabase(kWriterConnection);
}

void ZMCoreValueArchive::waitFor(Clock::time_point until, bool anySample)
{
    const auto now = Clock::now();
    const bool spillTakes = spillTakesSamples(now);
    // A spill file that failed is tried again when its pause ends, whatever else is awaited. (A
    // watch's file takes no samples without having failed: it has no pause to end.)
    if (!anySample && !spillTakes && m_bSpillFailing && m_pSpill && m_pSpill->Usable())
        until = std::min(until, m_NextSpillTry);
    // While the database is away, the queue goes to the disk at every spill period.
    if (!anySample && spillTakes && awayFromDatabase())
        until = std::min(until, m_NextTimedSpill);
    const auto timeout = until == Clock::time_point::max()
                             ? std::chrono::milliseconds(std::chrono::hours(1))
                             : std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    if (timeout.count() <= 0)
        return;
    // Without a spill file that takes samples a queue at its high water mark cannot be helped:
    // only the stop or the time ends the wait then.
    if (!anySample && !spillTakes)
        m_Queue.WaitForStop(timeout);
    else
        m_Queue.WaitForWork(timeout, anySample);
}

Zm::uint64_t ZMCoreValueArchive::backlog() const
{
    // A spill file that can no longer be read holds nothing the writer could send.
    return m_Queue.Size() + (m_pSpill && m_pSpill->Usable() ? m_pSpill->Pending() : 0);
}

bool ZMCoreValueArchive::connectWriter(QSqlDatabase& db)
{
    // A name that does not resolve is told at once, not after the database check has waited for
    // it too.
    const QString unresolved = configure(db, true);
    // A server that was down when the project opened may lack the database still.
    if (unresolved.isEmpty() && !m_bDatabaseChecked)
        m_bDatabaseChecked = CheckDBExisting(m_Settings.ArchiveDatabaseName());
    QElapsedTimer took;
    took.start();
    if (!unresolved.isEmpty() || !db.open()) {
        // The client library gives up a login that the server does not answer at the bound (in
        // whole seconds, so up to one sooner).
        const bool unanswered =
            unresolved.isEmpty() && took.elapsed() >= exchangeBound().count() - 1000;
        setLink(Link::Down,
                unanswered ? unansweredReason()
                           : tr("not connected (%1)")
                                 .arg(unresolved.isEmpty() ? oneLine(db.lastError()) : unresolved));
        return false;
    }
    m_pWatch->Forget();
    m_NextIdleCheck = Clock::now() + std::chrono::milliseconds(m_Options.idleCheckMs);
    m_bDatabaseChecked = true;
    // The table is looked for with the first batch of each connection, not before a sample.
    m_bTableChecked = false;
    linkUp();
    return true;
}

// Without a batch no exchange would notice a server that stopped answering, and the state would
// say "connected" until the next sample. One short ask per period, only while idle: a round trip
// of "SELECT 1" every idleCheckMs (3 s by default) per station.
bool ZMCoreValueArchive::idleSessionAnswers(QSqlDatabase& db)
{
    m_NextIdleCheck = Clock::now() + std::chrono::milliseconds(m_Options.idleCheckMs);
    QString lost;
    {
        const Exchange exchange(Bound{*m_pWatch, exchangeBound()}, db);
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return true;
        lost = oneLine(probe.lastError());
    }
    db.close();
    setLink(Link::Down,
            m_pWatch->Cut() ? unansweredReason() : tr("the connection was lost (%1)").arg(lost));
    m_NextAttempt = Clock::now() + std::chrono::milliseconds(m_Options.reconnectDelayMs);
    return false;
}

void ZMCoreValueArchive::ensureTable(QSqlDatabase& db)
{
    const Bound bound{*m_pWatch, exchangeBound()};
    bool found = false;
    {
        const Exchange exchange(bound, db);
        QSqlQuery tables(db);
        if (!tables.exec(QStringLiteral(
                "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_schema = 'public'")))
            return;
        while (!found && tables.next())
            found = tables.value(0).toString() == QLatin1String("archive");
    }
    if (found) {
        ensureIndex(db);
    } else {
        const Exchange exchange(bound, db);
        QSqlQuery create(db);
        if (create.exec(QString::fromLatin1(kCreateTable)))
            create.exec(QString::fromLatin1(kCreateIndex));
    }
    // Also after a create that failed: another station may have made the table meanwhile.
    ensureStationColumn(db);
}

void ZMCoreValueArchive::ensureStationColumn(QSqlDatabase& db)
{
    m_bStationColumn = false;
    if (m_Options.station.isEmpty())
        return;
    const Bound bound{*m_pWatch, exchangeBound()};
    const auto present = [&] {
        const Exchange exchange(bound, db);
        QSqlQuery find(db);
        return find.exec(QString::fromLatin1(kFindStationColumn)) && find.next() &&
               find.value(0).toInt() == 1;
    };
    if (present()) {
        m_bStationColumn = true;
        return;
    }
    // The column is added in a moment, once the table is free: a station whose export reads
    // the table holds it up, and the samples do not wait for that (the next connection tries
    // again).
    QSqlQuery add(db);
    {
        const Exchange exchange(bound, db);
        if (add.exec(QStringLiteral("BEGIN")) &&
            add.exec(QStringLiteral("SET LOCAL lock_timeout = '1s'")) &&
            add.exec(QString::fromLatin1(kAddStationColumn)))
            add.exec(QStringLiteral("COMMIT"));
        else
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
    m_bStationColumn = present();
    // Only what the server said is told: a connection that broke meanwhile is told as such.
    const QString code = add.lastError().nativeErrorCode();
    if (m_bStationColumn || code.isEmpty() || code.startsWith(QLatin1String("08")) ||
        m_pWatch->Cut() || !m_ToldStationColumnFailures.insert(code).second)
        return;
    tell(tr("the archive table has no column \"station\", and it cannot be added (%1): the rows "
            "name no station, so a trend also draws the rows of other stations that write this "
            "table with the same tag ids; the table's owner can add it with %2")
             .arg(oneLine(add.lastError()), QString::fromLatin1(kAddStationColumn)),
         true);
}

QByteArray ZMCoreValueArchive::rowsStation() const
{
    return m_bStationColumn ? m_Options.station.toUtf8() : QByteArray();
}

void ZMCoreValueArchive::ensureIndex(QSqlDatabase& db)
{
    const Bound bound{*m_pWatch, exchangeBound()};
    if (hasTagTimeIndex(db, bound))
        return;
    // An archive of an earlier version: the index is made once, while the samples wait in the
    // queue (and the spill file); other writers of the table wait for it too.
    QElapsedTimer took;
    took.start();
    QSqlQuery create(db);
    bool ran = false;
    {
        const Exchange exchange(Bound{*m_pWatch, kIndexBound}, db);
        ran = create.exec(QString::fromLatin1(kCreateIndex));
    }
    // Another station may have made it meanwhile; a name taken by an index of other columns
    // makes the statement do nothing.
    if (hasTagTimeIndex(db, bound)) {
        if (ran)
            tell(tr("the archive table had no index on (elem_id, time_tz), which a trend needs to "
                    "read its history without scanning the whole table: \"%1\" was made in "
                    "%2 s, and the samples waited meanwhile")
                     .arg(QString::fromLatin1(kIndexName))
                     .arg(double(took.elapsed()) / 1000.0, 0, 'f', 1),
                 false);
        return;
    }
    const QString reason =
        ran ? tr("an index \"%1\" of other columns exists").arg(QString::fromLatin1(kIndexName))
            : oneLine(create.lastError());
    if (!m_ToldIndexFailures.insert(ran ? reason : kindOf(create.lastError())).second)
        return;
    const QString text = tr("the archive table has no index on (elem_id, time_tz), and it "
                            "cannot be made (%1): a trend's read of the history scans the whole "
                            "table; the table's owner can make it with %2")
                             .arg(reason, QString::fromLatin1(kCreateIndex));
    tell(text, true);
}

// --- Batches.

bool ZMCoreValueArchive::skipStoredOfEarlierRun(QSqlDatabase& db)
{
    // A run killed after the server took its last batch from the file, and before the file
    // marked it stored, left that batch at the file's head; batches go whole and in order, so
    // what the table holds of the file is its first samples. Without the station's name in the
    // rows, another station's rows could pass for them: the file is sent whole then.
    if (!m_bTableChecked) {
        ensureTable(db);
        m_bTableChecked = true;
    }
    PGconn* session = sessionOf(db);
    const QByteArray station = rowsStation();
    if (station.isNull() || !session) {
        m_bEarlierSpill = false;
        return false;
    }
    std::vector<ZMArchiveSample> head;
    m_pSpill->Read(kBatchSamples, head);
    std::vector<long long> found;
    QSqlError error;
    if (!storedOf(session, head, station, Bound{*m_pWatch, exchangeBound()}, found, error)) {
        // A server that answered does not say it next time either; a lost connection is told by
        // the batch that follows, and the file is looked at again on the next one.
        if (!error.nativeErrorCode().isEmpty() && !error.nativeErrorCode().startsWith("08"))
            m_bEarlierSpill = false;
        return false;
    }
    std::size_t stored = 0;
    while (stored < found.size() && found[stored] == (long long)(stored) + 1)
        ++stored;
    // A file sent again whole (its header did not check) is skipped a batch at a time, up to the
    // first sample the table lacks.
    m_bEarlierSpill = stored > 0 && stored == head.size();
    if (stored == 0)
        return false;
    m_pSpill->Consume(stored);
    m_iWritten += stored;
    {
        std::lock_guard<std::mutex> lock(m_WritingMutex);
        trimSpilledLocked();
    }
    std::lock_guard<std::mutex> lock(m_StatusMutex);
    m_Status.spilled = m_pSpill->Pending();
    return m_bEarlierSpill;
}

void ZMCoreValueArchive::writeNext(QSqlDatabase& db)
{
    while (m_bEarlierSpill && m_pSpill && m_pSpill->Usable() && m_pSpill->Pending() > 0 &&
           !m_Queue.Stopped() && skipStoredOfEarlierRun(db)) {
    }
    // The spill file holds the oldest samples: it goes first, and the queue only tops up a
    // batch that takes the file's last samples.
    std::vector<ZMArchiveSample> batch;
    std::size_t fromSpill = 0;
    if (m_pSpill && m_pSpill->Pending() > 0)
        fromSpill = m_pSpill->Read(kBatchSamples, batch);
    const bool spillDone = !m_pSpill || !m_pSpill->Usable() || fromSpill == m_pSpill->Pending();
    {
        std::lock_guard<std::mutex> lock(m_WritingMutex);
        if (spillDone && batch.size() < kBatchSamples)
            m_Queue.TakeUpTo(kBatchSamples - batch.size(), batch);
        m_Writing = batch;
    }
    if (batch.empty())
        return;
    checkKilledRunEnds(db, batch, fromSpill);
    if (batch.empty()) {
        std::lock_guard<std::mutex> lock(m_WritingMutex);
        m_Writing.clear();
        return;
    }
    beforeDurable(batch);
    const Outcome outcome = writeBatch(db, batch);
    m_iWritten += outcome.written;
    release(batch, outcome.done);
    if (m_pSpill && fromSpill > 0)
        m_pSpill->Consume(std::min(outcome.done, fromSpill));
    // The link first, so that the operator hears why before the samples move to the disk.
    const auto now = Clock::now();
    switch (outcome.link) {
    case Link::Up:
        m_NextIdleCheck = now + std::chrono::milliseconds(m_Options.idleCheckMs);
        linkUp();
        break;
    case Link::Down:
        keepDoubt(batch, outcome);
        db.close();
        setLink(Link::Down, m_pWatch->Cut()
                                ? unansweredReason()
                                : tr("the connection was lost (%1)").arg(oneLine(outcome.error)));
        m_NextAttempt = now + std::chrono::milliseconds(m_Options.reconnectDelayMs);
        break;
    default:
        setLink(Link::Refused,
                tr("the server refuses the samples (%1)").arg(oneLine(outcome.error)),
                kindOf(outcome.error));
        m_NextAttempt = now + std::chrono::milliseconds(m_Options.refusedRetryMs);
        break;
    }
    keepLeft(batch, std::max(outcome.done, fromSpill));
    {
        // What was not written is queued (or spilled) again by now.
        std::lock_guard<std::mutex> lock(m_WritingMutex);
        m_Writing.clear();
        trimSpilledLocked();
    }
    // A batch that took all there was: the writer keeps up with the samples again.
    if (outcome.link == Link::Up && batch.size() < kBatchSamples &&
        (!m_pSpill || m_pSpill->Pending() == 0))
        caughtUp();
}

// The newest row of each tag of ids that the station wrote: its time and whether it holds a
// number; by the index on (elem_id, time_tz).
const char kNewestRows[] =
    "SELECT s.id, floor(extract(epoch FROM a.time_tz) * 1000)::bigint, coalesce(a.current_value "
    "<> 'NaN'::float8, false) FROM unnest($1::int[]) AS s(id) CROSS JOIN LATERAL (SELECT time_tz, "
    "current_value FROM archive WHERE elem_id = s.id AND station = $2 ORDER BY time_tz DESC, "
    "record_time DESC LIMIT 1) a";
const char kNewestRowsOfAll[] =
    "SELECT s.id, floor(extract(epoch FROM a.time_tz) * 1000)::bigint, coalesce(a.current_value "
    "<> 'NaN'::float8, false) FROM unnest($1::int[]) AS s(id) CROSS JOIN LATERAL (SELECT time_tz, "
    "current_value FROM archive WHERE elem_id = s.id ORDER BY time_tz DESC, record_time DESC "
    "LIMIT 1) a";

void ZMCoreValueArchive::checkKilledRunEnds(QSqlDatabase& db, std::vector<ZMArchiveSample>& batch,
                                            std::size_t fromSpill)
{
    if (m_UncheckedEnds.empty())
        return;
    std::vector<std::size_t> ends;
    QByteArray ids("{");
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const ZMArchiveSample& sample = batch[i];
        if (!std::isnan(sample.value) || sample.timeMs != m_iKilledRunEndMs ||
            m_UncheckedEnds.count(sample.id) == 0)
            continue;
        ends.push_back(i);
        ids += (ids.size() > 1 ? "," : "") + QByteArray::number(qlonglong(sample.id));
    }
    if (ends.empty())
        return;
    // The project tells its own tags once its elements are made, a moment after the start.
    while (m_Options.awaitOwnTags && !applyOwnTags() && !m_Queue.Stopped())
        m_Queue.WaitForStop(std::chrono::milliseconds(20));
    ids += '}';
    if (!m_bTableChecked) {
        ensureTable(db);
        m_bTableChecked = true;
    }
    PGconn* session = sessionOf(db);
    if (!session)
        return;
    const QByteArray station = rowsStation();
    const char* texts[] = {ids.constData(), station.constData()};
    PGresult* result = nullptr;
    {
        const Exchange exchange(Bound{*m_pWatch, exchangeBound()}, session);
        result = PQexecParams(session, station.isNull() ? kNewestRowsOfAll : kNewestRows,
                              station.isNull() ? 1 : 2, nullptr, texts, nullptr, nullptr, 0);
    }
    // Unanswered, the ends go as they are: the batch tells what became of the connection.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        return;
    }
    struct Newest
    {
        Zm::int64_t ms;
        bool number;
    };
    std::map<long, Newest> newest;
    for (int row = 0; row < PQntuples(result); ++row)
        newest[std::strtol(PQgetvalue(result, row, 0), nullptr, 10)] = {
            std::strtoll(PQgetvalue(result, row, 1), nullptr, 10),
            PQgetvalue(result, row, 2)[0] == 't'};
    PQclear(result);
    // The batch's own samples are newer than the table's rows: the last before the end counts.
    std::vector<bool> drop(batch.size(), false);
    for (const std::size_t i : ends) {
        const long id = batch[i].id;
        m_UncheckedEnds.erase(id);
        std::optional<Newest> last;
        if (const auto found = newest.find(id); found != newest.end())
            last = found->second;
        for (std::size_t j = 0; j < i; ++j)
            if (batch[j].id == id && !drop[j])
                last = Newest{batch[j].timeMs, !std::isnan(batch[j].value)};
        // Samples from the spill file are marked stored by their count: they go as they are.
        if ((!last || !last->number || !ownTag(id)) && i >= fromSpill)
            drop[i] = true;
        else if (last && last->number && m_Options.killedRunEndMs == 0 &&
                 last->ms >= batch[i].timeMs)
            batch[i].timeMs = last->ms + 1;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (!drop[i])
            batch[kept++] = batch[i];
    batch.resize(kept);
    std::lock_guard<std::mutex> lock(m_WritingMutex);
    m_Writing = batch;
}

ZMCoreValueArchive::Outcome
ZMCoreValueArchive::writeBatch(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch)
{
    Outcome outcome;
    if (!m_bTableChecked) {
        ensureTable(db);
        m_bTableChecked = true;
    }
    const Bound bound{*m_pWatch, exchangeBound()};
    const Committing committing = [this](const QString& transaction, int process) {
        tellCommitting(transaction, process);
    };
    if (insertAll(db, batch, rowsStation(), bound, committing, outcome.doubt, outcome.error)) {
        outcome.done = outcome.written = batch.size();
        return outcome;
    }
    if (!outcome.doubt.transaction.isEmpty() || !answers(db, bound)) {
        outcome.inDoubt = outcome.doubt.transaction.isEmpty() ? 0 : batch.size();
        outcome.link = Link::Down;
        return outcome;
    }
    // A table dropped meanwhile is made again for the next try.
    ensureTable(db);
    if (!refusesContent(outcome.error)) {
        outcome.link = Link::Refused;
        return outcome;
    }
    return writeOneByOne(db, batch);
}

ZMCoreValueArchive::Outcome
ZMCoreValueArchive::writeOneByOne(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch)
{
    Outcome outcome;
    std::vector<std::pair<std::size_t, QSqlError>> refusedRows;
    std::size_t end = 0;
    const Bound bound{*m_pWatch, exchangeBound()};
    const Committing committing = [this](const QString& transaction, int process) {
        tellCommitting(transaction, process);
    };
    for (; end < batch.size(); ++end) {
        QSqlError error;
        Doubt doubt;
        if (copyOne(db, batch[end], rowsStation(), bound, committing, doubt, error)) {
            ++outcome.written;
            continue;
        }
        const bool inDoubt = !doubt.transaction.isEmpty();
        if (inDoubt || !refusesContent(error)) {
            outcome.error = error;
            outcome.link = !inDoubt && answers(db, bound) ? Link::Refused : Link::Down;
            outcome.doubt = doubt;
            outcome.inDoubt = inDoubt ? 1 : 0;
            break;
        }
        refusedRows.emplace_back(end, error);
    }
    if (outcome.written == 0) {
        // Not one row taken: the table refuses them all, whatever their content.
        outcome.done = 0;
        if (outcome.link == Link::Up) {
            outcome.link = Link::Refused;
            outcome.error = refusedRows.front().second;
        }
        return outcome;
    }
    for (const auto& [index, error] : refusedRows)
        setAside(batch[index], error);
    outcome.done = end;
    return outcome;
}

// --- A commit that went unanswered.

void ZMCoreValueArchive::keepDoubt(const std::vector<ZMArchiveSample>& batch,
                                   const Outcome& outcome)
{
    // The samples stay in the backlog, at its head, until the server tells whether it has them.
    if (outcome.inDoubt == 0 || outcome.done + outcome.inDoubt > batch.size())
        return;
    const auto first = batch.begin() + std::ptrdiff_t(outcome.done);
    m_InDoubt.assign(first, first + std::ptrdiff_t(outcome.inDoubt));
    m_sInDoubtTransaction = outcome.doubt.transaction;
    m_iInDoubtSession = outcome.doubt.session;
    m_InDoubtSince = Clock::time_point();
}

bool ZMCoreValueArchive::settleDoubt(QSqlDatabase& db)
{
    QString state;
    {
        const Exchange exchange(Bound{*m_pWatch, exchangeBound()}, db);
        QSqlQuery ask(db);
        // The number is the server's own, never a text of anybody's.
        if (!ask.exec(QStringLiteral("SELECT txid_status(%1)").arg(m_sInDoubtTransaction)) ||
            !ask.next()) {
            if (m_pWatch->Cut() || !answers(db, Bound{*m_pWatch, exchangeBound()})) {
                db.close();
                setLink(Link::Down,
                        m_pWatch->Cut()
                            ? unansweredReason()
                            : tr("the connection was lost (%1)").arg(oneLine(ask.lastError())));
            }
            return false;
        }
        state = ask.value(0).toString();
    }
    // The session that sent the commit has not ended yet on the server's side (a cut network
    // leaves it waiting for its client as long as TCP does): given a while to end by itself, it
    // is ended then, and the server tells next time whether the commit got through.
    if (state == QLatin1String("in progress")) {
        const auto now = Clock::now();
        if (m_InDoubtSince == Clock::time_point())
            m_InDoubtSince = now;
        else if (now - m_InDoubtSince > 3 * exchangeBound()) {
            const Exchange exchange(Bound{*m_pWatch, exchangeBound()}, db);
            QSqlQuery end(db);
            end.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(m_iInDoubtSession));
        }
        return false;
    }
    if (state == QLatin1String("committed"))
        dropStored(m_InDoubt);
    m_InDoubt.clear();
    m_sInDoubtTransaction.clear();
    return true;
}

void ZMCoreValueArchive::dropStored(const std::vector<ZMArchiveSample>& stored)
{
    // They are the oldest of the backlog: the spill file's first, then the queue's.
    std::size_t matched = 0;
    if (m_pSpill && m_pSpill->Usable() && m_pSpill->Pending() > 0) {
        std::vector<ZMArchiveSample> head;
        m_pSpill->Read(stored.size(), head);
        while (matched < head.size() && sameSample(head[matched], stored[matched]))
            ++matched;
        m_pSpill->Consume(matched);
    }
    {
        std::lock_guard<std::mutex> lock(m_WritingMutex);
        std::vector<ZMArchiveSample> head;
        m_Queue.TakeUpTo(stored.size() - matched, head);
        std::size_t taken = 0;
        while (taken < head.size() && sameSample(head[taken], stored[matched + taken]))
            ++taken;
        release(head, taken);
        std::vector<ZMArchiveSample> rest(head.begin() + std::ptrdiff_t(taken), head.end());
        putBack(rest);
        matched += taken;
        trimSpilledLocked();
    }
    m_iWritten += matched;
    std::lock_guard<std::mutex> lock(m_StatusMutex);
    m_Status.spilled = m_pSpill ? m_pSpill->Pending() : 0;
}

std::chrono::milliseconds ZMCoreValueArchive::exchangeBound() const
{
    return std::chrono::seconds(m_Options.connectTimeoutSeconds);
}

QString ZMCoreValueArchive::unansweredReason() const
{
    return tr("the server did not answer within %1 s").arg(m_Options.connectTimeoutSeconds);
}

void ZMCoreValueArchive::setAside(const ZMArchiveSample& sample, const QSqlError& error)
{
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        ++m_Status.setAside;
    }
    if (!m_ToldSetAside.insert(kindOf(error)).second)
        return;
    tell(
        tr("the server refuses the value %1 of \"%2\" at %3 for its content (%4); this sample "
           "and any later one refused so are set aside")
            .arg(QString::number(sample.value), sample.name,
                 QDateTime::fromMSecsSinceEpoch(sample.timeMs, Qt::UTC).toString(Qt::ISODateWithMs),
                 oneLine(error)),
        true);
}

void ZMCoreValueArchive::finishWriting(QSqlDatabase& db)
{
    // What is queued is written while the connection is up, unless older samples wait on disk:
    // those go first at the next start, and the queue after them.
    // Samples whose commit went unanswered are written again only once the server said it has
    // not stored them; until then they go to the spill file with the rest.
    // A watch that stops before its work is done leaves it to the next run (or watch), which
    // reads the same files.
    if (m_Options.endKilledRunOnly)
        return;
    const bool settled = m_sInDoubtTransaction.isEmpty() || (db.isOpen() && settleDoubt(db));
    const bool olderOnDisk = m_pSpill && m_pSpill->Pending() > 0;
    while (db.isOpen() && m_Link == Link::Up && settled && !olderOnDisk && m_Queue.Size() > 0) {
        std::vector<ZMArchiveSample> batch;
        m_Queue.TakeUpTo(kBatchSamples, batch);
        beforeDurable(batch);
        const Outcome outcome = writeBatch(db, batch);
        m_iWritten += outcome.written;
        release(batch, outcome.done);
        if (outcome.done < batch.size()) {
            keepLeft(batch, outcome.done);
            break;
        }
    }
    if (m_Queue.Size() > 0)
        spillQueue(true);
    if (const std::size_t left = m_Queue.Size())
        qWarning().noquote() << QStringLiteral(
                                    "The value archive closes with %1 samples not written: its "
                                    "database is not reachable.")
                                    .arg(left);
    if (m_pSpill && m_pSpill->Pending() > 0)
        qWarning().noquote() << QStringLiteral(
                                    "The value archive closes with %1 samples in its "
                                    "spill file \"%2\"; they are sent at the next start.")
                                    .arg(m_pSpill->Pending())
                                    .arg(m_pSpill->Path());
    reportDrops(true);
}

// --- The spill file and the queue's drops.

void ZMCoreValueArchive::openSpill()
{
    const Zm::uint64_t budget = Zm::uint64_t(m_Settings.ArchiveSpillBudgetKB()) * 1024u;
    // A watch of a station that hangs leaves the spill file to the station, which holds it.
    if (m_Options.spillFile.isEmpty() || budget == 0 ||
        (m_Options.endKilledRunOnly && !m_Options.sendSpill))
        return;
    m_pSpill = std::make_unique<ZMValueArchiveSpill>(m_Options.spillFile, budget);
    m_bEarlierSpill = m_pSpill->Usable() && m_pSpill->Pending() > 0;
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Status.spilled = m_pSpill->Pending();
    }
    const auto warn = [this](const QString& text) { tell(text, true); };
    if (m_pSpill->TornBytes() > 0)
        warn(tr("the spill file \"%1\" ended in a torn record of %2 bytes, which was skipped")
                 .arg(m_pSpill->Path(), QString::number(m_pSpill->TornBytes())));
    if (m_pSpill->DamagedBytes() > 0) {
        const QString lost = m_pSpill->DamageUncounted()
                                 ? tr("at least %1").arg(m_pSpill->DamagedSamples())
                                 : QString::number(m_pSpill->DamagedSamples());
        const QString text =
            tr("the spill file \"%1\" held %2 damaged bytes, which were skipped: "
               "%3 samples kept in them are lost, the others are sent")
                .arg(m_pSpill->Path(), QString::number(m_pSpill->DamagedBytes()), lost);
        warn(text);
    }
    if (!m_pSpill->Usable())
        warn(tr("the spill file cannot be used: %1").arg(m_pSpill->Error()));
}

void ZMCoreValueArchive::keepLeft(std::vector<ZMArchiveSample>& batch, std::size_t firstLeft)
{
    if (firstLeft >= batch.size())
        return;
    std::vector<ZMArchiveSample> left(std::make_move_iterator(batch.begin() + firstLeft),
                                      std::make_move_iterator(batch.end()));
    // Put back in front of a queue that cannot hold them, the oldest would drop: they go to the
    // spill file then, ahead of what is queued.
    const bool fits = m_Queue.Size() + left.size() < m_Queue.HighWater();
    if (fits || !m_pSpill || !m_pSpill->Usable())
        putBack(left);
    else
        spill(left);
}

void ZMCoreValueArchive::spillQueue(bool lastTry)
{
    std::vector<ZMArchiveSample> none;
    spill(none, lastTry);
}

bool ZMCoreValueArchive::spillTakesSamples(Clock::time_point now) const
{
    // A watch only sends what the file holds: its ends wait in memory for the server.
    return !m_Options.endKilledRunOnly && m_pSpill && m_pSpill->Usable() &&
           (!m_bSpillFailing || now >= m_NextSpillTry);
}

void ZMCoreValueArchive::trimSpilledLocked()
{
    // The spill file sends its oldest first: what it no longer holds is the front of the copies.
    const std::size_t keep =
        std::size_t(std::min<Zm::uint64_t>(m_pSpill ? m_pSpill->Pending() : 0, m_Queue.Capacity()));
    while (m_Spilled.size() > keep)
        m_Spilled.pop_front();
}

bool ZMCoreValueArchive::awayFromDatabase() const
{
    return m_Link == Link::Down || m_Link == Link::Refused;
}

// An outage may last for hours: what waits in memory meanwhile would all be lost by a kill or a
// power cut, so it goes to the disk once a period, not only once the queue fills. A second keeps
// what such an end loses small, and costs one synced append a second, only while the database
// is away. A connection attempt in progress holds the writer up to its time-out.
bool ZMCoreValueArchive::timedSpillDue(Clock::time_point now)
{
    if (!awayFromDatabase() || !spillTakesSamples(now) || now < m_NextTimedSpill)
        return false;
    m_NextTimedSpill = now + std::chrono::milliseconds(m_Options.spillWithinMs);
    return m_Queue.Size() > 0;
}

void ZMCoreValueArchive::spill(std::vector<ZMArchiveSample>& samples, bool lastTry)
{
    // At the close the file is tried once more, however short ago it failed.
    const bool takes = lastTry ? m_pSpill && m_pSpill->Usable() : spillTakesSamples(Clock::now());
    if (!takes)
        return putBack(samples);
    Zm::uint64_t dropped = 0;
    bool appended = false;
    {
        // A trend's read finds each sample in the queue or among the spilled ones, never in
        // neither.
        std::lock_guard<std::mutex> lock(m_WritingMutex);
        m_Queue.TakeAll(samples);
        beforeDurable(samples);
        appended = m_pSpill->Append(samples, dropped);
        if (appended) {
            release(samples, samples.size());
            m_Spilled.insert(m_Spilled.end(), samples.begin(), samples.end());
            trimSpilledLocked();
        } else {
            // The queue keeps them; when it fills, its oldest give way.
            putBack(samples);
        }
    }
    bool writesAgain = false;
    if (!appended) {
        spillFailed();
    } else if (m_bSpillFailing) {
        // Space came back: the samples go to the disk again, and the state's notice tells what
        // the queue dropped meanwhile.
        m_bSpillFailing = false;
        m_bDropping = false;
        writesAgain = true;
    }
    if (dropped > 0) {
        m_iSpillDropped += dropped;
        m_sLossReason = tr("the disk budget of %1 kB for the spill file is spent")
                            .arg(m_Settings.ArchiveSpillBudgetKB());
        m_bDropping = true;
    }
    m_bSpilling = m_bSpilling || appended;
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Status.spilled = m_pSpill->Pending();
    }
    if (!publish() && writesAgain)
        tell(tr("the spill file \"%1\" is written again").arg(m_pSpill->Path()), false);
}

void ZMCoreValueArchive::spillFailed()
{
    m_NextSpillTry = Clock::now() + std::chrono::milliseconds(m_Options.spillRetryMs);
    if (m_bSpillFailing)
        return;
    m_bSpillFailing = true;
    // Nothing is lost yet: the queue holds the samples until it is full.
    tell(tr("the spill file cannot be written (%1); the samples wait in memory, and the file is "
            "tried again")
             .arg(m_pSpill->Error()),
         true);
}

void ZMCoreValueArchive::noteQueueDrops()
{
    const Zm::uint64_t dropped = m_Queue.Dropped();
    if (dropped == m_iSeenQueueDrops)
        return;
    m_iSeenQueueDrops = dropped;
    if (!m_bDropping) {
        if (!m_pSpill || !m_pSpill->Usable())
            m_sLossReason = tr("the memory queue is full and there is no spill file");
        else if (m_bSpillFailing)
            m_sLossReason = tr("the memory queue is full and the spill file cannot be written (%1)")
                                .arg(m_pSpill->Error());
        else
            m_sLossReason = tr("the memory queue filled faster than it was written");
    }
    m_bDropping = true;
    reportDrops(false);
    publish();
}

void ZMCoreValueArchive::reportDrops(bool final)
{
    const Zm::uint64_t dropped = DroppedSamples();
    if (dropped == m_iReportedDrops)
        return;
    const Zm::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (!final && m_iLastDropReportMs != 0 && now - m_iLastDropReportMs < kDropReportIntervalMs)
        return;
    qWarning().noquote() << QStringLiteral("The value archive dropped %1 of the oldest samples (%2 "
                                           "in all): %3.")
                                .arg(dropped - m_iReportedDrops)
                                .arg(dropped)
                                .arg(m_sLossReason);
    m_iReportedDrops = dropped;
    m_iLastDropReportMs = now;
}

// --- The state.

void ZMCoreValueArchive::caughtUp()
{
    if (!m_bCatchingUp && !m_bSpilling && !m_bDropping)
        return;
    m_bCatchingUp = m_bSpilling = m_bDropping = false;
    publish();
}

void ZMCoreValueArchive::linkUp()
{
    if (m_Link != Link::Up) {
        // A new connection, or the first batch taken after refusals: the outage is over.
        m_Link = Link::Up;
        m_sReason.clear();
        m_ToldRefusals.clear();
        // Samples kept on disk during the outage (or by an earlier run) are written now.
        m_bCatchingUp = m_bSpilling || m_bDropping || (m_pSpill && m_pSpill->Pending() > 0) ||
                        m_Queue.Size() >= kBatchSamples;
        m_bSpilling = m_bDropping = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Status.spilled = m_pSpill ? m_pSpill->Pending() : 0;
    }
    publish();
}

void ZMCoreValueArchive::setLink(Link link, const QString& reason, const QString& kind)
{
    // The periods of the outage's spills count from its start: what waited then goes a period
    // later, after the operator heard why.
    const bool wasAway = awayFromDatabase();
    m_Link = link;
    if (!wasAway && awayFromDatabase())
        m_NextTimedSpill = Clock::now() + std::chrono::milliseconds(m_Options.spillWithinMs);
    m_sReason = reason;
    const bool newKind = link == Link::Refused && m_ToldRefusals.insert(kind).second;
    // A new kind of refusal is told even while the state stays (spilling, dropping).
    if (!publish() && newKind) {
        const ZMValueArchiveStatus status = Status();
        tell(status,
             status.state == State::Dropping ? Describe(status) + QStringLiteral("; ") + reason
                                             : Describe(status),
             true, false);
    }
}

ZMValueArchiveStatus::State ZMCoreValueArchive::derivedState() const
{
    if (m_bDropping)
        return State::Dropping;
    if (m_bSpilling)
        return State::Spilling;
    switch (m_Link) {
    case Link::Unknown:
        return State::Starting;
    case Link::Up:
        return m_bCatchingUp ? State::Writing : State::Connected;
    case Link::Down:
        return State::Queueing;
    case Link::Refused:
        break;
    }
    return State::Refused;
}

bool ZMCoreValueArchive::publish()
{
    const State state = derivedState();
    bool changed;
    State previous;
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        previous = m_Status.state;
        changed = m_Status.state != state;
        m_Status.state = state;
        m_Status.reason = m_sReason;
        m_Status.lossReason = m_sLossReason;
    }
    if (!changed)
        return false;
    // The notice that ends the dropping says how many went, however the count grew after the
    // notice that began it. The text and the status the notice carries come from one snapshot:
    // the queue drops on the producer's thread meanwhile.
    const ZMValueArchiveStatus status = Status();
    const QString loss =
        previous == State::Dropping ? lossSinceDropping(status.dropped) : QString();
    // Every state in which the samples do not reach the database is a fault of the archive, a
    // server gone as much as one that refuses; the first state after it ends the fault.
    const bool trouble = notWriting(state) || !loss.isEmpty();
    tell(status, Describe(status) + loss, trouble, true, notWriting(previous) && !trouble);
    return true;
}

bool ZMCoreValueArchive::notWriting(State state)
{
    return state == State::Queueing || state == State::Refused || state == State::Spilling ||
           state == State::Dropping;
}

QString ZMCoreValueArchive::lossSinceDropping(Zm::uint64_t dropped)
{
    const Zm::uint64_t lost = dropped - std::min(dropped, m_iDropsTold);
    m_iDropsTold = dropped;
    if (lost == 0)
        return QString();
    return tr("; %1 of the oldest samples were lost while the archive was dropping (%2 since it "
              "was opened)")
        .arg(lost)
        .arg(dropped);
}

void ZMCoreValueArchive::tell(const QString& text, bool malfunction, bool stateChange)
{
    tell(Status(), text, malfunction, stateChange);
}

void ZMCoreValueArchive::tell(ZMValueArchiveStatus status, const QString& text, bool malfunction,
                              bool stateChange, bool recovered)
{
    ZMValueArchiveNotice notice;
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        status.serial = ++m_Status.serial;
    }
    notice.status = status;
    notice.text = text;
    notice.malfunction = malfunction;
    notice.recovered = recovered;
    notice.stateChange = stateChange;
    // A fault and its end are said on standard error too, for a station nobody watches.
    if (malfunction)
        qWarning().noquote() << QStringLiteral("The value archive: %1.").arg(text);
    else if (recovered)
        qInfo().noquote() << QStringLiteral("The value archive: %1.").arg(text);
    if (m_Observer)
        m_Observer(notice);
}

void ZMCoreValueArchive::TellUnread(const QString& why) const
{
    if (!m_Observer)
        return;
    ZMValueArchiveNotice notice;
    notice.status = Status();
    notice.text = tr("a trend draws no archived values: %1").arg(why);
    notice.malfunction = true;
    m_Observer(notice);
}
