#pragma once

// The type id of every button and gauge item and the item class that draws it. Both programs
// have their own item classes of these names (the editor's in zm_buttons_graphics_items.h and
// zm_gauges_graphics_items.h, the runtime's in the _rtm headers beside them), so each registers
// its own from these lists: X(id, item class).

#define ZM_BUTTONS_GRAPHICS_ITEMS(X)                                                               \
    X(300, ZMPushButtonGraphicsItem)                                                               \
    X(301, ZMImagesButtonGraphicsItem)                                                             \
    X(302, ZMSVGsButtonGraphicsItem)                                                               \
    X(303, ZMCustomizableButtonGraphicsItem)                                                       \
    X(304, ZMCustomizableButtonSVGGraphicsItem)

#define ZM_GAUGES_GRAPHICS_ITEMS(X)                                                                \
    X(1000, ZMRingScaleGraphicsItem)                                                               \
    X(1001, ZMAnalogGaugeGraphicsItem)                                                             \
    X(1002, ZMLinearAnalogGaugeGraphicsItem)
