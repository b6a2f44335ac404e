#pragma once

// Value editors of a flag, an integer and a floating number.
//
// ZMBoolEditorControl is never seen: SetValue inverts the flag it is given and ends the edit on
// the next turn of the event loop, so one click on a flag flips it. Text forms: the translated
// "Yes"/"No" (SetValue/GetValue), "true"/"false" (the native pair of the table delegates).
//
// The spin-box editors clamp a value given to their range (and the floating ones round to their
// decimals); a value given that no number comes near (NaN, an infinity, digits beyond a double)
// shows as given until a key is typed, and an edit left so falls back untold, giving the text
// back as its value. Their texts are decimal integers, or numbers in the general form with the
// fewest significant digits that read back as the value in the editor's width (FloatingText),
// read and written with a point whatever the locale. SetValue focuses the field and selects its
// text 10 ms later (and the second click of the double-click that opened the editor keeps it
// selected); the signed and floating editors then end the edit when the field finishes editing
// (the unsigned editor has no signal: its host ends the edit). A number typed that the editor
// cannot hold (outside the range, with a fraction in a whole-number editor, with more decimals
// than it shows) shows as typed; when the edit ends the editor falls back to its last value it
// holds, and Refusal() names the number and why until the next value or key. An edit whose keys
// left the field empty is refused alike (Refusal() says an empty field is no number), where the
// number its keys made on the way ("1" of "12" erased) was taken.
//
// Ownership: children of their Qt parent. Thread: GUI thread only. Errors: none; text that is no
// number reads as 0 before clamping.

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_floating_text.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

class ZMBoolEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMBoolEditorControl(QWidget* parent = nullptr);

    void SetValue(const QString& text);
    QString GetValue() const;
    void SetNativeValue(const QString& text);
    QString GetNativeValue() const;

signals:
    void onCommitAndClose();

private:
    void setChecked(bool checked);

    QCheckBox* m_pCheckBox = nullptr;
};

class ZMIntEditorControl : public QWidget
{
    Q_OBJECT

public:
    ZMIntEditorControl(QWidget* parent, CZMDataCoding coding);
    ZMIntEditorControl(long minimum, long maximum, QWidget* parent, CZMDataCoding coding);
    ZMIntEditorControl(unsigned long minimum, unsigned long maximum, QWidget* parent,
                       CZMDataCoding coding);

    void SetMin(int minimum);
    void SetMax(int maximum);
    void SetValue(const QString& text);
    QString GetValue() const;
    // Empty unless a number typed outside the range was not taken.
    QString Refusal() const;

signals:
    void onCommitAndClose();

private:
    void build(int minimum, int maximum, CZMDataCoding coding);
    void commitWhenFinished(QLineEdit* line);

    QSpinBox* m_pSpinBox = nullptr;
    QString m_sRefused;
};

class ZMUintEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMUintEditorControl(QWidget* parent = nullptr);
    ZMUintEditorControl(unsigned minimum, unsigned maximum, QWidget* parent);

    void SetMin(unsigned minimum);
    void SetMax(unsigned maximum);
    void SetValue(const QString& text);
    QString GetValue() const;
    // Empty unless a number typed outside the range was not taken.
    QString Refusal() const;

private:
    QDoubleSpinBox* m_pSpinBox = nullptr;
    QString m_sRefused;
};

// The two floating editors differ only in the value type; the text and focus handling is shared.
class ZMFloatingEditorBase : public QWidget
{
    Q_OBJECT

public:
    void SetDecimals(int decimals);
    QString GetValue() const;
    // Empty unless a number typed outside the range was not taken.
    QString Refusal() const;

signals:
    void onCommitAndClose();

protected:
    ZMFloatingEditorBase(const char* className, double minimum, double maximum, int decimals,
                         QWidget* parent);
    // value read from text, which shows as it is when it is beyond the numbers.
    void setNumber(double value, const QString& text);
    void setRange(double minimum, double maximum);
    double minimum() const;
    double maximum() const;
    // Whether the editor's value is of single precision (else double).
    virtual bool single() const = 0;

private:
    void commitWhenFinished(QLineEdit* line);

    QDoubleSpinBox* m_pSpinBox = nullptr;
    QString m_sRefused;
};

class ZMRealEditorControl : public ZMFloatingEditorBase
{
    Q_OBJECT

public:
    explicit ZMRealEditorControl(QWidget* parent = nullptr);
    ZMRealEditorControl(int decimals, QWidget* parent);
    ZMRealEditorControl(float minimum, float maximum, int decimals, QWidget* parent);

    void SetMin(float minimum);
    void SetMax(float maximum);
    void SetValue(const QString& text);

protected:
    bool single() const override;
};

class ZMLrealEditorControl : public ZMFloatingEditorBase
{
    Q_OBJECT

public:
    explicit ZMLrealEditorControl(QWidget* parent = nullptr);
    ZMLrealEditorControl(int decimals, QWidget* parent);
    ZMLrealEditorControl(double minimum, double maximum, int decimals, QWidget* parent);

    void SetMin(double minimum);
    void SetMax(double maximum);
    void SetValue(const QString& text);

protected:
    bool single() const override;
};
