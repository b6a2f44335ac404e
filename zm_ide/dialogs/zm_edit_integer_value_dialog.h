#pragma once

// The dialog that asks for the numbers with which selected table cells are filled: either a
// first value and an increment ("Use value and increment": the caller writes the first value into
// the first selected row and adds the increment for every further one) or an offset ("Use
// offset": added to every selected cell's value). The two check boxes behave like radio buttons,
// kept in step with the chosen option by a 200 ms timer; OK is enabled while the first value and
// the increment are not blank. The three texts are read in the dialog's data dimension and number
// coding; a text whose number the dimension cannot hold is refused with a message naming the
// field and the range, and the dialog stays open, so no value is ever cut to fit.
//
// Settings: the rectangle under "ZMEIVD"; the option and the three texts in the group "ZMEIVDV"
// ("Current", "FirstValue", "Increment", "Offset"), kept also after Cancel and closing.
//
// Ownership: a child of its parent; the caller runs it with exec() and copies m_Result after
// Accepted. Thread: GUI thread only.

#include "zm_common/values/qzm_data.h"
#include "kit/zm_dialog.h"

#include <QDialog>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ZMLineEdit;

class ZMEditIntegerValueDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    struct Params
    {
        bool UseValue = true;
        double FirstValue = 0;
        double Increment = 0;
        bool UseOffset = false;
        double Offset = 0;
    };
    using Result_t = Params;

    ZMEditIntegerValueDialog(const QString& title, const CZMDataDimension& dimension,
                             const CZMDataCoding& coding, bool single, QWidget* parent = nullptr,
                             QWidget* captionWidget = nullptr);
    ~ZMEditIntegerValueDialog() override;

    // Converts the three texts from the present dimension and coding into the given ones.
    void Init(const CZMDataDimension& dimension, const CZMDataCoding& coding);
    void UpdateValidators();
    void UpdateResult();
    void SetTimer();
    void KillTimer();

    void Load() override;
    void Save() override;

    // Whether text (blank reads as 0) is a number that dimension holds in coding; else the range
    // text for the message in *range.
    static bool FitsDimension(const QString& text, CZMDataDimension dimension, CZMDataCoding coding,
                              QString* range = nullptr);
    // text read in dimension and coding as a double (blank as 0, unreadable as 0).
    static double ReadValue(const QString& text, CZMDataDimension dimension, CZMDataCoding coding);

    Params m_Result;

public slots:
    void OnUpdateTimer();
    void on_cbUseValueAndIncrement_toggled(bool checked);
    void on_cbUseOffset_toggled(bool checked);
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void translate();
    // The first field of the chosen option whose number does not fit; shown and false then.
    bool checkRanges();

    QHBoxLayout* m_pCaptionLayout = nullptr;
    QCheckBox* m_pUseValue = nullptr;
    QLabel* m_pFirstLabel = nullptr;
    ZMLineEdit* m_pFirst = nullptr;
    QLabel* m_pIncrementLabel = nullptr;
    ZMLineEdit* m_pIncrement = nullptr;
    QCheckBox* m_pUseOffset = nullptr;
    QLabel* m_pOffsetLabel = nullptr;
    ZMLineEdit* m_pOffset = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
    QTimer* m_pTimer = nullptr;
    int m_iOption = 0;
    CZMDataDimension m_Dimension = dtDINT;
    CZMDataCoding m_Coding = zmdcDec;
    bool m_bSingle;
};
