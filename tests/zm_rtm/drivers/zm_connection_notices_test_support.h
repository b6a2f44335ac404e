#pragma once

// What the tests of a driver's connection notices share: a driver test wired as the runtime wires
// the notices (the event log's hook, whose records it keeps as "category: message", with
// " | sender" when asked, then the status bar's notices), the driver's real plug-in of the program
// directory loaded, the level register of the driver as tag 10, and driver cycles run together
// with the GUI thread's queue, where the status bar hears of changes.
//
// Thread: the test's. Errors: a set-up that fails is a fatal failure of the test.

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zm_test {

class ConnectionNoticesTest : public DriverTest
{
protected:
    using Notices = QMap<QString, QString>;

    void TearDown() override
    {
        runStage(ZMStageStop);
        zm_rtm::WatchDriverConnections({});
        letPeersGo();
        DriverTest::TearDown();
        if (library)
            dlclose(library);
    }
    // The devices and lines of the test, let go once the run has stopped.
    virtual void letPeersGo() {}

    // Hooks the event log and the notices up and loads the plug-in file of the program directory;
    // call it from SetUp after DriverTest::SetUp, under ASSERT_NO_FATAL_FAILURE.
    void wireNotices(const char* pluginFile, bool withSender)
    {
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        zm_rtm::GetDriverServices().showCustomMessage =
            [this, withSender](const QString& category, int, const QString& message,
                               const QString& sender) {
                std::lock_guard<std::mutex> lock(loggedMutex);
                logged << category + QStringLiteral(": ") + message +
                              (withSender ? QStringLiteral(" | ") + sender : QString());
            };
        zm_rtm::InstallConnectionNotices();
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/" + pluginFile).c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
    }
    // The level: tag 10 of driver, the holding register at address; the notices of the driver
    // named name watched.
    void watchLevel(ZMCoreBaseElement* driver, const QString& name, int address)
    {
        level = addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register,
                                                          10, QStringLiteral("Level"), 0, 0);
        level->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        level->GetSettings().setRegisterAddress(address);
        zm_rtm::WatchDriverConnections({name});
    }

    // Runs driver cycles (and the GUI thread's queue) until condition holds or the time-out
    // passes.
    bool cycleUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(8000))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            cycle();
            QCoreApplication::processEvents();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool levelIs(double value) { return !unreliable(10) && valueOf(level) == value; }
    static Notices notices() { return ZMRuntimeHealth::instance().Notices(); }
    QStringList loggedNow()
    {
        std::lock_guard<std::mutex> lock(loggedMutex);
        return logged;
    }

    QTemporaryDir programDir;
    void* library = nullptr;
    ZMCoreDriverModbusRegisterElement* level = nullptr;

private:
    std::mutex loggedMutex;
    QStringList logged;
};

} // namespace zm_test
