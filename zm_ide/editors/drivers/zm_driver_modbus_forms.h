#pragma once

// The "General (Modbus)" group that the Modbus TCP and RTU driver pages share: device id, name,
// byte orders, Modbus type (disabled: only the stored type sets it), comment, time-out, and the
// poll cycle on the TCP page.
//
// Ownership: the widgets belong to the given parent. Thread: GUI thread only.

class QGroupBox;
class QWidget;

namespace zm_driver_forms {

enum class ModbusKind
{
    TCP,
    RTU
};

QGroupBox* ModbusGeneralGroup(QWidget* page, ModbusKind kind);
// The group's texts, translated in context.
void ApplyModbusGeneralTexts(QWidget* page, const char* context);

} // namespace zm_driver_forms
