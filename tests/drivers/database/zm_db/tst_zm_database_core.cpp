// The database plug-in against SQLite files, loaded from the program directory and driven
// through its entry points as the runtime drives it.

#include "tests/drivers/database/zm_db/zm_database_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <set>

namespace {

using namespace zm_db_test;
using namespace std::chrono_literals;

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

TEST_F(ZMDatabaseSqlite, PluginExportsCreateAndDestroy)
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
}

TEST_F(ZMDatabaseSqlite, ReadQueriesGiveTheirSingleCellAfterTheFirstPoll)
{
    const Connection connection = sqlite("values.db");
    Peer peer(connection, "peer");
    ASSERT_TRUE(peer.isOpen());
    peer.run("CREATE TABLE rows (v REAL)");
    peer.run("INSERT INTO rows VALUES (1), (2)");
    peer.run("CREATE TABLE empty (v REAL)");

    Database database;
    ASSERT_TRUE(database->init(parameters(connection, {{"answer", "SELECT 42", "0"},
                                                       {"columns", "SELECT 1, 2", "0"},
                                                       {"rows", "SELECT v FROM rows", "0"},
                                                       {"none", "SELECT v FROM empty", "0"},
                                                       {"text", "SELECT '12.5'", "0"},
                                                       {"word", "SELECT 'abc'", "0"},
                                                       {"lower", "select 7", "0"},
                                                       {"null", "SELECT NULL", "0"},
                                                       {"broken", "SELECT FROM", "0"}})));
    EXPECT_EQ(database.value("answer"), 0.0); // known before start: 0.0
    EXPECT_EQ(database.value("unknown", 5.0), 5.0);

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(database->start());
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(database.value("answer"), 0.0) << "the first poll comes a second after start";
    ASSERT_TRUE(database.waitForValue("answer", 42.0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3000ms);

    EXPECT_EQ(database.value("text"), 12.5);
    EXPECT_EQ(database.value("lower"), 7.0);
    // Anything but one cell, a failure, NULL and a word leave the value as it was.
    for (const char* name : {"columns", "rows", "none", "word", "null", "broken"})
        EXPECT_EQ(database.value(name), 0.0) << name;
}

TEST_F(ZMDatabaseSqlite, EveryPollRunsTheSameSqlWithoutPlaceholderGroups)
{
    // Without the first group alone this reads 101, without both groups 1.
    const Connection connection = sqlite("groups.db");
    Database database;
    ASSERT_TRUE(database->init(
        parameters(connection, {{"q", "SELECT 1 /*#*/ + 10 /*# #*/ + 100 /*#*/", "0"}})));
    ASSERT_TRUE(database->start());
    // Watch until two more polls have passed after the first value appeared.
    std::set<double> seen;
    auto until = std::chrono::steady_clock::now() + 6s;
    bool valueSeen = false;
    while (std::chrono::steady_clock::now() < until) {
        const double value = database.value("q");
        seen.insert(value);
        if (value != 0.0 && !valueSeen) {
            valueSeen = true;
            until = std::chrono::steady_clock::now() + 2200ms;
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(seen, (std::set<double>{0.0, 1.0}));
}

TEST_F(ZMDatabaseSqlite, ReadQueryWithoutSelectIsSkippedAndReportedOnce)
{
    const Connection connection = sqlite("skip.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE t (v REAL)");
    peer.run("INSERT INTO t VALUES (0)");

    Database database;
    ASSERT_TRUE(database->init(parameters(
        connection,
        {{"a", "SELECT 1", "0"}, {"b", "UPDATE t SET v = 1", "0"}, {"c", "SELECT 3", "0"}})));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("a", 1.0));
    EXPECT_TRUE(database.waitForValue("c", 3.0));
    std::this_thread::sleep_for(1200ms); // a further poll
    EXPECT_EQ(countMessages("read query \"b\" has no SELECT"), 1);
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

    Database a;
    Database b;
    ASSERT_TRUE(a->init(parameters(
        first, {{"v", "SELECT v FROM value", "0"}, {"w", "INSERT INTO log VALUES (#w#)", "1"}})));
    ASSERT_TRUE(b->init(parameters(
        second, {{"v", "SELECT v FROM value", "0"}, {"w", "INSERT INTO log VALUES (#w#)", "1"}})));
    ASSERT_TRUE(a->start());
    ASSERT_TRUE(b->start());
    EXPECT_TRUE(a.waitForValue("v", 1.0));
    EXPECT_TRUE(b.waitForValue("v", 2.0));
    EXPECT_TRUE(a->write("w", {}, 10.0, 2));
    EXPECT_TRUE(b->write("w", {}, 20.0, 2));

    // Both keep polling their own database.
    peerFirst.run("UPDATE value SET v = 11");
    peerSecond.run("UPDATE value SET v = 22");
    EXPECT_TRUE(a.waitForValue("v", 11.0));
    EXPECT_TRUE(b.waitForValue("v", 22.0));
    EXPECT_EQ(peerFirst.column("SELECT v FROM log"), std::vector<QVariant>{10.0});
    EXPECT_EQ(peerSecond.column("SELECT v FROM log"), std::vector<QVariant>{20.0});
}

TEST_F(ZMDatabaseSqlite, WritesBindTheValueWithEveryDigit)
{
    const Connection connection = sqlite("write.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE log (v REAL, w REAL)");
    peer.run("CREATE TABLE texts (s TEXT)");

    Database database;
    ASSERT_TRUE(database->init(
        parameters(connection, {{"t1", "INSERT INTO log VALUES (#t1#, #t1# * 2)", "1"},
                                {"t2", "insert into texts values ('#t2#')", "1"},
                                {"t3", "UPDATE log SET v = #t3#", "1"},
                                {"t4", "SELECT 1", "0"}})));
    const double values[] = {12.0, 1234567.0, 0.1 + 0.2, -1e-300, 123456789.123456789};
    for (const double value : values) {
        EXPECT_TRUE(database->write("t1", {}, value, 2));
        EXPECT_TRUE(database->write("t2", {}, value, 2));
    }
    // Not an INSERT, and not a write query: nothing runs, the write still succeeds.
    EXPECT_TRUE(database->write("t3", {}, 5.0, 2));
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
}

TEST_F(ZMDatabaseSqlite, WriteFailsWhileTheDatabaseCannotBeOpened)
{
    Database database;
    ASSERT_TRUE(database->init(
        parameters(sqlite("missing/folder.db"), {{"t", "INSERT INTO log VALUES (#t#)", "1"}})));
    EXPECT_FALSE(database->write("t", {}, 1.0, 2));
}

TEST_F(ZMDatabaseSqlite, QueryListAndDirections)
{
    const Connection connection = sqlite("directions.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE log (v REAL)");

    Database database;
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
    EXPECT_EQ(database.value("both", -1.0), 0.0) << "direction 2 is read too";
    EXPECT_TRUE(database->write("out", {}, 3.0, 2));
    EXPECT_TRUE(database->write("both", {}, 4.0, 2));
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
        Database database;
        bool accepted = true;
        EXPECT_NO_THROW(accepted = database->init(text)) << text;
        EXPECT_FALSE(accepted) << text;
    }
    Database database;
    EXPECT_TRUE(database->init(good));
}

TEST_F(ZMDatabaseSqlite, StopKeepsTheValuesAndAStartResumes)
{
    const Connection connection = sqlite("restart.db");
    Peer peer(connection, "peer");
    peer.run("CREATE TABLE value (v REAL)");
    peer.run("INSERT INTO value VALUES (1)");

    Database database;
    ASSERT_TRUE(database->init(parameters(connection, {{"v", "SELECT v FROM value", "0"}})));
    ASSERT_TRUE(database->start());
    ASSERT_TRUE(database.waitForValue("v", 1.0));
    ASSERT_TRUE(database->stop());
    EXPECT_TRUE(database->stop());
    peer.run("UPDATE value SET v = 2");
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(database.value("v"), 1.0);
    ASSERT_TRUE(database->start());
    EXPECT_TRUE(database.waitForValue("v", 2.0));
}

TEST_F(ZMDatabaseSqlite, DestroyEndsARunningReadingThread)
{
    const auto create = library().symbol<zmdatabase::CreateFunction>("Create");
    zmdatabase::IZMDatabase* database = create("");
    ASSERT_TRUE(database->init(parameters(sqlite("destroy.db"), {{"a", "SELECT 1", "0"}})));
    ASSERT_TRUE(database->start());
    std::this_thread::sleep_for(1100ms);
    database->destroy();
}

// A TCP port that accepts connections (the kernel completes them) but never answers.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 8);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

TEST_F(ZMDatabaseSqlite, StartDoesNotWaitForTheConnection)
{
    if (!QSqlDatabase::isDriverAvailable("QPSQL"))
        GTEST_SKIP() << "no QPSQL driver";
    SilentServer server;
    Database database;
    ASSERT_TRUE(database->init(parameters(
        {"QPSQL", "postgres", "postgres", "", "127.0.0.1", std::to_string(server.port())},
        {{"a", "SELECT 1", "0"}})));
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(database->start());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    EXPECT_EQ(database.value("a"), 0.0);
}

TEST_F(ZMDatabaseSqlite, UnopenableDatabaseIsRetriedEveryTwentySeconds)
{
    // SQLite cannot create a file in a folder that does not exist yet.
    const Connection connection = sqlite("later/retry.db");
    Database database;
    ASSERT_TRUE(database->init(parameters(connection, {{"v", "SELECT v FROM value", "0"}})));
    ASSERT_TRUE(database->start());
    std::this_thread::sleep_for(2500ms); // the poll at 1 s has failed

    ASSERT_TRUE(QDir(m_folder.path()).mkdir("later"));
    {
        Peer peer(connection, "peer");
        peer.run("CREATE TABLE value (v REAL)");
        peer.run("INSERT INTO value VALUES (5)");
    }
    std::this_thread::sleep_for(10s);
    EXPECT_EQ(database.value("v"), 0.0) << "no poll between the failed one and 20 s later";
    ASSERT_TRUE(database.waitForValue("v", 5.0, 12s));

    // Once open, the polls come every second again.
    Peer peer(connection, "peer");
    peer.run("UPDATE value SET v = 6");
    EXPECT_TRUE(database.waitForValue("v", 6.0, 2500ms));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(recordMessage);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
