// The FBD model is level 1 and neither program's code: the project model is fine, the main
// window is above it.
#include "core/base/zm_model.h"
#include "zm_ide/main_window/zm_main_window.h"
