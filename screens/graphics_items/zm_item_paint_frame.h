#pragma once

// Where an item's shared painting draws: the item's bounding rectangle and its two mirror flags
// (left to right about the vertical centre line, top to bottom about the horizontal one). The
// editor's and the runtime's items of one element hand the same frame to the same painting
// routine, so both draw one picture.
//
// An item's geometry comes from a file and may lie anywhere a double reaches; the painting
// routines compute in whole numbers, so the frame brings every edge within kMostCoordinate (far
// beyond any screen) and a value that is no number to 0.

#include <QRectF>

#include <algorithm>
#include <cmath>

struct ZMItemPaintFrame
{
    static constexpr double kMostCoordinate = 1 << 24;

    ZMItemPaintFrame(const QRectF& itemRect = QRectF(), bool leftRight = false,
                     bool topBottom = false)
        : rect(QPointF(bounded(itemRect.left()), bounded(itemRect.top())),
               QPointF(bounded(itemRect.right()), bounded(itemRect.bottom()))),
          flipLeftRight(leftRight), flipTopBottom(topBottom)
    {
    }

    QRectF rect;
    bool flipLeftRight = false;
    bool flipTopBottom = false;

private:
    static double bounded(double v)
    {
        return std::isfinite(v) ? std::clamp(v, -kMostCoordinate, kMostCoordinate) : 0.0;
    }
};
