#pragma once

// The graphics items of the lines: vertical (100), horizontal (101) and diagonal (102) straight
// lines across the item's rectangle, and the point-editable broken line (103), broken line with
// a contour band (104), broken line with marks along it (105) and curved line (106). A line is
// stroked in the colour stored as "filling_color" with its dash style, line ends and width (a
// width of 0 paints 1 wide); it has no fill. Mirroring turns the drawn path about the centre.
//
// Ownership, thread, errors: as the item bases.

#include "screens/graphics_items/zm_point_editable_graphics_item.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"

// A straight line; the type id says which way it runs.
template <class S> class ZMStraightLineGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMStraightLineGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class ZMVerticalLineGraphicsItem : public ZMStraightLineGraphicsItem<ZMLinesSettings_VerticalLine>
{
public:
    using ZMStraightLineGraphicsItem::ZMStraightLineGraphicsItem;
};
class ZMHorizontalLineGraphicsItem
    : public ZMStraightLineGraphicsItem<ZMLinesSettings_HorizontallLine>
{
public:
    using ZMStraightLineGraphicsItem::ZMStraightLineGraphicsItem;
};
class ZMDiagonalLineGraphicsItem : public ZMStraightLineGraphicsItem<ZMLinesSettings_DiagonalLine>
{
public:
    using ZMStraightLineGraphicsItem::ZMStraightLineGraphicsItem;
};

class ZMBrokenLineGraphicsItem : public ZMPointEditableGraphicsItem<ZMLinesSettings_BrokenLine>
{
public:
    ZMBrokenLineGraphicsItem(int type, QGraphicsItem* parent);

protected:
    void drawShape(QPainter* painter, const ZMLinesSettings_BrokenLine& s, const QPolygonF& shown,
                   const QRectF& r) override;
};

class ZMBrokenLineWCGraphicsItem : public ZMPointEditableGraphicsItem<ZMLinesSettings_BrokenLineWC>
{
public:
    ZMBrokenLineWCGraphicsItem(int type, QGraphicsItem* parent);

protected:
    void drawShape(QPainter* painter, const ZMLinesSettings_BrokenLineWC& s, const QPolygonF& shown,
                   const QRectF& r) override;
};

class ZMBrokenLineWLGraphicsItem : public ZMPointEditableGraphicsItem<ZMLinesSettings_BrokenLineWL>
{
public:
    ZMBrokenLineWLGraphicsItem(int type, QGraphicsItem* parent);
    // One mark of shape code style around centre with half-width size; empty for 0 and unknown
    // codes.
    static QPainterPath GetLabelsPath(const QPointF& centre, int style, double size);
    // The centres of the marks along the points, spacing apart, starting on the first point.
    static QPolygonF LabelCentres(const QPolygonF& points, double spacing);

protected:
    void drawShape(QPainter* painter, const ZMLinesSettings_BrokenLineWL& s, const QPolygonF& shown,
                   const QRectF& r) override;
};

class ZMCurvedLineGraphicsItem : public ZMPointEditableGraphicsItem<ZMLinesSettings_CurvedLine>
{
public:
    ZMCurvedLineGraphicsItem(int type, QGraphicsItem* parent);
    // The smooth path through three or more points.
    static QPainterPath CurvePath(const QPolygonF& points);

protected:
    void drawShape(QPainter* painter, const ZMLinesSettings_CurvedLine& s, const QPolygonF& shown,
                   const QRectF& r) override;
};
