/*
 * Lets the user enter either a first value with an increment or an offset, as texts in the number
 * notation of a given data type. Opening restores the last entries, and Init rewrites them for the
 * type at hand. m_iOption holds the choice, and a 200 ms timer makes the check boxes and greyed
 * fields follow it. OK tests the active texts against the type's range, stores the texts and turns
 * them into the numbers of m_Result. Cancel and close store the texts too but leave the result
 * alone.
 */
#include "zm_ide/dialogs/zm_edit_integer_value_dialog.h"

#include "zm_common/files/zm_settings_store.h"

#include "zm_ide/editor_base/zm_value_validators.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Names the dialog to ZMDialog and, with "V" added, the settings group of Load and Save; another
// key would lose the stored entries.
const char kKey[] = "ZMEIVD";

// A blank counts as 0, as in ReadValue and FitsDimension, so the refusal message quotes the number
// that was tested.
QString fieldText(const QLineEdit* field)
{
    const QString text = field->text().trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// The smallest and largest number of an integer dimension, as decimal texts and as 128-bit ints.
struct IntegerRange
{
    // A signed 128-bit type holds both -2^63 and 2^64 - 1, which no 64-bit type can.
    __int128 min;
    __int128 max;
};

// BIT and BOOL take 0 and 1 whatever their width. Otherwise 16 signed bits give -32768 to 32767,
// and 8 unsigned bits 0 to 255. The shifts are made in signed 128 bits, so the width has to stay
// below 127.
IntegerRange integerRange(CZMDataDimension dimension)
{
    const int width = IntegerDimensionWidth(dimension);
    if (dimension == dtBIT || dimension == dtBOOL)
        return {0, 1};
    if (IsSignedIntegerDimension(dimension))
        return {-(static_cast<__int128>(1) << (width - 1)),
                (static_cast<__int128>(1) << (width - 1)) - 1};
    return {0, (static_cast<__int128>(1) << width) - 1};
}

QString int128Text(__int128 x)
{
    if (x == 0)
        return QStringLiteral("0");
    const bool negative = x < 0;
    // Negating the smallest __int128 would overflow, so the value moves one towards zero first and
    // the one is added back unsigned: -128 gives 127, then 128.
    unsigned __int128 u =
        negative ? static_cast<unsigned __int128>(-(x + 1)) + 1 : static_cast<unsigned __int128>(x);
    QString digits;
    while (u != 0) {
        digits.prepend(QChar('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

// The number of a digit text in base (no sign); false beyond 128 bits or for a stray character.
bool digitsValue(const QString& digits, int base, unsigned __int128* value)
{
    // Reads from the left, multiplying by the base at each digit: "1F" in base 16 gives 1, then 1
    // * 16 + 15 = 31. On false, value is left as it was.
    if (digits.isEmpty())
        return false;
    unsigned __int128 v = 0;
    const unsigned __int128 limit =
        ~static_cast<unsigned __int128>(0) / static_cast<unsigned>(base);
    for (const QChar c : digits) {
        // toInt returns 0 for a character it cannot read, so isDigit is needed to tell a stray one
        // from a zero. A digit too large for the base, such as 7 in base 2, fails at d >= base.
        const int d = QString(c).toInt(nullptr, 16);
        const bool isDigit = c.isDigit() || (base == 16 && QString("abcdefABCDEF").contains(c));
        if (!isDigit || d >= base || v > limit)
            return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    *value = v;
    return true;
}

// Hexadecimal and binary texts are judged as bit patterns, decimal ones as signed numbers. For a
// signed 8-bit type "FF" fits, since 255 < 256, though decimal 255 is beyond 127; hexadecimal
// "100" is 256 and is refused. A minus is read only in decimal, and "+5" fails.
bool integerFits(const QString& text, CZMDataDimension dimension, CZMDataCoding coding)
{
    const IntegerRange range = integerRange(dimension);
    if (coding == zmdcHex || coding == zmdcBin) {
        unsigned __int128 v = 0;
        if (!digitsValue(text, coding == zmdcHex ? 16 : 2, &v))
            return false;
        const int width =
            (dimension == dtBIT || dimension == dtBOOL) ? 1 : IntegerDimensionWidth(dimension);
        // Shifting by 128 or more is undefined, so such widths are settled before the shift.
        return width >= 128 || v < (static_cast<unsigned __int128>(1) << width);
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    unsigned __int128 v = 0;
    if (!digitsValue(negative ? text.mid(1) : text, 10, &v))
        return false;
    // A larger value does not fit the signed type, so it is refused before the cast.
    if (v > static_cast<unsigned __int128>(std::numeric_limits<__int128>::max()))
        return false;
    const __int128 x = negative ? -static_cast<__int128>(v) : static_cast<__int128>(v);
    return x >= range.min && x <= range.max;
}

} // namespace

ZMEditIntegerValueDialog::ZMEditIntegerValueDialog(const QString& title,
                                                   const CZMDataDimension& dimension,
                                                   const CZMDataCoding& coding, bool single,
                                                   QWidget* parent, QWidget* captionWidget)
    : QDialog(parent), ZMDialog(this, QString::fromLatin1(kKey)), m_bSingle(single)
{
    // The caption is attached before adjustSize so that it counts in the size, and Load precedes
    // Init, which converts the restored texts.
    buildForm();
    ZMDialog::AttachCaption(this, m_pCaptionLayout, captionWidget);
    adjustSize();
    setWindowTitle(title);
    Load();
    Init(dimension, coding);
    SetTimer();
}

ZMEditIntegerValueDialog::~ZMEditIntegerValueDialog() = default;

void ZMEditIntegerValueDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMEditIntegerValueDialog"));
    resize(400, 271);
    auto* layout = new QVBoxLayout(this);
    m_pCaptionLayout = new QHBoxLayout;
    m_pCaptionLayout->setObjectName(QStringLiteral("captionLayout"));
    layout->addLayout(m_pCaptionLayout);

    auto* grid = new QGridLayout;
    auto make = [this](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    m_pUseValue = make(new QCheckBox(this), "cbUseValueAndIncrement");
    m_pFirstLabel = make(new QLabel(this), "lbFirstValue");
    m_pFirst = make(new ZMLineEdit(this), "leFirstValue");
    m_pIncrementLabel = make(new QLabel(this), "lbIncrement");
    m_pIncrement = make(new ZMLineEdit(this), "leIncrement");
    m_pUseOffset = make(new QCheckBox(this), "cbUseOffset");
    m_pOffsetLabel = make(new QLabel(this), "lbOffset");
    m_pOffset = make(new ZMLineEdit(this), "leOffset");
    for (ZMLineEdit* field : {m_pFirst, m_pIncrement, m_pOffset})
        field->setText(QStringLiteral("0"));
    grid->addWidget(m_pUseValue, 0, 0, 1, 2);
    grid->addWidget(m_pFirstLabel, 1, 0);
    grid->addWidget(m_pFirst, 1, 1);
    grid->addWidget(m_pIncrementLabel, 2, 0);
    grid->addWidget(m_pIncrement, 2, 1);
    grid->addWidget(m_pUseOffset, 3, 0, 1, 2);
    grid->addWidget(m_pOffsetLabel, 4, 0);
    grid->addWidget(m_pOffset, 4, 1);
    layout->addLayout(grid);

    auto* line = make(new QFrame(this), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pOK = make(new QPushButton(this), "pbOK");
    m_pOK->setDefault(true);
    auto* gap = make(new QWidget(this), "widget");
    gap->setMinimumWidth(10);
    m_pCancel = make(new QPushButton(this), "pbCancel");
    buttons->addWidget(m_pOK);
    buttons->addWidget(gap);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pUseValue);
    setTabOrder(m_pUseValue, m_pFirst);
    setTabOrder(m_pFirst, m_pIncrement);
    setTabOrder(m_pIncrement, m_pUseOffset);
    setTabOrder(m_pUseOffset, m_pOffset);
    translate();
    // Links a slot such as on_pbOK_clicked to the clicked signal of the child named "pbOK", so the
    // named widgets must exist by now. Renaming one alone would cut off its slot without a build
    // error.
    QMetaObject::connectSlotsByName(this);
}

void ZMEditIntegerValueDialog::translate()
{
    m_pUseValue->setText(tr("Use value and increment"));
    m_pFirstLabel->setText(tr("First value:"));
    m_pIncrementLabel->setText(tr("Increment:"));
    m_pUseOffset->setText(tr("Use offset"));
    m_pOffsetLabel->setText(tr("Offset:"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

// A text that cannot be parsed gives 0.0, just like a blank one; FitsDimension is what tells them
// apart. A double holds every integer exactly only up to 2^53, so the range check works on the
// text, not on this result.
double ZMEditIntegerValueDialog::ReadValue(const QString& text, CZMDataDimension dimension,
                                           CZMDataCoding coding)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    CZMData value(dimension, zmdtValue, 0.0);
    if (!value.init_from_string(t.toStdString(), zmdtValue, dimension, coding))
        return 0.0;
    return value.to_double();
}

// Real types are compared as doubles, integer types exactly by their digits. A non-numeric type
// fits whatever the text, with range left unset; otherwise range is filled whether or not the text
// fits.
bool ZMEditIntegerValueDialog::FitsDimension(const QString& text, CZMDataDimension dimension,
                                             CZMDataCoding coding, QString* range)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    if (dimension == dtREAL || dimension == dtLREAL) {
        bool ok = false;
        const double x = t.toDouble(&ok);
        const double limit = dimension == dtREAL ? FLT_MAX : DBL_MAX;
        if (range)
            *range = QStringLiteral("%1 to %2").arg(-limit, 0, 'g', 9).arg(limit, 0, 'g', 9);
        return ok && std::isfinite(x) && std::fabs(x) <= limit;
    }
    if (!isNumericDimension(dimension))
        return true;
    if (range) {
        const IntegerRange r = integerRange(dimension);
        *range = int128Text(r.min) + QStringLiteral(" to ") + int128Text(r.max);
    }
    return integerFits(t, dimension, coding);
}

void ZMEditIntegerValueDialog::Init(const CZMDataDimension& dimension, const CZMDataCoding& coding)
{
    for (ZMLineEdit* field : {m_pFirst, m_pIncrement, m_pOffset}) {
        // The members still hold the previous dimension and coding, by which the texts are read,
        // so they may change only after the loop.
        const double x = ReadValue(field->text(), m_Dimension, m_Coding);
        const CZMData value(dimension, zmdtValue, x);
        // A number the new dimension cannot hold keeps its text, so that OK refuses it rather
        // than the conversion cutting it unseen.
        if (value.to_double() == x)
            field->setText(QString::fromStdString(value.toString(coding, false, false)));
    }
    m_Dimension = dimension;
    m_Coding = coding;
    UpdateValidators();
}

void ZMEditIntegerValueDialog::UpdateValidators()
{
    // The type goes before the coding: BIT and the real types have their own validator in any
    // coding. setValidator takes no ownership, so the dialog is the parent and a replaced
    // validator lives until the dialog goes.
    for (ZMLineEdit* field : {m_pFirst, m_pIncrement, m_pOffset}) {
        QValidator* validator = nullptr;
        if (m_Dimension == dtBIT)
            validator = new ZMBitValidator(this);
        else if (m_Dimension == dtREAL || m_Dimension == dtLREAL)
            validator = new ZMDoubleValidator(this);
        else if (m_Coding == zmdcHex)
            validator = new ZMHexValidator(this);
        else if (m_Coding == zmdcBin)
            validator = new ZMBinValidator(this);
        else if (m_Coding == zmdcDec && IsSignedIntegerDimension(m_Dimension) &&
                 m_Dimension != dtLINT)
            validator = new ZMIntValidator(this);
        else if (m_Coding == zmdcDec)
            validator = new ZMUIntValidator(this);
        if (validator)
            field->setValidator(validator);
    }
}

// Converts all three fields, also the greyed ones; UseValue and UseOffset tell which count. Only
// the active fields went through checkRanges before.
void ZMEditIntegerValueDialog::UpdateResult()
{
    m_Result.UseValue = m_iOption == 0;
    m_Result.UseOffset = m_iOption == 1;
    m_Result.FirstValue = ReadValue(m_pFirst->text(), m_Dimension, m_Coding);
    m_Result.Increment = ReadValue(m_pIncrement->text(), m_Dimension, m_Coding);
    m_Result.Offset = ReadValue(m_pOffset->text(), m_Dimension, m_Coding);
}

void ZMEditIntegerValueDialog::SetTimer()
{
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &ZMEditIntegerValueDialog::OnUpdateTimer);
        m_pTimer->start(200);
    }
    OnUpdateTimer();
}

void ZMEditIntegerValueDialog::KillTimer()
{
    if (m_pTimer) {
        m_pTimer->stop();
        delete m_pTimer;
        m_pTimer = nullptr;
    }
}

// Makes the check boxes act like radio buttons: m_iOption decides, and the active box, if unticked
// by the user, is ticked again at the next timeout. The blockers keep setChecked from calling the
// toggled slots.
void ZMEditIntegerValueDialog::OnUpdateTimer()
{
    const QSignalBlocker blockValue(m_pUseValue);
    const QSignalBlocker blockOffset(m_pUseOffset);
    m_pUseValue->setChecked(m_iOption == 0);
    m_pUseOffset->setChecked(m_iOption == 1);
    const bool value = m_pUseValue->isChecked();
    m_pFirstLabel->setEnabled(value);
    m_pFirst->setEnabled(value);
    m_pIncrementLabel->setEnabled(value);
    m_pIncrement->setEnabled(value && !m_bSingle);
    m_pOffsetLabel->setEnabled(m_pUseOffset->isChecked());
    m_pOffset->setEnabled(m_pUseOffset->isChecked());
    m_pOK->setEnabled(!m_pFirst->text().trimmed().isEmpty() &&
                      !m_pIncrement->text().trimmed().isEmpty());
}

// Unticking is ignored, so one option stays in force. Clearing the other box is left to
// OnUpdateTimer, up to 200 ms later.
void ZMEditIntegerValueDialog::on_cbUseValueAndIncrement_toggled(bool checked)
{
    if (checked)
        m_iOption = 0;
}

void ZMEditIntegerValueDialog::on_cbUseOffset_toggled(bool checked)
{
    if (checked)
        m_iOption = 1;
}

bool ZMEditIntegerValueDialog::checkRanges()
{
    // Only the fields the edit takes part in: a single cell takes no increment, so a number
    // left in its greyed field from an earlier edit cannot block this one.
    QList<QPair<const QLabel*, const ZMLineEdit*>> fields;
    if (m_iOption == 1)
        fields = {{m_pOffsetLabel, m_pOffset}};
    else if (m_bSingle)
        fields = {{m_pFirstLabel, m_pFirst}};
    else
        fields = {{m_pFirstLabel, m_pFirst}, {m_pIncrementLabel, m_pIncrement}};
    // Stops at the first field that does not fit, so one message appears at a time. For 300 in an
    // unsigned 8-bit type it says "from 0 to 255".
    for (const auto& field : fields) {
        QString range;
        if (FitsDimension(field.second->text(), m_Dimension, m_Coding, &range))
            continue;
        const QString type = QString::fromStdString(GetDimensionStr(zmdtValue, m_Dimension));
        QMessageBox::critical(this, zm_ide::Settings::instance()->GetProgramTitle(),
                              tr("The value \"%1\" of \"%2\" does not fit %3: it must lie "
                                 "from %4.")
                                  .arg(fieldText(field.second), field.first->text(), type, range),
                              QMessageBox::Ok);
        return false;
    }
    return true;
}

// The check comes while the timer still runs, because a refusal keeps the dialog open.
// UpdateResult precedes accept(), so the result is ready when exec() returns.
void ZMEditIntegerValueDialog::on_pbOK_clicked()
{
    if (!checkRanges())
        return;
    KillTimer();
    Save();
    UpdateResult();
    accept();
}

// Keeps the typed texts for the next opening, but does not update m_Result.
void ZMEditIntegerValueDialog::on_pbCancel_clicked()
{
    KillTimer();
    Save();
    reject();
}

// Stands in for QDialog's handler, which would call reject(); no result is set, so exec() returns
// Rejected.
void ZMEditIntegerValueDialog::closeEvent(QCloseEvent* event)
{
    KillTimer();
    Save();
    event->accept();
}

void ZMEditIntegerValueDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        translate();
}

void ZMEditIntegerValueDialog::Load()
{
    ZMDialog::Load();
    QSettings settings(ZMDialog::SettingsOrganization(), ZMDialog::SettingsApplication());
    settings.beginGroup(QString::fromLatin1(kKey) + QLatin1Char('V'));
    const int option = settings.value(QStringLiteral("Current"), 0).toInt();
    // A stored number other than 1, or a text that is no number, gives option 0.
    m_iOption = option == 1 ? 1 : 0;
    auto restore = [&settings](ZMLineEdit* field, const char* key) {
        const QString text =
            settings.value(QString::fromLatin1(key), QStringLiteral("0")).toString().trimmed();
        field->setText(text.isEmpty() ? QStringLiteral("0") : text);
    };
    restore(m_pFirst, "FirstValue");
    restore(m_pIncrement, "Increment");
    restore(m_pOffset, "Offset");
    settings.endGroup();
    // Shows the restored option at once; in the constructor the timer does not run yet.
    OnUpdateTimer();
}

void ZMEditIntegerValueDialog::Save()
{
    ZMDialog::Save();
    QSettings settings(ZMDialog::SettingsOrganization(), ZMDialog::SettingsApplication());
    // Must be the same group as in Load, or the entries would not be found again.
    settings.beginGroup(QString::fromLatin1(kKey) + QLatin1Char('V'));
    settings.setValue(QStringLiteral("Current"), m_pUseOffset->isChecked() ? 1 : 0);
    settings.setValue(QStringLiteral("FirstValue"), m_pFirst->text().trimmed());
    settings.setValue(QStringLiteral("Increment"), m_pIncrement->text().trimmed());
    settings.setValue(QStringLiteral("Offset"), m_pOffset->text().trimmed());
    settings.endGroup();
    zm_settings_store::Written(settings);
}
