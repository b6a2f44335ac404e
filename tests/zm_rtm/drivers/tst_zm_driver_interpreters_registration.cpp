// A driver left out of a run is told to the operator: a library of the right family whose entry
// points are missing, or a kind no interpreter serves, gives one "malfunction" record under the
// driver's name (through the event log's hook) and a status-bar notice, and its tags stay
// unreliable; a library that binds tells nothing. The R5 server's interpreter, as the runtime
// makes it, keeps a failed assertion of the host inside the call its network thread made.

#include "core/base/zm_base_driver_interpetator.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_common/plugins/zm_r5_server_interface.h"
#include "zm_common/process/zm_assert.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <optional>

using namespace zm_test;

namespace {

const QString kDriver = QStringLiteral("Custom");

struct Record
{
    QString category;
    QString message;
    QString sender;
};

class LeftOutDriverTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& message, const QString& sender) {
                records.push_back({category, message, sender});
            };
        zm_rtm::InstallConnectionNotices();
        zm_rtm::WatchDriverConnections({kDriver});
    }
    void TearDown() override
    {
        zm_rtm::WatchDriverConnections({});
        DriverTest::TearDown();
    }

    std::vector<Record> records;
};

TEST_F(LeftOutDriverTest, ADriverLeftOutOfTheRunIsToldInTheEventLogAndOnTheStatusBar)
{
    struct Case
    {
        const char* name;
        const char* library;
        bool withoutInterpreter;
        const char* told; // the start of the text; null: nothing is told
    };
    const Case cases[] = {
        {"entry points missing", "libzm_rw_incomplete.so", false,
         "The read/write library lacks one of its entry points Open, Close, Read and Write."},
        {"no interpreter", "libzm_rw.so", true, "No interpreter serves its kind."},
        {"bound", "libzm_rw.so", false, nullptr},
    };
    for (const Case& c : cases) {
        records.clear();
        void* handle = nullptr;
        plugin(c.library, &handle);
        std::optional<ZMDriverInterpreterFactory::Registration> none;
        if (c.withoutInterpreter)
            none.emplace(ZMDriverInterpreterKind::ReadWrite,
                         [](void*) { return std::shared_ptr<ZMBaseDriverInterpetator>(); });
        ZMCoreDriverRWElement driver(nullptr, ZMElementType::Read_Write_Driver, 1, kDriver);
        driver.m_hModuleDll = handle;
        auto* tag = addTag<ZMCoreDriverRWTagElement>(&driver, ZMElementType::Read_Write_Driver_Tag,
                                                     2, QStringLiteral("T"), 0, 2);
        driver.ExecuteThread(ZMStageInit, nullptr, 1, 1);
        tag->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        tag->ExecuteThread(ZMStageDriversRead, nullptr, -1, -1);
        const QString notice = ZMRuntimeHealth::instance().Notices().value(kDriver);
        if (c.told) {
            ASSERT_EQ(records.size(), 1u) << c.name;
            EXPECT_EQ(records[0].category, QStringLiteral("malfunction")) << c.name;
            EXPECT_EQ(records[0].sender, kDriver) << c.name;
            EXPECT_TRUE(records[0].message.startsWith(QString::fromUtf8(c.told)))
                << records[0].message.toStdString();
            EXPECT_TRUE(records[0].message.endsWith(
                QStringLiteral("left out of the run; its values are unreliable.")))
                << records[0].message.toStdString();
            EXPECT_EQ(notice, records[0].message) << c.name;
            EXPECT_TRUE(tag->valueUnreliable()) << c.name;
        } else {
            EXPECT_TRUE(records.empty()) << c.name;
            EXPECT_TRUE(notice.isEmpty()) << c.name;
        }
        driver.ExecuteThread(ZMStageStop, nullptr, 1, 1);
        // The run's end clears what the run told.
        zm_rtm::WatchDriverConnections({kDriver});
        EXPECT_TRUE(ZMRuntimeHealth::instance().Notices().isEmpty()) << c.name;
    }
}

class GuardedServerTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        Zm::SetAssertionMode(Zm::AssertionMode::Throw);
        Zm::ForgetAssertionPlaces();
        Zm::SetAssertionReporter([this](const std::string&, const std::string& skipped) {
            skippedCalls.push_back(skipped);
        });
    }
    void TearDown() override
    {
        Zm::SetAssertionReporter(nullptr);
        Zm::SetAssertionMode(Zm::AssertionMode::Abort);
        Zm::ForgetAssertionPlaces();
        DriverTest::TearDown();
    }

    std::vector<std::string> skippedCalls;
};

TEST_F(GuardedServerTest, AFailedAssertionInTheHostCostsTheServersCallNotItsThread)
{
    void* handle = nullptr;
    plugin("libzm_r5_srv.so", &handle);
    // The hook the connection records go through breaks an invariant.
    bool broken = true;
    zm_rtm::GetDriverServices().showCustomMessage = [&](const QString&, int, const QString&,
                                                        const QString&) { ZM_ASSERT(!broken); };
    const auto creator = ZMCoreArmSettingsContainer::SetServerInterpreterCreator(nullptr);
    ZMCoreArmSettingsContainer::SetServerInterpreterCreator(creator);
    ASSERT_TRUE(creator);
    const auto interpreter = creator(ZMARMSettings(), handle);
    auto* host = dynamic_cast<zm_r5_server::CallbackData*>(interpreter.get());
    ASSERT_NE(host, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(host->onServerConected("127.0.0.1", 9090, "operator"));
        EXPECT_NO_THROW(host->onServerDisconected("127.0.0.1", 9090, "operator"));
    }
    // Told once for the place, however often it fails.
    EXPECT_EQ(skippedCalls, std::vector<std::string>{"a connection record of the R5 server"});
    // The calls that do not fail go on as before.
    double value = 0;
    EXPECT_FALSE(host->SaveDataOnServer(5, value, "127.0.0.1", 0));
}

} // namespace
