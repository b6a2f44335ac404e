/*
 * Checks a typed login and password against the users container and ends the dialog with a
 * verified success or after kAttempts failures. Done first asks the shared throttle whether an
 * attempt may be made at all, then verify() decides, and failed() counts, logs and explains a
 * refusal. The mode chooses whether verify() only confirms the current user or makes the found
 * user current, and which records and consequences follow. The outcome travels in the base form's
 * success flag, which must be set before close(), because closing turns it into the result of
 * exec().
 */
#include "zm_rtm/dialogs/zm_rtm_login_dialog.h"

#include "zm_rtm/dialogs/zm_dialog_services.h"
#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// System messages of the event log.
constexpr int kNewUserAccepted = 7;
// Modes 1 and 3 share the codes 11 for a failed attempt and 9 for the final refusal; confirmation
// has its own pair, 10 and 12. Three wrong passwords in a confirmation thus leave 10, 10, 10 and
// then 12 in the log.
constexpr int kCurrentUserConfirmed = 8;
constexpr int kLoginRefused = 9;
constexpr int kConfirmationFailed = 10;
constexpr int kLoginFailed = 11;
constexpr int kConfirmationRefused = 12;

} // namespace

ZMRTMLoginDialog::ZMRTMLoginDialog(int mode, const QString& caption, QWidget* parent)
    : ZMRTMLoginFormDialog(parent), m_iMode(mode), m_sCaption(caption)
{
    // Not retranslate(), which would replace the caller's caption and the window title set by the
    // base form.
    translateFields();
    m_Form.laLogin->setText(m_sCaption);
    connect(m_Form.pbDone, &QPushButton::clicked, this, &ZMRTMLoginDialog::on_pbDone_clicked);
    Load();
}

void ZMRTMLoginDialog::retranslate()
{
    setWindowTitle(tr("Opening of the session"));
    m_sCaption = tr("Open a session");
    m_Form.laLogin->setText(m_sCaption);
    translateFields();
}

void ZMRTMLoginDialog::translateFields()
{
    m_Form.label_3->setText(tr("Login"));
    m_Form.label_2->setText(tr("Password"));
    m_Form.pbDone->setText(tr("Done"));
    m_Form.pbCancel->setText(tr("Close"));
}

void ZMRTMLoginDialog::on_pbDone_clicked()
{
    const QString login = m_Form.leLogin->text();
    const QString password = m_Form.lePassword->text();
    // Cleared before anything is checked, so that an attempt that returns early or fails cannot
    // leave the dialog marked as successful.
    SetSucceeded(false);
    ZMLoginThrottle& throttle = ZMLoginThrottle::instance();
    // Rounded up to whole seconds: 1 ms left reads as 1 s and 2500 ms as 3 s, so the operator is
    // never told to wait 0 s.
    if (const qint64 wait = throttle.RemainingWaitMs(); wait > 0) {
        // Not checked and not counted: a guess made during the wait learns nothing.
        zm_rtm::ShowCritical(this, zm_rtm::Settings::instance()->GetProgramTitle(),
                             tr("Too many failed attempts: wait %1 s before the next one.")
                                 .arg((wait + 999) / 1000));
        return;
    }

    if (verify(login, password)) {
        throttle.Succeeded();
        // Set before close(), whose closeEvent runs done(), and done() reads this flag to choose
        // between Accepted and Rejected.
        SetSucceeded(true);
        close();
        // Mode 1 writes no record of its success here.
        if (m_iMode == ConfirmCurrentUser)
            zm_rtm::ShowSystemMessage(kCurrentUserConfirmed, tr("System"));
        else if (m_iMode == ChangeUser)
            zm_rtm::ShowSystemMessage(kNewUserAccepted, tr("System"));
        return;
    }
    // A confirmation does not ask for the particular reason and is reported as a wrong login or
    // password. In the other modes RefusalOf tells an unavailable account or one without a
    // password from a plain mistake.
    failed(login, m_iMode == ConfirmCurrentUser
                      ? ZMUsersContainer::Refusal::None
                      : ZMUsersContainer::instance()->RefusalOf(login, password));
}

// Has a side effect in modes 1 and 3: the user found becomes the current one before this returns
// true. In mode 2 the current user is only checked and stays the same. An empty login is refused
// without a lookup, yet on_pbDone_clicked still counts it as a failed attempt.
bool ZMRTMLoginDialog::verify(const QString& login, const QString& password)
{
    // An account without a login (a default user nobody set up) is no one to log in as.
    if (login.isEmpty())
        return false;
    ZMUsersContainer* users = ZMUsersContainer::instance();
    if (m_iMode == ConfirmCurrentUser)
        return users->CheckCurrentUser(login, password);
    ZMCoreBaseElement* user = users->FindUser(login, password);
    if (!user)
        return false;
    users->SetCurrent(user);
    return true;
}

void ZMRTMLoginDialog::failed(const QString& login, ZMUsersContainer::Refusal refused)
{
    ++m_iFailedAttempts;
    // The station's failures in a row make the next attempt wait; only this dialog's own count
    // ends it, so a typo made in an earlier one never closes the project or refuses a
    // confirmation.
    ZMLoginThrottle::instance().Failed();
    // Runs 2, 1, 0 over the three failures; at 0 the text in followed is added to the message and
    // the dialog closes below.
    const int left = kAttempts - m_iFailedAttempts;
    // The last refusal ends the dialog: it says what follows, where "try again" alone would leave
    // the operator looking for the dialog that has gone.
    QString followed;
    if (left <= 0)
        followed = QStringLiteral(": ") +
                   (m_iMode == OpenProject ? tr("the project is closed; open it again to log in.")
                    : m_iMode == ConfirmCurrentUser
                        ? tr("the confirmation is refused, and what it was asked for is not done.")
                        : tr("the user logged in before stays logged in."));
    if (refused == ZMUsersContainer::Refusal::None) {
        zm_rtm::ShowSystemMessage(
            m_iMode == ConfirmCurrentUser ? kConfirmationFailed : kLoginFailed, tr("System"));
        zm_rtm::ShowCritical(this, zm_rtm::Settings::instance()->GetProgramTitle(),
                             tr("The username or password was entered incorrectly, try again. "
                                "You have %1 attempts left")
                                     .arg(left) +
                                 followed);
    } else if (refused == ZMUsersContainer::Refusal::Unavailable) {
        zm_rtm::ShowCustomMessage(
            QStringLiteral("warning"), 0,
            tr("Login refused: the account \"%1\" is temporarily unavailable").arg(login),
            tr("System"));
        // Login and count go into one arg() call, which replaces both places in a single pass: a
        // login that itself contains "%2" is shown as typed. Chained calls would put the count
        // inside it.
        zm_rtm::ShowCritical(
            this, zm_rtm::Settings::instance()->GetProgramTitle(),
            tr("The account \"%1\" is temporarily unavailable: the engineer makes it available "
               "again by clearing \"Temporarily unavailable\" on the user's page in the "
               "development environment and exporting the project. You have %2 attempts left")
                    .arg(login, QString::number(left)) +
                followed);
    } else {
        zm_rtm::ShowCustomMessage(
            QStringLiteral("warning"), 0,
            tr("Login refused: the account \"%1\" has no password").arg(login), tr("System"));
        zm_rtm::ShowCritical(
            this, zm_rtm::Settings::instance()->GetProgramTitle(),
            tr("The account \"%1\" has no password, and would let in anyone who knows its "
               "login: the engineer types one in \"Password\" on the user's page in the "
               "development environment and exports the project. You have %2 attempts left")
                    .arg(login, QString::number(left)) +
                followed);
    }
    if (left > 0) {
        // The refused password is of no further use; emptied, the next attempt starts afresh.
        m_Form.lePassword->clear();
        // The login stays in its field, so only the password has to be typed again.
        m_Form.lePassword->setFocus();
        return;
    }

    SetSucceeded(false);
    close();
    // The dialog has closed with Rejected by now. In mode 1 the refusal is recorded before
    // FaultLogin() is called; the other modes leave the current user as it was.
    if (m_iMode == OpenProject) {
        zm_rtm::ShowSystemMessage(kLoginRefused, tr("System"));
        ZMUsersContainer::instance()->FaultLogin();
    } else if (m_iMode == ConfirmCurrentUser) {
        zm_rtm::ShowSystemMessage(kConfirmationRefused, tr("System"));
    } else {
        zm_rtm::ShowSystemMessage(kLoginRefused, tr("System"));
    }
}
