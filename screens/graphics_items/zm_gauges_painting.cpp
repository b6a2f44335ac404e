#include "screens/graphics_items/zm_gauges_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zm_gauges_paint {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The unrounded pixel size of a font text's point size.
double FontPixels(const QString& fontText)
{
    const int points = fontText.split(QLatin1Char(','), Qt::KeepEmptyParts).value(1).toInt();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return points * (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
}

// The framed background over the whole frame; gives the margin inside it.
template <class S> int PaintBackground(QPainter* painter, const S& s, const QRectF& r, int border)
{
    if (!s.GetIsFon())
        return 2;
    painter->setPen(zm_item_paint::OutlinePen(s.GetBorderColor(), border,
                                              zm_item_paint::DashStyle(s.GetBorderStyle())));
    painter->setBrush(QBrush(s.GetFonColor()));
    QPainterPath path;
    path.addRect(r);
    painter->drawPath(path);
    return border + 2;
}

struct RingGeometry
{
    double thickness = 0;
    double diameter = 0;
    QRectF square;
};

RingGeometry RingOf(const QRectF& r, double side, int margin, double headingHeight, int scaleWidth)
{
    RingGeometry g;
    const double cx = r.x() + r.width() / 2;
    const double cy = r.y() + r.height() / 2;
    const int k = margin / 2;
    g.thickness = std::min((side - margin) / 4, double(scaleWidth));
    g.diameter = side - g.thickness - margin;
    g.square = QRectF(cx - side / 2 + g.thickness / 2 + k,
                      cy - side / 2 + g.thickness / 2 + k + headingHeight / 2, g.diameter,
                      g.diameter);
    return g;
}

QPainterPath ValueArc(const RingGeometry& g, double span, bool rounded, double percent)
{
    QPainterPath path;
    if (rounded && percent < 100) {
        // The rounded pen ends reach half the ring width past the path's ends.
        const double cap = 360 * g.thickness / (kPi * std::abs(g.diameter));
        const double sweep = span == 0 ? 0 : std::max(span - cap, 0.01);
        const double start = 90 - cap / 2;
        path.arcMoveTo(g.square, start);
        path.arcTo(g.square, start, -sweep);
    } else {
        path.arcMoveTo(g.square, 90);
        path.arcTo(g.square, 90, -span);
    }
    return path;
}

void PaintRing(QPainter* painter, const ZMInstrumentationSettings_RingScale& s,
               const RingGeometry& g)
{
    const double fraction = ScaleFraction(s.GetMinValue(), s.GetMaxValue(), s.GetCurrentValue());
    const double percent = 100 * fraction;
    const bool rounded = s.GetScaleEdge() == 1;
    QPen pen(QBrush(s.GetScaleFonColor()), g.thickness, Qt::SolidLine,
             rounded ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath track;
    track.addEllipse(g.square);
    painter->drawPath(track);
    pen.setColor(s.GetScaleColor());
    painter->setPen(pen);
    painter->drawPath(ValueArc(g, 360 * fraction, rounded, percent));

    painter->setPen(s.GetTextColor());
    painter->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
    painter->drawText(g.square, Qt::AlignCenter | Qt::TextWordWrap,
                      LabelText(percent, s.GetDigitsAfterDecimal()) + QStringLiteral(" %"));
}

} // namespace

double ScaleFraction(double min, double max, double value)
{
    if (min >= max) {
        min = 0;
        max = 100;
    }
    const double v = std::max(min, std::min(max, value));
    return (v - min) / (max - min);
}

QString LabelText(double value, int digits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const bool negative = value < 0;
    const double magnitude = std::abs(value);
    const double whole = std::floor(magnitude);
    QString text = QString::number(whole, 'f', 0);
    if (digits > 0) {
        // Cut, not rounded: the digits of the fraction scaled up, truncated.
        digits = std::min(digits, 15);
        const double scaled = std::floor((magnitude - whole) * std::pow(10.0, digits) + 1e-9);
        text += QLatin1Char('.') +
                QString::number(std::min(scaled, std::pow(10.0, digits) - 1), 'f', 0)
                    .rightJustified(digits, QLatin1Char('0'));
    }
    return negative && magnitude > 0 ? QLatin1Char('-') + text : text;
}

double PaintRingScale(QPainter* painter, const ZMInstrumentationSettings_RingScale& s,
                      const ZMItemPaintFrame& f)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = zm_item_paint::Opacity(s.Transparency(), s.Visibility());
    painter->setOpacity(opacity);
    const QRectF& r = f.rect;
    const double w = std::abs(r.width());
    const double h = std::abs(r.height());
    double headingHeight = 0;
    if (s.GetIsHeading()) {
        const double p = FontPixels(s.GetHeadingFont());
        headingHeight = p + p / 3;
    }
    const bool showHeading = s.GetIsHeading() && std::abs(headingHeight) <= h;
    const double left = h - headingHeight;
    const double side = left < w ? left : w;
    int border = s.GetBorderThickness();
    if (border > side / 2)
        border = int(side / 2);
    const int margin = PaintBackground(painter, s, r, border);
    if (showHeading) {
        const int k = margin / 2;
        painter->setPen(s.GetHeadingColor());
        painter->setFont(zm_text_paint::ParseFont(s.GetHeadingFont()));
        painter->drawText(QRectF(r.center().x() - w / 2 + k, r.center().y() - h / 2 + k,
                                 w - margin, headingHeight),
                          Qt::AlignCenter | Qt::TextWordWrap, s.GetHeading());
    }
    const RingGeometry g = RingOf(r, side, margin, headingHeight, s.GetScaleThickness());
    if (g.diameter >= 0)
        PaintRing(painter, s, g);
    painter->restore();
    return opacity;
}

} // namespace zm_gauges_paint
