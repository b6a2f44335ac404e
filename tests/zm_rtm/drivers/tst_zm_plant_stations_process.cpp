// Two real runtime stations of one plant on this machine, with a PostgreSQL server of the test's
// own and a libmodbus device of its own: station S reads "Tank" (id 3001) from a table of the
// server through its SQL driver and serves it over R5; station M reads "Tank" from S over R5,
// archived into the server, and "Level" (id 1001) from holding register 3 of the device. Nobody
// watches either station: every fault the plant meets (the device gone, the table's cell empty,
// S killed, the server stopped) and its end, told in a station's event log, is on its standard
// error as well.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QXmlStreamReader>

#include <memory>

namespace {

using T = ZMElementType;

constexpr long kTankId = 3001;
constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;

// The messages of the records of the project's event log that tell a fault or its end, one for each
// record.
QStringList faultRecords(const QString& project)
{
    QStringList found;
    QXmlStreamReader reader(zm_test::eventLogText(project));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("record"))
            continue;
        const QString category = reader.attributes().value(QLatin1String("category")).toString();
        if (category == QLatin1String("malfunction") || category == QLatin1String("unreliable") ||
            category == QLatin1String("normal"))
            found << reader.attributes().value(QLatin1String("message")).toString();
    }
    return found;
}

class PlantStations : public zm_test::ArchivingStationsTest
{
protected:
    PlantStations() : ArchivingStationsTest("tst_zm_plant_stations_process") {}
    void SetUp() override
    {
        ArchivingStationsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_ClientLibrary.Open()) << m_ClientLibrary.Error();
        m_pPlant = makePlantDatabase(m_sPlant, {QStringLiteral("CREATE TABLE tank (v text)"),
                                                QStringLiteral("INSERT INTO tank VALUES ('42')")});
        ASSERT_TRUE(m_pPlant);
    }
    void TearDown() override
    {
        m_Stations.EndAll();
        m_pPlant.reset();
        ArchivingStationsTest::TearDown();
    }
    QString project(const char* station) const
    {
        return m_Dir.filePath(QStringLiteral("%1/station.rtm").arg(QLatin1String(station)));
    }

    bool writeS(quint16 port)
    {
        zm_test::RuntimeProjectTree tree{4000};
        zm_test::AddStationWorkstation(tree, port);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        addPlantTankQuery(tree, sources, m_sPlant, kTankId);
        return write(tree, "s");
    }
    bool writeM(quint16 port, quint16 portS, quint16 devicePort)
    {
        zm_test::RuntimeProjectTree tree{4000};
        zm_archive_test::ArchiveInto(zm_test::AddStationWorkstation(tree, port).settings,
                                     m_Server.Port(), m_sArchive);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        zm_test::AddR5Tag(tree, zm_test::AddR5Driver(tree, sources, portS), QStringLiteral("Tank"),
                          kTankId, 0)
            ->GetSettings()
            .setToArchive(true);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0);
        return write(tree, "m");
    }
    bool write(zm_test::RuntimeProjectTree& tree, const char* station)
    {
        QDir().mkpath(QFileInfo(project(station)).path());
        return tree.Write(project(station), zm_test::kStationIdCount);
    }
    QProcess* start(const char* station)
    {
        return startStation(m_Dir.filePath(QStringLiteral("home_%1").arg(station)),
                            project(station));
    }
    std::string output() const { return m_Stations.Output().toStdString(); }
    // What the station printed from its start on (its runs after a kill included).
    QString printedBy(const char* station) const
    {
        const QString all = m_Stations.Output();
        const QString heading =
            QStringLiteral("--- home_%1 printed:\n").arg(QLatin1String(station));
        QString printed;
        for (int at = all.indexOf(heading); at >= 0; at = all.indexOf(heading, at + 1)) {
            const int from = at + heading.size();
            const int to = all.indexOf(QStringLiteral("\n--- "), from);
            printed += all.mid(from, to < 0 ? -1 : to - from + 1);
        }
        return printed;
    }

    zm_test::R5ClientLibrary m_ClientLibrary;
    const QString m_sPlant = zm_archive_test::FreshDatabaseName();
    const QString m_sArchive = zm_archive_test::FreshDatabaseName();
    std::unique_ptr<zm_archive_test::Peer> m_pPlant;
};

TEST_F(PlantStations, AStationNobodyWatchesTellsEveryFaultItLogsOnStandardError)
{
    const quint16 portS = zm_test::freePort();
    const quint16 portM = zm_test::freePort();
    const quint16 devicePort = zm_test::freePort();
    ASSERT_TRUE(portS && portM && devicePort && portS != portM && devicePort != portS &&
                devicePort != portM);
    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, 12);
    ASSERT_TRUE(writeS(portS));
    ASSERT_TRUE(writeM(portM, portS, devicePort));
    QProcess* s = start("s");
    start("m");
    zm_test::Observer atM(m_ClientLibrary, portM, {kTankId, kLevelId});
    ASSERT_TRUE(atM.valid());
    double last = 0.0;
    ASSERT_TRUE(atM.waitFor(kTankId, 42.0, &last, zm_test::kR5StartWaitMs)) << output();
    ASSERT_TRUE(atM.waitFor(kLevelId, 12.0, &last, zm_test::kR5StartWaitMs)) << output();

    // Each fault and its end, one after the other, each waited for in the event log that tells it.
    const auto told = [&](const char* station, const QString& text) {
        EXPECT_TRUE(zm_test::waitForEventLog(project(station), text))
            << "no record \"" << text.toStdString() << "\" at " << station << "\n"
            << output();
    };
    device.reset();
    told("m", QStringLiteral("has no data"));
    device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, 12);
    told("m", QStringLiteral("delivers data again"));
    m_pPlant->Run(QStringLiteral("UPDATE tank SET v = NULL"));
    told("m", QStringLiteral("refused the value of"));
    m_pPlant->Run(QStringLiteral("UPDATE tank SET v = '43'"));
    told("m", QStringLiteral("reads from R5 station"));
    s->kill();
    ASSERT_TRUE(s->waitForFinished(zm_test::Scaled(5000)));
    told("m", QStringLiteral("not reachable"));
    start("s");
    told("m", QStringLiteral("reachable again"));
    ASSERT_TRUE(atM.waitFor(kTankId, 43.0, &last, zm_test::kR5StartWaitMs)) << output();
    ASSERT_TRUE(m_Server.Stop(true));
    told("m", QStringLiteral("the connection was lost"));
    told("s", QStringLiteral("cannot be read"));
    ASSERT_TRUE(m_Server.Start());
    told("m", QStringLiteral("kept samples"));
    told("s", QStringLiteral("is read again"));

    // Every fault record and every end of one stands on the station's standard error as often. A
    // line is printed before its record is made, and a record reaches the file at the event
    // log's next 100 ms tick: the lines printed before a look at the file are at most its
    // records, and the lines printed after it at least them.
    for (const char* station : {"s", "m"}) {
        SCOPED_TRACE(station);
        const QString before = printedBy(station);
        QTest::qWait(500);
        const QStringList faults = faultRecords(project(station));
        const QString after = printedBy(station);
        EXPECT_FALSE(faults.isEmpty());
        for (const QString& fault : faults) {
            EXPECT_LE(before.count(fault), faults.count(fault))
                << "\"" << fault.toStdString() << "\" on standard error\n"
                << after.toStdString();
            EXPECT_GE(after.count(fault), faults.count(fault))
                << "\"" << fault.toStdString() << "\" on standard error\n"
                << after.toStdString();
        }
    }
}

} // namespace
