// What a Modbus TCP client library from an older install says of itself: the family it serves,
// at the interface version before the one this build speaks.

#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"

ZM_PLUGIN_DESCRIPTOR((ZMPluginFamily{kZMModbusTCPClientPlugin.name,
                                     kZMModbusTCPClientPlugin.version - 1}),
                     "0.0+older-install");
