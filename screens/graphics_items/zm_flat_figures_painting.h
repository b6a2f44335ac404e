#pragma once

// The painting of the flat figures, one routine per element, shared by the editor's items and the
// runtime's: pen and brush from the settings, dash styles, fill patterns, gradients,
// transparency, visibility, clipping from the bottom edge and the two mirror flags. Rotation is
// the item's transformation and not part of the painting. Each routine returns the opacity it
// painted with ((100 - transparency) / 100, or 0 when the figure is not visible), which the items
// keep to let input pass through an invisible item.
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; out-of-range stored values paint as the settings' comments say.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QPainterPath>
#include <QPolygonF>

class QPainter;
class ZMFlatFiguresSettings;
class ZMFlatFiguresSettings_Radius;
class ZMFlatFiguresSettings_Panel;
class ZMFlatFiguresSettings_Contour;
class ZMFlatFiguresSettings_Ellipse;
class ZMFlatFiguresSettings_Container;
class ZMFlatFiguresSettings_Polygon;
class ZMFlatFiguresSettings_ClosedLine;
class ZMFlatFiguresSettings_Arrow;

namespace zm_flat_figures_paint {

double PaintRectangle(QPainter* painter, const ZMFlatFiguresSettings& s, const ZMItemPaintFrame& f);
double PaintTriangle(QPainter* painter, const ZMFlatFiguresSettings& s, const ZMItemPaintFrame& f);
// Not closed: the pen ends square at the left corner.
double PaintRhomb(QPainter* painter, const ZMFlatFiguresSettings& s, const ZMItemPaintFrame& f);
double PaintRoundedRectangle(QPainter* painter, const ZMFlatFiguresSettings_Radius& s,
                             const ZMItemPaintFrame& f);
double PaintEllipse(QPainter* painter, const ZMFlatFiguresSettings_Ellipse& s,
                    const ZMItemPaintFrame& f);
double PaintContainer(QPainter* painter, const ZMFlatFiguresSettings_Container& s,
                      const ZMItemPaintFrame& f);
// The outline only.
double PaintContour(QPainter* painter, const ZMFlatFiguresSettings_Contour& s,
                    const ZMItemPaintFrame& f);
// The bevelled plate: a lighter and a darker border part, raised or sunken.
double PaintPanel(QPainter* painter, const ZMFlatFiguresSettings_Panel& s,
                  const ZMItemPaintFrame& f);

// The point figures draw through their shown points (stretched to the frame and mirrored); the
// caller has set the opacity (PointOpacity) on the painter.
double PointOpacity(int transparency, bool visible);
void DrawPolygon(QPainter* painter, const ZMFlatFiguresSettings_Polygon& s, const QPolygonF& shown,
                 const QRectF& r, bool flipLeftRight, bool flipTopBottom);
void DrawClosedCurve(QPainter* painter, const ZMFlatFiguresSettings_ClosedLine& s,
                     const QPolygonF& shown, const QRectF& r, bool flipLeftRight,
                     bool flipTopBottom);
// The smooth closed curve through the points, one cubic piece between each two neighbours.
QPainterPath ClosedCurvePath(const QPolygonF& points);

// The block arrow pointing right, shaft over the left two thirds, head over the right; *outline
// receives the drawn (mirrored) outline when not null.
double PaintArrow(QPainter* painter, const ZMFlatFiguresSettings_Arrow& s,
                  const ZMItemPaintFrame& f, QPainterPath* outline = nullptr);

} // namespace zm_flat_figures_paint
