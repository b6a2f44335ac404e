// A port thread of the Modbus RTU master plug-in, loaded as the runtime loads it, when its serial
// port is not there: missing when the run starts (a station that boots before its USB-serial
// adapter), busy in another program's hands, or gone while running (an unplugged adapter: the
// socat pair ends). Each driver on the port hears once that it went and once that it is back (and
// at once, for its notice, that it is open again), its values stay unreliable meanwhile, nothing
// reaches the line, and polling starts once the port opens, against a libmodbus RTU slave at the
// far end.

#include "tests/drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_test_support.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QSerialPort>

#include <memory>
#include <thread>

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

} // namespace

// The plug-in's objects are QObjects of a program with an application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
