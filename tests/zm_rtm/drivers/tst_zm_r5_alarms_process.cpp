// An alarm on a value one station reads from another over R5, between two real runtime stations
// on 127.0.0.1: station B reads "Level" (id 1001) from its Modbus TCP device (a libmodbus slave of
// the test's own, holding register 3), A reads B's "Level" over R5; on both the tag's limits are
// ticked (alarm above 80) with a border dictionary telling "Level <value> normal" and "Level
// <value> alarm". The alarm rises and clears at A once for each time it does at B, within a
// second of B's record. When the value's source is lost (B's device, or station B itself killed
// with SIGKILL) neither station records an alarm or its end on the number the tag held or on a
// 0; once the source is back, each station judges the band from the value it then reads: a band
// the station already told is not told again (a station started anew tells its first value's
// band, as every run does), and the next band is told once by both.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_rtm/zm_limit_rows.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace {

using T = ZMElementType;
using zm_test::freePort;
using zm_test::waitForEventLog;

constexpr long kLevelId = 1001;
constexpr int kHoldingRegister = 3;
constexpr std::uint16_t kNormal = 10;
constexpr std::uint16_t kAlarm = 90;
// From B's record to A's: B's value reaches A at A's next R5 read, each station's cycle 50 ms.
constexpr qint64 kFollowsWithinMs = 1000;
// How long a lost source is watched for records that must not come: several R5 answer time-outs
// (1 s) and many cycles of both stations.
constexpr int kOutageWatchMs = 3000;

// The limits of the level on both stations, with the border dictionary of the workstation.
void tickLimits(ZMProcessingDataSettings& limits, long dictionary)
{
    limits.setBordersUsed(true);
    limits.setBordersMessageLog(dictionary);
    limits.setHW(50);
    limits.setHA(80);
    limits.setHL(1000);
    limits.setLW(-1);
    limits.setLA(-2);
    limits.setLL(-3);
}

// A station serving on port with the border dictionary "Level limits"; gives the dictionary's id.
long addStation(zm_test::RuntimeProjectTree& tree, quint16 port, ZMCoreBaseElement*& sources)
{
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    ZMCoreBaseElement* dictionaries = tree.Add(workstation.arm, T::Message_Dictionaries);
    tree.Add(dictionaries, T::Message_System_Dictionary, QStringLiteral("System"));
    auto* limits = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(tree.Add(
        dictionaries, T::Message_Dictionary_Border_Crossings, QStringLiteral("Level limits")));
    limits->GetSettings()->SetMessagesList({zm_test::LimitRow(0, "normal", "Level ### normal"),
                                            zm_test::LimitRow(3, "alarm", "Level ### alarm")});
    sources = tree.Add(nullptr, T::Sources_Destinations);
    return limits->GetID();
}

// The times of the records of the project's event log whose message is text, oldest first.
QList<QDateTime> recordTimes(const QString& project, const QString& text)
{
    QList<QDateTime> times;
    QXmlStreamReader reader(zm_test::eventLogText(project));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("record"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("message")) == text)
            times << QDateTime::fromString(attributes.value(QLatin1String("datetime")).toString(),
                                           QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"));
    }
    return times;
}

QString told(std::uint16_t value)
{
    return QStringLiteral("Level %1 %2")
        .arg(value)
        .arg(value == kAlarm ? QLatin1String("alarm") : QLatin1String("normal"));
}

// The level's records of the project's event log, "normal" and "alarm" ones alike.
int levelRecords(const QString& project)
{
    return zm_test::countInEventLog(project, QStringLiteral("message=\"Level "));
}

} // namespace

enum class Lost
{
    Device,  // B's device switched off (its sockets closed)
    StationB // station B killed with SIGKILL, then started again
};
Q_DECLARE_METATYPE(Lost)

class R5AlarmsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
        if (!m_Stations.Usable())
            QSKIP("no IPC namespace can be made here (unshare refused)");
        QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
    }
    void cleanup() { m_Stations.EndAll(); }

    void anAlarmReadFromAnotherStationFollowsItsOwnAndNoneRisesOnALostValue_data()
    {
        QTest::addColumn<Lost>("lost");
        QTest::addColumn<std::uint16_t>("back");
        QTest::newRow("device lost, back in alarm") << Lost::Device << kAlarm;
        QTest::newRow("device lost, back to normal") << Lost::Device << kNormal;
        QTest::newRow("station B killed, back in alarm") << Lost::StationB << kAlarm;
        QTest::newRow("station B killed, back to normal") << Lost::StationB << kNormal;
    }

    void anAlarmReadFromAnotherStationFollowsItsOwnAndNoneRisesOnALostValue()
    {
        QFETCH(Lost, lost);
        QFETCH(std::uint16_t, back);
        const quint16 portA = freePort();
        const quint16 portB = freePort();
        const quint16 devicePort = freePort();
        QVERIFY(portA && portB && devicePort && portA != portB && devicePort != portA &&
                devicePort != portB);
        const QString folder = m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/a")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/b")));
        const QString projectA = folder + QStringLiteral("/a/station.rtm");
        const QString projectB = folder + QStringLiteral("/b/station.rtm");
        {
            zm_test::RuntimeProjectTree a{4000};
            ZMCoreBaseElement* sources = nullptr;
            const long dictionaryA = addStation(a, portA, sources);
            ZMCoreDriverRWTagElement* level = zm_test::AddR5Tag(
                a, zm_test::AddR5Driver(a, sources, portB), QStringLiteral("Level"), kLevelId, 0);
            tickLimits(level->GetSettings(), dictionaryA);
            QVERIFY(a.Write(projectA, zm_test::kStationIdCount));
            zm_test::RuntimeProjectTree b{4000};
            const long dictionaryB = addStation(b, portB, sources);
            ZMCoreDriverModbusRegisterElement* reg = zm_test::AddModbusRegister(
                b, sources, devicePort, QStringLiteral("Level"), kLevelId, kHoldingRegister, 0);
            tickLimits(reg->GetSettings(), dictionaryB);
            QVERIFY(b.Write(projectB, zm_test::kStationIdCount));
        }
        auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
        device->setHolding(kHoldingRegister, kNormal);
        const QString homeB = folder + QStringLiteral("/homeB");
        QProcess* stationB = m_Stations.Start(homeB, projectB);
        QProcess* stationA = m_Stations.Start(folder + QStringLiteral("/homeA"), projectA);
        auto output = [this] { return m_Stations.Output(); };
        // What each station serves of the level, read as another station reads it.
        zm_test::Observer atA(m_ClientLibrary, portA, {kLevelId});
        zm_test::Observer atB(m_ClientLibrary, portB, {kLevelId});
        QVERIFY(atA.valid() && atB.valid());
        for (const QString& project : {projectB, projectA})
            QVERIFY2(waitForEventLog(project, told(kNormal)), qPrintable(output()));

        // The alarm rises and clears at A as at B: once each, within a second of B's record.
        auto followed = [&](std::uint16_t value, int times) {
            device->setHolding(kHoldingRegister, value);
            for (const QString& project : {projectB, projectA})
                QTRY_VERIFY2_WITH_TIMEOUT(recordTimes(project, told(value)).size() >= times,
                                          qPrintable(output()), zm_test::kR5WaitMs);
            const QDateTime atB = recordTimes(projectB, told(value)).last();
            const QDateTime atA = recordTimes(projectA, told(value)).last();
            qInfo("%s at A %lld ms after B", qPrintable(told(value)), atB.msecsTo(atA));
            QVERIFY2(atB.msecsTo(atA) >= 0 && atB.msecsTo(atA) < zm_test::Scaled(kFollowsWithinMs),
                     qPrintable(atB.toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                                atA.toString(Qt::ISODateWithMs)));
        };
        followed(kAlarm, 1);
        followed(kNormal, 2);
        followed(kAlarm, 2);
        QTest::qWait(500); // a record made twice would be in the file by its next 100 ms write
        for (const QString& project : {projectB, projectA}) {
            QCOMPARE(recordTimes(project, told(kAlarm)).size(), 2);
            QCOMPARE(recordTimes(project, told(kNormal)).size(), 2);
        }

        // The source lost: A learns it, and neither station records a band meanwhile.
        if (lost == Lost::Device) {
            device.reset();
            QVERIFY2(waitForEventLog(projectA,
                                     QStringLiteral("(id %1): it is unreliable.").arg(kLevelId)),
                     qPrintable(output()));
        } else {
            stationB->kill(); // SIGKILL
            QVERIFY(stationB->waitForFinished(zm_test::Scaled(5000)));
            QVERIFY2(waitForEventLog(projectA, QStringLiteral("R5 station 127.0.0.1:%1 not "
                                                              "reachable")
                                                   .arg(portB)),
                     qPrintable(output()));
        }
        const int levelA = levelRecords(projectA);
        const int levelB = levelRecords(projectB);
        QTest::qWait(kOutageWatchMs);
        QCOMPARE(levelRecords(projectA), levelA);
        QCOMPARE(levelRecords(projectB), levelB);

        // Back, with the value back: each station's band is judged from it. B started anew tells
        // its first value's band; A, which told the alarm last, tells only a band it did not.
        if (lost == Lost::Device) {
            device = std::make_unique<ZMModbusTestSlave>(devicePort);
            device->setHolding(kHoldingRegister, back);
        } else {
            device->setHolding(kHoldingRegister, back);
            stationB = m_Stations.Start(homeB, projectB);
        }
        const bool bTells = lost == Lost::StationB || back != kAlarm;
        const bool aTells = back != kAlarm;
        // Both serve the value as good again: each has read it since its source came back.
        double last = 0.0;
        QVERIFY2(atB.waitFor(kLevelId, back, &last, zm_test::kR5StartWaitMs), qPrintable(output()));
        QVERIFY2(atA.waitFor(kLevelId, back, &last, zm_test::kR5StartWaitMs), qPrintable(output()));
        if (bTells)
            QTRY_COMPARE_WITH_TIMEOUT(recordTimes(projectB, told(back)).size(), 3,
                                      zm_test::kR5WaitMs);
        if (aTells)
            QTRY_COMPARE_WITH_TIMEOUT(recordTimes(projectA, told(back)).size(), 3,
                                      zm_test::kR5WaitMs);
        // The other band next: told once by each, so both read the value again, and nothing
        // came between.
        followed(back == kAlarm ? kNormal : kAlarm, 3);
        QTest::qWait(500);
        QCOMPARE(levelRecords(projectB), levelB + (bTells ? 2 : 1));
        QCOMPARE(levelRecords(projectA), levelA + (aTells ? 2 : 1));
        QCOMPARE(stationA->state(), QProcess::Running);
        QCOMPARE(stationB->state(), QProcess::Running);
    }

private:
    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

QTEST_GUILESS_MAIN(R5AlarmsTest)
#include "tst_zm_r5_alarms_process.moc"
