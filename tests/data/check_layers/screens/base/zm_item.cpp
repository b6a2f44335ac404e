// The screens reaching up to the development environment, and into zm_common's private header.
#include "core/base/zm_model.h"
  #  include "zm_ide/main_window/zm_main_window.h"
#include<zm_common/zm_value_p.h>
