#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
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

// The diagram leaves such a block out and keeps its record, so the program saves and exports
// with it; the runtime's interpreter has the same built-in classes and refuses to load a
// diagram holding one it lacks, so the program would not run at all, with a fault at every start.
// A switched-off block runs nowhere and is made by neither program.
void ZMExportChecks::unknownBlock(ZMCoreBaseElement& element)
{
    const auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(&element);
    const ZMCoreBaseElement* program = element.GetParent();
    if (!block || !program)
        return;
    Zm::CZMFBDSettings record;
    block->GetFBDSettings(record);
    if (record.lib_name != "Embedded" || record.isOff())
        return;
    // The catalogue the diagram and the runtime's interpreter make built-in blocks from; asking
    // for the classes' ids first keeps the library that fills it linked in.
    zm_embedded_fbd::ClassIds();
    if (ZMFBDEmbeddedCatalogue::Find(record.class_id).maker)
        return;
    error(QCoreApplication::translate(
              "ZMExportToRTMDialog",
              "ERROR: The block \"%1\" (class %2) in the program \"%3\" is of no built-in class "
              "this program has (a later version wrote it, or the project file was changed), so "
              "the runtime refuses to run the program. Export the project in the version that "
              "wrote it, or draw the program anew without the block (double-click this line to "
              "open the program).")
              .arg(zm_fbd_idle::NameOf(record, element.GetName()))
              .arg(record.class_id)
              .arg(QuotedPath(*program)),
          *program);
}
