#include "screens/graphics_items/zm_progressbar_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace zm_progress_paint {

namespace {

constexpr double kFullTurn = 360.0;

template <class S> double begin(QPainter* painter, const S& s)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double opacity = zm_item_paint::Opacity(s.Transparency(), s.Visibility());
    painter->setOpacity(opacity);
    return opacity;
}

template <class S> double fractionOf(const S& s)
{
    return Fraction(s.ValueType(), s.CurrentValue(), s.MinValue(), s.MaxValue(),
                    s.ClippingPercent());
}

// The value's text: the clamped value, or the percent followed by " %".
template <class S> QString valueText(const S& s)
{
    if (s.ValueType() != 0)
        return QString::number(s.ClippingPercent()) + QStringLiteral(" %");
    return QString::number(ClampedValue(s.CurrentValue(), s.MinValue(), s.MaxValue()));
}

template <class S> void drawValueText(QPainter* painter, const S& s, const QRectF& where)
{
    if (!s.isTextEnabled())
        return;
    painter->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
    painter->setPen(s.GetTextColor());
    painter->drawText(where, Qt::AlignCenter, valueText(s));
}

template <class S> QPen outlinePen(const S& s)
{
    QPen pen = zm_item_paint::OutlinePen(s.BorderColor(), s.BorderThickness(),
                                         zm_item_paint::DashStyle(s.BorderStyle()));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The filling's brush over where: its pattern, or the gradient through the light colour.
template <class S> QBrush fillBrush(const S& s, const QRectF& where, const ZMItemPaintFrame& f)
{
    const QBrush pattern(s.FillingColor(), zm_item_paint::FillPatternStyle(s.FillingStyle()));
    const double diagonal = std::hypot(where.width(), where.height()) / 2;
    return zm_item_paint::GradientBrush(pattern, s.FillGradient(), s.FillingColor(),
                                        s.LightSourceColor(), s.LightPosition(), where,
                                        f.flipLeftRight, f.flipTopBottom, diagonal);
}

} // namespace

int ClampedValue(int current, int minimum, int maximum)
{
    if (current < minimum)
        current = minimum;
    if (current > maximum)
        current = maximum;
    return current;
}

double Fraction(int valueType, int current, int minimum, int maximum, int percent)
{
    if (valueType != 0)
        return percent / 100.0;
    if (minimum == maximum)
        return 0.0;
    const double shown = ClampedValue(current, minimum, maximum);
    return (shown - minimum) / (double(maximum) - minimum);
}

double PaintProgressBar(QPainter* painter, const ZMProgressBarSettings& s,
                        const ZMItemPaintFrame& f)
{
    const double opacity = begin(painter, s);
    const QRectF r = f.rect.normalized();
    const bool upright = r.height() > r.width();
    const double q = qBound(0.0, fractionOf(s), 1.0);
    QRectF filled = r;
    if (upright) {
        filled.setHeight(r.height() * q);
        filled.moveBottom(r.bottom());
        if (f.flipTopBottom)
            filled.moveTop(r.top());
    } else {
        filled.setWidth(r.width() * q);
        if (f.flipLeftRight)
            filled.moveRight(r.right());
    }
    QPainterPath outline;
    outline.addRoundedRect(r, s.Radius(), s.Radius());
    painter->setClipPath(outline);
    painter->fillRect(filled, fillBrush(s, r, f));
    painter->setClipping(false);
    painter->setPen(outlinePen(s));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    drawValueText(painter, s, r);
    painter->restore();
    return opacity;
}

double PaintSlider(QPainter* painter, const ZMProgressBarSettings_Slider& s,
                   const ZMItemPaintFrame& f)
{
    const double opacity = begin(painter, s);
    const QRectF r = f.rect.normalized();
    painter->setClipRect(r);
    const double radius = s.Radius();
    const double t = s.BorderThickness();
    const bool upright = r.height() > r.width();
    const double q = fractionOf(s);
    QRectF track, start, handle;
    if (upright) {
        const double cx = r.center().x();
        const double top = q * (r.height() - 2 * radius) + r.y();
        track = QRectF(cx - 5 - t, r.y(), 2 * t + 10, r.height());
        start = QRectF(track.x(), r.y(), track.width(), top + radius - r.y());
        handle = QRectF(cx - radius, top, 2 * radius, 2 * radius);
    } else {
        const double cy = r.center().y();
        const double left = q * (r.width() - 2 * radius) + r.x();
        track = QRectF(r.x(), cy - 5 - t, r.width(), 2 * t + 10);
        start = QRectF(r.x(), track.y(), left + radius - r.x(), track.height());
        handle = QRectF(left, cy - radius, 2 * radius, 2 * radius);
    }
    painter->setPen(outlinePen(s));
    painter->setBrush(s.FillingColorRight());
    painter->drawRoundedRect(track, t + 5, t + 5);
    painter->setBrush(s.FillingColorLeft());
    painter->drawRoundedRect(start, t + 5, t + 5);
    painter->setBrush(fillBrush(s, handle, f));
    painter->drawRoundedRect(handle, radius / 2, radius / 2);
    drawValueText(painter, s, handle);
    painter->restore();
    return opacity;
}

double PaintRoundSlider(QPainter* painter, const ZMProgressBarSettings_RoundSlider& s,
                        const ZMItemPaintFrame& f)
{
    const double opacity = begin(painter, s);
    const QRectF r = f.rect.normalized();
    const double side = qMin(r.width(), r.height());
    const double t = qMax(s.BorderThickness(), 1.0);
    const double handleSide = qMax(2.0 * t, side / 6);
    const double ringRadius = qMax(0.0, side / 2 - handleSide / 2);
    const QPointF centre = r.center();
    const QRectF ring(centre.x() - ringRadius, centre.y() - ringRadius, 2 * ringRadius,
                      2 * ringRadius);
    const double q = qBound(0.0, fractionOf(s), 1.0);
    // Qt's angles run counter-clockwise from three o'clock in sixteenths of a degree.
    QPen band(QBrush(s.FillingColorRight()), t, Qt::SolidLine, Qt::FlatCap);
    painter->setPen(band);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring);
    band.setColor(s.FillingColorLeft());
    painter->setPen(band);
    painter->drawArc(ring, 90 * 16, -int(std::lround(q * kFullTurn * 16)));
    const double angle = qDegreesToRadians(q * kFullTurn);
    const QPointF at(centre.x() + ringRadius * std::sin(angle),
                     centre.y() - ringRadius * std::cos(angle));
    const QRectF handle(at.x() - handleSide / 2, at.y() - handleSide / 2, handleSide, handleSide);
    painter->setPen(outlinePen(s));
    painter->setBrush(fillBrush(s, handle, f));
    painter->drawEllipse(handle);
    drawValueText(painter, s, ring);
    painter->restore();
    return opacity;
}

double PaintTimer(QPainter* painter, const ZMTimerSettings&, const ZMItemPaintFrame& f)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r = f.rect.normalized();
    const double side = qMin(r.width(), r.height()) - 2;
    const QRectF dial(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    painter->setPen(QPen(Qt::black, 2));
    painter->setBrush(Qt::white);
    painter->drawEllipse(dial);
    painter->drawLine(dial.center(), QPointF(dial.center().x(), dial.top() + side / 6));
    painter->drawLine(dial.center(), QPointF(dial.right() - side / 4, dial.center().y()));
    painter->restore();
    return 1.0;
}

double SliderFractionAt(const QRectF& rect, int radius, QPointF point)
{
    const QRectF r = rect.normalized();
    const bool upright = r.height() > r.width();
    const double travel = (upright ? r.height() : r.width()) - 2.0 * radius;
    if (!(travel > 0))
        return 0.0;
    const double along = upright ? point.y() - r.y() - radius : point.x() - r.x() - radius;
    return qBound(0.0, along / travel, 1.0);
}

double RoundSliderFractionAt(const QRectF& rect, QPointF point)
{
    const QPointF d = point - rect.normalized().center();
    if (d.x() == 0 && d.y() == 0)
        return 0.0;
    double degrees = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    if (degrees < 0)
        degrees += kFullTurn;
    return qBound(0.0, degrees / kFullTurn, 1.0);
}

int ValueAt(int valueType, int minimum, int maximum, double fraction)
{
    if (valueType != 0)
        return int(std::lround(fraction * 100));
    return int(std::lround(minimum + fraction * (double(maximum) - minimum)));
}

} // namespace zm_progress_paint
