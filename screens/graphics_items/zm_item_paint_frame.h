#pragma once

// Where an item's shared painting draws: the item's bounding rectangle and its two mirror flags
// (left to right about the vertical centre line, top to bottom about the horizontal one). The
// editor's and the runtime's items of one element hand the same frame to the same painting
// routine, so both draw one picture.

#include <QRectF>

struct ZMItemPaintFrame
{
    QRectF rect;
    bool flipLeftRight = false;
    bool flipTopBottom = false;
};
