#pragma once

// The table of a Modbus register group: one row per register, 13 columns ("Name", "Register
// Type", "Register Address" in the data coding, "Direction", "Format", "Message Dictionary",
// "Archiving", "Work at the start", "Processing used", "Borders", "Message Dictionary (Border
// Crossings)", "Value", "Execute"). Sub-groups are hidden rows. Names are not checked for clashes
// here (the delegate checks them). The header layout is kept under "ModbusGroupModel_1".
//
// Ownership, thread, errors: as ZMDriverTableGroupModel.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"

class ZMDriverModbusGroupModel : public ZMDriverTableGroupModel
{
    Q_OBJECT

public:
    explicit ZMDriverModbusGroupModel(QObject* parent = nullptr);
};
