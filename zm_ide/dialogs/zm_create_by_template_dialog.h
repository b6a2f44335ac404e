#pragma once

// Asks how many elements to make from a template element of the project tree: one number from 1
// to 65535. The number is kept with the window rectangle under "ZMCBTD" (the number under
// "ZMCBTDC") on OK, on Cancel and on closing, so the next dialog shows the last number.
//
// Ownership: the caller owns the dialog (one exec()); the form's widgets are its children.
// Thread: GUI thread only.
// Errors: a number typed past the range stays shown as typed with why beside it, and OK says why
// and keeps the dialog open.

#include "kit/zm_dialog.h"

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class ZMSpinBox;

class ZMCreateByTemplateDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    ZMCreateByTemplateDialog(QWidget* parent, QWidget* caption);
    ~ZMCreateByTemplateDialog() override;

    int GetNumber() const;
    void Load() override;
    void Save() override;

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void retranslate();

    QHBoxLayout* m_pCaptionLayout = nullptr;
    QLabel* m_pLabel = nullptr;
    ZMSpinBox* m_pCount = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
    int m_iTaken = 1; // the last number the box took
};
