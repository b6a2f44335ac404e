// A chain of three real runtime stations on 127.0.0.1 (zm_r5_chain_test_fixture.h) whose wall
// clocks are minutes apart, as stations of one plant are when one has no time server, and are
// stepped while they run, as a time server steps them when it comes: A reads "Level" (id 1001)
// from holding register 3 of its device, B reads it from A over R5 and C from B. Each station runs
// on a wall clock of its own (libfaketime, zm_stepped_wall_clock_test_support.h). How old a value
// is must be judged by the time that passed, whatever the clocks say: a value read well is
// current at C however far the clocks are apart, a change reaches C as fast as with clocks
// together, and a value lost at A is unreliable at C within the same bound, also after a step.

#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_chain_test_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

using T = ZMElementType;
using zm_test::ChainStation;
using zm_test::kChainRegister;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;

constexpr long kLevelId = 1001;

class ClocksApart : public zm_test::R5ChainTest
{
protected:
    ClocksApart() : R5ChainTest("tst_zm_r5_clocks_apart_process", Clock::Stepped) {}

    void writeChain()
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
        for (ChainStation station : {ChainStation::B, ChainStation::C}) {
            zm_test::RuntimeProjectTree tree{4000};
            workstation(tree, station);
            const ChainStation from =
                station == ChainStation::B ? ChainStation::A : ChainStation::B;
            zm_test::AddR5Tag(
                tree,
                zm_test::AddR5Driver(tree, tree.Add(nullptr, T::Sources_Destinations), port(from)),
                QStringLiteral("Level"), kLevelId, 0);
            ASSERT_TRUE(write(tree, station));
        }
    }

    // The stations' wall clocks, each moved from the machine's by an offset of its own.
    void setClocks(long a, long b, long c)
    {
        ASSERT_TRUE(m_ClockA.Set(a) && m_ClockB.Set(b) && m_ClockC.Set(c));
    }

    // How long C takes to serve value as current; -1 when it did not within waitMs. A refusal
    // meanwhile is a value judged old that was not.
    qint64 servedAtC(Observer& atC, double value, int waitMs, bool* refused)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            double served = 0.0;
            if (!atC.readValue(kLevelId, &served))
                *refused = true;
            else if (served == value)
                return clock.elapsed();
            QTest::qWait(20);
        }
        return -1;
    }
    // Whether C serves the value as current throughout ms.
    bool currentThroughout(Observer& atC, double value, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            double served = 0.0;
            if (!atC.readValue(kLevelId, &served) || served != value)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    zm_test::SteppedWallClock m_ClockA{m_Dir.filePath(QStringLiteral("offsetA"))};
    zm_test::SteppedWallClock m_ClockB{m_Dir.filePath(QStringLiteral("offsetB"))};
    zm_test::SteppedWallClock m_ClockC{m_Dir.filePath(QStringLiteral("offsetC"))};
};

// Minutes apart, then stepped the other way while running: the value's age at C is the time that
// passed since A's device answered, never the difference of the clocks.
TEST_F(ClocksApart, AValuesAgeIsJudgedByTheTimeThatPassedWhateverTheStationsClocksSay)
{
    writeChain();
    if (HasFatalFailure())
        return;
    ZMModbusTestSlave device(devicePort());
    device.setHolding(kChainRegister, 42);
    // A seven minutes behind B, C eleven minutes ahead of it.
    setClocks(-7 * 60, 0, 11 * 60);
    startChain(m_ClockA.Environment(), m_ClockB.Environment(), m_ClockC.Environment());
    if (HasFatalFailure())
        return;
    Observer atC(m_ClientLibrary, port(ChainStation::C), {kLevelId});
    ASSERT_TRUE(atC.valid());
    double last = 0.0;
    ASSERT_TRUE(atC.waitFor(kLevelId, 42, &last, kR5StartWaitMs)) << last << "\n" << output();
    EXPECT_TRUE(currentThroughout(atC, 42, 3000)) << output();

    std::uint16_t value = 42;
    auto changeReachesC = [&](const char* when) {
        bool refused = false;
        device.setHolding(kChainRegister, ++value);
        const qint64 took = servedAtC(atC, value, kR5StartWaitMs, &refused);
        std::printf("%s: a change reached C after %lld ms\n", when, static_cast<long long>(took));
        // Served, never refused and current after: a value judged by the clocks' difference
        // would be minutes old. How soon it came (the 0.1 s poll, each station's 50 ms cycle
        // and R5's reads) is a figure for the benchmarks.
        EXPECT_GE(took, 0) << when << "\n" << output();
        RecordProperty(std::string("change_reached_c_ms_") + when, static_cast<int>(took));
        EXPECT_FALSE(refused) << when << "\n" << output();
        EXPECT_TRUE(currentThroughout(atC, value, 3000)) << when << "\n" << output();
    };
    changeReachesC("clocks apart");
    // A time server steps A half an hour forward, past C, and C half an hour back, past A.
    setClocks(23 * 60, 0, -19 * 60);
    changeReachesC("clocks stepped");

    // A's device stops answering: unreliable at C within the bound the clocks do not move.
    device.setSilent(true);
    QElapsedTimer sinceLost;
    sinceLost.start();
    ASSERT_TRUE(atC.waitForRefusal(kLevelId)) << output();
    const qint64 refusedAfter = sinceLost.elapsed();
    std::printf("C refused the lost value after %lld ms\n", static_cast<long long>(refusedAfter));
    // Within the wait's limit, far below the minutes the clocks are apart; how soon is a figure.
    RecordProperty("refused_at_c_after_ms", static_cast<int>(refusedAfter));
    // B steps an hour back while the value is lost: nothing makes the old value current again.
    setClocks(23 * 60, -60 * 60, -19 * 60);
    QElapsedTimer stillLost;
    stillLost.start();
    while (stillLost.elapsed() < 3000) {
        ASSERT_FALSE(atC.reads(kLevelId)) << output();
        QTest::qWait(50);
    }
    device.setHolding(kChainRegister, ++value);
    device.setSilent(false);
    bool refused = false;
    const qint64 back = servedAtC(atC, value, kR5StartWaitMs, &refused);
    std::printf("C served the value again %lld ms after the device answered\n",
                static_cast<long long>(back));
    ASSERT_GE(back, 0) << output();
    EXPECT_TRUE(currentThroughout(atC, value, 3000)) << output();
    changeReachesC("B an hour back");
}

} // namespace
