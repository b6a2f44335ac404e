#include "zm_ide/widget_controls/zm_number_refusal.h"

#include "kit/zm_spin_boxes.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QEvent>
#include <QLineEdit>
#include <QObject>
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

} // namespace zm_drops
