// A port thread of the Modbus RTU master plug-in, loaded as the runtime loads it, when its serial
// port is not there: missing when the run starts (a station that boots before its USB-serial
// adapter), busy in another program's hands, or gone while running (an unplugged adapter: the
// socat pair ends). Each driver on the port hears once that it went and once that it is back (and
// at once, for its notice, that it is open again), its values stay unreliable meanwhile, nothing
// reaches the line, and polling starts once the port opens, against a libmodbus RTU slave at the
// far end. Two units on one line: one silent from the start keeps the other's pace from its
// first silence, and one whose answers are wrong is the only one whose drivers hear of it.

#include "tests/drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_test_support.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QSerialPort>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace zm_rtu_test;

namespace {

TEST_F(ModbusRtuTest, APortThatIsNotThereIsToldOnceTriedAgainAndPolledOnceItOpens)
{
    enum class Outage
    {
        MissingAtStart,  // no such device yet: the pair is laid only later
        BusyAtStart,     // another program holds it open
        LostWhileRunning // the pair ends after both drivers were heard
    };
    const struct
    {
        const char* name;
        Outage outage;
        const char* why; // after "Port <port> "
    } cases[] = {
        {"missing at start", Outage::MissingAtStart, "does not open (No such file or directory)"},
        {"busy at start", Outage::BusyAtStart,
         "does not open (Permission error while locking the device)"},
        {"lost while running", Outage::LostWhileRunning, "is lost ("},
    };
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line(programDir, "p" + std::to_string(++lineNumber));
        const std::string port = line.master();
        std::unique_ptr<RtuSlave> slave;
        const auto serve = [&] {
            slave = std::make_unique<RtuSlave>(line.slave(), std::initializer_list<int>{1, 2});
            slave->setHolding(1, 4, 44);
        };
        QSerialPort holder;
        if (c.outage == Outage::MissingAtStart) {
            line.cut();
        } else {
            serve();
        }
        if (c.outage == Outage::BusyAtStart) {
            holder.setPortName(QString::fromStdString(port));
            ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
        }
        // Two drivers on the port: one reads, one has only an output there.
        bool accepted = false;
        MessageRecorder* heardReader = nullptr;
        MessageRecorder* heardWriter = nullptr;
        IZMModbusRTUClnt* reader =
            make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 4)), &accepted,
                 &heardReader);
        EXPECT_TRUE(accepted) << "a port that is not there is no fault of the configuration";
        IZMModbusRTUClnt* writer =
            make(Configuration(port, "Not used", 2, Unit("HoldingRegisters", 8, 0, 1)), &accepted,
                 &heardWriter);
        EXPECT_TRUE(accepted);
        ASSERT_TRUE(writer->start());
        const ZM_IO level = io(3, 4, 1, port);
        const ZM_IO output = io(3, 8, 2, port);
        if (c.outage == Outage::LostWhileRunning) {
            ASSERT_TRUE(waitForValue(reader, level, 44.0));
            ASSERT_TRUE(waitForStatus(writer, 0.0, 0.0));
            slave.reset();
            line.cut();
        }

        // Each driver hears once that the port went, with the system's reason.
        const auto gone = ::testing::AllOf(
            ::testing::StartsWith("Port " + port + " " + c.why),
            ::testing::EndsWith(": polled once it opens; its values are unreliable meanwhile"));
        for (MessageRecorder* heard : {heardReader, heardWriter}) {
            ASSERT_TRUE(waitFor([&] { return heard->count("malfunction") == 1; }));
            EXPECT_EQ(heard->messages()[0].category, "malfunction");
            EXPECT_THAT(heard->messages()[0].text, gone);
        }
        EXPECT_EQ(read(reader, level), kNoValue);
        EXPECT_TRUE(waitForStatus(reader, 1.0, 7.0));
        EXPECT_TRUE(waitForStatus(writer, 1.0, 7.0));
        EXPECT_FALSE(writer->write("", output, 9.0, 0)); // no port to send it on
        // Several attempts to open it again fail meanwhile: nothing new is told.
        std::this_thread::sleep_for(milliseconds(5 * kReopenMs));
        EXPECT_EQ(heardReader->messages().size(), 1u);
        EXPECT_EQ(heardWriter->messages().size(), 1u);
        if (slave) {
            EXPECT_EQ(slave->frames().size(), 0u) << "a request reached the line of a busy port";
        }

        // The port comes: its devices are polled and written, and it is told back once.
        switch (c.outage) {
        case Outage::MissingAtStart:
        case Outage::LostWhileRunning:
            line.lay();
            serve();
            break;
        case Outage::BusyAtStart:
            holder.close();
            break;
        }
        EXPECT_TRUE(waitForValue(reader, level, 44.0));
        EXPECT_TRUE(waitForStatus(reader, 0.0, 0.0));
        EXPECT_TRUE(writeTaken(writer, output, 9.0));
        EXPECT_EQ(slave->holding(2, 8), 9);
        EXPECT_TRUE(waitForStatus(writer, 0.0, 0.0));
        const auto back =
            ::testing::AllOf(::testing::StartsWith("Port " + port + " is open again: "),
                             ::testing::ContainsRegex(": [1-9][0-9]* bad answers? meanwhile$"));
        for (MessageRecorder* heard : {heardReader, heardWriter}) {
            ASSERT_TRUE(waitFor([&] { return heard->count("normal") == 1; }));
            const auto messages = heard->records();
            ASSERT_EQ(messages.size(), 2u) << "the devices said nothing of the port's outage";
            // The notice said the port was open again before its end was told.
            EXPECT_TRUE(NoticesFollowTheTruth(heard->messages(), "Port " + port + " ",
                                              "Port " + port + " is open again"));
            EXPECT_EQ(messages[1].category, "normal");
            EXPECT_THAT(messages[1].text, back);
        }
        closeAll();
    }
}

// Two units on one line, unit 2 silent from the start. Its retries are its turns from its first
// silence on: each try of it holds the line for one time-out and the quiet after it, never for all
// its repeats, so unit 1 is asked between any two of them and a change of its value is read within
// that. Unit 2 is failed once its retries went unanswered too, told once to its own driver alone,
// and its register is never read meanwhile.
TEST_F(ModbusRtuTest, ALiveUnitKeepsItsPaceFromTheFirstSilenceOfAnother)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kTimeoutMs = 500;
    // One try of a silent unit and its quiet take two time-outs (and a window); all its repeats
    // at once would take five.
    constexpr auto kLongestWait = milliseconds(4 * kTimeoutMs);
    PtyPair line(programDir);
    RtuSlave slave(line.slave(), {1, 2});
    slave.setHolding(1, 4, 11);
    slave.setHolding(2, 4, 22);
    slave.setSilent(2, true);
    // The runtime's rest: nothing of the first silence waits for it.
    library.setIntervals(2000, kReopenMs, kRefusedWriteRetryMs, kTroubleHoldMs);
    const std::string port = line.master();
    const std::string timeout = "timeout=\"" + std::to_string(kTimeoutMs) + "\"";
    MessageRecorder* heardOne = nullptr;
    MessageRecorder* heardTwo = nullptr;
    IZMModbusRTUClnt* one =
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 4), timeout), nullptr,
             &heardOne);
    IZMModbusRTUClnt* two =
        make(Configuration(port, "Not used", 2, Unit("HoldingRegisters", 4), timeout), nullptr,
             &heardTwo);
    ASSERT_TRUE(one->start());
    ASSERT_TRUE(waitForValue(one, io(3, 4, 1, port), 11.0));
    const auto toTwo = [](const RtuSlave::Frame& f) { return f.device() == 2; };
    ASSERT_TRUE(waitFor([&] { return slave.countFrames(toTwo) >= 1; }));
    // A change while unit 2's first try waits is read before its next try.
    const auto changed = Clock::now();
    slave.setHolding(1, 4, 12);
    ASSERT_TRUE(waitForValue(one, io(3, 4, 1, port), 12.0));
    const auto served = Clock::now() - changed;
    EXPECT_LT(served, kLongestWait)
        << "unit 1's change read after " << std::chrono::duration_cast<milliseconds>(served).count()
        << " ms";
    bool twoRead = false;
    ASSERT_TRUE(waitFor(
        [&] {
            twoRead = twoRead || read(two, io(3, 4, 2, port)) != kNoValue;
            return heardTwo->count("malfunction") == 1;
        },
        milliseconds(30000)));
    EXPECT_FALSE(twoRead) << "the silent unit's register read a value";

    // Until unit 2 was failed: its four tries, each alone between requests to unit 1.
    const std::vector<RtuSlave::Frame> frames = slave.frames();
    Clock::duration longestWait{};
    Clock::time_point lastToOne{};
    int triesOfTwo = 0;
    int previousDevice = 0;
    for (const RtuSlave::Frame& frame : frames) {
        if (frame.device() == 2) {
            EXPECT_NE(previousDevice, 2) << "unit 2 asked again before unit 1";
            if (++triesOfTwo > 4)
                break;
        } else if (frame.device() == 1) {
            if (lastToOne != Clock::time_point{})
                longestWait = std::max(longestWait, frame.when - lastToOne);
            lastToOne = frame.when;
        }
        previousDevice = frame.device();
    }
    EXPECT_GE(triesOfTwo, 4);
    EXPECT_LT(longestWait, kLongestWait)
        << "unit 1 waited " << std::chrono::duration_cast<milliseconds>(longestWait).count()
        << " ms";
    EXPECT_THAT(heardTwo->records(),
                ::testing::ElementsAre(MessageRecorder::Message{
                    "malfunction", "Device 2 does not answer on " + port + ": no reply within " +
                                       std::to_string(kTimeoutMs) + " ms"}));
    EXPECT_THAT(heardOne->messages(), ::testing::IsEmpty());
    EXPECT_EQ(status(one), std::make_pair(0.0, 0.0));
    EXPECT_EQ(status(two), std::make_pair(1.0, 7.0));

    slave.setSilent(2, false);
    EXPECT_TRUE(waitForValue(two, io(3, 4, 2, port), 22.0));
}

// Two units on one line, unit 1's answers wrong in each way a unit spoils its own exchanges:
// told once to unit 1's driver when it begins and once when it is over, never to unit 2's, whose
// values stay good all the while.
TEST_F(ModbusRtuTest, ALineFaultOfOneUnitIsToldToItsDriverAlone)
{
    using Bytes = std::vector<std::uint8_t>;
    using Emissions = std::vector<RtuSlave::Emission>;
    const struct
    {
        const char* name;
        Emissions (*answer)(const Bytes& right);
        const char* why; // after "Answers on <port> do not fit their requests: "
    } cases[] = {
        {"a bad CRC",
         [](const Bytes& right) {
             Bytes wrong = right;
             wrong.back() ^= 0x5A;
             return Emissions{{0, wrong}};
         },
         "wrong answer from the line to HoldingRegisters 4 x 1 of device 1: CRC"},
        {"every answer twice",
         [](const Bytes& right) {
             return Emissions{{0, right}, {5, right}};
         },
         "stray input: "},
        {"answers cut short",
         [](const Bytes& right) {
             return Emissions{{0, Bytes(right.begin(), right.begin() + 3)}};
         },
         "wrong answer from the line to HoldingRegisters 4 x 1 of device 1: a frame cut short"},
    };
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line(programDir, "u" + std::to_string(++lineNumber));
        const std::string port = line.master();
        RtuSlave slave(line.slave(), {1, 2});
        slave.setHolding(1, 4, 11);
        slave.setHolding(2, 4, 22);
        MessageRecorder* heardOne = nullptr;
        MessageRecorder* heardTwo = nullptr;
        make(Configuration(port, "Not used", 1, Unit("HoldingRegisters", 4)), nullptr, &heardOne);
        IZMModbusRTUClnt* two = make(
            Configuration(port, "Not used", 2, Unit("HoldingRegisters", 4)), nullptr, &heardTwo);
        ASSERT_TRUE(two->start());
        ASSERT_TRUE(waitForValue(clients.front(), io(3, 4, 1, port), 11.0));
        ASSERT_TRUE(waitForValue(two, io(3, 4, 2, port), 22.0));

        std::atomic<bool> faulty{true};
        slave.setShaper([&](const RtuSlave::Frame& request, const Bytes& right) {
            return faulty && request.device() == 1 ? c.answer(right) : Emissions{{0, right}};
        });
        int twoMissed = 0;
        ASSERT_TRUE(waitFor([&] {
            twoMissed += read(two, io(3, 4, 2, port)) == Reading(22.0) ? 0 : 1;
            return heardOne->count("malfunction") == 1;
        }));
        // Long enough for many of unit 1's wrong answers.
        const auto end = std::chrono::steady_clock::now() + milliseconds(1000);
        while (std::chrono::steady_clock::now() < end) {
            twoMissed += read(two, io(3, 4, 2, port)) == Reading(22.0) ? 0 : 1;
            std::this_thread::sleep_for(milliseconds(5));
        }
        faulty = false;
        ASSERT_TRUE(waitFor([&] {
            twoMissed += read(two, io(3, 4, 2, port)) == Reading(22.0) ? 0 : 1;
            return heardOne->count("normal") == 1;
        }));
        EXPECT_EQ(twoMissed, 0) << "unit 2's value was not current while unit 1 answered wrongly";
        EXPECT_THAT(heardTwo->messages(), ::testing::IsEmpty());
        const auto records = heardOne->records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_THAT(records[0].text, ::testing::StartsWith("Answers on " + port +
                                                           " do not fit their requests: " + c.why));
        EXPECT_THAT(records[1].text,
                    ::testing::StartsWith("Answers on " + port + " fit their requests again: "));
        closeAll();
    }
}

} // namespace

// The plug-in's objects are QObjects of a program with an application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
