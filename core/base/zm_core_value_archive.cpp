#include "core/base/zm_core_value_archive.h"

#include "core/base/zm_core_value_archive_export_file.h"
#include "core/base/zm_core_value_archive_reader.h"
#include "core/base/zm_core_value_archive_spill.h"
#include "core/base/zm_core_value_archive_watch.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/passwords/zm_protected_password.h"
#include "zm_common/values/zm_text_characters.h"
#include "zm_common/process/zm_thread_limit.h"
#include "zm_common/files/zm_writable_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>
#include <QVariant>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kCheckConnection = QStringLiteral("tempConnection");
const QString kCleaningConnection = QStringLiteral("arhiveCleaning");
const QString kExportConnection = QStringLiteral("arhiveToFile");
const QString kExportBaseName = QStringLiteral("ZM_archive");

const char kSelectRows[] =
    "SELECT record_time, time_tz, elem_id, elem_name, current_value FROM archive";

// An export is written to the file in pieces of about this size.
constexpr int kExportChunkBytes = 64 * 1024;
// A table of more pages than this is measured by a sample of about as many (8 MB of 8 kB pages),
// never read whole.
constexpr qint64 kMeasuredPages = 1024;
// A cleaning or an export takes as long as the table is large: its bound only ends a wait on a
// server that stopped answering. The close of the archive cuts a run off at once.
constexpr std::chrono::hours kCleaningBound(1);

// The cleaning's exchanges with the server over db while it lives, within kCleaningBound.
class CleaningExchange
{
public:
    CleaningExchange(ZMValueArchiveWatch& watch, const QSqlDatabase& db) : m_Watch(watch)
    {
        m_Watch.Begin(ZMValueArchiveWatch::SocketOf(db), kCleaningBound);
    }
    ~CleaningExchange() { m_Watch.End(); }
    CleaningExchange(const CleaningExchange&) = delete;
    CleaningExchange& operator=(const CleaningExchange&) = delete;

private:
    ZMValueArchiveWatch& m_Watch;
};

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

// An index the lists do not hold (a file written by hand or by a later version) cleans nothing:
// no entry is guessed for it, the last one deleting every row older than 15 minutes. The station
// says so on standard error, as the archive then grows without a bound of its own.
void tellUnknownIndexes(Zm::uint32_t duration, Zm::uint32_t size)
{
    const auto tell = [](const char* what, Zm::uint32_t index, Zm::uint32_t count) {
        if (index >= count)
            qWarning().noquote()
                << QStringLiteral("The workstation's archive %1 %2 is none of its list (0 to %3): "
                                  "the value archive deletes no row by it. Choose one in the "
                                  "workstation's settings.")
                       .arg(QLatin1String(what), QString::number(index),
                            QString::number(count - 1));
    };
    tell("duration", duration, kDurationCount);
    tell("size", size, kSizeCount);
}

ZMCoreValueArchive::Options& defaultOptions()
{
    static ZMCoreValueArchive::Options options;
    return options;
}

std::mutex& observerMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZMCoreValueArchive::Observer& installedObserver()
{
    static ZMCoreValueArchive::Observer observer;
    return observer;
}

std::atomic<Zm::uint64_t> archivesMade{0};

QString quotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

ZMCoreValueArchive::ZMCoreValueArchive(const ZMARMSettings& settings, const Options& options)
    : m_Settings(settings), m_Options(options), m_Queue(options.queueCapacity)
{
    {
        std::lock_guard<std::mutex> lock(observerMutex());
        m_Observer = installedObserver();
    }
    m_Status.archive = ++archivesMade;
    m_Status.spillFile = m_Options.spillFile;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMCoreValueArchive::ClearArchiveRows);
    // Without its writer the archive would take samples and never store them: the project is
    // refused, with what it lacks and where to raise it.
    const auto refuse = [](const std::string& reason) {
        throw std::runtime_error(
            tr("The value archive cannot be kept: no thread could be made for its writer (%1). "
               "%2, then open the project again")
                .arg(QString::fromLocal8Bit(reason.c_str()), zm_thread_limit::Mend())
                .toStdString());
    };
    // The watches that bound the server's answers run threads of their own too; the writer's
    // is made here, where a refusal can still be told.
    m_pCleaningWatch = std::make_unique<ZMValueArchiveWatch>();
    if (!m_Settings.UseArchive())
        return;
    m_pWatch = std::make_unique<ZMValueArchiveWatch>();
    for (const ZMValueArchiveWatch* watch : {m_pCleaningWatch.get(), m_pWatch.get()}) {
        if (!watch->Running())
            refuse(watch->Refusal());
    }
    tellUnknownIndexes(m_Settings.MaximumArchiveDuration(), m_Settings.MaximumArchiveSize());
    const int period = CleaningPeriodMs(m_Settings.MaximumArchiveDuration());
    if (period > 0)
        m_pTimer->start(period);
    // What a station that is gone had handed to its watch is older than the ends of its run.
    for (ZMArchiveSample& sample : m_Options.handed)
        m_Queue.Push(std::move(sample));
    m_Options.handed.clear();
    m_sInDoubtTransaction = m_Options.inDoubtTransaction;
    m_iInDoubtSession = m_Options.inDoubtSession;
    awaitEarlierWatch();
    readJournal();
    endKilledRun();
    try {
        m_WriterThread = std::thread([this] { runWriter(); });
    } catch (const std::system_error& error) {
        refuse(error.code().message());
    }
    startRunWatch();
    if (m_iRunWatchFd >= 0) {
        ::fcntl(m_iRunWatchFd, F_SETFL, ::fcntl(m_iRunWatchFd, F_GETFL) | O_NONBLOCK);
        m_iLastBeatMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        try {
            m_HeartbeatThread = std::thread([this] { heartbeat(); });
            m_bBeating = true;
        } catch (const std::system_error& error) {
            // Without its beats the watch would end the values of a station that runs: it goes.
            std::lock_guard<std::mutex> lock(m_HandMutex);
            ::close(m_iRunWatchFd);
            m_iRunWatchFd = -1;
            tell(tr("the run's watch is not started: no thread could be made for its heartbeat "
                    "(%1); should this station be killed, its last values read as current until "
                    "it starts again. %2")
                     .arg(QString::fromLocal8Bit(error.code().message().c_str()),
                          zm_thread_limit::Mend()),
                 true);
        }
    }
}

void ZMCoreValueArchive::runWriter()
{
    // The writer's entry: a failed assertion (the runtime's Throw mode) costs the pass it broke,
    // reported once per place, never the thread, whose end would take the station with it. The
    // next pass starts afresh after the reconnect delay: spill file and connection made anew
    // (adding the connection again replaces the one the broken pass left).
    for (;;) {
        try {
            writerLoop();
            return;
        } catch (const Zm::AssertionFailure& failure) {
            Zm::ReportSkippedCall(failure,
                                  tr("a pass of the value archive's writer").toStdString());
        }
        m_pSpill.reset();
        if (m_Queue.Stopped())
            return;
        waitFor(std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(m_Options.reconnectDelayMs),
                false);
    }
}

ZMCoreValueArchive::~ZMCoreValueArchive()
{
    EndValues(QDateTime::currentDateTimeUtc());
    m_pTimer->stop();
    // A cleaning run waiting on a server that stands still would hold the close as long.
    m_pCleaningWatch->CutAll();
    m_Queue.Stop();
    if (m_WriterThread.joinable())
        m_WriterThread.join();
    std::lock_guard<std::mutex> lock(m_CleaningThreadMutex);
    if (m_CleaningThread.joinable())
        m_CleaningThread.join();
    if (m_HeartbeatThread.joinable()) {
        {
            std::lock_guard<std::mutex> beat(m_HeartbeatMutex);
            m_bHeartbeatStopping = true;
        }
        m_HeartbeatStop.notify_one();
        m_HeartbeatThread.join();
    }
    // The spill file is free before the watch hears of the close: it sends what the file holds.
    if (m_iSpillLockFd >= 0)
        ::close(m_iSpillLockFd);
    // Last: the watch looks at the run file once this is closed, and finds it gone when the run
    // ended here.
    if (m_iRunWatchFd >= 0)
        ::close(m_iRunWatchFd);
    if (m_iJournalOpenFd >= 0)
        ::close(m_iJournalOpenFd);
}

void ZMCoreValueArchive::SetDefaultOptions(const Options& options)
{
    defaultOptions() = options;
}

ZMCoreValueArchive::Options ZMCoreValueArchive::DefaultOptions()
{
    return defaultOptions();
}

void ZMCoreValueArchive::SetObserver(Observer observer)
{
    std::lock_guard<std::mutex> lock(observerMutex());
    installedObserver() = std::move(observer);
}

ZMCoreValueArchive::SpillPlace ZMCoreValueArchive::SpillPlaceOf(const QString& projectFile)
{
    const QFileInfo project(projectFile);
    if (projectFile.isEmpty() || project.completeBaseName().isEmpty())
        return {};
    const QString beside = project.absolutePath() + QLatin1Char('/') + project.completeBaseName() +
                           QStringLiteral(".zmspill");
    // Asked as the system asks it: a folder of another owner and a read-only mount fail alike.
    if (::access(QFile::encodeName(project.absolutePath()).constData(), W_OK) == 0)
        return {beside, QString()};
    const QString cause = QString::fromLocal8Bit(std::strerror(errno));
    const zm_folders::WritableFolder own = zm_folders::FindWritableFolder(
        std::string(), "rtm/value_archive", zm_folders::FolderUse::Logs);
    if (own.path.empty())
        return {beside,
                QStringLiteral("the folder \"%1\" of the project cannot be written (%2), "
                               "nor the user's own folder (%3): the samples the database "
                               "cannot take wait in memory only, and a kill loses them")
                    .arg(project.absolutePath(), cause, QString::fromLocal8Bit(own.why.c_str()))};
    const QByteArray hash =
        QCryptographicHash::hash(project.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8);
    const QString file = QFile::decodeName(own.path.c_str()) + project.completeBaseName() +
                         QLatin1Char('-') + QString::fromLatin1(hash) + QStringLiteral(".zmspill");
    return {file, QStringLiteral("the folder \"%1\" of the project cannot be written (%2): the "
                                 "samples the database cannot take are kept in \"%3\"")
                      .arg(project.absolutePath(), cause, file)};
}

QString ZMCoreValueArchive::SpillFileName(const QString& projectFile)
{
    return SpillPlaceOf(projectFile).file;
}

QString ZMCoreValueArchive::StationOf(const QString& projectFile)
{
    if (projectFile.isEmpty())
        return QString();
    // One project reached by another path (a link, a relative one) is the same station.
    const QFileInfo project(projectFile);
    const QString canonical = project.canonicalFilePath();
    return QSysInfo::machineHostName() + QLatin1Char(':') +
           (canonical.isEmpty() ? project.absoluteFilePath() : canonical);
}

ZMValueArchiveStatus ZMCoreValueArchive::Status() const
{
    std::lock_guard<std::mutex> lock(m_StatusMutex);
    ZMValueArchiveStatus status = m_Status;
    status.queued = m_Queue.Size();
    status.dropped = DroppedSamples();
    return status;
}

QString ZMCoreValueArchive::Describe(const ZMValueArchiveStatus& status)
{
    using State = ZMValueArchiveStatus::State;
    const QString kept = QString::number(status.queued + status.spilled);
    QString text;
    switch (status.state) {
    case State::Starting:
        text = tr("connecting to the database");
        break;
    case State::Connected:
        text = tr("connected");
        break;
    case State::Writing:
        text = tr("writing %1 kept samples").arg(kept);
        break;
    case State::Queueing:
        text = tr("queueing %1 samples: %2").arg(kept, status.reason);
        break;
    case State::Refused:
        text = tr("refused: %1; %2 samples kept").arg(status.reason, kept);
        break;
    case State::Spilling:
        text = tr("spilling to disk: %1 samples in \"%2\"")
                   .arg(QString::number(status.spilled), status.spillFile);
        if (!status.reason.isEmpty())
            text += QStringLiteral("; ") + status.reason;
        break;
    case State::Dropping:
        text = tr("dropping the oldest samples, %1 lost: %2")
                   .arg(QString::number(status.dropped), status.lossReason);
        break;
    }
    if (status.setAside > 0)
        text += tr("; %1 samples set aside").arg(status.setAside);
    return text;
}

QString ZMCoreValueArchive::configurationProblem() const
{
    return configurationProblemOf(m_Settings);
}

QString ZMCoreValueArchive::configurationProblemOf(const ZMARMSettings& settings)
{
    const QString driver = settings.ArchiveConnectionString().trimmed();
    if (driver.isEmpty())
        return tr("the archive connection is not set");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return tr("the database driver \"%1\" is not available").arg(driver);
    // A stored password that did not read back is not the empty password the engineer gave.
    if (settings.ArchivePasswordUnreadable())
        return tr("the archive password cannot be read with this station's key file \"%1\"")
            .arg(ZMProtectedPassword::KeyFilePath());
    return QString();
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
    return Zm::LeftCharacters(name, kNameLength);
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

QString ZMCoreValueArchive::configure(QSqlDatabase& db, bool withDatabaseName) const
{
    return ZMValueArchiveReader::Configure(db, m_Settings, m_Options.connectTimeoutSeconds,
                                           withDatabaseName);
}

ZMValueArchiveReader ZMCoreValueArchive::Reader() const
{
    return ZMValueArchiveReader(m_Settings, m_Options.connectTimeoutSeconds, m_Options.station);
}

std::vector<ZMArchiveSample> ZMCoreValueArchive::Unwritten(const std::vector<long>& ids,
                                                           Zm::int64_t fromMs,
                                                           Zm::int64_t toMs) const
{
    std::vector<ZMArchiveSample> samples;
    // Held across the queue's copy: the writer moves samples from the queue to its batch under
    // the same lock, so none is missed between the two.
    std::lock_guard<std::mutex> lock(m_WritingMutex);
    const auto copyAsked = [&](const auto& from) {
        for (const ZMArchiveSample& sample : from)
            if (sample.timeMs >= fromMs && sample.timeMs <= toMs &&
                std::binary_search(ids.begin(), ids.end(), sample.id))
                samples.push_back(sample);
    };
    copyAsked(m_Writing);
    copyAsked(m_Spilled);
    m_Queue.CopyWaiting(ids, fromMs, toMs, samples);
    return samples;
}

void ZMCoreValueArchive::SaveToArchive(long id, const QString& name, double previous,
                                       double current, Zm::int64_t timeMs)
{
    if (!m_WriterThread.joinable())
        return;
    // Asked of every sample, so that the first after a stop takes the tag's mark, changed or not.
    const bool resumed = resumes(id);
    // Written so that a NaN on either side counts as a change.
    if (current == previous && !resumed)
        return;
    // The watch ended the tag's value while the station did not run: the station's own end,
    // found as it runs again (its source's answer too old by then), would be a second one.
    if (!resumed || !std::isnan(current))
        push({id, name, current, timeMs});
    noteSample(id, name, current);
}

bool ZMCoreValueArchive::CheckDBExisting(const QString& name)
{
    if (!m_Settings.UseArchive() || !configurationProblem().isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_CheckMutex);
    bool answered = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString(), kCheckConnection);
        if (configure(db, false).isEmpty() && db.open()) {
            // A server that stops answering after the login would hold the writer without end,
            // so nothing is asked without the watch.
            ZMValueArchiveWatch watch;
            if (watch.Running()) {
                watch.Begin(ZMValueArchiveWatch::SocketOf(db),
                            std::chrono::seconds(m_Options.connectTimeoutSeconds));
                answered = databaseExists(db, name);
                watch.End();
            } else if (!m_bCheckRefusalTold.exchange(true)) {
                tell(tr("the archive database is not checked for: no thread could be made for "
                        "the bound on the server's answers (%1), so a database \"%2\" that is not "
                        "there is not made. %3")
                         .arg(QString::fromLocal8Bit(watch.Refusal().c_str()), name,
                              zm_thread_limit::Mend()),
                     true);
            }
        } else {
            // The operator is told of a server that cannot be reached, with its reason, by the
            // writer's own connection (the "queueing" notice).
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

// --- Cleaning and export.

void ZMCoreValueArchive::ClearArchiveRows()
{
    if (!m_Settings.UseArchive() || !configurationProblem().isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_CleaningThreadMutex);
    if (m_bCleaningBusy.load())
        return;
    if (m_CleaningThread.joinable())
        m_CleaningThread.join();
    m_bCleaningBusy.store(true);
    try {
        startCleaning();
    } catch (const std::system_error& error) {
        // Thrown into the timer's slot it would end the station. The next period tries again.
        m_bCleaningBusy.store(false);
        qWarning().noquote()
            << tr("The value archive is not cleaned this time: no thread could be made for the "
                  "cleaning (%1). %2.")
                   .arg(QString::fromLocal8Bit(error.code().message().c_str()),
                        zm_thread_limit::Mend());
    }
}

void ZMCoreValueArchive::startCleaning()
{
    m_CleaningThread = std::thread([this] {
        // A failed assertion costs this cleaning; the next period cleans again.
        try {
            cleaningRun();
        } catch (const Zm::AssertionFailure& failure) {
            Zm::ReportSkippedCall(failure, tr("a cleaning of the value archive").toStdString());
            QSqlDatabase::removeDatabase(kCleaningConnection);
        }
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
        if (configure(db, true).isEmpty() && db.open()) {
            const QString ageLimit = AgeLimit(index);
            // A size limit replaces the age limit.
            if (ageLimit.isEmpty() || CheckSize() != 0) {
                exportLocked();
            } else {
                const CleaningExchange exchange(*m_pCleaningWatch, db);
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
    if (limit == 0 || !configurationProblem().isEmpty())
        return QString();
    // A run killed in the middle of an export left its rows in the table, and the start of
    // their file: that file is removed, the rows go into this export.
    for (const QString& cut :
         ZMValueArchiveExportFile::RemoveCutOff(ExportFolder(), kExportBaseName))
        qWarning().noquote() << QStringLiteral("Removed \"%1\", left by an export of the value "
                                               "archive that was cut off; its rows stayed in the "
                                               "table and are exported again.")
                                    .arg(cut);
    QString written;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(m_Settings.ArchiveConnectionString(), kExportConnection);
        if (configure(db, true).isEmpty() && db.open()) {
            const CleaningExchange exchange(*m_pCleaningWatch, db);
            written = exportTable(db, limit);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kExportConnection);
    return written;
}

// What the table's rows take, in bytes, or -1 when the server did not answer. The relation's
// size alone stays where it was after a cleaning (a plain VACUUM keeps the emptied pages for
// reuse, and cannot give back those before a row written meanwhile), so that a table once past
// the limit would be exported again at every period: the rows are measured instead, each as its
// tuple and its line pointer, all of them in a small table, in a sample of pages in a large one.
// A table spread over parts has no pages of its own: its size is that of its parts.
qint64 ZMCoreValueArchive::tableBytes(QSqlDatabase& db, int limit)
{
    QSqlQuery size(db);
    if (!size.exec(
            QStringLiteral("SELECT (SELECT sum(pg_relation_size(r)) FROM (SELECT "
                           "'archive'::regclass AS r UNION ALL SELECT inhrelid::regclass FROM "
                           "pg_inherits WHERE inhparent = 'archive'::regclass) t)::bigint, "
                           "current_setting('block_size')::bigint")) ||
        !size.next())
        return -1;
    const qint64 relation = size.value(0).toLongLong();
    const qint64 pages = relation / std::max<qint64>(1, size.value(1).toLongLong());
    size.finish();
    // Below the limit by the relation's size, the rows are not read at all.
    if (limit > relation / 1000)
        return relation;
    QString from = QStringLiteral("archive a");
    double scale = 1.0;
    if (pages > kMeasuredPages) {
        const double percent = 100.0 * double(kMeasuredPages) / double(pages);
        from = QStringLiteral("archive a TABLESAMPLE SYSTEM (%1)").arg(percent, 0, 'f', 6);
        scale = 100.0 / percent;
    }
    QSqlQuery rows(db);
    if (!rows.exec(QStringLiteral("SELECT coalesce(sum((pg_column_size(a.*) + 7) / 8 * 8 + 4), "
                                  "0) FROM %1")
                       .arg(from)) ||
        !rows.next())
        return -1;
    return std::min(relation, qint64(double(rows.value(0).toLongLong()) * scale));
}

QString ZMCoreValueArchive::exportTable(QSqlDatabase& db, int limit)
{
    const qint64 bytes = tableBytes(db, limit);
    if (bytes < 0 || limit > bytes / 1000)
        return QString();
    // One snapshot for reading and deleting: the delete takes exactly the rows that were read,
    // and rows the writer inserts meanwhile stay for the next export.
    QSqlQuery transaction(db);
    if (!transaction.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")))
        return QString();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    ZMValueArchiveExportFile file;
    if (!rows.exec(QString::fromLatin1(kSelectRows)) || !rows.next()) {
        rollback(db);
        return QString();
    }
    if (!file.Open(ExportFolder(), kExportBaseName)) {
        rollback(db);
        qWarning().noquote() << QStringLiteral("The value archive could not be exported to the "
                                               "folder \"%1\" (%2); its rows stay in the table.")
                                    .arg(ExportFolder(), file.Error());
        return QString();
    }
    bool ok = true;
    QByteArray chunk;
    do {
        chunk += csvLine(rows);
        if (chunk.size() >= kExportChunkBytes) {
            ok = file.Write(chunk);
            chunk.clear();
        }
    } while (ok && rows.next());
    const bool read = !rows.lastError().isValid();
    ok = ok && read && file.Write(chunk) && file.Finish();
    const QString why = read ? file.Error() : rows.lastError().text();
    rows.finish();
    if (!ok) {
        file.Abandon();
        rollback(db);
        qWarning().noquote() << QStringLiteral("The value archive could not be exported to \"%1\" "
                                               "(%2); its rows stay in the table.")
                                    .arg(file.FileName(), why);
        return QString();
    }
    QSqlQuery clear(db);
    // Rows the table keeps must not stay in a file too, or the next export writes them twice.
    if (!clear.exec(QStringLiteral("DELETE FROM archive"))) {
        const QString why = clear.lastError().text();
        rollback(db);
        QFile::remove(file.FileName());
        qWarning().noquote() << QStringLiteral("The value archive could not be exported: its "
                                               "rows could not be deleted from the table (%1); "
                                               "they stay there, and no file is kept.")
                                    .arg(why);
        return QString();
    }
    // A commit without an answer may have taken place: the file is kept then.
    if (!clear.exec(QStringLiteral("COMMIT"))) {
        rollback(db);
        return file.FileName();
    }
    clear.exec(QStringLiteral("VACUUM archive"));
    clear.finish();
    clear.clear();
    return file.FileName();
}
