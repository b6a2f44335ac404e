/*
 * Edits the constant on one pin of a diagram block in a popup whose controls follow the pin's data
 * type: a number, an array, a dimension or a text. The constructor builds the widgets and loads
 * the pin through InitValue(true). Later changes of the lists, and typing in a text pin, come back
 * through InitValue(false), which works from the controls instead. The fill methods block signals
 * so that their own changes do not pass for the user's. The pin is changed in the Set and Delete
 * slots, which announce the change, make it, report it with the old and the new state and close
 * through finish().
 */
#include "zm_ide/fbd/main/zm_fbd_pin_dialogs.h"

#include "core/base/zm_core_ide_services.h"
#include "zm_ide/editor_base/zm_value_validators.h"
#include "zm_ide/fbd/simulation/zm_fbd_value_text.h"
#include "fbd/model/qzm_fs_entries.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include "zm_common/process/zm_assert.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dimensions offered, in the order of the list (LINT and ULINT are not offered).
constexpr CZMDataDimension kDimensions[] = {dtBIT,  dtBOOL, dtSINT,  dtUSINT, dtINT,
                                            dtUINT, dtDINT, dtUDINT, dtREAL,  dtLREAL};
// Matched to kDimensions by index, and the list index is used for both. A new type needs an entry
// at the same place in each array, and the bound of 10 in fillDimensions() and selectedDimension()
// raised.
const char* const kDimensionNames[] = {"BIT",  "BOOL", "SINT",  "USINT", "INT",
                                       "UINT", "DINT", "UDINT", "REAL",  "LREAL"};

// Bits of the entry's flags, as applyFlags() reads them: 0x4 locks the type list of a scalar, 0x8
// disables Delete, 0x40 disables the value editors and Set.
constexpr Zm::uint32_t kFixedDimension = 0x4;
constexpr Zm::uint32_t kNoDelete = 0x8;
constexpr Zm::uint32_t kReadOnly = 0x40;

// For these types the encoding plays no part: its list is disabled and the text comes from
// FloatingText() instead of toString().
bool isFloat(CZMDataDimension d)
{
    return d == dtREAL || d == dtLREAL;
}

// The layout has no parent yet; the caller must pass it to addLayout(), which takes ownership.
QHBoxLayout* row(const char* name, int left, int right)
{
    auto* layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(name));
    layout->setContentsMargins(left, 0, right, 0);
    return layout;
}

} // namespace

// The entry must not be null and must outlive the dialog: the slots go back to it through the
// stored pointer.
ZMEntryConstantDialog::ZMEntryConstantDialog(QGraphicsItem* sender, CZMEntry* entry,
                                             QWidget* parent)
    : ZMFBDPinPopup(sender, parent), ui(new Ui_ZMEntryConstantDialog), m_pEntry(entry),
      m_Data(dtUSINT, zmdtValue, 0)
{
    ZM_ASSERT(entry != nullptr);
    setupUi();
    UpdateFont({ui->lbValue, ui->cbValueTrueFalse, ui->leValue, ui->cbDimension, ui->cbEncoding,
                ui->pbSet, ui->pbDelete});
    // The encoding list has to be filled before InitValue(): initScalar() does not fill it but
    // reads the coding from it, so a number opens in decimal.
    fillDimensions(dtBOOL);
    fillEncodings(zmdcDec);
    ui->leValue->hide();
    ui->cbValueTrueFalse->show();
    InitValue(true);
    SetTimer();
    applyStyleSheets(ui->tbClose);
}

ZMEntryConstantDialog::~ZMEntryConstantDialog()
{
    // The timer goes first, so that no tick can come once ui is deleted. The widgets themselves
    // are children of the dialog and are deleted by Qt after this.
    KillTimer();
    delete ui;
}

void ZMEntryConstantDialog::setupUi()
{
    setObjectName(QStringLiteral("ZMEntryConstantDialog"));
    resize(320, 300);
    setMinimumSize(320, 100);
    setWindowTitle(QStringLiteral("Form"));
    QWidget* inner = buildFrame(ui->lbValue, ui->tbClose, tr("Value:"));
    ui->lbValue->setObjectName(QStringLiteral("lbValue"));
    // buildFrame() hands back only the label, the close button and the inner widget, so the stack
    // is looked up by its object name.
    ui->stackedWidget = findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    // The cast holds because buildFrame() gives the inner widget a QVBoxLayout; the rows below go
    // under its label row.
    auto* rows = static_cast<QVBoxLayout*>(inner->layout());
    QHBoxLayout* array = row("horizontalLayout_6", 6, 6);
    array->setSpacing(0);
    ui->leArrayLength = new QLineEdit(inner);
    ui->leArrayLength->setObjectName(QStringLiteral("leArrayLength"));
    ui->leArrayLength->setEnabled(false);
    ui->tbArrayEdit = new QToolButton(inner);
    ui->tbArrayEdit->setObjectName(QStringLiteral("tbArrayEdit"));
    ui->tbArrayEdit->setText(QStringLiteral("..."));
    array->addWidget(ui->leArrayLength);
    array->addWidget(ui->tbArrayEdit);
    rows->addLayout(array);
    QHBoxLayout* value = row("horizontalLayout_5", 6, 6);
    ui->leValue = new ZMLineEdit(inner);
    ui->leValue->setObjectName(QStringLiteral("leValue"));
    value->addWidget(ui->leValue);
    rows->addLayout(value);
    QHBoxLayout* boolean = row("horizontalLayout_3", 6, 6);
    ui->cbValueTrueFalse = new QComboBox(inner);
    ui->cbValueTrueFalse->setObjectName(QStringLiteral("cbValueTrueFalse"));
    // Not translated, and false comes first: the slots compare the text with "true", and
    // showScalarText() selects by index, 0 for false and 1 for true.
    ui->cbValueTrueFalse->addItems({QStringLiteral("false"), QStringLiteral("true")});
    boolean->addWidget(ui->cbValueTrueFalse);
    rows->addLayout(boolean);
    QHBoxLayout* kind = row("horizontalLayout", 6, 6);
    ui->cbDimension = new QComboBox(inner);
    ui->cbDimension->setObjectName(QStringLiteral("cbDimension"));
    ui->cbEncoding = new QComboBox(inner);
    ui->cbEncoding->setObjectName(QStringLiteral("cbEncoding"));
    kind->addWidget(ui->cbDimension);
    kind->addWidget(ui->cbEncoding);
    rows->addLayout(kind);
    rows->addStretch();
    QHBoxLayout* buttons = row("horizontalLayout_2", 6, 6);
    ui->pbSet = new QPushButton(tr("Set"), inner);
    ui->pbSet->setObjectName(QStringLiteral("pbSet"));
    ui->pbDelete = new QPushButton(tr("Delete"), inner);
    ui->pbDelete->setObjectName(QStringLiteral("pbDelete"));
    buttons->addWidget(ui->pbSet);
    buttons->addWidget(ui->pbDelete);
    rows->addLayout(buttons);
    rows->addStretch();
    // Connects the on_<object name>_<signal> slots, so it must follow the creation of the
    // children, and a changed object name cuts its slot off. From here on a change in a widget
    // reaches its slot, hence the blockers in the fill methods.
    QMetaObject::connectSlotsByName(this);
}

// Keeps the position and the width and works out the height from the size hints of the rows in
// use. Hints of 16, 22, 22 and 25 give 85 + 68 = 153.
QRect ZMEntryConstantDialog::Geometry() const
{
    const QRect g = geometry();
    // isHidden() tells which editor was switched off even before the dialog is on screen, when
    // isVisible() would be false for both.
    const QWidget* shown = ui->leValue->isHidden() ? static_cast<QWidget*>(ui->cbValueTrueFalse)
                                                   : static_cast<QWidget*>(ui->leValue);
    const int h = ui->lbValue->sizeHint().height() + shown->sizeHint().height() +
                  ui->cbDimension->sizeHint().height() + ui->pbSet->sizeHint().height() + 68;
    return {g.left(), g.top(), g.width(), h};
}

void ZMEntryConstantDialog::fillDimensions(CZMDataDimension selected)
{
    // Clearing and refilling would otherwise fire currentIndexChanged and re-enter
    // InitValue(false) with a half-filled list.
    const QSignalBlocker blocker(ui->cbDimension);
    ui->cbDimension->clear();
    int current = -1;
    for (int i = 0; i < 10; ++i) {
        ui->cbDimension->addItem(QString::fromLatin1(kDimensionNames[i]));
        if (kDimensions[i] == selected)
            current = i;
    }
    // A type that is not offered leaves the index at -1, so nothing is selected.
    ui->cbDimension->setCurrentIndex(current);
}

void ZMEntryConstantDialog::fillEncodings(CZMDataCoding selected)
{
    const QSignalBlocker blocker(ui->cbEncoding);
    ui->cbEncoding->clear();
    // The order must follow the values of CZMDataCoding, since the index is cast to it and back.
    ui->cbEncoding->addItems({tr("DEC"), tr("HEX"), tr("BIN")});
    ui->cbEncoding->setCurrentIndex(int(selected));
}

CZMDataDimension ZMEntryConstantDialog::selectedDimension() const
{
    const int i = ui->cbDimension->currentIndex();
    return i >= 0 && i < 10 ? kDimensions[i] : dtBOOL;
}

CZMDataCoding ZMEntryConstantDialog::selectedCoding() const
{
    const int i = ui->cbEncoding->currentIndex();
    return i >= 0 && i <= 2 ? CZMDataCoding(i) : zmdcDec;
}

// With init the controls are loaded from the pin; without it m_Data and the display are brought up
// to date from the controls. The pin's data type, not the user's choice, picks the branch.
void ZMEntryConstantDialog::InitValue(bool init)
{
    m_Flags = m_pEntry->GetEntryFlags();
    switch (m_pEntry->GetEntryDataType()) {
    case zmdtValue:
        if (init)
            initScalar();
        else
            updateScalar();
        break;
    case zmdtArray:
        initArray();
        break;
    case zmdtDimension:
        initDimension(init);
        break;
    case zmdtString:
        initText(init);
        break;
    default:
        ZM_ASSERT(false);
        break;
    }
    // Comes last because the validator depends on the type and encoding that the branch has just
    // settled.
    UpdateValidators();
}

// A real shows in the fewest digits that read back as it: the six decimals of the shared text
// form showed 1e-07 as 0.000000, which Set then stored.
void ZMEntryConstantDialog::showScalarText(const CZMData& value, CZMDataCoding coding)
{
    const QString text = isFloat(value.dimension)
                             ? FloatingText(value.to_double(), value.dimension == dtREAL)
                             : QString::fromStdString(value.toString(coding, true, false));
    if (value.dimension == dtBOOL) {
        const QSignalBlocker blocker(ui->cbValueTrueFalse);
        ui->cbValueTrueFalse->setCurrentIndex(text == QLatin1String("true") ? 1 : 0);
    } else {
        const QSignalBlocker blocker(ui->leValue);
        ui->leValue->setText(text);
    }
}

// Only ever disables, so callers must set the normal enabled state first and call this after it.
// valueMode is false for an array, whose type list initArray() locks by itself.
void ZMEntryConstantDialog::applyFlags(bool valueMode)
{
    if (m_Flags & kNoDelete)
        ui->pbDelete->setEnabled(false);
    if (valueMode && (m_Flags & kFixedDimension))
        ui->cbDimension->setEnabled(false);
    // The encoding list is left alone, so a read-only integer can still be viewed in another base.
    if (m_Flags & kReadOnly) {
        ui->cbValueTrueFalse->setEnabled(false);
        ui->leValue->setEnabled(false);
        ui->pbSet->setEnabled(false);
    }
}

void ZMEntryConstantDialog::initScalar()
{
    m_pEntry->GetSafeEntryConstant(m_Data);
    const CZMDataDimension dimension = m_pEntry->GetEntryDimension();
    fillDimensions(dimension);
    const CZMDataCoding coding = selectedCoding();
    // A pin without a constant shows 0. An existing one goes through double into the pin's own
    // dimension, whatever dimension it was stored with.
    double number = 0;
    CZMData current;
    if (m_pEntry->IsConstant() && m_pEntry->GetConstant(current))
        number = current.to_double();
    CZMData shown(dimension, zmdtValue, 0);
    shown.init_from_double(number);
    const bool boolean = dimension == dtBOOL;
    ui->leArrayLength->hide();
    ui->tbArrayEdit->hide();
    ui->leValue->setVisible(!boolean);
    ui->cbValueTrueFalse->setVisible(boolean);
    ui->leValue->setEnabled(true);
    showScalarText(shown, coding);
    ui->cbDimension->setEnabled(true);
    ui->cbEncoding->setEnabled(!boolean && !isFloat(dimension));
    ui->lbValue->setText(tr("Value:"));
    applyFlags(true);
    // These record the type and base in which the editor's text is now written. updateScalar()
    // needs them, because by the time it runs the lists already show the new choice.
    m_PrevDimension = selectedDimension();
    m_PrevCoding = selectedCoding();
}

// Carries the typed value over to a newly chosen type or encoding. With 255 typed under DEC,
// choosing HEX makes the slot run with HEX selected; the text is still parsed as decimal through
// m_PrevCoding, and the number 255 is then written in hexadecimal.
void ZMEntryConstantDialog::updateScalar()
{
    const CZMDataDimension dimension = selectedDimension();
    const CZMDataCoding coding = selectedCoding();
    QString text;
    if (m_PrevDimension == dtBOOL) {
        text = ui->cbValueTrueFalse->currentText();
        if (text != QLatin1String("true"))
            text = QStringLiteral("false");
    } else {
        // An emptied editor counts as 0, as it does in Set.
        text = ui->leValue->text().trimmed();
        if (text.isEmpty())
            text = QStringLiteral("0");
    }
    CZMData old(m_PrevDimension, zmdtValue, 0);
    old.init_from_string(text.toStdString(), zmdtValue, m_PrevDimension, m_PrevCoding);
    CZMData value(dimension, zmdtValue, 0);
    // A double holds each 32-bit integer exactly, so the detour costs the offered integer types no
    // digits.
    value.init_from_double(old.to_double());
    m_Data = value;
    const bool boolean = dimension == dtBOOL;
    ui->leArrayLength->hide();
    ui->tbArrayEdit->hide();
    ui->leValue->setVisible(!boolean);
    ui->cbValueTrueFalse->setVisible(boolean);
    ui->leValue->setEnabled(true);
    showScalarText(value, coding);
    ui->cbDimension->setEnabled(true);
    ui->cbEncoding->setEnabled(!boolean && !isFloat(dimension));
    ui->lbValue->setText(tr("Value:"));
    applyFlags(true);
    // Updated only after the old text has been parsed and the new one shown; any earlier and the
    // text would be read in the wrong base.
    m_PrevDimension = dimension;
    m_PrevCoding = coding;
}

void ZMEntryConstantDialog::initArray()
{
    // m_Data starts as a scalar, so the first call reads the pin; later calls keep the array
    // already held.
    if (m_Data.type != zmdtArray)
        m_pEntry->GetSafeEntryConstant(m_Data);
    ui->leValue->hide();
    ui->cbValueTrueFalse->hide();
    ui->leArrayLength->show();
    ui->tbArrayEdit->show();
    {
        const QSignalBlocker blocker(ui->leArrayLength);
        ui->leArrayLength->setText(QString::number(m_Data.count));
    }
    // Both lists are locked below and Set does not read them for an array, so these selections are
    // mere placeholders.
    fillDimensions(dtSINT);
    fillEncodings(zmdcDec);
    ui->cbDimension->setEnabled(false);
    ui->cbEncoding->setEnabled(false);
    ui->lbValue->setText(tr("Array length:"));
    applyFlags(false);
}

// Here the value is a type itself: each choice in the list rebuilds m_Data with that dimension,
// and Set stores it as it is.
void ZMEntryConstantDialog::initDimension(bool init)
{
    if (!init) {
        m_Data = CZMData(selectedDimension(), zmdtDimension, 0);
        return;
    }
    m_pEntry->GetSafeEntryConstant(m_Data);
    fillDimensions(m_pEntry->GetEntryDimension());
    ui->cbDimension->setEnabled(true);
    ui->leValue->show();
    ui->leValue->setEnabled(false);
    ui->lbValue->setText(tr("Value:"));
    ui->cbValueTrueFalse->hide();
    ui->leArrayLength->hide();
    ui->tbArrayEdit->hide();
    ui->cbEncoding->setEnabled(false);
    // Delete is off whatever the flags say; of these, only the read-only one is looked at here.
    ui->pbDelete->setEnabled(false);
    if (m_Flags & kReadOnly) {
        ui->cbDimension->setEnabled(false);
        ui->pbSet->setEnabled(false);
    }
}

// Without init this runs at each change of the text, so m_Data is current when Set is pressed.
// Blanks at either end are not kept.
void ZMEntryConstantDialog::initText(bool init)
{
    if (!init) {
        // QString holds UTF-16 already: characters beyond the Basic Multilingual Plane keep
        // both units of their surrogate pair.
        CZMData text;
        // A text that cannot be converted leaves m_Data at the last one that could.
        if (text.init_from_string(ui->leValue->text().trimmed().toStdString(), zmdtString, dtINT,
                                  zmdcDec))
            m_Data = text;
        return;
    }
    m_pEntry->GetSafeEntryConstant(m_Data);
    {
        // Without the blocker, textChanged would lead straight back here with init false and
        // convert the text just read from the pin.
        const QSignalBlocker blocker(ui->leValue);
        ui->leValue->setText(QString::fromStdString(m_Data.toString(zmdcDec, false, false)));
    }
    ui->leValue->show();
    ui->leValue->setEnabled(true);
    ui->lbValue->setText(tr("Value:"));
    ui->cbValueTrueFalse->hide();
    ui->leArrayLength->hide();
    ui->tbArrayEdit->hide();
    ui->cbDimension->setEnabled(false);
    ui->cbEncoding->setEnabled(false);
    ui->pbDelete->setEnabled(false);
    if (m_Flags & kReadOnly) {
        ui->leValue->setEnabled(false);
        ui->pbSet->setEnabled(false);
    }
}

// A text pin accepts any input. Array and dimension pins have no typed value to check, so their
// editor is left as it is.
void ZMEntryConstantDialog::UpdateValidators()
{
    const CZMDataType type = m_pEntry->GetEntryDataType();
    if (type == zmdtString) {
        ui->leValue->setValidator(nullptr);
        return;
    }
    if (type != zmdtValue)
        return;
    const CZMDataDimension d = selectedDimension();
    const CZMDataCoding c = selectedCoding();
    QValidator* validator = nullptr;
    // BIT and the real types are tested before the encoding, because the disabled encoding list
    // keeps its last choice: a REAL picked after a hexadecimal INT must still get the
    // floating-point validator.
    if (d == dtBIT)
        validator = new ZMBitValidator(this);
    else if (isFloat(d))
        validator = new ZMDoubleValidator(this);
    else if (c == zmdcHex)
        validator = new ZMHexValidator(this);
    else if (c == zmdcBin)
        validator = new ZMBinValidator(this);
    else if (d == dtSINT || d == dtINT || d == dtDINT)
        validator = new ZMIntValidator(this);
    else
        validator = new ZMUIntValidator(this);
    // The editor gets the new validator before the old one is deleted, so it is not left with a
    // deleted object. Set also uses m_pValidator for its message.
    ui->leValue->setValidator(validator);
    delete m_pValidator;
    m_pValidator = validator;
}

void ZMEntryConstantDialog::on_cbDimension_currentIndexChanged(int)
{
    InitValue(false);
}

void ZMEntryConstantDialog::on_cbEncoding_currentIndexChanged(int)
{
    InitValue(false);
}

// A number is not taken over while it is typed: updateScalar() would rewrite the text under the
// cursor at each key.
void ZMEntryConstantDialog::on_leValue_textChanged(const QString&)
{
    if (m_pEntry->GetEntryDataType() == zmdtString)
        InitValue(false);
}

void ZMEntryConstantDialog::on_pbSet_clicked()
{
    // Read before the change, since entrySet reports the old value beside the new one.
    CZMData old;
    m_pEntry->GetSafeEntryConstant(old);
    // Enough for array, dimension and text pins, where m_Data follows the controls; a scalar is
    // parsed afresh from its editor below.
    CZMData value = m_Data;
    if (m_pEntry->GetEntryDataType() == zmdtValue) {
        const CZMDataDimension d = selectedDimension();
        QString text;
        if (d == dtBOOL) {
            text = ui->cbValueTrueFalse->currentText() == QLatin1String("true")
                       ? QStringLiteral("true")
                       : QStringLiteral("false");
        } else {
            text = ui->leValue->text().trimmed();
            if (text.isEmpty())
                text = QStringLiteral("0");
        }
        value = CZMData(d, zmdtValue, 0);
        // A number out of the type's range would be stored wrapped (300 as a USINT 44).
        const bool taken =
            d == dtBOOL ? value.init_from_string(text.toStdString(), zmdtValue, d, selectedCoding())
                        : zm_fbd_simulation::ParseValueText(text, d, selectedCoding(), value);
        // A refused value leaves the pin untouched and the dialog open, with the text selected for
        // retyping. When NotANumber() gives no reason, the message names the type that the value
        // does not fit.
        if (!taken) {
            const QString why = zm_value_validators::NotANumber(text, m_pValidator);
            ZMCoreIDEServices::ShowMessage(
                ZMCoreMessageKind::Warning,
                !why.isEmpty()
                    ? why
                    : tr("The value \"%1\" does not fit the data type %2.")
                          .arg(text, QString::fromStdString(GetDimensionStr(zmdtValue, d))));
            ui->leValue->setFocus();
            ui->leValue->selectAll();
            return;
        }
    }
    // A receiver of either signal may delete the dialog, so self is tested after each one before a
    // member is touched.
    const QPointer<ZMEntryConstantDialog> self(this);
    // Sent before the pin changes, so receivers still find the old constant; the flag is false for
    // Set and true for Delete.
    emit entryAboutToChange(m_pEntry, false);
    if (!self)
        return;
    m_pEntry->SetConstant(value, true);
    m_pEntry->SetModified();
    emit entrySet(m_pEntry, value, old);
    if (self)
        finish(true);
}

// Works like Set, but reports the entry's whole settings, taken before and after the deletion, the
// new record first. A pin without a constant ends it early: no signal is sent and the dialog stays
// open.
void ZMEntryConstantDialog::on_pbDelete_clicked()
{
    Zm::CZMEntrySettings oldRecord;
    m_pEntry->GetEntrySettings(oldRecord);
    if (!m_pEntry->IsConstant())
        return;
    const QPointer<ZMEntryConstantDialog> self(this);
    emit entryAboutToChange(m_pEntry, true);
    // If the entry refuses the deletion, it is not marked modified and deleteEntryConstant is not
    // sent.
    if (!self || !m_pEntry->DeleteConstant())
        return;
    m_pEntry->SetModified();
    Zm::CZMEntrySettings newRecord;
    m_pEntry->GetEntrySettings(newRecord);
    emit deleteEntryConstant(m_pEntry, newRecord, oldRecord);
    if (self)
        finish(true);
}

void ZMEntryConstantDialog::on_tbClose_clicked()
{
    // Closes without asking for a recalculation; whatever was typed is dropped.
    finish(false);
}
