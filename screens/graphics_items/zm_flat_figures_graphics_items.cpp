#include "screens/graphics_items/zm_flat_figures_graphics_items.h"

#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_item_paint_p.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

template <class S, class Part> constexpr bool kHas = std::is_base_of_v<Part, S>;

using namespace zm_item_paint;

// The figure's own mirror flags: left to right about cx, then top to bottom about cy.
QPainterPath Mirrored(const QPainterPath& path, const QRectF& r, bool leftRight, bool topBottom)
{
    QPainterPath result = path;
    const QPointF c = r.center();
    if (leftRight)
        result =
            QTransform().translate(c.x(), c.y()).scale(-1, 1).translate(-c.x(), -c.y()).map(result);
    if (topBottom)
        result =
            QTransform().translate(c.x(), c.y()).scale(1, -1).translate(-c.x(), -c.y()).map(result);
    return result;
}

template <class S> double Opacity(const S& s)
{
    return zm_item_paint::Opacity(s.Transparency(), s.Visibility());
}

double Diagonal(const QRectF& r)
{
    return 0.5 * std::sqrt(r.width() * r.width() + r.height() * r.height());
}
double LongerSide(const QRectF& r)
{
    return 0.5 * std::max(std::abs(r.width()), std::abs(r.height()));
}

} // namespace

template <class S> const S& ZMFlatFigureGraphicsItem<S>::paintSettings()
{
    if (S* settings = this->getSettings())
        return *settings;
    // Built once: a default settings object costs a link GUID per field.
    static const S defaults;
    return defaults;
}

template <class S>
QPainterPath ZMFlatFigureGraphicsItem<S>::outline(const S&, const QRectF& r) const
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

template <class S> double ZMFlatFigureGraphicsItem<S>::radialRadius(const QRectF& r) const
{
    return Diagonal(r);
}

template <class S>
void ZMFlatFigureGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    const S& s = paintSettings();
    const QRectF r = this->boundingRect();
    const bool flipLeftRight = this->getFlipVertically();
    const bool flipTopBottom = this->getFlipHorizontally();

    painter->save();
    if constexpr (kHas<S, zm_item_parts::Clipping>) {
        const int p = s.ClippingPercent();
        if (s.ClippingEnabled() && p != 100) {
            const double h = r.height();
            const double cut = h - h / 100.0 * p;
            const QRectF kept = flipTopBottom ? QRectF(r.x(), r.y(), r.width(), h - cut)
                                              : QRectF(r.x(), r.y() + cut, r.width(), h - cut);
            painter->setClipRect(kept, Qt::ReplaceClip);
        }
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    this->m_opacity = Opacity(s);
    painter->setOpacity(this->m_opacity);

    const QPainterPath path = Mirrored(outline(s, r), r, flipLeftRight, flipTopBottom);
    QBrush brush;
    if constexpr (kHas<S, zm_item_parts::FillPattern> && kHas<S, zm_item_parts::FillSwitch>) {
        brush = GradientBrush(QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle())),
                              s.FillGradient(), s.FillingColor(), s.LightSourceColor(),
                              s.LightPosition(), r, flipLeftRight, flipTopBottom, radialRadius(r));
        if (!s.GetIsFilling())
            brush = QBrush(Qt::transparent, Qt::SolidPattern);
    }
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(brush);
    painter->drawPath(path);
    painter->restore();
    painter->restore();
}

QPainterPath ZMRoundedRectangleGraphicsItem::outline(const ZMFlatFiguresSettings_Radius& s,
                                                     const QRectF& r) const
{
    QPainterPath path;
    path.addRoundedRect(r, s.Radius(), s.Radius(), Qt::AbsoluteSize);
    return path;
}
double ZMRoundedRectangleGraphicsItem::radialRadius(const QRectF& r) const
{
    return Diagonal(r);
}

QPainterPath ZMTriangleGraphicsItem::outline(const ZMFlatFiguresSettings&, const QRectF& r) const
{
    QPainterPath path(r.bottomLeft());
    path.lineTo(r.center().x(), r.top());
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}
double ZMTriangleGraphicsItem::radialRadius(const QRectF& r) const
{
    return Diagonal(r);
}

// Not closed: the pen ends square at the left corner.
QPainterPath ZMRhombGraphicsItem::outline(const ZMFlatFiguresSettings&, const QRectF& r) const
{
    const QPointF c = r.center();
    QPainterPath path(QPointF(r.left(), c.y()));
    path.lineTo(c.x(), r.top());
    path.lineTo(r.right(), c.y());
    path.lineTo(c.x(), r.bottom());
    path.lineTo(r.left(), c.y());
    return path;
}
double ZMRhombGraphicsItem::radialRadius(const QRectF& r) const
{
    return LongerSide(r);
}

QPainterPath ZMEllipseGraphicsItem::outline(const ZMFlatFiguresSettings_Ellipse& s,
                                            const QRectF& r) const
{
    QPainterPath path;
    if (s.LengthArc() == 360) {
        path.addEllipse(r);
    } else {
        path.moveTo(r.center());
        path.arcTo(r, s.StartArc(), s.LengthArc());
        path.closeSubpath();
    }
    return path;
}
double ZMEllipseGraphicsItem::radialRadius(const QRectF& r) const
{
    return LongerSide(r);
}

QPainterPath ZMContainerGraphicsItem::outline(const ZMFlatFiguresSettings_Container& s,
                                              const QRectF& r) const
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const double cx = x + w * 0.5, cy = y + h * 0.5, b = y + h;
    const double d = h / 2 - s.EdgeHeight() * (h / 2) / 100;
    QPainterPath path(QPointF(x + w, cy));
    if (s.TopEdge()) {
        path.lineTo(x + w, y + d);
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
    path.closeSubpath();
    return path;
}
double ZMContainerGraphicsItem::radialRadius(const QRectF& r) const
{
    return Diagonal(r);
}

void ZMContourGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMFlatFiguresSettings_Contour& s = paintSettings();
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    m_opacity = Opacity(s);
    painter->setOpacity(m_opacity);
    QPainterPath path;
    path.addRect(r);
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(Mirrored(path, r, getFlipVertically(), getFlipHorizontally()));
    painter->restore();
}

namespace {

QColor Shifted(const QColor& c, int by)
{
    const auto channel = [by](int v) { return std::clamp(v + by, 0, 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

} // namespace

void ZMPanelGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMFlatFiguresSettings_Panel& s = paintSettings();
    const QRectF r = boundingRect();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    m_opacity = Opacity(s);
    painter->setOpacity(m_opacity);

    QPainterPath path;
    path.addRect(r);
    const QPen pen = OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle()));
    painter->setPen(pen);
    painter->setBrush(QBrush(s.FillingColor(), Qt::SolidPattern));
    painter->drawPath(path);

    painter->setPen(QPen(QBrush(Qt::transparent), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QColor light = Shifted(s.FillingBorderColor(), 20);
    const QColor dark = Shifted(s.FillingBorderColor(), -20);

    const double t = std::min(std::min(std::abs(w), std::abs(h)) * 0.5, s.DrowningThickness());
    double tx = w < 0 ? -t : t;
    double ty = h < 0 ? -t : t;
    double left = x, right = x + w, top = y, bottom = y + h;
    if (getFlipHorizontally()) {
        std::swap(top, bottom);
        ty = -ty;
    }
    if (getFlipVertically()) {
        std::swap(left, right);
        tx = -tx;
    }
    const auto pt = [](double px, double py) { return QPoint(int(px), int(py)); };
    const QPolygon upper({pt(left, top), pt(right, top), pt(right - tx, top + ty),
                          pt(left + tx, bottom - ty), pt(left, bottom)});
    const QPolygon lower({pt(left, bottom), pt(left + tx, bottom - ty), pt(right - tx, top + ty),
                          pt(right, top), pt(right, bottom)});
    const bool sunken = s.Drowning();
    painter->setBrush(sunken ? dark : light);
    painter->drawPolygon(upper, Qt::OddEvenFill);
    painter->setBrush(sunken ? light : dark);
    painter->drawPolygon(lower, Qt::OddEvenFill);

    tx = w < 0 ? -t : t;
    ty = h < 0 ? -t : t;
    const double tt = w * h < 0 ? -t : t;
    if (tt <= std::abs(w) * 0.5 && tt <= std::abs(h) * 0.5)
        painter->fillRect(QRect(int(x + tx), int(y + ty), int(w - 2 * tx), int(h - 2 * ty)),
                          s.FillingColor());

    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    painter->drawPath(path);
    painter->restore();
}

ZMPolygonGraphicsItem::ZMPolygonGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent,
                                  QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}), 3)
{
}

void ZMPolygonGraphicsItem::drawShape(QPainter* painter, const ZMFlatFiguresSettings_Polygon& s,
                                      const QPolygonF& shown, const QRectF& r)
{
    QPainterPath path;
    path.addPolygon(shown);
    path.closeSubpath();
    QBrush brush =
        GradientBrush(QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle())),
                      s.FillGradient(), s.FillingColor(), s.LightSourceColor(), s.LightPosition(),
                      r, getFlipVertically(), getFlipHorizontally(), Diagonal(r));
    if (!s.GetIsFilling())
        brush = QBrush(Qt::transparent, Qt::SolidPattern);
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(brush);
    painter->drawPath(path);
    painter->setBrush(Qt::NoBrush);
}

ZMClosedCurveGraphicsItem::ZMClosedCurveGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent,
                                  QPolygonF({QPointF(0, 0), QPointF(90, 10), QPointF(100, 100)}), 3)
{
}

QPainterPath ZMClosedCurveGraphicsItem::CurvePath(const QPolygonF& p)
{
    using zm_point_editing::ControlPoint;
    QPainterPath path;
    const int n = p.size();
    if (n < 3)
        return path;
    const auto at = [&p, n](int i) { return p[((i % n) + n) % n]; };
    path.moveTo(p[0]);
    for (int i = 0; i < n; ++i)
        path.cubicTo(ControlPoint(at(i - 1), at(i), at(i + 1)),
                     ControlPoint(at(i + 2), at(i + 1), at(i)), at(i + 1));
    return path;
}

void ZMClosedCurveGraphicsItem::drawShape(QPainter* painter,
                                          const ZMFlatFiguresSettings_ClosedLine& s,
                                          const QPolygonF& shown, const QRectF& r)
{
    const QPainterPath path = CurvePath(shown);
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(s.GetIsFilling()
                          ? QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle()))
                          : QBrush(Qt::transparent, Qt::SolidPattern));
    painter->drawPath(path);
    // The gradient lies over the figure, filled or not; the vertical one spans two fifths of the
    // height around the centre.
    if (s.FillGradient() != 0) {
        QRectF band = r;
        if (s.FillGradient() == 1)
            band = QRectF(r.x(), r.center().y() - r.height() / 5, r.width(), 2 * r.height() / 5);
        const QBrush gradient = GradientBrush(
            QBrush(), s.FillGradient(), s.FillingColor(), s.LightSourceColor(), s.LightPosition(),
            band, getFlipVertically(), getFlipHorizontally(), LongerSide(r));
        if (gradient.style() != Qt::NoBrush)
            painter->fillPath(path, gradient);
    }
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

void ZMArrowGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    static const ZMFlatFiguresSettings_Arrow defaults;
    const ZMFlatFiguresSettings_Arrow* held = getSettings();
    const ZMFlatFiguresSettings_Arrow& s = held ? *held : defaults;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    m_opacity = Opacity(s);
    painter->setOpacity(m_opacity);

    const QRectF r = boundingRect();
    const double x = r.x(), w = r.width(), h = r.height();
    const double cy = r.center().y();
    QPainterPath path(QPointF(x, cy - h / 10));
    path.lineTo(x + 2 * w / 3, cy - h / 10);
    path.lineTo(x + 2 * w / 3, cy - h / 5);
    path.lineTo(x + w, cy);
    path.lineTo(x + 2 * w / 3, cy + h / 5);
    path.lineTo(x + 2 * w / 3, cy + h / 10);
    path.lineTo(x, cy + h / 10);
    path.lineTo(x, cy - h / 10);
    m_arrowPath = Mirrored(path, r, getFlipVertically(), getFlipHorizontally());

    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(QBrush(s.FillingColor(), FillPatternStyle(s.FillingStyle())));
    painter->drawPath(m_arrowPath);
    // The vertical gradient spans the head's height; the gradient lies over the pattern.
    const QRectF band = s.FillGradient() == 1 ? QRectF(r.x(), cy - h / 5, w, 2 * h / 5) : r;
    const QBrush gradient = GradientBrush(
        QBrush(), s.FillGradient(), s.FillingColor(), s.LightSourceColor(), s.LightPosition(), band,
        getFlipVertically(), getFlipHorizontally(), LongerSide(r));
    if (gradient.style() != Qt::NoBrush)
        painter->fillPath(m_arrowPath, gradient);
    painter->setBrush(QBrush());
    painter->drawPath(m_arrowPath);
    painter->restore();
}

QPainterPath ZMArrowGraphicsItem::rotatePath()
{
    const QPointF corner = rect().topLeft();
    return QTransform()
        .translate(corner.x(), corner.y())
        .rotate(getAngle())
        .translate(-corner.x(), -corner.y())
        .map(m_arrowPath);
}

template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Radius>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Panel>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Contour>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Ellipse>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Container>;

namespace {

using Factory = ZMScreenGraphicsItemFactory;
const ZMScreenGraphicsItemRegistration
    kRectangle({200}, Factory::ConstructFromId<ZMRectangleGraphicsItem>());
const ZMScreenGraphicsItemRegistration
    kRounded({201}, Factory::ConstructFromId<ZMRoundedRectangleGraphicsItem>());
const ZMScreenGraphicsItemRegistration
    kTriangle({202}, Factory::ConstructFromId<ZMTriangleGraphicsItem>());
const ZMScreenGraphicsItemRegistration kRhomb({203},
                                              Factory::ConstructFromId<ZMRhombGraphicsItem>());
const ZMScreenGraphicsItemRegistration kPanel({204},
                                              Factory::ConstructFromId<ZMPanelGraphicsItem>());
const ZMScreenGraphicsItemRegistration kContour({205},
                                                Factory::ConstructFromId<ZMContourGraphicsItem>());
const ZMScreenGraphicsItemRegistration kEllipse({206},
                                                Factory::ConstructFromId<ZMEllipseGraphicsItem>());
const ZMScreenGraphicsItemRegistration
    kContainer({207}, Factory::ConstructFromId<ZMContainerGraphicsItem>());
const ZMScreenGraphicsItemRegistration kPolygon({208},
                                                Factory::ConstructFromId<ZMPolygonGraphicsItem>());
const ZMScreenGraphicsItemRegistration
    kClosedCurve({209}, Factory::ConstructFromId<ZMClosedCurveGraphicsItem>());
const ZMScreenGraphicsItemRegistration kArrow({210},
                                              Factory::ConstructFromId<ZMArrowGraphicsItem>());

} // namespace
