// The splash uses the shared kit; the settings of the development environment are not shared.
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
