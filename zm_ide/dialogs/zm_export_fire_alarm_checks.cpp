#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"

#include <QCoreApplication>

// An annunciator block shows the three state bits of its controller output and sends that
// output's codes; a controller has outputs 1 to 4. On another number the block would show bits
// of no output of its own and could never send a command, so the export refuses it rather than
// hand the runtime an annunciator that does nothing: the number comes from the block's dialog,
// and only a block whose dialog was never confirmed, or a damaged file, holds another.
// An error, not a warning: the bits are taken modulo 32, so a number such as 11 or 12 shows
// another output's states as this annunciator's, and the runtime cannot tell.
void ZMExportChecks::fireAlarmBlock(ZMCoreBaseElement& element)
{
    const auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(&element);
    const ZMCoreBaseElement* program = element.GetParent();
    if (!block || !program)
        return;
    Zm::CZMFBDSettings record;
    block->GetFBDSettings(record);
    if (!zm_ide::IsAnnunciatorBlockTag(record.special_params) ||
        (record.notifier_number >= 1 && record.notifier_number <= 4))
        return;
    const QString name =
        record.title.empty() ? element.GetName() : QString::fromStdString(record.title);
    error(QCoreApplication::translate(
              "ZMExportToRTMDialog",
              "ERROR: The annunciator block \"%1\" in the program \"%2\" is on controller output "
              "%3, and a controller has the outputs 1 to 4: the block would show no state of its "
              "own and never send its command. Open the program (double-click this line), "
              "double-click the block and choose its annunciator again.")
              .arg(name, QuotedPath(*program), QString::number(record.notifier_number)),
          *program);
}
