#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The state bits an annunciator on controller output number shows: 3 (number - 1) on, each taken
// modulo 32, as the block reads them.
QString shownBits(int number)
{
    QStringList bits;
    for (int k = 0; k < 3; ++k)
        bits << QString::number((Zm::uint32_t(3 * (number - 1)) + Zm::uint32_t(k)) & 31u);
    return bits.join(QStringLiteral(", "));
}

} // namespace

// An annunciator block shows the three state bits of its controller output and sends that
// output's codes; a controller has outputs 1 to 4. On another number the runtime runs the block as
// it runs any: it shows the bits of that number taken modulo 32 (those of no output, or on a
// number such as 11 another output's) and has no command code to send. The number comes from the
// block's dialog, so only a block whose dialog was never confirmed, or a damaged file, holds
// another: a warning that says what the block will show.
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
    warning(QCoreApplication::translate(
                "ZMExportToRTMDialog",
                "WARNING: The annunciator block \"%1\" in the program \"%2\" is on controller "
                "output %3, and a controller has the outputs 1 to 4: the block shows bits %4 of "
                "the controller's state word as its states (bits 0 to 11 are those of outputs 1 "
                "to 4) and never sends its command. Open the program (double-click this line), "
                "double-click the block and choose its annunciator again.")
                .arg(name, QuotedPath(*program), QString::number(record.notifier_number),
                     shownBits(record.notifier_number)),
            *program);
}
