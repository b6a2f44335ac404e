#include "zm_common/zm_converters_helper.h"
