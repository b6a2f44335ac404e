#include "core/base/zm_core_value_archive.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QtDebug>

#include <chrono>
#include <unistd.h>

namespace {

const QString kWriterConnection = QStringLiteral("arhive");
const QString kCheckConnection = QStringLiteral("tempConnection");
const QString kCleaningConnection = QStringLiteral("arhiveCleaning");
const QString kExportConnection = QStringLiteral("arhiveToFile");
const QString kExportBaseName = QStringLiteral("ZM_archive");

const char kCreateTable[] = "CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, "
                            "elem_id INT, elem_name VARCHAR(100), current_value double precision)";
const char kInsertSample[] = "INSERT INTO archive (record_time, time_tz, elem_id, elem_name, "
                             "current_value) VALUES (:rt, :tm, :elId, :elName, :val)";
const char kSelectRows[] =
    "SELECT record_time, time_tz, elem_id, elem_name, current_value FROM archive";

// A full queue is logged at most this often, so that a long outage writes a line now and then.
constexpr Zm::int64_t kDropReportIntervalMs = 10000;
// An export is written to the file in pieces of about this size.
constexpr int kExportChunkBytes = 64 * 1024;

// Indexes 0 to 17 of the workstation's archive duration: cleaning period and age limit.
struct DurationEntry
{
    int periodMs;
    const char* ageLimit; // PostgreSQL interval; null: rows are not deleted by age
};
constexpr int kHour = 3600000;
constexpr int kDay = 24 * kHour;
const DurationEntry kDurations[] = {
    {kDay, nullptr},        {0, nullptr},          {kHour, "1 day"},     {kHour, "2 days"},
    {kHour, "3 days"},      {kDay, "3 days"},      {kDay, "10 days"},    {kDay, "1 week"},
    {kDay, "5 weeks"},      {kDay, "1 month"},     {kDay, "2 months"},   {kDay, "3 months"},
    {7 * kDay, "3 months"}, {kDay, "1 year"},      {7 * kDay, "1 year"}, {10 * kDay, "1 year"},
    {10 * kDay, "3 years"}, {20000, "15 minutes"},
};
constexpr Zm::uint32_t kDurationCount = sizeof(kDurations) / sizeof(kDurations[0]);

// Indexes 1 to 17 of the workstation's archive size, in thousands of bytes (0 sets no limit).
const int kSizes[] = {0,     128,    256,    512,    1000,    2000,    4000,    8000, 32000,
                      64000, 128000, 256000, 512000, 1000000, 2000000, 4000000, 32,   64};
constexpr Zm::uint32_t kSizeCount = sizeof(kSizes) / sizeof(kSizes[0]);

ZMCoreValueArchive::Options& defaultOptions()
{
    static ZMCoreValueArchive::Options options;
    return options;
}

QString quotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

bool answers(QSqlDatabase& db)
{
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("SELECT 1"));
}

void bindSample(QSqlQuery& query, const ZMArchiveSample& sample)
{
    query.bindValue(QStringLiteral(":rt"), QDateTime::currentDateTimeUtc());
    query.bindValue(QStringLiteral(":tm"), QDateTime::fromMSecsSinceEpoch(sample.timeMs, Qt::UTC));
    query.bindValue(QStringLiteral(":elId"), QVariant::fromValue<qlonglong>(sample.id));
    query.bindValue(QStringLiteral(":elName"), ZMCoreValueArchive::CutElementName(sample.name));
    query.bindValue(QStringLiteral(":val"), sample.value);
}

} // namespace

ZMCoreValueArchive::ZMCoreValueArchive(const ZMARMSettings& settings, const Options& options)
    : m_Settings(settings), m_Options(options), m_Queue(options.queueCapacity)
{
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMCoreValueArchive::ClearArchiveRows);
    if (!m_Settings.UseArchive())
        return;
    const int period = CleaningPeriodMs(m_Settings.MaximumArchiveDuration());
    if (period > 0)
        m_pTimer->start(period);
    m_WriterThread = std::thread([this] { writerLoop(); });
}

ZMCoreValueArchive::~ZMCoreValueArchive()
{
    m_pTimer->stop();
    m_Queue.Stop();
    if (m_WriterThread.joinable())
        m_WriterThread.join();
    std::lock_guard<std::mutex> lock(m_CleaningThreadMutex);
    if (m_CleaningThread.joinable())
        m_CleaningThread.join();
}

void ZMCoreValueArchive::SetDefaultOptions(const Options& options)
{
    defaultOptions() = options;
}

ZMCoreValueArchive::Options ZMCoreValueArchive::DefaultOptions()
{
    return defaultOptions();
}

int ZMCoreValueArchive::CleaningPeriodMs(Zm::uint32_t durationIndex)
{
    return durationIndex < kDurationCount ? kDurations[durationIndex].periodMs : 0;
}

QString ZMCoreValueArchive::AgeLimit(Zm::uint32_t durationIndex)
{
    if (durationIndex >= kDurationCount || !kDurations[durationIndex].ageLimit)
        return QString();
    return QString::fromLatin1(kDurations[durationIndex].ageLimit);
}

int ZMCoreValueArchive::SizeLimit(Zm::uint32_t sizeIndex)
{
    return sizeIndex < kSizeCount ? kSizes[sizeIndex] : 0;
}

QString ZMCoreValueArchive::CutElementName(const QString& name)
{
    int length = 0;
    int characters = 0;
    while (length < name.size() && characters < kNameLength) {
        const bool pair = name.at(length).isHighSurrogate() && length + 1 < name.size() &&
                          name.at(length + 1).isLowSurrogate();
        length += pair ? 2 : 1;
        ++characters;
    }
    return length == name.size() ? name : name.left(length);
}

QString ZMCoreValueArchive::CsvField(const QString& text)
{
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int ZMCoreValueArchive::CheckSize() const
{
    return m_Settings.UseArchive() ? SizeLimit(m_Settings.MaximumArchiveSize()) : 0;
}

QString ZMCoreValueArchive::ExportFolder() const
{
    if (!m_Options.exportFolder.isEmpty())
        return m_Options.exportFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void ZMCoreValueArchive::configure(QSqlDatabase& db, bool withDatabaseName) const
{
    if (withDatabaseName)
        db.setDatabaseName(m_Settings.ArchiveDatabaseName());
    db.setUserName(m_Settings.ArchiveUserName());
    db.setPassword(m_Settings.ArchivePassword());
    db.setHostName(m_Settings.ArchiveServer());
    bool ok = false;
    const int port = m_Settings.ArchivePort().toInt(&ok, 10);
    if (ok)
        db.setPort(port);
    // Without a time-out the client library waits on a silent server as long as TCP does.
    if (db.driverName() == QLatin1String("QPSQL"))
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=zm_rtm_archive")
                                 .arg(m_Options.connectTimeoutSeconds));
}

void ZMCoreValueArchive::SaveToArchive(long id, const QString& name, double previous,
                                       double current, const QDateTime& time)
{
    // Written so that a NaN on either side counts as a change.
    if (current == previous || !m_WriterThread.joinable())
        return;
    m_Queue.Push({id, name, current, time.toMSecsSinceEpoch()});
}

bool ZMCoreValueArchive::CheckDBExisting(const QString& name)
{
    if (!m_Settings.UseArchive())
        return false;
    std::lock_guard<std::mutex> lock(m_CheckMutex);
    bool answered = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString(), kCheckConnection);
        configure(db, false);
        if (db.open()) {
            answered = databaseExists(db, name);
        } else if (!m_bCheckFailureShown.exchange(true)) {
            // Shown once: the writer repeats the check until the server answers.
            qDebug("Failed to open connection.");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kCheckConnection);
    return answered;
}

bool ZMCoreValueArchive::databaseExists(QSqlDatabase& db, const QString& name)
{
    QSqlQuery exists(db);
    exists.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
    exists.bindValue(QStringLiteral(":name"), name);
    if (!exists.exec())
        return false;
    const bool found = exists.next();
    qDebug(found ? "true" : "false");
    if (found)
        return true;
    // A creation can fail for a while (another session copying the template database at the
    // same moment): the database counts as unchecked then, so the writer tries again.
    QSqlQuery create(db);
    if (create.exec(QStringLiteral("CREATE DATABASE ") + quotedIdentifier(name)))
        return true;
    qDebug("cannot create db");
    return false;
}

// --- The writer thread.

void ZMCoreValueArchive::writerLoop()
{
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString(), kWriterConnection);
        configure(db, true);
        m_bDatabaseChecked = CheckDBExisting(m_Settings.ArchiveDatabaseName());
        const std::chrono::milliseconds delay(m_Options.reconnectDelayMs);
        std::vector<ZMArchiveSample> batch;
        // Runs until stopped; at the stop what is queued is still written while connected.
        while (m_Queue.WaitForSamples()) {
            const bool stopping = m_Queue.Stopped();
            if (!db.isOpen() && (stopping || !connectWriter(db))) {
                if (stopping)
                    break;
                reportDrops(false);
                m_Queue.WaitForStop(delay);
                continue;
            }
            m_Queue.TakeAll(batch);
            if (writeBatch(db, batch) == BatchResult::ConnectionLost) {
                m_Queue.PutBack(batch);
                db.close();
                if (!stopping)
                    m_Queue.WaitForStop(delay);
            }
            reportDrops(false);
        }
        if (const std::size_t left = m_Queue.Size())
            qWarning().noquote() << QStringLiteral(
                                        "The value archive closes with %1 samples not written: its "
                                        "database is not reachable.")
                                        .arg(left);
        reportDrops(true);
        db.close();
    }
    QSqlDatabase::removeDatabase(kWriterConnection);
}

bool ZMCoreValueArchive::connectWriter(QSqlDatabase& db)
{
    // A server that was down when the project opened may lack the database still.
    if (!m_bDatabaseChecked)
        m_bDatabaseChecked = CheckDBExisting(m_Settings.ArchiveDatabaseName());
    if (!db.open())
        return false;
    m_bDatabaseChecked = true;
    ensureTable(db);
    return true;
}

void ZMCoreValueArchive::ensureTable(QSqlDatabase& db)
{
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral(
            "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_schema = 'public'")))
        return;
    while (tables.next()) {
        if (tables.value(0).toString() == QLatin1String("archive"))
            return;
    }
    QSqlQuery create(db);
    create.exec(QString::fromLatin1(kCreateTable));
}

ZMCoreValueArchive::BatchResult ZMCoreValueArchive::writeBatch(QSqlDatabase& db,
                                                               std::vector<ZMArchiveSample>& batch)
{
    bool written = db.transaction();
    if (written) {
        QSqlQuery insert(db);
        written = insert.prepare(QString::fromLatin1(kInsertSample));
        for (auto sample = batch.cbegin(); written && sample != batch.cend(); ++sample) {
            bindSample(insert, *sample);
            written = insert.exec();
        }
        written = written && db.commit();
        if (!written)
            db.rollback();
    }
    if (written) {
        m_iWritten += batch.size();
        batch.clear();
        return BatchResult::Written;
    }
    if (!answers(db))
        return BatchResult::ConnectionLost;
    // The server is there but refused the batch (a table dropped meanwhile, a value it does not
    // take): what can be stored is stored one by one, the rest is logged and dropped.
    ensureTable(db);
    writeOneByOne(db, batch);
    batch.clear();
    return BatchResult::Written;
}

void ZMCoreValueArchive::writeOneByOne(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch)
{
    QSqlQuery insert(db);
    insert.prepare(QString::fromLatin1(kInsertSample));
    std::size_t failed = 0;
    QString error;
    for (const ZMArchiveSample& sample : batch) {
        bindSample(insert, sample);
        if (insert.exec()) {
            ++m_iWritten;
        } else {
            ++failed;
            error = insert.lastError().text();
        }
    }
    if (failed > 0)
        qWarning().noquote() << QStringLiteral("The value archive could not store %1 samples: %2")
                                    .arg(failed)
                                    .arg(error);
}

void ZMCoreValueArchive::reportDrops(bool final)
{
    const Zm::uint64_t dropped = m_Queue.Dropped();
    if (dropped == m_iReportedDrops)
        return;
    const Zm::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (!final && m_iLastDropReportMs != 0 && now - m_iLastDropReportMs < kDropReportIntervalMs)
        return;
    qWarning().noquote() << QStringLiteral("The value archive's queue was full: %1 of the oldest "
                                           "samples were dropped (%2 in all).")
                                .arg(dropped - m_iReportedDrops)
                                .arg(dropped);
    m_iReportedDrops = dropped;
    m_iLastDropReportMs = now;
}

// --- Cleaning and export.

void ZMCoreValueArchive::ClearArchiveRows()
{
    if (!m_Settings.UseArchive())
        return;
    std::lock_guard<std::mutex> lock(m_CleaningThreadMutex);
    if (m_bCleaningBusy.load())
        return;
    if (m_CleaningThread.joinable())
        m_CleaningThread.join();
    m_bCleaningBusy.store(true);
    m_CleaningThread = std::thread([this] {
        cleaningRun();
        m_bCleaningBusy.store(false);
    });
}

bool ZMCoreValueArchive::WaitForCleaning(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_bCleaningBusy.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ZMCoreValueArchive::cleaningRun()
{
    std::lock_guard<std::mutex> lock(m_CleaningMutex);
    const Zm::uint32_t index = m_Settings.MaximumArchiveDuration();
    if (index >= kDurationCount)
        return;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString(), kCleaningConnection);
        configure(db, true);
        if (db.open()) {
            const QString ageLimit = AgeLimit(index);
            // A size limit replaces the age limit.
            if (ageLimit.isEmpty() || CheckSize() != 0) {
                exportLocked();
            } else {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("DELETE FROM archive WHERE time_tz < "
                                              "CURRENT_TIMESTAMP - INTERVAL '%1'")
                                   .arg(ageLimit)))
                    query.exec(QStringLiteral("VACUUM archive"));
                query.finish();
                query.clear();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(kCleaningConnection);
}

QString ZMCoreValueArchive::SaveArchiveToFile()
{
    std::lock_guard<std::mutex> lock(m_CleaningMutex);
    return exportLocked();
}

namespace {

void rollback(QSqlDatabase& db)
{
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
}

// Opens a file of the export's name that does not exist yet; false when none can be made.
bool openNewFile(QFile& file, const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
    const QString base = QDir(folder).filePath(kExportBaseName + QLatin1Char('_') + stamp);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        file.setFileName(attempt == 1 ? base + QStringLiteral(".csv")
                                      : QStringLiteral("%1_%2.csv").arg(base).arg(attempt));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (file.error() != QFileDevice::OpenError || !file.exists())
            return false;
    }
    return false;
}

QByteArray csvLine(const QSqlQuery& rows)
{
    QStringList fields;
    for (int column = 0; column < 5; ++column)
        fields << ZMCoreValueArchive::CsvField(rows.value(column).toString());
    return (fields.join(QLatin1Char(';')) + QLatin1Char('\n')).toUtf8();
}

} // namespace

QString ZMCoreValueArchive::exportLocked()
{
    const int limit = CheckSize();
    if (limit == 0)
        return QString();
    QString written;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString(), kExportConnection);
        configure(db, true);
        if (db.open())
            written = exportTable(db, limit);
        db.close();
    }
    QSqlDatabase::removeDatabase(kExportConnection);
    return written;
}

QString ZMCoreValueArchive::exportTable(QSqlDatabase& db, int limit)
{
    QSqlQuery size(db);
    if (!size.exec(QStringLiteral("SELECT pg_relation_size('archive')")) || !size.next())
        return QString();
    if (limit > size.value(0).toLongLong() / 1000)
        return QString();
    size.finish();
    // One snapshot for reading and deleting: the delete takes exactly the rows that were read,
    // and rows the writer inserts meanwhile stay for the next export.
    QSqlQuery transaction(db);
    if (!transaction.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")))
        return QString();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    QFile file;
    if (!rows.exec(QString::fromLatin1(kSelectRows)) || !rows.next() ||
        !openNewFile(file, ExportFolder())) {
        rollback(db);
        return QString();
    }
    bool ok = true;
    QByteArray chunk;
    do {
        chunk += csvLine(rows);
        if (chunk.size() >= kExportChunkBytes) {
            ok = file.write(chunk) == chunk.size();
            chunk.clear();
        }
    } while (ok && rows.next());
    ok = ok && !rows.lastError().isValid();
    ok = ok && file.write(chunk) == chunk.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    rows.finish();
    if (!ok) {
        file.remove();
        rollback(db);
        qWarning().noquote() << QStringLiteral("The value archive could not be exported to \"%1\"; "
                                               "its rows stay in the table.")
                                    .arg(file.fileName());
        return QString();
    }
    QSqlQuery clear(db);
    if (!clear.exec(QStringLiteral("DELETE FROM archive")) ||
        !clear.exec(QStringLiteral("COMMIT"))) {
        rollback(db);
        return file.fileName();
    }
    clear.exec(QStringLiteral("VACUUM archive"));
    clear.finish();
    clear.clear();
    return file.fileName();
}
