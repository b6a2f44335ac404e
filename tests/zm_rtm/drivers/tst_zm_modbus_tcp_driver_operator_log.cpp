// The Modbus TCP interpreter with the real plug-in against libmodbus slaves, as the operator
// meets its faults: a write the device refuses stays pending on the tag and reaches the event
// log once, and a lost connection is logged once, all with the driver's name as sender.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <mutex>

using namespace zm_test;
using std::chrono::milliseconds;

namespace {

struct EventRecord
{
    QString category;
    QString message;
    QString sender;
};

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
                events.push_back({category, message, sender});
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

    ZMCoreDriverModbusRegisterElement* addRegister(long id, int address, int direction)
    {
        auto* reg =
            addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register, id,
                                                      QStringLiteral("R%1").arg(id), direction, 0);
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
                                              "register 20 (function 6) with exception 2; the "
                                              "value stays pending"));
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

} // namespace

// The plug-in's threads run event loops, which need the application object the runtime has.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
