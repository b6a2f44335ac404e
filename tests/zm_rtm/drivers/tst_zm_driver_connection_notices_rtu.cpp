// What the operator hears of a Modbus RTU driver's serial port that is not there, through the
// real plug-in and its interpreter, as the runtime wires them (the event log's hook, then the
// status bar's notices), with standard error caught: a port missing when the run starts and laid
// later (a station that boots before its USB-serial adapter), then lost while running (the
// adapter unplugged) and laid again, a libmodbus RTU slave at the far end. Each outage is one
// event-log record, one notice and one line of standard error when it begins and one of each
// when the port is back; the tag stays unreliable meanwhile and is read once the port opens.
// While a trouble's end waits for the hold, its notice says what the source does now, and a
// notice that says the level has no value (the port does not open or is lost, the device does not
// answer) never stands beside a level read as current.

#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_connection_notices_test_support.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <thread>

using namespace zm_test;
using std::chrono::milliseconds;

namespace {

constexpr int kReopenMs = 200;
// The notice of the level's block.
const QString kLevelBlock = QStringLiteral("RTU1, device 1, function 3 at address 4");

// The lines of standard error the program's message handler is given meanwhile.
class StandardErrorLines
{
public:
    StandardErrorLines()
    {
        {
            std::lock_guard<std::mutex> lock(mutex());
            lines().clear();
        }
        m_before = qInstallMessageHandler(&StandardErrorLines::handle);
    }
    ~StandardErrorLines() { qInstallMessageHandler(m_before); }
    StandardErrorLines(const StandardErrorLines&) = delete;
    StandardErrorLines& operator=(const StandardErrorLines&) = delete;

    // The lines that begin with prefix.
    static QStringList beginningWith(const QString& prefix)
    {
        std::lock_guard<std::mutex> lock(mutex());
        QStringList found;
        for (const QString& line : lines())
            if (line.startsWith(prefix))
                found << line;
        return found;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines() << text;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

    QtMessageHandler m_before = nullptr;
};

class RtuPortNoticesTest : public ConnectionNoticesTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(wireNotices("libzm_modbus_rtu_clnt.so", true));
        // A port that comes back is opened, and told back, within a fraction of a second.
        setIntervals = reinterpret_cast<SetIntervals*>(dlsym(library, "SetIntervals"));
        ASSERT_NE(setIntervals, nullptr);
        setIntervals(300, kReopenMs, 10000, 300);
        line = std::make_unique<zm_rtu_test::PtyPair>(programDir.path().toStdString());
        driver = addRoot(new ZMCoreDriverModbusRTUElement(nullptr, ZMElementType::Modbus_RTU, 1,
                                                          QStringLiteral("RTU1")));
        driver->m_hModuleDll = library;
        ZMDriverModbusRTUSettings& s = driver->GetSettings();
        s.setDeviceID(1);
        s.setComPort1(QString::fromStdString(line->master()));
        s.setComPort2(QStringLiteral("Not used"));
        watchLevel(driver, QStringLiteral("RTU1"), 4);
        const QString port = QString::fromStdString(line->master());
        withoutLevel = [port](const Notices& now) {
            const QString ofPort = now.value(QStringLiteral("RTU1, serial port ") + port);
            const QString ofDevice = now.value(QStringLiteral("RTU1, port ") + port);
            // A reply that came only on a retry is a value all the same.
            return ofPort.contains(QStringLiteral(" does not open (")) ||
                   ofPort.contains(QStringLiteral(" is lost (")) ||
                   (ofDevice.startsWith(QStringLiteral("Device 1 does not answer on ")) &&
                    !ofDevice.contains(QStringLiteral("the reply came"))) ||
                   now.value(kLevelBlock)
                       .startsWith(QStringLiteral("Device 1 refused function 3 at address 4 "));
        };
    }
    void TearDown() override
    {
        EXPECT_FALSE(contradicted) << "a current level beside "
                                   << QStringList(contradiction.values()).join(" | ").toStdString();
        ConnectionNoticesTest::TearDown();
    }
    void letPeersGo() override
    {
        slave.reset();
        line.reset();
    }

    // The line and its slave, the level register holding value.
    void plugIn(std::uint16_t value)
    {
        line->lay();
        slave =
            std::make_unique<zm_rtu_test::RtuSlave>(line->slave(), std::initializer_list<int>{1});
        slave->setHolding(1, 4, value);
    }
    void unplug()
    {
        slave.reset();
        line->cut();
    }

    using SetIntervals = void(int deviceRetryMs, int reopenMs, int refusedWriteRetryMs,
                              int troubleHoldMs);
    SetIntervals* setIntervals = nullptr;
    std::unique_ptr<zm_rtu_test::PtyPair> line;
    std::unique_ptr<zm_rtu_test::RtuSlave> slave;
    ZMCoreDriverModbusRTUElement* driver = nullptr;
};

TEST_F(RtuPortNoticesTest, APortMissingAtStartOrUnpluggedIsToldOnceAndPolledOnceItIsBack)
{
    const StandardErrorLines standardError;
    QSignalSpy told(&ZMRuntimeHealth::instance(), &ZMRuntimeHealth::changed);
    const QString port = QString::fromStdString(line->master());
    const QString part = QStringLiteral("RTU1, serial port ") + port;
    const QString until = QStringLiteral(": polled once it opens; its values are unreliable "
                                         "meanwhile");
    const QString missing =
        QStringLiteral("Port %1 does not open (No such file or directory)").arg(port) + until;
    const QString back = QStringLiteral("Port %1 is open again: ").arg(port);
    const QString ofDriver = QStringLiteral("Driver \"RTU1\": ");
    line->cut();
    startRun();

    // Missing: told once, however often it is tried again; the tag has no value.
    ASSERT_TRUE(cycleUntil([&] { return notices().contains(part); }));
    EXPECT_EQ(notices(), (Notices{{part, missing}}));
    for (int i = 0; i < 10; ++i) {
        cycle();
        std::this_thread::sleep_for(milliseconds(kReopenMs / 2));
    }
    EXPECT_TRUE(unreliable(10));
    EXPECT_EQ(loggedNow(), QStringList{QStringLiteral("malfunction: ") + missing + " | RTU1"});
    EXPECT_EQ(StandardErrorLines::beginningWith(ofDriver),
              QStringList{ofDriver + QStringLiteral("malfunction: ") + missing});

    // Plugged in: polled, and told back once.
    plugIn(44);
    ASSERT_TRUE(cycleUntil([&] { return levelIs(44.0) && notices().isEmpty(); }));
    QStringList records = loggedNow();
    ASSERT_EQ(records.size(), 2) << records.join('\n').toStdString();
    EXPECT_THAT(records[1].toStdString(), ::testing::StartsWith(("normal: " + back).toStdString()));
    EXPECT_EQ(StandardErrorLines::beginningWith(ofDriver).size(), 2);

    // Unplugged while running: the same, the port named lost.
    unplug();
    ASSERT_TRUE(cycleUntil([&] { return notices().contains(part) && unreliable(10); }));
    EXPECT_THAT(notices().value(part).toStdString(),
                ::testing::StartsWith(QStringLiteral("Port %1 is lost (").arg(port).toStdString()));
    plugIn(45);
    ASSERT_TRUE(cycleUntil([&] { return levelIs(45.0) && notices().isEmpty(); }));
    records = loggedNow();
    ASSERT_EQ(records.size(), 4) << records.join('\n').toStdString();
    EXPECT_THAT(records[2].toStdString(),
                ::testing::StartsWith(("malfunction: Port " + port + " is lost (").toStdString()));
    EXPECT_THAT(records[3].toStdString(), ::testing::StartsWith(("normal: " + back).toStdString()));
    const QStringList lines = StandardErrorLines::beginningWith(ofDriver);
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i], ofDriver + records[i].section(QStringLiteral(" | "), 0, 0));
    QCoreApplication::processEvents();
    // The notice was set twice, said twice that the port is open again, and cleared twice.
    EXPECT_EQ(told.count(), 6);
}

// A device that stops answering and answers again, twice within the hold: its notice says at its
// first answer that it answers again, with the time, and at the next silence that it does not,
// while the tag turns current and unreliable with it; the event log and standard error keep one
// beginning and one end.
TEST_F(RtuPortNoticesTest, ADevicesNoticeSaysWhatIsTrueWhileItsEndWaits)
{
    // Longer than any step below takes, so that only the last return ends the trouble.
    constexpr int kHoldMs = 8000;
    setIntervals(300, kReopenMs, 10000, kHoldMs);
    const StandardErrorLines standardError;
    const QString port = QString::fromStdString(line->master());
    const QString part = QStringLiteral("RTU1, port ") + port;
    const QString silent = QStringLiteral("Device 1 does not answer on %1: no reply").arg(port);
    const QRegularExpression answers(
        QStringLiteral("^Device 1 answers again on %1 since \\d\\d:\\d\\d:\\d\\d$")
            .arg(QRegularExpression::escape(port)));
    const QString ofDriver = QStringLiteral("Driver \"RTU1\": ");
    plugIn(41);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return levelIs(41.0); }));

    // Every cycle, a current level never stands beside a notice that says the device is silent
    // (withoutLevel).
    for (int turn = 0; turn < 2; ++turn) {
        slave->setSilent(1, true);
        ASSERT_TRUE(cycleUntil([&] {
            return notices().value(part).startsWith(silent) && unreliable(10);
        })) << qPrintable(notices().value(part));
        slave->setSilent(1, false);
        ASSERT_TRUE(cycleUntil([&] { return answers.match(notices().value(part)).hasMatch(); }))
            << qPrintable(notices().value(part));
        EXPECT_TRUE(cycleUntil([&] { return levelIs(41.0); }));
    }
    EXPECT_EQ(loggedNow().size(), 1);
    ASSERT_TRUE(
        cycleUntil([&] { return !notices().contains(part); }, milliseconds(kHoldMs + 5000)));
    EXPECT_FALSE(contradicted);
    const QStringList records = loggedNow();
    ASSERT_EQ(records.size(), 2) << records.join('\n').toStdString();
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("malfunction: ") + silent));
    EXPECT_TRUE(records[1].startsWith(QStringLiteral("normal: Device 1 answers again on ") + port +
                                      QStringLiteral(": ")));
    const QStringList lines = StandardErrorLines::beginningWith(ofDriver);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(lines[i], ofDriver + records[i].section(QStringLiteral(" | "), 0, 0));
}

// A block the device refuses and answers again, twice within the hold: its notice says at its
// first answer that it is answered again, before its value reads as current, and at the next
// refusal that it is refused; the event log keeps one beginning and one end.
TEST_F(RtuPortNoticesTest, ARefusedBlocksNoticeSaysWhatIsTrueWhileItsEndWaits)
{
    constexpr int kHoldMs = 8000;
    setIntervals(300, kReopenMs, 10000, kHoldMs);
    const QString port = QString::fromStdString(line->master());
    const QString refused = QStringLiteral("Device 1 refused function 3 at address 4 (1 values) "
                                           "on %1 with ")
                                .arg(port);
    const QRegularExpression answers(
        QStringLiteral("^Device 1 answers function 3 at address 4 on %1 again since "
                       "\\d\\d:\\d\\d:\\d\\d$")
            .arg(QRegularExpression::escape(port)));
    plugIn(41);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return levelIs(41.0); }));
    for (int turn = 0; turn < 2; ++turn) {
        slave->refuse(1, 3, 4);
        ASSERT_TRUE(cycleUntil([&] {
            return notices().value(kLevelBlock).startsWith(refused) && unreliable(10);
        })) << qPrintable(notices().value(kLevelBlock));
        slave->stopRefusing(1, 3, 4);
        ASSERT_TRUE(cycleUntil([&] { return levelIs(41.0); }));
        EXPECT_TRUE(answers.match(notices().value(kLevelBlock)).hasMatch())
            << qPrintable(notices().value(kLevelBlock));
    }
    ASSERT_TRUE(
        cycleUntil([&] { return !notices().contains(kLevelBlock); }, milliseconds(kHoldMs + 5000)));
    const QStringList records = loggedNow();
    ASSERT_EQ(records.size(), 2) << records.join('\n').toStdString();
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("malfunction: ") + refused));
    EXPECT_TRUE(records[1].startsWith(
        QStringLiteral("normal: Device 1 answers function 3 at address 4 on %1 again: ")
            .arg(port)));
}

} // namespace

// The plug-in's threads run event loops, which need the application object the runtime has.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
