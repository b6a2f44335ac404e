#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_registration.h"

#include "core/elements/zm_core_general_group_element.h"
#include "zm_ide/editors/driver_groups/zm_driver_generator_group_editor_delegate.h"
#include "zm_ide/editors/driver_groups/zm_driver_generator_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_delegate.h"
#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_delegate.h"
#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"

namespace {

template <class Model, class Delegate> ZMGeneralGroupTable makeTable()
{
    ZMGeneralGroupTable table;
    table.model = QSharedPointer<QAbstractItemModel>(new Model(nullptr));
    table.delegate = QSharedPointer<QAbstractItemDelegate>(new Delegate(nullptr));
    return table;
}

} // namespace

namespace zm_ide {

void RegisterDriverGroupEditors()
{
    RegisterEditor<ZMGeneralGroupEditorWidget>(kGeneralGroupEditor);
    ZMCoreGeneralGroupElement::SetTableMaker(
        ZMElementType::Group_Read_Write_Driver,
        makeTable<ZMDriverRWGroupModel, ZMDriverRWGroupDelegate>);
    ZMCoreGeneralGroupElement::SetTableMaker(
        ZMElementType::Group_Modbus,
        makeTable<ZMDriverModbusGroupModel, ZMDriverModbusGroupDelegate>);
    ZMCoreGeneralGroupElement::SetTableMaker(
        ZMElementType::Group_Generators,
        makeTable<ZMDriverGeneratorGroupModel, ZMDriverGeneratorGroupDelegate>);
}

} // namespace zm_ide
