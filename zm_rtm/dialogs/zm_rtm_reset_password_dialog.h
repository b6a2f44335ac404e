#pragma once

// The password dialog: the current user, confirmed by the login dialog just before, types a new
// password twice. Equal entries that are not empty and meet the workstation's password rules store
// a new verifier for the current user (never the password itself) and write system message 13;
// different entries, an empty one or one the rules refuse change nothing, say why and keep the
// dialog open. The password is for the user current when the dialog opened: once another user
// has logged in meanwhile, Done changes no account, says why and closes the dialog.
//
// Ownership: built on the stack by the main window for one modal run.
// Thread: GUI thread only; storing the verifier takes a fraction of a second (a slow hash).
// Errors: none; a mismatch or a refusal is shown to the operator. Neither entry is ever logged or
// shown.

#include "zm_rtm/dialogs/zm_rtm_login_form_dialog.h"

class ZMCoreBaseElement;

class ZMRTMResetPasswordDialog : public ZMRTMLoginFormDialog
{
    Q_OBJECT

public:
    explicit ZMRTMResetPasswordDialog(QWidget* parent = nullptr);

    // True once a new password was stored.
    bool IsChanged() const { return Succeeded(); }

public slots:
    void on_pbDone_clicked();

protected:
    void retranslate() override;

private:
    // Why password may not become the current user's, or the empty text.
    static QString Refusal(const QString& password);

    // The user current when the window opened (compared by address only, never followed), and
    // that user's name as the records give it.
    const ZMCoreBaseElement* m_pUser;
    QString m_sUserName;
};
