#pragma once

// The thread-error dialog: shows an error of the cycle to the operator, with a warning icon and a
// "Close" button. Shown without a modal loop by whoever owns it; at most one is open at a time,
// and the owner forgets and deletes it when onDestroy comes.
//
// Ownership: created by its owner with a parent widget (may be null); the owner deletes it later
// (deleteLater) after onDestroy.
// Thread: GUI thread only.
// Errors: none.

#include <QDialog>

class QLabel;
class QPushButton;

class ZMRTMThreadErrorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZMRTMThreadErrorDialog(const QString& text, QWidget* parent = nullptr);

signals:
    // The window closed, by whatever means.
    void onDestroy();

public slots:
    // "Close".
    void on_pbOK_clicked();
    // Escape closes the window too, so that its owner always hears onDestroy and can show the
    // next error.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_pIcon = nullptr;
    QLabel* m_pText = nullptr;
    QPushButton* m_pOK = nullptr;
};

namespace zm_rtm {
// Makes the workstation settings container open this dialog for the errors of the cycle (the
// program calls it once at start).
void InstallThreadErrorDialog();
} // namespace zm_rtm
