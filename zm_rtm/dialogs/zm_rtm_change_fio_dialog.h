#pragma once

// The operator-name dialog: while the project runs, the operator on duty enters surname, name and
// patronymic; OK with a surname and a name stores them into the current user's settings, writes
// one event-log record and closes the window. Otherwise OK does nothing.
//
// Ownership: built by the main window for one modal run; the form's widgets are its children.
// Thread: GUI thread only.
// Errors: none; what OK does not take is left in the fields without a message.

#include <QDialog>

class QLineEdit;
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

    QLineEdit* m_pSurname = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pPatronymic = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
};
