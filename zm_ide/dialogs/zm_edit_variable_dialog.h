#pragma once

// The variable dialog: a variable's name, data type (twelve type buttons) and initial value; the
// direction is shown but cannot be changed. A variable with links keeps its data type: choosing
// another is refused with a message. OK checks the initial value against the chosen type and
// refuses one that does not fit it (with a message, the dialog stays open); an empty value is
// taken as "0", a real's decimal comma as a point. The initial value's editor (a text, a FALSE/TRUE
// box, a 0/1 spin box) follows the type in one place of the size of the largest, so the buttons
// stay put whatever type is chosen.
//
// The answer (ResultText, read after exec() returned Accepted) is an XML record
//   <?xml version="1.0" encoding="utf-8"?>\n<record name=".." dimension=".." direction=".."
//   init_v=".."/>
// and in the ST variant a declaration "var_input Name:INT:=0; end_var".
// The window rectangle is kept under "ZMEVD" on OK, Cancel and closing.
//
// Ownership: the caller owns the dialog (on its stack, one exec()); widgets and validators are
// its children.
// Thread: GUI thread only.
// Errors: refusals are message boxes captioned with the program title.

#include "zm_common/values/qzm_data.h"
#include "core/link_fields/zm_link_fields.h"
#include "kit/zm_dialog.h"

#include <QDialog>
#include <QFlags>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ZMLineEdit;
class ZMSpinBox;
class ZMVariableButton;

enum class VariableDialogFlag : int
{
    KeepSpacesInName = 1
};
Q_DECLARE_FLAGS(VariableDialogFlags, VariableDialogFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(VariableDialogFlags)

class ZMEditVariableDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    ZMEditVariableDialog(bool links, const QString& name, CZMDataDimension dimension,
                         CZMDirection direction, const QString& initialValue, QWidget* parent,
                         QWidget* caption);
    explicit ZMEditVariableDialog(QWidget* parent);
    ~ZMEditVariableDialog() override;

    void SetFlags(QFlags<VariableDialogFlag> flags) { m_Flags = flags; }
    CZMDataDimension GetCurrentDimension() const { return GetSelectedTypeEdit(); }
    // The dimension of the first checked type button; SINT when none is checked.
    CZMDataDimension GetSelectedTypeEdit() const;
    void SetPbSelected(CZMDataDimension dimension);
    const QString& ResultText() const { return m_sResult; }

    // Whether text (already trimmed) is a value of the type named typeName ("INT", "REAL" ...);
    // an unknown name is checked as a signed 32-bit integer.
    static bool ValueFits(const QString& typeName, const QString& text);
    static QString DimensionName(int dimension);

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void OnPbClicked();

protected:
    // Checks the value, builds the answer, saves the rectangle and accepts; false (nothing
    // accepted) when the value was refused.
    virtual bool DoResult();
    // The checks of OK shared by both variants: an empty value becomes "0", a value that does not
    // fit the type is refused with a message.
    bool checkValue();
    // The value as the answer carries it: BIT "1"/"0", BOOL the box's text, REAL and LREAL the
    // field with a decimal comma made a point, else the field.
    QString valueText() const;
    QString typeText() const;
    QString nameText(bool keepSpaces) const;
    int accessIndex() const;
    void setResult(const QString& text) { m_sResult = text; }
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void retranslate();
    void placeInitialValue(CZMDataDimension dimension, const QString& value);
    void InitButtons();
    void UpdateSelectedTypeEdit();
    void adaptValue(int next, int previous);

    struct Form;
    Form* m_pForm;
    QList<ZMVariableButton*> m_lButtons;
    int m_iFirstDimension = 0;
    int m_iCurrentDimension = 0;
    bool m_bLinks = false;
    int m_iDirection = 2;
    QFlags<VariableDialogFlag> m_Flags;
    QString m_sResult;
};

class ZMProgramSTEditVariableDialog : public ZMEditVariableDialog
{
    Q_OBJECT

public:
    ZMProgramSTEditVariableDialog(bool links, const QString& name, CZMDataDimension dimension,
                                  CZMDirection direction, const QString& initialValue,
                                  QWidget* parent);
    explicit ZMProgramSTEditVariableDialog(QWidget* parent);

    // The help the dialog shows (its What's This, and the tool tips of the initial value and the
    // access): which ST variables keep their value from one run of the program to the next.
    static QString HelpText();
    // Why the ST compiler would not read name as the variable's name (the character it stops
    // at, or its length, or the reserved word it is); empty when it reads it whole. The name
    // goes into a declaration line of the program, so nothing in it can change that line.
    static QString NameRefusal(const QString& name);
    // The same of an ST program's name, which becomes the name in its text's header (blanks
    // made "_"), for the tree's rename.
    static QString ProgramNameRefusal(const QString& name);
    // Whether the dialog offers the type (its keyword in upper case) to an ST variable.
    static bool OffersType(const QString& type);

protected:
    bool DoResult() override;
    void changeEvent(QEvent* event) override;

private:
    void showHelpText();
};
