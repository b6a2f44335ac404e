/*
 * Converts point lists between the stored frame and item coordinates, mirrors them, and places the
 * control points of smooth curves. ToStored scales to the points' own bounding box, so ToDrawn
 * gives the same points back only with that box as its frame.
 */
#include "screens/graphics_items/zm_point_geometry.h"

#include <cmath>

namespace zm_point_editing {

QPolygonF ToDrawn(const QPolygonF& stored, const QRectF& frame)
{
    QPolygonF drawn;
    drawn.reserve(stored.size());
    for (const QPointF& p : stored)
        drawn << QPointF(frame.x() + p.x() * frame.width() / 100,
                         frame.y() + p.y() * frame.height() / 100);
    return drawn;
}

QPolygonF ToStored(const QPolygonF& drawn, QRectF* bounds)
{
    const QRectF b = drawn.boundingRect().normalized();
    *bounds = b;
    // Points (10, 20) and (30, 60) give w 20 and h 40 and are stored as (0, 0) and (100, 100). On
    // a level line every y is stored as 0.
    const double w = b.width() == 0 ? 1 : b.width();
    const double h = b.height() == 0 ? 1 : b.height();
    QPolygonF stored;
    stored.reserve(drawn.size());
    for (const QPointF& p : drawn)
        stored << QPointF((p.x() - b.x()) * 100 / w, (p.y() - b.y()) * 100 / h);
    return stored;
}

QPolygonF Mirrored(const QPolygonF& points, const QRectF& frame, bool leftRight, bool topBottom)
{
    const QPointF c = frame.center();
    QPolygonF result = points;
    for (QPointF& p : result) {
        if (leftRight)
            p.setX(2 * c.x() - p.x());
        if (topBottom)
            p.setY(2 * c.y() - p.y());
    }
    return result;
}

double ControlAngle(const QPointF& a, const QPointF& b)
{
    // The polar angle of the vector; atan2 also answers coincident points (0) where the arc sine
    // of |dy| / distance would divide by zero.
    const double dx = a.x() - b.x();
    const double dy = b.y() - a.y();
    double angle = std::atan2(dy, dx) * 57.29577951308232;
    if (angle < 0)
        angle += 360;
    return angle >= 360 ? angle - 360 : angle;
}

QPointF ControlPoint(const QPointF& p, const QPointF& m, const QPointF& n)
{
    const double a1 = ControlAngle(p, m);
    const double a2 = ControlAngle(n, m);
    double e = (a1 + a2) * 0.5;
    if (std::abs(a1 - a2) <= 180)
        e += 180;
    if (e > 360)
        e -= 360;
    // Picks the end of the tangent that points towards n. For p (0, 0), m (10, 0), n (20, 0), a1
    // is 180, a2 is 0 and e is 270; back is false, e becomes 360 and the result is (15, 0). With p
    // and n swapped, back is true, e becomes 180 and the result is (5, 0).
    const bool back = a1 >= e ? (e >= a2 || a2 >= a1) : (a2 < e && a2 >= a1);
    e += back ? -90 : 90;
    if (e > 360)
        e -= 360;
    if (e < 0)
        e += 360;
    const double d = 0.5 * std::hypot(n.x() - m.x(), n.y() - m.y());
    const double radians = e / 57.29577951308232;
    return QPointF(m.x() + d * std::cos(radians), m.y() - d * std::sin(radians));
}

} // namespace zm_point_editing
