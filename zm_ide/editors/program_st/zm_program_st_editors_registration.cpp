/*
 * Ties ZMProgramSTEditorWidget to the kProgramSTEditor key through RegisterEditor, keeping no
 * state of its own.
 */
#include "zm_ide/editors/program_st/zm_program_st_editors_registration.h"

#include "core/elements/zm_core_program_st_element.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"

namespace zm_ide {

void RegisterProgramSTEditors()
{
    RegisterEditor<ZMProgramSTEditorWidget>(kProgramSTEditor);
}

} // namespace zm_ide
