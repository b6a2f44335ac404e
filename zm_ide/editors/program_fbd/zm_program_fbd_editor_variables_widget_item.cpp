/*
 * Supplies the shared variables row with the FBD mime type; everything else comes from the base
 * class.
 */
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget_item.h"

ZMProgramFBDEditorVariablesWidgetItem::ZMProgramFBDEditorVariablesWidgetItem(const QString& name,
                                                                             CZMDirection direction)
    : ZMProgramVariablesWidgetItem(name, direction, zm_mime::kProgramFbdVariable)
{
}
