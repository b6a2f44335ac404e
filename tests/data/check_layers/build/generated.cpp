// Build folders are not checked.
#include "zm_ide/editors/zm_editor.h"
