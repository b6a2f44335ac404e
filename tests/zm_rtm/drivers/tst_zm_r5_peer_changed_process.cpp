// A station whose project is changed and exported again while another station reads and writes
// its values over R5, with real runtime stations on 127.0.0.1: station A's tags take B's
// variables by id, as projects made for one plant do. B's project is written anew over the file B
// runs, B goes on with what it loaded, and B is restarted on the new file, in which one variable
// is gone, one renamed, one is a REAL where it was a LINT, one a text, and the one A writes is a
// BOOL. A's reading of the variable that is gone, and of the text, is refused from then on, told
// once, and never the old value or a 0 for the text; the renamed and the REAL read what B's new
// project gives them; a number the BOOL cannot hold is refused to A and to any client, and 0 and 1
// are taken.

#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

namespace {

using T = ZMElementType;
using zm_test::countInEventLog;
using zm_test::freePort;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;
using zm_test::waitForEventLog;

constexpr long kAliveId = 3000; // B's own value, served from its start in both projects
constexpr double kAlive = 7.0;
constexpr long kSetpointId = 1002; // B's variable that A's output tag writes
constexpr long kWantedId = 2001;   // A's variable linked into that tag

// A variable of B as one project holds it.
struct Variable
{
    const char* name;
    CZMDataDimension type;
    const char* initial;
};

// A variable of B that A reads, in B's first project (a number, which A serves) and in the one
// exported after it (none: left out), and what A serves of it once B runs the new one (none:
// refused).
struct Read
{
    long id;
    Variable before;
    std::optional<Variable> after;
    std::optional<double> served;
};
const Read kReads[] = {
    {1001, {"Level", dtLINT, "42"}, std::nullopt, std::nullopt},
    {1003, {"Flow", dtLINT, "43"}, Variable{"Throughput", dtLINT, "44"}, 44},
    {1004, {"Temperature", dtLINT, "20"}, Variable{"Temperature", dtREAL, "21"}, 21},
    {1005, {"Mode", dtLINT, "3"}, Variable{"Mode", dtSTRING, "manual"}, std::nullopt},
};
const Variable kSetpointBefore{"Setpoint", dtLINT, "0"};
const Variable kSetpointAfter{"Setpoint", dtBOOL, "0"};

void addVariable(zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* channels, long id,
                 const Variable& variable)
{
    ZMCoreVariableElement* made = zm_test::AddLintVariable(
        tree, channels, QString::fromLatin1(variable.name), id, QLatin1String(variable.initial));
    made->GetSettings().setDimension(variable.type);
}

// B's project: "Alive", the variables A reads as the first or the new project holds them, and the
// one A writes.
bool writeB(const QString& path, quint16 port, bool changed)
{
    zm_test::RuntimeProjectTree tree{4000};
    ZMCoreBaseElement* channels = zm_test::AddStationWorkstation(tree, port).channels;
    zm_test::AddLintVariable(tree, channels, QStringLiteral("Alive"), kAliveId,
                             QString::number(kAlive));
    for (const Read& read : kReads) {
        if (!changed)
            addVariable(tree, channels, read.id, read.before);
        else if (read.after)
            addVariable(tree, channels, read.id, *read.after);
    }
    addVariable(tree, channels, kSetpointId, changed ? kSetpointAfter : kSetpointBefore);
    return tree.Write(path, zm_test::kStationIdCount);
}

// A's project: an input tag for each variable of B it reads and the output tag "PeerSetpoint"
// into B's setpoint, linked from A's "Wanted" (LINT, 0 at the start).
bool writeA(const QString& path, quint16 port, quint16 portB)
{
    zm_test::RuntimeProjectTree tree{4000};
    ZMCoreBaseElement* channels = zm_test::AddStationWorkstation(tree, port).channels;
    ZMCoreVariableElement* wanted = zm_test::AddLintVariable(
        tree, channels, QStringLiteral("Wanted"), kWantedId, QStringLiteral("0"));
    ZMCoreDriverRWElement* driver =
        zm_test::AddR5Driver(tree, tree.Add(nullptr, T::Sources_Destinations), portB);
    for (const Read& read : kReads)
        zm_test::AddR5Tag(tree, driver, QStringLiteral("Peer") + QLatin1String(read.before.name),
                          read.id, 0);
    zm_test::LinkIn(zm_test::AddR5Tag(tree, driver, QStringLiteral("PeerSetpoint"), kSetpointId, 1),
                    wanted);
    return tree.Write(path, zm_test::kStationIdCount);
}

// Whether observer reads id as value throughout ms.
bool servesThroughout(Observer& observer, long id, double value, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        double read = 0.0;
        if (!observer.readValue(id, &read) || read != value)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Whether observer has no good value of id throughout ms.
bool refusedThroughout(Observer& observer, long id, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (observer.reads(id))
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class R5PeerChangedTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aPeerRestartedOnItsNewProjectIsReadAsTheNewProjectSays();

private:
    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

void R5PeerChangedTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    QVERIFY(m_Dir.isValid());
    QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
}

void R5PeerChangedTest::cleanup()
{
    m_Stations.EndAll();
}

void R5PeerChangedTest::aPeerRestartedOnItsNewProjectIsReadAsTheNewProjectSays()
{
    const quint16 portA = freePort();
    const quint16 portB = freePort();
    QVERIFY(portA && portB && portA != portB);
    QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("a"))));
    QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("b"))));
    const QString projectA = m_Dir.filePath(QStringLiteral("a/station.rtm"));
    const QString projectB = m_Dir.filePath(QStringLiteral("b/station.rtm"));
    QVERIFY(writeA(projectA, portA, portB));
    QVERIFY(writeB(projectB, portB, false));
    const QString homeB = m_Dir.filePath(QStringLiteral("homeB"));
    QProcess* stationB = m_Stations.Start(homeB, projectB);
    QProcess* stationA = m_Stations.Start(m_Dir.filePath(QStringLiteral("homeA")), projectA);
    auto output = [this] { return m_Stations.Output(); };

    std::vector<long> idsAtA = {kAliveId, kWantedId};
    std::vector<long> idsAtB = {kAliveId, kSetpointId};
    for (const Read& read : kReads) {
        idsAtA.push_back(read.id);
        idsAtB.push_back(read.id);
    }
    Observer atA(m_ClientLibrary, portA, idsAtA);
    Observer atB(m_ClientLibrary, portB, idsAtB);
    QVERIFY(atA.valid() && atB.valid());
    double last = 0.0;
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    for (const Read& read : kReads)
        QVERIFY2(
            atA.waitFor(read.id, QByteArray(read.before.initial).toDouble(), &last, kR5StartWaitMs),
            qPrintable(QStringLiteral("%1 read %2\n").arg(read.id).arg(last) + output()));
    QVERIFY(atA.write(kWantedId, 3.0));
    QVERIFY2(atB.waitFor(kSetpointId, 3.0, &last), qPrintable(output()));

    // The new project exported over the file B runs: B goes on with the one it loaded.
    QVERIFY(writeB(projectB, portB, true));
    for (const Read& read : kReads)
        QVERIFY2(servesThroughout(atB, read.id, QByteArray(read.before.initial).toDouble(), 300),
                 qPrintable(QStringLiteral("id %1\n").arg(read.id) + output()));
    QVERIFY(atB.write(kSetpointId, 5.0));
    QVERIFY2(atB.waitFor(kSetpointId, 5.0, &last), qPrintable(output()));

    // Restarted, B runs the new project.
    stationB->terminate();
    QVERIFY2(stationB->waitForFinished(60000), qPrintable(output()));
    m_Stations.Start(homeB, projectB);
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(output()));
    for (const Read& read : kReads) {
        const QString what = QStringLiteral("id %1 (%2)\n").arg(read.id).arg(read.before.name);
        if (read.served) {
            QVERIFY2(atA.waitFor(read.id, *read.served, &last, kR5StartWaitMs),
                     qPrintable(what + QStringLiteral("read %1\n").arg(last) + output()));
            continue;
        }
        QVERIFY(!atB.reads(read.id));
        QVERIFY2(atA.waitForRefusal(read.id), qPrintable(what + output()));
        QVERIFY2(refusedThroughout(atA, read.id, 1000), qPrintable(what + output()));
        // A's operator is told once (the file holds the name's quotes as XML entities).
        const QString told = QStringLiteral("R5 station 127.0.0.1:%1 refused the value of "
                                            "&quot;Peer%2&quot; (id %3): it is unreliable.")
                                 .arg(portB)
                                 .arg(QLatin1String(read.before.name))
                                 .arg(read.id);
        QVERIFY2(waitForEventLog(projectA, told), qPrintable(what + output()));
        QTest::qWait(500); // the event log is written at its next 100 ms tick
        QVERIFY2(countInEventLog(projectA, told) == 1, qPrintable(what + output()));
    }

    // B's setpoint is a BOOL now: a number it cannot hold is refused to A, whose operator is told,
    // and to any other client; 0 and 1 are taken.
    QVERIFY(atA.write(kWantedId, 5.0));
    QVERIFY2(waitForEventLog(projectA, QStringLiteral("R5 station 127.0.0.1:%1 refused the write "
                                                      "of &quot;PeerSetpoint&quot; (id %2), "
                                                      "value 5:")
                                           .arg(portB)
                                           .arg(kSetpointId)),
             qPrintable(output()));
    QVERIFY2(servesThroughout(atB, kSetpointId, 0.0, 300), qPrintable(output()));
    for (const double value : {2.0, 0.5, -1.0, 256.0})
        QVERIFY2(!atB.write(kSetpointId, value), qPrintable(QString::number(value)));
    QVERIFY(atB.write(kSetpointId, 1.0));
    QVERIFY2(atB.waitFor(kSetpointId, 1.0, &last), qPrintable(output()));
    QVERIFY(atA.write(kWantedId, 0.0));
    QVERIFY2(atB.waitFor(kSetpointId, 0.0, &last), qPrintable(output()));
    QCOMPARE(stationA->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(R5PeerChangedTest)
#include "tst_zm_r5_peer_changed_process.moc"
