#include "zm_ide/widget_controls/zm_number_refusal.h"

#include "kit/zm_spin_boxes.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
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

// The port's digits. Every key stays: a text that is no port ("70000", "1e3", "0x1F", "-5",
// "0123") shows as typed, and when the edit ends on it (Return, the focus leaving) the line takes
// back the text it had when the edit began, which its keys may have changed on the way (7000 of
// 70000), and the status bar says why. A dropped key once left 7000 of 70000, stored so. An
// emptied line of a field that keeps its port is taken back alike.
class PortNumbers : public QValidator
{
public:
    PortNumbers(QLineEdit* line, std::function<QString()> title, EmptyPort empty)
        : QValidator(line), m_pLine(line), m_Title(std::move(title)), m_Empty(empty),
          m_sStart(line->text())
    {
        line->installEventFilter(this);
        connect(line, &QLineEdit::textEdited, this, [this] { m_bTyped = true; });
    }

    State validate(QString& text, int&) const override
    {
        return IsPort(text) ? Acceptable : Intermediate;
    }

    static bool IsPort(const QString& text)
    {
        if (text.isEmpty() || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
            return false;
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return !zm_spin_text::UnfitWhole(QLocale::c(), kLowestPort, kHighestPort, text);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_pLine)
            return false;
        const auto* key =
            event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        // The edit begins with the focus, or with the first key typed into a line that had it.
        if (event->type() == QEvent::FocusIn || (key && !m_bTyped))
            begin();
        if (event->type() == QEvent::FocusIn)
            return false;
        if (event->type() == QEvent::FocusOut ||
            (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)))
            finished();
        return false;
    }

private:
    void begin()
    {
        m_sStart = m_pLine->text();
        m_bTyped = false;
    }

    // A text the program set (a port past the range read from a file) is not told.
    void finished()
    {
        const QString typed = m_pLine->text();
        const bool taken = typed.isEmpty() && m_Empty == EmptyPort::Stored;
        if (m_bTyped && !taken && !IsPort(typed)) {
            m_pLine->setText(m_sStart);
            TellNumberRefusal(m_pLine, m_Title(), refusal(typed), m_sStart);
        }
        begin();
    }

    static QString refusal(const QString& typed)
    {
        if (typed.isEmpty())
            return EmptyLineRefusal();
        bool digits = true;
        for (const QChar c : typed)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits && !zm_spin_text::UnfitWhole(QLocale::c(), kLowestPort, kHighestPort, typed))
            return QObject::tr("%1 is not a port: it takes no leading zero").arg(typed);
        return zm_spin_text::RefusalWhole(QLocale::c(), kLowestPort, kHighestPort, typed);
    }

    QLineEdit* m_pLine;
    std::function<QString()> m_Title;
    EmptyPort m_Empty;
    QString m_sStart;
    bool m_bTyped = false;
};

} // namespace

QString EmptyLineRefusal()
{
    return QObject::tr("an empty line is no number");
}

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

void RefusePortsPastTheRange(QLineEdit* line, std::function<QString()> title, EmptyPort empty)
{
    line->setValidator(new PortNumbers(line, std::move(title), empty));
}

} // namespace zm_drops
