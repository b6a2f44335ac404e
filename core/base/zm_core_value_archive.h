#pragma once

// The value archive: the history of archived tags' values in a PostgreSQL table "archive", kept
// through Qt SQL, with cleaning by age and export of the whole table into a CSV file once it has
// grown past a size limit. The table is made with an index on (elem_id, time_tz), by which a
// trend reads a tag's history; a table of an earlier version gets it at the first connection that
// finds it missing (told once; the samples wait while it is made). Each row names its station
// (StationOf), as the stations of a plant may write one table with the same tag ids: a station's
// trend reads its own rows and those of an earlier version, which name none; a table whose owner
// does not let the station add that column is written without it (told once), and read whole.
// The workstation settings container owns one while a project with the archive switched on is
// open.
//
// The cycle never waits on the database: SaveToArchive only puts the sample into a bounded queue.
// A writer thread of the archive's own keeps one connection ("arhive") open and writes the queued
// samples in batches, one transaction each, each batch one COPY in the binary format through the
// driver's session (every field as its length and bytes, so no character of a name can shift a
// column; a batch cut off anywhere leaves no row, and goes again whole). No sample is given up
// while the database cannot take it: a server that is gone and a server that answers but refuses
// the batch (rights, owner, a full disk) both keep the samples queued; the writer connects again
// after a short pause and tries a refused batch again after a long one. A server that holds the
// connection but does not answer counts as gone (what waits meanwhile is also with the run's
// watch, RunWatch, whatever the moment of a kill): every exchange with it has the connection's
// time-out as its bound (ZMValueArchiveWatch cuts the session off then), and a batch whose commit
// went unanswered waits until the server, answering again, tells whether it has it (ending the
// session that sent it when the server still holds that open after three time-outs); a writer with
// nothing to write asks the server every few seconds whether its session answers, so that an idle
// station does not show "connected" over a server that stopped. When the queue
// is half full, or while the database is away at the latest a second after they came (so that a
// kill or a power cut in a long outage loses no more than that), the writer moves its samples to
// the spill file beside the project, or in the user's own folder when the project's folder may
// not be written (SpillPlaceOf; ZMValueArchiveSpill, bounded by the workstation's disk budget),
// and writes that file first, oldest first, once the database takes samples again; a file left
// by an earlier run is sent the same way, but for what the table holds of its head already (the
// last batch of a run killed after the server took it and before the file marked it stored). A
// spill file that cannot be written (a full disk) is tried again after a pause while the queue
// keeps the samples, and what it holds already is still sent. Only a spent budget, or a full
// queue without a spill file that takes samples, drops the oldest samples.
//
// Where a run's values end, each tag whose newest sample holds a number gets one without (NaN):
// at a stop of the cycle and at the close (EndValues), and for a run that ended without either
// (killed, power lost), from the run file it left beside the spill file, at the last moment it is
// known to have run (zm_core_value_archive_ends.cpp), so that no history reads as if a value held
// on while the station was stopped or down: at once by the run's watch, a process the archive
// starts beside its station that outlives a kill of it (Options::runWatch, RunWatch), so that
// another station reading the newest rows does not take the last numbers for current ones while
// this one is down (nor while it hangs: the watch hears from it every kHeartbeatMs and ends its
// values past Options::hangBoundMs; the station archives its next samples whatever they hold
// when it runs again), and what its spill file holds reaches the table once the server is back,
// however the station stopped; else (the watch killed itself, the power lost) at the next start.
//
// One rule gives up single rows: when the server refuses a batch for a row's content (a data
// exception or a constraint, SQLSTATE classes 22 and 23), the rows are tried one by one, and a
// row refused for its content is set aside only when the server accepts another row of the same
// try; when it accepts none, the table refuses them all, and the batch stays queued like any
// refused batch. A row refused for another reason ends the try and stays queued with the rows
// after it.
//
// What the operator sees: every change of the state (Status, Describe) and every new kind of
// refusal or set-aside row is handed once to the observer that the program installs
// (SetObserver), never once per batch. A notice of drops carries the count lost so far, and the
// notice that ends the dropping carries how many were lost while it lasted. The database check
// ("tempConnection") runs on the writer thread too, before its first connection, so opening a
// project does not wait on the server.
//
// Cleaning runs on a thread of its own, started by the cleaning timer (a run that is still busy
// makes the next tick do nothing), so neither the GUI nor the writer waits on an export. An
// export writes a new file named by its time into the export folder (never one that exists),
// and deletes from the table only the rows that it wrote, after the file was written, flushed
// and closed without error.
//
// Ownership: owned by ZMCoreArmSettingsContainer; owns its timer, queue, spill file and threads.
// The destructor ends the values (EndValues), stops the cleaning timer, cuts a cleaning run off,
// writes what is queued while the connection is up (and no older samples wait in the spill
// file), moves what is left to the spill file, and joins its threads, the heartbeat's too (a
// connection attempt or an exchange in progress ends by its time-out first).
// Thread: made and destroyed on the GUI thread, where the timer lives. SaveToArchive from any
// thread (the worker thread in stage 2); Status from any thread. The observer is called on the
// writer thread. SaveArchiveToFile and CheckDBExisting on the calling thread with connections of
// their own.
// Errors: reported to the observer as described; the program's log (qWarning) also counts
// dropped samples and what is left at the close. Failures leave the table and the files as they
// were.

#include "core/base/zm_core_value_archive_queue.h"
#include "core/settings/zm_arm_settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class QSqlDatabase;
class QSqlError;
class QTimer;
class ZMValueArchiveReader;
class ZMValueArchiveSpill;
class ZMValueArchiveWatch;

// What the archive does with the samples now, with the counts behind it.
struct ZMValueArchiveStatus
{
    enum class State
    {
        Starting,  // no connection tried yet
        Connected, // the samples are written as they come
        Writing,   // samples kept during an outage (or by an earlier run) are being written
        Queueing,  // not connected: the samples wait in memory
        Refused,   // the server answers but refuses the samples (or the settings forbid a try)
        Spilling,  // the queue filled: the samples go to the spill file
        Dropping,  // the disk budget (or the queue, without a spill file) is spent: oldest go
    };
    State state = State::Starting;
    QString reason;            // why the samples are not written (empty while they are)
    QString lossReason;        // why samples are dropped (Dropping)
    Zm::uint64_t queued = 0;   // in memory
    Zm::uint64_t spilled = 0;  // in the spill file
    Zm::uint64_t dropped = 0;  // lost since the archive was made
    Zm::uint64_t setAside = 0; // rows the server refused for their content
    QString spillFile;
    Zm::uint64_t serial = 0;  // counts the notices of this archive; 0 before the first
    Zm::uint64_t archive = 0; // each archive made gets the next number
};

// One thing to tell the operator: a change of the state, a new kind of refusal or of set-aside
// row, a torn spill file.
struct ZMValueArchiveNotice
{
    ZMValueArchiveStatus status;
    QString text; // translated
    // A state in which the samples do not reach the database (not connected, refused, spilling,
    // dropping) or a loss; otherwise a state, or more about one.
    bool malfunction = false;
    bool recovered = false;   // the first state after such a fault: its end
    bool stateChange = false; // status.state is new; otherwise more about the same state
};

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
        // Longest wait for the server to answer a connection attempt, or any other exchange
        // with it, in seconds.
        int connectTimeoutSeconds = 5;
        // While nothing is to be written, how often the writer asks its server whether the
        // session still answers (the connection's time-out bounds the ask).
        int idleCheckMs = 3000;
        // Pause before a batch the server refused is tried again.
        int refusedRetryMs = 30000;
        // Folder of the exports; empty: the user's documents folder.
        QString exportFolder;
        // The spill file (SpillFileName of the project); empty: the samples stay in memory.
        QString spillFile;
        // Pause before a spill file that could not be written is tried again.
        int spillRetryMs = 1000;
        // While the database is away, the longest a sample waits in memory before it goes to
        // the spill file: what a kill or a power cut can lose of an outage.
        int spillWithinMs = 1000;
        // The station's name in the table's column "station" (StationOf its project): a plant's
        // stations may archive into one table with the same tag ids, and each station's trend
        // reads its own rows only. Empty: the rows name no station and reads take every row.
        QString station;
        // The program and arguments of the run's watch (RunWatch), started beside this archive
        // when it has a spill file; empty: a killed run's values are ended by the next start only.
        QStringList runWatch;
        // Made by the watch: only the ends of the killed run its run file names are written (no
        // spill file is read or written, the run file is neither touched nor written anew), and
        // the run file is removed once they are in the table, unless a new run replaced it.
        bool endKilledRunOnly = false;
        // With endKilledRunOnly, for a station that is gone: the spill file it left is sent
        // first, whole, oldest first (the watch holds it meanwhile; see SpillLock).
        bool sendSpill = false;
        // With endKilledRunOnly, for a station that hangs: the run file stays for the station.
        bool keepRunFile = false;
        // With endKilledRunOnly, when not 0: the time of the ends (ms since the epoch), in place
        // of the run file's.
        Zm::int64_t killedRunEndMs = 0;
        // The longest the run's watch hears nothing of its station (which tells it every
        // kHeartbeatMs that it runs) before the station counts as not running: its values are
        // ended as a killed one's are, and it goes on with its rows when it runs again.
        int hangBoundMs = 5000;
        // The killed run's ends wait until the project tells its own archived tags (SetOwnTags):
        // the runtime, whose archive is made before the project's elements are.
        bool awaitOwnTags = false;
        // The spill file (and so the run file) lies beside the project: a run file of the format
        // before the one that names its station is taken as this project's, with awaitOwnTags.
        bool spillBesideProject = false;
        // Made by the watch of a station that is gone: the samples it had handed to the watch and
        // not yet stored nor spilled (queued first), and the transaction whose commit it sent
        // last, with the server's process of its session: nothing is written before the server
        // tells whether that commit took place, so that no row of it is written twice.
        std::vector<ZMArchiveSample> handed;
        QString inDoubtTransaction;
        int inDoubtSession = 0;
    };
    // How often a station tells its run's watch that it runs.
    static constexpr int kHeartbeatMs = 250;
    using Observer = std::function<void(const ZMValueArchiveNotice&)>;

    // The longest element name the table takes; longer names are cut to it.
    static constexpr int kNameLength = 100;

    ZMCoreValueArchive(const ZMARMSettings& settings, const Options& options);
    ~ZMCoreValueArchive() override;

    // The options the workstation settings container gives the archives it makes (tests set
    // shorter times); GUI thread, while no project is open.
    static void SetDefaultOptions(const Options& options);
    static Options DefaultOptions();
    // The observer the archives made from now on tell (none: nobody is told); any thread.
    static void SetObserver(Observer observer);
    // Where the spill file of a project file goes: beside it, named by its base name, while its
    // folder may be written; else in the user's own state folder, named by the base name and a
    // short hash of the project's absolute path (two projects of one name meet in that folder),
    // with why in words. An empty file without a name.
    struct SpillPlace
    {
        QString file;
        QString why; // empty beside the project
    };
    static SpillPlace SpillPlaceOf(const QString& projectFile);
    // The file of SpillPlaceOf.
    static QString SpillFileName(const QString& projectFile);
    // The station of a project file, as the table's rows name it: the machine's host name and the
    // project's absolute path, which stay across the station's runs and tell apart two stations
    // of one plant, also two runs of copies of one project on one machine.
    static QString StationOf(const QString& projectFile);
    // The state in words, for the event log and the status bar ("queueing 120 samples: ...").
    static QString Describe(const ZMValueArchiveStatus& status);

    // Queues one sample of a tag whose value changed (a comparison with NaN counts as a change);
    // an unchanged value is not archived. Returns at once. The time is in milliseconds since the
    // epoch: a local QDateTime would cost a look-up of the time zone per sample.
    void SaveToArchive(long id, const QString& name, double previous, double current,
                       Zm::int64_t timeMs);
    // The values of every tag stop being current at time (the cycle stops, the project closes):
    // each tag whose newest sample holds a number gets a sample without one (NaN), so that its
    // history does not read as if the last value held on. The close does it itself. Any thread.
    void EndValues(const QDateTime& time);
    // The file beside the spill file that names the tags a run archived, for the next start
    // after a run that ended without its close (zm_core_value_archive_ends.cpp); empty without a
    // spill file.
    static QString RunFileName(const QString& spillFile);
    // The ids of the project's own archived tags, once its elements are made: a killed run's ends
    // are written only for them, and the run file names no other (so neither does what the run's
    // watch ends). Any thread, once.
    void SetOwnTags(std::set<long> ids);
    // The file beside the spill file whose locks give the spill file to one process at a time: a
    // station, or the watch of one that is gone, which gives it up as soon as a new run asks.
    static QString SpillLockName(const QString& spillFile);
    // The journal beside the spill file: the same lines the station hands its watch, so that
    // a kill of both at once (a cgroup's kill, "killall -9") loses none of what neither stored
    // nor spilled; the next start adds them to the spill file.
    static QString JournalName(const QString& spillFile);
    // The run's watch (zm_core_value_archive_run_watch.cpp): the program that the archive starts
    // with kRunWatchArgument runs this in place of its own start. It reads what the archive
    // hands it on standard input, ends the values of a station that does not run past its hang
    // bound, and once that input ends (the archive closed, or its process died) sends what the
    // spill file holds and, when the run file is still there (killed, crashed), that run's ends,
    // so that no other station reading this one's newest rows takes its last numbers for current
    // ones until the station runs again. Every sample the station takes is handed to its watch
    // as well, until the station has stored or spilled it, so that a kill at any moment (an
    // exchange with a server that stands still in progress too) loses none: the watch adds those
    // to the spill file and sends them. A watch with no server to reach (the archive's connection
    // not set) only keeps them there for the next start, and ends. Returns the program's exit
    // code.
    static constexpr const char* kRunWatchArgument = "--archive-run-watch";
    static int RunWatch(int& argc, char** argv);
    // Creates the database name on the server when it does not exist; true when the check could
    // be made (the server answered).
    bool CheckDBExisting(const QString& name);
    // The size limit in thousands of bytes, 0 for none (also when the archive is off).
    int CheckSize() const;
    // One cleaning run on the cleaning thread; nothing when a run is still busy.
    void ClearArchiveRows();
    // Waits until the cleaning run in progress (if any) ended; false after timeoutMs.
    bool WaitForCleaning(int timeoutMs);
    // Whether every end (and every spilled sample) this archive was made to write is in the
    // table: a watch's archive, that writes no samples of its own; any thread.
    bool RunEndsStored() const { return m_bRunEndsStored.load(); }
    // One size-limit run on the calling thread: when the table has reached the limit, exports
    // it and deletes the exported rows. Returns the file written, or an empty text.
    QString SaveArchiveToFile();

    QTimer* CleaningTimer() const { return m_pTimer; }
    // Samples dropped (from the full queue or the spent spill budget), and samples written, since
    // the archive was made.
    Zm::uint64_t DroppedSamples() const { return m_Queue.Dropped() + m_iSpillDropped.load(); }
    Zm::uint64_t WrittenSamples() const { return m_iWritten.load(); }
    // The present state and counts; any thread.
    ZMValueArchiveStatus Status() const;
    QString ExportFolder() const;
    // A reader of this archive's rows that may outlive it (a trend's history read).
    ZMValueArchiveReader Reader() const;
    // A trend could not read the rows (why): the operator is told as of the archive's faults;
    // standard error is the trend's own to tell. Any thread.
    void TellUnread(const QString& why) const;
    // Copies of the samples of the tags ids (sorted) timed from fromMs to toMs (both included)
    // that the table may not hold yet: the batch being written, the newest samples this archive
    // moved to the spill file (as many as the queue holds), then the queue, each oldest first. A
    // sample may be written meanwhile and so be in the table too, or be given twice; the samples
    // a spill file of an earlier run holds are not among them. Any thread.
    std::vector<ZMArchiveSample> Unwritten(const std::vector<long>& ids, Zm::int64_t fromMs,
                                           Zm::int64_t toMs) const;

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
    // Samples per transaction; also what is read from the spill file at a time.
    static constexpr std::size_t kBatchSamples = 4096;
    // The samples a station holds at most: its queue full, as many again taken from it to be
    // spilled, with a batch left over from a write.
    static constexpr std::size_t heldAtMost(std::size_t queueCapacity)
    {
        return 2 * queueCapacity + kBatchSamples;
    }
    enum class Link
    {
        Unknown,
        Up,
        Down,    // not connected
        Refused, // connected, or not to be tried, but the samples are refused
    };
    // What became of a batch (zm_core_value_archive_writer.cpp).
    struct Outcome;

    // Why db cannot be opened (its server's name not resolved); empty when it can be tried.
    QString configure(QSqlDatabase& db, bool withDatabaseName) const;
    QString configurationProblem() const;
    // Why settings give no server to reach; empty when they do.
    static QString configurationProblemOf(const ZMARMSettings& settings);
    static bool databaseExists(QSqlDatabase& db, const QString& name);
    // The writer thread: its entry, then its loop (zm_core_value_archive_writer.cpp).
    void runWriter();
    void writerLoop();
    void waitFor(std::chrono::steady_clock::time_point until, bool anySample);
    bool connectWriter(QSqlDatabase& db);
    bool idleSessionAnswers(QSqlDatabase& db);
    void ensureTable(QSqlDatabase& db);
    void ensureIndex(QSqlDatabase& db);
    void ensureStationColumn(QSqlDatabase& db);
    // The station the rows name (UTF-8); null while the table has no column for it.
    QByteArray rowsStation() const;
    // Marks stored what the table holds of the head of an earlier run's spill file, a batch at a
    // time; true while a whole batch was held, so that the next one is looked at too.
    bool skipStoredOfEarlierRun(QSqlDatabase& db);
    void writeNext(QSqlDatabase& db);
    // The killed run's ends in batch (its samples before fromSpill from the spill file): one is
    // dropped where the tag's newest row (this station's in the table, or an earlier sample of
    // the batch) holds no number or where the tag has none (no history to end; a hand-made run
    // file's ids), and one from the run file's time is put after that row.
    void checkKilledRunEnds(QSqlDatabase& db, std::vector<ZMArchiveSample>& batch,
                            std::size_t fromSpill);
    Outcome writeBatch(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch);
    Outcome writeOneByOne(QSqlDatabase& db, const std::vector<ZMArchiveSample>& batch);
    void setAside(const ZMArchiveSample& sample, const QSqlError& error);
    // A commit that went unanswered: its samples wait until the server tells whether it has them.
    void keepDoubt(const std::vector<ZMArchiveSample>& batch, const Outcome& outcome);
    bool settleDoubt(QSqlDatabase& db);
    void dropStored(const std::vector<ZMArchiveSample>& stored);
    std::chrono::milliseconds exchangeBound() const;
    QString unansweredReason() const;
    void finishWriting(QSqlDatabase& db);
    void openSpill();
    void spillQueue(bool lastTry = false);
    void spill(std::vector<ZMArchiveSample>& first, bool lastTry = false);
    bool spillTakesSamples(std::chrono::steady_clock::time_point now) const;
    bool awayFromDatabase() const;
    bool timedSpillDue(std::chrono::steady_clock::time_point now);
    void spillFailed();
    void trimSpilledLocked();
    void keepLeft(std::vector<ZMArchiveSample>& batch, std::size_t firstLeft);
    void caughtUp();
    void noteQueueDrops();
    Zm::uint64_t backlog() const;
    void linkUp();
    void setLink(Link link, const QString& reason, const QString& kind = QString());
    ZMValueArchiveStatus::State derivedState() const;
    bool publish();
    QString lossSinceDropping(Zm::uint64_t dropped);
    // A malfunction and a recovery are written to standard error as well.
    void tell(const QString& text, bool malfunction, bool stateChange = false);
    // The notice carries status, the snapshot its text was written from.
    void tell(ZMValueArchiveStatus status, const QString& text, bool malfunction, bool stateChange,
              bool recovered = false);
    // Whether the samples do not reach the database in state.
    static bool notWriting(ZMValueArchiveStatus::State state);
    void reportDrops(bool final);
    // The ends of a run's values (zm_core_value_archive_ends.cpp): the newest sample of a tag
    // at SaveToArchive; the ends of a killed run, queued at the start; the run file before each
    // durable step and while the writer waits; its removal once every end is durable.
    void noteSample(long id, const QString& name, double current);
    void endKilledRun();
    void queueKilledRunEnds();
    bool writeRunFile();
    void touchRunFile(Zm::int64_t ms);
    void beforeDurable(const std::vector<ZMArchiveSample>& samples);
    void keepRunAlive();
    // Takes the tags that are not the project's own out of the run file, once it is known; false
    // while it is not (writer thread).
    bool applyOwnTags();
    // Whether id is one of the project's own archived tags, or none are awaited (writer thread).
    bool ownTag(long id);
    void closeRun();
    // Starts the run's watch and hands it the settings; told once when it cannot be started.
    void startRunWatch();
    // The same; the write end of the new watch's input, -1 when none was started.
    int launchRunWatch();
    // A watch that is gone is replaced by a new one, handed what the station holds and has not
    // told as stored or spilled, and the commit it sent last (heartbeat thread); false when none
    // could be started.
    bool handToNewWatch();
    // Tells the watch every kHeartbeatMs that the station runs; a beat that comes late past
    // the hang bound has every live tag's next sample archived, changed or not.
    void heartbeat();
    // A station that did not run past its hang bound (its last word to the watch that long ago,
    // whichever thread sees it first): each live tag's next sample is archived whatever it holds.
    void notePause();
    bool resumes(long id);
    // Queues a sample the station took, handing it to the watch as well (any thread).
    void push(ZMArchiveSample sample);
    // The first count of samples are stored, spilled, set aside or given up: the watch lets
    // them go (writer thread).
    void release(const std::vector<ZMArchiveSample>& samples, std::size_t count);
    // Puts samples back in the queue; those it drops are told to the watch as given up
    // (writer thread).
    void putBack(std::vector<ZMArchiveSample>& samples);
    // A sample the queue dropped: the watch and the journal let it go, so that what they hold
    // is what the station holds (under m_HandMutex).
    void tellDroppedLocked(Zm::uint64_t handed);
    // The commit of the server's transaction is about to go out on the session of process
    // (writer thread).
    void tellCommitting(const QString& transaction, int process);
    // One line to the watch under m_HandMutex; told once when the watch takes no more.
    void toWatchLocked(const QByteArray& line);
    // The watch's work once its station is gone (at goneMs): the samples left that the station
    // had handed it, the transaction whose commit it sent last; its exit code.
    static int endRun(const ZMARMSettings& settings, const Options& base,
                      std::vector<ZMArchiveSample> left, const QString& transaction, int session,
                      Zm::int64_t goneMs, bool reachable, int handing);
    // Waits (bounded) until no watch of an earlier run holds samples its station handed it and
    // the spill file lacks, so that this run's start neither takes the file nor the run file
    // from under it (GUI thread, at the start).
    void awaitEarlierWatch();
    // Takes the spill file over from a watch that sends it (the file SpillLockName): true once
    // this archive holds it, false when the archive stopped first.
    bool takeSpill();
    // Opens the journal (GUI thread, at the start, after awaitEarlierWatch), and finds the
    // newest time of the samples a run that is gone left in it, for the ends of that run.
    void readJournal();
    // Once the spill file is held and open: adds to it what the journal holds of a run that is gone
    // (the samples after its last release, the commit in doubt settled first), empties the journal,
    // and journals this run from then on (writer thread).
    void replayJournal();
    // The lines the station holds and has not told as stored or spilled, with the commit it
    // sent last, for a new watch or the journal; under m_WritingMutex and m_HandMutex.
    std::vector<QByteArray> heldLinesLocked();
    // The journal written anew with what the station holds; under m_WritingMutex and
    // m_HandMutex.
    void rewriteJournalLocked();
    // One line to the journal under m_HandMutex; told once when it takes no more.
    void toJournalLocked(const QByteArray& line);
    void journalFailedLocked(int error);
    // A journal grown past its bound (a station whose queue never runs empty) is written anew
    // with what the station holds (writer thread).
    void compactJournal();
    // Adds the samples a run that is gone left to the spill file (not those it spilled already):
    // true when they are in it, or none were left.
    static bool addLeftToSpill(ZMValueArchiveSpill& spill, std::vector<ZMArchiveSample>& left);
    // Empties the journal, keeping the line of a commit still in doubt (a transaction given).
    static bool emptyJournal(int fd, const QByteArray& doubtLine);
    // Cleaning and export.
    // Starts the thread of one cleaning; throws std::system_error when none may start.
    void startCleaning();
    void cleaningRun();
    QString exportLocked();
    QString exportTable(QSqlDatabase& db, int limit);
    static qint64 tableBytes(QSqlDatabase& db, int limit);

    ZMARMSettings m_Settings;
    Options m_Options;
    Observer m_Observer;
    ZMValueArchiveQueue m_Queue;
    QTimer* m_pTimer = nullptr;
    std::atomic<Zm::uint64_t> m_iWritten{0};
    std::atomic<Zm::uint64_t> m_iSpillDropped{0};

    // The batch the writer is writing, for Unwritten: set together with the take from the queue,
    // so that a sample is always in the one or the other until it was written; changed on the
    // writer thread only.
    mutable std::mutex m_WritingMutex;
    std::vector<ZMArchiveSample> m_Writing; // under m_WritingMutex
    // Copies of the newest samples this archive moved to the spill file and that wait there (as
    // many as the queue holds at most), for Unwritten; under m_WritingMutex.
    std::deque<ZMArchiveSample> m_Spilled;

    // Writer thread only.
    bool m_bDatabaseChecked = false;
    bool m_bTableChecked = false;
    Zm::uint64_t m_iReportedDrops = 0;
    Zm::int64_t m_iLastDropReportMs = 0;
    std::unique_ptr<ZMValueArchiveSpill> m_pSpill;
    // Cuts off an exchange with the server that does not end within the connection's time-out.
    std::unique_ptr<ZMValueArchiveWatch> m_pWatch;
    // The samples of a commit that went unanswered, the server's number of its transaction, the
    // server's process of the session that sent it, and since when the server says that session
    // has not ended yet.
    std::vector<ZMArchiveSample> m_InDoubt;
    QString m_sInDoubtTransaction;
    int m_iInDoubtSession = 0;
    std::chrono::steady_clock::time_point m_InDoubtSince;
    Link m_Link = Link::Unknown;
    QString m_sReason;
    QString m_sLossReason;
    bool m_bSpilling = false;
    bool m_bDropping = false;
    bool m_bCatchingUp = false;
    bool m_bSpillFailing = false; // the last append to the spill file failed
    std::chrono::steady_clock::time_point m_NextSpillTry;
    std::chrono::steady_clock::time_point m_NextTimedSpill; // while the database is away
    Zm::uint64_t m_iDropsTold = 0; // dropped samples whose count a notice of the end gave
    Zm::uint64_t m_iSeenQueueDrops = 0;
    std::set<QString> m_ToldRefusals;              // kinds told since the samples were last written
    std::set<QString> m_ToldSetAside;              // kinds told since the archive was made
    std::set<QString> m_ToldIndexFailures;         // why the index could not be made, since then
    std::set<QString> m_ToldStationColumnFailures; // why the station column could not be added
    // The table names each row's station (and Options.station is set).
    bool m_bStationColumn = false;
    // The spill file was left by an earlier run: what the table holds of its head is not sent
    // again.
    bool m_bEarlierSpill = false;
    std::chrono::steady_clock::time_point m_NextAttempt;
    // When an idle writer next asks the server whether its session answers; put off by every
    // batch written, so that no ask is made while batches flow.
    std::chrono::steady_clock::time_point m_NextIdleCheck;

    // The tags whose newest sample queued holds a number, under m_LiveMutex.
    std::mutex m_LiveMutex;
    std::map<long, QString> m_Live;
    // Writer thread only (made before it starts): the tags the run file names, the time it holds
    // (its modification time) and when it is next set while the writer waits.
    std::map<long, QString> m_RunFileIds;
    Zm::int64_t m_iAliveMs = 0;
    std::chrono::steady_clock::time_point m_NextAliveTouch;
    bool m_bRunFileFailureTold = false;
    // The run file was left by a run that did not close: its tags' ends are to be queued, from
    // the tag of this id on, at the time its file held then.
    bool m_bKilledRunEndsDue = false;
    // The run file a watch read (its inode and time), so that it removes only that file; the
    // write end of the watch's input (-1: no watch), closed last by the destructor. The handing
    // of samples and their releases write it under m_HandMutex, which also numbers the samples
    // handed in the order the queue holds them.
    Zm::uint64_t m_iKilledRunFileInode = 0;
    Zm::int64_t m_iKilledRunFileNs = 0;
    int m_iRunWatchFd = -1;
    std::mutex m_HandMutex;
    Zm::uint64_t m_iHanded = 0; // under m_HandMutex
    // Each tag's name as its samples' lines give it, under m_HandMutex.
    std::unordered_map<long, std::pair<QString, QByteArray>> m_HandedNames;
    bool m_bHandFailureTold = false; // under m_HandMutex
    Zm::uint64_t m_iReleased = 0;    // writer thread
    // The newest release and the commit's line last told the watch, for a new one; under
    // m_HandMutex.
    Zm::uint64_t m_iToldReleased = 0;
    QByteArray m_LastCommitting;
    // When the station last wrote to its watch (steady clock, ms), while it beats.
    std::atomic<bool> m_bBeating{false};
    std::atomic<Zm::int64_t> m_iLastBeatMs{0};
    // The lock file that gives the spill file to one process at a time (-1: none held).
    int m_iSpillLockFd = -1;
    // The journal (JournalName): opened at the start, written under m_HandMutex once the
    // writer added what the run before left in it to the spill file (m_iJournalFd, -1 until then
    // or when it cannot be written), its bytes since it was last emptied, and the newest time of
    // the samples the run before left in it.
    int m_iJournalOpenFd = -1;
    int m_iJournalFd = -1;
    bool m_bJournalFailureTold = false;
    std::atomic<Zm::uint64_t> m_iJournalBytes{0};
    Zm::int64_t m_iJournalNewestMs = std::numeric_limits<Zm::int64_t>::min();
    std::atomic<bool> m_bRunEndsStored{false};
    // The heartbeat's thread and its stop; the tags whose next sample is archived whatever it
    // holds (under m_LiveMutex), and whether there are any.
    std::thread m_HeartbeatThread;
    std::mutex m_HeartbeatMutex;
    std::condition_variable m_HeartbeatStop;
    bool m_bHeartbeatStopping = false;
    std::set<long> m_ResumeIds;
    std::atomic<bool> m_bResumeDue{false};
    long m_iNextKilledRunEnd = std::numeric_limits<long>::min();
    // The tags whose killed-run end was queued and not yet looked at (checkKilledRunEnds).
    std::set<long> m_UncheckedEnds;
    // The project's own archived tags (SetOwnTags), under m_OwnTagsMutex once m_bOwnTagsKnown;
    // whether the writer took them out of the run file (writer thread).
    std::mutex m_OwnTagsMutex;
    std::set<long> m_OwnTags;
    std::atomic<bool> m_bOwnTagsKnown{false};
    bool m_bOwnTagsApplied = false;
    // The run file read at the start was of the earlier format: it is written anew once the
    // project's own tags are known, so that a watch can read it.
    bool m_bEarlierRunFile = false;
    Zm::int64_t m_iKilledRunEndMs = 0;

    mutable std::mutex m_StatusMutex; // guards m_Status
    ZMValueArchiveStatus m_Status;

    std::mutex m_CheckMutex;                      // the check's connection name is process-wide too
    std::atomic<bool> m_bCheckRefusalTold{false}; // a check without its watch, told once
    std::mutex m_CleaningMutex; // one cleaning or export at a time (connection names are global)
    std::mutex m_CleaningThreadMutex;
    // Cuts off a cleaning's or an export's exchange with the server past its bound, and any at
    // the close.
    std::unique_ptr<ZMValueArchiveWatch> m_pCleaningWatch;
    std::thread m_CleaningThread;
    std::atomic<bool> m_bCleaningBusy{false};
    std::thread m_WriterThread; // last member: started when everything else is ready
};
