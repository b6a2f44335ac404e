/*
 * Fixes the drag format of a shared program variables row to that of ST variables.
 */
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget_item.h"

ZMProgramSTEditorVariablesWidgetItem::ZMProgramSTEditorVariablesWidgetItem(const QString& name,
                                                                           CZMDirection direction)
    : ZMProgramVariablesWidgetItem(name, direction, zm_mime::kProgramStVariable)
{
}
