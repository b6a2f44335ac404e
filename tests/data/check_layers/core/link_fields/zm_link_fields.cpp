// Link fields are level 1: the project model and the private header of their own folder, written
// as a path beside the file, are fine.
#include "core/base/zm_model.h"
#include "zm_link_fields_p.h"
