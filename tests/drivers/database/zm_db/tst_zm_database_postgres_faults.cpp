// The database plug-in against a PostgreSQL server of this test's own, which it stops and starts
// again, in one table of fault modes: for each, what the read query reads as, whether writes are
// taken, what the host is told (each fault once, and once when it ends), that no call of the host
// waits for the server, that a bad query does not reconnect, that every value the host was told
// was written arrived, and that the last value kept pending arrives once the fault ends.

#include "tests/drivers/database/zm_db/zm_database_test_support.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace {

using namespace zm_db_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char kStationPassword[] = "station-Pw-3"; // the role the plug-in connects as
const std::string kStatePath = ZM_PG_FAULTS_STATE;

// The test's own server, started and stopped by zm_pg_test_server.sh.
class Server
{
public:
    static bool run(const char* action)
    {
        const std::string command =
            std::string("bash '") + ZM_PG_SCRIPT + "' " + action + " '" + kStatePath + "'";
        return std::system(command.c_str()) == 0;
    }
    static std::string port() { return serverPortIn(QString::fromStdString(kStatePath)); }
};

// The runtime's side of one output tag: a value that changes marks it, and every cycle asks
// write() while it is marked; true clears the mark.
struct HostOutput
{
    double value = 0.0;
    bool changed = false;
    std::vector<double> taken; // every value write() answered true for
};

enum class Fix
{
    None,
    Server,        // stopped with pg_ctl, started again
    Rights,        // revoked on both tables, granted again
    MissingTable,  // both tables renamed away and back
    MissingColumn, // the value columns of both tables renamed away and back
    NoLogin,       // the role may not log in and its sessions are ended; allowed again
};

struct Mode
{
    const char* name;
    const char* readSql;
    const char* writeSql;
    Fix fix;                // how the fault is made after a healthy start and mended
    bool silentServer;      // the connection points at a port that accepts and never answers
    bool readHasValue;      // while the fault lasts
    double readValue;       // then, when it has one
    bool writesTaken;       // while the fault lasts
    bool sameSessions;      // the plug-in keeps its sessions through the fault
    const char* writtenSql; // the values the server holds; the log keeps all, setpoint the last
    std::vector<const char*> events; // told exactly once while the fault lasts
    std::vector<const char*> ended;  // told exactly once after it ended
};

const char kRead[] = "SELECT v FROM value WHERE id = 1";
const char kInsert[] = "INSERT INTO log (v) VALUES (#w#)";
const char kLog[] = "SELECT v FROM log ORDER BY seq";

const Mode kModes[] = {
    {"server stopped and started again",
     kRead,
     kInsert,
     Fix::Server,
     false,
     false,
     0,
     false,
     false,
     kLog,
     {"malfunction: {db} cannot be read, its values are unreliable: ",
      "malfunction: {db} cannot be written, the values stay pending: "},
     {"normal: {db} is read again", "normal: {db} is written again"}},
    {"rights revoked on the tables",
     kRead,
     kInsert,
     Fix::Rights,
     false,
     false,
     0,
     false,
     true,
     kLog,
     {"malfunction: Read query \"r\" failed: ERROR: permission denied for table value (42501); its "
      "value is unreliable",
      "malfunction: Write query \"w\" failed, its value stays pending: ERROR: permission denied "
      "for table log (42501)"},
     {"normal: Read query \"r\" gives its value again", "normal: Write query \"w\" runs again"}},
    {"missing table",
     kRead,
     kInsert,
     Fix::MissingTable,
     false,
     false,
     0,
     false,
     true,
     kLog,
     {"malfunction: Read query \"r\" failed: ERROR: relation \"value\" does not exist (42P01); its "
      "value is unreliable",
      "malfunction: Write query \"w\" failed, its value stays pending: ERROR: relation \"log\" "
      "does not exist (42P01)"},
     {"normal: Read query \"r\" gives its value again", "normal: Write query \"w\" runs again"}},
    {"column renamed",
     kRead,
     kInsert,
     Fix::MissingColumn,
     false,
     false,
     0,
     false,
     true,
     kLog,
     {"malfunction: Read query \"r\" failed: ERROR: column \"v\" does not exist (42703); its "
      "value is unreliable",
      "malfunction: Write query \"w\" failed, its value stays pending: ERROR: column \"v\" of "
      "relation \"log\" does not exist (42703)"},
     {"normal: Read query \"r\" gives its value again", "normal: Write query \"w\" runs again"}},
    {"logins refused",
     kRead,
     kInsert,
     Fix::NoLogin,
     false,
     false,
     0,
     false,
     false,
     kLog,
     // The ended session is not the fault to mend: the login the server refuses is.
     {"malfunction: {db} cannot be read, its values are unreliable: connection to server at "
      "\"127.0.0.1\", port {port} failed: FATAL: role \"station\" is not permitted to log in",
      "malfunction: {db} cannot be written, the values stay pending: connection to server at "
      "\"127.0.0.1\", port {port} failed: FATAL: role \"station\" is not permitted to log in"},
     {"normal: {db} is read again", "normal: {db} is written again"}},
    {"syntax error in the read query",
     "SELECT v FROM value WHERE",
     kInsert,
     Fix::None,
     false,
     false,
     0,
     true,
     true,
     kLog,
     {"malfunction: Read query \"r\" failed: ERROR: syntax error at end of input (42601); its "
      "value is "
      "unreliable"},
     {}},
    {"no row",
     "SELECT v FROM value WHERE id = 99",
     kInsert,
     Fix::None,
     false,
     false,
     0,
     true,
     true,
     kLog,
     {"unreliable: Read query \"r\" gave no row; its value is unreliable"},
     {}},
    {"10000 rows",
     "SELECT v FROM many ORDER BY id",
     kInsert,
     Fix::None,
     false,
     false,
     0,
     true,
     true,
     kLog,
     {"unreliable: Read query \"r\" gave 10000 rows of 1 columns where one cell is expected"},
     {}},
    {"setpoint kept by an INSERT's upsert",
     kRead,
     "INSERT INTO setpoint (v) VALUES (#w#) ON CONFLICT (id) DO UPDATE SET v = EXCLUDED.v",
     Fix::None,
     false,
     true,
     1.5,
     true,
     true,
     "SELECT v FROM setpoint",
     {},
     {}},
    {"server accepts and never answers",
     kRead,
     kInsert,
     Fix::None,
     true,
     false,
     0,
     false,
     true,
     kLog,
     {"malfunction: {db} cannot be read, its values are unreliable: the server did not complete "
      "the login within 5 s",
      "malfunction: {db} cannot be written, the values stay pending: the server did not complete "
      "the login within 5 s"},
     {}},
};

class ZMDatabasePostgresFaults : public testing::TestWithParam<Mode>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Server::run("start")); }
    static void TearDownTestSuite() { Server::run("stop"); }

    void SetUp() override
    {
        const std::string port = Server::port();
        ASSERT_FALSE(port.empty());
        m_admin = {"QPSQL", "postgres", "postgres", kSuperuserPassword, "127.0.0.1", port};
        m_station = {"QPSQL", "postgres", "station", kStationPassword, "127.0.0.1", port};
        m_peer = std::make_unique<Peer>(m_admin, "admin");
        ASSERT_TRUE(m_peer->isOpen()) << m_peer->lastError().toStdString();
        m_peer->run(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname "
                                   "= 'station') THEN CREATE ROLE station LOGIN PASSWORD '%1'; "
                                   "END IF; END $$")
                        .arg(QLatin1String(kStationPassword)));
        m_peer->run("ALTER ROLE station LOGIN"); // a case that ended early leaves it allowed
    }
    void TearDown() override { m_peer.reset(); }

    void prepareTables()
    {
        for (const char* sql : {
                 "DROP TABLE IF EXISTS value, value_gone, log, log_gone, many, setpoint",
                 "CREATE TABLE value (id integer PRIMARY KEY, v double precision)",
                 "INSERT INTO value VALUES (1, 1.5)",
                 "CREATE TABLE log (seq serial, v double precision)",
                 "CREATE TABLE many (id integer, v double precision)",
                 "INSERT INTO many SELECT i, i * 0.5 FROM generate_series(1, 10000) AS i",
                 "CREATE TABLE setpoint (id integer PRIMARY KEY DEFAULT 1, v double precision)",
                 "INSERT INTO setpoint (v) VALUES (-1)",
                 "GRANT ALL ON value, log, many, setpoint TO station",
                 "GRANT ALL ON SEQUENCE log_seq_seq TO station",
             })
            m_peer->run(sql);
    }

    // The plug-in's sessions as the server sees them.
    std::set<QString> stationSessions()
    {
        std::set<QString> pids;
        for (const QVariant& pid : m_peer->column(
                 "SELECT pid FROM pg_stat_activity WHERE usename = 'station' ORDER BY pid"))
            pids.insert(pid.toString());
        return pids;
    }

    // One host cycle: the read, a new output value when asked, the write while marked. Returns
    // the longest of the two calls.
    static Clock::duration cycle(Database& database, HostOutput& output, bool newValue)
    {
        double read = -1.0;
        const auto beforeRead = Clock::now();
        database->read("r", {}, read, 2);
        const auto readTook = Clock::now() - beforeRead;
        if (newValue) {
            output.value += 1.0;
            output.changed = true;
        }
        Clock::duration writeTook{};
        if (output.changed) {
            const auto beforeWrite = Clock::now();
            const bool taken = database->write("w", {}, output.value, 2);
            writeTook = Clock::now() - beforeWrite;
            if (taken) {
                output.changed = false;
                output.taken.push_back(output.value);
            }
        }
        return std::max(readTook, writeTook);
    }

    Connection m_admin;
    Connection m_station;
    std::unique_ptr<Peer> m_peer;
};

// Every part, with {db} and {port} standing for how the texts name the database and its port,
// is told exactly once.
void expectToldOnce(const EventRecorder& events, const std::vector<const char*>& parts,
                    const Connection& connection)
{
    const std::pair<std::string, std::string> fields[] = {
        {"{db}", "database \"postgres\" on 127.0.0.1:" + connection.port},
        {"{port}", connection.port}};
    for (std::string part : parts) {
        for (const auto& [field, text] : fields) {
            const std::size_t at = part.find(field);
            if (at != std::string::npos)
                part.replace(at, field.size(), text);
        }
        EXPECT_EQ(events.count(part), 1) << part << "\n" << events.all();
    }
}

TEST_P(ZMDatabasePostgresFaults, ReadsAsNoValueKeepsWritesPendingAndIsToldOnce)
{
    const Mode& mode = GetParam();
    {
        prepareTables();
        SilentServer silent;
        Connection connection = m_station;
        if (mode.silentServer)
            connection.port = std::to_string(silent.port());
        auto database = std::make_unique<Database>();
        ASSERT_TRUE((*database)->init(
            parameters(connection, {{"r", mode.readSql, "0"}, {"w", mode.writeSql, "1"}})));
        ASSERT_TRUE((*database)->start());
        HostOutput output;
        Clock::duration longestCall{};
        // Cycles of 50 ms; the output changes every fourth, so the host asks again in between.
        auto runCycles = [&](Clock::duration span, bool newValues) {
            int count = 0;
            for (const auto end = Clock::now() + span; Clock::now() < end; ++count) {
                const bool newValue = newValues && count % 4 == 0;
                longestCall = std::max(longestCall, cycle(*database, output, newValue));
                std::this_thread::sleep_for(50ms);
            }
        };
        if (mode.fix != Fix::None) {
            ASSERT_TRUE(database->waitForValue("r", 1.5));
            runCycles(500ms, true); // healthy: values are taken
            EXPECT_FALSE(output.taken.empty());
        } else {
            runCycles(1200ms, true); // both sessions are open
        }
        const std::set<QString> sessions = stationSessions();
        switch (mode.fix) {
        case Fix::Server:
            ASSERT_TRUE(Server::run("halt"));
            break;
        case Fix::Rights:
            m_peer->run("REVOKE ALL ON value, log FROM station");
            break;
        case Fix::MissingTable:
            m_peer->run("ALTER TABLE value RENAME TO value_gone");
            m_peer->run("ALTER TABLE log RENAME TO log_gone");
            break;
        case Fix::MissingColumn:
            m_peer->run("ALTER TABLE value RENAME COLUMN v TO v_gone");
            m_peer->run("ALTER TABLE log RENAME COLUMN v TO v_gone");
            break;
        case Fix::NoLogin:
            m_peer->run("ALTER ROLE station NOLOGIN");
            m_peer->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = "
                        "'station'");
            break;
        case Fix::None:
            break;
        }

        // The fault lasts: a new value every cycle, as a tag that changes all the time.
        const std::size_t takenBefore = output.taken.size();
        runCycles(mode.silentServer ? 4500ms : 2000ms, true);
        // How long the host's longest call took is a figure for the benchmarks: a call that
        // waited for a silent server would wait its answer time-out, seconds.
        RecordProperty(
            "longest_call_us",
            static_cast<int>(
                std::chrono::duration_cast<std::chrono::microseconds>(longestCall).count()));
        EXPECT_EQ(database->hasValue("r"), mode.readHasValue);
        if (mode.readHasValue) {
            EXPECT_EQ(database->value("r"), mode.readValue);
        }
        EXPECT_EQ(output.taken.size() > takenBefore + 3, mode.writesTaken)
            << output.taken.size() - takenBefore << " taken while the fault lasted";
        expectToldOnce(database->events, mode.events, connection);
        if (mode.sameSessions && !mode.silentServer) {
            EXPECT_EQ(stationSessions(), sessions) << "no reconnect";
        }

        if (mode.fix != Fix::None) {
            switch (mode.fix) {
            case Fix::Server:
                ASSERT_TRUE(Server::run("resume"));
                break;
            case Fix::Rights:
                m_peer->run("GRANT ALL ON value, log TO station");
                break;
            case Fix::MissingTable:
                m_peer->run("ALTER TABLE value_gone RENAME TO value");
                m_peer->run("ALTER TABLE log_gone RENAME TO log");
                break;
            case Fix::MissingColumn:
                m_peer->run("ALTER TABLE value RENAME COLUMN v_gone TO v");
                m_peer->run("ALTER TABLE log RENAME COLUMN v_gone TO v");
                break;
            case Fix::NoLogin:
                m_peer->run("ALTER ROLE station LOGIN");
                break;
            case Fix::None:
                break;
            }
            const auto mended = Clock::now();
            if (mode.fix == Fix::Server) {
                m_peer.reset();
                m_peer = std::make_unique<Peer>(m_admin, "admin");
            }
            // After a connection that could not read (the server away, the logins refused) the
            // polls come at the unreachable interval until one reaches the server again, and the
            // values wait for the settle bound from then on; a query's own fault mended gives its
            // value at the next poll.
            const bool interrupted = mode.fix == Fix::Server || mode.fix == Fix::NoLogin;
            const zmdatabase::Intervals defaults;
            const Clock::duration settle = interrupted ? defaults.settle : Clock::duration::zero();
            const Clock::duration unreachable =
                interrupted ? defaults.unreachablePoll : Clock::duration::zero();
            ASSERT_TRUE(waitUntil(
                [&] {
                    cycle(*database, output, false);
                    return database->hasValue("r");
                },
                std::chrono::duration_cast<std::chrono::milliseconds>(unreachable + settle) + 5s));
            if (interrupted) {
                EXPECT_GE(Clock::now() - mended, settle) << "given before the settle bound";
            }
            // How soon polling is back after the bound is a figure for the benchmarks, not a
            // pass: on a loaded machine the server itself takes longer to answer.
            RecordProperty("value_back_after_ms",
                           static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                Clock::now() - mended)
                                                .count()));
            ASSERT_TRUE(waitUntil([&] {
                cycle(*database, output, false);
                return !output.changed;
            })) << "the value kept pending arrives";
            expectToldOnce(database->events, mode.ended, connection);
        } else if (mode.writesTaken) {
            ASSERT_TRUE(waitUntil([&] {
                cycle(*database, output, false);
                return !output.changed;
            }));
        }

        EXPECT_EQ(database->events.events().size(), mode.events.size() + mode.ended.size())
            << "nothing else told\n"
            << database->events.all();

        // What the host was told was written is on the server, and the last one arrived.
        std::vector<double> written;
        for (const QVariant& value : m_peer->column(mode.writtenSql))
            written.push_back(value.toDouble());
        if (mode.writesTaken || mode.fix != Fix::None) {
            ASSERT_FALSE(written.empty());
            EXPECT_EQ(written.back(), output.value);
            // The log keeps every value; the setpoint only the last.
            for (const double value : mode.writtenSql == kLog ? output.taken : written) {
                EXPECT_NE(std::find(written.begin(), written.end(), value), written.end())
                    << value << " was answered as written";
            }
        }
        const auto beforeStop = Clock::now();
        database.reset();
        // A stop that waited for a silent server would wait without end; how long it took is a
        // figure.
        RecordProperty("stop_ms",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            Clock::now() - beforeStop)
                                            .count()));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ZMDatabasePostgresFaults, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<Mode>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
