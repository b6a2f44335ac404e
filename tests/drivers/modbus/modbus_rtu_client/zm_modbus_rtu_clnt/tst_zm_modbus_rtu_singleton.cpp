// The Modbus RTU register store's poll plan, through the plug-in loaded as the runtime loads it,
// against a libmodbus RTU slave over a socat pseudo-terminal pair that refuses reads of its
// outputs (exception 2, illegal data address), as many devices do: a register configured as an
// output is never read, alone or along with its neighbours, so its refusal never reaches the
// operator, while the registers read around it are polled and the outputs are written.

#include "tests/drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_test_support.h"

#include <gmock/gmock.h>

#include <QCoreApplication>

using namespace zm_rtu_test;

namespace {

// The host's codes of the tables, and the read function of each.
constexpr unsigned kCoils = 0;
constexpr unsigned kHolding = 3;

int readFunction(unsigned table)
{
    return table == kCoils ? 1 : 3;
}

struct Register
{
    unsigned table;
    int address;
};

TEST_F(ModbusRtuTest, AnOutputIsNeverReadAndItsRefusalIsNeverTold)
{
    const struct
    {
        const char* name;
        std::string units;
        std::vector<Register> outputs; // the slave refuses reads that begin there
        std::vector<Register> reads;   // each holds 100 + its address at the slave
    } cases[] = {
        {"output below a read",
         Unit("HoldingRegisters", 8, 0, 1) + Unit("HoldingRegisters", 10),
         {{kHolding, 8}},
         {{kHolding, 10}}},
        {"output between two reads",
         Unit("HoldingRegisters", 4) + Unit("HoldingRegisters", 6, 0, 1) +
             Unit("HoldingRegisters", 8),
         {{kHolding, 6}},
         {{kHolding, 4}, {kHolding, 8}}},
        {"coil output below a coil read",
         Unit("Coils", 3, 0, 1) + Unit("Coils", 5),
         {{kCoils, 3}},
         {{kCoils, 5}}},
        {"32-bit output beside a read",
         Unit("HoldingRegisters", 20, 1, 1) + Unit("HoldingRegisters", 21, 1, 1) +
             Unit("HoldingRegisters", 23),
         {{kHolding, 20}, {kHolding, 21}},
         {{kHolding, 23}}},
        {"only outputs",
         Unit("HoldingRegisters", 8, 0, 1) + Unit("Coils", 2, 0, 1),
         {{kHolding, 8}, {kCoils, 2}},
         {}},
    };
    int lineNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line(programDir, "o" + std::to_string(++lineNumber));
        const std::string port = line.master();
        RtuSlave slave(line.slave(), {1});
        for (const Register& output : c.outputs)
            slave.refuse(1, readFunction(output.table), output.address);
        for (const Register& r : c.reads) {
            if (r.table == kCoils)
                slave.setCoil(1, r.address, true);
            else
                slave.setHolding(1, r.address, static_cast<std::uint16_t>(100 + r.address));
        }
        MessageRecorder* heard = nullptr;
        IZMModbusRTUClnt* client =
            make(Configuration(port, "Not used", 1, c.units), nullptr, &heard);
        ASSERT_TRUE(client->start());
        for (const Register& r : c.reads)
            EXPECT_TRUE(waitForValue(client, io(r.table, r.address, 1, port),
                                     r.table == kCoils ? 1.0 : 100.0 + r.address));
        // Every read has gone out a few times.
        const auto reads = [&] {
            return slave.countFrames([](const RtuSlave::Frame& f) { return f.function() <= 4; });
        };
        EXPECT_TRUE(waitFor([&] { return reads() >= 5 * c.reads.size(); }));
        // The outputs are written, and the device counts as delivering.
        for (const Register& output : c.outputs)
            EXPECT_TRUE(writeTaken(client, io(output.table, output.address, 1, port), 1.0))
                << output.address;
        EXPECT_TRUE(waitForStatus(client, 0.0, 0.0));

        for (const Register& output : c.outputs) {
            const auto covers = [&](const RtuSlave::Frame& f) {
                return f.function() == readFunction(output.table) &&
                       f.address() <= output.address && output.address < f.address() + f.count();
            };
            EXPECT_EQ(slave.countFrames(covers), 0u) << "output " << output.address << " was read";
        }
        EXPECT_EQ(heard->count("malfunction"), 0u)
            << (heard->messages().empty() ? std::string() : heard->messages()[0].text);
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
