/*
 * Shows one error text in a small window and tells the owner when that window closes. The button,
 * Escape and the title bar all lead to closeEvent, which ends the dialog and emits onDestroy.
 * InstallThreadErrorDialog gives the settings container a factory that builds the window, ties
 * onDestroy to the caller's callback and shows it.
 */
#include "zm_rtm/dialogs/zm_rtm_thread_error_dialog.h"

#include "core/base/zm_core_arm_settings_container.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ZMRTMThreadErrorDialog::ZMRTMThreadErrorDialog(const QString& text, QWidget* parent)
    : QDialog(parent)
{
    resize(240, 97);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    auto* message = new QHBoxLayout();
    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName(QStringLiteral("lbIcon"));
    m_pIcon->setTextFormat(Qt::PlainText);
    m_pIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    message->addWidget(m_pIcon);
    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("lbText"));
    // The text comes from the cycle, not from markup the program wrote.
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setText(text);
    message->addWidget(m_pText, 1);
    layout->addLayout(message);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_pOK = new QPushButton(this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    buttons->addWidget(m_pOK);
    layout->addLayout(buttons);

    // The texts must be set before adjustSize(), which fits the window to its contents in place of
    // the starting 240 by 97.
    retranslate();
    connect(m_pOK, &QPushButton::clicked, this, &ZMRTMThreadErrorDialog::on_pbOK_clicked);
    adjustSize();
}

void ZMRTMThreadErrorDialog::on_pbOK_clicked()
{
    close();
}

void ZMRTMThreadErrorDialog::reject()
{
    close();
}

// Calls QDialog::done directly: the base closeEvent would go through reject(), which here calls
// close() again. The window is hidden before the owner hears onDestroy.
void ZMRTMThreadErrorDialog::closeEvent(QCloseEvent* event)
{
    QDialog::done(Rejected);
    event->accept();
    emit onDestroy();
}

void ZMRTMThreadErrorDialog::retranslate()
{
    setWindowTitle(tr("Error"));
    m_pOK->setText(tr("Close"));
}

void ZMRTMThreadErrorDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void zm_rtm::InstallThreadErrorDialog()
{
    ZMCoreArmSettingsContainer::SetErrorDialogFactory(
        [](const QString& text, QWidget* parent, std::function<void()> gone) -> QObject* {
            auto* dialog = new ZMRTMThreadErrorDialog(text, parent);
            // The dialog is also the context object, so the connection ends with it. It is made
            // before show(), so no close is missed.
            QObject::connect(dialog, &ZMRTMThreadErrorDialog::onDestroy, dialog, gone);
            dialog->show();
            return dialog;
        });
}
