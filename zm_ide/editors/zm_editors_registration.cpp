#include "zm_ide/editors/zm_editors_registration.h"

#include "zm_ide/editors/zm_driver_editors_registration.h"

namespace zm_ide {

void RegisterAllEditors()
{
    RegisterDriverEditors();
}

} // namespace zm_ide
