/*
 * Paints a channelled device as a rhomb split into two coloured halves, with an optional status
 * mark in the middle and a border on top. DrawDeviceIsChanneled first reduces the settings and the
 * frame to one RhombFrame, which the halves and the marks then read without looking at the flip
 * flags again. Mirroring is carried by the signs of the extents and by sx and sy, so the drawing
 * helpers need no mirrored variants. The order is halves, mark, outline, each drawn over what came
 * before. The painter's pen and brush stay changed on return.
 */
#include "screens/graphics_items/zm_devices_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zm_devices_paint {

namespace {

// The channelled device's frame: a rhomb through the edge midpoints, its signed extents W and H
// (the flags mirror the halves through them), the inner extents inside a margin and the signs.
struct RhombFrame
{
    // w and h are the frame's raw sizes and may be negative; W is |w|, negated by the left-right
    // flip, and H follows the same rule with the other flip. With w = -40 and no flip, W = 40 and
    // sx = -1; with the flip, W = -40 and sx = 1.
    double cx = 0, cy = 0, w = 0, h = 0, W = 0, H = 0, iw = 0, ih = 0, sx = 1, sy = 1;
    QColor left, right;
    QPainterPath outline;
};

RhombFrame RhombFrameOf(const ZMDevicesSettings_DeviceIsChanneled& s, const ZMItemPaintFrame& f)
{
    RhombFrame g;
    g.w = f.rect.width();
    g.h = f.rect.height();
    g.cx = f.rect.x() + g.w / 2;
    g.cy = f.rect.y() + g.h / 2;
    g.left = s.FillingColorLeft();
    g.right = s.FillingColorRight();
    g.outline.moveTo(g.cx - g.w / 2, g.cy);
    g.outline.lineTo(g.cx, g.cy - g.h / 2);
    g.outline.lineTo(g.cx + g.w / 2, g.cy);
    g.outline.lineTo(g.cx, g.cy + g.h / 2);
    g.outline.lineTo(g.cx - g.w / 2, g.cy);
    const double b = s.BorderThickness();
    const double m = b < 2 ? 2 : b;
    // Four margins come off each size, and a margin is at least 2: width 40 with border 1 leaves
    // 40 - 4 * 2 = 32.
    g.iw = std::abs(g.w) - 4 * m;
    g.ih = std::abs(g.h) - 4 * m;
    g.W = g.w;
    g.H = g.h;
    // QTransform applies the last operation first: centre to origin, scale, back again. The rhomb
    // is symmetric, so its shape stays; only the start and direction of the path change, which
    // matters to a dashed border.
    const auto mirror = [&](double mx, double my) {
        g.outline =
            QTransform().translate(g.cx, g.cy).scale(mx, my).translate(-g.cx, -g.cy).map(g.outline);
    };
    if (f.flipLeftRight) {
        mirror(-1, 1);
        g.iw = -g.iw;
        g.W = -g.w;
    }
    if (f.flipTopBottom) {
        mirror(1, -1);
        g.ih = -g.ih;
        g.H = -g.h;
    }
    // The outline was built from the signed width and needs no further mirroring. The colours swap
    // only when the halves lie left and right, as a left-right mirroring leaves an upper and a
    // lower half in place. A flip and a negative width together cancel out.
    if (g.w < 0) {
        if (s.Orientation() == 0)
            std::swap(g.left, g.right);
        g.iw = -g.iw;
        g.W = -g.W;
    }
    if (g.h < 0) {
        if (s.Orientation() == 1)
            std::swap(g.left, g.right);
        g.ih = -g.ih;
        g.H = -g.H;
    }
    // The sign comes from a division, so a zero extent is taken as unmirrored.
    g.sx = g.W != 0 ? (g.w / g.W < 0 ? -1 : 1) : 1;
    g.sy = g.H != 0 ? (g.h / g.H < 0 ? -1 : 1) : 1;
    return g;
}

void Half(QPainter* p, const QColor& colour, QPointF a, QPointF b, QPointF c)
{
    p->setBrush(QBrush(colour, Qt::SolidPattern));
    p->drawPolygon(QPolygonF({a, b, c, a}), Qt::OddEvenFill);
}

void DrawHalves(QPainter* p, const RhombFrame& g, bool horizontal)
{
    // A transparent pen keeps the halves from getting edges of their own; the border is stroked
    // later.
    p->setPen(QPen(QBrush(Qt::transparent, Qt::SolidPattern), 0.0, Qt::SolidLine, Qt::SquareCap,
                   Qt::MiterJoin));
    const QPointF l(g.cx - g.W / 2, g.cy), t(g.cx, g.cy - g.H / 2), r(g.cx + g.W / 2, g.cy),
        b(g.cx, g.cy + g.H / 2);
    if (horizontal) {
        Half(p, g.left, l, t, b);
        Half(p, g.right, t, r, b);
    } else {
        Half(p, g.right, l, t, r);
        Half(p, g.left, l, r, b);
    }
}

void Line(QPainter* p, double x1, double y1, double x2, double y2)
{
    const QLineF line(x1, y1, x2, y2);
    p->drawLines(&line, 1);
}

// A slanted line through a filled diamond. For a 40 by 40 device with b = 2, t = 2, d = 34 and r
// is about 4.24, so the line reaches 8.5 from the centre on both axes, rising to the right unless
// exactly one axis is mirrored.
void DiagonalMark(QPainter* p, const RhombFrame& g, const QColor& colour, double b)
{
    const double t = std::max(2.0, b);
    p->setPen(QPen(QBrush(colour), t, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const double d = std::min(std::abs(g.w), std::abs(g.h)) - 3 * t;
    const double r =
        std::min(std::abs(g.h) - t, std::min(std::abs(g.w) - t, 1.5 * std::sqrt(2.0) * t));
    if (d > std::abs(r))
        Line(p, g.cx - g.sx * d / 4, g.cy + g.sy * d / 4, g.cx + g.sx * d / 4, g.cy - g.sy * d / 4);
    if (r > 0) {
        QPainterPath diamond(QPointF(g.cx, g.cy - r));
        diamond.lineTo(g.cx + r, g.cy);
        diamond.lineTo(g.cx, g.cy + r);
        diamond.lineTo(g.cx - r, g.cy);
        diamond.closeSubpath();
        p->fillPath(diamond, QBrush(colour, Qt::SolidPattern));
    }
}

// The pen is taken by value, so the dashes set here do not reach the border drawn afterwards by
// the caller.
void DashedMark(QPainter* p, const RhombFrame& g, QPen pen, double b, bool horizontal)
{
    pen.setStyle(Qt::DashLine);
    p->setPen(pen);
    const double n = std::max(2.0, std::floor(b));
    if (horizontal)
        Line(p, g.cx, g.cy - g.ih / 2 - g.sy * n, g.cx, g.cy + g.ih / 2 + g.sy * n);
    else
        Line(p, g.cx - g.iw / 2 - g.sx * n, g.cy, g.cx + g.iw / 2 + g.sx * n, g.cy);
}

// The arrow marks run along the middle line: for a horizontal device down the vertical middle,
// for a vertical one along the horizontal middle. Along and across name the two axes so that
// both orientations share one construction.
struct MarkAxes
{
    double cAlong, cAcross, sAlong, sAcross, inAlong, inAcross, extentAcross;
    bool vertical;
    QPointF at(double across, double along) const
    {
        return vertical ? QPointF(across, along) : QPointF(along, across);
    }
};

// The extent across is the signed outer one, while inAlong and inAcross are the inner ones. The
// initialisers follow the field order of MarkAxes, and since nearly all are doubles, a mix-up
// would still compile.
MarkAxes AxesOf(const RhombFrame& g, bool horizontal)
{
    if (horizontal)
        return {g.cy, g.cx, g.sy, g.sx, g.ih, g.iw, g.W, true};
    return {g.cx, g.cy, g.sx, g.sy, g.iw, g.ih, g.H, false};
}

void FillTriangle(QPainter* p, const QColor& colour, QPointF a, QPointF b, QPointF c)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p->fillPath(path, QBrush(colour, Qt::SolidPattern));
}

void LineAlong(QPainter* p, const MarkAxes& x, double from, double to)
{
    const QLineF line(x.at(x.cAcross, from), x.at(x.cAcross, to));
    p->drawLines(&line, 1);
}

// A shaft with a head at each end, tips b beyond the inner extent; a short device gets two
// heads that meet at the centre and no shaft.
void DoubleArrowMark(QPainter* p, const RhombFrame& g, const QColor& colour, double b,
                     bool horizontal)
{
    const MarkAxes x = AxesOf(g, horizontal);
    // inAlong is a divisor below.
    if (x.inAlong == 0)
        return;
    const double a = b + 2;
    const double L = 4 * a * x.sAlong, Q = 3 * a * x.sAcross, T = x.sAlong * b;
    // R is the head width that keeps the proportions of the inner extents; the narrower of R and Q
    // is used.
    const double R = L * x.inAcross / x.inAlong;
    const double Wt = std::abs(R) < std::abs(Q) ? R : Q;
    const double M = x.inAlong + 2 * T;
    double N = L, K = std::abs(R);
    // With b = 2 and inAlong = 32, L = 16 and M = 36: the tips lie 18 from the centre, the head
    // bases 10, and the shaft ends at 14, hidden inside the heads. With inAlong = 8, M = 12 is
    // shorter than L, so each head is 6 long and its base sits on the centre.
    if (std::abs(L) > std::abs(M)) {
        N = M;
        K = std::abs(M * x.inAcross / x.inAlong);
    } else {
        LineAlong(p, x, x.cAlong - x.inAlong / 2 + T, x.cAlong + x.inAlong / 2 - T);
    }
    if (K <= 0 || N == 0)
        return;
    const double top = x.cAlong - x.inAlong / 2 - T, bottom = x.cAlong + x.inAlong / 2 + T;
    FillTriangle(p, colour, x.at(x.cAcross, top), x.at(x.cAcross + Wt / 2, top + N / 2),
                 x.at(x.cAcross - Wt / 2, top + N / 2));
    FillTriangle(p, colour, x.at(x.cAcross, bottom), x.at(x.cAcross + Wt / 2, bottom - N / 2),
                 x.at(x.cAcross - Wt / 2, bottom - N / 2));
}

// Two heads pointing at the centre from either side, on stems from beyond the inner extent.
void MeetingArrowsMark(QPainter* p, const RhombFrame& g, const QColor& colour, double b,
                       bool horizontal)
{
    const MarkAxes x = AxesOf(g, horizontal);
    const double n = std::max(2.0, std::floor(b));
    const double a = b + 2;
    const double Q = 3 * a * x.sAcross, L = 4 * a * x.sAlong, T = x.sAlong * b;
    const double Wt = std::abs(x.extentAcross) < std::abs(Q) ? x.extentAcross : Q;
    const double M = x.inAlong + 2 * T;
    double N = M;
    // Stems are drawn only if both heads fit. With b = 2 and inAlong = 32, each runs from 18 to 8
    // from the centre, where the head's base begins; otherwise the heads alone fill the length M.
    if (std::abs(L) <= std::abs(M)) {
        LineAlong(p, x, x.cAlong - x.inAlong / 2 - n * x.sAlong, x.cAlong - L / 2);
        LineAlong(p, x, x.cAlong + L / 2, x.cAlong + x.inAlong / 2 + n * x.sAlong);
        N = L;
    }
    const QPointF centre = x.at(x.cAcross, x.cAlong);
    FillTriangle(p, colour, centre, x.at(x.cAcross + Wt / 2, x.cAlong - N / 2),
                 x.at(x.cAcross - Wt / 2, x.cAlong - N / 2));
    FillTriangle(p, colour, centre, x.at(x.cAcross + Wt / 2, x.cAlong + N / 2),
                 x.at(x.cAcross - Wt / 2, x.cAlong + N / 2));
}

} // namespace

void DrawDeviceIsChanneled(QPainter* p, const ZMDevicesSettings_DeviceIsChanneled& s,
                           const ZMItemPaintFrame& f)
{
    const RhombFrame g = RhombFrameOf(s, f);
    const bool horizontal = s.Orientation() == 0;
    DrawHalves(p, g, horizontal);
    const double b = s.BorderThickness();
    // A border thickness of 0 still gives a pen of width 1, for the mark and the outline alike.
    QPen pen(QBrush(s.IndicatorColor(), Qt::SolidPattern), b == 0.0 ? 1.0 : b, Qt::SolidLine,
             Qt::SquareCap, Qt::MiterJoin);
    pen.setStyle(zm_item_paint::DashStyle(s.BorderStyle()));
    p->setPen(pen);
    switch (s.StatusIndicatorStyle()) {
    case 1:
        DiagonalMark(p, g, s.IndicatorColor(), b);
        break;
    case 2:
        DoubleArrowMark(p, g, s.IndicatorColor(), b, horizontal);
        break;
    case 3:
        MeetingArrowsMark(p, g, s.IndicatorColor(), b, horizontal);
        break;
    case 4:
        DashedMark(p, g, pen, b, horizontal);
        break;
    default:
        break;
    }
    pen.setColor(s.BorderColor());
    p->setPen(pen);
    // An empty brush keeps the outline from filling over the halves and the mark.
    p->setBrush(QBrush());
    p->drawPath(g.outline);
}

} // namespace zm_devices_paint
