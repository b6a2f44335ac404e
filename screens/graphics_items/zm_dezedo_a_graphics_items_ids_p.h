#pragma once

// The fire-alarm library ids and the item class that draws them. Both programs have their own
// item classes of these names, so each registers its own from this one list: X(item class,
// library ids...). The console has no id: nothing places it.

// The devices, which both programs draw.
#define ZM_FIRE_ALARM_DEVICE_ITEMS(X)                                                              \
    X(ZMDezedoGraphicsItem, 1, 2, 3, 4, 5)                                                         \
    X(ZMThermalDetectorGraphicsItem, 6)                                                            \
    X(ZMFumeDetectorGraphicsItem, 7)                                                               \
    X(ZMManualDetectorGraphicsItem, 8)                                                             \
    X(ZMRemoteLaunchDetectorGraphicsItem, 9)                                                       \
    X(ZMCombiGraphicsItem, 10)                                                                     \
    X(ZMKDRNGraphicsItem, 11, 12, 13, 14, 15, 16, 17)                                              \
    X(ZMLightAnnunciatorGraphicsItem, 18, 22)                                                      \
    X(ZMSoundAnnunciatorGraphicsItem, 19)                                                          \
    X(ZMCombiAnnunciatorGraphicsItem, 20)

#define ZM_FIRE_ALARM_GRAPHICS_ITEMS(X)                                                            \
    ZM_FIRE_ALARM_DEVICE_ITEMS(X)                                                                  \
    X(ZMCustomizableButtonGraphicsItemDezedo, 23)
