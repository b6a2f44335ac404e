#pragma once

// The painting of the process devices and the vessels, one routine per element, shared by the
// editor's items and the runtime's. A device or vessel is first recorded into an off-screen
// picture at one pixel per item unit, then blended onto the item as a whole, so pieces that
// overlap inside it do not show through each other when it is partly transparent.
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; out-of-range stored values (orientation, actuator, part and ring types) draw
// the fallbacks the routines name.

#include "screens/graphics_items/zm_item_paint_frame.h"
#include "screens/graphics_items_settings/zm_capacities_settings.h"

class QPainter;
class ZMDevicesSettings_DeviceIsChanneled;
class ZMDevicesSettings_Flap;
class ZMDevicesSettings_GateValve;
class ZMDevicesSettings_Pump;
class ZMDevicesSettings_Ventilator;
class ZMDevicesSettings_ValveIsCustomizable;
class ZMDevicesSettings_DeviceIsCustomizable;

namespace zm_devices_paint {

// The recorded drawing composed onto painter at (100 - transparency) / 100; returns that
// opacity, or 0 when not visible. A hidden item is drawn at hiddenOpacity (the editor keeps it
// faintly visible at 0.01; the runtime draws nothing).
template <class Draw>
double Compose(QPainter* painter, int transparency, bool visible, double hiddenOpacity,
               const Draw& draw);

// Pump (402): a circle cut along a diameter, the two halves filled, an actuator sign inside.
void DrawPump(QPainter* painter, const ZMDevicesSettings_Pump& s, const ZMItemPaintFrame& f);
// Device six (408): the pump cut along the falling diagonal.
void DrawDeviceSix(QPainter* painter, const ZMDevicesSettings_Pump& s, const ZMItemPaintFrame& f);

// Channelled device (400): a rhomb through the edge midpoints, its halves filled, a status mark
// (the diagonal with a diamond, or the dashed line) and the outline.
void DrawDeviceIsChanneled(QPainter* painter, const ZMDevicesSettings_DeviceIsChanneled& s,
                           const ZMItemPaintFrame& f);

// Flap (401): a rectangle cut along its middle line, the two halves filled, a status mark (a
// diagonal with a diamond, three dotted lines or a zigzag) and the border.
void DrawFlap(QPainter* painter, const ZMDevicesSettings_Flap& s, const ZMItemPaintFrame& f);
// Device five (407): the flap cut along the rising diagonal.
void DrawDeviceFive(QPainter* painter, const ZMDevicesSettings_Flap& s, const ZMItemPaintFrame& f);

// Gate valve (403): two triangles meeting at the centre, an actuator on one side; every shape
// mirrors with the flags and each colour stays with its triangle.
void DrawGateValve(QPainter* painter, const ZMDevicesSettings_GateValve& s,
                   const ZMItemPaintFrame& f);
// Corner gate valve (404): a side triangle and the bottom one.
void DrawCornerGateValve(QPainter* painter, const ZMDevicesSettings_GateValve& s,
                         const ZMItemPaintFrame& f);
// Bypass device (405): the gate valve with a third triangle for the branch.
void DrawBypassDevice(QPainter* painter, const ZMDevicesSettings_GateValve& s,
                      const ZMItemPaintFrame& f);

// Fan (406): a round housing touching two sides of the rectangle with its outlet duct running to
// the far side (or the top), the body in two colours and a centre disc.
void DrawVentilator(QPainter* painter, const ZMDevicesSettings_Ventilator& s,
                    const ZMItemPaintFrame& f);
// Customizable valve (409): the gate valve in one filling colour.
void DrawValveIsCustomizable(QPainter* painter, const ZMDevicesSettings_ValveIsCustomizable& s,
                             const ZMItemPaintFrame& f);
// Customizable device (410): the pump's circle in one colour with its actuator or indicator.
void DrawDeviceIsCustomizable(QPainter* painter, const ZMDevicesSettings_DeviceIsCustomizable& s,
                              const ZMItemPaintFrame& f);

// A vessel: body, end parts' space, rings and the centre filling band along its axis; lying
// vessels run their axis left to right.
void DrawVessel(QPainter* painter, const zm_vessel_parts::Vessel& s, bool lying,
                const ZMItemPaintFrame& f);
template <int kTypeId>
void DrawVesselOf(QPainter* painter, const ZMCapacitiesSettings_Vessel<kTypeId>& s,
                  const ZMItemPaintFrame& f)
{
    DrawVessel(painter, s, kTypeId == 501 || kTypeId == 504, f);
}

// Record, compose and return the opacity of one element's drawing.
double ComposeRecorded(QPainter* painter, int transparency, bool visible, double hiddenOpacity,
                       void (*record)(QPainter*, const void*), const void* context);

template <class Draw>
double Compose(QPainter* painter, int transparency, bool visible, double hiddenOpacity,
               const Draw& draw)
{
    return ComposeRecorded(
        painter, transparency, visible, hiddenOpacity,
        [](QPainter* p, const void* c) { (*static_cast<const Draw*>(c))(p); }, &draw);
}

// The routine an item of settings S calls: records Draw and composes it.
template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
double Paint(QPainter* painter, const S& s, const ZMItemPaintFrame& f, double hiddenOpacity)
{
    return Compose(painter, s.Transparency(), s.Visibility(), hiddenOpacity,
                   [&](QPainter* p) { Draw(p, s, f); });
}

} // namespace zm_devices_paint
