#pragma once

// The graphics items of the texts: heading (10), value (11), current user (15), heading and text
// (16), date and time (17) and heading and value (18). Each draws a framed, optionally filled
// panel and writes its text into it in the font its settings give as a font string
// ("family,size[,Bold][,Italic][,Underline]", the style words in the language they were chosen
// in). The heading-and-text and heading-and-value items split the panel into a heading area and a
// text area. Nothing of a text is mirrored but the gradients. The painting is shared with the
// runtime's items of the same elements (zm_text_painting.h).
//
// Ownership, thread, errors: as the item bases; the date-and-time item owns its refresh timer.

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QDateTime>
#include <QFont>

class QTimer;

// The panel and one text in the whole panel, aligned by GetAlignment().
template <class S> class ZMTextGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMTextGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    const S& paintSettings();
    virtual QString shownText(const S& settings) const = 0;
};

class ZMHeading1GraphicsItem : public ZMTextGraphicsItem<ZMTextSettings_Heading1>
{
public:
    using ZMTextGraphicsItem::ZMTextGraphicsItem;

protected:
    QString shownText(const ZMTextSettings_Heading1& s) const override;
};

class ZMHeading2GraphicsItem : public ZMTextGraphicsItem<ZMTextSettings_Heading2>
{
public:
    using ZMTextGraphicsItem::ZMTextGraphicsItem;

protected:
    QString shownText(const ZMTextSettings_Heading2& s) const override;
};

// Shows the words "Current user" (translated); no link reaches them.
class ZMTextCurrentUserGraphicsItem : public ZMTextGraphicsItem<ZMTextSettings_CurrentUser>
{
public:
    using ZMTextGraphicsItem::ZMTextGraphicsItem;

protected:
    QString shownText(const ZMTextSettings_CurrentUser& s) const override;
};

// Repaints itself twice a second until released; each paint reads the clock.
class ZMTextsDateAndTimeGraphicsItem : public ZMTextGraphicsItem<ZMTextSettings_DateAndTime>
{
public:
    ZMTextsDateAndTimeGraphicsItem(int type, QGraphicsItem* parent);
    ~ZMTextsDateAndTimeGraphicsItem() override;
    void ReleaseAll() override;
    bool refreshing() const { return m_pTimer != nullptr; }

protected:
    QString shownText(const ZMTextSettings_DateAndTime& s) const override;

private:
    void stopTimer();

    QTimer* m_pTimer = nullptr;
};

// A panel divided into a heading area and a text area.
template <class S> class ZMTextsWithHeadingGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMTextsWithHeadingGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    virtual QString shownText(const S& settings) const = 0;
};

class ZMTextsHeadingAndTextGraphicsItem
    : public ZMTextsWithHeadingGraphicsItem<ZMTextSettings_HeadingAndText>
{
public:
    using ZMTextsWithHeadingGraphicsItem::ZMTextsWithHeadingGraphicsItem;

protected:
    QString shownText(const ZMTextSettings_HeadingAndText& s) const override;
};

class ZMTextsHeadingAndValueGraphicsItem
    : public ZMTextsWithHeadingGraphicsItem<ZMTextSettings_HeadingAndValue>
{
public:
    using ZMTextsWithHeadingGraphicsItem::ZMTextsWithHeadingGraphicsItem;

protected:
    QString shownText(const ZMTextSettings_HeadingAndValue& s) const override;
};
