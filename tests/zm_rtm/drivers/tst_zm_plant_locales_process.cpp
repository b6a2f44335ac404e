// One plant run whole under each locale its stations meet: no locale at all (a service), C,
// C.UTF-8, a decimal comma (de_DE), Cyrillic (ru_RU), the dotted and dotless i (tr_TR) and digits
// of their own (ar_EG, fa_IR). Two real runtime stations on this machine, a PostgreSQL server and
// a libmodbus device of the test's own: station S reads "Tank" (id 3001) from a text cell of a
// table, "42.5", through its SQL driver (the row picked by a Cyrillic and Turkish name) and serves
// it over R5 (the number to a station that asks for it, whole, 42, to other readers); its write
// query "Setpoint" writes its start value "7.5", then the tank's, into a table, each bound as a
// number and spliced into a Cyrillic text. Station M, whose folder and project file have Cyrillic
// names, reads "Tank" from S over R5, archives it into the server and reads "Level" (id 1001) from
// holding register 3 of the device. Under every locale the same numbers are read, sent, stored and
// served in the C form (nowhere "42,5", nor "42.5" read as 42), the same texts reach the server,
// and M keeps its event log beside its project, its records' times and the name it keeps a damaged
// log aside under in the digits 0 to 9.

#include "core/base/zm_core_value_archive.h"
#include "core/elements/zm_core_database_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using T = ZMElementType;

constexpr long kTankId = 3001;
constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;
const int kBoundMs = zm_test::Scaled(60000);
// How an event-log file writes a record's time.
constexpr char kRecordTime[] = "dd.MM.yyyy hh:mm:ss:zzz";

// The locales a station is started under; null: none set at all, as for a service.
constexpr const char* kLocales[] = {nullptr,       "C",           "C.UTF-8",     "de_DE.UTF-8",
                                    "ru_RU.UTF-8", "tr_TR.UTF-8", "ar_EG.UTF-8", "fa_IR.UTF-8"};
// What a process's locale is taken from.
constexpr const char* kLocaleVariables[] = {
    "LANG",    "LANGUAGE",   "LC_ALL",       "LC_CTYPE",       "LC_NUMERIC",
    "LC_TIME", "LC_COLLATE", "LC_MONETARY",  "LC_MESSAGES",    "LC_PAPER",
    "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

// The environment of this process, which the stations start with, set to locale for a scope.
class StationLocale
{
public:
    explicit StationLocale(const char* locale)
    {
        for (const char* name : kLocaleVariables) {
            if (qEnvironmentVariableIsSet(name))
                m_Saved.push_back({name, qgetenv(name)});
            qunsetenv(name);
        }
        if (locale) {
            qputenv("LANG", locale);
            qputenv("LC_ALL", locale);
        }
    }
    ~StationLocale()
    {
        for (const char* name : kLocaleVariables)
            qunsetenv(name);
        for (const auto& [name, value] : m_Saved)
            qputenv(name, value);
    }
    StationLocale(const StationLocale&) = delete;
    StationLocale& operator=(const StationLocale&) = delete;

private:
    std::vector<std::pair<const char*, QByteArray>> m_Saved;
};

// The times of the records of the event log of the project at path, as its file holds them.
QStringList recordTimes(const QString& project)
{
    QStringList times;
    QXmlStreamReader reader(zm_test::eventLogText(project));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("record"))
            times << reader.attributes().value(QLatin1String("datetime")).toString();
    }
    return times;
}

std::string describe(const std::vector<double>& values)
{
    std::string text = "archived:";
    for (double value : values)
        text += " " + QString::number(value, 'g', 17).toStdString();
    return text;
}

std::string describe(const std::vector<std::string>& rows)
{
    std::string text = "written:";
    for (const std::string& row : rows)
        text += " [" + row + "]";
    return text;
}

class PlantLocales : public zm_test::ArchivingStationsTest
{
protected:
    PlantLocales() : ArchivingStationsTest("tst_zm_plant_locales_process") {}
    void SetUp() override
    {
        ArchivingStationsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_ClientLibrary.Open()) << m_ClientLibrary.Error();
        m_pPlant = makePlantDatabase(
            m_sPlant, {QStringLiteral("CREATE TABLE tank (name text, v text)"),
                       QStringLiteral("INSERT INTO tank VALUES ('Резервуар İı', '42.5'), "
                                      "('Rezervuar', '1')"),
                       QStringLiteral("CREATE TABLE written (n float8, t text)")});
        ASSERT_TRUE(m_pPlant);
    }
    void TearDown() override
    {
        m_Stations.EndAll();
        m_pPlant.reset();
        ArchivingStationsTest::TearDown();
    }

    // The folder of a run's stations.
    QString run(int index) const { return m_Dir.filePath(QStringLiteral("run%1").arg(index)); }
    QString projectS(int index) const { return run(index) + QStringLiteral("/s/station.rtm"); }
    QString projectM(int index) const
    {
        return run(index) + QStringLiteral("/Насосная станция/Станция М.rtm");
    }

    bool writeS(const QString& path, quint16 port)
    {
        zm_test::RuntimeProjectTree tree{4000};
        zm_test::AddStationWorkstation(tree, port);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDatabaseElement* plant = addPlantTankQuery(tree, sources, m_sPlant, kTankId);
        auto* tank =
            dynamic_cast<ZMCoreSQLDatabaseElement*>(plant->GetChildren().constFirst().data());
        tank->GetSettings().setSQLText(
            QStringLiteral("SELECT v FROM tank WHERE name = 'Резервуар İı'"));
        auto* setpoint = dynamic_cast<ZMCoreSQLDatabaseElement*>(
            tree.Add(plant, T::SQL_Database, QStringLiteral("Setpoint")));
        ZMSQLDatabaseSettings& s = setpoint->GetSettings();
        s.setSQLText(
            QStringLiteral("INSERT INTO written VALUES (#Setpoint#, 'уставка #Setpoint#')"));
        s.setDirection(1);
        s.setFormat(2);
        s.setWorkAtStart(true);
        s.setDefaultValue(QStringLiteral("7.5"));
        zm_test::LinkIn(setpoint, tank);
        return write(tree, path);
    }
    bool writeM(const QString& path, quint16 port, quint16 portS, quint16 devicePort)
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
        return write(tree, path);
    }
    static bool write(zm_test::RuntimeProjectTree& tree, const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        return tree.Write(path, zm_test::kStationIdCount);
    }
    QProcess* start(const QString& project)
    {
        return startStation(QFileInfo(project).path() + QStringLiteral("-home"), project);
    }

    // The tank's archived values of the station of project, as the server holds them.
    std::vector<double> archived(const QString& project)
    {
        zm_archive_test::Peer peer(m_Server.Port(), m_sArchive, QStringLiteral("look"));
        std::vector<double> found;
        if (!peer.IsOpen() || peer.Number(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                         "tablename = 'archive'")) != 1)
            return found;
        for (const std::vector<QVariant>& row :
             peer.Rows(QStringLiteral("SELECT current_value FROM archive WHERE elem_id = %1 AND "
                                      "station = '%2' AND current_value <> 'NaN'::float8")
                           .arg(kTankId)
                           .arg(ZMCoreValueArchive::StationOf(project))))
            found.push_back(row.at(0).toDouble());
        return found;
    }
    // The rows S wrote, each as "number|text".
    std::vector<std::string> written()
    {
        std::vector<std::string> rows;
        for (const std::vector<QVariant>& row :
             m_pPlant->Rows(QStringLiteral("SELECT n::text, t FROM written ORDER BY n")))
            rows.push_back(
                (row.at(0).toString() + QLatin1Char('|') + row.at(1).toString()).toStdString());
        return rows;
    }
    std::string output() const { return m_Stations.Output().toStdString(); }

    zm_test::R5ClientLibrary m_ClientLibrary;
    const QString m_sPlant = zm_archive_test::FreshDatabaseName();
    const QString m_sArchive = zm_archive_test::FreshDatabaseName();
    std::unique_ptr<zm_archive_test::Peer> m_pPlant;
};

TEST_F(PlantLocales, EveryLocaleSendsStoresAndServesTheSameNumbers)
{
    for (int index = 0; index < int(std::size(kLocales)); ++index) {
        const char* locale = kLocales[index];
        SCOPED_TRACE(locale ? locale : "no locale");
        const quint16 portS = zm_test::freePort();
        const quint16 portM = zm_test::freePort();
        const quint16 devicePort = zm_test::freePort();
        ASSERT_TRUE(portS && portM && devicePort && portS != portM && devicePort != portS &&
                    devicePort != portM);
        ZMModbusTestSlave device(devicePort);
        device.setHolding(kLevelRegister, 12);
        const QString s = projectS(index);
        const QString m = projectM(index);
        ASSERT_TRUE(writeS(s, portS));
        ASSERT_TRUE(writeM(m, portM, portS, devicePort));
        // A damaged event log, which M keeps aside under a name ending in its time.
        {
            QFile damaged(zm_test::eventLogPath(m));
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly) && damaged.write("!!not base64!!") > 0);
        }
        {
            const StationLocale under(locale);
            start(s);
            start(m);
        }
        zm_test::Observer atM(m_ClientLibrary, portM, {kTankId, kLevelId});
        ASSERT_TRUE(atM.valid());
        double last = 0.0;
        EXPECT_TRUE(atM.waitFor(kTankId, 42.0, &last, zm_test::kR5StartWaitMs))
            << "M serves " << last << "\n"
            << output();
        EXPECT_TRUE(atM.waitFor(kLevelId, 12.0, &last, zm_test::kR5StartWaitMs))
            << "M serves " << last << "\n"
            << output();
        // Every row holds the number S holds: M's tank, a real, asks R5 for its fraction too.
        EXPECT_TRUE(zm_archive_test::WaitFor(
            [&] {
                const std::vector<double> values = archived(m);
                return !values.empty() &&
                       std::count(values.begin(), values.end(), 42.5) == int(values.size());
            },
            kBoundMs))
            << describe(archived(m)) << "\n"
            << output();
        // The start value, then the tank's, each bound as a number and spliced into a text.
        EXPECT_TRUE(zm_archive_test::WaitFor(
            [&] {
                const std::vector<std::string> rows = written();
                return std::count(rows.begin(), rows.end(), "42.5|уставка 42.5") > 0 &&
                       std::all_of(rows.begin(), rows.end(), [](const std::string& row) {
                           return row == "7.5|уставка 7.5" || row == "42.5|уставка 42.5";
                       });
            },
            kBoundMs))
            << describe(written()) << "\n"
            << output();
        EXPECT_TRUE(zm_test::waitForEventLog(m, QStringLiteral("The project is started")))
            << output();
        // Each record's time in the file, in the digits 0 to 9 whatever the station's locale.
        const QStringList times = recordTimes(m);
        EXPECT_FALSE(times.isEmpty());
        for (const QString& time : times)
            EXPECT_TRUE(QLocale::c().toDateTime(time, QLatin1String(kRecordTime)).isValid())
                << time.toStdString();
        const QStringList kept = QDir(QFileInfo(m).path())
                                     .entryList({QFileInfo(zm_test::eventLogPath(m)).fileName() +
                                                 QStringLiteral(".damaged-*")});
        EXPECT_EQ(kept.size(), 1) << kept.join(QLatin1Char(' ')).toStdString();
        for (const QString& name : kept)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.damaged-[0-9]{8}-[0-9]{6}-[0-9]{3}$"))
                            .match(name)
                            .hasMatch())
                << name.toStdString();

        m_Stations.EndAll();
        m_pPlant->Run(QStringLiteral("DELETE FROM written"));
    }
}

} // namespace
