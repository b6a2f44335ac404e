/*
 * Paints a rectangle in two colours, split down the middle or along a diagonal, with an optional
 * indicator and a border. FlapFrameOf first reduces the signed rectangle and the flip flags to one
 * set of signs, sizes and colours that the drawing helpers share. DrawFlapFamily then paints the
 * fills, the indicator and the outline in that order, each over the one before. The helpers leave
 * their pen and brush on the painter, so each later step depends on what was set last. The two
 * public functions differ only in the kind of split.
 */
#include "screens/graphics_items/zm_devices_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zm_devices_paint {

namespace {

// The flap's frame: its rectangle as it comes (sizes may be negative), the mirror signs and the
// colours exchanged where a flag's mirror crosses the split.
struct FlapFrame
{
    // W and H are the sizes without sign. sx and sy combine the flip flag with the sign of the
    // size, so a flip of an already negative size cancels out to 1.
    double x = 0, y = 0, w = 0, h = 0, cx = 0, cy = 0, W = 0, H = 0, sx = 1, sy = 1;
    QColor colour1, colour2;
};

FlapFrame FlapFrameOf(const ZMDevicesSettings_Flap& s, const ZMItemPaintFrame& f)
{
    FlapFrame g;
    g.x = f.rect.x();
    g.y = f.rect.y();
    g.w = f.rect.width();
    g.h = f.rect.height();
    g.cx = g.x + g.w / 2;
    g.cy = g.y + g.h / 2;
    g.W = std::abs(g.w);
    g.H = std::abs(g.h);
    g.colour1 = s.FillingColorLeft();
    g.colour2 = s.FillingColorRight();
    if (f.flipLeftRight) {
        g.sx = -1;
        // Only a flag swaps the colours. A negative width needs no swap, because DrawHalves works
        // from the signed rectangle and so already puts colour1 on the other side.
        if (s.Orientation() == 0)
            std::swap(g.colour1, g.colour2);
    }
    if (f.flipTopBottom) {
        g.sy = -1;
        if (s.Orientation() == 1)
            std::swap(g.colour1, g.colour2);
    }
    if (g.w < 0)
        g.sx = -g.sx;
    if (g.h < 0)
        g.sy = -g.sy;
    return g;
}

void Quad(QPainter* p, const QColor& colour, QPointF a, QPointF b, QPointF c, QPointF d)
{
    p->setBrush(QBrush(colour, Qt::SolidPattern));
    p->drawPolygon(QPolygonF({a, b, c, d, a}), Qt::OddEvenFill);
}

void Triangle(QPainter* p, const QColor& colour, QPointF a, QPointF b, QPointF c)
{
    p->setBrush(QBrush(colour, Qt::SolidPattern));
    p->drawPolygon(QPolygonF({a, b, c, a}), Qt::OddEvenFill);
}

// Device five's halves: two triangles about the diagonal from (x2, y) to (x, y2) of the signed
// rectangle; the flags do not move it.
void DrawTriangles(QPainter* p, const FlapFrame& g, bool horizontal)
{
    const double x2 = g.x + g.w, y2 = g.y + g.h;
    // As with the straight split, colour1 starts on the left for a horizontal flap, and colour2 at
    // the top for a vertical one.
    Triangle(p, horizontal ? g.colour1 : g.colour2, {g.x, g.y}, {x2, g.y}, {g.x, y2});
    Triangle(p, horizontal ? g.colour2 : g.colour1, {g.x, y2}, {x2, g.y}, {x2, y2});
}

void DrawHalves(QPainter* p, const FlapFrame& g, bool horizontal, bool diagonal)
{
    // A transparent pen keeps the polygons from being outlined, so no line shows along the split.
    p->setPen(QPen(QBrush(Qt::transparent, Qt::SolidPattern), 0.0, Qt::SolidLine, Qt::SquareCap,
                   Qt::MiterJoin));
    const double x2 = g.x + g.w, y2 = g.y + g.h;
    if (diagonal) {
        DrawTriangles(p, g, horizontal);
    } else if (horizontal) {
        Quad(p, g.colour1, {g.x, g.y}, {g.cx, g.y}, {g.cx, y2}, {g.x, y2});
        Quad(p, g.colour2, {g.cx, g.y}, {x2, g.y}, {x2, y2}, {g.cx, y2});
    } else {
        Quad(p, g.colour2, {g.x, g.y}, {x2, g.y}, {x2, g.cy}, {g.x, g.cy});
        Quad(p, g.colour1, {g.x, g.cy}, {x2, g.cy}, {x2, y2}, {g.x, y2});
    }
}

void Line(QPainter* p, double x1, double y1, double x2, double y2)
{
    const QLineF line(x1, y1, x2, y2);
    p->drawLines(&line, 1);
}

// Unmirrored, the line rises from lower left to upper right; one negative sign gives the other
// diagonal, two give the same line again. For 100 by 60 and u 2, d is 24 and k about 4.24. A
// rectangle too small for the line or the diamond loses that part.
void DiagonalMark(QPainter* p, const FlapFrame& g, const QColor& colour, double u)
{
    p->setPen(QPen(QBrush(colour), u, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const double d = 0.4 * std::min(g.W, g.H);
    const double k = std::min({1.5 * std::sqrt(2.0) * u, g.W - u, g.H - u});
    if (d > u)
        Line(p, g.cx - g.sx * d, g.cy + g.sy * d, g.cx + g.sx * d, g.cy - g.sy * d);
    if (k > 0) {
        QPainterPath diamond(QPointF(g.cx, g.cy - k));
        diamond.lineTo(g.cx + k, g.cy);
        diamond.lineTo(g.cx, g.cy + k);
        diamond.lineTo(g.cx - k, g.cy);
        diamond.closeSubpath();
        p->fillPath(diamond, QBrush(colour, Qt::SolidPattern));
    }
}

void DottedMark(QPainter* p, const FlapFrame& g, const QColor& colour, double u, bool horizontal)
{
    const double along = horizontal ? g.W : g.H, across = horizontal ? g.H : g.W;
    // u is both the pen width and the spacing, so it shrinks until the three lines fit and the
    // shortened outer ones cannot reverse. A horizontal 100 by 30 flap with u 20 gets 16.7 from
    // the first test and 15 from the second.
    if (6 * u > along)
        u = along / 6;
    if (2 * u > across)
        u = across / 2;
    p->setPen(QPen(QBrush(colour), u, Qt::DotLine, Qt::SquareCap, Qt::MiterJoin));
    // The caller passes at least 2, so u gets here as zero only when a side of the rectangle is
    // zero.
    if (u <= 0)
        return;
    const double SW = g.sx * g.W, SH = g.sy * g.H, cx = g.cx, cy = g.cy;
    if (horizontal) {
        Line(p, cx, cy - SH / 2, cx, cy + SH / 2);
        Line(p, cx + 2 * u, cy - SH / 2 + g.sy * u, cx + 2 * u, cy + SH / 2 - g.sy * u);
        Line(p, cx - 2 * u, cy - SH / 2 + g.sy * u, cx - 2 * u, cy + SH / 2 - g.sy * u);
    } else {
        Line(p, cx - SW / 2, cy, cx + SW / 2, cy);
        Line(p, cx - SW / 2 + g.sx * u, cy + 2 * u, cx + SW / 2 - g.sx * u, cy + 2 * u);
        Line(p, cx - SW / 2 + g.sx * u, cy - 2 * u, cx + SW / 2 - g.sx * u, cy - 2 * u);
    }
}

// The zigzag along the middle line in a frame of (along, across) from its start end: the caller
// maps it to item coordinates.
void ZigzagMark(QPainter* p, const FlapFrame& g, double u, bool horizontal)
{
    const double along = horizontal ? g.H : g.W, across = horizontal ? g.W : g.H;
    // The zigzag swings 3 u to each side of the middle, so 8 u across leaves a margin of u on both
    // sides; 2 u along does the same for the ends. The stroke keeps the caller's border pen, so
    // shrinking u changes the shape but not the line width.
    if (8 * u > across)
        u = across / 8;
    if (2 * u > along)
        u = along / 2;
    // This also keeps a away from zero, which the step count below divides by.
    if (u < 1)
        return;
    const double sl = horizontal ? g.sy : g.sx;
    // The sign affects the swing as well as the direction, so a mirrored zigzag starts from the
    // other end and on the other side of the line.
    const double a = 3 * u * sl;
    const double start = horizontal ? g.cy - g.sy * g.H / 2 : g.cx - g.sx * g.W / 2;
    const double middle = horizontal ? g.cx : g.cy;
    const auto point = [&](double alongAt, double acrossAt) {
        return horizontal ? QPointF(acrossAt, alongAt) : QPointF(alongAt, acrossAt);
    };
    // Only whole steps of 3 u are counted. A length of 60 with u 2 gives 56 / 6, so n is 9.
    const int n = int((along - 2 * u) / std::abs(a));
    // Unmirrored, horizontal flaps start right of the line, vertical ones below it.
    QPainterPath path(point(start + sl * u, middle + a));
    double last = middle + a;
    double sigmaN = 0;
    for (int i = 1; i <= n; ++i) {
        const double sigma = i % 2 ? 1 : -1;
        last = middle - sigma * a;
        path.lineTo(point(start + i * a + sl * u, last));
        sigmaN = sigma;
    }
    // The rest of the length is covered at the same slope, two across for one along. In the
    // example e is 2, and the line ends 4 back from its last peak, at middle - 2.
    const double e = (along - n * std::abs(a) - 2 * u) * sl;
    const double sigma = n == 0 ? 1 : -sigmaN;
    path.lineTo(point(start + n * a + e + sl * u, last - 2 * sigma * e));
    // The fills leave a solid brush behind, which would fill the open zigzag.
    p->setBrush(QBrush());
    p->drawPath(path);
}

} // namespace

namespace {

void DrawFlapFamily(QPainter* p, const ZMDevicesSettings_Flap& s, const ZMItemPaintFrame& f,
                    bool diagonal)
{
    const FlapFrame g = FlapFrameOf(s, f);
    const bool horizontal = s.Orientation() == 0;
    DrawHalves(p, g, horizontal, diagonal);
    const double t = s.BorderThickness();
    // A thickness of 0 still gives a border 1 wide, while the indicator's unit u never falls below
    // 2.
    QPen border(QBrush(s.IndicatorColor()), t == 0.0 ? 1.0 : t, Qt::SolidLine, Qt::SquareCap,
                Qt::MiterJoin);
    border.setStyle(zm_item_paint::DashStyle(s.BorderStyle()));
    // ZigzagMark draws with this pen, dash style included; the other two marks replace it with
    // their own.
    p->setPen(border);
    const double u = std::max(2.0, t);
    switch (s.StatusIndicatorStyle()) {
    case 1:
        DiagonalMark(p, g, s.IndicatorColor(), u);
        break;
    case 2:
        DottedMark(p, g, s.IndicatorColor(), u, horizontal);
        break;
    case 3:
        ZigzagMark(p, g, u, horizontal);
        break;
    default:
        break;
    }
    // The outline comes last and needs an empty brush, or it would paint over the fills and the
    // indicator.
    p->setBrush(QBrush());
    border.setColor(s.BorderColor());
    p->setPen(border);
    QPainterPath outline;
    outline.addRect(f.rect);
    p->drawPath(outline);
}

} // namespace

void DrawFlap(QPainter* p, const ZMDevicesSettings_Flap& s, const ZMItemPaintFrame& f)
{
    DrawFlapFamily(p, s, f, false);
}

void DrawDeviceFive(QPainter* p, const ZMDevicesSettings_Flap& s, const ZMItemPaintFrame& f)
{
    DrawFlapFamily(p, s, f, true);
}

} // namespace zm_devices_paint
