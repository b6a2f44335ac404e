// Build folders are not checked.
#include "zm_ide/main_window/zm_main_window.h"
