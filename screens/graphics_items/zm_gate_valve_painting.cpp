#include "screens/graphics_items/zm_devices_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zm_devices_paint {

namespace {

// The gate valve's frame: the centre and the half-sizes, negated by the flags so that every
// shape built from them comes out mirrored.
struct ValveFrame
{
    double cx = 0, cy = 0, hw = 0, hh = 0;
    QPointF centre() const { return {cx, cy}; }
};

ValveFrame ValveFrameOf(const ZMItemPaintFrame& f)
{
    ValveFrame g;
    g.hw = f.rect.width() / 2;
    g.hh = f.rect.height() / 2;
    g.cx = f.rect.x() + g.hw;
    g.cy = f.rect.y() + g.hh;
    if (f.flipLeftRight)
        g.hw = -g.hw;
    if (f.flipTopBottom)
        g.hh = -g.hh;
    return g;
}

QPainterPath Closed(std::initializer_list<QPointF> points)
{
    QPainterPath path(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it)
        path.lineTo(*it);
    path.closeSubpath();
    return path;
}

QPainterPath Open(std::initializer_list<QPointF> points)
{
    QPainterPath path(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it)
        path.lineTo(*it);
    return path;
}

// The two triangles meeting at the centre and the outline over both.
void DrawBody(QPainter* p, const ZMDevicesSettings_GateValve& s, const ValveFrame& g,
              bool horizontal, const QPen& border)
{
    const double cx = g.cx, cy = g.cy, hw = g.hw, hh = g.hh;
    const QPointF P = g.centre();
    QPointF a1, a2, b1, b2;
    if (horizontal) {
        a1 = {cx - hw, cy - hh / 2};
        a2 = {cx - hw, cy + hh / 2};
        b1 = {cx + hw, cy - hh / 2};
        b2 = {cx + hw, cy + hh / 2};
    } else {
        a1 = {cx - hw / 2, cy - hh};
        a2 = {cx + hw / 2, cy - hh};
        b1 = {cx - hw / 2, cy + hh};
        b2 = {cx + hw / 2, cy + hh};
    }
    p->setPen(QPen(QBrush(Qt::transparent, Qt::SolidPattern), 0.0, Qt::SolidLine, Qt::SquareCap,
                   Qt::MiterJoin));
    p->setBrush(QBrush(s.FillingColorLeft(), Qt::SolidPattern));
    p->drawPath(Closed({P, a1, a2}));
    p->setBrush(QBrush(s.FillingColorRight(), Qt::SolidPattern));
    p->drawPath(Closed({P, b1, b2}));
    p->setPen(border);
    p->setBrush(QBrush());
    p->drawPath(Closed({P, a1, a2, P, b1, b2}));
}

// The actuator's path in the horizontal orientation (on the -y side of the centre); the
// vertical one is the same shape on the -x side, built by exchanging the axes. Returns whether
// the shape is filled; an empty path draws nothing.
bool ActuatorPath(int style, const ValveFrame& g, bool horizontal, QPainterPath* out)
{
    // Along: towards the actuator (y horizontal, x vertical); across: the other axis.
    const double ca = horizontal ? g.cx : g.cy, cl = horizontal ? g.cy : g.cx;
    const double ha = horizontal ? g.hw : g.hh, hl = horizontal ? g.hh : g.hw;
    const auto pt = [&](double across, double along) {
        return horizontal ? QPointF(across, along) : QPointF(along, across);
    };
    const double ax = std::abs(g.hw), ay = std::abs(g.hh);
    const double m = std::min(ax, ay);
    const double sa = (horizontal ? g.hw : g.hh) < 0 ? -1 : 1;
    const double sl = (horizontal ? g.hh : g.hw) < 0 ? -1 : 1;
    const double qa = 0.25 * m * sa, ql = 0.25 * m * sl;
    const QPointF P = g.centre();
    QPainterPath& path = *out;
    switch (style) {
    case 2: {
        const double Q = cl - 0.75 * hl;
        path = Open({P, pt(ca, Q + ql), pt(ca - qa, Q + ql), pt(ca - qa, Q - ql),
                     pt(ca + qa, Q - ql), pt(ca + qa, Q + ql), pt(ca, Q + ql)});
        return true;
    }
    case 3:
        path.addEllipse(QRectF(g.cx - 0.25 * m, g.cy - 0.25 * m, 0.5 * m, 0.5 * m));
        return true;
    case 4:
        path = Closed({P, pt(ca - 0.25 * ha, cl - hl), pt(ca + 0.25 * ha, cl - hl)});
        return true;
    case 7:
    case 8: {
        path = Open({P, pt(ca, cl - 0.125 * hl), pt(ca - 0.125 * ha, cl - 0.25 * hl),
                     pt(ca + 0.125 * ha, cl - 0.5 * hl), pt(ca - 0.125 * ha, cl - 0.75 * hl),
                     pt(ca, cl - 0.875 * hl), pt(ca, cl - hl)});
        if (style == 7) {
            path.lineTo(pt(ca + 0.125 * ha, cl - hl));
            path.lineTo(pt(ca - 0.125 * ha, cl - hl));
        } else {
            path.lineTo(pt(ca - ha, cl - 0.5625 * hl));
        }
        return false;
    }
    default:
        return false;
    }
}

void DrawActuator(QPainter* p, const ZMDevicesSettings_GateValve& s, const ValveFrame& g,
                  bool horizontal)
{
    const int width = s.ActuatorBorderThickness();
    QPen pen(QBrush(s.ActuatorBorderColor(), Qt::SolidPattern), width == 0 ? 1 : width,
             Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(0.2);
    p->setPen(pen);
    p->setBrush(QBrush(s.ActuatorColor(), Qt::SolidPattern));
    QPainterPath path;
    if (!ActuatorPath(s.ActuatorStyle(), g, horizontal, &path))
        p->setBrush(QBrush());
    if (!path.isEmpty())
        p->drawPath(path);
}

} // namespace

void DrawGateValve(QPainter* p, const ZMDevicesSettings_GateValve& s, const ZMItemPaintFrame& f)
{
    const ValveFrame g = ValveFrameOf(f);
    const bool horizontal = s.Orientation() == 0;
    const double t = s.BorderThickness();
    QPen border(QBrush(t == 0.0 ? QColor(Qt::transparent) : s.BorderColor(), Qt::SolidPattern), t,
                zm_item_paint::DashStyle(s.BorderStyle()), Qt::SquareCap, Qt::MiterJoin);
    border.setMiterLimit(0.2);
    DrawBody(p, s, g, horizontal, border);
    DrawActuator(p, s, g, horizontal);
}

} // namespace zm_devices_paint
