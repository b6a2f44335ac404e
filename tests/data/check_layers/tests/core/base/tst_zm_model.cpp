// Tests include any layer and the private headers of the folder they mirror, no others.
#include "core/base/zm_model_p.h"
#include "zm_ide/main_window/zm_main_window.h"
#include "zm_common/zm_value_p.h"
