#pragma once

// The editor's items of the process devices drawn so far, channelled device (400), flap (401), pump
// (402), gate valves (403, 404 corner, 405 bypass), the fan (406), device five (407), device six
// (408) and the customizable valve (409) and device (410), and of
// the seven vessels (500 to 506). Each is the drop-target item over its settings class and paints
// through its element's routine of zm_devices_painting.h, which the runtime's item of the same
// element calls too; a hidden or fully transparent item stays faintly visible (1 %) here.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_devices_painting.h"
#include "screens/graphics_items_settings/zm_capacities_settings.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMRecordedGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMRecordedGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        static const S defaults;
        const S* held = this->getSettings();
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->m_opacity =
            zm_devices_paint::Paint<S, Draw>(painter, held ? *held : defaults, frame, 0.01);
    }
};

#define ZM_RECORDED_ITEM(Name, Settings, Draw)                                                     \
    class Name : public ZMRecordedGraphicsItem<Settings, &zm_devices_paint::Draw>                  \
    {                                                                                              \
    public:                                                                                        \
        using ZMRecordedGraphicsItem::ZMRecordedGraphicsItem;                                      \
    }

ZM_RECORDED_ITEM(ZMPumpGraphicsItem, ZMDevicesSettings_Pump, DrawPump);
ZM_RECORDED_ITEM(ZMDeviceSixGraphicsItem, ZMDevicesSettings_Pump, DrawDeviceSix);
ZM_RECORDED_ITEM(ZMDeviceIsChanneledGraphicsItem, ZMDevicesSettings_DeviceIsChanneled,
                 DrawDeviceIsChanneled);
ZM_RECORDED_ITEM(ZMFlapGraphicsItem, ZMDevicesSettings_Flap, DrawFlap);
ZM_RECORDED_ITEM(ZMGateValveGraphicsItem, ZMDevicesSettings_GateValve, DrawGateValve);
ZM_RECORDED_ITEM(ZMCornerGateValveGraphicsItem, ZMDevicesSettings_GateValve, DrawCornerGateValve);
ZM_RECORDED_ITEM(ZMBypassDeviceGraphicsItem, ZMDevicesSettings_GateValve, DrawBypassDevice);
ZM_RECORDED_ITEM(ZMDeviceFiveGraphicsItem, ZMDevicesSettings_Flap, DrawDeviceFive);
ZM_RECORDED_ITEM(ZMVentilatorGraphicsItem, ZMDevicesSettings_Ventilator, DrawVentilator);
ZM_RECORDED_ITEM(ZMValveIsCustomizableGraphicsItem, ZMDevicesSettings_ValveIsCustomizable,
                 DrawValveIsCustomizable);
ZM_RECORDED_ITEM(ZMDeviceIsCustomizableGraphicsItem, ZMDevicesSettings_DeviceIsCustomizable,
                 DrawDeviceIsCustomizable);

ZM_RECORDED_ITEM(ZMCapacitiesYContainerGraphicsItem, ZMCapacitiesSettings_YContainer,
                 DrawVesselOf<500>);
ZM_RECORDED_ITEM(ZMCapacitiesXContainerGraphicsItem, ZMCapacitiesSettings_XContainer,
                 DrawVesselOf<501>);
ZM_RECORDED_ITEM(ZMCapacitiesColumnGraphicsItem, ZMCapacitiesSettings_Column, DrawVesselOf<502>);
ZM_RECORDED_ITEM(ZMCapacitiesBunkerGraphicsItem, ZMCapacitiesSettings_Bunker, DrawVesselOf<503>);
ZM_RECORDED_ITEM(ZMCapacitiesReactorGraphicsItem, ZMCapacitiesSettings_Reactor, DrawVesselOf<504>);
ZM_RECORDED_ITEM(ZMCapacitiesTankGraphicsItem, ZMCapacitiesSettings_Tank, DrawVesselOf<505>);
ZM_RECORDED_ITEM(ZMCapacitiesBarrelGraphicsItem, ZMCapacitiesSettings_Barrel, DrawVesselOf<506>);

#undef ZM_RECORDED_ITEM
