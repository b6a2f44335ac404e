/*
 * Makes the editors known by calling one registration function per family, in a fixed order, on
 * the calling thread. It keeps no state and passes no arguments, and nothing the calls return is
 * looked at here, so a new family joins with its header above and one more call below.
 */
#include "zm_ide/main_window/zm_editors_registration.h"

#include "zm_ide/editors/drivers/zm_driver_editors_registration.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_registration.h"
#include "zm_ide/editors/elements/zm_element_editors_registration.h"
#include "zm_ide/editors/messages/zm_message_dictionary_editors_registration.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editors_registration.h"
#include "zm_ide/editors/program_st/zm_program_st_editors_registration.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_dialog.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

namespace zm_ide {

// One call per editor family.
void RegisterAllEditors()
{
    RegisterGeneralElementEditors();
    RegisterMessageDictionaryEditors();
    RegisterDriverGroupEditors();
    RegisterDriverEditors();
    RegisterScreenEditors();
    InstallScreenVariableDialog();
    RegisterProgramSTEditors();
    RegisterProgramFBDEditors();
}

} // namespace zm_ide
