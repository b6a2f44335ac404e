// The shared kit uses itself and the splash, but neither program's own code.
#include "kit/zm_wait_cursor.h"
#include "kit/splash/zm_splash_form.h"
#include "zm_ide/main_window/zm_main_window.h"
#include "zm_rtm/zm_runtime.h"
