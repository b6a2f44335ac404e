#include "zm_rtm/dialogs/zm_rtm_reset_password_dialog.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/settings/zm_arm_settings.h"
#include "zm_rtm/dialogs/zm_dialog_services.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// System message of the event log: the current user set a new password.
constexpr int kPasswordChanged = 13;

// The password rules of the open project's workstation; none without a project.
ZMPasswordRules workstationRules()
{
    ZMARMSettings settings;
    if (ZMCoreArmSettingsContainer::isInstance())
        ZMCoreArmSettingsContainer::getInstance()->GetSettings(settings);
    return settings.PasswordRules();
}

} // namespace

QString ZMRTMResetPasswordDialog::Refusal(const QString& password)
{
    // An empty password would leave the account open to anyone who knows the login.
    if (password.isEmpty())
        return tr("The new password was not set: it is empty. Type the new password in both "
                  "fields.");
    const ZMPasswordRules rules = workstationRules();
    if (rules.Allows(password))
        return QString();
    return tr("The new password was not set: the workstation's password rules ask for %1. "
              "Type a password that meets them in both fields.")
        .arg(rules.Text());
}

ZMRTMResetPasswordDialog::ZMRTMResetPasswordDialog(QWidget* parent)
    : ZMRTMLoginFormDialog(parent), m_pUser(ZMUsersContainer::instance()->GetCurrent()),
      m_sUserName(ZMUsersContainer::instance()->GetCurrentFIO())
{
    m_Form.leLogin->setEchoMode(QLineEdit::Password);
    retranslate();
    connect(m_Form.pbDone, &QPushButton::clicked, this,
            &ZMRTMResetPasswordDialog::on_pbDone_clicked);
    Load();
}

void ZMRTMResetPasswordDialog::retranslate()
{
    setWindowTitle(zm_rtm::Settings::instance()->GetProgramTitle());
    m_Form.laLogin->setText(tr("New password"));
    m_Form.label_3->setText(tr("New password"));
    m_Form.label_2->setText(tr("Re-enter the new password"));
    m_Form.pbDone->setText(tr("Done"));
    m_Form.pbCancel->setText(tr("Close"));
}

void ZMRTMResetPasswordDialog::on_pbDone_clicked()
{
    const QString password = m_Form.leLogin->text();
    if (password != m_Form.lePassword->text()) {
        zm_rtm::ShowCritical(this, zm_rtm::Settings::instance()->GetProgramTitle(),
                             tr("Passwords do not match, repeat the attempt"));
        return;
    }
    if (const QString refusal = Refusal(password); !refusal.isEmpty()) {
        zm_rtm::ShowCritical(this, zm_rtm::Settings::instance()->GetProgramTitle(), refusal);
        return;
    }
    ZMUsersContainer* users = ZMUsersContainer::instance();
    // The main window confirms the current user first; without one there is no account to
    // change, and the dialog ends unchanged.
    if (!users->GetCurrent()) {
        SetSucceeded(false);
        close();
        return;
    }
    // The window served events while it waited: a change of user the cycle asked for may have
    // logged in another user. The password typed is the one this window was opened for, and is
    // given to no other account.
    if (users->GetCurrent() != m_pUser) {
        zm_rtm::ShowCritical(this, zm_rtm::Settings::instance()->GetProgramTitle(),
                             tr("The new password was not set: this window was opened for "
                                "\"%1\", and \"%2\" has logged in since. Give Change Password "
                                "again as the user logged in.")
                                 .arg(m_sUserName, users->GetCurrentFIO()));
        SetSucceeded(false);
        close();
        return;
    }
    SetSucceeded(true);
    close();
    users->newPassword(password);
    zm_rtm::ShowSystemMessage(kPasswordChanged, tr("System"));
    // The runtime writes no project file: the operator is told how long the change lasts, or
    // the password given up would log in again after a restart unknown to anyone.
    zm_rtm::ShowInformation(parentWidget(), zm_rtm::Settings::instance()->GetProgramTitle(),
                            tr("The new password holds until the project is closed: the runtime "
                               "keeps no project file of its own. To keep it, have the engineer "
                               "type it on the user's page in the development environment and "
                               "export the project again."));
}
