// Two runtime stations on one machine read and write each other's values over R5 on 127.0.0.1:
// the runtime program is started twice, each in an IPC namespace of its own (its single-instance
// check uses fixed names) with a home and configuration folder of its own, and each runs a
// project whose workstation serves its values and whose read/write driver takes external data
// from the other station. The test looks at both stations through a third R5 client of its own.
//
// Both projects give the same element ids to the values they share, as projects made for the same
// plant do: a station's tag reads or writes the element of its own id at the other station.
//   station n:  variable "Shared" (id 100n, starts at 11 n), variable "Inbox" (id 200n),
//               external-data driver to the other station m with the input tag "PeerShared"
//               (id 100m) and the output tag "PeerInbox" (id 200m), linked from "Shared".
// It also shows that a command another station's operator gave is logged once, and only there,
// and, in one table of fault modes (station 2 killed with SIGKILL, stopped with SIGSTOP, never
// there, back after the kill, and station 1 with an id above 65535), what station 1's tag reads,
// what station 1's event log gets, and what a third party reading the value station 1 serves on
// sees. A command given at station 1 while station 2 is killed is given up there and told, and
// never reaches station 2 when it is started again. A second runtime of station 1's project is
// refused while the first runs. A station stopped with SIGSTOP (a frozen machine: its system
// still takes connections, nobody answers) holds neither station 1's cycle nor its other drivers
// (a generator and a Modbus TCP device of the test's own), and its value is refused until it is
// continued.

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <functional>
#include <memory>
#include <vector>

namespace {

const int kWaitMs = zm_test::Scaled(30000);

long sharedId(int station)
{
    return 1000 + station;
}

long inboxId(int station)
{
    return 2000 + station;
}

// An id above what the R5 client takes.
constexpr long kFarId = 70000;

// The runtime project of station own, served on ownPort and reading station peer on peerPort;
// with farTag, its driver also has the input tag "Far" of id kFarId.
bool writeStation(const QString& path, int own, int peer, quint16 ownPort, quint16 peerPort,
                  bool farTag = false)
{
    using zm_test::AddR5Tag;
    zm_test::RuntimeProjectTree tree;
    ZMCoreBaseElement* channels = zm_test::AddStationWorkstation(tree, ownPort).channels;
    ZMCoreBaseElement* sources = tree.Add(nullptr, ZMElementType::Sources_Destinations);
    ZMCoreDriverRWElement* driver = zm_test::AddR5Driver(tree, sources, peerPort);

    ZMCoreVariableElement* shared = zm_test::AddLintVariable(
        tree, channels, QStringLiteral("Shared"), sharedId(own), QString::number(11 * own));
    zm_test::AddLintVariable(tree, channels, QStringLiteral("Inbox"), inboxId(own));

    AddR5Tag(tree, driver, QStringLiteral("PeerShared"), sharedId(peer), 0);
    zm_test::LinkIn(AddR5Tag(tree, driver, QStringLiteral("PeerInbox"), inboxId(peer), 1), shared);
    if (farTag)
        AddR5Tag(tree, driver, QStringLiteral("Far"), kFarId, 0);
    return tree.Write(path, farTag ? kFarId + 1000 : zm_test::kStationIdCount);
}

// Station 1's own values beside its R5 driver: its cycle count and the milliseconds since its
// start (both system variables, taken in every cycle), a saw generator and a holding register
// of a Modbus TCP device.
constexpr long kCyclesId = 3000;
constexpr long kClockId = 3001;
constexpr long kSawId = 3002;
constexpr long kLevelId = 3003;
constexpr int kLevelRegister = 3;

bool writeBusyStation(const QString& path, quint16 ownPort, quint16 peerPort, int devicePort)
{
    using T = ZMElementType;
    zm_test::RuntimeProjectTree tree;
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, ownPort);
    ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
    zm_test::AddR5Tag(tree, zm_test::AddR5Driver(tree, sources, peerPort),
                      QStringLiteral("PeerShared"), sharedId(2), 0);
    zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                               kLevelRegister, 0);
    auto* saw = dynamic_cast<ZMCoreGeneratorElement*>(
        tree.Add(tree.Add(tree.Add(sources, T::Generator_Source), T::Group_Generators),
                 T::Generator, QStringLiteral("Saw"), kSawId));
    saw->GetSettings().setAmplitude(1000);
    saw->GetSettings().SetPeriodMS(60000);
    saw->GetSettings().setFormat(2);
    ZMCoreBaseElement* diagnostics = tree.Add(workstation.arm, T::Diagnostics_And_Service);
    dynamic_cast<ZMCoreSystemVariableElement*>(
        tree.Add(diagnostics, T::Sys_Var_System, QStringLiteral("Cycles"), kCyclesId))
        ->Parameter() = 2;
    dynamic_cast<ZMCoreSystemVariableElement*>(
        tree.Add(diagnostics, T::Sys_Var_DateTime, QStringLiteral("Clock"), kClockId))
        ->Parameter() = 1;
    return tree.Write(path, zm_test::kStationIdCount);
}

} // namespace

using zm_test::countInEventLog;
using zm_test::freePort;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;
using zm_test::waitForEventLog;

enum class Fault
{
    Killed,     // station 2 is killed with SIGKILL
    Stopped,    // station 2 is stopped with SIGSTOP: its connections stay, nothing answers
    Back,       // station 2 is killed and started again
    NeverThere, // station 2 is never started
    FarId       // station 1's driver has a tag whose id is above 65535
};

Q_DECLARE_METATYPE(Fault)

class R5StationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void stationsReadAndWriteEachOthersValues();
    void faultModes_data();
    void faultModes();
    void aCommandGivenWhileThePeerIsGoneNeverActsThereWhenItIsBack();
    void aSecondRuntimeOfTheSameStationIsRefusedAndTheFirstGoesOn();
    void aStoppedStationHoldsNeitherTheCycleNorTheOtherDrivers();

private:
    QProcess* startStation(int station, const QString& project);

    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

void R5StationsTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
}

void R5StationsTest::cleanupTestCase()
{
    cleanup();
}

void R5StationsTest::cleanup()
{
    m_Stations.EndAll();
}

QProcess* R5StationsTest::startStation(int station, const QString& project)
{
    return m_Stations.Start(m_Dir.filePath(QStringLiteral("home%1").arg(station)), project);
}

void R5StationsTest::stationsReadAndWriteEachOthersValues()
{
    const quint16 port1 = freePort();
    const quint16 port2 = freePort();
    QVERIFY(port1 && port2 && port1 != port2);
    QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("one"))));
    QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("two"))));
    const QString project1 = m_Dir.filePath(QStringLiteral("one/station.rtm"));
    const QString project2 = m_Dir.filePath(QStringLiteral("two/station.rtm"));
    QVERIFY(writeStation(project1, 1, 2, port1, port2));
    QVERIFY(writeStation(project2, 2, 1, port2, port1));

    QProcess* station1 = startStation(1, project1);
    QProcess* station2 = startStation(2, project2);
    auto output = [this] { return m_Stations.Output(); };

    Observer at1(m_ClientLibrary, port1, {sharedId(1), sharedId(2), inboxId(1)});
    Observer at2(m_ClientLibrary, port2, {sharedId(1), sharedId(2), inboxId(2)});
    QVERIFY(at1.valid() && at2.valid());
    double last = 0.0;
    // Each station reads the other's variable into its input tag... (the first values wait as
    // long as a station may take to start on a loaded machine)
    QVERIFY2(at1.waitFor(sharedId(2), 22.0, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(at2.waitFor(sharedId(1), 11.0, &last, kR5StartWaitMs), qPrintable(output()));
    // ...and writes its own variable into the other's through its output tag.
    QVERIFY2(at1.waitFor(inboxId(1), 22.0, &last), qPrintable(output()));
    QVERIFY2(at2.waitFor(inboxId(2), 11.0, &last), qPrintable(output()));

    // A remote write reaches the value the station's cycle uses: written at station 1, it is
    // read by station 2's input tag and sent back by station 1's output tag.
    QVERIFY(at1.write(sharedId(1), 57.0));
    QVERIFY2(at2.waitFor(sharedId(1), 57.0, &last), qPrintable(output()));
    QVERIFY2(at2.waitFor(inboxId(2), 57.0, &last), qPrintable(output()));

    // A command that another station's operator gave is logged once, at the station it was given
    // to; the writes that station makes next carry it as its newest record, but not as new.
    const QString command = QStringLiteral("Open valve 7");
    QVERIFY(at1.write(sharedId(1), 70.0, QStringLiteral("command"), command));
    QVERIFY(at1.write(sharedId(1), 80.0));
    QVERIFY2(at2.waitFor(inboxId(2), 80.0, &last), qPrintable(output()));
    QVERIFY2(waitForEventLog(project1, command), qPrintable(output()));
    // The event log is written at its next 100 ms tick.
    QTest::qWait(500);
    QCOMPARE(countInEventLog(project1, command), 1);
    QCOMPARE(countInEventLog(project2, command), 0);

    // An input tag is not writable from outside: the server refuses it.
    QVERIFY(!at1.write(sharedId(2), 5.0));

    QCOMPARE(station1->state(), QProcess::Running);
    QCOMPARE(station2->state(), QProcess::Running);
}

void R5StationsTest::faultModes_data()
{
    QTest::addColumn<Fault>("fault");
    // Whether the third party reads station 2's value at station 1 in the end.
    QTest::addColumn<bool>("servedOn");
    // Station 1's records of station 2 not reachable (the reason), of its return, and of the id.
    QTest::addColumn<QString>("lostReason");
    QTest::addColumn<int>("backRecords");
    QTest::addColumn<int>("idRecords");
    QTest::newRow("station killed") << Fault::Killed << false << "connection lost" << 0 << 0;
    QTest::newRow("station stopped") << Fault::Stopped << false << "connection lost" << 0 << 0;
    QTest::newRow("station back") << Fault::Back << true << "connection lost" << 1 << 0;
    QTest::newRow("station never there") << Fault::NeverThere << false << "no connection" << 0 << 0;
    QTest::newRow("id above 65535") << Fault::FarId << false << QString() << 0 << 1;
}

void R5StationsTest::faultModes()
{
    QFETCH(Fault, fault);
    QFETCH(bool, servedOn);
    QFETCH(QString, lostReason);
    QFETCH(int, backRecords);
    QFETCH(int, idRecords);
    const quint16 port1 = freePort();
    const quint16 port2 = freePort();
    QVERIFY(port1 && port2 && port1 != port2);
    const QString folder = m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/one")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/two")));
    const QString project1 = folder + QStringLiteral("/one/station.rtm");
    const QString project2 = folder + QStringLiteral("/two/station.rtm");
    QVERIFY(writeStation(project1, 1, 2, port1, port2, fault == Fault::FarId));
    QVERIFY(writeStation(project2, 2, 1, port2, port1));

    QProcess* station2 = fault == Fault::NeverThere ? nullptr : startStation(2, project2);
    QProcess* station1 = startStation(1, project1);
    auto output = [this] { return m_Stations.Output(); };
    // The client takes no id above 65535 in its parameters, but asks for any id.
    Observer third(m_ClientLibrary, port1, {sharedId(2)});
    QVERIFY(third.valid());
    double last = 0.0;
    // Station 1 serves its own value first: a refusal from a station not yet listening would
    // pass the checks below without showing anything, and its event log would not be written.
    QVERIFY2(third.waitFor(sharedId(1), 11.0, &last, kR5StartWaitMs), qPrintable(output()));
    if (fault == Fault::Killed || fault == Fault::Back || fault == Fault::Stopped) {
        QVERIFY2(third.waitFor(sharedId(2), 22.0, &last), qPrintable(output()));
        if (fault == Fault::Stopped) {
            // Its system still takes new connections and keeps the old ones: no close is seen.
            QCOMPARE(::kill(static_cast<pid_t>(station2->processId()), SIGSTOP), 0);
        } else {
            station2->kill(); // SIGKILL: the station says nothing before it goes
            QVERIFY(station2->waitForFinished(zm_test::Scaled(5000)));
        }
        // From station 1's first failed read on (its cycle is 50 ms, its answer time-out 1 s).
        QElapsedTimer sinceKill;
        sinceKill.start();
        QVERIFY2(third.waitForRefusal(sharedId(2)), qPrintable(output()));
        // Refused within the wait's limit; how soon is a figure for the benchmarks.
        qInfo("served on as good for %lld ms after the kill", sinceKill.elapsed());
    }
    if (fault == Fault::Back)
        startStation(2, project2);
    if (servedOn) // through station 2 started again
        QVERIFY2(third.waitFor(sharedId(2), 22.0, &last, kR5StartWaitMs), qPrintable(output()));
    else
        QVERIFY2(third.waitForRefusal(sharedId(2)), qPrintable(output()));
    if (fault == Fault::FarId)
        QVERIFY(!third.reads(kFarId));

    // Cycles and refused reads go on, and the records stay one each.
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(third.reads(sharedId(2)), servedOn);
        QTest::qWait(50);
    }
    const QString station = QStringLiteral("R5 station 127.0.0.1:%1 ").arg(port2);
    if (!lostReason.isEmpty())
        QVERIFY2(waitForEventLog(project1, station + QStringLiteral("not reachable (") +
                                               lostReason + QStringLiteral(")")),
                 qPrintable(output()));
    if (backRecords > 0)
        QVERIFY2(waitForEventLog(project1, station + QStringLiteral("reachable again")),
                 qPrintable(output()));
    if (idRecords > 0)
        QVERIFY2(waitForEventLog(project1, QStringLiteral("R5 id 70000 of")), qPrintable(output()));
    QTest::qWait(500); // the event log is written at its next 100 ms tick
    QCOMPARE(countInEventLog(project1, station + QStringLiteral("not reachable")),
             lostReason.isEmpty() ? 0 : 1);
    QCOMPARE(countInEventLog(project1, station + QStringLiteral("reachable again")), backRecords);
    QCOMPARE(countInEventLog(project1, QStringLiteral("R5 id 70000 of")), idRecords);
    // The third party's reconnection after each refusal is no client coming and going.
    QVERIFY(countInEventLog(project1, QStringLiteral("Подключение клиента")) <= 3);
    QCOMPARE(station1->state(), QProcess::Running);
    if (fault == Fault::Stopped)
        station2->kill(); // a stopped process takes no request to end
}

void R5StationsTest::aCommandGivenWhileThePeerIsGoneNeverActsThereWhenItIsBack()
{
    const quint16 port1 = freePort();
    const quint16 port2 = freePort();
    QVERIFY(port1 && port2 && port1 != port2);
    const QString folder = m_Dir.filePath(QStringLiteral("held"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/one")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/two")));
    const QString project1 = folder + QStringLiteral("/one/station.rtm");
    const QString project2 = folder + QStringLiteral("/two/station.rtm");
    QVERIFY(writeStation(project1, 1, 2, port1, port2));
    QVERIFY(writeStation(project2, 2, 1, port2, port1));
    QProcess* station2 = startStation(2, project2);
    startStation(1, project1);
    auto output = [this] { return m_Stations.Output(); };
    Observer at1(m_ClientLibrary, port1, {sharedId(1), sharedId(2)});
    Observer at2(m_ClientLibrary, port2, {inboxId(2)});
    QVERIFY(at1.valid() && at2.valid());
    double last = 0.0;
    QVERIFY2(at2.waitFor(inboxId(2), 11.0, &last, kR5StartWaitMs), qPrintable(output()));

    station2->kill(); // SIGKILL
    QVERIFY(station2->waitForFinished(zm_test::Scaled(5000)));
    QVERIFY2(at1.waitForRefusal(sharedId(2)), qPrintable(output()));
    // The command, given at station 1 while station 2 is gone: its output tag cannot deliver it.
    QVERIFY(at1.write(sharedId(1), 57.0));
    // (The event-log file holds the records' quotes as entities.)
    QVERIFY2(waitForEventLog(project1, QStringLiteral("PeerInbox&quot; (id %1), value 57, is not "
                                                      "written: its device did not take it")
                                           .arg(inboxId(2))),
             qPrintable(output()));

    startStation(2, project2);
    QVERIFY2(at1.waitFor(sharedId(2), 22.0, &last, kR5StartWaitMs), qPrintable(output()));
    // Station 1's write stage has met station 2 again and sent nothing.
    QVERIFY2(waitForEventLog(project1,
                             QStringLiteral("PeerInbox&quot; (id %1) answers again: a write of it "
                                            "given up before is not sent")
                                 .arg(inboxId(2))),
             qPrintable(output()));
    QVERIFY2(at2.waitFor(inboxId(2), 0.0, &last), qPrintable(output()));
    QVERIFY2(at1.waitFor(sharedId(1), 57.0, &last), qPrintable(output()));
    QVERIFY2(at2.waitFor(inboxId(2), 0.0, &last), qPrintable(output()));
}

void R5StationsTest::aSecondRuntimeOfTheSameStationIsRefusedAndTheFirstGoesOn()
{
    // Station 1's project started again by a runtime with a runtime folder of its own (another
    // user's, or a second session's), which the single-instance check does not meet: it must
    // refuse the project, naming what to do, instead of polling the same devices and replacing
    // the first one's event log.
    const quint16 port1 = freePort();
    const quint16 port2 = freePort();
    QVERIFY(port1 && port2 && port1 != port2);
    const QString folder = m_Dir.filePath(QStringLiteral("twice"));
    QVERIFY(QDir().mkpath(folder));
    const QString project = folder + QStringLiteral("/station.rtm");
    QVERIFY(writeStation(project, 1, 2, port1, port2));
    QProcess* first = startStation(1, project);
    auto output = [this] { return m_Stations.Output(); };
    Observer third(m_ClientLibrary, port1, {sharedId(1)});
    QVERIFY(third.valid());
    double last = 0.0;
    QVERIFY2(third.waitFor(sharedId(1), 11.0, &last, kR5StartWaitMs), qPrintable(output()));

    m_Stations.Start(m_Dir.filePath(QStringLiteral("home1b")), project);
    const QString refusal = QStringLiteral("is already open in another runtime on this machine");
    QElapsedTimer clock;
    clock.start();
    while (!output().contains(refusal) && clock.elapsed() < kR5StartWaitMs)
        QTest::qWait(100);
    QVERIFY2(output().contains(refusal), qPrintable(output()));
    // The first station goes on serving.
    QVERIFY(third.write(sharedId(1), 12.0));
    QVERIFY2(third.waitFor(sharedId(1), 12.0, &last), qPrintable(output()));
    QCOMPARE(first->state(), QProcess::Running);
}

void R5StationsTest::aStoppedStationHoldsNeitherTheCycleNorTheOtherDrivers()
{
    const quint16 port1 = freePort();
    const quint16 port2 = freePort();
    QVERIFY(port1 && port2 && port1 != port2);
    ZMModbusTestSlave device;
    device.setHolding(kLevelRegister, 42);
    const QString folder = m_Dir.filePath(QStringLiteral("stopped"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/one")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/two")));
    const QString project1 = folder + QStringLiteral("/one/station.rtm");
    const QString project2 = folder + QStringLiteral("/two/station.rtm");
    QVERIFY(writeBusyStation(project1, port1, port2, device.port()));
    QVERIFY(writeStation(project2, 2, 1, port2, port1));
    QProcess* station2 = startStation(2, project2);
    QProcess* station1 = startStation(1, project1);
    auto output = [this] { return m_Stations.Output(); };
    Observer at1(m_ClientLibrary, port1, {sharedId(2), kCyclesId, kClockId, kSawId, kLevelId});
    QVERIFY(at1.valid());
    double last = 0.0;
    QVERIFY2(at1.waitFor(sharedId(2), 22.0, &last, kR5StartWaitMs), qPrintable(output()));
    QVERIFY2(at1.waitFor(kLevelId, 42.0, &last), qPrintable(output()));

    // The station's cycle count against its own clock, each read as the cycle left it.
    struct Sample
    {
        double cycles = 0.0;
        double clockMs = 0.0;
    };
    auto sample = [&at1](Sample* taken) {
        return at1.readValue(kCyclesId, &taken->cycles) && at1.readValue(kClockId, &taken->clockMs);
    };
    // The mean cycle period between two samples, in the station's milliseconds.
    auto period = [](const Sample& from, const Sample& to) {
        return to.cycles > from.cycles ? (to.clockMs - from.clockMs) / (to.cycles - from.cycles)
                                       : 1e9;
    };
    Sample before;
    QVERIFY(sample(&before));
    QTest::qWait(2000);
    Sample stopping;
    QVERIFY(sample(&stopping));
    qInfo("cycle period before the stop: %.1f ms", period(before, stopping));

    QVERIFY(::kill(static_cast<pid_t>(station2->processId()), SIGSTOP) == 0);
    // Its value is refused within the driver's bound (one answer's wait, then the next cycle).
    QElapsedTimer sinceStop;
    sinceStop.start();
    QVERIFY2(at1.waitForRefusal(sharedId(2)), qPrintable(output()));
    // Refused within the wait's limit; how soon is a figure for the benchmarks.
    qInfo("served on as good for %lld ms after the stop", sinceStop.elapsed());
    Sample from;
    QVERIFY(sample(&from));

    // For the rest of 20 s the device's new value arrives in good time, the generator moves,
    // the peer's value stays refused, and the cycle keeps its pace.
    device.setHolding(kLevelRegister, 43);
    QElapsedTimer sinceChange;
    sinceChange.start();
    QVERIFY2(at1.waitFor(kLevelId, 43.0, &last), qPrintable(output()));
    const qint64 levelMs = sinceChange.elapsed();
    double saw0 = 0.0;
    QVERIFY(at1.readValue(kSawId, &saw0));
    while (sinceStop.elapsed() < 20000) {
        QVERIFY(!at1.reads(sharedId(2)));
        QTest::qWait(200);
    }
    double saw1 = 0.0;
    QVERIFY(at1.readValue(kSawId, &saw1));
    Sample to;
    QVERIFY(sample(&to));
    const double stalled = period(from, to);
    qInfo("while stopped: cycle period %.1f ms over %.0f cycles, the device's value after %lld ms, "
          "the saw from %g to %g",
          stalled, to.cycles - from.cycles, levelMs, saw0, saw1);

    QVERIFY(::kill(static_cast<pid_t>(station2->processId()), SIGCONT) == 0);
    QVERIFY2(at1.waitFor(sharedId(2), 22.0, &last), qPrintable(output()));
    // The operator was told both.
    const QString station = QStringLiteral("R5 station 127.0.0.1:%1 ").arg(port2);
    QVERIFY2(waitForEventLog(project1, station + QStringLiteral("not reachable (")),
             qPrintable(output()));
    QVERIFY2(waitForEventLog(project1, station + QStringLiteral("reachable again")),
             qPrintable(output()));
    // A 50 ms cycle, three times over on a loaded machine, is far from an answer's wait (1 s).
    QVERIFY2(stalled < 250.0, qPrintable(QString::number(stalled)));
    QVERIFY(levelMs < zm_test::Scaled(2000));
    QVERIFY(saw1 != saw0);
    QCOMPARE(station1->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(R5StationsTest)
#include "tst_zm_r5_stations_process.moc"
