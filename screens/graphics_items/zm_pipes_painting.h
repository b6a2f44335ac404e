#pragma once

// The painting of the three pipes, shared by the editor's items and the runtime's. A pipe is
// recorded into an off-screen picture at one pixel per item unit and blended onto the item as a
// whole (zm_devices_painting.h), so a ring never lets the body or its outline show through,
// whatever the element's transparency.
//
// The straight pipes are one drawing laid along y (vertical) or along x (horizontal): a body, a
// ring at each end and a centre filling band, shaded across the pipe or flat-coloured. The corner
// pipe is a knee of two arms meeting in a corner square with a rounded outer bend.
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; a rectangle without area draws nothing, out-of-range ring types and filling
// styles draw the fallbacks named below.

#include "screens/graphics_items/zm_item_paint_frame.h"
#include "screens/graphics_items_settings/zm_pipes_settings.h"

#include <QBrush>
#include <QPainterPath>

class QPainter;

namespace zm_pipes_paint {

// Vertical pipe (700) from top to bottom, horizontal pipe (701) from left to right: the top
// ring settings are the upper (left) end's, the bottom ring's the lower (right) end's.
void DrawVerticalPipe(QPainter* painter, const ZMPipesSettings_VerticalPipe& s,
                      const ZMItemPaintFrame& f);
void DrawHorizontalPipe(QPainter* painter, const ZMPipesSettings_HorizontalPipe& s,
                        const ZMItemPaintFrame& f);
// Corner pipe (702): the arms along x and y, as wide as the rectangle's smaller side, meeting
// in the corner square at the top left (mirrored by the flags); the open ends carry no border.
void DrawCornerPipe(QPainter* painter, const ZMPipesSettings_CornerPipe& s,
                    const ZMItemPaintFrame& f);

} // namespace zm_pipes_paint
