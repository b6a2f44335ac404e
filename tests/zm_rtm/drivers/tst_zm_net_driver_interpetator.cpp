// The R5 client interpreter against a test plug-in of libzm_r5_clnt's file name: the exact
// parameter text, the address and flags of reads and writes, manual control, pending writes,
// the status variables, the event-log record that every write carries, which goes out as new
// only once, and what a lost, absent or refusing station leaves: the tag's last value, one
// record at each change, and a mark that keeps this station's server from handing the value on.

#include "zm_rtm/drivers/zm_net_driver_interpetator.h"

#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_group_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/settings/zm_processing_data_settings.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/zm_users_test_support.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace zm_test;
using ::testing::ElementsAre;

namespace {

const char kPlugin[] = "libzm_r5_clnt.so";

class NetDriverTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        record = &plugin(kPlugin, &handle);
        driver = addRoot(new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus, 1,
                                                          QStringLiteral("Remote")));
        driver->m_hModuleDll = handle;
        ZMExternalDataSettings* external = driver->GetExternalSettings();
        external->setUseExternalData(true);
        external->setClientIP(QStringLiteral("10.1.2.3"));
        external->setClientPort(40000);
        external->setBindingIP(QStringLiteral("10.1.2.4"));
        zm_rtm::GetDriverServices().newestRecord = [this] { return newest; };
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& text, const QString& sender) {
                events.push_back(sender + " | " + category + " | " + text);
            };
        record->failure = 1.0; // connected
        // The stages' time stamps and the steady clock of the holds and bounds step only when a
        // test steps them.
        ZMCoreDateTimeKeeper::SetClock([this] { return clockMs; });
        ZMValuePathDriverInterpetator::SetSteadyClock([this] { return steadyMs; });
    }
    void TearDown() override
    {
        ZMValuePathDriverInterpetator::SetSteadyClock({});
        ZMCoreDateTimeKeeper::SetClock(nullptr);
        DriverTest::TearDown();
    }
    // Time goes on by ms, on the wall clock and the steady one alike.
    void ahead(qint64 ms)
    {
        clockMs += ms;
        steadyMs += ms;
    }

    ZMCoreDriverModbusRegisterElement* addRegister(long id, const QString& name, int direction,
                                                   int format = 2)
    {
        return addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register, id,
                                                         name, direction, format);
    }
    // Makes a new newest record of the event log.
    void logRecord(const QString& category, const QString& message,
                   const QString& sender = QStringLiteral("Operator"))
    {
        newest = {newest.serial + 1, category, message, sender};
    }

    qint64 clockMs = 1767225600000; // the stages' time, ms since the epoch
    qint64 steadyMs = 5'000'000;    // the value path's steady clock
    void* handle = nullptr;
    ZMTestPluginRecord* record = nullptr;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
    zm_rtm::EventLogRecord newest;
    // The event-log records: "sender | category | text".
    std::vector<QString> events;
};

TEST_F(NetDriverTest, ParametersAreExactXmlWithOneUnitPerChild)
{
    addRegister(10, QStringLiteral("Level"), 0, 1);
    addChild(driver, new ZMCoreDriverModbusErrorFailureElement(
                         driver, ZMElementType::Modbus_Failure, 11, QStringLiteral("Failure")));
    addChild(driver, new ZMCoreGroupElement(driver, ZMElementType::Group_Modbus, 12L,
                                            QStringLiteral("Group"), -1, QString()));
    startRun();
    EXPECT_THAT(record->calls, ElementsAre("create:/opt/zm|lib_client.so.log|INFO", "start"));
    ASSERT_EQ(record->configurations.size(), 1u);
    EXPECT_EQ(record->configurations[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Parameters device_id=\"1\" client_ip=\"10.1.2.3\" client_port=\"40000\" "
              "binding_ip=\"10.1.2.4\" bind_port=\"0\" try_connect_interval=\"1\" "
              "try_connect_timeout=\"5\" wait_answer_timeout=\"1\">\n"
              "\t<DataUnits>\n"
              "\t\t<dataUnit ID=\"10\" Format=\"1\"/>\n"
              "\t\t<dataUnit ID=\"11\" Format=\"\"/>\n"
              "\t\t<dataUnit ID=\"12\" Format=\"\"/>\n"
              "\t</DataUnits>\n"
              "</Parameters>\n");
    runStage(ZMStageStop);
    EXPECT_THAT(record->calls,
                ElementsAre("create:/opt/zm|lib_client.so.log|INFO", "start", "stop", "destroy"));
    EXPECT_EQ(record->liveObjects, 0);
}

// A tag of another kind of driver is the run's to leave out, not this station's to pass to
// another one: registers inside a read/write driver that reads another station are not
// surveyed, read or written, listed or alone, so nothing set on them reaches a device there;
// the Modbus driver's own register beside them goes as before.
TEST_F(NetDriverTest, ATagOfAnotherKindOfDriverIsNeitherSurveyedReadNorWritten)
{
    auto* own = addRegister(10, QStringLiteral("Level"), 2, 2);
    auto* other = addRoot(new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver, 2,
                                                    QStringLiteral("Other")));
    other->m_hModuleDll = handle;
    ZMExternalDataSettings* external = other->GetExternalSettings();
    external->setUseExternalData(true);
    external->setClientIP(QStringLiteral("10.1.2.3"));
    external->setClientPort(40000);
    using Register = ZMCoreDriverModbusRegisterElement;
    auto* input =
        addTag<Register>(other, ZMElementType::Modbus_Register, 20, QStringLiteral("In"), 0, 2);
    auto* output =
        addTag<Register>(other, ZMElementType::Modbus_Register, 21, QStringLiteral("Out"), 1, 2);
    startRun();
    ASSERT_EQ(record->configurations.size(), 2u);
    EXPECT_NE(record->configurations[0].find("<dataUnit ID=\"10\" Format=\"2\"/>"),
              std::string::npos);
    EXPECT_NE(record->configurations[1].find("<DataUnits/>"), std::string::npos)
        << record->configurations[1];
    for (const bool lists : {true, false}) {
        SCOPED_TRACE(lists ? "read as a list" : "read one by one");
        record->takesLists = lists;
        record->reads.clear();
        record->writes.clear();
        record->values["id:10"] = record->values["Level"] = 4.0;
        record->values["id:20"] = record->values["In"] = 41.0;
        const double value = lists ? 3.0 : 5.0;
        own->setData(CZMData(dtLREAL, zmdtValue, value), true, false, false);
        output->setData(CZMData(dtLREAL, zmdtValue, value), true, false, true);
        cycle();
        EXPECT_THAT(record->reads,
                    ::testing::Not(::testing::Contains(::testing::HasSubstr("|20,0|"))));
        EXPECT_THAT(record->writes, ElementsAre(lists ? "Level|10,0|3|2|1||||logged"
                                                      : "Level|10,0|5|2|1||||logged"));
        EXPECT_DOUBLE_EQ(valueOf(input), 0.0);
    }
}

TEST_F(NetDriverTest, ADriverWithoutChildrenSendsEmptyUnits)
{
    startRun();
    ASSERT_EQ(record->configurations.size(), 1u);
    EXPECT_NE(record->configurations[0].find("<DataUnits/>"), std::string::npos);
}

TEST_F(NetDriverTest, ReadsAndWritesGoByTheTagsIdWithDirectionFlagAndFormat)
{
    auto* input = addRegister(10, QStringLiteral("In"), 0, 1);
    auto* output = addRegister(11, QStringLiteral("Out"), 1, 2);
    auto* both = addRegister(12, QStringLiteral("Both"), 2, 0);
    input->GetSettings().setToArchive(true);
    input->GetSettings().setMessageLogIndex(5);
    startRun();
    record->values["In"] = 41.0;
    record->values["Both"] = 3.0;
    output->setData(CZMData(dtLREAL, zmdtValue, 2.5), true, false, true);
    both->setData(CZMData(dtUINT, zmdtValue, 9.0), true, false, false);
    cycle();
    // The output is never read; the changed input/output tag is written before it is read.
    EXPECT_THAT(record->reads, ElementsAre("In|10,0|1|0|", "Both|12,0|0|1|"));
    EXPECT_THAT(record->writes,
                ElementsAre("Both|12,0|9|0|1||||logged", "Out|11,0|2.5|2|1||||logged"));
    EXPECT_DOUBLE_EQ(valueOf(input), 41.0);
    EXPECT_DOUBLE_EQ(valueOf(both), 3.0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(messages[0].current, 41.0);
    // The archive takes every successful read, changed or not.
    cycle();
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_DOUBLE_EQ(archive[1].previous, 41.0);
    EXPECT_DOUBLE_EQ(archive[1].current, 41.0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(NetDriverTest, TheCyclesReadsGoAsOneListAndEachTagTakesItsOwnAnswer)
{
    auto* input = addRegister(10, QStringLiteral("In"), 0, 1);
    addRegister(11, QStringLiteral("Out"), 1);
    auto* both = addRegister(12, QStringLiteral("Both"), 2, 0);
    auto* manual = addRegister(13, QStringLiteral("Manual"), 0);
    auto* refused = addRegister(14, QStringLiteral("Refused"), 0);
    manual->setManualControl(true);
    startRun();
    record->takesLists = true;
    record->values["id:10"] = 41.0;
    record->values["Both"] = 3.0;
    record->readResults["id:14"] = false;
    refused->setData(CZMData(dtLREAL, zmdtValue, 7.0), false, true, true);
    both->setData(CZMData(dtUINT, zmdtValue, 9.0), true, false, false);
    cycle();
    // Outputs and tags under manual control are not asked for; a tag with a write of its own
    // reads alone after that write, so its value is never one from before the write. The LREAL
    // tag asks for the number, fraction and all; the integer tags take the whole number.
    const std::string number = "14," + std::to_string(zm_r5_client::kReadNumber) + "|2|";
    EXPECT_THAT(record->reads, ElementsAre("list|10,0|1|", "list|" + number, "Both|12,0|0|1|"));
    EXPECT_DOUBLE_EQ(valueOf(input), 41.0);
    EXPECT_DOUBLE_EQ(valueOf(both), 3.0);
    EXPECT_DOUBLE_EQ(valueOf(refused), 7.0);
    EXPECT_FALSE(unreliable(10));
    EXPECT_TRUE(unreliable(14));
    EXPECT_EQ(events, (std::vector<QString>{"Remote | unreliable | R5 station 10.1.2.3:40000 "
                                            "refused the value of \"Refused\" (id 14): it is "
                                            "unreliable."}));
    // Each cycle asks anew: an answer of an earlier list is never taken again.
    record->reads.clear();
    record->values["id:10"] = 42.0;
    record->readResults["id:14"] = true;
    record->values["id:14"] = 8.0;
    cycle();
    EXPECT_THAT(record->reads, ElementsAre("list|10,0|1|", "list|12,0|0|", "list|" + number));
    EXPECT_DOUBLE_EQ(valueOf(input), 42.0);
    EXPECT_DOUBLE_EQ(valueOf(refused), 8.0);
    EXPECT_FALSE(unreliable(14));
    // A client that takes no list now: one read per tag, as before.
    record->reads.clear();
    record->takesLists = false;
    record->values["In"] = 43.0;
    cycle();
    EXPECT_THAT(record->reads,
                ElementsAre("In|10,0|1|0|", "Both|12,0|0|1|", "Refused|" + number + "0|"));
    EXPECT_DOUBLE_EQ(valueOf(input), 43.0);
}

TEST_F(NetDriverTest, AFailedReadStoresNothingAndAFailedWriteIsSentAgain)
{
    auto* input = addRegister(10, QStringLiteral("In"), 0);
    auto* output = addRegister(11, QStringLiteral("Out"), 1);
    startRun();
    record->values["In"] = 5.0;
    record->readResults["In"] = false;
    record->writeResults["Out"] = false;
    output->setData(CZMData(dtLREAL, zmdtValue, 8.0), true, false, true);
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 0.0);
    EXPECT_TRUE(output->dataChanged());
    record->writeResults["Out"] = true;
    cycle();
    EXPECT_EQ(record->writes.size(), 2u);
    EXPECT_FALSE(output->dataChanged());
    cycle();
    EXPECT_EQ(record->writes.size(), 2u);
}

// An output holds what the other station holds only once a write of it is taken there: a number
// the station refused, one that waits while the station is away and one given up then are not
// current until a write of the tag is taken, neither at once nor at the stages after.
TEST_F(NetDriverTest, AnOutputTheStationDidNotTakeIsNotCurrentUntilAWriteOfItIsTaken)
{
    enum class Far
    {
        Refuses,
        Away,
        AwayPastTheBound
    };
    const struct
    {
        const char* what;
        Far far;
    } cases[] = {
        {"refused", Far::Refuses},
        {"waiting while the station is away", Far::Away},
        {"given up", Far::AwayPastTheBound},
    };
    auto* output = addRegister(11, QStringLiteral("Out"), 1);
    startRun();
    auto station = [this](bool there) {
        record->failure = there ? 1.0 : 0.0;
        record->writesRefused.clear();
        record->writeResults.clear();
    };
    auto give = [&](double value) {
        output->setData(CZMData(dtLREAL, zmdtValue, value), true, false, true);
        runStage(ZMStageDriversWrite);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        station(true);
        give(7.0);
        ASSERT_FALSE(output->valueUnreliable());
        if (c.far == Far::Refuses) {
            record->writesRefused["Out"] = true;
        } else {
            station(false);
            record->writeResults["Out"] = false;
        }
        give(70000.0);
        EXPECT_TRUE(output->valueUnreliable());
        if (c.far == Far::AwayPastTheBound)
            steadyMs += 60'000;
        runStage(ZMStageDriversWrite);
        EXPECT_TRUE(output->valueUnreliable());
        if (c.far == Far::AwayPastTheBound) {
            EXPECT_FALSE(output->dataChanged()) << "the write was not given up";
        }
        station(true);
        give(9.0);
        EXPECT_FALSE(output->valueUnreliable());
    }
}

// Limits set on a tag read over R5 without a filter fire, whatever its format: a value that
// enters the high and then the low alarm zone is told each time.
TEST_F(NetDriverTest, LimitsOfTagsWithoutAFilterFireInEveryFormat)
{
    std::vector<ZMCoreDriverModbusRegisterElement*> tags;
    for (int format : {0, 1, 2}) {
        auto* tag = addRegister(10 + format, QStringLiteral("In%1").arg(format), 0, format);
        ZMDriverModbusRegisterSettings& s = tag->GetSettings();
        s.setBordersUsed(true);
        s.setBordersMessageLog(4);
        s.setHyst(1.0);
        s.setLL(0);
        s.setLA(10);
        s.setLW(20);
        s.setHW(80);
        s.setHA(90);
        s.setHL(100);
        tags.push_back(tag);
    }
    startRun();
    for (int format : {0, 1, 2})
        record->values[QStringLiteral("In%1").arg(format).toStdString()] = 95.0;
    cycle();
    for (int format : {0, 1, 2})
        record->values[QStringLiteral("In%1").arg(format).toStdString()] = 5.0;
    cycle();
    for (auto* tag : tags) {
        std::vector<std::pair<double, double>> told;
        for (const BordersMessage& m : borders)
            if (m.sender == tag->GetName())
                told.emplace_back(m.zone, m.value);
        EXPECT_EQ(told, (std::vector<std::pair<double, double>>{{3.0, 95.0}, {4.0, 5.0}}))
            << tag->GetName().toStdString() << ": high alarm, then low alarm";
    }
}

TEST_F(NetDriverTest, ManualControlMakesNoClientCall)
{
    auto* input = addRegister(10, QStringLiteral("In"), 0);
    auto* output = addRegister(11, QStringLiteral("Out"), 1);
    input->setManualControl(true);
    output->setManualControl(true);
    startRun();
    input->setTestData(CZMData(dtLREAL, zmdtValue, 6.5));
    output->setData(CZMData(dtLREAL, zmdtValue, 8.0), true, false, true);
    cycle();
    EXPECT_TRUE(record->reads.empty());
    EXPECT_TRUE(record->writes.empty());
    EXPECT_DOUBLE_EQ(valueOf(input), 6.5);
    EXPECT_FALSE(output->dataChanged());
}

TEST_F(NetDriverTest, StatusVariablesFollowTheConnection)
{
    auto* failure =
        addChild(driver, new ZMCoreDriverModbusErrorFailureElement(
                             driver, ZMElementType::Modbus_Failure, 61, QStringLiteral("Failure")));
    auto* error =
        addChild(driver, new ZMCoreDriverModbusErrorErrorElement(
                             driver, ZMElementType::Modbus_Error, 60, QStringLiteral("Error")));
    startRun();
    record->failure = 0.0; // not connected
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(failure), 1.0);
    EXPECT_DOUBLE_EQ(valueOf(error), 7.0);
    record->failure = 1.0;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(failure), 0.0);
    EXPECT_DOUBLE_EQ(valueOf(error), 0.0);
    // Under manual control the error keeps its value; the failure takes its test slot.
    error->setManualControl(true);
    failure->setManualControl(true);
    error->setTestData(CZMData(dtUINT, zmdtValue, 4.0));
    failure->setTestData(CZMData(dtBOOL, zmdtValue, 1.0));
    record->failure = 0.0;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(error), 0.0);
    EXPECT_DOUBLE_EQ(valueOf(failure), 1.0);
}

TEST_F(NetDriverTest, ACommandRecordGoesOutAsNewOnlyOnce)
{
    auto* output = addRegister(11, QStringLiteral("Out"), 1);
    output->GetSettings().setExecute(1); // every cycle
    logRecord(QStringLiteral("system"), QStringLiteral("before the run"));
    startRun();
    // One write stage; the texts and flag of the write it made.
    auto writeOnce = [&] {
        const std::size_t before = record->writes.size();
        runStage(ZMStageDriversWrite);
        EXPECT_EQ(record->writes.size(), before + 1);
        const std::string prefix = "Out|11,0|0|2|1||";
        const std::string& last = record->writes.back();
        EXPECT_EQ(last.compare(0, prefix.size(), prefix), 0) << last;
        return last.substr(prefix.size());
    };
    // A record made before the run caused none of its writes.
    EXPECT_EQ(writeOnce(), "system|before the run|logged");
    logRecord(QStringLiteral("command"), QStringLiteral("Open valve"));
    EXPECT_EQ(writeOnce(), "command|Open valve|new");
    EXPECT_EQ(writeOnce(), "command|Open valve|logged");
    // The same text again is a new record, and a write the server did not confirm sends it again.
    logRecord(QStringLiteral("command"), QStringLiteral("Open valve"));
    record->writeResults["Out"] = false;
    EXPECT_EQ(writeOnce(), "command|Open valve|new");
    record->writeResults["Out"] = true;
    EXPECT_EQ(writeOnce(), "command|Open valve|new");
    EXPECT_EQ(writeOnce(), "command|Open valve|logged");
    // A command another station sent here is never handed on as new.
    logRecord(QStringLiteral("command"), QStringLiteral("Close valve"), QStringLiteral("Клиент"));
    EXPECT_EQ(writeOnce(), "command|Close valve|logged");
}

// A write the station did not answer goes again as it went first: with the operator on duty and
// the command record of its first attempt, although the station's own records and another
// user's login came meanwhile (the command would otherwise never reach the station's event log,
// and the write would reach it in the new user's name). A value given anew goes with the user
// and the record of its own time.
TEST_F(NetDriverTest, AWriteSentAgainGoesWithTheOperatorAndCommandOfItsFirstAttempt)
{
    zm_test::UsersFixture users;
    ZMCoreBaseElement* group = users.AddGroup();
    ZMCoreUserStandardElement* able = users.AddUser(group, QStringLiteral("able"), QString());
    able->GetSettings()->setSurname(QStringLiteral("Able"));
    ZMCoreUserStandardElement* baker = users.AddUser(group, QStringLiteral("baker"), QString());
    baker->GetSettings()->setSurname(QStringLiteral("Baker"));
    users.Container()->SetCurrent(able);
    auto* output = addRegister(11, QStringLiteral("Out"), 1);
    startRun();

    logRecord(QStringLiteral("command"), QStringLiteral("Open valve"));
    output->setData(CZMData(dtLREAL, zmdtValue, 8.0), true, false, true);
    record->writeResults["Out"] = false; // no answer
    runStage(ZMStageDriversWrite);
    logRecord(QStringLiteral("malfunction"), QStringLiteral("R5 station not reachable"),
              QStringLiteral("Remote"));
    users.Container()->SetCurrent(baker);
    logRecord(QStringLiteral("operator"), QStringLiteral("The user has logged in"),
              QStringLiteral("System"));
    runStage(ZMStageDriversWrite);
    record->writeResults["Out"] = true;
    runStage(ZMStageDriversWrite);
    EXPECT_FALSE(output->dataChanged());

    logRecord(QStringLiteral("command"), QStringLiteral("Close valve"));
    output->setData(CZMData(dtLREAL, zmdtValue, 3.0), true, false, true);
    runStage(ZMStageDriversWrite);
    EXPECT_THAT(record->writes, ElementsAre("Out|11,0|8|2|1|Able|command|Open valve|new",
                                            "Out|11,0|8|2|1|Able|command|Open valve|new",
                                            "Out|11,0|8|2|1|Able|command|Open valve|new",
                                            "Out|11,0|3|2|1|Baker|command|Close valve|new"));

    // Refused when it went again: the refusal is recorded in the name the write went in.
    std::vector<QString> named;
    zm_rtm::GetDriverServices().showOperatorMessage =
        [&named](const QString& category, int, const QString& text, const QString& user,
                 const QString&) { named.push_back(user + " | " + category + " | " + text); };
    users.Container()->SetCurrent(able);
    output->setData(CZMData(dtLREAL, zmdtValue, 5.0), true, false, true);
    record->writeResults["Out"] = false;
    runStage(ZMStageDriversWrite);
    users.Container()->SetCurrent(baker);
    record->writeResults["Out"] = true;
    record->writesRefused["Out"] = true;
    runStage(ZMStageDriversWrite);
    EXPECT_THAT(named, ElementsAre("Able | command | R5 station 10.1.2.3:40000 refused the write "
                                   "of \"Out\" (id 11), value 5: it is not written there and not "
                                   "sent again; that station's event log says why."));

    // Given up while the station was away, the same number given anew is the new user's write.
    record->writesRefused.clear();
    record->writes.clear();
    record->failure = 0.0;
    record->writeResults["Out"] = false;
    output->setData(CZMData(dtLREAL, zmdtValue, 6.0), true, false, true);
    runStage(ZMStageDriversWrite);
    steadyMs += 60'000;
    runStage(ZMStageDriversWrite);
    ASSERT_FALSE(output->dataChanged()) << "the write was not given up";
    record->failure = 1.0;
    users.Container()->SetCurrent(able);
    logRecord(QStringLiteral("command"), QStringLiteral("Open valve again"));
    // As the operator gives it: forced, the same number too.
    output->setData(CZMData(dtLREAL, zmdtValue, 6.0), true, true, true);
    runStage(ZMStageDriversWrite);
    ASSERT_FALSE(record->writes.empty());
    EXPECT_EQ(record->writes.back(), "Out|11,0|6|2|1|Able|command|Open valve again|new")
        << ::testing::PrintToString(record->writes);
}

TEST_F(NetDriverTest, AClientThatRefusesItsParametersLeavesTheDriverOut)
{
    addRegister(10, QStringLiteral("In"), 0);
    record->readResults["<create>"] = false;
    startRun();
    EXPECT_EQ(driver->Interpreter(), nullptr);
    EXPECT_EQ(record->liveObjects, 0);
    cycle();
    EXPECT_TRUE(record->reads.empty());
}

// The client connects unbound from a binding address it cannot read; the export only warns of
// it, so the station's event log tells it, and the driver runs.
TEST_F(NetDriverTest, ABindingAddressTheClientCannotReadIsLoggedAndTheDriverRuns)
{
    addRegister(10, QStringLiteral("In"), 0);
    driver->GetExternalSettings()->setBindingIP(QStringLiteral("10.1.2.400"));
    startRun();
    EXPECT_NE(driver->Interpreter(), nullptr);
    EXPECT_EQ(events, (std::vector<QString>{"Remote | warning | R5 station 10.1.2.3:40000: the "
                                            "binding address \"10.1.2.400\" is no IPv4 address, "
                                            "so the connection goes out on whichever interface "
                                            "the system chooses."}));
}

TEST_F(NetDriverTest, ALibraryWithoutAClientLeavesTheDriverOut)
{
    record->createFails = true;
    startRun();
    EXPECT_EQ(driver->Interpreter(), nullptr);
}

} // namespace

namespace {

TEST_F(NetDriverTest, AStationThatGoesAndComesBackIsLoggedOnceEachAndItsValuesAreNotServedOn)
{
    auto* input = addRegister(10, QStringLiteral("In"), 0);
    addRegister(11, QStringLiteral("Out"), 1);
    const WatchedNotices notices({QStringLiteral("Remote")});
    startRun();
    // Not read yet: no value of the other station to hand on; an output only sends.
    EXPECT_TRUE(unreliable(10));
    EXPECT_FALSE(unreliable(11));
    const QString lost = "Remote | malfunction | R5 station 10.1.2.3:40000 not reachable "
                         "(connection lost): its values are unreliable.";
    const QString back = "Remote | normal | R5 station 10.1.2.3:40000 reachable again.";
    const QString refused = "Remote | unreliable | R5 station 10.1.2.3:40000 refused the value "
                            "of \"In\" (id 10): it is unreliable.";
    const QString readsAgain = "Remote | normal | \"In\" (id 10) reads from R5 station "
                               "10.1.2.3:40000 again: 3 bad answers meanwhile.";
    // What the value's notice says while its record waits for the hold.
    const QString says = refused.section(QStringLiteral(" | "), 2);
    const QString saysBack =
        QStringLiteral("\"In\" (id 10) reads from R5 station 10.1.2.3:40000 again since ");
    struct Step
    {
        const char* what;
        int aheadMs;    // the clock steps on by this before the cycle
        bool connected; // after the read
        bool read;
        double served; // what the station serves when the read succeeds
        double value;  // the tag's value after the cycle
        std::vector<QString> newEvents;
        bool marked;         // not handed on by this station's server
        QStringList notices; // the status bar's parts, sorted
        QString ownSays;     // what the value's notice begins with, when it has one
    };
    const QString station = QStringLiteral("Remote, station 10.1.2.3:40000");
    const QString own = QStringLiteral("Remote, value \"In\" (id 10)");
    const Step steps[] = {
        {"reads", 0, true, true, 41.0, 41.0, {}, false, {}, {}},
        {"station killed", 0, false, false, 0.0, 41.0, {lost}, true, {station}, {}},
        {"still down", 0, false, false, 0.0, 41.0, {}, true, {station}, {}},
        {"station back", 0, true, true, 43.0, 43.0, {back}, false, {}, {}},
        // The answer came, then the station went: what the notice says of its values holds for
        // this one too.
        {"lost right after its answer", 0, false, true, 42.0, 43.0, {lost}, true, {station}, {}},
        {"back again", 0, true, true, 43.0, 43.0, {back}, false, {}, {}},
        {"station refuses the value", 0, true, false, 0.0, 43.0, {refused}, true, {own}, says},
        {"still refused", 0, true, false, 0.0, 43.0, {}, true, {own}, says},
        // The value is good at once; its record waits until it has been good for the hold, and
        // its notice says so meanwhile.
        {"value back", 0, true, true, 44.0, 44.0, {}, false, {own}, saysBack},
        {"refused again within the hold", 0, true, false, 0.0, 44.0, {}, true, {own}, says},
        {"and back again", 0, true, true, 44.0, 44.0, {}, false, {own}, saysBack},
        {"good for the hold", 5000, true, true, 45.0, 45.0, {readsAgain}, false, {}, {}},
        {"killed after a refusal", 0, true, false, 0.0, 45.0, {refused}, true, {own}, says},
        {"and down", 0, false, false, 0.0, 45.0, {lost}, true, {station, own}, says},
    };
    for (const Step& step : steps) {
        ahead(step.aheadMs);
        const std::size_t before = events.size();
        record->failure = step.connected ? 1.0 : 0.0;
        record->readResults["In"] = step.read;
        record->values["In"] = step.served;
        cycle();
        EXPECT_DOUBLE_EQ(valueOf(input), step.value) << step.what;
        EXPECT_EQ(std::vector<QString>(events.begin() + static_cast<std::ptrdiff_t>(before),
                                       events.end()),
                  step.newEvents)
            << step.what;
        EXPECT_EQ(unreliable(10), step.marked) << step.what;
        EXPECT_EQ(notices.parts(), step.notices) << step.what;
        const QString ownNow = ZMRuntimeHealth::instance().Notices().value(own);
        EXPECT_TRUE(ownNow.startsWith(step.ownSays)) << step.what << ": " << ownNow.toStdString();
    }
}

// Two values the station refuses have a notice each: the one that reads again says so and, once
// good for the hold, goes; the other's still says it is refused.
TEST_F(NetDriverTest, EachRefusedValueHasANoticeOfItsOwn)
{
    addRegister(10, QStringLiteral("In"), 0);
    addRegister(12, QStringLiteral("Other"), 0);
    const WatchedNotices notices({QStringLiteral("Remote")});
    startRun();
    const QString in = QStringLiteral("Remote, value \"In\" (id 10)");
    const QString other = QStringLiteral("Remote, value \"Other\" (id 12)");
    const QString otherRefused = QStringLiteral("R5 station 10.1.2.3:40000 refused the value of "
                                                "\"Other\" (id 12): it is unreliable.");
    record->failure = 1.0;
    const struct
    {
        const char* what;
        int aheadMs;
        bool inRead;
        QStringList parts; // sorted
        QString inSays;    // what In's notice begins with
    } steps[] = {
        {"both read", 0, true, {}, {}},
        {"both refused",
         0,
         false,
         {in, other},
         QStringLiteral("R5 station 10.1.2.3:40000 refused")},
        {"In back", 0, true, {in, other}, QStringLiteral("\"In\" (id 10) reads from R5 station")},
        {"In good for the hold", 5000, true, {other}, {}},
    };
    for (const auto& step : steps) {
        ahead(step.aheadMs);
        record->readResults["In"] = step.inRead;
        record->readResults["Other"] = std::string(step.what) == "both read";
        record->values["In"] = 1.0;
        record->values["Other"] = 2.0;
        cycle();
        EXPECT_EQ(notices.parts(), step.parts) << step.what;
        const QString inSays = ZMRuntimeHealth::instance().Notices().value(in);
        EXPECT_TRUE(inSays.startsWith(step.inSays)) << step.what << ": " << inSays.toStdString();
        if (step.parts.contains(other)) {
            EXPECT_EQ(ZMRuntimeHealth::instance().Notices().value(other), otherRefused)
                << step.what;
        }
    }
}

TEST_F(NetDriverTest, AStationNeverThereIsLoggedOnceAtTheStart)
{
    auto* input = addRegister(10, QStringLiteral("In"), 0);
    record->failure = 0.0;
    record->readResults["In"] = false;
    startRun();
    input->setData(CZMData(dtLREAL, zmdtValue, 7.0), false, true, true);
    cycle();
    cycle();
    EXPECT_EQ(events, (std::vector<QString>{"Remote | malfunction | R5 station 10.1.2.3:40000 not "
                                            "reachable (no connection): its values are "
                                            "unreliable."}));
    EXPECT_DOUBLE_EQ(valueOf(input), 7.0);
    EXPECT_TRUE(unreliable(10));
}

TEST_F(NetDriverTest, AnIdAboveWhatTheClientTakesIsLoggedAndTheDriversValuesAreNotServedOn)
{
    addRegister(10, QStringLiteral("In"), 0);
    addRegister(70000, QStringLiteral("Far"), 0);
    startRun();
    EXPECT_EQ(driver->Interpreter(), nullptr);
    EXPECT_TRUE(record->configurations.empty());
    EXPECT_EQ(events, (std::vector<QString>{"Remote | malfunction | R5 id 70000 of \"Far\" is "
                                            "above 65535: the driver does not connect."}));
    EXPECT_TRUE(unreliable(10));
    EXPECT_TRUE(unreliable(70000));
}

// A value the serving station refuses now and then, read every 100 ms: one record when the
// refusals begin and one once the value has read well for the hold, with the count of its failed
// reads, however the refusals come and go in between; the value is unreliable after each one.
TEST_F(NetDriverTest, AValueRefusedNowAndThenIsLoggedWhenItBeginsAndOnceItHasReadWellForTheHold)
{
    addRegister(10, QStringLiteral("In"), 0);
    startRun();
    const QString refused = "Remote | unreliable | R5 station 10.1.2.3:40000 refused the value "
                            "of \"In\" (id 10): it is unreliable.";
    const QString again = "Remote | normal | \"In\" (id 10) reads from R5 station 10.1.2.3:40000 "
                          "again: ";
    const QString lost = "Remote | malfunction | R5 station 10.1.2.3:40000 not reachable "
                         "(connection lost): its values are unreliable.";
    const QString back = "Remote | normal | R5 station 10.1.2.3:40000 reachable again.";
    const auto times = [](int count, const std::string& cycles) {
        std::string all;
        for (int i = 0; i < count; ++i)
            all += cycles;
        return all;
    };
    const struct
    {
        const char* name;
        // One cycle each: '+' the value is read, '-' the station refuses it, 'x' it is lost.
        std::string cycles;
        QStringList events; // "cycle: record"
    } cases[] = {
        {"a single refusal",
         "+-" + times(60, "+"),
         {"1: " + refused, "52: " + again + "1 bad answer meanwhile."}},
        {"every third read refused for three seconds",
         times(10, "-++") + times(60, "+"),
         {"0: " + refused, "78: " + again + "10 bad answers meanwhile."}},
        {"refused for three seconds on end",
         times(30, "-") + times(60, "+"),
         {"0: " + refused, "80: " + again + "30 bad answers meanwhile."}},
        {"read well for less than the hold, then refused again",
         "-" + times(49, "+") + "-" + times(60, "+"),
         {"0: " + refused, "101: " + again + "2 bad answers meanwhile."}},
        {"the station lost while the value is refused",
         "-xxx" + times(60, "+"),
         {"0: " + refused, "1: " + lost, "4: " + back,
          "54: " + again + "4 bad answers meanwhile."}},
    };
    for (const auto& c : cases) {
        QStringList told;
        int failedReadsMarked = 0;
        for (std::size_t cycleIndex = 0; cycleIndex < c.cycles.size(); ++cycleIndex) {
            const char kind = c.cycles[cycleIndex];
            record->failure = kind == 'x' ? 0.0 : 1.0;
            record->readResults["In"] = kind == '+';
            record->values["In"] = 50.0;
            const std::size_t before = events.size();
            ahead(100);
            cycle();
            for (std::size_t i = before; i < events.size(); ++i)
                told.push_back(QString::number(cycleIndex) + ": " + events[i]);
            failedReadsMarked += kind != '+' && unreliable(10) ? 1 : 0;
        }
        EXPECT_EQ(told.join('\n').toStdString(), c.events.join('\n').toStdString()) << c.name;
        EXPECT_EQ(failedReadsMarked,
                  static_cast<int>(std::count_if(c.cycles.begin(), c.cycles.end(),
                                                 [](char kind) { return kind != '+'; })))
            << c.name << ": a failed read left the value reliable";
        EXPECT_FALSE(unreliable(10)) << c.name;
    }
}

// The wall clock is set an hour forward or back (by hand, or a time server's step) while a
// refused value's end waits for its hold and while a write waits for a station that is gone:
// neither the hold nor the write's bound ends at the jump or lasts past its time on the steady
// clock.
TEST_F(NetDriverTest, AWallClockSetForwardOrBackChangesNoHoldNorWriteBound)
{
    auto* input = addRegister(10, QStringLiteral("In"), 0);
    auto* output = addRegister(11, QStringLiteral("Out"), 1);
    record->writeResults["Out"] = true;
    startRun();
    const QString again = "Remote | normal | \"In\" (id 10) reads from R5 station 10.1.2.3:40000 "
                          "again: 1 bad answer meanwhile.";
    const auto told = [this](const QString& part) {
        return std::count_if(events.begin(), events.end(),
                             [&](const QString& e) { return e.contains(part); });
    };
    const qint64 hold = 5000;
    const qint64 writeBound = 7000; // one attempt to reach the station and one answer's wait
    for (const qint64 jump : {3600 * 1000LL, -3600 * 1000LL}) {
        const std::string what = jump > 0 ? "set forward" : "set back";
        // One refusal, then the value reads well: its end waits for the hold.
        const auto heard = told(again);
        record->values["In"] = 50.0;
        record->readResults["In"] = false;
        cycle();
        record->readResults["In"] = true;
        ahead(100);
        cycle();
        clockMs += jump;
        cycle();
        EXPECT_EQ(told(again), heard) << what << ": the hold ended at the jump";
        steadyMs += hold - 100;
        cycle();
        EXPECT_EQ(told(again), heard) << what << ": the hold ended before its time";
        steadyMs += 101;
        cycle();
        EXPECT_EQ(told(again), heard + 1) << what << ": the hold did not end in its time";
        EXPECT_DOUBLE_EQ(valueOf(input), 50.0);

        // A write while the station is gone (a new value each time, or nothing would change):
        // given up once its bound has passed, not before.
        const double value = jump > 0 ? 8.0 : 9.0;
        const QString notWritten =
            QStringLiteral("\"Out\" (id 11), value %1, is not written").arg(value);
        const auto givenUp = told(notWritten);
        record->failure = 0.0;
        record->writeResults["Out"] = false;
        output->setData(CZMData(dtLREAL, zmdtValue, value), true, false, true);
        cycle();
        clockMs -= jump;
        cycle();
        steadyMs += writeBound;
        cycle();
        EXPECT_TRUE(output->dataChanged()) << what << ": the write was given up before its bound";
        EXPECT_EQ(told(notWritten), givenUp) << what;
        steadyMs += 1;
        cycle();
        EXPECT_FALSE(output->dataChanged()) << what << ": the write outlived its bound";
        EXPECT_EQ(told(notWritten), givenUp + 1) << what;
        record->failure = 1.0;
        record->writeResults["Out"] = true;
        cycle();
    }
}

} // namespace
