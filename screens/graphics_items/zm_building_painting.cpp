#include "screens/graphics_items/zm_building_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <initializer_list>

namespace zm_building_paint {

namespace {

using zm_item_paint::DashStyle;
using zm_item_paint::FillPatternStyle;

// A width of 0 stays a cosmetic hairline, so the outline shows at any thickness.
template <class S> QPen BorderPen(const S& s)
{
    return QPen(QBrush(s.BorderColor()), s.BorderThickness(), DashStyle(s.BorderStyle()),
                Qt::SquareCap, Qt::MiterJoin);
}

template <class S> QBrush FillingBrush(const S& s)
{
    return QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle()));
}

template <class S> QBrush OpeningBrush(const S& s)
{
    return QBrush(s.OpeningColor(), FillPatternStyle(s.OpeningFillingStyle()));
}

// The gradient over area, filled into each path without an outline; nothing for kinds other
// than 1 to 3.
template <class S>
void GradientOverlay(QPainter* p, const S& s, const QRectF& area, const ZMItemPaintFrame& f,
                     std::initializer_list<const QPainterPath*> paths)
{
    const int kind = s.FillGradient();
    if (kind < 1 || kind > 3)
        return;
    const double radius = std::sqrt(area.width() * area.width() + area.height() * area.height()) / 2;
    const QBrush brush =
        zm_item_paint::GradientBrush(QBrush(), kind, s.FillingColor(), s.LightSourceColor(),
                                     s.LightPosition(), area, f.flipLeftRight, f.flipTopBottom,
                                     radius);
    for (const QPainterPath* path : paths)
        p->fillPath(*path, brush);
}

void Draw(QPainter* p, std::initializer_list<const QPainterPath*> paths)
{
    for (const QPainterPath* path : paths)
        p->drawPath(*path);
}

// The swing doors are laid out unmirrored on the upright rectangle, then mirrored about its
// centre where the signs of the rectangle and the flags ask for it.
struct SwingDoor
{
    QRectF r;
    double b = 0, wt = 0, ct = 0;
    QPainterPath boxes, leaves, arcs, opening;
};

SwingDoor SwingDoorOf(const ZMBuildingElementsSettings_Door_3& s, const ZMItemPaintFrame& f,
                      bool twoLeaves)
{
    SwingDoor d;
    d.r = f.rect.normalized();
    d.b = s.BoxThickness();
    d.wt = s.WallThickness();
    d.ct = s.CanvasThickness();
    const double x = d.r.x(), y = d.r.y(), w = d.r.width(), h = d.r.height();
    const double b = d.b, wt = d.wt, ct = d.ct;
    d.boxes.addRect(QRectF(x, y, b, wt));
    d.boxes.addRect(QRectF(x + w - b, y, b, wt));
    d.leaves.addRect(QRectF(x + b, y + wt, ct, h - wt));
    d.arcs.moveTo(x + b + ct / 2, y + h);
    if (twoLeaves) {
        d.leaves.addRect(QRectF(x + w - b - ct, y + wt, ct, h - wt));
        d.arcs.arcTo(QRectF(x - w / 2 + 2 * b + ct, y - h + 2 * wt, w - 2 * b - ct, 2 * (h - wt)),
                     270, 90);
        d.arcs.moveTo(x + w - b - ct / 2, y + h);
        d.arcs.arcTo(QRectF(x + w / 2, y - h + 2 * wt, w - 2 * b - ct, 2 * (h - wt)), -90, -90);
    } else {
        d.arcs.arcTo(QRectF(x - w + 3 * b + ct, y - h + 2 * wt, 2 * w - 4 * b - ct, 2 * (h - wt)),
                     270, 90);
    }
    if (s.Opening())
        d.opening.addRect(QRectF(x + b, y, w - 2 * b, wt));

    const bool leftRight = (f.rect.width() < 0) != f.flipLeftRight;
    const bool topBottom = (f.rect.height() < 0) != f.flipTopBottom;
    if (leftRight || topBottom) {
        const QPointF c = d.r.center();
        const QTransform mirror = QTransform()
                                      .translate(c.x(), c.y())
                                      .scale(leftRight ? -1 : 1, topBottom ? -1 : 1)
                                      .translate(-c.x(), -c.y());
        for (QPainterPath* path : {&d.boxes, &d.leaves, &d.arcs, &d.opening})
            *path = mirror.map(*path);
    }
    return d;
}

void DrawSwingDoor(QPainter* p, const ZMBuildingElementsSettings_Door_3& s,
                   const ZMItemPaintFrame& f, bool twoLeaves)
{
    const SwingDoor d = SwingDoorOf(s, f, twoLeaves);
    p->setPen(BorderPen(s));
    // The single door outlines its opening in the first pass; the double door does not.
    if (twoLeaves)
        Draw(p, {&d.boxes, &d.leaves, &d.arcs});
    else
        Draw(p, {&d.boxes, &d.leaves, &d.arcs, &d.opening});
    p->setBrush(FillingBrush(s));
    Draw(p, {&d.boxes, &d.leaves});
    p->setBrush(OpeningBrush(s));
    p->drawPath(d.opening);
    GradientOverlay(p, s, f.rect, f, {&d.boxes, &d.leaves, &d.opening});
}

// Doors 4 to 6 in the wall band: the near end N is where the leaves start (the left end unless
// mirrored), F the far one.
struct StraightDoor
{
    double cx = 0, cy = 0, width = 0, n = 0, far = 0, kx = 1, ky = 1, b = 0, wt = 0;
    QPainterPath nearBox, farBox, opening, leaf;

    void line(double x1, double y1, double x2, double y2)
    {
        leaf.moveTo(x1, y1);
        leaf.lineTo(x2, y2);
    }
    // The face lines from the end at x, from the box's inner side to 0.1 of the width past the
    // middle towards direction.
    void faces(double x, double direction)
    {
        for (double side : {1.0, -1.0}) {
            const double y = cy + side * ky * wt / 2;
            line(x, y, cx + direction * 0.1 * width, y);
        }
    }
};

StraightDoor StraightDoorOf(const ZMBuildingElementsSettings_Door_6& s, const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    StraightDoor d;
    d.cx = r.x() + r.width() / 2;
    d.cy = r.y() + r.height() / 2;
    d.width = std::abs(r.width());
    d.kx = (r.width() < 0 ? -1 : 1) * (f.flipLeftRight ? -1 : 1);
    d.ky = (r.height() < 0 ? -1 : 1) * (f.flipTopBottom ? -1 : 1);
    d.n = d.cx - d.kx * d.width / 2;
    d.far = d.cx + d.kx * d.width / 2;
    d.b = s.BoxThickness();
    d.wt = s.WallThickness();
    const double left = d.cx - d.width / 2, right = d.cx + d.width / 2, top = d.cy - d.wt / 2;
    const QRectF leftBox(left, top, d.b, d.wt), rightBox(right - d.b, top, d.b, d.wt);
    d.nearBox.addRect(d.kx > 0 ? leftBox : rightBox);
    d.farBox.addRect(d.kx > 0 ? rightBox : leftBox);
    if (s.Opening())
        d.opening.addRect(QRectF(left + d.b, top, d.width - 2 * d.b, d.wt));
    return d;
}

void BoxOutline(StraightDoor& d, double end, double inward)
{
    d.leaf.moveTo(end, d.cy - d.ky * d.wt / 2);
    d.leaf.lineTo(end, d.cy + d.ky * d.wt / 2);
    d.leaf.lineTo(end + inward * d.b, d.cy + d.ky * d.wt / 2);
    d.leaf.lineTo(end + inward * d.b, d.cy - d.ky * d.wt / 2);
    d.leaf.closeSubpath();
}

void DrawStraightDoor(QPainter* p, const ZMBuildingElementsSettings_Door_6& s,
                      const ZMItemPaintFrame& f, int door)
{
    StraightDoor d = StraightDoorOf(s, f);
    const double nearInner = d.n + d.kx * d.b, farInner = d.far - d.kx * d.b;
    if (door == 4) {
        BoxOutline(d, d.n, d.kx);
        BoxOutline(d, d.far, -d.kx);
        d.line(nearInner, d.cy, d.cx + d.kx * 0.1 * d.width, d.cy);
        d.faces(farInner, -d.kx);
    } else if (door == 5) {
        d.line(nearInner, d.cy, d.far, d.cy);
    } else {
        d.faces(nearInner, -d.kx);
        d.faces(farInner, d.kx);
    }
    p->setPen(QPen(QBrush(s.OpeningColor()), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p->drawPath(d.opening);
    p->setBrush(OpeningBrush(s));
    p->drawPath(d.opening);
    p->setBrush(FillingBrush(s));
    Draw(p, {&d.leaf, &d.nearBox, &d.farBox});
    p->setPen(BorderPen(s));
    Draw(p, {&d.leaf, &d.nearBox, &d.farBox});
    GradientOverlay(p, s, f.rect, f, {&d.nearBox, &d.farBox, &d.opening});
}

} // namespace

double BeginPaint(QPainter* painter, int transparency, bool visible, double shownWhenHidden)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = zm_item_paint::Opacity(transparency, visible);
    painter->setOpacity(opacity > 0 ? opacity : shownWhenHidden);
    return opacity;
}

void EndPaint(QPainter* painter)
{
    painter->restore();
}

void DrawWall(QPainter* p, const ZMBuildingElementsSettings_Wall& s, const ZMItemPaintFrame& f)
{
    const QRectF& b = f.rect;
    const double t = s.WallThickness();
    QPainterPath wall;
    wall.addRect(QRectF(b.x(), b.y() + 0.5 * b.height() - 0.5 * t, b.width(), t));
    p->setPen(BorderPen(s));
    p->drawPath(wall);
    p->setBrush(FillingBrush(s));
    p->drawPath(wall);
    GradientOverlay(p, s, b, f, {&wall});
}

void DrawDoor1(QPainter* p, const ZMBuildingElementsSettings_Door_3& s, const ZMItemPaintFrame& f)
{
    DrawSwingDoor(p, s, f, false);
}

void DrawDoor2(QPainter* p, const ZMBuildingElementsSettings_Door_3& s, const ZMItemPaintFrame& f)
{
    DrawSwingDoor(p, s, f, true);
}

void DrawDoor3(QPainter* p, const ZMBuildingElementsSettings_Door_3& s, const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    const double side = std::min(r.width(), r.height());
    const double x0 = r.x() + (r.width() - side) * 0.5, y0 = r.y() + (r.height() - side) * 0.5;
    const double cx = x0 + side / 2, cy = y0 + side / 2;
    const double b = s.BoxThickness(), wt = s.WallThickness(), ct = s.CanvasThickness();
    const double radius = side / 2 - b;
    const double kx = (side < 0 ? -1 : 1) * (f.flipLeftRight ? -1 : 1);
    const double ky = (side < 0 ? -1 : 1) * (f.flipTopBottom ? -1 : 1);

    QPainterPath boxes;
    for (double end : {-1.0, 1.0}) {
        const double outer = cx + end * kx * side / 2, inner = outer - end * kx * b;
        boxes.moveTo(outer, cy - wt / 2);
        boxes.lineTo(outer, cy + wt / 2);
        boxes.lineTo(inner, cy + wt / 2);
        boxes.lineTo(inner, cy - wt / 2);
        boxes.lineTo(outer, cy - wt / 2);
    }
    const QRectF drumRect(cx - kx * radius, cy - ky * radius, 2 * kx * radius, 2 * ky * radius);
    QPainterPath drum;
    drum.arcMoveTo(drumRect, 120);
    drum.arcTo(drumRect, 120, 120);
    drum.arcMoveTo(drumRect, 300);
    drum.arcTo(drumRect, 300, 120);

    // Each wing: its angle and the signs of its two offsets from the centre and the tip.
    struct Wing
    {
        double angle, ox, oy;
    };
    QPainterPath wings;
    for (const Wing& wing : {Wing{4.19, -1, -1}, Wing{2.09, -1, 1}, Wing{1.05, 1, 1},
                             Wing{5.24, 1, -1}}) {
        const QPointF tip(std::trunc(cx + kx * radius * std::cos(wing.angle)),
                          std::trunc(cy + ky * radius * std::sin(wing.angle)));
        wings.moveTo(cx, cy + wing.oy * ky * ct);
        wings.lineTo(tip);
        wings.lineTo(tip.x() + wing.ox * kx * ct, tip.y() - wing.oy * ky * ct);
        wings.lineTo(cx + wing.ox * kx * ct, cy);
        wings.lineTo(cx, cy + wing.oy * ky * ct);
    }
    QPainterPath opening;
    if (s.Opening())
        opening.addRect(QRectF(x0 + b, cy - wt / 2, side - 2 * b, wt));

    p->setPen(BorderPen(s));
    p->drawPath(opening);
    p->setBrush(OpeningBrush(s));
    p->drawPath(opening);
    p->setBrush(FillingBrush(s));
    p->drawPath(boxes);
    p->setPen(BorderPen(s));
    Draw(p, {&boxes, &wings});
    p->setBrush(Qt::NoBrush);
    p->drawPath(drum);
    GradientOverlay(p, s, QRectF(x0, y0, side, side), f, {&wings, &opening});
}

void DrawDoor4(QPainter* p, const ZMBuildingElementsSettings_Door_6& s, const ZMItemPaintFrame& f)
{
    DrawStraightDoor(p, s, f, 4);
}

void DrawDoor5(QPainter* p, const ZMBuildingElementsSettings_Door_6& s, const ZMItemPaintFrame& f)
{
    DrawStraightDoor(p, s, f, 5);
}

void DrawDoor6(QPainter* p, const ZMBuildingElementsSettings_Door_6& s, const ZMItemPaintFrame& f)
{
    DrawStraightDoor(p, s, f, 6);
}

void DrawStairs4(QPainter* p, const ZMBuildingElementsSettings_Stairs_4& s,
                 const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    const double rx = 0.5 * r.width(), ry = 0.5 * r.height();
    const QPointF c(r.x() + rx, r.y() + ry);
    QPainterPath inner, middle, outer, treads;
    inner.addEllipse(c, 0.33 * rx, 0.33 * ry);
    middle.addEllipse(c, 0.66 * rx, 0.66 * ry);
    outer.addEllipse(r);
    // The angle is summed step by step, so the ends fall where that sum puts them.
    double angle = 0;
    for (int k = 0; k < 20; ++k) {
        treads.moveTo(c);
        treads.lineTo(std::trunc(c.x() + rx * std::cos(angle)),
                      std::trunc(c.y() + ry * std::sin(angle)));
        angle += 0.3141592653589793;
    }
    const double depth = 0.05 * r.height();
    for (double side : {-1.0, 1.0}) {
        const QPointF tip(c.x() + side * 0.66 * rx, c.y());
        for (double spread : {0.7, 0.62}) {
            treads.moveTo(tip);
            treads.lineTo(c.x() + side * spread * rx, c.y() - side * depth);
        }
    }
    p->setPen(BorderPen(s));
    Draw(p, {&treads, &inner, &middle, &outer});
    p->setBrush(Qt::NoBrush);
    Draw(p, {&treads, &inner, &middle, &outer});
}

} // namespace zm_building_paint
