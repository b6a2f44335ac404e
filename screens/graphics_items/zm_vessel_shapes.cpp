/*
 * Builds vessel outlines as painter paths about a centre point, and the gradient brushes that
 * shade them from an edge colour to a light one and back. An outline is drawn upright and then
 * rotated by its turn code, while a brush works out its own position for that turn, so both need
 * the same centre, sizes and turn to match. Nothing is kept between calls. The conical brush falls
 * back to the linear one when the sides are nearly parallel.
 */
#include "screens/graphics_items/zm_vessel_shapes_p.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zm_vessel_shape {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

struct Edges
{
    double L, R, T, B;
};

// A negative w or h swaps the edges, so L can lie right of R and T below B.
Edges EdgesOf(QPointF c, double w, double h)
{
    return {c.x() - w / 2, c.x() + w / 2, c.y() - h / 2, c.y() + h / 2};
}

// Turns 2, 3 and 4 rotate counterclockwise on screen, so the top goes left, down and right; other
// values change nothing. The transform applies its last call first: centre to origin, rotate, move
// back.
QPainterPath Turned(const QPainterPath& path, QPointF c, int turn)
{
    double angle = 0;
    switch (turn) {
    case 2:
        angle = -90;
        break;
    case 3:
        angle = -180;
        break;
    case 4:
        angle = -270;
        break;
    default:
        return path;
    }
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(angle);
    t.translate(-c.x(), -c.y());
    return t.map(path);
}

// A stop the gradient would refuse (outside 0 to 1) is left out, as the gradient itself would.
void Stop(QGradient& g, double at, const QColor& colour)
{
    if (at >= 0 && at <= 1)
        g.setColorAt(at, colour);
}

} // namespace

QPainterPath RectanglePath(QPointF c, double w, double h, int turn)
{
    const Edges e = EdgesOf(c, w, h);
    QPainterPath path(QPointF(e.L, e.T));
    path.lineTo(e.R, e.T);
    path.lineTo(e.R, e.B);
    path.lineTo(e.L, e.B);
    path.closeSubpath();
    return Turned(path, c, turn);
}

QPainterPath HemispherePath(QPointF c, double w, double h, int turn)
{
    const Edges e = EdgesOf(c, w, h);
    QPainterPath path(QPointF(e.L, e.B));
    // The ellipse is twice as tall as the shape, which puts its centre on the bottom edge; only
    // its upper half is drawn.
    path.arcTo(QRectF(e.L, e.T, w, 2 * h), 180, -180);
    path.closeSubpath();
    return Turned(path, c, turn);
}

QPainterPath ConePath(QPointF c, double w, double pt, double pf, double h, int turn)
{
    const Edges e = EdgesOf(c, w, h);
    // pt and pf are percentages of w: with w 200, pt 50 and pf 100 the top is 100 wide and the
    // bottom 200.
    const double wt = w / 100 * pt, wf = w / 100 * pf;
    QPainterPath path(QPointF(c.x() - wf / 2, e.B));
    path.lineTo(c.x() - wt / 2, e.T);
    path.lineTo(c.x() + wt / 2, e.T);
    path.lineTo(c.x() + wf / 2, e.B);
    path.closeSubpath();
    return Turned(path, c, turn);
}

QPainterPath RoundRectangle1Path(QPointF c, double w, double p, double h, double sx, double sy,
                                 int turn)
{
    const Edges e = EdgesOf(c, w, h);
    QPainterPath path(QPointF(e.L, e.B));
    // Qt's arcTo adds nothing for a null rectangle, so zero radii would lose both top corners;
    // they are drawn with lines instead.
    if (p == 100) {
        path.lineTo(e.L, e.T);
        path.lineTo(e.R, e.T);
        path.lineTo(e.R, e.B);
    } else {
        // m is a magnitude, so sx and sy give the radii their direction. With w 200, h 60 and p
        // 50, m is 60 and both radii 30.
        const double m = std::abs(w / 2) <= std::abs(h) ? std::abs(w / 2) : std::abs(h);
        const double rx = sx * m * (100 - p) / 100, ry = sy * m * (100 - p) / 100;
        path.arcTo(QRectF(e.L, e.T, 2 * rx, 2 * ry), 180, -90);
        path.arcTo(QRectF(e.R - 2 * rx, e.T, 2 * rx, 2 * ry), 90, -90);
        path.lineTo(e.R, e.B);
    }
    path.closeSubpath();
    return Turned(path, c, turn);
}

QPainterPath RoundRectangle2Path(QPointF c, double w, double wi, double h, double sx, double sy,
                                 int turn)
{
    const Edges e = EdgesOf(c, w, h);
    // wi is the straight run left between the corners until the radius reaches half the height: w
    // 200, h 100 and wi 160 give 20, wi 50 gives 50.
    const double r =
        std::abs(w) - std::abs(wi) > std::abs(h) ? std::abs(h) / 2 : std::abs(w - wi) / 2;
    const double rx = sx * r, ry = sy * r;
    QPainterPath path(QPointF(e.L + rx, e.T));
    path.arcTo(QRectF(e.R - 2 * rx, e.T, 2 * rx, 2 * ry), 90, -90);
    path.arcTo(QRectF(e.R - 2 * rx, e.B - 2 * ry, 2 * rx, 2 * ry), 0, -90);
    path.arcTo(QRectF(e.L, e.B - 2 * ry, 2 * rx, 2 * ry), 270, -90);
    path.arcTo(QRectF(e.L, e.T, 2 * rx, 2 * ry), 180, -90);
    path.closeSubpath();
    return Turned(path, c, turn);
}

QBrush LinearGradient(QPointF c, double s, const QColor& edge, const QColor& light, double e,
                      int turn)
{
    const bool horizontal = (turn & ~2) == 1;
    const double a = horizontal ? c.x() : c.y();
    double start = 0, final = 0;
    // The light colour sits at fraction e of s, and the span is stretched past one side to keep it
    // midway. With a 0, s 100 and e 0.7 it runs from -50 to 90, light at 20.
    if (e > 0.5) {
        start = a - s / 2;
        final = a - s / 2 + 2 * e * s;
    } else {
        start = a + s / 2 - 2 * (1 - e) * s;
        final = a + s / 2;
    }
    QLinearGradient g = horizontal ? QLinearGradient(start, c.y(), final, c.y())
                                   : QLinearGradient(c.x(), start, c.x(), final);
    g.setColorAt(0, edge);
    g.setColorAt(0.5, light);
    g.setColorAt(1, edge);
    return QBrush(g);
}

QBrush HemisphereGradient(QPointF c, double w, double h, const QColor& edge, const QColor& light,
                          double e, int turn)
{
    // Reaches at least the farther end of the flat side: w 200, h 60 and e 0.7 give 140.
    const double radius = std::max(std::abs(h), std::abs((e > 0.5 ? e : 1 - e) * w));
    const double across = -w / 2 + e * w;
    QPointF centre;
    switch (turn) {
    case 1:
        centre = QPointF(c.x() + across, c.y() + h / 2);
        break;
    case 2:
        centre = QPointF(c.x() + h / 2, c.y() + across);
        break;
    case 3:
        centre = QPointF(c.x() + across, c.y() - h / 2);
        break;
    case 4:
        centre = QPointF(c.x() - h / 2, c.y() + across);
        break;
    default:
        break;
    }
    QRadialGradient g(centre, radius, centre);
    g.setColorAt(0, light);
    g.setColorAt(1, edge);
    return QBrush(g);
}

QBrush ConicalGradient(QPointF c, double w, double pt, double pf, double h, const QColor& edge,
                       const QColor& light, double e, int turn)
{
    const double w1 = std::abs(w * pt / 100), w2 = std::abs(w * pf / 100);
    const double wMax = std::max(w1, w2), wMin = std::min(w1, w2);
    const double D = std::abs(h);
    // Equal ends (or no height) have no apex: the straight brush across the wider end.
    if (wMax == wMin || D == 0 || wMax == 0)
        return LinearGradient(c, wMax, edge, light, e, turn);
    // Height of the full cone up to its apex, by similar triangles: ends 100 and 50 with D 80 give
    // 160.
    const double H = (D / ((wMax - wMin) * 0.5)) * (wMax * 0.5);
    // D / H equals 1 - wMin / wMax, so a narrow end above 80% of the wide one takes the straight
    // brush.
    if (0.2 > D / H)
        return LinearGradient(c, wMax, edge, light, e, turn);
    // Conical stops run counterclockwise, which for turns 2 and 3 means upwards or leftwards;
    // flipping e keeps it counted from the top or left.
    const double ep = turn == 2 || turn == 3 ? 1 - e : e;
    const double half = wMax / 2;
    const double alpha = 2 * std::asin(half / std::sqrt(half * half + H * H)) * kDegreesPerRadian;
    const double u = wMax * (ep - 0.5);
    const double phi = std::asin(u / std::sqrt(u * u + H * H)) * kDegreesPerRadian;
    double s1 = 0, s3 = 0;
    // Stops are fractions of a full circle with the cone's axis at 0.5; as in the linear brush,
    // one edge stop lies on a side and the other beyond the opposite side.
    if (ep > 0.5) {
        s1 = (180 - alpha / 2) / 360;
        s3 = (180 - alpha / 2 + 2 * alpha * ep) / 360;
    } else {
        s1 = (180 + alpha / 2 - 2 * alpha * (1 - ep)) / 360;
        s3 = (180 + alpha / 2) / 360;
    }
    const double s2 = (180 + phi) / 360;
    QConicalGradient g;
    switch (turn) {
    case 1:
        g = QConicalGradient(QPointF(c.x(), c.y() + D / 2 - H), 90);
        break;
    case 2:
        g = QConicalGradient(QPointF(c.x() + D / 2 - H, c.y()), 180);
        break;
    case 3:
        g = QConicalGradient(QPointF(c.x(), c.y() - D / 2 + H), 270);
        break;
    case 4:
        g = QConicalGradient(QPointF(c.x() - D / 2 + H, c.y()), 0);
        break;
    default:
        g = QConicalGradient(QPointF(0, 0), 0);
        break;
    }
    Stop(g, s1, edge);
    Stop(g, s2, light);
    Stop(g, s3, edge);
    return QBrush(g);
}

} // namespace zm_vessel_shape
