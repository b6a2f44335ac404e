// What a station that passes a write on serves once the far station did not take it, along a
// chain of three real runtime stations on 127.0.0.1 (zm_r5_chain_test_fixture.h): A holds an INT,
// a UINT, a DINT and a UDINT variable and a 16-bit setpoint on its device that it only reads, each
// at 7; B's R5 tags are bound to them (written only, or read and written); C reads B's tags. The
// test writes into B's tags through B's own R5 server, as another station's operator would, a
// number A refuses (beyond the type, a fraction for a whole number, a setpoint A does not take),
// and then a number it takes. Neither B nor C may serve a refused number as good: B's tag serves
// what A holds once it has read it, or nothing current. The same holds for a write B gives up
// because A stands still (SIGSTOP, its connections open). A refused write costs A's event log no
// client's going and coming: the one refusal record is all.

#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_chain_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

using T = ZMElementType;
using zm_r5_client::WriteAnswer;
using zm_r5_client::WriteOutcome;
using zm_test::ChainStation;
using zm_test::kChainRegister;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;

constexpr double kHeld = 7.0;      // what A holds under each id
constexpr double kTaken = 9.0;     // a number each of A's variables takes
constexpr long kSetpointId = 1405; // A's setpoint, which A only reads from its device

// One of A's elements and the number it refuses.
struct Target
{
    long id;
    CZMDataDimension dimension; // dtUINT for the setpoint, a register of A's device
    double refused;
};

const Target kTargets[] = {
    {1401, dtINT, 70000.0}, {1402, dtUINT, -5.0},         {1403, dtDINT, 3e9},
    {1404, dtUDINT, 12.7},  {kSetpointId, dtUINT, 123.0},
};

struct PassedOn
{
    const char* name;
    int direction; // of B's tags: 1 written only, 2 read and written
    friend void PrintTo(const PassedOn& row, std::ostream* out) { *out << row.name; }
};

class PassedOnWrites : public zm_test::R5ChainTest
{
protected:
    PassedOnWrites() : R5ChainTest("tst_zm_r5_passed_on_writes_process") {}

    void startStations(int direction)
    {
        writeChain(direction);
        if (HasFatalFailure())
            return;
        m_pDevice = std::make_unique<ZMModbusTestSlave>(devicePort());
        m_pDevice->setHolding(kChainRegister, static_cast<std::uint16_t>(kHeld));
        startChain();
        if (HasFatalFailure())
            return;
        std::vector<long> ids;
        for (const Target& target : kTargets)
            ids.push_back(target.id);
        m_pAtB = std::make_unique<Observer>(m_ClientLibrary, port(ChainStation::B), ids);
        m_pAtC = std::make_unique<Observer>(m_ClientLibrary, port(ChainStation::C), ids);
        ASSERT_TRUE(m_pAtB->valid() && m_pAtC->valid());
    }

    void writeChain(int direction)
    {
        ASSERT_TRUE(newChain());
        {
            zm_test::RuntimeProjectTree tree{4000};
            const zm_test::StationWorkstation station = workstation(tree, ChainStation::A);
            for (const Target& target : kTargets) {
                if (target.id == kSetpointId) {
                    zm_test::AddModbusRegister(tree, tree.Add(nullptr, T::Sources_Destinations),
                                               devicePort(), QStringLiteral("Setpoint"), target.id,
                                               kChainRegister, 0);
                    continue;
                }
                zm_test::AddLintVariable(tree, station.channels,
                                         QStringLiteral("Var%1").arg(target.id), target.id,
                                         QString::number(kHeld))
                    ->GetSettings()
                    .setDimension(target.dimension);
            }
            ASSERT_TRUE(write(tree, ChainStation::A));
        }
        for (const auto& [station, far, tagDirection] :
             {std::make_tuple(ChainStation::B, ChainStation::A, direction),
              std::make_tuple(ChainStation::C, ChainStation::B, 0)}) {
            zm_test::RuntimeProjectTree tree{4000};
            workstation(tree, station);
            ZMCoreDriverRWElement* driver =
                zm_test::AddR5Driver(tree, tree.Add(nullptr, T::Sources_Destinations), port(far));
            for (const Target& target : kTargets)
                zm_test::AddR5Tag(tree, driver, QStringLiteral("Tag%1").arg(target.id), target.id,
                                  tagDirection);
            ASSERT_TRUE(write(tree, station));
        }
    }

    // Writes value into B's tag until B stores it (B refuses a write for A until its driver has
    // seen A in this run, or read the tag).
    void storeAtB(long id, double value)
    {
        WriteAnswer answer = WriteAnswer::None;
        ASSERT_TRUE(within(kR5StartWaitMs,
                           [&] {
                               answer = m_pAtB->writeAnswer(id, value);
                               return answer == WriteAnswer::Pending ||
                                      answer == WriteAnswer::Written;
                           }))
            << static_cast<int>(answer) << "\n"
            << output();
    }

    // Looks at B and C for a while and tells the reads that served the number as good, by
    // station and look ("B3 C3": B and C at the fourth look).
    std::string servedAsGood(long id, double number)
    {
        std::string served;
        for (int i = 0; i < 40; ++i) {
            for (Observer* at : {m_pAtB.get(), m_pAtC.get()}) {
                double value = 0.0;
                if (at->readNumber(id, &value) && value == number)
                    served += (at == m_pAtB.get() ? " B" : " C") + std::to_string(i);
            }
            QTest::qWait(50);
        }
        return served;
    }

    // Whether the station serves id as good within the wait, the number in *value.
    bool servesGood(Observer& at, long id, double* value)
    {
        return within(zm_test::kR5WaitMs, [&] { return at.readNumber(id, value); });
    }

    // A's records of B's client coming (sender "Подключение клиента") or going: B's driver
    // claims no user, the test's observers do.
    int recordsOfBAtA(const QString& sender) const
    {
        int count = 0;
        QXmlStreamReader reader(zm_test::eventLogText(project(ChainStation::A)));
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement ||
                reader.name() != QLatin1String("record"))
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.value(QLatin1String("sender")) == sender &&
                attributes.value(QLatin1String("message")) ==
                    QStringLiteral("Внешний IP-127.0.0.1 Оператор-"))
                ++count;
        }
        return count;
    }

    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    std::unique_ptr<Observer> m_pAtB;
    std::unique_ptr<Observer> m_pAtC;
};

class RefusedWrites : public PassedOnWrites, public ::testing::WithParamInterface<PassedOn>
{
};

INSTANTIATE_TEST_SUITE_P(Rows, RefusedWrites,
                         ::testing::Values(PassedOn{"WrittenOnly", 1},
                                           PassedOn{"ReadAndWritten", 2}),
                         [](const ::testing::TestParamInfo<PassedOn>& row) {
                             return std::string(row.param.name);
                         });

// A number A refused is never served as good by B nor by C, who reads B: a tag that reads serves
// what A holds, one only written nothing current until a write of it is taken; a number A takes
// is served then. A's event log has the refusals, and no client going or coming for them.
TEST_P(RefusedWrites, ARefusedNumberIsNeverServedAsGoodAndCostsNoReconnectionRecords)
{
    startStations(GetParam().direction);
    if (HasFatalFailure())
        return;
    const bool reads = GetParam().direction == 2;
    // B's driver reads A's values, or has a write of it taken, before the refusals.
    for (const Target& target : kTargets) {
        if (reads) {
            double last = 0.0;
            ASSERT_TRUE(m_pAtB->waitFor(target.id, kHeld, &last, kR5StartWaitMs)) << output();
        } else if (target.id != kSetpointId) {
            storeAtB(target.id, kHeld);
            std::string why;
            ASSERT_EQ(m_pAtB->waitForOutcome(target.id, &why), WriteOutcome::Taken) << why;
        }
    }
    const QString connected = QStringLiteral("Подключение клиента");
    const QString gone = QStringLiteral("Отключение клиента");
    // B's driver connected once and stayed.
    ASSERT_TRUE(within(zm_test::kR5WaitMs, [&] { return recordsOfBAtA(connected) == 1; }))
        << records(ChainStation::A);
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.id);
        storeAtB(target.id, target.refused);
        std::string why;
        ASSERT_EQ(m_pAtB->waitForOutcome(target.id, &why), WriteOutcome::NotTaken) << output();
        EXPECT_NE(why.find("which refused it"), std::string::npos) << why;
        // B's cycle that learnt the refusal serves what A holds, or nothing; C, a cycle behind
        // B, follows.
        double value = 0.0;
        EXPECT_FALSE(m_pAtB->readNumber(target.id, &value) && value == target.refused);
        if (reads) {
            EXPECT_TRUE(servesGood(*m_pAtB, target.id, &value) && value == kHeld) << value;
            EXPECT_TRUE(servesGood(*m_pAtC, target.id, &value) && value == kHeld) << value;
        } else {
            EXPECT_FALSE(m_pAtB->readNumber(target.id, &value)) << value;
            EXPECT_TRUE(m_pAtC->waitForRefusal(target.id));
        }
        EXPECT_EQ(servedAsGood(target.id, target.refused), "") << records(ChainStation::B);
    }
    // A's last refusal is in its event log; the records of a client dropped after it would follow
    // at once, or 5 s later for one that did not come back at once.
    ASSERT_TRUE(zm_test::waitForEventLog(
        project(ChainStation::A), QStringLiteral("(id %1), value 123, refused: ").arg(kSetpointId)))
        << records(ChainStation::A);
    QTest::qWait(zm_test::Scaled(6000));
    EXPECT_EQ(recordsOfBAtA(connected), 1) << records(ChainStation::A);
    EXPECT_EQ(recordsOfBAtA(gone), 0) << records(ChainStation::A);
    // A number A takes is current at B and C again.
    for (const Target& target : kTargets) {
        if (target.id == kSetpointId)
            continue;
        SCOPED_TRACE(target.id);
        storeAtB(target.id, kTaken);
        std::string why;
        ASSERT_EQ(m_pAtB->waitForOutcome(target.id, &why), WriteOutcome::Taken) << why;
        double last = 0.0;
        EXPECT_TRUE(m_pAtB->waitFor(target.id, kTaken, &last)) << last;
        EXPECT_TRUE(m_pAtC->waitFor(target.id, kTaken, &last)) << last;
    }
}

// A write B gives up because A stands still, its connection open, is not served as good either:
// B does not know what A holds, also once A runs on, until a write of the tag is taken.
TEST_F(PassedOnWrites, AWriteGivenUpIsNotServedAsGoodUntilAWriteIsTaken)
{
    startStations(1);
    if (HasFatalFailure())
        return;
    constexpr long kId = 1401;
    constexpr double kLost = 11.0;
    storeAtB(kId, kHeld);
    std::string why;
    ASSERT_EQ(m_pAtB->waitForOutcome(kId, &why), WriteOutcome::Taken) << why;
    signal(ChainStation::A, SIGSTOP);
    if (HasFatalFailure())
        return;
    storeAtB(kId, kLost);
    // Once its driver finds A not answering the write waits, and B knows A holds something else:
    // the number is not current from then on, before the write is given up.
    EXPECT_TRUE(m_pAtB->waitForRefusal(kId)) << output();
    EXPECT_EQ(m_pAtB->outcome(kId, &why), WriteOutcome::Pending) << why;
    EXPECT_TRUE(m_pAtC->waitForRefusal(kId)) << output();
    EXPECT_EQ(servedAsGood(kId, kLost), "") << records(ChainStation::B);
    // B's driver gives the write up once it has waited its bound of 7 s with A not answering.
    EXPECT_EQ(m_pAtB->waitForOutcome(kId, &why, zm_test::Scaled(60000)), WriteOutcome::NotTaken)
        << output();
    EXPECT_EQ(servedAsGood(kId, kLost), "") << records(ChainStation::B);
    signal(ChainStation::A, SIGCONT);
    // B's driver has A again once a write of another tag is taken.
    storeAtB(1402, kHeld);
    ASSERT_EQ(m_pAtB->waitForOutcome(1402, &why, kR5StartWaitMs), WriteOutcome::Taken) << why;
    EXPECT_EQ(servedAsGood(kId, kLost), "") << records(ChainStation::B);
    storeAtB(kId, kTaken);
    ASSERT_EQ(m_pAtB->waitForOutcome(kId, &why), WriteOutcome::Taken) << why;
    double last = 0.0;
    EXPECT_TRUE(m_pAtB->waitFor(kId, kTaken, &last)) << last;
    EXPECT_TRUE(m_pAtC->waitFor(kId, kTaken, &last)) << last;
}

} // namespace
