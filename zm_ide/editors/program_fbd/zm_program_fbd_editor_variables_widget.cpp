/*
 * Turns the requests of one variables panel into dialogs and signals, and carries out the changes
 * that come back. OnAdd, OnEdit, OnDelete and OnCreateByTemplate only emit; the addVariable,
 * editVariable and deleteVariables methods change the program element and its variables. A single
 * addition, an edit or a deletion refreshes the rows itself, while template copies share one
 * refresh after the loop. setElement has to run first, because nearly every path asserts or uses
 * m_pElement.
 */
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget.h"

#include "core/base/zm_core.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget_item.h"
#include "zm_ide/editor_base/zm_program_variable_links.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QGraphicsScene>

namespace {

// Returns a reference, so the data type OnAdd remembers lands in the shared settings object and
// not in a copy.
zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

// Registers the tuple under the same spelling as in the onVariableParamsChanged signature, which
// Qt needs to carry the argument through a queued connection. Runs once, during static
// initialisation.
const int kParamsType = qRegisterMetaType<variableParamsChanged_t>("variableParamsChanged_t");

} // namespace

ZMProgramFBDEditorVariablesWidget::ZMProgramFBDEditorVariablesWidget(QWidget* parent)
    : ZMProgramVariablesWidgetOf("ZMProgramFBDEditorVariablesWidget", parent)
{
    Q_UNUSED(kParamsType);
    resize(366, 654);
}

// The program is held twice, typed here and in the shared panel through setProgram. Both must
// change together, or the rows and the methods below would work on different programs.
void ZMProgramFBDEditorVariablesWidget::setElement(ZMCoreProgramFBDElement* element)
{
    m_pElement = element;
    setProgram(element);
}

// The row factory of the shared panel. Rows() casts each row back to this type without a check, so
// no other row type may be created here.
ZMProgramFBDEditorVariablesWidget::Row*
ZMProgramFBDEditorVariablesWidget::createRow(const QString& name)
{
    return new ZMProgramFBDEditorVariablesWidgetItem(name, getDirection());
}

// The cast is unchecked and relies on the shared panel passing FBD variables only.
void ZMProgramFBDEditorVariablesWidget::requestDeleteLink(ZMCoreBaseElement* variable,
                                                          Zm::int32_t index)
{
    emit onDeleteLink(static_cast<ZMCoreProgramFBDElement_Variable*>(variable), index);
}

QList<ZMProgramFBDEditorVariablesWidgetItem*> ZMProgramFBDEditorVariablesWidget::Rows() const
{
    QList<ZMProgramFBDEditorVariablesWidgetItem*> rows;
    for (Row* row : rowsOf())
        rows.append(static_cast<ZMProgramFBDEditorVariablesWidgetItem*>(row));
    return rows;
}

// Uses the direction passed in and not the panel's own getDirection(), so an inputs panel can also
// list the outputs.
QStringList ZMProgramFBDEditorVariablesWidget::GetVariablesNames(CZMDirection direction)
{
    ZM_ASSERT(m_pElement);
    return zm_program_variables::FBDVariableNames(m_pElement, direction);
}

CZMDataDimension ZMProgramFBDEditorVariablesWidget::GetVariableDimension(const QString& name)
{
    ZM_ASSERT(m_pElement);
    return zm_program_variables::FBDVariableDimension(m_pElement, name);
}

QString ZMProgramFBDEditorVariablesWidget::GetVariableInitialValue(const QString& name)
{
    ZM_ASSERT(m_pElement);
    return zm_program_variables::FBDVariableInitialValue(m_pElement, name);
}

void ZMProgramFBDEditorVariablesWidget::OnAdd()
{
    ZM_ASSERT(m_pElement);
    // The new variable is offered with the data type of the last accepted addition.
    ZMEditVariableDialog dialog(false, ProposedName(),
                                static_cast<CZMDataDimension>(options().GetLastVariableDimension()),
                                getDirection(), QString(), this, nullptr);
    dialog.setWindowTitle(QStringLiteral("%1 - %2").arg(directionWord(), tr("Add")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored only after acceptance, so a cancelled dialog leaves the remembered data type alone.
    options().SetLastVariableDimension(dialog.GetCurrentDimension());
    emit onAddVariable(dialog.ResultText());
}

// Works on exactly one selected variable; none or several do nothing. The variable itself stays
// unchanged here, as the new values travel in the record text until editVariable reads them.
void ZMProgramFBDEditorVariablesWidget::OnEdit()
{
    const QList<ZMCoreProgramFBDElement_Variable*> selected = SelectedVariables();
    if (selected.size() != 1)
        return;
    ZMCoreProgramFBDElement_Variable* variable = selected.first();
    const ZMProgramFBDVariableSettings& settings = variable->GetSettings();
    ZMEditVariableDialog dialog(settings.IsLinks(), variable->GetName(), settings.Dimension(),
                                settings.Direction(), settings.InitialValue(), this, nullptr);
    dialog.setWindowTitle(QStringLiteral("%1 - %2").arg(directionWord(), tr("Edit")));
    // An empty record counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.ResultText().isEmpty())
        return;
    emit onEditVariable(variable, dialog.ResultText());
}

// Makes the requested number of copies of the single selected variable. Each copy goes out through
// a signal, and the rows are rebuilt once after the loop instead of once per copy.
void ZMProgramFBDEditorVariablesWidget::OnCreateByTemplate()
{
    ZM_ASSERT(m_pElement);
    const QList<ZMCoreProgramFBDElement_Variable*> selected = SelectedVariables();
    if (selected.size() != 1)
        return;
    ZMCreateByTemplateDialog dialog(this, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int count = dialog.GetNumber();
    WaitCursor cursor;
    // The copies take the variable's kind and initial value, but none of its links.
    ZMProgramFBDVariableSettings copy = selected.first()->GetSettings();
    // Clears the links of the local copy only; the selected variable keeps its own.
    copy.ClearLinks();
    // Taken before the loop, because setVariableName overwrites the name in copy on each pass.
    // Otherwise the second name would be built from the first copy's name.
    const QString base = copy.VariableName();
    setBatch(true);
    for (int i = 1; i <= count; ++i) {
        // Collected anew on each pass, so that a copy added by the previous emit already counts as
        // taken.
        QList<QString> taken;
        for (ZMCoreBaseElement* variable : kindVariables())
            taken.append(static_cast<ZMCoreProgramFBDElement_Variable*>(variable)
                             ->GetSettings()
                             .VariableName());
        copy.setVariableName(TemplateCopyName(base, i, taken));
        // Passes a reference to a local object that the next pass changes, so the receiver has to
        // use it within the emit; a queued connection would not do.
        emit onAddTemlateVariable(copy);
    }
    updateVariablesPanel(true);
    Resize();
    setBatch(false);
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMProgramFBDEditorVariablesWidget::OnDelete()
{
    const QList<ZMCoreProgramFBDElement_Variable*> selected = SelectedVariables();
    if (!selected.isEmpty())
        emit onDeleteVariables(selected);
}

ZMCoreProgramFBDElement_Variable*
ZMProgramFBDEditorVariablesWidget::newVariable(const QString& name, CZMDirection direction,
                                               CZMDataDimension dimension,
                                               const QString& initialValue)
{
    // The factory returns the base type, so the cast is checked and asserted before the settings
    // are filled.
    ZMCoreBaseElement* created = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        m_pElement, ZMElementType::Program_FBD_Variable, -1, QString(), -1);
    auto* variable = dynamic_cast<ZMCoreProgramFBDElement_Variable*>(created);
    ZM_ASSERT(variable);
    ZMProgramFBDVariableSettings& settings = variable->GetSettings();
    settings.setVariableName(name);
    settings.setDirection(direction);
    settings.setDimension(dimension);
    settings.setInitialValue(initialValue);
    // The name is held both in the settings and on the element; editVariable writes both as well.
    variable->SetName(name);
    return variable;
}

// Only inserts: no change notice, no new rows, no modified mark, all of which are left to the
// caller.
void ZMProgramFBDEditorVariablesWidget::addVariable(ZMCoreBaseElement* element)
{
    ZM_ASSERT(m_pElement);
    const QList<ZMCoreBaseElement*> variables = kindVariables();
    // With the last variable at index 4 the new one goes to 5, next to its kind and not at the end
    // of the program's children.
    const int index = variables.isEmpty() ? 0 : m_pElement->IndexOf(variables.last()) + 1;
    m_pElement->Insert(index, element);
}

void ZMProgramFBDEditorVariablesWidget::addVariable(QString record)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    zm_program_variables::VariableRecord values;
    // Nothing has been touched yet, so an unreadable record leaves the program as it was.
    if (!zm_program_variables::ReadVariableRecord(record, values))
        return;
    ZMCoreProgramFBDElement_Variable* variable =
        newVariable(values.name, values.direction, values.dimension, values.initialValue);
    notifyAboutChanged();
    addVariable(static_cast<ZMCoreBaseElement*>(variable));
    // The rows are rebuilt before SelectByHolder, which needs a row for the new variable.
    Resize();
    updateElements();
    SelectByHolder(variable);
    notifyChanged();
    m_pZMCore->SetModified(true);
}

// Builds a separate element from four values of the settings, so the caller can reuse the same
// object for the next copy. OnCreateByTemplate refreshes the rows afterwards.
void ZMProgramFBDEditorVariablesWidget::addVariable(ZMProgramFBDVariableSettings& settings)
{
    ZM_ASSERT(m_pElement);
    addVariable(static_cast<ZMCoreBaseElement*>(
        newVariable(settings.VariableName(), settings.Direction(), settings.Dimension(),
                    settings.InitialValue())));
}

void ZMProgramFBDEditorVariablesWidget::editVariable(ZMCoreProgramFBDElement_Variable* variable,
                                                     QString record)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    ZM_ASSERT(variable);
    zm_program_variables::VariableRecord values;
    if (!zm_program_variables::ReadVariableRecord(record, values))
        return;
    ZMProgramFBDVariableSettings& settings = variable->GetSettings();
    const QString oldName = variable->GetName();
    // Must be captured before the setters run, since settings refers to the variable's live data.
    const variableParamsChanged_t before{settings.Dimension(), settings.Direction(),
                                         settings.InitialValue()};
    const variableParamsChanged_t after{values.dimension, values.direction, values.initialValue};
    const bool renamed = values.name != oldName;
    if (renamed) {
        variable->SetName(values.name);
        settings.setVariableName(values.name);
    }
    settings.setDimension(values.dimension);
    settings.setDirection(values.direction);
    settings.setInitialValue(values.initialValue);
    updateVariablesPanel(true);
    SelectByHolder(variable);
    // The rename is announced first, because the parameters signal below already uses the new
    // name. A pure rename leaves both tuples equal and sends only this signal; a rename with a new
    // data type sends both.
    if (renamed)
        emit onVariableNameChanged(oldName, values.name);
    if (before != after)
        emit onVariableParamsChanged(values.name, after);
}

void ZMProgramFBDEditorVariablesWidget::deleteVariables(
    QList<ZMCoreProgramFBDElement_Variable*> variables)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    notifyAboutChanged();
    // The rows point to variables, so they go before any variable is removed.
    Scene()->clear();
    int removed = 0;
    for (ZMCoreProgramFBDElement_Variable* variable : variables) {
        // Skips a variable that is not in this program, including one listed twice whose first
        // mention was already removed.
        if (m_pElement->IndexOf(variable) < 0)
            continue;
        variable->SetHandler(nullptr);
        m_pElement->Remove(variable);
        ++removed;
    }
    Resize();
    updateElements();
    notifyChanged();
    // The properties sheet may still show a removed variable, so it is reset; without a sheet the
    // pointer is null.
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
    // When every variable was skipped, the rows are still rebuilt but the project is not marked as
    // modified.
    if (removed > 0)
        m_pZMCore->SetModified(true);
}
