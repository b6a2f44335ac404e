// Two Modbus RTU drivers on one line, as a plant wires them: the interpreters with the real
// plug-in, over a socat pseudo-terminal pair against a libmodbus RTU slave that serves unit 1
// (and unit 2 where a case says so). A unit silent from the start never keeps the other's changed
// value looking current for longer than its own time-out and quiet, and what one unit does wrong
// is recorded under its own driver alone.

#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

using namespace zm_test;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

class SharedRtuLineTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& text, const QString& sender) {
                events.push_back({sender, category, text});
            };
    }
    void TearDown() override
    {
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    // Driver "Unit<device>" on the line at 9600 8N1 with the plant's pace (poll 0.1 s, time-out
    // 1000 ms, three retries), and its holding register 4 of id 10 x device.
    ZMCoreDriverModbusRegisterElement* addUnit(const std::string& port, int device)
    {
        auto* driver = addRoot(new ZMCoreDriverModbusRTUElement(
            nullptr, ZMElementType::Modbus_RTU, device, QStringLiteral("Unit%1").arg(device)));
        driver->m_hModuleDll = plugins.Open("libzm_modbus_rtu_clnt.so");
        ZMDriverModbusRTUSettings& s = driver->GetSettings();
        s.setDeviceID(device);
        s.setComPort1(QString::fromStdString(port));
        s.setComPort2(QStringLiteral("Not used"));
        s.setSpeed1(QStringLiteral("9600"));
        s.setParityBit1(QStringLiteral("None"));
        s.setCountBitFrame1(8);
        s.setCountStopBit1(1);
        s.setPollSycle(0);
        s.setTimeOut(6);
        s.setNumberOfRetries(3);
        auto* level = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, 10L * device,
            QStringLiteral("Level%1").arg(device), 0, 0);
        level->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        level->GetSettings().setRegisterAddress(4);
        return level;
    }

    // The records of one driver.
    std::vector<std::string> recordsOf(const QString& sender) const
    {
        std::vector<std::string> of;
        for (const Event& event : events)
            if (event.sender == sender)
                of.push_back((event.category + QStringLiteral(": ") + event.text).toStdString());
        return of;
    }

    struct Event
    {
        QString sender;
        QString category;
        QString text;
    };
    std::vector<Event> events;
    QTemporaryDir programDir;
    ProgramPlugins plugins;
};

// Unit 2 never answers. Unit 1's value counts up every 200 ms; at every cycle the tag is either
// unreliable or holds a value the device held within the last 3 s (the line alone serves it in a
// fraction of a second; unit 2's first silence with all its repeats at once held the line for
// five time-outs, while the answer age stayed inside the driver's bound). Unit 2's silence is
// recorded under its own driver alone.
TEST_F(SharedRtuLineTest, ALiveUnitsChangeIsCurrentWithinThreeSecondsWhileTheOtherIsSilent)
{
    constexpr auto kServedWithin = milliseconds(3000);
    zm_rtu_test::PtyPair line(programDir.path().toStdString());
    zm_rtu_test::RtuSlave slave(line.slave(), {1, 2});
    slave.setSilent(2, true);
    std::uint16_t held = 100;
    slave.setHolding(1, 4, held);
    auto* one = addUnit(line.master(), 1);
    addUnit(line.master(), 2);
    startRun();
    ASSERT_TRUE(zm_rtu_test::waitFor([&] {
        cycle();
        return !unreliable(10) && valueOf(one) == held;
    }));
    // When the device took each value after the first.
    std::map<double, Clock::time_point> takenAt;
    const auto start = Clock::now();
    auto nextChange = start;
    Clock::duration oldest{};
    int current = 0;
    // Past unit 2's four tries (each a time-out and its quiet) and its failure.
    while (Clock::now() - start < milliseconds(11000)) {
        if (Clock::now() >= nextChange) {
            slave.setHolding(1, 4, ++held);
            takenAt[held] = Clock::now();
            nextChange += milliseconds(200);
        }
        const auto seen = Clock::now();
        cycle();
        if (!unreliable(10)) {
            ++current;
            // The value shown is current as long as the device has held no other since.
            const auto replaced = takenAt.find(valueOf(one) + 1);
            if (replaced != takenAt.end())
                oldest = std::max(oldest, seen - replaced->second);
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_GT(current, 100) << "unit 1's values stopped coming";
    EXPECT_LT(oldest, kServedWithin)
        << "unit 1's value current " << std::chrono::duration_cast<milliseconds>(oldest).count()
        << " ms after the device held another";
    EXPECT_TRUE(unreliable(20));
    runStage(ZMStageStop);
    EXPECT_THAT(recordsOf(QStringLiteral("Unit1")), ::testing::IsEmpty());
    EXPECT_THAT(recordsOf(QStringLiteral("Unit2")),
                ::testing::ElementsAre(::testing::StartsWith(
                    "malfunction: Device 2 does not answer on " + line.master() + ": no reply")));
}

// Unit 1's answers turn wrong while unit 2 answers well: the event log records the line's trouble
// once under unit 1's driver when it begins and once when it is over, nothing under unit 2's,
// whose value stays current all the while.
TEST_F(SharedRtuLineTest, AWrongAnsweringUnitIsRecordedUnderItsOwnDriverAlone)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<zm_rtu_test::RtuSlave::Emission>;
    zm_rtu_test::PtyPair line(programDir.path().toStdString());
    zm_rtu_test::RtuSlave slave(line.slave(), {1, 2});
    slave.setHolding(1, 4, 11);
    slave.setHolding(2, 4, 22);
    std::atomic<bool> faulty{false};
    slave.setShaper([&](const zm_rtu_test::RtuSlave::Frame& request, const Bytes& right) {
        if (!faulty || request.device() != 1)
            return Emissions{{0, right}};
        Bytes wrong = right;
        wrong.back() ^= 0x5A;
        return Emissions{{0, wrong}};
    });
    auto* one = addUnit(line.master(), 1);
    auto* two = addUnit(line.master(), 2);
    startRun();
    const auto cycleUntil = [&](const std::function<bool()>& condition, milliseconds timeout) {
        return zm_rtu_test::waitFor(
            [&] {
                cycle();
                return condition();
            },
            timeout);
    };
    ASSERT_TRUE(cycleUntil(
        [&] {
            return !unreliable(10) && valueOf(one) == 11.0 && !unreliable(20) &&
                   valueOf(two) == 22.0;
        },
        milliseconds(5000)));
    faulty = true;
    int twoLost = 0;
    const auto watchTwo = [&] { twoLost += unreliable(20) || valueOf(two) != 22.0 ? 1 : 0; };
    ASSERT_TRUE(cycleUntil(
        [&] {
            watchTwo();
            return recordsOf(QStringLiteral("Unit1")).size() == 1;
        },
        milliseconds(5000)));
    EXPECT_TRUE(cycleUntil([&] { return unreliable(10); }, milliseconds(5000)));
    faulty = false;
    // The end waits for the hold of five seconds.
    ASSERT_TRUE(cycleUntil(
        [&] {
            watchTwo();
            return recordsOf(QStringLiteral("Unit1")).size() == 2;
        },
        milliseconds(15000)));
    runStage(ZMStageStop);
    EXPECT_EQ(twoLost, 0) << "unit 2's value was not current while unit 1 answered wrongly";
    const std::string lineText = "Answers on " + line.master();
    EXPECT_THAT(recordsOf(QStringLiteral("Unit1")),
                ::testing::ElementsAre(
                    ::testing::StartsWith("malfunction: " + lineText +
                                          " do not fit their requests: wrong answer"),
                    ::testing::StartsWith("normal: " + lineText + " fit their requests again")));
    EXPECT_THAT(recordsOf(QStringLiteral("Unit2")), ::testing::IsEmpty());
}

} // namespace

// The plug-in's port threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
