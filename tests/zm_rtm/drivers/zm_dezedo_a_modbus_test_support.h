#pragma once

// What the fire-alarm tests against a control panel played by a libmodbus slave on 127.0.0.1
// share: the panel's Modbus TCP driver with the real client plug-in, both addresses on the slave,
// polled every 0.1 s, and the project counting as running for the screen items.

#include <QGraphicsItem>

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "screens/base/zm_screen_item_services.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <dlfcn.h>

#include <functional>
#include <string>

namespace zm_test {

class FireAlarmModbusFixture : public DriverTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        DriverTest::SetUp();
        ZMScreenItemServices::SetRunningQuery([] { return true; });
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_modbus_clnt.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        driver = addRoot(new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus, 1,
                                                          QStringLiteral("PPKP")));
        driver->m_hModuleDll = library;
        ZMDriverModbusTCPSettings& s = driver->GetSettings();
        s.setIPAddress1(QStringLiteral("127.0.0.1"));
        s.setPort1(slave.port());
        s.setIPAddress2(QStringLiteral("127.0.0.1"));
        s.setPort2(slave.port());
        s.setPollSycle(0); // 0.1 s
    }
    // Stops the run (unless stopRun did already); a subclass removes its own elements after
    // stopRun and before this.
    void TearDown() override
    {
        stopRun();
        ZMScreenItemServices::SetRunningQuery({});
        DriverTest::TearDown();
        if (library)
            dlclose(library);
    }

    void stopRun()
    {
        if (!stopped)
            runStage(ZMStageStop);
        stopped = true;
    }

    // A holding register of the panel's driver at address, with direction (0 read, 2 read and
    // write).
    ZMCoreDriverModbusRegisterElement* addHolding(long id, const QString& name, int address,
                                                  int direction)
    {
        auto* reg = addChild(driver, new ZMCoreDriverModbusRegisterElement(
                                         driver, ZMElementType::Modbus_Register, id, name));
        reg->GetSettings().setDirection(direction);
        reg->GetSettings().setFormat(0);
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(address);
        return reg;
    }

    // Runs driver cycles, then step, until condition holds or five seconds pass.
    bool cycleUntil(const std::function<bool()>& condition, const std::function<void()>& step = {})
    {
        return ZMModbusTestSlave::waitFor([&] {
            cycle();
            if (step)
                step();
            return condition();
        });
    }

    ZMModbusTestSlave slave;
    bool stopped = false;
    void* library = nullptr;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
};

} // namespace zm_test
