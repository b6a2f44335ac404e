#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"

#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_value_editor_form.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <cfloat>
#include <cmath>
#include <climits>
#include <limits>
#include <type_traits>
#include <utility>

using zm_value_editors::BuildForm;
using zm_value_editors::FocusSpinBoxLater;
using zm_value_editors::LayoutKind;
using zm_value_editors::SelectAllOnOpeningDoubleClick;

namespace {

constexpr int kFormRange = 65535;

// A spin box that keeps every key typed, so the edit can say why a text is not taken rather than
// drop the keystroke and store another number: a plain box makes "1e3" 13 and "0x10" 10, and
// takes its group separators out wherever they stand ("1,5" was 15). A number it cannot hold
// (outside the range, with a fraction where it takes whole numbers, with more decimals than it
// shows) and a text that reads as no number of its form show as typed; when the edit ends on
// one, the box falls back to its last value it holds and keeps the text in refused until the
// next key. An edit whose keys left the box empty is refused too (Emptied): the box keeps the
// number they made on the way ("12" typed and erased leaves 1), which the host must not store.
template <class Box> class RangeBox : public Box
{
public:
    RangeBox(QWidget* parent, QString& refused) : Box(parent), m_rRefused(refused)
    {
        QLineEdit* line = this->lineEdit();
        QObject::connect(line, &QLineEdit::textEdited, this, [this, line] {
            m_rRefused.clear();
            m_sStored.clear();
            m_bEmptied = line->text().trimmed().isEmpty();
        });
        SelectAllOnOpeningDoubleClick(line, line, [line] { line->selectAll(); });
    }

    // Whether the keys typed last left the box without a text.
    bool Emptied() const { return m_bEmptied; }
    // A value given anew begins another edit.
    void Begin() { m_bEmptied = false; }

    // Shows text, a stored number the box cannot hold nor come near (NaN, an infinity, digits
    // beyond a double), as it is until a key is typed; an edit left so keeps it untold.
    void ShowStored(const QString& text)
    {
        m_sStored = text;
        m_sGiven = text;
        this->lineEdit()->setText(text);
    }
    // The text ShowStored shows while no key was typed since; empty otherwise.
    const QString& Stored() const { return m_sStored; }

    // The number the edit is refused for: the one last refused, or the one shown while the box
    // cannot take it, so that a host ending the edit before the box judged its text (the sheet
    // handing the edit over as the window closes) refuses it too, and does not store the number
    // the keys left on the way (80 of 800). Empty when there is none.
    QString Refused() const
    {
        if (!m_rRefused.isEmpty())
            return m_rRefused;
        const QString text = this->lineEdit()->text();
        const QString bare = text.trimmed();
        if (bare.isEmpty() || (!m_sStored.isEmpty() && text == m_sStored))
            return QString();
        return unfit(bare) || !takes(text) ? bare : QString();
    }

    // A step of the arrow keys or the wheel goes from the box's own number, which it then shows.
    void stepBy(int steps) override
    {
        if (!m_sGiven.isEmpty()) {
            m_sStored.clear();
            m_sGiven.clear();
            this->lineEdit()->setText(Box::textFromValue(this->value()));
        }
        Box::stepBy(steps);
    }

    QValidator::State validate(QString& text, int& pos) const override
    {
        const QValidator::State state = Box::validate(text, pos);
        if (state == QValidator::Invalid || (state == QValidator::Acceptable && !takes(text)))
            return QValidator::Intermediate;
        return state;
    }

    void fixup(QString& text) const override
    {
        const QString bare = text.trimmed();
        if (!m_sStored.isEmpty() && text == m_sStored)
            return;
        // Emptied, the box falls back to what it showed, as it does over a number it holds.
        if (bare.isEmpty() && !m_sGiven.isEmpty()) {
            m_sStored = m_sGiven;
            text = m_sGiven;
            return;
        }
        if (!bare.isEmpty() && (unfit(bare) || !takes(text))) {
            // Left as typed: the plain fix-up would take the separators out of "1,5".
            m_rRefused = bare;
            return;
        }
        Box::fixup(text);
    }

protected:
    QString textFromValue(decltype(std::declval<Box>().value()) value) const override
    {
        return m_sStored.isEmpty() ? Box::textFromValue(value) : m_sStored;
    }

private:
    bool unfit(const QString& text) const { return zm_spin_text::Unfit(*this, text); }

    // Whether the box takes text as its number: the plain box's judgement, no exponent (the
    // sheet shows and stores decimal digits), and the group separators only where the locale's
    // own grouping puts them.
    bool takes(QString text) const
    {
        int position = 0;
        if (Box::validate(text, position) != QValidator::Acceptable ||
            text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            return false;
        bool ok = false;
        if constexpr (std::is_same_v<Box, QSpinBox>) {
            if (this->displayIntegerBase() != 10)
                return true;
            this->locale().toLongLong(text.trimmed(), &ok);
        } else {
            QString digits = text.trimmed();
            if (digits.endsWith(this->locale().decimalPoint()))
                digits.chop(1);
            this->locale().toDouble(digits, &ok);
        }
        return ok;
    }

    QString& m_rRefused;
    // Shown and given back while no key was typed; the one given, until a step leaves it.
    mutable QString m_sStored;
    QString m_sGiven;
    bool m_bEmptied = false;
};

// Whether text, a stored number, reads as none a box can hold or come near: NaN, an infinity or
// digits beyond a double (which the plain boxes showed as their highest number, and stored so).
bool beyondNumbers(const QString& text)
{
    return !std::isfinite(text.trimmed().toDouble());
}

// The number box refuses, whether it judged its text already or not.
template <class Box> QString refusedIn(const Box* box)
{
    return static_cast<const RangeBox<Box>*>(box)->Refused();
}

// Why the edit of box is refused: why, the reason its number gives, unless its keys emptied it.
template <class Box> QString refusalOf(const Box* box, const QString& why)
{
    return static_cast<const RangeBox<Box>*>(box)->Emptied() ? zm_spin_text::EmptiedRefusal() : why;
}

template <class Box> void beginEdit(Box* box)
{
    static_cast<RangeBox<Box>*>(box)->Begin();
}

// What an editor whose box shows a stored text beyond the numbers gives back: that text, while
// no key was typed (the box's own value is none of it).
template <class Box> QString storedOr(const Box* box, const QString& value)
{
    const QString& stored = static_cast<const RangeBox<Box>*>(box)->Stored();
    return stored.isEmpty() ? value : stored;
}

// Shows text as stored when it is beyond the numbers; false for any other text.
template <class Box> bool showBeyondNumbers(Box* box, const QString& text)
{
    if (!beyondNumbers(text))
        return false;
    static_cast<RangeBox<Box>*>(box)->ShowStored(text.trimmed());
    return true;
}

QSpinBox* spinBox(QWidget* editor, const char* className, QSize size, QString& refused)
{
    auto* box = new RangeBox<QSpinBox>(editor, refused);
    box->setObjectName(QStringLiteral("spinBox"));
    box->setRange(-kFormRange, kFormRange);
    BuildForm(editor, className, size, LayoutKind::H, box);
    return box;
}

QString refusal(const QSpinBox* box)
{
    return refusalOf(box,
                     zm_spin_text::Refusal(*box, refusedIn(box), QString::number(box->minimum()),
                                           QString::number(box->maximum())));
}

} // namespace

// --- Flag.

ZMBoolEditorControl::ZMBoolEditorControl(QWidget* parent) : QWidget(parent)
{
    m_pCheckBox = new QCheckBox(this);
    m_pCheckBox->setObjectName(QStringLiteral("cbCheckBox"));
    BuildForm(this, "ZMBoolEditorControl", QSize(175, 33), LayoutKind::H, m_pCheckBox);
    hide();
    m_pCheckBox->setText(QObject::tr("No"));
}

void ZMBoolEditorControl::setChecked(bool checked)
{
    const QSignalBlocker blocker(this);
    m_pCheckBox->setChecked(!checked);
    QTimer::singleShot(0, this, [this] { emit onCommitAndClose(); });
}

void ZMBoolEditorControl::SetValue(const QString& text)
{
    setChecked(text == QObject::tr("Yes"));
}

QString ZMBoolEditorControl::GetValue() const
{
    return m_pCheckBox->isChecked() ? QObject::tr("Yes") : QObject::tr("No");
}

void ZMBoolEditorControl::SetNativeValue(const QString& text)
{
    setChecked(text == QLatin1String("true"));
}

QString ZMBoolEditorControl::GetNativeValue() const
{
    return m_pCheckBox->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
}

// --- Signed integer.

ZMIntEditorControl::ZMIntEditorControl(QWidget* parent, CZMDataCoding coding) : QWidget(parent)
{
    build(-kFormRange, kFormRange, coding);
}

ZMIntEditorControl::ZMIntEditorControl(long minimum, long maximum, QWidget* parent,
                                       CZMDataCoding coding)
    : QWidget(parent)
{
    build(int(minimum), int(maximum), coding);
}

ZMIntEditorControl::ZMIntEditorControl(unsigned long minimum, unsigned long maximum,
                                       QWidget* parent, CZMDataCoding coding)
    : QWidget(parent)
{
    build(int(minimum), int(maximum), coding);
}

void ZMIntEditorControl::build(int minimum, int maximum, CZMDataCoding coding)
{
    m_pSpinBox = spinBox(this, "ZMIntEditorControl", QSize(244, 33), m_sRefused);
    m_pSpinBox->setMinimum(minimum);
    m_pSpinBox->setMaximum(maximum);
    m_pSpinBox->setDisplayIntegerBase(coding == zmdcHex ? 16 : coding == zmdcBin ? 2 : 10);
    m_pSpinBox->setFrame(false);
}

void ZMIntEditorControl::SetMin(int minimum)
{
    m_pSpinBox->setMinimum(minimum);
}

void ZMIntEditorControl::SetMax(int maximum)
{
    m_pSpinBox->setMaximum(maximum);
}

// A whole number beyond the 32-bit range shows at the nearest bound like any other beyond the
// bounds; text that reads as no whole number is 0.
void ZMIntEditorControl::SetValue(const QString& text)
{
    m_sRefused.clear();
    beginEdit(m_pSpinBox);
    bool ok = false;
    double number = double(text.trimmed().toLongLong(&ok));
    if (!ok) {
        number = text.trimmed().toDouble(&ok);
        if (!ok || std::trunc(number) != number)
            number = 0;
    }
    m_pSpinBox->setValue(
        int(qBound(double(m_pSpinBox->minimum()), number, double(m_pSpinBox->maximum()))));
    showBeyondNumbers(m_pSpinBox, text);
    FocusSpinBoxLater(this, m_pSpinBox, [this](QLineEdit* line) { commitWhenFinished(line); });
}

void ZMIntEditorControl::commitWhenFinished(QLineEdit* line)
{
    connect(line, &QLineEdit::editingFinished, this, &ZMIntEditorControl::onCommitAndClose,
            Qt::UniqueConnection);
}

QString ZMIntEditorControl::GetValue() const
{
    return storedOr(m_pSpinBox, QString::number(m_pSpinBox->value()));
}

QString ZMIntEditorControl::Refusal() const
{
    return refusal(m_pSpinBox);
}

// --- Unsigned integer.

// The box holds every unsigned 32-bit number exactly (a double does), so a stored number above
// the signed range shows as itself or at its nearest bound, never as the lowest.
ZMUintEditorControl::ZMUintEditorControl(QWidget* parent)
    : ZMUintEditorControl(0, unsigned(INT_MAX), parent)
{
}

ZMUintEditorControl::ZMUintEditorControl(unsigned minimum, unsigned maximum, QWidget* parent)
    : QWidget(parent)
{
    m_pSpinBox = new RangeBox<QDoubleSpinBox>(this, m_sRefused);
    m_pSpinBox->setObjectName(QStringLiteral("spinBox"));
    m_pSpinBox->setDecimals(0);
    m_pSpinBox->setRange(-kFormRange, kFormRange);
    BuildForm(this, "ZMUintEditorControl", QSize(185, 33), LayoutKind::H, m_pSpinBox);
    SetMin(minimum);
    SetMax(maximum);
}

void ZMUintEditorControl::SetMin(unsigned minimum)
{
    m_pSpinBox->setMinimum(double(minimum));
}

void ZMUintEditorControl::SetMax(unsigned maximum)
{
    m_pSpinBox->setMaximum(double(maximum));
}

void ZMUintEditorControl::SetValue(const QString& text)
{
    // Text that reads as no unsigned number is 0; a number beyond the bounds shows at the nearest.
    m_sRefused.clear();
    beginEdit(m_pSpinBox);
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    m_pSpinBox->setValue(ok && number > 0 ? std::round(number) : 0.0);
    showBeyondNumbers(m_pSpinBox, text);
    FocusSpinBoxLater(this, m_pSpinBox, [](QLineEdit*) {});
}

QString ZMUintEditorControl::GetValue() const
{
    return storedOr(m_pSpinBox, QString::number(qulonglong(m_pSpinBox->value())));
}

QString ZMUintEditorControl::Refusal() const
{
    return refusalOf(m_pSpinBox,
                     zm_spin_text::Refusal(*m_pSpinBox, refusedIn(m_pSpinBox),
                                           QString::number(qulonglong(m_pSpinBox->minimum())),
                                           QString::number(qulonglong(m_pSpinBox->maximum()))));
}

// --- Floating numbers.

ZMFloatingEditorBase::ZMFloatingEditorBase(const char* className, double minimum, double maximum,
                                           int decimals, QWidget* parent)
    : QWidget(parent)
{
    m_pSpinBox = new RangeBox<QDoubleSpinBox>(this, m_sRefused);
    m_pSpinBox->setObjectName(QStringLiteral("spinBox"));
    BuildForm(this, className, QSize(185, 33), LayoutKind::H, m_pSpinBox);
    setRange(minimum, maximum);
    m_pSpinBox->setDecimals(decimals);
    m_pSpinBox->setFrame(false);
}

void ZMFloatingEditorBase::setRange(double minimum, double maximum)
{
    m_pSpinBox->setMinimum(minimum);
    m_pSpinBox->setMaximum(maximum);
}

double ZMFloatingEditorBase::minimum() const
{
    return m_pSpinBox->minimum();
}

double ZMFloatingEditorBase::maximum() const
{
    return m_pSpinBox->maximum();
}

void ZMFloatingEditorBase::SetDecimals(int decimals)
{
    m_pSpinBox->setDecimals(decimals);
}

void ZMFloatingEditorBase::setNumber(double value, const QString& text)
{
    m_sRefused.clear();
    beginEdit(m_pSpinBox);
    if (!showBeyondNumbers(m_pSpinBox, text))
        m_pSpinBox->setValue(value);
    FocusSpinBoxLater(this, m_pSpinBox, [this](QLineEdit* line) { commitWhenFinished(line); });
}

void ZMFloatingEditorBase::commitWhenFinished(QLineEdit* line)
{
    connect(line, &QLineEdit::editingFinished, this, &ZMFloatingEditorBase::onCommitAndClose,
            Qt::UniqueConnection);
}

QString ZMFloatingEditorBase::GetValue() const
{
    return storedOr(m_pSpinBox, FloatingText(m_pSpinBox->value(), single()));
}

QString ZMFloatingEditorBase::Refusal() const
{
    const auto number = [this](double end) {
        return QString::number(single() ? double(float(end)) : end, 'g', 6);
    };
    return refusalOf(m_pSpinBox, zm_spin_text::Refusal(*m_pSpinBox, refusedIn(m_pSpinBox),
                                                       number(m_pSpinBox->minimum()),
                                                       number(m_pSpinBox->maximum())));
}

ZMRealEditorControl::ZMRealEditorControl(QWidget* parent) : ZMRealEditorControl(4, parent) {}

ZMRealEditorControl::ZMRealEditorControl(int decimals, QWidget* parent)
    : ZMRealEditorControl(-FLT_MAX, FLT_MAX, decimals, parent)
{
}

ZMRealEditorControl::ZMRealEditorControl(float minimum, float maximum, int decimals,
                                         QWidget* parent)
    : ZMFloatingEditorBase("ZMRealEditorControl", minimum, maximum, decimals, parent)
{
}

void ZMRealEditorControl::SetMin(float minimum)
{
    setRange(minimum, maximum());
}

void ZMRealEditorControl::SetMax(float maximum)
{
    setRange(minimum(), maximum);
}

void ZMRealEditorControl::SetValue(const QString& text)
{
    setNumber(double(text.toFloat()), text);
}

bool ZMRealEditorControl::single() const
{
    return true;
}

ZMLrealEditorControl::ZMLrealEditorControl(QWidget* parent) : ZMLrealEditorControl(4, parent) {}

ZMLrealEditorControl::ZMLrealEditorControl(int decimals, QWidget* parent)
    : ZMLrealEditorControl(-DBL_MAX, DBL_MAX, decimals, parent)
{
}

ZMLrealEditorControl::ZMLrealEditorControl(double minimum, double maximum, int decimals,
                                           QWidget* parent)
    : ZMFloatingEditorBase("ZMLrealEditorControl", minimum, maximum, decimals, parent)
{
}

void ZMLrealEditorControl::SetMin(double minimum)
{
    setRange(minimum, maximum());
}

void ZMLrealEditorControl::SetMax(double maximum)
{
    setRange(minimum(), maximum);
}

void ZMLrealEditorControl::SetValue(const QString& text)
{
    setNumber(text.toDouble(), text);
}

bool ZMLrealEditorControl::single() const
{
    return false;
}
