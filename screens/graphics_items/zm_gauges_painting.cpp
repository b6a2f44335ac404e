/*
 * Paints a ring-shaped percentage scale and a round dial gauge, and supplies the value and text
 * arithmetic they use. Both paint entries draw the background first, put the heading in a strip at
 * the top and centre a square figure in the space below it. The ring is a thick pen stroke over a
 * track, whereas the dial is built from four concentric squares whose arcs bound the coloured
 * bands. Angles follow Qt, in degrees counter-clockwise from three o'clock, so the scales run
 * clockwise by subtracting. Later layers cover earlier ones, so the painting order matters.
 */
#include "screens/graphics_items/zm_gauges_painting.h"

#include "screens/base/zm_unreliable_look.h"
#include "screens/graphics_items/zm_gauges_painting_p.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>

namespace zm_gauges_paint {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct RingGeometry
{
    double thickness = 0;
    double diameter = 0;
    QRectF square;
};

// The square bounds the middle line of the ring's pen, so half the thickness lies outside it. Side
// 200, margin 4 and scale width 20 give thickness 20, diameter 176 and an outer edge of 196. A
// side smaller than the margin gives a negative diameter, which PaintRingScale takes as nothing to
// draw.
RingGeometry RingOf(const QRectF& r, double side, int margin, double headingHeight, int scaleWidth)
{
    RingGeometry g;
    const double cx = r.x() + r.width() / 2;
    const double cy = r.y() + r.height() / 2;
    const int k = margin / 2;
    g.thickness = std::min((side - margin) / 4, double(scaleWidth));
    g.diameter = side - g.thickness - margin;
    g.square =
        QRectF(cx - side / 2 + g.thickness / 2 + k,
               cy - side / 2 + g.thickness / 2 + k + headingHeight / 2, g.diameter, g.diameter);
    return g;
}

// Runs clockwise from twelve o'clock. From 100 percent on, the circle closes and round ends need
// no allowance, so the span is used as it is.
QPainterPath ValueArc(const RingGeometry& g, double span, bool rounded, double percent)
{
    QPainterPath path;
    if (rounded && percent < 100) {
        // The rounded pen ends reach half the ring width past the path's ends.
        const double cap = 360 * g.thickness / (kPi * std::abs(g.diameter));
        // Both ends together add cap degrees, which the path gives up: thickness 20 on diameter
        // 176 makes cap about 13, so a span of 180 becomes a sweep of 167 starting at 83.5. A
        // non-zero span shorter than cap keeps a sliver of 0.01 degrees.
        const double sweep = span == 0 ? 0 : std::max(span - cap, 0.01);
        const double start = 90 - cap / 2;
        path.arcMoveTo(g.square, start);
        path.arcTo(g.square, start, -sweep);
    } else {
        path.arcMoveTo(g.square, 90);
        path.arcTo(g.square, 90, -span);
    }
    return path;
}

void PaintRing(QPainter* painter, const ZMInstrumentationSettings_RingScale& s,
               const RingGeometry& g)
{
    const double fraction = ScaleFraction(s.GetMinValue(), s.GetMaxValue(), s.GetCurrentValue());
    // The arc stops at the scale's ends; the number is the value's own share, past them too.
    const double percent = 100 * ScalePart(s.GetMinValue(), s.GetMaxValue(), s.GetCurrentValue());
    const bool rounded = s.GetScaleEdge() == 1;
    QPen pen(QBrush(s.GetScaleFonColor()), g.thickness, Qt::SolidLine,
             rounded ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath track;
    track.addEllipse(g.square);
    painter->drawPath(track);
    // The arc keeps the track's pen width and cap style, so it covers the track exactly.
    pen.setColor(s.GetScaleColor());
    painter->setPen(pen);
    painter->drawPath(ValueArc(g, 360 * fraction, rounded, percent));

    painter->setPen(s.GetTextColor());
    painter->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
    zm_unreliable_look::DrawValueText(painter, g.square, Qt::AlignCenter | Qt::TextWordWrap,
                                      LabelText(percent, s.GetDigitsAfterDecimal()) +
                                          QStringLiteral(" %"));
}

} // namespace

// Reads the point size from the second comma-separated field of the font text: 12 points at 96 dpi
// give 16 pixels. A missing or non-integer field counts as 0.
double FontPixels(const QString& fontText)
{
    const int points = fontText.split(QLatin1Char(','), Qt::KeepEmptyParts).value(1).toInt();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return points * (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
}

// Grows the box about its centre where the text needs more room and never shrinks it.
QRectF ReadoutBox(const QRectF& box, const QFontMetricsF& metrics, const QString& text)
{
    const double width = std::max(box.width(), metrics.horizontalAdvance(text) + 2);
    const double height = std::max(box.height(), metrics.height());
    return QRectF(box.center().x() - width / 2, box.center().y() - height / 2, width, height);
}

// Not clamped: on a scale from 20 to 120, 70 gives 0.5 and 130 gives 1.1. An empty or reversed
// range becomes 0 to 100, which keeps the divisor positive; PaintAnalogGauge makes the same
// replacement, so change both together.
double ScalePart(double min, double max, double value)
{
    if (min >= max) {
        min = 0;
        max = 100;
    }
    return (value - min) / (max - min);
}

double ScaleFraction(double min, double max, double value)
{
    const double part = ScalePart(min, max, value);
    return std::max(0.0, std::min(1.0, part));
}

int WrittenDigits(int stored)
{
    return std::clamp(stored, 0, kMostWrittenDigits);
}

// Sign, whole part and fraction are handled apart, so the cut goes towards zero for negative
// values too. Infinite and NaN values take QString's own text, as they have no digits to split.
QString LabelText(double value, int digits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const bool negative = value < 0;
    const double magnitude = std::abs(value);
    const double whole = std::floor(magnitude);
    QString text = QString::number(whole, 'f', 0);
    digits = WrittenDigits(digits);
    if (digits > 0) {
        // Cut, not rounded: the digits of the fraction scaled up, truncated.
        const double scaled = std::floor((magnitude - whole) * std::pow(10.0, digits) + 1e-9);
        // With two digits, 0.999999999999 would reach 100 through that addition, so it is held at
        // 99. The padding turns a scaled 5 into 05, as 3.05 needs.
        text +=
            QLatin1Char('.') + QString::number(std::min(scaled, std::pow(10.0, digits) - 1), 'f', 0)
                                   .rightJustified(digits, QLatin1Char('0'));
    }
    // No sign before digits that are all zeros.
    const bool zero = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('.');
    });
    // With two digits, -0.004 is cut to 0.00 and loses its minus.
    return negative && !zero ? QLatin1Char('-') + text : text;
}

double PaintRingScale(QPainter* painter, const ZMInstrumentationSettings_RingScale& s,
                      const ZMItemPaintFrame& f)
{
    const zm_item_paint::PaintScope scope(painter, s);
    const QRectF& r = f.rect;
    // The rectangle may have negative sizes, so lengths are taken absolute and positions start
    // from its centre.
    const double w = std::abs(r.width());
    const double h = std::abs(r.height());
    const double headingHeight = HeadingHeight(s);
    const bool showHeading = s.GetIsHeading() && std::abs(headingHeight) <= h;
    const double left = h - headingHeight;
    const double side = left < w ? left : w;
    // Opposite borders may at most meet: a border of 40 on a side of 50 becomes 25.
    int border = s.GetBorderThickness();
    if (border > side / 2)
        border = int(side / 2);
    // Has to precede the heading and the ring, which lie on top of the background and are placed
    // by the margin returned here.
    const int margin = PaintBackground(painter, s, r, border);
    if (showHeading) {
        const int k = margin / 2;
        painter->setPen(s.GetHeadingColor());
        painter->setFont(zm_text_paint::ParseFont(s.GetHeadingFont()));
        painter->drawText(QRectF(r.center().x() - w / 2 + k, r.center().y() - h / 2 + k, w - margin,
                                 headingHeight),
                          Qt::AlignCenter | Qt::TextWordWrap, s.GetHeading());
    }
    const RingGeometry g = RingOf(r, side, margin, headingHeight, s.GetScaleThickness());
    if (g.diameter >= 0)
        PaintRing(painter, s, g);
    return scope.opacity;
}

} // namespace zm_gauges_paint

namespace zm_gauges_paint {

namespace {

// A square of side side at top-left (x, y); a side of exactly 0 becomes 1.
QRectF Square(double x, double y, double side)
{
    // Qt ignores arcs in a null rectangle, and PointAt would then return the origin instead of a
    // point on the dial.
    return QRectF(x, y, side == 0 ? 1 : side, side == 0 ? 1 : side);
}

// The centre stays, so points at one angle on the old and the grown square lie on the same ray.
QRectF Grown(const QRectF& q, double by)
{
    return q.adjusted(-by, -by, by, by);
}

// The point on the circle inscribed in q, found by letting Qt begin an arc there.
QPointF PointAt(const QRectF& q, double degrees)
{
    QPainterPath path;
    path.arcMoveTo(q, degrees);
    return path.currentPosition();
}

// The band between the outer square from start over -sweep and the inner one back.
QPainterPath Band(const QRectF& outer, const QRectF& inner, double start, double sweep)
{
    QPainterPath path;
    path.arcMoveTo(outer, start);
    path.arcTo(outer, start, -sweep);
    path.arcTo(inner, start - sweep, sweep);
    path.closeSubpath();
    return path;
}

// Shades a ring across its width; f is the ring's share of the radius. For f = 0.2 the stops are
// black at 0.8, the colour at 0.92, white at 0.94, the colour at 0.96 and black at 1.
void Stops3D(QGradient& g, double f, const QColor& colour)
{
    // The caller reuses one gradient for its fills, so the previous stops are dropped first.
    g.setStops({});
    g.setColorAt(1 - f, Qt::black);
    g.setColorAt(1 - f + 0.6 * f, colour);
    g.setColorAt(1 - f + 0.7 * f, Qt::white);
    g.setColorAt(1 - f + 0.8 * f, colour);
    g.setColorAt(1, Qt::black);
}

// One tick level, ready to draw: dash is the tick's length and band the radial room for its
// labels, 0 when they are not shown.
struct Level
{
    bool on = false;
    bool show = false;
    int splitting = 0;
    double dash = 0;
    double band = 0;
    int digits = 0;
    QFont font;
    QColor dashColour;
    QColor textColour;
};

std::array<Level, 3> LevelsOf(const ZMInstrumentationSettings_AnalogGauge& s)
{
    const std::array<TickLevel, 3> stored = TickLevelsOf(s);
    std::array<Level, 3> l;
    for (int k = 0; k < 3; ++k) {
        const TickLevel& t = stored[k];
        l[k].splitting = t.splitting;
        // A level needs its parent, and splitting into one part would add no ticks: splittings of
        // 10, 1 and 5 leave only the first level on.
        l[k].on = k == 0 ? t.splitting != 0 : l[k - 1].on && t.splitting >= 2;
        if (!l[k].on)
            continue;
        l[k].show = t.text;
        l[k].dash = t.dash;
        l[k].digits = WrittenDigits(t.digits);
        l[k].dashColour = t.dashColour;
        l[k].textColour = t.textColour;
        if (l[k].show) {
            l[k].font = zm_text_paint::ParseFont(t.font);
            // Room for a label, estimated from its digits: one decimal at 16 pixels gives 2 * (3 *
            // 16 / 3) = 32.
            l[k].band = 2 * ((l[k].digits + 2) * FontPixels(t.font) / 3);
        }
    }
    return l;
}

// Calls visit(level, angle) for every tick of the levels, in the ticks' order.
template <class Visit>
void EachTick(const std::array<Level, 3>& l, double start, double sweep, Visit&& visit)
{
    const int n1 = l[0].splitting;
    if (n1 < 1)
        return;
    // A sweep of 270 with splittings 10, 2 and 5 gives steps of 27, 13.5 and 2.7 degrees, and 11,
    // 10 and 80 ticks. Levels that are off are kept out of the divisions.
    const double step1 = sweep / n1;
    const double step2 = l[1].on ? step1 / l[1].splitting : 0;
    const double step3 = l[2].on ? step2 / l[2].splitting : 0;
    for (int j = 0; j <= n1; ++j) {
        const double a = start - j * step1;
        visit(0, a);
        // The last main tick ends the scale, so no finer ticks follow it.
        if (j == n1 || !l[1].on)
            continue;
        for (int i = 0; i < l[1].splitting; ++i) {
            if (i > 0)
                visit(1, a - i * step2);
            if (l[2].on)
                for (int k = 1; k < l[2].splitting; ++k)
                    visit(2, a - i * step2 - k * step3);
        }
    }
}

// q1 to q4 run from the outside in: outer border edge, scale's outer edge, scale's inner edge,
// inner border edge. The scale covers sweep degrees clockwise from start, and min must stay below
// max because PaintNeedle divides by their difference.
struct Dial
{
    QRectF q1, q2, q3, q4;
    double start = 0;
    double sweep = 0;
    double min = 0;
    double max = 100;
};

// The border colour fills q1 to q4 and the scale then covers q2 to q3, which leaves a border strip
// on either side.
void PaintBandAndZones(QPainter* painter, const ZMInstrumentationSettings_AnalogGauge& s,
                       const Dial& d)
{
    painter->setPen(QPen(Qt::transparent));
    painter->setBrush(QBrush(s.GetScaleBorderColor(), Qt::SolidPattern));
    painter->drawPath(Band(d.q1, d.q4, d.start, d.sweep));
    const QPainterPath band = Band(d.q2, d.q3, d.start, d.sweep);
    painter->setBrush(QBrush(s.GetScaleColor(), Qt::SolidPattern));
    painter->drawPath(band);

    // Collects the radial lines at the scale's ends and the zones' ends; they are stroked last so
    // that no fill covers them.
    QPainterPath bounds;
    const auto boundary = [&](double a) {
        bounds.moveTo(PointAt(d.q3, a));
        bounds.lineTo(PointAt(d.q2, a));
    };
    boundary(d.start);
    boundary(d.start - d.sweep);
    QRadialGradient g(d.q1.center(), d.q1.width() / 2, d.q1.center());
    const double f = d.q2.width() != 0 ? (d.q2.width() - d.q3.width()) / d.q2.width() : 0;
    const auto fill = [&](const QPainterPath& path, const QColor& colour) {
        if (s.GetIs3D()) {
            Stops3D(g, f, colour);
            painter->setBrush(QBrush(g));
        } else {
            painter->setBrush(QBrush(colour, Qt::SolidPattern));
        }
        painter->drawPath(path);
    };
    if (s.GetIs3D())
        fill(band, s.GetScaleColor());
    if (s.GetZone7()) {
        fill(band, s.GetZone7Color());
        boundary(d.start - d.sweep);
    }
    const std::array<Zone, 6> zones = SizedZones(s);
    // Each zone is filled from the scale's start, so the lower ones must come last to stay
    // visible. With sizes 30 and 70 on a sweep of 270, 189 degrees are filled first and 81 over
    // them, leaving the second zone from 81 to 189.
    for (int k = 5; k >= 0; --k) {
        if (!zones[k].on)
            continue;
        const double span = zones[k].size * d.sweep / 100;
        fill(Band(d.q2, d.q3, d.start, span), zones[k].colour);
        boundary(d.start - span);
    }
    painter->setBrush(QBrush());
    painter->setPen(
        QPen(QBrush(s.GetScaleBorderColor()), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->drawPath(bounds);
}

void PaintTicksAndLabels(QPainter* painter, const std::array<Level, 3>& l, const Dial& d)
{
    QPainterPath ticks[3];
    EachTick(l, d.start, d.sweep, [&](int k, double a) {
        ticks[k].moveTo(PointAt(Grown(d.q1, l[k].dash), a));
        ticks[k].lineTo(PointAt(d.q1, a));
    });
    // Finest level first, so that the main ticks lie on top where they meet.
    for (int k = 2; k >= 0; --k) {
        painter->setPen(QPen(QBrush(l[k].dashColour), k == 0 ? 2.0 : 1.0, Qt::SolidLine,
                             Qt::FlatCap, Qt::MiterJoin));
        painter->drawPath(ticks[k]);
    }
    EachTick(l, d.start, d.sweep, [&](int k, double a) {
        if (!l[k].show)
            return;
        // The middle of the label band, just beyond the tick's outer end.
        const QPointF p = PointAt(Grown(Grown(d.q1, l[k].dash), l[k].band / 2), a);
        const QString text =
            LabelText((d.start - a) / d.sweep * (d.max - d.min) + d.min, l[k].digits);
        // Centres the text by estimate, taking a character as half as wide as the font's pixel
        // size: two characters at 16 pixels move left by 8.
        const int pixels = l[k].font.pixelSize();
        painter->setFont(l[k].font);
        painter->setPen(QPen(l[k].textColour));
        painter->drawText(QPointF(p.x() - (pixels * text.size()) / 4, p.y() + pixels / 2), text);
    });
}

void PaintNeedle(QPainter* painter, const ZMInstrumentationSettings_AnalogGauge& s, const Dial& d,
                 const QPointF& centre)
{
    const double v = std::max(d.min, std::min(d.max, s.GetCurrentValue()));
    // On a scale from 0 to 100 with start 225 and sweep 270, a value of 25 points to 157.5
    // degrees.
    const double phi = d.start - d.sweep * (v - d.min) / (d.max - d.min);
    const double s3 = d.q3.width();
    const QRectF n(centre.x() - 0.4 * s3, centre.y() - 0.4 * s3, 0.8 * s3, 0.8 * s3);
    const QRectF h(centre.x() - s3 / 3, centre.y() - s3 / 3, 2 * s3 / 3, 2 * s3 / 3);
    // The angle whose arc on circle n is a fortieth of q2's width: q2 at 200 and s3 at 160 give
    // about 4.5 degrees, so the needle is about 10 wide.
    const double delta = s3 != 0 ? 360 * (d.q2.width() / 40) / (kPi * 0.8 * s3) : 0;
    const QPointF p1 = PointAt(n, phi - delta);
    const QPointF p3 = PointAt(n, phi + delta);
    // The midpoint of p1 and the point opposite p3 lies beside the centre, at p1's distance from
    // the needle's axis. The same holds for b2, so the sides run parallel up to p1 and p3 and then
    // taper to the tip on q2.
    const QPointF b1 = (p1 + PointAt(n, phi + delta + 180)) / 2;
    const QPointF b2 = (p3 + PointAt(n, phi - delta + 180)) / 2;
    QPainterPath needle(b1);
    needle.lineTo(p1);
    needle.lineTo(PointAt(d.q2, phi));
    needle.lineTo(p3);
    needle.lineTo(b2);
    needle.closeSubpath();
    painter->setPen(QPen());
    if (s.GetIs3D()) {
        // Runs from one side of the needle to the other, which makes it look rounded.
        QLinearGradient g(b1, b2);
        g.setColorAt(0, Qt::black);
        g.setColorAt(0.4, s.GetNeedleColor());
        g.setColorAt(0.5, Qt::white);
        g.setColorAt(0.6, s.GetNeedleColor());
        g.setColorAt(1, Qt::black);
        painter->setBrush(QBrush(g));
    } else {
        painter->setBrush(QBrush(s.GetNeedleColor(), Qt::SolidPattern));
    }
    painter->drawPath(needle);

    // Drawn after the needle to cover its base. Without the 3D look it keeps the needle's default
    // pen and so gets a black outline.
    QPainterPath hub;
    hub.addEllipse(h);
    if (s.GetIs3D()) {
        QRadialGradient g(h.center(), h.width() / 2, h.center());
        g.setColorAt(0, s.GetNeedleCenterColor());
        g.setColorAt(0.8, s.GetNeedleCenterColor());
        g.setColorAt(1, Qt::black);
        painter->setBrush(QBrush(g));
        painter->setPen(QPen(QColor(Qt::transparent)));
    } else {
        painter->setBrush(QBrush(s.GetNeedleCenterColor(), Qt::SolidPattern));
    }
    painter->drawPath(hub);
    painter->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
    painter->setPen(QPen(s.GetTextColor()));
    // The needle stops at the scale's ends; the number is the value itself.
    const QString readout = LabelText(s.GetCurrentValue(), s.GetDigitsAfterDecimal());
    zm_unreliable_look::DrawValueText(
        painter, ReadoutBox(h, QFontMetricsF(painter->font(), painter->device()), readout),
        Qt::AlignHCenter | Qt::AlignVCenter, readout);
}

// The four concentric squares of the dial; false when the band does not fit.
bool DialSquares(const ZMInstrumentationSettings_AnalogGauge& s, QPointF corner, double side,
                 Dial* d)
{
    // Side 200, border 2 and scale thickness 20 give squares of 200, 196, 156 and 152. On failure
    // *d stays untouched.
    const double s1 = side;
    const double sbt = s.GetScaleBorderThickness();
    const double s2 = s1 - 2 * sbt;
    // In double: a stored thickness at the end of the int range doubles past it.
    const double s3 = s2 - 2.0 * s.GetScaleThickness();
    const double s4 = s3 - 2 * sbt;
    if (s3 < 0)
        return false;
    d->q1 = Square(corner.x(), corner.y(), s1);
    d->q2 = Square(corner.x() + sbt, corner.y() + sbt, s2);
    d->q3 = Square(d->q2.x() + s.GetScaleThickness(), d->q2.y() + s.GetScaleThickness(), s3);
    d->q4 = Square(d->q3.x() + sbt, d->q3.y() + sbt, s4);
    return true;
}

} // namespace

double PaintAnalogGauge(QPainter* painter, const ZMInstrumentationSettings_AnalogGauge& s,
                        const ZMItemPaintFrame& f)
{
    const zm_item_paint::PaintScope scope(painter, s);
    const QRectF& r = f.rect;
    const double w = std::abs(r.width());
    const double h = std::abs(r.height());
    const QPointF c = r.center();
    const double hH = HeadingHeight(s);
    const bool showHeading = s.GetIsHeading() && std::abs(hH) <= h;
    const double side = std::min(h - hH, w);
    const double radius = side / 2;
    int border = s.GetBorderThickness();
    if (border > radius)
        border = int(radius);
    const bool fon = s.GetIsFon();
    PaintBackground(painter, s, r, border);
    // m is the offset from the frame's edge and inset the total taken from the side: a border of 4
    // gives 3 and 6 with the background, and 1 and 2 without it.
    const int m = fon ? (border + 2) / 2 : 1;
    const int inset = fon ? border + 2 : 2;
    if (showHeading) {
        painter->setPen(QPen(s.GetHeadingColor()));
        painter->setFont(zm_text_paint::ParseFont(s.GetHeadingFont()));
        painter->drawText(QRectF(c.x() - w / 2 + m, c.y() - h / 2 + m, w - inset, hH),
                          Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, s.GetHeading());
    }
    const double dial = side - inset;
    const std::array<Level, 3> levels = LevelsOf(s);
    // Ticks and labels lie outside q1, so the dial shrinks on every side by the longest dash plus
    // band: 10 + 32 on a dial of 200 leaves 116.
    double ext = 0;
    for (const Level& l : levels)
        ext = std::max(ext, l.on ? l.dash + l.band : 0.0);
    Dial d;
    if (dial >= 0 &&
        DialSquares(s, QPointF(c.x() - radius + m + ext, c.y() - radius + m + hH / 2 + ext),
                    dial - 2 * ext, &d)) {
        d.sweep = s.GetScaleAngle();
        // Places the scale symmetrically about the top: a sweep of 270 runs from 225 to -45
        // degrees.
        d.start = d.sweep / 2 + 90;
        d.min = s.GetMinValue();
        d.max = s.GetMaxValue();
        // The same fallback as in ScalePart; the needle's angle and the labels depend on a
        // non-empty range.
        if (d.min >= d.max) {
            d.min = 0;
            d.max = 100;
        }
        PaintBandAndZones(painter, s, d);
        PaintTicksAndLabels(painter, levels, d);
        PaintNeedle(painter, s, d, d.q1.center());
    }
    return scope.opacity;
}

} // namespace zm_gauges_paint
