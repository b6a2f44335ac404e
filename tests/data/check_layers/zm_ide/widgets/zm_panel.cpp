// A panel including the small controls below it and the editors' registration above it.
#include "zm_ide/widgets/zm_panel.h"
#include "zm_ide/widget_controls/zm_control.h"
#include "zm_ide/editors/zm_editor.h"
