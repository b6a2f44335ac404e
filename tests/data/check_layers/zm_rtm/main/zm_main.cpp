// The runtime may use the shared program kit and the splash, nothing else of the other program.
#include "kit/zm_wait_cursor.h"
#include "kit/splash/zm_splash_form.h"
#include "zm_ide/main_window/zm_main_window.h"
#include "zm_rtm/zm_runtime.h"
