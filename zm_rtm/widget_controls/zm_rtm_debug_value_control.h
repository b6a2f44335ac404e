#pragma once

// The debug window's value editor: five editors (bool, bit, real, signed, unsigned), one shown
// by the data dimension, the integer ones typed in the window's number coding. A text that does
// not read as a number of the dimension, or a number beyond the dimension's range, is refused
// (ReadValue gives false and the reason) instead of reaching a field device truncated.
//
// Thread: GUI thread only; touches no project data.

#include "zm_common/values/qzm_data.h"

#include <QList>
#include <QTreeView>
#include <QWidget>

class QComboBox;
class QLineEdit;

class ZMRTMDebugValueControl : public QWidget
{
    Q_OBJECT

public:
    enum EditorKind
    {
        BitEditor = 0,
        BoolEditor = 1,
        IntEditor = 2,
        UIntEditor = 3,
        DoubleEditor = 4
    };

    explicit ZMRTMDebugValueControl(QWidget* parent = nullptr);

    void UpdateWidget(CZMDataCoding coding, CZMDataDimension dimension);
    // The typed value; 0 for a text that is refused.
    Zm::double_t GetValue() const;
    // The typed value, or false and why it is refused (unreadable, beyond the dimension).
    bool ReadValue(Zm::double_t& value, QString& reason) const;
    // The typed value read as `holder` (named in a refusal) holds it, in dimension `held`,
    // whichever editor shows: the editor follows a setting, the value goes to the holder.
    bool ReadValueAs(CZMDataDimension held, const QString& holder, Zm::double_t& value,
                     QString& reason) const;
    CZMDataDimension GetDimension() const { return m_eDimension; }
    static EditorKind getVisibleEditor(CZMDataDimension dimension);
    void SetMinimumHeight(int height);
    void SetMaximumHeight(int height);
    void SetEnabled(bool enabled);

    QComboBox* boolEditor() const { return m_pBool; }
    QLineEdit* bitEditor() const { return m_pBit; }
    QLineEdit* doubleEditor() const { return m_pDouble; }
    QLineEdit* intEditor() const { return m_pInt; }
    QLineEdit* uintEditor() const { return m_pUInt; }

private:
    void reencode(QLineEdit* editor, CZMDataCoding coding, CZMDataDimension dimension);
    void setIntegerValidators(CZMDataCoding coding);
    bool readInteger(const QString& text, CZMDataCoding coding, CZMDataDimension held,
                     const QString& holder, Zm::double_t& value, QString& reason) const;

    QComboBox* m_pBool;
    QLineEdit* m_pBit;
    QLineEdit* m_pDouble;
    QLineEdit* m_pInt;
    QLineEdit* m_pUInt;
    QList<QWidget*> m_lEditors;
    CZMDataCoding m_eCoding = zmdcDec;
    CZMDataDimension m_eDimension = dtUINT;
};

// The tree view of the screens, variables and programs tabs: a double click does what a tree
// view does and is then announced.
class ZMRTMDebugScreensTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ZMRTMDebugScreensTreeView(QWidget* parent = nullptr);

signals:
    void onMouseDoubleClickEvent(QMouseEvent* event);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
