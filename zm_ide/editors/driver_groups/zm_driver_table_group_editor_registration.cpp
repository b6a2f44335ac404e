/*
 * Registers the table editor and, for each general driver group kind, the function that makes its
 * model and delegate. The kinds come from GetGeneralDriverGroupKinds and the makers from kTables,
 * so a new kind needs a row there. Only function pointers are handed over: no table is built
 * during registration.
 */
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_registration.h"

#include "core/base/zm_driver_family.h"
#include "core/elements/zm_core_general_group_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/driver_groups/zm_driver_generator_group_editor_delegate.h"
#include "zm_ide/editors/driver_groups/zm_driver_generator_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_delegate.h"
#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_delegate.h"
#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"

namespace {

// One instance per model and delegate pair, so that kTables can hold plain function pointers.
template <class Model, class Delegate> ZMGeneralGroupTable makeTable()
{
    ZMGeneralGroupTable table;
    // Without a parent the shared pointer is the only owner; a QObject parent would delete the
    // object a second time.
    table.model = QSharedPointer<QAbstractItemModel>(new Model(nullptr));
    table.delegate = QSharedPointer<QAbstractItemDelegate>(new Delegate(nullptr));
    return table;
}

struct GroupTable
{
    ZMElementType group;
    ZMGeneralGroupTable (*make)();
};

// The table of each general group the families' rows name.
const GroupTable kTables[] = {
    {ZMElementType::Group_Read_Write_Driver,
     makeTable<ZMDriverRWGroupModel, ZMDriverRWGroupDelegate>},
    {ZMElementType::Group_Modbus, makeTable<ZMDriverModbusGroupModel, ZMDriverModbusGroupDelegate>},
    {ZMElementType::Group_Generators,
     makeTable<ZMDriverGeneratorGroupModel, ZMDriverGeneratorGroupDelegate>},
};

} // namespace

namespace zm_ide {

void RegisterDriverGroupEditors()
{
    RegisterEditor<ZMGeneralGroupEditorWidget>(kGeneralGroupEditor);
    for (ZMElementType group : GetGeneralDriverGroupKinds()) {
        const GroupTable* found = nullptr;
        // The search runs to the end, so of two rows for one kind the later would count.
        for (const GroupTable& table : kTables)
            found = table.group == group ? &table : found;
        ZM_ASSERT(found && "zm_ide/editors/driver_groups: a general group kind has no table (add "
                           "it to kTables of zm_driver_table_group_editor_registration.cpp)");
        // Keeps a null entry from being read should the assertion not stop the program.
        if (found)
            ZMCoreGeneralGroupElement::SetTableMaker(group, found->make);
    }
}

} // namespace zm_ide
