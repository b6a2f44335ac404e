#pragma once

// The painting of the building elements, shared by the editor's items and the runtime's: one
// routine per element, drawing straight onto the painter (no picture) from the item's bounding
// rectangle and mirror flags, applied as signs on the geometry.
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; out-of-range style and gradient codes draw solid lines, solid fills and no
// gradient; sizes are taken as stored, without clamping.

#include "screens/graphics_items/zm_item_paint_frame.h"
#include "screens/graphics_items_settings/zm_building_elements_settings.h"

class QPainter;

namespace zm_building_paint {

// Wall (1501): a band WallThickness() high across the whole width, centred on the height.
void DrawWall(QPainter* painter, const ZMBuildingElementsSettings_Wall& s,
              const ZMItemPaintFrame& f);
// Door 1 (1508): the wall along the top edge with a box at each end, one leaf hanging from the
// left box and its swing arc to the right box.
void DrawDoor1(QPainter* painter, const ZMBuildingElementsSettings_Door_3& s,
               const ZMItemPaintFrame& f);
// Door 2 (1509): as door 1 with a leaf at each box, the two arcs meeting in the middle.
void DrawDoor2(QPainter* painter, const ZMBuildingElementsSettings_Door_3& s,
               const ZMItemPaintFrame& f);
// Door 3 (1510): a revolving door in the largest centred square: boxes, drum arcs, four wings.
void DrawDoor3(QPainter* painter, const ZMBuildingElementsSettings_Door_3& s,
               const ZMItemPaintFrame& f);
// Window 1 (1506): boxes at both ends of the wall band, a small square against each box's inner
// side, a centre line between the squares and, when on, the opening around the squares.
void DrawWindow1(QPainter* painter, const ZMBuildingElementsSettings_Window_1& s,
                 const ZMItemPaintFrame& f);
// Window 2 (1507): the band's two faces, an inner line 5 inside the first face with a 5 x 5
// square at each end, and, when on, the opening over the whole band.
void DrawWindow2(QPainter* painter, const ZMBuildingElementsSettings_Window_2& s,
                 const ZMItemPaintFrame& f);
// Rectangular room (1505): a ring of walls WallThickness() thick around the empty room.
void DrawRectangularRoom(QPainter* painter, const ZMBuildingElementsSettings_RectangularRoom& s,
                         const ZMItemPaintFrame& f);
// The wall connectors, one polygon of bands reaching the item's edges: T (1504) a band along the
// top with a stem down the middle, X (1503) two crossing bands, L (1502) bands along the left
// and the top edge.
void DrawTConnector(QPainter* painter, const ZMBuildingElementsSettings_RectangularRoom& s,
                    const ZMItemPaintFrame& f);
void DrawXConnector(QPainter* painter, const ZMBuildingElementsSettings_RectangularRoom& s,
                    const ZMItemPaintFrame& f);
void DrawLConnector(QPainter* painter, const ZMBuildingElementsSettings_RectangularRoom& s,
                    const ZMItemPaintFrame& f);
// Corners (1518): two arms meeting in the top right corner, each ending in a black block 20 long
// at the far edge; a border thickness of 0 hides the outline.
void DrawCorners(QPainter* painter, const ZMBuildingElementsSettings_RectangularRoom& s,
                 const ZMItemPaintFrame& f);
// Doors 4 to 6 (1511 to 1513): a piece of wall through the middle, a box at each end, the
// opening between them and the door as straight lines: door 4 a leaf on the centre line from
// the near box past the middle and two face lines from the far box, door 5 one leaf across the
// opening, door 6 two face lines from each box leaving a gap in the middle.
void DrawDoor4(QPainter* painter, const ZMBuildingElementsSettings_Door_6& s,
               const ZMItemPaintFrame& f);
void DrawDoor5(QPainter* painter, const ZMBuildingElementsSettings_Door_6& s,
               const ZMItemPaintFrame& f);
void DrawDoor6(QPainter* painter, const ZMBuildingElementsSettings_Door_6& s,
               const ZMItemPaintFrame& f);
// Stairs 1 to 3 (1514 to 1516) seen from above, BoxThickness() the flight's width and
// WallThickness() the step pitch: a straight flight along the middle (1), an L-shaped one down
// the left side turning along the bottom (2), a U-shaped one along the bottom, the right side and
// the top (3); each with its walking line from a dot to an arrowhead. A pitch that gives no
// finite count draws no steps; the count is capped at kMaxStairSteps.
inline constexpr int kMaxStairSteps = 10000;
void DrawStairs1(QPainter* painter, const ZMBuildingElementsSettings_Stairs_3& s,
                 const ZMItemPaintFrame& f);
void DrawStairs2(QPainter* painter, const ZMBuildingElementsSettings_Stairs_3& s,
                 const ZMItemPaintFrame& f);
void DrawStairs3(QPainter* painter, const ZMBuildingElementsSettings_Stairs_3& s,
                 const ZMItemPaintFrame& f);
// Stairs 4 (1517): a circular flight seen from above, three ellipses, twenty treads and two
// arrowheads pointing clockwise; the mirror flags do not apply.
void DrawStairs4(QPainter* painter, const ZMBuildingElementsSettings_Stairs_4& s,
                 const ZMItemPaintFrame& f);

// One paint of an element: antialiased, at (100 - transparency) / 100 (0 when hidden), which
// it returns; where that is not above 0 the drawing is made at shownWhenHidden instead (the
// editor keeps its walls faintly visible at 0.01).
template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
double Paint(QPainter* painter, const S& s, const ZMItemPaintFrame& f, double shownWhenHidden);

double BeginPaint(QPainter* painter, int transparency, bool visible, double shownWhenHidden);
void EndPaint(QPainter* painter);

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
double Paint(QPainter* painter, const S& s, const ZMItemPaintFrame& f, double shownWhenHidden)
{
    const double opacity = BeginPaint(painter, s.Transparency(), s.Visibility(), shownWhenHidden);
    Draw(painter, s, f);
    EndPaint(painter);
    return opacity;
}

} // namespace zm_building_paint
