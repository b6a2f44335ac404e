#pragma once

// What the tests of a driver's connection notices share: a driver test wired as the runtime wires
// the notices (the event log's hook, whose records it keeps as "category: message", with
// " | sender" when asked, then the status bar's notices), the driver's real plug-in of the program
// directory loaded, the level register of the driver as tag 10, and driver cycles run together
// with the GUI thread's queue, where the status bar hears of changes. Each cycle, a level read as
// current beside a notice that says it has no value is marked (contradicted).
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
#include <optional>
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
        holdTheTeller();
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
    // passes. A cycle that reads the level as current while the notices, before and after it,
    // say it has none (withoutLevel) contradicts them: the plug-in handed a value it had told
    // unreliable, or before it told that it reads again.
    bool cycleUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(8000))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const bool withoutBefore = withoutLevel && withoutLevel(notices());
            cycle();
            QCoreApplication::processEvents();
            if (withoutBefore && withoutLevel(notices()) && !unreliable(10)) {
                contradicted = true;
                contradiction = notices();
            }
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
    // Whether the notices say that the level has no value; unset: nothing is checked.
    std::function<bool(const Notices&)> withoutLevel;
    bool contradicted = false;
    Notices contradiction; // the notices beside the first current level that contradicted them

private:
    // Holds the plug-in's thread a moment after it told a fault and before it tells a return,
    // so that the cycles of that moment see whatever the plug-in hands: a value it still hands
    // as read after the fault, or already hands before its return is told.
    static void holdTheTeller()
    {
        auto& told = zm_rtm::GetDriverServices().showConnectionMessage;
        told = [inner = std::move(told)](const QString& category, int value, const QString& text,
                                         const QString& sender, const QString& connection,
                                         const std::optional<QString>& user) {
            const bool back = category == QStringLiteral("normal");
            const bool fault = category == QStringLiteral("malfunction") ||
                               category == QStringLiteral("unreliable");
            if (back)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            inner(category, value, text, sender, connection, user);
            if (fault)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
    }

    std::mutex loggedMutex;
    QStringList logged;
};

} // namespace zm_test
