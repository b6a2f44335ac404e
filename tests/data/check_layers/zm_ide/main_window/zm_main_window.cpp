// The development environment reaching into the runtime.
#include "screens/base/zm_item.h"
#include "zm_rtm/zm_runtime.h"
#include "kit/zm_wait_cursor.h"
