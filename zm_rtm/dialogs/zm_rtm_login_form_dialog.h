#pragma once

// What the login dialog and the password dialog share: the form (a caption, two labelled fields,
// a line, "Done" and "Close"), one saved window rectangle under the key "ZMRTMLD", and the way
// they end. Every end (Done that succeeds or gives up, Close, Escape, the window's close button)
// goes through closeEvent, which saves the rectangle and emits onDestroy; the dialog's result is
// Accepted exactly when the success flag is set, so exec() and the flag never disagree.
//
// Ownership: built on the stack for one modal run; the form's widgets are its children.
// Thread: GUI thread only.
// Errors: none; failures are shown to the operator and written to the event log by the derived
// dialog.

#include "kit/zm_dialog.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The form's widgets, with the object names the dialogs are known by.
struct ZMRTMLoginForm
{
    QLabel* laLogin = nullptr;
    QLabel* label_3 = nullptr; // the first field's label
    QLineEdit* leLogin = nullptr;
    QLabel* label_2 = nullptr; // the second field's label
    QLineEdit* lePassword = nullptr;
    QFrame* line = nullptr;
    QPushButton* pbDone = nullptr;
    QPushButton* pbCancel = nullptr;

    void setupUi(QDialog* dialog);
};

class ZMRTMLoginFormDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    static constexpr char kRectangleKey[] = "ZMRTMLD";

signals:
    // The window closed, by whatever means.
    void onDestroy();

public slots:
    // "Close": saves the rectangle, clears the success flag and closes the window.
    void on_pbCancel_clicked();
    // Escape closes the window like its close button does.
    void reject() override;

protected:
    explicit ZMRTMLoginFormDialog(QWidget* parent);

    bool Succeeded() const { return m_bSucceeded; }
    void SetSucceeded(bool succeeded) { m_bSucceeded = succeeded; }
    // Puts the form's texts in the present language.
    virtual void retranslate() = 0;

    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    ZMRTMLoginForm m_Form;

private:
    bool m_bSucceeded = false;
};
