#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include <QCoreApplication>

// Some built-in classes exist only so that diagrams which hold them still load: they keep their
// pins and compute nothing, and every run reports success. Their outputs stay at the value they
// hold, which the runtime then writes to the linked variables, so such a block would pass
// unnoticed; the export names each one. A switched-off block runs in neither program.
void ZMExportChecks::idleBlock(ZMCoreBaseElement& element)
{
    const auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(&element);
    const ZMCoreBaseElement* program = element.GetParent();
    if (!block || !program)
        return;
    Zm::CZMFBDSettings record;
    block->GetFBDSettings(record);
    if (record.lib_name != "Embedded" || record.isOff() ||
        !zm_embedded_fbd::ComputesNothing(record.class_id))
        return;
    const QString name =
        record.title.empty() ? element.GetName() : QString::fromStdString(record.title);
    warning(QCoreApplication::translate(
                "ZMExportToRTMDialog",
                "WARNING: The block \"%1\" (class %2) in the program \"%3\" computes nothing: its "
                "outputs never change, and at run time the 0 they hold is written to what they "
                "are linked to. Open the program (double-click this line) and replace the block "
                "with one that computes.")
                .arg(name)
                .arg(record.class_id)
                .arg(QuotedPath(*program)),
            *program);
}
