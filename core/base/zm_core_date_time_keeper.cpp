#include "core/base/zm_core_date_time_keeper.h"

template class ZMLazySingleton<ZMCoreDateTimeKeeper>;
