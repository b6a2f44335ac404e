// A panel including the small controls below it and the main window above it.
#include "zm_ide/widgets/zm_panel.h"
#include "zm_ide/widget_controls/zm_control.h"
#include "zm_ide/main_window/zm_main_window.h"
