#pragma once

// The painting of the lines, shared by the editor's items and the runtime's: a line is stroked in
// the colour stored as "filling_color" with its dash style, line ends and width (a width of 0
// paints 1 wide); it has no fill. The straight lines run across the frame (mirroring turns them
// about its centre) and return the opacity painted with; the point lines draw through their shown
// (stretched and mirrored) points on a painter whose opacity the caller has set.
//
// PaintStraightLine is instantiated for the vertical, horizontal and diagonal line settings.
//
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none.

#include "screens/graphics_items/zm_item_paint_frame.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"

#include <QPainterPath>
#include <QPolygonF>

#include <limits>

class QPainter;

namespace zm_lines_paint {

template <class S>
double PaintStraightLine(QPainter* painter, const S& s, const ZMItemPaintFrame& f);

void DrawBrokenLine(QPainter* painter, const ZMLinesSettings_BrokenLine& s, const QPolygonF& shown);
// The contour is a solid band of its width on both sides of the line, under it.
void DrawBrokenLineWC(QPainter* painter, const ZMLinesSettings_BrokenLineWC& s,
                      const QPolygonF& shown);
// The line, then its marks along the shown points.
void DrawBrokenLineWL(QPainter* painter, const ZMLinesSettings_BrokenLineWL& s,
                      const QPolygonF& shown);
void DrawCurvedLine(QPainter* painter, const ZMLinesSettings_CurvedLine& s, const QPolygonF& shown);

// One mark of shape code style around centre with half-width size; empty for 0 and unknown codes.
QPainterPath LabelsPath(const QPointF& centre, int style, double size);
// Where marks are placed: the sides of an area, which may be infinite.
struct LabelArea
{
    double left, right, top, bottom;
};
inline constexpr double kNoEnd = std::numeric_limits<double>::infinity();
inline constexpr LabelArea kEverywhere{-kNoEnd, kNoEnd, -kNoEnd, kNoEnd};
// The most marks one paint draws: more a pixel apart across the screen run into one band, and
// each thousand more held the paint for another 60 ms.
inline constexpr int kMostLabelMarks = 2048;
// The centres of the marks along the points, spacing apart, starting on the first point: those
// within area, at most about most of them, every n-th one of a spacing that would place more.
QPolygonF LabelCentres(const QPolygonF& points, double spacing, const LabelArea& area = kEverywhere,
                       int most = kMostLabelMarks);
// The smooth path through three or more points (fewer: the polyline).
QPainterPath CurvedLinePath(const QPolygonF& points);

} // namespace zm_lines_paint
