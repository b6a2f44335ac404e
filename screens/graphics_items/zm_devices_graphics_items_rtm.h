#pragma once

// The runtime's items of the process devices drawn so far, channelled device (400), flap (401),
// pump (402), gate valves (403, 404 corner, 405 bypass), the fan (406), device five (407), device
// six (408) and the customizable valve (409) and device (410), and of the seven vessels (500 to
// 506). Each is the clickable item over its settings class and paints through its element's routine
// of zm_devices_painting.h (the editor's items call the same routines), one paint under the
// element's settings read lock; a hidden item draws nothing.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_devices_painting.h"
#include "screens/graphics_items_settings/zm_capacities_settings.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMRuntimeRecordedGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeRecordedGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings(
            [&](const S& s) { return zm_devices_paint::Paint<S, Draw>(painter, s, frame, 0.0); });
    }
};

#define ZM_RUNTIME_RECORDED_ITEM(Name, Settings, Draw)                                             \
    class Name : public ZMRuntimeRecordedGraphicsItem<Settings, &zm_devices_paint::Draw>           \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeRecordedGraphicsItem::ZMRuntimeRecordedGraphicsItem;                        \
    }

ZM_RUNTIME_RECORDED_ITEM(ZMPumpGraphicsItem, ZMDevicesSettings_Pump, DrawPump);
ZM_RUNTIME_RECORDED_ITEM(ZMDeviceSixGraphicsItem, ZMDevicesSettings_Pump, DrawDeviceSix);
ZM_RUNTIME_RECORDED_ITEM(ZMDeviceIsChanneledGraphicsItem, ZMDevicesSettings_DeviceIsChanneled,
                         DrawDeviceIsChanneled);
ZM_RUNTIME_RECORDED_ITEM(ZMFlapGraphicsItem, ZMDevicesSettings_Flap, DrawFlap);
ZM_RUNTIME_RECORDED_ITEM(ZMGateValveGraphicsItem, ZMDevicesSettings_GateValve, DrawGateValve);
ZM_RUNTIME_RECORDED_ITEM(ZMCornerGateValveGraphicsItem, ZMDevicesSettings_GateValve,
                         DrawCornerGateValve);
ZM_RUNTIME_RECORDED_ITEM(ZMBypassDeviceGraphicsItem, ZMDevicesSettings_GateValve, DrawBypassDevice);
ZM_RUNTIME_RECORDED_ITEM(ZMDeviceFiveGraphicsItem, ZMDevicesSettings_Flap, DrawDeviceFive);
ZM_RUNTIME_RECORDED_ITEM(ZMVentilatorGraphicsItem, ZMDevicesSettings_Ventilator, DrawVentilator);
ZM_RUNTIME_RECORDED_ITEM(ZMValveIsCustomizableGraphicsItem, ZMDevicesSettings_ValveIsCustomizable,
                         DrawValveIsCustomizable);
ZM_RUNTIME_RECORDED_ITEM(ZMDeviceIsCustomizableGraphicsItem, ZMDevicesSettings_DeviceIsCustomizable,
                         DrawDeviceIsCustomizable);

ZM_RUNTIME_RECORDED_ITEM(ZMCapacitiesYContainerGraphicsItem, ZMCapacitiesSettings_YContainer,
                         DrawVesselOf<500>);
ZM_RUNTIME_RECORDED_ITEM(ZMCapacitiesXContainerGraphicsItem, ZMCapacitiesSettings_XContainer,
                         DrawVesselOf<501>);
ZM_RUNTIME_RECORDED_ITEM(ZMCapacitiesColumnGraphicsItem, ZMCapacitiesSettings_Column,
                         DrawVesselOf<502>);
ZM_RUNTIME_RECORDED_ITEM(ZMCapacitiesBunkerGraphicsItem, ZMCapacitiesSettings_Bunker,
                         DrawVesselOf<503>);
ZM_RUNTIME_RECORDED_ITEM(ZMCapacitiesReactorGraphicsItem, ZMCapacitiesSettings_Reactor,
                         DrawVesselOf<504>);
ZM_RUNTIME_RECORDED_ITEM(ZMCapacitiesTankGraphicsItem, ZMCapacitiesSettings_Tank,
                         DrawVesselOf<505>);
ZM_RUNTIME_RECORDED_ITEM(ZMCapacitiesBarrelGraphicsItem, ZMCapacitiesSettings_Barrel,
                         DrawVesselOf<506>);

#undef ZM_RUNTIME_RECORDED_ITEM
