#pragma once

// One row of an FBD variables panel (the program variables row, dragged out as a
// "zmmimedata/programfbdvariable" record; disabled while the tab debugs).
//
// Ownership: the panel's scene owns the row; the variable and the project are borrowed.
// Thread: GUI thread only.
// Errors: none.

#include "zm_ide/editors/program_variables/zm_program_variables_widget_item.h"

class ZMProgramFBDVariableSettings;
using ZMCoreProgramFBDElement_Variable = ZMCoreProgramVariableElement<ZMProgramFBDVariableSettings>;

class ZMProgramFBDEditorVariablesWidgetItem
    : public ZMProgramVariablesWidgetItem<ZMProgramFBDVariableSettings>
{
public:
    ZMProgramFBDEditorVariablesWidgetItem(const QString& name, CZMDirection direction);
};
