// Tests include any layer and the private headers of the folder they mirror, no others.
#include "core/base/zm_model_p.h"
#include "zm_ide/editors/zm_editor.h"
#include "zm_common/zm_value_p.h"
