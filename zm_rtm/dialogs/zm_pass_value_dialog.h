#pragma once

// The pass-value dialog: the operator types the number that a screen action passes to an element,
// and chooses whether the action goes into the event log. The window keeps its rectangle under
// the key "ZMEVDD", saved on OK, Cancel and close.
//
// Ownership: built by the main window for one modal run; the form's widgets are its children.
// Thread: GUI thread only.
// Errors: the value field takes only numbers in its range with two decimals; OK on another number
// typed passes nothing, and the dialog says why under the field.

#include "kit/zm_dialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class ZMDoubleSpinBox;

class ZMPassValueDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    static constexpr char kRectangleKey[] = "ZMEVDD";
    // The value field's range: what a 32-bit integer element can take.
    static constexpr double kMinimum = -2147483648.0;
    static constexpr double kMaximum = 2147483647.0;
    static constexpr int kDecimals = 2;

    explicit ZMPassValueDialog(QWidget* parent = nullptr);

    // The value taken by OK; 0 until then.
    double GetValue() const { return m_dValue; }
    // Whether "Add To Message Log" is checked.
    bool AddToJournal() const;

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    // Escape saves the rectangle like Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void retranslate();

    QLabel* m_pEnterValue = nullptr;
    ZMDoubleSpinBox* m_pValue = nullptr;
    QLabel* m_pRefusal = nullptr;
    QCheckBox* m_pAddToProtocol = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
    double m_dValue = 0.0;
};
