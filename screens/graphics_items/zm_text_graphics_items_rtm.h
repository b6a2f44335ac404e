#pragma once

// The runtime's items of the texts: heading (10), value (11), current user (15), heading and
// text (16), date and time (17) and heading and value (18), each 100 x 100 at creation. Each is
// the clickable item over its settings class and paints through the shared text painting
// (zm_text_painting.h), one paint under the element's settings read lock, so the linked value,
// text or colour the cycle wrote shows at the next paint. The current-user text shows the
// logged-in operator's short name (ZMScreenRuntimeItemServices::CurrentUserText) where the
// editor shows a fixed label; the date-and-time text asks for a repaint every 500 ms until it is
// released.
//
// Ownership, thread, errors: as the clickable item template; the date-and-time item owns its
// timer.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QTimer;
class QWidget;

// A text item: Shown gives the text it draws from the settings, WithHeading whether the panel is
// split into a heading and a text area.
template <class S, QString (*Shown)(const S&), bool WithHeading>
class ZMRuntimeTextGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeTextGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, 100, 100, parent, QString())
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings([&](const S& s) {
            if constexpr (WithHeading)
                return zm_text_paint::PaintHeadingAndText(painter, s, frame, Shown(s));
            else
                return zm_text_paint::PaintPanelText(painter, s, frame, Shown(s));
        });
    }
};

namespace zm_text_runtime {

QString HeadingText(const ZMTextSettings_Heading1& s);
QString ValueText(const ZMTextSettings_Heading2& s);
QString CurrentUserText(const ZMTextSettings_CurrentUser& s);
QString DateAndTimeText(const ZMTextSettings_DateAndTime& s);
QString HeadingAndTextText(const ZMTextSettings_HeadingAndText& s);
QString HeadingAndValueText(const ZMTextSettings_HeadingAndValue& s);

} // namespace zm_text_runtime

#define ZM_RUNTIME_TEXT_ITEM(Name, Settings, Shown, WithHeading)                                   \
    class Name : public ZMRuntimeTextGraphicsItem<Settings, &zm_text_runtime::Shown, WithHeading>  \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeTextGraphicsItem::ZMRuntimeTextGraphicsItem;                                \
    }

ZM_RUNTIME_TEXT_ITEM(ZMHeading1GraphicsItem, ZMTextSettings_Heading1, HeadingText, false);
ZM_RUNTIME_TEXT_ITEM(ZMHeading2GraphicsItem, ZMTextSettings_Heading2, ValueText, false);
ZM_RUNTIME_TEXT_ITEM(ZMTextCurrentUserGraphicsItem, ZMTextSettings_CurrentUser, CurrentUserText,
                     false);
ZM_RUNTIME_TEXT_ITEM(ZMTextsHeadingAndTextGraphicsItem, ZMTextSettings_HeadingAndText,
                     HeadingAndTextText, true);
ZM_RUNTIME_TEXT_ITEM(ZMTextsHeadingAndValueGraphicsItem, ZMTextSettings_HeadingAndValue,
                     HeadingAndValueText, true);

#undef ZM_RUNTIME_TEXT_ITEM

// Repaints itself at once and then every 500 ms, whatever the load state and visibility, until
// released (ReleaseAll) or destroyed; a released item stays released.
class ZMTextsDateAndTimeGraphicsItem
    : public ZMRuntimeTextGraphicsItem<ZMTextSettings_DateAndTime,
                                       &zm_text_runtime::DateAndTimeText, false>
{
public:
    ZMTextsDateAndTimeGraphicsItem(int type, QGraphicsItem* parent);
    ~ZMTextsDateAndTimeGraphicsItem() override;
    void ReleaseAll() override;
    bool refreshing() const { return m_pTimer != nullptr; }
    // Asks for a repaint of the whole item.
    void OnUpdateTimer() { update(); }

private:
    void stopTimer();

    QTimer* m_pTimer = nullptr;
};
