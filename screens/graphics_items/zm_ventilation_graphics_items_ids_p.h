#pragma once

// The type id of every faced ventilation item, the item class that draws it, its settings class
// and the outline its faces follow (zm_ventilation_painting.h); the YZ element (1715) has a
// routine of its own and is declared beside this list. Both programs have their own item
// classes of these names (the editor's in zm_ventilation_graphics_items.h, the runtime's in
// zm_ventilation_graphics_items_rtm.h), so each declares and registers its own from this one
// list: X(id, item class, settings, outline).

#define ZM_VENTILATION_GRAPHICS_ITEMS(X)                                                           \
    X(1700, ZMxBoxGraphicsItem, ZMVentilationSettings_Xbox, Xbox)                                  \
    X(1701, ZMxGridGraphicsItem, ZMVentilationSettings_Xgrid, Xbox)                                \
    X(1702, ZMxShutterGraphicsItem, ZMVentilationSettings_Xshutter, Xbox)                          \
    X(1703, ZMyBoxGraphicsItem, ZMVentilationSettings_Ybox, Ybox)                                  \
    X(1704, ZMyGridGraphicsItem, ZMVentilationSettings_Ygrid, Ybox)                                \
    X(1705, ZMyShutterGraphicsItem, ZMVentilationSettings_Yshutter, Ybox)                          \
    X(1706, ZMzBoxGraphicsItem, ZMVentilationSettings_Zbox, Zbox)                                  \
    X(1707, ZMzGridGraphicsItem, ZMVentilationSettings_Zgrid, Zbox)                                \
    X(1708, ZMzShutterGraphicsItem, ZMVentilationSettings_Zshutter, Zbox)                          \
    X(1709, ZMxTransitOneGraphicsItem, ZMVentilationSettings_XtransitOne, XtransitOne)             \
    X(1710, ZMyTransitOneGraphicsItem, ZMVentilationSettings_YtransitOne, YtransitOne)             \
    X(1711, ZMzTransitOneGraphicsItem, ZMVentilationSettings_ZtransitOne, ZtransitOne)             \
    X(1712, ZMxTransitTwoGraphicsItem, ZMVentilationSettings_XtransitTwo, XtransitOne)             \
    X(1713, ZMyTransitTwoGraphicsItem, ZMVentilationSettings_YtransitTwo, YtransitTwo)             \
    X(1714, ZMzTransitTwoGraphicsItem, ZMVentilationSettings_ZtransitTwo, ZtransitOne)
