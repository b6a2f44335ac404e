// A plant of two real runtime stations and the faults it meets, in turn. Station A reads "Level"
// (id 1001) from holding register 3 of a Modbus TCP device of the test's own, archives it into a
// PostgreSQL server of the test's own and serves it over R5. Station B reads it from A over R5
// ("Level", archived at B too), links it into "Derived" (1002), computes "Computed" (1003) =
// "Derived" + 1 in an ST program and writes that to holding register 10 of the device ("Out");
// over its SQL driver it reads A's newest archived row of the level ("Archived", 1010), which a
// second program turns into "FromArchive" (1011) = "Archived" + 1, and a plant table's cell
// ("Tank", 1020), which a third turns into "FromTank" (1021) = "Tank" + 1. The test looks at B
// through its own R5 client: which of B's values B serves as current, and what.
//
// In turn: the device goes, station A is killed with SIGKILL, the server stops, the plant table's
// cell is damaged (NULL, a text that is no number, NaN, a number an INT cannot hold), the device
// goes while a new level is on its way to "Out", and each comes back. After each: every value
// whose source is lost is not served as current, an outage row of A's archive is never served as
// a good value, nothing is written to the device from a lost value, both archives end the level
// where it was lost, and once the source is back each value is current again with what the
// source holds. A second case has programs that compute a new value every cycle from an input
// that is lost, and checks that none of it reaches a device, a table or another station.

#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using T = ZMElementType;

constexpr long kLevelId = 1001;
constexpr long kDerivedId = 1002;
constexpr long kComputedId = 1003;
constexpr long kOutId = 1004;
constexpr long kArchivedId = 1010;
constexpr long kFromArchiveId = 1011;
constexpr long kTankId = 1020;
constexpr long kFromTankId = 1021;
constexpr long kAliveId = 3000;
constexpr double kAlive = 7.0;
constexpr int kLevelRegister = 3;
constexpr int kOutRegister = 10;

const std::vector<long> kWatched = {kLevelId,    kDerivedId,     kComputedId, kOutId,
                                    kArchivedId, kFromArchiveId, kTankId,     kFromTankId};

const char* NameOf(long id)
{
    switch (id) {
    case kLevelId:
        return "Level (R5 from A)";
    case kDerivedId:
        return "Derived (link)";
    case kComputedId:
        return "Computed (ST)";
    case kArchivedId:
        return "Archived (SQL of A's archive)";
    case kFromArchiveId:
        return "FromArchive (ST)";
    case kTankId:
        return "Tank (SQL)";
    case kOutId:
        return "Out (Modbus output)";
    case kFromTankId:
        return "FromTank (ST)";
    }
    return "?";
}

// What B should serve of an id after a step: current with value, or not current.
struct Expected
{
    long id;
    bool current;
    double value;
};

class PlantOutages : public zm_test::ArchivingStationsTest
{
protected:
    PlantOutages() : ArchivingStationsTest("tst_zm_plant_outages_process") {}

    void SetUp() override
    {
        ArchivingStationsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_ClientLibrary.Open()) << m_ClientLibrary.Error();
    }

    // An ST program of name below programs computing output as input + 1 over INTs, or of source
    // when given (INT "a" in, "c" out).
    void addPlusOne(zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* programs,
                    const QString& name, ZMCoreBaseElement* input, ZMCoreVariableElement* output,
                    const QByteArray& source = "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT "
                                               "c : INT; END_VAR\nc := a + 1; END_PROGRAM\n")
    {
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(folder.path(), source, {});
        ASSERT_EQ(compiled.exitCode, 0) << compiled.console.constData();
        zm_test::AddPlusOneProgramIn(tree, programs, name, input, output, compiled.code);
    }

    void writeProjects(quint16 portA, quint16 portB, quint16 devicePort)
    {
        QDir().mkpath(QFileInfo(m_ProjectA).path());
        QDir().mkpath(QFileInfo(m_ProjectB).path());
        {
            zm_test::RuntimeProjectTree tree{4000};
            const zm_test::StationWorkstation a = zm_test::AddStationWorkstation(tree, portA);
            zm_archive_test::ArchiveInto(a.settings, m_Server.Port(), m_Database);
            ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
            zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                       kLevelRegister, 0)
                ->GetSettings()
                .setToArchive(true);
            ASSERT_TRUE(tree.Write(m_ProjectA, zm_test::kStationIdCount));
        }
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation b = zm_test::AddStationWorkstation(tree, portB);
        zm_archive_test::ArchiveInto(b.settings, m_Server.Port(), m_Database);
        zm_test::AddLintVariable(tree, b.channels, QStringLiteral("Alive"), kAliveId,
                                 QString::number(kAlive));
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWTagElement* level = zm_test::AddR5Tag(
            tree, zm_test::AddR5Driver(tree, sources, portA), QStringLiteral("Level"), kLevelId, 0);
        level->GetSettings().setToArchive(true);
        auto variable = [&](const char* name, long id) {
            return zm_test::AddLintVariable(tree, b.channels, QString::fromLatin1(name), id,
                                            QStringLiteral("0"));
        };
        ZMCoreVariableElement* derived = variable("Derived", kDerivedId);
        zm_test::LinkIn(derived, level);
        ZMCoreBaseElement* programs = tree.Add(b.arm, T::Programs);
        ZMCoreVariableElement* computed = variable("Computed", kComputedId);
        addPlusOne(tree, programs, QStringLiteral("PlusOne"), derived, computed);
        zm_test::LinkIn(zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Out"),
                                                   kOutId, kOutRegister, 1),
                        computed);
        ZMCoreDatabaseElement* connection = addPlantTankQuery(tree, sources, m_Database, kTankId);
        auto* archived = dynamic_cast<ZMCoreSQLDatabaseElement*>(
            tree.Add(connection, T::SQL_Database, QStringLiteral("Archived"), kArchivedId));
        archived->GetSettings().setSQLText(
            QStringLiteral("SELECT current_value FROM archive WHERE elem_id = %1 AND station LIKE "
                           "'%/a/station.rtm' ORDER BY time_tz DESC LIMIT 1")
                .arg(kLevelId));
        archived->GetSettings().setDirection(0);
        archived->GetSettings().setFormat(2);
        addPlusOne(tree, programs, QStringLiteral("FromArchive"), archived,
                   variable("FromArchive", kFromArchiveId));
        ZMCoreBaseElement* tank = connection->GetChildren().front().data();
        addPlusOne(tree, programs, QStringLiteral("FromTank"), tank,
                   variable("FromTank", kFromTankId));
        ASSERT_TRUE(tree.Write(m_ProjectB, zm_test::kStationIdCount));
    }

    // A station's ("a" or "b") newest archived row of "Level": its value ("nan" for a row
    // without a number), or "(none)" when it archived none yet.
    QString newestLevelRowOf(const char* station)
    {
        zm_archive_test::Peer peer(m_Server.Port(), m_Database, QStringLiteral("look"));
        if (!peer.IsOpen())
            return QStringLiteral("(server away)");
        const auto rows = peer.Rows(
            QStringLiteral("SELECT current_value FROM archive WHERE elem_id = %1 AND station LIKE "
                           "'%/%2/station.rtm' ORDER BY time_tz DESC LIMIT 1")
                .arg(kLevelId)
                .arg(QLatin1String(station)));
        if (rows.empty())
            return QStringLiteral("(none)");
        if (rows.front().front().isNull())
            return QStringLiteral("NULL");
        return QString::number(rows.front().front().toDouble());
    }

    QString m_Database = zm_archive_test::FreshDatabaseName();
    QString m_ProjectA = m_Dir.filePath(QStringLiteral("a/station.rtm"));
    QString m_ProjectB = m_Dir.filePath(QStringLiteral("b/station.rtm"));
    zm_test::R5ClientLibrary m_ClientLibrary;
};

TEST_F(PlantOutages, EachFaultOfThePlantLeavesNoValueCurrentThatItsSourceDoesNotHold)
{
    const quint16 portA = zm_test::freePort();
    const quint16 portB = zm_test::freePort();
    const quint16 devicePort = zm_test::freePort();
    std::unique_ptr<zm_archive_test::Peer> plant =
        makePlantDatabase(m_Database, {QStringLiteral("CREATE TABLE tank (v TEXT)"),
                                       QStringLiteral("INSERT INTO tank VALUES ('5')")});
    ASSERT_TRUE(plant);
    writeProjects(portA, portB, devicePort);
    ASSERT_FALSE(HasFatalFailure());

    std::uint16_t level = 40;
    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, level);
    QProcess* stationA = startStation(m_Dir.filePath(QStringLiteral("homeA")), m_ProjectA);
    startStation(m_Dir.filePath(QStringLiteral("homeB")), m_ProjectB);
    auto output = [this] { return m_Stations.Output().toStdString(); };
    std::vector<long> ids = kWatched;
    ids.push_back(kAliveId);
    zm_test::Observer atB(m_ClientLibrary, portB, ids);
    ASSERT_TRUE(atB.valid());
    double last = 0.0;
    ASSERT_TRUE(atB.waitFor(kAliveId, kAlive, &last, zm_test::kR5StartWaitMs)) << output();

    // Waits until B serves each id as expected, then prints the step's row of the table.
    auto look = [&](const char* step, const std::vector<Expected>& expected) {
        SCOPED_TRACE(step);
        QElapsedTimer clock;
        clock.start();
        auto holds = [&](const Expected& e) {
            double value = 0.0;
            const bool served = atB.readValue(e.id, &value);
            return served == e.current && (!served || value == e.value);
        };
        auto allHold = [&] { return std::all_of(expected.begin(), expected.end(), holds); };
        while (!allHold() && clock.elapsed() < zm_test::kR5StartWaitMs)
            QTest::qWait(100);
        // What is not current stays so a while: no flicker back to a good value.
        QElapsedTimer still;
        still.start();
        while (still.elapsed() < 1500) {
            for (const Expected& e : expected) {
                double value = 0.0;
                if (!e.current) {
                    EXPECT_FALSE(atB.readValue(e.id, &value))
                        << NameOf(e.id) << " served as " << value << "\n"
                        << output();
                }
            }
            QTest::qWait(50);
        }
        std::printf("--- %s (after %lld ms)\n", step, static_cast<long long>(clock.elapsed()));
        for (long id : kWatched) {
            double value = 0.0;
            const bool served = atB.readValue(id, &value);
            const std::string shown = served ? std::to_string(value) : std::string("not current");
            const auto e = std::find_if(expected.begin(), expected.end(),
                                        [id](const Expected& x) { return x.id == id; });
            if (e == expected.end()) {
                std::printf("  %-32s %-16s (not judged)\n", NameOf(id), shown.c_str());
                continue;
            }
            const std::string should =
                e->current ? std::to_string(e->value) : std::string("not current");
            std::printf("  %-32s %-16s should %-16s %s\n", NameOf(id), shown.c_str(),
                        should.c_str(), holds(*e) ? "" : "<-- DIFFERS");
            EXPECT_TRUE(holds(*e)) << NameOf(id) << ": " << shown << ", should " << should << "\n"
                                   << output();
        }
        std::printf("  B's newest archived row of Level: %s\n",
                    newestLevelRowOf("b").toStdString().c_str());
        std::printf("  device's Out register: %d\n", device ? device->holding(kOutRegister) : -1);
        std::fflush(stdout);
    };
    auto good = [&](double tank) {
        return std::vector<Expected>{
            {kLevelId, true, double(level)},     {kDerivedId, true, double(level)},
            {kComputedId, true, level + 1.0},    {kArchivedId, true, double(level)},
            {kFromArchiveId, true, level + 1.0}, {kTankId, true, tank},
            {kFromTankId, true, tank + 1},       {kOutId, true, level + 1.0}};
    };
    auto setTank = [&](const QString& cell) {
        ASSERT_TRUE(plant->Run(QStringLiteral("UPDATE tank SET v = ") + cell));
    };

    look("start", good(5));

    device.reset();
    look("device killed", {{kLevelId, false, 0},
                           {kDerivedId, false, 0},
                           {kComputedId, false, 0},
                           {kOutId, false, 0},
                           {kArchivedId, false, 0},
                           {kFromArchiveId, false, 0},
                           {kTankId, true, 5},
                           {kFromTankId, true, 6}});
    EXPECT_EQ(newestLevelRowOf("b"), QStringLiteral("nan")) << output();

    level = 50;
    device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, level);
    look("device back", good(5));
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return device->holding(kOutRegister) == 51; },
                                           std::chrono::milliseconds(zm_test::kR5WaitMs)));

    stationA->kill();
    ASSERT_TRUE(stationA->waitForFinished(zm_test::Scaled(5000)));
    device->clearRequests();
    // A's run's watch ends A's values while A is down: what B reads of A's newest row is no
    // number then, not the last level held on as current until A starts again.
    look("station A killed", {{kLevelId, false, 0},
                              {kDerivedId, false, 0},
                              {kComputedId, false, 0},
                              {kOutId, false, 0},
                              {kArchivedId, false, 0},
                              {kFromArchiveId, false, 0},
                              {kTankId, true, 5},
                              {kFromTankId, true, 6}});
    EXPECT_EQ(newestLevelRowOf("b"), QStringLiteral("nan")) << output();
    EXPECT_EQ(newestLevelRowOf("a"), QStringLiteral("nan")) << output();
    for (const ZMModbusTestSlave::Request& request : device->requests())
        EXPECT_FALSE(request.function == 6 || request.function == 16)
            << "B wrote to register " << request.address << " from a lost value";

    level = 60;
    device->setHolding(kLevelRegister, level);
    stationA = startStation(m_Dir.filePath(QStringLiteral("homeA")), m_ProjectA);
    look("station A back", good(5));

    ASSERT_TRUE(m_Server.Stop());
    look("server stopped", {{kLevelId, true, double(level)},
                            {kDerivedId, true, double(level)},
                            {kComputedId, true, level + 1.0},
                            {kOutId, true, level + 1.0},
                            {kArchivedId, false, 0},
                            {kFromArchiveId, false, 0},
                            {kTankId, false, 0},
                            {kFromTankId, false, 0}});
    ASSERT_TRUE(m_Server.Start());
    plant = std::make_unique<zm_archive_test::Peer>(m_Server.Port(), m_Database,
                                                    QStringLiteral("plant2"));
    look("server back", good(5));

    const struct
    {
        const char* step;
        const char* cell;
        bool tankCurrent;
        double tank;
    } damaged[] = {
        {"tank NULL", "NULL", false, 0},
        {"tank 'abc'", "'abc'", false, 0},
        {"tank NaN", "'NaN'", false, 0},
        {"tank 70000", "'70000'", true, 70000},
    };
    for (const auto& d : damaged) {
        setTank(QString::fromLatin1(d.cell));
        look(d.step, {{kLevelId, true, double(level)},
                      {kArchivedId, true, double(level)},
                      {kTankId, d.tankCurrent, d.tank},
                      {kFromTankId, false, 0}});
    }
    setTank(QStringLiteral("'9'"));
    look("tank 9", good(9));

    // The device killed while a new level's write is on its way: the level changes, and the
    // device goes as soon as A has read it.
    level = 70;
    device->setHolding(kLevelRegister, level);
    ASSERT_TRUE(atB.waitFor(kLevelId, level, &last)) << last;
    device.reset();
    look("device killed during a write", {{kLevelId, false, 0},
                                          {kDerivedId, false, 0},
                                          {kComputedId, false, 0},
                                          {kOutId, false, 0},
                                          {kTankId, true, 9},
                                          {kFromTankId, true, 10}});
    level = 80;
    device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, level);
    look("device back after the write", good(9));
    EXPECT_TRUE(ZMModbusTestSlave::waitFor([&] { return device->holding(kOutRegister) == 81; },
                                           std::chrono::milliseconds(zm_test::kR5WaitMs)));
    for (const ZMModbusTestSlave::Request& request : device->requests()) {
        if (request.function != 6 && request.function != 16)
            continue;
        for (std::uint16_t value : request.values)
            EXPECT_EQ(value, 81) << "B wrote " << value << " to the device that holds " << level;
    }
    // Each station's archive of the level, its rows in time order with repeats of a number
    // left out: every number B served, and a row without a number wherever the level was lost
    // (A's own for its kill written by its run's watch), none drawn through an outage.
    const std::vector<QString> kept = {
        QStringLiteral("40"), QStringLiteral("nan"), QStringLiteral("50"),  QStringLiteral("nan"),
        QStringLiteral("60"), QStringLiteral("70"),  QStringLiteral("nan"), QStringLiteral("80")};
    for (const char* station : {"a", "b"}) {
        std::vector<QString> values;
        QString times;
        ASSERT_TRUE(zm_archive_test::WaitFor(
            [&] {
                values.clear();
                times.clear();
                const auto rows = plant->Rows(
                    QStringLiteral("SELECT to_char(time_tz, 'HH24:MI:SS.MS'), current_value FROM "
                                   "archive WHERE elem_id = %1 AND station LIKE '%/%2/station.rtm' "
                                   "ORDER BY time_tz")
                        .arg(kLevelId)
                        .arg(QLatin1String(station)));
                for (const auto& row : rows) {
                    const QString value = row[1].isNull()
                                              ? QStringLiteral("NULL")
                                              : QString::number(row[1].toDouble()).toLower();
                    times += QLatin1Char(' ') + row[0].toString() + QLatin1Char('=') + value;
                    if (values.empty() || values.back() != value)
                        values.push_back(value);
                }
                return values == kept;
            },
            zm_test::kR5WaitMs))
            << "the archive of " << station << ":" << times.toStdString();
        std::printf("archive of %s:%s\n", station, times.toStdString().c_str());
    }
}

// The server back from an outage in which A's level changed: B reads A's newest archived row over
// SQL, and that row is the level before the outage until A's kept rows are in (held out here by a
// lock on the table for a few seconds after the start, as a writer that is slower than B to come
// back). B serves "Archived" as not current meanwhile, never the level of before the outage,
// and the new level once A's rows are in.
TEST_F(PlantOutages, AnArchiveReadAfterTheServersReturnServesNoRowOfBeforeTheOutageAsCurrent)
{
    const quint16 portA = zm_test::freePort();
    const quint16 portB = zm_test::freePort();
    const quint16 devicePort = zm_test::freePort();
    std::unique_ptr<zm_archive_test::Peer> plant =
        makePlantDatabase(m_Database, {QStringLiteral("CREATE TABLE tank (v TEXT)"),
                                       QStringLiteral("INSERT INTO tank VALUES ('5')")});
    ASSERT_TRUE(plant);
    writeProjects(portA, portB, devicePort);
    ASSERT_FALSE(HasFatalFailure());
    ZMModbusTestSlave device(devicePort);
    device.setHolding(kLevelRegister, 40);
    startStation(m_Dir.filePath(QStringLiteral("homeA")), m_ProjectA);
    startStation(m_Dir.filePath(QStringLiteral("homeB")), m_ProjectB);
    auto output = [this] { return m_Stations.Output().toStdString(); };
    zm_test::Observer atB(m_ClientLibrary, portB, {kArchivedId, kLevelId});
    ASSERT_TRUE(atB.valid());
    double last = 0.0;
    ASSERT_TRUE(atB.waitFor(kArchivedId, 40, &last, zm_test::kR5StartWaitMs)) << output();

    plant.reset();
    ASSERT_TRUE(m_Server.Stop());
    ASSERT_TRUE(atB.waitForRefusal(kArchivedId)) << output();
    device.setHolding(kLevelRegister, 50);
    ASSERT_TRUE(atB.waitFor(kLevelId, 50, &last, zm_test::kR5WaitMs)) << output();
    ASSERT_TRUE(m_Server.Start());
    int stale = 0;
    double served = 0.0;
    // Whether B serves the level of before the outage as current now.
    auto look = [&] {
        if (atB.readValue(kArchivedId, &served) && served == 40)
            ++stale;
    };
    {
        zm_archive_test::Peer locker(m_Server.Port(), m_Database, QStringLiteral("locker"));
        ASSERT_TRUE(locker.Run(QStringLiteral("BEGIN")));
        ASSERT_TRUE(locker.Run(QStringLiteral("LOCK TABLE archive IN EXCLUSIVE MODE")));
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 3000) {
            look();
            QTest::qWait(20);
        }
        ASSERT_TRUE(locker.Run(QStringLiteral("COMMIT")));
    }
    QElapsedTimer after;
    after.start();
    bool current = false;
    // B's SQL reading polls every 20 s while the server is away, and gives the rows read again the
    // settle bound after the first poll that reaches it.
    while (!current && after.elapsed() < zm_test::kR5StartWaitMs) {
        look();
        current = atB.readValue(kArchivedId, &served) && served == 50;
        QTest::qWait(20);
    }
    EXPECT_TRUE(current) << "B serves " << served << " after A's rows are in\n" << output();
    EXPECT_EQ(stale, 0) << "B served the level of before the outage as current " << stale
                        << " times after the server's return\n"
                        << output();
}

// A program that computes a new value every cycle (a count kept in its output) from an input that
// is lost: its output
// is unreliable while its input is, and no destination gets any of those values, neither a
// device's register, nor a table through an SQL write, nor another station over R5; once the
// input is back, each gets the program's values again. The input is "Level" read from A over R5
// and lost with A's device, or a cell of the plant table read through SQL and damaged to NULL.
TEST_F(PlantOutages, AProgramComputingFromALostValueWritesNothingAnywhere)
{
    const quint16 portA = zm_test::freePort();
    const quint16 portB = zm_test::freePort();
    const quint16 devicePort = zm_test::freePort();
    const quint16 outputsPort = zm_test::freePort();
    std::unique_ptr<zm_archive_test::Peer> plant = makePlantDatabase(
        m_Database, {QStringLiteral("CREATE TABLE tank (v TEXT)"),
                     QStringLiteral("INSERT INTO tank VALUES ('5')"),
                     QStringLiteral("CREATE TABLE sink (id INT PRIMARY KEY, v INT)"),
                     QStringLiteral("INSERT INTO sink VALUES (1, 0), (2, 0)")});
    ASSERT_TRUE(plant);
    // The inputs, each with the register of the outputs' device, the row of the sink and the
    // variable of A its program's output goes to.
    struct Input
    {
        const char* name;
        int reg;
        int row;
        long echoId;
    };
    const Input inputs[] = {{"Level", 11, 1, 1041}, {"Tank", 12, 2, 1042}};
    {
        QDir().mkpath(QFileInfo(m_ProjectA).path());
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation a = zm_test::AddStationWorkstation(tree, portA);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0);
        for (const Input& input : inputs)
            zm_test::AddLintVariable(tree, a.channels, QStringLiteral("Echo") + input.name,
                                     input.echoId, QStringLiteral("0"));
        ASSERT_TRUE(tree.Write(m_ProjectA, zm_test::kStationIdCount));
    }
    {
        QDir().mkpath(QFileInfo(m_ProjectB).path());
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation b = zm_test::AddStationWorkstation(tree, portB);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWElement* peer = zm_test::AddR5Driver(tree, sources, portA);
        ZMCoreBaseElement* level =
            zm_test::AddR5Tag(tree, peer, QStringLiteral("Level"), kLevelId, 0);
        ZMCoreDatabaseElement* connection = addPlantTankQuery(tree, sources, m_Database, kTankId);
        ZMCoreBaseElement* tank = connection->GetChildren().front().data();
        ZMCoreBaseElement* programs = tree.Add(b.arm, T::Programs);
        ZMCoreBaseElement* outputs = nullptr;
        long id = 1100;
        for (const Input& input : inputs) {
            const QString name = QString::fromLatin1(input.name);
            ZMCoreVariableElement* ticks = zm_test::AddLintVariable(
                tree, b.channels, QStringLiteral("Ticks") + name, id++, QStringLiteral("0"));
            addPlusOne(tree, programs, QStringLiteral("Ticker") + name,
                       name == QLatin1String("Level") ? level : tank, ticks,
                       "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
                       "c := c + 1; IF c > 20000 THEN c := a; END_IF; END_PROGRAM\n");
            ASSERT_FALSE(HasFatalFailure());
            ZMCoreDriverModbusRegisterElement* reg = nullptr;
            if (!outputs) {
                reg = zm_test::AddModbusRegister(tree, sources, outputsPort, name + "Out", id++,
                                                 input.reg, 1);
                outputs = reg->GetParent();
            } else {
                reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
                    tree.Add(outputs, T::Modbus_Register, name + "Out", id++));
                reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
                reg->GetSettings().setRegisterAddress(input.reg);
                reg->GetSettings().setDirection(1);
                reg->GetSettings().setFormat(0);
            }
            zm_test::LinkIn(reg, ticks);
            auto* sink = dynamic_cast<ZMCoreSQLDatabaseElement*>(
                tree.Add(connection, T::SQL_Database, name + "Sink", id++));
            sink->GetSettings().setSQLText(
                QStringLiteral("INSERT INTO sink VALUES (%2, #%1Sink#) ON CONFLICT (id) DO UPDATE "
                               "SET v = EXCLUDED.v")
                    .arg(name)
                    .arg(input.row));
            sink->GetSettings().setDirection(1);
            sink->GetSettings().setFormat(2);
            zm_test::LinkIn(sink, ticks);
            zm_test::LinkIn(
                zm_test::AddR5Tag(tree, peer, QStringLiteral("Echo") + name, input.echoId, 1),
                ticks);
        }
        ASSERT_TRUE(tree.Write(m_ProjectB, zm_test::kStationIdCount));
    }

    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, 40);
    ZMModbusTestSlave outputs(outputsPort);
    startStation(m_Dir.filePath(QStringLiteral("homeA")), m_ProjectA);
    startStation(m_Dir.filePath(QStringLiteral("homeB")), m_ProjectB);
    auto output = [this] { return m_Stations.Output().toStdString(); };
    zm_test::Observer atA(m_ClientLibrary, portA, {kLevelId, 1041, 1042});
    ASSERT_TRUE(atA.valid());
    double last = 0.0;
    ASSERT_TRUE(atA.waitFor(kLevelId, 40, &last, zm_test::kR5StartWaitMs)) << output();

    // What each destination of an input holds: its register, its row of the sink, A's echo.
    struct Held
    {
        int reg = -1;
        int row = -1;
        double echo = -1;
        bool operator==(const Held& o) const
        {
            return reg == o.reg && row == o.row && echo == o.echo;
        }
    };
    auto held = [&](const Input& input) {
        Held h;
        h.reg = outputs.holding(input.reg);
        const auto rows =
            plant->Rows(QStringLiteral("SELECT v FROM sink WHERE id = %1").arg(input.row));
        if (!rows.empty())
            h.row = rows.front().front().toInt();
        if (!atA.readValue(input.echoId, &h.echo))
            h.echo = -1;
        return h;
    };
    auto describe = [](const Held& h) {
        return "register " + std::to_string(h.reg) + ", sink " + std::to_string(h.row) +
               ", A's echo " + std::to_string(h.echo);
    };
    // Every destination of input gets the program's values: each changes within the bound.
    auto flowing = [&](const Input& input, const char* when) {
        const Held before = held(input);
        QElapsedTimer clock;
        clock.start();
        Held now = before;
        while (clock.elapsed() < zm_test::kR5StartWaitMs) {
            now = held(input);
            if (now.reg != before.reg && now.row != before.row && now.echo != before.echo &&
                now.echo >= 0)
                break;
            QTest::qWait(100);
        }
        std::printf("%s, %s: before %s, now %s\n", input.name, when, describe(before).c_str(),
                    describe(now).c_str());
        EXPECT_TRUE(now.reg != before.reg && now.row != before.row && now.echo != before.echo)
            << input.name << " " << when << ": " << describe(now) << "\n"
            << output();
    };
    // None of the destinations of input gets anything for a while.
    auto stillFor = [&](const Input& input, const char* when) {
        QTest::qWait(1500); // what was on its way when the input was lost has arrived
        outputs.clearRequests();
        const Held before = held(input);
        QTest::qWait(3000);
        const Held now = held(input);
        std::printf("%s, %s: before %s, now %s\n", input.name, when, describe(before).c_str(),
                    describe(now).c_str());
        EXPECT_TRUE(now == before) << input.name << " " << when << ": " << describe(before)
                                   << " became " << describe(now) << "\n"
                                   << output();
        for (const ZMModbusTestSlave::Request& request : outputs.requests())
            EXPECT_FALSE((request.function == 6 || request.function == 16) &&
                         request.address == input.reg)
                << input.name << " " << when << ": B wrote to register " << request.address;
    };

    for (const Input& input : inputs)
        flowing(input, "at the start");
    device.reset();
    stillFor(inputs[0], "with A's device gone");
    flowing(inputs[1], "with A's device gone");
    device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, 50);
    flowing(inputs[0], "with A's device back");

    ASSERT_TRUE(plant->Run(QStringLiteral("UPDATE tank SET v = NULL")));
    stillFor(inputs[1], "with the cell NULL");
    flowing(inputs[0], "with the cell NULL");
    ASSERT_TRUE(plant->Run(QStringLiteral("UPDATE tank SET v = '9'")));
    flowing(inputs[1], "with the cell back");
}

} // namespace
