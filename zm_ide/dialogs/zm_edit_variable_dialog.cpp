/*
 * Lets the user edit a variable's name, type and initial value, and turns them into a text answer:
 * an XML record, or one declaration line in the ST variant. The checked type button drives
 * everything: a click or a call of SetPbSelected ends in UpdateSelectedTypeEdit, which writes the
 * type name into leType, brings up the matching editor, swaps the validator and adapts the text.
 * From then on the checks and the answer take the type from leType and the value from that editor.
 * OK goes through the virtual DoResult, which must run checkValue before valueText, because
 * valueText converts a value without judging it. Object names tie the parts together: the
 * automatic slot connection and the ST variant's lookups find widgets by them.
 */
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"

#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_value_validators.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "stcmp/qzm_types.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Both constructors pass this key, so the XML and the ST variant share one stored window
// rectangle.
const QString kKey = QStringLiteral("ZMEVD");

// The type buttons in list order: object name, caption, panel (0 logical, 1 real, 2 signed,
// 3 unsigned), dimension.
struct ButtonRow
{
    // Becomes the button's object name.
    const char* name;
    const char* caption;
    // Index into both Form::panels and the columns of buildForm, so it must stay within 0 to 3.
    int panel;
    CZMDataDimension dimension;
};
// The loops over the buttons and Form::buttons count to 12, so a row added or removed here has to
// change those numbers too. Within a panel the buttons stand in the order of their rows. The
// captions must be spelled as in DimensionName, since OffersType compares a type's keyword with
// them.
constexpr ButtonRow kButtons[] = {
    {"pbBOOL", "BOOL", 0, dtBOOL}, {"pbBIT", "BIT", 0, dtBIT},
    {"pbREAL", "REAL", 1, dtREAL}, {"pbLREAL", "LREAL", 1, dtLREAL},
    {"pbSINT", "SINT", 2, dtSINT}, {"pbUSINT", "USINT", 3, dtUSINT},
    {"pbINT", "INT", 2, dtINT},    {"pbUINT", "UINT", 3, dtUINT},
    {"pbDINT", "DINT", 2, dtDINT}, {"pbUDINT", "UDINT", 3, dtUDINT},
    {"pbLINT", "LINT", 2, dtLINT}, {"pbULINT", "ULINT", 3, dtULINT},
};

bool isUnsigned(int d)
{
    return d == dtUSINT || d == dtUINT || d == dtUDINT || d == dtULINT;
}
bool isSigned(int d)
{
    return d == dtSINT || d == dtINT || d == dtDINT || d == dtLINT;
}
bool realOrLogical(int d)
{
    return d == dtREAL || d == dtLREAL || d == dtBIT || d == dtBOOL;
}

// The range of each integer type; an unknown name counts as DINT.
struct IntRange
{
    const char* name;
    // Both bounds belong to the range: 255 fits USINT, 256 does not.
    long double low;
    long double high;
};
// The entry at index 4 must stay DINT: ValueFits and checkValue start from it when no name
// matches. LINT and ULINT have no row because both methods deal with them before they search this
// table.
constexpr IntRange kRanges[] = {
    {"SINT", -128.0L, 127.0L},
    {"USINT", 0.0L, 255.0L},
    {"INT", -32768.0L, 32767.0L},
    {"UINT", 0.0L, 65535.0L},
    {"DINT", -2147483648.0L, 2147483647.0L},
    {"UDINT", 0.0L, 4294967295.0L},
};

// The ST compiler reads an exponent only after a point, so "1e3" goes into a declaration as
// "1.0e3": the same number, in the form the program is compiled from.
QString stRealLiteral(const QString& value)
{
    // With "1e3" the exponent is found at index 1, giving "1" + ".0" + "e3". "2.5e3" already has
    // its point and "15" has no exponent, so both come back unchanged. Looking for a point alone
    // is enough, as valueText has already replaced a decimal comma.
    const int exponent = value.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (exponent < 0 || value.contains(QLatin1Char('.')))
        return value;
    return value.left(exponent) + QStringLiteral(".0") + value.mid(exponent);
}

} // namespace

// Holds plain pointers to widgets that their Qt parents own; deleting a Form deletes none of them.
struct ZMEditVariableDialog::Form
{
    QHBoxLayout* captionLayout = nullptr;
    QLabel* lbName = nullptr;
    ZMLineEdit* leName = nullptr;
    QLabel* lbType = nullptr;
    ZMLineEdit* leType = nullptr;
    QLabel* lbInitialValue = nullptr;
    ZMLineEdit* leInitialValue = nullptr;
    QComboBox* cbInitialValueBool = nullptr;
    ZMSpinBox* sbInitialValueBIT = nullptr;
    // One place for the three value editors, as large as the largest, so that changing the type
    // moves nothing else in the dialog.
    QStackedWidget* swInitialValue = nullptr;
    QLabel* lbAccess = nullptr;
    QComboBox* cbAccess = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tbTypes = nullptr;
    QLabel* panels[4] = {};
    ZMVariableButton* buttons[12] = {};
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
};

// The order of the calls matters. buildForm fills the Form that all the others reach through, and
// InitButtons fills the list that SetPbSelected walks. As m_iCurrentDimension already equals
// dimension, selecting a type that has a button does not count as a change, so the initial value
// just placed is not adapted.
ZMEditVariableDialog::ZMEditVariableDialog(bool links, const QString& name,
                                           CZMDataDimension dimension, CZMDirection direction,
                                           const QString& initialValue, QWidget* parent,
                                           QWidget* caption)
    : QDialog(parent), ZMDialog(this, kKey), m_pForm(new Form), m_iFirstDimension(dimension),
      m_iCurrentDimension(dimension), m_bLinks(links), m_iDirection(int(direction))
{
    buildForm();
    if (caption) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        m_pForm->captionLayout->addWidget(caption);
    }
    InitButtons();
    m_pForm->leName->setText(name);
    // The direction's number is used directly as the row of the box, and accessIndex hands the row
    // back as the direction, so the three rows must keep the order of CZMDirection.
    m_pForm->cbAccess->setCurrentIndex(m_iDirection);
    m_pForm->cbAccess->setEnabled(false);
    placeInitialValue(dimension, initialValue);
    SetPbSelected(dimension);
    // Done before Load, so that fitting the window to its contents cannot undo a size that Load
    // sets.
    adjustSize();
    ZMDialog::Load();
}

// Starts with no type button checked and leType empty; a type is set only by SetPbSelected or a
// click. The access stands at row 2, Input/Output.
ZMEditVariableDialog::ZMEditVariableDialog(QWidget* parent)
    : QDialog(parent), ZMDialog(this, kKey), m_pForm(new Form)
{
    buildForm();
    adjustSize();
    ZMDialog::Load();
    InitButtons();
    m_pForm->cbAccess->setCurrentIndex(2);
    m_pForm->cbAccess->setEnabled(false);
}

ZMEditVariableDialog::~ZMEditVariableDialog()
{
    delete m_pForm;
}

// Creates the widgets without their captions, which retranslate fills in at the end, so that a
// later language change runs through the same code.
void ZMEditVariableDialog::buildForm()
{
    Form& f = *m_pForm;
    setObjectName(QStringLiteral("ZMEditVariableDialog"));
    resize(628, 555);
    auto* outer = new QVBoxLayout(this);
    f.captionLayout = new QHBoxLayout;
    f.captionLayout->setObjectName(QStringLiteral("captionLayout"));
    outer->addLayout(f.captionLayout);
    // Returns the widget with its own type, so that one expression can create, name and store it.
    const auto named = [this](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    auto* first = new QHBoxLayout;
    f.lbName = named(new QLabel(this), "lbName");
    f.leName = named(new ZMLineEdit(this), "leName");
    f.lbType = named(new QLabel(this), "lbType");
    f.leType = named(new ZMLineEdit(this), "leType");
    f.leType->setReadOnly(true);
    f.leType->setFixedWidth(100);
    first->addWidget(f.lbName);
    first->addWidget(f.leName);
    first->addSpacing(10);
    first->addWidget(f.lbType);
    first->addWidget(f.leType);
    outer->addLayout(first);
    auto* second = new QHBoxLayout;
    f.lbInitialValue = named(new QLabel(this), "lbInitialValue");
    f.leInitialValue = named(new ZMLineEdit(this), "leInitialValue");
    f.leInitialValue->setText(QStringLiteral("0"));
    f.cbInitialValueBool = named(new QComboBox(this), "cbInitialValueBool");
    // The order counts: placeInitialValue selects row 1 for TRUE and row 0 for FALSE. The texts
    // count as well, since valueText stores the current one as the value, which is why they are
    // not translated.
    f.cbInitialValueBool->addItems({QStringLiteral("FALSE"), QStringLiteral("TRUE")});
    f.sbInitialValueBIT = named(new ZMSpinBox(this), "sbInitialValueBIT");
    f.sbInitialValueBIT->setRange(0, 1);
    f.sbInitialValueBIT->KeepTypedNumbers();
    f.swInitialValue = named(new QStackedWidget(this), "swInitialValue");
    // The casts give the list a single element type. Adding an editor to the stack makes the stack
    // its parent, and the first one added, the text field, is what shows until a type is chosen.
    for (QWidget* editor :
         {static_cast<QWidget*>(f.leInitialValue), static_cast<QWidget*>(f.cbInitialValueBool),
          static_cast<QWidget*>(f.sbInitialValueBIT)}) {
        editor->setMinimumWidth(200);
        f.swInitialValue->addWidget(editor);
    }
    f.swInitialValue->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    f.lbAccess = named(new QLabel(this), "lbAccess");
    f.cbAccess = named(new QComboBox(this), "cbAccess");
    f.cbAccess->setMinimumWidth(100);
    // Three empty rows, because retranslate only sets the text of rows that exist.
    f.cbAccess->addItems({QString(), QString(), QString()});
    second->addWidget(f.lbInitialValue);
    second->addWidget(f.swInitialValue);
    second->addSpacing(10);
    second->addWidget(f.lbAccess);
    second->addWidget(f.cbAccess);
    second->addStretch();
    outer->addLayout(second);
    f.tabWidget = named(new QTabWidget(this), "tabWidget");
    // Created without a parent; addTab below hands it to the tab widget.
    f.tbTypes = named(new QWidget, "tbTypes");
    f.tbTypes->setMinimumWidth(600);
    auto* grid = new QGridLayout(f.tbTypes);
    static const char* const panelNames[4] = {"lbLogical", "lbReal", "lbIntegersSigned",
                                              "lbIntegerUnsigned"};
    QVBoxLayout* columns[4];
    for (int p = 0; p < 4; ++p) {
        auto* frame = new QFrame(f.tbTypes);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        columns[p] = new QVBoxLayout(frame);
        f.panels[p] = named(new QLabel(frame), panelNames[p]);
        f.panels[p]->setAlignment(Qt::AlignCenter);
        columns[p]->addWidget(f.panels[p]);
        // Fills column by column: logical (0) at row 0 and real (1) at row 1 of the left column,
        // signed (2) and unsigned (3) beside them on the right.
        grid->addWidget(frame, p % 2, p / 2);
    }
    for (int b = 0; b < 12; ++b) {
        f.buttons[b] = named(new ZMVariableButton(QLatin1String(kButtons[b].caption), f.tbTypes),
                             kButtons[b].name);
        f.buttons[b]->setCheckable(true);
        columns[kButtons[b].panel]->addWidget(f.buttons[b]);
    }
    // The stretch follows the buttons, so spare height gathers below them instead of spreading
    // them apart.
    for (QVBoxLayout* column : columns)
        column->addStretch();
    f.tabWidget->addTab(f.tbTypes, QString());
    outer->addWidget(f.tabWidget);
    auto* line = named(new QFrame(this), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    f.pbOK = named(new QPushButton(this), "pbOK");
    f.pbOK->setDefault(true);
    f.pbCancel = named(new QPushButton(this), "pbCancel");
    // A push button in a dialog is auto-default unless told otherwise and would take over Enter
    // when it has the focus; this leaves OK as the default.
    f.pbCancel->setAutoDefault(false);
    buttons->addWidget(f.pbOK);
    buttons->addSpacing(10);
    buttons->addWidget(f.pbCancel);
    outer->addLayout(buttons);
    retranslate();
    // Connects on_pbOK_clicked and on_pbCancel_clicked by matching the middle of each slot's name
    // with a child's object name, so it must come after the buttons are created and named.
    // Renaming a button or its slot breaks the connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

// Runs at construction and again on each language change. It replaces texts only, so the chosen
// access row, the typed name and the value survive.
void ZMEditVariableDialog::retranslate()
{
    Form& f = *m_pForm;
    setWindowTitle(tr("Variable"));
    f.lbName->setText(tr("Name:"));
    f.lbType->setText(tr("Type:"));
    f.lbInitialValue->setText(tr("Initial value:"));
    f.lbAccess->setText(tr("Access:"));
    f.cbAccess->setItemText(0, tr("Input"));
    f.cbAccess->setItemText(1, tr("Output"));
    f.cbAccess->setItemText(2, tr("Input/Output"));
    f.tabWidget->setTabText(0, tr("Types"));
    f.panels[0]->setText(tr("Logical"));
    f.panels[1]->setText(tr("Real"));
    f.panels[2]->setText(tr("Integer Signed"));
    f.panels[3]->setText(tr("Integer Unsigned"));
    f.pbOK->setText(tr("OK"));
    f.pbCancel->setText(tr("Cancel"));
}

// An empty value resets all three editors; any other goes only into the editor of its dimension.
// The comparisons are exact: for a BOOL "true" or "1" selects FALSE, and for a BIT anything but
// "1" gives 0. In the text field "2,5" becomes "2.5".
void ZMEditVariableDialog::placeInitialValue(CZMDataDimension dimension, const QString& value)
{
    Form& f = *m_pForm;
    if (value.trimmed().isEmpty()) {
        f.leInitialValue->setText(QStringLiteral("0"));
        f.cbInitialValueBool->setCurrentIndex(0);
        f.sbInitialValueBIT->setValue(0);
    } else if (dimension == dtBOOL) {
        f.cbInitialValueBool->setCurrentIndex(value == QLatin1String("TRUE") ? 1 : 0);
    } else if (dimension == dtBIT) {
        f.sbInitialValueBIT->setValue(value == QLatin1String("1") ? 1 : 0);
    } else {
        f.leInitialValue->setText(QString(value).replace(QLatin1Char(','), QLatin1Char('.')));
    }
}

// Can be called again without harm: the list is emptied first, and the unique connection keeps a
// click from reaching the slot twice. Each button carries its dimension as an int in m_Data, which
// is how the other methods read it back.
void ZMEditVariableDialog::InitButtons()
{
    m_lButtons.clear();
    for (int b = 0; b < 12; ++b) {
        ZMVariableButton* button = m_pForm->buttons[b];
        button->m_Data = QVariant::fromValue(int(kButtons[b].dimension));
        m_lButtons.append(button);
        connect(button, &QPushButton::clicked, this, &ZMEditVariableDialog::OnPbClicked,
                Qt::UniqueConnection);
    }
}

// The dimension's number is the index, so the table must follow the numbering of CZMDataDimension.
// A number outside 0 to 13 gives an empty name.
QString ZMEditVariableDialog::DimensionName(int dimension)
{
    static const char* const names[] = {"BIT",  "BOOL",  "SINT",   "USINT", "INT",
                                        "UINT", "DINT",  "UDINT",  "LINT",  "ULINT",
                                        "REAL", "LREAL", "STRING", "COLOR"};
    if (dimension < 0 || dimension > 13)
        return QString();
    return QLatin1String(names[dimension]);
}

CZMDataDimension ZMEditVariableDialog::GetSelectedTypeEdit() const
{
    for (ZMVariableButton* button : m_lButtons) {
        if (button->isChecked())
            return CZMDataDimension(button->m_Data.toInt());
    }
    return dtSINT;
}

// setChecked does not emit clicked, so OnPbClicked is not entered from here. A dimension without a
// button, such as dtSTRING, leaves all buttons unchecked.
void ZMEditVariableDialog::SetPbSelected(CZMDataDimension dimension)
{
    for (ZMVariableButton* button : m_lButtons)
        button->setChecked(button->m_Data.toInt() == int(dimension));
    UpdateSelectedTypeEdit();
}

void ZMEditVariableDialog::OnPbClicked()
{
    // sender() is set only while a signal is being delivered, so this slot cannot be called
    // directly.
    auto* clicked = static_cast<ZMVariableButton*>(sender());
    // A checkable button has already toggled when clicked arrives. Finding it unchecked means the
    // user clicked the type in force, so it is checked again and one type stays selected.
    if (!clicked->isChecked()) {
        clicked->setChecked(true);
    } else if (m_bLinks) {
        QMessageBox::critical(
            this, zm_ide::Settings::instance()->GetProgramTitle(),
            tr("You cannot change the dimension of a variable, because it contains connections"),
            QMessageBox::Ok);
        // At this point both the old button and the clicked one are checked; going back to the
        // dimension the dialog was opened with clears the clicked one.
        SetPbSelected(CZMDataDimension(m_iFirstDimension));
    } else {
        for (ZMVariableButton* button : m_lButtons)
            button->setChecked(button == clicked);
    }
    UpdateSelectedTypeEdit();
}

// Brings the type field, the editor, the validator and the text into line with the checked button.
// It may run repeatedly: the text is adapted only when the dimension differs from the one
// remembered from the previous run.
void ZMEditVariableDialog::UpdateSelectedTypeEdit()
{
    Form& f = *m_pForm;
    int next = 0;
    bool any = false;
    for (ZMVariableButton* button : m_lButtons) {
        if (button->isChecked()) {
            next = button->m_Data.toInt();
            any = true;
        }
    }
    // With no button checked, the type name and the visible editor stay as they were.
    if (any) {
        f.leType->setText(DimensionName(next));
        f.swInitialValue->setCurrentWidget(
            next == dtBOOL  ? static_cast<QWidget*>(f.cbInitialValueBool)
            : next == dtBIT ? static_cast<QWidget*>(f.sbInitialValueBIT)
                            : static_cast<QWidget*>(f.leInitialValue));
    }
    // Stays null for BOOL and BIT, whose values are not typed into the text field.
    QValidator* validator = nullptr;
    if (isUnsigned(next))
        validator = new ZMUIntValidator(this);
    else if (isSigned(next))
        validator = new ZMIntValidator(this);
    else if (next == dtREAL || next == dtLREAL)
        validator = new ZMDoubleValidator(this);
    // Each call creates a new validator as a child of the dialog, so the old one is deleted here
    // rather than piling up until the dialog closes. The new one is installed first, so the field
    // is never left with a deleted validator.
    QValidator* old = const_cast<QValidator*>(f.leInitialValue->validator());
    f.leInitialValue->setValidator(validator);
    delete old;
    if (next != m_iCurrentDimension)
        adaptValue(next, m_iCurrentDimension);
    m_iCurrentDimension = next;
}

// Changes the text only where the old kind of value makes no sense for the new type. Other changes
// leave it alone: 300 typed for an INT is still there after switching to SINT, and checkValue
// refuses it on OK.
void ZMEditVariableDialog::adaptValue(int next, int previous)
{
    ZMLineEdit* field = m_pForm->leInitialValue;
    // A real's text may hold a fraction or an exponent, and for a logical type the text field was
    // not the editor in use, so an integer type starts from 0.
    if ((isUnsigned(next) || isSigned(next)) && realOrLogical(previous)) {
        field->setText(QStringLiteral("0"));
        return;
    }
    if (isUnsigned(next) && isSigned(previous)) {
        bool ok = false;
        const qlonglong value = field->text().toLongLong(&ok, 10);
        if (!ok)
            field->setText(QStringLiteral("0"));
        else if (value < 0)
            field->setText(QString::number(qulonglong(0) - qulonglong(value)));
    }
}

// Only answers whether the text fits and never alters it. valueText later tidies forms accepted
// here, such as a leading plus.
bool ZMEditVariableDialog::ValueFits(const QString& typeName, const QString& text)
{
    const QString value = text.trimmed().toUpper();
    bool ok = false;
    if (typeName == QLatin1String("REAL") || typeName == QLatin1String("LREAL")) {
        const double number =
            QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        // 1e39 is a finite double but lies above FLT_MAX, about 3.4e38, so it fits LREAL and not
        // REAL.
        return typeName == QLatin1String("LREAL") || std::fabs(number) <= double(FLT_MAX);
    }
    // The conversion fails outside 64 bits, so for LINT and ULINT its success is itself the range
    // check.
    if (typeName == QLatin1String("LINT")) {
        value.toLongLong(&ok, 10);
        return ok;
    }
    if (typeName == QLatin1String("ULINT")) {
        value.toULongLong(&ok, 10);
        // Any leading minus is refused, so "-0" does not fit ULINT, whereas for UINT it is read
        // below as the number 0 and accepted.
        return ok && !value.startsWith(QLatin1Char('-'));
    }
    const qlonglong number = value.toLongLong(&ok, 10);
    if (!ok)
        return false;
    IntRange range = kRanges[4];
    for (const IntRange& r : kRanges) {
        if (typeName == QLatin1String(r.name))
            range = r;
    }
    return (long double)number >= range.low && (long double)number <= range.high;
}

// May rewrite the text field, as an empty one becomes "0", so the value must be read after this
// call. A refusal shows its message, puts the focus on the editor concerned and returns false.
bool ZMEditVariableDialog::checkValue()
{
    Form& f = *m_pForm;
    if (f.leInitialValue->text().trimmed().isEmpty())
        f.leInitialValue->setText(QStringLiteral("0"));
    const QString type = f.leType->text();
    if (type == QLatin1String("BOOL"))
        return true; // the box offers only values of its type
    if (type == QLatin1String("BIT")) {
        // The spin box keeps every key typed, while its value stays at the last one it could
        // hold: a text it cannot take is refused rather than storing that older value.
        const QString why = f.sbInitialValueBIT->Refusal();
        if (why.isEmpty())
            return true;
        QMessageBox::critical(this, zm_ide::Settings::instance()->GetProgramTitle(),
                              tr("The initial value does not fit the type BIT: %1").arg(why),
                              QMessageBox::Ok);
        f.sbInitialValueBIT->setFocus();
        return false;
    }
    if (ValueFits(type, f.leInitialValue->text()))
        return true;
    // What the type takes, so that a notation the field does not read ("16#FF" for an INT) is not
    // taken for a number the type cannot hold.
    QString takes;
    if (type == QLatin1String("REAL"))
        takes = tr("numbers such as 2.5 or 1e3 from -3.40282e+38 to 3.40282e+38");
    else if (type == QLatin1String("LREAL"))
        takes = tr("numbers such as 2.5 or 1e3");
    else if (type == QLatin1String("LINT"))
        takes = tr("whole numbers from %1 to %2 in decimal digits")
                    .arg(std::numeric_limits<qint64>::min())
                    .arg(std::numeric_limits<qint64>::max());
    else if (type == QLatin1String("ULINT"))
        takes = tr("whole numbers from 0 to %1 in decimal digits")
                    .arg(std::numeric_limits<quint64>::max());
    else {
        // Repeats the lookup of ValueFits, including its fallback to DINT, so that the range in
        // the message is the one the value was tested against. The two must be changed together.
        IntRange range = kRanges[4];
        for (const IntRange& r : kRanges) {
            if (type == QLatin1String(r.name))
                range = r;
        }
        takes = tr("whole numbers from %1 to %2 in decimal digits")
                    .arg(qint64(range.low))
                    .arg(qint64(range.high));
    }
    // The three texts go into a single arg call, which replaces all places in one pass, so a "%2"
    // within the typed value is not taken for a place to fill.
    QMessageBox::critical(this, zm_ide::Settings::instance()->GetProgramTitle(),
                          tr("The initial value \"%1\" does not fit the type %2: it takes %3.")
                              .arg(f.leInitialValue->text().trimmed(),
                                   type.isEmpty() ? DimensionName(dtDINT) : type, takes),
                          QMessageBox::Ok);
    f.leInitialValue->setFocus();
    return false;
}

// Expects a value that checkValue has accepted; text that is no number would come back merely
// trimmed.
QString ZMEditVariableDialog::valueText() const
{
    const QString type = m_pForm->leType->text();
    if (type == QLatin1String("BIT"))
        return m_pForm->sbInitialValueBIT->value() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (type == QLatin1String("BOOL"))
        return m_pForm->cbInitialValueBool->currentText();
    const QString typed = m_pForm->leInitialValue->text().trimmed();
    // A decimal comma is taken as the point it stands for, and so stored: the runtime and the
    // ST compiler read a point alone, and the dialog shows the point when it opens again.
    if (type == QLatin1String("REAL") || type == QLatin1String("LREAL"))
        return QString(typed).replace(QLatin1Char(','), QLatin1Char('.'));
    // A whole number is stored with the digits typed ("-0" into a signed variable reads as the
    // zero it is), but without a sign the runtime's reader refuses, where the check took the
    // number: a plus, or a minus before the zero of an unsigned type (every such name starts
    // with a U).
    bool ok = false;
    // "+5" is stored as "5". The unsigned conversion covers the largest ULINT as well, and text it
    // cannot read falls through unchanged.
    if (typed.startsWith(QLatin1Char('+'))) {
        const qulonglong number = typed.mid(1).toULongLong(&ok, 10);
        if (ok)
            return QString::number(number);
    }
    // "-0" for a UINT becomes "0". The conversion sets ok, so ok has to be tested after it:
    // unreadable text also yields 0 and must not pass for a zero.
    if (type.startsWith(QLatin1Char('U')) && typed.startsWith(QLatin1Char('-')) &&
        typed.toLongLong(&ok, 10) == 0 && ok)
        return QStringLiteral("0");
    return typed;
}

QString ZMEditVariableDialog::typeText() const
{
    return m_pForm->leType->text();
}

// " Pump 1 " becomes "Pump_1", or "Pump 1" when spaces are kept. The result is never empty, as "?"
// stands for a missing name.
QString ZMEditVariableDialog::nameText(bool keepSpaces) const
{
    QString name = m_pForm->leName->text().trimmed();
    if (!keepSpaces)
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("?") : name;
}

int ZMEditVariableDialog::accessIndex() const
{
    return m_pForm->cbAccess->currentIndex();
}

bool ZMEditVariableDialog::DoResult()
{
    if (!checkValue())
        return false;
    namespace pt = boost::property_tree;
    pt::ptree tree;
    pt::ptree& record = tree.add_child("record", pt::ptree());
    const bool keep = m_Flags.testFlag(VariableDialogFlag::KeepSpacesInName);
    // The tree holds byte strings, so text goes in as UTF-8 and is read back as UTF-8 below.
    // write_xml escapes characters such as quotes and "<", so a name may contain them.
    record.put("<xmlattr>.name", nameText(keep).toUtf8().toStdString());
    record.put("<xmlattr>.dimension", std::to_string(int(GetSelectedTypeEdit())));
    record.put("<xmlattr>.direction", std::to_string(accessIndex()));
    record.put("<xmlattr>.init_v", valueText().toUtf8().toStdString());
    std::ostringstream out;
    pt::write_xml(out, tree);
    m_sResult = QString::fromUtf8(out.str().c_str());
    // The answer is complete and the rectangle saved before accept ends exec(), since the caller
    // reads ResultText right afterwards.
    ZMDialog::Save();
    accept();
    return true;
}

void ZMEditVariableDialog::on_pbOK_clicked()
{
    // The call is virtual, so the same OK button builds a declaration in the ST variant. The
    // returned value is not needed here: after a refusal the dialog simply stays open.
    DoResult();
}

void ZMEditVariableDialog::on_pbCancel_clicked()
{
    ZMDialog::Save();
    reject();
}

// Closing the window saves the rectangle but builds no answer, so ResultText keeps what it held.
void ZMEditVariableDialog::closeEvent(QCloseEvent* event)
{
    ZMDialog::Save();
    event->accept();
}

void ZMEditVariableDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- The ST variant.

ZMProgramSTEditVariableDialog::ZMProgramSTEditVariableDialog(bool links, const QString& name,
                                                             CZMDataDimension dimension,
                                                             CZMDirection direction,
                                                             const QString& initialValue,
                                                             QWidget* parent)
    : ZMEditVariableDialog(links, name, dimension, direction, initialValue, parent, nullptr)
{
    // Comes after the base constructor, which has created the widgets that the help is attached
    // to.
    showHelpText();
}

ZMProgramSTEditVariableDialog::ZMProgramSTEditVariableDialog(QWidget* parent)
    : ZMEditVariableDialog(parent)
{
    showHelpText();
}

QString ZMProgramSTEditVariableDialog::HelpText()
{
    return tr("An input (var_input) is read anew at the start of every run of the program. An "
              "output (var_output) keeps its value from one run to the next until the program "
              "assigns it again. A variable declared with VAR in the program text starts every "
              "run at its initial value, so a counter kept in VAR never gets past 1. Keep what "
              "must survive from one cycle to the next (a counter, the start of a timer, the "
              "previous value of a signal for an edge) in an output variable.");
}

// The base's Form is private, so the widgets are found by the object names given in buildForm. A
// name that matches nothing is passed over silently, so renaming a widget there would lose its
// tool tip.
void ZMProgramSTEditVariableDialog::showHelpText()
{
    const QString help = HelpText();
    setWhatsThis(help);
    for (const char* name :
         {"leInitialValue", "cbInitialValueBool", "sbInitialValueBIT", "cbAccess"})
        if (QWidget* widget = findChild<QWidget*>(QLatin1String(name)))
            widget->setToolTip(help);
}

// The base renews its own captions; the help is set outside retranslate and has to be translated
// again here.
void ZMProgramSTEditVariableDialog::changeEvent(QEvent* event)
{
    ZMEditVariableDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        showHelpText();
}

namespace {

// Why the ST compiler does not read name as one name, after head; empty when it does.
QString stNameRefusal(const QString& name, const QString& head)
{
    // A free function has no class context for tr, so the context is named here, and these texts
    // are looked up together with those of the class.
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("ZMProgramSTEditVariableDialog", text);
    };
    const qzm::NameReading reading = qzm::ReadName(name);
    // The character as typed, a pair beyond the first plane whole.
    const int units = reading.at + 1 < name.size() && name.at(reading.at).isHighSurrogate() ? 2 : 1;
    const QString character = name.mid(reading.at, units);
    const QString rule =
        tr("an ST name begins with a letter or \"_\" and holds only the Latin letters A to Z, "
           "the Cyrillic letters А to я, Ё and ё, the digits 0 to 9 and \"_\"");
    switch (reading.fit) {
    case qzm::NameReading::Fits:
        return QString();
    case qzm::NameReading::NotALetterFirst:
        // The arguments fill only the text after head, so a "%1" inside the name already placed in
        // head is left alone.
        return head + tr("it begins with \"%1\"; %2.").arg(character, rule);
    case qzm::NameReading::NotANameCharacter:
        // reading.at counts from 0 and the message from 1: a name that stops at index 3 is
        // reported as character 4.
        return head + tr("the ST compiler ends the name before \"%1\" (character %2); %3.")
                          .arg(character, QString::number(reading.at + 1), rule);
    case qzm::NameReading::ReservedWord:
        return head + tr("it is a reserved word of the ST language.");
    }
    return QString();
}

} // namespace

QString ZMProgramSTEditVariableDialog::NameRefusal(const QString& name)
{
    return stNameRefusal(name, tr("The name \"%1\" cannot be given to an ST variable: ").arg(name));
}

QString ZMProgramSTEditVariableDialog::ProgramNameRefusal(const QString& name)
{
    // The check runs on the name as the header will carry it: "My Program" is judged as
    // "My_Program", and the message shows both forms. Nothing is trimmed, so a leading blank
    // becomes a leading "_".
    const QString header = QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
    return stNameRefusal(header,
                         tr("The name \"%1\" cannot be given to an ST program, whose text begins "
                            "\"Program %2\": ")
                             .arg(name, header));
}

// The comparison is exact: "INT" is offered, while "int" and "STRING" are not.
bool ZMProgramSTEditVariableDialog::OffersType(const QString& type)
{
    for (const ButtonRow& row : kButtons)
        if (type == QLatin1String(row.caption))
            return true;
    return false;
}

// Replaces the base method without calling it, since that would build the XML record. The name is
// checked before the value, so when both are wrong the user hears about the name first.
bool ZMProgramSTEditVariableDialog::DoResult()
{
    ZM_ASSERT((accessIndex() == 0 || accessIndex() == 1) &&
              "zm_ide/dialogs/zm_edit_variable_dialog: ST variables are inputs or outputs");
    // This is the same text that goes into the declaration below, with blanks already made "_".
    // KeepSpacesInName has no effect here, as an ST name cannot hold a blank.
    if (const QString why = NameRefusal(nameText(false)); !why.isEmpty()) {
        QMessageBox::critical(this, zm_ide::Settings::instance()->GetProgramTitle(), why,
                              QMessageBox::Ok);
        if (QWidget* name = findChild<QWidget*>(QStringLiteral("leName")))
            name->setFocus();
        return false;
    }
    if (!checkValue())
        return false;
    const QString head =
        accessIndex() == 0 ? QStringLiteral("var_input ") : QStringLiteral("var_output ");
    const bool real = typeText() == QLatin1String("REAL") || typeText() == QLatin1String("LREAL");
    // An input Pump 1 of type REAL with the value 1e3 gives "var_input Pump_1:REAL:=1.0e3;
    // end_var". This setResult is the base dialog's own, which stores the answer text, not the
    // QDialog method that sets the result code.
    setResult(head + nameText(false) + QLatin1Char(':') + typeText() + QStringLiteral(":=") +
              (real ? stRealLiteral(valueText()) : valueText()) + QStringLiteral("; end_var"));
    ZMDialog::Save();
    accept();
    return true;
}
