#pragma once

// The fixture of the tests that run real runtime stations archiving into a PostgreSQL server of
// the test's own: the test program's application, the server, the stations as processes (each in
// an IPC namespace of its own; the test is skipped where none can be made) and a password key of
// the test's own, under which the archive's password is stored and which every station is given.
// A test's own SetUp calls this one's first and goes on only when it neither failed nor skipped.

#include "core/base/zm_core_program_files.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "zm_common/zm_protected_password.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace zm_test {

class ArchivingStationsTest : public ::testing::Test
{
protected:
    // program: the test program's name, which its application is made with.
    explicit ArchivingStationsTest(const char* program) : m_sProgram(program) {}

    void SetUp() override
    {
        application();
        ASSERT_TRUE(QFile::exists(QLatin1String(kRuntimeProgram)));
        if (!m_Stations.Usable())
            GTEST_SKIP() << "no IPC namespace can be made here (unshare refused)";
        ASSERT_TRUE(m_Server.Started()) << "the PostgreSQL fixture script did not start a server";
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        ZMProtectedPassword::SetKeyFilePath(keyPath());
    }
    void TearDown() override { ZMProtectedPassword::SetKeyFilePath(QString()); }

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

    QTemporaryDir m_Dir;
    zm_archive_test::OwnServer m_Server;
    Stations m_Stations;

private:
    // Made at the first test's SetUp and kept for the process, as Qt wants one.
    void application()
    {
        static std::string name = m_sProgram;
        static int argc = 1;
        static char* argv[] = {name.data(), nullptr};
        static QCoreApplication* instance = new QCoreApplication(argc, argv);
        (void)instance;
    }

    std::string m_sProgram;
};

} // namespace zm_test
