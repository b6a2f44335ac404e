// A Modbus RTU line as a plant wires it, read from outside a real runtime station: station B
// runs two RTU drivers (units 1 and 2) on one socat pseudo-terminal pair, a libmodbus RTU slave
// of the test's own at the far end that can answer wrongly on purpose. B serves its values over
// R5 to the test's own client (the real R5 client plug-in, as a second station reads them); B's
// variable "Derived" takes unit 1's "Level" by a link and B's output "Copy" writes it back to
// unit 1. What B serves, what it writes to the device and what its event log and standard error
// say are read for each fault of the line and of its settings.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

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
constexpr long kLevel2Id = 2001;   // unit 2, holding register 4, read
constexpr long kSetpointId = 1011; // unit 1, holding register 10, read and written
constexpr long kPumpId = 1012;     // unit 1, coil 5, read and written
constexpr long kFlowId = 1013;     // unit 1, holding registers 20 and 21 as a float
constexpr int kLevelRegister = 4;
constexpr int kCopyRegister = 30;

// The baud rate and parity a driver is set to.
struct LineSettings
{
    QString speed = QStringLiteral("9600");
    QString parity = QStringLiteral("None");
};

// One RTU driver "Unit<device>" on port with 8 data bits and 1 stop bit, polled every 0.1 s with a
// 1000 ms time-out.
ZMCoreDriverModbusRTUElement* AddUnit(zm_test::RuntimeProjectTree& tree,
                                      ZMCoreBaseElement* protocols, const QString& port, int device,
                                      const LineSettings& line = LineSettings())
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusRTUElement*>(
        tree.Add(protocols, T::Modbus_RTU, QStringLiteral("Unit%1").arg(device)));
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setDeviceID(device);
    s.setComPort1(port);
    s.setComPort2(QStringLiteral("Not used"));
    s.setSpeed1(line.speed);
    s.setParityBit1(line.parity);
    s.setCountBitFrame1(8);
    s.setCountStopBit1(1);
    s.setPollSycle(0);
    s.setTimeOut(6);
    s.setNumberOfRetries(3);
    return driver;
}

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

// Station B's project, serving on port, its units on the line's master end, unit 1's driver set
// to unit1Line (unit 2's to 9600 baud, no parity).
bool WritePlant(const QString& project, quint16 port, const QString& line,
                const LineSettings& unit1Line)
{
    zm_test::RuntimeProjectTree tree{4000};
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Alive"), kAliveId,
                             QString::number(kAlive));
    ZMCoreVariableElement* derived = zm_test::AddLintVariable(
        tree, workstation.channels, QStringLiteral("Derived"), kDerivedId, QStringLiteral("0"));
    ZMCoreBaseElement* protocols =
        tree.Add(tree.Add(nullptr, T::Sources_Destinations), T::Net_RS_Protocols);
    ZMCoreDriverModbusRTUElement* unit1 = AddUnit(tree, protocols, line, 1, unit1Line);
    const QString holding = QStringLiteral("HOLDING REGISTERS");
    zm_test::LinkIn(derived, AddRegister(tree, unit1, QStringLiteral("Level"), kLevelId, holding,
                                         kLevelRegister, 0));
    zm_test::LinkIn(
        AddRegister(tree, unit1, QStringLiteral("Copy"), kCopyId, holding, kCopyRegister, 1),
        derived);
    AddRegister(tree, unit1, QStringLiteral("Setpoint"), kSetpointId, holding, 10, 2);
    AddRegister(tree, unit1, QStringLiteral("Pump"), kPumpId, QStringLiteral("COILS"), 5, 2);
    AddRegister(tree, unit1, QStringLiteral("Flow"), kFlowId, holding, 20, 2, 2);
    AddRegister(tree, AddUnit(tree, protocols, line, 2), QStringLiteral("Level2"), kLevel2Id,
                holding, kLevelRegister, 0);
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

private:
    // The line laid, its slave serving units 1 (Level 42) and 2 (Level2 43), station B started
    // on it and serving both values over R5 to the observer, Copy written to unit 1.
    // With unit1Line other than the plant's, only unit 2 is waited for.
    void startPlant(const QString& name, const LineSettings& unit1Line = LineSettings());
    QString output() const { return m_Stations.Output(); }

    std::unique_ptr<zm_rtu_test::PtyPair> m_pLine;
    std::unique_ptr<zm_rtu_test::RtuSlave> m_pSlave;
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
    m_pLine.reset();
}

void RtuPlantTest::startPlant(const QString& name, const LineSettings& unit1Line)
{
    const quint16 port = freePort();
    QVERIFY(port);
    const QString folder = m_Dir.filePath(name);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/b")));
    m_Project = folder + QStringLiteral("/b/station.rtm");
    m_pLine = std::make_unique<zm_rtu_test::PtyPair>(folder.toStdString());
    m_pSlave =
        std::make_unique<zm_rtu_test::RtuSlave>(m_pLine->slave(), std::initializer_list<int>{1, 2});
    m_pSlave->setHolding(1, kLevelRegister, 42);
    m_pSlave->setHolding(2, kLevelRegister, 43);
    QVERIFY(WritePlant(m_Project, port, QString::fromStdString(m_pLine->master()), unit1Line));
    m_Stations.Start(folder + QStringLiteral("/homeB"), m_Project);
    m_pObserver =
        std::make_unique<Observer>(m_ClientLibrary, port,
                                   std::vector<long>{kAliveId, kLevelId, kDerivedId, kCopyId,
                                                     kLevel2Id, kSetpointId, kPumpId, kFlowId});
    QVERIFY(m_pObserver->valid());
    double last = 0.0;
    QVERIFY2(m_pObserver->waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(m_pObserver->waitFor(kLevel2Id, 43, &last, kR5StartWaitMs), qPrintable(output()));
    if (unit1Line.speed != LineSettings().speed || unit1Line.parity != LineSettings().parity)
        return;
    QVERIFY2(m_pObserver->waitFor(kLevelId, 42, &last, kR5StartWaitMs), qPrintable(output()));
    QTRY_COMPARE_WITH_TIMEOUT(m_pSlave->holding(1, kCopyRegister), std::uint16_t(42), 10000);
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
    QVERIFY2(oldest < kServedWithinMs,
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
        << QStringLiteral("is none of None, Even, Odd, Space, Mark). Break.): its values are "
                          "unreliable");
    QTest::newRow("baud rate 0") << LineSettings{QStringLiteral("0"), QStringLiteral("None")}
                                 << QStringLiteral("(Invalid baud rate value). Break.): its "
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
                                           "port: %1 (")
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
    const QString device = QStringLiteral("Device 1 does not answer on %1: ");
    const QString back = QStringLiteral("Device 1 answers again on %1");
    // Every answer 1300 ms after its request, past the time-out of 1000 ms: the value is the
    // device's, but unreliable while the retry waits; nothing at all was told.
    QTest::newRow("answers past the time-out") << Answering([](const Bytes& answer) {
        return Emissions{{1300, answer}};
    }) << device + QStringLiteral("no reply within 1000 ms; the reply came on a retry or late, ")
                                               << back;
    // The device busy: the exception's number was told without its meaning.
    QTest::newRow("device busy")
        << Answering([](const Bytes&) {
               return Emissions{{0, zm_rtu_test::RtuSlave::WithCrc({1, 0x83, 6})}};
           })
        << QStringLiteral("Device 1 refused function 3 at address 4 (1 values) on %1 with "
                          "exception 6 (server device busy); their values are unreliable")
        << QStringLiteral("Device 1 answers function 3 at address 4 on %1 again");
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
    }) << misfit + QStringLiteral("4 data bytes where 2 were asked for")
                                      << fits;
    QTest::newRow("wrong function") << Answering([](const Bytes& answer) {
        Bytes body(answer.begin(), answer.end() - 2);
        body[1] = 4;
        return Emissions{{0, zm_rtu_test::RtuSlave::WithCrc(body)}};
    }) << misfit + QStringLiteral("function 4 where 3 was asked for")
                                    << fits;
}

void RtuPlantTest::eachWrongAnswerIsToldWithWhatItWasInTheLogAndOnStandardError()
{
    // Unit 1 answers its reads of "Level" wrongly for a while, then rightly again.
    // Meanwhile its value is refused at times, B's event log and standard error tell the fault
    // once with what it was, and its end once the answers have been right for the hold.
    QFETCH(Answering, answering);
    QFETCH(QString, fault);
    QFETCH(QString, end);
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
    auto told = [&](const char* category, const QString& text) {
        return zm_test::countInEventLog(m_Project, text) == 1 &&
               printed().count(QStringLiteral("Driver \"Unit1\": %1: ").arg(category) + text) == 1;
    };
    QElapsedTimer clock;
    clock.start();
    bool refused = false;
    while (clock.elapsed() < zm_test::kR5WaitMs && !(refused && told("malfunction", faultText))) {
        double value = 0;
        refused = refused || !m_pObserver->readValue(kLevelId, &value);
        QTest::qWait(20);
    }
    QVERIFY2(refused, qPrintable(output()));
    QVERIFY2(told("malfunction", faultText),
             qPrintable(faultText + QStringLiteral("\n") + output()));
    m_pSlave->setShaper(nullptr);
    QTRY_VERIFY2_WITH_TIMEOUT(told("normal", endText),
                              qPrintable(endText + QStringLiteral("\n") + output()),
                              zm_test::kR5WaitMs);
    QVERIFY2(zm_test::countInEventLog(m_Project, faultText) == 1, qPrintable(output()));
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

QTEST_GUILESS_MAIN(RtuPlantTest)
#include "tst_zm_rtu_plant_process.moc"
