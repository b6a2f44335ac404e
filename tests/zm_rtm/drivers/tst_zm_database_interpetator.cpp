// The database interpreter against a test plug-in of libzm_db's file name: the exact
// configuration text with the connection's port, the query list, reads and writes by query
// name, a read without a value and a write not yet taken, the plug-in's fault texts in the event
// log, manual control with the limit check after a write.

#include "zm_rtm/drivers/zm_database_interpetator.h"

#include "core/base/zm_core_group_element.h"
#include "core/elements/zm_core_database_elements.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <gmock/gmock.h>

#include <thread>

using namespace zm_test;

namespace {

// Runs the database interpreter against a test plug-in that records what it is asked and answers
// from maps the tests fill. Each test builds queries under one connection element, calls startRun
// so that the plug-in gets its configuration, and then drives stages or whole cycles. Expectations
// compare the plug-in's record with the state of the tags. Queries and their settings are mostly
// in place before startRun, since the configuration and the start values are checked right after
// it, while the answers in the record may change between cycles.
class DatabaseTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        // Fills handle as well as returning the record, so it has to come before the connection is
        // given the module.
        record = &plugin("libzm_db.so", &handle);
        connection = addRoot(
            new ZMCoreDatabaseElement(nullptr, ZMElementType::Database, 1, QStringLiteral("DB")));
        connection->m_hModuleDll = handle;
    }

    // Direction 0 is a read query, 1 a write query and 2 both. Format picks the value's type: 0
    // gives dtUINT, 1 dtUDINT and 2, the default here, dtLREAL. The parent may be the connection
    // or a group below it.
    ZMCoreSQLDatabaseElement* addQuery(ZMCoreBaseElement* parent, long id, const QString& name,
                                       int direction, int format = 2)
    {
        return addTag<ZMCoreSQLDatabaseElement>(parent, ZMElementType::SQL_Database, id, name,
                                                direction, format);
    }

    // Also used with dlsym to reach the plug-in's TestCallback.
    void* handle = nullptr;
    // Works in both directions: calls, configurations, reads and writes are what the plug-in was
    // asked, while values, readResults and writeResults are what a test makes it answer.
    ZMTestPluginRecord* record = nullptr;
    ZMCoreDatabaseElement* connection = nullptr;
};

TEST_F(DatabaseTest, ConfigurationIsExactXmlWithThePort)
{
    ZMDatabaseSettings& s = connection->GetSettings();
    s.setDNS_Driver(QStringLiteral("QPSQL"));
    s.setDatabaseName(QStringLiteral("plant"));
    s.setLogin(QStringLiteral("operator"));
    s.setPassword(QStringLiteral("s3cret"));
    s.setServer(QStringLiteral("db.local"));
    s.setPort(QStringLiteral("5433"));
    auto* level = addQuery(connection, 10, QStringLiteral("Level"), 0, 2);
    level->GetSettings().setSQLText(QStringLiteral("SELECT level FROM tanks WHERE id = 1"));
    auto* setpoint = addQuery(connection, 11, QStringLiteral("Setpoint"), 1, 0);
    setpoint->GetSettings().setSQLText(QStringLiteral("INSERT INTO sp VALUES (#Setpoint#)"));
    // The query in this group is left out of the expected text below: the list holds the
    // connection's direct queries, Level and Setpoint, and not Deep.
    auto* group = addChild(connection, new ZMCoreGroupElement(connection, ZMElementType::Databases,
                                                              12, QStringLiteral("Group")));
    addQuery(group, 13, QStringLiteral("Deep"), 0);

    startRun();

    ASSERT_EQ(record->configurations.size(), 1u);
    // Compared as one whole string, so a change in attribute order, spacing or the XML header
    // fails here too.
    EXPECT_EQ(record->configurations[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Parameters dns_driver=\"QPSQL\" db_name=\"plant\" login=\"operator\" "
              "password=\"s3cret\" server=\"db.local\" port=\"5433\">"
              "<SQLQueries>"
              "<sql_query name=\"Level\" sql_text=\"SELECT level FROM tanks WHERE id = 1\" "
              "direction=\"0\" format=\"2\"/>"
              "<sql_query name=\"Setpoint\" sql_text=\"INSERT INTO sp VALUES (#Setpoint#)\" "
              "direction=\"1\" format=\"0\"/>"
              "</SQLQueries></Parameters>");
    // Create comes before start, and the stop stage adds stop and then destroy, so the plug-in's
    // object is not destroyed while it is still started.
    EXPECT_THAT(record->calls, ::testing::ElementsAre("create:/opt/zm", "start"));
    runStage(ZMStageStop);
    EXPECT_THAT(record->calls,
                ::testing::ElementsAre("create:/opt/zm", "start", "stop", "destroy"));
}

TEST_F(DatabaseTest, ConnectionWithoutQueriesHasAnEmptyQueryList)
{
    startRun();
    ASSERT_EQ(record->configurations.size(), 1u);
    // The leading bracket closes the Parameters tag, so the match shows an empty element directly
    // inside it rather than a missing list.
    EXPECT_NE(record->configurations[0].find("><SQLQueries/></Parameters>"), std::string::npos)
        << record->configurations[0];
}

TEST_F(DatabaseTest, ReadsByNameAndWritesChangedOutputs)
{
    auto* input = addQuery(connection, 10, QStringLiteral("In"), 0, 2);
    auto* output = addQuery(connection, 11, QStringLiteral("Out"), 1, 0);
    input->GetSettings().setMessageLogIndex(6);
    input->GetSettings().setWorkAtStart(true);
    input->GetSettings().setDefaultValue(QStringLiteral("4"));
    output->GetSettings().setWorkAtStart(true);
    // Format 0 holds whole numbers, so 9.9 is cut to 9 and reaches the plug-in as "Out||9|0".
    output->GetSettings().setDefaultValue(QStringLiteral("9.9"));
    startRun();
    EXPECT_DOUBLE_EQ(valueOf(input), 4.0);
    record->values["In"] = 2.5;
    // A value for the output query is offered on purpose: if the interpreter read it, the read
    // would show up in the record.
    record->values["Out"] = 1.0;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 2.5);
    ASSERT_EQ(messages.size(), 1u);
    // The message carries the value before the change, here the start value 4 that 2.5 replaced.
    EXPECT_DOUBLE_EQ(messages[0].previous, 4.0);
    // The output query is never read, the input query never written.
    EXPECT_THAT(record->reads, ::testing::ElementsAre("In||2"));
    EXPECT_THAT(record->writes, ::testing::ElementsAre("Out||9|0"));
    cycle();
    // The value was taken in the first cycle and has not changed since, so the second cycle adds
    // no write.
    EXPECT_EQ(record->writes.size(), 1u);
    // Execute "Always": written in every write stage.
    output->GetSettings().setExecute(1);
    cycle();
    cycle();
    // One write from before plus one for each of the two cycles, although the value stays 9.
    EXPECT_EQ(record->writes.size(), 3u);
}

// Working at start, an input/output query sends the default value it was given before its first
// read, as an output query does.
TEST_F(DatabaseTest, AnInputOutputQueryWorkingAtStartSendsItsDefaultValue)
{
    auto* both = addQuery(connection, 12, QStringLiteral("Both"), 2, 2);
    both->GetSettings().setWorkAtStart(true);
    both->GetSettings().setDefaultValue(QStringLiteral("7.5"));
    startRun();
    // Only the read stage is run, not a whole cycle, so the write seen below must have been made
    // within it.
    runStage(ZMStageDriversRead);
    EXPECT_THAT(record->writes, ::testing::ElementsAre("Both||7.5|2"));
    // The flag is cleared once the plug-in takes the value; left set, the same value would be sent
    // again.
    EXPECT_FALSE(both->dataChanged());
}

TEST_F(DatabaseTest, NoValueKeepsTheTagAndAWriteNotTakenStaysPending)
{
    auto* input = addQuery(connection, 10, QStringLiteral("In"), 0, 2);
    auto* output = addQuery(connection, 11, QStringLiteral("Out"), 1, 2);
    input->GetSettings().setWorkAtStart(true);
    input->GetSettings().setDefaultValue(QStringLiteral("4"));
    output->GetSettings().setWorkAtStart(true);
    output->GetSettings().setDefaultValue(QStringLiteral("7"));
    startRun();
    record->values["In"] = 0.0; // what a plug-in without a value must not hand over
    record->readResults["In"] = false;
    // A refused write must leave the tag changed, as that flag is what makes the next cycle try
    // again.
    record->writeResults["Out"] = false;
    cycle();
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 4.0);
    EXPECT_TRUE(unreliable(10)) << "the default value is no value of the query";
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(output->dataChanged());
    // Two cycles, two attempts with the same value.
    EXPECT_THAT(record->writes, ::testing::ElementsAre("Out||7|2", "Out||7|2"));
    // The server took it: asked once more, then no more.
    record->writeResults["Out"] = true;
    cycle();
    cycle();
    EXPECT_FALSE(output->dataChanged());
    // Two refused attempts and the one that was taken; the fourth cycle sends nothing.
    EXPECT_EQ(record->writes.size(), 3u);
    record->readResults["In"] = true;
    record->values["In"] = 9.0;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 9.0);
    // The first real answer both replaces the start value and lifts the unreliable mark.
    EXPECT_FALSE(unreliable(10));
}

TEST_F(DatabaseTest, PluginFaultTextsReachTheEventLogFromThePluginsThread)
{
    struct Logged
    {
        QString category;
        int value;
        QString text;
        QString sender;
    };
    std::vector<Logged> logged;
    zm_rtm::GetDriverServices().showCustomMessage =
        [&](const QString& category, int value, const QString& text, const QString& sender) {
            logged.push_back({category, value, text, sender});
        };
    startRun();
    // dlsym returns an untyped pointer, so the cast must match the signature of the plug-in's
    // exported function.
    const auto callback =
        reinterpret_cast<zmdatabase::CallbackData* (*)()>(dlsym(handle, "TestCallback"));
    ASSERT_NE(callback, nullptr);
    ASSERT_NE(callback(), nullptr) << "the callback is set before the plug-in starts";
    // The text comes from a thread other than the test's, as the plug-in's own would. Joining
    // before the checks lets logged be read without a lock.
    std::thread([&] {
        callback()->onMessage("malfunction", "Read query \"Level\" failed: no such table");
    }).join();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].category, "malfunction");
    EXPECT_EQ(logged[0].value, 0);
    EXPECT_EQ(logged[0].text, "Read query \"Level\" failed: no such table");
    // The sender is the connection's name, not that of the query in the text.
    EXPECT_EQ(logged[0].sender, "DB");
}

// The reading and the writing connection each have their notice on the status bar, cleared by
// their own return, and so does each query, so one query's return leaves another's notice.
TEST_F(DatabaseTest, EachConnectionOfTheDatabaseHasItsOwnNotice)
{
    const WatchedNotices notices({QStringLiteral("DB")});
    startRun();
    const auto callback =
        reinterpret_cast<zmdatabase::CallbackData* (*)()>(dlsym(handle, "TestCallback"));
    ASSERT_NE(callback, nullptr);
    const QString reading = QStringLiteral("DB, reading");
    const QString writing = QStringLiteral("DB, writing");
    const QString level = QStringLiteral("DB, read query \"Level\"");
    const QString flow = QStringLiteral("DB, read query \"Flow\"");
    const QString setPoint = QStringLiteral("DB, write query \"Set point\"");
    // The steps build on each other: parts lists all notices standing after the step, not just the
    // new one. After the fifth there are five; "is read again" then removes only the reading
    // notice and leaves the other four. Inserting or moving a step changes the expected lists
    // after it.
    const struct
    {
        const char* category;
        const char* text;
        QStringList parts; // sorted
    } steps[] = {
        {"malfunction",
         "database \"plant\" on db.local:5433 cannot be read, its values are unreliable: no "
         "answer within 5 s",
         {reading}},
        {"malfunction",
         "database \"plant\" on db.local:5433 cannot be written, the values stay pending: the "
         "connection was lost",
         {reading, writing}},
        {"unreliable",
         "Read query \"Level\" gave no row; its value is unreliable",
         {level, reading, writing}},
        {"unreliable",
         "Read query \"Flow\" gave \"n/a\", which is no number; its value is unreliable",
         {flow, level, reading, writing}},
        {"malfunction",
         "Write query \"Set point\" failed, its value stays pending: permission denied",
         {flow, level, reading, setPoint, writing}},
        {"normal",
         "database \"plant\" on db.local:5433 is read again",
         {flow, level, setPoint, writing}},
        {"normal", "Read query \"Level\" gives its value again", {flow, setPoint, writing}},
        {"normal", "Write query \"Set point\" runs again", {flow, writing}},
        {"normal", "Read query \"Flow\" gives its value again", {writing}},
        {"normal", "database \"plant\" on db.local:5433 is written again", {}},
        // A file database has no server to name.
        {"malfunction",
         "database \"/var/zm/plant.db\" cannot be read, its values are unreliable: "
         "unable to open database file",
         {reading}},
        {"normal", "database \"/var/zm/plant.db\" is read again", {}},
    };
    for (const auto& step : steps) {
        // Each message is sent from a thread that has ended before the notices are compared, so
        // the steps keep their order.
        std::thread([&] { callback()->onMessage(step.category, step.text); }).join();
        EXPECT_EQ(notices.parts(), step.parts) << step.text;
    }
}

TEST_F(DatabaseTest, ManualControlStoresTheTestSlotAndChecksLimitsAfterAWrite)
{
    auto* input = addQuery(connection, 10, QStringLiteral("In"), 0, 2);
    auto* output = addQuery(connection, 11, QStringLiteral("Out"), 1, 2);
    output->GetSettings().setWorkAtStart(true);
    // 95 lies between HA at 90 and HL at 100, which is reported below as zone 3.
    output->GetSettings().setDefaultValue(QStringLiteral("95"));
    ZMSQLDatabaseSettings& s = output->GetSettings();
    s.setBordersUsed(true);
    s.setBordersMessageLog(8);
    s.setLL(0);
    s.setLA(10);
    s.setLW(20);
    s.setHW(80);
    s.setHA(90);
    s.setHL(100);
    input->setManualControl(true);
    output->setManualControl(true);
    startRun();
    // Set after the start and taken over by the cycle in place of a plug-in answer, as the empty
    // reads list shows.
    input->setTestData(CZMData(dtLREAL, zmdtValue, 3.0));
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 3.0);
    // Under manual control the output counts as written although the plug-in was never called, and
    // the limit check still runs, once.
    EXPECT_FALSE(output->dataChanged());
    EXPECT_TRUE(record->reads.empty());
    EXPECT_TRUE(record->writes.empty());
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_DOUBLE_EQ(borders[0].zone, 3.0);
    EXPECT_DOUBLE_EQ(borders[0].value, 95.0);
}

// The start text is converted by the query's format: whole-number formats drop the fraction, and a
// text that is no number gives 0. 70000.5 becomes 70000, which is more than 16 bits can hold, so
// that row also shows that format 1 is wider than format 0.
TEST_F(DatabaseTest, QueryStartValues)
{
    const struct
    {
        int format;
        const char* text;
        CZMDataDimension dimension;
        double value;
    } cases[] = {{0, "7.9", dtUINT, 7},
                 {1, "70000.5", dtUDINT, 70000},
                 {2, "1.25", dtLREAL, 1.25},
                 {3, "5.5", dtLREAL, 5.5}, // a format past the list is analog
                 {2, "level", dtLREAL, 0}};
    long id = 10;
    std::vector<ZMCoreSQLDatabaseElement*> queries;
    for (const auto& c : cases) {
        // Ids run from 10 in table order, giving names Q10 to Q14, and queries keeps the same
        // order so that index i matches cases[i].
        const long queryId = id++;
        auto* query =
            addQuery(connection, queryId, QStringLiteral("Q%1").arg(queryId), 0, c.format);
        query->GetSettings().setDefaultValue(QString::fromLatin1(c.text));
        queries.push_back(query);
    }
    startRun();
    for (std::size_t i = 0; i < queries.size(); ++i) {
        CZMData value;
        queries[i]->getData(value, true);
        EXPECT_EQ(value.dimension, cases[i].dimension) << cases[i].text;
        EXPECT_DOUBLE_EQ(value.to_double(), cases[i].value) << cases[i].text;
    }
}

} // namespace
