// A trend's read of a large value archive, and the archive's writing rate, against a PostgreSQL
// server the benchmark starts itself with the tests' script (ZM_PG_SCRIPT) and stops at its end.
//
// BM_TrendRead/rows: the runtime's reader (ZMValueArchiveReader::Read) as a trend scrolled an hour
// back asks it: 20 curves, of each the newest 500 rows (a trend's default buffer) of the hour that
// ended an hour before the newest row. The table is made by the archive's writer (with what it
// makes with the table) and filled with rows rows of 200 tags, a row every 5 s per tag, in time
// order as the writer writes them, so that a bigger table holds a longer history and the read
// takes the same 10,000 rows from any size.
// BM_IndexedSelect/rows, the yardstick: the same rows read through the same driver, one
// connection per read as the reader opens, by plain SELECTs over a copy of the table with an
// index on (elem_id, time_tz) of the benchmark's own.
// BM_PreparedLibpqRead/rows, the yardstick of the reader's own cost: the same SELECT over the same
// table by a statement prepared once through libpq itself, on one connection opened once.
// Each read is checked against one reference query over the copy: the count and the sum of the
// values read, else the benchmark fails.
//
// BM_WriterRate/rows/samples/index: the value archive writing samples samples of 1,000 tags into
// the same table, with the index it makes (index 1) and with that index dropped (0, the table of
// an earlier version); items per second are rows written. Fails when a sample is dropped, is not
// written within a minute, or the table did not grow by every sample.
// BM_InsertYardstick/rows/samples/index, the writer's yardstick: the same samples written the way
// the writer wrote them before, batches of 4,096 in one transaction each as INSERT statements of
// 512 rows of literals, on a connection of the benchmark's own (no thread or queue around it),
// with the index and without; checked by the table's growth the same way.

#include "bench/zm_bench_archive.h"
#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_reader.h"

#include "bench/zm_bench_main.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kPassword[] = "zm-test-Secret-7"; // set by the server script
constexpr int kTags = 200;
constexpr int kStepSeconds = 5;
constexpr int kCurves = 20;
constexpr int kBuffer = 500;
// The newest row of every table; the read's hour ends an hour before it.
const qint64 kNewestMs = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
constexpr qint64 kHourMs = 3600 * 1000;
constexpr qint64 kFromMs = -2 * kHourMs;
constexpr qint64 kToMs = -kHourMs;

// The tests' server, started at the first benchmark that needs it and stopped at the end.
class Server
{
public:
    ~Server()
    {
        if (!m_sPort.isEmpty())
            script(QStringLiteral("stop"));
    }
    // The port, or empty with why.
    QString Port(std::string& why)
    {
        if (m_sPort.isEmpty() && m_sWhy.empty())
            start();
        why = m_sWhy;
        return m_sPort;
    }

private:
    bool script(const QString& action)
    {
        QProcess process;
        process.setWorkingDirectory(QStringLiteral("/"));
        process.start(QStringLiteral("bash"), {QStringLiteral(ZM_PG_SCRIPT), action, state()});
        const bool done = process.waitForFinished(120000) && process.exitCode() == 0;
        if (!done)
            m_sWhy = "the server script failed: " + process.readAllStandardError().toStdString();
        return done;
    }
    QString state() const { return m_Dir.filePath(QStringLiteral("server.state")); }
    void start()
    {
        if (!script(QStringLiteral("start")))
            return;
        QFile file(state());
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith("port="))
                    m_sPort = QString::fromLatin1(line.mid(5));
        }
        if (m_sPort.isEmpty())
            m_sWhy = "the server script named no port";
    }

    QTemporaryDir m_Dir;
    QString m_sPort;
    std::string m_sWhy;
};

Server& server()
{
    static Server running;
    return running;
}

ZMARMSettings settings(const QString& port, const QString& database)
{
    return zm_bench::ArchiveSettings(port, database, QString::fromLatin1(kPassword));
}

// A connection of the benchmark's own, opened (lastError says why not) and closed with it.
class Connection
{
public:
    Connection(const QString& port, const QString& database, const QString& name) : m_sName(name)
    {
        m_Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        ZMValueArchiveReader::Configure(m_Db, settings(port, database), 10, true);
        m_Db.open();
    }
    ~Connection()
    {
        m_Db.close();
        m_Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_sName);
    }
    QSqlDatabase& Db() { return m_Db; }
    // Runs sql; empty, or why it failed.
    std::string Run(const QString& sql)
    {
        QSqlQuery query(m_Db);
        if (query.exec(sql))
            return std::string();
        return sql.left(60).toStdString() + "...: " + query.lastError().text().toStdString();
    }
    qlonglong Number(const QString& sql)
    {
        QSqlQuery query(m_Db);
        return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
    }

private:
    QString m_sName;
    QSqlDatabase m_Db;
};

std::vector<long> curves()
{
    std::vector<long> ids;
    for (int i = 0; i < kCurves; ++i)
        ids.push_back(long(i * (kTags / kCurves)));
    return ids;
}

QString timeLiteral(qint64 offsetMs)
{
    return QLatin1Char('\'') +
           QDateTime::fromMSecsSinceEpoch(kNewestMs + offsetMs, Qt::UTC)
               .toString(Qt::ISODateWithMs) +
           QLatin1Char('\'');
}

// What a read took: the rows and the sum of their values.
struct Taken
{
    qlonglong rows = 0;
    double sum = 0.0;
    qint64 times = 0; // the sum of the times in milliseconds
    bool operator==(const Taken& other) const
    {
        return rows == other.rows && sum == other.sum && times == other.times;
    }
};

std::string described(const Taken& taken)
{
    return std::to_string(taken.rows) + " rows of sum " + std::to_string(taken.sum) +
           " at times of sum " + std::to_string(taken.times);
}

// A database per table size, filled once for the process; what the read of it must take.
struct Table
{
    QString database;
    Taken expected;
    std::string why; // why the table could not be made
};

// The runtime's writer makes the table (and what it makes with it) with its first sample.
std::string writerMakesTable(const QString& port, const QString& database)
{
    ZMCoreValueArchive archive(settings(port, database), ZMCoreValueArchive::DefaultOptions());
    archive.SaveToArchive(0, QStringLiteral("first"), 0.0, 1.0,
                          QDateTime::currentMSecsSinceEpoch());
    QElapsedTimer since;
    since.start();
    while (archive.WrittenSamples() < 1) {
        if (since.elapsed() > 60000)
            return "the archive wrote nothing: " +
                   ZMCoreValueArchive::Describe(archive.Status()).toStdString();
        QThread::msleep(5);
    }
    return std::string();
}

std::string fill(Connection& db, qlonglong rows)
{
    const qlonglong perTag = rows / kTags;
    const QString insert =
        QStringLiteral("INSERT INTO archive (record_time, time_tz, elem_id, elem_name, "
                       "current_value) SELECT t, t, i % %1, 'tag_' || (i % %1), i FROM (SELECT "
                       "i, timestamptz %2 - (%3 - 1 - i / %1) * interval '%4 seconds' AS t FROM "
                       "generate_series(0, %5 - 1) i) s")
            .arg(kTags)
            .arg(timeLiteral(0))
            .arg(perTag)
            .arg(kStepSeconds)
            .arg(perTag * kTags);
    for (const QString& sql :
         {QStringLiteral("TRUNCATE archive"), insert,
          QStringLiteral("CREATE TABLE yardstick AS SELECT * FROM archive"),
          QStringLiteral("CREATE INDEX yardstick_by_tag ON yardstick (elem_id, time_tz)"),
          QStringLiteral("VACUUM ANALYZE archive"), QStringLiteral("VACUUM ANALYZE yardstick")}) {
        const std::string why = db.Run(sql);
        if (!why.empty())
            return why;
    }
    return std::string();
}

Taken reference(Connection& db)
{
    QStringList ids;
    for (long id : curves())
        ids << QString::number(id);
    QSqlQuery query(db.Db());
    query.exec(QStringLiteral("SELECT count(*), sum(v), sum(ms) FROM unnest(ARRAY[%1]) tag CROSS "
                              "JOIN LATERAL (SELECT current_value AS v, (extract(epoch FROM "
                              "time_tz) * 1000)::bigint AS ms FROM yardstick WHERE elem_id = "
                              "tag AND time_tz BETWEEN %2 AND %3 ORDER BY time_tz DESC LIMIT %4) r")
                   .arg(ids.join(','), timeLiteral(kFromMs), timeLiteral(kToMs))
                   .arg(kBuffer));
    Taken taken;
    if (query.next()) {
        taken.rows = query.value(0).toLongLong();
        taken.sum = query.value(1).toDouble();
        taken.times = query.value(2).toLongLong();
    }
    return taken;
}

const Table& table(const QString& port, qlonglong rows)
{
    static std::map<qlonglong, Table> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    Table& t = made[rows];
    t.database = QStringLiteral("trend_%1").arg(rows);
    {
        Connection postgres(port, QStringLiteral("postgres"), QStringLiteral("bench_server"));
        t.why = postgres.Run(QStringLiteral("CREATE DATABASE ") + t.database);
    }
    QString why;
    const QString layout = zm_bench::TableStatementsAsked(why);
    if (t.why.empty() && !layout.isEmpty()) {
        Connection db(port, t.database, QStringLiteral("bench_layout"));
        t.why = (why.isEmpty() ? zm_bench::MakeTableAsAsked(db.Db(), layout) : why).toStdString();
    }
    if (t.why.empty())
        t.why = writerMakesTable(port, t.database);
    if (t.why.empty()) {
        Connection db(port, t.database, QStringLiteral("bench_fill"));
        t.why = fill(db, rows);
        t.expected = reference(db);
    }
    if (t.why.empty() && t.expected.rows != kCurves * kBuffer)
        t.why = "the table holds " + described(t.expected) + " in the window, not " +
                std::to_string(kCurves * kBuffer);
    return t;
}

// The table of this run's size, or nullptr after failing the benchmark.
const Table* tableFor(benchmark::State& state, QString& port)
{
    std::string why;
    port = server().Port(why);
    if (port.isEmpty()) {
        zm_bench::Fail(state, why);
        return nullptr;
    }
    const Table& t = table(port, state.range(0));
    if (!t.why.empty()) {
        zm_bench::Fail(state, t.why);
        return nullptr;
    }
    return &t;
}

void BM_TrendRead(benchmark::State& state)
{
    QString port;
    const Table* t = tableFor(state, port);
    if (t == nullptr)
        return;
    const ZMValueArchiveReader reader(settings(port, t->database), 10);
    const std::vector<long> ids = curves();
    Taken taken;
    QString error;
    for (auto _ : state) {
        const ZMArchiveRows read =
            reader.Read(ids, kNewestMs + kFromMs, kNewestMs + kToMs, kBuffer);
        error = read.error;
        taken = Taken();
        for (const ZMArchiveSample& sample : read.rows) {
            ++taken.rows;
            taken.sum += sample.value;
            taken.times += sample.timeMs;
        }
    }
    zm_bench::Check(state, error.isEmpty() && taken == t->expected,
                    "the read took " + described(taken) + ", not " + described(t->expected) + " (" +
                        error.toStdString() + ")");
    state.SetItemsProcessed(state.iterations() * taken.rows);
}

Taken plainSelect(const QString& port, const QString& database, std::string& why)
{
    Taken taken;
    Connection db(port, database, QStringLiteral("bench_yardstick"));
    if (!db.Db().isOpen()) {
        why = db.Db().lastError().text().toStdString();
        return taken;
    }
    for (long id : curves()) {
        QSqlQuery query(db.Db());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT time_tz, current_value FROM yardstick WHERE "
                                       "elem_id = %1 AND time_tz >= %2 AND time_tz <= %3 ORDER BY "
                                       "time_tz DESC LIMIT %4")
                            .arg(id)
                            .arg(timeLiteral(kFromMs), timeLiteral(kToMs))
                            .arg(kBuffer))) {
            why = query.lastError().text().toStdString();
            return taken;
        }
        // What the reader hands on of each row: its time in milliseconds and its value.
        while (query.next()) {
            const QDateTime time = query.value(0).toDateTime();
            if (!time.isValid())
                continue;
            ++taken.rows;
            taken.sum += query.value(1).toDouble();
            taken.times += time.toMSecsSinceEpoch();
        }
    }
    return taken;
}

void BM_IndexedSelect(benchmark::State& state)
{
    QString port;
    const Table* t = tableFor(state, port);
    if (t == nullptr)
        return;
    Taken taken;
    std::string why;
    for (auto _ : state)
        taken = plainSelect(port, t->database, why);
    zm_bench::Check(state, why.empty() && taken == t->expected,
                    "the SELECTs took " + described(taken) + ", not " + described(t->expected) +
                        " (" + why + ")");
    state.SetItemsProcessed(state.iterations() * taken.rows);
}

// The yardstick of the reader's own cost: the same rows by a prepared statement straight through
// libpq, on one connection opened once (as a client that keeps its connection has it), the same
// SELECT as the reader's over the same table, each row's milliseconds and value parsed from the
// server's text.
const char kPreparedSelect[] =
    "SELECT floor(extract(epoch FROM time_tz) * 1000)::bigint, current_value FROM archive WHERE "
    "elem_id = $1 AND time_tz >= $2 AND time_tz <= $3 ORDER BY time_tz DESC LIMIT $4";

std::string preparedRead(PGconn* session, Taken& taken)
{
    taken = Taken();
    const std::string from = timeLiteral(kFromMs).remove(QLatin1Char('\'')).toStdString();
    const std::string to = timeLiteral(kToMs).remove(QLatin1Char('\'')).toStdString();
    const std::string limit = std::to_string(kBuffer);
    for (long id : curves()) {
        const std::string tag = std::to_string(id);
        const char* values[] = {tag.c_str(), from.c_str(), to.c_str(), limit.c_str()};
        PGresult* result = PQexecPrepared(session, "trend", 4, values, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            const std::string why = PQerrorMessage(session);
            PQclear(result);
            return why;
        }
        for (int row = 0, rows = PQntuples(result); row < rows; ++row) {
            if (PQgetisnull(result, row, 0))
                continue;
            ++taken.rows;
            taken.times += std::strtoll(PQgetvalue(result, row, 0), nullptr, 10);
            taken.sum += std::strtod(PQgetvalue(result, row, 1), nullptr);
        }
        PQclear(result);
    }
    return std::string();
}

void BM_PreparedLibpqRead(benchmark::State& state)
{
    QString port;
    const Table* t = tableFor(state, port);
    if (t == nullptr)
        return;
    const std::string conninfo = "host=127.0.0.1 port=" + port.toStdString() +
                                 " user=postgres dbname=" + t->database.toStdString() +
                                 " password=" + kPassword;
    std::unique_ptr<PGconn, void (*)(PGconn*)> session(PQconnectdb(conninfo.c_str()), PQfinish);
    std::string why;
    if (PQstatus(session.get()) != CONNECTION_OK) {
        why = PQerrorMessage(session.get());
    } else {
        PGresult* prepared = PQprepare(session.get(), "trend", kPreparedSelect, 0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            why = PQerrorMessage(session.get());
        PQclear(prepared);
    }
    Taken taken;
    for (auto _ : state) {
        if (!why.empty())
            break;
        why = preparedRead(session.get(), taken);
    }
    zm_bench::Check(state, why.empty() && taken == t->expected,
                    "the prepared read took " + described(taken) + ", not " +
                        described(t->expected) + " (" + why + ")");
    state.SetItemsProcessed(state.iterations() * taken.rows);
}

// --- The writer.

// Well under the queue's high water mark, so that the queue never spills nor drops.
constexpr Zm::uint64_t kBacklog = 40000;
constexpr int kWriterTags = 1000;

// Hands samples to archive as fast as it takes them; false when they were not all written.
bool writeSamples(ZMCoreValueArchive& archive, Zm::uint64_t samples, const QStringList& names)
{
    QElapsedTimer clock;
    clock.start();
    const Zm::uint64_t before = archive.WrittenSamples();
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    for (Zm::uint64_t i = 0; i < samples; ++i) {
        if (i % 1000 == 0 && i > kBacklog &&
            !zm_bench::WaitWritten(archive, before + i - kBacklog, clock))
            return false;
        const int tag = int(i % kWriterTags);
        archive.SaveToArchive(tag, names[tag], -1.0, double(i), startMs + qint64(i / kWriterTags));
    }
    return zm_bench::WaitWritten(archive, before + samples, clock);
}

// The index as the case asks: made as the writer makes it, or dropped (an earlier version's
// table). Empty, or why not.
std::string setIndex(Connection& db, bool withIndex)
{
    return db.Run(withIndex ? QStringLiteral("CREATE INDEX IF NOT EXISTS archive_elem_id_time_tz "
                                             "ON archive (elem_id, time_tz)")
                            : QStringLiteral("DROP INDEX IF EXISTS archive_elem_id_time_tz"));
}

// The rows that hold a number: the archive's close ends every tag's values with a row without
// one, which is no sample written.
const char kNumberedRows[] = "SELECT count(*) FROM archive WHERE current_value <> 'NaN'";

// Empty when the table grew by rows since before (-1: unknown), else what it holds.
std::string grewBy(Connection& db, qlonglong before, qlonglong rows)
{
    const qlonglong now = db.Number(QString::fromLatin1(kNumberedRows));
    if (before >= 0 && now == before + rows)
        return std::string();
    return "the table holds " + std::to_string(now) + " rows with a number, not " +
           std::to_string(before + rows);
}

QStringList writerNames()
{
    QStringList names;
    for (int i = 0; i < kWriterTags; ++i)
        names << QStringLiteral("s0_from_1_%1").arg(i);
    return names;
}

void BM_WriterRate(benchmark::State& state)
{
    QString port;
    const Table* t = tableFor(state, port);
    if (t == nullptr)
        return;
    const Zm::uint64_t samples = Zm::uint64_t(state.range(1));
    const bool withIndex = state.range(2) != 0;
    const QStringList names = writerNames();
    Connection db(port, t->database, QStringLiteral("bench_writer"));
    std::string why;
    for (auto _ : state) {
        state.PauseTiming();
        const qlonglong before = db.Number(QString::fromLatin1(kNumberedRows));
        // The writer looks at the table with its first sample, and makes the index if it lacks
        // it; the index goes after that, as an earlier version's table never had it.
        auto archive = std::make_unique<ZMCoreValueArchive>(settings(port, t->database),
                                                            ZMCoreValueArchive::DefaultOptions());
        if (!writeSamples(*archive, 1, names))
            why = "the first sample was not written";
        if (!withIndex && why.empty())
            why = setIndex(db, false);
        state.ResumeTiming();
        if (why.empty() && !writeSamples(*archive, samples, names))
            why = "not written within a minute: " +
                  ZMCoreValueArchive::Describe(archive->Status()).toStdString();
        state.PauseTiming();
        if (why.empty() && archive->DroppedSamples() != 0)
            why = std::to_string(archive->DroppedSamples()) + " samples dropped";
        archive.reset();
        if (why.empty())
            why = grewBy(db, before, qlonglong(samples) + 1);
        state.ResumeTiming();
        if (!why.empty())
            break;
    }
    zm_bench::Check(state, why.empty(), why);
    state.SetItemsProcessed(state.iterations() * qint64(samples));
}

// --- The yardstick: the writer's earlier way, batches of 4,096 samples in one transaction each,
// sent as INSERT statements of 512 rows of literals that the driver formats; on a connection of
// the benchmark's own, without the writer's thread and queue around it.

constexpr int kYardstickBatch = 4096;
constexpr int kYardstickRowsPerStatement = 512;

QString literal(const QSqlDriver& driver, QSqlField& field, const QVariant& value)
{
    field.setValue(value);
    return driver.formatValue(field);
}

QString insertStatement(const QSqlDriver& driver, const std::vector<ZMArchiveSample>& batch,
                        std::size_t first, std::size_t last)
{
    QSqlField time(QString(), QVariant::DateTime);
    QSqlField id(QString(), QVariant::LongLong);
    QSqlField name(QString(), QVariant::String);
    QSqlField value(QString(), QVariant::Double);
    const QString recorded = literal(driver, time, QDateTime::currentDateTimeUtc());
    QString sql = QStringLiteral("INSERT INTO archive (record_time, time_tz, elem_id, elem_name, "
                                 "current_value) VALUES ");
    sql.reserve(sql.size() + int(last - first) * 96);
    for (std::size_t i = first; i < last; ++i) {
        const ZMArchiveSample& sample = batch[i];
        sql += i == first ? QLatin1String("(") : QLatin1String(",(");
        sql += recorded;
        sql += QLatin1Char(',');
        sql += literal(driver, time, QDateTime::fromMSecsSinceEpoch(sample.timeMs, Qt::UTC));
        sql += QLatin1Char(',');
        sql += literal(driver, id, QVariant::fromValue<qlonglong>(sample.id));
        sql += QLatin1Char(',');
        sql += literal(driver, name, ZMCoreValueArchive::CutElementName(sample.name));
        sql += QLatin1Char(',');
        sql += literal(driver, value, sample.value);
        sql += QLatin1Char(')');
    }
    return sql;
}

// Empty, or why the batch was not written.
std::string insertBatch(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch)
{
    if (!db.transaction())
        return db.lastError().text().toStdString();
    QSqlQuery insert(db);
    for (std::size_t first = 0; first < batch.size(); first += kYardstickRowsPerStatement) {
        const std::size_t last = std::min(batch.size(), first + kYardstickRowsPerStatement);
        if (!insert.exec(insertStatement(*db.driver(), batch, first, last))) {
            const std::string why = insert.lastError().text().toStdString();
            db.rollback();
            return why;
        }
    }
    return db.commit() ? std::string() : db.lastError().text().toStdString();
}

void BM_InsertYardstick(benchmark::State& state)
{
    QString port;
    const Table* t = tableFor(state, port);
    if (t == nullptr)
        return;
    const int samples = int(state.range(1));
    const QStringList names = writerNames();
    Connection db(port, t->database, QStringLiteral("bench_yardstick_writer"));
    std::string why = setIndex(db, state.range(2) != 0);
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    for (auto _ : state) {
        state.PauseTiming();
        const qlonglong before = db.Number(QString::fromLatin1(kNumberedRows));
        state.ResumeTiming();
        // The samples as the writer takes them from its queue: made as they come.
        for (int first = 0; why.empty() && first < samples; first += kYardstickBatch) {
            std::vector<ZMArchiveSample> batch;
            for (int i = first; i < std::min(samples, first + kYardstickBatch); ++i) {
                const int tag = i % kWriterTags;
                batch.push_back({tag, names[tag], double(i), startMs + i / kWriterTags});
            }
            why = insertBatch(db.Db(), batch);
        }
        state.PauseTiming();
        if (why.empty())
            why = grewBy(db, before, samples);
        state.ResumeTiming();
        if (!why.empty())
            break;
    }
    zm_bench::Check(state, why.empty(), why);
    state.SetItemsProcessed(state.iterations() * qint64(samples));
}

// The smoke run's size (bench_smoke), then the sizes the figures are taken at; each read beside
// its yardstick, size by size.
constexpr qlonglong kTableRows[] = {300000, 1000000, 10000000};
constexpr qlonglong kWriterSamples[] = {5000, 200000, 200000};

void registerBenchmarks()
{
    for (std::size_t i = 0; i < std::size(kTableRows); ++i) {
        for (auto [name, function] : {std::pair{"BM_TrendRead", &BM_TrendRead},
                                      std::pair{"BM_PreparedLibpqRead", &BM_PreparedLibpqRead},
                                      std::pair{"BM_IndexedSelect", &BM_IndexedSelect}})
            benchmark::RegisterBenchmark(name, function)
                ->Arg(kTableRows[i])
                ->ArgName("rows")
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    // The writer beside its earlier way, each with its index and without.
    for (std::size_t i = 0; i < std::size(kTableRows); ++i) {
        for (auto [name, function] : {std::pair{"BM_WriterRate", &BM_WriterRate},
                                      std::pair{"BM_InsertYardstick", &BM_InsertYardstick}})
            benchmark::RegisterBenchmark(name, function)
                ->Args({kTableRows[i], qlonglong(kWriterSamples[i]), 1})
                ->Args({kTableRows[i], qlonglong(kWriterSamples[i]), 0})
                ->ArgNames({"rows", "samples", "index"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt SQL finds its drivers through the application.
    QCoreApplication application(argc, argv);
    registerBenchmarks();
    return zm_bench::RunBenchmarks(argc, argv);
}
