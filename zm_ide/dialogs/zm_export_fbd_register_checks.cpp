#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"

#include <QCoreApplication>

// A register of an FBD program passes its value to or from the program's variable of its name;
// the runtime finds none for a register whose variable is missing (as after a paste from another
// program) and fails the program in every run, while the editor's simulation runs it all the same.
// A constant register or a switched-off one reads no variable.
void ZMExportChecks::registerVariable(ZMCoreBaseElement& element)
{
    const auto* reg = dynamic_cast<const ZMCoreProgramFBD_Element_Register*>(&element);
    const ZMCoreBaseElement* program = element.GetParent();
    if (!reg || !program || program->GetType() != ZMElementType::Program_FBD)
        return;
    const Zm::CZMRegisterSettings& record = reg->m_Settings;
    if (record.isOff() || record.RegisterLinkType == CZMLinkType::Constant)
        return;
    const QString title = QString::fromStdString(record.title);
    for (const auto& child : program->GetChildren())
        if (child->GetType() == ZMElementType::Program_FBD_Variable && child->GetName() == title)
            return;
    warning(
        QCoreApplication::translate(
            "ZMExportToRTMDialog",
            "WARNING: The register \"%1\" in the program \"%2\" names no variable of the program, "
            "so the program fails in every run. Open the program (double-click this line) and "
            "add the variable \"%1\" in its variables panel, or delete the register.")
            .arg(title, QuotedPath(*program)),
        *program);
}
