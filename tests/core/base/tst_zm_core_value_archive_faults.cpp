// The value archive when its database fails, against a PostgreSQL server of the test's own that
// the test stops, starts, and takes rights from: what the operator is told (each state once) and
// what is in the table afterwards (every sample, in order). The queue is small and the disk
// budget tight, so that the spill file and its budget come into play within seconds; a small
// file system of the test's own fills up under the spill file, and a spill file is damaged as a
// failing disk would.

#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_reader.h"

#include "core/base/zm_core_value_archive_spill.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/core/base/zm_closed_port_test_support.h"
#include "tests/core/base/zm_spill_file_test_support.h"
#include "tests/zm_time_factor.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

using namespace zm_archive_test;
using State = ZMValueArchiveStatus::State;

constexpr std::size_t kQueueCapacity = 40; // the writer spills from 20 samples on
// A cycle that hands over samples waits while this many are queued, so that the queue itself,
// which the writer empties into the spill file at 20, never drops one.
constexpr std::size_t kPaceLimit = 30;
// Five samples a millisecond, about what a busy station hands over.
constexpr std::chrono::milliseconds kPace(1);
constexpr char kChildSpillVariable[] = "ZM_ARCHIVE_CHILD_SPILL";
// The spill file, the port, the database and the role (empty: the server's owner) of a child
// that makes samples while its database is away.
constexpr char kChildOutageVariable[] = "ZM_ARCHIVE_CHILD_OUTAGE";
// Fewer than the queue holds before it spills by itself.
constexpr long kOutageSamples = 10;
// The spill file, the port, the database and the file by which the parent says that the server
// stands still: a child that writes one sample, then, once told, the samples of the outage.
constexpr char kChildStandStillVariable[] = "ZM_ARCHIVE_CHILD_STAND_STILL";

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_core_value_archive_faults";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* made =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)made;
    return *QCoreApplication::instance();
}

ZMCoreValueArchive::Options faultOptions(const QString& spillFile)
{
    ZMCoreValueArchive::Options options;
    options.queueCapacity = kQueueCapacity;
    options.reconnectDelayMs = 100;
    options.refusedRetryMs = 200;
    options.connectTimeoutSeconds = 2;
    options.spillFile = spillFile;
    options.spillRetryMs = 100;
    return options;
}

OwnServer* s_pServer = nullptr;

// A session of its own thread (a connection lives on the thread that made it) that holds the
// archive table locked from its start until Release or until standsFor has passed.
class TableLock
{
public:
    TableLock(const QString& database, std::chrono::seconds standsFor)
        : m_Thread([this, database, standsFor] {
              Peer holder(s_pServer->Port(), database, QStringLiteral("locker"));
              holder.Run(QStringLiteral("BEGIN"));
              holder.Run(QStringLiteral("LOCK TABLE archive IN ACCESS EXCLUSIVE MODE"));
              std::unique_lock<std::mutex> lock(m_Mutex);
              m_bLocked = true;
              m_Wake.notify_all();
              m_Wake.wait_for(lock, standsFor, [this] { return m_bReleased; });
              lock.unlock();
              holder.Run(QStringLiteral("ROLLBACK"));
          })
    {
    }
    ~TableLock() { Release(); }
    bool WaitLocked()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_bLocked; });
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bReleased = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_bLocked = false;
    bool m_bReleased = false;
    std::thread m_Thread;
};

class ValueArchiveFaults : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        application();
        s_pServer = new OwnServer;
    }
    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_pServer->Started()) << "the test's own server did not start";
        ASSERT_TRUE(m_Dir.isValid());
        m_sDatabase = FreshDatabaseName();
        m_sSpill = m_Dir.filePath(QStringLiteral("station.zmspill"));
    }
    void TearDown() override
    {
        m_pArchive.reset();
        m_pPeer.reset();
        if (m_bServerStopped)
            s_pServer->Start();
    }

    void open(Zm::uint32_t budgetKB = ZMARMSettings::kDefaultArchiveSpillBudgetKB)
    {
        ZMARMSettings settings = ArchiveSettings(s_pServer->Port(), m_sDatabase);
        settings.setArchiveSpillBudgetKB(budgetKB);
        if (!m_sRole.isEmpty())
            settings.setArchiveUserName(m_sRole);
        m_pArchive = std::make_unique<ZMCoreValueArchive>(settings, faultOptions(m_sSpill));
    }
    Peer& peer()
    {
        if (!m_pPeer)
            m_pPeer = std::make_unique<Peer>(s_pServer->Port(), m_sDatabase);
        return *m_pPeer;
    }
    void stopServer(bool atOnce = false)
    {
        m_pPeer.reset();
        ASSERT_TRUE(s_pServer->Stop(atOnce));
        m_bServerStopped = true;
    }
    void startServer()
    {
        ASSERT_TRUE(s_pServer->Start());
        m_bServerStopped = false;
    }
    // The archive logs in as a role of its own that may only read and insert into a table the
    // server's owner made, so that the test can take the right away.
    void useWriterRole()
    {
        m_sRole = QStringLiteral("writer_") + m_sDatabase;
        Peer server(s_pServer->Port(), QStringLiteral("postgres"), QStringLiteral("server"));
        server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase);
        server.Run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_sRole, kPassword));
        peer().Run(QStringLiteral("CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz "
                                  "TIMESTAMPTZ, elem_id INT, elem_name VARCHAR(100), "
                                  "current_value double precision)"));
        // The table as the archive makes it: a role that does not own it could not add the index.
        peer().Run(QStringLiteral("CREATE INDEX archive_elem_id_time_tz ON archive (elem_id, "
                                  "time_tz)"));
        peer().Run(QStringLiteral("GRANT SELECT, INSERT ON archive TO ") + m_sRole);
    }
    // The writer's role loses, then gets back, its right to insert (useWriterRole first).
    void revokeInsert() { peer().Run(QStringLiteral("REVOKE INSERT ON archive FROM ") + m_sRole); }
    void grantInsert() { peer().Run(QStringLiteral("GRANT INSERT ON archive TO ") + m_sRole); }

    void save(long id, double value)
    {
        m_pArchive->SaveToArchive(id, QStringLiteral("T"), -1.0, value,
                                  QDateTime::currentMSecsSinceEpoch());
    }
    // Samples first to first + count - 1 (value = id), in steps that leave the writer time to
    // move the queue to the spill file, as a cycle of some milliseconds would.
    void savePaced(long first, long count)
    {
        for (long id = first; id < first + count; ++id) {
            save(id, double(id));
            if (id % 5 == 4) {
                std::this_thread::sleep_for(kPace);
                ASSERT_TRUE(WaitFor([&] { return m_pArchive->Status().queued < kPaceLimit; }));
            }
            if (m_iBudgetBytes > 0 && QFileInfo::exists(m_sSpill)) {
                ASSERT_LE(QFileInfo(m_sSpill).size(), qint64(m_iBudgetBytes));
            }
        }
    }
    bool waitState(State state, int timeoutMs = 20000)
    {
        return WaitFor([&] { return m_pArchive->Status().state == state; }, timeoutMs);
    }
    // Sample id finds the fault before the others come, so that the outage is told before the
    // spill file takes samples: a writer that wakes late on a loaded machine would otherwise
    // find 20 samples waiting and spill them first, as for a queue that fills faster than it
    // is written, with the link still up as far as it knows.
    void findFault(long id, State whileBroken)
    {
        save(id, double(id));
        ASSERT_TRUE(waitAway(whileBroken)) << m_Notices.Dump();
    }
    // The state of the fault, or the spilling that follows it within a second while the fault
    // lasts (a loaded machine may look only then).
    bool waitAway(State whileBroken)
    {
        return WaitFor(
            [&] {
                const ZMValueArchiveStatus status = m_pArchive->Status();
                return status.state == whileBroken ||
                       (status.state == State::Spilling && !status.reason.isEmpty());
            },
            20000);
    }
    // Everything handed over is written or dropped, and nothing waits.
    bool waitSettled(Zm::uint64_t handedOver)
    {
        return WaitFor(
            [&] {
                const ZMValueArchiveStatus status = m_pArchive->Status();
                return status.state == State::Connected && status.queued == 0 &&
                       status.spilled == 0 &&
                       m_pArchive->WrittenSamples() + status.dropped + status.setAside >=
                           handedOver;
            },
            30000);
    }
    // The ids of the table's rows with a number in the order they were stored; the rows without
    // one are the ends of a killed run's values, which the next start adds.
    std::vector<long> storedIds()
    {
        std::vector<long> ids;
        for (const auto& row : peer().Rows(QStringLiteral("SELECT elem_id FROM archive WHERE "
                                                          "current_value <> 'NaN' ORDER BY ctid")))
            ids.push_back(row[0].toInt());
        return ids;
    }
    // The ids of the rows without a number, sorted, whose time is at or after the newest row
    // with a number of their tag.
    std::vector<long> storedEnds()
    {
        std::vector<long> ids;
        for (const auto& row : peer().Rows(QStringLiteral(
                 "SELECT e.elem_id FROM archive e WHERE e.current_value = 'NaN' AND e.time_tz >= "
                 "(SELECT max(v.time_tz) FROM archive v WHERE v.elem_id = e.elem_id AND "
                 "v.current_value <> 'NaN') ORDER BY e.elem_id")))
            ids.push_back(row[0].toInt());
        return ids;
    }
    static std::vector<long> range(long first, long count)
    {
        std::vector<long> out;
        for (long id = first; id < first + count; ++id)
            out.push_back(id);
        return out;
    }

    QTemporaryDir m_Dir;
    QString m_sDatabase;
    QString m_sSpill;
    QString m_sRole;
    Zm::uint64_t m_iBudgetBytes = 0;
    bool m_bServerStopped = false;
    NoticeRecorder m_Notices;
    std::unique_ptr<ZMCoreValueArchive> m_pArchive;
    std::unique_ptr<Peer> m_pPeer;
};

// An outage while samples come, one fault mode per row: the samples wait in the queue, then in
// the spill file, and once the fault is mended all of them are stored in order; the operator is
// told each state once.
TEST_F(ValueArchiveFaults, EveryFaultKeepsTheSamplesAndTellsEachStateOnce)
{
    using Step = std::function<void(ValueArchiveFaults&)>;
    struct Case
    {
        const char* what;
        bool ownRole;
        Step breakIt;
        Step mendIt;
        State whileBroken;
    };
    const Case cases[] = {
        {"the server stopped, then started", false, [](auto& t) { t.stopServer(); },
         [](auto& t) { t.startServer(); }, State::Queueing},
        {"the right to insert revoked, then granted", true, [](auto& t) { t.revokeInsert(); },
         [](auto& t) { t.grantInsert(); }, State::Refused},
        {"a constraint that refuses every row, then dropped", false,
         [](auto& t) {
             t.peer().Run(QStringLiteral("ALTER TABLE archive ADD CONSTRAINT negative_only "
                                         "CHECK (current_value < 0) NOT VALID"));
         },
         [](auto& t) {
             t.peer().Run(QStringLiteral("ALTER TABLE archive DROP CONSTRAINT negative_only"));
         },
         State::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NoticeRecorder notices;
        if (c.ownRole)
            useWriterRole();
        open();
        save(0, 0.0);
        ASSERT_TRUE(waitSettled(1)) << notices.Dump();
        c.breakIt(*this);
        ASSERT_NO_FATAL_FAILURE(findFault(1, c.whileBroken));
        savePaced(2, 299);
        ASSERT_TRUE(waitState(State::Spilling)) << notices.Dump();
        EXPECT_TRUE(QFileInfo::exists(m_sSpill));
        EXPECT_GT(m_pArchive->Status().spilled, 0u);
        c.mendIt(*this);
        ASSERT_TRUE(waitSettled(301)) << notices.Dump();

        EXPECT_EQ(storedIds(), range(0, 301)) << "every sample, in the order it came";
        EXPECT_EQ(m_pArchive->DroppedSamples(), 0u);
        EXPECT_FALSE(QFileInfo::exists(m_sSpill)) << "a spill file with nothing left goes";
        const std::vector<State> told{State::Connected, c.whileBroken, State::Spilling,
                                      State::Writing, State::Connected};
        EXPECT_EQ(notices.States(), told) << notices.Dump();
        EXPECT_EQ(notices.All().size(), told.size()) << "each once: " << notices.Dump();
        // The whole outage is a fault, a server gone as much as one that refuses, and the
        // first state after it its end.
        const std::vector<bool> malfunctions{false, true, true, false, false};
        const std::vector<bool> recoveries{false, false, false, true, false};
        std::vector<bool> malfunction, recovered;
        for (const ZMValueArchiveNotice& notice : notices.All()) {
            malfunction.push_back(notice.malfunction);
            recovered.push_back(notice.recovered);
        }
        EXPECT_EQ(malfunction, malfunctions) << notices.Dump();
        EXPECT_EQ(recovered, recoveries) << notices.Dump();
        TearDown();
        m_sRole.clear();
    }
}

TEST_F(ValueArchiveFaults, ASpentBudgetDropsTheOldestSamplesAndSaysSoOnce)
{
    constexpr Zm::uint32_t kBudgetKB = 8;
    m_iBudgetBytes = kBudgetKB * 1024;
    open(kBudgetKB);
    save(0, 0.0);
    ASSERT_TRUE(waitSettled(1));
    stopServer();
    ASSERT_NO_FATAL_FAILURE(findFault(1, State::Queueing));
    savePaced(2, 1999);
    ASSERT_TRUE(waitState(State::Dropping)) << m_Notices.Dump();
    startServer();
    ASSERT_TRUE(waitSettled(2001)) << m_Notices.Dump();

    const Zm::uint64_t dropped = m_pArchive->DroppedSamples();
    EXPECT_GT(dropped, 1000u);
    const std::vector<long> ids = storedIds();
    EXPECT_EQ(ids.size() + dropped, 2001u);
    // The oldest of the outage went; the newest are stored, in order and without a gap.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids.front(), 0);
    EXPECT_EQ(std::vector<long>(ids.begin() + 1, ids.end()), range(ids[1], long(ids.size()) - 1));
    EXPECT_EQ(ids.back(), 2000);
    const std::vector<State> told{State::Connected, State::Queueing, State::Spilling,
                                  State::Dropping,  State::Writing,  State::Connected};
    EXPECT_EQ(m_Notices.States(), told) << m_Notices.Dump();
    EXPECT_EQ(m_Notices.All().size(), told.size()) << m_Notices.Dump();
    EXPECT_EQ(m_Notices.Count(QStringLiteral("disk budget")), 1) << m_Notices.Dump();
}

TEST_F(ValueArchiveFaults, ARowRefusedForItsOwnContentIsSetAsideAndToldOnce)
{
    open();
    save(0, 0.0);
    ASSERT_TRUE(waitSettled(1));
    peer().Run(
        QStringLiteral("ALTER TABLE archive ADD CONSTRAINT no_devil CHECK (current_value <> 666)"));
    // The writer is held inside a batch while the next samples queue, so that they make one
    // batch: the refused row among rows the server takes.
    Peer server(s_pServer->Port(), QStringLiteral("postgres"), QStringLiteral("server"));
    const auto heldBatch = [&](long first, const std::vector<double>& values) {
        Peer holder(s_pServer->Port(), m_sDatabase, QStringLiteral("holder"));
        holder.Run(QStringLiteral("BEGIN"));
        holder.Run(QStringLiteral("LOCK TABLE archive IN ACCESS EXCLUSIVE MODE"));
        save(first, 1.0);
        ASSERT_TRUE(WaitFor([&] {
            return server.Number(
                       QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                      "application_name = 'zm_rtm_archive' AND datname = '") +
                       m_sDatabase + "' AND wait_event_type = 'Lock'") == 1;
        }));
        for (std::size_t i = 0; i < values.size(); ++i)
            save(first + 1 + long(i), values[i]);
        holder.Run(QStringLiteral("COMMIT"));
    };
    heldBatch(1, {2.0, 666.0, 4.0});
    ASSERT_TRUE(waitSettled(5)) << m_Notices.Dump();
    EXPECT_EQ(storedIds(), (std::vector<long>{0, 1, 2, 4}));
    EXPECT_EQ(m_pArchive->Status().setAside, 1u);
    heldBatch(5, {666.0, 7.0});
    ASSERT_TRUE(waitSettled(8)) << m_Notices.Dump();
    EXPECT_EQ(storedIds(), (std::vector<long>{0, 1, 2, 4, 5, 7}));
    EXPECT_EQ(m_pArchive->Status().setAside, 2u);

    EXPECT_EQ(m_Notices.States(), std::vector<State>{State::Connected}) << m_Notices.Dump();
    ASSERT_EQ(m_Notices.All().size(), 2u) << "the set-aside row is told once" << m_Notices.Dump();
    const ZMValueArchiveNotice told = m_Notices.All().back();
    EXPECT_TRUE(told.malfunction);
    EXPECT_TRUE(told.text.contains(QStringLiteral("666"))) << m_Notices.Dump();
    EXPECT_TRUE(told.text.contains(QStringLiteral("no_devil"))) << m_Notices.Dump();
}

// The server's address as the workstation page shows it, which takes up to three digits for each
// number: 127.0.0.010 is the server at 127.0.0.10, where the client library read it as octal
// (127.0.0.8, where no server listens) and took 127.0.0.08 for no host at all. An IPv6 address
// is reached with its brackets too, where "[::1]" was looked up as a name no resolver knows.
// The check made as the archive opens says on the debug output what it met: a server it cannot
// reach, and whether the database was there ("true") or is made ("false").
TEST_F(ValueArchiveFaults, TheDatabaseCheckTellsWhatItMetOnTheDebugOutput)
{
    const struct
    {
        const char* what;
        bool reachable;
        bool made; // the database exists before the check
        const char* told;
    } cases[] = {
        {"no server", false, false, "Failed to open connection."},
        {"a new database", true, false, "false"},
        {"a database already there", true, true, "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString database = FreshDatabaseName();
        if (c.made) {
            ZMCoreValueArchive maker(ArchiveSettings(s_pServer->Port(), database),
                                     faultOptions(m_Dir.filePath(QStringLiteral("made.zmspill"))));
            ASSERT_TRUE(maker.CheckDBExisting(database));
        }
        m_pArchive = std::make_unique<ZMCoreValueArchive>(
            ArchiveSettings(c.reachable ? s_pServer->Port() : zm_archive_test::PortWithoutServer(),
                            database),
            faultOptions(m_sSpill));
        const MessageRecorder messages;
        m_pArchive->CheckDBExisting(database);
        EXPECT_TRUE(messages.Lines().contains(QLatin1String(c.told)))
            << messages.Lines().join('\n').toStdString();
        m_pArchive.reset();
    }
}

TEST_F(ValueArchiveFaults, TheServersAddressIsReadAsThePageShowsIt)
{
    stopServer();
    ASSERT_TRUE(s_pServer->Start(QStringLiteral("127.0.0.1,127.0.0.10,::1")));
    long id = 0;
    for (const char* server : {"127.0.0.010", "[::1]", "::1"}) {
        SCOPED_TRACE(server);
        const NoticeRecorder notices;
        const ZMARMSettings settings =
            ArchiveSettings(s_pServer->Port(), m_sDatabase, 1, 0, QString::fromLatin1(server));
        m_pArchive = std::make_unique<ZMCoreValueArchive>(settings, faultOptions(m_sSpill));
        save(id, 0.0);
        EXPECT_TRUE(waitSettled(1)) << notices.Dump();
        EXPECT_EQ(notices.States(), std::vector<State>{State::Connected}) << notices.Dump();
        EXPECT_EQ(storedIds().size(), std::size_t(id + 1));
        m_pArchive.reset();
        ++id;
    }
    ASSERT_TRUE(s_pServer->Stop());
    startServer();
}

// The writer's COPY is ended while it is halfway through the batch (a trigger of the test's own
// holds it at one row, the rows before it inserted but not committed), one way per row: once the
// writer has its connection back, every sample is in the table exactly once, and the outage was
// told once.
TEST_F(ValueArchiveFaults, ACopyEndedHalfwayByTheServersDeathStoresEverySampleOnce)
{
    enum class End
    {
        Kill,      // SIGKILL to its server process: the server ends every session and recovers
        Terminate, // the session ended by the server
        Crash,     // the whole server quits at once, and recovers when it is started again
    };
    struct Case
    {
        const char* what;
        End end;
    };
    const Case cases[] = {{"its server process killed", End::Kill},
                          {"its session terminated", End::Terminate},
                          {"the server stopped at once, then started", End::Crash}};
    constexpr long kSamples = 4000;
    constexpr long kHeldAt = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NoticeRecorder notices;
        ZMCoreValueArchive::Options options = faultOptions(m_sSpill);
        options.queueCapacity = 100000;
        m_pArchive = std::make_unique<ZMCoreValueArchive>(
            ArchiveSettings(s_pServer->Port(), m_sDatabase), options);
        save(0, 0.0);
        ASSERT_TRUE(waitSettled(1)) << notices.Dump();
        peer().Run(QStringLiteral("CREATE TABLE hold (held INT)"));
        peer().Run(QStringLiteral("INSERT INTO hold VALUES (1)"));
        peer().Run(
            QStringLiteral(
                "CREATE FUNCTION hold_row() RETURNS trigger AS $$ BEGIN IF NEW.elem_id = %1 AND "
                "EXISTS (SELECT 1 FROM hold) THEN PERFORM pg_sleep(300); END IF; RETURN NEW; END "
                "$$ LANGUAGE plpgsql")
                .arg(kHeldAt));
        peer().Run(QStringLiteral("CREATE TRIGGER hold_row BEFORE INSERT ON archive FOR EACH ROW "
                                  "EXECUTE FUNCTION hold_row()"));
        for (long id = 1; id <= kSamples; ++id)
            save(id, double(id));
        const QString writer = QStringLiteral("SELECT pid FROM pg_stat_activity WHERE "
                                              "application_name = 'zm_rtm_archive' AND datname = "
                                              "'%1' AND wait_event = 'PgSleep'")
                                   .arg(m_sDatabase);
        qlonglong pid = -1;
        ASSERT_TRUE(WaitFor(
            [&] {
                pid = peer().Number(writer);
                return pid > 0;
            },
            30000))
            << notices.Dump();
        // The rows before the held one are in the table already, uncommitted.
        peer().Run(QStringLiteral("DELETE FROM hold"));
        switch (c.end) {
        case End::Kill:
            ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
            break;
        case End::Terminate:
            peer().Run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            break;
        case End::Crash:
            ASSERT_NO_FATAL_FAILURE(stopServer(true));
            ASSERT_TRUE(waitAway(State::Queueing)) << notices.Dump();
            ASSERT_NO_FATAL_FAILURE(startServer());
            break;
        }
        m_pPeer.reset();
        ASSERT_TRUE(WaitFor([&] { return m_pArchive->WrittenSamples() >= kSamples + 1; }, 60000))
            << notices.Dump();
        ASSERT_TRUE(waitSettled(kSamples + 1)) << notices.Dump();

        std::vector<long> ids = storedIds();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, range(0, kSamples + 1)) << "every sample once";
        EXPECT_EQ(m_pArchive->DroppedSamples(), 0u);
        const std::vector<State> states = notices.States();
        EXPECT_EQ(std::count(states.begin(), states.end(), State::Queueing), 1) << notices.Dump();
        EXPECT_EQ(states.back(), State::Connected) << notices.Dump();
        TearDown();
    }
}

// The child's part of the next test: a run of the archive with no server, spilling until it is
// killed.
TEST(ValueArchiveKilledWriter, ChildSpillsUntilKilled)
{
    const QByteArray spill = qgetenv(kChildSpillVariable);
    if (spill.isEmpty())
        GTEST_SKIP() << "run by ValueArchiveFaults.ASpillFileLeftByAKilledRunIsSentAtTheNextStart";
    application();
    ZMCoreValueArchive archive(
        ArchiveSettings(zm_archive_test::PortWithoutServer(), QStringLiteral("gone")),
        faultOptions(QString::fromLocal8Bit(spill)));
    for (long id = 0;; ++id) {
        archive.SaveToArchive(id, QStringLiteral("T"), -1.0, double(id),
                              QDateTime::currentMSecsSinceEpoch());
        if (id % 5 == 4) {
            std::this_thread::sleep_for(kPace);
            WaitFor([&] { return archive.Status().queued < kPaceLimit; });
        }
    }
}

TEST_F(ValueArchiveFaults, ASpillFileLeftByAKilledRunIsSentAtTheNextStart)
{
    struct Case
    {
        const char* what;
        qint64 tornBytes; // cut off the end after the kill
    };
    const Case cases[] = {{"as the kill left it", 0}, {"and torn at its end", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NoticeRecorder notices;
        MessageRecorder messages;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildSpillVariable), m_sSpill);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ValueArchiveKilledWriter.*")});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(
            WaitFor([&] { return QFileInfo(m_sSpill).size() > 40000; }, zm_test::Scaled(30000)));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        if (c.tornBytes > 0) {
            QFile file(m_sSpill);
            ASSERT_TRUE(file.resize(file.size() - c.tornBytes));
            // The cut stands for a kill in the middle of the file's last write; the journal,
            // which told that write's samples spilled and went on past it, would bring the
            // samples taken after them without them.
            ASSERT_TRUE(QFile::remove(ZMCoreValueArchive::JournalName(m_sSpill)));
        }

        open();
        ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(m_sSpill); }, zm_test::Scaled(30000)))
            << notices.Dump();
        ASSERT_TRUE(waitSettled(0)) << notices.Dump();
        // The killed run's value ends come at the start a batch at a time, behind the spill
        // file's samples: the table is read once the archive has written all it holds.
        std::vector<long> ids;
        std::size_t ends = 0;
        const bool whole = WaitFor(
            [&] {
                const Zm::uint64_t written = m_pArchive->WrittenSamples();
                ids = storedIds();
                ends = std::size_t(peer().Number(
                    QStringLiteral("SELECT count(*) FROM archive WHERE current_value = 'NaN'")));
                return waitSettled(0) && written == m_pArchive->WrittenSamples() &&
                       written == ids.size() + ends;
            },
            30000);
        EXPECT_TRUE(whole) << m_pArchive->WrittenSamples() << " written, " << ids.size()
                           << " rows with a number and " << ends << " without";
        ASSERT_GT(ids.size(), 500u);
        EXPECT_EQ(ids, range(0, long(ids.size()))) << "the oldest samples, all and in order";
        const std::vector<State> told{State::Writing, State::Connected};
        EXPECT_EQ(notices.States(), told) << notices.Dump();
        if (c.tornBytes > 0) {
            EXPECT_EQ(notices.Count(QStringLiteral("torn record")), 1) << notices.Dump();
            // Also on standard error, for a station nobody watches.
            EXPECT_TRUE(messages.Contains(QStringLiteral("ended in a torn record of ")))
                << messages.Lines().join(QLatin1Char('\n')).toStdString();
        }
        TearDown();
    }
}

// The child's part of the next test: samples made while the database is away, then nothing
// more until the child is killed.
TEST(ValueArchiveKilledWriter, ChildMakesSamplesInAnOutageUntilKilled)
{
    const QStringList given = QString::fromLocal8Bit(qgetenv(kChildOutageVariable)).split('\n');
    if (given.size() != 4)
        GTEST_SKIP()
            << "run by ValueArchiveFaults.SamplesOfAnOutageReachTheDiskSoonAndOutliveAKill";
    application();
    ZMARMSettings settings = ArchiveSettings(given[1], given[2]);
    if (!given[3].isEmpty())
        settings.setArchiveUserName(given[3]);
    ZMCoreValueArchive archive(settings, faultOptions(given[0]));
    for (long id = 0; id < kOutageSamples; ++id)
        archive.SaveToArchive(id, QStringLiteral("T"), -1.0, double(id),
                              QDateTime::currentMSecsSinceEpoch());
    ::pause();
}

// The samples a spill file holds, by its blocks' headers.
long samplesInSpillFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    long samples = 0;
    for (const qint64 at : BlockOffsets(path)) {
        quint32 count = 0;
        if (at + 12 <= bytes.size())
            std::memcpy(&count, bytes.constData() + at + 8, sizeof(count));
        samples += long(count);
    }
    return samples;
}

// A station whose database is away for long makes few samples, far fewer than fill its queue:
// they reach the spill file within about a second all the same, so that a kill (or a power cut)
// in the outage loses none of them, and the next start stores each once. One way of being away
// per row.
TEST_F(ValueArchiveFaults, SamplesOfAnOutageReachTheDiskSoonAndOutliveAKill)
{
    using Step = std::function<void(ValueArchiveFaults&)>;
    struct Case
    {
        const char* what;
        bool ownRole;
        Step breakIt;
        Step mendIt;
    };
    const Case cases[] = {
        {"the server stopped", false, [](auto& t) { t.stopServer(); },
         [](auto& t) { t.startServer(); }},
        {"the right to insert revoked", true, [](auto& t) { t.revokeInsert(); },
         [](auto& t) { t.grantInsert(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NoticeRecorder notices;
        if (c.ownRole)
            useWriterRole();
        c.breakIt(*this);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QString::fromLatin1(kChildOutageVariable),
            QStringList{m_sSpill, s_pServer->Port(), m_sDatabase, m_sRole}.join(QLatin1Char('\n')));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ValueArchiveKilledWriter.ChildMakes*")});
        ASSERT_TRUE(child.waitForStarted());
        EXPECT_TRUE(WaitFor([&] { return samplesInSpillFile(m_sSpill) == kOutageSamples; },
                            zm_test::Scaled(30000)))
            << samplesInSpillFile(m_sSpill) << " samples in the spill file; the child said "
            << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        c.mendIt(*this);

        open();
        ASSERT_TRUE(waitSettled(kOutageSamples)) << notices.Dump();
        std::vector<long> ids = storedIds();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, range(0, kOutageSamples)) << "every sample of the outage, each once";
        // The killed run's values end where it was last known to run, after each of its rows.
        EXPECT_EQ(storedEnds(), range(0, kOutageSamples)) << "each tag's values end once";
        EXPECT_FALSE(QFileInfo::exists(m_sSpill));
        TearDown();
        m_sRole.clear();
    }
}

// A server whose processes stand still (SIGSTOP) holds the writer's connection and never
// answers. One moment of the writer per row: between two batches; while it waits for its commit,
// held by a deferred trigger of the test's own, so that the server commits the batch only after
// the writer was cut off; and while it waits for a commit the server never ends by itself (the
// first one only: its session waits as one whose client a cut network took, until the writer
// ends it). The state says away, with the reason, within the bound and a margin, once; the
// samples of the stop reach the spill file; once the server goes on, each sample is in the table
// exactly once.
TEST_F(ValueArchiveFaults, AServerThatStandsStillIsToldAwayInTimeAndStoresEverySampleOnce)
{
    enum class Held
    {
        No,
        UntilReleased, // until the test deletes the row of "hold"
        ForGood,       // the first commit, until its session is ended
    };
    struct Case
    {
        const char* what;
        Held held;
    };
    const Case cases[] = {
        {"stopped between two batches", Held::No},
        {"stopped while the writer waits for its commit", Held::UntilReleased},
        {"stopped while the writer waits for a commit that never ends", Held::ForGood}};
    // The bound of faultOptions, and what a machine loaded three times over may add to it.
    constexpr auto kBound = std::chrono::seconds(2);
    constexpr auto kMargin = std::chrono::seconds(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NoticeRecorder notices;
        open();
        save(0, 0.0);
        ASSERT_TRUE(waitSettled(1)) << notices.Dump();
        const bool heldAtCommit = c.held != Held::No;
        if (c.held == Held::UntilReleased) {
            peer().Run(QStringLiteral("CREATE TABLE hold (held INT)"));
            peer().Run(QStringLiteral("INSERT INTO hold VALUES (1)"));
            peer().Run(QStringLiteral(
                "CREATE FUNCTION hold_commit() RETURNS trigger AS $$ BEGIN WHILE EXISTS (SELECT 1 "
                "FROM hold) LOOP PERFORM pg_sleep(0.05); END LOOP; RETURN NULL; END $$ LANGUAGE "
                "plpgsql"));
        }
        if (c.held == Held::ForGood) {
            // A sequence counts outside the transactions: only the first row of all holds.
            peer().Run(QStringLiteral("CREATE SEQUENCE hold_once"));
            peer().Run(QStringLiteral(
                "CREATE FUNCTION hold_commit() RETURNS trigger AS $$ BEGIN IF nextval('hold_once') "
                "= 1 THEN LOOP PERFORM pg_sleep(0.05); END LOOP; END IF; RETURN NULL; END $$ "
                "LANGUAGE plpgsql"));
        }
        if (heldAtCommit) {
            peer().Run(QStringLiteral("CREATE CONSTRAINT TRIGGER hold_commit AFTER INSERT ON "
                                      "archive DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                                      "EXECUTE FUNCTION hold_commit()"));
            for (long id = 1; id <= kOutageSamples; ++id)
                save(id, double(id));
            const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                                   "application_name = 'zm_rtm_archive' AND "
                                                   "datname = '%1' AND wait_event = 'PgSleep'")
                                        .arg(m_sDatabase);
            ASSERT_TRUE(WaitFor([&] { return peer().Number(waiting) > 0; }, zm_test::Scaled(30000)))
                << notices.Dump();
        }
        m_pPeer.reset();
        StandingServer standing(*s_pServer);
        ASSERT_GT(standing.Stopped(), 1u) << "the server and its sessions";
        const auto stopped = std::chrono::steady_clock::now();
        if (!heldAtCommit) {
            for (long id = 1; id <= kOutageSamples; ++id)
                save(id, double(id));
        }
        const auto awayTold = [&] {
            const ZMValueArchiveStatus status = m_pArchive->Status();
            return (status.state == State::Queueing || status.state == State::Spilling) &&
                   status.reason.contains(QStringLiteral("did not answer within 2 s"));
        };
        // Told with the bound's own reason; how soon is a figure for the benchmarks.
        ASSERT_TRUE(WaitFor(
            awayTold, zm_test::Scaled(int(std::chrono::milliseconds(kBound + kMargin).count()))))
            << notices.Dump();
        RecordProperty("away_told_after_ms",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - stopped)
                                            .count()));
        // The file first, then the state that counts what it holds.
        ASSERT_TRUE(WaitFor(
            [&] {
                return samplesInSpillFile(m_sSpill) == kOutageSamples &&
                       m_pArchive->Status().spilled == Zm::uint64_t(kOutageSamples);
            },
            30000))
            << samplesInSpillFile(m_sSpill) << " samples in the spill file, "
            << m_pArchive->Status().spilled << " counted\n"
            << notices.Dump();

        standing.Resume();
        if (c.held == Held::UntilReleased)
            peer().Run(QStringLiteral("DELETE FROM hold"));
        ASSERT_TRUE(waitSettled(kOutageSamples + 1)) << notices.Dump();
        std::vector<long> ids = storedIds();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, range(0, kOutageSamples + 1)) << "every sample once";
        EXPECT_FALSE(QFileInfo::exists(m_sSpill));
        const std::vector<State> states = notices.States();
        EXPECT_EQ(std::count(states.begin(), states.end(), State::Queueing), 1) << notices.Dump();
        EXPECT_EQ(std::count(states.begin(), states.end(), State::Spilling), 1) << notices.Dump();
        EXPECT_EQ(states.back(), State::Connected) << notices.Dump();
        TearDown();
    }
}

// The archive closed while its cleaning waits on a server that stands still (the cleaning's
// DELETE queued behind a lock another session holds, then every server process stopped): the
// close cuts the cleaning off and returns within the bound and a margin, instead of waiting as
// long as the server stands.
TEST_F(ValueArchiveFaults, AClosingArchiveDoesNotWaitForACleaningOnAServerThatStandsStill)
{
    // Without a bound the close would wait until the lock goes: the server goes on by itself
    // after this, and the lock then goes at once. Far beyond the bound on a loaded machine.
    const auto kStandsFor = std::chrono::seconds(zm_test::Scaled(20));
    // Index 17: rows older than 15 minutes are deleted; the test starts the run itself.
    m_pArchive = std::make_unique<ZMCoreValueArchive>(
        ArchiveSettings(s_pServer->Port(), m_sDatabase, 17), faultOptions(m_sSpill));
    save(0, 0.0);
    ASSERT_TRUE(waitSettled(1)) << m_Notices.Dump();

    TableLock locker(m_sDatabase, kStandsFor);
    ASSERT_TRUE(locker.WaitLocked());
    m_pArchive->ClearArchiveRows();
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                           "'%1' AND wait_event_type = 'Lock' AND query LIKE "
                                           "'DELETE FROM archive%'")
                                .arg(m_sDatabase);
    EXPECT_TRUE(WaitFor([&] { return peer().Number(waiting) == 1; }, zm_test::Scaled(30000)));
    m_pPeer.reset();
    {
        StandingServer standing(*s_pServer, kStandsFor);
        const auto closing = std::chrono::steady_clock::now();
        m_pArchive.reset();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - closing);
        // The close returned while the server still stood: one that waited for the cleaning
        // returned only once the server went on by itself.
        EXPECT_FALSE(standing.WentOnByItself()) << "the close took " << took.count() << " ms";
        RecordProperty("close_ms", static_cast<int>(took.count()));
    }
    locker.Release();
}

// A writer with nothing to write has no batch whose exchange a server that stands still would
// cut off: it asks the server itself every few seconds. The state goes away, with the reason,
// within that period, the bound and a margin, and comes back once the server goes on; the asks
// the server answers tell nothing, and each state is told once.
TEST_F(ValueArchiveFaults, AnIdleWriterTellsAServerThatStandsStillAwayAndBackOnce)
{
    const auto period = std::chrono::milliseconds(faultOptions(m_sSpill).idleCheckMs);
    constexpr auto kBound = std::chrono::seconds(2);
    constexpr auto kMargin = std::chrono::seconds(8);
    open();
    save(0, 0.0);
    ASSERT_TRUE(waitSettled(1)) << m_Notices.Dump();
    // The writer's session ran its ask last: an ask the server answered, after the batch.
    const QString asked = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                         "application_name = 'zm_rtm_archive' AND datname = '%1' "
                                         "AND state = 'idle' AND query = 'SELECT 1'")
                              .arg(m_sDatabase);
    ASSERT_TRUE(WaitFor([&] { return peer().Number(asked) == 1; }, zm_test::Scaled(30000)))
        << m_Notices.Dump();
    m_pPeer.reset();
    {
        StandingServer standing(*s_pServer);
        ASSERT_GT(standing.Stopped(), 1u) << "the server and its sessions";
        const auto stopped = std::chrono::steady_clock::now();
        const auto awayTold = [&] {
            const ZMValueArchiveStatus status = m_pArchive->Status();
            return status.state == State::Queueing &&
                   status.reason == QStringLiteral("the server did not answer within 2 s");
        };
        // Told with the bound's own reason; how soon is a figure for the benchmarks.
        ASSERT_TRUE(WaitFor(
            awayTold,
            zm_test::Scaled(int(std::chrono::milliseconds(period + kBound + kMargin).count()))))
            << m_Notices.Dump();
        RecordProperty("away_told_after_ms",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - stopped)
                                            .count()));
    }
    ASSERT_TRUE(waitState(State::Connected, zm_test::Scaled(30000))) << m_Notices.Dump();
    ASSERT_TRUE(WaitFor([&] { return peer().Number(asked) == 1; }, zm_test::Scaled(30000)))
        << m_Notices.Dump();
    EXPECT_EQ(m_Notices.States(),
              (std::vector<State>{State::Connected, State::Queueing, State::Connected}))
        << m_Notices.Dump();
    EXPECT_EQ(storedIds(), range(0, 1)) << "nothing written twice, nothing lost";
    EXPECT_EQ(m_pArchive->Status().reason.toStdString(), "");
}

// A trend's read of the history on a server that stands still (its first statement queued
// behind a lock another session holds, then every server process stopped) ends within the bound
// and a margin with the reason, instead of holding the trend as long as the server stands.
TEST_F(ValueArchiveFaults, AHistoryReadOnAServerThatStandsStillEndsWithItsReasonInTime)
{
    constexpr auto kBound = std::chrono::seconds(2);
    constexpr auto kMargin = std::chrono::seconds(8);
    // Without a bound the read would wait until the lock goes: the server goes on by itself
    // after this, and the lock then goes at once. Far beyond the bound on a loaded machine.
    const auto kStandsFor = std::chrono::seconds(zm_test::Scaled(20));
    open();
    save(7, 7.0);
    ASSERT_TRUE(waitSettled(1)) << m_Notices.Dump();
    const ZMValueArchiveReader reader = m_pArchive->Reader();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const ZMArchiveRows answered = reader.Read({7}, now - 600000, now + 600000, 100);
    EXPECT_EQ(answered.error.toStdString(), "");
    ASSERT_EQ(answered.rows.size(), 1u);

    TableLock locker(m_sDatabase, kStandsFor);
    ASSERT_TRUE(locker.WaitLocked());
    ZMArchiveRows cut;
    std::chrono::milliseconds took{0};
    std::thread read([&] {
        const auto started = std::chrono::steady_clock::now();
        cut = reader.Read({7}, now - 600000, now + 600000, 100);
        took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
    });
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                           "'%1' AND wait_event_type = 'Lock' AND query LIKE "
                                           "'%SELECT floor%'")
                                .arg(m_sDatabase);
    EXPECT_TRUE(WaitFor([&] { return peer().Number(waiting) == 1; }, zm_test::Scaled(30000)));
    m_pPeer.reset();
    {
        StandingServer standing(*s_pServer, kStandsFor);
        // The clock runs from the stop: the read waited on the lock before.
        const auto stopped = std::chrono::steady_clock::now();
        read.join();
        // The read ended while the server still stood, with the bound's reason below.
        EXPECT_FALSE(standing.WentOnByItself()) << "the read took " << took.count() << " ms";
        RecordProperty("read_ended_after_stop_ms",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - stopped)
                                            .count()));
    }
    locker.Release();
    EXPECT_TRUE(cut.rows.empty());
    EXPECT_EQ(cut.error.toStdString(), "the server did not answer within 2 s");
    // The server goes on: the next read has the row again.
    const ZMArchiveRows again = reader.Read({7}, now - 600000, now + 600000, 100);
    EXPECT_EQ(again.error.toStdString(), "");
    EXPECT_EQ(again.rows.size(), 1u);
}

// A trend's reads keep their connection between them; one the server ended meanwhile (its
// process ended by the server's owner, or the whole server restarted) is found gone at the next
// read, which then takes the rows on a new connection instead of failing.
TEST_F(ValueArchiveFaults, AHistoryReadAfterItsConnectionEndedTakesTheRowsOnANewOne)
{
    const struct
    {
        const char* ending;
        bool restart; // else the reader's server process alone is ended
    } cases[] = {{"the reader's server process ended", false}, {"the server restarted", true}};
    open();
    save(7, 7.0);
    ASSERT_TRUE(waitSettled(1)) << m_Notices.Dump();
    const ZMValueArchiveReader reader = m_pArchive->Reader();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        const ZMArchiveRows before = reader.Read({7}, now - 600000, now + 600000, 100);
        ASSERT_EQ(before.error.toStdString(), "");
        ASSERT_EQ(before.rows.size(), 1u);
        if (c.restart) {
            stopServer();
            startServer();
        } else {
            // The reader's session is the one of this database that is not the writer's: the
            // writer's is idle between its batches too, so both are ended; the writer connects
            // again by itself.
            EXPECT_GE(peer().Number(
                          QStringLiteral(
                              "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                              "datname = '%1' AND application_name = 'zm_rtm_archive'")
                              .arg(m_sDatabase)),
                      1);
        }
        const ZMArchiveRows after = reader.Read({7}, now - 600000, now + 600000, 100);
        EXPECT_EQ(after.error.toStdString(), "");
        EXPECT_EQ(after.rows.size(), 1u);
    }
}

// The child's part of the next test: one sample written while the server answers, then, once
// the parent has stopped the server, the samples of the outage, and nothing more until the child
// is killed.
TEST(ValueArchiveKilledWriter, ChildMakesSamplesWhileItsServerStandsStillUntilKilled)
{
    const QStringList given = QString::fromLocal8Bit(qgetenv(kChildStandStillVariable)).split('\n');
    if (given.size() != 4)
        GTEST_SKIP() << "run by ValueArchiveFaults.ARuntimeKilledWhileItsServerStandsStillLosesNo"
                        "SampleOfTheStop";
    application();
    ZMCoreValueArchive archive(ArchiveSettings(given[1], given[2]), faultOptions(given[0]));
    archive.SaveToArchive(0, QStringLiteral("T"), -1.0, 0.0, QDateTime::currentMSecsSinceEpoch());
    WaitFor([&] { return archive.WrittenSamples() == 1; }, 60000);
    WaitFor([&] { return QFileInfo::exists(given[3]); }, 60000);
    for (long id = 1; id <= kOutageSamples; ++id)
        archive.SaveToArchive(id, QStringLiteral("T"), -1.0, double(id),
                              QDateTime::currentMSecsSinceEpoch());
    ::pause();
}

// A runtime killed (SIGKILL) while its server stands still loses none of the samples the stop
// moved to the spill file: the next start stores each of them once.
TEST_F(ValueArchiveFaults, ARuntimeKilledWhileItsServerStandsStillLosesNoSampleOfTheStop)
{
    const QString told = m_Dir.filePath(QStringLiteral("standing"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QString::fromLatin1(kChildStandStillVariable),
        QStringList{m_sSpill, s_pServer->Port(), m_sDatabase, told}.join(QLatin1Char('\n')));
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ValueArchiveKilledWriter.ChildMakesSamplesWhile*")});
    ASSERT_TRUE(child.waitForStarted());
    // The child's first sample is in the table: its writer is connected.
    const auto firstWritten = [&] {
        return peer().Number(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = "
                                            "'archive'")) == 1 &&
               peer().Number(QStringLiteral("SELECT count(*) FROM archive")) == 1;
    };
    ASSERT_TRUE(WaitFor(firstWritten, 60000)) << child.readAllStandardError().toStdString();
    m_pPeer.reset();
    {
        StandingServer standing(*s_pServer);
        QFile mark(told);
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.close();
        EXPECT_TRUE(WaitFor([&] { return samplesInSpillFile(m_sSpill) == kOutageSamples; },
                            zm_test::Scaled(30000)))
            << samplesInSpillFile(m_sSpill) << " samples in the spill file; the child said "
            << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    open();
    ASSERT_TRUE(waitSettled(kOutageSamples)) << m_Notices.Dump();
    std::vector<long> ids = storedIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, range(0, kOutageSamples + 1)) << "every sample, each once";
    EXPECT_FALSE(QFileInfo::exists(m_sSpill));
}

// A trend drawn in an outage draws the samples the archive has not written yet: those the
// outage moved to the spill file too, until they are written.
TEST_F(ValueArchiveFaults, SamplesMovedToTheSpillFileInAnOutageAreStillGivenToATrend)
{
    open();
    save(0, 0.0);
    ASSERT_TRUE(waitSettled(1));
    stopServer();
    ASSERT_NO_FATAL_FAILURE(findFault(1, State::Queueing));
    for (long id = 2; id < kOutageSamples; ++id)
        save(id, double(id));
    ASSERT_TRUE(WaitFor(
        [&] {
            const ZMValueArchiveStatus status = m_pArchive->Status();
            return status.queued == 0 && status.spilled == Zm::uint64_t(kOutageSamples - 1);
        },
        30000))
        << m_Notices.Dump();
    const std::vector<long> outage = range(1, kOutageSamples - 1);
    const auto unwrittenIds = [&] {
        std::vector<long> ids;
        for (const ZMArchiveSample& sample :
             m_pArchive->Unwritten(range(0, kOutageSamples), 0, std::numeric_limits<qint64>::max()))
            ids.push_back(sample.id);
        return ids;
    };
    EXPECT_EQ(unwrittenIds(), outage);
    startServer();
    ASSERT_TRUE(waitSettled(kOutageSamples)) << m_Notices.Dump();
    EXPECT_TRUE(unwrittenIds().empty());
    EXPECT_EQ(storedIds(), range(0, kOutageSamples));
}

// A real full disk under the spill file while the server is away: the samples wait in memory
// and, once the queue is full, its oldest go, and every notice of the loss gives its count; what
// the file holds is still sent when the server returns, and the file takes samples again once
// space returns.
TEST_F(ValueArchiveFaults, AFullDiskLosesNoSampleTheSpillFileHoldsAndTheFileIsTriedAgain)
{
    SmallDisk disk(m_Dir.filePath(QStringLiteral("small")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    m_sSpill = m_Dir.filePath(QStringLiteral("small/station.zmspill"));
    // Without the journal: one that takes no more is emptied, and the room it gives back would
    // let the spill file take samples again at a moment of its own.
    ASSERT_TRUE(QDir().mkpath(ZMCoreValueArchive::JournalName(m_sSpill)));
    open();
    save(0, 0.0);
    ASSERT_TRUE(waitSettled(1)) << m_Notices.Dump();
    stopServer();
    savePaced(1, 300);
    ASSERT_TRUE(waitState(State::Spilling)) << m_Notices.Dump();

    // The disk fills while samples keep coming: more than the queue holds. The samples the file
    // holds by then are the oldest of the outage.
    const long inFile = long(m_pArchive->Status().spilled);
    ASSERT_GT(inFile, 200);
    disk.Fill();
    for (long id = 301; id <= 600; ++id) {
        save(id, double(id));
        if (id % 5 == 0)
            std::this_thread::sleep_for(kPace);
    }
    ASSERT_TRUE(waitState(State::Dropping)) << m_Notices.Dump();
    EXPECT_GE(m_Notices.Count(QStringLiteral("No space left on device")), 1) << m_Notices.Dump();

    // The server returns before the space does: the file's samples go to the table now.
    startServer();
    ASSERT_TRUE(waitSettled(601)) << m_Notices.Dump();
    const Zm::uint64_t dropped = m_pArchive->DroppedSamples();
    EXPECT_GT(dropped, 0u);

    // Space returns: the next outage goes to the file again and drops nothing.
    disk.Free();
    stopServer();
    savePaced(601, 300);
    ASSERT_TRUE(waitState(State::Spilling)) << m_Notices.Dump();
    startServer();
    ASSERT_TRUE(waitSettled(901)) << m_Notices.Dump();
    EXPECT_EQ(m_pArchive->DroppedSamples(), dropped) << m_Notices.Dump();

    const std::vector<long> ids = storedIds();
    EXPECT_EQ(ids.size() + dropped, 901u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "in the order they came";
    const std::vector<long> before(ids.begin(),
                                   ids.begin() + std::min<std::size_t>(inFile + 1, ids.size()));
    EXPECT_EQ(before, range(0, inFile + 1)) << "every sample the file held";
    const std::vector<long> after(ids.end() - std::min<std::size_t>(300, ids.size()), ids.end());
    EXPECT_EQ(after, range(601, 300));

    // Each notice of the loss counts it: the one that begins the dropping what was lost by
    // then, the one that ends it all of it.
    const std::vector<ZMValueArchiveNotice> changes = m_Notices.Changes();
    const auto dropping =
        std::find_if(changes.begin(), changes.end(), [](const ZMValueArchiveNotice& notice) {
            return notice.status.state == State::Dropping;
        });
    ASSERT_NE(dropping, changes.end()) << m_Notices.Dump();
    EXPECT_GT(dropping->status.dropped, 0u) << m_Notices.Dump();
    EXPECT_TRUE(dropping->text.contains(QStringLiteral("%1 lost").arg(dropping->status.dropped)))
        << m_Notices.Dump();
    ASSERT_NE(dropping + 1, changes.end()) << m_Notices.Dump();
    EXPECT_TRUE((dropping + 1)->malfunction);
    EXPECT_TRUE(
        (dropping + 1)
            ->text.contains(QStringLiteral("%1 of the oldest samples were lost").arg(dropped)))
        << m_Notices.Dump();
    EXPECT_EQ(m_Notices.Count(QStringLiteral(" 0 lost")), 0) << m_Notices.Dump();
}

// A spill file left by an earlier run and damaged on the disk since, one place per row: every
// block that checks is stored, in order, and the operator is told how many samples were lost.
// The server's own disk fills (its table's space on a small file system) while samples come:
// the server refuses them with its reason, which the operator is told; the samples wait, none is
// set aside as if it were the fault, and once there is room every one is stored once, in order.
TEST_F(ValueArchiveFaults, AServerWhoseDiskIsFullKeepsTheSamplesAndStoresEveryOneOnceThereIsRoom)
{
    const passwd* postgres = ::getpwnam("postgres");
    if (::geteuid() != 0 || !postgres)
        GTEST_SKIP() << "the server's disk is mounted by the superuser for the postgres user";
    // The server's user reaches the small disk through the test's folder.
    ASSERT_EQ(::chmod(QFile::encodeName(m_Dir.path()).constData(), 0755), 0);
    const QString space = m_Dir.filePath(QStringLiteral("server_space"));
    SmallDisk disk(space);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    ASSERT_EQ(::chown(QFile::encodeName(space).constData(), postgres->pw_uid, postgres->pw_gid), 0);
    {
        Peer server(s_pServer->Port(), QStringLiteral("postgres"), QStringLiteral("server"));
        server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase);
        server.Run(
            QStringLiteral("CREATE TABLESPACE space_%1 LOCATION '%2'").arg(m_sDatabase, space));
        server.Run(
            QStringLiteral("ALTER DATABASE %1 SET default_tablespace = space_%1").arg(m_sDatabase));
    }
    const auto dropSpace = qScopeGuard([this] {
        m_pArchive.reset();
        m_pPeer.reset();
        Peer server(s_pServer->Port(), QStringLiteral("postgres"), QStringLiteral("server"));
        server.Run(QStringLiteral("DROP DATABASE IF EXISTS ") + m_sDatabase);
        server.Run(QStringLiteral("DROP TABLESPACE IF EXISTS space_") + m_sDatabase);
    });
    open();
    save(0, 0.0);
    ASSERT_TRUE(waitSettled(1)) << m_Notices.Dump();
    const auto place =
        peer().Rows(QStringLiteral("SELECT tablespace FROM pg_tables WHERE tablename = 'archive'"));
    ASSERT_EQ(place.size(), 1u);
    ASSERT_EQ(place.front().front().toString(), QStringLiteral("space_") + m_sDatabase);

    disk.Fill();
    savePaced(1, 300);
    ASSERT_TRUE(WaitFor(
        [&] { return m_Notices.Count(QStringLiteral("No space left on device")) > 0; }, 20000))
        << m_Notices.Dump();
    EXPECT_NE(m_pArchive->Status().state, State::Connected);
    EXPECT_EQ(m_pArchive->Status().setAside, 0u) << m_Notices.Dump();

    disk.Free();
    ASSERT_TRUE(waitSettled(301)) << m_Notices.Dump();
    EXPECT_EQ(m_pArchive->Status().setAside, 0u) << m_Notices.Dump();
    EXPECT_EQ(storedIds(), range(0, 301));
}

TEST_F(ValueArchiveFaults, ADamagedSpillFileStoresEveryBlockThatChecksAndTellsTheLoss)
{
    struct Case
    {
        const char* what;
        qint64 at; // from the fourth block's start; its header is 16 bytes
        std::function<char(char)> change;
        bool lost; // the fourth block's samples, 3000 to 3999
    };
    const Case cases[] = {
        {"a payload byte flipped", 40, [](char c) { return char(c ^ 0x10); }, true},
        {"the count raised", 9, [](char c) { return char(c + 2); }, false},
        {"the count lowered", 9, [](char c) { return char(c - 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NoticeRecorder notices;
        {
            ZMValueArchiveSpill spill(m_sSpill, 64u * 1024u * 1024u);
            for (long block = 0; block < 10; ++block) {
                std::vector<ZMArchiveSample> samples;
                for (long id = block * 1000; id < (block + 1) * 1000; ++id)
                    samples.push_back({id, QStringLiteral("T"), double(id), 1700000000000 + id});
                Zm::uint64_t dropped = 0;
                ASSERT_TRUE(spill.Append(samples, dropped));
            }
        }
        const std::vector<qint64> blocks = BlockOffsets(m_sSpill);
        ASSERT_EQ(blocks.size(), 10u);
        ChangeByte(m_sSpill, blocks[3] + c.at, c.change);

        open();
        ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(m_sSpill); }, zm_test::Scaled(30000)))
            << notices.Dump();
        ASSERT_TRUE(waitSettled(0)) << notices.Dump();
        std::vector<long> expected = range(0, 3000);
        for (long id = c.lost ? 4000 : 3000; id < 10000; ++id)
            expected.push_back(id);
        EXPECT_EQ(storedIds(), expected);
        EXPECT_EQ(notices.Count(QStringLiteral("1000 samples kept in them are lost")),
                  c.lost ? 1 : 0)
            << notices.Dump();
        EXPECT_EQ(notices.Count(QStringLiteral("torn")), 0) << notices.Dump();
        TearDown();
    }
}

// A symbolic link planted at the spill file's name before the start, while the server is away:
// the link is refused and told once, nothing is written through it, and the samples wait in
// memory as without a spill file (the oldest give way once the queue is full).
TEST_F(ValueArchiveFaults, ALinkAtTheSpillFilesNameIsRefusedOnceAndNeverWrittenThrough)
{
    struct Case
    {
        const char* what;
        bool targetExists;
    };
    const Case cases[] = {{"a link to a small file", true},
                          {"a link to a name that does not exist", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NoticeRecorder notices;
        const QString target = m_Dir.filePath(QStringLiteral("notes.txt"));
        QFile::remove(target);
        if (c.targetExists) {
            QFile notes(target);
            ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
            notes.write("9 bytes!\n");
        }
        ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), m_sSpill.toLocal8Bit().constData()),
                  0);
        open();
        save(0, 0.0);
        ASSERT_TRUE(waitSettled(1)) << notices.Dump();
        stopServer();
        ASSERT_NO_FATAL_FAILURE(findFault(1, State::Queueing));
        for (long id = 2; id <= 200; ++id)
            save(id, double(id));
        ASSERT_TRUE(
            WaitFor([&] { return m_pArchive->Status().dropped > 0; }, zm_test::Scaled(30000)))
            << notices.Dump();
        startServer();
        ASSERT_TRUE(waitSettled(201)) << notices.Dump();

        EXPECT_EQ(notices.Count(QStringLiteral("is a symbolic link")), 1) << notices.Dump();
        EXPECT_EQ(notices.Count(m_sSpill), 1) << notices.Dump();
        EXPECT_TRUE(QFileInfo(m_sSpill).isSymLink());
        if (c.targetExists) {
            QFile notes(target);
            ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
            EXPECT_EQ(notes.readAll(), QByteArray("9 bytes!\n"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << "no file is made through the link";
        }
        const std::vector<long> ids = storedIds();
        EXPECT_EQ(ids.size() + m_pArchive->DroppedSamples(), 201u);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.back(), 200) << "the newest samples waited in memory";
        ASSERT_TRUE(QFile::remove(m_sSpill));
        TearDown();
    }
}

} // namespace
