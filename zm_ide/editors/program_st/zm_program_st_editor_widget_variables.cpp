// The ST program tab's service of its variables panels: a panel asks, the tab checks the name
// against the declarations in the text, changes the read-only declaration lines and hands the
// request back to the panel that asked (within the signal), which then changes the project tree.
// A name the engineer's own text declares is added as that declaration says (its line becomes
// the variable's declaration line, its comment kept), or refused, saying why, when the panel
// cannot take the declaration over; nothing typed goes, and the editor's undo history stays.
// Removing a variable's links drops both halves of each link.

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/program_st/zm_program_st_compile.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/editor_base/zm_program_variable_links.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"

#include <QMainWindow>
#include <QStatusBar>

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
    QString name = zm_st_compile::DeclarationName(declaration);
    if (isDeclared(name)) {
        cursor.Restore();
        showDuplicate(name);
        return;
    }
    if (m_pEditor->GetReadOnlyIndexes().size() < 2)
        return;
    // The engineer's own declaration of the name stays what it says: the variable takes its
    // type, initial value and comment, and its line becomes the variable's declaration line.
    const QString keyword = declaration.section(QLatin1Char(' '), 0, 0);
    const zm_st_compile::TextDeclaration own = zm_st_compile::FindTextDeclaration(
        m_pEditor->GetEditorText(), m_pEditor->GetReadOnlyIndexes(), keyword, name);
    if (own.form != zm_st_compile::TextDeclaration::Form::None) {
        if (const QString why = ownDeclarationRefusal(own, keyword, name); !why.isEmpty()) {
            zm_kit::MessageBoxRequest request;
            request.title = zm_ide::Settings::instance()->GetProgramTitle();
            request.text = why;
            zm_kit::ShowCenteredMessageBox(this, request, cursor);
            return;
        }
        declaration = zm_st_compile::TakenDeclaration(keyword, own);
        name = own.name;
        m_pEditor->DeleteString(own.line + 1, true); // the editor counts lines from 1
        tellOnStatusLine(tr("\"%1\" takes its type, initial value and comment from its "
                            "declaration in the text, now the variable's declaration line: %2")
                             .arg(name, declaration));
    }
    const QList<int> readOnly = m_pEditor->GetReadOnlyIndexes();
    // The header and "end_program" are read-only: declarations go between them.
    m_pEditor->InsertString(readOnly[readOnly.size() - 2] + 2, declaration, true);
    panel->addVariable(declaration, name);
}

QString ZMProgramSTEditorWidget::ownDeclarationRefusal(const zm_st_compile::TextDeclaration& own,
                                                       const QString& keyword,
                                                       const QString& name) const
{
    using Form = zm_st_compile::TextDeclaration::Form;
    const QString where = tr("The program's text declares \"%1\" itself, in line %2: \"%3\". ")
                              .arg(name, QString::number(own.line + 1), own.lineText.trimmed());
    if (own.form == Form::Other)
        return where +
               tr("The variables panel takes over a declaration of one name on its line in a "
                  "%1 ... END_VAR section, and only when the text declares the name once: change "
                  "that declaration so, or remove it, then add the variable again. Nothing was "
                  "changed.")
                   .arg(keyword.toUpper());
    if (!ZMProgramSTEditVariableDialog::OffersType(own.type))
        return where + tr("A variable of the panel cannot be of the type %1 (it takes BOOL, REAL, "
                          "LREAL and the whole-number types of 8 to 32 bits): change the "
                          "declaration's "
                          "type, or remove the declaration, then add the variable again. Nothing "
                          "was changed.")
                           .arg(own.type);
    return QString();
}

void ZMProgramSTEditorWidget::tellOnStatusLine(const QString& text)
{
    // How long the note stays, as the other notes of the window's status bar.
    constexpr int kNoteShownMs = 10000;
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(text, kNoteShownMs);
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
    // The comment the declaration line carries (taken from the engineer's text) stays with it.
    const int comment = oldDeclaration.indexOf(QStringLiteral("; end_var //"));
    if (comment >= 0 && !newDeclaration.contains(QStringLiteral("//")))
        newDeclaration += oldDeclaration.mid(comment + int(qstrlen("; end_var")));
    if (newDeclaration == oldDeclaration)
        return;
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
