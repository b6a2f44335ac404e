#include "screens/graphics_items/zm_progressbar_painting.h"

#include "screens/base/zm_unreliable_look.h"
#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_switches_painting.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"

#include <QPainter>
#include <QPixmap>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace zm_progress_paint {

namespace {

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

// The bar's text: as the sliders' for the value and the percent, none for any other type.
QString barText(const ZMProgressBarSettings& s)
{
    return s.ValueType() == 0 || s.ValueType() == 1 ? valueText(s) : QString();
}

template <class S>
void drawValueText(QPainter* painter, const S& s, const QRectF& where, const QString& text)
{
    if (!s.isTextEnabled())
        return;
    painter->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
    painter->setPen(s.GetTextColor());
    zm_unreliable_look::DrawValueText(painter, where, Qt::AlignCenter, text);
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

// The filled part, measured from the start edge of the rectangle as it stands (its width or
// height negative while an edge is dragged past the opposite one), so the fill follows such a
// drag at once; a flip makes it end at the far edge.
QRectF filledPart(const ZMItemPaintFrame& f, bool upright, double q)
{
    const QRectF& b = f.rect;
    if (upright) {
        const double unfilled = b.height() - q * b.height();
        const QRectF part = f.flipTopBottom
                                ? QRectF(b.x(), b.y(), b.width(), b.height() - unfilled)
                                : QRectF(b.x(), b.y() + unfilled, b.width(), b.height() - unfilled);
        return part.normalized();
    }
    const double unfilled = b.width() - q * b.width();
    const QRectF part = f.flipLeftRight
                            ? QRectF(b.x() + unfilled, b.y(), b.width() - unfilled, b.height())
                            : QRectF(b.x(), b.y(), b.width() - unfilled, b.height());
    return part.normalized();
}

// Mirrors what is drawn next about the centre lines of r.
void mirrorAbout(QPainter* painter, const QRectF& r, bool leftRight, bool topBottom)
{
    if (!leftRight && !topBottom)
        return;
    painter->translate(r.center());
    painter->scale(leftRight ? -1 : 1, topBottom ? -1 : 1);
    painter->translate(-r.center());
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
    QPainterPath outline;
    outline.addRoundedRect(r, s.Radius(), s.Radius());
    painter->save();
    painter->setClipPath(outline);
    painter->setClipRect(filledPart(f, upright, q), Qt::IntersectClip);
    // The gradient is built with the light position reversed by the flip and then mirrored
    // with it, so a flip keeps the highlight where it was; an edge dragged past the opposite
    // one mirrors it at once.
    mirrorAbout(painter, r, f.flipLeftRight != (f.rect.width() < 0),
                f.flipTopBottom != (f.rect.height() < 0));
    painter->fillPath(outline, fillBrush(s, r, f));
    painter->restore();
    painter->setPen(outlinePen(s));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    drawValueText(painter, s, r, barText(s));
    painter->restore();
    return opacity;
}

// Where the slider's handle stands for the value its settings hold.
QRectF sliderHandle(const QRectF& r, double radius, double q, bool upright)
{
    if (upright)
        return QRectF(r.center().x() - radius, q * (r.height() - 2 * radius) + r.y(), 2 * radius,
                      2 * radius);
    return QRectF(q * (r.width() - 2 * radius) + r.x(), r.center().y() - radius, 2 * radius,
                  2 * radius);
}

double PaintSlider(QPainter* painter, const ZMProgressBarSettings_Slider& s,
                   const ZMItemPaintFrame& f)
{
    return PaintSliderAt(painter, s, f,
                         s.ValueType() == 0 ? s.CurrentValue() : s.ClippingPercent());
}

double PaintSliderAt(QPainter* painter, const ZMProgressBarSettings_Slider& s,
                     const ZMItemPaintFrame& f, int shown)
{
    const double opacity = begin(painter, s);
    const QRectF r = f.rect.normalized();
    painter->setClipRect(r);
    const double radius = s.Radius();
    const double t = s.BorderThickness();
    // A square keeps the layout the slider last had: a vertical one resized to a square stays
    // vertical.
    const bool upright = zm_switches_paint::ChosenLayout(r, s.GetLayout()) == 1;
    const bool value = s.ValueType() == 0;
    const double q = Fraction(s.ValueType(), value ? shown : s.CurrentValue(), s.MinValue(),
                              s.MaxValue(), value ? s.ClippingPercent() : shown);
    QRectF track, start, handle;
    if (upright) {
        const double cx = r.center().x();
        const double top = q * (r.height() - 2 * radius) + r.y();
        track = QRectF(cx - 5 - t, r.y(), 2 * t + 10, r.height());
        start = QRectF(track.x(), r.y(), track.width(), top + radius - r.y());
        handle = sliderHandle(r, radius, q, upright);
    } else {
        const double cy = r.center().y();
        const double left = q * (r.width() - 2 * radius) + r.x();
        track = QRectF(r.x(), cy - 5 - t, r.width(), 2 * t + 10);
        start = QRectF(r.x(), track.y(), left + radius - r.x(), track.height());
        handle = sliderHandle(r, radius, q, upright);
    }
    painter->setPen(outlinePen(s));
    painter->setBrush(s.FillingColorRight());
    painter->drawRoundedRect(track, t + 5, t + 5);
    painter->setBrush(s.FillingColorLeft());
    painter->drawRoundedRect(start, t + 5, t + 5);
    painter->setBrush(fillBrush(s, handle, f));
    painter->drawRoundedRect(handle, radius / 2, radius / 2);
    drawValueText(painter, s, handle,
                  value ? QString::number(ClampedValue(shown, s.MinValue(), s.MaxValue()))
                        : QString::number(shown) + QStringLiteral(" %"));
    painter->restore();
    return opacity;
}

namespace {

// The round slider's numbers are whole: every digit is written (1234567, never 1.23457e+06), as
// the slider writes its own.
QString roundSliderNumber(double value)
{
    return QString::number(qint64(value));
}

// The handle's centre at theta degrees along the arc from its minimum end: the start point for
// 0, the end point for 180 or more, a negative or an undefined angle.
QPointF handleCentreAt(QPointF c, double distance, bool vertical, float theta)
{
    if (theta == 0.0f)
        return vertical ? QPointF(c.x(), c.y() - distance) : QPointF(c.x() - distance, c.y());
    if (!(theta > 0.0f && theta < 180.0f))
        return vertical ? QPointF(c.x(), c.y() + distance) : QPointF(c.x() + distance, c.y());
    const bool beyond = theta > 90.0f;
    const float radians = (beyond ? 180.0f - theta : theta) * 0.017453292f;
    const float sine = std::sin(radians);
    const float cosine = beyond ? -std::cos(radians) : std::cos(radians);
    if (vertical)
        return QPointF(float(c.x() + distance * sine), float(c.y() - distance * cosine));
    return QPointF(float(c.x() - distance * cosine), float(c.y() - distance * sine));
}

QRectF handleAround(QPointF centre, int radius)
{
    const double side = radius / 3.0;
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

// The translucent half-disc on the arc's side, open along its diameter (filling closes it).
QPainterPath halfDisc(QPointF c, double d, int layout)
{
    const QRectF square(c.x() - d, c.y() - d, 2 * d, 2 * d);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (layout == 1) {
        path.moveTo(c.x(), c.y() + d);
        path.arcTo(square, -90, 180);
    } else if (layout == 0) {
        path.moveTo(c.x() - d, c.y());
        path.arcTo(square, 180, -180);
    } else {
        path.moveTo(c.x() + d, c.y());
        path.arcTo(square, 0, 180);
    }
    return path;
}

double paintRoundSlider(QPainter* painter, const ZMProgressBarSettings_RoundSlider& s,
                        const ZMItemPaintFrame& f, const RoundSliderShape& shape,
                        const QRectF& handle, const QString& text)
{
    const double opacity = begin(painter, s);
    painter->setClipRect(f.rect, Qt::ReplaceClip);
    const QPointF c = shape.item.center();
    const double radius = shape.radius;
    // The pen is the painter's own: only the disc's fill matters.
    painter->setBrush(QColor(0, 0, 0, 80));
    painter->drawPath(halfDisc(c, (radius + 15) - radius / 4, s.GetLayout()));
    QBrush fill = fillBrush(s, handle, f);
    painter->setPen(outlinePen(s));
    painter->setBrush(fill);
    QPainterPath dial;
    dial.addEllipse(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius));
    painter->drawPath(dial);
    // A gradient keeps its colours; a pattern takes the handle's colour.
    fill.setColor(s.FillingColorLeft());
    painter->setBrush(fill);
    QPainterPath knob;
    knob.addRoundedRect(handle, radius / 2, radius / 2);
    painter->drawPath(knob);
    drawValueText(painter, s, shape.item, text);
    painter->restore();
    return opacity;
}

} // namespace

RoundSliderShape RoundSliderShapeOf(const ZMProgressBarSettings_RoundSlider& s, const QRectF& rect)
{
    RoundSliderShape shape;
    shape.item = rect.normalized();
    shape.radius = s.Radius();
    shape.vertical = s.GetLayout() == 1;
    const QRectF& r = shape.item;
    const QPointF c = r.center();
    shape.half = shape.vertical ? QRectF(c.x(), r.y(), r.width() / 2, r.height())
                                : QRectF(r.x(), r.y(), r.width(), r.height() / 2);
    const float minimum = float(s.MinValue());
    const float maximum = float(s.MaxValue());
    float theta = 0;
    if (s.ValueType() == 0) {
        const int shown = ClampedValue(s.CurrentValue(), s.MinValue(), s.MaxValue());
        const float current = float(shown);
        shape.text = roundSliderNumber(shown);
        theta = float(180.0 / double(maximum - minimum) * double(current - minimum));
    } else {
        const float percent = float(s.ClippingPercent());
        shape.text = roundSliderNumber(s.ClippingPercent()) + QStringLiteral(" %");
        theta = float(double(percent) * 1.8);
    }
    shape.handle =
        handleAround(handleCentreAt(c, shape.radius + 15.0, shape.vertical, theta), shape.radius);
    return shape;
}

double PaintRoundSlider(QPainter* painter, const ZMProgressBarSettings_RoundSlider& s,
                        const ZMItemPaintFrame& f)
{
    const RoundSliderShape shape = RoundSliderShapeOf(s, f.rect);
    return paintRoundSlider(painter, s, f, shape, shape.handle, shape.text);
}

double PaintRoundSliderHeld(QPainter* painter, const ZMProgressBarSettings_RoundSlider& s,
                            const ZMItemPaintFrame& f, const QRectF& handle, const QString& text)
{
    return paintRoundSlider(painter, s, f, RoundSliderShapeOf(s, f.rect), handle, text);
}

bool RoundSliderPointed(const RoundSliderShape& shape, int valueType, float minimum, float maximum,
                        QPointF point, QRectF& handle, QString& text)
{
    const QPointF c = shape.item.center();
    const double dx = point.x() - c.x();
    const double dy = point.y() - c.y();
    if (dx == 0 && dy == 0)
        return false;
    double theta = 90;
    if (shape.vertical) {
        if (dy != 0)
            theta = 90 + qRadiansToDegrees(std::atan(dy / std::fabs(dx)));
    } else if (dx != 0) {
        const double up = qRadiansToDegrees(std::atan(std::fabs(dy) / std::fabs(dx)));
        theta = dx < 0 ? up : 180 - up;
    }
    const double length = std::hypot(dx, dy);
    const double distance = shape.radius + 15.0;
    handle = handleAround(QPointF(c.x() + distance * dx / length, c.y() + distance * dy / length),
                          shape.radius);
    // std::round rounds halves away from zero.
    if (valueType == 0)
        text = roundSliderNumber(std::round(minimum + double(maximum - minimum) * theta / 180));
    else
        text = roundSliderNumber(std::round(100 * theta / 180)) + QStringLiteral(" %");
    return true;
}

double PaintTimer(QPainter* painter, const ZMTimerSettings&, const ZMItemPaintFrame& f)
{
    // The timer has no look of its own on a running screen; in the editor it marks its place
    // with the stopwatch stretched over the item. QPixmap's own cache keeps the loaded picture.
    const QPixmap picture(QStringLiteral(":/Items/Timers/timer.png"));
    painter->drawPixmap(f.rect.normalized(), picture, QRectF(picture.rect()));
    return 1.0;
}

bool SliderPressSets(const ZMProgressBarSettings_Slider& s, const QRectF& rect, QPointF point)
{
    const QRectF r = rect.normalized();
    const double radius = s.Radius();
    const bool upright = r.height() > r.width();
    const double travel = (upright ? r.height() : r.width()) - 2.0 * radius;
    if (!(travel > 0))
        return false;
    const QRectF groove = upright ? QRectF(r.x(), r.y() + radius, r.width(), travel)
                                  : QRectF(r.x() + radius, r.y(), travel, r.height());
    return groove.contains(point) &&
           !sliderHandle(r, radius, fractionOf(s), upright).contains(point);
}

int SliderValueAt(const ZMProgressBarSettings_Slider& s, const QRectF& rect, QPointF point)
{
    const QRectF r = rect.normalized();
    const double radius = s.Radius();
    const bool upright = r.height() > r.width();
    const double travel = (upright ? r.height() : r.width()) - 2.0 * radius;
    const double along =
        travel > 0 ? qBound(0.0, (upright ? point.y() - r.y() : point.x() - r.x()) - radius, travel)
                   : 0.0;
    const double length = travel > 0 ? travel : 1.0;
    // Halves go up, also below zero: -2.5 gives -2 (std::round and this Qt's qRound give -3).
    const auto halvesUp = [](double x) { return int(std::floor(x + 0.5)); };
    if (s.ValueType() != 0)
        return halvesUp(along * 100 / length);
    return halvesUp(along * (double(s.MaxValue()) - s.MinValue()) / length + s.MinValue());
}

} // namespace zm_progress_paint
