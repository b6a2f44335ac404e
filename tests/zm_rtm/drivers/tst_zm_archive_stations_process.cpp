// Two real runtime stations of one plant archive a Modbus level into one PostgreSQL server of the
// test's own, the second station's project a copy of the first's (so the level has the same id at
// both), each project in a folder of its own. The server stops while both run, the second station
// is killed during the outage and started again after it. Each station's rows hold every level
// it read once, and a trend of each station (its archive's reader) draws its own rows only: the
// row without a number that the killed station's next start writes breaks its own line, never
// the other station's, which ran through; a damage found in its run file is told in its event log.

#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_reader.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;
const int kBoundMs = zm_test::Scaled(60000);
constexpr int kNone = -1; // a row without a number

std::string describe(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (value == kNone ? std::string("none") : std::to_string(value)) + " ";
    return text;
}

class ArchiveStations : public zm_test::ArchivingStationsTest
{
protected:
    ArchiveStations() : ArchivingStationsTest("tst_zm_archive_stations_process") {}

    // A station's project: the level read from the device on devicePort, archived, and an R5
    // server of its own (the copy of a project keeps its server, whose port one machine gives
    // once).
    bool writeProject(const QString& path, quint16 devicePort)
    {
        QDir().mkpath(QFileInfo(path).path());
        zm_test::RuntimeProjectTree tree{4000};
        zm_archive_test::ArchiveInto(
            zm_test::AddStationWorkstation(tree, zm_test::freePort()).settings, m_Server.Port(),
            m_sDatabase);
        ZMCoreBaseElement* sources = tree.Add(nullptr, ZMElementType::Sources_Destinations);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0)
            ->GetSettings()
            .setToArchive(true);
        return tree.Write(path, zm_test::kStationIdCount);
    }
    QProcess* start(const QString& project)
    {
        return startStation(QFileInfo(project).path() + QStringLiteral("-home"), project);
    }
    // The level's rows of the station of project, oldest first, as the table holds them.
    std::vector<int> rowsOf(const QString& project)
    {
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("look"));
        std::vector<int> found;
        if (!peer.IsOpen() || peer.Number(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                         "tablename = 'archive'")) != 1)
            return found;
        for (const std::vector<QVariant>& row :
             peer.Rows(QStringLiteral("SELECT coalesce(nullif(current_value, 'NaN'::float8), "
                                      "%1)::int FROM archive WHERE elem_id = %2 AND station = '%3' "
                                      "ORDER BY time_tz, record_time")
                           .arg(kNone)
                           .arg(kLevelId)
                           .arg(ZMCoreValueArchive::StationOf(project))))
            found.push_back(row.at(0).toInt());
        return found;
    }
    // What the trend of the station of project reads of the level.
    std::vector<int> trendOf(const QString& project)
    {
        const ZMValueArchiveReader reader(
            zm_archive_test::ArchiveSettings(m_Server.Port(), m_sDatabase), 5,
            ZMCoreValueArchive::StationOf(project));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const ZMArchiveRows read = reader.Read({kLevelId}, m_iStartMs, now, 1000);
        EXPECT_EQ(read.error.toStdString(), "");
        std::vector<int> found;
        for (const ZMArchiveSample& row : read.rows)
            found.push_back(std::isnan(row.value) ? kNone : int(row.value));
        return found;
    }
    bool holds(const QString& project, int value)
    {
        const std::vector<int> rows = rowsOf(project);
        return std::find(rows.begin(), rows.end(), value) != rows.end();
    }
    std::string output() const { return m_Stations.Output().toStdString(); }

    const QString m_sDatabase = zm_archive_test::FreshDatabaseName();
    const qint64 m_iStartMs = QDateTime::currentMSecsSinceEpoch();
};

TEST_F(ArchiveStations, AStationKilledInAnOutageBreaksOnlyItsOwnLineAndEachKeepsEveryLevelOnce)
{
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    const QString a = m_Dir.filePath(QStringLiteral("control-room/pumps.rtm"));
    const QString b = m_Dir.filePath(QStringLiteral("pump-house/pumps.rtm"));
    ASSERT_TRUE(writeProject(a, devicePort));
    ASSERT_TRUE(writeProject(b, devicePort));
    ZMModbusTestSlave device(devicePort);
    device.setHolding(kLevelRegister, 10);
    ASSERT_EQ(start(a)->state(), QProcess::Running);
    QProcess* second = start(b);
    ASSERT_EQ(second->state(), QProcess::Running);
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(a, 10) && holds(b, 10); }, kBoundMs))
        << output();

    // The server goes away; both stations read the next level and keep it on disk.
    ASSERT_TRUE(m_Server.Stop());
    device.setHolding(kLevelRegister, 11);
    for (const QString& project : {a, b})
        ASSERT_TRUE(zm_test::waitForEventLog(project, QStringLiteral("spilling to disk: 1 ")))
            << output();
    // The second station dies in the outage; the first reads one more level meanwhile.
    second->kill();
    ASSERT_TRUE(second->waitForFinished(kBoundMs));
    // Its run file is found damaged at the end, past the line of its level.
    {
        QFile run(ZMCoreValueArchive::RunFileName(ZMCoreValueArchive::SpillFileName(b)));
        ASSERT_TRUE(run.open(QIODevice::Append)) << run.fileName().toStdString();
        run.write("x9\tcut");
    }
    device.setHolding(kLevelRegister, 12);
    ASSERT_TRUE(m_Server.Start());
    ASSERT_EQ(start(b)->state(), QProcess::Running);
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return holds(a, 12) && holds(b, 12); }, kBoundMs))
        << output();
    // The operator of the killed station is told of the damage, where to find it and what it
    // costs; the level's end is still where the station died.
    const QString damage =
        QStringLiteral(
            "malfunction: 1 lines of the run file \"%1\" do not read whole (from line 4)")
            .arg(ZMCoreValueArchive::RunFileName(ZMCoreValueArchive::SpillFileName(b)));
    EXPECT_TRUE(zm_archive_test::WaitFor(
        [&] { return zm_test::eventLogRecords(b).contains(damage); }, kBoundMs))
        << output();

    // Each level once per station, the killed one's end between its last level and the next.
    const std::vector<int> ofA{10, 11, 12};
    const std::vector<int> ofB{10, 11, kNone, 12};
    EXPECT_EQ(rowsOf(a), ofA) << describe(rowsOf(a)) << output();
    EXPECT_EQ(rowsOf(b), ofB) << describe(rowsOf(b)) << output();
    EXPECT_EQ(trendOf(a), ofA) << describe(trendOf(a));
    EXPECT_EQ(trendOf(b), ofB) << describe(trendOf(b));
}

} // namespace
