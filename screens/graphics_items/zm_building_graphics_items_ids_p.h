#pragma once

// The type id of every building element item and the item class that draws it. Both
// programs have their own item classes of these names (the editor's in
// zm_building_graphics_items.h, the runtime's in zm_building_graphics_items_rtm.h), so each
// registers its own from this one list: X(id, item class).

#define ZM_BUILDING_GRAPHICS_ITEMS(X)                                                              \
    X(1501, ZMWallGraphicsItem)                                                                    \
    X(1502, ZMLConnectorGraphicsItem)                                                              \
    X(1503, ZMXConnectorGraphicsItem)                                                              \
    X(1504, ZMTConnectorGraphicsItem)                                                              \
    X(1505, ZMRectangularRoomGraphicsItem)                                                         \
    X(1506, ZMWindow1GraphicsItem)                                                                 \
    X(1507, ZMWindow2GraphicsItem)                                                                 \
    X(1508, ZMDoor1GraphicsItem)                                                                   \
    X(1509, ZMDoor2GraphicsItem)                                                                   \
    X(1510, ZMDoor3GraphicsItem)                                                                   \
    X(1511, ZMDoor4GraphicsItem)                                                                   \
    X(1512, ZMDoor5GraphicsItem)                                                                   \
    X(1513, ZMDoor6GraphicsItem)                                                                   \
    X(1514, ZMStairs1GraphicsItem)                                                                 \
    X(1515, ZMStairs2GraphicsItem)                                                                 \
    X(1516, ZMStairs3GraphicsItem)                                                                 \
    X(1517, ZMStairs4GraphicsItem)                                                                 \
    X(1518, ZMCornersGraphicsItem)
