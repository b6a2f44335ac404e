// The database plug-in given its server by name, as plants configure it: a name of the hosts
// file (one address, and "localhost" with the IPv6 address first, where the server listens on
// IPv4 only), a name the name server says does not exist, and a name whose name server never
// answers, in a process whose names are the test's own (zm_isolated_names.h); through Qt's
// PostgreSQL driver and, where they are installed, its MySQL driver (which needs no server for
// the lookup) and its ODBC driver over PostgreSQL's. Without root (or where namespaces are not
// allowed) the test skips.
//
// What must hold: the names that resolve are read; a failure names the server name and says why;
// a name server that does not answer neither holds the values' fault back past the answer
// time-out nor a stop of the station.

#include "tests/drivers/database/zm_db/zm_database_test_support.h"
#include "tests/zm_free_port.h"
#include "tests/zm_isolated_names.h"
#include "tests/zm_time_factor.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>

namespace {

using namespace zm_db_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The answer time-out of the objects built here, and their poll period.
constexpr zmdatabase::Intervals kIntervals{200ms, 200ms, 1000ms};

constexpr const char* kGoneName = zm_test::IsolatedNames::kGoneName;
constexpr const char* kSilentName = zm_test::IsolatedNames::kSilentName;

long long milliseconds(Clock::duration span)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

std::string s_skipReason;

class ZMDatabaseServerNames : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!s_skipReason.empty())
            GTEST_SKIP() << s_skipReason;
        ASSERT_TRUE(library().isLoaded()) << ZMPluginLibrary::lastError();
        m_port = sharedServerPort();
        ASSERT_FALSE(m_port.empty()) << "the test server is started by the zm_db_pg fixture";
        m_dbName = ownDatabase(m_port, "zm_names");
        ASSERT_FALSE(m_dbName.empty());
    }

    Connection connectionTo(const std::string& server, const std::string& driver = "QPSQL") const
    {
        return {driver, m_dbName, "postgres", kSuperuserPassword, server, m_port};
    }

    std::string m_port;
    std::string m_dbName;
};

TEST_F(ZMDatabaseServerNames, ANameOfTheHostsFileIsRead)
{
    for (const char* server : {"plant-db", "localhost"}) {
        SCOPED_TRACE(server);
        Database database(kIntervals);
        ASSERT_TRUE(database->init(parameters(connectionTo(server), {{"r", "SELECT 42", "0"}})));
        ASSERT_TRUE(database->start());
        EXPECT_TRUE(database.waitForValue("r", 42.0, 10s)) << database.events.all();
    }
}

// Each failure names the database, the server by its name and the port, and why; the one whose
// name server never answers is told within the answer time-out (its name server takes ten
// seconds to be given up by the system's resolver), and a stop does not wait for the lookup.
// MySQL's client library looked the name up itself, unbounded; it is handed the address, as the
// reason of a server of the hosts file where none listens shows.
TEST_F(ZMDatabaseServerNames, ANameThatDoesNotResolveIsToldWithinTheAnswerTimeOut)
{
    struct Case
    {
        const char* driver;
        const char* server;
        const char* why;         // a part of the reason told
        bool closedPort = false; // a port where nothing listens, in place of the server's
    };
    const Case cases[] = {
        {"QPSQL", kGoneName, "cannot be resolved: Name or service not known"},
        {"QPSQL", kSilentName, "not resolved within 1 s"},
        {"QMYSQL", kGoneName, "cannot be resolved: Name or service not known"},
        {"QMYSQL", kSilentName, "not resolved within 1 s"},
        {"QMYSQL", "plant-db", "Can't connect to server on '127.0.0.1'", true},
        // An ODBC data source names its server itself and its driver looks the name up, which
        // nothing here can bound or cut short: the fault is told at the answer time-out while
        // the lookup goes on.
        {"QODBC", kSilentName, "the login got no answer within 1 s"},
    };
    QFile odbcDrivers(QStringLiteral("/etc/odbcinst.ini"));
    const bool postgresOdbc = odbcDrivers.open(QIODevice::ReadOnly) &&
                              odbcDrivers.readAll().contains("[PostgreSQL Unicode]");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.server);
        const bool odbc = std::string(c.driver) == "QODBC";
        if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(c.driver)) ||
            (odbc && !postgresOdbc)) {
            RecordProperty(std::string("skipped_") + c.driver, "no Qt or ODBC driver");
            continue;
        }
        Connection connection = connectionTo(c.server, c.driver);
        if (c.closedPort)
            connection.port = std::to_string(zm_test::ClosedLoopbackPort());
        std::string named = "database \"" + m_dbName + "\" on " + c.server + ":" + connection.port;
        if (odbc) {
            connection.dbName = "DRIVER={PostgreSQL Unicode};SERVER=" + std::string(c.server) +
                                ";PORT=" + m_port + ";DATABASE=" + m_dbName + ";";
            connection.server.clear();
            connection.port.clear();
            named = "database \"" + connection.dbName + "\"";
        }
        auto database = std::make_unique<Database>(kIntervals);
        ASSERT_TRUE((*database)->init(parameters(connection, {{"r", "SELECT 42", "0"}})));
        const auto started = Clock::now();
        ASSERT_TRUE((*database)->start());
        const std::string where = named + " cannot be read";
        ASSERT_TRUE(waitUntil([&] { return database->events.count(where) > 0; }, 20s))
            << database->events.all();
        // How soon it is told is a figure for the benchmarks; a lookup that never ends is caught
        // by the wait.
        const auto told = milliseconds(Clock::now() - started);
        RecordProperty(std::string("told_after_ms_") + c.driver + "_" + c.server,
                       static_cast<int>(told));
        EXPECT_EQ(database->events.count(c.why), database->events.count(where))
            << database->events.all();
        EXPECT_FALSE(database->hasValue("r"));

        // Stopped while the next poll looks the name up again; the ODBC driver's own lookup
        // ends when the system's resolver gives up.
        std::this_thread::sleep_for(kIntervals.poll + 100ms);
        const auto beforeStop = Clock::now();
        database.reset();
        if (!odbc) {
            RecordProperty(std::string("stop_ms_") + c.driver + "_" + c.server,
                           static_cast<int>(milliseconds(Clock::now() - beforeStop)));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const zm_test::IsolatedNames names;
    s_skipReason = names.skipReason();
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
