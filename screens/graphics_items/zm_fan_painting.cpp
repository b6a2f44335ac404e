#include "screens/graphics_items/zm_devices_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zm_devices_paint {

namespace {

// The fan's housing: its centre and signed radii (the signs carry the mirroring), the corner of
// the rectangle the outlet duct runs to, and the circles of the housing and the centre disc.
struct FanFrame
{
    double hx = 0, hy = 0, rx = 0, ry = 0;
    QPointF duct; // (cx + W'/2, cy - H'/2): the far side and top the duct reaches
    QRectF housing, disc;
};

FanFrame FanFrameOf(const ZMItemPaintFrame& f)
{
    const QRectF& b = f.rect;
    const double w = b.width(), h = b.height();
    double sx = w < 0 ? -1 : 1, sy = h < 0 ? -1 : 1;
    if (f.flipLeftRight)
        sx = -sx;
    if (f.flipTopBottom)
        sy = -sy;
    const double cx = b.x() + w / 2, cy = b.y() + h / 2;
    const double W = sx * std::abs(w), H = sy * std::abs(h);
    const double r = 0.45 * (std::abs(w) > std::abs(h) ? std::abs(h) : std::abs(w));
    FanFrame g;
    g.rx = sx * r;
    g.ry = sy * r;
    g.hx = cx - W / 2 + g.rx;
    g.hy = cy + H / 2 - g.ry;
    g.duct = QPointF(cx + W / 2, cy - H / 2);
    g.housing = QRectF(g.hx - g.rx, g.hy - g.ry, 2 * g.rx, 2 * g.ry);
    g.disc = QRectF(g.hx - g.rx / 3, g.hy - g.ry / 3, 2 * g.rx / 3, 2 * g.ry / 3);
    return g;
}

// The start of the outline and of the duct's part, and the duct's two lines, by orientation.
QPainterPath DuctStart(const FanFrame& g, bool side)
{
    if (side) {
        QPainterPath path(QPointF(g.hx, g.hy - g.ry));
        path.lineTo(g.duct.x(), g.hy - g.ry);
        path.lineTo(g.duct.x(), g.hy);
        return path;
    }
    QPainterPath path(QPointF(g.hx - g.rx, g.hy));
    path.lineTo(g.hx - g.rx, g.duct.y());
    path.lineTo(g.hx, g.duct.y());
    return path;
}

} // namespace

void DrawVentilator(QPainter* p, const ZMDevicesSettings_Ventilator& s, const ZMItemPaintFrame& f)
{
    const FanFrame g = FanFrameOf(f);
    const bool side = s.Orientation() == 0;
    const double start = side ? 0 : 90;

    QPainterPath outline = DuctStart(g, side);
    outline.arcTo(g.housing, start, -270);
    outline.closeSubpath();
    QPainterPath first(side ? QPointF(g.hx, g.hy - g.ry) : QPointF(g.hx - g.rx, g.hy));
    first.arcTo(g.housing, side ? 90 : 180, 180);
    first.closeSubpath();
    QPainterPath second = DuctStart(g, side);
    second.arcTo(g.housing, start, -90);
    second.closeSubpath();
    QPainterPath disc;
    disc.addEllipse(g.disc.normalized());

    const double t = s.BorderThickness();
    QPen pen(QBrush(t == 0 ? QColor(Qt::transparent) : s.BorderColor(), Qt::SolidPattern), t,
             zm_item_paint::DashStyle(s.BorderStyle()), Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(0.2);
    p->setPen(pen);
    p->setBrush(QBrush());
    p->drawPath(outline);

    // The fills come after the outline and cover the inner half of its stroke.
    const Qt::BrushStyle pattern = zm_item_paint::FillPatternStyle(s.FillingStyle());
    p->setPen(QPen(QBrush(Qt::transparent, Qt::SolidPattern), 0.0, Qt::SolidLine, Qt::SquareCap,
                   Qt::MiterJoin));
    p->setBrush(QBrush(s.FillingColorLeft(), pattern));
    p->drawPath(first);
    p->setBrush(QBrush(s.FillingColorRight(), pattern));
    p->drawPath(second);
    p->setBrush(QBrush(s.CenterColor(), Qt::SolidPattern));
    p->drawPath(disc);
}

} // namespace zm_devices_paint
