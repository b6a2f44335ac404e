// The database interpreter with the real plug-in of the program directory, against an SQLite
// file: a read query that fails leaves its tag's value as it was and puts one text in the event
// log under the connection's name, and an output tag stays changed until the file took its
// value. Against the PostgreSQL server of the zm_db_pg fixture: a value whose answer is older
// than the plug-in's poll period and answer time-out account for is not current.

#include "zm_rtm/drivers/zm_database_interpetator.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/elements/zm_core_database_elements.h"
#include "tests/drivers/database/zm_db/zm_database_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

using namespace zm_test;

namespace {

struct Logged
{
    QString category;
    QString text;
    QString sender;
};

class DatabaseRealPluginTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_db.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        // The plug-in's threads tell the event log.
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& text, const QString& sender) {
                std::lock_guard<std::mutex> lock(loggedMutex);
                logged.push_back({category, text, sender});
            };
        connection = addRoot(new ZMCoreDatabaseElement(nullptr, ZMElementType::Database, 1,
                                                       QStringLiteral("Plant")));
        connection->m_hModuleDll = library;
        connection->GetSettings().setDNS_Driver(QStringLiteral("QSQLITE"));
        connection->GetSettings().setDatabaseName(file());
        QSqlDatabase peer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "peer");
        peer.setDatabaseName(file());
        ASSERT_TRUE(peer.open());
        QSqlQuery(peer).exec("CREATE TABLE value (v REAL)");
        QSqlQuery(peer).exec("INSERT INTO value VALUES (2.5)");
        QSqlQuery(peer).exec("CREATE TABLE log (v REAL)");
    }
    void TearDown() override
    {
        QSqlDatabase::removeDatabase("peer");
        DriverTest::TearDown();
        if (library)
            dlclose(library);
    }

    QString file() const { return folder.filePath(QStringLiteral("plant.db")); }

    ZMCoreSQLDatabaseElement* addQuery(long id, const QString& name, int direction,
                                       const QString& sql, const QString& start)
    {
        auto* query = addTag<ZMCoreSQLDatabaseElement>(connection, ZMElementType::SQL_Database, id,
                                                       name, direction, 2);
        query->GetSettings().setSQLText(sql);
        query->GetSettings().setWorkAtStart(true);
        query->GetSettings().setDefaultValue(start);
        return query;
    }

    // Runs cycles of 50 ms until condition holds or five seconds pass.
    bool cycleUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            cycle();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::vector<Logged> loggedNow()
    {
        std::lock_guard<std::mutex> lock(loggedMutex);
        return logged;
    }

    QTemporaryDir folder;
    void* library = nullptr;
    ZMCoreDatabaseElement* connection = nullptr;
    std::mutex loggedMutex;
    std::vector<Logged> logged;
};

TEST_F(DatabaseRealPluginTest, FailedReadKeepsTheTagAndIsLoggedOnceAndWritesWaitForTheFile)
{
    auto* level = addQuery(10, QStringLiteral("Level"), 0, QStringLiteral("SELECT v FROM value"),
                           QStringLiteral("1"));
    auto* missing = addQuery(11, QStringLiteral("Missing"), 0,
                             QStringLiteral("SELECT v FROM nosuch"), QStringLiteral("4"));
    auto* out = addQuery(12, QStringLiteral("Out"), 1,
                         QStringLiteral("INSERT INTO log VALUES (#Out#)"), QStringLiteral("7"));
    startRun();
    // The first cycles come before the first poll and before the file took the value.
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(level), 1.0);
    EXPECT_TRUE(out->dataChanged());
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 2.5 && !out->dataChanged(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // another poll
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(missing), 4.0) << "no made-up value";

    QSqlQuery log(QSqlDatabase::database("peer"));
    ASSERT_TRUE(log.exec("SELECT v FROM log"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toDouble(), 7.0);
    EXPECT_FALSE(log.next());

    const std::vector<Logged> texts = loggedNow();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].category, "malfunction");
    EXPECT_TRUE(texts[0].text.startsWith("Read query \"Missing\" failed: no such table: nosuch"))
        << texts[0].text.toStdString();
    EXPECT_EQ(texts[0].sender, "Plant");
    runStage(ZMStageStop);
}

// Only a write query whose text holds INSERT is run: an UPDATE output never reaches the file, stays
// changed (never taken as written) and is told once, with what to change, under the connection's
// name, while the INSERT beside it is written.
TEST_F(DatabaseRealPluginTest, AWriteQueryWithoutInsertIsNeverWrittenAndToldOnce)
{
    QSqlQuery(QSqlDatabase::database("peer")).exec("INSERT INTO log VALUES (1)");
    auto* reset = addQuery(12, QStringLiteral("Reset"), 1,
                           QStringLiteral("UPDATE log SET v = #Reset#"), QStringLiteral("5"));
    auto* out = addQuery(13, QStringLiteral("Out"), 1,
                         QStringLiteral("INSERT INTO log VALUES (#Out#)"), QStringLiteral("7"));
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return !out->dataChanged(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // the writing thread's retry
    cycle();
    EXPECT_TRUE(reset->dataChanged()) << "taken as written";

    QSqlQuery log(QSqlDatabase::database("peer"));
    ASSERT_TRUE(log.exec("SELECT v FROM log"));
    std::vector<double> held;
    while (log.next())
        held.push_back(log.value(0).toDouble());
    EXPECT_EQ(held, (std::vector<double>{1.0, 7.0}));

    const std::vector<Logged> texts = loggedNow();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].category, "malfunction");
    EXPECT_EQ(texts[0].text, "Write query \"Reset\" has no INSERT and is not run, so its values "
                             "are never written: only a text holding INSERT is run for writing; "
                             "change its text to an INSERT statement");
    EXPECT_EQ(texts[0].sender, "Plant");
    runStage(ZMStageStop);
}

// Two read queries of one connection on PostgreSQL; the test's clock stands still unless the
// test steps it.
class DatabaseAnswerAgeTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        const std::string port = zm_db_test::sharedServerPort();
        ASSERT_FALSE(port.empty()) << "the test server is started by the zm_db_pg fixture";
        const std::string database = zm_db_test::ownDatabase(port, "zm_answer_age");
        ASSERT_FALSE(database.empty());
        admin = {"QPSQL", database, "postgres", zm_db_test::kSuperuserPassword, "127.0.0.1", port};
        peer = std::make_unique<zm_db_test::Peer>(admin, "age_peer");
        ASSERT_TRUE(peer->isOpen()) << peer->lastError().toStdString();
        for (const char* sql :
             {"DROP TABLE IF EXISTS age_level, age_slow",
              "CREATE TABLE age_level (v double precision)", "INSERT INTO age_level VALUES (2.5)",
              "CREATE TABLE age_slow (v double precision)", "INSERT INTO age_slow VALUES (7)"})
            ASSERT_TRUE(peer->run(QString::fromLatin1(sql)));
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_db.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        connection = addRoot(new ZMCoreDatabaseElement(nullptr, ZMElementType::Database, 1,
                                                       QStringLiteral("Plant")));
        connection->m_hModuleDll = library;
        ZMDatabaseSettings& s = connection->GetSettings();
        s.setDNS_Driver(QStringLiteral("QPSQL"));
        s.setDatabaseName(QString::fromStdString(database));
        s.setLogin(QStringLiteral("postgres"));
        s.setPassword(QString::fromLatin1(zm_db_test::kSuperuserPassword));
        s.setServer(QStringLiteral("127.0.0.1"));
        s.setPort(QString::fromStdString(port));
        ZMCoreDateTimeKeeper::SetClock([this] { return now.load(); });
        ZMValuePathDriverInterpetator::SetSteadyClock([this] { return steady.load(); });
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        ZMValuePathDriverInterpetator::SetSteadyClock({});
        ZMCoreDateTimeKeeper::SetClock({});
        locker.reset();
        peer.reset();
        DriverTest::TearDown();
        if (library)
            dlclose(library);
    }

    ZMCoreSQLDatabaseElement* addQuery(long id, const QString& name, const QString& sql)
    {
        auto* query = addTag<ZMCoreSQLDatabaseElement>(connection, ZMElementType::SQL_Database, id,
                                                       name, 0, 2);
        query->GetSettings().setSQLText(sql);
        return query;
    }
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return zm_db_test::waitUntil([&] {
            cycle();
            return condition();
        });
    }
    // The plug-in's poll waits for the table another session locked; false after five seconds.
    bool pollHeldByTheLock()
    {
        return zm_db_test::waitUntil([&] {
            const std::vector<QVariant> held = peer->column(QStringLiteral(
                "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                "wait_event_type = 'Lock' AND query LIKE '%FROM age_slow%'"));
            return !held.empty() && held.front().toInt() > 0;
        });
    }

    zm_db_test::Connection admin;
    std::unique_ptr<zm_db_test::Peer> peer;
    std::unique_ptr<zm_db_test::Peer> locker; // holds the lock on age_slow
    void* library = nullptr;
    ZMCoreDatabaseElement* connection = nullptr;
    std::atomic<qint64> now{1'700'000'000'000};
    std::atomic<qint64> steady{5'000'000}; // the answers' ages are measured on it
};

// While one query's answer is held (for less than the answer time-out), the poll hands nothing
// on: every value of the connection stays current up to the poll period and answer time-out
// (1 s + 5 s) and turns unreliable 1 ms past it, keeping its value; the next poll's answers make
// them current again.
TEST_F(DatabaseAnswerAgeTest, AValueOlderThanThePollAndAnswerTimeOutIsNotCurrent)
{
    constexpr qint64 kBoundMs = 1000 + 5000;
    auto* level = addQuery(10, QStringLiteral("Level"), QStringLiteral("SELECT v FROM age_level"));
    auto* slow = addQuery(11, QStringLiteral("Slow"), QStringLiteral("SELECT v FROM age_slow"));
    startRun();
    ASSERT_TRUE(cycleUntil([&] {
        return valueOf(level) == 2.5 && valueOf(slow) == 7.0 && !unreliable(10) && !unreliable(11);
    }));

    locker = std::make_unique<zm_db_test::Peer>(admin, "age_locker");
    ASSERT_TRUE(locker->run(QStringLiteral("BEGIN")));
    ASSERT_TRUE(locker->run(QStringLiteral("LOCK TABLE age_slow IN ACCESS EXCLUSIVE MODE")));
    ASSERT_TRUE(pollHeldByTheLock());
    cycle();
    const qint64 start = steady;
    steady = start + kBoundMs;
    cycle();
    EXPECT_FALSE(unreliable(10)) << "not current within the bound";
    EXPECT_FALSE(unreliable(11)) << "not current within the bound";
    steady = start + kBoundMs + 1;
    cycle();
    EXPECT_TRUE(unreliable(10)) << "an answer older than the bound is current";
    EXPECT_TRUE(unreliable(11)) << "an answer older than the bound is current";
    EXPECT_EQ(valueOf(level), 2.5) << "the tag keeps its last value";

    ASSERT_TRUE(peer->run(QStringLiteral("UPDATE age_level SET v = 3.5")));
    ASSERT_TRUE(locker->run(QStringLiteral("COMMIT")));
    EXPECT_TRUE(cycleUntil([&] {
        return valueOf(level) == 3.5 && !unreliable(10) && !unreliable(11);
    })) << "the next answers are not current";
}

} // namespace

// The Qt SQL drivers are plug-ins, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
