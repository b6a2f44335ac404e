/*
 * Carries out the edits that simple element forms have in common: a rename, a long text edited
 * behind a read-only field, and a reload after Return. The free functions change the element and
 * return true when a commit has to follow; CommitName and EditComment then call UpdateAll, which
 * hands the element, the project and the tab view to CommitStructural. The full comment is kept in
 * m_sComment because its field shows a short form, so ShowComment has to run before EditComment
 * opens the dialog on it. SetControls fills the list on which BlockSignals and ReleaseAll act.
 */
#include "zm_ide/editors/elements/zm_element_form_editor.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_arm_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/izm_main_tab_view_widget.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

namespace zm_element_editors {

void ControlList::Block(bool block) const
{
    for (QWidget* control : m_lControls)
        control->blockSignals(block);
}

void ControlList::OnReturn(QObject* context, const std::function<void()>& handler) const
{
    // Controls that are not line edits are passed over. The connection is tied to context, so Qt
    // drops it when context is destroyed and the handler does not run after that.
    for (QWidget* control : m_lControls) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            QObject::connect(edit, &QLineEdit::returnPressed, context, handler);
    }
}

void MarkModified()
{
    ZMCore* core = ZMCoreConfigContainer::instance()->m_pZMCore;
    ZM_ASSERT(core && "zm_ide/editors/zm_element_form_editor: no project in the configuration");
    if (core)
        core->SetModified(true);
}

void CommitStructural(ZMCoreBaseElement* element, ZMCore* core, IZMMainTabViewWidget* view)
{
    ZM_ASSERT(element && "m_pElement");
    // Without a project the whole commit is skipped, the tab and the property sheet included, not
    // just the modified mark. A null view skips only the renaming of the tab.
    if (!element || !core)
        return;
    if (view)
        view->ChangeTabName(element);
    element->ShowProperties({});
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    core->SetModified(true);
}

bool ApplyName(QWidget* parent, ZMCoreBaseElement* element, QLineEdit* field, bool unique)
{
    if (!element)
        return false;
    const QString text = field->text();
    // An edit can finish more than once, for example on Return and again when the focus leaves.
    // The later pass finds the name already stored and ends here, without a second commit.
    if (text == element->GetName())
        return false;
    if (dynamic_cast<ZMCoreARMElement*>(element)) {
        // The refusal is asked for the name as EditedName would store it, not for the raw text. An
        // empty answer means the name is accepted.
        if (const QString why = ZMCoreARMElement::NameRefusal(zm_editors::EditedName(text));
            !why.isEmpty()) {
            // The name shown again first: the box takes the focus, and the field's editing
            // finishes once more.
            field->setText(element->GetName());
            QMessageBox::critical(parent, zm_ide::Settings::instance()->GetProgramTitle(), why,
                                  QMessageBox::Ok);
            return false;
        }
    }
    if (unique && element->GetParent()) {
        for (const auto& child : element->GetParent()->GetChildren()) {
            // The element's own entry among the children cannot match, since text is known to
            // differ from its name here.
            if (child && child->GetName() == text) {
                const QString message =
                    QCoreApplication::translate(
                        "QObject", "Sorry, but item with that name \"%1\" already exists!")
                        .arg(text);
                QMessageBox::critical(parent, zm_ide::Settings::instance()->GetProgramTitle(),
                                      message, QMessageBox::Ok);
                field->setText(element->GetName());
                return false;
            }
        }
    }
    field->setText(zm_editors::EditedName(text));
    // The name is read back from the field, so the element gets exactly what the field holds, also
    // when the line edit cuts the text to its maximum length.
    element->SetName(field->text());
    return true;
}

void ShowLongText(QLineEdit* field, const QString& text)
{
    // The field holds a shortened text, so typing into it is barred; the full text is changed in
    // the dialog only.
    field->setReadOnly(true);
    field->setText(zm_editors::ShortText(text));
}

bool EditLongText(QWidget* parent, ZMCoreBaseElement* element, LongText which, QLineEdit* field,
                  QString& kept)
{
    if (!element)
        return false;
    ZMLongTextEditorControlDialog dialog(QCoreApplication::translate("QObject", "Property"),
                                         QCoreApplication::translate("QObject", "Enter a Text"),
                                         parent);
    dialog.SetValue(kept);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString value = dialog.GetValue();
    const bool comment = which == LongText::Comment;
    if (value == (comment ? element->GetComment() : element->GetDescription()))
        return false;
    if (comment)
        element->SetComment(value);
    else
        element->SetDescription(value);
    kept = comment ? element->GetComment() : element->GetDescription();
    ShowLongText(field, kept);
    return true;
}

void StyleDotsButton(QToolButton* button)
{
    button->setStyleSheet(zm_editors::DotsButtonStyleSheet(
        zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram()));
}

void FocusAndReload(QWidget* editor, const std::function<void()>& reload)
{
    editor->setFocus(Qt::OtherFocusReason);
    // The delay lets the handlers set off by the focus change finish before the form is filled
    // again. With editor as the context, the reload is dropped if the editor is destroyed in the
    // meantime.
    QTimer::singleShot(10, editor, reload);
}

} // namespace zm_element_editors

ZMElementFormEditor::ZMElementFormEditor(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent)
{
    // A click on an empty part of the form can now take the focus from a line edit, which finishes
    // its edit.
    setFocusPolicy(Qt::StrongFocus);
}

void ZMElementFormEditor::SetControls(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls)
        m_Controls.Add(control);
    // The list only grows and OnReturn walks all of it, so a second call of SetControls would
    // connect the earlier line edits twice.
    m_Controls.OnReturn(this, [this] { OnReturnPressed(); });
}

void ZMElementFormEditor::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
    // Controls that lose the focus or change while the editor is being let go no longer reach its
    // handlers.
    BlockSignals(true);
}

void ZMElementFormEditor::UpdateAll()
{
    zm_element_editors::CommitStructural(GetElement(), m_pZMCore, TabView());
}

void ZMElementFormEditor::OnReturnPressed()
{
    zm_element_editors::FocusAndReload(this, [this] { UpdateProperties(); });
}

void ZMElementFormEditor::CommitName(QLineEdit* field, bool unique)
{
    if (zm_element_editors::ApplyName(this, GetElement(), field, unique))
        UpdateAll();
}

void ZMElementFormEditor::EditComment(QLineEdit* field)
{
    if (zm_element_editors::EditLongText(this, GetElement(), zm_element_editors::LongText::Comment,
                                         field, m_sComment))
        UpdateAll();
}

void ZMElementFormEditor::ShowComment(QLineEdit* field)
{
    m_sComment = GetElement() ? GetElement()->GetComment() : QString();
    zm_element_editors::ShowLongText(field, m_sComment);
}
