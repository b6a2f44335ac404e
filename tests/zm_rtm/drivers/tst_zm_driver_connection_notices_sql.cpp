// The status bar's notice of an SQL database's reading connection, through the real database
// plug-in and its interpreter as the runtime wires them (the event log's hook, then the notices),
// against a PostgreSQL server of this test's own, which it halts and starts again: the notice
// opens once the polls fail and the value is unreliable, and goes with the first good poll after
// the server is back, never standing beside a value read again.

#include "zm_rtm/drivers/zm_database_interpetator.h"

#include "core/elements/zm_core_database_elements.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace zm_test;

namespace {

const QString kDriver = QStringLiteral("Plant");
const QString kReading = QStringLiteral("Plant, reading");

// The test's own server, started, halted and started again by zm_pg_test_server.sh.
class Server
{
public:
    static bool run(const char* action)
    {
        const std::string command =
            std::string("bash '") + ZM_PG_SCRIPT + "' " + action + " '" + ZM_PG_NOTICES_STATE + "'";
        return std::system(command.c_str()) == 0;
    }
    static QString port()
    {
        QFile file(QStringLiteral(ZM_PG_NOTICES_STATE));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("port="))
                return QString::fromLatin1(line.mid(5));
        return QString();
    }
};

class SqlNoticesTest : public DriverTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Server::run("start")); }
    static void TearDownTestSuite() { Server::run("stop"); }

    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_FALSE(Server::port().isEmpty()) << "the PostgreSQL server did not start";
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_db.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& text, const QString& sender) {
                std::lock_guard<std::mutex> lock(loggedMutex);
                if (sender == kDriver)
                    logged << category + QStringLiteral(": ") + text;
            };
        notices = std::make_unique<WatchedNotices>(QStringList{kDriver});
        // A fault held a moment on the plug-in's thread once its notice is up: the cycles of
        // that moment see whatever the plug-in hands, so a value it handed as read before it
        // told the fault is seen beside the notice.
        auto& told = zm_rtm::GetDriverServices().showConnectionMessage;
        told = [inner = std::move(told)](const QString& category, int value, const QString& text,
                                         const QString& sender, const QString& connection,
                                         const std::optional<QString>& user) {
            inner(category, value, text, sender, connection, user);
            if (category == QStringLiteral("malfunction"))
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
        connection =
            addRoot(new ZMCoreDatabaseElement(nullptr, ZMElementType::Database, 1, kDriver));
        connection->m_hModuleDll = library;
        ZMDatabaseSettings& s = connection->GetSettings();
        s.setDNS_Driver(QStringLiteral("QPSQL"));
        s.setDatabaseName(QStringLiteral("postgres"));
        s.setLogin(QStringLiteral("postgres"));
        s.setPassword(QStringLiteral("zm-test-Secret-7"));
        s.setServer(QStringLiteral("127.0.0.1"));
        s.setPort(Server::port());
        level = addTag<ZMCoreSQLDatabaseElement>(connection, ZMElementType::SQL_Database, 10,
                                                 QStringLiteral("Level"), 0, 2);
        level->GetSettings().setSQLText(QStringLiteral("SELECT 42"));
        level->GetSettings().setWorkAtStart(true);
        level->GetSettings().setDefaultValue(QStringLiteral("1"));
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        notices.reset();
        DriverTest::TearDown();
        if (library)
            dlclose(library);
        // A test that failed halfway leaves the server running for the next.
        Server::run("resume");
    }

    // Runs cycles of 50 ms until condition holds or the bound passes. Each cycle, a value read
    // as current never stands beside a notice that says the database cannot be read.
    bool cycleUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds bound = std::chrono::milliseconds(20000))
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        for (;;) {
            cycle();
            QCoreApplication::processEvents();
            contradicted |= current() && !reading().isEmpty();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool current() const { return !level->valueUnreliable() && valueOf(level) == 42.0; }
    static QString reading() { return ZMRuntimeHealth::instance().Notices().value(kReading); }
    QStringList loggedNow()
    {
        std::lock_guard<std::mutex> lock(loggedMutex);
        return logged;
    }

    void* library = nullptr;
    std::unique_ptr<WatchedNotices> notices;
    ZMCoreDatabaseElement* connection = nullptr;
    ZMCoreSQLDatabaseElement* level = nullptr;
    std::mutex loggedMutex;
    QStringList logged; // the database's records, "category: message"
    bool contradicted = false;
};

TEST_F(SqlNoticesTest, TheReadingNoticeGoesWithTheFirstGoodPoll)
{
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return current(); })) << loggedNow().join('\n').toStdString();
    const QString database =
        QStringLiteral("database \"postgres\" on 127.0.0.1:%1").arg(Server::port());
    for (int outage = 0; outage < 2; ++outage) {
        ASSERT_TRUE(Server::run("halt"));
        ASSERT_TRUE(cycleUntil([&] { return !reading().isEmpty() && !current(); }))
            << outage << ": " << loggedNow().join('\n').toStdString();
        EXPECT_TRUE(reading().startsWith(database + QStringLiteral(" cannot be read")))
            << reading().toStdString();
        ASSERT_TRUE(Server::run("resume"));
        // The first cycle whose value is current finds the notice gone. While the server was
        // away the plug-in polls every 20 s; the value follows the first poll that reaches it by
        // the settle bound (6 s).
        ASSERT_TRUE(cycleUntil([&] { return current(); }, std::chrono::milliseconds(60000)))
            << outage;
        EXPECT_TRUE(reading().isEmpty()) << outage << ": " << reading().toStdString();
    }
    EXPECT_FALSE(contradicted) << "a current value beside a notice that says it cannot be read";
    const QStringList records = loggedNow();
    ASSERT_EQ(records.size(), 4) << records.join('\n').toStdString();
    for (int i = 0; i < 4; i += 2) {
        EXPECT_TRUE(records[i].startsWith(QStringLiteral("malfunction: ") + database +
                                          QStringLiteral(" cannot be read")))
            << records[i].toStdString();
        EXPECT_EQ(records[i + 1],
                  QStringLiteral("normal: ") + database + QStringLiteral(" is read again"));
    }
}

} // namespace

// The plug-in's threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
