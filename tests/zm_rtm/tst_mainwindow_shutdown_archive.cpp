// The system's stop (what a stop signal leads to) of a running project whose value archive writes
// to the zm_db_pg fixture's PostgreSQL server: the samples still queued in memory when the stop
// begins are in the archive table once it has ended.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_value_archive.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "zm_common/passwords/zm_protected_password.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

namespace {

// Drives a real MainWindow through open, start, archive and stop, then counts the rows over a
// separate connection to the same database. The project is written to a temporary folder with its
// archive pointed at a freshly named database, so the counts cover this run alone. Settings,
// password key and settings container are reached through static calls, so the test sets or
// releases them around the window's lifetime.
constexpr int kQueuedSamples = 20000;

// QApplication keeps references to argc and argv, so both are static and outlive the call. The
// instance is created on the first call and never deleted.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_mainwindow_shutdown_archive";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

zm_rtm::LoadState state()
{
    return zm_rtm::Settings::instance()->GetLoadState();
}

} // namespace

TEST(MainWindowShutdownArchive, TheSamplesQueuedWhenTheStopBeginsReachTheTable)
{
    application();
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    const QString port = zm_archive_test::ServerPort();
    ASSERT_FALSE(port.isEmpty()) << "the test server is started by the zm_db_pg fixture";
    const QString database = zm_archive_test::FreshDatabaseName();
    QTemporaryDir dir;
    zm_test::TemporarySettingsStore store;
    zm_test::MessageBoxRecorder boxes;
    ZMProtectedPassword::SetKeyFilePath(dir.filePath(QStringLiteral("station.key")));
    ZMProtectedPassword::ReleaseKey();
    zm_test::RuntimeProjectBuilder builder;
    zm_test::TestProject shape;
    shape.workstation = [&](ZMARMSettings& arm) {
        zm_archive_test::ArchiveInto(arm, port, database);
    };
    const QString path = builder.Write(dir, QStringLiteral("archived.rtm"), shape);
    ASSERT_FALSE(path.isEmpty());

    zm_rtm::Settings::releaseInstance();
    {
        // The inner scope destroys the window before the key path is reset, the settings are
        // released and the table is read.
        MainWindow window;
        window.show();
        window.DoProjectOpen(path);
        window.DoStartStop();
        ASSERT_EQ(state(), zm_rtm::ProjectRunning);
        ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
        ASSERT_TRUE(container && container->ValueArchive());
        // Refers to an object reached through the container, which is expected to be gone after
        // the stop, so it is read only before that.
        const ZMCoreValueArchive& archive = *container->ValueArchive();
        // The first sample makes the table; the rest wait in the queue when the stop begins.
        const QDateTime start = QDateTime::currentDateTimeUtc();
        container->SaveToArchive(1, QStringLiteral("Level"), 0.0, 1.0, start.toMSecsSinceEpoch());
        ASSERT_TRUE(zm_archive_test::WaitFor([&] { return archive.WrittenSamples() >= 1; }))
            << ZMCoreValueArchive::Describe(archive.Status()).toStdString();
        // Each sample gets its own millisecond, start + 1 to start + 20000, so none shares a
        // timestamp with another or with the first one at start.
        for (int i = 1; i <= kQueuedSamples; ++i)
            container->SaveToArchive(1, QStringLiteral("Level"), i, i + 1.0,
                                     start.toMSecsSinceEpoch() + i);
        // Printed but not asserted, as how far the writing has got by now depends on timing.
        const unsigned long long writtenBefore = archive.WrittenSamples();

        // The next two checks follow without a wait, so the stop must be complete when this call
        // returns.
        window.StopForShutdown(QStringLiteral("SIGTERM"));
        EXPECT_EQ(state(), zm_rtm::NoProject);
        EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance(), nullptr);
        std::printf("written before the stop: %llu of %d\n", writtenBefore, kQueuedSamples + 1);
    }
    ZMProtectedPassword::SetKeyFilePath(QString());
    ZMProtectedPassword::ReleaseKey();
    zm_rtm::Settings::releaseInstance();

    zm_archive_test::Peer peer(port, database);
    ASSERT_TRUE(peer.IsOpen()) << peer.LastError().toStdString();
    // The samples, and the end of the level's values, which the shutdown writes.
    EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE current_value <> "
                                         "'NaN'")),
              kQueuedSamples + 1);
    // PostgreSQL treats NaN as equal to itself, so the two queries split the rows cleanly: 20001
    // samples and one end mark.
    EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE current_value = "
                                         "'NaN'")),
              1);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}
