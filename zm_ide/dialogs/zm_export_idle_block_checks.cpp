#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "zm_ide/fbd/main/zm_fbd_idle_blocks.h"

#include <QCoreApplication>

// Some built-in classes exist only so that diagrams which hold them still load: they keep their
// pins and compute nothing, and every run reports success, so such a block would pass unnoticed;
// the export names each one as the FBD editor does. A switched-off block runs in neither program.
void ZMExportChecks::idleBlock(ZMCoreBaseElement& element)
{
    const auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(&element);
    const ZMCoreBaseElement* program = element.GetParent();
    if (!block || !program)
        return;
    Zm::CZMFBDSettings record;
    block->GetFBDSettings(record);
    if (!zm_fbd_idle::ComputesNothing(record))
        return;
    const auto translated = [](const char* text) {
        return QCoreApplication::translate("ZMExportToRTMDialog", text);
    };
    const QString where = translated(" in the program \"%1\"").arg(QuotedPath(*program));
    warning(translated("WARNING: %1 Open the program (double-click this line) and replace the "
                       "block with one that computes.")
                .arg(zm_fbd_idle::Fact(zm_fbd_idle::NameOf(record, element.GetName()),
                                       record.class_id, where)),
            *program);
}
