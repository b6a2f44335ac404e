// A value read along a chain of three real runtime stations on 127.0.0.1
// (zm_r5_chain_test_fixture.h): A reads "Level" (id 1001) from holding register 3 of its device,
// B reads it from A over R5 and derives its variable "Derived" (id 1002) from it, and C reads both
// from B, shows "Level" in its variable "Shown" (id 1004) and copies "Derived" onto holding
// register 4 of a device of its own, the panel. C's operator never speaks to A. In one table of
// faults at the far end (A's device stops answering, is switched off, or A itself is killed) the
// test reads what C serves through an R5 client of its own: within a bound the value is
// unreliable at C, wherever it went there (its tags, the variable fed by them), C never serves a
// value the device did not hold (no frozen value taken as current, no made-up 0) and writes
// nothing onto its panel meanwhile, C's operator is told which station refused the value, and once
// the far end is back the new value is current at C again, on the panel too, and told so, with
// nothing from before the fault served on the way (A stopped keeps the value it had read and the
// requests it had not answered).

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_chain_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>
#include <ostream>

namespace {

using T = ZMElementType;
using zm_test::ChainStation;
using zm_test::kChainRegister;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;

constexpr long kLevelId = 1001;
constexpr long kDerivedId = 1002;
constexpr long kShownId = 1004;
constexpr long kCopyId = 1005;
constexpr int kCopyRegister = 4;
constexpr std::uint16_t kBefore = 42;
constexpr std::uint16_t kAfter = 50;
constexpr std::uint16_t kPanelStart = 1;
// From the fault to C's refusal: A's device given up (the 0.1 s poll and the driver's answer
// time-out) or A lost at B (R5's answer time-out of 1 s), then B's refusal at C's next read, each
// station's cycle 50 ms; with room for a machine loaded many times over.
const qint64 kNoticeBoundMs = zm_test::Scaled(15000);
// How long A's driver lets a value it read be current: its poll of 0.1 s and the answer time-out
// of 1 s, the first try and three retries, and one more.
constexpr qint64 kFarEndFreshMs = 5100;

enum class Fault
{
    DeviceSilent,  // A's device keeps its connections and answers nothing
    DeviceOff,     // A's device goes: listener and connections closed
    StationKilled, // A is killed with SIGKILL
    StationStopped // A stands still (SIGSTOP) with its connections open, then runs on
};

struct FarEndFault
{
    const char* name;
    Fault fault;
    // The row's name in the test's messages.
    friend void PrintTo(const FarEndFault& row, std::ostream* out) { *out << row.name; }
};

class ChainReads : public zm_test::R5ChainTest, public ::testing::WithParamInterface<FarEndFault>
{
protected:
    ChainReads() : R5ChainTest("tst_zm_r5_chain_reads_process") {}

    // The three projects of the chain, with C's panel on panelPort.
    void writeChain(quint16 panelPort)
    {
        ASSERT_TRUE(newChain());
        {
            zm_test::RuntimeProjectTree tree{4000};
            workstation(tree, ChainStation::A);
            zm_test::AddModbusRegister(tree, tree.Add(nullptr, T::Sources_Destinations),
                                       devicePort(), QStringLiteral("Level"), kLevelId,
                                       kChainRegister, 0);
            ASSERT_TRUE(write(tree, ChainStation::A));
        }
        {
            zm_test::RuntimeProjectTree tree{4000};
            const zm_test::StationWorkstation station = workstation(tree, ChainStation::B);
            ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
            ZMCoreDriverRWElement* driver =
                zm_test::AddR5Driver(tree, sources, port(ChainStation::A));
            zm_test::LinkIn(zm_test::AddLintVariable(tree, station.channels,
                                                     QStringLiteral("Derived"), kDerivedId,
                                                     QStringLiteral("0")),
                            zm_test::AddR5Tag(tree, driver, QStringLiteral("Level"), kLevelId, 0));
            ASSERT_TRUE(write(tree, ChainStation::B));
        }
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation station = workstation(tree, ChainStation::C);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWElement* driver = zm_test::AddR5Driver(tree, sources, port(ChainStation::B));
        ZMCoreBaseElement* level =
            zm_test::AddR5Tag(tree, driver, QStringLiteral("Level"), kLevelId, 0);
        ZMCoreBaseElement* derived =
            zm_test::AddR5Tag(tree, driver, QStringLiteral("Derived"), kDerivedId, 0);
        zm_test::LinkIn(zm_test::AddLintVariable(tree, station.channels, QStringLiteral("Shown"),
                                                 kShownId, QStringLiteral("0")),
                        level);
        zm_test::LinkIn(zm_test::AddModbusRegister(tree, sources, panelPort, QStringLiteral("Copy"),
                                                   kCopyId, kCopyRegister, 1),
                        derived);
        ASSERT_TRUE(write(tree, ChainStation::C));
    }
};

INSTANTIATE_TEST_SUITE_P(Rows, ChainReads,
                         ::testing::Values(FarEndFault{"DeviceSilent", Fault::DeviceSilent},
                                           FarEndFault{"DeviceOff", Fault::DeviceOff},
                                           FarEndFault{"StationKilled", Fault::StationKilled},
                                           FarEndFault{"StationStopped", Fault::StationStopped}),
                         [](const ::testing::TestParamInfo<FarEndFault>& row) {
                             return std::string(row.param.name);
                         });

// The writes a device received (functions 5, 6, 15 and 16).
int writesReceived(ZMModbusTestSlave& device)
{
    int writes = 0;
    for (const ZMModbusTestSlave::Request& request : device.requests())
        writes += request.function == 5 || request.function == 6 || request.function == 15 ||
                  request.function == 16;
    return writes;
}

// What the far end holds is what C's operator meets, two stations away: a value lost there is
// unreliable at C within a bound, never current, and current again once it is back.
TEST_P(ChainReads, AValueLostTwoStationsAwayIsUnreliableAtTheFarEndUntilItIsBack)
{
    const Fault fault = GetParam().fault;
    ZMModbusTestSlave panel;
    panel.setHolding(kCopyRegister, kPanelStart);
    writeChain(static_cast<quint16>(panel.port()));
    if (HasFatalFailure())
        return;
    auto device = std::make_unique<ZMModbusTestSlave>(devicePort());
    device->setHolding(kChainRegister, kBefore);
    startChain();
    if (HasFatalFailure())
        return;
    Observer atC(m_ClientLibrary, port(ChainStation::C), {kLevelId, kDerivedId, kShownId});
    ASSERT_TRUE(atC.valid());
    double last = 0.0;
    for (long id : {kLevelId, kDerivedId, kShownId})
        ASSERT_TRUE(atC.waitFor(id, kBefore, &last, kR5StartWaitMs)) << id << "\n" << output();
    ASSERT_TRUE(within(kR5StartWaitMs, [&] { return panel.holding(kCopyRegister) == kBefore; }))
        << output();
    panel.clearRequests();

    switch (fault) {
    case Fault::DeviceSilent:
        device->setSilent(true);
        break;
    case Fault::DeviceOff:
        device.reset();
        break;
    case Fault::StationKilled:
        kill(ChainStation::A);
        break;
    case Fault::StationStopped:
        signal(ChainStation::A, SIGSTOP);
        break;
    }
    QElapsedTimer sinceFault;
    sinceFault.start();
    // Until C refuses all three, what it serves is what the device held; after, nothing.
    bool refused[3] = {false, false, false};
    qint64 refusedAt = -1;
    while (sinceFault.elapsed() < kNoticeBoundMs + 3000) {
        int i = 0;
        for (long id : {kLevelId, kDerivedId, kShownId}) {
            double value = 0.0;
            const bool served = atC.readValue(id, &value);
            if (served) {
                EXPECT_FALSE(refused[i]) << id << " served again as " << value << " at "
                                         << sinceFault.elapsed() << " ms\n"
                                         << output();
                EXPECT_EQ(value, kBefore) << id << "\n" << output();
            }
            refused[i] = refused[i] || !served;
            ++i;
        }
        if (refusedAt < 0 && refused[0] && refused[1] && refused[2])
            refusedAt = sinceFault.elapsed();
        if (refusedAt >= 0 && sinceFault.elapsed() > refusedAt + 2000)
            break;
        QTest::qWait(50);
    }
    std::printf("C served the lost value on as current for %lld ms\n",
                static_cast<long long>(refusedAt));
    ASSERT_GE(refusedAt, 0) << output();
    EXPECT_LT(refusedAt, kNoticeBoundMs);
    EXPECT_EQ(writesReceived(panel), 0) << output();
    EXPECT_EQ(panel.holding(kCopyRegister), kBefore);
    // C's operator learns which station refused which value, and why.
    const QString fromB =
        QStringLiteral("R5 station 127.0.0.1:%1 refused the value of ").arg(port(ChainStation::B));
    EXPECT_TRUE(zm_test::waitForEventLog(project(ChainStation::C), fromB))
        << records(ChainStation::C);
    for (long id : {kLevelId, kDerivedId})
        EXPECT_TRUE(zm_test::waitForEventLog(project(ChainStation::C),
                                             QStringLiteral("(id %1): it is unreliable.").arg(id)))
            << records(ChainStation::C);

    // The far end back with a new value: current at C again, on its panel too, and told.
    switch (fault) {
    case Fault::DeviceSilent:
        device->setHolding(kChainRegister, kAfter);
        device->setSilent(false);
        break;
    case Fault::DeviceOff:
        device = std::make_unique<ZMModbusTestSlave>(devicePort());
        device->setHolding(kChainRegister, kAfter);
        break;
    case Fault::StationKilled:
        device->setHolding(kChainRegister, kAfter);
        start(ChainStation::A);
        break;
    case Fault::StationStopped:
        device->setHolding(kChainRegister, kAfter);
        // A stands still past what its driver lets the level it read be current for (the 0.1 s
        // poll and four answer time-outs of 1 s), so that none of it is current when A runs on.
        while (sinceFault.elapsed() < kFarEndFreshMs + 1000)
            QTest::qWait(50);
        signal(ChainStation::A, SIGCONT);
        break;
    }
    QElapsedTimer sinceBack;
    sinceBack.start();
    bool allAfter = false;
    qint64 servedBeforeAt = -1;
    while (!allAfter && sinceBack.elapsed() < kR5StartWaitMs) {
        allAfter = true;
        for (long id : {kLevelId, kDerivedId, kShownId}) {
            double value = 0.0;
            const bool served = atC.readValue(id, &value);
            if (served && value == kBefore && servedBeforeAt < 0)
                servedBeforeAt = sinceBack.elapsed();
            allAfter = allAfter && served && value == kAfter;
        }
        if (!allAfter)
            QTest::qWait(50);
    }
    ASSERT_TRUE(allAfter) << output();
    EXPECT_LT(servedBeforeAt, 0) << "the value from before the fault served again at "
                                 << servedBeforeAt << " ms\n"
                                 << output();
    std::printf("C served the new value %lld ms after the far end was back\n",
                static_cast<long long>(sinceBack.elapsed()));
    EXPECT_TRUE(within(zm_test::kR5WaitMs, [&] { return panel.holding(kCopyRegister) == kAfter; }))
        << output();
    EXPECT_TRUE(zm_test::waitForEventLog(
        project(ChainStation::C), QStringLiteral("(id %1) reads from R5 station 127.0.0.1:%2 again")
                                      .arg(kLevelId)
                                      .arg(port(ChainStation::B))))
        << records(ChainStation::C);
}

} // namespace
