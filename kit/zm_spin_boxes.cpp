#include "kit/zm_spin_boxes.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <type_traits>

namespace {

// The delay lets a mouse press that gave the focus place its cursor first, so the selection is
// not undone by it.
constexpr int kSelectAllDelayMs = 10;

void selectAllSoon(QAbstractSpinBox* box)
{
    QPointer<QAbstractSpinBox> guard(box);
    QTimer::singleShot(kSelectAllDelayMs, box, [guard]() {
        if (!guard)
            return;
        if (auto* edit = guard->findChild<QLineEdit*>()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
    });
}

// Text without a trailing decimal point, which a number being typed may end in.
QString withoutTrailingPoint(const QAbstractSpinBox& box, const QString& text)
{
    return text.endsWith(box.locale().decimalPoint()) ? text.chopped(1) : text;
}

template <class Box> bool outside(const Box& box, const QString& text)
{
    bool ok = false;
    double number = 0;
    if constexpr (std::is_same_v<Box, QSpinBox>) {
        const int base = box.displayIntegerBase();
        number =
            double(base == 10 ? box.locale().toLongLong(text, &ok) : text.toLongLong(&ok, base));
    } else {
        number = box.locale().toDouble(text, &ok);
    }
    return ok && (number < box.minimum() || number > box.maximum());
}

// More digits after the decimal point than the box shows: any, the point alone too, for a
// whole-number box.
template <class Box> bool finer(const Box& box, const QString& text)
{
    int decimals = -1;
    if constexpr (std::is_same_v<Box, QSpinBox>) {
        if (box.displayIntegerBase() != 10)
            return false;
    } else {
        decimals = box.decimals();
    }
    const int at = text.indexOf(box.locale().decimalPoint());
    if (at < 0 || text.size() - at - 1 <= decimals)
        return false;
    bool ok = false;
    box.locale().toDouble(withoutTrailingPoint(box, text), &ok);
    return ok;
}

template <class Box>
QString refusal(const Box& box, const QString& refused, const QString& lowest,
                const QString& highest)
{
    if (refused.isEmpty())
        return QString();
    bool ok = false;
    const double number = box.locale().toDouble(withoutTrailingPoint(box, refused), &ok);
    if (!ok || number < box.minimum() || number > box.maximum())
        return QObject::tr("%1 is outside the range %2 to %3").arg(refused, lowest, highest);
    if constexpr (std::is_same_v<Box, QSpinBox>)
        return QObject::tr("%1 is not a whole number").arg(refused);
    else
        return QObject::tr("%1 has more decimals than the %2 this field takes")
            .arg(refused)
            .arg(box.decimals());
}

} // namespace

bool zm_spin_text::Unfit(const QSpinBox& box, const QString& text)
{
    return outside(box, text) || finer(box, text);
}

bool zm_spin_text::Unfit(const QDoubleSpinBox& box, const QString& text)
{
    return outside(box, text) || finer(box, text);
}

QString zm_spin_text::Refusal(const QSpinBox& box, const QString& refused, const QString& lowest,
                              const QString& highest)
{
    return refusal(box, refused, lowest, highest);
}

QString zm_spin_text::Refusal(const QDoubleSpinBox& box, const QString& refused,
                              const QString& lowest, const QString& highest)
{
    return refusal(box, refused, lowest, highest);
}

ZMSpinBox::ZMSpinBox(QWidget* parent) : QSpinBox(parent) {}

void ZMSpinBox::KeepTypedNumbers()
{
    if (m_bKeepTyped)
        return;
    m_bKeepTyped = true;
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_sRefused.clear(); });
}

QString ZMSpinBox::Refusal() const
{
    return zm_spin_text::Refusal(*this, m_sRefused, QString::number(minimum()),
                                 QString::number(maximum()));
}

QValidator::State ZMSpinBox::validate(QString& text, int& position) const
{
    const QValidator::State state = QSpinBox::validate(text, position);
    if (!m_bKeepTyped || state != QValidator::Invalid)
        return state;
    const QString bare = text.trimmed();
    return zm_spin_text::Unfit(*this, bare) ? QValidator::Intermediate : state;
}

void ZMSpinBox::fixup(QString& text) const
{
    if (m_bKeepTyped && zm_spin_text::Unfit(*this, text.trimmed()))
        m_sRefused = text.trimmed();
    QSpinBox::fixup(text);
}

void ZMSpinBox::focusInEvent(QFocusEvent* event)
{
    QSpinBox::focusInEvent(event);
    selectAllSoon(this);
}

ZMDoubleSpinBox::ZMDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

void ZMDoubleSpinBox::focusInEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusInEvent(event);
    selectAllSoon(this);
}

void ZMDoubleSpinBox::KeepTypedNumbers()
{
    if (m_bKeepTyped)
        return;
    m_bKeepTyped = true;
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_sRefused.clear(); });
}

QString ZMDoubleSpinBox::Refusal() const
{
    return zm_spin_text::Refusal(*this, m_sRefused, QString::number(minimum(), 'g', 15),
                                 QString::number(maximum(), 'g', 15));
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
    const QValidator::State state = QDoubleSpinBox::validate(text, position);
    if (!m_bKeepTyped || state != QValidator::Invalid)
        return state;
    const QString bare = text.trimmed();
    return bare == QLatin1String("-") || zm_spin_text::Unfit(*this, bare) ? QValidator::Intermediate
                                                                          : state;
}

void ZMDoubleSpinBox::fixup(QString& text) const
{
    if (m_bKeepTyped && zm_spin_text::Unfit(*this, text.trimmed()))
        m_sRefused = text.trimmed();
    QDoubleSpinBox::fixup(text);
}
