/*
 * Paints one vessel, standing or lying, from its settings and item frame. DrawVessel works in
 * stages: the frame becomes an axis system with signs, the settings become absolute sizes, and
 * these become closed outlines with their centres. The same outlines then go to either the flat or
 * the gradient painter, so both styles share one geometry. Sizes stay unsigned until the outlines
 * are built, where the mirror signs are multiplied in. Nothing is kept between paints.
 */
#include "screens/graphics_items/zm_devices_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_vessel_shapes_p.h"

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
    // Direction signs, 1 or -1, across and along the axis. W and H carry no sign, so mirroring
    // happens only where one of these is multiplied in.
    double sa = 1, sl = 1;

    QPointF point(double acrossAt, double alongAt) const
    {
        return lying ? QPointF(alongAt, acrossAt) : QPointF(acrossAt, alongAt);
    }
};

Axis AxisOf(const ZMItemPaintFrame& f, bool lying)
{
    const QRectF& r = f.rect;
    Axis a;
    a.lying = lying;
    // A negative extent and a set flag cancel out: width -200 with flipLeftRight gives -1 * -1 =
    // 1, an unmirrored vessel. The rectangle must therefore arrive unnormalized, or the sign of
    // its extent is lost; its centre comes out right either way.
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

bool PartOn(int type, int height, int footing, int top)
{
    if (type == 0 || height == 0)
        return false;
    // Type 2 takes both edge widths as percentages, so it has an area while either is non-zero.
    // The other types take their whole width from the footing and vanish when it is 0.
    return type == 2 ? (footing != 0 || top != 0) : footing != 0;
}

QPen PartPen(const QColor& colour)
{
    QPen pen(QBrush(colour, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(0.2);
    return pen;
}

// Unsigned sizes in painter units: widths of body, top ring and bottom ring (Wb, Wt, Wr), lengths
// of the two end parts and the body (Lt, Lb, Hb), and thicknesses of the two rings (t, b). The
// size of a piece that is off stays 0.
struct Layout
{
    double Wb = 0, Wt = 0, Wr = 0, Lt = 0, Lb = 0, Hb = 0, t = 0, b = 0;
    bool top = false, bottom = false, topRing = false, bottomRing = false, band = false;
};

Layout LayoutOf(const zm_vessel_parts::Vessel& s, const Axis& a)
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
    // Ring widths count in 300ths of the full width, per side. The wider ring fills the frame, the
    // body shrinks to fit, and the other ring is measured from the body. With W 300, a top ring of
    // 30 and a bottom ring of 15, Wb is 240, Wt 300 and Wr 270. Equal widths take the second
    // branch and both rings come out at W.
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
    // Part heights count in 250ths of the full length: with H 500, heights 50 and 25 give Lt 100
    // and Lb 50, leaving a body of 350. Heights adding up to 250 leave no body.
    l.Lt = l.top ? 2 * (a.H / 500) * s.GetTopPartHeight() : 0;
    l.Lb = l.bottom ? 2 * (a.H / 500) * s.GetBottomPartHeight() : 0;
    l.Hb = a.H - l.Lt - l.Lb;
    // Thickness is in 200ths of the body length, so Hb must be known first: 20 on a body of 350
    // gives 35.
    l.t = l.topRing ? s.GetTopRingThickness() * l.Hb / 200 : 0;
    l.b = l.bottomRing ? s.GetBottomRingThickness() * l.Hb / 200 : 0;
    return l;
}

// The outlines and centres of the six pieces of one paint, empty where a piece is off.
struct PartOutlines
{
    QPainterPath top, topRing, body, band, bottomRing, bottom;
    QPointF topCentre, topRingCentre, bodyCentre, bottomRingCentre, bottomCentre;
    int startCode = 1, endCode = 3;
};

QPainterPath EndPartPath(int type, QPointF c, double wb, int footing, int top, double length,
                         double sa, double sl, int code)
{
    using namespace zm_vessel_shape;
    // The meaning of top depends on the type: an edge width in percent for 2, the corner rounding
    // for 3, unused for 1. The cone gets the full body width because ConePath applies both
    // percentages itself, and it takes top before footing, the reverse of the order here.
    switch (type) {
    case 1:
        return HemispherePath(c, wb * footing / 100 * sa, length * sl, code);
    case 2:
        return ConePath(c, wb * sa, top, footing, length * sl, code);
    case 3:
        return RoundRectangle1Path(c, wb * footing / 100 * sa, top, length * sl, sa, sl, code);
    default:
        return QPainterPath();
    }
}

// A flat ring keeps the start code at both ends (it is symmetric); a rounded one takes its end's.
QPainterPath RingPath(int type, QPointF c, double width, double wb, double thickness, double sa,
                      double sl, int flatCode, int roundCode)
{
    using namespace zm_vessel_shape;
    if (type == 1)
        return RectanglePath(c, width * sa, thickness * sl, flatCode);
    if (type == 2)
        return RoundRectangle2Path(c, width * sa, wb * sa, thickness * sl, sa, sl, roundCode);
    return QPainterPath();
}

PartOutlines PartOutlinesOf(const zm_vessel_parts::Vessel& s, const Axis& a, const Layout& l)
{
    PartOutlines v;
    // The start code points a part's top edge up, or left when lying; the end code points it down,
    // or right.
    v.startCode = a.lying ? 2 : 1;
    v.endCode = a.lying ? 4 : 3;
    const double sl = a.sl, sa = a.sa;
    // With sl -1 the start lies at the larger coordinate and each step below runs backwards, so
    // the top part swaps ends with the bottom one without a separate case.
    const double start = a.along - a.H * sl / 2;
    const double bodyStart = start + l.Lt * sl;
    const double bodyCentre = bodyStart + l.Hb * sl / 2;
    const double bodyEnd = bodyCentre + l.Hb * sl / 2;
    // Position is a percentage of the travel from the ring's place flush with the body's end.
    // Positive values go inwards: with Hb 350 and thickness 35, 100 moves it 140, so its inner
    // edge meets the middle of the body. Negative values go outwards over the end part, by its
    // full length at -100, and do nothing when that part is off.
    const auto ringOffset = [&](double thick, double partLength, int position) {
        return position >= 0 ? position * (l.Hb * sl / 2 - thick * sl) / 100
                             : position * partLength * sl / 100;
    };
    v.topCentre = a.point(a.across, start + l.Lt * sl / 2);
    v.bodyCentre = a.point(a.across, bodyCentre);
    v.bottomCentre = a.point(a.across, a.along + a.H * sl / 2 - l.Lb * sl / 2);
    v.topRingCentre =
        a.point(a.across, bodyStart + l.t * sl / 2 + ringOffset(l.t, l.Lt, s.GetTopRingPosition()));
    // The offset is subtracted here, so a positive position means inwards for this ring too.
    v.bottomRingCentre = a.point(a.across, bodyEnd - l.b * sl / 2 -
                                               ringOffset(l.b, l.Lb, s.GetBottomRingPosition()));
    using namespace zm_vessel_shape;
    v.body = RectanglePath(v.bodyCentre, l.Wb * sa, l.Hb * sl, v.startCode);
    if (l.band)
        v.band = RectanglePath(v.bodyCentre, l.Wb * sa,
                               l.Hb * s.GetCenterFillingHeight() / 100 * sl, v.startCode);
    if (l.top)
        v.top = EndPartPath(s.GetTopPartType(), v.topCentre, l.Wb, s.GetTopPartFooting(),
                            s.GetTopPartTop(), l.Lt, sa, sl, v.startCode);
    if (l.bottom)
        v.bottom =
            EndPartPath(s.GetBottomPartType(), v.bottomCentre, l.Wb, s.GetBottomPartFooting(),
                        s.GetBottomPartTop(), l.Lb, sa, sl, v.endCode);
    if (l.topRing)
        v.topRing = RingPath(s.GetTopRingType(), v.topRingCentre, l.Wt, l.Wb, l.t, sa, sl,
                             v.startCode, v.startCode);
    if (l.bottomRing)
        v.bottomRing = RingPath(s.GetBottomRingType(), v.bottomRingCentre, l.Wr, l.Wb, l.b, sa, sl,
                                v.startCode, v.endCode);
    return v;
}

// The band over the body, with a transparency of its own inside the vessel's picture.
void DrawBand(QPainter* p, const zm_vessel_parts::Vessel& s, const QPainterPath& band)
{
    const double opacity = 1 - s.GetCenterFillingTransparency() / 100.0;
    // LayoutOf has already dropped a band with transparency 100, so the floor of 0.01 applies only
    // to values above it.
    p->setOpacity(opacity > 0 ? opacity : 0.01);
    p->setBrush(QBrush(s.GetCenterFillingColor(),
                       zm_item_paint::FillPatternStyle(s.GetCenterFillingStyle())));
    p->drawPath(band);
    // setOpacity replaces the painter's value instead of multiplying it, so without this the
    // pieces drawn next would be as transparent as the band.
    p->setOpacity(1);
}

void DrawPlain(QPainter* p, const zm_vessel_parts::Vessel& s, const Layout& l,
               const PartOutlines& v)
{
    const auto draw = [p](const QPainterPath& path, const QColor& colour) {
        p->setBrush(QBrush(colour, Qt::SolidPattern));
        p->drawPath(path);
    };
    p->setPen(PartPen(s.GetBorderColor()));
    // Pieces that are off have empty paths, which draw nothing, so no checks are needed. The rings
    // come last because they overlap the body and, at negative positions, the end parts.
    draw(v.top, s.GetTopPartColor());
    draw(v.body, s.GetCenterColor());
    if (l.band)
        DrawBand(p, s, v.band);
    draw(v.bottom, s.GetBottomPartColor());
    p->setPen(PartPen(s.GetTopRingBorderColor()));
    draw(v.topRing, s.GetTopRingColor());
    p->setPen(PartPen(s.GetBottomRingBorderColor()));
    draw(v.bottomRing, s.GetBottomRingColor());
}

// The cone's turn code: the screen direction in which the part narrows.
int ConeCode(bool topPart, int top, int footing, double sl, const PartOutlines& v)
{
    // Without a taper there is no narrowing direction, so the part keeps the code of its own end.
    if (top == footing)
        return topPart ? v.startCode : v.endCode;
    // A top part with top 40 and footing 100 narrows towards the start; a bottom part with the
    // same numbers narrows towards the end, being turned round. A negative sl then swaps the two
    // on screen.
    const bool towardsStart = (top < footing) == topPart;
    return towardsStart == (sl > 0) ? v.startCode : v.endCode;
}

// Filled by position in DrawShaded. The order of footing and top matters: both are int, so
// swapping them would still compile.
struct EndPartLook
{
    int type, footing, top;
    double length;
    QColor colour, gradient;
};

QBrush EndPartBrush(const EndPartLook& part, bool topPart, QPointF c, double wb, double e,
                    const Axis& a, const PartOutlines& v)
{
    using namespace zm_vessel_shape;
    const int code = topPart ? v.startCode : v.endCode;
    switch (part.type) {
    case 1:
        return HemisphereGradient(c, wb * part.footing / 100 * a.sa, part.length * a.sl,
                                  part.colour, part.gradient, e, code);
    case 2:
        // On a mirrored across axis the cone is given the mirrored light fraction, 0.3 becoming
        // 0.7, while the other brushes get e unchanged with a signed width.
        return ConicalGradient(c, wb * a.sa, part.top, part.footing, part.length * a.sl,
                               part.colour, part.gradient, a.sa < 0 ? 1 - e : e,
                               ConeCode(topPart, part.top, part.footing, a.sl, v));
    default:
        return LinearGradient(c, wb * part.footing / 100 * a.sa, part.colour, part.gradient, e,
                              code);
    }
}

void DrawShaded(QPainter* p, const zm_vessel_parts::Vessel& s, const Axis& a, const Layout& l,
                const PartOutlines& v)
{
    using namespace zm_vessel_shape;
    // The fraction applies to each piece's own width, so highlights line up only at 0.5. At 0.2
    // the light lies 72 from the axis on a body 240 wide, but 90 on a ring 300 wide.
    const double e = s.GetLightPosition() / 100.0;
    p->setPen(PartPen(s.GetBorderColor()));
    p->setBrush(LinearGradient(v.bodyCentre, l.Wb * a.sa, s.GetCenterColor(),
                               s.GetCenterGradientColor(), e, v.startCode));
    p->drawPath(v.body);
    if (l.band)
        DrawBand(p, s, v.band);
    // End parts use the border pen set above, so they must be drawn before the rings change it.
    // The checks also avoid building brushes from the zero sizes of pieces that are off.
    if (l.top) {
        p->setBrush(EndPartBrush({s.GetTopPartType(), s.GetTopPartFooting(), s.GetTopPartTop(),
                                  l.Lt, s.GetTopPartColor(), s.GetTopPartGradientColor()},
                                 true, v.topCentre, l.Wb, e, a, v));
        p->drawPath(v.top);
    }
    if (l.bottom) {
        p->setBrush(
            EndPartBrush({s.GetBottomPartType(), s.GetBottomPartFooting(), s.GetBottomPartTop(),
                          l.Lb, s.GetBottomPartColor(), s.GetBottomPartGradientColor()},
                         false, v.bottomCentre, l.Wb, e, a, v));
        p->drawPath(v.bottom);
    }
    if (l.topRing) {
        p->setPen(PartPen(s.GetTopRingBorderColor()));
        p->setBrush(LinearGradient(v.topRingCentre, l.Wt * a.sa, s.GetTopRingColor(),
                                   s.GetTopRingGradientColor(), e, v.startCode));
        p->drawPath(v.topRing);
    }
    if (l.bottomRing) {
        p->setBrush(LinearGradient(v.bottomRingCentre, l.Wr * a.sa, s.GetBottomRingColor(),
                                   s.GetBottomRingGradientColor(), e, v.endCode));
        p->setPen(PartPen(s.GetBottomRingBorderColor()));
        p->drawPath(v.bottomRing);
    }
}

} // namespace

// The painter's pen and brush are left as the last piece set them; nothing is saved or restored
// here.
void DrawVessel(QPainter* p, const zm_vessel_parts::Vessel& s, bool lying,
                const ZMItemPaintFrame& f)
{
    const Axis a = AxisOf(f, lying);
    const Layout l = LayoutOf(s, a);
    const PartOutlines v = PartOutlinesOf(s, a, l);
    if (s.GetIsGradient())
        DrawShaded(p, s, a, l, v);
    else
        DrawPlain(p, s, l, v);
}

} // namespace zm_devices_paint
