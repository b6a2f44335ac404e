#pragma once

// The settings of one FBD breakpoint: whether it stops the simulation always or by a condition,
// and the condition: which value of its target (the register, or an input or output of the
// block), which comparison, and the value compared with, typed in DEC, HEX or BIN or chosen as
// false/true for a BOOL value. The condition is stored as "parameter|comparison|value|".
//
// A typed value outside the range of the parameter's dimension (300 for a USINT, a hexadecimal
// text too wide for it) is refused: OK tells the user and keeps the dialog open, and a change of
// parameter or coding leaves such a text as typed instead of cutting it down.
//
// Ownership: the breakpoint and its target are borrowed; the working record is the dialog's and
// read by the caller after acceptance. Thread: GUI thread only.
// Errors: a refused value is told as a warning; a damaged stored condition opens as "Always".

#include "core/settings/qzm_fs_settings.h"
#include "kit/zm_dialog.h"

#include <QDialog>

class CZMEntry;
class CZMFBD;
class CZMRegister;
class IZMBreakpoint;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class ZMBreakpointSettingsDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    ZMBreakpointSettingsDialog(IZMBreakpoint* breakpoint, Zm::CZMBreakpointSettings& settings,
                               QWidget* parent);
    ~ZMBreakpointSettingsDialog() override;

    const Zm::CZMBreakpointSettings& GetSettings() const { return m_Settings; }

    void Init();
    void SetTimer();
    void KillTimer();
    void UpdateCurrent();
    void UpdateValue(CZMDataDimension dimension);
    void UpdateValidators(CZMDataDimension dimension, CZMDataCoding coding);
    // Writes the controls into the working record; false (record unchanged) when the value does
    // not fit the parameter's dimension.
    bool UpdateResult();

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_cbParameter_currentIndexChanged(int index);
    void on_cbEncoding_currentIndexChanged(int index);
    void OnUpdateTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void retranslate();
    // The dimension of the watched value at this parameter index.
    CZMDataDimension parameterDimension(int index) const;
    void showValueControls(CZMDataDimension dimension);

    IZMBreakpoint* m_pBreakpoint;
    CZMRegister* m_pRegister = nullptr;
    CZMFBD* m_pBlock = nullptr;
    const Zm::CZMBreakpointSettings m_InitialSettings;
    Zm::CZMBreakpointSettings m_Settings;
    QTimer* m_pTimer = nullptr;
    CZMDataCoding m_CurrentCoding = zmdcDec;
    CZMDataDimension m_CurrentDimension = dtUINT;

    QLabel* m_pTriggeredLabel = nullptr;
    QComboBox* m_pTriggered = nullptr;
    QLabel* m_pParameterLabel = nullptr;
    QComboBox* m_pParameter = nullptr;
    QLabel* m_pConditionLabel = nullptr;
    QComboBox* m_pCondition = nullptr;
    QLabel* m_pValueLabel = nullptr;
    QComboBox* m_pBoolValue = nullptr;
    QLineEdit* m_pValue = nullptr;
    QComboBox* m_pEncoding = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
};
