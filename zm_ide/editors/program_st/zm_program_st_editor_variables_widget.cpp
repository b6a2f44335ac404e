/*
 * Carries out the user's commands on the ST variables of one direction. The On... slots run the
 * dialogs and emit requests, while addVariable, editVariable and deleteVariables do the work on
 * the program element when they are called back. Between the two stands the receiver of the
 * signals, which settles the text first. All three call-backs announce the change before they
 * refresh the panel and report it afterwards, and they need the element and the core to be set.
 */
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editors/program_st/zm_program_st_compile.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget_item.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QGraphicsScene>

namespace {

zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

// The position in the table is the enum value: "INT" stands at index 4 and becomes the dimension
// with the value 4. The table must therefore keep the order of CZMDataDimension, and a new type
// needs both the entry and the loop bound. The comparison is exact, so callers pass the keyword in
// upper case.
CZMDataDimension dimensionOfKeyword(const QString& keyword)
{
    static const char* const kKeywords[] = {"BIT",  "BOOL",  "SINT",   "USINT", "INT",
                                            "UINT", "DINT",  "UDINT",  "LINT",  "ULINT",
                                            "REAL", "LREAL", "STRING", "COLOR"};
    for (int i = 0; i < 14; ++i)
        if (keyword == QLatin1String(kKeywords[i]))
            return static_cast<CZMDataDimension>(i);
    return dtLREAL;
}

} // namespace

ZMProgramSTEditorVariablesWidget::ZMProgramSTEditorVariablesWidget(QWidget* parent)
    : ZMProgramVariablesWidgetOf("ZMProgramSTEditorVariablesWidget", parent)
{
}

void ZMProgramSTEditorVariablesWidget::setElement(ZMCoreProgramSTElement* element)
{
    // The element is kept twice: here with its own type for adding and removing children, and in
    // the shared panel through setProgram. Setting only one would leave the two at odds.
    m_pElement = element;
    setProgram(element);
}

ZMProgramSTEditorVariablesWidget::Row*
ZMProgramSTEditorVariablesWidget::createRow(const QString& name)
{
    return new ZMProgramSTEditorVariablesWidgetItem(name, getDirection());
}

void ZMProgramSTEditorVariablesWidget::requestDeleteLink(ZMCoreBaseElement* variable,
                                                         Zm::int32_t index)
{
    // The cast is unchecked, so the shared panel may only pass variables of an ST program here.
    emit onDeleteLink(static_cast<ZMCoreProgramSTElement_Variable*>(variable), index);
}

QList<ZMProgramSTEditorVariablesWidgetItem*> ZMProgramSTEditorVariablesWidget::Rows() const
{
    QList<ZMProgramSTEditorVariablesWidgetItem*> rows;
    // The static cast holds because createRow makes rows of this one type.
    for (Row* row : rowsOf())
        rows.append(static_cast<ZMProgramSTEditorVariablesWidgetItem*>(row));
    return rows;
}

void ZMProgramSTEditorVariablesWidget::OnAdd()
{
    ZM_ASSERT(m_pElement);
    ZMProgramSTEditVariableDialog dialog(
        false, ProposedName(), static_cast<CZMDataDimension>(options().GetLastVariableDimension()),
        getDirection(), QString(), this);
    dialog.setWindowTitle(QStringLiteral("%1 - %2").arg(directionWord(), tr("Add")));
    // A cancelled dialog leaves the remembered dimension as it was. An accepted one stores it, and
    // the next Add proposes the same type.
    if (dialog.exec() != QDialog::Accepted)
        return;
    options().SetLastVariableDimension(dialog.GetCurrentDimension());
    emit onAddVariable(dialog.ResultText());
}

bool ZMProgramSTEditorVariablesWidget::ParseDeclaration(const QString& text,
                                                        CZMDataDimension& dimension,
                                                        QString& initialValue)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    const int assign = text.indexOf(QStringLiteral(":="));
    const int end = text.indexOf(QLatin1Char(';'));
    // A type needs ":" before ":=" (which is itself a ":"), and the value ends after ":=".
    if (colon < 0 || assign < 0 || end < 0 || end < assign + 2)
        return false;
    // For "var_input Level:REAL:=1.5; end_var" the first ":" is at 15, ":=" at 20 and ";" at 25.
    // The type is then the 4 characters from 16, "REAL", and the value the 3 characters from 22,
    // "1.5".
    dimension = dimensionOfKeyword(text.mid(colon + 1, assign - colon - 1).trimmed().toUpper());
    initialValue = text.mid(assign + 2, end - assign - 2).trimmed();
    return true;
}

void ZMProgramSTEditorVariablesWidget::OnEdit()
{
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    if (selected.size() != 1)
        return;
    ZMCoreProgramSTElement_Variable* variable = selected.first();
    const QString text = variable->GetSettings().VariableText();
    CZMDataDimension dimension = dtLREAL;
    QString value;
    if (!ParseDeclaration(text, dimension, value))
        return;
    ZMProgramSTEditVariableDialog dialog(false, variable->GetSettings().VariableName(), dimension,
                                         getDirection(), value, this);
    dialog.setWindowTitle(QStringLiteral("%1 - %2").arg(directionWord(), tr("Edit")));
    // An accepted dialog that leaves the declaration as it was sends no request, so the program is
    // not changed for nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.ResultText() == text)
        return;
    options().SetLastVariableDimension(dialog.GetCurrentDimension());
    // The old text goes along with the new one, because the variable still holds the old
    // declaration until editVariable is called back.
    emit onEditVariable(variable, text, dialog.ResultText());
}

void ZMProgramSTEditorVariablesWidget::OnCreateByTemplate()
{
    ZM_ASSERT(m_pElement);
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    if (selected.size() != 1)
        return;
    ZMCreateByTemplateDialog dialog(this, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int count = dialog.GetNumber();
    WaitCursor cursor;
    const ZMProgramSTVariableSettings& source = selected.first()->GetSettings();
    // The links are cleared in the copy only, so the new variables start without connections and
    // the template keeps its own.
    ZMProgramSTVariableSettings copy = source;
    copy.GetLinks().GetLinkRecords().clear();
    setBatch(true);
    for (int i = 1; i <= count; ++i) {
        // The names are collected anew for each copy, because the variable requested in the
        // previous pass is by then a child of the element and its name is taken too.
        QList<QString> taken;
        for (const auto& child : m_pElement->GetChildren())
            if (dynamic_cast<ZMCoreProgramSTElement_Variable*>(child.get()))
                taken.append(child->GetName());
        const QString name = TemplateCopyName(source.VariableName(), i, taken);
        copy.setVariableName(name);
        // The text is always derived from the template's, not from the previous copy's, so the
        // name to be replaced is the same in every pass.
        copy.setVariableText(
            zm_st_compile::RenamedDeclaration(source.VariableText(), source.VariableName(), name));
        emit onAddTemlateVariable(copy);
    }
    updateVariablesPanel(true);
    Resize();
    setBatch(false);
    // The change is announced and reported once for the whole batch, after batch mode has ended.
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMProgramSTEditorVariablesWidget::OnDelete()
{
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    if (!selected.isEmpty())
        emit onDeleteVariables(selected);
}

void ZMProgramSTEditorVariablesWidget::addVariable(QString text, QString name, QString typed)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    ZMCoreBaseElement* created = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        m_pElement, ZMElementType::Program_ST_Variable, -1, QString(), -1);
    auto* variable = dynamic_cast<ZMCoreProgramSTElement_Variable*>(created);
    ZM_ASSERT(variable);
    // Text, name, direction and typed line are filled in before the variable joins the tree, so
    // whoever looks at the new child finds it complete. The name is held both in the settings and
    // by the element itself, and the two must agree.
    variable->GetSettings().setVariableText(text);
    variable->GetSettings().setVariableName(name);
    variable->GetSettings().setDirection(getDirection());
    variable->GetSettings().setTypedLine(typed);
    variable->SetName(name);
    notifyAboutChanged();
    m_pElement->Add(variable);
    Resize();
    updateElements();
    SelectByHolder(variable);
    notifyChanged();
}

void ZMProgramSTEditorVariablesWidget::editVariable(ZMCoreProgramSTElement_Variable* variable,
                                                    QString text, QString name)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    ZM_ASSERT(variable);
    // The variable stays the same object and is only renamed in place, so pointers to it remain
    // valid. As in addVariable, the settings and the element both get the name.
    variable->GetSettings().setVariableText(text);
    variable->GetSettings().setVariableName(name);
    variable->SetName(name);
    notifyAboutChanged();
    Resize();
    updateElements();
    SelectByHolder(variable);
    notifyChanged();
    m_pZMCore->SetModified(true);
}

void ZMProgramSTEditorVariablesWidget::deleteVariables(
    QList<ZMCoreProgramSTElement_Variable*> variables)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    notifyAboutChanged();
    // The rows borrow their variables, so all rows are destroyed before the first variable leaves
    // the tree. In the other order a row could still point to a removed variable.
    Scene()->clear();
    for (ZMCoreProgramSTElement_Variable* variable : variables) {
        variable->SetHandler(nullptr);
        m_pElement->Remove(variable);
    }
    Resize();
    updateElements();
    notifyChanged();
}
