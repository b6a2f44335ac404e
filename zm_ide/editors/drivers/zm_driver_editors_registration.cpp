#include "zm_ide/editors/drivers/zm_driver_editors_registration.h"

#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "zm_ide/editors/drivers/zm_database_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_error_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_register_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_rtu_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_tag_editor_widget.h"
#include "zm_ide/editors/drivers/zm_generator_editor_widget.h"
#include "zm_ide/editors/drivers/zm_sql_database_editor_widget.h"

namespace zm_ide {

void RegisterDriverEditors()
{
    RegisterEditor<ZMDriverRWEditorWidget>(kDriverRWEditor);
    RegisterEditor<ZMDriverRWTagEditorWidget>(kDriverRWTagEditor);
    RegisterEditor<ZMDriverModbusTCPEditorWidget>(kDriverModbusTCPEditor);
    RegisterEditor<ZMDriverModbusRTUEditorWidget>(kDriverModbusRTUEditor);
    RegisterEditor<ZMDriverModbusErrorEditorWidget>(kDriverModbusErrorEditor);
    RegisterEditor<ZMDriverModbusRegisterEditorWidget>(kDriverModbusRegisterEditor);
    RegisterEditor<ZMGeneratorEditorWidget>(kGeneratorEditor);
    RegisterEditor<ZMDatabaseEditorWidget>(kDatabaseEditor);
    RegisterEditor<ZMSQLDatabaseEditorWidget>(kSQLDatabaseEditor);
}

} // namespace zm_ide
