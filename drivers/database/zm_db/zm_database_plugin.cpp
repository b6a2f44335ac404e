// The plug-in's entry points: every object the host creates runs with the default intervals.

#include "drivers/database/zm_db/zm_database_core.h"
#include "zm_common/plugins/zm_plugin_export.h"

extern "C" ZM_PLUGIN_EXPORT zmdatabase::IZMDatabase* Create(std::string)
{
    return new ZMDatabaseCore();
}

extern "C" ZM_PLUGIN_EXPORT void Destroy() {}
