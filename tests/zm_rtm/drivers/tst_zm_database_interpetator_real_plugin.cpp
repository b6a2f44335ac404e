// The database interpreter with the real plug-in of the program directory, against an SQLite
// file: a read query that fails leaves its tag's value as it was and puts one text in the event
// log under the connection's name, and an output tag stays changed until the file took its
// value.

#include "zm_rtm/drivers/zm_database_interpetator.h"

#include "core/elements/zm_core_database_elements.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <dlfcn.h>

#include <chrono>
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

} // namespace

// The Qt SQL drivers are plug-ins, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
