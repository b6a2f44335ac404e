#pragma once

// The fire zone's outline and fill, shared by the editor's zone item and the runtime's: a closed
// polygon through the shown points with the border of the settings (none at thickness 0), a
// pattern fill in "#00ff00", or a gradient between the filling and light colours over the item's
// rectangle, and nothing filled when filling is off. The caller has set the opacity.
//
// Ownership: nothing is kept; the painter's brush is left empty.
// Thread: the painter's (the GUI thread).
// Errors: none; border styles outside 0 to 4 and fill patterns outside 0 to 13 paint solid.

#include <QPolygonF>
#include <QRectF>

class QPainter;
class ZMZoneSettings;

namespace zm_fire_alarm_paint {

// shown: the points as drawn (stretched to r and mirrored); r: the item's bounding rectangle.
void DrawZone(QPainter* painter, const ZMZoneSettings& s, const QPolygonF& shown, const QRectF& r,
              bool flipLeftRight, bool flipTopBottom);

} // namespace zm_fire_alarm_paint
