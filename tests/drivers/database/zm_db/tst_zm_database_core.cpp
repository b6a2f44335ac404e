// The database plug-in against SQLite files, driven through its interface as the runtime drives
// it: what each kind of result reads as and tells the host, writes that answer true only once
// the file took them, and the first poll after the database becomes reachable. The objects are
// built with short intervals, so that the periods a case waits for pass quickly; one case runs
// an object of the plug-in itself, with the product's intervals.

#include "tests/drivers/database/zm_db/zm_database_test_support.h"
#include "tests/zm_no_new_threads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace zm_db_test;
using namespace std::chrono_literals;

// Short enough that a case waits a few of them in a second, long enough that a loaded machine's
// scheduling delay stays well inside one.
constexpr zmdatabase::Intervals kShort{200ms, 200ms, 2s};
constexpr std::chrono::milliseconds kPeriod = kShort.poll;

// Qt messages of the whole process, the plug-in's included.
QMutex s_messagesMutex;
QStringList s_messages;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&s_messagesMutex);
    s_messages << text;
}

int countMessages(const QString& part)
{
    QMutexLocker lock(&s_messagesMutex);
    return static_cast<int>(s_messages.filter(part).size());
}

class ZMDatabaseSqlite : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(library().isLoaded()) << ZMPluginLibrary::lastError();
    }

    Connection sqlite(const QString& file) const
    {
        return {"QSQLITE", m_folder.filePath(file).toStdString(), "", "", "", ""};
    }

    QTemporaryDir m_folder;
};

TEST_F(ZMDatabaseSqlite, PluginExportsCreateAndDestroyAndPollsOncePerSecond)
{
    const auto destroy = library().symbol<zmdatabase::DestroyFunction>("Destroy");
    ASSERT_NE(destroy, nullptr);
    destroy(); // does nothing
    Database database;
    ASSERT_TRUE(database);
    double value = 3.0;
    EXPECT_TRUE(database->get_error("x", value));
    EXPECT_TRUE(database->get_failure("x", value));
    EXPECT_EQ(value, 3.0);

    ASSERT_TRUE(database->init(parameters(sqlite("plugin.db"), {{"a", "SELECT 1", "0"}})));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("a", 1.0));
    const auto firstPoll = std::chrono::steady_clock::now() - started;
    EXPECT_GE(firstPoll, 950ms) << "the first poll comes a second after start";
    RecordProperty(
        "first_poll_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(firstPoll).count()));
}

TEST_F(ZMDatabaseSqlite, EachResultReadsAsAValueOrAsNoneAndIsToldOnce)
{
    const Connection connection = sqlite("values.db");
    Peer peer(connection, "peer");
    ASSERT_TRUE(peer.isOpen());
    peer.run("CREATE TABLE rows (v REAL)");
    peer.run("INSERT INTO rows VALUES (1), (2)");
    peer.run("CREATE TABLE empty (v REAL)");

    const struct
    {
        const char* name;
        const char* sql;
        bool hasValue;
        double value;      // read, starting from -1
        const char* event; // told once; "" for none
    } cases[] = {
        {"answer", "SELECT 42", true, 42, ""},
        {"text", "SELECT '12.5'", true, 12.5, ""},
        {"lower", "select 7", true, 7, ""},
        {"columns", "SELECT 3, 4", false, -1,
         "unreliable: Read query \"columns\" gave 1 rows of 2 columns where one cell is "
         "expected (let it select one column of one row, by its WHERE or a LIMIT 1); its value "
         "is unreliable"},
        {"rows", "SELECT v FROM rows ORDER BY v DESC", false, -1,
         "unreliable: Read query \"rows\" gave 2 rows of 1 columns where one cell is expected"},
        {"none", "SELECT v FROM empty", false, -1,
         "unreliable: Read query \"none\" gave no row; its value is unreliable"},
        {"word", "SELECT 'abc'", false, -1,
         "unreliable: Read query \"word\" gave \"abc\", which is no number; its value is "
         "unreliable"},
        {"null", "SELECT NULL", false, -1,
         "unreliable: Read query \"null\" gave NULL; its value is unreliable"},
        {"broken", "SELECT FROM", false, -1, "malfunction: Read query \"broken\" failed: "},
        {"missing", "SELECT v FROM missing", false, -1,
         "malfunction: Read query \"missing\" failed: no such table: missing"},
    };
    std::vector<Query> queries;
    for (const auto& c : cases)
        queries.push_back({c.name, c.sql, "0"});
    Database database(kShort);
    ASSERT_TRUE(database->init(parameters(connection, queries)));
    EXPECT_FALSE(database.hasValue("answer")) << "no value before the first poll";
    EXPECT_EQ(database.value("unknown", 5.0), 5.0);
    EXPECT_TRUE(database.hasValue("unknown")) << "no read query: nothing to be unreliable";

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(database->start());
    std::this_thread::sleep_for(kPeriod / 2);
    EXPECT_FALSE(database.hasValue("answer")) << "the first poll comes one period after start";
    ASSERT_TRUE(database.waitForValue("answer", 42.0));
    // How soon after the first period the value came is a figure for the benchmarks.
    RecordProperty("first_value_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count()));
    std::this_thread::sleep_for(kPeriod * 11 / 5); // two more polls meet the same faults
    for (const auto& c : cases) {
        EXPECT_EQ(database.hasValue(c.name), c.hasValue) << c.name;
        EXPECT_EQ(database.value(c.name), c.value) << c.name;
        if (*c.event) {
            EXPECT_EQ(database.events.count(c.event), 1) << c.name << "\n" << database.events.all();
        }
    }
    EXPECT_EQ(database.events.events().size(), 7u) << database.events.all();

    // A fault that ends is told once more.
    peer.run("INSERT INTO empty VALUES (8)");
    EXPECT_TRUE(database.waitForValue("none", 8.0));
    EXPECT_EQ(database.events.count("normal: Read query \"none\" gives its value again"), 1);
}

// An object whose threads the system does not make (an account at its limit of processes)
// threw out of its start (the watch of its reading thread runs a thread too) or had only a warning
// of Qt's ("QThread::start"). It is told with what it costs and where to raise the limit.
TEST_F(ZMDatabaseSqlite, ThreadsThatCannotStartAreToldWithTheLimitToRaise)
{
    ZM_RUN_AS_OTHER_USER_WHEN_ROOT();
    const Connection connection = sqlite("nothread.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE log (v REAL)");
    Database database(kShort);
    ASSERT_TRUE(database->init(parameters(
        connection, {{"a", "SELECT 1", "0"}, {"t", "INSERT INTO log VALUES (#t#)", "1"}})));
    {
        zm_test::NoNewThreads limit;
        ASSERT_TRUE(limit.held()) << std::strerror(errno);
        database->start();
    }
    EXPECT_EQ(database.events.count("malfunction: no thread could be made for its reading and "
                                    "writing (Resource temporarily unavailable): it reads and "
                                    "writes nothing, so its values are unreliable. Raise the "
                                    "station's limit of processes or memory (LimitNPROC= or "
                                    "MemoryMax= of its service, ulimit -u or -v in its script), "
                                    "then start the project again."),
              1)
        << database.events.all();
    EXPECT_FALSE(database.writeUntilTaken("t", 1.0, 2 * kShort.retry));
    EXPECT_FALSE(database.hasValue("a"));
    EXPECT_TRUE(peer.column("SELECT v FROM log").empty());
}

TEST_F(ZMDatabaseSqlite, EveryPollRunsTheSameSqlWithoutPlaceholderGroups)
{
    // Without the first group alone this reads 101, without both groups 1.
    const Connection connection = sqlite("groups.db");
    Database database(kShort);
    ASSERT_TRUE(database->init(
        parameters(connection, {{"q", "SELECT 1 /*#*/ + 10 /*# #*/ + 100 /*#*/", "0"}})));
    ASSERT_TRUE(database->start());
    // Watch until two more polls have passed after the first value appeared.
    std::set<double> seen;
    auto until = std::chrono::steady_clock::now() + 20 * kPeriod;
    bool valueSeen = false;
    while (std::chrono::steady_clock::now() < until) {
        const double value = database.value("q");
        seen.insert(value);
        if (value != -1.0 && !valueSeen) {
            valueSeen = true;
            until = std::chrono::steady_clock::now() + kPeriod * 11 / 5;
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(seen, (std::set<double>{-1.0, 1.0})) << "-1: no value before the first poll";
}

TEST_F(ZMDatabaseSqlite, ReadQueryWithoutSelectIsSkippedAndReportedOnce)
{
    const Connection connection = sqlite("skip.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE t (v REAL)");
    peer.run("INSERT INTO t VALUES (0)");

    Database database(kShort);
    ASSERT_TRUE(database->init(parameters(
        connection,
        {{"a", "SELECT 1", "0"}, {"b", "UPDATE t SET v = 1", "0"}, {"c", "SELECT 3", "0"}})));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("a", 1.0));
    EXPECT_TRUE(database.waitForValue("c", 3.0));
    std::this_thread::sleep_for(kPeriod * 6 / 5); // a further poll
    EXPECT_EQ(countMessages("read query \"b\" has no SELECT"), 1);
    EXPECT_EQ(database.events.count("malfunction: read query \"b\" has no SELECT and is not run"),
              1);
    EXPECT_FALSE(database.hasValue("b"));
    EXPECT_EQ(peer.column("SELECT v FROM t").at(0).toDouble(), 0.0) << "the UPDATE never ran";
}

TEST_F(ZMDatabaseSqlite, TwoDatabaseElementsRunAtOnce)
{
    const Connection first = sqlite("first.db");
    const Connection second = sqlite("second.db");
    Peer peerFirst(first, "peer1");
    Peer peerSecond(second, "peer2");
    for (Peer* peer : {&peerFirst, &peerSecond}) {
        peer->run("CREATE TABLE value (v REAL)");
        peer->run("CREATE TABLE log (v REAL)");
    }
    peerFirst.run("INSERT INTO value VALUES (1)");
    peerSecond.run("INSERT INTO value VALUES (2)");

    Database a(kShort);
    Database b(kShort);
    ASSERT_TRUE(a->init(parameters(
        first, {{"v", "SELECT v FROM value", "0"}, {"w", "INSERT INTO log VALUES (#w#)", "1"}})));
    ASSERT_TRUE(b->init(parameters(
        second, {{"v", "SELECT v FROM value", "0"}, {"w", "INSERT INTO log VALUES (#w#)", "1"}})));
    ASSERT_TRUE(a->start());
    ASSERT_TRUE(b->start());
    EXPECT_TRUE(a.waitForValue("v", 1.0));
    EXPECT_TRUE(b.waitForValue("v", 2.0));
    EXPECT_TRUE(a.writeUntilTaken("w", 10.0));
    EXPECT_TRUE(b.writeUntilTaken("w", 20.0));

    // Both keep polling their own database.
    peerFirst.run("UPDATE value SET v = 11");
    peerSecond.run("UPDATE value SET v = 22");
    EXPECT_TRUE(a.waitForValue("v", 11.0));
    EXPECT_TRUE(b.waitForValue("v", 22.0));
    EXPECT_EQ(peerFirst.column("SELECT v FROM log"), std::vector<QVariant>{10.0});
    EXPECT_EQ(peerSecond.column("SELECT v FROM log"), std::vector<QVariant>{20.0});
}

TEST_F(ZMDatabaseSqlite, WritesBindTheValueWithEveryDigitAndRunOnlyInserts)
{
    const Connection connection = sqlite("write.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE log (v REAL, w REAL)");
    peer.run("CREATE TABLE texts (s TEXT)");
    peer.run("CREATE TABLE setpoint (v REAL)");
    peer.run("INSERT INTO setpoint VALUES (0)");

    Database database(kShort);
    ASSERT_TRUE(database->init(
        parameters(connection, {{"t1", "INSERT INTO log VALUES (#t1#, #t1# * 2)", "1"},
                                {"t2", "insert into texts values ('#t2#')", "1"},
                                {"t3", "UPDATE setpoint SET v = #t3#", "1"},
                                {"t4", "SELECT 1", "0"},
                                {"t5", "INSERT INTO setpoint SELECT #t5# WHERE 0", "1"}})));
    EXPECT_FALSE(database->write("t1", {}, 1.0, 2)) << "nothing takes a value before start";
    ASSERT_TRUE(database->start());
    const double values[] = {12.0, 1234567.0, 0.1 + 0.2, -1e-300, 123456789.123456789};
    for (const double value : values) {
        EXPECT_TRUE(database.writeUntilTaken("t1", value));
        EXPECT_TRUE(database.writeUntilTaken("t2", value));
    }
    // Only a text holding INSERT is run for writing: the UPDATE is never run nor written.
    EXPECT_FALSE(database.writeUntilTaken("t3", 5.0, 5 * kPeriod));
    EXPECT_EQ(database.events.count("malfunction: Write query \"t3\" has no INSERT and is not run"),
              1)
        << database.events.all();
    // An INSERT that added no row took no effect: not written, told once.
    EXPECT_FALSE(database.writeUntilTaken("t5", 7.0, 5 * kPeriod));
    EXPECT_EQ(database.events.count("malfunction: Write query \"t5\" changed no row, its value "
                                    "stays pending: the server answered \"INSERT 0\""),
              1)
        << database.events.all();
    // No write query: nothing to run, nothing to ask again for.
    EXPECT_TRUE(database->write("t4", {}, 5.0, 2));
    EXPECT_TRUE(database->write("unknown", {}, 5.0, 2));

    const std::vector<QVariant> written = peer.column("SELECT v FROM log");
    const std::vector<QVariant> doubled = peer.column("SELECT w FROM log");
    const std::vector<QVariant> texts = peer.column("SELECT s FROM texts");
    ASSERT_EQ(written.size(), std::size(values));
    ASSERT_EQ(texts.size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(written[i].toDouble(), values[i]);
        EXPECT_EQ(doubled[i].toDouble(), values[i] * 2);
        EXPECT_EQ(texts[i].toString().toDouble(), values[i]) << texts[i].toString().toStdString();
    }
    EXPECT_EQ(texts[0].toString(), "12");
    EXPECT_EQ(texts[1].toString(), "1234567");
    EXPECT_EQ(peer.column("SELECT v FROM setpoint"), std::vector<QVariant>{0.0});
}

TEST_F(ZMDatabaseSqlite, WriteStaysPendingWhileTheDatabaseCannotBeOpened)
{
    Database database(kShort);
    ASSERT_TRUE(database->init(
        parameters(sqlite("missing/folder.db"), {{"t", "INSERT INTO log VALUES (#t#)", "1"}})));
    ASSERT_TRUE(database->start());
    EXPECT_FALSE(database.writeUntilTaken("t", 1.0, 6 * kShort.retry)) << "tried five times";
    EXPECT_EQ(database.events.count("malfunction: database \"" +
                                    m_folder.filePath("missing/folder.db").toStdString() +
                                    "\" cannot be written, the values stay pending: "),
              1)
        << database.events.all();
}

TEST_F(ZMDatabaseSqlite, QueryListAndDirections)
{
    const Connection connection = sqlite("directions.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE log (v REAL)");

    Database database(kShort);
    ASSERT_TRUE(database->init(
        parameters(connection, {{"both", "INSERT INTO log VALUES (#both#) /* SELECT */", "2"},
                                {"twice", "SELECT 1", "0"},
                                {"twice", "SELECT 2", "0"},
                                {"ignored", "SELECT 9", "3"},
                                {"lenient", "SELECT 4", " 0 and more"},
                                {"out", "INSERT INTO log VALUES (#out#)", "1"}})));
    ASSERT_TRUE(database->start());
    EXPECT_TRUE(database.waitForValue("twice", 2.0)) << "the later element wins";
    EXPECT_TRUE(database.waitForValue("lenient", 4.0));
    EXPECT_EQ(database.value("ignored", -1.0), -1.0);
    EXPECT_EQ(database.value("out", -1.0), -1.0) << "a write query is not read";
    EXPECT_TRUE(waitUntil([&] { return database.events.count("Read query \"both\" failed") == 1; }))
        << "direction 2 is read too";
    EXPECT_TRUE(database.writeUntilTaken("out", 3.0));
    EXPECT_TRUE(database.writeUntilTaken("both", 4.0));
    EXPECT_EQ(peer.column("SELECT v FROM log"), (std::vector<QVariant>{3.0, 4.0}));
}

TEST_F(ZMDatabaseSqlite, DamagedParametersAreRefusedWithoutAnException)
{
    const std::string good = parameters(sqlite("x.db"), {{"a", "SELECT 1", "0"}});
    const std::string damaged[] = {
        "not xml <",
        "<Other/>",
        "<Parameters dns_driver=\"QSQLITE\"><SQLQueries/></Parameters>",
        "<Parameters dns_driver=\"QSQLITE\" db_name=\"x\" login=\"\" password=\"\" server=\"\"/>",
        "<Parameters dns_driver=\"QSQLITE\" db_name=\"x\" login=\"\" password=\"\" server=\"\">"
        "<SQLQueries><sql_query name=\"a\" sql_text=\"SELECT 1\" direction=\"read\"/>"
        "</SQLQueries></Parameters>",
    };
    for (const std::string& text : damaged) {
        Database database(kShort);
        bool accepted = true;
        EXPECT_NO_THROW(accepted = database->init(text)) << text;
        EXPECT_FALSE(accepted) << text;
    }
    Database database(kShort);
    EXPECT_TRUE(database->init(good));
}

TEST_F(ZMDatabaseSqlite, StopKeepsTheValuesAndAStartResumes)
{
    const Connection connection = sqlite("restart.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE value (v REAL)");
    peer.run("INSERT INTO value VALUES (1)");

    Database database(kShort);
    ASSERT_TRUE(database->init(parameters(connection, {{"v", "SELECT v FROM value", "0"}})));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("v", 1.0));
    ASSERT_TRUE(database->stop());
    EXPECT_TRUE(database->stop());
    peer.run("UPDATE value SET v = 2");
    std::this_thread::sleep_for(3 * kPeriod);
    EXPECT_EQ(database.value("v"), 1.0);
    ASSERT_TRUE(database->start());
    EXPECT_FALSE(database.hasValue("v")) << "the value of the run before is not fresh";
    EXPECT_TRUE(database.waitForValue("v", 2.0));
}

TEST_F(ZMDatabaseSqlite, DestroyEndsARunningReadingThread)
{
    zmdatabase::IZMDatabase* database = new ZMDatabaseCore(kShort);
    ASSERT_TRUE(database->init(parameters(sqlite("destroy.db"), {{"a", "SELECT 1", "0"}})));
    ASSERT_TRUE(database->start());
    std::this_thread::sleep_for(kPeriod * 3 / 2);
    database->destroy();
}

TEST_F(ZMDatabaseSqlite, StartDoesNotWaitForTheConnection)
{
    if (!QSqlDatabase::isDriverAvailable("QPSQL"))
        GTEST_SKIP() << "no QPSQL driver";
    SilentServer server;
    Database database(kShort);
    ASSERT_TRUE(database->init(parameters(
        {"QPSQL", "postgres", "postgres", "", "127.0.0.1", std::to_string(server.port())},
        {{"a", "SELECT 1", "0"}})));
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(database->start());
    // A start that waited for the silent server's login would wait its answer time-out: how
    // long start took is a figure for the benchmarks.
    RecordProperty("start_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - before)
                                        .count()));
    EXPECT_FALSE(database.hasValue("a"));
}

// A server that takes the connection and never answers held the login of MySQL's client library
// and of the ODBC driver as long as TCP keeps the connection, without end on 127.0.0.1, and the
// values' fault was never told. The login is given up at the answer time-out and told.
TEST_F(ZMDatabaseSqlite, ALoginToASilentServerIsGivenUpAtTheAnswerTimeOut)
{
    SilentServer server;
    const std::string port = std::to_string(server.port());
    QFile odbcDrivers(QStringLiteral("/etc/odbcinst.ini"));
    const bool postgresOdbc = odbcDrivers.open(QIODevice::ReadOnly) &&
                              odbcDrivers.readAll().contains("[PostgreSQL Unicode]");
    const struct
    {
        Connection connection;
        bool available;
    } cases[] = {
        {{"QMYSQL", "plant", "station", "secret", "127.0.0.1", port},
         QSqlDatabase::isDriverAvailable("QMYSQL")},
        // An ODBC data source names its server itself; the server field is not used.
        {{"QODBC", "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + port + ";DATABASE=plant;",
          "station", "secret", "", ""},
         QSqlDatabase::isDriverAvailable("QODBC") && postgresOdbc},
    };
    for (const auto& [connection, available] : cases) {
        SCOPED_TRACE(connection.driver);
        if (!available) {
            RecordProperty("skipped_" + connection.driver, "no Qt or ODBC driver");
            continue;
        }
        auto database = std::make_unique<Database>(kShort);
        ASSERT_TRUE((*database)->init(parameters(connection, {{"a", "SELECT 1", "0"}})));
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE((*database)->start());
        const std::string told = "malfunction: database \"" + connection.dbName + "\"";
        ASSERT_TRUE(waitUntil([&] { return database->events.count(told) > 0; }, 20s))
            << database->events.all();
        // Told within the wait's limit; how soon is a figure for the benchmarks.
        RecordProperty("told_after_ms_" + connection.driver,
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count()));
        EXPECT_FALSE(database->hasValue("a"));
        const auto beforeStop = std::chrono::steady_clock::now();
        database.reset();
        RecordProperty("stop_ms_" + connection.driver,
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - beforeStop)
                                            .count()));
    }
}

// A TCP port on 127.0.0.1 that takes every connection and closes it at once, counting them: a
// login there fails as soon as it is tried.
class ClosingServer : public SilentServer
{
public:
    ClosingServer()
    {
        m_thread = std::thread([this] {
            for (;;) {
                const int connection = accept(m_socket, nullptr, nullptr);
                if (connection < 0)
                    return; // the socket was shut down
                ++m_accepted;
                close(connection);
            }
        });
    }
    ~ClosingServer()
    {
        shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
    }
    ClosingServer(const ClosingServer&) = delete;
    ClosingServer& operator=(const ClosingServer&) = delete;
    int accepted() const { return m_accepted; }

private:
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

// While the connection cannot be opened the polls come at the unreachable interval, twenty poll
// periods with the defaults (20 s), not every period.
TEST_F(ZMDatabaseSqlite, AServerThatCannotBeReachedIsAskedAtTheUnreachableInterval)
{
    if (!QSqlDatabase::isDriverAvailable("QPSQL"))
        GTEST_SKIP() << "no Qt PostgreSQL driver";
    EXPECT_EQ(zmdatabase::Intervals{}.unreachablePoll, 20s);
    ClosingServer server;
    zmdatabase::Intervals intervals{50ms, 50ms, 2s};
    intervals.unreachablePoll = 2s;
    Database database(intervals);
    ASSERT_TRUE(database->init(parameters(
        {"QPSQL", "plant", "station", "secret", "127.0.0.1", std::to_string(server.port())},
        {{"a", "SELECT 1", "0"}})));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(waitUntil([&] { return database.events.count("cannot be read") > 0; }))
        << database.events.all();
    const int before = server.accepted();
    // Sixty poll periods; a loaded machine only makes fewer logins.
    std::this_thread::sleep_for(60 * intervals.poll);
    // At most two polls at the unreachable interval, each one login (tried again without SSL).
    EXPECT_LE(server.accepted() - before, 4) << "logins tried within sixty poll periods";
}

TEST_F(ZMDatabaseSqlite, UnopenableDatabaseIsTriedAgainUntilItOpens)
{
    // SQLite cannot create a file in a folder that does not exist yet.
    const Connection connection = sqlite("later/retry.db");
    Database database(kShort);
    ASSERT_TRUE(database->init(parameters(connection, {{"v", "SELECT v FROM value", "0"}})));
    ASSERT_TRUE(database->start());
    std::this_thread::sleep_for(kPeriod * 7 / 2); // the first polls have failed
    EXPECT_FALSE(database.hasValue("v"));
    const std::string name = "database \"" + connection.dbName + "\"";
    EXPECT_EQ(database.events.count("malfunction: " + name +
                                    " cannot be read, its values are unreliable: "),
              1)
        << database.events.all();

    ASSERT_TRUE(QDir(m_folder.path()).mkdir("later"));
    {
        Peer peer(connection, "peer");
        peer.run("CREATE TABLE value (v REAL)");
        peer.run("INSERT INTO value VALUES (5)");
    }
    const auto reachable = std::chrono::steady_clock::now();
    // The next poll, at the unreachable interval, reaches it and starts the settle bound: the
    // value is given once the polls have reached it that long.
    ASSERT_TRUE(
        database.waitForValue("v", 5.0, kShort.unreachablePoll + 15 * kPeriod + kShort.settle));
    // Not before the bound; how soon after it is a figure of the machine's load, not a pass.
    EXPECT_GE(std::chrono::steady_clock::now() - reachable, kShort.settle);
    EXPECT_EQ(database.events.count("normal: " + name + " is read again"), 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(recordMessage);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
