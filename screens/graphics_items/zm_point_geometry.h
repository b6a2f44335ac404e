#pragma once

// The geometry of items with a point list, shared by the editor's point-editable items and the
// runtime's: the settings keep the points in a 0 to 100 frame of the item's rectangle.
//
// Thread: any; plain functions of their arguments. Errors: none.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

namespace zm_point_editing {

// Stored (0 to 100) points to item coordinates in frame, and back (a zero extent counts as 1,
// so nothing stored is ever infinite); the second gives the points' own rectangle.
QPolygonF ToDrawn(const QPolygonF& stored, const QRectF& frame);
QPolygonF ToStored(const QPolygonF& drawn, QRectF* bounds);
// The points as shown: mirrored left to right about the frame's centre, then top to bottom.
QPolygonF Mirrored(const QPolygonF& points, const QRectF& frame, bool leftRight, bool topBottom);
// The smoothing rule of the curves: the direction from b to a in degrees, 0 to 360, counter-
// clockwise with y up (0 for coincident points), and the control point next to m on the side of
// its neighbour n, p being m's other neighbour: on the tangent at right angles to the bisector of
// the angle p-m-n, half the distance to n away from m.
double ControlAngle(const QPointF& a, const QPointF& b);
QPointF ControlPoint(const QPointF& p, const QPointF& m, const QPointF& n);

} // namespace zm_point_editing
