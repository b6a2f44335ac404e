// The link fields are level 1: the project model and a private header of their folder are fine.
#include "core/base/zm_model.h"
#include "zm_common/zm_value_p.h"
