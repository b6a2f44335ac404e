#include "screens/graphics_items/zm_devices_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <array>
#include <cmath>
#include <vector>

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

// The valve family's bodies: triangles with their apex at the centre and their base on an edge
// of the rectangle, half as long as that edge; the outline runs through them in one subpath.
enum class Side
{
    Left,
    Right,
    Up,
    Down
};

struct Body
{
    std::vector<Side> colour1, colour2; // filled in this order, the first colour's first
    std::vector<Side> outline;
};

std::array<QPointF, 2> BaseOf(const ValveFrame& g, Side side)
{
    const double cx = g.cx, cy = g.cy, hw = g.hw, hh = g.hh;
    switch (side) {
    case Side::Left:
        return {QPointF(cx - hw, cy - hh / 2), QPointF(cx - hw, cy + hh / 2)};
    case Side::Right:
        return {QPointF(cx + hw, cy - hh / 2), QPointF(cx + hw, cy + hh / 2)};
    case Side::Up:
        return {QPointF(cx - hw / 2, cy - hh), QPointF(cx + hw / 2, cy - hh)};
    case Side::Down:
    default:
        return {QPointF(cx - hw / 2, cy + hh), QPointF(cx + hw / 2, cy + hh)};
    }
}

Body BodyOf(int typeId, bool horizontal)
{
    using S = Side;
    switch (typeId) {
    case 404: // corner: a side triangle and the bottom one
        return horizontal ? Body{{S::Left}, {S::Down}, {S::Left, S::Down}}
                          : Body{{S::Right}, {S::Down}, {S::Right, S::Down}};
    case 405: // bypass: the gate valve with a branch
        return horizontal ? Body{{S::Right, S::Left}, {S::Down}, {S::Left, S::Down, S::Right}}
                          : Body{{S::Right, S::Up}, {S::Down}, {S::Up, S::Down, S::Right}};
    default:
        return horizontal ? Body{{S::Left}, {S::Right}, {S::Left, S::Right}}
                          : Body{{S::Up}, {S::Down}, {S::Up, S::Down}};
    }
}

void DrawBody(QPainter* p, const QColor& colour1, const QColor& colour2, const ValveFrame& g,
              const Body& body, const QPen& border)
{
    const QPointF P = g.centre();
    p->setPen(QPen(QBrush(Qt::transparent, Qt::SolidPattern), 0.0, Qt::SolidLine, Qt::SquareCap,
                   Qt::MiterJoin));
    const auto fill = [&](const std::vector<Side>& sides, const QColor& colour) {
        p->setBrush(QBrush(colour, Qt::SolidPattern));
        for (Side side : sides) {
            const auto base = BaseOf(g, side);
            p->drawPath(Closed({P, base[0], base[1]}));
        }
    };
    fill(body.colour1, colour1);
    fill(body.colour2, colour2);
    QPainterPath outline(P);
    for (std::size_t i = 0; i < body.outline.size(); ++i) {
        const auto base = BaseOf(g, body.outline[i]);
        if (i > 0)
            outline.lineTo(P);
        outline.lineTo(base[0]);
        outline.lineTo(base[1]);
    }
    outline.closeSubpath();
    p->setPen(border);
    p->setBrush(QBrush());
    p->drawPath(outline);
}

// The round actuators (dome, disc on a stem, motor, disc across the stem): their circles take
// the signed radii, so they follow the mirroring; the angles differ by orientation.
bool RoundActuatorPath(int style, const ValveFrame& g, bool horizontal, QPainterPath* path,
                       QPainterPath* tilde)
{
    const double m = std::min(std::abs(g.hw), std::abs(g.hh));
    const double rx = 0.4 * m * (g.hw < 0 ? -1 : 1), ry = 0.4 * m * (g.hh < 0 ? -1 : 1);
    const double cx = g.cx, cy = g.cy;
    const QPointF P = g.centre();
    // The centre of the dome, the disc and the motor, on the actuator's side.
    const QPointF E = horizontal ? QPointF(cx, cy - 0.6 * g.hh) : QPointF(cx - 0.6 * g.hw, cy);
    const QRectF circle(E.x() - rx, E.y() - ry, 2 * rx, 2 * ry);
    switch (style) {
    case 1:
        path->moveTo(P);
        path->lineTo(E);
        path->arcTo(circle, horizontal ? 0 : 90, 180);
        path->lineTo(E);
        return true;
    case 6:
    case 9:
        path->moveTo(P);
        path->lineTo(horizontal ? QPointF(cx, E.y() + ry) : QPointF(E.x() + rx, cy));
        path->arcTo(circle, horizontal ? 270 : 0, 360);
        if (style == 6)
            return true;
        // The motor's tilde stays horizontal in both orientations, like a written sign.
        tilde->moveTo(E.x() - 0.5 * rx, E.y() + 0.125 * ry);
        tilde->arcTo(QRectF(E.x() - 0.5 * rx, E.y() - 0.125 * ry, 0.5 * rx, 0.5 * ry), 180, -120);
        tilde->arcTo(QRectF(E.x(), E.y() - 0.375 * ry, 0.5 * rx, 0.5 * ry), 240, 120);
        return false;
    case 10:
        path->moveTo(horizontal ? QPointF(cx, cy - 2 * ry) : QPointF(cx - g.hw, cy));
        path->arcTo(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry), horizontal ? 90 : 180, 360);
        path->moveTo(horizontal ? QPointF(cx, cy + ry) : QPointF(cx + rx, cy));
        path->lineTo(horizontal ? QPointF(cx, cy + 2 * ry) : QPointF(cx + 0.5 * g.hw, cy));
        return true;
    default:
        return false;
    }
}

// The actuator's path in the horizontal orientation (on the -y side of the centre); the
// vertical one is the same shape on the -x side, built by exchanging the axes. Returns whether
// the shape is filled; an empty path draws nothing. The motor adds its tilde, drawn apart.
bool ActuatorPath(int style, const ValveFrame& g, bool horizontal, QPainterPath* out,
                  QPainterPath* tilde)
{
    if (style == 1 || style == 6 || style == 9 || style == 10)
        return RoundActuatorPath(style, g, horizontal, out, tilde);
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
    case 5:
        // Two strokes from the centre, then the plate on its stem.
        path = Open({P, pt(ca - 0.125 * ha, cl - 0.25 * hl)});
        path.addPath(Open({P, pt(ca + 0.125 * ha, cl - 0.25 * hl)}));
        path.addPath(Open({P, pt(ca, cl - 0.55 * hl), pt(ca - 0.5 * ha, cl - 0.55 * hl),
                           pt(ca - 0.5 * ha, cl - 0.95 * hl), pt(ca + 0.5 * ha, cl - 0.95 * hl),
                           pt(ca + 0.5 * ha, cl - 0.55 * hl), pt(ca, cl - 0.55 * hl)}));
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

template <class S> void DrawActuator(QPainter* p, const S& s, const ValveFrame& g, bool horizontal)
{
    const int width = s.ActuatorBorderThickness();
    QPen pen(QBrush(s.ActuatorBorderColor(), Qt::SolidPattern), width == 0 ? 1 : width,
             Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(0.2);
    p->setPen(pen);
    p->setBrush(QBrush(s.ActuatorColor(), Qt::SolidPattern));
    QPainterPath path, tilde;
    if (!ActuatorPath(s.ActuatorStyle(), g, horizontal, &path, &tilde))
        p->setBrush(QBrush());
    if (!path.isEmpty())
        p->drawPath(path);
    if (!tilde.isEmpty()) {
        p->setPen(QPen(QBrush(s.ActuatorColor(), Qt::SolidPattern), width + 3, Qt::SolidLine,
                       Qt::SquareCap, Qt::MiterJoin));
        p->setBrush(QBrush());
        p->drawPath(tilde);
    }
}

} // namespace

namespace {

// The valves' two colours: each triangle its own, or the customizable valve's one for both.
std::pair<QColor, QColor> ValveColours(const ZMDevicesSettings_GateValve& s)
{
    return {s.FillingColorLeft(), s.FillingColorRight()};
}

std::pair<QColor, QColor> ValveColours(const ZMDevicesSettings_ValveIsCustomizable& s)
{
    return {s.FillingColor(), s.FillingColor()};
}

template <class S>
void DrawValveFamily(QPainter* p, const S& s, const ZMItemPaintFrame& f, int typeId)
{
    const ValveFrame g = ValveFrameOf(f);
    const bool horizontal = s.Orientation() == 0;
    const double t = s.BorderThickness();
    QPen border(QBrush(t == 0.0 ? QColor(Qt::transparent) : s.BorderColor(), Qt::SolidPattern), t,
                zm_item_paint::DashStyle(s.BorderStyle()), Qt::SquareCap, Qt::MiterJoin);
    border.setMiterLimit(0.2);
    const auto [colour1, colour2] = ValveColours(s);
    DrawBody(p, colour1, colour2, g, BodyOf(typeId, horizontal), border);
    DrawActuator(p, s, g, horizontal);
}

} // namespace

void DrawGateValve(QPainter* p, const ZMDevicesSettings_GateValve& s, const ZMItemPaintFrame& f)
{
    DrawValveFamily(p, s, f, 403);
}

void DrawCornerGateValve(QPainter* p, const ZMDevicesSettings_GateValve& s,
                         const ZMItemPaintFrame& f)
{
    DrawValveFamily(p, s, f, 404);
}

void DrawBypassDevice(QPainter* p, const ZMDevicesSettings_GateValve& s, const ZMItemPaintFrame& f)
{
    DrawValveFamily(p, s, f, 405);
}

void DrawValveIsCustomizable(QPainter* p, const ZMDevicesSettings_ValveIsCustomizable& s,
                             const ZMItemPaintFrame& f)
{
    DrawValveFamily(p, s, f, 409);
}

} // namespace zm_devices_paint
