// A value that a station cannot vouch for is never handed on as good, over a chain of real
// runtime stations on 127.0.0.1: station A reads three values of station B over R5, B's tag
// "Level" (id 1001), B's variable "Derived" (id 1002), which is linked from that tag, and B's
// variable "Computed" (id 1003), which an ST program of B (the real interpreter) computes as
// "Derived" + 1 in every cycle, so it goes on computing while its input is lost. B's tag takes
// its value from its own device (a Modbus TCP slave run by the test, holding 42 in holding
// register 3) or from a third station C over R5 (C's variable of id 1001, 33). In one table of
// faults (the device or station C killed, or not there from the start) the test reads what A
// serves through an R5 client of its own: never a good value the source did not hold (no frozen
// value, no 0 before the first one), the fault within a bounded time, what A's and B's event logs
// tell the operator, and the good value again once the source is back. A write the other way,
// into a tag whose device does not answer (a tag read and written, or one only written), is
// refused and told, never held back for later. A LINT goes between two stations as the number
// it is while the R5 value field (a double) holds it exactly, and as no good value beyond.

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using T = ZMElementType;

constexpr long kLevelId = 1001;
constexpr long kDerivedId = 1002;
constexpr long kComputedId = 1003;
constexpr long kAliveId = 3000; // a value of the station's own, served from its start
constexpr double kAlive = 7.0;
// B's own value too, linked from "Alive": served once B's first cycle took its links, which waits
// for the first R5 reads of a station that is not there.
constexpr long kCycledId = 3001;
constexpr double kDeviceValue = 42.0;
constexpr double kStationValue = 33.0;
constexpr int kHoldingRegister = 3;

// Builds one station's runtime project: the workstation serving on its port, and what the
// station reads added through the functions below.
class StationProject
{
public:
    explicit StationProject(quint16 ownPort)
    {
        const zm_test::StationWorkstation workstation =
            zm_test::AddStationWorkstation(m_Tree, ownPort);
        m_pArm = workstation.arm;
        m_pChannels = workstation.channels;
        m_pSources = m_Tree.Add(nullptr, T::Sources_Destinations);
        m_pAlive = variable(QStringLiteral("Alive"), kAliveId, QString::number(kAlive));
    }

    ZMCoreVariableElement* variable(const QString& name, long id, const QString& initial)
    {
        return zm_test::AddLintVariable(m_Tree, m_pChannels, name, id, initial);
    }
    // Input tags of the given names and ids, read from the station serving on port.
    std::vector<ZMCoreBaseElement*> r5Inputs(quint16 port,
                                             const std::vector<std::pair<QString, long>>& tags)
    {
        ZMCoreDriverRWElement* driver = zm_test::AddR5Driver(m_Tree, m_pSources, port);
        std::vector<ZMCoreBaseElement*> made;
        for (const auto& [name, id] : tags)
            made.push_back(zm_test::AddR5Tag(m_Tree, driver, name, id, 0));
        return made;
    }
    // An input holding register of the Modbus TCP device on port.
    ZMCoreBaseElement* modbusInput(int port, const QString& name, long id)
    {
        return zm_test::AddModbusRegister(m_Tree, m_pSources, port, name, id, kHoldingRegister, 0);
    }

    // A holding register of the Modbus TCP device on port, of the direction given (1 only
    // written, 2 read and written).
    ZMCoreBaseElement* modbusOutput(int port, const QString& name, long id, int direction)
    {
        return zm_test::AddModbusRegister(m_Tree, m_pSources, port, name, id, kHoldingRegister,
                                          direction);
    }
    // An output tag of id written to the station serving on port, linked from source.
    void r5Output(quint16 port, const QString& name, long id, ZMCoreBaseElement* source)
    {
        ZMCoreDriverRWElement* driver = zm_test::AddR5Driver(m_Tree, m_pSources, port);
        zm_test::LinkIn(zm_test::AddR5Tag(m_Tree, driver, name, id, 1), source);
    }

    // The variable "Computed" of id, which the ST program "PlusOne" (compiled code) computes as
    // input + 1.
    ZMCoreVariableElement* plusOne(ZMCoreBaseElement* input, long id, const QByteArray& code)
    {
        ZMCoreVariableElement* computed =
            variable(QStringLiteral("Computed"), id, QStringLiteral("0"));
        zm_test::AddPlusOneProgram(m_Tree, m_pArm, input, computed, code);
        return computed;
    }

    // A variable of id linked from "Alive".
    void cycled(long id)
    {
        zm_test::LinkIn(variable(QStringLiteral("Cycled"), id, QString()), m_pAlive);
    }

    bool write(const QString& path) { return m_Tree.Write(path, zm_test::kStationIdCount); }

private:
    // The elements without an id of their own numbered clear of the ids the test gives.
    zm_test::RuntimeProjectTree m_Tree{4000};
    ZMCoreBaseElement* m_pArm = nullptr;
    ZMCoreVariableElement* m_pAlive = nullptr;
    ZMCoreBaseElement* m_pChannels = nullptr;
    ZMCoreBaseElement* m_pSources = nullptr;
};

} // namespace

enum class Source
{
    Device, // B's own Modbus TCP device
    Station // station C over R5
};

enum class Fault
{
    Killed,    // the source serves, then goes at once (SIGKILL, or the device's sockets closed)
    NeverThere // the source is not there when the stations start
};

Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(Fault)

using zm_test::countInEventLog;
using zm_test::freePort;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;
using zm_test::waitForEventLog;

class R5UnreliableValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void noGoodValueTheSourceDidNotHold_data();
    void noGoodValueTheSourceDidNotHold();
    void aWriteToATagWhoseDeviceDoesNotAnswerIsRefusedNotKeptForLater_data();
    void aWriteToATagWhoseDeviceDoesNotAnswerIsRefusedNotKeptForLater();
    void aWholeNumberGoesOverR5WholeOrNotAsGood();

private:
    QTemporaryDir m_Dir;
    QByteArray m_PlusOneCode;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

void R5UnreliableValuesTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
    QTemporaryDir compileFolder;
    const zm_st_test::CompileResult compiled =
        zm_st_test::CompileIn(compileFolder.path(),
                              "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
                              "c := a + 1; END_PROGRAM\n",
                              {});
    QVERIFY2(compiled.exitCode == 0, compiled.console.constData());
    m_PlusOneCode = compiled.code;
}

void R5UnreliableValuesTest::cleanupTestCase()
{
    cleanup();
}

void R5UnreliableValuesTest::cleanup()
{
    m_Stations.EndAll();
}

void R5UnreliableValuesTest::noGoodValueTheSourceDidNotHold_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("device killed") << Source::Device << Fault::Killed;
    QTest::newRow("device not there") << Source::Device << Fault::NeverThere;
    QTest::newRow("station C killed") << Source::Station << Fault::Killed;
    QTest::newRow("station C not there") << Source::Station << Fault::NeverThere;
}

void R5UnreliableValuesTest::noGoodValueTheSourceDidNotHold()
{
    QFETCH(Source, source);
    QFETCH(Fault, fault);
    const quint16 portA = freePort();
    const quint16 portB = freePort();
    const quint16 portC = freePort();
    const quint16 devicePort = freePort();
    QVERIFY(portA && portB && portC && devicePort);
    QVERIFY(portA != portB && portB != portC && portA != portC && devicePort != portA &&
            devicePort != portB && devicePort != portC);
    const QString folder = m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    auto projectOf = [&folder](const char* station) {
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(station));
        return folder + QLatin1Char('/') + QLatin1String(station) + QStringLiteral("/station.rtm");
    };
    const QString projectA = projectOf("a");
    const QString projectB = projectOf("b");
    const QString projectC = projectOf("c");
    {
        StationProject a(portA);
        a.r5Inputs(portB, {{QStringLiteral("Level"), kLevelId},
                           {QStringLiteral("Derived"), kDerivedId},
                           {QStringLiteral("Computed"), kComputedId}});
        QVERIFY(a.write(projectA));
        StationProject b(portB);
        ZMCoreBaseElement* level =
            source == Source::Device
                ? b.modbusInput(devicePort, QStringLiteral("Level"), kLevelId)
                : b.r5Inputs(portC, {{QStringLiteral("Level"), kLevelId}}).front();
        ZMCoreVariableElement* derived =
            b.variable(QStringLiteral("Derived"), kDerivedId, QStringLiteral("0"));
        zm_test::LinkIn(derived, level);
        b.plusOne(derived, kComputedId, m_PlusOneCode);
        b.cycled(kCycledId);
        QVERIFY(b.write(projectB));
        StationProject c(portC);
        c.variable(QStringLiteral("Source"), kLevelId, QString::number(kStationValue));
        QVERIFY(c.write(projectC));
    }
    const double good = source == Source::Device ? kDeviceValue : kStationValue;

    // The source: the device, or station C.
    std::unique_ptr<ZMModbusTestSlave> device;
    QProcess* stationC = nullptr;
    auto startSource = [&] {
        if (source == Source::Device) {
            device = std::make_unique<ZMModbusTestSlave>(devicePort);
            device->setHolding(kHoldingRegister, static_cast<std::uint16_t>(kDeviceValue));
        } else {
            stationC = m_Stations.Start(folder + QStringLiteral("/homeC"), projectC);
        }
    };
    auto killSource = [&] {
        if (source == Source::Device) {
            device.reset(); // listener and connections closed, as a device switched off
        } else {
            stationC->kill(); // SIGKILL: the station says nothing before it goes
            QVERIFY(stationC->waitForFinished(zm_test::Scaled(5000)));
        }
    };
    if (fault == Fault::Killed)
        startSource();
    QProcess* stationB = m_Stations.Start(folder + QStringLiteral("/homeB"), projectB);
    QProcess* stationA = m_Stations.Start(folder + QStringLiteral("/homeA"), projectA);
    auto output = [this] { return m_Stations.Output(); };
    Observer atA(m_ClientLibrary, portA, {kLevelId, kDerivedId, kComputedId, kAliveId});
    Observer atB(m_ClientLibrary, portB, {kAliveId, kCycledId});
    QVERIFY(atA.valid() && atB.valid());
    double last = 0.0;
    // Both stations serve their own values first: a refusal of a station not yet listening would
    // pass the checks below without showing anything.
    QVERIFY2(atA.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));

    // Every value A serves of ids in the outage is refused: none is good, frozen or a made-up 0.
    auto refusedThroughout = [&](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            for (long id : {kLevelId, kDerivedId, kComputedId})
                if (atA.reads(id))
                    return false;
            QTest::qWait(50);
        }
        return true;
    };
    if (fault == Fault::Killed) {
        // Station C, started first, may still be starting.
        QVERIFY2(atA.waitFor(kLevelId, good, &last, kR5StartWaitMs), qPrintable(output()));
        QVERIFY2(atA.waitFor(kDerivedId, good, &last), qPrintable(output()));
        QVERIFY2(atA.waitFor(kComputedId, good + 1, &last), qPrintable(output()));
        killSource();
        QElapsedTimer sinceKill;
        sinceKill.start();
        QVERIFY2(atA.waitForRefusal(kLevelId), qPrintable(output()));
        QVERIFY2(atA.waitForRefusal(kDerivedId), qPrintable(output()));
        QVERIFY2(atA.waitForRefusal(kComputedId), qPrintable(output()));
        // Refused within the waits' limits; how soon is a figure for the benchmarks.
        qInfo("A served the lost value on as good for %lld ms", sinceKill.elapsed());
    }
    // From B's first whole cycle on its program has computed from its lost input.
    QVERIFY2(atB.waitFor(kCycledId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(refusedThroughout(2000), qPrintable(output()));

    // A's operator is told once per value that B has none of it; B's, that station C is lost.
    // (The event log's file holds the names' quotes as XML entities.)
    const QString fromB = QStringLiteral("R5 station 127.0.0.1:%1 ").arg(portB);
    auto refusedRecord = [](long id) {
        return QStringLiteral("(id %1): it is unreliable.").arg(id);
    };
    for (long id : {kLevelId, kDerivedId, kComputedId})
        QVERIFY2(waitForEventLog(projectA, refusedRecord(id)), qPrintable(output()));
    QVERIFY(countInEventLog(projectA, fromB + QStringLiteral("refused the value of ")) >= 3);
    if (source == Source::Station)
        QVERIFY2(waitForEventLog(
                     projectB, QStringLiteral("R5 station 127.0.0.1:%1 not reachable").arg(portC)),
                 qPrintable(output()));
    QTest::qWait(500); // the event log is written at its next 100 ms tick
    const int refusals = countInEventLog(projectA, refusedRecord(kLevelId));

    // The source back: the good value again, and A's operator told so.
    startSource();
    QElapsedTimer sinceBack;
    sinceBack.start();
    QVERIFY2(atA.waitFor(kLevelId, good, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(atA.waitFor(kDerivedId, good, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(atA.waitFor(kComputedId, good + 1, &last, kR5StartWaitMs), qPrintable(output()));
    qInfo("A served the value again %lld ms after its source was back", sinceBack.elapsed());
    QVERIFY2(waitForEventLog(projectA, QStringLiteral("(id 1002) reads from ") + fromB +
                                           QStringLiteral("again")),
             qPrintable(output()));
    QTest::qWait(500);
    QCOMPARE(countInEventLog(projectA, refusedRecord(kLevelId)), refusals); // once per outage
    QCOMPARE(stationA->state(), QProcess::Running);
    QCOMPARE(stationB->state(), QProcess::Running);
}

void R5UnreliableValuesTest::aWriteToATagWhoseDeviceDoesNotAnswerIsRefusedNotKeptForLater_data()
{
    QTest::addColumn<int>("direction");
    // B knows its device does not answer from the tag's failed reads.
    QTest::newRow("read and written") << 2;
    // Nothing reads the tag: B's driver tells that no connection to the device delivers.
    QTest::newRow("only written") << 1;
}

void R5UnreliableValuesTest::aWriteToATagWhoseDeviceDoesNotAnswerIsRefusedNotKeptForLater()
{
    // Station A's output tag "Setpoint" writes A's variable "Wanted" (77) into B's tag of its id,
    // a register of B's device that B writes (and reads, in one row). The device is off when the
    // stations start: B cannot pass the value on, so it must refuse it, and A must tell its
    // operator so, instead of both taking it as written while B holds it back for whenever the
    // device answers.
    QFETCH(int, direction);
    const bool read = direction == 2;
    constexpr long kSetpointId = 1101;
    constexpr double kWanted = 77.0;
    constexpr std::uint16_t kOnDevice = 5;
    const quint16 portA = freePort();
    const quint16 portB = freePort();
    const quint16 devicePort = freePort();
    QVERIFY(portA && portB && devicePort && portA != portB && devicePort != portA &&
            devicePort != portB);
    const QString folder =
        m_Dir.filePath(QStringLiteral("write_to_a_silent_device_%1").arg(direction));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/a")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/b")));
    const QString projectA = folder + QStringLiteral("/a/station.rtm");
    const QString projectB = folder + QStringLiteral("/b/station.rtm");
    {
        StationProject a(portA);
        a.r5Output(portB, QStringLiteral("Setpoint"), kSetpointId,
                   a.variable(QStringLiteral("Wanted"), 1102, QString::number(kWanted)));
        QVERIFY(a.write(projectA));
        StationProject b(portB);
        b.modbusOutput(devicePort, QStringLiteral("Setpoint"), kSetpointId, direction);
        QVERIFY(b.write(projectB));
    }
    QProcess* stationB = m_Stations.Start(folder + QStringLiteral("/homeB"), projectB);
    QProcess* stationA = m_Stations.Start(folder + QStringLiteral("/homeA"), projectA);
    auto output = [this] { return m_Stations.Output(); };
    Observer atB(m_ClientLibrary, portB, {kAliveId, kSetpointId});
    QVERIFY(atB.valid());
    double last = 0.0;
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));

    // A's operator learns that the value is not written, and B's event log says why.
    QVERIFY2(waitForEventLog(projectA, QStringLiteral("R5 station 127.0.0.1:%1 refused the write "
                                                      "of &quot;Setpoint&quot; (id %2), value 77")
                                           .arg(portB)
                                           .arg(kSetpointId)),
             qPrintable(output() + zm_test::eventLogRecords(projectA)));
    QVERIFY2(waitForEventLog(projectB, QStringLiteral("its device does not answer")),
             qPrintable(output() + zm_test::eventLogRecords(projectB)));

    // The device switched on: B reads its value (or connects to it), and the refused 77 never
    // reaches it.
    ZMModbusTestSlave device(devicePort);
    device.setHolding(kHoldingRegister, kOnDevice);
    if (read)
        QVERIFY2(atB.waitFor(kSetpointId, kOnDevice, &last, kR5StartWaitMs), qPrintable(output()));
    else
        QTRY_VERIFY_WITH_TIMEOUT(device.connectionCount() > 0, kR5StartWaitMs);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(device.holding(kHoldingRegister), kOnDevice);
        QTest::qWait(50);
    }
    // With the device answering, a write is taken (once B's driver has seen the connection
    // deliver) and reaches it.
    if (read)
        QVERIFY(atB.write(kSetpointId, 55.0));
    else
        QTRY_VERIFY_WITH_TIMEOUT(atB.write(kSetpointId, 55.0), kR5StartWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(device.holding(kHoldingRegister), std::uint16_t(55),
                              zm_test::Scaled(30000));
    QCOMPARE(stationA->state(), QProcess::Running);
    QCOMPARE(stationB->state(), QProcess::Running);
}

// The R5 value field is a binary64 number: a whole number goes in it exactly up to 2^53, and
// every LINT within that reaches the reading station's LINT variable, linked from its tag, as
// that number. One beyond it (2^53 + 1, the highest LINT) has no exact place in the field, so the
// station holding it serves it as no good value and the reader's variable is never good with the
// nearest double in its place.
void R5UnreliableValuesTest::aWholeNumberGoesOverR5WholeOrNotAsGood()
{
    const quint16 portA = freePort();
    const quint16 portB = freePort();
    QVERIFY(portA && portB && portA != portB);
    const QString folder = m_Dir.filePath(QStringLiteral("whole"));
    QDir().mkpath(folder + QStringLiteral("/a"));
    QDir().mkpath(folder + QStringLiteral("/b"));
    const QString projectA = folder + QStringLiteral("/a/station.rtm");
    const QString projectB = folder + QStringLiteral("/b/station.rtm");
    const struct
    {
        long id;          // B's variable; A's tag of it, and A's variable id + 1000
        const char* held; // B's LINT
        bool carried;     // the field holds it exactly
    } values[] = {
        {5001, "9007199254740991", true},      {5002, "-9007199254740991", true},
        {5003, "9007199254740993", false},     {5004, "9223372036854775807", false},
        {5005, "-9223372036854775808", false},
    };
    {
        StationProject a(portA);
        StationProject b(portB);
        std::vector<std::pair<QString, long>> tags;
        for (const auto& v : values)
            tags.emplace_back(QStringLiteral("Far%1").arg(v.id), v.id);
        const std::vector<ZMCoreBaseElement*> made = a.r5Inputs(portB, tags);
        for (std::size_t k = 0; k < std::size(values); ++k) {
            zm_test::LinkIn(a.variable(QStringLiteral("Near%1").arg(values[k].id),
                                       values[k].id + 1000, QStringLiteral("0")),
                            made[k]);
            b.variable(QStringLiteral("Whole%1").arg(values[k].id), values[k].id,
                       QString::fromLatin1(values[k].held));
        }
        QVERIFY(a.write(projectA));
        QVERIFY(b.write(projectB));
    }
    m_Stations.Start(folder + QStringLiteral("/homeB"), projectB);
    m_Stations.Start(folder + QStringLiteral("/homeA"), projectA);
    auto output = [this] { return m_Stations.Output(); };
    std::vector<long> ids{kAliveId};
    for (const auto& v : values) {
        ids.push_back(v.id);
        ids.push_back(v.id + 1000);
    }
    Observer atA(m_ClientLibrary, portA, ids);
    Observer atB(m_ClientLibrary, portB, ids);
    QVERIFY(atA.valid() && atB.valid());
    double last = 0.0;
    QVERIFY2(atA.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    for (const auto& v : values) {
        if (!v.carried)
            continue;
        const double exact = QString::fromLatin1(v.held).toDouble();
        QVERIFY2(atB.waitFor(v.id, exact, &last), v.held);
        QVERIFY2(atA.waitFor(v.id, exact, &last, kR5StartWaitMs), qPrintable(output()));
        QVERIFY2(atA.waitFor(v.id + 1000, exact, &last), qPrintable(output()));
    }
    // A has read B in the cycles since: what B cannot carry is good nowhere, for a while.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        for (const auto& v : values) {
            if (v.carried)
                continue;
            double value = 0.0;
            QVERIFY2(
                !atB.readValue(v.id, &value),
                qPrintable(QStringLiteral("B served %1 as %2").arg(v.held).arg(value, 0, 'g', 17)));
            QVERIFY2(
                !atA.readValue(v.id + 1000, &value),
                qPrintable(QStringLiteral("A served %1 as %2").arg(v.held).arg(value, 0, 'g', 17)));
        }
        QTest::qWait(50);
    }
}

QTEST_GUILESS_MAIN(R5UnreliableValuesTest)
#include "tst_zm_r5_unreliable_values_process.moc"
