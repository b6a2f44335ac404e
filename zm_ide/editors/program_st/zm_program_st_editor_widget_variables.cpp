// The ST program tab's service of its variables panels: a panel asks, the tab checks the name
// against the declarations in the text, changes the read-only declaration lines and hands the
// request back to the panel that asked (within the signal), which then changes the project tree.
// A name the engineer's own text declares is added as that declaration says (its line becomes
// the variable's declaration line, its comment kept), or refused, saying why, when the panel
// cannot take the declaration over; an Edit to such a name is refused. A variable's line that the
// engineer changed in the text (with a replace in read-only lines) is theirs: an Edit is refused
// rather than take the change away, a Delete leaves the line as an editable one of theirs, and a
// comment they wrote on a variable's line stays on it. A declaration the panel took over from the
// text stays the engineer's: a Delete gives it back as they typed it. Nothing typed goes, and the
// editor's undo history stays. The takeover itself is a step of that history: its undo gives the
// line back as typed and takes the variable out of the panel, its redo takes it over again.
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
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_readonly.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"

#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <utility>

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
    QString typed; // the engineer's line, kept with the variable: a Delete gives it back
    if (own.form != zm_st_compile::TextDeclaration::Form::None) {
        if (const QString why = ownDeclarationRefusal(own, keyword, name); !why.isEmpty()) {
            showRefusal(why, cursor);
            return;
        }
        declaration = zm_st_compile::TakenDeclaration(keyword, own);
        name = own.name;
        typed = own.lineText;
        // The takeover is one step of the text's history, so Ctrl+Z gives the line back as
        // typed and the engineer's older steps stay undoable.
        const int mark = ++m_nLastTakeover;
        m_Takeovers.insert(mark, Takeover{panel == m_pInputPanel, declaration, name, typed});
        m_pEditor->BeginOwnerStep(mark);
        m_pEditor->DeleteString(own.line + 1, true); // the editor counts lines from 1
        insertDeclaration(declaration);
        m_pEditor->EndOwnerStep();
        tellOnStatusLine(tr("\"%1\" takes its type, initial value and comment from its "
                            "declaration in the text, now the variable's declaration line: %2")
                             .arg(name, declaration));
    } else {
        insertDeclaration(declaration);
    }
    panel->addVariable(declaration, name, typed);
}

void ZMProgramSTEditorWidget::insertDeclaration(const QString& declaration)
{
    const QList<int> readOnly = m_pEditor->GetReadOnlyIndexes();
    // The header and "end_program" are read-only: declarations go between them.
    m_pEditor->InsertString(readOnly[readOnly.size() - 2] + 2, declaration, true);
}

void ZMProgramSTEditorWidget::OnTakeoverReplayed(int mark, bool undone)
{
    const auto found = m_Takeovers.constFind(mark);
    if (found == m_Takeovers.constEnd())
        return;
    ZMProgramSTEditorVariablesWidget* panel = found->input ? m_pInputPanel : m_pOutputPanel;
    if (!undone) {
        panel->addVariable(found->declaration, found->name, found->typed);
        return;
    }
    // Gone already when the project tree took it away meanwhile.
    if (ZMCoreProgramSTElement_Variable* variable = takenVariable(*found))
        panel->deleteVariables({variable});
}

QString ZMProgramSTEditorWidget::takeoverUndoRefusal(int mark) const
{
    const auto found = m_Takeovers.constFind(mark);
    if (found == m_Takeovers.constEnd())
        return QString();
    ZMCoreProgramSTElement_Variable* variable = takenVariable(*found);
    if (!variable || variable->GetSettings().GetLinks().GetLinkRecords().isEmpty())
        return QString();
    return tr("Undo would take \"%1\" out of the variables panel and its links with it, which a "
              "redo cannot bring back: remove its links first (Delete connections in the panel), "
              "then undo again. Nothing was undone.")
        .arg(found->name);
}

ZMCoreProgramSTElement_Variable*
ZMProgramSTEditorWidget::takenVariable(const Takeover& takeover) const
{
    for (const auto& child : m_pElement->GetChildren()) {
        auto* variable = dynamic_cast<ZMCoreProgramSTElement_Variable*>(child.get());
        if (variable && variable->GetName() == takeover.name &&
            variable->GetSettings().VariableText() == takeover.declaration)
            return variable;
    }
    return nullptr;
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
        return where + tr("A variable of the panel cannot be of the type %1 (it takes BOOL, BIT, "
                          "REAL, LREAL and the whole-number types): change the declaration's "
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
    if (const QString why = editRefusal(oldName, oldDeclaration, newDeclaration); !why.isEmpty()) {
        showRefusal(why, cursor);
        return;
    }
    // The comment the declaration line carries (taken from the engineer's text) stays with it.
    const int comment = oldDeclaration.indexOf(QStringLiteral("; end_var //"));
    if (comment >= 0 && !newDeclaration.contains(QStringLiteral("//")))
        newDeclaration += oldDeclaration.mid(comment + int(qstrlen("; end_var")));
    if (newDeclaration == oldDeclaration)
        return;
    m_pEditor->ReplaceReadOnlyLine(oldDeclaration, newDeclaration);
    // A declaration the engineer typed stays theirs as the Edit leaves it.
    if (!variable->GetSettings().TypedLine().isEmpty())
        variable->GetSettings().setTypedLine(newDeclaration);
    panel->editVariable(variable, newDeclaration, newName);
}

void ZMProgramSTEditorWidget::OnDeleteVariables(QList<ZMCoreProgramSTElement_Variable*> variables)
{
    ZMProgramSTEditorVariablesWidget* panel = requestingPanel();
    WaitCursor cursor;
    if (!zm_program_variables::ConfirmDeletion(this, cursor))
        return;
    // Each variable's line as the panel wrote it, else the one a replace changed; top down, so
    // that each note names the line it stands in once all are done.
    QList<std::pair<DeclarationLine, ZMCoreProgramSTElement_Variable*>> lines;
    for (ZMCoreProgramSTElement_Variable* variable : variables) {
        const QString& declaration = variable->GetSettings().VariableText();
        const int line = m_pEditor->GetReadOnlyStringIndex(declaration, Qt::CaseInsensitive);
        // A declaration missing from the text leaves the text alone; the element still goes.
        lines.append({line >= 0 ? DeclarationLine{line, declaration}
                                : declarationLineOf(variable->GetName()),
                      variable});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first.line < b.first.line; });
    QStringList notes;
    QList<ZMCoreProgramSTElement_Variable*> intoSections;
    int removed = 0;
    for (const auto& [found, variable] : lines)
        if (found.line > 0)
            removed += removeDeclarationLine(variable, {found.line - removed, found.text}, notes,
                                             intoSections);
    // Once every line the panel wrote is out, so the sections stand where they will stay.
    for (ZMCoreProgramSTElement_Variable* variable : intoSections)
        giveBackIntoSection(variable, notes);
    panel->deleteVariables(variables);
    if (!notes.isEmpty())
        tellOnStatusLine(notes.join(QLatin1Char(' ')));
}

int ZMProgramSTEditorWidget::removeDeclarationLine(
    ZMCoreProgramSTElement_Variable* variable, const DeclarationLine& found, QStringList& notes,
    QList<ZMCoreProgramSTElement_Variable*>& intoSections)
{
    const QString& declaration = variable->GetSettings().VariableText();
    const QString name = variable->GetName();
    const QString line = QString::number(found.line);
    if (found.text != declaration) {
        // A line a replace changed is the engineer's: it stays, theirs to edit.
        m_pEditor->ReleaseReadOnlyLine(found.line);
        notes << tr("The declaration line of \"%1\", line %2: \"%3\", was changed in the text "
                    "and stays as it stands, now a line of your own: remove it there, or add the "
                    "variable again to take it over.")
                     .arg(name, line, found.text);
        return 0;
    }
    if (!variable->GetSettings().TypedLine().isEmpty())
        return giveBackTyped(variable, found, notes, intoSections);
    // The panel writes no comment: one on the line is the engineer's, and stays.
    const int comment = declaration.indexOf(QStringLiteral("; end_var //"));
    if (comment < 0) {
        m_pEditor->DeleteString(found.line, true);
        return 1;
    }
    const QString typed = declaration.mid(comment + int(qstrlen("; end_var ")));
    m_pEditor->ReplaceReadOnlyLine(declaration, typed);
    m_pEditor->ReleaseReadOnlyLine(found.line);
    notes << tr("The comment on the declaration line of \"%1\" stays in line %2, now a line of "
                "your own: \"%3\".")
                 .arg(name, line, typed);
    return 0;
}

int ZMProgramSTEditorWidget::giveBackTyped(ZMCoreProgramSTElement_Variable* variable,
                                           const DeclarationLine& found, QStringList& notes,
                                           QList<ZMCoreProgramSTElement_Variable*>& intoSections)
{
    const QString& declaration = variable->GetSettings().VariableText();
    const QString typed = variable->GetSettings().TypedLine();
    if (!zm_st_compile::IsWholeSection(typed, declaration.section(QLatin1Char(' '), 0, 0))) {
        // A line of a section goes back into a section, where it declares what it did.
        m_pEditor->DeleteString(found.line, true);
        intoSections.append(variable);
        return 1;
    }
    m_pEditor->ReplaceReadOnlyLine(declaration, typed);
    m_pEditor->ReleaseReadOnlyLine(found.line);
    notes << givenBackNote(variable->GetName(), typed);
    return 0;
}

void ZMProgramSTEditorWidget::giveBackIntoSection(ZMCoreProgramSTElement_Variable* variable,
                                                  QStringList& notes)
{
    const QString typed = variable->GetSettings().TypedLine();
    const QString keyword =
        variable->GetSettings().VariableText().section(QLatin1Char(' '), 0, 0).toUpper();
    const QList<int> readOnly = m_pEditor->GetReadOnlyIndexes();
    const int end = zm_st_compile::SectionEndLine(m_pEditor->GetEditorText(), readOnly, keyword);
    // The editor counts lines from 1; a section removed since goes back around the line, where
    // the panel's declarations go.
    QStringList back{typed};
    int at = end + 1;
    if (end < 0) {
        back = QStringList{keyword, typed, QStringLiteral("END_VAR")};
        at = readOnly.size() > 1 ? readOnly[readOnly.size() - 2] + 2 : 1;
    }
    for (int i = 0; i < back.size(); ++i) {
        m_pEditor->InsertString(at + i, back.at(i), true);
        m_pEditor->ReleaseReadOnlyLine(at + i);
    }
    notes << givenBackNote(variable->GetName(), typed);
}

QString ZMProgramSTEditorWidget::givenBackNote(const QString& name, const QString& typed) const
{
    return tr("\"%1\" left the variables panel; its declaration stays in the text as you typed "
              "it, now a line of your own: \"%2\".")
        .arg(name, typed.trimmed());
}

ZMProgramSTEditorWidget::DeclarationLine
ZMProgramSTEditorWidget::declarationLineOf(const QString& name) const
{
    const QList<int> lines = m_pEditor->GetReadOnlyIndexes();
    const QList<QString> texts = m_pEditor->GetReadOnlyStrings();
    for (int i = 0; i < lines.size() && i < texts.size(); ++i) {
        const QList<QString> names = ZMST_ReadOnlyText::VarNames({texts.at(i)});
        if (!names.isEmpty() && names.first().compare(name, Qt::CaseInsensitive) == 0)
            return {lines.at(i) + 1, texts.at(i)};
    }
    return {};
}

QString ZMProgramSTEditorWidget::editRefusal(const QString& oldName, const QString& oldDeclaration,
                                             const QString& newDeclaration) const
{
    const QString nothing = tr("Nothing was changed.");
    if (m_pEditor->GetReadOnlyStringIndex(oldDeclaration, Qt::CaseInsensitive) < 0) {
        const DeclarationLine changed = declarationLineOf(oldName);
        if (changed.line < 0)
            return tr("The program's text holds no declaration line of \"%1\" (\"%2\"), so the "
                      "panel's Edit has no line to change. %3 Delete the variable and add it "
                      "again.")
                .arg(oldName, oldDeclaration, nothing);
        return tr("The declaration line of \"%1\" was changed in the text, line %2: \"%3\", and "
                  "is no longer the one the variable holds, \"%4\": the panel's Edit would take "
                  "that change away. %5 Change the declaration in the text, or delete the "
                  "variable and add it again to take the line over as it stands.")
            .arg(oldName, QString::number(changed.line), changed.text, oldDeclaration, nothing);
    }
    const QString newName = zm_st_compile::DeclarationName(newDeclaration);
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0)
        return QString();
    const zm_st_compile::TextDeclaration own = zm_st_compile::FindTextDeclaration(
        m_pEditor->GetEditorText(), m_pEditor->GetReadOnlyIndexes(),
        newDeclaration.section(QLatin1Char(' '), 0, 0), newName);
    if (own.form == zm_st_compile::TextDeclaration::Form::None)
        return QString();
    return tr("The program's text declares \"%1\" itself, in line %2: \"%3\". Renaming \"%4\" "
              "to it would declare the name twice: choose another name, or remove that "
              "declaration from the text, then edit the variable again. %5")
        .arg(newName, QString::number(own.line + 1), own.lineText.trimmed(), oldName, nothing);
}

void ZMProgramSTEditorWidget::showRefusal(const QString& text, WaitCursor& cursor)
{
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = text;
    zm_kit::ShowCenteredMessageBox(this, request, cursor);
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
