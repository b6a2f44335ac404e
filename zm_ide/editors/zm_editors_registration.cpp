#include "zm_ide/editors/zm_editors_registration.h"

#include "zm_ide/editors/zm_element_editors_registration.h"

namespace zm_ide {

void RegisterAllEditors()
{
    RegisterGeneralElementEditors();
}

} // namespace zm_ide
