// The project model reaching up to the screens, and into zm_common's private header.
#include "core/base/zm_model_p.h"
#include "screens/base/zm_item.h"
#include "zm_common/zm_value_p.h"
#include "ui_zm_model.h"
