// The ST program tab's service of its variables panels: a panel asks, the tab checks the name
// against the declarations in the text, changes the read-only declaration lines and hands the
// request back to the panel that asked (within the signal), which then changes the project tree.
// Removing a variable's links drops both halves of each link.

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/program_st/zm_program_st_compile.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/editor_base/zm_program_variable_links.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"

ZMProgramSTEditorVariablesWidget* ZMProgramSTEditorWidget::requestingPanel() const
{
    QObject* from = sender();
    ZM_ASSERT(from == m_pInputPanel || from == m_pOutputPanel);
    return from == m_pInputPanel ? m_pInputPanel : m_pOutputPanel;
}

bool ZMProgramSTEditorWidget::isDeclared(const QString& name) const
{
    const QList<QString> declared = m_pEditor->GetReadOnlyVarNames();
    for (const QString& known : declared)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ZMProgramSTEditorWidget::showDuplicate(const QString& name)
{
    WaitCursor cursor;
    zm_program_variables::ShowDuplicateName(this, name, cursor);
}

void ZMProgramSTEditorWidget::OnAddVariable(QString declaration)
{
    ZMProgramSTEditorVariablesWidget* panel = requestingPanel();
    WaitCursor cursor;
    const QString name = zm_st_compile::DeclarationName(declaration);
    if (isDeclared(name)) {
        cursor.Restore();
        showDuplicate(name);
        return;
    }
    if (m_pEditor->GetReadOnlyIndexes().size() < 2)
        return;
    // A declaration of the name the text holds itself gives way to the panel's, which stands
    // for the variable from now on: the program declares it once and builds.
    const QString keyword = declaration.section(QLatin1Char(' '), 0, 0);
    const QList<int> own = zm_st_compile::OwnDeclarationLines(
        m_pEditor->GetEditorText(), m_pEditor->GetReadOnlyIndexes(), keyword, name);
    for (auto line = own.crbegin(); line != own.crend(); ++line)
        m_pEditor->DeleteString(*line + 1, false); // the editor counts lines from 1
    const QList<int> readOnly = m_pEditor->GetReadOnlyIndexes();
    // The header and "end_program" are read-only: declarations go between them.
    m_pEditor->InsertString(readOnly[readOnly.size() - 2] + 2, declaration, true);
    panel->addVariable(declaration, name);
}

void ZMProgramSTEditorWidget::OnInputAddTemlateVariable(ZMProgramSTVariableSettings& settings)
{
    if (isDeclared(settings.VariableName())) {
        showDuplicate(settings.VariableName());
        return;
    }
    OnAddVariable(settings.VariableText());
}

void ZMProgramSTEditorWidget::OnOutputAddTemlateVariable(ZMProgramSTVariableSettings& settings)
{
    OnInputAddTemlateVariable(settings);
}

void ZMProgramSTEditorWidget::OnEditVariable(ZMCoreProgramSTElement_Variable* variable,
                                             QString oldDeclaration, QString newDeclaration)
{
    ZMProgramSTEditorVariablesWidget* panel = requestingPanel();
    ZM_ASSERT(variable);
    WaitCursor cursor;
    const QString newName = zm_st_compile::DeclarationName(newDeclaration);
    const QString oldName = variable->GetName();
    const QList<QString> declared = m_pEditor->GetReadOnlyVarNames();
    for (const QString& known : declared) {
        if (known == oldName)
            continue;
        if (known.compare(newName, Qt::CaseInsensitive) == 0) {
            cursor.Restore();
            showDuplicate(newName);
            return;
        }
    }
    m_pEditor->ReplaceReadOnlyLine(oldDeclaration, newDeclaration);
    panel->editVariable(variable, newDeclaration, newName);
}

void ZMProgramSTEditorWidget::OnDeleteVariables(QList<ZMCoreProgramSTElement_Variable*> variables)
{
    ZMProgramSTEditorVariablesWidget* panel = requestingPanel();
    WaitCursor cursor;
    if (!zm_program_variables::ConfirmDeletion(this, cursor))
        return;
    for (ZMCoreProgramSTElement_Variable* variable : variables) {
        const int line = m_pEditor->GetReadOnlyStringIndex(variable->GetSettings().VariableText(),
                                                           Qt::CaseInsensitive);
        // A declaration missing from the text leaves the text alone; the element still goes.
        if (line >= 0)
            m_pEditor->DeleteString(line, true);
    }
    panel->deleteVariables(variables);
}

void ZMProgramSTEditorWidget::OnInputDeleteLink(ZMCoreProgramSTElement_Variable* variable,
                                                Zm::int32_t index)
{
    deleteLink(variable, index);
}

void ZMProgramSTEditorWidget::OnOutputDeleteLink(ZMCoreProgramSTElement_Variable* variable,
                                                 Zm::int32_t index)
{
    deleteLink(variable, index);
}

void ZMProgramSTEditorWidget::deleteLink(ZMCoreProgramSTElement_Variable* variable,
                                         Zm::int32_t index)
{
    zm_program_variables::DeleteVariableLinks(m_pZMCore, variable, index);
}
