#include "screens/graphics_items/zm_dezedo_a_zone_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

namespace zm_fire_alarm_paint {

void DrawZone(QPainter* painter, const ZMZoneSettings& s, const QPolygonF& shown, const QRectF& r,
              bool flipLeftRight, bool flipTopBottom)
{
    // The zone's own green is the plain fill; the filling colour takes part in gradients only.
    zm_item_paint::DrawFilledOutline(painter, s, shown, r, flipLeftRight, flipTopBottom,
                                     QColor(0x00, 0xff, 0x00));
}

} // namespace zm_fire_alarm_paint
