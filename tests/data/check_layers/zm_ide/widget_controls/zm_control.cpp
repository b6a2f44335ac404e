// A small control reaching up into the panels, and through a path beside it; its own level and
// the layers below pass.
#include "zm_ide/widget_controls/zm_control.h"
#include "zm_ide/widgets/zm_panel.h"
#include "../widgets/zm_panel.h"
#include "core/base/zm_model.h"
