// The Modbus TCP interpreter with the real plug-in against libmodbus slaves, as the operator
// meets its faults: a write the device refuses stays pending on the tag and reaches the event
// log once, and a lost connection is logged once, all with the driver's name as sender. A value
// its register's format cannot hold is refused, never wrapped: the register keeps its value and
// the log hears of it once. A command its device never took is given up in the name of the
// operator who gave it.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/zm_users_test_support.h"
#include "zm_rtm/commands/zm_main_window_commands.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdint>
#include <iterator>
#include <mutex>
#include <vector>

using namespace zm_test;
using std::chrono::milliseconds;

namespace {

struct EventRecord
{
    QString category;
    QString message;
    QString sender;
    QString user;
};

// The user of a record the event log names no one for: the operator on duty.
QString operatorOnDuty()
{
    return ZMUsersContainer::isInstance() ? ZMUsersContainer::instance()->GetCurrentFIO()
                                          : QString();
}

class ModbusTCPOperatorLogTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        // The plug-in's threads tell the log too.
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& message, const QString& sender) {
                std::lock_guard<std::mutex> lock(eventsMutex);
                events.push_back({category, message, sender, operatorOnDuty()});
            };
        zm_rtm::GetDriverServices().showOperatorMessage =
            [this](const QString& category, int, const QString& message, const QString& user,
                   const QString& sender) {
                std::lock_guard<std::mutex> lock(eventsMutex);
                events.push_back({category, message, sender, user});
            };
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_modbus_clnt.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        driver = addRoot(ModbusTCPDriverOfSlaves(library, slave1.port(), slave2.port()));
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        DriverTest::TearDown();
        if (library)
            dlclose(library);
    }

    ZMCoreDriverModbusRegisterElement* addRegister(long id, int address, int direction,
                                                   int format = 0)
    {
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, id, QStringLiteral("R%1").arg(id), direction,
            format);
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(address);
        return reg;
    }

    // Runs driver cycles until condition holds or timeout passes.
    bool cycleUntil(const std::function<bool()>& condition,
                    milliseconds timeout = milliseconds(5000))
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                return condition();
            },
            timeout);
    }

    // The records of that category whose text contains part.
    std::vector<EventRecord> eventsWith(const QString& category, const QString& part)
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        std::vector<EventRecord> found;
        for (const EventRecord& e : events)
            if (e.category == category && e.message.contains(part))
                found.push_back(e);
        return found;
    }

    QTemporaryDir programDir;
    void* library = nullptr;
    ZMModbusTestSlave slave1;
    ZMModbusTestSlave slave2;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
    std::mutex eventsMutex;
    std::vector<EventRecord> events;
};

TEST_F(ModbusTCPOperatorLogTest, RefusedWriteStaysPendingAndIsLoggedOnceUntilTheDeviceTakesIt)
{
    slave1.refuse(6, 20);
    slave2.refuse(6, 20);
    slave1.setHolding(0, 3);
    slave2.setHolding(0, 3);
    auto* level = addRegister(10, 0, 0);
    auto* setPoint = addRegister(11, 20, 1);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 3.0; }));
    // An output register writes its value slot.
    setPoint->setData(CZMData(dtLREAL, zmdtValue, 9.0), true, false, true);
    const QString refused = QStringLiteral("refused the write to holding register 20");
    ASSERT_TRUE(cycleUntil([&] { return !eventsWith("malfunction", refused).empty(); }));
    // Cycles go on: the change stays pending, the log hears of it once, and reading goes on.
    slave1.setHolding(0, 4);
    slave2.setHolding(0, 4);
    EXPECT_TRUE(cycleUntil([&] { return valueOf(level) == 4.0; }));
    for (int i = 0; i < 10; ++i) {
        cycle();
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_TRUE(setPoint->dataChanged());
    const std::vector<EventRecord> told = eventsWith("malfunction", refused);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].message, QStringLiteral("Modbus TCP device refused the write to holding "
                                              "register 20 (function 6) with exception 2 (illegal "
                                              "data address); the value stays pending"));
    EXPECT_EQ(told[0].sender, QStringLiteral("PLC"));
    EXPECT_EQ(slave1.holding(20), 0);

    // The device takes it when asked again after the rest: the change is done, and logged.
    slave1.unrefuse(6, 20);
    slave2.unrefuse(6, 20);
    EXPECT_TRUE(cycleUntil([&] { return !setPoint->dataChanged(); }, milliseconds(13000)));
    EXPECT_TRUE(slave1.holding(20) == 9 || slave2.holding(20) == 9);
    EXPECT_EQ(eventsWith("normal", QStringLiteral("took the write to holding register 20")).size(),
              1u);
    EXPECT_EQ(eventsWith("malfunction", refused).size(), 1u);
}

TEST_F(ModbusTCPOperatorLogTest, AValueOutsideItsRegisterFormatIsRefusedNotWrapped)
{
    const struct
    {
        const char* what;
        int format;
        double value;
        const char* why;
    } cases[] = {
        {"-1 into 16 bits", 0, -1, "-1 is outside the 16-bit unsigned range 0 to 65535"},
        {"65536 into 16 bits", 0, 65536, "65536 is outside the 16-bit unsigned range 0 to 65535"},
        {"-1 into 32 bits", 1, -1, "-1 is outside the 32-bit unsigned range 0 to 4294967295"},
        {"2^32 into 32 bits", 1, 4294967296.0,
         "4294967296 is outside the 32-bit unsigned range 0 to 4294967295"},
        {"1e300 into a float", 2, 1e300, "1.0000000000000001e+300 is outside the float range"},
    };
    constexpr int kFirst = 30;
    constexpr std::uint16_t kKept = 7;
    std::vector<ZMCoreDriverModbusRegisterElement*> outputs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int address = kFirst + 2 * static_cast<int>(i);
        slave1.setHoldings(address, {kKept, kKept});
        slave2.setHoldings(address, {kKept, kKept});
        outputs.push_back(addRegister(100 + static_cast<long>(i), address, 1, cases[i].format));
    }
    auto* fits = addRegister(200, 20, 1);
    startRun();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        outputs[i]->setData(CZMData(dtLREAL, zmdtValue, cases[i].value), true, false, true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int address = kFirst + 2 * static_cast<int>(i);
        const QString told = QStringLiteral("Modbus TCP write to holding register %1 refused as "
                                            "out of range: %2; it is not sent")
                                 .arg(address)
                                 .arg(QLatin1String(cases[i].why));
        EXPECT_TRUE(cycleUntil([&] { return !eventsWith("malfunction", told).empty(); }))
            << cases[i].what;
    }
    // A value that fits still goes, after which the refused ones are still told once, pending
    // and not sent: their registers keep what they held.
    fits->setData(CZMData(dtLREAL, zmdtValue, 65535.0), true, false, true);
    EXPECT_TRUE(
        cycleUntil([&] { return slave1.holding(20) == 65535 || slave2.holding(20) == 65535; }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int address = kFirst + 2 * static_cast<int>(i);
        EXPECT_EQ(
            eventsWith("malfunction", QStringLiteral("register %1 refused").arg(address)).size(),
            1u)
            << cases[i].what;
        EXPECT_TRUE(outputs[i]->dataChanged()) << cases[i].what;
        for (ZMModbusTestSlave* slave : {&slave1, &slave2}) {
            EXPECT_EQ(slave->holding(address), kKept) << cases[i].what;
            EXPECT_EQ(slave->holding(address + 1), kKept) << cases[i].what;
            for (const ZMModbusTestSlave::Request& r : slave->requests())
                EXPECT_FALSE((r.function == 6 || r.function == 16) && r.address <= address + 1 &&
                             r.address + static_cast<int>(r.values.size()) > address)
                    << cases[i].what;
        }
    }
    EXPECT_EQ(eventsWith("malfunction", QStringLiteral("holding register 20")).size(), 0u);
}

TEST_F(ModbusTCPOperatorLogTest, LostConnectionIsLoggedOnceWithTheDriversName)
{
    auto* level = addRegister(10, 0, 0);
    slave1.setHolding(0, 5);
    slave2.setHolding(0, 5);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(level) == 5.0; }));
    EXPECT_TRUE(events.empty());
    slave1.stop();
    const QString lost = QStringLiteral("Modbus TCP connection 1 (127.0.0.1:%1) has no data: "
                                        "connection closed")
                             .arg(slave1.port());
    EXPECT_TRUE(cycleUntil([&] { return !eventsWith("malfunction", lost).empty(); }));
    // The immediate attempt fails too; the loss is still told once.
    for (int i = 0; i < 10; ++i) {
        cycle();
        std::this_thread::sleep_for(milliseconds(50));
    }
    const std::vector<EventRecord> told = eventsWith("malfunction", QStringLiteral("connection 1"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].message, lost);
    EXPECT_EQ(told[0].sender, QStringLiteral("PLC"));
}

// A command its device never took is given up in the name of the operator who gave it, as the
// command's own record names them, not of the one on duty by then: given to the register itself
// or to a variable whose link carries it to the register.
TEST_F(ModbusTCPOperatorLogTest, AWriteGivenUpNamesTheOperatorWhoGaveIt)
{
    UsersFixture users;
    ZMCoreUsersDefaultGroupElement* group = users.AddDefaultGroup();
    ZMCoreUserDefaultElement* giver = users.AddBlankDefaultUser(group);
    giver->GetSettings()->setSurname(QStringLiteral("Petrov"));
    ZMCoreUserDefaultElement* relief = users.AddBlankDefaultUser(group);
    relief->GetSettings()->setSurname(QStringLiteral("Sidorov"));
    users.Container()->SetCurrent(giver);

    driver->GetSettings().setTimeOut(6); // 1000 ms
    driver->GetSettings().setNumberOfRetries(0);
    auto* setPoint = addRegister(11, 20, 1);
    auto* linked = addRegister(12, 21, 1);
    auto* mode = addRoot(
        new ZMCoreVariableElement(nullptr, ZMElementType::Channel, 40, QStringLiteral("Mode")));
    mode->GetSettings().setDimension(dtLINT);
    linked->GetSettings().GetLinks().LoadLink(12, 40, ZMLinkType::property, tdIN, dtLINT, false,
                                              QString(), QString(), QString());
    mode->GetSettings().GetLinks().LoadLink(40, 12, ZMLinkType::property, tdOUT, dtLINT, false,
                                            QString(), QString(), QString());
    startRun();
    slave1.stop();
    slave2.stop();
    ZMMainWindowCommands::StoreNumber(setPoint, 9);
    ZMMainWindowCommands::StoreNumber(mode, 5);
    cycle();
    users.Container()->SetCurrent(relief);
    ASSERT_TRUE(cycleUntil([&] { return !setPoint->dataChanged() && !linked->dataChanged(); },
                           milliseconds(20000)));
    for (const char* tag : {"\"R11\"", "\"R12\""}) {
        SCOPED_TRACE(tag);
        // Given up unsent, or sent into the closing connection and never answered: then of
        // unknown outcome, told not confirmed.
        std::vector<EventRecord> told =
            eventsWith("malfunction", QLatin1String(tag) + QStringLiteral(" (id"));
        for (const EventRecord& record :
             eventsWith("unreliable", QLatin1String(tag) + QStringLiteral(" (id")))
            told.push_back(record);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].message.contains(QStringLiteral("is not written")) ||
                    told[0].message.contains(QStringLiteral("is not confirmed")))
            << told[0].message.toStdString();
        EXPECT_EQ(told[0].user.toStdString(), "Petrov") << told[0].message.toStdString();
        EXPECT_EQ(told[0].sender, QStringLiteral("PLC"));
    }
}

} // namespace

// The plug-in's threads run event loops, which need the application object the runtime has.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
