// How far one server's value archives fall behind a large plant: STATIONS processes of one value
// archive each (a station's runtime has one, with its own writer connection), all writing into
// one table of one PostgreSQL server. Every 200 ms (the stations' period) each archive is handed
// TAGS changed samples at once, as a station's cycle hands them over, the stations' cycles spread
// evenly over the period. After SECONDS the feeding stops and every sample must be written; the
// lag of a sample is the moment its row was committed, so visible to a reader (its transaction's
// commit time, which the server keeps with track_commit_timestamp on), minus its own time, read
// back from the table (the rows without a number that end each tag's values at the close left
// out). Beside it, as the yardstick, the server's own ingest of as many rows into the same table
// and index: STATIONS sessions at once, each one INSERT ... SELECT ... FROM generate_series of its
// share. Prints the samples a second offered, the lag's p50, p95 and maximum (and the p95 of the
// part up to the batch's composition, the rest being the server's), the ingest's rows a second and
// the offered rate over it; exits 1 when a sample was dropped, not written within a minute, the
// table does not hold every sample once, or the server keeps no commit times. With
// ZM_BENCH_ARCHIVE_TABLE naming a file of SQL statements, they make the table in the database
// (which must exist then) before the stations start.
//
//   bench_scale_archive_lag STATIONS TAGS SECONDS PG_PORT DATABASE [PASSWORD]
//   (each station's process: the same arguments after --station INDEX START_MS)

#include "bench/zm_bench_archive.h"
#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_reader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr auto kPeriod = std::chrono::milliseconds(200);

struct Plant
{
    int stations = 0;
    int tags = 0;
    int seconds = 0;
    ZMARMSettings settings;
};

// Station s's tag t: an id and a name of the stations' shape, unique over the plant.
long tagId(const Plant& plant, int station, int tag)
{
    return long(station) * plant.tags + tag;
}

// Feeds the station's archive its tags once a period at the station's phase from startMs on until
// seconds have passed; the number of cycles it was handed.
int feed(const Plant& plant, int station, Zm::int64_t startMs, ZMCoreValueArchive& archive)
{
    QStringList names;
    for (int t = 0; t < plant.tags; ++t)
        names << QStringLiteral("s%1_from_%2_%3")
                     .arg(station)
                     .arg((station + 1) % plant.stations)
                     .arg(t);
    const int cycles = int(std::chrono::seconds(plant.seconds) / kPeriod);
    const Zm::int64_t phaseMs = Zm::int64_t(kPeriod.count()) * station / plant.stations;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const Zm::int64_t dueMs = startMs + cycle * Zm::int64_t(kPeriod.count()) + phaseMs;
        const Zm::int64_t waitMs = dueMs - QDateTime::currentMSecsSinceEpoch();
        if (waitMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        const Zm::int64_t nowMs = QDateTime::currentMSecsSinceEpoch();
        for (int t = 0; t < plant.tags; ++t)
            archive.SaveToArchive(tagId(plant, station, t), names[t], -1.0, double(cycle), nowMs);
    }
    return cycles;
}

// The lag's figures from the table, or why not; rows is what the table holds.
struct Figures
{
    long long rows = -1;
    double p50 = 0, p95 = 0, max = 0;
    double composedP95 = 0; // the part up to the batch's composition (its record time)
    QString why;
};

// Runs statement on a connection of its own named name, its first row's fields into row when it
// gives one; false with why.
bool runStatement(const ZMARMSettings& settings, const QString& name, const QString& statement,
                  QVariantList* row, QString& why)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        ZMValueArchiveReader::Configure(db, settings, 600, true);
        QSqlQuery query(db);
        if (!db.open()) {
            why = db.lastError().text();
        } else if (!query.exec(statement) || (row && !query.next())) {
            why = query.lastError().text();
        } else {
            for (int c = 0; row && c < query.record().count(); ++c)
                *row << query.value(c);
            ok = true;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

const char kLagStatement[] =
    "SELECT count(*), percentile_cont(0.5) WITHIN GROUP (ORDER BY lag), "
    "percentile_cont(0.95) WITHIN GROUP (ORDER BY lag), max(lag), "
    "percentile_cont(0.95) WITHIN GROUP (ORDER BY composed), count(*) FILTER (WHERE lag IS NULL) "
    "FROM (SELECT extract(epoch FROM pg_xact_commit_timestamp(xmin) - time_tz) * 1000 AS lag, "
    "extract(epoch FROM record_time - time_tz) * 1000 AS composed FROM archive "
    "WHERE elem_id >= 0 AND elem_id < %1 AND current_value <> 'NaN') l";

// Empty when the server keeps each transaction's commit time, which the lag is timed to; else why.
QString commitTimesWhy(const ZMARMSettings& settings)
{
    QVariantList kept;
    QString why;
    if (!runStatement(settings, QStringLiteral("kept"),
                      QStringLiteral("SHOW track_commit_timestamp"), &kept, why))
        return why;
    if (kept.value(0).toString() != QLatin1String("on"))
        return QStringLiteral("the server keeps no commit times, which the lag is timed to: start "
                              "it with -c track_commit_timestamp=on");
    return QString();
}

Figures readFigures(const Plant& plant)
{
    Figures figures;
    const QString name = QStringLiteral("lag");
    QVariantList row;
    const long stationIds = tagId(plant, plant.stations, 0);
    if (!runStatement(plant.settings, name, QString::fromLatin1(kLagStatement).arg(stationIds),
                      &row, figures.why))
        return figures;
    if (row.value(5).toLongLong() != 0) {
        figures.why = QStringLiteral("%1 rows have no commit time: was track_commit_timestamp "
                                     "turned on while they were written?")
                          .arg(row.value(5).toLongLong());
        return figures;
    }
    figures.rows = row.value(0).toLongLong();
    figures.p50 = row.value(1).toDouble();
    figures.p95 = row.value(2).toDouble();
    figures.max = row.value(3).toDouble();
    figures.composedP95 = row.value(4).toDouble();
    return figures;
}

// The yardstick: the server's own ingest of rows rows into the same table and index, in as many
// sessions at once as there are stations, each one INSERT ... SELECT ... FROM generate_series of
// its share, the rows shaped as the stations' (times, ids past theirs, names, values); rows a
// second from the sessions' start to the last one's commit, or 0 with why.
double ingestRate(const Plant& plant, long long rows, QString& why)
{
    const long long share = rows / plant.stations;
    std::vector<QString> failures(std::size_t(plant.stations));
    std::vector<std::thread> sessions;
    QElapsedTimer clock;
    clock.start();
    for (int s = 0; s < plant.stations; ++s) {
        const QString statement =
            QStringLiteral("INSERT INTO archive (record_time, time_tz, elem_id, elem_name, "
                           "current_value) SELECT now(), now() + g * interval '1 microsecond', "
                           "%1 + g % %2, 's%3_from_%4_' || (g % %2), g "
                           "FROM generate_series(0, %5) g")
                .arg(tagId(plant, plant.stations + s, 0))
                .arg(plant.tags)
                .arg(s)
                .arg((s + 1) % plant.stations)
                .arg(share - 1);
        sessions.emplace_back([&plant, &failures, statement, s] {
            runStatement(plant.settings, QStringLiteral("ingest%1").arg(s), statement, nullptr,
                         failures[std::size_t(s)]);
        });
    }
    for (std::thread& session : sessions)
        session.join();
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    for (const QString& failure : failures)
        if (!failure.isEmpty()) {
            why = QStringLiteral("the server's own ingest failed: %1").arg(failure);
            return 0.0;
        }
    return double(share * plant.stations) / seconds;
}

// One station's process: its archive's first sample (the first station's makes the table) before
// startMs, then its cycles; 0 when every sample was written and none dropped.
int runStation(const Plant& plant, int station, Zm::int64_t startMs)
{
    ZMCoreValueArchive archive(plant.settings, ZMCoreValueArchive::DefaultOptions());
    QElapsedTimer clock;
    clock.start();
    archive.SaveToArchive(-1 - station, QStringLiteral("first"), 0.0, 1.0,
                          QDateTime::currentMSecsSinceEpoch());
    if (!zm_bench::WaitWritten(archive, 1, clock)) {
        std::fprintf(stderr, "station %d wrote nothing: %s\n", station,
                     qPrintable(ZMCoreValueArchive::Describe(archive.Status())));
        return 1;
    }
    const Zm::uint64_t samples =
        Zm::uint64_t(feed(plant, station, startMs, archive)) * plant.tags + 1;
    clock.restart();
    if (!zm_bench::WaitWritten(archive, samples, clock) || archive.DroppedSamples() != 0) {
        std::fprintf(stderr, "station %d wrote %llu of %llu samples, dropped %llu: %s\n", station,
                     static_cast<unsigned long long>(archive.WrittenSamples()),
                     static_cast<unsigned long long>(samples),
                     static_cast<unsigned long long>(archive.DroppedSamples()),
                     qPrintable(ZMCoreValueArchive::Describe(archive.Status())));
        return 1;
    }
    return 0;
}

// The table as the run asks for it (ZM_BENCH_ARCHIVE_TABLE), made before the stations start;
// empty, or why not.
QString makeTable(const ZMARMSettings& settings)
{
    QString why;
    const QString statements = zm_bench::TableStatementsAsked(why);
    if (statements.isEmpty() || !why.isEmpty())
        return why;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("layout"));
        ZMValueArchiveReader::Configure(db, settings, 10, true);
        why = db.open() ? zm_bench::MakeTableAsAsked(db, statements) : db.lastError().text();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("layout"));
    return why;
}

// Starts the stations' processes (the first alone, as it makes the table) and waits for them;
// false when one failed.
bool runStations(const Plant& plant, const QStringList& args)
{
    // Time for every process to start and connect before the first cycle.
    const Zm::int64_t startMs = QDateTime::currentMSecsSinceEpoch() + 3000 + 100 * plant.stations;
    std::vector<std::unique_ptr<QProcess>> processes;
    bool ok = true;
    for (int s = 0; s < plant.stations; ++s) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(args[0], QStringList{QStringLiteral("--station"), QString::number(s),
                                            QString::number(startMs)} +
                                    args.mid(1));
        if (!process->waitForStarted())
            ok = false;
        processes.push_back(std::move(process));
    }
    for (auto& process : processes)
        ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit &&
             process->exitCode() == 0 && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments();
    int station = -1;
    Zm::int64_t startMs = 0;
    if (args.size() > 3 && args[1] == QLatin1String("--station")) {
        station = args[2].toInt();
        startMs = args[3].toLongLong();
        args = QStringList{args[0]} + args.mid(4);
    }
    Plant plant;
    if (args.size() >= 6) {
        plant.stations = args[1].toInt();
        plant.tags = args[2].toInt();
        plant.seconds = args[3].toInt();
    }
    if (args.size() < 6 || args.size() > 7 || plant.stations < 1 || plant.tags < 1 ||
        plant.seconds < 1) {
        std::fprintf(stderr, "usage: %s STATIONS TAGS SECONDS PG_PORT DATABASE [PASSWORD]\n",
                     argv[0]);
        return 2;
    }
    plant.settings = zm_bench::ArchiveSettings(args[4], args[5], args.value(6));
    if (station >= 0)
        return runStation(plant, station, startMs);
    const QString commitWhy = commitTimesWhy(plant.settings);
    if (!commitWhy.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(commitWhy));
        return 1;
    }
    const QString tableWhy = makeTable(plant.settings);
    if (!tableWhy.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(tableWhy));
        return 1;
    }
    const bool stationsOk = runStations(plant, application.arguments());
    const Figures figures = readFigures(plant);
    const long long expected =
        (long long)(plant.seconds * 1000 / kPeriod.count()) * plant.tags * plant.stations;
    const double offered = plant.stations * plant.tags * 5.0;
    std::printf("%d value archives of %d tags every 200 ms (%.0f samples/s) for %d s: %lld rows, "
                "lag to the commit p50 %.0f ms, p95 %.0f ms, max %.0f ms (to the batch's "
                "composition p95 %.0f ms)\n",
                plant.stations, plant.tags, offered, plant.seconds, figures.rows, figures.p50,
                figures.p95, figures.max, figures.composedP95);
    if (!stationsOk || !figures.why.isEmpty() || figures.rows != expected) {
        std::fprintf(stderr,
                     "not every sample was written once: %s (the table holds %lld rows, "
                     "not %lld)\n",
                     qPrintable(figures.why), figures.rows, expected);
        return 1;
    }
    QString ingestWhy;
    const double ingest = ingestRate(plant, expected, ingestWhy);
    if (ingest <= 0.0) {
        std::fprintf(stderr, "%s\n", qPrintable(ingestWhy));
        return 1;
    }
    std::printf("the server's own ingest of %lld rows in %d sessions into the same table: %.0f "
                "rows/s; offered / ingest %.2f\n",
                expected, plant.stations, ingest, offered / ingest);
    return 0;
}
