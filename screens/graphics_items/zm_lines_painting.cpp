#include "screens/graphics_items/zm_lines_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_point_geometry.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace zm_lines_paint {

namespace {

using namespace zm_item_paint;

Qt::PenCapStyle LineEnd(int edge)
{
    return edge == 1 ? Qt::SquareCap : edge == 2 ? Qt::RoundCap : Qt::FlatCap;
}

double LineWidth(double width)
{
    return width == 0 ? 1 : width;
}

template <class S> QPen LinePen(const S& s, double width)
{
    QPen pen(QBrush(s.GetFillingColor(), Qt::SolidPattern), LineWidth(width), Qt::SolidLine,
             Qt::SquareCap, Qt::MiterJoin);
    pen.setStyle(DashStyle(s.GetBorderStyle()));
    pen.setCapStyle(LineEnd(s.GetBorderEdge()));
    return pen;
}

QPainterPath Polyline(const QPolygonF& points)
{
    QPainterPath path;
    path.addPolygon(points);
    return path;
}

double Truncated(double v)
{
    return double(int(v));
}

// The part [t0, t1] of the segment from p along d that lies in area; false when none does.
// The area's sides may be infinite.
bool ClipSegment(const QPointF& p, const QPointF& d, const LabelArea& area, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double steps[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double room[4] = {p.x() - area.left, area.right - p.x(), p.y() - area.top,
                            area.bottom - p.y()};
    for (int side = 0; side < 4; ++side) {
        if (steps[side] == 0) {
            if (room[side] < 0)
                return false;
            continue;
        }
        const double t = room[side] / steps[side];
        if (steps[side] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 < t1;
}

bool Inside(const QPointF& p, const LabelArea& area)
{
    return p.x() >= area.left && p.x() <= area.right && p.y() >= area.top && p.y() <= area.bottom;
}

// The widest pen a mark is drawn with.
constexpr double kWidestLabelPen = 5;

// The painter's device area in the painter's coordinates, within its clip, grown by reach.
LabelArea PaintedArea(QPainter* painter, double reach)
{
    bool invertible = false;
    // The combined transform, not the device one: a widget painted into its window's backing
    // store has its place in the window in the device transform, not in its own width and height.
    const QTransform back = painter->combinedTransform().inverted(&invertible);
    const QPaintDevice* device = painter->device();
    if (!invertible || device == nullptr)
        return LabelArea{0, -1, 0, -1};
    QRectF area = back.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter->hasClipping())
        area &= painter->clipBoundingRect();
    return LabelArea{area.left() - reach, area.right() + reach, area.top() - reach,
                     area.bottom() + reach};
}

// Strokes the line through points with pen, only its runs of segments that reach the painted
// area, each run's dashes going on from where the line's stood: one path through a thousand long
// segments held an antialiased paint for seconds, most of them beyond the screen, and so did
// the outlines of the runs on it filled as one. Each run is stroked on its own, so a line that
// leaves the area and comes back is drawn twice where those runs cross, as two lines are.
void StrokeShown(QPainter* painter, const QPolygonF& points, QPen pen)
{
    painter->setBrush(Qt::NoBrush);
    if (points.size() < 2) {
        painter->setPen(pen);
        painter->drawPath(Polyline(points));
        return;
    }
    const double width = pen.widthF() > 0 ? pen.widthF() : 1;
    const LabelArea area = PaintedArea(painter, width * (std::max(pen.miterLimit(), 1.0) + 1) + 1);
    const double dashStart = pen.dashOffset();
    double along = 0;
    QPainterPath run;
    const auto endRun = [&] {
        if (run.isEmpty())
            return;
        painter->setPen(pen);
        painter->drawPath(run);
        run = QPainterPath();
    };
    for (int i = 0; i + 1 < points.size(); ++i) {
        const QPointF d = points[i + 1] - points[i];
        double t0 = 0;
        double t1 = 0;
        if (!ClipSegment(points[i], d, area, t0, t1)) {
            endRun();
        } else {
            if (run.isEmpty()) {
                // Past a point at no finite distance the dashes start afresh.
                pen.setDashOffset(dashStart + (std::isfinite(along) ? along / width : 0));
                run.moveTo(points[i]);
            }
            run.lineTo(points[i + 1]);
        }
        along += std::hypot(d.x(), d.y());
    }
    endRun();
}

} // namespace

template <class S>
double PaintStraightLine(QPainter* painter, const S& s, const ZMItemPaintFrame& f)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = Opacity(s.Transparency(), s.Visibility());
    painter->setOpacity(opacity);

    const QRectF& r = f.rect;
    const double cx = r.x() + r.width() / 2, cy = r.y() + r.height() / 2;
    QPainterPath path;
    if constexpr (std::is_same_v<S, ZMLinesSettings_VerticalLine>) {
        path.moveTo(Truncated(cx), Truncated(cy - r.height() / 2));
        path.lineTo(Truncated(cx), Truncated(cy + r.height() / 2));
    } else if constexpr (std::is_same_v<S, ZMLinesSettings_HorizontallLine>) {
        path.moveTo(Truncated(cx - r.width() / 2), Truncated(cy));
        path.lineTo(Truncated(cx + r.width() / 2), Truncated(cy));
    } else {
        path.moveTo(r.bottomLeft());
        path.lineTo(r.topRight());
    }
    if (f.flipLeftRight)
        path = QTransform().translate(cx, cy).scale(-1, 1).translate(-cx, -cy).map(path);
    if (f.flipTopBottom)
        path = QTransform().translate(cx, cy).scale(1, -1).translate(-cx, -cy).map(path);
    painter->setPen(LinePen(s, s.GetBorderThickness()));
    // Stroked twice, with the caller's brush and then none: the line comes out denser than its
    // opacity alone gives, as it always has on screens.
    painter->drawPath(path);
    painter->setBrush(QBrush());
    painter->drawPath(path);
    painter->restore();
    return opacity;
}

template double PaintStraightLine<ZMLinesSettings_VerticalLine>(QPainter*,
                                                                const ZMLinesSettings_VerticalLine&,
                                                                const ZMItemPaintFrame&);
template double PaintStraightLine<ZMLinesSettings_HorizontallLine>(
    QPainter*, const ZMLinesSettings_HorizontallLine&, const ZMItemPaintFrame&);
template double PaintStraightLine<ZMLinesSettings_DiagonalLine>(QPainter*,
                                                                const ZMLinesSettings_DiagonalLine&,
                                                                const ZMItemPaintFrame&);

void DrawBrokenLine(QPainter* painter, const ZMLinesSettings_BrokenLine& s, const QPolygonF& shown)
{
    StrokeShown(painter, shown, LinePen(s, s.GetBorderThickness()));
}

void DrawBrokenLineWC(QPainter* painter, const ZMLinesSettings_BrokenLineWC& s,
                      const QPolygonF& shown)
{
    const QPen line = LinePen(s, s.GetThickness());
    if (s.GetBorderThickness() > 0) {
        StrokeShown(painter, shown,
                    QPen(QBrush(s.GetBorderColor(), Qt::SolidPattern),
                         line.widthF() + 2 * s.GetBorderThickness(), Qt::SolidLine, line.capStyle(),
                         Qt::MiterJoin));
    }
    StrokeShown(painter, shown, line);
}

QPainterPath LabelsPath(const QPointF& c, int style, double r)
{
    QPainterPath path;
    const double x = c.x(), y = c.y();
    switch (style) {
    case 1:
        path.addEllipse(QRectF(x - r, y - r, 2 * r, 2 * r));
        break;
    case 2:
        path.addPolygon(
            QPolygonF({{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}}));
        path.closeSubpath();
        break;
    case 3:
        path.addPolygon(QPolygonF({{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}}));
        path.closeSubpath();
        break;
    case 4:
    case 5:
        path.moveTo(x - r, y - r);
        path.lineTo(x + r, y + r);
        path.moveTo(x + r, y - r);
        path.lineTo(x - r, y + r);
        break;
    case 6:
    case 7:
        path.moveTo(x - r, y);
        path.lineTo(x + r, y);
        path.moveTo(x, y - r);
        path.lineTo(x, y + r);
        break;
    default:
        break;
    }
    return path;
}

namespace {

// A stretch of a segment inside the area, as lengths along the whole line.
struct LabelSpan
{
    int segment;
    double start; // where the segment starts along the line
    double from, to;
};

} // namespace

QPolygonF LabelCentres(const QPolygonF& points, double spacing, const LabelArea& area, int most)
{
    QPolygonF centres;
    // A spacing below 1 (only a hand-edited file holds one) would place marks without end.
    if (points.isEmpty() || !(spacing >= 1) || most < 1)
        return centres;
    if (Inside(points.first(), area))
        centres << points.first();
    std::vector<LabelSpan> spans;
    double along = 0;
    double shownLength = 0;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const QPointF d = points[i + 1] - points[i];
        const double length = std::hypot(d.x(), d.y());
        if (!std::isfinite(length))
            break; // no mark has a place past a point at no finite distance
        double t0 = 0;
        double t1 = 0;
        if (length > 0 && ClipSegment(points[i], d, area, t0, t1)) {
            spans.push_back({i, along, along + t0 * length, along + t1 * length});
            shownLength += (t1 - t0) * length;
        }
        along += length;
    }
    // Past the most marks, every n-th one: they stand closer than anyone tells apart.
    const double step = spacing * std::max(1.0, std::ceil(shownLength / spacing / most));
    for (const LabelSpan& span : spans) {
        const QPointF& p = points[span.segment];
        const QPointF d = points[span.segment + 1] - p;
        const double length = std::hypot(d.x(), d.y());
        for (double k = std::max(1.0, std::ceil(span.from / step));
             k * step < span.to && centres.size() <= most; ++k)
            centres << p + d * ((k * step - span.start) / length);
    }
    return centres;
}

void DrawBrokenLineWL(QPainter* painter, const ZMLinesSettings_BrokenLineWL& s,
                      const QPolygonF& shown)
{
    StrokeShown(painter, shown, LinePen(s, s.GetBorderThickness()));
    const int style = s.GetLabelsStyle();
    if (s.GetLabelsDistance() == 0 || s.GetBorderThickness() == 0 || style == 0)
        return;
    // Placed along the shown points, so that marks follow the mirrored line.
    // Only the marks that reach the painted area: a line far longer than the screen, or marks a
    // pixel apart, would otherwise build a path of gigabytes at every paint.
    const double reach = std::abs(s.GetLabelsThickness()) + kWidestLabelPen;
    QPainterPath labels;
    labels.setFillRule(Qt::WindingFill);
    for (const QPointF& c : LabelCentres(shown, s.GetLabelsDistance(), PaintedArea(painter, reach)))
        labels.addPath(LabelsPath(c, style, s.GetLabelsThickness()));
    QPen pen(QBrush(s.GetLabelsColor(), Qt::SolidPattern), 1, Qt::SolidLine, Qt::SquareCap,
             Qt::MiterJoin);
    if (style == 5 || style == 7)
        pen.setWidthF(5);
    else if (style == 4 || style == 6)
        pen.setWidthF(2);
    else if (style >= 1 && style <= 3)
        painter->setBrush(QBrush(s.GetLabelsColor(), Qt::SolidPattern));
    painter->setPen(pen);
    painter->drawPath(labels);
    painter->setBrush(Qt::NoBrush);
}

QPainterPath CurvedLinePath(const QPolygonF& p)
{
    using zm_point_editing::ControlPoint;
    QPainterPath path;
    const int n = p.size();
    if (n < 3)
        return Polyline(p);
    path.moveTo(p[0]);
    path.quadTo(ControlPoint(p[2], p[1], p[0]), p[1]);
    for (int i = 2; i <= n - 2; ++i)
        path.cubicTo(ControlPoint(p[i - 2], p[i - 1], p[i]), ControlPoint(p[i + 1], p[i], p[i - 1]),
                     p[i]);
    path.quadTo(ControlPoint(p[n - 3], p[n - 2], p[n - 1]), p[n - 1]);
    return path;
}

void DrawCurvedLine(QPainter* painter, const ZMLinesSettings_CurvedLine& s, const QPolygonF& shown)
{
    painter->setPen(LinePen(s, s.GetBorderThickness()));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(CurvedLinePath(shown));
}

} // namespace zm_lines_paint
