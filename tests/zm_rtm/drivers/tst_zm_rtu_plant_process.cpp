// A Modbus RTU line as a plant wires it, read from outside a real runtime station: station B
// runs RTU drivers (units 1 and 2, or 1 to 4) on one socat pseudo-terminal pair, a libmodbus RTU
// slave of the test's own at the far end that can answer wrongly on purpose. B serves its values
// over R5 to the test's own client (the real R5 client plug-in, as a second station reads them);
// B's variable "Derived" takes unit 1's "Level" by a link and B's output "Copy" writes it back to
// unit 1. What B serves, what it writes to the devices and what its event log and standard error
// say are read for each fault of the line, of its devices and of its settings, and for the line
// pulled and put back.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using T = ZMElementType;
using zm_test::freePort;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;

constexpr long kAliveId = 3000;
constexpr double kAlive = 7.0;
constexpr long kLevelId = 1001;    // unit 1, holding register 4, read
constexpr long kDerivedId = 1002;  // B's variable linked from "Level"
constexpr long kCopyId = 1003;     // unit 1, holding register 30, written from "Derived"
constexpr long kLevel2Id = 2001;   // unit 2, holding register 4, read (units 3 and 4: 2002, 2003)
constexpr long kSetpointId = 1011; // unit 1, holding register 10, read and written
constexpr long kPumpId = 1012;     // unit 1, coil 5, read and written
constexpr long kFlowId = 1013;     // unit 1, holding registers 20 and 21 as a float
constexpr int kLevelRegister = 4;
constexpr int kCopyRegister = 30;

using LineSettings = zm_test::RtuLineSettings;
using zm_test::AddRtuUnit;

ZMCoreDriverModbusRegisterElement* AddRegister(zm_test::RuntimeProjectTree& tree,
                                               ZMCoreBaseElement* driver, const QString& name,
                                               long id, const QString& table, int address,
                                               int direction, int format = 0)
{
    auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
        tree.Add(driver, T::Modbus_Register, name, id));
    reg->GetSettings().setRegisterType(table);
    reg->GetSettings().setRegisterAddress(address);
    reg->GetSettings().setDirection(direction);
    reg->GetSettings().setFormat(format);
    return reg;
}

// The id of the "Level" tag of a unit past the first.
long LevelId(int unit)
{
    return kLevel2Id + unit - 2;
}

// Station B's project, serving on port, its units (1 to units) on the line's master end, unit 1's
// driver set to unit1Line (the others' to 9600 baud, no parity).
bool WritePlant(const QString& project, quint16 port, const QString& line,
                const LineSettings& unit1Line, int units)
{
    zm_test::RuntimeProjectTree tree{4000};
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Alive"), kAliveId,
                             QString::number(kAlive));
    ZMCoreVariableElement* derived = zm_test::AddLintVariable(
        tree, workstation.channels, QStringLiteral("Derived"), kDerivedId, QStringLiteral("0"));
    ZMCoreBaseElement* protocols =
        tree.Add(tree.Add(nullptr, T::Sources_Destinations), T::Net_RS_Protocols);
    ZMCoreDriverModbusRTUElement* unit1 = AddRtuUnit(tree, protocols, line, 1, unit1Line);
    const QString holding = QStringLiteral("HOLDING REGISTERS");
    zm_test::LinkIn(derived, AddRegister(tree, unit1, QStringLiteral("Level"), kLevelId, holding,
                                         kLevelRegister, 0));
    zm_test::LinkIn(
        AddRegister(tree, unit1, QStringLiteral("Copy"), kCopyId, holding, kCopyRegister, 1),
        derived);
    AddRegister(tree, unit1, QStringLiteral("Setpoint"), kSetpointId, holding, 10, 2);
    AddRegister(tree, unit1, QStringLiteral("Pump"), kPumpId, QStringLiteral("COILS"), 5, 2);
    AddRegister(tree, unit1, QStringLiteral("Flow"), kFlowId, holding, 20, 2, 2);
    for (int unit = 2; unit <= units; ++unit)
        AddRegister(tree, AddRtuUnit(tree, protocols, line, unit),
                    QStringLiteral("Level%1").arg(unit), LevelId(unit), holding, kLevelRegister, 0);
    return tree.Write(project, zm_test::kStationIdCount);
}

} // namespace

class RtuPlantTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aWriteToAUnitThatFallsSilentNeverHoldsTheLineFromTheUnitThatAnswers();
    void aLateAnswerOfOneUnitNeverCostsTheOtherUnitItsValue();
    void aLineSettingThePortCannotTakeIsRefusedWithWhy_data();
    void aLineSettingThePortCannotTakeIsRefusedWithWhy();
    void eachWrongAnswerIsToldWithWhatItWasInTheLogAndOnStandardError_data();
    void eachWrongAnswerIsToldWithWhatItWasInTheLogAndOnStandardError();
    void aShortSilenceIsToldForEachUnitAsForOneAlone_data();
    void aShortSilenceIsToldForEachUnitAsForOneAlone();
    void theLinePulledAndPutBackLosesEveryUnitAndSendsNoWriteOfTheOutageAfterIt();
    void oneDeadUnitOfFourCostsTheLiveOnesAtMostATimeOutARound();
    void aWriteLandsAtItsUnitAloneAndIsTakenOnlyOnceItsAnswerCame_data();
    void aWriteLandsAtItsUnitAloneAndIsTakenOnlyOnceItsAnswerCame();
    void fourUnitsOfAnotherStackLosePowerAndComeBackEachWithItsOwnValue();

private:
    // The line laid, its slave serving units 1 (Level 42) to units (Level<n> 41 + n), station B
    // started on it and serving their values over R5 to the observer, Copy written to unit 1.
    // With unit1Line other than the plant's, only unit 2 is waited for.
    // The slave at the line's far end: the test's own, or pymodbus in a process of its own.
    enum class Slave
    {
        Own,
        Pymodbus
    };
    void startPlant(const QString& name, const LineSettings& unit1Line = LineSettings(),
                    int units = 2, Slave slave = Slave::Own);
    QString output() const { return m_Stations.Output(); }

    std::unique_ptr<zm_rtu_test::PtyPair> m_pLine;
    std::unique_ptr<zm_rtu_test::RtuSlave> m_pSlave;
    std::unique_ptr<zm_rtu_test::PymodbusRtuSlave> m_pOtherSlave;
    std::unique_ptr<Observer> m_pObserver;
    QString m_Project;
    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

void RtuPlantTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
}

void RtuPlantTest::cleanup()
{
    m_pObserver.reset();
    m_Stations.EndAll();
    m_pSlave.reset();
    m_pOtherSlave.reset();
    m_pLine.reset();
}

void RtuPlantTest::startPlant(const QString& name, const LineSettings& unit1Line, int units,
                              Slave slave)
{
    const quint16 port = freePort();
    QVERIFY(port);
    const QString folder = m_Dir.filePath(name);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/b")));
    m_Project = folder + QStringLiteral("/b/station.rtm");
    m_pLine = std::make_unique<zm_rtu_test::PtyPair>(folder.toStdString());
    if (slave == Slave::Pymodbus) {
        zm_rtu_test::PymodbusRtuSlave::Devices devices;
        for (int unit = 1; unit <= units; ++unit)
            devices[unit] = {{zm_rtu_test::PymodbusRtuSlave::Holding, kLevelRegister, 41 + unit}};
        m_pOtherSlave = std::make_unique<zm_rtu_test::PymodbusRtuSlave>(m_pLine->slave(), devices);
        m_pOtherSlave->waitUntilServing(m_pLine->master());
    } else {
        m_pSlave = std::make_unique<zm_rtu_test::RtuSlave>(m_pLine->slave(),
                                                           std::initializer_list<int>{1, 2, 3, 4});
        for (int unit = 1; unit <= units; ++unit)
            m_pSlave->setHolding(unit, kLevelRegister, static_cast<std::uint16_t>(41 + unit));
    }
    QVERIFY(
        WritePlant(m_Project, port, QString::fromStdString(m_pLine->master()), unit1Line, units));
    m_Stations.Start(folder + QStringLiteral("/homeB"), m_Project);
    std::vector<long> ids{kAliveId, kLevelId, kDerivedId, kCopyId, kSetpointId, kPumpId, kFlowId};
    for (int unit = 2; unit <= units; ++unit)
        ids.push_back(LevelId(unit));
    m_pObserver = std::make_unique<Observer>(m_ClientLibrary, port, ids);
    QVERIFY(m_pObserver->valid());
    double last = 0.0;
    QVERIFY2(m_pObserver->waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    for (int unit = 2; unit <= units; ++unit)
        QVERIFY2(m_pObserver->waitFor(LevelId(unit), 41 + unit, &last, kR5StartWaitMs),
                 qPrintable(output()));
    if (unit1Line.speed != LineSettings().speed || unit1Line.parity != LineSettings().parity)
        return;
    QVERIFY2(m_pObserver->waitFor(kLevelId, 42, &last, kR5StartWaitMs), qPrintable(output()));
    if (m_pSlave)
        QTRY_COMPARE_WITH_TIMEOUT(m_pSlave->holding(1, kCopyRegister), std::uint16_t(42),
                                  zm_test::Scaled(10000));
}

void RtuPlantTest::aWriteToAUnitThatFallsSilentNeverHoldsTheLineFromTheUnitThatAnswers()
{
    // Unit 1 falls silent as a setpoint written over R5 reaches it; unit 2 answers all along,
    // its value counting up every 200 ms. Unit 2's value stays served as good, never older than
    // two time-outs of unit 1 and a margin (the write's four tries at once held the line for
    // five seconds: unit 2's value was refused, and served good again only once unit 1 failed),
    // and unit 1 is never told to have taken the setpoint.
    constexpr qint64 kServedWithinMs = 3500;
    startPlant(QStringLiteral("write_to_a_silent_unit"));
    if (QTest::currentTestFailed())
        return;
    std::map<double, qint64> heldFrom; // when the device took each value of unit 2
    QElapsedTimer clock;
    clock.start();
    std::uint16_t held = 43;
    heldFrom[held] = 0;
    m_pSlave->setSilent(1, true);
    QVERIFY(m_pObserver->write(kSetpointId, 77));
    qint64 nextChange = 200;
    qint64 oldest = 0;
    int refusals = 0;
    while (clock.elapsed() < 9000) {
        if (clock.elapsed() >= nextChange) {
            m_pSlave->setHolding(2, kLevelRegister, ++held);
            heldFrom[held] = clock.elapsed();
            nextChange += 200;
        }
        const qint64 seen = clock.elapsed();
        double value = 0;
        if (!m_pObserver->readValue(kLevel2Id, &value)) {
            ++refusals;
        } else {
            const auto replaced = heldFrom.find(value + 1);
            if (replaced != heldFrom.end())
                oldest = std::max(oldest, seen - replaced->second);
        }
        double setpoint = 0;
        QVERIFY(!m_pObserver->readValue(kSetpointId, &setpoint) || setpoint != 77);
        QTest::qWait(20);
    }
    QVERIFY2(
        refusals == 0,
        qPrintable(
            QStringLiteral("unit 2's value refused %1 times\n%2").arg(refusals).arg(output())));
    QVERIFY2(oldest < zm_test::Scaled(kServedWithinMs),
             qPrintable(QStringLiteral("unit 2's value served %1 ms after the device held "
                                       "another\n%2")
                            .arg(oldest)
                            .arg(output())));
    QCOMPARE(m_pSlave->holding(1, 10), std::uint16_t(0));
}

Q_DECLARE_METATYPE(LineSettings)

void RtuPlantTest::aLineSettingThePortCannotTakeIsRefusedWithWhy_data()
{
    QTest::addColumn<LineSettings>("line");
    QTest::addColumn<QString>("why");
    // No parity of that name: the port kept whatever parity the terminal had, and the driver
    // polled as if all were well.
    QTest::newRow("parity of no name")
        << LineSettings{QStringLiteral("9600"), QStringLiteral("Bogus")}
        << QStringLiteral("is none of None, Even, Odd, Space, Mark.): its values are "
                          "unreliable");
    QTest::newRow("baud rate 0") << LineSettings{QStringLiteral("0"), QStringLiteral("None")}
                                 << QStringLiteral(". Break. Invalid baud rate value.): its "
                                                   "values are unreliable");
}

void RtuPlantTest::aLineSettingThePortCannotTakeIsRefusedWithWhy()
{
    // Unit 1's driver set to a line the port cannot be set to: its configuration is refused with
    // the reason, in the event log and on standard error, its values are never served, and unit
    // 2's driver on the same line reads on.
    QFETCH(LineSettings, line);
    QFETCH(QString, why);
    startPlant(QStringLiteral("line_settings_%1").arg(QTest::currentDataTag()).replace(' ', '_'),
               line);
    if (QTest::currentTestFailed())
        return;
    const QString refused = QStringLiteral("The configuration is refused (Error checking COM "
                                           "port: %1. Break. ")
                                .arg(QString::fromStdString(m_pLine->master()));
    QTRY_VERIFY2_WITH_TIMEOUT(zm_test::countInEventLog(m_Project, why) == 1, qPrintable(output()),
                              zm_test::kR5WaitMs);
    QVERIFY2(zm_test::countInEventLog(m_Project, refused) == 1, qPrintable(output()));
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_Stations.Printed(QStringLiteral("homeB"))
            .contains(QStringLiteral("Driver \"Unit1\": malfunction: ") + refused),
        qPrintable(output()), zm_test::kR5WaitMs);
    for (int i = 0; i < 50; ++i) {
        QVERIFY2(!m_pObserver->reads(kLevelId), qPrintable(output()));
        QVERIFY2(m_pObserver->reads(kLevel2Id), qPrintable(output()));
        QTest::qWait(20);
    }
}

using Bytes = std::vector<std::uint8_t>;
using Emissions = std::vector<zm_rtu_test::RtuSlave::Emission>;

void RtuPlantTest::aLateAnswerOfOneUnitNeverCostsTheOtherUnitItsValue()
{
    // Unit 1 answers its reads of "Level" 2500 ms after each request: past its time-out of
    // 1000 ms and the quiet the master keeps after it, so each answer comes while unit 2 is
    // asked. Unit 2's value stays served as good and nothing is recorded under its driver; unit
    // 1's late answer is recorded under unit 1's. (The late frame was taken for unit 2's answer,
    // wrong, and unit 2's own answer then for the next request's: unit 2's value was refused for
    // as long as unit 1 answered late, and the fault recorded under both.)
    startPlant(QStringLiteral("late_answers"));
    if (QTest::currentTestFailed())
        return;
    m_pSlave->setShaper([](const zm_rtu_test::RtuSlave::Frame& request, const Bytes& answer) {
        return request.device() == 1 && request.address() == kLevelRegister
                   ? Emissions{{2500, answer}}
                   : Emissions{{0, answer}};
    });
    QElapsedTimer clock;
    clock.start();
    int refusals = 0;
    while (clock.elapsed() < 10000) {
        double value = 0;
        refusals += m_pObserver->readValue(kLevel2Id, &value) && value == 43 ? 0 : 1;
        QTest::qWait(20);
    }
    const QString late = QStringLiteral("a late answer of device 1 came during a request to "
                                        "device 2");
    QVERIFY2(
        refusals == 0,
        qPrintable(
            QStringLiteral("unit 2's value refused %1 times\n%2").arg(refusals).arg(output())));
    QTRY_VERIFY2_WITH_TIMEOUT(zm_test::countInEventLog(m_Project, late) == 1, qPrintable(output()),
                              zm_test::kR5WaitMs);
    QVERIFY2(m_Stations.Printed(QStringLiteral("homeB"))
                 .contains(QStringLiteral("Driver \"Unit1\": malfunction: Answers on ")),
             qPrintable(output()));
    QVERIFY2(!m_Stations.Printed(QStringLiteral("homeB")).contains(QStringLiteral("Unit2")),
             qPrintable(output()));
}
// What unit 1 puts on the line for a read of "Level", given the right answer.
using Answering = std::function<Emissions(const Bytes& answer)>;
Q_DECLARE_METATYPE(Answering)
Q_DECLARE_METATYPE(std::vector<int>)

void RtuPlantTest::eachWrongAnswerIsToldWithWhatItWasInTheLogAndOnStandardError_data()
{
    QTest::addColumn<Answering>("answering");
    QTest::addColumn<QString>("fault"); // the record's text after the line's name
    QTest::addColumn<QString>("end");
    // Whether unit 1's value is refused meanwhile, and whether the fault is recorded under unit
    // 2's driver too (a whole frame that names unit 2 as its sender: unit 2 may have spoken
    // out of turn).
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("unit2Named");
    const QString device = QStringLiteral("Device 1 does not answer on %1: ");
    const QString back = QStringLiteral("Device 1 answers again on %1");
    // Every answer 1300 ms after its request, past the time-out of 1000 ms: the value is the
    // device's, but unreliable while the retry waits; nothing at all was told.
    QTest::newRow("answers past the time-out") << Answering([](const Bytes& answer) {
        return Emissions{{1300, answer}};
    }) << device + QStringLiteral("no reply within 1000 ms; the reply came on a retry or late, ")
                                               << back << true << false;
    // The device busy: the exception's number was told without its meaning.
    QTest::newRow("device busy")
        << Answering([](const Bytes&) {
               return Emissions{{0, zm_rtu_test::RtuSlave::WithCrc({1, 0x83, 6})}};
           })
        << QStringLiteral("Device 1 refused function 3 at address 4 (1 values) on %1 with "
                          "exception 6 (server device busy); their values are unreliable")
        << QStringLiteral("Device 1 answers function 3 at address 4 on %1 again") << true << false;
    // Two data bytes more than asked for, or another function: told as a bare "length 6", and
    // "function 4" without what was asked.
    const QString misfit = QStringLiteral("Answers on %1 do not fit their requests: wrong answer "
                                          "from the line to HoldingRegisters 4 x 1 of device 1: ");
    const QString fits = QStringLiteral("Answers on %1 fit their requests again");
    QTest::newRow("wrong byte count") << Answering([](const Bytes& answer) {
        Bytes body(answer.begin(), answer.end() - 2);
        body[2] = static_cast<std::uint8_t>(body[2] + 2);
        body.insert(body.end(), {0, 9});
        return Emissions{{0, zm_rtu_test::RtuSlave::WithCrc(body)}};
    }) << misfit + QStringLiteral("byte count 4 where 2 data bytes were asked for (4 came)")
                                      << fits << true << false;
    QTest::newRow("wrong function") << Answering([](const Bytes& answer) {
        Bytes body(answer.begin(), answer.end() - 2);
        body[1] = 4;
        return Emissions{{0, zm_rtu_test::RtuSlave::WithCrc(body)}};
    }) << misfit + QStringLiteral("function 4 where 3 was asked for")
                                    << fits << true << false;
    // The frames below carry 99 where unit 1 holds 42: no tag may ever show it.
    QTest::newRow("the id of unit 2") << Answering([](const Bytes&) {
        return Emissions{{0, zm_rtu_test::RtuSlave::WithCrc({2, 3, 2, 0, 99})}};
    }) << misfit + QStringLiteral("device 2")
                                      << fits << true << true;
    QTest::newRow("bad CRC") << Answering([](const Bytes&) {
        Bytes frame = zm_rtu_test::RtuSlave::WithCrc({1, 3, 2, 0, 99});
        frame.back() ^= 0x5A;
        return Emissions{{0, frame}};
    }) << misfit + QStringLiteral("CRC")
                             << fits << true << false;
    QTest::newRow("a frame cut short") << Answering([](const Bytes&) {
        return Emissions{{0, Bytes{1, 3, 2, 0}}};
    }) << misfit + QStringLiteral("a frame cut short after 4 bytes")
                                       << fits << true << false;
    // The right answer, run on with a whole frame of unit 2's: the answer is taken, the frame
    // after it dropped, never taken for unit 2's next answer.
    QTest::newRow("an answer run on")
        << Answering([](const Bytes& answer) {
               Bytes frame = answer;
               const Bytes more = zm_rtu_test::RtuSlave::WithCrc({2, 3, 2, 0, 99});
               frame.insert(frame.end(), more.begin(), more.end());
               return Emissions{{0, frame}};
           })
        << QStringLiteral("Answers on %1 do not fit their requests: stray input: 7 bytes after "
                          "the answer")
        << fits << false << false;
    // A read request sent back as it went out, as by an adapter that echoes: told as a bad CRC,
    // which sent the mend to noise on the line.
    const QString echoed = QStringLiteral("the request itself came back (an adapter or converter "
                                          "that echoes what it sends?)");
    QTest::newRow("the request echoed") << Answering([](const Bytes&) {
        return Emissions{{0, zm_rtu_test::RtuSlave::WithCrc({1, 3, 0, kLevelRegister, 0, 1})}};
    }) << misfit + echoed << fits << true
                                        << false;
}

void RtuPlantTest::eachWrongAnswerIsToldWithWhatItWasInTheLogAndOnStandardError()
{
    // Unit 1 answers its reads of "Level" wrongly for a while, then rightly again.
    // Meanwhile its value is refused at times (served, where its right answer is there), no
    // tag of either unit shows a value its device does not hold, B's event log and standard
    // error tell the fault once with what it was, and its end once the answers have been right
    // for the hold.
    QFETCH(Answering, answering);
    QFETCH(QString, fault);
    QFETCH(QString, end);
    QFETCH(bool, refused);
    QFETCH(bool, unit2Named);
    startPlant(QStringLiteral("wrong_answers_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    if (QTest::currentTestFailed())
        return;
    const QString line = QString::fromStdString(m_pLine->master());
    m_pSlave->setShaper(
        [answering](const zm_rtu_test::RtuSlave::Frame& request, const Bytes& answer) {
            return request.device() == 1 && request.address() == kLevelRegister
                       ? answering(answer)
                       : Emissions{{0, answer}};
        });
    const QString faultText = fault.arg(line);
    const QString endText = end.arg(line);
    auto printed = [this] { return m_Stations.Printed(QStringLiteral("homeB")); };
    // Told once in the event log under each driver named, and once on standard error.
    const QStringList named = unit2Named
                                  ? QStringList{QStringLiteral("Unit1"), QStringLiteral("Unit2")}
                                  : QStringList{QStringLiteral("Unit1")};
    auto told = [&](const char* category, const QString& text) {
        if (zm_test::countInEventLog(m_Project, text) != named.size())
            return false;
        for (const QString& unit : named)
            if (printed().count(QStringLiteral("Driver \"%1\": %2: ").arg(unit).arg(category) +
                                text) != 1)
                return false;
        return true;
    };
    // What each unit's tag showed other than its own device's value, and whether unit 1's was
    // refused.
    std::set<double> shownOf1;
    std::set<double> shownOf2;
    bool wasRefused = false;
    auto look = [&] {
        double value = 0;
        if (!m_pObserver->readValue(kLevelId, &value))
            wasRefused = true;
        else if (value != 42)
            shownOf1.insert(value);
        if (!m_pObserver->readValue(kLevel2Id, &value) || value != 43)
            shownOf2.insert(value);
    };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < zm_test::kR5WaitMs &&
           !(wasRefused == refused && told("malfunction", faultText))) {
        look();
        QTest::qWait(20);
    }
    // A value served meanwhile stays served while the answers stay as they are.
    if (!refused) {
        QElapsedTimer more;
        more.start();
        while (more.elapsed() < 1500) {
            look();
            QTest::qWait(20);
        }
    }
    QCOMPARE(wasRefused, refused);
    QVERIFY2(shownOf1.empty() && shownOf2.empty(),
             qPrintable(QStringLiteral("unit 1's tag showed %1 besides 42, unit 2's %2 besides "
                                       "43 (0: refused)\n%3")
                            .arg(shownOf1.empty() ? -1 : *shownOf1.begin())
                            .arg(shownOf2.empty() ? -1 : *shownOf2.begin())
                            .arg(output())));
    QVERIFY2(told("malfunction", faultText),
             qPrintable(faultText + QStringLiteral("\n") + output()));
    m_pSlave->setShaper(nullptr);
    QTRY_VERIFY2_WITH_TIMEOUT(told("normal", endText),
                              qPrintable(endText + QStringLiteral("\n") + output()),
                              zm_test::kR5WaitMs);
    QVERIFY2(told("malfunction", faultText), qPrintable(output()));
    if (!unit2Named)
        QVERIFY2(!printed().contains(QStringLiteral("Unit2")), qPrintable(output()));
    double last = 0;
    QVERIFY2(m_pObserver->waitFor(kLevelId, 42, &last), qPrintable(output()));
}

void RtuPlantTest::aShortSilenceIsToldForEachUnitAsForOneAlone_data()
{
    QTest::addColumn<std::vector<int>>("silent");
    QTest::newRow("unit 1 alone") << std::vector<int>{1};
    QTest::newRow("both units") << std::vector<int>{1, 2};
}

void RtuPlantTest::aShortSilenceIsToldForEachUnitAsForOneAlone()
{
    // The silent units stop answering for 3 s, a few of their polls, and then answer again. Each
    // of them is told once to have given no reply, with the reply that came on a retry, and
    // once to answer again; a unit that answered all along is told nothing. (While the other
    // unit answered, a silent unit's retries went out in its next turns and were not told as
    // retries: the silence of unit 1 alone, and of the unit polled first of two, went untold,
    // while the other of two, tried again at once, was told.)
    QFETCH(std::vector<int>, silent);
    startPlant(QStringLiteral("short_silence_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    if (QTest::currentTestFailed())
        return;
    const QString line = QString::fromStdString(m_pLine->master());
    for (const int unit : silent)
        m_pSlave->setSilent(unit, true);
    QTest::qWait(3000);
    for (const int unit : silent)
        m_pSlave->setSilent(unit, false);
    auto told = [&](int unit, const char* category, const QString& text) {
        return zm_test::countInEventLog(m_Project, text) == 1 &&
               m_Stations.Printed(QStringLiteral("homeB"))
                       .count(QStringLiteral("Driver \"Unit%1\": %2: ").arg(unit).arg(category) +
                              text) == 1;
    };
    for (const int unit : silent) {
        const QString fault = QStringLiteral("Device %1 does not answer on %2: no reply within "
                                             "1000 ms; the reply came on a retry or late, ")
                                  .arg(unit)
                                  .arg(line);
        const QString back = QStringLiteral("Device %1 answers again on %2").arg(unit).arg(line);
        QTRY_VERIFY2_WITH_TIMEOUT(told(unit, "malfunction", fault),
                                  qPrintable(fault + QStringLiteral("\n") + output()),
                                  zm_test::kR5WaitMs);
        QTRY_VERIFY2_WITH_TIMEOUT(told(unit, "normal", back),
                                  qPrintable(back + QStringLiteral("\n") + output()),
                                  zm_test::kR5WaitMs);
    }
    if (silent.size() == 1)
        QVERIFY2(!m_Stations.Printed(QStringLiteral("homeB")).contains(QStringLiteral("Unit2")),
                 qPrintable(output()));
}

void RtuPlantTest::theLinePulledAndPutBackLosesEveryUnitAndSendsNoWriteOfTheOutageAfterIt()
{
    // The adapter pulled (socat ended, its terminals gone) while both units are read and a flow
    // written over R5 waits for unit 1's answer, and put back later (a new socat on the same
    // names, the slave on its end again). Meanwhile no value of either unit is served, the
    // port's loss is told once for each driver with the port and how it mends, the flow is told
    // not taken, and a setpoint written over R5 is refused with why. Once the line is back both
    // units are served again and neither the flow nor the setpoint ever reaches unit 1.
    startPlant(QStringLiteral("line_pulled"));
    if (QTest::currentTestFailed())
        return;
    const QString port = QString::fromStdString(m_pLine->master());
    m_pSlave->setSilent(1, true);
    QVERIFY2(m_pObserver->write(kFlowId, 12.5), qPrintable(output()));
    QTRY_VERIFY_WITH_TIMEOUT(m_pSlave->countFrames([](const zm_rtu_test::RtuSlave::Frame& frame) {
        return frame.device() == 1 && frame.function() == 16;
    }) > 0,
                             zm_test::Scaled(10000));
    m_pSlave.reset();
    m_pLine->cut();
    std::string why;
    QCOMPARE(m_pObserver->waitForOutcome(kFlowId, &why), zm_r5_client::WriteOutcome::NotTaken);
    QVERIFY2(!why.empty(), qPrintable(output()));
    QVERIFY2(m_pObserver->waitForRefusal(kLevelId), qPrintable(output()));
    QVERIFY2(m_pObserver->waitForRefusal(kLevel2Id), qPrintable(output()));
    QVERIFY2(m_pObserver->waitForRefusal(kDerivedId), qPrintable(output()));
    const QString lost = QStringLiteral("Port %1 is lost (").arg(port);
    for (const char* unit : {"Unit1", "Unit2"})
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_Stations.Printed(QStringLiteral("homeB"))
                    .count(QStringLiteral("Driver \"%1\": malfunction: ").arg(unit) + lost) == 1,
            qPrintable(output()), zm_test::kR5WaitMs);
    QVERIFY2(!m_pObserver->write(kSetpointId, 77), qPrintable(output()));
    QVERIFY2(zm_test::waitForEventLog(
                 m_Project, QStringLiteral("(id 1011), value 77, refused: its device does not "
                                           "answer")),
             qPrintable(output()));
    for (int i = 0; i < 25; ++i) {
        QVERIFY2(!m_pObserver->reads(kLevelId) && !m_pObserver->reads(kLevel2Id),
                 qPrintable(output()));
        QTest::qWait(20);
    }
    QVERIFY2(zm_test::countInEventLog(m_Project, lost) == 2, qPrintable(output()));

    m_pLine->lay();
    m_pSlave =
        std::make_unique<zm_rtu_test::RtuSlave>(m_pLine->slave(), std::initializer_list<int>{1, 2});
    m_pSlave->setHolding(1, kLevelRegister, 52);
    m_pSlave->setHolding(2, kLevelRegister, 53);
    double last = 0;
    QVERIFY2(m_pObserver->waitFor(kLevelId, 52, &last), qPrintable(output()));
    QVERIFY2(m_pObserver->waitFor(kLevel2Id, 53, &last), qPrintable(output()));
    QTRY_COMPARE_WITH_TIMEOUT(m_pSlave->holding(1, kCopyRegister), std::uint16_t(52),
                              zm_test::Scaled(10000));
    QVERIFY2(zm_test::countInEventLog(m_Project, lost) == 2, qPrintable(output()));
    // Nothing held from before the outage went out after it: no flow, no setpoint, no copy of
    // the old level.
    QCOMPARE(m_pSlave->countFrames([](const zm_rtu_test::RtuSlave::Frame& frame) {
        // The first register a write of function 6 or 16 carries.
        const std::size_t at = frame.function() == 16 ? 7 : 4;
        const int written =
            frame.bytes.size() > at + 1 ? (frame.bytes[at] << 8) | frame.bytes[at + 1] : -1;
        return frame.device() == 1 && frame.function() != 3 &&
               (frame.address() == 10 || frame.address() == 20 ||
                (frame.address() == kCopyRegister && written != 52));
    }),
             std::size_t(0));
    QCOMPARE(m_pSlave->holding(1, 10), std::uint16_t(0));
}

void RtuPlantTest::oneDeadUnitOfFourCostsTheLiveOnesAtMostATimeOutARound()
{
    // Four units on the line, unit 3 dead from some time on. Its value turns unreliable within
    // its time-out and a margin; the three live units stay served as good all along, and the
    // line is never held from them for longer than a round of theirs with the dead unit's
    // time-out and the quiet kept for its late answer in it: its tries go out one a round and
    // then once a rest, never all at once. (Measured here: a round of four units takes about
    // 0.45 s; a round with the dead unit asked in it 2.5 s, each unanswered request holding the
    // line for its time-out of 1 s and a second one for a late answer; the dead unit is asked in
    // four rounds in a row and then after rests of 2, 4 and 8 s.)
    constexpr qint64 kTimeOutMs = 1000;
    startPlant(QStringLiteral("four_units"), LineSettings(), 4);
    if (QTest::currentTestFailed())
        return;
    QElapsedTimer clock;
    const auto dead = std::chrono::steady_clock::now();
    m_pSlave->setSilent(3, true);
    clock.start();
    QVERIFY2(m_pObserver->waitForRefusal(LevelId(3)), qPrintable(output()));
    const qint64 refusedAfter = clock.elapsed();
    std::map<int, int> refusals;
    while (clock.elapsed() < 20000) {
        for (int unit : {1, 2, 4})
            refusals[unit] += m_pObserver->reads(unit == 1 ? kLevelId : LevelId(unit)) ? 0 : 1;
        QTest::qWait(20);
    }
    const auto frames = m_pSlave->frames();
    qint64 longestGap = 0; // between two reads of a live unit
    std::map<int, std::chrono::steady_clock::time_point> read;
    int deadAsked = 0;
    for (const auto& frame : frames) {
        if (frame.when < dead)
            continue;
        deadAsked += frame.device() == 3 ? 1 : 0;
        if (frame.device() == 3 || frame.function() != 3 || frame.address() != kLevelRegister)
            continue;
        const auto previous = read.find(frame.device());
        if (previous != read.end())
            longestGap = std::max<qint64>(
                longestGap,
                std::chrono::duration_cast<std::chrono::milliseconds>(frame.when - previous->second)
                    .count());
        read[frame.device()] = frame.when;
    }
    const QString figures = QStringLiteral("unit 3 refused %1 ms after it fell silent, asked %2 "
                                           "times; live units read at most %3 ms apart; "
                                           "refusals of units 1, 2, 4: %4, %5, %6")
                                .arg(refusedAfter)
                                .arg(deadAsked)
                                .arg(longestGap)
                                .arg(refusals[1])
                                .arg(refusals[2])
                                .arg(refusals[4]);
    const QString told = figures + QStringLiteral("\n") + output();
    QVERIFY2(refusedAfter < zm_test::Scaled(3 * kTimeOutMs), qPrintable(told));
    QVERIFY2(refusals[1] + refusals[2] + refusals[4] == 0, qPrintable(told));
    // Its four tries at once, each waited out, held the line for 5 s.
    QVERIFY2(longestGap < zm_test::Scaled(4 * kTimeOutMs), qPrintable(told));
    // Tried again after its rests, not given up on for good nor asked every round.
    QVERIFY2(deadAsked >= 5 && deadAsked <= 10, qPrintable(told));
    QVERIFY2(zm_test::countInEventLog(m_Project, QStringLiteral("Device 3 does not answer")) == 1,
             qPrintable(told));
    qInfo().noquote() << figures;
}

// What a unit holds where a write lands.
using Held = std::function<std::vector<int>(zm_rtu_test::RtuSlave& slave, int unit)>;
Q_DECLARE_METATYPE(Held)

void RtuPlantTest::aWriteLandsAtItsUnitAloneAndIsTakenOnlyOnceItsAnswerCame_data()
{
    QTest::addColumn<long>("id");
    QTest::addColumn<double>("value");
    QTest::addColumn<Held>("held");
    QTest::addColumn<std::vector<int>>("landed"); // what unit 1 holds there once it took it
    QTest::addColumn<bool>("refusedThere");       // unit 1 answers the write with an exception
    QTest::addColumn<QString>("refusedAt");       // what B names then
    const Held setpoint = [](zm_rtu_test::RtuSlave& slave, int unit) {
        return std::vector<int>{slave.holding(unit, 10)};
    };
    const Held pump = [](zm_rtu_test::RtuSlave& slave, int unit) {
        return std::vector<int>{slave.coil(unit, 5) ? 1 : 0};
    };
    const Held flow = [](zm_rtu_test::RtuSlave& slave, int unit) {
        return std::vector<int>{slave.holding(unit, 20), slave.holding(unit, 21)};
    };
    QTest::newRow("a register") << kSetpointId << 77.0 << setpoint << std::vector<int>{77} << false
                                << QString();
    QTest::newRow("a coil") << kPumpId << 1.0 << pump << std::vector<int>{1} << false << QString();
    QTest::newRow("a float pair") << kFlowId << 12.5 << flow << std::vector<int>{0x4148, 0} << false
                                  << QString();
    QTest::newRow("a register refused") << kSetpointId << 77.0 << setpoint << std::vector<int>{0}
                                        << true << QStringLiteral("register 10");
    QTest::newRow("a coil refused")
        << kPumpId << 1.0 << pump << std::vector<int>{0} << true << QStringLiteral("coil 5");
    QTest::newRow("a float pair refused") << kFlowId << 12.5 << flow << std::vector<int>{0, 0}
                                          << true << QStringLiteral("register 20");
}

void RtuPlantTest::aWriteLandsAtItsUnitAloneAndIsTakenOnlyOnceItsAnswerCame()
{
    // A value written over R5 to a tag of unit 1 goes out to unit 1 alone: no write frame to
    // another unit, nothing changed at unit 2's same address. It is told taken once unit 1
    // answered it, and then served as written; refused by unit 1, it is told not taken with why,
    // and unit 1 holds what it held.
    QFETCH(long, id);
    QFETCH(double, value);
    QFETCH(Held, held);
    QFETCH(std::vector<int>, landed);
    QFETCH(bool, refusedThere);
    QFETCH(QString, refusedAt);
    startPlant(QStringLiteral("writes_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    if (QTest::currentTestFailed())
        return;
    if (refusedThere)
        for (const int function : {5, 6, 15, 16})
            for (const int address : {5, 10, 20})
                m_pSlave->refuse(1, function, address);
    m_pSlave->clearFrames();
    QVERIFY2(m_pObserver->write(id, value), qPrintable(output()));
    std::string why;
    const zm_r5_client::WriteOutcome outcome = m_pObserver->waitForOutcome(id, &why);
    const std::vector<int> atUnit1 = held(*m_pSlave, 1);
    QVERIFY2(outcome == (refusedThere ? zm_r5_client::WriteOutcome::NotTaken
                                      : zm_r5_client::WriteOutcome::Taken),
             qPrintable(QStringLiteral("told %1 (%2)\n%3")
                            .arg(static_cast<int>(outcome))
                            .arg(QString::fromStdString(why))
                            .arg(output())));
    QCOMPARE(atUnit1, landed);
    if (refusedThere) {
        QVERIFY2(!why.empty(), qPrintable(output()));
        // B tells it with the device's reason, in its event log and on standard error.
        const QString told = QStringLiteral("Device 1 %1: write refused by the device "
                                            "with exception 2 (illegal data address)")
                                 .arg(refusedAt);
        QTRY_VERIFY2_WITH_TIMEOUT(
            zm_test::countInEventLog(m_Project, told) == 1 &&
                m_Stations.Printed(QStringLiteral("homeB"))
                        .count(QStringLiteral("Driver \"Unit1\": malfunction: ") + told) == 1,
            qPrintable(told + QStringLiteral("\n") + output()), zm_test::kR5WaitMs);
    } else {
        // The R5 channel carries whole numbers: a reader is served the whole part.
        double last = 0;
        QVERIFY2(m_pObserver->waitFor(id, std::trunc(value), &last),
                 qPrintable(QStringLiteral("served %1\n%2").arg(last).arg(output())));
    }
    QCOMPARE(held(*m_pSlave, 2), std::vector<int>(landed.size(), 0));
    const std::size_t writes = m_pSlave->countFrames([](const zm_rtu_test::RtuSlave::Frame& frame) {
        return frame.function() == 5 || frame.function() == 6 || frame.function() == 15 ||
               frame.function() == 16;
    });
    QVERIFY(writes > 0);
    QCOMPARE(m_pSlave->countFrames([](const zm_rtu_test::RtuSlave::Frame& frame) {
        return frame.device() != 1 && frame.function() >= 5;
    }),
             std::size_t(0));
}

void RtuPlantTest::fourUnitsOfAnotherStackLosePowerAndComeBackEachWithItsOwnValue()
{
    // Four units served by pymodbus on one line, each with a level of its own. The slave's
    // process is killed (SIGKILL: the devices lose power, the line stays): no unit's value is
    // served, each driver tells once that its device does not answer. Started again, each unit
    // is served with its own value and told to answer again. (Measured here: the values are
    // refused 1 to 5 s after the loss, the last unit's notice comes after about 24 s, as each
    // unit takes its tries one a round; served again about 2 s after the slave started.)
    startPlant(QStringLiteral("pymodbus_units"), LineSettings(), 4, Slave::Pymodbus);
    if (QTest::currentTestFailed())
        return;
    const QString line = QString::fromStdString(m_pLine->master());
    m_pOtherSlave->kill();
    for (int unit = 1; unit <= 4; ++unit)
        QVERIFY2(m_pObserver->waitForRefusal(unit == 1 ? kLevelId : LevelId(unit)),
                 qPrintable(output()));
    auto told = [&](int unit, const char* category, const QString& text) {
        return zm_test::countInEventLog(m_Project, text) == 1 &&
               m_Stations.Printed(QStringLiteral("homeB"))
                       .count(QStringLiteral("Driver \"Unit%1\": %2: ").arg(unit).arg(category) +
                              text) == 1;
    };
    for (int unit = 1; unit <= 4; ++unit) {
        const QString silent =
            QStringLiteral("Device %1 does not answer on %2: ").arg(unit).arg(line);
        QTRY_VERIFY2_WITH_TIMEOUT(told(unit, "malfunction", silent),
                                  qPrintable(silent + QStringLiteral("\n") + output()),
                                  zm_test::kR5WaitMs);
    }
    m_pOtherSlave->start();
    double last = 0;
    for (int unit = 1; unit <= 4; ++unit) {
        QVERIFY2(
            m_pObserver->waitFor(unit == 1 ? kLevelId : LevelId(unit), 41 + unit, &last,
                                 kR5StartWaitMs),
            qPrintable(QStringLiteral("unit %1 served %2\n%3").arg(unit).arg(last).arg(output())));
        const QString back = QStringLiteral("Device %1 answers again on %2").arg(unit).arg(line);
        QTRY_VERIFY2_WITH_TIMEOUT(told(unit, "normal", back),
                                  qPrintable(back + QStringLiteral("\n") + output()),
                                  zm_test::kR5WaitMs);
    }
}

QTEST_GUILESS_MAIN(RtuPlantTest)
#include "tst_zm_rtu_plant_process.moc"
