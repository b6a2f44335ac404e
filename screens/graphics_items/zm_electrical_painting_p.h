#pragma once

// What the electrical symbol routines share: the outline pen, mirroring a path about the item's
// centre, the clamped symbol size, the earth and arrow pieces, the winding marks.

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cmath>

namespace zm_electrical_paint {
namespace detail {

// A pen on a solid brush of colour: solid line, flat cap, miter join.
inline QPen OutlinePen(const QColor& colour, double width)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// The path's image under translate(centre), scale(sx, sy), translate(-centre).
inline QPainterPath Mirrored(const QPainterPath& path, const QPointF& centre, double sx, double sy)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(sx, sy);
    t.translate(-centre.x(), -centre.y());
    return t.map(path);
}

inline void AddLine(QPainterPath& path, const QPointF& from, const QPointF& to)
{
    path.moveTo(from);
    path.lineTo(to);
}

// The size limited by the height first, then by the width: a size above |h| gives |h| even when
// the width is smaller.
inline double ClampedSize(double n, double w, double h)
{
    if (n > std::abs(h))
        return std::abs(h);
    return std::abs(w) < n ? std::abs(w) : n;
}

// The diagonal arrow through centre, half-extent l, rising to the right; its head (3 and 6
// units, fixed) a subpath ending where it began.
inline QPainterPath ArrowPath(const QPointF& centre, double l)
{
    QPainterPath path;
    const QPointF tip(centre.x() + l, centre.y() - l);
    AddLine(path, QPointF(centre.x() - l, centre.y() + l), tip);
    path.moveTo(tip);
    path.lineTo(tip.x() - 3, tip.y() + 6);
    path.lineTo(tip.x() - 6, tip.y() + 3);
    path.lineTo(tip);
    return path;
}

// A winding's mark about p of scale m: 1 triangle, 2 three-ray star, 3 the star with a fourth
// ray; anything else nothing.
inline QPainterPath MarkPath(int type, const QPointF& p, double m)
{
    QPainterPath path;
    const double px = p.x();
    const double py = p.y();
    if (type == 1) {
        path.moveTo(px, py - m / 4);
        path.lineTo(px - m / 4, py + m / 6);
        path.lineTo(px + m / 4, py + m / 6);
        path.lineTo(px, py - m / 4);
    } else if (type == 2 || type == 3) {
        AddLine(path, p, QPointF(px, py + m / 4));
        AddLine(path, p, QPointF(px - m / 5.6, py - m / 5.6));
        AddLine(path, p, QPointF(px + m / 5.6, py - m / 5.6));
        if (type == 3)
            AddLine(path, p, QPointF(px + 0.175 * m, py + 0.175 * m));
    }
    return path;
}

// A real coordinate truncated toward zero to a whole number.
inline int Truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

} // namespace detail
} // namespace zm_electrical_paint
