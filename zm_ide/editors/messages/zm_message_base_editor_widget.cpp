/*
 * Builds the name and comment controls of an element's editor tab and carries edits from them into
 * the element. UpdateProperties fills the controls from the element; the name slot and the comment
 * dialog write the other way, and both finish in UpdateAll, which informs the tab, the property
 * sheet and the change container. The element stays the source of truth: a refused or unchanged
 * edit returns before UpdateAll, and Return ends with a refill from the element.
 */
#include "zm_ide/editors/messages/zm_message_base_editor_widget.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/izm_main_tab_view_widget.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTimer>

// Keeps the context pointer, not a copy of its text, so the string must outlive the widget:
// retranslate reads it again at each language change.
ZMMessageBaseEditorWidget::ZMMessageBaseEditorWidget(ZMCoreBaseElement* element,
                                                     const char* context, QWidget* parent)
    : ZMAbstractEditor(element, parent), m_pContext(context)
{
    m_pGeneral = new QGroupBox(this);
    m_pGeneral->setObjectName(QStringLiteral("gbGeneral"));
    auto* box = new QVBoxLayout(m_pGeneral);
    box->setObjectName(QStringLiteral("verticalLayout_6"));
    box->setSizeConstraint(QLayout::SetMinimumSize);
    box->setContentsMargins(9, 7, 9, 9);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    box->addLayout(grid);

    m_pNameLabel = new QLabel(m_pGeneral);
    m_pNameLabel->setObjectName(QStringLiteral("lbName"));
    m_pName = new ZMLineEdit(m_pGeneral);
    m_pName->setObjectName(QStringLiteral("leName"));
    m_pCommentLabel = new QLabel(m_pGeneral);
    m_pCommentLabel->setObjectName(QStringLiteral("lbComment"));
    auto* commentRow = new QWidget(m_pGeneral);
    commentRow->setObjectName(QStringLiteral("wComment"));
    commentRow->setMinimumHeight(25);
    auto* row = new QHBoxLayout(commentRow);
    row->setSpacing(7);
    row->setContentsMargins(0, 0, 0, 0);
    m_pComment = new ZMLineEdit(commentRow);
    m_pComment->setObjectName(QStringLiteral("leComment"));
    m_pComment->setReadOnly(true);
    m_pCommentButton = new QToolButton(commentRow);
    m_pCommentButton->setObjectName(QStringLiteral("tbOpenCommentDialog"));
    m_pCommentButton->setText(QStringLiteral("..."));
    m_pCommentButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_pCommentButton->setStyleSheet(DotsStyle());
    row->addWidget(m_pComment);
    row->addWidget(m_pCommentButton);
    grid->addWidget(m_pNameLabel, 0, 1);
    grid->addWidget(m_pName, 1, 1);
    grid->addWidget(m_pCommentLabel, 2, 1);
    grid->addWidget(commentRow, 3, 1);
    // The group title and the labels have no text until this call.
    retranslate();

    // The slots bear on_object_signal names but are connected by hand. A connectSlotsByName call
    // on this widget would connect them a second time.
    connect(m_pName, &QLineEdit::returnPressed, this, &ZMMessageBaseEditorWidget::OnReturnPressed);
    connect(m_pComment, &QLineEdit::returnPressed, this,
            &ZMMessageBaseEditorWidget::OnReturnPressed);
    connect(m_pName, &QLineEdit::editingFinished, this,
            &ZMMessageBaseEditorWidget::on_leName_editingFinished);
    connect(m_pCommentButton, &QToolButton::clicked, this,
            &ZMMessageBaseEditorWidget::on_tbOpenCommentDialog_clicked);
}

QString ZMMessageBaseEditorWidget::DotsStyle()
{
    return zm_editors::DotsButtonStyleSheet(
        zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram());
}

// QCoreApplication::translate returns the source text when the context has no translation for it,
// so an unknown text appears in English.
QString ZMMessageBaseEditorWidget::trForm(const char* text) const
{
    return QCoreApplication::translate(m_pContext, text);
}

void ZMMessageBaseEditorWidget::retranslate()
{
    m_pGeneral->setTitle(trForm("General"));
    m_pNameLabel->setText(trForm("Name:"));
    m_pCommentLabel->setText(trForm("Comment:"));
}

void ZMMessageBaseEditorWidget::changeEvent(QEvent* event)
{
    ZMAbstractEditor::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Signals sent while blocked are dropped, not queued. The calls do not nest: UpdateProperties ends
// with BlockSignals(false), which also lifts a block its caller had set.
void ZMMessageBaseEditorWidget::BlockSignals(bool block)
{
    m_pName->blockSignals(block);
    m_pComment->blockSignals(block);
}

void ZMMessageBaseEditorWidget::UpdateProperties()
{
    ZMCoreBaseElement* element = GetEditorElement();
    ZM_ASSERT(element);
    BlockSignals(true);
    m_pName->setText(element->GetName());
    m_pComment->setReadOnly(true);
    // The full text is kept here because the edit gets a shortened one; the dialog must start from
    // this copy or the remaining lines would be lost.
    m_sComment = element->GetComment();
    m_pComment->setText(zm_editors::ShortText(m_sComment));
    BlockSignals(false);
}

void ZMMessageBaseEditorWidget::ShowError(const QString& text)
{
    WaitCursor cursor;
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = text;
    zm_kit::ShowCenteredMessageBox(this, request, cursor);
}

// QLineEdit reports editingFinished on Return and again on losing focus, so one edit can run this
// twice; the second run finds the name equal to the stored one and returns.
void ZMMessageBaseEditorWidget::on_leName_editingFinished()
{
    ZMCoreBaseElement* element = GetEditorElement();
    ZM_ASSERT(element);
    const QString text = m_pName->text();
    if (text == element->GetName())
        return;
    // The comparison is exact and case-sensitive: beside a sibling "Alarm", the name "Alarm" is
    // refused while "alarm" passes. An element without a parent has no siblings to check.
    if (ZMCoreBaseElement* parent = element->GetParent()) {
        for (const auto& sibling : parent->GetChildren()) {
            if (sibling && sibling.get() != element && sibling->GetName() == text) {
                ShowError(
                    trForm("Sorry, but item with that name \"%1\" already exists!").arg(text));
                m_pName->setText(element->GetName());
                return;
            }
        }
    }
    const QString name = zm_editors::EditedName(text);
    // The edit must show the name that is stored when EditedName has altered the typed one.
    if (name != text)
        m_pName->setText(name);
    element->SetName(name);
    UpdateAll();
}

void ZMMessageBaseEditorWidget::on_tbOpenCommentDialog_clicked()
{
    ZMCoreBaseElement* element = GetEditorElement();
    ZM_ASSERT(element);
    ZMLongTextEditorControlDialog dialog(QCoreApplication::translate("QObject", "Property"),
                                         QCoreApplication::translate("QObject", "Enter a Text"),
                                         this);
    dialog.SetValue(m_sComment);
    if (dialog.exec() != QDialog::Accepted || dialog.GetValue() == element->GetComment())
        return;
    // A cancelled dialog or an unchanged text has returned by now, so neither marks the project
    // modified.
    element->SetComment(dialog.GetValue());
    m_sComment = element->GetComment();
    m_pComment->setText(zm_editors::ShortText(m_sComment));
    UpdateAll();
}

// Call it after the element holds its new values. Both asserts stand before the first
// notification; a missing tab view only skips the renaming of the tab.
void ZMMessageBaseEditorWidget::UpdateAll()
{
    ZMCoreBaseElement* element = GetEditorElement();
    ZM_ASSERT(element);
    ZM_ASSERT(m_pZMCore);
    if (IZMMainTabViewWidget* tabs = TabView())
        tabs->ChangeTabName(element);
    element->ShowProperties({});
    auto* changes = ZMCoreChangeContainer::instance();
    changes->AboutChanged();
    changes->Changed(QVariant());
    ZMCoreChangeContainer::SetModified(m_pZMCore);
}

void ZMMessageBaseEditorWidget::OnReturnPressed()
{
    // Moving the focus away ends the edit, so the name slot runs before the delayed refill.
    // Passing this as the timer's context cancels the refill if the widget is destroyed within the
    // 10 ms.
    setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(10, this, [this]() { UpdateProperties(); });
}
