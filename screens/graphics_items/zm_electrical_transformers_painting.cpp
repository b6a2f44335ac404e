// The transformer and reactor symbols. Their sizes carry the sign of the item's height, so a
// rectangle given from its lower edge draws the windings turned; the marks and the arrows keep
// their orientation whatever the sign and the flip.

#include "screens/graphics_items/zm_electrical_painting.h"
#include "screens/graphics_items/zm_electrical_painting_p.h"

#include <QLineF>
#include <QPainter>

namespace zm_electrical_paint {

using namespace detail;

namespace {

// One winding's lead and arc: coil type 0 the straight lead alone (when outputs is set); 1 the
// lead of the arc form (when outputs is set) and the quarter arc; anything else nothing.
struct WindingShape
{
    // The straight lead stops at the edge of the winding's circle, while arcLead stops at the far
    // end of the arc.
    QLineF plainLead;
    QLineF arcLead;
    // This must be the point of arcRect's ellipse at arcStartAngle, and arcLead must touch the
    // ellipse 90 degrees further on, or the arc and its lead come apart.
    QPointF arcStart;
    QRectF arcRect;
    double arcStartAngle;
};

QPainterPath WindingPath(int coilType, bool outputs, const WindingShape& w)
{
    QPainterPath path;
    if (coilType == 0 && outputs) {
        AddLine(path, w.plainLead.p1(), w.plainLead.p2());
    } else if (coilType == 1) {
        // Without outputs the arc itself is still drawn and only its lead is left out.
        if (outputs)
            AddLine(path, w.arcLead.p1(), w.arcLead.p2());
        // arcTo joins the current point to the start of the arc, so without this move a line would
        // run from the end of the lead across to arcStart.
        path.moveTo(w.arcStart);
        path.arcTo(w.arcRect, w.arcStartAngle, 90);
    }
    return path;
}

// The arrow in its colour (its pen set in every case), filled when on; the brush stays set.
void DrawArrow(QPainter* p, bool on, const QColor& colour, const QPainterPath& arrow)
{
    // The pen changes even when the arrow is off, so a caller that goes on drawing has to set its
    // own pen again.
    p->setPen(QPen(colour));
    if (!on)
        return;
    // Paths drawn after this are filled with the arrow's colour, which is why the circles and
    // windings are stroked before the arrow.
    p->setBrush(QBrush(colour, Qt::SolidPattern));
    p->drawPath(arrow);
}

QPainterPath Shifted(const QPainterPath& path, double dx, double dy)
{
    return path.translated(dx, dy);
}

// A reactor's conductor in the filling colour, clipped to R, then its arrow.
template <class S>
void DrawConductor(QPainter* p, const S& s, const QRectF& r, const QPainterPath& conductor,
                   const QPainterPath& arrow)
{
    // S can be any settings type with the getters used here. The clip stays in force for the arrow
    // as well.
    p->setPen(OutlinePen(s.GetFillingColor(), s.GetBorderThickness()));
    p->setClipRect(r, Qt::ReplaceClip);
    p->drawPath(conductor);
    DrawArrow(p, s.GetArrow(), s.GetArrowColor(), arrow);
}

// The loop's box in whole units: its corner truncated toward zero, its side n.
QRectF LoopBox(double cx, double cy, double half, int n)
{
    // With cx 50 and half 12.5 the left side goes from 37.5 to 37. A negative half and n describe
    // the same box from its opposite corner.
    return QRectF(Truncated(cx - half), Truncated(cy - half), n, n);
}

} // namespace

// One circle of size S sits at the item's centre, with its winding above it. In a 60 by 100 item
// at the origin with size 30, the circle spans y 35 to 65, the straight lead runs from 0 to 35 and
// the arc lead from 0 to 20. The arc then goes from (45, 50) up to (30, 20).
void DrawTransformator(QPainter* p, const ZMElectroSettings_Transformator& s,
                       const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double cx = R.center().x();
    const double cy = R.center().y();
    const double n = s.GetTransformatorSize();
    const double S = R.height() < 0 ? -n : n;
    const double r = S / 2;
    const double b = s.GetBorderThickness();
    QPainterPath circle;
    circle.addEllipse(cx - r, cy - r, S, S);
    const WindingShape shape{QLineF(cx, R.top(), cx, cy - r), QLineF(cx, R.top(), cx, cy - S),
                             QPointF(cx + r, cy), QRectF(cx - r, cy - S, S, 2 * S), 0};
    QPainterPath winding = WindingPath(s.GetCoilType(), s.GetOutputs(), shape);
    // The mark and the arrow take the unsigned n, not S, and are left out of the flip below, so
    // neither ever turns over.
    const QPainterPath mark = MarkPath(s.GetMarkType(), {cx, cy}, n);
    const QPainterPath arrow = ArrowPath({cx, cy}, n / 1.5);
    if (f.flipTopBottom) {
        circle = Mirrored(circle, {cx, cy}, 1, -1);
        // The winding makes a half turn rather than a plain mirror: its lead moves to the bottom
        // edge and its arc, which began on the right of the circle, now begins on the left.
        winding = Mirrored(winding, {cx, cy}, -1, -1);
    }
    // The lead may reach beyond a small item: the winding is drawn before the clip.
    p->setPen(OutlinePen(s.GetCoilColor(), b));
    p->drawPath(winding);
    p->setPen(OutlinePen(s.GetFillingColor(), b));
    p->setClipRect(R, Qt::ReplaceClip);
    p->drawPath(circle);
    DrawArrow(p, s.GetArrow(), s.GetArrowColor(), arrow);
    // The mark has a pen of width 1 whatever the border thickness, and the pen must be set here
    // because DrawArrow has replaced it.
    p->setPen(OutlinePen(s.GetFillingColor(), 1.0));
    p->drawPath(mark);
}

// Two circles stand one above the other, their centres 0.4 S from the item's centre, so they
// overlap by a fifth of their size. With size 50 the centres are 20 above and 20 below, and the
// shared band is 10 high.
void DrawTransformatorTwo(QPainter* p, const ZMElectroSettings_TransformatorTwo& s,
                          const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double cx = R.center().x();
    const double cy = R.center().y();
    const double n = s.GetTransformatorTwoSize();
    const double S = R.height() < 0 ? -n : n;
    const double r = S / 2;
    const double a = S / 10;
    const QPointF c1(cx, cy - r + a);
    const QPointF c2(cx, cy + r - a);
    QPainterPath circle1;
    circle1.moveTo(c1);
    circle1.addEllipse(cx - r, cy - S + a, S, S);
    QPainterPath circle2;
    circle2.moveTo(c2);
    circle2.addEllipse(cx - r, cy - a, S, S);
    const double bottom = R.top() + R.height();
    // The arcs belong to ellipses that are not drawn in by a, so they reach S/10 beyond the
    // circles. With size 50 and cy 100 the upper straight lead ends at 55, and the upper arc lead
    // at 50.
    const WindingShape shape1{QLineF(cx, R.top(), cx, cy - S + a), QLineF(cx, R.top(), cx, cy - S),
                              QPointF(cx + r, cy - r), QRectF(cx - r, cy - S, S, S), 0};
    const WindingShape shape2{QLineF(cx, cy + S - a, cx, bottom), QLineF(cx, cy + S, cx, bottom),
                              QPointF(cx - r, cy + r), QRectF(cx - r, cy, S, S), 180};
    QPainterPath winding1 = WindingPath(s.GetCoilType1(), s.GetOutputs1(), shape1);
    QPainterPath winding2 = WindingPath(s.GetCoilType2(), s.GetOutputs2(), shape2);
    QPainterPath mark1 = MarkPath(s.GetMarkType1(), c1, n);
    QPainterPath mark2 = MarkPath(s.GetMarkType2(), c2, n);
    const QPainterPath arrow = ArrowPath(c1, n / 1.5);
    if (f.flipTopBottom) {
        circle1 = Mirrored(circle1, {cx, cy}, 1, -1);
        circle2 = Mirrored(circle2, {cx, cy}, 1, -1);
        winding1 = Mirrored(winding1, {cx, cy}, -1, -1);
        winding2 = Mirrored(winding2, {cx, cy}, -1, -1);
        // The marks are moved with their circles instead of being mirrored, which would turn them
        // upside down. The distance is that between the centres, 0.8 S: 40 for size 50. The arrow
        // stays at c1, where the second circle now lies.
        mark1 = Shifted(mark1, 0, S - S / 5);
        mark2 = Shifted(mark2, 0, -S + S / 5);
    }
    const double b = s.GetBorderThickness();
    // Kept inside the item like the other symbols, so no lead is left behind when it moves.
    p->setClipRect(R, Qt::ReplaceClip);
    // The order is the stacking order: the circles go over the windings. The pointers refer to the
    // local paths above, which must outlive the loop.
    const std::pair<QColor, const QPainterPath*> strokes[] = {{s.GetCoilColor1(), &winding1},
                                                              {s.GetCoilColor2(), &winding2},
                                                              {s.GetFillingColor(), &circle1},
                                                              {s.GetFillingTwoColor(), &circle2}};
    for (const auto& stroke : strokes) {
        p->setPen(OutlinePen(stroke.first, b));
        p->drawPath(*stroke.second);
    }
    DrawArrow(p, s.GetArrow(), s.GetArrowColor(), arrow);
    p->setPen(OutlinePen(s.GetFillingColor(), 1.0));
    p->drawPath(mark1);
    p->setPen(OutlinePen(s.GetFillingTwoColor(), 1.0));
    p->drawPath(mark2);
}

// Index 0 is the upper winding, 1 the lower left and 2 the lower right. All the arrays below are
// read with the same index, so their entries must stay in step.
void DrawTransformatorThree(QPainter* p, const ZMElectroSettings_TransformatorThree& s,
                            const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double cx = R.center().x();
    const double cy = R.center().y();
    const double m = s.GetTransformatorThreeSize();
    const double S = R.height() < 0 ? -m : m;
    const double bottom = R.top() + R.height();
    // With size 50 the centres lie at (0, -20), (-20, 20) and (20, 20) from the item's centre,
    // close enough for each pair of circles to overlap.
    const QPointF centres[3] = {
        {cx, cy - 0.4 * S}, {cx - 0.4 * S, cy + 0.4 * S}, {cx + 0.4 * S, cy + 0.4 * S}};
    const WindingShape shapes[3] = {
        {QLineF(cx, R.top(), cx, cy - 0.9 * S), QLineF(cx, R.top(), cx, cy - S),
         QPointF(cx + S / 2, cy - S / 2), QRectF(cx - S / 2, cy - S, S, S), 0},
        {QLineF(cx - 0.4 * S, cy + 0.9 * S, cx - 0.4 * S, bottom),
         QLineF(cx - 0.4 * S, cy + S, cx - 0.4 * S, bottom), QPointF(cx - 0.9 * S, cy + S / 2),
         QRectF(cx - 0.9 * S, cy, S, S), 180},
        {QLineF(cx + 0.4 * S, cy + 0.9 * S, cx + 0.4 * S, bottom),
         QLineF(cx + 0.4 * S, cy + S, cx + 0.4 * S, bottom), QPointF(cx - 0.1 * S, cy + S / 2),
         QRectF(cx - 0.1 * S, cy, S, S), 180}};
    const int coils[3] = {s.GetCoilType1(), s.GetCoilType2(), s.GetCoilType3()};
    const bool outputs[3] = {s.GetOutputs1(), s.GetOutputs2(), s.GetOutputs3()};
    const int marks[3] = {s.GetMarkType1(), s.GetMarkType2(), s.GetMarkType3()};
    const QColor fills[3] = {s.GetFillingColor(), s.GetFillingTwoColor(), s.GetFillingThreeColor()};
    const QColor coilColours[3] = {s.GetCoilColor1(), s.GetCoilColor2(), s.GetCoilColor3()};
    // Where a flip moves each circle and its mark: circle i's centre lands at the point
    // reflection of its place through the item's centre.
    const double shift[3] = {0, 0.8 * S, -0.8 * S};
    QPainterPath circles[3], coilPaths[3], markPaths[3];
    for (int i = 0; i < 3; ++i) {
        circles[i].addEllipse(centres[i].x() - S / 2, centres[i].y() - S / 2, S, S);
        coilPaths[i] = WindingPath(coils[i], outputs[i], shapes[i]);
        markPaths[i] = MarkPath(marks[i], centres[i], m);
        if (f.flipTopBottom) {
            // The mirror alone would leave circle 1 on the left. With size 50 its centre goes from
            // (-20, 20) to (-20, -20), and the shift of 40 takes it to (20, -20), where the half
            // turn below also puts its winding.
            circles[i] = Mirrored(circles[i], {cx, cy}, 1, -1).translated(shift[i], 0);
            coilPaths[i] = Mirrored(coilPaths[i], {cx, cy}, -1, -1);
            markPaths[i] = markPaths[i].translated(shift[i], i == 0 ? 0.8 * S : -0.8 * S);
        }
    }
    const QPainterPath arrow =
        ArrowPath(centres[0], m / 1.5); // stays through the upper place, flipped or not
    const double b = s.GetBorderThickness();
    p->setClipRect(R, Qt::ReplaceClip);
    // Here the circles come first and the windings are stroked over them, the reverse of
    // DrawTransformatorTwo.
    for (int i = 0; i < 3; ++i) {
        p->setPen(OutlinePen(fills[i], b));
        p->drawPath(circles[i]);
    }
    for (int i = 0; i < 3; ++i) {
        p->setPen(OutlinePen(coilColours[i], b));
        p->drawPath(coilPaths[i]);
    }
    DrawArrow(p, s.GetArrow(), s.GetArrowColor(), arrow);
    for (int i = 0; i < 3; ++i) {
        p->setPen(OutlinePen(fills[i], 1.0));
        p->drawPath(markPaths[i]);
    }
}

// The conductor comes from the first edge to the loop, goes round three quarters of it, cuts in to
// the centre and leaves straight for the opposite edge.
void DrawReactor(QPainter* p, const ZMElectroSettings_Reactor& s, const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double x = R.left(), y = R.top(), w = R.width(), h = R.height();
    const double cx = 0.5 * w + x;
    const double cy = 0.5 * h + y;
    const double s0 = s.GetReactorSize();
    const bool down = h < 0;
    const double size = down ? -s0 : s0;
    const double half = 0.5 * size;
    QPainterPath conductor;
    AddLine(conductor, {cx, (y + 0.5 * h) - 0.5 * h}, {cx, cy - half});
    conductor.moveTo(cx, cy);
    // arcTo first draws the line from the centre to the loop's left side, then sweeps to the end
    // of the lead. With a negative size the box is reversed, and 360 with -270 keeps that line on
    // the left, where 180 with 270 would put it on the right.
    conductor.arcTo(LoopBox(cx, cy, half, Truncated(size)), down ? 360 : 180, down ? -270 : 270);
    AddLine(conductor, {cx, cy}, {cx, (y + 0.5 * h) + 0.5 * h});
    if (f.flipTopBottom)
        conductor = Mirrored(conductor, {cx, cy}, 1, -1);
    DrawConductor(p, s, R, conductor, ArrowPath({cx, cy}, s0 / 1.5));
}

void DrawDoubleReactor(QPainter* p, const ZMElectroSettings_DoubleReactor& s,
                       const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double x = R.left(), y = R.top(), w = R.width(), h = R.height();
    const double cx = 0.5 * w + x;
    const double cy = 0.5 * h + y;
    const double size = s.GetDoubleReactorSize();
    const double k = h < 0 ? -1 : 1;
    const double d = k * size;
    // k cancels the sign of d, so for a positive size e stays positive and the left branch keeps
    // to the left of the right one. Size 100 gives e about 8.7 and fy about 49.2.
    const double r = 0.5 * d;
    // The sine and cosine of 10 degrees: the ends of the loop's opening at the bottom.
    const double e = 0.5 * ((0.17364817266677937 * k) * d);
    const double fy = 0.5 * (d * 0.9848077538938695);
    const QRectF box = LoopBox(cx, cy, r, Truncated(d));
    QPainterPath symbol;
    AddLine(symbol, {cx, y}, {cx, cy - r});
    // The loop starts 10 degrees to one side of the bottom and sweeps 340, leaving a 20 degree
    // gap. The two side leads below turn at the centre line and run down to the ends of that gap.
    symbol.arcMoveTo(box, 280);
    symbol.arcTo(box, 280, 340);
    symbol.moveTo(x, cy);
    symbol.lineTo(cx - e, cy);
    symbol.lineTo(cx - e, cy + fy);
    symbol.moveTo(x + w, cy);
    symbol.lineTo(cx + e, cy);
    symbol.lineTo(cx + e, cy + fy);
    if (f.flipTopBottom)
        symbol = Mirrored(symbol, {cx, cy}, 1, -1);
    // k * d is the unsigned size again, so the arrow does not turn with the item.
    DrawConductor(p, s, R, symbol, ArrowPath({cx, cy}, (k * d) / 1.5));
}

// The loop is that of DrawReactor, but its lower lead ends in an earth mark at the far edge. sign
// keeps the mark's offsets pointing back into the item when the height is negative.
void DrawReactorSh(QPainter* p, const ZMElectroSettings_ReactorSh& s, const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double x = R.left(), y = R.top(), w = R.width(), h = R.height();
    const double cx = 0.5 * w + x;
    const double cy = 0.5 * h + y;
    const double D = s.GetReactorShSize();
    const bool down = h < 0;
    const double sign = down ? -1 : 1;
    const double sz = sign * D;
    const double r = 0.5 * sz;
    const double edge = y + h;
    QPainterPath symbol;
    AddLine(symbol, {cx, cy - 0.5 * h}, {cx, cy - r});
    symbol.moveTo(cx, cy);
    symbol.arcTo(LoopBox(cx, cy, r, Truncated(sz)), down ? 360 : 180, 270 * sign);
    AddLine(symbol, {cx, cy}, {cx, edge - 10 * sign});
    // The bars stand 10, 5 and 0 units from the edge whatever the size, and only their widths
    // scale: size 48 gives half widths of 24, 16 and 6.
    AddLine(symbol, {cx - r, edge - 10 * sign}, {cx + r, edge - 10 * sign});
    AddLine(symbol, {cx - sz / 3.0, edge - 5 * sign}, {cx + sz / 3.0, edge - 5 * sign});
    AddLine(symbol, {cx - 0.125 * sz, edge}, {cx + 0.125 * sz, edge});
    if (f.flipTopBottom)
        symbol = Mirrored(symbol, {cx, cy}, 1, -1);
    DrawConductor(p, s, R, symbol, ArrowPath({cx, cy}, (sign * sz) / 1.5));
}

} // namespace zm_electrical_paint
