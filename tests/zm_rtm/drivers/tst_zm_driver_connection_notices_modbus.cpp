// The status bar's notices of a Modbus TCP driver's connections, through the real plug-in and its
// interpreter, as the runtime wires them (the event log's hook, then the notices): one device
// reached over two connections, each a libmodbus slave on 127.0.0.1. The dead connection's notice
// names it and stays while the other connection keeps the values coming, and while that one goes
// and comes back; it goes when its own device returns, and the operator hears of each change once.
// Whatever a notice says the level has not (both connections without data, its block refused) is
// never beside a level read as current.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_connection_notices_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <dlfcn.h>

#include <memory>
#include <thread>

using namespace zm_test;
using std::chrono::milliseconds;

namespace {

const QString kOne = QStringLiteral("PLC, connection 1");
const QString kTwo = QStringLiteral("PLC, connection 2");
const QString kNear = QStringLiteral("PLC, function 3 at address 0");

class ModbusConnectionNoticesTest : public ConnectionNoticesTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(wireNotices("libzm_modbus_clnt.so", false));
        // A device that returns is connected again, and told so, within a fraction of a second.
        using SetIntervals = void(int reconnectMs, int refusedRetryMs, int troubleHoldMs);
        auto* setIntervals = reinterpret_cast<SetIntervals*>(dlsym(library, "SetIntervals"));
        ASSERT_NE(setIntervals, nullptr);
        setIntervals(200, 10000, 300);
        for (int i = 0; i < 2; ++i) {
            slaves[i] = std::make_unique<ZMModbusTestSlave>();
            ports[i] = slaves[i]->port();
        }
        driver = addRoot(ModbusTCPDriverOfSlaves(library, slaves[0]->port(), slaves[1]->port()));
        watchLevel(driver, QStringLiteral("PLC"), 0);
        withoutLevel = [](const Notices& now) {
            const auto noData = [&](const QString& part) {
                return now.value(part).contains(QStringLiteral(" has no data: "));
            };
            return (noData(kOne) && noData(kTwo)) ||
                   now.value(kNear).startsWith(
                       QStringLiteral("Modbus TCP device refused function 3 at address 0 "));
        };
    }
    void TearDown() override
    {
        EXPECT_FALSE(contradicted) << "a current level beside "
                                   << QStringList(contradiction.values()).join(" | ").toStdString();
        ConnectionNoticesTest::TearDown();
    }

    // Both devices hold value in the level register.
    void setLevel(std::uint16_t value)
    {
        for (auto& slave : slaves)
            if (slave)
                slave->setHolding(0, value);
    }
    // Switches the device of connection (0 or 1) off, or on again at its port with value.
    void switchOff(int connection) { slaves[connection].reset(); }
    void switchOn(int connection, int port, std::uint16_t value)
    {
        slaves[connection] = std::make_unique<ZMModbusTestSlave>(port);
        slaves[connection]->setHolding(0, value);
    }

    QString lostText(int connection, const QString& why) const
    {
        return QStringLiteral("Modbus TCP connection %1 (127.0.0.1:%2) has no data: %3")
            .arg(connection + 1)
            .arg(ports[connection])
            .arg(why);
    }
    int loggedCount(const QString& text) { return int(loggedNow().count(text)); }

    std::unique_ptr<ZMModbusTestSlave> slaves[2];
    int ports[2] = {0, 0};
    ZMCoreDriverModbusTCPElement* driver = nullptr;
};

TEST_F(ModbusConnectionNoticesTest, ADeadConnectionsNoticeStaysUntilItsOwnDeviceReturns)
{
    setLevel(5);
    QSignalSpy told(&ZMRuntimeHealth::instance(), &ZMRuntimeHealth::changed);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return levelIs(5.0); }));
    EXPECT_TRUE(notices().isEmpty());

    // Device 1 goes: its connection's notice names it, and the values come over connection 2.
    switchOff(0);
    ASSERT_TRUE(cycleUntil([&] { return notices().contains(kOne); }));
    EXPECT_EQ(notices(), (Notices{{kOne, lostText(0, QStringLiteral("connection closed"))}}));
    setLevel(6);
    EXPECT_TRUE(cycleUntil([&] { return levelIs(6.0); }));

    // Device 2 goes and comes back while device 1 stays off: only its own notice comes and goes.
    switchOff(1);
    ASSERT_TRUE(cycleUntil([&] { return notices().contains(kTwo); }));
    EXPECT_TRUE(cycleUntil([&] { return unreliable(10); }));
    switchOn(1, ports[1], 7);
    ASSERT_TRUE(cycleUntil([&] { return levelIs(7.0) && !notices().contains(kTwo); }));
    for (int i = 0; i < 10; ++i) {
        cycle();
        std::this_thread::sleep_for(milliseconds(30));
    }
    EXPECT_EQ(notices(), (Notices{{kOne, lostText(0, QStringLiteral("connection closed"))}}));

    // Device 1 returns: the status bar is clear again.
    switchOn(0, ports[0], 8);
    ASSERT_TRUE(cycleUntil([&] { return notices().isEmpty(); }));
    EXPECT_TRUE(cycleUntil([&] { return levelIs(8.0); }));
    QCoreApplication::processEvents();
    // Each notice was set once, said once that the data is back (the hold's time) and was cleared
    // once, however often the plug-in tried again.
    EXPECT_EQ(told.count(), 6);
    EXPECT_EQ(loggedCount("malfunction: " + lostText(0, QStringLiteral("connection closed"))), 1);
}

// Two blocks the device refuses have a notice each: the one it answers again goes, the other's
// stays and still says it is refused.
TEST_F(ModbusConnectionNoticesTest, EachRefusedBlockHasANoticeOfItsOwn)
{
    setLevel(5);
    auto* far = addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register,
                                                          11, QStringLiteral("Far"), 0, 0);
    far->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    far->GetSettings().setRegisterAddress(500);
    for (auto& slave : slaves)
        for (int address : {0, 500})
            slave->refuse(3, address);
    const QString& near = kNear;
    const QString distant = QStringLiteral("PLC, function 3 at address 500");
    // A refused block is asked again within a fraction of a second.
    using SetIntervals = void(int reconnectMs, int refusedRetryMs, int troubleHoldMs);
    reinterpret_cast<SetIntervals*>(dlsym(library, "SetIntervals"))(200, 200, 300);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return notices().size() == 2; })) << notices().size();
    EXPECT_EQ(notices().keys(), (QStringList{near, distant}));
    for (auto& slave : slaves)
        slave->unrefuse(3, 0);
    ASSERT_TRUE(cycleUntil([&] { return levelIs(5.0) && !notices().contains(near); }));
    EXPECT_EQ(notices().keys(), QStringList{distant});
    EXPECT_TRUE(notices().value(distant).startsWith(
        QStringLiteral("Modbus TCP device refused function 3 at address 500")))
        << notices().value(distant).toStdString();
    EXPECT_TRUE(unreliable(11));
}

} // namespace

// The plug-in's threads run event loops, which need the application object the runtime has.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
