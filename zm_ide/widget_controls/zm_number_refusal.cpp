/*
 * Lets a field show a number or address as it was typed and judges it when the edit ends: a text
 * that does not fit gives way to what the field held at the edit's start, and ShowRefusal tells
 * why. Spin boxes get an UnfitNumberRefusal; line edits get a TypedTextRefusal, whose reason comes
 * from a function passed in, mostly beside a validator that drops no key. Both helpers run the
 * same round: begin() notes the start, textEdited marks the edit as typed, and finished() judges,
 * takes back, tells and begins anew. EditStart goes along to restore the project's unmodified
 * state.
 */
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "kit/zm_spin_boxes.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QValidator>
#include <QVariant>

#include <limits>
#include <utility>

namespace zm_drops {

namespace {

// A QObject child of its box, so it is deleted with it. A template cannot carry Q_OBJECT, hence
// lambdas in place of slots.
template <class Box> class UnfitNumberRefusal : public QObject
{
public:
    UnfitNumberRefusal(Box* box, std::function<QString()> title)
        : QObject(box), m_pBox(box), m_Title(std::move(title)), m_Start(box->value())
    {
        box->KeepTypedNumbers();
        box->installEventFilter(this);
        // textEdited comes from the user's editing and not from setText, so a value the program
        // sets does not mark the edit as typed.
        connect(box->template findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
                [this] { m_bTyped = true; });
        connect(box, &QAbstractSpinBox::editingFinished, this, [this] { finished(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pBox && event->type() == QEvent::FocusIn)
            begin();
        // The filter only looks on; the box still handles the event itself.
        return false;
    }

private:
    void begin()
    {
        m_Start = m_pBox->value();
        m_bTyped = false;
        m_Project.Take();
    }

    void finished()
    {
        // Asked before setValue, which overwrites the typed text the reason is about.
        const QString why = m_bTyped ? m_pBox->Refusal() : QString();
        if (!why.isEmpty()) {
            m_pBox->setValue(m_Start);
            // Has to follow setValue: the slots it triggers may write to the project and mark it
            // modified again.
            m_Project.TakenBack();
            TellNumberRefusal(m_pBox, m_Title(), why, m_pBox->text());
        }
        // Return ends an edit while the focus stays, so the next edit starts here from the value
        // now held. Clearing m_bTyped also keeps the editingFinished of a later focus loss from
        // judging the same edit twice.
        begin();
    }

    EditStart m_Project;

    Box* m_pBox;
    std::function<QString()> m_Title;
    decltype(std::declval<Box&>().value()) m_Start;
    bool m_bTyped = false;
};

template <class Box> void refuseOnce(Box* box, std::function<QString()> title)
{
    // The mark is a dynamic property of the box itself, so it lasts as long as the helper does and
    // needs no list of boxes kept here.
    constexpr char kRefuses[] = "zmRefusesUnfitNumbers";
    if (box->property(kRefuses).toBool())
        return;
    box->setProperty(kRefuses, true);
    new UnfitNumberRefusal<Box>(box, std::move(title));
}

// Both the check and the wording of the refusals use these bounds, so a message names the range
// that was applied.
constexpr int kLowestPort = 0;
constexpr int kHighestPort = 65535;

// The port's digits. Every key stays: a text that is no port ("70000", "1e3", "0x1F", "-5",
// "0123") shows as typed, and the edit's end refuses it (TypedTextRefusal). A dropped key once
// left 7000 of 70000, stored so.
class PortNumbers : public QValidator
{
public:
    explicit PortNumbers(QLineEdit* line) : QValidator(line) {}

    State validate(QString& text, int&) const override
    {
        // QLineEdit drops a key when the validator answers Invalid; Intermediate lets the text
        // stand. It also holds back the line's editingFinished, which is why TypedTextRefusal
        // watches the events instead.
        return IsPort(text) ? Acceptable : Intermediate;
    }

    // "0" passes, "0123" fails on its leading zero, "1e3" in the loop, and "70000" only at the
    // range check. The loop compares with '0' to '9' because QChar::isDigit would also take the
    // digits of other scripts.
    static bool IsPort(const QString& text)
    {
        if (text.isEmpty() || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
            return false;
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return !zm_spin_text::UnfitWhole(QLocale::c(), kLowestPort, kHighestPort, text);
    }

    // Expects a text IsPort has turned down. The empty text goes first, since the loop below would
    // count it as all digits. Digits within the range can then only have failed on a leading zero,
    // as "0123" does; the rest, such as "70000" or "1e3", gets the general wording.
    static QString Refusal(const QString& typed)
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
};

// A whole number of 32 bits in decimal digits, with its sign. Every key stays, as a port's do.
class IntegerTexts : public QValidator
{
public:
    explicit IntegerTexts(QLineEdit* line) : QValidator(line) {}

    State validate(QString& text, int&) const override
    {
        return IsInteger(text) ? Acceptable : Intermediate;
    }

    // The loop is needed because toInt skips blanks around a number, so " 7" would pass. toInt
    // then settles what the loop lets through: "+7" is taken, while "7-" and 2147483648, one past
    // the largest int, are not. An empty text is no integer here, so callers ask for it first.
    static bool IsInteger(const QString& text)
    {
        for (const QChar c : text)
            if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+'))
                return false;
        bool ok = false;
        text.toInt(&ok, 10);
        return ok;
    }

    static QString Refusal(const QString& typed)
    {
        return zm_spin_text::RefusalWhole(QLocale::c(), std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max(), typed);
    }
};

// An address with its port where the form asks for one. Every key stays, as a port's do.
class AddressTexts : public QValidator
{
public:
    AddressTexts(QLineEdit* line, AddressForm form) : QValidator(line), m_eForm(form) {}

    State validate(QString& text, int&) const override
    {
        return text.isEmpty() || Reads(text, m_eForm) ? Acceptable : Intermediate;
    }

    // Blanks are refused: the driver would read the address without them, the line shows them.
    static bool Reads(const QString& text, AddressForm form)
    {
        // Ahead of the blank check, because blanks separate the entries of a list.
        if (form == AddressForm::AddressList)
            return UnreadEntry(text).isNull();
        if (text != text.trimmed())
            return false;
        if (form == AddressForm::AddressAloneOrWithPort)
            return Reads(text, AddressForm::Address) || Reads(text, AddressForm::AddressAndPort);
        if (form == AddressForm::Address)
            return Zm::ReadDottedDecimalAddress(text).has_value();
        const int colon = text.lastIndexOf(QLatin1Char(':'));
        return colon > 0 && Zm::ReadDottedDecimalAddress(text.left(colon)).has_value() &&
               PortNumbers::IsPort(text.mid(colon + 1));
    }

    // The first entry of a list that the server would not read; null when there is none.
    static QString UnreadEntry(const QString& text)
    {
        for (const QString& entry : Zm::AddressListEntries(text))
            if (!Zm::IsDottedDecimalAddress(entry))
                return entry;
        // Null is the sign that the whole list reads; Reads tests for exactly that.
        return QString();
    }

    static QString Refusal(const QString& typed, AddressForm form)
    {
        if (form == AddressForm::AddressList) {
            // Looked up again so that the message names the one bad entry and not the whole list.
            const QString entry = UnreadEntry(typed);
            if (Zm::HasLeadingZeroNumber(entry))
                return QObject::tr("%1 has a number with a leading zero, which the server does "
                                   "not read: write it %2")
                    .arg(entry, Zm::WithoutLeadingZeros(entry));
            return QObject::tr("%1 is not an address: the list takes addresses of four numbers "
                               "0 to 255 joined by dots, as 192.168.1.10, separated by blanks, "
                               "commas or semicolons")
                .arg(entry);
        }
        if (form == AddressForm::Address)
            return QObject::tr("%1 is not an address: it takes four numbers 0 to 255 joined by "
                               "dots, as 192.168.1.10")
                .arg(typed);
        if (form == AddressForm::AddressAloneOrWithPort)
            return QObject::tr("%1 is not an address: it takes four numbers 0 to 255 joined by "
                               "dots, as 192.168.1.10, alone or with a colon and a port %2 to %3 "
                               "after it")
                .arg(typed, QString::number(kLowestPort), QString::number(kHighestPort));
        return QObject::tr("%1 is not an address and port: it takes four numbers 0 to 255 joined "
                           "by dots, a colon and a port %2 to %3, as 192.168.1.10:9090")
            .arg(typed, QString::number(kLowestPort), QString::number(kHighestPort));
    }

private:
    AddressForm m_eForm;
};

// When an edit the user typed ends (Return, the focus leaving) on a text refusal() gives a reason
// for, the line takes back the text it had when the edit began, which its keys may have changed
// on the way, and the status bar says why. A text the program set (a number past the range read
// from a file) is not told.
class TypedTextRefusal : public QObject
{
public:
    TypedTextRefusal(QLineEdit* line, std::function<QString()> title,
                     std::function<QString(const QString&)> refusal)
        : QObject(line), m_pLine(line), m_Title(std::move(title)), m_Refusal(std::move(refusal)),
          m_sStart(line->text())
    {
        line->installEventFilter(this);
        connect(line, &QLineEdit::textEdited, this, [this] { m_bTyped = true; });
    }

    // The filter runs before the line handles the event. A key's begin() thus notes the text
    // without that key, and on Return the line already holds its old text again when it handles
    // the key itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_pLine)
            return false;
        const auto* key =
            event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        // The edit begins with the focus, or with the first key typed into a line that had it.
        if (event->type() == QEvent::FocusIn || (key && !m_bTyped))
            begin();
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
        m_Project.Take();
    }

    void finished()
    {
        if (m_bTyped) {
            // Without typing, the reason is not even asked for, so a text the program loaded
            // stays, fit or not.
            if (const QString why = m_Refusal(m_pLine->text()); !why.isEmpty()) {
                m_pLine->setText(m_sStart);
                // After setText, since slots on textChanged may have written to the project in the
                // meantime.
                m_Project.TakenBack();
                TellNumberRefusal(m_pLine, m_Title(), why, m_sStart);
            }
        }
        begin();
    }

    QLineEdit* m_pLine;
    std::function<QString()> m_Title;
    std::function<QString(const QString&)> m_Refusal;
    QString m_sStart;
    bool m_bTyped = false;
    EditStart m_Project;
};

} // namespace

// The pointer serves only to recognise the project later and is not followed. Without an open
// project the edit counts as not unmodified, so TakenBack does nothing.
void EditStart::Take()
{
    const ZMCore* project = ZMCoreChangeContainer::instance()->m_pZMCore;
    m_pProject = project;
    m_bUnmodified = project && !project->IsModified();
}

void EditStart::TakenBack() const
{
    ZMCore* project = ZMCoreChangeContainer::instance()->m_pZMCore;
    // Clears the mark only if the same project is still open and was unmodified at the start;
    // changes made before the edit keep it modified.
    if (m_bUnmodified && project && project == m_pProject && project->IsModified())
        project->SetModified(false);
}

QString EmptyLineRefusal()
{
    return QObject::tr("an empty line is no number");
}

void TellNumberRefusal(QWidget* control, const QString& title, const QString& why,
                       const QString& kept)
{
    // "Port: " becomes "Port"; one colon at most is cut.
    QString field = title.trimmed();
    if (field.endsWith(QLatin1Char(':')))
        field.chop(1);
    // One arg call with all three texts fills the places in a single pass. Chained calls would
    // also replace a "%3" that the user typed and that why quotes.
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

void RefuseTypedText(QLineEdit* line, std::function<QString()> title,
                     std::function<QString(const QString&)> refusal)
{
    // Owned by line as its parent. Each call adds a helper of its own; there is no mark as
    // refuseOnce sets on a box.
    new TypedTextRefusal(line, std::move(title), std::move(refusal));
}

void RefusePortsPastTheRange(QLineEdit* line, std::function<QString()> title, EmptyPort empty)
{
    // QLineEdit does not take ownership of a validator, so the line is made its parent to have it
    // deleted.
    line->setValidator(new PortNumbers(line));
    // An emptied line of a field that keeps its port is taken back alike.
    RefuseTypedText(line, std::move(title), [empty](const QString& typed) {
        // An emptied line with Kept fails both tests, as IsPort("") is false, and Refusal then
        // answers with EmptyLineRefusal.
        if ((typed.isEmpty() && empty == EmptyPort::Stored) || PortNumbers::IsPort(typed))
            return QString();
        return PortNumbers::Refusal(typed);
    });
}

void RefuseNonIntegers(QLineEdit* line, std::function<QString()> title)
{
    line->setValidator(new IntegerTexts(line));
    RefuseTypedText(line, std::move(title), [](const QString& typed) {
        // The empty test must stay: IsInteger("") is false, and an emptied line would be taken
        // back.
        return typed.isEmpty() || IntegerTexts::IsInteger(typed) ? QString()
                                                                 : IntegerTexts::Refusal(typed);
    });
}

void RefuseUnreadableAddresses(QLineEdit* line, std::function<QString()> title, AddressForm form)
{
    line->setValidator(new AddressTexts(line, form));
    RefuseTypedText(line, std::move(title), [form](const QString& typed) {
        // Judges by the same Reads and form as the validator, so what the line accepts while
        // typing is not refused at the end.
        return typed.isEmpty() || AddressTexts::Reads(typed, form)
                   ? QString()
                   : AddressTexts::Refusal(typed, form);
    });
}

} // namespace zm_drops
