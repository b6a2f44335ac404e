#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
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
    if (record.isOff())
        return;
    if (record.lib_name != "Embedded")
        return libraryBlock(record, element.GetName(), *program);
    // The catalogue the diagram and the runtime's interpreter make built-in blocks from; asking
    // for the classes' ids first keeps the library that fills it linked in.
    zm_embedded_fbd::ClassIds();
    if (ZMFBDEmbeddedCatalogue::Find(record.class_id).maker)
        return;
    warning(
        QCoreApplication::translate(
            "ZMExportToRTMDialog",
            "WARNING: The block \"%1\" (class %2) in the program \"%3\" is of no built-in class "
            "this program has (a later version wrote it, or the project file was changed), so "
            "the runtime refuses to run the program. Export the project in the version that "
            "wrote it, or draw the program anew without the block (double-click this line to "
            "open the program).")
            .arg(zm_fbd_idle::NameOf(record, element.GetName()))
            .arg(record.class_id)
            .arg(QuotedPath(*program)),
        *program);
}

// A block of a block library is made from the library file the program folder holds, by the
// library's name; the runtime looks in its own program folder, which the install fills as it
// fills this one. Without the library, or with one that has no such class (an older or newer
// copy), the runtime makes no block and refuses the whole program at every start, while the
// diagram only leaves the block out when it is opened.
void ZMExportChecks::libraryBlock(const Zm::CZMFBDSettings& record, const QString& elementName,
                                  const ZMCoreBaseElement& program)
{
    const CZMFBDsList::LibraryBlock found =
        CZMFBDsList::FindLibraryBlock(record.lib_name, record.class_id);
    if (found == CZMFBDsList::LibraryBlock::Made)
        return;
    const QString library = QString::fromStdString(record.lib_name);
    const QString fault =
        found == CZMFBDsList::LibraryBlock::NoLibrary
            ? QCoreApplication::translate("ZMExportToRTMDialog",
                                          "of the block library \"%1\", which is not installed")
                  .arg(library)
            : QCoreApplication::translate("ZMExportToRTMDialog",
                                          "of the block library \"%1\", whose installed copy has "
                                          "no block of that class (another version of the "
                                          "library wrote it)")
                  .arg(library);
    warning(QCoreApplication::translate(
                "ZMExportToRTMDialog",
                "WARNING: The block \"%1\" (class %2) in the program \"%3\" is %4, so the runtime "
                "refuses to run the program: %5. Install the library's file of the version that "
                "drew the block, or draw the program anew without the block (double-click this "
                "line to open the program).")
                .arg(zm_fbd_idle::NameOf(record, elementName))
                .arg(record.class_id)
                .arg(QuotedPath(program), fault, CZMFBDsList::GetLibraryMendText()),
            program);
}
