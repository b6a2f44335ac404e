#pragma once

// The type id of every process device and vessel item and the item class that draws it. Both
// programs have their own item classes of these names (the editor's in
// zm_devices_graphics_items.h, the runtime's in zm_devices_graphics_items_rtm.h), so each
// registers its own from this one list: X(id, item class).

#define ZM_DEVICES_GRAPHICS_ITEMS(X)                                                               \
    X(400, ZMDeviceIsChanneledGraphicsItem)                                                        \
    X(401, ZMFlapGraphicsItem)                                                                     \
    X(402, ZMPumpGraphicsItem)                                                                     \
    X(403, ZMGateValveGraphicsItem)                                                                \
    X(404, ZMCornerGateValveGraphicsItem)                                                          \
    X(405, ZMBypassDeviceGraphicsItem)                                                             \
    X(406, ZMVentilatorGraphicsItem)                                                               \
    X(407, ZMDeviceFiveGraphicsItem)                                                               \
    X(408, ZMDeviceSixGraphicsItem)                                                                \
    X(409, ZMValveIsCustomizableGraphicsItem)                                                      \
    X(410, ZMDeviceIsCustomizableGraphicsItem)                                                     \
    X(500, ZMCapacitiesYContainerGraphicsItem)                                                     \
    X(501, ZMCapacitiesXContainerGraphicsItem)                                                     \
    X(502, ZMCapacitiesColumnGraphicsItem)                                                         \
    X(503, ZMCapacitiesBunkerGraphicsItem)                                                         \
    X(504, ZMCapacitiesReactorGraphicsItem)                                                        \
    X(505, ZMCapacitiesTankGraphicsItem)                                                           \
    X(506, ZMCapacitiesBarrelGraphicsItem)
