#pragma once

// The runtime's items of the texts: heading (10), value (11), current user (15), heading and
// text (16), date and time (17) and heading and value (18). Each is the clickable item over its
// settings class and paints through the shared text painting (zm_text_painting.h), one paint under
// the element's settings read lock, so the linked value, text or colour the cycle wrote shows at
// the next paint. The current-user text shows the logged-in operator's short name
// (ZMScreenRuntimeItemServices::CurrentUserText) where the editor shows a fixed label; the
// date-and-time text looks at the clock every 500 ms until it is released and asks for a repaint
// when its text changed. A repaint request of the cycle is skipped when nothing the item shows
// changed (a number written anew that shows the same text). A value text whose value is not
// current shows it marked: "[12.5]", or "---" when nothing was delivered (the text painting draws
// it through zm_unreliable_look::DrawValueText; a change of the trust repaints the item).
//
// Ownership, thread, errors: as the clickable item template; the date-and-time item owns its
// timer.

#include "core/settings/zm_settings_field_table.h"
#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_laid_out_text.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QString>

#include <memory>
#include <string>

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
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings([&](const S& s) {
            if (m_pPainted)
                *m_pPainted = s;
            else
                m_pPainted = std::make_unique<S>(s);
            m_sPaintedText = Shown(s);
            if constexpr (WithHeading)
                return zm_text_paint::PaintHeadingAndText(painter, s, frame, m_sPaintedText,
                                                          &m_Layouts);
            else
                return zm_text_paint::PaintPanelText(painter, s, frame, m_sPaintedText, &m_Layouts);
        });
    }

protected:
    // A number written anew by the binding may still show the same text ("1.2" and "1.7" shown
    // whole): the item repaints when a field other than the number differs from its last paint,
    // or the text does.
    bool ShownStateChanged() override
    {
        auto* element = this->settingsElement();
        if (!element || !m_pPainted)
            return true;
        const auto lock = element->SettingsReadLock();
        const S& now = element->GetSettings();
        if (Shown(now) != m_sPaintedText)
            return true;
        for (const std::string& key : S::Fields().Differences(now, *m_pPainted)) {
            if (key != kNumberKey)
                return true;
        }
        return false;
    }

private:
    // The key of the number a value text shows through its format.
    static constexpr const char* kNumberKey = "value";

    // The settings and the text of the last paint.
    std::unique_ptr<S> m_pPainted;
    QString m_sPaintedText;
    // The texts as laid out at the last paint: a cycle that changes the number lays out only it.
    ZMTextLayouts m_Layouts;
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

// Looks at the clock at once and then every 500 ms, whatever the load state and visibility, until
// released (ReleaseAll) or destroyed; a released item stays released. It repaints when the text
// it shows changed (once a second for a date with seconds, once a day for a date alone).
class ZMTextsDateAndTimeGraphicsItem
    : public ZMRuntimeTextGraphicsItem<ZMTextSettings_DateAndTime,
                                       &zm_text_runtime::DateAndTimeText, false>
{
public:
    ZMTextsDateAndTimeGraphicsItem(int type, QGraphicsItem* parent);
    ~ZMTextsDateAndTimeGraphicsItem() override;
    void ReleaseAll() override;
    bool refreshing() const { return m_pTimer != nullptr; }
    // Asks for a repaint of the whole item when its text is no longer the one last painted.
    void OnUpdateTimer()
    {
        if (ShownStateChanged())
            update();
    }

private:
    void stopTimer();

    QTimer* m_pTimer = nullptr;
};
