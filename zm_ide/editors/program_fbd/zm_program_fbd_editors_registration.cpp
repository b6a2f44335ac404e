/*
 * Ties the tab class ZMProgramFBDEditorWidget to the key kProgramFBDEditor, so the registry can
 * supply it for that key.
 */
#include "zm_ide/editors/program_fbd/zm_program_fbd_editors_registration.h"

#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

namespace zm_ide {

void RegisterProgramFBDEditors()
{
    RegisterEditor<ZMProgramFBDEditorWidget>(kProgramFBDEditor);
}

} // namespace zm_ide
