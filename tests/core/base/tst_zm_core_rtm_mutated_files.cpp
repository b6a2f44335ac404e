// The runtime's project core opening damaged copies of real runtime project files: whatever the
// file holds, the open ends soon, refuses with a text that names the file or loads numbers
// within their rows' bounds, and a refused file leaves no element behind.

#include "core/base/zm_core.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_program_files.h"
#include "tests/core/zm_plugin_test_support.h"
#include "tests/zm_fuzz_mutations.h"
#include "tests/zm_peak_memory.h"
#include "tests/zm_singleton_reset.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace zm_test;

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ZM_TEST_DATA_DIR "/rtm/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void release()
{
    ZMSingletonReset<ZMDictionariesContainer, ZMCoreArmSettingsContainer, ZMCoreIDContainer,
                     ZMIDCountContainer>::release();
}

// The ids the seeds store; none may stay registered after a refused open.
constexpr long kSeedIds[] = {2, 3, 10, 30, 31, 40, 41, 43, 44, 50};

TEST(RuntimeMutatedFiles, EveryDamagedCopyIsRefusedWithItsFileNamedOrLoadsWithinBounds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZMTestPluginDir plugins;
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    zm_rtm::InstallDictionariesReceiver();
    // The range warnings of accepted copies are expected: thousands of them would bury a failure.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QByteArray seeds[] = {fixture("mixed_sections.xml"), fixture("odd_records.xml")};
    const QString path = dir.filePath(QStringLiteral("damaged.rtm"));

    const quint32 seed = fuzzSeed();
    ZMFileMutator mutator(seed);
    const int cases = fuzzCases(200);
    resetPeakResident();
    const long startKiB = peakResidentKiB();
    int accepted = 0;
    ZMSlowestCase slowest;
    for (int i = 0; i < cases; ++i) {
        std::string what;
        const QByteArray& from = seeds[i % 2];
        // Most cases damage the XML, some the Base64 text the file holds.
        const bool damageXml = i % 8 != 7;
        QByteArray text = damageXml ? mutator.Mutate(from, what).toBase64()
                                    : mutator.Mutate(from.toBase64(), what);
        const std::string trace = fuzzTrace(seed, i, (damageXml ? "xml: " : "base64: ") + what);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        ZMCore core;
        QElapsedTimer timer;
        timer.start();
        const bool opened = core.ZMOpen(path, false, nullptr);
        slowest.Note(timer.elapsed(), trace);
        if (opened) {
            ++accepted;
            ZMARMSettings arm;
            ZMCoreArmSettingsContainer::instance()->GetSettings(arm);
            EXPECT_GE(arm.RecalculationPeriod(), 1u) << trace;
            EXPECT_LE(arm.RecalculationPeriod(), 60000u) << trace;
            EXPECT_GE(arm.MaximumNumberOfRecords(), 1000u) << trace;
            EXPECT_LE(arm.MaximumNumberOfRecords(), 1000000u) << trace;
            EXPECT_GE(arm.MinimumPasswordLength(), 4) << trace;
            EXPECT_LE(arm.MinimumPasswordLength(), 24) << trace;
            EXPECT_LE(arm.ServerPort(), 65535u) << trace;
            EXPECT_GT(ZMIDCountContainer::instance()->GetCurrentID(), 0) << trace;
        } else {
            const QString error = core.GetLastSError();
            EXPECT_TRUE(error.startsWith(QStringLiteral("Error: ")) && error.contains(path))
                << trace << "\n"
                << error.toStdString();
            EXPECT_TRUE(core.GetScreens()->isEmpty() && core.GetDrivers()->isEmpty()) << trace;
            // The dictionaries handed over before a later step failed belong to their container,
            // which the main window's close releases after a refused open.
            ZMDictionariesContainer::releaseInstance();
            for (long id : kSeedIds)
                EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(id)) << trace << " id " << id;
        }
        core.ZMClose();
        release();
        if (testing::Test::HasFailure())
            break;
    }
    qInstallMessageHandler(previous);
    ZMCore::SetDictionariesReceiver({});
    ZMCoreProgramFiles::Reset();
    // The copies hold texts of a megabyte and 10,000 levels: none may take more than a few
    // hundred megabytes, however it is refused.
    EXPECT_LT(peakResidentKiB() - startKiB, 600 * 1024);
    // Both ways are taken, or the mutations no longer reach the loads.
    if (cases >= 100) {
        EXPECT_GT(accepted, 0);
        EXPECT_LT(accepted, cases);
    }
}

} // namespace
