#pragma once

// Drawing rules the figure, text and line items share: the numbered outline dash styles and fill
// patterns, the outline pen (invisible at width 0), the fill gradients with their light colour
// stop, and opacity from transparency and visibility.

#include <cmath>

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRectF>

namespace zm_item_paint {

// 0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot; anything else solid.
inline Qt::PenStyle DashStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// 0 solid, 1 to 13 the dense dot and line hatches (Qt's style one higher); anything else solid.
inline Qt::BrushStyle FillPatternStyle(int style)
{
    return style >= 1 && style <= 13 ? Qt::BrushStyle(style + 1) : Qt::SolidPattern;
}

inline QPen OutlinePen(QColor colour, double width, Qt::PenStyle style)
{
    if (width == 0)
        colour = Qt::transparent;
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::MiterJoin);
}

inline double Opacity(int transparency, bool visible)
{
    return visible ? (100.0 - double(transparency)) / 100.0 : 0.0;
}

// Saves the painter, switches antialiasing on and sets the settings' opacity; restores on exit.
class PaintScope
{
public:
    template <class S> PaintScope(QPainter* painter, const S& s) : m_pPainter(painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        opacity = Opacity(s.Transparency(), s.Visibility());
        painter->setOpacity(opacity);
    }
    ~PaintScope() { m_pPainter->restore(); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    double opacity = 0;

private:
    QPainter* m_pPainter;
};

// The colour stops every gradient of these items has: fill at 0, the light colour at the light
// position, fill again at 1 (the light colour alone at 1 when the position is 100).
inline void SetStops(QGradient& gradient, const QColor& fill, const QColor& light, double q)
{
    gradient.setColorAt(0, fill);
    if (q == 100) {
        gradient.setColorAt(1, light);
    } else {
        // Qt refuses a stop outside 0 to 1 with a warning; such a position gives the fill alone.
        if (q >= 0 && q <= 100)
            gradient.setColorAt(q / 100.0, light);
        gradient.setColorAt(1, fill);
    }
}

// kind 1 top to bottom (light position mirrored with the top-to-bottom flag), 2 left to right
// (mirrored with the left-to-right flag), 3 radial about the centre; otherwise base unchanged.
inline QBrush GradientBrush(const QBrush& base, int kind, const QColor& fill, const QColor& light,
                            int lightPosition, const QRectF& r, bool flipLeftRight,
                            bool flipTopBottom, double radialRadius)
{
    double q = lightPosition;
    switch (kind) {
    case 1: {
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        SetStops(gradient, fill, light, flipTopBottom ? 100.0 - q : q);
        return QBrush(gradient);
    }
    case 2: {
        QLinearGradient gradient(r.topLeft(), r.topRight());
        SetStops(gradient, fill, light, flipLeftRight ? 100.0 - q : q);
        return QBrush(gradient);
    }
    case 3: {
        QRadialGradient gradient(r.center(), radialRadius, r.center());
        SetStops(gradient, fill, light, q);
        return QBrush(gradient);
    }
    default:
        return base;
    }
}

// A closed outline of points filled as a flat figure is: plainFill in the figure's pattern, or its
// gradient over r (radial to half the diagonal), transparent when filling is off; drawn with the
// figure's border.
template <class S>
void DrawFilledOutline(QPainter* painter, const S& s, const QPolygonF& shown, const QRectF& r,
                       bool flipLeftRight, bool flipTopBottom, const QColor& plainFill)
{
    QPainterPath path;
    path.addPolygon(shown);
    path.closeSubpath();
    const double radius = 0.5 * std::sqrt(r.width() * r.width() + r.height() * r.height());
    QBrush brush = GradientBrush(QBrush(plainFill, FillPatternStyle(s.FillingStyle())),
                                 s.FillGradient(), s.FillingColor(), s.LightSourceColor(),
                                 s.LightPosition(), r, flipLeftRight, flipTopBottom, radius);
    if (!s.GetIsFilling())
        brush = QBrush(Qt::transparent, Qt::SolidPattern);
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(brush);
    painter->drawPath(path);
    painter->setBrush(Qt::NoBrush);
}

} // namespace zm_item_paint
