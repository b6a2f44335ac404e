// A Modbus master: what its family shares and the plug-in interfaces are fine, another module's
// headers are not, whichever way they are written.
#include "drivers/modbus/modbus_client/zm_modbus_client.h"
#include "drivers/modbus/modbus_common/zm_modbus_config.h"
#include "zm_common/plugins/zm_driver_interface.h"
#include "core/base/zm_model.h"
#include "drivers/database/zm_db/zm_database_core.h"
#include <zm_st_intrpr/zm_st_intrpr.h>
#include "plugins/dezedo_a/zm_dezedo_a_blocks.h"
