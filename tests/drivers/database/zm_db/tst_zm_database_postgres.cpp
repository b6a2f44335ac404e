// The database plug-in against a PostgreSQL server that the test fixture starts on a private port
// (zm_pg_test_server.sh); the plug-in is loaded from the program directory.

#include "tests/drivers/database/zm_db/zm_database_test_support.h"
#include "tests/zm_ipv6_loopback_forward.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using namespace zm_db_test;
using namespace std::chrono_literals;

QMutex s_messagesMutex;
QStringList s_messages;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&s_messagesMutex);
    s_messages << text;
}

class ZMDatabasePostgres : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library().isLoaded()) << ZMPluginLibrary::lastError();
        const std::string port = sharedServerPort();
        ASSERT_FALSE(port.empty()) << "the test server is started by the zm_db_pg fixture";
        // A database of this process's own: the lost-connection case cuts every session on it,
        // and other tests on the shared server, another copy of this one too, keep sessions and
        // tables of their own.
        const std::string database = ownDatabase(port, "zm_plugin");
        ASSERT_FALSE(database.empty());
        m_connection = {"QPSQL", database, "postgres", kSuperuserPassword, "127.0.0.1", port};
        m_peer = std::make_unique<Peer>(m_connection, "peer");
        ASSERT_TRUE(m_peer->isOpen()) << m_peer->lastError().toStdString();
        m_peer->run("DROP TABLE IF EXISTS value, log, texts, archive");
        m_peer->run("CREATE TABLE value (id integer PRIMARY KEY, v double precision)");
        m_peer->run("INSERT INTO value VALUES (1, 1.5), (2, 2.5)");
        m_peer->run("CREATE TABLE log (source text, v double precision)");
        m_peer->run("CREATE TABLE texts (s text)");
    }
    void TearDown() override { m_peer.reset(); }

    Connection m_connection;
    std::unique_ptr<Peer> m_peer;
};

TEST_F(ZMDatabasePostgres, ReadsAndWritesOneSecondAfterStart)
{
    Database database;
    ASSERT_TRUE(database->init(
        parameters(m_connection, {{"answer", "SELECT 42", "0"},
                                  {"first", "SELECT v FROM value WHERE id = 1", "0"},
                                  {"numeric", "SELECT 12.25::numeric", "0"},
                                  {"rows", "SELECT v FROM value ORDER BY id DESC", "0"},
                                  {"out", "INSERT INTO log VALUES ('out', #out#)", "1"},
                                  {"text", "INSERT INTO texts VALUES ('#text#')", "1"}})));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("answer", 42.0));
    // How soon the first poll's value is there is a figure for the benchmarks: on a loaded
    // machine the server itself answers late.
    RecordProperty("first_value_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count()));
    EXPECT_EQ(database.value("first"), 1.5);
    EXPECT_EQ(database.value("numeric"), 12.25);
    EXPECT_FALSE(database.hasValue("rows")) << "which of several rows is meant is not known";

    const double values[] = {12.0, 1234567.0, 0.1 + 0.2, 9007199254740993.0, -2.5e-308};
    for (const double value : values) {
        EXPECT_TRUE(database.writeUntilTaken("out", value));
        EXPECT_TRUE(database.writeUntilTaken("text", value));
    }
    const std::vector<QVariant> written = m_peer->column("SELECT v FROM log");
    const std::vector<QVariant> texts = m_peer->column("SELECT s FROM texts");
    ASSERT_EQ(written.size(), std::size(values));
    ASSERT_EQ(texts.size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(written[i].toDouble(), values[i]);
        EXPECT_EQ(texts[i].toString().toDouble(), values[i]);
    }
    EXPECT_EQ(texts[1].toString(), "1234567");

    m_peer->run("UPDATE value SET v = 7.75 WHERE id = 1");
    EXPECT_TRUE(database.waitForValue("first", 7.75));
}

// An address reads as the engineer wrote it: leading zeros of a dotted one are decimal, where
// the client library would take 0127 for octal 87 and reach another machine; an IPv6 address
// is reached with its brackets too, where "[::1]" was looked up as a name no resolver knows.
TEST_F(ZMDatabasePostgres, AServerAddressIsReachedAsWritten)
{
    const zm_test::IPv6LoopbackForward ipv6(
        static_cast<unsigned short>(std::stoi(m_connection.port)));
    ASSERT_NE(ipv6.Port(), 0) << "socat did not listen on [::1]";
    const struct
    {
        const char* server;
        std::string port;
    } cases[] = {{"127.000.000.001", m_connection.port},
                 {"0127.0.0.001", m_connection.port},
                 {"[::1]", std::to_string(ipv6.Port())},
                 {"::1", std::to_string(ipv6.Port())}};
    for (const auto& [server, port] : cases) {
        Connection connection = m_connection;
        connection.server = server;
        connection.port = port;
        Database database;
        ASSERT_TRUE(database->init(parameters(connection, {{"answer", "SELECT 42", "0"}})));
        ASSERT_TRUE(database->start());
        EXPECT_TRUE(database.waitForValue("answer", 42.0)) << server << "\n"
                                                           << database.events.all();
    }
}

// The port is taken as typed: blanks around it are no fault, while a text that is no port number
// is told with the text and reaches nothing, where it stood for the driver's default port
// (another server, the plant's own on 5432 perhaps) and the values read there were served.
TEST_F(ZMDatabasePostgres, APortIsTakenAsTypedOrToldAndNothingIsReached)
{
    struct Case
    {
        std::string port;
        bool reached;
        std::string server = "127.0.0.1"; // as told, an IPv6 address in brackets
    };
    const Case cases[] = {
        {" " + m_connection.port + " ", true},
        {m_connection.port + "x", false},
        {"abc", false},
        {"65536", false},
        {"0", false},
        {"-1", false},
        {"abc", false, "[::1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("port \"" + c.port + "\" of " + c.server);
        Connection connection = m_connection;
        connection.port = c.port;
        connection.server = c.server;
        Database database(zmdatabase::Intervals{100ms, 100ms, 1000ms});
        ASSERT_TRUE(database->init(parameters(connection, {{"answer", "SELECT 42", "0"}})));
        ASSERT_TRUE(database->start());
        if (c.reached) {
            EXPECT_TRUE(database.waitForValue("answer", 42.0)) << database.events.all();
            continue;
        }
        const std::string told = "on " + c.server + ":" + c.port +
                                 " cannot be read, its values are "
                                 "unreliable: the port \"" +
                                 c.port + "\" is no port number";
        ASSERT_TRUE(waitUntil([&] { return database.events.count(told) == 1; }))
            << database.events.all();
        EXPECT_FALSE(database.hasValue("answer"));
    }
}

// Another station's archive keeps an outage as a row without a number: read back, that row is
// no value, however the cell holds it, and the tag is told unreliable once, not served as 0.
TEST_F(ZMDatabasePostgres, ACellHoldingNoNumberIsNoValueToldOnce)
{
    m_peer->run("CREATE TABLE archive (time_tz timestamptz, current_value "
                "double precision)");
    m_peer->run("INSERT INTO archive VALUES (now() - interval '2 s', 20), (now(), 'NaN')");
    const struct
    {
        const char* name;
        const char* sql;
        const char* shown; // the cell as the record quotes it; "" for NULL
    } cases[] = {
        {"outage", "SELECT current_value FROM archive ORDER BY time_tz DESC LIMIT 1", "nan"},
        {"nan", "SELECT 'NaN'::float8", "nan"},
        {"real", "SELECT 'NaN'::real", "nan"},
        {"inf", "SELECT '-Infinity'::float8", "-inf"},
        {"word", "SELECT 'nan'::text", "nan"},
        {"null", "SELECT NULL::float8", ""},
    };
    std::vector<Query> queries{{"good", "SELECT 1.5", "0"}};
    for (const auto& c : cases)
        queries.push_back({c.name, c.sql, "0"});
    Database database;
    ASSERT_TRUE(database->init(parameters(m_connection, queries)));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("good", 1.5));
    std::this_thread::sleep_for(2200ms); // two more polls meet the same cells
    for (const auto& c : cases) {
        EXPECT_FALSE(database.hasValue(c.name)) << c.name << " = " << database.value(c.name);
        const std::string told = *c.shown ? "unreliable: Read query \"" + std::string(c.name) +
                                                "\" gave \"" + c.shown +
                                                "\", which is no number; its value is unreliable"
                                          : "unreliable: Read query \"" + std::string(c.name) +
                                                "\" gave NULL; its value is unreliable";
        EXPECT_EQ(database.events.count(told), 1) << c.name << "\n" << database.events.all();
    }
    // The next row with a number is a value again, told once.
    m_peer->run("INSERT INTO archive VALUES (now() + interval '1 s', 37)");
    EXPECT_TRUE(database.waitForValue("outage", 37.0));
    EXPECT_EQ(database.events.count("normal: Read query \"outage\" gives its value again"), 1);
}

// A query that gave a value and then fails or gives none (its cell turned NULL, its column renamed,
// its row gone or another beside it) has no value from the poll that found it on, where its last
// number stood on as current, and none from the moment that poll tells it; the mend gives the value
// again.
TEST_F(ZMDatabasePostgres, AQueryThatStopsGivingANumberHasNoValueFromThatPoll)
{
    const struct
    {
        const char* name;
        const char* fault; // run by the test after the first value
        const char* told;  // told once then, after the query's name
        const char* mend;
    } cases[] = {
        {"cell turned NULL", "UPDATE value SET v = NULL WHERE id = 1", "gave NULL",
         "UPDATE value SET v = 1.5 WHERE id = 1"},
        {"column renamed", "ALTER TABLE value RENAME COLUMN v TO v_gone",
         "failed: ", "ALTER TABLE value RENAME COLUMN v_gone TO v"},
        {"row gone", "UPDATE value SET id = 9 WHERE id = 1", "gave no row",
         "UPDATE value SET id = 1 WHERE id = 9"},
        {"another row beside it", "INSERT INTO value VALUES (1, 3.5)", "gave 2 rows",
         "DELETE FROM value WHERE v = 3.5"},
    };
    m_peer->run("ALTER TABLE value DROP CONSTRAINT value_pkey");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> handedAhead; // the faults told while the value was handed
        {
            Database database({std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                               std::chrono::milliseconds(5000)});
            database.events.onHeard = [&](const std::string& event) {
                if (event.find("; its value is unreliable") != std::string::npos &&
                    database.hasValue("level"))
                    handedAhead.push_back(event);
            };
            ASSERT_TRUE(database->init(
                parameters(m_connection, {{"level", "SELECT v FROM value WHERE id = 1", "0"}})));
            ASSERT_TRUE(database->start());
            ASSERT_TRUE(database.waitForValue("level", 1.5));
            m_peer->run(c.fault);
            const std::string told = "Read query \"level\" " + std::string(c.told);
            ASSERT_TRUE(waitUntil([&] { return database.events.count(told) > 0; }))
                << database.events.all();
            EXPECT_FALSE(database.hasValue("level")) << "the last number stood on as current";
            m_peer->run(c.mend);
            EXPECT_TRUE(database.waitForValue("level", 1.5)) << database.events.all();
        }
        EXPECT_EQ(handedAhead, std::vector<std::string>());
    }
}

// A cell converts by its type: a boolean is 0 or 1 and a text holding a number is that number;
// a moment, a span, a word or a number beyond a double is no number, told once.
TEST_F(ZMDatabasePostgres, ACellReadsByItsType)
{
    const struct
    {
        const char* name;
        const char* sql;
        bool hasValue;
        double value;
    } cases[] = {
        {"true", "SELECT true", true, 1},
        {"false", "SELECT 'f'::boolean", true, 0},
        {"text", "SELECT '12.5'::text", true, 12.5},
        {"bigint", "SELECT 9007199254740992::bigint", true, 9007199254740992.0},
        {"numeric", "SELECT 0.1::numeric(20, 10)", true, 0.1},
        {"letter", "SELECT 't'::text", false, 0},
        {"empty", "SELECT ''::text", false, 0},
        {"moment", "SELECT now()", false, 0},
        {"day", "SELECT current_date", false, 0},
        {"span", "SELECT interval '1 hour'", false, 0},
        {"huge", "SELECT ('1' || repeat('0', 400))::numeric", false, 0},
    };
    std::vector<Query> queries{{"good", "SELECT 1.5", "0"}};
    for (const auto& c : cases)
        queries.push_back({c.name, c.sql, "0"});
    Database database({std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                       std::chrono::milliseconds(5000)});
    ASSERT_TRUE(database->init(parameters(m_connection, queries)));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("good", 1.5));
    std::this_thread::sleep_for(500ms); // two more polls meet the same cells
    for (const auto& c : cases) {
        EXPECT_EQ(database.hasValue(c.name), c.hasValue) << c.name;
        if (c.hasValue) {
            EXPECT_EQ(database.value(c.name), c.value) << c.name;
        } else {
            EXPECT_EQ(database.events.count("unreliable: Read query \"" + std::string(c.name) +
                                            "\" gave \""),
                      1)
                << c.name << "\n"
                << database.events.all();
        }
    }
}

// A write answers "written" only where the server says the statement took effect: a statement
// it refused, or one that changed no row, keeps the value pending, told once with the server's
// reason, and the value arrives once the cause is mended.
TEST_F(ZMDatabasePostgres, AWriteIsWrittenOnlyWhereItTookEffect)
{
    // A role whose every transaction is read-only, as a replica's or a locked-down login's.
    const std::string readOnlyRole = "zm_read_only_" + std::to_string(::getpid());
    m_peer->run(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                               "'%1') THEN CREATE ROLE %1 LOGIN PASSWORD '%2'; END IF; END $$")
                    .arg(QString::fromStdString(readOnlyRole), QLatin1String(kSuperuserPassword)));
    m_peer->run(QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on")
                    .arg(QString::fromStdString(readOnlyRole)));
    m_peer->run("DROP TABLE IF EXISTS setpoint");
    m_peer->run("CREATE TABLE setpoint (id integer PRIMARY KEY, v double precision)");
    m_peer->run(QStringLiteral("GRANT ALL ON setpoint, log TO %1")
                    .arg(QString::fromStdString(readOnlyRole)));
    m_peer->run("CREATE OR REPLACE FUNCTION interlock() RETURNS trigger AS $$ BEGIN RAISE "
                "EXCEPTION 'the interlock is closed'; END $$ LANGUAGE plpgsql");
    m_peer->run("CREATE OR REPLACE FUNCTION skip_row() RETURNS trigger AS $$ BEGIN RETURN NULL; "
                "END $$ LANGUAGE plpgsql");
    const struct
    {
        const char* name;
        const char* prepare; // run by the test before the write
        const char* sql;     // the write query "w"
        const char* told;    // told once while the value stays pending
        const char* mend;    // run by the test; the pending value arrives then; null: no mend
        bool readOnly;       // the plug-in logs in as the read-only role
    } cases[] = {
        {"insert for a row that is not there", "SELECT 1",
         "INSERT INTO log SELECT 'w', #w# FROM setpoint WHERE id = 1",
         "changed no row, its value stays pending: the server answered \"INSERT 0 0\"",
         "INSERT INTO setpoint VALUES (1, 0)", false},
        {"insert of what a delete took, of no row", "SELECT 1",
         "WITH gone AS (DELETE FROM setpoint WHERE v = #w# RETURNING v) "
         "INSERT INTO log SELECT 'w', v FROM gone",
         "changed no row, its value stays pending: the server answered \"INSERT 0 0\"",
         "INSERT INTO setpoint VALUES (1, 12.5)", false},
        {"insert a trigger skips",
         "CREATE TRIGGER skip BEFORE INSERT ON log FOR EACH ROW "
         "EXECUTE FUNCTION skip_row()",
         "INSERT INTO log VALUES ('w', #w#)",
         "changed no row, its value stays pending: the server answered \"INSERT 0 0\"",
         "DROP TRIGGER skip ON log", false},
        {"trigger raises",
         "CREATE TRIGGER interlock BEFORE INSERT ON log FOR EACH ROW EXECUTE "
         "FUNCTION interlock()",
         "INSERT INTO log VALUES ('w', #w#)",
         "failed, its value stays pending: ERROR: the interlock is closed (P0001)",
         "DROP TRIGGER interlock ON log", false},
        {"check constraint", "ALTER TABLE log ADD CONSTRAINT low CHECK (v < 10)",
         "INSERT INTO log VALUES ('w', #w#)",
         "failed, its value stays pending: ERROR: new row for relation \"log\" violates check "
         "constraint \"low\" (23514)",
         "ALTER TABLE log DROP CONSTRAINT low", false},
        {"read-only transaction", "SELECT 1", "INSERT INTO log VALUES ('w', #w#)",
         "failed, its value stays pending: ERROR: cannot execute INSERT in a read-only "
         "transaction (25006)",
         nullptr, true},
    };
    const double value = 12.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_peer->run("DELETE FROM log");
        m_peer->run("DELETE FROM setpoint");
        m_peer->run(c.prepare);
        Connection connection = m_connection;
        if (c.readOnly)
            connection.login = readOnlyRole;
        // Retries every 100 ms, so that the second and third attempts pass within the wait.
        Database database({std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                           std::chrono::milliseconds(5000)});
        ASSERT_TRUE(database->init(parameters(connection, {{"w", c.sql, "1"}})));
        ASSERT_TRUE(database->start());
        EXPECT_FALSE(database.writeUntilTaken("w", value, 1000ms)) << "answered as written";
        EXPECT_EQ(database.events.count("malfunction: Write query \"w\" " + std::string(c.told)), 1)
            << database.events.all();
        EXPECT_EQ(database.events.events().size(), 1u) << database.events.all();
        if (!c.mend)
            continue;
        m_peer->run(c.mend);
        EXPECT_TRUE(database.writeUntilTaken("w", value)) << database.events.all();
        EXPECT_EQ(database.events.count("normal: Write query \"w\" runs again"), 1)
            << database.events.all();
        database->stop();
        EXPECT_EQ(m_peer->column("SELECT v FROM log WHERE source = 'w'"),
                  std::vector<QVariant>{value})
            << "the value written is on the server";
    }
}

// Only a text holding INSERT, in any letter case, is run for writing. Any other write query is
// never sent, never answered as written (its value stays pending, so nothing downstream takes it
// as written) and is told once with what to change.
TEST_F(ZMDatabasePostgres, OnlyAWriteQueryHoldingInsertIsRunAndWritten)
{
    m_peer->run("DROP TABLE IF EXISTS setpoint");
    m_peer->run("CREATE TABLE setpoint (id integer PRIMARY KEY, v double precision)");
    m_peer->run("CREATE OR REPLACE FUNCTION set_point(x double precision) RETURNS void AS $$ "
                "BEGIN UPDATE setpoint SET v = x WHERE id = 1; END $$ LANGUAGE plpgsql");
    const struct
    {
        const char* name; // of the write query too: its marker is "#name#"
        const char* sql;
        bool runs;
        const char* held; // the setpoint's row, then the log's rows, afterwards
    } cases[] = {
        {"update", "UPDATE setpoint SET v = #update# WHERE id = 1", false, "0"},
        {"delete", "DELETE FROM setpoint WHERE v <> #delete#", false, "0"},
        {"function", "SELECT set_point(#function#)", false, "0"},
        // The word in its marker, which the value takes the place of, is not in the text.
        {"insert", "UPDATE setpoint SET v = #insert# WHERE id = 1", false, "0"},
        {"lower case", "insert into log values ('w', #lower case#)", true, "0 12.5"},
        {"word in a comment", "UPDATE setpoint SET v = #word in a comment# WHERE id = 1 -- Insert",
         true, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_peer->run("DELETE FROM log");
        m_peer->run("DELETE FROM setpoint");
        m_peer->run("INSERT INTO setpoint VALUES (1, 0)");
        Database database({std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                           std::chrono::milliseconds(5000)});
        ASSERT_TRUE(database->init(parameters(m_connection, {{c.name, c.sql, "1"}})));
        ASSERT_TRUE(database->start());
        EXPECT_EQ(database.writeUntilTaken(c.name, 12.5, c.runs ? 10000ms : 1000ms), c.runs)
            << database.events.all();
        database->stop();
        QStringList held;
        for (const QVariant& cell : m_peer->column("SELECT v FROM setpoint UNION ALL SELECT v "
                                                   "FROM log"))
            held << cell.toString();
        EXPECT_EQ(held.join(' ').toStdString(), c.held);
        if (c.runs) {
            EXPECT_TRUE(database.events.events().empty()) << database.events.all();
            continue;
        }
        EXPECT_EQ(database.events.count(
                      "malfunction: Write query \"" + std::string(c.name) +
                      "\" has no INSERT and is not run, so its values are never written: only a "
                      "text holding INSERT is run for writing; change its text to an INSERT "
                      "statement"),
                  1)
            << database.events.all();
        EXPECT_EQ(database.events.events().size(), 1u) << database.events.all();
    }
}

// A server that bounds lock waits (lock_timeout) refuses a query held by another session's lock
// with a text that names neither the table nor who holds it: the operator is told what to look
// for and which setting bounds the wait, once, and the query runs again once the lock is gone.
TEST_F(ZMDatabasePostgres, AQueryRefusedAfterWaitingForALockToldWithWhatToCheck)
{
    m_peer->run(QStringLiteral("ALTER DATABASE %1 SET lock_timeout = '100ms'")
                    .arg(QString::fromStdString(m_connection.dbName)));
    const struct
    {
        const char* name;
        Query query;
        const char* told; // after the query's name
    } cases[] = {
        {"read", {"r", "SELECT v FROM value WHERE id = 1", "0"}, "failed: ERROR: canceling"},
        {"write",
         {"w", "INSERT INTO value VALUES (3, #w#)", "1"},
         "failed, its value stays pending: ERROR: canceling"},
    };
    const std::string mend =
        "lock timeout (55P03); another session holds a lock on a table of the query longer than "
        "the server's lock_timeout lets the query wait: see which one holds it (pg_locks joined "
        "with pg_stat_activity) and let it end its transaction, check that the query touches "
        "only the rows it needs, or raise lock_timeout for the station's role or database";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer locker(m_connection, "locker");
        ASSERT_TRUE(locker.run("BEGIN"));
        ASSERT_TRUE(locker.run("LOCK TABLE value IN ACCESS EXCLUSIVE MODE"));
        Database database({std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                           std::chrono::milliseconds(5000)});
        ASSERT_TRUE(database->init(parameters(m_connection, {c.query})));
        ASSERT_TRUE(database->start());
        const bool read = c.query.direction == "0";
        const std::string told =
            (read ? "malfunction: Read query \"" : "malfunction: Write query \"") + c.query.name +
            "\" " + c.told;
        ASSERT_TRUE(waitUntil([&] {
            if (!read)
                database->write(c.query.name, {}, 12.5, 2);
            return database.events.count(told) > 0;
        })) << database.events.all();
        EXPECT_FALSE(read && database.hasValue(c.query.name));
        const std::vector<std::string> events = database.events.events();
        ASSERT_EQ(events.size(), 1u) << database.events.all();
        EXPECT_NE(events.front().find(mend), std::string::npos) << events.front();
        ASSERT_TRUE(locker.run("COMMIT"));
        if (read)
            EXPECT_TRUE(database.waitForValue("r", 1.5)) << database.events.all();
        else
            EXPECT_TRUE(database.writeUntilTaken("w", 12.5)) << database.events.all();
        EXPECT_EQ(database.events.events().size(), 2u) << database.events.all();
    }
    m_peer->run(QStringLiteral("ALTER DATABASE %1 RESET lock_timeout")
                    .arg(QString::fromStdString(m_connection.dbName)));
}

// A query's name and the value written take part in the statement only as data: a name with a
// quote or a semicolon, and a marker inside a longer text, change nothing of what the SQL does.
TEST_F(ZMDatabasePostgres, NamesAndValuesNeverChangeWhatTheSqlDoes)
{
    const struct
    {
        const char* name;
        const char* sql;
        const char* stored; // what texts holds afterwards
    } cases[] = {
        {"it's", "INSERT INTO texts VALUES (#it's#)", "12.5"},
        {"x'); DROP TABLE log; --", "INSERT INTO texts VALUES ('#x'); DROP TABLE log; --#')",
         "12.5"},
        {"inside", "INSERT INTO texts VALUES ('set to #inside# now')", "set to 12.5 now"},
        {"quoted", "INSERT INTO texts VALUES ('it''s #quoted#')", "it's 12.5"},
        {"twice", "INSERT INTO texts VALUES ('#twice#' || ' and ' || #twice#)", "12.5 and 12.5"},
        {"hash", "INSERT INTO texts VALUES ('#' || #hash# || '#hash')", "#12.5#hash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_peer->run("DELETE FROM texts");
        Database database({std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                           std::chrono::milliseconds(5000)});
        ASSERT_TRUE(database->init(parameters(m_connection, {{c.name, c.sql, "1"}})));
        ASSERT_TRUE(database->start());
        EXPECT_TRUE(database.writeUntilTaken(c.name, 12.5)) << database.events.all();
        database->stop();
        QStringList stored;
        for (const QVariant& text : m_peer->column("SELECT s FROM texts"))
            stored << text.toString();
        EXPECT_EQ(stored, QStringList{c.stored});
        EXPECT_EQ(m_peer->column("SELECT count(*) FROM log").size(), 1u) << "log is still there";
    }
}

TEST_F(ZMDatabasePostgres, TwoDatabaseElementsRunAtOnce)
{
    QTemporaryDir folder;
    const Connection sqlite{"QSQLITE", folder.filePath("side.db").toStdString(), "", "", "", ""};
    {
        Peer side(sqlite, "side");
        side.run("CREATE TABLE value (v REAL)");
        side.run("INSERT INTO value VALUES (3)");
    }
    Database first;
    Database second;
    Database third;
    ASSERT_TRUE(first->init(
        parameters(m_connection, {{"v", "SELECT v FROM value WHERE id = 1", "0"},
                                  {"w", "INSERT INTO log VALUES ('first', #w#)", "1"}})));
    ASSERT_TRUE(second->init(
        parameters(m_connection, {{"v", "SELECT v FROM value WHERE id = 2", "0"},
                                  {"w", "INSERT INTO log VALUES ('second', #w#)", "1"}})));
    ASSERT_TRUE(third->init(parameters(sqlite, {{"v", "SELECT v FROM value", "0"}})));
    for (Database* database : {&first, &second, &third})
        ASSERT_TRUE((*database)->start());
    EXPECT_TRUE(first.waitForValue("v", 1.5));
    EXPECT_TRUE(second.waitForValue("v", 2.5));
    EXPECT_TRUE(third.waitForValue("v", 3.0));
    EXPECT_TRUE(first.writeUntilTaken("w", 10.0));
    EXPECT_TRUE(second.writeUntilTaken("w", 20.0));
    EXPECT_EQ(m_peer->column("SELECT source || '=' || v FROM log ORDER BY source"),
              (std::vector<QVariant>{QString("first=10"), QString("second=20")}));

    m_peer->run("UPDATE value SET v = v + 100");
    EXPECT_TRUE(first.waitForValue("v", 101.5));
    EXPECT_TRUE(second.waitForValue("v", 102.5));
}

TEST_F(ZMDatabasePostgres, LostConnectionIsOpenedAgain)
{
    Database database;
    ASSERT_TRUE(database->init(
        parameters(m_connection, {{"v", "SELECT v FROM value WHERE id = 1", "0"},
                                  {"w", "INSERT INTO log VALUES ('w', #w#)", "1"}})));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("v", 1.5));
    ASSERT_TRUE(database.writeUntilTaken("w", 1.0));

    m_peer->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                "WHERE pid <> pg_backend_pid() AND datname = current_database() AND "
                "backend_type = 'client backend'");
    m_peer->run("UPDATE value SET v = 8.5 WHERE id = 1");
    // Read again at once, and given once the reads have held for the settle bound: the server
    // that ended the session may have ended those of the table's writers too.
    EXPECT_TRUE(database.waitForNoValue("v", 5000ms));
    EXPECT_TRUE(database.waitForValue("v", 8.5, zmdatabase::Intervals{}.settle + 5000ms));
    EXPECT_EQ(database.events.count("the server ended the session (opened again)"), 1)
        << database.events.all();
    EXPECT_EQ(database.events.count(" is read again"), 1) << database.events.all();
    // The write connection was cut as well: the write runs again on a fresh connection.
    EXPECT_TRUE(database.writeUntilTaken("w", 2.0));
    EXPECT_EQ(m_peer->column("SELECT v FROM log ORDER BY v"), (std::vector<QVariant>{1.0, 2.0}));
}

TEST_F(ZMDatabasePostgres, WrongPasswordGivesNoValuesAndIsNeverLogged)
{
    const std::string secret = "Wrong-Password-9f3a";
    Connection wrong = m_connection;
    wrong.password = secret;
    Database database;
    ASSERT_TRUE(database->init(parameters(
        wrong, {{"answer", "SELECT 42", "0"}, {"w", "INSERT INTO log VALUES ('x', #w#)", "1"}})));
    ASSERT_TRUE(database->start());
    EXPECT_FALSE(database.writeUntilTaken("w", 1.0, 1500ms));
    EXPECT_FALSE(database.hasValue("answer"));
    database->stop();

    EXPECT_EQ(database.events.count("password authentication failed"), 2) << database.events.all();
    EXPECT_EQ(database.events.all().find(secret), std::string::npos);
    QMutexLocker lock(&s_messagesMutex);
    for (const QString& message : s_messages)
        EXPECT_FALSE(message.contains(QString::fromStdString(secret))) << message.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(recordMessage);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
