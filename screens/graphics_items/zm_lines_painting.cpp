#include "screens/graphics_items/zm_lines_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_point_geometry.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <type_traits>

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
    painter->setPen(LinePen(s, s.GetBorderThickness()));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(Polyline(shown));
}

void DrawBrokenLineWC(QPainter* painter, const ZMLinesSettings_BrokenLineWC& s,
                      const QPolygonF& shown)
{
    const QPainterPath path = Polyline(shown);
    const QPen line = LinePen(s, s.GetThickness());
    painter->setBrush(Qt::NoBrush);
    if (s.GetBorderThickness() > 0) {
        painter->setPen(QPen(QBrush(s.GetBorderColor(), Qt::SolidPattern),
                             line.widthF() + 2 * s.GetBorderThickness(), Qt::SolidLine,
                             line.capStyle(), Qt::MiterJoin));
        painter->drawPath(path);
    }
    painter->setPen(line);
    painter->drawPath(path);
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

QPolygonF LabelCentres(const QPolygonF& points, double spacing)
{
    QPolygonF centres;
    // A spacing below 1 (only a hand-edited file holds one) would place marks without end.
    if (points.isEmpty() || !(spacing >= 1))
        return centres;
    centres << points.first();
    double carry = 0;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const double dx = points[i + 1].x() - points[i].x();
        const double dy = points[i + 1].y() - points[i].y();
        const double len = std::sqrt(dx * dx + dy * dy);
        double acc = len + carry;
        QPointF c = points[i];
        while (acc > spacing) {
            acc -= spacing;
            const double t = (spacing - carry) / len;
            c += QPointF(t * dx, t * dy);
            centres << c;
            carry = 0;
        }
        carry = acc;
    }
    return centres;
}

void DrawBrokenLineWL(QPainter* painter, const ZMLinesSettings_BrokenLineWL& s,
                      const QPolygonF& shown)
{
    painter->setPen(LinePen(s, s.GetBorderThickness()));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(Polyline(shown));
    const int style = s.GetLabelsStyle();
    if (s.GetLabelsDistance() == 0 || s.GetBorderThickness() == 0 || style == 0)
        return;
    // Placed along the shown points, so that marks follow the mirrored line.
    QPainterPath labels;
    labels.setFillRule(Qt::WindingFill);
    for (const QPointF& c : LabelCentres(shown, s.GetLabelsDistance()))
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
