#pragma once

// One row of an ST variables panel (the program variables row, dragged out as a
// "zmmimedata/programstvariable" record).
//
// Ownership: the panel's scene owns the row; the variable and the project are borrowed.
// Thread: GUI thread only.
// Errors: none.

#include "zm_ide/editors/program_variables/zm_program_variables_widget_item.h"

class ZMProgramSTVariableSettings;
using ZMCoreProgramSTElement_Variable = ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;

class ZMProgramSTEditorVariablesWidgetItem
    : public ZMProgramVariablesWidgetItem<ZMProgramSTVariableSettings>
{
public:
    ZMProgramSTEditorVariablesWidgetItem(const QString& name, CZMDirection direction);
};
