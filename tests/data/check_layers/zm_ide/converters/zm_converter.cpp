// A converter including the editors' base, a level-0 folder beside the editors, and a folder
// inside the editors' one, which is of the editors' level whatever it holds.
#include "zm_ide/editor_base/zm_editor_base.h"
#include "zm_ide/editors/base/zm_editor_base.h"
