#pragma once

// The "General (Modbus)" group that the Modbus TCP and RTU driver pages share: device id, name,
// byte orders, Modbus type (disabled: only the stored type sets it), comment, time-out, and the
// poll cycle on the TCP page, with the bindings of its controls to the driver values.
//
// Ownership: the widgets belong to the given parent. Thread: GUI thread only.

#include "zm_ide/editors/drivers/zm_driver_field_binder.h"

#include <vector>

class QGroupBox;
class QWidget;

namespace zm_settings {
class FieldTable;
} // namespace zm_settings

namespace zm_driver_forms {

enum class ModbusKind
{
    TCP,
    RTU
};

// The group's bound controls are built from the rows of the driver's table.
QGroupBox* ModbusGeneralGroup(QWidget* page, ModbusKind kind, const zm_settings::FieldTable& rows);
// The group's controls bound to the Modbus driver values (zm_driver_modbus_settings_p.h); the
// Modbus type only shows the stored type and stays with the page.
std::vector<zm_driver_pages::FieldBinding> ModbusGeneralBindings(ModbusKind kind);
// The group's texts, translated in context.
void ApplyModbusGeneralTexts(QWidget* page, const char* context);

} // namespace zm_driver_forms
