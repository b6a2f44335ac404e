/*
 * Gives the texts the runtime items draw and drives the clock of the date-and-time item. The text
 * functions run at each paint and again when a repaint is considered, so they stay cheap and free
 * of side effects. Only the date-and-time item keeps a timer, from construction until ReleaseAll
 * or destruction.
 */
#include "screens/graphics_items/zm_text_graphics_items_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#include <QDateTime>
#include <QTimer>

namespace zm_text_runtime {

QString HeadingText(const ZMTextSettings_Heading1& s)
{
    return zm_text_paint::Unescape(s.GetText());
}

QString ValueText(const ZMTextSettings_Heading2& s)
{
    return zm_text_paint::NumberText(s.Value(), s.Format());
}

// The operator's name is shown as it is: no separators are escaped in it.
QString CurrentUserText(const ZMTextSettings_CurrentUser&)
{
    return ZMScreenRuntimeItemServices::CurrentUserText();
}

QString DateAndTimeText(const ZMTextSettings_DateAndTime& s)
{
    return zm_text_paint::DateText(QDateTime::currentDateTime(), s.GetDateType());
}

QString HeadingAndTextText(const ZMTextSettings_HeadingAndText& s)
{
    return zm_text_paint::Unescape(s.GetText());
}

QString HeadingAndValueText(const ZMTextSettings_HeadingAndValue& s)
{
    return zm_text_paint::NumberText(s.Value(), s.Format());
}

} // namespace zm_text_runtime

ZMTextsDateAndTimeGraphicsItem::ZMTextsDateAndTimeGraphicsItem(int type, QGraphicsItem* parent)
    : ZMRuntimeTextGraphicsItem(type, parent)
{
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this]() { OnUpdateTimer(); });
    m_pTimer->start(500);
    // Nothing has been painted yet, so this first look requests a repaint without waiting 500 ms.
    OnUpdateTimer();
}

ZMTextsDateAndTimeGraphicsItem::~ZMTextsDateAndTimeGraphicsItem()
{
    stopTimer();
}

void ZMTextsDateAndTimeGraphicsItem::ReleaseAll()
{
    ZMRuntimeTextGraphicsItem::ReleaseAll();
    stopTimer();
}

void ZMTextsDateAndTimeGraphicsItem::stopTimer()
{
    if (m_pTimer == nullptr)
        return;
    // deleteLater waits for the event loop, so the timer is stopped first. The null pointer makes
    // a second call, from the destructor after ReleaseAll, do nothing.
    m_pTimer->stop();
    m_pTimer->deleteLater();
    m_pTimer = nullptr;
}

namespace {

ZM_TEXT_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
