#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/izm_main_tab_view_widget.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <utility>

ZMDriverEditorPage::ZMDriverEditorPage(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent)
{
}

ZMDriverEditorPage::~ZMDriverEditorPage()
{
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
}

void ZMDriverEditorPage::SetUpFrame(const QList<QWidget*>& formWidgets, const FrameOptions& options)
{
    m_Options = options;
    m_pNameEdit = findChild<QLineEdit*>(QStringLiteral("leName"));
    m_pCommentEdit = findChild<QLineEdit*>(QStringLiteral("leComment"));
    m_pCommentButton = findChild<QToolButton*>(QStringLiteral("tbOpenCommentDialog"));
    m_pExternalGroup = findChild<QGroupBox*>(QStringLiteral("gbExternalSourses"));
    m_pBindingIP = findChild<QLineEdit*>(QStringLiteral("leBindingIP"));
    m_pClientIP = findChild<QLineEdit*>(QStringLiteral("leClientIPAddress"));
    m_pClientPort = findChild<QLineEdit*>(QStringLiteral("leClientPort"));
    ZM_ASSERT(m_pNameEdit && m_pCommentEdit && m_pCommentButton);

    if (m_pExternalGroup) {
        RefuseUnreadableAddresses(m_pBindingIP, "lbBindingIPAddress",
                                  zm_drops::AddressForm::AddressAndPort);
        RefuseUnreadableAddresses(m_pClientIP, "lbClientIPAddress", zm_drops::AddressForm::Address);
        auto* portLabel = findChild<QLabel*>(QStringLiteral("lbClientPort"));
        zm_drops::RefusePortsPastTheRange(
            m_pClientPort, [portLabel] { return portLabel ? portLabel->text() : QString(); },
            zm_drops::EmptyPort::Kept);
        connect(m_pExternalGroup, &QGroupBox::clicked, this,
                &ZMDriverEditorPage::on_gbExternalSourses_clicked);
    }
    if (options.focusRule)
        qApp->installEventFilter(this);
    m_pCommentButton->setStyleSheet(zm_editors::DotsButtonStyleSheet(
        zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram()));
    connect(m_pNameEdit, &QLineEdit::editingFinished, this,
            &ZMDriverEditorPage::on_leName_editingFinished);
    connect(m_pCommentButton, &QToolButton::clicked, this,
            &ZMDriverEditorPage::on_tbOpenCommentDialog_clicked);
    for (QWidget* widget : formWidgets)
        addFormWidget(widget);
}

void ZMDriverEditorPage::RefuseUnreadableAddresses(QLineEdit* line, const char* label,
                                                   zm_drops::AddressForm form)
{
    auto* title = findChild<QLabel*>(QLatin1String(label));
    zm_drops::RefuseUnreadableAddresses(
        line, [title] { return title ? title->text() : QString(); }, form);
}

void ZMDriverEditorPage::addFormWidget(QWidget* widget)
{
    if (m_lFormWidgets.contains(widget))
        return;
    m_lFormWidgets << widget;
    // With the focus rule the filter sees Return in the form's line edits, also where the text
    // is not acceptable yet (an emptied port), which returnPressed would not report.
    if (!m_Options.returnRefills || m_Options.focusRule)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        connect(edit, &QLineEdit::returnPressed, this, &ZMDriverEditorPage::OnReturnPressed);
}

QWidget* ZMDriverEditorPage::namedWidget(const char* name) const
{
    // "container/control": the control of that name inside the container of that name.
    if (const char* slash = std::strchr(name, '/')) {
        const auto* container =
            findChild<QWidget*>(QString::fromLatin1(name, static_cast<int>(slash - name)));
        QWidget* found =
            container ? container->findChild<QWidget*>(QLatin1String(slash + 1)) : nullptr;
        ZM_ASSERT(found);
        return found;
    }
    const QWidget* processing = findChild<QWidget*>(QStringLiteral("processingWidget"));
    for (QWidget* widget : findChildren<QWidget*>(QLatin1String(name))) {
        if (!processing || !processing->isAncestorOf(widget))
            return widget;
    }
    qCritical("The page %s has no control \"%s\": build it where the page places it",
              qPrintable(objectName()), name);
    ZM_ASSERT(false);
    return nullptr;
}

QWidget* ZMDriverEditorPage::rowLabel(const zm_settings::FieldRow& row) const
{
    return row.LabelName() != nullptr ? namedWidget(row.LabelName()) : nullptr;
}

QList<QWidget*> ZMDriverEditorPage::NamedWidgets(std::initializer_list<const char*> names) const
{
    QList<QWidget*> widgets;
    for (const char* name : names)
        widgets << namedWidget(name);
    return widgets;
}

void ZMDriverEditorPage::BindFields(zm_driver_pages::BoundFields fields,
                                    std::vector<zm_driver_pages::FieldBinding> bindings)
{
    ZM_ASSERT(!m_pBinder);
    std::vector<QWidget*> controls;
    for (auto& binding : bindings) {
        const bool rowDeclaresItsControl = zm_driver_pages::TakeRow(fields, binding);
        if (!rowDeclaresItsControl)
            qCritical("The row \"%s\" declares no control for the page %s", binding.key,
                      qPrintable(objectName()));
        ZM_ASSERT(rowDeclaresItsControl);
        controls.push_back(namedWidget(binding.control));
        zm_driver_pages::ShowRow(*binding.row, controls.back(), rowLabel(*binding.row));
        addFormWidget(controls.back());
    }
    m_pBinder = std::make_unique<zm_driver_pages::FieldBinder>(
        std::move(controls), this, std::move(fields), std::move(bindings),
        [this](zm_driver_pages::Announce announce) {
            if (announce == zm_driver_pages::Announce::Everything)
                UpdateAll();
            else
                MarkModified();
        });
}

void ZMDriverEditorPage::FillBoundFields()
{
    if (m_pBinder)
        m_pBinder->Fill();
}

void ZMDriverEditorPage::UpdateAll()
{
    ZMCoreBaseElement* element = GetEditorElement();
    ZM_ASSERT(element);
    ZM_ASSERT(m_pZMCore);
    if (TabView())
        TabView()->ChangeTabName(element);
    element->ShowProperties({});
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    m_pZMCore->SetModified(true);
}

void ZMDriverEditorPage::MarkModified()
{
    ZM_ASSERT(m_pZMCore);
    m_pZMCore->SetModified(true);
}

void ZMDriverEditorPage::BlockSignals(bool block)
{
    for (QWidget* widget : m_lFormWidgets)
        widget->blockSignals(block);
}

void ZMDriverEditorPage::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
    BlockSignals(true);
}

QString ZMDriverEditorPage::Translated(const char* text) const
{
    return QCoreApplication::translate(metaObject()->className(), text);
}

void ZMDriverEditorPage::FillNameAndComment()
{
    ZMCoreBaseElement* element = GetEditorElement();
    m_pNameEdit->setText(element->GetName());
    m_pCommentEdit->setReadOnly(true);
    m_sComment = element->GetComment();
    m_pCommentEdit->setText(zm_editors::ShortText(m_sComment));
}

void ZMDriverEditorPage::FillExternalSources()
{
    ZMExternalDataSettings* data = ExternalData();
    if (!m_pExternalGroup || !data)
        return;
    m_pExternalGroup->setChecked(data->UseExternalData());
}

void ZMDriverEditorPage::on_gbExternalSourses_clicked()
{
    if (ExternalData())
        OnExternalSourcesClicked();
}

void ZMDriverEditorPage::OnExternalSourcesClicked()
{
    ZMExternalDataSettings* data = ExternalData();
    const bool on = m_pExternalGroup->isChecked();
    if (on == data->UseExternalData())
        return;
    data->setUseExternalData(on);
    UpdateProperties();
    UpdateAll();
}

void ZMDriverEditorPage::SelectExclusiveSource(QGroupBox* clicked, bool external)
{
    if (!clicked->isChecked()) {
        clicked->setChecked(true);
        return;
    }
    ZMExternalDataSettings* data = ExternalData();
    if (data->UseExternalData() == external)
        return;
    data->setUseExternalData(external);
    UpdateProperties();
    UpdateAll();
}

bool ZMDriverEditorPage::nameTakenBySibling(const QString& name) const
{
    ZMCoreBaseElement* parent = GetEditorElement()->GetParent();
    if (!parent)
        return false;
    for (const auto& child : parent->GetChildren()) {
        if (child && child->GetName() == name)
            return true;
    }
    return false;
}

void ZMDriverEditorPage::on_leName_editingFinished()
{
    ZMCoreBaseElement* element = GetEditorElement();
    const QString typed = m_pNameEdit->text();
    if (typed == element->GetName())
        return;
    if (m_Options.siblingCheck && nameTakenBySibling(typed)) {
        QMessageBox::critical(
            this, zm_ide::Settings::instance()->GetProgramTitle(),
            Translated("Sorry, but item with that name \"%1\" already exists!").arg(typed),
            QMessageBox::Ok);
        m_pNameEdit->setText(element->GetName());
        return;
    }
    const QString name = zm_editors::EditedName(typed);
    if (name != typed)
        m_pNameEdit->setText(name);
    element->SetName(name);
    UpdateAll();
}

void ZMDriverEditorPage::on_tbOpenCommentDialog_clicked()
{
    QPointer<ZMLongTextEditorControlDialog> dialog = new ZMLongTextEditorControlDialog(
        QObject::tr("Property"), QObject::tr("Enter a Text"), this);
    dialog->SetValue(m_sComment);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return;
    const QString text = dialog->GetValue();
    delete dialog;
    ZMCoreBaseElement* element = GetEditorElement();
    if (!accepted || text == element->GetComment())
        return;
    element->SetComment(text);
    m_sComment = element->GetComment();
    m_pCommentEdit->setText(zm_editors::ShortText(m_sComment));
    UpdateAll();
}

void ZMDriverEditorPage::OnReturnPressed()
{
    setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(10, this, [this] { UpdateProperties(); });
}

bool ZMDriverEditorPage::eventFilter(QObject* watched, QEvent* event)
{
    if (isVisible()) {
        const QEvent::Type type = event->type();
        const bool click =
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick) &&
            watched == this;
        const bool enter =
            type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return;
        if (click || (enter && m_Options.focusOnReturn))
            setFocus(Qt::OtherFocusReason);
        if (enter && m_Options.returnRefills && qobject_cast<QLineEdit*>(watched) &&
            m_lFormWidgets.contains(static_cast<QWidget*>(watched)))
            OnReturnPressed();
    }
    return QObject::eventFilter(watched, event);
}

void ZMDriverEditorPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    Retranslate();
    if (!m_pBinder)
        return;
    for (std::size_t i = 0; i < m_pBinder->Bindings().size(); ++i) {
        const zm_settings::FieldRow& row = *m_pBinder->Bindings()[i].row;
        zm_driver_pages::ShowRowText(row, m_pBinder->Control(i), rowLabel(row));
    }
}
