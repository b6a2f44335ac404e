/*
 * Paints the text items of a screen. The two paint templates fetch the settings, ask the concrete
 * class for its string through shownText, and hand both with the item's frame to the zm_text_paint
 * routines, keeping the opacity these return. The date and time item also runs a timer, since its
 * text changes without any change of settings.
 */
#include "screens/graphics_items/zm_text_graphics_items.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// An item that has no settings yet still paints: it gets the defaults, one shared read-only object
// for each settings class S.
template <class S> const S& SettingsOrDefaults(ZMScreenDropsGraphicsRectItem<S>* item)
{
    if (S* settings = item->getSettings())
        return *settings;
    // Built once: a default settings object costs a link GUID per field.
    static const S defaults;
    return defaults;
}

template <class S> ZMItemPaintFrame FrameOf(ZMScreenDropsGraphicsRectItem<S>* item)
{
    // Filled by position: the vertical flip goes before the horizontal one, and swapping them
    // would mirror the item along the wrong axis.
    return {item->boundingRect(), item->getFlipVertically(), item->getFlipHorizontally()};
}

} // namespace

template <class S> const S& ZMTextGraphicsItem<S>::paintSettings()
{
    return SettingsOrDefaults<S>(this);
}

template <class S>
void ZMTextGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const S& s = paintSettings();
    this->m_opacity = zm_text_paint::PaintPanelText(painter, s, FrameOf<S>(this), shownText(s));
}

template <class S>
void ZMTextsWithHeadingGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                              QWidget*)
{
    const S& s = SettingsOrDefaults<S>(this);
    this->m_opacity =
        zm_text_paint::PaintHeadingAndText(painter, s, FrameOf<S>(this), shownText(s));
}

QString ZMHeading1GraphicsItem::shownText(const ZMTextSettings_Heading1& s) const
{
    return zm_text_paint::Unescape(s.GetText());
}

QString ZMHeading2GraphicsItem::shownText(const ZMTextSettings_Heading2& s) const
{
    return zm_text_paint::NumberText(s.Value(), s.Format());
}

// The settings are ignored; context and source text together are the translation key, so changing
// either loses existing translations.
QString ZMTextCurrentUserGraphicsItem::shownText(const ZMTextSettings_CurrentUser&) const
{
    return QCoreApplication::translate("QObject", "Current user");
}

ZMTextsDateAndTimeGraphicsItem::ZMTextsDateAndTimeGraphicsItem(int type, QGraphicsItem* parent)
    : ZMTextGraphicsItem(type, parent)
{
    m_pTimer = new QTimer(this);
    // The tick only asks for a repaint; shownText reads the clock during it, so at 500 ms a new
    // second shows about half a second late at most.
    connect(m_pTimer, &QTimer::timeout, this, [this]() { update(); });
    m_pTimer->start(500);
}

ZMTextsDateAndTimeGraphicsItem::~ZMTextsDateAndTimeGraphicsItem()
{
    stopTimer();
}

void ZMTextsDateAndTimeGraphicsItem::ReleaseAll()
{
    ZMTextGraphicsItem::ReleaseAll();
    stopTimer();
}

// Reached from both ReleaseAll and the destructor; the null pointer left by the first call makes
// the second do nothing.
void ZMTextsDateAndTimeGraphicsItem::stopTimer()
{
    if (m_pTimer == nullptr)
        return;
    m_pTimer->stop();
    m_pTimer->deleteLater();
    m_pTimer = nullptr;
}

QString ZMTextsDateAndTimeGraphicsItem::shownText(const ZMTextSettings_DateAndTime& s) const
{
    return zm_text_paint::DateText(QDateTime::currentDateTime(), s.GetDateType());
}

QString ZMTextsHeadingAndTextGraphicsItem::shownText(const ZMTextSettings_HeadingAndText& s) const
{
    return zm_text_paint::Unescape(s.GetText());
}

QString ZMTextsHeadingAndValueGraphicsItem::shownText(const ZMTextSettings_HeadingAndValue& s) const
{
    return zm_text_paint::NumberText(s.Value(), s.Format());
}

// The template bodies live in this source file, so a further settings class needs its own line
// here or linking fails.
template class ZMTextGraphicsItem<ZMTextSettings_Heading1>;
template class ZMTextGraphicsItem<ZMTextSettings_Heading2>;
template class ZMTextGraphicsItem<ZMTextSettings_CurrentUser>;
template class ZMTextGraphicsItem<ZMTextSettings_DateAndTime>;
template class ZMTextsWithHeadingGraphicsItem<ZMTextSettings_HeadingAndText>;
template class ZMTextsWithHeadingGraphicsItem<ZMTextSettings_HeadingAndValue>;

namespace {

ZM_TEXT_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
