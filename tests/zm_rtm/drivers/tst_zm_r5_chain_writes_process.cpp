// Writes along a chain of three real runtime stations on 127.0.0.1 (zm_r5_chain_test_fixture.h):
// C's variable "Wanted" feeds C's output tag "Out", written to B's tag of the same id, which is
// B's own output tag to A, and A holds the id as a holding register of its device (written, or
// only read) or as a variable of its own. The test gives "Wanted" its values through C's own R5
// server, as another station's operator would, and asks C what became of them. What C tells, its
// operator and the writer, must be what became of the value at the end of the chain: taken only
// once A's device holds it; refused by the device, not taken in time, or refused by A (a value the
// register cannot hold, a register that is only read), with why; B passes on what it learns of A.
// C's output then serves no value of its own as current: its device at the chain's end did not
// take it.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_chain_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using T = ZMElementType;
using zm_r5_client::WriteOutcome;
using zm_test::ChainStation;
using zm_test::kChainRegister;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;

constexpr long kSpareId = 1399; // written by the test through B, to learn B's driver takes writes
constexpr long kWantedOffset = 100; // C's "Wanted" of an "Out" of id n has the id n + 100
constexpr std::uint16_t kOnDevice = 5;
constexpr int kWriteSingleRegister = 6;
constexpr int kWriteRegisters = 16;

// What A holds under the id C writes.
enum class Target
{
    Output,   // the holding register of A's device, written only
    Input,    // the holding register of A's device, read only: no write can take effect there
    Variable, // a variable of A of the line's dimension
};

// One value's way from C to A.
struct Line
{
    long out;
    Target target;
    CZMDataDimension dimension;
};

long wantedId(const Line& line)
{
    return line.out + kWantedOffset;
}

class ChainWrites : public zm_test::R5ChainTest
{
protected:
    ChainWrites() : R5ChainTest("tst_zm_r5_chain_writes_process") {}

    // Writes and starts a chain of the lines, and waits until each station serves and B's
    // driver takes a write for A (of "Spare"); the observers look at A and C.
    void startLines(const std::vector<Line>& lines)
    {
        writeChain(lines);
        if (HasFatalFailure())
            return;
        m_pDevice = std::make_unique<ZMModbusTestSlave>(devicePort());
        m_pDevice->setHolding(kChainRegister, kOnDevice);
        startChain();
        if (HasFatalFailure())
            return;
        std::vector<long> wanted;
        std::vector<long> outs;
        for (const Line& line : lines) {
            wanted.push_back(wantedId(line));
            outs.push_back(line.out);
        }
        m_pAtC = std::make_unique<Observer>(m_ClientLibrary, port(ChainStation::C), wanted);
        m_pAtA = std::make_unique<Observer>(m_ClientLibrary, port(ChainStation::A), outs);
        Observer atB(m_ClientLibrary, port(ChainStation::B), {kSpareId});
        ASSERT_TRUE(m_pAtC->valid() && m_pAtA->valid() && atB.valid());
        // B refuses a write for A until its driver has seen the connection to A in this run.
        ASSERT_TRUE(within(kR5StartWaitMs, [&] { return atB.write(kSpareId, 1.0); })) << output();
    }

    void writeChain(const std::vector<Line>& lines)
    {
        ASSERT_TRUE(newChain());
        {
            zm_test::RuntimeProjectTree tree{4000};
            const zm_test::StationWorkstation station = workstation(tree, ChainStation::C);
            ZMCoreDriverRWElement* driver = zm_test::AddR5Driver(
                tree, tree.Add(nullptr, T::Sources_Destinations), port(ChainStation::B));
            for (const Line& line : lines) {
                ZMCoreVariableElement* wanted =
                    zm_test::AddLintVariable(tree, station.channels, QStringLiteral("Wanted"),
                                             wantedId(line), QStringLiteral("0"));
                wanted->GetSettings().setDimension(dtLREAL);
                zm_test::LinkBothHalves(
                    zm_test::AddR5Tag(tree, driver, QStringLiteral("Out"), line.out, 1), wanted);
            }
            ASSERT_TRUE(write(tree, ChainStation::C));
        }
        {
            zm_test::RuntimeProjectTree tree{4000};
            workstation(tree, ChainStation::B);
            ZMCoreDriverRWElement* driver = zm_test::AddR5Driver(
                tree, tree.Add(nullptr, T::Sources_Destinations), port(ChainStation::A));
            for (const Line& line : lines)
                zm_test::AddR5Tag(tree, driver, QStringLiteral("Out"), line.out, 1);
            zm_test::AddR5Tag(tree, driver, QStringLiteral("Spare"), kSpareId, 1);
            ASSERT_TRUE(write(tree, ChainStation::B));
        }
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation station = workstation(tree, ChainStation::A);
        zm_test::AddLintVariable(tree, station.channels, QStringLiteral("Spare"), kSpareId,
                                 QStringLiteral("0"));
        for (const Line& line : lines) {
            if (line.target == Target::Variable) {
                zm_test::AddLintVariable(tree, station.channels, QStringLiteral("Out"), line.out,
                                         QStringLiteral("0"))
                    ->GetSettings()
                    .setDimension(line.dimension);
                continue;
            }
            zm_test::AddModbusRegister(tree, tree.Add(nullptr, T::Sources_Destinations),
                                       devicePort(), QStringLiteral("Out"), line.out,
                                       kChainRegister, line.target == Target::Output ? 1 : 0);
        }
        ASSERT_TRUE(write(tree, ChainStation::A));
    }

    bool deviceHolds(std::uint16_t value, int waitMs)
    {
        return within(waitMs, [&] { return m_pDevice->holding(kChainRegister) == value; });
    }
    // C's event-log records of its writes that did not reach the device at the chain's end.
    int toldAtC()
    {
        // Not reached, or of unknown outcome there (its device got it and did not answer).
        return zm_test::countInEventLog(project(ChainStation::C),
                                        QStringLiteral("but it did not reach the device there")) +
               zm_test::countInEventLog(project(ChainStation::C),
                                        QStringLiteral("but it is not confirmed there"));
    }

    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    std::unique_ptr<Observer> m_pAtA;
    std::unique_ptr<Observer> m_pAtC;
};

enum class Device
{
    Takes,   // the device takes the write
    Slow,    // the device takes the write, half a second over each answer
    Refuses, // the device answers the write with an exception
    Silent   // the device stops answering just before the write, before A notices
};

// What C tells of the write after "it did not reach the device there: " ("%A": A's port); empty
// when A's device took it.
struct EndOfChain
{
    const char* name;
    Target target;
    Device device;
    double value;
    const char* why;
    // The row's name in the test's messages.
    friend void PrintTo(const EndOfChain& row, std::ostream* out) { *out << row.name; }
};

class ChainWriteOutcomes : public ChainWrites, public ::testing::WithParamInterface<EndOfChain>
{
};

constexpr long kOutId = 1301;
constexpr char kRefusedAtA[] = "passed on to R5 station 127.0.0.1:%A, which refused it; that "
                               "station&apos;s event log says why.";

INSTANTIATE_TEST_SUITE_P(
    Rows, ChainWriteOutcomes,
    ::testing::Values(
        EndOfChain{"Taken", Target::Output, Device::Takes, 77.0, ""},
        EndOfChain{"TakenBySlowDevice", Target::Output, Device::Slow, 77.0, ""},
        EndOfChain{"RefusedByTheDevice", Target::Output, Device::Refuses, 77.0,
                   "passed on to R5 station 127.0.0.1:%A: its device has not taken it"},
        EndOfChain{"DeviceSilent", Target::Output, Device::Silent, 77.0,
                   // Given up as not taken in time by a device that does not answer, or, on a
                   // machine so loaded that A's driver has not noticed the silence by then, as
                   // not taken by one still answering: A's word on its device either way.
                   "passed on to R5 station 127.0.0.1:%A: its device "},
        EndOfChain{"BeyondTheRegister", Target::Output, Device::Takes, 70000.0, kRefusedAtA},
        EndOfChain{"ReadOnlyThere", Target::Input, Device::Takes, 77.0, kRefusedAtA}),
    [](const ::testing::TestParamInfo<EndOfChain>& row) { return std::string(row.param.name); });

// What C tells of a write is what became of the value at A's device, never that B passed it on:
// taken once the device holds it, otherwise told to C's operator and the writer, with why.
TEST_P(ChainWriteOutcomes, WhatTheWriterIsToldIsWhatBecameOfTheValueAtTheEndOfTheChain)
{
    const EndOfChain& row = GetParam();
    const Line line{kOutId, row.target, dtLINT};
    startLines({line});
    if (HasFatalFailure())
        return;
    // A write the whole chain takes, so A's driver has seen its device answer (or A reads the
    // register it may not write).
    std::uint16_t before = kOnDevice;
    double last = 0.0;
    std::string why;
    if (row.target == Target::Output) {
        before = 9;
        // Asked again until C's driver has seen B in this run, as in startLines for B.
        ASSERT_TRUE(within(kR5StartWaitMs, [&] { return m_pAtC->write(wantedId(line), before); }))
            << output();
        ASSERT_EQ(m_pAtC->waitForOutcome(wantedId(line), &why, kR5StartWaitMs), WriteOutcome::Taken)
            << why << "\n"
            << output();
        ASSERT_EQ(m_pDevice->holding(kChainRegister), before);
    } else {
        ASSERT_TRUE(m_pAtA->waitFor(kOutId, kOnDevice, &last, kR5StartWaitMs)) << output();
    }
    if (row.device == Device::Refuses) {
        m_pDevice->refuse(kWriteSingleRegister, kChainRegister);
        m_pDevice->refuse(kWriteRegisters, kChainRegister);
    } else if (row.device == Device::Silent) {
        m_pDevice->setSilent(true);
    } else if (row.device == Device::Slow) {
        m_pDevice->setAnswerTime(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(m_pAtC->write(wantedId(line), row.value));
    QElapsedTimer clock;
    clock.start();
    // A's driver gives a silent device's write up after its bound; B and C learn it at their
    // next write stages after that. The wait leaves room for a machine loaded many times over.
    const WriteOutcome outcome =
        m_pAtC->waitForOutcome(wantedId(line), &why, zm_test::Scaled(60000));
    std::printf("C told the write's outcome %lld ms after it: %s\n",
                static_cast<long long>(clock.elapsed()), why.c_str());
    if (!*row.why) {
        // Taken is told only once the device holds the value.
        EXPECT_EQ(outcome, WriteOutcome::Taken) << why << "\n" << output();
        EXPECT_EQ(m_pDevice->holding(kChainRegister), static_cast<std::uint16_t>(row.value));
        QTest::qWait(1000);
        EXPECT_EQ(toldAtC(), 0) << records(ChainStation::C);
        return;
    }
    const QString because = QString::fromLatin1(row.why).replace(
        QStringLiteral("%A"), QString::number(port(ChainStation::A)));
    EXPECT_EQ(outcome, WriteOutcome::NotTaken) << output();
    EXPECT_TRUE(QString::fromStdString(why).contains(
        QString(because).replace(QStringLiteral("&apos;"), QStringLiteral("'")).left(60)))
        << why;
    const QString told = QStringLiteral("R5 station 127.0.0.1:%1 stored the write of "
                                        "&quot;Out&quot; (id %2), value %3, but it did not reach "
                                        "the device there: ")
                             .arg(port(ChainStation::B))
                             .arg(kOutId)
                             .arg(QString::number(row.value, 'g', 15)) +
                         because;
    // A write the silent device got and did not answer is of unknown outcome at A: C tells it
    // not confirmed there, with A's word on it.
    const QString notConfirmed =
        QString(told).replace(QStringLiteral("but it did not reach the device there: "),
                              QStringLiteral("but it is not confirmed there: ")) +
        QStringLiteral("got the write and did not answer it");
    EXPECT_TRUE(zm_test::waitForEventLog(project(ChainStation::C), told) ||
                (row.device == Device::Silent &&
                 zm_test::countInEventLog(project(ChainStation::C), notConfirmed) == 1))
        << records(ChainStation::C);
    QTest::qWait(1000);
    EXPECT_EQ(toldAtC(), 1) << records(ChainStation::C);
    EXPECT_EQ(m_pDevice->holding(kChainRegister), before);
    // C's output holds what the device holds, not the value that never reached it: it is not
    // current until a write of it is taken.
    double served = 0.0;
    EXPECT_FALSE(m_pAtC->readNumber(kOutId, &served)) << served;
    // A refusal's reason is in A's event log, where C's record points.
    if (QLatin1String(row.why) == QLatin1String(kRefusedAtA)) {
        EXPECT_TRUE(zm_test::waitForEventLog(
            project(ChainStation::A),
            QStringLiteral(", value %1, refused: ").arg(QString::number(row.value, 'g', 15))))
            << records(ChainStation::A);
    }
}

// A value keeps its type from C through B to A's variable (a REAL written as 1.25 is 1.25 there),
// and one A's variable cannot hold is told to C as A's refusal.
TEST_F(ChainWrites, AValueReachesTheFarVariableInItsOwnType)
{
    const struct
    {
        Line line;
        double value;
        bool taken;
    } rows[] = {
        {{1301, Target::Variable, dtREAL}, 1.25, true},
        {{1302, Target::Variable, dtLREAL}, 1234567.125, true},
        {{1303, Target::Variable, dtDINT}, -123456.0, true},
        {{1304, Target::Variable, dtBOOL}, 1.0, true},
        {{1305, Target::Variable, dtDINT}, 3e9, false},
    };
    std::vector<Line> lines;
    for (const auto& row : rows)
        lines.push_back(row.line);
    startLines(lines);
    if (HasFatalFailure())
        return;
    // C takes writes once its own driver has seen the connection to B in this run, which on a
    // loaded machine may come after B's to A: asked again until it does (a refused write leaves
    // nothing behind).
    for (const auto& row : rows)
        ASSERT_TRUE(within(kR5StartWaitMs, [&] {
            return m_pAtC->write(wantedId(row.line), row.value);
        })) << output();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        std::string why;
        const WriteOutcome outcome = m_pAtC->waitForOutcome(wantedId(row.line), &why);
        const QString number = QString::number(row.value, 'g', 15);
        // A's record of the write names the value it stored, in the variable's own type.
        const QString atA =
            QStringLiteral("&quot;Out&quot; (id %1) set to %2.").arg(row.line.out).arg(number);
        if (row.taken) {
            EXPECT_EQ(outcome, WriteOutcome::Taken) << why;
            EXPECT_TRUE(zm_test::waitForEventLog(project(ChainStation::A), atA))
                << records(ChainStation::A);
            continue;
        }
        EXPECT_EQ(outcome, WriteOutcome::NotTaken);
        EXPECT_TRUE(zm_test::waitForEventLog(
            project(ChainStation::C),
            QStringLiteral("(id %1), value %2, but it did not reach the device there: passed on "
                           "to R5 station 127.0.0.1:%3, which refused it")
                .arg(row.line.out)
                .arg(number)
                .arg(port(ChainStation::A))))
            << records(ChainStation::C);
        EXPECT_TRUE(zm_test::waitForEventLog(
            project(ChainStation::A),
            QStringLiteral("%1 is outside the range of its type").arg(number)))
            << records(ChainStation::A);
        EXPECT_FALSE(zm_test::eventLogText(project(ChainStation::A)).contains(atA));
    }
    QTest::qWait(1000);
    EXPECT_EQ(toldAtC(), 1) << records(ChainStation::C);
}

} // namespace
