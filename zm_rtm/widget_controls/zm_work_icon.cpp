/*
 * Swaps two shared pixmaps on a QTimer to make a label blink. SetVisible drives it: a real change
 * of state shows or hides the label and starts or stops the timer, whose ticks reach
 * OnUpdateTimer. That slot draws the picture m_bGreenNext selects and flips the flag.
 */
#include "zm_rtm/widget_controls/zm_work_icon.h"

#include <QTimer>

ZMWorkIcon::ZMWorkIcon(QWidget* parent) : QLabel(parent)
{
    makeTimer();
    setPixmap(GrayPicture());
}

ZMWorkIcon::ZMWorkIcon(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    makeTimer();
}

void ZMWorkIcon::makeTimer()
{
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMWorkIcon::OnUpdateTimer);
}

void ZMWorkIcon::SetVisible(Zm::bool_t visible)
{
    // A widget that was never shown or hidden explicitly reports itself hidden, yet would appear
    // with its parent; the first call therefore always takes effect.
    const bool decided = testAttribute(Qt::WA_WState_ExplicitShowHide);
    // isHidden() is the icon's own state; isVisible() would also be false under a hidden parent,
    // and a repeated call would then restart the blink.
    if (decided && !isHidden() == visible)
        return;
    setVisible(visible);
    if (visible)
        SetTimer();
    else
        KillTimer();
}

void ZMWorkIcon::SetTimer()
{
    m_bGreenNext = true;
    m_pTimer->start(kBlinkPeriodMs);
    // The first tick is made by hand: green at 0 ms, grey at 500, green at 1000.
    OnUpdateTimer();
}

void ZMWorkIcon::KillTimer()
{
    m_pTimer->stop();
}

bool ZMWorkIcon::IsBlinking() const
{
    return m_pTimer->isActive();
}

void ZMWorkIcon::OnUpdateTimer()
{
    setPixmap(m_bGreenNext ? GreenPicture() : GrayPicture());
    m_bGreenNext = !m_bGreenNext;
}

const QPixmap& ZMWorkIcon::GreenPicture()
{
    static const QPixmap picture(QStringLiteral(":/Icons/green-diod-icon20.png"));
    return picture;
}

const QPixmap& ZMWorkIcon::GrayPicture()
{
    static const QPixmap picture(QStringLiteral(":/Icons/gray-diod-icon20.png"));
    return picture;
}
