// The FBD model is level 1 and neither program's code: the project model is fine, the editors
// are above it.
#include "core/base/zm_model.h"
#include "zm_ide/editors/zm_editor.h"
