#pragma once

// The fixture of the tests that run real runtime stations archiving into a PostgreSQL server of
// the test's own: the stations' fixture (zm_station_process_test_fixture.h), the server and a
// password key of the test's own, under which the archive's password is stored and which every
// station is given. A test's own SetUp calls this one's first and goes on only when it neither
// failed nor skipped.

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_database_elements.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/zm_rtm/zm_station_process_test_fixture.h"
#include "zm_common/passwords/zm_protected_password.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace zm_test {

class ArchivingStationsTest : public StationProcessTest
{
protected:
    // program: the test program's name, which its application is made with.
    explicit ArchivingStationsTest(const char* program, Clock clock = Clock::Machine,
                                   Stations::Namespaces namespaces = Stations::Namespaces::OwnEach)
        : StationProcessTest(program, clock, namespaces)
    {
    }

    void SetUp() override
    {
        StationProcessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_Server.Started()) << "the PostgreSQL fixture script did not start a server";
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        ZMProtectedPassword::SetKeyFilePath(keyPath());
    }
    void TearDown() override
    {
        // The stations end while their server still runs, so that they can write their last rows.
        m_Stations.EndAll();
        ZMProtectedPassword::SetKeyFilePath(QString());
    }

    QString keyPath() const { return m_Dir.filePath(QStringLiteral("password.key")); }
    // The station of project started with its own home folder and the key; more: what else its
    // environment holds.
    QProcess* startStation(const QString& home, const QString& project,
                           const QProcessEnvironment& more = QProcessEnvironment())
    {
        QProcessEnvironment key = more;
        key.insert(QStringLiteral("ZM_SCADA_PASSWORD_KEY"), keyPath());
        return m_Stations.Start(home, project, key);
    }

    // The database named, made anew on the test's server by statements in their order, and a
    // connection to it; null, with the failure added, when any step fails.
    std::unique_ptr<zm_archive_test::Peer> makePlantDatabase(const QString& database,
                                                             const QStringList& statements)
    {
        {
            zm_archive_test::Peer admin(m_Server.Port(), QStringLiteral("postgres"),
                                        QStringLiteral("admin"));
            if (!admin.IsOpen() || !admin.Run(QStringLiteral("CREATE DATABASE ") + database)) {
                ADD_FAILURE() << "the database " << database.toStdString()
                              << " was not made: " << admin.LastError().toStdString();
                return nullptr;
            }
        }
        auto plant = std::make_unique<zm_archive_test::Peer>(m_Server.Port(), database,
                                                             QStringLiteral("plant"));
        if (!plant->IsOpen()) {
            ADD_FAILURE() << plant->LastError().toStdString();
            return nullptr;
        }
        for (const QString& statement : statements)
            if (!plant->Run(statement)) {
                ADD_FAILURE() << statement.toStdString() << ": "
                              << plant->LastError().toStdString();
                return nullptr;
            }
        return plant;
    }

    // A connection "Plant" to the database named on the test's server, under sources, with the
    // query "Tank" (id) reading the table tank's v as a number; the connection, for more queries.
    ZMCoreDatabaseElement* addPlantTankQuery(RuntimeProjectTree& tree, ZMCoreBaseElement* sources,
                                             const QString& database, int id)
    {
        auto* connection = dynamic_cast<ZMCoreDatabaseElement*>(
            tree.Add(tree.Add(sources, ZMElementType::Databases), ZMElementType::Database,
                     QStringLiteral("Plant")));
        ZMDatabaseSettings& s = connection->GetSettings();
        s.setDNS_Driver(QStringLiteral("QPSQL"));
        s.setDatabaseName(database);
        s.setLogin(QStringLiteral("postgres"));
        s.setPassword(QString::fromLatin1(zm_archive_test::kPassword));
        s.setServer(QStringLiteral("127.0.0.1"));
        s.setPort(m_Server.Port());
        auto* query = dynamic_cast<ZMCoreSQLDatabaseElement*>(
            tree.Add(connection, ZMElementType::SQL_Database, QStringLiteral("Tank"), id));
        query->GetSettings().setSQLText(QStringLiteral("SELECT v FROM tank"));
        query->GetSettings().setDirection(0);
        query->GetSettings().setFormat(2);
        return connection;
    }

    zm_archive_test::OwnServer m_Server;
};

} // namespace zm_test
