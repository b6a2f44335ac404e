#pragma once

// What the tests that poll Modbus TCP slaves on 127.0.0.1 share: a driver's settings pointed at
// two of them, and the driver element over the real plug-in pointed so.

#include "core/elements/zm_core_driver_modbus_elements.h"

#include <QString>

namespace zm_test {

// The driver's connections go to the slaves on 127.0.0.1 at port1 and port2, polled every 0.1 s.
inline void PointAtLoopbackSlaves(ZMDriverModbusTCPSettings& s, int port1, int port2)
{
    s.setIPAddress1(QStringLiteral("127.0.0.1"));
    s.setPort1(port1);
    s.setIPAddress2(QStringLiteral("127.0.0.1"));
    s.setPort2(port2);
    s.setPollSycle(0); // 0.1 s
}

// A Modbus TCP driver ("PLC", id 1, unless given) over the plug-in library, polling the slaves on
// 127.0.0.1 at port1 and port2 every 0.1 s.
inline ZMCoreDriverModbusTCPElement* ModbusTCPDriverOfSlaves(void* library, int port1, int port2,
                                                             long id = 1,
                                                             const QString& name = "PLC")
{
    auto* driver = new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus, id, name);
    driver->m_hModuleDll = library;
    PointAtLoopbackSlaves(driver->GetSettings(), port1, port2);
    return driver;
}

} // namespace zm_test
