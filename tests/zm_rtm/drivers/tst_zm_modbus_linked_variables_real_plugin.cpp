// Project variables that feed read-and-write registers of a Modbus TCP driver over the real
// plug-in, against a libmodbus slave on 127.0.0.1 that holds values of its own (a REAL pair, a
// UINT register and a coil). A variable holding the initial value nobody gave sends nothing: not
// when the run starts, not when the device comes back after an outage. Once the operator gives a
// variable a value, it goes out, also in a new run when it equals what the last run sent: the
// device may have been changed by someone else meanwhile.

#include "core/base/zm_core_operator_log.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"

#include <QScopeGuard>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace zm_test;

namespace {

class LinkedVariablesTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        slave = std::make_unique<ZMModbusTestSlave>();
        presetDevice();
        driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                 slave->port(), slave->port()));
        addFeed(10, "HOLDING REGISTERS", 0, 2, dtREAL);
        addFeed(11, "HOLDING REGISTERS", 5, 0, dtUINT);
        addFeed(12, "COILS", 3, 0, dtBOOL);
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    // A register fed by a variable of its own (id + 100, initial value "0"), read and written
    // unless direction says otherwise.
    void addFeed(long id, const char* type, int address, int format, CZMDataDimension dimension,
                 int direction = 2)
    {
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, id, QStringLiteral("R%1").arg(id), direction,
            format);
        reg->GetSettings().setRegisterType(QString::fromLatin1(type));
        reg->GetSettings().setRegisterAddress(address);
        const long variableId = id + 100;
        auto* variable = addRoot(new ZMCoreVariableElement(
            nullptr, ZMElementType::Channel, variableId, QStringLiteral("V%1").arg(variableId)));
        variable->GetSettings().setDimension(dimension);
        reg->GetSettings().GetLinks().LoadLink(id, variableId, ZMLinkType::property, tdIN,
                                               dimension, false, QString(), QString(), QString());
        variable->GetSettings().GetLinks().LoadLink(variableId, id, ZMLinkType::property, tdOUT,
                                                    dimension, false, QString(), QString(),
                                                    QString());
        registers.push_back(reg);
        variables.push_back(variable);
    }
    // 12.5 as a float pair, high word first; 7 in a UINT register; a coil that is on.
    void presetDevice()
    {
        slave->setHoldings(0, {0x4148, 0x0000});
        slave->setHolding(5, 7);
        slave->setCoil(3, true);
    }
    bool
    cycleUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = zm_test::Scaled(std::chrono::milliseconds(5000)))
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                return condition();
            },
            limit);
    }
    bool registersHoldTheDeviceValues()
    {
        for (long id : {10, 11, 12})
            if (unreliable(id))
                return false;
        return valueOf(registers[0]) == 12.5 && valueOf(registers[1]) == 7.0 &&
               valueOf(registers[2]) == 1.0;
    }
    // Cycles until the device has been asked for its values five more times, time enough for a
    // write that the cycles queued to reach it.
    void keepPolling()
    {
        const std::size_t before = slave->requests().size();
        EXPECT_TRUE(cycleUntil([&] { return slave->requests().size() >= before + 5 * 3; }));
    }
    // The write requests the device got, for the failure message.
    std::vector<ZMModbusTestSlave::Request> writes()
    {
        std::vector<ZMModbusTestSlave::Request> found;
        for (const auto& request : slave->requests())
            if (request.function == 5 || request.function == 6 || request.function == 15 ||
                request.function == 16)
                found.push_back(request);
        return found;
    }
    // The device goes off, as a device that is switched off: its port closes.
    int switchDeviceOff()
    {
        const int port = slave->port();
        slave.reset();
        return port;
    }
    // It comes back on the same port with the values it held, and the tags read them again.
    void switchDeviceOn(int port)
    {
        slave = std::make_unique<ZMModbusTestSlave>(port);
        presetDevice();
        // The plug-in tries a refused connection again every 10 s: that long may pass before the
        // device is asked again.
        ASSERT_TRUE(cycleUntil([&] { return registersHoldTheDeviceValues(); },
                               zm_test::Scaled(std::chrono::milliseconds(15000))));
        keepPolling();
    }
    void expectDeviceUntouched(const char* when)
    {
        EXPECT_EQ(writes(), std::vector<ZMModbusTestSlave::Request>()) << when;
        EXPECT_EQ(slave->holding(0), 0x4148) << when;
        EXPECT_EQ(slave->holding(1), 0x0000) << when;
        EXPECT_EQ(slave->holding(5), 7) << when;
        EXPECT_TRUE(slave->coil(3)) << when;
    }

    ProgramPlugins plugins;
    std::unique_ptr<ZMModbusTestSlave> slave;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
    std::vector<ZMCoreDriverModbusRegisterElement*> registers;
    std::vector<ZMCoreVariableElement*> variables;
};

TEST_F(LinkedVariablesTest, AnInitialValueNobodyGaveNeverOverwritesTheDevice)
{
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return registersHoldTheDeviceValues(); }));
    keepPolling();
    expectDeviceUntouched("after the start");

    // The device is off for a while and comes back.
    const int port = switchDeviceOff();
    ASSERT_TRUE(cycleUntil([&] { return unreliable(10) && unreliable(11) && unreliable(12); }));
    switchDeviceOn(port);
    expectDeviceUntouched("after the device came back");

    // A value the operator gives goes out, even one equal to the initial value.
    variables[1]->setData(CZMData(dtUINT, zmdtValue, 0), true, false, true);
    variables[2]->setData(CZMData(dtBOOL, zmdtValue, 0), true, false, true);
    EXPECT_TRUE(cycleUntil([&] { return slave->holding(5) == 0 && !slave->coil(3); }));
    EXPECT_EQ(slave->holding(0), 0x4148) << "the REAL variable was not given a value";
}

// The operator's value, stored into the variable as a command stores it.
void give(ZMCoreVariableElement* variable, CZMDataDimension dimension, double value)
{
    CZMData data(dimension, zmdtValue, 0.0);
    data.init_from_double(value);
    variable->setData(data, true, true, true);
}

TEST_F(LinkedVariablesTest, AValueGivenAgainInANewRunReachesTheDeviceChangedMeanwhile)
{
    // An output register that only writes (holding 6), beside the UINT register and the coil
    // that also read. The output is given its default value, which its slot holds from every
    // start though nothing sent it in that run.
    addFeed(13, "HOLDING REGISTERS", 6, 0, dtUINT, 1);
    slave->setHolding(6, 3);
    struct Row
    {
        const char* what;
        std::size_t index;
        CZMDataDimension dimension;
        double value;
        std::function<void(ZMModbusTestSlave&)> changeByOthers;
        std::function<double(ZMModbusTestSlave&)> device;
    };
    const std::vector<Row> rows = {
        {"read-and-write register", 1, dtUINT, 5, [](ZMModbusTestSlave& s) { s.setHolding(5, 7); },
         [](ZMModbusTestSlave& s) { return double(s.holding(5)); }},
        {"read-and-write coil", 2, dtBOOL, 0, [](ZMModbusTestSlave& s) { s.setCoil(3, true); },
         [](ZMModbusTestSlave& s) { return s.coil(3) ? 1.0 : 0.0; }},
        {"output register", 3, dtUINT, 0, [](ZMModbusTestSlave& s) { s.setHolding(6, 9); },
         [](ZMModbusTestSlave& s) { return double(s.holding(6)); }},
    };
    const auto allGiven = [&] {
        for (const Row& row : rows)
            if (row.device(*slave) != row.value)
                return false;
        return true;
    };

    startRun();
    ASSERT_TRUE(cycleUntil([&] { return registersHoldTheDeviceValues(); }));
    for (const Row& row : rows)
        give(variables[row.index], row.dimension, row.value);
    ASSERT_TRUE(cycleUntil(allGiven)) << "the first run's writes";
    runStage(ZMStageStop);

    // While the station stands, someone else changes the device.
    for (const Row& row : rows)
        row.changeByOthers(*slave);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(registers[1]) == 7.0 && valueOf(registers[2]); }));
    for (const Row& row : rows)
        give(variables[row.index], row.dimension, row.value);
    cycleUntil(allGiven);
    for (const Row& row : rows)
        EXPECT_EQ(row.device(*slave), row.value) << row.what;
}

TEST_F(LinkedVariablesTest, ADeviceOffAtTheStartKeepsItsValuesWhenItComesBack)
{
    const int port = switchDeviceOff();
    startRun();
    for (int i = 0; i < 10; ++i)
        cycle();
    switchDeviceOn(port);
    expectDeviceUntouched("after the device came on");
}

} // namespace

// A number that a register's type cannot hold, given by a program's or the operator's LREAL
// variable, is refused and told: it once went out as another number (70000 into a 16-bit
// register as 4464, -1 as 65535, no number as 0, an infinity as 65535, 2 into a coil as 1)
// answered as written.
TEST_F(LinkedVariablesTest, ANumberTheRegisterCannotHoldIsToldAndNeverSentAsAnother)
{
    std::vector<QString> told;
    zm_rtm::GetDriverServices().showCustomMessage =
        [&told](const QString& category, int, const QString& message, const QString&) {
            if (category == QLatin1String("malfunction"))
                told.push_back(message);
        };
    // Outputs that only write: 16 bits (holding 6), 32 bits (holding 8 and 9) and a coil (4).
    addFeed(13, "HOLDING REGISTERS", 6, 0, dtLREAL, 1);
    addFeed(14, "HOLDING REGISTERS", 8, 1, dtLREAL, 1);
    addFeed(15, "COILS", 4, 0, dtLREAL, 1);
    constexpr std::uint16_t kKept = 3;
    slave->setHolding(6, kKept);
    slave->setHoldings(8, {kKept, kKept});
    const auto device = [&](std::size_t index) {
        return index == 3   ? double(slave->holding(6))
               : index == 4 ? double(slave->holding(8)) * 65536 + slave->holding(9)
                            : double(slave->coil(4));
    };
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return registersHoldTheDeviceValues(); }));
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct
    {
        std::size_t index;
        double value;
        const char* why;
    } refused[] = {
        {3, 70000, "70000 is outside the range of its type"},
        {3, -1, "-1 is outside the range of its type"},
        {3, kNaN, "the value is no finite number"},
        {3, kInf, "the value is no finite number"},
        {3, 1e300, "1e+300 is outside the range of its type"},
        {4, 5e9, "5000000000 is outside the range of its type"},
        {4, -1, "-1 is outside the range of its type"},
        {5, kNaN, "the value is no finite number"},
        // A coil is off or on: 2 once reached it as 1 and 0.5 as 0, answered as written.
        {5, 2, "2 is neither 0 (off) nor 1 (on)"},
        {5, 0.5, "0.5 is neither 0 (off) nor 1 (on)"},
        {5, -1, "-1 is outside the range of its type"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(testing::Message() << "R" << 10 + row.index << " given " << row.value);
        const double before = device(row.index);
        told.clear();
        give(variables[row.index], dtLREAL, row.value);
        keepPolling();
        EXPECT_EQ(device(row.index), before) << "nothing reaches the device";
        EXPECT_EQ(writes(), std::vector<ZMModbusTestSlave::Request>());
        ASSERT_EQ(told.size(), 1u) << "told once, however many cycles";
        EXPECT_TRUE(told[0].contains(QString::fromLatin1(row.why))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(variables[row.index]->GetName()) &&
                    told[0].contains(registers[row.index]->GetName()))
            << told[0].toStdString();
        slave->clearRequests();
    }
    // Numbers their types hold go out as given, a fraction cut toward zero.
    const struct
    {
        std::size_t index;
        double value;
        double sent;
    } taken[] = {
        {3, 65535, 65535}, {3, 12.7, 12}, {4, 4294967295.0, 4294967295.0}, {5, 1, 1}, {5, 0, 0}};
    for (const auto& row : taken) {
        SCOPED_TRACE(testing::Message() << "R" << 10 + row.index << " given " << row.value);
        give(variables[row.index], dtLREAL, row.value);
        EXPECT_TRUE(cycleUntil([&] { return device(row.index) == row.sent; }));
    }
}

// A device's 32-bit register that holds 70000 feeds an INT variable, which feeds a 16-bit output
// register. The variable cannot hold 70000: it keeps its value, turns unreliable and is told, and
// the output's device never gets another number (it once got 4464, as a value that looked current).
// A number the INT holds, once the device gives it, goes all the way.
TEST_F(LinkedVariablesTest, ADeviceNumberTheVariableCannotHoldNeverReachesTheNextDeviceAsAnother)
{
    std::vector<QString> told;
    zm_core::SetOperatorLog([&told](const QString& category, const QString& text, const QString&) {
        if (category == QLatin1String("malfunction"))
            told.push_back(text);
    });
    const auto unhook = qScopeGuard([] { zm_core::SetOperatorLog({}); });
    constexpr long kReadId = 20, kLevelId = 120, kOutputId = 21;
    constexpr std::uint16_t kKept = 3;
    slave->setHoldings(20, {0x0001, 0x1170}); // 70000, high word first
    slave->setHolding(24, kKept);
    auto* total = addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register,
                                                            kReadId, QStringLiteral("Total"), 0, 1);
    total->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    total->GetSettings().setRegisterAddress(20);
    auto* level = addRoot(new ZMCoreVariableElement(nullptr, ZMElementType::Channel, kLevelId,
                                                    QStringLiteral("Level")));
    level->GetSettings().setDimension(dtINT);
    level->GetSettings().GetLinks().LoadLink(kLevelId, kReadId, ZMLinkType::property, tdIN, dtINT,
                                             false, QString(), QString(), QString());
    auto* output = addTag<ZMCoreDriverModbusRegisterElement>(
        driver, ZMElementType::Modbus_Register, kOutputId, QStringLiteral("Setpoint"), 1, 0);
    output->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    output->GetSettings().setRegisterAddress(24);
    output->GetSettings().GetLinks().LoadLink(kOutputId, kLevelId, ZMLinkType::property, tdIN,
                                              dtINT, false, QString(), QString(), QString());
    const auto fullCycle = [&] {
        runStage(ZMStageDriversRead);
        runStage(ZMStageVariablesRead);
        runStage(ZMStageDriversWrite);
    };
    const auto cycleUntilSeen = [&](const std::function<bool()>& condition) {
        return ZMModbusTestSlave::waitFor([&] {
            fullCycle();
            return condition();
        });
    };
    startRun();
    ASSERT_TRUE(cycleUntilSeen([&] { return !unreliable(kReadId); }));
    ASSERT_EQ(valueOf(total), 70000);
    const std::size_t before = slave->requests().size();
    ASSERT_TRUE(cycleUntilSeen([&] { return slave->requests().size() >= before + 15; }));
    EXPECT_EQ(valueOf(level), 0) << "the variable keeps its value";
    EXPECT_TRUE(unreliable(kLevelId));
    EXPECT_EQ(slave->holding(24), kKept) << "the output's device gets nothing";
    EXPECT_EQ(writes(), std::vector<ZMModbusTestSlave::Request>());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(QStringLiteral("\"Level\"")) &&
                told[0].contains(QStringLiteral("\"Total\"")) &&
                told[0].contains(QStringLiteral("70000 is outside the range of its type INT")))
        << told[0].toStdString();

    slave->setHoldings(20, {0x0000, 1234});
    EXPECT_TRUE(cycleUntilSeen([&] { return slave->holding(24) == 1234; }));
    EXPECT_FALSE(unreliable(kLevelId));
    EXPECT_EQ(told.size(), 1u);
}
