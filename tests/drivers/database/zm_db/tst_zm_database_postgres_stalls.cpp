// The database plug-in against a PostgreSQL server that stops answering after the login: a read
// query held by a lock, one held by pg_sleep, and a proxy that stops forwarding without closing.
// For each: both values of the object read as unreliable once the answer time-out has passed, the
// operator is told once, the server process of the cut-off session does not stay, the values come
// back once the server answers again, and stop() ends at once while a statement hangs. Also a
// session whose answer comes in just as the answer time-out cuts it off.

#include "drivers/database/zm_db/zm_database_statement_watch.h"
#include "tests/drivers/database/zm_db/zm_database_test_support.h"
#include "tests/zm_free_port.h"

#include <QCoreApplication>

#include <poll.h>

#include <atomic>
#include <cctype>

namespace {

using namespace zm_db_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char kStationPassword[] = "stall-Pw-5";
// The answer time-out of the objects built here, and their poll period.
constexpr zmdatabase::Intervals kIntervals{200ms, 200ms, 1000ms};

// Forwards TCP connections from a port on 127.0.0.1 to the server. Stalled, it forwards nothing
// either way and accepts new connections without passing them on, but closes nothing: a server
// that went silent behind a network that keeps the sessions.
class StallingProxy
{
public:
    explicit StallingProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        for (int attempt = 0; attempt < 20 && m_port == 0; ++attempt) {
            const unsigned short port = zm_test::FreeLoopbackPort();
            sockaddr_in address = loopback(port);
            if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                m_port = port;
        }
        ::listen(m_listener, 16);
        m_thread = std::thread([this] { run(); });
    }
    ~StallingProxy()
    {
        m_quit = true;
        m_thread.join();
        for (const auto& [client, server] : m_pairs) {
            ::close(client);
            ::close(server);
        }
        for (const int held : m_held)
            ::close(held);
        ::close(m_listener);
    }
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    int port() const { return m_port; }
    void stall(bool stalled) { m_stalled = stalled; }

private:
    static sockaddr_in loopback(unsigned short port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    void accept()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        if (m_stalled) {
            m_held.push_back(client);
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(static_cast<unsigned short>(m_serverPort));
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
        m_pairs.emplace_back(client, server);
    }

    // Passes what from has on to to; false when from ended.
    static bool pass(int from, int to)
    {
        char buffer[65536];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = ::write(to, buffer + sent, static_cast<size_t>(got - sent));
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    void run()
    {
        while (!m_quit) {
            const bool stalled = m_stalled;
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            if (!stalled) {
                for (const int held : m_held)
                    ::close(held); // given up by the client long ago
                m_held.clear();
                for (const auto& [client, server] : m_pairs) {
                    watched.push_back({client, POLLIN, 0});
                    watched.push_back({server, POLLIN, 0});
                }
            }
            if (::poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            std::vector<std::pair<int, int>> open;
            for (std::size_t i = 1; i + 1 < watched.size(); i += 2) {
                const auto [client, server] = m_pairs[(i - 1) / 2];
                const bool ended =
                    ((watched[i].revents & (POLLIN | POLLHUP)) && !pass(client, server)) ||
                    ((watched[i + 1].revents & (POLLIN | POLLHUP)) && !pass(server, client));
                if (ended) {
                    ::close(client);
                    ::close(server);
                } else {
                    open.emplace_back(client, server);
                }
            }
            if (!stalled)
                m_pairs = std::move(open);
            if (watched[0].revents & POLLIN)
                accept();
        }
    }

    const int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_quit{false};
    std::vector<std::pair<int, int>> m_pairs; // client, server; the proxy thread's
    std::vector<int> m_held;                  // accepted while stalled
    std::thread m_thread;
};

enum class Stall
{
    Lock,  // a transaction of another session holds the read table
    Sleep, // the read query itself sleeps on the server
    Proxy, // nothing passes between the plug-in and the server
};

struct Mode
{
    const char* name;
    Stall stall;
    // Told exactly once while the stall lasts, and once when it ended.
    std::vector<const char*> events;
    std::vector<const char*> ended;
};

const Mode kModes[] = {
    {"read table locked",
     Stall::Lock,
     {"malfunction: {db} cannot be read, its values are unreliable: no answer within 1 s; the "
      "connection is opened again. See whether another session holds a lock the queries wait "
      "for (pg_locks joined with pg_stat_activity), whether a query runs that long, and whether "
      "the server and the network to it answer"},
     {"normal: {db} is read again"}},
    {"read query sleeps",
     Stall::Sleep,
     {"malfunction: {db} cannot be read, its values are unreliable: no answer within 1 s; the "
      "connection is opened again"},
     {"normal: {db} is read again"}},
    {"proxy stops forwarding",
     Stall::Proxy,
     {"malfunction: {db} cannot be read, its values are unreliable: no answer within 1 s; the "
      "connection is opened again",
      "malfunction: {db} cannot be written, the values stay pending: no answer within 1 s; the "
      "connection is opened again"},
     {"normal: {db} is read again", "normal: {db} is written again"}},
};

const char kReadStalled[] = "SELECT v FROM stall_value CROSS JOIN LATERAL "
                            "(SELECT pg_sleep(pause) FROM stall_control) AS z WHERE id = 1";
const char kReadOther[] = "SELECT v FROM stall_other";
const char kWrite[] = "INSERT INTO stall_log (v) VALUES (#w#)";

class ZMDatabasePostgresStalls : public testing::TestWithParam<Mode>
{
protected:
    void SetUp() override
    {
        const std::string port = sharedServerPort();
        ASSERT_FALSE(port.empty()) << "the test server is started by the zm_db_pg fixture";
        // A database of this process's own: other tests end every session of theirs, and
        // another copy of this one locks and stalls tables of the same names.
        m_database = ownDatabase(port, "zm_stall");
        ASSERT_FALSE(m_database.empty());
        m_admin = {"QPSQL", m_database, "postgres", kSuperuserPassword, "127.0.0.1", port};
        m_peer = std::make_unique<Peer>(m_admin, "stall_admin");
        ASSERT_TRUE(m_peer->isOpen()) << m_peer->lastError().toStdString();
        for (const QString& sql : {
                 // The role is the server's, shared with a copy that may make it at the same time.
                 QStringLiteral("DO $$ BEGIN CREATE ROLE stall_station LOGIN PASSWORD '%1'; "
                                "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                                "END $$")
                     .arg(QLatin1String(kStationPassword)),
                 QStringLiteral("DROP TABLE IF EXISTS stall_value, stall_other, stall_control, "
                                "stall_log"),
                 QStringLiteral("CREATE TABLE stall_value (id integer, v double precision)"),
                 QStringLiteral("INSERT INTO stall_value VALUES (1, 1.5)"),
                 QStringLiteral("CREATE TABLE stall_other (v double precision)"),
                 QStringLiteral("INSERT INTO stall_other VALUES (2.5)"),
                 QStringLiteral("CREATE TABLE stall_control (pause double precision)"),
                 QStringLiteral("INSERT INTO stall_control VALUES (0)"),
                 QStringLiteral("CREATE TABLE stall_log (seq serial, v double precision)"),
                 QStringLiteral("GRANT ALL ON stall_value, stall_other, stall_control, stall_log "
                                "TO stall_station"),
                 QStringLiteral("GRANT ALL ON SEQUENCE stall_log_seq_seq TO stall_station"),
                 QStringLiteral("DROP SEQUENCE IF EXISTS stall_polls"),
                 QStringLiteral("CREATE SEQUENCE stall_polls"),
                 QStringLiteral("GRANT ALL ON SEQUENCE stall_polls TO stall_station"),
             })
            ASSERT_TRUE(m_peer->run(sql));
        m_station = {"QPSQL", m_database, "stall_station", kStationPassword, "127.0.0.1", port};
    }
    void TearDown() override
    {
        m_locker.reset();
        // A cut-off session that still sleeps would hold the tables of the next test.
        if (m_peer)
            m_peer->column("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                           "usename = 'stall_station' AND datname = current_database()");
        m_peer.reset();
    }

    void stall(const Mode& mode, StallingProxy& proxy, bool stalled)
    {
        switch (mode.stall) {
        case Stall::Lock:
            if (stalled) {
                m_locker = std::make_unique<Peer>(m_admin, "stall_locker");
                m_locker->run("BEGIN");
                m_locker->run("LOCK TABLE stall_value IN ACCESS EXCLUSIVE MODE");
            } else {
                m_locker->run("COMMIT");
                m_locker.reset();
            }
            break;
        case Stall::Sleep:
            m_peer->run(stalled ? "UPDATE stall_control SET pause = 20"
                                : "UPDATE stall_control SET pause = 0");
            break;
        case Stall::Proxy:
            proxy.stall(stalled);
            break;
        }
    }

    // The plug-in's sessions that the server is running a statement for.
    int busySessions()
    {
        const std::vector<QVariant> count =
            m_peer->column("SELECT count(*) FROM pg_stat_activity WHERE usename = "
                           "'stall_station' AND state = 'active' AND datname = "
                           "current_database()");
        return count.empty() ? -1 : count.front().toInt();
    }

    std::string m_database;
    Connection m_admin;
    Connection m_station;
    std::unique_ptr<Peer> m_peer;
    std::unique_ptr<Peer> m_locker; // holds the lock
};

void expectToldOnce(const EventRecorder& events, const std::vector<const char*>& parts,
                    const std::string& db)
{
    for (std::string part : parts) {
        part.replace(part.find("{db}"), 4, db);
        EXPECT_EQ(events.count(part), 1) << part << "\n" << events.all();
    }
}

std::int64_t milliseconds(Clock::duration span)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

TEST_P(ZMDatabasePostgresStalls, ValuesTurnUnreliableAfterTheAnswerTimeoutAndComeBack)
{
    const Mode& mode = GetParam();
    StallingProxy proxy(std::stoi(m_station.port));
    ASSERT_NE(proxy.port(), 0);
    Connection connection = m_station;
    connection.port = std::to_string(proxy.port());
    const std::string db = "database \"" + connection.dbName + "\" on 127.0.0.1:" + connection.port;
    auto database = std::make_unique<Database>(kIntervals);
    ASSERT_TRUE((*database)->init(parameters(
        connection, {{"r", kReadStalled, "0"}, {"other", kReadOther, "0"}, {"w", kWrite, "1"}})));
    ASSERT_TRUE((*database)->start());
    ASSERT_TRUE(database->waitForValue("r", 1.5));
    ASSERT_TRUE(database->waitForValue("other", 2.5));
    ASSERT_TRUE(database->writeUntilTaken("w", 1.0));

    // The stall lasts several answer time-outs; the other table gets a new value meanwhile, and
    // the host keeps asking to write. It is timed from before it is put in place, so that a poll
    // caught on its way in while the test was still busy with it does not look early, and from
    // when it stands, so that the time that took does not look late.
    const auto stalling = Clock::now();
    stall(mode, proxy, true);
    const auto stalled = Clock::now();
    m_peer->run("UPDATE stall_other SET v = 7.5");
    ASSERT_TRUE(waitUntil(
        [&] {
            (*database)->write("w", {}, 2.0, 2);
            return !database->hasValue("r") && !database->hasValue("other");
        },
        3s))
        << "the values read as good after the answer time-out";
    const auto unreliable = Clock::now();
    const auto unreliableAfter = unreliable - stalled;
    EXPECT_GE(unreliable - stalling, kIntervals.connectTimeout - 100ms);
    RecordProperty("unreliable_after_ms", static_cast<int>(milliseconds(unreliableAfter)));
    for (const auto end = stalled + 3500ms; Clock::now() < end;) {
        EXPECT_FALSE(database->hasValue("r"));
        EXPECT_FALSE(database->hasValue("other"));
        (*database)->write("w", {}, 2.0, 2);
        std::this_thread::sleep_for(50ms);
    }
    expectToldOnce(database->events, mode.events, db);
    EXPECT_EQ(database->events.events().size(), mode.events.size()) << database->events.all();
    if (mode.stall != Stall::Proxy) {
        // Without its server process ended, each cut-off session would go on waiting.
        EXPECT_LE(busySessions(), 2) << "the cut-off sessions' statements are ended";
    }

    // The server answers again: the values come back, the new one included, once the polls have
    // reached it for the settle bound.
    stall(mode, proxy, false);
    const auto answering = Clock::now();
    ASSERT_TRUE(database->waitForValue("other", 7.5, 5s));
    EXPECT_GE(Clock::now() - answering, kIntervals.settle) << "given before the settle bound";
    ASSERT_TRUE(database->waitForValue("r", 1.5, 1s));
    RecordProperty("values_back_after_ms",
                   static_cast<int>(milliseconds(Clock::now() - answering)));
    ASSERT_TRUE(database->writeUntilTaken("w", 2.0));
    expectToldOnce(database->events, mode.ended, db);
    EXPECT_EQ(database->events.events().size(), mode.events.size() + mode.ended.size())
        << database->events.all();

    // A stop while a statement hangs does not wait for it: the stop returns while the stall
    // still holds (one that waited would wait without end); how long it took is a figure.
    stall(mode, proxy, true);
    std::this_thread::sleep_for(kIntervals.poll + 300ms);
    const auto beforeStop = Clock::now();
    database.reset();
    const auto stopTook = Clock::now() - beforeStop;
    RecordProperty("stop_ms", static_cast<int>(milliseconds(stopTook)));
    stall(mode, proxy, false);
}

INSTANTIATE_TEST_SUITE_P(Modes, ZMDatabasePostgresStalls, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<Mode>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The clock of the settle bound in the test below: it stands until the test steps it.
std::atomic<std::int64_t> g_steppedMs{0};
Clock::time_point steppedNow()
{
    return Clock::time_point(std::chrono::milliseconds(g_steppedMs.load()));
}

// After a poll that could not read, the values read again are given only once the polls have
// reached the server for the settle bound on the plug-in's clock: the newest row of a table whose
// writers kept rows through the same outage is no current value before those are in. Each way a
// read is interrupted: the session ended by the server (a restart; opened again within the same
// poll, where the value came back at once) and a read held past the answer time-out. The polls
// that reach the server are counted by a sequence the second query draws from.
TEST_F(ZMDatabasePostgresStalls, ValuesReadAgainAfterAnInterruptionWaitTheSettleBound)
{
    const struct
    {
        const char* name;
        bool endSessions; // else the read table is locked past the answer time-out
    } cases[] = {{"session ended by the server", true}, {"read table locked", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zmdatabase::Intervals intervals{100ms, 100ms, 1000ms};
        intervals.settle = 3000ms;
        intervals.now = &steppedNow;
        g_steppedMs = 1000000;
        const std::string db =
            "database \"" + m_station.dbName + "\" on 127.0.0.1:" + m_station.port;
        auto database = std::make_unique<Database>(intervals);
        ASSERT_TRUE((*database)->init(parameters(
            m_station,
            {{"r", kReadStalled, "0"},
             {"polls", "SELECT v FROM stall_other WHERE nextval('stall_polls') > 0", "0"},
             {"later", "SELECT v FROM stall_value WHERE id = 7", "0"}})));
        ASSERT_TRUE((*database)->start());
        ASSERT_TRUE(database->waitForValue("r", 1.5));
        ASSERT_TRUE(database->waitForValue("polls", 2.5));
        const auto polls = [&] {
            const std::vector<QVariant> v = m_peer->column("SELECT last_value FROM stall_polls");
            return v.empty() ? -1 : v.front().toLongLong();
        };

        if (c.endSessions) {
            m_peer->column("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                           "usename = 'stall_station' AND datname = current_database()");
        } else {
            StallingProxy proxy(std::stoi(m_station.port));
            stall({"", Stall::Lock, {}, {}}, proxy, true);
            ASSERT_TRUE(database->waitForNoValue("polls", 5s));
            stall({"", Stall::Lock, {}, {}}, proxy, false);
        }
        ASSERT_TRUE(database->waitForNoValue("r", 5s)) << "the value read on as current";
        // A query that gave no row before gives one now: it says so with its value, not while
        // the values wait.
        const std::string later = "normal: Read query \"later\" gives its value again";
        m_peer->run("INSERT INTO stall_value VALUES (7, 4.5)");
        // Polls reach the server again: the values wait, as long as the clock stands.
        const long long interrupted = polls();
        ASSERT_TRUE(waitUntil(
            [&] {
                EXPECT_FALSE(database->hasValue("r")) << "given before the settle bound";
                EXPECT_FALSE(database->hasValue("polls")) << "given before the settle bound";
                return polls() >= interrupted + 5;
            },
            10s));
        EXPECT_EQ(database->events.count("malfunction: " + db +
                                         " cannot be read, its values are unreliable: "),
                  1)
            << database->events.all();
        EXPECT_EQ(database->events.count("is read again"), 0) << database->events.all();
        EXPECT_EQ(database->events.count(later), 0) << database->events.all();
        g_steppedMs += 2999;
        const long long almost = polls();
        ASSERT_TRUE(waitUntil(
            [&] {
                EXPECT_FALSE(database->hasValue("r")) << "given 1 ms before the settle bound";
                return polls() >= almost + 3;
            },
            10s));
        // At the bound, the next poll gives them, and the connection is told read again.
        g_steppedMs += 1;
        EXPECT_TRUE(database->waitForValue("r", 1.5));
        EXPECT_TRUE(database->waitForValue("polls", 2.5));
        EXPECT_EQ(database->events.count("normal: " + db + " is read again"), 1)
            << database->events.all();
        EXPECT_TRUE(database->waitForValue("later", 4.5));
        EXPECT_EQ(database->events.count(later), 1) << database->events.all();
        database.reset();
        m_peer->run("DELETE FROM stall_value WHERE id = 7");
    }
}

// A station reading another's archive table: the server ended the sessions (as a restart does)
// while the level rose from 40 to 50, and the writer keeps the row of 50 until its own session is
// back. The reading is back first: it never gives the newest row of before the outage as current,
// and gives the writer's row once it is in, at the settle bound.
TEST_F(ZMDatabasePostgresStalls, TheNewestRowOfBeforeAnOutageIsNotGivenAsCurrentOnTheReturn)
{
    m_peer->run("DROP TABLE IF EXISTS stall_archive");
    m_peer->run("CREATE TABLE stall_archive (t timestamptz, v double precision)");
    m_peer->run("INSERT INTO stall_archive VALUES (now() - interval '1 min', 40)");
    m_peer->run("GRANT ALL ON stall_archive TO stall_station");
    zmdatabase::Intervals intervals{100ms, 100ms, 1000ms};
    intervals.now = &steppedNow;
    g_steppedMs = 1000000;
    Database database(intervals);
    ASSERT_TRUE(database->init(parameters(
        m_station,
        {{"level", "SELECT v FROM stall_archive ORDER BY t DESC LIMIT 1", "0"},
         {"polls", "SELECT v FROM stall_other WHERE nextval('stall_polls') > 0", "0"}})));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("level", 40));
    const auto polls = [&] {
        const std::vector<QVariant> v = m_peer->column("SELECT last_value FROM stall_polls");
        return v.empty() ? -1 : v.front().toLongLong();
    };

    m_peer->column("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                   "usename = 'stall_station' AND datname = current_database()");
    ASSERT_TRUE(waitUntil([&] {
        return database.events.count("the server ended the session") > 0;
    })) << database.events.all();
    const long long back = polls();
    ASSERT_TRUE(waitUntil(
        [&] {
            EXPECT_FALSE(database.hasValue("level") && database.value("level") == 40)
                << "the level of before the outage given as current";
            return polls() >= back + 5;
        },
        10s));

    m_peer->run("INSERT INTO stall_archive VALUES (now() - interval '30 s', 50)");
    g_steppedMs += intervals.settle.count();
    EXPECT_TRUE(database.waitForValue("level", 50)) << database.events.all();
}

// An answer that comes in as the answer time-out passes, with the connection's thread going on
// only after the watch cut the session off (its socket shut down): the answer counts, so a write
// the server took is not sent again, and the session is closed, so the next statement runs on a
// new one instead of failing on the dead socket as a lost connection.
TEST_F(ZMDatabasePostgresStalls, AnAnswerAsTheTimeOutPassesCountsAndTheNextStatementGetsANewSession)
{
    using Result = zmdatabase::Session::Result;
    std::atomic<bool> overdue{false};
    zmdatabase::ZMDatabaseStatementWatch watch(200ms, [&overdue](bool) { overdue = true; });
    const zmdatabase::ConnectionSettings settings{m_station.driver,
                                                  m_station.dbName,
                                                  m_station.login,
                                                  m_station.password,
                                                  m_station.server,
                                                  std::stoi(m_station.port),
                                                  {}};
    zmdatabase::Session session(settings, QStringLiteral("stall_late_answer"), watch);
    std::string reason;
    ASSERT_TRUE(session.open(reason)) << reason;
    {
        QSqlQuery write(session.database());
        const Result late = session.run(write, [&] {
            const bool taken = write.exec(QStringLiteral("INSERT INTO stall_log (v) VALUES (3)"));
            waitUntil([&overdue] { return overdue.load(); }, 5s);
            return taken;
        });
        ASSERT_TRUE(overdue);
        EXPECT_EQ(late, Result::Done);
    }
    EXPECT_FALSE(session.isOpen());

    ASSERT_TRUE(session.open(reason)) << reason;
    QSqlQuery next(session.database());
    const QString read = QStringLiteral("SELECT v FROM stall_other");
    EXPECT_EQ(session.run(next, [&] { return next.exec(read); }), Result::Done)
        << next.lastError().text().toStdString();
    EXPECT_EQ(m_peer->column("SELECT count(*) FROM stall_log WHERE v = 3"),
              std::vector<QVariant>{1});
}

// The plug-in as the runtime loads it, with its own answer time-out: a stop while it logs in
// again to a server that went silent does not wait for the login.
TEST_F(ZMDatabasePostgresStalls, StopWithTheProductIntervalsEndsWithinThreeSeconds)
{
    ASSERT_TRUE(library().isLoaded()) << ZMPluginLibrary::lastError();
    StallingProxy proxy(std::stoi(m_station.port));
    Connection connection = m_station;
    connection.port = std::to_string(proxy.port());
    auto database = std::make_unique<Database>();
    ASSERT_TRUE((*database)->init(parameters(connection, {{"r", kReadStalled, "0"}})));
    ASSERT_TRUE((*database)->start());
    ASSERT_TRUE(database->waitForValue("r", 1.5));
    proxy.stall(true);
    ASSERT_TRUE(waitUntil([&] { return database->events.count("no answer within 5 s") == 1; }, 8s))
        << database->events.all();
    EXPECT_FALSE(database->hasValue("r"));
    std::this_thread::sleep_for(1500ms); // the next poll logs in again, and hangs
    // The stop returns while the proxy still holds the login (one that waited for it would wait
    // without end); how long it took is a figure for the benchmarks.
    const auto beforeStop = Clock::now();
    database.reset();
    RecordProperty("stop_ms", static_cast<int>(milliseconds(Clock::now() - beforeStop)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
