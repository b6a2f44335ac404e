// What a write between two real runtime stations on 127.0.0.1 tells the station that wrote: A's
// output tag "Out" writes A's variable "Wanted" into B's holding register of the same id on B's
// Modbus TCP device (a libmodbus slave of the test's own, a 16-bit word). The test gives "Wanted"
// its values through A's own R5 server, as another station's operator would. A value the register
// cannot hold is refused by B with the Modbus master's own reason, and A says so in its event log
// and on standard error (once per reason at B, whose event log then says why); a value B stored but
// whose device then did not take it (the device refuses it, or falls silent before B notices) is
// told to A's operator with the tag, the value and B's reason, within B's driver's bound; a value
// the device took tells nothing. The same holds where A writes a variable of B that B's output
// register takes by a link: what became of the write is what became of the register's write.
// B's own answer to a write says that it is in effect only once it is: a variable's at once, a
// device item's (a float, a coil, a register) once the device holds it; until then it waits.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

using T = ZMElementType;
using zm_test::freePort;
using zm_test::kR5StartWaitMs;
using zm_test::kR5WaitMs;
using zm_test::Observer;
using zm_test::waitForEventLog;

constexpr long kOutId = 1201;
constexpr long kWantedId = 1202;
constexpr long kValveId = 1203;
constexpr long kAliveId = 3000;
constexpr double kAlive = 7.0;
constexpr int kHoldingRegister = 3;
constexpr std::uint16_t kOnDevice = 5;
// Modbus functions of a register write.
constexpr int kWriteSingleRegister = 6;
constexpr int kWriteRegisters = 16;
// B's Modbus driver gives a write up once its device has not taken it within the driver's bound
// (0.1 s poll and 5 x 1 s answer time-out) and does not answer; A learns it at its next write
// stage after that. The bound leaves room for a machine loaded many times over, and grows with
// the time factor as the other waits do: a station whose cycle a busy disk holds tells late.
const int kToldWithinMs = zm_test::Scaled(45000);

constexpr long kLevelId = 1204;
constexpr long kPumpId = 1205;
constexpr long kBackId = 1206;
constexpr int kLevelRegister = 10; // and 11: a float
constexpr int kPumpCoil = 4;
constexpr int kBackRegister = 6;

struct Plant
{
    QString projectA;
    QString projectB;
    quint16 portA = 0;
    quint16 portB = 0;
    quint16 devicePort = 0;
};

// A: "Wanted" (LINT, 0 at the start) linked into the output tag "Out" written to B over R5; B:
// "Out", a holding register of its device written only, or, throughVariable, a variable linked
// into the register "Valve", and "Alive", served from the start. With items, B's device has
// more: "Level", a float held by two registers, written only; "Pump", a coil written only;
// "Back", a holding register read and written.
bool writePlant(const QString& folder, Plant& plant, bool throughVariable = false,
                bool items = false)
{
    plant.portA = freePort();
    plant.portB = freePort();
    plant.devicePort = freePort();
    if (!plant.portA || !plant.portB || !plant.devicePort || plant.portA == plant.portB ||
        plant.devicePort == plant.portA || plant.devicePort == plant.portB)
        return false;
    QDir().mkpath(folder + QStringLiteral("/a"));
    QDir().mkpath(folder + QStringLiteral("/b"));
    plant.projectA = folder + QStringLiteral("/a/station.rtm");
    plant.projectB = folder + QStringLiteral("/b/station.rtm");
    {
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation workstation =
            zm_test::AddStationWorkstation(tree, plant.portA);
        ZMCoreVariableElement* wanted = zm_test::AddLintVariable(
            tree, workstation.channels, QStringLiteral("Wanted"), kWantedId, QStringLiteral("0"));
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWElement* driver = zm_test::AddR5Driver(tree, sources, plant.portB);
        zm_test::LinkIn(zm_test::AddR5Tag(tree, driver, QStringLiteral("Out"), kOutId, 1), wanted);
        if (!tree.Write(plant.projectA, zm_test::kStationIdCount))
            return false;
    }
    zm_test::RuntimeProjectTree tree{4000};
    const zm_test::StationWorkstation workstation =
        zm_test::AddStationWorkstation(tree, plant.portB);
    zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Alive"), kAliveId,
                             QString::number(kAlive));
    ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
    if (items) {
        zm_test::AddModbusRegister(tree, sources, plant.devicePort, QStringLiteral("Level"),
                                   kLevelId, kLevelRegister, 1)
            ->GetSettings()
            .setFormat(2);
        zm_test::AddModbusRegister(tree, sources, plant.devicePort, QStringLiteral("Pump"), kPumpId,
                                   kPumpCoil, 1)
            ->GetSettings()
            .setRegisterType(QStringLiteral("COILS"));
        zm_test::AddModbusRegister(tree, sources, plant.devicePort, QStringLiteral("Back"), kBackId,
                                   kBackRegister, 2);
    }
    if (!throughVariable) {
        zm_test::AddModbusRegister(tree, sources, plant.devicePort, QStringLiteral("Out"), kOutId,
                                   kHoldingRegister, 1);
        return tree.Write(plant.projectB, zm_test::kStationIdCount);
    }
    // Both halves of the link, as the development environment makes it.
    ZMCoreDriverModbusRegisterElement* valve = zm_test::AddModbusRegister(
        tree, sources, plant.devicePort, QStringLiteral("Valve"), kValveId, kHoldingRegister, 1);
    ZMCoreVariableElement* out = zm_test::AddLintVariable(
        tree, workstation.channels, QStringLiteral("Out"), kOutId, QStringLiteral("0"));
    zm_test::LinkIn(valve, out);
    out->GetSettings().GetLinks().AddLink(kOutId, kValveId, ZMLinkType::property, tdOUT, dtLREAL,
                                          false, QString(), QString(), QString(), true);
    return tree.Write(plant.projectB, zm_test::kStationIdCount);
}

// What B's device holds of an item, as the number its format gives.
double heldBy(ZMModbusTestSlave& slave, long id)
{
    if (id == kPumpId)
        return slave.coil(kPumpCoil) ? 1.0 : 0.0;
    if (id == kBackId)
        return slave.holding(kBackRegister);
    const std::uint32_t bits =
        (std::uint32_t(slave.holding(kLevelRegister)) << 16) | slave.holding(kLevelRegister + 1);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

enum class Device
{
    Takes,   // the device takes the write
    Refuses, // the device answers the write with an exception
    Silent   // the device stops answering just before the write, before B notices
};
Q_DECLARE_METATYPE(Device)
Q_DECLARE_METATYPE(zm_r5_client::WriteAnswer)
Q_DECLARE_METATYPE(zm_r5_client::WriteOutcome)

class R5WriteOutcomesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aValueTheRegisterCannotHoldIsRefusedWithTheMastersReason();
    void aWriteIsAnsweredInEffectOnlyOnceItIs_data();
    void aWriteIsAnsweredInEffectOnlyOnceItIs();
    void eachKindOfItemIsToldTakenOnlyWhenItsDeviceHoldsTheValue();
    void aStoredWriteThatDoesNotReachTheDeviceIsToldToTheWriter_data();
    void aStoredWriteThatDoesNotReachTheDeviceIsToldToTheWriter();

private:
    // Starts B, then A, and waits for both to serve; the observers look at A and at B.
    void startPlant(const QString& folder, const Plant& plant);

    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

void R5WriteOutcomesTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    QVERIFY(m_Dir.isValid());
    QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
}

void R5WriteOutcomesTest::cleanup()
{
    m_Stations.EndAll();
}

void R5WriteOutcomesTest::startPlant(const QString& folder, const Plant& plant)
{
    m_Stations.Start(folder + QStringLiteral("/homeB"), plant.projectB);
    m_Stations.Start(folder + QStringLiteral("/homeA"), plant.projectA);
}

void R5WriteOutcomesTest::aValueTheRegisterCannotHoldIsRefusedWithTheMastersReason()
{
    const QString folder = m_Dir.filePath(QStringLiteral("out_of_format"));
    Plant plant;
    QVERIFY(writePlant(folder, plant));
    ZMModbusTestSlave device(plant.devicePort);
    device.setHolding(kHoldingRegister, kOnDevice);
    startPlant(folder, plant);
    auto output = [this] { return m_Stations.Output(); };
    Observer atA(m_ClientLibrary, plant.portA, {kWantedId, kAliveId});
    Observer atB(m_ClientLibrary, plant.portB, {kOutId, kAliveId});
    QVERIFY(atA.valid() && atB.valid());
    double last = 0.0;
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    // Once B's driver has seen its device answer, B takes a value the register holds.
    QTRY_VERIFY_WITH_TIMEOUT(atB.write(kOutId, 9.0), kR5StartWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(device.holding(kHoldingRegister), std::uint16_t(9),
                              zm_test::Scaled(30000));

    // From A, as from any client: refused at once with the master's own reason, B's record of
    // each reason the one A's record points at; the device keeps its value.
    for (const double value : {70000.0, -5.0, 66000.0}) {
        QVERIFY(atA.write(kWantedId, value));
        const QString number = QString::number(value, 'g', 15);
        QVERIFY2(waitForEventLog(plant.projectA,
                                 QStringLiteral("R5 station 127.0.0.1:%1 refused the write of "
                                                "&quot;Out&quot; (id %2), value %3: it is not "
                                                "written there and not sent again; that "
                                                "station")
                                     .arg(plant.portB)
                                     .arg(kOutId)
                                     .arg(number)),
                 qPrintable(output()));
        QVERIFY2(waitForEventLog(plant.projectB,
                                 QStringLiteral("value %1, refused: %1 is outside the 16-bit "
                                                "unsigned range 0 to 65535, which its Modbus "
                                                "register cannot hold.")
                                     .arg(number)),
                 qPrintable(output()));
        QVERIFY(!atB.write(kOutId, value));
        QCOMPARE(device.holding(kHoldingRegister), std::uint16_t(9));
    }
    // A value it holds goes through from A.
    QVERIFY(atA.write(kWantedId, 1234.0));
    QTRY_COMPARE_WITH_TIMEOUT(device.holding(kHoldingRegister), std::uint16_t(1234),
                              zm_test::Scaled(30000));
    // A station nobody watches has each refusal on standard error, once, with where to look.
    const QString printed = m_Stations.Printed(QStringLiteral("homeA"));
    for (const double value : {70000.0, -5.0, 66000.0}) {
        const QString line = QStringLiteral("R5 station 127.0.0.1:%1 refused the write of \"Out\" "
                                            "(id %2), value %3: it is not written there and not "
                                            "sent again; that station's event log says why.")
                                 .arg(plant.portB)
                                 .arg(kOutId)
                                 .arg(QString::number(value, 'g', 15));
        QVERIFY2(printed.count(line) == 1, qPrintable(printed.right(900)));
    }
}

void R5WriteOutcomesTest::aWriteIsAnsweredInEffectOnlyOnceItIs_data()
{
    QTest::addColumn<long>("id");
    QTest::addColumn<Device>("device");
    QTest::addColumn<int>("answerMs"); // the device's delay before each answer
    QTest::addColumn<zm_r5_client::WriteAnswer>("answer");
    QTest::addColumn<zm_r5_client::WriteOutcome>("outcome");
    QTest::addColumn<QString>("why");        // how the reason of one not taken begins
    QTest::addColumn<std::uint16_t>("held"); // what the device holds after it
    using zm_r5_client::WriteAnswer;
    using zm_r5_client::WriteOutcome;
    const QString notTaken = QStringLiteral("its device has not taken");
    QTest::newRow("a variable") << kAliveId << Device::Takes << 0 << WriteAnswer::Taken
                                << WriteOutcome::Taken << QString() << std::uint16_t(9);
    QTest::newRow("a register its device takes")
        << kOutId << Device::Takes << 0 << WriteAnswer::Pending << WriteOutcome::Taken << QString()
        << std::uint16_t(77);
    QTest::newRow("a register its device takes late")
        << kOutId << Device::Takes << 400 << WriteAnswer::Pending << WriteOutcome::Taken
        << QString() << std::uint16_t(77);
    // Past B's answer time-out: the device holds it, but B cannot know, and says so.
    QTest::newRow("a register its device takes and answers too late")
        << kOutId << Device::Takes << 1500 << WriteAnswer::Pending << WriteOutcome::NotTaken
        << QStringLiteral("its device got the write and did not answer it (it got no answer "
                          "within ")
        << std::uint16_t(77);
    QTest::newRow("a register its device refuses")
        << kOutId << Device::Refuses << 0 << WriteAnswer::Pending << WriteOutcome::NotTaken
        << notTaken << std::uint16_t(9);
}

// B's answer to a write says "written" only of a value in effect there: a register's value waits
// for its device, whose outcome the writer asks after; a variable's is in effect once stored.
void R5WriteOutcomesTest::aWriteIsAnsweredInEffectOnlyOnceItIs()
{
    QFETCH(long, id);
    QFETCH(Device, device);
    QFETCH(int, answerMs);
    QFETCH(zm_r5_client::WriteAnswer, answer);
    QFETCH(zm_r5_client::WriteOutcome, outcome);
    QFETCH(QString, why);
    QFETCH(std::uint16_t, held);
    const QString folder = m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    Plant plant;
    QVERIFY(writePlant(folder, plant));
    ZMModbusTestSlave slave(plant.devicePort);
    slave.setHolding(kHoldingRegister, kOnDevice);
    m_Stations.Start(folder + QStringLiteral("/homeB"), plant.projectB);
    auto output = [this] { return m_Stations.Output(); };
    Observer atB(m_ClientLibrary, plant.portB, {kOutId, kAliveId});
    QVERIFY(atB.valid());
    double last = 0.0;
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    // B's driver has seen its device answer a write.
    QTRY_VERIFY_WITH_TIMEOUT(atB.write(kOutId, 9.0), kR5StartWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(kHoldingRegister), std::uint16_t(9), kR5WaitMs);
    std::string reason;
    QCOMPARE(atB.waitForOutcome(kOutId, &reason), zm_r5_client::WriteOutcome::Taken);

    if (device == Device::Refuses) {
        slave.refuse(kWriteSingleRegister, kHoldingRegister);
        slave.refuse(kWriteRegisters, kHoldingRegister);
    }
    slave.setAnswerTime(std::chrono::milliseconds(answerMs));
    const zm_r5_client::WriteAnswer told = atB.writeAnswerAgain(id, 77.0);
    // A machine that held B's network thread back long enough may have let the device take it
    // before the answer: then it holds the value.
    if (told == zm_r5_client::WriteAnswer::Taken && answer == zm_r5_client::WriteAnswer::Pending)
        QCOMPARE(slave.holding(kHoldingRegister), std::uint16_t(77));
    else
        QVERIFY2(told == answer, qPrintable(QString::number(static_cast<int>(told))));
    reason.clear();
    QCOMPARE(atB.waitForOutcome(id, &reason, kToldWithinMs), outcome);
    if (outcome == zm_r5_client::WriteOutcome::NotTaken)
        QVERIFY2(QString::fromStdString(reason).startsWith(why), reason.c_str());
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(kHoldingRegister), held, kR5WaitMs);
}

// Each kind of item takes over R5 what its device holds, and what it takes is in effect only once
// the device has it: a float's fraction, a coil's 0 and 1; a value beyond the item's format is
// refused at once, and a device that falls silent once B has stored the value leaves it not
// taken, with the reason.
void R5WriteOutcomesTest::eachKindOfItemIsToldTakenOnlyWhenItsDeviceHoldsTheValue()
{
    using zm_r5_client::WriteAnswer;
    using zm_r5_client::WriteOutcome;
    const QString folder = m_Dir.filePath(QStringLiteral("items"));
    Plant plant;
    QVERIFY(writePlant(folder, plant, false, true));
    ZMModbusTestSlave slave(plant.devicePort);
    slave.setHolding(kBackRegister, 3);
    m_Stations.Start(folder + QStringLiteral("/homeB"), plant.projectB);
    auto output = [this] { return m_Stations.Output(); };
    Observer atB(m_ClientLibrary, plant.portB, {kLevelId, kPumpId, kBackId, kAliveId});
    QVERIFY(atB.valid());
    double last = 0.0;
    QVERIFY2(atB.waitFor(kBackId, 3.0, &last, kR5StartWaitMs), qPrintable(output()));
    // B's drivers have seen their device take a write.
    QTRY_VERIFY_WITH_TIMEOUT(atB.write(kPumpId, 0.0) && atB.write(kLevelId, 0.0), kR5StartWaitMs);
    const struct
    {
        const char* what;
        long id;
        double value;
        bool taken;  // else refused at once
        double held; // what the device holds after it
    } cases[] = {
        {"a float's fraction", kLevelId, 7.25, true, 7.25},
        {"beyond a float", kLevelId, 1e39, false, 7.25},
        {"a coil on", kPumpId, 1.0, true, 1.0},
        {"a coil neither on nor off", kPumpId, 2.0, false, 1.0},
        {"half a coil", kPumpId, 0.5, false, 1.0},
        {"a coil off", kPumpId, 0.0, true, 0.0},
        {"a register read and written", kBackId, 12.0, true, 12.0},
        {"beyond its register", kBackId, 70000.0, false, 12.0},
    };
    for (const auto& c : cases) {
        const WriteAnswer answer = atB.writeAnswerAgain(c.id, c.value);
        std::string why;
        if (c.taken) {
            QVERIFY2(answer == WriteAnswer::Pending ||
                         (answer == WriteAnswer::Taken && heldBy(slave, c.id) == c.held),
                     c.what);
            QVERIFY2(atB.waitForOutcome(c.id, &why) == WriteOutcome::Taken, c.what);
        } else {
            QVERIFY2(answer == WriteAnswer::Refused, c.what);
        }
        QVERIFY2(heldBy(slave, c.id) == c.held, c.what);
    }
    // Taken by the device but answered too late for B's driver: B cannot know from the write, so
    // it is in effect once B's next reading of the register holds it. Only the write is slow: a
    // read timed out first would rightly have B give the write up before it goes.
    slave.setWriteAnswerTime(std::chrono::milliseconds(1500));
    QCOMPARE(atB.writeAnswerAgain(kBackId, 21.0), WriteAnswer::Pending);
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(kBackRegister), std::uint16_t(21), kR5WaitMs);
    slave.setWriteAnswerTime(std::chrono::milliseconds(0));
    {
        std::string why;
        QVERIFY2(atB.waitForOutcome(kBackId, &why, kToldWithinMs) == WriteOutcome::Taken,
                 why.c_str());
    }
    {
        const WriteAnswer again = atB.writeAnswerAgain(kBackId, 12.0);
        QVERIFY2(again == WriteAnswer::Pending ||
                     (again == WriteAnswer::Taken && slave.holding(kBackRegister) == 12),
                 qPrintable(QString::number(static_cast<int>(again))));
    }
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(kBackRegister), std::uint16_t(12), kR5WaitMs);
    // Stored, then the device falls silent before it takes it: B's read of it fails too. The
    // device is slow first, so that the write reaches it only once it is silent.
    slave.setAnswerTime(std::chrono::milliseconds(3000));
    QCOMPARE(atB.writeAnswerAgain(kBackId, 44.0), WriteAnswer::Pending);
    slave.setSilent(true);
    std::string why;
    QVERIFY2(atB.waitForOutcome(kBackId, &why, kToldWithinMs) == WriteOutcome::NotTaken,
             qPrintable(output()));
    // Given up unsent once B found the device silent, or sent and never answered: then whether
    // the device holds it is not known, and it is told so.
    QVERIFY2(QString::fromStdString(why).startsWith(QStringLiteral("its device did not take it")) ||
                 QString::fromStdString(why).startsWith(
                     QStringLiteral("its device got the write and did not answer it (it got no "
                                    "answer")),
             why.c_str());
    QCOMPARE(slave.holding(kBackRegister), std::uint16_t(12));
}

void R5WriteOutcomesTest::aStoredWriteThatDoesNotReachTheDeviceIsToldToTheWriter_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<bool>("throughVariable");
    QTest::addColumn<QString>("why");
    const QString refused =
        QStringLiteral("its device has not taken it (it refused it, or did not take it within "
                       "its driver&apos;s bound while still answering); it stays asked for "
                       "there until the device takes it or another value is given.");
    const QString throughValve = QStringLiteral("through the tag &quot;Valve&quot; (id %1) it "
                                                "feeds: ")
                                     .arg(kValveId);
    QTest::newRow("taken") << Device::Takes << false << QString();
    QTest::newRow("refused by the device") << Device::Refuses << false << refused;
    // B gives it up once its driver finds the device silent, or, while the driver still hears
    // from the device when the bound passes, tells it not taken first.
    QTest::newRow("device silent") << Device::Silent << false << QStringLiteral("its device ");
    QTest::newRow("taken through a variable") << Device::Takes << true << QString();
    QTest::newRow("refused through a variable")
        << Device::Refuses << true << throughValve + refused;
    QTest::newRow("device silent through a variable")
        << Device::Silent << true << throughValve + QStringLiteral("its device ");
}

void R5WriteOutcomesTest::aStoredWriteThatDoesNotReachTheDeviceIsToldToTheWriter()
{
    QFETCH(Device, device);
    QFETCH(bool, throughVariable);
    QFETCH(QString, why);
    const QString folder = m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    Plant plant;
    QVERIFY(writePlant(folder, plant, throughVariable));
    ZMModbusTestSlave slave(plant.devicePort);
    slave.setHolding(kHoldingRegister, kOnDevice);
    startPlant(folder, plant);
    auto output = [this] { return m_Stations.Output(); };
    Observer atA(m_ClientLibrary, plant.portA, {kWantedId, kAliveId});
    Observer atB(m_ClientLibrary, plant.portB, {kOutId, kAliveId});
    QVERIFY(atA.valid() && atB.valid());
    double last = 0.0;
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    // A write of A's that B takes and its device too: B's driver has seen its device answer.
    QVERIFY(atA.write(kWantedId, 9.0));
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(kHoldingRegister), std::uint16_t(9), kR5StartWaitMs);

    if (device == Device::Refuses) {
        slave.refuse(kWriteSingleRegister, kHoldingRegister);
        slave.refuse(kWriteRegisters, kHoldingRegister);
    } else if (device == Device::Silent) {
        slave.setSilent(true);
    }
    QElapsedTimer clock;
    clock.start();
    QVERIFY(atA.write(kWantedId, 77.0));
    // B answered A's write as stored (A's record of a refusal would say so).
    const QString told = QStringLiteral("R5 station 127.0.0.1:%1 stored the write of "
                                        "&quot;Out&quot; (id %2), value 77, but it did not reach "
                                        "the device there: %3")
                             .arg(plant.portB)
                             .arg(kOutId)
                             .arg(why);
    if (device == Device::Takes) {
        QTRY_COMPARE_WITH_TIMEOUT(slave.holding(kHoldingRegister), std::uint16_t(77),
                                  zm_test::Scaled(30000));
        // Let A ask what became of it a few times: nothing is told of a write that arrived.
        QTest::qWait(2000);
        QVERIFY2(!zm_test::eventLogText(plant.projectA).contains(QStringLiteral("did not reach")),
                 qPrintable(output()));
    } else {
        // A write the silent device got without answering is of unknown outcome there: told not
        // confirmed. One B held back unsent once it found the device silent did not reach it.
        const QString notConfirmed =
            QString(told)
                .replace(QStringLiteral("but it did not reach the device there: "),
                         QStringLiteral("but it is not confirmed there: "))
                .replace(QStringLiteral("its device "),
                         QStringLiteral("its device got the write and did not answer it"));
        const auto toldOnce = [&] {
            return zm_test::countInEventLog(plant.projectA, told) +
                   (device == Device::Silent
                        ? zm_test::countInEventLog(plant.projectA, notConfirmed)
                        : 0);
        };
        while (!toldOnce() && clock.elapsed() < kToldWithinMs)
            QTest::qWait(50);
        // Both stations' records and their standard error: where the write's outcome stopped.
        // QtTest cuts a failure's message, so the whole of them goes to standard error first.
        if (toldOnce() != 1)
            std::fprintf(stderr, "A's event log:\n%s\nB's event log:\n%s\nstations:\n%s\n",
                         qPrintable(zm_test::eventLogRecords(plant.projectA)),
                         qPrintable(zm_test::eventLogRecords(plant.projectB)),
                         qPrintable(output().right(20000)));
        QVERIFY2(toldOnce() == 1,
                 qPrintable(QStringLiteral("A: %1\nB: %2\nstations: %3")
                                .arg(zm_test::eventLogRecords(plant.projectA).right(900),
                                     zm_test::eventLogRecords(plant.projectB).right(1500),
                                     output().right(1500))));
        qInfo("A's operator was told %lld ms after the write", clock.elapsed());
        QVERIFY2(
            !zm_test::eventLogText(plant.projectA).contains(QStringLiteral("refused the write")),
            qPrintable(output()));
        QCOMPARE(slave.holding(kHoldingRegister), std::uint16_t(9));
    }
}

QTEST_GUILESS_MAIN(R5WriteOutcomesTest)
#include "tst_zm_r5_write_outcomes_process.moc"
