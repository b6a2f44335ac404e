/*
 * Draws the flat figures for both the editor's and the runtime's items, so that a figure looks the
 * same in each. Most routines build an outline in the frame's rectangle and pass it to
 * PaintOutlined, which clips, mirrors, fills and strokes it; contour, panel and arrow do their own
 * drawing. The Paint routines save and restore the painter and return the opacity they used, for
 * the item to keep. The closed curve's Draw routine instead changes pen and brush on the caller's
 * painter, so its caller has to save and restore around it.
 */
#include "screens/graphics_items/zm_flat_figures_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_point_geometry.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zm_flat_figures_paint {

namespace {

// True when the settings class S is built from the given part. PaintOutlined uses it to leave out,
// at compile time, code whose getters S may not have.
template <class S, class Part> constexpr bool kHas = std::is_base_of_v<Part, S>;

using namespace zm_item_paint;

// The figure's own mirror flags: left to right about cx, then top to bottom about cy.
QPainterPath Mirrored(const QPainterPath& path, const QRectF& r, bool leftRight, bool topBottom)
{
    QPainterPath result = path;
    // Each flip moves the centre to the origin, negates one axis and moves back, so the figure
    // stays within its rectangle. In a rectangle from 0 to 100 a left-to-right flip takes x = 20
    // to 80. Both flips together equal a half turn.
    const QPointF c = r.center();
    if (leftRight)
        result =
            QTransform().translate(c.x(), c.y()).scale(-1, 1).translate(-c.x(), -c.y()).map(result);
    if (topBottom)
        result =
            QTransform().translate(c.x(), c.y()).scale(1, -1).translate(-c.x(), -c.y()).map(result);
    return result;
}

template <class S> double OpacityOf(const S& s)
{
    return zm_item_paint::Opacity(s.Transparency(), s.Visibility());
}

// Half the diagonal: the distance from the centre to a corner, used as gradient radius for figures
// that reach the rectangle's corners. A 60 by 80 rectangle gives 50.
double Diagonal(const QRectF& r)
{
    return 0.5 * std::sqrt(r.width() * r.width() + r.height() * r.height());
}
// Half the longer side, for figures that touch the rectangle at the middle of its sides and leave
// the corners free, such as rhomb and ellipse. A 60 by 80 rectangle gives 40. The absolute values
// allow for negative sizes.
double LongerSide(const QRectF& r)
{
    return 0.5 * std::max(std::abs(r.width()), std::abs(r.height()));
}

// The figures that are an outline filled with the settings' brush: the clip of the clipping
// part, the brush of pattern and gradient, the outline pen.
template <class S>
double PaintOutlined(QPainter* painter, const S& s, const ZMItemPaintFrame& f,
                     const QPainterPath& outline, double radialRadius)
{
    const QRectF& r = f.rect;
    painter->save();
    if constexpr (kHas<S, zm_item_parts::Clipping>) {
        const int p = s.ClippingPercent();
        if (s.ClippingEnabled() && p != 100) {
            const double h = r.height();
            // The lower p percent stay visible. With h = 200 and p = 25, cut is 150 and the kept
            // strip is the bottom 50. The clip is not part of the mirrored path, so a
            // top-to-bottom flip has to move the strip to the top here.
            const double cut = h - h / 100.0 * p;
            const QRectF kept = f.flipTopBottom ? QRectF(r.x(), r.y(), r.width(), h - cut)
                                                : QRectF(r.x(), r.y() + cut, r.width(), h - cut);
            // Replaces a clip already on the painter rather than narrowing it; the outer restore
            // at the end brings the earlier one back. The two saves need both restores.
            painter->setClipRect(kept, Qt::ReplaceClip);
        }
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = OpacityOf(s);
    painter->setOpacity(opacity);

    const QPainterPath path = Mirrored(outline, r, f.flipLeftRight, f.flipTopBottom);
    // Stays without a style, so that only the outline is drawn, when the settings class lacks the
    // pattern part or the fill switch.
    QBrush brush;
    if constexpr (kHas<S, zm_item_parts::FillPattern> && kHas<S, zm_item_parts::FillSwitch>) {
        brush = GradientBrush(QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle())),
                              s.FillGradient(), s.FillingColor(), s.LightSourceColor(),
                              s.LightPosition(), r, f.flipLeftRight, f.flipTopBottom, radialRadius);
        // Comes after the gradient on purpose of order: switching the filling off drops the
        // gradient as well as the pattern. DrawClosedCurve differs, as its gradient is drawn even
        // without filling.
        if (!s.GetIsFilling())
            brush = QBrush(Qt::transparent, Qt::SolidPattern);
    }
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(brush);
    painter->drawPath(path);
    painter->restore();
    painter->restore();
    return opacity;
}

QPainterPath RectPath(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

QPainterPath ContainerPath(const ZMFlatFiguresSettings_Container& s, const QRectF& r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const double cx = x + w * 0.5, cy = y + h * 0.5, b = y + h;
    // An edge of no height or less (a stored negative one) is drawn flat: the outline would
    // cross itself.
    const double d = h / 2 - std::max(0.0, double(s.EdgeHeight())) * (h / 2) / 100;
    // The outline runs from the middle of the right side over the top to the middle of the left
    // side, then under the bottom and back. Both halves start and end at these two points, so each
    // edge can be curved or straight independently of the other.
    QPainterPath path(QPointF(x + w, cy));
    if (s.TopEdge()) {
        path.lineTo(x + w, y + d);
        // The control point is the rectangle's corner, so the curve leaves the side vertically and
        // reaches the top centre horizontally, where the second curve takes over without a kink.
        path.quadTo(x + w, y, cx, y);
        path.quadTo(x, y, x, y + d);
        path.lineTo(x, cy);
    } else {
        path.lineTo(x + w, y);
        path.lineTo(x, y);
        path.lineTo(x, cy);
    }
    if (s.BottomEdge()) {
        path.lineTo(x, b - d);
        path.quadTo(x, b, cx, b);
        path.quadTo(x + w, b, x + w, b - d);
        path.lineTo(x + w, cy);
    } else {
        path.lineTo(x, b);
        path.lineTo(x + w, b);
        path.lineTo(x + w, cy);
    }
    // The path is already back at its start; closing it makes the pen join the two ends there
    // instead of capping them.
    path.closeSubpath();
    return path;
}

QColor Shifted(const QColor& c, int by)
{
    // Clamped because QColor accepts channels from 0 to 255 only: 250 raised by 20 gives 255, and
    // 10 lowered by 20 gives 0.
    const auto channel = [by](int v) { return std::clamp(v + by, 0, 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

// The two border parts of the panel, light and dark, and the face inside them.
void PanelBevel(QPainter* painter, const ZMFlatFiguresSettings_Panel& s, const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The transparent pen keeps the caller's outline pen from being drawn around the bevel
    // polygons.
    painter->setPen(QPen(QBrush(Qt::transparent), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QColor light = Shifted(s.FillingBorderColor(), 20);
    const QColor dark = Shifted(s.FillingBorderColor(), -20);

    // A stored negative thickness draws no border, as 0 does: the bevel would cross itself.
    const double t = std::min(std::min(std::abs(w), std::abs(h)) * 0.5,
                              std::max(0.0, double(s.DrowningThickness())));
    // The insets carry the sign of the size, so that they point inward from each edge. A flip
    // swaps two edges and negates the inset with them: for x = 0, w = 100, t = 10 flipped left to
    // right, left is 100 and tx is -10, which puts the inner edge at 90.
    double tx = w < 0 ? -t : t;
    double ty = h < 0 ? -t : t;
    double left = x, right = x + w, top = y, bottom = y + h;
    if (f.flipTopBottom) {
        std::swap(top, bottom);
        ty = -ty;
    }
    if (f.flipLeftRight) {
        std::swap(left, right);
        tx = -tx;
    }
    const auto pt = [](double px, double py) { return QPoint(int(px), int(py)); };
    // The two polygons meet along a line from the inner upper right to the inner lower left
    // corner, so together they cover the whole rectangle, face included. The face has to be filled
    // after them.
    const QPolygon upper({pt(left, top), pt(right, top), pt(right - tx, top + ty),
                          pt(left + tx, bottom - ty), pt(left, bottom)});
    const QPolygon lower({pt(left, bottom), pt(left + tx, bottom - ty), pt(right - tx, top + ty),
                          pt(right, top), pt(right, bottom)});
    const bool sunken = s.Drowning();
    // A sunken panel swaps the two shades, dark above and light below; a raised one has them the
    // other way round.
    painter->setBrush(sunken ? dark : light);
    painter->drawPolygon(upper, Qt::OddEvenFill);
    painter->setBrush(sunken ? light : dark);
    painter->drawPolygon(lower, Qt::OddEvenFill);

    // The face lies the same under any flip, so the insets are taken afresh from the unflipped
    // rectangle. With x = 0, w = 100 and t = 10 it starts at 10 and is 80 wide.
    tx = w < 0 ? -t : t;
    ty = h < 0 ? -t : t;
    const double tt = w * h < 0 ? -t : t;
    if (tt <= std::abs(w) * 0.5 && tt <= std::abs(h) * 0.5)
        painter->fillRect(QRect(int(x + tx), int(y + ty), int(w - 2 * tx), int(h - 2 * ty)),
                          s.FillingColor());
}

} // namespace

double PaintRectangle(QPainter* painter, const ZMFlatFiguresSettings& s, const ZMItemPaintFrame& f)
{
    return PaintOutlined(painter, s, f, RectPath(f.rect), Diagonal(f.rect));
}

double PaintTriangle(QPainter* painter, const ZMFlatFiguresSettings& s, const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    QPainterPath path(r.bottomLeft());
    path.lineTo(r.center().x(), r.top());
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return PaintOutlined(painter, s, f, path, Diagonal(r));
}

double PaintRhomb(QPainter* painter, const ZMFlatFiguresSettings& s, const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    const QPointF c = r.center();
    QPainterPath path(QPointF(r.left(), c.y()));
    path.lineTo(c.x(), r.top());
    path.lineTo(r.right(), c.y());
    path.lineTo(c.x(), r.bottom());
    path.lineTo(r.left(), c.y());
    return PaintOutlined(painter, s, f, path, LongerSide(r));
}

double PaintRoundedRectangle(QPainter* painter, const ZMFlatFiguresSettings_Radius& s,
                             const ZMItemPaintFrame& f)
{
    QPainterPath path;
    // The radius is in item units and not a percentage. Qt limits it to half of each side
    // separately: 30 on a 100 by 40 rectangle becomes 30 across and 20 down.
    path.addRoundedRect(f.rect, s.Radius(), s.Radius(), Qt::AbsoluteSize);
    return PaintOutlined(painter, s, f, path, Diagonal(f.rect));
}

double PaintEllipse(QPainter* painter, const ZMFlatFiguresSettings_Ellipse& s,
                    const ZMItemPaintFrame& f)
{
    const QRectF& r = f.rect;
    QPainterPath path;
    // A full turn needs its own case: built as a sector it would show a line from the centre to
    // the rim. Other lengths give a sector in degrees, counter-clockwise from three o'clock, so a
    // start of 0 and a length of 90 fill the upper right quarter.
    if (s.LengthArc() == 360) {
        path.addEllipse(r);
    } else {
        path.moveTo(r.center());
        path.arcTo(r, s.StartArc(), s.LengthArc());
        path.closeSubpath();
    }
    return PaintOutlined(painter, s, f, path, LongerSide(r));
}

double PaintContainer(QPainter* painter, const ZMFlatFiguresSettings_Container& s,
                      const ZMItemPaintFrame& f)
{
    return PaintOutlined(painter, s, f, ContainerPath(s, f.rect), Diagonal(f.rect));
}

double PaintContour(QPainter* painter, const ZMFlatFiguresSettings_Contour& s,
                    const ZMItemPaintFrame& f)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = OpacityOf(s);
    painter->setOpacity(opacity);
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    // Set explicitly, as the painter may arrive with a brush that would fill the rectangle.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(Mirrored(RectPath(f.rect), f.rect, f.flipLeftRight, f.flipTopBottom));
    painter->restore();
    return opacity;
}

double PaintPanel(QPainter* painter, const ZMFlatFiguresSettings_Panel& s,
                  const ZMItemPaintFrame& f)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = OpacityOf(s);
    painter->setOpacity(opacity);
    const QPainterPath path = RectPath(f.rect);
    const QPen pen = OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle()));
    painter->setPen(pen);
    painter->setBrush(QBrush(s.FillingColor(), Qt::SolidPattern));
    painter->drawPath(path);
    PanelBevel(painter, s, f);
    // PanelBevel leaves its own pen and brush on the painter, so both are set again. The outline
    // is drawn a second time because the bevel covers the inner half of the stroke; a brush left
    // in place would paint over the face.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    painter->drawPath(path);
    painter->restore();
    return opacity;
}

double PointOpacity(int transparency, bool visible)
{
    return zm_item_paint::Opacity(transparency, visible);
}

void DrawPolygon(QPainter* painter, const ZMFlatFiguresSettings_Polygon& s, const QPolygonF& shown,
                 const QRectF& r, bool flipLeftRight, bool flipTopBottom)
{
    zm_item_paint::DrawFilledOutline(painter, s, shown, r, flipLeftRight, flipTopBottom,
                                     s.FillingColor());
}

QPainterPath ClosedCurvePath(const QPolygonF& p)
{
    using zm_point_editing::ControlPoint;
    QPainterPath path;
    const int n = p.size();
    // Fewer than three points give an empty path, which callers can draw without effect.
    if (n < 3)
        return path;
    // Wraps an index around the list in both directions. The remainder of a negative number is
    // negative in C++, hence the added n: with n = 4, index -1 gives 3 and index 5 gives 1.
    const auto at = [&p, n](int i) { return p[((i % n) + n) % n]; };
    path.moveTo(p[0]);
    // Draws n pieces for n points, the last one ending at p[0], which closes the curve. The second
    // control point belongs to the far end of the piece, so its neighbours are passed in reverse
    // order, as seen from there.
    for (int i = 0; i < n; ++i)
        path.cubicTo(ControlPoint(at(i - 1), at(i), at(i + 1)),
                     ControlPoint(at(i + 2), at(i + 1), at(i)), at(i + 1));
    return path;
}

void DrawClosedCurve(QPainter* painter, const ZMFlatFiguresSettings_ClosedLine& s,
                     const QPolygonF& shown, const QRectF& r, bool flipLeftRight,
                     bool flipTopBottom)
{
    const QPainterPath path = ClosedCurvePath(shown);
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(s.GetIsFilling()
                          ? QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle()))
                          : QBrush(Qt::transparent, Qt::SolidPattern));
    painter->drawPath(path);
    // The gradient lies over the figure, filled or not; the vertical one spans two fifths of the
    // height around the centre.
    if (s.FillGradient() != 0) {
        // For a rectangle with y = 0 and height 100 the vertical band runs from 30 to 70.
        QRectF band = r;
        if (s.FillGradient() == 1)
            band = QRectF(r.x(), r.center().y() - r.height() / 5, r.width(), 2 * r.height() / 5);
        const QBrush gradient =
            GradientBrush(QBrush(), s.FillGradient(), s.FillingColor(), s.LightSourceColor(),
                          s.LightPosition(), band, flipLeftRight, flipTopBottom, LongerSide(r));
        if (gradient.style() != Qt::NoBrush)
            painter->fillPath(path, gradient);
    }
    // The gradient has covered the inner half of the stroke, so the outline is drawn again, this
    // time without a brush to keep the gradient visible.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

double PaintArrow(QPainter* painter, const ZMFlatFiguresSettings_Arrow& s,
                  const ZMItemPaintFrame& f, QPainterPath* outline)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = OpacityOf(s);
    painter->setOpacity(opacity);

    const QRectF& r = f.rect;
    const double x = r.x(), w = r.width(), h = r.height();
    const double cy = r.center().y();
    // With x = 0, w = 90, h = 100 and cy = 50, the shaft runs to x = 60 between y = 40 and 60, the
    // head starts there between 30 and 70, and the tip is at (90, 50).
    QPainterPath path(QPointF(x, cy - h / 10));
    path.lineTo(x + 2 * w / 3, cy - h / 10);
    path.lineTo(x + 2 * w / 3, cy - h / 5);
    path.lineTo(x + w, cy);
    path.lineTo(x + 2 * w / 3, cy + h / 5);
    path.lineTo(x + 2 * w / 3, cy + h / 10);
    path.lineTo(x, cy + h / 10);
    path.lineTo(x, cy - h / 10);
    const QPainterPath arrow = Mirrored(path, r, f.flipLeftRight, f.flipTopBottom);

    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle())));
    painter->drawPath(arrow);
    // The vertical gradient spans the head's height; the gradient lies over the pattern.
    const QRectF band = s.FillGradient() == 1 ? QRectF(r.x(), cy - h / 5, w, 2 * h / 5) : r;
    // The pattern is already on the canvas, so an empty brush is handed in and only a result that
    // has a style is laid over it. fillPath uses no pen, which is why the outline follows once
    // more.
    const QBrush gradient =
        GradientBrush(QBrush(), s.FillGradient(), s.FillingColor(), s.LightSourceColor(),
                      s.LightPosition(), band, f.flipLeftRight, f.flipTopBottom, LongerSide(r));
    if (gradient.style() != Qt::NoBrush)
        painter->fillPath(arrow, gradient);
    painter->setBrush(QBrush());
    painter->drawPath(arrow);
    painter->restore();
    // Handed out mirrored but not rotated, in the frame's coordinates. A caller that has no use
    // for the outline may pass null.
    if (outline)
        *outline = arrow;
    return opacity;
}

} // namespace zm_flat_figures_paint
