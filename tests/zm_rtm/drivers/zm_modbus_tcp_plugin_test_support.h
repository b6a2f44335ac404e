#pragma once

// What the tests of the Modbus TCP interpreter with the real plug-in share: the driver element
// pointed at two test slaves on 127.0.0.1.

#include "core/elements/zm_core_driver_modbus_elements.h"

#include <QString>

namespace zm_test {

// A Modbus TCP driver ("PLC", id 1, unless given) over the plug-in library, polling the slaves on
// 127.0.0.1 at port1 and port2 every 0.1 s.
inline ZMCoreDriverModbusTCPElement* ModbusTCPDriverOfSlaves(void* library, int port1, int port2,
                                                             long id = 1,
                                                             const QString& name = "PLC")
{
    auto* driver = new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus, id, name);
    driver->m_hModuleDll = library;
    ZMDriverModbusTCPSettings& s = driver->GetSettings();
    s.setIPAddress1(QStringLiteral("127.0.0.1"));
    s.setPort1(port1);
    s.setIPAddress2(QStringLiteral("127.0.0.1"));
    s.setPort2(port2);
    s.setPollSycle(0); // 0.1 s
    return driver;
}

} // namespace zm_test
