#include "screens/graphics_items/zm_devices_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zm_devices_paint {

namespace {

// The vessel's frame: across and along its axis, each with its sign (the mirror flags and a
// negative extent negate it); lying vessels run the axis along x.
struct Axis
{
    bool lying = false;
    double across = 0, along = 0; // the centre's coordinates
    double W = 0, H = 0;          // extents, absolute
    double sa = 1, sl = 1;

    QPointF point(double acrossAt, double alongAt) const
    {
        return lying ? QPointF(alongAt, acrossAt) : QPointF(acrossAt, alongAt);
    }
    // The rectangle centred at along position c, width w across and length l along.
    QRectF rect(double c, double w, double l) const
    {
        return QRectF(point(across - w / 2, c - l / 2), point(across + w / 2, c + l / 2))
            .normalized();
    }
};

Axis AxisOf(const ZMItemPaintFrame& f, bool lying)
{
    const QRectF& r = f.rect;
    Axis a;
    a.lying = lying;
    const double sx = (r.width() < 0 ? -1 : 1) * (f.flipLeftRight ? -1 : 1);
    const double sy = (r.height() < 0 ? -1 : 1) * (f.flipTopBottom ? -1 : 1);
    const QPointF c = r.center();
    a.across = lying ? c.y() : c.x();
    a.along = lying ? c.x() : c.y();
    a.W = std::abs(lying ? r.height() : r.width());
    a.H = std::abs(lying ? r.width() : r.height());
    a.sa = lying ? sy : sx;
    a.sl = lying ? sx : sy;
    return a;
}

// 0 solid, 1 to 13 the dense and line patterns; anything else solid.
Qt::BrushStyle BandPattern(int style)
{
    return style >= 1 && style <= 13 ? Qt::BrushStyle(style + 1) : Qt::SolidPattern;
}

bool PartOn(int type, int height, int footing, int top)
{
    if (type == 0 || height == 0)
        return false;
    return type == 2 ? (footing != 0 || top != 0) : footing != 0;
}

// An end cap standing on the body at along position base and reaching outwards by length
// (signed: towards the vessel's start when negative): 1 a half ellipse, 2 a cone cut at its top,
// 3 a flattened rounding; any other type an empty outline.
QPainterPath EndPart(const Axis& a, int type, double base, double length, double footing,
                     double top)
{
    QPainterPath path;
    const double tip = base + length;
    const double half = footing / 2;
    if (type == 1 || type == 3) {
        const double flat = type == 3 ? half * top / 100 : 0;
        path.moveTo(a.point(a.across - half, base));
        path.cubicTo(a.point(a.across - half, tip), a.point(a.across - flat, tip),
                     a.point(a.across, tip));
        path.cubicTo(a.point(a.across + flat, tip), a.point(a.across + half, tip),
                     a.point(a.across + half, base));
        path.closeSubpath();
    } else if (type == 2) {
        const double topHalf = half * top / 100;
        path.moveTo(a.point(a.across - half, base));
        path.lineTo(a.point(a.across - topHalf, tip));
        path.lineTo(a.point(a.across + topHalf, tip));
        path.lineTo(a.point(a.across + half, base));
        path.closeSubpath();
    }
    return path;
}

// The piece's brush: its colour, or a gradient across to its gradient colour at the light
// position.
QBrush PieceBrush(const zm_vessel_parts::Pieces& s, const Axis& a, const QRectF& box,
                  const QColor& colour, const QColor& gradient)
{
    if (!s.GetIsGradient())
        return QBrush(colour, Qt::SolidPattern);
    const QPointF from =
        a.lying ? QPointF(box.center().x(), box.top()) : QPointF(box.left(), box.center().y());
    const QPointF to =
        a.lying ? QPointF(box.center().x(), box.bottom()) : QPointF(box.right(), box.center().y());
    QLinearGradient g(a.sa < 0 ? to : from, a.sa < 0 ? from : to);
    const double q = s.GetLightPosition() / 100.0;
    g.setColorAt(0, colour);
    if (q > 0 && q < 1)
        g.setColorAt(q, gradient);
    g.setColorAt(1, q >= 1 ? gradient : colour);
    return QBrush(g);
}

QPen PiecePen(const QColor& colour)
{
    QPen pen(QBrush(colour, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(0.2);
    return pen;
}

void DrawPiece(QPainter* p, const zm_vessel_parts::Pieces& s, const Axis& a,
               const QPainterPath& path, const QColor& colour, const QColor& gradient)
{
    if (path.isEmpty())
        return;
    p->setBrush(PieceBrush(s, a, path.boundingRect(), colour, gradient));
    p->drawPath(path);
}

QPainterPath RectPath(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

struct Layout
{
    double Wb = 0, Wt = 0, Wr = 0, Lt = 0, Lb = 0, Hb = 0, t = 0, b = 0;
    bool top = false, bottom = false, topRing = false, bottomRing = false, band = false;
};

Layout LayoutOf(const zm_vessel_parts::Pieces& s, const Axis& a)
{
    Layout l;
    l.top =
        PartOn(s.GetTopPartType(), s.GetTopPartHeight(), s.GetTopPartFooting(), s.GetTopPartTop());
    l.bottom = PartOn(s.GetBottomPartType(), s.GetBottomPartHeight(), s.GetBottomPartFooting(),
                      s.GetBottomPartTop());
    l.topRing = s.GetTopRingType() != 0 && s.GetTopRingThickness() != 0 && s.GetTopRingWidth() != 0;
    l.bottomRing = s.GetBottomRingType() != 0 && s.GetBottomRingThickness() != 0 &&
                   s.GetBottomRingWidth() != 0;
    l.band = s.GetIsCenterFilling() && s.GetCenterFillingTransparency() != 100 &&
             s.GetCenterFillingHeight() != 0;
    const double u = a.W / 300, wt = s.GetTopRingWidth(), wb = s.GetBottomRingWidth();
    if (l.topRing && (!l.bottomRing || std::abs(wt) > std::abs(wb))) {
        l.Wb = a.W - 2 * wt * u;
        l.Wt = a.W;
        l.Wr = l.bottomRing ? l.Wb + 2 * wb * u : 0;
    } else if (l.bottomRing) {
        l.Wb = a.W - 2 * wb * u;
        l.Wr = a.W;
        l.Wt = l.topRing ? l.Wb + 2 * wt * u : 0;
    } else {
        l.Wb = a.W;
    }
    l.Lt = l.top ? 2 * (a.H / 500) * s.GetTopPartHeight() : 0;
    l.Lb = l.bottom ? 2 * (a.H / 500) * s.GetBottomPartHeight() : 0;
    l.Hb = a.H - l.Lt - l.Lb;
    l.t = l.topRing ? s.GetTopRingThickness() * l.Hb / 200 : 0;
    l.b = l.bottomRing ? s.GetBottomRingThickness() * l.Hb / 200 : 0;
    return l;
}

QPainterPath RingPath(const Axis& a, int type, double centre, double width, double thickness)
{
    // Flat and rounded rings share the ring's rectangle; the rounded one rounds its corners.
    QPainterPath path;
    const QRectF r = a.rect(centre, std::abs(width), std::abs(thickness));
    if (type == 1)
        path.addRect(r);
    else if (type == 2)
        path.addRoundedRect(r, r.width() / 8, r.height() / 2);
    return path;
}

} // namespace

void DrawVessel(QPainter* p, const zm_vessel_parts::Pieces& s, bool lying,
                const ZMItemPaintFrame& f)
{
    const Axis a = AxisOf(f, lying);
    const Layout l = LayoutOf(s, a);
    const double sl = a.sl;
    const double start = a.along - a.H * sl / 2;
    const double bodyStart = start + l.Lt * sl;
    const double bodyCentre = bodyStart + l.Hb * sl / 2;
    const double bodyEnd = bodyCentre + l.Hb * sl / 2;
    const auto ringCentre = [&](double from, double thick, double partLength, int position,
                                double dir) {
        const double d = position >= 0 ? position * (l.Hb * sl / 2 - thick * sl) / 100
                                       : position * partLength * sl / 100;
        return from + dir * (thick * sl / 2 + d);
    };

    const QPainterPath body = RectPath(a.rect(bodyCentre, std::abs(l.Wb), std::abs(l.Hb)));
    const QPainterPath top =
        l.top ? EndPart(a, s.GetTopPartType(), bodyStart, -l.Lt * sl,
                        std::abs(l.Wb) * s.GetTopPartFooting() / 100, s.GetTopPartTop())
              : QPainterPath();
    const QPainterPath bottom =
        l.bottom ? EndPart(a, s.GetBottomPartType(), bodyEnd, l.Lb * sl,
                           std::abs(l.Wb) * s.GetBottomPartFooting() / 100, s.GetBottomPartTop())
                 : QPainterPath();

    p->setPen(PiecePen(s.GetBorderColor()));
    DrawPiece(p, s, a, top, s.GetTopPartColor(), s.GetTopPartGradientColor());
    DrawPiece(p, s, a, body, s.GetCenterColor(), s.GetCenterGradientColor());
    if (l.band) {
        // The band is centred on the body's middle, its length a share of the body's.
        const double transparency = 1 - s.GetCenterFillingTransparency() / 100.0;
        p->setOpacity(transparency > 0 ? transparency : 0.01);
        p->setBrush(QBrush(s.GetCenterFillingColor(), BandPattern(s.GetCenterFillingStyle())));
        p->drawPath(RectPath(a.rect(bodyCentre, std::abs(l.Wb),
                                    std::abs(l.Hb * s.GetCenterFillingHeight() / 100.0))));
        p->setOpacity(1);
    }
    DrawPiece(p, s, a, bottom, s.GetBottomPartColor(), s.GetBottomPartGradientColor());
    if (l.topRing) {
        p->setPen(PiecePen(s.GetTopRingBorderColor()));
        DrawPiece(p, s, a,
                  RingPath(a, s.GetTopRingType(),
                           ringCentre(bodyStart, l.t, l.Lt, s.GetTopRingPosition(), 1), l.Wt, l.t),
                  s.GetTopRingColor(), s.GetTopRingGradientColor());
    }
    if (l.bottomRing) {
        p->setPen(PiecePen(s.GetBottomRingBorderColor()));
        DrawPiece(p, s, a,
                  RingPath(a, s.GetBottomRingType(),
                           ringCentre(bodyEnd, l.b, l.Lb, s.GetBottomRingPosition(), -1), l.Wr,
                           l.b),
                  s.GetBottomRingColor(), s.GetBottomRingGradientColor());
    }
}

} // namespace zm_devices_paint
