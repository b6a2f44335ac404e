// The driver interpreters' archive hook, pointed at the value archive by InstallValueArchive:
// a sample handed to the hook reaches the "archive" table of the private PostgreSQL server of
// the zm_db_pg fixture, and without an open project the hook keeps nothing and does not fail.

#include "zm_rtm/drivers/zm_driver_services.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_value_archive.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <QCoreApplication>

namespace {

using namespace zm_archive_test;

class ValueArchiveHook : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreArmSettingsContainer> m_armSettings;
    void SetUp() override
    {
        zm_rtm::ResetDriverServices();
        zm_rtm::InstallValueArchive();
    }
    void TearDown() override { zm_rtm::ResetDriverServices(); }
};

TEST_F(ValueArchiveHook, ASampleHandedToTheHookIsStoredInTheOpenProjectsArchive)
{
    const QString port = ServerPort();
    ASSERT_FALSE(port.isEmpty()) << "the test server is started by the zm_db_pg fixture";
    const QString database = FreshDatabaseName();
    ZMCoreArmSettingsContainer* container =
        ZMCoreArmSettingsContainer::instance(ArchiveSettings(port, database));
    ASSERT_NE(container->ValueArchive(), nullptr);

    const QDateTime time = QDateTime::currentDateTimeUtc();
    auto& save = zm_rtm::GetDriverServices().saveToArchive;
    ASSERT_TRUE(save);
    save(7, QStringLiteral("Pump speed"), 10.0, 12.5, time.toMSecsSinceEpoch());
    save(7, QStringLiteral("Pump speed"), 12.5, 12.5,
         time.toMSecsSinceEpoch()); // unchanged: not kept
    ASSERT_TRUE(WaitFor([&] { return container->ValueArchive()->WrittenSamples() >= 1; }));

    Peer peer(port, database);
    const auto rows =
        peer.Rows(QStringLiteral("SELECT elem_id, elem_name, current_value FROM archive"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 7);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Pump speed"));
    EXPECT_EQ(rows[0][2].toDouble(), 12.5);
}

TEST_F(ValueArchiveHook, WithoutAnOpenProjectTheHookKeepsNothing)
{
    zm_rtm::GetDriverServices().saveToArchive(1, QStringLiteral("T"), 0.0, 1.0,
                                              QDateTime::currentMSecsSinceEpoch());
    EXPECT_FALSE(ZMCoreArmSettingsContainer::isInstance());
}

} // namespace
