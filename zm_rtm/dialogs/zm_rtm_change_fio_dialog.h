#pragma once

// The operator-name dialog: while the project runs, the operator on duty enters surname, name and
// patronymic; OK with a surname and a name stores them into the current user's settings, writes
// one event-log record and closes the window. Otherwise OK stores nothing and says why. The name
// is that of the user current when the dialog opened: once another user has logged in meanwhile,
// OK changes no account, says why and closes the dialog.
//
// Ownership: built by the main window for one modal run; the form's widgets are its children.
// Thread: GUI thread only.
// Errors: an OK that is not taken (the project does not run, the surname or the name is empty)
// leaves what was typed in the fields and tells the operator in a box what is missing, or which
// text is longer than the account's field holds.

#include <QDialog>

class QLineEdit;
class ZMCoreBaseElement;
class QPushButton;

class ZMRTMChangeFIODialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZMRTMChangeFIODialog(QWidget* parent = nullptr);

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

private:
    void buildForm();
    // Why OK cannot take these texts now, or empty when it can.
    static QString refusal(const QString& surname, const QString& name);
    // Why a text is longer than its field of the account holds (UTF-8 bytes); empty when none.
    static QString tooLong(const QString& surname, const QString& name, const QString& patronymic);

    QLineEdit* m_pSurname = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pPatronymic = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
    // The user current when the window opened (compared by address only, never followed), and
    // that user's name as the records give it.
    const ZMCoreBaseElement* m_pUser = nullptr;
    QString m_sUserName;
};
