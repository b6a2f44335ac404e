/*
 * Draws the round devices (pump, device six and the customizable device) and composes recorded
 * drawings onto a painter. A device routine first reduces its frame to a circle with signed
 * half-sizes, then paints the filled body, an actuator sign or a status indicator over it, and the
 * outline last. ComposeRecorded takes such drawing as a callback, records it in a picture and puts
 * the result on the target with one opacity. No state is held between paints; mirroring travels in
 * the signs and colours of the circle.
 */
#include "screens/graphics_items/zm_devices_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zm_devices_paint {

namespace {

using zm_item_paint::DashStyle;

// A real but transparent pen, so that a filled shape drawn with it shows no edge.
QPen InvisiblePen()
{
    return QPen(QBrush(Qt::transparent, Qt::SolidPattern), 0.0, Qt::SolidLine, Qt::SquareCap,
                Qt::MiterJoin);
}

// The pump family's geometry of one paint: centre, radius and the signed half-sizes a and b
// that carry the mirroring; colours 1 and 2 already exchanged where a mirror crosses the split.
struct Circle
{
    double cx = 0, cy = 0, r = 0, a = 0, b = 0;
    QColor colour1, colour2;
    QPainterPath outline;
};

// The rectangle may have negative sides: the radius uses their magnitudes, while x + width / 2
// finds the centre either way (x 100 and width -40 give 80).
Circle PumpCircle(int orientation, const QColor& colour1, const QColor& colour2,
                  const ZMItemPaintFrame& f)
{
    const QRectF& rect = f.rect;
    Circle c;
    c.r = std::min(std::abs(rect.width()), std::abs(rect.height())) / 2;
    c.cx = rect.x() + rect.width() / 2;
    c.cy = rect.y() + rect.height() / 2;
    c.a = c.b = c.r;
    c.colour1 = colour1;
    c.colour2 = colour2;
    c.outline.addEllipse(QRectF(c.cx - c.r, c.cy - c.r, 2 * c.r, 2 * c.r));
    // The mirror runs about the circle's centre: the right-hand translate acts first, so x = cx +
    // 3 becomes cx - 3. The circle looks the same, but its start point and direction change, and
    // with them where the dashes fall.
    const auto mirror = [&](double sx, double sy) {
        c.outline =
            QTransform().translate(c.cx, c.cy).scale(sx, sy).translate(-c.cx, -c.cy).map(c.outline);
    };
    if (f.flipLeftRight) {
        mirror(-1, 1);
        // Orientation 0 splits the circle into left and right, so only a left-right mirror
        // exchanges its colours; orientation 1 splits it into bottom and top and reacts only to
        // the other mirror.
        if (orientation == 0)
            std::swap(c.colour1, c.colour2);
        c.a = -c.r;
    }
    if (f.flipTopBottom) {
        mirror(1, -1);
        if (orientation == 1)
            std::swap(c.colour1, c.colour2);
        c.b = -c.r;
    }
    // A negative width is a further mirror and cancels the flag: with both, a goes from -r back to
    // r and the colours are swapped twice. It must follow the flag's block, which assigns -r
    // outright and would overwrite a sign set earlier.
    if (rect.width() < 0) {
        if (orientation == 0)
            std::swap(c.colour1, c.colour2);
        c.a = -c.a;
    }
    if (rect.height() < 0) {
        if (orientation == 1)
            std::swap(c.colour1, c.colour2);
        c.b = -c.b;
    }
    return c;
}

void Lines(QPainter* p, std::initializer_list<QLineF> lines)
{
    for (const QLineF& line : lines)
        p->drawLines(&line, 1);
}

// The first point is repeated at the end to close the figure, so at least one point is required.
void Polygon(QPainter* p, std::initializer_list<QPointF> points)
{
    QPolygonF polygon(points);
    polygon << polygon.first();
    p->drawPolygon(polygon, Qt::OddEvenFill);
}

// The arc angles (start, span in sixteenths of a degree) of the tilde's two arcs and of the
// letter G, by the signs of a and b: each row is the first mirrored.
struct ArcAngles
{
    int tilde1[2];
    int tilde2[2];
    int g[2];
};

// The arcs' rectangles are normalized before drawing and so lose the signs of a and b; the
// mirroring has to come from the angles. A left-right mirror turns an angle t into 180 - t and
// reverses the span: 960 (60 degrees) becomes 1920 (120 degrees) with span -1920.
const ArcAngles& ArcAnglesOf(double a, double b)
{
    static const ArcAngles kAngles[4] = {
        {{960, 1920}, {3840, 1920}, {720, 4320}},       // a > 0, b > 0
        {{1920, -1920}, {-960, -1920}, {2160, -4320}},  // a < 0, b > 0
        {{-960, -1920}, {-3840, -1920}, {-720, -4320}}, // a > 0, b < 0
        {{-1920, 1920}, {960, 1920}, {-2160, 4320}},    // a < 0, b < 0
    };
    // Bit 0 is set for a negative a, bit 1 for a negative b: a > 0 with b < 0 gives row 2. Zero
    // counts as positive.
    return kAngles[(a < 0 ? 1 : 0) + (b < 0 ? 2 : 0)];
}

// The tilde (9) and the letter G (10).
void DrawArcSign(QPainter* p, int style, const Circle& c)
{
    const double cx = c.cx, cy = c.cy, a = c.a, b = c.b;
    const ArcAngles& angles = ArcAnglesOf(a, b);
    if (style == 9) {
        // Chosen so that the joining line meets both arcs. The first arc's centre is (cx - a/4, cy
        // + b/8) with radii a/4 and b/4, and its 60 degree end is therefore (cx - a/8, cy - k);
        // the second arc's 240 degree end is the opposite point.
        const double k = (std::sqrt(3.0) - 1) * b / 8;
        p->drawArc(QRectF(cx - a / 2, cy - b / 8, a / 2, b / 2).normalized(), angles.tilde1[0],
                   angles.tilde1[1]);
        Lines(p, {{cx - a / 8, cy - k, cx + a / 8, cy + k}});
        p->drawArc(QRectF(cx, cy - 3 * b / 8, a / 2, b / 2).normalized(), angles.tilde2[0],
                   angles.tilde2[1]);
        return;
    }
    const double s2 = std::sqrt(2.0);
    p->drawArc(QRectF(cx - a / 2, cy - b / 2, a, b).normalized(), angles.g[0], angles.g[1]);
    // Starts where the arc ends, at 315 degrees, rises to the centre's height and then runs in to
    // the centre.
    Lines(p,
          {{cx + s2 * a / 4, cy + s2 * b / 4, cx + s2 * a / 4, cy}, {cx + s2 * a / 4, cy, cx, cy}});
}

// The line signs of the actuator, drawn with the fixed 3 wide actuator pen.
bool DrawLineSign(QPainter* p, int style, bool horizontal, const Circle& c)
{
    const double cx = c.cx, cy = c.cy, a = c.a, b = c.b;
    switch (style) {
    case 1:
        if (horizontal)
            Lines(p, {{cx - 0.6 * a, cy - 0.6 * b, cx + 0.8 * a, cy},
                      {cx - 0.6 * a, cy + 0.6 * b, cx + 0.8 * a, cy}});
        else
            Lines(p, {{cx + 0.6 * a, cy + 0.6 * b, cx, cy - 0.8 * b},
                      {cx - 0.6 * a, cy + 0.6 * b, cx, cy - 0.8 * b}});
        return true;
    case 4: {
        // Puts the ends of the cross at distance r - 3, one pen width inside the circle: r = 30
        // gives k = 0.636, ends 19.1 off on each axis and 27 from the centre. A zero radius would
        // divide by zero; DrawActuator returns before that.
        const double k = (1 - 3 / c.r) * std::sqrt(2.0) / 2;
        Lines(p, {{cx - k * a, cy - k * b, cx + k * a, cy + k * b},
                  {cx - k * a, cy + k * b, cx + k * a, cy - k * b}});
        return true;
    }
    case 7:
        if (horizontal)
            Lines(p, {{cx - a / 2, cy, cx + a / 2, cy},
                      {cx + a / 10, cy - b / 2, cx + a / 2, cy},
                      {cx + a / 10, cy + b / 2, cx + a / 2, cy}});
        else
            Lines(p, {{cx, cy + b / 2, cx, cy - b / 2},
                      {cx - a / 2, cy - b / 10, cx, cy - b / 2},
                      {cx + a / 2, cy - b / 10, cx, cy - b / 2}});
        return true;
    case 9:
    case 10:
        DrawArcSign(p, style, c);
        return true;
    case 11:
        Lines(p, {{cx - a / 3, cy + b / 2, cx - a / 3, cy - b / 2},
                  {cx + a / 3, cy + b / 2, cx - a / 3, cy - b / 2},
                  {cx + a / 3, cy + b / 2, cx + a / 3, cy - b / 2}});
        return true;
    // With positive a and b the two lines close in towards the right, or downwards in the other
    // orientation, where style 1 points up.
    case 14:
        if (horizontal)
            Lines(p, {{cx - 0.6 * a, cy - 0.6 * b, cx + 0.8 * a, cy - b / 3},
                      {cx - 0.6 * a, cy + 0.6 * b, cx + 0.8 * a, cy + b / 3}});
        else
            Lines(p, {{cx - 0.6 * a, cy - 0.6 * b, cx - a / 3, cy + 0.8 * b},
                      {cx + 0.6 * a, cy - 0.6 * b, cx + a / 3, cy + 0.8 * b}});
        return true;
    default:
        return false;
    }
}

// The filled signs of the actuator, without an outline.
void DrawFilledSign(QPainter* p, int style, bool horizontal, const Circle& c)
{
    const double cx = c.cx, cy = c.cy, a = c.a, b = c.b, s3 = std::sqrt(3.0), s2 = std::sqrt(2.0);
    switch (style) {
    case 2:
        p->drawEllipse(QRectF(cx - a / 2, cy - b / 2, a, b).normalized());
        break;
    case 3:
        p->drawEllipse(QRectF(cx - a / 3, cy - b / 3, 2 * a / 3, 2 * b / 3).normalized());
        break;
    // An equilateral triangle centred on the circle's centre, its corners r/2 away: for r = 40 the
    // tip is 20 from the centre and the base 10 behind it, 17.3 to either side.
    case 5:
        if (horizontal)
            Polygon(
                p,
                {{cx + a / 2, cy}, {cx - a / 4, cy + s3 * b / 4}, {cx - a / 4, cy - s3 * b / 4}});
        else
            Polygon(
                p,
                {{cx, cy - b / 2}, {cx + s3 * a / 4, cy + b / 4}, {cx - s3 * a / 4, cy + b / 4}});
        break;
    case 6:
        if (horizontal)
            Polygon(p, {{cx + 2 * a / 3, cy}, {cx, cy + s3 * b / 4}, {cx, cy - s3 * b / 4}});
        else
            Polygon(p, {{cx, cy - 2 * b / 3}, {cx + s3 * a / 4, cy}, {cx - s3 * a / 4, cy}});
        break;
    // The second triangle is the first turned by half a turn about the centre, where both meet.
    case 8:
        Polygon(p,
                {{cx, cy}, {cx - 2 * a / 3, cy + s2 * b / 4}, {cx - s2 * a / 4, cy + 2 * b / 3}});
        Polygon(p,
                {{cx, cy}, {cx + 2 * a / 3, cy - s2 * b / 4}, {cx + s2 * a / 4, cy - 2 * b / 3}});
        break;
    case 12:
        p->drawRect(QRectF(cx - a / 2, cy - b / 6 - b / 8, a, b / 8).normalized());
        p->drawRect(QRectF(cx - a / 2, cy + b / 6, a, b / 8).normalized());
        break;
    case 13:
        p->drawRect(QRectF(cx - a / 2, cy + b / 6, a, b / 4).normalized());
        break;
    default:
        break;
    }
}

// Line signs are tried first with the 3 wide pen. Only when none matches is the pen made invisible
// and the brush filled, because a filled sign would otherwise grow by the pen's width.
template <class S> void DrawActuator(QPainter* p, const S& s, const Circle& c)
{
    const int style = s.ActuatorStyle();
    const bool horizontal = s.Orientation() == 0;
    p->setPen(QPen(QBrush(s.ActuatorColor(), Qt::SolidPattern), 3, Qt::SolidLine, Qt::SquareCap,
                   Qt::MiterJoin));
    p->setBrush(Qt::NoBrush);
    // A zero radius leaves the cross and the arcs undefined: nothing is drawn for them then.
    if ((style == 4 || style == 9 || style == 10) && c.r <= 0)
        return;
    if (DrawLineSign(p, style, horizontal, c))
        return;
    p->setPen(InvisiblePen());
    p->setBrush(QBrush(s.ActuatorColor(), Qt::SolidPattern));
    DrawFilledSign(p, style, horizontal, c);
}

QPen IndicatorPen(const QColor& colour, double width, Qt::PenStyle style)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, style, Qt::SquareCap, Qt::MiterJoin);
}

// The diagonal with a diamond: across the circle, the diamond limited by the item's size.
double DiamondIndicator(QPainter* p, const QColor& colour, const Circle& c, double t2,
                        const ZMItemPaintFrame& f)
{
    p->setPen(IndicatorPen(colour, t2, Qt::SolidLine));
    if (t2 < 0.6 * c.r) {
        const QLineF line(c.cx - 0.6 * c.a, c.cy + 0.6 * c.b, c.cx + 0.6 * c.a, c.cy - 0.6 * c.b);
        p->drawLines(&line, 1);
    }
    // Half the diagonal of a square with side 3 * t2 standing on its corner: t2 = 4 gives 8.49. In
    // an item only 4 wide the limit is 0, and the diamond is left out.
    const double g = std::min({3 * t2 * std::sqrt(2.0) / 2, std::abs(f.rect.width()) - t2,
                               std::abs(f.rect.height()) - t2});
    if (g > 0) {
        QPainterPath diamond(QPointF(c.cx, c.cy - g));
        diamond.lineTo(c.cx + g, c.cy);
        diamond.lineTo(c.cx, c.cy + g);
        diamond.lineTo(c.cx - g, c.cy);
        diamond.closeSubpath();
        p->fillPath(diamond, QBrush(colour, Qt::SolidPattern));
    }
    return t2;
}

// Three dotted lines along the dividing diameter.
double DottedIndicator(QPainter* p, const QColor& colour, const Circle& c, double t2,
                       bool horizontal)
{
    // Keeps the side lines inside the circle: they lie 2 * t3 from the middle and are t3 wide, so
    // they reach 2.5 * t3, at most 5/6 of the radius.
    const double t3 = std::min(t2, c.r / 3);
    p->setPen(IndicatorPen(colour, t3, Qt::DotLine));
    if (t3 <= 0)
        return t3;
    // The ends are given by the signed a and b, so shortening a line towards the centre needs
    // their signs; without them a mirrored line would grow longer.
    const double sa = c.a < 0 ? -1 : 1, sb = c.b < 0 ? -1 : 1;
    const double cx = c.cx, cy = c.cy, a = c.a, b = c.b;
    const auto line = [p](double x1, double y1, double x2, double y2) {
        const QLineF l(x1, y1, x2, y2);
        p->drawLines(&l, 1);
    };
    if (horizontal) {
        line(cx, cy - b, cx, cy + b);
        line(cx + 2 * t3, cy - b + 2 * t3 * sb, cx + 2 * t3, cy + b - 2 * t3 * sb);
        line(cx - 2 * t3, cy - b + 2 * t3 * sb, cx - 2 * t3, cy + b - 2 * t3 * sb);
    } else {
        line(cx - a, cy, cx + a, cy);
        line(cx - a + t3 * sa, cy + 2 * t3, cx + a - t3 * sa, cy + 2 * t3);
        line(cx - a + t3 * sa, cy - 2 * t3, cx + a - t3 * sa, cy - 2 * t3);
    }
    return t3;
}

// The zigzag along the dividing diameter, built along u and across v from the centre.
double ZigzagIndicator(QPainter* p, const QColor& colour, const Circle& c, double t2,
                       bool horizontal)
{
    const double tz = std::min(t2, c.r / 4);
    p->setPen(IndicatorPen(colour, tz, Qt::SolidLine));
    // Below one unit nothing is drawn, which also keeps a zero out of the division for n.
    if (tz < 1)
        return tz;
    const double sa = c.a < 0 ? -1 : 1, sb = c.b < 0 ? -1 : 1, r = c.r;
    // Orientation 0 has a vertical dividing diameter, so u runs along y there and along x
    // otherwise. A negative sign turns the whole zigzag by half a turn.
    const auto map = [&](double u, double v) {
        return horizontal ? QPointF(c.cx + sb * v, c.cy + sb * u)
                          : QPointF(c.cx + sa * u, c.cy + sa * v);
    };
    // The number of whole strides of 3 * tz that fit between -r + tz and r - tz. With r = 40 and
    // tz = 5 that is 70 / 15, so 4 strides, which end at u = 25, v = 15.
    const int n = int(std::floor((2 * r - 2 * tz) / (3 * tz)));
    QPainterPath path(map(-r + tz, 3 * tz));
    double u = -r + tz, v = 3 * tz;
    for (int k = 1; k <= n; ++k) {
        u = -r + tz + 3 * tz * k;
        v = k % 2 ? -3 * tz : 3 * tz;
        path.lineTo(map(u, v));
    }
    const double s = v < 0 ? -1 : 1;
    // The remaining piece keeps the slope of a full stroke, which goes 6 * tz across for 3 * tz
    // along, hence the factor 2. In the example 10 are left along u, so v goes from 15 to -5.
    path.lineTo(map(r - tz, v - 2 * s * (r - tz - u)));
    // An empty brush, or the open path would be filled.
    p->setBrush(QBrush());
    p->drawPath(path);
    return tz;
}

// The status indicator in the actuator's place; gives the line width it drew with.
template <class S>
double DrawIndicator(QPainter* p, const S& s, const Circle& c, const ZMItemPaintFrame& f)
{
    // At least 2, so that a device without a border still shows its indicator.
    const double t2 = std::max(2.0, s.BorderThickness());
    const bool horizontal = s.Orientation() == 0;
    // The actuator style is read here as the kind of indicator: 2 is a diamond although the same
    // number is a disc among the filled signs, and any number but 2 and 3 gives the zigzag.
    switch (s.ActuatorStyle()) {
    case 2:
        return DiamondIndicator(p, s.IndicatorColor(), c, t2, f);
    case 3:
        return DottedIndicator(p, s.IndicatorColor(), c, t2, horizontal);
    default:
        return ZigzagIndicator(p, s.IndicatorColor(), c, t2, horizontal);
    }
}

void DrawPumpBody(QPainter* p, const ZMDevicesSettings_Pump& s, const Circle& c, bool diagonal)
{
    // Normalizing drops the mirroring, which PumpCircle has already put into the colours.
    const QRectF square = QRectF(c.cx - c.a, c.cy - c.b, 2 * c.a, 2 * c.b).normalized();
    p->setPen(InvisiblePen());
    const bool horizontal = s.Orientation() == 0;
    struct Half
    {
        QColor colour;
        int start;
    };
    Half first, second;
    // Angles are sixteenths of a degree, counter-clockwise from three o'clock, and each half spans
    // 180 degrees. Start 2160 (135 degrees) covers the lower left and 5040 the upper right. In the
    // straight split 1440 is the left half and 2880 the lower one.
    if (diagonal) {
        first = {horizontal ? c.colour1 : c.colour2, 2160};
        second = {horizontal ? c.colour2 : c.colour1, 5040};
    } else {
        first = {c.colour1, horizontal ? 1440 : 2880};
        second = {c.colour2, horizontal ? 4320 : 0};
    }
    p->setBrush(QBrush(first.colour, Qt::SolidPattern));
    p->drawPie(square, first.start, 2880);
    p->setBrush(QBrush(second.colour, Qt::SolidPattern));
    p->drawPie(square, second.start, 2880);
}

template <class S> void DrawCircleOutline(QPainter* p, const S& s, const Circle& c, double width)
{
    // Qt draws a pen of width 0 as a thin line, so no border has to mean a transparent colour. The
    // settings' thickness decides this, not the width passed in.
    const QColor border = s.BorderThickness() == 0.0 ? QColor(Qt::transparent) : s.BorderColor();
    p->setPen(QPen(QBrush(border, Qt::SolidPattern), width, DashStyle(s.BorderStyle()),
                   Qt::SquareCap, Qt::MiterJoin));
    p->setBrush(QBrush());
    p->drawPath(c.outline);
}

void DrawPumpFamily(QPainter* p, const ZMDevicesSettings_Pump& s, const ZMItemPaintFrame& f,
                    bool diagonal)
{
    const Circle c = PumpCircle(s.Orientation(), s.FillingColorLeft(), s.FillingColorRight(), f);
    DrawPumpBody(p, s, c, diagonal);
    // The indicator replaces the actuator sign. Its returned width is not used here: the outline
    // keeps the border's own thickness.
    if (s.StatusIndicatorStyle())
        DrawIndicator(p, s, c, f);
    else
        DrawActuator(p, s, c);
    DrawCircleOutline(p, s, c, s.BorderThickness());
}

} // namespace

namespace {

// The composed picture is held at most this large (64 MB); a larger one is drawn directly.
constexpr qint64 kMostComposedPixels = 4096 * 4096;

// The part of bounds (item coordinates) that reaches the painter's device: the picture is composed
// only there, so that an item far larger than the screen costs no more than the screen. The
// combined transform maps onto device() itself; the device transform would add the offset of a
// widget painted into its window's (or a grab's) buffer, and so cut the picture elsewhere.
QRect visiblePart(const QPainter* painter, const QRect& bounds)
{
    const QPaintDevice* device = painter->device();
    bool invertible = false;
    const QTransform back = painter->combinedTransform().inverted(&invertible);
    // Without a device or an inverse there is nothing to cut by, and the whole bounds are kept.
    if (device == nullptr || !invertible)
        return bounds;
    // For an unshifted 800 by 600 device at scale 2 this is 400 by 300 in item coordinates. Under
    // a rotation mapRect gives the enclosing rectangle, so nothing visible is lost; the outward
    // rounding below keeps partly covered pixels too.
    QRectF reached = back.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter->hasClipping())
        reached &= painter->clipBoundingRect();
    return bounds & reached.toAlignedRect();
}

} // namespace

// The context goes to the callback untyped, so both must agree on its type; it is needed only
// during the call. Drawing goes through a pixmap so that one opacity covers the finished picture
// and overlapping shapes don't show through one another.
double ComposeRecorded(QPainter* painter, int transparency, bool visible, double hiddenOpacity,
                       void (*record)(QPainter*, const void*), const void* context)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPicture picture(-1);
    QPainter recorder(&picture);
    recorder.setRenderHint(QPainter::Antialiasing, true);
    record(&recorder, context);
    // Recording must be finished before the picture is measured or played.
    recorder.end();

    double opacity = (100.0 - transparency) / 100.0;
    if (!visible)
        opacity = 0;
    const QRect b = visiblePart(painter, picture.boundingRect());
    // The substitute applies to hidden and to fully transparent items alike. The returned opacity
    // stays 0 for them, even when 0.01 was used for drawing.
    const double shown = opacity > 0 ? opacity : hiddenOpacity;
    if (!b.isEmpty() && shown > 0) {
        painter->setOpacity(shown);
        // Widened before multiplying, since two int sides could overflow.
        if (static_cast<qint64>(b.width()) * b.height() <= kMostComposedPixels) {
            QPixmap pixmap(b.size());
            // A new pixmap's content is undefined, so it is cleared first.
            pixmap.fill(Qt::transparent);
            QPainter onPixmap(&pixmap);
            // The shift brings the top left corner of the visible part to the pixmap's origin;
            // drawPixmap below puts it back at b.
            onPixmap.drawPicture(-b.x(), -b.y(), picture);
            onPixmap.end();
            painter->drawPixmap(b.x(), b.y(), pixmap);
        } else {
            // A view zoomed far out: drawn part by part, which costs no memory.
            painter->drawPicture(0, 0, picture);
        }
    }
    painter->restore();
    return opacity;
}

void DrawPump(QPainter* painter, const ZMDevicesSettings_Pump& s, const ZMItemPaintFrame& f)
{
    DrawPumpFamily(painter, s, f, false);
}

// The two colours meet along the diagonal from upper left to lower right.
void DrawDeviceSix(QPainter* painter, const ZMDevicesSettings_Pump& s, const ZMItemPaintFrame& f)
{
    DrawPumpFamily(painter, s, f, true);
}

// The customizable device: the whole circle in one colour; the outline takes the status
// indicator's line width when one is drawn.
void DrawDeviceIsCustomizable(QPainter* p, const ZMDevicesSettings_DeviceIsCustomizable& s,
                              const ZMItemPaintFrame& f)
{
    // The same colour is passed twice, so the exchanges made for mirroring change nothing.
    const Circle c = PumpCircle(s.Orientation(), s.FillingColor(), s.FillingColor(), f);
    p->setPen(InvisiblePen());
    p->setBrush(QBrush(s.FillingColor(), Qt::SolidPattern));
    p->drawPie(QRectF(c.cx - c.a, c.cy - c.b, 2 * c.a, 2 * c.b).normalized(), 0, 5760);
    double width = s.BorderThickness();
    // The returned width can be above or below the border's: with thickness 10 and radius 24 the
    // zigzag is limited to 6, and so is the outline.
    if (s.StatusIndicatorStyle())
        width = DrawIndicator(p, s, c, f);
    else
        DrawActuator(p, s, c);
    DrawCircleOutline(p, s, c, width);
}

} // namespace zm_devices_paint
