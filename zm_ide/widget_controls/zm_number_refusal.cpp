#include "zm_ide/widget_controls/zm_number_refusal.h"

#include "kit/zm_spin_boxes.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QTimer>
#include <QValidator>
#include <QVariant>

#include <utility>

namespace zm_drops {

namespace {

template <class Box> class UnfitNumberRefusal : public QObject
{
public:
    UnfitNumberRefusal(Box* box, std::function<QString()> title)
        : QObject(box), m_pBox(box), m_Title(std::move(title)), m_Start(box->value())
    {
        box->KeepTypedNumbers();
        box->installEventFilter(this);
        connect(box->template findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
                [this] { m_bTyped = true; });
        connect(box, &QAbstractSpinBox::editingFinished, this, [this] { finished(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pBox && event->type() == QEvent::FocusIn)
            begin();
        return false;
    }

private:
    void begin()
    {
        m_Start = m_pBox->value();
        m_bTyped = false;
    }

    void finished()
    {
        const QString why = m_bTyped ? m_pBox->Refusal() : QString();
        if (!why.isEmpty()) {
            m_pBox->setValue(m_Start);
            TellNumberRefusal(m_pBox, m_Title(), why, m_pBox->text());
        }
        begin();
    }

    Box* m_pBox;
    std::function<QString()> m_Title;
    decltype(std::declval<Box&>().value()) m_Start;
    bool m_bTyped = false;
};

template <class Box> void refuseOnce(Box* box, std::function<QString()> title)
{
    constexpr char kRefuses[] = "zmRefusesUnfitNumbers";
    if (box->property(kRefuses).toBool())
        return;
    box->setProperty(kRefuses, true);
    new UnfitNumberRefusal<Box>(box, std::move(title));
}

constexpr int kLowestPort = 0;
constexpr int kHighestPort = 65535;

// The port's digits; a number past the range is refused, and remembered for the tell while a
// key or a paste is under way, so that a text the program sets is never told.
class PortNumbers : public QValidator
{
public:
    PortNumbers(QLineEdit* line, std::function<QString()> title)
        : QValidator(line), m_pLine(line), m_Title(std::move(title))
    {
        line->installEventFilter(this);
    }

    State validate(QString& text, int&) const override
    {
        if (text.isEmpty())
            return Intermediate;
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        if (text.size() > 1 && text.at(0) == QLatin1Char('0'))
            return Invalid;
        if (!zm_spin_text::UnfitWhole(QLocale::c(), kLowestPort, kHighestPort, text))
            return Acceptable;
        if (m_bKeyed)
            m_sRefused = text;
        return Invalid;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pLine && event->type() == QEvent::KeyPress && !m_bKeyed) {
            m_bKeyed = true;
            m_sRefused.clear();
            // Told once the line has handled the key (and dropped what it refused).
            QTimer::singleShot(0, this, [this] { tell(); });
        }
        return false;
    }

private:
    void tell()
    {
        m_bKeyed = false;
        const QString refused = m_sRefused;
        m_sRefused.clear();
        if (refused.isEmpty())
            return;
        TellNumberRefusal(
            m_pLine, m_Title(),
            zm_spin_text::RefusalWhole(QLocale::c(), kLowestPort, kHighestPort, refused),
            m_pLine->text());
    }

    QLineEdit* m_pLine;
    std::function<QString()> m_Title;
    bool m_bKeyed = false;
    mutable QString m_sRefused;
};

} // namespace

void TellNumberRefusal(QWidget* control, const QString& title, const QString& why,
                       const QString& kept)
{
    QString field = title.trimmed();
    if (field.endsWith(QLatin1Char(':')))
        field.chop(1);
    ShowRefusal(control, QObject::tr("\"%1\": %2; the value stays %3.").arg(field, why, kept));
}

void RefuseUnfitNumbers(ZMSpinBox* box, std::function<QString()> title)
{
    refuseOnce(box, std::move(title));
}

void RefuseUnfitNumbers(ZMDoubleSpinBox* box, std::function<QString()> title)
{
    refuseOnce(box, std::move(title));
}

void RefusePortsPastTheRange(QLineEdit* line, std::function<QString()> title)
{
    line->setValidator(new PortNumbers(line, std::move(title)));
}

} // namespace zm_drops
