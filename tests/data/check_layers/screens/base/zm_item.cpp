// The screens reaching up to the development environment, and into zm_common's private header.
#include "core/base/zm_model.h"
  #  include "zm_ide/editors/zm_editor.h"
#include<zm_common/zm_value_p.h>
