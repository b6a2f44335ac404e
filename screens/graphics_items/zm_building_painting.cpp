/*
 * Turns the settings and the rectangle of a building element into painter paths and draws them in
 * layers. The routines keep nothing between calls: they work out the geometry, then outline, fill
 * and lay the gradient, and since later passes cover earlier ones the order of those steps shapes
 * the picture. They change the painter's pen and brush without putting them back; BeginPaint saves
 * the painter's state and EndPaint restores it, so a drawing belongs between the two. A rectangle
 * may have a negative width or height, which mirrors the figure just as a flip flag does, and the
 * two together cancel out.
 */
#include "screens/graphics_items/zm_building_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zm_building_paint {

namespace {

using zm_item_paint::DashStyle;
using zm_item_paint::FillPatternStyle;

// A width of 0 stays a cosmetic hairline, so the outline shows at any thickness.
template <class S> QPen BorderPen(const S& s)
{
    // Square caps carry an open stroke half the thickness past its end points, and miter joins
    // keep the corners sharp. Both count for thick borders, where the drawn figure is larger than
    // its path.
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
// The radial kind reaches radius, half the area's diagonal unless given.
template <class S>
void GradientOverlay(QPainter* p, const S& s, const QRectF& area, const ZMItemPaintFrame& f,
                     std::initializer_list<const QPainterPath*> paths, double radius = -1)
{
    // The test on the kind comes before any other work, so a plain filling costs nothing more and
    // keeps the look of the earlier passes.
    const int kind = s.FillGradient();
    if (kind < 1 || kind > 3)
        return;
    // A negative radius is the mark for "not given". Squaring makes the signs of a mirrored area
    // drop out: 30 by 40 and -30 by 40 both give 50 / 2 = 25.
    if (radius < 0)
        radius = std::sqrt(area.width() * area.width() + area.height() * area.height()) / 2;
    const QBrush brush = zm_item_paint::GradientBrush(QBrush(), kind, s.FillingColor(),
                                                      s.LightSourceColor(), s.LightPosition(), area,
                                                      f.flipLeftRight, f.flipTopBottom, radius);
    // fillPath uses neither the painter's pen nor its brush. As an outline is centred on its path,
    // a gradient laid after it covers the inner half of a thick border. An empty path, such as an
    // opening that is switched off, adds nothing.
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
    // The normalized rectangle, so its width and height are not negative and the layout below can
    // add offsets from the top left corner.
    QRectF r;
    // Box width, wall thickness and leaf thickness, in the units of the rectangle.
    double b = 0, wt = 0, ct = 0;
    QPainterPath boxes, leaves, arcs, opening;
};

SwingDoor SwingDoorOf(const ZMBuildingElementsSettings_Door_3& s, const ZMItemPaintFrame& f,
                      bool twoLeaves)
{
    SwingDoor d;
    // The signs dropped here are read again from f.rect further down, where they decide on the
    // mirroring.
    d.r = f.rect.normalized();
    d.b = s.BoxThickness();
    d.wt = s.WallThickness();
    d.ct = s.CanvasThickness();
    const double x = d.r.x(), y = d.r.y(), w = d.r.width(), h = d.r.height();
    const double b = d.b, wt = d.wt, ct = d.ct;
    d.boxes.addRect(QRectF(x, y, b, wt));
    d.boxes.addRect(QRectF(x + w - b, y, b, wt));
    d.leaves.addRect(QRectF(x + b, y + wt, ct, h - wt));
    // The swing arc starts at the middle of the leaf's free end. Without this move, arcTo would
    // join the arc to the last point of the path by a straight line.
    d.arcs.moveTo(x + b + ct / 2, y + h);
    if (twoLeaves) {
        d.leaves.addRect(QRectF(x + w - b - ct, y + wt, ct, h - wt));
        // Each leaf swings to the middle of the door here, so the ellipse is narrower than for one
        // leaf: its right side is x + w / 2. The second arc runs the other way, with a sweep of
        // -90, and both end at (x + w / 2, y + wt).
        d.arcs.arcTo(QRectF(x - w / 2 + 2 * b + ct, y - h + 2 * wt, w - 2 * b - ct, 2 * (h - wt)),
                     270, 90);
        d.arcs.moveTo(x + w - b - ct / 2, y + h);
        d.arcs.arcTo(QRectF(x + w / 2, y - h + 2 * wt, w - 2 * b - ct, 2 * (h - wt)), -90, -90);
    } else {
        // The ellipse is centred on the leaf's hinge and touches the inner side of the opposite
        // box. Qt counts angles counterclockwise from three o'clock, so 270 is the bottom and a
        // sweep of 90 ends at the right. With x = y = 0, w = 100, h = 90, b = wt = 10 and ct = 4
        // the rectangle runs from -66 to 90 across and from -70 to 90 down: the arc goes from (12,
        // 90) to (90, 10).
        d.arcs.arcTo(QRectF(x - w + 3 * b + ct, y - h + 2 * wt, 2 * w - 4 * b - ct, 2 * (h - wt)),
                     270, 90);
    }
    if (s.Opening())
        d.opening.addRect(QRectF(x + b, y, w - 2 * b, wt));

    // Comparing the sign with the flag is an exclusive or: a negative width with the flag set
    // leaves the door unmirrored.
    const bool leftRight = (f.rect.width() < 0) != f.flipLeftRight;
    const bool topBottom = (f.rect.height() < 0) != f.flipTopBottom;
    if (leftRight || topBottom) {
        const QPointF c = d.r.center();
        // QTransform applies the last call to a point first: the centre moves to the origin, the
        // axes change sign, then the centre moves back. The other order would throw the door out
        // of its rectangle.
        const QTransform mirror = QTransform()
                                      .translate(c.x(), c.y())
                                      .scale(leftRight ? -1 : 1, topBottom ? -1 : 1)
                                      .translate(-c.x(), -c.y());
        // The paths are replaced in place, all four with the same transform, so boxes, leaves,
        // arcs and opening stay in line.
        for (QPainterPath* path : {&d.boxes, &d.leaves, &d.arcs, &d.opening})
            *path = mirror.map(*path);
    }
    return d;
}

// The four wings of the revolving door, thin quadrilaterals from the centre to the drum, their
// tips cut toward zero to whole numbers; a diamond of ct stays open at the centre.
QPainterPath RevolvingDoorWings(QPointF c, double kx, double ky, double radius, double ct)
{
    const double cx = c.x(), cy = c.y();
    // Each wing: its angle and the signs of its two offsets from the centre and the tip.
    struct Wing
    {
        // The angle is in radians with y pointing down, about 240, 120, 60 and 300 degrees in the
        // order of the list. ox and oy must carry the signs of its cosine and sine, or the wing
        // would cross the centre.
        double angle, ox, oy;
    };
    QPainterPath wings;
    for (const Wing& wing :
         {Wing{4.19, -1, -1}, Wing{2.09, -1, 1}, Wing{1.05, 1, 1}, Wing{5.24, 1, -1}}) {
        // The cut works on the finished coordinate, not on the offset, so a tip depends on where
        // the door stands. With the centre at (50, 50) and a radius of 40, the wing at 1.05
        // reaches (69.90, 84.70) and is cut to (69, 84).
        const QPointF tip(std::trunc(cx + kx * radius * std::cos(wing.angle)),
                          std::trunc(cy + ky * radius * std::sin(wing.angle)));
        wings.moveTo(cx, cy + wing.oy * ky * ct);
        wings.lineTo(tip);
        wings.lineTo(tip.x() + wing.ox * kx * ct, tip.y() - wing.oy * ky * ct);
        wings.lineTo(cx + wing.ox * kx * ct, cy);
        wings.lineTo(cx, cy + wing.oy * ky * ct);
    }
    return wings;
}

void DrawSwingDoor(QPainter* p, const ZMBuildingElementsSettings_Door_3& s,
                   const ZMItemPaintFrame& f, bool twoLeaves)
{
    // The arcs take part in the outline pass alone. Drawn with the filling brush, an open arc
    // would be closed by its chord and filled as an area.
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
    // Still under the border pen, so the opening of the double door gets its outline here. With
    // the opening switched off the path is empty and nothing is drawn.
    p->drawPath(d.opening);
    GradientOverlay(p, s, f.rect, f, {&d.boxes, &d.leaves, &d.opening});
}

// Doors 4 to 6 in the wall band: the near end N is where the leaves start (the left end unless
// mirrored), F the far one.
struct StraightDoor
{
    // width has no sign; the direction lies in kx and ky, which are 1 or -1. n and far are the
    // outer ends, so a step inward is n + kx * d or far - kx * d.
    double cx = 0, cy = 0, width = 0, n = 0, far = 0, kx = 1, ky = 1, b = 0, wt = 0;
    // The boxes and the opening are areas, while leaf gathers the leaf strokes and, for door 4,
    // the box outlines too.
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
    // Sign times flag, so a negative width and a flip give 1 again. For x = 100 and a width of
    // -100 the centre is 50, kx is -1, the near end n is 100 and far is 0.
    d.kx = (r.width() < 0 ? -1 : 1) * (f.flipLeftRight ? -1 : 1);
    d.ky = (r.height() < 0 ? -1 : 1) * (f.flipTopBottom ? -1 : 1);
    d.n = d.cx - d.kx * d.width / 2;
    d.far = d.cx + d.kx * d.width / 2;
    d.b = s.BoxThickness();
    d.wt = s.WallThickness();
    // These are the true left, right and top whatever the mirroring, as QRectF wants them. The
    // wall band is centred on cy with the height wt, so the rectangle's own height moves only its
    // centre.
    const double left = d.cx - d.width / 2, right = d.cx + d.width / 2, top = d.cy - d.wt / 2;
    const QRectF leftBox(left, top, d.b, d.wt), rightBox(right - d.b, top, d.b, d.wt);
    // Mirroring swaps the roles of the two boxes instead of moving them.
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
    // The leaves start at the inner sides of the boxes. For a door from 0 to 100 with boxes of 10,
    // unmirrored, these are 10 and 90.
    const double nearInner = d.n + d.kx * d.b, farInner = d.far - d.kx * d.b;
    if (door == 4) {
        // Door 4 has one leaf on the centre line and one drawn by its two faces, overlapping by a
        // fifth of the width. In a door from 0 to 100 with boxes of 10, the single line runs from
        // 10 to 60 and the faces from 90 back to 40.
        BoxOutline(d, d.n, d.kx);
        BoxOutline(d, d.far, -d.kx);
        d.line(nearInner, d.cy, d.cx + d.kx * 0.1 * d.width, d.cy);
        d.faces(farInner, -d.kx);
    } else if (door == 5) {
        // The one leaf of door 5 runs on to the outer end, across the far box.
        d.line(nearInner, d.cy, d.far, d.cy);
    } else {
        // The directions are turned round against door 4, so both leaves stop short of the middle:
        // 10 to 40 and 90 to 60 in the same example, with a gap from 40 to 60.
        d.faces(nearInner, -d.kx);
        d.faces(farInner, d.kx);
    }
    // A pen of width 0 is a cosmetic line one pixel wide at any scale, so the opening is edged in
    // its own colour and not in the border's.
    p->setPen(QPen(QBrush(s.OpeningColor()), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p->drawPath(d.opening);
    p->setBrush(OpeningBrush(s));
    p->drawPath(d.opening);
    p->setBrush(FillingBrush(s));
    // The opening's pen is still set in this pass. The border pass has to follow it, so that the
    // border lies over those hairlines; it fills the shapes once more, since the brush stays.
    Draw(p, {&d.leaf, &d.nearBox, &d.farBox});
    p->setPen(BorderPen(s));
    Draw(p, {&d.leaf, &d.nearBox, &d.farBox});
    GradientOverlay(p, s, f.rect, f, {&d.nearBox, &d.farBox, &d.opening});
}

// The stairs' figure coordinates: (u, v) from the centre, mirrored by the signs; every stroke
// and dot goes into one path.
struct StairsFigure
{
    // sx and sy are the mirror signs, hw and hh half the size; f is the width of the flight and p
    // the distance between two steps.
    double cx = 0, cy = 0, sx = 1, sy = 1, hw = 0, hh = 0, w = 0, h = 0, f = 0, p = 0;
    QPainterPath path;

    // All strokes, dots and arrowheads pass through here, so a figure can be written once for the
    // unmirrored case, with u from -hw to hw and v from -hh to hh.
    QPointF at(double u, double v) const { return QPointF(cx + sx * u, cy + sy * v); }
    void stroke(std::initializer_list<QPointF> figurePoints)
    {
        bool first = true;
        for (const QPointF& q : figurePoints) {
            if (first)
                path.moveTo(at(q.x(), q.y()));
            else
                path.lineTo(at(q.x(), q.y()));
            first = false;
        }
    }
    void dot(double u, double v)
    {
        // The centre is mirrored but the size is not, so the dot stays a circle 4 across.
        const QPointF c = at(u, v);
        path.addEllipse(QRectF(c.x() - 2, c.y() - 2, 4, 4));
    }
    // Two strokes from the tip, 5 back along the walking line (direction du, dv) and 5 aside.
    void arrowhead(double u, double v, double du, double dv)
    {
        // With the tip at (50, 0) and the direction (1, 0) the strokes end at (45, 5) and (45,
        // -5). The direction has to be a unit vector along one axis for the head to keep this
        // shape.
        const double side[] = {1, -1};
        for (double k : side)
            stroke({{u, v}, {u - 5 * du + 5 * k * dv, v - 5 * dv + 5 * k * du}});
    }
};

StairsFigure StairsFigureOf(const ZMBuildingElementsSettings_Stairs_3& s, const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    StairsFigure g;
    g.w = std::abs(r.width());
    g.h = std::abs(r.height());
    g.cx = r.x() + r.width() / 2;
    g.cy = r.y() + r.height() / 2;
    g.hw = g.w / 2;
    g.hh = g.h / 2;
    g.sx = (r.width() < 0 ? -1 : 1) * (f.flipLeftRight ? -1 : 1);
    g.sy = (r.height() < 0 ? -1 : 1) * (f.flipTopBottom ? -1 : 1);
    g.f = s.BoxThickness();
    g.p = s.WallThickness();
    return g;
}

// A step quotient cut toward zero; false when it is no finite number in the 32-bit range. A
// pitch far below one unit, which only a project file can bring, would give a paint without
// end, so the count stops at kMaxStairSteps.
bool StepCount(double quotient, int* count)
{
    // A pitch of 0 gives an infinite quotient, or no number when the length is 0 too; both return
    // false and leave count untouched, so callers draw no steps. A quotient of 3.33 gives 3. A
    // negative count is passed on, and the callers' loops then do not run.
    const double cut = std::trunc(quotient);
    if (!std::isfinite(cut) || cut < -2147483648.0 || cut > 2147483647.0)
        return false;
    *count = int(std::min(cut, double(kMaxStairSteps)));
    return true;
}

void StrokeStairs(QPainter* painter, const ZMBuildingElementsSettings_Stairs_3& s,
                  const QPainterPath& path)
{
    // The path is stroked twice, first with the brush the painter came with and then without one.
    // Antialiased or translucent lines come out denser than after a single pass.
    painter->setPen(BorderPen(s));
    painter->drawPath(path);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

// The mirrored edges of the rooms, connectors, corners and windows: L and R the starting and the
// far vertical edge, T and B the horizontal ones; a distance d inward is L + sx * d and so on.
struct Edges
{
    // l may be greater than r, and t greater than b. For 0 to 100 flipped left to right, sx is -1,
    // l is 100 and r is 0, and 10 inward from l is 100 - 10 = 90.
    double cx = 0, cy = 0, sx = 1, sy = 1, w = 0, h = 0, l = 0, r = 0, t = 0, b = 0;
};

Edges EdgesOf(const ZMItemPaintFrame& f)
{
    const QRectF& rect = f.rect;
    Edges e;
    e.w = std::abs(rect.width());
    e.h = std::abs(rect.height());
    e.cx = rect.x() + rect.width() * 0.5;
    e.cy = rect.y() + rect.height() * 0.5;
    e.sx = (rect.width() < 0 ? -1 : 1) * (f.flipLeftRight ? -1 : 1);
    e.sy = (rect.height() < 0 ? -1 : 1) * (f.flipTopBottom ? -1 : 1);
    e.l = e.cx - e.sx * e.w * 0.5;
    e.r = e.cx + e.sx * e.w * 0.5;
    e.t = e.cy - e.sy * e.h * 0.5;
    e.b = e.cy + e.sy * e.h * 0.5;
    return e;
}

QPainterPath Polyline(std::initializer_list<QPointF> points, bool close)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& q : points) {
        if (first)
            path.moveTo(q);
        else
            path.lineTo(q);
        first = false;
    }
    // Closing joins the last corner to the first like any other. Callers that repeat the first
    // point instead leave the path open there, with two caps at that corner.
    if (close)
        path.closeSubpath();
    return path;
}

// Outlined with the painter's entry brush, then filled and outlined, then the gradient.
void TwoPassWithGradient(QPainter* p, const ZMBuildingElementsSettings_RectangularRoom& s,
                         const QPainterPath& path, const ZMItemPaintFrame& f)
{
    p->setPen(BorderPen(s));
    p->drawPath(path);
    p->setBrush(FillingBrush(s));
    p->drawPath(path);
    GradientOverlay(p, s, f.rect, f, {&path});
}

} // namespace

// The result is the item's own opacity, not the one set on the painter: a hidden item returns 0 or
// less even when it is painted with shownWhenHidden, so the caller can tell the two cases apart.
double BeginPaint(QPainter* painter, int transparency, bool visible, double shownWhenHidden)
{
    // Saved before the first change, so that the restore in EndPaint also takes back the render
    // hint and the opacity. The calls must be paired, as save and restore work on a stack.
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
    // The wall is a band of thickness t around the middle of the height: from y = 0 with a height
    // of 60 and t = 10 it covers 25 to 35. Half of a negative height still leads to the middle.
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
    // The revolving door needs a square, so the shorter side counts and the rest is split evenly.
    // A rectangle of 100 by 60 at the origin gives side = 60, x0 = 20, y0 = 0 and the centre (50,
    // 30).
    const double side = std::min(r.width(), r.height());
    const double x0 = r.x() + (r.width() - side) * 0.5, y0 = r.y() + (r.height() - side) * 0.5;
    const double cx = x0 + side / 2, cy = y0 + side / 2;
    const double b = s.BoxThickness(), wt = s.WallThickness(), ct = s.CanvasThickness();
    // The drum fits between the inner sides of the two boxes.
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
    // Two arcs of 120 degrees, from 120 to 240 on the left and from 300 to 60 on the right, leave
    // passages of 60 degrees above and below. Their ends lie close to the tips of the wings.
    // arcMoveTo starts a new subpath, without which a line would join the arcs.
    drum.arcMoveTo(drumRect, 120);
    drum.arcTo(drumRect, 120, 120);
    drum.arcMoveTo(drumRect, 300);
    drum.arcTo(drumRect, 300, 120);

    const QPainterPath wings = RevolvingDoorWings(QPointF(cx, cy), kx, ky, radius, ct);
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
    // The drum is drawn without a brush, since filled arcs would be closed by their chords and
    // hide parts of the wings.
    p->setBrush(Qt::NoBrush);
    p->drawPath(drum);
    // The gradient spans the square and not the item's rectangle. The boxes are left out and keep
    // the plain filling.
    GradientOverlay(p, s, QRectF(x0, y0, side, side), f, {&wings, &opening});
}

void DrawWindow1(QPainter* p, const ZMBuildingElementsSettings_Window_1& s,
                 const ZMItemPaintFrame& f)
{
    const Edges e = EdgesOf(f);
    const double b = s.BoxThickness(), r = s.WallThickness(), sx = e.sx, cy = e.cy;
    // a and z are the inner sides of the near and the far box. From 0 to 100 with boxes of 8 they
    // are 8 and 92, the squares cover 8 to 18 and 82 to 92, and the centre line runs from 18 to
    // 82.
    const double a = e.l + sx * b, z = e.r - sx * b, top = cy - r * 0.5, bottom = cy + r * 0.5;
    const QPainterPath centre = Polyline({{a + sx * 10, cy}, {z - sx * 10, cy}}, false);
    QPainterPath nearBox, farBox, nearSquare, farSquare, opening;
    // QRectF needs the lower x as its start, so a mirrored window starts from the other side: with
    // l = 100 and b = 8 the near box begins at a = 92.
    nearBox.addRect(QRectF(sx > 0 ? e.l : a, top, b, r));
    farBox.addRect(QRectF(sx > 0 ? z : e.r, top, b, r));
    nearSquare.addRect(QRectF(sx > 0 ? a : a - 10, cy - 5, 10, 10));
    farSquare.addRect(QRectF(sx > 0 ? z - 10 : z, cy - 5, 10, 10));
    // The outline goes round the two squares, so the opening does not cover them and a gradient
    // over both paints no point twice.
    if (s.Opening())
        opening = Polyline({{a, top},
                            {z, top},
                            {z, cy - 5},
                            {z - sx * 10, cy - 5},
                            {z - sx * 10, cy + 5},
                            {z, cy + 5},
                            {z, bottom},
                            {a, bottom},
                            {a, cy + 5},
                            {a + sx * 10, cy + 5},
                            {a + sx * 10, cy - 5},
                            {a, cy - 5},
                            {a, top}},
                           false);
    // The opening comes first, and the next pass fills the boxes and squares with the opening's
    // brush as well. The filling pass then goes over those but not over the opening, which keeps
    // its own brush.
    p->setBrush(OpeningBrush(s));
    p->drawPath(opening);
    p->setPen(BorderPen(s));
    Draw(p, {&centre, &nearBox, &farBox, &nearSquare, &farSquare, &opening});
    p->setBrush(FillingBrush(s));
    Draw(p, {&centre, &nearBox, &farBox, &nearSquare, &farSquare});
    // The radial gradient lights the squares too; the linear ones leave them in the filling.
    if (s.FillGradient() == 3)
        GradientOverlay(p, s, f.rect, f, {&nearBox, &farBox, &nearSquare, &farSquare, &opening});
    else
        GradientOverlay(p, s, f.rect, f, {&nearBox, &farBox, &opening});
}

void DrawWindow2(QPainter* p, const ZMBuildingElementsSettings_Window_2& s,
                 const ZMItemPaintFrame& f)
{
    const Edges e = EdgesOf(f);
    const double r = s.WallThickness(), sx = e.sx, cy = e.cy;
    // first and second are the two faces of the wall, and inner lies 5 from first. With cy = 30
    // and r = 20 they are 20, 40 and 25; flipped top to bottom they are 40, 20 and 35.
    const double first = cy - e.sy * r * 0.5, second = cy + e.sy * r * 0.5;
    const double inner = first + e.sy * 5;
    QPainterPath frame;
    for (double end : {e.l, e.r}) {
        // end is a copy of e.l or e.r, so the exact comparison holds, and the small square at each
        // end points inward.
        const double in = end == e.l ? sx * 5 : -sx * 5;
        frame.addPath(Polyline(
            {{end, first}, {end + in, first}, {end + in, inner}, {end, inner}, {end, first}},
            false));
    }
    for (double y : {first, inner, second})
        frame.addPath(Polyline({{e.l, y}, {e.r, y}}, false));
    QPainterPath opening;
    if (s.Opening())
        opening = Polyline({{e.l, cy + r * 0.5},
                            {e.r, cy + r * 0.5},
                            {e.r, cy - r * 0.5},
                            {e.l, cy - r * 0.5},
                            {e.l, cy + r * 0.5}},
                           false);
    // The gradient goes down first here, unlike in the other elements, so the opening's brush lies
    // over it and it shows only as far as that brush lets it through.
    GradientOverlay(p, s, f.rect, f, {&opening});
    p->setPen(BorderPen(s));
    p->setBrush(OpeningBrush(s));
    Draw(p, {&opening, &frame});
}

void DrawRectangularRoom(QPainter* p, const ZMBuildingElementsSettings_RectangularRoom& s,
                         const ZMItemPaintFrame& f)
{
    const Edges e = EdgesOf(f);
    const double r = s.WallThickness();
    QPainterPath ring;
    ring.addRect(QRectF(e.l, e.t, e.sx * e.w, e.sy * e.h));
    // A path fills by the odd-even rule unless told otherwise, so the second rectangle cuts the
    // room out of the first and leaves the walls. A room of 100 by 60 with walls of 10 has a hole
    // of 80 by 40.
    ring.addRect(QRectF(e.l + e.sx * r, e.t + e.sy * r, e.sx * e.w - 2 * e.sx * r,
                        e.sy * e.h - 2 * e.sy * r));
    TwoPassWithGradient(p, s, ring, f);
}

void DrawTConnector(QPainter* p, const ZMBuildingElementsSettings_RectangularRoom& s,
                    const ZMItemPaintFrame& f)
{
    const Edges e = EdgesOf(f);
    // The crossbar lies along t and band is its inner side. The stem is as thick as the bar and
    // centred: for a width of 100 and r = 10 it runs from 45 to 55.
    const double r = s.WallThickness(), a = r * 0.5, band = e.t + e.sy * r;
    TwoPassWithGradient(p, s,
                        Polyline({{e.l, e.t},
                                  {e.l, band},
                                  {e.cx - e.sx * a, band},
                                  {e.cx - e.sx * a, e.b},
                                  {e.cx + e.sx * a, e.b},
                                  {e.cx + e.sx * a, band},
                                  {e.r, band},
                                  {e.r, e.t}},
                                 true),
                        f);
}

void DrawXConnector(QPainter* p, const ZMBuildingElementsSettings_RectangularRoom& s,
                    const ZMItemPaintFrame& f)
{
    const Edges e = EdgesOf(f);
    const double a = s.WallThickness() * 0.5;
    // One closed outline of twelve corners, not two crossing bars: under the odd-even rule the
    // square where the bars overlap would stay empty.
    const double left = e.cx - e.sx * a, right = e.cx + e.sx * a;
    const double upper = e.cy - e.sy * a, lower = e.cy + e.sy * a;
    TwoPassWithGradient(p, s,
                        Polyline({{left, e.t},
                                  {right, e.t},
                                  {right, upper},
                                  {e.r, upper},
                                  {e.r, lower},
                                  {right, lower},
                                  {right, e.b},
                                  {left, e.b},
                                  {left, lower},
                                  {e.l, lower},
                                  {e.l, upper},
                                  {left, upper}},
                                 true),
                        f);
}

void DrawLConnector(QPainter* p, const ZMBuildingElementsSettings_RectangularRoom& s,
                    const ZMItemPaintFrame& f)
{
    const Edges e = EdgesOf(f);
    const double r = s.WallThickness();
    TwoPassWithGradient(p, s,
                        Polyline({{e.l, e.t},
                                  {e.l, e.b},
                                  {e.l + e.sx * r, e.b},
                                  {e.l + e.sx * r, e.t + e.sy * r},
                                  {e.r, e.t + e.sy * r},
                                  {e.r, e.t}},
                                 true),
                        f);
}

void DrawCorners(QPainter* p, const ZMBuildingElementsSettings_RectangularRoom& s,
                 const ZMItemPaintFrame& f)
{
    const Edges e = EdgesOf(f);
    const double r = s.WallThickness(), sx = e.sx, sy = e.sy;
    // The arms meet at the corner of r and t and stop 20 short of the far ends, where the end
    // pieces take over. For 100 by 80 with r = 10 the upright arm covers x 90 to 100 and y 0 to
    // 60, its end piece y 60 to 80.
    const QPainterPath arms = Polyline({{e.r, e.t},
                                        {e.r, e.b - 20 * sy},
                                        {e.r - sx * r, e.b - 20 * sy},
                                        {e.r - sx * r, e.t + sy * r},
                                        {e.l + 20 * sx, e.t + sy * r},
                                        {e.l + 20 * sx, e.t}},
                                       true);
    QPainterPath ends;
    // The smaller coordinate is the start of the rectangle in mirrored cases too, as the sizes r
    // and 20 are given without a sign.
    ends.addRect(QRectF(std::min(e.r, e.r - sx * r), std::min(e.b, e.b - 20 * sy), r, 20));
    ends.addRect(QRectF(std::min(e.l, e.l + 20 * sx), std::min(e.t, e.t + sy * r), 20, r));
    QPen outline = BorderPen(s);
    // A pen of width 0 would still draw a hairline, so for this element the colour is made
    // transparent to get no outline at all.
    if (s.BorderThickness() == 0)
        outline.setColor(Qt::transparent);
    p->setPen(outline);
    Draw(p, {&arms, &ends});
    p->setBrush(QBrush(Qt::black));
    p->drawPath(ends);
    p->setBrush(FillingBrush(s));
    p->drawPath(arms);
    // The radial kind reaches half the longer side here instead of half the diagonal: 50 for 100
    // by 80, where the default would give about 64.
    GradientOverlay(p, s, f.rect, f, {&arms}, std::max(e.w, e.h) * 0.5);
    // The gradient has covered the inner half of the outline, so the arms are outlined again
    // without a brush.
    p->setBrush(Qt::NoBrush);
    p->drawPath(arms);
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

void DrawStairs1(QPainter* painter, const ZMBuildingElementsSettings_Stairs_3& s,
                 const ZMItemPaintFrame& frame)
{
    StairsFigure g = StairsFigureOf(s, frame);
    const double hw = g.hw, f = g.f;
    g.stroke({{-hw, 0}, {hw, 0}});
    g.stroke({{-hw, f / 2}, {hw, f / 2}});
    g.stroke({{-hw, -f / 2}, {hw, -f / 2}});
    g.stroke({{-hw, f / 2}, {-hw, -f / 2}});
    g.dot(-hw, 0);
    g.arrowhead(hw, 0, 1, 0);
    int n = 0;
    // The steps are counted back from the arrow's end and include i = 0, which closes the flight
    // there. With w = 100 and p = 30, n is 3 and the lines stand at 50, 20, -10 and -40 from the
    // centre; the rest of 10 is left at the dot.
    if (StepCount(g.w / g.p, &n))
        for (int i = 0; i <= n; ++i)
            g.stroke({{hw - i * g.p, f / 2}, {hw - i * g.p, -f / 2}});
    StrokeStairs(painter, s, g.path);
}

void DrawStairs2(QPainter* painter, const ZMBuildingElementsSettings_Stairs_3& s,
                 const ZMItemPaintFrame& frame)
{
    StairsFigure g = StairsFigureOf(s, frame);
    const double hw = g.hw, hh = g.hh, f = g.f;
    // An L-shaped flight of width f: down the starting side, then along the bottom to the far
    // side. The next stroke is the walking line through its middle, from the dot to the arrow.
    g.stroke({{-hw, -hh},
              {-hw, hh},
              {hw, hh},
              {hw, hh - f},
              {-hw + f, hh - f},
              {-hw + f, -hh},
              {-hw, -hh}});
    g.stroke({{-hw + f / 2, -hh}, {-hw + f / 2, hh - f / 2}, {hw, hh - f / 2}});
    g.dot(-hw + f / 2, -hh);
    g.arrowhead(hw, hh - f / 2, 1, 0);
    g.stroke({{-hw, -hh + f}, {-hw + f, -hh + f}});
    g.stroke({{-hw + f, -hh}, {-hw + f, -hh + f}});
    int m = 0;
    // The lower leg starts behind the corner, so its length is w - f, and i = 0 draws the line
    // that parts it from the corner.
    if (StepCount((g.w - f) / g.p, &m))
        for (int i = 0; i <= m; ++i)
            g.stroke({{-hw + f + i * g.p, hh}, {-hw + f + i * g.p, hh - f}});
    int k = 0;
    // This leg is counted over the full height, corner included. The loop stops before k, so when
    // the height is a multiple of the pitch no step falls on the bottom edge: h = 90 and p = 30
    // give -45, -15 and 15.
    if (StepCount(g.h / g.p, &k))
        for (int j = 0; j < k; ++j)
            g.stroke({{-hw, -hh + j * g.p}, {-hw + f, -hh + j * g.p}});
    StrokeStairs(painter, s, g.path);
}

void DrawStairs3(QPainter* painter, const ZMBuildingElementsSettings_Stairs_3& s,
                 const ZMItemPaintFrame& frame)
{
    StairsFigure g = StairsFigureOf(s, frame);
    const double hw = g.hw, hh = g.hh, f = g.f;
    // A U-shaped flight: the walking line leaves the dot at the lower left, turns on the far side
    // and comes back to the arrow at the upper left. The outer and inner sides follow, f apart.
    g.stroke({{-hw, hh - f / 2},
              {hw - f / 2, hh - f / 2},
              {hw - f / 2, -hh + f / 2},
              {-hw, -hh + f / 2}});
    g.stroke({{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}});
    g.stroke({{-hw, hh - f}, {hw - f, hh - f}, {hw - f, -hh + f}, {-hw, -hh + f}});
    g.arrowhead(-hw, -hh + f / 2, -1, 0);
    g.dot(-hw, hh - f / 2);
    g.stroke({{hw - f, hh - f}, {hw - f, hh}});
    g.stroke({{-hw, -hh + f}, {-hw, -hh}});
    int n = 0;
    // The lower steps run from the start towards the turn and the upper ones from the turn back,
    // so what is left over gathers at the end of each leg. With w = 100, f = 20 and p = 30, 80 /
    // 30 is cut to 2: the lower lines stand at -50 and -20, the upper ones at 30 and 0.
    if (StepCount((g.w - f) / g.p, &n))
        for (int i = 0; i < n; ++i) {
            g.stroke({{-hw + i * g.p, hh - f}, {-hw + i * g.p, hh}});
            g.stroke({{hw - f - i * g.p, -hh + f}, {hw - f - i * g.p, -hh}});
        }
    StrokeStairs(painter, s, g.path);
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
    // Twenty treads of a tenth of pi each make one full turn. Their ends are cut toward zero in
    // final coordinates, so they may lie up to one unit off the outer ellipse.
    for (int k = 0; k < 20; ++k) {
        treads.moveTo(c);
        treads.lineTo(std::trunc(c.x() + rx * std::cos(angle)),
                      std::trunc(c.y() + ry * std::sin(angle)));
        angle += 0.3141592653589793;
    }
    const double depth = 0.05 * r.height();
    // Two arrowheads on the middle ellipse. side also turns the strokes, upwards at the right tip
    // and downwards at the left one, so the arrows point clockwise on the screen. For 100 by 100
    // the right tip is 33 from the centre and its strokes end at 35 and 31, 5 higher.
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
