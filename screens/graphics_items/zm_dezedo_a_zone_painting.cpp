#include "screens/graphics_items/zm_dezedo_a_zone_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include <QPainterPath>

#include <cmath>

namespace zm_fire_alarm_paint {

void DrawZone(QPainter* painter, const ZMZoneSettings& s, const QPolygonF& shown, const QRectF& r,
              bool flipLeftRight, bool flipTopBottom)
{
    using namespace zm_item_paint;
    QPainterPath path;
    path.addPolygon(shown);
    path.closeSubpath();
    // The zone's own green is the plain fill; the filling colour takes part in gradients only.
    const double radius = 0.5 * std::sqrt(r.width() * r.width() + r.height() * r.height());
    QBrush brush =
        GradientBrush(QBrush(QColor(0x00, 0xff, 0x00), FillPatternStyle(s.FillingStyle())),
                      s.FillGradient(), s.FillingColor(), s.LightSourceColor(), s.LightPosition(),
                      r, flipLeftRight, flipTopBottom, radius);
    if (!s.GetIsFilling())
        brush = QBrush(Qt::transparent, Qt::SolidPattern);
    painter->setPen(OutlinePen(s.BorderColor(), s.BorderThickness(), DashStyle(s.BorderStyle())));
    painter->setBrush(brush);
    painter->drawPath(path);
    painter->setBrush(Qt::NoBrush);
}

} // namespace zm_fire_alarm_paint
