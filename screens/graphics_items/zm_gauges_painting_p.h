#pragma once

// What the gauges' painting routines share besides the label text: the unrounded pixel size of a
// font text, the framed background, the heading height and the zone table.

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>

namespace zm_gauges_paint {

// The unrounded pixel size of a font text's point size on the primary screen.
double FontPixels(const QString& fontText);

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
