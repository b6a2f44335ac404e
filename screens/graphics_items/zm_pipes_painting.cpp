/*
 * Paints straight pipes and knees onto the caller's painter from their settings and the item's
 * frame. A straight pipe is first laid out as a whole: the mirrors become signs, the ring widths
 * decide how wide the body may be, and the paths follow from both. It is then painted body first,
 * centre filling next, rings last, so that each part covers the one before it. The vertical and
 * horizontal pipes share this route and differ only in a flag, while the knee has its own
 * geometry, filled without an edge and outlined afterwards. Nothing is kept between paints, and
 * the pen and brush set last stay on the painter.
 */
#include "screens/graphics_items/zm_pipes_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_vessel_shapes_p.h"

#include <QPainter>

#include <cmath>

namespace zm_pipes_paint {

using zm_vessel_shape::LinearGradient;
using zm_vessel_shape::RectanglePath;
using zm_vessel_shape::RoundRectangle2Path;

namespace {

QPen PartPen(const QColor& colour)
{
    QPen pen(QBrush(colour), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(0.2);
    return pen;
}

// One straight pipe's geometry: the extents across and along the pipe (signed by the mirrors),
// the ring centres along it and the shapes.
struct StraightPipe
{
    bool horizontal = false;
    QPointF centre;
    // Either 1 or -1. Multiplied into the extents, they turn a mirrored pipe round its centre
    // without a painter transform.
    double sAcross = 1, sAlong = 1;
    bool topOn = false, bottomOn = false, fillingOn = false;
    double body = 0, top = 0, bottom = 0;           // across
    double length = 0, topLong = 0, bottomLong = 0; // along
    QPointF topCentre, bottomCentre;
    QPainterPath bodyPath, fillingPath, topPath, bottomPath;

    // The orientation code for the shape and gradient helpers: 1 for a vertical pipe, 2 for a
    // horizontal one. The knee's arms use the same two codes.
    int along() const { return horizontal ? 2 : 1; }
    // The code for the bottom ring, whose rounded shape and shading are turned against the top
    // ring's.
    int alongTurned() const { return horizontal ? 4 : 3; }
    QPointF at(double position) const
    {
        return horizontal ? QPointF(position, centre.y()) : QPointF(centre.x(), position);
    }
};

// Needs topOn, bottomOn and both signs already set in g. Ring widths count per side in 300ths of
// the extent across: with 150 across, a top ring of 30 and a bottom ring of 20, u is 0.5, the top
// spans 150, the body 150 - 30 = 120 and the bottom 120 + 20 = 140.
template <class S> void SetWidths(StraightPipe& g, const S& s, double across, double length)
{
    const double u = across / 300;
    // As reals: a ring stored at the ends of an int has no negation or double in an int.
    const double tw = s.GetTopRingWidth();
    const double bw = s.GetBottomRingWidth();
    double body = across, top = 0, bottom = 0;
    // The ring with the larger magnitude takes the whole extent and fixes the body; the other is
    // measured from that body. Equal widths go to the second branch. A negative width makes the
    // body wider than its ring.
    if (g.topOn && (!g.bottomOn || std::abs(tw) > std::abs(bw))) {
        top = across;
        body = across - 2 * tw * u;
        bottom = g.bottomOn ? body + 2 * bw * u : 0;
    } else if (g.bottomOn) {
        bottom = across;
        body = across - 2 * bw * u;
        top = g.topOn ? body + 2 * tw * u : 0;
    }
    g.body = body * g.sAcross;
    g.top = top * g.sAcross;
    g.bottom = bottom * g.sAcross;
    g.length = length * g.sAlong;
    // A thickness of 100 is half the pipe's length, so 20 on a length of 200 gives 20.
    g.topLong = g.topOn ? s.GetTopRingThickness() * length / 200 * g.sAlong : 0;
    g.bottomLong = g.bottomOn ? s.GetBottomRingThickness() * length / 200 * g.sAlong : 0;
}

// A type other than 1 and 2 gives an empty path, though the ring still takes its room from the
// body. The rounded shape also reads g.body, so the widths must be set before.
QPainterPath RingPath(const StraightPipe& g, int type, QPointF c, double width, double thickness,
                      int roundedOrientation)
{
    if (type == 1)
        return RectanglePath(c, width, thickness, g.along());
    if (type == 2)
        return RoundRectangle2Path(c, width, g.body, thickness, g.sAcross, g.sAlong,
                                   roundedOrientation);
    return QPainterPath();
}

// The order matters: signs and ring flags feed SetWidths, and its signed lengths feed the centres
// and paths.
template <class S> StraightPipe Layout(const S& s, const ZMItemPaintFrame& f, bool horizontal)
{
    StraightPipe g;
    g.horizontal = horizontal;
    const QRectF& r = f.rect;
    g.centre = QPointF(r.x() + r.width() / 2, r.y() + r.height() / 2);
    double sx = r.width() < 0 ? -1 : 1;
    double sy = r.height() < 0 ? -1 : 1;
    // A flip on a frame of negative extent cancels out, since both only change the sign.
    if (f.flipLeftRight)
        sx = -sx;
    if (f.flipTopBottom)
        sy = -sy;
    g.sAcross = horizontal ? sy : sx;
    g.sAlong = horizontal ? sx : sy;
    // A zero in type, thickness or width switches the whole ring off, and the body then gives it
    // no room.
    g.topOn = s.GetTopRingType() && s.GetTopRingThickness() && s.GetTopRingWidth();
    g.bottomOn = s.GetBottomRingType() && s.GetBottomRingThickness() && s.GetBottomRingWidth();
    g.fillingOn = s.GetIsCenterFilling() && s.GetCenterFillingTransparency() != 100 &&
                  s.GetCenterFillingHeight() != 0;
    const double across = std::abs(horizontal ? r.height() : r.width());
    const double length = std::abs(horizontal ? r.width() : r.height());
    SetWidths(g, s, across, length);

    const double middle = horizontal ? g.centre.x() : g.centre.y();
    // Position 0 puts the ring flush with its end, 100 puts its inner edge on the middle. With a
    // length of 200 and a ring 20 long, position 0 lies 90 before the middle, 50 lies 50 before it
    // and 100 lies 10 before it. The bottom ring mirrors this from the other end.
    g.topCentre = g.at(middle - g.length / 2 + g.topLong / 2 +
                       s.GetTopRingPosition() * (g.length / 2 - g.topLong) / 100);
    g.bottomCentre = g.at(middle + g.length / 2 - g.bottomLong / 2 -
                          s.GetBottomRingPosition() * (g.length / 2 - g.bottomLong) / 100);
    g.bodyPath = RectanglePath(g.centre, g.body, g.length, g.along());
    if (g.fillingOn)
        g.fillingPath = RectanglePath(g.centre, g.body,
                                      s.GetCenterFillingHeight() / 100.0 * g.length, g.along());
    if (g.topOn)
        g.topPath = RingPath(g, s.GetTopRingType(), g.topCentre, g.top, g.topLong, g.along());
    if (g.bottomOn)
        g.bottomPath = RingPath(g, s.GetBottomRingType(), g.bottomCentre, g.bottom, g.bottomLong,
                                g.alongTurned());
    return g;
}

template <class S>
void DrawStraight(QPainter* p, const S& s, const ZMItemPaintFrame& f, bool horizontal)
{
    if (f.rect.width() == 0 || f.rect.height() == 0)
        return;
    const StraightPipe g = Layout(s, f, horizontal);
    const bool shaded = s.GetIsGradient();
    const double light = s.GetLightPosition() / 100.0;
    const auto brush = [&](QPointF c, double span, const QColor& colour, const QColor& lit,
                           int orientation) {
        return shaded ? LinearGradient(c, span, colour, lit, light, orientation) : QBrush(colour);
    };

    p->setPen(PartPen(s.GetBorderColor()));
    p->setBrush(brush(g.centre, g.body, s.GetCenterColor(), s.GetCenterGradientColor(), g.along()));
    p->drawPath(g.bodyPath);
    if (g.fillingOn) {
        // A transparency above 100 passes the check in Layout, so the opacity is held at 0.01
        // here. The filling keeps the body's border pen.
        const double opacity = 1 - s.GetCenterFillingTransparency() / 100.0;
        p->setOpacity(opacity > 0 ? opacity : 0.01);
        p->setBrush(QBrush(s.GetCenterFillingColor(),
                           zm_item_paint::FillPatternStyle(s.GetCenterFillingStyle())));
        p->drawPath(g.fillingPath);
        // Without this the rings would be painted at the filling's opacity.
        p->setOpacity(1);
    }
    if (g.topOn) {
        p->setPen(PartPen(s.GetTopRingBorderColor()));
        p->setBrush(
            brush(g.topCentre, g.top, s.GetTopRingColor(), s.GetTopRingGradientColor(), g.along()));
        p->drawPath(g.topPath);
    }
    if (g.bottomOn) {
        p->setPen(PartPen(s.GetBottomRingBorderColor()));
        p->setBrush(brush(g.bottomCentre, g.bottom, s.GetBottomRingColor(),
                          s.GetBottomRingGradientColor(), g.alongTurned()));
        p->drawPath(g.bottomPath);
    }
}

// The corner pipe's two arms and its walls, on the corner square and the key coordinates.
struct KneePaths
{
    QPainterPath armX, armY, outline;
};

KneePaths KneePathsOf(const QRectF& corner, double x0, double x1, double x2, double y0, double y1,
                      double y2)
{
    // Angles run counter-clockwise from three o'clock, so the diagonal is at 135 degrees: the x
    // arm sweeps from 90 to 160, the y arm from 180 back to 135. The overlap leaves no gap along
    // the joint.
    KneePaths k;
    // The x arm reaches past the diagonal; the y arm, drawn over it, ends on the diagonal.
    k.armX.moveTo(x1, y1);
    k.armX.lineTo(x2, y1);
    k.armX.lineTo(x2, y0);
    k.armX.arcTo(corner, 90, 70);
    k.armX.closeSubpath();
    k.armY.moveTo(x1, y1);
    k.armY.lineTo(x1, y2);
    k.armY.lineTo(x0, y2);
    k.armY.arcTo(corner, 180, -45);
    k.armY.closeSubpath();
    // Two separate strokes, the outer wall and the inner one. The ends at x2 and y2 stay open, so
    // no line closes the pipe's mouths.
    k.outline.moveTo(x2, y0);
    k.outline.arcTo(corner, 90, 90);
    k.outline.lineTo(x0, y2);
    k.outline.moveTo(x1, y2);
    k.outline.lineTo(x1, y1);
    k.outline.lineTo(x2, y1);
    return k;
}

} // namespace

void DrawVerticalPipe(QPainter* painter, const ZMPipesSettings_VerticalPipe& s,
                      const ZMItemPaintFrame& f)
{
    DrawStraight(painter, s, f, false);
}

void DrawHorizontalPipe(QPainter* painter, const ZMPipesSettings_HorizontalPipe& s,
                        const ZMItemPaintFrame& f)
{
    DrawStraight(painter, s, f, true);
}

void DrawCornerPipe(QPainter* p, const ZMPipesSettings_CornerPipe& s, const ZMItemPaintFrame& f)
{
    const QRectF& b = f.rect;
    const double w = b.width(), h = b.height();
    // A side without extent has no direction to lay the knee in.
    if (w == 0 || h == 0)
        return;
    const double sx = (w < 0 ? -1 : 1) * (f.flipLeftRight ? -1 : 1);
    const double sy = (h < 0 ? -1 : 1) * (f.flipTopBottom ? -1 : 1);
    // The shorter side is the width of both arms and the side of the corner square.
    const double s0 = std::abs(w) > std::abs(h) ? std::abs(h) : std::abs(w);
    const double r = s0 / 2, rx = sx * r, ry = sy * r;
    // The centre of the corner square, not of the frame. A frame of 100 by 60 at the origin gives
    // s0 60, centre (30, 30), x0 0, x1 60 and x2 100; flipped left to right, the centre moves to x
    // 70 and x0, x1, x2 become 100, 40, 0.
    const QPointF centre(b.x() + w / 2 - sx * std::abs(w) / 2 + rx,
                         b.y() + h / 2 - sy * std::abs(h) / 2 + ry);
    const double x0 = centre.x() - rx, x1 = centre.x() + rx,
                 x2 = centre.x() + sx * std::abs(w) - rx;
    const double y0 = centre.y() - ry, y1 = centre.y() + ry,
                 y2 = centre.y() + sy * std::abs(h) - ry;
    // Its size is negative on a mirrored axis, which turns the arcs along with the straight walls.
    const QRectF corner(x0, y0, 2 * rx, 2 * ry);

    const KneePaths knee = KneePathsOf(corner, x0, x1, x2, y0, y1, y2);
    // A transparent pen keeps the arms from drawing an edge along the diagonal; the walls are
    // stroked last, over both fillings.
    QPen fillPen(QBrush(Qt::transparent), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    fillPen.setMiterLimit(0.2);
    p->setPen(fillPen);
    const double light = s.GetLightPosition() / 100.0;
    const bool shaded = s.GetIsGradient();
    const QColor colour = s.GetCenterColor(), lit = s.GetCenterGradientColor();
    // Each arm is shaded across its own width, so the two gradients meet on the diagonal.
    p->setBrush(shaded ? LinearGradient(centre, sy * s0, colour, lit, light, 2) : QBrush(colour));
    p->drawPath(knee.armX);
    p->setBrush(shaded ? LinearGradient(centre, sx * s0, colour, lit, light, 1) : QBrush(colour));
    p->drawPath(knee.armY);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(QBrush(s.GetBorderColor()), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->drawPath(knee.outline);
}

} // namespace zm_pipes_paint
