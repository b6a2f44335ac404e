/*
 * Delegates to RegisterScreenEditors, so one call registers the screen editors.
 */
#include "zm_ide/editors/zm_editors_registration.h"

#include "zm_ide/editors/zm_screen_editor_widget.h"

namespace zm_ide {

void RegisterAllEditors()
{
    RegisterScreenEditors();
}

} // namespace zm_ide
