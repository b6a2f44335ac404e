#include "kit/zm_spin_boxes.h"

#include "kit/zm_refusal_note.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace {

// The delay lets a mouse press that gave the focus place its cursor first, so the selection is
// not undone by it.
constexpr int kSelectAllDelayMs = 10;

// The selection of a box's whole text when the focus has come: made kSelectAllDelayMs later, or at
// once when a key comes first, so that a quick hand's keys act as a slower hand's do (the first
// character replaces the value, End goes past it) and no key already typed is selected and
// replaced by the next one.
class SelectOnFocus : public QObject
{
public:
    explicit SelectOnFocus(QAbstractSpinBox* box) : QObject(box), m_pBox(box)
    {
        box->installEventFilter(this);
        if (QLineEdit* edit = box->findChild<QLineEdit*>())
            edit->installEventFilter(this);
    }

    void Arm()
    {
        m_bPending = true;
        QTimer::singleShot(kSelectAllDelayMs, this, [this] { take(); });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_bPending && event->type() == QEvent::KeyPress)
            take();
        return false;
    }

private:
    void take()
    {
        if (!m_bPending)
            return;
        m_bPending = false;
        if (auto* edit = m_pBox->findChild<QLineEdit*>()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
    }

    QAbstractSpinBox* m_pBox;
    bool m_bPending = false;
};

void selectAllSoon(QAbstractSpinBox* box)
{
    SelectOnFocus* selection = nullptr;
    for (QObject* child : box->children()) {
        if (!selection)
            selection = dynamic_cast<SelectOnFocus*>(child);
    }
    if (!selection)
        selection = new SelectOnFocus(box);
    selection->Arm();
}

// What a field holds: its ends, its decimals (none for a whole-number field) and how it reads.
struct Holds
{
    QLocale locale;
    double lowest;
    double highest;
    bool whole;
    int decimals;
    int base;
};

Holds holdsOf(const QSpinBox& box)
{
    return {box.locale(),
            double(box.minimum()),
            double(box.maximum()),
            true,
            0,
            box.displayIntegerBase()};
}

// A box that shows no decimals takes whole numbers.
Holds holdsOf(const QDoubleSpinBox& box)
{
    return {box.locale(), box.minimum(), box.maximum(), box.decimals() == 0, box.decimals(), 10};
}

// Text without a trailing decimal point, which a number being typed may end in.
QString withoutTrailingPoint(const Holds& holds, const QString& text)
{
    return text.endsWith(holds.locale.decimalPoint()) ? text.chopped(1) : text;
}

bool outside(const Holds& holds, const QString& text)
{
    bool ok = false;
    double number = 0;
    if (holds.whole) {
        number = double(holds.base == 10 ? holds.locale.toLongLong(text, &ok)
                                         : text.toLongLong(&ok, holds.base));
    } else {
        number = holds.locale.toDouble(text, &ok);
    }
    return ok && (number < holds.lowest || number > holds.highest);
}

// More digits after the decimal point than the field shows: any, the point alone too, for a
// whole-number field.
bool finer(const Holds& holds, const QString& text)
{
    if (holds.whole && holds.base != 10)
        return false;
    const int decimals = holds.whole ? -1 : holds.decimals;
    const int at = text.indexOf(holds.locale.decimalPoint());
    if (at < 0 || text.size() - at - 1 <= decimals)
        return false;
    bool ok = false;
    holds.locale.toDouble(withoutTrailingPoint(holds, text), &ok);
    return ok;
}

bool unfit(const Holds& holds, const QString& text)
{
    return outside(holds, text) || finer(holds, text);
}

// Whether text reads as a number at all in the field's own form: digits of its base (a whole
// number shown in decimal, hexadecimal or binary), or the locale's decimal form.
bool reads(const Holds& holds, const QString& text)
{
    bool ok = false;
    if (holds.whole && holds.base != 10) {
        text.toLongLong(&ok, holds.base);
        return ok;
    }
    const double number = holds.locale.toDouble(withoutTrailingPoint(holds, text), &ok);
    // "nan" and "inf" read as doubles but are no number a field holds; digits beyond a double
    // are decimal digits still, outside the range.
    if (!(ok ? std::isfinite(number) : std::isinf(number)))
        return false;
    // "1e3" reads as a double but is no form the field takes, nor "+7" a whole number's.
    return !text.contains(QLatin1Char('e'), Qt::CaseInsensitive) &&
           !(holds.whole && text.contains(QLatin1Char('+')));
}

QString digitsOf(const Holds& holds)
{
    if (holds.whole && holds.base == 16)
        return QObject::tr("hexadecimal digits");
    if (holds.whole && holds.base == 2)
        return QObject::tr("binary digits");
    return QObject::tr("decimal digits");
}

QString refusal(const Holds& holds, const QString& refused, const QString& lowest,
                const QString& highest)
{
    if (refused.isEmpty())
        return QString();
    if (!reads(holds, refused))
        return QObject::tr("%1 is not a number this field reads: it takes %2")
            .arg(refused, digitsOf(holds));
    bool ok = false;
    const double number = holds.whole && holds.base != 10
                              ? double(refused.toLongLong(&ok, holds.base))
                              : holds.locale.toDouble(withoutTrailingPoint(holds, refused), &ok);
    if (!ok || number < holds.lowest || number > holds.highest)
        return QObject::tr("%1 is outside the range %2 to %3").arg(refused, lowest, highest);
    if (holds.whole)
        return QObject::tr("%1 is not a whole number").arg(refused);
    return QObject::tr("%1 has more decimals than the %2 this field takes")
        .arg(refused, QString::number(holds.decimals));
}

// Every key stays in box: a text it cannot take is refused as a whole when the edit ends; the
// reason is kept in refused until the next key. emptied says whether the keys left no text: the
// plain box then keeps the number the keys made on the way ("12" typed, then erased, left 1) and
// tells nothing.
void keepEveryKey(QAbstractSpinBox* box, QString& refused, bool& emptied)
{
    QLineEdit* edit = box->findChild<QLineEdit*>();
    QObject::connect(edit, &QLineEdit::textEdited, box, [&refused, &emptied, edit] {
        refused.clear();
        emptied = edit->text().trimmed().isEmpty();
    });
}

// A box whose host does not tell its refusals tells them itself: an edit that ended on a text
// it cannot take gives back the value the edit began with, and the reason shows beside the box.
// The value the next edit begins with.
template <class Box> auto tellOwnRefusal(Box* box, bool hostTells, decltype(box->value()) start)
{
    const QString why = hostTells ? QString() : box->Refusal();
    if (why.isEmpty())
        return box->value();
    box->setValue(start);
    zm_kit::ShowRefusalNote(box, why);
    return start;
}

// text without its minus sign when what is left reads as zero (isZero decides, as the box reads
// it); else text as it stands.
template <class IsZero>
QString zeroUnsigned(const QString& text, const QLocale& locale, IsZero isZero)
{
    const int at = text.indexOf(locale.negativeSign());
    if (at < 0)
        return text;
    QString bare = text;
    bare.remove(at, 1);
    return isZero(bare) ? bare : text;
}

} // namespace

bool zm_spin_text::Unfit(const QSpinBox& box, const QString& text)
{
    return unfit(holdsOf(box), text);
}

bool zm_spin_text::Unfit(const QDoubleSpinBox& box, const QString& text)
{
    return unfit(holdsOf(box), text);
}

QString zm_spin_text::EmptiedRefusal()
{
    return QObject::tr("an empty field is no number");
}

bool zm_spin_text::UnfitWhole(const QLocale& locale, int lowest, int highest, const QString& text)
{
    return unfit({locale, double(lowest), double(highest), true, 0, 10}, text);
}

QString zm_spin_text::Refusal(const QSpinBox& box, const QString& refused, const QString& lowest,
                              const QString& highest)
{
    return refusal(holdsOf(box), refused, lowest, highest);
}

QString zm_spin_text::Refusal(const QDoubleSpinBox& box, const QString& refused,
                              const QString& lowest, const QString& highest)
{
    return refusal(holdsOf(box), refused, lowest, highest);
}

QString zm_spin_text::RefusalWhole(const QLocale& locale, int lowest, int highest,
                                   const QString& refused)
{
    return refusal({locale, double(lowest), double(highest), true, 0, 10}, refused,
                   QString::number(lowest), QString::number(highest));
}

// Whether box takes text as a number: a plain spin box reading decimal digits also reads a text
// with its group separators removed where the box holds numbers of four digits, so "12,5" was
// taken as 125; here the separators count only where the locale's own grouping puts them.
// Zero typed with a minus sign ("-0", "-00") is a number every box holding 0 holds, though a plain
// box whose range begins at 0 takes no sign at all: it reads as the zero it is. Any other text is
// given back as it stands.
QString ZMSpinBox::zeroWithoutSign(const QString& text) const
{
    return zeroUnsigned(text, locale(), [this](const QString& bare) {
        QString probe = bare;
        int position = 0;
        return QSpinBox::validate(probe, position) == QValidator::Acceptable &&
               QSpinBox::valueFromText(bare) == 0;
    });
}

int ZMSpinBox::valueFromText(const QString& text) const
{
    return QSpinBox::valueFromText(zeroWithoutSign(text));
}

bool ZMSpinBox::takes(QString text) const
{
    text = zeroWithoutSign(text);
    int position = 0;
    if (QSpinBox::validate(text, position) != QValidator::Acceptable)
        return false;
    if (displayIntegerBase() != 10 || text.trimmed() == specialValueText())
        return true;
    QString digits = text.trimmed();
    if (!prefix().isEmpty() && digits.startsWith(prefix()))
        digits.remove(0, prefix().size());
    if (!suffix().isEmpty() && digits.endsWith(suffix()))
        digits.chop(suffix().size());
    bool ok = false;
    locale().toLongLong(digits.trimmed(), &ok);
    return ok;
}

QString zm_spin_text::RefusalDecimal(const QLocale& locale, double lowest, double highest,
                                     int decimals, const QString& refused)
{
    return refusal({locale, lowest, highest, false, decimals, 10}, refused,
                   QString::number(lowest, 'g', 15), QString::number(highest, 'g', 15));
}

ZMSpinBox::ZMSpinBox(QWidget* parent) : QSpinBox(parent)
{
    keepEveryKey(this, m_sRefused, m_bEmptied);
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (!hasFocus())
            m_Start = value();
    });
    connect(this, &QAbstractSpinBox::editingFinished, this,
            [this] { m_Start = tellOwnRefusal(this, m_bHostTells, m_Start); });
}

void ZMSpinBox::KeepTypedNumbers()
{
    m_bHostTells = true;
}

// The ends are told in the digits the box reads: a hexadecimal box holds 0 to FFFF, not 65535.
QString ZMSpinBox::Refusal() const
{
    if (m_bEmptied)
        return zm_spin_text::EmptiedRefusal();
    const int base = displayIntegerBase();
    return zm_spin_text::Refusal(*this, refused(), QString::number(minimum(), base).toUpper(),
                                 QString::number(maximum(), base).toUpper());
}

// The text last refused, or the one shown while the box cannot take it (an edit ended by a
// focus change its owner sees before the box does).
QString ZMSpinBox::refused() const
{
    if (!m_sRefused.isEmpty())
        return m_sRefused;
    const QString text = lineEdit()->text();
    return takes(text) ? QString() : text.trimmed();
}

void ZMSpinBox::ShowRefusedAgain()
{
    if (m_sRefused.isEmpty())
        return;
    lineEdit()->setText(m_sRefused);
    selectAll();
}

QValidator::State ZMSpinBox::validate(QString& text, int& position) const
{
    QString bare = zeroWithoutSign(text);
    const QValidator::State state =
        bare == text ? QSpinBox::validate(text, position) : QSpinBox::validate(bare, position);
    // Every key stays: a text the box cannot take is refused as a whole when the edit ends.
    if (state == QValidator::Invalid || (state == QValidator::Acceptable && !takes(text)))
        return QValidator::Intermediate;
    return state;
}

void ZMSpinBox::fixup(QString& text) const
{
    if (!text.trimmed().isEmpty() && !takes(text)) {
        // Left as typed: the plain fix-up would take the separators out and so make "12,5" 125.
        m_sRefused = text.trimmed();
        return;
    }
    QSpinBox::fixup(text);
}

void ZMSpinBox::focusInEvent(QFocusEvent* event)
{
    m_Start = value();
    m_bEmptied = false;
    // A refusal told holds for the edit it ended; the text shown now is what the next one is.
    if (lineEdit()->text().trimmed() != m_sRefused)
        m_sRefused.clear();
    QSpinBox::focusInEvent(event);
    selectAllSoon(this);
}

ZMDoubleSpinBox::ZMDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    keepEveryKey(this, m_sRefused, m_bEmptied);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] {
        if (!hasFocus())
            m_Start = value();
    });
    connect(this, &QAbstractSpinBox::editingFinished, this,
            [this] { m_Start = tellOwnRefusal(this, m_bHostTells, m_Start); });
}

void ZMDoubleSpinBox::focusInEvent(QFocusEvent* event)
{
    m_Start = value();
    m_bEmptied = false;
    QDoubleSpinBox::focusInEvent(event);
    selectAllSoon(this);
}

void ZMDoubleSpinBox::KeepTypedNumbers()
{
    m_bHostTells = true;
}

QString ZMDoubleSpinBox::Refusal() const
{
    if (m_bEmptied)
        return zm_spin_text::EmptiedRefusal();
    return zm_spin_text::Refusal(*this, refused(), QString::number(minimum(), 'g', 15),
                                 QString::number(maximum(), 'g', 15));
}

QString ZMDoubleSpinBox::refused() const
{
    if (!m_sRefused.isEmpty())
        return m_sRefused;
    const QString shown = lineEdit()->text();
    return takes(shown) ? QString() : shown.trimmed();
}

// As ZMSpinBox's: the plain box reads a text with its group separators removed where it holds
// numbers of four digits, so "1,5" was taken as 15; here they count only where the locale's own
// grouping puts them. An exponent stays the number it writes ("1e3" is 1000).
bool ZMDoubleSpinBox::takes(QString text) const
{
    text = zeroWithoutSign(text);
    int position = 0;
    if (QDoubleSpinBox::validate(text, position) != QValidator::Acceptable)
        return false;
    if (text.trimmed() == specialValueText())
        return true;
    QString digits = text.trimmed();
    if (!prefix().isEmpty() && digits.startsWith(prefix()))
        digits.remove(0, prefix().size());
    if (!suffix().isEmpty() && digits.endsWith(suffix()))
        digits.chop(suffix().size());
    digits = digits.trimmed();
    if (digits.endsWith(locale().decimalPoint()))
        digits.chop(1);
    bool ok = false;
    locale().toDouble(digits, &ok);
    return ok;
}

// As ZMSpinBox's: "-0" and "-0.0" read as the zero they are.
QString ZMDoubleSpinBox::zeroWithoutSign(const QString& text) const
{
    return zeroUnsigned(text, locale(), [this](const QString& bare) {
        QString probe = bare;
        int position = 0;
        return QDoubleSpinBox::validate(probe, position) == QValidator::Acceptable &&
               QDoubleSpinBox::valueFromText(bare) == 0.0;
    });
}

double ZMDoubleSpinBox::valueFromText(const QString& text) const
{
    return QDoubleSpinBox::valueFromText(zeroWithoutSign(text));
}

void ZMDoubleSpinBox::ShowRefusedAgain()
{
    if (m_sRefused.isEmpty())
        return;
    lineEdit()->setText(m_sRefused);
    selectAll();
}

QValidator::State ZMDoubleSpinBox::validate(QString& text, int& position) const
{
    QString bare = zeroWithoutSign(text);
    const QValidator::State state = bare == text ? QDoubleSpinBox::validate(text, position)
                                                 : QDoubleSpinBox::validate(bare, position);
    // Every key stays: a text the box cannot take is refused as a whole when the edit ends.
    if (state == QValidator::Invalid || (state == QValidator::Acceptable && !takes(text)))
        return QValidator::Intermediate;
    return state;
}

void ZMDoubleSpinBox::fixup(QString& text) const
{
    if (!text.trimmed().isEmpty() && !takes(text)) {
        // Left as typed: the plain fix-up would take the separators out and so make "1,5" 15.
        m_sRefused = text.trimmed();
        return;
    }
    QDoubleSpinBox::fixup(text);
}
