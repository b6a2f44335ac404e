// A station whose project is changed and exported again while another station reads and writes
// its values over R5, with real runtime stations on 127.0.0.1: station A's tags take B's
// variables by id, as projects made for one plant do. B's project is written anew over the file B
// runs, B goes on with what it loaded, and B is restarted on the new file, in which one variable
// is gone, one renamed, one is a REAL where it was a LINT, one a text, and the one A writes is a
// BOOL. A's reading of the variable that is gone, and of the text, is refused from then on, told
// once, and never the old value or a 0 for the text; the renamed and the REAL read what B's new
// project gives them; a number the BOOL cannot hold is refused to A and to any client, and 0 and 1
// are taken. A archives what it reads into a PostgreSQL server of the test's own: the history of
// the variable that is gone and of the text ends with the outage (no number), and holds no value
// B did not hold.

#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <optional>
#include <string>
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

// A's project: an input tag for each variable of B it reads, archived into database on the server
// at archivePort, and the output tag "PeerSetpoint" into B's setpoint, linked from A's "Wanted"
// (LINT, 0 at the start).
bool writeA(const QString& path, quint16 port, quint16 portB, const QString& archivePort,
            const QString& database)
{
    zm_test::RuntimeProjectTree tree{4000};
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    zm_archive_test::ArchiveInto(workstation.settings, archivePort, database);
    ZMCoreBaseElement* channels = workstation.channels;
    ZMCoreVariableElement* wanted = zm_test::AddLintVariable(
        tree, channels, QStringLiteral("Wanted"), kWantedId, QStringLiteral("0"));
    ZMCoreDriverRWElement* driver =
        zm_test::AddR5Driver(tree, tree.Add(nullptr, T::Sources_Destinations), portB);
    for (const Read& read : kReads)
        zm_test::AddR5Tag(tree, driver, QStringLiteral("Peer") + QLatin1String(read.before.name),
                          read.id, 0)
            ->GetSettings()
            .setToArchive(true);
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

class R5PeerChanged : public zm_test::ArchivingStationsTest
{
protected:
    R5PeerChanged() : ArchivingStationsTest("tst_zm_r5_peer_changed_process") {}

    void SetUp() override
    {
        ArchivingStationsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_ClientLibrary.Open()) << m_ClientLibrary.Error();
    }

    // The values A archived of id, oldest first (NaN for no number); empty while the table cannot
    // be read.
    std::vector<double> archived(long id)
    {
        std::vector<double> values;
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("look"));
        if (!peer.IsOpen() || peer.Number(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                         "tablename = 'archive'")) != 1)
            return values;
        for (const std::vector<QVariant>& row :
             peer.Rows(QStringLiteral("SELECT current_value FROM archive WHERE elem_id = %1 "
                                      "ORDER BY time_tz, record_time")
                           .arg(id)))
            values.push_back(row.front().toDouble());
        return values;
    }
    static std::string text(const std::vector<double>& values)
    {
        std::string joined;
        for (double value : values)
            joined += std::to_string(value) + ' ';
        return joined;
    }

    const QString m_sDatabase = zm_archive_test::FreshDatabaseName();
    zm_test::R5ClientLibrary m_ClientLibrary;
};

TEST_F(R5PeerChanged, APeerRestartedOnItsNewProjectIsReadAsTheNewProjectSays)
{
    const quint16 portA = freePort();
    const quint16 portB = freePort();
    ASSERT_TRUE(portA && portB && portA != portB);
    ASSERT_TRUE(QDir().mkpath(m_Dir.filePath(QStringLiteral("a"))));
    ASSERT_TRUE(QDir().mkpath(m_Dir.filePath(QStringLiteral("b"))));
    const QString projectA = m_Dir.filePath(QStringLiteral("a/station.rtm"));
    const QString projectB = m_Dir.filePath(QStringLiteral("b/station.rtm"));
    ASSERT_TRUE(writeA(projectA, portA, portB, m_Server.Port(), m_sDatabase));
    ASSERT_TRUE(writeB(projectB, portB, false));
    const QString homeB = m_Dir.filePath(QStringLiteral("homeB"));
    QProcess* stationB = m_Stations.Start(homeB, projectB);
    QProcess* stationA = startStation(m_Dir.filePath(QStringLiteral("homeA")), projectA);
    auto output = [this] { return m_Stations.Output().toStdString(); };

    std::vector<long> idsAtA = {kAliveId, kWantedId};
    std::vector<long> idsAtB = {kAliveId, kSetpointId};
    for (const Read& read : kReads) {
        idsAtA.push_back(read.id);
        idsAtB.push_back(read.id);
    }
    Observer atA(m_ClientLibrary, portA, idsAtA);
    Observer atB(m_ClientLibrary, portB, idsAtB);
    ASSERT_TRUE(atA.valid() && atB.valid());
    double last = 0.0;
    ASSERT_TRUE(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs)) << output();
    for (const Read& read : kReads)
        ASSERT_TRUE(
            atA.waitFor(read.id, QByteArray(read.before.initial).toDouble(), &last, kR5StartWaitMs))
            << read.id << " read " << last << "\n"
            << output();
    ASSERT_TRUE(atA.write(kWantedId, 3.0));
    ASSERT_TRUE(atB.waitFor(kSetpointId, 3.0, &last)) << output();

    // The new project exported over the file B runs: B goes on with the one it loaded.
    ASSERT_TRUE(writeB(projectB, portB, true));
    for (const Read& read : kReads)
        ASSERT_TRUE(servesThroughout(atB, read.id, QByteArray(read.before.initial).toDouble(), 300))
            << read.id << "\n"
            << output();
    ASSERT_TRUE(atB.write(kSetpointId, 5.0));
    ASSERT_TRUE(atB.waitFor(kSetpointId, 5.0, &last)) << output();

    // Restarted, B runs the new project.
    stationB->terminate();
    ASSERT_TRUE(stationB->waitForFinished(zm_test::Scaled(60000))) << output();
    m_Stations.Start(homeB, projectB);
    ASSERT_TRUE(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs)) << output();
    for (const Read& read : kReads) {
        const std::string what = std::to_string(read.id) + " (" + read.before.name + ")\n";
        if (read.served) {
            ASSERT_TRUE(atA.waitFor(read.id, *read.served, &last, kR5StartWaitMs))
                << what << "read " << last << "\n"
                << output();
            continue;
        }
        EXPECT_FALSE(atB.reads(read.id)) << what;
        ASSERT_TRUE(atA.waitForRefusal(read.id)) << what << output();
        EXPECT_TRUE(refusedThroughout(atA, read.id, 1000)) << what << output();
        // A's operator is told once (the file holds the name's quotes as XML entities).
        const QString told = QStringLiteral("R5 station 127.0.0.1:%1 refused the value of "
                                            "&quot;Peer%2&quot; (id %3): it is unreliable.")
                                 .arg(portB)
                                 .arg(QLatin1String(read.before.name))
                                 .arg(read.id);
        ASSERT_TRUE(waitForEventLog(projectA, told)) << what << output();
        QTest::qWait(500); // the event log is written at its next 100 ms tick
        EXPECT_EQ(countInEventLog(projectA, told), 1) << what << output();
    }

    // B's setpoint is a BOOL now: a number it cannot hold is refused to A, whose operator is told,
    // and to any other client; 0 and 1 are taken.
    ASSERT_TRUE(atA.write(kWantedId, 5.0));
    ASSERT_TRUE(waitForEventLog(projectA, QStringLiteral("R5 station 127.0.0.1:%1 refused the "
                                                         "write of &quot;PeerSetpoint&quot; (id "
                                                         "%2), value 5:")
                                              .arg(portB)
                                              .arg(kSetpointId)))
        << output();
    // B keeps its 0, not TRUE. Each refusal ends the connection that carried it (the protocol's
    // answer to a refused value), so every write waits until the client reads B again.
    ASSERT_TRUE(atB.waitFor(kSetpointId, 0.0, &last)) << output();
    for (const double value : {2.0, 0.5, -1.0, 256.0}) {
        EXPECT_FALSE(atB.write(kSetpointId, value)) << value;
        const QString number = QString::number(value, 'g', 15);
        EXPECT_TRUE(waitForEventLog(projectB, QStringLiteral("(id %1), value %2, refused: %2 is "
                                                             "neither 0 nor 1, the values of its "
                                                             "type BOOL.")
                                                  .arg(kSetpointId)
                                                  .arg(number)))
            << value << "\n"
            << output();
        ASSERT_TRUE(atB.waitFor(kSetpointId, 0.0, &last)) << value << "\n" << output();
    }
    ASSERT_TRUE(atB.write(kSetpointId, 1.0));
    ASSERT_TRUE(atB.waitFor(kSetpointId, 1.0, &last)) << output();
    ASSERT_TRUE(atA.write(kWantedId, 0.0));
    ASSERT_TRUE(atB.waitFor(kSetpointId, 0.0, &last)) << output();
    EXPECT_EQ(stationA->state(), QProcess::Running);

    // A's history of each value: the first project's value, then what the new one gives, or no
    // number where it gives none; never a value B did not hold.
    for (const Read& read : kReads) {
        const double before = QByteArray(read.before.initial).toDouble();
        std::vector<double> values;
        const bool settled = zm_archive_test::WaitFor(
            [&] {
                values = archived(read.id);
                return !values.empty() &&
                       (read.served ? values.back() == *read.served : std::isnan(values.back()));
            },
            60000);
        ASSERT_TRUE(settled) << read.id << ": " << text(values) << "\n" << output();
        for (double value : values)
            EXPECT_TRUE(std::isnan(value) || value == before ||
                        (read.served && value == *read.served))
                << read.id << ": " << text(values);
        EXPECT_EQ(values.front(), before) << read.id << ": " << text(values);
    }
}
