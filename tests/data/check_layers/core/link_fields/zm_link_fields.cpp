// Link fields are level 1: the project model and a private header of their own folder are fine.
#include "core/base/zm_model.h"
#include "core/link_fields/zm_link_fields_p.h"
