#pragma once

// The value archive: the history of archived tags' values in a PostgreSQL table "archive", kept
// through Qt SQL, with cleaning by age and export of the whole table into a CSV file once it has
// grown past a size limit. The workstation settings container owns one while a project with the
// archive switched on is open.
//
// The cycle never waits on the database: SaveToArchive only puts the sample into a bounded queue.
// A writer thread of the archive's own keeps one connection ("arhive") open and writes the queued
// samples in batches, one transaction each; when the server is gone it keeps the samples queued
// and connects again after a pause. A queue that is full drops its oldest samples; the writer
// counts them in the program's log. The database check ("tempConnection") runs on the writer
// thread too, before its first connection, so opening a project does not wait on the server.
//
// Cleaning runs on a thread of its own, started by the cleaning timer (a run that is still busy
// makes the next tick do nothing), so neither the GUI nor the writer waits on an export. An
// export writes a new file named by its time into the export folder (never one that exists),
// and deletes from the table only the rows that it wrote, after the file was written, flushed
// and closed without error.
//
// Ownership: owned by ZMCoreArmSettingsContainer; owns its timer, queue and threads. The
// destructor stops the cleaning timer, writes what is queued while the connection is up, and
// joins both threads (a connection attempt in progress ends by its time-out first).
// Thread: made and destroyed on the GUI thread, where the timer lives. SaveToArchive from any
// thread (the worker thread in stage 2). SaveArchiveToFile and CheckDBExisting on the calling
// thread with connections of their own.
// Errors: nothing is reported to the operator; failures leave the table and the files as they
// were. The database check writes its diagnostics to the debug output; dropped and unwritable
// samples are logged as warnings.

#include "core/base/zm_core_value_archive_queue.h"
#include "core/settings/zm_arm_settings.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QSqlDatabase;
class QTimer;

class ZMCoreValueArchive : public QObject
{
    Q_OBJECT

public:
    // What the tests and the program may tune; the defaults are the program's.
    struct Options
    {
        // Samples the queue holds before it drops the oldest.
        std::size_t queueCapacity = 100000;
        // Pause between two connection attempts of the writer.
        int reconnectDelayMs = 2000;
        // Longest wait for the server to answer a connection attempt, in seconds.
        int connectTimeoutSeconds = 5;
        // Folder of the exports; empty: the user's documents folder.
        QString exportFolder;
    };

    // The longest element name the table takes; longer names are cut to it.
    static constexpr int kNameLength = 100;

    ZMCoreValueArchive(const ZMARMSettings& settings, const Options& options);
    ~ZMCoreValueArchive() override;

    // The options the workstation settings container gives the archives it makes (tests set
    // shorter times); GUI thread, while no project is open.
    static void SetDefaultOptions(const Options& options);
    static Options DefaultOptions();

    // Queues one sample of a tag whose value changed (a comparison with NaN counts as a change);
    // an unchanged value is not archived. Returns at once.
    void SaveToArchive(long id, const QString& name, double previous, double current,
                       const QDateTime& time);
    // Creates the database name on the server when it does not exist; true when the check could
    // be made (the server answered).
    bool CheckDBExisting(const QString& name);
    // The size limit in thousands of bytes, 0 for none (also when the archive is off).
    int CheckSize() const;
    // One cleaning run on the cleaning thread; nothing when a run is still busy.
    void ClearArchiveRows();
    // Waits until the cleaning run in progress (if any) ended; false after timeoutMs.
    bool WaitForCleaning(int timeoutMs);
    // One size-limit run on the calling thread: when the table has reached the limit, exports
    // it and deletes the exported rows. Returns the file written, or an empty text.
    QString SaveArchiveToFile();

    QTimer* CleaningTimer() const { return m_pTimer; }
    // Samples dropped from the full queue, and samples written, since the archive was made.
    Zm::uint64_t DroppedSamples() const { return m_Queue.Dropped(); }
    Zm::uint64_t WrittenSamples() const { return m_iWritten.load(); }
    QString ExportFolder() const;

    // The tables of the settings' indexes: cleaning period in milliseconds (0: no timer), the
    // age limit as a PostgreSQL interval text (empty: none), the size limit (0: none).
    static int CleaningPeriodMs(Zm::uint32_t durationIndex);
    static QString AgeLimit(Zm::uint32_t durationIndex);
    static int SizeLimit(Zm::uint32_t sizeIndex);
    // name cut to kNameLength characters, never inside a surrogate pair.
    static QString CutElementName(const QString& name);
    // One CSV field: quoted (quotes doubled) when it holds the separator, a quote or a line end.
    static QString CsvField(const QString& text);

private:
    enum class BatchResult
    {
        Written,
        ConnectionLost
    };

    void configure(QSqlDatabase& db, bool withDatabaseName) const;
    static bool databaseExists(QSqlDatabase& db, const QString& name);
    void writerLoop();
    bool connectWriter(QSqlDatabase& db);
    void ensureTable(QSqlDatabase& db);
    BatchResult writeBatch(QSqlDatabase& db, std::vector<ZMArchiveSample>& batch);
    void writeOneByOne(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch);
    void reportDrops(bool final);
    void cleaningRun();
    QString exportLocked();
    QString exportTable(QSqlDatabase& db, int limit);

    ZMARMSettings m_Settings;
    Options m_Options;
    ZMValueArchiveQueue m_Queue;
    QTimer* m_pTimer = nullptr;
    std::atomic<Zm::uint64_t> m_iWritten{0};
    std::atomic<bool> m_bCheckFailureShown{false};
    // Writer thread only.
    bool m_bDatabaseChecked = false;
    Zm::uint64_t m_iReportedDrops = 0;
    Zm::int64_t m_iLastDropReportMs = 0;

    std::mutex m_CheckMutex;    // the check's connection name is process-wide too
    std::mutex m_CleaningMutex; // one cleaning or export at a time (connection names are global)
    std::mutex m_CleaningThreadMutex;
    std::thread m_CleaningThread;
    std::atomic<bool> m_bCleaningBusy{false};
    std::thread m_WriterThread; // last member: started when everything else is ready
};
