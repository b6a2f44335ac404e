// Level 0 reaching up: the project model and the link fields are level 1.
#include "core/base/zm_model.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/zm_types.h"
#include <QString>
