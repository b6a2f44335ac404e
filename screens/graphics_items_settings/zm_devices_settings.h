#pragma once

// The settings of the process devices (palette group "Devices", ids 400 to 410): the channelled
// device (400), the flap and device 5 (401, 407), the pump and device 6 (402, 408), the gate
// valves (403 straight, 404 corner, 405 bypass), the ventilator (406) and the customizable valve
// (409) and device (410). Each class is the parts it stores and its field table; the border and
// the single filling colour are the flat figures' parts, the rest is the devices' own. The
// convention is in zm_screen_item_settings.h.
//
// Enumerated values (orientation, actuator and indicator pictures, patterns) are stored as they
// are read, without a range check: a code the sheet's editors do not list survives a load and a
// save.

#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>

namespace zm_device_parts {

// Two filling colours, left and right of the device's axis.
struct TwoFillings
{
    QColor FillingColorLeft() const { return m_FillingColorLeft.m_Value; }
    void setFillingColorLeft(const QColor& colour) { m_FillingColorLeft.m_Value = colour; }
    QColor FillingColorRight() const { return m_FillingColorRight.m_Value; }
    void setFillingColorRight(const QColor& colour) { m_FillingColorRight.m_Value = colour; }

    ZMLinkColor m_FillingColorLeft;
    ZMLinkColor m_FillingColorRight;
};

// 0 horizontal, 1 vertical.
struct AxisOrientation
{
    int Orientation() const { return m_iOrientation; }
    void setOrientation(int orientation) { m_iOrientation = orientation; }

    int m_iOrientation = 0;
};

// The actuator picture (0 none, otherwise the index of the sheet editor's picture) and its fill.
struct Actuator
{
    int ActuatorStyle() const { return m_iActuatorStyle; }
    void setActuatorStyle(int style) { m_iActuatorStyle = style; }
    QColor ActuatorColor() const { return m_ActuatorColor.m_Value; }
    void setActuatorColor(const QColor& colour) { m_ActuatorColor.m_Value = colour; }

    int m_iActuatorStyle = 0;
    ZMLinkColor m_ActuatorColor;
};

// The actuator's outline, for the valves.
struct ActuatorBorder
{
    int ActuatorBorderThickness() const { return m_iActuatorBorderThickness; }
    void setActuatorBorderThickness(int width) { m_iActuatorBorderThickness = width; }
    QColor ActuatorBorderColor() const { return m_ActuatorBorderColor.m_Value; }
    void setActuatorBorderColor(const QColor& colour) { m_ActuatorBorderColor.m_Value = colour; }

    int m_iActuatorBorderThickness = 1;
    ZMLinkColor m_ActuatorBorderColor;
};

// The status indicator: switched on (Style bool) or chosen among pictures (Style int, 0 none).
template <class Style> struct StatusIndicator
{
    Style StatusIndicatorStyle() const { return m_StatusIndicatorStyle; }
    void setStatusIndicatorStyle(Style style) { m_StatusIndicatorStyle = style; }
    QColor IndicatorColor() const { return m_IndicatorColor.m_Value; }
    void setIndicatorColor(const QColor& colour) { m_IndicatorColor.m_Value = colour; }

    Style m_StatusIndicatorStyle{};
    ZMLinkColor m_IndicatorColor;
};

// The fan's pattern over both filling colours (0 solid, 1 to 13 the hatch patterns) and its hub.
struct FanFilling
{
    int FillingStyle() const { return m_iFillingStyle; }
    void setFillingStyle(int style) { m_iFillingStyle = style; }
    QColor CenterColor() const { return m_CenterColor.m_Value; }
    void setCenterColor(const QColor& colour) { m_CenterColor.m_Value = colour; }

    int m_iFillingStyle = 0;
    ZMLinkColor m_CenterColor;
};

} // namespace zm_device_parts

// A device: the figures' border, then its own parts.
template <class S, class... Parts>
using ZMDeviceSettings = ZMRotatingItemSettings<S, zm_item_parts::Border, Parts...>;

// Pump (402) and device 6 (408).
class ZMDevicesSettings_Pump
    : public ZMDeviceSettings<ZMDevicesSettings_Pump, zm_device_parts::TwoFillings,
                              zm_device_parts::AxisOrientation, zm_device_parts::Actuator,
                              zm_device_parts::StatusIndicator<bool>>
{
public:
    ZMDevicesSettings_Pump() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDevicesSettings_Pump>& Fields();
};

// Gate valve (403), corner gate valve (404) and bypass device (405): the pump with an outlined
// actuator in place of the status indicator.
class ZMDevicesSettings_GateValve
    : public ZMDeviceSettings<ZMDevicesSettings_GateValve, zm_device_parts::TwoFillings,
                              zm_device_parts::AxisOrientation, zm_device_parts::Actuator,
                              zm_device_parts::ActuatorBorder>
{
public:
    ZMDevicesSettings_GateValve() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDevicesSettings_GateValve>& Fields();
};

// Flap (401) and device 5 (407): no actuator, a status indicator chosen among three pictures.
class ZMDevicesSettings_Flap
    : public ZMDeviceSettings<ZMDevicesSettings_Flap, zm_device_parts::TwoFillings,
                              zm_device_parts::AxisOrientation,
                              zm_device_parts::StatusIndicator<int>>
{
public:
    ZMDevicesSettings_Flap() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDevicesSettings_Flap>& Fields();
};

// Channelled device (400): the flap's fields, its status indicator chosen among four pictures.
class ZMDevicesSettings_DeviceIsChanneled
    : public ZMDeviceSettings<ZMDevicesSettings_DeviceIsChanneled, zm_device_parts::TwoFillings,
                              zm_device_parts::AxisOrientation,
                              zm_device_parts::StatusIndicator<int>>
{
public:
    ZMDevicesSettings_DeviceIsChanneled() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDevicesSettings_DeviceIsChanneled>& Fields();
};

// Ventilator (406): a patterned fan with a hub colour, no actuator and no status indicator.
class ZMDevicesSettings_Ventilator
    : public ZMDeviceSettings<ZMDevicesSettings_Ventilator, zm_device_parts::TwoFillings,
                              zm_device_parts::FanFilling, zm_device_parts::AxisOrientation>
{
public:
    ZMDevicesSettings_Ventilator() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDevicesSettings_Ventilator>& Fields();
};

// Customizable valve (409): one filling colour and an outlined actuator.
class ZMDevicesSettings_ValveIsCustomizable
    : public ZMDeviceSettings<ZMDevicesSettings_ValveIsCustomizable, zm_item_parts::FillingColour,
                              zm_device_parts::AxisOrientation, zm_device_parts::Actuator,
                              zm_device_parts::ActuatorBorder>
{
public:
    ZMDevicesSettings_ValveIsCustomizable() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDevicesSettings_ValveIsCustomizable>& Fields();
};

// Customizable device (410): one filling colour, the pump's actuator and status indicator.
class ZMDevicesSettings_DeviceIsCustomizable
    : public ZMDeviceSettings<ZMDevicesSettings_DeviceIsCustomizable, zm_item_parts::FillingColour,
                              zm_device_parts::AxisOrientation, zm_device_parts::Actuator,
                              zm_device_parts::StatusIndicator<bool>>
{
public:
    ZMDevicesSettings_DeviceIsCustomizable() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDevicesSettings_DeviceIsCustomizable>& Fields();
};
