/*
 * Provides the form and the single way out that dialogs derived from it share. The constructor
 * creates the widgets without texts, as retranslate() is pure virtual and cannot be called from
 * here; the derived class fills them in. Close and Escape both call close(), so closeEvent() does
 * the saving, ends the dialog through done() and emits onDestroy last. The success flag must
 * therefore have its final value before close() is called.
 */
#include "zm_rtm/dialogs/zm_rtm_login_form_dialog.h"

#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void ZMRTMLoginForm::setupUi(QDialog* dialog)
{
    dialog->resize(196, 217);
    auto* layout = new QVBoxLayout(dialog);

    laLogin = new QLabel(dialog);
    laLogin->setObjectName(QStringLiteral("laLogin"));
    laLogin->setAlignment(Qt::AlignCenter);
    laLogin->setWordWrap(true);
    layout->addWidget(laLogin);

    label_3 = new QLabel(dialog);
    label_3->setObjectName(QStringLiteral("label_3"));
    layout->addWidget(label_3);
    leLogin = new QLineEdit(dialog);
    leLogin->setObjectName(QStringLiteral("leLogin"));
    layout->addWidget(leLogin);

    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    layout->addWidget(label_2);
    lePassword = new QLineEdit(dialog);
    lePassword->setObjectName(QStringLiteral("lePassword"));
    lePassword->setEchoMode(QLineEdit::Password);
    layout->addWidget(lePassword);

    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* buttons = new QHBoxLayout();
    pbDone = new QPushButton(dialog);
    pbDone->setObjectName(QStringLiteral("pbDone"));
    pbDone->setDefault(true);
    buttons->addWidget(pbDone);
    pbCancel = new QPushButton(dialog);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    // With the focus on this button Return still presses pbDone, the default one.
    pbCancel->setAutoDefault(false);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);

    label_3->setBuddy(leLogin);
    label_2->setBuddy(lePassword);
}

ZMRTMLoginFormDialog::ZMRTMLoginFormDialog(QWidget* parent)
    : QDialog(parent), ZMDialog(this, QString::fromLatin1(kRectangleKey))
{
    m_Form.setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(zm_rtm::Settings::instance()->GetProgramTitle());
    connect(m_Form.pbCancel, &QPushButton::clicked, this,
            &ZMRTMLoginFormDialog::on_pbCancel_clicked);
}

void ZMRTMLoginFormDialog::on_pbCancel_clicked()
{
    Save();
    // Cleared before close(), because done() reads it on the way.
    m_bSucceeded = false;
    close();
}

// QDialog::reject() would go straight to done() and skip closeEvent(), leaving the rectangle
// unsaved and onDestroy unsent.
void ZMRTMLoginFormDialog::reject()
{
    close();
}

// The argument is ignored: closeEvent() passes Rejected even after a verified login, and the
// result is still Accepted.
void ZMRTMLoginFormDialog::done(int)
{
    // Whoever ends the dialog, only a verified success makes it Accepted.
    QDialog::done(m_bSucceeded ? Accepted : Rejected);
}

void ZMRTMLoginFormDialog::closeEvent(QCloseEvent* event)
{
    Save();
    // Called in place of QDialog::closeEvent(), which would call reject() and so close() again.
    done(Rejected);
    event->accept();
    emit onDestroy();
}

void ZMRTMLoginFormDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
