/*
 * Registers an editor page for the editor keys that the driver family kinds name. The kinds decide
 * what gets registered: their keys are looked up in a constant table that pairs a key with a
 * function registering one widget class. A table row whose key no kind names is therefore never
 * registered.
 */
#include "zm_ide/editors/drivers/zm_driver_editors_registration.h"

#include "core/base/zm_driver_family.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_database_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_error_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_register_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_rtu_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_tag_editor_widget.h"
#include "zm_ide/editors/drivers/zm_generator_editor_widget.h"
#include "zm_ide/editors/drivers/zm_sql_database_editor_widget.h"

#include <cstring>

namespace {

struct Page
{
    const char* key;
    // An instantiation of RegisterEditor, so the widget class is fixed by the table row and only
    // the key is passed at run time.
    void (*registerPage)(const char* key);
};

// The page of each editor key the families' rows name (their groups' table editor aside).
const Page kPages[] = {
    {kDriverRWEditor, zm_ide::RegisterEditor<ZMDriverRWEditorWidget>},
    {kDriverRWTagEditor, zm_ide::RegisterEditor<ZMDriverRWTagEditorWidget>},
    {kDriverModbusTCPEditor, zm_ide::RegisterEditor<ZMDriverModbusTCPEditorWidget>},
    {kDriverModbusRTUEditor, zm_ide::RegisterEditor<ZMDriverModbusRTUEditorWidget>},
    {kDriverModbusErrorEditor, zm_ide::RegisterEditor<ZMDriverModbusErrorEditorWidget>},
    {kDriverModbusRegisterEditor, zm_ide::RegisterEditor<ZMDriverModbusRegisterEditorWidget>},
    {kGeneratorEditor, zm_ide::RegisterEditor<ZMGeneratorEditorWidget>},
    {kDatabaseEditor, zm_ide::RegisterEditor<ZMDatabaseEditorWidget>},
    {kSQLDatabaseEditor, zm_ide::RegisterEditor<ZMSQLDatabaseEditorWidget>},
};

// The key must not be null, since strcmp reads it. The result points into the static table, so it
// stays valid and nobody frees it.
const Page* pageOf(const char* key)
{
    for (const Page& page : kPages) {
        // Compares the characters, because equal keys need not share one address.
        if (std::strcmp(page.key, key) == 0)
            return &page;
    }
    return nullptr;
}

} // namespace

namespace zm_ide {

void RegisterDriverEditors()
{
    for (const ZMDriverFamilyKind* kind : GetDriverFamilyKinds()) {
        // The null test comes before pageOf, which relies on it.
        if (!kind->editor || IsGeneralDriverGroup(*kind))
            continue;
        const Page* page = pageOf(kind->editor);
        ZM_ASSERT(page && "zm_ide/editors/drivers: a data-source kind's editor key has no page "
                          "(add it to kPages of zm_driver_editors_registration.cpp)");
        // Keeps a missing page from being dereferenced should execution continue past the
        // assertion; the remaining kinds are still registered.
        if (page)
            page->registerPage(page->key);
    }
}

} // namespace zm_ide
