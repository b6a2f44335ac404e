#pragma once

// What the gauges' painting routines share besides the label text: the unrounded pixel size of a
// font text, the framed background, the heading height and the zone table.

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>

namespace zm_gauges_paint {

// The unrounded pixel size of a font text's point size on the primary screen.
double FontPixels(const QString& fontText);

// The box a value is written in: box, widened and heightened about its centre to the text, so that
// a number wider than the box shows whole instead of losing its outer digits to the clip (the
// dial's hub, the bar's pointer).
QRectF ReadoutBox(const QRectF& box, const QFontMetricsF& metrics, const QString& text);

// The heading band's height when the heading is on (reserved even when it is not drawn), else 0.
inline double HeadingHeight(const zm_gauge_parts::Heading& s)
{
    if (!s.GetIsHeading())
        return 0;
    const double p = FontPixels(s.GetHeadingFont());
    return p + p / 3;
}

// The framed background over the whole frame; gives the margin inside it.
inline int PaintBackground(QPainter* painter, const zm_gauge_parts::Background& s, const QRectF& r,
                           int border)
{
    if (!s.GetIsFon())
        return 2;
    painter->setPen(zm_item_paint::OutlinePen(s.GetBorderColor(), border,
                                              zm_item_paint::DashStyle(s.GetBorderStyle())));
    painter->setBrush(QBrush(s.GetFonColor()));
    QPainterPath path;
    path.addRect(r);
    painter->drawPath(path);
    return border + 2;
}

// One of the three tick levels as the settings store it.
struct TickLevel
{
    int splitting = 0;
    int dash = 0;
    bool text = false;
    int digits = 0;
    QString font;
    QColor dashColour;
    QColor textColour;
};

// A scale draws at most this many ticks: each level multiplies the ticks of the levels above it,
// and a finer level beyond the bound would merge into a band at any size a screen has.
constexpr long kMostTicks = 10000;

// The levels, each finer level left out (splitting 0) where it would pass kMostTicks.
inline std::array<TickLevel, 3> TickLevelsOf(const zm_gauge_parts::Ticks& s)
{
    std::array<TickLevel, 3> l{
        {{s.GetSplitting1(), s.GetDashSize1(), s.GetText1(), s.GetDigitsAfterDecimal1(),
          s.GetTextFont1(), s.GetDashColor1(), s.GetTextColor1()},
         {s.GetSplitting2(), s.GetDashSize2(), s.GetText2(), s.GetDigitsAfterDecimal2(),
          s.GetTextFont2(), s.GetDashColor2(), s.GetTextColor2()},
         {s.GetSplitting3(), s.GetDashSize3(), s.GetText3(), s.GetDigitsAfterDecimal3(),
          s.GetTextFont3(), s.GetDashColor3(), s.GetTextColor3()}}};
    long ticks = 1;
    for (TickLevel& level : l) {
        if (level.splitting > 0 && ticks * level.splitting <= kMostTicks)
            ticks *= level.splitting;
        else
            level.splitting = 0;
    }
    return l;
}

// Zones 1 to 6 of a scale: on, size in percent from the scale's start, colour.
struct Zone
{
    bool on = false;
    int size = 0;
    QColor colour;
};

inline std::array<Zone, 6> SizedZones(const zm_gauge_parts::Zones& s)
{
    return {{{s.GetZone1(), s.GetZone1Size(), s.GetZone1Color()},
             {s.GetZone2(), s.GetZone2Size(), s.GetZone2Color()},
             {s.GetZone3(), s.GetZone3Size(), s.GetZone3Color()},
             {s.GetZone4(), s.GetZone4Size(), s.GetZone4Color()},
             {s.GetZone5(), s.GetZone5Size(), s.GetZone5Color()},
             {s.GetZone6(), s.GetZone6Size(), s.GetZone6Color()}}};
}

} // namespace zm_gauges_paint
