// The real runtime archiving a Modbus level into a PostgreSQL server of the test's own whose
// processes the test stops (SIGSTOP): a server that holds the connection and never answers. The
// station's event log tells the archive as away, with the reason, within the time-out and a
// margin; the sample read meanwhile reaches the spill file beside the project; the station is
// then killed (SIGKILL) while the server still stands, and once the server goes on, the next
// start of the station stores that sample, once.

#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_value_archive.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "zm_common/zm_protected_password.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_archive_stand_still_process";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

class ArchiveStandStill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
        if (!m_Stations.Usable())
            GTEST_SKIP() << "no IPC namespace can be made here (unshare refused)";
        ASSERT_TRUE(m_Server.Started()) << "the PostgreSQL fixture script did not start a server";
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        // The archive's password is stored under a key of the test's own, which the station is
        // given.
        ZMProtectedPassword::SetKeyFilePath(keyPath());
    }
    void TearDown() override { ZMProtectedPassword::SetKeyFilePath(QString()); }
    QString keyPath() const { return m_Dir.filePath(QStringLiteral("password.key")); }

    // The station: the level read from the device on devicePort, archived.
    bool writeProject(const QString& path, quint16 devicePort)
    {
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation workstation =
            zm_test::AddStationWorkstation(tree, zm_test::freePort());
        const ZMARMSettings archive =
            zm_archive_test::ArchiveSettings(m_Server.Port(), m_sDatabase);
        ZMARMSettings& arm = workstation.settings;
        arm.setUseArchive(true);
        arm.setArchiveConnectionString(archive.ArchiveConnectionString());
        arm.setArchiveDatabaseName(archive.ArchiveDatabaseName());
        arm.setArchiveUserName(archive.ArchiveUserName());
        arm.setArchivePassword(archive.ArchivePassword());
        arm.setArchiveServer(archive.ArchiveServer());
        arm.setArchivePort(archive.ArchivePort());
        ZMCoreBaseElement* sources = tree.Add(nullptr, ZMElementType::Sources_Destinations);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0)
            ->GetSettings()
            .setToArchive(true);
        return tree.Write(path, zm_test::kStationIdCount);
    }
    QProcess* startStation()
    {
        QProcessEnvironment key;
        key.insert(QStringLiteral("ZM_SCADA_PASSWORD_KEY"), keyPath());
        return m_Stations.Start(m_Dir.filePath(QStringLiteral("home")), m_sProject, key);
    }
    // The rows of the level holding value; -1 while the table cannot be read.
    qlonglong rowsOf(int value)
    {
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("look"));
        if (!peer.IsOpen() || peer.Number(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                         "tablename = 'archive'")) != 1)
            return -1;
        return peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE elem_id = %1 AND "
                                          "current_value = %2")
                               .arg(kLevelId)
                               .arg(value));
    }

    QTemporaryDir m_Dir;
    zm_archive_test::OwnServer m_Server;
    zm_test::Stations m_Stations;
    const QString m_sDatabase = zm_archive_test::FreshDatabaseName();
    const QString m_sProject = m_Dir.filePath(QStringLiteral("station/station.rtm"));
};

TEST_F(ArchiveStandStill, TheStationTellsTheArchiveAwayInTimeAndAKillLosesNoSampleOfTheStop)
{
    const quint16 devicePort = zm_test::freePort();
    ASSERT_NE(devicePort, 0);
    QDir().mkpath(QFileInfo(m_sProject).path());
    ASSERT_TRUE(writeProject(m_sProject, devicePort));
    auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
    device->setHolding(kLevelRegister, 100);
    QProcess* station = startStation();
    ASSERT_EQ(station->state(), QProcess::Running) << station->errorString().toStdString();
    auto output = [this] { return m_Stations.Output().toStdString(); };
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(100) == 1; }, 60000)) << output();

    {
        zm_archive_test::StandingServer standing(m_Server);
        QElapsedTimer stopped;
        stopped.start();
        device->setHolding(kLevelRegister, 200);
        // The station's own time-out is 5 s; the margin is for a machine loaded three times over
        // and the event log's own saving.
        ASSERT_TRUE(zm_test::waitForEventLog(
            m_sProject, QStringLiteral("the server did not answer within 5 s")))
            << output();
        EXPECT_LT(stopped.elapsed(), zm_test::kR5WaitMs);
        ASSERT_TRUE(zm_test::waitForEventLog(m_sProject, QStringLiteral("spilling to disk: 1 ")))
            << output();
        station->kill();
        ASSERT_TRUE(station->waitForFinished(10000));
    }

    // The device is gone when the station starts again: the level it read before the kill can
    // come only from the spill file.
    device.reset();
    startStation();
    ASSERT_TRUE(zm_archive_test::WaitFor([&] { return rowsOf(200) >= 1; }, 60000)) << output();
    ASSERT_TRUE(zm_archive_test::WaitFor(
        [&] { return !QFileInfo::exists(ZMCoreValueArchive::SpillFileName(m_sProject)); }, 60000))
        << output();
    EXPECT_EQ(rowsOf(200), 1) << output();
    EXPECT_EQ(rowsOf(100), 1) << output();
}

} // namespace
