#pragma once

// The login dialog of the runtime, in three modes: 1 log a user in while a project opens, 2
// confirm the current user before a protected command, 3 make another user current. The login
// must equal the user's login exactly and the password must be accepted by the user's stored
// verifier; an empty login names nobody, and an account marked "Temporarily unavailable" logs
// nobody in (the refusal says so). Each failure is written to the event log by code and
// counted down to the operator. Each dialog has kAttempts attempts of its own: its third failure
// closes it (in mode 1 the users container's FaultLogin closes the project as well), whatever
// earlier dialogs saw. The station's failures in a row are counted across dialogs and restarts
// (ZMLoginThrottle): from the third on, each attempt waits a growing time, during which an
// attempt is refused unchecked and uncounted.
//
// The caller reads IsAccepted() after the dialog ended: it is the one sign of a verified login
// or confirmation, and exec() gives Accepted exactly when it is set.
//
// Ownership: built on the stack by the main window for one modal run.
// Thread: GUI thread only; the users container's lookup takes a fraction of a second per user
// whose login matches (the verifiers are slow hashes on purpose).
// Errors: none; the typed password never leaves the dialog except into the users container's
// verifier check.

#include "zm_rtm/dialogs/zm_rtm_login_form_dialog.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

class ZMRTMLoginDialog : public ZMRTMLoginFormDialog
{
    Q_OBJECT

public:
    enum Mode
    {
        OpenProject = 1,
        ConfirmCurrentUser = 2,
        ChangeUser = 3
    };
    static constexpr int kAttempts = 3;

    ZMRTMLoginDialog(int mode, const QString& caption, QWidget* parent = nullptr);

    // True only after a login or confirmation was verified in this dialog.
    bool IsAccepted() const { return Succeeded(); }
    // Failed attempts in this dialog.
    int FailedAttempts() const { return m_iFailedAttempts; }

public slots:
    // Checks the typed login and password; see the class comment.
    void on_pbDone_clicked();

protected:
    void retranslate() override;

private:
    // The field labels and the buttons.
    void translateFields();
    bool verify(const QString& login, const QString& password);
    // A failed attempt; refused names why the login and password of an account logged nobody
    // in (ZMUsersContainer::RefusalOf), None for a wrong login or password.
    void failed(const QString& login, ZMUsersContainer::Refusal refused);

    int m_iMode;
    QString m_sCaption;
    int m_iFailedAttempts = 0;
};
