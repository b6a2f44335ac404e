#pragma once

// The outlines and shading brushes of the pieces of vessels and pipes (body, end parts, rings,
// centre band).
// Each piece is built upright about its centre c, with signed sizes (a negative width or height
// gives the mirror image), and then turned by its turn code: 1 (or any unknown code) as built,
// 2 a quarter turn counter-clockwise on screen, 3 a half turn, 4 a quarter turn clockwise. The
// light position e of a brush is the fraction (0 to 1) across the piece where its light colour
// lies. Nothing is kept between calls.

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPointF>

namespace zm_vessel_shape {

QPainterPath RectanglePath(QPointF c, double w, double h, int turn);
// Half an ellipse standing on its flat side at the bottom edge, its apex at the top edge.
QPainterPath HemispherePath(QPointF c, double w, double h, int turn);
// A trapezoid: the top edge pt percent and the bottom edge pf percent of w, both centred.
QPainterPath ConePath(QPointF c, double w, double pt, double pf, double h, int turn);
// A rectangle whose two top corners are rounded: p 0 a full rounding, 100 square corners.
QPainterPath RoundRectangle1Path(QPointF c, double w, double p, double h, double sx, double sy,
                                 int turn);
// A ring standing out of a body of width wi: all four corners rounded by half the smaller of the
// excess width and the height.
QPainterPath RoundRectangle2Path(QPointF c, double w, double wi, double h, double sx, double sy,
                                 int turn);

// Straight pieces: edge colour at the piece's sides, the light colour at fraction e across its
// span s (horizontal for turn codes 1 and 3, vertical otherwise).
QBrush LinearGradient(QPointF c, double s, const QColor& edge, const QColor& light, double e,
                      int turn);
// Hemispheres: radial from the light point on the flat side.
QBrush HemisphereGradient(QPointF c, double w, double h, const QColor& edge, const QColor& light,
                          double e, int turn);
// Cones: conical about the apex of the extended cone; a cone that hardly tapers takes the linear
// brush across its wider end.
QBrush ConicalGradient(QPointF c, double w, double pt, double pf, double h, const QColor& edge,
                       const QColor& light, double e, int turn);

} // namespace zm_vessel_shape
