// Variables have no editor tab: the tab view edits them in the variable dialog, refuses a name
// that a sibling variable bears (letter case ignored), and stores what changed.

#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_variable_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QMessageBox>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace {

// The dialog's answer in plain values; applyAnswer converts the two numbers to CZMDataDimension
// and CZMDirection.
struct VariableAnswer
{
    QString name;
    int dimension = 0;
    int direction = 0;
    QString initialValue;
};

// Reads the attributes of the XML element record. With name A and dimension 2 as its only
// attributes, the answer is A, 2, direction 0 and an empty initial value. An absent or non-numeric
// number also falls back to 0, whereas malformed XML or a missing record element throws a
// property_tree exception.
VariableAnswer readAnswer(const QString& text)
{
    namespace pt = boost::property_tree;
    pt::ptree tree;
    // UTF-8 on the way in matches fromStdString on the way out, so names beyond ASCII survive the
    // parser.
    std::istringstream in(text.toUtf8().toStdString());
    pt::read_xml(in, tree);
    const pt::ptree& record = tree.get_child("record");
    VariableAnswer answer;
    answer.name = QString::fromStdString(record.get<std::string>("<xmlattr>.name", ""));
    answer.dimension = record.get<int>("<xmlattr>.dimension", 0);
    answer.direction = record.get<int>("<xmlattr>.direction", 0);
    answer.initialValue = QString::fromStdString(record.get<std::string>("<xmlattr>.init_v", ""));
    return answer;
}

// The variable itself is among the children searched, so ask only about a name that differs from
// its own by more than letter case. Elements that are not variables may share the name.
bool siblingBears(ZMCoreBaseElement* variable, const QString& name)
{
    const auto& siblings = variable->GetParent()->GetChildren();
    for (int i = siblings.size() - 1; i >= 0; --i) {
        ZMCoreBaseElement* sibling = siblings.at(i).data();
        if (dynamic_cast<ZMCoreVariableElement*>(sibling) &&
            sibling->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Stores the answer; true when anything changed.
bool applyAnswer(ZMCoreVariableElement* variable, const VariableAnswer& answer)
{
    ZMVariableSettings& settings = variable->GetSettings();
    bool changed = false;
    // An exact comparison, so a change of letter case alone counts as a rename. The name is kept
    // in both the element and its settings, and the two must be set together.
    if (answer.name != variable->GetName()) {
        variable->SetName(answer.name);
        settings.setVariableName(answer.name);
        changed = true;
    }
    // The variable itself refuses a new type while far ends carry the present one.
    if (CZMDataDimension(answer.dimension) != settings.Dimension() &&
        variable->ChangeDimension(CZMDataDimension(answer.dimension)))
        changed = true;
    if (CZMDirection(answer.direction) != settings.Direction()) {
        settings.setDirection(CZMDirection(answer.direction));
        changed = true;
    }
    if (answer.initialValue.toUtf8() != settings.InitialValue().toUtf8()) {
        settings.setInitialValue(answer.initialValue);
        changed = true;
    }
    return changed;
}

} // namespace

void ZMMainTabViewWidget::DoOpenVariableDialog(ZMCoreBaseElement* pElement)
{
    WaitCursor wait;
    auto* variable = dynamic_cast<ZMCoreVariableElement*>(pElement);
    if (!variable)
        return;
    const ZMVariableSettings& settings = variable->GetSettings();
    ZMEditVariableDialog dialog(variable->IsLinks(), variable->GetName(), settings.Dimension(),
                                settings.Direction(), settings.InitialValue(), this, nullptr);
    dialog.SetFlags(VariableDialogFlag::KeepSpacesInName);
    // The normal cursor has to be back while the dialog waits for the user.
    wait.Restore();
    if (dialog.exec() != QDialog::Accepted)
        return;
    wait.Else();
    // Runs before the checks below, so the chosen type is remembered even if the name is then
    // refused or nothing changes.
    zm_ide::Settings::instance()->m_ProgramSettings.SetLastVariableDimension(
        int(dialog.GetCurrentDimension()));
    const VariableAnswer answer = readAnswer(dialog.ResultText());
    ZM_ASSERT(!answer.name.isEmpty() && "zm_ide/widgets/zm_main_tab_view_widget: nameless answer");
    // Renaming Speed to speed skips the search, which would find the variable itself; renaming it
    // to LEVEL beside a sibling Level is refused.
    if (answer.name.compare(variable->GetName(), Qt::CaseInsensitive) != 0 &&
        siblingBears(variable, answer.name)) {
        wait.Restore();
        QMessageBox::critical(
            this, zm_ide::Settings::instance()->GetProgramTitle(),
            tr("Sorry, but variable with that name \"%1\" already exists!").arg(answer.name),
            QMessageBox::Ok);
        // A refusal drops the whole answer, including a changed type, direction or initial value.
        return;
    }
    // Has to be worked out before applyAnswer, which overwrites the name it compares with.
    const bool renamed = answer.name != variable->GetName();
    if (!applyAnswer(variable, answer))
        return;
    // The tree's own rename tells the sheet and the tabs; this one happens beside it.
    if (renamed)
        emit onElementNameChanged(variable);
    // Reached only when something was stored, so an unchanged answer leaves the project unmodified
    // and the undo histories intact.
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    if (m_pCore)
        m_pCore->SetModified(true);
    repaintEditors(true);
}
