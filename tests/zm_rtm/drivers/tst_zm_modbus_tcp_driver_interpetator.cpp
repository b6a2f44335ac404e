// The Modbus TCP interpreter against a test plug-in of libzm_modbus_clnt's file name: the exact
// configuration text, the value paths of registers, start values, manual control, status
// variables, per-register filtered messages, fire-alarm screens and binding failures.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_property_tree.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"

#include <boost/property_tree/ptree.hpp>
#include <gmock/gmock.h>

#include <limits>

using namespace zm_test;

namespace {

// The tests hand this name to plugin(), which returns the record they read and fills in the handle
// the driver is given.
const char kPlugin[] = "libzm_modbus_clnt.so";

// Fixture with one driver element named "PLC" on a recording plug-in. A test adds registers and
// settings, calls startRun(), puts device answers into the record, runs cycles or single stages,
// then compares what the plug-in was asked with what the tags hold.
class ModbusTCPTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        // The base SetUp comes first. plugin() returns a reference and gives the handle through
        // its second argument, so both pointers have to be filled before the driver is built.
        record = &plugin(kPlugin, &handle);
        driver = addRoot(new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus, 1,
                                                          QStringLiteral("PLC")));
        // The element gets the handle directly, before any startRun(), so the run works with the
        // recording plug-in.
        driver->m_hModuleDll = handle;
    }

    // Direction 0 is only read, 1 is only written, and 2 is written and read. Format 2, the
    // default here, keeps the fraction of a value, while 0 and 1 drop it. Address and type stay
    // unset, so such a register shows up in the record as "0,3".
    ZMCoreDriverModbusRegisterElement* addRegister(long id, const QString& name, int direction,
                                                   int format = 2)
    {
        return addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register, id,
                                                         name, direction, format);
    }

    void* handle = nullptr;
    ZMTestPluginRecord* record = nullptr;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
};

// Two neighbouring settings of the same kind mostly get different values, such as 9600 and 19200
// or ports 502 and 503, so that an exchange of the two would show in the text.
TEST_F(ModbusTCPTest, ConfigurationIsExactXmlWithUnitsBesideParameters)
{
    ZMDriverModbusTCPSettings& s = driver->GetSettings();
    s.setDeviceID(7);
    // The time-out is stored as a choice, not in milliseconds: 8 stored here has to reach the
    // plug-in as timeout="5000".
    s.setTimeOut(8);
    // The poll cycle is translated as well: 4 stored becomes poll_cycle="2". Passing the stored
    // number on would tell the plug-in something else.
    s.setPollSycle(4);
    s.setPermutationOfFLOAT(2);
    s.setPermutation(1);
    s.setComPort1(QStringLiteral("/dev/ttyS0"));
    // A port without a name still gets its attribute, written as com_port2="", rather than being
    // left out.
    s.setComPort2(QString());
    s.setSpeed1(QStringLiteral("9600"));
    s.setSpeed2(QStringLiteral("19200"));
    s.setParityBit1(QStringLiteral("None"));
    s.setParityBit2(QStringLiteral("Even"));
    s.setCountBitFrame1(8);
    s.setCountBitFrame2(7);
    s.setCountStopBit1(1);
    s.setCountStopBit2(2);
    s.setFourBytesRegister(true);
    s.setNetwork(true);
    s.setIPAddress1(QStringLiteral("10.0.0.5"));
    s.setPort1(502);
    s.setIPAddress2(QStringLiteral("10.0.0.6"));
    s.setPort2(503);
    // The seven switches from here to RTU_OVER_TCP alternate between false and true, so a value
    // written under its neighbour's name fails the comparison.
    s.setRING_ON(false);
    s.setFAST_ON(true);
    s.setAUTO_ON(false);
    s.setBreakOnError(true);
    s.setCSC_ON(false);
    s.setIDNT_OFF(true);
    s.setRTU_OVER_TCP(false);
    s.setAdapter(3);
    s.setNumberOfRetries(5);
    auto* coils = addRegister(10, QStringLiteral("Pump"), 0, 0);
    // The stored type is upper case here and mixed case for the second register; both have to come
    // out as type="Coils".
    coils->GetSettings().setRegisterType(QStringLiteral("COILS"));
    coils->GetSettings().setRegisterAddress(4);
    auto* floatReg = addRegister(11, QStringLiteral("Level"), 2, 2);
    floatReg->GetSettings().setRegisterType(QStringLiteral("Coils"));
    floatReg->GetSettings().setRegisterAddress(100);
    // Status variables and registers below a group are no data units.
    addChild(driver, new ZMCoreDriverModbusErrorErrorElement(driver, ZMElementType::Modbus_Error,
                                                             12, QStringLiteral("Error")));
    auto* group = addChild(driver, new ZMCoreGroupElement(driver, ZMElementType::Group_Modbus, 13,
                                                          QStringLiteral("Group")));
    group->Add(new ZMCoreDriverModbusRegisterElement(group, ZMElementType::Modbus_Register, 14,
                                                     QStringLiteral("Deep")));

    // The configuration is handed over during the start, so all settings and children have to be
    // in place before this call.
    startRun();

    ASSERT_EQ(record->configurations.size(), 1u);
    const std::string& configuration = record->configurations[0];
    // The names and texts the plug-in reads where they are not the stored ones.
    for (const char* attribute :
         {"com_port_speed2=\"19200\"", "com_port_parity1=\"None\"", "com_port_bit_in_frame2=\"7\"",
          "com_port_stop_bit2=\"2\"", "permutation_of_float=\"2\"", "IPAddress1=\"10.0.0.5\"",
          "Port2=\"503\"", "adapter_on=\"3\"", "poll_cycle=\"2\"", "timeout=\"5000\"",
          "use_network=\"true\""})
        EXPECT_NE(configuration.find(std::string(" ") + attribute), std::string::npos) << attribute;
    EXPECT_EQ(configuration.find("modbus_type"), std::string::npos);
    // The comparison is byte for byte, with attribute order, tabs and line ends. Parameters closes
    // itself and ModbusDataUnits follows beside it, so the text has two top-level nodes; nesting
    // the units inside Parameters would change what the plug-in gets. The units keep the order in
    // which the registers were added.
    EXPECT_EQ(configuration,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Parameters device_id=\"7\" com_port1=\"/dev/ttyS0\" com_port2=\"\" "
              "com_port_speed1=\"9600\" com_port_speed2=\"19200\" com_port_parity1=\"None\" "
              "com_port_parity2=\"Even\" com_port_bit_in_frame1=\"8\" com_port_bit_in_frame2=\"7\" "
              "com_port_stop_bit1=\"1\" com_port_stop_bit2=\"2\" number_retries=\"5\" "
              "permutation_of_float=\"2\" permutation=\"1\" IPAddress1=\"10.0.0.5\" "
              "Port1=\"502\" IPAddress2=\"10.0.0.6\" Port2=\"503\" four_bytes_register=\"true\" "
              "ring_on=\"false\" fast_on=\"true\" auto_on=\"false\" break_error=\"true\" "
              "csc_on=\"false\" idnt_off=\"true\" rtu_over_tcp=\"false\" adapter_on=\"3\" "
              "poll_cycle=\"2\" timeout=\"5000\" use_network=\"true\"/>\n"
              "<ModbusDataUnits>\n"
              "\t<dataUnit type=\"Coils\" address=\"4\" direction=\"0\" format=\"0\"/>\n"
              "\t<dataUnit type=\"Coils\" address=\"100\" direction=\"2\" "
              "format=\"2\"/>\n"
              "</ModbusDataUnits>\n");
    // The record keeps the order of the calls: the callback is set before the client starts, so
    // nothing the client reports from its start on can come too early for it.
    EXPECT_THAT(record->calls, ::testing::ElementsAre("create:/opt/zm", "setCallback", "start"));

    runStage(ZMStageStop);
    // The client is stopped before it is destroyed, and each happens once.
    EXPECT_THAT(record->calls, ::testing::ElementsAre("create:/opt/zm", "setCallback", "start",
                                                      "stop", "destroy"));
    // Every client object the plug-in made has been given back to it by the end of the stop stage.
    EXPECT_EQ(record->liveObjects, 0);
}

TEST_F(ModbusTCPTest, DriverWithoutRegistersStillHasTheUnitsNode)
{
    startRun();
    ASSERT_EQ(record->configurations.size(), 1u);
    // The leading "/>" pins the empty node right behind the end of Parameters, so a driver with no
    // registers still hands over both top-level nodes.
    EXPECT_NE(record->configurations[0].find("/>\n<ModbusDataUnits/>\n"), std::string::npos)
        << record->configurations[0];
}

TEST(ModbusConfigurationTables, RegisterTypes)
{
    // Each row has the stored text, the name for the configuration and the number for reads and
    // writes. Case does not matter: "input registers" gives InputRegisters and 2, as the
    // upper-case text does. A text that is not one of the four, such as "INPUTS", falls back to
    // HoldingRegisters and 3 instead of failing.
    const struct
    {
        const char* stored;
        const char* name;
        unsigned code;
    } types[] = {{"COILS", "Coils", 0},
                 {"DISCRETE INPUTS", "DiscreteInputs", 1},
                 {"INPUT REGISTERS", "InputRegisters", 2},
                 {"HOLDING REGISTERS", "HoldingRegisters", 3},
                 {"Coils", "Coils", 0},
                 {"input registers", "InputRegisters", 2},
                 {"Discrete Inputs", "DiscreteInputs", 1},
                 {"INPUTS", "HoldingRegisters", 3},
                 {"", "HoldingRegisters", 3}};
    for (const auto& t : types) {
        EXPECT_EQ(zm_rtm::RegisterTypeName(QString::fromLatin1(t.stored)), t.name) << t.stored;
        EXPECT_EQ(zm_rtm::RegisterTypeCode(QString::fromLatin1(t.stored)), t.code) << t.stored;
    }
}

// Formats 0 and 1 cut the fraction, so 12.5 goes out as 12, while format 2 sends 12.5. A default
// that is no number goes out as 0, so a mistyped default still causes a write.
TEST_F(ModbusTCPTest, WriteAtStartSendsTheDefaultValueInEachFormat)
{
    const struct
    {
        int format;
        const char* defaultValue;
        const char* sent;
    } cases[] = {{0, "12.5", "12"},
                 {1, "12.5", "12"},
                 {2, "12.5", "12.5"},
                 {2, "abc", "0"},
                 {7, "40000.9", "40000.9"}}; // a format past the list is analog, as the tag is
    // The ids start at 100 and name the registers R100, R101 and so on; the expected records below
    // count from the same number, so the two have to change together.
    long id = 100;
    for (const auto& c : cases) {
        auto* reg = addRegister(id, QStringLiteral("R%1").arg(id), 1, c.format);
        ++id;
        // This marks the default value for sending once the run starts; it has to be set before
        // startRun().
        reg->GetSettings().setWorkAtStart(true);
        reg->GetSettings().setDefaultValue(QString::fromLatin1(c.defaultValue));
    }
    startRun();
    cycle();
    ASSERT_EQ(record->writes.size(), std::size(cases));
    // A write is recorded as name, address and type code, value, format. For the first row that is
    // "R100|0,3|12|0": the address was left at 0 and the type falls back to code 3. The format is
    // passed on as stored, even the 7 that is treated as analog.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(record->writes[i], "R" + std::to_string(100 + i) + "|0,3|" + cases[i].sent + "|" +
                                         std::to_string(cases[i].format));
    // Sent once: the flag went with the successful write.
    cycle();
    EXPECT_EQ(record->writes.size(), std::size(cases));
    // Output registers are never read.
    EXPECT_TRUE(record->reads.empty());
}

TEST_F(ModbusTCPTest, InputOutputRegisterWritesItsOutputSlotBeforeTheFirstRead)
{
    auto* reg = addRegister(20, QStringLiteral("Set"), 2);
    reg->GetSettings().setWorkAtStart(true);
    reg->GetSettings().setDefaultValue(QStringLiteral("5"));
    startRun();
    // Only the read stage runs, and the write is still expected: a register of both directions
    // sends its pending value from within that stage, ahead of its read.
    runStage(ZMStageDriversRead);
    ASSERT_EQ(record->writes.size(), 1u);
    EXPECT_EQ(record->writes[0], "Set|0,3|5|2");
    EXPECT_EQ(record->reads.size(), 1u);
    // The write cleared the mark and the read that followed did not set it again, so the next
    // cycle has nothing to send.
    EXPECT_FALSE(reg->dataChanged());
}

TEST_F(ModbusTCPTest, ValueSetByAProgramIsWrittenBeforeTheDeviceIsRead)
{
    auto* reg = addRegister(21, QStringLiteral("Set"), 2);
    startRun();
    // The program's 8 and the device's 3 differ, so the result shows both steps: 8 is in the write
    // record, and the register ends at 3, the value read after it.
    reg->setData(CZMData(dtLREAL, zmdtValue, 8.0), true, false, false);
    record->values["Set"] = 3.0;
    runStage(ZMStageDriversRead);
    ASSERT_EQ(record->writes.size(), 1u);
    EXPECT_EQ(record->writes[0], "Set|0,3|8|2");
    EXPECT_DOUBLE_EQ(valueOf(reg), 3.0);
}

TEST_F(ModbusTCPTest, PathAStoresTheDeviceValueReportsAndArchives)
{
    auto* reg = addRegister(30, QStringLiteral("Flow"), 0);
    reg->GetSettings().setMessageLogIndex(5);
    reg->GetSettings().setToArchive(true);
    reg->GetSettings().setRegisterAddress(9);
    reg->GetSettings().setRegisterType(QStringLiteral("INPUT REGISTERS"));
    startRun();
    record->values["Flow"] = 42.0;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 42.0);
    // A value that comes from the device does not count as a change to be sent.
    EXPECT_FALSE(reg->dataChanged());
    // A read is recorded as name, address and type code, format: address 9, code 2 for INPUT
    // REGISTERS, format 2.
    EXPECT_THAT(record->reads, ::testing::ElementsAre("Flow|9,2|2"));
    ASSERT_EQ(messages.size(), 1u);
    // The message carries the register's message log index, not its id; the archive sample further
    // down carries the id, 30.
    EXPECT_EQ(messages[0].id, 5);
    // The first reading is compared with the start value 0, so a first value other than 0 is
    // reported as a change.
    EXPECT_DOUBLE_EQ(messages[0].previous, 0.0);
    EXPECT_DOUBLE_EQ(messages[0].current, 42.0);
    EXPECT_EQ(messages[0].sender, QStringLiteral("Flow"));
    // Unchanged: no message, but a sample after every successful read.
    cycle();
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive[1].id, 30);
    // The second sample has 42 both as previous and as current value, because the archive gets a
    // sample for every successful read and not only for changes.
    EXPECT_DOUBLE_EQ(archive[1].previous, 42.0);
    EXPECT_DOUBLE_EQ(archive[1].current, 42.0);
    // An input register is never written.
    EXPECT_TRUE(record->writes.empty());
}

TEST_F(ModbusTCPTest, FailedReadLeavesTheRegisterUnchanged)
{
    auto* reg = addRegister(31, QStringLiteral("Flow"), 0);
    reg->GetSettings().setMessageLogIndex(5);
    reg->GetSettings().setToArchive(true);
    startRun();
    record->values["Flow"] = 42.0;
    // The device value is set to 42 all the same, so only the failed result can keep it out of the
    // register, the message log and the archive.
    record->readResults["Flow"] = false;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 0.0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(archive.empty());
    // Not served on as good while the device gives nothing, and again once it does.
    EXPECT_TRUE(unreliable(31));
    record->readResults["Flow"] = true;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 42.0);
    EXPECT_FALSE(unreliable(31));
}

TEST_F(ModbusTCPTest, FailedWriteStaysPendingUntilItGoesThrough)
{
    auto* reg = addRegister(32, QStringLiteral("Out"), 1);
    reg->GetSettings().setWorkAtStart(true);
    reg->GetSettings().setDefaultValue(QStringLiteral("3"));
    startRun();
    record->writeResults["Out"] = false;
    cycle();
    cycle();
    // Each of the two cycles makes one attempt, since a failed write leaves the change mark on the
    // tag.
    EXPECT_EQ(record->writes.size(), 2u);
    EXPECT_TRUE(reg->dataChanged());
    record->writeResults["Out"] = true;
    cycle();
    cycle();
    // The third cycle's write succeeds and clears the mark, so the fourth cycle adds none and the
    // count stays at 3.
    EXPECT_EQ(record->writes.size(), 3u);
    EXPECT_FALSE(reg->dataChanged());
}

TEST_F(ModbusTCPTest, ManualControlUsesTheTestSlotAndLeavesTheDeviceAlone)
{
    auto* input = addRegister(40, QStringLiteral("In"), 0);
    auto* output = addRegister(41, QStringLiteral("Out"), 1);
    // Without manual control this flag would send the default value in the first cycle, so the
    // empty write record shows that manual control holds back the start value too.
    output->GetSettings().setWorkAtStart(true);
    input->setManualControl(true);
    output->setManualControl(true);
    startRun();
    // The test value 17 and the device value 99 differ, so the result tells which of them the
    // register took.
    input->setTestData(CZMData(dtLREAL, zmdtValue, 17.0));
    record->values["In"] = 99.0;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 17.0);
    // The start value is not left pending either, so it has nothing to send by the end of the
    // cycle.
    EXPECT_FALSE(output->dataChanged());
    EXPECT_TRUE(record->reads.empty());
    EXPECT_TRUE(record->writes.empty());
}

TEST_F(ModbusTCPTest, IncomingLinkValueIsTakenAndWritten)
{
    auto* source = addRegister(50, QStringLiteral("Source"), 0);
    auto* target = addRegister(51, QStringLiteral("Target"), 1);
    LinkRecord link;
    link.self_id = 51;
    link.external_id = 50;
    link.direction = tdIN;
    target->GetSettings().GetLinks().GetLinkRecords().append(link);
    // The second link names an id that no element has. It has to be passed over without stopping
    // the run or spoiling the value that the first link brings.
    LinkRecord missing = link;
    missing.external_id = 4711;
    target->GetSettings().GetLinks().GetLinkRecords().append(missing);
    startRun();
    // Fresh from the device: a source never read gives nothing to write.
    record->values["Source"] = 33.0;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(source), 33.0);
    // One cycle is enough: the read stage brings 33 into the source, and the write stage after it
    // takes the value over the link and sends it on.
    EXPECT_DOUBLE_EQ(valueOf(target), 33.0);
    ASSERT_EQ(record->writes.size(), 1u);
    EXPECT_EQ(record->writes[0], "Target|0,3|33|2");
    // Unchanged source: nothing more goes out.
    runStage(ZMStageDriversWrite);
    EXPECT_EQ(record->writes.size(), 1u);
}

TEST_F(ModbusTCPTest, StatusVariablesShowTheDriverStatusAndStartAtZero)
{
    auto* error =
        addChild(driver, new ZMCoreDriverModbusErrorErrorElement(
                             driver, ZMElementType::Modbus_Error, 60, QStringLiteral("Error")));
    auto* failure =
        addChild(driver, new ZMCoreDriverModbusErrorFailureElement(
                             driver, ZMElementType::Modbus_Failure, 61, QStringLiteral("Failure")));
    // Only the error variable gets a message log index, so a single message is expected below
    // although both variables change.
    error->GetSettings().setMessageLogIndex(3);
    startRun();
    record->error = 7.0;
    record->failure = 1.0;
    cycle();
    CZMData value;
    // The same value object is used for each query; its dimension is checked as well, since the
    // error is a number and the failure a yes or no.
    error->getData(value, true);
    EXPECT_EQ(value.dimension, dtUINT);
    EXPECT_DOUBLE_EQ(value.to_double(), 7.0);
    failure->getData(value, true);
    EXPECT_EQ(value.dimension, dtBOOL);
    EXPECT_DOUBLE_EQ(value.to_double(), 1.0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 3);
    runStage(ZMStageStop);
    // The record still holds error 7 and failure 1, but no cycle has run since this start, so the
    // zeros below come from the reset at the start and not from the plug-in.
    startRun();
    error->getData(value, true);
    EXPECT_DOUBLE_EQ(value.to_double(), 0.0);
    failure->getData(value, true);
    EXPECT_DOUBLE_EQ(value.to_double(), 0.0);
}

// The driver's status variables are this station's own account of its device, so they are
// reliable from the start of every run and while the device gives nothing, as its register is
// not; the other station's R5 server serves them.
TEST_F(ModbusTCPTest, StatusVariablesAreReliableWhileTheRegistersAreNot)
{
    auto* reg = addRegister(31, QStringLiteral("Flow"), 0);
    addChild(driver, new ZMCoreDriverModbusErrorErrorElement(driver, ZMElementType::Modbus_Error,
                                                             60, QStringLiteral("Error")));
    addChild(driver, new ZMCoreDriverModbusErrorFailureElement(
                         driver, ZMElementType::Modbus_Failure, 61, QStringLiteral("Failure")));
    // The second run shows that reliability is set anew at each start and not carried over from
    // the run before.
    for (int run = 1; run <= 2; ++run) {
        startRun();
        EXPECT_TRUE(unreliable(31)) << "run " << run;
        EXPECT_FALSE(unreliable(60)) << "run " << run;
        EXPECT_FALSE(unreliable(61)) << "run " << run;
        // The value is there but the read fails, so the register stays at 0 and unreliable, while
        // the two status variables take 4 and 1 and stay reliable.
        record->values["Flow"] = 42.0;
        record->readResults["Flow"] = false;
        record->error = 4.0;
        record->failure = 1.0;
        cycle();
        EXPECT_DOUBLE_EQ(valueOf(reg), 0.0);
        EXPECT_TRUE(unreliable(31)) << "run " << run;
        EXPECT_FALSE(unreliable(60)) << "run " << run;
        EXPECT_FALSE(unreliable(61)) << "run " << run;
        runStage(ZMStageStop);
    }
}

// A status variable whose stored parameter names neither state (the project file keeps it as
// stored) stands for nothing: it is never a reliable "no failure".
TEST_F(ModbusTCPTest, AStatusVariableWhoseParameterNamesNoStateIsNeverCurrent)
{
    const struct
    {
        int parameter;
        bool unreliable;
        double value;
    } cases[] = {{0, false, 1.0}, {1, false, 4.0}, {5, true, 0.0}, {-1, true, 0.0}};
    long id = 60;
    std::vector<std::pair<ZMCoreDriverModbusErrorElement*, int>> made;
    for (const auto& c : cases) {
        // Every element is made as a failure variable and then gets its parameter, so the
        // parameter alone decides what it shows: 0 gives the failure state 1, 1 gives the error 4,
        // and with 5 or -1 the value stays at 0 and is unreliable.
        auto* status = addChild(driver, new ZMCoreDriverModbusErrorFailureElement(
                                            driver, ZMElementType::Modbus_Failure, id,
                                            QStringLiteral("Status %1").arg(id)));
        // Parameter() gives access to the stored number itself, so it can be set to a value that
        // the constructors would not give.
        status->Parameter() = c.parameter;
        made.push_back({status, int(id)});
        ++id;
    }
    startRun();
    record->error = 4.0;
    record->failure = 1.0;
    cycle();
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "parameter " << cases[i].parameter);
        EXPECT_EQ(unreliable(made[i].second), cases[i].unreliable);
        EXPECT_DOUBLE_EQ(valueOf(made[i].first), cases[i].value);
    }
}

TEST_F(ModbusTCPTest, EachFilteredRegisterComparesWithItsOwnLastValue)
{
    // Two registers in "Message log only": each keeps its device value and reports a change of
    // its converted value once, not every cycle against the other's value.
    auto* first = addRegister(70, QStringLiteral("A"), 0);
    auto* second = addRegister(71, QStringLiteral("B"), 0);
    for (auto* reg : {first, second}) {
        reg->GetSettings().setFilterParams(QStringLiteral("11;4;0;;;"));
        // With usage 1 the filter works on the message log only: the register keeps 3.7 while the
        // message says 3. Usage 0 converts the register's value too.
        reg->GetSettings().setFilterUsage(1);
        reg->GetSettings().setMessageLogIndex(9);
    }
    startRun();
    record->values["A"] = 3.7;
    record->values["B"] = 4.2;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(first), 3.7);
    EXPECT_DOUBLE_EQ(valueOf(second), 4.2);
    // Messages come in the order the registers were added, A before B; the checks by index rely on
    // it.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].sender, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(messages[0].previous, 0.0);
    EXPECT_DOUBLE_EQ(messages[0].current, 3.0);
    EXPECT_EQ(messages[1].sender, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(messages[1].previous, 0.0);
    EXPECT_DOUBLE_EQ(messages[1].current, 4.0);
    cycle();
    cycle();
    // With one last value shared by both registers, A's 3 would be compared with B's 4 in every
    // cycle and each cycle would add messages. Kept apart, the two further cycles add none.
    EXPECT_EQ(messages.size(), 2u);
    record->values["A"] = 5.1;
    cycle();
    ASSERT_EQ(messages.size(), 3u);
    // The previous value is A's own converted 3, neither the raw 3.7 nor B's 4.
    EXPECT_DOUBLE_EQ(messages[2].previous, 3.0);
    EXPECT_DOUBLE_EQ(messages[2].current, 5.0);
}

// A filter's usage stored past its two loads as stored and works in the message log only, as 1
// does: the register keeps its device value and the log takes the converted one, where the
// usage read as "Everywhere" converted the register's value too.
TEST_F(ModbusTCPTest, AStoredFilterUsagePastItsTwoWorksInTheMessageLogOnly)
{
    auto* reg = addRegister(70, QStringLiteral("A"), 0);
    reg->GetSettings().setFilterParams(QStringLiteral("11;4;0;;;"));
    reg->GetSettings().setMessageLogIndex(9);
    boost::property_tree::ptree stored;
    zm_ptree::AppendProperty(stored, "filter_usage", "7");
    // The value goes through Load as it would from a project file, because it is the loading that
    // must neither reject nor correct it.
    reg->GetSettings().Load(stored);
    EXPECT_EQ(reg->GetSettings().FilterUsage(), 7);
    startRun();
    record->values["A"] = 3.7;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 3.7);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(messages[0].current, 3.0);
}

// With usage 0 the limit check sees the raw reading and the register stores the converted one:
// 12.7 is checked, 12 is stored.
TEST_F(ModbusTCPTest, PathBStoresTheConvertedValueAfterTheLimitCheck)
{
    auto* reg = addRegister(80, QStringLiteral("T"), 0);
    ZMDriverModbusRegisterSettings& s = reg->GetSettings();
    s.setFilterParams(QStringLiteral("11;4;0;;;"));
    s.setFilterUsage(0);
    s.setBordersUsed(true);
    s.setBordersMessageLog(4);
    // The hysteresis is measured between raw readings: 13.5 is 0.8 from 12.7 and is dropped.
    // Measured from the stored 12 the distance would be 1.5, and the register would move to 13.
    s.setHyst(1.0);
    // The six limits rise from LL to HL. A reading between LW and HW, here -10 to 60, is in zone
    // 0; 65.2 lies between HW and HA and is in zone 1.
    s.setLL(-100);
    s.setLA(-50);
    s.setLW(-10);
    s.setHW(60);
    s.setHA(80);
    s.setHL(100);
    startRun();
    record->values["T"] = 12.7;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 12.0);
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_DOUBLE_EQ(borders[0].zone, 0.0);
    EXPECT_DOUBLE_EQ(borders[0].value, 12.7);
    // Inside the hysteresis around the previous reading: dropped.
    record->values["T"] = 13.5;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 12.0);
    record->values["T"] = 65.2;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(reg), 65.0);
    // The count goes from 1 to 2 only with 65.2, so the dropped reading did not reach the limit
    // report either.
    ASSERT_EQ(borders.size(), 2u);
    EXPECT_DOUBLE_EQ(borders[1].zone, 1.0);
}

TEST(ModbusTCPAlarmState, DetectorStates)
{
    // The state is a combination of bits: 0x40 and 0x02 are no alarm alone but are one together,
    // as 0x42. Other bits can cancel an alarm: 0x04 is one, 0x204 is not, and 0x08 is none once
    // 0x41 is added. The value arrives as a double, so it is rounded first, and NaN or 1e300,
    // which fit no integer state, count as no alarm.
    const std::pair<double, bool> cases[] = {{0x42, true},
                                             {0x41, false},
                                             {0x04, true},
                                             {0x08, true},
                                             {0x208, true},
                                             {0x204, false},
                                             {0x184, false},
                                             {0x440, true},
                                             {0x8040, true},
                                             {0x40, false},
                                             {0x02, false},
                                             {0x41 | 0x08, false},
                                             {65.5, true} /* rounds to 0x42 */,
                                             {0, false},
                                             {std::numeric_limits<double>::quiet_NaN(), false},
                                             {1e300, false}};
    for (const auto& [value, alarm] : cases)
        EXPECT_EQ(ZMModbusTCPDriverInterpetator::IsAlarmState(value), alarm) << value;
}

TEST_F(ModbusTCPTest, AlarmStateOfALinkedDetectorOpensItsScreenOnce)
{
    auto* reg = addRegister(90, QStringLiteral("Detector"), 0);
    // Any element with the fire-alarm plug-in's position stands in for the symbol.
    const QString position = QStringLiteral("libzm_dezedo_a.so");
    // The two elements share type and position and differ in id and name, so only the links can
    // decide whose screen opens.
    auto* symbol = addRoot(new ZMCoreGroupElement(nullptr, ZMElementType::Group_Modbus, 91,
                                                  QStringLiteral("Symbol"), -1, position));
    addRoot(new ZMCoreGroupElement(nullptr, ZMElementType::Group_Modbus, 92,
                                   QStringLiteral("Other"), -1, position));
    LinkRecord toSymbol;
    toSymbol.self_id = 90;
    toSymbol.external_id = 91;
    // This Russian text means "value" and the one on the other link means "colour". The alarm
    // follows the link with the first subname, so the element behind the second must not open.
    toSymbol.subname = QStringLiteral("Значение");
    LinkRecord toOther = toSymbol;
    toOther.external_id = 92;
    toOther.subname = QStringLiteral("Цвет");
    reg->GetSettings().GetLinks().GetLinkRecords() << toSymbol << toOther;
    int remembered = 0;
    std::vector<ZMCoreBaseElement*> opened;
    // Stands in for the place where a detector's last state is kept: it hands back the old state
    // and stores the new one. The old state has to be read before it is overwritten, or each state
    // would look unchanged and no screen would open.
    zm_rtm::GetDriverServices().exchangeDetectorState = [&](ZMCoreBaseElement*, int state,
                                                            int& old) {
        old = remembered;
        remembered = state;
        return true;
    };
    zm_rtm::GetDriverServices().openItemScreen = [&](ZMCoreBaseElement* item) {
        opened.push_back(item);
    };
    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
    startRun();
    record->values["Detector"] = 0x42;
    cycle();
    EXPECT_THAT(opened, ::testing::ElementsAre(symbol));
    cycle();
    // The state is still 0x42 and the remembered one is the same, so an alarm that goes on does
    // not open the screen again.
    EXPECT_EQ(opened.size(), 1u);
    record->values["Detector"] = 0x41;
    cycle();
    EXPECT_EQ(opened.size(), 1u);
    // A state that is no alarm is remembered too, so a later alarm is compared with 0x41 and not
    // with the alarm before it.
    EXPECT_EQ(remembered, 0x41);
}

// A program run on call sends what it assigns even when the value is the same (a command given
// again): to every register its output feeds, not only to the first that looks.
TEST_F(ModbusTCPTest, EveryRegisterAProgramOnCallFeedsTakesEachAssignmentOfItsRuns)
{
    auto* program = addRoot(new ZMCoreProgramFBDElement(nullptr, ZMElementType::Program_FBD, 60L,
                                                        QStringLiteral("Valves")));
    // This has to be set before the start, since sending an unchanged value again is the behaviour
    // of a program run on call.
    program->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
    auto* command = addChild(
        program, new ZMCoreProgramFBDElement_Variable(program, ZMElementType::Program_FBD_Variable,
                                                      61L, QStringLiteral("close")));
    auto* first = addRegister(70, QStringLiteral("First"), 1, 0);
    auto* second = addRegister(71, QStringLiteral("Second"), 1, 0);
    for (auto* reg : {first, second}) {
        LinkRecord link;
        link.self_id = reg->GetID();
        link.external_id = command->GetID();
        link.direction = tdIN;
        reg->GetSettings().GetLinks().GetLinkRecords().append(link);
    }
    startRun();
    // The output has not been assigned yet in this run, so it is marked reliable here for its
    // links to carry a value.
    command->setValueUnreliable(false);
    // The value is 1 in all three runs, so a comparison of old and new values would send it only
    // once.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // What a run on call does with an output its code assigns.
        ASSERT_TRUE(program->SetToVariable(tdOUT, QStringLiteral("close"),
                                           CZMData(dtINT, zmdtValue, 1), true));
        record->writes.clear();
        // Both registers look at the same assignment in one write stage. If the first used it up,
        // "Second" would be missing from the record.
        runStage(ZMStageDriversWrite);
        EXPECT_THAT(record->writes, ::testing::ElementsAre("First|0,3|1|0", "Second|0,3|1|0"));
    }
    // No run in between: nothing goes out again.
    record->writes.clear();
    runStage(ZMStageDriversWrite);
    EXPECT_TRUE(record->writes.empty());
}

TEST_F(ModbusTCPTest, DriverWhosePluginMakesNoClientIsLeftOut)
{
    auto* reg = addRegister(95, QStringLiteral("R"), 0);
    // This has to be set before the start, where the client is made.
    record->createFails = true;
    record->values["R"] = 5.0;
    startRun();
    // The cycle and the stop stage run without an interpreter and have to pass over this driver;
    // the 5 waiting in the record must not reach the register.
    cycle();
    runStage(ZMStageStop);
    EXPECT_EQ(driver->Interpreter(), nullptr);
    EXPECT_DOUBLE_EQ(valueOf(reg), 0.0);
    EXPECT_TRUE(record->reads.empty());
}

// The R5 client's interpreter lives in a library of its own; a recording one stands in here.
class RecordingNetInterpreter : public ZMBaseDriverInterpetator
{
public:
    using ZMBaseDriverInterpetator::ZMBaseDriverInterpetator;
    // Notes the tag it is asked for and leaves the output arguments as they were, so the test sees
    // which registers are served and not what they get.
    void Read(ZMCoreBaseElement*, ZMCoreBaseElement* tag, QString&, Zm::int32_t&, long&,
              Zm::bool_t&, QString&, ZMProcessingDataSettings*) override
    {
        reads.push_back(tag);
    }
    // The list is static because the factory function makes the interpreter and the test holds no
    // pointer to it. It outlives a test, so it is cleared before use.
    static inline std::vector<ZMCoreBaseElement*> reads;
};

TEST_F(ModbusTCPTest, ExternalDataServesTheRegistersThroughTheNetInterpreter)
{
    RecordingNetInterpreter::reads.clear();
    // A named local, so the registration is still there when the start asks for an interpreter of
    // this kind and when the run is stopped.
    ZMDriverInterpreterFactory::Registration net(ZMDriverInterpreterKind::Net, [](void* handle) {
        return std::make_shared<RecordingNetInterpreter>(handle);
    });
    // Set before the start, where the choice is made: the registers are then served by the Net
    // interpreter, and the Modbus plug-in gets no configuration at all.
    driver->GetSettings().m_ExternalData.setUseExternalData(true);
    auto* reg = addRegister(96, QStringLiteral("R"), 0);
    startRun();
    runStage(ZMStageDriversRead);
    EXPECT_THAT(RecordingNetInterpreter::reads, ::testing::ElementsAre(reg));
    EXPECT_TRUE(record->configurations.empty());
    runStage(ZMStageStop);
}

} // namespace
